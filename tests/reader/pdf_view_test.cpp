// Inside a code: find with its count and hits, the outline, zoom keys, the
// page and zoom kept per code, and showPage for the search results. Runs on
// the sample codes that make_documents writes (with outlines) and on a small
// PDF of known text written here with QPdfWriter. The codes are only read.
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QDir>
#include <QDockWidget>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPdfBookmarkModel>
#include <QPdfDocument>
#include <QPdfSelection>
#include <QPdfWriter>
#include <QProcess>
#include <QScrollBar>
#include <QSettings>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QTreeView>
#include <gtest/gtest.h>

#include "core/object_names.h"
#include "core/utf8_path.h"
#include "gui/browser_panel.h"
#include "gui/main_window.h"
#include "gui/search_view.h"
#include "reader/outline_panel.h"
#include "reader/pdf_find_bar.h"
#include "reader/pdf_page_view.h"
#include "reader/pdf_pane_widget.h"
#include "reader/pdf_text_finder.h"
#include "search/text_rules.h"
#include "support/fake_main_window_ports.h"
#include "support/fakes.h"

namespace perimax::testing {
namespace {

// These tests look inside the PDF pane, so they use the one linked here
// rather than the module's copy.
const bool linkedPane = (usePdfPane(&createPdfPaneWidget), true);

// ------------------------------------------------------------ environment

QTemporaryDir* configHome = nullptr;
// Both folders are created in Environment::SetUp and deleted in its TearDown, so they last for the
// whole test run.
QTemporaryDir* probeDir = nullptr;

// Known text. Page 1 has nothing to find; on page 2 the phrase "Tiefe der
// Abstandsfläche" is broken across two lines.
const std::vector<QStringList> kProbePages{
    {"Erster Abschnitt", "Abstandsflächen sind freizuhalten.", "DIE ABSTANDSFLÄCHE BETRÄGT 0,4 H."},
    {"Hier steht nichts dazu."},
    {"Die Tiefe der", "Abstandsfläche richtet sich nach der Wandhöhe.",
     "Eine abstandsfläche und noch eine Abstandsfläche."},
};
// Words broken at line ends with a hyphen.
const std::vector<QStringList> kBrokenWords{
    {"Bekannte Sicher-", "heitslücken der Windows-", "Programme in Gewerbe-",
     "und Industriegebieten."},
};

// At 72 dots per inch one device unit is one point. Lines start at x 72, the first baseline at y
// 100, each next one 18 lower: the third line sits at y 136.
bool writeTextPdf(const QString& file, const std::vector<QStringList>& pages,
                  QPageSize::PageSizeId size = QPageSize::A4)
{
    QPdfWriter writer(file);
    writer.setPageSize(QPageSize(size));
    writer.setResolution(72);
    writer.setPageMargins(QMarginsF(0, 0, 0, 0));
    QPainter painter(&writer);
    // An inactive painter means the file could not be opened for writing.
    if (!painter.isActive())
        return false;
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPointSizeF(12);
    painter.setFont(font);
    for (std::size_t i = 0; i < pages.size(); ++i) {
        // The writer starts with one page already, so a new page is added only before the second
        // and later ones.
        if (i > 0)
            writer.newPage();
        int y = 100;
        for (const QString& line : pages[i]) {
            painter.drawText(72, y, line);
            y += 18;
        }
    }
    // end() finishes the file and reports whether that worked.
    return painter.end();
}

// A settings folder of the tests' own (QSettings reads XDG_CONFIG_HOME
// once) and the probe PDF; the sample codes are written by the build into
// <PERIMAX_SAMPLE_PROGRAM>/Gesetze.
class Environment : public ::testing::Environment {
public:
    void SetUp() override
    {
        configHome = new QTemporaryDir;
        probeDir = new QTemporaryDir;
        ASSERT_TRUE(configHome->isValid() && probeDir->isValid());
        // Set before any QSettings is made, because QSettings reads XDG_CONFIG_HOME only once.
        // Every test's settings then land in this temporary folder.
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(configHome->path()));
        // Without the sample codes from the build, the tests that open them could not run.
        ASSERT_TRUE(QFile::exists(QStringLiteral(PERIMAX_SAMPLE_PROGRAM "/Gesetze/By1.pdf")));
        ASSERT_TRUE(writeTextPdf(probeDir->filePath(QStringLiteral("Probe.pdf")), kProbePages));
        ASSERT_TRUE(writeTextPdf(probeDir->filePath(QStringLiteral("ProbeA5.pdf")), kProbePages,
                                 QPageSize::A5));
        ASSERT_TRUE(writeTextPdf(probeDir->filePath(QStringLiteral("Broken.pdf")), kBrokenWords));
    }
    void TearDown() override
    {
        delete configHome;
        delete probeDir;
    }
};

// Registering at static initialisation makes SetUp run before any test. Google Test takes
// ownership of the Environment.
const auto* const kEnvironment = ::testing::AddGlobalTestEnvironment(new Environment);

QString code(const char* fileName)
{
    return QStringLiteral(PERIMAX_SAMPLE_PROGRAM "/Gesetze/") + QLatin1String(fileName);
}

QString probePdf()
{
    return probeDir->filePath(QStringLiteral("Probe.pdf"));
}

void forgetReadingPlaces()
{
    // With these organisation and application names, the settings file is Tolvane/Perimax2016.conf
    // under configHome, which a later test reads directly.
    QSettings settings(QSettings::NativeFormat, QSettings::UserScope, "Tolvane", "Perimax2016");
    // Removing every reading place makes each test open codes at their first page with the default
    // zoom.
    settings.remove(QStringLiteral("Lesepositionen"));
}

// ------------------------------------------------------------------ helpers

template <class T> T* child(const QWidget& parent, const char* name)
{
    // EXPECT_NE records a missing child but still returns null. Callers that go on use it check it
    // themselves, as some do with ASSERT_NE.
    T* found = parent.findChild<T*>(QLatin1String(name));
    EXPECT_NE(found, nullptr) << name;
    return found;
}

std::unique_ptr<BrowserPanel> openPanel(const QString& file, QSize size = QSize(900, 700))
{
    auto panel = std::make_unique<BrowserPanel>();
    panel->resize(size);
    panel->show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(panel.get()));
    // Activating the panel sends QTest's key clicks to it.
    QApplication::setActiveWindow(panel.get());
    panel->navigate(file);
    // Events are processed once, so the navigation can start laying out the document before the
    // test looks.
    QApplication::processEvents();
    return panel;
}

// The outline is read once the first page is on the screen.
void waitForOutline(BrowserPanel& panel)
{
    // outlinePending clears once the outline has been read, or needs no reading. The wait gives up
    // after 5 seconds.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !panel.outlinePending(); }, 5000));
}

void waitForFind(BrowserPanel& panel)
{
    // The spy is made only while the finder is running. A search that has already finished would
    // never send finished again, and the wait would time out.
    if (panel.finder()->running()) {
        QSignalSpy done(panel.finder(), &PdfTextFinder::finished);
        ASSERT_TRUE(done.wait(20000));
    }
    // Processing events afterwards lets the count label and the marks take the results.
    QApplication::processEvents();
}

// The find bar's text as a user types it.
void typeFind(BrowserPanel& panel, const QString& text)
{
    QLineEdit* field = panel.findBar()->field();
    field->clear();
    // Key by key; QTest names ASCII keys only, the rest come as text.
    for (const QChar c : text) {
        // QTest::keyClick takes an ASCII character. For any other character a key press of key 0
        // carrying the text is sent instead.
        if (c.unicode() < 0x80) {
            QTest::keyClick(field, c.toLatin1());
        } else {
            QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
            QApplication::sendEvent(field, &press);
        }
    }
    // Checks that the field received every character before the search is awaited.
    ASSERT_EQ(field->text(), text);
    waitForFind(panel);
}

// The count as shown, which is also what a screen reader reads.
QString countText(const BrowserPanel& panel)
{
    const QString shown = panel.findBar()->countText();
    QAccessibleInterface* label = QAccessible::queryAccessibleInterface(
        panel.findBar()->findChild<QLabel*>(QStringLiteral("PdfFindCount")));
    // The accessible name of the count label must match the shown text, so a screen reader reads
    // the same count.
    EXPECT_TRUE(label && label->text(QAccessible::Name) == shown)
        << "read aloud: the count " << shown.toStdString();
    return shown;
}

const PdfTextHit* currentHit(const BrowserPanel& panel)
{
    const PdfPageView* view = panel.pageView();
    const int current = view->currentHighlight();
    // A negative index means no current hit, and null is returned.
    return current < 0 ? nullptr : &view->highlights()[static_cast<std::size_t>(current)];
}

// The current hit is drawn inside the viewport.
::testing::AssertionResult currentHitInView(const BrowserPanel& panel)
{
    const PdfTextHit* hit = currentHit(panel);
    if (!hit)
        return ::testing::AssertionFailure() << "no current hit";
    PdfPageView* view = panel.pageView();
    // This is the viewport's own area in its coordinates, which viewportRect maps page rectangles
    // into.
    const QRectF area(QPointF(0, 0), QSizeF(view->viewport()->size()));
    const QList<QRectF> rects = view->hitRects(view->currentHighlight());
    if (rects.isEmpty())
        return ::testing::AssertionFailure() << "the current hit has no place on its page";
    // A hit may have several rectangles, one per line it covers. Each must lie wholly in view.
    for (const QRectF& rect : rects) {
        const QRectF shown = view->viewportRect(hit->page, rect);
        if (!area.contains(shown))
            return ::testing::AssertionFailure() << "hit on page " << hit->page << " at y "
                                                 << shown.top() << " outside the viewport";
    }
    return ::testing::AssertionSuccess();
}

QString hitText(const BrowserPanel& panel, const PdfTextHit& hit)
{
    // start and length are character positions in the page's text, so the selection gives back
    // exactly the hit's text.
    return panel.pdfDocument()->getSelectionAtIndex(hit.page, hit.start, hit.length).text();
}

std::vector<int> hitPages(const BrowserPanel& panel)
{
    std::vector<int> pages;
    for (const PdfTextHit& hit : panel.pageView()->highlights())
        pages.push_back(hit.page);
    return pages;
}

// ------------------------------------------------------------ text matching

TEST(PdfFindText, CaseBlanksSoftHyphensAndOverlaps)
{
    struct Case {
        const char* name;
        QString text;
        QStringList terms;
        std::vector<TextRange> expected;
    };
    // Worked examples. "Die Abstandsfläche" matches at 4 for 14 characters. In "Tiefe
    // der\r\nAbstandsfläche" the phrase starts at 6 and runs 3+2+14 = 19. The blank run "Tiefe  \t
    // der" is 5+4+3 = 12. The soft hyphen counts in the 8 characters of Ge·bäude. "aaaa" gives two
    // non-overlapping hits.
    const std::vector<Case> cases{
        {"plain", "Die Abstandsfläche", {"abstandsfläche"}, {{4, 14}}},
        {"capitals with umlauts", "DIE ABSTANDSFLÄCHEN", {"abstandsfläche"}, {{4, 14}}},
        {"fragment of a compound", "Gebäudebrandschutz", {"brandschutz"}, {{7, 11}}},
        {"phrase across a line end",
         "Tiefe der\r\nAbstandsfläche",
         {"der abstandsfläche"},
         {{6, 19}}},
        {"runs of blanks", "Tiefe  \t der", {"tiefe der"}, {{0, 12}}},
        {"soft hyphen inside a word", QString::fromUtf8("Ge\u00ADbäude"), {"gebäude"}, {{0, 8}}},
        {"each occurrence once", "aaaa", {"aa"}, {{0, 2}, {2, 2}}},
        {"overlapping terms merged", "Brandschutzwand", {"brandschutz", "schutzwand"}, {{0, 15}}},
        {"terms in text order", "Wand und Decke", {"decke", "wand"}, {{0, 4}, {9, 5}}},
        {"nothing", "Text", {"xyz"}, {}},
        {"empty term", "Text", {""}, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(findInPageText(c.text, c.terms), c.expected) << c.name;

    // The term is folded to lower case, blank runs collapse to one blank, and the ends are
    // trimmed. A term of blanks only becomes empty.
    EXPECT_EQ(normalisedFindTerm("  Tiefe   DER\n"), "tiefe der");
    EXPECT_EQ(normalisedFindTerm(" \t "), "");
}

// ---------------------------------------------------------------- find bar

class PdfViewTest : public ::testing::Test {
protected:
    // The reading places saved by earlier tests are forgotten, so every test opens at the first
    // page with the default zoom.
    void SetUp() override { forgetReadingPlaces(); }
};

TEST_F(PdfViewTest, FindCountsAndMovesThroughHitsBothWaysAndWraps)
{
    auto panel = openPanel(probePdf());
    ASSERT_EQ(panel->showing(), BrowserPanel::Showing::Pdf);
    PdfFindBar* bar = panel->findBar();
    EXPECT_TRUE(bar->isHidden());

    // Ctrl+F on the panel opens the hidden bar and puts the cursor in its field.
    QTest::keyClick(panel.get(), Qt::Key_F, Qt::ControlModifier);
    ASSERT_TRUE(bar->isVisible());
    EXPECT_TRUE(bar->field()->hasFocus());
    // Each of the three buttons needs an accessible name of its own.
    for (const char* name : {"PdfFindNext", "PdfFindPrevious", "PdfFindClose"})
        EXPECT_FALSE(child<QToolButton>(*bar, name)->accessibleName().isEmpty()) << name;
    EXPECT_EQ(child<QToolButton>(*bar, "PdfFindNext")->text(), "Weiter");
    EXPECT_EQ(child<QToolButton>(*bar, "PdfFindPrevious")->text(), "Zurück");

    typeFind(*panel, QStringLiteral("abstandsfläche"));
    // Page indices are zero-based. The two hits on page 0 are "Abstandsflächen" and the
    // capitalised line. Page 1 has none, and page 2 has three.
    EXPECT_EQ(hitPages(*panel), (std::vector<int>{0, 0, 2, 2, 2}));
    for (const PdfTextHit& hit : panel->pageView()->highlights())
        EXPECT_EQ(hitText(*panel, hit).toLower(), QStringLiteral("abstandsfläche"));
    // The reader is on page 0, so the first hit there is current: 1 of 5.
    EXPECT_EQ(countText(*panel), "1 von 5 Treffern");
    EXPECT_TRUE(currentHitInView(*panel));

    // Enter, F3, the button forward; Shift+Enter, Shift+F3, the button back.
    QLineEdit* field = bar->field();
    // Each press must move the count and also scroll the new current hit wholly into view.
    const auto step = [&](auto press, const char* expected) {
        press();
        EXPECT_EQ(countText(*panel), expected);
        EXPECT_TRUE(currentHitInView(*panel)) << expected;
    };
    step([&] { QTest::keyClick(field, Qt::Key_Return); }, "2 von 5 Treffern");
    // The third hit is the first on page 2.
    step([&] { QTest::keyClick(field, Qt::Key_F3); }, "3 von 5 Treffern");
    EXPECT_EQ(currentHit(*panel)->page, 2);
    step([&] { QTest::mouseClick(child<QToolButton>(*bar, "PdfFindNext"), Qt::LeftButton); },
         "4 von 5 Treffern");
    step([&] { QTest::keyClick(field, Qt::Key_Return); }, "5 von 5 Treffern");
    // Return after the last hit wraps to the first.
    step([&] { QTest::keyClick(field, Qt::Key_Return); }, "1 von 5 Treffern");
    EXPECT_EQ(currentHit(*panel)->page, 0);
    // Going backwards from the first hit wraps to the last.
    step([&] { QTest::keyClick(field, Qt::Key_Return, Qt::ShiftModifier); }, "5 von 5 Treffern");
    step([&] { QTest::keyClick(field, Qt::Key_F3, Qt::ShiftModifier); }, "4 von 5 Treffern");
    step([&] { QTest::mouseClick(child<QToolButton>(*bar, "PdfFindPrevious"), Qt::LeftButton); },
         "3 von 5 Treffern");

    // A phrase broken across lines is one hit covering both lines. Quoted,
    // as in the search field: words apart are found each on its own.
    typeFind(*panel, QStringLiteral("\"TIEFE DER abstandsfläche\""));
    EXPECT_EQ(countText(*panel), "1 von 1 Treffer");
    ASSERT_EQ(panel->pageView()->highlights().size(), 1u);
    // The one hit covers two lines, so it has two rectangles.
    EXPECT_EQ(panel->pageView()->hitRects(0).size(), 2);

    typeFind(*panel, QStringLiteral("Baulast"));
    EXPECT_EQ(countText(*panel), "Keine Treffer");
    EXPECT_TRUE(panel->pageView()->highlights().empty());
    // With no hits, Return changes nothing.
    QTest::keyClick(field, Qt::Key_Return);
    EXPECT_EQ(countText(*panel), "Keine Treffer");

    // An empty field shows no count at all, not "Keine Treffer".
    typeFind(*panel, QString());
    EXPECT_EQ(countText(*panel), "");
    EXPECT_TRUE(panel->pageView()->highlights().empty());

    // Escape closes the bar and takes the marks away; Ctrl+F brings the
    // last text back and searches it again.
    typeFind(*panel, QStringLiteral("wandhöhe"));
    EXPECT_EQ(countText(*panel), "1 von 1 Treffer");
    QTest::keyClick(field, Qt::Key_Escape);
    EXPECT_TRUE(bar->isHidden());
    EXPECT_TRUE(panel->pageView()->highlights().empty());
    // Ctrl+F brings the bar back with its old text and searches it again.
    QTest::keyClick(panel.get(), Qt::Key_F, Qt::ControlModifier);
    waitForFind(*panel);
    EXPECT_EQ(field->text(), "wandhöhe");
    EXPECT_EQ(countText(*panel), "1 von 1 Treffer");
}

// pdfium reports a word broken at a line end with U+FFFE for the hyphen:
// found whole, with the hyphen or without where that is unclear, and
// marked on both lines; also when a hit of the search across all codes
// is opened.
TEST_F(PdfViewTest, WordsBrokenAtALineEndAreFoundAndMarkedOnBothLines)
{
    auto panel = openPanel(probeDir->filePath(QStringLiteral("Broken.pdf")));
    panel->openFind();
    // Each case must give exactly one hit on page 0. Its normalised, case-folded text is compared,
    // and it has two rectangles, one per line.
    const auto expectOneHitOverTwoLines = [&](const QString& shown) {
        const std::vector<PdfTextHit>& hits = panel->pageView()->highlights();
        ASSERT_EQ(hits.size(), 1u);
        EXPECT_EQ(hits[0].page, 0);
        EXPECT_EQ(search::foldCase(search::normaliseText(hitText(*panel, hits[0])).text), shown);
        EXPECT_EQ(panel->pageView()->hitRects(0).size(), 2);
    };
    // The typed form may leave out the break's hyphen or keep it. For a break whose hyphen may
    // belong to the word, the hyphenated form is shown.
    const std::vector<std::pair<QString, QString>> typedAndShown{
        {"Sicherheitslücken", "sicherheitslücken"},
        {"SICHER-HEITSLÜCKEN", "sicherheitslücken"},
        {"windows-programme", "windows-programme"},
        {"\"Gewerbe- und Industriegebieten\"", "gewerbe- und industriegebieten"},
    };
    for (const auto& [typed, shown] : typedAndShown) {
        SCOPED_TRACE(typed.toStdString());
        typeFind(*panel, typed);
        EXPECT_EQ(countText(*panel), "1 von 1 Treffer");
        expectOneHitOverTwoLines(shown);
    }
    // These joined forms, without their hyphens, are not found.
    for (const char* missing : {"WindowsProgramme", "Gewerbeund"}) {
        typeFind(*panel, QString::fromUtf8(missing));
        EXPECT_EQ(countText(*panel), "Keine Treffer") << missing;
    }

    // showPage marks the same hit, as opening a hit from the search across all codes does.
    panel->showPage(0, QStringLiteral("Sicherheitslücken"));
    QApplication::processEvents();
    expectOneHitOverTwoLines("sicherheitslücken");
}

TEST_F(PdfViewTest, FindStartsAtThePageBeingRead)
{
    auto panel = openPanel(probePdf());
    // The reader is on page 1, which has no hit. The first hit at or after it is the third, on
    // page 2.
    panel->pageView()->scrollToPage(1);
    QApplication::processEvents();
    panel->openFind();
    typeFind(*panel, QStringLiteral("Abstandsfläche"));
    EXPECT_EQ(countText(*panel), "3 von 5 Treffern");
    EXPECT_EQ(currentHit(*panel)->page, 2);
    EXPECT_TRUE(currentHitInView(*panel));
    // Past the last page it goes round to the first.
    panel->pageView()->scrollToPage(2);
    typeFind(*panel, QStringLiteral("freizuhalten"));
    EXPECT_EQ(countText(*panel), "1 von 1 Treffer");
    EXPECT_EQ(currentHit(*panel)->page, 0);
    EXPECT_TRUE(currentHitInView(*panel));
}

// The hits on every page of a real code agree with pdfgrep's, and the search
// lets the event loop run while it reads the pages.
TEST_F(PdfViewTest, HitsOnALongCodeAgreeWithPdfgrep)
{
    const QString pdfgrep = QStandardPaths::findExecutable(QStringLiteral("pdfgrep"));
    // The comparison needs pdfgrep, so without it the test is skipped.
    if (pdfgrep.isEmpty())
        GTEST_SKIP() << "pdfgrep is not installed";

    auto panel = openPanel(code("Nw1.pdf"));
    panel->openFind();
    for (const char* word : {"abstandsfl", "brandschutz", "Stellplätze"}) {
        // A zero-interval timer fires only when the event loop runs. Counting its ticks while the
        // finder is busy proves the window kept handling events during the search.
        int turns = 0;
        QTimer ticker;
        ticker.setInterval(0);
        QObject::connect(&ticker, &QTimer::timeout, [&] {
            if (panel->finder()->running())
                ++turns;
        });
        ticker.start();
        typeFind(*panel, QString::fromUtf8(word));
        ticker.stop();
        EXPECT_GT(turns, 0) << "the window went on working during the search";

        std::map<int, int> ours;
        // The panel numbers pages from 0 and pdfgrep from 1, hence the +1 before comparing
        // per-page counts.
        for (int page : hitPages(*panel))
            ++ours[page + 1];
        QProcess grep;
        // -i ignores case, -o prints each match on its own line, and --page-number puts "N:"
        // before each line.
        grep.start(pdfgrep,
                   {"-i", "-o", "--page-number", QString::fromUtf8(word), code("Nw1.pdf")});
        ASSERT_TRUE(grep.waitForFinished(60000));
        std::map<int, int> theirs;
        for (const QByteArray& line : grep.readAllStandardOutput().split('\n')) {
            if (!line.isEmpty())
                ++theirs[line.left(line.indexOf(':')).toInt()];
        }
        EXPECT_FALSE(theirs.empty()) << word;
        EXPECT_EQ(ours, theirs) << word;
    }
}

// ------------------------------------------------------------------ outline

TEST_F(PdfViewTest, OutlineJumpsToTheBookmarksPlaceAndCanBeHidden)
{
    auto panel = openPanel(code("By1.pdf"), QSize(1000, 700));
    auto* toggle = child<QToolButton>(*panel, "PdfOutlineToggle");
    EXPECT_EQ(toggle->text(), "Inhalt");
    // Not read, not even made, nor waiting to be read until asked for: the
    // button offers it.
    QApplication::processEvents();
    // Before the button is pressed nothing is read, pending or created, yet the button is enabled.
    EXPECT_FALSE(panel->outlinePending());
    EXPECT_FALSE(panel->outlineRead());
    EXPECT_EQ(panel->outlinePanel(), nullptr);
    EXPECT_TRUE(toggle->isEnabled());
    EXPECT_FALSE(toggle->isChecked());

    // The first click reads the outline and creates its panel.
    QTest::mouseClick(toggle, Qt::LeftButton);
    EXPECT_TRUE(panel->outlineRead());
    OutlinePanel* outline = panel->outlinePanel();
    ASSERT_NE(outline, nullptr);
    ASSERT_TRUE(outline->isVisible());
    EXPECT_GE(outline->width(), 120);
    EXPECT_EQ(child<QLabel>(*outline, "PdfOutlineTitle")->text(), "Inhalt");
    EXPECT_EQ(outline->accessibleName(), "Inhalt");
    EXPECT_TRUE(toggle->isChecked());

    QTreeView* tree = outline->tree();
    QAbstractItemModel* model = tree->model();
    // The search runs down the whole bookmark tree and takes the first title starting with "Art. 6
    // ".
    ASSERT_GT(model->rowCount(), 3);
    // Bavaria's code numbers its provisions as articles.
    const QModelIndexList found =
        model->match(model->index(0, 0), int(QPdfBookmarkModel::Role::Title),
                     QStringLiteral("Art. 6 "), 1, Qt::MatchStartsWith | Qt::MatchRecursive);
    ASSERT_EQ(found.size(), 1);
    const QModelIndex entry = found.first();
    const int page = entry.data(int(QPdfBookmarkModel::Role::Page)).toInt();
    // A page above 2 makes the jump visible as a real scroll.
    ASSERT_GT(page, 2);

    tree->scrollTo(entry);
    // The click goes to the centre of the entry's row, after scrollTo has made sure the row is
    // shown.
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualRect(entry).center());
    QApplication::processEvents();
    PdfPageView* view = panel->pageView();
    EXPECT_EQ(view->pageAtTop(), page);
    // The heading itself is near the top of the view.
    const QString heading = entry.data(int(QPdfBookmarkModel::Role::Title)).toString();
    // The heading's text is found on its page to get a rectangle for it. Exactly one occurrence is
    // required.
    const std::vector<TextRange> at = findInPageText(panel->pdfDocument()->getAllText(page).text(),
                                                     {normalisedFindTerm(heading)});
    ASSERT_EQ(at.size(), 1u) << heading.toStdString();
    const QRectF shown =
        view->viewportRect(page,
                           panel->pdfDocument()
                               ->getSelectionAtIndex(page, at[0].start, at[0].length)
                               .boundingRectangle());
    EXPECT_GE(shown.top(), 0);
    // The heading must appear within the top third of the viewport.
    EXPECT_LT(shown.bottom(), view->viewport()->height() / 3.0);

    QTest::mouseClick(toggle, Qt::LeftButton);
    EXPECT_FALSE(outline->isVisible());
    QTest::mouseClick(toggle, Qt::LeftButton);
    EXPECT_TRUE(outline->isVisible());

    // Once asked for, every code opened brings its outline; a document
    // without bookmarks has none to show.
    panel->navigate(probePdf());
    waitForOutline(*panel);
    EXPECT_FALSE(outline->isVisible());
    EXPECT_FALSE(toggle->isEnabled());
    panel->navigate(code("By1.pdf"));
    waitForOutline(*panel);
    EXPECT_TRUE(outline->isVisible());
}

// -------------------------------------------------------------------- zoom

// The page geometry the marks are drawn with is the one the view uses: its
// scroll ranges come out of the same sums.
void expectLayoutMatchesView(const PdfPageView& view, const char* when)
{
    // The content height is the bottom of the last page plus 1, since a QRect's bottom is its last
    // row, then the spacing and the bottom margin. Content of 5000 in a 600-high viewport gives a
    // scroll maximum of 4400; content smaller than the viewport gives 0.
    const int last = view.pageCount() - 1;
    const QMargins m = view.documentMargins();
    int widest = 0;
    for (int page = 0; page <= last; ++page)
        widest = std::max(widest, view.pageRect(page).width());
    const int height = view.pageRect(last).bottom() + 1 + view.pageSpacing() + m.bottom();
    const int width = widest + m.left() + m.right();
    EXPECT_EQ(view.verticalScrollBar()->maximum(), std::max(0, height - view.viewport()->height()))
        << when;
    EXPECT_EQ(view.horizontalScrollBar()->maximum(), std::max(0, width - view.viewport()->width()))
        << when;
}

TEST_F(PdfViewTest, ZoomKeysKeepThePlaceAndTheLayoutKnown)
{
    auto panel = openPanel(code("Hs1.pdf"));
    PdfPageView* view = panel->pageView();
    auto* level = child<QLabel>(*panel, "PdfZoomLevel");
    ASSERT_EQ(view->zoomMode(), QPdfView::ZoomMode::FitToWidth);
    expectLayoutMatchesView(*view, "fitted to width");
    view->scrollToPage(5);
    QApplication::processEvents();
    // The page under the viewport's middle must stay there through every zoom step.
    const QPointF middle(view->viewport()->width() / 2.0, view->viewport()->height() / 2.0);
    const int middlePage = view->placeAt(middle).page;
    const double fitted = view->effectiveZoom();
    // The label shows the effective zoom rounded to a whole percent: 0.874 gives "87 %".
    EXPECT_EQ(level->text(), QStringLiteral("%1 %").arg(std::lround(fitted * 100)));

    QTest::keyClick(panel.get(), Qt::Key_Plus, Qt::ControlModifier);
    EXPECT_EQ(view->zoomMode(), QPdfView::ZoomMode::Custom);
    // Ctrl+Plus leaves the fit mode and multiplies the fitted factor by 1.25.
    EXPECT_NEAR(view->zoomFactor(), fitted * 1.25, 1e-9);
    EXPECT_EQ(view->placeAt(middle).page, middlePage);
    expectLayoutMatchesView(*view, "zoomed in");

    QTest::keyClick(panel.get(), Qt::Key_Minus, Qt::ControlModifier);
    QTest::keyClick(panel.get(), Qt::Key_Minus, Qt::ControlModifier);
    // Two steps down from fitted×1.25 give fitted÷1.25. The looser tolerance allows for rounding
    // in the steps.
    EXPECT_NEAR(view->zoomFactor(), fitted / 1.25, 1e-3);
    EXPECT_EQ(view->placeAt(middle).page, middlePage);

    // Ctrl+0 is a custom zoom of exactly 1.0.
    QTest::keyClick(panel.get(), Qt::Key_0, Qt::ControlModifier);
    EXPECT_EQ(view->zoomMode(), QPdfView::ZoomMode::Custom);
    EXPECT_EQ(view->zoomFactor(), 1.0);
    EXPECT_EQ(level->text(), "100 %");
    expectLayoutMatchesView(*view, "at 100 %");

    // Ctrl+2 returns to fitting the width.
    QTest::keyClick(panel.get(), Qt::Key_2, Qt::ControlModifier);
    EXPECT_EQ(view->zoomMode(), QPdfView::ZoomMode::FitToWidth);
    QTest::mouseClick(child<QToolButton>(*panel, "PdfFitPage"), Qt::LeftButton);
    EXPECT_EQ(view->zoomMode(), QPdfView::ZoomMode::FitInView);
    EXPECT_EQ(view->placeAt(middle).page, middlePage);
    expectLayoutMatchesView(*view, "whole page");
    QTest::mouseClick(child<QToolButton>(*panel, "PdfZoomActual"), Qt::LeftButton);
    EXPECT_EQ(view->zoomFactor(), 1.0);

    // Resizing keeps the page at the top, also where the pages change size.
    QTest::mouseClick(child<QToolButton>(*panel, "PdfFitWidth"), Qt::LeftButton);
    // The panel shrinks to 700 by 500. Page 7 must still be at the top, and the layout must match
    // the view.
    view->scrollToPage(7);
    panel->resize(700, 500);
    QApplication::processEvents();
    EXPECT_EQ(view->pageAtTop(), 7);
    expectLayoutMatchesView(*view, "after resizing");

    // Another document with as many pages, of another size.
    panel->navigate(probePdf());
    expectLayoutMatchesView(*view, "A4");
    panel->navigate(probeDir->filePath(QStringLiteral("ProbeA5.pdf")));
    QApplication::processEvents();
    expectLayoutMatchesView(*view, "A5");
}

// ----------------------------------------------------------- reading places

class MainWindowPdfTest : public PdfViewTest, protected FakeMainWindowPorts {
protected:
    void SetUp() override
    {
        PdfViewTest::SetUp();
        // The sample program folder is given with a trailing separator, the form
        // Win32System::programFolder uses.
        system_.folder = std::filesystem::path(PERIMAX_SAMPLE_PROGRAM) / "";
        // The stored mode reads successfully as 0.
        store_.aufruf = {ReadStatus::Ok, 0};
    }

    std::unique_ptr<MainWindow> openWindow()
    {
        auto form = std::make_unique<MainWindow>(ports());
        form->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(form.get()));
        QApplication::setActiveWindow(form.get());
        QApplication::processEvents();
        return form;
    }

    static void click(MainWindow& form, const char* button)
    {
        QTest::mouseClick(child<QToolButton>(form, button), Qt::LeftButton);
        QApplication::processEvents();
    }
};

TEST_F(MainWindowPdfTest, PageAndZoomOfEachCodeSurviveANewWindow)
{
    {
        auto form = openWindow();
        // Button 2 shows By1.pdf and button 3 shows Bln1.pdf, as the saved keys below confirm.
        click(*form, "dxBarLargeButton2"); // Bayern
        BrowserPanel* panel = form->browserPanel();
        PdfPageView* view = panel->pageView();
        ASSERT_EQ(panel->showing(), BrowserPanel::Showing::Pdf);
        EXPECT_EQ(view->pageAtTop(), 0);
        QTest::keyClick(form.get(), Qt::Key_Plus, Qt::ControlModifier);
        const double zoom = view->zoomFactor();
        // The reader scrolls a little way into page 41.
        view->verticalScrollBar()->setValue(view->pageRect(40).top() + 30);
        ASSERT_EQ(view->pageAtTop(), 40);

        // Another code replaces it: its place is kept.
        click(*form, "dxBarLargeButton3"); // Berlin
        EXPECT_EQ(view->pageAtTop(), 0);
        EXPECT_EQ(view->zoomMode(), QPdfView::ZoomMode::FitToWidth);
        click(*form, "dxBarLargeButton2");
        EXPECT_EQ(view->pageAtTop(), 40);
        EXPECT_EQ(view->zoomMode(), QPdfView::ZoomMode::Custom);
        EXPECT_NEAR(view->zoomFactor(), zoom, 1e-3);

        // Berlin read on page 3 at the whole page.
        click(*form, "dxBarLargeButton3");
        view->zoomTo(QPdfView::ZoomMode::FitInView);
        view->scrollToPage(2);
        click(*form, "dxBarLargeButton2");
        // Page index 12 is saved as "Seite=13": reading places are stored counting from 1.
        view->verticalScrollBar()->setValue(view->pageRect(12).top());
        // Closing the window writes the reading places to the settings file.
        form->close();
    }
    QFile file(configHome->filePath(QStringLiteral("Tolvane/Perimax2016.conf")));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray text = file.readAll();
    EXPECT_TRUE(text.contains("[Lesepositionen]")) << text.toStdString();
    EXPECT_TRUE(text.contains("By1.pdf\\Seite=13")) << text.toStdString();
    // The whole-page zoom is saved by its name, not as a number.
    EXPECT_TRUE(text.contains("Bln1.pdf\\Zoom=Ganze Seite")) << text.toStdString();
    {
        QSettings bars(QSettings::NativeFormat, QSettings::UserScope, "Tolvane", "Perimax2012");
        // The reading places are stored under Perimax2016, apart from the Perimax2012 settings.
        EXPECT_FALSE(bars.childGroups().contains("Lesepositionen"))
            << "beside the old keys, not among them";
    }

    auto form = openWindow();
    click(*form, "dxBarLargeButton2");
    PdfPageView* view = form->browserPanel()->pageView();
    EXPECT_EQ(view->pageAtTop(), 12);
    EXPECT_EQ(view->zoomMode(), QPdfView::ZoomMode::Custom);
    click(*form, "dxBarLargeButton3");
    EXPECT_EQ(view->pageAtTop(), 2);
    EXPECT_EQ(view->zoomMode(), QPdfView::ZoomMode::FitInView);
}

// The PDF toolbar's buttons and labels that are shown, in the toolbar's
// coordinates.
std::vector<std::pair<QWidget*, QRect>> toolbarParts(QWidget* bar)
{
    // Only visible buttons and labels are collected, each with its rectangle mapped into the
    // toolbar's coordinates.
    std::vector<std::pair<QWidget*, QRect>> parts;
    for (QWidget* w : bar->findChildren<QWidget*>()) {
        if (w->isVisible() && (qobject_cast<QAbstractButton*>(w) || qobject_cast<QLabel*>(w)))
            parts.emplace_back(w, QRect(w->mapTo(bar, QPoint(0, 0)), w->size()));
    }
    return parts;
}

// With the search results and the outline beside the code, its toolbar
// shows every control whole: none overlaps another or is cut, and the
// page label reads in full. A wide window has room for one row.
TEST_F(MainWindowPdfTest, TheToolbarShowsEveryControlWholeBesideResultsAndOutline)
{
    auto form = openWindow();
    // The test relies on this first size as one of its three window sizes.
    ASSERT_EQ(form->size(), QSize(958, 641)) << "the window's first size";
    // The results panel, which takes its width whatever it lists.
    form->searchView()->field()->setText(QStringLiteral("Abstandsflächen"));
    QTest::keyClick(form->searchView()->field(), Qt::Key_Return);
    ASSERT_TRUE(form->searchView()->resultsShown());
    click(*form, "dxBarLargeButton2"); // Bayern
    BrowserPanel* browser = form->browserPanel();
    ASSERT_EQ(browser->showing(), BrowserPanel::Showing::Pdf);
    QTest::mouseClick(child<QToolButton>(*browser, "PdfOutlineToggle"), Qt::LeftButton);
    ASSERT_NE(browser->outlinePanel(), nullptr);
    ASSERT_TRUE(browser->outlinePanel()->isVisible());

    struct Size {
        QSize window;
        bool oneRow;
    };
    // Of the three sizes, only the widest is expected to fit the toolbar in one row.
    for (const Size size : {Size{QSize(958, 641), false}, Size{QSize(1600, 900), true},
                            Size{QSize(700, 560), false}}) {
        SCOPED_TRACE(size.window.width());
        form->resize(size.window);
        QApplication::processEvents();
        auto* bar = child<QWidget>(*browser, "PdfToolbar");
        ASSERT_NE(bar, nullptr);
        // This is the toolbar's rectangle in window coordinates. It must lie inside the window and
        // not under the results dock.
        const QRect shown(bar->mapTo(form.get(), QPoint(0, 0)), bar->size());
        EXPECT_TRUE(form->rect().contains(shown));
        QWidget* results = form->searchView()->dock();
        EXPECT_FALSE(
            shown.intersects(QRect(results->mapTo(form.get(), QPoint(0, 0)), results->size())))
            << "beside the results, not under them";

        const auto parts = toolbarParts(bar);
        ASSERT_GE(parts.size(), 9u);
        for (std::size_t i = 0; i < parts.size(); ++i) {
            const auto& [w, rect] = parts[i];
            const std::string name = w->objectName().toStdString();
            EXPECT_TRUE(bar->rect().contains(rect)) << name;
            if (qobject_cast<QAbstractButton*>(w)) {
                // A button narrower than its size hint is drawn cut off.
                EXPECT_GE(rect.width(), w->sizeHint().width()) << name << " is cut";
            }
            // Each pair of parts is compared once, j running past i.
            for (std::size_t j = i + 1; j < parts.size(); ++j)
                EXPECT_FALSE(rect.intersects(parts[j].second))
                    << name << " overlaps " << parts[j].first->objectName().toStdString();
            if (size.oneRow) {
                // In one row, every part shares the first part's vertical centre.
                EXPECT_EQ(rect.center().y(), parts.front().second.center().y()) << name;
            }
        }
        auto* page = child<QLabel>(*bar, "PdfCaption");
        ASSERT_NE(page, nullptr);
        EXPECT_EQ(page->text().toStdString(),
                  "By1.pdf – Seite 1 von " + std::to_string(browser->pageView()->pageCount()));
        // The caption's contents must fit the full width of its text and one line's height.
        EXPECT_GE(page->contentsRect().width(),
                  page->fontMetrics().horizontalAdvance(page->text()));
        EXPECT_GE(page->contentsRect().height(), page->fontMetrics().height());
    }
}

TEST_F(PdfViewTest, DamagedReadingPlacesAreIgnored)
{
    struct Case {
        QVariant page;
        QVariant zoom;
        int expectedPage;
        QPdfView::ZoomMode expectedMode;
        double expectedFactor;
    };
    using Z = QPdfView::ZoomMode;
    // Stored pages count from 1, so "2" gives index 1. "4" is past the probe's three pages and
    // gives 0, while its zoom of 2 is still used. Zoom "1e9", "nan" and "0" are rejected and fall
    // back to fitting the width. Lists and empty strings give both defaults.
    const std::vector<Case> cases{
        {"2", "1.5", 1, Z::Custom, 1.5},
        {"drei", "Seitenbreite", 0, Z::FitToWidth, 0},
        {"0", "Ganze Seite", 0, Z::FitInView, 0},
        {"4", "2", 0, Z::Custom, 2.0},
        {"-1", "viel", 0, Z::FitToWidth, 0},
        {"3", "1e9", 2, Z::FitToWidth, 0},
        {"3", "nan", 2, Z::FitToWidth, 0},
        {"3", "0", 2, Z::FitToWidth, 0},
        {QStringList{"1", "2"}, QStringList{"1.5", "2"}, 0, Z::FitToWidth, 0},
        {"", "", 0, Z::FitToWidth, 0},
    };
    for (const Case& c : cases) {
        const std::string label =
            c.page.toString().toStdString() + " / " + c.zoom.toString().toStdString();
        {
            QSettings settings(QSettings::NativeFormat, QSettings::UserScope, "Tolvane",
                               "Perimax2016");
            // The values are stored as QVariants, so the list case writes a list rather than a
            // string.
            settings.setValue("Lesepositionen/Probe.pdf/Seite", c.page);
            settings.setValue("Lesepositionen/Probe.pdf/Zoom", c.zoom);
        }
        auto panel = openPanel(probePdf());
        ASSERT_EQ(panel->showing(), BrowserPanel::Showing::Pdf) << label;
        PdfPageView* view = panel->pageView();
        EXPECT_EQ(view->readingPage(), c.expectedPage) << label;
        EXPECT_EQ(view->zoomMode(), c.expectedMode) << label;
        if (c.expectedMode == Z::Custom) {
            EXPECT_EQ(view->zoomFactor(), c.expectedFactor) << label;
        }
        panel->hide();
    }
}

// --------------------------------------------------------------- showPage

TEST_F(MainWindowPdfTest, ShowPageOpensThePageWithItsHitsMarked)
{
    // As the search results do it: show the code, then the page, before the
    // window had a chance to lay the view out.
    auto form = openWindow();
    form->showInBrowser(code("By1.pdf"));
    BrowserPanel* panel = form->browserPanel();
    // This is called right after showInBrowser, before any layout. The term holds a word and a
    // quoted phrase with extra blanks, giving two terms: "bauprodukt" and "allgemeine
    // bauaufsichtliche".
    panel->showPage(21, QStringLiteral("Bauprodukt \"allgemeine   BAUAUFSICHTLICHE\""));
    QApplication::processEvents();

    const std::vector<PdfTextHit>& hits = panel->pageView()->highlights();
    ASSERT_FALSE(hits.empty());
    QStringList seen;
    for (const PdfTextHit& hit : hits) {
        EXPECT_EQ(hit.page, 21);
        const QString text = normalisedFindTerm(hitText(*panel, hit));
        EXPECT_TRUE(text == "bauprodukt" || text == "allgemeine bauaufsichtliche")
            << text.toStdString();
        seen << text;
    }
    EXPECT_TRUE(seen.contains("bauprodukt"));
    EXPECT_TRUE(seen.contains("allgemeine bauaufsichtliche"));
    // The first hit on the page becomes the current one.
    EXPECT_EQ(panel->pageView()->currentHighlight(), 0);
    EXPECT_TRUE(currentHitInView(*panel));
    EXPECT_TRUE(panel->findBar()->isHidden());

    // F3 goes on through that page's hits.
    QTest::keyClick(form.get(), Qt::Key_F3);
    EXPECT_EQ(panel->pageView()->currentHighlight(), 1);
    EXPECT_TRUE(currentHitInView(*panel));

    // A page past either end is the last or the first; terms that are not
    // on the page just open it.
    const int last = panel->pdfDocument()->pageCount() - 1;
    // 100000 is clamped to the last page. "Baulast" is not required to mark anything.
    panel->showPage(100000, QStringLiteral("Baulast"));
    EXPECT_EQ(panel->pageView()->readingPage(), last);
    // -3 is clamped to the first page. The term does not occur there, so no marks remain.
    panel->showPage(-3, QStringLiteral("kommtnichtvor"));
    QApplication::processEvents();
    EXPECT_EQ(panel->pageView()->pageAtTop(), 0);
    EXPECT_TRUE(panel->pageView()->highlights().empty());

    // A panel not laid out yet goes there once it is shown.
    {
        BrowserPanel early;
        early.resize(800, 600);
        early.navigate(code("By1.pdf"));
        // showPage is called before the panel is ever shown. After showing, hit 20 must be current
        // and in view.
        early.showPage(20, QStringLiteral("Bauprodukt"));
        early.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&early));
        QApplication::processEvents();
        EXPECT_TRUE(currentHitInView(early));
        EXPECT_EQ(currentHit(early)->page, 20);
    }

    // Nothing to do while no PDF is shown.
    panel->navigate(code("Fehlt.pdf"));
    // Fehlt.pdf does not exist, so the panel shows its error. showPage then leaves it showing the
    // error.
    ASSERT_EQ(panel->showing(), BrowserPanel::Showing::Error);
    panel->showPage(3, QStringLiteral("Bauprodukt"));
    EXPECT_EQ(panel->showing(), BrowserPanel::Showing::Error);
}

// ------------------------------------------------------------------ picture

// The marks are drawn over the words: the current one orange, the others
// yellow. PERIMAX_PDFVIEW_SCREENSHOT names a file to keep the picture in.
TEST_F(MainWindowPdfTest, HitsAreDrawnOverTheWords)
{
    auto form = openWindow();
    form->resize(1200, 820);
    click(*form, "dxBarLargeButton2");
    BrowserPanel* panel = form->browserPanel();
    QTest::keyClick(form.get(), Qt::Key_F, Qt::ControlModifier);
    ASSERT_TRUE(panel->findBar()->isVisible());
    typeFind(*panel, QStringLiteral("Abstandsfl"));
    // Go to a page with several hits.
    for (int i = 0; i < 40 && currentHit(*panel)->page < 9; ++i)
        QTest::keyClick(panel->findBar()->field(), Qt::Key_Return);
    ASSERT_TRUE(currentHitInView(*panel));
    PdfPageView* view = panel->pageView();
    const QPoint offset = view->viewport()->mapTo(form.get(), QPoint(0, 0));

    // Pages are drawn by a thread of the view's own; wait for the text.
    const auto dark = [](const QColor& c) { return c.red() < 150 && c.green() < 150; };
    QImage picture;
    // Waits up to 20 s until every hit on the top two pages is located and the grabbed window
    // shows a dark pixel inside the current hit's first rectangle.
    const bool drawn = QTest::qWaitFor(
        [&] {
            // The hits in view are located a few at a time, too.
            for (const PdfTextHit& hit : view->highlights())
                if (!hit.located && hit.page >= view->pageAtTop() &&
                    hit.page <= view->pageAtTop() + 1)
                    return false;
            picture = form->grab().toImage();
            const QRect rect = view->viewportRect(currentHit(*panel)->page,
                                                  view->hitRects(view->currentHighlight()).first())
                                   .toAlignedRect()
                                   .translated(offset);
            for (int y = rect.top(); y <= rect.bottom(); ++y)
                for (int x = rect.left(); x <= rect.right(); ++x)
                    if (dark(picture.pixelColor(x, y)))
                        return true;
            return false;
        },
        20000);
    ASSERT_TRUE(drawn);
    // The picture is saved only when the environment variable names a file.
    if (const QByteArray path = qgetenv("PERIMAX_PDFVIEW_SCREENSHOT"); !path.isEmpty())
        picture.save(QString::fromLocal8Bit(path));

    // Inside a mark: the word's strokes, and the mark's colour around them.
    struct Shares {
        double text = 0;
        double colour = 0;
    };
    // Pixels 2 in from each edge of the mark are skipped. text is the dark share of all pixels;
    // colour is the share of non-dark pixels that pass the colour test. For example, 200 pixels
    // with 30 dark and 150 of the other 170 orange give 0.15 and 0.88. An empty or all-dark area
    // gives zero shares and avoids dividing by zero.
    const auto measure = [&](int index, auto colourTest) {
        const int page = view->highlights()[static_cast<std::size_t>(index)].page;
        const QRect rect = view->viewportRect(page, view->hitRects(index).first()).toAlignedRect();
        int strokes = 0;
        int coloured = 0;
        int all = 0;
        for (int y = rect.top() + 2; y < rect.bottom() - 1; ++y) {
            for (int x = rect.left() + 2; x < rect.right() - 1; ++x) {
                const QColor c = picture.pixelColor(QPoint(x, y) + offset);
                strokes += dark(c) ? 1 : 0;
                coloured += colourTest(c) ? 1 : 0;
                ++all;
            }
        }
        return all == 0 || all == strokes
            ? Shares{}
            : Shares{double(strokes) / all, double(coloured) / (all - strokes)};
    };
    // Orange and yellow differ in green: below 215 counts as orange, above 215 as yellow.
    const auto orange = [](const QColor& c) {
        return c.red() > 200 && c.green() < 215 && c.blue() < 150;
    };
    const auto yellow = [](const QColor& c) {
        return c.red() > 200 && c.green() > 215 && c.blue() < 200;
    };
    const Shares current = measure(view->currentHighlight(), orange);
    EXPECT_GT(current.text, 0.05);
    EXPECT_GT(current.colour, 0.5);
    int othersInView = 0;
    for (int i = 0; i < static_cast<int>(view->highlights().size()); ++i) {
        const int page = view->highlights()[static_cast<std::size_t>(i)].page;
        const QRectF shown = view->viewportRect(page, view->hitRects(i).first());
        // Skipped are the current hit and any mark not wholly inside the viewport.
        if (i == view->currentHighlight() || !QRectF(view->viewport()->rect()).contains(shown))
            continue;
        ++othersInView;
        const Shares other = measure(i, yellow);
        EXPECT_GT(other.text, 0.05) << "hit " << i;
        EXPECT_GT(other.colour, 0.5) << "hit " << i;
    }
    // At least one other mark must have been checked, or the yellow test would prove nothing.
    EXPECT_GT(othersInView, 0);
}

// ------------------------------------------------------- the file changes

// A code whose every page names its version, so that the text shows which
// one is loaded.
std::vector<QStringList> versionPages(const QString& version, int count)
{
    std::vector<QStringList> pages;
    // Each page carries its version and its page number counting from 1, so page index 3 reads
    // "Seite 4".
    for (int i = 1; i <= count; ++i)
        pages.push_back({QStringLiteral("Fassung %1, Seite %2").arg(version).arg(i)});
    return pages;
}

// Puts a new version in place as programs save: written beside and renamed
// over, so that the name leads to another file.
void replaceByRename(const QString& file, const std::vector<QStringList>& pages)
{
    // The new file is written next to the old one and renamed onto its name, so the name comes to
    // point at another file.
    const QString beside = file + QStringLiteral(".tmp");
    ASSERT_TRUE(writeTextPdf(beside, pages));
    ASSERT_EQ(
        std::rename(QFile::encodeName(beside).constData(), QFile::encodeName(file).constData()), 0);
}

// Writes over the file itself, as a copy onto it does.
void overwriteInPlace(const QString& file, const QByteArray& bytes)
{
    QFile out(file);
    // Truncate makes sure no bytes of the longer old file remain after the shorter new content.
    ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(out.write(bytes), bytes.size());
}

QByteArray pdfBytes(const std::vector<QStringList>& pages)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("x.pdf"));
    // The PDF is written to a throwaway folder, and only its bytes are kept for overwriteInPlace.
    EXPECT_TRUE(writeTextPdf(file, pages));
    QFile in(file);
    EXPECT_TRUE(in.open(QIODevice::ReadOnly));
    return in.readAll();
}

QString pageText(const BrowserPanel& panel, int page)
{
    return panel.pdfDocument()->getAllText(page).text();
}

TEST_F(PdfViewTest, TheFileShownIsLoadedAgainWhenReplacedOrWrittenOverAtTheSamePage)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("Hs1.pdf"));
    ASSERT_TRUE(writeTextPdf(file, versionPages(QStringLiteral("alt"), 6)));
    auto panel = openPanel(file);
    ASSERT_EQ(panel->showing(), BrowserPanel::Showing::Pdf);
    panel->pageView()->scrollToPage(3);
    QApplication::processEvents();
    ASSERT_EQ(panel->pageView()->readingPage(), 3);
    // A changed page count marks the reload. The wait gives up after 10 s.
    const auto loaded = [&](int pages) {
        return QTest::qWaitFor([&] { return panel->pdfDocument()->pageCount() == pages; }, 10000);
    };

    // Replaced by rename: the new file at the page the reader was on.
    replaceByRename(file, versionPages(QStringLiteral("neu"), 8));
    ASSERT_TRUE(loaded(8));
    // The reader stays on index 3, now showing the new text "Seite 4".
    EXPECT_EQ(panel->pageView()->readingPage(), 3);
    EXPECT_TRUE(pageText(*panel, 3).contains("Fassung neu, Seite 4"))
        << pageText(*panel, 3).toStdString();
    // After a reload no old count stays shown.
    EXPECT_TRUE(panel->findBar()->isHidden() || panel->findBar()->countText().isEmpty());
    // Find reads the new text.
    QTest::keyClick(panel.get(), Qt::Key_F, Qt::ControlModifier);
    typeFind(*panel, QStringLiteral("\"Fassung neu\""));
    // The new version has the phrase once on each of its eight pages.
    EXPECT_EQ(panel->pageView()->highlights().size(), 8u);

    // Written over in place with fewer pages: the last one.
    overwriteInPlace(file, pdfBytes(versionPages(QStringLiteral("drei"), 2)));
    ASSERT_TRUE(loaded(2));
    // Only two pages are left, so reading page 3 falls back to the last, index 1.
    EXPECT_EQ(panel->pageView()->readingPage(), 1);
    EXPECT_TRUE(pageText(*panel, 1).contains("Fassung drei, Seite 2"));
    EXPECT_EQ(panel->errorText(), QString());

    // No PDF for a while (a copy cut short): said, with a button; the
    // whole file once there is loaded by itself, the button loads it too.
    overwriteInPlace(file, "kaputt");
    QWidget* note = nullptr;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            note = panel->findChild<QWidget*>(QLatin1String(names::kPdfFileChanged));
            return note && note->isVisible();
        },
        10000));
    QLabel* noteText = note->findChild<QLabel*>();
    const QString said = noteText->text();
    EXPECT_TRUE(said.startsWith("Die Datei wurde geändert")) << said.toStdString();
    EXPECT_TRUE(said.contains("kein lesbares PDF-Dokument")) << said.toStdString();
    // A screen reader reads the note itself, not only what it is for.
    QAccessibleInterface* spoken = QAccessible::queryAccessibleInterface(noteText);
    ASSERT_NE(spoken, nullptr);
    EXPECT_EQ(spoken->text(QAccessible::Name), said);
    // The note must carry a description as well as its text as the accessible name.
    EXPECT_FALSE(spoken->text(QAccessible::Description).isEmpty());
    // A whole PDF again reloads without a click. The note hides, and page 1 is kept.
    overwriteInPlace(file, pdfBytes(versionPages(QStringLiteral("vier"), 5)));
    ASSERT_TRUE(loaded(5));
    EXPECT_TRUE(note->isHidden());
    EXPECT_EQ(panel->pageView()->readingPage(), 1);
    EXPECT_TRUE(pageText(*panel, 1).contains("Fassung vier"));

    overwriteInPlace(file, "kaputt");
    ASSERT_TRUE(QTest::qWaitFor([&] { return note->isVisible(); }, 10000));
    // The button loads it at once, before the quiet time is up.
    ASSERT_TRUE(writeTextPdf(file, versionPages(QStringLiteral("fünf"), 3)));
    QTest::mouseClick(note->findChild<QToolButton*>(QLatin1String(names::kPdfReload)),
                      Qt::LeftButton);
    EXPECT_EQ(panel->pdfDocument()->pageCount(), 3);
    EXPECT_TRUE(note->isHidden());
}

TEST_F(PdfViewTest, AReplacedCodeOpensAtItsStartNotAtTheOldOnesPage)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("Bw1.pdf"));
    ASSERT_TRUE(writeTextPdf(file, versionPages(QStringLiteral("alt"), 6)));
    auto panel = openPanel(file);
    panel->pageView()->scrollToPage(4);
    QApplication::processEvents();
    panel->navigate(probePdf());
    panel->navigate(file);
    // Navigating away and back to the unchanged file keeps page 4.
    EXPECT_EQ(panel->pageView()->readingPage(), 4) << "the same file keeps its place";

    panel->navigate(probePdf());
    // The file is replaced while another is shown. It must open at page 0 with the new text.
    replaceByRename(file, versionPages(QStringLiteral("neu"), 6));
    panel->navigate(file);
    EXPECT_EQ(panel->pageView()->readingPage(), 0);
    EXPECT_TRUE(pageText(*panel, 0).contains("Fassung neu"));
}

TEST_F(MainWindowPdfTest, AHitOpensInTheFileAsItIsNowNotInTheOneStillShown)
{
    QTemporaryDir program;
    // The program folder is a temporary one whose Gesetze folder holds only a four-page By1.pdf.
    system_.folder = pathFromUtf8(program.path().toStdString()) / "";
    const QString file = program.filePath(QStringLiteral("Gesetze/By1.pdf"));
    ASSERT_TRUE(QDir().mkpath(program.filePath(QStringLiteral("Gesetze"))));
    ASSERT_TRUE(writeTextPdf(file, versionPages(QStringLiteral("alt"), 4)));
    auto form = openWindow();
    form->openSearchHit(1, 1, QStringLiteral("alt"));
    BrowserPanel* panel = form->browserPanel();
    ASSERT_EQ(panel->pdfDocument()->pageCount(), 4);

    // Replaced, and a hit opened before the reader has noticed.
    replaceByRename(file, versionPages(QStringLiteral("neu"), 7));
    // The hit is opened before the panel has noticed the new file. It must load the current
    // seven-page file and open page index 5, with the hit marked there.
    form->openSearchHit(1, 5, QStringLiteral("neu"));
    EXPECT_EQ(panel->pdfDocument()->pageCount(), 7);
    EXPECT_EQ(panel->pageView()->readingPage(), 5);
    ASSERT_FALSE(panel->pageView()->highlights().empty());
    EXPECT_EQ(panel->pageView()->highlights().front().page, 5);
}

} // namespace
} // namespace perimax::testing
