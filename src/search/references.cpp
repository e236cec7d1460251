/*
 * Reads provision labels at the start of a text and resolves code abbreviations against kCodes and
 * stateAt. afterKind and numberEnd are the scanner beneath everything: afterKind finds where the
 * number starts after the kind, and numberEnd finds where it stops. sectionLabelLength,
 * isSectionReference and headingAfterLabel together decide whether a page line opens a section.
 * canonicalNumber, bareNumber and sameNumber compare numbers. parseProvisionReference turns a
 * written reference into a code index and numbers, and codeReferenceName and provisionName write
 * the code's name back.
 */
#include "search/references.h"

#include <algorithm>
#include <array>

#include "core/codes.h"
#include "core/states.h"
#include "search/query.h"
#include "search/text_rules.h"

namespace perimax::search {
namespace {

constexpr std::string_view kSection = "\xC2\xA7";

// substr clamps to the text's size, so a prefix longer than the text compares unequal instead of
// throwing.
bool startsWith(std::string_view text, std::string_view prefix)
{
    return text.substr(0, prefix.size()) == prefix;
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// Words after "§ 6" that make the line a reference rather than a heading.
constexpr std::array<std::string_view, 22> kReferenceWords{
    "abs",    "absatz",       "satz",   "s",      "nr",  "nummer", "bis", "und",
    "oder",   "sowie",        "gilt",   "gelten", "ist", "sind",   "in",  "i",
    "buchst", "entsprechend", "findet", "finden", "des", "der"};

// Where the number starts after the kind: "§", "§§", "Art.", "Art",
// "Artikel"; npos when the text starts otherwise.
std::size_t afterKind(std::string_view text, bool* several = nullptr)
{
    std::size_t i = 0;
    if (startsWith(text, kSection)) {
        i = kSection.size();
        if (startsWith(text.substr(i), kSection)) {
            i += kSection.size();
            if (several)
                *several = true;
        }
    } else {
        const std::string folded = foldCase(text.substr(0, 8));
        if (startsWith(folded, "artikel"))
            i = 7;
        else if (startsWith(folded, "art."))
            i = 4;
        else if (startsWith(folded, "art ") || startsWith(folded, "art\xC2\xA0"))
            i = 3;
        else
            return std::string_view::npos;
    }
    while (i < text.size() && text[i] == ' ')
        ++i;
    return i < text.size() && isDigit(text[i]) ? i : std::string_view::npos;
}

// Digits and an optional letter at `i`; their end.
std::size_t numberEnd(std::string_view text, std::size_t i)
{
    while (i < text.size() && isDigit(text[i]))
        ++i;
    if (i < text.size() && text[i] >= 'a' && text[i] <= 'z' &&
        (i + 1 == text.size() || !(text[i + 1] >= 'a' && text[i + 1] <= 'z')))
        ++i;
    return i;
}

// Meaningful only for a label afterKind accepted, since anything not starting with kSection counts
// as an article.
bool isArticle(std::string_view label)
{
    return !startsWith(label, kSection);
}

// Letters of an abbreviation as compared: folded, without blanks, periods
// and dashes ("LBauO M-V" = "lbauomv").
std::string squeezed(std::string_view s)
{
    std::string out;
    for (const char c : foldCase(s)) {
        if (c != ' ' && c != '.' && c != '-')
            out += c;
    }
    return out;
}

// An earlier code in the table has the same abbreviation.
bool sharesAbbreviation(int document)
{
    const Code* code = codeAt(document);
    for (int i = 0; code && i < document; ++i) {
        if (kCodes[static_cast<std::size_t>(i)].abbreviation == code->abbreviation)
            return true;
    }
    return false;
}

} // namespace

// Rejects a doubled kSection and a number running into other characters. Art. 6a Abstand gives 7,
// while Art. 61b, gives 0 because a comma follows. The length returned stops before the blank or
// period.
std::size_t sectionLabelLength(std::string_view line)
{
    bool several = false;
    const std::size_t digits = afterKind(line, &several);
    if (digits == std::string_view::npos || several)
        return 0;
    const std::size_t end = numberEnd(line, digits);
    if (end < line.size() && line[end] != ' ' && line[end] != '.')
        return 0;
    return end;
}

bool isSectionReference(std::string_view rest)
{
    if (rest.empty())
        return false;
    // "§ 6." alone may stand above its title; "§ 6. Abstandsflächen" opens it.
    if (rest[0] == '.')
        return rest.size() > 1 && !(rest[1] == ' ' && rest.size() > 2);
    // A comma or semicolon continues a list of numbers, as in , 7 und 8.
    if (rest[0] == ',' || rest[0] == ';')
        return true;
    std::string word(rest.substr(0, rest.find(' ')));
    // Only the first word counts, with trailing punctuation stripped so that Abs. is looked up as
    // abs.
    while (!word.empty() && (word.back() == '.' || word.back() == ',' || word.back() == ';'))
        word.pop_back();
    if (word.empty())
        return false;
    // Running text wrapped after "nach": "§ 6 einzuhalten", "§ 34 BauGB
    // bleibt unberührt". A heading starts with a capital and is no other
    // code's abbreviation.
    const auto lower = [](char c) { return c >= 'a' && c <= 'z'; };
    const auto upper = [](char c) { return c >= 'A' && c <= 'Z'; };
    if (lower(word[0]))
        return true;
    // An initial capital with capitals inside marks an abbreviation when the word also has
    // lowercase letters, as BauGB, or at most four letters, as LBO. An all-capital word longer
    // than four, such as BAUORDNUNG, stays a heading unless it is one of kReferenceWords.
    const bool capitalsInside = std::any_of(word.begin() + 1, word.end(), upper);
    const bool small = std::any_of(word.begin() + 1, word.end(), lower);
    if (upper(word[0]) && capitalsInside && (small || word.size() <= 4))
        return true;
    // A word starting outside ASCII letters reaches only this lookup, which compares the folded
    // word exactly.
    word = foldCase(word);
    return std::find(kReferenceWords.begin(), kReferenceWords.end(), word) != kReferenceWords.end();
}

std::string_view headingAfterLabel(std::string_view rest)
{
    // Strips any run of blanks, periods, colons and hyphens, then at most one en dash and one em
    // dash in that order. An empty result tells normalizePageText that the label stands alone.
    while (
        !rest.empty() &&
        (rest.front() == ' ' || rest.front() == '.' || rest.front() == ':' || rest.front() == '-'))
        rest.remove_prefix(1);
    // En and em dashes.
    for (const std::string_view dash : {"\xE2\x80\x93", "\xE2\x80\x94"}) {
        if (startsWith(rest, dash))
            rest = trimmed(rest.substr(dash.size()));
    }
    return trimmed(rest);
}

std::optional<std::string> canonicalNumber(std::string_view label)
{
    // afterKind is called without several, so a doubled kSection label also yields the single
    // canonical form.
    const std::size_t digits = afterKind(trimmed(label));
    if (digits == std::string_view::npos)
        return std::nullopt;
    // The offset from afterKind refers to the trimmed text, so label must be trimmed the same way
    // before it is cut.
    label = trimmed(label);
    const std::string_view number = label.substr(digits, numberEnd(label, digits) - digits);
    return (isArticle(label) ? std::string("Art. ") : std::string(kSection) + " ") +
        std::string(number);
}

std::string_view bareNumber(std::string_view number)
{
    // Takes the first digit anywhere, so the kind's spelling does not matter: Art. 31 gives 31,
    // and text without a digit gives an empty view.
    const std::size_t digits = number.find_first_of("0123456789");
    if (digits == std::string_view::npos)
        return {};
    return number.substr(digits, numberEnd(number, digits) - digits);
}

bool sameNumber(std::string_view a, std::string_view b)
{
    const std::string_view x = bareNumber(a);
    // An empty bare number never matches, so two texts without digits are never the same
    // provision.
    return !x.empty() && x == bareNumber(b);
}

std::optional<ProvisionReference> parseProvisionReference(std::string_view input)
{
    const std::string_view text = trimmed(input);
    bool several = false;
    // several, set only for a doubled kSection, is what lets the loop read more than one number.
    std::size_t i = afterKind(text, &several);
    if (i == std::string_view::npos)
        return std::nullopt;
    const bool article = isArticle(text);
    ProvisionReference ref;
    // "§§ 6, 7", "§§ 6 und 7", "§§ 6 bis 8" (the first and the last).
    for (;;) {
        const std::size_t end = numberEnd(text, i);
        ref.numbers.push_back((article ? std::string("Art. ") : std::string(kSection) + " ") +
                              std::string(text.substr(i, end - i)));
        i = end;
        if (!several)
            break;
        // Between numbers the loop skips commas and blanks, then und, bis or u. once each; bis 8
        // gives the two ends only, not the numbers between. It stops at anything that is not a
        // digit and leaves i just after the last number.
        std::size_t next = i;
        while (next < text.size() && (text[next] == ',' || text[next] == ' '))
            ++next;
        for (const std::string_view joint : {"und ", "bis ", "u. "}) {
            if (startsWith(text.substr(next), joint))
                next += joint.size();
        }
        if (next >= text.size() || !isDigit(text[next]))
            break;
        i = next;
    }
    // The last number must end at a blank, a comma or the text's end, so § 6-7 HBO is no
    // reference.
    if (i < text.size() && text[i] != ' ' && text[i] != ',')
        return std::nullopt;

    // What follows: the code's abbreviation, perhaps after "Abs. 2 Satz 1".
    std::vector<std::string_view> words;
    std::string_view rest = trimmed(text.substr(i));
    while (!rest.empty() && (rest.front() == ',' || rest.front() == ' '))
        rest.remove_prefix(1);
    while (!rest.empty()) {
        const std::size_t blank = std::min(rest.find(' '), rest.size());
        words.push_back(rest.substr(0, blank));
        rest = trimmed(rest.substr(blank));
    }
    static const std::array<std::string_view, 7> kParts{"abs.", "abs", "absatz", "satz",
                                                        "s.",   "nr.", "nr"};
    std::size_t first = 0;
    // Skips leading pairs of a part word and a number: for Abs. 2 Satz 1 HBO, first becomes 4 and
    // only HBO is left.
    while (first + 1 < words.size() &&
           std::find(kParts.begin(), kParts.end(), foldCase(words[first])) != kParts.end() &&
           !bareNumber(words[first + 1]).empty())
        first += 2;
    std::string abbreviation;
    // The remaining words are squeezed and joined, so BauO NRW and BauONRW both give bauonrw.
    for (std::size_t k = first; k < words.size(); ++k)
        abbreviation += squeezed(words[k]);
    if (abbreviation.empty())
        return std::nullopt;
    // The abbreviation with the state's code or name after it, or the
    // state's code or name alone; then the abbreviation alone (the first
    // code that has it).
    for (int pass = 0; pass < 2; ++pass) {
        for (int d = 0; d < kCodeCount; ++d) {
            const Code& c = kCodes[static_cast<std::size_t>(d)];
            const State* s = stateAt(c.state);
            const std::string abbr = squeezed(c.abbreviation);
            // In each pass the first code in kCodes order wins. Pass 0 also accepts a state's code
            // or name alone, which picks that state's first code. A code whose state stateAt does
            // not know can only match in pass 1.
            const bool match = pass == 0 ? s &&
                    (abbreviation == abbr + squeezed(s->code) ||
                     abbreviation == abbr + squeezed(s->name) ||
                     abbreviation == squeezed(s->code) || abbreviation == squeezed(s->name))
                                         : abbreviation == abbr;
            if (match) {
                ref.document = d;
                return ref;
            }
        }
    }
    return std::nullopt;
}

std::string codeReferenceName(int document)
{
    const Code* code = codeAt(document);
    if (!code)
        return {};
    std::string name(code->abbreviation);
    // The first code with an abbreviation stays bare because pass 1 of parseProvisionReference
    // resolves a bare abbreviation to the earliest code holding it. Later codes get their state's
    // code, which pass 0 matches.
    if (const State* state = stateAt(code->state); state && sharesAbbreviation(document))
        (name += ' ') += state->code;
    return name;
}

std::string provisionName(int document, std::string_view number)
{
    const std::string code = codeReferenceName(document);
    // An unknown code has an empty name, which leaves the number alone; otherwise one blank joins
    // the two.
    return code.empty() ? std::string(number) : std::string(number) + " " + code;
}

} // namespace perimax::search
