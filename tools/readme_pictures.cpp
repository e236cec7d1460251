// Draws the README's pictures from the real windows: the search across all
// codes with Bayern open at a hit (docs/search.png), one topic compared
// across the states with two of them side by side (docs/compare.png), the
// navigation panel with one link under the mouse (docs/nav_bar.png), the
// About box with the version of this file (docs/about_box.png) and lines
// of a provision's text selected, the context menu open
// (docs/selection.png), the deviations from the model code
// (docs/deviations.png) and the map of one figure of § 6 (docs/map.png).
// Run it by hand after a change that shows, on a display or Qt's offscreen
// platform:
//   cmake --build build --target readme_pictures make_documents
//   build/readme_pictures docs [selection.png]
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <memory>

#include <QApplication>
#include <QDir>
#include <QEnterEvent>
#include <QEventLoop>
#include <QImage>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPainter>
#include <QProcess>
#include <QTableView>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeWidget>

#include "core/states.h"
#include "gui/about_box.h"
#include "gui/browser_panel.h"
#include "gui/compare_view.h"
#include "gui/deviation_view.h"
#include "gui/key_figures_view.h"
#include "gui/main_window.h"
#include "gui/resources.h"
#include "gui/search_view.h"
#include "platform/linux/elf_version_record.h"
#include "reader/pdf_page_view.h"
#include "reader/pdf_pane_widget.h"
#include "search/deviation_table.h"
#include "search/search_service.h"
#include "support/fake_main_window_ports.h"
#include "widgets/nav_bar.h"
#include "widgets/ribbon.h"

namespace {

using namespace perimax;

// Runs the event loop until `done` holds or `ms` have passed.
template <class Done> bool waitFor(Done done, int ms)
{
    QEventLoop loop;
    QTimer tick;
    QObject::connect(&tick, &QTimer::timeout, &loop, [&] {
        if (done())
            loop.quit();
    });
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    tick.start(20);
    loop.exec();
    return done();
}

void settle(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// The main window over freshly generated sample codes, their index built.
struct IndexedWindow {
    QTemporaryDir program;
    QTemporaryDir cache;
    testing::FakeMainWindowPorts fakes;
    std::unique_ptr<MainWindow> window;
    bool indexed = false;

    bool open()
    {
        if (QProcess::execute(QStringLiteral(PERIMAX_MAKE_DOCUMENTS),
                              {program.filePath("Gesetze")}) != 0)
            return false;
        fakes.system_.folder = std::filesystem::path(program.path().toStdString()) / "";
        window = std::make_unique<MainWindow>(fakes.ports());
        auto* service = new search::SearchService(cache.filePath(QStringLiteral("search.sqlite")));
        QObject::connect(&service->indexer(), &search::Indexer::finished,
                         [this] { indexed = true; });
        window->setSearchService(service);
        window->resize(1280, 800);
        window->show();
        return waitFor([this] { return indexed; }, 60000);
    }
};

bool searchPicture(const QString& file)
{
    IndexedWindow codes;
    if (!codes.open())
        return false;
    MainWindow& window = *codes.window;

    SearchView* view = window.searchView();
    view->field()->setText(QStringLiteral("Abstandsfl"));
    if (!waitFor([&] { return view->resultsShown(); }, 10000))
        return false;
    QTreeWidgetItem* bayern = view->panel()->groupOf(1);
    if (!bayern || bayern->childCount() == 0)
        return false;
    QTreeWidget* tree = view->panel()->tree();
    tree->setCurrentItem(bayern->child(0));
    emit tree->itemClicked(bayern->child(0), 0);
    tree->scrollToItem(bayern, QAbstractItemView::PositionAtTop);
    settle(300);
    return window.grab().save(file);
}

// The comparison as the service gives it over the sample codes: what it
// finds is what the picture shows.
bool comparePicture(const QString& file)
{
    IndexedWindow codes;
    if (!codes.open())
        return false;
    MainWindow& window = *codes.window;

    // As after a click on "Vergleichen": its tab is the one open.
    window.ribbon()->setActiveTab(window.ribbon()->tabs().value(1));
    CompareView* view = window.showComparison();
    view->field()->setText(QStringLiteral("Abstandsflächen"));
    view->compareInput();
    int ticked = 0;
    for (int state = 0; state < kStateCount && ticked < 2; ++state)
        if (view->shownProvision(state)) {
            view->setChosen(state, true);
            ++ticked;
        }
    if (ticked == 0)
        std::printf("compare.png: the service found no provision; the picture shows that\n");
    settle(300);
    return window.grab().save(file);
}

bool deviationsPicture(const QString& file)
{
    IndexedWindow codes;
    if (!codes.open())
        return false;
    MainWindow& window = *codes.window;
    window.ribbon()->setActiveTab(window.ribbon()->tabs().value(1));
    DeviationView* view = window.showDeviations();
    search::DeviationTable& table = window.searchService()->deviations();
    if (!waitFor([&] { return table.hasModelCode() && !table.isComputing(); }, 60000))
        return false;
    // The rows of the distance rule and its neighbours, a state's cell chosen.
    QAbstractItemModel* rows = view->table()->model();
    for (int r = 0; r < rows->rowCount(); ++r)
        if (rows->index(r, 0).data().toString().startsWith(QStringLiteral("§ 6 "))) {
            view->table()->scrollTo(rows->index(std::max(r - 2, 0), 0),
                                    QAbstractItemView::PositionAtTop);
            view->table()->setCurrentIndex(rows->index(r, 1));
        }
    settle(300);
    return window.grab().save(file);
}

bool mapPicture(const QString& file)
{
    IndexedWindow codes;
    if (!codes.open())
        return false;
    MainWindow& window = *codes.window;
    CompareView* view = window.showComparison();
    view->field()->setText(QStringLiteral("Abstandsflächen"));
    view->compareInput();
    KeyFiguresDialog* figures = view->showKeyFigures();
    // The least depth of the distance areas: where the states differ.
    for (std::size_t i = 0; i < figures->figures().size(); ++i) {
        const search::KeyFigure& f = figures->figures()[i];
        if (f.text == QStringLiteral("3 m") && f.sentence.contains(QStringLiteral("0,4 H"))) {
            figures->figureList()->setCurrentRow(static_cast<int>(i));
            break;
        }
    }
    settle(300);
    return figures->grab().save(file);
}

bool navBarPicture(const QString& file)
{
    std::unique_ptr<NavBar> bar(createProductNavBar(nullptr));
    bar->resize(201, 900);
    bar->show();
    settle(50);
    NavBarItem* hovered = bar->item(2);
    QEnterEvent enter(QPointF(10, 10), QPointF(10, 10), QPointF(10, 10));
    QApplication::sendEvent(hovered, &enter);
    QImage shot(bar->size(), QImage::Format_ARGB32);
    bar->render(&shot);
    return shot.save(file);
}

// The box reads the version record of this tool's own file, which carries
// the program's.
bool aboutBoxPicture(const QString& file)
{
    testing::StubSystem system;
    ElfVersionRecord records;
    AboutBox box(std::filesystem::read_symlink("/proc/self/exe"), system, records);
    box.show();
    settle(50);
    QImage shot(box.size(), QImage::Format_ARGB32);
    box.render(&shot);
    return shot.save(file);
}

// Bayern's code open at a hit in the text of Art. 6 (not its line on the
// contents page), the first sentences of its paragraph (1) selected and
// the context menu open
// at the caret, as Shift+F10 opens it; the menu is drawn over the window
// where it pops up.
bool selectionPicture(const QString& file)
{
    IndexedWindow codes;
    if (!codes.open())
        return false;
    MainWindow& window = *codes.window;
    SearchView* search = window.searchView();
    search->field()->setText(QStringLiteral("Abstandsfl"));
    if (!waitFor([&] { return search->resultsShown(); }, 10000))
        return false;
    QTreeWidgetItem* bayern = search->panel()->groupOf(1);
    QTreeWidgetItem* chosen = nullptr;
    for (int i = 0; bayern && i < bayern->childCount() && !chosen; ++i)
        if (bayern->child(i)
                ->data(0, SearchResultsPanel::kHeadingRole)
                .toString()
                .startsWith(QStringLiteral("Art. 6 ")))
            chosen = bayern->child(i);
    if (!chosen) {
        std::printf("selection.png: no hit in the text of Bayern's Art. 6\n");
        return false;
    }
    QTreeWidget* tree = search->panel()->tree();
    tree->setCurrentItem(chosen);
    tree->scrollToItem(chosen);
    emit tree->itemClicked(chosen, 0);
    settle(300);
    auto* pane = static_cast<PdfPaneWidget*>(window.browserPanel()->pdfPane());
    PdfPageView* view = pane ? pane->pageView() : nullptr;
    if (!view || view->highlights().empty()) {
        std::printf("selection.png: no hit shown (%s)\n", view ? "no marks" : "no code");
        return false;
    }
    // The first sentences of its paragraph (1), as one quotes them.
    const int page = view->highlights().front().page;
    const QString& text = view->pageText(page);
    const QString end = QStringLiteral("bis zu deren Mitte liegen.");
    const qsizetype from = text.indexOf(QStringLiteral("(1) Vor den Außenwänden"));
    const qsizetype last = from < 0 ? -1 : text.indexOf(end, from);
    if (last < 0) {
        std::printf("selection.png: Art. 6 (1) is not on page %d\n", page + 1);
        return false;
    }
    const qsizetype to = last + end.size();
    view->clearHighlights();
    view->setFocus();
    view->select({page, static_cast<int>(from)}, {page, static_cast<int>(to)});
    settle(100);
    const QPoint at = view->inputMethodQuery(Qt::ImCursorRectangle).toRect().center();
    pane->showContextMenu(at + QPoint(0, 8));
    settle(300);
    QImage shot = window.grab().toImage();
    if (QMenu* menu = pane->contextMenu(); menu && menu->isVisible()) {
        QPainter painter(&shot);
        painter.drawPixmap(window.mapFromGlobal(menu->pos()), menu->grab());
    }
    return shot.save(file);
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    perimaxInitResources();
    // The reader is looked into: the one linked here, not the module's.
    usePdfPane(&createPdfPaneWidget);
    const QDir out(argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("docs"));
    bool ok = true;
    // A name after the folder draws that picture alone.
    const QString only = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QString();
    for (const auto& [name, draw] : {std::pair{"search.png", &searchPicture},
                                     {"compare.png", &comparePicture},
                                     {"deviations.png", &deviationsPicture},
                                     {"map.png", &mapPicture},
                                     {"nav_bar.png", &navBarPicture},
                                     {"about_box.png", &aboutBoxPicture},
                                     {"selection.png", &selectionPicture}}) {
        if (!only.isEmpty() && only != QLatin1String(name))
            continue;
        const bool drawn = draw(out.filePath(QLatin1String(name)));
        std::printf("%s: %s\n", name, drawn ? "written" : "FAILED");
        ok &= drawn;
    }
    return ok ? 0 : 1;
}
