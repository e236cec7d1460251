// The one opener of the two settings files, against real files in a private
// XDG_CONFIG_HOME: a file Qt cannot fully read is copied before anything can
// rewrite it, and the values written go in all the same.
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>

#include <QSettings>
#include <gtest/gtest.h>

#include "platform/qt/settings_files.h"
#include "support/settings_test_support.h"

namespace perimax {
namespace {

namespace fs = std::filesystem;
using testing::ConfigHomeTest;
using testing::FileSizeLimit;

std::string readBytes(const fs::path& file)
{
    // Binary mode keeps newline bytes untranslated, so a copy can be compared byte for byte.
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void writeBytes(const fs::path& file, const std::string& bytes)
{
    // A fresh home has no Tolvane folder yet, so it is created before the file is written.
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << bytes;
}

// The same 4 kB of noise in every run.
std::string randomBytes()
{
    // std::mt19937 is fully specified by the standard, so the fixed seed gives the same 4096 bytes
    // in every run and on every platform. The & 0xff keeps one byte per draw.
    std::mt19937 random(2016);
    std::string bytes(4096, '\0');
    for (char& c : bytes)
        c = static_cast<char>(random() & 0xff);
    return bytes;
}

struct FileCase {
    const char* what;
    SettingsFile file;
    const char* fileName;
};

// Both SettingsFile values are run through every text, each with the name of its file under
// home()/Tolvane.
const FileCase kFiles[] = {
    {"display settings", SettingsFile::Program, "Perimax2012.conf"},
    {"placement and reading places", SettingsFile::Windows, "Perimax2016.conf"},
};

struct TextCase {
    const char* what;
    std::string text;
    // When readable is false, the test expects a .defekt copy. When it is true, it expects no
    // copy.
    bool readable; // Qt reads all of it
};

const TextCase kTexts[] = {
    {"a line without '=' in another group",
     "[Einstellungen]\nAufruf=2\nAcrobatReaderPfad=/bin/true\n\n[Notizen]\nhier stand etwas\n",
     false},
    {"a group header never closed", "[Einstellungen\nAufruf=2\n", false},
    {"a control character on a line of its own", "[Positionen]\n\x01\x02\nLeft=3\n", false},
    {"4 kB of random bytes", randomBytes(), false},
    {"a comment and an empty key", "[Notizen]\n;Kommentar\nhier=stand etwas\n=5\n", true},
};

class SettingsFilesTest : public ConfigHomeTest {
protected:
    fs::path fileOf(const FileCase& c) const { return home() / "Tolvane" / c.fileName; }
    // The suffix is appended to the whole file name, so Perimax2012.conf is copied to
    // Perimax2012.conf.defekt.
    static fs::path copyOf(const fs::path& file) { return file.string() + ".defekt"; }
};

TEST_F(SettingsFilesTest, FileQtCannotReadIsCopiedBeforeItIsWrittenAndTheValuesGoIn)
{
    for (const FileCase& f : kFiles) {
        for (const TextCase& t : kTexts) {
            SCOPED_TRACE(std::string(f.what) + ", " + t.what);
            // Each of the 2 x 5 combinations gets an empty home, so a copy left by an earlier
            // combination cannot satisfy the next.
            freshHome();
            const fs::path file = fileOf(f);
            writeBytes(file, t.text);
            {
                UserSettings settings(f.file);
                settings.setValue(QStringLiteral("Neu/Wert"), 42);
                // sync() forces the write now, so status() reflects whether the file was actually
                // written and not just the value held in memory.
                settings.sync();
                EXPECT_EQ(settings.status(), QSettings::NoError);
            }
            if (t.readable) {
                EXPECT_FALSE(fs::exists(copyOf(file)));
            } else {
                ASSERT_TRUE(fs::exists(copyOf(file)));
                // EXPECT_TRUE with == rather than EXPECT_EQ keeps a failure from printing 4 kB of
                // random bytes.
                EXPECT_TRUE(readBytes(copyOf(file)) == t.text) << "not a byte-exact copy";
            }
            // What another run reads.
            QSettings again(QString::fromStdString(file.string()), QSettings::IniFormat);
            EXPECT_EQ(again.value(QStringLiteral("Neu/Wert")).toInt(), 42);
            EXPECT_EQ(again.status(), QSettings::NoError);
        }
    }
}

TEST_F(SettingsFilesTest, ReadableFileIsRewrittenWithItsOwnLinesAndNoCopy)
{
    for (const FileCase& f : kFiles) {
        SCOPED_TRACE(f.what);
        freshHome();
        const fs::path file = fileOf(f);
        // This text is fully readable, so its existing key "Notizen/hier" must survive the rewrite
        // next to the new value.
        writeBytes(file, "[Notizen]\nhier=stand etwas\n");
        {
            UserSettings settings(f.file);
            settings.setValue(QStringLiteral("Neu/Wert"), 1);
        }
        EXPECT_FALSE(fs::exists(copyOf(file)));
        QSettings again(QString::fromStdString(file.string()), QSettings::IniFormat);
        EXPECT_EQ(again.value(QStringLiteral("Notizen/hier")).toString(), "stand etwas");
        EXPECT_EQ(again.value(QStringLiteral("Neu/Wert")).toInt(), 1);
    }
}

TEST_F(SettingsFilesTest, CopyOfAnEarlierDamageIsReplacedByTheNewOne)
{
    const FileCase& f = kFiles[0];
    const fs::path file = fileOf(f);
    // A copy from an earlier damage already exists. Damaging the file again must overwrite that
    // copy with the current bytes instead of keeping the old one.
    writeBytes(copyOf(file), "alte Kopie");
    writeBytes(file, "[Notizen]\nneuer Schaden\n");
    {
        UserSettings settings(f.file);
        settings.setValue(QStringLiteral("Neu/Wert"), 1);
    }
    EXPECT_EQ(readBytes(copyOf(file)), "[Notizen]\nneuer Schaden\n");
}

TEST_F(SettingsFilesTest, FailedWriteOfADamagedFileLeavesItAsItWasAndSaysSo)
{
    for (const FileCase& f : kFiles) {
        SCOPED_TRACE(f.what);
        freshHome();
        const fs::path file = fileOf(f);
        const std::string before = kTexts[0].text;
        writeBytes(file, before);
        QSettings::Status status = QSettings::NoError;
        {
            // FileSizeLimit(8) is in force only inside this block, so the sync fails. The test
            // expects AccessError and the damaged file left unchanged byte for byte.
            FileSizeLimit limit(8);
            UserSettings settings(f.file);
            settings.setValue(QStringLiteral("Neu/Wert"), 1);
            settings.sync();
            // status() is read while the object is still alive. After the block it could no longer
            // be asked.
            status = settings.status();
        }
        EXPECT_EQ(status, QSettings::AccessError);
        EXPECT_EQ(readBytes(file), before);
    }
}

} // namespace
} // namespace perimax
