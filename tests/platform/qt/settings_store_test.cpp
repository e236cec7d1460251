// The display settings against a real QSettings file in a private
// XDG_CONFIG_HOME.
#include <filesystem>
#include <fstream>
#include <string>

#include <QProcess>
#include <QProcessEnvironment>
#include <QSettings>
#include <gtest/gtest.h>

#include "core/display_settings.h"
#include "platform/qt/qsettings_store.h"
#include "support/fakes.h"
#include "support/settings_test_support.h"

namespace perimax {
namespace {

using testing::ConfigHomeTest;
using testing::FakeReader;
using testing::FileSizeLimit;

// What a program of its own reads from the settings file.
std::string readInNewProcess(const std::filesystem::path& configHome)
{
    // The read runs in a separate program so that nothing cached by this process's QSettings can
    // supply the answer. A timeout of 30 seconds or a non-zero exit returns "probe failed", which
    // matches no expected text.
    QProcess probe;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The child must look in the same private config home as this test, or it would read the real
    // user's settings.
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), QString::fromStdString(configHome.string()));
    probe.setProcessEnvironment(env);
    probe.start(QStringLiteral(PERIMAX_SETTINGS_PROBE), {});
    if (!probe.waitForFinished(30000) || probe.exitCode() != 0)
        return "probe failed";
    return probe.readAllStandardOutput().toStdString();
}

using SettingsFileTest = ConfigHomeTest;

struct LoadCase {
    const char* name;
    const char* fileText; // nullptr: no settings file
    std::optional<std::string> acrobatCommand;
    std::int32_t expectedMode;
    std::string expectedPath;
};

// The main window's fields start as mode 0 with the path "/bisher", so a
// path that is kept shows.
TEST_F(SettingsFileTest, LoadSettingsFollowsTheFile)
{
    // Worked cases: with mode 1 and the command "C:\...\AcroRd32.exe" /s "%1", the path becomes
    // the quoted program plus its trailing blank, and the file's path is ignored. A mode that is
    // not a 32-bit whole number, or a path that parses as a list, resets the mode to 0 and keeps
    // "/bisher". No file, no group, or a damaged file gives mode 3.
    const LoadCase cases[] = {
        {"empty store", nullptr, {}, 3, "/bisher"},
        {"empty group", "[Einstellungen]\n", {}, 3, "/bisher"},
        {"mode 2 without a path", "[Einstellungen]\nAufruf=2\n", {}, 2, ""},
        {"mode 2 with a path",
         "[Einstellungen]\nAcrobatReaderPfad=/usr/bin/okular\nAufruf=2\n",
         {},
         2,
         "/usr/bin/okular"},
        {"mode 1 with an acrobat command",
         "[Einstellungen]\nAcrobatReaderPfad=/usr/bin/okular\nAufruf=1\n",
         R"("C:\Programme\Adobe\Reader\AcroRd32.exe" /s "%1")", 1,
         R"("C:\Programme\Adobe\Reader\AcroRd32.exe" )"},
        {"mode 1 without a command", "[Einstellungen]\nAufruf=1\n", {}, 1, "/bisher"},
        {"mode 7",
         "[Einstellungen]\nAcrobatReaderPfad=/usr/bin/okular\nAufruf=7\n",
         {},
         7,
         "/bisher"},
        {"mode not a whole number",
         "[Einstellungen]\nAcrobatReaderPfad=/usr/bin/okular\nAufruf=abc\n",
         {},
         0,
         "/bisher"},
        {"mode with a fraction", "[Einstellungen]\nAufruf=2.5\n", {}, 0, "/bisher"},
        {"mode beyond 32 bits", "[Einstellungen]\nAufruf=4294967298\n", {}, 0, "/bisher"},
        {"path that is a list",
         "[Einstellungen]\nAcrobatReaderPfad=/a,b\nAufruf=2\n",
         {},
         0,
         "/bisher"},
        {"other group only", "[MainMenu]\nAufruf=2\n", {}, 3, "/bisher"},
        {"damaged file", "[Einstellungen\n\x01\x02garbage\n", {}, 3, "/bisher"},
    };
    for (const auto& c : cases) {
        // Each case starts from an empty home, so the file of the previous case cannot leak into
        // the next.
        freshHome();
        if (c.fileText)
            writeSettingsText(c.fileText);
        QSettingsStore store;
        FakeReader reader;
        reader.command = c.acrobatCommand;
        // Mode 0 with "/bisher" marks the starting state. A case that keeps the path shows
        // "/bisher", while a case that takes the file's path shows that path instead.
        DisplaySettings loaded{0, "/bisher"};
        loadDisplaySettings(store, reader, loaded);
        const std::int32_t mode = loaded.mode;
        const std::string path = loaded.readerProgram;
        EXPECT_EQ(mode, c.expectedMode) << c.name;
        EXPECT_EQ(path, c.expectedPath) << c.name;
    }
}

TEST_F(SettingsFileTest, WritesThePathOnlyInMode2AndKeepsIt)
{
    QSettingsStore store;
    // A comma would make a list of an unquoted value.
    ASSERT_TRUE(writeDisplaySettings(store, {2, "/opt/Lese,Programm/bin/leser"}));
    EXPECT_EQ(readInNewProcess(home()),
              "Aufruf=ok:2\nAcrobatReaderPfad=ok:/opt/Lese,Programm/bin/leser\n");

    // In mode 3 no path is written, so the path stored by the mode 2 write stays in the file.
    ASSERT_TRUE(writeDisplaySettings(store, {3, "/wird/nicht/geschrieben"}));
    EXPECT_EQ(readInNewProcess(home()),
              "Aufruf=ok:3\nAcrobatReaderPfad=ok:/opt/Lese,Programm/bin/leser\n");

    // And in this process, through a new QSettings on the same file.
    QSettingsStore again;
    EXPECT_EQ(again.readAufruf().value, 3);
    EXPECT_EQ(again.readAcrobatReaderPfad().value, "/opt/Lese,Programm/bin/leser");
}

TEST_F(SettingsFileTest, ReadsWhatAnotherProcessWrote)
{
    writeSettingsText("[Einstellungen]\nAcrobatReaderPfad=/usr/bin/okular\nAufruf=2\n");
    EXPECT_EQ(readInNewProcess(home()), "Aufruf=ok:2\nAcrobatReaderPfad=ok:/usr/bin/okular\n");
    writeSettingsText("[Einstellungen]\nAufruf=zwei\n");
    // An unreadable mode is reported as failed with value 0. A missing path is reported as absent
    // with an empty value.
    EXPECT_EQ(readInNewProcess(home()), "Aufruf=failed:0\nAcrobatReaderPfad=absent:\n");
}

TEST_F(SettingsFileTest, RewritesADamagedFile)
{
    writeSettingsText("[Einstellungen\nAufruf=2\n\x01garbage\n");
    QSettingsStore store;
    // The group header is never closed in this file, yet writing must still succeed and leave a
    // file that another process can read.
    EXPECT_TRUE(store.write(2, std::string("/usr/bin/okular")));
    EXPECT_EQ(readInNewProcess(home()), "Aufruf=ok:2\nAcrobatReaderPfad=ok:/usr/bin/okular\n");
}

TEST_F(SettingsFileTest, FolderThatCannotBeCreatedFailsTheWrite)
{
    // A file where the folder belongs: no one, root included, can create it.
    std::ofstream(home() / "Tolvane") << "kein Ordner";
    QSettingsStore store;
    EXPECT_FALSE(store.write(3, std::nullopt));
    EXPECT_FALSE(store.write(2, std::string("/usr/bin/okular")));
    EXPECT_TRUE(std::filesystem::is_regular_file(home() / "Tolvane"));
    // Since nothing could be written, reading afterwards finds no mode at all.
    EXPECT_EQ(store.readAufruf().status, ReadStatus::Absent);
}

TEST_F(SettingsFileTest, SettingsFileThatIsAFolderFailsTheWrite)
{
    // The settings file path is taken by a directory, so QSettings cannot write the file there.
    std::filesystem::create_directories(settingsFile());
    QSettingsStore store;
    EXPECT_FALSE(store.write(3, std::nullopt));
    EXPECT_TRUE(std::filesystem::is_directory(settingsFile()));
}

TEST_F(SettingsFileTest, FailedWriteKeepsWhatWasStored)
{
    const std::string before = "[Einstellungen]\nAcrobatReaderPfad=/usr/bin/okular\nAufruf=2\n";
    writeSettingsText(before);
    QSettingsStore store;
    bool written = true;
    {
        // The size limit applies only inside this block, so the write of mode 3 fails. Afterwards
        // the file must still hold the mode 2 text.
        FileSizeLimit limit(8);
        written = store.write(3, std::nullopt);
    }
    EXPECT_FALSE(written);
    EXPECT_EQ(settingsText(), before);
    EXPECT_EQ(readInNewProcess(home()), "Aufruf=ok:2\nAcrobatReaderPfad=ok:/usr/bin/okular\n");

    // Neither this process's next reader nor the next write of another
    // group may pick up the value that was not stored.
    EXPECT_EQ(QSettingsStore().readAufruf().value, 2);
    {
        // On Linux, this NativeFormat, UserScope pair names the same Tolvane/Perimax2012.conf
        // file. QSettings objects on one file in one process share a cache, so a pending Aufruf=3
        // would be written to disk together with this group.
        QSettings other(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Tolvane"),
                        QStringLiteral("Perimax2012"));
        other.setValue(QStringLiteral("MainMenu/Layout"), 1);
    }
    EXPECT_EQ(readInNewProcess(home()), "Aufruf=ok:2\nAcrobatReaderPfad=ok:/usr/bin/okular\n");
}

} // namespace
} // namespace perimax
