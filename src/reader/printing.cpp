/*
 * Presets a high-resolution landscape QPrinter, shows the system print dialog for it, and prints
 * the document only when the dialog is accepted.
 */
#include "reader/printing.h"

#include <QPrintDialog>
#include <QPrinter>
#include <QTextDocument>

namespace perimax {

bool printDocument(QTextDocument& document, const QString& name, const QString& dialogTitle,
                   QWidget* parent)
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(name);
    printer.setPageOrientation(QPageLayout::Landscape);
    QPrintDialog dialog(&printer, parent);
    dialog.setWindowTitle(dialogTitle);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    document.print(&printer);
    return true;
}

} // namespace perimax
