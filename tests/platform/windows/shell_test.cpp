// Opening a document through the real ShellExecuteW. A recorder program
// stands in for the PDF readers and writes down the arguments it got.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <windows.h>

#include "core/display_settings.h"
#include "core/documents.h"
#include "core/utf8_path.h"
#include "platform/windows/windows_adapters.h"
#include "support/fakes.h"
#include "support/wine_support.h"

namespace perimax {
namespace {

namespace fs = std::filesystem;

// The real file checks of Win32System, with the program in the test's folder.
struct ProgramInFolder : SystemPort {
    fs::path folder;
    Win32System real;
    fs::path programFolder() override { return folder; }
    fs::path userDocumentFolder() override { return {}; }
    std::optional<SystemVersion> systemVersion() override { return real.systemVersion(); }
    bool fileExists(const fs::path& file) override { return real.fileExists(file); }
    bool fileReadable(const fs::path& file) override { return real.fileReadable(file); }
    bool renameFile(const fs::path& from, const fs::path& to) override
    {
        return real.renameFile(from, to);
    }
    std::error_code flushToDisk(const fs::path& fileOrFolder) override
    {
        return real.flushToDisk(fileOrFolder);
    }
};

class ShellTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Outside Wine the test stops here as skipped, which is why TearDown checks
        // runningUnderWine before undoing anything.
        PERIMAX_ONLY_UNDER_WINE();
        // The prefix hands .pdf to its own browser, which always "succeeds".
        testing::runReg(L"delete HKCR\\.pdf /f");
        // Keys that an earlier run may have left behind are removed, so each test starts with no
        // file type, open command or stored settings of its own.
        removeRegistrations();

        // The folder name has a blank and an umlaut, so every path the shell passes on contains
        // both. A path split at the blank, or mangled in encoding, would show up in the recorder's
        // arguments.
        root_ = std::make_unique<testing::TempFolder>(L"Perimax Prüfung");
        // Appending an empty component gives the folder a trailing separator, the same form
        // Win32System::programFolder returns.
        programFolder_ = root_->path() / L"Programm Ordner" / L"";
        system_.folder = programFolder_;
        // Only By1.pdf and Bw1.pdf are written. Th1.pdf and Bbg1.pdf stay absent for the test of
        // missing codes. Index 1 opens By1.pdf and index 0 opens Bw1.pdf, as the expected
        // arguments show.
        for (const char* name : {"By1.pdf", "Bw1.pdf"})
            testing::writeFile(programFolder_ / L"Gesetze" / name, "%PDF-1.4\n");
        recordFolder_ = root_->path() / L"Aufzeichnung";
        fs::create_directories(recordFolder_);
        // Started programs inherit this variable. Their records are then read back from
        // recordFolder_ under the program's name.
        ASSERT_TRUE(SetEnvironmentVariableW(L"PERIMAX_RECORD_DIR", recordFolder_.c_str()));

        // 32767 characters is the most an environment variable can hold, so any PATH fits. When
        // PATH is unset the call returns 0 and savedPath_ stays empty.
        wchar_t path[32767];
        const DWORD length = GetEnvironmentVariableW(L"PATH", path, 32767);
        savedPath_.assign(path, length);
    }

    void TearDown() override
    {
        // When SetUp skipped, nothing was changed, and root_ was never made.
        if (!testing::runningUnderWine())
            return;
        // putOnPath changed PATH for the whole process. Restoring it keeps a later test from
        // finding this test's recorder under a reader's name.
        SetEnvironmentVariableW(L"PATH", savedPath_.c_str());
        removeRegistrations();
        // The temporary folder, with the programs the registry named, goes last, after the
        // registrations are deleted.
        root_.reset();
    }

    static void removeRegistrations()
    {
        // These are the test's document class, the machine-wide class whose open command mode one
        // reads, and the user's stored display settings. reg.exe's /f deletes them without asking.
        testing::runReg(L"delete HKCR\\PerimaxTest.Dokument /f");
        testing::runReg(L"delete HKLM\\SOFTWARE\\Classes\\acrobat /f");
        testing::runReg(L"delete HKCU\\Software\\Tolvane\\Perimax2012\\Einstellungen /f");
    }

    // A copy of the recorder under the given name.
    fs::path installRecorder(const fs::path& program)
    {
        // copy_file needs the target's folder to exist. overwrite_existing lets a test install the
        // same name twice.
        fs::create_directories(program.parent_path());
        fs::copy_file(testing::ownExecutable().parent_path() / L"argument_recorder.exe", program,
                      fs::copy_options::overwrite_existing);
        return program;
    }

    void putOnPath(const fs::path& folder)
    {
        // The test folder goes in front of every saved entry, so a program of the same name
        // elsewhere on PATH is found after it.
        const std::wstring path = folder.wstring() + L";" + savedPath_;
        ASSERT_TRUE(SetEnvironmentVariableW(L"PATH", path.c_str()));
    }

    fs::path recordOf(const std::wstring& program) const
    {
        return recordFolder_ / (program + L".txt");
    }

    // The recorder's lines: its own path, then one line per argument.
    // Nothing when a warning says that no program started.
    std::vector<std::string> awaitRecord(const std::wstring& program) const
    {
        const auto record = recordOf(program);
        // A shown warning means no program was started. Waiting for a record that never comes
        // would only cost the timeout.
        if (!messages_.shown.empty())
            return {};
        // If waitForFile gives up, the result is empty, and the callers' size assertions report
        // the failure.
        if (!testing::waitForFile(record))
            return {};
        return testing::readLines(record);
    }

    void open(std::int64_t index, std::int32_t mode, const std::string& program = {})
    {
        // The callback collects any address the code opens in the browser instead. The tests
        // expect it to stay empty.
        openStateDocument(index, DisplaySettings{mode, program}, system_, shell_, messages_,
                          [this](const std::string& address) { browsed_.push_back(address); });
    }

    std::string document(const char* name) const
    {
        // This is the argument the recorder must have received: the document's full path as UTF-8.
        return utf8FromPath(programFolder_ / L"Gesetze" / name);
    }

    std::unique_ptr<testing::TempFolder> root_;
    fs::path programFolder_;
    fs::path recordFolder_;
    std::wstring savedPath_;
    ProgramInFolder system_;
    ShellExecuteShell shell_;
    testing::FakeMessages messages_;
    std::vector<std::string> browsed_;
};

// The length check comes first, so compare is never given a start position before the string's
// beginning.
MATCHER_P(EndsWith, suffix, "")
{
    return arg.size() >= std::string(suffix).size() &&
        arg.compare(arg.size() - std::string(suffix).size(), std::string::npos, suffix) == 0;
}

TEST_F(ShellTest, ModeThreeOpensWithTheStandardHandlerAndStopsThere)
{
    // The handler is registered and a reader is on PATH as well. An empty AcroRd32 record then
    // proves that mode three stopped after the handler started.
    const auto viewer =
        installRecorder(root_->path() / L"Standard Betrachter" / L"PdfBetrachter.exe");
    installRecorder(root_->path() / L"Reader" / L"AcroRd32.exe");
    putOnPath(root_->path() / L"Reader");
    ASSERT_TRUE(testing::runReg(L"add HKCR\\.pdf /ve /d PerimaxTest.Dokument /f"));
    // The command quotes both the program and %1, so a program or document path with blanks
    // reaches the viewer as one argument each.
    ASSERT_TRUE(
        testing::runReg(L"add HKCR\\PerimaxTest.Dokument\\shell\\open\\command /ve /d \"\\\"" +
                        viewer.wstring() + L"\\\" \\\"%1\\\"\" /f"));

    open(1, modeCode(DisplayMode::StandardHandler));

    const auto record = awaitRecord(L"PdfBetrachter");
    // Two lines: the recorder's own path, then exactly one argument.
    ASSERT_EQ(record.size(), 2u) << "the standard handler did not start";
    EXPECT_THAT(record[0], EndsWith("\\Standard Betrachter\\PdfBetrachter.exe"));
    EXPECT_EQ(record[1], document("By1.pdf"));
    EXPECT_TRUE(messages_.shown.empty());
    EXPECT_FALSE(fs::exists(recordOf(L"AcroRd32")));
    EXPECT_TRUE(browsed_.empty());
}

TEST_F(ShellTest, ModeThreeFallsBackToAcroRd32FoundOnPath)
{
    // SetUp deleted the .pdf class, so no standard handler exists. Only the program found on PATH
    // can start.
    installRecorder(root_->path() / L"Reader Programme" / L"AcroRd32.exe");
    putOnPath(root_->path() / L"Reader Programme");

    open(1, modeCode(DisplayMode::StandardHandler));

    const auto record = awaitRecord(L"AcroRd32");
    ASSERT_EQ(record.size(), 2u) << "AcroRd32.exe did not start, or got the path split";
    EXPECT_THAT(record[0], EndsWith("\\Reader Programme\\AcroRd32.exe"));
    EXPECT_EQ(record[1], document("By1.pdf"));
    EXPECT_TRUE(messages_.shown.empty());
}

TEST_F(ShellTest, ModeThreeWarnsWhenNeitherHandlerNorReaderStarts)
{
    // No handler is registered and no recorder is on PATH, so the one expected outcome is a single
    // warning with the fixed text.
    open(1, modeCode(DisplayMode::StandardHandler));

    ASSERT_EQ(messages_.shown.size(), 1u);
    EXPECT_EQ(messages_.shown[0],
              std::make_pair(MessageKind::Warning, std::string(kDocumentNotShownText)));
}

TEST_F(ShellTest, MissingCodeIsNamedAndNoProgramStarts)
{
    const auto program = installRecorder(root_->path() / L"Eigene Programme" / L"Betrachter.exe");
    installRecorder(root_->path() / L"Reader" / L"AcroRd32.exe");
    putOnPath(root_->path() / L"Reader");
    // A folder stands where the document should be. It exists, but it is no readable file, and the
    // warning must still name it as not found.
    fs::create_directories(programFolder_ / L"Gesetze" / L"Bbg1.pdf"); // a folder in its place

    struct Case {
        std::int64_t index;
        const char* file;
        const char* state;
        std::int32_t mode;
    } const cases[] = {
        {15, "Th1.pdf", "Thüringen", modeCode(DisplayMode::StandardHandler)},
        {15, "Th1.pdf", "Thüringen", modeCode(DisplayMode::ChosenProgram)},
        {3, "Bbg1.pdf", "Brandenburg", modeCode(DisplayMode::StandardHandler)},
    };
    // Each case clears the shown messages first, so the count of one applies to that case alone.
    // The chosen program is passed even in the standard-handler cases.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.file) + " in mode " + std::to_string(c.mode));
        messages_.shown.clear();
        open(c.index, c.mode, utf8FromPath(program));
        ASSERT_EQ(messages_.shown.size(), 1u);
        EXPECT_EQ(messages_.shown[0],
                  std::make_pair(MessageKind::Warning,
                                 "Die Bauordnung für " + std::string(c.state) +
                                     " wurde nicht gefunden: " + document(c.file)));
    }
    // After every case, neither recorder has written a record: a missing code starts no program in
    // either mode.
    EXPECT_FALSE(fs::exists(recordOf(L"Betrachter")));
    EXPECT_FALSE(fs::exists(recordOf(L"AcroRd32")));
}

TEST_F(ShellTest, ChosenProgramGetsTheDocumentAsOneArgument)
{
    const auto program = installRecorder(root_->path() / L"Eigene Programme" / L"Betrachter.exe");

    // Index 0 opens Bw1.pdf. The document's path, with its blanks, must arrive as the second and
    // last line.
    open(0, modeCode(DisplayMode::ChosenProgram), utf8FromPath(program));

    const auto record = awaitRecord(L"Betrachter");
    ASSERT_EQ(record.size(), 2u);
    EXPECT_EQ(record[1], document("Bw1.pdf"));
    EXPECT_TRUE(messages_.shown.empty());
}

// Not the Acrobat Reader's fault: the program the user chose is named.
TEST_F(ShellTest, ChosenProgramThatIsMissingIsNamed)
{
    // This file is never created under the temporary root.
    const std::string missing = utf8FromPath(root_->path() / L"fehlt.exe");
    open(0, modeCode(DisplayMode::ChosenProgram), missing);

    ASSERT_EQ(messages_.shown.size(), 1u);
    // Only the text is compared. It names the chosen program with the quotes used in the message.
    EXPECT_EQ(messages_.shown[0].second,
              "Das gewählte Programm „" + missing + "“ wurde nicht gefunden.");
}

TEST_F(ShellTest, ModeOneStartsTheQuotedProgramOfTheAcrobatCommand)
{
    const auto reader = installRecorder(root_->path() / L"Adobe Reader" / L"AcroRd32.exe");
    // The registered command quotes the program, then has a switch and a quoted "%1".
    ASSERT_TRUE(testing::runReg(L"add HKLM\\SOFTWARE\\Classes\\acrobat\\shell\\open\\command /ve "
                                L"/d \"\\\"" +
                                reader.wstring() + L"\\\" /u \\\"%1\\\"\" /f"));
    RegistrySettingsStore store;
    RegistryReader registry;
    ASSERT_TRUE(writeDisplaySettings(store, {modeCode(DisplayMode::AcrobatOpenCommand), ""}));
    DisplaySettings loaded{0, ""};
    // The mode is written to the real registry and then read back through loadDisplaySettings, as
    // start-up does. Mode one takes its program from the command registered above.
    loadDisplaySettings(store, registry, loaded);
    const std::int32_t mode = loaded.mode;
    const std::string program = loaded.readerProgram;
    // Loading keeps only the quoted program and the blank after it; the switch and the placeholder
    // are gone. For the reader at C:\x\AcroRd32.exe the value is "\"C:\x\AcroRd32.exe\" ".
    ASSERT_EQ(program, "\"" + utf8FromPath(reader) + "\" ");

    open(1, mode, program);

    // The record has two lines, so the started reader got the document as its only argument and no
    // switch.
    const auto record = awaitRecord(L"AcroRd32");
    ASSERT_EQ(record.size(), 2u);
    EXPECT_EQ(record[1], document("By1.pdf"));
    EXPECT_TRUE(messages_.shown.empty());
}

} // namespace
} // namespace perimax
