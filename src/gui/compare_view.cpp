#include "gui/compare_view.h"

#include <algorithm>

#include <QDate>
#include <QDir>
#include <QFileDialog>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QPageLayout>
#include <QPdfWriter>
#include <QPushButton>
#include <QRegularExpression>
#include <QSaveFile>
#include <QShortcut>
#include <QSplitter>
#include <QTextDocument>
#include <QTreeWidget>
#include <QUrl>
#include <QVBoxLayout>

#include "core/object_names.h"
#include "core/startup.h"
#include "core/states.h"
#include "gui/side_by_side.h"
#include "platform/qt/settings_files.h"
#include "reader/pdf_module.h"
#include "search/program_module.h"
#include "search/references.h"
#include "search/search_service.h"
#include "widgets/flow_layout.h"
#include "widgets/scroll_bar_names.h"
#include "widgets/spoken_label.h"

namespace perimax {
namespace {

constexpr int kBeginningChars = 180;
constexpr int kTooltipChars = 600;
const QColor kMessageBackground(0xFF, 0xF6, 0xD5);
const QColor kMutedText(0x6D, 0x6D, 0x6D);
// Kept choices: [Vergleich/<topic>] <state code>=<provision number>.
const QString kChoicesGroup = QStringLiteral("Vergleich");
const QString kDiffStyle = QStringLiteral(".diff { background-color: #FFE08A; }"
                                          ".note { color: #6D6D6D; font-style: italic; }"
                                          "th { background-color: #DFE9F5; text-align: left; }");

QString stateName(int state)
{
    return QString::fromUtf8(perimax::stateName(state));
}

QString stateCode(int state)
{
    return QString::fromUtf8(perimax::stateCode(state));
}

QString titleOf(const search::Provision& p)
{
    return (QString::fromStdString(p.number) + QLatin1Char(' ') + QString::fromStdString(p.heading))
        .trimmed();
}

bool sameNumber(const search::Provision& p, const QString& number)
{
    return search::sameNumber(p.number, number.toStdString());
}

// The topic as a key of the settings file: a slash would open a group.
QString topicKey(const QString& topic)
{
    QString key = topic.simplified().toCaseFolded();
    key.replace(QLatin1Char('/'), QLatin1Char(' '));
    key.replace(QLatin1Char('\\'), QLatin1Char(' '));
    return key;
}

QString beginningOf(const search::Provision& p, int chars)
{
    QString text = QString::fromStdString(p.text).simplified();
    if (text.size() > chars) {
        text.truncate(chars);
        const qsizetype blank = text.lastIndexOf(QLatin1Char(' '));
        if (blank > chars / 2)
            text.truncate(blank);
        text += QStringLiteral(" …");
    }
    return text;
}

QString evidenceOf(const search::ProvisionMatch& match)
{
    return QString::fromStdString(search::evidenceText(match.evidence));
}

QString pagesOf(const search::Provision& p)
{
    if (p.lastPage > p.firstPage)
        return QStringLiteral("%1–%2").arg(p.firstPage + 1).arg(p.lastPage + 1);
    return QString::number(p.firstPage + 1);
}

// The first words of a paragraph ("(3) Für jede Nutzungseinheit müssen"),
// to find and mark it on its page; empty when the text has no such paragraph.
QString paragraphStart(const search::Provision& p, const std::string& label)
{
    const QString text = QString::fromStdString(p.text);
    const QString opening = QLatin1Char('(') + QString::fromStdString(label) + QLatin1Char(')');
    for (const QString& line : text.split(QLatin1Char('\n'))) {
        if (!line.startsWith(opening))
            continue;
        return line.split(QLatin1Char(' '), Qt::SkipEmptyParts).mid(0, 6).join(QLatin1Char(' '));
    }
    return {};
}

// What is marked on the page: the heading, or the number where there is none.
QString markOf(const search::Provision& p)
{
    const QString heading = QString::fromStdString(p.heading).trimmed();
    return QLatin1Char('"') + (heading.isEmpty() ? QString::fromStdString(p.number) : heading) +
        QLatin1Char('"');
}

// Asks for room for the example it shows and its clear button, and takes
// less where the toolbar wraps in a narrow pane.
class TopicField : public QLineEdit {
public:
    using QLineEdit::QLineEdit;
    QSize sizeHint() const override
    {
        QSize hint = QLineEdit::sizeHint();
        hint.setWidth(
            std::max(hint.width(), fontMetrics().horizontalAdvance(placeholderText()) + 30));
        return hint;
    }
};

} // namespace

QString provisionNumberOf(const QString& title)
{
    const std::string text = title.trimmed().toStdString();
    const std::optional<std::string> number =
        search::canonicalNumber(std::string_view(text).substr(0, search::sectionLabelLength(text)));
    return number && search::sectionLabelLength(text) > 0 ? QString::fromStdString(*number)
                                                          : QString();
}

CompareView::CompareView(QWidget* parent) : QWidget(parent)
{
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
    flow->addGroup({label, field_});
    flow->addGroup({run_});
    flow->addGroup({switch_});
    flow->addGroup({print_, savePdf_});
    column->addWidget(bar);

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
    split_->setChildrenCollapsible(false);

    rows_ = new QTreeWidget(split_);
    rows_->setObjectName(QLatin1String(names::kCompareRows));
    rows_->setAccessibleName(QStringLiteral("Vorschriften der Länder"));
    nameScrollBars(rows_, QStringLiteral("Vorschriften der Länder"));
    nameScrollBars(rows_->header(), QStringLiteral("Kopfzeile der Vorschriften"));
    rows_->setColumnCount(3);
    rows_->setHeaderLabels({QStringLiteral("Land und Vorschrift"), QStringLiteral("Anfang"),
                            QStringLiteral("Grundlage")});
    rows_->setRootIsDecorated(false);
    rows_->setUniformRowHeights(true);
    rows_->setAllColumnsShowFocus(true);
    rows_->setTextElideMode(Qt::ElideRight);
    rows_->setContextMenuPolicy(Qt::CustomContextMenu);
    rows_->header()->setStretchLastSection(false);
    rows_->header()->setSectionResizeMode(ProvisionColumn, QHeaderView::Interactive);
    rows_->header()->setSectionResizeMode(BeginningColumn, QHeaderView::Stretch);
    rows_->header()->setSectionResizeMode(ScoreColumn, QHeaderView::ResizeToContents);
    rows_->setColumnWidth(ProvisionColumn, 300);

    auto* lower = new QWidget(split_);
    auto* lowerColumn = new QVBoxLayout(lower);
    lowerColumn->setContentsMargins(0, 0, 0, 0);
    lowerColumn->setSpacing(2);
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
    split_->setStretchFactor(0, 2);
    split_->setStretchFactor(1, 3);
    column->addWidget(split_, 1);

    setTabOrder(field_, run_);
    setTabOrder(run_, switch_);
    setTabOrder(switch_, print_);
    setTabOrder(print_, savePdf_);
    setTabOrder(savePdf_, rows_);
    setTabOrder(rows_, sideBySide_);

    connect(field_, &QLineEdit::returnPressed, this, &CompareView::compareInput);
    connect(run_, &QPushButton::clicked, this, &CompareView::compareInput);
    connect(switch_, &QPushButton::clicked, this, &CompareView::switchCurrentRow);
    connect(print_, &QPushButton::clicked, this, &CompareView::print);
    connect(savePdf_, &QPushButton::clicked, this, &CompareView::saveAsPdfAsked);
    connect(rows_, &QTreeWidget::itemActivated, this, &CompareView::openRow);
    connect(rows_, &QTreeWidget::currentItemChanged, this, [this] { updateButtons(); });
    connect(rows_, &QWidget::customContextMenuRequested, this, &CompareView::showRowMenu);
    connect(rows_, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* item, int changed) {
        if (changed != ProvisionColumn || !(item->flags() & Qt::ItemIsUserCheckable))
            return;
        setChosen(item->data(ProvisionColumn, kStateRole).toInt(),
                  item->checkState(ProvisionColumn) == Qt::Checked);
    });
    connect(sideBySide_, &SideBySideTable::columnActivated, this, &CompareView::openColumn);

    auto* printKey = new QShortcut(QKeySequence::Print, this);
    printKey->setContext(Qt::WidgetWithChildrenShortcut);
    connect(printKey, &QShortcut::activated, this, &CompareView::print);

    fillRows();
    updateButtons();
}

void CompareView::setService(search::SearchService* service)
{
    service_ = service;
    // The user is about to compare: the word counts are made meanwhile.
    if (service_)
        service_->prepareComparisons();
}

void CompareView::setStateNote(std::function<QString(int state)> note)
{
    note_ = std::move(note);
}

void CompareView::setStateFile(std::function<QString(int state)> file)
{
    file_ = std::move(file);
}

void CompareView::focusField()
{
    field_->setFocus(Qt::OtherFocusReason);
    field_->selectAll();
}

QString CompareView::messageText() const
{
    return message_->isHidden() ? QString() : message_->text();
}

void CompareView::showMessage(const QString& text)
{
    // Read out as it changes ("Zu … passt in keinem Land eine Vorschrift.").
    setSpokenText(message_, text);
    message_->setVisible(!text.isEmpty());
}

void CompareView::compareInput()
{
    compare(field_->text());
}

void CompareView::compare(const QString& input)
{
    if (field_->text() != input)
        field_->setText(input);
    const QString text = input.simplified();
    if (text.isEmpty()) {
        showMessage(QStringLiteral("Bitte eine Vorschrift oder ein Thema eingeben."));
        return;
    }
    if (!service_) {
        showMessage(QStringLiteral("Ohne Suchindex lässt sich nichts vergleichen."));
        return;
    }
    const std::optional<search::Comparison> comparison = service_->compare(text);
    if (!comparison) {
        showMessage(service_->isIndexing()
                        ? QStringLiteral("Die Gesetze werden noch eingelesen – bitte gleich noch "
                                         "einmal versuchen.")
                        : QStringLiteral("Der Suchindex ist nicht bereit; der Vergleich ist "
                                         "nicht möglich."));
        return;
    }
    showComparison(*comparison);
}

void CompareView::compareProvisionAt(int state, int page, const QString& title)
{
    const State* s = stateAt(state);
    if (!s)
        return;
    const QString number = provisionNumberOf(title);
    const QString named = number.isEmpty()
        ? title.simplified()
        : QString::fromStdString(search::provisionName(state, number.toStdString()));
    if (service_) {
        const std::vector<search::Provision> all = service_->provisions(state);
        auto found = std::find_if(all.begin(), all.end(), [&](const search::Provision& p) {
            return !number.isEmpty() && sameNumber(p, number);
        });
        if (found == all.end())
            found = std::find_if(all.begin(), all.end(), [&](const search::Provision& p) {
                const QString heading = QString::fromStdString(p.heading);
                return p.firstPage <= page && page <= p.lastPage && !heading.isEmpty() &&
                    title.contains(heading, Qt::CaseInsensitive);
            });
        if (found != all.end()) {
            field_->setText(named);
            if (const std::optional<search::Comparison> c = service_->compareWith(found->id)) {
                showComparison(*c);
                return;
            }
        }
    }
    compare(named);
}

void CompareView::showComparison(const search::Comparison& comparison)
{
    const QString topic = QString::fromStdString(comparison.topic);
    if (topic != topic_)
        chosen_.clear();
    topic_ = topic;
    field_->setText(topic_);
    rows16_.clear();
    for (int state = 0; state < kStateCount; ++state)
        rows16_.push_back(Row{state, {}, std::nullopt});
    for (const search::StateMatches& matches : comparison.states)
        if (stateAt(matches.document))
            rows16_[static_cast<std::size_t>(matches.document)].candidates = matches.candidates;
    applyStoredChoices();
    notice_ = QString::fromStdString(comparison.notice);
    // Ticks stay only on rows that still show a provision.
    chosen_.removeIf([this](int state) { return !shownProvision(state); });

    fillRows();
    updateSideBySide();
    updateButtons();
    const auto found = std::count_if(rows16_.begin(), rows16_.end(), [this](const Row& row) {
        return !!shownProvision(row.state);
    });
    if (!notice_.isEmpty())
        showMessage(notice_);
    else if (found == 0)
        showMessage(QStringLiteral("Zu „%1“ passt in keinem Land eine Vorschrift.").arg(topic_));
    else
        showMessage({});
}

CompareView::Row* CompareView::rowFor(int state)
{
    for (Row& row : rows16_)
        if (row.state == state)
            return &row;
    return nullptr;
}

const CompareView::Row* CompareView::rowFor(int state) const
{
    for (const Row& row : rows16_)
        if (row.state == state)
            return &row;
    return nullptr;
}

std::optional<search::Provision> CompareView::shownProvision(int state) const
{
    const Row* row = rowFor(state);
    if (!row)
        return std::nullopt;
    if (row->byHand)
        return row->byHand;
    if (row->candidates.empty() || !row->candidates.front().sure)
        return std::nullopt;
    return row->candidates.front().provision;
}

QTreeWidgetItem* CompareView::rowOf(int state) const
{
    for (int i = 0; i < rows_->topLevelItemCount(); ++i) {
        QTreeWidgetItem* item = rows_->topLevelItem(i);
        if (item->data(ProvisionColumn, kStateRole).toInt() == state)
            return item;
    }
    return nullptr;
}

void CompareView::fillRows()
{
    const QSignalBlocker quiet(rows_);
    const int current =
        rows_->currentItem() ? rows_->currentItem()->data(ProvisionColumn, kStateRole).toInt() : -1;
    rows_->clear();
    QList<QTreeWidgetItem*> items;
    for (const Row& row : rows16_) {
        auto* item = new QTreeWidgetItem;
        fillRow(item, row);
        items.append(item);
    }
    rows_->addTopLevelItems(items);
    if (QTreeWidgetItem* item = rowOf(current))
        rows_->setCurrentItem(item);
}

void CompareView::fillRow(QTreeWidgetItem* item, const Row& row)
{
    const QSignalBlocker quiet(rows_);
    const QString name = stateName(row.state);
    item->setData(ProvisionColumn, kStateRole, row.state);
    const std::optional<search::Provision> shown = shownProvision(row.state);
    if (!shown) {
        // A near miss names its best candidate, one Enter away.
        const search::ProvisionMatch* near =
            row.candidates.empty() ? nullptr : &row.candidates.front();
        const QString text = near ? QStringLiteral("%1: %2 – am ehesten %3")
                                        .arg(name, kNoSureMatchText, titleOf(near->provision))
                                  : name + QStringLiteral(": ") + kNoProvisionText;
        item->setText(ProvisionColumn, text);
        item->setToolTip(ProvisionColumn,
                         near ? QStringLiteral("Eingabetaste oder Doppelklick übernimmt %1")
                                    .arg(titleOf(near->provision))
                              : QString());
        item->setData(ProvisionColumn, Qt::AccessibleTextRole, text);
        item->setText(BeginningColumn,
                      near ? beginningOf(near->provision, kBeginningChars) : QString());
        const QString evidence = near ? evidenceOf(*near) : QString();
        item->setText(ScoreColumn, evidence.isEmpty() ? QStringLiteral("–") : evidence);
        item->setData(ScoreColumn, Qt::AccessibleTextRole,
                      evidence.isEmpty() ? QStringLiteral("keine Übereinstimmung")
                                         : QStringLiteral("Grundlage: ") + evidence);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        item->setData(ProvisionColumn, Qt::CheckStateRole, QVariant());
        for (int column = 0; column < 3; ++column)
            item->setForeground(column, kMutedText);
        return;
    }
    QString score;
    if (row.byHand)
        score = QStringLiteral("von Hand gewählt");
    else
        score = evidenceOf(row.candidates.front());
    // Where the topic stands inside a provision with another heading.
    const std::string& paragraph =
        row.byHand ? std::string() : row.candidates.front().evidence.paragraph;
    const QString title = name + QStringLiteral(": ") + titleOf(*shown) +
        (paragraph.empty() || row.candidates.front().evidence.heading
             ? QString()
             : QStringLiteral(", Abs. ") + QString::fromStdString(paragraph));
    // "Seite 12" or "Seite 12, Musterdokument": where it stands and in which text.
    QString where = QStringLiteral("Seite ") + pagesOf(*shown);
    if (const QString note = note_ ? note_(row.state) : QString(); !note.isEmpty())
        where += QStringLiteral(", ") + note;
    item->setText(ProvisionColumn, title);
    item->setToolTip(
        ProvisionColumn,
        QStringLiteral("%1, %2 – Eingabetaste oder Doppelklick öffnet sie").arg(title, where));
    item->setData(ProvisionColumn, Qt::AccessibleTextRole,
                  QStringLiteral("%1, %2, Grundlage: %3").arg(title, where, score));
    const QString beginning = beginningOf(*shown, kBeginningChars);
    item->setText(BeginningColumn, beginning);
    item->setToolTip(BeginningColumn, beginningOf(*shown, kTooltipChars));
    item->setData(BeginningColumn, Qt::AccessibleTextRole, QStringLiteral("Anfang: ") + beginning);
    item->setText(ScoreColumn, score);
    item->setData(ScoreColumn, Qt::AccessibleTextRole, QStringLiteral("Grundlage: ") + score);
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
    item->setCheckState(ProvisionColumn, chosen_.contains(row.state) ? Qt::Checked : Qt::Unchecked);
    for (int column = 0; column < 3; ++column)
        item->setData(column, Qt::ForegroundRole, QVariant());
}

void CompareView::setChosen(int state, bool chosen)
{
    if (chosen == chosen_.contains(state))
        return;
    if (chosen && (!shownProvision(state) || chosen_.size() >= kMaxSideBySide)) {
        if (chosen_.size() >= kMaxSideBySide)
            showMessage(QStringLiteral("Höchstens vier Vorschriften lassen sich nebeneinander "
                                       "zeigen."));
        if (QTreeWidgetItem* item = rowOf(state)) {
            const QSignalBlocker quiet(rows_);
            if (item->flags() & Qt::ItemIsUserCheckable)
                item->setCheckState(ProvisionColumn, Qt::Unchecked);
        }
        return;
    }
    if (chosen)
        chosen_.append(state);
    else
        chosen_.removeAll(state);
    if (QTreeWidgetItem* item = rowOf(state)) {
        const QSignalBlocker quiet(rows_);
        item->setCheckState(ProvisionColumn, chosen ? Qt::Checked : Qt::Unchecked);
    }
    updateSideBySide();
}

QList<SideBySideColumn> CompareView::sideBySideColumns() const
{
    QList<SideBySideColumn> columns;
    for (const int state : chosen_) {
        const std::optional<search::Provision> p = shownProvision(state);
        // Whether this text is the official one or still a sample.
        columns.append({stateName(state), p ? titleOf(*p) : QString(),
                        note_ ? note_(state) : QString(),
                        p ? QString::fromStdString(p->text) : QString()});
    }
    return columns;
}

QString CompareView::sideBySideHtml() const
{
    if (chosen_.size() < 2)
        return {};
    return sideBySideTableHtml(sideBySideColumns());
}

void CompareView::openColumn(int column)
{
    if (column >= 0 && column < chosen_.size())
        openRow(rowOf(chosen_.at(column)));
}

void CompareView::updateSideBySide()
{
    const bool shown = chosen_.size() >= 2;
    // The texts get most of the room when they come.
    if (shown && sideBySide_->isHidden() && split_->height() > 0)
        split_->setSizes({split_->height() * 2 / 5, split_->height() * 3 / 5});
    sideBySide_->setVisible(shown);
    if (shown)
        sideBySide_->showColumns(sideBySideColumns());
    else
        sideBySide_->showColumns({});
    hint_->setText(
        shown ? QStringLiteral("Abweichende Wörter sind gelb markiert, jeweils gegenüber der "
                               "zuerst angekreuzten Vorschrift. Ein Klick auf eine Überschrift "
                               "oder die Eingabetaste öffnet die Vorschrift.")
              : QStringLiteral("Zwei bis vier Zeilen ankreuzen, um ihre Texte nebeneinander zu "
                               "sehen (Leertaste); Eingabetaste oder Doppelklick öffnet die "
                               "Vorschrift."));
}

void CompareView::updateButtons()
{
    const bool any = std::any_of(rows16_.begin(), rows16_.end(),
                                 [this](const Row& row) { return !!shownProvision(row.state); });
    print_->setEnabled(any);
    savePdf_->setEnabled(any);
    switch_->setEnabled(rows_->currentItem() != nullptr && !rows16_.empty());
}

void CompareView::openRow(QTreeWidgetItem* item)
{
    if (!item)
        return;
    const int state = item->data(ProvisionColumn, kStateRole).toInt();
    if (const std::optional<search::Provision> p = shownProvision(state)) {
        const Row* row = rowFor(state);
        const search::ProvisionMatch* match =
            row && !row->byHand && !row->candidates.empty() ? &row->candidates.front() : nullptr;
        if (match && !match->evidence.heading && !match->evidence.paragraph.empty()) {
            // The paragraph where the topic stands, on its page.
            const QString start = paragraphStart(*p, match->evidence.paragraph);
            if (!start.isEmpty()) {
                const int page = service_ ? service_->pageOf(state, *p, start) : p->firstPage;
                emit provisionOpened(state, page, QLatin1Char('"') + start + QLatin1Char('"'));
                return;
            }
        }
        emit provisionOpened(state, p->firstPage, markOf(*p));
        return;
    }
    // A near miss: taken in one step.
    if (const Row* row = rowFor(state); row && !row->candidates.empty())
        chooseProvision(state, row->candidates.front().provision);
}

void CompareView::showRowMenu(const QPoint& pos)
{
    QTreeWidgetItem* item = rows_->itemAt(pos);
    if (!item)
        return;
    const int state = item->data(ProvisionColumn, kStateRole).toInt();
    QMenu menu(this);
    QAction* open = menu.addAction(QStringLiteral("Im Gesetz öffnen"));
    open->setEnabled(!!shownProvision(state));
    connect(open, &QAction::triggered, this, [this, item] { openRow(item); });
    QAction* side = menu.addAction(QStringLiteral("Nebeneinander zeigen"));
    side->setCheckable(true);
    side->setChecked(chosen_.contains(state));
    side->setEnabled(!!shownProvision(state));
    connect(side, &QAction::toggled, this, [this, state](bool on) { setChosen(state, on); });
    const std::unique_ptr<QMenu> other(createSwitchMenu(state));
    other->setTitle(QStringLiteral("Andere Vorschrift wählen"));
    menu.addMenu(other.get());
    menu.exec(rows_->viewport()->mapToGlobal(pos));
}

void CompareView::switchCurrentRow()
{
    QTreeWidgetItem* item = rows_->currentItem();
    if (!item)
        return;
    std::unique_ptr<QMenu> menu(createSwitchMenu(item->data(ProvisionColumn, kStateRole).toInt()));
    menu->exec(switch_->mapToGlobal(QPoint(0, switch_->height())));
}

QMenu* CompareView::createSwitchMenu(int state)
{
    auto* menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("CompareSwitchMenu"));
    menu->setTitle(QStringLiteral("Andere Vorschrift für %1").arg(stateName(state)));
    const Row* row = rowFor(state);
    if (!row)
        return menu;
    const std::optional<search::Provision> shown = shownProvision(state);
    if (row->byHand) {
        QAction* reset = menu->addAction(QStringLiteral("Vorschlag des Programms"));
        connect(reset, &QAction::triggered, this, [this, state] { forgetChoice(state); });
    }
    if (!row->candidates.empty()) {
        menu->addSection(QStringLiteral("Weitere Treffer"));
        for (const search::ProvisionMatch& match : row->candidates) {
            const QString evidence = evidenceOf(match);
            QAction* action = menu->addAction(
                evidence.isEmpty()
                    ? titleOf(match.provision)
                    : QStringLiteral("%1 (%2)").arg(titleOf(match.provision), evidence));
            action->setCheckable(true);
            action->setChecked(shown && *shown == match.provision);
            const search::Provision provision = match.provision;
            connect(action, &QAction::triggered, this,
                    [this, state, provision] { chooseProvision(state, provision); });
        }
    }
    const std::vector<search::Provision> all =
        service_ ? service_->provisions(state) : std::vector<search::Provision>();
    if (!all.empty()) {
        QMenu* everything = menu->addMenu(QStringLiteral("Alle Vorschriften"));
        everything->setObjectName(QStringLiteral("CompareAllProvisions"));
        for (const search::Provision& provision : all) {
            QAction* action = everything->addAction(titleOf(provision));
            action->setCheckable(true);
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
    Row* row = rowFor(state);
    if (!row || topic_.isEmpty())
        return;
    row->byHand = provision;
    storeChoice(state, QString::fromStdString(provision.number));
    if (QTreeWidgetItem* item = rowOf(state))
        fillRow(item, *row);
    updateSideBySide();
    updateButtons();
}

void CompareView::forgetChoice(int state)
{
    Row* row = rowFor(state);
    if (!row)
        return;
    row->byHand.reset();
    storeChoice(state, {});
    if (!shownProvision(state))
        chosen_.removeAll(state);
    if (QTreeWidgetItem* item = rowOf(state))
        fillRow(item, *row);
    updateSideBySide();
    updateButtons();
}

void CompareView::storeChoice(int state, const QString& number)
{
    const QString key = topicKey(topic_);
    if (key.isEmpty())
        return;
    UserSettings settings(SettingsFile::Windows);
    settings.beginGroup(kChoicesGroup);
    settings.beginGroup(key);
    if (number.isEmpty())
        settings.remove(stateCode(state));
    else
        settings.setValue(stateCode(state), number);
}

void CompareView::applyStoredChoices()
{
    const QString key = topicKey(topic_);
    if (key.isEmpty())
        return;
    UserSettings settings(SettingsFile::Windows);
    settings.beginGroup(kChoicesGroup);
    if (!settings.childGroups().contains(key))
        return;
    settings.beginGroup(key);
    for (Row& row : rows16_) {
        const QString number = settings.value(stateCode(row.state)).toString();
        if (number.isEmpty())
            continue;
        for (const search::ProvisionMatch& match : row.candidates)
            if (sameNumber(match.provision, number)) {
                row.byHand = match.provision;
                break;
            }
        if (row.byHand || !service_)
            continue;
        // Not among the matches: the code's own provision of that number.
        // A number the code no longer has leaves the row to the service,
        // and the choice kept for when it has it again.
        for (const search::Provision& p : service_->provisions(row.state))
            if (sameNumber(p, number)) {
                row.byHand = p;
                break;
            }
    }
}

QString CompareView::fileOf(int state) const
{
    if (file_)
        return file_(state);
    const State* s = stateAt(state);
    return s ? QString::fromUtf8(s->fileName) : QString();
}

std::unique_ptr<QTextDocument> CompareView::printout() const
{
    QString html = QStringLiteral("<h2>Vergleich: %1</h2><p>%2, %3</p>")
                       .arg(topic_.toHtmlEscaped(), QString::fromUtf8(kApplicationTitle),
                            QLocale(QLocale::German)
                                .toString(QDate::currentDate(), QStringLiteral("d. MMMM yyyy")));
    html += QStringLiteral("<table width=\"100%\" border=\"1\" cellspacing=\"0\" cellpadding=\"3\">"
                           "<tr><th>Land</th><th>Vorschrift</th><th>Seite</th><th>Datei</th>"
                           "<th>Hinweis</th><th>Grundlage</th></tr>");
    for (const Row& row : rows16_) {
        const std::optional<search::Provision> p = shownProvision(row.state);
        QStringList notes;
        if (note_) {
            const QString note = note_(row.state);
            if (!note.isEmpty())
                notes.append(note);
        }
        // What the match rests on, in a column of its own.
        QString score;
        if (row.byHand) {
            score = QStringLiteral("von Hand gewählt");
        } else if (p) {
            score = evidenceOf(row.candidates.front());
        } else if (!row.candidates.empty()) {
            score = QStringLiteral("%1, am ehesten %2")
                        .arg(kNoSureMatchText, titleOf(row.candidates.front().provision));
        }
        html += QStringLiteral("<tr><td>%1</td><td>%2</td><td>%3</td><td>%4</td><td>%5</td>"
                               "<td>%6</td></tr>")
                    .arg(stateName(row.state).toHtmlEscaped(),
                         p ? titleOf(*p).toHtmlEscaped() : kNoProvisionText,
                         p ? pagesOf(*p) : QString(),
                         QDir::toNativeSeparators(fileOf(row.state)).toHtmlEscaped(),
                         notes.join(QStringLiteral("; ")).toHtmlEscaped(), score);
    }
    html += QStringLiteral("</table>");
    if (chosen_.size() >= 2)
        html += QStringLiteral("<h3>Nebeneinander</h3>") + sideBySideHtml();

    auto document = std::make_unique<QTextDocument>();
    document->setDefaultStyleSheet(kDiffStyle);
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPointSize(9);
    // No ligatures: a PDF reader's find and pdfgrep see "fl" as typed, not
    // as one glyph ("Abstandsflächen" would not be found).
    font.setStyleStrategy(QFont::PreferNoShaping);
    document->setDefaultFont(font);
    document->setHtml(html);
    document->setMetaInformation(QTextDocument::DocumentTitle,
                                 QStringLiteral("Vergleich: ") + topic_);
    return document;
}

bool CompareView::saveAsPdf(const QString& file)
{
    QSaveFile out(file);
    bool written = out.open(QIODevice::WriteOnly);
    if (written) {
        QPdfWriter writer(&out);
        writer.setTitle(QStringLiteral("Vergleich: ") + topic_);
        writer.setCreator(QString::fromUtf8(kApplicationTitle));
        writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Landscape,
                                         QMarginsF(12, 12, 12, 12), QPageLayout::Millimeter));
        printout()->print(&writer);
    }
    written = written && out.commit();
    const QString shown = QDir::toNativeSeparators(file);
    showMessage(written
                    ? QStringLiteral("Der Vergleich ist als „%1“ gespeichert.").arg(shown)
                    : QStringLiteral("Die Datei „%1“ konnte nicht geschrieben werden.").arg(shown));
    return written;
}

void CompareView::saveAsPdfAsked()
{
    QString name = topic_.simplified();
    name.replace(QRegularExpression(QStringLiteral("[\\\\/:*?\"<>|]")), QStringLiteral(" "));
    QString file = QFileDialog::getSaveFileName(
        this, QStringLiteral("Vergleich als PDF speichern"),
        QDir::home().filePath(QStringLiteral("Vergleich %1.pdf").arg(name.simplified())),
        QStringLiteral("PDF-Dokumente (*.pdf)"));
    if (file.isEmpty())
        return;
    if (!file.endsWith(QLatin1String(".pdf"), Qt::CaseInsensitive))
        file += QStringLiteral(".pdf");
    saveAsPdf(file);
}

void CompareView::print()
{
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
    const std::unique_ptr<QTextDocument> document = printout();
    printDocument(document.get(), QStringLiteral("Vergleich: ") + topic_,
                  QStringLiteral("Vergleich drucken"), this);
}

} // namespace perimax
