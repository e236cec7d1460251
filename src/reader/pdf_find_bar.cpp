/*
 * A find bar: a label, a text field, back and forward buttons, a hit count and a close button in
 * one row. The field's edits and the buttons' clicks come out as the bar's own signals. An event
 * filter on the field turns Enter, Shift+Enter and Escape into those same signals. The owner
 * reports search progress through showCount() or clearCount(). These set the count text and its
 * accessible name, tint the field when a finished search found nothing, and enable the step
 * buttons only while there are hits.
 */
#include "reader/pdf_find_bar.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

namespace perimax {
namespace {

// Builds one flat tool button whose accessible name is its visible text. NoFocus keeps the
// keyboard focus in the field when a button is clicked, so Enter and Escape still pass through the
// field's event filter.
QToolButton* barButton(const QString& text, const QString& name, const QString& hint,
                       QWidget* parent)
{
    auto* button = new QToolButton(parent);
    button->setText(text);
    button->setObjectName(name);
    button->setToolTip(hint);
    button->setAccessibleName(text);
    button->setAutoRaise(true);
    button->setFocusPolicy(Qt::NoFocus);
    return button;
}

// The field's background, set by showCount only when a finished search has no hit.
const QColor kNothingFound(0xFF, 0xE0, 0xE0);

} // namespace

PdfFindBar::PdfFindBar(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("PdfFindBar"));
    setAccessibleName(QStringLiteral("Suchen"));
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(0xEE, 0xF3, 0xFA));
    setPalette(pal);

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(6, 3, 6, 3);
    row->setSpacing(4);

    auto* label = new QLabel(QStringLiteral("Suchen:"), this);
    field_ = new QLineEdit(this);
    field_->setObjectName(QStringLiteral("PdfFindText"));
    field_->setAccessibleName(QStringLiteral("Suchen"));
    field_->setPlaceholderText(QStringLiteral("Suchen"));
    field_->setClearButtonEnabled(true);
    field_->setMinimumWidth(220);
    // The field's key presses reach eventFilter below first, which can consume Enter and Escape
    // before QLineEdit sees them.
    field_->installEventFilter(this);
    label->setBuddy(field_);

    previous_ =
        barButton(QStringLiteral("Zurück"), QStringLiteral("PdfFindPrevious"),
                  QStringLiteral("Vorheriger Treffer (Umschalt+Eingabe, Umschalt+F3)"), this);
    next_ = barButton(QStringLiteral("Weiter"), QStringLiteral("PdfFindNext"),
                      QStringLiteral("Nächster Treffer (Eingabe, F3)"), this);
    count_ = new QLabel(this);
    count_->setObjectName(QStringLiteral("PdfFindCount"));
    auto* close = barButton(QStringLiteral("✕"), QStringLiteral("PdfFindClose"),
                            QStringLiteral("Suche schließen (Esc)"), this);
    // The close button shows only a symbol, so its accessible name replaces the one barButton
    // copied from that text.
    close->setAccessibleName(QStringLiteral("Suche schließen"));

    row->addWidget(label);
    row->addWidget(field_);
    row->addWidget(previous_);
    row->addWidget(next_);
    row->addSpacing(8);
    row->addWidget(count_, 1);
    row->addWidget(close);

    connect(field_, &QLineEdit::textChanged, this, &PdfFindBar::textChanged);
    connect(previous_, &QToolButton::clicked, this, &PdfFindBar::previousRequested);
    connect(next_, &QToolButton::clicked, this, &PdfFindBar::nextRequested);
    connect(close, &QToolButton::clicked, this, &PdfFindBar::closeRequested);
}

QString PdfFindBar::text() const
{
    return field_->text();
}

void PdfFindBar::activate()
{
    show();
    field_->setFocus(Qt::ShortcutFocusReason);
    field_->selectAll();
}

// current is 0-based and -1 for no current hit; the trailing " …" marks a search still running.
// For example, (2, 17, true) gives "3 von 17 Treffern", (0, 1, true) gives "1 von 1 Treffer", (-1,
// 5, false) gives "5 Treffer …", and any total of 0 gives "Suche …" until complete, then "Keine
// Treffer".
QString PdfFindBar::countText(int current, int total, bool complete)
{
    const QString more = complete ? QString() : QStringLiteral(" …");
    if (total <= 0)
        return complete ? QStringLiteral("Keine Treffer") : QStringLiteral("Suche …");
    if (current < 0)
        return QStringLiteral("%1 Treffer").arg(total) + more;
    return QStringLiteral("%1 von %2 %3")
               .arg(current + 1)
               .arg(total)
               .arg(total == 1 ? QStringLiteral("Treffer") : QStringLiteral("Treffern")) +
        more;
}

void PdfFindBar::setCount(const QString& text)
{
    count_->setText(text);
    // What a screen reader says of the label: the count, not "Treffer".
    count_->setAccessibleName(text);
}

void PdfFindBar::showCount(int current, int total, bool complete)
{
    setCount(countText(current, total, complete));
    // Base is set on every call, either to the tint or back to the bar's own Base, so a tint from
    // an earlier empty result is undone once hits appear.
    QPalette pal = field_->palette();
    pal.setColor(QPalette::Base,
                 complete && total == 0 ? kNothingFound : palette().color(QPalette::Base));
    field_->setPalette(pal);
    // Stepping works as soon as there is one hit, even while the search is still incomplete.
    previous_->setEnabled(total > 0);
    next_->setEnabled(total > 0);
}

void PdfFindBar::clearCount()
{
    setCount(QString());
    // Resets the field to the bar's palette, which also drops any no-hit tint.
    field_->setPalette(palette());
    previous_->setEnabled(false);
    next_->setEnabled(false);
}

QString PdfFindBar::countText() const
{
    return count_->text();
}

bool PdfFindBar::eventFilter(QObject* watched, QEvent* event)
{
    // Only key presses in the field are handled here. Returning true consumes the key so the line
    // edit does not also act on it, and every other event goes to the base class.
    if (watched == field_ && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        switch (key->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            // A bit test, so Shift together with other modifiers also steps back.
            if (key->modifiers() & Qt::ShiftModifier)
                emit previousRequested();
            else
                emit nextRequested();
            return true;
        case Qt::Key_Escape:
            emit closeRequested();
            return true;
        default:
            break;
        }
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace perimax
