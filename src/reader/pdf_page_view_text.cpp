// The page view's text: selecting it with the mouse and the keys, the text
// a selection copies, and the links under the mouse.
#include <algorithm>

#include <QApplication>
#include <QDateTime>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPdfDocument>
#include <QPdfSelection>
#include <QScrollBar>

#include "reader/pdf_links.h"
#include "reader/pdf_page_view.h"
#include "search/text_rules.h"

namespace perimax {
namespace {

bool isLineEnd(QChar c)
{
    return c == QLatin1Char('\n') || c == QLatin1Char('\r');
}

// A word as a double click takes it: letters, digits and what joins them
// inside a number or an abbreviation ("0,4", "Abs.2").
bool inWord(QChar c)
{
    return c.isLetterOrNumber() || c == QChar(0xAD) || c == QChar(0xFFFE);
}

} // namespace

std::pair<PdfPageView::TextPoint, PdfPageView::TextPoint> PdfPageView::selection() const
{
    if (!anchor_ || !cursor_)
        return {};
    return std::minmax(*anchor_, *cursor_);
}

void PdfPageView::select(TextPoint anchor, TextPoint cursor)
{
    if (anchor_ == anchor && cursor_ == cursor)
        return;
    anchor_ = anchor;
    cursor_ = cursor;
    selectionRects_.clear();
    viewport()->update();
    emit selectionChanged();
}

void PdfPageView::clearSelection()
{
    if (!anchor_ && !cursor_)
        return;
    anchor_.reset();
    cursor_.reset();
    selectionRects_.clear();
    viewport()->update();
    emit selectionChanged();
}

void PdfPageView::selectPage(int page)
{
    if (page < 0 || page >= pageCount())
        return;
    select({page, 0}, {page, static_cast<int>(pageText(page).size())});
}

const QString& PdfPageView::pageText(int page)
{
    if (page != textPage_ || textLoads_ != loads_) {
        textPage_ = page;
        textLoads_ = loads_;
        textBoxes_.clear();
        text_.clear();
        if (page >= 0 && page < pageCount()) {
            const QPdfSelection all = document()->getAllText(page);
            text_ = all.text();
            for (const QPolygonF& polygon : all.bounds())
                textBoxes_ << polygon.boundingRect();
        }
    }
    return text_;
}

std::pair<int, int> PdfPageView::selectedRange(int page)
{
    const auto [first, last] = selection();
    if (!hasSelection() || page < first.page || page > last.page)
        return {0, 0};
    const int from = page == first.page ? first.index : 0;
    const int to = page == last.page ? last.index : static_cast<int>(pageText(page).size());
    return {from, std::max(from, to)};
}

QString PdfPageView::selectedText()
{
    if (!hasSelection())
        return {};
    const auto [first, last] = selection();
    QStringList parts;
    for (int page = first.page; page <= last.page; ++page) {
        const auto [from, to] = selectedRange(page);
        const QString text = search::normaliseText(pageText(page).mid(from, to - from), false).text;
        if (!text.isEmpty())
            parts << text;
    }
    return parts.join(QLatin1Char(' '));
}

std::optional<PdfPageView::TextPoint> PdfPageView::textPointAt(QPointF viewportPoint)
{
    const Place place = placeAt(viewportPoint);
    if (pageCount() < 1 || place.page < 0 || place.page >= pageCount())
        return std::nullopt;
    QPdfDocument* doc = document();
    const int length = static_cast<int>(pageText(place.page).size());
    if (length == 0)
        return std::nullopt;
    // QtPdf finds text between two points: from the first character to the
    // point, the selection ends where the caret goes (after a character
    // when the point is past its middle).
    const QRectF first = doc->getSelectionAtIndex(place.page, 0, 1).boundingRectangle();
    QPdfSelection span = doc->getSelection(place.page, first.center(), place.point);
    if (span.isValid() && span.startIndex() >= 0)
        return TextPoint{place.page, std::clamp(span.endIndex(), 0, length)};
    // Beside a line (past its end, in the margin before it): its nearest
    // character.
    for (const QRectF& box : textBoxes_) {
        if (place.point.y() < box.top() || place.point.y() > box.bottom())
            continue;
        const QPointF inside(std::clamp(place.point.x(), box.left() + 0.5, box.right() - 0.5),
                             box.center().y());
        span = doc->getSelection(place.page, first.center(), inside);
        if (span.isValid() && span.startIndex() >= 0)
            return TextPoint{place.page, std::clamp(span.endIndex(), 0, length)};
        if (box.contains(first.center()))
            return TextPoint{place.page, place.point.x() > first.center().x() ? 1 : 0};
    }
    // Nothing between them: on the first character, or off the text.
    const QRectF near = first.adjusted(-4, -4, 4, 4);
    if (near.contains(place.point))
        return TextPoint{place.page, place.point.x() > first.center().x() ? 1 : 0};
    return std::nullopt;
}

void PdfPageView::selectUnit(TextPoint at, bool line)
{
    const QString& text = pageText(at.page);
    int from = std::clamp(at.index, 0, static_cast<int>(text.size()));
    int to = from;
    if (line) {
        while (from > 0 && !isLineEnd(text[from - 1]))
            --from;
        while (to < text.size() && !isLineEnd(text[to]))
            ++to;
    } else {
        // The caret may stand right after the word clicked.
        if (to < text.size() && !inWord(text[to]) && from > 0 && inWord(text[from - 1]))
            --from, --to;
        while (from > 0 && inWord(text[from - 1]))
            --from;
        while (to < text.size() && inWord(text[to]))
            ++to;
    }
    select({at.page, from}, {at.page, to});
}

const QList<QRectF>& PdfPageView::selectionRects(int page)
{
    auto known = selectionRects_.find(page);
    if (known != selectionRects_.end())
        return known->second;
    QList<QRectF> rects;
    const auto [from, to] = selectedRange(page);
    if (to > from) {
        for (const QPolygonF& polygon :
             document()->getSelectionAtIndex(page, from, to - from).bounds())
            rects << polygon.boundingRect();
    }
    return selectionRects_.emplace(page, std::move(rects)).first->second;
}

void PdfPageView::paintSelection(QPainter& painter, const QRectF& area)
{
    if (!hasSelection())
        return;
    const auto [first, last] = selection();
    const auto [top, bottom] = pagesInView();
    // The desktop's selection colour, the page showing through.
    QColor fill = palette().color(QPalette::Highlight);
    fill.setAlpha(90);
    painter.setPen(Qt::NoPen);
    painter.setBrush(fill);
    for (int page = std::max(first.page, top); page <= std::min(last.page, bottom); ++page) {
        for (const QRectF& points : selectionRects(page)) {
            const QRectF rect = viewportRect(page, points);
            if (rect.intersects(area))
                painter.drawRect(rect);
        }
    }
}

PdfPageView::Place PdfPageView::placeAtTop() const
{
    // Just below the top margin: a page scrolled to lies under it, not the
    // gap above it.
    return placeAt(QPointF(viewport()->width() / 2.0, documentMargins().top() + 1));
}

// ------------------------------------------------------------------- mouse

void PdfPageView::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        QPdfView::mousePressEvent(event);
        return;
    }
    setFocus(Qt::MouseFocusReason);
    pressedAt_ = event->position();
    dragging_ = false;
    const std::optional<TextPoint> at = textPointAt(event->position());
    // The third click of three quick ones: the line.
    if (at && lastDoubleClick_ >= 0 &&
        QDateTime::currentMSecsSinceEpoch() - lastDoubleClick_ <
            QApplication::doubleClickInterval()) {
        lastDoubleClick_ = -1;
        selectUnit(*at, true);
        return;
    }
    if (event->modifiers() & Qt::ShiftModifier && anchor_ && at) {
        select(*anchor_, *at);
        return;
    }
    if (at) {
        anchor_ = at;
        cursor_ = at;
        selectionRects_.clear();
        viewport()->update();
        emit selectionChanged();
    } else {
        clearSelection();
    }
}

void PdfPageView::mouseMoveEvent(QMouseEvent* event)
{
    if (!(event->buttons() & Qt::LeftButton)) {
        const bool onLink = linkAt(event->position()).has_value();
        viewport()->setCursor(onLink ? Qt::PointingHandCursor : Qt::IBeamCursor);
        QPdfView::mouseMoveEvent(event);
        return;
    }
    if (!anchor_)
        return;
    if (!dragging_ &&
        (event->position() - pressedAt_).manhattanLength() < QApplication::startDragDistance())
        return;
    dragging_ = true;
    if (const std::optional<TextPoint> at = textPointAt(event->position()))
        select(*anchor_, *at);
}

void PdfPageView::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && !dragging_ && !hasSelection()) {
        // A click, not a drag: a link under it is followed.
        if (const std::optional<Link> link = linkAt(event->position())) {
            emit linkActivated(*link);
            return;
        }
    }
    dragging_ = false;
    QPdfView::mouseReleaseEvent(event);
}

void PdfPageView::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        QPdfView::mouseDoubleClickEvent(event);
        return;
    }
    lastDoubleClick_ = QDateTime::currentMSecsSinceEpoch();
    if (const std::optional<TextPoint> at = textPointAt(event->position()))
        selectUnit(*at, false);
}

// -------------------------------------------------------------------- keys

void PdfPageView::moveCursor(int key)
{
    if (!cursor_) {
        const TextPoint start{readingPage(), 0};
        anchor_ = start;
        cursor_ = start;
    }
    TextPoint at = *cursor_;
    const QString& text = pageText(at.page);
    const int length = static_cast<int>(text.size());
    switch (key) {
    case Qt::Key_Left:
        if (at.index > 0)
            --at.index;
        else if (at.page > 0)
            at = {at.page - 1, static_cast<int>(pageText(at.page - 1).size())};
        break;
    case Qt::Key_Right:
        if (at.index < length)
            ++at.index;
        else if (at.page + 1 < pageCount())
            at = {at.page + 1, 0};
        break;
    case Qt::Key_Up:
    case Qt::Key_Down: {
        // The same column on the line above or below.
        int lineStart = at.index;
        while (lineStart > 0 && !isLineEnd(text[lineStart - 1]))
            --lineStart;
        const int column = at.index - lineStart;
        if (key == Qt::Key_Up) {
            int end = lineStart;
            while (end > 0 && isLineEnd(text[end - 1]))
                --end;
            int start = end;
            while (start > 0 && !isLineEnd(text[start - 1]))
                --start;
            at.index = lineStart == 0 ? 0 : std::min(start + column, end);
        } else {
            int end = at.index;
            while (end < length && !isLineEnd(text[end]))
                ++end;
            int start = end;
            while (start < length && isLineEnd(text[start]))
                ++start;
            int next = start;
            while (next < length && !isLineEnd(text[next]))
                ++next;
            at.index = end == length ? length : std::min(start + column, next);
        }
        break;
    }
    default:
        return;
    }
    select(*anchor_, at);
    if (const QList<QRectF>& rects = selectionRects(at.page); !rects.isEmpty())
        revealRect(at.page, at < *anchor_ ? rects.front() : rects.back());
}

void PdfPageView::keyPressEvent(QKeyEvent* event)
{
    if (event == QKeySequence::SelectAll) {
        selectPage(readingPage());
        return;
    }
    const bool arrow = event->key() == Qt::Key_Left || event->key() == Qt::Key_Right ||
        event->key() == Qt::Key_Up || event->key() == Qt::Key_Down;
    if (arrow && event->modifiers() == Qt::ShiftModifier) {
        moveCursor(event->key());
        return;
    }
    if (event->key() == Qt::Key_Escape && hasSelection()) {
        clearSelection();
        return;
    }
    // Home and End: the top and the end of the page read; with Ctrl, of
    // the document.
    const Qt::KeyboardModifiers mods = event->modifiers() & ~Qt::KeypadModifier;
    if ((event->key() == Qt::Key_Home || event->key() == Qt::Key_End) &&
        (mods == Qt::NoModifier || mods == Qt::ControlModifier) && pageCount() > 0) {
        const bool end = event->key() == Qt::Key_End;
        const int page = mods == Qt::ControlModifier ? (end ? pageCount() - 1 : 0) : readingPage();
        emit placeLeft(placeAtTop());
        if (end) {
            const QSizeF size = pointSize(page);
            scrollToPlace({page, QPointF(size.width() / 2, size.height()),
                           QPointF(viewport()->width() / 2.0,
                                   viewport()->height() - documentMargins().bottom())});
        } else {
            scrollToPage(page);
        }
        return;
    }
    QPdfView::keyPressEvent(event);
}

// ------------------------------------------------------------------- links

const std::vector<PdfPageView::Link>& PdfPageView::linksOf(int page)
{
    auto known = links_.find(page);
    if (known != links_.end())
        return known->second;
    std::vector<Link> links;
    QPdfLinkModel model;
    model.setDocument(document());
    model.setPage(page);
    // The model's roles by their names: the same in every Qt that has it.
    QHash<QByteArray, int> roles;
    const QHash<int, QByteArray> names = model.roleNames();
    for (auto it = names.begin(); it != names.end(); ++it)
        roles.insert(it.value(), it.key());
    for (int row = 0; row < model.rowCount(); ++row) {
        const QModelIndex item = model.index(row);
        Link link;
        link.url = model.data(item, roles.value("url", -1)).toUrl();
        link.page = link.url.isEmpty() ? model.data(item, roles.value("page", -1)).toInt() : -1;
        link.location = model.data(item, roles.value("location", -1)).toPointF();
        const QVariant rect = model.data(item, roles.value("rectangle", -1));
        if (rect.canConvert<QRectF>())
            link.rects << rect.toRectF();
        if (!link.url.isEmpty() || (link.page >= 0 && link.page < pageCount()))
            links.push_back(std::move(link));
    }
    return links_.emplace(page, std::move(links)).first->second;
}

std::optional<PdfPageView::Link> PdfPageView::linkAt(QPointF viewportPoint)
{
    if (pageCount() < 1)
        return std::nullopt;
    if (linkLoads_ != loads_) {
        links_.clear();
        linkLoads_ = loads_;
    }
    const Place place = placeAt(viewportPoint);
    if (!pageRect(place.page)
             .contains((viewportPoint +
                        QPointF(horizontalScrollBar()->value(), verticalScrollBar()->value()))
                           .toPoint()))
        return std::nullopt;
    for (const Link& link : linksOf(place.page)) {
        for (const QRectF& rect : link.rects) {
            if (rect.contains(place.point))
                return link;
        }
    }
    return std::nullopt;
}

} // namespace perimax
