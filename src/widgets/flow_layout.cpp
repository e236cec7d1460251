/*
 * Wraps layout items into rows, keeping groups of widgets together where a row can hold them.
 * items_ pairs each item with a group number: addGroup gives all its widgets one number, and
 * addItem gives each item a fresh one. A group is a run of consecutive entries sharing a number.
 * arrange does the row breaking both for heightForWidth, which only measures, and for setGeometry,
 * which also places the items, so the two always agree.
 */
#include "widgets/flow_layout.h"

#include <algorithm>
#include <vector>

#include <QWidget>

namespace perimax {

FlowLayout::FlowLayout(QWidget* parent) : QLayout(parent)
{ }

FlowLayout::~FlowLayout()
{
    // The layout owns its items; taking index 0 until it returns null empties items_ and deletes
    // each one.
    while (QLayoutItem* item = takeAt(0))
        delete item;
}

void FlowLayout::addGroup(const QList<QWidget*>& widgets)
{
    for (QWidget* widget : widgets) {
        // Makes the widget a child of the layout's parent widget, as QLayout::addWidget would.
        addChildWidget(widget);
        items_.append({new QWidgetItemV2(widget), nextGroup_});
    }
    ++nextGroup_;
    invalidate();
}

void FlowLayout::addItem(QLayoutItem* item)
{
    items_.append({item, nextGroup_++});
    invalidate();
}

QLayoutItem* FlowLayout::itemAt(int index) const
{
    return index >= 0 && index < items_.size() ? items_[index].item : nullptr;
}

QLayoutItem* FlowLayout::takeAt(int index)
{
    if (index < 0 || index >= items_.size())
        return nullptr;
    QLayoutItem* item = items_.takeAt(index).item;
    invalidate();
    return item;
}

int FlowLayout::heightForWidth(int width) const
{
    return arrange(QRect(0, 0, width, 0), false);
}

QSize FlowLayout::sizeHint() const
{
    const QMargins m = contentsMargins();
    int width = 0;
    int height = 0;
    int lastGroup = -1;
    // Hidden or empty items take no room and no gap; spacing() can be negative when unset, so it
    // is clamped to 0. Two groups [40, 30] and [50] with spacing 4 and group spacing 12 give
    // 40+4+30+12+50 = 136.
    for (const Entry& e : items_) {
        if (e.item->isEmpty())
            continue;
        if (lastGroup >= 0)
            width += e.group == lastGroup ? std::max(0, spacing()) : groupSpacing_;
        const QSize hint = e.item->sizeHint();
        width += hint.width();
        height = std::max(height, hint.height());
        lastGroup = e.group;
    }
    return QSize(width, height).grownBy(m);
}

QSize FlowLayout::minimumSize() const
{
    QSize widest;
    // Width and height are maximised separately, so the result can be wider than one widget and
    // taller than another.
    for (const Entry& e : items_)
        if (!e.item->isEmpty())
            widest = widest.expandedTo(e.item->sizeHint());
    return widest.grownBy(contentsMargins());
}

void FlowLayout::setGeometry(const QRect& rect)
{
    QLayout::setGeometry(rect);
    arrange(rect, true);
}

int FlowLayout::arrange(const QRect& rect, bool apply) const
{
    const QRect area = rect.marginsRemoved(contentsMargins());
    const int right = area.x() + area.width();
    const int hSpacing = std::max(0, spacing());

    struct Placed {
        QLayoutItem* item;
        QRect geometry;
    };
    std::vector<Placed> row;
    int x = area.x();
    int y = area.y();
    int rowHeight = 0;
    // Centres each item in the row's height, so an item 14 high in a row 20 high moves down 3. Row
    // spacing is added only after a row that holds something.
    const auto endRow = [&] {
        // Each widget in the middle of its row's height.
        if (apply)
            for (Placed& p : row)
                p.item->setGeometry(
                    p.geometry.translated(0, (rowHeight - p.geometry.height()) / 2));
        if (!row.empty())
            y += rowHeight + rowSpacing_;
        row.clear();
        x = area.x();
        rowHeight = 0;
    };

    for (qsizetype i = 0; i < items_.size();) {
        // One group: items i .. end-1.
        qsizetype end = i;
        int groupWidth = 0;
        for (; end < items_.size() && items_[end].group == items_[i].group; ++end) {
            if (items_[end].item->isEmpty())
                continue;
            groupWidth += (groupWidth > 0 ? hSpacing : 0) + items_[end].item->sizeHint().width();
        }
        // A group that overflows the current row starts a new one only if it fits within the whole
        // width. A wider group stays where it is and wraps item by item below.
        if (groupWidth > 0 && !row.empty() && x + groupSpacing_ + groupWidth > right &&
            groupWidth <= area.width())
            endRow();
        bool firstInGroup = true;
        for (; i < end; ++i) {
            QLayoutItem* item = items_[i].item;
            if (item->isEmpty())
                continue;
            QSize size = item->sizeHint();
            // No item is wider than the area, so an item never leaves the area on its own row.
            size.setWidth(std::min(size.width(), area.width()));
            int gap = row.empty() ? 0 : (firstInGroup ? groupSpacing_ : hSpacing);
            if (!row.empty() && x + gap + size.width() > right) {
                endRow();
                gap = 0;
            }
            row.push_back({item, QRect(QPoint(x + gap, y), size)});
            x += gap + size.width();
            rowHeight = std::max(rowHeight, size.height());
            firstInGroup = false;
        }
    }
    // Something was placed if the last row holds items or an earlier row was ended. The trailing
    // row spacing is then taken off: rows 20 and 24 high with spacing 2 end at y 48 and use 46.
    const bool any = !row.empty() || y > area.y();
    endRow();
    const int used = any ? y - rowSpacing_ - area.y() : 0;
    const QMargins m = contentsMargins();
    return used + m.top() + m.bottom();
}

} // namespace perimax
