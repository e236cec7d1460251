#include "platform/linux/linux_system.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <system_error>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace perimax {

std::filesystem::path LinuxSystem::programFolder()
{
    std::error_code error;
    const auto program = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error || program.empty())
        return {};
    // An empty last element makes the path end with the separator.
    return program.parent_path() / "";
}

std::filesystem::path LinuxSystem::userDocumentFolder()
{
    // An XDG variable that is not absolute is to be ignored.
    std::filesystem::path base;
    const char* data = std::getenv("XDG_DATA_HOME");
    if (data && data[0] == '/') {
        base = data;
    } else {
        const char* home = std::getenv("HOME");
        if (!home || home[0] != '/')
            return {};
        base = std::filesystem::path(home) / ".local" / "share";
    }
    return base / "Tolvane" / "Perimax2016" / "Gesetze" / "";
}

std::optional<SystemVersion> LinuxSystem::systemVersion()
{
    return std::nullopt;
}

bool LinuxSystem::fileExists(const std::filesystem::path& file)
{
    std::error_code error;
    const auto status = std::filesystem::status(file, error);
    return !error && std::filesystem::exists(status) && !std::filesystem::is_directory(status);
}

bool LinuxSystem::fileReadable(const std::filesystem::path& file)
{
    // Non-blocking, so that a pipe in the file's place cannot hold the click.
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0)
        return false;
    struct stat info { };
    const bool regular = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
    ::close(fd);
    return regular;
}

bool LinuxSystem::renameFile(const std::filesystem::path& from, const std::filesystem::path& to)
{
    return std::rename(from.c_str(), to.c_str()) == 0;
}

std::error_code LinuxSystem::flushToDisk(const std::filesystem::path& fileOrFolder)
{
    // Reading rights are enough: fsync writes out whatever anyone wrote.
    const int fd = ::open(fileOrFolder.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0)
        return {errno, std::generic_category()};
    std::error_code result;
    // EINVAL: a file system that keeps nothing back to write (tmpfs, some
    // FUSE ones).
    if (::fsync(fd) != 0 && errno != EINVAL)
        result = {errno, std::generic_category()};
    ::close(fd);
    return result;
}

} // namespace perimax
