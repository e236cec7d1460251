#include "search/provisions.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <map>
#include <set>
#include <tuple>

#include "core/states.h"
#include "search/paragraphs.h"
#include "search/references.h"
#include "search/text_rules.h"

namespace perimax::search {
namespace {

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

// An outline entry that holds only the number ("§ 6") leaves the heading
// printed below it as the text's first line: short, before the first
// paragraph, no sentence.
void takeHeadingFromText(Provision& p)
{
    constexpr std::size_t kMaxHeading = 100;
    const std::size_t end = std::min(p.text.find('\n'), p.text.size());
    const std::string_view first = trimmed(std::string_view(p.text).substr(0, end));
    if (first.empty() || first.size() > kMaxHeading || first.front() == '(' ||
        first.back() == '.' || first.back() == ':' || end == p.text.size())
        return;
    const unsigned char c = static_cast<unsigned char>(first.front());
    if (!((c >= 'A' && c <= 'Z') || c >= 0xC3))
        return;
    p.heading = std::string(first);
    p.text.erase(0, std::min(end + 1, p.text.size()));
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
    return ProvisionTitle{*number, std::string(headingAfterLabel(rest))};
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
        if (p.heading.empty())
            takeHeadingFromText(p);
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

} // namespace perimax::search
