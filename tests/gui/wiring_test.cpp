// The main window together with its dialogs and the navigation panel: the
// commands reach the real settings dialog, About box and product pages.
#include <filesystem>
#include <functional>

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include "core/object_names.h"
#include "gui/browser_panel.h"
#include "gui/main_window.h"
#include "platform/linux/elf_version_record.h"
#include "platform/linux/linux_system.h"
#include "platform/qt/qsettings_store.h"
#include "support/fakes.h"

namespace perimax::testing {
namespace {

// Web pages go to a plain widget: no web engine in these cases.
QWidget* plainWebView(QWidget* parent)
{
    // Parented to the panel's widget, so Qt deletes it with that parent; the browser panel then
    // shows a bare widget, and navigation can only be checked through the navigated signal.
    return new QWidget(parent);
}

// Runs `act` on the modal dialog once it is shown, then leaves.
void whenModalShown(const std::function<void(QWidget*)>& act)
{
    // A zero-delay timer fires once an event loop runs. Because this is scheduled before the click
    // that opens the dialog, it fires inside the dialog's own exec loop, while the test's click is
    // still blocked.
    QTimer::singleShot(0, [act] {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal) {
            // No modal widget is active yet, so it reschedules itself for the next pass of the
            // loop until one appears.
            whenModalShown(act);
            return;
        }
        // act must close the dialog through OK, Cancel or accept, or the exec loop holding the
        // test's click never returns.
        act(modal);
    });
}

class Wiring : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(config.isValid());
        // Each test gets a fresh temporary config folder, set before any MainWindow is built, so
        // the real QSettingsStore starts empty and nothing reaches the user's folder.
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(config.path()));
    }
    QTemporaryDir config;
    LinuxSystem system;
    FakeShell shell;
    FakeMessages messages;
    FakeReader reader;
    QSettingsStore store;
    ElfVersionRecord records;
    StubFileDialog files;
    // Declared after every adapter it refers to, because members are built in declaration order.
    // Every window in a test shares these same adapters.
    MainWindowPorts ports{system, shell, messages, reader, store, records, files};
};

TEST_F(Wiring, ManualProgramChosenInTheDialogOpensTheNextCodeAndSurvivesARestart)
{
    const std::string program = QCoreApplication::applicationFilePath().toStdString();
    {
        MainWindow form(ports);
        EXPECT_EQ(form.displaySettings().mode, 3); // empty store: the standard handler
        whenModalShown([&](QWidget* dialog) {
            EXPECT_EQ(dialog->objectName(), perimax::names::kSettingsDialog);
            dialog->findChild<QRadioButton*>(perimax::names::kRadioChosenProgram)->click();
            dialog->findChild<QLineEdit*>(perimax::names::kProgramPathEdit)
                ->setText(QString::fromStdString(program));
            dialog->findChild<QAbstractButton*>(perimax::names::kSettingsOk)->click();
        });
        // The click returns only after the dialog has closed, so the checks below see what its OK
        // handler applied.
        form.findChild<QAbstractButton*>(perimax::names::kCommandSettings)->click();
        EXPECT_EQ(form.displaySettings().mode, 2);
        EXPECT_EQ(form.displaySettings().readerProgram, program);

        form.findChild<QAbstractButton*>("dxBarLargeButton2")->click(); // Bayern
        ASSERT_EQ(shell.calls.size(), 1u);
        // In mode 2, opening Bayern hands the chosen program and the state's PDF under the program
        // folder to the shell. The fake records this as program:<path>|<pdf>.
        EXPECT_EQ(shell.calls[0],
                  "program:" + program + "|" +
                      utf8FromPath(system.programFolder() / "Gesetze" / "By1.pdf"));
        EXPECT_TRUE(messages.shown.empty());
    }
    // The first window was destroyed at the end of the block. A new one over the same store must
    // read back mode 2 and the path, as after a restart.
    MainWindow restarted(ports);
    EXPECT_EQ(restarted.displaySettings().mode, 2);
    EXPECT_EQ(restarted.displaySettings().readerProgram, program);
}

TEST_F(Wiring, CancelledDialogChangesNothing)
{
    MainWindow form(ports);
    whenModalShown([](QWidget* dialog) {
        dialog->findChild<QRadioButton*>(perimax::names::kRadioChosenProgram)->click();
        dialog->findChild<QAbstractButton*>(perimax::names::kSettingsCancel)->click();
    });
    form.findChild<QAbstractButton*>(perimax::names::kCommandSettings)->click();
    EXPECT_EQ(form.displaySettings().mode, 3);
    // Absent rather than merely mode 3: cancelling must not have written the radio choice to the
    // store.
    EXPECT_EQ(store.readAufruf().status, ReadStatus::Absent);
}

TEST_F(Wiring, AboutShowsTheProgramFilesVersion)
{
    MainWindow form(ports);
    QString version;
    whenModalShown([&](QWidget* box) {
        EXPECT_EQ(box->objectName(), perimax::names::kAboutBox);
        version = box->findChild<QLabel*>(perimax::names::kAboutVersion)->text();
        // Accepting ends the About box's loop so the command click returns.
        static_cast<QDialog*>(box)->accept();
    });
    form.findChild<QAbstractButton*>(perimax::names::kCommandAbout)->click();
    // This test program carries the same version note as the program.
    EXPECT_EQ(version, "Dateiversion: 3.2.0.0");
}

TEST_F(Wiring, NavigationItemShowsItsProductPageInTheWindow)
{
    useWebView(&plainWebView);
    MainWindow form(ports);
    BrowserPanel* browser = form.browserPanel();
    QSignalSpy shown(browser, &BrowserPanel::navigated);
    form.resize(958, 641);
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    auto* item = form.findChild<QAbstractButton*>("NavBarItem6");
    ASSERT_NE(item, nullptr);
    EXPECT_TRUE(form.linksPanel()->isAncestorOf(item));
    item->click();
    // Exactly one navigated signal per click. Its first argument is the address handed to the
    // browser panel.
    ASSERT_EQ(shown.count(), 1);
    const QString address = shown.first().first().toString();
    EXPECT_TRUE(address.startsWith("https://www.tolvane.example/htm/Software_"))
        << address.toStdString();
    EXPECT_TRUE(browser->isVisible());
    useWebView(nullptr);
}

} // namespace
} // namespace perimax::testing
