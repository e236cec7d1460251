// Official texts read in: where a state's code is read from, putting a new
// one in place with its backup, going back to the sample, and what a title
// page tells. Real files in a temporary folder.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <map>
#include <random>
#include <system_error>

#include "core/documents.h"
#include "core/official_documents.h"
#include "core/utf8_path.h"
#include "support/folder_snapshot.h"

namespace perimax {
namespace {

namespace fs = std::filesystem;
using testing::readFile;
using testing::snapshot;

constexpr int kBayern = 1;

class TemporaryFolder {
public:
    TemporaryFolder()
    {
        std::random_device random;
        path_ = fs::temp_directory_path() / ("perimax-official-" + std::to_string(random()));
        fs::create_directories(path_);
    }
    ~TemporaryFolder()
    {
        std::error_code ec;
        fs::remove_all(path_, ec);
    }
    const fs::path& path() const { return path_; }

private:
    fs::path path_;
};

void writeFile(const fs::path& file, const std::string& bytes)
{
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << bytes;
}

bool isFile(const fs::path& file)
{
    std::error_code ec;
    return fs::is_regular_file(file, ec);
}

class Official : public ::testing::Test {
protected:
    TemporaryFolder temp;
    DocumentFolders folders{temp.path() / "program" / "Gesetze", temp.path() / "user" / "Gesetze"};
    fs::path source = temp.path() / "download" / "BayBO.pdf";
    fs::path beside = folders.program / "By1.pdf";
    fs::path own = folders.user / "By1.pdf";

    void SetUp() override
    {
        writeFile(beside, "sample");
        writeFile(source, "official");
    }
    fs::path resolved(int state = kBayern) { return *resolveStateDocument(folders, state, isFile); }
};

TEST_F(Official, ResolvesTheUsersFileFirstThenTheOneBesideTheProgram)
{
    EXPECT_EQ(resolved(), beside);
    writeFile(own, "own");
    EXPECT_EQ(resolved(), own);
    // Other states keep theirs, present or not.
    EXPECT_EQ(resolved(0), folders.program / "Bw1.pdf");
    // Without a user folder only the program's counts.
    EXPECT_EQ(*resolveStateDocument({folders.program, {}}, kBayern, isFile), beside);
    for (std::int64_t bad : {-1LL, 16LL, 1LL << 40})
        EXPECT_FALSE(resolveStateDocument(folders, bad, isFile)) << bad;
}

TEST_F(Official, ReadsInBesideTheProgramWhenWritableKeepingOneBackup)
{
    InstallResult first = installStateDocument(source, folders, kBayern);
    ASSERT_EQ(first.file, beside) << first.error;
    EXPECT_FALSE(first.inUserFolder);
    EXPECT_EQ(readFile(beside), "official");
    EXPECT_EQ(readFile(backupPath(beside)), "sample");
    EXPECT_EQ(backupPath(beside).filename(), "By1.vorher.pdf");

    // A second one: the backup is now the first, and there is one only.
    writeFile(source, "official 2");
    ASSERT_FALSE(installStateDocument(source, folders, kBayern).file.empty());
    EXPECT_EQ(readFile(beside), "official 2");
    EXPECT_EQ(readFile(backupPath(beside)), "official");
    EXPECT_EQ(snapshot(folders.program).size(), 2u) << "no temporary file is left behind";
    EXPECT_FALSE(fs::exists(sampleCopyPath(beside))) << "nobody said it was the sample";
    EXPECT_FALSE(fs::exists(folders.user));
}

TEST_F(Official, ReadsInToTheUsersFolderWhenTheProgramFolderCannotBeWritten)
{
    // A folder below a plain file cannot be made, not even by root (for
    // whom rights on a folder are no obstacle).
    writeFile(temp.path() / "blocked", "a file");
    folders.program = temp.path() / "blocked" / "Gesetze";
    EXPECT_FALSE(folderWritable(folders.program));

    InstallResult result = installStateDocument(source, folders, kBayern);
    ASSERT_EQ(result.file, own) << result.error;
    EXPECT_TRUE(result.inUserFolder);
    EXPECT_EQ(readFile(own), "official");
    EXPECT_EQ(resolved(), own);
}

#ifndef _WIN32
// The package manager's folders are a POSIX notion: on Windows the folder
// beside the program is tried by writing.
TEST(ManagedFolder, IsWhereThePackageManagerOwnsTheFiles)
{
    const struct {
        const char* folder;
        bool managed;
    } cases[] = {
        {"/usr/lib/perimax/Gesetze/", true},
        {"/usr/share/perimax/Gesetze", true},
        {"/usr/local/lib/perimax/Gesetze/", true},
        {"/opt/perimax/Gesetze/", true},
        {"/usr", true},
        {"/home/anna/usr/perimax/Gesetze/", false},
        {"/home/anna/perimax/../../../usr/lib/perimax/Gesetze/", true},
        {"/usrx/perimax/Gesetze/", false},
        {"/", false},
        {"usr/lib/perimax/Gesetze/", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(managedFolder(c.folder), c.managed) << c.folder;
}

TEST_F(Official, AProgramFolderLinkedIntoAManagedOneCountsAsManaged)
{
    // As the package lays it out: Gesetze beside the program is a link.
    const fs::path program = temp.path() / "program";
    fs::create_directories(program);
    fs::create_directory_symlink("/usr/share", program / "linked");
    EXPECT_TRUE(managedFolder(program / "linked" / "perimax" / "Gesetze"));
    EXPECT_FALSE(managedFolder(program / "Gesetze"));
}

// Run as root, where /usr could be written: the read-in still goes to the
// user's folder and does not even try a file under /usr.
TEST_F(Official, ReadsInToTheUsersFolderWhenTheProgramIsInstalledUnderUsr)
{
    const fs::path installed =
        fs::path("/usr/lib") / ("perimax-read-in-" + temp.path().filename().string());
    std::error_code ec;
    folders.program = installed / "Gesetze";
    InstallResult result = installStateDocument(source, folders, kBayern, true);
    const bool touched = fs::exists(installed, ec);
    fs::remove_all(installed, ec);
    EXPECT_FALSE(touched) << installed;
    ASSERT_EQ(result.file, own) << result.error;
    EXPECT_TRUE(result.inUserFolder);
    EXPECT_EQ(readFile(own), "official");
}
#endif

TEST_F(Official, AStateWithItsOwnFileGetsTheNewOneThereEvenWhereTheProgramFolderIsWritable)
{
    writeFile(own, "own");
    const auto before = snapshot(folders.program);
    InstallResult result = installStateDocument(source, folders, kBayern);
    EXPECT_EQ(result.file, own);
    EXPECT_EQ(readFile(backupPath(own)), "own");
    EXPECT_EQ(snapshot(folders.program), before);
}

TEST_F(Official, AFailedReadInChangesNothing)
{
    writeFile(own, "own");
    const auto before = snapshot(temp.path());
    InstallResult result = installStateDocument(temp.path() / "missing.pdf", folders, kBayern);
    EXPECT_TRUE(result.file.empty());
    EXPECT_FALSE(result.error.empty());
    EXPECT_EQ(snapshot(temp.path()), before);
    EXPECT_TRUE(installStateDocument(source, folders, 16).file.empty());
    EXPECT_EQ(snapshot(temp.path()), before);
}

TEST_F(Official, WritableIsFoundByTryingAndLeavesNoTrace)
{
    EXPECT_TRUE(folderWritable(folders.program));
    const fs::path fresh = temp.path() / "new" / "Gesetze";
    EXPECT_TRUE(folderWritable(fresh));
    EXPECT_EQ(snapshot(folders.program).size(), 1u);
    writeFile(temp.path() / "plain", "x");
    EXPECT_FALSE(folderWritable(temp.path() / "plain"));
    EXPECT_FALSE(folderWritable(temp.path() / "plain" / "below"));
}

TEST_F(Official, TheSampleIsKeptApartAndComesBackAfterAnyNumberOfReplacements)
{
    // The user's own file goes to its backup name; the sample is found again.
    writeFile(own, "own");
    EXPECT_EQ(restoreSample(folders, kBayern), RestoreResult::Restored);
    EXPECT_EQ(resolved(), beside);
    EXPECT_EQ(readFile(backupPath(own)), "own");

    // Beside the program: two replacements, the backup is the first
    // official text, the sample copy the sample.
    ASSERT_EQ(installStateDocument(source, folders, kBayern, true).file, beside);
    writeFile(source, "official 2");
    ASSERT_EQ(installStateDocument(source, folders, kBayern, false).file, beside);
    EXPECT_EQ(readFile(backupPath(beside)), "official");
    EXPECT_EQ(readFile(sampleCopyPath(beside)), "sample");
    EXPECT_EQ(restoreSample(folders, kBayern), RestoreResult::Restored);
    EXPECT_EQ(readFile(beside), "sample");
    EXPECT_EQ(readFile(backupPath(beside)), "official 2");
    EXPECT_FALSE(fs::exists(sampleCopyPath(beside)));

    // The sample in use: nothing to do.
    const auto before = snapshot(temp.path());
    EXPECT_EQ(restoreSample(folders, kBayern), RestoreResult::NothingToRestore);
    EXPECT_EQ(snapshot(temp.path()), before);
    EXPECT_EQ(restoreSample(folders, 16), RestoreResult::Failed);
}

TEST(StatesNamedIn, FindsNamesTitlesAndTheirOwnAbbreviationsAsWholeWords)
{
    const struct {
        const char* text;
        std::vector<int> states;
    } cases[] = {
        {"Bayerische Bauordnung (BayBO) in der Fassung der Bekanntmachung", {1}},
        {"BayBO", {1}},
        {"Sächsische Bauordnung", {12}},
        {"Niedersächsische Bauordnung (NBauO)", {8}},
        {"Bauordnung des Landes Sachsen-Anhalt", {13}},
        {"Landesbauordnung für das Land Schleswig-\nHolstein", {14}},
        {"Gesetz- und Verordnungsblatt\nfür das Land Nordrhein-Westfalen", {9}},
        {"LBauO M-V vom 15. Oktober 2015", {7}},
        // Abbreviations several states share name none.
        {"LBO", {}},
        {"Standsicherheit und Brandschutz", {}},
        {"Hamburg und Bremen", {4, 5}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(statesNamedIn(c.text), c.states) << c.text;
}

TEST(StatesNamedIn, AsksOnlyWhenAnotherStateAndNotTheChosenOneIsNamed)
{
    EXPECT_FALSE(namesOtherState("Bayerische Bauordnung (BayBO)", kBayern));
    EXPECT_TRUE(namesOtherState("Bayerische Bauordnung (BayBO)", 0));
    EXPECT_FALSE(namesOtherState("LaTeX-Kurzbeschreibung", 0));
    EXPECT_FALSE(namesOtherState("Bauordnung für Berlin, wie in Brandenburg", 2));
}

TEST(IssueDateIn, ReadsTheDateOfIssueAsTheTitlePageGivesIt)
{
    const struct {
        const char* text;
        const char* issued;
    } cases[] = {
        {"Bayerische Bauordnung\nin der Fassung der Bekanntmachung vom 14. August 2007",
         "in der Fassung der Bekanntmachung vom 14. August 2007"},
        {"NBauO in der Fassung vom\n3. April 2012 (Nds. GVBl. S. 46)",
         "in der Fassung vom 3. April 2012"},
        {"Stand: 01.01.2024", "Stand 01.01.2024"},
        {"Stand März 2023", "Stand März 2023"},
        {"Standsicherheit 2023", ""},
        {"Musterseite – wird durch den amtlichen Text ersetzt", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(issueDateIn(c.text), c.issued) << c.text;
}

} // namespace
} // namespace perimax
