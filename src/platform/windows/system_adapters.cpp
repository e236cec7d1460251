/*
 * Carries out the file system, folder and version queries through Win32 calls on wide-character
 * paths. Folders are returned with a trailing separator, and an empty path stands for a folder
 * that could not be found. The two file checks differ in what they accept: fileExists needs only
 * attributes that are not a directory's, while fileReadable opens the file. flushToDisk returns
 * the Windows error code of the step that failed and treats folders as done. readFixedVersion
 * copies the fixed part of a file's version resource without interpreting it.
 */
#include <string>
#include <system_error>
#include <vector>

#include <windows.h>

#include <shlobj.h>

#include "platform/windows/windows_adapters.h"

namespace perimax {

std::filesystem::path Win32System::programFolder()
{
    std::wstring name(MAX_PATH, L'\0');
    for (;;) {
        // GetModuleFileNameW with no module handle names the running executable.
        const DWORD length =
            GetModuleFileNameW(nullptr, name.data(), static_cast<DWORD>(name.size()));
        // Zero means the call failed, so no folder is returned.
        if (length == 0)
            return {};
        // A length equal to the buffer size means the name was cut, so the buffer doubles (260,
        // 520, ...) and the call repeats.
        if (length < name.size()) {
            name.resize(length);
            break;
        }
        // Cut short: the path is longer than the buffer.
        name.resize(name.size() * 2);
    }
    const auto slash = name.find_last_of(L"\\/");
    // Keeps the trailing separator: "C:\a\b.exe" gives "C:\a\"; a name without one gives an empty
    // path.
    return std::filesystem::path(slash == std::wstring::npos ? std::wstring()
                                                             : name.substr(0, slash + 1));
}

std::filesystem::path Win32System::userDocumentFolder()
{
    // The roaming application data folder, as the user's settings are.
    wchar_t folder[MAX_PATH] = {};
    // A failed call or an empty answer gives an empty path.
    if (FAILED(SHGetFolderPathW(nullptr, CSIDL_APPDATA, nullptr, SHGFP_TYPE_CURRENT, folder)) ||
        folder[0] == L'\0')
        return {};
    // The final empty element adds the trailing separator.
    return std::filesystem::path(folder) / L"Tolvane" / L"Perimax2016" / L"Gesetze" / L"";
}

std::optional<SystemVersion> Win32System::systemVersion()
{
    OSVERSIONINFOW info{};
    info.dwOSVersionInfoSize = sizeof info;
    // The GDI+ decision is defined on what this call reports, deprecated or not.
#ifdef _MSC_VER
#pragma warning(suppress : 4996)
#endif
    if (!GetVersionExW(&info))
        return std::nullopt;
    // A failed call gives nothing rather than a zero version.
    return SystemVersion{info.dwPlatformId, info.dwMajorVersion, info.dwMinorVersion};
}

bool Win32System::fileExists(const std::filesystem::path& file)
{
    const DWORD attributes = GetFileAttributesW(file.c_str());
    // Directories do not count as files.
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool Win32System::fileReadable(const std::filesystem::path& file)
{
    // Without FILE_FLAG_BACKUP_SEMANTICS a folder does not open.
    const HANDLE handle = CreateFileW(file.c_str(), GENERIC_READ,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                      nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        return GetLastError() == ERROR_SHARING_VIOLATION;
    // A name that opens a device or pipe instead of a file on disk does not count.
    const bool disk = GetFileType(handle) == FILE_TYPE_DISK;
    CloseHandle(handle);
    return disk;
}

bool Win32System::renameFile(const std::filesystem::path& from, const std::filesystem::path& to)
{
    // MoveFileW fails when the target already exists.
    return MoveFileW(from.c_str(), to.c_str()) != 0;
}

std::error_code Win32System::flushToDisk(const std::filesystem::path& fileOrFolder)
{
    const DWORD attributes = GetFileAttributesW(fileOrFolder.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES)
        return {static_cast<int>(GetLastError()), std::system_category()};
    // Folders succeed without any flush.
    if (attributes & FILE_ATTRIBUTE_DIRECTORY)
        return {};
    // FlushFileBuffers wants a handle that may write.
    const HANDLE handle = CreateFileW(fileOrFolder.c_str(), GENERIC_WRITE,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                      nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        return {static_cast<int>(GetLastError()), std::system_category()};
    std::error_code result;
    if (!FlushFileBuffers(handle))
        result = {static_cast<int>(GetLastError()), std::system_category()};
    // The handle is closed whether or not the flush succeeded.
    CloseHandle(handle);
    return result;
}

std::optional<FixedFileVersion>
Win32VersionRecord::readFixedVersion(const std::filesystem::path& file)
{
    DWORD handle = 0;
    const DWORD size = GetFileVersionInfoSizeW(file.c_str(), &handle);
    // A size of zero means the file has no version resource.
    if (size == 0)
        return std::nullopt;
    std::vector<BYTE> record(size);
    if (!GetFileVersionInfoW(file.c_str(), 0, size, record.data()))
        return std::nullopt;
    void* fixedPart = nullptr;
    UINT length = 0;
    // The root block "\" holds the VS_FIXEDFILEINFO.
    if (!VerQueryValueW(record.data(), L"\\", &fixedPart, &length) || length == 0 || !fixedPart)
        return std::nullopt;
    const auto* fixed = static_cast<const VS_FIXEDFILEINFO*>(fixedPart);
    // The high and low words of each version are copied as they are.
    return FixedFileVersion{fixed->dwFileVersionMS, fixed->dwFileVersionLS,
                            fixed->dwProductVersionMS, fixed->dwProductVersionLS};
}

} // namespace perimax
