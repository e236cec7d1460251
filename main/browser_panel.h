#pragma once
// The browser panel: shows what the program displays inside the main window.
// Local PDF files go to QtPdf's view; web pages to a web engine view made on
// first use only, so that start-up neither waits for nor pays for the engine.
#include <QString>
#include <QWidget>

class QLabel;
class QPdfDocument;
class QPdfView;
class QStackedLayout;
class QWebEngineView;

namespace perimax {

class BrowserPanel : public QWidget {
    Q_OBJECT
public:
    enum class Showing { Nothing, Pdf, Web, Error };

    explicit BrowserPanel(QWidget* parent = nullptr);
    ~BrowserPanel() override;

    // Shows a local file path or a web address. A missing or unreadable file
    // shows an error page inside the panel; nothing here opens a message box.
    virtual void navigate(const QString& address);

    QString address() const { return address_; }
    Showing showing() const { return showing_; }
    // The error page's text; empty when no error is shown.
    QString errorText() const;
    QPdfDocument* pdfDocument() const { return pdfDocument_; }
    QPdfView* pdfView() const { return pdfView_; }
    QWidget* webView() const;

signals:
    // Every address handed to navigate(), before it is loaded.
    void navigated(const QString& address);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void showPdf(const QString& file);
    void showWeb(const QUrl& url);
    void showError(const QString& headline, const QString& detail);
    void ensurePdfPage();
    void zoomBy(double factor);
    double effectiveZoom() const;

    QString address_;
    Showing showing_ = Showing::Nothing;
    QStackedLayout* stack_ = nullptr;
    QLabel* errorPage_ = nullptr;
    QString errorText_;
    QWidget* pdfPage_ = nullptr;
    QLabel* pdfCaption_ = nullptr;
    QPdfDocument* pdfDocument_ = nullptr;
    QPdfView* pdfView_ = nullptr;
    QWebEngineView* webView_ = nullptr;
};

} // namespace perimax
