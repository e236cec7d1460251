// Stands in for a PDF viewer: writes down the arguments it received (after
// its own name), each ended by a NUL byte, into the file named by
// PERIMAX_RECORD_FILE. The record appears at once, through a rename, so a
// test never reads half of it.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

int main(int argc, char** argv)
{
    const char* target = std::getenv("PERIMAX_RECORD_FILE");
    if (target == nullptr)
        return 2;
    const std::string part = std::string(target) + ".part";
    {
        std::ofstream out(part, std::ios::binary | std::ios::trunc);
        for (int i = 1; i < argc; ++i) {
            out << argv[i];
            out.put('\0');
        }
        if (!out)
            return 3;
    }
    return std::rename(part.c_str(), target) == 0 ? 0 : 4;
}
