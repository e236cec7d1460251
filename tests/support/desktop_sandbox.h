#pragma once
// A desktop of its own for GIO: temporary XDG folders that hide the
// applications installed on this machine, with or without a PDF handler.
// GIO reads these variables once, so a test program sets them up in main()
// before its first GIO call.
#include <string>

#include "support/linux_test_support.h"

namespace perimax::linuxtest {

inline constexpr const char* kHandlerDesktopId = "perimax-test-viewer.desktop";

class DesktopSandbox {
public:
    // With a handler, the helper program is the desktop's default for
    // application/pdf.
    explicit DesktopSandbox(bool withPdfHandler)
    {
        const auto data = root_ / "data";
        const auto config = root_ / "config";
        const auto systemData = root_ / "system-data";
        const auto systemConfig = root_ / "system-config";
        const auto runtime = root_ / "runtime";
        for (const auto& folder :
             {data / "applications", config, systemData, systemConfig, runtime})
            fs::create_directories(folder);
        fs::permissions(runtime, fs::perms::owner_all);
        // The type database stays; the installed applications do not.
        fs::create_directory_symlink("/usr/share/mime", systemData / "mime");

        setenv("XDG_DATA_HOME", data.c_str(), 1);
        setenv("XDG_CONFIG_HOME", config.c_str(), 1);
        setenv("XDG_DATA_DIRS", systemData.c_str(), 1);
        setenv("XDG_CONFIG_DIRS", systemConfig.c_str(), 1);
        setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
        // The program's search index goes here, not into the user's cache.
        setenv("XDG_CACHE_HOME", (root_ / "cache").c_str(), 1);
        // No desktop-specific defaults, and no session bus or display for
        // GIO to look for when it launches.
        for (const char* name :
             {"XDG_CURRENT_DESKTOP", "DBUS_SESSION_BUS_ADDRESS", "DISPLAY", "WAYLAND_DISPLAY"})
            unsetenv(name);

        if (withPdfHandler) {
            writeFile(data / "applications" / kHandlerDesktopId,
                      "[Desktop Entry]\n"
                      "Type=Application\n"
                      "Name=Perimax Testbetrachter\n"
                      "Exec=\"" PERIMAX_ARG_RECORDER "\" %f\n"
                      "MimeType=application/pdf;\n"
                      "NoDisplay=true\n");
            writeFile(config / "mimeapps.list",
                      std::string("[Default Applications]\n"
                                  "application/pdf=") +
                          kHandlerDesktopId + "\n");
        }
    }

private:
    TempFolder root_;
};

} // namespace perimax::linuxtest
