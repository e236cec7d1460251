#pragma once
// The version record an executable carries on Linux: one ELF note, owner
// "Tolvane", whose description is the Windows fixed-file-info record
// (thirteen 32-bit words, the program's byte order) followed by the text
// entries as "Key\0Value\0" pairs, an empty key ending the list.
#include <cstdint>

namespace perimax::version_note {

inline constexpr char kOwner[] = "Tolvane"; // namesz counts the NUL: 8
inline constexpr std::uint32_t kNoteType = 1;
inline constexpr char kSectionName[] = ".note.tolvane.version";

inline constexpr std::uint32_t kSignature = 0xFEEF04BD;
inline constexpr std::uint32_t kStrucVersion = 0x00010000;
inline constexpr std::uint32_t kFileFlagsMask = 0x3F; // VS_FFI_FILEFLAGSMASK
inline constexpr std::uint32_t kOsWindows32 = 0x4; // VOS__WINDOWS32
inline constexpr std::uint32_t kTypeApp = 0x1; // VFT_APP

// Word positions in the fixed record, as in VS_FIXEDFILEINFO.
enum FixedWord : unsigned {
    kSignatureWord,
    kStrucVersionWord,
    kFileVersionMS,
    kFileVersionLS,
    kProductVersionMS,
    kProductVersionLS,
    kFileFlagsMaskWord,
    kFileFlags,
    kFileOS,
    kFileType,
    kFileSubtype,
    kFileDateMS,
    kFileDateLS,
    kFixedWordCount
};
inline constexpr unsigned kFixedSize = kFixedWordCount * 4; // 52 bytes

} // namespace perimax::version_note
