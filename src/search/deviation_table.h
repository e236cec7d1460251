#pragma once
// Where the states deviate from the model code: a row per provision of the
// model code, a column per state, each cell the state's provision that
// matches it and whether it reads the same, deviates, is missing or has no
// sure match. Made in the background after indexing (one comparison per
// provision of the model code), and again when a code is read anew.
#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

#include <QAbstractTableModel>
#include <QString>

#include "core/states.h"
#include "search/deviation.h"
#include "search/provisions.h"

class QThread;

namespace perimax::search {

class Indexer;
class ProvisionCorpus;
class SearchIndex;

struct DeviationCell {
    DeviationKind kind = DeviationKind::Missing;
    std::int64_t provisionId = 0; // the state's provision (or best near miss); 0: none
    QString number; // "Art. 6"
    QString heading; // "Abstandsflächen"
    Deviation deviation;
};

struct DeviationRow {
    std::int64_t modelId = 0;
    QString number; // "§ 6"
    QString heading;
    QString text; // the model's text, for the filter
    std::array<DeviationCell, kStateCount> cells;
};

// Every provision of the model code against every state's code. Stops
// early (with what it has) when `stop` is set.
std::vector<DeviationRow> deviationRows(const SearchIndex& index, const ProvisionCorpus& corpus,
                                        const std::atomic<bool>* stop = nullptr);

// "fehlt", "Art. 6 · wie MBO", as the table shows a cell.
QString cellText(const DeviationCell& cell);
// "Bayern, § 6 Abstandsflächen: Art. 6, weicht ab: …" for screen readers
// and tooltips.
QString cellSpeech(const DeviationRow& row, int state);

class DeviationTable : public QAbstractTableModel {
    Q_OBJECT
public:
    static constexpr int kKindRole = Qt::UserRole + 1; // DeviationKind as int
    static constexpr int kModelIdRole = Qt::UserRole + 2; // the row's model provision
    static constexpr int kFilterRole = Qt::UserRole + 3; // number, heading and text
    static constexpr int kStateRole = Qt::UserRole + 4; // a cell's state; -1: the model's column

    explicit DeviationTable(Indexer& indexer, QObject* parent = nullptr);
    ~DeviationTable() override; // waits for a run in the background

    // Makes the table now and after each indexing run from here on.
    void start();
    bool isComputing() const { return thread_ != nullptr; }
    // Asked for and not there yet: being made, or waiting for indexing.
    bool isPending() const;
    bool hasModelCode() const { return !rows_.empty(); }
    const std::vector<DeviationRow>& rows() const { return rows_; }

    // Semicolon-separated, a header line, then a line per provision.
    QString toCsv() const;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

signals:
    void computingChanged(bool computing);

private:
    void take(std::vector<DeviationRow> rows);

    Indexer& indexer_;
    std::vector<DeviationRow> rows_;
    QThread* thread_ = nullptr;
    std::atomic<bool> stop_{false};
    bool wanted_ = false;
    bool again_ = false; // the codes changed while a run was on
};

} // namespace perimax::search
