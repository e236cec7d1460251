// A state's provision against the model code's: what counts as the same
// text and what as a deviation.
#include <gtest/gtest.h>

#include "search/deviation.h"

namespace perimax::search {
namespace {

// One row of the table below: a model text, a state's text, the kind deviationFromModel must
// return for them and, where given, the exact summary it must produce.
struct Case {
    const char* name;
    const char* model;
    const char* state;
    DeviationKind kind;
    const char* summary; // nullptr: not checked
};

// The cases expected as Same differ only in commas, in the state's own numbering of references and
// paragraphs, or in the state naming itself. Those expected as Deviates change a figure, a word or
// a count, add a sentence, put a name in place of a word, or add a word of their own beside the
// name.
const Case kCases[] = {
    {"the same words", "(1) Vor den Außenwänden sind Abstandsflächen freizuhalten.",
     "(1) Vor den Außenwänden sind Abstandsflächen freizuhalten.", DeviationKind::Same, "wie MBO"},
    {"case and punctuation", "(2) Gebäude, die an der Grenze stehen, sind zulässig.",
     "(2) Gebäude die an der Grenze stehen sind zulässig.", DeviationKind::Same, nullptr},
    {"own numbering of references",
     "(3) Abweichungen nach § 66 Abs. 1 Satz 2 MBO bleiben unberührt.",
     "(3) Abweichungen nach Art. 63 Abs. 2 Satz 2 BayBO bleiben unberührt.", DeviationKind::Same,
     nullptr},
    {"a list of references", "(1) Die §§ 6 und 7 MBO gelten entsprechend.",
     "(1) Die Art. 6 und 8 BayBO gelten entsprechend.", DeviationKind::Same, nullptr},
    {"own paragraph numbers", "(1) Erster Satz. (2) Zweiter Satz.",
     "(1) Erster Satz. (3) Zweiter Satz.", DeviationKind::Same, nullptr},
    {"the state's name for the model's Land",
     "(1) Dieses Gesetz gilt für bauliche Anlagen in diesem Land.",
     "(1) Dieses Gesetz gilt für bauliche Anlagen in Nordrhein-Westfalen.", DeviationKind::Same,
     nullptr},
    {"the state naming itself where the model does not",
     "(1) Dieses Gesetz gilt für bauliche Anlagen.",
     "(1) Dieses Gesetz gilt in der Freien und Hansestadt Hamburg für bauliche Anlagen.",
     DeviationKind::Same, nullptr},
    {"a word of its own beside the name", "(1) Dieses Gesetz gilt für bauliche Anlagen.",
     "(1) Dieses Gesetz gilt im Freistaat Bayern nur für bauliche Anlagen.",
     DeviationKind::Deviates, nullptr},
    {"another figure",
     "(5) Die Tiefe beträgt 0,4 H, mindestens jedoch 3 m; in Gewerbegebieten genügt 0,2 H.",
     "(5) Die Tiefe beträgt 0,4 H, mindestens jedoch 2,5 m; in Gewerbegebieten genügt 0,2 H.",
     DeviationKind::Deviates, "weicht ab: „2,5 m“ statt „3 m“"},
    {"a number that is no reference", "(1) Gebäude mit bis zu 3 Geschossen sind zulässig.",
     "(1) Gebäude mit bis zu 4 Geschossen sind zulässig.", DeviationKind::Deviates, nullptr},
    {"a word of its own", "(1) Vor den Außenwänden sind Abstandsflächen freizuhalten.",
     "(1) Vor den Außenwänden sind Grenzabstände freizuhalten.", DeviationKind::Deviates,
     "weicht ab: „Grenzabstände“ statt „Abstandsflächen“"},
    {"a sentence more", "(1) Stellplätze sind herzustellen.",
     "(1) Stellplätze sind herzustellen. Die Gemeinde kann Ausnahmen zulassen.",
     DeviationKind::Deviates, nullptr},
    {"a name in place of a substantive word", "(1) Die Gemeinde entscheidet.",
     "(1) Bayern entscheidet.", DeviationKind::Deviates, nullptr},
};

// Runs each case in turn. A wrong kind prints the case's name together with the summary the
// function gave, so the reason for the mismatch shows beside it.
TEST(Deviation, FromTheModel)
{
    for (const Case& c : kCases) {
        const Deviation d =
            deviationFromModel(QString::fromUtf8(c.model), QString::fromUtf8(c.state));
        EXPECT_EQ(d.kind, c.kind) << c.name << ": " << d.summary().toStdString();
        // The exact wording is checked only where a summary is given, e.g. "weicht ab: „2,5 m“
        // statt „3 m“" for the minimum changed from 3 m to 2,5 m.
        if (c.summary) {
            EXPECT_EQ(d.summary().toStdString(), c.summary) << c.name;
        }
    }
}

TEST(Deviation, PlacesSayWhatEachTextHas)
{
    // Three differences in one text: the figure in paragraph 1 changed, words added in paragraph
    // 2, and a whole paragraph 3 that the model lacks.
    const Deviation d = deviationFromModel(
        QStringLiteral("(1) Der Abstand beträgt 3 m. (2) Balkone bleiben außer Betracht."),
        QStringLiteral("(1) Der Abstand beträgt 2,5 m. (2) Balkone und Erker bleiben außer "
                       "Betracht. (3) Die Gemeinde kann mehr verlangen."));
    ASSERT_EQ(d.kind, DeviationKind::Deviates);
    // Each place holds what the model and the state have there, and an insertion has empty model
    // text, as at index 1. The summary counts the places, so here it ends in "(3 Stellen)".
    ASSERT_EQ(d.places.size(), 3);
    EXPECT_EQ(d.places[0].model, "3 m.");
    EXPECT_EQ(d.places[0].state, "2,5 m.");
    EXPECT_EQ(d.places[1].model, "");
    EXPECT_EQ(d.places[1].state, "und Erker");
    EXPECT_TRUE(d.summary().endsWith("(3 Stellen)")) << d.summary().toStdString();
    // A Missing deviation built directly, with no places, summarises as "fehlt" without any texts
    // being compared.
    const Deviation missing{DeviationKind::Missing, {}};
    EXPECT_EQ(missing.summary(), "fehlt");
}

} // namespace
} // namespace perimax::search
