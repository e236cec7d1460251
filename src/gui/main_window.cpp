#include "gui/main_window.h"

#include <array>
#include <filesystem>
#include <optional>

#include <QAction>
#include <QCoreApplication>
#include <QCloseEvent>
#include <QDockWidget>
#include <QLabel>
#include <QMenu>
#include <QPixmap>
#include <QSettings>
#include <QShortcut>
#include <QStatusBar>
#include <QTimer>
#include <QVBoxLayout>

#include "gui/about_box.h"
#include "gui/background_panel.h"
#include "gui/browser_panel.h"
#include "gui/resources.h"
#include "core/documents.h"
#include "widgets/nav_bar.h"
#include "core/product_pages.h"
#include "widgets/ribbon.h"
#include "widgets/splitter.h"
#include "platform/qt/placement.h"
#include "core/utf8_path.h"
#include "widgets/pictures.h"
#include "search/search_service.h"
#include "gui/search_view.h"
#include "core/display_settings.h"
#include "gui/settings_dialog.h"


namespace perimax {
namespace {

struct StateButton {
    const char* caption;
    const char* hint;
};

// Indexed by Tag, like the document table. Caption and hint of
// Schleswig-Holstein differ; both stay as the program has always shown them.
constexpr std::array<StateButton, 16> kStateButtons{{
    {"Baden-Württemberg", "Baden-Württemberg"},
    {"Bayern", "Bayern"},
    {"Berlin", "Berlin"},
    {"Brandenburg", "Brandenburg"},
    {"Bremen", "Bremen"},
    {"Hamburg", "Hamburg"},
    {"Hessen", "Hessen"},
    {"Mecklenburg-Vorpommern", "Mecklenburg-Vorpommern"},
    {"Niedersachsen", "Niedersachsen"},
    {"Nordrhein-Westfalen", "Nordrhein-Westfalen"},
    {"Rheinland-Pfalz", "Rheinland-Pfalz"},
    {"Saarland", "Saarland"},
    {"Sachsen", "Sachsen"},
    {"Sachsen-Anhalt", "Sachsen-Anhalt"},
    {"Schleswig-Hollstein", "Schleswig-Holstein"},
    {"Thüringen", "Thüringen"},
}};

constexpr int kLinksWidth = 201;
constexpr int kStatusBarHeight = 23;
// The search index refresh waits this long after the first show.
constexpr int kSearchIndexDelayMs = 2000;
const QColor kHintergrund(146, 146, 146);
const QColor kGripOpen(205, 230, 245);

// The bar layout lives beside the display settings.
QSettings barLayoutStore()
{
    return QSettings(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Tolvane"),
                     QStringLiteral("Perimax2012"));
}

void initResources() { perimaxInitResources(); }

} // namespace

QFont MainFormFont()
{
    QFont font(QStringLiteral("Tahoma"));
    font.setPointSize(8);
    return font;
}

TMainForm::TMainForm(const MainFormPorts& ports, QWidget* parent)
    : QMainWindow(parent), ports_(ports)
{
    initResources();
    setObjectName(QStringLiteral("MainForm"));
    setWindowTitle(QStringLiteral("Perimax 2016"));
    setFont(MainFormFont());

    // The pictures are decoded on a worker while the program starts.
    startPicturePreload();
    buildRibbon();
    buildContent(pictureImage(QStringLiteral(":/pictures/background.jpg")));
    buildSearch();
    resize(958, 641);

    {
        QSettings settings = barLayoutStore();
        settings.beginGroup(QStringLiteral("MainMenu"));
        ribbon_->restoreLayout(settings);
    }
    FormCreate(this);
    if (!Placement::restore(this, QStringLiteral("MainForm")))
        Placement::centre(this);
}

TMainForm::~TMainForm()
{
    // Indexing ends before the window's parts go.
    delete searchService_;
    searchService_ = nullptr;
    QSettings settings = barLayoutStore();
    settings.beginGroup(QStringLiteral("MainMenu"));
    ribbon_->saveLayout(settings);
}

void TMainForm::buildRibbon()
{
    ribbon_ = new Ribbon(this);
    setMenuWidget(ribbon_);

    RibbonTab* bauordnungen =
        ribbon_->addTab(QStringLiteral("RibbonTabBauordnungen"), QStringLiteral("Landesbauordnungen"));
    RibbonTab* extras = ribbon_->addTab(QStringLiteral("RibbonTabExtras"), QStringLiteral("Extras"));

    RibbonGroup* laender =
        bauordnungen->addGroup(QStringLiteral("BarLaender"), QStringLiteral("Landesbauordnungen"));
    for (int tag = 0; tag < static_cast<int>(kStateButtons.size()); ++tag) {
        const StateButton& state = kStateButtons[static_cast<std::size_t>(tag)];
        const QString name = QStringLiteral("dxBarLargeButton%1").arg(tag + 1);
        const bool beginGroup = tag == 3 || tag == 6 || tag == 9 || tag == 12;
        QAction* action = ribbon_->addLargeButton(laender, name, QString::fromUtf8(state.caption),
                                                  QString::fromUtf8(state.hint), tag, beginGroup);
        action->setProperty("Tag", tag);
        ribbon_->largeButton(name)->setProperty("Tag", tag);
        connect(action, &QAction::triggered, this, [this, action] { MenuBauordnungenClick(action); });
    }

    RibbonGroup* programm =
        bauordnungen->addGroup(QStringLiteral("BarProgramm"), QStringLiteral("Programm"));
    QAction* ende = ribbon_->addLargeButton(programm, QStringLiteral("MenuProgrammEnde"),
                                            QStringLiteral("Beenden"), QStringLiteral("Beenden"), 18);

    RibbonGroup* extrasBar = extras->addGroup(QStringLiteral("BarExtras"), QStringLiteral("Extras"));
    QAction* einstellungen =
        ribbon_->addLargeButton(extrasBar, QStringLiteral("MenuEinstellungen"),
                                QStringLiteral("Einstellungen"), QStringLiteral("Einstellungen"), 17);
    QAction* about = ribbon_->addLargeButton(extrasBar, QStringLiteral("MenuAbout"),
                                             QStringLiteral("Über..."), QStringLiteral("Über"), 16,
                                             true);
    for (const char* name : {"MenuProgrammEnde", "MenuEinstellungen", "MenuAbout"}) {
        ribbon_->item(QLatin1String(name))->setProperty("Tag", 0);
        ribbon_->largeButton(QLatin1String(name))->setProperty("Tag", 0);
    }

    connect(einstellungen, &QAction::triggered, this, [this, einstellungen] {
        MenuEinstellungenClick(einstellungen);
    });
    connect(about, &QAction::triggered, this, [this, about] { MenuAboutClick(about); });
    connect(ende, &QAction::triggered, this, [this, ende] { MenuProgrammEndeClick(ende); });

    QMenu* menu = ribbon_->applicationMenu();
    menu->addAction(einstellungen);
    menu->addAction(about);
    menu->addAction(ende);

    ribbon_->setActiveTab(bauordnungen);
}

void TMainForm::buildContent(QImage picture)
{
    auto* status = new QStatusBar(this);
    status->setObjectName(QStringLiteral("dxRibbonStatusBar1"));
    status->setAccessibleName(QStringLiteral("Statusleiste"));
    status->setFixedHeight(kStatusBarHeight);
    status->setStyleSheet(QStringLiteral(
        "QStatusBar { border-top: 1px solid #9AB5DA; background: qlineargradient("
        "  x1:0, y1:0, x2:0, y2:1, stop:0 #DFE9F6, stop:1 #C3D5ED); }"));
    setStatusBar(status);

    panelHintergrund_ = new BackgroundPanel(this);
    panelHintergrund_->setObjectName(QStringLiteral("PanelHintergrund"));
    panelHintergrund_->setAutoFillBackground(true);
    QPalette pal = panelHintergrund_->palette();
    pal.setColor(QPalette::Window, kHintergrund);
    panelHintergrund_->setPalette(pal);
    setCentralWidget(panelHintergrund_);

    // Not in a layout: CenterBackground places it, and it may stick out on
    // either side.
    image1_ = new QLabel(panelHintergrund_);
    image1_->setObjectName(QStringLiteral("Image1"));
    const QPixmap background = QPixmap::fromImage(std::move(picture));
    // Sized to its picture, so drawn as it is: a label with scaled contents
    // would keep two more copies of it (a plain image and a scaled one).
    image1_->setPixmap(background);
    image1_->resize(background.isNull() ? QSize(640, 480) : background.size());
    image1_->lower();

    panelLinks_ = new QWidget(panelHintergrund_);
    panelLinks_->setObjectName(QStringLiteral("PanelLinks"));
    panelLinks_->setAutoFillBackground(true);
    QPalette linksPalette = panelLinks_->palette();
    linksPalette.setColor(QPalette::Window, QColor(0xDF, 0xE9, 0xF5));
    panelLinks_->setPalette(linksPalette);
    panelLinks_->resize(kLinksWidth, panelLinks_->height());
    // Empty here; the navigation panel goes into this layout.
    auto* linksLayout = new QVBoxLayout(panelLinks_);
    linksLayout->setContentsMargins(0, 0, 0, 0);
    auto* navBar = new NavBar(panelLinks_);
    linksLayout->addWidget(navBar);
    connect(navBar, &NavBar::itemClicked, this, [this](int tag) { NavBarItemClick(tag); });
    linksLayout->setSpacing(0);

    splitter_ = new Splitter(panelLinks_, panelHintergrund_);
    splitter_->setObjectName(QStringLiteral("cxSplitter1"));
    splitter_->setAccessibleName(QStringLiteral("Navigationsbereich ein- oder ausblenden"));
    splitter_->setToolTip(QStringLiteral("Navigationsbereich ein- oder ausblenden"));

    browser_ = new BrowserPanel(panelHintergrund_);
    browser_->hide();
    panelHintergrund_->setDocked(panelLinks_, splitter_, browser_);

    connect(splitter_, &Splitter::moved, this, [this] { FormResize(splitter_); });
    connect(splitter_, &Splitter::afterOpen, this, [this] { SplitterAfterOpen(splitter_); });
    connect(splitter_, &Splitter::afterClose, this, [this] { SplitterAfterClose(splitter_); });
    // The ribbon grows and shrinks when the quick-access toolbar moves.
    connect(panelHintergrund_, &BackgroundPanel::resized, this, [this] { CenterBackground(); });
}

void TMainForm::buildSearch()
{
    search_ = new search::SearchView(this);
    ribbon_->setTabRowCorner(search_->field());
    search_->setStatusBar(statusBar());
    connect(search_, &search::SearchView::hitOpened, this,
            [this](int state, int page, const QString& query) { OpenSearchHit(state, page, query); });

    auto* shortcut = new QShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_F), this);
    shortcut->setObjectName(QStringLiteral("SearchShortcut"));
    shortcut->setContext(Qt::WindowShortcut);
    connect(shortcut, &QShortcut::activated, search_, &search::SearchView::focusField);
}

void TMainForm::setSearchService(search::SearchService* service)
{
    if (service == searchService_)
        return;
    search_->setService(service);
    delete searchService_;
    searchService_ = service;
    if (!service)
        return;
    service->setParent(this);
    if (shownOnce_)
        QTimer::singleShot(0, this, [this] { startSearchIndex(); });
}

void TMainForm::startSearchIndex()
{
    try {
        if (searchService_)
            search_->startIndexing(QString::fromStdString(
                utf8FromPath(DocumentFolder(ports_.system.programFolder()))));
    } catch (...) {
        // Without an index the search finds nothing; the window goes on.
    }
}

void TMainForm::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    if (shownOnce_)
        return;
    shownOnce_ = true;
    // Start-up never waits for the index, nor shares the first seconds with
    // it: the refresh begins once the window has settled.
    QTimer::singleShot(kSearchIndexDelayMs, this, [this] { startSearchIndex(); });
}

QWidget* TMainForm::panelHintergrund() const { return panelHintergrund_; }

void TMainForm::setBrowserPanel(BrowserPanel* panel)
{
    if (!panel || panel == browser_)
        return;
    panel->setParent(panelHintergrund_);
    panel->setObjectName(QStringLiteral("PanelBrowser"));
    panel->setVisible(!browser_->isHidden());
    delete browser_;
    browser_ = panel;
    panelHintergrund_->setDocked(panelLinks_, splitter_, browser_);
}

// --------------------------------------------------------------- handlers

void TMainForm::FormCreate(QObject*)
{
    LoadSettings(ports_.store, ports_.reader, FAufrufArt, FAcroReaderPfad);
}

void TMainForm::FormResize(QObject*) { CenterBackground(); }

void TMainForm::resizeEvent(QResizeEvent* event)
{
    QMainWindow::resizeEvent(event);
    FormResize(this);
}

void TMainForm::closeEvent(QCloseEvent* event)
{
    Placement::save(this, QStringLiteral("MainForm"));
    QMainWindow::closeEvent(event);
}

void TMainForm::CenterBackground()
{
    try {
        if (!browser_->isHidden())
            return;
        // Centred right of the navigation panel (the splitter not counted),
        // and from top to bottom of the background panel.
        const int left = (panelHintergrund_->width() + panelLinks_->width()) / 2 - image1_->width() / 2;
        const int top = panelHintergrund_->height() / 2 - image1_->height() / 2;
        image1_->move(left, top);
    } catch (...) {
    }
}

void TMainForm::MenuBauordnungenClick(QObject* Sender)
{
    if (!Sender)
        return;
    bool ok = false;
    const int tag = Sender->property("Tag").toInt(&ok);
    if (ok)
        OpenStateDocument(tag);
}

void TMainForm::MenuEinstellungenClick(QObject*) { OpenSettingsDialog(); }

void TMainForm::MenuAboutClick(QObject*) { OpenAboutBox(); }

void TMainForm::MenuProgrammEndeClick(QObject*) { close(); }

void TMainForm::SplitterAfterOpen(QObject* Sender)
{
    try {
        Splitter* s = qobject_cast<Splitter*>(Sender);
        if (!s)
            s = splitter_;
        s->setShadowStartColor(kGripOpen);
        // The colour of text areas, what Windows calls the window colour.
        s->setLightColor(palette().color(QPalette::Base));
    } catch (...) {
    }
}

void TMainForm::SplitterAfterClose(QObject* Sender)
{
    try {
        Splitter* s = qobject_cast<Splitter*>(Sender);
        if (!s)
            s = splitter_;
        s->setShadowStartColor(Qt::red);
        s->setLightColor(Qt::red);
    } catch (...) {
    }
}

void TMainForm::NavBarItemClick(int Tag) { ShowProductPage(Tag); }

void TMainForm::OpenSettingsDialog()
{
    try {
        TEinstellungenForm dialog(ports_.store, ports_.messages, ports_.fileDialog, this);
        dialog.Init(FAufrufArt, FAcroReaderPfad);
        if (dialog.exec() == QDialog::Accepted)
            LoadSettings(ports_.store, ports_.reader, FAufrufArt, FAcroReaderPfad);
    } catch (...) {
    }
}

void TMainForm::OpenAboutBox()
{
    try {
        TAboutBox box(pathFromUtf8(QCoreApplication::applicationFilePath().toStdString()),
                      ports_.system, ports_.records, this);
        box.exec();
    } catch (...) {
    }
}

void TMainForm::ShowProductPage(int Index)
{
    perimax::ShowProductPage(Index, [this](const std::string& address) {
        ShowInBrowser(QString::fromStdString(address));
    });
}

// ----------------------------------------------------------------- opening

void TMainForm::OpenStateDocument(int Index)
{
    try {
        perimax::OpenStateDocument(Index, FAufrufArt, FAcroReaderPfad, ports_.system.programFolder(),
                                   ports_.shell, ports_.messages, [this](const std::string& address) {
                                       ShowInBrowser(QString::fromStdString(address));
                                   });
    } catch (...) {
        // A click that fails has no effect.
    }
}

void TMainForm::OpenExternal(const QString& Path)
{
    perimax::OpenExternal(pathFromUtf8(Path.toStdString()), FAufrufArt, FAcroReaderPfad,
                          ports_.shell, ports_.messages);
}

void TMainForm::ShowInBrowser(const QString& Address)
{
    // Once shown, the panel stays for the rest of the run. It is shown with
    // its page in place, so that the window paints it once.
    browser_->navigate(Address);
    if (browser_->isHidden()) {
        browser_->show();
        // The panel covers the background picture from now on: its pixels
        // (over a megabyte) are not kept for nothing.
        image1_->clear();
        image1_->hide();
    }
}

void TMainForm::OpenSearchHit(int State, int Page, const QString& Query)
{
    try {
        const std::optional<std::filesystem::path> path =
            StateDocumentPath(ports_.system.programFolder(), State);
        if (!path)
            return;
        const QString address = QString::fromStdString(utf8FromPath(*path));
        // Another hit in the code shown: no need to load it again.
        if (browser_->isHidden() || browser_->showing() != BrowserPanel::Showing::Pdf ||
            browser_->address() != address)
            ShowInBrowser(address);
        browser_->showPage(Page, Query);
    } catch (...) {
    }
}

} // namespace perimax
