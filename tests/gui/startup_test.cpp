// The whole program as it starts: the real adapters, the start-up sequence
// and the main window, on a desktop of its own with or without a PDF
// handler (one test program per desktop, as GIO reads it once).
#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTimer>
#include <gtest/gtest.h>

#include "app/program.h"
#include "app/startup.h"
#include "linux/desktop_sandbox.h"
#include "main/main_form.h"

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

int runProgram(const std::function<void(TMainForm&)>& hook)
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
    const int exitCode = runProgram([&](TMainForm& form) {
        ++windows;
        QTimer::singleShot(50, &form, [&form, &caption] {
            caption = form.windowTitle();
            form.MenuProgrammEndeClick();
        });
    });
    EXPECT_EQ(exitCode, 0);
    EXPECT_EQ(windows, 1);
    EXPECT_EQ(caption, "Perimax 2016");
    EXPECT_TRUE(seenBoxes.empty());
}
#else
TEST(Startup, WithoutAPdfHandlerOnlyTheWarningShowsAndTheProgramEnds)
{
    int windows = 0;
    EXPECT_EQ(runProgram([&](TMainForm&) { ++windows; }), 0);
    EXPECT_EQ(windows, 0);
    ASSERT_EQ(seenBoxes.size(), 1u);
    EXPECT_EQ(seenBoxes[0].title, "Warnung");
    EXPECT_EQ(seenBoxes[0].icon, QMessageBox::Warning);
    EXPECT_EQ(seenBoxes[0].text.toStdString(), kReaderMissingText);
}
#endif

} // namespace
} // namespace perimax::testing

int main(int argc, char** argv)
{
    perimax::linuxtest::DesktopSandbox desktop(PERIMAX_WITH_PDF_HANDLER);
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    qAddPreRoutine(perimax::testing::answerMessageBoxes);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
