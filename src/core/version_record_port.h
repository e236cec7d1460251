#pragma once
#include <cstdint>
#include <filesystem>
#include <optional>

namespace perimax {

// The fixed part of a file's version record (the Windows fixed-file-info
// layout); only the file version is used.
struct FixedFileVersion {
    std::uint32_t fileVersionMS = 0;
    std::uint32_t fileVersionLS = 0;
    std::uint32_t productVersionMS = 0;
    std::uint32_t productVersionLS = 0;
};

class VersionRecordPort {
public:
    virtual ~VersionRecordPort() = default;
    // Nothing when the file has no record or it cannot be read.
    virtual std::optional<FixedFileVersion> readFixedVersion(const std::filesystem::path& file) = 0;
};

} // namespace perimax
