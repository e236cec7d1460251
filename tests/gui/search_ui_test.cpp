// The search across all codes as the user meets it: the real main window on
// the offscreen platform, a real SearchService over sample codes written
// here (one of them damaged), a real index in a temporary XDG_CACHE_HOME.
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QDir>
#include <QDockWidget>
#include <QFile>
#include <QLabel>
#include <QPdfView>
#include <QProcess>
#include <QRegularExpression>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include "core/codes.h"
#include "core/documents.h"
#include "core/object_names.h"
#include "gui/browser_panel.h"
#include "gui/main_window.h"
#include "gui/search_view.h"
#include "reader/pdf_find_bar.h"
#include "reader/pdf_page_view.h"
#include "reader/pdf_pane_widget.h"
#include "search/search_service.h"
#include "support/fake_main_window_ports.h"
#include "support/fakes.h"
#include "support/sample_codes.h"
#include "widgets/ribbon.h"

// Readable failures.
inline void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}

namespace perimax::testing {
namespace {

// These tests look inside the PDF pane, so they use the one linked here
// rather than the module's copy.
const bool linkedPane = (usePdfPane(&createPdfPaneWidget), true);

using search::SearchService;

// ------------------------------------------------------------ environment

// Settings (reading places) and the default index go to private folders;
// QSettings reads XDG_CONFIG_HOME once per process.
QTemporaryDir* xdgHome = nullptr;

class XdgEnvironment : public ::testing::Environment {
public:
    void SetUp() override
    {
        xdgHome = new QTemporaryDir;
        ASSERT_TRUE(xdgHome->isValid());
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(xdgHome->filePath("config")));
        qputenv("XDG_CACHE_HOME", QFile::encodeName(xdgHome->filePath("cache")));
    }
    void TearDown() override
    {
        delete xdgHome;
        xdgHome = nullptr;
    }
};

const auto* const kEnvironment = ::testing::AddGlobalTestEnvironment(new XdgEnvironment);

// ------------------------------------------------------------------ stubs

// ---------------------------------------------------------------- helpers

constexpr int kHamburg = 5;
constexpr int kHessen = 6;
constexpr int kThueringen = 15;

QString stateOf(int state)
{
    const std::string_view name = kStates[static_cast<std::size_t>(state)].name;
    return QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size()));
}

// Every code but Hamburg's has a title page; Baden-Württemberg, Bayern and
// Berlin have a page on distances, and Bayern two more pages, the last one
// with a word broken at a line end; Thüringen and the model code a page on
// escape routes. Hamburg's file is damaged.
void writeCodes(const QString& folder)
{
    for (int state = 0; state < kCodeCount; ++state) {
        const std::string_view fileName = kCodes[static_cast<std::size_t>(state)].fileName;
        const QString file = folder + QLatin1Char('/') +
            QString::fromUtf8(fileName.data(), static_cast<qsizetype>(fileName.size()));
        if (state == kModelCode) {
            ASSERT_TRUE(search::writeSamplePdf(
                file,
                {{"Musterbauordnung (MBO)", "§ 1 Anwendungsbereich",
                  "Dieses Gesetz gilt für bauliche Anlagen und Bauprodukte."},
                 {"§ 33 Erster und zweiter Rettungsweg",
                  "Für Nutzungseinheiten sind zwei Rettungswege nötig."}}));
            continue;
        }
        if (state == kHamburg) {
            QFile damaged(file);
            ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
            damaged.write(
                "%PDF-1.4\n1 0 obj\n<< /Type /Catalog /Pages 2 0 R >>\nendobj\n% cut off");
            continue;
        }
        std::vector<search::SamplePage> pages{
            {"Landesbauordnung " + stateOf(state), "§ 1 Anwendungsbereich",
             "Dieses Gesetz gilt für bauliche Anlagen und Bauprodukte."}};
        if (state <= 2)
            pages.push_back(
                {"§ 6 Abstandsflächen",
                 "Vor den Außenwänden von Gebäuden sind Abstandsflächen freizuhalten."});
        if (state == kThueringen)
            pages.push_back({"§ 33 Rettungswege", "Jede Nutzungseinheit hat zwei Rettungswege."});
        if (state == 1) {
            pages.push_back({"§ 7 Stellplätze", "Notwendige Stellplätze sind herzustellen."});
            pages.push_back({"§ 12 Brandschutz",
                             "Der Gebäudebrandschutz verlangt Abstandsflächen zu Nachbargebäuden.",
                             "Bekannte Sicher-", "heitslücken sind zu schließen."});
        }
        ASSERT_TRUE(search::writeSamplePdf(file, pages)) << file.toStdString();
    }
}

// Key by key; QTest::keyClicks knows ASCII only.
void typeKeys(QWidget* widget, const QString& text)
{
    for (const QChar c : text) {
        if (c.unicode() < 128)
            QTest::keyClick(widget, c.toLatin1());
        else
            QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
}

// What `probe` says once `ms` have passed from now. Timers run in the order
// they fall due: a timer of the view started before and due sooner has run
// by then, one due later has not.
template <class Probe> auto after(int ms, Probe probe)
{
    decltype(probe()) seen{};
    bool fired = false;
    QTimer timer;
    timer.setSingleShot(true);
    QObject::connect(&timer, &QTimer::timeout, [&] {
        seen = probe();
        fired = true;
    });
    timer.start(ms);
    EXPECT_TRUE(QTest::qWaitFor([&] { return fired; }, 60000));
    return seen;
}

// The groups' state and count; the note on which text it is (codes put in
// by hand count as official) is left to the tests of official texts.
QStringList groupTexts(const QTreeWidget* tree)
{
    QStringList texts;
    for (int i = 0; i < tree->topLevelItemCount(); ++i) {
        if (tree->topLevelItem(i)->childCount() > 0) {
            QString text = tree->topLevelItem(i)->text(0);
            text.remove(QRegularExpression(QStringLiteral(" – [^()]*$")));
            texts << text;
        }
    }
    return texts;
}

QStringList unsearchableTexts(const QTreeWidget* tree)
{
    QStringList texts;
    for (int i = 0; i < tree->topLevelItemCount(); ++i)
        if (tree->topLevelItem(i)->childCount() == 0)
            texts << tree->topLevelItem(i)->text(0);
    return texts;
}

// ---------------------------------------------------------------- fixture

class SearchUi : public ::testing::Test, protected FakeMainWindowPorts {
protected:
    static void SetUpTestSuite()
    {
        programDir_ = new QTemporaryDir;
        ASSERT_TRUE(programDir_->isValid());
        const QString documents = programDir_->filePath(QStringLiteral("Gesetze"));
        ASSERT_TRUE(QDir().mkpath(documents));
        writeCodes(documents);
    }
    static void TearDownTestSuite()
    {
        delete programDir_;
        programDir_ = nullptr;
    }

    void SetUp() override
    {
        system_.folder = std::filesystem::path(programDir_->path().toStdString()) / "";
        store_.aufruf = {ReadStatus::Ok, modeCode(DisplayMode::StandardHandler)};
        ASSERT_TRUE(indexDir_.isValid());
    }

    // A window with its own index, not yet shown.
    std::unique_ptr<MainWindow> makeWindow(const QString& indexFile = QString())
    {
        auto form = std::make_unique<MainWindow>(ports());
        service_ = new SearchService(indexFile.isEmpty() ? indexDir_.filePath("search.sqlite")
                                                         : indexFile);
        form->setSearchService(service_);
        return form;
    }

    // Shown, with its index built.
    std::unique_ptr<MainWindow> openWindow()
    {
        auto form = makeWindow();
        QSignalSpy finished(&service_->indexer(), &search::Indexer::finished);
        form->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(form.get()));
        EXPECT_TRUE(finished.wait(60000)) << "indexing ends";
        return form;
    }

    // Types the text as a user would and waits for the results.
    static void type(MainWindow& form, const QString& text)
    {
        SearchView* view = form.searchView();
        view->field()->setFocus();
        view->field()->clear();
        typeKeys(view->field(), text);
        ASSERT_TRUE(
            QTest::qWaitFor([&] { return view->resultsShown() && view->query() == text; }, 60000));
    }

    // Sets the text and presses Enter.
    static void enter(MainWindow& form, const QString& text)
    {
        SearchView* view = form.searchView();
        view->field()->setText(text);
        QTest::keyClick(view->field(), Qt::Key_Return);
    }

    static void clickHit(MainWindow& form, QTreeWidgetItem* item)
    {
        QTreeWidget* tree = form.searchView()->panel()->tree();
        tree->scrollToItem(item);
        QApplication::processEvents();
        const QRect rect = tree->visualItemRect(item);
        ASSERT_FALSE(rect.isEmpty());
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, rect.center());
    }

    // A program folder of the test's own, for tests that change its codes.
    void useOwnProgramFolder()
    {
        ASSERT_TRUE(ownProgramDir_.isValid());
        ASSERT_TRUE(QDir().mkpath(documents()));
        writeCodes(documents());
        system_.folder = std::filesystem::path(ownProgramDir_.path().toStdString()) / "";
    }
    QString documents() const { return ownProgramDir_.filePath(QStringLiteral("Gesetze")); }

    static QTemporaryDir* programDir_;
    QTemporaryDir ownProgramDir_;
    QTemporaryDir indexDir_;
    SearchService* service_ = nullptr;
};

QTemporaryDir* SearchUi::programDir_ = nullptr;

// ------------------------------------------------------------------ field

TEST_F(SearchUi, FieldAtTheRightOfTheTabRowAndCtrlShiftFFocusesIt)
{
    auto form = openWindow();
    SearchField* field = form->searchView()->field();
    Ribbon* ribbon = form->ribbon();
    EXPECT_TRUE(field->isVisible());
    EXPECT_EQ(field->placeholderText(), "In allen Bauordnungen suchen …");
    EXPECT_EQ(field->accessibleName(), "Suche in allen Bauordnungen");
    // In the tab row, right of the tabs, at the ribbon's right end.
    const QRect onRibbon(field->mapTo(ribbon, QPoint(0, 0)), field->size());
    const QRect tabs(ribbon->tabBar()->mapTo(ribbon, QPoint(0, 0)), ribbon->tabBar()->size());
    EXPECT_GE(onRibbon.top(), kRibbonCaptionRowHeight);
    EXPECT_LE(onRibbon.bottom(), kRibbonCaptionRowHeight + kRibbonTabRowHeight);
    EXPECT_GT(onRibbon.left(), tabs.right());
    EXPECT_GE(onRibbon.right(), ribbon->width() - 12);
    EXPECT_EQ(ribbon->height(), 127) << "the ribbon keeps its height";

    ribbon->tabBar()->setFocus();
    QTest::keyClick(form.get(), Qt::Key_F, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_TRUE(field->hasFocus());

    // Also from inside a code shown in the window; Ctrl+F stays the code's.
    store_.aufruf = {ReadStatus::Ok, modeCode(DisplayMode::InsideWindow)};
    form->loadSettings();
    form->openStateDocument(1);
    form->browserPanel()->pdfView()->setFocus();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F,
                    Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_TRUE(field->hasFocus());
    EXPECT_TRUE(form->browserPanel()->findBar()->isHidden());
}

// ---------------------------------------------------------------- results

TEST_F(SearchUi, TypingAWordListsHitsGroupedByStateWithCountsAfterAPause)
{
    auto form = openWindow();
    SearchView* view = form->searchView();
    SearchResultsPanel* panel = view->panel();
    QTreeWidget* tree = panel->tree();

    const auto shown = [&] { return view->resultsShown(); };
    view->field()->setFocus();
    // One letter waits for Enter: long after the pause, nothing is searched.
    typeKeys(view->field(), QStringLiteral("g"));
    EXPECT_FALSE(after(2 * SearchView::kTypingPauseMs, shown));
    QTest::keyClick(view->field(), Qt::Key_Return);
    EXPECT_TRUE(view->resultsShown());
    EXPECT_EQ(view->query(), "g");
    QTest::keyClick(view->field(), Qt::Key_Backspace);
    EXPECT_FALSE(view->resultsShown());

    typeKeys(view->field(), QStringLiteral("abstandsfl"));
    // Nothing is searched while keys still come, nor before the pause after
    // the last one has passed.
    EXPECT_FALSE(view->resultsShown());
    EXPECT_FALSE(after(SearchView::kTypingPauseMs / 2, shown));
    ASSERT_TRUE(QTest::qWaitFor(shown, 60000));
    EXPECT_TRUE(view->dock()->isVisible());
    EXPECT_EQ(view->query(), "abstandsfl");

    EXPECT_EQ(groupTexts(tree), (QStringList{"Baden-Württemberg (1)", "Bayern (2)", "Berlin (1)"}));
    EXPECT_EQ(panel->summaryText(), "4 Treffer in 3 Bauordnungen");
    EXPECT_EQ(panel->noticeText(), QString());

    QTreeWidgetItem* bayern = panel->groupOf(1);
    ASSERT_NE(bayern, nullptr);
    ASSERT_EQ(bayern->childCount(), 2);
    EXPECT_TRUE(bayern->isExpanded());
    QTreeWidgetItem* first = bayern->child(0);
    EXPECT_EQ(first->data(0, SearchResultsPanel::kPageRole), QVariant(1));
    EXPECT_TRUE(first->text(0).startsWith("S. 2 – § 6 Abstandsflächen – "))
        << first->text(0).toStdString();
    const QString html = first->data(0, SearchResultsPanel::kHtmlRole).toString();
    EXPECT_EQ(first->data(0, SearchResultsPanel::kPageLabelRole), QVariant("S. 2"));
    EXPECT_EQ(first->data(0, SearchResultsPanel::kHeadingRole), QVariant("§ 6 Abstandsflächen"));
    EXPECT_TRUE(html.contains("<b>Abstandsfl</b>ächen freizuhalten")) << html.toStdString();
    EXPECT_TRUE(bayern->child(1)->text(0).startsWith("S. 4 – § 12 Brandschutz – "));

    // The damaged code is named, and cannot be clicked.
    EXPECT_EQ(unsearchableTexts(tree), QStringList{"Hamburg – nicht durchsuchbar"});
    QTreeWidgetItem* hamburg = tree->topLevelItem(tree->topLevelItemCount() - 1);
    EXPECT_FALSE(hamburg->flags() & Qt::ItemIsSelectable);
}

// What a screen reader finds in the list: a name on every cell it offers,
// groups, hits, the "more" rows and the header alike, and on the list's
// scroll bars.
TEST_F(SearchUi, AScreenReaderFindsANameOnEveryCellOfTheResults)
{
    auto form = openWindow();
    type(*form, QStringLiteral("abstandsfl"));
    QTreeWidget* tree = form->searchView()->panel()->tree();
    QApplication::processEvents();
    QAccessibleInterface* list = QAccessible::queryAccessibleInterface(tree);
    ASSERT_NE(list, nullptr);
    ASSERT_GT(list->childCount(), 1);
    for (int i = 0; i < list->childCount(); ++i) {
        QAccessibleInterface* cell = list->child(i);
        ASSERT_NE(cell, nullptr) << i;
        const QString name = cell->text(QAccessible::Name);
        bool number = false;
        name.toInt(&number);
        EXPECT_FALSE(name.trimmed().isEmpty() || number)
            << "cell " << i << " (role " << cell->role() << ") is read as '" << name.toStdString()
            << "'";
    }

    // Every scroll bar of the window, the list's and those of a code opened
    // from it (page view and outline) among them.
    clickHit(*form, tree->topLevelItem(0)->child(0));
    auto* outline = form->findChild<QAbstractButton*>("PdfOutlineToggle");
    ASSERT_NE(outline, nullptr);
    if (!outline->isChecked())
        QTest::mouseClick(outline, Qt::LeftButton);
    ASSERT_NE(form->findChild<QWidget*>("PdfOutline"), nullptr);
    for (QScrollBar* bar : form->findChildren<QScrollBar*>()) {
        QWidget* area = bar->parentWidget() ? bar->parentWidget()->parentWidget() : nullptr;
        EXPECT_FALSE(QAccessible::queryAccessibleInterface(bar)->text(QAccessible::Name).isEmpty())
            << (area ? area->metaObject()->className() + std::string(" ") +
                        area->objectName().toStdString()
                     : "");
    }
}

TEST_F(SearchUi, WordsMustAllBeOnThePageAndQuotedTextIsAPhrase)
{
    struct Case {
        const char* query;
        QStringList groups;
        const char* summary;
    };
    const QStringList distances{"Baden-Württemberg (1)", "Bayern (1)", "Berlin (1)"};
    const Case cases[] = {
        {"freizuhalten abstandsflächen", distances, "3 Treffer in 3 Bauordnungen"},
        {"\"sind Abstandsflächen freizuhalten\"", distances, "3 Treffer in 3 Bauordnungen"},
        {"„Abstandsflächen sind“", {}, "Keine Treffer"},
        {"\"freizuhalten Abstandsflächen\"", {}, "Keine Treffer"},
        {"ABSTANDSFLÄCHEN brandschutz", {"Bayern (1)"}, "1 Treffer in 1 Bauordnung"},
        {"stellplätze herzustellen", {"Bayern (1)"}, "1 Treffer in 1 Bauordnung"},
        {"Zauneidechse", {}, "Keine Treffer"},
    };
    auto form = openWindow();
    SearchResultsPanel* panel = form->searchView()->panel();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.query);
        enter(*form, QString::fromUtf8(c.query));
        EXPECT_TRUE(form->searchView()->resultsShown());
        EXPECT_EQ(groupTexts(panel->tree()), c.groups);
        EXPECT_EQ(panel->summaryText(), QString::fromUtf8(c.summary));
        EXPECT_EQ(unsearchableTexts(panel->tree()), QStringList{"Hamburg – nicht durchsuchbar"});
    }
}

TEST_F(SearchUi, ASearchBeforeIndexingEndedSaysMoreIsComingAndFillsInLater)
{
    auto form = makeWindow();
    QSignalSpy finished(&service_->indexer(), &search::Indexer::finished);
    QStringList messages;
    QObject::connect(form->statusBar(), &QStatusBar::messageChanged,
                     [&](const QString& message) { messages << message; });

    // Typed before the window is up: the index is not even started.
    enter(*form, QStringLiteral("Gebäudebrandschutz"));
    SearchResultsPanel* panel = form->searchView()->panel();
    EXPECT_EQ(panel->summaryText(), "Keine Treffer");
    EXPECT_EQ(panel->noticeText(), "Die Suche läuft noch – weitere Treffer folgen.");

    form->show();
    ASSERT_TRUE(finished.wait(60000));
    QApplication::processEvents();
    EXPECT_EQ(groupTexts(panel->tree()), QStringList{"Bayern (1)"});
    EXPECT_EQ(panel->noticeText(), QString());
    EXPECT_TRUE(messages.contains("Suchindex: Bayern (2 von 17) …"))
        << messages.join('|').toStdString();
    EXPECT_EQ(form->statusBar()->currentMessage(), "Suchindex bereit");
}

TEST_F(SearchUi, WithoutAnIndexTheResultsSaySo)
{
    // A cache path that cannot be created.
    auto form = makeWindow(QStringLiteral("/proc/perimax-no-such/search.sqlite"));
    QSignalSpy finished(&service_->indexer(), &search::Indexer::finished);
    form->show();
    ASSERT_TRUE(finished.wait(60000));
    enter(*form, QStringLiteral("Abstandsflächen"));
    // Which folder and why.
    const QString why = QStringLiteral(
        "Der Suchindex kann im Ordner „/proc/perimax-no-such“ nicht angelegt werden (");
    EXPECT_TRUE(form->searchView()->panel()->summaryText().startsWith(
        "Der Suchindex ist nicht verfügbar. " + why))
        << form->searchView()->panel()->summaryText().toStdString();
    EXPECT_TRUE(form->statusBar()->currentMessage().startsWith("Suchindex nicht verfügbar: " + why))
        << form->statusBar()->currentMessage().toStdString();

    MainWindow bare(ports()); // no service at all
    bare.show();
    enter(bare, QStringLiteral("Abstandsflächen"));
    EXPECT_EQ(bare.searchView()->panel()->summaryText(), "Der Suchindex ist nicht verfügbar.");
}

// A search over many pages shows its first states at once and adds the
// others through the event loop, ending as the whole search; a query entered
// or typed over it never shows the old one's hits.
TEST_F(SearchUi, ALargeSearchShowsItsFirstStatesAtOnceAndTheRestFollow)
{
    useOwnProgramFolder();
    // Four codes with distances on each of 20 pages: more than is shown at once.
    for (const int state : {0, 2, 3, 4}) {
        std::vector<search::SamplePage> pages;
        for (int page = 1; page <= 20; ++page)
            pages.push_back({QStringLiteral("§ %1 Abstandsflächen").arg(page),
                             QStringLiteral("Abstandsflächen sind freizuhalten.")});
        const std::string_view file = kCodes[static_cast<std::size_t>(state)].fileName;
        ASSERT_TRUE(search::writeSamplePdf(
            documents() + QLatin1Char('/') +
                QString::fromUtf8(file.data(), static_cast<qsizetype>(file.size())),
            pages));
    }
    auto form = openWindow();
    SearchView* view = form->searchView();
    SearchResultsPanel* panel = view->panel();
    QTreeWidget* tree = panel->tree();
    const QStringList hamburg{"Hamburg – nicht durchsuchbar"};
    const QStringList all{"Baden-Württemberg (20)", "Bayern (2)", "Berlin (20)", "Brandenburg (20)",
                          "Bremen (20)"};

    enter(*form, QStringLiteral("abstandsfl"));
    EXPECT_EQ(groupTexts(tree),
              (QStringList{"Baden-Württemberg (20)", "Bayern (2)", "Berlin (20)"}));
    EXPECT_EQ(unsearchableTexts(tree), hamburg);
    ASSERT_TRUE(QTest::qWaitFor([&] { return groupTexts(tree) == all; }, 60000))
        << groupTexts(tree).join('|').toStdString();
    EXPECT_EQ(unsearchableTexts(tree), hamburg) << "below the groups";
    EXPECT_EQ(panel->summaryText(), "82 Treffer in 5 Bauordnungen");
    QTreeWidgetItem* bremen = panel->groupOf(4);
    ASSERT_NE(bremen, nullptr);
    ASSERT_EQ(bremen->childCount(), 20);
    EXPECT_TRUE(bremen->isExpanded());
    EXPECT_TRUE(bremen->child(19)->text(0).startsWith("S. 20 – § 20 Abstandsflächen – "))
        << bremen->child(19)->text(0).toStdString();

    // Rows added to the list from here on.
    QStringList added;
    QObject::connect(tree->model(), &QAbstractItemModel::rowsInserted,
                     [&](const QModelIndex& parent, int first, int last) {
                         for (int row = first; row <= last && !parent.isValid(); ++row)
                             added << tree->topLevelItem(row)->text(0);
                     });

    // Another query entered while the first fills in.
    enter(*form, QStringLiteral("abstandsfl"));
    added.clear();
    enter(*form, QStringLiteral("Stellplätze"));
    // Complete at once; the first query's next part, were it still to come,
    // would be due now.
    EXPECT_EQ(after(0, [&] { return added; }),
              (QStringList{"Bayern (1) – amtliche Fassung", "Hamburg – nicht durchsuchbar"}));
    EXPECT_EQ(groupTexts(tree), QStringList{"Bayern (1)"});
    EXPECT_EQ(panel->summaryText(), "1 Treffer in 1 Bauordnung");

    // Typed on: the first query adds nothing more, the new one follows.
    enter(*form, QStringLiteral("abstandsfl"));
    added.clear();
    typeKeys(view->field(), QStringLiteral("x"));
    // The first query's next part was due long before the pause ended.
    ASSERT_TRUE(QTest::qWaitFor([&] { return view->query() == "abstandsflx"; }, 60000));
    EXPECT_EQ(added, hamburg);
    EXPECT_EQ(groupTexts(tree), QStringList());
    EXPECT_EQ(panel->summaryText(), "Keine Treffer");
}

// ---------------------------------------------------------------- opening

TEST_F(SearchUi, AClickOnAHitShowsTheCodeInsideTheWindowAtThatPageWhateverTheMode)
{
    for (const DisplayMode mode :
         {DisplayMode::StandardHandler, DisplayMode::ChosenProgram, DisplayMode::InsideWindow}) {
        SCOPED_TRACE(static_cast<int>(mode));
        store_.aufruf = {ReadStatus::Ok, modeCode(mode)};
        shell_.calls.clear();
        auto form = openWindow();
        BrowserPanel* browser = form->browserPanel();
        ASSERT_TRUE(browser->isHidden());

        type(*form, QStringLiteral("Abstandsflächen"));
        QTreeWidgetItem* bayern = form->searchView()->panel()->groupOf(1);
        ASSERT_NE(bayern, nullptr);
        ASSERT_EQ(bayern->childCount(), 2);
        clickHit(*form, bayern->child(0));

        EXPECT_TRUE(browser->isVisible());
        EXPECT_EQ(browser->showing(), BrowserPanel::Showing::Pdf);
        EXPECT_TRUE(browser->address().endsWith("/Gesetze/By1.pdf"))
            << browser->address().toStdString();
        EXPECT_EQ(browser->pageView()->readingPage(), 1);
        ASSERT_TRUE(
            QTest::qWaitFor([&] { return !browser->pageView()->highlights().empty(); }, 60000));
        for (const PdfTextHit& hit : browser->pageView()->highlights())
            EXPECT_EQ(hit.page, 1);
        EXPECT_TRUE(shell_.calls.empty()) << "nothing opened outside the window";
        EXPECT_TRUE(form->searchView()->resultsShown()) << "the list stays for the next hit";

        // The next hit in the same code, then one in another.
        clickHit(*form, bayern->child(1));
        EXPECT_EQ(browser->pageView()->readingPage(), 3);
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                const auto& marks = browser->pageView()->highlights();
                return !marks.empty() && marks.front().page == 3;
            },
            60000));
        clickHit(*form, form->searchView()->panel()->groupOf(2)->child(0));
        EXPECT_TRUE(browser->address().endsWith("/Gesetze/Bln1.pdf"));
        EXPECT_EQ(browser->pageView()->readingPage(), 1);
    }
}

// pdfium reports a word broken at a line end with U+FFFE for the hyphen:
// the hit the list offers is marked on both lines when opened, and Ctrl+F
// on that page finds it as well.
TEST_F(SearchUi, AWordBrokenAtALineEndIsMarkedWhenOpenedAndFoundWithCtrlF)
{
    auto form = openWindow();
    BrowserPanel* browser = form->browserPanel();
    type(*form, QStringLiteral("Sicherheitslücken"));
    QTreeWidgetItem* bayern = form->searchView()->panel()->groupOf(1);
    ASSERT_NE(bayern, nullptr);
    ASSERT_EQ(bayern->childCount(), 1);
    clickHit(*form, bayern->child(0));

    EXPECT_EQ(browser->pageView()->readingPage(), 3);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !browser->pageView()->highlights().empty(); }, 60000));
    ASSERT_EQ(browser->pageView()->highlights().size(), 1u);
    EXPECT_EQ(browser->pageView()->highlights()[0].page, 3);
    EXPECT_EQ(browser->pageView()->hitRects(0).size(), 2);

    QTest::keyClick(browser, Qt::Key_F, Qt::ControlModifier);
    PdfFindBar* bar = browser->findBar();
    ASSERT_TRUE(bar->isVisible());
    typeKeys(bar->field(), QStringLiteral("Sicherheitslücken"));
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return !browser->finder()->running() && !bar->countText().endsWith(u'…'); }, 60000));
    EXPECT_EQ(bar->countText(), QStringLiteral("1 von 1 Treffer"));
    EXPECT_EQ(browser->pageView()->highlights()[0].page, 3);
}

// The model code has no ribbon button: its hits, listed after the states'
// under its own name, are the way to it, and open it like a state's.
TEST_F(SearchUi, HitsInTheModelCodeFollowTheStatesAsMusterbauordnungAndOpenAtTheirPage)
{
    auto form = openWindow();
    BrowserPanel* browser = form->browserPanel();
    SearchResultsPanel* panel = form->searchView()->panel();
    type(*form, QStringLiteral("Rettungswege"));
    EXPECT_EQ(groupTexts(panel->tree()), (QStringList{"Thüringen (1)", "Musterbauordnung (1)"}));
    EXPECT_EQ(panel->summaryText(), "2 Treffer in 2 Bauordnungen");
    EXPECT_EQ(unsearchableTexts(panel->tree()), QStringList{"Hamburg – nicht durchsuchbar"});
    QTreeWidgetItem* model = panel->groupOf(kModelCode);
    ASSERT_NE(model, nullptr);
    EXPECT_EQ(model->text(0), "Musterbauordnung (1) – amtliche Fassung");
    ASSERT_EQ(model->childCount(), 1);
    EXPECT_TRUE(model->child(0)->text(0).startsWith("S. 2 – § 33 Erster und zweiter Rettungsweg"))
        << model->child(0)->text(0).toStdString();

    clickHit(*form, model->child(0));
    EXPECT_TRUE(browser->isVisible());
    EXPECT_TRUE(browser->address().endsWith("/Gesetze/Mbo1.pdf"))
        << browser->address().toStdString();
    EXPECT_EQ(browser->pageView()->readingPage(), 1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !browser->pageView()->highlights().empty(); }, 60000));
    EXPECT_EQ(browser->pageView()->highlights()[0].page, 1);
    EXPECT_TRUE(shell_.calls.empty()) << "nothing opened outside the window";
    EXPECT_EQ(form->shownCode(), kModelCode);
    EXPECT_EQ(form->findChild<QLabel*>(names::kDocumentNote)->text(),
              "Musterbauordnung – amtliche Fassung");

    // Shown from elsewhere (the comparison) by its id, at a page; ids
    // outside the table change nothing.
    form->showCode(kModelCode, 0);
    EXPECT_EQ(browser->pageView()->readingPage(), 0);
    for (const int outside : {-1, kCodeCount}) {
        form->showCode(outside, 1);
        EXPECT_TRUE(browser->address().endsWith("/Gesetze/Mbo1.pdf"));
        EXPECT_EQ(form->shownCode(), kModelCode);
    }
}

TEST_F(SearchUi, KeyboardDownIntoTheListEnterOpensEscapeCloses)
{
    auto form = openWindow();
    SearchView* view = form->searchView();
    type(*form, QStringLiteral("Stellplätze"));

    QTest::keyClick(view->field(), Qt::Key_Down);
    QTreeWidget* tree = view->panel()->tree();
    EXPECT_TRUE(tree->hasFocus());
    ASSERT_NE(tree->currentItem(), nullptr);
    EXPECT_EQ(tree->currentItem()->data(0, SearchResultsPanel::kPageRole), QVariant(2));
    QTest::keyClick(tree, Qt::Key_Return);
    EXPECT_TRUE(form->browserPanel()->address().endsWith("/Gesetze/By1.pdf"));
    EXPECT_EQ(form->browserPanel()->pageView()->readingPage(), 2);

    QTest::keyClick(tree, Qt::Key_Escape);
    EXPECT_FALSE(view->resultsShown());
    EXPECT_TRUE(view->field()->hasFocus());

    QTest::keyClick(view->field(), Qt::Key_Return);
    EXPECT_TRUE(view->resultsShown());
    QTest::keyClick(view->field(), Qt::Key_Escape);
    EXPECT_FALSE(view->resultsShown());

    // And so does the list's own close button.
    QTest::keyClick(view->field(), Qt::Key_Return);
    auto* close = view->dock()->findChild<QAbstractButton*>("qt_dockwidget_closebutton");
    ASSERT_NE(close, nullptr);
    EXPECT_EQ(close->accessibleName(), "Suchergebnisse schließen");
    QTest::mouseClick(close, Qt::LeftButton);
    EXPECT_FALSE(view->resultsShown());

    // Emptying the field closes the list as well.
    type(*form, QStringLiteral("Stellplätze"));
    view->field()->clear();
    EXPECT_FALSE(view->resultsShown());
}

TEST_F(SearchUi, TheResultsLeaveTheBackgroundCentredInTheFreeArea)
{
    auto form = openWindow();
    QWidget* background = form->backgroundPanel();
    QWidget* image = form->backgroundPicture();
    auto centred = [&] {
        return image->pos() ==
            QPoint((background->width() + form->linksPanel()->width()) / 2 - image->width() / 2,
                   background->height() / 2 - image->height() / 2);
    };
    const int fullWidth = background->width();
    ASSERT_TRUE(centred());

    type(*form, QStringLiteral("Abstandsflächen"));
    QApplication::processEvents();
    EXPECT_LT(background->width(), fullWidth) << "the list sits beside the content area";
    EXPECT_TRUE(centred());
    EXPECT_TRUE(form->browserPanel()->isHidden()) << "searching alone shows no code";

    form->searchView()->closeResults();
    QApplication::processEvents();
    EXPECT_EQ(background->width(), fullWidth);
    EXPECT_TRUE(centred());
}

// ---------------------------------------------------------- changed codes

// Hessen's code replaced while its hits are listed: a click on one opens
// nothing (its page and words are the old file's) and says so; once the
// index has read the new file the same search runs again by itself.
TEST_F(SearchUi, AHitInACodeReplacedSinceOpensNothingAndTheResultsFollow)
{
    useOwnProgramFolder();
    auto form = openWindow();
    SearchView* view = form->searchView();
    SearchResultsPanel* panel = view->panel();
    QTreeWidget* tree = panel->tree();
    BrowserPanel* browser = form->browserPanel();

    type(*form, QStringLiteral("Landesbauordnung Hessen"));
    QTreeWidgetItem* hessen = panel->groupOf(kHessen);
    ASSERT_NE(hessen, nullptr);
    ASSERT_EQ(hessen->childCount(), 1);
    tree->scrollToItem(hessen->child(0));
    QApplication::processEvents();
    const QPoint hit = tree->visualItemRect(hessen->child(0)).center();

    // Saved over by rename, and clicked before the program has looked.
    const QString beside = documents() + QStringLiteral("/neu.tmp");
    ASSERT_TRUE(
        search::writeSamplePdf(beside,
                               {{"Hessische Bauordnung", "§ 1 Anwendungsbereich"},
                                {"§ 6 Abstandsflächen", "Die Zauneidechse ist zu schützen."}}));
    ASSERT_EQ(std::rename(QFile::encodeName(beside).constData(),
                          QFile::encodeName(documents() + QStringLiteral("/Hs1.pdf")).constData()),
              0);
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, hit);

    EXPECT_TRUE(browser->isHidden()) << "the new file is not opened at the old hit's page";
    EXPECT_TRUE(shell_.calls.empty());
    EXPECT_EQ(panel->noticeText(), "Die Datei wurde geändert – Suche wird aktualisiert …");
    EXPECT_TRUE(view->resultsShown());

    ASSERT_TRUE(QTest::qWaitFor([&] { return panel->noticeText().isEmpty(); }, 60000));
    EXPECT_EQ(view->query(), "Landesbauordnung Hessen");
    EXPECT_EQ(panel->groupOf(kHessen), nullptr);
    EXPECT_EQ(panel->summaryText(), "Keine Treffer");

    // The new file's hits open where they are.
    enter(*form, QStringLiteral("Zauneidechse"));
    hessen = panel->groupOf(kHessen);
    ASSERT_NE(hessen, nullptr);
    ASSERT_EQ(hessen->childCount(), 1);
    clickHit(*form, hessen->child(0));
    EXPECT_TRUE(browser->isVisible());
    EXPECT_TRUE(browser->address().endsWith("/Gesetze/Hs1.pdf"))
        << browser->address().toStdString();
    EXPECT_EQ(browser->pageView()->readingPage(), 1);
    EXPECT_EQ(panel->noticeText(), QString());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !browser->pageView()->highlights().empty(); }, 60000));
    EXPECT_EQ(browser->pageView()->highlights().front().page, 1);

    // Replaced again while the results are put away, and read by the index
    // before they are shown again: their hits are of the file before.
    view->closeResults();
    QSignalSpy finished(&service_->indexer(), &search::Indexer::finished);
    ASSERT_TRUE(
        search::writeSamplePdf(beside,
                               {{"Hessische Bauordnung", "§ 1 Anwendungsbereich"},
                                {"§ 2 Begriffe", "Bauliche Anlagen sind ..."},
                                {"§ 6 Abstandsflächen", "Die Blindschleiche ist zu schützen."}}));
    ASSERT_EQ(std::rename(QFile::encodeName(beside).constData(),
                          QFile::encodeName(documents() + QStringLiteral("/Hs1.pdf")).constData()),
              0);
    ASSERT_TRUE(finished.wait(60000));
    ASSERT_TRUE(service_->indexer().isDocumentCurrent(kHessen));
    view->dock()->show();
    hessen = panel->groupOf(kHessen);
    ASSERT_NE(hessen, nullptr);
    tree->scrollToItem(hessen->child(0));
    QApplication::processEvents();
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {},
                      tree->visualItemRect(hessen->child(0)).center());
    EXPECT_EQ(panel->noticeText(), "Die Datei wurde geändert – die Treffer sind neu ermittelt.");
    EXPECT_EQ(panel->groupOf(kHessen), nullptr) << "the new file has no Zauneidechse";
}

// A code deleted while its hits are listed: its hits go by themselves and
// it is named as not searchable; repaired, Hamburg's code is found.
TEST_F(SearchUi, ResultsShownFollowCodesDeletedAndRepairedWhileRunning)
{
    useOwnProgramFolder();
    auto form = openWindow();
    SearchResultsPanel* panel = form->searchView()->panel();

    type(*form, QStringLiteral("Anwendungsbereich"));
    ASSERT_NE(panel->groupOf(1), nullptr);
    ASSERT_EQ(unsearchableTexts(panel->tree()), QStringList{"Hamburg – nicht durchsuchbar"});

    ASSERT_TRUE(QFile::remove(documents() + QStringLiteral("/By1.pdf")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return panel->groupOf(1) == nullptr; }, 60000));
    EXPECT_EQ(unsearchableTexts(panel->tree()),
              (QStringList{"Bayern – nicht durchsuchbar", "Hamburg – nicht durchsuchbar"}));

    ASSERT_TRUE(search::writeSamplePdf(documents() + QStringLiteral("/Hh1.pdf"),
                                       {{"Landesbauordnung Hamburg", "§ 1 Anwendungsbereich"}}));
    ASSERT_TRUE(QTest::qWaitFor([&] { return panel->groupOf(kHamburg) != nullptr; }, 60000));
    EXPECT_EQ(unsearchableTexts(panel->tree()), QStringList{"Bayern – nicht durchsuchbar"});
}

} // namespace
} // namespace perimax::testing
