/*
 * Shows one address at a time in a stacked layout: a PDF page (toolbar, find bar, outline and page
 * view), a web view made by a separately loaded module, or a label with an error. navigate() sends
 * web schemes to the web view, existing readable .pdf files to showPdf(), other local files to the
 * web view as file URLs, and every failure to showError(). The PDF page is built with the first
 * PDF and then reused; its page and zoom are saved through ReadingPlaces when the panel leaves a
 * PDF, hides or is destroyed, and restored after each load. The outline is read only after the
 * first rendered page has been painted, or after a one-second fallback. Find hits arrive in
 * batches from the text finder, and the current hit is kept as a page and start offset so that it
 * survives each batch.
 */
#include "main/browser_panel.h"

#include <algorithm>
#include <cmath>

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLibrary>
#include <QLineEdit>
#include <QOpenGLContext>
#include <QPdfDocument>
#include <QPdfPageRenderer>
#include <QPdfView>
#include <QScrollBar>
#include <QShortcut>
#include <QSplitter>
#include <QStackedLayout>
#include <QTimer>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>
#include <QWheelEvent>

#include "main/outline_panel.h"
#include "main/pdf_find_bar.h"
#include "main/pdf_page_view.h"
#include "main/pdf_text_finder.h"
#include "main/reading_places.h"
#include "search/query.h"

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
QWidget* createWebView(QWidget* parent)
{
    using Create = QWidget* (*)(QWidget*);
    // A function-local static, so the share context and the module are handled on the first call
    // only; later calls reuse the resolved pointer, and a module that failed to resolve is not
    // tried again.
    static const Create create = [] {
#if QT_CONFIG(opengl)
        // Only when no share context exists yet, so a context Qt or the engine already made is
        // kept; the new one is owned by the application object and lives until it ends.
        if (!qt_gl_global_share_context()) {
            auto* context = new QOpenGLContext(QCoreApplication::instance());
            context->create();
            qt_gl_set_global_share_context(context);
        }
#endif
        // The path is given without a suffix; QLibrary adds the platform's own library suffix and
        // prefix when it looks for the file.
        QLibrary module(QCoreApplication::applicationDirPath() + QStringLiteral("/perimax_web"));
        return reinterpret_cast<Create>(module.resolve("perimaxCreateWebView"));
    }();
    // create is null when the symbol could not be resolved, and then every call returns null and
    // the caller shows its error page.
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

QToolButton* toolButton(const QString& text, const QString& name, const QString& hint,
                        QWidget* parent, const QString& keys = QString())
{
    auto* button = new QToolButton(parent);
    button->setText(text);
    button->setObjectName(name);
    // With keys the tooltip reads like "Verkleinern (Strg+−)", while the accessible name keeps the
    // bare hint.
    button->setToolTip(keys.isEmpty() ? hint : QStringLiteral("%1 (%2)").arg(hint, keys));
    button->setAccessibleName(hint);
    button->setAutoRaise(true);
    // The buttons never take the focus, so clicking one leaves it where it was, for example in the
    // page view.
    button->setFocusPolicy(Qt::NoFocus);
    return button;
}

// Each zoom click multiplies the zoom the user sees: 100 % becomes 125 %, then 156 %; zooming out
// divides by the same step.
constexpr double kZoomStep = 1.25;
// One Ctrl+wheel notch changes the zoom by a tenth: 100 % becomes 110 %, or about 91 % the other
// way.
constexpr double kWheelStep = 1.1;
// Initial width of the outline pane in pixels; the view gets the rest of the splitter.
constexpr int kOutlineWidth = 240;

} // namespace

// Builds only the stack and the error page; the PDF page and the web view are created on their
// first use.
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
    // Rich text, which is why showError() escapes both strings before putting them into the
    // markup.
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

BrowserPanel::~BrowserPanel()
{
    // Runs first, while the PDF view still exists, so that the place of an open PDF is saved when
    // the panel goes away.
    rememberPlace();
    // The parts die after this object has stopped being a BrowserPanel:
    // nothing they signal on the way may reach it.
    for (QObject* part : findChildren<QObject*>())
        part->disconnect(this);
}

QPdfView* BrowserPanel::pdfView() const { return pdfView_; }

QString BrowserPanel::errorText() const
{
    return showing_ == Showing::Error ? errorText_ : QString();
}

QWidget* BrowserPanel::webView() const { return webView_; }

void BrowserPanel::navigate(const QString& address)
{
    // The place must be saved before anything changes the view or the document, since
    // rememberPlace() reads the current page and zoom.
    rememberPlace();
    // findBar_ is non-null only once the PDF page has been built, so it doubles as the test for
    // that.
    if (findBar_)
        closeFind();
    address_ = address;
    // Emitted before the address is checked, so listeners hear of addresses that end on the error
    // page as well.
    emit navigated(address);

    if (isWebAddress(address))
        return showWeb(QUrl(address));

    const QString file = localFileOf(address);
    const QFileInfo info(file);
    // A folder at the path counts as not found; existence is checked before readability, so a
    // missing file never reports the reading error.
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
    // The suffix is compared in any case ("A.PDF" is a PDF); other local files are handed to the
    // web view as file URLs.
    if (info.suffix().compare(QLatin1String("pdf"), Qt::CaseInsensitive) == 0)
        showPdf(info.absoluteFilePath());
    else
        showWeb(QUrl::fromLocalFile(info.absoluteFilePath()));
}

void BrowserPanel::ensurePdfPage()
{
    // Builds the page once; every later PDF reuses its widgets, document and finder.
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
    outlineToggle_ = toolButton(QStringLiteral("Inhalt"), QStringLiteral("PdfOutlineToggle"),
                                QStringLiteral("Inhalt"), bar);
    outlineToggle_->setCheckable(true);
    QToolButton* smaller = toolButton(QStringLiteral("−"), QStringLiteral("PdfZoomOut"),
                                      QStringLiteral("Verkleinern"), bar, QStringLiteral("Strg+−"));
    QToolButton* larger = toolButton(QStringLiteral("+"), QStringLiteral("PdfZoomIn"),
                                     QStringLiteral("Vergrößern"), bar, QStringLiteral("Strg++"));
    QToolButton* actual = toolButton(QStringLiteral("100 %"), QStringLiteral("PdfZoomActual"),
                                     QStringLiteral("Originalgröße"), bar, QStringLiteral("Strg+0"));
    QToolButton* width = toolButton(QStringLiteral("Seitenbreite"), QStringLiteral("PdfFitWidth"),
                                    QStringLiteral("Seitenbreite"), bar, QStringLiteral("Strg+2"));
    QToolButton* page = toolButton(QStringLiteral("Ganze Seite"), QStringLiteral("PdfFitPage"),
                                   QStringLiteral("Ganze Seite"), bar);
    zoomLevel_ = new QLabel(bar);
    zoomLevel_->setObjectName(QStringLiteral("PdfZoomLevel"));
    zoomLevel_->setAccessibleName(QStringLiteral("Zoom"));
    // Wide enough for the widest expected text, so the label does not change width as the zoom
    // changes.
    zoomLevel_->setMinimumWidth(zoomLevel_->fontMetrics().horizontalAdvance(QStringLiteral("8888 %")));
    zoomLevel_->setAlignment(Qt::AlignCenter);
    QToolButton* find = toolButton(QStringLiteral("Suchen"), QStringLiteral("PdfFind"),
                                   QStringLiteral("Suchen"), bar, QStringLiteral("Strg+F"));
    pdfCaption_ = new QLabel(bar);
    pdfCaption_->setObjectName(QStringLiteral("PdfCaption"));
    row->addWidget(outlineToggle_);
    row->addSpacing(12);
    row->addWidget(smaller);
    row->addWidget(zoomLevel_);
    row->addWidget(larger);
    row->addWidget(actual);
    row->addWidget(width);
    row->addWidget(page);
    row->addSpacing(12);
    row->addWidget(find);
    row->addSpacing(12);
    row->addWidget(pdfCaption_, 1);
    column->addWidget(bar);

    findBar_ = new PdfFindBar(pdfPage_);
    findBar_->hide();
    column->addWidget(findBar_);

    // The document and the finder belong to the panel itself rather than to the PDF page.
    pdfDocument_ = new QPdfDocument(this);
    finder_ = new PdfTextFinder(this);

    pdfSplitter_ = new QSplitter(Qt::Horizontal, pdfPage_);
    pdfSplitter_->setObjectName(QStringLiteral("PdfSplitter"));
    pdfSplitter_->setChildrenCollapsible(false);
    // The outline reads its entries from the same document the view shows.
    outline_ = new OutlinePanel(pdfDocument_, pdfSplitter_);
    outline_->setMinimumWidth(120);
    pdfView_ = new PdfPageView(pdfSplitter_);
    pdfView_->setObjectName(QStringLiteral("PdfView"));
    pdfView_->setAccessibleName(QStringLiteral("Dokument"));
    pdfView_->setPageMode(QPdfView::PageMode::MultiPage);
    pdfView_->setZoomMode(QPdfView::ZoomMode::FitToWidth);
    pdfView_->setDocument(pdfDocument_);
    // The viewport is watched for Ctrl+wheel zooming and for the paint that lets the delayed
    // outline be read.
    pdfView_->viewport()->installEventFilter(this);
    pdfSplitter_->addWidget(outline_);
    pdfSplitter_->addWidget(pdfView_);
    // Only the view stretches, so the outline keeps its width when the window is resized.
    pdfSplitter_->setStretchFactor(0, 0);
    pdfSplitter_->setStretchFactor(1, 1);
    pdfSplitter_->setSizes({kOutlineWidth, 1000});
    pdfSplitter_->handle(1)->setAccessibleName(QStringLiteral("Breite des Inhalts"));
    column->addWidget(pdfSplitter_, 1);

    connect(smaller, &QToolButton::clicked, this, &BrowserPanel::zoomOut);
    connect(larger, &QToolButton::clicked, this, &BrowserPanel::zoomIn);
    connect(actual, &QToolButton::clicked, this, &BrowserPanel::zoomActualSize);
    connect(width, &QToolButton::clicked, this, &BrowserPanel::zoomFitWidth);
    connect(page, &QToolButton::clicked, this, &BrowserPanel::zoomFitPage);
    connect(find, &QToolButton::clicked, this, &BrowserPanel::openFind);
    // Turning the outline on before it has been read reads it now; fillOutline() ends by applying
    // visibility itself, hence the early return.
    connect(outlineToggle_, &QToolButton::toggled, this, [this](bool on) {
        outlineWanted_ = on;
        if (on && !outlineRead_ && showing_ == Showing::Pdf) {
            outlinePending_ = true;
            fillOutline();
            return;
        }
        applyOutlineVisibility();
    });
    connect(outline_, &OutlinePanel::bookmarkChosen, this, [this](int target, QPointF location) {
        const QSizeF size = pdfDocument_->pagePointSize(target);
        // No location, or one above or below the page, falls back to the top of the target page.
        if (location.isNull() || location.y() < 0 || location.y() > size.height()) {
            pdfView_->scrollToPage(target);
            return;
        }
        // The bookmark's line at the top, the page centred across.
        pdfView_->scrollToPlace({target, QPointF(size.width() / 2, location.y()),
                                 QPointF(pdfView_->viewport()->width() / 2.0, 0)});
    });
    // Keeps caption and zoom label current as the user scrolls or zooms.
    connect(pdfView_, &PdfPageView::viewChanged, this, &BrowserPanel::updateStatus);

    connect(findBar_, &PdfFindBar::textChanged, this, &BrowserPanel::startFind);
    connect(findBar_, &PdfFindBar::nextRequested, this, &BrowserPanel::findNext);
    connect(findBar_, &PdfFindBar::previousRequested, this, &BrowserPanel::findPrevious);
    connect(findBar_, &PdfFindBar::closeRequested, this, &BrowserPanel::closeFind);
    // Called for each batch of hits the finder reports while it is still working, not only at its
    // end.
    connect(finder_, &PdfTextFinder::progressed, this, &BrowserPanel::hitsChanged);

    addShortcuts();
    stack_->addWidget(pdfPage_);
}

void BrowserPanel::addShortcuts()
{
    // Window-wide, but only while the PDF page is the one shown: the keys
    // work right after a state button was clicked, wherever the focus is.
    const auto bind = [this](const QList<QKeySequence>& keys, void (BrowserPanel::*slot)()) {
        // Parented to the PDF page, so they exist only once that page has been built.
        auto* shortcut = new QShortcut(pdfPage_);
        shortcut->setKeys(keys);
        shortcut->setContext(Qt::WindowShortcut);
        connect(shortcut, &QShortcut::activated, this, slot);
    };
    bind({QKeySequence::Find}, &BrowserPanel::openFind);
    bind({QKeySequence(Qt::Key_F3)}, &BrowserPanel::findNext);
    bind({QKeySequence(Qt::SHIFT | Qt::Key_F3)}, &BrowserPanel::findPrevious);
    // Zoom in answers to three sequences, covering keyboards where + needs Shift or shares its key
    // with =.
    bind({QKeySequence(Qt::CTRL | Qt::Key_Plus), QKeySequence(Qt::CTRL | Qt::Key_Equal),
          QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Plus)},
         &BrowserPanel::zoomIn);
    bind({QKeySequence(Qt::CTRL | Qt::Key_Minus)}, &BrowserPanel::zoomOut);
    bind({QKeySequence(Qt::CTRL | Qt::Key_0)}, &BrowserPanel::zoomActualSize);
    bind({QKeySequence(Qt::CTRL | Qt::Key_2)}, &BrowserPanel::zoomFitWidth);
}

void BrowserPanel::showPdf(const QString& file)
{
    ensurePdfPage();
    closeFind();
    // Cleared first, so that a failed load leaves no old file name behind to key a saved place by.
    pdfFileName_.clear();
    pdfDocument_->close();
    outline_->clear();
    outlineRead_ = false;
    outlinePending_ = false;
    const QPdfDocument::Error error = pdfDocument_->load(file);
    // A document with no pages is treated like one that failed to load.
    if (error != QPdfDocument::Error::None || pdfDocument_->pageCount() < 1) {
        pdfDocument_->close();
        return showError(QStringLiteral("Das Dokument kann nicht angezeigt werden."),
                         QStringLiteral("Die Datei „%1“ ist kein lesbares PDF-Dokument.")
                             .arg(QDir::toNativeSeparators(file)));
    }
    pdfFileName_ = QFileInfo(file).fileName();
    showing_ = Showing::Pdf;
    stack_->setCurrentWidget(pdfPage_);
    // Room for the outline as if the code had one, until it is read:
    // the view keeps its width, and its first page is drawn only once.
    outlineToggle_->setEnabled(true);
    {
        // The blocker keeps the toggled handler from running here, which would otherwise read the
        // outline at once.
        const QSignalBlocker quiet(outlineToggle_);
        outlineToggle_->setChecked(outlineWanted_);
    }
    outline_->setVisible(outlineWanted_);
    // Restored only after the PDF page is current and the outline's room is set, so fitted zoom
    // modes work from the final view width.
    restorePlace();
    updateStatus();
    if (!outlineWanted_)
        return;
    // The outline comes once the first page the reader sees is on the
    // screen: after the first paint that follows the first rendered page.
    outlinePending_ = true;
    pageArrived_ = false;
    // Each shown PDF gets a new number; a fallback timer from an earlier document sees a different
    // value and does nothing. Opening A and then B within a second: A's timer holds 1, the counter
    // is 2, so it is skipped.
    const int generation = ++outlineGeneration_;
    // The connection fires only for the first rendered page and then drops itself; without a
    // renderer the flag stays false and only the timer reads the outline.
    if (auto* renderer = pdfView_->findChild<QPdfPageRenderer*>())
        connect(renderer, &QPdfPageRenderer::pageRendered, this, [this] { pageArrived_ = true; },
                Qt::SingleShotConnection);
    // In case no page is drawn (a window that stays hidden, a page QtPdf
    // cannot render), the outline comes anyway.
    QTimer::singleShot(1000, this, [this, generation] {
        if (generation == outlineGeneration_)
            fillOutline();
    });
}

void BrowserPanel::fillOutline()
{
    // Clearing the flag first makes repeated calls, from several paints or from the timer after a
    // paint, do nothing.
    if (!outlinePending_)
        return;
    outlinePending_ = false;
    // When the panel has moved on to a web page or an error, the outline is dropped and stays
    // unread.
    if (showing_ != Showing::Pdf)
        return;
    outline_->fill();
    outlineRead_ = true;
    applyOutlineVisibility();
}

void BrowserPanel::applyOutlineVisibility()
{
    // Before reading, the button stays enabled and unchecked, so clicking it reads the outline.
    if (!outlineRead_) {
        // Not asked for yet: the button offers it.
        outlineToggle_->setEnabled(true);
        const QSignalBlocker quiet(outlineToggle_);
        outlineToggle_->setChecked(false);
        outline_->setVisible(false);
        return;
    }
    const bool any = outline_->hasEntries();
    // Once read, a document without entries disables the button and hides the outline, whatever
    // the user last asked for.
    outlineToggle_->setEnabled(any);
    const QSignalBlocker quiet(outlineToggle_);
    outlineToggle_->setChecked(any && outlineWanted_);
    outline_->setVisible(any && outlineWanted_);
}

void BrowserPanel::restorePlace()
{
    // Saved places are looked up by file name alone together with the page count; with none saved,
    // the defaults of ReadingPlace apply.
    const ReadingPlace place =
        ReadingPlaces::load(pdfFileName_, pdfDocument_->pageCount()).value_or(ReadingPlace{});
    // The factor is set before the mode so that switching to Custom uses the saved factor rather
    // than the view's current one.
    if (place.zoomMode == QPdfView::ZoomMode::Custom)
        pdfView_->setZoomFactor(place.zoomFactor);
    pdfView_->setZoomMode(place.zoomMode);
    pdfView_->scrollToPage(place.page);
}

void BrowserPanel::rememberPlace()
{
    // Nothing is saved unless a loaded PDF with pages is what the panel shows; error and web pages
    // save nothing.
    if (showing_ != Showing::Pdf || pdfFileName_.isEmpty() || !pdfView_ || pdfView_->pageCount() < 1)
        return;
    ReadingPlace place;
    place.page = pdfView_->readingPage();
    place.zoomMode = pdfView_->zoomMode();
    place.zoomFactor = pdfView_->zoomFactor();
    ReadingPlaces::save(pdfFileName_, place);
}

void BrowserPanel::hideEvent(QHideEvent* event)
{
    // The window closes (or is minimised): keep the place.
    rememberPlace();
    QWidget::hideEvent(event);
}

// The page number shown is one-based: reading page 0 of 12 reads "Seite 1 von 12", and an
// effective zoom of 1.234 shows "123 %".
void BrowserPanel::updateStatus()
{
    if (!pdfView_ || showing_ != Showing::Pdf)
        return;
    const int pages = pdfView_->pageCount();
    pdfCaption_->setText(QStringLiteral("%1 – Seite %2 von %3")
                             .arg(pdfFileName_)
                             .arg(pdfView_->readingPage() + 1)
                             .arg(pages));
    zoomLevel_->setText(QStringLiteral("%1 %").arg(std::lround(pdfView_->effectiveZoom() * 100)));
}

void BrowserPanel::showWeb(const QUrl& url)
{
    // The web view is created once; when the module gives none, webView_ stays null and each later
    // web address shows the same error again.
    if (!webView_) {
        webView_ = createWebView(this);
        if (!webView_)
            return showError(QStringLiteral("Die Seite kann nicht angezeigt werden."),
                             QStringLiteral("Die Anzeige für Webseiten (perimax_web) fehlt beim Programm."));
        webView_->setObjectName(QStringLiteral("WebBrowser1"));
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
    // Plain text, headline and detail on two lines, for errorText(); the label gets the escaped
    // HTML version.
    errorText_ = headline + QLatin1Char('\n') + detail;
    errorPage_->setText(QStringLiteral("<p style='font-size:large; color:#1E395B'>%1</p><p>%2</p>")
                            .arg(headline.toHtmlEscaped(), detail.toHtmlEscaped()));
    showing_ = Showing::Error;
    stack_->setCurrentWidget(errorPage_);
}

// ------------------------------------------------------------------- zoom

void BrowserPanel::zoomBy(double factor)
{
    // Works from the zoom the user sees, so with a fitted page at 0.87 one step in gives a custom
    // 1.0875.
    if (!pdfView_ || showing_ != Showing::Pdf)
        return;
    // Goes on from what the user sees, also when the page was fitted.
    pdfView_->zoomTo(QPdfView::ZoomMode::Custom, pdfView_->effectiveZoom() * factor);
}

void BrowserPanel::zoomIn() { zoomBy(kZoomStep); }

void BrowserPanel::zoomOut() { zoomBy(1 / kZoomStep); }

void BrowserPanel::zoomActualSize()
{
    // Each of these acts only while a PDF is what the panel shows; with a web or error page the
    // keys and buttons do nothing.
    if (pdfView_ && showing_ == Showing::Pdf)
        pdfView_->zoomTo(QPdfView::ZoomMode::Custom, 1.0);
}

void BrowserPanel::zoomFitWidth()
{
    if (pdfView_ && showing_ == Showing::Pdf)
        pdfView_->zoomTo(QPdfView::ZoomMode::FitToWidth);
}

void BrowserPanel::zoomFitPage()
{
    if (pdfView_ && showing_ == Showing::Pdf)
        pdfView_->zoomTo(QPdfView::ZoomMode::FitInView);
}

bool BrowserPanel::eventFilter(QObject* watched, QEvent* event)
{
    // The outline is read from a zero timer after this paint, so the paint that shows the first
    // page finishes before the outline is filled.
    if (outlinePending_ && pageArrived_ && pdfView_ && watched == pdfView_->viewport() &&
        event->type() == QEvent::Paint)
        QTimer::singleShot(0, this, [this] { fillOutline(); });
    if (pdfView_ && watched == pdfView_->viewport() && event->type() == QEvent::Wheel) {
        auto* wheel = static_cast<QWheelEvent*>(event);
        // Ctrl+wheel is consumed and zooms; a wheel without Ctrl goes on to the view and scrolls
        // as usual.
        if (wheel->modifiers() & Qt::ControlModifier) {
            zoomBy(wheel->angleDelta().y() > 0 ? kWheelStep : 1 / kWheelStep);
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

// ------------------------------------------------------------------- find

void BrowserPanel::openFind()
{
    if (showing_ != Showing::Pdf)
        return;
    // Read before activate(), which shows the bar, to tell a reopened bar from one that was
    // already open.
    const bool wasHidden = findBar_->isHidden();
    findBar_->activate();
    // Reopened with the last text: search it again.
    if (wasHidden && !findBar_->text().isEmpty())
        startFind(findBar_->text());
}

void BrowserPanel::closeFind()
{
    // Callable before the PDF page exists, for example from navigate() or the destructor, and then
    // does nothing.
    if (!findBar_)
        return;
    findBar_->hide();
    clearHits();
    if (pdfView_ && pdfView_->isVisible())
        pdfView_->setFocus();
}

// Needs the finder, view and find bar, so it is only reached once the PDF page has been built.
void BrowserPanel::clearHits()
{
    finder_->clear();
    currentHit_.reset();
    pdfView_->clearHighlights();
    findBar_->clearCount();
}

void BrowserPanel::startFind(const QString& text)
{
    if (showing_ != Showing::Pdf)
        return;
    clearHits();
    // A term that normalises to nothing leaves the hits cleared and starts no search.
    if (normalisedFindTerm(text).isEmpty())
        return;
    // Shows that a search is running, with no current hit and no count yet.
    findBar_->showCount(-1, 0, false);
    // Searches the whole document, starting from the page the reader is on, so the first hits come
    // from where they are.
    finder_->start(pdfDocument_, {text}, 0, pdfDocument_->pageCount() - 1, pdfView_->readingPage());
}

void BrowserPanel::showPage(int page, const QString& highlightTerms)
{
    if (showing_ != Showing::Pdf || !pdfView_ || pdfView_->pageCount() < 1)
        return;
    // Out-of-range pages are clamped: asking for page 40 of a 30-page document shows the last
    // page, index 29.
    page = std::clamp(page, 0, pdfView_->pageCount() - 1);
    findBar_->hide();
    clearHits();
    pdfView_->scrollToPage(page);

    QStringList terms;
    // The highlight terms go through the search query parser, so quotes and operators work as in a
    // search and only the parsed terms are highlighted.
    for (const search::QueryTerm& term : search::ParseQuery(highlightTerms.toStdString()).terms)
        terms << QString::fromStdString(term.text);
    // One page is read at once; the hits come in through hitsChanged().
    finder_->searchPageNow(pdfDocument_, terms, page);
    updateStatus();
}

void BrowserPanel::hitsChanged()
{
    const std::vector<PdfTextHit>& hits = finder_->hits();
    int current = -1;
    bool chosen = false;
    // An existing current hit is found again by page and start offset in the sorted list, so hits
    // arriving before it do not change which one is current.
    if (currentHit_) {
        const PdfTextHit key{currentHit_->first, currentHit_->second, 0, false, {}};
        current = static_cast<int>(std::lower_bound(hits.begin(), hits.end(), key, hitBefore) - hits.begin());
    } else if (!hits.empty()) {
        // The first hit from where the reader is; when there is none up to
        // the end, the first in the document.
        const auto from = std::find_if(hits.begin(), hits.end(), [this](const PdfTextHit& hit) {
            return hit.page >= finder_->startPage();
        });
        // If the finder has not yet wrapped round to the start, no hit is chosen; a later batch
        // may still bring one at or after the start page.
        if (from != hits.end())
            current = static_cast<int>(from - hits.begin());
        else if (finder_->wrapped())
            current = 0;
        if (current >= 0) {
            currentHit_ = {hits[static_cast<std::size_t>(current)].page,
                           hits[static_cast<std::size_t>(current)].start};
            chosen = true;
        }
    }
    pdfView_->setHighlights(hits, current);
    // The view scrolls only when a hit has just been chosen, not on each batch that merely adds
    // hits.
    if (chosen)
        revealCurrentHit();
    updateCount();
}

void BrowserPanel::updateCount()
{
    if (!findBar_ || findBar_->isHidden() || findBar_->text().isEmpty())
        return;
    // The last argument tells the bar whether the count is final, that is whether the finder has
    // stopped.
    findBar_->showCount(pdfView_->currentHighlight(), static_cast<int>(finder_->hits().size()),
                        !finder_->running());
}

void BrowserPanel::revealCurrentHit()
{
    const int current = pdfView_->currentHighlight();
    if (current < 0)
        return;
    QRectF area;
    // A hit running over several lines has several rects; their union is the area brought into
    // view.
    for (const QRectF& rect : pdfView_->hitRects(current))
        area = area.united(rect);
    const int page = pdfView_->highlights()[static_cast<std::size_t>(current)].page;
    // Text without a shape (drawn invisibly, say): the page at least.
    if (area.isEmpty())
        pdfView_->scrollToPage(page);
    else
        pdfView_->revealRect(page, area);
}

void BrowserPanel::moveToHit(int step)
{
    if (showing_ != Showing::Pdf)
        return;
    const int count = static_cast<int>(pdfView_->highlights().size());
    // With no hits, F3 opens the find bar only when it is hidden or empty; a visible bar with text
    // is left as it is.
    if (count == 0) {
        // F3 with nothing to go to: ask what to find.
        if (findBar_->isHidden() || findBar_->text().isEmpty())
            openFind();
        return;
    }
    int current = pdfView_->currentHighlight();
    // Wraps both ways: with 5 hits, 4 plus 1 gives 0, and 0 minus 1 gives (-1 % 5 + 5) % 5 = 4;
    // with no current hit, forward starts at 0 and backward at 4.
    current = current < 0 ? (step > 0 ? 0 : count - 1) : ((current + step) % count + count) % count;
    const PdfTextHit& hit = pdfView_->highlights()[static_cast<std::size_t>(current)];
    // Stored as page and start, so hitsChanged() can find this hit again after the next batch of
    // results.
    currentHit_ = {hit.page, hit.start};
    pdfView_->setCurrentHighlight(current);
    revealCurrentHit();
    updateCount();
}

void BrowserPanel::findNext() { moveToHit(1); }

void BrowserPanel::findPrevious() { moveToHit(-1); }

} // namespace perimax
