#pragma once
// The browser panel: shows what the program displays inside the main window.
// Local PDF files go to the PDF pane (QtPdf's view with find, outline and
// zoom), web pages to a web engine view. Both come from modules beside the
// program, loaded on first use only, so that start-up neither waits for nor
// pays for them.
#include <QString>
#include <QWidget>

#include "reader/pdf_pane.h"

class QLabel;
class QPdfDocument;
class QPdfView;
class QStackedLayout;
class QUrl;

namespace perimax {

class OutlinePanel;
class PdfFindBar;
class PdfPageView;
class PdfTextFinder;

class BrowserPanel : public QWidget {
    Q_OBJECT
public:
    // WebBrowser: a web page handed to the desktop's web browser, for want
    // of the web module (Debian's perimax-web not installed).
    enum class Showing { Nothing, Pdf, Web, WebBrowser, Error };

    explicit BrowserPanel(QWidget* parent = nullptr);
    ~BrowserPanel() override;

    // Shows a local file path or a web address. A missing or unreadable file
    // shows an error page inside the panel; nothing here opens a message box.
    // The place in a PDF that is replaced is kept for the next time.
    void navigate(const QString& address);

    // Goes to a page (0-based) of the PDF shown and marks the terms on it:
    // words and "quoted phrases", each matched as a case-insensitive
    // substring, the first hit brought into view. Does nothing unless a PDF
    // is shown; a page outside the document is taken as its first or last.
    void showPage(int page, const QString& highlightTerms);

    // Find in the PDF shown.
    void openFind();
    void closeFind();
    void findNext();
    void findPrevious();

    // Zoom of the PDF shown; the fitting modes follow the view's size.
    void zoomIn();
    void zoomOut();
    void zoomActualSize();
    void zoomFitWidth();
    void zoomFitPage();

    QString address() const { return address_; }
    Showing showing() const { return showing_; }
    // The error page's text; empty when no error is shown.
    QString errorText() const;
    // The PDF part and what it holds; null before the first PDF is shown.
    PdfPane* pdfPane() const { return pdfPane_; }
    QPdfDocument* pdfDocument() const { return pdfPane_ ? pdfPane_->document() : nullptr; }
    QPdfView* pdfView() const { return pdfPane_ ? pdfPane_->view() : nullptr; }
    PdfPageView* pageView() const { return pdfPane_ ? pdfPane_->pageView() : nullptr; }
    PdfFindBar* findBar() const { return pdfPane_ ? pdfPane_->findBar() : nullptr; }
    OutlinePanel* outlinePanel() const { return pdfPane_ ? pdfPane_->outlinePanel() : nullptr; }
    PdfTextFinder* finder() const { return pdfPane_ ? pdfPane_->finder() : nullptr; }
    QWidget* webView() const;
    // Where the keys of what is shown go: the PDF's pages, the web page.
    QWidget* documentArea() const;
    // Whether the outline of the PDF shown is still to be read. It is read
    // when the reader asks for it ("Inhalt"), and from then on for every code
    // opened, once its first page is on the screen.
    bool outlinePending() const { return pdfPane_ && pdfPane_->outlinePending(); }
    bool outlineRead() const { return pdfPane_ && pdfPane_->outlineRead(); }

    // Where a text selected in a PDF comes from (see PdfPane::TextSource);
    // handed to the PDF part when it is made.
    void setSourceHandler(PdfPane::SourceHandler handler);

signals:
    // A link in a PDF to an address outside it was clicked.
    void addressRequested(const QUrl& address);
    // Every address handed to navigate(), before it is loaded.
    void navigated(const QString& address);
    // "In allen Ländern vergleichen" in the outline of the PDF `file`.
    void compareRequested(const QString& file, int page, const QString& title);

private:
    void showPdf(const QString& file);
    void showWeb(const QUrl& url);
    void showError(const QString& headline, const QString& detail);
    // A headline and a line in the panel, where a view would be.
    void showPanelText(const QString& headline, const QString& detail);

    QString address_;
    Showing showing_ = Showing::Nothing;
    QStackedLayout* stack_ = nullptr;
    QLabel* errorPage_ = nullptr;
    QString errorText_;
    PdfPane* pdfPane_ = nullptr;
    PdfPane::SourceHandler sourceHandler_;
    QWidget* webView_ = nullptr;
};

// What makes the web view: the web module beside the program (perimax_web),
// unless another maker was handed over before the first web page, as tests
// do that run without a web engine. The view shows the address set as its
// "url" property.
using CreateWebView = QWidget* (*)(QWidget* parent);
void useWebView(CreateWebView maker);

} // namespace perimax
