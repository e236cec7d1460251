#pragma once
// Printing a laid-out document through the system's print dialog. Lives in
// the PDF module, so that the program maps Qt's print support only when the
// user prints.
#include <QString>

class QTextDocument;
class QWidget;

namespace perimax {

// Asks for a printer (landscape preset), then prints `document`. False when
// the user cancelled.
bool printDocument(QTextDocument& document, const QString& name, const QString& dialogTitle,
                   QWidget* parent);

} // namespace perimax
