// The map of one figure across the states on the offscreen platform: the
// outlines the build made from the npm package's map, hit-testing, colours,
// keyboard, screen readers and the three exports, read back.
#include <set>
#include <vector>

#include <QAccessible>
#include <QFile>
#include <QFileInfo>
#include <QHelpEvent>
#include <QImage>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QToolTip>
#include <gtest/gtest.h>
#include <private/qguiapplication_p.h>
#include <qpa/qplatformaccessibility.h>
#include <qpa/qplatformintegration.h>

#include "core/object_names.h"
#include "core/states.h"
#include "gui/state_map.h"

namespace perimax {
namespace {

constexpr int kBayern = 1;
constexpr int kBerlin = 2;
constexpr int kBrandenburg = 3;
constexpr int kHamburg = 5;
constexpr int kSchleswigHolstein = 14;

// Abstandsflächen' depth as a sample figure: most states 0,4 H, a few
// others, Hamburg without one.
MapValues sampleValues()
{
    MapValues values;
    for (int i = 0; i < kStateCount; ++i)
        values[i] = MapValue{0.4, QStringLiteral("0,4 H")};
    values[kBerlin] = MapValue{0.4, QStringLiteral("0,4 H")};
    values[kBrandenburg] = MapValue{0.5, QStringLiteral("0,5 H")};
    values[kSchleswigHolstein] = MapValue{0.25, QStringLiteral("0,25 H")};
    values[kHamburg] = std::nullopt;
    return values;
}

class StateMapTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        map_.resize(800, 900);
        map_.setFigure(QStringLiteral("Abstandsflächen: Tiefe"), sampleValues());
    }
    StateMap map_;
};

TEST(StateOutlines, TheBuildsResourceHoldsSixteenStatesInsideTheFrame)
{
    const StateOutlines& outlines = stateOutlines();
    ASSERT_TRUE(outlines.isValid());
    EXPECT_EQ(outlines.frame, QSizeF(586, 793));
    const QRectF frame(QPointF(), outlines.frame);
    for (int i = 0; i < kStateCount; ++i) {
        const QRectF box = outlines.paths[i].boundingRect();
        EXPECT_GT(box.width() * box.height(), 100) << stateCode(i);
        EXPECT_TRUE(frame.contains(box)) << stateCode(i);
        EXPECT_GE(outlines.paths[i].elementCount(), 12) << stateCode(i);
    }
    // Simplified, yet not to a sketch: Bavaria alone keeps hundreds of points.
    EXPECT_GT(outlines.paths[kBayern].elementCount(), 200);
}

TEST(StateOutlines, AResourceThatCannotBeReadIsNamed)
{
    QByteArray all = "frame 586 793\n";
    for (int i = 0; i < kStateCount; ++i)
        all += QByteArray(stateCode(i).data(), 2) + " 0 0 10 0 0 10\n";
    QString error;
    EXPECT_TRUE(parseStateOutlines(all, &error).isValid()) << error.toStdString();

    const struct {
        QByteArray text;
        const char* cause;
    } cases[] = {
        {all + "XX 0 0 10 0 0 10\n", "unbekanntes Land „XX“"},
        {all + "BY 0 0 10 zehn 0 10\n", "keine Zahl"},
        {all + "BY 0 0 10 0\n", "kein Umriss aus Punkten"},
        {all.mid(all.indexOf('\n') + 1), "kein Rahmen angegeben"},
        {"frame 586\n" + all, "kein gültiger Rahmen"},
        {all.left(all.indexOf("TH ")), "kein Umriss für Thüringen"},
    };
    for (const auto& c : cases) {
        const StateOutlines read = parseStateOutlines(c.text, &error);
        EXPECT_FALSE(read.isValid()) << c.cause;
        EXPECT_TRUE(error.contains(QString::fromUtf8(c.cause))) << error.toStdString();
    }
}

TEST_F(StateMapTest, APointFindsTheStateItLiesIn)
{
    EXPECT_EQ(map_.objectName(), QLatin1String(names::kStateMap));
    // The middle of these states' outlines lies inside them; Berlin's lies
    // inside Brandenburg's too, and Berlin is what is there.
    for (int state :
         {kBayern, kBerlin, kHamburg, 6 /* Hessen */, 11 /* Saarland */, 15 /* Thüringen */})
        EXPECT_EQ(map_.stateAt(map_.stateRect(state).center()), state) << stateCode(state);
    // A point of Brandenburg's outline box beside Berlin: Brandenburg.
    const QRectF berlin = map_.stateRect(kBerlin);
    EXPECT_EQ(map_.stateAt(QPointF(berlin.center().x(), berlin.bottom() + 12)), kBrandenburg);
    // Outside Germany, and the legend's column.
    EXPECT_EQ(map_.stateAt(QPointF(4, 4)), -1);
    EXPECT_EQ(map_.stateAt(QPointF(760, 500)), -1);

    // Resized out of proportion, the map stays in proportion: the same
    // state under the same relative point of the drawing.
    map_.resize(1200, 900);
    EXPECT_EQ(map_.stateAt(map_.stateRect(kBayern).center()), kBayern);
    EXPECT_NEAR(map_.stateRect(kBayern).width() / map_.stateRect(kBayern).height(),
                stateOutlines().paths[kBayern].boundingRect().width() /
                    stateOutlines().paths[kBayern].boundingRect().height(),
                0.01);
    EXPECT_EQ(map_.heightForWidth(800), 900);
}

TEST(MapColours, FollowTheValues)
{
    MapValues values = sampleValues();
    const auto colours = mapColours(values);
    EXPECT_EQ(colours[0], colours[kBayern]); // equal values, equal colours
    EXPECT_EQ(colours[kHamburg], noFigureColour());
    EXPECT_NE(colours[kBrandenburg], colours[kBayern]);
    // Darker as the value grows: 0,25 H < 0,4 H < 0,5 H.
    EXPECT_GT(colours[kSchleswigHolstein].lightnessF(), colours[kBayern].lightnessF());
    EXPECT_GT(colours[kBayern].lightnessF(), colours[kBrandenburg].lightnessF());

    // Sixteen distinct values: sixteen colours, none of them the grey.
    for (int i = 0; i < kStateCount; ++i)
        values[i] = MapValue{double(i), QString::number(i)};
    const auto distinct = mapColours(values);
    std::set<QRgb> seen;
    for (const QColor& c : distinct) {
        seen.insert(c.rgb());
        EXPECT_NE(c, noFigureColour());
    }
    EXPECT_EQ(seen.size(), std::size_t(kStateCount));

    // All the same: one colour; none at all: all grey.
    for (auto& v : values)
        v = MapValue{3, QStringLiteral("3 m")};
    const auto same = mapColours(values);
    EXPECT_EQ(std::set<QRgb>({same[0].rgb(), same[7].rgb(), same[15].rgb()}).size(), 1u);
    EXPECT_NE(same[0], noFigureColour());
    for (const QColor& c : mapColours(MapValues{}))
        EXPECT_EQ(c, noFigureColour());
}

TEST_F(StateMapTest, NamesEachStateWithItsFigureForTooltipsAndScreenReaders)
{
    EXPECT_EQ(map_.stateText(kBayern), QStringLiteral("Bayern: 0,4 H"));
    EXPECT_EQ(map_.stateText(kHamburg), QStringLiteral("Hamburg: keine Angabe"));
    EXPECT_EQ(map_.stateText(kStateCount), QString());

    QAccessibleInterface* map = QAccessible::queryAccessibleInterface(&map_);
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(map->text(QAccessible::Name), QStringLiteral("Abstandsflächen: Tiefe"));
    ASSERT_EQ(map->childCount(), kStateCount);
    EXPECT_EQ(map->child(kBayern)->text(QAccessible::Name), QStringLiteral("Bayern: 0,4 H"));
    EXPECT_EQ(map->child(kHamburg)->text(QAccessible::Name),
              QStringLiteral("Hamburg: keine Angabe"));
    EXPECT_EQ(map->child(kBayern)->role(), QAccessible::ListItem);
    EXPECT_EQ(map->indexOfChild(map->child(kBerlin)), kBerlin);
    EXPECT_EQ(map->child(kBayern)->parent(), map);

    // A new figure is read at once.
    MapValues values;
    values[kBayern] = MapValue{3, QStringLiteral("3 m")};
    map_.setFigure(QStringLiteral("Mindestabstand"), values);
    EXPECT_EQ(map->text(QAccessible::Name), QStringLiteral("Mindestabstand"));
    EXPECT_EQ(map->child(kBayern)->text(QAccessible::Name), QStringLiteral("Bayern: 3 m"));

    // Its press action opens the state, as a click does.
    QSignalSpy activated(&map_, &StateMap::stateActivated);
    QAccessibleActionInterface* action = map->child(kBerlin)->actionInterface();
    ASSERT_NE(action, nullptr);
    action->doAction(QAccessibleActionInterface::pressAction());
    ASSERT_EQ(activated.size(), 1);
    EXPECT_EQ(activated[0][0].toInt(), kBerlin);
}

TEST_F(StateMapTest, HoverShowsTheStateAndItsFigure)
{
    map_.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&map_));
    const QPoint at = map_.stateRect(kBayern).center().toPoint();
    QHelpEvent help(QEvent::ToolTip, at, map_.mapToGlobal(at));
    QCoreApplication::sendEvent(&map_, &help);
    EXPECT_EQ(QToolTip::text(), QStringLiteral("Bayern: 0,4 H"));
    QToolTip::hideText();
}

TEST_F(StateMapTest, AClickOnAStateActivatesIt)
{
    map_.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&map_));
    QSignalSpy activated(&map_, &StateMap::stateActivated);
    QTest::mouseClick(&map_, Qt::LeftButton, {}, map_.stateRect(kBayern).center().toPoint());
    QTest::mouseClick(&map_, Qt::LeftButton, {}, QPoint(4, 4)); // beside the map: nothing
    ASSERT_EQ(activated.size(), 1);
    EXPECT_EQ(activated[0][0].toInt(), kBayern);
}

TEST_F(StateMapTest, TheKeyboardMovesAmongTheStatesAndOpensOne)
{
    map_.show();
    map_.activateWindow();
    map_.setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&map_));
    EXPECT_EQ(map_.focusPolicy() & Qt::TabFocus, Qt::TabFocus);
    EXPECT_EQ(map_.focusedState(), 0);

    // Screen readers hear the state that gets the focus.
    static std::vector<int> announced;
    announced.clear();
    QAccessible::installUpdateHandler([](QAccessibleEvent* event) {
        if (event->type() == QAccessible::Focus)
            announced.push_back(event->child());
    });
    // As when a screen reader runs: Qt sends its events only then.
    QPlatformAccessibility* platform =
        QGuiApplicationPrivate::platformIntegration()->accessibility();
    ASSERT_NE(platform, nullptr);
    platform->setActive(true);

    QSignalSpy activated(&map_, &StateMap::stateActivated);
    QTest::keyClick(&map_, Qt::Key_PageDown);
    EXPECT_EQ(map_.focusedState(), kBayern);
    QTest::keyClick(&map_, Qt::Key_Return);
    QTest::keyClick(&map_, Qt::Key_Home);
    QTest::keyClick(&map_, Qt::Key_Space);
    platform->setActive(false);
    QAccessible::installUpdateHandler(nullptr);
    ASSERT_EQ(activated.size(), 2);
    EXPECT_EQ(activated[0][0].toInt(), kBayern);
    EXPECT_EQ(activated[1][0].toInt(), 0);
    EXPECT_EQ(announced, (std::vector<int>{kBayern, 0}));
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(&map_);
    EXPECT_EQ(iface->focusChild(), iface->child(0));
    EXPECT_TRUE(iface->child(0)->state().focused);

    // The focus is seen: Bayern's outline changes as it comes and goes.
    const QRect bayern = map_.stateRect(kBayern).toAlignedRect();
    map_.setFocusedState(kBayern);
    const QImage focused = map_.grab(bayern).toImage();
    map_.setFocusedState(kBerlin);
    EXPECT_NE(map_.grab(bayern).toImage(), focused);

    // The arrows go the way they point: Up from Bayern lands north of it.
    map_.setFocusedState(kBayern);
    QTest::keyClick(&map_, Qt::Key_Up);
    EXPECT_NE(map_.focusedState(), kBayern);
    EXPECT_LT(map_.stateRect(map_.focusedState()).center().y(),
              map_.stateRect(kBayern).center().y());
    // Nothing further north of Schleswig-Holstein: the focus stays.
    map_.setFocusedState(kSchleswigHolstein);
    QTest::keyClick(&map_, Qt::Key_Up);
    EXPECT_EQ(map_.focusedState(), kSchleswigHolstein);

    // Every state is reached with the arrows alone, from every state.
    const int arrows[] = {Qt::Key_Left, Qt::Key_Right, Qt::Key_Up, Qt::Key_Down};
    for (int from = 0; from < kStateCount; ++from) {
        std::set<int> reached{from};
        std::vector<int> open{from};
        while (!open.empty()) {
            const int state = open.back();
            open.pop_back();
            for (int key : arrows) {
                map_.setFocusedState(state);
                QTest::keyClick(&map_, Qt::Key(key));
                if (reached.insert(map_.focusedState()).second)
                    open.push_back(map_.focusedState());
            }
        }
        EXPECT_EQ(reached.size(), std::size_t(kStateCount)) << "from " << stateCode(from);
    }
}

TEST_F(StateMapTest, SavesAsPngSvgAndPdf)
{
    QTemporaryDir folder;
    QString error;
    const QString png = folder.filePath(QStringLiteral("karte.png"));
    ASSERT_TRUE(map_.saveAs(png, &error)) << error.toStdString();
    const QImage image(png);
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(image.size(), StateMap::pngSize());
    // Drawn, not blank: Bavaria's fill where Bavaria is.
    const QRectF bayern = map_.stateRect(kBayern);
    const qreal scale = qreal(image.width()) / map_.width();
    EXPECT_EQ(image.pixelColor((bayern.center() * scale).toPoint()), map_.stateColour(kBayern));

    const QString svg = folder.filePath(QStringLiteral("karte.svg"));
    ASSERT_TRUE(map_.saveAs(svg, &error)) << error.toStdString();
    QFile svgFile(svg);
    ASSERT_TRUE(svgFile.open(QIODevice::ReadOnly));
    const QString svgText = QString::fromUtf8(svgFile.readAll());
    EXPECT_TRUE(svgText.contains(QLatin1String("<svg")));
    EXPECT_GE(svgText.count(QLatin1String("<path")), kStateCount);
    EXPECT_TRUE(svgText.contains(QStringLiteral("Abstandsflächen: Tiefe")));
    EXPECT_TRUE(svgText.contains(QStringLiteral("MapSVG")));
    // The legend's fill of 0,5 H is in it.
    EXPECT_TRUE(svgText.contains(map_.stateColour(kBrandenburg).name()));

    const QString pdf = folder.filePath(QStringLiteral("Karte.PDF"));
    ASSERT_TRUE(map_.saveAs(pdf, &error)) << error.toStdString();
    QFile pdfFile(pdf);
    ASSERT_TRUE(pdfFile.open(QIODevice::ReadOnly));
    EXPECT_TRUE(pdfFile.read(5) == "%PDF-");
    EXPECT_GT(pdfFile.size(), 5000);
}

TEST_F(StateMapTest, AFileThatCannotBeWrittenIsNamedWithItsCause)
{
    QTemporaryDir folder;
    QFile blocker(folder.filePath(QStringLiteral("datei")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    const struct {
        QString path;
        const char* cause;
    } cases[] = {
        {folder.filePath(QStringLiteral("fehlt/karte.png")), "der Ordner"},
        {folder.filePath(QStringLiteral("datei/karte.svg")), "der Ordner"},
        {folder.filePath(QStringLiteral("karte.gif")), "nur als PNG, SVG oder PDF"},
        {folder.filePath(QStringLiteral("karte")), "nur als PNG, SVG oder PDF"},
    };
    for (const auto& c : cases) {
        QString error;
        EXPECT_FALSE(map_.saveAs(c.path, &error)) << c.path.toStdString();
        EXPECT_TRUE(error.contains(QString::fromUtf8(c.cause))) << error.toStdString();
        EXPECT_TRUE(error.startsWith(QStringLiteral("Die Karte"))) << error.toStdString();
        EXPECT_FALSE(QFileInfo::exists(c.path));
    }
}

} // namespace
} // namespace perimax
