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
#include <QString>
#include <gtest/gtest.h>

#include "core/documents.h"

namespace fs = std::filesystem;

namespace {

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
    int exitCode = -1; // -1: crashed or did not finish
    std::string output;
};

RunResult runProgram(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    RunResult result;
    if (!process.waitForFinished(120000))
        return result;
    result.output = process.readAll().toStdString();
    if (process.exitStatus() == QProcess::NormalExit)
        result.exitCode = process.exitCode();
    return result;
}

RunResult Generate(const fs::path& folder)
{
    return runProgram(QStringLiteral(PERIMAX_MAKE_DOCUMENTS),
                      {QString::fromStdString(folder.string())});
}

fs::path FreshFolder(const std::string& name)
{
    const fs::path folder =
        fs::temp_directory_path() / ("perimax-" + name + "-" + std::to_string(getpid()));
    fs::remove_all(folder);
    fs::create_directories(folder);
    return folder;
}

std::string Bytes(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteBytes(const fs::path& file, const std::string& bytes)
{
    std::ofstream(file, std::ios::binary) << bytes;
}

QString PageText(QPdfDocument& document, int page)
{
    return document.getAllText(page).text().simplified();
}

// Depth-first search of the outline for an entry with this title.
QModelIndex FindBookmark(const QPdfBookmarkModel& model, const QString& title,
                         const QModelIndex& parent = {})
{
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
        folder_ = FreshFolder("documents");
        firstRun_ = Generate(folder_);
    }
    static void TearDownTestSuite() { fs::remove_all(folder_); }

    static fs::path Document(std::size_t index)
    {
        return folder_ / std::string(perimax::kStates[index].fileName);
    }

    static inline fs::path folder_;
    static inline RunResult firstRun_;
};

TEST_F(SampleDocuments, WritesAllSixteenAndNothingElse)
{
    ASSERT_EQ(firstRun_.exitCode, 0) << firstRun_.output;
    std::set<std::string> expected;
    for (const auto& doc : perimax::kStates)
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
        EXPECT_GE(pages, 80);
        EXPECT_LE(pages, 120);
        pageCounts.insert(pages);
        EXPECT_EQ(document.metaData(QPdfDocument::MetaDataField::Title).toString(), title);

        // The title page names the code (its lines joined) and the state.
        const QString titlePage = PageText(document, 0);
        EXPECT_TRUE(titlePage.contains(title)) << titlePage.toStdString();
        EXPECT_TRUE(titlePage.contains(QString::fromUtf8(
            perimax::kStates[i].name.data(), qsizetype(perimax::kStates[i].name.size()))));
        // Every page is marked as a sample and numbered.
        for (int page = 0; page < pages; ++page) {
            const QString text = PageText(document, page);
            if (!text.contains(QString::fromUtf8(kSampleNote)) ||
                !text.contains(QStringLiteral("Seite %1").arg(page + 1))) {
                ADD_FAILURE() << "page " << page + 1 << ": " << text.left(200).toStdString();
                break;
            }
        }
    }
    // Lengths differ from state to state.
    EXPECT_GT(pageCounts.size(), 4u);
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

        const QModelIndex part =
            FindBookmark(outline, QStringLiteral("Erster Teil – Allgemeine Vorschriften"));
        ASSERT_TRUE(part.isValid());
        EXPECT_FALSE(part.parent().isValid()) << "a part sits at the top of the outline";
        EXPECT_GE(outline.rowCount(part), 3);

        // Entries nested below divisions point at the page that carries them,
        // text with umlauts included.
        for (const QString& heading :
             {QStringLiteral("§ 6 Abstandsflächen, Abstände"),
              QStringLiteral("§ 33 Erster und zweiter Rettungsweg"),
              QStringLiteral("§ 49 Stellplätze, Garagen und Abstellplätze für Fahrräder"),
              QStringLiteral("§ 71 Baugenehmigung, Baubeginn")}) {
            const QModelIndex entry = FindBookmark(outline, heading);
            ASSERT_TRUE(entry.isValid()) << heading.toStdString();
            const int page = entry.data(int(QPdfBookmarkModel::Role::Page)).toInt();
            EXPECT_TRUE(PageText(document, page).contains(heading))
                << heading.toStdString() << " on page " << page + 1;
        }
        const QModelIndex section = FindBookmark(outline, QStringLiteral("§ 30 Brandwände"));
        ASSERT_TRUE(section.isValid());
        EXPECT_TRUE(section.parent().parent().isValid()) << "§ 30 belongs to a division of a part";
    }
}

TEST(SampleDocumentFiles, ExistingFilesAreNeverReplaced)
{
    const fs::path folder = FreshFolder("documents-kept");
    // The user's own files: an official text and an empty file of the same name.
    const std::string official = "%PDF-1.7\n% amtliche Fassung, von Hand abgelegt\n%%EOF\n";
    WriteBytes(folder / "By1.pdf", official);
    WriteBytes(folder / "Hh1.pdf", "");

    const RunResult first = Generate(folder);
    ASSERT_EQ(first.exitCode, 0) << first.output;
    EXPECT_EQ(Bytes(folder / "By1.pdf"), official);
    EXPECT_EQ(Bytes(folder / "Hh1.pdf"), "");
    EXPECT_NE(first.output.find("By1.pdf"), std::string::npos) << first.output;
    EXPECT_NE(first.output.find("Hh1.pdf"), std::string::npos) << first.output;

    // The same input gives the same file, and a second run changes nothing.
    const fs::path reference = FreshFolder("documents-reference");
    ASSERT_EQ(Generate(reference).exitCode, 0);
    std::array<std::string, 16> before;
    for (std::size_t i = 0; i < before.size(); ++i) {
        const std::string name(perimax::kStates[i].fileName);
        before[i] = Bytes(folder / name);
        if (name != "By1.pdf" && name != "Hh1.pdf") {
            EXPECT_EQ(before[i], Bytes(reference / name)) << name;
        }
    }
    const RunResult second = Generate(folder);
    ASSERT_EQ(second.exitCode, 0) << second.output;
    for (std::size_t i = 0; i < before.size(); ++i)
        EXPECT_EQ(Bytes(folder / std::string(perimax::kStates[i].fileName)), before[i]);
    EXPECT_NE(second.output.find(" 0 "), std::string::npos) << second.output;

    fs::remove_all(folder);
    fs::remove_all(reference);
}

TEST(SampleDocumentFiles, DefaultFolderIsGesetzeBesideTheProgram)
{
    const fs::path install = FreshFolder("documents-install");
    fs::copy_file(PERIMAX_MAKE_DOCUMENTS, install / "make_documents");
    fs::create_directories(install / "Gesetze");
    // Only one file is missing, so the run stays short.
    for (const auto& doc : perimax::kStates)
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
    EXPECT_EQ(run.exitCode, 1) << run.output;
    EXPECT_EQ(Bytes(parent / "Gesetze"), "kein Ordner");
    fs::remove_all(parent);
}

} // namespace
