// The rules for comparing text, as the index and the reader's find both
// apply them: each case is checked through both, so that a page the search
// across all codes lists also shows its hits.
#include <gtest/gtest.h>

#include "search/query.h"
#include "search/text_rules.h"

// Lets GoogleTest print a QString in a failure message as quoted UTF-8 text.
inline void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}

namespace perimax::search {
namespace {

// Found by the index: the page normalised as the indexer does it, the
// text as a query typed into the search field, one phrase.
bool indexFinds(const QString& raw, const QString& text)
{
    // The page goes through the indexer's normalisation and folding, as the index stores it. The
    // text is wrapped in double quotes so that parseQuery takes all of it as one phrase, even when
    // it has blanks or hyphens.
    const std::string page = foldCase(normalizePageText(raw.toStdString(), 0).text);
    return !findMatches(parseQuery(("\"" + text + "\"").toStdString()), page).empty();
}

// The reader's path works on QString throughout, and its ranges point into the raw page text, so
// that the caller can cut the hit out of `raw` again.
std::vector<RawRange> readerFinds(const QString& raw, const QString& text)
{
    return findInNormalisedText(normaliseText(raw), {normaliseTerm(text)});
}

TEST(TextRules, IndexAndReaderShowAndFindTheSame)
{
    // In the raw text of the cases below, this character stands where a hyphen met a line end.
    // Before a small letter the word is joined; before a capital, a digit or a conjunction the
    // hyphen stays.
    const QString joinedHyphen(QChar(0xFFFE));
    // Each query in `found` must be found by both paths, and each query in `notFound` by neither.
    struct Case {
        const char* name;
        QString raw; // as QtPdf reports the page
        QString shown; // as the index keeps it and snippets show it
        QStringList found; // the first one's hit covers `hit` in the raw text
        QString hit;
        QStringList notFound = {};
    };
    // The first case shows the pattern. Its raw text shows as "Sicherheitslücken", and both the
    // joined and the hyphenated spelling find it, but a blank in place of the hyphen does not. The
    // hit of "Sicherheitslücken" spans the 18 raw units from "Sicher" through U+FFFE to
    // "heitslücken".
    const std::vector<Case> cases{
        {"U+FFFE, small letter after it: joined, and with the hyphen too",
         "Sicher" + joinedHyphen + "heitslücken im Netz",
         "Sicherheitslücken im Netz",
         {"Sicherheitslücken", "SICHER-HEITSLÜCKEN", "sicherheitslücken im", "cher-heits"},
         "Sicher" + joinedHyphen + "heitslücken",
         {"Sicher heitslücken"}},
        {"hyphen and line end, small letter after it",
         "Der Gebäude-\r\nbrandschutz gilt",
         "Der Gebäudebrandschutz gilt",
         {"gebäude-brandschutz", "Gebäudebrandschutz gilt"},
         "Gebäude-\r\nbrandschutz"},
        {"U+FFFE, capital after it: the hyphen stays",
         "Windows" + joinedHyphen + "Programme laufen",
         "Windows-Programme laufen",
         {"Windows-Programme"},
         "Windows" + joinedHyphen + "Programme",
         {"WindowsProgramme"}},
        {"hyphen and line end, capital after it",
         "die Online-\nDokumentation",
         "die Online-Dokumentation",
         {"online-dokumentation"},
         "Online-\nDokumentation",
         {"onlinedokumentation"}},
        {"capitals on both sides are unclear",
         "DIS" + joinedHyphen + "TRIBUTE IT",
         "DISTRIBUTE IT",
         {"distribute", "dis-tribute"},
         "DIS" + joinedHyphen + "TRIBUTE"},
        {"und after a hyphen at a line end",
         "in Gewerbe" + joinedHyphen + "und Industriegebieten",
         "in Gewerbe- und Industriegebieten",
         {"Gewerbe- und Industriegebieten"},
         "Gewerbe" + joinedHyphen + "und Industriegebieten",
         {"Gewerbeund", "gewerbe-und"}},
        {"oder",
         "Wohn-\r\n  oder Mischgebiete",
         "Wohn- oder Mischgebiete",
         {"wohn- oder"},
         "Wohn-\r\n  oder"},
        {"bzw.",
         "Bau" + joinedHyphen + "bzw. Abbruchanzeige",
         "Bau- bzw. Abbruchanzeige",
         {"Bau- bzw."},
         "Bau" + joinedHyphen + "bzw."},
        {"sowie",
         "Dach" + joinedHyphen + "sowie Wandflächen",
         "Dach- sowie Wandflächen",
         {"Dach- sowie Wandflächen"},
         "Dach" + joinedHyphen + "sowie Wandflächen"},
        {"a word that begins like a conjunction is none",
         "wasser" + joinedHyphen + "undurchlässig",
         "wasserundurchlässig",
         {"wasserundurchlässig", "wasser-undurchlässig"},
         "wasser" + joinedHyphen + "undurchlässig",
         {"wasser- undurchlässig"}},
        {"soft hyphen at a line end: one word",
         QString::fromUtf16(u"Ge\u00AD\r\nbäude"),
         "Gebäude",
         {"gebäude"},
         QString::fromUtf16(u"Ge\u00AD\r\nbäude"),
         {"ge-bäude"}},
        {"digit after a hyphen at a line end",
         "§§ 12-\r\n14 gelten",
         "§§ 12-14 gelten",
         {"12-14"},
         "12-\r\n14"},
        {"a dash at a line end is no break",
         "Satz -\r\nWort",
         "Satz - Wort",
         {"satz - wort"},
         "Satz -\r\nWort"},
        {"hyphen at the end of the page",
         "Gebäude" + joinedHyphen,
         "Gebäude-",
         {"gebäude-"},
         "Gebäude" + joinedHyphen},
        {"decomposed accents compose (NFC)",
         QString::fromUtf16(u"Herr Th\u00EA\u0301 wohnt"),
         QString::fromUtf16(u"Herr Th\u1EBF wohnt"),
         {QString::fromUtf16(u"th\u1EBF"), QString::fromUtf16(u"The\u0302\u0301"),
          QString::fromUtf16(u"TH\u1EBE wohnt")},
         QString::fromUtf16(u"Th\u00EA\u0301")},
        {"a spacing accent before its letter joins it (TeX)",
         QString::fromUtf16(u"zur\u00A8uck und gr\u00A8o\u00DFer"),
         QString::fromUtf16(u"zur\u00FCck und gr\u00F6\u00DFer"),
         {QString::fromUtf16(u"zur\u00FCck"), QString::fromUtf16(u"zuru\u0308ck"),
          QString::fromUtf16(u"zur\u00A8uck"), QString::fromUtf16(u"GR\u00D6\u00DFER")},
         QString::fromUtf16(u"zur\u00A8uck"),
         {"zuruck", QString::fromUtf16(u"zur\u00A8 uck")}},
        {"acute, caron and ring, before or after the letter",
         QString::fromUtf16(u"t\u00B4om, Le\u02C7ci\u00B4c, \u02DAA und Fac\u02C7"),
         QString::fromUtf16(u"t\u00F3m, Le\u010Di\u0107, \u00C5 und Fa\u010D"),
         {QString::fromUtf16(u"t\u00F3m"), QString::fromUtf16(u"le\u010Di\u0107"),
          QString::fromUtf16(u"\u00E5 und"), QString::fromUtf16(u"fa\u010D")},
         QString::fromUtf16(u"t\u00B4om"),
         {"tom", "lecic"}},
        {"tilde, circumflex, grave; a backquote before a consonant stays",
         QString::fromUtf16(u"ma\u02DCnana, \u02C6etre, `a la, `Wort'"),
         QString::fromUtf16(u"ma\u00F1ana, \u00EAtre, \u00E0 la, `Wort'"),
         {QString::fromUtf16(u"ma\u00F1ana"), QString::fromUtf16(u"\u00EAtre"),
          QString::fromUtf16(u"\u00E0 la"), "`wort'"},
         QString::fromUtf16(u"ma\u02DCnana")},
        {"an accent next to no letter stays",
         QString::fromUtf16(u"Zeichen \u00A8 und \u00B4 allein, 3\u00B4"),
         QString::fromUtf16(u"Zeichen \u00A8 und \u00B4 allein, 3\u00B4"),
         {QString::fromUtf16(u"\u00A8 und \u00B4"), QString::fromUtf16(u"3\u00B4")},
         QString::fromUtf16(u"\u00A8 und \u00B4")},
        {"blanks of any kind collapse",
         QString::fromUtf16(u"  Tiefe \t der\r\n\r\nAbstands\u00ADfläche\u00A0und\u2009mehr  "),
         "Tiefe der Abstandsfläche und mehr",
         {"der   abstandsfläche", "fläche und mehr"},
         QString::fromUtf16(u"der\r\n\r\nAbstands\u00ADfläche")},
        {"folding",
         "STRAßE, ÄUSSERE Wände, Œuvre",
         "STRAßE, ÄUSSERE Wände, Œuvre",
         {"straße", "äussere wände", "œuvre"},
         "STRAßE"},
    };
    for (const Case& c : cases) {
        // Names the case in every failure reported during this pass of the loop.
        SCOPED_TRACE(c.name);
        // The reader's normalisation must give exactly the shown text.
        const NormalisedText text = normaliseText(c.raw);
        EXPECT_EQ(text.text, c.shown);
        // The index keeps its own form of the page, and shownText must turn that form into the
        // same shown text as the reader's.
        EXPECT_EQ(shownText(normalizePageText(c.raw.toStdString(), 0).text), c.shown.toStdString());
        for (const QString& f : c.found) {
            EXPECT_TRUE(indexFinds(c.raw, f)) << f.toStdString();
            EXPECT_FALSE(readerFinds(c.raw, f).empty()) << f.toStdString();
        }
        // The first found query must give exactly one reader hit. ASSERT leaves the whole test, so
        // any cases after a failure here go unchecked.
        const std::vector<RawRange> first = readerFinds(c.raw, c.found.front());
        ASSERT_EQ(first.size(), 1u);
        // RawRange holds UTF-16 offsets into the raw QString, with `end` exclusive. `mid`
        // therefore takes `end - begin` units from `begin`.
        EXPECT_EQ(c.raw.mid(first[0].begin, first[0].end - first[0].begin), c.hit);
        for (const QString& f : c.notFound) {
            EXPECT_FALSE(indexFinds(c.raw, f)) << f.toStdString();
            EXPECT_TRUE(readerFinds(c.raw, f).empty()) << f.toStdString();
        }
    }
}

// A hit found through the hyphenated spelling is shown on the joined word.
TEST(TextRules, HitsOnTheOtherSpellingMarkTheShownWord)
{
    // U+FFFE is written directly here, between "Sicher" and "heitslücken".
    const QString raw = QString::fromUtf16(u"Lücken: Sicher\uFFFEheitslücken, Sicherheit.");
    // The page is kept unfolded because makeSnippet prints it. The ranges come from the folded
    // copy, which only works because folding keeps every length (see the last test).
    const std::string page = normalizePageText(raw.toStdString(), 0).text;
    const std::vector<Range> ranges = findMatches(parseQuery("r-h"), foldCase(page));
    // The literal is split after \x02 because a hex escape swallows every hex digit that follows,
    // and "\x02e" would be one character. The expected hit marks "rh" inside the joined word,
    // which the query "r-h" reached across the hyphen.
    EXPECT_EQ(makeSnippet(page, ranges),
              "Lücken: Siche\x01rh\x02"
              "eitslücken, Sicherheit.");
    // Found both ways, it is one hit.
    EXPECT_EQ(
        findMatches(parseQuery("sicherheitslücken sicher-heitslücken"), foldCase(page)).size(), 1u);
    // The reader also gives the same ranges for both spellings.
    EXPECT_EQ(readerFinds(raw, "sicher-heitslücken"), readerFinds(raw, "sicherheitslücken"));
}

// The index folds UTF-8, the reader UTF-16: the same letters either way, and
// no folded letter changes its length.
TEST(TextRules, FoldingIsTheSameInUtf8AndUtf16)
{
    // Counts the letters that folding changes, so that a fold which did nothing cannot pass.
    int folded = 0;
    // Every code point from U+0041 up to U+1FFF fits in one UTF-16 unit, which keeps the
    // single-character QString below valid.
    for (char32_t c = 0x41; c < 0x2000; ++c) {
        const QString letter = QString::fromUcs4(&c, 1);
        const QString utf16 = foldCase(letter);
        const std::string utf8 = foldCase(letter.toStdString());
        // Stops at the first letter where the two folds differ and prints its code point in hex.
        ASSERT_EQ(utf8, utf16.toStdString()) << std::hex << static_cast<unsigned>(c);
        // The UTF-8 byte length must not change. Ranges found in the folded page are applied to
        // the unfolded page, as in makeSnippet above.
        ASSERT_EQ(utf8.size(), letter.toStdString().size()) << std::hex << static_cast<unsigned>(c);
        // Adds one for each letter that changed under folding.
        folded += utf16 != letter;
    }
    EXPECT_GT(folded, 600);
    // Capital sharp s (three UTF-8 bytes) stays unfolded, because its small form ß has two bytes
    // and would break the length rule. ß itself stays ß rather than becoming "ss".
    EXPECT_EQ(foldCase(QStringLiteral("ÄÖÜ ẞ ß")), QStringLiteral("äöü ẞ ß"));
}

} // namespace
} // namespace perimax::search
