#pragma once
// One provision across all sixteen codes: each state's provisions ranked by
// how strongly their heading and text hold the words asked for. No Qt.
#include <optional>
#include <string>
#include <string_view>

#include "search/provisions.h"
#include "search/search_index.h"

namespace perimax::search {

// Candidates shown per state, best first; the view lets the user switch a
// row to another one.
inline constexpr std::size_t kMaxCandidates = 5;
// Below this score a provision does not count as a match at all.
inline constexpr double kMinMatchScore = 0.3;

// How a match is scored, 0 … 1 (see pieceStrength for a provision's
// strength for some words):
//  - a provision: the strength of the chosen provision's significant words
//    in the candidate, against their strength in the chosen one, capped at 1;
//    the chosen provision's own state shows it alone, with score 1.
//  - a topic: the provision that speaks of it most plainly (the topic in its
//    heading, then in its text, then BM25) is the exemplar; a candidate's
//    score is its similarity to the exemplar as above, times
//    0.5 + 0.5 × the topic's own strength in it. A text that says the same
//    in other words keeps half; one that only mentions the topic keeps
//    little. No exemplar whose strength reaches 0.3: nothing fits.
//    An exemplar without other significant words: the topic's strength.
// Candidates come from BM25 over the provisions' full-text index (each
// state's best 6 for the topic's words and 6 for the exemplar's, as word
// prefixes), so that scoring reads few texts. Significant words: the 20
// best by tf-idf (see significantWords).

// A topic ("Abstandsflächen", "Rettungsweg"). Nothing when the index could
// not be read. `corpus`: the index's provisions (SearchIndex::provisionCorpus).
std::optional<Comparison> compareTopic(const SearchIndex& index, std::string_view topic,
                                       const ProvisionCorpus& corpus);

// A provision of one code. `topic` is what the comparison is called
// ("Art. 6 BayBO").
std::optional<Comparison> compareProvision(const SearchIndex& index, const Provision& chosen,
                                           const ProvisionCorpus& corpus, std::string topic);

// "Art. 6 BayBO": the provision's number and the code's abbreviation.
std::string provisionName(const Provision& provision);

} // namespace perimax::search
