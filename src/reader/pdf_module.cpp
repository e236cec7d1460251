// The PDF pane and the PDF text reader in a module of their own. The program
// loads it with the first code shown inside the window or the first code the
// search index has to read, so that start-up does not map QtPdf.
#include "reader/pdf_module.h"

#include <QPainter>
#include <QSvgGenerator>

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

extern "C" Q_DECL_EXPORT bool perimaxWriteSvg(QIODevice* device, const QSizeF& size,
                                              const QString& title, const QString& description,
                                              const std::function<void(QPainter&)>* paint)
{
    QSvgGenerator generator;
    generator.setOutputDevice(device);
    generator.setSize(size.toSize());
    generator.setViewBox(QRectF(QPointF(), size));
    generator.setTitle(title);
    generator.setDescription(description);
    QPainter painter(&generator);
    (*paint)(painter);
    return painter.end();
}
