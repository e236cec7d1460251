/*
 * A QPdfView that redoes the view's page layout itself so it can map between page points and the
 * viewport. It caches that layout and the page sizes under a key that includes loads_, which grows
 * with every document change or status change. A Place ties a page point to a viewport point. The
 * last place scrolled to is kept in pending_ until the user scrolls, and resizes and zooms put the
 * reader's place back. Find hits are painted over the pages. Their rectangles are fetched only for
 * pages in view, in batches of about 8 ms driven by a zero-interval single-shot timer, and cached
 * by page, start and length.
 */
#include "reader/pdf_page_view.h"

#include <algorithm>
#include <cmath>

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QPaintEvent>
#include <QPainter>
#include <QPdfDocument>
#include <QResizeEvent>
#include <QScreen>
#include <QScrollBar>
#include <QStyleHints>

#include "widgets/scroll_bar_names.h"

namespace perimax {
namespace {

// The fills are translucent (alpha 110 and 120 of 255) so the page shows through them. The current
// hit also gets an outline in kCurrentLine.
const QColor kHitFill(255, 220, 0, 110);
const QColor kCurrentFill(255, 136, 0, 120);
const QColor kCurrentLine(214, 84, 0);

// Locating a hit costs about a millisecond: this many per turn.
constexpr int kLocateMilliseconds = 8;

// The cache key of located_, so a hit with the same page, start and length in a later hit list
// reuses its rectangles.
std::tuple<int, int, int> keyOf(const PdfTextHit& hit)
{
    return {hit.page, hit.start, hit.length};
}

} // namespace

// With no primary screen the resolution stays 1.0. At 96 logical dpi it is 96 / 72 ≈ 1.333 pixels
// per point.
PdfPageView::PdfPageView(QWidget* parent) : QPdfView(parent)
{
    // The view scales pages by the primary screen's logical resolution.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        resolution_ = screen->logicalDotsPerInch() / 72.0;
    nameScrollBars(this, QStringLiteral("Dokument"));
    connect(this, &QPdfView::zoomModeChanged, this, &PdfPageView::viewChanged);
    connect(this, &QPdfView::zoomFactorChanged, this, &PdfPageView::viewChanged);
    // Bumping loads_ invalidates the layout and page-size caches even when the same document
    // object comes back. The status hook covers a document that finishes loading after it was set,
    // since pageCount() is 0 until Ready.
    connect(this, &QPdfView::documentChanged, this, [this](QPdfDocument* document) {
        ++loads_;
        clearSelection();
        if (document)
            connect(document, &QPdfDocument::statusChanged, this, [this] {
                ++loads_;
                clearSelection();
            });
    });
    viewport()->setMouseTracking(true);
    viewport()->setCursor(Qt::IBeamCursor);
    connect(&blink_, &QTimer::timeout, this, [this] {
        caretOn_ = !caretOn_;
        updateCaret();
    });
    connect(QGuiApplication::styleHints(), &QStyleHints::cursorFlashTimeChanged, this,
            &PdfPageView::restartBlink);
    autoScroll_.setInterval(30);
    connect(&autoScroll_, &QTimer::timeout, this, &PdfPageView::autoScroll);
    // A single shot with interval 0 runs one batch of locateHitsInView on the next turn of the
    // event loop. The batch and paintEvent restart it while hits remain unlocated.
    locator_.setInterval(0);
    locator_.setSingleShot(true);
    connect(&locator_, &QTimer::timeout, this, &PdfPageView::locateHitsInView);
}

int PdfPageView::pageCount() const
{
    const QPdfDocument* doc = document();
    // A document still loading or failed counts as having no pages, so layout and scrolling treat
    // it as empty.
    return doc && doc->status() == QPdfDocument::Status::Ready ? doc->pageCount() : 0;
}

QSizeF PdfPageView::pointSize(int page) const
{
    const QPdfDocument* doc = document();
    if (!doc || page < 0)
        return {};
    // The sizes are rebuilt once per document and load. A page at or past the count, or a negative
    // page, yields an empty size.
    if (pointSizesOf_ != std::pair<const QPdfDocument*, int>{doc, loads_}) {
        pointSizesOf_ = {doc, loads_};
        pointSizes_.clear();
        const int pages = pageCount();
        pointSizes_.reserve(static_cast<std::size_t>(pages));
        for (int i = 0; i < pages; ++i)
            pointSizes_.push_back(doc->pagePointSize(i));
    }
    return page < static_cast<int>(pointSizes_.size()) ? pointSizes_[static_cast<std::size_t>(page)]
                                                       : QSizeF();
}

const PdfPageView::Layout& PdfPageView::layoutFor(QSize viewport) const
{
    // The key holds every input the layout depends on; an equal key returns the cached layout_,
    // which is why these members are mutable.
    const LayoutKey key{document(), loads_,       pageCount(),       viewport,
                        zoomMode(), zoomFactor(), documentMargins(), pageSpacing()};
    if (key == layoutKey_)
        return layout_;
    layoutKey_ = key;
    layout_ = {};

    // The same sums, roundings included, as QPdfView 6.4 lays its pages out.
    const QMargins m = key.margins;
    int widest = 0;
    for (int page = 0; page < key.pageCount; ++page) {
        const QSizeF points = pointSize(page);
        QSize size;
        switch (key.mode) {
        case ZoomMode::Custom:
            // For an A4 page (595 × 842 pt) at resolution 1.333 and factor 1.5, this gives 1190 ×
            // 1684 pixels.
            size = QSizeF(points * resolution_ * key.factor).toSize();
            break;
        case ZoomMode::FitToWidth:
            size = QSizeF(points * resolution_).toSize();
            if (size.width() > 0)
                size *= qreal(viewport.width() - m.left() - m.right()) / qreal(size.width());
            break;
        case ZoomMode::FitInView:
            // Fits the page, keeping its aspect ratio, into the viewport less the side margins and
            // one page spacing in height.
            size = QSizeF(points * resolution_)
                       .toSize()
                       .scaled(viewport + QSize(-m.left() - m.right(), -key.spacing),
                               Qt::KeepAspectRatio);
            break;
        }
        widest = std::max(widest, size.width());
        layout_.pages.emplace_back(QPoint(0, 0), size);
    }
    const int totalWidth = widest + m.left() + m.right();
    int y = m.top();
    for (QRect& rect : layout_.pages) {
        // Each page is centred in the wider of the document and the viewport, and pages stack
        // downward. With top margin 6, spacing 10 and two pages 1000 px high, they start at 6 and
        // 1016, and y ends at 2026 before the bottom margin is added.
        rect.moveTopLeft(QPoint((std::max(totalWidth, viewport.width()) - rect.width()) / 2, y));
        y += rect.height() + key.spacing;
    }
    layout_.documentSize = QSize(totalWidth, y + m.bottom());
    return layout_;
}

QRect PdfPageView::pageRect(int page) const
{
    const Layout& layout = layoutFor(viewport()->size());
    if (page < 0 || page >= static_cast<int>(layout.pages.size()))
        return {};
    return layout.pages[static_cast<std::size_t>(page)];
}

QRectF PdfPageView::viewportRect(int page, const QRectF& points) const
{
    const QRect rect = pageRect(page);
    const QSizeF size = rect.isEmpty() ? QSizeF() : pointSize(page);
    if (size.isEmpty())
        return {};
    // Pixels per point on each axis. Subtracting the scroll values turns document coordinates into
    // viewport ones.
    const double sx = rect.width() / size.width();
    const double sy = rect.height() / size.height();
    const QPointF origin = QPointF(rect.topLeft()) -
        QPointF(horizontalScrollBar()->value(), verticalScrollBar()->value());
    return QRectF(origin + QPointF(points.left() * sx, points.top() * sy),
                  QSizeF(points.width() * sx, points.height() * sy));
}

double PdfPageView::effectiveZoom() const
{
    const QRect rect = pageRect(0);
    const double width = rect.isEmpty() ? 0 : pointSize(0).width() * resolution_;
    // The drawn width of page 0 over its width at zoom 1. For example, 1190 / (595 × 1.333) = 1.5.
    // It falls back to zoomFactor() when there is no page.
    return width > 0 ? rect.width() / width : zoomFactor();
}

int PdfPageView::pageAtTop() const
{
    const Layout& layout = layoutFor(viewport()->size());
    // Pages are compared with the scrolled top plus the top margin. With no pages the result is 0.
    const int top = verticalScrollBar()->value() + documentMargins().top();
    for (std::size_t page = 0; page < layout.pages.size(); ++page) {
        if (layout.pages[page].bottom() >= top)
            return static_cast<int>(page);
    }
    return std::max(0, static_cast<int>(layout.pages.size()) - 1);
}

int PdfPageView::readingPage() const
{
    return pending_ ? pending_->page : pageAtTop();
}

PdfPageView::Place PdfPageView::placeIn(const Layout& layout, QPoint scroll,
                                        QPointF viewportPoint) const
{
    Place place;
    place.at = viewportPoint;
    if (layout.pages.empty())
        return place;
    // spot is in document coordinates. Past the last page the last page is used, and a spot in a
    // gap maps to a negative y on the following page.
    const QPointF spot = viewportPoint + QPointF(scroll);
    // The page under the spot, or the next one when it is in a gap.
    std::size_t page = 0;
    while (page + 1 < layout.pages.size() && layout.pages[page].bottom() < spot.y())
        ++page;
    const QRect& rect = layout.pages[page];
    const QSizeF size = pointSize(static_cast<int>(page));
    place.page = static_cast<int>(page);
    if (!rect.isEmpty() && !size.isEmpty()) {
        place.point = QPointF((spot.x() - rect.left()) * size.width() / rect.width(),
                              (spot.y() - rect.top()) * size.height() / rect.height());
    }
    return place;
}

PdfPageView::Place PdfPageView::placeAt(QPointF viewportPoint) const
{
    return placeIn(layoutFor(viewport()->size()),
                   QPoint(horizontalScrollBar()->value(), verticalScrollBar()->value()),
                   viewportPoint);
}

void PdfPageView::placeInView(const Place& place)
{
    const QRect rect = pageRect(place.page);
    const QSizeF size = rect.isEmpty() ? QSizeF() : pointSize(place.page);
    if (size.isEmpty())
        return;
    const QPointF spot(rect.left() + place.point.x() * rect.width() / size.width(),
                       rect.top() + place.point.y() * rect.height() / size.height());
    // scrolling_ marks the scroll as the view's own, so scrollContentsBy keeps pending_. The
    // scroll bars clamp values that lie beyond their range.
    scrolling_ = true;
    horizontalScrollBar()->setValue(static_cast<int>(std::lround(spot.x() - place.at.x())));
    verticalScrollBar()->setValue(static_cast<int>(std::lround(spot.y() - place.at.y())));
    scrolling_ = false;
    viewport()->update();
    emit viewChanged();
}

void PdfPageView::scrollToPlace(const Place& place)
{
    if (place.page < 0 || place.page >= pageCount())
        return;
    // Stored before scrolling, so that if the view is not laid out yet, resizeEvent can put the
    // place back.
    pending_ = place;
    placeInView(place);
}

void PdfPageView::scrollToPage(int page)
{
    if (pageCount() < 1)
        return;
    page = std::clamp(page, 0, pageCount() - 1);
    // The page's top edge just below the top margin, its middle in the
    // middle of the view (which matters only for a page wider than that).
    const double middle = pointSize(page).width() / 2;
    // The page's horizontal middle is placed at the viewport's middle, for example x = 400 in an
    // 800 px view.
    scrollToPlace(
        {page, QPointF(middle, 0), QPointF(viewport()->width() / 2.0, documentMargins().top())});
}

void PdfPageView::revealRect(int page, const QRectF& points)
{
    const QRectF shown = viewportRect(page, points);
    if (shown.isEmpty())
        return;
    // Before the view is laid out, "in view" means nothing yet.
    if (isVisible() && QRectF(viewport()->rect()).contains(shown))
        return;
    // Horizontally: the hit's left edge a little in from the left when it
    // lies outside, else where it is.
    const double x = shown.left() < 0 || shown.right() > viewport()->width() ? 24.0 : shown.left();
    // The hit's top left is placed a third down the view, for example at y = 200 in a 600 px view.
    scrollToPlace({page, points.topLeft(), QPointF(x, std::round(viewport()->height() / 3.0))});
}

void PdfPageView::zoomTo(ZoomMode mode, double factor)
{
    // The page point under the viewport's centre, taken before the zoom changes so it can be put
    // back under the centre afterwards.
    const Place keep = placeAt(QPointF(viewport()->width() / 2.0, viewport()->height() / 2.0));
    if (mode == ZoomMode::Custom)
        setZoomFactor(std::clamp(factor, kMinZoom, kMaxZoom));
    setZoomMode(mode);
    if (pageCount() > 0)
        scrollToPlace(keep);
}

void PdfPageView::setHighlights(std::vector<PdfTextHit> hits, int current)
{
    highlights_ = std::move(hits);
    // Hits already located under the same key get their cached rectangles. The rest are located
    // when their page is painted or asked for through hitRects.
    for (PdfTextHit& hit : highlights_) {
        if (hit.located)
            continue;
        if (const auto known = located_.find(keyOf(hit)); known != located_.end()) {
            hit.rects = known->second;
            hit.located = true;
        }
    }
    setCurrentHighlight(current);
}

void PdfPageView::setCurrentHighlight(int current)
{
    // An index outside the list means no current hit.
    current_ = current >= 0 && current < static_cast<int>(highlights_.size()) ? current : -1;
    viewport()->update();
}

void PdfPageView::clearHighlights()
{
    // Empties the rectangle cache as well as the list, and stops any batch that is waiting.
    located_.clear();
    locator_.stop();
    setHighlights({}, -1);
}

void PdfPageView::locate(PdfTextHit& hit)
{
    if (hit.located)
        return;
    // The hit is marked located even when no rectangle comes back, so it is not asked for again.
    hit.rects = locateHit(document(), hit);
    hit.located = true;
    located_[keyOf(hit)] = hit.rects;
}

const QList<QRectF>& PdfPageView::hitRects(int index)
{
    // A static empty list, so a reference can be returned for an index out of range.
    static const QList<QRectF> kNone;
    if (index < 0 || index >= static_cast<int>(highlights_.size()))
        return kNone;
    PdfTextHit& hit = highlights_[static_cast<std::size_t>(index)];
    locate(hit);
    return hit.rects;
}

std::pair<int, int> PdfPageView::pagesInView() const
{
    const Layout& layout = layoutFor(viewport()->size());
    const int first = pageAtTop();
    const int bottom = verticalScrollBar()->value() + viewport()->height();
    int last = first;
    // Extends the range while the next page starts at or above the viewport's bottom edge in
    // document coordinates.
    while (last + 1 < static_cast<int>(layout.pages.size()) &&
           layout.pages[static_cast<std::size_t>(last + 1)].top() <= bottom)
        ++last;
    return {first, last};
}

void PdfPageView::locateHitsInView()
{
    const auto [first, last] = pagesInView();
    QElapsedTimer clock;
    clock.start();
    // This relies on highlights_ being sorted by page. The clock is checked before each hit, so a
    // batch stops after about 8 ms and schedules the next turn.
    auto it = std::lower_bound(highlights_.begin(), highlights_.end(), first,
                               [](const PdfTextHit& hit, int page) { return hit.page < page; });
    for (; it != highlights_.end() && it->page <= last; ++it) {
        if (it->located)
            continue;
        if (clock.elapsed() >= kLocateMilliseconds) {
            locator_.start();
            break;
        }
        locate(*it);
    }
    // Repaints so the hits located in this batch appear.
    viewport()->update();
}

void PdfPageView::paintEvent(QPaintEvent* event)
{
    QPdfView::paintEvent(event);
    // Nothing to draw over the pages: no hits, no selection and no caret.
    if (highlights_.empty() && !hasSelection() && !cursor_)
        return;
    QPainter painter(viewport());
    const QRectF area(event->rect());
    paintSelection(painter, area);
    if (highlights_.empty()) {
        paintCaret(painter);
        return;
    }
    painter.setRenderHint(QPainter::Antialiasing);
    const auto [first, last] = pagesInView();
    bool unknown = false;
    // Hits are in page order: start at the first page in view.
    auto it = std::lower_bound(highlights_.begin(), highlights_.end(), first,
                               [](const PdfTextHit& hit, int page) { return hit.page < page; });
    for (; it != highlights_.end() && it->page <= last; ++it) {
        // Unlocated hits are skipped now; after painting, the locator is started to find them.
        if (!it->located) {
            unknown = true;
            continue;
        }
        const bool current = (it - highlights_.begin()) == current_;
        for (const QRectF& points : it->rects) {
            // Grown by one pixel on each side so the outline is not clipped. Rectangles outside
            // the repainted area are skipped.
            const QRectF rect = viewportRect(it->page, points).adjusted(-1, -1, 1, 1);
            if (!rect.intersects(area))
                continue;
            if (current) {
                painter.setPen(QPen(kCurrentLine, 1.5));
                painter.setBrush(kCurrentFill);
            } else {
                painter.setPen(Qt::NoPen);
                painter.setBrush(kHitFill);
            }
            painter.drawRoundedRect(rect, 2, 2);
        }
    }
    if (unknown && !locator_.isActive())
        locator_.start();
    painter.setRenderHint(QPainter::Antialiasing, false);
    paintCaret(painter);
}

void PdfPageView::resizeEvent(QResizeEvent* event)
{
    // Keep what is at the top left corner there; when the view is laid out
    // for the first time, go where it was last sent.
    std::optional<Place> keep = pending_;
    if (event->oldSize().isValid() && pageCount() > 0) {
        keep = placeIn(layoutFor(event->oldSize()),
                       QPoint(horizontalScrollBar()->value(), verticalScrollBar()->value()),
                       QPointF(0, 0));
    }
    QPdfView::resizeEvent(event);
    if (keep && pageCount() > 0)
        placeInView(*keep);
}

void PdfPageView::scrollContentsBy(int dx, int dy)
{
    QPdfView::scrollContentsBy(dx, dy);
    // Only scrolls the view did not make itself (scrolling_ unset) drop the pending place and
    // report a changed view.
    if (!scrolling_) {
        pending_.reset();
        emit viewChanged();
    }
}

} // namespace perimax
