/*
 * Tests how display settings come about: cutting a reader's open command down to its program,
 * loading mode and path from a store and a reader (both fakes), and writing them back. Each load
 * case starts from settings {0, "before"}, so an expected "before" means the path was left as it
 * was and an expected 0 that the mode was.
 */
#include <gtest/gtest.h>

#include "core/display_settings.h"
#include "support/fakes.h"

namespace perimax {
namespace {

using testing::FakeReader;
using testing::FakeSettingsStore;

// Everything before the first slash is kept, trailing space included; without a slash the string
// stays whole, and a leading slash leaves an empty string.
TEST(ProgramOfOpenCommand, CutsBeforeTheFirstSlash)
{
    EXPECT_EQ(programOfOpenCommand(R"("C:\Reader\AcroRd32.exe" /u "%1")"),
              R"("C:\Reader\AcroRd32.exe" )");
    EXPECT_EQ(programOfOpenCommand("C:\\Reader\\AcroRd32.exe"), "C:\\Reader\\AcroRd32.exe");
    EXPECT_EQ(programOfOpenCommand("/usr/bin/x"), "");
}

struct LoadCase {
    const char* name;
    StoredValue<std::int32_t> aufruf;
    StoredValue<std::string> pfad;
    std::optional<std::string> command;
    std::int32_t expectedMode;
    std::string expectedPath;
};

TEST(LoadSettings, FollowsTheStoreAndTheMode)
{
    const auto ok = ReadStatus::Ok;
    const auto failed = ReadStatus::Failed;
    // Rows are name, stored mode, stored path, the reader's open command, expected mode and
    // expected path. An empty store yields mode 3. Mode 2 takes the stored path, and mode 1 takes
    // the program cut from the command. A failed read of either value leaves both settings
    // untouched, even when the mode itself was read as 2.
    const LoadCase cases[] = {
        {"empty store", {}, {}, {}, 3, "before"},
        {"mode 2 without a path", {ok, 2}, {}, {}, 2, ""},
        {"mode 2 with a path", {ok, 2}, {ok, "/usr/bin/okular"}, {}, 2, "/usr/bin/okular"},
        {"mode 1 with a command",
         {ok, 1},
         {ok, "/stored"},
         R"("C:\Acro\AcroRd32.exe" /s "%1")",
         1,
         R"("C:\Acro\AcroRd32.exe" )"},
        {"mode 1 without a command", {ok, 1}, {ok, "/stored"}, {}, 1, "before"},
        {"mode 1 with an empty command", {ok, 1}, {}, std::string(), 1, "before"},
        {"mode 7", {ok, 7}, {ok, "/stored"}, {}, 7, "before"},
        {"mode 3 keeps the path in memory", {ok, 3}, {ok, "/stored"}, {}, 3, "before"},
        {"mode of the wrong type", {failed, 0}, {ok, "/stored"}, {}, 0, "before"},
        {"path of the wrong type", {ok, 2}, {failed, ""}, {}, 0, "before"},
    };
    for (const auto& c : cases) {
        FakeSettingsStore store;
        store.aufruf = c.aufruf;
        store.pfad = c.pfad;
        FakeReader reader;
        reader.command = c.command;
        DisplaySettings settings{0, "before"};
        loadDisplaySettings(store, reader, settings);
        EXPECT_EQ(settings.mode, c.expectedMode) << c.name;
        EXPECT_EQ(settings.readerProgram, c.expectedPath) << c.name;
    }
}

TEST(WriteDisplaySettings, WritesThePathOnlyInMode2)
{
    FakeSettingsStore store;
    // Mode 2 writes both values; mode 3 writes only the mode, so the path from the first write
    // stays; an unwritable store makes the call return false.
    EXPECT_TRUE(writeDisplaySettings(store, {2, "/usr/bin/okular"}));
    EXPECT_EQ(store.aufruf.value, 2);
    EXPECT_EQ(store.pfad.value, "/usr/bin/okular");
    EXPECT_TRUE(writeDisplaySettings(store, {3, "/ignored"}));
    EXPECT_EQ(store.aufruf.value, 3);
    EXPECT_EQ(store.pfad.value, "/usr/bin/okular");
    store.writable = false;
    EXPECT_FALSE(writeDisplaySettings(store, {2, "/x"}));
}

} // namespace
} // namespace perimax
