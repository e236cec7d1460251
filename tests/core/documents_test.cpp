/*
 * Tests opening a state's code document: the file is picked by index from the code table and the
 * way to show it by the display mode, with a fake system, shell and message sink. Opened bundles
 * these fakes, starting from a program folder where every code file exists, and collects what the
 * in-window browser is handed; the shell notes each call as "kind:argument". The cases cover the
 * standard handler falling back to the reader by name, starting a chosen program, indexes out of
 * range, and missing, unreadable and non-PDF files. A browser callback that throws is covered too.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <random>

#include "core/codes.h"
#include "core/documents.h"
#include "support/fakes.h"

namespace perimax {
namespace {

using testing::FakeMessages;
using testing::FakeShell;
using testing::FakeSystem;
namespace fs = std::filesystem;

const std::filesystem::path kFolder = pathFromUtf8("/opt/Perimax 2016/");

std::string docPath(const char* name)
{
    return utf8FromPath(kFolder / "Gesetze" / name);
}

struct Opened {
    // Built by everyCode, so each test begins with every code file present and erases the ones it
    // wants missing.
    FakeSystem system = everyCode();
    FakeShell shell;
    FakeMessages messages;
    std::vector<std::string> browser;
    void open(std::int64_t index, std::int32_t mode, const std::string& reader = {})
    {
        openStateDocument(index, DisplaySettings{mode, reader}, system, shell, messages,
                          [this](const std::string& a) { browser.push_back(a); });
    }
    // The program folder with all sixteen codes in place.
    static FakeSystem everyCode()
    {
        FakeSystem system;
        system.folder = kFolder;
        for (const Code& code : kCodes)
            system.files.insert(docPath(std::string(code.fileName).c_str()));
        return system;
    }
    // True only for exactly one message, a warning with the general text that the document was not
    // shown.
    bool warned() const
    {
        return messages.shown.size() == 1 && messages.shown[0].second == kDocumentNotShownText &&
            messages.shown[0].first == MessageKind::Warning;
    }
};

TEST(CodeDocumentPath, BuildsEveryPathOfTheTableAndRejectsOthers)
{
    EXPECT_EQ(utf8FromPath(*codeDocumentPath(kFolder, 0)), docPath("Bw1.pdf"));
    EXPECT_EQ(utf8FromPath(*codeDocumentPath(kFolder, 1)), docPath("By1.pdf"));
    EXPECT_EQ(utf8FromPath(*codeDocumentPath(kFolder, 13)), docPath("Lsa1.pdf"));
    EXPECT_EQ(utf8FromPath(*codeDocumentPath(kFolder, 15)), docPath("Th1.pdf"));
    EXPECT_EQ(utf8FromPath(*codeDocumentPath(kFolder, kModelCode)), docPath("Mbo1.pdf"));
    // 1 << 32 would become 0, a valid index, if it were cut to 32 bits; it must be rejected as it
    // stands.
    for (std::int64_t bad : {17LL, -1LL, -16LL, 1LL << 32})
        EXPECT_FALSE(codeDocumentPath(kFolder, bad)) << bad;
}

TEST(OpenStateDocument, StandardHandlerSucceedsWithOneCall)
{
    Opened o;
    o.open(1, modeCode(DisplayMode::StandardHandler));
    EXPECT_EQ(o.shell.calls, std::vector<std::string>{"standard:" + docPath("By1.pdf")});
    EXPECT_TRUE(o.messages.shown.empty());
    EXPECT_TRUE(o.browser.empty());
}

// The same file goes to the reader by name once the standard handler fails; the warning comes only
// when both fail.
TEST(OpenStateDocument, StandardHandlerFailsThenReaderByName)
{
    Opened o;
    o.shell.standardHandlerWorks = false;
    o.open(1, modeCode(DisplayMode::StandardHandler));
    const std::vector<std::string> expected{"standard:" + docPath("By1.pdf"),
                                            "reader:" + docPath("By1.pdf")};
    EXPECT_EQ(o.shell.calls, expected);
    EXPECT_TRUE(o.messages.shown.empty());

    Opened both;
    both.shell.standardHandlerWorks = false;
    both.shell.readerByNameWorks = false;
    both.open(1, modeCode(DisplayMode::StandardHandler));
    EXPECT_TRUE(both.warned());
}

TEST(OpenStateDocument, OtherModesStartTheReaderProgram)
{
    // Modes 1, 2, 7 and even -3 all start the reader program from the settings with the document
    // as its argument.
    for (std::int32_t mode : {1, 2, 7, -3}) {
        Opened o;
        o.open(0, mode, "/usr/bin/viewer");
        EXPECT_EQ(o.shell.calls,
                  std::vector<std::string>{"program:/usr/bin/viewer|" + docPath("Bw1.pdf")})
            << mode;
        EXPECT_TRUE(o.messages.shown.empty());

        Opened failing;
        failing.shell.programWorks = false;
        // The program exists but does not start: only the general warning.
        failing.system.files.insert("/usr/bin/viewer");
        failing.open(0, mode, "/usr/bin/viewer");
        EXPECT_TRUE(failing.warned()) << mode;

        // A chosen program that is not there is named; the reader's
        // program (mode 1) is still the Acrobat Reader.
        Opened missing;
        missing.shell.programWorks = false;
        missing.open(0, mode, "/opt/gone/viewer");
        // For a program that is not there, mode 1 still shows the general warning, while every
        // other mode names the missing path.
        if (mode == modeCode(DisplayMode::AcrobatOpenCommand))
            EXPECT_TRUE(missing.warned());
        else
            EXPECT_EQ(missing.messages.shown,
                      (std::vector<std::pair<MessageKind, std::string>>{
                          {MessageKind::Warning,
                           "Das gewählte Programm „/opt/gone/viewer“ wurde nicht gefunden."}}))
                << mode;

        // An empty program path gives the general warning in every one of these modes.
        Opened empty;
        empty.open(0, mode, "");
        EXPECT_TRUE(empty.warned()) << mode;
    }
}

TEST(OpenStateDocument, NormalModeShowsInBrowser)
{
    Opened o;
    o.open(5, modeCode(DisplayMode::InsideWindow));
    o.open(6, modeCode(DisplayMode::InsideWindow));
    const std::vector<std::string> expected{docPath("Hh1.pdf"), docPath("Hs1.pdf")};
    EXPECT_EQ(o.browser, expected);
    EXPECT_TRUE(o.shell.calls.empty());
}

TEST(OpenStateDocument, OutOfRangeDoesNothing)
{
    // Index 16 counts as out of range here, as do -1 and 100: no call, no browser, not even a
    // message.
    for (std::int64_t index : {16, -1, 100}) {
        for (std::int32_t mode : {0, 2, 3}) {
            Opened o;
            o.open(index, mode, "/bin/true");
            EXPECT_TRUE(o.shell.calls.empty());
            EXPECT_TRUE(o.browser.empty());
            EXPECT_TRUE(o.messages.shown.empty());
        }
    }
}

TEST(OpenStateDocument, MissingCodeIsNamedAndNothingStarts)
{
    using Shown = std::vector<std::pair<MessageKind, std::string>>;
    struct Case {
        std::int64_t index;
        const char* file;
        const char* text;
    } const cases[] = {
        {15, "Th1.pdf", "Die Bauordnung für Thüringen wurde nicht gefunden: "},
        {0, "Bw1.pdf", "Die Bauordnung für Baden-Württemberg wurde nicht gefunden: "},
        {14, "Sh1.pdf", "Die Bauordnung für Schleswig-Holstein wurde nicht gefunden: "},
    };
    for (const Case& c : cases) {
        for (std::int32_t mode : {3, 2, 1, 7}) {
            // A missing file is named with its state and full path, and nothing starts, whatever
            // the mode.
            SCOPED_TRACE(std::string(c.file) + " in mode " + std::to_string(mode));
            Opened o;
            o.system.files.erase(docPath(c.file));
            o.open(c.index, mode, "/usr/bin/viewer");
            EXPECT_TRUE(o.shell.calls.empty());
            EXPECT_TRUE(o.browser.empty());
            EXPECT_EQ(o.messages.shown,
                      (Shown{{MessageKind::Warning, std::string(c.text) + docPath(c.file)}}));

            // The other codes open as before.
            o.messages.shown.clear();
            // Index 1 is used when the missing code is index 0, so that the second open always
            // hits a file that is present.
            o.open(c.index == 0 ? 1 : 0, mode, "/usr/bin/viewer");
            EXPECT_EQ(o.shell.calls.size(), 1u);
            EXPECT_TRUE(o.messages.shown.empty());
        }
    }
}

TEST(OpenStateDocument, ACodeThatCannotBeReadIsSaidSoAndNothingStarts)
{
    Opened o;
    // The file is present but cannot be read, which gives its own message, not the one for a
    // missing file.
    o.system.closed.insert(docPath("Th1.pdf"));
    for (std::int32_t mode : {3, 2}) {
        o.messages.shown.clear();
        o.open(15, mode, "/usr/bin/viewer");
        EXPECT_TRUE(o.shell.calls.empty());
        ASSERT_EQ(o.messages.shown.size(), 1u);
        EXPECT_EQ(o.messages.shown[0].second,
                  "Die Bauordnung für Thüringen kann nicht gelesen werden: " + docPath("Th1.pdf"));
    }
}

TEST(OpenStateDocument, AFileWithoutAPdfHeaderIsSaidToBeNoPdfAndNothingStarts)
{
    // The PDF header check reads real bytes, so a real folder is made; the random suffix keeps
    // separate runs from sharing it.
    const fs::path folder =
        fs::temp_directory_path() / ("perimax-documents-" + std::to_string(std::random_device()()));
    fs::create_directories(folder / "Gesetze");
    testing::StubSystem system;
    system.folder = folder;
    const fs::path code = folder / "Gesetze" / "Bw1.pdf";
    // Empty and plain text are refused; a header at the start opens, and so does one after 200
    // newlines, still inside the first kilobyte.
    const struct {
        std::string bytes;
        bool opens;
    } cases[] = {
        {"", false},
        {"Baden-Württemberg, as plain text\n", false},
        {"%PDF-1.7\n%âãÏÓ\n1 0 obj", true},
        // Within the first kilobyte, as readers take it.
        {std::string(200, '\n') + "%PDF-1.4\n", true},
    };
    for (const auto& c : cases) {
        // Truncating on each case keeps bytes of an earlier case out of the file.
        std::ofstream(code, std::ios::binary | std::ios::trunc) << c.bytes;
        for (std::int32_t mode : {3, 2}) {
            FakeShell shell;
            FakeMessages messages;
            openStateDocument(0, DisplaySettings{mode, "/usr/bin/viewer"}, system, shell, messages,
                              [](const std::string&) {});
            EXPECT_EQ(shell.calls.size(), c.opens ? 1u : 0u) << c.bytes;
            if (c.opens) {
                EXPECT_TRUE(messages.shown.empty());
            } else {
                ASSERT_EQ(messages.shown.size(), 1u);
                EXPECT_EQ(messages.shown[0].second,
                          "Die Datei „" + utf8FromPath(code) + "“ ist kein lesbares PDF-Dokument.");
            }
        }
    }
    std::error_code ec;
    // The error_code form lets cleanup fail without throwing out of the test.
    fs::remove_all(folder, ec);
}

TEST(OpenStateDocument, InsideTheWindowTheMissingCodeIsLeftToThePanel)
{
    Opened o;
    o.system.files.clear();
    // Inside the window no file is checked: with none present, the path still reaches the browser
    // and no message is shown.
    o.open(15, modeCode(DisplayMode::InsideWindow));
    EXPECT_EQ(o.browser, std::vector<std::string>{docPath("Th1.pdf")});
    EXPECT_TRUE(o.messages.shown.empty());
}

TEST(OpenStateDocument, ExceptionsAreDropped)
{
    Opened o;
    const DisplaySettings inside{modeCode(DisplayMode::InsideWindow), ""};
    // The callback throws an int; openStateDocument must swallow it rather than pass it on.
    EXPECT_NO_THROW(openStateDocument(0, inside, o.system, o.shell, o.messages,
                                      [](const std::string&) { throw 42; }));
}

} // namespace
} // namespace perimax
