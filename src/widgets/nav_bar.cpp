/*
 * Builds a folding navigation bar: a scroll area whose content widget paints a vertical gradient
 * and stacks groups, each a checkable header button above a pale body holding link buttons.
 * NavBar::addGroup inserts each group above a trailing stretch, and NavBar::addItem creates a
 * link, hands it to the group's body layout and re-emits its click as itemClicked(tag). Toggling a
 * header shows or hides its body and emits expandedChanged. Links size themselves by
 * height-for-width and cache the wrapped caption's height per width until the text, font or style
 * changes; enter and leave events keep a hover flag that picks the paint colours.
 */
#include "widgets/nav_bar.h"

#include <QEnterEvent>
#include <QKeyEvent>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QScrollBar>
#include <QVBoxLayout>

#include "widgets/pictures.h"
#include "widgets/scroll_bar_names.h"

namespace perimax {
namespace {

// The blue explorer-bar look: a blue background, a dark group header with
// the caption in the caption-text colour (white), a pale group body and
// links in link blue.
const QColor kBarTop(0x7B, 0xA2, 0xE7);
const QColor kBarBottom(0x63, 0x77, 0xD6);
const QColor kHeaderLeft(0x10, 0x48, 0xC8);
const QColor kHeaderRight(0x3D, 0x7B, 0xE8);
const QColor kHeaderText(Qt::white);
const QColor kHeaderHotText(0xC6, 0xD3, 0xF7);
const QColor kBody(0xD6, 0xDF, 0xF7);
const QColor kLink(0x21, 0x5D, 0xC6);
const QColor kLinkHot(0x42, 0x8E, 0xFF);
const QColor kHot(0xF2, 0xF6, 0xFD);
const QColor kHotBorder(0x9D, 0xB9, 0xEB);
const QColor kPressed(0xC1, 0xD2, 0xEE);

// Link geometry in pixels: the 48-pixel picture starts 5 below the top, the caption 3 below the
// picture (at y = 5 + 48 + 3 = 56), 6 more follow the caption, and the caption is inset 4 on each
// side.
constexpr int kPicture = 48;
constexpr int kItemTop = 5;
constexpr int kCaptionGap = 3;
constexpr int kItemBottom = 6;
constexpr int kCaptionSide = 4;
constexpr int kHeaderHeight = 25;
constexpr int kHeaderRadius = 5;
constexpr int kHeaderTextLeft = 6;
constexpr int kGroupMargin = 4;

class GroupBody : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.fillRect(rect(), kBody);
        p.setPen(Qt::white);
        // The outline rectangle is shrunk by one pixel right and below, since a one-pixel pen on
        // rect() would put its right and bottom edges just outside the widget.
        p.drawRect(rect().adjusted(0, 0, -1, -1));
    }
};

class BarBackground : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        // The gradient spans the content widget's current height, which grows with the groups, so
        // it covers all of the scrolled content and not only the visible part.
        QLinearGradient g(0, 0, 0, height());
        g.setColorAt(0, kBarTop);
        g.setColorAt(1, kBarBottom);
        p.fillRect(rect(), g);
    }
};

} // namespace

// --- NavBarItem -----------------------------------------------------------

NavBarItem::NavBarItem(int tag, const QString& caption, const QString& pictureFile, QWidget* parent)
    // A missing picture leaves an empty place of the same size.
    : QAbstractButton(parent),
      tag_(tag),
      pictureFile_(pictureFile),
      picture_(perimax::picture(pictureFile))
{
    setText(caption);
    setAccessibleName(caption);
    setToolTip(caption);
    setCursor(Qt::PointingHandCursor);
    // Tab focus only, so clicking a link does not take the focus from where it was.
    setFocusPolicy(Qt::TabFocus);
    setAttribute(Qt::WA_Hover);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    // With a fixed vertical policy and height-for-width, the layout asks heightForWidth for the
    // width it gives the link and uses exactly that height.
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

QRect NavBarItem::captionRect(int w) const
{
    // At least 1, so a very narrow link never measures against a zero or negative width.
    const int textWidth = std::max(1, w - 2 * kCaptionSide);
    // The 1000-pixel box only has to be tall enough for boundingRect to lay out every wrapped
    // line; only the height of the result is used.
    const QRect bounds = fontMetrics().boundingRect(QRect(0, 0, textWidth, 1000),
                                                    Qt::AlignHCenter | Qt::TextWordWrap, text());
    // Example: w = 100 gives textWidth 92; a caption wrapping to two 13-pixel lines gives (4, 56,
    // 92, 26). heightForWidth and paintEvent both use this rectangle, so the text drawn fits the
    // height asked for.
    return QRect(kCaptionSide, kItemTop + kPicture + kCaptionGap, textWidth, bounds.height());
}

int NavBarItem::heightForWidth(int w) const
{
    // The cached heights hold only for the caption they were measured with, so a changed text
    // empties the cache before the lookup.
    if (text() != heightsText_) {
        heights_.clear();
        heightsText_ = text();
    }
    auto it = heights_.constFind(w);
    if (it == heights_.constEnd())
        it = heights_.insert(w, captionRect(w).bottom() + 1 + kItemBottom);
    return *it;
}

void NavBarItem::keyPressEvent(QKeyEvent* event)
{
    // A link: Return opens it, as Space does.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
        event->modifiers() == Qt::NoModifier) {
        // Return and keypad Enter without modifiers click at once; every other key, Space
        // included, goes to QAbstractButton's own handling.
        click();
        return;
    }
    QAbstractButton::keyPressEvent(event);
}

void NavBarItem::changeEvent(QEvent* event)
{
    // A new font or style changes how the caption wraps, so every cached height is dropped; a
    // changed text is caught in heightForWidth instead.
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange)
        heights_.clear();
    QAbstractButton::changeEvent(event);
}

QSize NavBarItem::sizeHint() const
{
    // The preferred width fits the whole caption on one line, but never less than the picture plus
    // the side insets; a 120-pixel caption gives w = 128.
    const int w = std::max(kPicture + 2 * kCaptionSide,
                           fontMetrics().horizontalAdvance(text()) + 2 * kCaptionSide);
    return QSize(w, heightForWidth(w));
}

QSize NavBarItem::minimumSizeHint() const
{
    // The narrowest link is just the picture and the side insets (56 pixels); the caption wraps to
    // fit it.
    const int w = kPicture + 2 * kCaptionSide;
    return QSize(w, heightForWidth(w));
}

void NavBarItem::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // Half-pixel insets put the antialiased one-pixel border on pixel centres, with a further
    // pixel of space at the sides.
    const QRectF box = QRectF(rect()).adjusted(1.5, 0.5, -1.5, -0.5);
    if (isDown() || hovered_) {
        p.setPen(kHotBorder);
        p.setBrush(isDown() ? kPressed : kHot);
        p.drawRoundedRect(box, 3, 3);
    }
    if (hasFocus()) {
        QPen pen(kLink, 1, Qt::DotLine);
        p.setPen(pen);
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(box.adjusted(1, 1, -1, -1), 2, 2);
    }
    // A null picture is skipped, so its place stays empty and the caption does not move up.
    if (!picture_.isNull())
        p.drawPixmap(QRect((width() - kPicture) / 2, kItemTop, kPicture, kPicture), picture_);

    QFont f = font();
    // Hovering underlines the caption and turns it the lighter link colour, as a web link does.
    f.setUnderline(hovered_);
    p.setFont(f);
    p.setPen(hovered_ ? kLinkHot : kLink);
    p.drawText(captionRect(width()), Qt::AlignHCenter | Qt::TextWordWrap, text());
}

void NavBarItem::enterEvent(QEnterEvent* event)
{
    hovered_ = true;
    // The hover flag only changes the look, so a repaint is scheduled here; the base handler still
    // runs afterwards.
    update();
    QAbstractButton::enterEvent(event);
}

void NavBarItem::leaveEvent(QEvent* event)
{
    hovered_ = false;
    update();
    QAbstractButton::leaveEvent(event);
}

// --- NavBarGroupHeader ----------------------------------------------------

NavBarGroupHeader::NavBarGroupHeader(const QString& caption, QWidget* parent)
    : QAbstractButton(parent)
{
    setText(caption);
    setAccessibleName(caption);
    // The checked state is the group's expanded state, read and set through NavBarGroup; checking
    // it here makes every group start open.
    setCheckable(true);
    setChecked(true);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
    setAttribute(Qt::WA_Hover);
    // The fixed vertical policy holds the header to sizeHint's height of kHeaderHeight.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    // The active group's header: "MS Sans Serif" bold, 13 pixels high
    // (Qt's font matching picks a sans font where it is missing).
    QFont f(QStringLiteral("MS Sans Serif"));
    f.setBold(true);
    f.setPixelSize(13);
    setFont(f);
}

QSize NavBarGroupHeader::sizeHint() const
{
    // The 40 pixels leave room for the text inset and the chevron button at the right end beside
    // the caption.
    return QSize(fontMetrics().horizontalAdvance(text()) + 40, kHeaderHeight);
}

void NavBarGroupHeader::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r = rect();
    QPainterPath shape;
    // The outline runs up the left side, curves round the top-left corner, across and round the
    // top-right corner, then down; the bottom corners stay square so the header meets the group
    // body without a gap.
    shape.moveTo(r.bottomLeft());
    shape.lineTo(r.left(), r.top() + kHeaderRadius);
    shape.quadTo(r.topLeft(), QPointF(r.left() + kHeaderRadius, r.top()));
    shape.lineTo(r.right() - kHeaderRadius, r.top());
    shape.quadTo(r.topRight(), QPointF(r.right(), r.top() + kHeaderRadius));
    shape.lineTo(r.bottomRight());
    shape.closeSubpath();
    // The gradient runs left to right across the header's width.
    QLinearGradient g(r.topLeft(), r.topRight());
    g.setColorAt(0, kHeaderLeft);
    g.setColorAt(1, kHeaderRight);
    p.fillPath(shape, g);

    const QColor ink = hovered_ ? kHeaderHotText : kHeaderText;
    p.setPen(ink);
    p.setFont(font());
    const int chevronSize = 15;
    const int chevronLeft = width() - chevronSize - 4;
    // Example: a 200-pixel header puts the chevron at x = 200 - 15 - 4 = 181 and leaves 181 - 3 -
    // 6 = 172 pixels for the caption, which is elided with a trailing ellipsis when longer.
    const int textWidth = chevronLeft - 3 - kHeaderTextLeft;
    p.drawText(QRect(kHeaderTextLeft, 0, textWidth, height()),
               Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
               fontMetrics().elidedText(text(), Qt::ElideRight, textWidth));

    // Round button with a double chevron: up while the group is open.
    const QRectF circle(chevronLeft, (height() - chevronSize) / 2.0, chevronSize, chevronSize);
    p.setPen(QPen(QColor(255, 255, 255, 200), 1));
    p.setBrush(QColor(255, 255, 255, 60));
    p.drawEllipse(circle);
    p.setPen(QPen(ink, 1.6));
    const QPointF c = circle.center();
    // dir is -1 while the group is open: each chevron's tip is then one pixel above and its ends
    // two below its y, so it points up; the shifts -2 and 1.5 stack the two chevrons at c.y() + 2
    // and c.y() - 1.5.
    const qreal dir = isChecked() ? -1 : 1;
    for (const qreal shift : {-2.0, 1.5}) {
        const qreal y = c.y() + dir * shift;
        p.drawLine(QPointF(c.x() - 3, y - dir * 2), QPointF(c.x(), y + dir * 1));
        p.drawLine(QPointF(c.x(), y + dir * 1), QPointF(c.x() + 3, y - dir * 2));
    }
    if (hasFocus()) {
        p.setPen(QPen(ink, 1, Qt::DotLine));
        p.setBrush(Qt::NoBrush);
        // The dotted focus frame uses the text colour so it shows on the dark header.
        p.drawRect(r.adjusted(2.5, 2.5, -2.5, -2.5));
    }
}

void NavBarGroupHeader::enterEvent(QEnterEvent* event)
{
    hovered_ = true;
    update();
    QAbstractButton::enterEvent(event);
}

void NavBarGroupHeader::leaveEvent(QEvent* event)
{
    hovered_ = false;
    update();
    QAbstractButton::leaveEvent(event);
}

// --- NavBarGroup ----------------------------------------------------------

NavBarGroup::NavBarGroup(const QString& name, const QString& caption, QWidget* parent)
    : QWidget(parent), header_(new NavBarGroupHeader(caption, this)), body_(new GroupBody(this))
{
    setObjectName(name);
    setAccessibleName(caption);
    // The header is named after its group with a Header suffix, so each can be found by name.
    header_->setObjectName(name + QStringLiteral("Header"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(header_);
    layout->addWidget(body_);
    auto* bodyLayout = new QVBoxLayout(body_);
    bodyLayout->setContentsMargins(6, 6, 6, 6);
    bodyLayout->setSpacing(2);
    // Connected after the header was checked in its constructor, so building a group emits
    // nothing; setExpanded with the current state emits nothing either, as toggled only fires on a
    // change.
    connect(header_, &QAbstractButton::toggled, this, [this](bool on) {
        body_->setVisible(on);
        emit expandedChanged(on);
    });
}

void NavBarGroup::addItem(NavBarItem* item)
{
    // Adding the link to the body's layout reparents it to the body, which owns it from then on.
    body_->layout()->addWidget(item);
    // items_ keeps the order links were added in; NavBar::item searches it.
    items_.push_back(item);
}

bool NavBarGroup::isExpanded() const
{
    return header_->isChecked();
}

void NavBarGroup::setExpanded(bool expanded)
{
    header_->setChecked(expanded);
}

// --- NavBar ---------------------------------------------------------------

NavBar::NavBar(QWidget* parent) : QScrollArea(parent)
{
    setFrameShape(QFrame::NoFrame);
    // A resizable content widget follows the viewport's width, so groups and their links wrap to
    // the visible width.
    setWidgetResizable(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);

    auto* background = new BarBackground;
    auto* layout = new QVBoxLayout(background);
    // Narrow side margins: the header caption must fit beside the scroll bar.
    layout->setContentsMargins(kGroupMargin, 2 * kGroupMargin, kGroupMargin, 2 * kGroupMargin);
    layout->setSpacing(2 * kGroupMargin);
    // The stretch is the layout's last entry and keeps the groups packed at the top.
    layout->addStretch(1);
    setWidget(background);
    // Scrolling by wheel or bar moves a link's height at a time.
    verticalScrollBar()->setSingleStep(24);
    nameScrollBars(this, QStringLiteral("Navigationsbereich"));
}

NavBarGroup* NavBar::addGroup(const QString& objectName, const QString& caption)
{
    // The cast relies on the content widget's layout being the QVBoxLayout set in the constructor.
    auto* layout = static_cast<QVBoxLayout*>(widget()->layout());
    auto* group = new NavBarGroup(objectName, caption, widget());
    // Above the stretch that keeps the groups at the top.
    layout->insertWidget(layout->count() - 1, group);
    groups_.push_back(group);
    return group;
}

NavBarItem* NavBar::addItem(NavBarGroup* group, int tag, const QString& caption,
                            const QString& pictureFile)
{
    // Made without a parent; adding it to the group's layout gives it one.
    auto* item = new NavBarItem(tag, caption, pictureFile);
    group->addItem(item);
    // The tag is captured by value; with this as the connection's context the connection ends with
    // the bar.
    connect(item, &QAbstractButton::clicked, this, [this, tag] { emit itemClicked(tag); });
    return item;
}

NavBarItem* NavBar::item(int tag) const
{
    // Groups and links are searched in the order added, so with a duplicate tag the first one
    // added wins.
    for (const NavBarGroup* group : groups_)
        for (NavBarItem* i : group->items())
            if (i->tag() == tag)
                return i;
    return nullptr;
}

} // namespace perimax
