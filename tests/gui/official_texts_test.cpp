// Reading in official texts through the main window: a real PDF checked by
// the PDF module, put beside the program or in the user's folder, then
// opened, searched and named in the tooltips from there; bad files refused
// with nothing changed; the question for a file naming another state; one
// backup; back to the sample. Real files in temporary folders, a real
// index, the settings in a private folder.
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>

#include <QAction>
#include <QApplication>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QInputDialog>
#include <QLabel>
#include <QMenu>
#include <QProcess>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeWidgetItem>
#include <gtest/gtest.h>

#include "core/codes.h"
#include "core/object_names.h"
#include "core/official_documents.h"
#include "core/utf8_path.h"
#include "gui/browser_panel.h"
#include "gui/main_window.h"
#include "gui/search_view.h"
#include "search/search_service.h"
#include "support/blank_pdf.h"
#include "support/fake_main_window_ports.h"
#include "support/folder_snapshot.h"
#include "support/sample_codes.h"
#include "support/settings_test_support.h"
#include "widgets/ribbon.h"

namespace perimax {
namespace {

namespace fs = std::filesystem;
using testing::configHome;
using testing::ConfigHomeEnvironment;
using testing::readFile;
using testing::snapshot;
// Index of Bayern among the codes; its file is By1.pdf and its ribbon button carries the number 2,
// since the buttons count from one.
constexpr int kBayern = 1;

// Registered during static initialisation, so the environment is in place before any test runs;
// gtest takes ownership of it.
const auto* const kEnvironment = ::testing::AddGlobalTestEnvironment(new ConfigHomeEnvironment);

fs::path toPath(const QString& file)
{
    // Goes through UTF-8, so names outside ASCII, such as those with quotes or umlauts in
    // messages, compare against the same bytes.
    return pathFromUtf8(file.toStdString());
}

std::string today()
{
    // Two-digit day and month and four-digit year, dot-separated, the form the read-in notes are
    // checked against.
    return QDate::currentDate().toString(QStringLiteral("dd.MM.yyyy")).toStdString();
}

// The program's own sample of a code, written once by tools/make_documents.
QString sampleCode(const QString& fileName)
{
    // The folder and the flag are static, so the generating tool runs at most once per test
    // process, for the first caller; later calls only look up the file.
    static QTemporaryDir folder;
    static bool made = false;
    const QString file = folder.filePath(fileName);
    if (!made) {
        // Set before the tool runs, so a failed or timed-out run is not retried; every later call
        // then returns an empty string when its file is absent.
        made = true;
        QProcess make;
        make.start(QStringLiteral(PERIMAX_MAKE_DOCUMENTS), {folder.path()});
        if (!make.waitForFinished(120000) || make.exitCode() != 0)
            return {};
    }
    return QFile::exists(file) ? file : QString();
}

QString sampleBayern()
{
    return sampleCode(QStringLiteral("By1.pdf"));
}

// A file dialog that hands over one chosen file.
struct ChosenFile : FileDialogPort {
    QString file;
    std::optional<std::string> chooseFile(const std::string&, const std::string&) override
    {
        // An empty file stands for a dialog left without a choice and gives nullopt.
        return file.isEmpty() ? std::nullopt : std::optional<std::string>(file.toStdString());
    }
};

class ReadIn : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(temp.isValid());
        root = toPath(temp.path());
        // Appending "" gives the path a trailing separator.
        fakes.system_.userFolder = root / "data" / "Tolvane" / "Perimax2016" / "Gesetze" / "";
        // Shown inside the window: the browser panel tells which file opened.
        fakes.store_.aufruf = {ReadStatus::Ok, modeCode(DisplayMode::InsideWindow)};
        // Each test starts with the program folder at root/program; tests that need the code
        // beside the program create its "Gesetze" folder themselves.
        useProgramFolder(root / "program" / "");
    }
    void TearDown() override
    {
        window.reset();
        // The read-in dates of one case are no business of the next.
        QFile::remove(configHome()->filePath(QStringLiteral("Tolvane/Perimax2016.conf")));
    }

    // A PDF standing in for an official text: one page of the given lines,
    // without the sample's keyword.
    QString officialPdf(const QString& name, const QStringList& lines)
    {
        const QString file = temp.filePath(name);
        // EXPECT rather than ASSERT, since this helper returns a value.
        EXPECT_TRUE(search::writeSamplePdf(file, {lines}));
        return file;
    }

    void useProgramFolder(const fs::path& folder) { fakes.system_.folder = folder; }
    fs::path programDocuments() const { return fakes.system_.folder / "Gesetze"; }
    fs::path userDocuments() const { return fakes.system_.userFolder; }

    // The window shown, with an index of its own, indexed once.
    void openWindow()
    {
        // All ports come from the fakes except the file dialog, which is the fixture's ChosenFile,
        // so a test picks the chosen file by setting files.file.
        MainWindowPorts ports = fakes.ports();
        window = std::make_unique<MainWindow>(MainWindowPorts{ports.system, ports.shell,
                                                              ports.messages, ports.reader,
                                                              ports.store, ports.records, files});
        window->show();
        // Each window gets its own index file in the temporary folder, so nothing indexed in one
        // test shows up in the next.
        service = new search::SearchService(temp.filePath(QStringLiteral("index.sqlite")));
        // The spy is made before setSearchService so a quickly finishing first run cannot end
        // before anyone listens.
        QSignalSpy finished(&service->indexer(), &search::Indexer::finished);
        window->setSearchService(service);
        ASSERT_TRUE(finished.wait(60000)) << "indexing ends";
    }

    // Runs `action` and waits for the index to have read what changed.
    template <class Action> void andIndexed(Action action)
    {
        // As in openWindow, the spy is in place before the action, so the run it starts cannot be
        // missed.
        QSignalSpy finished(&service->indexer(), &search::Indexer::finished);
        action();
        ASSERT_TRUE(finished.wait(60000)) << "the index reads the new file";
    }

    // The tooltip once the index has caught up with the folders (the
    // watcher may start one more run after the one waited for).
    std::string settledTooltip(int state, const std::string& expected)
    {
        // The wait's outcome is not used: the caller compares the returned tooltip with what it
        // expected, so a timeout shows the tooltip actually found in the failure message.
        [[maybe_unused]] const bool settled =
            QTest::qWaitFor([&] { return tooltip(state).toStdString() == expected; }, 20000);
        return tooltip(state).toStdString();
    }

    QString tooltip(int state) const
    {
        // Button names are the prefix plus state + 1; for kBayern (1) the number appended is 2.
        return window->ribbon()
            ->item(QLatin1String(names::kStateButtonPrefix) + QString::number(state + 1))
            ->toolTip();
    }

    QTemporaryDir temp;
    fs::path root;
    testing::FakeMainWindowPorts fakes;
    ChosenFile files;
    std::unique_ptr<MainWindow> window;
    search::SearchService* service = nullptr;
};

// The program folder cannot be written, so the code lands in the user's folder, and search,
// tooltip, note, search group and opening all use that copy.
TEST_F(ReadIn, AReadOnlyProgramFolderSendsTheCodeToTheUsersFolderWhereEverythingFindsIt)
{
    const QString official =
        officialPdf(QStringLiteral("baybo.pdf"),
                    {QStringLiteral("Bayerische Bauordnung (BayBO)"),
                     QStringLiteral("in der Fassung vom 14. August 2007"),
                     QStringLiteral("Kurzbeschreibung der Abstandsflächen und Abstände")});
    // Below a plain file no folder can be made: read-only for root as well,
    // where a folder's rights would not stop the writing.
    std::ofstream(root / "installed") << "a file";
    // The program folder lies below the plain file "installed", so no "Gesetze" folder can be made
    // there.
    useProgramFolder(root / "installed" / "perimax" / "");
    openWindow();
    EXPECT_EQ(tooltip(kBayern).toStdString(), "Bayern");

    andIndexed([&] { ASSERT_TRUE(window->readInOfficialDocument(kBayern, official)); });
    const fs::path own = userDocuments() / "By1.pdf";
    EXPECT_EQ(readFile(own), readFile(toPath(official)));
    // One information message, and it names the user's folder.
    ASSERT_EQ(fakes.messages_.shown.size(), 1u);
    EXPECT_EQ(fakes.messages_.shown[0].first, MessageKind::Information);
    EXPECT_NE(fakes.messages_.shown[0].second.find("Benutzerordner"), std::string::npos);

    // The search reads it from there.
    const search::SearchResults found =
        service->searcher().search(QStringLiteral("Kurzbeschreibung"));
    ASSERT_EQ(found.codes.size(), 1);
    EXPECT_EQ(found.codes[0].code, kBayern);
    // The tooltip, the window's note and the search's group say what it
    // is; its title page gives its date of issue.
    const std::string note =
        "amtliche Fassung, eingelesen am " + today() + ", in der Fassung vom 14. August 2007";
    // The "in der Fassung vom" part comes from the title page line written into the test PDF.
    EXPECT_EQ(settledTooltip(kBayern, "Bayern – " + note), "Bayern – " + note);
    EXPECT_EQ(window->documentNote(kBayern).toStdString(), note);
    window->searchView()->field()->setText(QStringLiteral("Kurzbeschreibung"));
    window->searchView()->searchNow();
    QTreeWidgetItem* group = window->searchView()->panel()->groupOf(kBayern);
    ASSERT_TRUE(group);
    EXPECT_EQ(group->toolTip(0).toStdString(), "Bayern – " + note);
    // Only the start and end of the group's text are fixed; what stands inside the parentheses is
    // not checked.
    EXPECT_TRUE(group->text(0).toStdString().starts_with("Bayern ("));
    EXPECT_TRUE(group->text(0).toStdString().ends_with(") – " + note))
        << group->text(0).toStdString();
    // Opening takes it from there.
    window->openStateDocument(kBayern);
    EXPECT_EQ(window->browserPanel()->address().toStdString(), utf8FromPath(own));
    EXPECT_EQ(window->findChild<QLabel*>(names::kDocumentNote)->text(), tooltip(kBayern));

    // Back to the sample: there is none beside the program here, so the
    // user's file stays and the message says why.
    fakes.messages_.answer = true;
    fakes.messages_.shown.clear();
    EXPECT_FALSE(window->restoreSampleDocument(kBayern));
    EXPECT_TRUE(fs::exists(own));
    // Nothing was moved aside: no backup of the user's file exists.
    EXPECT_FALSE(fs::exists(backupPath(own)));
    ASSERT_EQ(fakes.messages_.shown.size(), 1u);
    EXPECT_NE(fakes.messages_.shown[0].second.find(
                  "„" + utf8FromPath(programDocuments() / "By1.pdf") + "“ fehlt (Datei fehlt)"),
              std::string::npos)
        << fakes.messages_.shown[0].second;
    EXPECT_EQ(window->browserPanel()->address().toStdString(), utf8FromPath(own));
    EXPECT_EQ(tooltip(kBayern).toStdString(), "Bayern – " + note);
}

// The sample stands beside the program; each bad file must be refused with a warning naming its
// reason, leaving the folders and the tooltip as they were.
TEST_F(ReadIn, BadFilesAreRefusedWithAReasonAndNothingChanges)
{
    fs::create_directories(programDocuments());
    const QString sample = sampleBayern();
    ASSERT_FALSE(sample.isEmpty());
    fs::copy_file(toPath(sample), programDocuments() / "By1.pdf");
    openWindow();
    const fs::path bad = root / "download";
    fs::create_directories(bad);
    std::ofstream(bad / "text.pdf") << "Dies ist kein PDF.";
    std::ofstream(bad / "empty.pdf");
    // The locked case of the table; scan.pdf below has three pages and nopages.pdf none.
    testing::writeBlankPdf(bad / "locked.pdf", 1, true);
    testing::writeBlankPdf(bad / "nopages.pdf", 0);
    testing::writeBlankPdf(bad / "scan.pdf", 3);
    const struct {
        const char* file;
        const char* reason;
    } cases[] = {
        {"text.pdf", "kein lesbares PDF-Dokument"},
        {"empty.pdf", "kein lesbares PDF-Dokument"},
        {"missing.pdf", "kein lesbares PDF-Dokument"},
        {"locked.pdf", "mit einem Kennwort geschützt"},
        {"nopages.pdf", "keine Seiten"},
        {"scan.pdf", "keinen lesbaren Text"},
    };
    const auto program = snapshot(programDocuments());
    const QString before = tooltip(kBayern);
    EXPECT_EQ(before, "Bayern – Musterdokument");
    for (const auto& c : cases) {
        fakes.messages_.shown.clear();
        const QString file = QString::fromStdString(utf8FromPath(bad / c.file));
        EXPECT_FALSE(window->readInOfficialDocument(kBayern, file)) << c.file;
        ASSERT_EQ(fakes.messages_.shown.size(), 1u) << c.file;
        EXPECT_EQ(fakes.messages_.shown[0].first, MessageKind::Warning);
        EXPECT_NE(fakes.messages_.shown[0].second.find(c.reason), std::string::npos)
            << c.file << ": " << fakes.messages_.shown[0].second;
        // After each refusal the program folder is byte for byte the same, the user's folder was
        // never created and the tooltip is unchanged.
        EXPECT_EQ(snapshot(programDocuments()), program) << c.file;
        EXPECT_FALSE(fs::exists(userDocuments())) << c.file;
        EXPECT_EQ(tooltip(kBayern), before);
    }
}

TEST_F(ReadIn, AFileNamingAnotherStateIsTakenOnlyWhenTheUserSaysSo)
{
    fs::create_directories(programDocuments());
    const QString hessen = temp.filePath(QStringLiteral("hbo.pdf"));
    ASSERT_TRUE(search::writeSamplePdf(hessen,
                                       {{QStringLiteral("Hessische Bauordnung (HBO)"),
                                         QStringLiteral("in der Fassung vom 28. Mai 2018")}}));
    openWindow();

    // Declining the question must leave the whole temporary tree unchanged, not only the code
    // folder.
    fakes.messages_.answer = false;
    const auto before = snapshot(root);
    EXPECT_FALSE(window->readInOfficialDocument(kBayern, hessen));
    ASSERT_EQ(fakes.messages_.asked.size(), 1u);
    EXPECT_NE(fakes.messages_.asked[0].find("nennt Hessen, nicht Bayern"), std::string::npos)
        << fakes.messages_.asked[0];
    EXPECT_EQ(snapshot(root), before);

    // For Hessen itself there is nothing to ask; the title page's date shows.
    fakes.messages_.asked.clear();
    // Code 6 is Hessen, which the file names itself, so no question is asked.
    andIndexed([&] { EXPECT_TRUE(window->readInOfficialDocument(6, hessen)); });
    EXPECT_TRUE(fakes.messages_.asked.empty());
    EXPECT_EQ(tooltip(6).toStdString(),
              "Hessen – amtliche Fassung, eingelesen am " + today() +
                  ", in der Fassung vom 28. Mai 2018");

    fakes.messages_.answer = true;
    EXPECT_TRUE(window->readInOfficialDocument(kBayern, hessen));
    // Still one question: the list was cleared before the Hessen read-in, which asked nothing, so
    // this is the one for Bayern.
    EXPECT_EQ(fakes.messages_.asked.size(), 1u);
    EXPECT_EQ(readFile(programDocuments() / "By1.pdf"), readFile(toPath(hessen)));
}

// Two read-ins keep the two texts before the current one plus a separate copy of the sample;
// restoring then puts the sample back and shifts the kept texts down by one.
TEST_F(ReadIn, ReplacingKeepsTheLastTwoTextsAndTheSampleComesBack)
{
    const QString first = officialPdf(
        QStringLiteral("erste.pdf"),
        {QStringLiteral("Bayerische Bauordnung (BayBO)"), QStringLiteral("Erste Fassung")});
    const QString second = officialPdf(
        QStringLiteral("zweite.pdf"),
        {QStringLiteral("Bayerische Bauordnung (BayBO)"), QStringLiteral("Zweite Fassung")});
    fs::create_directories(programDocuments());
    const QString sample = sampleBayern();
    ASSERT_FALSE(sample.isEmpty());
    const fs::path beside = programDocuments() / "By1.pdf";
    fs::copy_file(toPath(sample), beside);
    openWindow();
    EXPECT_EQ(tooltip(kBayern).toStdString(), "Bayern – Musterdokument");
    EXPECT_EQ(window->documentNote(kBayern).toStdString(), "Musterdokument");

    andIndexed([&] { ASSERT_TRUE(window->readInOfficialDocument(kBayern, first)); });
    // After the first read-in the newest backup holds the sample it replaced.
    EXPECT_EQ(readFile(backupPath(beside)), readFile(toPath(sample)));
    andIndexed([&] { ASSERT_TRUE(window->readInOfficialDocument(kBayern, second)); });
    EXPECT_EQ(readFile(beside), readFile(toPath(second)));
    // backupPath without a number is the newest kept text and backupPath with 2 the one before it,
    // so each read-in moves the older text one place down.
    EXPECT_EQ(readFile(backupPath(beside)), readFile(toPath(first)));
    EXPECT_EQ(readFile(backupPath(beside, 2)), readFile(toPath(sample)));
    EXPECT_EQ(readFile(sampleCopyPath(beside)), readFile(toPath(sample)));
    EXPECT_EQ(snapshot(programDocuments()).size(), 4u)
        << "the code, the two texts before it, the sample";
    EXPECT_NE(fakes.messages_.shown.back().second.find("„By1.vorher.pdf“"), std::string::npos)
        << "says where the text before is kept";
    // The program folder was writable, so the user's folder was never needed.
    EXPECT_FALSE(fs::exists(userDocuments()));
    const std::string official = "Bayern – amtliche Fassung, eingelesen am " + today();
    EXPECT_EQ(settledTooltip(kBayern, official), official);

    // Asked first; "Nein" keeps everything.
    const auto before = snapshot(programDocuments());
    // The user says no: the restore reports false and the program folder keeps every file.
    fakes.messages_.answer = false;
    EXPECT_FALSE(window->restoreSampleDocument(kBayern));
    EXPECT_EQ(snapshot(programDocuments()), before);

    fakes.messages_.answer = true;
    andIndexed([&] { EXPECT_TRUE(window->restoreSampleDocument(kBayern)); });
    EXPECT_EQ(readFile(beside), readFile(toPath(sample)));
    // Restoring counts as a replacement too: the official text it removes becomes the newest
    // backup and the first text moves to second place.
    EXPECT_EQ(readFile(backupPath(beside)), readFile(toPath(second)));
    EXPECT_EQ(readFile(backupPath(beside, 2)), readFile(toPath(first)));
    EXPECT_EQ(fakes.messages_.shown.back(),
              std::make_pair(MessageKind::Information,
                             "Für Bayern wird wieder das Musterdokument verwendet: " +
                                 utf8FromPath(beside)));
    EXPECT_EQ(settledTooltip(kBayern, "Bayern – Musterdokument"), "Bayern – Musterdokument");
}

// The sample copy is the only sample left once an official text took its
// place beside the program: checked before it comes back, and what the
// messages say agrees with the tooltip.
TEST_F(ReadIn, ADamagedOrMissingSampleCopyIsNotPutBackAndTheMessagesAgreeWithTheTooltip)
{
    // Once an official text is read in, a damaged or deleted sample copy is refused and the
    // official text stays, with the messages naming the same state the tooltip shows.
    fs::create_directories(programDocuments());
    const QString sample = sampleBayern();
    ASSERT_FALSE(sample.isEmpty());
    const fs::path beside = programDocuments() / "By1.pdf";
    fs::copy_file(toPath(sample), beside);
    const QString official = temp.filePath(QStringLiteral("baybo.pdf"));
    ASSERT_TRUE(search::writeSamplePdf(official,
                                       {{QStringLiteral("Bayerische Bauordnung (BayBO)"),
                                         QStringLiteral("in der Fassung vom 14. August 2007")}}));
    openWindow();
    andIndexed([&] { ASSERT_TRUE(window->readInOfficialDocument(kBayern, official)); });
    const std::string note = "Bayern – amtliche Fassung, eingelesen am " + today() +
        ", in der Fassung vom 14. August 2007";
    ASSERT_EQ(settledTooltip(kBayern, note), note);

    // Random bytes in the sample copy.
    std::ofstream(sampleCopyPath(beside), std::ios::binary | std::ios::trunc)
        << std::string(4096, '\x5A');
    const auto before = snapshot(programDocuments());
    fakes.messages_.answer = true;
    fakes.messages_.shown.clear();
    // The confirmation is answered yes, yet the damaged copy is refused with a warning and nothing
    // in the folder changes.
    EXPECT_FALSE(window->restoreSampleDocument(kBayern));
    ASSERT_EQ(fakes.messages_.shown.size(), 1u);
    EXPECT_EQ(fakes.messages_.shown[0].first, MessageKind::Warning);
    EXPECT_NE(fakes.messages_.shown[0].second.find("By1.muster.pdf“ ist beschädigt"),
              std::string::npos)
        << fakes.messages_.shown[0].second;
    EXPECT_EQ(snapshot(programDocuments()), before);
    EXPECT_EQ(tooltip(kBayern).toStdString(), note);

    // Deleted: not "nothing read in", since the tooltip names an official text.
    fs::remove(sampleCopyPath(beside));
    fakes.messages_.shown.clear();
    fakes.messages_.asked.clear();
    // With the copy gone the restore fails before any question is asked.
    EXPECT_FALSE(window->restoreSampleDocument(kBayern));
    EXPECT_TRUE(fakes.messages_.asked.empty());
    ASSERT_EQ(fakes.messages_.shown.size(), 1u);
    EXPECT_EQ(fakes.messages_.shown[0].second,
              "Für Bayern ist die amtliche Fassung „" + utf8FromPath(beside) +
                  "“ in Gebrauch, aber das Musterdokument „" +
                  utf8FromPath(sampleCopyPath(beside)) +
                  "“ fehlt (Datei fehlt). Die amtliche Fassung bleibt.");
    EXPECT_EQ(tooltip(kBayern).toStdString(), note);
}

TEST_F(ReadIn, AFileRemovedWhileTheUserIsAskedIsNamedAsMissing)
{
    fs::create_directories(programDocuments());
    const QString hessen = temp.filePath(QStringLiteral("hbo.pdf"));
    ASSERT_TRUE(search::writeSamplePdf(
        hessen, {{QStringLiteral("Hessische Bauordnung (HBO)"), QStringLiteral("Stand 2018")}}));
    openWindow();
    const auto before = snapshot(programDocuments());
    fakes.messages_.answer = true;
    // The file is deleted while the question about its naming another state is open; the answer
    // yes then finds nothing to take.
    fakes.messages_.whileAsked = [&] { QFile::remove(hessen); };
    EXPECT_FALSE(window->readInOfficialDocument(kBayern, hessen));
    ASSERT_EQ(fakes.messages_.shown.size(), 1u);
    EXPECT_NE(fakes.messages_.shown[0].second.find("„" + hessen.toStdString() +
                                                   "“ ist nicht mehr da (Datei fehlt)"),
              std::string::npos)
        << fakes.messages_.shown[0].second;
    // The program folder stays as it was before the attempt.
    EXPECT_EQ(snapshot(programDocuments()), before);
}

TEST_F(ReadIn, TheCommandAsksForTheStateWithTheCodeShownPreselected)
{
    const QString official = officialPdf(
        QStringLiteral("baybo.pdf"),
        {QStringLiteral("Bayerische Bauordnung (BayBO)"), QStringLiteral("Amtliche Fassung")});
    fs::create_directories(programDocuments());
    openWindow();
    // Bayern is shown before the command runs, so the state chooser starts on it.
    window->openStateDocument(kBayern);
    files.file = official;

    QString preselected;
    QStringList choices;
    // A zero-delay timer fires once the modal chooser's own event loop runs, reads its
    // preselection and entries and accepts it.
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<QInputDialog*>(QApplication::activeModalWidget());
        ASSERT_TRUE(dialog);
        EXPECT_EQ(dialog->objectName(), names::kStateChoice);
        preselected = dialog->textValue();
        choices = dialog->comboBoxItems();
        dialog->accept();
    });
    andIndexed([&] { window->ribbon()->item(names::kCommandReadIn)->trigger(); });
    EXPECT_EQ(preselected, "Bayern");
    // The model code has a command of its own.
    EXPECT_EQ(choices.size(), 16);
    EXPECT_FALSE(choices.contains("Musterbauordnung"));
    EXPECT_EQ(readFile(programDocuments() / "By1.pdf"), readFile(toPath(official)));
    // Key tips and the application menu reach both commands.
    EXPECT_EQ(window->ribbon()->keyTip(names::kCommandReadIn), "A");
    EXPECT_EQ(window->ribbon()->keyTip(names::kCommandRestoreSample), "M");
    EXPECT_EQ(window->ribbon()->keyTip(names::kCommandReadInModel), "O");
    const QList<QAction*> menu = window->ribbon()->applicationMenu()->actions();
    EXPECT_TRUE(menu.contains(window->ribbon()->item(names::kCommandReadIn)));
    EXPECT_TRUE(menu.contains(window->ribbon()->item(names::kCommandRestoreSample)));
    EXPECT_TRUE(menu.contains(window->ribbon()->item(names::kCommandReadInModel)));
}

// The model code through its own command: no state to choose, the same
// checks, the same folder, kept texts and sample copy as a state's code,
// then back to the sample through the restore command's last entry.
TEST_F(ReadIn, TheModelCodeIsReadInByItsOwnCommandKeptSearchedAndRestored)
{
    // The model code follows the same checks, folder, backups and sample copy as a state's code,
    // but is read in without a state chooser.
    fs::create_directories(programDocuments());
    const QString sample = sampleCode(QStringLiteral("Mbo1.pdf"));
    ASSERT_FALSE(sample.isEmpty());
    const fs::path beside = programDocuments() / "Mbo1.pdf";
    fs::copy_file(toPath(sample), beside);
    const QString official = officialPdf(QStringLiteral("mbo.pdf"),
                                         {QStringLiteral("Musterbauordnung (MBO)"),
                                          QStringLiteral("Stand 27. September 2024"),
                                          QStringLiteral("Kurzbeschreibung der Rettungswege")});
    const QString hessen = officialPdf(QStringLiteral("hbo.pdf"),
                                       {QStringLiteral("Hessische Bauordnung (HBO)"),
                                        QStringLiteral("in der Fassung vom 28. Mai 2018")});
    openWindow();
    EXPECT_EQ(window->documentNote(kModelCode).toStdString(), "Musterdokument");

    // A state's code is questioned before it takes the model code's place,
    // and the model code before it takes a state's.
    const auto before = snapshot(root);
    // Both questions are declined; each file names the wrong code, and the whole tree stays as it
    // was.
    fakes.messages_.answer = false;
    EXPECT_FALSE(window->readInOfficialDocument(kModelCode, hessen));
    EXPECT_FALSE(window->readInOfficialDocument(kBayern, official));
    EXPECT_EQ(fakes.messages_.asked,
              (std::vector<std::string>{
                  "Die Datei „hbo.pdf“ nennt Hessen, nicht die Musterbauordnung. Soll sie "
                  "trotzdem als Musterbauordnung übernommen werden?",
                  "Die Datei „mbo.pdf“ nennt die Musterbauordnung, nicht Bayern. Soll sie "
                  "trotzdem als Bauordnung für Bayern übernommen werden?"}));
    EXPECT_EQ(snapshot(root), before);
    // A file that is no PDF is refused with the model code's name.
    const auto program = snapshot(programDocuments());
    std::ofstream(root / "text.pdf") << "Dies ist kein PDF.";
    fakes.messages_.shown.clear();
    // A non-PDF file is refused with a message naming the model code.
    EXPECT_FALSE(window->readInOfficialDocument(
        kModelCode, QString::fromStdString(utf8FromPath(root / "text.pdf"))));
    ASSERT_EQ(fakes.messages_.shown.size(), 1u);
    EXPECT_EQ(fakes.messages_.shown[0].second,
              "Die Datei „text.pdf“ ist kein lesbares PDF-Dokument. Die Musterbauordnung bleibt "
              "unverändert.");
    EXPECT_EQ(snapshot(programDocuments()), program);

    // The command asks for the file only.
    files.file = official;
    fakes.messages_.asked.clear();
    fakes.messages_.shown.clear();
    QString modal;
    // Closes any modal dialog that appears; none should, so the name stays empty.
    QTimer::singleShot(0, [&] {
        if (QWidget* dialog = QApplication::activeModalWidget()) {
            modal = dialog->objectName();
            dialog->close();
        }
    });
    andIndexed([&] { window->ribbon()->item(names::kCommandReadInModel)->trigger(); });
    EXPECT_EQ(modal, QString());
    EXPECT_TRUE(fakes.messages_.asked.empty());
    EXPECT_EQ(readFile(beside), readFile(toPath(official)));
    EXPECT_EQ(readFile(backupPath(beside)), readFile(toPath(sample)));
    EXPECT_EQ(readFile(sampleCopyPath(beside)), readFile(toPath(sample)));
    ASSERT_EQ(fakes.messages_.shown.size(), 1u);
    EXPECT_EQ(fakes.messages_.shown[0].second,
              "Die amtliche Fassung für die Musterbauordnung wurde übernommen. Die bisherige "
              "Fassung bleibt als „Mbo1.vorher.pdf“ erhalten.");
    const std::string note =
        "amtliche Fassung, eingelesen am " + today() + ", Stand 27. September 2024";
    // The note changes once the index has read the new file, so it is polled rather than read at
    // once.
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return window->documentNote(kModelCode).toStdString() == note; }, 20000))
        << window->documentNote(kModelCode).toStdString();
    // Kept apart from the states' dates.
    EXPECT_TRUE(QSettings(configHome()->filePath(QStringLiteral("Tolvane/Perimax2016.conf")),
                          QSettings::NativeFormat)
                    .contains(QStringLiteral("AmtlicheFassungen/MBO/Eingelesen")));

    // Searched from there, under its name; shown with its note.
    const search::SearchResults found =
        service->searcher().search(QStringLiteral("Kurzbeschreibung"));
    ASSERT_EQ(found.codes.size(), 1);
    EXPECT_EQ(found.codes[0].code, kModelCode);
    EXPECT_EQ(found.codes[0].name, "Musterbauordnung");
    window->showCode(kModelCode);
    EXPECT_EQ(window->browserPanel()->address().toStdString(), utf8FromPath(beside));
    EXPECT_EQ(window->findChild<QLabel*>(names::kDocumentNote)->text().toStdString(),
              "Musterbauordnung – " + note);

    // Back to the sample: the model code is the chooser's last entry, and
    // preselected while it is shown.
    QStringList choices;
    QString preselected;
    // The restore command's chooser holds the seventeen entries, states first and the model code
    // last, and is accepted with its preselection.
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<QInputDialog*>(QApplication::activeModalWidget());
        ASSERT_TRUE(dialog);
        choices = dialog->comboBoxItems();
        preselected = dialog->textValue();
        dialog->accept();
    });
    fakes.messages_.answer = true;
    fakes.messages_.shown.clear();
    andIndexed([&] { window->ribbon()->item(names::kCommandRestoreSample)->trigger(); });
    ASSERT_EQ(choices.size(), 17);
    EXPECT_EQ(choices.front(), "Baden-Württemberg");
    EXPECT_EQ(choices.back(), "Musterbauordnung");
    EXPECT_EQ(preselected, "Musterbauordnung");
    EXPECT_EQ(fakes.messages_.asked.back(),
              "Die eingelesene Fassung für die Musterbauordnung entfernen und wieder das "
              "Musterdokument verwenden?");
    // After the restore the sample is back and the official text is kept as the newest backup.
    EXPECT_EQ(readFile(beside), readFile(toPath(sample)));
    EXPECT_EQ(readFile(backupPath(beside)), readFile(toPath(official)));
    ASSERT_FALSE(fakes.messages_.shown.empty());
    EXPECT_EQ(fakes.messages_.shown.back().second,
              "Für die Musterbauordnung wird wieder das Musterdokument verwendet: " +
                  utf8FromPath(beside));
    // The note returns to the sample's once the index has caught up, so it is polled as well.
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return window->documentNote(kModelCode) == QStringLiteral("Musterdokument"); },
        20000));
    EXPECT_EQ(window->findChild<QLabel*>(names::kDocumentNote)->text(),
              "Musterbauordnung – Musterdokument");
}

} // namespace
} // namespace perimax
