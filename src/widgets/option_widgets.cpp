/*
 * Two small widgets: a radio button that draws its own word-wrapped caption beside the style's
 * indicator, and a line edit with a tool button at its right end. The radio button works out a
 * text block inset by the style's indicator width and label spacing and centred in the button's
 * height; paintEvent sets the indicator level with the block's first line and draws the text and a
 * focus frame round it, and hitButton makes the whole widget clickable. ButtonEdit places its
 * button again on every resize, keeps the text clear of it with a matching right margin and
 * re-emits its clicks as propertiesButtonClicked.
 */
#include "widgets/option_widgets.h"

#include <algorithm>

#include <QStyleOptionButton>
#include <QStyleOptionFocusRect>
#include <QStylePainter>
#include <QToolButton>

namespace perimax {

WrappingRadioButton::WrappingRadioButton(const QString& text, QWidget* parent)
    : QRadioButton(text, parent)
{ }

namespace {

int indicatorWidth(const QWidget* w, const QStyleOption* opt)
{
    // The horizontal space in front of the caption: the indicator's width plus the style's gap
    // between indicator and label.
    return w->style()->pixelMetric(QStyle::PM_ExclusiveIndicatorWidth, opt, w) +
        w->style()->pixelMetric(QStyle::PM_RadioButtonLabelSpacing, opt, w);
}

constexpr int kTextFlags = Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap;

} // namespace

QRect WrappingRadioButton::textRect() const
{
    QStyleOptionButton opt;
    initStyleOption(&opt);
    const QRect area = rect().adjusted(indicatorWidth(this, &opt), 0, 0, 0);
    // Measured with the word-wrap flags inside the remaining width, so the height counts every
    // wrapped line.
    const QRect used = fontMetrics().boundingRect(area, kTextFlags, text());
    // The text block stands in the middle of the button's height.
    QRect block(area.left(), area.top() + std::max(0, (area.height() - used.height()) / 2),
                area.width(), used.height());
    return block;
}

void WrappingRadioButton::paintEvent(QPaintEvent*)
{
    QStylePainter painter(this);
    QStyleOptionButton opt;
    initStyleOption(&opt);
    const QRect block = textRect();

    QStyleOptionButton indicator = opt;
    const int iw = style()->pixelMetric(QStyle::PM_ExclusiveIndicatorWidth, &opt, this);
    const int ih = style()->pixelMetric(QStyle::PM_ExclusiveIndicatorHeight, &opt, this);
    const int lineHeight = fontMetrics().height();
    // The indicator is centred on the first line's height rather than the block's: a 16-pixel line
    // and a 13-pixel indicator put it 1 pixel below the block's top.
    indicator.rect = QRect(0, block.top() + (lineHeight - ih) / 2, iw, ih);
    painter.drawPrimitive(QStyle::PE_IndicatorRadioButton, indicator);

    painter.drawItemText(block, kTextFlags, palette(), isEnabled(), text(), QPalette::WindowText);

    if (hasFocus()) {
        QStyleOptionFocusRect focus;
        focus.initFrom(this);
        // The focus frame hugs the text actually drawn, one pixel wider each side and one lower,
        // not the whole block.
        focus.rect = fontMetrics().boundingRect(block, kTextFlags, text()).adjusted(-1, 0, 1, 1);
        painter.drawPrimitive(QStyle::PE_FrameFocusRect, focus);
    }
}

bool WrappingRadioButton::hitButton(const QPoint& pos) const
{
    // The whole caption is clickable, not just its first line.
    return rect().contains(pos);
}

QSize WrappingRadioButton::sizeHint() const
{
    // Unwrapped: each line of the caption at its full length.
    QStyleOptionButton opt;
    initStyleOption(&opt);
    // No width and no wrap flag, so each line is measured at full length; explicit line breaks
    // still start new lines and add to the height.
    const QRect used = fontMetrics().boundingRect(QRect(), Qt::AlignLeft | Qt::AlignTop, text());
    return QSize(indicatorWidth(this, &opt) + used.width(),
                 std::max(used.height(), fontMetrics().height()));
}

ButtonEdit::ButtonEdit(QWidget* parent) : QLineEdit(parent), button_(new QToolButton(this))
{
    button_->setText(QStringLiteral("..."));
    button_->setAccessibleName(QStringLiteral("..."));
    button_->setCursor(Qt::ArrowCursor);
    button_->setFocusPolicy(Qt::TabFocus);
    connect(button_, &QToolButton::clicked, this, &ButtonEdit::propertiesButtonClicked);
}

void ButtonEdit::resizeEvent(QResizeEvent* event)
{
    QLineEdit::resizeEvent(event);
    // The button fills the field's height inside its frame; the text stops
    // short of it.
    const int frame = 2;
    const int h = height() - 2 * frame;
    // The button is square at the field's inner height but never narrower than 17: a 24-pixel
    // field gives h = 20 and w = 20.
    const int w = std::max(h, 17);
    button_->setGeometry(width() - frame - w, frame, w, h);
    // The right text margin equals the button's width, so typed text stops before the button.
    setTextMargins(0, 0, w, 0);
}

} // namespace perimax
