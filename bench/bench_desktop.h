#pragma once
// A desktop of the bench's own for a run of the real program: temporary XDG
// folders in which one handler is the default application for PDF files, a
// settings file holding the display mode, a private runtime folder. The
// program reads neither options nor environment of its own; the environment
// is how its real adapters find this desktop.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>

#include <stdlib.h>

namespace perimax::bench {

class Desktop {
public:
    // `cache` is the XDG cache folder (the search index lives there); empty
    // for a fresh one, removed with the rest.
    Desktop(const std::string& handler, int mode, const std::string& cache)
    {
        namespace fs = std::filesystem;
        char pattern[] = "/tmp/perimax-bench-XXXXXX";
        if (!mkdtemp(pattern)) {
            std::perror("mkdtemp");
            std::exit(2);
        }
        root_ = pattern;
        const fs::path data = root_ / "data";
        const fs::path config = root_ / "config";
        const fs::path systemData = root_ / "system-data";
        const fs::path runtime = root_ / "runtime";
        for (const fs::path& folder :
             {data / "applications", config, systemData, root_ / "system-config", runtime})
            fs::create_directories(folder);
        fs::permissions(runtime, fs::perms::owner_all);
        // The type database stays; the applications installed here do not.
        fs::create_directory_symlink("/usr/share/mime", systemData / "mime");

        writeFile(data / "applications" / "perimax-bench-viewer.desktop",
                  "[Desktop Entry]\nType=Application\nName=Perimax Benchbetrachter\n"
                  "Exec=\"" +
                      handler + "\" \"" + stampFile().string() +
                      "\" %f\n"
                      "MimeType=application/pdf;\nNoDisplay=true\n");
        writeFile(config / "mimeapps.list",
                  "[Default Applications]\napplication/pdf=perimax-bench-viewer.desktop\n");
        writeFile(config / "Tolvane" / "Perimax2012.conf",
                  "[Einstellungen]\nAufruf=" + std::to_string(mode) + "\n");

        setenv("XDG_DATA_HOME", data.c_str(), 1);
        setenv("XDG_CONFIG_HOME", config.c_str(), 1);
        setenv("XDG_DATA_DIRS", systemData.c_str(), 1);
        setenv("XDG_CONFIG_DIRS", (root_ / "system-config").c_str(), 1);
        setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
        const fs::path cacheHome = cache.empty() ? root_ / "cache" : fs::path(cache);
        fs::create_directories(cacheHome);
        setenv("XDG_CACHE_HOME", cacheHome.c_str(), 1);
        unsetenv("XDG_CURRENT_DESKTOP");
    }
    ~Desktop()
    {
        std::error_code ec;
        std::filesystem::remove_all(root_, ec);
    }
    Desktop(const Desktop&) = delete;
    Desktop& operator=(const Desktop&) = delete;

    // Where the handler (bench_started) writes down when it was started.
    std::filesystem::path stampFile() const { return root_ / "started"; }

private:
    static void writeFile(const std::filesystem::path& file, const std::string& text)
    {
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file) << text;
    }

    std::filesystem::path root_;
};

} // namespace perimax::bench
