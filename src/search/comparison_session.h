#pragma once
// One comparison as the user works with it, outside any widget: the topic,
// a row per state with the provision found or chosen by hand (and first,
// where the model code is indexed, a row of the model code's provision:
// the reference each state's text is read against), the rows
// ticked to be read side by side, and those texts lined up paragraph by
// paragraph with their differences. A Qt item model, so that the view, the
// printout and later views read the same rows; the user's choices go
// through the choices port.
#include <functional>
#include <optional>
#include <vector>

#include <QAbstractTableModel>
#include <QList>
#include <QString>

#include "core/codes.h"
#include "search/compare_text.h"
#include "search/comparison.h"
#include "search/deviation.h"

namespace perimax {
class ComparisonChoicesPort;
} // namespace perimax

namespace perimax::search {

class Comparer;
class Searcher;

inline const QString kNoProvisionText = QStringLiteral("keine passende Vorschrift");
// A row whose best candidate is not sure enough to be shown as the match.
inline const QString kNoSureMatchText = QStringLiteral("keine sichere Entsprechung");
inline const QString kByHandText = QStringLiteral("von Hand gewählt");

// "§ 6 Abstandsflächen"
QString provisionTitle(const Provision& provision);
// "12" or "12–14"
QString provisionPages(const Provision& provision);
// The provision a title names ("§ 6", "Art. 6" of "Art. 6 Abstandsflächen");
// empty when it names none.
QString provisionNumberOf(const QString& title);

class ComparisonSession : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column { ProvisionColumn, BeginningColumn, EvidenceColumn, ModelColumn, ColumnCount };
    // Item data of every column: the state of the row (int; kModelCode for
    // the model code's row), and whether the row shows a provision (bool; a
    // near miss or nothing does not).
    static constexpr int kStateRole = Qt::UserRole + 1;
    static constexpr int kShownRole = Qt::UserRole + 2;
    static constexpr int kMaxSideBySide = 4;

    explicit ComparisonSession(QObject* parent = nullptr);

    // Not taken over; each may be null (then nothing is compared, pages are
    // the provisions' first, and choices are not kept).
    void setComparer(Comparer* comparer) { comparer_ = comparer; }
    void setSearcher(Searcher* searcher) { searcher_ = searcher; }
    void setChoices(ComparisonChoicesPort* choices) { choices_ = choices; }
    // A note per state ("Musterdokument"); none by default.
    void setStateNote(std::function<QString(int state)> note);
    QString stateNote(int state) const
    {
        return note_ && state >= 0 && state < kCodeCount ? note_(state) : QString();
    }

    // Compares a topic or provision; false (and message() says why) when
    // nothing could be compared.
    bool compare(const QString& input);
    // The provision a code's outline entry or a search hit names: `title` as
    // the code has it ("§ 6 Abstandsflächen"), on `page` (0-based).
    bool compareProvisionAt(int state, int page, const QString& title);
    // A provision by its id in the index (the model code's from the
    // deviation table); `tick` a state's row to read beside it.
    bool compareWithProvision(std::int64_t id, int tick = -1);
    // Takes a comparison as the comparer gave it; choices kept for its
    // topic are applied.
    void show(const Comparison& comparison);

    QString topic() const { return topic_; }
    // What was last asked for, as typed or as named from a code
    // ("§ 5 NBauO"), compared or not.
    QString input() const { return input_; }
    // What is to be said of the comparison ("Die BauO NRW hat keinen § 5.",
    // "Zu … passt in keinem Land eine Vorschrift.", a tick refused); empty
    // when all is well.
    QString message() const { return message_; }

    // Whether the comparison has the model code's row (first).
    bool hasModelRow() const { return hasModel_; }
    // A state's text against the model code's provision: nothing where
    // either row shows none.
    std::optional<Deviation> deviation(int state) const;

    // The provision a state's row shows: chosen by hand, or the sure match.
    // `state` may be kModelCode for the model code's row.
    std::optional<Provision> shownProvision(int state) const;
    bool isByHand(int state) const;
    // Best first; a first candidate that is not sure is a near miss.
    std::vector<ProvisionMatch> candidates(int state) const;
    // All of a code's provisions, in its order.
    std::vector<Provision> allProvisions(int state) const;
    bool showsAnyProvision() const;
    // What the row's match rests on, in words ("Überschrift", "von Hand
    // gewählt"); for a near miss its candidate's.
    QString evidence(int state) const;

    // A row's provision by hand, kept for the topic; back to the match.
    void choose(int state, const Provision& provision);
    void forget(int state);

    // Rows ticked for reading side by side, in the order ticked. A fifth, or
    // a row without a provision, is refused (false; message() says why).
    bool setTicked(int state, bool ticked);
    QList<int> ticked() const { return ticked_; }
    QList<SideBySideColumn> sideBySideColumns() const;
    QList<SideBySideRow> sideBySideRows() const;

    // Where a row opens: the provision's page with its heading to mark,
    // or the paragraph where the topic stands. A near miss opens nothing;
    // take() makes it the row's provision.
    struct Place {
        int state = 0;
        int page = 0; // 0-based
        QString mark; // a phrase in quotes
    };
    std::optional<Place> placeOf(int state) const;
    // Enter on a row: its place, or a near miss taken (then nothing).
    std::optional<Place> activate(int state);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    QModelIndex indexOf(int state, int column = ProvisionColumn) const;

signals:
    void messageChanged(const QString& message);
    // The rows ticked, or the texts of a ticked row, changed.
    void tickedChanged();

private:
    // Rows are kept by code id; the view's row of a code is rowOf(code).
    struct Row {
        std::vector<ProvisionMatch> candidates;
        std::optional<Provision> byHand;
        std::optional<Deviation> deviation; // against the model's provision
    };
    int rowOf(int code) const;
    int codeOf(int row) const;
    void updateDeviations();

    void setMessage(const QString& message);
    void applyStoredChoices();
    void storeChoice(int state, const std::string& number);
    void rowChanged(int state);
    // The row's text against the model changed (all rows for the model's).
    void refreshDeviations(int state);
    const Row* rowFor(int state) const;
    Row* rowFor(int state);

    Comparer* comparer_ = nullptr;
    Searcher* searcher_ = nullptr;
    ComparisonChoicesPort* choices_ = nullptr;
    std::function<QString(int)> note_;
    QString topic_;
    QString input_;
    QString message_;
    std::vector<Row> rows_; // every code's once something is compared
    bool hasModel_ = false;
    QList<int> ticked_;
};

} // namespace perimax::search
