/*
 * Builds the comparison pane around a search::ComparisonSession, which holds the comparison and is
 * also the model of the rows tree. The toolbar's field and buttons drive the session: compare,
 * switch provision, figures, print and save. The view then follows the session's signals.
 * messageChanged shows the note, tickedChanged rebuilds the side-by-side table, and dataChanged
 * and modelReset re-check the buttons. Around a reset the current row is kept by remembering its
 * state and looking it up again afterwards. Opening a provision asks the session for a place
 * (activate or placeOf), and the view only emits provisionOpened with what it returns.
 */
#include "gui/compare_view.h"

#include <algorithm>

#include <QDir>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QShortcut>
#include <QSplitter>
#include <QStyledItemDelegate>
#include <QTextDocument>
#include <QTreeView>
#include <QVBoxLayout>

#include "core/codes.h"
#include "core/object_names.h"
#include "core/states.h"
#include "gui/comparison_printout.h"
#include "gui/key_figures_view.h"
#include "gui/save_dialog.h"
#include "gui/side_by_side.h"
#include "platform/qt/comparison_choices.h"
#include "reader/pdf_module.h"
#include "search/program_module.h"
#include "search/search_service.h"
#include "widgets/flow_layout.h"
#include "widgets/scroll_bar_names.h"
#include "widgets/spoken_label.h"

namespace perimax {
namespace {

// Pale background for the message label, so that notes about the comparison stand out from the
// grey pane.
const QColor kMessageBackground(0xFF, 0xF6, 0xD5);
// Grey used both for rows without a provision of their own and for the hint under the rows.
const QColor kMutedText(0x6D, 0x6D, 0x6D);

using search::ComparisonSession;
using search::provisionTitle;

// Turns the state table's UTF-8 name into a QString; the qualified call reaches the perimax
// function, not this local one.
QString stateName(int state)
{
    return QString::fromUtf8(perimax::stateName(state));
}

// A row without a provision of its own (a near miss, or nothing) in grey.
class RowDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    // The base class fills the option first, so only the text colour is overridden. A false
    // kShownRole turns the row grey, and every other row keeps the palette.
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        if (!index.data(ComparisonSession::kShownRole).toBool())
            option->palette.setColor(QPalette::Text, kMutedText);
    }
};

// Asks for room for the example it shows and its clear button, and takes
// less where the toolbar wraps in a narrow pane.
class TopicField : public QLineEdit {
public:
    using QLineEdit::QLineEdit;
    // Widens the base hint to the placeholder's width plus 30 pixels for the clear button. For
    // example, a placeholder 250 px wide gives a hint of at least 280 px. Only the hint grows; the
    // flow layout may still hand out less.
    QSize sizeHint() const override
    {
        QSize hint = QLineEdit::sizeHint();
        hint.setWidth(
            std::max(hint.width(), fontMetrics().horizontalAdvance(placeholderText()) + 30));
        return hint;
    }
};

} // namespace

CompareView::CompareView(QWidget* parent)
    : QWidget(parent), choices_(std::make_unique<SettingsComparisonChoices>())
{
    // The session reads and stores hand-made choices through this object. choices_ is declared
    // before session_, so it is destroyed after the session that points to it.
    session_.setChoices(choices_.get());
    setObjectName(QLatin1String(names::kCompareView));
    setAccessibleName(QStringLiteral("Vergleich in allen Ländern"));
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(0xF4, 0xF4, 0xF4));
    setPalette(pal);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(8, 8, 8, 8);
    column->setSpacing(6);

    // Wraps where the room is narrow (the search results beside it): every
    // button whole, as the reader's toolbar does.
    auto* bar = new QWidget(this);
    bar->setObjectName(QLatin1String(names::kCompareToolbar));
    auto* flow = new FlowLayout(bar);
    flow->setContentsMargins(0, 0, 0, 0);
    flow->setSpacing(6);
    flow->setGroupSpacing(6);
    flow->setRowSpacing(4);
    // The label reuses the field's accessible name with a colon; setBuddy ties it to the field.
    auto* label = new QLabel(kCompareFieldName + QLatin1Char(':'), bar);
    field_ = new TopicField(bar);
    field_->setObjectName(QLatin1String(names::kCompareInput));
    field_->setAccessibleName(kCompareFieldName);
    field_->setPlaceholderText(QStringLiteral("z. B. Abstandsflächen oder Art. 6 BayBO"));
    field_->setClearButtonEnabled(true);
    label->setBuddy(field_);
    run_ = new QPushButton(QStringLiteral("Vergleichen"), bar);
    run_->setObjectName(QStringLiteral("CompareRun"));
    switch_ = new QPushButton(QStringLiteral("Andere Vorschrift …"), bar);
    switch_->setObjectName(QLatin1String(names::kCompareSwitch));
    switch_->setToolTip(QStringLiteral("Für das gewählte Land eine andere Vorschrift zeigen"));
    print_ = new QPushButton(QStringLiteral("Drucken …"), bar);
    print_->setObjectName(QLatin1String(names::kComparePrint));
    print_->setToolTip(QStringLiteral("Den Vergleich drucken (Strg+P)"));
    savePdf_ = new QPushButton(QStringLiteral("Als PDF speichern …"), bar);
    savePdf_->setObjectName(QLatin1String(names::kCompareSavePdf));
    // Each addGroup is one unit that the flow layout moves to the next row as a whole, so the
    // label never parts from its field, and print stays beside save.
    flow->addGroup({label, field_});
    flow->addGroup({run_});
    figures_ = new QPushButton(QStringLiteral("Kennzahlen …"), bar);
    figures_->setObjectName(QLatin1String(names::kCompareFigures));
    figures_->setToolTip(
        QStringLiteral("Die Zahlen der Vorschrift (0,4 H, 3 m …) auf einer Karte der Länder"));
    flow->addGroup({switch_});
    flow->addGroup({figures_});
    flow->addGroup({print_, savePdf_});
    column->addWidget(bar);

    // Stays hidden until showMessage gets a non-empty text.
    message_ = new QLabel(this);
    message_->setObjectName(QStringLiteral("CompareMessage"));
    message_->setAccessibleDescription(QStringLiteral("Hinweis zum Vergleich"));
    message_->setWordWrap(true);
    message_->setMargin(4);
    message_->setAutoFillBackground(true);
    QPalette messagePalette = message_->palette();
    messagePalette.setColor(QPalette::Window, kMessageBackground);
    message_->setPalette(messagePalette);
    message_->hide();
    column->addWidget(message_);

    split_ = new QSplitter(Qt::Vertical, this);
    split_->setObjectName(QStringLiteral("CompareSplitter"));
    // Neither the rows nor the lower part can be dragged down to nothing.
    split_->setChildrenCollapsible(false);

    rows_ = new QTreeView(split_);
    rows_->setObjectName(QLatin1String(names::kCompareRows));
    rows_->setAccessibleName(QStringLiteral("Vorschriften der Länder"));
    nameScrollBars(rows_, QStringLiteral("Vorschriften der Länder"));
    nameScrollBars(rows_->header(), QStringLiteral("Kopfzeile der Vorschriften"));
    // The session itself is the model, so the tree always shows what the session's last compare,
    // choose or forget produced.
    rows_->setModel(&session_);
    rows_->setItemDelegate(new RowDelegate(rows_));
    rows_->setRootIsDecorated(false);
    rows_->setUniformRowHeights(true);
    rows_->setAllColumnsShowFocus(true);
    rows_->setTextElideMode(Qt::ElideRight);
    rows_->setContextMenuPolicy(Qt::CustomContextMenu);
    // Provision and Model start at 300 and 220 px and can be resized by the user; Beginning takes
    // the rest, and Evidence fits its contents.
    rows_->header()->setStretchLastSection(false);
    rows_->header()->setSectionResizeMode(ProvisionColumn, QHeaderView::Interactive);
    rows_->header()->setSectionResizeMode(BeginningColumn, QHeaderView::Stretch);
    rows_->header()->setSectionResizeMode(EvidenceColumn, QHeaderView::ResizeToContents);
    rows_->header()->setSectionResizeMode(ModelColumn, QHeaderView::Interactive);
    rows_->setColumnWidth(ProvisionColumn, 300);
    rows_->setColumnWidth(ModelColumn, 220);

    auto* lower = new QWidget(split_);
    auto* lowerColumn = new QVBoxLayout(lower);
    lowerColumn->setContentsMargins(0, 0, 0, 0);
    lowerColumn->setSpacing(2);
    // Same text that updateSideBySide sets while fewer than two rows are ticked.
    hint_ = new QLabel(
        QStringLiteral("Zwei bis vier Zeilen ankreuzen, um ihre Texte nebeneinander zu sehen "
                       "(Leertaste); Eingabetaste oder Doppelklick öffnet die Vorschrift."),
        lower);
    hint_->setObjectName(QStringLiteral("CompareHint"));
    hint_->setWordWrap(true);
    QPalette hintPalette = hint_->palette();
    hintPalette.setColor(QPalette::WindowText, kMutedText);
    hint_->setPalette(hintPalette);
    lowerColumn->addWidget(hint_);
    sideBySide_ = new SideBySideTable(lower);
    sideBySide_->setObjectName(QLatin1String(names::kCompareSideBySide));
    // Tab leaves the texts (the arrows go from paragraph to paragraph), so
    // that the keyboard gets past them.
    sideBySide_->setTabKeyNavigation(false);
    sideBySide_->hide();
    lowerColumn->addWidget(sideBySide_, 1);
    // Keeps the hint under the rows while nothing is side by side.
    lowerColumn->addStretch(0);
    split_->addWidget(rows_);
    split_->addWidget(lower);
    // Extra height is shared 2:3 between the rows and the lower part.
    split_->setStretchFactor(0, 2);
    split_->setStretchFactor(1, 3);
    column->addWidget(split_, 1);

    // Tab runs from the field through the toolbar buttons to the rows and then the side-by-side
    // table.
    setTabOrder(field_, run_);
    setTabOrder(run_, switch_);
    setTabOrder(switch_, print_);
    setTabOrder(switch_, figures_);
    setTabOrder(figures_, print_);
    setTabOrder(print_, savePdf_);
    setTabOrder(savePdf_, rows_);
    setTabOrder(rows_, sideBySide_);

    // Enter in the field and the button take the same path, compareInput.
    connect(field_, &QLineEdit::returnPressed, this, &CompareView::compareInput);
    connect(run_, &QPushButton::clicked, this, &CompareView::compareInput);
    connect(switch_, &QPushButton::clicked, this, &CompareView::switchCurrentRow);
    connect(print_, &QPushButton::clicked, this, &CompareView::print);
    connect(savePdf_, &QPushButton::clicked, this, &CompareView::saveAsPdfAsked);
    connect(figures_, &QPushButton::clicked, this, [this] { showKeyFigures(); });
    // activated comes from Enter or a double click on a row, as the hint tells the user.
    connect(rows_, &QTreeView::activated, this, &CompareView::openRow);
    // The switch button depends on the current row, so it is re-checked each time the current row
    // moves.
    connect(rows_->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this] { updateButtons(); });
    connect(rows_, &QWidget::customContextMenuRequested, this, &CompareView::showRowMenu);
    connect(&session_, &search::ComparisonSession::messageChanged, this, &CompareView::showMessage);
    connect(&session_, &search::ComparisonSession::tickedChanged, this,
            &CompareView::updateSideBySide);
    connect(&session_, &QAbstractItemModel::dataChanged, this, [this] { updateButtons(); });
    // A new comparison keeps the row the user stands on.
    connect(&session_, &QAbstractItemModel::modelAboutToBeReset, this,
            [this] { keptState_ = currentState(); });
    // The state, not the index, is remembered, because indexes do not outlive the reset. If that
    // state has no row afterwards, the current index is left as the reset left it.
    connect(&session_, &QAbstractItemModel::modelReset, this, [this] {
        if (const QModelIndex kept = rowOf(keptState_); kept.isValid())
            rows_->setCurrentIndex(kept);
        updateButtons();
    });
    connect(sideBySide_, &SideBySideTable::columnActivated, this, &CompareView::openColumn);

    // Ctrl+P acts only while focus is inside this view, so the same key elsewhere in the window is
    // not taken.
    auto* printKey = new QShortcut(QKeySequence::Print, this);
    printKey->setContext(Qt::WidgetWithChildrenShortcut);
    connect(printKey, &QShortcut::activated, this, &CompareView::print);

    // Brings the buttons in line with the still empty session.
    updateButtons();
}

CompareView::~CompareView() = default;

// A null service gives the session null comparer and searcher. service_ is a QPointer and turns
// null when the service object is destroyed.
void CompareView::setService(search::SearchService* service)
{
    service_ = service;
    session_.setComparer(service ? &service->comparer() : nullptr);
    session_.setSearcher(service ? &service->searcher() : nullptr);
    // The user is about to compare: the word counts are made meanwhile.
    if (service_)
        service_->comparer().prepare();
}

// Handed straight to the session, which uses it for the rows and the printout.
void CompareView::setStateNote(std::function<QString(int state)> note)
{
    session_.setStateNote(std::move(note));
}

// Kept in the view; fileOf falls back to the state table while it is unset.
void CompareView::setStateFile(std::function<QString(int state)> file)
{
    file_ = std::move(file);
}

// With everything selected, typing replaces the previous topic.
void CompareView::focusField()
{
    field_->setFocus(Qt::OtherFocusReason);
    field_->selectAll();
}

// A hidden label counts as no message, even if it still holds older text.
QString CompareView::messageText() const
{
    return message_->isHidden() ? QString() : message_->text();
}

void CompareView::showMessage(const QString& text)
{
    // Read out as it changes ("Zu … passt in keinem Land eine Vorschrift.").
    setSpokenText(message_, text);
    // An empty text hides the label instead of leaving an empty yellow strip.
    message_->setVisible(!text.isEmpty());
}

void CompareView::compareInput()
{
    compare(field_->text());
}

// Writes the field only when it differs, so a call from compareInput with the field's own text
// leaves the cursor and undo history alone.
void CompareView::compare(const QString& input)
{
    if (field_->text() != input)
        field_->setText(input);
    // The session's bool decides whether showCompared writes back the topic found or the input as
    // typed.
    showCompared(session_.compare(input));
}

void CompareView::compareProvisionAt(int state, int page, const QString& title)
{
    showCompared(session_.compareProvisionAt(state, page, title));
}

void CompareView::compareWithModel(qint64 modelProvisionId, int state)
{
    showCompared(session_.compareWithProvision(modelProvisionId, state));
}

// The dialog is made once and then refreshed on each call. keyFigures_ is a QPointer, so if the
// dialog has been deleted a new one is made. A state picked on its map opens only when the session
// knows a place for it.
KeyFiguresDialog* CompareView::showKeyFigures()
{
    if (!keyFigures_) {
        keyFigures_ = new KeyFiguresDialog(session_, this);
        connect(keyFigures_, &KeyFiguresDialog::stateOpened, this, [this](int state) {
            if (const std::optional<search::ComparisonSession::Place> place =
                    session_.placeOf(state))
                emit provisionOpened(place->state, place->page, place->mark);
        });
    } else {
        keyFigures_->refresh();
    }
    keyFigures_->show();
    keyFigures_->raise();
    keyFigures_->activateWindow();
    return keyFigures_;
}

// The field then shows the comparison's topic, not what was typed before.
void CompareView::showComparison(const search::Comparison& comparison)
{
    session_.show(comparison);
    showCompared(true);
}

// When compared is true, the field gets the session's topic. Otherwise the user's input goes back
// so it can be corrected.
void CompareView::showCompared(bool compared)
{
    // The message may be the one shown before.
    showMessage(session_.message());
    field_->setText(compared ? session_.topic() : session_.input());
}

QModelIndex CompareView::rowOf(int state) const
{
    return session_.indexOf(state);
}

// -1 when no row is current; the state comes from the row's kStateRole, whichever column is
// current.
int CompareView::currentState() const
{
    const QModelIndex current = rows_->currentIndex();
    return current.isValid() ? current.data(kStateRole).toInt() : -1;
}

std::optional<search::Provision> CompareView::shownProvision(int state) const
{
    return session_.shownProvision(state);
}

void CompareView::setChosen(int state, bool chosen)
{
    session_.setTicked(state, chosen);
}

// Empty while fewer than two rows are ticked, the same threshold at which the view shows the
// table.
QString CompareView::sideBySideHtml() const
{
    if (session_.ticked().size() < 2)
        return {};
    return search::sideBySideTableHtml(session_.sideBySideColumns());
}

// Columns follow the ticked list in the order ticked: with ticked states {9, 2, 5}, column 1 opens
// state 2's row. Any other column number does nothing.
void CompareView::openColumn(int column)
{
    const QList<int> ticked = session_.ticked();
    if (column >= 0 && column < ticked.size())
        openRow(rowOf(ticked.at(column)));
}

void CompareView::updateSideBySide()
{
    // Splits the height 2:5 to 3:5 only when the table first appears and the splitter has a
    // height. For example, 500 px gives 200 and 300. Further ticks keep whatever split the user
    // made.
    const bool shown = session_.ticked().size() >= 2;
    // The texts get most of the room when they come.
    if (shown && sideBySide_->isHidden() && split_->height() > 0)
        split_->setSizes({split_->height() * 2 / 5, split_->height() * 3 / 5});
    sideBySide_->setVisible(shown);
    // An empty list clears the table once fewer than two rows remain ticked.
    sideBySide_->showColumns(shown ? session_.sideBySideColumns()
                                   : QList<search::SideBySideColumn>());
    hint_->setText(
        shown ? QStringLiteral("Abweichende Wörter sind gelb markiert, jeweils gegenüber der "
                               "zuerst angekreuzten Vorschrift. Ein Klick auf eine Überschrift "
                               "oder die Eingabetaste öffnet die Vorschrift.")
              : QStringLiteral("Zwei bis vier Zeilen ankreuzen, um ihre Texte nebeneinander zu "
                               "sehen (Leertaste); Eingabetaste oder Doppelklick öffnet die "
                               "Vorschrift."));
}

// Print, PDF and figures need at least one row with a provision; switching needs a current row in
// a non-empty model.
void CompareView::updateButtons()
{
    const bool any = session_.showsAnyProvision();
    print_->setEnabled(any);
    savePdf_->setEnabled(any);
    figures_->setEnabled(any);
    switch_->setEnabled(rows_->currentIndex().isValid() && session_.rowCount() > 0);
}

void CompareView::openRow(const QModelIndex& index)
{
    if (!index.isValid())
        return;
    // activate returns no place for a row that cannot be opened, and then nothing is emitted.
    if (const std::optional<search::ComparisonSession::Place> place =
            session_.activate(index.data(kStateRole).toInt()))
        emit provisionOpened(place->state, place->page, place->mark);
}

void CompareView::showRowMenu(const QPoint& pos)
{
    const QModelIndex index = rows_->indexAt(pos);
    if (!index.isValid())
        return;
    const int state = index.data(kStateRole).toInt();
    // Uses the state's own row index, so "open" behaves the same whichever column was
    // right-clicked.
    const QModelIndex row = rowOf(state);
    QMenu menu(this);
    QAction* open = menu.addAction(QStringLiteral("Im Gesetz öffnen"));
    // Opening and side-by-side are only offered for a row that shows a provision.
    open->setEnabled(!!shownProvision(state));
    connect(open, &QAction::triggered, this, [this, row] { openRow(row); });
    QAction* side = menu.addAction(QStringLiteral("Nebeneinander zeigen"));
    side->setCheckable(true);
    side->setChecked(session_.ticked().contains(state));
    side->setEnabled(!!shownProvision(state));
    connect(side, &QAction::toggled, this, [this, state](bool on) { setChosen(state, on); });
    // exec below blocks until the menu closes, so the submenu held here lives while it is shown
    // and is deleted on return.
    const std::unique_ptr<QMenu> other(createSwitchMenu(state));
    other->setTitle(QStringLiteral("Andere Vorschrift wählen"));
    menu.addMenu(other.get());
    menu.exec(rows_->viewport()->mapToGlobal(pos));
}

void CompareView::switchCurrentRow()
{
    const int state = currentState();
    // No current row, no menu.
    if (state < 0)
        return;
    std::unique_ptr<QMenu> menu(createSwitchMenu(state));
    // Pops up just below the button's left edge.
    menu->exec(switch_->mapToGlobal(QPoint(0, switch_->height())));
}

// Entries come in this order: a reset to the program's proposal when the row was chosen by hand,
// then the other candidates with their evidence in parentheses, then a submenu of all the code's
// provisions. Whichever entry equals the shown provision is checked. A disabled placeholder is
// added when nothing else was.
QMenu* CompareView::createSwitchMenu(int state)
{
    auto* menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("CompareSwitchMenu"));
    menu->setTitle(QStringLiteral("Andere Vorschrift für %1").arg(stateName(state)));
    // A state without a row gets the menu with only its title, not even the placeholder.
    if (!rowOf(state).isValid())
        return menu;
    const std::optional<search::Provision> shown = shownProvision(state);
    if (session_.isByHand(state)) {
        QAction* reset = menu->addAction(QStringLiteral("Vorschlag des Programms"));
        connect(reset, &QAction::triggered, this, [this, state] { forgetChoice(state); });
    }
    const std::vector<search::ProvisionMatch> candidates = session_.candidates(state);
    if (!candidates.empty()) {
        menu->addSection(QStringLiteral("Weitere Treffer"));
        for (const search::ProvisionMatch& match : candidates) {
            const QString evidence = QString::fromStdString(search::evidenceText(match.evidence));
            QAction* action = menu->addAction(
                evidence.isEmpty()
                    ? provisionTitle(match.provision)
                    : QStringLiteral("%1 (%2)").arg(provisionTitle(match.provision), evidence));
            action->setCheckable(true);
            action->setChecked(shown && *shown == match.provision);
            // Copied so the lambda does not refer into candidates, a local vector gone when this
            // returns.
            const search::Provision provision = match.provision;
            connect(action, &QAction::triggered, this,
                    [this, state, provision] { chooseProvision(state, provision); });
        }
    }
    const std::vector<search::Provision> all = session_.allProvisions(state);
    if (!all.empty()) {
        QMenu* everything = menu->addMenu(QStringLiteral("Alle Vorschriften"));
        everything->setObjectName(QStringLiteral("CompareAllProvisions"));
        for (const search::Provision& provision : all) {
            QAction* action = everything->addAction(provisionTitle(provision));
            action->setCheckable(true);
            // In the full list a provision counts as shown when its id matches.
            action->setChecked(shown && shown->id == provision.id);
            connect(action, &QAction::triggered, this,
                    [this, state, provision] { chooseProvision(state, provision); });
        }
    }
    if (menu->isEmpty())
        menu->addAction(QStringLiteral("Keine weiteren Vorschriften"))->setEnabled(false);
    return menu;
}

void CompareView::chooseProvision(int state, const search::Provision& provision)
{
    session_.choose(state, provision);
}

void CompareView::forgetChoice(int state)
{
    session_.forget(state);
}

QString CompareView::fileOf(int state) const
{
    // A function set through setStateFile wins; otherwise the code table's file name is used, and
    // it is empty for a state with no code.
    if (file_)
        return file_(state);
    const Code* code = codeOfState(state);
    return code ? QString::fromUtf8(code->fileName) : QString();
}

bool CompareView::saveAsPdf(const QString& file)
{
    const bool written = writeComparisonPdf(
        session_, [this](int state) { return fileOf(state); }, file);
    const QString shown = QDir::toNativeSeparators(file);
    // The outcome is reported in the message either way, with the path in native separators.
    showMessage(written
                    ? QStringLiteral("Der Vergleich ist als „%1“ gespeichert.").arg(shown)
                    : QStringLiteral("Die Datei „%1“ konnte nicht geschrieben werden.").arg(shown));
    return written;
}

void CompareView::saveAsPdfAsked()
{
    // The suggested name is "Vergleich " plus the topic; an empty result means the dialog was
    // cancelled.
    const QString file = askSaveFile(this, QStringLiteral("Vergleich als PDF speichern"),
                                     QStringLiteral("Vergleich ") + topic(),
                                     {QStringLiteral("PDF-Dokumente (*.pdf)")});
    if (!file.isEmpty())
        saveAsPdf(file);
}

void CompareView::print()
{
    // Ctrl+P reaches here even while the button is off, so nothing is printed without a provision.
    if (!print_->isEnabled())
        return;
    // Qt's print support comes with the PDF module, loaded only now.
    const auto printDocument = reinterpret_cast<PrintDocumentFn>(
        programModuleFunction(QStringLiteral("perimax_pdf"), "perimaxPrintDocument"));
    if (!printDocument) {
        showMessage(QStringLiteral("Drucken ist nicht möglich: das PDF-Modul des Programms fehlt. "
                                   "„Als PDF speichern …“ geht weiterhin."));
        return;
    }
    // The document is freed after printDocument returns.
    const std::unique_ptr<QTextDocument> document =
        comparisonPrintout(session_, [this](int state) { return fileOf(state); });
    printDocument(document.get(), QStringLiteral("Vergleich: ") + topic(),
                  QStringLiteral("Vergleich drucken"), this);
}

} // namespace perimax
