#include "search/provisions.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <set>
#include <tuple>

#include "core/states.h"
#include "search/paragraphs.h"
#include "search/text_rules.h"

namespace perimax::search {
namespace {

using u8 = unsigned char;

bool startsWith(std::string_view text, std::string_view prefix)
{
    return text.substr(0, prefix.size()) == prefix;
}

std::string_view trimmed(std::string_view s)
{
    while (!s.empty() && (s.front() == ' ' || s.front() == '\n'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\n'))
        s.remove_suffix(1);
    return s;
}

// One code point at `i`, which moves past it; a byte that starts no valid
// sequence stands for itself.
char32_t decode(std::string_view s, std::size_t& i)
{
    const u8 b = static_cast<u8>(s[i]);
    std::size_t n = b < 0x80 ? 1
        : (b >> 5) == 0x6    ? 2
        : (b >> 4) == 0xE    ? 3
        : (b >> 3) == 0x1E   ? 4
                             : 1;
    if (i + n > s.size())
        n = 1;
    char32_t c = n == 1 ? b : n == 2 ? (b & 0x1F) : n == 3 ? (b & 0x0F) : (b & 0x07);
    for (std::size_t k = 1; k < n; ++k) {
        const u8 next = static_cast<u8>(s[i + k]);
        if ((next & 0xC0) != 0x80) {
            ++i;
            return b;
        }
        c = (c << 6) | (next & 0x3F);
    }
    i += n;
    return c;
}

// Letters of German text: ASCII, Latin-1 and Latin Extended-A/B letters.
bool isLetter(char32_t c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
        (c >= 0xC0 && c <= 0x24F && c != 0xD7 && c != 0xF7);
}

std::size_t codePoints(std::string_view s)
{
    std::size_t n = 0;
    for (std::size_t i = 0; i < s.size();) {
        decode(s, i);
        ++n;
    }
    return n;
}

// The label's number in the one spelling the index keeps: "§ 6a", "Art. 6".
std::optional<std::string> canonicalNumber(std::string_view label)
{
    const std::size_t digits = label.find_first_of("0123456789");
    if (digits == std::string_view::npos)
        return std::nullopt;
    return (startsWith(label, "Art") ? std::string("Art. ") : std::string("\xC2\xA7 ")) +
        std::string(label.substr(digits));
}

// ---------------------------------------------------------- page furniture

std::vector<std::string_view> leadingTokens(std::string_view text, std::size_t max)
{
    std::vector<std::string_view> out;
    std::size_t i = 0;
    while (i < text.size() && out.size() < max) {
        const std::size_t end = std::min(text.find(' ', i), text.size());
        out.push_back(text.substr(i, end - i));
        i = end + 1;
    }
    return out;
}

std::vector<std::string_view> trailingTokens(std::string_view text, std::size_t max)
{
    std::vector<std::string_view> out;
    std::size_t end = text.size();
    while (end > 0 && out.size() < max) {
        const std::size_t blank = text.rfind(' ', end - 1);
        const std::size_t begin = blank == std::string_view::npos ? 0 : blank + 1;
        out.push_back(text.substr(begin, end - begin));
        if (blank == std::string_view::npos)
            break;
        end = blank;
    }
    return out;
}

bool isNumber(std::string_view token)
{
    return !token.empty() &&
        std::all_of(token.begin(), token.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Tokens alike, page numbers alike whatever their value.
std::size_t commonTokens(const std::vector<std::string_view>& a,
                         const std::vector<std::string_view>& b)
{
    std::size_t n = 0;
    while (n < a.size() && n < b.size() && (a[n] == b[n] || (isNumber(a[n]) && isNumber(b[n]))))
        ++n;
    return n;
}

std::size_t tokenBytes(const std::vector<std::string_view>& tokens, std::size_t count)
{
    std::size_t bytes = 0;
    for (std::size_t k = 0; k < count; ++k)
        bytes += tokens[k].size() + 1;
    return bytes;
}

// What each page begins and ends with that its neighbours repeat: running
// head, sample note, page number. The number of tokens is the one that at
// least three quarters of the neighbouring pages that share any share, so
// that two pages that happen to begin alike lose nothing of their text.
struct Furniture {
    std::vector<std::size_t> head; // bytes to leave out at the start of each page
    std::vector<std::size_t> tail; // and at its end
};

Furniture findFurniture(const std::vector<std::string_view>& pages)
{
    constexpr std::size_t kMaxTokens = 40;
    Furniture f{std::vector<std::size_t>(pages.size(), 0),
                std::vector<std::size_t>(pages.size(), 0)};
    if (pages.size() < 3)
        return f;
    for (const bool head : {true, false}) {
        std::vector<std::vector<std::string_view>> tokens;
        for (const std::string_view p : pages)
            tokens.push_back(head ? leadingTokens(p, kMaxTokens) : trailingTokens(p, kMaxTokens));
        std::vector<std::size_t> shared;
        for (std::size_t p = 0; p + 1 < pages.size(); ++p) {
            if (!pages[p].empty() && !pages[p + 1].empty())
                shared.push_back(commonTokens(tokens[p], tokens[p + 1]));
        }
        // Title and contents pages have none: only most of the others count.
        std::vector<std::size_t> some;
        std::copy_if(shared.begin(), shared.end(), std::back_inserter(some),
                     [](std::size_t n) { return n > 0; });
        if (some.size() < 2 || 2 * some.size() < shared.size())
            continue;
        std::sort(some.begin(), some.end());
        const std::size_t count = some[some.size() / 4];
        for (std::size_t p = 0; p < pages.size(); ++p) {
            const bool before = p > 0 && commonTokens(tokens[p], tokens[p - 1]) >= count;
            const bool after =
                p + 1 < pages.size() && commonTokens(tokens[p], tokens[p + 1]) >= count;
            if (!before && !after)
                continue;
            const std::size_t bytes = std::min(tokenBytes(tokens[p], count), pages[p].size());
            (head ? f.head : f.tail)[p] = bytes;
        }
    }
    return f;
}

// ---------------------------------------------------------- contents pages

bool mentionsContents(std::string_view page)
{
    const std::string start = foldCase(page.substr(0, 300));
    return start.find("inhaltsübersicht") != std::string::npos ||
        start.find("inhaltsverzeichnis") != std::string::npos;
}

// Bytes of the title at `pos` in the page text, to be left out of the
// provision's text; 0 when the text there reads otherwise.
std::size_t titleBytes(std::string_view page, std::size_t pos, std::string_view title)
{
    if (pos > page.size())
        return 0;
    const std::string there = foldCase(page.substr(pos, title.size()));
    return there == foldCase(title) ? title.size() : 0;
}

// Each paragraph "(1)", "(1a)", "(2)" … on a line of its own, by the rule
// the comparison lines them up by.
std::string paragraphLines(std::string_view body)
{
    return linePerParagraph(body);
}

// Words that say nothing of a provision's topic, however rare a text makes
// them: they never stand for it.
bool isFunctionWord(std::string_view word)
{
    static const std::set<std::string_view> kWords{
        "aber",     "alle",     "allen",   "aller",    "alles",   "als",     "also",    "andere",
        "anderen",  "anderer",  "anderes", "auch",     "beide",   "beiden",  "bereits", "bzw",
        "dabei",    "dafür",    "daher",   "damit",    "dann",    "darf",    "dass",    "davon",
        "dazu",     "denen",    "deren",   "dessen",   "diese",   "diesem",  "diesen",  "dieser",
        "dieses",   "doch",     "durch",   "dürfen",   "eine",    "einem",   "einen",   "einer",
        "eines",    "etwa",     "falls",   "gegen",    "haben",   "hier",    "ihre",    "ihrem",
        "ihren",    "ihrer",    "ihres",   "jede",     "jedem",   "jeden",   "jeder",   "jedes",
        "jedoch",   "kann",     "kein",    "keine",    "keinen",  "keiner",  "können",  "mehr",
        "muss",     "müssen",   "nach",    "nicht",    "noch",    "nur",     "ohne",    "oder",
        "schon",    "sein",     "seine",   "seinem",   "seinen",  "seiner",  "sich",    "sind",
        "soll",     "sollen",   "solche",  "solchen",  "soweit",  "sowie",   "sowohl",  "über",
        "unter",    "vom",      "von",     "weil",     "welche",  "wenn",    "werden",  "wird",
        "wurde",    "zwischen", "sofern",  "insoweit", "hierbei", "hierfür", "sonst",   "sonstige",
        "sonstigen"};
    return kWords.count(word) > 0;
}

struct Place {
    int page = 0;
    std::size_t pos = 0;
};

} // namespace

std::optional<ProvisionTitle> parseProvisionTitle(std::string_view title)
{
    title = trimmed(title);
    const std::size_t label = sectionLabelLength(title);
    if (label == 0)
        return std::nullopt;
    std::string_view rest = title.substr(label);
    if (!rest.empty() && rest[0] == ' ')
        rest.remove_prefix(1);
    if (isSectionReference(rest))
        return std::nullopt;
    const std::optional<std::string> number = canonicalNumber(title.substr(0, label));
    if (!number)
        return std::nullopt;
    return ProvisionTitle{*number, std::string(trimmed(rest))};
}

std::vector<Provision> splitProvisions(int document, const std::vector<std::string>& pages,
                                       const std::vector<Heading>& allHeadings)
{
    std::vector<std::string_view> shown;
    for (const std::string& p : pages)
        shown.push_back(shownText(p));
    const Furniture furniture = findFurniture(shown);
    const int pageCount = static_cast<int>(shown.size());
    // An outline may point past the pages that were read.
    std::vector<Heading> headings;
    std::copy_if(allHeadings.begin(), allHeadings.end(), std::back_inserter(headings),
                 [&](const Heading& h) { return h.page >= 0 && h.page < pageCount; });

    // Headings that open a provision, and the pages that list them.
    std::vector<std::optional<ProvisionTitle>> titles;
    std::map<int, std::pair<int, int>> perPage; // page → (provision headings, of them short)
    for (std::size_t k = 0; k < headings.size(); ++k) {
        const Heading& h = headings[k];
        titles.push_back(parseProvisionTitle(h.title));
        if (!titles.back())
            continue;
        // A contents line is followed by the next one at once.
        const bool nextOnPage = k + 1 < headings.size() && headings[k + 1].page == h.page;
        const std::size_t gap = nextOnPage && headings[k + 1].pos > h.pos
            ? headings[k + 1].pos - h.pos - std::min(headings[k + 1].pos - h.pos, h.title.size())
            : std::string::npos;
        auto& count = perPage[h.page];
        ++count.first;
        count.second += gap < 24 ? 1 : 0;
    }
    std::set<int> contents;
    for (const auto& [page, count] : perPage) {
        if (mentionsContents(shown[static_cast<std::size_t>(page)]) ||
            (count.first >= 3 && 2 * count.second >= count.first))
            contents.insert(page);
    }

    std::vector<Provision> out;
    for (std::size_t k = 0; k < headings.size(); ++k) {
        if (!titles[k] || contents.count(headings[k].page))
            continue;
        const Heading& h = headings[k];
        const Place end = k + 1 < headings.size() ? Place{headings[k + 1].page, headings[k + 1].pos}
                                                  : Place{pageCount - 1, shown.back().size()};
        Provision p;
        p.document = document;
        p.number = titles[k]->number;
        p.heading = titles[k]->heading;
        p.firstPage = p.lastPage = h.page;
        p.pos = h.pos;
        std::string body;
        for (int page = h.page; page <= end.page; ++page) {
            const auto i = static_cast<std::size_t>(page);
            const std::string_view text = shown[i];
            std::size_t begin = furniture.head[i];
            std::size_t stop = text.size() - std::min(text.size(), furniture.tail[i]);
            if (page == h.page)
                begin = std::max(begin,
                                 std::min(h.pos + titleBytes(text, h.pos, h.title), text.size()));
            if (page == end.page)
                stop = std::min(stop, end.pos);
            if (begin >= stop)
                continue;
            const std::string_view piece = trimmed(text.substr(begin, stop - begin));
            if (piece.empty())
                continue;
            if (!body.empty())
                body += ' ';
            body += piece;
            p.lastPage = page;
        }
        p.text = paragraphLines(body);
        out.push_back(std::move(p));
    }

    // A number given twice (contents spread over pages, a heading repeated
    // as a running head): the one with more text is the provision.
    std::map<std::string, std::size_t> longest;
    for (std::size_t k = 0; k < out.size(); ++k) {
        auto [it, fresh] = longest.emplace(out[k].number, k);
        if (!fresh && out[k].text.size() > out[it->second].text.size())
            it->second = k;
    }
    std::vector<Provision> kept;
    for (std::size_t k = 0; k < out.size(); ++k) {
        if (longest[out[k].number] == k)
            kept.push_back(std::move(out[k]));
    }
    return kept;
}

// ------------------------------------------------------------- references

std::optional<ProvisionReference> parseProvisionReference(std::string_view input)
{
    std::string text(trimmed(input));
    // "art 6", "ARTIKEL 6" and "§6" as typed.
    const std::string folded = foldCase(text.substr(0, 8));
    if (startsWith(folded, "artikel ")) {
        text.replace(0, 8, "Art. ");
    } else if (startsWith(folded, "art")) {
        std::size_t digits = 3;
        while (digits < text.size() && (text[digits] == '.' || text[digits] == ' '))
            ++digits;
        if (digits < text.size() && text[digits] >= '0' && text[digits] <= '9')
            text.replace(0, digits, "Art. ");
    }
    const std::size_t label = sectionLabelLength(text);
    if (label == 0)
        return std::nullopt;
    const std::optional<std::string> number =
        canonicalNumber(std::string_view(text).substr(0, label));
    if (!number)
        return std::nullopt;
    // What follows: the code's abbreviation, perhaps after "Abs. 2 Satz 1".
    std::vector<std::string> words;
    std::string_view rest = trimmed(std::string_view(text).substr(label));
    while (!rest.empty()) {
        const std::size_t blank = std::min(rest.find(' '), rest.size());
        words.emplace_back(rest.substr(0, blank));
        rest = trimmed(rest.substr(blank));
    }
    static const std::set<std::string> kParts{"abs.", "abs", "absatz", "satz", "s.", "nr.", "nr"};
    std::size_t first = 0;
    while (first + 1 < words.size() && kParts.count(foldCase(words[first])) &&
           isNumber(words[first + 1]))
        first += 2;
    auto squeeze = [](std::string_view s) {
        std::string out;
        for (const char c : foldCase(s)) {
            if (c != ' ' && c != '.' && c != '-')
                out += c;
        }
        return out;
    };
    std::string abbreviation;
    for (std::size_t k = first; k < words.size(); ++k)
        abbreviation += words[k];
    abbreviation = squeeze(abbreviation);
    if (abbreviation.empty())
        return std::nullopt;
    // The abbreviation alone (the first state that uses it), or with the
    // state's code or name after it; or the state's code or name alone.
    for (int pass = 0; pass < 2; ++pass) {
        for (int i = 0; i < kStateCount; ++i) {
            const State& s = kStates[static_cast<std::size_t>(i)];
            const std::string abbr = squeeze(s.abbreviation);
            const bool match = pass == 0 ? abbreviation == abbr + squeeze(s.code) ||
                    abbreviation == abbr + squeeze(s.name) || abbreviation == squeeze(s.code) ||
                    abbreviation == squeeze(s.name)
                                         : abbreviation == abbr;
            if (match)
                return ProvisionReference{i, *number};
        }
    }
    return std::nullopt;
}

// ----------------------------------------------------------------- words

std::vector<std::string> provisionWords(std::string_view text)
{
    const std::string folded = foldCase(text);
    std::vector<std::string> out;
    std::size_t i = 0;
    while (i < folded.size()) {
        std::size_t begin = i;
        char32_t c = decode(folded, i);
        if (!isLetter(c))
            continue;
        std::size_t end = i;
        std::size_t letters = 1;
        while (i < folded.size()) {
            std::size_t next = i;
            c = decode(folded, next);
            if (!isLetter(c))
                break;
            i = next;
            end = i;
            ++letters;
        }
        if (letters >= 3)
            out.emplace_back(folded.substr(begin, end - begin));
    }
    return out;
}

void WordStatistics::add(std::string_view heading, std::string_view text)
{
    std::vector<std::string> words = provisionWords(text);
    std::vector<std::string> inHeading = provisionWords(heading);
    words.insert(words.end(), inHeading.begin(), inHeading.end());
    std::sort(words.begin(), words.end());
    words.erase(std::unique(words.begin(), words.end()), words.end());
    for (std::string& w : words)
        ++documentFrequency[std::move(w)];
    ++provisions;
}

void ProvisionCorpus::add(std::int64_t id, int document, std::string_view heading,
                          std::string_view text)
{
    statistics.add(heading, text);
    entries.push_back({id, document, foldCase(heading), foldCase(text)});
}

const ProvisionCorpus::Entry* ProvisionCorpus::find(std::int64_t id) const
{
    const auto at = std::lower_bound(entries.begin(), entries.end(), id,
                                     [](const Entry& e, std::int64_t i) { return e.id < i; });
    return at != entries.end() && at->id == id ? &*at : nullptr;
}

std::vector<WeightedWord> topicWords(std::string_view topic)
{
    std::vector<WeightedWord> out;
    for (std::string& w : provisionWords(topic)) {
        if (std::none_of(out.begin(), out.end(),
                         [&](const WeightedWord& o) { return o.word == w; }))
            out.push_back({std::move(w), 1.0});
    }
    return out;
}

std::vector<WeightedWord> significantWords(const Provision& provision,
                                           const WordStatistics& statistics, std::size_t count)
{
    constexpr int kHeadingWeight = 3;
    std::map<std::string, int> tf;
    for (std::string& w : provisionWords(provision.text))
        ++tf[std::move(w)];
    for (std::string& w : provisionWords(provision.heading))
        tf[std::move(w)] += kHeadingWeight;
    struct Scored {
        double score;
        std::string word;
    };
    // The state's name and the code's title are no topic: every state's
    // code has its own.
    std::set<std::string, std::less<>> nameWords;
    for (const State& state : kStates) {
        for (const std::string_view text : {state.name, state.title}) {
            for (std::string& w : provisionWords(text))
                nameWords.insert(std::move(w));
        }
    }
    std::vector<Scored> scored;
    const double n = std::max(statistics.provisions, 1);
    for (const auto& [word, frequency] : tf) {
        // Short words are mostly articles and endings; long ones carry the topic.
        if (codePoints(word) < 4 || isFunctionWord(word) || nameWords.count(word))
            continue;
        const auto it = statistics.documentFrequency.find(word);
        const double df = it == statistics.documentFrequency.end() ? 1 : it->second;
        const double idf = std::log((n + 1) / (df + 0.5));
        if (idf <= 0)
            continue;
        scored.push_back({(1 + std::log(static_cast<double>(frequency))) * idf, word});
    }
    std::sort(scored.begin(), scored.end(), [](const Scored& a, const Scored& b) {
        return std::tie(b.score, a.word) < std::tie(a.score, b.word);
    });
    std::vector<WeightedWord> out;
    for (std::size_t k = 0; k < scored.size() && k < count; ++k)
        out.push_back({scored[k].word, std::pow(scored[k].score / scored.front().score, 2)});
    return out;
}

std::vector<std::string> wordPieces(std::string_view word)
{
    std::vector<std::size_t> starts;
    for (std::size_t i = 0; i < word.size();) {
        starts.push_back(i);
        decode(word, i);
    }
    if (starts.size() < kPieceLength)
        return starts.size() >= 3 ? std::vector<std::string>{std::string(word)}
                                  : std::vector<std::string>{};
    starts.push_back(word.size());
    std::vector<std::string> out;
    for (std::size_t k = 0; k + kPieceLength < starts.size(); ++k) {
        std::string piece(word.substr(starts[k], starts[k + kPieceLength] - starts[k]));
        if (std::find(out.begin(), out.end(), piece) == out.end())
            out.push_back(std::move(piece));
    }
    return out;
}

int WordStatistics::pieceFrequency(std::string_view piece) const
{
    int most = 0;
    for (const auto& [word, frequency] : documentFrequency) {
        if (frequency > most && word.find(piece) != std::string::npos)
            most = frequency;
    }
    return most;
}

std::vector<WeightedPiece> topicPieces(const std::vector<WeightedWord>& words,
                                       const WordStatistics& statistics)
{
    std::vector<WeightedPiece> out;
    const double n = std::max(statistics.provisions, 0);
    for (const WeightedWord& w : words) {
        const std::vector<std::string> pieces = wordPieces(w.word);
        for (const std::string& piece : pieces) {
            const double df = std::min<double>(statistics.pieceFrequency(piece), n);
            const double weight = w.weight / static_cast<double>(pieces.size()) *
                std::log(1 + (n - df + 0.5) / (df + 0.5));
            const auto known = std::find_if(
                out.begin(), out.end(), [&](const WeightedPiece& p) { return p.text == piece; });
            if (known != out.end())
                known->weight += weight;
            else
                out.push_back({piece, weight});
        }
    }
    return out;
}

std::vector<WeightedPiece> wordsAsPieces(const std::vector<WeightedWord>& words)
{
    std::vector<WeightedPiece> out;
    for (const WeightedWord& w : words)
        out.push_back({w.word, w.weight});
    return out;
}

double pieceStrength(const std::vector<WeightedPiece>& pieces, std::string_view foldedHeading,
                     std::string_view foldedText)
{
    double found = 0, total = 0;
    for (const WeightedPiece& p : pieces) {
        total += p.weight;
        if (foldedHeading.find(p.text) != std::string_view::npos) {
            found += p.weight;
            continue;
        }
        int count = 0;
        for (std::size_t at = foldedText.find(p.text);
             at != std::string_view::npos && count < kFullCount;
             at = foldedText.find(p.text, at + 1))
            ++count;
        found += p.weight * count / kFullCount;
    }
    return total > 0 ? found / total : 0;
}

} // namespace perimax::search
