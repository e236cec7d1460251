// The sample document generator, run as its own process into temporary
// folders; the results are opened with QtPdf like the program opens them.
#include <array>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>

#include <unistd.h>

#include <QModelIndex>
#include <QPdfBookmarkModel>
#include <QPdfDocument>
#include <QPdfSelection>
#include <QProcess>
#include <QRegularExpression>
#include <QString>
#include <gtest/gtest.h>

#include "core/codes.h"
#include "core/documents.h"

namespace fs = std::filesystem;

namespace {

// Every generated page must contain this text; the pages are compared after simplified().
constexpr const char* kSampleNote = "Musterseite – wird durch den amtlichen Text ersetzt";

// The official titles, in the order of the document table.
constexpr std::array<const char*, 16> kTitles{
    "Landesbauordnung für Baden-Württemberg (LBO)",
    "Bayerische Bauordnung (BayBO)",
    "Bauordnung für Berlin (BauO Bln)",
    "Brandenburgische Bauordnung (BbgBO)",
    "Bremische Landesbauordnung (BremLBO)",
    "Hamburgische Bauordnung (HBauO)",
    "Hessische Bauordnung (HBO)",
    "Landesbauordnung Mecklenburg-Vorpommern (LBauO M-V)",
    "Niedersächsische Bauordnung (NBauO)",
    "Bauordnung für das Land Nordrhein-Westfalen (BauO NRW)",
    "Landesbauordnung Rheinland-Pfalz (LBauO)",
    "Landesbauordnung für das Saarland (LBO)",
    "Sächsische Bauordnung (SächsBO)",
    "Bauordnung des Landes Sachsen-Anhalt (BauO LSA)",
    "Landesbauordnung für das Land Schleswig-Holstein (LBO)",
    "Thüringer Bauordnung (ThürBO)",
};

struct RunResult {
    // A timeout and a crash both leave this value, so a test that expects 0 or 1 fails on either.
    int exitCode = -1; // -1: crashed or did not finish
    std::string output;
};

RunResult runProgram(const QString& program, const QStringList& arguments)
{
    QProcess process;
    // Merging stderr into stdout lets failure messages print everything the program wrote.
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    RunResult result;
    // The limit is 120 s; on timeout the result keeps exit code -1 and empty output.
    if (!process.waitForFinished(120000))
        return result;
    result.output = process.readAll().toStdString();
    // A crash is an abnormal exit, so its exit code is ignored and -1 stays.
    if (process.exitStatus() == QProcess::NormalExit)
        result.exitCode = process.exitCode();
    return result;
}

RunResult Generate(const fs::path& folder)
{
    // The macro holds the path of the generator program, which gets the target folder as its only
    // argument.
    return runProgram(QStringLiteral(PERIMAX_MAKE_DOCUMENTS),
                      {QString::fromStdString(folder.string())});
}

fs::path FreshFolder(const std::string& name)
{
    // The process id in the name keeps concurrent test runs from sharing a folder; removing it
    // first makes it empty.
    const fs::path folder =
        fs::temp_directory_path() / ("perimax-" + name + "-" + std::to_string(getpid()));
    fs::remove_all(folder);
    fs::create_directories(folder);
    return folder;
}

std::string Bytes(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    // A file that cannot be opened reads as an empty string.
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteBytes(const fs::path& file, const std::string& bytes)
{
    std::ofstream(file, std::ios::binary) << bytes;
}

QString PageText(QPdfDocument& document, int page)
{
    // simplified() folds line breaks and runs of blanks into single spaces, so text split across
    // lines still matches a heading written with single blanks.
    return document.getAllText(page).text().simplified();
}

// Depth-first search of the outline for an entry with this title.
QModelIndex FindBookmark(const QPdfBookmarkModel& model, const QString& title,
                         const QModelIndex& parent = {})
{
    // A row is compared before its children, so the first match in outline order wins; an invalid
    // index means no match.
    for (int row = 0; row < model.rowCount(parent); ++row) {
        const QModelIndex index = model.index(row, 0, parent);
        if (index.data(int(QPdfBookmarkModel::Role::Title)).toString() == title)
            return index;
        if (const QModelIndex found = FindBookmark(model, title, index); found.isValid())
            return found;
    }
    return {};
}

// One run into a fresh folder, shared by the checks of its results.
class SampleDocuments : public testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // The generator runs once for the whole suite; each test first asserts its exit code, so a
        // failed run shows the program's output in every test.
        folder_ = FreshFolder("documents");
        firstRun_ = Generate(folder_);
    }
    static void TearDownTestSuite() { fs::remove_all(folder_); }

    static fs::path Document(std::size_t index)
    {
        // Index i of kCodes, kTitles and kStates is taken to be the same state throughout these
        // tests.
        return folder_ / std::string(perimax::kCodes[index].fileName);
    }

    static inline fs::path folder_;
    static inline RunResult firstRun_;
};

TEST_F(SampleDocuments, WritesAllSixteenAndNothingElse)
{
    ASSERT_EQ(firstRun_.exitCode, 0) << firstRun_.output;
    // Comparing the whole set of names also catches extra files, such as temporaries left after
    // writing.
    std::set<std::string> expected;
    for (const auto& doc : perimax::kCodes)
        expected.emplace(doc.fileName);
    std::set<std::string> found;
    for (const auto& entry : fs::directory_iterator(folder_))
        found.insert(entry.path().filename().string());
    // No temporary files left behind.
    EXPECT_EQ(found, expected);
    for (std::size_t i = 0; i < kTitles.size(); ++i)
        EXPECT_EQ(Bytes(Document(i)).substr(0, 5), "%PDF-") << Document(i);
}

TEST_F(SampleDocuments, EachIsAMarkedSampleOfItsStatesCode)
{
    ASSERT_EQ(firstRun_.exitCode, 0) << firstRun_.output;
    std::set<int> pageCounts;
    for (std::size_t i = 0; i < kTitles.size(); ++i) {
        SCOPED_TRACE(Document(i).string());
        const QString title = QString::fromUtf8(kTitles[i]);
        QPdfDocument document;
        ASSERT_EQ(document.load(QString::fromStdString(Document(i).string())),
                  QPdfDocument::Error::None);
        const int pages = document.pageCount();
        // Every document must have 80 to 120 pages; the counts are also collected to show that the
        // documents differ in length.
        EXPECT_GE(pages, 80);
        EXPECT_LE(pages, 120);
        pageCounts.insert(pages);
        // The PDF's Title metadata must be exactly the official title, umlauts included.
        EXPECT_EQ(document.metaData(QPdfDocument::MetaDataField::Title).toString(), title);

        // The title page names the code (its lines joined) and the state.
        const QString titlePage = PageText(document, 0);
        EXPECT_TRUE(titlePage.contains(title)) << titlePage.toStdString();
        // The state name is converted with an explicit length, so it does not have to be
        // null-terminated.
        EXPECT_TRUE(titlePage.contains(QString::fromUtf8(
            perimax::kStates[i].name.data(), qsizetype(perimax::kStates[i].name.size()))));
        // Every page is marked as a sample and numbered.
        for (int page = 0; page < pages; ++page) {
            const QString text = PageText(document, page);
            // Page numbers are 1-based in the text: page index 0 must read "Seite 1".
            if (!text.contains(QString::fromUtf8(kSampleNote)) ||
                !text.contains(QStringLiteral("Seite %1").arg(page + 1))) {
                ADD_FAILURE() << "page " << page + 1 << ": " << text.left(200).toStdString();
                // Reporting only the first bad page keeps one broken document from producing about
                // a hundred failures.
                break;
            }
        }
    }
    // Lengths differ where a code leaves out provisions or has its own.
    EXPECT_GT(pageCounts.size(), 1u);
}

// Outline entries of each code: the distance rule, escape routes, parking
// and fire walls (the last one nested below a division of a part). The
// codes number and name them differently, as the real ones do.
struct OutlineCase {
    std::string_view code;
    std::array<const char*, 4> entries;
};
// The empty code matches no state; OutlineOf falls back to this entry for every state not in
// kOwnOutline.
constexpr OutlineCase kCommonOutline{
    "",
    {"§ 6 Abstandsflächen, Abstände", "§ 33 Erster und zweiter Rettungsweg",
     "§ 49 Stellplätze, Garagen und Abstellplätze für Fahrräder", "§ 30 Brandwände"}};
constexpr std::array<OutlineCase, 5> kOwnOutline{{
    // Escape routes stand in the provision on fire protection.
    {"BW",
     {"§ 6 Abstandsflächen, Abstände", "§ 14 Brandschutz", "§ 47 Stellplätze und Garagen",
      "§ 30 Brandwände"}},
    {"BY",
     {"Art. 6 Abstandsflächen, Abstände", "Art. 33 Erster und zweiter Rettungsweg",
      "Art. 49 Stellplätze", "Art. 30 Brandwände"}},
    {"HE",
     {"§ 6 Abstandsflächen und Abstände", "§ 33 Erster und zweiter Rettungsweg",
      "§ 49 Garagen und Stellplätze", "§ 30 Brandwände"}},
    {"NI",
     {"§ 5 Grenzabstände", "§ 32 Erster und zweiter Rettungsweg", "§ 48 Notwendige Einstellplätze",
      "§ 29 Brandwände"}},
    {"NW",
     {"§ 6 Abstandsflächen, Abstände", "§ 32 Erster und zweiter Rettungsweg",
      "§ 48 Stellplätze, Garagen und Fahrradabstellplätze", "§ 29 Brandwände"}},
}};

const OutlineCase& OutlineOf(std::size_t index)
{
    // A linear search by state code; the five states listed have their own numbering or wording.
    for (const auto& c : kOwnOutline)
        if (c.code == perimax::kStates[index].code)
            return c;
    return kCommonOutline;
}

TEST_F(SampleDocuments, OutlineLeadsToTheParagraphs)
{
    ASSERT_EQ(firstRun_.exitCode, 0) << firstRun_.output;
    for (std::size_t i = 0; i < kTitles.size(); ++i) {
        SCOPED_TRACE(Document(i).string());
        QPdfDocument document;
        ASSERT_EQ(document.load(QString::fromStdString(Document(i).string())),
                  QPdfDocument::Error::None);
        QPdfBookmarkModel outline;
        outline.setDocument(&document);
        // The first part must be a top-level outline entry with at least three children.
        const QModelIndex part =
            FindBookmark(outline, QStringLiteral("Erster Teil – Allgemeine Vorschriften"));
        ASSERT_TRUE(part.isValid());
        EXPECT_FALSE(part.parent().isValid()) << "a part sits at the top of the outline";
        EXPECT_GE(outline.rowCount(part), 3);
        // Entries nested below divisions point at the page that carries them,
        // text with umlauts included.
        const auto& entries = OutlineOf(i).entries;
        for (const char* title : entries) {
            const QString heading = QString::fromUtf8(title);
            const QModelIndex entry = FindBookmark(outline, heading);
            ASSERT_TRUE(entry.isValid()) << title;
            // The outline's page is 0-based, the same index that PageText takes.
            const int page = entry.data(int(QPdfBookmarkModel::Role::Page)).toInt();
            EXPECT_TRUE(PageText(document, page).contains(heading))
                << title << " on page " << page + 1;
        }
        // entries.back() is the fire-wall entry; a valid grandparent means it sits below a
        // division, which sits below a part.
        const QModelIndex section = FindBookmark(outline, QString::fromUtf8(entries.back()));
        EXPECT_TRUE(section.parent().parent().isValid()) << "fire walls belong to a division";
    }
}

// All pages' text and the outline's titles of one code.
struct CodeText {
    QString pages;
    QStringList titles;
};

// Pre-order traversal: each title is followed by all the titles below it.
void CollectTitles(const QPdfBookmarkModel& model, const QModelIndex& parent, QStringList& out)
{
    for (int row = 0; row < model.rowCount(parent); ++row) {
        const QModelIndex index = model.index(row, 0, parent);
        out << index.data(int(QPdfBookmarkModel::Role::Title)).toString();
        CollectTitles(model, index, out);
    }
}

CodeText ReadCode(const fs::path& file)
{
    QPdfDocument document;
    // The load result is not checked here; loading every file is checked by the earlier tests.
    document.load(QString::fromStdString(file.string()));
    CodeText code;
    for (int page = 0; page < document.pageCount(); ++page)
        code.pages += PageText(document, page) + "\n";
    QPdfBookmarkModel outline;
    outline.setDocument(&document);
    CollectTitles(outline, {}, code.titles);
    return code;
}

// What the comparison across the states has to cope with: Bavaria's
// articles, Lower Saxony's distance rule that never says
// "Abstandsflächen", Baden-Württemberg's escape routes inside the provision
// on fire protection.
TEST_F(SampleDocuments, CodesDifferAsTheRealOnesDo)
{
    ASSERT_EQ(firstRun_.exitCode, 0) << firstRun_.output;
    const auto indexOf = [](std::string_view code) {
        for (std::size_t i = 0; i < perimax::kStates.size(); ++i)
            if (perimax::kStates[i].code == code)
                return i;
        // kStates.size() stands for "not found".
        return perimax::kStates.size();
    };

    const CodeText bavaria = ReadCode(Document(indexOf("BY")));
    // Only outline titles that start with "§ " or "Art. " followed by a digit count as provisions;
    // Bavaria needs more than 80, none of them with "§".
    const QStringList sections = bavaria.titles.filter(QRegularExpression("^(§|Art\\.) \\d"));
    EXPECT_GT(sections.size(), 80);
    EXPECT_TRUE(sections.filter(QRegularExpression("^§")).isEmpty()) << "articles only";

    const CodeText lowerSaxony = ReadCode(Document(indexOf("NI")));
    // The case-insensitive stem also catches inflected forms, while "Abstand" must still appear
    // more than five times.
    EXPECT_FALSE(lowerSaxony.pages.contains("Abstandsfläch", Qt::CaseInsensitive));
    EXPECT_GT(lowerSaxony.pages.count("Abstand"), 5);
    EXPECT_TRUE(lowerSaxony.pages.contains("Grenze"));

    const CodeText badenWuerttemberg = ReadCode(Document(indexOf("BW")));
    // Baden-Württemberg has no provision whose title mentions escape routes.
    EXPECT_TRUE(badenWuerttemberg.titles.filter(QRegularExpression("^§ .*Rettungsweg")).isEmpty());
    // The heading in the text, after the contents.
    const qsizetype fire = badenWuerttemberg.pages.lastIndexOf("§ 14 Brandschutz");
    const qsizetype next = badenWuerttemberg.pages.indexOf("§ 15 ", fire);
    ASSERT_GT(fire, 0);
    ASSERT_GT(next, fire);
    const QString fireText = badenWuerttemberg.pages.mid(fire, next - fire);
    EXPECT_GE(fireText.count("Rettungsweg"), 4) << fireText.toStdString();
    EXPECT_TRUE(fireText.contains("Nutzungseinheit"));

    // Parking under different numbers.
    QStringList parking;
    for (std::size_t i = 0; i < perimax::kStates.size(); ++i) {
        const CodeText code = ReadCode(Document(i));
        // "tellplätze" matches both "Stellplätze" and "Einstellplätze"; section keeps the first
        // two words, e.g. "§ 49" or "Art. 49".
        for (const QString& t : code.titles.filter("tellplätze"))
            parking << t.section(' ', 0, 1);
    }
    parking.removeDuplicates();
    // At least three distinct numbers for the parking provision across all states.
    EXPECT_GE(parking.size(), 3) << parking.join(", ").toStdString();
}

TEST(SampleDocumentFiles, ExistingFilesAreNeverReplaced)
{
    const fs::path folder = FreshFolder("documents-kept");
    // The user's own files: an official text and an empty file of the same name.
    const std::string official = "%PDF-1.7\n% amtliche Fassung, von Hand abgelegt\n%%EOF\n";
    WriteBytes(folder / "By1.pdf", official);
    // An empty file with a document's name must also stay as it is.
    WriteBytes(folder / "Hh1.pdf", "");

    const RunResult first = Generate(folder);
    ASSERT_EQ(first.exitCode, 0) << first.output;
    EXPECT_EQ(Bytes(folder / "By1.pdf"), official);
    EXPECT_EQ(Bytes(folder / "Hh1.pdf"), "");
    // The run's output must name each file it left in place.
    EXPECT_NE(first.output.find("By1.pdf"), std::string::npos) << first.output;
    EXPECT_NE(first.output.find("Hh1.pdf"), std::string::npos) << first.output;

    // The same input gives the same file, and a second run changes nothing.
    const fs::path reference = FreshFolder("documents-reference");
    // A second, fresh generation gives reference bytes; the 14 files written in both folders must
    // be identical.
    ASSERT_EQ(Generate(reference).exitCode, 0);
    std::array<std::string, 16> before;
    for (std::size_t i = 0; i < before.size(); ++i) {
        const std::string name(perimax::kCodes[i].fileName);
        before[i] = Bytes(folder / name);
        if (name != "By1.pdf" && name != "Hh1.pdf") {
            EXPECT_EQ(before[i], Bytes(reference / name)) << name;
        }
    }
    // A second run into the same folder must leave all 16 files byte for byte unchanged.
    const RunResult second = Generate(folder);
    ASSERT_EQ(second.exitCode, 0) << second.output;
    for (std::size_t i = 0; i < before.size(); ++i)
        EXPECT_EQ(Bytes(folder / std::string(perimax::kCodes[i].fileName)), before[i]);
    // The second run's output must contain a 0 between blanks.
    EXPECT_NE(second.output.find(" 0 "), std::string::npos) << second.output;

    fs::remove_all(folder);
    fs::remove_all(reference);
}

TEST(SampleDocumentFiles, DefaultFolderIsGesetzeBesideTheProgram)
{
    const fs::path install = FreshFolder("documents-install");
    // The generator runs from a copy without arguments, so its default folder is resolved beside
    // that copy.
    fs::copy_file(PERIMAX_MAKE_DOCUMENTS, install / "make_documents");
    fs::create_directories(install / "Gesetze");
    // Only one file is missing, so the run stays short.
    for (const auto& doc : perimax::kCodes)
        if (doc.fileName != "Th1.pdf")
            WriteBytes(install / "Gesetze" / std::string(doc.fileName), "x");

    const RunResult run =
        runProgram(QString::fromStdString((install / "make_documents").string()), {});
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_EQ(Bytes(install / "Gesetze" / "Th1.pdf").substr(0, 5), "%PDF-");
    EXPECT_EQ(Bytes(install / "Gesetze" / "Bw1.pdf"), "x");
    fs::remove_all(install);
}

TEST(SampleDocumentFiles, UnusableFolderFailsWithoutCrashing)
{
    const fs::path parent = FreshFolder("documents-blocked");
    // A file where the folder should be.
    WriteBytes(parent / "Gesetze", "kein Ordner");
    const RunResult run = Generate(parent / "Gesetze");
    // Exit code 1 is a reported failure; a crash or a hang would give -1.
    EXPECT_EQ(run.exitCode, 1) << run.output;
    EXPECT_EQ(Bytes(parent / "Gesetze"), "kein Ordner");
    fs::remove_all(parent);
}

} // namespace
