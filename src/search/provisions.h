#pragma once
// A code's provisions ("§ 5 Grenzabstände", "Art. 6 Abstandsflächen,
// Abstände") and one provision compared across all sixteen states. No Qt.
#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "search/query.h"

namespace perimax::search {

struct Provision {
    std::int64_t id = 0; // row in the index; valid until the code is read again
    int document = 0; // the state's index in the table of states
    std::string number; // "§ 5", "Art. 6"
    std::string heading; // "Grenzabstände"; may be empty
    int firstPage = 0; // 0-based
    int lastPage = 0;
    std::size_t pos = 0; // byte offset of the heading in the first page's text
    std::string text; // normalised; each paragraph ("(1)", "(2)" …) starts a line
    bool operator==(const Provision&) const = default;
};

struct ProvisionMatch {
    Provision provision;
    double score = 0; // 0 … 1: how sure the match is
};

struct StateMatches {
    int document = 0;
    std::vector<ProvisionMatch> candidates; // best first; empty: no provision fits
};

struct Comparison {
    std::string topic; // as asked, or "Art. 6 BayBO" for a chosen provision
    std::vector<StateMatches> states; // all sixteen, in the table's order
};

// ------------------------------------------------------------- splitting

// The label of a heading that opens a provision: "§ 6 Abstandsflächen" →
// {"§ 6", "Abstandsflächen"}; "Art. 6 …" and "Artikel 6 …" → "Art. 6".
// Nothing for other headings ("Erster Teil", "Inhaltsübersicht") and for
// references ("§ 6 Abs. 2 gilt …").
struct ProvisionTitle {
    std::string number;
    std::string heading;
    bool operator==(const ProvisionTitle&) const = default;
};
std::optional<ProvisionTitle> parseProvisionTitle(std::string_view title);

// The provisions of one code, in its order, from its pages (as the index
// keeps them) and headings (sorted by page and position). A provision runs
// from its heading to the next heading of any kind. Headings on a contents
// page open none, and of two with the same number the one with more text
// stays. Text that every page repeats (running head, page foot, page
// number) is left out. Ids are left 0.
std::vector<Provision> splitProvisions(int document, const std::vector<std::string>& pages,
                                       const std::vector<Heading>& headings);

// ------------------------------------------------------------- matching

// "Art. 6 BayBO", "§ 5 NBauO", "§5 BauO NRW": a provision of one state,
// found by the code's abbreviation (or the state's code "NI" or name).
// "LBO" alone is Baden-Württemberg's; "LBO SH" / "LBO Saarland" name the
// others. Nothing when the input is no such reference.
struct ProvisionReference {
    int document = 0;
    std::string number; // "§ 5", "Art. 6"
    bool operator==(const ProvisionReference&) const = default;
};
std::optional<ProvisionReference> parseProvisionReference(std::string_view input);

// Words of a text as matching counts them: folded, letters only, at least
// three letters.
std::vector<std::string> provisionWords(std::string_view text);

// How many provisions hold each word (for choosing a provision's
// significant words), and how many provisions there are.
struct WordStatistics {
    std::map<std::string, int, std::less<>> documentFrequency;
    int provisions = 0;
    void add(std::string_view heading, std::string_view text);
    // Provisions holding a word that contains `piece`: those of the
    // commonest such word (a lower bound, without reading the texts).
    int pieceFrequency(std::string_view piece) const;
};

// Every provision's heading and text folded, and the word counts: what
// scoring reads, kept in memory so that a comparison reads neither the
// index nor folds a text again. Made once after indexing.
struct ProvisionCorpus {
    struct Entry {
        std::int64_t id = 0;
        int document = 0;
        std::string heading; // folded
        std::string text; // folded
    };
    std::vector<Entry> entries; // by id
    WordStatistics statistics;
    // Adds in the order of ids.
    void add(std::int64_t id, int document, std::string_view heading, std::string_view text);
    const Entry* find(std::int64_t id) const;
};

// A word to look for and how much it counts.
struct WeightedWord {
    std::string word;
    double weight = 1;
    bool operator==(const WeightedWord&) const = default;
};

// A topic's words ("Abstandsflächen", "Brandschutz Treppen"), each weight 1.
std::vector<WeightedWord> topicWords(std::string_view topic);
// The `count` words that tell most about a provision: tf-idf over the
// provisions of all codes, words of the heading counted three times,
// function words and the states' names and titles left out. Weights are
// the square of the score against the best word's, so that the few words
// that carry the topic count more than the many that happen to be rare.
std::vector<WeightedWord> significantWords(const Provision& provision,
                                           const WordStatistics& statistics,
                                           std::size_t count = 10);

// The pieces a word is looked for by: its runs of five letters, so that a
// compound finds its parts and the parts find the compound ("abstandsflächen"
// meets "Abstand" and "Außenflächen"); a shorter word as it is.
inline constexpr std::size_t kPieceLength = 5;
std::vector<std::string> wordPieces(std::string_view word);

// A piece of text looked for, and how much it counts.
struct WeightedPiece {
    std::string text;
    double weight = 0;
    bool operator==(const WeightedPiece&) const = default;
};
// A topic's pieces (see wordPieces): its word's weight shared among the
// word's pieces, times the piece's inverse document frequency over all
// provisions (BM25's idf), so that "fläch", which many provisions hold,
// counts less than "sfläc".
std::vector<WeightedPiece> topicPieces(const std::vector<WeightedWord>& words,
                                       const WordStatistics& statistics);
// Significant words as pieces of their own: their weight already holds
// their rarity.
std::vector<WeightedPiece> wordsAsPieces(const std::vector<WeightedWord>& words);

// A piece counts in full when the heading holds it or the text holds it
// this often; less often, in proportion.
inline constexpr int kFullCount = 3;

// How strongly a provision speaks of the pieces, 0 … 1: their weighted
// share, each counted by its strength in the folded heading and text.
double pieceStrength(const std::vector<WeightedPiece>& pieces, std::string_view foldedHeading,
                     std::string_view foldedText);

} // namespace perimax::search
