#include "gui/about_box.h"

#include <QDesktopServices>
#include <QFrame>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QStyleOptionFocusRect>

#include "core/version_text.h"
#include "platform/qt/placement.h"

namespace perimax {
namespace {

const QString kPlacementName = QStringLiteral("AboutBox");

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
    f.setPixelSize(11);
    return f;
}

QWidget* panel(QWidget* parent, const char* name, const QRect& geometry, const QColor& colour = {})
{
    auto* p = new QWidget(parent);
    p->setObjectName(QString::fromLatin1(name));
    p->setGeometry(geometry);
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

// --- HyperLinkLabel -------------------------------------------------------

HyperLinkLabel::HyperLinkLabel(const QString& text, const QUrl& target, QWidget* parent)
    : QLabel(text, parent), target_(target)
{
    setTextFormat(Qt::PlainText);
    setTextInteractionFlags(Qt::NoTextInteraction);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setAccessibleName(text);
    setAccessibleDescription(target.toString());
    setToolTip(target.toString());
    QFont f = font();
    f.setUnderline(true);
    setFont(f);
    QPalette pal = palette();
    pal.setColor(QPalette::WindowText, pal.color(QPalette::Link));
    setPalette(pal);
    // The inner margin of an edit field, which keeps the text clear of the
    // caption in front of it.
    setContentsMargins(2, 0, 0, 0);
    fitText();
}

void HyperLinkLabel::fitText()
{
    QFont f = font();
    f.setStretch(QFont::Unstretched);
    const int room = contentsRect().width();
    for (int stretch = 100; stretch >= 80; stretch -= 2) {
        f.setStretch(stretch);
        if (QFontMetrics(f).horizontalAdvance(text()) <= room)
            break;
    }
    if (f.stretch() != font().stretch())
        setFont(f);
}

void HyperLinkLabel::resizeEvent(QResizeEvent* event)
{
    QLabel::resizeEvent(event);
    fitText();
}

void HyperLinkLabel::mousePressEvent(QMouseEvent* event)
{
    pressed_ = event->button() == Qt::LeftButton;
    event->accept();
}

void HyperLinkLabel::mouseReleaseEvent(QMouseEvent* event)
{
    const bool click = pressed_ && event->button() == Qt::LeftButton &&
                       rect().contains(event->position().toPoint());
    pressed_ = false;
    event->accept();
    if (click)
        emit activated(target_);
}

void HyperLinkLabel::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
        event->accept();
        emit activated(target_);
        return;
    default:
        QLabel::keyPressEvent(event);
    }
}

void HyperLinkLabel::paintEvent(QPaintEvent* event)
{
    QLabel::paintEvent(event);
    if (hasFocus()) {
        QPainter p(this);
        QStyleOptionFocusRect option;
        option.initFrom(this);
        const int textWidth = fontMetrics().horizontalAdvance(text()) + 4;
        option.rect = rect().intersected(QRect(0, 0, textWidth, height()));
        style()->drawPrimitive(QStyle::PE_FrameFocusRect, &option, &p, this);
    }
}

// --- TAboutBox ------------------------------------------------------------

TAboutBox::TAboutBox(const std::filesystem::path& exeName, SystemPort& system,
                     VersionRecordPort& records, QWidget* owner)
    : QDialog(owner), FExeName(exeName), FSystem(system), FRecords(records),
      FLinkOpener([](const QUrl& url) { return QDesktopServices::openUrl(url); })
{
    createComponents();
    if (!Placement::restore(this, kPlacementName))
        Placement::centre(this, owner);
}

void TAboutBox::createComponents()
{
    setObjectName(QStringLiteral("AboutBox"));
    setWindowTitle(QStringLiteral("Über..."));
    setAccessibleName(windowTitle());
    setFont(formFont());
    setFixedSize(kWidth, kHeight);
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
    OKButton = new QPushButton(QStringLiteral("OK"), bottom);
    OKButton->setObjectName(QStringLiteral("OKButton"));
    OKButton->setAccessibleName(QStringLiteral("OK"));
    OKButton->setGeometry(452, 8, 75, 25);
    OKButton->setDefault(true);
    connect(OKButton, &QPushButton::clicked, this, &QDialog::accept);

    // Content: banner, the maker's particulars, links and the notice.
    QWidget* content = panel(this, "PanelInhalt", QRect(kStripWidth, 0, kWidth - kStripWidth, contentHeight));
    const int contentWidth = content->width();
    QWidget* banner = panel(content, "PanelHinweis", QRect(0, 0, contentWidth, kBannerHeight), Qt::white);
    picture(banner, "ImageHinweis", QStringLiteral(":/pictures/about_banner.jpg"),
            QRect(0, 0, contentWidth, kBannerHeight - 2));
    line(banner, QFrame::HLine, QRect(0, kBannerHeight - 2, contentWidth, 2));
    line(content, QFrame::VLine, QRect(0, kBannerHeight, 2, contentHeight - kBannerHeight));

    QLabel* icon = picture(content, "ProgramIcon", QStringLiteral(":/pictures/perimax_48.png"),
                           QRect(16, 80, 48, 48));
    icon->setScaledContents(true);

    label(content, "LabelCopyright",
          QStringLiteral("Perimax 2016\nCopyright © 2016 Tolvane Software GmbH.\nAlle Rechte vorbehalten."),
          QPoint(72, 88));
    label(content, "LabelFirma", QStringLiteral("Tolvane Software GmbH"), QPoint(16, 137));
    label(content, "LabelAnschrift",
          QStringLiteral("Musterstraße 12, 12345 Musterstadt, Telefon 0123 4567-0\n"
                         "Hotline 0123 4567-89, Telefax 0123 4567-99"),
          QPoint(16, 151));

    label(content, "LabelEMail", QStringLiteral("E-Mail:"), QPoint(16, 202));
    auto* mail = new HyperLinkLabel(QString::fromUtf8(kMakerMail), QUrl(QString::fromUtf8(kMakerMailUrl)), content);
    mail->setObjectName(QStringLiteral("HyperLinkEMail"));
    mail->setGeometry(64, 200, 121, 17);
    connect(mail, &HyperLinkLabel::activated, this, &TAboutBox::openLink);

    label(content, "LabelInternet", QStringLiteral("Internet:"), QPoint(16, 218));
    auto* web = new HyperLinkLabel(QString::fromUtf8(kMakerWeb), QUrl(QString::fromUtf8(kMakerWebUrl)), content);
    web->setObjectName(QStringLiteral("HyperLinkInternet"));
    web->setGeometry(64, 216, 121, 17);
    connect(web, &HyperLinkLabel::activated, this, &TAboutBox::openLink);

    auto* notice = new QLabel(
        QStringLiteral("Perimax 2016 ist Freeware: Sie dürfen das Programm kostenlos nutzen und "
                       "unverändert weitergeben.\n"
                       "Maßgeblich ist allein der amtlich veröffentlichte Gesetzestext."),
        content);
    notice->setObjectName(QStringLiteral("cxLabel5"));
    notice->setTextFormat(Qt::PlainText);
    notice->setWordWrap(true);
    notice->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    notice->setGeometry(16, 254, 385, 41);

    // On the window itself, over the lower part of the banner.
    LabelExeVersion = new QLabel(this);
    LabelExeVersion->setObjectName(QStringLiteral("LabelExeVersion"));
    LabelExeVersion->setTextFormat(Qt::PlainText);
    LabelExeVersion->setAttribute(Qt::WA_TranslucentBackground);
    LabelExeVersion->setAutoFillBackground(false);
    LabelExeVersion->setGeometry(124, 55, 214, 17);
    LabelExeVersion->raise();

    setTabOrder(OKButton, mail);
    setTabOrder(mail, web);
}

void TAboutBox::setLinkOpener(LinkOpener opener) { FLinkOpener = std::move(opener); }

void TAboutBox::openLink(const QUrl& target)
{
    try {
        if (FLinkOpener)
            FLinkOpener(target);
    } catch (...) {
        // A link that cannot be opened leaves the box as it is.
    }
}

void TAboutBox::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (!event->spontaneous())
        FormShow();
}

void TAboutBox::FormShow()
{
    OKButton->setFocus();
    std::string version;
    try {
        version = GetFileVersionText(FExeName, FSystem, FRecords);
    } catch (...) {
        // Shown like a file without a version record.
    }
    LabelExeVersion->setText(QStringLiteral("Dateiversion: ") + QString::fromStdString(version));
}

void TAboutBox::done(int result)
{
    Placement::save(this, kPlacementName);
    QDialog::done(result);
}

} // namespace perimax
