// The navigation panel as a user meets it: a real widget on the offscreen
// platform, read off by position, clicked with the mouse and the keyboard.
#include <algorithm>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include <QApplication>
#include <QEnterEvent>
#include <QImage>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include "core/object_names.h"
#include "gui/main_window.h"
#include "gui/resources.h"
#include "widgets/nav_bar.h"

using perimax::NavBar;
using perimax::NavBarItem;

namespace {

// The number in ":/pictures/nav/NN.png".
int pictureNumber(const NavBarItem* item)
{
    // Takes the last path part and then the part before its first dot: ":/pictures/nav/07.png"
    // gives "07.png", then "07", and toInt makes that 7.
    return item->pictureFile()
        .section(QLatin1Char('/'), -1)
        .section(QLatin1Char('.'), 0, 0)
        .toInt();
}

// Each test gets a fresh bar from createProductNavBar with no parent, owned here and shown at the
// window's size before the test body runs, so positions, scrolling and clicks act on a laid-out
// widget.
class NavBarPanel : public ::testing::Test {
protected:
    // Registered once for the suite, before any bar loads its pictures from the resource paths.
    static void SetUpTestSuite() { perimaxInitResources(); }

    void SetUp() override
    {
        // PanelLinks is 201 pixels wide; the window leaves about 490 for it.
        bar.resize(201, 490);
        bar.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&bar));
    }

    // The links as they stand in the panel, top first.
    std::vector<NavBarItem*> itemsTopDown()
    {
        // findChildren gives no order by place, so the links are sorted by their top edge mapped
        // into the scrolled content widget; mapping into the content and not the viewport keeps
        // the order the same whatever the scroll position.
        auto items = bar.findChildren<NavBarItem*>();
        std::sort(items.begin(), items.end(), [this](NavBarItem* a, NavBarItem* b) {
            return a->mapTo(bar.widget(), QPoint()).y() < b->mapTo(bar.widget(), QPoint()).y();
        });
        return {items.begin(), items.end()};
    }

    void clickItem(NavBarItem* item)
    {
        // Lower links lie below the 490-pixel height, so the link is scrolled into view first, as
        // a user would have to.
        bar.ensureWidgetVisible(item);
        QTest::mouseClick(item, Qt::LeftButton, {}, item->rect().center());
    }

    // ownedBar is declared before bar, and members are built in declaration order; with the two
    // swapped, bar would bind to a still-empty pointer.
    std::unique_ptr<NavBar> ownedBar{perimax::createProductNavBar(nullptr)};
    NavBar& bar = *ownedBar;
};

TEST_F(NavBarPanel, ListsTheElevenProgrammesInGroupOrder)
{
    // position, Tag, picture index, caption
    using Row = std::tuple<int, int, int, std::string>;
    // Example row: the first link from the top has tag 6, shows picture 0 and reads "Perimax
    // Baurecht".
    const std::vector<Row> expected = {
        {1, 6, 0, "Perimax Baurecht"},       {2, 0, 1, "Perimax Statik"},
        {3, 1, 2, "Perimax Bauphysik"},      {4, 2, 6, "Perimax Brandschutz"},
        {5, 3, 7, "Perimax Aufmaß"},         {6, 4, 8, "Perimax Ausschreibung"},
        {7, 10, 5, "Perimax Schallschutz"},  {8, 5, 4, "Perimax Kalkulation"},
        {9, 8, 3, "Perimax Energieausweis"}, {10, 9, 9, "Perimax Bautagebuch"},
        {11, 7, 10, "Perimax Vermessung"},
    };
    std::vector<Row> shown;
    int position = 0;
    for (NavBarItem* item : itemsTopDown()) {
        // Pre-increment numbers the positions from 1, matching the table.
        shown.emplace_back(++position, item->tag(), pictureNumber(item),
                           item->text().toStdString());
        EXPECT_EQ(item->accessibleName(), item->text());
        // Two levels up from every link is the first group, so all eleven sit in that one group.
        EXPECT_EQ(item->parentWidget()->parentWidget(), bar.groups().front());
    }
    EXPECT_EQ(shown, expected);
    // Guards front() and back(), which would be undefined on an empty vector.
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(std::get<1>(shown.front()), 6);
    EXPECT_EQ(std::get<1>(shown.back()), 7);
}

TEST_F(NavBarPanel, EachLinkShowsItsOwnPicture)
{
    for (NavBarItem* item : itemsTopDown()) {
        const QString file = item->pictureFile();
        const QImage expected(file);
        ASSERT_FALSE(expected.isNull()) << file.toStdString();
        EXPECT_EQ(expected.size(), QSize(48, 48));
        // Both sides are converted to one pixel format, since the pixmap and the decoded file need
        // not come back in the same format; only then is the pixel-by-pixel comparison fair.
        EXPECT_EQ(item->picture().toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied),
                  expected.convertToFormat(QImage::Format_ARGB32_Premultiplied))
            << item->text().toStdString();
    }
}

TEST_F(NavBarPanel, OneExpandedGroupWithItsHeaderAndNothingSelected)
{
    EXPECT_EQ(bar.objectName(), perimax::names::kNavBar);
    auto* group = bar.findChild<perimax::NavBarGroup*>(perimax::names::kNavGroup);
    ASSERT_EQ(group, bar.groups().front());
    // Exactly one group exists, and the named lookup found that same one.
    EXPECT_EQ(bar.findChildren<perimax::NavBarGroup*>().size(), 1);
    EXPECT_EQ(group->header()->text(), "Weitere Programme");
    EXPECT_EQ(group->header()->accessibleName(), "Weitere Programme");
    EXPECT_TRUE(group->isExpanded());

    const QFont font = group->header()->font();
    EXPECT_EQ(font.family(), "MS Sans Serif"); // asked for; Qt matches a sans font
    EXPECT_TRUE(font.bold());
    EXPECT_EQ(font.pixelSize(), 13);

    for (NavBarItem* item : itemsTopDown()) {
        EXPECT_FALSE(item->isDown());
        EXPECT_FALSE(item->isChecked());
        EXPECT_FALSE(item->hasFocus());
    }
}

TEST_F(NavBarPanel, ClickingALinkReportsItsTag)
{
    QSignalSpy spy(&bar, &NavBar::itemClicked);
    std::vector<int> clicked;
    // takeFirst empties the spy after each click, so the check of size 1 counts only the signals
    // of that one click.
    for (NavBarItem* item : itemsTopDown()) {
        clickItem(item);
        ASSERT_EQ(spy.size(), 1) << item->text().toStdString();
        clicked.push_back(spy.takeFirst().at(0).toInt());
    }
    // The tags reported in click order equal the tag column of the expected table, top to bottom.
    EXPECT_EQ(clicked, (std::vector<int>{6, 0, 1, 2, 3, 4, 10, 5, 8, 9, 7}));

    // The keyboard reaches a link as well.
    NavBarItem* item = bar.item(9);
    ASSERT_NE(item, nullptr);
    // The Space key acts on the item with focus, so focus is set first.
    item->setFocus();
    QTest::keyClick(item, Qt::Key_Space);
    ASSERT_EQ(spy.size(), 1);
    EXPECT_EQ(spy.takeFirst().at(0).toInt(), 9);
    // item looks a link up by the tag it reports; the tags run from 0 to 10, so 11 finds nothing.
    EXPECT_EQ(bar.item(11), nullptr);
}

TEST_F(NavBarPanel, ScrollsWhenShortAndFoldsByItsHeader)
{
    // Eleven large links do not fit: the panel scrolls to the bottom one.
    ASSERT_GT(bar.verticalScrollBar()->maximum(), 0);
    NavBarItem* bottom = itemsTopDown().back();
    // The bottom link's lower-left corner lies outside the viewport until the bar scrolls to it.
    EXPECT_FALSE(bar.viewport()->rect().contains(
        bottom->mapTo(bar.viewport(), bottom->rect().bottomLeft())));
    bar.ensureWidgetVisible(bottom);
    EXPECT_TRUE(bar.viewport()->rect().contains(
        bottom->mapTo(bar.viewport(), bottom->rect().bottomLeft())));

    auto* header = bar.groups().front()->header();
    bar.ensureWidgetVisible(header);
    // One click on the header folds the group and hides its links; a second click unfolds it and
    // shows them again.
    QTest::mouseClick(header, Qt::LeftButton, {}, header->rect().center());
    EXPECT_FALSE(bar.groups().front()->isExpanded());
    EXPECT_FALSE(bottom->isVisibleTo(&bar));
    QTest::mouseClick(header, Qt::LeftButton, {}, header->rect().center());
    EXPECT_TRUE(bar.groups().front()->isExpanded());
    EXPECT_TRUE(bottom->isVisibleTo(&bar));
}

} // namespace
