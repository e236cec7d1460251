// The main window on the offscreen platform: ribbon, opening a state's
// building code, background picture, splitter, browser panel, and what the
// window keeps between runs (in a temporary XDG_CONFIG_HOME).
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QContextMenuEvent>
#include <QDir>
#include <QKeySequence>
#include <QLabel>
#include <QMap>
#include <QMenu>
#include <QMessageBox>
#include <QPdfDocument>
#include <QPdfView>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSettings>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include "core/codes.h"
#include "core/object_names.h"
#include "core/states.h"
#include "gui/browser_panel.h"
#include "gui/main_window.h"
#include "support/blank_pdf.h"
#include "support/fake_main_window_ports.h"
#include "support/fakes.h"
#include "support/settings_test_support.h"
#include "widgets/nav_bar.h"
#include "widgets/ribbon.h"
#include "widgets/splitter.h"

namespace perimax::testing {
namespace {

// ------------------------------------------------------------ environment

const auto* const kEnvironment = ::testing::AddGlobalTestEnvironment(new ConfigHomeEnvironment);

// ------------------------------------------------------------------ fakes

// Web pages go to a plain widget instead of the web engine, which these
// cases do not need; the address shown is its "url" property.
QWidget* plainWebView(QWidget* parent)
{
    // The widget is created with the given parent, so Qt's parent-child ownership deletes it
    // together with whatever holds it; it draws nothing and loads nothing.
    return new QWidget(parent);
}

// Scoped switch of the web-view factory: while an instance lives, every web page the window shows
// goes to plainWebView. Cases that need no page to really load declare one first.
class PlainWebViews {
public:
    PlainWebViews() { useWebView(&plainWebView); }
    // Passing nullptr on destruction hands the choice back to useWebView, so the plain factory
    // does not carry over into later cases. One of those later cases waits for a real page load.
    ~PlainWebViews() { useWebView(nullptr); }
};

// Runs `action`, which opens a modal dialog, closes that dialog once it is
// up and returns its object name (empty when none came up).
QString dialogOpenedBy(const std::function<void()>& action)
{
    // Stays empty unless the timer below finds a modal widget, which is how "none came up" is
    // reported.
    QString name;
    // A zero-delay timer fires only when an event loop next runs. For a modal dialog that is the
    // dialog's own loop, started inside action(), so the lambda sees that dialog as the active
    // modal widget.
    QTimer::singleShot(0, [&name] {
        if (QWidget* dialog = QApplication::activeModalWidget()) {
            name = dialog->objectName();
            // Closing the dialog ends its modal loop, which lets action() return so the name can
            // be handed back.
            dialog->close();
        }
    });
    action();
    return name;
}

// Collects the captions in menu order, leaving out separators and hidden actions. Cases can then
// compare a menu's exact visible contents with a QStringList.
QStringList menuTexts(const QMenu* menu)
{
    QStringList texts;
    for (const QAction* action : menu->actions())
        if (!action->isSeparator() && action->isVisible())
            texts << action->text();
    return texts;
}

// Finds a message box the window opened on its own, apart from those recorded in messages_. A case
// can then require that an error appeared only inside the panel.
bool messageBoxShown()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (qobject_cast<QMessageBox*>(w) && w->isVisible())
            return true;
    return false;
}

// The context menu a right click on `widget` brings up, or null.
QMenu* rightClick(QWidget* widget)
{
    // The centre of the widget in its own coordinates; mapToGlobal supplies the matching screen
    // position the event also carries.
    const QPoint pos = widget->rect().center();
    QContextMenuEvent event(QContextMenuEvent::Mouse, pos, widget->mapToGlobal(pos));
    // sendEvent delivers the event at once, so any menu the handler opened without a blocking loop
    // is already the active popup on the next line.
    QApplication::sendEvent(widget, &event);
    return qobject_cast<QMenu*>(QApplication::activePopupWidget());
}

// ---------------------------------------------------------------- fixture

class MainWindowTest : public ::testing::Test, protected FakeMainWindowPorts {
protected:
    // Runs before each case: it checks the per-run config home, clears stored settings, and builds
    // an installed program folder with one blank PDF per code.
    void SetUp() override
    {
        // configHome() comes from the global environment registered above; without it every
        // stored-settings path below would be meaningless, so the case stops here.
        ASSERT_NE(configHome(), nullptr);
        // Each case starts without stored placement or bar layout.
        QDir(configHome()->path() + QStringLiteral("/Tolvane")).removeRecursively();
        ASSERT_TRUE(programDir_.isValid());
        // Appending an empty element gives the folder a trailing separator; for example, /tmp/x
        // becomes /tmp/x/.
        system_.folder = std::filesystem::path(programDir_.path().toStdString()) / "";
        // The stored opening mode is 3 unless a case overrides it before openWindow. With 3, a
        // state button hands its file to shell_, as the "standard:" calls recorded in later cases
        // show.
        store_.aufruf = {ReadStatus::Ok, 3};
        // The program folder as installed: every code in place.
        for (const Code& code : kCodes)
            writeBlankPdf(system_.folder / "Gesetze" / std::string(code.fileName), 1);
    }

    // A popup left open by a failed case would grab mouse and key input in the next one. Closing
    // one may make another the active popup, hence the loop.
    void TearDown() override
    {
        while (QWidget* popup = QApplication::activePopupWidget())
            popup->close();
    }

    // Builds the window on the ports the fixture supplies and shows it. It waits until the window
    // is exposed and flushes pending events, so geometry and deferred setup are settled before any
    // check.
    std::unique_ptr<MainWindow> openWindow()
    {
        auto form = std::make_unique<MainWindow>(ports());
        form->show();
        // EXPECT rather than ASSERT, because gtest's fatal assertions can only be used in
        // functions returning void.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(form.get()));
        QApplication::processEvents();
        return form;
    }

    // On a miss it records a failure that names the object and still returns null. Callers that go
    // on to dereference the result guard it with their own ASSERT where it matters.
    template <class T> static T* find(const QWidget& form, const QString& name)
    {
        T* child = form.findChild<T*>(name);
        EXPECT_NE(child, nullptr) << name.toStdString();
        return child;
    }

    // Processing events after resize lets the resize and layout events run, so sizes and positions
    // read next reflect the new size.
    static void resizeTo(QWidget& form, QSize size)
    {
        form.resize(size);
        QApplication::processEvents();
    }

    // Builds the UTF-8 path of a code file inside the program folder. This is the form in which
    // shell_ calls, navigated signals and panel errors name a document.
    std::string document(const char* fileName) const
    {
        return utf8FromPath(system_.folder / "Gesetze" / fileName);
    }

    // A fresh temporary folder for each case, removed with the fixture. No case sees files another
    // one wrote or deleted.
    QTemporaryDir programDir_;
};

// ------------------------------------------------------------------ window

TEST_F(MainWindowTest, WindowAtItsDesignSize)
{
    auto form = openWindow();
    EXPECT_EQ(form->objectName(), perimax::names::kMainWindow);
    EXPECT_EQ(form->windowTitle(), "Perimax 2016");
    EXPECT_EQ(form->size(), QSize(958, 641));
    EXPECT_EQ(form->font().family(), "Tahoma");
    EXPECT_EQ(form->font().pointSize(), 8);
    EXPECT_NE(form->minimumSize(), form->maximumSize()) << "sizeable";
    // Mode 3 is the value SetUp put into store_.aufruf, so this shows the window read the store
    // while it was being built.
    EXPECT_EQ(form->displaySettings().mode, 3) << "the settings were loaded";

    EXPECT_EQ(find<Ribbon>(*form, perimax::names::kRibbon)->height(), 127);
    EXPECT_EQ(find<QStatusBar>(*form, perimax::names::kStatusBar)->height(), 23);
    QWidget* hintergrund = find<QWidget>(*form, perimax::names::kBackgroundPanel);
    // 641 - 127 - 23 = 491: the window height less the ribbon and the status bar, over the full
    // width.
    EXPECT_EQ(hintergrund->size(), QSize(958, 641 - 127 - 23));
    EXPECT_EQ(hintergrund->palette().color(QPalette::Window), QColor(146, 146, 146));
    // The links panel fills the background panel's full 491-pixel height. The 8-pixel splitter
    // sits right after its 201 pixels, which is why content shown to the right starts at x 209.
    EXPECT_EQ(find<QWidget>(*form, perimax::names::kLinksPanel)->geometry(), QRect(0, 0, 201, 491));
    EXPECT_EQ(find<QWidget>(*form, perimax::names::kSplitter)->geometry(), QRect(201, 0, 8, 491));
    EXPECT_EQ(form->linksPanel(), form->findChild<QWidget*>(perimax::names::kLinksPanel));
    EXPECT_FALSE(find<QWidget>(*form, perimax::names::kBrowserPanel)->isVisible());
    QLabel* image = find<QLabel>(*form, perimax::names::kBackgroundPicture);
    EXPECT_EQ(image->size(), QSize(640, 480));
    EXPECT_EQ(image->parentWidget(), hintergrund);
    // No web engine until a web page is shown.
    EXPECT_EQ(form->findChild<QWidget*>(perimax::names::kWebBrowser), nullptr);
}

TEST_F(MainWindowTest, WithoutStoredPlacementTheWindowIsCentredOnTheScreen)
{
    auto form = openWindow();
    const QRect screen = form->screen()->availableGeometry();
    // Integer halves of the design size, 479 and 320, so the window's top-left lies that far up
    // and left of the available area's centre.
    EXPECT_EQ(form->pos(), screen.center() - QPoint(958 / 2, 641 / 2));
}

// ------------------------------------------------------------------ ribbon

struct RibbonRow {
    // Object names of the tab and the group the button must sit in, checked by walking up its
    // parents.
    const char* tab;
    const char* group;
    const char* name;
    // caption is compared with both the text and the accessible name; hint with the tooltip.
    const char* caption;
    const char* hint;
    int tag;
    // Number of the resource picture; it is padded to two digits to form the file name.
    int image;
    // Whether the item drawn just left of the button in its group is a separator rather than
    // another button.
    bool separatorBefore;
};

// The first sixteen rows are the state buttons in tag order and the seventeenth is Exit, all on
// the codes tab. The rest are the Extras commands. AllButtonsFit relies on this order when it
// takes the first 17.
const RibbonRow kRibbon[] = {
    {perimax::names::kTabCodes, perimax::names::kBarStates, "dxBarLargeButton1",
     "Baden-Württemberg", "Baden-Württemberg", 0, 0, false},
    {perimax::names::kTabCodes, perimax::names::kBarStates, "dxBarLargeButton2", "Bayern", "Bayern",
     1, 1, false},
    {perimax::names::kTabCodes, perimax::names::kBarStates, "dxBarLargeButton3", "Berlin", "Berlin",
     2, 2, false},
    {perimax::names::kTabCodes, perimax::names::kBarStates, "dxBarLargeButton4", "Brandenburg",
     "Brandenburg", 3, 3, true},
    {perimax::names::kTabCodes, perimax::names::kBarStates, "dxBarLargeButton5", "Bremen", "Bremen",
     4, 4, false},
    {perimax::names::kTabCodes, perimax::names::kBarStates, "dxBarLargeButton6", "Hamburg",
     "Hamburg", 5, 5, false},
    {perimax::names::kTabCodes, perimax::names::kBarStates, "dxBarLargeButton7", "Hessen", "Hessen",
     6, 6, true},
    {perimax::names::kTabCodes, perimax::names::kBarStates, "dxBarLargeButton8",
     "Mecklenburg-Vorpommern", "Mecklenburg-Vorpommern", 7, 7, false},
    {perimax::names::kTabCodes, perimax::names::kBarStates, "dxBarLargeButton9", "Niedersachsen",
     "Niedersachsen", 8, 8, false},
    {perimax::names::kTabCodes, perimax::names::kBarStates, "dxBarLargeButton10",
     "Nordrhein-Westfalen", "Nordrhein-Westfalen", 9, 9, true},
    {perimax::names::kTabCodes, perimax::names::kBarStates, "dxBarLargeButton11", "Rheinland-Pfalz",
     "Rheinland-Pfalz", 10, 10, false},
    {perimax::names::kTabCodes, perimax::names::kBarStates, "dxBarLargeButton12", "Saarland",
     "Saarland", 11, 11, false},
    {perimax::names::kTabCodes, perimax::names::kBarStates, "dxBarLargeButton13", "Sachsen",
     "Sachsen", 12, 12, true},
    {perimax::names::kTabCodes, perimax::names::kBarStates, "dxBarLargeButton14", "Sachsen-Anhalt",
     "Sachsen-Anhalt", 13, 13, false},
    {perimax::names::kTabCodes, perimax::names::kBarStates, "dxBarLargeButton15",
     "Schleswig-Hollstein", "Schleswig-Holstein", 14, 14, false},
    {perimax::names::kTabCodes, perimax::names::kBarStates, "dxBarLargeButton16", "Thüringen",
     "Thüringen", 15, 15, false},
    {perimax::names::kTabCodes, perimax::names::kBarProgram, perimax::names::kCommandExit,
     "Beenden", "Beenden", 0, 18, false},
    {perimax::names::kTabExtras, perimax::names::kBarExtras, perimax::names::kCommandSettings,
     "Einstellungen", "Einstellungen", 0, 17, false},
    {perimax::names::kTabExtras, perimax::names::kBarExtras, perimax::names::kCommandReadIn,
     "Amtliche Fassung einlesen …", "Die amtliche Fassung einer Bauordnung als PDF-Datei einlesen",
     0, 17, true},
    {perimax::names::kTabExtras, perimax::names::kBarExtras, perimax::names::kCommandReadInModel,
     "Musterbauordnung einlesen …",
     "Die amtliche Fassung der Musterbauordnung als PDF-Datei einlesen", 0, 17, false},
    {perimax::names::kTabExtras, perimax::names::kBarExtras, perimax::names::kCommandRestoreSample,
     "Musterfassung wiederherstellen",
     "Statt der eingelesenen Fassung wieder das Musterdokument verwenden", 0, 17, false},
    {perimax::names::kTabExtras, perimax::names::kBarExtras, perimax::names::kCommandAbout,
     "Über...", "Über", 0, 16, true},
};

// The search starts at the parent, so the widget itself never matches even when it is a T. It
// returns null for a null widget or when no ancestor has the type.
template <class T> T* ancestorOf(QWidget* widget)
{
    for (QWidget* w = widget ? widget->parentWidget() : nullptr; w; w = w->parentWidget())
        if (auto* hit = qobject_cast<T*>(w))
            return hit;
    return nullptr;
}

// The button or separator drawn just left of `button` in its group.
QWidget* leftNeighbour(QWidget* button)
{
    QWidget* best = nullptr;
    for (QWidget* w : button->parentWidget()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        const bool item = qobject_cast<QToolButton*>(w) || qobject_cast<RibbonSeparator*>(w);
        // QRect::right() is x + width - 1, so a sibling that ends one pixel before the button
        // still counts as left of it.
        if (item && w->geometry().right() < button->x() && (!best || w->x() > best->x()))
            best = w;
    }
    return best;
}

TEST_F(MainWindowTest, RibbonButtonsGroupsAndTabs)
{
    auto form = openWindow();
    Ribbon* ribbon = form->ribbon();
    ASSERT_EQ(ribbon->tabs().size(), 2);
    EXPECT_EQ(ribbon->tabBar()->tabText(0), "Landesbauordnungen");
    EXPECT_EQ(ribbon->tabBar()->tabText(1), "Extras");
    EXPECT_EQ(ribbon->activeTab()->objectName(), perimax::names::kTabCodes);
    EXPECT_EQ(find<RibbonGroup>(*form, perimax::names::kBarStates)->caption(),
              "Landesbauordnungen");
    EXPECT_EQ(find<RibbonGroup>(*form, perimax::names::kBarProgram)->caption(), "Programm");
    EXPECT_EQ(find<RibbonGroup>(*form, perimax::names::kBarExtras)->caption(), "Extras");
    // The Program group must be laid out after the states group along the tab.
    EXPECT_GT(find<RibbonGroup>(*form, perimax::names::kBarProgram)->x(),
              find<RibbonGroup>(*form, perimax::names::kBarStates)->x());

    for (const RibbonRow& row : kRibbon) {
        SCOPED_TRACE(row.name);
        auto* button = find<QToolButton>(*form, row.name);
        ASSERT_NE(button, nullptr);
        // The button's own tab is made active before anything is read, so it is shown and laid out
        // like a button the user can see.
        auto* tab = ancestorOf<RibbonTab>(button);
        ASSERT_NE(tab, nullptr);
        ribbon->setActiveTab(tab);
        QApplication::processEvents();
        EXPECT_EQ(tab->objectName(), row.tab);
        EXPECT_EQ(ancestorOf<RibbonGroup>(button)->objectName(), row.group);
        EXPECT_EQ(button->text(), QString::fromUtf8(row.caption));
        EXPECT_EQ(button->accessibleName(), QString::fromUtf8(row.caption));
        EXPECT_EQ(button->toolTip(), QString::fromUtf8(row.hint));
        // Pads the number to two digits with zeros: image 5 gives ":/pictures/large/05.png" and
        // image 17 gives ".../17.png".
        const QString picture =
            QStringLiteral(":/pictures/large/%1.png").arg(row.image, 2, 10, QLatin1Char('0'));
        // Both sides are converted to one pixel format, so only the pixels are compared, not how
        // each image happens to be stored.
        EXPECT_EQ(button->icon().pixmap(32, 32).toImage().convertToFormat(
                      QImage::Format_ARGB32_Premultiplied),
                  QImage(picture).convertToFormat(QImage::Format_ARGB32_Premultiplied));
        EXPECT_EQ(button->iconSize(), QSize(32, 32));
        // Two null images compare equal, so the comparison above would pass for a missing picture
        // and a missing icon alike; this check rules that out.
        EXPECT_FALSE(button->icon().pixmap(32, 32).isNull()) << "picture " << row.image;
        QWidget* neighbour = leftNeighbour(button);
        // A null neighbour, as for a group's first button, counts as "no separator before".
        EXPECT_EQ(neighbour && qobject_cast<RibbonSeparator*>(neighbour), row.separatorBefore);
    }
}

TEST_F(MainWindowTest, ApplicationMenuOffersTheCommands)
{
    auto form = openWindow();
    auto* button = find<QToolButton>(*form, "RibbonApplicationButton");
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->size(), QSize(48, 48));
    EXPECT_FALSE(button->icon().pixmap(48, 48).isNull());
    EXPECT_FALSE(button->accessibleName().isEmpty());
    auto* menu = find<QMenu>(*form, perimax::names::kApplicationMenu);
    // The application button must open exactly the named menu, so the actions triggered below are
    // that menu's.
    ASSERT_EQ(button->menu(), menu);
    EXPECT_EQ(
        menuTexts(menu),
        (QStringList{"Einstellungen", "Amtliche Fassung einlesen …", "Musterbauordnung einlesen …",
                     "Musterfassung wiederherstellen", "Über...", "Beenden"}));

    // Action indices follow the order just checked: 0 Einstellungen, 1 and 2 the two read-ins, 3
    // restoring the sample, 4 Über..., 5 Beenden.
    EXPECT_EQ(dialogOpenedBy([menu] { menu->actions()[0]->trigger(); }),
              perimax::names::kSettingsDialog);
    EXPECT_EQ(dialogOpenedBy([menu] { menu->actions()[1]->trigger(); }),
              perimax::names::kStateChoice);
    // The model code's read-in asks for no state, only for its file.
    menu->actions()[2]->trigger();
    EXPECT_EQ(fileDialog_.shown, 1);
    EXPECT_EQ(dialogOpenedBy([menu] { menu->actions()[3]->trigger(); }),
              perimax::names::kStateChoice);
    EXPECT_EQ(dialogOpenedBy([menu] { menu->actions()[4]->trigger(); }), perimax::names::kAboutBox);
    // Beenden closes the main window rather than opening anything, so the check is on the window's
    // visibility.
    menu->actions()[5]->trigger();
    EXPECT_FALSE(form->isVisible());
}

// Only the left button runs a command from the application menu: a right
// click on an item runs nothing and leaves the menu open.
TEST_F(MainWindowTest, ARightClickOnAnApplicationMenuItemRunsNoCommand)
{
    auto form = openWindow();
    auto* button = find<QToolButton>(*form, "RibbonApplicationButton");
    auto* menu = find<QMenu>(*form, perimax::names::kApplicationMenu);
    ASSERT_TRUE(button && menu);
    // Closes and notes any dialog a command brings up; stops with the case.
    QObject guard;
    QStringList dialogs;
    auto* closer = new QTimer(&guard);
    QObject::connect(closer, &QTimer::timeout, &guard, [&dialogs] {
        if (QWidget* dialog = QApplication::activeModalWidget()) {
            dialogs << dialog->objectName();
            dialog->close();
        }
    });
    // A repeating 10 ms poll rather than a single shot, because a wrongly run command could open
    // its dialog at any point in the loop below.
    closer->start(10);
    auto popUp = [&] {
        // Opens the menu just under the application button, where a click on the button would
        // place it, and then waits until it is on screen.
        menu->popup(button->mapToGlobal(QPoint(0, button->height())));
        return QTest::qWaitForWindowExposed(menu);
    };

    for (QAction* command : menu->actions()) {
        SCOPED_TRACE(command->text().toStdString());
        ASSERT_TRUE(popUp());
        QSignalSpy ran(command, &QAction::triggered);
        // Clicks the centre of the command's own row, so a right click on a real item is what is
        // tested.
        QTest::mouseClick(menu, Qt::RightButton, {}, menu->actionGeometry(command).center());
        QApplication::processEvents();
        EXPECT_EQ(ran.count(), 0);
        EXPECT_TRUE(menu->isVisible());
        EXPECT_TRUE(form->isVisible());
        menu->close();
    }
    // Joining the names turns any stray dialog into readable failure text instead of a bare count.
    EXPECT_EQ(dialogs.join(',').toStdString(), "");

    // The left button still does.
    QAction* about = menu->actions()[4];
    ASSERT_TRUE(popUp());
    QSignalSpy ran(about, &QAction::triggered);
    // The About box's modal loop runs inside this click; the polling timer closes it and notes its
    // name, which lets the click return.
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(about).center());
    EXPECT_EQ(ran.count(), 1);
    EXPECT_EQ(dialogs.join(',').toStdString(), perimax::names::kAboutBox);
    EXPECT_FALSE(menu->isVisible());
}

TEST_F(MainWindowTest, ExtrasButtonsCallTheDialogsAndNavigationItemsTheProductPages)
{
    auto form = openWindow();
    // The Extras tab is made active first so its buttons are shown and can receive the mouse
    // clicks below.
    form->ribbon()->setActiveTab(find<RibbonTab>(*form, perimax::names::kTabExtras));
    QApplication::processEvents();
    auto* settings = find<QToolButton>(*form, perimax::names::kCommandSettings);
    auto* about = find<QToolButton>(*form, perimax::names::kCommandAbout);
    EXPECT_EQ(dialogOpenedBy([settings] { QTest::mouseClick(settings, Qt::LeftButton); }),
              perimax::names::kSettingsDialog);
    EXPECT_EQ(dialogOpenedBy([about] { QTest::mouseClick(about, Qt::LeftButton); }),
              perimax::names::kAboutBox);

    // Plain views keep the navigation below from building a real web engine; only the navigated
    // signal is needed.
    const PlainWebViews plain;
    QSignalSpy shown(form->browserPanel(), &BrowserPanel::navigated);
    // Emitting the navigation bar's signal directly stands for a click on item 4, without
    // depending on where that item is drawn.
    emit form->navBar()->itemClicked(4);
    ASSERT_EQ(shown.count(), 1);
    EXPECT_EQ(shown.first().first().toString(),
              "https://www.tolvane.example/htm/Software_Ausschreibung.htm");
}

TEST_F(MainWindowTest, AllButtonsFitAtDesignWidthAndStayReachableWhenNarrower)
{
    auto form = openWindow();
    Ribbon* ribbon = form->ribbon();
    // True when the button lies wholly inside the part of its scroll area's viewport that the
    // scroll arrows do not cover.
    auto fullyShown = [&](const char* name) {
        QWidget* button = form->findChild<QWidget*>(name);
        auto* area = ancestorOf<QScrollArea>(button);
        // The button's rectangle in viewport coordinates, so that it can be compared with the
        // viewport's own rectangle.
        const QRect onViewport(button->mapTo(area->viewport(), QPoint(0, 0)), button->size());
        QRect free = area->viewport()->rect();
        // The scroll arrows lie on top of the groups.
        if (ribbon->scrollLeftButton()->isVisible())
            free.setLeft(ribbon->scrollLeftButton()->geometry().right() + 1);
        if (ribbon->scrollRightButton()->isVisible())
            free.setRight(ribbon->scrollRightButton()->x() - 1);
        return free.contains(onViewport);
    };

    // The first 17 rows are every button of the codes tab, Exit included; at 958 pixels all of
    // them must fit with no arrows.
    for (int i = 0; i < 17; ++i)
        EXPECT_TRUE(fullyShown(kRibbon[i].name)) << kRibbon[i].name;
    EXPECT_FALSE(ribbon->scrollLeftButton()->isVisible());
    EXPECT_FALSE(ribbon->scrollRightButton()->isVisible());

    // At 560 pixels the groups overflow. Exit, the rightmost, is cut off, and only the right arrow
    // appears because the view starts at the left end.
    resizeTo(*form, QSize(560, 500));
    EXPECT_FALSE(fullyShown(perimax::names::kCommandExit));
    ASSERT_TRUE(ribbon->scrollRightButton()->isVisible());
    EXPECT_FALSE(ribbon->scrollLeftButton()->isVisible());
    // Clicks until the right arrow hides at the far end. The cap of 40 ends the loop even if the
    // arrow never hides.
    for (int clicks = 0; clicks < 40 && ribbon->scrollRightButton()->isVisible(); ++clicks)
        QTest::mouseClick(ribbon->scrollRightButton(), Qt::LeftButton);
    EXPECT_TRUE(fullyShown("dxBarLargeButton16"));
    EXPECT_TRUE(fullyShown(perimax::names::kCommandExit));
    EXPECT_TRUE(ribbon->scrollLeftButton()->isVisible());

    // Scrolled right, a state button can be clicked there.
    QTest::mouseClick(find<QToolButton>(*form, "dxBarLargeButton16"), Qt::LeftButton);
    EXPECT_EQ(shell_.calls, std::vector<std::string>{"standard:" + document("Th1.pdf")});
}

TEST_F(MainWindowTest, ContextMenuOffersOnlyTheQuickAccessEntries)
{
    auto form = openWindow();
    Ribbon* ribbon = form->ribbon();
    auto* bayern = find<QToolButton>(*form, "dxBarLargeButton2");

    // A right click on a ribbon button that is not yet on the toolbar offers adding it plus the
    // toolbar placement entry.
    QMenu* menu = rightClick(bayern);
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menuTexts(menu),
              (QStringList{"&Add to Quick Access Toolbar",
                           "&Show Quick Access Toolbar Below the Ribbon"}));
    // The first entry adds Bayern's button; the toolbar then lists it by object name.
    menu->actions().first()->trigger();
    menu->close();
    EXPECT_EQ(ribbon->quickAccessItems(), QStringList{"dxBarLargeButton2"});

    // The same right click now offers removal, so the menu reflects whether the button is already
    // on the toolbar.
    menu = rightClick(bayern);
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menuTexts(menu),
              (QStringList{"&Remove from Quick Access Toolbar",
                           "&Show Quick Access Toolbar Below the Ribbon"}));
    menu->close();

    // On the toolbar's own button, and away from any button.
    QApplication::processEvents();
    // The toolbar's copy of a button is named "QuickAccess_" followed by the original's object
    // name.
    menu = rightClick(find<QToolButton>(*form, "QuickAccess_dxBarLargeButton2"));
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menuTexts(menu).first(), "&Remove from Quick Access Toolbar");
    menu->close();
    // Right-clicking the tab bar, away from any button, offers only the placement entry.
    menu = rightClick(ribbon->tabBar());
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menuTexts(menu), QStringList{"&Show Quick Access Toolbar Below the Ribbon"});
    menu->actions().first()->trigger();
    menu->close();
    EXPECT_TRUE(ribbon->quickAccessBelow());
    QApplication::processEvents();
    // Moving the toolbar below the ribbon adds one toolbar row to the ribbon's 127-pixel height.
    EXPECT_EQ(ribbon->height(), 127 + kRibbonQuickAccessRowHeight);

    menu = rightClick(ribbon->tabBar());
    ASSERT_NE(menu, nullptr);
    // The placement entry's text flips once the toolbar is below.
    EXPECT_EQ(menuTexts(menu), QStringList{"&Show Quick Access Toolbar Above the Ribbon"});
    menu->close();
}

TEST_F(MainWindowTest, DoubleClickingATabDoesNotMinimiseTheRibbon)
{
    auto form = openWindow();
    Ribbon* ribbon = form->ribbon();
    QTabBar* tabs = ribbon->tabBar();
    const QPoint extras = tabs->tabRect(1).center();
    // A click, then a double click and a release on the Extras tab, as a user's quick double click
    // delivers them.
    QTest::mouseClick(tabs, Qt::LeftButton, {}, extras);
    QTest::mouseDClick(tabs, Qt::LeftButton, {}, extras);
    QTest::mouseRelease(tabs, Qt::LeftButton, {}, extras);
    QApplication::processEvents();
    EXPECT_EQ(ribbon->activeTab()->objectName(), perimax::names::kTabExtras);
    // The ribbon keeps its full height and the Extras buttons stay shown, so the double click
    // changed only the active tab.
    EXPECT_EQ(ribbon->height(), 127);
    EXPECT_TRUE(find<QWidget>(*form, perimax::names::kCommandAbout)->isVisible());
}

// ---------------------------------------------------------------- keyboard

// The key tips' letters: tabs, then each tab's commands.
struct KeyTipRow {
    // Null for the rows that are tabs themselves, whose tips show whichever tab is active;
    // otherwise the tab a command belongs to.
    const char* tab;
    const char* name;
    const char* letter;
};

// Letters repeat across tabs (E, V, W, A, O, M), which works because only the active tab's
// commands show tips. E means Hessen on the codes tab and Einstellungen on Extras.
const KeyTipRow kKeyTips[] = {
    {nullptr, perimax::names::kTabCodes, "L"},
    {nullptr, perimax::names::kTabExtras, "X"},
    {perimax::names::kTabCodes, "dxBarLargeButton1", "W"},
    {perimax::names::kTabCodes, "dxBarLargeButton2", "Y"},
    {perimax::names::kTabCodes, "dxBarLargeButton3", "B"},
    {perimax::names::kTabCodes, "dxBarLargeButton4", "G"},
    {perimax::names::kTabCodes, "dxBarLargeButton5", "M"},
    {perimax::names::kTabCodes, "dxBarLargeButton6", "H"},
    {perimax::names::kTabCodes, "dxBarLargeButton7", "E"},
    {perimax::names::kTabCodes, "dxBarLargeButton8", "V"},
    {perimax::names::kTabCodes, "dxBarLargeButton9", "N"},
    {perimax::names::kTabCodes, "dxBarLargeButton10", "O"},
    {perimax::names::kTabCodes, "dxBarLargeButton11", "P"},
    {perimax::names::kTabCodes, "dxBarLargeButton12", "R"},
    {perimax::names::kTabCodes, "dxBarLargeButton13", "S"},
    {perimax::names::kTabCodes, "dxBarLargeButton14", "A"},
    {perimax::names::kTabCodes, "dxBarLargeButton15", "C"},
    {perimax::names::kTabCodes, "dxBarLargeButton16", "T"},
    {perimax::names::kTabCodes, perimax::names::kCommandExit, "Q"},
    {perimax::names::kTabExtras, perimax::names::kCommandSettings, "E"},
    {perimax::names::kTabExtras, perimax::names::kCommandAbout, "U"},
    {perimax::names::kTabExtras, perimax::names::kCommandCompare, "V"},
    {perimax::names::kTabExtras, perimax::names::kCommandDeviations, "W"},
    {perimax::names::kTabExtras, perimax::names::kCommandReadIn, "A"},
    {perimax::names::kTabExtras, perimax::names::kCommandReadInModel, "O"},
    {perimax::names::kTabExtras, perimax::names::kCommandRestoreSample, "M"},
};

// The key tips shown, by the name of what each stands over.
QMap<QString, QString> shownKeyTips(const Ribbon* ribbon)
{
    // Keyed by the target's object name, so the map compares directly with expectedKeyTips.
    QMap<QString, QString> tips;
    for (QLabel* label : ribbon->findChildren<QLabel*>())
        if (label->objectName().startsWith("KeyTip_") && label->isVisible())
            tips.insert(label->objectName().mid(7), label->text());
    return tips;
}

// Escape is sent only while tips are up, so no extra Escape reaches the window when there is
// nothing to hide.
void hideKeyTips(Ribbon* ribbon)
{
    if (!shownKeyTips(ribbon).isEmpty())
        QTest::keyClick(ribbon->window(), Qt::Key_Escape);
}

// Both tab tips plus the commands of the given tab. For the codes tab that is L, X and the
// seventeen letters from W to Q.
QMap<QString, QString> expectedKeyTips(const char* activeTab)
{
    QMap<QString, QString> tips;
    for (const KeyTipRow& row : kKeyTips)
        if (!row.tab || QLatin1String(row.tab) == QLatin1String(activeTab))
            tips.insert(row.name, row.letter);
    return tips;
}

// Key events go only to the active window, so cases that type must wait for activation first. An
// ASSERT failure here ends only this helper; the calling case goes on.
void makeActive(QWidget* window)
{
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
}

TEST_F(MainWindowTest, AltShowsAKeyTipOverEachTabAndEachOfTheActiveTabsButtons)
{
    auto form = openWindow();
    makeActive(form.get());
    Ribbon* ribbon = form->ribbon();
    // Keys are sent to the focused widget when there is one, as a real key press would be, and
    // otherwise to the window.
    QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : form.get();

    QTest::keyClick(target, Qt::Key_Alt);
    const QMap<QString, QString> tips = shownKeyTips(ribbon);
    EXPECT_EQ(tips, expectedKeyTips(perimax::names::kTabCodes));
    // Each over what it stands for.
    for (QLabel* label : ribbon->findChildren<QLabel*>()) {
        if (!label->objectName().startsWith("KeyTip_"))
            continue;
        const QString name = label->objectName().mid(7);
        SCOPED_TRACE(name.toStdString());
        QRect over;
        if (auto* tab = ribbon->findChild<RibbonTab*>(name)) {
            // The tab's index in the ribbon's list is used as its index in the tab bar to get the
            // rectangle its tip must cover.
            const QRect r =
                ribbon->tabBar()->tabRect(static_cast<int>(ribbon->tabs().indexOf(tab)));
            // Maps the tab rectangle from tab-bar coordinates into the ribbon's, where the tip
            // labels' geometry is given.
            over = QRect(ribbon->tabBar()->mapTo(ribbon, r.topLeft()), r.size());
        } else {
            QWidget* button = find<QWidget>(*form, name);
            over = QRect(button->mapTo(ribbon, QPoint(0, 0)), button->size());
        }
        // Only the label's centre must lie over its target; the next check keeps the whole label
        // inside the ribbon.
        EXPECT_TRUE(over.contains(label->geometry().center())) << "over its target";
        EXPECT_TRUE(ribbon->rect().contains(label->geometry())) << "whole";
    }

    struct Case {
        const char* what;
        std::function<void()> keys;
    };
    // Each of the three actions must hide tips that a bare Alt brought up.
    const Case hiding[] = {
        {"Alt again", [&] { QTest::keyClick(target, Qt::Key_Alt); }},
        {"Escape", [&] { QTest::keyClick(target, Qt::Key_Escape); }},
        {"a click", [&] { QTest::mouseClick(form->backgroundPanel(), Qt::LeftButton); }},
    };
    for (const Case& c : hiding) {
        SCOPED_TRACE(c.what);
        // Every case starts with no tips and shows them afresh, so each hiding action is tested on
        // its own.
        hideKeyTips(ribbon);
        QTest::keyClick(target, Qt::Key_Alt);
        ASSERT_FALSE(shownKeyTips(ribbon).isEmpty());
        c.keys();
        EXPECT_TRUE(shownKeyTips(ribbon).isEmpty());
    }
}

TEST_F(MainWindowTest, KeyTipLettersRunTheCommandOrOpenTheTab)
{
    auto form = openWindow();
    makeActive(form.get());
    Ribbon* ribbon = form->ribbon();
    QWidget* window = form.get();
    struct Case {
        const char* what;
        std::function<void()> keys;
        // The shell_ calls the keys must cause, in order; empty when no document may open.
        std::vector<std::string> opened;
        const char* activeTab;
        // Whether the tips of the tab active afterwards stay shown. For example, Alt then Z keeps
        // them, while Alt+Z as a chord leaves none.
        bool tipsAfter;
    };
    const Case cases[] = {
        {"Alt, then W",
         [&] {
             QTest::keyClick(window, Qt::Key_Alt);
             QTest::keyClick(window, Qt::Key_W);
         },
         {"standard:" + document("Bw1.pdf")},
         perimax::names::kTabCodes,
         false},
        {"Alt+T",
         [&] { QTest::keyClick(window, Qt::Key_T, Qt::AltModifier); },
         {"standard:" + document("Th1.pdf")},
         perimax::names::kTabCodes,
         false},
        {"Alt, then a letter without a tip",
         [&] {
             QTest::keyClick(window, Qt::Key_Alt);
             QTest::keyClick(window, Qt::Key_Z);
         },
         {},
         perimax::names::kTabCodes,
         true},
        {"Alt+Z, a letter without a tip",
         [&] { QTest::keyClick(window, Qt::Key_Z, Qt::AltModifier); },
         {},
         perimax::names::kTabCodes,
         false},
        {"Alt, then X",
         [&] {
             QTest::keyClick(window, Qt::Key_Alt);
             QTest::keyClick(window, Qt::Key_X);
         },
         {},
         perimax::names::kTabExtras,
         true},
        {"Alt+X",
         [&] { QTest::keyClick(window, Qt::Key_X, Qt::AltModifier); },
         {},
         perimax::names::kTabExtras,
         true},
        {"Alt+X, then L, then Y",
         [&] {
             QTest::keyClick(window, Qt::Key_X, Qt::AltModifier);
             QTest::keyClick(window, Qt::Key_L);
             QTest::keyClick(window, Qt::Key_Y);
         },
         {"standard:" + document("By1.pdf")},
         perimax::names::kTabCodes,
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        hideKeyTips(ribbon);
        // Each case starts on the codes tab with no tips and no recorded calls, so that "Alt, then
        // X" really changes the tab.
        ribbon->setActiveTab(find<RibbonTab>(*form, perimax::names::kTabCodes));
        shell_.calls.clear();
        c.keys();
        EXPECT_EQ(shell_.calls, c.opened);
        EXPECT_EQ(ribbon->activeTab()->objectName(), c.activeTab);
        const QMap<QString, QString> tips =
            c.tipsAfter ? expectedKeyTips(c.activeTab) : QMap<QString, QString>();
        EXPECT_EQ(shownKeyTips(ribbon), tips);
    }

    // The letters of the Extras tab open its dialogs.
    hideKeyTips(ribbon);
    // Alt+X opens Extras, so the E that follows is Einstellungen's letter there and not Hessen's
    // on the codes tab.
    EXPECT_EQ(dialogOpenedBy([&] {
                  QTest::keyClick(window, Qt::Key_X, Qt::AltModifier);
                  QTest::keyClick(window, Qt::Key_E);
              }),
              perimax::names::kSettingsDialog);
    // U has a tip only on the Extras tab, which the Alt+X above made active, so Alt+U runs About
    // in one chord.
    EXPECT_EQ(dialogOpenedBy([&] { QTest::keyClick(window, Qt::Key_U, Qt::AltModifier); }),
              perimax::names::kAboutBox);
    EXPECT_TRUE(shownKeyTips(ribbon).isEmpty());
}

TEST_F(MainWindowTest, ReturnAndSpacePressAFocusedRibbonButton)
{
    auto form = openWindow();
    makeActive(form.get());
    QWidget* button = find<QWidget>(*form, "dxBarLargeButton2");
    // Return, keypad Enter and Space must each press the button; SCOPED_TRACE names the key in any
    // failure.
    for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Space}) {
        SCOPED_TRACE(QKeySequence(key).toString().toStdString());
        shell_.calls.clear();
        // TabFocusReason gives the button focus as tabbing would, which is when a focus frame is
        // expected.
        button->setFocus(Qt::TabFocusReason);
        ASSERT_TRUE(button->hasFocus());
        QTest::keyClick(button, key);
        EXPECT_EQ(shell_.calls, std::vector<std::string>{"standard:" + document("By1.pdf")});
    }
}

TEST_F(MainWindowTest, EveryFocusableControlShowsItsFocus)
{
    auto form = openWindow();
    makeActive(form.get());
    struct Case {
        const char* what;
        QWidget* widget;
        // Whether the button is held down while it is grabbed, so the focus frame must also show
        // on a pressed button.
        bool down;
    };
    const Case cases[] = {
        {"ribbon button", find<QWidget>(*form, "dxBarLargeButton3"), false},
        {"ribbon button held down", find<QWidget>(*form, "dxBarLargeButton3"), true},
        {"navigation link", find<QWidget>(*form, "NavBarItem0"), false},
        {"navigation group header", find<QWidget>(*form, "NavBarGroupProgrammeHeader"), false},
        {"splitter", form->splitter(), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_NE(c.widget, nullptr);
        auto* button = qobject_cast<QAbstractButton*>(c.widget);
        // Losing the focus lets a button up: held down again each time.
        const auto holdDown = [&] {
            if (button)
                button->setDown(c.down);
            // Widgets that are not buttons can never be down, so their cases must have down set to
            // false.
            ASSERT_EQ(button && button->isDown(), c.down);
        };
        form->setFocus();
        ASSERT_FALSE(c.widget->hasFocus());
        holdDown();
        // The image without focus is compared with the one with focus; any difference counts as a
        // focus frame being drawn.
        const QImage without = c.widget->grab().toImage();
        c.widget->setFocus(Qt::TabFocusReason);
        ASSERT_TRUE(c.widget->hasFocus());
        holdDown();
        const QImage with = c.widget->grab().toImage();
        EXPECT_NE(with, without) << "a focus frame is drawn";
        // Lets the button up again so the next case, which uses the same button, starts from a
        // normal state.
        if (button)
            button->setDown(false);
    }
}

TEST_F(MainWindowTest, EveryTabStopIsAVisibleControl)
{
    // The tab chain is checked with the navigation panel open and again with it folded, since
    // folding hides its links.
    for (const bool collapsed : {false, true}) {
        SCOPED_TRACE(collapsed ? "navigation panel collapsed" : "navigation panel open");
        auto form = openWindow();
        makeActive(form.get());
        if (collapsed)
            form->splitter()->toggle();
        QApplication::processEvents();
        // The walk starts at the ribbon's tab bar and follows Tab through every stop.
        form->ribbon()->tabBar()->setFocus(Qt::TabFocusReason);
        QList<QWidget*> stops;
        // Stops at the first widget reached twice, where the chain has come round. The cap of 200
        // ends the walk should it never repeat.
        for (int i = 0; i < 200; ++i) {
            QWidget* focus = QApplication::focusWidget();
            ASSERT_NE(focus, nullptr);
            if (stops.contains(focus))
                break;
            stops << focus;
            const std::string name =
                (focus->objectName() + " " + focus->metaObject()->className()).toStdString();
            EXPECT_TRUE(focus->isVisible()) << name;
            EXPECT_FALSE(focus->size().isEmpty()) << name;
            // A visible widget of non-zero size can still be wholly covered or clipped; an empty
            // visible region rules that out as well.
            EXPECT_FALSE(focus->visibleRegion().isEmpty()) << name;
            QTest::keyClick(focus, Qt::Key_Tab);
        }
        EXPECT_TRUE(stops.contains(form->splitter()));
        EXPECT_TRUE(stops.contains(find<QWidget>(*form, "dxBarLargeButton16")));
        // The first navigation link is a stop only while the panel is open.
        EXPECT_EQ(stops.contains(find<QWidget>(*form, "NavBarItem0")), !collapsed);
    }
}

TEST_F(MainWindowTest, F6GoesToTheSplitterWhereReturnOrSpaceFoldsThePanel)
{
    auto form = openWindow();
    makeActive(form.get());
    Splitter* splitter = form->splitter();
    QWidget* links = form->linksPanel();
    find<QWidget>(*form, "dxBarLargeButton1")->setFocus();
    // F6 is sent from a ribbon button and must move focus to the splitter.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F6);
    ASSERT_TRUE(splitter->hasFocus());
    struct Step {
        Qt::Key key;
        bool closed;
        int width;
    };
    // Alternating keys fold and unfold: Return closes (width 0), Space opens (201), Enter closes,
    // and Return opens again. Focus stays on the splitter throughout.
    for (const Step& step : {Step{Qt::Key_Return, true, 0}, Step{Qt::Key_Space, false, 201},
                             Step{Qt::Key_Enter, true, 0}, Step{Qt::Key_Return, false, 201}}) {
        SCOPED_TRACE(QKeySequence(step.key).toString().toStdString());
        QTest::keyClick(splitter, step.key);
        EXPECT_EQ(splitter->isClosed(), step.closed);
        EXPECT_EQ(links->width(), step.width);
        EXPECT_EQ(links->isVisible(), !step.closed);
        EXPECT_TRUE(splitter->hasFocus());
    }
}

// What a screen reader meets: no scroll bar without a name.
TEST_F(MainWindowTest, EveryScrollBarHasAnAccessibleName)
{
    // Before anything is shown, and with a code shown inside the window.
    store_.aufruf = {ReadStatus::Ok, 0};
    // A three-page file, so the in-window PDF view has a real document loaded when its bars are
    // checked.
    writeBlankPdf(system_.folder / "Gesetze" / "By1.pdf", 3);
    auto form = openWindow();
    // Bayern's button in mode 0 shows By1.pdf inside the window, so the PDF view's scroll bars are
    // among those found.
    QTest::mouseClick(find<QToolButton>(*form, "dxBarLargeButton2"), Qt::LeftButton);
    ASSERT_EQ(form->browserPanel()->showing(), BrowserPanel::Showing::Pdf);
    const QList<QScrollBar*> bars = form->findChildren<QScrollBar*>();
    ASSERT_FALSE(bars.isEmpty());
    for (QScrollBar* bar : bars) {
        QAccessibleInterface* reader = QAccessible::queryAccessibleInterface(bar);
        ASSERT_NE(reader, nullptr);
        // The grandparent is only used to name the area in a failure. For the bar of a scroll
        // area, it is normally that area.
        QWidget* area = bar->parentWidget() ? bar->parentWidget()->parentWidget() : nullptr;
        EXPECT_FALSE(reader->text(QAccessible::Name).isEmpty())
            << (area ? area->objectName().toStdString() : std::string());
    }
}

// ----------------------------------------------------------------- opening

TEST_F(MainWindowTest, EachStateButtonOpensItsDocument)
{
    // File names in tag order: the button named with number n + 1 has tag n and opens files[n].
    const char* const files[16] = {"Bw1.pdf",   "By1.pdf",  "Bln1.pdf", "Bbg1.pdf",
                                   "Brem1.pdf", "Hh1.pdf",  "Hs1.pdf",  "Mv1.pdf",
                                   "Ns1.pdf",   "Nw1.pdf",  "Rp1.pdf",  "Saa1.pdf",
                                   "Sa1.pdf",   "Lsa1.pdf", "Sh1.pdf",  "Th1.pdf"};
    auto form = openWindow();
    for (int tag = 0; tag < 16; ++tag) {
        SCOPED_TRACE(tag);
        shell_.calls.clear();
        QTest::mouseClick(
            find<QToolButton>(*form, QStringLiteral("dxBarLargeButton%1").arg(tag + 1)),
            Qt::LeftButton);
        // Each click under mode 3 gives exactly one call, to the standard handler, with that
        // state's file.
        EXPECT_EQ(shell_.calls, std::vector<std::string>{"standard:" + document(files[tag])});
    }
    EXPECT_TRUE(messages_.shown.empty());
    // Opening outside the window leaves the browser panel hidden.
    EXPECT_TRUE(find<QWidget>(*form, perimax::names::kBrowserPanel)->isHidden());
}

TEST_F(MainWindowTest, TagsOutsideTheTableDoNothing)
{
    // Mode 0 would show an accepted document inside the window, so a hidden panel below means the
    // tag was really refused.
    store_.aufruf = {ReadStatus::Ok, 0};
    auto form = openWindow();
    // The tags run from 0 to 15, so 16 is one past the end and -1 lies before the start; neither
    // opens, warns or shows anything.
    form->openStateDocument(16);
    form->openStateDocument(-1);
    EXPECT_TRUE(shell_.calls.empty());
    EXPECT_TRUE(messages_.shown.empty());
    EXPECT_TRUE(form->browserPanel()->isHidden());
}

TEST_F(MainWindowTest, ModeZeroShowsTheDocumentInsideTheWindow)
{
    store_.aufruf = {ReadStatus::Ok, 0};
    // Page counts of 3 and 1 make the two files easy to tell apart once the second replaces the
    // first.
    writeBlankPdf(system_.folder / "Gesetze" / "By1.pdf", 3);
    writeBlankPdf(system_.folder / "Gesetze" / "Bln1.pdf", 1);
    auto form = openWindow();
    BrowserPanel* panel = form->browserPanel();
    QSignalSpy navigated(panel, &BrowserPanel::navigated);

    QTest::mouseClick(find<QToolButton>(*form, "dxBarLargeButton2"), Qt::LeftButton);
    EXPECT_TRUE(panel->isVisible());
    // The panel starts right of the splitter at x 209 (201 + 8) and fills the rest: 958 - 209 =
    // 749 pixels wide and the background panel's 491 high.
    EXPECT_EQ(panel->geometry(), QRect(209, 0, 958 - 209, 491));
    ASSERT_EQ(panel->showing(), BrowserPanel::Showing::Pdf);
    EXPECT_EQ(panel->pdfDocument()->pageCount(), 3);
    EXPECT_EQ(panel->pdfView()->pageMode(), QPdfView::PageMode::MultiPage);
    EXPECT_TRUE(panel->pdfView()->isVisible());

    // Zooming goes on from the fitted size the user sees.
    QPdfView* view = panel->pdfView();
    EXPECT_EQ(view->zoomMode(), QPdfView::ZoomMode::FitToWidth);
    // The page width in device pixels: its width in points times logical pixels per inch, divided
    // by the 72 points in an inch.
    const double pageWidth = 595.0 * view->logicalDpiX() / 72.0;
    QTest::mouseClick(find<QToolButton>(*form, "PdfZoomIn"), Qt::LeftButton);
    EXPECT_EQ(view->zoomMode(), QPdfView::ZoomMode::Custom);
    const QMargins m = view->documentMargins();
    // The zoom that fit-to-width had used: the viewport width less the side margins, over the page
    // width. Zooming in must multiply it by 1.25; a fitted 0.8, for example, becomes about 1.0.
    const double fitted = (view->viewport()->width() - m.left() - m.right()) / pageWidth;
    EXPECT_NEAR(view->zoomFactor(), fitted * 1.25, 0.05);
    QTest::mouseClick(find<QToolButton>(*form, "PdfFitWidth"), Qt::LeftButton);
    EXPECT_EQ(view->zoomMode(), QPdfView::ZoomMode::FitToWidth);

    // The next click replaces the document in the same panel.
    QTest::mouseClick(find<QToolButton>(*form, "dxBarLargeButton3"), Qt::LeftButton);
    EXPECT_EQ(panel->pdfDocument()->pageCount(), 1);
    // One navigated signal per click, each carrying the path of the file shown.
    ASSERT_EQ(navigated.size(), 2);
    EXPECT_EQ(navigated[0][0].toString().toStdString(), document("By1.pdf"));
    EXPECT_EQ(navigated[1][0].toString().toStdString(), document("Bln1.pdf"));
    EXPECT_TRUE(shell_.calls.empty());
    EXPECT_EQ(form->findChild<QWidget*>(perimax::names::kWebBrowser), nullptr)
        << "PDFs need no web engine";
}

TEST_F(MainWindowTest, MissingOrBrokenPdfShowsAnErrorInsideThePanel)
{
    store_.aufruf = {ReadStatus::Ok, 0};
    // Hamburg gets a file with text that is not a PDF, while Baden-Württemberg's file is gone
    // entirely.
    std::filesystem::remove(system_.folder / "Gesetze" / "Bw1.pdf");
    std::ofstream(system_.folder / "Gesetze" / "Hh1.pdf") << "not a PDF at all";
    auto form = openWindow();
    BrowserPanel* panel = form->browserPanel();

    struct Case {
        const char* button;
        const char* file;
        const char* says;
    } const cases[] = {
        {"dxBarLargeButton1", "Bw1.pdf", "wurde nicht gefunden"},
        {"dxBarLargeButton6", "Hh1.pdf", "kein lesbares PDF-Dokument"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        QTest::mouseClick(find<QToolButton>(*form, c.button), Qt::LeftButton);
        EXPECT_TRUE(panel->isVisible());
        ASSERT_EQ(panel->showing(), BrowserPanel::Showing::Error);
        // The error text must name the file's full path and say which of the two problems it met.
        EXPECT_TRUE(panel->errorText().contains(QString::fromStdString(document(c.file))))
            << panel->errorText().toStdString();
        EXPECT_TRUE(panel->errorText().contains(QString::fromUtf8(c.says)));
        EXPECT_TRUE(find<QLabel>(*form, "BrowserErrorPage")->isVisible());
        // The error stays inside the panel: nothing through messages_ and no message box of the
        // window's own.
        EXPECT_TRUE(messages_.shown.empty());
        EXPECT_FALSE(messageBoxShown());
    }
}

TEST_F(MainWindowTest, WebPagesGoToAWebViewMadeOnFirstUse)
{
    // A small local page written into the program folder, so the load needs no network.
    const QString page = programDir_.path() + QStringLiteral("/seite.htm");
    {
        QFile file(page);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("<html><body><h1>Perimax</h1></body></html>");
    }
    auto form = openWindow();
    BrowserPanel* panel = form->browserPanel();
    // No web view exists until the first web page is shown.
    EXPECT_EQ(panel->webView(), nullptr);

    form->showInBrowser(page);
    QWidget* web = form->findChild<QWidget*>(perimax::names::kWebBrowser);
    ASSERT_NE(web, nullptr);
    EXPECT_EQ(panel->webView(), web);
    EXPECT_EQ(panel->showing(), BrowserPanel::Showing::Web);
    // The web view's type is known here only as QWidget, so its load signal is watched through the
    // string-based SIGNAL form.
    QSignalSpy loaded(web, SIGNAL(loadFinished(bool)));
    // A real web engine may take long to start, so up to 30 seconds are allowed for the first
    // load.
    ASSERT_TRUE(loaded.wait(30000));
    EXPECT_TRUE(loaded.first().first().toBool());
    EXPECT_TRUE(web->isVisible());
}

TEST_F(MainWindowTest, ExternalOpeningLeavesAShownPageAsItIs)
{
    const PlainWebViews plain;
    auto form = openWindow();
    BrowserPanel* browser = form->browserPanel();
    QSignalSpy shown(browser, &BrowserPanel::navigated);
    EXPECT_TRUE(browser->isHidden());

    form->showInBrowser(QStringLiteral("https://www.example.org/htm/page.htm"));
    EXPECT_TRUE(browser->isVisible());
    EXPECT_EQ(browser->objectName(), perimax::names::kBrowserPanel);

    // In mode 3 the state button hands the file to the standard handler and leaves the page in the
    // panel untouched.
    QTest::mouseClick(find<QToolButton>(*form, "dxBarLargeButton2"), Qt::LeftButton);
    EXPECT_EQ(shell_.calls, std::vector<std::string>{"standard:" + document("By1.pdf")});
    EXPECT_TRUE(browser->isVisible());
    // Only the earlier page went to the panel; the external opening caused no navigation.
    ASSERT_EQ(shown.count(), 1);
    EXPECT_EQ(shown.first().first().toString(), "https://www.example.org/htm/page.htm");
    EXPECT_EQ(browser->webView()->property("url").toUrl(),
              QUrl("https://www.example.org/htm/page.htm"));
}

TEST_F(MainWindowTest, ExternalOpeningThatFailsWarnsOnce)
{
    // Both ways of opening a file fail here, so both must be tried before the user is warned.
    shell_.standardHandlerWorks = false;
    shell_.readerByNameWorks = false;
    auto form = openWindow();
    QTest::mouseClick(find<QToolButton>(*form, "dxBarLargeButton5"), Qt::LeftButton);
    // The standard handler is tried first, then the reader, each with the same file.
    EXPECT_EQ(shell_.calls,
              (std::vector<std::string>{"standard:" + document("Brem1.pdf"),
                                        "reader:" + document("Brem1.pdf")}));
    // Two failed attempts still lead to only one warning.
    ASSERT_EQ(messages_.shown.size(), 1u);
    EXPECT_EQ(messages_.shown[0].first, MessageKind::Warning);
    EXPECT_EQ(messages_.shown[0].second, kDocumentNotShownText);
}

TEST_F(MainWindowTest, MissingCodeIsNamedInsteadOfBlamingTheReader)
{
    namespace fs = std::filesystem;
    const fs::path codes = system_.folder / "Gesetze";
    struct Case {
        const char* what;
        std::function<void()> arrange;
    } const cases[] = {
        {"deleted", [&] { fs::remove(codes / "Th1.pdf"); }},
        {"a folder in its place", [&] { fs::create_directory(codes / "Th1.pdf"); }},
        {"a link to itself", [&] { fs::create_symlink("Th1.pdf", codes / "Th1.pdf"); }},
        {"no document folder", [&] { fs::remove_all(codes); }},
    };
    auto form = openWindow();
    for (const Case& c : cases) {
        for (std::int32_t mode : {3, 2}) {
            SCOPED_TRACE(std::string(c.what) + " in mode " + std::to_string(mode));
            // remove_all clears what the previous case left: a folder, a link (removed itself and
            // not followed) or a file.
            fs::remove_all(codes / "Th1.pdf");
            // The document folder is made again, so each case starts from the same layout before
            // it arranges its own problem.
            fs::create_directories(codes);
            c.arrange();
            store_.aufruf = {ReadStatus::Ok, mode};
            store_.pfad = {ReadStatus::Ok, "/usr/bin/betrachter"};
            // The window reads the store again, so the mode and reader path take effect without a
            // new window.
            form->loadSettings();
            shell_.calls.clear();
            messages_.shown.clear();

            QTest::mouseClick(find<QToolButton>(*form, "dxBarLargeButton16"), Qt::LeftButton);

            // The file is checked before any handler or reader is called, so no call may be
            // recorded at all.
            EXPECT_TRUE(shell_.calls.empty());
            ASSERT_EQ(messages_.shown.size(), 1u);
            EXPECT_EQ(messages_.shown[0].first, MessageKind::Warning);
            // The warning names the state and the missing file's full path, so the message
            // concerns the code and not the program that would have shown it.
            EXPECT_EQ(messages_.shown[0].second,
                      "Die Bauordnung für Thüringen wurde nicht gefunden: " + document("Th1.pdf"));
            EXPECT_TRUE(form->browserPanel()->isHidden());
        }
    }
}

// -------------------------------------------------------------- background

struct CentreCase {
    // The window size to set, whether the navigation panel is folded, and the picture's expected
    // top-left in the background panel.
    QSize window;
    bool collapsed;
    QPoint expected;
};

TEST_F(MainWindowTest, BackgroundStaysCentredRightOfTheNavigationPanel)
{
    // Background panel = window less ribbon (127) and status bar (23).
    const CentreCase cases[] = {
        {{958, 641}, false, {259, 5}}, // (958 + 201) / 2 - 320, 491 / 2 - 240
        {{1200, 800}, false, {380, 85}},  {{801, 600}, false, {181, -15}}, // odd sizes truncate
        {{500, 400}, false, {30, -115}}, // narrower and lower than the picture
        {{958, 641}, true, {159, 5}}, // panel collapsed: centred on the whole width
        {{400, 300}, true, {-120, -165}}, // clipped on both sides
    };
    // Worked case: at 1200 x 800 the background panel is 650 high, so x = (1200 + 201) / 2 - 320 =
    // 380 and y = 650 / 2 - 240 = 85.
    auto form = openWindow();
    QWidget* image = find<QWidget>(*form, perimax::names::kBackgroundPicture);
    Splitter* splitter = form->splitter();
    for (const CentreCase& c : cases) {
        SCOPED_TRACE(QStringLiteral("%1x%2%3")
                         .arg(c.window.width())
                         .arg(c.window.height())
                         .arg(c.collapsed ? " collapsed" : "")
                         .toStdString());
        // The splitter is toggled only when its state differs from the case's, so consecutive
        // cases need not undo each other.
        if (splitter->isClosed() != c.collapsed)
            splitter->toggle();
        resizeTo(*form, c.window);
        // 150 is the ribbon's 127 plus the status bar's 23.
        ASSERT_EQ(form->backgroundPanel()->size(), c.window - QSize(0, 150));
        EXPECT_EQ(image->pos(), c.expected);
    }
}

TEST_F(MainWindowTest, OnceSomethingIsShownResizingNoLongerMovesThePicture)
{
    const PlainWebViews plain;
    auto form = openWindow();
    auto* image = find<QLabel>(*form, perimax::names::kBackgroundPicture);
    // Where the picture stood before anything was shown; it must stay there through the resize and
    // the fold below.
    const QPoint before = image->pos();
    ASSERT_FALSE(image->pixmap().isNull());
    form->showInBrowser(QStringLiteral("https://www.example.org/"));
    resizeTo(*form, QSize(1200, 800));
    form->splitter()->toggle();
    EXPECT_EQ(image->pos(), before);
    // With the panel folded, the browser starts right of the 8-pixel splitter. It is 1200 - 8 =
    // 1192 wide and 800 - 150 = 650 high.
    EXPECT_EQ(form->browserPanel()->geometry(), QRect(8, 0, 1192, 650));
    // Covered for good: the picture's memory is given back.
    EXPECT_TRUE(image->pixmap().isNull());
}

// ---------------------------------------------------------------- splitter

TEST_F(MainWindowTest, SplitterHotZoneCollapsesAndExpandsTheNavigationPanel)
{
    auto form = openWindow();
    Splitter* splitter = form->splitter();
    QWidget* links = form->linksPanel();
    QWidget* image = find<QWidget>(*form, perimax::names::kBackgroundPicture);
    QStringList events;
    // Records the links panel's width at each moved signal, so the order and value of what the
    // splitter signals can be compared as text.
    QObject::connect(splitter, &Splitter::moved, form.get(),
                     [&] { events << QStringLiteral("moved %1").arg(links->width()); });
    QObject::connect(splitter, &Splitter::afterClose, form.get(), [&] { events << "afterClose"; });
    QObject::connect(splitter, &Splitter::afterOpen, form.get(), [&] { events << "afterOpen"; });

    // A click in the hot zone folds the panel: moved with width 0 comes first, then afterClose.
    QTest::mouseClick(splitter, Qt::LeftButton, {}, splitter->hotZone().center());
    EXPECT_EQ(events, (QStringList{"moved 0", "afterClose"}));
    EXPECT_EQ(links->width(), 0);
    EXPECT_EQ(splitter->x(), 0);
    // Folded, the picture centres on the whole 958-pixel width: 479 - 320 = 159.
    EXPECT_EQ(image->x(), 958 / 2 - 320);
    EXPECT_EQ(splitter->shadowStartColor(), QColor(Qt::red));
    EXPECT_EQ(splitter->lightColor(), QColor(Qt::red));

    events.clear();
    // A second click in the hot zone unfolds it again, with moved reporting the restored 201 and
    // then afterOpen.
    QTest::mouseClick(splitter, Qt::LeftButton, {}, splitter->hotZone().center());
    EXPECT_EQ(events, (QStringList{"moved 201", "afterOpen"}));
    EXPECT_EQ(links->width(), 201);
    EXPECT_EQ(splitter->x(), 201);
    // Unfolded, the centre is again right of the panel: (958 + 201) / 2 - 320 = 259.
    EXPECT_EQ(image->x(), (958 + 201) / 2 - 320);
    EXPECT_EQ(splitter->shadowStartColor(), QColor(205, 230, 245));
    EXPECT_EQ(splitter->lightColor(), form->palette().color(QPalette::Base));
}

TEST_F(MainWindowTest, DraggingTheSplitterResizesLive)
{
    auto form = openWindow();
    Splitter* splitter = form->splitter();
    QWidget* links = form->linksPanel();
    QWidget* image = find<QWidget>(*form, perimax::names::kBackgroundPicture);
    // A point on the splitter that lies outside the hot zone, so pressing there starts a drag and
    // not a fold.
    const QPoint grip(4, 5);
    ASSERT_FALSE(splitter->hotZone().contains(grip));

    QTest::mousePress(splitter, Qt::LeftButton, {}, grip);
    QTest::mouseMove(splitter, grip + QPoint(60, 0));
    // Before the button is let go.
    EXPECT_EQ(links->width(), 261);
    EXPECT_EQ(image->x(), (958 + 261) / 2 - 320);
    QTest::mouseMove(splitter, grip + QPoint(-400, 0));
    // Dragging 400 pixels left would give a negative width; the panel stops at 0.
    EXPECT_EQ(links->width(), 0);
    QTest::mouseRelease(splitter, Qt::LeftButton, {}, grip + QPoint(-400, 0));
    EXPECT_EQ(splitter->x(), 0);
    // Dragged down to 0, the splitter counts as open, unlike a fold through the hot zone.
    EXPECT_FALSE(splitter->isClosed()) << "only the hot zone closes";
}

// ------------------------------------------------------------- persistence

TEST_F(MainWindowTest, PlacementAndQuickAccessLayoutSurviveANewWindow)
{
    {
        auto form = openWindow();
        form->move(123, 87);
        form->resize(1010, 700);
        form->ribbon()->addToQuickAccess(QStringLiteral("dxBarLargeButton2"));
        form->ribbon()->addToQuickAccess(QLatin1String(perimax::names::kCommandAbout));
        form->ribbon()->setQuickAccessBelow(true);
        QApplication::processEvents();
        // Closing the first window is what writes its placement and bar layout for the second to
        // read.
        form->close();
    }
    EXPECT_TRUE(QFile::exists(configHome()->path() + "/Tolvane/Perimax2016.conf"));
    // Bar layout and window placement are kept in two separate files under the same organisation
    // folder.
    EXPECT_TRUE(QFile::exists(configHome()->path() + "/Tolvane/Perimax2012.conf"));
    {
        QSettings bars(QSettings::NativeFormat, QSettings::UserScope, "Tolvane", "Perimax2012");
        EXPECT_TRUE(bars.fileName().startsWith(configHome()->path())) << "XDG_CONFIG_HOME is used";
        // The bar layout file must hold the MainMenu group, where the quick access settings live.
        EXPECT_TRUE(bars.childGroups().contains("MainMenu"));
    }

    auto form = openWindow();
    // The second window takes the first one's position and size instead of centring itself.
    EXPECT_EQ(form->pos(), QPoint(123, 87));
    EXPECT_EQ(form->size(), QSize(1010, 700));
    Ribbon* ribbon = form->ribbon();
    EXPECT_EQ(ribbon->quickAccessItems(),
              (QStringList{"dxBarLargeButton2", perimax::names::kCommandAbout}));
    EXPECT_TRUE(ribbon->quickAccessBelow());
    EXPECT_EQ(ribbon->height(), 127 + kRibbonQuickAccessRowHeight);
    // The toolbar's copies are rebuilt from the stored names, with the same "QuickAccess_" prefix
    // and the original's accessible name.
    auto* quick = find<QToolButton>(*form, "QuickAccess_dxBarLargeButton2");
    ASSERT_NE(quick, nullptr);
    EXPECT_TRUE(quick->isVisible());
    EXPECT_EQ(quick->accessibleName(), "Bayern");
    QTest::mouseClick(quick, Qt::LeftButton);
    EXPECT_EQ(shell_.calls, std::vector<std::string>{"standard:" + document("By1.pdf")});
    auto* quickAbout = find<QToolButton>(*form, "QuickAccess_MenuAbout");
    EXPECT_EQ(dialogOpenedBy([quickAbout] { QTest::mouseClick(quickAbout, Qt::LeftButton); }),
              perimax::names::kAboutBox);
}

// The test screens: 1280 x 1024 at (0, 0), 1024 x 768 right of it.
TEST_F(MainWindowTest, StoredPlacementLargerThanTheScreenIsFittedAndSavedSo)
{
    struct Case {
        const char* what;
        QRect stored;
    } const cases[] = {
        {"far too large", {0, 0, 99999, 99999}},
        {"its corner on the screen only", {1200, 1000, 2000, 1500}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        {
            QSettings placement(QSettings::NativeFormat, QSettings::UserScope, "Tolvane",
                                "Perimax2016");
            placement.beginGroup("Positionen/MainForm");
            placement.setValue("Left", c.stored.x());
            placement.setValue("Top", c.stored.y());
            placement.setValue("Width", c.stored.width());
            placement.setValue("Height", c.stored.height());
        }
        auto form = openWindow();
        const QRect screen = form->screen()->availableGeometry();
        EXPECT_EQ(screen, QRect(0, 0, 1280, 1024));
        // Whatever is stored, the frame must lie wholly on the first screen's available area and
        // be exactly its size.
        EXPECT_TRUE(screen.contains(form->frameGeometry())) << "wholly on the screen";
        EXPECT_EQ(form->frameGeometry().size(), screen.size()) << "as large as fits";
        form->close();

        // Read back after closing, the stored size is the fitted one, so a new window does not
        // start oversized again.
        QSettings placement(QSettings::NativeFormat, QSettings::UserScope, "Tolvane",
                            "Perimax2016");
        placement.beginGroup("Positionen/MainForm");
        EXPECT_EQ(placement.value("Width").toInt(), form->width());
        EXPECT_EQ(placement.value("Height").toInt(), form->height());
        EXPECT_LE(form->width(), 1280);
        EXPECT_LE(form->height(), 1024);
    }
}

TEST_F(MainWindowTest, DamagedBarLayoutIsIgnoredWhereItCannotBeRead)
{
    {
        QSettings bars(QSettings::NativeFormat, QSettings::UserScope, "Tolvane", "Perimax2012");
        bars.beginGroup("MainMenu");
        // An unknown name and the same name twice: the first is dropped and the second is kept
        // once.
        bars.setValue("QuickAccessItems",
                      QStringList{"NoSuchButton", "dxBarLargeButton3", "dxBarLargeButton3"});
        // A value that is not a boolean is read as "not below", so the ribbon keeps its normal
        // 127-pixel height.
        bars.setValue("QuickAccessBelow", "vielleicht");
    }
    auto form = openWindow();
    EXPECT_EQ(form->ribbon()->quickAccessItems(), QStringList{"dxBarLargeButton3"});
    EXPECT_FALSE(form->ribbon()->quickAccessBelow());
    EXPECT_EQ(form->ribbon()->height(), 127);
}

} // namespace
} // namespace perimax::testing
