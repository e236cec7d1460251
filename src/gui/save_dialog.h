#pragma once
// Where to save a comparison, a table or a map: one dialog for all of them.
#include <QString>
#include <QStringList>

class QWidget;

namespace perimax {

// Asks for a file, offering `name` in the home folder (characters a file
// name cannot hold made blanks) and one filter per format ("PDF-Dokumente
// (*.pdf)"), the first chosen. A name without one of the filters' suffixes
// gets the chosen filter's. Empty when the user cancels.
QString askSaveFile(QWidget* parent, const QString& title, const QString& name,
                    const QStringList& filters);

} // namespace perimax
