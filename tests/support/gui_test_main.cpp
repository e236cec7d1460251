// Main for tests that drive real windows: Qt's offscreen platform (with the
// screens of tests/support/offscreen_screens.json where a test program asks
// for them by defining PERIMAX_TEST_SCREENS), a private runtime folder, and
// one QApplication for all cases.
#include <cstdlib>
#include <filesystem>
#include <string>

#include <unistd.h>

#include <QApplication>
#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
#ifdef PERIMAX_TEST_SCREENS
    // Screens of known sizes side by side instead of the one 800 x 800 screen.
    setenv("QT_QPA_PLATFORM", "offscreen:configfile=" PERIMAX_TEST_SCREENS, 1);
#endif
    const auto runtime =
        std::filesystem::temp_directory_path() / ("perimax-runtime-" + std::to_string(getpid()));
    std::filesystem::create_directories(runtime);
    std::filesystem::permissions(runtime, std::filesystem::perms::owner_all);
    setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
    // The web engine refuses to start as root with its sandbox on.
    setenv("QTWEBENGINE_DISABLE_SANDBOX", "1", 0);
    setenv("QTWEBENGINE_CHROMIUM_FLAGS", "--disable-gpu", 0);

    testing::InitGoogleTest(&argc, argv);
    QApplication app(argc, argv);
    const int result = RUN_ALL_TESTS();
    std::filesystem::remove_all(runtime);
    return result;
}
