#pragma once
// One provision across all codes, answered from the index: the word counts
// all provisions need for it (some MB, made only for a user who compares,
// in the background and again after the codes change), and a code's
// provisions for choosing by hand.
#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include <QObject>
#include <QString>

#include "search/comparison.h"
#include "search/provisions.h"

class QThread;

namespace perimax::search {

class Indexer;
class ProvisionCorpus;

class Comparer : public QObject {
    Q_OBJECT
public:
    explicit Comparer(Indexer& indexer, QObject* parent = nullptr);
    ~Comparer() override; // waits for the word counts being made

    // The user is about to compare: the word counts are made in the
    // background now and after each indexing run from here on. Without it
    // the first comparison makes them.
    void prepare();
    // Lets go of them (and stops making them) until the next prepare() or
    // comparison: for a user who has closed the comparison.
    void release();
    bool isPrepared() const { return corpus_ != nullptr; }
    // Comparing may fail for a moment while the index is being built.
    bool isIndexing() const;

    // `input` is a topic ("Abstandsflächen") or provisions of one code
    // ("Art. 6 BayBO", "§ 5 NBauO", "§§ 6, 7 HBO"), from what is indexed so
    // far. Nothing when there is no index to ask.
    std::optional<Comparison> compare(const QString& input);
    // The same for a provision picked from a code (its id in the index).
    std::optional<Comparison> compareWith(std::int64_t provisionId);
    // A code's provisions in its order (for choosing by hand).
    std::vector<Provision> provisions(int code);
    std::optional<Provision> provision(std::int64_t id);

private:
    void drop();
    // Frees word counts no longer wanted and hands the memory back.
    static void giveBack(std::shared_ptr<const ProvisionCorpus> corpus);
    const ProvisionCorpus& corpus(); // of the open reader
    std::optional<Comparison> checked(std::optional<Comparison> comparison);

    Indexer& indexer_;
    // All provisions folded, with their word counts: made once comparisons
    // are asked for (by a thread of their own, or on first use), dropped
    // when a code changes.
    std::shared_ptr<const ProvisionCorpus> corpus_;
    bool wanted_ = false;
    QThread* thread_ = nullptr;
    int generation_ = 0; // of the index's content; a corpus of an older one is dropped
};

} // namespace perimax::search
