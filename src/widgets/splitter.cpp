#include "widgets/splitter.h"

#include <algorithm>

#include <QKeyEvent>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

namespace perimax {
namespace {

constexpr int kHotZoneHeight = 96;

} // namespace

Splitter::Splitter(QWidget* control, QWidget* parent)
    : QWidget(parent),
      control_(control),
      formerWidth_(control ? control->width() : 0),
      shadowStartColor_(205, 230, 245),
      lightColor_(palette().color(QPalette::Base))
{
    setFixedWidth(8);
    setMouseTracking(true);
    setCursor(Qt::SplitHCursor);
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Reached by Tab or a shortcut; a mouse click leaves the focus where it is.
    setFocusPolicy(Qt::TabFocus);
}

QRect Splitter::hotZone() const
{
    const int h = std::min(kHotZoneHeight, std::max(0, height() - 8));
    return {0, (height() - h) / 2, width(), h};
}

void Splitter::setShadowStartColor(const QColor& color)
{
    shadowStartColor_ = color;
    update();
}

void Splitter::setLightColor(const QColor& color)
{
    lightColor_ = color;
    update();
}

void Splitter::setControlWidth(int width)
{
    if (!control_)
        return;
    // A collapsed panel is hidden, so that neither Tab nor a screen reader
    // reaches its controls; shown before it grows, so that its own resize
    // reaches whoever lays it out.
    if (width > 0)
        control_->show();
    control_->resize(std::max(0, width), control_->height());
    if (width <= 0)
        control_->hide();
    emit moved();
}

void Splitter::toggle()
{
    if (!control_)
        return;
    if (closed_) {
        closed_ = false;
        setControlWidth(formerWidth_);
        emit afterOpen();
    } else {
        if (control_->width() > 0)
            formerWidth_ = control_->width();
        closed_ = true;
        setControlWidth(0);
        emit afterClose();
    }
    update();
}

void Splitter::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
        if (!event->isAutoRepeat())
            toggle();
        event->accept();
        return;
    default:
        QWidget::keyPressEvent(event);
    }
}

void Splitter::focusInEvent(QFocusEvent* event)
{
    update();
    QWidget::focusInEvent(event);
}

void Splitter::focusOutEvent(QFocusEvent* event)
{
    update();
    QWidget::focusOutEvent(event);
}

void Splitter::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return QWidget::mousePressEvent(event);
    if (hotZone().contains(event->position().toPoint())) {
        hotPressed_ = true;
    } else if (control_) {
        dragging_ = true;
        pressX_ = static_cast<int>(event->globalPosition().x());
        pressWidth_ = control_->width();
    }
    event->accept();
}

void Splitter::mouseMoveEvent(QMouseEvent* event)
{
    const bool overHotZone = hotZone().contains(event->position().toPoint());
    if (overHotZone != hotHover_) {
        hotHover_ = overHotZone;
        setCursor(overHotZone ? Qt::PointingHandCursor : Qt::SplitHCursor);
        update();
    }
    if (!dragging_)
        return;
    // Live: the panel follows the mouse, never wider than leaves room for
    // the splitter itself.
    const int limit = parentWidget() ? std::max(0, parentWidget()->width() - width()) : 10000;
    const int wanted = pressWidth_ + static_cast<int>(event->globalPosition().x()) - pressX_;
    const int w = std::clamp(wanted, 0, limit);
    if (w != control_->width())
        setControlWidth(w);
}

void Splitter::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return QWidget::mouseReleaseEvent(event);
    if (hotPressed_) {
        hotPressed_ = false;
        if (hotZone().contains(event->position().toPoint()))
            toggle();
    } else if (dragging_) {
        dragging_ = false;
        // Dragging a collapsed panel open again counts as opening it.
        if (closed_ && control_ && control_->width() > 0) {
            closed_ = false;
            emit afterOpen();
            update();
        }
    }
    event->accept();
}

void Splitter::leaveEvent(QEvent* event)
{
    hotHover_ = false;
    update();
    QWidget::leaveEvent(event);
}

void Splitter::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    const QRect r = rect();
    QLinearGradient face(r.topLeft(), r.topRight());
    face.setColorAt(0, QColor(0xD5, 0xE1, 0xF2));
    face.setColorAt(0.5, QColor(0xE8, 0xEF, 0xF9));
    face.setColorAt(1, QColor(0xC9, 0xD8, 0xEC));
    p.fillRect(r, face);
    p.setPen(QColor(0xA5, 0xBF, 0xDB));
    p.drawLine(r.topLeft(), r.bottomLeft());
    p.drawLine(r.topRight(), r.bottomRight());

    // The grip: a rounded bar shaded from the shadow colour to the light one,
    // with an arrow pointing the way a click moves the panel.
    const QRect zone = hotZone().adjusted(1, 0, -1, 0);
    if (zone.height() <= 0)
        return;
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient grip(zone.topLeft(), zone.topRight());
    grip.setColorAt(0, shadowStartColor_);
    grip.setColorAt(1, lightColor_);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(zone).adjusted(0.5, 0.5, -0.5, -0.5), 2.5, 2.5);
    p.fillPath(shape, grip);
    p.setPen(hotHover_ ? QColor(0xF2, 0xC8, 0x5B) : shadowStartColor_.darker(150));
    p.drawPath(shape);

    const QPointF c = QRectF(zone).center();
    const qreal dir = closed_ ? 1.0 : -1.0;
    QPainterPath arrow;
    arrow.moveTo(c.x() - dir * 1.5, c.y() - 4);
    arrow.lineTo(c.x() + dir * 1.5, c.y());
    arrow.lineTo(c.x() - dir * 1.5, c.y() + 4);
    arrow.closeSubpath();
    p.fillPath(arrow, QColor(0x15, 0x42, 0x8B));

    if (hasFocus()) {
        // Dark and dotted, so that it shows on the grip's light and red faces.
        p.setRenderHint(QPainter::Antialiasing, false);
        p.setPen(QPen(QColor(0x15, 0x42, 0x8B), 1, Qt::DotLine));
        p.setBrush(Qt::NoBrush);
        p.drawRect(r.adjusted(1, 1, -2, -2));
    }
}

} // namespace perimax
