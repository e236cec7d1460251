#pragma once
#include "core/system_port.h"

namespace perimax {

// The running Linux system. Every method may be overridden, so a test can
// pretend to run on an old Windows while using the real file operations.
class LinuxSystem : public SystemPort {
public:
    // Folder of /proc/self/exe with a trailing separator; empty when the
    // link cannot be read.
    std::filesystem::path programFolder() override;
    // $XDG_DATA_HOME (else ~/.local/share)/Tolvane/Perimax2016/Gesetze/.
    std::filesystem::path userDocumentFolder() override;
    // Linux is none of the systems the GDI+ step cares about.
    std::optional<SystemVersion> systemVersion() override;
    // True for anything but a folder (a folder is no file).
    bool fileExists(const std::filesystem::path& file) override;
    // Opens the file for reading, as the program handed it would: a regular
    // file, through any links, with this process's rights.
    bool fileReadable(const std::filesystem::path& file) override;
    // rename(2): replaces an existing file of the new name.
    bool renameFile(const std::filesystem::path& from, const std::filesystem::path& to) override;
    // fsync(2) of the file or folder, opened for reading.
    std::error_code flushToDisk(const std::filesystem::path& fileOrFolder) override;
};

} // namespace perimax
