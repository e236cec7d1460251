// The rules of provisions without PDFs: which headings open one, how a
// code's pages are split, how a reference is read and named, which word
// forms meet.
#include <gtest/gtest.h>

#include "core/states.h"
#include "search/provisions.h"
#include "search/references.h"
#include "search/word_forms.h"

namespace perimax::search {
namespace {

// A line counts as a heading only when it is "§" or "Art." with a number, then optionally a dot or
// dash and a title. Spellings such as "Artikel 6", "Art.6" and "§6a" come back as "Art. 6" and "§
// 6a". Lines continuing running text give nullopt, as do a sub-number like "6.2", "Abs.", a second
// "§", "§§", a bare "Artikel" and outline or contents titles.
TEST(ProvisionTitle, OpensAProvisionOnlyAsAHeading)
{
    const struct {
        const char* title;
        std::optional<ProvisionTitle> expected;
    } cases[] = {
        {"§ 6 Abstandsflächen, Abstände", ProvisionTitle{"§ 6", "Abstandsflächen, Abstände"}},
        {"§ 6 Abstandsflächen und Abstände", ProvisionTitle{"§ 6", "Abstandsflächen und Abstände"}},
        {"Art. 6 Abstandsflächen, Abstände", ProvisionTitle{"Art. 6", "Abstandsflächen, Abstände"}},
        {"Artikel 6 Abstandsflächen", ProvisionTitle{"Art. 6", "Abstandsflächen"}},
        {"Art.6 Abstandsflächen", ProvisionTitle{"Art. 6", "Abstandsflächen"}},
        {"§6a Teilung", ProvisionTitle{"§ 6a", "Teilung"}},
        {"§ 7", ProvisionTitle{"§ 7", ""}},
        {"§ 6. Abstandsflächen", ProvisionTitle{"§ 6", "Abstandsflächen"}},
        {"§ 6 – Abstandsflächen", ProvisionTitle{"§ 6", "Abstandsflächen"}},
        {"§ 6 ABSTANDSFLÄCHEN", ProvisionTitle{"§ 6", "ABSTANDSFLÄCHEN"}},
        {"§ 6.", ProvisionTitle{"§ 6", ""}},
        // Running text wrapped after "nach" or "gemäß".
        {"§ 6 einzuhalten sind.", std::nullopt},
        {"§ 34 BauGB bleibt unberührt.", std::nullopt},
        {"§ 6.2 gilt", std::nullopt},
        {"§ 6 Abs. 2 gilt entsprechend", std::nullopt},
        {"Art. 6 Abs. 2 gilt entsprechend", std::nullopt},
        {"§ 6 und § 7 gelten", std::nullopt},
        {"§§ 6 und 7", std::nullopt},
        {"Artikel", std::nullopt},
        {"Erster Teil – Allgemeine Vorschriften", std::nullopt},
        {"Inhaltsübersicht", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(parseProvisionTitle(c.title), c.expected) << c.title;
}

// The first field is the code's state index, the second the numbers in one spelling. Case, extra
// spaces and "Abs. 2" are ignored, and "§§" lists give one number each: "§§ 6 und 7 HBO" yields
// index 6 with {"§ 6", "§ 7"}. The longer abbreviation must win: "LBauO M-V" gives 7 while bare
// "LBauO" gives 10. Input with no known code, no number, or a word merely starting with "Art"
// gives nullopt.
TEST(ProvisionReference, NamesAStateByItsCodesAbbreviation)
{
    using Numbers = std::vector<std::string>;
    const struct {
        const char* input;
        std::optional<ProvisionReference> expected;
    } cases[] = {
        {"Art. 6 BayBO", ProvisionReference{1, Numbers{"Art. 6"}}},
        {"Art 6 BayBO", ProvisionReference{1, Numbers{"Art. 6"}}},
        {"Artikel 6 baybo", ProvisionReference{1, Numbers{"Art. 6"}}},
        {"art.6 BAYBO", ProvisionReference{1, Numbers{"Art. 6"}}},
        {"Art. 31 BayBO", ProvisionReference{1, Numbers{"Art. 31"}}},
        {"Artenschutz", std::nullopt},
        {"§ 5 NBauO", ProvisionReference{8, Numbers{"§ 5"}}},
        {"  §5   NBauO ", ProvisionReference{8, Numbers{"§ 5"}}},
        {"§ 48 BauO NRW", ProvisionReference{9, Numbers{"§ 48"}}},
        {"§ 6 Abs. 2 HBO", ProvisionReference{6, Numbers{"§ 6"}}},
        {"§ 6a HBO", ProvisionReference{6, Numbers{"§ 6a"}}},
        {"§§ 6, 7 HBO", ProvisionReference{6, Numbers{"§ 6", "§ 7"}}},
        {"§§ 6 und 7 HBO", ProvisionReference{6, Numbers{"§ 6", "§ 7"}}},
        {"§ 6 LBauO M-V", ProvisionReference{7, Numbers{"§ 6"}}},
        {"§ 6 LBauO", ProvisionReference{10, Numbers{"§ 6"}}},
        // "LBO" alone is Baden-Württemberg's; the others by code or name.
        {"§ 5 LBO", ProvisionReference{0, Numbers{"§ 5"}}},
        {"§ 5 LBO SH", ProvisionReference{14, Numbers{"§ 5"}}},
        {"§ 5 LBO Saarland", ProvisionReference{11, Numbers{"§ 5"}}},
        {"§ 5 Sachsen-Anhalt", ProvisionReference{13, Numbers{"§ 5"}}},
        {"Abstandsflächen", std::nullopt},
        {"§ 6", std::nullopt},
        {"§ 6 Abstandsflächen", std::nullopt},
        {"§ 6 XYZ", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(parseProvisionReference(c.input), c.expected) << c.input;
}

// A name the program makes is read back as the same code: the three codes
// called "LBO" included.
TEST(ProvisionReference, NamesReadBackAsTheirCode)
{
    // Every index below kStateCount is tried with three number styles. Each generated name must
    // parse back to the same index and the same single number, so a name that another code's
    // abbreviation also matched would fail here.
    for (int d = 0; d < kStateCount; ++d) {
        for (const char* number : {"§ 5", "Art. 31", "§ 6a"}) {
            const std::string name = provisionName(d, number);
            const std::optional<ProvisionReference> ref = parseProvisionReference(name);
            ASSERT_TRUE(ref) << name;
            EXPECT_EQ(ref->document, d) << name;
            EXPECT_EQ(ref->numbers, std::vector<std::string>{number}) << name;
        }
    }
    // These two pin the suffix that keeps index 14 apart from bare "LBO", which parses as index 0.
    EXPECT_EQ(provisionName(14, "§ 5"), "§ 5 LBO SH");
    EXPECT_EQ(provisionName(0, "§ 5"), "§ 5 LBO");
}

// canonicalNumber writes "§ " or "Art. " before the number and returns nullopt when there is none.
// sameNumber treats "§" and "Art." alike and compares the whole number, so "6" matches neither
// "16" nor "6a". bareNumber keeps the number without its sign.
TEST(ProvisionReference, OneSpellingOfANumber)
{
    EXPECT_EQ(canonicalNumber("§6a"), "§ 6a");
    EXPECT_EQ(canonicalNumber("Artikel 6"), "Art. 6");
    EXPECT_EQ(canonicalNumber("Art 6"), "Art. 6");
    EXPECT_EQ(canonicalNumber("Abstände"), std::nullopt);
    EXPECT_TRUE(sameNumber("§ 6", "Art. 6"));
    EXPECT_TRUE(sameNumber("§6", "§ 6"));
    EXPECT_FALSE(sameNumber("§ 6", "§ 6a"));
    EXPECT_FALSE(sameNumber("§ 6", "§ 16"));
    EXPECT_EQ(bareNumber("Art. 31"), "31");
}

// A code's pages as the index keeps them, from printed lines.
struct Code {
    // Normalized text of each page, indexed by page number as splitProvisions reads it.
    std::vector<std::string> pages;
    // Headings of all pages in one list, in page order, each carrying its page index.
    std::vector<Heading> headings;
};

// Each printed line gets a trailing newline before normalizePageText sees the page. That function
// returns the page's text and the headings it found there, and those headings are appended so
// later pages follow earlier ones.
Code codeOf(const std::vector<std::vector<std::string>>& printed)
{
    Code code;
    for (std::size_t p = 0; p < printed.size(); ++p) {
        std::string raw;
        for (const std::string& line : printed[p])
            raw += line + "\n";
        PageText text = normalizePageText(raw, static_cast<int>(p));
        code.pages.push_back(std::move(text.text));
        code.headings.insert(code.headings.end(), text.headings.begin(), text.headings.end());
    }
    return code;
}

// A contents page, running head and page number on every page, a reference
// at the start of a line, a provision running over a page.
TEST(SplitProvisions, FromHeadingsInThePageText)
{
    // Page 0 is a contents page, and the expectations show its "§" lines opening no provision. The
    // running head and "Seite" lines are absent from every text. "§ 3 Abs. 2" at a line start
    // stays in § 1. On page 3, "§ 3" and "Abstände" on separate lines still give number and
    // heading.
    const Code code = codeOf({
        {"Inhalt", "§ 1 Anwendungsbereich", "§ 2 Begriffe", "§ 3 Abstände", "Seite 1"},
        {"Landesbauordnung Musterland", "§ 1 Anwendungsbereich",
         "(1) Dieses Gesetz gilt für bauliche Anlagen.", "(2) Es gilt auch für Grundstücke nach",
         "§ 3 Abs. 2 und für andere Anlagen.", "§ 2 Begriffe", "(1) Bauliche Anlagen sind",
         "mit dem Erdboden verbundene Anlagen.", "Seite 2"},
        {"Landesbauordnung Musterland", "(2) Gebäude sind überdeckte bauliche Anlagen.",
         "(3) Ein Geschoss ist oberirdisch (1) wenn es hinausragt.", "Seite 3"},
        {"Landesbauordnung Musterland", "§ 3", "Abstände", "Gebäude halten Abstand von der Grenze.",
         "Seite 4"},
    });
    // The first argument comes back as each provision's document field. § 2 runs from page 1 to
    // page 2, and its mid-sentence "(1)" does not start a line.
    const std::vector<Provision> provisions = splitProvisions(4, code.pages, code.headings);
    ASSERT_EQ(provisions.size(), 3u);
    const struct {
        const char* number;
        const char* heading;
        int first, last;
        const char* text;
    } expected[] = {
        {"§ 1", "Anwendungsbereich", 1, 1,
         "(1) Dieses Gesetz gilt für bauliche Anlagen.\n(2) Es gilt auch für Grundstücke nach § 3 "
         "Abs. 2 und für andere Anlagen."},
        {"§ 2", "Begriffe", 1, 2,
         "(1) Bauliche Anlagen sind mit dem Erdboden verbundene Anlagen.\n(2) Gebäude sind "
         "überdeckte bauliche Anlagen.\n(3) Ein Geschoss ist oberirdisch (1) wenn es "
         "hinausragt."},
        {"§ 3", "Abstände", 3, 3, "Gebäude halten Abstand von der Grenze."},
    };
    for (std::size_t k = 0; k < provisions.size(); ++k) {
        const Provision& p = provisions[k];
        SCOPED_TRACE(p.number);
        EXPECT_EQ(p.document, 4);
        EXPECT_EQ(p.number, expected[k].number);
        EXPECT_EQ(p.heading, expected[k].heading);
        EXPECT_EQ(p.firstPage, expected[k].first);
        EXPECT_EQ(p.lastPage, expected[k].last);
        EXPECT_EQ(p.text, expected[k].text);
        // pos is a byte offset into the first page's text where the heading starts. "§" takes two
        // bytes in UTF-8 and the space makes the third, so the three bytes there must read "§ ".
        EXPECT_EQ(code.pages[static_cast<std::size_t>(p.firstPage)].substr(p.pos, 3), "§ ");
    }
}

TEST(SplitProvisions, ArticlesAndHeadingsOfOtherKinds)
{
    // Outline titles as headings: a part ends the provision before it and
    // opens none; a title not found on its page stands at the page's top.
    std::vector<std::string> pages = {
        "Bayerische Bauordnung Art. 1 Anwendungsbereich (1) Dieses Gesetz gilt. Zweiter Teil "
        "Das Grundstück",
        "Bayerische Bauordnung Art. 6 Abstandsflächen, Abstände (1) Vor den Außenwänden sind "
        "Abstandsflächen freizuhalten. (2) Sie liegen auf dem Grundstück.",
        "Bayerische Bauordnung (3) Sie dürfen sich nicht überdecken."};
    // Entries are page, offset and title. Offset 22 is where "Art." follows "Bayerische Bauordnung
    // " (10 + 1 + 10 + 1 bytes), and the part title's offset is found with find.
    const std::vector<Heading> headings = {
        {0, 22, "Art. 1 Anwendungsbereich"},
        {0, pages[0].find("Zweiter"), "Zweiter Teil Das Grundstück"},
        {1, 22, "Art. 6 Abstandsflächen, Abstände"},
    };
    // The part title ends Art. 1 at "Zweiter Teil" without opening a third provision. Art. 6
    // continues past page 2's running head, and its text has one paragraph per line.
    const std::vector<Provision> provisions = splitProvisions(1, pages, headings);
    ASSERT_EQ(provisions.size(), 2u);
    EXPECT_EQ(provisions[0].number, "Art. 1");
    EXPECT_EQ(provisions[0].text, "(1) Dieses Gesetz gilt.");
    EXPECT_EQ(provisions[1].number, "Art. 6");
    EXPECT_EQ(provisions[1].heading, "Abstandsflächen, Abstände");
    EXPECT_EQ(provisions[1].lastPage, 2);
    EXPECT_EQ(provisions[1].text,
              "(1) Vor den Außenwänden sind Abstandsflächen freizuhalten.\n(2) Sie liegen auf dem "
              "Grundstück.\n(3) Sie dürfen sich nicht überdecken.");
}

TEST(SplitProvisions, NothingWithoutHeadingsAndNoNumberTwice)
{
    EXPECT_TRUE(splitProvisions(0, {"Text ohne Gliederung."}, {}).empty());
    EXPECT_TRUE(splitProvisions(0, {}, {}).empty());
    // The same number again (a running head) leaves the provision with the
    // text; a heading past the last page does not end it.
    const std::vector<std::string> pages = {"§ 1 Zweck (1) Ein langer Text über den Zweck.",
                                            "§ 1 Zweck", "(2) Noch mehr."};
    // Page 1 repeats the number already open, so no second § 1 starts, and the provision keeps
    // page 0 as firstPage. The page-5 heading lies past the three pages.
    const std::vector<Provision> provisions =
        splitProvisions(0, pages, {{0, 0, "§ 1 Zweck"}, {1, 0, "§ 1 Zweck"}, {5, 0, "§ 9 Fern"}});
    ASSERT_EQ(provisions.size(), 1u);
    EXPECT_EQ(provisions[0].text, "(1) Ein langer Text über den Zweck.");
    EXPECT_EQ(provisions[0].firstPage, 0);
    // With only the page-1 heading, the provision starts there and runs to page 2, the last page,
    // because the page-5 heading cannot end it.
    const std::vector<Provision> last =
        splitProvisions(0, pages, {{1, 0, "§ 1 Zweck"}, {5, 0, "§ 9 Fern"}});
    ASSERT_EQ(last.size(), 1u);
    EXPECT_EQ(last[0].text, "(2) Noch mehr.");
    EXPECT_EQ(last[0].lastPage, 2);
}

TEST(WordForms, SingularAndPluralMeet)
{
    // Words come back lowercased. The bracketed "§ 6", the dash, the digit and the one-letter "m"
    // give no word.
    EXPECT_EQ(provisionWords("Die Abstandsflächen (§ 6) – ÄUSSERE Wände, 3 m"),
              (std::vector<std::string>{"die", "abstandsflächen", "äussere", "wände"}));
    const struct {
        const char* a;
        const char* b;
    } same[] = {
        {"stellplatz", "stellplätze"},
        {"abstandsfläche", "abstandsflächen"},
        {"aufzug", "aufzüge"},
        {"brandwand", "brandwände"},
        {"rettungsweg", "rettungswege"},
        {"treppe", "treppen"},
        {"barrierefreiheit", "barrierefreies"},
        {"kinderspielplatz", "kinderspielplätze"},
    };
    // stemWord must map singular and plural, and "barrierefreiheit" with "barrierefreies", to one
    // stem, while "treppenraum" stays apart from "treppe". Its output writes "ß" as "ss", as in
    // "außenwände" → "aussenwand".
    for (const auto& c : same)
        EXPECT_EQ(stemWord(c.a), stemWord(c.b)) << c.a << " / " << c.b;
    EXPECT_NE(stemWord("treppe"), stemWord("treppenraum"));
    EXPECT_EQ(stemWord("außenwände"), "aussenwand");
    EXPECT_TRUE(isFunctionWord("müssen"));
    EXPECT_FALSE(isFunctionWord("stellplätze"));
}

// Words are read from the UTF-8 bytes themselves: what parts a word there
// must part it as in the text's characters, and the spans are bytes.
TEST(WordForms, WordsReadFromUtf8)
{
    const struct {
        std::string text;
        std::vector<std::string> words;
    } cases[] = {
        {"straße und maß", {"straße", "und", "maß"}},
        // A combining mark stays inside its word, and cannot start one.
        {"cafe\u0301 \u0301abc", {"cafe\u0301", "abc"}},
        // Digits, signs and punctuation part words; two letters are none.
        {"abc1def §gh ab ijk–lmn", {"abc", "def", "ijk", "lmn"}},
        // A letter beyond the BMP parts words as two surrogates would.
        {"abc\U0001D400"
         "def",
         {"abc", "def"}},
        // Broken sequences part words and are never read past the end.
        {"abc\xC3"
         "def\xE2\x82"
         "ghi\xC0\xAF"
         "jkl\xF0",
         {"abc", "def", "ghi", "jkl"}},
        {"abc\xED\xA0\x80"
         "def",
         {"abc", "def"}},
    };
    for (const auto& c : cases) {
        std::vector<std::string> words;
        // Spans are byte offsets with end exclusive, so end - begin is the length substr needs,
        // and "straße" stays one word although "ß" takes two bytes.
        for (const auto& [begin, end] : wordSpans(c.text))
            words.push_back(c.text.substr(begin, end - begin));
        EXPECT_EQ(words, c.words) << c.text;
    }
}

} // namespace
} // namespace perimax::search
