// The whole program as it starts: the real adapters, the start-up sequence
// and the main window, on a desktop of its own with or without a PDF
// handler (one test program per desktop, as GIO reads it once).
#include <atomic>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <vector>

#include <dirent.h>
#include <dlfcn.h>

#include <QAbstractButton>
#include <QApplication>
#include <QGuiApplication>
#include <QMessageBox>
#include <QTimer>
#include <gtest/gtest.h>

#include "app/program.h"
#include "core/startup.h"
#include "gui/main_window.h"
#include "support/desktop_sandbox.h"

// The environment may only change while the process has one thread:
// glibc's setenv can free the array a getenv on another thread is reading
// (fontconfig and GIO read it on the start-up threads). This program takes
// the calls itself and notes every change made beside another thread.
namespace {

std::mutex envMutex;
std::vector<std::string> envChangesBesideThreads;

int threadCount()
{
    int count = 0;
    if (DIR* tasks = opendir("/proc/self/task")) {
        while (const dirent* entry = readdir(tasks))
            if (entry->d_name[0] != '.')
                ++count;
        closedir(tasks);
    }
    return count;
}

void noteEnvChange(const char* name)
{
    // Qt takes the start-up notification out of the environment while it
    // connects to the display; unsetenv frees nothing, so readers beside it
    // stay safe.
    if (name == nullptr || std::strcmp(name, "DESKTOP_STARTUP_ID") == 0)
        return;
    if (threadCount() > 1) {
        std::lock_guard<std::mutex> lock(envMutex);
        envChangesBesideThreads.emplace_back(name);
    }
}

template <typename F> F realFunction(const char* name)
{
    return reinterpret_cast<F>(dlsym(RTLD_NEXT, name));
}

} // namespace

extern "C" int setenv(const char* name, const char* value, int overwrite)
{
    noteEnvChange(name);
    static const auto real = realFunction<int (*)(const char*, const char*, int)>("setenv");
    return real(name, value, overwrite);
}

extern "C" int unsetenv(const char* name)
{
    noteEnvChange(name);
    static const auto real = realFunction<int (*)(const char*)>("unsetenv");
    return real(name);
}

extern "C" int putenv(char* assignment)
{
    const std::string text = assignment;
    noteEnvChange(text.substr(0, text.find('=')).c_str());
    static const auto real = realFunction<int (*)(char*)>("putenv");
    return real(assignment);
}

namespace perimax::testing {
namespace {

struct SeenBox {
    QString title;
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
};
std::vector<SeenBox> seenBoxes;

// Answers every message box with "OK" as a user would, from the moment the
// application object exists.
void answerMessageBoxes()
{
    auto* timer = new QTimer(qApp);
    QObject::connect(timer, &QTimer::timeout, [] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            seenBoxes.push_back({box->windowTitle(), box->text(), box->icon()});
            box->button(QMessageBox::Ok)->click();
        }
    });
    timer->start(10);
}

int runProgram(const std::function<void(MainWindow&)>& hook)
{
    static char name[] = "perimax";
    char* argv[] = {name, nullptr};
    int argc = 1;
    return RunPerimax(argc, argv, hook);
}

#if PERIMAX_WITH_PDF_HANDLER
TEST(Startup, WithAPdfHandlerTheMainWindowRunsUntilClosed)
{
    int windows = 0;
    QString caption;
    QString standardText;
    QString desktopFile;
    const int exitCode = runProgram([&](MainWindow& form) {
        ++windows;
        desktopFile = QGuiApplication::desktopFileName();
        // Qt's own texts as the standard dialogs show them.
        standardText = QCoreApplication::translate("QFileDialog", "Look in:");
        QTimer::singleShot(50, &form, [&form, &caption] {
            caption = form.windowTitle();
            form.close();
        });
    });
    EXPECT_EQ(exitCode, 0);
    EXPECT_EQ(windows, 1);
    EXPECT_EQ(caption, "Perimax 2016");
    EXPECT_EQ(standardText.toStdString(), "Suchen in:");
    // Task bars group the window with the desktop entry of this name.
    EXPECT_EQ(desktopFile, "de.tolvane.Perimax2016");
    EXPECT_TRUE(seenBoxes.empty());
    EXPECT_EQ(envChangesBesideThreads, std::vector<std::string>{});
}
#elif PERIMAX_CODES_INSIDE
// Codes shown inside the window need no PDF program: no warning, the window
// comes up.
TEST(Startup, WithoutAPdfHandlerCodesShownInsideStillGetTheWindow)
{
    int windows = 0;
    const int exitCode = runProgram([&](MainWindow& form) {
        ++windows;
        QTimer::singleShot(50, &form, [&form] { form.close(); });
    });
    EXPECT_EQ(exitCode, 0);
    EXPECT_EQ(windows, 1);
    EXPECT_TRUE(seenBoxes.empty());
}
#else
TEST(Startup, WithoutAPdfHandlerOnlyTheWarningShowsAndTheProgramEnds)
{
    int windows = 0;
    EXPECT_EQ(runProgram([&](MainWindow&) { ++windows; }), 0);
    EXPECT_EQ(windows, 0);
    ASSERT_EQ(seenBoxes.size(), 1u);
    EXPECT_EQ(seenBoxes[0].title, "Warnung");
    EXPECT_EQ(seenBoxes[0].icon, QMessageBox::Warning);
    EXPECT_EQ(seenBoxes[0].text.toStdString(), readerMissingText());
    EXPECT_EQ(envChangesBesideThreads, std::vector<std::string>{});
}
#endif

} // namespace
} // namespace perimax::testing

int main(int argc, char** argv)
{
    perimax::linuxtest::DesktopSandbox desktop(PERIMAX_WITH_PDF_HANDLER);
#if PERIMAX_CODES_INSIDE
    // The display mode as the settings dialog stores it.
    const std::filesystem::path settings =
        std::filesystem::path(std::getenv("XDG_CONFIG_HOME")) / "Tolvane" / "Perimax2012.conf";
    std::filesystem::create_directories(settings.parent_path());
    std::ofstream(settings) << "[Einstellungen]\nAufruf=0\n";
#endif
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    qAddPreRoutine(perimax::testing::answerMessageBoxes);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
