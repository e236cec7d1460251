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
constexpr std::size_t kConsidered = 12;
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

double strength(const std::vector<WeightedPiece>& pieces, const Provision& p)
{
    return pieceStrength(pieces, foldCase(p.heading), foldCase(p.text));
}

Comparison emptyComparison(std::string topic)
{
    Comparison comparison;
    comparison.topic = std::move(topic);
    for (int i = 0; i < kStateCount; ++i)
        comparison.states.push_back({i, {}});
    return comparison;
}

// Scores the provisions the passes found, keeps those that fit, best first.
template <typename Score>
void collect(const SearchIndex& index, const std::vector<const Pass*>& passes, int skipDocument,
             Comparison& comparison, Score score)
{
    std::set<std::int64_t> seen;
    for (const Pass* pass : passes) {
        for (const RankedProvision& r : pass->ranked) {
            if (r.document < 0 || r.document >= kStateCount || r.document == skipDocument ||
                !seen.insert(r.id).second)
                continue;
            std::optional<Provision> p = index.provision(r.id);
            if (!p)
                continue;
            const double s = std::clamp(score(*p), 0.0, 1.0);
            if (s >= kMinMatchScore)
                comparison.states[static_cast<std::size_t>(r.document)].candidates.push_back(
                    {std::move(*p), s});
        }
    }
    for (StateMatches& state : comparison.states) {
        std::stable_sort(state.candidates.begin(), state.candidates.end(),
                         [](const ProvisionMatch& a, const ProvisionMatch& b) {
                             return a.score > b.score ||
                                 (a.score == b.score && a.provision.id < b.provision.id);
                         });
        if (state.candidates.size() > kMaxCandidates)
            state.candidates.resize(kMaxCandidates);
    }
}

} // namespace

std::optional<Comparison> compareTopic(const SearchIndex& index, std::string_view topic,
                                       const WordStatistics& statistics)
{
    Comparison comparison = emptyComparison(std::string(topic));
    const std::vector<WeightedWord> words = topicWords(topic);
    if (words.empty())
        return comparison;
    const std::optional<Pass> asked = runPass(index, words, topicPieces(words, statistics));
    if (!asked)
        return std::nullopt;

    // The provision that speaks of the topic most plainly: the topic in its
    // heading, then in its text, then by BM25.
    std::optional<Provision> exemplar;
    std::tuple<double, double, double> best{0, 0, 0};
    for (const RankedProvision& r : asked->ranked) {
        std::optional<Provision> p = index.provision(r.id);
        if (!p)
            continue;
        const std::tuple<double, double, double> rank{
            pieceStrength(asked->pieces, foldCase(p->heading), {}), strength(asked->pieces, *p),
            r.relevance};
        if (!exemplar || rank > best) {
            best = rank;
            exemplar = std::move(p);
        }
    }
    if (!exemplar || std::get<1>(best) < kMinTopicStrength)
        return comparison;

    // The other codes are matched by the exemplar's other words as well
    // (the topic's own are weighed apart): a code that says "Grenzabstände"
    // for "Abstandsflächen" or treats escape routes under fire protection
    // still says what the exemplar says.
    std::vector<WeightedWord> other;
    for (WeightedWord& w : significantWords(*exemplar, statistics, 2 * kSignificantWords)) {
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
    const double reference = strength(like->pieces, *exemplar);
    collect(index, {&*asked, &*like}, -1, comparison, [&](const Provision& p) {
        const double similar =
            reference > 0 ? std::min(1.0, strength(like->pieces, p) / reference) : 0;
        return similar * (0.5 + 0.5 * strength(asked->pieces, p));
    });
    return comparison;
}

std::optional<Comparison> compareProvision(const SearchIndex& index, const Provision& chosen,
                                           const WordStatistics& statistics, std::string topic)
{
    Comparison comparison = emptyComparison(std::move(topic));
    const std::vector<WeightedWord> words = significantWords(chosen, statistics, kSignificantWords);
    const std::optional<Pass> like = runPass(index, words, wordsAsPieces(words));
    if (!like)
        return std::nullopt;
    // One of another state that holds the chosen provision's words as
    // strongly as it does itself is a sure match.
    const double reference = strength(like->pieces, chosen);
    collect(index, {&*like}, chosen.document, comparison, [&](const Provision& p) {
        return reference > 0 ? std::min(1.0, strength(like->pieces, p) / reference) : 0;
    });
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
