#include "main/browser_panel.h"

#include <algorithm>

#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPdfDocument>
#include <QPdfView>
#include <QScrollBar>
#include <QStackedLayout>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>
#include <QWebEngineView>
#include <QWheelEvent>

namespace perimax {
namespace {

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

QToolButton* toolButton(const QString& text, const QString& name, const QString& hint,
                        QWidget* parent)
{
    auto* button = new QToolButton(parent);
    button->setText(text);
    button->setObjectName(name);
    button->setToolTip(hint);
    button->setAccessibleName(hint);
    button->setAutoRaise(true);
    return button;
}

} // namespace

BrowserPanel::BrowserPanel(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("PanelBrowser"));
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

BrowserPanel::~BrowserPanel() = default;

QString BrowserPanel::errorText() const
{
    return showing_ == Showing::Error ? errorText_ : QString();
}

QWidget* BrowserPanel::webView() const { return webView_; }

void BrowserPanel::navigate(const QString& address)
{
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

void BrowserPanel::ensurePdfPage()
{
    if (pdfPage_)
        return;
    pdfPage_ = new QWidget(this);
    pdfPage_->setObjectName(QStringLiteral("PdfPage"));
    auto* column = new QVBoxLayout(pdfPage_);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto* bar = new QWidget(pdfPage_);
    bar->setObjectName(QStringLiteral("PdfToolbar"));
    bar->setAutoFillBackground(true);
    QPalette barPalette = bar->palette();
    barPalette.setColor(QPalette::Window, QColor(0xDF, 0xE9, 0xF5));
    bar->setPalette(barPalette);
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(6, 2, 6, 2);
    row->setSpacing(2);
    QToolButton* smaller =
        toolButton(QStringLiteral("−"), QStringLiteral("PdfZoomOut"), QStringLiteral("Verkleinern"), bar);
    QToolButton* larger =
        toolButton(QStringLiteral("+"), QStringLiteral("PdfZoomIn"), QStringLiteral("Vergrößern"), bar);
    QToolButton* width = toolButton(QStringLiteral("Seitenbreite"), QStringLiteral("PdfFitWidth"),
                                    QStringLiteral("Seitenbreite"), bar);
    QToolButton* page = toolButton(QStringLiteral("Ganze Seite"), QStringLiteral("PdfFitPage"),
                                   QStringLiteral("Ganze Seite"), bar);
    pdfCaption_ = new QLabel(bar);
    pdfCaption_->setObjectName(QStringLiteral("PdfCaption"));
    row->addWidget(smaller);
    row->addWidget(larger);
    row->addWidget(width);
    row->addWidget(page);
    row->addSpacing(12);
    row->addWidget(pdfCaption_, 1);
    column->addWidget(bar);

    pdfDocument_ = new QPdfDocument(this);
    pdfView_ = new QPdfView(pdfPage_);
    pdfView_->setObjectName(QStringLiteral("PdfView"));
    pdfView_->setAccessibleName(QStringLiteral("Dokument"));
    pdfView_->setPageMode(QPdfView::PageMode::MultiPage);
    pdfView_->setZoomMode(QPdfView::ZoomMode::FitToWidth);
    pdfView_->setDocument(pdfDocument_);
    pdfView_->viewport()->installEventFilter(this);
    column->addWidget(pdfView_, 1);

    connect(smaller, &QToolButton::clicked, this, [this] { zoomBy(1 / 1.25); });
    connect(larger, &QToolButton::clicked, this, [this] { zoomBy(1.25); });
    connect(width, &QToolButton::clicked, this,
            [this] { pdfView_->setZoomMode(QPdfView::ZoomMode::FitToWidth); });
    connect(page, &QToolButton::clicked, this,
            [this] { pdfView_->setZoomMode(QPdfView::ZoomMode::FitInView); });

    stack_->addWidget(pdfPage_);
}

void BrowserPanel::showPdf(const QString& file)
{
    ensurePdfPage();
    pdfDocument_->close();
    const QPdfDocument::Error error = pdfDocument_->load(file);
    if (error != QPdfDocument::Error::None || pdfDocument_->pageCount() < 1) {
        pdfDocument_->close();
        return showError(QStringLiteral("Das Dokument kann nicht angezeigt werden."),
                         QStringLiteral("Die Datei „%1“ ist kein lesbares PDF-Dokument.")
                             .arg(QDir::toNativeSeparators(file)));
    }
    const int pages = pdfDocument_->pageCount();
    pdfCaption_->setText(QStringLiteral("%1 – %2 %3")
                             .arg(QFileInfo(file).fileName())
                             .arg(pages)
                             .arg(pages == 1 ? QStringLiteral("Seite") : QStringLiteral("Seiten")));
    pdfView_->setZoomMode(QPdfView::ZoomMode::FitToWidth);
    pdfView_->verticalScrollBar()->setValue(0);
    showing_ = Showing::Pdf;
    stack_->setCurrentWidget(pdfPage_);
}

void BrowserPanel::showWeb(const QUrl& url)
{
    if (!webView_) {
        webView_ = new QWebEngineView(this);
        webView_->setObjectName(QStringLiteral("WebBrowser1"));
        webView_->setAccessibleName(QStringLiteral("Webseite"));
        stack_->addWidget(webView_);
    }
    showing_ = Showing::Web;
    stack_->setCurrentWidget(webView_);
    webView_->setUrl(url);
}

void BrowserPanel::showError(const QString& headline, const QString& detail)
{
    errorText_ = headline + QLatin1Char('\n') + detail;
    errorPage_->setText(QStringLiteral("<p style='font-size:large; color:#1E395B'>%1</p><p>%2</p>")
                            .arg(headline.toHtmlEscaped(), detail.toHtmlEscaped()));
    showing_ = Showing::Error;
    stack_->setCurrentWidget(errorPage_);
}

double BrowserPanel::effectiveZoom() const
{
    if (pdfView_->zoomMode() == QPdfView::ZoomMode::Custom || pdfDocument_->pageCount() < 1)
        return pdfView_->zoomFactor();
    // The view works out the fitted scale itself; redo that sum so that
    // zooming goes on from what the user sees.
    const QSizeF page = pdfDocument_->pagePointSize(0) * logicalDpiX() / 72.0;
    const QMargins m = pdfView_->documentMargins();
    const QSize area = pdfView_->viewport()->size() - QSize(m.left() + m.right(), m.top() + m.bottom());
    if (page.width() <= 0 || page.height() <= 0)
        return 1.0;
    const double byWidth = area.width() / page.width();
    if (pdfView_->zoomMode() == QPdfView::ZoomMode::FitToWidth)
        return byWidth;
    return std::min(byWidth, area.height() / page.height());
}

void BrowserPanel::zoomBy(double factor)
{
    if (!pdfView_)
        return;
    const double zoom = std::clamp(effectiveZoom() * factor, 0.1, 8.0);
    pdfView_->setZoomMode(QPdfView::ZoomMode::Custom);
    pdfView_->setZoomFactor(zoom);
}

bool BrowserPanel::eventFilter(QObject* watched, QEvent* event)
{
    if (pdfView_ && watched == pdfView_->viewport() && event->type() == QEvent::Wheel) {
        auto* wheel = static_cast<QWheelEvent*>(event);
        if (wheel->modifiers() & Qt::ControlModifier) {
            zoomBy(wheel->angleDelta().y() > 0 ? 1.1 : 1 / 1.1);
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace perimax
