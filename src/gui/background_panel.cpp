/*
 * Lays out the docked left panel, the splitter and the fill panels by hand. relayout runs when
 * this panel resizes and when the left panel's width changes. It does nothing until setDocked has
 * given the three widgets.
 */
#include "gui/background_panel.h"

#include <algorithm>

#include <QEvent>

namespace perimax {

BackgroundPanel::BackgroundPanel(QWidget* parent) : QWidget(parent)
{ }

void BackgroundPanel::setDocked(QWidget* left, QWidget* splitter, QWidget* fill)
{
    left_ = left;
    splitter_ = splitter;
    fill_ = fill;
    // The splitter changes the left panel's width; the rest follows.
    left_->installEventFilter(this);
    relayout();
}

void BackgroundPanel::addFill(QWidget* fill)
{
    moreFills_.append(fill);
    // Before setDocked the fill is only stored, because relayout returns while there is no left
    // panel.
    relayout();
}

void BackgroundPanel::relayout()
{
    if (!left_)
        return;
    const int h = height();
    const int leftWidth = left_->width();
    // The left panel keeps the width the splitter gives it; only its height follows this panel.
    left_->setGeometry(0, 0, leftWidth, h);
    splitter_->setGeometry(leftWidth, 0, splitter_->width(), h);
    const int fillLeft = leftWidth + splitter_->width();
    // Clamped at 0: a 100-pixel panel with a 120-pixel left part and a 4-pixel splitter gives the
    // fill width 0, not −24.
    const QRect fillArea(fillLeft, 0, std::max(0, width() - fillLeft), h);
    fill_->setGeometry(fillArea);
    for (QWidget* fill : std::as_const(moreFills_))
        fill->setGeometry(fillArea);
}

void BackgroundPanel::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    relayout();
    // Emitted after relayout, so receivers see the children already in place.
    emit resized();
}

bool BackgroundPanel::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == left_ && event->type() == QEvent::Resize)
        relayout();
    return QWidget::eventFilter(watched, event);
}

} // namespace perimax
