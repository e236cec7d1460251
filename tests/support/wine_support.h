#pragma once
// Helpers for tests that change the registry and start programs: they run
// in the build folder's Wine prefix only, never on a real Windows.
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

namespace perimax::testing {

bool runningUnderWine();

// Runs the system's reg.exe (as `wine reg ...` would); true on exit code 0.
bool runReg(const std::wstring& arguments);

// The running test executable and its folder.
std::filesystem::path ownExecutable();

// A fresh folder below the temporary folder, removed again at the end.
class TempFolder {
public:
    explicit TempFolder(const std::wstring& name);
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

void writeFile(const std::filesystem::path& file, const std::string& content);
std::string readFile(const std::filesystem::path& file);
std::vector<std::string> readLines(const std::filesystem::path& file);

// Waits for a file that a started program writes; false when it did not
// come within the limit.
bool waitForFile(const std::filesystem::path& file,
                 std::chrono::seconds limit = std::chrono::seconds(30));

} // namespace perimax::testing

// Skips a test that would change the machine it runs on.
#define PERIMAX_ONLY_UNDER_WINE()                                                                  \
    do {                                                                                           \
        if (!::perimax::testing::runningUnderWine())                                               \
            GTEST_SKIP() << "changes the registry: runs in a Wine prefix only";                    \
    } while (false)
