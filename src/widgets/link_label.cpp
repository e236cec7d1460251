/*
 * Shows a plain-text label as a clickable link and emits activated(target) when it is activated. A
 * left click released inside the widget, Return, Enter, Space or the accessible press action all
 * lead to the one activate(). A factory installed once gives screen readers a Link role with the
 * text as name, the URL as value and a press action. fitText narrows the font's stretch, in steps
 * down to 80, so that the text fits the width, and runs on construction and on every resize.
 */
#include "widgets/link_label.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyleOptionFocusRect>

namespace perimax {

namespace {

// What a screen reader sees: a link it can press, not the static text a
// label shows as.
class LinkLabelAccessible : public QAccessibleWidget {
public:
    explicit LinkLabelAccessible(LinkLabel* link) : QAccessibleWidget(link, QAccessible::Link) { }

    QString text(QAccessible::Text t) const override
    {
        const LinkLabel* link = static_cast<const LinkLabel*>(widget());
        switch (t) {
        case QAccessible::Name:
            // The text stands in for the name when the accessible name has been cleared.
            return link->accessibleName().isEmpty() ? link->text() : link->accessibleName();
        case QAccessible::Value:
            return link->target().toString();
        default:
            return QAccessibleWidget::text(t);
        }
    }
    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        s.linked = true;
        return s;
    }
    QStringList actionNames() const override
    {
        // The press action is listed first, ahead of the widget's own actions.
        return QStringList{pressAction()} + QAccessibleWidget::actionNames();
    }
    void doAction(const QString& action) override
    {
        if (action == pressAction())
            static_cast<LinkLabel*>(widget())->activate();
        else
            QAccessibleWidget::doAction(action);
    }
};

QAccessibleInterface* linkLabelAccessible(const QString& className, QObject* object)
{
    // Only objects of this exact class name get the link interface; a null return lets Qt try
    // other factories and its default.
    if (className == QLatin1String(LinkLabel::staticMetaObject.className()))
        if (auto* link = qobject_cast<LinkLabel*>(object))
            return new LinkLabelAccessible(link);
    return nullptr;
}

} // namespace

LinkLabel::LinkLabel(const QString& text, const QUrl& target, QWidget* parent)
    : QLabel(text, parent), target_(target)
{
    // Before anyone asks for a link's interface, which Qt then keeps.
    static const bool installed = [] {
        QAccessible::installFactory(&linkLabelAccessible);
        return true;
    }();
    Q_UNUSED(installed);
    setTextFormat(Qt::PlainText);
    // No text selection, so the mouse presses reach the handlers below.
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
    // The label draws its text in WindowText, so that role takes the palette's link colour.
    pal.setColor(QPalette::WindowText, pal.color(QPalette::Link));
    setPalette(pal);
    // The inner margin of an edit field, which keeps the text clear of the
    // caption in front of it.
    setContentsMargins(2, 0, 0, 0);
    fitText();
}

void LinkLabel::fitText()
{
    QFont f = font();
    f.setStretch(QFont::Unstretched);
    const int room = contentsRect().width();
    // Tries stretches 100, 98 … 80 and stops at the first where the text fits the contents width.
    // If none fits, the text keeps 80 and may still overflow.
    for (int stretch = 100; stretch >= 80; stretch -= 2) {
        f.setStretch(stretch);
        if (QFontMetrics(f).horizontalAdvance(text()) <= room)
            break;
    }
    // Sets the font only when the stretch found differs from the current one.
    if (f.stretch() != font().stretch())
        setFont(f);
}

void LinkLabel::resizeEvent(QResizeEvent* event)
{
    QLabel::resizeEvent(event);
    fitText();
}

void LinkLabel::mousePressEvent(QMouseEvent* event)
{
    // Only a left press arms the click; a press with another button disarms it.
    pressed_ = event->button() == Qt::LeftButton;
    event->accept();
}

void LinkLabel::mouseReleaseEvent(QMouseEvent* event)
{
    // The release must also be left and inside the widget, so dragging out before letting go
    // cancels the click.
    const bool click = pressed_ && event->button() == Qt::LeftButton &&
        rect().contains(event->position().toPoint());
    pressed_ = false;
    event->accept();
    if (click)
        activate();
}

void LinkLabel::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
        event->accept();
        activate();
        return;
    default:
        // Other keys, Tab for focus moves among them, go on to QLabel.
        QLabel::keyPressEvent(event);
    }
}

void LinkLabel::activate()
{
    emit activated(target_);
}

void LinkLabel::paintEvent(QPaintEvent* event)
{
    QLabel::paintEvent(event);
    if (hasFocus()) {
        QPainter p(this);
        QStyleOptionFocusRect option;
        option.initFrom(this);
        // The focus frame covers the text and 4 px more, not the whole label, clipped to the
        // widget.
        const int textWidth = fontMetrics().horizontalAdvance(text()) + 4;
        option.rect = rect().intersected(QRect(0, 0, textWidth, height()));
        style()->drawPrimitive(QStyle::PE_FrameFocusRect, &option, &p, this);
    }
}

// --- AboutBox ------------------------------------------------------------

} // namespace perimax
