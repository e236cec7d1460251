// The Linux system adapter with real files, and the GDI+ step and the
// opening of a code run through it in a real temporary folder.
#include <cstdlib>
#include <functional>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include <unistd.h>

#include "core/documents.h"
#include "core/startup.h"
#include "platform/linux/linux_system.h"
#include "support/fakes.h"
#include "support/linux_test_support.h"

namespace perimax {
namespace {

namespace fs = std::filesystem;
using linuxtest::readFile;
using linuxtest::TempFolder;
using linuxtest::writeFile;

// fs::equivalent compares the actual folders, so a symbolic link or a different spelling of the
// build folder still matches.
TEST(LinuxSystem, ProgramFolderIsTheRunningProgramsFolderWithASeparator)
{
    const auto folder = LinuxSystem().programFolder();
    ASSERT_FALSE(folder.empty());
    EXPECT_EQ(folder.string().back(), '/');
    EXPECT_TRUE(fs::equivalent(folder, PERIMAX_TEST_BINARY_DIR));
}

// Each case sets both variables and checks the folder that results. With HOME empty and
// XDG_DATA_HOME unset, the folder is empty too.
TEST(LinuxSystem, UserDocumentFolderFollowsXdgDataHomeElseHome)
{
    // Put back as found: other cases read the environment too.
    struct Variable {
        const char* name;
        std::optional<std::string> old;
        explicit Variable(const char* n) : name(n)
        {
            if (const char* value = std::getenv(n))
                old = value;
        }
        // Restores the saved value, or unsets the variable if it was not set before the test.
        ~Variable() { old ? setenv(name, old->c_str(), 1) : unsetenv(name); }
    } data("XDG_DATA_HOME"), home("HOME");

    const struct {
        const char* dataHome; // null: unset
        const char* home;
        const char* folder;
    } cases[] = {
        {"/srv/daten", "/home/anna", "/srv/daten/Tolvane/Perimax2016/Gesetze/"},
        {nullptr, "/home/anna", "/home/anna/.local/share/Tolvane/Perimax2016/Gesetze/"},
        // Not absolute: ignored, as the XDG rules say.
        {"daten", "/home/anna", "/home/anna/.local/share/Tolvane/Perimax2016/Gesetze/"},
        {"", "/home/anna", "/home/anna/.local/share/Tolvane/Perimax2016/Gesetze/"},
        {nullptr, "", ""},
    };
    for (const auto& c : cases) {
        // A null dataHome unsets the variable rather than setting it to an empty string. The
        // empty-string case is listed separately.
        c.dataHome ? setenv("XDG_DATA_HOME", c.dataHome, 1) : unsetenv("XDG_DATA_HOME");
        setenv("HOME", c.home, 1);
        EXPECT_EQ(LinuxSystem().userDocumentFolder().string(), c.folder)
            << (c.dataHome ? c.dataHome : "(unset)") << " " << c.home;
    }
}

// Links are followed: a link to a file counts as a file, while a dangling link, a missing name and
// a folder do not.
TEST(LinuxSystem, FileExistsOnlyForFiles)
{
    TempFolder folder;
    writeFile(folder / "gdiplus.w2", "x");
    fs::create_directory(folder / "Gesetze");
    fs::create_symlink(folder / "gdiplus.w2", folder / "link");
    fs::create_symlink(folder / "fehlt", folder / "dangling");

    LinuxSystem system;
    EXPECT_TRUE(system.fileExists(folder / "gdiplus.w2"));
    EXPECT_TRUE(system.fileExists(folder / "link"));
    EXPECT_FALSE(system.fileExists(folder / "fehlt"));
    EXPECT_FALSE(system.fileExists(folder / "dangling"));
    EXPECT_FALSE(system.fileExists(folder / "Gesetze"));
}

// Root writes into read-only folders all the same: as root, the step runs
// with the effective user id of an ordinary user.
class ActingAsOrdinaryUser {
public:
    // Acts only when running as root, switching just the effective user id so that the destructor
    // can switch back. Outside root nothing changes and failed() stays false.
    ActingAsOrdinaryUser()
    {
        if (geteuid() != 0)
            return;
        // The user id of "nobody" on Debian.
        acting_ = seteuid(65534) == 0;
        // failed() is true only if root tried to switch and seteuid refused.
        failed_ = !acting_;
    }
    ~ActingAsOrdinaryUser()
    {
        // The tests after this one would run as nobody.
        if (acting_ && seteuid(0) != 0)
            std::abort();
    }
    // Copying is deleted, so exactly one object switches back to root.
    ActingAsOrdinaryUser(const ActingAsOrdinaryUser&) = delete;
    ActingAsOrdinaryUser& operator=(const ActingAsOrdinaryUser&) = delete;
    bool failed() const { return failed_; }

private:
    bool acting_ = false;
    bool failed_ = false;
};

// The program in a temporary folder, with the real file checks.
class ProgramIn : public LinuxSystem {
public:
    explicit ProgramIn(fs::path folder) : folder_(std::move(folder)) { }
    // Joining an empty name adds the trailing separator, for example "/tmp/x/".
    fs::path programFolder() override { return folder_ / ""; }

private:
    fs::path folder_;
};

// Whether Thüringen's code can be read, and what a click on its button in
// the default mode says then: missing, or there but closed to the user.
TEST(LinuxSystem, FileReadableOnlyForFilesThatOpenAndAMissingCodeIsNamed)
{
    struct Case {
        const char* what;
        std::function<void(const fs::path& codes)> arrange;
        bool readable;
        bool asOrdinaryUser;
        // The default describes a missing code. Only the "closed to the user" case overrides it.
        const char* said = " wurde nicht gefunden: ";
    };
    const Case cases[] = {
        {"a file", [](const fs::path&) {}, true, false},
        {"a link to a file",
         [](const fs::path& codes) {
             fs::rename(codes / "Th1.pdf", codes / "echt.pdf");
             // The relative target is resolved against the link's own folder, so the link reaches
             // echt.pdf.
             fs::create_symlink("echt.pdf", codes / "Th1.pdf");
         },
         true, false},
        {"readable to others", [](const fs::path&) {}, true, true},
        {"deleted", [](const fs::path& codes) { fs::remove(codes / "Th1.pdf"); }, false, false},
        {"a folder in its place",
         [](const fs::path& codes) {
             fs::remove(codes / "Th1.pdf");
             fs::create_directory(codes / "Th1.pdf");
         },
         false, false},
        {"a link to itself",
         [](const fs::path& codes) {
             fs::remove(codes / "Th1.pdf");
             // A link to itself cannot be resolved, so there is no file to read behind it.
             fs::create_symlink("Th1.pdf", codes / "Th1.pdf");
         },
         false, false},
        {"a link to nothing",
         [](const fs::path& codes) {
             fs::remove(codes / "Th1.pdf");
             fs::create_symlink("fehlt.pdf", codes / "Th1.pdf");
         },
         false, false},
        {"no document folder", [](const fs::path& codes) { fs::remove_all(codes); }, false, false},
        {"closed to the user",
         [](const fs::path& codes) { fs::permissions(codes / "Th1.pdf", fs::perms::none); }, false,
         true, " kann nicht gelesen werden: "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempFolder folder;
        // Others must be able to reach the program folder.
        fs::permissions(folder.path(), fs::perms(0755));
        const fs::path codes = folder / "Gesetze";
        const fs::path code = codes / "Th1.pdf";
        writeFile(code, "%PDF-1.4\n");
        fs::permissions(code, fs::perms(0644));
        c.arrange(codes);

        ProgramIn system(folder.path());
        testing::FakeShell shell;
        testing::FakeMessages messages;
        bool readable = false;
        bool couldNotDropRoot = false;
        {
            // The user switch lasts only for this block. Root is back before the checks below and
            // before the TempFolder of this case is removed.
            std::optional<ActingAsOrdinaryUser> user;
            if (c.asOrdinaryUser)
                user.emplace();
            // Only when root could not take on the ordinary user are the results unusable; the
            // case is then skipped.
            couldNotDropRoot = user && user->failed();
            readable = system.fileReadable(code);
            // The program folder is the temporary one, so the document opened here is expected to
            // be Th1.pdf, or to be named as missing or closed in the warning.
            openStateDocument(15, DisplaySettings{}, system, shell, messages,
                              [](const std::string&) {});
        }
        if (couldNotDropRoot)
            continue;
        EXPECT_EQ(readable, c.readable);
        // A readable code causes exactly one call to the standard handler and no message. An
        // unreadable one causes no call and a single warning naming the path.
        if (c.readable) {
            EXPECT_EQ(shell.calls, std::vector<std::string>{"standard:" + code.string()});
            EXPECT_TRUE(messages.shown.empty());
        } else {
            EXPECT_TRUE(shell.calls.empty());
            using Shown = std::vector<std::pair<MessageKind, std::string>>;
            EXPECT_EQ(
                messages.shown,
                (Shown{{MessageKind::Warning,
                        "Die Bauordnung für Thüringen" + std::string(c.said) + code.string()}}));
        }
    }
}

// The real file operations on a system that reports Windows 2000, with the
// program in a temporary folder.
class Windows2000 : public LinuxSystem {
public:
    explicit Windows2000(fs::path folder) : folder_(std::move(folder)) { }
    fs::path programFolder() override { return folder_ / ""; }
    std::optional<SystemVersion> systemVersion() override { return SystemVersion{2, 5, 0}; }

private:
    fs::path folder_;
};

// Each test gets a fresh temporary folder. Only "gdiplus.w2" is moved to "gdiplus.dll".
class GdiPlusStep : public ::testing::Test {
protected:
    TempFolder folder;
    fs::path shipped = folder / "gdiplus.w2";
    fs::path library = folder / "gdiplus.dll";
    testing::FakeMessages messages;
    testing::FakeApplication app;

    // The update counts as reported only if exactly one information message was shown and the
    // application was terminated.
    void expectUpdateReported()
    {
        using Shown = std::vector<std::pair<MessageKind, std::string>>;
        EXPECT_EQ(messages.shown, (Shown{{MessageKind::Information, kGdiPlusUpdatedText}}));
        EXPECT_TRUE(app.isTerminated);
    }
    void expectNothingDone()
    {
        EXPECT_TRUE(messages.shown.empty());
        EXPECT_FALSE(app.isTerminated);
    }
};

TEST_F(GdiPlusStep, MovesTheShippedLibraryAndAsksForARestart)
{
    writeFile(shipped, "GDI+ 1.0");
    Windows2000 system(folder.path());

    checkGdiPlusUpdate(system, messages, app);

    EXPECT_FALSE(fs::exists(shipped));
    EXPECT_EQ(readFile(library), "GDI+ 1.0");
    expectUpdateReported();
}

TEST_F(GdiPlusStep, LeavesEverythingAloneWhenNothingIsToMove)
{
    struct Case {
        const char* what;
        bool withShipped, withLibrary;
    };
    // The messages are cleared for each case, but app is shared across the loop, so any case that
    // terminated it would also fail the checks of the cases after it.
    for (const Case c : {Case{"both present", true, true}, Case{"gdiplus.w2 missing", false, true},
                         Case{"neither present", false, false}}) {
        SCOPED_TRACE(c.what);
        TempFolder programFolder;
        if (c.withShipped)
            writeFile(programFolder / "gdiplus.w2", "neu");
        if (c.withLibrary)
            writeFile(programFolder / "gdiplus.dll", "alt");
        Windows2000 system(programFolder.path());
        messages.shown.clear();

        checkGdiPlusUpdate(system, messages, app);

        EXPECT_EQ(fs::exists(programFolder / "gdiplus.w2"), c.withShipped);
        if (c.withLibrary)
            EXPECT_EQ(readFile(programFolder / "gdiplus.dll"), "alt");
        else
            EXPECT_FALSE(fs::exists(programFolder / "gdiplus.dll"));
        expectNothingDone();
    }
}

TEST_F(GdiPlusStep, DoesNothingOnLinuxItself)
{
    // The real system version: Linux is none of the listed systems.
    struct HereOnLinux : LinuxSystem {
        fs::path folder;
        fs::path programFolder() override { return folder / ""; }
    } system;
    system.folder = folder.path();
    writeFile(shipped, "GDI+ 1.0");

    checkGdiPlusUpdate(system, messages, app);

    EXPECT_TRUE(fs::exists(shipped));
    EXPECT_FALSE(fs::exists(library));
    expectNothingDone();
}

// rename(2) fails even for root when the new name is taken by a folder
// that is not empty (and "gdiplus.dll" as a folder is no file).
TEST_F(GdiPlusStep, FailedMoveStillAsksForARestart)
{
    writeFile(shipped, "GDI+ 1.0");
    // Writing a file inside "gdiplus.dll" makes that name a folder that is not empty, so the
    // rename is refused.
    writeFile(library / "inhalt.txt", "x");
    Windows2000 system(folder.path());

    checkGdiPlusUpdate(system, messages, app);

    // The shipped file stays where it was, yet the restart is still asked for.
    EXPECT_EQ(readFile(shipped), "GDI+ 1.0");
    expectUpdateReported();
}

TEST_F(GdiPlusStep, MoveInAReadOnlyFolderStillAsksForARestart)
{
    // Others must be able to reach the program folder.
    fs::permissions(folder.path(), fs::perms(0755));
    const auto programFolder = folder / "Programm";
    writeFile(programFolder / "gdiplus.w2", "GDI+ 1.0");
    fs::permissions(programFolder / "gdiplus.w2", fs::perms(0644));
    // Read and execute only: an ordinary user can enter the folder but cannot rename entries in
    // it.
    fs::permissions(programFolder, fs::perms(0555));
    Windows2000 system(programFolder);

    bool couldNotDropRoot = false;
    bool folderUnreachable = false;
    {
        const ActingAsOrdinaryUser user;
        couldNotDropRoot = user.failed();
        // Checked while acting as the ordinary user: a temporary folder above that nobody else may
        // search would make the test meaningless.
        folderUnreachable = access(programFolder.c_str(), X_OK) != 0;
        if (!couldNotDropRoot && !folderUnreachable)
            checkGdiPlusUpdate(system, messages, app);
    }
    // The skips come after the block, so root has already been restored before the test returns.
    if (couldNotDropRoot)
        GTEST_SKIP() << "cannot act as an ordinary user here";
    if (folderUnreachable)
        GTEST_SKIP() << "the temporary folder is closed to ordinary users";

    EXPECT_EQ(readFile(programFolder / "gdiplus.w2"), "GDI+ 1.0");
    EXPECT_FALSE(fs::exists(programFolder / "gdiplus.dll"));
    expectUpdateReported();
}

} // namespace
} // namespace perimax
