#pragma once
// UTF-8 inside the program, UTF-16 at the Win32 call.
#include <string>
#include <string_view>

namespace perimax::windows {

std::wstring wideFromUtf8(std::string_view text);
std::string utf8FromWide(std::wstring_view text);

} // namespace perimax::windows
