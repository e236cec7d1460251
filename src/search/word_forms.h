#pragma once
// German word forms as matching sees them: a text's words, folded, and
// their stems by Snowball's German stemmer (libstemmer), which takes
// singular and plural, umlaut plurals and endings to one form
// ("Stellplätze", "Stellplatz" → "stellplatz"; "Abstandsflächen",
// "Abstandsfläche" → "abstandsflach"). Compounds are met by their parts
// elsewhere (search/comparison.cpp), against the codes' own words.
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace perimax::search {

// Words of a text as matching counts them: folded, letters only, at least
// three letters.
std::vector<std::string> provisionWords(std::string_view text);
// The same as byte ranges of a text already folded (search/query.h's
// foldCase), so that a long text is read without a copy per word.
std::vector<std::pair<std::size_t, std::size_t>> wordSpans(std::string_view folded);

// The stem of a folded word: lower case, umlauts and "ß" spelled out
// ("ä" → "a", "ß" → "ss"). Thread-safe.
std::string stemWord(std::string_view foldedWord);

// Words that say nothing of a provision's topic, however rare a text makes
// them: articles, pronouns, auxiliaries, conjunctions, legal fillers.
bool isFunctionWord(std::string_view foldedWord);

} // namespace perimax::search
