#pragma once
// Reads the version record that perimax_add_version_note() puts into an
// executable: an ELF note owned by "Tolvane" holding the Windows
// fixed-file-info record and text entries. Reads the file itself, never the
// running program's memory, so any executable can be asked.
#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/version_record_port.h"
#include "platform/linux/version_note.h"

namespace perimax {

struct ElfVersionNote {
    // The thirteen words of the fixed record, in VS_FIXEDFILEINFO order
    // (see version_note::FixedWord).
    std::array<std::uint32_t, version_note::kFixedWordCount> fixed{};
    // Text entries in stored order ("CompanyName", "ProductName", ...).
    std::vector<std::pair<std::string, std::string>> texts;
};

// The first note of an ELF32/ELF64 file (either byte order) with the owner
// "Tolvane", the version-note type and a valid signature; looked for in the
// note sections and, where the section headers are gone, in the note
// segments. Nothing for a missing, unreadable, damaged or non-ELF file.
std::optional<ElfVersionNote> readElfVersionNote(const std::filesystem::path& file) noexcept;

class ElfVersionRecord : public VersionRecordPort {
public:
    std::optional<FixedFileVersion> readFixedVersion(const std::filesystem::path& file) override;
};

} // namespace perimax
