// Stands in for a PDF reader: writes down how it was started, into
// "<its own name>.txt" in the folder PERIMAX_RECORD_DIR names. First line:
// its own path; then one line per argument, UTF-8.
#include <string>

// windows.h first: shellapi.h needs its types.
#include <windows.h>

#include <shellapi.h>

namespace {

std::string utf8(const wchar_t* text)
{
    const int needed = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
    if (needed <= 1)
        return {};
    std::string result(static_cast<std::size_t>(needed), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text, -1, result.data(), needed, nullptr, nullptr);
    result.pop_back();
    return result;
}

bool writeAll(const std::wstring& file, const std::string& text)
{
    const HANDLE handle = CreateFileW(file.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                      FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        return false;
    DWORD written = 0;
    const BOOL ok =
        WriteFile(handle, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
    CloseHandle(handle);
    return ok && written == text.size();
}

} // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int)
{
    wchar_t folder[MAX_PATH];
    const DWORD folderLength = GetEnvironmentVariableW(L"PERIMAX_RECORD_DIR", folder, MAX_PATH);
    if (folderLength == 0 || folderLength >= MAX_PATH)
        return 2;
    wchar_t self[MAX_PATH];
    const DWORD selfLength = GetModuleFileNameW(nullptr, self, MAX_PATH);
    if (selfLength == 0 || selfLength >= MAX_PATH)
        return 2;
    std::wstring name(self, selfLength);
    name = name.substr(name.find_last_of(L'\\') + 1);
    name = name.substr(0, name.find_last_of(L'.'));

    std::string record = utf8(self) + "\n";
    int count = 0;
    LPWSTR* arguments = CommandLineToArgvW(GetCommandLineW(), &count);
    for (int i = 1; arguments && i < count; ++i)
        record += utf8(arguments[i]) + "\n";
    LocalFree(arguments);

    // Written aside and then renamed, so a reader never sees half of it.
    const std::wstring target = std::wstring(folder, folderLength) + L"\\" + name + L".txt";
    const std::wstring part = target + L".part";
    if (!writeAll(part, record) ||
        !MoveFileExW(part.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING))
        return 1;
    return 0;
}
