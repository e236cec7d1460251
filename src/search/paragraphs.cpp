#include "search/paragraphs.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <set>

#include "search/text_rules.h"

namespace perimax::search {
namespace {

// ------------------------------------------------------------- splitting

// More left-out numbers than this in a row is a reference, not a gap.
constexpr int kMaxGap = 3;

struct Key {
    int number = 0;
    char suffix = 0; // 0 or 'a'…'z'
    auto operator<=>(const Key&) const = default;
};

struct Candidate {
    std::size_t pos = 0; // the bracket
    std::size_t end = 0; // past the closing bracket
    Key key;
    bool afterSentence = false; // where a paragraph may start
    bool afterWord = false; // after a blank, the word before citing nothing
    bool atStart = false; // nothing but blanks before it
};

bool isBlankByte(char c)
{
    return c == ' ' || c == '\n' || c == '\t' || c == '\r';
}

// The word before `pos` without the blanks and the punctuation at its end.
std::string_view wordBefore(std::string_view text, std::size_t pos)
{
    std::size_t end = pos;
    while (end > 0 && isBlankByte(text[end - 1]))
        --end;
    std::size_t begin = end;
    while (begin > 0 && !isBlankByte(text[begin - 1]))
        --begin;
    std::string_view word = text.substr(begin, end - begin);
    while (!word.empty() && (word.back() == '.' || word.back() == ','))
        word.remove_suffix(1);
    return word;
}

// Words after which a bracketed number is cited, full stop or not.
bool citesParagraph(std::string_view word)
{
    static const std::set<std::string_view> kWords{
        "Abs",  "Absatz", "Absatzes", "Absätze", "Absätzen", "Nr",   "Nummer", "Satz", "Sätze",
        "Art",  "S",      "vgl",      "gem",     "gemäß",    "Ziff", "Buchst", "lit",  "und",
        "oder", "bis",    "nach",     "in",      "im",       "§",    "§§",     "siehe"};
    return kWords.count(word) > 0;
}

// Whether a sentence ended (or a line or the text began) before `pos`.
bool afterSentence(std::string_view text, std::size_t pos)
{
    std::size_t end = pos;
    bool blank = false;
    while (end > 0 && isBlankByte(text[end - 1])) {
        if (text[end - 1] == '\n')
            return true;
        blank = true;
        --end;
    }
    if (end == 0)
        return true;
    if (!blank && text[end - 1] != '.' && text[end - 1] != ':' && text[end - 1] != ';')
        return false;
    const std::string_view before = text.substr(0, end);
    const auto endsWith = [&](std::string_view s) {
        return before.size() >= s.size() && before.substr(before.size() - s.size()) == s;
    };
    const bool punctuation =
        std::string_view(".:;!?)\"").find(before.back()) != std::string::npos ||
        endsWith("\u201C") || endsWith("\u201D") || endsWith("\u00BB") || endsWith("\u00AB");
    return punctuation && !citesParagraph(wordBefore(text, pos));
}

std::vector<Candidate> candidatesIn(std::string_view text)
{
    std::vector<Candidate> out;
    for (std::size_t at = text.find('('); at != std::string::npos; at = text.find('(', at + 1)) {
        std::size_t i = at + 1;
        int number = 0;
        while (i < text.size() && i - at <= 3 && text[i] >= '0' && text[i] <= '9')
            number = number * 10 + (text[i++] - '0');
        if (i == at + 1 || number == 0)
            continue;
        char suffix = 0;
        if (i < text.size() && text[i] >= 'a' && text[i] <= 'z')
            suffix = text[i++];
        if (i >= text.size() || text[i] != ')')
            continue;
        ++i;
        if (i < text.size() && !isBlankByte(text[i]))
            continue;
        const bool atStart = text.find_first_not_of(" \n\t\r") == at;
        const bool afterWord =
            at > 0 && isBlankByte(text[at - 1]) && !citesParagraph(wordBefore(text, at));
        out.push_back({at, i, {number, suffix}, afterSentence(text, at), afterWord, atStart});
    }
    return out;
}

bool canFollow(const std::optional<Key>& current, const Candidate& c)
{
    if (!current)
        // What comes before "(1)" may be a rest of the heading.
        return c.atStart || ((c.afterSentence || c.afterWord) && c.key == Key{1, 0});
    return c.afterSentence && *current < c.key && c.key.number <= current->number + kMaxGap + 1;
}

std::vector<Candidate> paragraphStarts(std::string_view text)
{
    const std::vector<Candidate> all = candidatesIn(text);
    std::vector<Candidate> starts;
    std::optional<Key> current;
    for (std::size_t k = 0; k < all.size(); ++k) {
        const Candidate& c = all[k];
        if (!canFollow(current, c))
            continue;
        // A smaller number further on means this one was a reference or
        // a misread: "(1) … (3) … (2) …" keeps the (3) inside (1).
        const bool earlierLater =
            std::any_of(all.begin() + static_cast<std::ptrdiff_t>(k) + 1, all.end(),
                        [&](const Candidate& d) { return canFollow(current, d) && d.key < c.key; });
        if (earlierLater)
            continue;
        starts.push_back(c);
        current = c.key;
    }
    return starts;
}

std::string collapsed(std::string_view text)
{
    std::string out;
    bool blank = false;
    for (const char c : text) {
        if (isBlankByte(c)) {
            blank = !out.empty();
            continue;
        }
        if (blank)
            out += ' ';
        blank = false;
        out += c;
    }
    return out;
}

// -------------------------------------------------------------- aligning

// Below this likeness two paragraphs of different numbers are not the same
// one.
constexpr double kSameParagraph = 0.3;
// Two of equal number share a row unless their words fit others better.
constexpr double kEqualNumber = 0.05;
constexpr std::size_t kStemLength = 6;

bool isStopWord(std::string_view word)
{
    static const std::set<std::string_view> kWords{
        "der",    "die",    "das",    "den",    "dem",   "des",    "ein",    "eine",   "einer",
        "eines",  "einem",  "einen",  "und",    "oder",  "für",    "mit",    "von",    "vom",
        "bei",    "auf",    "aus",    "nach",   "vor",   "sind",   "ist",    "wird",   "werden",
        "sein",   "nicht",  "auch",   "als",    "wie",   "wenn",   "soweit", "sowie",  "durch",
        "über",   "unter",  "zur",    "zum",    "sich",  "dies",   "diese",  "dieser", "dieses",
        "muss",   "müssen", "kann",   "können", "darf",  "dürfen", "satz",   "absatz", "abs",
        "nummer", "gilt",   "gelten", "dass",   "deren", "dessen"};
    return kWords.count(word) > 0;
}

// The paragraph's words, folded and cut to their first letters (so that
// "Gebäude" and "Gebäuden" meet), without the words of every sentence.
std::set<std::string> wordsOf(const Paragraph& p)
{
    std::string folded;
    foldCaseUtf8Into(p.text, folded);
    std::set<std::string> words;
    std::size_t i = 0;
    while (i < folded.size()) {
        const auto isWordByte = [](char c) {
            return static_cast<unsigned char>(c) >= 0x80 || (c >= 'a' && c <= 'z') ||
                (c >= '0' && c <= '9');
        };
        while (i < folded.size() && !isWordByte(folded[i]))
            ++i;
        std::size_t end = i;
        while (end < folded.size() && isWordByte(folded[end]))
            ++end;
        const std::string_view word = std::string_view(folded).substr(i, end - i);
        i = end;
        // Letters, not bytes: UTF-8 continuation bytes do not count.
        std::size_t letters = 0;
        std::size_t cut = word.size();
        for (std::size_t b = 0; b < word.size(); ++b) {
            if ((static_cast<unsigned char>(word[b]) & 0xC0) == 0x80)
                continue;
            if (letters == kStemLength) {
                cut = b;
                break;
            }
            ++letters;
        }
        if (letters < 3 || isStopWord(word))
            continue;
        words.emplace(word.substr(0, cut));
    }
    return words;
}

// Words that stand in most paragraphs (the provision's topic) say little
// about which paragraph is which.
class Likeness {
public:
    explicit Likeness(const std::vector<std::vector<Paragraph>>& provisions)
    {
        std::size_t count = 0;
        for (const auto& paragraphs : provisions) {
            std::vector<std::set<std::string>> sets;
            for (const Paragraph& p : paragraphs) {
                sets.push_back(wordsOf(p));
                for (const std::string& w : sets.back())
                    ++frequency_[w];
                ++count;
            }
            words_.push_back(std::move(sets));
        }
        count_ = static_cast<double>(count);
    }

    // 0 … 1: the weighted share of words the two paragraphs have in common.
    double operator()(std::size_t a, std::size_t i, std::size_t b, std::size_t j) const
    {
        const std::set<std::string>& x = words_[a][i];
        const std::set<std::string>& y = words_[b][j];
        double common = 0;
        double all = 0;
        for (const std::string& w : x) {
            const double weight = weightOf(w);
            all += weight;
            if (y.count(w))
                common += 2 * weight;
        }
        for (const std::string& w : y)
            all += weightOf(w);
        return all > 0 ? common / all : 0;
    }

private:
    double weightOf(const std::string& word) const
    {
        return std::log(1.0 + count_ / static_cast<double>(frequency_.at(word)));
    }

    std::vector<std::vector<std::set<std::string>>> words_;
    std::map<std::string, int> frequency_;
    double count_ = 0;
};

// How much it gains to put two paragraphs in one row; not above 0: keep
// them apart.
double gain(const std::vector<std::vector<Paragraph>>& provisions, const Likeness& likeness,
            std::size_t a, std::size_t i, std::size_t b, std::size_t j)
{
    const bool equal = provisions[a][i].number == provisions[b][j].number;
    return likeness(a, i, b, j) + (equal ? kEqualNumber : -kSameParagraph);
}

// The pairs of paragraphs of `b` lined up with those of `a`, in order,
// with the greatest gain (as two texts are aligned word by word).
std::vector<std::pair<std::size_t, std::size_t>>
pairsOf(const std::vector<std::vector<Paragraph>>& provisions, const Likeness& likeness,
        std::size_t a, std::size_t b)
{
    const std::size_t n = provisions[a].size();
    const std::size_t m = provisions[b].size();
    std::vector<std::vector<double>> best(n + 1, std::vector<double>(m + 1, 0.0));
    for (std::size_t i = 1; i <= n; ++i)
        for (std::size_t j = 1; j <= m; ++j) {
            best[i][j] = std::max(best[i - 1][j], best[i][j - 1]);
            const double g = gain(provisions, likeness, a, i - 1, b, j - 1);
            if (g > 0)
                best[i][j] = std::max(best[i][j], best[i - 1][j - 1] + g);
        }
    std::vector<std::pair<std::size_t, std::size_t>> pairs;
    for (std::size_t i = n, j = m; i > 0 && j > 0;) {
        if (best[i][j] == best[i - 1][j])
            --i;
        else if (best[i][j] == best[i][j - 1])
            --j;
        else {
            pairs.emplace_back(i - 1, j - 1);
            --i;
            --j;
        }
    }
    std::reverse(pairs.begin(), pairs.end());
    return pairs;
}

ParagraphRow emptyRow(std::size_t columns)
{
    ParagraphRow row;
    row.cells.resize(columns);
    return row;
}

} // namespace

std::vector<Paragraph> splitParagraphs(std::string_view text)
{
    std::vector<Paragraph> out;
    const std::vector<Candidate> starts = paragraphStarts(text);
    const std::size_t first = starts.empty() ? text.size() : starts.front().pos;
    if (std::string before = collapsed(text.substr(0, first)); !before.empty())
        out.push_back({{}, std::move(before)});
    for (std::size_t k = 0; k < starts.size(); ++k) {
        const std::size_t end = k + 1 < starts.size() ? starts[k + 1].pos : text.size();
        out.push_back({std::string(text.substr(starts[k].pos, starts[k].end - starts[k].pos)),
                       collapsed(text.substr(starts[k].end, end - starts[k].end))});
    }
    return out;
}

std::string linePerParagraph(std::string_view text)
{
    std::string out;
    std::size_t from = 0;
    for (const Candidate& c : paragraphStarts(text)) {
        if (c.atStart)
            continue;
        std::size_t cut = c.pos;
        if (text[cut - 1] == ' ')
            --cut;
        out.append(text.substr(from, cut - from));
        if (text[c.pos - 1] != '\n')
            out += '\n';
        from = c.pos;
    }
    out.append(text.substr(from));
    return out;
}

std::optional<std::size_t> ParagraphRow::onlyIn() const
{
    std::optional<std::size_t> only;
    for (std::size_t k = 0; k < cells.size(); ++k) {
        if (!cells[k])
            continue;
        if (only)
            return std::nullopt;
        only = k;
    }
    return only;
}

std::vector<ParagraphRow> alignParagraphs(const std::vector<std::vector<Paragraph>>& provisions)
{
    const std::size_t columns = provisions.size();
    if (columns == 0)
        return {};
    const Likeness likeness(provisions);
    const std::size_t backbone = provisions[0].size();
    // Rows of the first provision's paragraphs, and before each of them
    // (and after the last) the rows of paragraphs it has not.
    std::vector<ParagraphRow> rows(backbone, emptyRow(columns));
    for (std::size_t i = 0; i < backbone; ++i)
        rows[i].cells[0] = i;
    std::vector<std::vector<ParagraphRow>> extra(backbone + 1);

    for (std::size_t b = 1; b < columns; ++b) {
        const auto pairs = pairsOf(provisions, likeness, 0, b);
        std::size_t next = 0; // of b's paragraphs, the first not placed
        std::size_t gap = 0;
        // Places b's paragraphs before `until` into the gap before the
        // first provision's paragraph `gap`, next to another's alike.
        const auto placeExtra = [&](std::size_t until) {
            std::size_t from = 0; // b's order within the gap
            for (; next < until; ++next) {
                std::vector<ParagraphRow>& here = extra[gap];
                std::optional<std::size_t> match;
                double best = 0;
                for (std::size_t r = from; r < here.size(); ++r) {
                    if (here[r].cells[b])
                        continue;
                    for (std::size_t a = 1; a < b; ++a)
                        if (here[r].cells[a]) {
                            const double g =
                                gain(provisions, likeness, a, *here[r].cells[a], b, next);
                            if (g > best) {
                                best = g;
                                match = r;
                            }
                        }
                }
                if (!match) {
                    here.push_back(emptyRow(columns));
                    match = here.size() - 1;
                }
                here[*match].cells[b] = next;
                from = *match + 1;
            }
        };
        for (const auto& [i, j] : pairs) {
            gap = i;
            placeExtra(j);
            rows[i].cells[b] = j;
            next = j + 1;
        }
        // After the first's own, as between two pairs.
        gap = backbone;
        placeExtra(provisions[b].size());
    }

    std::vector<ParagraphRow> out;
    for (std::size_t i = 0; i <= backbone; ++i) {
        out.insert(out.end(), extra[i].begin(), extra[i].end());
        if (i < backbone)
            out.push_back(rows[i]);
    }
    return out;
}

} // namespace perimax::search
