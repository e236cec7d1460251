// Program folder and files through GetModuleFileNameW, GetFileAttributesW,
// CreateFileW and MoveFileW.
#include <gtest/gtest.h>

#include <cstdlib>

#include <windows.h>

#include "platform/windows/windows_adapters.h"
#include "support/wine_support.h"

namespace perimax {
namespace {

namespace fs = std::filesystem;

TEST(Win32System, ProgramFolderIsTheExecutablesFolderWithATrailingBackslash)
{
    Win32System system;
    const std::wstring folder = system.programFolder().wstring();
    // The folder ends in a backslash, so a file name can be appended directly.
    EXPECT_EQ(folder, testing::ownExecutable().parent_path().wstring() + L"\\");
}

TEST(Win32System, UserDocumentFolderIsBelowTheRoamingApplicationData)
{
    Win32System system;
    const fs::path folder = system.userDocumentFolder();
    // The shell's answer is the folder %APPDATA% names.
    const wchar_t* appData = _wgetenv(L"APPDATA");
    // _wgetenv returns null when APPDATA is unset, so that is asserted before the path is built.
    ASSERT_NE(appData, nullptr);
    EXPECT_EQ(folder.wstring(), fs::path(appData).wstring() + L"\\Tolvane\\Perimax2016\\Gesetze\\");
    // Not made until something is read in; it can be made.
    EXPECT_TRUE(fs::create_directories(folder) || fs::is_directory(folder));
    // fs::remove deletes only the empty leaf folder and leaves the folders above it.
    fs::remove(folder);
}

TEST(Win32System, FilesExistFoldersDoNot)
{
    testing::TempFolder root(L"Perimax Dateien");
    const fs::path file = root.path() / L"Größe ändern.w2";
    testing::writeFile(file, "x");
    Win32System system;
    EXPECT_TRUE(system.fileExists(file));
    // A folder is not a file, even though it exists.
    EXPECT_FALSE(system.fileExists(root.path()));
    EXPECT_FALSE(system.fileExists(root.path() / L"fehlt.dll"));
}

TEST(Win32System, FileReadableOnlyForFilesThatOpen)
{
    testing::TempFolder root(L"Perimax Lesbar");
    const fs::path file = root.path() / L"Gesetze" / L"Th1.pdf";
    testing::writeFile(file, "%PDF-1.4\n");
    fs::create_directories(root.path() / L"Gesetze" / L"Bw1.pdf");
    Win32System system;

    // Each case pairs a path with the readability fileReadable must report for it.
    struct Case {
        const wchar_t* what;
        fs::path path;
        bool readable;
    } const cases[] = {
        {L"a file", file, true},
        {L"a folder in its place", root.path() / L"Gesetze" / L"Bw1.pdf", false},
        {L"missing", root.path() / L"Gesetze" / L"By1.pdf", false},
        {L"its folder missing", root.path() / L"Fehlt" / L"Th1.pdf", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(system.fileReadable(c.path), c.readable) << fs::path(c.what).string();

    // Held by another program that shares nothing: still there.
    const HANDLE held = CreateFileW(file.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    EXPECT_TRUE(system.fileReadable(file));
    CloseHandle(held);
}

TEST(Win32System, RenameGivesTheFileItsNewNameButNeverReplacesOne)
{
    testing::TempFolder root(L"Perimax Umbenennen");
    const fs::path from = root.path() / L"gdiplus.w2";
    const fs::path to = root.path() / L"gdiplus.dll";
    testing::writeFile(from, "neu");
    Win32System system;

    // The first rename goes to a free name and succeeds. The content moves with it.
    EXPECT_TRUE(system.renameFile(from, to));
    EXPECT_FALSE(fs::exists(from));
    EXPECT_EQ(testing::readFile(to), "neu");

    testing::writeFile(from, "zweite");
    // The target now exists, so the rename is refused. Both files stay as they were.
    EXPECT_FALSE(system.renameFile(from, to));
    EXPECT_EQ(testing::readFile(to), "neu");
    EXPECT_TRUE(fs::exists(from));
}

} // namespace
} // namespace perimax
