#pragma once
// How a state's provision stands to the model code's: the same words but
// for what every code has of its own (its numbering and that of the
// provisions it refers to, its name and abbreviation, its state's name
// where the model says "das Land"), or words of its own. No widgets.
#include <QList>
#include <QString>
#include <QStringList>

namespace perimax::search {

enum class DeviationKind {
    Same, // "wie MBO"
    Deviates, // "weicht ab"
    Missing, // the code has no such provision
    Unsure, // no sure match in the code
};

inline const QString kSameAsModelText = QStringLiteral("wie MBO");
inline const QString kDeviatesText = QStringLiteral("weicht ab");
inline const QString kMissingText = QStringLiteral("fehlt");

// One place where the texts part: the model's words and the state's, each
// with a word of context after a lone figure ("3 m", "2,5 m").
struct DeviationPlace {
    QString model;
    QString state;
    bool operator==(const DeviationPlace&) const = default;
};

struct Deviation {
    DeviationKind kind = DeviationKind::Missing;
    QList<DeviationPlace> places; // where it deviates, in the text's order

    // "wie MBO", "weicht ab: „2,5 m“ statt „3 m“", "fehlt", …
    QString summary(int maxPlaces = 2) const;
    bool operator==(const Deviation&) const = default;
};

// `modelText` and `stateText` as provisions' texts (paragraphs "(1)" …).
Deviation deviationFromModel(const QString& modelText, const QString& stateText);

} // namespace perimax::search
