// What an engineer does with the text of a code: selects it with the mouse
// and the keys, copies it (with its source), follows links, goes to a page
// by its number or printed label and back again, and finds text whose
// accents were typeset apart from their letters. On a small PDF written
// here (tests/support/text_pdf.h) and on the two Debian manuals where
// tools/fetch_debian_pdfs.sh has put them.
#include <filesystem>
#include <memory>
#include <optional>

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDesktopServices>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPdfDocument>
#include <QScrollBar>
#include <QSettings>
#include <QSignalSpy>
#include <QStyleHints>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QTreeView>
#include <QUrl>
#include <gtest/gtest.h>

#include "gui/browser_panel.h"
#include "reader/pdf_find_bar.h"
#include "reader/pdf_page_view.h"
#include "reader/pdf_pane_widget.h"
#include "reader/pdf_text_finder.h"
#include "support/settings_test_support.h"
#include "support/text_pdf.h"

// Drives the PDF reader's text handling through a real BrowserPanel with synthetic mouse and key
// events, then reads the outcome back from the clipboard, the view's selection, caret and
// highlights, the panel's signals and the pane's labels. The small PDF is written once per run
// into a temporary folder from fixturePages(). The real manuals are looked up by debianPdf(), and
// their tests skip when the file is absent. SetUp clears a settings group and the clipboard so no
// test inherits another's state. PrintTo lets GoogleTest print QString values as quoted text in
// failure messages.
inline void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}

namespace perimax::testing {
namespace {

// Passes createPdfPaneWidget to usePdfPane during static initialisation, before any test builds a
// BrowserPanel; the static_cast to PdfPaneWidget in open() relies on the pane being of that type.
// The comma expression only lets the call initialise a namespace-scope constant.
const bool linkedPane = (usePdfPane(&createPdfPaneWidget), true);
// GoogleTest takes ownership of the environment and runs its SetUp once before the first test.
const auto* const kEnvironment = ::testing::AddGlobalTestEnvironment(new ConfigHomeEnvironment);

// The fixture's pages: a contents page with a link inside and one out, a
// page of accents typeset apart and a broken word, and a page "1".
enum FixturePage { kContents = 0, kAccents = 1, kSection = 2 };

// Each page is its printed label followed by its lines. A line may carry a target page index for
// an inner link, or -1 and an address for an outer one. The labels I, II and 1 differ from the
// 1-based page numbers, which the page-field test relies on. The accent constants are joined
// beside their letters rather than composed with them, and "Sicher-" breaks a word across two
// lines; the copy and find tests expect both to be repaired.
const std::vector<PdfTextPage>& fixturePages()
{
    // Built once; the returned reference stays valid for the whole run.
    static const std::vector<PdfTextPage> pages{
        {"I",
         {{"Inhalt"},
          {"Zum Abschnitt auf Seite 1", kSection},
          {"Die Bauordnung im Netz", -1, "https://www.example.org/bauordnung?teil=1"}}},
        {"II",
         {{std::string("Er kam zur") + kDieresis + "uck, t" + kAcute + "om sah Le" + kCaron + "ci" +
           kAcute + "c."},
          {"Zweite Zeile mit Sicher-"},
          {"heitsl\xFC"
           "cken im Text."}}},
        {"1",
         {{"Abschnitt drei"},
          {"Erste Zeile des Abschnitts"},
          {"Wohn- und Gesch\xE4"
           "ftsh\xE4"
           "user"}}},
    };
    return pages;
}

QString fixturePdf()
{
    // Static, so the folder and the written file outlive every test and are shared by all of them.
    static QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("Texte.pdf"));
    // The existence check makes writeTextPdf run only for the first test that asks for the file.
    if (!QFile::exists(file))
        writeTextPdf(std::filesystem::path(file.toStdString()), fixturePages());
    return file;
}

QString debianPdf(const QString& name)
{
    // The environment variable is tried before the build folder. An unset variable yields an empty
    // string, which the isEmpty check passes over.
    for (const QString& folder : {qEnvironmentVariable("PERIMAX_DEBIAN_PDFS"),
                                  QStringLiteral(PERIMAX_BUILD_DIR "/debian-pdfs")}) {
        if (!folder.isEmpty() && QFile::exists(folder + "/" + name))
            return folder + "/" + name;
    }
    // An empty result is what the manual tests check before skipping.
    return {};
}

// Each test calls open() first; panel owns the window, while view and pane point into it and are
// valid only while panel lives.
class ReaderText : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Removes this settings group under the native user scope, so nothing an earlier test
        // stored there carries into this one.
        QSettings(QSettings::NativeFormat, QSettings::UserScope, "Tolvane", "Perimax2016")
            .remove(QStringLiteral("Lesepositionen"));
        // Cleared so copied() cannot return text left by an earlier test.
        QGuiApplication::clipboard()->clear();
    }

    void open(const QString& file, QSize size = QSize(900, 700))
    {
        panel = std::make_unique<BrowserPanel>();
        panel->resize(size);
        panel->show();
        // Events sent before the window is exposed and active would not reach the view reliably.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(panel.get()));
        QApplication::setActiveWindow(panel.get());
        panel->navigate(file);
        // Every later helper assumes a PDF is showing; any other state ends the helper here.
        ASSERT_EQ(panel->showing(), BrowserPanel::Showing::Pdf);
        // Lets the panel lay out the document before the view and pane pointers are taken.
        QApplication::processEvents();
        view = panel->pageView();
        pane = static_cast<PdfPaneWidget*>(panel->pdfPane());
    }

    // Where a point of a page (in points) is drawn, in the viewport.
    QPoint at(int page, QPointF point) const
    {
        // A zero-size rectangle mapped through viewportRect gives the viewport pixel of one page
        // point at the current zoom and scroll.
        return view->viewportRect(page, QRectF(point, QSizeF(0, 0))).topLeft().toPoint();
    }
    // The middle of line `line` of a page, `x` points from the left.
    QPoint onLine(int page, int line, double x) const
    {
        // A line's vertical middle is its top plus half the font size. The tests take x 72 as a
        // line's start, so x 71 lands one point before the first letter.
        return at(page, QPointF(x, pdfLineTop(line) + kPdfFontSize / 2));
    }
    void showPage(int page)
    {
        // The focus goes first so that the key clicks the tests send next reach the view.
        view->setFocus();
        view->scrollToPage(page);
        QApplication::processEvents();
    }
    QString copied()
    {
        // Goes through the Ctrl+C shortcut, so the shortcut itself is tested. With no selection
        // the clipboard keeps what it held.
        QTest::keyClick(view, Qt::Key_C, Qt::ControlModifier);
        return QGuiApplication::clipboard()->text();
    }
    void find(const QString& text)
    {
        QTest::keyClick(view, Qt::Key_F, Qt::ControlModifier);
        panel->findBar()->field()->setText(text);
        // Setting the field's text starts the search. A search that has already ended is not
        // waited for, since its finished signal would already have fired.
        if (panel->finder()->running()) {
            QSignalSpy done(panel->finder(), &PdfTextFinder::finished);
            ASSERT_TRUE(done.wait(20000));
        }
        QApplication::processEvents();
    }
    QStringList hitTexts() const
    {
        QStringList texts;
        // Each highlight's page, start and length is turned back into text through QPdfDocument,
        // so hits are compared as they stand in the page text, accents apart included.
        for (const PdfTextHit& hit : view->highlights())
            texts << panel->pdfDocument()
                         ->getSelectionAtIndex(hit.page, hit.start, hit.length)
                         .text();
        return texts;
    }

    std::unique_ptr<BrowserPanel> panel;
    PdfPageView* view = nullptr;
    PdfPaneWidget* pane = nullptr;
};

// ------------------------------------------------------------- selecting

TEST_F(ReaderText, MouseSelectsByDragWordAndLineAndCtrlCCopiesIt)
{
    open(fixturePdf());
    showPage(kSection);
    // A grab before selecting is the baseline for the colour check below.
    const QImage before = view->viewport()->grab().toImage();

    // A drag from the start of a line to past its end.
    QTest::mousePress(view->viewport(), Qt::LeftButton, {}, onLine(kSection, 1, 71));
    QTest::mouseMove(view->viewport(), onLine(kSection, 1, 200));
    QTest::mouseMove(view->viewport(), onLine(kSection, 1, 380));
    QTest::mouseRelease(view->viewport(), Qt::LeftButton, {}, onLine(kSection, 1, 380));
    ASSERT_TRUE(view->hasSelection());
    EXPECT_EQ(copied(), "Erste Zeile des Abschnitts");

    // Drawn as a selection: tinted in the desktop's selection colour.
    const QRect drawn = view->viewportRect(kSection, QRectF(72, pdfLineTop(1), 20, 12)).toRect();
    const QImage after = view->viewport()->grab().toImage();
    const QColor highlight = view->palette().color(QPalette::Highlight);
    int tinted = 0;
    // Along the probe's middle row, counts pixels that changed and whose hue is within 30 of the
    // palette's highlight hue.
    for (int x = drawn.left(); x <= drawn.right(); ++x) {
        const QColor was = before.pixelColor(x, drawn.center().y());
        const QColor is = after.pixelColor(x, drawn.center().y());
        tinted += is != was && std::abs(is.hue() - highlight.hue()) < 30;
    }
    // More than half the row must be tinted; a probe 27 pixels wide needs at least 14.
    EXPECT_GT(tinted, drawn.width() / 2) << "the selected line is drawn in the selection colour";

    // A double click takes a word, three clicks the line.
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, onLine(kSection, 1, 110));
    // x 110 falls inside the second word of "Erste Zeile des Abschnitts".
    EXPECT_EQ(copied(), "Zeile");
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, onLine(kSection, 2, 100));
    // A double click followed by a click within the double-click interval counts as a triple
    // click.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, onLine(kSection, 2, 100));
    EXPECT_EQ(copied(), QString::fromUtf8("Wohn- und Geschäftshäuser"));

    // A click elsewhere ends the selection; Ctrl+C then leaves the
    // clipboard as it was.
    QTest::qWait(QApplication::doubleClickInterval() + 50);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, onLine(kSection, 0, 300));
    EXPECT_FALSE(view->hasSelection());
    // Set after the selection ended, so an unchanged clipboard shows that Ctrl+C copied nothing.
    QGuiApplication::clipboard()->setText(QStringLiteral("vorher"));
    EXPECT_EQ(copied(), "vorher");
}

TEST_F(ReaderText, KeysExtendTheSelectionAndCtrlASelectsThePage)
{
    open(fixturePdf());
    showPage(kSection);
    // The click puts the caret before the first letter; five Shift+Right select five characters.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, onLine(kSection, 1, 71));
    for (int i = 0; i < 5; ++i)
        QTest::keyClick(view, Qt::Key_Right, Qt::ShiftModifier);
    EXPECT_EQ(copied(), "Erste");
    QTest::keyClick(view, Qt::Key_Down, Qt::ShiftModifier);
    // Shift+Down keeps the column, 5, on the next line, so the selection ends after "Wohn-". Lines
    // are joined with a space.
    EXPECT_EQ(copied(), "Erste Zeile des Abschnitts Wohn-");
    QTest::keyClick(view, Qt::Key_Up, Qt::ShiftModifier);
    QTest::keyClick(view, Qt::Key_Left, Qt::ShiftModifier);
    // Up goes back to column 5 on the first line, and Left drops one character.
    EXPECT_EQ(copied(), "Erst");

    QTest::keyClick(view, Qt::Key_A, Qt::ControlModifier);
    // Ctrl+A takes the whole page, its three lines joined by spaces.
    EXPECT_EQ(
        copied(),
        QString::fromUtf8("Abschnitt drei Erste Zeile des Abschnitts Wohn- und Geschäftshäuser"));
    QTest::keyClick(view, Qt::Key_Escape);
    EXPECT_FALSE(view->hasSelection());
}

// The desktop's cursor flash time for one test, put back after it.
class FlashTime {
public:
    // Keeps the desktop value and restores it in the destructor, so the setting is put back even
    // when an ASSERT ends the test early. Instances restore in reverse order of declaration.
    explicit FlashTime(int ms) : kept_(QGuiApplication::styleHints()->cursorFlashTime())
    {
        QGuiApplication::styleHints()->setCursorFlashTime(ms);
    }
    ~FlashTime() { QGuiApplication::styleHints()->setCursorFlashTime(kept_); }

private:
    int kept_;
};

// Whether the caret is drawn: the pixels where it stands are darker than
// without the focus, where no caret is drawn.
bool caretDrawn(PdfPageView* view, const QImage& without)
{
    // caretRect is in viewport coordinates, the same as the grab below. An empty rectangle means
    // there is no caret.
    const QRect caret = view->caretRect().toAlignedRect();
    if (caret.isEmpty())
        return false;
    const QImage with = view->viewport()->grab().toImage();
    int darker = 0;
    for (int y = caret.top(); y <= caret.bottom(); ++y)
        for (int x = caret.left(); x <= caret.right(); ++x)
            darker += with.pixelColor(x, y).lightness() + 60 < without.pixelColor(x, y).lightness();
    // At least half the caret's height must be darker; a caret 12 pixels tall needs 6 such pixels.
    return darker >= caret.height() / 2;
}

TEST_F(ReaderText, TheCaretStandsWhereClickedAndBlinksAsTheDesktopSays)
{
    // A flash time of 0 keeps the caret steadily drawn, so single grabs are reliable.
    const FlashTime steady(0);
    open(fixturePdf());
    showPage(kSection);
    EXPECT_FALSE(view->caret());
    EXPECT_TRUE(view->caretRect().isEmpty());

    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, onLine(kSection, 1, 71));
    ASSERT_TRUE(view->caret());
    EXPECT_FALSE(view->hasSelection());
    // On the line clicked, at its start.
    const QRectF line = view->viewportRect(kSection, QRectF(72, pdfLineTop(1), 100, 12));
    const QRectF caret = view->caretRect();
    // The caret's middle lies within half a line height of the line's middle, and within 4 pixels
    // of its left edge.
    EXPECT_NEAR(caret.center().y(), line.center().y(), line.height() / 2);
    EXPECT_NEAR(caret.center().x(), line.left(), 4);
    EXPECT_LE(caret.width(), 2);

    // Drawn only while the document has the focus.
    view->clearFocus();
    QApplication::processEvents();
    // Without the focus no caret is drawn, so this image is the baseline caretDrawn compares
    // against.
    const QImage without = view->viewport()->grab().toImage();
    EXPECT_FALSE(caretDrawn(view, without));
    view->setFocus();
    EXPECT_TRUE(caretDrawn(view, without)) << "a flash time of 0 keeps the caret steady";

    // A flash time: off and on again.
    const FlashTime blinking(300);
    // Right then Left leaves the caret where it stood.
    QTest::keyClick(view, Qt::Key_Right);
    QTest::keyClick(view, Qt::Key_Left);
    view->clearFocus();
    QApplication::processEvents();
    const QImage unfocused = view->viewport()->grab().toImage();
    view->setFocus();
    // Each state must appear within 3 seconds; with 300 ms the caret goes off and on several times
    // in that span.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !caretDrawn(view, unfocused); }, 3000));
    EXPECT_TRUE(QTest::qWaitFor([&] { return caretDrawn(view, unfocused); }, 3000));
}

TEST_F(ReaderText, ArrowsMoveACaretInViewAndScrollWithoutOne)
{
    const FlashTime steady(0);
    open(fixturePdf());
    showPage(kContents);
    QScrollBar* bar = view->verticalScrollBar();

    // No caret: the arrows scroll, as they always did.
    int was = bar->value();
    // With no caret, Down moves the scroll bar and creates no caret.
    QTest::keyClick(view, Qt::Key_Down);
    EXPECT_GT(bar->value(), was);
    EXPECT_FALSE(view->caret());

    showPage(kSection);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, onLine(kSection, 1, 71));
    const PdfPageView::TextPoint start = *view->caret();
    was = bar->value();
    struct Step {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        const char* selected; // the text selected after the key
    };
    // Traced from the caret before "E": two Right keys pass "Er", three Shift+Right select "ste",
    // and Left collapses to the left side, after "Er". Shift+End then selects to the line's end,
    // and Shift+Home from that anchor selects "Er". Right collapses to the right side, after "Er",
    // so Shift+Down from column 2 ends after "Wo".
    for (const Step& step : {
             Step{Qt::Key_Right, {}, ""},
             Step{Qt::Key_Right, {}, ""},
             Step{Qt::Key_Right, Qt::ShiftModifier, "s"},
             Step{Qt::Key_Right, Qt::ShiftModifier, "st"},
             Step{Qt::Key_Right, Qt::ShiftModifier, "ste"},
             // A plain arrow ends the selection at its side.
             Step{Qt::Key_Left, {}, ""},
             Step{Qt::Key_End, Qt::ShiftModifier, "ste Zeile des Abschnitts"},
             Step{Qt::Key_Home, Qt::ShiftModifier, "Er"},
             Step{Qt::Key_Right, {}, ""},
             Step{Qt::Key_Down, Qt::ShiftModifier, "ste Zeile des Abschnitts Wo"},
         }) {
        QTest::keyClick(view, step.key, step.modifiers);
        // With no selection the expected text is empty, since copied() would return stale
        // clipboard text.
        EXPECT_EQ(view->hasSelection() ? copied() : QString(), QString::fromUtf8(step.selected))
            << "after key " << step.key;
    }
    EXPECT_EQ(bar->value(), was) << "moving the caret in view scrolls nothing";
    EXPECT_EQ(view->caret()->page, start.page);

    // The keyboard's context menu opens at the caret.
    const QRect menuAt = view->inputMethodQuery(Qt::ImCursorRectangle).toRect();
    EXPECT_TRUE(menuAt.intersects(view->caretRect().toAlignedRect()));

    // Escape ends the selection, the caret stays; Down goes on to the
    // next page from the last line.
    QTest::keyClick(view, Qt::Key_Escape);
    EXPECT_FALSE(view->hasSelection());
    ASSERT_TRUE(view->caret());
    // The caret is on the last line of the last page, so neither Down nor Shift+Down can leave the
    // page.
    QTest::keyClick(view, Qt::Key_Down);
    QTest::keyClick(view, Qt::Key_Down, Qt::ShiftModifier);
    EXPECT_EQ(view->caret()->page, kSection) << "the last page has no page below";
    showPage(kAccents);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, onLine(kAccents, 2, 71));
    // From the last line of the accents page, Down crosses to the first line of the next page.
    QTest::keyClick(view, Qt::Key_Down);
    EXPECT_EQ(view->caret()->page, kSection);
    EXPECT_TRUE(view->caretRect().intersects(QRectF(view->viewport()->rect())))
        << "the view follows the caret";

    // Scrolled out of view, the caret leaves the arrows to scroll again.
    QTest::keyClick(view, Qt::Key_Home, Qt::ControlModifier);
    ASSERT_FALSE(view->caretRect().intersects(QRectF(view->viewport()->rect())));
    const PdfPageView::TextPoint kept = *view->caret();
    was = bar->value();
    QTest::keyClick(view, Qt::Key_Down);
    EXPECT_GT(bar->value(), was);
    // Down scrolled instead of moving the caret, so the caret keeps its place.
    EXPECT_EQ(*view->caret(), kept);
}

TEST_F(ReaderText, ShiftArrowsWithoutAClickStartAtTheFirstLineInView)
{
    open(fixturePdf());
    // The section's first line just above the view, its second at the top.
    view->setFocus();
    view->scrollToPlace({kSection, QPointF(72, pdfLineTop(1) - 4), QPointF(0, 0)});
    QApplication::processEvents();
    for (int i = 0; i < 5; ++i)
        QTest::keyClick(view, Qt::Key_Right, Qt::ShiftModifier);
    EXPECT_EQ(copied(), "Erste");

    // A caret scrolled away: the keys start in view again.
    view->scrollToPage(kContents);
    QApplication::processEvents();
    // Escape clears the earlier selection. The caret is now out of view, so Shift+End starts on
    // the first line in view and selects it to its end.
    QTest::keyClick(view, Qt::Key_Escape);
    QTest::keyClick(view, Qt::Key_End, Qt::ShiftModifier);
    EXPECT_EQ(copied(), "Inhalt");
}

TEST_F(ReaderText, ShiftDownOnARealManualStartsAtTheFirstLineInView)
{
    const QString manual = debianPdf(QStringLiteral("l2kurz.pdf"));
    if (manual.isEmpty())
        GTEST_SKIP() << "l2kurz.pdf not here; tools/fetch_debian_pdfs.sh fetches it";
    open(manual);
    QPdfDocument* document = panel->pdfDocument();
    // The line the reader sees first: of the lines of the page's text, the
    // one whose top is highest in view.
    const auto topmostLine = [&](int page) {
        // Splits the page text at runs of line breaks and measures each line's bounding box in
        // viewport pixels.
        const QString text = document->getAllText(page).text();
        int best = -1;
        double bestTop = 0;
        for (qsizetype start = 0; start < text.size();) {
            qsizetype end = start;
            while (end < text.size() && text[end] != '\n' && text[end] != '\r')
                ++end;
            if (end > start) {
                const QRectF box = document
                                       ->getSelectionAtIndex(page, static_cast<int>(start),
                                                             static_cast<int>(end - start))
                                       .boundingRectangle();
                const double top = view->viewportRect(page, box).top();
                // Skips lines with no height and lines whose top is above the view, allowing 1
                // pixel of rounding. The highest remaining line wins; -1 means no line qualified.
                if (box.height() > 0 && top >= -1 && (best < 0 || top < bestTop)) {
                    best = static_cast<int>(start);
                    bestTop = top;
                }
            }
            start = end;
            // Skipping the whole run counts "\r\n" as one break and leaves no empty lines.
            while (start < text.size() && (text[start] == '\n' || text[start] == '\r'))
                ++start;
        }
        return best;
    };
    struct Case {
        int page; // 0-based
        double down; // the share of the page above the view
    };
    // Page index 55 must exist.
    ASSERT_GT(view->pageCount(), 56);
    // down is the share of the page scrolled above the view. Case{39, 0.25} puts the point a
    // quarter of the way down page index 39 at the middle of the viewport's top edge.
    for (const Case c : {Case{9, 0.0}, Case{39, 0.25}, Case{39, 0.5}, Case{55, 0.1}}) {
        // Cleared so that Shift+Down starts from the view, not from the previous case's selection.
        view->clearSelection();
        const QSizeF size = document->pagePointSize(c.page);
        view->scrollToPlace({c.page, QPointF(size.width() / 2, size.height() * c.down),
                             QPointF(view->viewport()->width() / 2.0, 0)});
        QApplication::processEvents();
        view->setFocus();
        QTest::keyClick(view, Qt::Key_Down, Qt::ShiftModifier);
        ASSERT_TRUE(view->hasSelection()) << c.page;
        const PdfPageView::TextPoint first = view->selection().first;
        EXPECT_EQ(first.page, c.page) << c.down;
        // The 1-based page number is printed with a failure.
        EXPECT_EQ(first.index, topmostLine(c.page)) << c.page + 1 << " " << c.down;
    }
}

TEST_F(ReaderText, ADragPastTheEdgeScrollsAndExtendsTheSelection)
{
    open(fixturePdf());
    showPage(kContents);
    QScrollBar* bar = view->verticalScrollBar();
    QWidget* area = view->viewport();
    const int top = bar->value();

    // Down past the bottom edge: on into the next pages.
    QTest::mousePress(area, Qt::LeftButton, {}, onLine(kContents, 0, 71));
    QTest::mouseMove(area, onLine(kContents, 1, 200));
    // A point 120 pixels below the viewport, held while the button is down, keeps the view
    // scrolling.
    QTest::mouseMove(area, QPoint(area->width() / 2, area->height() + 120));
    // The end of the selection must reach the last page within 20 seconds.
    ASSERT_TRUE(QTest::qWaitFor([&] { return view->selection().second.page >= kSection; }, 20000))
        << "scrolled to " << bar->value();
    QTest::mouseRelease(area, Qt::LeftButton, {}, QPoint(area->width() / 2, area->height() + 120));
    EXPECT_GT(bar->value(), top);
    const QString text = copied();
    EXPECT_TRUE(text.startsWith("Inhalt Zum Abschnitt")) << text.toStdString();
    EXPECT_TRUE(text.contains(QString::fromUtf8("Er kam zurück"))) << text.toStdString();
    // Released, it stops.
    const int stopped = bar->value();
    // qWaitFor returning false means the scroll bar stayed still for 300 ms after the release.
    EXPECT_FALSE(QTest::qWaitFor([&] { return bar->value() != stopped; }, 300));

    // Up past the top edge, from the second line of the page of accents.
    showPage(kAccents);
    const int below = bar->value();
    QTest::mousePress(area, Qt::LeftButton, {}, onLine(kAccents, 1, 71));
    QTest::mouseMove(area, onLine(kAccents, 0, 200));
    // 120 pixels above the viewport, scrolling upward until the selection starts at the document's
    // first character.
    QTest::mouseMove(area, QPoint(area->width() / 2, -120));
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return view->selection().first == PdfPageView::TextPoint{kContents, 0};
        },
        20000));
    QTest::mouseRelease(area, Qt::LeftButton, {}, QPoint(area->width() / 2, -120));
    EXPECT_LT(bar->value(), below);
    const QString above = copied();
    EXPECT_TRUE(above.startsWith("Inhalt")) << above.toStdString();
    EXPECT_TRUE(above.endsWith(QString::fromUtf8("Er kam zurück, tóm sah Lečić.")))
        << above.toStdString();
}

TEST_F(ReaderText, CopiedTextJoinsBrokenWordsAndComposesAccents)
{
    open(fixturePdf());
    showPage(kAccents);
    QTest::keyClick(view, Qt::Key_A, Qt::ControlModifier);
    const QString text = copied();
    EXPECT_EQ(text,
              QString::fromUtf8(
                  "Er kam zurück, tóm sah Lečić. Zweite Zeile mit Sicherheitslücken im Text."));
    // The text equals its own NFC form, so no decomposed accents are left in it.
    EXPECT_EQ(text, text.normalized(QString::NormalizationForm_C));
}

// ----------------------------------------------------------- context menu

TEST_F(ReaderText, ContextMenuCopiesWithSourceAndComparesTheSelection)
{
    open(fixturePdf());
    // Records the place the pane passes to the source handler, so the test can check it
    // afterwards.
    std::optional<PdfPane::TextPlace> asked;
    // The handler's heading is what the compare signal carries; its second string is appended to
    // the copied text after a newline.
    panel->setSourceHandler([&](const PdfPane::TextPlace& place) {
        asked = place;
        return PdfPane::TextSource{QStringLiteral("§ 3 Abschnitte"),
                                   QStringLiteral("— § 3 Abs. 1 TestBO, Testland, S. 1")};
    });
    QSignalSpy compared(panel.get(), &BrowserPanel::compareRequested);
    showPage(kSection);

    // Without a selection, only what needs none is offered.
    pane->showContextMenu(onLine(kSection, 1, 100));
    QMenu* menu = pane->contextMenu();
    ASSERT_TRUE(menu->isVisible());
    // Looks for the action in the menu first, then anywhere under the pane.
    const auto action = [&](const char* name) {
        QAction* found = menu->findChild<QAction*>(QLatin1String(name));
        if (!found)
            found = pane->findChild<QAction*>(QLatin1String(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    };
    EXPECT_EQ(action("PdfCopy")->text(), "Kopieren");
    EXPECT_EQ(action("PdfCopyWithSource")->text(), "Mit Fundstelle kopieren");
    EXPECT_EQ(action("PdfCompareSelection")->text(), "In allen Ländern vergleichen");
    // Copy needs a selection, so it is offered but disabled.
    EXPECT_FALSE(action("PdfCopy")->isEnabled());
    menu->hide();

    // The double click selects "Zeile", as in the first test.
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, onLine(kSection, 1, 110));
    // The Menu key and Shift+F10 (see the main window) send this event.
    QContextMenuEvent key(QContextMenuEvent::Keyboard, QPoint(20, 20),
                          view->mapToGlobal(QPoint(20, 20)));
    QApplication::sendEvent(view, &key);
    ASSERT_TRUE(menu->isVisible());
    EXPECT_TRUE(action("PdfCopy")->isEnabled());
    action("PdfCopyWithSource")->trigger();
    menu->hide();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "Zeile\n— § 3 Abs. 1 TestBO, Testland, S. 1");
    ASSERT_TRUE(asked);
    EXPECT_EQ(asked->page, kSection);
    EXPECT_EQ(asked->pageLabel, "1") << "the printed label, not the page's number";
    EXPECT_EQ(asked->text, "Zeile");
    // "Abschnitt drei Erste " comes before it in the page's text.
    EXPECT_EQ(asked->pos, std::string("Abschnitt drei Erste ").size());

    action("PdfCompareSelection")->trigger();
    ASSERT_EQ(compared.count(), 1);
    // Argument 1 of the signal is the page index and argument 2 the heading returned by the
    // handler.
    EXPECT_EQ(compared.at(0).at(1).toInt(), kSection);
    EXPECT_EQ(compared.at(0).at(2).toString(), "§ 3 Abschnitte");
}

// ------------------------------------------------------------------ links

TEST_F(ReaderText, LinksJumpInsideAndHandAddressesOutAltLeftGoesBack)
{
    open(fixturePdf());
    QSignalSpy addresses(panel.get(), &BrowserPanel::addressRequested);
    showPage(kContents);
    // A move event with no button pressed, sent straight to the viewport, hovers over the inner
    // link's line.
    QMouseEvent hover(QEvent::MouseMove, onLine(kContents, 1, 100),
                      view->viewport()->mapToGlobal(onLine(kContents, 1, 100)), Qt::NoButton,
                      Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(view->viewport(), &hover);
    EXPECT_EQ(view->viewport()->cursor().shape(), Qt::PointingHandCursor);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, onLine(kContents, 1, 100));
    // The click follows the link to page index 2 and selects nothing.
    EXPECT_EQ(view->readingPage(), kSection);
    EXPECT_FALSE(view->hasSelection());

    // Alt+Left and Alt+Right walk the history the link jump created.
    QTest::keyClick(view, Qt::Key_Left, Qt::AltModifier);
    EXPECT_EQ(view->readingPage(), kContents);
    QTest::keyClick(view, Qt::Key_Right, Qt::AltModifier);
    EXPECT_EQ(view->readingPage(), kSection);

    showPage(kContents);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, onLine(kContents, 2, 100));
    // The outer link is handed to the panel's addressRequested signal; the view stays on its page.
    ASSERT_EQ(addresses.count(), 1);
    EXPECT_EQ(addresses.at(0).at(0).toUrl(),
              QUrl(QStringLiteral("https://www.example.org/bauordnung?teil=1")));
    EXPECT_EQ(view->readingPage(), kContents);
    // Text that is no link is only text.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, onLine(kContents, 0, 80));
    EXPECT_EQ(addresses.count(), 1);
    EXPECT_EQ(view->readingPage(), kContents);
}

// ---------------------------------------------------------- page and keys

TEST_F(ReaderText, PageFieldTakesNumbersAndPrintedLabelsAndSaysWhatItCannotFind)
{
    open(fixturePdf());
    QLineEdit* field = pane->pageField();
    EXPECT_EQ(field->accessibleName(), "Seite");
    const auto go = [&](const QString& input) {
        // Ctrl+G on the panel moves the focus to the page field; Return makes the jump.
        QTest::keyClick(panel.get(), Qt::Key_G, Qt::ControlModifier);
        EXPECT_TRUE(field->hasFocus());
        field->setText(input);
        QTest::keyClick(field, Qt::Key_Return);
        return view->readingPage();
    };
    struct Case {
        const char* input;
        int page;
    };
    // A printed label wins over a page number: "1" is the label of page index 2. Input is trimmed
    // and matched regardless of case, so " i " finds "I". "2" matches no label and is read as page
    // number 2, index 1.
    for (const Case& c : {Case{"II", kAccents}, Case{"1", kSection}, Case{" i ", kContents},
                          Case{"2", kAccents}, Case{"3", kSection}})
        EXPECT_EQ(go(QLatin1String(c.input)), c.page) << c.input;
    EXPECT_TRUE(view->hasFocus()) << "the document takes the keys after a jump";

    QLabel* caption = pane->findChild<QLabel*>(QStringLiteral("PdfCaption"));
    // Failed input leaves the view where the last jump put it. The caption names the valid range,
    // and the field's accessible description repeats the caption.
    for (const char* wrong : {"99", "0", "x", ""}) {
        EXPECT_EQ(go(QLatin1String(wrong)), kSection) << wrong;
        EXPECT_TRUE(caption->text().contains(QStringLiteral("(1 bis 3)"))) << wrong;
        EXPECT_EQ(field->accessibleDescription(), caption->text());
    }
    // The empty input was the last in the loop, so its message is showing.
    EXPECT_EQ(caption->text(), QStringLiteral("Bitte eine Seitenzahl eingeben (1 bis 3)."));
    go(QStringLiteral("99"));
    EXPECT_EQ(caption->text(), QStringLiteral("Eine Seite „99“ gibt es hier nicht (1 bis 3)."));

    // Back through every place the field went to.
    for (const int page : {kAccents, kContents, kSection, kAccents}) {
        QTest::keyClick(view, Qt::Key_Left, Qt::AltModifier);
        EXPECT_EQ(view->readingPage(), page);
    }
    // Another code: the places of this one are not its places.
    EXPECT_TRUE(pane->canGoBack());
    // Opening another document starts an empty history in both directions.
    panel->navigate(QStringLiteral(PERIMAX_SAMPLE_PROGRAM "/Gesetze/By1.pdf"));
    EXPECT_FALSE(pane->canGoBack());
    EXPECT_FALSE(pane->canGoForward());
}

TEST_F(ReaderText, HomeEndAndCtrlHomeCtrlEndOnARealManual)
{
    const QString manual = debianPdf(QStringLiteral("l2kurz.pdf"));
    if (manual.isEmpty())
        GTEST_SKIP() << "l2kurz.pdf not here; tools/fetch_debian_pdfs.sh fetches it";
    open(manual);
    const int last = view->pageCount() - 1;
    ASSERT_GT(last, 50);
    view->setFocus();
    QTest::keyClick(view, Qt::Key_End, Qt::ControlModifier);
    // Ctrl+End brings the last page to the top of the view.
    EXPECT_EQ(view->pageAtTop(), last);
    QTest::keyClick(view, Qt::Key_Home, Qt::ControlModifier);
    EXPECT_EQ(view->readingPage(), 0);
    EXPECT_EQ(view->verticalScrollBar()->value(), 0);
    ASSERT_TRUE(pane->goToPage(QStringLiteral("40")));
    QTest::keyClick(view, Qt::Key_End);
    const QRect page = view->pageRect(39);
    // End puts the page's bottom at the viewport's bottom, within the document's bottom margin
    // plus 2 pixels.
    EXPECT_NEAR(view->verticalScrollBar()->value() + view->viewport()->height(), page.bottom(),
                view->documentMargins().bottom() + 2);
    QTest::keyClick(view, Qt::Key_Home);
    EXPECT_EQ(view->readingPage(), 39);
    // Home scrolls so the page's top sits one top margin below the viewport's top.
    EXPECT_EQ(view->verticalScrollBar()->value(), page.top() - view->documentMargins().top());
    // Alt+Left goes back to the end of the document, where the jumps began.
    QTest::keyClick(view, Qt::Key_Left, Qt::AltModifier);
    QTest::keyClick(view, Qt::Key_Left, Qt::AltModifier);
    QTest::keyClick(view, Qt::Key_Left, Qt::AltModifier);
    EXPECT_EQ(view->readingPage(), 0);
}

// ------------------------------------------------------------------- find

TEST_F(ReaderText, FindReadsQuotesAsTheSearchFieldAndJoinsSpacingAccents)
{
    open(fixturePdf());
    struct Case {
        QString typed;
        QStringList hits; // as they stand in the page text
    };
    // A quoted phrase, in straight or German quotes, is matched as a whole. Unquoted words are
    // matched one by one, so "wohn häuser" gives two hits. Case and the split or composed form of
    // an accent do not matter, and the empty phrase finds nothing.
    const std::vector<Case> cases{
        {QString::fromUtf8("\"Wohn- und Geschäftshäuser\""),
         {QString::fromUtf8("Wohn- und Geschäftshäuser")}},
        {QString::fromUtf8("„Wohn- und Geschäftshäuser“"),
         {QString::fromUtf8("Wohn- und Geschäftshäuser")}},
        {QString::fromUtf8("wohn häuser"), {"Wohn", QString::fromUtf8("häuser")}},
        {QString::fromUtf8("zurück"), {QString::fromUtf8("zur¨uck")}},
        {QString::fromUtf16(u"zuru\u0308ck"), {QString::fromUtf8("zur¨uck")}},
        {QString::fromUtf8("TÓM"), {QString::fromUtf8("t´om")}},
        {QString::fromUtf8("Lečić"), {QString::fromUtf8("Leˇci´c")}},
        {QString::fromUtf8("Sicherheitslücken"),
         {QString::fromUtf16(u"Sicher\uFFFEheitsl\u00FCcken")}},
        {"\"\"", {}},
    };
    for (const Case& c : cases) {
        find(c.typed);
        EXPECT_EQ(hitTexts(), c.hits) << c.typed.toStdString();
    }
}

TEST_F(ReaderText, SpacingAccentsOfARealManualAreFound)
{
    // microtype's manual names its author "Hàn Thế Thành", the acute of
    // "ế" typeset apart: QtPdf reads "Thê´".
    const QString manual = debianPdf(QStringLiteral("microtype-DE.pdf"));
    if (manual.isEmpty())
        GTEST_SKIP() << "microtype-DE.pdf not here; tools/fetch_debian_pdfs.sh fetches it";
    // A separate document counts the accent-apart spelling in the raw page text.
    QPdfDocument document;
    ASSERT_EQ(document.load(manual), QPdfDocument::Error::None);
    int apart = 0;
    for (int page = 0; page < document.pageCount(); ++page)
        apart +=
            static_cast<int>(document.getAllText(page).text().count(QString::fromUtf8("Thê´")));
    // At least one occurrence is needed for the comparisons below to mean anything.
    ASSERT_GT(apart, 0);

    open(manual);
    find(QString::fromUtf8("Thế"));
    // The composed spelling must find exactly as many hits as there are accent-apart occurrences.
    EXPECT_EQ(static_cast<int>(hitTexts().size()), apart);
    for (const QString& hit : hitTexts())
        EXPECT_EQ(hit, QString::fromUtf8("Thê´"));
    find(QString::fromUtf8("\"Hàn Thế Thành\""));
    EXPECT_FALSE(hitTexts().isEmpty());
}

// ------------------------------------------------------ narrow pane, a11y

TEST_F(ReaderText, AHitOpenedInANarrowPaneShowsItsLineStart)
{
    open(fixturePdf(), QSize(260, 500));
    // At 1.5 times zoom the page is wider than the 260-pixel view, so showing a hit needs
    // horizontal scrolling.
    view->zoomTo(QPdfView::ZoomMode::Custom, 1.5);
    // Shows the page with the given text highlighted as a hit.
    pane->showPage(kSection, QStringLiteral("Geschäftshäuser"));
    QApplication::processEvents();
    ASSERT_EQ(view->highlights().size(), 1u);
    const QRectF line = view->viewportRect(kSection, QRectF(72, pdfLineTop(2), 1, 12));
    // Point 72 is where the line starts, and it must not be scrolled off to the left.
    EXPECT_GE(line.left(), 0) << "the line's start is in view";
    // The hit's rectangles are in page points; each must end inside the viewport's width.
    for (const QRectF& rect : view->hitRects(0))
        EXPECT_LE(view->viewportRect(kSection, rect).right(), view->viewport()->width());
}

TEST_F(ReaderText, ToolbarIsInTheTabOrderAndChangingLabelsAreReadAloud)
{
    open(fixturePdf());
    for (const char* name : {"PdfOutlineToggle", "PdfZoomOut", "PdfZoomIn", "PdfZoomActual",
                             "PdfFitWidth", "PdfFitPage", "PdfFind"}) {
        auto* button = pane->findChild<QToolButton*>(QLatin1String(name));
        ASSERT_NE(button, nullptr) << name;
        // Tab focus is one bit of the focus policy, so the policy is tested with a mask.
        EXPECT_TRUE(button->focusPolicy() & Qt::TabFocus) << name;
        EXPECT_TRUE(button->toolTip().contains(QStringLiteral("Strg+"))) << name;
    }
    // Ctrl+1 on the panel switches the view to fit the whole page.
    QTest::keyClick(panel.get(), Qt::Key_1, Qt::ControlModifier);
    EXPECT_EQ(view->zoomMode(), QPdfView::ZoomMode::FitInView);

    const auto readAloud = [](QWidget* widget) {
        // A widget with no accessible interface yields an empty name.
        QAccessibleInterface* a = QAccessible::queryAccessibleInterface(widget);
        return a ? a->text(QAccessible::Name) : QString();
    };
    auto* zoom = pane->findChild<QLabel*>(QStringLiteral("PdfZoomLevel"));
    auto* caption = pane->findChild<QLabel*>(QStringLiteral("PdfCaption"));
    QTest::keyClick(panel.get(), Qt::Key_0, Qt::ControlModifier);
    // Ctrl+0 shows the actual size, and the zoom label's accessible name reads it.
    EXPECT_EQ(readAloud(zoom), "100 %");
    EXPECT_EQ(zoom->accessibleDescription(), "Zoom");
    EXPECT_EQ(readAloud(caption), caption->text());
    // The caption gives the page count, 3.
    EXPECT_TRUE(caption->text().contains(QStringLiteral("von 3")));
    EXPECT_EQ(readAloud(caption), caption->text());
}

TEST_F(ReaderText, CtrlIOpensTheOutlineWhoseColumnHasAName)
{
    open(QStringLiteral(PERIMAX_SAMPLE_PROGRAM "/Gesetze/By1.pdf"));
    QTest::keyClick(panel.get(), Qt::Key_I, Qt::ControlModifier);
    // The outline is read asynchronously, so the test waits up to 5 seconds for it.
    ASSERT_TRUE(QTest::qWaitFor([&] { return panel->outlineRead(); }, 5000));
    auto* tree = pane->findChild<QTreeView*>(QStringLiteral("PdfOutline"));
    ASSERT_NE(tree, nullptr);
    EXPECT_TRUE(tree->isVisible());
    EXPECT_EQ(tree->model()->headerData(0, Qt::Horizontal).toString(), "Inhalt");
    QTest::keyClick(panel.get(), Qt::Key_I, Qt::ControlModifier);
    EXPECT_FALSE(tree->isVisible());
}

} // namespace
} // namespace perimax::testing
