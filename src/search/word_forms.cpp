/*
 * Splits folded UTF-8 text into words and maps them to stems for matching. wordSpans reads the
 * bytes in place and marks each word of at least three letters, taking ASCII letters directly and
 * other BMP characters as QChar classes them. provisionWords folds a text first and then copies
 * out the spans that wordSpans finds. stemWord runs the Snowball German stemmer, one per thread,
 * and gives back the word unchanged when no stemmer or no stem is available. isFunctionWord checks
 * a folded word against a fixed set.
 */
#include "search/word_forms.h"

#include <memory>
#include <set>

#include <QString>
#include <libstemmer.h>

#include "search/query.h"

namespace perimax::search {
namespace {

struct StemmerDeleter {
    void operator()(sb_stemmer* s) const { sb_stemmer_delete(s); }
};

// One stemmer per thread: Snowball's keep their state between calls.
sb_stemmer* stemmer()
{
    // Built on the first call in each thread and deleted through sb_stemmer_delete when that
    // thread ends; it stays null if the stemmer cannot be made, which stemWord handles.
    thread_local std::unique_ptr<sb_stemmer, StemmerDeleter> own(sb_stemmer_new("german", "UTF_8"));
    return own.get();
}

} // namespace

std::vector<std::pair<std::size_t, std::size_t>> wordSpans(std::string_view folded)
{
    // Read as UTF-8 in place: this runs over every provision's text when
    // the first comparison is made. Letters and marks as QChar tells them
    // in UTF-16, so a character beyond the BMP (two surrogates) and a
    // broken sequence part words as they would there.
    const auto* s = reinterpret_cast<const unsigned char*>(folded.data());
    const std::size_t n = folded.size();
    std::vector<std::pair<std::size_t, std::size_t>> out;
    std::size_t begin = 0;
    bool inWord = false;
    int letters = 0;
    // Ends the current word before `end` and keeps it only if it counted three letters; letters
    // are characters, not bytes, so "für" (4 bytes) is kept and "zu" is dropped.
    const auto flush = [&](std::size_t end) {
        if (inWord && letters >= 3)
            out.push_back({begin, end});
        inWord = false;
        letters = 0;
    };
    for (std::size_t i = 0; i < n;) {
        const unsigned char b = s[i];
        if (b < 0x80) {
            // OR with 0x20 maps A–Z onto a–z, so both cases pass; digits and punctuation end a
            // word, so "b2b" yields two one-letter words and nothing is kept.
            if ((b | 0x20) >= 'a' && (b | 0x20) <= 'z') {
                if (!inWord) {
                    inWord = true;
                    begin = i;
                }
                ++letters;
            } else {
                flush(i);
            }
            ++i;
            continue;
        }
        // Lead bytes C2–DF start 2-byte and E0–EF 3-byte sequences; every other non-ASCII byte (a
        // stray continuation, C0/C1, a 4-byte lead) gets length 0 and counts as broken.
        const std::size_t len = b >= 0xC2 && b < 0xE0 ? 2 : b >= 0xE0 && b < 0xF0 ? 3 : 0;
        char32_t c = len == 0 ? 0 : b & (0x7F >> len);
        bool whole = len != 0 && i + len <= n;
        for (std::size_t k = 1; whole && k < len; ++k) {
            whole = (s[i + k] & 0xC0) == 0x80;
            c = (c << 6) | (s[i + k] & 0x3F);
        }
        // Overlong or a surrogate: broken, as is all beyond the BMP here.
        if (whole && len == 3 && (c < 0x800 || (c >= 0xD800 && c <= 0xDFFF)))
            whole = false;
        // A broken byte ends the word and is stepped over alone, so a 4-byte character is read as
        // four broken bytes, each a break.
        if (!whole) {
            flush(i);
            ++i;
            continue;
        }
        // A letter starts or extends a word and counts. A combining mark extends a word without
        // counting and starts none. Any other character ends the word.
        if (QChar::isLetter(c)) {
            if (!inWord) {
                inWord = true;
                begin = i;
            }
            ++letters;
        } else if (!QChar::isMark(c)) {
            flush(i);
        }
        i += len;
    }
    // Closes a word that runs to the end of the text.
    flush(n);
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

// Snowball returns a pointer into the stemmer's own buffer, which the next call reuses. It is
// copied at once with sb_stemmer_length, and since each thread has its own stemmer no other call
// can overwrite it first. A null stem leaves the word as it came.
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
    // Built once, on the first call; entries are folded and without punctuation, as wordSpans
    // yields them, hence "bzw" without its period.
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
        "besondere", "besonderen",   "bis",     "vor",     "wie",       "worden",     "ersten",
        "zweiten",   "ihm",          "ihn",     "ihnen",   "einzelnen"};
    return kWords.count(word) > 0;
}

} // namespace perimax::search
