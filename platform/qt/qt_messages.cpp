/*
 * Shows a modal German message box over the parent, titled and iconed as a warning or as
 * information by kind, and blocks until OK.
 */
#include "platform/qt/qt_messages.h"

#include <QAbstractButton>
#include <QMessageBox>

namespace perimax {

void QtMessages::showMessage(MessageKind kind, const std::string& text)
{
    const bool warning = kind == MessageKind::Warning;
    QMessageBox box(warning ? QMessageBox::Warning : QMessageBox::Information,
                    warning ? QStringLiteral("Warnung") : QStringLiteral("Informationen"),
                    QString::fromStdString(text), QMessageBox::Ok, parent_);
    box.setObjectName(QStringLiteral("MessageDlg"));
    // Sets the button's label whatever the installed translations say.
    box.button(QMessageBox::Ok)->setText(QStringLiteral("OK"));
    box.exec();
}

} // namespace perimax
