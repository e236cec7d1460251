// The flow layout's rows: groups wrap whole where a row can hold them,
// split only where it cannot; its height follows its width.
#include <memory>
#include <string>
#include <vector>

#include <QWidget>
#include <gtest/gtest.h>

#include "widgets/flow_layout.h"

namespace perimax {
namespace {

// Every widget in the bar is this tall, and rows are this far apart; rowsAt and heightOfRows rely
// on both.
constexpr int kHeight = 20;
constexpr int kRowSpacing = 3;

// Groups "A" | "B C" | "D", 40, 30 + 30 and 50 pixels wide: one row is
// 40 + 10 + 30 + 2 + 30 + 10 + 50 = 172 pixels.
struct Bar {
    Bar()
    {
        // The widgets are children of container, which deletes them; the layout is owned by
        // container too.
        auto make = [this](const char* name, int width) {
            auto* w = new QWidget(&container);
            w->setObjectName(QLatin1String(name));
            w->setFixedSize(width, kHeight);
            return w;
        };
        a = make("A", 40);
        b = make("B", 30);
        c = make("C", 30);
        d = make("D", 50);
        layout = new FlowLayout(&container);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(2);
        layout->setGroupSpacing(10);
        layout->setRowSpacing(kRowSpacing);
        layout->addGroup({a});
        layout->addGroup({b, c});
        layout->addGroup({d});
    }

    // "A B C|D": the widgets shown, by row, each row left to right.
    std::string rowsAt(int width)
    {
        // The height comes from heightForWidth, so the geometry check below sees the layout's own
        // row count.
        container.resize(width, layout->heightForWidth(width));
        layout->setGeometry(container.rect());
        std::string rows;
        // -1 marks that no widget has been placed yet.
        int rowTop = -1;
        int right = 0;
        for (QWidget* w : {a, b, c, d}) {
            if (w->isHidden())
                continue;
            const QRect g = w->geometry();
            EXPECT_LE(g.right(), width - 1) << w->objectName().toStdString() << " sticks out";
            // A widget with the same top is in the same row and must start right of the previous
            // one; any other top must be exactly one row height plus the row spacing lower.
            if (rowTop >= 0 && g.top() == rowTop) {
                EXPECT_GT(g.left(), right) << w->objectName().toStdString() << " overlaps";
                rows += ' ';
            } else if (rowTop >= 0) {
                EXPECT_EQ(g.top(), rowTop + kHeight + kRowSpacing);
                rows += '|';
            }
            rows += w->objectName().toStdString();
            rowTop = g.top();
            right = g.right();
        }
        return rows;
    }

    QWidget container;
    QWidget *a, *b, *c, *d;
    FlowLayout* layout;
};

int heightOfRows(int rows)
{
    // E.g. 2 rows give 2 * 20 + 1 * 3 = 43 pixels.
    return rows * kHeight + (rows - 1) * kRowSpacing;
}

TEST(FlowLayout, GroupsWrapWholeAndSplitOnlyWhereARowCannotHoldThem)
{
    struct Case {
        int width;
        const char* rows;
        int rowCount;
    };
    // The thresholds follow from the widths: A + gap + B C is 40 + 10 + 62 = 112, B C alone needs
    // 62, and D at 50 is the widest single widget, hence the minimum width.
    const Case cases[] = {
        {400, "A B C D", 1}, {172, "A B C D", 1}, {171, "A B C|D", 2}, {112, "A B C|D", 2},
        {111, "A|B C|D", 3}, {62, "A|B C|D", 3},  {61, "A|B|C|D", 4},  {50, "A|B|C|D", 4},
    };
    Bar bar;
    EXPECT_EQ(bar.layout->sizeHint(), QSize(172, kHeight));
    EXPECT_EQ(bar.layout->minimumSize(), QSize(50, kHeight));
    for (const Case& c : cases) {
        EXPECT_EQ(bar.rowsAt(c.width), c.rows) << c.width;
        EXPECT_EQ(bar.layout->heightForWidth(c.width), heightOfRows(c.rowCount)) << c.width;
    }
}

TEST(FlowLayout, HiddenWidgetsTakeNoRoom)
{
    Bar bar;
    bar.c->hide();
    // Without C the row is 40 + 10 + 30 + 10 + 50 = 140; with B hidden as well it is 40 + 10 + 50
    // = 100, since the empty group adds no group spacing.
    EXPECT_EQ(bar.layout->sizeHint(), QSize(140, kHeight));
    EXPECT_EQ(bar.rowsAt(140), "A B D");
    bar.b->hide();
    // A group with nothing shown leaves no gap.
    EXPECT_EQ(bar.layout->sizeHint(), QSize(100, kHeight));
    EXPECT_EQ(bar.rowsAt(100), "A D");
}

} // namespace
} // namespace perimax
