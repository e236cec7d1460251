/*
 * Builds a ribbon toolbar: a caption row, a tab row, a panel that shows one horizontally
 * scrollable page per tab, and an optional quick-access row beneath. Ribbon::addTab adds a
 * scroll-area page and a tab-bar tab together, so a tab's index is the same in the tab bar, the
 * page stack and tabs_; addLargeButton makes an action and its large button in a group and records
 * both under a name, which quick access, key tips and the context menu all look items up by. An
 * application-wide event filter turns a lone Alt and letters into key tips, and a filter on the
 * panel and page viewports places the scroll arrows and turns the wheel into sideways scrolling.
 * Command pictures are decoded lazily by a custom icon engine.
 */
#include "widgets/ribbon.h"

#include <algorithm>
#include <functional>
#include <utility>

#include <QAction>
#include <QContextMenuEvent>
#include <QFile>
#include <QFontInfo>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QIcon>
#include <QIconEngine>
#include <QKeyEvent>
#include <QLabel>
#include <QLinearGradient>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QScrollArea>
#include <QScrollBar>
#include <QSet>
#include <QSettings>
#include <QStackedWidget>
#include <QTabBar>
#include <QVBoxLayout>
#include <QWheelEvent>

#include "widgets/pictures.h"
#include "widgets/scroll_bar_names.h"

namespace perimax {
namespace {

// A light blue look after the 2010 "Blue" ribbon.
const QColor kFrameTop(0xE4, 0xEC, 0xF7);
const QColor kFrameBottom(0xCF, 0xDD, 0xEF);
const QColor kPanelTop(0xFF, 0xFF, 0xFF);
const QColor kPanelMiddle(0xF1, 0xF6, 0xFC);
const QColor kPanelBottom(0xDB, 0xE6, 0xF4);
const QColor kBorder(0x8D, 0xB2, 0xE3);
const QColor kSeparator(0xB9, 0xCD, 0xE5);
const QColor kButtonText(0x1E, 0x39, 0x5B);
const QColor kGroupCaption(0x3E, 0x6A, 0xAA);
const QColor kHoverTop(0xFF, 0xFB, 0xE0);
const QColor kHoverBottom(0xFF, 0xE6, 0x9E);
const QColor kHoverBorder(0xF2, 0xC8, 0x5B);
const QColor kPressedTop(0xFF, 0xDC, 0x7A);
const QColor kPressedBottom(0xFB, 0xC0, 0x4E);
const QColor kPressedBorder(0xC2, 0x9B, 0x4A);

constexpr int kLargeIcon = 32;
constexpr int kButtonPadding = 2;
// Large buttons are never narrower than the 32-pixel icon plus 3 pixels each side, 38 in all.
constexpr int kButtonMinWidth = kLargeIcon + 2 * 3;
constexpr int kButtonHeight = 62;
constexpr int kGroupCaptionHeight = 16;
constexpr int kApplicationButtonLeft = 4;
// The caption and tab rows start at 4 + 48 + 6 = 58, clear of the 48-pixel application button
// placed at x = 4.
constexpr int kRowIndent = kApplicationButtonLeft + 48 + 6;
// The width of each scroll arrow laid over the panel's edges.
constexpr int kScrollButtonWidth = 14;

// Dynamic property holding an item's name on its large button and quick-access button; itemNameOf
// reads it to find which command a right click landed on.
const char* const kItemProperty = "RibbonItem";

const QString kAddToQuickAccess = QStringLiteral("&Add to Quick Access Toolbar");
const QString kRemoveFromQuickAccess = QStringLiteral("&Remove from Quick Access Toolbar");
const QString kQuickAccessBelow = QStringLiteral("&Show Quick Access Toolbar Below the Ribbon");
const QString kQuickAccessAbove = QStringLiteral("&Show Quick Access Toolbar Above the Ribbon");

void fillButtonBackground(QPainter& p, const QRectF& r, bool pressed)
{
    QLinearGradient g(r.topLeft(), r.bottomLeft());
    g.setColorAt(0, pressed ? kPressedTop : kHoverTop);
    g.setColorAt(1, pressed ? kPressedBottom : kHoverBottom);
    p.setPen(pressed ? kPressedBorder : kHoverBorder);
    p.setBrush(g);
    // The half-pixel inset puts the antialiased one-pixel border on pixel centres inside the
    // rectangle.
    p.drawRoundedRect(r.adjusted(0.5, 0.5, -0.5, -0.5), 2.5, 2.5);
}

void drawVerticalRule(QPainter& p, int x, int top, int bottom)
{
    // The rule fades in over the first fifth of its height and out over the last fifth; a second,
    // translucent white column beside it gives a lit edge.
    QLinearGradient g(0, top, 0, bottom);
    QColor faint = kSeparator;
    faint.setAlpha(0);
    g.setColorAt(0, faint);
    g.setColorAt(0.2, kSeparator);
    g.setColorAt(0.8, kSeparator);
    g.setColorAt(1, faint);
    p.fillRect(QRect(x, top, 1, bottom - top), g);
    p.fillRect(QRect(x + 1, top, 1, bottom - top), QColor(255, 255, 255, 160));
}

// Tahoma is a narrow face; the sans font that stands in for it on Linux is
// wider, so it is narrowed to keep all sixteen state buttons and the
// "Programm" group on the ribbon at the window's design width.
QFont ribbonFont()
{
    QFont font(QStringLiteral("Tahoma"));
    font.setPointSize(8);
    // When font matching returns another family, the face is drawn at 80 percent of its normal
    // width.
    if (QFontInfo(font).family() != QLatin1String("Tahoma"))
        font.setStretch(80);
    return font;
}

// The application menu runs a command on a release of the left button
// only: QMenu triggers an item on the release of any button, so a right
// click on an item would run its command.
class ApplicationMenu : public QMenu {
public:
    using QMenu::QMenu;

protected:
    void mouseReleaseEvent(QMouseEvent* event) override
    {
        // Non-left releases are accepted and dropped, so QMenu never sees them.
        if (event->button() != Qt::LeftButton) {
            event->accept();
            return;
        }
        QMenu::mouseReleaseEvent(event);
    }
};

// Sees every event of the application for its owner, apart from the
// owner's own filter.
class EventHook : public QObject {
public:
    using Filter = std::function<bool(QObject*, QEvent*)>;
    EventHook(QObject* owner, Filter filter) : QObject(owner), filter_(std::move(filter)) { }
    // The answer is the filter's: true stops the event from reaching its target. Being a child of
    // its owner, the hook is destroyed with it, and Qt drops a destroyed object from the
    // application's event filters.
    bool eventFilter(QObject* watched, QEvent* event) override { return filter_(watched, event); }

private:
    Filter filter_;
};

} // namespace

namespace {

// The two pictures of a command, each decoded when it is first drawn: the
// large ones show on the ribbon, the small ones only in the quick-access
// toolbar and the application menu, so most are never needed at start.
class RibbonIconEngine : public QIconEngine {
public:
    RibbonIconEngine(const QString& large, const QString& small) : large_(large), small_(small) { }

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override
    {
        // Draws the pixmap made for the target's size, so painting and pixmap() share one choice
        // of picture.
        painter->drawPixmap(rect, pixmap(rect.size(), mode, state));
    }
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        // QIcon scales the chosen picture and makes the disabled look for the mode.
        return picture(size).pixmap(size, mode, state);
    }
    QSize actualSize(const QSize& size, QIcon::Mode, QIcon::State) override
    {
        // Example: a request of 24 by 24 with a large picture gives side 32, bounded to 24 by 24.
        const int side = wantsSmall(size) ? kSmallIcon : kLargeIcon;
        return QSize(side, side).boundedTo(size);
    }
    QList<QSize> availableSizes(QIcon::Mode, QIcon::State) override
    {
        QList<QSize> sizes;
        // Only sizes whose picture file was found are listed.
        if (!small_.path.isEmpty())
            sizes << QSize(kSmallIcon, kSmallIcon);
        if (!large_.path.isEmpty())
            sizes << QSize(kLargeIcon, kLargeIcon);
        return sizes;
    }
    // The clone gets the paths only and decodes again when first drawn.
    QIconEngine* clone() const override { return new RibbonIconEngine(large_.path, small_.path); }

private:
    static constexpr int kSmallIcon = 16;
    static constexpr int kLargeIcon = 32;

    struct Picture {
        explicit Picture(const QString& file) : path(file) { }
        QString path;
        QIcon icon;
    };

    bool wantsSmall(const QSize& size) const
    {
        // The small picture is taken for requests within 16 by 16 when there is one, and always
        // when there is no large one; 16 by 16 with both gives small, 20 by 20 gives large.
        return (size.width() <= kSmallIcon && size.height() <= kSmallIcon &&
                !small_.path.isEmpty()) ||
            large_.path.isEmpty();
    }
    // A plain icon of the one picture that suits the size; it does the
    // scaling and the disabled look.
    QIcon& picture(const QSize& size)
    {
        Picture& p = wantsSmall(size) ? small_ : large_;
        // Each picture is decoded once, on first use, and kept in its icon; an empty path leaves
        // the icon null.
        if (p.icon.isNull() && !p.path.isEmpty())
            p.icon.addPixmap(perimax::picture(p.path));
        return p.icon;
    }

    Picture large_;
    Picture small_;
};

} // namespace

QIcon ribbonIcon(const QString& large, const QString& small)
{
    const bool hasLarge = QFile::exists(large);
    const bool hasSmall = QFile::exists(small);
    // With neither file present the command gets a null icon and its button shows no picture.
    if (!hasLarge && !hasSmall)
        return QIcon();
    // A missing file's path is passed empty, so the engine never falls back to a picture that is
    // not there.
    return QIcon(new RibbonIconEngine(hasLarge ? large : QString(), hasSmall ? small : QString()));
}

// ---------------------------------------------------------------- buttons

RibbonLargeButton::RibbonLargeButton(QWidget* parent) : QToolButton(parent)
{
    setAutoRaise(true);
    setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    // The 32-pixel icon size matches what paintEvent asks of the icon, so the engine picks the
    // large picture.
    setIconSize(QSize(kLargeIcon, kLargeIcon));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setCursor(Qt::ArrowCursor);
}

QStringList RibbonLargeButton::captionLines() const
{
    return lines().lines;
}

const RibbonLargeButton::Lines& RibbonLargeButton::lines() const
{
    const QString caption = text();
    const QString fontKey = font().key();
    // A computed list always holds at least one line, so an empty list marks a cache not filled
    // yet; a matching caption and font key reuse the last split.
    if (lines_.caption == caption && lines_.fontKey == fontKey && !lines_.lines.isEmpty())
        return lines_;

    const QFontMetrics fm = fontMetrics();
    QStringList best{caption};
    int bestWidth = fm.horizontalAdvance(caption);
    // Starting at 1 keeps caption[i - 1] in range and the first line non-empty. A space splits the
    // caption and is dropped; a hyphen stays at the end of the first line.
    for (int i = 1; i < caption.size(); ++i) {
        QString first;
        QString second;
        if (caption[i] == QLatin1Char(' ')) {
            first = caption.left(i);
            second = caption.mid(i + 1);
        } else if (caption[i - 1] == QLatin1Char('-')) {
            first = caption.left(i);
            second = caption.mid(i);
        } else {
            continue;
        }
        const int width = std::max(fm.horizontalAdvance(first), fm.horizontalAdvance(second));
        if (width < bestWidth) {
            bestWidth = width;
            best = QStringList{first, second};
        }
    }
    lines_ = Lines{caption, fontKey, best, bestWidth};
    return lines_;
}

QSize RibbonLargeButton::sizeHint() const
{
    // Width is the caption's widest line plus 2 pixels each side, at least 38; a 40-pixel line
    // gives 44. Height is always 62.
    return {std::max(kButtonMinWidth, lines().width + 2 * kButtonPadding), kButtonHeight};
}

QSize RibbonLargeButton::minimumSizeHint() const
{
    // Equal to the hint, so a layout never squeezes a large button narrower than its caption.
    return sizeHint();
}

void RibbonLargeButton::keyPressEvent(QKeyEvent* event)
{
    // Space is the button's own; Return presses it too, as on a dialog button.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
        !event->isAutoRepeat()) {
        event->accept();
        click();
        return;
    }
    QToolButton::keyPressEvent(event);
}

void RibbonLargeButton::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRect r = rect();
    // A disabled button never shows the hover or pressed face.
    if (isEnabled() && (isDown() || underMouse()))
        fillButtonBackground(p, r, isDown());
    if (hasFocus()) {
        // Dark and dotted, so that it shows on the panel and on the hover
        // and pressed faces alike.
        p.setPen(QPen(kButtonText, 1, Qt::DotLine));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(QRectF(r).adjusted(1.5, 1.5, -1.5, -1.5), 2, 2);
    }

    // The disabled mode lets QIcon draw the greyed picture when the command is off.
    const QPixmap pixmap =
        icon().pixmap(QSize(kLargeIcon, kLargeIcon), isEnabled() ? QIcon::Normal : QIcon::Disabled);
    if (!pixmap.isNull())
        p.drawPixmap(QRect((r.width() - kLargeIcon) / 2, 2, kLargeIcon, kLargeIcon), pixmap);

    p.setPen(isEnabled() ? kButtonText : palette().color(QPalette::Disabled, QPalette::WindowText));
    const int lineHeight = fontMetrics().height();
    // Caption lines start 1 pixel below the icon (2 + 32 + 1 = 35) and go down one font height per
    // line.
    int top = 2 + kLargeIcon + 1;
    for (const QString& line : captionLines()) {
        p.drawText(QRect(0, top, r.width(), lineHeight), Qt::AlignHCenter | Qt::AlignTop, line);
        top += lineHeight;
    }
}

RibbonSeparator::RibbonSeparator(QWidget* parent) : QWidget(parent)
{
    // Fixed at the large buttons' height so a separator spans the whole row of buttons.
    setFixedSize(5, kButtonHeight);
}

void RibbonSeparator::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    drawVerticalRule(p, 2, 3, height() - 2);
}

// ----------------------------------------------------------------- groups

RibbonGroup::RibbonGroup(const QString& name, const QString& caption, QWidget* parent)
    : QWidget(parent)
{
    setObjectName(name);
    setAccessibleName(caption);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);

    auto* column = new QVBoxLayout(this);
    // Buttons sit in a row above the group's caption label; the right margin leaves room for the
    // rule drawn at the group's right edge.
    column->setContentsMargins(3, 1, 5, 0);
    column->setSpacing(0);
    row_ = new QHBoxLayout;
    row_->setContentsMargins(0, 0, 0, 0);
    row_->setSpacing(1);
    column->addLayout(row_);

    caption_ = new QLabel(caption, this);
    caption_->setObjectName(name + QStringLiteral("Caption"));
    caption_->setAccessibleName(caption);
    caption_->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
    caption_->setFixedHeight(kGroupCaptionHeight);
    QPalette pal = caption_->palette();
    pal.setColor(QPalette::WindowText, kGroupCaption);
    caption_->setPalette(pal);
    column->addWidget(caption_);
}

QString RibbonGroup::caption() const
{
    return caption_->text();
}

void RibbonGroup::addSeparator()
{
    auto* separator = new RibbonSeparator(this);
    // Separators are numbered per group from 1, so each has its own object name.
    separator->setObjectName(objectName() + QStringLiteral("Separator") +
                             QString::number(++separators_));
    row_->addWidget(separator);
}

void RibbonGroup::addButton(QWidget* button)
{
    row_->addWidget(button);
}

void RibbonGroup::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    // A fading rule 2 pixels in from the group's right edge marks where the next group begins.
    drawVerticalRule(p, width() - 2, 3, height() - 3);
}

RibbonTab::RibbonTab(const QString& name, const QString& caption, QWidget* parent)
    : QWidget(parent), caption_(caption)
{
    setObjectName(name);
    setAccessibleName(caption);
    row_ = new QHBoxLayout(this);
    row_->setContentsMargins(2, 0, 0, 0);
    row_->setSpacing(0);
    // The stretch stays last; addGroup inserts each group before it, so groups pack to the left in
    // the order added.
    row_->addStretch(1);
}

RibbonGroup* RibbonTab::addGroup(const QString& name, const QString& caption)
{
    auto* group = new RibbonGroup(name, caption, this);
    // count() - 1 is the stretch's index: with two groups the new one goes in at 2.
    row_->insertWidget(row_->count() - 1, group);
    return group;
}

// ------------------------------------------------------ application button

RibbonApplicationButton::RibbonApplicationButton(QWidget* parent) : QToolButton(parent)
{
    setFixedSize(48, 48);
    setAutoRaise(true);
    setPopupMode(QToolButton::InstantPopup);
    // When the picture is missing the icon is null and paintEvent draws a gradient ball instead.
    setIcon(QIcon(perimax::picture(QStringLiteral(":/pictures/app_button.png"))));
    setIconSize(QSize(48, 48));
    setCursor(Qt::PointingHandCursor);
}

void RibbonApplicationButton::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r = QRectF(rect()).adjusted(1, 1, -1, -1);
    const QPixmap glyph = icon().pixmap(QSize(48, 48));
    // The ball is drawn only when the icon gives no pixmap.
    if (glyph.isNull()) {
        QRadialGradient g(r.center() - QPointF(0, r.height() / 4), r.width() / 1.4);
        g.setColorAt(0, QColor(0x6F, 0x9B, 0xD8));
        g.setColorAt(1, QColor(0x1D, 0x4D, 0x8F));
        p.setPen(QColor(0x16, 0x3C, 0x72));
        p.setBrush(g);
        p.drawEllipse(r);
    } else {
        p.drawPixmap(rect(), glyph);
    }
    // Hovering brightens the centre; pressing darkens it and strengthens the warm rim.
    if (isDown() || underMouse()) {
        QRadialGradient glow(r.center(), r.width() / 2);
        glow.setColorAt(0, QColor(255, 240, 180, isDown() ? 40 : 90));
        glow.setColorAt(0.85, QColor(255, 214, 120, isDown() ? 110 : 70));
        glow.setColorAt(1, QColor(255, 214, 120, 0));
        p.setPen(Qt::NoPen);
        p.setBrush(glow);
        p.drawEllipse(r);
    }
}

// ----------------------------------------------------------------- ribbon

Ribbon::Ribbon(QWidget* parent) : QWidget(parent)
{
    // Every child widget inherits this font unless it sets its own.
    setFont(ribbonFont());
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    captionRow_ = new QWidget(this);
    captionRow_->setObjectName(QStringLiteral("RibbonCaptionRow"));
    captionRow_->setFixedHeight(kRibbonCaptionRowHeight);
    captionRowLayout_ = new QHBoxLayout(captionRow_);
    // The caption row is indented by kRowIndent so the quick-access bar placed at its start stays
    // clear of the application button.
    captionRowLayout_->setContentsMargins(kRowIndent, 1, 4, 1);
    captionRowLayout_->setSpacing(0);
    captionRowLayout_->addStretch(1);
    column->addWidget(captionRow_);

    tabRow_ = new QWidget(this);
    tabRow_->setObjectName(QStringLiteral("RibbonTabRow"));
    tabRow_->setFixedHeight(kRibbonTabRowHeight);
    tabRowLayout_ = new QHBoxLayout(tabRow_);
    tabRowLayout_->setContentsMargins(kRowIndent, 0, 4, 0);
    tabRowLayout_->setSpacing(0);
    tabBar_ = new QTabBar(tabRow_);
    tabBar_->setObjectName(QStringLiteral("RibbonTabBar"));
    tabBar_->setAccessibleName(QStringLiteral("Registerkarten"));
    tabBar_->setDrawBase(false);
    tabBar_->setExpanding(false);
    tabBar_->setUsesScrollButtons(false);
    tabBar_->setFocusPolicy(Qt::TabFocus);
    tabBar_->setStyleSheet(QStringLiteral(
        "QTabBar { background: transparent; }"
        "QTabBar::tab { color: #15428B; background: transparent;"
        "  border: 1px solid transparent; border-bottom: none;"
        "  border-top-left-radius: 3px; border-top-right-radius: 3px;"
        "  padding: 3px 14px 4px 14px; margin-right: 2px; }"
        "QTabBar::tab:selected { background: qlineargradient(x1:0, y1:0, x2:0, y2:1,"
        "  stop:0 #FFFFFF, stop:1 #FFFFFF); border-color: #8DB2E3; }"
        "QTabBar::tab:hover:!selected { background: qlineargradient(x1:0, y1:0, x2:0, y2:1,"
        "  stop:0 #F5F9FE, stop:1 #E2ECF8); border-color: #B4CAE6; }"));
    // Aligned to the bottom so the tabs rest on the panel's top border, which paintEvent opens
    // under the active tab.
    tabRowLayout_->addWidget(tabBar_, 0, Qt::AlignBottom);
    tabRowLayout_->addStretch(1);
    column->addWidget(tabRow_);

    panel_ = new QWidget(this);
    panel_->setObjectName(QStringLiteral("RibbonPanel"));
    panel_->setFixedHeight(kRibbonPanelHeight);
    auto* panelLayout = new QHBoxLayout(panel_);
    panelLayout->setContentsMargins(0, 1, 0, 1);
    pages_ = new QStackedWidget(panel_);
    pages_->setObjectName(QStringLiteral("RibbonPages"));
    panelLayout->addWidget(pages_);
    // The ribbon watches the panel's resizes to lay the scroll arrows along its edges.
    panel_->installEventFilter(this);
    column->addWidget(panel_);

    // The arrows are children of the panel but in no layout, so they overlay the page; each click
    // or auto-repeat step scrolls 64 pixels, and they stay hidden until there is somewhere to
    // scroll.
    scrollLeft_ = new QToolButton(panel_);
    scrollLeft_->setObjectName(QStringLiteral("RibbonScrollLeft"));
    scrollLeft_->setAccessibleName(QStringLiteral("Nach links blättern"));
    scrollLeft_->setArrowType(Qt::LeftArrow);
    scrollRight_ = new QToolButton(panel_);
    scrollRight_->setObjectName(QStringLiteral("RibbonScrollRight"));
    scrollRight_->setAccessibleName(QStringLiteral("Nach rechts blättern"));
    scrollRight_->setArrowType(Qt::RightArrow);
    for (QToolButton* arrow : {scrollLeft_, scrollRight_}) {
        arrow->setAutoRepeat(true);
        arrow->setFocusPolicy(Qt::NoFocus);
        arrow->setStyleSheet(
            QStringLiteral("QToolButton { border: 1px solid #A5BFDB; border-radius: 2px;"
                           "  background: rgba(226, 236, 248, 235); }"
                           "QToolButton:hover { background: #FFE79E; border-color: #F2C85B; }"));
        arrow->hide();
    }
    connect(scrollLeft_, &QToolButton::clicked, this, [this] { scrollBy(-64); });
    connect(scrollRight_, &QToolButton::clicked, this, [this] { scrollBy(64); });

    bottomRow_ = new QWidget(this);
    bottomRow_->setObjectName(QStringLiteral("RibbonQuickAccessRow"));
    bottomRow_->setFixedHeight(kRibbonQuickAccessRowHeight);
    bottomRowLayout_ = new QHBoxLayout(bottomRow_);
    bottomRowLayout_->setContentsMargins(4, 2, 4, 2);
    bottomRowLayout_->setSpacing(0);
    bottomRowLayout_->addStretch(1);
    bottomRow_->hide();
    column->addWidget(bottomRow_);

    quickAccessBar_ = new QWidget(this);
    quickAccessBar_->setObjectName(QStringLiteral("QuickAccessToolbar"));
    quickAccessBar_->setAccessibleName(QStringLiteral("Symbolleiste für den Schnellzugriff"));
    quickAccessLayout_ = new QHBoxLayout(quickAccessBar_);
    quickAccessLayout_->setContentsMargins(0, 0, 0, 0);
    quickAccessLayout_->setSpacing(1);

    applicationMenu_ = new ApplicationMenu(this);

    // Placed by hand at (4, 0) outside every layout and raised, so it overlaps the caption and tab
    // rows; resizeEvent raises it again.
    applicationButton_ = new RibbonApplicationButton(this);
    applicationButton_->setObjectName(QStringLiteral("RibbonApplicationButton"));
    applicationButton_->setAccessibleName(QStringLiteral("Anwendungsmenü"));
    applicationButton_->setMenu(applicationMenu_);
    applicationButton_->move(kApplicationButtonLeft, 0);
    applicationButton_->raise();

    // Alt and the key tips' letters reach the ribbon wherever the focus is
    // in its window.
    qApp->installEventFilter(new EventHook(
        this, [this](QObject* watched, QEvent* event) { return keyTipFilter(watched, event); }));

    // Page indices match tab indices because addTab adds both together; the repaint moves the gap
    // in the panel border under the new tab.
    connect(tabBar_, &QTabBar::currentChanged, this, [this](int index) {
        pages_->setCurrentIndex(index);
        updateScrollButtons();
        update();
    });
    // Double-clicking a tab does nothing: the ribbon cannot be minimised.

    placeQuickAccess();
}

RibbonTab* Ribbon::addTab(const QString& name, const QString& caption)
{
    auto* area = new QScrollArea(pages_);
    area->setObjectName(name + QStringLiteral("Area"));
    area->setFrameShape(QFrame::NoFrame);
    // The areas never show scroll bars, but their horizontal bars keep tracking the range and
    // value; the arrows and the wheel scroll through them.
    area->setWidgetResizable(true);
    area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    area->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    area->setAutoFillBackground(false);
    // Its buttons take the focus; the area would be a stop that shows nothing.
    area->setFocusPolicy(Qt::NoFocus);
    nameScrollBars(area, caption);
    area->viewport()->setAutoFillBackground(false);
    // The viewport's wheel events come to eventFilter, which scrolls sideways and swallows them.
    area->viewport()->installEventFilter(this);

    auto* tab = new RibbonTab(name, caption);
    tab->setAutoFillBackground(false);
    area->setWidget(tab);
    pages_->addWidget(area);
    // tabs_ gets the same index as the page and the tab bar's tab.
    tabs_.append(tab);

    QScrollBar* bar = area->horizontalScrollBar();
    // Both a scroll and a change of range, such as a resize, update the arrows.
    connect(bar, &QScrollBar::valueChanged, this, &Ribbon::updateScrollButtons);
    connect(bar, &QScrollBar::rangeChanged, this, &Ribbon::updateScrollButtons);

    // Added last: adding the first tab makes it current and emits currentChanged, and its page is
    // already in the stack by then.
    tabBar_->addTab(caption);
    return tab;
}

QAction* Ribbon::addLargeButton(RibbonGroup* group, const QString& name, const QString& caption,
                                const QString& hint, const QIcon& icon, bool beginGroup)
{
    auto* action = new QAction(icon, caption, this);
    action->setObjectName(name + QStringLiteral("Action"));
    // Set apart so that the buttons keep a caption's trailing "...".
    action->setIconText(caption);
    action->setToolTip(hint);

    // The separator goes in before the button, starting a new cluster within the group.
    if (beginGroup)
        group->addSeparator();
    auto* button = new RibbonLargeButton(group);
    button->setObjectName(name);
    button->setDefaultAction(action);
    button->setAccessibleName(caption);
    button->setProperty(kItemProperty, name);
    group->addButton(button);

    // The key tip starts empty; assignKeyTips fills it on first use unless setKeyTip set one.
    items_.append(Item{name, action, button, {}});
    return action;
}

QAction* Ribbon::item(const QString& name) const
{
    // Searches in the order added; with a duplicate name the first item wins.
    for (const Item& it : items_)
        if (it.name == name)
            return it.action;
    return nullptr;
}

QToolButton* Ribbon::largeButton(const QString& name) const
{
    for (const Item& it : items_)
        if (it.name == name)
            return it.button;
    return nullptr;
}

RibbonTab* Ribbon::activeTab() const
{
    const int index = tabBar_->currentIndex();
    // The tab bar reports -1 with no tabs, which gives nullptr.
    return index >= 0 && index < tabs_.size() ? tabs_[index] : nullptr;
}

void Ribbon::setActiveTab(RibbonTab* tab)
{
    // A tab not made by this ribbon is ignored.
    const int index = static_cast<int>(tabs_.indexOf(tab));
    if (index >= 0)
        tabBar_->setCurrentIndex(index);
}

QScrollArea* Ribbon::currentArea() const
{
    // nullptr while there are no pages.
    return qobject_cast<QScrollArea*>(pages_->currentWidget());
}

void Ribbon::setTabRowCorner(QWidget* widget)
{
    // The widget goes after the tab row's trailing stretch, so it stands at the right; each call
    // appends another after an 8-pixel gap.
    if (!widget)
        return;
    widget->setParent(tabRow_);
    tabRowLayout_->addSpacing(8);
    tabRowLayout_->addWidget(widget, 0, Qt::AlignVCenter);
}

void Ribbon::scrollBy(int dx)
{
    if (QScrollArea* area = currentArea())
        area->horizontalScrollBar()->setValue(area->horizontalScrollBar()->value() + dx);
}

void Ribbon::updateScrollButtons()
{
    QScrollArea* area = currentArea();
    const QScrollBar* bar = area ? area->horizontalScrollBar() : nullptr;
    const bool canLeft = bar && bar->value() > bar->minimum();
    const bool canRight = bar && bar->value() < bar->maximum();
    // Each arrow shows only while the bar can still move its way; raising keeps them above the
    // page after it changes.
    scrollLeft_->setVisible(canLeft);
    scrollRight_->setVisible(canRight);
    scrollLeft_->raise();
    scrollRight_->raise();
}

// ------------------------------------------------------ quick-access toolbar

void Ribbon::setQuickAccessItems(const QStringList& names)
{
    // Unknown names and repeats are dropped, keeping first order: Save, X, Save, Print with X
    // unknown gives Save, Print. Every name kept has an action, which rebuildQuickAccess relies
    // on.
    QStringList known;
    for (const QString& name : names)
        if (item(name) && !known.contains(name))
            known.append(name);
    // An unchanged list neither rebuilds the buttons nor emits quickAccessChanged.
    if (known == quickAccess_)
        return;
    quickAccess_ = known;
    rebuildQuickAccess();
    emit quickAccessChanged();
}

void Ribbon::addToQuickAccess(const QString& name)
{
    // A name already in the list is dropped as a repeat, so adding it twice changes nothing.
    setQuickAccessItems(quickAccess_ + QStringList{name});
}

void Ribbon::removeFromQuickAccess(const QString& name)
{
    QStringList rest = quickAccess_;
    rest.removeAll(name);
    setQuickAccessItems(rest);
}

void Ribbon::setQuickAccessBelow(bool below)
{
    if (below == quickAccessBelow_)
        return;
    quickAccessBelow_ = below;
    placeQuickAccess();
    emit quickAccessChanged();
}

void Ribbon::rebuildQuickAccess()
{
    // Every old button is deleted with its layout entry before the buttons are made again in list
    // order.
    while (QLayoutItem* old = quickAccessLayout_->takeAt(0)) {
        delete old->widget();
        delete old;
    }
    for (const QString& name : quickAccess_) {
        QAction* action = item(name);
        auto* button = new QToolButton(quickAccessBar_);
        button->setObjectName(QStringLiteral("QuickAccess_") + name);
        button->setDefaultAction(action);
        // Named from the action's text, as the button shows only the 16-pixel icon.
        button->setAccessibleName(action->text());
        button->setProperty(kItemProperty, name);
        button->setAutoRaise(true);
        button->setToolButtonStyle(Qt::ToolButtonIconOnly);
        button->setIconSize(QSize(16, 16));
        button->setFixedSize(22, 22);
        button->setStyleSheet(
            QStringLiteral("QToolButton { border: 1px solid transparent; border-radius: 2px; }"
                           "QToolButton:hover { border-color: #F2C85B; background: qlineargradient("
                           "  x1:0, y1:0, x2:0, y2:1, stop:0 #FFFBE0, stop:1 #FFE69E); }"
                           "QToolButton:pressed { border-color: #C29B4A; background: #FBC04E; }"));
        quickAccessLayout_->addWidget(button);
    }
    // Shrinks or grows the bar to its current number of buttons.
    quickAccessBar_->adjustSize();
}

void Ribbon::placeQuickAccess()
{
    // Only one of the two layouts holds the bar; removing it from the other does nothing.
    captionRowLayout_->removeWidget(quickAccessBar_);
    bottomRowLayout_->removeWidget(quickAccessBar_);
    if (quickAccessBelow_) {
        // Reparenting hides a widget, hence the show() below.
        quickAccessBar_->setParent(bottomRow_);
        bottomRowLayout_->insertWidget(0, quickAccessBar_);
    } else {
        quickAccessBar_->setParent(captionRow_);
        captionRowLayout_->insertWidget(0, quickAccessBar_);
    }
    quickAccessBar_->show();
    bottomRow_->setVisible(quickAccessBelow_);
    // The ribbon's fixed height gains the bottom row only while the bar sits below.
    setFixedHeight(kRibbonHeight + (quickAccessBelow_ ? kRibbonQuickAccessRowHeight : 0));
    update();
}

void Ribbon::saveLayout(QSettings& settings) const
{
    // Stored as a list of item names and a boolean; restoreLayout reads both back.
    settings.setValue(QStringLiteral("QuickAccessItems"), quickAccess_);
    settings.setValue(QStringLiteral("QuickAccessBelow"), quickAccessBelow_);
}

void Ribbon::restoreLayout(QSettings& settings)
{
    // Whatever is stored, only known item names and a plain yes/no count.
    setQuickAccessItems(settings.value(QStringLiteral("QuickAccessItems")).toStringList());
    // Compared trimmed and in lower case: only true or 1 puts the bar below, and anything else, a
    // missing value included, puts it above.
    const QString below =
        settings.value(QStringLiteral("QuickAccessBelow")).toString().trimmed().toLower();
    setQuickAccessBelow(below == QLatin1String("true") || below == QLatin1String("1"));
}

// ---------------------------------------------------------------- key tips

namespace {

// The letter a key stands for, or none.
QString keyLetter(int key)
{
    // Qt's letter and digit key codes are each contiguous, so Key_C gives C and Key_7 gives 7; any
    // other key gives an empty string.
    if (key >= Qt::Key_A && key <= Qt::Key_Z)
        return QString(QChar(u'A' + (key - Qt::Key_A)));
    if (key >= Qt::Key_0 && key <= Qt::Key_9)
        return QString(QChar(u'0' + (key - Qt::Key_0)));
    return {};
}

// The first letter of the caption not taken yet, else the first free one:
// only plain letters, which every keyboard has.
QString freeLetter(const QString& caption, const QSet<QString>& taken)
{
    for (const QChar c : caption) {
        // toUpper can turn one character into two, so only single A to Z results count; with
        // caption Print and P taken the result is R.
        const QString letter = QString(c).toUpper();
        if (letter.size() == 1 && letter[0] >= u'A' && letter[0] <= u'Z' && !taken.contains(letter))
            return letter;
    }
    // With all 26 letters taken the result is empty and the command gets no tip.
    for (char16_t c = u'A'; c <= u'Z'; ++c)
        if (!taken.contains(QString(QChar(c))))
            return QString(QChar(c));
    return {};
}

bool isModifierKey(int key)
{
    // Alt is left out: keyTipFilter handles it on its own.
    return key == Qt::Key_Shift || key == Qt::Key_Control || key == Qt::Key_Meta ||
        key == Qt::Key_AltGr || key == Qt::Key_CapsLock;
}

} // namespace

void Ribbon::setKeyTip(const QString& name, const QString& letter)
{
    // Stored upper case to match keyLetter; every item with that name gets it.
    for (Item& it : items_)
        if (it.name == name)
            it.keyTip = letter.toUpper();
}

QString Ribbon::keyTip(const QString& name) const
{
    for (const Item& it : items_)
        if (it.name == name)
            return it.keyTip;
    return {};
}

RibbonTab* Ribbon::tabOf(const QWidget* widget) const
{
    // Walks up the parents to the first RibbonTab; a widget under no tab, such as a quick-access
    // button, gives nullptr.
    for (const QWidget* w = widget; w; w = w->parentWidget())
        if (auto* tab = qobject_cast<RibbonTab*>(const_cast<QWidget*>(w)))
            return tab;
    return nullptr;
}

void Ribbon::assignKeyTips()
{
    // Tabs share one set of letters; each tab's commands share another with
    // the tabs, since both show at once.
    QSet<QString> tabLetters;
    // Letters already set are taken first, so assigned tips never move; free tabs are then filled
    // in tab order.
    for (RibbonTab* tab : tabs_)
        if (!tab->keyTip().isEmpty())
            tabLetters.insert(tab->keyTip());
    for (RibbonTab* tab : tabs_)
        if (tab->keyTip().isEmpty()) {
            tab->setKeyTip(freeLetter(tab->caption(), tabLetters));
            tabLetters.insert(tab->keyTip());
        }
    for (RibbonTab* tab : tabs_) {
        // Each tab's commands start from the tab letters, since both show at once, but commands on
        // different tabs may share letters.
        QSet<QString> taken = tabLetters;
        for (const Item& it : items_)
            if (tabOf(it.button) == tab && !it.keyTip.isEmpty())
                taken.insert(it.keyTip);
        for (Item& it : items_)
            if (tabOf(it.button) == tab && it.keyTip.isEmpty()) {
                // Uses the icon text, the caption the button shows; with tabs Start and Settings
                // taking S and E, a Save command on Start gets A.
                it.keyTip = freeLetter(it.action->iconText(), taken);
                taken.insert(it.keyTip);
            }
    }
}

void Ribbon::addKeyTipLabel(const QString& name, const QString& letter, QPoint anchor)
{
    auto* label = new QLabel(letter, this);
    label->setObjectName(QStringLiteral("KeyTip_") + name);
    label->setAlignment(Qt::AlignCenter);
    // Transparent to the mouse, so clicks fall through to the buttons beneath.
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    label->setStyleSheet(QStringLiteral(
        "QLabel { color: #1E395B; background: qlineargradient(x1:0, y1:0, x2:0, y2:1,"
        "  stop:0 #FFFFFF, stop:1 #E3ECF8); border: 1px solid #5A7DAA; border-radius: 2px;"
        "  padding: 0px 3px; }"));
    label->adjustSize();
    // At least as wide as tall, so a one-letter tip is never a tall sliver.
    label->resize(std::max(label->width(), label->height()), label->height());
    // Centred on its anchor, and whole inside the ribbon.
    QPoint pos = anchor - QPoint(label->width() / 2, label->height() / 2);
    // The max with 0 keeps std::clamp's bounds in order when the label is wider than the ribbon;
    // an anchor at x 3 for a 14-pixel label gives -4, clamped to 0.
    pos.setX(std::clamp(pos.x(), 0, std::max(0, width() - label->width())));
    pos.setY(std::clamp(pos.y(), 0, std::max(0, height() - label->height())));
    label->move(pos);
    label->show();
    label->raise();
    keyTipLabels_.append(label);
}

void Ribbon::showKeyTips()
{
    // Old labels go first, so calling again after a tab switch does not stack tips.
    hideKeyTips();
    assignKeyTips();
    // Over the lower edge of each tab, and of each of the active tab's
    // buttons where it can be seen.
    for (int i = 0; i < tabs_.size(); ++i) {
        const QRect r = tabBar_->tabRect(i);
        // Each tab's tip is centred on its bottom edge, mapped into ribbon coordinates.
        addKeyTipLabel(tabs_[i]->objectName(), tabs_[i]->keyTip(),
                       tabBar_->mapTo(this, QPoint(r.center().x(), r.bottom())));
    }
    RibbonTab* active = activeTab();
    const QRect shown = panel_->rect();
    for (const Item& it : items_) {
        if (tabOf(it.button) != active || it.keyTip.isEmpty() || !it.button->isVisible())
            continue;
        // The anchor sits 4 pixels above the button's bottom; buttons scrolled outside the panel
        // get no tip.
        const QPoint anchor =
            it.button->mapTo(panel_, QPoint(it.button->width() / 2, it.button->height() - 4));
        if (shown.contains(anchor))
            addKeyTipLabel(it.name, it.keyTip, panel_->mapTo(this, anchor));
    }
}

void Ribbon::hideKeyTips()
{
    // The list is emptied before the labels are deleted, so keyTipLabels_ never holds a deleted
    // label.
    const QList<QLabel*> labels = std::exchange(keyTipLabels_, {});
    qDeleteAll(labels);
}

bool Ribbon::runKeyTip(int key)
{
    const QString letter = keyLetter(key);
    if (letter.isEmpty())
        return false;
    // Assigning here gives every command its letter even when Alt plus a letter is pressed without
    // the tips ever shown.
    assignKeyTips();
    for (RibbonTab* tab : tabs_)
        if (tab->keyTip() == letter) {
            // A tab letter wins over a command letter: it switches tabs and shows the new tab's
            // tips.
            setActiveTab(tab);
            showKeyTips();
            return true;
        }
    RibbonTab* active = activeTab();
    for (const Item& it : items_)
        if (it.keyTip == letter && tabOf(it.button) == active) {
            // A matching but disabled command still consumes the key, only without a click.
            hideKeyTips();
            if (it.button->isEnabled())
                it.button->click();
            return true;
        }
    return false;
}

bool Ribbon::keyTipFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    // Only key presses and releases, shortcut overrides, mouse presses and window deactivation
    // concern key tips; all else passes untouched.
    if (type != QEvent::KeyPress && type != QEvent::KeyRelease &&
        type != QEvent::ShortcutOverride && type != QEvent::MouseButtonPress &&
        type != QEvent::WindowDeactivate)
        return false;
    auto* widget = qobject_cast<QWidget*>(watched);
    // Only events for widgets in the ribbon's own window count, and only while the ribbon is
    // visible.
    if (!widget || !isVisible() || widget->window() != window())
        return false;
    if (type == QEvent::MouseButtonPress || type == QEvent::WindowDeactivate) {
        // A click or leaving the window cancels a pending lone Alt and hides the tips, and the
        // event still goes on to its target.
        altAlone_ = false;
        hideKeyTips();
        return false;
    }

    auto* key = static_cast<QKeyEvent*>(event);
    // The modifiers other than Alt and keypad; a tip key counts only when there are none.
    const Qt::KeyboardModifiers others = key->modifiers() & ~(Qt::AltModifier | Qt::KeypadModifier);
    const bool withAlt = key->modifiers().testFlag(Qt::AltModifier);
    if (type == QEvent::ShortcutOverride) {
        // With the tips shown their letters and Escape go to them, not to a
        // shortcut.
        if (keyTipsShown() && others == Qt::NoModifier && !isModifierKey(key->key())) {
            // Accepting the override makes Qt deliver the key as a key press instead of firing a
            // shortcut.
            event->accept();
            return true;
        }
        return false;
    }
    if (type == QEvent::KeyRelease) {
        // Only the release of an Alt pressed with no modifiers, and no other key pressed in
        // between, toggles the tips.
        if (key->key() != Qt::Key_Alt || key->isAutoRepeat() || !altAlone_)
            return false;
        altAlone_ = false;
        if (keyTipsShown())
            hideKeyTips();
        else
            showKeyTips();
        return true;
    }

    if (key->key() == Qt::Key_Alt) {
        // Auto-repeat of a held Alt leaves the flag as the first press set it.
        if (!key->isAutoRepeat())
            altAlone_ = others == Qt::NoModifier;
        return false;
    }
    if (isModifierKey(key->key()))
        return false;
    // Any other key makes the Alt pressed so far no longer a lone one.
    altAlone_ = false;
    if (keyTipsShown()) {
        if (key->key() == Qt::Key_Escape) {
            hideKeyTips();
            return true;
        }
        if (others == Qt::NoModifier && !keyLetter(key->key()).isEmpty()) {
            // A letter without a tip does nothing while the tips show.
            runKeyTip(key->key());
            return true;
        }
        // Any other key hides the tips and still reaches its target.
        hideKeyTips();
        return false;
    }
    // With no tips shown, Alt plus a letter runs a matching tip directly; no match lets the key go
    // on.
    return withAlt && others == Qt::NoModifier && runKeyTip(key->key());
}

// ------------------------------------------------------------ context menu

QString Ribbon::itemNameOf(QWidget* widget) const
{
    // Walks up from the clicked widget until the ribbon itself; an empty result means no command
    // is under the click.
    for (QWidget* w = widget; w && w != this; w = w->parentWidget()) {
        const QVariant name = w->property(kItemProperty);
        if (name.isValid())
            return name.toString();
    }
    return {};
}

QMenu* Ribbon::createContextMenu(QWidget* target)
{
    auto* menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("RibbonContextMenu"));
    const QString name = itemNameOf(target);
    if (!name.isEmpty()) {
        // Commands already in quick access get the remove entry, the rest the add entry; the
        // position entry always follows.
        if (quickAccess_.contains(name))
            menu->addAction(kRemoveFromQuickAccess, this,
                            [this, name] { removeFromQuickAccess(name); });
        else
            menu->addAction(kAddToQuickAccess, this, [this, name] { addToQuickAccess(name); });
    }
    if (quickAccessBelow_)
        menu->addAction(kQuickAccessAbove, this, [this] { setQuickAccessBelow(false); });
    else
        menu->addAction(kQuickAccessBelow, this, [this] { setQuickAccessBelow(true); });
    return menu;
}

void Ribbon::showContextMenu(QWidget* target, const QPoint& globalPos)
{
    QMenu* menu = createContextMenu(target);
    // The popup is deleted when it closes.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(globalPos);
}

// Buttons and rows leave their context-menu events to the ribbon.
void Ribbon::contextMenuEvent(QContextMenuEvent* event)
{
    // childAt gives the deepest child under the pointer; createContextMenu works up from there to
    // an item name.
    QWidget* target = childAt(event->pos());
    showContextMenu(target ? target : this, event->globalPos());
    event->accept();
}

bool Ribbon::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == panel_ && event->type() == QEvent::Resize) {
        // The arrows span the panel's height less a pixel above and below, at its two ends.
        const int h = panel_->height() - 2;
        scrollLeft_->setGeometry(0, 1, kScrollButtonWidth, h);
        scrollRight_->setGeometry(panel_->width() - kScrollButtonWidth, 1, kScrollButtonWidth, h);
        updateScrollButtons();
    } else if (event->type() == QEvent::Wheel) {
        // The wheel scrolls the groups sideways when they do not all fit.
        auto* wheel = static_cast<QWheelEvent*>(event);
        const QPoint delta = wheel->angleDelta();
        // Vertical wheel movement is used when present, otherwise horizontal, halved and reversed:
        // a 120 notch upwards scrolls 60 pixels left. Returning true keeps the page from handling
        // the wheel too.
        scrollBy(-(delta.y() != 0 ? delta.y() : delta.x()) / 2);
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

// ------------------------------------------------------------ look, size

QSize Ribbon::sizeHint() const
{
    // The ribbon's height is fixed; the quick-access row is added only while the bar sits below.
    return {960, kRibbonHeight + (quickAccessBelow_ ? kRibbonQuickAccessRowHeight : 0)};
}

QSize Ribbon::minimumSizeHint() const
{
    // Room for the row indent, both scroll arrows and 40 pixels of page: 58 + 28 + 40 = 126.
    return {kRowIndent + 2 * kScrollButtonWidth + 40,
            kRibbonHeight + (quickAccessBelow_ ? kRibbonQuickAccessRowHeight : 0)};
}

void Ribbon::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // The tips would stand beside their buttons.
    hideKeyTips();
    applicationButton_->raise();
}

void Ribbon::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    // The frame gradient covers the caption and tab rows; the panel starts right below them.
    const int top = kRibbonCaptionRowHeight + kRibbonTabRowHeight;

    QLinearGradient frame(0, 0, 0, top);
    frame.setColorAt(0, kFrameTop);
    frame.setColorAt(1, kFrameBottom);
    p.fillRect(QRect(0, 0, width(), top), frame);

    const QRect panel(0, top, width(), kRibbonPanelHeight);
    QLinearGradient body(panel.topLeft(), panel.bottomLeft());
    body.setColorAt(0, kPanelTop);
    body.setColorAt(0.45, kPanelMiddle);
    body.setColorAt(1, kPanelBottom);
    p.fillRect(panel, body);

    // Border along the top of the panel, open below the active tab.
    p.setPen(kBorder);
    int gapLeft = -1;
    int gapRight = -1;
    if (tabBar_->currentIndex() >= 0) {
        const QRect tab = tabBar_->tabRect(tabBar_->currentIndex());
        // The gap runs from a pixel inside the active tab's left edge to a pixel inside its right
        // edge.
        gapLeft = tabBar_->mapTo(this, tab.bottomLeft()).x() + 1;
        gapRight = tabBar_->mapTo(this, tab.bottomRight()).x() - 1;
    }
    if (gapLeft > 0) {
        p.drawLine(0, top, gapLeft - 1, top);
        p.drawLine(gapRight + 1, top, width(), top);
    } else {
        p.drawLine(0, top, width(), top);
    }
    p.drawLine(0, panel.bottom(), width(), panel.bottom());

    if (quickAccessBelow_) {
        // The bottom row is filled like the frame and ended by a separator line.
        const QRect row(0, panel.bottom() + 1, width(), kRibbonQuickAccessRowHeight);
        QLinearGradient g(row.topLeft(), row.bottomLeft());
        g.setColorAt(0, kFrameTop);
        g.setColorAt(1, kFrameBottom);
        p.fillRect(row, g);
        p.setPen(kSeparator);
        p.drawLine(row.bottomLeft(), row.bottomRight());
    }
}

} // namespace perimax
