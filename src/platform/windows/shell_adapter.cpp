#include <string>

// windows.h first: shellapi.h needs its types.
#include <windows.h>

#include <shellapi.h>

#include "platform/windows/win_text.h"
#include "platform/windows/windows_adapters.h"

namespace perimax {

namespace {

using windows::wideFromUtf8;

bool shellOpen(void* owner, const std::wstring& file, const std::wstring* parameters)
{
    const HINSTANCE result =
        ShellExecuteW(static_cast<HWND>(owner), L"open", file.c_str(),
                      parameters ? parameters->c_str() : nullptr, nullptr, SW_SHOW);
    return reinterpret_cast<INT_PTR>(result) > 32;
}

// The program as the shell takes it: the open command of the "acrobat" class
// yields a quoted path with a blank after it, which ShellExecuteW does not
// find under that name.
std::wstring programFile(const std::string& program)
{
    std::wstring file = wideFromUtf8(program);
    const auto first = file.find_first_not_of(L" \t");
    const auto last = file.find_last_not_of(L" \t");
    if (first == std::wstring::npos)
        return {};
    file = file.substr(first, last - first + 1);
    if (file.size() >= 2 && file.front() == L'"' && file.back() == L'"')
        file = file.substr(1, file.size() - 2);
    return file;
}

// One argument for the started program, blanks and all.
std::wstring quoted(const std::filesystem::path& document)
{
    return L"\"" + document.wstring() + L"\"";
}

} // namespace

bool ShellExecuteShell::openWithStandardHandler(const std::filesystem::path& document)
{
    return shellOpen(owner_, document.wstring(), nullptr);
}

bool ShellExecuteShell::openWithReaderByName(const std::filesystem::path& document)
{
    const std::wstring parameters = quoted(document);
    return shellOpen(owner_, L"AcroRd32.exe", &parameters);
}

bool ShellExecuteShell::startProgram(const std::string& program,
                                     const std::filesystem::path& document)
{
    const std::wstring parameters = quoted(document);
    return shellOpen(owner_, programFile(program), &parameters);
}

} // namespace perimax
