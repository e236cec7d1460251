// One provision across all sixteen states as the user meets it: the real
// comparison view and main window on the offscreen platform, fed with
// comparisons built here (the service's engine is tested on its own) and,
// once, the whole way from the sample codes through the real index, the
// choices kept in a real settings file in a temporary home, the printout
// read back with QtPdf.
#include <filesystem>
#include <functional>
#include <memory>

#include <QAbstractButton>
#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDialog>
#include <QDir>
#include <QDockWidget>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPdfDocument>
#include <QProcess>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>
#include <QTabBar>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QTreeView>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include "core/codes.h"
#include "core/object_names.h"
#include "core/states.h"
#include "gui/browser_panel.h"
#include "gui/compare_view.h"
#include "gui/deviation_view.h"
#include "gui/key_figures_view.h"
#include "gui/main_window.h"
#include "gui/search_view.h"
#include "gui/side_by_side.h"
#include "gui/state_map.h"
#include "reader/outline_panel.h"
#include "reader/pdf_page_view.h"
#include "reader/pdf_pane_widget.h"
#include "search/compare_text.h"
#include "search/deviation_table.h"
#include "search/search_service.h"
#include "support/bayern_window.h"
#include "support/fake_main_window_ports.h"
#include "support/sample_codes.h"
#include "support/settings_test_support.h"
#include "widgets/ribbon.h"

// Readable failures.
inline void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}

namespace perimax::testing {
namespace {

// The window's code is looked at inside the pane: the one linked here.
const bool linkedPane = (usePdfPane(&createPdfPaneWidget), true);

using search::AlignedParagraph;
using search::alignParagraphs;
using search::Comparison;
using search::markDifferences;
using search::MarkedWord;
using search::markedWordsToHtml;
using search::markedWordsToSpeech;
using search::Provision;
using search::ProvisionMatch;
using search::StateMatches;

// Indices into kStates, as stateOf reads them; rows, ticks, settings keys and signals in these
// tests all name a state by this index.
constexpr int kBadenWuerttemberg = 0;
constexpr int kBayern = 1;
constexpr int kBerlin = 2;
constexpr int kHessen = 6;
constexpr int kNiedersachsen = 8;
constexpr int kSachsen = 12;

QString stateOf(int state)
{
    // The index is cast to size_t for kStates and not checked here, so callers pass only values
    // from 0 to kStateCount - 1.
    const std::string_view name = kStates[static_cast<std::size_t>(state)].name;
    // A string_view need not end in a null, so its length is passed explicitly; UTF-8 keeps
    // umlauts such as in Baden-Württemberg.
    return QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size()));
}

// Builds a provision on a single page: firstPage and lastPage are both `page`, which the tests
// that open a row at its page rely on.
Provision provision(std::int64_t id, int state, std::string number, std::string heading, int page,
                    std::string text)
{
    Provision p;
    p.id = id;
    p.document = state;
    p.number = std::move(number);
    p.heading = std::move(heading);
    p.firstPage = page;
    p.lastPage = page;
    p.text = std::move(text);
    return p;
}

// "Abstandsflächen": a provision in every state but Hessen; Bayern with a
// second candidate, Niedersachsen's own name for it. `idBase` stands for an
// index read anew (other ids, same numbers).
Comparison abstandsflaechen(std::int64_t idBase = 100)
{
    Comparison c;
    c.topic = "Abstandsflächen";
    for (int state = 0; state < kStateCount; ++state) {
        StateMatches m;
        m.document = state;
        // Ids are spaced by ten per state so that a second candidate can take id + 1 without
        // clashing: with idBase 100, Bayern is 110 and its Stellplätze candidate 111; with 5000
        // they are 5010 and 5011.
        const std::int64_t id = idBase + state * 10;
        // Hessen still gets a StateMatches, only with no candidates, which the view shows as
        // "keine passende Vorschrift".
        if (state == kHessen) {
            // Nothing fits.
        } else if (state == kNiedersachsen) {
            // Score 0.81 and sure; the evidence names paragraph "2" and 14 other states, which the
            // view turns into "im Text, Abs. 2, wie in 14 anderen Ländern", since the heading
            // differs from the topic.
            m.candidates.push_back(
                {provision(id, state, "§ 5", "Grenzabstände", 3,
                           "(1) Gebäude müssen mit allen Teilen einen Abstand halten.\n"
                           "(2) Abstandsflächen müssen auf dem Grundstück liegen."),
                 0.81, true, search::MatchEvidence{false, false, "2", 14}});
        } else {
            // Every other state gets the same three paragraphs under the topic's heading, score
            // 0.92 and sure; the evidence flags the heading and 12 other states, read back as
            // "Überschrift, wie in 12 anderen Ländern". Bayern numbers it "Art. 6", the rest "§
            // 6".
            m.candidates.push_back(
                {provision(id, state, state == kBayern ? "Art. 6" : "§ 6", "Abstandsflächen", 1,
                           "(1) Vor den Außenwänden von Gebäuden sind Abstandsflächen "
                           "freizuhalten.\n(2) Abstandsflächen müssen auf dem Grundstück selbst "
                           "liegen.\n(3) Die Tiefe beträgt 0,4 H, mindestens 3 m."),
                 0.92, true, search::MatchEvidence{false, true, "", 12}});
            // Bayern's second candidate, unsure and with a low score, is what the switch menu
            // offers as "Art. 7 Stellplätze"; its count of 1 gives the singular "wie in 1 anderen
            // Land".
            if (state == kBayern)
                m.candidates.push_back({provision(id + 1, state, "Art. 7", "Stellplätze", 2,
                                                  "(1) Notwendige Stellplätze sind herzustellen."),
                                        0.35, false, search::MatchEvidence{false, false, "", 1}});
        }
        // Pushed in loop order, so states[i].document equals i and tests can index c.states by a
        // state constant.
        c.states.push_back(m);
    }
    return c;
}

// Reads the provision column by default; other columns come from the same row through
// siblingAtColumn, so a row index from any column works.
QString textOf(const QModelIndex& row, int column = CompareView::ProvisionColumn)
{
    return row.siblingAtColumn(column).data().toString();
}

QString accessibleOf(const QModelIndex& row)
{
    // The accessible text is read from the provision column as well; tests expect it to start with
    // the shown text and carry what the display leaves out, such as "Grundlage: …".
    return row.siblingAtColumn(CompareView::ProvisionColumn)
        .data(Qt::AccessibleTextRole)
        .toString();
}

// Ticks or unticks a row as a click on its box does.
void tick(CompareView& view, int state, bool on)
{
    // Going through the model rather than a setter of the view means the model's own refusals, a
    // row without a provision or a fifth tick, apply as they would to a user.
    view.rows()->model()->setData(view.rowOf(state), on ? Qt::Checked : Qt::Unchecked,
                                  Qt::CheckStateRole);
}

Qt::CheckState checkOf(const QModelIndex& row)
{
    // A row without check data gives an invalid QVariant, which converts to 0, that is
    // Qt::Unchecked.
    return static_cast<Qt::CheckState>(row.data(Qt::CheckStateRole).toInt());
}

// Depth-first: each action is tested before its submenu, so the first match in menu order wins,
// and nullptr comes back when no text starts with `prefix`. A prefix lets "Art. 7" find an entry
// whose text goes on with its evidence.
QAction* actionNamed(QMenu* menu, const QString& prefix)
{
    for (QAction* action : menu->actions()) {
        if (action->text().startsWith(prefix))
            return action;
        if (action->menu())
            if (QAction* inner = actionNamed(action->menu(), prefix))
                return inner;
    }
    return nullptr;
}

// ----------------------------------------------------- paragraphs and words

TEST(CompareText, SplitsAndAlignsParagraphs)
{
    struct Case {
        const char* what;
        QStringList texts;
        QStringList numbers; // rows, in order
        QList<QStringList> cells; // per row; "<none>" where a text lacks it
        QList<int> onlyIn; // per row
    };
    const QString none = QStringLiteral("<none>");
    const QList<Case> cases{
        {"same numbers",
         {"(1) Eins a.\n(2) Zwei a.", "(1) Eins b.\n(2) Zwei b."},
         {"(1)", "(2)"},
         {{"Eins a.", "Eins b."}, {"Zwei a.", "Zwei b."}},
         {-1, -1}},
        {"a paragraph one text lacks",
         {"(1) A.\n(2) B.\n(3) C.", "(1) A.\n(3) C."},
         {"(1)", "(2)", "(3)"},
         {{"A.", "A."}, {"B.", none}, {"C.", "C."}},
         {-1, 0, -1}},
        {"renumbered: lined up by the words, a paragraph put in, a gap",
         {"(1) Eins.\n(2) Abstandsflächen liegen auf dem Grundstück.\n(3) Die Tiefe "
          "beträgt 0,4 H.",
          "(1) Eins.\n(1a) Garagen sind zulässig.\n(2) Abstandsflächen liegen auf dem "
          "Grundstück selbst.\n(4) Die Tiefe beträgt 0,5 H."},
         {"(1)", "(1a)", "(2)", "(3)"},
         {{"Eins.", "Eins."},
          {none, "Garagen sind zulässig."},
          {"Abstandsflächen liegen auf dem Grundstück.",
           "Abstandsflächen liegen auf dem Grundstück selbst."},
          {"Die Tiefe beträgt 0,4 H.", "Die Tiefe beträgt 0,5 H."}},
         {-1, 1, -1, -1}},
        {"lines joined, text before the first paragraph first",
         {"Vorbemerkung\n(1) Satz eins\ngeht weiter.", "(1) Satz."},
         {"", "(1)"},
         {{"Vorbemerkung", none}, {"Satz eins geht weiter.", "Satz."}},
         {0, -1}},
        {"a bracket inside a line starts nothing",
         {"(1) Nach Absatz (2) gilt.\n(BGBl. I S. 1) folgt."},
         {"(1)"},
         {{"Nach Absatz (2) gilt. (BGBl. I S. 1) folgt."}},
         {0}},
        {"no paragraphs at all", {"Nur Text.", ""}, {""}, {{"Nur Text.", none}}, {0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QList<AlignedParagraph> rows = alignParagraphs(c.texts);
        QStringList numbers;
        QList<int> onlyIn;
        for (const AlignedParagraph& row : rows) {
            numbers << row.number;
            onlyIn << row.onlyIn;
        }
        EXPECT_EQ(numbers, c.numbers);
        EXPECT_EQ(onlyIn, c.onlyIn);
        // Only as many rows as both lists have are compared; a wrong row count is already reported
        // by the numbers check, and this keeps rows[i] and c.cells[i] in range.
        for (qsizetype i = 0; i < std::min(rows.size(), c.cells.size()); ++i) {
            QStringList cells;
            for (const QString& cell : rows[i].texts)
                cells << (cell.isNull() ? none : cell);
            EXPECT_EQ(cells, c.cells[i]) << "row " << i;
        }
    }
    // Each text keeps its own number where the row's differs.
    const QList<AlignedParagraph> renumbered = alignParagraphs(cases[2].texts);
    // The renumbered case gives rows (1), (1a), (2), (3). Row 3, the depth, is headed "(3)" after
    // the first text while the second numbers it "(4)"; row 1 exists only in the second text, so
    // the first text's own number there is null.
    ASSERT_EQ(renumbered.size(), 4);
    EXPECT_EQ(renumbered[3].numbers, (QStringList{"(3)", "(4)"}));
    EXPECT_TRUE(renumbered[1].numbers.first().isNull());
}

TEST(CompareText, MarksTheWordsThatDiffer)
{
    struct Case {
        const char* what;
        QStringList texts;
        QList<QStringList> marked; // per text, its words that differ
    };
    const QList<Case> cases{
        {"the same text", {"Die Tiefe beträgt 0,4 H.", "Die Tiefe beträgt 0,4 H."}, {{}, {}}},
        {"one word changed",
         {"Die Tiefe beträgt 0,4 H.", "Die Tiefe beträgt 0,5 H."},
         {{"0,4"}, {"0,5"}}},
        {"case and punctuation around words do not count",
         {"Abstandsflächen sind freizuhalten", "abstandsflächen, sind freizuhalten."},
         {{}, {}}},
        {"words added and left out",
         {"mindestens 3 m", "jedoch mindestens 2,5 m"},
         {{"3"}, {"jedoch", "2,5"}}},
        {"three texts against the first", {"A B C", "A X C", "A B C D"}, {{"B"}, {"X"}, {"D"}}},
        {"one text alone marks nothing", {"A B"}, {{}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // One list per input text, with every word kept and a differs flag on each; only the
        // flagged words are gathered below.
        const QList<QList<MarkedWord>> result = markDifferences(c.texts);
        ASSERT_EQ(result.size(), c.marked.size());
        for (qsizetype i = 0; i < result.size(); ++i) {
            QStringList differing;
            for (const MarkedWord& word : result[i])
                if (word.differs)
                    differing << word.text;
            EXPECT_EQ(differing, c.marked[i]) << "text " << i;
        }
    }
    // Adjacent differing words share one span, "x y", and the text is HTML-escaped, so "a<b"
    // becomes "a&lt;b".
    EXPECT_EQ(markedWordsToHtml({{"a<b", false}, {"x", true}, {"y", true}, {"z", false}}),
              QStringLiteral("a&lt;b <span class=\"diff\">x y</span> z"));
    // Speech reads the whole text, then " – abweichend: " and the differing runs joined by "; ":
    // the runs "0,5 H," and "2,5" become "0,5 H; 2,5", with the run's trailing comma dropped.
    EXPECT_EQ(markedWordsToSpeech({{"Tiefe", false},
                                   {"0,5", true},
                                   {"H,", true},
                                   {"mindestens", false},
                                   {"2,5", true},
                                   {"m.", false}}),
              QStringLiteral("Tiefe 0,5 H, mindestens 2,5 m. – abweichend: 0,5 H; 2,5"));
    // With no differing word the text is read alone, without the suffix.
    EXPECT_EQ(markedWordsToSpeech({{"gleich", false}}), QStringLiteral("gleich"));
}

TEST(CompareText, ProvisionNumbersOfTitles)
{
    const QList<std::pair<QString, QString>> cases{
        {"§ 6 Abstandsflächen", "§ 6"}, {"Art. 6 Abstandsflächen, Abstände", "Art. 6"},
        {"§6a Sonstiges", "§ 6a"},      {"Artikel 12 Brandschutz", "Art. 12"},
        {"Abstandsflächen", ""},        {"Teil 2 Das Grundstück", ""},
    };
    // The expected forms: "§" and the number separated by one space, "Artikel" shortened to
    // "Art.", the heading after the number dropped, and an empty result for a title that has no §
    // or Art.
    for (const auto& [title, number] : cases)
        EXPECT_EQ(provisionNumberOf(title), number) << title.toStdString();
}

// ------------------------------------------------------------------- view

class CompareViewTest : public ConfigHomeTest, protected FakeMainWindowPorts {
protected:
    // The settings file under the fixture's temporary home into which the view writes kept
    // choices; tests open it directly to check the stored key and value, or to plant a damaged
    // file.
    std::filesystem::path windowsFile() const { return home() / "Tolvane" / "Perimax2016.conf"; }
};

TEST_F(CompareViewTest, ListsEveryStateWithItsProvisionOrNone)
{
    CompareView view;
    view.resize(900, 600);
    view.show();
    view.showComparison(abstandsflaechen());

    QTreeView* rows = view.rows();
    ASSERT_EQ(rows->model()->rowCount(), kStateCount);
    for (int state = 0; state < kStateCount; ++state) {
        SCOPED_TRACE(stateOf(state).toStdString());
        const QModelIndex row = rows->model()->index(state, 0);
        // kStateRole holds the state index of each row, and for this comparison the rows come in
        // state order, so row i is state i.
        EXPECT_EQ(row.data(CompareView::kStateRole).toInt(), state);
        EXPECT_TRUE(textOf(row).startsWith(stateOf(state) + QStringLiteral(": ")));
        EXPECT_TRUE(accessibleOf(row).startsWith(textOf(row))) << accessibleOf(row).toStdString();
    }
    // A row reads "<state>: <number> <heading>", plus ", Abs. n" when the evidence names a
    // paragraph.
    EXPECT_EQ(textOf(view.rowOf(kBayern)), "Bayern: Art. 6 Abstandsflächen");
    EXPECT_EQ(textOf(view.rowOf(kHessen)), "Hessen: keine passende Vorschrift");
    EXPECT_EQ(accessibleOf(view.rowOf(kHessen)), "Hessen: keine passende Vorschrift");

    // What each match rests on, not a percentage; a paragraph where the
    // topic stands under another heading.
    EXPECT_EQ(textOf(view.rowOf(kNiedersachsen)), "Niedersachsen: § 5 Grenzabstände, Abs. 2");
    EXPECT_EQ(textOf(view.rowOf(kNiedersachsen), CompareView::EvidenceColumn),
              "im Text, Abs. 2, wie in 14 anderen Ländern");
    EXPECT_EQ(textOf(view.rowOf(kBayern), CompareView::EvidenceColumn),
              "Überschrift, wie in 12 anderen Ländern");
    EXPECT_TRUE(textOf(view.rowOf(kNiedersachsen), CompareView::BeginningColumn)
                    .startsWith("(1) Gebäude müssen mit allen Teilen"));
    EXPECT_TRUE(accessibleOf(view.rowOf(kNiedersachsen))
                    .contains("Grundlage: im Text, Abs. 2, wie in 14 anderen Ländern"));
    // Only rows with a provision can be ticked.
    EXPECT_FALSE(view.rowOf(kHessen).flags() & Qt::ItemIsUserCheckable);
    EXPECT_TRUE(view.rowOf(kBayern).flags() & Qt::ItemIsUserCheckable);
    EXPECT_TRUE(view.messageText().isEmpty());

    // A comparison with nothing found says so, and still names every state;
    // states outside the table are passed over.
    Comparison nothing;
    nothing.topic = "Seilbahnen";
    // States -1 and kStateCount lie outside the table: the view drops them and still shows one row
    // per state, none of them with a provision, and its message names the topic.
    nothing.states.push_back({-1, {{provision(1, -1, "§ 1", "Irgendwo", 0, ""), 1.0, true, {}}}});
    nothing.states.push_back(
        {kStateCount, {{provision(2, 16, "§ 2", "Nirgends", 0, ""), 1.0, true, {}}}});
    view.showComparison(nothing);
    ASSERT_EQ(rows->model()->rowCount(), kStateCount);
    EXPECT_EQ(textOf(view.rowOf(kSachsen)), "Sachsen: keine passende Vorschrift");
    EXPECT_TRUE(view.messageText().contains("Seilbahnen"));
    // With no provision in any row there is nothing to print, so saving as PDF is disabled.
    EXPECT_FALSE(view.findChild<QAbstractButton*>(names::kCompareSavePdf)->isEnabled());
}

// A state without a sure match shows its best candidate as such, taken
// with one Enter; what the comparison says of the input stands above.
TEST_F(CompareViewTest, ANearMissIsShownAndTakenInOneStep)
{
    CompareView view;
    view.resize(900, 600);
    view.show();
    Comparison c = abstandsflaechen();
    // Making the only candidate unsure turns the row into a near miss: "keine sichere Entsprechung
    // – am ehesten …" and no check box.
    c.states[kNiedersachsen].candidates.front().sure = false;
    c.notice = "Die BauO NRW hat keinen § 5.";
    view.showComparison(c);

    const QModelIndex row = view.rowOf(kNiedersachsen);
    EXPECT_EQ(textOf(row),
              "Niedersachsen: keine sichere Entsprechung – am ehesten § 5 Grenzabstände");
    EXPECT_FALSE(row.flags() & Qt::ItemIsUserCheckable) << "not ticked as a match";
    EXPECT_EQ(view.messageText(), "Die BauO NRW hat keinen § 5.");
    // Heard as it changes, not only as "Hinweis zum Vergleich".
    EXPECT_EQ(view.findChild<QLabel*>(QStringLiteral("CompareMessage"))->accessibleName(),
              QStringLiteral("Die BauO NRW hat keinen § 5."));

    // Return on the current near-miss row takes its candidate; the row then reads as a match, and
    // its evidence says "von Hand".
    view.rows()->setCurrentIndex(row);
    view.rows()->setFocus();
    QTest::keyClick(view.rows(), Qt::Key_Return);
    EXPECT_EQ(textOf(view.rowOf(kNiedersachsen)), "Niedersachsen: § 5 Grenzabstände");
    EXPECT_TRUE(
        textOf(view.rowOf(kNiedersachsen), CompareView::EvidenceColumn).contains("von Hand"));
}

TEST_F(CompareViewTest, ShowsTickedRowsSideBySideAlignedAndMarked)
{
    CompareView view;
    view.resize(900, 700);
    view.show();
    view.showComparison(abstandsflaechen());
    // The texts side by side stay hidden until two rows are ticked.
    EXPECT_TRUE(view.sideBySide()->isHidden());

    // One tick is not yet a comparison; ticking is Space on the row.
    view.rows()->setFocus();
    view.rows()->setCurrentIndex(view.rowOf(kBayern));
    QTest::keyClick(view.rows(), Qt::Key_Space);
    EXPECT_EQ(view.chosenStates(), QList<int>{kBayern});
    EXPECT_TRUE(view.sideBySide()->isHidden());

    // chosenStates keeps the order of ticking, not of state, and with the second tick the table
    // appears.
    tick(view, kNiedersachsen, true);
    EXPECT_EQ(view.chosenStates(), (QList<int>{kBayern, kNiedersachsen}));
    EXPECT_TRUE(view.sideBySide()->isVisible());
    const QString html = view.sideBySideHtml();
    // Rows (1), (2), (3): Niedersachsen has no third paragraph.
    EXPECT_TRUE(html.contains("<td>(1)</td>"));
    // Row (3) is in Bayern's text only: a note names it, and Niedersachsen's missing cell is shown
    // as "–".
    EXPECT_TRUE(html.contains("<td>(3)</td><td><div class=\"note\">nur in Bayern</div>Die Tiefe "
                              "beträgt 0,4 H, mindestens 3 m.</td><td>–</td>"))
        << html.toStdString();
    // "selbst" is in Bayern's text only, so it is wrapped in a diff span there; Niedersachsen's
    // cell, which lacks the word, has no span.
    EXPECT_TRUE(html.contains("<td>(2)</td><td>Abstandsflächen müssen auf dem Grundstück "
                              "<span class=\"diff\">selbst</span> liegen.</td>"
                              "<td>Abstandsflächen müssen auf dem Grundstück liegen.</td>"))
        << html.toStdString();
    ASSERT_EQ(view.sideBySide()->columnCount(), 2);
    // A column heading is the state's name, a line break, then the provision's number and heading.
    EXPECT_EQ(view.sideBySide()->horizontalHeaderItem(1)->text(),
              "Niedersachsen\n§ 5 Grenzabstände");
    // Three rows, (1), (2) and (3), the union of both texts' paragraphs.
    EXPECT_EQ(view.sideBySide()->rowCount(), 3);

    // At most four; the fifth tick is refused with a word why.
    for (const int state : {kBerlin, kSachsen, 0})
        tick(view, state, true);
    EXPECT_EQ(view.chosenStates(), (QList<int>{kBayern, kNiedersachsen, kBerlin, kSachsen}));
    EXPECT_EQ(checkOf(view.rowOf(0)), Qt::Unchecked);
    EXPECT_TRUE(view.messageText().contains("Höchstens vier"));

    // Unticking removes that state and leaves the others in their order.
    tick(view, kNiedersachsen, false);
    EXPECT_EQ(view.chosenStates(), (QList<int>{kBayern, kBerlin, kSachsen}));
}

// Characters a screen reader would read as noise: private use and the
// noncharacters rich text marks its frames with.
bool hasPrivateUse(const QString& text)
{
    // Unicode ranges: U+E000 to U+F8FF is the private use area, U+FDD0 to U+FDEF and U+FFFE to
    // U+FFFF are noncharacters; `u >= 0xFFFE` covers the last two, as a char16_t ends at 0xFFFF.
    return std::any_of(text.begin(), text.end(), [](QChar c) {
        const char16_t u = c.unicode();
        return (u >= 0xE000 && u <= 0xF8FF) || (u >= 0xFDD0 && u <= 0xFDEF) || u >= 0xFFFE;
    });
}

TEST_F(CompareViewTest, TheTextsSideBySideReadAsATableToAScreenReader)
{
    // Berlin puts a paragraph in and numbers the depth (4).
    Comparison c = abstandsflaechen();
    // Berlin puts a garages paragraph in as (3) and moves the depth to (4), which makes four rows:
    // (1), (2), the garages and the depth.
    c.states[kBerlin].candidates.front().provision.text =
        "(1) Vor den Außenwänden von Gebäuden sind Abstandsflächen freizuhalten.\n"
        "(2) Abstandsflächen müssen auf dem Grundstück selbst liegen.\n"
        "(3) Garagen ohne Aufenthaltsräume sind in den Abstandsflächen zulässig.\n"
        "(4) Die Tiefe beträgt 0,5 H, mindestens 3 m.";
    CompareView view;
    view.resize(1000, 800);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    view.showComparison(c);
    // Three chosen states give three columns in the order chosen: Bayern, Berlin, Niedersachsen.
    for (const int state : {kBayern, kBerlin, kNiedersachsen})
        view.setChosen(state, true);
    SideBySideTable* table = view.sideBySide();
    ASSERT_TRUE(table->isVisible());
    ASSERT_EQ(table->columnCount(), 3);
    ASSERT_EQ(table->rowCount(), 4);
    // The depth beside the depth, the garages in a row of their own.
    EXPECT_EQ(table->verticalHeaderItem(2)->text(), "(3)");
    EXPECT_EQ(table->item(3, 1)->text(), "(4) Die Tiefe beträgt 0,5 H, mindestens 3 m.");

    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(table);
    ASSERT_NE(accessible, nullptr);
    QAccessibleTableInterface* grid = accessible->tableInterface();
    ASSERT_NE(grid, nullptr);
    ASSERT_EQ(grid->columnCount(), 3);
    ASSERT_EQ(grid->rowCount(), 4);
    // A missing cell yields a placeholder, so the comparison fails with a message instead of
    // dereferencing null.
    const auto cellText = [&](int row, int column) {
        QAccessibleInterface* cell = grid->cellAt(row, column);
        return cell ? cell->text(QAccessible::Name) : QStringLiteral("<keine Zelle>");
    };
    const QStringList states{"Bayern", "Berlin", "Niedersachsen"};
    // The first cell of each column must report exactly one column header, starting with the
    // state's name, so a screen reader can say which state a cell belongs to.
    for (int column = 0; column < 3; ++column) {
        QAccessibleInterface* cell = grid->cellAt(0, column);
        ASSERT_NE(cell, nullptr);
        const QList<QAccessibleInterface*> headers =
            cell->tableCellInterface()->columnHeaderCells();
        ASSERT_EQ(headers.size(), 1) << column;
        EXPECT_TRUE(headers.first()->text(QAccessible::Name).startsWith(states[column]))
            << headers.first()->text(QAccessible::Name).toStdString();
    }
    // Bayern's "selbst", which Niedersachsen lacks; Berlin reads as Bayern.
    EXPECT_EQ(cellText(1, 0),
              "Abstandsflächen müssen auf dem Grundstück selbst liegen. – abweichend: selbst");
    // A cell with nothing differing reads as plain text; one with differences adds the suffix that
    // markedWordsToSpeech builds. A missing paragraph reads "fehlt", and a state's own paragraph
    // starts "nur in <state>:".
    EXPECT_EQ(cellText(1, 1), "Abstandsflächen müssen auf dem Grundstück selbst liegen.");
    EXPECT_EQ(cellText(3, 1), "(4) Die Tiefe beträgt 0,5 H, mindestens 3 m. – abweichend: 0,5");
    EXPECT_EQ(cellText(2, 0), "fehlt");
    EXPECT_TRUE(cellText(2, 1).startsWith("nur in Berlin: Garagen"))
        << cellText(2, 1).toStdString();
    EXPECT_EQ(cellText(3, 2), "fehlt");
    // Every cell's name and the table's own name are checked.
    for (int row = 0; row < grid->rowCount(); ++row)
        for (int column = 0; column < grid->columnCount(); ++column)
            EXPECT_FALSE(hasPrivateUse(cellText(row, column))) << row << "," << column;
    EXPECT_FALSE(hasPrivateUse(accessible->text(QAccessible::Name)));

    // A paragraph is copied as it reads; Return or a click on a heading
    // opens that column's provision.
    table->setFocus();
    // Cell (3, 1) is Berlin's depth; Ctrl+C copies its plain text, with its own number and without
    // markup.
    table->setCurrentCell(3, 1);
    QTest::keyClick(table, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text(), "(4) Die Tiefe beträgt 0,5 H, mindestens 3 m.");
    // The spy records the state each signal carries; Return on column 1 gives Berlin.
    QSignalSpy opened(&view, &CompareView::provisionOpened);
    QTest::keyClick(table, Qt::Key_Return);
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(opened.first().at(0).toInt(), kBerlin);
    QHeaderView* headings = table->horizontalHeader();
    // The click lands 10 px inside section 2, Niedersachsen's heading; sectionViewportPosition is
    // in viewport coordinates, the same as the click target's.
    QTest::mouseClick(headings->viewport(), Qt::LeftButton, {},
                      QPoint(headings->sectionViewportPosition(2) + 10, headings->height() / 2));
    ASSERT_EQ(opened.size(), 2);
    EXPECT_EQ(opened.last().at(0).toInt(), kNiedersachsen);

    // Each row as high as its text at the columns' width.
    for (int row = 0; row < table->rowCount(); ++row)
        for (int column = 0; column < 3; ++column)
            EXPECT_GE(table->rowHeight(row),
                      table->itemDelegate()
                          ->sizeHint(QStyleOptionViewItem(), table->model()->index(row, column))
                          .height())
                << row << "," << column;
}

TEST_F(CompareViewTest, AChoiceByHandIsKeptForTheTopicAcrossRestarts)
{
    {
        CompareView view;
        view.showComparison(abstandsflaechen());
        // The menu is created and owned here, never shown; triggering an action runs the switch
        // without a popup.
        const std::unique_ptr<QMenu> menu(view.createSwitchMenu(kBayern));
        QAction* other = actionNamed(menu.get(), QStringLiteral("Art. 7 Stellplätze"));
        ASSERT_NE(other, nullptr);
        // The Art. 7 entry carries its evidence count: one other state, in the singular "Land".
        EXPECT_TRUE(other->text().contains("wie in 1 anderen Land"));
        other->trigger();
        EXPECT_EQ(textOf(view.rowOf(kBayern)), "Bayern: Art. 7 Stellplätze");
        EXPECT_TRUE(textOf(view.rowOf(kBayern), CompareView::EvidenceColumn).contains("von Hand"));
    }
    // Checked after the first view is destroyed; by then the choice must have reached the file.
    ASSERT_TRUE(std::filesystem::exists(windowsFile()));
    {
        QSettings file(QString::fromStdString(windowsFile().string()), QSettings::IniFormat);
        // The key is group "Vergleich", the topic in lower case, then the state's short name; the
        // value is the provision's number, not its id, so it still applies after the index is read
        // anew.
        EXPECT_EQ(file.value("Vergleich/abstandsflächen/BY").toString(), "Art. 7");
    }

    // A new view over an index read anew (other ids): chosen by number.
    {
        CompareView view;
        // Ids from 5000: Bayern's kept Art. 7 is found again by its number and has id 5000 + 1 ·
        // 10 + 1 = 5011.
        view.showComparison(abstandsflaechen(5000));
        EXPECT_EQ(textOf(view.rowOf(kBayern)), "Bayern: Art. 7 Stellplätze");
        EXPECT_EQ(view.shownProvision(kBayern)->id, 5000 + kBayern * 10 + 1);
        // Other topics and states are not touched.
        EXPECT_EQ(textOf(view.rowOf(kBerlin)), "Berlin: § 6 Abstandsflächen");
        Comparison other = abstandsflaechen();
        // The same provisions under another topic: the kept choice belongs to "abstandsflächen"
        // only, so Bayern shows the program's Art. 6.
        other.topic = "Grenzabstand";
        view.showComparison(other);
        EXPECT_EQ(textOf(view.rowOf(kBayern)), "Bayern: Art. 6 Abstandsflächen");

        // Back to the program's match: forgotten for good.
        view.showComparison(abstandsflaechen());
        const std::unique_ptr<QMenu> menu(view.createSwitchMenu(kBayern));
        QAction* reset = actionNamed(menu.get(), QStringLiteral("Vorschlag des Programms"));
        ASSERT_NE(reset, nullptr);
        // Resetting removes the kept choice, so the fresh view below shows Art. 6 as well.
        reset->trigger();
        EXPECT_EQ(textOf(view.rowOf(kBayern)), "Bayern: Art. 6 Abstandsflächen");
    }
    CompareView view;
    view.showComparison(abstandsflaechen());
    EXPECT_EQ(textOf(view.rowOf(kBayern)), "Bayern: Art. 6 Abstandsflächen");
}

TEST_F(CompareViewTest, AKeptChoiceSurvivesADamagedSettingsFile)
{
    // A file Qt cannot fully read: the choice is made all the same, and the
    // file's old bytes are kept aside, as for every settings file.
    std::filesystem::create_directories(windowsFile().parent_path());
    {
        QFile broken(QString::fromStdString(windowsFile().string()));
        ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
        // A section header left open and bytes after it, written raw so QSettings meets them on
        // its next read.
        broken.write("[Positionen/MainForm]\nLeft=10\n[Vergleich\n\xff\xfe=");
    }
    CompareView view;
    view.showComparison(abstandsflaechen());
    EXPECT_EQ(textOf(view.rowOf(kBayern)), "Bayern: Art. 6 Abstandsflächen");
    const std::unique_ptr<QMenu> menu(view.createSwitchMenu(kBayern));
    // The choice is written despite the damage and is read back by a second view over the same
    // file.
    actionNamed(menu.get(), QStringLiteral("Art. 7"))->trigger();
    CompareView again;
    again.showComparison(abstandsflaechen());
    EXPECT_EQ(textOf(again.rowOf(kBayern)), "Bayern: Art. 7 Stellplätze");
}

TEST_F(CompareViewTest, SavesThePrintoutAsPdf)
{
    QTemporaryDir out;
    ASSERT_TRUE(out.isValid());
    CompareView view;
    // The note callback gives text per state, and an empty QString means no note; only Berlin gets
    // "Musterdokument", which the printout must show.
    view.setStateNote(
        [](int state) { return state == kBerlin ? QStringLiteral("Musterdokument") : QString(); });
    Comparison c = abstandsflaechen();
    c.states[kBerlin].candidates.front().score = 1.0;
    view.showComparison(c);
    view.setChosen(kBayern, true);
    view.setChosen(kNiedersachsen, true);

    const QString file = out.filePath(QStringLiteral("Vergleich.pdf"));
    // On success saveAsPdf returns true and reports "gespeichert" in the message.
    ASSERT_TRUE(view.saveAsPdf(file));
    EXPECT_TRUE(view.messageText().contains("gespeichert"));
    // The text is read back page by page with QtPdf, then whitespace is simplified so that phrases
    // broken over lines still match.
    QPdfDocument pdf;
    ASSERT_EQ(pdf.load(file), QPdfDocument::Error::None);
    ASSERT_GE(pdf.pageCount(), 1);
    QString text;
    for (int page = 0; page < pdf.pageCount(); ++page)
        text += pdf.getAllText(page).text() + QLatin1Char('\n');
    text = text.simplified();
    // Expected: the title with the topic, both chosen states and their provisions, Hessen's "keine
    // passende Vorschrift", the codes' file names, the note, the word "Seite" and the side-by-side
    // part.
    for (const char* expected :
         {"Vergleich: Abstandsflächen", "Bayern", "Art. 6 Abstandsflächen", "Niedersachsen",
          "§ 5 Grenzabstände", "keine passende Vorschrift", "By1.pdf", "Ns1.pdf", "Musterdokument",
          "Seite", "Nebeneinander", "Die Tiefe beträgt"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << expected;

    // Found by pdfgrep as typed: no ligature stands for "fl"; what a match
    // rests on is in words. And no links: on paper and in a file they lead
    // nowhere.
    const auto linesFound = [&](const QString& pattern) {
        // pdfgrep --count prints the number of matching lines; waitForFinished allows 60 s, and
        // empty or non-numeric output converts to 0, which fails the checks below.
        QProcess grep;
        grep.start(QStringLiteral("pdfgrep"), {QStringLiteral("--count"), pattern, file});
        EXPECT_TRUE(grep.waitForFinished(60000));
        return grep.readAllStandardOutput().trimmed().toInt();
    };
    EXPECT_GE(linesFound(QStringLiteral("Abstandsflächen")), 15);
    EXPECT_GE(linesFound(QStringLiteral("Überschrift")), 1);
    QFile raw(file);
    ASSERT_TRUE(raw.open(QIODevice::ReadOnly));
    const QByteArray bytes = raw.readAll();
    // "/Link" and "/URI" are the PDF keys of link annotations and URI actions; neither may appear
    // in the file's bytes.
    EXPECT_FALSE(bytes.contains("/Link"));
    EXPECT_FALSE(bytes.contains("/URI"));

    // A folder that is not there: a clear message, nothing left behind.
    const QString nowhere = out.filePath(QStringLiteral("fehlt/Vergleich.pdf"));
    // Saving into a folder that does not exist returns false and sets an error message; the exists
    // check confirms that no partial file is left.
    EXPECT_FALSE(view.saveAsPdf(nowhere));
    EXPECT_TRUE(view.messageText().contains("konnte nicht geschrieben werden"));
    EXPECT_FALSE(QFile::exists(nowhere));
}

// Printing goes through the PDF module beside the program: its print dialog
// comes up (cancelled here) and the view stays as it was.
TEST_F(CompareViewTest, PrintingAsksForAPrinterThroughThePdfModule)
{
    CompareView view;
    view.showComparison(abstandsflaechen());
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    QString asked;
    // The dialog's exec blocks inside keyClick, so the timer fires from that nested event loop
    // every 20 ms: it records the title and rejects, which lets keyClick return.
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (QWidget* modal = QApplication::activeModalWidget()) {
            asked = modal->windowTitle();
            qobject_cast<QDialog*>(modal)->reject();
        }
    });
    poll.start(20);
    // Ctrl+P, as the button's tooltip says.
    view.activateWindow();
    // Ctrl+P is pressed in the input field, so it works as a shortcut of the whole view, not only
    // on the button.
    view.field()->setFocus();
    QTest::keyClick(view.field(), Qt::Key_P, Qt::ControlModifier);
    poll.stop();
    EXPECT_EQ(asked, "Vergleich drucken");
    // Cancelling the dialog is not reported: the message stays empty.
    EXPECT_TRUE(view.messageText().isEmpty()) << view.messageText().toStdString();
}

// Every command of the comparison without the mouse: Tab goes through
// the field, the buttons, the rows and the texts side by side; a button
// with a key names it; the keyboard's context menu is the current row's.
TEST_F(CompareViewTest, EveryCommandIsReachedWithTheKeyboard)
{
    CompareView view;
    view.resize(900, 700);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    QApplication::setActiveWindow(&view);
    view.showComparison(abstandsflaechen());
    // With two chosen states the side-by-side table is visible and therefore part of the tab
    // chain.
    view.setChosen(kBayern, true);
    view.setChosen(kBerlin, true);
    view.rows()->setCurrentIndex(view.rowOf(kBayern));

    view.field()->setFocus();
    QStringList visited;
    // Nine presses record nine focus widgets: the eight in order, and one more to show that Tab
    // leaves the table instead of walking through its cells.
    for (int i = 0; i < 9; ++i) {
        QWidget* focus = QApplication::focusWidget();
        ASSERT_NE(focus, nullptr);
        visited << focus->objectName();
        QTest::keyClick(focus, Qt::Key_Tab);
    }
    const QStringList order{
        QLatin1String(names::kCompareInput),  QStringLiteral("CompareRun"),
        QLatin1String(names::kCompareSwitch), QLatin1String(names::kCompareFigures),
        QLatin1String(names::kComparePrint),  QLatin1String(names::kCompareSavePdf),
        QLatin1String(names::kCompareRows),   QLatin1String(names::kCompareSideBySide)};
    EXPECT_EQ(visited.mid(0, order.size()), order);
    // mid(8).first() is the ninth widget visited.
    EXPECT_NE(visited.mid(order.size()).first(), QLatin1String(names::kCompareSideBySide))
        << "Tab leaves the texts side by side";
    auto* print = view.findChild<QPushButton*>(QLatin1String(names::kComparePrint));
    ASSERT_NE(print, nullptr);
    EXPECT_TRUE(print->toolTip().contains(QStringLiteral("Strg+P")))
        << print->toolTip().toStdString();

    // The Menu key or Shift+F10 on the rows: the menu of the current row,
    // whichever row the mouse is over.
    view.rows()->setCurrentIndex(view.rowOf(kBayern));
    view.rows()->setFocus();
    QStringList offered;
    QTimer poll;
    // Each tick finds the open popup menu, records the Art. 7 entry if there is one and the first
    // entry's text, then closes the menu so that sendEvent returns.
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
            if (QAction* other = actionNamed(menu, QStringLiteral("Art. 7")))
                offered << other->text();
            offered << menu->actions().first()->text();
            menu->close();
        }
    });
    poll.start(20);
    // A keyboard context menu is placed at the current item's cursor rectangle, not at the mouse;
    // the Keyboard reason is what the Menu key or Shift+F10 sends.
    const QPoint at = view.rows()->inputMethodQuery(Qt::ImCursorRectangle).toRect().center();
    QContextMenuEvent key(QContextMenuEvent::Keyboard, at, view.rows()->mapToGlobal(at));
    QApplication::sendEvent(view.rows(), &key);
    poll.stop();
    EXPECT_TRUE(offered.contains(QStringLiteral("Im Gesetz öffnen")))
        << offered.join(" | ").toStdString();
    EXPECT_TRUE(std::any_of(offered.begin(), offered.end(),
                            [](const QString& text) { return text.startsWith("Art. 7"); }))
        << "Bayern's other candidate: " << offered.join(" | ").toStdString();
}

// ------------------------------------------------------------ main window

class CompareWindowTest : public BayernWindowTest {
protected:
    // The program's folder with the generator's sixteen sample codes instead,
    // whose outlines name their provisions.
    void useSampleCodes()
    {
        // Runs the sample generator with the target "Gesetze" folder; a nonzero exit code fails
        // the fixture.
        ASSERT_EQ(QProcess::execute(QStringLiteral(PERIMAX_MAKE_DOCUMENTS),
                                    {samples_.filePath(QStringLiteral("Gesetze"))}),
                  0);
        // Appending "" gives the folder path a trailing separator.
        system_.folder = std::filesystem::path(samples_.path().toStdString()) / "";
    }

    // The window over the sample codes, shown, their index built: its
    // service.
    void openOnSampleCodes(MainWindow& form, search::SearchService** service)
    {
        ASSERT_NO_FATAL_FAILURE(useSampleCodes());
        *service = new search::SearchService(samples_.filePath(QStringLiteral("index.sqlite")));
        search::SearchService* s = *service;
        // The spy exists before the window gets the service, so a finished signal sent once
        // indexing starts cannot be missed.
        QSignalSpy indexed(&s->indexer(), &search::Indexer::finished);
        form.setSearchService(s);
        form.resize(1100, 750);
        form.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
        // Waits up to 120 s for both a finished signal and no indexing in progress, so the index
        // is complete when the test goes on.
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return !indexed.isEmpty() && !s->indexer().isIndexing(); }, 120000));
    }

    // The generated codes and their index live here and go away with the fixture.
    QTemporaryDir samples_;
};

TEST_F(CompareWindowTest, TheCommandFitsBesideTheStatesAndOpensTheComparisonInside)
{
    MainWindow form(ports());
    form.resize(958, 641);
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    // The layout checks below are made for exactly this size, so the window must not have been
    // resized by the platform.
    ASSERT_EQ(form.size(), QSize(958, 641));
    Ribbon* ribbon = form.ribbon();

    // Every state and "Beenden" whole on the first tab.
    const QRect inside = form.rect();
    // Tags 1 to kStateCount name the state buttons, the prefix plus the number, and tag
    // kStateCount + 1 the exit command.
    for (int tag = 1; tag <= kStateCount + 1; ++tag) {
        const QString name = tag <= kStateCount
            ? QLatin1String(names::kStateButtonPrefix) + QString::number(tag)
            : QLatin1String(names::kCommandExit);
        QToolButton* button = ribbon->largeButton(name);
        ASSERT_NE(button, nullptr) << name.toStdString();
        EXPECT_TRUE(button->isVisible()) << name.toStdString();
        // Mapped into the form, each button's rect must lie inside it, and its visible region must
        // be its whole size, so no neighbour or edge clips it.
        const QRect onForm(button->mapTo(&form, QPoint(0, 0)), button->size());
        EXPECT_TRUE(inside.contains(onForm)) << name.toStdString();
        EXPECT_EQ(button->visibleRegion().boundingRect().size(), button->size())
            << name.toStdString();
    }
    // A hidden scroll button means the first tab's buttons all fit without scrolling.
    EXPECT_FALSE(ribbon->scrollRightButton()->isVisible());

    // The command on "Extras", whole too, with its key tip.
    QToolButton* compare = ribbon->largeButton(QLatin1String(names::kCommandCompare));
    ASSERT_NE(compare, nullptr);
    EXPECT_EQ(ribbon->keyTip(QLatin1String(names::kCommandCompare)), "V");
    // Tab index 1 is "Extras".
    ribbon->tabBar()->setCurrentIndex(1);
    QApplication::processEvents();
    EXPECT_TRUE(compare->isVisible());
    EXPECT_TRUE(inside.contains(QRect(compare->mapTo(&form, QPoint(0, 0)), compare->size())));
    EXPECT_FALSE(compare->icon().isNull());

    QTest::mouseClick(compare, Qt::LeftButton);
    CompareView* view = form.compareView();
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(view->isVisible());
    EXPECT_TRUE(form.browserPanel()->isHidden());
    // The comparison takes the browser panel's place: the same geometry, the browser hidden, and
    // the field focused with its accessible name.
    EXPECT_EQ(view->geometry(), form.browserPanel()->geometry());
    EXPECT_TRUE(view->field()->hasFocus());
    EXPECT_EQ(view->field()->accessibleName(), kCompareFieldName);

    // Without an index: a word why, no crash.
    QTest::keyClicks(view->field(), "Rettungsweg");
    // No search service is set here, so Return must give a message instead of a crash.
    QTest::keyClick(view->field(), Qt::Key_Return);
    EXPECT_FALSE(view->messageText().isEmpty());
}

// Beside the search results at the window's first size the toolbar wraps:
// every button whole, none over another; a wide window has room for one row.
TEST_F(CompareWindowTest, TheToolbarShowsEveryButtonWholeBesideTheResults)
{
    MainWindow form(ports());
    form.resize(958, 641);
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    // Results are shown first so that the results dock takes its share of the window and the
    // toolbar gets less room.
    form.searchView()->field()->setText(QStringLiteral("Abstandsflächen"));
    QTest::keyClick(form.searchView()->field(), Qt::Key_Return);
    ASSERT_TRUE(form.searchView()->resultsShown());
    CompareView* view = form.showComparison();
    view->showComparison(abstandsflaechen());

    struct Size {
        QSize window;
        bool oneRow;
    };
    // 958×641 and 700×560 must wrap; 1600×900 must fit one row.
    for (const Size size : {Size{QSize(958, 641), false}, Size{QSize(1600, 900), true},
                            Size{QSize(700, 560), false}}) {
        SCOPED_TRACE(size.window.width());
        form.resize(size.window);
        QApplication::processEvents();
        auto* bar = view->findChild<QWidget*>(QLatin1String(names::kCompareToolbar));
        ASSERT_NE(bar, nullptr);
        const QRect shown(bar->mapTo(&form, QPoint(0, 0)), bar->size());
        EXPECT_TRUE(form.rect().contains(shown));
        QWidget* results = form.searchView()->dock();
        EXPECT_FALSE(shown.intersects(QRect(results->mapTo(&form, QPoint(0, 0)), results->size())));
        std::vector<QWidget*> parts;
        // Only visible direct children count: the label, the field and five buttons; a part
        // without an object name is reported as "label".
        for (QWidget* w : bar->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            if (w->isVisible())
                parts.push_back(w);
        ASSERT_EQ(parts.size(), 7u) << "label, field and five buttons";
        for (std::size_t i = 0; i < parts.size(); ++i) {
            QWidget* w = parts[i];
            const QRect rect = w->geometry();
            const std::string name =
                (w->objectName().isEmpty() ? QStringLiteral("label") : w->objectName())
                    .toStdString();
            EXPECT_TRUE(bar->rect().contains(rect)) << name;
            if (auto* button = qobject_cast<QAbstractButton*>(w)) {
                // A button narrower than its size hint would cut its text.
                EXPECT_GE(rect.width(), button->sizeHint().width()) << name << " is cut";
            }
            for (std::size_t j = i + 1; j < parts.size(); ++j)
                EXPECT_FALSE(rect.intersects(parts[j]->geometry()))
                    << name << " overlaps " << parts[j]->objectName().toStdString();
            if (size.oneRow) {
                // In one row every part's vertical centre equals the first part's.
                EXPECT_EQ(rect.center().y(), parts.front()->geometry().center().y()) << name;
            }
        }
        // The rows below the bar, not under it.
        EXPECT_GE(view->rows()->mapTo(view, QPoint(0, 0)).y(), bar->geometry().bottom());
    }
}

TEST_F(CompareWindowTest, ARowOpensItsCodeAtItsPageWithTheHeadingMarked)
{
    MainWindow form(ports());
    form.resize(1100, 750);
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    CompareView* view = form.showComparison();
    view->showComparison(abstandsflaechen());

    QTreeView* rows = view->rows();
    const QModelIndex bayern = view->rowOf(kBayern);
    rows->scrollTo(bayern);
    QApplication::processEvents();
    const QRect rect = rows->visualRect(bayern);
    ASSERT_FALSE(rect.isEmpty());
    // The first click only selects the row; the double click below opens the code.
    QTest::mouseClick(rows->viewport(), Qt::LeftButton, {}, rect.center());
    EXPECT_TRUE(view->isVisible()) << "a click only chooses the row";
    QTest::mouseDClick(rows->viewport(), Qt::LeftButton, {}, rect.center());

    BrowserPanel* browser = form.browserPanel();
    EXPECT_TRUE(view->isHidden());
    ASSERT_TRUE(browser->isVisible());
    ASSERT_EQ(browser->showing(), BrowserPanel::Showing::Pdf) << browser->errorText().toStdString();
    // Bayern's code file at the provision's first page, which is 1 in abstandsflaechen; highlights
    // appear later, so they are waited for up to 20 s.
    EXPECT_TRUE(browser->address().endsWith("/Gesetze/By1.pdf"));
    EXPECT_EQ(browser->pageView()->readingPage(), 1);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !browser->pageView()->highlights().empty(); }, 20000));

    // The comparison comes back as it was left.
    form.showComparison();
    // showComparison without an argument brings back the view as it was: the browser hidden and
    // Bayern's row unchanged.
    EXPECT_TRUE(browser->isHidden());
    EXPECT_EQ(textOf(view->rowOf(kBayern)), "Bayern: Art. 6 Abstandsflächen");
}

// Runs the context menu `open` brings up, choosing its only entry.
void chooseFromContextMenu(const std::function<void()>& open)
{
    bool chosen = false;
    // Queued before open(), which runs the menu's own event loop; the timer fires inside it,
    // checks the single entry, triggers it and closes the menu so that open() returns. `chosen`
    // proves the callback ran.
    QTimer::singleShot(0, [&] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        ASSERT_NE(menu, nullptr);
        ASSERT_EQ(menu->actions().size(), 1);
        EXPECT_EQ(menu->actions().first()->text(), kCompareAllText);
        menu->actions().first()->trigger();
        menu->close();
        chosen = true;
    });
    open();
    EXPECT_TRUE(chosen);
}

TEST_F(CompareWindowTest, AnOutlineEntryOrASearchHitFillsTheField)
{
    ASSERT_NO_FATAL_FAILURE(useSampleCodes());
    MainWindow form(ports());
    form.resize(1100, 750);
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));

    // Bayern's outline: an entry of a provision, its menu.
    form.openSearchHit(kBayern, 0, QString());
    BrowserPanel* browser = form.browserPanel();
    ASSERT_EQ(browser->showing(), BrowserPanel::Showing::Pdf);
    QTest::mouseClick(browser->findChild<QToolButton*>(QStringLiteral("PdfOutlineToggle")),
                      Qt::LeftButton);
    ASSERT_NE(browser->outlinePanel(), nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return browser->outlineRead(); }, 20000));
    QTreeView* outline = browser->outlinePanel()->tree();
    outline->expandAll();
    QModelIndex entry;
    // Depth-first over the outline; a level's loop stops once an entry is found, and the first
    // title that yields a provision number wins.
    std::function<void(const QModelIndex&)> find = [&](const QModelIndex& parent) {
        for (int row = 0; row < outline->model()->rowCount(parent) && !entry.isValid(); ++row) {
            const QModelIndex index = outline->model()->index(row, 0, parent);
            if (!provisionNumberOf(index.data().toString()).isEmpty())
                entry = index;
            find(index);
        }
    };
    find({});
    ASSERT_TRUE(entry.isValid()) << "a provision in Bayern's outline";
    const QString number = provisionNumberOf(entry.data().toString());
    outline->setCurrentIndex(entry);
    outline->scrollTo(entry);
    chooseFromContextMenu(
        [&] { emit outline->customContextMenuRequested(outline->visualRect(entry).center()); });
    ASSERT_NE(form.compareView(), nullptr);
    EXPECT_TRUE(form.compareView()->isVisible());
    EXPECT_TRUE(browser->isHidden());
    // The field gets the provision's number followed by the code's short name.
    EXPECT_EQ(form.compareView()->field()->text(), number + " BayBO");

    // A search hit's menu.
    SearchResultsPanel* panel = form.searchView()->panel();
    search::SearchResults results;
    results.query = QStringLiteral("Grenz");
    results.complete = true;
    search::CodeResults lower;
    lower.code = kNiedersachsen;
    lower.name = stateOf(kNiedersachsen);
    lower.count = 1;
    // A single hit in Niedersachsen; its second field, 4, travels in compareRequested as the
    // second argument.
    lower.hits.append({kNiedersachsen, 4, QStringLiteral("§ 5 Grenzabstände"),
                       QStringLiteral("Der \001Grenz\002abstand"), 1});
    results.codes.append(lower);
    panel->showResults(results);
    QTreeWidget* tree = panel->tree();
    QTreeWidgetItem* hit = panel->groupOf(kNiedersachsen)->child(0);
    tree->setCurrentItem(hit);
    QSignalSpy asked(panel, &SearchResultsPanel::compareRequested);
    chooseFromContextMenu(
        [&] { emit tree->customContextMenuRequested(tree->visualItemRect(hit).center()); });
    ASSERT_EQ(asked.size(), 1);
    EXPECT_EQ(asked.first().at(0).toInt(), kNiedersachsen);
    EXPECT_EQ(asked.first().at(1).toInt(), 4);
    // From the hit's title "§ 5 Grenzabstände" the field gets "§ 5" and Niedersachsen's short
    // name.
    EXPECT_EQ(form.compareView()->field()->text(), "§ 5 NBauO");
}

// The whole way on the sample codes: the index splits them into provisions,
// the engine matches a topic typed in, the rows name each state's provision
// and its text, two go side by side, and a row opens its code at its page.
// Any provision of a code can be put in its row from "Alle Vorschriften";
// kept for the topic, it comes back in a new view although it is none of the
// candidates; "Vorschlag des Programms" gives the row back.
TEST_F(CompareWindowTest, AnyProvisionChosenFromTheCodeIsKeptThoughNoCandidate)
{
    ASSERT_NO_FATAL_FAILURE(useSampleCodes());
    search::SearchService service(samples_.filePath(QStringLiteral("index.sqlite")));
    QSignalSpy indexed(&service.indexer(), &search::Indexer::finished);
    // Builds the index directly, without a window, and waits up to 120 s for it.
    service.indexer().start(samples_.filePath(QStringLiteral("Gesetze")));
    ASSERT_TRUE(indexed.wait(120000));
    {
        CompareView view;
        view.setService(&service);
        view.compare(QStringLiteral("Abstandsflächen"));
        const std::unique_ptr<QMenu> menu(view.createSwitchMenu(kBayern));
        // The switch menu's submenu listing every provision of the code, found by its object name.
        auto* all = menu->findChild<QMenu*>(QStringLiteral("CompareAllProvisions"));
        ASSERT_NE(all, nullptr);
        // The trailing space keeps "Art. 10" and higher from matching the prefix.
        QAction* scope = actionNamed(all, QStringLiteral("Art. 1 "));
        ASSERT_NE(scope, nullptr);
        scope->trigger();
        EXPECT_TRUE(textOf(view.rowOf(kBayern)).startsWith("Bayern: Art. 1 "));
    }
    // A new view over the same service: the kept number brings Art. 1 back, although the engine
    // never proposed it.
    CompareView again;
    again.setService(&service);
    again.compare(QStringLiteral("Abstandsflächen"));
    EXPECT_TRUE(textOf(again.rowOf(kBayern)).startsWith("Bayern: Art. 1 "))
        << textOf(again.rowOf(kBayern)).toStdString();
    const std::unique_ptr<QMenu> menu(again.createSwitchMenu(kBayern));
    QAction* reset = actionNamed(menu.get(), QStringLiteral("Vorschlag des Programms"));
    ASSERT_NE(reset, nullptr);
    reset->trigger();
    // The reset gives the row back to the engine's match, Art. 6.
    EXPECT_TRUE(textOf(again.rowOf(kBayern)).startsWith("Bayern: Art. 6 "));
}

TEST_F(CompareWindowTest, ATopicTypedInFindsEveryStatesProvisionInTheSampleCodes)
{
    MainWindow form(ports());
    search::SearchService* service = nullptr;
    ASSERT_NO_FATAL_FAILURE(openOnSampleCodes(form, &service));

    CompareView* view = form.showComparison();
    // QTest types ASCII only: the umlaut goes in as text.
    view->field()->setText(QStringLiteral("Abstandsflächen"));
    // Return in the field runs the comparison.
    QTest::keyClick(view->field(), Qt::Key_Return);
    // The model code's provision first, as the reference the states are read against.
    ASSERT_EQ(view->rows()->model()->rowCount(), kStateCount + 1);
    EXPECT_EQ(textOf(view->rows()->model()->index(0, 0)),
              QStringLiteral("Musterbauordnung: § 6 Abstandsflächen, Abstände"));
    // Where the samples keep the model's words, and where they set figures of their own.
    for (const auto& [state, says] :
         {std::pair{kBayern, "wie MBO"}, std::pair{kBerlin, "weicht ab: „0,25 H“ statt „0,2 H“"},
          std::pair{kBadenWuerttemberg, "weicht ab: „2,5 m“ statt „3 m“"},
          std::pair{kSachsen, "wie MBO"}})
        EXPECT_EQ(textOf(view->rowOf(state), search::ComparisonSession::ModelColumn),
                  QString::fromUtf8(says))
            << state;
    // ModelColumn says "wie MBO" where a sample keeps the model's words and "weicht ab: „own“
    // statt „model's“" where a figure differs; for Niedersachsen only the prefix is checked.
    EXPECT_TRUE(textOf(view->rowOf(kNiedersachsen), search::ComparisonSession::ModelColumn)
                    .startsWith(QStringLiteral("weicht ab")));
    struct Expected {
        int state;
        const char* begins;
    };
    for (const Expected& e : {Expected{kBayern, "Bayern: Art. 6 Abstandsflächen, Abstände"},
                              Expected{kHessen, "Hessen: § 6 Abstandsflächen und Abstände"},
                              Expected{kNiedersachsen, "Niedersachsen: § 5 Grenzabstände"},
                              Expected{kBerlin, "Berlin: § 6 Abstandsflächen, Abstände"}}) {
        EXPECT_TRUE(accessibleOf(view->rowOf(e.state)).startsWith(QString::fromUtf8(e.begins)))
            << accessibleOf(view->rowOf(e.state)).toStdString();
    }
    // Every state has a provision here, a beginning, and evidence in words without a percentage.
    for (int state = 0; state < kStateCount; ++state) {
        const QModelIndex row = view->rowOf(state);
        EXPECT_FALSE(textOf(row).contains(kNoProvisionText)) << state;
        EXPECT_FALSE(textOf(row, CompareView::BeginningColumn).isEmpty()) << state;
        EXPECT_FALSE(textOf(row, CompareView::EvidenceColumn).isEmpty()) << state;
        EXPECT_FALSE(textOf(row, CompareView::EvidenceColumn).contains(QLatin1Char('%'))) << state;
        // Each says which text it comes from.
        EXPECT_TRUE(accessibleOf(row).contains(QStringLiteral("Musterdokument"))) << state;
    }

    // Bayern's article beside Lower Saxony's boundary distances.
    view->setChosen(kBayern, true);
    // With two chosen states the side-by-side HTML must hold both headings, a paragraph number, at
    // least one diff span and the note.
    view->setChosen(kNiedersachsen, true);
    const QString html = view->sideBySideHtml();
    for (const char* part : {"Art. 6 Abstandsflächen, Abstände", "§ 5 Grenzabstände", "(1)",
                             "class=\"diff\"", "Musterdokument"})
        EXPECT_TRUE(html.contains(QString::fromUtf8(part))) << part;

    // Lower Saxony's row opens its code where the provision begins.
    const std::optional<search::Provision> lower = view->shownProvision(kNiedersachsen);
    ASSERT_TRUE(lower.has_value());
    QTreeView* rows = view->rows();
    rows->scrollTo(view->rowOf(kNiedersachsen));
    QApplication::processEvents();
    const QPoint at = rows->visualRect(view->rowOf(kNiedersachsen)).center();
    QTest::mouseClick(rows->viewport(), Qt::LeftButton, {}, at);
    // The single click selects the row; the double click opens Ns1.pdf at the provision's
    // firstPage.
    QTest::mouseDClick(rows->viewport(), Qt::LeftButton, {}, at);
    BrowserPanel* browser = form.browserPanel();
    ASSERT_EQ(browser->showing(), BrowserPanel::Showing::Pdf) << browser->errorText().toStdString();
    EXPECT_TRUE(browser->address().endsWith(QStringLiteral("/Gesetze/Ns1.pdf")));
    EXPECT_EQ(browser->pageView()->readingPage(), lower->firstPage);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !browser->pageView()->highlights().empty(); }, 20000));

    // Escape routes: Baden-Württemberg has no provision of their own.
    form.showComparison()->compare(QStringLiteral("Rettungsweg"));
    // For "Rettungsweg" Baden-Württemberg's row shows its § 14 Brandschutz as the match.
    EXPECT_TRUE(textOf(view->rowOf(kBadenWuerttemberg))
                    .startsWith(QStringLiteral("Baden-Württemberg: § 14 Brandschutz")))
        << textOf(view->rowOf(kBadenWuerttemberg)).toStdString();
}

// The sample codes against their model code: the table of deviations, a
// cell opened beside the model's text, and the figures of § 6 on the map.
// The samples keep the model's words but where a state has its own (written
// down with the samples: Baden-Württemberg's and Hamburg's 2,5 m, Berlin's
// 0,25 H, Lower Saxony's boundary distances of 0,5 H).
TEST_F(CompareWindowTest, DeviationsFromTheModelCodeAndTheMapOfAFigure)
{
    MainWindow form(ports());
    search::SearchService* service = nullptr;
    ASSERT_NO_FATAL_FAILURE(openOnSampleCodes(form, &service));

    DeviationView* deviations = form.showDeviations();
    // Deviations are computed in the background; this waits up to 120 s until the model code is
    // known and computing has stopped.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return service->deviations().hasModelCode() && !service->deviations().isComputing();
        },
        120000));
    QAbstractItemModel* table = deviations->table()->model();
    ASSERT_GT(table->rowCount(), 80);
    int distances = -1;
    for (int r = 0; r < table->rowCount(); ++r)
        if (table->index(r, 0).data().toString() == QStringLiteral("§ 6 Abstandsflächen, Abstände"))
            distances = r;
    ASSERT_GE(distances, 0);
    // Column 0 holds the model's provision, so a state's cell is in column state + 1.
    const auto cell = [&](int state) { return table->index(distances, state + 1); };
    // A cell reads "<number> · wie MBO" or "<number> · weicht ab"; its accessible text adds the
    // state, the model's provision and the differing figures.
    EXPECT_EQ(cell(kBayern).data().toString(), QStringLiteral("Art. 6 · wie MBO"));
    EXPECT_EQ(cell(kSachsen).data().toString(), QStringLiteral("§ 6 · wie MBO"));
    EXPECT_EQ(cell(kBadenWuerttemberg).data().toString(), QStringLiteral("§ 6 · weicht ab"));
    EXPECT_EQ(cell(kNiedersachsen).data().toString(), QStringLiteral("§ 5 · weicht ab"));
    EXPECT_TRUE(cell(kBadenWuerttemberg)
                    .data(Qt::AccessibleTextRole)
                    .toString()
                    .startsWith(QStringLiteral("Baden-Württemberg, § 6 Abstandsflächen, Abstände: "
                                               "§ 6, weicht ab: „2,5 m“ statt „3 m“")))
        << cell(kBadenWuerttemberg).data(Qt::AccessibleTextRole).toString().toStdString();
    // Coloured by what a cell says.
    EXPECT_NE(cell(kBayern).data(Qt::BackgroundRole).value<QColor>(),
              cell(kBadenWuerttemberg).data(Qt::BackgroundRole).value<QColor>());

    // Filtered by a word; saved as CSV and PDF.
    deviations->filterField()->setText(QStringLiteral("abstandsfl"));
    // "abstandsfl" must keep at least the § 6 row and hide some others.
    EXPECT_GE(deviations->shownRows(), 1);
    EXPECT_LT(deviations->shownRows(), service->deviations().rowCount());
    // The filter is cleared again before saving.
    deviations->filterField()->clear();
    const QString csv = samples_.filePath(QStringLiteral("abweichungen.csv"));
    ASSERT_TRUE(deviations->saveAsCsv(csv));
    QFile csvFile(csv);
    ASSERT_TRUE(csvFile.open(QIODevice::ReadOnly));
    const QString csvText = QString::fromUtf8(csvFile.readAll());
    // The CSV uses ";" as its separator, with a header naming the model provision column and the
    // states in table order.
    EXPECT_TRUE(csvText.contains(QStringLiteral("Vorschrift der MBO;Baden-Württemberg;Bayern")));
    EXPECT_TRUE(csvText.contains(QStringLiteral("§ 6 · weicht ab: „2,5 m“ statt „3 m“")));
    const QString pdf = samples_.filePath(QStringLiteral("abweichungen.pdf"));
    ASSERT_TRUE(deviations->saveAsPdf(pdf));
    QFile pdfFile(pdf);
    ASSERT_TRUE(pdfFile.open(QIODevice::ReadOnly));
    // Every PDF file begins with "%PDF-".
    EXPECT_TRUE(pdfFile.read(5) == "%PDF-");
    EXPECT_FALSE(
        deviations->saveAsCsv(samples_.filePath(QStringLiteral("fehlt/abweichungen.csv"))));

    // A click on a cell opens the state's provision beside the model's.
    QTableView* grid = deviations->table();
    grid->scrollTo(cell(kBadenWuerttemberg));
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {},
                      grid->visualRect(cell(kBadenWuerttemberg)).center());
    CompareView* view = form.compareView();
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(view->isVisible());
    EXPECT_TRUE(deviations->isHidden());
    // A click on a cell opens the comparison with the model code and that state chosen, the model
    // first.
    EXPECT_EQ(view->chosenStates(), (QList<int>{kModelCode, kBadenWuerttemberg}));
    // Which text the model's column is: the sample, as the states' are.
    EXPECT_EQ(view->session().stateNote(kModelCode), QStringLiteral("Musterdokument"));
    // Baden-Württemberg's "2,5" is marked against the model's "3".
    EXPECT_TRUE(view->sideBySideHtml().contains(QStringLiteral("2,5</span> m")))
        << view->sideBySideHtml().toStdString();

    // The figures of § 6 and the map of one of them.
    KeyFiguresDialog* figures = view->showKeyFigures();
    ASSERT_FALSE(figures->figures().empty());
    int depth = -1;
    int minimum = -1;
    // depth is the first "0,4 H" figure; minimum is the last "3 m" in a sentence that also holds
    // "0,4 H", as the loop keeps overwriting it.
    for (std::size_t i = 0; i < figures->figures().size(); ++i) {
        const search::KeyFigure& f = figures->figures()[i];
        if (f.text == QStringLiteral("0,4 H") && depth < 0)
            depth = static_cast<int>(i);
        if (f.text == QStringLiteral("3 m") && f.sentence.contains(QStringLiteral("0,4 H")))
            minimum = static_cast<int>(i);
    }
    ASSERT_GE(depth, 0);
    ASSERT_GE(minimum, 0);
    // pick selects a figure, and the map then gives each state's own value for it.
    figures->pick(depth);
    EXPECT_EQ(figures->map()->stateText(kBayern), QStringLiteral("Bayern: 0,4 H"));
    EXPECT_EQ(figures->map()->stateText(kNiedersachsen), QStringLiteral("Niedersachsen: 0,5 H"));
    figures->pick(minimum);
    EXPECT_EQ(figures->map()->stateText(kBadenWuerttemberg),
              QStringLiteral("Baden-Württemberg: 2,5 m"));
    EXPECT_EQ(figures->map()->stateText(kSachsen), QStringLiteral("Sachsen: 3 m"));
    figures->close();

    // A provision of the model code compared from its outline or a hit; its
    // row opens the model code at the provision.
    view->compareProvisionAt(kModelCode, 0, QStringLiteral("§ 6 Abstandsflächen, Abstände"));
    // Comparing a provision of the model code sets the topic to its number and the code's short
    // name.
    EXPECT_EQ(view->topic(), QStringLiteral("§ 6 MBO"));
    QTreeView* rows = view->rows();
    rows->setCurrentIndex(rows->model()->index(0, 0));
    // Row 0 is the model code's provision; Return on it opens Mbo1.pdf.
    QTest::keyClick(rows, Qt::Key_Return);
    BrowserPanel* browser = form.browserPanel();
    ASSERT_EQ(browser->showing(), BrowserPanel::Showing::Pdf) << browser->errorText().toStdString();
    EXPECT_TRUE(browser->address().endsWith(QStringLiteral("/Gesetze/Mbo1.pdf")));
}

} // namespace
} // namespace perimax::testing
