/*
 * Turns a pipe-separated filter string into Qt's filter form and shows a modal open dialog that
 * returns one existing file. The dialog sits over the active modal widget when there is one, else
 * over the stored parent, which reads null once that widget is gone. Cancelling, or closing
 * without a selection, gives an empty result.
 */
#include "platform/qt/qt_file_dialog.h"
#include "core/object_names.h"

#include <QApplication>
#include <QFileDialog>
#include <QStringList>

namespace perimax {

QString QtFileDialog::qtFilter(const std::string& filter)
{
    const QString text = QString::fromStdString(filter);
    // A string without "|", including the empty one, passes through unchanged.
    if (!text.contains(QLatin1Char('|')))
        return text;
    const QStringList parts = text.split(QLatin1Char('|'));
    QStringList filters;
    // The parts alternate name, patterns, name, patterns: "Text|*.txt;*.log|Alle" yields "Text
    // (*.txt *.log)" and "Alle".
    for (qsizetype i = 0; i < parts.size(); i += 2) {
        const QString name = parts.at(i).trimmed();
        // A trailing name with no pattern part after it is kept bare and ends the loop.
        if (i + 1 >= parts.size()) {
            filters << name;
            break;
        }
        const QString patterns = parts.at(i + 1)
                                     .split(QLatin1Char(';'), Qt::SkipEmptyParts)
                                     .join(QLatin1Char(' '))
                                     .trimmed();
        // Qt takes the patterns from the name's last parentheses; a name
        // that already shows them stays as it is.
        const QString shown = QLatin1Char('(') + patterns + QLatin1Char(')');
        // An empty pattern part, as in "Alle|;", also leaves the name bare.
        if (patterns.isEmpty() || name.endsWith(shown))
            filters << name;
        else
            filters << name + QLatin1Char(' ') + shown;
    }
    return filters.join(QStringLiteral(";;"));
}

std::optional<std::string> QtFileDialog::chooseFile(const std::string& presetFileName,
                                                    const std::string& filter)
{
    // Over the modal window that asked, not behind it.
    QWidget* parent = QApplication::activeModalWidget();
    if (!parent)
        parent = parent_;
    QFileDialog dialog(parent, QStringLiteral("Öffnen"));
    dialog.setObjectName(QLatin1String(names::kOpenDialog));
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    const QString filters = qtFilter(filter);
    // An empty result sets no filters, so the dialog keeps its default.
    if (!filters.isEmpty())
        dialog.setNameFilters(filters.split(QStringLiteral(";;")));
    if (!presetFileName.empty())
        dialog.selectFile(QString::fromStdString(presetFileName));
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    const QStringList files = dialog.selectedFiles();
    if (files.isEmpty())
        return std::nullopt;
    // ExistingFile mode allows one file, so the first entry is the choice.
    return files.constFirst().toStdString();
}

} // namespace perimax
