/*
 * Suggests a cleaned file name in the home folder and makes sure the returned name ends in a
 * suffix that one of the filters offers. Each filter's "(*.ext)" part is the only source of
 * suffixes.
 */
#include "gui/save_dialog.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QRegularExpression>

namespace perimax {
namespace {

// "pdf" of "PDF-Dokumente (*.pdf)".
QString suffixOf(const QString& filter)
{
    static const QRegularExpression pattern(QStringLiteral("\\(\\*\\.(\\w+)\\)"));
    return pattern.match(filter).captured(1).toLower();
}

} // namespace

QString askSaveFile(QWidget* parent, const QString& title, const QString& name,
                    const QStringList& filters)
{
    QString base = name.simplified();
    base.replace(QRegularExpression(QStringLiteral("[\\\\/:*?\"<>|]")), QStringLiteral(" "));
    QString chosen = filters.value(0);
    const QString first = suffixOf(chosen);
    QString file = QFileDialog::getSaveFileName(
        parent, title, QDir::home().filePath(base.simplified() + QLatin1Char('.') + first),
        filters.join(QStringLiteral(";;")), &chosen);
    if (file.isEmpty())
        return {};
    const QString suffix = QFileInfo(file).suffix().toLower();
    for (const QString& filter : filters)
        if (suffixOf(filter) == suffix)
            return file;
    // A name whose suffix no filter offers gets the chosen filter's suffix. For example,
    // "plan.txt" with PDF chosen becomes "plan.txt.pdf".
    return file + QLatin1Char('.') + suffixOf(chosen.isEmpty() ? filters.value(0) : chosen);
}

} // namespace perimax
