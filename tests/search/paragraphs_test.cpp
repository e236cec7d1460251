// Where a provision's paragraphs start, and how the paragraphs of several
// codes' provisions are lined up, as tables of cases.
#include <gtest/gtest.h>

#include "search/paragraphs.h"

namespace perimax::search {
namespace {

// Reduces split paragraphs to their numbers alone, so a test can check which numbers opened
// paragraphs and in what order without restating each text; an unnumbered lead-in shows up as an
// empty string.
std::vector<std::string> numbersOf(const std::vector<Paragraph>& paragraphs)
{
    std::vector<std::string> out;
    for (const Paragraph& p : paragraphs)
        out.push_back(p.number);
    return out;
}

// Each case pairs a text with the paragraphs splitParagraphs must return, and so pins which
// bracketed numbers open a paragraph and which stay inside the text. Example: in "(1) Eins. (3)
// Drei? (2) Zwei. (3) Drei." the first "(3)" follows a sentence end but comes before "(2)", so it
// stays in paragraph (1). "(12)" right after "(1)" counts as too far ahead for a gap and is not
// split off either.
TEST(Paragraphs, StartWhereASentenceEndsWithTheNextNumber)
{
    const struct {
        const char* what;
        const char* text;
        std::vector<Paragraph> expected;
    } cases[] = {
        {"in order",
         "(1) Eins. (2) Zwei. (3) Drei.",
         {{"(1)", "Eins."}, {"(2)", "Zwei."}, {"(3)", "Drei."}}},
        {"a paragraph put in later",
         "(1) Eins. (1a) Eins a. (1b) Eins b. (2) Zwei.",
         {{"(1)", "Eins."}, {"(1a)", "Eins a."}, {"(1b)", "Eins b."}, {"(2)", "Zwei."}}},
        {"a gap in the numbers",
         "(1) Eins. (2) Zwei. (4) Vier. (5) Fünf.",
         {{"(1)", "Eins."}, {"(2)", "Zwei."}, {"(4)", "Vier."}, {"(5)", "Fünf."}}},
        {"a reference in running text",
         "(1) Es gilt Absatz (3) entsprechend. (2) Zwei. (3) Drei.",
         {{"(1)", "Es gilt Absatz (3) entsprechend."}, {"(2)", "Zwei."}, {"(3)", "Drei."}}},
        {"a reference after an abbreviation",
         "(1) Wie nach Abs. (3) zu bemessen. (2) Zwei.",
         {{"(1)", "Wie nach Abs. (3) zu bemessen."}, {"(2)", "Zwei."}}},
        {"a number ahead of its turn",
         "(1) Eins. (3) Drei? (2) Zwei. (3) Drei.",
         {{"(1)", "Eins. (3) Drei?"}, {"(2)", "Zwei."}, {"(3)", "Drei."}}},
        {"too far ahead to be a gap",
         "(1) Eins nach Anlage. (12) Zwölf.",
         {{"(1)", "Eins nach Anlage. (12) Zwölf."}}},
        {"text before the first",
         "Vorbemerkung. (1) Eins.",
         {{"", "Vorbemerkung."}, {"(1)", "Eins."}}},
        {"a provision that goes on from a page before",
         "(2) Noch mehr. (3) Drei.",
         {{"(2)", "Noch mehr."}, {"(3)", "Drei."}}},
        {"a bracket mid-sentence starts nothing",
         "Gebäude nach (1) sind (BGBl. I S. 1) frei.",
         {{"", "Gebäude nach (1) sind (BGBl. I S. 1) frei."}}},
        {"lines as the index gives them",
         "(1) Eins\ngeht weiter.\n(2) Zwei.",
         {{"(1)", "Eins geht weiter."}, {"(2)", "Zwei."}}},
        {"an empty number", "(1)\n(2) Zwei.", {{"(1)", ""}, {"(2)", "Zwei."}}},
        {"nothing", "", {}},
    };
    // Streaming c.what names the failing row. The last row requires an empty text to give no
    // paragraphs, rather than one empty paragraph.
    for (const auto& c : cases)
        EXPECT_EQ(splitParagraphs(c.text), c.expected) << c.what;
}

// linePerParagraph must put each paragraph start at the beginning of a line and change nothing
// else. The cases show a break added even where "(2)" follows "Eins." with no space. A bracket
// after "Absatz", or one with no paragraph around it, gets no break.
TEST(Paragraphs, EachStartsALineAndNothingElseChanges)
{
    const struct {
        const char* text;
        const char* expected;
    } cases[] = {
        {"(1) Eins. (1a) Eins a. (2) Zwei nach Absatz (4). (4) Vier.",
         "(1) Eins.\n(1a) Eins a.\n(2) Zwei nach Absatz (4).\n(4) Vier."},
        {"Vorbemerkung. (1) Eins.(2) Zwei.", "Vorbemerkung.\n(1) Eins.\n(2) Zwei."},
        {"(1) Eins.\n(2) Zwei.", "(1) Eins.\n(2) Zwei."},
        {"Kein Absatz (1) hier.", "Kein Absatz (1) hier."},
        {"", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(linePerParagraph(c.text), c.expected) << c.text;
        // A second pass over the output must return that same output, so text already laid out one
        // paragraph per line comes back unchanged.
        EXPECT_EQ(linePerParagraph(linePerParagraph(c.text)), c.expected) << c.text;
    }
    // The paragraphs of a text and of its lines are the same.
    const char* text = "Vorwort (1) Eins. (1a) Eins a. (2) Zwei. (4) Vier.";
    // Inserting line breaks must not move any paragraph boundary. Since splitParagraphs joins
    // wrapped lines with a space, the paragraph texts compare equal as well. The numbers below
    // show that "(1)" after the unpunctuated "Vorwort" still opens a paragraph, and that "(4)"
    // after "(2)" counts as a gap.
    EXPECT_EQ(splitParagraphs(linePerParagraph(text)), splitParagraphs(text));
    EXPECT_EQ(numbersOf(splitParagraphs(text)),
              (std::vector<std::string>{"", "(1)", "(1a)", "(2)", "(4)"}));
}

// Paragraph texts of the cases below, worded as codes word them.
constexpr const char* kFront = "Vor den Außenwänden von Gebäuden sind Abstandsflächen von "
                               "oberirdischen Gebäuden freizuhalten.";
// Says what kFront says in other words and adds a clause, so the alignment cases can test matching
// on shared content rather than on identical strings.
constexpr const char* kFrontOther = "Vor Außenwänden oberirdischer Gebäude sind Abstandsflächen "
                                    "freizuhalten, auch vor Wänden von Anlagen.";
constexpr const char* kPlot = "Die Abstandsflächen müssen auf dem Grundstück selbst liegen; sie "
                              "dürfen auch auf öffentlichen Verkehrsflächen liegen.";
constexpr const char* kDepth = "Die Tiefe der Abstandsfläche bemisst sich nach der Wandhöhe; sie "
                               "beträgt 0,4 H, mindestens 3 m.";
constexpr const char* kGarage =
    "Garagen und Nebengebäude ohne Aufenthaltsräume sind in den "
    "Abstandsflächen zulässig, wenn ihre Wandhöhe 3 m nicht übersteigt.";
// The same rule as kGarage in another word order. The three-provision case expects the two to
// share a row, though one is numbered (2) and the other (1a).
constexpr const char* kGarageOther = "In den Abstandsflächen sind Garagen und Gebäude ohne "
                                     "Aufenthaltsräume mit einer Wandhöhe bis 3 m zulässig.";
// Shares little wording with kDepth. Whether the two meet in a row therefore depends on their
// numbers alone: equal "(2)" joins them, "(2)" against "(3)" keeps them apart.
constexpr const char* kSpecial = "Für Sonderbauten kann die Bauaufsichtsbehörde größere Abstände "
                                 "verlangen, wenn der Brandschutz es erfordert.";
// Has little in common with kFront, so in the "equal number helps" case the shared "(1)" is what
// puts them in one row.
constexpr const char* kNeighbour = "Gebäude müssen mit allen Teilen einen Abstand zur Grenze des "
                                   "Nachbargrundstücks halten.";

// "(2) text" → its paragraph.
Paragraph p(const char* number, const char* text)
{
    return {number, text};
}

// A row as "(1)|·|(2)": each provision's number there, "·" where it has none.
std::string shown(const std::vector<std::vector<Paragraph>>& provisions, const ParagraphRow& row)
{
    std::string out;
    for (std::size_t k = 0; k < row.cells.size(); ++k) {
        if (k > 0)
            out += '|';
        // A cell is an optional index into the paragraph list of provision k, so column k reads
        // provisions[k]. An unnumbered paragraph prints as an empty string, which is why one
        // expected row reads "|(2)".
        out += row.cells[k] ? provisions[k][*row.cells[k]].number : "·";
    }
    return out;
}

// Rows keep each provision's paragraph order, and a provision without a paragraph in a row gets
// "·". Example: inserting kGarage as (2) in the second provision leaves the first's (2) beside the
// second's (3), both kPlot, with a row "·|(2)" between them. With the order swapped, only kPlot
// can pair, giving "·|(1)", "(1)|(2)", "(2)|·".
TEST(Paragraphs, LineUpByContentWhereTheNumbersDiffer)
{
    const struct {
        const char* what;
        std::vector<std::vector<Paragraph>> provisions;
        std::vector<std::string> rows;
    } cases[] = {
        {"same numbers, same content",
         {{p("(1)", kFront), p("(2)", kPlot)}, {p("(1)", kFrontOther), p("(2)", kPlot)}},
         {"(1)|(1)", "(2)|(2)"}},
        {"a paragraph put in renumbers the rest",
         {{p("(1)", kFront), p("(2)", kPlot), p("(3)", kDepth)},
          {p("(1)", kFront), p("(2)", kGarage), p("(3)", kPlot), p("(4)", kDepth)}},
         {"(1)|(1)", "·|(2)", "(2)|(3)", "(3)|(4)"}},
        {"a paragraph (1a) in one of them",
         {{p("(1)", kFront), p("(2)", kPlot)},
          {p("(1)", kFront), p("(1a)", kGarage), p("(2)", kPlot)}},
         {"(1)|(1)", "·|(1a)", "(2)|(2)"}},
        {"a gap in one numbering",
         {{p("(1)", kFront), p("(2)", kPlot), p("(3)", kDepth)},
          {p("(1)", kFront), p("(2)", kPlot), p("(4)", kDepth)}},
         {"(1)|(1)", "(2)|(2)", "(3)|(4)"}},
        {"the first lacks one the other has, in front",
         {{p("(1)", kPlot), p("(2)", kDepth)},
          {p("(1)", kFront), p("(2)", kPlot), p("(3)", kDepth)}},
         {"·|(1)", "(1)|(2)", "(2)|(3)"}},
        {"paragraphs swapped: their order kept, one lined up",
         {{p("(1)", kPlot), p("(2)", kDepth)}, {p("(1)", kDepth), p("(2)", kPlot)}},
         {"·|(1)", "(1)|(2)", "(2)|·"}},
        {"an equal number helps where the words say little",
         {{p("(1)", kFront), p("(2)", kPlot)}, {p("(1)", kNeighbour), p("(2)", kPlot)}},
         {"(1)|(1)", "(2)|(2)"}},
        {"with nothing better, an equal number shares a row",
         {{p("(1)", kFront), p("(2)", kDepth)}, {p("(1)", kFront), p("(2)", kSpecial)}},
         {"(1)|(1)", "(2)|(2)"}},
        {"unlike paragraphs of different numbers keep apart",
         {{p("(1)", kFront), p("(2)", kDepth)}, {p("(1)", kFront), p("(3)", kSpecial)}},
         {"(1)|(1)", "(2)|·", "·|(3)"}},
        {"text without numbers beside numbered text",
         {{p("", kPlot)}, {p("(1)", kFront), p("(2)", kPlot)}},
         {"·|(1)", "|(2)"}},
        {"three: the two the first lacks share a row",
         {{p("(1)", kFront), p("(2)", kPlot)},
          {p("(1)", kFront), p("(2)", kGarage), p("(3)", kPlot)},
          {p("(1)", kFrontOther), p("(1a)", kGarageOther), p("(2)", kPlot)}},
         {"(1)|(1)|(1)", "·|(2)|(1a)", "(2)|(3)|(2)"}},
        {"four, one of them without text",
         {{p("(1)", kFront), p("(2)", kDepth)},
          {},
          {p("(1)", kFront), p("(2)", kDepth), p("(3)", kSpecial)},
          {p("(1)", kDepth)}},
         {"(1)|·|(1)|·", "(2)|·|(2)|(1)", "·|·|(3)|·"}},
        {"none", {}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // All provisions go in one call. Every expected row has one cell per provision, an empty
        // provision included, and shown depends on that when it indexes provisions[k].
        const std::vector<ParagraphRow> rows = alignParagraphs(c.provisions);
        std::vector<std::string> got;
        for (const ParagraphRow& row : rows)
            got.push_back(shown(c.provisions, row));
        EXPECT_EQ(got, c.rows);
    }
}

// onlyIn gives the index of the single provision that has a paragraph in a row. Rows filled by all
// three give nullopt. Here the rows are (1) in all, kGarage only in provision 1, kPlot in all, and
// kSpecial only in provision 2, hence {nullopt, 1, nullopt, 2}.
TEST(Paragraphs, SaysWhichProvisionAloneHasARow)
{
    const std::vector<std::vector<Paragraph>> provisions{
        {p("(1)", kFront), p("(2)", kPlot)},
        {p("(1)", kFront), p("(2)", kGarage), p("(3)", kPlot)},
        {p("(1)", kFront), p("(2)", kPlot), p("(3)", kSpecial)}};
    const std::vector<ParagraphRow> rows = alignParagraphs(provisions);
    std::vector<std::optional<std::size_t>> only;
    for (const ParagraphRow& row : rows)
        only.push_back(row.onlyIn());
    EXPECT_EQ(only, (std::vector<std::optional<std::size_t>>{std::nullopt, 1, std::nullopt, 2}));
}

} // namespace
} // namespace perimax::search
