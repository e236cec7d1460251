// Program folder and files through GetModuleFileNameW, GetFileAttributesW
// and MoveFileW.
#include <gtest/gtest.h>

#include "platform/windows/windows_adapters.h"
#include "support/wine_support.h"

namespace perimax {
namespace {

namespace fs = std::filesystem;

TEST(Win32System, ProgramFolderIsTheExecutablesFolderWithATrailingBackslash)
{
    Win32System system;
    const std::wstring folder = system.programFolder().wstring();
    EXPECT_EQ(folder, testing::ownExecutable().parent_path().wstring() + L"\\");
}

TEST(Win32System, FilesExistFoldersDoNot)
{
    testing::TempFolder root(L"Perimax Dateien");
    const fs::path file = root.path() / L"Größe ändern.w2";
    testing::writeFile(file, "x");
    Win32System system;
    EXPECT_TRUE(system.fileExists(file));
    EXPECT_FALSE(system.fileExists(root.path()));
    EXPECT_FALSE(system.fileExists(root.path() / L"fehlt.dll"));
}

TEST(Win32System, RenameGivesTheFileItsNewNameButNeverReplacesOne)
{
    testing::TempFolder root(L"Perimax Umbenennen");
    const fs::path from = root.path() / L"gdiplus.w2";
    const fs::path to = root.path() / L"gdiplus.dll";
    testing::writeFile(from, "neu");
    Win32System system;

    EXPECT_TRUE(system.renameFile(from, to));
    EXPECT_FALSE(fs::exists(from));
    EXPECT_EQ(testing::readFile(to), "neu");

    testing::writeFile(from, "zweite");
    EXPECT_FALSE(system.renameFile(from, to));
    EXPECT_EQ(testing::readFile(to), "neu");
    EXPECT_TRUE(fs::exists(from));
}

} // namespace
} // namespace perimax
