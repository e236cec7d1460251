#include "search/query.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <set>

namespace perimax::search {
namespace {

using u8 = unsigned char;

bool isContinuation(u8 b) { return (b & 0xC0) == 0x80; }

// Length of the UTF-8 sequence starting at text[i], clipped to the text.
std::size_t sequenceLength(std::string_view text, std::size_t i)
{
    const u8 b = static_cast<u8>(text[i]);
    std::size_t n = b < 0x80 ? 1 : (b >> 5) == 0x6 ? 2 : (b >> 4) == 0xE ? 3 : (b >> 3) == 0x1E ? 4 : 1;
    n = std::min(n, text.size() - i);
    for (std::size_t k = 1; k < n; ++k) {
        if (!isContinuation(static_cast<u8>(text[i + k])))
            return k;
    }
    return n;
}

// Latin Extended-A capitals and their small letters; 0 for none.
char32_t foldExtendedA(char32_t cp)
{
    if (cp >= 0x100 && cp <= 0x137)
        return (cp % 2 == 0 && cp != 0x130) ? cp + 1 : cp; // İ would change length
    if (cp >= 0x139 && cp <= 0x148)
        return cp % 2 == 1 ? cp + 1 : cp;
    if (cp >= 0x14A && cp <= 0x177)
        return cp % 2 == 0 ? cp + 1 : cp;
    if (cp == 0x178)
        return 0xFF; // Ÿ → ÿ
    if (cp >= 0x179 && cp <= 0x17E)
        return cp % 2 == 1 ? cp + 1 : cp;
    return cp;
}

// A blank for the purpose of splitting and collapsing: ASCII blanks and
// control characters, and the no-break space. Returns its byte length, 0
// when text[i] starts something else.
std::size_t blankAt(std::string_view text, std::size_t i)
{
    const u8 b = static_cast<u8>(text[i]);
    if (b <= 0x20 || b == 0x7F)
        return 1;
    if (b == 0xC2 && i + 1 < text.size() && static_cast<u8>(text[i + 1]) == 0xA0)
        return 2;
    return 0;
}

// Byte length of a quote mark at text[i]: " „ “ ”; 0 for none.
std::size_t quoteAt(std::string_view text, std::size_t i)
{
    if (text[i] == '"')
        return 1;
    if (text.substr(i, 3) == "\xE2\x80\x9E" || text.substr(i, 3) == "\xE2\x80\x9C" ||
        text.substr(i, 3) == "\xE2\x80\x9D")
        return 3;
    return 0;
}

void addTerm(Query& query, std::string text, bool phrase)
{
    while (!text.empty() && text.back() == ' ')
        text.pop_back();
    if (text.empty())
        return;
    text = FoldCase(text);
    const bool known = std::any_of(query.terms.begin(), query.terms.end(),
                                   [&](const QueryTerm& t) { return t.text == text; });
    if (!known)
        query.terms.push_back({std::move(text), phrase});
}

std::string quoted(std::string_view token)
{
    std::string out = "\"";
    for (const char c : token) {
        out += c;
        if (c == '"')
            out += '"';
    }
    out += '"';
    return out;
}

bool startsWith(std::string_view text, std::string_view prefix)
{
    return text.substr(0, prefix.size()) == prefix;
}

// Words after "§ 6" that make the line a reference rather than a heading.
constexpr std::array<std::string_view, 22> kReferenceWords{
    "abs", "absatz", "satz", "s", "nr", "nummer", "bis", "und", "oder", "sowie", "gilt",
    "gelten", "ist", "sind", "in", "i", "buchst", "entsprechend", "findet", "finden", "des", "der"};

// "§ <digits>[letter]" at the start of a line: the byte length of that
// label, 0 for none.
std::size_t sectionLabel(std::string_view line)
{
    constexpr std::string_view kSection = "\xC2\xA7";
    if (!startsWith(line, kSection) || startsWith(line.substr(2), kSection))
        return 0;
    std::size_t i = kSection.size();
    if (i < line.size() && line[i] == ' ')
        ++i;
    const std::size_t digits = i;
    while (i < line.size() && line[i] >= '0' && line[i] <= '9')
        ++i;
    if (i == digits)
        return 0;
    if (i < line.size() && line[i] >= 'a' && line[i] <= 'z')
        ++i;
    if (i < line.size() && line[i] != ' ')
        return 0;
    return i;
}

bool isReference(std::string_view rest)
{
    if (rest.empty())
        return false;
    if (rest[0] == ',' || rest[0] == ';' || rest[0] == '.')
        return true;
    std::string word(rest.substr(0, rest.find(' ')));
    while (!word.empty() && (word.back() == '.' || word.back() == ',' || word.back() == ';'))
        word.pop_back();
    word = FoldCase(word);
    return std::find(kReferenceWords.begin(), kReferenceWords.end(), word) != kReferenceWords.end();
}

constexpr std::size_t kMaxHeadingBytes = 120;

} // namespace

std::string FoldCase(std::string_view utf8)
{
    std::string out;
    FoldCaseInto(utf8, out);
    return out;
}

void FoldCaseInto(std::string_view utf8, std::string& out)
{
    out.resize(utf8.size());
    const auto* s = reinterpret_cast<const u8*>(utf8.data());
    auto* d = reinterpret_cast<u8*>(out.data());
    const std::size_t n = utf8.size();
    constexpr std::uint64_t kHigh = 0x8080808080808080ULL;
    constexpr std::uint64_t kLow7 = 0x7F7F7F7F7F7F7F7FULL;

    // First 'A'..'Z', eight bytes at a time: bit 0x20 for each byte below
    // 0x80 that lies in the range (computed on seven bits, so no carry
    // crosses a byte).
    std::size_t i = 0;
    for (; i + 8 <= n; i += 8) {
        std::uint64_t w;
        std::memcpy(&w, s + i, 8);
        const std::uint64_t x = w & kLow7;
        const std::uint64_t atLeastA = x + 0x3F3F3F3F3F3F3F3FULL; // high bit: byte >= 'A'
        const std::uint64_t pastZ = x + 0x2525252525252525ULL;    // high bit: byte > 'Z'
        w |= ((atLeastA & ~pastZ & ~w) & kHigh) >> 2;
        std::memcpy(d + i, &w, 8);
    }
    for (; i < n; ++i)
        d[i] = (s[i] >= 'A' && s[i] <= 'Z') ? static_cast<u8>(s[i] + 32) : s[i];

    // Then the two-byte letters, found among the bytes with the high bit.
    auto foldPair = [&](std::size_t at) {
        const u8 b = s[at];
        if ((b != 0xC3 && b != 0xC4 && b != 0xC5) || at + 1 >= n || !isContinuation(s[at + 1]))
            return;
        const u8 c = s[at + 1];
        if (b == 0xC3) {
            if (c >= 0x80 && c <= 0x9E && c != 0x97) // À..Þ except ×
                d[at + 1] = static_cast<u8>(c + 0x20);
        } else {
            const char32_t f = foldExtendedA((char32_t(b & 0x1F) << 6) | (c & 0x3F));
            d[at] = static_cast<u8>(0xC0 | (f >> 6));
            d[at + 1] = static_cast<u8>(0x80 | (f & 0x3F));
        }
    };
    for (i = 0; i + 8 <= n; i += 8) {
        std::uint64_t w;
        std::memcpy(&w, s + i, 8);
        // Lead bytes 0xC3..0xC5 have 0x40 set as well as 0x80.
        for (std::uint64_t high = w & (w << 1) & kHigh; high != 0; high &= high - 1)
            foldPair(i + static_cast<std::size_t>(std::countr_zero(high) / 8));
    }
    for (; i < n; ++i)
        foldPair(i);
}

std::size_t CodePointCount(std::string_view utf8)
{
    return static_cast<std::size_t>(std::count_if(utf8.begin(), utf8.end(), [](char c) {
        return !isContinuation(static_cast<u8>(c));
    }));
}

Query ParseQuery(std::string_view input)
{
    Query query;
    std::string current;
    bool inPhrase = false;
    std::size_t i = 0;
    while (i < input.size()) {
        if (const std::size_t q = quoteAt(input, i)) {
            addTerm(query, std::move(current), inPhrase);
            current.clear();
            inPhrase = !inPhrase;
            i += q;
        } else if (const std::size_t b = blankAt(input, i)) {
            if (!inPhrase) {
                addTerm(query, std::move(current), false);
                current.clear();
            } else if (!current.empty() && current.back() != ' ') {
                current += ' ';
            }
            i += b;
        } else {
            const std::size_t n = sequenceLength(input, i);
            current.append(input.substr(i, n));
            i += n;
        }
    }
    addTerm(query, std::move(current), inPhrase);
    return query;
}

std::string TrigramMatchExpression(const Query& query)
{
    // A covering subset of each term's trigrams is as selective as all of
    // them and keeps the expression short.
    std::set<std::string> trigrams;
    for (const QueryTerm& term : query.terms) {
        std::vector<std::size_t> starts;
        for (std::size_t i = 0; i < term.text.size(); i += sequenceLength(term.text, i))
            starts.push_back(i);
        if (starts.size() < kTrigramLength)
            continue;
        auto trigramAt = [&](std::size_t k) {
            const std::size_t end =
                k + kTrigramLength < starts.size() ? starts[k + kTrigramLength] : term.text.size();
            return term.text.substr(starts[k], end - starts[k]);
        };
        const std::size_t last = starts.size() - kTrigramLength;
        for (std::size_t k = 0; k < last; k += kTrigramLength)
            trigrams.insert(trigramAt(k));
        trigrams.insert(trigramAt(last));
    }
    std::string expression;
    for (const std::string& t : trigrams) {
        if (!expression.empty())
            expression += " AND ";
        expression += quoted(t);
    }
    return expression;
}

std::vector<Range> FindMatches(const Query& query, std::string_view foldedText)
{
    std::vector<Range> ranges;
    for (const QueryTerm& term : query.terms) {
        bool found = false;
        for (std::size_t at = foldedText.find(term.text); at != std::string_view::npos;
             at = foldedText.find(term.text, at + term.text.size())) {
            ranges.push_back({at, at + term.text.size()});
            found = true;
        }
        if (!found)
            return {};
    }
    std::sort(ranges.begin(), ranges.end(),
              [](const Range& a, const Range& b) { return a.begin < b.begin; });
    std::vector<Range> merged;
    for (const Range& r : ranges) {
        if (!merged.empty() && r.begin <= merged.back().end)
            merged.back().end = std::max(merged.back().end, r.end);
        else
            merged.push_back(r);
    }
    return merged;
}

std::string MakeSnippet(std::string_view text, const std::vector<Range>& ranges, std::size_t width)
{
    constexpr std::size_t kLead = 60;
    const Range first = ranges.empty() ? Range{} : ranges.front();
    std::size_t start = first.begin > kLead ? first.begin - kLead : 0;
    if (start > 0) {
        // Begin after a blank, so that no word is cut.
        const std::size_t blank = text.find(' ', start);
        start = (blank != std::string_view::npos && blank < first.begin) ? blank + 1 : first.begin;
    }
    std::size_t end = std::max(start + width, first.end);
    if (end >= text.size()) {
        end = text.size();
    } else {
        const std::size_t blank = text.rfind(' ', end);
        if (blank != std::string_view::npos && blank >= first.end)
            end = blank;
        else
            while (end < text.size() && isContinuation(static_cast<u8>(text[end])))
                ++end;
    }

    std::string out;
    if (start > 0)
        out += "\xE2\x80\xA6 "; // …
    std::size_t at = start;
    for (const Range& r : ranges) {
        if (r.end <= start || r.begin >= end)
            continue;
        const std::size_t b = std::max(r.begin, start);
        const std::size_t e = std::min(r.end, end);
        out.append(text.substr(at, b - at));
        out += kHitBegin;
        out.append(text.substr(b, e - b));
        out += kHitEnd;
        at = e;
    }
    out.append(text.substr(at, end - at));
    if (end < text.size())
        out += " \xE2\x80\xA6";
    return out;
}

PageText NormalizePageText(std::string_view raw, int page)
{
    // Lines first, blanks collapsed inside each.
    std::vector<std::string> lines;
    std::string line;
    auto endLine = [&] {
        while (!line.empty() && line.back() == ' ')
            line.pop_back();
        if (!line.empty())
            lines.push_back(std::move(line));
        line.clear();
    };
    constexpr std::string_view kJoinedHyphen = "\xEF\xBF\xBE"; // U+FFFE
    for (std::size_t i = 0; i < raw.size();) {
        if (raw[i] == '\n' || raw[i] == '\r') {
            endLine();
            ++i;
        } else if (raw.substr(i, 3) == kJoinedHyphen) {
            i += 3;
        } else if (const std::size_t b = blankAt(raw, i)) {
            if (!line.empty() && line.back() != ' ')
                line += ' ';
            i += b;
        } else {
            const std::size_t n = sequenceLength(raw, i);
            line.append(raw.substr(i, n));
            i += n;
        }
    }
    endLine();

    PageText result;
    for (std::size_t k = 0; k < lines.size(); ++k) {
        if (!result.text.empty())
            result.text += ' ';
        const std::size_t pos = result.text.size();
        result.text += lines[k];

        const std::string_view l = lines[k];
        const std::size_t label = sectionLabel(l);
        if (label == 0 || l.size() > kMaxHeadingBytes)
            continue;
        std::string_view rest = l.substr(label);
        if (!rest.empty() && rest[0] == ' ')
            rest.remove_prefix(1);
        if (isReference(rest))
            continue;
        std::string title(l);
        if (rest.empty() && k + 1 < lines.size() && sectionLabel(lines[k + 1]) == 0 &&
            lines[k + 1].size() <= kMaxHeadingBytes)
            title += ' ' + lines[k + 1];
        result.headings.push_back({page, pos, std::move(title)});
    }
    return result;
}

const Heading* NearestHeading(const std::vector<Heading>& headings, int page, std::size_t pos)
{
    const auto after = std::upper_bound(
        headings.begin(), headings.end(), std::make_pair(page, pos),
        [](const std::pair<int, std::size_t>& at, const Heading& h) {
            return at < std::make_pair(h.page, h.pos);
        });
    return after == headings.begin() ? nullptr : &*(after - 1);
}

} // namespace perimax::search
