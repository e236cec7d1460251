// Programs started on a document with posix_spawnp: the real helper program
// writes down what it received.
#include <gtest/gtest.h>

#include "platform/linux/gio_shell.h"
#include "support/linux_test_support.h"

namespace perimax {
namespace {

using linuxtest::allChildrenCollected;
using linuxtest::makeDocument;
using linuxtest::ScopedEnv;
using linuxtest::TempFolder;
using linuxtest::waitForRecord;
using linuxtest::writeFile;
using Arguments = std::vector<std::string>;

// The helper program writes down the arguments it receives, into the file that PERIMAX_RECORD_FILE
// names.
const std::string kRecorder = PERIMAX_ARG_RECORDER;

// Members are set up in order: the record path needs the folder, and the environment variable
// needs the record path, so this order must be kept.
class SpawnTest : public ::testing::Test {
protected:
    TempFolder folder;
    std::filesystem::path record = folder / "arguments";
    ScopedEnv recordEnv{"PERIMAX_RECORD_FILE", record.string()};
    std::filesystem::path document = makeDocument(folder.path());
    GioShell shell;
};

TEST_F(SpawnTest, ProgramGetsTheDocumentPathAsOneArgument)
{
    ASSERT_TRUE(shell.startProgram(kRecorder, document));
    // A one-element record shows the path arrived as a single argument.
    EXPECT_EQ(waitForRecord(record), Arguments{document.string()});
}

TEST_F(SpawnTest, ProgramPathMayHoldBlanks)
{
    const auto program = folder / "Mein Programm" / "Betrachter";
    std::filesystem::create_directories(program.parent_path());
    // The blank sits in the program's folder name, and the program itself is a link to the helper.
    std::filesystem::create_symlink(kRecorder, program);

    ASSERT_TRUE(shell.startProgram(program.string(), document));
    EXPECT_EQ(waitForRecord(record), Arguments{document.string()});
}

TEST_F(SpawnTest, StartedProgramIsCollectedWhenItEnds)
{
    ASSERT_TRUE(shell.startProgram(kRecorder, document));
    ASSERT_TRUE(waitForRecord(record).has_value());
    EXPECT_TRUE(allChildrenCollected()) << "the ended helper stays behind as a zombie";
}

TEST_F(SpawnTest, ProgramThatCannotStartFails)
{
    const auto notExecutable = folder / "viewer.sh";
    writeFile(notExecutable, "#!/bin/sh\nexit 0\n");
    // Owner read and write only, so the script exists but cannot be executed.
    std::filesystem::permissions(
        notExecutable, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    const struct {
        const char* what;
        std::string program;
    } cases[] = {
        {"missing file", (folder / "fehlt" / "viewer").string()},
        {"empty path", ""},
        {"file without execute permission", notExecutable.string()},
        {"folder", folder.path().string()},
        {"bare name found nowhere in PATH", "perimax-no-such-viewer"},
    };
    for (const auto& c : cases)
        EXPECT_FALSE(shell.startProgram(c.program, document)) << c.what;
}

TEST_F(SpawnTest, ReaderByNameFailsWithoutAcroreadInPath)
{
    // PATH is set to a folder that is created empty, so no program can be found by name in it.
    const ScopedEnv path("PATH", (folder / "leer").string());
    std::filesystem::create_directories(folder / "leer");

    EXPECT_FALSE(shell.openWithReaderByName(document));
}

TEST_F(SpawnTest, ReaderByNameStartsTheAcroreadFoundFirstInPath)
{
    const auto bin = folder / "bin";
    std::filesystem::create_directories(bin);
    std::filesystem::create_symlink(kRecorder, bin / "acroread");
    const char* oldPath = std::getenv("PATH");
    // The new folder comes first, so its link is found before any other program of that name. If
    // PATH was unset, a default list is used instead.
    const ScopedEnv path("PATH", bin.string() + ":" + (oldPath ? oldPath : "/usr/bin:/bin"));

    ASSERT_TRUE(shell.openWithReaderByName(document));
    EXPECT_EQ(waitForRecord(record), Arguments{document.string()});
}

} // namespace
} // namespace perimax
