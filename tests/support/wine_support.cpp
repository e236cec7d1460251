/*
 * Windows helpers for tests that start programs and touch files. runningUnderWine looks for an
 * export that only Wine's ntdll provides. runReg starts reg.exe from the system folder and turns
 * its exit code into a bool. TempFolder ties a per-process folder below the temporary directory to
 * an object's lifetime. The remaining functions read and write whole files, and poll for a file
 * that another process writes.
 */
#include "support/wine_support.h"

#include <fstream>
#include <sstream>
#include <thread>

#include <windows.h>

namespace perimax::testing {

bool runningUnderWine()
{
    const HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
    // wine_get_version is exported by Wine's ntdll; GetModuleHandleW only looks up the already
    // loaded module and loads nothing.
    return ntdll && GetProcAddress(ntdll, "wine_get_version");
}

bool runReg(const std::wstring& arguments)
{
    wchar_t system[MAX_PATH];
    const UINT length = GetSystemDirectoryW(system, MAX_PATH);
    // A result of MAX_PATH or more is the buffer size that would be needed, so the path did not
    // fit.
    if (length == 0 || length >= MAX_PATH)
        return false;
    const std::wstring program = std::wstring(system, length) + L"\\reg.exe";
    // CreateProcessW takes the command line as writable memory, hence a non-const string; quoting
    // the program keeps a path with blanks in one argument.
    std::wstring commandLine = L"\"" + program + L"\" " + arguments;

    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    if (!CreateProcessW(program.c_str(), commandLine.data(), nullptr, nullptr, FALSE,
                        CREATE_NO_WINDOW, nullptr, nullptr, &startup, &process))
        return false;
    // Starting at 1 makes a timeout or a failed query count as failure.
    DWORD exitCode = 1;
    if (WaitForSingleObject(process.hProcess, 60000) == WAIT_OBJECT_0)
        GetExitCodeProcess(process.hProcess, &exitCode);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return exitCode == 0;
}

std::filesystem::path ownExecutable()
{
    std::wstring name(32768, L'\0');
    // 32768 wide characters is the longest extended-length Windows path; the string is cut to the
    // length actually written.
    const DWORD length = GetModuleFileNameW(nullptr, name.data(), static_cast<DWORD>(name.size()));
    name.resize(length);
    return name;
}

TempFolder::TempFolder(const std::wstring& name)
{
    // The process id keeps parallel test processes apart, and remove_all clears what an earlier
    // process with the same id left behind.
    path_ = std::filesystem::temp_directory_path() /
        (name + L" " + std::to_wstring(GetCurrentProcessId()));
    std::filesystem::remove_all(path_);
    std::filesystem::create_directories(path_);
}

TempFolder::~TempFolder()
{
    // The error_code overload keeps the destructor from throwing.
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

void writeFile(const std::filesystem::path& file, const std::string& content)
{
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << content;
}

std::string readFile(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::vector<std::string> readLines(const std::filesystem::path& file)
{
    std::vector<std::string> lines;
    std::istringstream in(readFile(file));
    // getline drops each '\n', and a last line without one is still returned.
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

bool waitForFile(const std::filesystem::path& file, std::chrono::seconds limit)
{
    const auto end = std::chrono::steady_clock::now() + limit;
    // Existence is checked before the deadline, so a file that is already there returns true at
    // once; the check says nothing about whether writing has finished.
    while (!std::filesystem::exists(file)) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

} // namespace perimax::testing
