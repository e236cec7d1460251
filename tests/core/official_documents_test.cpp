// Official texts read in: where a code is read from, putting a new one in
// place with its backup, going back to the sample, and what a title
// page tells. Real files in a temporary folder.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <map>
#include <random>
#include <system_error>

#include "core/codes.h"
#include "core/documents.h"
#include "core/failure_cause.h"
#include "core/official_documents.h"
#include "core/utf8_path.h"
#include "support/fakes.h"
#include "support/folder_snapshot.h"
#ifdef __linux__
#include "support/small_disk.h"
#endif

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

// The checks of a read-in, by content: "sample…" is the program's sample,
// "bad…" or nothing at all no usable code.
FileCheck checkByContent(const fs::path& file)
{
    const std::string bytes = readFile(file);
    if (bytes.empty() || bytes.starts_with("bad"))
        return {"kaputt", false};
    return {"", bytes.starts_with("sample")};
}

// The disk as a replacement sees it: every flush noted, file or folder;
// the one numbered `failing` (from 0) fails as a full network disk would.
struct NotedDisk : testing::StubSystem {
    std::vector<fs::path> flushed;
    int failing = -1;
    std::error_code flushToDisk(const fs::path& fileOrFolder) override
    {
        flushed.push_back(fileOrFolder);
        return static_cast<int>(flushed.size()) - 1 == failing
            ? std::make_error_code(std::errc::no_space_on_device)
            : std::error_code();
    }
};

class Official : public ::testing::Test {
protected:
    TemporaryFolder temp;
    NotedDisk system;
    DocumentFolders folders{temp.path() / "program" / "Gesetze", temp.path() / "user" / "Gesetze"};
    fs::path source = temp.path() / "download" / "BayBO.pdf";
    fs::path beside = folders.program / "By1.pdf";
    fs::path own = folders.user / "By1.pdf";

    void SetUp() override
    {
        writeFile(beside, "sample");
        writeFile(source, "official");
    }
    fs::path resolved(int code = kBayern) { return *resolveCodeDocument(folders, code, isFile); }
};

TEST_F(Official, ResolvesTheUsersFileFirstThenTheOneBesideTheProgram)
{
    EXPECT_EQ(resolved(), beside);
    writeFile(own, "own");
    EXPECT_EQ(resolved(), own);
    // Other codes keep theirs, present or not.
    EXPECT_EQ(resolved(0), folders.program / "Bw1.pdf");
    EXPECT_EQ(resolved(kModelCode), folders.program / "Mbo1.pdf");
    // Without a user folder only the program's counts.
    EXPECT_EQ(*resolveCodeDocument({folders.program, {}}, kBayern, isFile), beside);
    for (std::int64_t bad : {-1LL, 17LL, 1LL << 40})
        EXPECT_FALSE(resolveCodeDocument(folders, bad, isFile)) << bad;
}

TEST_F(Official, ReadsInBesideTheProgramWhenWritableKeepingTheLastTwoTexts)
{
    InstallResult first = installCodeDocument(system, source, folders, kBayern);
    ASSERT_EQ(first.file, beside) << first.error;
    EXPECT_FALSE(first.inUserFolder);
    EXPECT_EQ(readFile(beside), "official");
    EXPECT_EQ(readFile(backupPath(beside)), "sample");
    EXPECT_EQ(backupPath(beside).filename(), "By1.vorher.pdf");
    EXPECT_EQ(backupPath(beside, 2).filename(), "By1.vorher2.pdf");

    // Each further one moves the kept texts up a place; the oldest goes.
    for (const char* text : {"official 2", "official 3"}) {
        writeFile(source, text);
        ASSERT_FALSE(installCodeDocument(system, source, folders, kBayern).file.empty());
    }
    EXPECT_EQ(readFile(beside), "official 3");
    EXPECT_EQ(readFile(backupPath(beside)), "official 2");
    EXPECT_EQ(readFile(backupPath(beside, 2)), "official");
    EXPECT_EQ(snapshot(folders.program).size(), 3u) << "no temporary file is left behind";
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

    InstallResult result = installCodeDocument(system, source, folders, kBayern);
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
    InstallResult result = installCodeDocument(system, source, folders, kBayern);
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
    InstallResult result = installCodeDocument(system, source, folders, kBayern);
    EXPECT_EQ(result.file, own);
    EXPECT_EQ(readFile(backupPath(own)), "own");
    EXPECT_EQ(snapshot(folders.program), before);
}

TEST_F(Official, AFailedReadInChangesNothingAndSaysWhy)
{
    writeFile(own, "own");
    writeFile(backupPath(own), "own before");
    writeFile(temp.path() / "download" / "bad.pdf", "bad bytes");
    const auto before = snapshot(temp.path());
    const struct {
        fs::path source;
        std::int64_t code;
        std::string says;
        int flushFailing = -1; // the copy's (0) or the kept text's (1)
    } cases[] = {
        // Blamed on the file that is gone, not on the folder.
        {temp.path() / "missing.pdf", kBayern, "missing.pdf“ ist nicht mehr da (Datei fehlt)"},
        // The copy fails the read-in's checks.
        {temp.path() / "download" / "bad.pdf", kBayern, "ist fehlerhaft: kaputt"},
        {source, kCodeCount, "Keine Bauordnung"},
        // A disk that takes the bytes but cannot keep them.
        {source, kBayern, "konnte nicht auf den Datenträger geschrieben werden (Datenträger voll)",
         0},
        {source, kBayern, "Die bisherige Fassung konnte nicht als", 1},
    };
    for (const auto& c : cases) {
        system.flushed.clear();
        system.failing = c.flushFailing;
        InstallResult result =
            installCodeDocument(system, c.source, folders, c.code, checkByContent);
        EXPECT_TRUE(result.file.empty()) << c.says;
        EXPECT_NE(result.error.find(c.says), std::string::npos) << result.error;
        EXPECT_EQ(snapshot(temp.path()), before) << c.says;
    }
}

#ifdef __linux__
TEST_F(Official, AFullDiskKeepsTheCodeAndItsKeptTextsWhole)
{
    const std::string kept(100 * 1024, 'k');
    const std::string current(100 * 1024, 'c');
    const std::string bigger(200 * 1024, 'n');
    folders.program = temp.path() / "small" / "Gesetze";
    testing::SmallDisk disk(temp.path() / "small", 256 * 1024);
    beside = folders.program / "By1.pdf";
    writeFile(beside, current);
    writeFile(backupPath(beside), kept);
    writeFile(source, bigger);
    const auto before = snapshot(folders.program);

    disk.fill();
    InstallResult result = installCodeDocument(system, source, folders, kBayern, checkByContent);
    disk.release();
    EXPECT_TRUE(result.file.empty());
    EXPECT_NE(result.error.find("Datenträger voll"), std::string::npos) << result.error;
    EXPECT_NE(result.error.find(utf8FromPath(folders.program)), std::string::npos) << result.error;
    EXPECT_EQ(snapshot(folders.program), before) << "no partial copy left, nothing replaced";

    // Room again: it goes through, and the text it replaced is kept.
    fs::remove(backupPath(beside));
    writeFile(source, std::string(50 * 1024, 'n'));
    result = installCodeDocument(system, source, folders, kBayern, checkByContent);
    ASSERT_EQ(result.file, beside) << result.error;
    EXPECT_EQ(readFile(backupPath(beside)), current);
}
#endif

// Each file a read-in puts in place is on the disk under its temporary name
// before the rename that names it, and the folder's new names after.
TEST_F(Official, EveryCopyIsWrittenOutBeforeANameLeadsToIt)
{
    const InstallResult result =
        installCodeDocument(system, source, folders, kBayern, checkByContent);
    ASSERT_EQ(result.file, beside) << result.error;
    ASSERT_FALSE(system.flushed.empty());
    EXPECT_EQ(system.flushed.back(), folders.program);
    std::vector<std::string> files;
    for (std::size_t i = 0; i + 1 < system.flushed.size(); ++i)
        files.push_back(utf8FromPath(system.flushed[i].lexically_relative(folders.program)));
    EXPECT_EQ(
        files,
        (std::vector<std::string>{".By1.pdf.neu", ".By1.muster.pdf.neu", ".By1.vorher.pdf.neu"}));
    EXPECT_EQ(readFile(beside), "official");
    EXPECT_EQ(readFile(sampleCopyPath(beside)), "sample");
    EXPECT_EQ(readFile(backupPath(beside)), "sample");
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
    RestoreOutcome restored = restoreSample(system, folders, kBayern, checkByContent);
    EXPECT_EQ(restored.result, RestoreResult::Restored) << restored.error;
    EXPECT_EQ(restored.sample, beside);
    EXPECT_EQ(resolved(), beside);
    EXPECT_EQ(readFile(backupPath(own)), "own");

    // Beside the program: two replacements, the newest kept text is the
    // first official text, the sample copy the sample.
    ASSERT_EQ(installCodeDocument(system, source, folders, kBayern, checkByContent).file, beside);
    // The kept text and the sample copy are two files: a write in place to
    // one leaves the other.
    writeFile(backupPath(beside), "sample, written over");
    EXPECT_EQ(readFile(sampleCopyPath(beside)), "sample");
    writeFile(source, "official 2");
    ASSERT_EQ(installCodeDocument(system, source, folders, kBayern, checkByContent).file, beside);
    EXPECT_EQ(readFile(backupPath(beside)), "official");
    EXPECT_EQ(readFile(sampleCopyPath(beside)), "sample");
    restored = restoreSample(system, folders, kBayern, checkByContent);
    EXPECT_EQ(restored.result, RestoreResult::Restored) << restored.error;
    EXPECT_EQ(readFile(beside), "sample");
    EXPECT_EQ(readFile(backupPath(beside)), "official 2");
    EXPECT_EQ(readFile(backupPath(beside, 2)), "official");
    EXPECT_FALSE(fs::exists(sampleCopyPath(beside)));

    // The sample in use: nothing to do.
    const auto before = snapshot(temp.path());
    EXPECT_EQ(restoreSample(system, folders, kBayern, checkByContent).result,
              RestoreResult::NothingToRestore);
    EXPECT_EQ(snapshot(temp.path()), before);
    EXPECT_EQ(restoreSample(system, folders, kCodeCount, checkByContent).result,
              RestoreResult::Failed);
}

// The model code has no state, but its own file, kept texts and sample.
TEST_F(Official, TheModelCodeIsReadInKeptAndRestoredLikeAStatesCode)
{
    const fs::path model = folders.program / "Mbo1.pdf";
    writeFile(model, "sample");
    const auto bayern = readFile(beside);
    const InstallResult result =
        installCodeDocument(system, source, folders, kModelCode, checkByContent);
    ASSERT_EQ(result.file, model) << result.error;
    EXPECT_EQ(readFile(model), "official");
    EXPECT_EQ(backupPath(model).filename(), "Mbo1.vorher.pdf");
    EXPECT_EQ(readFile(backupPath(model)), "sample");
    EXPECT_EQ(readFile(sampleCopyPath(model)), "sample");
    EXPECT_EQ(readFile(beside), bayern) << "Bayern's code is another file";
    EXPECT_EQ(resolved(kModelCode), model);

    const RestoreOutcome restored = restoreSample(system, folders, kModelCode, checkByContent);
    EXPECT_EQ(restored.result, RestoreResult::Restored) << restored.error;
    EXPECT_EQ(restored.sample, model);
    EXPECT_EQ(readFile(model), "sample");
    EXPECT_EQ(readFile(backupPath(model)), "official");

    // Where the program folder cannot be written, the user's folder.
    writeFile(temp.path() / "blocked", "a file");
    folders.program = temp.path() / "blocked" / "Gesetze";
    const InstallResult user = installCodeDocument(system, source, folders, kModelCode);
    EXPECT_EQ(user.file, folders.user / "Mbo1.pdf") << user.error;
    EXPECT_TRUE(user.inUserFolder);
}

TEST_F(Official, ADamagedOrMissingSampleIsNotPutInPlace)
{
    writeFile(beside, "official");
    const struct {
        const char* copy; // nullptr: none kept
        bool ownFile;
        std::string says;
        bool flushFails = false;
    } cases[] = {
        {"bad random bytes", false, "By1.muster.pdf“ ist beschädigt: kaputt"},
        {"official too", false, "By1.muster.pdf“ ist kein Musterdokument"},
        // The user's own file stays while there is no sample to go back to.
        {nullptr, true, "By1.pdf“ ist kein Musterdokument des Programms"},
        // A sound copy the disk cannot keep under the code's name.
        {"sample", false, "gebracht werden (Datenträger voll)", true},
    };
    for (const auto& c : cases) {
        std::error_code ec;
        fs::remove_all(folders.user, ec);
        fs::remove(sampleCopyPath(beside), ec);
        if (c.copy)
            writeFile(sampleCopyPath(beside), c.copy);
        if (c.ownFile)
            writeFile(own, "own");
        system.failing = c.flushFails ? 0 : -1;
        system.flushed.clear();
        const auto before = snapshot(temp.path());
        const RestoreOutcome outcome = restoreSample(system, folders, kBayern, checkByContent);
        EXPECT_EQ(outcome.result, RestoreResult::Failed) << c.says;
        EXPECT_NE(outcome.error.find(c.says), std::string::npos) << outcome.error;
        EXPECT_EQ(snapshot(temp.path()), before) << c.says;
    }
}

TEST(FailureCause, NamesTheCauseInPlainGerman)
{
    const struct {
        std::errc error;
        const char* cause;
    } cases[] = {
        {std::errc::no_space_on_device, "Datenträger voll"},
        {std::errc::file_too_large, "Datenträger voll"},
        {std::errc::permission_denied, "keine Schreibrechte"},
        {std::errc::read_only_file_system, "keine Schreibrechte"},
        {std::errc::no_such_file_or_directory, "Datei fehlt"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(failureCause(std::make_error_code(c.error)), c.cause);
}

TEST(CodesNamedIn, FindsNamesTitlesAndTheirOwnAbbreviationsAsWholeWords)
{
    const struct {
        const char* text;
        std::vector<int> codes;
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
        // The model code by its title or its abbreviation, after the states.
        {"Musterbauordnung (MBO) Fassung November 2002", {kModelCode}},
        {"MBO", {kModelCode}},
        {"Bayerische Bauordnung nach der Musterbauordnung", {1, kModelCode}},
        {"Musterbauordnungen", {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(codesNamedIn(c.text), c.codes) << c.text;
}

TEST(CodesNamedIn, AsksOnlyWhenAnotherCodeAndNotTheChosenOneIsNamed)
{
    const struct {
        const char* text;
        int code;
        bool other;
    } cases[] = {
        {"Bayerische Bauordnung (BayBO)", kBayern, false},
        {"Bayerische Bauordnung (BayBO)", 0, true},
        {"LaTeX-Kurzbeschreibung", 0, false},
        {"Bauordnung für Berlin, wie in Brandenburg", 2, false},
        // A state's code where the model code is wanted, and the other way.
        {"Bayerische Bauordnung (BayBO)", kModelCode, true},
        {"Musterbauordnung (MBO)", kBayern, true},
        {"Musterbauordnung (MBO)", kModelCode, false},
        {"Bayerische Bauordnung nach der Musterbauordnung", kModelCode, false},
        {"Abstandsflächen und Rettungswege", kModelCode, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(namesOtherCode(c.text, c.code), c.other) << c.text << " / " << c.code;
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
