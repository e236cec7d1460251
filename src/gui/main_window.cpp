/*
 * The program's main window: a ribbon of commands, a central panel that shows either a background
 * picture, the document browser, the comparison or the deviations table, a navigation panel with a
 * splitter, and a status bar. The constructor builds the ribbon, then the content, then the
 * search, because the search puts its field into the ribbon and its messages into the status bar.
 * The window owns the search service that setSearchService hands it, passes it on to the views,
 * and starts indexing only after the first show. shownCode_ records which code the browser shows,
 * which drives the status note and the default choice in chooseCode. F6 and Shift+F6 move the
 * focus through the stops that paneStops gathers.
 */
#include "gui/main_window.h"

#include <filesystem>
#include <iterator>
#include <optional>

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QDockWidget>
#include <QFileInfo>
#include <QInputDialog>
#include <QLabel>
#include <QMenu>
#include <QPixmap>
#include <QShortcut>
#include <QStatusBar>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>

#include "core/codes.h"
#include "core/display_settings.h"
#include "core/object_names.h"
#include "core/official_documents.h"
#include "core/product_pages.h"
#include "core/startup.h"
#include "core/states.h"
#include "core/utf8_path.h"
#include "gui/about_box.h"
#include "gui/background_panel.h"
#include "gui/browser_panel.h"
#include "gui/compare_view.h"
#include "gui/deviation_view.h"
#include "gui/resources.h"
#include "gui/search_view.h"
#include "gui/settings_dialog.h"
#include "gui/text_source.h"
#include "platform/qt/placement.h"
#include "platform/qt/settings_files.h"
#include "search/search_service.h"
#include "widgets/nav_bar.h"
#include "widgets/pictures.h"
#include "widgets/ribbon.h"
#include "widgets/splitter.h"

namespace perimax {
namespace {

// The navigation panel's width; centerBackground reads the panel's current width rather than this
// value.
constexpr int kLinksWidth = 201;
constexpr int kStatusBarHeight = 23;
// The search index refresh waits this long after the first show.
constexpr int kSearchIndexDelayMs = 2000;
// The grey of the background panel, seen around the picture where the picture does not fill it.
const QColor kHintergrund(146, 146, 146);
const QColor kGripOpen(205, 230, 245);

// Picture numbers of the commands (":/pictures/large/NN.png" and
// ":/pictures/small/NN.png"); the states' pictures are numbered by Tag.
constexpr int kPictureAbout = 16;
constexpr int kPictureSettings = 17;
constexpr int kPictureExit = 18;
constexpr int kPictureCompare = 19;

// Pads the picture number to two digits: picture 7 gives "07.png" in both the large and the small
// folder.
QIcon commandIcon(int picture)
{
    const QString number = QStringLiteral("%1.png").arg(picture, 2, 10, QLatin1Char('0'));
    return ribbonIcon(QStringLiteral(":/pictures/large/") + number,
                      QStringLiteral(":/pictures/small/") + number);
}

QString navPicture(int picture)
{
    return QStringLiteral(":/pictures/nav/%1.png").arg(picture, 2, 10, QLatin1Char('0'));
}

QString name(const char* objectName)
{
    return QLatin1String(objectName);
}

// The key tips' letters, by the states' Tag: mostly the first letter of a
// state's abbreviation that is still free on its tab, where "L" and "X"
// open the tabs.
const char* const kStateKeyTips[] = {"W", "Y", "B", "G", "M", "H", "E", "V",
                                     "N", "O", "P", "R", "S", "A", "C", "T"};
// Every state needs a key tip, so adding a state without a letter here fails to compile.
static_assert(static_cast<int>(std::size(kStateKeyTips)) == kStateCount);

} // namespace

QFont mainWindowFont()
{
    QFont font(QStringLiteral("Tahoma"));
    font.setPointSize(8);
    return font;
}

// setSearchService is not called here: the window starts with no service, and indexing waits for
// one.
MainWindow::MainWindow(const MainWindowPorts& ports, QWidget* parent)
    : QMainWindow(parent), ports_(ports), officialTexts_(ports.system, ports.messages)
{
    setObjectName(name(names::kMainWindow));
    setWindowTitle(QString::fromUtf8(kApplicationTitle));
    setFont(mainWindowFont());

    buildRibbon();
    buildContent(pictureImage(QStringLiteral(":/pictures/background.jpg")));
    buildSearch();
    resize(958, 641);

    {
        // The ribbon's saved layout is restored only once buildRibbon has added every tab and
        // button; the block closes the settings before loadSettings runs.
        UserSettings settings(SettingsFile::Program);
        settings.beginGroup(QStringLiteral("MainMenu"));
        ribbon_->restoreLayout(settings);
    }
    loadSettings();
    // A window with no saved placement, or one that could not be restored, is centred instead.
    if (!Placement::restore(this, name(names::kMainWindow)))
        Placement::centre(this);
}

// The pointer is set to null so that anything reached during the rest of the teardown finds no
// service. The ribbon layout is saved last, while the ribbon still exists.
MainWindow::~MainWindow()
{
    // Indexing ends before the window's parts go.
    delete searchService_;
    searchService_ = nullptr;
    UserSettings settings(SettingsFile::Program);
    settings.beginGroup(QStringLiteral("MainMenu"));
    ribbon_->saveLayout(settings);
}

void MainWindow::buildRibbon()
{
    ribbon_ = new Ribbon(this);
    ribbon_->setObjectName(name(names::kRibbon));
    ribbon_->applicationMenu()->setObjectName(name(names::kApplicationMenu));
    setMenuWidget(ribbon_);

    RibbonTab* codes =
        ribbon_->addTab(name(names::kTabCodes), QStringLiteral("Landesbauordnungen"));
    RibbonTab* extras = ribbon_->addTab(name(names::kTabExtras), QStringLiteral("Extras"));

    RibbonGroup* states =
        codes->addGroup(name(names::kBarStates), QStringLiteral("Landesbauordnungen"));
    // A state's button is named by the prefix and its tag plus one, so 1 to 16. The breaks before
    // tags 3, 6, 9 and 12 split the buttons into runs of three, with four in the last run.
    for (int tag = 0; tag < kStateCount; ++tag) {
        const State& state = kStates[static_cast<std::size_t>(tag)];
        const QString button = name(names::kStateButtonPrefix) + QString::number(tag + 1);
        const bool beginGroup = tag == 3 || tag == 6 || tag == 9 || tag == 12;
        QAction* action =
            ribbon_->addLargeButton(states, button, QString::fromUtf8(state.caption),
                                    QString::fromUtf8(state.hint), commandIcon(tag), beginGroup);
        // The tag is captured by value, so each button opens its own state's document.
        connect(action, &QAction::triggered, this, [this, tag] { openStateDocument(tag); });
        ribbon_->setKeyTip(button, QLatin1String(kStateKeyTips[tag]));
    }

    RibbonGroup* program = codes->addGroup(name(names::kBarProgram), QStringLiteral("Programm"));
    QAction* exit =
        ribbon_->addLargeButton(program, name(names::kCommandExit), QStringLiteral("Beenden"),
                                QStringLiteral("Beenden"), commandIcon(kPictureExit));

    RibbonGroup* extrasBar = extras->addGroup(name(names::kBarExtras), QStringLiteral("Extras"));
    QAction* settings = ribbon_->addLargeButton(
        extrasBar, name(names::kCommandSettings), QStringLiteral("Einstellungen"),
        QStringLiteral("Einstellungen"), commandIcon(kPictureSettings));
    // The true starts a new group in the Extras bar, as the later true on "Über..." does.
    QAction* readIn = ribbon_->addLargeButton(
        extrasBar, name(names::kCommandReadIn), QStringLiteral("Amtliche Fassung einlesen …"),
        QStringLiteral("Die amtliche Fassung einer Bauordnung als PDF-Datei einlesen"),
        commandIcon(kPictureSettings), true);
    QAction* readInModel = ribbon_->addLargeButton(
        extrasBar, name(names::kCommandReadInModel), QStringLiteral("Musterbauordnung einlesen …"),
        QStringLiteral("Die amtliche Fassung der Musterbauordnung als PDF-Datei einlesen"),
        commandIcon(kPictureSettings));
    QAction* restore = ribbon_->addLargeButton(
        extrasBar, name(names::kCommandRestoreSample),
        QStringLiteral("Musterfassung wiederherstellen"),
        QStringLiteral("Statt der eingelesenen Fassung wieder das Musterdokument verwenden"),
        commandIcon(kPictureSettings));
    QAction* about =
        ribbon_->addLargeButton(extrasBar, name(names::kCommandAbout), QStringLiteral("Über..."),
                                QStringLiteral("Über"), commandIcon(kPictureAbout), true);

    // A tab of its own would push "Extras" along; on "Landesbauordnungen" it
    // would take room the sixteen states and "Beenden" need at 958 pixels.
    RibbonGroup* compareBar =
        extras->addGroup(name(names::kBarCompare), QStringLiteral("Vergleich"));
    QAction* compare = ribbon_->addLargeButton(
        compareBar, name(names::kCommandCompare), QStringLiteral("Vergleichen"),
        QStringLiteral("Eine Vorschrift in allen Ländern vergleichen"),
        commandIcon(kPictureCompare));
    connect(compare, &QAction::triggered, this, [this] { showComparison(); });
    QAction* deviations = ribbon_->addLargeButton(
        compareBar, name(names::kCommandDeviations), QStringLiteral("Abweichungen"),
        QStringLiteral("Wo die Länder von der Musterbauordnung abweichen"),
        commandIcon(kPictureCompare));
    connect(deviations, &QAction::triggered, this, [this] { showDeviations(); });

    codes->setKeyTip(QStringLiteral("L"));
    extras->setKeyTip(QStringLiteral("X"));
    ribbon_->setKeyTip(name(names::kCommandExit), QStringLiteral("Q"));
    ribbon_->setKeyTip(name(names::kCommandSettings), QStringLiteral("E"));
    ribbon_->setKeyTip(name(names::kCommandAbout), QStringLiteral("U"));
    ribbon_->setKeyTip(name(names::kCommandCompare), QStringLiteral("V"));
    ribbon_->setKeyTip(name(names::kCommandDeviations), QStringLiteral("W"));
    ribbon_->setKeyTip(name(names::kCommandReadIn), QStringLiteral("A"));
    ribbon_->setKeyTip(name(names::kCommandReadInModel), QStringLiteral("O"));
    ribbon_->setKeyTip(name(names::kCommandRestoreSample), QStringLiteral("M"));

    connect(settings, &QAction::triggered, this, [this] { openSettingsDialog(); });
    connect(about, &QAction::triggered, this, [this] { openAboutBox(); });
    connect(exit, &QAction::triggered, this, [this] { close(); });
    connect(readIn, &QAction::triggered, this, [this] { readInOfficialDocument(); });
    connect(readInModel, &QAction::triggered, this, [this] { readInModelDocument(); });
    connect(restore, &QAction::triggered, this, [this] { restoreSampleDocument(); });

    // The application menu reuses the same actions, so a menu entry runs exactly what its ribbon
    // button runs.
    QMenu* menu = ribbon_->applicationMenu();
    menu->addAction(settings);
    menu->addAction(readIn);
    menu->addAction(readInModel);
    menu->addAction(restore);
    menu->addAction(about);
    menu->addAction(exit);

    ribbon_->setActiveTab(codes);
}

// Everything is placed inside backgroundPanel_, and backgroundPanel_->setDocked and addFill lay
// out the links panel, the splitter, the browser and the later views.
void MainWindow::buildContent(QImage picture)
{
    auto* status = new QStatusBar(this);
    status->setObjectName(name(names::kStatusBar));
    status->setAccessibleName(QStringLiteral("Statusleiste"));
    status->setFixedHeight(kStatusBarHeight);
    status->setStyleSheet(
        QStringLiteral("QStatusBar { border-top: 1px solid #9AB5DA; background: qlineargradient("
                       "  x1:0, y1:0, x2:0, y2:1, stop:0 #DFE9F6, stop:1 #C3D5ED); }"));
    setStatusBar(status);
    // On the right, apart from the messages the search shows on the left.
    documentNote_ = new QLabel(status);
    documentNote_->setObjectName(name(names::kDocumentNote));
    status->addPermanentWidget(documentNote_);

    backgroundPanel_ = new BackgroundPanel(this);
    backgroundPanel_->setObjectName(name(names::kBackgroundPanel));
    backgroundPanel_->setAutoFillBackground(true);
    QPalette pal = backgroundPanel_->palette();
    pal.setColor(QPalette::Window, kHintergrund);
    backgroundPanel_->setPalette(pal);
    setCentralWidget(backgroundPanel_);

    // Not in a layout: centerBackground places it, and it may stick out on
    // either side.
    backgroundPicture_ = new QLabel(backgroundPanel_);
    backgroundPicture_->setObjectName(name(names::kBackgroundPicture));
    const QPixmap background = QPixmap::fromImage(std::move(picture));
    // Sized to its picture, so drawn as it is: a label with scaled contents
    // would keep two more copies of it (a plain image and a scaled one).
    backgroundPicture_->setPixmap(background);
    // A picture that failed to load still gets a size of 640 by 480, so centerBackground has a
    // size to work with.
    backgroundPicture_->resize(background.isNull() ? QSize(640, 480) : background.size());
    // Lowered below its siblings, so that the links panel and the splitter cover it where it
    // sticks out.
    backgroundPicture_->lower();

    linksPanel_ = new QWidget(backgroundPanel_);
    linksPanel_->setObjectName(name(names::kLinksPanel));
    linksPanel_->setAutoFillBackground(true);
    QPalette linksPalette = linksPanel_->palette();
    linksPalette.setColor(QPalette::Window, QColor(0xDF, 0xE9, 0xF5));
    linksPanel_->setPalette(linksPalette);
    // Only the width is set here; the height follows from the docking.
    linksPanel_->resize(kLinksWidth, linksPanel_->height());
    // Empty here; the navigation panel goes into this layout.
    auto* linksLayout = new QVBoxLayout(linksPanel_);
    linksLayout->setContentsMargins(0, 0, 0, 0);
    linksLayout->setSpacing(0);
    // The navigation bar needs linksPanel_ as its parent, so it is built only after the panel
    // exists.
    buildNavigation();
    linksLayout->addWidget(navBar_);

    splitter_ = new Splitter(linksPanel_, backgroundPanel_);
    splitter_->setObjectName(name(names::kSplitter));
    splitter_->setAccessibleName(QStringLiteral("Navigationsbereich ein- oder ausblenden"));
    splitter_->setToolTip(QStringLiteral("Navigationsbereich ein- oder ausblenden"));

    buildPaneKeys();

    // The browser stays hidden until the first document or page is shown.
    browser_ = new BrowserPanel(backgroundPanel_);
    browser_->hide();
    backgroundPanel_->setDocked(linksPanel_, splitter_, browser_);
    // Matches the file's name against the states' file names, ignoring case, and compares the
    // first state that matches. The model code is not searched here, and a file that matches no
    // state does nothing.
    connect(browser_, &BrowserPanel::compareRequested, this,
            [this](const QString& file, int page, const QString& title) {
                const QString fileName = QFileInfo(file).fileName();
                for (int state = 0; state < kStateCount; ++state)
                    if (fileName.compare(
                            QString::fromUtf8(kCodes[static_cast<std::size_t>(state)].fileName),
                            Qt::CaseInsensitive) == 0)
                        return compareProvision(state, page, title);
            });

    wireReaderText();

    connect(splitter_, &Splitter::moved, this, [this] { centerBackground(); });
    connect(splitter_, &Splitter::afterOpen, this, [this] { markSplitter(true); });
    connect(splitter_, &Splitter::afterClose, this, [this] { markSplitter(false); });
    // The ribbon grows and shrinks when the quick-access toolbar moves.
    connect(backgroundPanel_, &BackgroundPanel::resized, this, [this] { centerBackground(); });
}

// Adds the product pages in productPageTagsInGroupOrder's order. Each item is named by its tag,
// and that tag is what NavBar::itemClicked reports.
NavBar* createProductNavBar(QWidget* parent)
{
    auto* bar = new NavBar(parent);
    bar->setObjectName(name(names::kNavBar));
    bar->setAccessibleName(QStringLiteral("Weitere Programme"));
    NavBarGroup* group = bar->addGroup(name(names::kNavGroup), QStringLiteral("Weitere Programme"));
    for (const int tag : productPageTagsInGroupOrder()) {
        const ProductPage& page = kProductPages[static_cast<std::size_t>(tag)];
        NavBarItem* item = bar->addItem(group, tag, QString::fromUtf8(page.caption),
                                        navPicture(page.pictureIndex));
        item->setObjectName(name(names::kNavItemPrefix) + QString::number(tag));
    }
    return bar;
}

void MainWindow::buildNavigation()
{
    navBar_ = createProductNavBar(linksPanel_);
    connect(navBar_, &NavBar::itemClicked, this, [this](int tag) { showProductPage(tag); });
}

// Needs ribbon_ and the status bar, so it runs after buildRibbon and buildContent.
void MainWindow::buildSearch()
{
    search_ = new SearchView(this);
    ribbon_->setTabRowCorner(search_->field());
    search_->setStatusBar(statusBar());
    search_->setDocumentNotes([this](int state) { return officialTexts_.documentNote(state); });
    connect(search_, &SearchView::hitOpened, this,
            [this](int code, int page, const QString& query) { showCode(code, page, query); });
    connect(search_, &SearchView::compareRequested, this,
            [this](int state, int page, const QString& heading) {
                compareProvision(state, page, heading);
            });

    auto* shortcut = new QShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_F), this);
    shortcut->setObjectName(QStringLiteral("SearchShortcut"));
    shortcut->setContext(Qt::WindowShortcut);
    connect(shortcut, &QShortcut::activated, search_, &SearchView::focusField);
}

// Passing the service already held does nothing, which keeps the live service from being deleted.
// The views get the new service, or null, before the old one is deleted, so none of them is left
// holding the deleted one. The window takes ownership of the new service.
void MainWindow::setSearchService(search::SearchService* service)
{
    if (service == searchService_)
        return;
    search_->setService(service);
    if (compare_)
        compare_->setService(service);
    if (deviations_)
        deviations_->setTable(service ? &service->deviations() : nullptr);
    delete searchService_;
    searchService_ = service;
    officialTexts_.setService(service);
    if (!service)
        return;
    service->setParent(this);
    // What the index learns of each file tells samples from official texts.
    connect(&service->indexer(), &search::Indexer::updated, this,
            [this] { updateDocumentNotes(); });
    connect(&service->indexer(), &search::Indexer::finished, this,
            [this] { updateDocumentNotes(); });
    // If the window has already been shown, indexing starts on the next turn of the event loop.
    // Otherwise showEvent's delayed start will begin it.
    if (shownOnce_)
        QTimer::singleShot(0, this, [this] { startSearchIndex(); });
}

// Indexes both the program's and the user's document folders, and does nothing without a service.
void MainWindow::startSearchIndex()
{
    if (!searchService_)
        return;
    const DocumentFolders folders = documentFolders(ports_.system);
    search_->startIndexing(QString::fromStdString(utf8FromPath(folders.program)),
                           QString::fromStdString(utf8FromPath(folders.user)));
}

// Only the first show schedules indexing; later shows, such as a restore from minimised, do not.
void MainWindow::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    if (shownOnce_)
        return;
    shownOnce_ = true;
    // Start-up never waits for the index, nor shares the first seconds with
    // it: the refresh begins once the window has settled.
    QTimer::singleShot(kSearchIndexDelayMs, this, [this] { startSearchIndex(); });
}

QWidget* MainWindow::backgroundPanel() const
{
    return backgroundPanel_;
}

void MainWindow::loadSettings()
{
    loadDisplaySettings(ports_.store, ports_.reader, settings_);
}

void MainWindow::resizeEvent(QResizeEvent* event)
{
    QMainWindow::resizeEvent(event);
    centerBackground();
}

void MainWindow::closeEvent(QCloseEvent* event)
{
    Placement::save(this, name(names::kMainWindow));
    QMainWindow::closeEvent(event);
}

// Does nothing while the browser is shown, because it covers the picture. For example, a panel 958
// wide, a links panel 201 wide and a 640-pixel picture give (958 + 201) / 2 - 320 = 259. A picture
// wider than the panel gets a negative left edge and sticks out on both sides.
void MainWindow::centerBackground()
{
    if (!browser_->isHidden())
        return;
    // Centred right of the navigation panel (the splitter not counted), and
    // from top to bottom of the background panel.
    const int left =
        (backgroundPanel_->width() + linksPanel_->width()) / 2 - backgroundPicture_->width() / 2;
    const int top = backgroundPanel_->height() / 2 - backgroundPicture_->height() / 2;
    backgroundPicture_->move(left, top);
}

void MainWindow::markSplitter(bool open)
{
    if (open) {
        splitter_->setShadowStartColor(kGripOpen);
        // The colour of text areas, what Windows calls the window colour.
        splitter_->setLightColor(palette().color(QPalette::Base));
    } else {
        // A closed panel shows its grip in red.
        splitter_->setShadowStartColor(Qt::red);
        splitter_->setLightColor(Qt::red);
    }
}

// The settings are read again only when the dialog is accepted.
void MainWindow::openSettingsDialog()
{
    SettingsDialog dialog(ports_.store, ports_.messages, ports_.fileDialog, this);
    dialog.init(settings_);
    if (dialog.exec() == QDialog::Accepted)
        loadSettings();
}

void MainWindow::openAboutBox()
{
    AboutBox box(pathFromUtf8(QCoreApplication::applicationFilePath().toStdString()), ports_.system,
                 ports_.records, this);
    box.exec();
}

void MainWindow::showProductPage(int index)
{
    perimax::showProductPage(index, [this](const std::string& address) {
        showInBrowser(QString::fromStdString(address));
    });
}

// openStateDocument either reports through the message port or calls back with the address of the
// state's document.
void MainWindow::openStateDocument(int state)
{
    perimax::openStateDocument(state, settings_, ports_.system, ports_.shell, ports_.messages,
                               [this, state](const std::string& address) {
                                   // A state's code has the state's index.
                                   showCodeFile(state, QString::fromStdString(address));
                               });
}

// Besides showing the file, it records the code as shown, so that the status note and chooseCode's
// default follow it.
void MainWindow::showCodeFile(int code, const QString& address)
{
    showInBrowser(address);
    shownCode_ = code;
    documentNote_->setText(officialTexts_.codeNote(code));
}

// A state whose document note is empty keeps its standard hint as tooltip; any other state shows
// its code note. A button the ribbon does not find is skipped.
void MainWindow::updateDocumentNotes()
{
    for (int state = 0; state < kStateCount; ++state) {
        QAction* action =
            ribbon_->item(name(names::kStateButtonPrefix) + QString::number(state + 1));
        const QString note = officialTexts_.documentNote(state);
        if (action)
            action->setToolTip(
                note.isEmpty() ? QString::fromUtf8(kStates[static_cast<std::size_t>(state)].hint)
                               : officialTexts_.codeNote(state));
    }
    if (shownCode_ >= 0)
        documentNote_->setText(officialTexts_.codeNote(shownCode_));
}

// The model code is offered only when withModel is set, as the entry after the states. The code
// shown in the browser is preselected when it is among the entries. Cancelling, or a text that
// matches no entry, gives nullopt.
std::optional<int> MainWindow::chooseCode(const QString& title, bool withModel)
{
    // In the table's order, so that an entry's place is its code's id.
    QStringList entries;
    for (int code = 0; code < (withModel ? kCodeCount : kStateCount); ++code)
        entries << QString::fromUtf8(codeName(code));
    QInputDialog dialog(this);
    dialog.setObjectName(name(names::kStateChoice));
    dialog.setWindowTitle(title);
    dialog.setLabelText(withModel ? QStringLiteral("Bundesland oder Musterbauordnung:")
                                  : QStringLiteral("Bundesland:"));
    dialog.setComboBoxItems(entries);
    dialog.setComboBoxEditable(false);
    dialog.setOkButtonText(QStringLiteral("OK"));
    dialog.setCancelButtonText(QStringLiteral("Abbrechen"));
    if (shownCode_ >= 0 && shownCode_ < entries.size())
        dialog.setTextValue(entries.at(shownCode_));
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    const int code = static_cast<int>(entries.indexOf(dialog.textValue()));
    return code >= 0 ? std::optional<int>(code) : std::nullopt;
}

// A state is chosen first, then the PDF file; cancelling either step reads nothing in.
void MainWindow::readInOfficialDocument()
{
    const std::optional<int> state = chooseCode(QStringLiteral("Amtliche Fassung einlesen"), false);
    if (!state)
        return;
    const std::optional<std::string> file =
        ports_.fileDialog.chooseFile(std::string(), "PDF-Dokumente (*.pdf)|*.pdf");
    if (file)
        readInOfficialDocument(*state, QString::fromStdString(*file));
}

void MainWindow::readInModelDocument()
{
    const std::optional<std::string> file =
        ports_.fileDialog.chooseFile(std::string(), "PDF-Dokumente (*.pdf)|*.pdf");
    if (file)
        readInOfficialDocument(kModelCode, QString::fromStdString(*file));
}

// A failed read-in leaves the notes and the browser unchanged. The browser is reloaded only when
// it is visible and shows this very code.
bool MainWindow::readInOfficialDocument(int code, const QString& file)
{
    if (!officialTexts_.readIn(code, file))
        return false;
    updateDocumentNotes();
    // The code shown is shown again from where it now is.
    if (shownCode_ == code && !browser_->isHidden())
        showCodeFile(code, officialTexts_.documentFile(code));
    return true;
}

void MainWindow::restoreSampleDocument()
{
    if (const std::optional<int> code =
            chooseCode(QStringLiteral("Musterfassung wiederherstellen"), true))
        restoreSampleDocument(*code);
}

// Works like readInOfficialDocument: on success the notes are updated and, when this code is
// shown, the browser is reloaded.
bool MainWindow::restoreSampleDocument(int code)
{
    if (!officialTexts_.restoreSample(code))
        return false;
    updateDocumentNotes();
    if (shownCode_ == code && !browser_->isHidden())
        showCodeFile(code, officialTexts_.documentFile(code));
    return true;
}

// The comparison view is made on first use and then kept. Showing it hides the browser and the
// deviations, and it drops the background picture. Every call, shown or not, puts the focus in its
// field and returns the view, so that callers can chain a comparison onto it.
CompareView* MainWindow::showComparison()
{
    if (!compare_) {
        compare_ = new CompareView(backgroundPanel_);
        compare_->hide();
        compare_->setService(searchService_);
        compare_->setStateNote([this](int state) { return officialTexts_.documentNote(state); });
        compare_->setStateFile([this](int state) { return officialTexts_.documentFile(state); });
        backgroundPanel_->addFill(compare_);
        connect(compare_, &CompareView::provisionOpened, this,
                [this](int state, int page, const QString& heading) {
                    openSearchHit(state, page, heading);
                });
    }
    if (compare_->isHidden()) {
        // The browser panel keeps what it shows for when it comes back.
        browser_->hide();
        if (deviations_)
            deviations_->hide();
        backgroundPicture_->clear();
        backgroundPicture_->hide();
        compare_->show();
        compare_->raise();
        // The word counts, let go of when it was closed, made again while
        // the user types.
        if (searchService_)
            searchService_->comparer().prepare();
    }
    compare_->focusField();
    return compare_;
}

// Made on first use like the comparison. A state cell opens the comparison and compares that
// provision with the model code's. hideComparison lets go of the comparer's word counts, which a
// plain hide would keep.
DeviationView* MainWindow::showDeviations()
{
    if (!deviations_) {
        deviations_ = new DeviationView(backgroundPanel_);
        deviations_->hide();
        deviations_->setTable(searchService_ ? &searchService_->deviations() : nullptr);
        backgroundPanel_->addFill(deviations_);
        connect(deviations_, &DeviationView::provisionAsked, this,
                [this](qint64 id, int state) { showComparison()->compareWithModel(id, state); });
    }
    if (deviations_->isHidden()) {
        browser_->hide();
        hideComparison();
        backgroundPicture_->clear();
        backgroundPicture_->hide();
        deviations_->show();
        deviations_->raise();
    }
    deviations_->filterField()->setFocus(Qt::OtherFocusReason);
    return deviations_;
}

void MainWindow::compareProvision(int state, int page, const QString& title)
{
    showComparison()->compareProvisionAt(state, page, title);
}

// Does nothing when the comparison was never made or is already hidden, so the word counts are
// released once for each hide.
void MainWindow::hideComparison()
{
    if (!compare_ || compare_->isHidden())
        return;
    compare_->hide();
    // Its word counts are some MB a user who has done with comparing
    // should not carry on; the view itself, with what it showed, stays.
    if (searchService_)
        searchService_->comparer().release();
}

// The other views go first, so the browser is the only content shown.
void MainWindow::showInBrowser(const QString& address)
{
    if (deviations_)
        deviations_->hide();
    hideComparison();
    // Once shown, the panel stays for the rest of the run but while the
    // comparison takes its place. It is shown with its page in place, so
    // that the window paints it once.
    browser_->navigate(address);
    if (browser_->isHidden()) {
        browser_->show();
        // The panel covers the background picture from now on: its pixels
        // (over a megabyte) are not kept for nothing.
        backgroundPicture_->clear();
        backgroundPicture_->hide();
    }
}

// A code with no resolvable document shows nothing. The file is loaded again only when the browser
// is hidden, shows something other than a PDF or another address, or when the file changed since
// it was loaded. In every other case only the page and the marked text change.
void MainWindow::showCode(int code, int page, const QString& marked)
{
    const std::optional<std::filesystem::path> path = resolveCodeDocument(ports_.system, code);
    if (!path)
        return;
    const QString address = QString::fromStdString(utf8FromPath(*path));
    // Another place in the code shown: no need to load it again, unless its
    // file changed since it was loaded.
    if (browser_->isHidden() || browser_->showing() != BrowserPanel::Showing::Pdf ||
        browser_->address() != address ||
        (browser_->pdfPane() && browser_->pdfPane()->fileChanged()))
        showCodeFile(code, address);
    browser_->showPage(page, marked);
    // The keys go on where the hit is.
    if (QWidget* document = browser_->documentArea(); document && document->isVisible())
        document->setFocus(Qt::OtherFocusReason);
}

// The code a file is; -1 for none.
int MainWindow::codeOfFile(const QString& file) const
{
    const QString fileName = QFileInfo(file).fileName();
    for (int code = 0; code < kCodeCount; ++code)
        if (fileName.compare(QString::fromUtf8(kCodes[static_cast<std::size_t>(code)].fileName),
                             Qt::CaseInsensitive) == 0)
            return code;
    return -1;
}

// Without a service, or for a file that is no code, the selection's source is worked out with no
// provisions; an unknown file also gets no note.
void MainWindow::wireReaderText()
{
    // A selection's source: its provision from the index, what the file is.
    browser_->setSourceHandler([this](const PdfPane::TextPlace& place) {
        const int code = codeOfFile(place.file);
        std::vector<search::Provision> provisions;
        if (searchService_ && code >= 0)
            provisions = searchService_->comparer().provisions(code);
        return textSource(provisions, code, place,
                          code >= 0 ? officialTexts_.documentNote(code) : QString());
    });
    // An address outside the code: shown first, opened only when wanted.
    connect(browser_, &BrowserPanel::addressRequested, this, [this](const QUrl& address) {
        const QString shown = address.toDisplayString();
        if (!ports_.messages.askQuestion(
                QStringLiteral("Der Verweis führt zu einer Adresse außerhalb des Dokuments:\n\n%1"
                               "\n\nIm Browser öffnen?")
                    .arg(shown)
                    .toStdString()))
            return;
        if (!QDesktopServices::openUrl(address))
            ports_.messages.showMessage(
                MessageKind::Warning,
                QStringLiteral("Die Adresse „%1“ konnte nicht geöffnet werden: Für sie ist kein "
                               "Browser eingerichtet.")
                    .arg(shown)
                    .toStdString());
    });
}

// ------------------------------------------------------------ pane keys

namespace {

// The first widget inside `area` that Tab would reach.
QWidget* firstFocusable(QWidget* area)
{
    // A hidden or missing area gives null. An area that Tab can reach by itself is its own first
    // stop.
    if (!area || !area->isVisible())
        return nullptr;
    if (area->focusPolicy() & Qt::TabFocus)
        return area;
    // The focus chain runs through the whole window, so only visible, enabled widgets inside the
    // area count. The walk stops when the chain comes back round to the area.
    for (QWidget* w = area->nextInFocusChain(); w && w != area; w = w->nextInFocusChain()) {
        if (area->isAncestorOf(w) && w->isVisible() && w->isEnabled() &&
            (w->focusPolicy() & Qt::TabFocus))
            return w;
    }
    return nullptr;
}

} // namespace

// Only one content stop is taken: the comparison, then the deviations, then the document area,
// then the browser's first stop. When several docks are visible, the last one found gives the
// results stop. Stops that turned out null are removed.
QList<QWidget*> MainWindow::paneStops() const
{
    // Ribbon, the navigation panel (its grip, from where Tab goes on into
    // its items and Return folds it), the content shown, the results.
    QList<QWidget*> stops{firstFocusable(ribbon_), splitter_->isVisible() ? splitter_ : nullptr};
    QWidget* content = nullptr;
    if (compare_ && compare_->isVisible())
        content = firstFocusable(compare_);
    else if (deviations_ && deviations_->isVisible())
        content = firstFocusable(deviations_);
    else if (QWidget* document = browser_->documentArea(); document && document->isVisible())
        content = document;
    else if (!browser_->isHidden())
        content = firstFocusable(browser_);
    stops << content;
    QWidget* results = nullptr;
    for (QDockWidget* dock : findChildren<QDockWidget*>())
        if (dock->isVisible())
            results = firstFocusable(dock->widget());
    stops << results;
    stops.removeAll(nullptr);
    return stops;
}

// at is the last stop that holds the focus. With no such stop, F6 goes to the first stop and
// Shift+F6 to the last. The double modulo wraps in both directions: with 4 stops, at 0 and step -1
// gives ((0 - 1) % 4 + 4) % 4 = 3.
void MainWindow::focusNextPane(int step)
{
    const QList<QWidget*> stops = paneStops();
    if (stops.isEmpty())
        return;
    // The stop the focus is in now, as the area that holds it.
    const QWidget* focus = QApplication::focusWidget();
    // A stop also holds the focus when both lie in the same area, for example the focus in the
    // browser's toolbar while the stop is its document area.
    const auto holds = [focus, this](QWidget* stop) {
        if (!focus)
            return false;
        if (stop == focus || stop->isAncestorOf(focus))
            return true;
        // Inside the same area: the ribbon, the content, the results.
        for (QWidget* area : {static_cast<QWidget*>(ribbon_), static_cast<QWidget*>(browser_),
                              static_cast<QWidget*>(compare_), static_cast<QWidget*>(deviations_)})
            if (area && area->isAncestorOf(stop) && area->isAncestorOf(focus))
                return true;
        return false;
    };
    qsizetype at = -1;
    for (qsizetype i = 0; i < stops.size(); ++i)
        if (holds(stops[i]))
            at = i;
    const qsizetype count = stops.size();
    const qsizetype next =
        at < 0 ? (step > 0 ? 0 : count - 1) : ((at + step) % count + count) % count;
    stops[next]->setFocus(Qt::ShortcutFocusReason);
}

void MainWindow::buildPaneKeys()
{
    // F6 and Shift+F6 go from pane to pane, as in the desktop's programs.
    auto* next = new QShortcut(QKeySequence(Qt::Key_F6), this);
    next->setObjectName(QStringLiteral("NextPaneShortcut"));
    next->setContext(Qt::WindowShortcut);
    connect(next, &QShortcut::activated, this, [this] { focusNextPane(1); });
    auto* previous = new QShortcut(QKeySequence(Qt::SHIFT | Qt::Key_F6), this);
    previous->setObjectName(QStringLiteral("PreviousPaneShortcut"));
    previous->setContext(Qt::WindowShortcut);
    connect(previous, &QShortcut::activated, this, [this] { focusNextPane(-1); });

    // Shift+F10 opens the context menu wherever the Menu key does: the same
    // event, where the focus is.
    auto* menu = new QShortcut(QKeySequence(Qt::SHIFT | Qt::Key_F10), this);
    menu->setObjectName(QStringLiteral("ContextMenuShortcut"));
    menu->setContext(Qt::WindowShortcut);
    // The menu event is sent to the focused widget as if it came from the keyboard. It is placed
    // at the centre of the cursor rectangle that the widget reports to input-method queries,
    // converted to global coordinates. A missing or disabled focus widget gets no event.
    connect(menu, &QShortcut::activated, this, [] {
        QWidget* focus = QApplication::focusWidget();
        if (!focus || !focus->isEnabled())
            return;
        const QPoint at = focus->inputMethodQuery(Qt::ImCursorRectangle).toRect().center();
        QContextMenuEvent event(QContextMenuEvent::Keyboard, at, focus->mapToGlobal(at));
        QApplication::sendEvent(focus, &event);
    });
}

} // namespace perimax
