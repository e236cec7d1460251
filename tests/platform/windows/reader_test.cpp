// Adobe Reader's registration, read from the registry of the Wine prefix.
#include <gtest/gtest.h>

#include "core/display_settings.h"
#include "core/startup.h"
#include "platform/windows/windows_adapters.h"
#include "support/fakes.h"
#include "support/wine_support.h"

namespace perimax {
namespace {

// The start-up check looks for the TypeLib subkey under this class key.
const std::wstring kReaderClass = L"HKCR\\CLSID\\{CA8A9780-280D-11CF-A24D-444553540000}";
const std::wstring kAcrobatCommand = L"HKLM\\SOFTWARE\\Classes\\acrobat\\shell\\open\\command";
// The display settings written by RegistrySettingsStore are removed in cleanUp, so every test
// starts without stored settings.
const std::wstring kSettings = L"HKCU\\Software\\Tolvane\\Perimax2012\\Einstellungen";

class RegistryReaderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The macro skips the test outside Wine, before cleanUp would run reg.
        PERIMAX_ONLY_UNDER_WINE();
        cleanUp();
    }
    void TearDown() override
    {
        // TearDown still runs for a skipped test, so it checks for Wine again instead of running
        // reg on another system.
        if (testing::runningUnderWine())
            cleanUp();
    }
    static void cleanUp()
    {
        // The results are ignored because the keys may not exist. /f deletes without asking.
        testing::runReg(L"delete \"" + kReaderClass + L"\" /f");
        testing::runReg(L"delete \"HKLM\\SOFTWARE\\Classes\\acrobat\" /f");
        testing::runReg(L"delete \"" + kSettings + L"\" /f");
    }

    struct CheckOutcome {
        std::vector<std::pair<MessageKind, std::string>> shown;
        bool terminated;
    };
    // A fresh reader, message sink and application for each call, so one check's messages and
    // termination do not carry into the next.
    static CheckOutcome checkReader()
    {
        RegistryReader reader;
        testing::FakeMessages messages;
        testing::FakeApplication app;
        checkReaderInstalled(reader, messages, app);
        return {messages.shown, app.isTerminated};
    }
};

TEST_F(RegistryReaderTest, StartUpCheckNeedsTheTypeLibKeyOfTheReaderClass)
{
    const auto missing = checkReader();
    ASSERT_EQ(missing.shown.size(), 1u);
    EXPECT_EQ(missing.shown[0],
              std::make_pair(MessageKind::Warning, std::string(kReaderMissingText)));
    EXPECT_TRUE(missing.terminated);

    // The class alone is not enough.
    ASSERT_TRUE(testing::runReg(L"add \"" + kReaderClass + L"\" /f"));
    // A class key without its TypeLib subkey still counts as no reader installed, and the start is
    // ended.
    EXPECT_TRUE(checkReader().terminated);

    ASSERT_TRUE(testing::runReg(L"add \"" + kReaderClass + L"\\TypeLib\" /f"));
    const auto present = checkReader();
    EXPECT_TRUE(present.shown.empty());
    EXPECT_FALSE(present.terminated);
}

TEST_F(RegistryReaderTest, AcrobatOpenCommandIsAbsentWithoutTheClass)
{
    RegistryReader reader;
    EXPECT_EQ(reader.acrobatOpenCommand(), std::nullopt);

    // Mode 1 with no registration keeps the path the window already has.
    RegistrySettingsStore store;
    // Mode 1 takes its path from the acrobat open command. The empty path written here leaves
    // nothing else to fall back on.
    ASSERT_TRUE(writeDisplaySettings(store, {1, ""}));
    DisplaySettings loaded{0, "C:\\vorher.exe"};
    loadDisplaySettings(store, reader, loaded);
    const std::int32_t mode = loaded.mode;
    const std::string path = loaded.readerProgram;
    EXPECT_EQ(mode, 1);
    EXPECT_EQ(path, "C:\\vorher.exe");
}

TEST_F(RegistryReaderTest, ModeOneTakesTheQuotedProgramWithItsTrailingBlank)
{
    const std::string program = "\"C:\\Program Files\\Adobe\\Reader 11.0\\Reader\\AcroRd32.exe\"";
    const std::string command = program + " /u \"%1\"";
    // Inside reg's /d argument, each quote of the command is escaped as \". /ve sets the key's
    // default value, which is where the open command is read from.
    ASSERT_TRUE(testing::runReg(
        L"add \"" + kAcrobatCommand +
        L"\" /ve /d \"\\\"C:\\Program Files\\Adobe\\Reader 11.0\\Reader\\AcroRd32.exe\\\" /u "
        L"\\\"%1\\\"\" /f"));

    RegistryReader reader;
    EXPECT_EQ(reader.acrobatOpenCommand(), command);

    RegistrySettingsStore store;
    ASSERT_TRUE(writeDisplaySettings(store, {1, ""}));
    DisplaySettings loaded{0, ""};
    loadDisplaySettings(store, reader, loaded);
    const std::int32_t mode = loaded.mode;
    const std::string path = loaded.readerProgram;
    EXPECT_EQ(mode, 1);
    // The path keeps everything up to and including the blank after the closing quote. For
    // example, " /u \"%1\"" is dropped, leaving the quoted program followed by one space.
    EXPECT_EQ(path, program + " ");
}

} // namespace
} // namespace perimax
