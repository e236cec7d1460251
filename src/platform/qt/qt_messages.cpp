#include "platform/qt/qt_messages.h"
#include "core/object_names.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>

namespace perimax {

void QtMessages::showMessage(MessageKind kind, const std::string& text)
{
    const bool warning = kind == MessageKind::Warning;
    // Over an open modal dialog the box must not open behind it.
    QWidget* owner = QApplication::activeModalWidget();
    if (!owner)
        owner = parent_;
    QMessageBox box(warning ? QMessageBox::Warning : QMessageBox::Information,
                    warning ? QStringLiteral("Warnung") : QStringLiteral("Informationen"),
                    QString::fromStdString(text), QMessageBox::Ok, owner);
    box.setObjectName(QLatin1String(names::kMessageBox));
    box.button(QMessageBox::Ok)->setText(QStringLiteral("OK"));
    box.exec();
}

bool QtMessages::askQuestion(const std::string& text)
{
    QWidget* owner = QApplication::activeModalWidget();
    if (!owner)
        owner = parent_;
    QMessageBox box(QMessageBox::Question, QStringLiteral("Frage"), QString::fromStdString(text),
                    QMessageBox::Yes | QMessageBox::No, owner);
    box.setObjectName(QLatin1String(names::kQuestionBox));
    // Alt+J and Alt+N answer it from the keyboard.
    box.button(QMessageBox::Yes)->setText(QStringLiteral("&Ja"));
    box.button(QMessageBox::No)->setText(QStringLiteral("&Nein"));
    // Replacing a code is not what a stray Enter should do.
    box.setDefaultButton(QMessageBox::No);
    return box.exec() == QMessageBox::Yes;
}

} // namespace perimax
