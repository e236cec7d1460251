#pragma once
// UTF-8 text to and from filesystem paths. The logic keeps paths as
// std::filesystem::path and text as UTF-8; on Windows a path built from a
// plain std::string would be read in the ANSI code page.
#include <filesystem>
#include <string>

namespace perimax {

inline std::filesystem::path pathFromUtf8(const std::string& text)
{
    return std::filesystem::path(std::u8string(text.begin(), text.end()));
}

inline std::string utf8FromPath(const std::filesystem::path& path)
{
    const std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
}

} // namespace perimax
