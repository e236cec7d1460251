#include "platform/qt/qt_application.h"

#include <utility>

#include <QCoreApplication>
#include <QGuiApplication>
#include <QString>

namespace perimax {

QtApplication::QtApplication(std::function<void()> createMainWindow)
    : createMainWindow_(std::move(createMainWindow))
{ }

void QtApplication::initialize()
{
    // Closing the main window ends the program, as the last window.
    QGuiApplication::setQuitOnLastWindowClosed(true);
}

void QtApplication::setMainWindowOnTaskBar(bool)
{ }

void QtApplication::setTitle(const std::string& title)
{
    // The display name only: the application name feeds the default
    // storage locations, which have names of their own.
    QGuiApplication::setApplicationDisplayName(QString::fromStdString(title));
}

void QtApplication::processMessages()
{
    QCoreApplication::processEvents();
}

bool QtApplication::terminated()
{
    return terminated_;
}

void QtApplication::terminate()
{
    terminated_ = true;
    // Ends a running loop; before exec() this does nothing, and
    // createMainWindowAndRun() looks at the flag instead.
    QCoreApplication::quit();
}

void QtApplication::createMainWindowAndRun()
{
    if (createMainWindow_)
        createMainWindow_();
    if (!terminated_)
        QCoreApplication::exec();
}

} // namespace perimax
