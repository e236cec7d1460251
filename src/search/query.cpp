/*
 * Turns a user's search string into normalised terms and derives from them an FTS5 trigram
 * expression that preselects pages. It then finds every term's byte ranges in a folded page text
 * and cuts a marked snippet around the first one. normalizePageText splits a page's shown text
 * back into its lines to pick section headings by the rules in references.h. nearestHeading looks
 * up the heading in force at a hit in a list sorted by page and position. Offsets found in folded
 * text are used directly on the unfolded text, which relies on foldCase keeping each character's
 * byte length.
 */
#include "search/query.h"

#include <algorithm>
#include <array>
#include <set>

#include "search/text_rules.h"

namespace perimax::search {
namespace {

// Quote marks that open or close a phrase: " „ “ ”.
bool isQuote(QChar c)
{
    return c == QLatin1Char('"') || c.unicode() == 0x201E || c.unicode() == 0x201C ||
        c.unicode() == 0x201D;
}

// Adds one normalised term unless it is empty or its text is already present. A repeat keeps the
// phrase flag of its first occurrence, so a quoted ab after the word ab stays a plain word.
void addTerm(Query& query, const QString& term, bool phrase)
{
    std::string text = normaliseTerm(term).toStdString();
    if (text.empty())
        return;
    const bool known = std::any_of(query.terms.begin(), query.terms.end(),
                                   [&](const QueryTerm& t) { return t.text == text; });
    if (!known)
        query.terms.push_back({std::move(text), phrase});
}

// Wraps a trigram in double quotes as an FTS5 string and doubles each quote inside it, so a"b
// becomes "a""b".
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

// Lines longer than this are taken neither as headings nor as the title line that a bare label
// pulls in.
constexpr std::size_t kMaxHeadingBytes = 120;

} // namespace

std::string foldCase(std::string_view utf8)
{
    std::string out;
    foldCaseInto(utf8, out);
    return out;
}

void foldCaseInto(std::string_view utf8, std::string& out)
{
    foldCaseUtf8Into(utf8, out);
}

std::size_t codePointCount(std::string_view utf8)
{
    return static_cast<std::size_t>(
        std::count_if(utf8.begin(), utf8.end(), [](char c) { return !isUtf8Continuation(c); }));
}

// Scans characters with one flag that says whether the scan is inside quotes. A quote mark flushes
// the collected text with the current flag and toggles it, and a blank outside quotes flushes it
// as a word. For brand "tür schutz" this gives brand as a word and tür schutz as a phrase; in
// ab"cd" the quote ends ab as a word.
Query parseQuery(std::string_view input)
{
    Query query;
    const QString text = QString::fromUtf8(input.data(), static_cast<qsizetype>(input.size()));
    QString current;
    bool inPhrase = false;
    for (const QChar c : text) {
        if (isQuote(c)) {
            addTerm(query, current, inPhrase);
            current.clear();
            inPhrase = !inPhrase;
        } else if (isBlank(c.unicode()) && !inPhrase) {
            addTerm(query, current, false);
            current.clear();
        } else {
            current += c; // blanks in a phrase collapse in normaliseTerm
        }
    }
    // Flushes the tail; a quote left open makes it a phrase.
    addTerm(query, current, inPhrase);
    return query;
}

std::string trigramMatchExpression(const Query& query)
{
    // A covering subset of each term's trigrams is as selective as all of
    // them and keeps the expression short.
    std::set<std::string> trigrams;
    for (const QueryTerm& term : query.terms) {
        // Byte offsets of each code point, so that a trigram is three characters, not three bytes.
        std::vector<std::size_t> starts;
        for (std::size_t i = 0; i < term.text.size(); i += utf8SequenceLength(term.text, i))
            starts.push_back(i);
        // A term under three characters has no trigram and constrains nothing here.
        if (starts.size() < kTrigramLength)
            continue;
        auto trigramAt = [&](std::size_t k) {
            const std::size_t end =
                k + kTrigramLength < starts.size() ? starts[k + kTrigramLength] : term.text.size();
            return term.text.substr(starts[k], end - starts[k]);
        };
        // Takes trigrams at steps of three and then the final one, which may overlap the one
        // before. For abcdefg, last is 4 and the set gets abc, def and efg, so every character is
        // covered. With exactly three characters the loop is skipped and only the whole term is
        // added.
        const std::size_t last = starts.size() - kTrigramLength;
        for (std::size_t k = 0; k < last; k += kTrigramLength)
            trigrams.insert(trigramAt(k));
        trigrams.insert(trigramAt(last));
    }
    // The std::set has already sorted the trigrams and removed those shared between terms.
    std::string expression;
    for (const std::string& t : trigrams) {
        if (!expression.empty())
            expression += " AND ";
        expression += quoted(t);
    }
    return expression;
}

std::vector<Range> findMatches(const Query& query, std::string_view foldedText)
{
    std::vector<ByteRange> found;
    for (const QueryTerm& term : query.terms) {
        // findTermUtf8 appends this term's ranges to found; one term without an occurrence rules
        // out the page.
        if (!findTermUtf8(term.text, foldedText, found))
            return {};
    }
    std::sort(found.begin(), found.end(),
              [](const ByteRange& a, const ByteRange& b) { return a.begin < b.begin; });
    std::vector<Range> merged;
    // Merges ranges that overlap or touch, since begin <= end includes equality: [2,5) and [5,8)
    // become [2,8), and [2,6) with [4,7) becomes [2,7).
    for (const ByteRange& r : found) {
        if (!merged.empty() && r.begin <= merged.back().end)
            merged.back().end = std::max(merged.back().end, r.end);
        else
            merged.push_back({r.begin, r.end});
    }
    return merged;
}

std::string makeSnippet(std::string_view indexText, const std::vector<Range>& ranges,
                        std::size_t width)
{
    const std::string_view text = shownText(indexText);
    constexpr std::size_t kLead = 60;
    // Without ranges the window starts at the text's beginning and spans width bytes.
    const Range first = ranges.empty() ? Range{} : ranges.front();
    // Aims 60 bytes before the first hit: for a hit at 100 this is 40, and a blank at 43 moves the
    // start to 44. With no blank before the hit, the snippet starts at the hit itself, so start is
    // always 0, just after a blank, or the hit's start.
    std::size_t start = first.begin > kLead ? first.begin - kLead : 0;
    if (start > 0) {
        // Begin after a blank, so that no word is cut.
        const std::size_t blank = text.find(' ', start);
        start = (blank != std::string_view::npos && blank < first.begin) ? blank + 1 : first.begin;
    }
    // The window covers at least the whole first hit. Its end moves back to the last blank at or
    // before it unless that blank lies inside the first hit; otherwise it moves forward past
    // continuation bytes so that no character is split.
    std::size_t end = std::max(start + width, first.end);
    if (end >= text.size()) {
        end = text.size();
    } else {
        const std::size_t blank = text.rfind(' ', end);
        if (blank != std::string_view::npos && blank >= first.end)
            end = blank;
        else
            while (end < text.size() && isUtf8Continuation(text[end]))
                ++end;
    }

    std::string out;
    if (start > 0)
        out += "\xE2\x80\xA6 "; // …
    std::size_t at = start;
    // Relies on ranges being sorted and disjoint, as findMatches returns them, so each range
    // begins at or after at. Ranges outside the window are skipped, and one crossing its edge is
    // clipped to it.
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

PageText normalizePageText(std::string_view raw, int page)
{
    const NormalisedText normalised =
        normaliseText(QString::fromUtf8(raw.data(), static_cast<qsizetype>(raw.size())), false);
    PageText result;
    result.text = indexText(normalised);
    if (normalised.text.isEmpty())
        return result;

    // The lines, one blank between each and the next.
    const std::string_view shown = shownText(result.text);
    // Line starts as byte offsets; the sentinel one past the end lets the last line be cut like
    // the others.
    std::vector<std::size_t> starts = utf8Offsets(normalised.text, normalised.lineStarts);
    starts.push_back(shown.size() + 1);
    std::vector<std::string_view> lines;
    // Each line ends one byte before the next start, which drops the blank between them: for ab cd
    // with starts 0, 3 and the sentinel 6, the lines are ab and cd.
    for (std::size_t k = 0; k + 1 < starts.size(); ++k)
        lines.push_back(shown.substr(starts[k], starts[k + 1] - 1 - starts[k]));

    for (std::size_t k = 0; k < lines.size(); ++k) {
        const std::string_view l = lines[k];
        const std::size_t label = sectionLabelLength(l);
        if (label == 0 || l.size() > kMaxHeadingBytes)
            continue;
        std::string_view rest = l.substr(label);
        // Drops the single blank after the label, so rest starts at the word the reference test
        // looks at.
        if (!rest.empty() && rest[0] == ' ')
            rest.remove_prefix(1);
        if (isSectionReference(rest))
            continue;
        std::string title(l);
        if (headingAfterLabel(rest).empty() && k + 1 < lines.size() &&
            sectionLabelLength(lines[k + 1]) == 0 && lines[k + 1].size() <= kMaxHeadingBytes)
            (title += ' ') += lines[k + 1];
        // pos is the line's byte offset in the shown text.
        result.headings.push_back({page, starts[k], std::move(title)});
    }
    return result;
}

const Heading* nearestHeading(const std::vector<Heading>& headings, int page, std::size_t pos)
{
    // upper_bound finds the first heading strictly after (page, pos), and the one before it is the
    // last at or before. With headings at (2,0), (2,500) and (3,10), a place at (2,400) gets
    // (2,0), and a place on page 1 gets none.
    const auto after =
        std::upper_bound(headings.begin(), headings.end(), std::make_pair(page, pos),
                         [](const std::pair<int, std::size_t>& at, const Heading& h) {
                             return at < std::make_pair(h.page, h.pos);
                         });
    return after == headings.begin() ? nullptr : &*(after - 1);
}

} // namespace perimax::search
