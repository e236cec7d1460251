// The comparison as a model, without a widget: what a view, a printout or a
// later view reads of it, the ticks and the choices kept through the port.
#include <map>
#include <string>

#include <QAbstractItemModelTester>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include "core/comparison_choices_port.h"
#include "core/states.h"
#include "search/comparison_session.h"

namespace perimax::testing {
namespace {

using search::Comparison;
using search::ComparisonSession;
using search::MatchEvidence;
using search::Provision;
using search::StateMatches;

// Row numbers in the session, which shows one row per state in kStates order.
constexpr int kBayern = 1;
constexpr int kHessen = 6;
constexpr int kNiedersachsen = 8;

// The settings file's place, in memory.
class KeptChoices : public ComparisonChoicesPort {
public:
    // operator[] inserts an empty map for an unseen topic, so a topic with no choices reads as
    // empty rather than failing.
    std::map<std::string, std::string> choices(const std::string& topic) override
    {
        return kept[topic];
    }
    // An empty number removes the state's choice; the last test relies on the topic's map being
    // empty after forget.
    void setChoice(const std::string& topic, const std::string& stateCode,
                   const std::string& number) override
    {
        if (number.empty())
            kept[topic].erase(stateCode);
        else
            kept[topic][stateCode] = number;
    }
    std::map<std::string, std::map<std::string, std::string>> kept;
};

// Builds a fixture provision on pages 4 to 5. The id mixes state and number length, which keeps
// ids apart here because each state gets at most one provision.
Provision provision(int state, std::string number, std::string heading, std::string text)
{
    Provision p;
    p.id = state * 10 + static_cast<int>(number.size());
    p.document = state;
    p.number = std::move(number);
    p.heading = std::move(heading);
    p.firstPage = 4;
    p.lastPage = 5;
    p.text = std::move(text);
    return p;
}

// Every state's § 6 by its heading; Hessen with nothing; Niedersachsen a near
// miss whose best candidate is § 5.
Comparison abstandsflaechen()
{
    // Each candidate is {provision, score, sure, evidence}. Niedersachsen's 0.4 with sure false is
    // the near miss, and Hessen gets an empty row. The 13 in the evidence is what the evidence
    // column reads back as "wie in 13 anderen Ländern".
    Comparison c;
    c.topic = "Abstandsflächen";
    for (int state = 0; state < kStateCount; ++state) {
        StateMatches m;
        m.document = state;
        if (state == kNiedersachsen)
            m.candidates.push_back({provision(state, "§ 5", "Grenzabstände",
                                              "(1) Gebäude halten Abstand.\n(2) Im Übrigen."),
                                    0.4, false, MatchEvidence{false, false, "1", 3}});
        else if (state != kHessen)
            m.candidates.push_back(
                {provision(state, "§ 6", "Abstandsflächen",
                           "(1) Vor den Außenwänden sind Abstandsflächen freizuhalten.\n"
                           "(2) Sie müssen auf dem Grundstück liegen."),
                 0.9, true, MatchEvidence{false, true, "", 13}});
        c.states.push_back(m);
    }
    return c;
}

// Reads one cell of a state's row, by default as the view would display it.
QString cell(const ComparisonSession& session, int state, int column, int role = Qt::DisplayRole)
{
    return session.indexOf(state, column).data(role).toString();
}

TEST(ComparisonSession, RowsAsAModelReads)
{
    ComparisonSession session;
    // The tester checks the model's consistency on every change and reports breaches as warnings
    // instead of aborting.
    QAbstractItemModelTester tester(&session,
                                    QAbstractItemModelTester::FailureReportingMode::Warning);
    EXPECT_EQ(session.rowCount(), 0) << "nothing before a comparison";
    session.show(abstandsflaechen());

    ASSERT_EQ(session.rowCount(), kStateCount);
    EXPECT_EQ(session.columnCount(), ComparisonSession::ColumnCount);
    EXPECT_EQ(cell(session, kBayern, ComparisonSession::ProvisionColumn),
              "Bayern: § 6 Abstandsflächen");
    EXPECT_EQ(cell(session, kBayern, ComparisonSession::EvidenceColumn),
              "Überschrift, wie in 13 anderen Ländern");
    // The accessible text names pages 5–6 for a provision stored with firstPage 4 and lastPage 5,
    // while placeOf below still opens page 4.
    EXPECT_TRUE(cell(session, kBayern, ComparisonSession::ProvisionColumn, Qt::AccessibleTextRole)
                    .contains("Seite 5–6"));
    EXPECT_EQ(cell(session, kHessen, ComparisonSession::ProvisionColumn),
              "Hessen: keine passende Vorschrift");
    EXPECT_EQ(cell(session, kNiedersachsen, ComparisonSession::ProvisionColumn),
              "Niedersachsen: keine sichere Entsprechung – am ehesten § 5 Grenzabstände");
    // Only a row with a provision is ticked, and shown in full colour.
    EXPECT_TRUE(session.indexOf(kBayern).flags() & Qt::ItemIsUserCheckable);
    EXPECT_FALSE(session.indexOf(kNiedersachsen).flags() & Qt::ItemIsUserCheckable);
    EXPECT_TRUE(session.indexOf(kBayern).data(ComparisonSession::kShownRole).toBool());
    EXPECT_FALSE(session.indexOf(kHessen).data(ComparisonSession::kShownRole).toBool());
    EXPECT_TRUE(session.message().isEmpty());

    // A comparison without rows: the session still lists every state and explains the empty result
    // in message().
    Comparison none;
    none.topic = "Luftschiffhäfen";
    session.show(none);
    EXPECT_EQ(session.rowCount(), kStateCount) << "every state still named";
    EXPECT_EQ(session.message(), "Zu „Luftschiffhäfen“ passt in keinem Land eine Vorschrift.");
}

TEST(ComparisonSession, TicksUpToFourLinedUpAgainstTheFirst)
{
    ComparisonSession session;
    session.show(abstandsflaechen());
    // Counts tickedChanged emissions; each accepted tick below emits once.
    QSignalSpy ticked(&session, &ComparisonSession::tickedChanged);

    // As a view's check box sets it.
    EXPECT_TRUE(session.setData(session.indexOf(kBayern), Qt::Checked, Qt::CheckStateRole));
    EXPECT_TRUE(session.setTicked(0, true));
    // ticked() keeps the order of ticking, Bayern before row 0, not the row order; the first
    // ticked is the one others line up against.
    EXPECT_EQ(session.ticked(), (QList<int>{kBayern, 0}));
    EXPECT_EQ(session.indexOf(kBayern).data(Qt::CheckStateRole).toInt(), Qt::Checked);
    EXPECT_EQ(ticked.size(), 2);
    EXPECT_FALSE(session.setTicked(kHessen, true)) << "a row without a provision";
    EXPECT_FALSE(session.setTicked(kNiedersachsen, true)) << "a near miss";

    // The fixture texts have paragraphs (1) and (2), giving two side-by-side rows with one cell
    // per ticked provision.
    const QList<search::SideBySideRow> rows = session.sideBySideRows();
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows.at(0).number, "(1)");
    ASSERT_EQ(rows.at(0).cells.size(), 2);

    EXPECT_TRUE(session.setTicked(2, true));
    EXPECT_TRUE(session.setTicked(3, true));
    // The fifth tick is refused once kMaxSideBySide (four) are ticked, and the refusal is
    // explained in message().
    EXPECT_FALSE(session.setTicked(4, true));
    EXPECT_EQ(session.message(), "Höchstens vier Vorschriften lassen sich nebeneinander zeigen.");
    EXPECT_EQ(session.ticked().size(), ComparisonSession::kMaxSideBySide);
}

TEST(ComparisonSession, ChoicesGoThroughThePortAndComeBack)
{
    KeptChoices kept;
    ComparisonSession session;
    session.setChoices(&kept);
    session.show(abstandsflaechen());

    // A near miss is opened by nothing: Enter takes it, and keeps it.
    EXPECT_FALSE(session.placeOf(kNiedersachsen));
    // activate returns false for a near miss, yet takes its best candidate as a by-hand choice and
    // stores it through the port under the state's abbreviation "NI".
    EXPECT_FALSE(session.activate(kNiedersachsen));
    EXPECT_EQ(session.shownProvision(kNiedersachsen)->number, "§ 5");
    EXPECT_EQ(cell(session, kNiedersachsen, ComparisonSession::EvidenceColumn), "von Hand gewählt");
    EXPECT_EQ(kept.kept["Abstandsflächen"]["NI"], "§ 5");

    // A row's provision opens at its page, its heading marked.
    const std::optional<ComparisonSession::Place> place = session.placeOf(kBayern);
    ASSERT_TRUE(place);
    EXPECT_EQ(place->page, 4);
    EXPECT_EQ(place->mark, "\"Abstandsflächen\"");

    // Another session on the same store shows the choice again.
    ComparisonSession again;
    again.setChoices(&kept);
    again.show(abstandsflaechen());
    EXPECT_TRUE(again.isByHand(kNiedersachsen));
    // forget clears both the session's choice and the port's entry, leaving the topic's map empty.
    again.forget(kNiedersachsen);
    EXPECT_FALSE(again.shownProvision(kNiedersachsen));
    EXPECT_TRUE(kept.kept["Abstandsflächen"].empty());
}

} // namespace
} // namespace perimax::testing
