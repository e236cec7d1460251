/*
 * Shows one PDF file in a pane: a toolbar of outline, zoom, find and page controls above a
 * splitter that holds an outline panel, made on first use, and the page view. load() reads a file
 * into the QPdfDocument and stamps it. present() then marks the pane shown, restores the saved
 * reading place, and puts off reading the outline until the first rendered page has been painted,
 * or until a one-second fallback fires. leave() saves the place and closes find, and nearly every
 * command does nothing while the pane is not shown. A file watcher with a settle timer reloads a
 * changed file at the same page and zoom, and shows a note with a reload button if the new file
 * cannot be read. Searches run through PdfTextFinder, whose progress signal drives the highlights
 * and the hit count, and a back/forward pair of stacks records the places left by links,
 * bookmarks, page jumps and search hits.
 */
#include "reader/pdf_pane_widget.h"

#include <algorithm>
#include <cmath>

#include <QAction>
#include <QClipboard>
#include <QDir>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPdfDocument>
#include <QPdfPageRenderer>
#include <QPdfView>
#include <QShortcut>
#include <QSplitter>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWheelEvent>

#include "core/object_names.h"
#include "reader/outline_panel.h"
#include "reader/pdf_find_bar.h"
#include "reader/pdf_page_view.h"
#include "reader/pdf_text_finder.h"
#include "reader/reading_places.h"
#include "search/query.h"
#include "search/text_rules.h"
#include "widgets/flow_layout.h"
#include "widgets/spoken_label.h"

namespace perimax {
namespace {

// Builds an auto-raised toolbar button. When keys are given, the tooltip adds them in parentheses:
// hint "Suchen" with keys "Strg+F" gives "Suchen (Strg+F)". The accessible name stays the bare
// hint, so a screen reader does not read the keys as part of the name.
QToolButton* toolButton(const QString& text, const QString& name, const QString& hint,
                        QWidget* parent, const QString& keys = QString())
{
    auto* button = new QToolButton(parent);
    button->setText(text);
    button->setObjectName(name);
    button->setToolTip(keys.isEmpty() ? hint : QStringLiteral("%1 (%2)").arg(hint, keys));
    button->setAccessibleName(hint);
    button->setAutoRaise(true);
    // In the Tab order, but a click leaves the focus in the document.
    button->setFocusPolicy(Qt::TabFocus);
    return button;
}

// One zoom step multiplies the visible zoom by 1.25, and zoomOut divides by it, so one step in and
// one step out come back to the start: 100 % becomes 125 % and then 100 % again.
constexpr double kZoomStep = 1.25;
// Ctrl+wheel zooms in finer steps of 1.1 per event, in either direction.
constexpr double kWheelStep = 1.1;
// Pixel width the outline panel gets when ensureOutline() first puts it into the splitter.
constexpr int kOutlineWidth = 240;
// Quiet time after the last change of the file shown before it is loaded
// again: a copy arrives in many writes.
constexpr int kFileSettleMs = 500;

} // namespace

// Factory that hands out the widget through the PdfPane interface; the parent owns it through Qt
// parenting.
PdfPane* createPdfPaneWidget(QWidget* parent)
{
    return new PdfPaneWidget(parent);
}

// Builds the toolbar, the document, the finder and the splitter with its page view; the outline
// panel and the find bar are made later, when they are first needed. pdfView_ must exist before
// addShortcuts() and buildTextCommands() run at the end, because both attach actions and
// connections to it.
PdfPaneWidget::PdfPaneWidget(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("PdfPage"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto* bar = new QWidget(this);
    bar->setObjectName(QStringLiteral("PdfToolbar"));
    bar->setAutoFillBackground(true);
    QPalette barPalette = bar->palette();
    // The toolbar gets a fixed light background colour of its own, independent of the application
    // palette.
    barPalette.setColor(QPalette::Window, QColor(0xDF, 0xE9, 0xF5));
    bar->setPalette(barPalette);
    // Wraps where the pane is narrow (the outline and the search results
    // beside it): every control whole, the page label on a row of its own.
    auto* row = new FlowLayout(bar);
    row->setContentsMargins(6, 2, 6, 2);
    row->setSpacing(2);
    row->setGroupSpacing(16);
    row->setRowSpacing(2);
    outlineToggle_ = toolButton(QStringLiteral("Inhalt"), QStringLiteral("PdfOutlineToggle"),
                                QStringLiteral("Inhalt"), bar, QStringLiteral("Strg+I"));
    outlineToggle_->setCheckable(true);
    QToolButton* smaller = toolButton(QStringLiteral("−"), QStringLiteral("PdfZoomOut"),
                                      QStringLiteral("Verkleinern"), bar, QStringLiteral("Strg+−"));
    QToolButton* larger = toolButton(QStringLiteral("+"), QStringLiteral("PdfZoomIn"),
                                     QStringLiteral("Vergrößern"), bar, QStringLiteral("Strg++"));
    QToolButton* actual =
        toolButton(QStringLiteral("100 %"), QStringLiteral("PdfZoomActual"),
                   QStringLiteral("Originalgröße"), bar, QStringLiteral("Strg+0"));
    QToolButton* width = toolButton(QStringLiteral("Seitenbreite"), QStringLiteral("PdfFitWidth"),
                                    QStringLiteral("Seitenbreite"), bar, QStringLiteral("Strg+2"));
    QToolButton* page = toolButton(QStringLiteral("Ganze Seite"), QStringLiteral("PdfFitPage"),
                                   QStringLiteral("Ganze Seite"), bar, QStringLiteral("Strg+1"));
    zoomLevel_ = new QLabel(bar);
    zoomLevel_->setObjectName(QStringLiteral("PdfZoomLevel"));
    zoomLevel_->setAccessibleDescription(QStringLiteral("Zoom"));
    // The zoom label is kept as wide as "8888 %", so the toolbar row does not shift when the text
    // changes length, for example from "95 %" to "125 %".
    zoomLevel_->setMinimumWidth(
        zoomLevel_->fontMetrics().horizontalAdvance(QStringLiteral("8888 %")));
    zoomLevel_->setAlignment(Qt::AlignCenter);
    QToolButton* find = toolButton(QStringLiteral("Suchen"), QStringLiteral("PdfFind"),
                                   QStringLiteral("Suchen"), bar, QStringLiteral("Strg+F"));
    pdfCaption_ = new QLabel(bar);
    pdfCaption_->setObjectName(QStringLiteral("PdfCaption"));
    auto* pageLabel = new QLabel(QStringLiteral("&Seite"), bar);
    pageField_ = new QLineEdit(bar);
    pageField_->setObjectName(QStringLiteral("PdfPageField"));
    pageField_->setAccessibleName(QStringLiteral("Seite"));
    pageField_->setToolTip(
        QStringLiteral("Seitenzahl oder aufgedruckte Seitenbezeichnung, dann Eingabe (Strg+G)"));
    // Wide enough for five digits plus 16 pixels of frame and margin.
    pageField_->setMaximumWidth(
        pageField_->fontMetrics().horizontalAdvance(QStringLiteral("88888")) + 16);
    // With the buddy set, the & in "&Seite" lets Alt+S move the focus into the page field.
    pageLabel->setBuddy(pageField_);
    // Each group stays together on one row of the flow layout, with 16 pixels between groups and 2
    // pixels within a group.
    row->addGroup({outlineToggle_});
    row->addGroup({smaller, zoomLevel_, larger, actual, width, page});
    row->addGroup({find});
    row->addGroup({pageLabel, pageField_});
    row->addGroup({pdfCaption_});
    column->addWidget(bar);

    // The find bar (below the toolbar) is made when first asked for.

    pdfDocument_ = new QPdfDocument(this);
    finder_ = new PdfTextFinder(this);

    pdfSplitter_ = new QSplitter(Qt::Horizontal, this);
    pdfSplitter_->setObjectName(QStringLiteral("PdfSplitter"));
    pdfSplitter_->setChildrenCollapsible(false);
    pdfView_ = new PdfPageView(pdfSplitter_);
    pdfView_->setObjectName(QStringLiteral("PdfView"));
    pdfView_->setAccessibleName(QStringLiteral("Dokument"));
    pdfView_->setPageMode(QPdfView::PageMode::MultiPage);
    pdfView_->setZoomMode(QPdfView::ZoomMode::FitToWidth);
    pdfView_->setDocument(pdfDocument_);
    // Through this filter, eventFilter() handles Ctrl+wheel zoom and the first paint that releases
    // the outline.
    pdfView_->viewport()->installEventFilter(this);
    pdfSplitter_->addWidget(pdfView_);
    column->addWidget(pdfSplitter_, 1);

    connect(smaller, &QToolButton::clicked, this, &PdfPaneWidget::zoomOut);
    connect(larger, &QToolButton::clicked, this, &PdfPaneWidget::zoomIn);
    connect(actual, &QToolButton::clicked, this, &PdfPaneWidget::zoomActualSize);
    connect(width, &QToolButton::clicked, this, &PdfPaneWidget::zoomFitWidth);
    connect(page, &QToolButton::clicked, this, &PdfPaneWidget::zoomFitPage);
    connect(find, &QToolButton::clicked, this, &PdfPaneWidget::openFind);
    // Records what the reader wants. When the outline is wanted, not yet read and the pane is
    // shown, it is read at once, and readOutline() applies the visibility itself. In every other
    // case the current state is simply applied.
    connect(outlineToggle_, &QToolButton::toggled, this, [this](bool on) {
        outlineWanted_ = on;
        if (on && outline_ != Outline::Read && shown_) {
            readOutline();
            return;
        }
        applyOutlineVisibility();
    });
    connect(pdfView_, &PdfPageView::viewChanged, this, &PdfPaneWidget::updateStatus);
    // If no paint after a rendered page arrives within one second of present(), this timer fills
    // the outline anyway.
    outlineFallback_.setSingleShot(true);
    outlineFallback_.setInterval(1000);
    connect(&outlineFallback_, &QTimer::timeout, this, &PdfPaneWidget::fillOutline);

    // Each progress report from the finder re-runs hitsChanged(), so highlights and the count grow
    // while a search is still running.
    connect(finder_, &PdfTextFinder::progressed, this, &PdfPaneWidget::hitsChanged);

    addShortcuts();
    buildTextCommands();
}

void PdfPaneWidget::addShortcuts()
{
    // Window-wide, but only while the PDF page is the one shown: the keys
    // work right after a state button was clicked, wherever the focus is.
    const auto bind = [this](const QList<QKeySequence>& keys, void (PdfPaneWidget::*slot)()) {
        auto* shortcut = new QShortcut(this);
        shortcut->setKeys(keys);
        shortcut->setContext(Qt::WindowShortcut);
        connect(shortcut, &QShortcut::activated, this, slot);
    };
    bind({QKeySequence::Find}, &PdfPaneWidget::openFind);
    bind({QKeySequence(Qt::Key_F3)}, &PdfPaneWidget::findNext);
    bind({QKeySequence(Qt::SHIFT | Qt::Key_F3)}, &PdfPaneWidget::findPrevious);
    // Ctrl+= and Ctrl+Shift++ also count as zoom in, for keyboard layouts where + needs Shift or
    // shares a key with =.
    bind({QKeySequence(Qt::CTRL | Qt::Key_Plus), QKeySequence(Qt::CTRL | Qt::Key_Equal),
          QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Plus)},
         &PdfPaneWidget::zoomIn);
    bind({QKeySequence(Qt::CTRL | Qt::Key_Minus)}, &PdfPaneWidget::zoomOut);
    bind({QKeySequence(Qt::CTRL | Qt::Key_0)}, &PdfPaneWidget::zoomActualSize);
    bind({QKeySequence(Qt::CTRL | Qt::Key_2)}, &PdfPaneWidget::zoomFitWidth);
    bind({QKeySequence(Qt::CTRL | Qt::Key_1)}, &PdfPaneWidget::zoomFitPage);
    // Alt+Left or the mouse's back key steps back through the places that rememberLeaving()
    // recorded.
    bind({QKeySequence(Qt::ALT | Qt::Key_Left), QKeySequence(Qt::Key_Back)},
         &PdfPaneWidget::goBack);
    bind({QKeySequence(Qt::ALT | Qt::Key_Right), QKeySequence(Qt::Key_Forward)},
         &PdfPaneWidget::goForward);
}

// The outline's panel is made when the outline is first wanted: most
// readers never open it, and the first code shows sooner without it.
void PdfPaneWidget::ensureOutline()
{
    if (outlinePanel_)
        return;
    // The panel is made without a parent; insertWidget() reparents it into the splitter at index
    // 0, in front of the view. It starts hidden so that only present() or applyOutlineVisibility()
    // decide when it shows.
    outlinePanel_ = new OutlinePanel(pdfDocument_);
    outlinePanel_->setMinimumWidth(120);
    outlinePanel_->hide();
    pdfSplitter_->insertWidget(0, outlinePanel_);
    // When the pane is resized, only the view grows or shrinks, and the outline keeps its width.
    pdfSplitter_->setStretchFactor(0, 0);
    pdfSplitter_->setStretchFactor(1, 1);
    // The outline gets 240 pixels and the view the rest, at least 1: a splitter 1000 wide gives
    // {240, 760}, and one 200 wide gives {240, 1}.
    pdfSplitter_->setSizes({kOutlineWidth, std::max(1, pdfSplitter_->width() - kOutlineWidth)});
    // Handle 1 is the one between the outline (index 0) and the view (index 1).
    pdfSplitter_->handle(1)->setAccessibleName(QStringLiteral("Breite des Inhalts"));
    // A compare request is passed on only when a handler is set and a file is loaded.
    connect(outlinePanel_, &OutlinePanel::compareRequested, this,
            [this](int page, const QString& title) {
                if (compareHandler_ && !pdfFile_.isEmpty())
                    compareHandler_(pdfFile_, page, title);
            });
    connect(outlinePanel_, &OutlinePanel::bookmarkChosen, this,
            [this](int target, QPointF location) {
                // The current place goes onto the back stack first, so Alt+Left returns to where
                // the reader was before the jump.
                rememberLeaving(placeNow());
                const QSizeF size = pdfDocument_->pagePointSize(target);
                // A target with no usable height falls back to the top of the page: a null point,
                // or a y above the page or below its height in points.
                if (location.isNull() || location.y() < 0 || location.y() > size.height()) {
                    pdfView_->scrollToPage(target);
                    return;
                }
                // The bookmark's line at the top, the page centred across.
                pdfView_->scrollToPlace({target, QPointF(size.width() / 2, location.y()),
                                         QPointF(pdfView_->viewport()->width() / 2.0, 0)});
            });
}

// Finishes the shown state first (which saves the reading place) and clears the file name and
// path. When loading fails, both stay empty, so fileChanged() returns false and rememberPlace()
// does nothing until a later load succeeds.
bool PdfPaneWidget::load(const QString& file, QString* failure)
{
    leave();
    pdfFileName_.clear();
    pdfFile_.clear();
    if (changedBar_)
        changedBar_->hide();
    // A place kept by reload() is used only when the same file is loaded again; a different file
    // drops it.
    if (file != followed_)
        keptPlace_.reset();
    // Taken before QtPdf reads it: a change meanwhile is seen as one.
    loaded_ = DocumentStamp::of(file);
    followed_ = file;
    // The path is watched even when the load below fails, so a later write of a readable file
    // still brings a reload.
    watchFile();
    pdfDocument_->close();
    // The outline of the previous file is emptied and its state set back to unread; it is read
    // again only after the next present().
    if (outlinePanel_)
        outlinePanel_->clear();
    outline_ = Outline::Unread;
    outlineFallback_.stop();
    const QPdfDocument::Error error = pdfDocument_->load(file);
    // A file that loads but has no pages is treated as unreadable.
    if (error != QPdfDocument::Error::None || pdfDocument_->pageCount() < 1) {
        pdfDocument_->close();
        if (failure)
            *failure = QStringLiteral("Die Datei „%1“ ist kein lesbares PDF-Dokument.")
                           .arg(QDir::toNativeSeparators(file));
        return false;
    }
    pdfFileName_ = QFileInfo(file).fileName();
    pdfFile_ = file;
    return true;
}

// Expects a successful load(). It makes the pane shown, sets the outline button and panel,
// restores the reading place, and then arranges for the outline to be read once the first page is
// on the screen.
void PdfPaneWidget::present()
{
    shown_ = true;
    // Room for the outline as if the code had one, until it is read:
    // the view keeps its width, and its first page is drawn only once.
    outlineToggle_->setEnabled(true);
    {
        // The blocker keeps the toggled handler from running here; otherwise it would read the
        // outline before the first page is drawn.
        const QSignalBlocker quiet(outlineToggle_);
        outlineToggle_->setChecked(outlineWanted_);
    }
    if (outlineWanted_) {
        ensureOutline();
        outlinePanel_->setVisible(true);
    } else if (outlinePanel_) {
        outlinePanel_->setVisible(false);
    }
    // The place is restored before updateStatus(), so the caption already names the restored page.
    restorePlace();
    updateStatus();
    if (!outlineWanted_)
        return;
    // The outline comes once the first page the reader sees is on the
    // screen: after the first paint that follows the first rendered page.
    outline_ = Outline::AwaitingPage;
    // The renderer is found as a child of the view. If there is none, only outlineFallback_ moves
    // the outline on, one second later. Because of the single-shot connection, only the first
    // rendered page moves the state from AwaitingPage to AwaitingPaint; the next viewport paint
    // then reaches fillOutline() through eventFilter().
    if (auto* renderer = pdfView_->findChild<QPdfPageRenderer*>())
        connect(
            renderer, &QPdfPageRenderer::pageRendered, this,
            [this] {
                if (outline_ == Outline::AwaitingPage)
                    outline_ = Outline::AwaitingPaint;
            },
            Qt::SingleShotConnection);
    outlineFallback_.start();
}

// Does nothing when not shown. rememberPlace() needs shown_ still true, so it must run before
// shown_ is cleared.
void PdfPaneWidget::leave()
{
    if (!shown_)
        return;
    rememberPlace();
    closeFind();
    shown_ = false;
}

// Compares the current stamp of the file on disk with the one taken in load(). Returns false while
// no file is loaded.
bool PdfPaneWidget::fileChanged() const
{
    return !pdfFile_.isEmpty() && DocumentStamp::of(pdfFile_) != loaded_;
}

// Creates the watcher and settle timer on first use. Each call first drops every watched path,
// then watches the folder of followed_ and, if it exists as a file, the file itself. Nothing is
// watched when no file is followed.
void PdfPaneWidget::watchFile()
{
    if (!watcher_) {
        watcher_ = new QFileSystemWatcher(this);
        fileSettle_.setSingleShot(true);
        fileSettle_.setInterval(kFileSettleMs);
        // The folder tells of a file renamed over this one, the file of
        // writes in place; every change starts the quiet time again.
        connect(watcher_, &QFileSystemWatcher::fileChanged, &fileSettle_,
                qOverload<>(&QTimer::start));
        connect(watcher_, &QFileSystemWatcher::directoryChanged, &fileSettle_,
                qOverload<>(&QTimer::start));
        connect(&fileSettle_, &QTimer::timeout, this, &PdfPaneWidget::followFile);
    }
    const QStringList watched = watcher_->files() + watcher_->directories();
    if (!watched.isEmpty())
        watcher_->removePaths(watched);
    if (followed_.isEmpty())
        return;
    const QFileInfo info(followed_);
    QStringList paths{info.absolutePath()};
    if (info.isFile())
        paths << info.absoluteFilePath();
    watcher_->addPaths(paths);
}

// Runs once the settle time has passed after the last change in the watched folder or file.
void PdfPaneWidget::followFile()
{
    // Only the code on the screen, or one whose reload waits.
    const bool waiting = changedBar_ && !changedBar_->isHidden();
    if (followed_.isEmpty() || (!shown_ && !waiting))
        return;
    // Nothing about this file changed, so the change was to another file in the folder. Watching
    // again picks the file back up if a rename had dropped it from the watcher.
    if (!waiting && !fileChanged()) {
        // Another file of the folder; a file renamed away and back is
        // watched again as it is now.
        watchFile();
        return;
    }
    reload();
}

// Reloads the followed file. On success it returns to the same page and zoom; on failure it shows
// or refreshes the note bar with its reload button, whose click calls this method again.
void PdfPaneWidget::reload()
{
    if (followed_.isEmpty())
        return;
    // Page and zoom are kept only while a page is on the screen; otherwise present() falls back to
    // the saved reading place.
    if (shown_ && pdfView_->pageCount() > 0)
        keptPlace_ =
            ReadingPlace{pdfView_->readingPage(), pdfView_->zoomMode(), pdfView_->zoomFactor()};
    // Passed as a copy, so the argument does not alias followed_, which load() assigns.
    const QString file = followed_;
    QString failure;
    if (!load(file, &failure)) {
        // The note bar is built once and reused by every later failure.
        if (!changedBar_) {
            changedBar_ = new QWidget(this);
            changedBar_->setObjectName(QLatin1String(names::kPdfFileChanged));
            changedBar_->setAutoFillBackground(true);
            QPalette palette = changedBar_->palette();
            palette.setColor(QPalette::Window, QColor(0xFF, 0xF4, 0xCE));
            changedBar_->setPalette(palette);
            auto* row = new QHBoxLayout(changedBar_);
            row->setContentsMargins(8, 4, 8, 4);
            changedText_ = new QLabel(changedBar_);
            changedText_->setAccessibleDescription(QStringLiteral("Hinweis zum Dokument"));
            changedText_->setWordWrap(true);
            auto* again = new QToolButton(changedBar_);
            again->setObjectName(QLatin1String(names::kPdfReload));
            again->setText(QStringLiteral("Neu laden"));
            again->setToolTip(QStringLiteral("Die Datei neu laden"));
            connect(again, &QToolButton::clicked, this, &PdfPaneWidget::reload);
            row->addWidget(changedText_, 1);
            row->addWidget(again);
            // Relies on the pane's layout being the QVBoxLayout made in the constructor. Index 1
            // puts the bar directly under the toolbar, in front of the find bar if that is already
            // there.
            static_cast<QVBoxLayout*>(layout())->insertWidget(1, changedBar_);
        }
        // Read out each time the note comes, also with the same text.
        setSpokenText(changedText_, QString());
        setSpokenText(changedText_, QStringLiteral("Die Datei wurde geändert. ") + failure);
        changedBar_->show();
        return;
    }
    present();
    // The kept place replaces the one that present() has just restored.
    if (keptPlace_) {
        // The same page where the code still has it, at the same zoom.
        if (keptPlace_->zoomMode == QPdfView::ZoomMode::Custom)
            pdfView_->setZoomFactor(keptPlace_->zoomFactor);
        pdfView_->setZoomMode(keptPlace_->zoomMode);
        // The file may now be shorter: a kept page index 57 in a file of 40 pages becomes index
        // 39. load() rejected files without pages, so the upper bound is never below 0.
        pdfView_->scrollToPage(std::clamp(keptPlace_->page, 0, pdfView_->pageCount() - 1));
        keptPlace_.reset();
        updateStatus();
    }
}

// Reached from the fallback timer or from the paint queued by eventFilter(). It does nothing
// unless outlinePending() reports the outline as still waited for. If the pane has been left
// meanwhile, the outline stays unread and the toggle reads it later.
void PdfPaneWidget::fillOutline()
{
    if (!outlinePending())
        return;
    outlineFallback_.stop();
    outline_ = Outline::Unread;
    if (shown_)
        readOutline();
}

// Fills the panel from the document, marks the outline read, stops the fallback, and lets
// applyOutlineVisibility() set the button and the panel.
void PdfPaneWidget::readOutline()
{
    ensureOutline();
    outlinePanel_->fill();
    outline_ = Outline::Read;
    outlineFallback_.stop();
    applyOutlineVisibility();
}

// Before the outline is read, the button stays enabled and unchecked, as an offer to read it.
// After reading, a document without entries disables the button (and so Ctrl+I), and the panel
// shows only when there are entries and the reader wants it.
void PdfPaneWidget::applyOutlineVisibility()
{
    if (outline_ != Outline::Read) {
        // Not asked for yet: the button offers it.
        outlineToggle_->setEnabled(true);
        const QSignalBlocker quiet(outlineToggle_);
        outlineToggle_->setChecked(false);
        if (outlinePanel_)
            outlinePanel_->setVisible(false);
        return;
    }
    ensureOutline();
    const bool any = outlinePanel_->hasEntries();
    outlineToggle_->setEnabled(any);
    const QSignalBlocker quiet(outlineToggle_);
    outlineToggle_->setChecked(any && outlineWanted_);
    outlinePanel_->setVisible(any && outlineWanted_);
}

// Looks up the saved place by the file's stamp and page count; when there is none, the defaults of
// ReadingPlace are used. As in reload(), the factor is set before the mode.
void PdfPaneWidget::restorePlace()
{
    const ReadingPlace place =
        ReadingPlaces::load(loaded_, pdfDocument_->pageCount()).value_or(ReadingPlace{});
    if (place.zoomMode == QPdfView::ZoomMode::Custom)
        pdfView_->setZoomFactor(place.zoomFactor);
    pdfView_->setZoomMode(place.zoomMode);
    pdfView_->scrollToPage(place.page);
}

// Saves page, zoom mode and factor under the stamp taken at load(). It does nothing before a
// successful load or while the pane is not shown.
void PdfPaneWidget::rememberPlace()
{
    if (!shown_ || pdfFileName_.isEmpty() || !pdfView_ || pdfView_->pageCount() < 1)
        return;
    ReadingPlace place;
    place.page = pdfView_->readingPage();
    place.zoomMode = pdfView_->zoomMode();
    place.zoomFactor = pdfView_->zoomFactor();
    ReadingPlaces::save(loaded_, place);
}

// Also covers the window closing while the pane is shown, when leave() may never be called.
void PdfPaneWidget::hideEvent(QHideEvent* event)
{
    // The window closes (or is minimised): keep the place.
    rememberPlace();
    QWidget::hideEvent(event);
}

// The caption shows the 1-based page: reading page index 4 of 12 reads "Seite 5 von 12". The zoom
// label rounds the effective zoom, so 1.234 shows as "123 %".
void PdfPaneWidget::updateStatus()
{
    if (!pdfView_ || !shown_)
        return;
    const int pages = pdfView_->pageCount();
    setSpokenText(pdfCaption_,
                  QStringLiteral("%1 – Seite %2 von %3")
                      .arg(pdfFileName_)
                      .arg(pdfView_->readingPage() + 1)
                      .arg(pages));
    setSpokenText(zoomLevel_,
                  QStringLiteral("%1 %").arg(std::lround(pdfView_->effectiveZoom() * 100)));
}

// ------------------------------------------------------------------- zoom

void PdfPaneWidget::zoomBy(double factor)
{
    // Example: a page fitted to the width at an effective 80 % becomes a custom 100 % after one
    // zoomIn.
    if (!pdfView_ || !shown_)
        return;
    // Goes on from what the user sees, also when the page was fitted.
    pdfView_->zoomTo(QPdfView::ZoomMode::Custom, pdfView_->effectiveZoom() * factor);
}

void PdfPaneWidget::zoomIn()
{
    zoomBy(kZoomStep);
}

void PdfPaneWidget::zoomOut()
{
    zoomBy(1 / kZoomStep);
}

void PdfPaneWidget::zoomActualSize()
{
    // A custom factor of 1.0 shows the page at its original size.
    if (pdfView_ && shown_)
        pdfView_->zoomTo(QPdfView::ZoomMode::Custom, 1.0);
}

void PdfPaneWidget::zoomFitWidth()
{
    if (pdfView_ && shown_)
        pdfView_->zoomTo(QPdfView::ZoomMode::FitToWidth);
}

void PdfPaneWidget::zoomFitPage()
{
    if (pdfView_ && shown_)
        pdfView_->zoomTo(QPdfView::ZoomMode::FitInView);
}

// A paint of the viewport while waiting for it queues fillOutline() with a zero delay, so the
// outline is read after the first page has been painted, not during the paint.
bool PdfPaneWidget::eventFilter(QObject* watched, QEvent* event)
{
    if (outline_ == Outline::AwaitingPaint && pdfView_ && watched == pdfView_->viewport() &&
        event->type() == QEvent::Paint)
        QTimer::singleShot(0, this, [this] { fillOutline(); });
    // Ctrl+wheel is consumed so that the view does not also scroll; every other event goes on to
    // the base class.
    if (pdfView_ && watched == pdfView_->viewport() && event->type() == QEvent::Wheel) {
        auto* wheel = static_cast<QWheelEvent*>(event);
        if (wheel->modifiers() & Qt::ControlModifier) {
            zoomBy(wheel->angleDelta().y() > 0 ? kWheelStep : 1 / kWheelStep);
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

// ------------------------------------------------------------------- find

PdfFindBar* PdfPaneWidget::findBar() const
{
    // Made lazily even from this const accessor; the const_cast gives the connections a non-const
    // receiver. Like the note bar, it is inserted at index 1, directly under the toolbar.
    if (!findBar_) {
        auto* self = const_cast<PdfPaneWidget*>(this);
        findBar_ = new PdfFindBar(self);
        findBar_->hide();
        static_cast<QVBoxLayout*>(layout())->insertWidget(1, findBar_);
        connect(findBar_, &PdfFindBar::textChanged, self, &PdfPaneWidget::startFind);
        connect(findBar_, &PdfFindBar::nextRequested, self, &PdfPaneWidget::findNext);
        connect(findBar_, &PdfFindBar::previousRequested, self, &PdfPaneWidget::findPrevious);
        connect(findBar_, &PdfFindBar::closeRequested, self, &PdfPaneWidget::closeFind);
    }
    return findBar_;
}

void PdfPaneWidget::openFind()
{
    if (!shown_)
        return;
    PdfFindBar* bar = findBar();
    // Taken before activate(), which may show the bar.
    const bool wasHidden = bar->isHidden();
    bar->activate();
    // Reopened with the last text: search it again.
    if (wasHidden && !bar->text().isEmpty())
        startFind(bar->text());
}

// Hides the bar and drops all hits, then gives the focus back to the view if it is visible.
void PdfPaneWidget::closeFind()
{
    if (!findBar_)
        return;
    findBar_->hide();
    clearHits();
    if (pdfView_ && pdfView_->isVisible())
        pdfView_->setFocus();
}

// Stops the finder's results, forgets the current hit, removes highlights, and empties the count.
void PdfPaneWidget::clearHits()
{
    finder_->clear();
    currentHit_.reset();
    pdfView_->clearHighlights();
    if (findBar_)
        findBar_->clearCount();
}

// Starts a search of the whole document, from the first page to the last, beginning at the page
// being read; the results then come in through hitsChanged().
void PdfPaneWidget::startFind(const QString& text)
{
    if (!shown_)
        return;
    clearHits();
    // Typed searches never change the zoom; only showPage() lets the first hit fit the page width.
    fitNextHit_ = false;
    if (normalisedFindTerm(text).isEmpty())
        return;
    // As in updateCount(), the arguments are current hit, number of hits and whether the search is
    // finished: no hit yet, still searching.
    findBar()->showCount(-1, 0, false);
    // Read as the search field reads it: "quoted phrases" and words.
    QStringList terms;
    for (const search::QueryTerm& term : search::parseQuery(text.toStdString()).terms)
        terms << QString::fromStdString(term.text);
    if (terms.isEmpty()) {
        // The text contains no terms: no hits, and the search is finished.
        findBar()->showCount(-1, 0, true);
        return;
    }
    finder_->start(pdfDocument_, terms, 0, pdfDocument_->pageCount() - 1, pdfView_->readingPage());
}

// Opens a page from outside the pane and highlights the given terms on that page alone. It does
// nothing while not shown or while no page is loaded.
void PdfPaneWidget::showPage(int page, const QString& highlightTerms)
{
    if (!shown_ || !pdfView_ || pdfView_->pageCount() < 1)
        return;
    // Out-of-range pages are pulled to the nearest end: -3 becomes 0, and 99 in a 20-page file
    // becomes 19.
    page = std::clamp(page, 0, pdfView_->pageCount() - 1);
    if (findBar_)
        findBar_->hide();
    clearHits();
    rememberLeaving(placeNow());
    // The first hit shown may switch a too-wide custom zoom to fit the page width; see fitHit().
    fitNextHit_ = true;
    pdfView_->scrollToPage(page);

    QStringList terms;
    for (const search::QueryTerm& term : search::parseQuery(highlightTerms.toStdString()).terms)
        terms << QString::fromStdString(term.text);
    // One page is read at once; the hits come in through hitsChanged().
    finder_->searchPageNow(pdfDocument_, terms, page);
    updateStatus();
}

// Runs on each progress step of the finder. Once a current hit exists, its place in the new list
// is found again by page and start, with lower_bound, so the hits must stay ordered by hitBefore.
// Only a newly chosen hit is scrolled to, so later progress does not move the view away from the
// reader.
void PdfPaneWidget::hitsChanged()
{
    const std::vector<PdfTextHit>& hits = finder_->hits();
    int current = -1;
    bool chosen = false;
    if (currentHit_) {
        const PdfTextHit key{currentHit_->first, currentHit_->second, 0, false, {}};
        current = static_cast<int>(std::lower_bound(hits.begin(), hits.end(), key, hitBefore) -
                                   hits.begin());
    } else if (!hits.empty()) {
        // The first hit from where the reader is; when there is none up to
        // the end, the first in the document.
        const auto from = std::find_if(hits.begin(), hits.end(), [this](const PdfTextHit& hit) {
            return hit.page >= finder_->startPage();
        });
        if (from != hits.end())
            current = static_cast<int>(from - hits.begin());
        else if (finder_->wrapped())
            current = 0;
        if (current >= 0) {
            currentHit_ = {hits[static_cast<std::size_t>(current)].page,
                           hits[static_cast<std::size_t>(current)].start};
            chosen = true;
        }
    }
    pdfView_->setHighlights(hits, current);
    if (chosen)
        revealCurrentHit();
    updateCount();
}

// Only while the find bar shows text; the count is marked finished once the finder no longer runs.
void PdfPaneWidget::updateCount()
{
    if (!findBar_ || findBar_->isHidden() || findBar_->text().isEmpty())
        return;
    findBar_->showCount(pdfView_->currentHighlight(), static_cast<int>(finder_->hits().size()),
                        !finder_->running());
}

// The hit's rectangles are joined into one area, and that area is scrolled into view.
void PdfPaneWidget::revealCurrentHit()
{
    const int current = pdfView_->currentHighlight();
    if (current < 0)
        return;
    QRectF area;
    for (const QRectF& rect : pdfView_->hitRects(current))
        area = area.united(rect);
    const int page = pdfView_->highlights()[static_cast<std::size_t>(current)].page;
    // Text without a shape (drawn invisibly, say): the page at least.
    if (area.isEmpty())
        pdfView_->scrollToPage(page);
    else
        fitHit(page, area);
}

// Steps through the highlights with wrap-around and scrolls the new current hit into view.
void PdfPaneWidget::moveToHit(int step)
{
    if (!shown_)
        return;
    const int count = static_cast<int>(pdfView_->highlights().size());
    if (count == 0) {
        // F3 with nothing to go to: ask what to find.
        if (!findBar_ || findBar_->isHidden() || findBar_->text().isEmpty())
            openFind();
        return;
    }
    int current = pdfView_->currentHighlight();
    // With no current hit, a step forward starts at the first hit and a step back at the last.
    // Otherwise the index wraps: with 5 hits, stepping back from 0 gives ((−1 % 5) + 5) % 5 = 4.
    current = current < 0 ? (step > 0 ? 0 : count - 1) : ((current + step) % count + count) % count;
    const PdfTextHit& hit = pdfView_->highlights()[static_cast<std::size_t>(current)];
    currentHit_ = {hit.page, hit.start};
    pdfView_->setCurrentHighlight(current);
    revealCurrentHit();
    updateCount();
}

void PdfPaneWidget::findNext()
{
    moveToHit(1);
}

void PdfPaneWidget::findPrevious()
{
    moveToHit(-1);
}

// leave() saves the reading place while the pane is still whole.
PdfPaneWidget::~PdfPaneWidget()
{
    leave();
    // The parts die after this object has stopped being a pane: nothing
    // they signal on the way may reach it.
    for (QObject* part : findChildren<QObject*>())
        part->disconnect(this);
}

QWidget* PdfPaneWidget::documentArea() const
{
    // The widget that holds the document itself, the page view.
    return pdfView_;
}

QPdfView* PdfPaneWidget::view() const
{
    return pdfView_;
}

// ------------------------------------------------- text, pages, places

void PdfPaneWidget::buildTextCommands()
{
    // Actions with keys are added to the view with a WidgetShortcut context. Actions without keys
    // are not added to the view and are reached through the context menu.
    const auto command = [this](const QString& text, const char* name, const QKeySequence& keys) {
        auto* action = new QAction(text, this);
        action->setObjectName(QLatin1String(name));
        if (!keys.isEmpty()) {
            action->setShortcut(keys);
            // Only while the document has the focus: a field's Ctrl+C stays
            // the field's.
            action->setShortcutContext(Qt::WidgetShortcut);
            pdfView_->addAction(action);
        }
        return action;
    };
    copyAction_ = command(QStringLiteral("Kopieren"), "PdfCopy", QKeySequence::Copy);
    copySourceAction_ = command(QStringLiteral("Mit Fundstelle kopieren"), "PdfCopyWithSource",
                                QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_C));
    compareAction_ = command(QStringLiteral("In allen Ländern vergleichen"), "PdfCompareSelection",
                             QKeySequence());
    auto* selectPage = command(QStringLiteral("Seite markieren"), "PdfSelectPage", QKeySequence());
    connect(copyAction_, &QAction::triggered, this, &PdfPaneWidget::copySelection);
    connect(copySourceAction_, &QAction::triggered, this, &PdfPaneWidget::copySelectionWithSource);
    connect(compareAction_, &QAction::triggered, this, &PdfPaneWidget::compareSelection);
    connect(selectPage, &QAction::triggered, this,
            [this] { pdfView_->selectPage(pdfView_->readingPage()); });
    // This shortcut is set after command() has returned, so the action is neither added to the
    // view nor given the WidgetShortcut context.
    selectPage->setShortcut(QKeySequence::SelectAll);

    contextMenu_ = new QMenu(this);
    contextMenu_->setObjectName(QStringLiteral("PdfContextMenu"));
    contextMenu_->addAction(copyAction_);
    contextMenu_->addAction(copySourceAction_);
    contextMenu_->addSeparator();
    contextMenu_->addAction(compareAction_);
    contextMenu_->addSeparator();
    contextMenu_->addAction(selectPage);
    pdfView_->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(pdfView_, &QWidget::customContextMenuRequested, this, &PdfPaneWidget::showContextMenu);

    // The places visited belong to the code they were visited in.
    connect(pdfDocument_, &QPdfDocument::statusChanged, this, [this] {
        // QPdfDocument reports a status change when it is closed and loaded, so each load() begins
        // with empty back and forward stacks.
        back_.clear();
        forward_.clear();
    });
    connect(pdfView_, &PdfPageView::linkActivated, this, &PdfPaneWidget::followLink);
    connect(pdfView_, &PdfPageView::placeLeft, this, &PdfPaneWidget::rememberLeaving);
    connect(pageField_, &QLineEdit::returnPressed, this, [this] {
        // The focus moves to the document only on success; after a failure it stays in the field
        // so the input can be corrected.
        if (goToPage(pageField_->text()))
            pdfView_->setFocus(Qt::OtherFocusReason);
    });

    // Ctrl+G moves to the page field and selects its text, so a new number replaces the old one.
    auto* toPageField = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_G), this);
    toPageField->setContext(Qt::WindowShortcut);
    connect(toPageField, &QShortcut::activated, this, [this] {
        if (!shown_)
            return;
        pageField_->setFocus(Qt::ShortcutFocusReason);
        pageField_->selectAll();
    });
    auto* toOutline = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_I), this);
    toOutline->setContext(Qt::WindowShortcut);
    connect(toOutline, &QShortcut::activated, this, [this] {
        if (!shown_ || !outlineToggle_->isEnabled())
            return;
        outlineToggle_->toggle();
        // The outline takes the keys when it opens, the document when it goes.
        if (outlineToggle_->isChecked() && outlinePanel_)
            outlinePanel_->setFocus(Qt::ShortcutFocusReason);
        else
            pdfView_->setFocus(Qt::ShortcutFocusReason);
    });
}

std::optional<PdfPane::TextPlace> PdfPaneWidget::selectionPlace() const
{
    // Describes the selection for citing or comparing. It returns nothing while the pane is not
    // shown or nothing is selected.
    if (!shown_ || !pdfView_->hasSelection())
        return std::nullopt;
    TextPlace place;
    place.file = pdfFile_;
    const PdfPageView::TextPoint first = pdfView_->selection().first;
    place.page = first.page;
    place.pageLabel = pdfDocument_->pageLabel(first.page);
    // Pages without a printed label fall back to the 1-based number: page index 6 gives "7".
    if (place.pageLabel.isEmpty())
        place.pageLabel = QString::number(first.page + 1);
    place.text = pdfView_->selectedText();
    // Where it starts in the page's text as the index keeps it (UTF-8).
    const QString& raw = pdfView_->pageText(first.page);
    const search::NormalisedText page = search::normaliseText(raw);
    // Finds the first normalised unit whose rawEnd is at least the selection start + 1. With
    // rawEnd {1, 2, 4, 5} and start index 2, that is unit 2. The unit is capped at the text length
    // and then turned into a UTF-8 offset.
    const auto at = std::lower_bound(page.rawEnd.begin(), page.rawEnd.end(), first.index + 1);
    const auto unit = static_cast<qsizetype>(at - page.rawEnd.begin());
    place.pos = search::utf8Offsets(page.text, {std::min(unit, page.text.size())}).front();
    return place;
}

void PdfPaneWidget::copySelection()
{
    // An empty selection leaves the clipboard untouched.
    const QString text = pdfView_->selectedText();
    if (!text.isEmpty())
        QGuiApplication::clipboard()->setText(text);
}

void PdfPaneWidget::copySelectionWithSource()
{
    const std::optional<TextPlace> place = selectionPlace();
    if (!place || place->text.isEmpty())
        return;
    QString citation;
    // The handler's citation is preferred; when there is no handler, or it returns an empty
    // citation, the file name and page label are used: "— file.pdf, S. iv".
    if (sourceHandler_)
        citation = sourceHandler_(*place).citation;
    if (citation.isEmpty())
        citation = QStringLiteral("— %1, S. %2").arg(pdfFileName_, place->pageLabel);
    QGuiApplication::clipboard()->setText(place->text + QLatin1Char('\n') + citation);
}

void PdfPaneWidget::compareSelection()
{
    const std::optional<TextPlace> place = selectionPlace();
    if (!place || !compareHandler_)
        return;
    // Without a source handler the comparison gets an empty provision.
    const QString provision = sourceHandler_ ? sourceHandler_(*place).provision : QString();
    compareHandler_(place->file, place->page, provision);
}

void PdfPaneWidget::showContextMenu(QPoint viewportPoint)
{
    if (!shown_)
        return;
    // The copy commands are enabled only with a selection; comparing also needs a compare handler.
    const bool selected = pdfView_->hasSelection();
    copyAction_->setEnabled(selected);
    copySourceAction_->setEnabled(selected);
    compareAction_->setEnabled(selected && static_cast<bool>(compareHandler_));
    contextMenu_->popup(pdfView_->viewport()->mapToGlobal(viewportPoint));
}

// Moves to a page given as a printed label or a number. On failure it marks the field and
// announces the reason.
bool PdfPaneWidget::goToPage(const QString& input)
{
    if (!shown_)
        return false;
    const QString wanted = input.trimmed();
    const int pages = pdfDocument_->pageCount();
    int page = -1;
    // A label printed on a page ("IV", "A-3") comes before a number: a
    // code's page "12" is the one that says so.
    for (int i = 0; i < pages && !wanted.isEmpty(); ++i) {
        // Labels are matched case-insensitively, so "iv" finds "IV". A label wins over a number:
        // where labels run i–x before 1, the input "3" opens the page labelled "3", not page index
        // 2.
        if (pdfDocument_->pageLabel(i).compare(wanted, Qt::CaseInsensitive) == 0) {
            page = i;
            break;
        }
    }
    bool number = false;
    const int n = wanted.toInt(&number);
    // A number is used only when no label matched and it lies between 1 and the page count.
    if (page < 0 && number && n >= 1 && n <= pages)
        page = n - 1;
    QPalette pal = pageField_->palette();
    if (page < 0) {
        const QString message = wanted.isEmpty()
            ? QStringLiteral("Bitte eine Seitenzahl eingeben (1 bis %1).").arg(pages)
            : QStringLiteral("Eine Seite „%1“ gibt es hier nicht (1 bis %2).")
                  .arg(wanted)
                  .arg(pages);
        // The field turns light red, and the message becomes both its accessible description and
        // the spoken caption text.
        pal.setColor(QPalette::Base, QColor(0xFF, 0xE0, 0xE0));
        pageField_->setPalette(pal);
        pageField_->setAccessibleDescription(message);
        setSpokenText(pdfCaption_, message);
        return false;
    }
    // Success resets the field's palette and description.
    pageField_->setPalette(QPalette());
    pageField_->setAccessibleDescription(QString());
    rememberLeaving(placeNow());
    pdfView_->scrollToPage(page);
    updateStatus();
    return true;
}

PdfPageView::Place PdfPaneWidget::placeNow() const
{
    // The place shown at the top of the view, as the view reports it; it is what the back and
    // forward stacks record.
    return pdfView_->placeAtTop();
}

// Pushes a place onto the back stack and clears the forward stack, as a jump starts a new path. It
// does nothing while nothing is shown.
void PdfPaneWidget::rememberLeaving(const PdfPageView::Place& place)
{
    if (!shown_ || pdfView_->pageCount() < 1)
        return;
    back_.push_back(place);
    forward_.clear();
}

void PdfPaneWidget::goBack()
{
    if (!shown_ || back_.empty())
        return;
    // The place being left goes onto the forward stack, so goForward() can return to it.
    forward_.push_back(placeNow());
    const PdfPageView::Place place = back_.back();
    back_.pop_back();
    pdfView_->scrollToPlace(place);
    updateStatus();
}

void PdfPaneWidget::goForward()
{
    if (!shown_ || forward_.empty())
        return;
    // The mirror of goBack(): the current place goes onto the back stack.
    back_.push_back(placeNow());
    const PdfPageView::Place place = forward_.back();
    forward_.pop_back();
    pdfView_->scrollToPlace(place);
    updateStatus();
}

// Web addresses go to the address handler, when one is set. Page links jump inside the document
// after the place being left is recorded.
void PdfPaneWidget::followLink(const PdfPageView::Link& link)
{
    if (!shown_)
        return;
    if (!link.url.isEmpty()) {
        if (addressHandler_)
            addressHandler_(link.url);
        return;
    }
    // Links to pages outside the document are ignored.
    if (link.page < 0 || link.page >= pdfView_->pageCount())
        return;
    rememberLeaving(placeNow());
    const QSizeF size = pdfDocument_->pagePointSize(link.page);
    // A target with no usable height, at or above the top of the page or below its bottom, falls
    // back to the top of the page. Otherwise its line is put at the top of the view, with the page
    // centred across.
    if (link.location.isNull() || link.location.y() <= 0 || link.location.y() > size.height())
        pdfView_->scrollToPage(link.page);
    else
        pdfView_->scrollToPlace({link.page, QPointF(size.width() / 2, link.location.y()),
                                 QPointF(pdfView_->viewport()->width() / 2.0, 0)});
    updateStatus();
}

// Scrolls a hit into view. Only on the first hit after showPage(), and only at a custom zoom where
// the page is wider than the viewport, does it first switch to fit-to-width, and then only when
// the hit is cut off at the left or right or is wider than the viewport.
void PdfPaneWidget::fitHit(int page, const QRectF& area)
{
    // The flag is used up by the first hit, so stepping on with F3 keeps the zoom the reader
    // chose.
    const bool fit = std::exchange(fitNextHit_, false);
    const QRectF shown = pdfView_->viewportRect(page, area);
    // Cut off left or right at the zoom kept for the code: the page's width.
    if (fit && pdfView_->zoomMode() == QPdfView::ZoomMode::Custom &&
        pdfView_->pageRect(page).width() > pdfView_->viewport()->width() &&
        (shown.left() < 0 || shown.right() > pdfView_->viewport()->width() ||
         shown.width() > pdfView_->viewport()->width()))
        pdfView_->zoomTo(QPdfView::ZoomMode::FitToWidth);
    pdfView_->revealRect(page, area);
}

} // namespace perimax
