/*
 * Builds and serves the table of how each state's provision stands to the model code's.
 * deviationRows runs one comparison per model provision, takes each state's first candidate and,
 * only for a sure match, compares the texts with deviationFromModel. cellText and cellSpeech turn
 * a cell into its short form and its spoken form. DeviationTable runs deviationRows on a worker
 * thread with an index connection of its own, hands the rows back through a queued call into take,
 * and runs again whenever the indexer finishes after start() was called. Column 0 is the model's
 * provision and column s+1 is state s.
 */
#include "search/deviation_table.h"

#ifdef __GLIBC__
#include <malloc.h>
#endif

#include <QThread>

#include "core/codes.h"
#include "core/utf8_path.h"
#include "search/comparison.h"
#include "search/indexer.h"
#include "search/provision_corpus.h"
#include "search/references.h"
#include "search/search_index.h"

namespace perimax::search {
namespace {

QString fromUtf8(const std::string& text)
{
    return QString::fromStdString(text);
}

QString stateNameOf(int state)
{
    const std::string_view name = stateName(state);
    return QString::fromUtf8(name.data(), qsizetype(name.size()));
}

// Quotes only fields holding the separator, a quote or a line break, doubling inner quotes: 3 "m"
// becomes "3 ""m""".
QString csvField(QString text)
{
    if (text.contains(QLatin1Char(';')) || text.contains(QLatin1Char('"')) ||
        text.contains(QLatin1Char('\n')))
        return QLatin1Char('"') + text.replace(QLatin1Char('"'), QStringLiteral("\"\"")) +
            QLatin1Char('"');
    return text;
}

} // namespace

std::vector<DeviationRow> deviationRows(const SearchIndex& index, const ProvisionCorpus& corpus,
                                        const std::atomic<bool>* stop)
{
    std::vector<DeviationRow> rows;
    for (const Provision& model : index.provisions(kModelCode)) {
        // A stop keeps the rows made so far and returns them.
        if (stop && stop->load())
            break;
        DeviationRow row;
        row.modelId = model.id;
        row.number = fromUtf8(model.number);
        row.heading = fromUtf8(model.heading);
        row.text = fromUtf8(model.text);
        const std::optional<Comparison> c =
            compareProvisions(index, {model}, corpus, provisionName(kModelCode, model.number));
        // A failed comparison ends the whole run with the rows so far; it does not just skip this
        // provision.
        if (!c)
            break;
        const QString modelText = fromUtf8(model.text);
        for (const StateMatches& s : c->states) {
            // States out of range or without a candidate keep the default cell: Missing,
            // provisionId 0.
            if (s.document < 0 || s.document >= kStateCount || s.candidates.empty())
                continue;
            // Only the first candidate counts; the others are ignored.
            const ProvisionMatch& m = s.candidates.front();
            DeviationCell& cell = row.cells[static_cast<std::size_t>(s.document)];
            cell.provisionId = m.provision.id;
            cell.number = fromUtf8(m.provision.number);
            cell.heading = fromUtf8(m.provision.heading);
            // An unsure match keeps the candidate's number and heading, which cellText and
            // cellSpeech show, but its text is not compared.
            if (!m.sure) {
                cell.kind = DeviationKind::Unsure;
                cell.deviation.kind = DeviationKind::Unsure;
                continue;
            }
            cell.deviation = deviationFromModel(modelText, fromUtf8(m.provision.text));
            cell.kind = cell.deviation.kind;
        }
        rows.push_back(std::move(row));
    }
    return rows;
}

QString cellText(const DeviationCell& cell)
{
    switch (cell.kind) {
    case DeviationKind::Missing:
        return kMissingText;
    case DeviationKind::Unsure:
        return QStringLiteral("%1 ?").arg(cell.number);
    case DeviationKind::Same:
        return QStringLiteral("%1 · %2").arg(cell.number, kSameAsModelText);
    case DeviationKind::Deviates:
        break;
    }
    return QStringLiteral("%1 · %2").arg(cell.number, kDeviatesText);
}

QString cellSpeech(const DeviationRow& row, int state)
{
    // at() throws std::out_of_range for a state outside 0 to kStateCount-1.
    const DeviationCell& cell = row.cells.at(static_cast<std::size_t>(state));
    QString what;
    switch (cell.kind) {
    case DeviationKind::Missing:
        what = QStringLiteral("keine passende Vorschrift");
        break;
    case DeviationKind::Unsure:
        what = QStringLiteral("keine sichere Entsprechung, am ehesten %1 %2")
                   .arg(cell.number, cell.heading)
                   .trimmed();
        break;
    // Same and Deviates: the cell's number, then a summary of up to three places.
    default:
        what = cell.number + QStringLiteral(", ") + cell.deviation.summary(3);
        break;
    }
    return QStringLiteral("%1, %2 %3: %4").arg(stateNameOf(state), row.number, row.heading, what);
}

DeviationTable::DeviationTable(Indexer& indexer, QObject* parent)
    : QAbstractTableModel(parent), indexer_(indexer)
{
    // A code read anew (or the first run's end) makes the table again.
    connect(&indexer_, &Indexer::finished, this, [this] {
        // Before the first start() a finished indexing run builds nothing.
        if (wanted_)
            start();
    });
}

DeviationTable::~DeviationTable()
{
    if (thread_) {
        // deviationRows checks stop_ before each provision, so the wait lasts at most one
        // comparison past that check.
        stop_ = true;
        thread_->wait();
        delete thread_;
    }
}

bool DeviationTable::isPending() const
{
    // Pending covers both a run in progress and a wait for the indexer to finish or first make the
    // index readable.
    return wanted_ && (thread_ || indexer_.isIndexing() || !indexer_.isReady());
}

void DeviationTable::start()
{
    wanted_ = true;
    if (thread_) {
        // A call during a run only marks it; the finished handler then starts a new run on the
        // newer codes.
        again_ = true;
        return;
    }
    if (indexer_.isIndexing() || !indexer_.isReady()) {
        // The constructor's connection to Indexer::finished calls start() again once indexing
        // ends.
        emit computingChanged(false); // waiting: its end starts it
        return;
    }
    const std::filesystem::path file = pathFromUtf8(indexer_.indexFile().toStdString());
    const SearchIndex::Mode mode =
        indexer_.isReadOnly() ? SearchIndex::Mode::ReadOnly : SearchIndex::Mode::Read;
    stop_ = false;
    again_ = false;
    // The worker opens its own connection and does not use the indexer's reader(), which belongs
    // to the user-interface thread.
    thread_ = QThread::create([this, file, mode] {
        const std::unique_ptr<SearchIndex> index = SearchIndex::open(file, mode);
        // A file that cannot be opened ends the run with no rows; the finished handler still
        // reports computing as false.
        if (!index)
            return;
        std::vector<DeviationRow> rows;
        {
            const ProvisionCorpus corpus = index->provisionCorpus();
            rows = deviationRows(*index, corpus, &stop_);
        }
#ifdef __GLIBC__
        // The word counts (some MB) are gone; their memory goes back to the
        // system rather than staying in this thread's arena.
        malloc_trim(0);
#endif
        // A stopped run posts nothing, so a partial list never replaces the table.
        if (stop_)
            return;
        // The rows move into the queued lambda, and take applies them on the table's own thread.
        QMetaObject::invokeMethod(
            this, [this, rows = std::move(rows)]() mutable { take(std::move(rows)); },
            Qt::QueuedConnection);
    });
    connect(thread_, &QThread::finished, this, [this] {
        // thread_ is cleared on the table's thread, so start() from the handler sees no run and
        // can begin a new one.
        thread_->deleteLater();
        thread_ = nullptr;
        if (again_)
            start();
        else
            emit computingChanged(false);
    });
    emit computingChanged(true);
    thread_->start(QThread::LowPriority);
}

void DeviationTable::take(std::vector<DeviationRow> rows)
{
    // The same provisions: only the cells that changed are told.
    const bool sameRows = rows.size() == rows_.size() &&
        std::equal(rows.begin(), rows.end(), rows_.begin(),
                   [](const DeviationRow& a, const DeviationRow& b) {
                       return a.number == b.number && a.heading == b.heading;
                   });
    // A different count, number or heading anywhere resets the whole model; views then reread
    // every row.
    if (!sameRows) {
        beginResetModel();
        rows_ = std::move(rows);
        endResetModel();
        return;
    }
    for (std::size_t r = 0; r < rows.size(); ++r) {
        DeviationRow& old = rows_[r];
        DeviationRow& now = rows[r];
        // A changed model text marks all of that row's state cells as changed, even when their
        // deviations stayed the same.
        const bool textChanged = old.text != now.text;
        old.modelId = now.modelId;
        // The number and heading stay as they are, since the check above found them equal.
        old.text = std::move(now.text);
        for (int s = 0; s < kStateCount; ++s) {
            DeviationCell& a = old.cells[static_cast<std::size_t>(s)];
            DeviationCell& b = now.cells[static_cast<std::size_t>(s)];
            const bool changed = textChanged || a.kind != b.kind || a.number != b.number ||
                a.deviation != b.deviation;
            a = std::move(b);
            if (changed) {
                // State s sits in column s+1 because column 0 is the model's provision.
                const QModelIndex at = index(static_cast<int>(r), s + 1);
                emit dataChanged(at, at);
            }
        }
    }
}

QString DeviationTable::toCsv() const
{
    QStringList header{QStringLiteral("Vorschrift der MBO")};
    for (int s = 0; s < kStateCount; ++s)
        header.append(stateNameOf(s));
    QString out = header.join(QLatin1Char(';')) + QLatin1Char('\n');
    for (const DeviationRow& row : rows_) {
        QStringList fields{csvField((row.number + QLatin1Char(' ') + row.heading).trimmed())};
        for (const DeviationCell& cell : row.cells) {
            QString text = cellText(cell);
            // A deviating cell gets its places here, where the table cell shows only "weicht ab".
            if (cell.kind == DeviationKind::Deviates)
                text = cell.number + QStringLiteral(" · ") + cell.deviation.summary(3);
            fields.append(csvField(text));
        }
        out += fields.join(QLatin1Char(';')) + QLatin1Char('\n');
    }
    return out;
}

int DeviationTable::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

int DeviationTable::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : kStateCount + 1;
}

QVariant DeviationTable::data(const QModelIndex& index, int role) const
{
    // Column 0 yields state -1, which the roles below report as the model's column.
    if (!index.isValid() || index.row() >= rowCount() || index.column() >= columnCount())
        return {};
    const DeviationRow& row = rows_[static_cast<std::size_t>(index.row())];
    const int state = index.column() - 1;
    switch (role) {
    // These three roles answer for every column, the model's included, before the split by column.
    case kModelIdRole:
        return QVariant::fromValue<qint64>(row.modelId);
    case kFilterRole:
        return row.number + QLatin1Char(' ') + row.heading + QLatin1Char('\n') + row.text;
    case kStateRole:
        return state;
    default:
        break;
    }
    if (state < 0) {
        if (role == Qt::DisplayRole)
            return (row.number + QLatin1Char(' ') + row.heading).trimmed();
        if (role == Qt::ToolTipRole || role == Qt::AccessibleTextRole)
            return QStringLiteral("Musterbauordnung, %1 %2").arg(row.number, row.heading);
        return {};
    }
    const DeviationCell& cell = row.cells.at(static_cast<std::size_t>(state));
    switch (role) {
    case Qt::DisplayRole:
        return cellText(cell);
    case Qt::ToolTipRole:
    case Qt::AccessibleTextRole:
        return cellSpeech(row, state);
    case kKindRole:
        return static_cast<int>(cell.kind);
    default:
        return {};
    }
}

QVariant DeviationTable::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole && role != Qt::ToolTipRole)
        return {};
    if (orientation == Qt::Vertical)
        return section + 1;
    if (section == 0)
        return QStringLiteral("Musterbauordnung");
    // Section s is state s-1, one past the model's column.
    return stateNameOf(section - 1);
}

} // namespace perimax::search
