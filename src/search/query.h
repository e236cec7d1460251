#pragma once
// Search queries over page texts: parsing, case folding, matching, snippets
// and section headings. UTF-8 throughout; the rules for comparing text are
// search/text_rules.h's.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "search/references.h"

namespace perimax::search {

// Markers around a hit inside a snippet; the user interface shows the text
// between them in bold. Page texts never contain them (normalizePageText
// turns control characters into blanks).
inline constexpr char kHitBegin = '\x01';
inline constexpr char kHitEnd = '\x02';

// Simple case folding ("Ä" → "ä", see foldCodePoint). Every folded
// character keeps its UTF-8 length, so byte offsets found in folded text
// hold for the original text as well. SQLite's trigram tokenizer folds a
// superset of these, so its candidates never miss a page this folding would
// match.
std::string foldCase(std::string_view utf8);
// The same into a buffer that is reused.
void foldCaseInto(std::string_view utf8, std::string& out);

// Number of code points (bytes that do not continue a UTF-8 sequence).
std::size_t codePointCount(std::string_view utf8);

struct QueryTerm {
    std::string text; // as normaliseTerm leaves it: NFC, folded, blanks collapsed to one
    bool phrase = false;
    bool operator==(const QueryTerm&) const = default;
};

// Every term must occur on a page; each is matched as a substring, so a
// word fragment finds compounds ("brandschutz" → "Gebäudebrandschutz").
struct Query {
    std::vector<QueryTerm> terms;
    bool empty() const { return terms.empty(); }
};

// Words are split at blanks; text in double quotes ("…", „…“ or “…”) is one
// phrase. A quote left open runs to the end of the input. Empty phrases and
// repeated terms are dropped.
Query parseQuery(std::string_view input);

// The shortest substring that SQLite's trigram index can look up.
inline constexpr std::size_t kTrigramLength = 3;

// An FTS5 MATCH expression that every page matching the query satisfies:
// the trigrams of each term long enough to have one, joined by AND (single
// tokens, which a detail=none index supports). Empty when no term has three
// characters; then every page is a candidate.
std::string trigramMatchExpression(const Query& query);

struct Range {
    std::size_t begin = 0; // byte offsets
    std::size_t end = 0;
    bool operator==(const Range&) const = default;
};

// All occurrences of every term in a folded page text (as the index keeps
// it, variants included), as ranges of its shown text, sorted and merged;
// empty when some term does not occur.
std::vector<Range> findMatches(const Query& query, std::string_view foldedText);

// A piece of a page's shown text around the first range, about `width`
// bytes, cut at blanks, with kHitBegin/kHitEnd around each range inside it and "…" where
// text was cut off.
std::string makeSnippet(std::string_view text, const std::vector<Range>& ranges,
                        std::size_t width = 160);

struct Heading {
    int page = 0; // 0-based
    std::size_t pos = 0; // byte offset in the page's normalised text
    std::string title;
    bool operator==(const Heading&) const = default;
};

struct PageText {
    std::string text; // see indexText: one line after the other, then the variants
    std::vector<Heading> headings; // lines that open a section ("§ 6 Abstandsflächen")
};

// The page text as normaliseText leaves it (blanks collapsed, words broken
// at line ends put together, NFC), and the section headings: a line
// starting with "§ <number>" or "Art. <number>" that is not a reference
// ("§ 6 Abs. 2 gilt …").
// A line holding only "§ 6" takes the next line as its title.
PageText normalizePageText(std::string_view raw, int page);

// The heading in force at a place: the last one at or before it. Headings
// must be sorted by page and position. Nothing when none comes before.
const Heading* nearestHeading(const std::vector<Heading>& headings, int page, std::size_t pos);

} // namespace perimax::search
