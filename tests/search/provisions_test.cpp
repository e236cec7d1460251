// The rules of provisions without PDFs: which headings open one, how a
// code's pages are split, how a reference is read, how words are weighed.
#include <gtest/gtest.h>

#include "search/provisions.h"

namespace perimax::search {
namespace {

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

TEST(ProvisionReference, NamesAStateByItsCodesAbbreviation)
{
    const struct {
        const char* input;
        std::optional<ProvisionReference> expected;
    } cases[] = {
        {"Art. 6 BayBO", ProvisionReference{1, "Art. 6"}},
        {"Art 6 BayBO", ProvisionReference{1, "Art. 6"}},
        {"Artikel 6 baybo", ProvisionReference{1, "Art. 6"}},
        {"art.6 BAYBO", ProvisionReference{1, "Art. 6"}},
        {"Artenschutz", std::nullopt},
        {"§ 5 NBauO", ProvisionReference{8, "§ 5"}},
        {"  §5   NBauO ", ProvisionReference{8, "§ 5"}},
        {"§ 48 BauO NRW", ProvisionReference{9, "§ 48"}},
        {"§ 6 Abs. 2 HBO", ProvisionReference{6, "§ 6"}},
        {"§ 6 LBauO M-V", ProvisionReference{7, "§ 6"}},
        {"§ 6 LBauO", ProvisionReference{10, "§ 6"}},
        // "LBO" alone is Baden-Württemberg's; the others by code or name.
        {"§ 5 LBO", ProvisionReference{0, "§ 5"}},
        {"§ 5 LBO SH", ProvisionReference{14, "§ 5"}},
        {"§ 5 LBO Saarland", ProvisionReference{11, "§ 5"}},
        {"§ 5 Sachsen-Anhalt", ProvisionReference{13, "§ 5"}},
        {"Abstandsflächen", std::nullopt},
        {"§ 6", std::nullopt},
        {"§ 6 Abstandsflächen", std::nullopt},
        {"§ 6 XYZ", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(parseProvisionReference(c.input), c.expected) << c.input;
}

// A code's pages as the index keeps them, from printed lines.
struct Code {
    std::vector<std::string> pages;
    std::vector<Heading> headings;
};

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
    const std::vector<Heading> headings = {
        {0, 22, "Art. 1 Anwendungsbereich"},
        {0, pages[0].find("Zweiter"), "Zweiter Teil Das Grundstück"},
        {1, 22, "Art. 6 Abstandsflächen, Abstände"},
    };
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
    const std::vector<Provision> provisions =
        splitProvisions(0, pages, {{0, 0, "§ 1 Zweck"}, {1, 0, "§ 1 Zweck"}, {5, 0, "§ 9 Fern"}});
    ASSERT_EQ(provisions.size(), 1u);
    EXPECT_EQ(provisions[0].text, "(1) Ein langer Text über den Zweck.");
    EXPECT_EQ(provisions[0].firstPage, 0);
    const std::vector<Provision> last =
        splitProvisions(0, pages, {{1, 0, "§ 1 Zweck"}, {5, 0, "§ 9 Fern"}});
    ASSERT_EQ(last.size(), 1u);
    EXPECT_EQ(last[0].text, "(2) Noch mehr.");
    EXPECT_EQ(last[0].lastPage, 2);
}

TEST(ProvisionWords, PiecesFindCompoundsAndTheirParts)
{
    EXPECT_EQ(provisionWords("Die Abstandsflächen (§ 6) – ÄUSSERE Wände, 3 m"),
              (std::vector<std::string>{"die", "abstandsflächen", "äussere", "wände"}));
    EXPECT_EQ(wordPieces("abstand"), (std::vector<std::string>{"absta", "bstan", "stand"}));
    EXPECT_EQ(wordPieces("bad"), (std::vector<std::string>{"bad"}));
    EXPECT_TRUE(wordPieces("zu").empty());

    // Lower Saxony's text holds the parts of "Abstandsflächen", not the
    // compound: a share, counted by how often each piece occurs.
    const std::vector<WeightedWord> topic = topicWords("Abstandsflächen");
    const std::vector<WeightedPiece> even = topicPieces(topic, WordStatistics{});
    const double parts = pieceStrength(
        even, "grenzabstände",
        "einen abstand von der grenze halten; der abstand und nochmals abstand, außenflächen");
    EXPECT_GT(parts, 0.2);
    EXPECT_LT(parts, 0.6);
    EXPECT_DOUBLE_EQ(pieceStrength(even, "abstandsflächen, abstände", ""), 1.0);
    EXPECT_DOUBLE_EQ(pieceStrength(even, "", "keine davon"), 0.0);
    // Mentioned once it counts a third; three times in full.
    EXPECT_NEAR(pieceStrength(even, "", "die abstandsflächen"), 1.0 / kFullCount, 1e-9);
    EXPECT_DOUBLE_EQ(pieceStrength(even, "", "abstandsflächen abstandsflächen abstandsflächen"), 1);

    // A piece that every provision holds weighs nothing beside a rare one.
    WordStatistics statistics;
    for (int k = 0; k < 20; ++k)
        statistics.add("", "Ein Bestand und ein Zustand");
    statistics.add("", "Der Abstand");
    const std::vector<WeightedPiece> weighed = topicPieces({{"abstand", 1.0}}, statistics);
    ASSERT_EQ(weighed.size(), 3u); // absta, bstan, stand
    EXPECT_EQ(statistics.pieceFrequency("stand"), 20);
    EXPECT_EQ(statistics.pieceFrequency("absta"), 1);
    EXPECT_LT(weighed[2].weight * 10, weighed[0].weight);
}

TEST(ProvisionWords, SignificantWordsAreRareInOtherProvisions)
{
    WordStatistics statistics;
    statistics.add("Treppen", "Jede Treppe muss einen Handlauf haben. Die Treppe ist sicher.");
    statistics.add("Aufzüge", "Gebäude müssen Aufzüge haben. Die Gebäude sind hoch.");
    statistics.add("Dächer", "Dächer müssen dicht sein. Die Gebäude haben Dächer.");
    Provision p;
    p.heading = "Treppen";
    p.text = "Jede Treppe muss einen Handlauf haben. Die Treppe ist sicher.";
    const std::vector<WeightedWord> words = significantWords(p, statistics, 3);
    ASSERT_EQ(words.size(), 3u);
    EXPECT_EQ(words[0].word, "treppen"); // the heading counts three times
    EXPECT_DOUBLE_EQ(words[0].weight, 1.0);
    for (const WeightedWord& w : words) {
        EXPECT_NE(w.word, "muss") << "a function word";
        EXPECT_NE(w.word, "haben") << "a function word";
        EXPECT_NE(w.word, "gebäude") << "not in this provision";
    }
}

} // namespace
} // namespace perimax::search
