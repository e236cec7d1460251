// GIO on a desktop where no application handles PDF files.
#include <gtest/gtest.h>

#include "platform/linux/gio_reader.h"
#include "platform/linux/gio_shell.h"
#include "support/desktop_sandbox.h"

namespace perimax {
namespace {

// Both the direct lookup and the one started ahead find no handler, because main sets up the
// desktop without one.
TEST(GioWithoutHandler, ReaderIsNotRegistered)
{
    EXPECT_FALSE(GioReader().readerRegistered());
    GioReader ahead;
    ahead.lookAhead();
    EXPECT_FALSE(ahead.readerRegistered());
}

TEST(GioWithoutHandler, StandardHandlerFails)
{
    const linuxtest::TempFolder folder;
    const auto document = linuxtest::makeDocument(folder.path());

    EXPECT_FALSE(GioShell().openWithStandardHandler(document));
}

} // namespace
} // namespace perimax

int main(int argc, char** argv)
{
    // The sandbox is built before any test runs and lives until RUN_ALL_TESTS returns, so every
    // test here sees a desktop without a PDF handler.
    const perimax::linuxtest::DesktopSandbox desktop(/*withPdfHandler=*/false);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
