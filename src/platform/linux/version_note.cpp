// The executable's version record on Linux: an allocated ELF note that the
// About box reads back from the program file. perimax_add_version_note()
// compiles this file once per executable with its values.
#include <cstdint>

#include "platform/linux/version_note.h"

#if !defined(PERIMAX_VN_FILE_VERSION) || !defined(PERIMAX_VN_PRODUCT_VERSION) ||                   \
    !defined(PERIMAX_VN_FILE_VERSION_TEXT) || !defined(PERIMAX_VN_PRODUCT_VERSION_TEXT) ||         \
    !defined(PERIMAX_VN_COMPANY_NAME) || !defined(PERIMAX_VN_FILE_DESCRIPTION) ||                  \
    !defined(PERIMAX_VN_INTERNAL_NAME) || !defined(PERIMAX_VN_ORIGINAL_FILENAME) ||                \
    !defined(PERIMAX_VN_LEGAL_COPYRIGHT) || !defined(PERIMAX_VN_PRODUCT_NAME)
#error "build this file through perimax_add_version_note()"
#endif

namespace {

namespace vn = perimax::version_note;

constexpr std::uint32_t kFileVersion[] = {PERIMAX_VN_FILE_VERSION};
constexpr std::uint32_t kProductVersion[] = {PERIMAX_VN_PRODUCT_VERSION};
static_assert(sizeof kFileVersion / sizeof kFileVersion[0] == 4);
static_assert(sizeof kProductVersion / sizeof kProductVersion[0] == 4);

constexpr std::uint32_t high(const std::uint32_t (&v)[4])
{
    return v[0] << 16 | v[1];
}
constexpr std::uint32_t low(const std::uint32_t (&v)[4])
{
    return v[2] << 16 | v[3];
}

// Each "\0" stands alone so that no key's first letter joins an escape.
#define PERIMAX_VN_TEXT                                                                            \
    "CompanyName"                                                                                  \
    "\0" PERIMAX_VN_COMPANY_NAME "\0"                                                              \
    "FileDescription"                                                                              \
    "\0" PERIMAX_VN_FILE_DESCRIPTION "\0"                                                          \
    "FileVersion"                                                                                  \
    "\0" PERIMAX_VN_FILE_VERSION_TEXT "\0"                                                         \
    "InternalName"                                                                                 \
    "\0" PERIMAX_VN_INTERNAL_NAME "\0"                                                             \
    "LegalCopyright"                                                                               \
    "\0" PERIMAX_VN_LEGAL_COPYRIGHT "\0"                                                           \
    "OriginalFilename"                                                                             \
    "\0" PERIMAX_VN_ORIGINAL_FILENAME "\0"                                                         \
    "ProductName"                                                                                  \
    "\0" PERIMAX_VN_PRODUCT_NAME "\0"                                                              \
    "ProductVersion"                                                                               \
    "\0" PERIMAX_VN_PRODUCT_VERSION_TEXT "\0"                                                      \
    "\0"

constexpr unsigned kTextSize = (sizeof(PERIMAX_VN_TEXT) + 3) / 4 * 4;

struct VersionNote {
    std::uint32_t namesz;
    std::uint32_t descsz;
    std::uint32_t type;
    char name[sizeof vn::kOwner];
    std::uint32_t fixed[vn::kFixedWordCount];
    char text[kTextSize];
};
static_assert(sizeof vn::kOwner == 8, "owner name must keep the description 4-aligned");
static_assert(sizeof(VersionNote) == 12 + 8 + vn::kFixedSize + kTextSize);

#if defined(__has_attribute) && __has_attribute(retain)
#define PERIMAX_VN_RETAIN __attribute__((retain))
#else
#define PERIMAX_VN_RETAIN
#endif

// "used" and "retain" keep it through optimisation and --gc-sections; the
// ".note" name makes the linker list it in a PT_NOTE segment too.
__attribute__((section(".note.tolvane.version"), used, aligned(4)))
PERIMAX_VN_RETAIN const VersionNote perimaxVersionNote = {
    sizeof vn::kOwner,
    vn::kFixedSize + kTextSize,
    vn::kNoteType,
    "Tolvane",
    {
        vn::kSignature,
        vn::kStrucVersion,
        high(kFileVersion),
        low(kFileVersion),
        high(kProductVersion),
        low(kProductVersion),
        vn::kFileFlagsMask,
        0, // no flags: a release build
        vn::kOsWindows32,
        vn::kTypeApp,
        0, // no subtype for an application
        0, // no file date, like most resource compilers
        0,
    },
    PERIMAX_VN_TEXT,
};

} // namespace
