/*
 * Holds one comparison as a Qt table model: one row per state and, when the model code is indexed,
 * the model code's row on top. compare, compareProvisionAt and compareWithProvision obtain a
 * Comparison from the comparer and pass it to show(). show() rebuilds the rows by code number,
 * restores the user's stored choices for the topic, prunes ticks and recomputes each state's
 * deviation from the model text. A row shows its hand-chosen provision if it has one, and
 * otherwise its first candidate only when that candidate is sure. Ticked rows feed the
 * side-by-side columns, and placeOf/activate say where on its pages a shown provision stands.
 */
#include "search/comparison_session.h"

#include <algorithm>

#include "core/codes.h"
#include "core/comparison_choices_port.h"
#include "core/states.h"
#include "search/comparer.h"
#include "search/references.h"
#include "search/searcher.h"

namespace perimax::search {
namespace {

// Length limits for the "Anfang" column (kBeginningChars) and for its tooltip (kTooltipChars), in
// characters after whitespace is collapsed.
constexpr int kBeginningChars = 180;
constexpr int kTooltipChars = 600;

QString nameOf(int code)
{
    return QString::fromUtf8(codeName(code));
}

// Collapses whitespace, then shortens the text to `chars` characters and adds " …". The cut moves
// back to the last blank only when that blank lies past the middle. Example: with 180 characters
// and the last blank at 170, the text keeps 170 characters; with the last blank at 60 (not past
// 90), it keeps all 180 and may end mid-word.
QString beginningOf(const Provision& p, int chars)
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

QString evidenceOf(const ProvisionMatch& match)
{
    return QString::fromStdString(evidenceText(match.evidence));
}

// The first words of a paragraph ("(3) Für jede Nutzungseinheit müssen"),
// to find and mark it on its page; empty when the text has no such paragraph.
QString paragraphStart(const Provision& p, const std::string& label)
{
    const QString text = QString::fromStdString(p.text);
    // For label "3" this builds "(3)". A line starting "(3a)" does not match, because the
    // character after the 3 differs from ')'.
    const QString opening = QLatin1Char('(') + QString::fromStdString(label) + QLatin1Char(')');
    for (const QString& line : text.split(QLatin1Char('\n'))) {
        if (!line.startsWith(opening))
            continue;
        // At most the first six blank-separated words of the paragraph's line. A shorter line
        // yields all of its words.
        return line.split(QLatin1Char(' '), Qt::SkipEmptyParts).mid(0, 6).join(QLatin1Char(' '));
    }
    return {};
}

QString quoted(const QString& text)
{
    return QLatin1Char('"') + text + QLatin1Char('"');
}

// What is marked on the page: the heading, or the number where there is none.
QString markOf(const Provision& p)
{
    // A heading of blanks only counts as none, so the number is quoted instead.
    const QString heading = QString::fromStdString(p.heading).trimmed();
    return quoted(heading.isEmpty() ? QString::fromStdString(p.number) : heading);
}

// Lets the file's lambdas compare a Provision with a number string, passing it on to
// search::sameNumber.
bool sameNumber(const Provision& p, const std::string& number)
{
    return search::sameNumber(p.number, number);
}

} // namespace

// Trimmed, so a provision without a heading yields its number with no trailing blank.
QString provisionTitle(const Provision& p)
{
    return (QString::fromStdString(p.number) + QLatin1Char(' ') + QString::fromStdString(p.heading))
        .trimmed();
}

// Pages are stored zero-based and shown one-based. Example: firstPage 11 and lastPage 12 give
// "12–13"; equal pages give the single number "12".
QString provisionPages(const Provision& p)
{
    if (p.lastPage > p.firstPage)
        return QStringLiteral("%1–%2").arg(p.firstPage + 1).arg(p.lastPage + 1);
    return QString::number(p.firstPage + 1);
}

// Reads the section label at the start of a title and returns its canonical form. The result is
// empty when there is no label (length 0) or when canonicalNumber yields nothing.
QString provisionNumberOf(const QString& title)
{
    const std::string text = title.trimmed().toStdString();
    const std::optional<std::string> number =
        canonicalNumber(std::string_view(text).substr(0, sectionLabelLength(text)));
    return number && sectionLabelLength(text) > 0 ? QString::fromStdString(*number) : QString();
}

ComparisonSession::ComparisonSession(QObject* parent) : QAbstractTableModel(parent)
{ }

void ComparisonSession::setStateNote(std::function<QString(int state)> note)
{
    note_ = std::move(note);
}

// Emits messageChanged only on a real change, so repeating the same message sends no signal.
void ComparisonSession::setMessage(const QString& message)
{
    if (message == message_)
        return;
    message_ = message;
    emit messageChanged(message_);
}

// input_ keeps the text as typed even when the comparison fails; the comparer receives the
// whitespace-collapsed form. Returns false, with a message, for empty input, for a missing
// comparer, or when the comparer gives no result. The message tells whether indexing is still
// running or the index is not ready.
bool ComparisonSession::compare(const QString& input)
{
    input_ = input;
    const QString text = input.simplified();
    if (text.isEmpty()) {
        setMessage(QStringLiteral("Bitte eine Vorschrift oder ein Thema eingeben."));
        return false;
    }
    if (!comparer_) {
        setMessage(QStringLiteral("Ohne Suchindex lässt sich nichts vergleichen."));
        return false;
    }
    const std::optional<Comparison> comparison = comparer_->compare(text);
    if (!comparison) {
        setMessage(comparer_->isIndexing()
                       ? QStringLiteral("Die Gesetze werden noch eingelesen – bitte gleich noch "
                                        "einmal versuchen.")
                       : QStringLiteral("Der Suchindex ist nicht bereit; der Vergleich ist "
                                        "nicht möglich."));
        return false;
    }
    show(*comparison);
    return true;
}

// Tries to compare the exact provision the user points at (its title, on a page of a state's
// code). The provision is looked up by number first. Failing that, it is looked up by a non-empty
// heading that the title contains, among provisions whose page range includes `page`. When neither
// lookup finds it, or compareWith fails, the title falls back to compare() as typed text.
bool ComparisonSession::compareProvisionAt(int state, int page, const QString& title)
{
    // A state's code or the model code's.
    if (!codeAt(state))
        return false;
    // `named` becomes the canonical provision name when the title has a number, and the simplified
    // title otherwise. compare() receives it in the fallback.
    const QString number = provisionNumberOf(title);
    const QString named = number.isEmpty()
        ? title.simplified()
        : QString::fromStdString(provisionName(state, number.toStdString()));
    if (comparer_) {
        const std::vector<Provision> all = comparer_->provisions(state);
        // With no number this lambda matches nothing, so the heading-and-page search below always
        // runs.
        auto found = std::find_if(all.begin(), all.end(), [&](const Provision& p) {
            return !number.isEmpty() && sameNumber(p, number.toStdString());
        });
        if (found == all.end())
            found = std::find_if(all.begin(), all.end(), [&](const Provision& p) {
                const QString heading = QString::fromStdString(p.heading);
                return p.firstPage <= page && page <= p.lastPage && !heading.isEmpty() &&
                    title.contains(heading, Qt::CaseInsensitive);
            });
        if (found != all.end()) {
            // Set before compareWith; if that fails, compare(named) sets input_ to the same text
            // again.
            input_ = named;
            if (const std::optional<Comparison> c = comparer_->compareWith(found->id)) {
                show(*c);
                return true;
            }
        }
    }
    return compare(named);
}

// Opens a comparison for the provision with this id. The model row is ticked so the provision is
// read against the model text. The `tick` state is also ticked when it is a state. Either tick can
// still be refused by setTicked's limit.
bool ComparisonSession::compareWithProvision(std::int64_t id, int tick)
{
    if (!comparer_)
        return false;
    const std::optional<Provision> p = comparer_->provision(id);
    // compareWith is asked only when the provision still exists, so a present `c` implies `p`, and
    // the later p-> is reached only then.
    const std::optional<Comparison> c = p ? comparer_->compareWith(id) : std::nullopt;
    if (!c) {
        setMessage(QStringLiteral("Die Vorschrift ist nicht mehr im Suchindex."));
        return false;
    }
    input_ = QString::fromStdString(provisionName(p->document, p->number));
    show(*c);
    if (hasModel_ && shownProvision(kModelCode) && !ticked_.contains(kModelCode))
        setTicked(kModelCode, true);
    if (stateAt(tick))
        setTicked(tick, true);
    return true;
}

// Rebuilds the table between beginResetModel and endResetModel. Ticks survive only when the same
// topic is shown again. Hand choices are dropped with the old rows and come back through
// applyStoredChoices.
void ComparisonSession::show(const Comparison& comparison)
{
    beginResetModel();
    const QString topic = QString::fromStdString(comparison.topic);
    if (topic != topic_)
        ticked_.clear();
    topic_ = topic;
    rows_.clear();
    // rows_ is indexed by code number, the model code included. Every slot starts as an empty Row
    // with no candidates, choice or deviation.
    rows_.resize(static_cast<std::size_t>(kCodeCount));
    // Entries whose document is not a state (stateAt false) are ignored; the model's candidates
    // come from comparison.model.
    for (const StateMatches& matches : comparison.states)
        if (stateAt(matches.document))
            rows_[static_cast<std::size_t>(matches.document)].candidates = matches.candidates;
    hasModel_ = comparison.modelIndexed;
    rows_[static_cast<std::size_t>(kModelCode)].candidates = comparison.model.candidates;
    applyStoredChoices();
    // Ticks stay only on rows that still show a provision; a new topic is
    // read against the model code's text first.
    ticked_.removeIf([this](int state) { return !shownProvision(state); });
    // Ticks are pruned after the stored choices are applied, so a row that shows a provision only
    // by hand keeps its tick.
    if (ticked_.isEmpty() && hasModel_ && shownProvision(kModelCode))
        ticked_.append(kModelCode);
    updateDeviations();
    endResetModel();
    emit tickedChanged();

    // The comparison's own notice takes precedence. Otherwise an empty table gets the "nothing
    // fits" text, and a successful one clears any old message.
    if (!comparison.notice.empty())
        setMessage(QString::fromStdString(comparison.notice));
    else if (!showsAnyProvision())
        setMessage(QStringLiteral("Zu „%1“ passt in keinem Land eine Vorschrift.").arg(topic_));
    else
        setMessage({});
}

// Maps a code to its table row. Example: with the model indexed, the model is row 0 and state 3 is
// row 4; without it, state 3 is row 3. codeOf is the inverse.
int ComparisonSession::rowOf(int code) const
{
    if (!hasModel_)
        return code;
    return code == kModelCode ? 0 : code + 1;
}

int ComparisonSession::codeOf(int row) const
{
    if (!hasModel_)
        return row;
    return row == 0 ? kModelCode : row - 1;
}

// Returns null for codes outside the states, for the model code when it is not indexed, and before
// any comparison (rows_ still empty). The non-const overload below uses the same rule.
const ComparisonSession::Row* ComparisonSession::rowFor(int state) const
{
    const bool known = (state >= 0 && state < kStateCount) || (state == kModelCode && hasModel_);
    return known && !rows_.empty() ? &rows_[static_cast<std::size_t>(state)] : nullptr;
}

ComparisonSession::Row* ComparisonSession::rowFor(int state)
{
    const bool known = (state >= 0 && state < kStateCount) || (state == kModelCode && hasModel_);
    return known && !rows_.empty() ? &rows_[static_cast<std::size_t>(state)] : nullptr;
}

// Only state rows get a deviation. Each one is cleared first, then set when both the model row and
// that state show a provision. A state that shows nothing, or a table without a model, has no
// deviation.
void ComparisonSession::updateDeviations()
{
    const std::optional<Provision> model = hasModel_ ? shownProvision(kModelCode) : std::nullopt;
    const QString modelText = model ? QString::fromStdString(model->text) : QString();
    for (int state = 0; state < kStateCount && !rows_.empty(); ++state) {
        Row& row = rows_[static_cast<std::size_t>(state)];
        const std::optional<Provision> shown = shownProvision(state);
        row.deviation.reset();
        if (model && shown)
            row.deviation = deviationFromModel(modelText, QString::fromStdString(shown->text));
    }
}

std::optional<Deviation> ComparisonSession::deviation(int state) const
{
    const Row* row = rowFor(state);
    // The model row's slot is never filled, and it is excluded here as well.
    return row && state != kModelCode ? row->deviation : std::nullopt;
}

// A hand choice wins even when it is not among the candidates. Otherwise only a sure first
// candidate is shown; a near miss shows nothing.
std::optional<Provision> ComparisonSession::shownProvision(int state) const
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

bool ComparisonSession::isByHand(int state) const
{
    const Row* row = rowFor(state);
    return row && row->byHand;
}

std::vector<ProvisionMatch> ComparisonSession::candidates(int state) const
{
    const Row* row = rowFor(state);
    return row ? row->candidates : std::vector<ProvisionMatch>{};
}

std::vector<Provision> ComparisonSession::allProvisions(int state) const
{
    return comparer_ ? comparer_->provisions(state) : std::vector<Provision>{};
}

// Counts states only; a model row alone does not make the table non-empty.
bool ComparisonSession::showsAnyProvision() const
{
    for (int state = 0; state < kStateCount && !rows_.empty(); ++state)
        if (shownProvision(state))
            return true;
    return false;
}

// A near miss still reports its best candidate's evidence, while a hand choice reports kByHandText
// instead.
QString ComparisonSession::evidence(int state) const
{
    const Row* row = rowFor(state);
    if (!row)
        return {};
    if (row->byHand)
        return kByHandText;
    return row->candidates.empty() ? QString() : evidenceOf(row->candidates.front());
}

// Does nothing before a comparison exists (empty topic), since choices are stored per topic.
// tickedChanged is sent only when the row is ticked, because then its side-by-side text changes.
void ComparisonSession::choose(int state, const Provision& provision)
{
    Row* row = rowFor(state);
    if (!row || topic_.isEmpty())
        return;
    row->byHand = provision;
    storeChoice(state, provision.number);
    refreshDeviations(state);
    if (ticked_.contains(state))
        emit tickedChanged();
}

// Stores an empty number in place of the choice. The tick is dropped when the matcher alone has no
// sure provision for the row. wasTicked is read before that removal, so a lost tick still signals.
void ComparisonSession::forget(int state)
{
    Row* row = rowFor(state);
    if (!row)
        return;
    row->byHand.reset();
    storeChoice(state, {});
    const bool wasTicked = ticked_.contains(state);
    if (!shownProvision(state))
        ticked_.removeAll(state);
    refreshDeviations(state);
    if (wasTicked)
        emit tickedChanged();
}

// A change to the model's provision alters every state's deviation, so the whole table is
// signalled; any other state changes only its own row.
void ComparisonSession::refreshDeviations(int state)
{
    updateDeviations();
    if (state == kModelCode)
        emit dataChanged(index(0, 0), index(rowCount() - 1, ColumnCount - 1));
    else
        rowChanged(state);
}

// Choices are kept per topic under the state's code string.
void ComparisonSession::storeChoice(int state, const std::string& number)
{
    // The model code's row is no state's: not kept.
    if (choices_ && stateAt(state))
        choices_->setChoice(topic_.toStdString(), std::string(stateCode(state)), number);
}

// Runs inside show() after the rows are refilled. A kept number is looked for first among the
// row's candidates, then among all provisions of that code.
void ComparisonSession::applyStoredChoices()
{
    if (!choices_)
        return;
    const std::map<std::string, std::string> kept = choices_->choices(topic_.toStdString());
    if (kept.empty())
        return;
    for (int state = 0; state < kStateCount; ++state) {
        Row& row = rows_[static_cast<std::size_t>(state)];
        const auto number = kept.find(std::string(stateCode(state)));
        if (number == kept.end())
            continue;
        for (const ProvisionMatch& match : row.candidates)
            if (sameNumber(match.provision, number->second)) {
                row.byHand = match.provision;
                break;
            }
        if (row.byHand || !comparer_)
            continue;
        // Not among the matches: the code's own provision of that number.
        // A number the code no longer has leaves the row to the matcher,
        // and the choice kept for when it has it again.
        for (const Provision& p : comparer_->provisions(state))
            if (sameNumber(p, number->second)) {
                row.byHand = p;
                break;
            }
    }
}

// Returns true when the row is already in the wanted state. A refused tick returns false and still
// emits rowChanged, so the view redraws the checkbox in its actual state. Ticking needs a shown
// provision and a free place below kMaxSideBySide.
bool ComparisonSession::setTicked(int state, bool ticked)
{
    if (ticked == ticked_.contains(state))
        return true;
    if (ticked && !shownProvision(state)) {
        rowChanged(state);
        return false;
    }
    if (ticked && ticked_.size() >= kMaxSideBySide) {
        setMessage(QStringLiteral("Höchstens vier Vorschriften lassen sich nebeneinander zeigen."));
        rowChanged(state);
        return false;
    }
    if (ticked)
        ticked_.append(state);
    else
        ticked_.removeAll(state);
    rowChanged(state);
    emit tickedChanged();
    return true;
}

// One column per ticked row, in the order the rows were ticked. A row without a shown provision
// gives an empty title and text.
QList<SideBySideColumn> ComparisonSession::sideBySideColumns() const
{
    QList<SideBySideColumn> columns;
    for (const int state : ticked_) {
        const std::optional<Provision> p = shownProvision(state);
        // Whether this text is the official one or still a sample.
        columns.append({nameOf(state), p ? provisionTitle(*p) : QString(), stateNote(state),
                        p ? QString::fromStdString(p->text) : QString()});
    }
    return columns;
}

// The aligned rows are built by search::sideBySideRows from the same ticked columns.
QList<SideBySideRow> ComparisonSession::sideBySideRows() const
{
    return search::sideBySideRows(sideBySideColumns());
}

// The place to open for a shown provision. When the matcher found the topic in a paragraph rather
// than the heading, the place is that paragraph's page and first words. The page comes from the
// searcher, or is the first page without one. Otherwise it is the provision's first page, marked
// by heading or number.
std::optional<ComparisonSession::Place> ComparisonSession::placeOf(int state) const
{
    const std::optional<Provision> p = shownProvision(state);
    if (!p)
        return std::nullopt;
    const Row* row = rowFor(state);
    const ProvisionMatch* match =
        !row->byHand && !row->candidates.empty() ? &row->candidates.front() : nullptr;
    if (match && !match->evidence.heading && !match->evidence.paragraph.empty()) {
        // The paragraph where the topic stands, on its page.
        const QString start = paragraphStart(*p, match->evidence.paragraph);
        if (!start.isEmpty())
            return Place{state, searcher_ ? searcher_->pageOf(state, *p, start) : p->firstPage,
                         quoted(start)};
    }
    return Place{state, p->firstPage, markOf(*p)};
}

// For a near miss the first activation only adopts the best candidate as a hand choice and returns
// nothing. The next activation then returns its place.
std::optional<ComparisonSession::Place> ComparisonSession::activate(int state)
{
    if (std::optional<Place> place = placeOf(state))
        return place;
    // A near miss: taken in one step.
    if (const Row* row = rowFor(state); row && !row->candidates.empty())
        choose(state, row->candidates.front().provision);
    return std::nullopt;
}

// Signals all columns of the state's table row; unknown codes are ignored.
void ComparisonSession::rowChanged(int state)
{
    if (rowFor(state))
        emit dataChanged(index(rowOf(state), 0), index(rowOf(state), ColumnCount - 1));
}

QModelIndex ComparisonSession::indexOf(int state, int column) const
{
    return rowFor(state) ? index(rowOf(state), column) : QModelIndex();
}

// No rows before the first comparison; afterwards every state, plus one row when the model is
// indexed.
int ComparisonSession::rowCount(const QModelIndex& parent) const
{
    if (parent.isValid() || rows_.empty())
        return 0;
    return kStateCount + (hasModel_ ? 1 : 0);
}

int ComparisonSession::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant ComparisonSession::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    switch (section) {
    case ProvisionColumn:
        return QStringLiteral("Land und Vorschrift");
    case BeginningColumn:
        return QStringLiteral("Anfang");
    case EvidenceColumn:
        return QStringLiteral("Grundlage");
    case ModelColumn:
        return QStringLiteral("Gegenüber MBO");
    default:
        return {};
    }
}

// Only the provision column of a row that shows a provision can be checked, matching setTicked's
// refusal for empty rows.
Qt::ItemFlags ComparisonSession::flags(const QModelIndex& index) const
{
    if (!index.isValid() || index.row() >= rowCount())
        return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    const int state = codeOf(index.row());
    if (index.column() == ProvisionColumn && shownProvision(state))
        f |= Qt::ItemIsUserCheckable;
    return f;
}

bool ComparisonSession::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (role != Qt::CheckStateRole || index.column() != ProvisionColumn || !index.isValid() ||
        index.row() >= rowCount())
        return false;
    // Any check state other than Qt::Checked, partially checked included, unticks.
    return setTicked(codeOf(index.row()), value.toInt() == Qt::Checked);
}

QVariant ComparisonSession::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    const int state = codeOf(index.row());
    // codeOf maps the valid table row to its slot in rows_, so the model row reads
    // rows_[kModelCode].
    const Row& row = rows_[static_cast<std::size_t>(state)];
    const std::optional<Provision> shown = shownProvision(state);
    // These two roles are answered for every column, before the column is looked at.
    if (role == kStateRole)
        return state;
    if (role == kShownRole)
        return shown.has_value();
    const QString name = nameOf(state);

    // A row without a shown provision either names its near miss ("… – am ehesten <title>") or
    // says kNoProvisionText when there is no candidate at all.
    if (!shown) {
        // A near miss names its best candidate, one Enter away.
        const ProvisionMatch* near = row.candidates.empty() ? nullptr : &row.candidates.front();
        switch (index.column()) {
        case ProvisionColumn: {
            const QString text = near
                ? QStringLiteral("%1: %2 – am ehesten %3")
                      .arg(name, kNoSureMatchText, provisionTitle(near->provision))
                : name + QStringLiteral(": ") + kNoProvisionText;
            if (role == Qt::DisplayRole || role == Qt::AccessibleTextRole)
                return text;
            if (role == Qt::ToolTipRole && near)
                return QStringLiteral("Eingabetaste oder Doppelklick übernimmt %1")
                    .arg(provisionTitle(near->provision));
            return {};
        }
        case BeginningColumn:
            if (role == Qt::DisplayRole && near)
                return beginningOf(near->provision, kBeginningChars);
            return {};
        case ModelColumn:
            // States show "–" against the model only when a model row exists; the model row itself
            // leaves the cell blank.
            if (role == Qt::DisplayRole && state != kModelCode && hasModel_)
                return QStringLiteral("–");
            return {};
        case EvidenceColumn: {
            const QString evidence = near ? evidenceOf(*near) : QString();
            if (role == Qt::DisplayRole)
                return evidence.isEmpty() ? QStringLiteral("–") : evidence;
            if (role == Qt::AccessibleTextRole)
                return evidence.isEmpty() ? QStringLiteral("keine Übereinstimmung")
                                          : QStringLiteral("Grundlage: ") + evidence;
            return {};
        }
        default:
            return {};
        }
    }

    const QString score = evidence(state);
    switch (index.column()) {
    case ProvisionColumn: {
        // Where the topic stands inside a provision with another heading.
        const ProvisionMatch* match = row.byHand ? nullptr : &row.candidates.front();
        const QString title = name + QStringLiteral(": ") + provisionTitle(*shown) +
            (!match || match->evidence.paragraph.empty() || match->evidence.heading
                 ? QString()
                 : QStringLiteral(", Abs. ") + QString::fromStdString(match->evidence.paragraph));
        // "Seite 12" or "Seite 12, Musterdokument": where it stands and in which text.
        QString where = QStringLiteral("Seite ") + provisionPages(*shown);
        if (const QString note = stateNote(state); !note.isEmpty())
            where += QStringLiteral(", ") + note;
        switch (role) {
        case Qt::DisplayRole:
            return title;
        case Qt::ToolTipRole:
            return QStringLiteral("%1, %2 – Eingabetaste oder Doppelklick öffnet sie")
                .arg(title, where);
        case Qt::AccessibleTextRole:
            return QStringLiteral("%1, %2, Grundlage: %3").arg(title, where, score);
        case Qt::CheckStateRole:
            return ticked_.contains(state) ? Qt::Checked : Qt::Unchecked;
        default:
            return {};
        }
    }
    case BeginningColumn:
        switch (role) {
        case Qt::DisplayRole:
            return beginningOf(*shown, kBeginningChars);
        case Qt::ToolTipRole:
            return beginningOf(*shown, kTooltipChars);
        case Qt::AccessibleTextRole:
            return QStringLiteral("Anfang: ") + beginningOf(*shown, kBeginningChars);
        default:
            return {};
        }
    case EvidenceColumn:
        if (role == Qt::DisplayRole)
            return score;
        if (role == Qt::AccessibleTextRole)
            return QStringLiteral("Grundlage: ") + score;
        return {};
    case ModelColumn: {
        if (state == kModelCode) {
            if (role == Qt::DisplayRole)
                return QStringLiteral("Bezug");
            if (role == Qt::AccessibleTextRole)
                return QStringLiteral("Bezug für die Länder");
            return {};
        }
        // The model row reads "Bezug". A state without a deviation shows "–" only when the model
        // is indexed.
        const std::optional<Deviation> d = row.deviation;
        if (!d)
            return role == Qt::DisplayRole && hasModel_ ? QStringLiteral("–") : QVariant();
        switch (role) {
        case Qt::DisplayRole:
            return d->summary();
        case Qt::ToolTipRole:
        case Qt::AccessibleTextRole:
            return QStringLiteral("Gegenüber der Musterbauordnung: ") + d->summary(6);
        default:
            return {};
        }
    }
    default:
        return {};
    }
}

} // namespace perimax::search
