#include "reader/pdf_pane_widget.h"

#include <algorithm>
#include <cmath>

#include <QDir>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QHBoxLayout>
#include <QLabel>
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
#include "widgets/flow_layout.h"

namespace perimax {
namespace {

QToolButton* toolButton(const QString& text, const QString& name, const QString& hint,
                        QWidget* parent, const QString& keys = QString())
{
    auto* button = new QToolButton(parent);
    button->setText(text);
    button->setObjectName(name);
    button->setToolTip(keys.isEmpty() ? hint : QStringLiteral("%1 (%2)").arg(hint, keys));
    button->setAccessibleName(hint);
    button->setAutoRaise(true);
    button->setFocusPolicy(Qt::NoFocus);
    return button;
}

constexpr double kZoomStep = 1.25;
constexpr double kWheelStep = 1.1;
constexpr int kOutlineWidth = 240;
// Quiet time after the last change of the file shown before it is loaded
// again: a copy arrives in many writes.
constexpr int kFileSettleMs = 500;

} // namespace

PdfPane* createPdfPaneWidget(QWidget* parent)
{
    return new PdfPaneWidget(parent);
}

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
                                QStringLiteral("Inhalt"), bar);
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
                                   QStringLiteral("Ganze Seite"), bar);
    zoomLevel_ = new QLabel(bar);
    zoomLevel_->setObjectName(QStringLiteral("PdfZoomLevel"));
    zoomLevel_->setAccessibleName(QStringLiteral("Zoom"));
    zoomLevel_->setMinimumWidth(
        zoomLevel_->fontMetrics().horizontalAdvance(QStringLiteral("8888 %")));
    zoomLevel_->setAlignment(Qt::AlignCenter);
    QToolButton* find = toolButton(QStringLiteral("Suchen"), QStringLiteral("PdfFind"),
                                   QStringLiteral("Suchen"), bar, QStringLiteral("Strg+F"));
    pdfCaption_ = new QLabel(bar);
    pdfCaption_->setObjectName(QStringLiteral("PdfCaption"));
    row->addGroup({outlineToggle_});
    row->addGroup({smaller, zoomLevel_, larger, actual, width, page});
    row->addGroup({find});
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
    pdfView_->viewport()->installEventFilter(this);
    pdfSplitter_->addWidget(pdfView_);
    column->addWidget(pdfSplitter_, 1);

    connect(smaller, &QToolButton::clicked, this, &PdfPaneWidget::zoomOut);
    connect(larger, &QToolButton::clicked, this, &PdfPaneWidget::zoomIn);
    connect(actual, &QToolButton::clicked, this, &PdfPaneWidget::zoomActualSize);
    connect(width, &QToolButton::clicked, this, &PdfPaneWidget::zoomFitWidth);
    connect(page, &QToolButton::clicked, this, &PdfPaneWidget::zoomFitPage);
    connect(find, &QToolButton::clicked, this, &PdfPaneWidget::openFind);
    connect(outlineToggle_, &QToolButton::toggled, this, [this](bool on) {
        outlineWanted_ = on;
        if (on && outline_ != Outline::Read && shown_) {
            readOutline();
            return;
        }
        applyOutlineVisibility();
    });
    connect(pdfView_, &PdfPageView::viewChanged, this, &PdfPaneWidget::updateStatus);
    outlineFallback_.setSingleShot(true);
    outlineFallback_.setInterval(1000);
    connect(&outlineFallback_, &QTimer::timeout, this, &PdfPaneWidget::fillOutline);

    connect(finder_, &PdfTextFinder::progressed, this, &PdfPaneWidget::hitsChanged);

    addShortcuts();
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
    bind({QKeySequence(Qt::CTRL | Qt::Key_Plus), QKeySequence(Qt::CTRL | Qt::Key_Equal),
          QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Plus)},
         &PdfPaneWidget::zoomIn);
    bind({QKeySequence(Qt::CTRL | Qt::Key_Minus)}, &PdfPaneWidget::zoomOut);
    bind({QKeySequence(Qt::CTRL | Qt::Key_0)}, &PdfPaneWidget::zoomActualSize);
    bind({QKeySequence(Qt::CTRL | Qt::Key_2)}, &PdfPaneWidget::zoomFitWidth);
}

// The outline's panel is made when the outline is first wanted: most
// readers never open it, and the first code shows sooner without it.
void PdfPaneWidget::ensureOutline()
{
    if (outlinePanel_)
        return;
    outlinePanel_ = new OutlinePanel(pdfDocument_);
    outlinePanel_->setMinimumWidth(120);
    outlinePanel_->hide();
    pdfSplitter_->insertWidget(0, outlinePanel_);
    pdfSplitter_->setStretchFactor(0, 0);
    pdfSplitter_->setStretchFactor(1, 1);
    pdfSplitter_->setSizes({kOutlineWidth, std::max(1, pdfSplitter_->width() - kOutlineWidth)});
    pdfSplitter_->handle(1)->setAccessibleName(QStringLiteral("Breite des Inhalts"));
    connect(outlinePanel_, &OutlinePanel::compareRequested, this,
            [this](int page, const QString& title) {
                if (compareHandler_ && !pdfFile_.isEmpty())
                    compareHandler_(pdfFile_, page, title);
            });
    connect(outlinePanel_, &OutlinePanel::bookmarkChosen, this,
            [this](int target, QPointF location) {
                const QSizeF size = pdfDocument_->pagePointSize(target);
                if (location.isNull() || location.y() < 0 || location.y() > size.height()) {
                    pdfView_->scrollToPage(target);
                    return;
                }
                // The bookmark's line at the top, the page centred across.
                pdfView_->scrollToPlace({target, QPointF(size.width() / 2, location.y()),
                                         QPointF(pdfView_->viewport()->width() / 2.0, 0)});
            });
}

bool PdfPaneWidget::load(const QString& file, QString* failure)
{
    leave();
    pdfFileName_.clear();
    pdfFile_.clear();
    if (changedBar_)
        changedBar_->hide();
    if (file != followed_)
        keptPlace_.reset();
    // Taken before QtPdf reads it: a change meanwhile is seen as one.
    loaded_ = DocumentStamp::of(file);
    followed_ = file;
    watchFile();
    pdfDocument_->close();
    if (outlinePanel_)
        outlinePanel_->clear();
    outline_ = Outline::Unread;
    outlineFallback_.stop();
    const QPdfDocument::Error error = pdfDocument_->load(file);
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

void PdfPaneWidget::present()
{
    shown_ = true;
    // Room for the outline as if the code had one, until it is read:
    // the view keeps its width, and its first page is drawn only once.
    outlineToggle_->setEnabled(true);
    {
        const QSignalBlocker quiet(outlineToggle_);
        outlineToggle_->setChecked(outlineWanted_);
    }
    if (outlineWanted_) {
        ensureOutline();
        outlinePanel_->setVisible(true);
    } else if (outlinePanel_) {
        outlinePanel_->setVisible(false);
    }
    restorePlace();
    updateStatus();
    if (!outlineWanted_)
        return;
    // The outline comes once the first page the reader sees is on the
    // screen: after the first paint that follows the first rendered page.
    outline_ = Outline::AwaitingPage;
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

void PdfPaneWidget::leave()
{
    if (!shown_)
        return;
    rememberPlace();
    closeFind();
    shown_ = false;
}

bool PdfPaneWidget::fileChanged() const
{
    return !pdfFile_.isEmpty() && DocumentStamp::of(pdfFile_) != loaded_;
}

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

void PdfPaneWidget::followFile()
{
    // Only the code on the screen, or one whose reload waits.
    const bool waiting = changedBar_ && !changedBar_->isHidden();
    if (followed_.isEmpty() || (!shown_ && !waiting))
        return;
    if (!waiting && !fileChanged()) {
        // Another file of the folder; a file renamed away and back is
        // watched again as it is now.
        watchFile();
        return;
    }
    reload();
}

void PdfPaneWidget::reload()
{
    if (followed_.isEmpty())
        return;
    if (shown_ && pdfView_->pageCount() > 0)
        keptPlace_ =
            ReadingPlace{pdfView_->readingPage(), pdfView_->zoomMode(), pdfView_->zoomFactor()};
    const QString file = followed_;
    QString failure;
    if (!load(file, &failure)) {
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
            changedText_->setWordWrap(true);
            auto* again = new QToolButton(changedBar_);
            again->setObjectName(QLatin1String(names::kPdfReload));
            again->setText(QStringLiteral("Neu laden"));
            again->setToolTip(QStringLiteral("Die Datei neu laden"));
            connect(again, &QToolButton::clicked, this, &PdfPaneWidget::reload);
            row->addWidget(changedText_, 1);
            row->addWidget(again);
            static_cast<QVBoxLayout*>(layout())->insertWidget(1, changedBar_);
        }
        changedText_->setText(QStringLiteral("Die Datei wurde geändert. ") + failure);
        changedBar_->show();
        return;
    }
    present();
    if (keptPlace_) {
        // The same page where the code still has it, at the same zoom.
        if (keptPlace_->zoomMode == QPdfView::ZoomMode::Custom)
            pdfView_->setZoomFactor(keptPlace_->zoomFactor);
        pdfView_->setZoomMode(keptPlace_->zoomMode);
        pdfView_->scrollToPage(std::clamp(keptPlace_->page, 0, pdfView_->pageCount() - 1));
        keptPlace_.reset();
        updateStatus();
    }
}

void PdfPaneWidget::fillOutline()
{
    if (!outlinePending())
        return;
    outlineFallback_.stop();
    outline_ = Outline::Unread;
    if (shown_)
        readOutline();
}

void PdfPaneWidget::readOutline()
{
    ensureOutline();
    outlinePanel_->fill();
    outline_ = Outline::Read;
    outlineFallback_.stop();
    applyOutlineVisibility();
}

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

void PdfPaneWidget::restorePlace()
{
    const ReadingPlace place =
        ReadingPlaces::load(loaded_, pdfDocument_->pageCount()).value_or(ReadingPlace{});
    if (place.zoomMode == QPdfView::ZoomMode::Custom)
        pdfView_->setZoomFactor(place.zoomFactor);
    pdfView_->setZoomMode(place.zoomMode);
    pdfView_->scrollToPage(place.page);
}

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

void PdfPaneWidget::hideEvent(QHideEvent* event)
{
    // The window closes (or is minimised): keep the place.
    rememberPlace();
    QWidget::hideEvent(event);
}

void PdfPaneWidget::updateStatus()
{
    if (!pdfView_ || !shown_)
        return;
    const int pages = pdfView_->pageCount();
    pdfCaption_->setText(QStringLiteral("%1 – Seite %2 von %3")
                             .arg(pdfFileName_)
                             .arg(pdfView_->readingPage() + 1)
                             .arg(pages));
    zoomLevel_->setText(QStringLiteral("%1 %").arg(std::lround(pdfView_->effectiveZoom() * 100)));
}

// ------------------------------------------------------------------- zoom

void PdfPaneWidget::zoomBy(double factor)
{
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

bool PdfPaneWidget::eventFilter(QObject* watched, QEvent* event)
{
    if (outline_ == Outline::AwaitingPaint && pdfView_ && watched == pdfView_->viewport() &&
        event->type() == QEvent::Paint)
        QTimer::singleShot(0, this, [this] { fillOutline(); });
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
    const bool wasHidden = bar->isHidden();
    bar->activate();
    // Reopened with the last text: search it again.
    if (wasHidden && !bar->text().isEmpty())
        startFind(bar->text());
}

void PdfPaneWidget::closeFind()
{
    if (!findBar_)
        return;
    findBar_->hide();
    clearHits();
    if (pdfView_ && pdfView_->isVisible())
        pdfView_->setFocus();
}

void PdfPaneWidget::clearHits()
{
    finder_->clear();
    currentHit_.reset();
    pdfView_->clearHighlights();
    if (findBar_)
        findBar_->clearCount();
}

void PdfPaneWidget::startFind(const QString& text)
{
    if (!shown_)
        return;
    clearHits();
    if (normalisedFindTerm(text).isEmpty())
        return;
    findBar()->showCount(-1, 0, false);
    finder_->start(pdfDocument_, {text}, 0, pdfDocument_->pageCount() - 1, pdfView_->readingPage());
}

void PdfPaneWidget::showPage(int page, const QString& highlightTerms)
{
    if (!shown_ || !pdfView_ || pdfView_->pageCount() < 1)
        return;
    page = std::clamp(page, 0, pdfView_->pageCount() - 1);
    if (findBar_)
        findBar_->hide();
    clearHits();
    pdfView_->scrollToPage(page);

    QStringList terms;
    for (const search::QueryTerm& term : search::parseQuery(highlightTerms.toStdString()).terms)
        terms << QString::fromStdString(term.text);
    // One page is read at once; the hits come in through hitsChanged().
    finder_->searchPageNow(pdfDocument_, terms, page);
    updateStatus();
}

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

void PdfPaneWidget::updateCount()
{
    if (!findBar_ || findBar_->isHidden() || findBar_->text().isEmpty())
        return;
    findBar_->showCount(pdfView_->currentHighlight(), static_cast<int>(finder_->hits().size()),
                        !finder_->running());
}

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
        pdfView_->revealRect(page, area);
}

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

PdfPaneWidget::~PdfPaneWidget()
{
    leave();
    // The parts die after this object has stopped being a pane: nothing
    // they signal on the way may reach it.
    for (QObject* part : findChildren<QObject*>())
        part->disconnect(this);
}

QPdfView* PdfPaneWidget::view() const
{
    return pdfView_;
}

} // namespace perimax
