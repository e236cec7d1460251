// The PDF pane and the PDF text reader in a module of their own. The program
// loads it with the first code shown inside the window or the first code the
// search index has to read, so that start-up does not map QtPdf.
#include "reader/pdf_module.h"
#include "reader/pdf_pane_widget.h"
#include "reader/printing.h"
#include "search/pdf_text.h"
#include "search/pdf_text_module.h"

extern "C" Q_DECL_EXPORT perimax::PdfPane* perimaxCreatePdfPane(QWidget* parent)
{
    return perimax::createPdfPaneWidget(parent);
}

extern "C" Q_DECL_EXPORT bool perimaxExtractDocumentText(const QString& file,
                                                         const std::atomic<bool>* stop,
                                                         perimax::search::DocumentContent* content)
{
    std::optional<perimax::search::DocumentContent> read =
        perimax::search::extractDocumentText(file, stop);
    if (!read)
        return false;
    *content = std::move(*read);
    return true;
}

extern "C" Q_DECL_EXPORT bool perimaxCheckDocument(const QString& file,
                                                   perimax::search::DocumentCheck* check)
{
    *check = perimax::search::checkDocument(file);
    return true;
}

extern "C" Q_DECL_EXPORT bool perimaxPrintDocument(QTextDocument* document, const QString& name,
                                                   const QString& dialogTitle, QWidget* parent)
{
    return perimax::printDocument(*document, name, dialogTitle, parent);
}
