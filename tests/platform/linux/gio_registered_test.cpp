// GIO with the helper program registered as the desktop's PDF handler.
#include <gtest/gtest.h>

#include "platform/linux/gio_reader.h"
#include "platform/linux/gio_shell.h"
#include "support/desktop_sandbox.h"

namespace perimax {
namespace {

using linuxtest::makeDocument;
using linuxtest::ScopedEnv;
using linuxtest::TempFolder;
using linuxtest::waitForRecord;
using linuxtest::writeFile;
using Arguments = std::vector<std::string>;

TEST(GioReaderWithHandler, ReaderIsRegistered)
{
    GioReader reader;
    EXPECT_TRUE(reader.readerRegistered());
    // There is no "acrobat" file class on Linux, whatever is installed.
    EXPECT_EQ(reader.acrobatOpenCommand(), std::nullopt);
}

// Looked up ahead on a thread of its own: the same answer, and again after.
TEST(GioReaderWithHandler, LookedUpAheadGivesTheSameAnswer)
{
    GioReader reader;
    reader.lookAhead();
    reader.lookAhead();
    EXPECT_TRUE(reader.readerRegistered());
    EXPECT_TRUE(reader.readerRegistered());
}

class GioShellWithHandler : public ::testing::Test {
protected:
    TempFolder folder;
    std::filesystem::path record = folder / "arguments";
    ScopedEnv recordEnv{"PERIMAX_RECORD_FILE", record.string()};
    GioShell shell;
};

TEST_F(GioShellWithHandler, LaunchesTheHandlerWithTheDocument)
{
    const auto document = makeDocument(folder.path());

    ASSERT_TRUE(shell.openWithStandardHandler(document));
    EXPECT_EQ(waitForRecord(record), Arguments{document.string()});
    // GIO collects the handler's process itself.
    EXPECT_TRUE(linuxtest::allChildrenCollected());
}

// By its name, as a file manager opens it: an empty file or one that reads
// as text goes to the PDF handler all the same, never to a text editor.
TEST_F(GioShellWithHandler, GoesByTheNameNotByTheContent)
{
    for (const char* bytes : {"", "Bauordnung als Text\n"}) {
        const auto document = folder / "Bw1.pdf";
        writeFile(document, bytes);
        std::filesystem::remove(record);
        ASSERT_TRUE(shell.openWithStandardHandler(document)) << '"' << bytes << '"';
        EXPECT_EQ(waitForRecord(record), Arguments{document.string()});
    }
}

TEST_F(GioShellWithHandler, FailsForAMissingDocument)
{
    EXPECT_FALSE(shell.openWithStandardHandler(folder / "Gesetze" / "By1.pdf"));
}

TEST_F(GioShellWithHandler, FailsForADocumentNobodyHandles)
{
    const auto document = folder / "Notizen.txt";
    writeFile(document, "Bauordnung\n");

    EXPECT_FALSE(shell.openWithStandardHandler(document));
}

} // namespace
} // namespace perimax

int main(int argc, char** argv)
{
    const perimax::linuxtest::DesktopSandbox desktop(/*withPdfHandler=*/true);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
