#pragma once
// What "nothing changed" compares: every file below a folder with its bytes.
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <system_error>

#include "core/utf8_path.h"

namespace perimax::testing {

inline std::string readFile(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Path → bytes; folders stand as "/". Empty for a folder that is not there.
inline std::map<std::string, std::string> snapshot(const std::filesystem::path& folder)
{
    std::map<std::string, std::string> files;
    std::error_code ec;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder, ec))
        files[utf8FromPath(entry.path())] = entry.is_regular_file() ? readFile(entry.path()) : "/";
    return files;
}

} // namespace perimax::testing
