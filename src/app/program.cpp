#include "app/program.h"

#include <memory>

#include <QApplication>
#include <QGuiApplication>
#include <QIcon>

#include "app/qt_translations.h"
#include "core/startup.h"
#include "gui/main_window.h"
#include "gui/resources.h"
#include "platform/qt/qt_application.h"
#include "platform/qt/qt_file_dialog.h"
#include "platform/qt/qt_messages.h"
#include "search/search_service.h"
#include "widgets/pictures.h"

#ifdef _WIN32
#include "platform/windows/windows_adapters.h"
#else
#include <unistd.h>

#include "platform/linux/elf_version_record.h"
#include "platform/linux/font_warmup.h"
#include "platform/linux/gio_reader.h"
#include "platform/linux/gio_shell.h"
#include "platform/linux/linux_system.h"
#include "platform/qt/qsettings_store.h"
#endif

namespace perimax {

int RunPerimax(int& argc, char** argv, const std::function<void(MainWindow&)>& onMainFormCreated)
{
#ifndef _WIN32
    // The web engine refuses to start as root with its sandbox on. Set
    // before any thread starts: fontconfig and GIO read the environment on
    // theirs, and a variable added meanwhile can free the array they read.
    if (geteuid() == 0)
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    FontConfigurationWarmup fonts;
    // The answer for the reader check, found while the program connects to
    // the display.
    GioReader reader;
    reader.lookAhead();
#endif
    QApplication qtApp(argc, argv);
    // Wayland's app id, and the name task bars match the window with its
    // desktop entry by (X11 takes WM_CLASS "perimax", the entry's
    // StartupWMClass).
    QGuiApplication::setDesktopFileName(QStringLiteral("de.tolvane.Perimax2016"));
    // Before the first dialog: the start-up checks may already show one.
    installQtTranslations(qtApp);
    // The main window's font for the whole program. A line edit lays out
    // its text in the default font before it takes its own, which cost the
    // start a second font (the desktop's) only for that.
    QApplication::setFont(mainWindowFont());
    perimaxInitResources();

#ifdef _WIN32
    Win32System system;
    RegistryReader reader;
    ShellExecuteShell shell;
    RegistrySettingsStore store;
    Win32VersionRecord records;
#else
    LinuxSystem system;
    GioShell shell;
    QSettingsStore store;
    ElfVersionRecord records;
#endif
    QtMessages messages;
    QtFileDialog fileDialog;
    const MainWindowPorts ports{system, shell, messages, reader, store, records, fileDialog};

    std::unique_ptr<MainWindow> mainForm;
    QtApplication app([&] {
        // Only once the checks let the window come: a start that ends with
        // a warning decodes no pictures.
        startPicturePreload(firstPaintPictures());
#ifndef _WIN32
        fonts.wait();
#endif
        mainForm = std::make_unique<MainWindow>(ports);
        // The index in the user's cache folder; built once the window is up.
        mainForm->setSearchService(new search::SearchService);
        messages.setParent(mainForm.get());
#ifdef _WIN32
        shell.setOwnerWindow(reinterpret_cast<void*>(mainForm->winId()));
#endif
        if (onMainFormCreated)
            onMainFormCreated(*mainForm);
        // Set before the window is shown, so that the window manager gets it
        // with the window; the 48-pixel picture, as the window manager shows
        // no larger one (the 256-pixel picture is for the desktop entry).
        QApplication::setWindowIcon(QIcon(picture(QStringLiteral(":/pictures/perimax_48.png"))));
        mainForm->show();
    });
    const int exitCode = runProgram(app, system, reader, messages, store);
    // The window stores its bar layout when it is destroyed.
    mainForm.reset();
    return exitCode;
}

} // namespace perimax
