#include "gui/browser_panel.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QOpenGLContext>
#include <QStackedLayout>
#include <QUrl>

#include "core/object_names.h"
#include "reader/pdf_module.h"
#include "search/program_module.h"
#include "web/web_module.h"

#if QT_CONFIG(opengl)
// The engine shares its OpenGL context with Qt's. Qt makes that context at
// start when Qt::AA_ShareOpenGLContexts is set, which loads the GL driver in
// every run; the engine's own set-up makes it later through these, and so
// does the panel before it loads the engine.
QT_BEGIN_NAMESPACE
Q_GUI_EXPORT void qt_gl_set_global_share_context(QOpenGLContext* context);
Q_GUI_EXPORT QOpenGLContext* qt_gl_global_share_context();
QT_END_NAMESPACE
#endif

namespace perimax {
namespace {

// The web view, from the module beside the program (perimax_web); null when
// the module is missing or broken. Loaded once; never unloaded.
CreateWebView linkedWebView = nullptr;

QWidget* createWebView(QWidget* parent)
{
    if (linkedWebView)
        return linkedWebView(parent);
    static const CreateWebView create = [] {
#if QT_CONFIG(opengl)
        if (!qt_gl_global_share_context()) {
            auto* context = new QOpenGLContext(QCoreApplication::instance());
            context->create();
            qt_gl_set_global_share_context(context);
        }
#endif
        return CreateWebView(reinterpret_cast<CreateWebViewFn>(
            programModuleFunction(QStringLiteral("perimax_web"), "perimaxCreateWebView")));
    }();
    return create ? create(parent) : nullptr;
}

// Anything with a scheme other than file:, except a Windows drive letter.
bool isWebAddress(const QString& address)
{
    const QString scheme = QUrl(address).scheme().toLower();
    return scheme.size() > 1 && scheme != QLatin1String("file");
}

// A path as the program builds it, or a file: URL.
QString localFileOf(const QString& address)
{
    if (address.startsWith(QLatin1String("file:"), Qt::CaseInsensitive))
        return QUrl(address).toLocalFile();
    return address;
}

} // namespace

BrowserPanel::BrowserPanel(QWidget* parent) : QWidget(parent)
{
    setObjectName(QLatin1String(names::kBrowserPanel));
    setAccessibleName(QStringLiteral("Anzeige"));
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(0xF4, 0xF4, 0xF4));
    setPalette(pal);

    stack_ = new QStackedLayout(this);
    stack_->setContentsMargins(0, 0, 0, 0);

    errorPage_ = new QLabel(this);
    errorPage_->setObjectName(QStringLiteral("BrowserErrorPage"));
    errorPage_->setAlignment(Qt::AlignCenter);
    errorPage_->setWordWrap(true);
    errorPage_->setTextFormat(Qt::RichText);
    errorPage_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    errorPage_->setMargin(24);
    errorPage_->setAutoFillBackground(true);
    QPalette errorPalette = errorPage_->palette();
    errorPalette.setColor(QPalette::Window, Qt::white);
    errorPalette.setColor(QPalette::WindowText, QColor(0x33, 0x33, 0x33));
    errorPage_->setPalette(errorPalette);
    stack_->addWidget(errorPage_);
}

// The PDF pane keeps the place in the code shown when it goes with the panel.
BrowserPanel::~BrowserPanel() = default;

QString BrowserPanel::errorText() const
{
    return showing_ == Showing::Error ? errorText_ : QString();
}

QWidget* BrowserPanel::webView() const
{
    return webView_;
}

void BrowserPanel::navigate(const QString& address)
{
    // A code shown keeps its place for the next time.
    if (pdfPane_)
        pdfPane_->leave();
    address_ = address;
    emit navigated(address);

    if (isWebAddress(address))
        return showWeb(QUrl(address));

    const QString file = localFileOf(address);
    const QFileInfo info(file);
    if (!info.exists() || !info.isFile()) {
        return showError(QStringLiteral("Das Dokument kann nicht angezeigt werden."),
                         QStringLiteral("Die Datei „%1“ wurde nicht gefunden.")
                             .arg(QDir::toNativeSeparators(file)));
    }
    if (!info.isReadable()) {
        return showError(QStringLiteral("Das Dokument kann nicht angezeigt werden."),
                         QStringLiteral("Die Datei „%1“ kann nicht gelesen werden.")
                             .arg(QDir::toNativeSeparators(file)));
    }
    if (info.suffix().compare(QLatin1String("pdf"), Qt::CaseInsensitive) == 0)
        showPdf(info.absoluteFilePath());
    else
        showWeb(QUrl::fromLocalFile(info.absoluteFilePath()));
}

void BrowserPanel::showPdf(const QString& file)
{
    if (!pdfPane_) {
        const CreatePdfPane make = pdfPaneMaker();
        if (!make)
            return showError(
                QStringLiteral("Das Dokument kann nicht angezeigt werden."),
                QStringLiteral("Die Anzeige für PDF-Dokumente (perimax_pdf) fehlt beim Programm."));
        pdfPane_ = make(this);
        stack_->addWidget(pdfPane_->widget());
        pdfPane_->setCompareHandler([this](const QString& pdf, int page, const QString& title) {
            emit compareRequested(pdf, page, title);
        });
        pdfPane_->setSourceHandler(sourceHandler_);
        pdfPane_->setAddressHandler([this](const QUrl& url) { emit addressRequested(url); });
    }
    QString failure;
    if (!pdfPane_->load(file, &failure))
        return showError(QStringLiteral("Das Dokument kann nicht angezeigt werden."), failure);
    showing_ = Showing::Pdf;
    stack_->setCurrentWidget(pdfPane_->widget());
    pdfPane_->present();
}

QWidget* BrowserPanel::documentArea() const
{
    switch (showing_) {
    case Showing::Pdf:
        return pdfPane_ ? pdfPane_->documentArea() : nullptr;
    case Showing::Web:
        return webView_;
    default:
        return nullptr;
    }
}

void BrowserPanel::setSourceHandler(PdfPane::SourceHandler handler)
{
    sourceHandler_ = std::move(handler);
    if (pdfPane_)
        pdfPane_->setSourceHandler(sourceHandler_);
}

void BrowserPanel::showWeb(const QUrl& url)
{
    if (!webView_) {
        webView_ = createWebView(this);
        if (!webView_) {
            // The web module is a package of its own that may not be
            // installed: the desktop's browser shows the page instead.
            if (QDesktopServices::openUrl(url)) {
                showPanelText(QStringLiteral("Die Seite wurde im Webbrowser geöffnet."),
                              url.toDisplayString());
                showing_ = Showing::WebBrowser;
                return;
            }
            return showError(
                QStringLiteral("Die Seite kann nicht angezeigt werden."),
                QStringLiteral("Die Anzeige für Webseiten (perimax_web) fehlt beim Programm."));
        }
        webView_->setObjectName(QLatin1String(names::kWebBrowser));
        webView_->setAccessibleName(QStringLiteral("Webseite"));
        stack_->addWidget(webView_);
    }
    showing_ = Showing::Web;
    stack_->setCurrentWidget(webView_);
    // A property, so that nothing here links the engine.
    webView_->setProperty("url", url);
}

void BrowserPanel::showError(const QString& headline, const QString& detail)
{
    showPanelText(headline, detail);
    errorText_ = headline + QLatin1Char('\n') + detail;
    showing_ = Showing::Error;
}

void BrowserPanel::showPanelText(const QString& headline, const QString& detail)
{
    errorPage_->setText(QStringLiteral("<p style='font-size:large; color:#1E395B'>%1</p><p>%2</p>")
                            .arg(headline.toHtmlEscaped(), detail.toHtmlEscaped()));
    stack_->setCurrentWidget(errorPage_);
}

// The pane acts on the code it shows, and on nothing when it shows none.
void BrowserPanel::showPage(int page, const QString& highlightTerms)
{
    if (pdfPane_)
        pdfPane_->showPage(page, highlightTerms);
}

void BrowserPanel::openFind()
{
    if (pdfPane_)
        pdfPane_->openFind();
}

void BrowserPanel::closeFind()
{
    if (pdfPane_)
        pdfPane_->closeFind();
}

void BrowserPanel::findNext()
{
    if (pdfPane_)
        pdfPane_->findNext();
}

void BrowserPanel::findPrevious()
{
    if (pdfPane_)
        pdfPane_->findPrevious();
}

void BrowserPanel::zoomIn()
{
    if (pdfPane_)
        pdfPane_->zoomIn();
}

void BrowserPanel::zoomOut()
{
    if (pdfPane_)
        pdfPane_->zoomOut();
}

void BrowserPanel::zoomActualSize()
{
    if (pdfPane_)
        pdfPane_->zoomActualSize();
}

void BrowserPanel::zoomFitWidth()
{
    if (pdfPane_)
        pdfPane_->zoomFitWidth();
}

void BrowserPanel::zoomFitPage()
{
    if (pdfPane_)
        pdfPane_->zoomFitPage();
}

// ------------------------------------------------------------- PDF module

namespace {
CreatePdfPane linkedPdfPane = nullptr;
}

void usePdfPane(CreatePdfPane maker)
{
    linkedPdfPane = maker;
}

void useWebView(CreateWebView maker)
{
    linkedWebView = maker;
}

CreatePdfPane pdfPaneMaker()
{
    if (linkedPdfPane)
        return linkedPdfPane;
    static const CreatePdfPane create = reinterpret_cast<CreatePdfPaneFn>(
        programModuleFunction(QStringLiteral("perimax_pdf"), "perimaxCreatePdfPane"));
    return create;
}

} // namespace perimax
