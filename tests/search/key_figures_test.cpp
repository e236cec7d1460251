// The key figures of a provision as tables of sentences, and which figure
// of another code is the same, on a set of texts written before the matcher
// (tests/search/figures: two provisions of our own, variants in the states'
// styles, and the answers).
#include <iostream>
#include <map>

#include <QFile>
#include <QTextStream>
#include <gtest/gtest.h>

#include "search/key_figures.h"

namespace perimax::search {
namespace {

struct Expected {
    const char* text;
    double value;
    const char* unit;
};

std::string describe(const std::vector<KeyFigure>& figures)
{
    std::string out;
    for (const KeyFigure& f : figures)
        out += "[" + f.text.toStdString() + " = " + std::to_string(f.value) + " " +
            f.unit.toStdString() + "] ";
    return out;
}

void expectFigures(const char* what, const QString& text, const std::vector<Expected>& expected)
{
    const std::vector<KeyFigure> figures = keyFiguresOf(text);
    ASSERT_EQ(figures.size(), expected.size()) << what << ": " << describe(figures);
    for (std::size_t i = 0; i < figures.size(); ++i) {
        EXPECT_EQ(figures[i].text, QString::fromUtf8(expected[i].text)) << what;
        EXPECT_DOUBLE_EQ(figures[i].value, expected[i].value) << what;
        EXPECT_EQ(figures[i].unit, QString::fromUtf8(expected[i].unit)) << what;
        // The offset points at the text as it stands.
        EXPECT_EQ(text.mid(figures[i].offset, figures[i].text.size()), figures[i].text) << what;
        EXPECT_EQ(figures[i].sentence.mid(figures[i].inSentence, figures[i].text.size()),
                  figures[i].text)
            << what;
    }
}

TEST(KeyFigures, NumbersWithUnitsAndFactors)
{
    const struct {
        const char* what;
        const char* text;
        std::vector<Expected> expected;
    } cases[] = {
        {"factor and minimum",
         "Sie beträgt 0,4 H, mindestens jedoch 3 m.",
         {{"0,4 H", 0.4, "H"}, {"3 m", 3, "m"}}},
        {"decimals as written", "wenn sie nicht mehr als 1,50 m vortreten", {{"1,50 m", 1.5, "m"}}},
        {"two heights",
         "Gebäude mit einer Höhe bis zu 13 m oder bis zu 22 m",
         {{"13 m", 13, "m"}, {"22 m", 22, "m"}}},
        {"degrees",
         "Dächer mit mehr als 75 Grad Neigung, Rampen bis 45° und 30 ° Gefälle",
         {{"75 Grad", 75, "Grad"}, {"45°", 45, "Grad"}, {"30 °", 30, "Grad"}}},
        {"areas",
         "mindestens 2,50 m² Grundfläche, 6 m2 Fläche oder 10 qm",
         {{"2,50 m²", 2.5, "m²"}, {"6 m2", 6, "m²"}, {"10 qm", 10, "m²"}}},
        {"volume and thousands",
         "bis 30 m³ Brutto-Rauminhalt, Verkaufsstätten über 1.000 m² Fläche",
         {{"30 m³", 30, "m³"}, {"1.000 m²", 1000, "m²"}}},
        {"parts of a hundred",
         "bis zu 30 vom Hundert, 50 %, 20 v. H. oder 10 Prozent",
         {{"30 vom Hundert", 30, "%"},
          {"50 %", 50, "%"},
          {"20 v. H.", 20, "%"},
          {"10 Prozent", 10, "%"}}},
        {"centimetres and millimetres in metres",
         "Brüstungen von 90 cm, Fugen von 20 mm und 3 Meter Abstand",
         {{"90 cm", 0.9, "m"}, {"20 mm", 0.02, "m"}, {"3 Meter", 3, "m"}}},
        {"no blank before the unit",
         "Höhe 2,5m und 0,4H",
         {{"2,5m", 2.5, "m"}, {"0,4H", 0.4, "H"}}},
        {"a non-breaking blank", "Tiefe 3\u00a0m", {{"3\u00a0m", 3, "m"}}},
        {"a time", "eine Feuerwiderstandsdauer von 90 Minuten", {{"90 Minuten", 90, "Minuten"}}},
    };
    for (const auto& c : cases)
        expectFigures(c.what, QString::fromUtf8(c.text), c.expected);
}

TEST(KeyFigures, CountedNouns)
{
    const struct {
        const char* what;
        const char* text;
        std::vector<Expected> expected;
    } cases[] = {
        {"a count per dwelling",
         "Es sind 2 Stellplätze je Wohnung herzustellen.",
         {{"2 Stellplätze je Wohnung", 2, "Stellplätze je Wohnung"}}},
        {"singular and plural are one unit",
         "1 Stellplatz je Wohnung, bei großen Wohnungen 1,5 Stellplätze pro Wohnung",
         {{"1 Stellplatz je Wohnung", 1, "Stellplätze je Wohnung"},
          {"1,5 Stellplätze pro Wohnung", 1.5, "Stellplätze je Wohnung"}}},
        {"one in words before a rate",
         "ein Stellplatz je Wohnung",
         {{"ein Stellplatz je Wohnung", 1, "Stellplätze je Wohnung"}}},
        {"one in words after a quantifier",
         "für jede Wohnung ist mindestens ein Stellplatz herzustellen",
         {{"ein Stellplatz", 1, "Stellplätze"}}},
        {"small counts in words with adjectives between",
         "Jede Nutzungseinheit muss mindestens zwei voneinander unabhängige Rettungswege haben.",
         {{"zwei voneinander unabhängige Rettungswege", 2, "Rettungswege"}}},
        {"storeys and a compound",
         "Gebäude mit höchstens 3 Vollgeschossen und drei Fahrradabstellplätze",
         {{"3 Vollgeschossen", 3, "Vollgeschosse"},
          {"drei Fahrradabstellplätze", 3, "Fahrradabstellplätze"}}},
        {"a capital number word",
         "Zwei Aufzüge sind vorzusehen.",
         {{"Zwei Aufzüge", 2, "Aufzüge"}}},
        {"an article is no count", "Eine Wohnung muss einen Stellplatz haben.", {}},
        {"a number word without its noun", "Es genügen mindestens zwei.", {}},
        {"a number word before another noun", "in zwei Fällen und drei Gebäuden", {}},
    };
    for (const auto& c : cases)
        expectFigures(c.what, QString::fromUtf8(c.text), c.expected);
}

TEST(KeyFigures, NumbersThatOnlyNameSomethingAreNoFigures)
{
    const struct {
        const char* what;
        const char* text;
    } cases[] = {
        {"provision and paragraph", "nach § 6 Abs. 2 Satz 1 und §§ 7, 8 m"},
        {"article", "nach Art. 31 Abs. 2 Satz 1 Stellplätze herstellen"},
        {"number of an item", "im Fall der Nr. 3 Geschosse"},
        {"paragraph number before a counted noun", "(2) Stellplätze sind herzustellen."},
        {"enumeration before a counted noun", "folgende:\n1. Stellplätze,\n2. Garagen"},
        {"years and dates", "im Jahr 2016, am 1. Januar 2020 und bis zum 31.12.2019"},
        {"standards", "Bauteile nach DIN 4102 Teil 2 und F 90-A, feuerhemmend"},
        {"a class", "Gebäude der Gebäudeklasse 3 Geschosse"},
        {"a number alone", "Es gelten 3 und 0,4."},
        {"a paragraph number with a letter", "(2a) Garagen"},
    };
    for (const auto& c : cases)
        expectFigures(c.what, QString::fromUtf8(c.text), {});
}

TEST(KeyFigures, TheSentenceAFigureStandsIn)
{
    const struct {
        const char* what;
        const char* text;
        std::vector<const char*> sentences; // one per figure
    } cases[] = {
        {"abbreviations do not end it",
         "(1) Die Tiefe beträgt nach Abs. 2 z. B. 0,4 H, bzw. ca. 3 m. (2) Garagen bis 9 m sind "
         "zulässig.",
         {"Die Tiefe beträgt nach Abs. 2 z. B. 0,4 H, bzw. ca. 3 m.",
          "Die Tiefe beträgt nach Abs. 2 z. B. 0,4 H, bzw. ca. 3 m.",
          "Garagen bis 9 m sind zulässig."}},
        {"a unit ends it",
         "Die Tiefe beträgt 0,4 H. In Gewerbegebieten genügen 3 m. Sonst nichts.",
         {"Die Tiefe beträgt 0,4 H.", "In Gewerbegebieten genügen 3 m."}},
        {"an enumeration stays one sentence",
         "Außer Betracht bleiben\n1. Gesimse bis 0,5 m,\n2. Balkone bis 1,50 m. Satz 1 gilt auch "
         "für Erker bis 1 m.",
         {"Außer Betracht bleiben 1. Gesimse bis 0,5 m, 2. Balkone bis 1,50 m.",
          "Außer Betracht bleiben 1. Gesimse bis 0,5 m, 2. Balkone bis 1,50 m.",
          "Satz 1 gilt auch für Erker bis 1 m."}},
        {"a provision's number ends it",
         "Es gilt § 6. Die Höhe ist 3 m; Dächer bis 45 Grad.",
         {"Die Höhe ist 3 m; Dächer bis 45 Grad.", "Die Höhe ist 3 m; Dächer bis 45 Grad."}},
        {"a heading on its own line",
         "§ 6 Abstandsflächen\n(1) Die Tiefe beträgt 3 m.",
         {"Die Tiefe beträgt 3 m."}},
        {"a question", "Wie tief? Mindestens 3 m!", {"Mindestens 3 m!"}},
    };
    for (const auto& c : cases) {
        const std::vector<KeyFigure> figures = keyFiguresOf(QString::fromUtf8(c.text));
        ASSERT_EQ(figures.size(), c.sentences.size()) << c.what << ": " << describe(figures);
        for (std::size_t i = 0; i < figures.size(); ++i)
            EXPECT_EQ(figures[i].sentence, QString::fromUtf8(c.sentences[i])) << c.what;
    }
}

TEST(KeyFigures, EmptyAndOddTexts)
{
    EXPECT_TRUE(keyFiguresOf(u"").empty());
    EXPECT_TRUE(keyFiguresOf(u"...,,, ;;; 0,,4 H").size() <= 1);
    // A number at the very end, a unit cut off, a lone comma.
    EXPECT_TRUE(keyFiguresOf(u"Tiefe 3").empty());
    EXPECT_TRUE(keyFiguresOf(u"3,").empty());
    EXPECT_EQ(keyFiguresOf(u"bis 3 m").size(), 1u);
}

// ------------------------------------------------------------- matching

KeyFigure figureIn(const char* sentence, const char* text)
{
    for (const KeyFigure& f : keyFiguresOf(QString::fromUtf8(sentence)))
        if (f.text == QString::fromUtf8(text))
            return f;
    ADD_FAILURE() << "no figure " << text << " in " << sentence;
    return {};
}

TEST(SameFigure, OnlyOfTheSameKind)
{
    const KeyFigure chosen = figureIn("Die Tiefe beträgt 0,4 H, mindestens 3 m.", "0,4 H");
    EXPECT_EQ(sameFigureIn(chosen, {}), std::nullopt);
    EXPECT_EQ(sameFigureIn(chosen, keyFiguresOf(u"Die Tiefe beträgt 3 m.")), std::nullopt);
    EXPECT_EQ(sameFigureIn(chosen, keyFiguresOf(u"Die Tiefe beträgt 3 m und 0,5 H.")), 1u);
    // Stellplätze counted per dwelling or on their own count the same.
    const KeyFigure perDwelling = figureIn(
        "Für Wohnungen sind 2 Stellplätze je Wohnung herzustellen.", "2 Stellplätze je Wohnung");
    EXPECT_EQ(sameFigureIn(perDwelling,
                           keyFiguresOf(u"Für Wohnungen sind zwei Stellplätze "
                                        u"herzustellen, Tiefe 3 m.")),
              0u);
}

TEST(SameFigure, NoneWhereNothingAroundIsAlike)
{
    const KeyFigure chosen = figureIn(
        "Vorbauten bleiben außer Betracht, wenn sie nicht mehr als 1,50 m vortreten.", "1,50 m");
    EXPECT_EQ(sameFigureIn(chosen,
                           keyFiguresOf(u"Aufzüge müssen eine Fahrkorbtiefe von 2,10 m "
                                        u"haben.")),
              std::nullopt);
}

TEST(SameFigure, CompoundsShareTheirParts)
{
    const KeyFigure model = figureIn("Die Tiefe der Abstandsfläche beträgt 3 m.", "3 m");
    const KeyFigure compound = figureIn("Der Grenzabstand beträgt 3 m.", "3 m");
    const KeyFigure other = figureIn("Der Grenzwert beträgt 3 m.", "3 m");
    EXPECT_NEAR(contextLikeness(model, model), 1.0, 1e-9);
    EXPECT_DOUBLE_EQ(contextLikeness(model, compound), contextLikeness(compound, model));
    EXPECT_GT(contextLikeness(model, compound), contextLikeness(model, other));
}

TEST(SameFigure, TheWayABoundGoes)
{
    const KeyFigure above =
        figureIn("Bei einer Absturzhöhe von mehr als 12 m sind Umwehrungen 1,10 m hoch.", "12 m");
    EXPECT_EQ(sameFigureIn(above,
                           keyFiguresOf(u"Umwehrungen sind bei Absturzhöhen bis 12 m "
                                        u"0,90 m hoch und bei Absturzhöhen über 12 m "
                                        u"1,10 m hoch.")),
              2u);
    const KeyFigure notAbove = figureIn(
        "Balkone bleiben außer Betracht, wenn sie nicht mehr als 1,50 m vortreten.", "1,50 m");
    EXPECT_EQ(sameFigureIn(notAbove,
                           keyFiguresOf(u"Balkone, die mehr als 1,50 m vortreten, "
                                        u"zählen mit; Balkone, die höchstens 1,50 m "
                                        u"vortreten, bleiben außer Betracht.")),
              1u);
}

TEST(SameFigure, TheNearerWordsDecide)
{
    const KeyFigure minimum = figureIn(
        "Die Tiefe beträgt 0,4 H, mindestens jedoch 3 m; Vorbauten bleiben außer Betracht, wenn "
        "sie nicht mehr als 1,50 m vortreten.",
        "3 m");
    const std::vector<KeyFigure> other = keyFiguresOf(
        u"Balkone dürfen nicht mehr als 2 m vortreten. Die Tiefe beträgt 0,5 H, mindestens 2,5 m.");
    EXPECT_EQ(sameFigureIn(minimum, other), 2u);
}

// The matching set: each model figure against each variant, by the answers
// written before the matcher ran.
struct SetRow {
    QString variant;
    QString modelFigure;
    QString expected; // "-" for none
};

QString readFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll());
}

// "3 m [2]": the second figure whose text is "3 m".
std::optional<std::size_t> findNamed(const std::vector<KeyFigure>& figures, const QString& name)
{
    QString text = name;
    int occurrence = 1;
    if (name.endsWith(u']')) {
        const qsizetype open = name.lastIndexOf(u" [");
        occurrence = name.mid(open + 2, name.size() - open - 3).toInt();
        text = name.left(open);
    }
    for (std::size_t i = 0; i < figures.size(); ++i)
        if (figures[i].text == text && --occurrence == 0)
            return i;
    return std::nullopt;
}

QString nameOf(const std::vector<KeyFigure>& figures, std::size_t index)
{
    int occurrence = 0;
    int total = 0;
    for (std::size_t i = 0; i < figures.size(); ++i) {
        if (figures[i].text != figures[index].text)
            continue;
        ++total;
        if (i <= index)
            ++occurrence;
    }
    return occurrence == 1 ? figures[index].text
                           : figures[index].text + QStringLiteral(" [%1]").arg(occurrence);
}

struct SetResult {
    int rows = 0;
    int right = 0;
    int wrong = 0; // another figure than the answer's shown as the same
    int missed = 0; // none shown where the answer has one
};

// Each row of a folder's answers.tsv: the model figure (of "<letter>_model"
// for a variant whose name starts with that letter) against the variant.
SetResult evaluateSet(const QString& folder)
{
    SetResult result;
    const QString answers = readFile(folder + QStringLiteral("/answers.tsv"));
    EXPECT_FALSE(answers.isEmpty()) << folder.toStdString();
    std::map<QString, std::vector<KeyFigure>> figuresOf;
    const auto figures = [&](const QString& name) -> const std::vector<KeyFigure>& {
        auto it = figuresOf.find(name);
        if (it == figuresOf.end()) {
            const QString text = readFile(folder + u'/' + name + QStringLiteral(".txt"));
            EXPECT_FALSE(text.isEmpty()) << name.toStdString();
            it = figuresOf.emplace(name, keyFiguresOf(text)).first;
        }
        return it->second;
    };
    for (const QString& line : answers.split(u'\n', Qt::SkipEmptyParts)) {
        if (line.startsWith(u'#'))
            continue;
        const QStringList cells = line.split(u'\t');
        EXPECT_EQ(cells.size(), 3) << line.toStdString();
        if (cells.size() != 3)
            continue;
        ++result.rows;
        const std::vector<KeyFigure>& modelFigures =
            figures(cells[0].left(1) + QStringLiteral("_model"));
        const std::vector<KeyFigure>& variantFigures = figures(cells[0]);
        const std::optional<std::size_t> chosen = findNamed(modelFigures, cells[1]);
        EXPECT_TRUE(chosen) << "the model has no figure " << cells[1].toStdString() << ": "
                            << describe(modelFigures);
        std::optional<std::size_t> expected;
        if (cells[2] != u"-") {
            expected = findNamed(variantFigures, cells[2]);
            EXPECT_TRUE(expected) << cells[0].toStdString() << " has no figure "
                                  << cells[2].toStdString() << ": " << describe(variantFigures);
            if (!expected)
                continue;
        }
        if (!chosen)
            continue;
        const std::optional<std::size_t> found =
            sameFigureIn(modelFigures, *chosen, variantFigures);
        const QString foundName = found ? nameOf(variantFigures, *found) : QStringLiteral("-");
        const char* verdict = "right";
        if (found == expected) {
            ++result.right;
        } else if (found) {
            ++result.wrong;
            verdict = "WRONG";
        } else {
            ++result.missed;
            verdict = "missed";
        }
        std::cout << verdict << "\t" << cells[0].toStdString() << "\t" << cells[1].toStdString()
                  << "\t" << cells[2].toStdString() << "\t→ " << foundName.toStdString() << "\n";
    }
    std::cout << result.right << " of " << result.rows << " right, " << result.wrong << " wrong, "
              << result.missed << " missed\n";
    return result;
}

// The set the matcher was shaped on. Rows right when the matcher last
// changed; raise them with the matcher, never lower them to let a change
// pass. The one missed: a code with one minimum for all areas ("in keinem
// Fall weniger als 2,5 m") is found for the model's general minimum but not
// for its minimum in Gewerbe- und Industriegebieten, whose words stand in
// another sentence.
TEST(SameFigure, MatchingSet)
{
    const SetResult result = evaluateSet(QStringLiteral(PERIMAX_FIGURES_DIR));
    EXPECT_EQ(result.rows, 82);
    EXPECT_EQ(result.wrong, 0) << "another figure shown as the same";
    EXPECT_GE(result.right, 81);
}

// Written after the matcher was shaped on the set above. Its first run:
// 37 of 40 right, three wrong — "mehr als 12 m" taken for "bis 12 m" (the
// words that say which way a bound goes are function words to the matcher),
// and where a code lacks the model's higher railing, the model's 12 m and
// 1,10 m taken for the figures of a sentence worded alike about another
// thing (Fensterbrüstungen, "mindestens 0,80 m, darüber mindestens 0,90 m").
// The bounds and the shared noun came from these misses, so this set is no
// longer held out: 40 of 40 since.
TEST(SameFigure, HeldOutSet)
{
    const SetResult result = evaluateSet(QStringLiteral(PERIMAX_FIGURES_DIR "/heldout"));
    EXPECT_EQ(result.rows, 40);
    EXPECT_EQ(result.wrong, 0) << "another figure shown as the same";
    EXPECT_GE(result.right, 40);
}

// Written after the first held-out set had run, answers before the
// matcher saw it. Its first run: 34 of 36 right, two wrong, both of the
// kind seen before — where a code lacks the model's room heights, they were
// taken for figures worded alike about other things (a corridor's "lichte
// Breite von mindestens 1 m", a cellar's "lichte Höhe von mindestens 2 m").
// With the shared noun and the bounds: 35 of 36; the cellar, which names
// "Aufenthalt" itself ("nicht zum Aufenthalt bestimmt"), is still taken.
TEST(SameFigure, SecondHeldOutSet)
{
    const SetResult result = evaluateSet(QStringLiteral(PERIMAX_FIGURES_DIR "/heldout2"));
    EXPECT_EQ(result.rows, 36);
    EXPECT_LE(result.wrong, 1) << "another figure shown as the same";
    EXPECT_GE(result.right, 35);
}

// ------------------------------------------------------------------ map

TEST(FigureMap, ValuesPerCodeAndTheirLegend)
{
    const KeyFigure chosen = figureIn("Sie beträgt 0,4 H.", "0,4 H");
    const KeyFigure half = figureIn("Sie beträgt 0,5 H.", "0,5 H");
    const KeyFigure metres = figureIn("Sie beträgt 3 m.", "3 m");
    const FigureMap map = mapFigures(chosen, {chosen, std::nullopt, half, chosen, metres});
    ASSERT_EQ(map.perCode.size(), 5u);
    EXPECT_EQ(map.perCode[0], (MapValue{0.4, "0,4 H"}));
    EXPECT_EQ(map.perCode[1], std::nullopt);
    EXPECT_EQ(map.perCode[2], (MapValue{0.5, "0,5 H"}));
    EXPECT_EQ(map.perCode[3], (MapValue{0.4, "0,4 H"}));
    EXPECT_EQ(map.perCode[4], std::nullopt); // another kind: not this figure
    EXPECT_EQ(map.legend, (std::vector<MapValue>{{0.4, "0,4 H"}, {0.5, "0,5 H"}}));
}

TEST(FigureMap, Labels)
{
    EXPECT_EQ(figureLabel(0.4, "H"), "0,4 H");
    EXPECT_EQ(figureLabel(1.5, "m"), "1,5 m");
    EXPECT_EQ(figureLabel(3, "m"), "3 m");
    EXPECT_EQ(figureLabel(1000, "m²"), "1000 m²");
    EXPECT_EQ(figureLabel(30, "%"), "30 %");
    EXPECT_EQ(figureLabel(1, "Stellplätze je Wohnung"), "1 Stellplatz je Wohnung");
    EXPECT_EQ(figureLabel(2, "Stellplätze je Wohnung"), "2 Stellplätze je Wohnung");
    EXPECT_EQ(figureLabel(1, "Rettungswege"), "1 Rettungsweg");
}

} // namespace
} // namespace perimax::search
