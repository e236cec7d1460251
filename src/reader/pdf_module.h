#pragma once
// The PDF module's entry points for the window: its pane and printing, as
// the module (pdf_module.cpp) defines them and the browser panel and the
// comparison load them: one declaration, so that a change on either side is
// a compile error.
#include <functional>

#include <QString>
#include <QtGlobal>

class QIODevice;
class QPainter;
class QSizeF;
class QTextDocument;
class QWidget;

namespace perimax {
class PdfPane;
}

extern "C" {
Q_DECL_EXPORT perimax::PdfPane* perimaxCreatePdfPane(QWidget* parent);
// Qt's print dialog for `document`; false when nothing was printed.
Q_DECL_EXPORT bool perimaxPrintDocument(QTextDocument* document, const QString& name,
                                        const QString& dialogTitle, QWidget* parent);
// An SVG drawing of `size` (its own units) made by `paint`, written to
// `device`; false when it could not be drawn. Here, not in the program, so
// that start-up does not map QtSvg.
Q_DECL_EXPORT bool perimaxWriteSvg(QIODevice* device, const QSizeF& size, const QString& title,
                                   const QString& description,
                                   const std::function<void(QPainter&)>* paint);
}

namespace perimax {

using CreatePdfPaneFn = decltype(&perimaxCreatePdfPane);
using PrintDocumentFn = decltype(&perimaxPrintDocument);
using WriteSvgFn = decltype(&perimaxWriteSvg);

} // namespace perimax
