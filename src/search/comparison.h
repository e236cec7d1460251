#pragma once
// One provision across all codes: for each state the provision that
// speaks of a topic or matches a provision named by number, with what the
// match rests on. No Qt.
//
// Evidence that holds for texts never seen before, none of it set by one
// model text:
//  - the topic's word forms in a provision's heading (stems, so singular
//    and plural meet; a compound meets its parts), the plainest heading
//    first ("Abstandsflächen" before "Abstandsflächen in Sonderfällen");
//  - the topic in a paragraph of the text;
//  - agreement: every state's sure match picks, in each other code, the
//    provision that says most nearly the same (tf-idf of stems, provision
//    or paragraph); a provision picked by many codes is the match where
//    its heading says otherwise ("Grenzabstände"), and one odd code cannot
//    pull down the others.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/codes.h"
#include "search/provision_corpus.h"
#include "search/provisions.h"

namespace perimax::search {

class SearchIndex;

// Candidates shown per state, best first; the view lets the user switch a
// row to another one.
inline constexpr std::size_t kMaxCandidates = 5;

// What a match rests on; evidenceText() says it in words.
struct MatchEvidence {
    bool named = false; // the provision asked for by its number
    bool heading = false; // the topic in its heading
    std::string paragraph; // "3", "1a": where the topic stands in the text; empty: nowhere
    int agreeing = 0; // other codes whose match resembles this one most
    bool operator==(const MatchEvidence&) const = default;
};

struct ProvisionMatch {
    Provision provision;
    double score = 0; // 0 … 1, orders a row's candidates; no confidence
    bool sure = false; // the first candidate only: shown as the state's provision
    MatchEvidence evidence;
};

struct StateMatches {
    int document = 0;
    // Best first; empty: nothing fits. A first candidate that is not sure
    // is the best near miss ("keine sichere Entsprechung").
    std::vector<ProvisionMatch> candidates;
    bool matched() const { return !candidates.empty() && candidates.front().sure; }
};

struct Comparison {
    std::string topic; // as asked, or "Art. 6 BayBO" for a chosen provision
    std::vector<StateMatches> states; // all sixteen, in the table's order
    // The model code's provision: the reference the states are read
    // against. No candidates where the model code is not indexed.
    StateMatches model{kModelCode, {}};
    std::string notice; // "Die BauO NRW hat keinen § 5"; empty when all is well
};

// "Überschrift, wie in 12 anderen Ländern", "im Text, Abs. 3",
// "gewählte Vorschrift".
std::string evidenceText(const MatchEvidence& evidence);

// A topic ("Abstandsflächen", "Stellplatz"). Nothing when the index could
// not be read.
std::optional<Comparison> compareTopic(const SearchIndex& index, std::string_view topic,
                                       const ProvisionCorpus& corpus);

// Provisions of one code (one, or several as in "§§ 6, 7 HBO"). `topic` is
// what the comparison is called ("Art. 6 BayBO").
std::optional<Comparison> compareProvisions(const SearchIndex& index,
                                            const std::vector<Provision>& chosen,
                                            const ProvisionCorpus& corpus, std::string topic);

} // namespace perimax::search
