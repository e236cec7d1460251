// The application object over the real QApplication (offscreen), driven by
// the start-up sequence.
#include <gtest/gtest.h>

#include <memory>

#include <QGuiApplication>
#include <QTimer>
#include <QWidget>

#include "core/startup.h"
#include "platform/qt/qt_application.h"
#include "support/fakes.h"

namespace perimax {
namespace {

// Every query here finds nothing: no version, no files, no readable file, failed renames. With
// these answers the first test still expects exit code 0 and exactly one window.
struct NoGdiPlusStep : SystemPort {
    std::filesystem::path programFolder() override { return "/opt/perimax/"; }
    std::filesystem::path userDocumentFolder() override { return {}; }
    std::optional<SystemVersion> systemVersion() override { return std::nullopt; }
    bool fileExists(const std::filesystem::path&) override { return false; }
    bool fileReadable(const std::filesystem::path&) override { return false; }
    bool renameFile(const std::filesystem::path&, const std::filesystem::path&) override
    {
        return false;
    }
    std::error_code flushToDisk(const std::filesystem::path&) override { return {}; }
};

// Ends a loop that would otherwise never end, so a fault fails instead of
// hanging; the test then sees that it fired.
class Watchdog {
public:
    // The timer is single-shot and runs for 20 seconds. When it fires, exit(1) ends whichever loop
    // is running, and fired() lets the test report the timeout as a failure.
    Watchdog()
    {
        timer_.setSingleShot(true);
        // The lambda captures this. timer_ is a member, so the connection is destroyed together
        // with the Watchdog and can never call into a dead object.
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            fired_ = true;
            QCoreApplication::exit(1);
        });
        timer_.start(20000);
    }
    bool fired() const { return fired_; }

private:
    QTimer timer_;
    bool fired_ = false;
};

class QtApplicationTest : public ::testing::Test {
protected:
    std::unique_ptr<QWidget> window;
    int windowsCreated = 0;
    NoGdiPlusStep system;
    testing::FakeReader reader;
    testing::FakeMessages messages;
    testing::FakeSettingsStore store;
    Watchdog watchdog;

    // The main window: shown, and closed by the user once the loop runs.
    void createWindowClosedByUser()
    {
        ++windowsCreated;
        window = std::make_unique<QWidget>();
        window->show();
        // With a zero timeout the close runs only once an event loop processes events. A window
        // that is still visible afterwards therefore proves the loop never ran. The window is the
        // context object, so the call is dropped if the window is gone first.
        QTimer::singleShot(0, window.get(), [w = window.get()] { w->close(); });
    }
};

TEST_F(QtApplicationTest, RunsUntilTheMainWindowCloses)
{
    QtApplication app([this] { createWindowClosedByUser(); });

    EXPECT_EQ(runProgram(app, system, reader, messages, store), 0);

    EXPECT_EQ(windowsCreated, 1);
    EXPECT_FALSE(watchdog.fired());
    EXPECT_FALSE(window->isVisible()) << "the loop never ran";
    EXPECT_FALSE(app.terminated());
    EXPECT_EQ(QGuiApplication::applicationDisplayName(), QStringLiteral("Perimax 2016"));
}

TEST_F(QtApplicationTest, MissingReaderEndsBeforeAnyWindow)
{
    // With the reader reported as not registered, runProgram is expected to show one message,
    // terminate, and still return 0 without ever asking for a window.
    reader.registered = false;
    QtApplication app([this] { createWindowClosedByUser(); });

    EXPECT_EQ(runProgram(app, system, reader, messages, store), 0);

    EXPECT_EQ(windowsCreated, 0);
    EXPECT_TRUE(app.terminated());
    EXPECT_EQ(messages.shown.size(), 1u);
}

TEST_F(QtApplicationTest, TerminateEndsTheRunningLoop)
{
    QtApplication* self = nullptr;
    QtApplication app([&] {
        window = std::make_unique<QWidget>();
        window->show();
        // self is assigned after app is constructed, because the callback needs the application it
        // belongs to. The callback runs only inside createMainWindowAndRun, and by then self is
        // set.
        QTimer::singleShot(0, window.get(), [&] { self->terminate(); });
    });
    self = &app;

    app.createMainWindowAndRun();

    EXPECT_FALSE(watchdog.fired());
    EXPECT_TRUE(app.terminated());
}

TEST_F(QtApplicationTest, TerminateWhileCreatingTheWindowSkipsTheLoop)
{
    bool loopRan = false;
    QTimer probe;
    probe.setSingleShot(true);
    // The probe is started from inside the window callback with a zero timeout, so it fires only
    // if the event loop runs after terminate. Its exit(0) keeps the test from hanging in that
    // case.
    QObject::connect(&probe, &QTimer::timeout, [&] {
        loopRan = true;
        QCoreApplication::exit(0);
    });
    QtApplication* self = nullptr;
    QtApplication app([&] {
        probe.start(0);
        self->terminate();
    });
    self = &app;

    app.createMainWindowAndRun();

    EXPECT_FALSE(loopRan);
    EXPECT_TRUE(app.terminated());
}

} // namespace
} // namespace perimax
