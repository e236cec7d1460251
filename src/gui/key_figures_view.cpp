/*
 * Shows the figures one compared provision sets and, for the figure picked, a map of what each
 * state's provision sets for it. refresh chooses the reference code from the ComparisonSession,
 * pulls its figures and fills the list. Selecting a list row calls pick, which looks for the same
 * figure in every other state's shown provision and hands the values to the StateMap. The map's
 * save button is enabled only once a figure is shown.
 */
#include "gui/key_figures_view.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/codes.h"
#include "core/object_names.h"
#include "gui/state_map.h"
#include "search/comparison_session.h"

namespace perimax {

// Holds the session by reference, so the session must outlive the dialog. The constructor ends
// with refresh, so the dialog opens already filled.
KeyFiguresDialog::KeyFiguresDialog(search::ComparisonSession& session, QWidget* parent)
    : QDialog(parent), session_(session)
{
    setObjectName(QLatin1String(names::kKeyFiguresDialog));
    setWindowTitle(QStringLiteral("Kennzahlen"));
    auto* column = new QVBoxLayout(this);
    heading_ = new QLabel(this);
    heading_->setWordWrap(true);
    column->addWidget(heading_);

    auto* row = new QHBoxLayout;
    list_ = new QListWidget(this);
    list_->setObjectName(QLatin1String(names::kKeyFigureList));
    list_->setAccessibleName(QStringLiteral("Kennzahlen der Vorschrift"));
    list_->setWordWrap(true);
    list_->setMinimumWidth(300);
    row->addWidget(list_, 2);
    map_ = new StateMap(this);
    row->addWidget(map_, 3);
    column->addLayout(row, 1);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    buttons->button(QDialogButtonBox::Close)->setText(QStringLiteral("Schließen"));
    save_ = buttons->addButton(QStringLiteral("Karte speichern …"), QDialogButtonBox::ActionRole);
    column->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(save_, &QPushButton::clicked, map_, &StateMap::saveAsAsked);
    // A change of the current row calls pick, whether it comes from the user or from refresh's
    // setCurrentRow.
    connect(list_, &QListWidget::currentRowChanged, this, &KeyFiguresDialog::pick);
    connect(map_, &StateMap::stateActivated, this, &KeyFiguresDialog::stateOpened);
    resize(1000, 720);
    refresh();
}

// Takes the first reference found: the model code when the session has a model row with a shown
// provision, then the first ticked code with one, then the lowest state number with one. When none
// is found, reference_ stays -1 and the figure list is left empty.
void KeyFiguresDialog::refresh()
{
    reference_ = -1;
    if (session_.hasModelRow() && session_.shownProvision(kModelCode))
        reference_ = kModelCode;
    for (const int ticked : session_.ticked())
        if (reference_ < 0 && session_.shownProvision(ticked))
            reference_ = ticked;
    for (int state = 0; state < kStateCount && reference_ < 0; ++state)
        if (session_.shownProvision(state))
            reference_ = state;

    const std::optional<search::Provision> p =
        reference_ >= 0 ? session_.shownProvision(reference_) : std::nullopt;
    figures_ = p ? search::keyFiguresOf(QString::fromStdString(p->text))
                 : std::vector<search::KeyFigure>{};
    const QString code = QString::fromUtf8(codeName(reference_));
    heading_->setText(
        !p ? QStringLiteral("Keine Vorschrift verglichen.")
            : figures_.empty()
            ? QStringLiteral("%1, %2 setzt keine Kennzahlen.").arg(code, search::provisionTitle(*p))
            : QStringLiteral("Kennzahlen aus %1, %2 – eine wählen, um sie auf der Karte zu sehen:")
                  .arg(code, search::provisionTitle(*p)));
    // Clearing the list sets the current row to -1, which pick ignores. The map is then emptied
    // and saving disabled until a figure is chosen.
    list_->clear();
    for (const search::KeyFigure& f : figures_) {
        auto* item = new QListWidgetItem(QStringLiteral("%1 – %2").arg(f.text, f.sentence), list_);
        item->setData(Qt::AccessibleTextRole, QStringLiteral("%1: %2").arg(f.text, f.sentence));
    }
    save_->setEnabled(false);
    map_->setFigure(QString(), MapValues{});
    // Moving to row 0 runs pick through currentRowChanged, so the first figure is on the map as
    // soon as the dialog is filled.
    if (!figures_.empty())
        list_->setCurrentRow(0);
}

// Indexes outside the figure list, such as the -1 a cleared list reports, do nothing.
void KeyFiguresDialog::pick(int index)
{
    if (index < 0 || static_cast<std::size_t>(index) >= figures_.size())
        return;
    const search::KeyFigure& chosen = figures_[static_cast<std::size_t>(index)];
    std::vector<std::optional<search::KeyFigure>> matched(static_cast<std::size_t>(kStateCount));
    for (int state = 0; state < kStateCount; ++state) {
        // The reference keeps the chosen figure itself. Any other state gets the figure that
        // sameFigureIn finds in its own provision, and states with no shown provision or no match
        // stay empty.
        if (state == reference_) {
            matched[static_cast<std::size_t>(state)] = chosen;
            continue;
        }
        const std::optional<search::Provision> p = session_.shownProvision(state);
        if (!p)
            continue;
        const std::vector<search::KeyFigure> theirs =
            search::keyFiguresOf(QString::fromStdString(p->text));
        if (const std::optional<std::size_t> at =
                search::sameFigureIn(figures_, static_cast<std::size_t>(index), theirs))
            matched[static_cast<std::size_t>(state)] = theirs[*at];
    }
    // Only the codes that mapFigures gives a value for are passed on to the map; all others reach
    // it as empty.
    const search::FigureMap values = search::mapFigures(chosen, matched);
    MapValues shown;
    for (int state = 0; state < kStateCount; ++state)
        if (const auto& v = values.perCode[static_cast<std::size_t>(state)])
            shown[static_cast<std::size_t>(state)] = MapValue{v->value, v->label};
    const std::optional<search::Provision> p = session_.shownProvision(reference_);
    map_->setFigure(
        QStringLiteral("%1 – %2").arg(p ? search::provisionTitle(*p) : QString(), chosen.text),
        shown);
    save_->setEnabled(true);
}

} // namespace perimax
