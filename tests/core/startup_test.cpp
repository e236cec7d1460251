/*
 * Tests the start-up sequence against fakes of the application, system, reader, message box and
 * settings store, reading runProgram's order from the steps the fake application records. On the
 * GDI+ update path a shipped gdiplus.w2 is moved onto gdiplus.dll, the user is informed and the
 * application terminates without a main window. A missing reader shows a warning and skips the
 * window unless the stored aufruf value is an Ok read of 0. countsAsSystemWithoutGdiPlus is
 * checked on its own against a table of platform ids and versions.
 */
#include <gtest/gtest.h>

#include "core/startup.h"
#include "support/fakes.h"

namespace perimax {
namespace {

using testing::FakeApplication;
using testing::FakeMessages;
using testing::FakeReader;
using testing::FakeSettingsStore;

// One row of the version table: the three numbers passed to countsAsSystemWithoutGdiPlus, the
// expected answer, and a label printed when the row fails.
struct SystemCase {
    std::uint32_t platformId, major, minor;
    bool withoutGdiPlus;
    const char* name;
};

TEST(CountsAsSystemWithoutGdiPlus, FollowsTheTableOfSystems)
{
    // Only exact pairs count: platform 1 with major 4 and minor 0, 10 or 90, and platform 2 with
    // 3.51, 4.0 or 5.0. Neighbours such as 3.50, 4.1 and 5.1, and platforms 0 and 3, do not count.
    const SystemCase cases[] = {
        {1, 4, 0, true, "Windows 95"},   {1, 4, 10, true, "Windows 98"},
        {1, 4, 90, true, "Windows ME"},  {1, 5, 0, false, "9x family, other major"},
        {2, 3, 51, true, "NT 3.51"},     {2, 3, 50, false, "NT 3.50"},
        {2, 4, 0, true, "NT 4.0"},       {2, 5, 0, true, "Windows 2000"},
        {2, 4, 1, false, "NT 4.1"},      {2, 5, 1, false, "Windows XP"},
        {2, 5, 2, false, "Server 2003"}, {2, 6, 0, false, "Vista"},
        {2, 10, 0, false, "Windows 10"}, {0, 4, 0, false, "Win32s"},
        {3, 5, 0, false, "CE"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(countsAsSystemWithoutGdiPlus({c.platformId, c.major, c.minor}), c.withoutGdiPlus)
            << c.name;
    }
}

// A system port that throws, to show the GDI+ step swallows everything.
struct ThrowingSystem : SystemPort {
    // systemVersion answers 2.5.0, a row of the table above that counts, so the update step has
    // reason to go past the version test; the throw here must then be caught inside
    // checkGdiPlusUpdate.
    std::filesystem::path programFolder() override { throw std::runtime_error("folder"); }
    std::filesystem::path userDocumentFolder() override { return {}; }
    std::optional<SystemVersion> systemVersion() override { return SystemVersion{2, 5, 0}; }
    bool fileExists(const std::filesystem::path&) override { return true; }
    bool fileReadable(const std::filesystem::path&) override { return true; }
    bool renameFile(const std::filesystem::path&, const std::filesystem::path&) override
    {
        return true;
    }
    std::error_code flushToDisk(const std::filesystem::path&) override { return {}; }
};

struct ScriptedSystem : SystemPort {
    std::optional<SystemVersion> version;
    std::set<std::string> files;
    std::vector<std::string> renames;
    std::filesystem::path programFolder() override { return "/opt/perimax/"; }
    std::filesystem::path userDocumentFolder() override { return {}; }
    std::optional<SystemVersion> systemVersion() override { return version; }
    bool fileExists(const std::filesystem::path& f) override
    {
        // Files are matched by bare file name, so tests list names such as gdiplus.w2 without any
        // folder.
        return files.count(f.filename().string()) > 0;
    }
    bool fileReadable(const std::filesystem::path& f) override { return fileExists(f); }
    bool renameFile(const std::filesystem::path& from, const std::filesystem::path& to) override
    {
        // Each move is logged as from>to and reported as failed, so a test can see that the move
        // was tried and that its result changes nothing.
        renames.push_back(from.string() + ">" + to.string());
        return false;
    }
    std::error_code flushToDisk(const std::filesystem::path&) override { return {}; }
};

TEST(RunProgram, RunsTheChecksThenTheMainWindow)
{
    FakeApplication app;
    ScriptedSystem system;
    FakeReader reader;
    FakeMessages messages;
    FakeSettingsStore store;
    // With no version set and no files there is no GDI+ update, so two process steps come before
    // mainform and no message is shown.
    EXPECT_EQ(runProgram(app, system, reader, messages, store), 0);
    const std::vector<std::string> expected{"initialize", "taskbar:on", "title:Perimax 2016",
                                            "process",    "process",    "mainform"};
    EXPECT_EQ(app.steps, expected);
    EXPECT_TRUE(messages.shown.empty());
}

TEST(RunProgram, GdiPlusUpdateSkipsReaderCheckAndWindow)
{
    FakeApplication app;
    ScriptedSystem system;
    // 2.5.0 counts as lacking GDI+, and only gdiplus.w2 is present, unlike the combinations that
    // CheckGdiPlusUpdate shows to do nothing.
    system.version = SystemVersion{2, 5, 0};
    system.files = {"gdiplus.w2"};
    FakeReader reader;
    reader.registered = false; // would warn if the check ran
    FakeMessages messages;
    FakeSettingsStore store;
    EXPECT_EQ(runProgram(app, system, reader, messages, store), 0);
    // terminate follows the title directly and comes before both process steps, and mainform never
    // appears.
    const std::vector<std::string> expected{"initialize", "taskbar:on", "title:Perimax 2016",
                                            "terminate",  "process",    "process"};
    EXPECT_EQ(app.steps, expected);
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].first, MessageKind::Information);
    EXPECT_EQ(messages.shown[0].second, kGdiPlusUpdatedText);
    // The failed move is not looked at.
    ASSERT_EQ(system.renames.size(), 1u);
    EXPECT_EQ(system.renames[0], "/opt/perimax/gdiplus.w2>/opt/perimax/gdiplus.dll");
}

TEST(RunProgram, MissingReaderWarnsAndSkipsTheWindow)
{
    FakeApplication app;
    ScriptedSystem system;
    FakeReader reader;
    reader.registered = false;
    FakeMessages messages;
    FakeSettingsStore store;
    EXPECT_EQ(runProgram(app, system, reader, messages, store), 0);
    EXPECT_EQ(app.steps.back(), "process");
    EXPECT_EQ(std::count(app.steps.begin(), app.steps.end(), "mainform"), 0);
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].first, MessageKind::Warning);
    EXPECT_EQ(messages.shown[0].second, readerMissingText());
}

// Codes shown inside the window need no reader outside it; every other mode,
// and a mode that cannot be read, still does.
TEST(RunProgram, MissingReaderEndsTheProgramUnlessCodesShowInsideTheWindow)
{
    struct Case {
        StoredValue<std::int32_t> aufruf;
        bool ends;
    };
    // Only an Ok read of 0 lets the window open; Absent and Failed reads, and the values 2, 3 and
    // -1, end the program after one warning.
    const Case cases[] = {
        {{ReadStatus::Ok, 0}, false},    {{ReadStatus::Absent, 0}, true},
        {{ReadStatus::Failed, 0}, true}, {{ReadStatus::Ok, 2}, true},
        {{ReadStatus::Ok, 3}, true},     {{ReadStatus::Ok, -1}, true},
    };
    for (const Case& c : cases) {
        FakeApplication app;
        ScriptedSystem system;
        FakeReader reader;
        reader.registered = false;
        FakeMessages messages;
        FakeSettingsStore store;
        // Every fake is rebuilt for each case, so steps and messages from one case cannot carry
        // over into the next.
        store.aufruf = c.aufruf;
        EXPECT_EQ(runProgram(app, system, reader, messages, store), 0);
        const auto windows = std::count(app.steps.begin(), app.steps.end(), "mainform");
        EXPECT_EQ(windows, c.ends ? 0 : 1)
            << static_cast<int>(c.aufruf.status) << " " << c.aufruf.value;
        EXPECT_EQ(messages.shown.size(), c.ends ? 1u : 0u);
    }
}

TEST(ReaderMissingText, NamesAProgramThisPlatformHas)
{
#ifdef _WIN32
    // On Windows the fixed text constant is used unchanged.
    EXPECT_STREQ(readerMissingText(), kReaderMissingText);
#else
    // No Acrobat Reader on Debian; the warning says what to install instead.
    const std::string text = readerMissingText();
    EXPECT_EQ(text.find("Acrobat"), std::string::npos);
    EXPECT_NE(text.find("sudo apt install mupdf"), std::string::npos);
#endif
}

TEST(CheckGdiPlusUpdate, DoesNothingWhenBothFilesOrNeitherArePresent)
{
    // Version 1.4.10 counts as lacking GDI+, so only the file combination can be what stops the
    // update here.
    for (const std::set<std::string>& files :
         {std::set<std::string>{"gdiplus.w2", "gdiplus.dll"}, std::set<std::string>{},
          std::set<std::string>{"gdiplus.dll"}}) {
        FakeApplication app;
        ScriptedSystem system;
        system.version = SystemVersion{1, 4, 10};
        system.files = files;
        FakeMessages messages;
        checkGdiPlusUpdate(system, messages, app);
        EXPECT_TRUE(system.renames.empty());
        EXPECT_TRUE(messages.shown.empty());
        EXPECT_FALSE(app.isTerminated);
    }
}

TEST(CheckGdiPlusUpdate, NewerSystemIgnoresShippedLibrary)
{
    FakeApplication app;
    ScriptedSystem system;
    // 5.1 does not count, so even a lone gdiplus.w2 is left where it is.
    system.version = SystemVersion{2, 5, 1};
    system.files = {"gdiplus.w2"};
    FakeMessages messages;
    checkGdiPlusUpdate(system, messages, app);
    EXPECT_TRUE(system.renames.empty());
    EXPECT_FALSE(app.isTerminated);
}

TEST(CheckGdiPlusUpdate, DropsEveryException)
{
    FakeApplication app;
    ThrowingSystem system;
    FakeMessages messages;
    EXPECT_NO_THROW(checkGdiPlusUpdate(system, messages, app));
    EXPECT_FALSE(app.isTerminated);
}

} // namespace
} // namespace perimax
