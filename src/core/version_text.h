#pragma once
#include <cstdint>
#include <filesystem>
#include <string>

#include "core/system_port.h"
#include "core/version_record_port.h"

namespace perimax {

// "a.b.c.d" from the two 32-bit words of a file version.
std::string formatFileVersion(std::uint32_t versionMS, std::uint32_t versionLS);

// The file version of a file's version record: "-1" for a missing file,
// empty when it has no record or the record cannot be read.
std::string fileVersionText(const std::filesystem::path& file, SystemPort& system,
                            VersionRecordPort& records);

} // namespace perimax
