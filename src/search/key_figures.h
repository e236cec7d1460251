#pragma once
// The key figures of a provision: the numbers it sets with a unit, a factor
// or a counted noun ("0,4 H", "3 m", "75 Grad", "30 vom Hundert",
// "2 Stellplätze je Wohnung", "mindestens zwei Rettungswege"), each with the
// sentence it stands in; and which figure of another code's provision is
// the same figure, for the map of one figure across the states.
//
// Numbers that only name something are no figures: provision and paragraph
// numbers ("§ 6", "Art. 31 Abs. 2 Satz 1", "Nr. 3", "(2)"), the ordinals of
// an enumeration ("1."), dates, years and standards ("DIN 4102", "F 90").
//
// The same figure in another code is found by its unit and by the words
// around it, the nearer the weightier, nouns above verbs and adjectives,
// compared by their stems (word_forms.h) and by shared parts of compounds
// ("Abstand", "Abstandsfläche", "Grenzabstand"), with the other figures of
// its sentence and the words of its paragraph; a noun must be shared, and a
// bound from below ("mehr als 12 m") fits one from above ("bis 12 m") less.
// Its value may differ, which is what the map shows; of two alike, the one
// with the model's value is taken, since codes mostly keep it.
#include <cstddef>
#include <optional>
#include <vector>

#include <QString>
#include <QStringView>

namespace perimax::search {

struct KeyFigure {
    QString text; // as it stands: "0,4 H", "1,50 m", "ein Stellplatz je Wohnung"
    double value = 0; // lengths in metres, areas in m², volumes in m³
    // One spelling per unit: "H", "m", "m²", "m³", "Grad", "%", "Minuten",
    // counted nouns in the plural: "Stellplätze", "Stellplätze je Wohnung".
    QString unit;
    QString sentence; // blanks collapsed, without a paragraph number before it
    qsizetype offset = 0; // of `text` in the provision's text
    qsizetype inSentence = 0; // of `text` in `sentence`
    QString paragraph; // the numbered paragraph it stands in, blanks collapsed
};

std::vector<KeyFigure> keyFiguresOf(QStringView provisionText);

// What a unit measures: a count per something counts the same thing
// ("Stellplätze je Wohnung" → "Stellplätze"), a compound with a counted noun
// the noun ("Fahrradabstellplätze" → "Abstellplätze").
QString unitKind(const QString& unit);

// How alike the words around two figures are, from 0 to 1: what a match
// rests on.
double contextLikeness(const KeyFigure& a, const KeyFigure& b);

// The same figures in two provisions (of two codes): for each figure of
// `from`, a figure of `to` of the same unit kind whose words are alike
// enough, none where there is none. Each figure is paired once, the pairs
// together as alike as can be, so that a figure whose own match is missing
// does not take its neighbour's ("0,5 m" for Gesimse beside "1,50 m" for
// Balkone) and two rules whose words are swapped are told apart by their
// values; a figure of `to` serves a second one only of the same value and
// unit as its first (one rule for two: "jeweils mindestens 3 m").
std::vector<std::optional<std::size_t>> sameFigures(const std::vector<KeyFigure>& from,
                                                    const std::vector<KeyFigure>& to);
// The figure of `other` that is the same as the provision's figure at
// `chosen`, by the above.
std::optional<std::size_t> sameFigureIn(const std::vector<KeyFigure>& provision, std::size_t chosen,
                                        const std::vector<KeyFigure>& other);
// The same for a figure alone, without its neighbours to take theirs.
std::optional<std::size_t> sameFigureIn(const KeyFigure& chosen,
                                        const std::vector<KeyFigure>& other);

// A value with its unit as the map's legend shows it: "0,4 H", "1,5 m",
// "1 Stellplatz je Wohnung".
QString figureLabel(double value, const QString& unit);

struct MapValue {
    double value = 0;
    QString label;
    bool operator==(const MapValue&) const = default;
};
struct FigureMap {
    std::vector<std::optional<MapValue>> perCode; // in the order given; none: "keine Angabe"
    std::vector<MapValue> legend; // the distinct values, ascending
};
// The values to colour a map by: each code's matched figure (none where it
// has none, or one of another kind than the chosen figure's).
FigureMap mapFigures(const KeyFigure& chosen, const std::vector<std::optional<KeyFigure>>& matched);

} // namespace perimax::search
