// The page view's text: selecting it with the mouse (scrolling on past the
// view's edge) and the keys, the caret the keys go on from, the text a
// selection copies, and the links under the mouse.
#include <algorithm>
#include <cmath>

#include <QApplication>
#include <QDateTime>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPdfDocument>
#include <QPdfSelection>
#include <QScrollBar>
#include <QStyleHints>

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
    restartBlink();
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
    restartBlink();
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
        restartBlink();
        viewport()->update();
        emit selectionChanged();
    } else {
        clearSelection();
    }
}

void PdfPageView::mouseMoveEvent(QMouseEvent* event)
{
    if (!(event->buttons() & Qt::LeftButton)) {
        autoScroll_.stop();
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
    dragAt_ = event->position();
    // Past the edge the view scrolls on by itself while the mouse is held.
    if (QRectF(viewport()->rect()).contains(dragAt_))
        autoScroll_.stop();
    else if (!autoScroll_.isActive())
        autoScroll_.start();
    if (const std::optional<TextPoint> at = textPointNear(dragAt_))
        select(*anchor_, *at);
}

std::optional<PdfPageView::TextPoint> PdfPageView::textPointNear(QPointF viewportPoint)
{
    const QPointF held(std::clamp(viewportPoint.x(), 0.0, viewport()->width() - 1.0),
                       std::clamp(viewportPoint.y(), 0.0, viewport()->height() - 1.0));
    if (const std::optional<TextPoint> at = textPointAt(held))
        return at;
    const Place place = placeAt(held);
    if (place.page < 0 || place.page >= pageCount())
        return std::nullopt;
    const int length = static_cast<int>(pageText(place.page).size());
    if (textBoxes_.isEmpty())
        return std::nullopt;
    double top = textBoxes_.front().top();
    double bottom = textBoxes_.front().bottom();
    for (const QRectF& box : textBoxes_) {
        top = std::min(top, box.top());
        bottom = std::max(bottom, box.bottom());
    }
    if (place.point.y() < top)
        return TextPoint{place.page, 0};
    if (place.point.y() > bottom)
        return TextPoint{place.page, length};
    return std::nullopt;
}

void PdfPageView::autoScroll()
{
    if (!dragging_ || !anchor_) {
        autoScroll_.stop();
        return;
    }
    const auto past = [](double at, int size) {
        return at < 0 ? at : (at > size - 1 ? at - (size - 1) : 0.0);
    };
    // The further past the edge, the faster; half a view at most.
    const auto step = [](double distance, int size) {
        if (distance == 0)
            return 0;
        const double pixels = std::min(2 + std::abs(distance) / 2, std::max(2.0, size / 2.0));
        return static_cast<int>(std::lround(distance < 0 ? -pixels : pixels));
    };
    QScrollBar* across = horizontalScrollBar();
    QScrollBar* down = verticalScrollBar();
    const int x = across->value();
    const int y = down->value();
    across->setValue(x + step(past(dragAt_.x(), viewport()->width()), viewport()->width()));
    down->setValue(y + step(past(dragAt_.y(), viewport()->height()), viewport()->height()));
    if (across->value() == x && down->value() == y) {
        // At the end: the next move of the mouse starts it again.
        autoScroll_.stop();
        return;
    }
    if (const std::optional<TextPoint> at = textPointNear(dragAt_))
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
    autoScroll_.stop();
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

PdfPageView::TextPoint PdfPageView::stepFrom(TextPoint at, int key)
{
    // A copy: pageText() of another page replaces the text it refers to.
    const QString text = pageText(at.page);
    const int length = static_cast<int>(text.size());
    int lineStart = at.index;
    while (lineStart > 0 && !isLineEnd(text[lineStart - 1]))
        --lineStart;
    const int column = at.index - lineStart;
    // The line of another page whose start and end are asked for: its
    // first or its last.
    const auto lineOf = [this](int page, bool last) {
        const QString other = pageText(page);
        int start = 0;
        int end = static_cast<int>(other.size());
        if (last) {
            while (end > 0 && isLineEnd(other[end - 1]))
                --end;
            start = end;
            while (start > 0 && !isLineEnd(other[start - 1]))
                --start;
        } else {
            while (start < end && isLineEnd(other[start]))
                ++start;
            end = start;
            while (end < other.size() && !isLineEnd(other[end]))
                ++end;
        }
        return std::pair{start, end};
    };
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
    case Qt::Key_Home:
        at.index = lineStart;
        break;
    case Qt::Key_End:
        while (at.index < length && !isLineEnd(text[at.index]))
            ++at.index;
        break;
    case Qt::Key_Up: {
        // The same column on the line above, on the page above from the
        // first line.
        int end = lineStart;
        while (end > 0 && isLineEnd(text[end - 1]))
            --end;
        if (end > 0) {
            int start = end;
            while (start > 0 && !isLineEnd(text[start - 1]))
                --start;
            at.index = std::min(start + column, end);
        } else if (at.page > 0) {
            const auto [start, stop] = lineOf(at.page - 1, true);
            at = {at.page - 1, std::min(start + column, stop)};
        } else {
            at.index = 0;
        }
        break;
    }
    case Qt::Key_Down: {
        int end = at.index;
        while (end < length && !isLineEnd(text[end]))
            ++end;
        int start = end;
        while (start < length && isLineEnd(text[start]))
            ++start;
        if (start < length) {
            int next = start;
            while (next < length && !isLineEnd(text[next]))
                ++next;
            at.index = std::min(start + column, next);
        } else if (at.page + 1 < pageCount()) {
            const auto [first, stop] = lineOf(at.page + 1, false);
            at = {at.page + 1, std::min(first + column, stop)};
        } else {
            at.index = length;
        }
        break;
    }
    default:
        break;
    }
    return at;
}

std::optional<PdfPageView::TextPoint> PdfPageView::firstLineInView()
{
    const auto [first, last] = pagesInView();
    // The topmost line whose top is in view; a line cut off at the top is
    // not the first one the reader sees.
    for (int page = first; page <= std::min(last + 1, pageCount() - 1); ++page) {
        const QString text = pageText(page);
        const int length = static_cast<int>(text.size());
        // First by the runs QtPdf gives with the text (a line or part of
        // one each): the topmost in view, and the line under its start.
        const QList<QRectF> runs = textBoxes_;
        std::optional<QRectF> topRun;
        for (const QRectF& run : runs) {
            const QRectF shown = viewportRect(page, run);
            if (run.height() > 0 && shown.top() >= -1 && (!topRun || shown.top() < topRun->top()))
                topRun = shown;
        }
        if (topRun) {
            const std::optional<TextPoint> under =
                textPointAt(QPointF(topRun->left() + 1, topRun->center().y()));
            if (under && under->page == page) {
                int start = std::clamp(under->index, 0, length);
                while (start < length && isLineEnd(text[start]))
                    ++start;
                while (start > 0 && !isLineEnd(text[start - 1]))
                    --start;
                return TextPoint{page, start};
            }
        }
        // Else line by line (a QtPdf call each).
        std::optional<TextPoint> best;
        double bestTop = 0;
        for (int start = 0; start < length;) {
            int end = start;
            while (end < length && !isLineEnd(text[end]))
                ++end;
            if (end > start) {
                const QRectF box =
                    document()->getSelectionAtIndex(page, start, end - start).boundingRectangle();
                const double top = viewportRect(page, box).top();
                if (box.height() > 0 && top >= -1 && (!best || top < bestTop)) {
                    best = TextPoint{page, start};
                    bestTop = top;
                }
            }
            start = end;
            while (start < length && isLineEnd(text[start]))
                ++start;
        }
        if (best)
            return best;
    }
    return std::nullopt;
}

QRectF PdfPageView::caretBox(TextPoint at)
{
    const std::tuple key{at.page, at.index, loads_};
    if (caretBoxOf_ == key)
        return caretBox_;
    caretBoxOf_ = key;
    caretBox_ = {};
    const QString text = pageText(at.page);
    const int length = static_cast<int>(text.size());
    const auto shapeOf = [&](int i) {
        if (i < 0 || i >= length || isLineEnd(text[i]))
            return QRectF();
        const QRectF box = document()->getSelectionAtIndex(at.page, i, 1).boundingRectangle();
        return box.width() > 0 && box.height() > 0 ? box : QRectF();
    };
    // Before the character after it; at a line's end (or before a blank
    // QtPdf put in, which has no shape) after the one before.
    // The shapes are the letters' ink: the caret goes between two of them,
    // or a little apart from the one it stands beside, never over a stem.
    const QRectF after = shapeOf(at.index);
    const QRectF before = shapeOf(at.index - 1);
    QRectF beside;
    double x = 0;
    const bool between = !after.isEmpty() && !before.isEmpty() && before.right() <= after.left() &&
        after.left() - before.right() < after.height() && before.bottom() > after.top() &&
        before.top() < after.bottom();
    if (between) {
        beside = after;
        x = (before.right() + after.left()) / 2;
    } else if (!after.isEmpty()) {
        beside = after;
        x = after.left() - after.height() / 12;
    } else if (!before.isEmpty()) {
        beside = before;
        x = before.right() + before.height() / 12;
    } else if (const QRectF next = shapeOf(at.index + 1); !next.isEmpty()) {
        beside = next;
        x = next.left() - next.height() / 12;
    }
    if (beside.isEmpty())
        return caretBox_;
    // As high as its line: a character's shape is as small as the letter
    // ("e" lower than "E"). A "line" of QtPdf's text that spans several
    // printed ones (a table, say) is no measure.
    int start = std::min(at.index, length);
    while (start > 0 && !isLineEnd(text[start - 1]))
        --start;
    int end = start;
    while (end < length && !isLineEnd(text[end]))
        ++end;
    const QRectF line = end > start
        ? document()->getSelectionAtIndex(at.page, start, end - start).boundingRectangle()
        : QRectF();
    if (line.height() > 0 && line.height() < 3 * beside.height() && line.top() <= beside.top() &&
        line.bottom() >= beside.bottom())
        beside = line;
    caretBox_ = QRectF(x, beside.top(), 0, beside.height());
    return caretBox_;
}

QRectF PdfPageView::caretRect()
{
    if (!cursor_ || cursor_->page < 0 || cursor_->page >= pageCount())
        return {};
    const QRectF box = caretBox(*cursor_);
    if (box.height() <= 0)
        return {};
    const QRectF line = viewportRect(cursor_->page, box);
    // A thin line, a little wider on a page zoomed far in.
    const double width = std::clamp(std::round(effectiveZoom()), 1.0, 2.0);
    return QRectF(line.left() - width / 2, line.top(), width, line.height());
}

bool PdfPageView::caretInView()
{
    const QRectF caret = caretRect();
    return !caret.isEmpty() && QRectF(viewport()->rect()).intersects(caret);
}

void PdfPageView::restartBlink()
{
    caretOn_ = true;
    const int flash = QGuiApplication::styleHints()->cursorFlashTime();
    // The desktop's flash time is a whole period, on and off; 0 keeps the
    // caret steady.
    if (cursor_ && hasFocus() && flash > 0)
        blink_.start(flash / 2);
    else
        blink_.stop();
}

void PdfPageView::updateCaret()
{
    for (const QRectF& rect : {caretDrawn_, caretRect()})
        if (!rect.isEmpty())
            viewport()->update(rect.toAlignedRect().adjusted(-2, -2, 2, 2));
}

void PdfPageView::paintCaret(QPainter& painter)
{
    caretDrawn_ = {};
    if (!caretOn_ || !hasFocus())
        return;
    caretDrawn_ = caretRect();
    if (!caretDrawn_.isEmpty())
        painter.fillRect(caretDrawn_, palette().color(QPalette::Text));
}

void PdfPageView::moveCaret(int key, bool extend)
{
    if (pageCount() < 1)
        return;
    TextPoint anchor;
    TextPoint at;
    // Go on from the caret while the reader sees it, or to extend what is
    // selected; else from the first line in view.
    if (anchor_ && cursor_ && (caretInView() || (extend && hasSelection()))) {
        anchor = *anchor_;
        at = *cursor_;
    } else {
        at = firstLineInView().value_or(TextPoint{readingPage(), 0});
        anchor = at;
    }
    if (!extend && anchor != at && (key == Qt::Key_Left || key == Qt::Key_Right)) {
        // As in a text field: the arrow leaves the selection at its side.
        at = key == Qt::Key_Left ? std::min(anchor, at) : std::max(anchor, at);
    } else {
        at = stepFrom(at, key);
    }
    select(extend ? anchor : at, at);
    revealCaret();
}

void PdfPageView::revealCaret()
{
    const QRectF caret = caretRect();
    if (caret.isEmpty())
        return;
    // Only as far as it takes, with a little room round it.
    const auto by = [](double from, double to, int size) {
        const double room = std::min(24.0, size / 4.0);
        if (from < 0)
            return static_cast<int>(std::floor(from - room));
        if (to > size)
            return static_cast<int>(std::ceil(to - size + room));
        return 0;
    };
    QScrollBar* down = verticalScrollBar();
    QScrollBar* across = horizontalScrollBar();
    down->setValue(down->value() + by(caret.top(), caret.bottom(), viewport()->height()));
    across->setValue(across->value() + by(caret.left(), caret.right(), viewport()->width()));
}

void PdfPageView::keyPressEvent(QKeyEvent* event)
{
    if (event == QKeySequence::SelectAll) {
        selectPage(readingPage());
        return;
    }
    const Qt::KeyboardModifiers mods = event->modifiers() & ~Qt::KeypadModifier;
    const int key = event->key();
    const bool arrow =
        key == Qt::Key_Left || key == Qt::Key_Right || key == Qt::Key_Up || key == Qt::Key_Down;
    // Shift extends the selection from the caret, by a character, a line,
    // or to the line's start or end.
    if ((arrow || key == Qt::Key_Home || key == Qt::Key_End) && mods == Qt::ShiftModifier) {
        moveCaret(key, true);
        return;
    }
    if (arrow && mods == Qt::NoModifier && caretInView()) {
        moveCaret(key, false);
        return;
    }
    if (key == Qt::Key_Escape && hasSelection()) {
        // The caret stays where the selection ended.
        select(*cursor_, *cursor_);
        return;
    }
    // Home and End: the top and the end of the page read; with Ctrl, of
    // the document.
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

void PdfPageView::focusInEvent(QFocusEvent* event)
{
    QPdfView::focusInEvent(event);
    restartBlink();
    updateCaret();
}

void PdfPageView::focusOutEvent(QFocusEvent* event)
{
    QPdfView::focusOutEvent(event);
    blink_.stop();
    autoScroll_.stop();
    updateCaret();
}

QVariant PdfPageView::inputMethodQuery(Qt::InputMethodQuery query) const
{
    // The keyboard's context menu opens at the caret. In the viewport's
    // coordinates, as a right click gives them to the menu. The caret's
    // place is cached, hence the cast.
    if (query == Qt::ImCursorRectangle && cursor_) {
        const QRectF caret = const_cast<PdfPageView*>(this)->caretRect();
        if (!caret.isEmpty() && QRectF(viewport()->rect()).intersects(caret))
            return caret.toAlignedRect();
    }
    return QPdfView::inputMethodQuery(query);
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
