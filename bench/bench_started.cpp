// The PDF application of the bench's desktop: writes down when it started.
//
//   bench_started STAMPFILE [DOCUMENT]
//
// STAMPFILE receives "<time since boot in ns at main()> <DOCUMENT>"; it is
// written beside and renamed into place, so whoever sees it sees all of it.
// Nothing else: the figure is how soon a click gets the handler running.
#include <cstdio>
#include <ctime>
#include <string>

int main(int argc, char** argv)
{
    timespec ts{};
    clock_gettime(CLOCK_BOOTTIME, &ts);
    if (argc < 2)
        return 2;
    const std::string target = argv[1];
    const std::string temporary = target + ".part";
    std::FILE* f = std::fopen(temporary.c_str(), "w");
    if (!f)
        return 1;
    std::fprintf(f, "%lld %s\n", static_cast<long long>(ts.tv_sec) * 1000000000LL + ts.tv_nsec,
                 argc > 2 ? argv[2] : "");
    if (std::fclose(f) != 0)
        return 1;
    return std::rename(temporary.c_str(), target.c_str()) == 0 ? 0 : 1;
}
