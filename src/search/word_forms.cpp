#include "search/word_forms.h"

#include <memory>
#include <set>

#include <QString>
#include <libstemmer.h>

#include "search/query.h"
#include "search/text_rules.h"

namespace perimax::search {
namespace {

struct StemmerDeleter {
    void operator()(sb_stemmer* s) const { sb_stemmer_delete(s); }
};

// One stemmer per thread: Snowball's keep their state between calls.
sb_stemmer* stemmer()
{
    thread_local std::unique_ptr<sb_stemmer, StemmerDeleter> own(sb_stemmer_new("german", "UTF_8"));
    return own.get();
}

} // namespace

std::vector<std::pair<std::size_t, std::size_t>> wordSpans(std::string_view folded)
{
    const QString text = QString::fromUtf8(folded.data(), static_cast<qsizetype>(folded.size()));
    std::vector<qsizetype> bounds; // begin, end, begin, end … in UTF-16 units
    qsizetype begin = -1;
    qsizetype letters = 0;
    const auto flush = [&](qsizetype end) {
        if (begin >= 0 && letters >= 3) {
            bounds.push_back(begin);
            bounds.push_back(end);
        }
        begin = -1;
        letters = 0;
    };
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c.isLetter()) {
            if (begin < 0)
                begin = i;
            ++letters;
        } else if (!c.isMark()) {
            flush(i);
        }
    }
    flush(text.size());
    const std::vector<std::size_t> bytes = utf8Offsets(text, bounds);
    std::vector<std::pair<std::size_t, std::size_t>> out;
    for (std::size_t k = 0; k + 1 < bytes.size(); k += 2)
        out.push_back({bytes[k], bytes[k + 1]});
    return out;
}

std::vector<std::string> provisionWords(std::string_view text)
{
    const std::string folded = foldCase(text);
    std::vector<std::string> out;
    for (const auto& [begin, end] : wordSpans(folded))
        out.push_back(folded.substr(begin, end - begin));
    return out;
}

std::string stemWord(std::string_view foldedWord)
{
    sb_stemmer* s = stemmer();
    if (!s)
        return std::string(foldedWord);
    const sb_symbol* stem =
        sb_stemmer_stem(s, reinterpret_cast<const sb_symbol*>(foldedWord.data()),
                        static_cast<int>(foldedWord.size()));
    if (!stem)
        return std::string(foldedWord);
    return std::string(reinterpret_cast<const char*>(stem),
                       static_cast<std::size_t>(sb_stemmer_length(s)));
}

bool isFunctionWord(std::string_view word)
{
    static const std::set<std::string_view> kWords{
        "aber",      "alle",         "allen",   "aller",   "alles",     "als",        "also",
        "andere",    "anderen",      "anderer", "anderes", "auch",      "beide",      "beiden",
        "bereits",   "bzw",          "dabei",   "dafür",   "daher",     "damit",      "dann",
        "darf",      "dass",         "davon",   "dazu",    "denen",     "deren",      "dessen",
        "diese",     "diesem",       "diesen",  "dieser",  "dieses",    "doch",       "durch",
        "dürfen",    "eine",         "einem",   "einen",   "einer",     "eines",      "etwa",
        "falls",     "gegen",        "haben",   "hier",    "ihre",      "ihrem",      "ihren",
        "ihrer",     "ihres",        "jede",    "jedem",   "jeden",     "jeder",      "jedes",
        "jedoch",    "kann",         "kein",    "keine",   "keinen",    "keiner",     "können",
        "mehr",      "muss",         "müssen",  "nach",    "nicht",     "noch",       "nur",
        "ohne",      "oder",         "schon",   "sein",    "seine",     "seinem",     "seinen",
        "seiner",    "sich",         "sind",    "soll",    "sollen",    "solche",     "solchen",
        "soweit",    "sowie",        "sowohl",  "über",    "unter",     "vom",        "von",
        "weil",      "welche",       "wenn",    "werden",  "wird",      "wurde",      "zwischen",
        "sofern",    "insoweit",     "hierbei", "hierfür", "sonst",     "sonstige",   "sonstigen",
        "und",       "der",          "die",     "das",     "den",       "dem",        "des",
        "für",       "mit",          "bei",     "aus",     "auf",       "ist",        "sie",
        "ein",       "zur",          "zum",     "abs",     "satz",      "nummer",     "gilt",
        "gelten",    "entsprechend", "erster",  "zweiter", "dritter",   "vierter",    "fünfter",
        "erste",     "zweite",       "dritte",  "teil",    "abschnitt", "allgemeine", "allgemeines",
        "besondere", "besonderen",   "sowie",   "bis",     "vor",       "nach",       "wie",
        "worden",    "ersten",       "zweiten", "ihm",     "ihn",       "ihnen",      "einzelnen"};
    return kWords.count(word) > 0;
}

} // namespace perimax::search
