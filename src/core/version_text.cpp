/*
 * Turns a file's version record into "a.b.c.d" text through the two ports, so that a missing file
 * and an unreadable record give different results.
 */
#include "core/version_text.h"

namespace perimax {

std::string formatFileVersion(std::uint32_t versionMS, std::uint32_t versionLS)
{
    return std::to_string(versionMS >> 16) + "." + std::to_string(versionMS & 0xFFFF) + "." +
        std::to_string(versionLS >> 16) + "." + std::to_string(versionLS & 0xFFFF);
}

std::string fileVersionText(const std::filesystem::path& file, SystemPort& system,
                            VersionRecordPort& records)
{
    if (!system.fileExists(file))
        return "-1";
    const auto fixed = records.readFixedVersion(file);
    if (!fixed)
        return {};
    return formatFileVersion(fixed->fileVersionMS, fixed->fileVersionLS);
}

} // namespace perimax
