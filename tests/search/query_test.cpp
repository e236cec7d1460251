/*
 * Tests the query side of search. Typed text is parsed into case-folded word and phrase terms, and
 * those terms are matched as byte ranges against folded page text. The ranges feed snippets whose
 * hits are marked with \x01 and \x02 and whose cut ends are shown as an ellipsis. Terms also
 * become trigram match expressions for the SQLite index. Page text is normalized into one line
 * with § headings found in it, and a heading is looked up for a page and offset.
 */
#include <gtest/gtest.h>

#include "search/query.h"

namespace perimax::search {
namespace {

// Flattens a query into one string per term, with "|phrase" appended to phrase terms, so a single
// vector comparison checks both the text and the kind of each term.
std::vector<std::string> texts(const Query& q)
{
    std::vector<std::string> out;
    for (const QueryTerm& t : q.terms)
        out.push_back(t.text + (t.phrase ? "|phrase" : ""));
    return out;
}

TEST(ParseQuery, SplitsWordsFoldsCaseAndKeepsPhrases)
{
    struct Case {
        const char* input;
        std::vector<std::string> terms;
    };
    // Worked cases: an unclosed quote runs to the end of the input, a quote inside a word starts a
    // phrase there ("Wand\"Decke" gives a word and a phrase), empty quotes and blanks give no
    // terms, and "abc ABC Abc" folds to one term.
    const Case cases[] = {
        {"Abstandsfl", {"abstandsfl"}},
        {"  Brand\tSCHUTZ \n", {"brand", "schutz"}},
        {"\"der   Gebäude\" Öffnung", {"der gebäude|phrase", "öffnung"}},
        {"\xE2\x80\x9E"
         "Tragende W\xC3\x84NDE"
         "\xE2\x80\x9C",
         {"tragende wände|phrase"}}, // „…“
        {"\"offen bis zum Ende", {"offen bis zum ende|phrase"}},
        {"Wand\"Decke", {"wand", "decke|phrase"}},
        {"\"\" \"  \" \"", {}},
        {"", {}},
        {" \xC2\xA0 ", {}}, // a no-break space is a blank
        {"abc ABC Abc", {"abc"}},
        {"§ 6", {"\xC2\xA7", "6"}},
    };
    // The input is streamed on failure so the failing case is named.
    for (const Case& c : cases)
        EXPECT_EQ(texts(parseQuery(c.input)), c.terms) << c.input;
}

TEST(FoldCase, LowersLatinLettersAndKeepsEveryByteLength)
{
    struct Case {
        const char* in;
        const char* out;
    };
    // Cases where folding would change a byte count, such as ẞ or İ, expect the letter unchanged.
    const Case cases[] = {
        {"ÄÖÜ äöü ß ẞ", "äöü äöü ß ẞ"}, // the capital sharp s changes length: left alone
        {"ÀÁÂÃÅÆÇÈÉÊËÌÍÎÏÐÑÒÓÔÕØÙÚÛÝÞ", "àáâãåæçèéêëìíîïðñòóôõøùúûýþ"},
        {"× ÷", "× ÷"},
        {"ŁÓDŹ ŒUVRE Ÿ ĞİŞ", "łódź œuvre ÿ ğİş"}, // İ would lose a byte: left alone
        // Long ASCII runs take the fast path; the characters around A..Z stay.
        {"@ABCDEFGHIJKLMNOPQRSTUVWXYZ[`abcxyz{~", "@abcdefghijklmnopqrstuvwxyz[`abcxyz{~"},
        {"GEBÄUDEBRANDSCHUTZ IN ÄUSSEREN WÄNDEN", "gebäudebrandschutz in äusseren wänden"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(foldCase(c.in), c.out) << c.in;
        // Offsets from foldCase are used directly on the original text, so the byte length must
        // stay equal: "Ä" and "ä" are both two bytes.
        EXPECT_EQ(foldCase(c.in).size(), std::string(c.in).size()) << c.in;
    }
    // A sequence cut off at the end is copied, not read past.
    EXPECT_EQ(foldCase("AB\xC3"), "ab\xC3");
}

TEST(FindMatches, FindsFragmentsRequiresEveryTermAndMergesOverlaps)
{
    // Byte offsets: "ä" and "ü" take two bytes.
    const std::string page = foldCase("Der Gebäudebrandschutz gilt für Gebäude der Klasse 3.");
    // "der " takes 4 bytes and "gebäude" 8 (ä is two), so "brandschutz" runs from 12 to 23.
    EXPECT_EQ(findMatches(parseQuery("brandschutz"), page), (std::vector<Range>{{12, 23}}));
    EXPECT_EQ(findMatches(parseQuery("GEBÄUDE"), page), (std::vector<Range>{{4, 12}, {34, 42}}));
    // Two hits of "gebäude" and one of "klasse" give three ranges.
    EXPECT_EQ(findMatches(parseQuery("gebäude klasse"), page).size(), 3u);
    // One absent term empties the whole result, even though "gebäude" occurs.
    EXPECT_TRUE(findMatches(parseQuery("gebäude garage"), page).empty());
    // "gilt " ends at 29, "für" takes 4 bytes, then " gebäude der" brings the end to 46.
    EXPECT_EQ(findMatches(parseQuery("\"für gebäude der\""), page), (std::vector<Range>{{29, 46}}));
    // Phrases keep word order; the reversed pair is not found.
    EXPECT_TRUE(findMatches(parseQuery("\"gebäude für\""), page).empty());
    // "brand" and "brandschutz" overlap: one range.
    EXPECT_EQ(findMatches(parseQuery("brand brandschutz schutz"), page),
              (std::vector<Range>{{12, 23}}));
    EXPECT_TRUE(findMatches(parseQuery(""), page).empty());
}

TEST(TrigramMatchExpression, CoversEachLongTermByCodePoints)
{
    // Terms shorter than three code points add nothing, so only short terms give an empty
    // expression.
    EXPECT_EQ(trigramMatchExpression(parseQuery("ab zu")), "");
    EXPECT_EQ(trigramMatchExpression(parseQuery("abc")), "\"abc\"");
    EXPECT_EQ(trigramMatchExpression(parseQuery("abcd")), "\"abc\" AND \"bcd\"");
    // Trigrams step by three, and a last one ends at the final code point: abc, def, efg.
    EXPECT_EQ(trigramMatchExpression(parseQuery("abcdefg")), "\"abc\" AND \"def\" AND \"efg\"");
    // Three code points, five bytes.
    EXPECT_EQ(trigramMatchExpression(parseQuery("ÄUß")), "\"äuß\"");
    // A quote inside a term (quotes typed are syntax, so only built by hand).
    EXPECT_EQ(trigramMatchExpression(Query{{{"a\"bc", false}}}), "\"\"\"bc\" AND \"a\"\"b\"");
    // The phrase "x y" is exactly three code points, so it is one trigram; "zu" is dropped.
    EXPECT_EQ(trigramMatchExpression(parseQuery("\"x y\" zu")), "\"x y\"");
}

TEST(MakeSnippet, MarksHitsAndCutsAtBlanks)
{
    const std::string before(70, 'x');
    const std::string text =
        "Anfang " + before + " Öffnungen in Wänden sind " + std::string(200, 'y') + " Ende";
    // A byte offset into the UTF-8 text, as makeSnippet takes ranges in bytes.
    const std::size_t at = text.find("Wänden");
    // The run of x is cut off whole; the snippet ends before the run of y.
    EXPECT_EQ(makeSnippet(text, {{at, at + std::string("Wänden").size()}}),
              "\xE2\x80\xA6 Öffnungen in \x01Wänden\x02 sind \xE2\x80\xA6");

    // At the start of a short text: nothing cut, every hit marked.
    EXPECT_EQ(makeSnippet("Wand und Wand", {{0, 4}, {9, 13}}), "\x01Wand\x02 und \x01Wand\x02");

    // Without a blank to cut at, the cut still falls between characters.
    std::string umlauts;
    for (int i = 0; i < 200; ++i)
        umlauts += "ä";
    std::string expected = "\x01ä\x02";
    for (int i = 0; i < 25; ++i)
        expected += "ä";
    // The third argument is passed as 51 here; with no blank available, the cut falls between
    // whole "ä" characters and " …" is appended.
    EXPECT_EQ(makeSnippet(umlauts, {{0, 2}}, 51), expected + " \xE2\x80\xA6");
}

TEST(NormalizePageText, CollapsesBlanksAndFindsSectionHeadings)
{
    // The page number 4 is copied into every heading. U+FFFE and \x02 inside "Außenwänden"
    // disappear from the text (checked below).
    const PageText p = normalizePageText("  Landesbauordnung\r\n\r\n"
                                         "§ 6 Abstandsflächen,\tAbstände\r\n"
                                         "Vor den Außen\xEF\xBF\xBEwänden\x02 sind\n"
                                         "§ 6 Abs. 2 gilt entsprechend.\n"
                                         "§ 7\n"
                                         "Teilung von Grundstücken\n"
                                         "§§ 8 und 9 bleiben\n"
                                         "§ 9a Kinderspielplätze\n"
                                         "§ 10 (weggefallen)\n"
                                         "§ 11, soweit\n"
                                         "§12 Werbeanlagen\n" +
                                             std::string("§ 13 ") + std::string(130, 'x'),
                                         4);
    EXPECT_EQ(p.text.find("  "), std::string::npos);
    EXPECT_EQ(p.text.rfind("Landesbauordnung § 6 Abstandsflächen, Abstände Vor den", 0), 0u)
        << p.text;
    EXPECT_NE(p.text.find("Außenwänden sind"), std::string::npos);
    std::vector<std::string> titles;
    for (const Heading& h : p.headings) {
        EXPECT_EQ(h.page, 4);
        // Each heading's pos points at the first three bytes of its title in the normalized text.
        EXPECT_EQ(p.text.compare(h.pos, 3, h.title.substr(0, 3)), 0) << h.title;
        titles.push_back(h.title);
    }
    // "§ 6 Abs. 2", "§§ 8", "§ 11, soweit" and the long "§ 13" line give no heading; a bare "§ 7"
    // takes the next line as its title.
    EXPECT_EQ(titles,
              (std::vector<std::string>{"§ 6 Abstandsflächen, Abstände",
                                        "§ 7 Teilung von Grundstücken", "§ 9a Kinderspielplätze",
                                        "§ 10 (weggefallen)", "§12 Werbeanlagen"}));
}

TEST(NearestHeading, TakesTheLastOneAtOrBeforeThePlace)
{
    // Each heading is written as page, byte position, title.
    const std::vector<Heading> h{{1, 0, "§ 1"}, {1, 500, "§ 2"}, {3, 20, "§ 3"}};
    // A place before every heading gives nullptr.
    EXPECT_EQ(nearestHeading(h, 0, 900), nullptr);
    EXPECT_EQ(nearestHeading(h, 1, 499)->title, "§ 1");
    EXPECT_EQ(nearestHeading(h, 1, 500)->title, "§ 2");
    // A page with no heading of its own takes the last heading of an earlier page.
    EXPECT_EQ(nearestHeading(h, 2, 0)->title, "§ 2");
    EXPECT_EQ(nearestHeading(h, 3, 10)->title, "§ 2");
    EXPECT_EQ(nearestHeading(h, 9, 0)->title, "§ 3");
    EXPECT_EQ(nearestHeading({}, 3, 10), nullptr);
}

} // namespace
} // namespace perimax::search
