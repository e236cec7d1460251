/*
 * Builds the About dialog by hand at fixed pixel positions: a picture strip on the left, a content
 * panel with banner, particulars, mail and web links and notice, and a bottom panel with the OK
 * button. The constructor builds the widgets, then restores the saved placement or centres the box
 * on its owner. Each show the program asks for refills the version label from the program file's
 * version record. done() saves the placement under the same name before closing. Links go through
 * a replaceable opener whose failures are swallowed.
 */
#include "gui/about_box.h"

#include <QDesktopServices>
#include <QFrame>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QStyleOptionFocusRect>

#include "core/object_names.h"
#include "core/startup.h"
#include "core/version_text.h"
#include "platform/qt/placement.h"
#include "widgets/link_label.h"

namespace perimax {
namespace {

const QString kPlacementName = QLatin1String(names::kAboutBox);

// Window size in pixels. The strip, bottom panel and banner sizes below carve it up, so the
// content area is 342 − 41 = 301 pixels high.
constexpr int kWidth = 534;
constexpr int kHeight = 342;
constexpr int kStripWidth = 121;
constexpr int kStripMargin = 5;
constexpr int kBottomHeight = 41;
constexpr int kBannerHeight = 74;

QFont formFont()
{
    // Not on Linux: Qt's font matching picks a sans font of this height.
    QFont f(QStringLiteral("MS Sans Serif"));
    // A pixel size, not points, so the text keeps to the fixed pixel layout below.
    f.setPixelSize(11);
    return f;
}

QWidget* panel(QWidget* parent, const char* name, const QRect& geometry, const QColor& colour = {})
{
    auto* p = new QWidget(parent);
    p->setObjectName(QString::fromLatin1(name));
    p->setGeometry(geometry);
    // A default, invalid colour leaves the panel unfilled so the parent shows through; a valid one
    // fills the panel with it.
    if (colour.isValid()) {
        QPalette pal = p->palette();
        pal.setColor(QPalette::Window, colour);
        p->setPalette(pal);
        p->setAutoFillBackground(true);
    }
    return p;
}

QLabel* label(QWidget* parent, const char* name, const QString& text, QPoint at)
{
    auto* l = new QLabel(text, parent);
    l->setObjectName(QString::fromLatin1(name));
    // Plain text, so characters in the shown strings are never read as markup.
    l->setTextFormat(Qt::PlainText);
    l->move(at);
    l->adjustSize();
    return l;
}

// A picture shown at its own size from the top-left corner, cut off where
// the widget ends; an empty place where the picture is missing.
QLabel* picture(QWidget* parent, const char* name, const QString& file, const QRect& geometry)
{
    auto* l = new QLabel(parent);
    l->setObjectName(QString::fromLatin1(name));
    l->setGeometry(geometry);
    l->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    l->setPixmap(QPixmap(file));
    return l;
}

QFrame* line(QWidget* parent, QFrame::Shape shape, const QRect& geometry)
{
    auto* f = new QFrame(parent);
    f->setFrameShape(shape);
    f->setFrameShadow(QFrame::Sunken);
    f->setGeometry(geometry);
    return f;
}

} // namespace

AboutBox::AboutBox(const std::filesystem::path& exeName, SystemPort& system,
                   VersionRecordPort& records, QWidget* owner)
    : QDialog(owner),
      exeName_(exeName),
      system_(system),
      records_(records),
      linkOpener_([](const QUrl& url) { return QDesktopServices::openUrl(url); })
{
    createComponents();
    // Runs after createComponents so the fixed size is set before a placement is restored or the
    // box is centred.
    if (!Placement::restore(this, kPlacementName))
        Placement::centre(this, owner);
}

void AboutBox::createComponents()
{
    setObjectName(QLatin1String(names::kAboutBox));
    setWindowTitle(QStringLiteral("Über..."));
    setAccessibleName(windowTitle());
    setFont(formFont());
    setFixedSize(kWidth, kHeight);
    // No context-help button in the title bar, and on Windows a frame that cannot be resized.
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    setWindowFlag(Qt::MSWindowsFixedSizeDialogHint, true);

    const int contentHeight = kHeight - kBottomHeight;

    // Left strip: the picture with a white margin at its right.
    QWidget* strip = panel(this, "PanelBild", QRect(0, 0, kStripWidth, contentHeight), Qt::white);
    picture(strip, "ImageBild", QStringLiteral(":/pictures/about_strip.jpg"),
            QRect(0, 0, kStripWidth - kStripMargin, contentHeight));

    // Bottom panel with the line at its top and the OK button.
    QWidget* bottom = panel(this, "PanelUnten", QRect(0, contentHeight, kWidth, kBottomHeight));
    line(bottom, QFrame::HLine, QRect(0, 0, kWidth, 2));
    okButton_ = new QPushButton(QStringLiteral("OK"), bottom);
    okButton_->setObjectName(QLatin1String(names::kAboutOk));
    okButton_->setAccessibleName(QStringLiteral("OK"));
    okButton_->setGeometry(452, 8, 75, 25);
    // Default button, so Enter accepts the dialog, which goes through done() and saves the
    // placement.
    okButton_->setDefault(true);
    connect(okButton_, &QPushButton::clicked, this, &QDialog::accept);

    // Content: banner, the maker's particulars, links and the notice.
    QWidget* content =
        panel(this, "PanelInhalt", QRect(kStripWidth, 0, kWidth - kStripWidth, contentHeight));
    // 413 pixels: the window width less the 121-pixel strip.
    const int contentWidth = content->width();
    QWidget* banner =
        panel(content, "PanelHinweis", QRect(0, 0, contentWidth, kBannerHeight), Qt::white);
    // The banner picture stops 2 pixels short so the sunken line below it fits inside the 74-pixel
    // banner.
    picture(banner, "ImageHinweis", QStringLiteral(":/pictures/about_banner.jpg"),
            QRect(0, 0, contentWidth, kBannerHeight - 2));
    line(banner, QFrame::HLine, QRect(0, kBannerHeight - 2, contentWidth, 2));
    // A vertical line down the content's left edge, from the banner's foot to the bottom panel.
    line(content, QFrame::VLine, QRect(0, kBannerHeight, 2, contentHeight - kBannerHeight));

    QLabel* icon = picture(content, "ProgramIcon", QStringLiteral(":/pictures/perimax_48.png"),
                           QRect(16, 80, 48, 48));
    // The icon is scaled to the 48 by 48 box, whereas the other pictures are cut off rather than
    // scaled.
    icon->setScaledContents(true);

    label(content, "LabelCopyright",
          QString::fromUtf8(kApplicationTitle) +
              QStringLiteral("\nCopyright © 2016 Tolvane Software GmbH.\nAlle Rechte vorbehalten."),
          QPoint(72, 88));
    label(content, "LabelFirma", QStringLiteral("Tolvane Software GmbH"), QPoint(16, 137));
    label(content, "LabelAnschrift",
          QStringLiteral("Musterstraße 12, 12345 Musterstadt, Telefon 0123 4567-0\n"
                         "Hotline 0123 4567-89, Telefax 0123 4567-99"),
          QPoint(16, 151));

    label(content, "LabelEMail", QStringLiteral("E-Mail:"), QPoint(16, 202));
    auto* mail = new LinkLabel(QString::fromUtf8(kMakerMail),
                               QUrl(QString::fromUtf8(kMakerMailUrl)), content);
    mail->setObjectName(QLatin1String(names::kAboutMailLink));
    mail->setGeometry(64, 200, 121, 17);
    // Both links report activation to openLink, which hands the address to whatever opener is
    // current at that moment.
    connect(mail, &LinkLabel::activated, this, &AboutBox::openLink);

    label(content, "LabelInternet", QStringLiteral("Internet:"), QPoint(16, 218));
    auto* web =
        new LinkLabel(QString::fromUtf8(kMakerWeb), QUrl(QString::fromUtf8(kMakerWebUrl)), content);
    web->setObjectName(QLatin1String(names::kAboutWebLink));
    web->setGeometry(64, 216, 121, 17);
    connect(web, &LinkLabel::activated, this, &AboutBox::openLink);

    auto* notice = new QLabel(
        QString::fromUtf8(kApplicationTitle) +
            QStringLiteral(" ist Freeware: Sie dürfen das Programm kostenlos nutzen und "
                           "unverändert weitergeben.\n"
                           "Maßgeblich ist allein der amtlich veröffentlichte Gesetzestext."),
        content);
    notice->setObjectName(QLatin1String(names::kAboutNotice));
    notice->setTextFormat(Qt::PlainText);
    // Wraps within its fixed 385 by 41 pixel box, which does not grow with the text.
    notice->setWordWrap(true);
    notice->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    notice->setGeometry(16, 254, 385, 41);

    // On the window itself, over the lower part of the banner.
    versionLabel_ = new QLabel(this);
    versionLabel_->setObjectName(QLatin1String(names::kAboutVersion));
    versionLabel_->setTextFormat(Qt::PlainText);
    // Transparent, so the banner picture behind it stays visible around the text.
    versionLabel_->setAttribute(Qt::WA_TranslucentBackground);
    versionLabel_->setAutoFillBackground(false);
    // Window coordinates: x 124 lies just past the 121-pixel strip, and y 55 to 72 lies inside the
    // 74-pixel banner.
    versionLabel_->setGeometry(124, 55, 214, 17);
    // Raised above the content panel, a sibling made earlier, so the banner cannot cover it.
    versionLabel_->raise();

    setTabOrder(okButton_, mail);
    setTabOrder(mail, web);
}

void AboutBox::setLinkOpener(LinkOpener opener)
{
    linkOpener_ = std::move(opener);
}

void AboutBox::openLink(const QUrl& target)
{
    // Whatever opens the link may fail in its own way; the box stays as it is.
    try {
        // An empty opener makes a link do nothing; the opener's bool result is not looked at.
        if (linkOpener_)
            linkOpener_(target);
    } catch (...) { }
}

void AboutBox::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Spontaneous show events come from the window system, such as a restored window. Only the
    // dialog's own show reads the version again.
    if (!event->spontaneous())
        showVersion();
}

void AboutBox::showVersion()
{
    // Focus is put on OK at each show, so Enter and Space act on it.
    okButton_->setFocus();
    // Read anew on each show. A missing file gives "-1", and an unreadable record leaves nothing
    // after the prefix.
    const std::string version = fileVersionText(exeName_, system_, records_);
    versionLabel_->setText(QStringLiteral("Dateiversion: ") + QString::fromStdString(version));
}

void AboutBox::done(int result)
{
    // OK, Escape and closing the window all end in done(), so every way out saves the placement.
    Placement::save(this, kPlacementName);
    QDialog::done(result);
}

} // namespace perimax
