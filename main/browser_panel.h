#pragma once
// The browser panel: shows what the program displays inside the main window.
// Local PDF files go to QtPdf's view; web pages to a web engine view made on
// first use only, so that start-up neither waits for nor pays for the engine.
// Inside a PDF: find (Ctrl+F, F3), the outline "Inhalt", zoom keys, and the
// page and zoom of each code kept for the next time it is opened.
#include <optional>

#include <QString>
#include <QWidget>

class QLabel;
class QPdfDocument;
class QPdfView;
class QSplitter;
class QStackedLayout;
class QToolButton;

namespace perimax {

class OutlinePanel;
class PdfFindBar;
class PdfPageView;
class PdfTextFinder;

class BrowserPanel : public QWidget {
    Q_OBJECT
public:
    enum class Showing { Nothing, Pdf, Web, Error };

    explicit BrowserPanel(QWidget* parent = nullptr);
    ~BrowserPanel() override;

    // Shows a local file path or a web address. A missing or unreadable file
    // shows an error page inside the panel; nothing here opens a message box.
    // The place in a PDF that is replaced is kept for the next time.
    virtual void navigate(const QString& address);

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
    QPdfDocument* pdfDocument() const { return pdfDocument_; }
    QPdfView* pdfView() const;
    PdfPageView* pageView() const { return pdfView_; }
    PdfFindBar* findBar() const { return findBar_; }
    OutlinePanel* outlinePanel() const { return outline_; }
    PdfTextFinder* finder() const { return finder_; }
    QWidget* webView() const;
    // Whether the outline of the PDF shown is still to be read. It is read
    // when the reader asks for it ("Inhalt"), and from then on for every code
    // opened, once its first page is on the screen.
    bool outlinePending() const { return outlinePending_; }
    bool outlineRead() const { return outlineRead_; }

signals:
    // Every address handed to navigate(), before it is loaded.
    void navigated(const QString& address);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void showPdf(const QString& file);
    void showWeb(const QUrl& url);
    void showError(const QString& headline, const QString& detail);
    void ensurePdfPage();
    void addShortcuts();
    void zoomBy(double factor);
    void updateStatus();
    void rememberPlace();
    void restorePlace();
    void applyOutlineVisibility();
    void fillOutline();

    void startFind(const QString& text);
    void hitsChanged();
    void moveToHit(int step);
    void revealCurrentHit();
    void updateCount();
    void clearHits();

    QString address_;
    Showing showing_ = Showing::Nothing;
    QStackedLayout* stack_ = nullptr;
    QLabel* errorPage_ = nullptr;
    QString errorText_;
    QWidget* pdfPage_ = nullptr;
    QLabel* pdfCaption_ = nullptr;
    QLabel* zoomLevel_ = nullptr;
    QToolButton* outlineToggle_ = nullptr;
    QSplitter* pdfSplitter_ = nullptr;
    OutlinePanel* outline_ = nullptr;
    bool outlinePending_ = false;
    bool outlineRead_ = false;
    bool pageArrived_ = false;
    int outlineGeneration_ = 0;
    PdfFindBar* findBar_ = nullptr;
    PdfTextFinder* finder_ = nullptr;
    QPdfDocument* pdfDocument_ = nullptr;
    PdfPageView* pdfView_ = nullptr;
    QWidget* webView_ = nullptr;
    // The file name of the PDF shown: the key of its reading place.
    QString pdfFileName_;
    // Reading the outline makes QtPdf load every page a bookmark points to,
    // which costs megabytes for a long code: only once the reader wants it.
    bool outlineWanted_ = false;
    // The current hit, by its page and its place in the page's text, so that
    // it stays the same while more hits come in.
    std::optional<std::pair<int, int>> currentHit_;
};

} // namespace perimax
