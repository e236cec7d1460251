// Window placement kept in Perimax2016.conf, with real windows on two
// offscreen screens side by side: 1280 x 1024 at (0, 0) and 1024 x 768 at
// (1280, 0). Offscreen windows have a frame of 2 pixels on every side.
#include <memory>
#include <ostream>

#include <QCoreApplication>
#include <QDialog>
#include <QGuiApplication>
#include <QScreen>
#include <QSettings>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

#include "platform/qt/placement.h"
#include "platform/qt/settings_files.h"
#include "support/settings_test_support.h"

// Readable failures.
void PrintTo(const QRect& r, std::ostream* out)
{
    *out << r.x() << "," << r.y() << " " << r.width() << "x" << r.height();
}
// gtest looks these overloads up by argument-dependent lookup, so they sit in the global namespace
// beside QRect, QSize and QPoint. Without them a failed EXPECT_EQ on these types prints raw bytes
// instead of "x,y wxh".
void PrintTo(const QSize& s, std::ostream* out)
{
    *out << s.width() << "x" << s.height();
}
void PrintTo(const QPoint& p, std::ostream* out)
{
    *out << p.x() << "," << p.y();
}

namespace perimax {
namespace {

using testing::ConfigHomeTest;

// Every test stores its entry under "Positionen/Probe" and reads it back from there, so only this
// one window's group is ever touched.
const QString kName = QStringLiteral("Probe");
// These two rectangles must match the available geometry that SetUp asserts; every expected frame
// in the cases is computed from them.
const QRect kLeftScreen(0, 0, 1280, 1024);
const QRect kRightScreen(1280, 0, 1024, 768);
// A frame is 2 * kFrame larger than the window in each direction. For example, a stored 600 x 400
// ends up as a 604 x 404 frame.
constexpr int kFrame = 2;

class PlacementTest : public ConfigHomeTest {
protected:
    // SetUp stops the test as soon as the offscreen platform reports another screen layout.
    // Otherwise the layout would show up later as puzzling rectangle mismatches.
    void SetUp() override
    {
        ConfigHomeTest::SetUp();
        // screens[0] has to be the left screen and screens[1] the right one, because kLeftScreen
        // and kRightScreen are compared by index.
        const auto screens = QGuiApplication::screens();
        ASSERT_EQ(screens.size(), 2);
        ASSERT_EQ(screens[0]->availableGeometry(), kLeftScreen);
        ASSERT_EQ(screens[1]->availableGeometry(), kRightScreen);
    }

    // Writes all five keys the program keeps per window, through the same UserSettings file that
    // Placement reads.
    static void store(int left, int top, int width, int height, bool maximized = false)
    {
        UserSettings settings(SettingsFile::Windows);
        settings.beginGroup(QStringLiteral("Positionen/") + kName);
        settings.setValue(QStringLiteral("Left"), left);
        settings.setValue(QStringLiteral("Top"), top);
        settings.setValue(QStringLiteral("Width"), width);
        settings.setValue(QStringLiteral("Height"), height);
        settings.setValue(QStringLiteral("Maximized"), maximized);
    }

    // Reads by the full key path "Positionen/Probe/<key>" instead of opening the group first.
    static QVariant storedValue(const char* key)
    {
        UserSettings settings(SettingsFile::Windows);
        return settings.value(QStringLiteral("Positionen/") + kName + "/" + key);
    }
    // A missing key gives an invalid QVariant, and its toInt() is 0, so absence reads as 0 here.
    static int stored(const char* key) { return storedValue(key).toInt(); }

    // A sizeable window of 640 x 480 as the program makes it, placed from
    // the file and shown.
    static std::unique_ptr<QWidget> restored()
    {
        // 640 x 480 is what restore keeps when the file has no usable size. The "without a size"
        // case therefore expects a 644 x 484 frame.
        auto window = std::make_unique<QWidget>();
        window->resize(640, 480);
        // These are EXPECT and not ASSERT, because gtest's ASSERT macros can only be used in
        // functions that return void.
        EXPECT_TRUE(Placement::restore(window.get(), kName));
        window->show();
        // The window must be exposed before its frame is known. Until then frameGeometry would
        // equal the inner geometry.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        return window;
    }
};

TEST_F(PlacementTest, StoredPlacementIsFittedWhollyOntoTheScreenItLandsOn)
{
    // Worked case, "over the bottom right edge": a 604 x 404 frame at (1000, 900) is pushed back
    // to (1280 - 604, 1024 - 404) = (676, 620). In "mostly on the right screen", a frame at x 1200
    // has 80 px on the left screen and 524 on the right, so it moves to x 1280.
    struct Case {
        const char* what;
        QRect stored; // Left, Top, Width, Height as in the file
        QRect frame; // where the whole window ends up
    } const cases[] = {
        {"fits", {100, 80, 600, 400}, {100, 80, 604, 404}},
        {"larger than any screen", {0, 0, 99999, 99999}, kLeftScreen},
        {"its corner on the screen only", {1200, 1000, 2000, 1500}, kLeftScreen},
        {"over the bottom right edge", {1000, 900, 600, 400}, {1280 - 604, 1024 - 404, 604, 404}},
        {"left of and above every screen", {-5000, -5000, 600, 400}, {0, 0, 604, 404}},
        {"mostly on the right screen", {1200, 100, 600, 400}, {1280, 100, 604, 404}},
        {"too large for the right screen", {1300, 100, 3000, 3000}, kRightScreen},
        {"below the right screen", {1500, 900, 600, 400}, {1500, 768 - 404, 604, 404}},
        {"without a size", {300, 200, 0, -1}, {300, 200, 644, 484}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from an empty config home, so the entry left by one case cannot feed
        // the next.
        freshHome();
        store(c.stored.x(), c.stored.y(), c.stored.width(), c.stored.height());
        const auto window = restored();
        EXPECT_EQ(window->frameGeometry(), c.frame);
        // The inner size is the frame minus the border on both sides. For example, the full left
        // screen of 1280 x 1024 leaves a 1276 x 1020 window.
        EXPECT_EQ(window->size(), c.frame.size() - QSize(2 * kFrame, 2 * kFrame));
    }
}

TEST_F(PlacementTest, FittedSizeIsWhatIsSavedBack)
{
    // The oversized entry is fitted to the left screen on restore. It is the fitted 1276 x 1020
    // that must be written back, not 99999.
    store(0, 0, 99999, 99999);
    {
        const auto window = restored();
        Placement::save(window.get(), kName);
    }
    EXPECT_EQ(stored("Left"), 0);
    EXPECT_EQ(stored("Top"), 0);
    EXPECT_EQ(stored("Width"), 1280 - 2 * kFrame);
    EXPECT_EQ(stored("Height"), 1024 - 2 * kFrame);
}

TEST_F(PlacementTest, DialogOfFixedSizeKeepsItAndComesWhollyOnScreen)
{
    // The corner (1200, 1000) lies on the left screen. The dialog cannot be resized to fit, so its
    // 540 x 353 frame is moved to (1280 - 540, 1024 - 353) = (740, 671).
    store(1200, 1000, 2000, 1500);
    QDialog dialog;
    dialog.setFixedSize(536, 349);
    ASSERT_TRUE(Placement::restore(&dialog, kName));
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    EXPECT_EQ(dialog.size(), QSize(536, 349));
    EXPECT_EQ(dialog.frameGeometry(), QRect(1280 - 540, 1024 - 353, 540, 353));
}

// The keys keep their meaning: Left and Top the corner of the frame (where
// the window is moved to), Width and Height the window without its frame.
TEST_F(PlacementTest, KeysMeanTheFramesCornerAndTheInnerSize)
{
    {
        QWidget window;
        // For a top-level widget, move() sets the frame's corner, so Left and Top must come out as
        // 123 and 87 and not 2 pixels further in.
        window.move(123, 87);
        window.resize(700, 500);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        Placement::save(&window, kName);
    }
    EXPECT_EQ(stored("Left"), 123);
    EXPECT_EQ(stored("Top"), 87);
    EXPECT_EQ(stored("Width"), 700);
    EXPECT_EQ(stored("Height"), 500);
    EXPECT_FALSE(storedValue("Maximized").toBool());

    const auto window = restored();
    // Restoring moves the window back to the stored frame corner and gives it the stored inner
    // size, so saving and restoring round-trip exactly.
    EXPECT_EQ(window->pos(), QPoint(123, 87));
    EXPECT_EQ(window->size(), QSize(700, 500));
}

// While the window is maximised, save must keep writing the normal geometry from before
// maximising. Otherwise each run would store the maximised size as its normal place.
TEST_F(PlacementTest, ClosedMaximisedTheNormalPlaceStaysPutRunAfterRun)
{
    {
        QWidget window;
        window.move(100, 80);
        window.resize(600, 400);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        window.showMaximized();
        // Lets the window state change take effect before isMaximized is checked and the placement
        // is saved.
        QCoreApplication::processEvents();
        ASSERT_TRUE(window.isMaximized());
        Placement::save(&window, kName);
    }
    // Three restore-and-save rounds check that the stored normal place does not drift from one run
    // to the next.
    for (int run = 1; run <= 3; ++run) {
        SCOPED_TRACE(run);
        const auto window = restored();
        EXPECT_TRUE(window->isMaximized());
        Placement::save(window.get(), kName);
        EXPECT_EQ(stored("Left"), 100);
        EXPECT_EQ(stored("Top"), 80);
        EXPECT_EQ(stored("Width"), 600);
        EXPECT_EQ(stored("Height"), 400);
        EXPECT_TRUE(storedValue("Maximized").toBool());
    }
    {
        const auto window = restored();
        window->showNormal();
        QCoreApplication::processEvents();
        // Leaving the maximised state returns to the stored normal place: a 600 x 400 window at
        // (100, 80) gives a frame of (100, 80, 604, 404).
        EXPECT_EQ(window->frameGeometry(), QRect(100, 80, 604, 404));

        // Put elsewhere by the user, and maximised again.
        window->move(200, 150);
        window->resize(500, 300);
        window->showMaximized();
        QCoreApplication::processEvents();
        // The new normal place, set before maximising again, is what gets saved, even though the
        // window is maximised at that moment.
        Placement::save(window.get(), kName);
    }
    EXPECT_EQ(stored("Left"), 200);
    EXPECT_EQ(stored("Top"), 150);
    EXPECT_EQ(stored("Width"), 500);
    EXPECT_EQ(stored("Height"), 300);
}

} // namespace
} // namespace perimax
