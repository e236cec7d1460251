#include "search/comparison.h"

#include <algorithm>
#include <cmath>
#include <set>
#include <tuple>

#include "core/states.h"

namespace perimax::search {
namespace {

// Each state's best provisions by BM25 that are scored: more than are
// shown, since the strength may order them otherwise.
constexpr std::size_t kConsidered = 6;
// Words of a provision that stand for it.
constexpr std::size_t kSignificantWords = 20;
// A topic that no provision holds this strongly fits nowhere.
constexpr double kMinTopicStrength = 0.3;

// What is looked for: the pieces that score a provision, and each state's
// likely provisions for the words they come from.
struct Pass {
    std::vector<WeightedPiece> pieces;
    std::vector<RankedProvision> ranked;
};

std::optional<Pass> runPass(const SearchIndex& index, const std::vector<WeightedWord>& words,
                            std::vector<WeightedPiece> pieces)
{
    std::vector<std::string> plain;
    for (const WeightedWord& w : words)
        plain.push_back(w.word);
    std::optional<std::vector<RankedProvision>> ranked = index.rankProvisions(plain, kConsidered);
    if (!ranked)
        return std::nullopt;
    return Pass{std::move(pieces), std::move(*ranked)};
}

// A provision's strength for the pieces, from the corpus where it is there.
double strength(const std::vector<WeightedPiece>& pieces, const ProvisionCorpus& corpus,
                std::int64_t id)
{
    const ProvisionCorpus::Entry* e = corpus.find(id);
    return e ? pieceStrength(pieces, e->heading, e->text) : 0;
}

double headingStrength(const std::vector<WeightedPiece>& pieces, const ProvisionCorpus& corpus,
                       std::int64_t id)
{
    const ProvisionCorpus::Entry* e = corpus.find(id);
    return e ? pieceStrength(pieces, e->heading, {}) : 0;
}

Comparison emptyComparison(std::string topic)
{
    Comparison comparison;
    comparison.topic = std::move(topic);
    for (int i = 0; i < kStateCount; ++i)
        comparison.states.push_back({i, {}});
    return comparison;
}

// Scores the provisions the passes found, keeps those that fit, best first;
// only those are read from the index.
template <typename Score>
bool collect(const SearchIndex& index, const std::vector<const Pass*>& passes, int skipDocument,
             Comparison& comparison, Score score)
{
    struct Scored {
        std::int64_t id;
        double score;
    };
    std::vector<std::vector<Scored>> perState(kStates.size());
    std::set<std::int64_t> seen;
    for (const Pass* pass : passes) {
        for (const RankedProvision& r : pass->ranked) {
            if (r.document < 0 || r.document >= kStateCount || r.document == skipDocument ||
                !seen.insert(r.id).second)
                continue;
            const double s = std::clamp(score(r.id), 0.0, 1.0);
            if (s >= kMinMatchScore)
                perState[static_cast<std::size_t>(r.document)].push_back({r.id, s});
        }
    }
    for (std::size_t i = 0; i < perState.size(); ++i) {
        std::vector<Scored>& list = perState[i];
        std::stable_sort(list.begin(), list.end(), [](const Scored& a, const Scored& b) {
            return a.score > b.score || (a.score == b.score && a.id < b.id);
        });
        for (std::size_t k = 0; k < list.size() && k < kMaxCandidates; ++k) {
            std::optional<Provision> p = index.provision(list[k].id);
            if (!p)
                return false;
            comparison.states[i].candidates.push_back({std::move(*p), list[k].score});
        }
    }
    return true;
}

} // namespace

std::optional<Comparison> compareTopic(const SearchIndex& index, std::string_view topic,
                                       const ProvisionCorpus& corpus)
{
    Comparison comparison = emptyComparison(std::string(topic));
    const std::vector<WeightedWord> words = topicWords(topic);
    if (words.empty())
        return comparison;
    const std::optional<Pass> asked = runPass(index, words, topicPieces(words, corpus.statistics));
    if (!asked)
        return std::nullopt;

    // The provision that speaks of the topic most plainly: the topic in its
    // heading, then in its text, then by BM25.
    std::optional<std::int64_t> exemplar;
    std::tuple<double, double, double> best{0, 0, 0};
    for (const RankedProvision& r : asked->ranked) {
        const std::tuple<double, double, double> rank{headingStrength(asked->pieces, corpus, r.id),
                                                      strength(asked->pieces, corpus, r.id),
                                                      r.relevance};
        if (!exemplar || rank > best) {
            best = rank;
            exemplar = r.id;
        }
    }
    const std::optional<Provision> model = exemplar ? index.provision(*exemplar) : std::nullopt;
    if (!model || std::get<1>(best) < kMinTopicStrength)
        return comparison;

    // The other codes are matched by the exemplar's other words as well
    // (the topic's own are weighed apart): a code that says "Grenzabstände"
    // for "Abstandsflächen" or treats escape routes under fire protection
    // still says what the exemplar says.
    std::vector<WeightedWord> other;
    for (WeightedWord& w : significantWords(*model, corpus.statistics, 2 * kSignificantWords)) {
        const std::vector<std::string> pieces = wordPieces(w.word);
        const auto shared = std::count_if(pieces.begin(), pieces.end(), [&](const std::string& p) {
            return std::any_of(asked->pieces.begin(), asked->pieces.end(),
                               [&](const WeightedPiece& a) { return a.text == p; });
        });
        if (2 * static_cast<std::size_t>(shared) < pieces.size() &&
            other.size() < kSignificantWords)
            other.push_back(std::move(w));
    }
    const std::optional<Pass> like = runPass(index, other, wordsAsPieces(other));
    if (!like)
        return std::nullopt;
    const double reference = strength(like->pieces, corpus, model->id);
    const bool read = collect(index, {&*asked, &*like}, -1, comparison, [&](std::int64_t id) {
        const double topical = strength(asked->pieces, corpus, id);
        // An exemplar without other words to go by: the topic alone.
        if (reference <= 0)
            return topical;
        const double similar = std::min(1.0, strength(like->pieces, corpus, id) / reference);
        return similar * (0.5 + 0.5 * topical);
    });
    if (!read)
        return std::nullopt;
    return comparison;
}

std::optional<Comparison> compareProvision(const SearchIndex& index, const Provision& chosen,
                                           const ProvisionCorpus& corpus, std::string topic)
{
    Comparison comparison = emptyComparison(std::move(topic));
    const std::vector<WeightedWord> words =
        significantWords(chosen, corpus.statistics, kSignificantWords);
    const std::optional<Pass> like = runPass(index, words, wordsAsPieces(words));
    if (!like)
        return std::nullopt;
    // One of another state that holds the chosen provision's words as
    // strongly as it does itself is a sure match.
    const double reference =
        pieceStrength(like->pieces, foldCase(chosen.heading), foldCase(chosen.text));
    const bool read = collect(index, {&*like}, chosen.document, comparison, [&](std::int64_t id) {
        return reference > 0 ? std::min(1.0, strength(like->pieces, corpus, id) / reference) : 0;
    });
    if (!read)
        return std::nullopt;
    if (chosen.document >= 0 && chosen.document < kStateCount)
        comparison.states[static_cast<std::size_t>(chosen.document)].candidates = {{chosen, 1.0}};
    return comparison;
}

std::string provisionName(const Provision& provision)
{
    const State* state = stateAt(provision.document);
    if (!state)
        return provision.number;
    std::string name = provision.number + " " + std::string(state->abbreviation);
    // "LBO" alone is Baden-Württemberg's; the other states that use it are
    // named by their code after it, as parseProvisionReference reads them.
    for (int i = 0; i < provision.document; ++i) {
        if (kStates[static_cast<std::size_t>(i)].abbreviation == state->abbreviation)
            return name + " " + std::string(state->code);
    }
    return name;
}

} // namespace perimax::search
