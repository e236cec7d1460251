#pragma once
// Ports: what the logic needs from the operating system. Adapters report
// failure through their result and never throw across these interfaces.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <system_error>

namespace perimax {

// What the system reports of its own version (platform id 1 = 9x family,
// 2 = NT family).
struct SystemVersion {
    std::uint32_t platformId = 0;
    std::uint32_t major = 0;
    std::uint32_t minor = 0;
};

class SystemPort {
public:
    virtual ~SystemPort() = default;
    // Folder of the running program file, ending with a separator.
    virtual std::filesystem::path programFolder() = 0;
    // The user's own folder for official texts read in
    // (.../Tolvane/Perimax2016/Gesetze/), ending with a separator; empty
    // when the system names no place for the user's data. Not created here.
    virtual std::filesystem::path userDocumentFolder() = 0;
    // Nothing when the system does not report one of the listed versions.
    virtual std::optional<SystemVersion> systemVersion() = 0;
    virtual bool fileExists(const std::filesystem::path& file) = 0;
    // A file (no folder) that this program can open for reading: false when
    // it is missing, its folder is, a link leads nowhere or it is closed to
    // this user.
    virtual bool fileReadable(const std::filesystem::path& file) = 0;
    // Gives a file a new name; false when that failed.
    virtual bool renameFile(const std::filesystem::path& from, const std::filesystem::path& to) = 0;
    // Writes what the system still holds of a file's bytes, or of a
    // folder's names, to the disk: after a power cut a file renamed into
    // place must have its bytes, not a hole. The cause when that failed;
    // nothing to do where the system keeps it by itself.
    virtual std::error_code flushToDisk(const std::filesystem::path& fileOrFolder) = 0;
};

} // namespace perimax
