// The reader inside the main window: a selection copied with its source from
// the real index's provisions, a link out of the code asked about first,
// the keys that go from pane to pane and open context menus, and the
// questions answered from the keyboard.
#include <filesystem>
#include <memory>

#include <QAbstractButton>
#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDesktopServices>
#include <QDir>
#include <QDockWidget>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <QUrl>
#include <gtest/gtest.h>

#include "core/codes.h"
#include "core/object_names.h"
#include "gui/browser_panel.h"
#include "gui/compare_view.h"
#include "gui/main_window.h"
#include "gui/search_view.h"
#include "gui/text_source.h"
#include "platform/qt/qt_messages.h"
#include "reader/pdf_page_view.h"
#include "reader/pdf_pane_widget.h"
#include "search/search_service.h"
#include "support/bayern_window.h"
#include "support/fake_main_window_ports.h"
#include "support/sample_codes.h"
#include "support/settings_test_support.h"
#include "widgets/nav_bar.h"
#include "widgets/ribbon.h"
#include "widgets/splitter.h"

inline void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}

namespace perimax::testing {
namespace {

// The comma operator makes usePdfPane(&createPdfPaneWidget) run while the test binary's globals
// are initialised, before any test runs; the constant exists only so that the call happens.
const bool linkedPane = (usePdfPane(&createPdfPaneWidget), true);
// This is the document number passed both to the provisions built below and to the window calls
// that open Bayern's code.
constexpr int kBayern = 1;

// ------------------------------------------------------------- the source

search::Provision provision(std::string number, std::string heading, int first, int last,
                            std::size_t pos, std::string text)
{
    // Each provision belongs to document kBayern; firstPage and lastPage are the page indices it
    // spans, and pos is where its heading starts on its first page.
    search::Provision p;
    p.document = kBayern;
    p.number = std::move(number);
    p.heading = std::move(heading);
    p.firstPage = first;
    p.lastPage = last;
    p.pos = pos;
    p.text = std::move(text);
    return p;
}

TEST(TextSource, NamesProvisionParagraphStateFileAndPage)
{
    const std::vector<search::Provision> provisions{
        provision("Art. 5", "Zugänge", 10, 11, 40, "(1) Zu Gebäuden ist ein Zugang zu schaffen."),
        provision("Art. 6", "Abstandsflächen, Abstände", 11, 13, 300,
                  "(1) Vor den Außenwänden von Gebäuden sind Abstandsflächen freizuhalten.\n"
                  "(2) Abstandsflächen sowie Abstände müssen auf dem Grundstück selbst liegen.\n"
                  "(3) Die Tiefe der Abstandsfläche bemisst sich nach der Wandhöhe."),
    };
    struct Case {
        const char* name;
        int page;
        std::size_t pos;
        const char* text;
        const char* provision;
        const char* citation;
    };
    // With pages 11 to 13 for Art. 6, page index 12 lies inside it, and text found in paragraph
    // "(2)" yields "Abs. 2". On page 11, pos 100 comes before Art. 6's heading at pos 300, so Art.
    // 5 still applies there; pos 400 comes after it. Text absent from every provision gives the
    // provision without "Abs.". Page 2 precedes Art. 5's first page, 10, so no provision is named
    // at all.
    const Case cases[] = {
        {"inside a paragraph", 12, 0, "müssen auf dem Grundstück",
         "Art. 6 Abstandsflächen, Abstände",
         "— Art. 6 Abs. 2 BayBO, Bayern, amtliche Fassung, S. 13"},
        {"from a paragraph's number on", 12, 0, "(3) Die Tiefe", "Art. 6 Abstandsflächen, Abstände",
         "— Art. 6 Abs. 3 BayBO, Bayern, amtliche Fassung, S. 13"},
        {"before the next provision's heading on its page", 11, 100, "Zugang zu schaffen",
         "Art. 5 Zugänge", "— Art. 5 Abs. 1 BayBO, Bayern, amtliche Fassung, S. 12"},
        {"after it", 11, 400, "Vor den Außenwänden", "Art. 6 Abstandsflächen, Abstände",
         "— Art. 6 Abs. 1 BayBO, Bayern, amtliche Fassung, S. 12"},
        {"text the index did not keep: the provision alone", 13, 0, "Seite 14 von 80",
         "Art. 6 Abstandsflächen, Abstände", "— Art. 6 BayBO, Bayern, amtliche Fassung, S. 14"},
        {"before every provision", 2, 0, "Inhaltsübersicht", "",
         "— BayBO, Bayern, amtliche Fassung, S. 3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PdfPane::TextPlace place;
        place.page = c.page;
        // The citation prints the page label rather than the index; here the label is the index
        // plus one, so page index 12 is cited as "S. 13".
        place.pageLabel = QString::number(c.page + 1);
        place.pos = c.pos;
        place.text = QString::fromUtf8(c.text);
        const PdfPane::TextSource source =
            textSource(provisions, kBayern, place, QStringLiteral("amtliche Fassung"));
        EXPECT_EQ(source.provision, QString::fromUtf8(c.provision));
        EXPECT_EQ(source.citation, QString::fromUtf8(c.citation));
    }
    // Without an index, and for a file that is no state's code.
    PdfPane::TextPlace place;
    place.pageLabel = QStringLiteral("iv");
    // Without provisions only the code, the state and the page label remain, and the label is
    // printed as it stands even when it is not a number, as with "iv"; a document number of -1
    // leaves only the page.
    EXPECT_EQ(textSource({}, kBayern, place, QString()).citation, "— BayBO, Bayern, S. iv");
    EXPECT_EQ(textSource({}, -1, place, QString()).citation, "— S. iv");
    // The model code's abbreviation is its own: no state follows it.
    EXPECT_EQ(textSource({}, kModelCode, place, QStringLiteral("Musterdokument")).citation,
              "— MBO, Musterdokument, S. iv");
}

// ---------------------------------------------------------- in the window

// A paragraph (2) to copy with its source.
class ReaderWindow : public BayernWindowTest {
protected:
    void SetUp() override
    {
        BayernWindowTest::SetUp();
        // The clipboard is emptied so that text left by an earlier test cannot satisfy the copy
        // expectation.
        QGuiApplication::clipboard()->clear();
    }

    // This adds a paragraph "(2)" to Article 6, which gives the copy test a hit for "Tiefe" that
    // cites "Abs. 2".
    QStringList moreOfArticle6() const override
    {
        return {QStringLiteral("(2) Die Tiefe der Abstandsflächen beträgt 0,4 H.")};
    }

    // When indexed is true, the index is built over the program's "Gesetze" folder before the
    // window is shown; the window is then shown and made active so that focus checks and key
    // clicks reach it.
    std::unique_ptr<MainWindow> openWindow(bool indexed)
    {
        auto form = std::make_unique<MainWindow>(ports());
        if (indexed) {
            auto* service =
                new search::SearchService(program_.filePath(QStringLiteral("index.sqlite")));
            // The spy is attached before start() so that a finished signal emitted quickly is not
            // missed.
            QSignalSpy done(&service->indexer(), &search::Indexer::finished);
            form->setSearchService(service);
            service->indexer().start(program_.filePath(QStringLiteral("Gesetze")));
            // The wait allows up to 60 seconds and requires both the finished signal and
            // isIndexing() being false.
            EXPECT_TRUE(QTest::qWaitFor(
                [&] { return !done.isEmpty() && !service->indexer().isIndexing(); }, 60000));
        }
        form->resize(1100, 750);
        form->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(form.get()));
        QApplication::setActiveWindow(form.get());
        return form;
    }

    static PdfPaneWidget* paneOf(MainWindow& form)
    {
        // The static_cast relies on the browser panel's pane being a PdfPaneWidget.
        return static_cast<PdfPaneWidget*>(form.browserPanel()->pdfPane());
    }
};

TEST_F(ReaderWindow, ASelectionCopiesWithItsProvisionAndComparesIt)
{
    auto form = openWindow(true);
    // The hit is opened on page index 1, with "Tiefe" highlighted and keyboard focus on the page
    // view.
    form->openSearchHit(kBayern, 1, QStringLiteral("Tiefe"));
    PdfPageView* view = form->browserPanel()->pageView();
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(view->hasFocus()) << "focus follows the hit opened";
    ASSERT_EQ(view->highlights().size(), 1u);
    // The first hit rectangle on page 1 is mapped into viewport coordinates, and a double-click at
    // its centre selects the word "Tiefe".
    const QRectF hit = view->viewportRect(1, view->hitRects(0).front());
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, hit.center().toPoint());
    ASSERT_TRUE(view->hasSelection());

    PdfPaneWidget* pane = paneOf(*form);
    pane->copySelectionWithSource();
    // The expected text is the word, a newline and the citation; the document note and its comma
    // appear only when the window has a note for Bayern, and page index 1 is cited as "S. 2".
    EXPECT_EQ(QGuiApplication::clipboard()->text(),
              QStringLiteral("Tiefe\n— Art. 6 Abs. 2 BayBO, Bayern, ") +
                  (form->documentNote(kBayern).isEmpty()
                       ? QString()
                       : form->documentNote(kBayern) + QStringLiteral(", ")) +
                  QStringLiteral("S. 2"));

    pane->compareSelection();
    ASSERT_NE(form->compareView(), nullptr);
    EXPECT_TRUE(form->compareView()->isVisible());
    // Comparing puts the selection's provision, reduced to article and code, into the compare
    // view's field.
    EXPECT_EQ(form->compareView()->field()->text(), "Art. 6 BayBO");
}

// Stands in for the desktop's browser: Qt hands it the addresses of its
// scheme (QDesktopServices::setUrlHandler).
class Browser : public QObject {
    Q_OBJECT
public:
    QList<QUrl> opened;
public slots:
    // Each address Qt hands over is recorded in order instead of being opened.
    void open(const QUrl& url) { opened << url; }
};

TEST_F(ReaderWindow, ALinkOutOfTheCodeIsShownAndOpenedOnlyWhenWanted)
{
    auto form = openWindow(false);
    form->openStateDocument(kBayern);
    Browser browser;
    // Qt routes every https address passed to QDesktopServices::openUrl to browser.open.
    QDesktopServices::setUrlHandler(QStringLiteral("https"), &browser, "open");
    const QUrl address(QStringLiteral("https://www.example.org/bauordnung?teil=1"));

    // With a "no" answer, the question must name the full address and nothing may open.
    messages_.answer = false;
    emit form->browserPanel()->addressRequested(address);
    ASSERT_EQ(messages_.asked.size(), 1u);
    EXPECT_NE(messages_.asked.front().find("https://www.example.org/bauordnung?teil=1"),
              std::string::npos)
        << "the address is shown before anything opens";
    EXPECT_TRUE(browser.opened.isEmpty());

    messages_.answer = true;
    emit form->browserPanel()->addressRequested(address);
    EXPECT_EQ(browser.opened, QList<QUrl>{address});
    // An accepted address opens exactly once, and no error message is shown.
    EXPECT_TRUE(messages_.shown.empty());
    // The handler is removed before the local Browser is destroyed.
    QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
}

TEST_F(ReaderWindow, F6AndShiftF6GoFromPaneToPaneShiftF10OpensTheMenu)
{
    auto form = openWindow(true);
    form->openSearchHit(kBayern, 1, QStringLiteral("Tiefe"));
    // The results open with a search.
    form->searchView()->field()->setText(QStringLiteral("Tiefe"));
    // Return in the search field runs the search, and the results dock becomes visible; the wait
    // allows up to 10 seconds.
    QTest::keyClick(form->searchView()->field(), Qt::Key_Return);
    ASSERT_TRUE(QTest::qWaitFor([&] { return form->searchView()->dock()->isVisible(); }, 10000));
    QWidget* document = form->browserPanel()->documentArea();
    QWidget* results = form->searchView()->panel()->tree();
    // The count is read aloud as shown, not as "Trefferzahl".
    auto* summary =
        form->searchView()->panel()->findChild<QLabel*>(QStringLiteral("SearchSummary"));
    ASSERT_NE(summary, nullptr);
    EXPECT_TRUE(summary->text().contains(QStringLiteral("Treffer in 1 Bauordnung")))
        << summary->text().toStdString();
    // The accessible name must equal the visible text, so a screen reader reads the count as
    // displayed.
    EXPECT_EQ(QAccessible::queryAccessibleInterface(summary)->text(QAccessible::Name),
              summary->text());

    // The focus widget is mapped to a region name, and anything else yields its object name, so a
    // failing list shows where the focus went.
    const auto where = [&]() -> QString {
        QWidget* focus = QApplication::focusWidget();
        if (!focus)
            return QStringLiteral("nowhere");
        if (form->ribbon()->isAncestorOf(focus))
            return QStringLiteral("ribbon");
        if (focus == form->splitter())
            return QStringLiteral("navigation");
        if (focus == document)
            return QStringLiteral("document");
        if (focus == results || results->isAncestorOf(focus))
            return QStringLiteral("results");
        return focus->objectName();
    };
    // Four presses of F6 walk through all four regions and return to the document; Shift+F6 walks
    // the same cycle in reverse.
    document->setFocus();
    QStringList forward;
    for (int i = 0; i < 4; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F6);
        forward << where();
    }
    EXPECT_EQ(forward, (QStringList{"results", "ribbon", "navigation", "document"}));
    QStringList back;
    for (int i = 0; i < 4; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F6, Qt::ShiftModifier);
        back << where();
    }
    EXPECT_EQ(back, (QStringList{"navigation", "ribbon", "results", "document"}));

    QMenu* menu = paneOf(*form)->contextMenu();
    EXPECT_FALSE(menu->isVisible());
    // Shift+F10 opens the pane's context menu from the keyboard, and the menu is hidden afterwards
    // so that it does not stay open.
    QTest::keyClick(document, Qt::Key_F10, Qt::ShiftModifier);
    EXPECT_TRUE(menu->isVisible());
    menu->hide();
}

TEST(NavigationKeys, ReturnOpensANavigationItemAsSpaceDoes)
{
    perimaxInitResources();
    std::unique_ptr<NavBar> bar(createProductNavBar(nullptr));
    bar->show();
    QSignalSpy clicked(bar.get(), &NavBar::itemClicked);
    auto* item = bar->findChild<NavBarItem*>(QStringLiteral("NavBarItem0"));
    ASSERT_NE(item, nullptr);
    for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Space})
        QTest::keyClick(item, key);
    // Return, the keypad's Enter and Space each emit itemClicked once, which gives three clicks.
    EXPECT_EQ(clicked.count(), 3);
}

TEST(QuestionKeys, JaAndNeinHaveMnemonics)
{
    QWidget owner;
    QtMessages messages(&owner);
    for (const auto& [key, answer] : {std::pair{Qt::Key_J, true}, std::pair{Qt::Key_N, false}}) {
        // askQuestion shows a modal box and blocks, so the checks are queued with a zero-delay
        // timer that runs inside the box's event loop; the init-capture copies the key because a
        // structured binding cannot be captured by name before C++20.
        QTimer::singleShot(0, [key = key] {
            QWidget* box = QApplication::activeModalWidget();
            ASSERT_NE(box, nullptr);
            QStringList captions;
            for (QAbstractButton* button : box->findChildren<QAbstractButton*>())
                captions << button->text();
            captions.sort();
            // The '&' marks J and N as mnemonics, so Alt+J answers yes and Alt+N answers no.
            EXPECT_EQ(captions, (QStringList{"&Ja", "&Nein"}));
            QApplication::setActiveWindow(box);
            QTest::keyClick(box, key, Qt::AltModifier);
            // Never left hanging: a box the key did not close is closed.
            QTimer::singleShot(500, box, [box] { static_cast<QMessageBox*>(box)->done(-1); });
        });
        // The answer from askQuestion must match the key pressed: true for Alt+J and false for
        // Alt+N.
        EXPECT_EQ(messages.askQuestion("Ersetzen?"), answer);
    }
}

} // namespace
} // namespace perimax::testing

#include "reader_window_test.moc"
