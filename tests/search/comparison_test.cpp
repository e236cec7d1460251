// Provisions and their comparison across the states with real PDFs, the
// real index and the real background indexer: the program's sample codes
// (outline, Bavaria's articles, differing headings and numbers) and small
// codes written here (headings in the text only).
#include <QDir>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>
#include <sqlite3.h>

#include "core/codes.h"
#include "core/states.h"
#include "search/search_index.h"
#include "search/search_service.h"
#include "support/sample_codes.h"

namespace perimax::search {
namespace {

// Index of the state with this abbreviation, or -1 when none has it.
int stateOf(std::string_view code)
{
    for (int i = 0; i < kStateCount; ++i) {
        if (kStates[static_cast<std::size_t>(i)].code == code)
            return i;
    }
    return -1;
}

// The file name the indexer expects for a state's code, so a PDF written under it is read as that
// state's.
QString fileOf(int state)
{
    return QString::fromUtf8(kCodes[static_cast<std::size_t>(state)].fileName.data());
}

// Runs the indexer to its end.
void index(SearchService& service, const QString& folder)
{
    // The spy is attached before start so an early finished signal is not lost. A failed ASSERT
    // here returns from index only, so the caller's assertions report what follows.
    QSignalSpy finished(&service.indexer(), &search::Indexer::finished);
    service.indexer().start(folder);
    ASSERT_TRUE(finished.wait(180000));
}

// Candidate numbers joined by ", ", e.g. "§ 2, § 3", for comparing rows and for failure messages.
std::string numbers(const StateMatches& row)
{
    std::string out;
    for (const ProvisionMatch& m : row.candidates)
        out += (out.empty() ? "" : ", ") + m.provision.number;
    return out;
}

// Sixteen rows in the table's order, scores within 0 … 1, best first.
void expectWellFormed(const Comparison& c)
{
    // One row per state, each row's document equal to its index, at most five candidates from that
    // state's own document, and scores in (0, 1] that never rise down the list.
    ASSERT_EQ(c.states.size(), kStates.size());
    for (int i = 0; i < kStateCount; ++i) {
        const StateMatches& row = c.states[static_cast<std::size_t>(i)];
        EXPECT_EQ(row.document, i);
        EXPECT_LE(row.candidates.size(), 5u);
        for (std::size_t k = 0; k < row.candidates.size(); ++k) {
            const ProvisionMatch& m = row.candidates[k];
            EXPECT_EQ(m.provision.document, i);
            EXPECT_GT(m.score, 0);
            EXPECT_LE(m.score, 1);
            if (k > 0) {
                EXPECT_LE(m.score, row.candidates[k - 1].score);
            }
        }
    }
}

// The program's sixteen sample codes, written and indexed once.
class SampleCodes : public ::testing::Test {
protected:
    // Runs once for the whole fixture. An external program writes the sixteen sample codes. The
    // service is made even if that program fails, so the tests fail on their assertions instead of
    // a null pointer.
    static void SetUpTestSuite()
    {
        dir_ = new QTemporaryDir;
        const QString folder = dir_->filePath("Gesetze");
        QProcess make;
        make.start(PERIMAX_MAKE_DOCUMENTS, {folder});
        make.waitForFinished(180000);
        service_ = new SearchService(dir_->filePath("search.sqlite"));
        if (make.exitCode() == 0)
            index(*service_, folder);
    }
    // The service is deleted before the temporary directory that holds its index file.
    static void TearDownTestSuite()
    {
        delete service_;
        delete dir_;
    }
    // The pointer returned points into `list` and is valid only while that vector lives.
    static const Provision* find(const std::vector<Provision>& list, std::string_view number)
    {
        for (const Provision& p : list) {
            if (p.number == number)
                return &p;
        }
        return nullptr;
    }

    // Shared by every SampleCodes test: the indexing cost is paid once.
    static inline QTemporaryDir* dir_ = nullptr;
    static inline SearchService* service_ = nullptr;
};

// Provisions from the outline: "§ n" and Bavaria's "Art. n" entries, not
// the parts, divisions or the contents; each runs to the next entry and
// leaves out the running head and the sample note.
TEST_F(SampleCodes, SplitFromTheOutline)
{
    const std::vector<Provision> bavaria = service_->comparer().provisions(stateOf("BY"));
    ASSERT_EQ(bavaria.size(), 88u);
    EXPECT_EQ(bavaria.front().number, "Art. 1");
    EXPECT_EQ(bavaria.front().heading, "Anwendungsbereich");
    EXPECT_EQ(bavaria.back().number, "Art. 88");
    const Provision* distances = find(bavaria, "Art. 6");
    ASSERT_TRUE(distances);
    EXPECT_EQ(distances->heading, "Abstandsflächen, Abstände");
    // Looking a provision up by its id must give back exactly the provision in the list.
    EXPECT_EQ(service_->comparer().provision(distances->id), *distances);

    const std::vector<Provision> lowerSaxony = service_->comparer().provisions(stateOf("NI"));
    const Provision* boundary = find(lowerSaxony, "§ 5");
    ASSERT_TRUE(boundary);
    EXPECT_EQ(boundary->heading, "Grenzabstände");

    bool spansPages = false;
    for (const std::vector<Provision>* code : {&bavaria, &lowerSaxony}) {
        for (std::size_t k = 0; k < code->size(); ++k) {
            const Provision& p = (*code)[k];
            SCOPED_TRACE(p.number);
            EXPECT_GT(p.firstPage, 1) << "the title page and the contents hold none";
            EXPECT_LE(p.firstPage, p.lastPage);
            if (k > 0) {
                // GE, not GT: a provision may start on the page where the previous one ends.
                EXPECT_GE(p.firstPage, (*code)[k - 1].lastPage);
            }
            spansPages = spansPages || p.lastPage > p.firstPage;
            // Every sample provision has at least paragraphs (1) and (2), so its text must start
            // at (1) and hold (2) on a new line.
            EXPECT_EQ(p.text.substr(0, 4), "(1) ");
            EXPECT_NE(p.text.find("\n(2) "), std::string::npos);
            EXPECT_EQ(p.text.find("Musterseite"), std::string::npos);
            EXPECT_EQ(p.text.find("Bauordnung ("), std::string::npos) << "the running head";
            EXPECT_EQ(p.text.find("Abschnitt –"), std::string::npos) << "a division's heading";
        }
    }
    EXPECT_TRUE(spansPages);
    // An unknown state gives no provisions and id 0 gives no provision; neither fails.
    EXPECT_TRUE(service_->comparer().provisions(-1).empty());
    EXPECT_FALSE(service_->comparer().provision(0).has_value());
}

// Found by their text where the headings differ, by their heading where
// the numbers differ.
TEST_F(SampleCodes, TopicsFoundInEveryState)
{
    // Each case names a topic, a state's abbreviation and the number and heading its best
    // candidate must have.
    const struct {
        const char* topic;
        const char* state;
        const char* number;
        const char* heading;
    } cases[] = {
        {"Abstandsflächen", "NI", "§ 5", "Grenzabstände"},
        {"Abstandsflächen", "HE", "§ 6", "Abstandsflächen und Abstände"},
        {"Abstandsflächen", "BY", "Art. 6", "Abstandsflächen, Abstände"},
        {"Rettungsweg", "BW", "§ 14", "Brandschutz"},
        {"Rettungsweg", "NI", "§ 32", "Erster und zweiter Rettungsweg"},
        {"Stellplätze", "BY", "Art. 49", "Stellplätze"},
        {"Stellplätze", "NI", "§ 48", "Notwendige Einstellplätze"},
        {"Stellplätze", "BW", "§ 47", "Stellplätze und Garagen"},
        {"Stellplätze", "TH", "§ 49", "Stellplätze, Garagen und Abstellplätze für Fahrräder"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.topic) + " " + c.state);
        const std::optional<Comparison> comparison =
            service_->comparer().compare(QString::fromUtf8(c.topic));
        ASSERT_TRUE(comparison);
        EXPECT_EQ(comparison->topic, c.topic);
        expectWellFormed(*comparison);
        const StateMatches& row = comparison->states[static_cast<std::size_t>(stateOf(c.state))];
        ASSERT_FALSE(row.candidates.empty());
        EXPECT_EQ(row.candidates.front().provision.number, c.number) << numbers(row);
        EXPECT_EQ(row.candidates.front().provision.heading, c.heading);
    }
    // Every state has one for these.
    for (const char* topic : {"Abstandsflächen", "Rettungsweg", "Stellplätze"}) {
        const std::optional<Comparison> comparison = service_->comparer().compare(topic);
        ASSERT_TRUE(comparison);
        for (const StateMatches& row : comparison->states)
            EXPECT_FALSE(row.candidates.empty()) << topic << " " << row.document;
    }
}

// "Art. 6 BayBO": Bavaria's row is that provision, the others are found by
// its text, Lower Saxony's among them.
TEST_F(SampleCodes, AProvisionComparedByItsText)
{
    const int bavaria = stateOf("BY");
    const std::optional<Comparison> named = service_->comparer().compare("Art. 6 BayBO");
    ASSERT_TRUE(named);
    expectWellFormed(*named);
    EXPECT_EQ(named->topic, "Art. 6 BayBO");
    const StateMatches& own = named->states[static_cast<std::size_t>(bavaria)];
    // The named provision fills its own state's row alone, with the full score of 1.0.
    ASSERT_EQ(own.candidates.size(), 1u);
    EXPECT_EQ(own.candidates[0].provision.number, "Art. 6");
    EXPECT_EQ(own.candidates[0].score, 1.0);
    for (const StateMatches& row : named->states) {
        ASSERT_FALSE(row.candidates.empty()) << row.document;
        EXPECT_EQ(row.candidates[0].provision.number,
                  row.document == stateOf("NI") ? "§ 5"
                      : row.document == bavaria ? "Art. 6"
                                                : "§ 6")
            << numbers(row);
    }

    // The same picked from the code, and written otherwise.
    const std::optional<Comparison> picked =
        service_->comparer().compareWith(own.candidates[0].provision.id);
    ASSERT_TRUE(picked);
    EXPECT_EQ(picked->topic, named->topic);
    // "§ 6 BayBO" means Bavaria's sixth article too.
    for (const char* input : {"art 6 baybo", "ARTIKEL 6 BayBO", "§ 6 BayBO"}) {
        const std::optional<Comparison> c = service_->comparer().compare(QString::fromUtf8(input));
        ASSERT_TRUE(c);
        EXPECT_EQ(c->states[bavaria].candidates.at(0).provision.number, "Art. 6") << input;
    }

    // Lower Saxony's own rule, by its number.
    const std::optional<Comparison> boundary = service_->comparer().compare("§ 5 NBauO");
    ASSERT_TRUE(boundary);
    const StateMatches& lowerSaxony = boundary->states[static_cast<std::size_t>(stateOf("NI"))];
    ASSERT_EQ(lowerSaxony.candidates.size(), 1u);
    EXPECT_EQ(lowerSaxony.candidates[0].provision.heading, "Grenzabstände");

    // Baden-Württemberg's fire protection, where its escape routes stand,
    // is Hesse's fire protection, not Hesse's escape routes: it is matched
    // by what it says as a whole.
    const std::optional<Comparison> fire = service_->comparer().compare("§ 14 LBO");
    ASSERT_TRUE(fire);
    const StateMatches& hesse = fire->states[static_cast<std::size_t>(stateOf("HE"))];
    ASSERT_FALSE(hesse.candidates.empty());
    EXPECT_EQ(hesse.candidates[0].provision.heading, "Brandschutz");
    EXPECT_TRUE(hesse.matched());
}

TEST_F(SampleCodes, NothingFitsWhatNoCodeSays)
{
    // Unknown words, a number the code lacks, empty or blank input, bare signs and an unknown
    // abbreviation all still yield a well-formed comparison, but with every row empty.
    for (const char* input : {"Raumfahrtbahnhof", "§ 99 NBauO", "", "  ", "§§§", "Art. 6 XYZ"}) {
        const std::optional<Comparison> c = service_->comparer().compare(QString::fromUtf8(input));
        ASSERT_TRUE(c) << input;
        expectWellFormed(*c);
        for (const StateMatches& row : c->states)
            EXPECT_TRUE(row.candidates.empty()) << input << " " << numbers(row);
    }
    // Ids that no provision has, negative or far beyond the table, give no comparison at all.
    EXPECT_FALSE(service_->comparer().compareWith(-5));
    EXPECT_FALSE(service_->comparer().compareWith(std::int64_t{1} << 40));
}

// Small codes written here: headings only in the text, a contents page,
// references at the start of a line; one state without the provision.
class SmallCodes : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Each test gets its own empty directory and index, so codes written by one test never
        // reach another.
        ASSERT_TRUE(dir.isValid());
        QDir().mkpath(folder);
    }
    void write(int state, const std::vector<SamplePage>& pages)
    {
        ASSERT_TRUE(writeSamplePdf(folder + "/" + fileOf(state), pages));
    }
    // A code of `sections` (number, heading, paragraphs), after a contents
    // page, with a running head and a page number.
    void writeCode(int state, const QString& label,
                   const std::vector<std::pair<QString, QStringList>>& sections)
    {
        // For example, label "§" with sections Anwendungsbereich and Treppen gives a contents page
        // "§ 1 Anwendungsbereich", "§ 2 Treppen". Page one then holds "Bauordnung 0", "§ 1
        // Anwendungsbereich", "(1) …", "(2) …" and "Seite 2".
        SamplePage contents{"Inhalt"};
        for (std::size_t k = 0; k < sections.size(); ++k)
            contents << QStringLiteral("%1 %2 %3").arg(label).arg(k + 1).arg(sections[k].first);
        std::vector<SamplePage> pages{contents};
        for (std::size_t k = 0; k < sections.size(); ++k) {
            SamplePage page{
                QStringLiteral("Bauordnung %1").arg(state),
                QStringLiteral("%1 %2 %3").arg(label).arg(k + 1).arg(sections[k].first)};
            int n = 1;
            for (const QString& paragraph : sections[k].second)
                page << QStringLiteral("(%1) %2").arg(n++).arg(paragraph);
            // The printed page number is k + 2, so the splitter must drop it as page furniture,
            // not keep it as text.
            page << QStringLiteral("Seite %1").arg(k + 2);
            pages.push_back(page);
        }
        write(state, pages);
    }

    // Declared before folder and indexFile, whose initializers call dir.filePath, so it must be
    // constructed first.
    QTemporaryDir dir;
    QString folder = dir.filePath("Gesetze");
    // The cache subfolder is not created here; OldOrDamagedIndexIsBuiltAnew creates it before
    // writing its own index.
    QString indexFile = dir.filePath("cache/search.sqlite");
};

const QStringList kWind{"Windenergieanlagen halten zur Wohnbebauung einen Abstand ein.",
                        "Für Windenergieanlagen gilt die zweifache Höhe als Abstand.",
                        "Windenergieanlagen bedürfen der Genehmigung."};
// The second paragraph starts with "§ 2 Abs. 2", a reference at the start of a line that must not
// be split off as a provision.
const QStringList kScope{"Dieses Gesetz gilt für bauliche Anlagen.",
                         "§ 2 Abs. 2 gilt entsprechend für Grundstücke."};
const QStringList kStairs{"Treppen müssen einen Handlauf haben.",
                          "Treppen müssen verkehrssicher sein."};

TEST_F(SmallCodes, SplitFromHeadingsInTheText)
{
    writeCode(0, "§",
              {{"Anwendungsbereich", kScope}, {"Treppen", kStairs}, {"Windenergieanlagen", kWind}});
    writeCode(1, "Art.", {{"Anwendungsbereich", kScope}, {"Windenergieanlagen", kWind}});
    SearchService service(indexFile);
    index(service, folder);

    // Running head and page number left out.
    const std::vector<Provision> bw = service.comparer().provisions(0);
    // Three provisions, not four: the "§ 2 Abs. 2" line in Anwendungsbereich stayed in its text,
    // as the next check shows.
    ASSERT_EQ(bw.size(), 3u);
    EXPECT_EQ(bw[0].number, "§ 1");
    EXPECT_EQ(bw[0].heading, "Anwendungsbereich");
    EXPECT_EQ(bw[0].firstPage, 1) << "not the contents";
    EXPECT_EQ(bw[0].text,
              "(1) Dieses Gesetz gilt für bauliche Anlagen.\n(2) § 2 Abs. 2 gilt "
              "entsprechend für Grundstücke.");
    EXPECT_EQ(bw[1].number, "§ 2");
    EXPECT_EQ(bw[1].firstPage, 2);

    const std::vector<Provision> by = service.comparer().provisions(1);
    ASSERT_EQ(by.size(), 2u);
    EXPECT_EQ(by[1].number, "Art. 2");
    EXPECT_EQ(by[1].heading, "Windenergieanlagen");
    EXPECT_EQ(by[1].text.substr(0, 20), "(1) Windenergieanlag");
}

TEST_F(SmallCodes, AStateWithoutTheProvisionGetsNone)
{
    writeCode(0, "§", {{"Anwendungsbereich", kScope}, {"Windenergieanlagen", kWind}});
    writeCode(1, "Art.", {{"Anwendungsbereich", kScope}, {"Treppen", kStairs}});
    // State 8 names the provision otherwise and must be found by its text; state 1 has none and
    // must stay empty.
    writeCode(8, "§", {{"Anwendungsbereich", kScope}, {"Anlagen für Windenergie", kWind}});
    SearchService service(indexFile);
    index(service, folder);

    const std::optional<Comparison> c = service.comparer().compare("Windenergieanlagen");
    ASSERT_TRUE(c);
    expectWellFormed(*c);
    for (const StateMatches& row : c->states) {
        if (row.document == 0 || row.document == 8) {
            ASSERT_EQ(row.candidates.size(), 1u) << row.document;
            EXPECT_EQ(row.candidates[0].provision.number, "§ 2");
        } else {
            EXPECT_TRUE(row.candidates.empty()) << row.document << ": " << numbers(row);
        }
    }
}

const QStringList kDistances{
    "Vor den Außenwänden von Gebäuden sind Flächen von oberirdischen Gebäuden freizuhalten.",
    "Die Tiefe bemisst sich nach der Wandhöhe; sie beträgt 0,4 H, mindestens 3 m.",
    "Die Flächen müssen auf dem Grundstück selbst liegen und dürfen sich nicht überdecken."};
const QStringList kSpecialDistances{"In Gewerbegebieten genügt eine Tiefe von 0,2 H.",
                                    "Für Windenergieanlagen gilt die Hälfte der Gesamthöhe."};
const QStringList kParking{
    "Bei der Errichtung von Gebäuden sind Stellplätze für Kraftfahrzeuge herzustellen.",
    "Die Zahl der Stellplätze richtet sich nach der Nutzung."};
const QStringList kLifts{
    "Gebäude mit mehr als vier Geschossen müssen Aufzüge in ausreichender Zahl haben.",
    "Fahrschächte müssen zu lüften sein."};

// Singular and plural meet; of two headings that hold the topic the plainer
// is the match; a code that calls it otherwise is found by what the others'
// matches say.
TEST_F(SmallCodes, WordFormsAndThePlainestHeading)
{
    // State 0 puts "Abstandsflächen in Sonderfällen" before plain "Abstandsflächen", so picking §
    // 3 shows the plainer heading wins over the earlier one.
    writeCode(0, "§",
              {{"Anwendungsbereich", kScope},
               {"Abstandsflächen in Sonderfällen", kSpecialDistances},
               {"Abstandsflächen", kDistances},
               {"Stellplätze", kParking},
               {"Aufzüge", kLifts}});
    writeCode(1, "Art.",
              {{"Anwendungsbereich", kScope},
               {"Abstandsflächen, Abstände", kDistances},
               {"Abstandsflächen in Sonderfällen", kSpecialDistances},
               {"Stellplätze und Garagen", kParking},
               {"Aufzugsanlagen", kLifts}});
    writeCode(6, "§",
              {{"Anwendungsbereich", kScope},
               {"Abstandsflächen", kDistances},
               {"Stellplätze", kParking},
               {"Aufzüge", kLifts}});
    // State 8 uses "Grenzabstände" and "Notwendige Einstellplätze"; the cases expect its § 2 and §
    // 3, found by what the other states' matches say.
    writeCode(8, "§",
              {{"Anwendungsbereich", kScope},
               {"Grenzabstände", kDistances},
               {"Notwendige Einstellplätze", kParking},
               {"Aufzüge", kLifts}});
    SearchService service(indexFile);
    index(service, folder);

    const struct {
        const char* topic;
        int state;
        const char* number;
    } cases[] = {
        {"Abstandsfläche", 0, "§ 3"},    {"Abstandsflächen", 0, "§ 3"},
        {"Abstandsfläche", 1, "Art. 2"}, {"Abstandsfläche", 6, "§ 2"},
        {"Abstandsfläche", 8, "§ 2"},    {"Stellplatz", 0, "§ 4"},
        {"Stellplatz", 1, "Art. 4"},     {"Stellplatz", 8, "§ 3"},
        {"Aufzug", 1, "Art. 5"},         {"Aufzug", 0, "§ 5"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.topic) + " " + std::to_string(c.state));
        const std::optional<Comparison> comparison =
            service.comparer().compare(QString::fromUtf8(c.topic));
        ASSERT_TRUE(comparison);
        expectWellFormed(*comparison);
        const StateMatches& row = comparison->states[static_cast<std::size_t>(c.state)];
        ASSERT_TRUE(row.matched()) << numbers(row);
        EXPECT_EQ(row.candidates.front().provision.number, c.number) << numbers(row);
    }
    // What a match rests on, in words.
    const std::optional<Comparison> c = service.comparer().compare("Abstandsfläche");
    ASSERT_TRUE(c);
    // rfind at position 0 is a starts-with test: the evidence must begin with "Überschrift".
    EXPECT_EQ(evidenceText(c->states[0].candidates.front().evidence).rfind("Überschrift", 0), 0u);
    EXPECT_TRUE(c->states[2].candidates.empty()) << "a state without a code";
}

// A provision named by the number of any code: one the code lacks is said
// so; "§§" names several; the codes called "LBO" are told apart.
TEST_F(SmallCodes, AProvisionNamedByNumber)
{
    writeCode(0, "§",
              {{"Anwendungsbereich", kScope},
               {"Abstandsflächen", kDistances},
               {"Stellplätze", kParking}});
    writeCode(6, "§",
              {{"Anwendungsbereich", kScope},
               {"Abstandsflächen", kDistances},
               {"Stellplätze", kParking}});
    // State 14 swaps the order, so its § 3 is Abstandsflächen while state 0's § 3 is Stellplätze;
    // "LBO SH" must pick state 14, not state 0.
    writeCode(14, "§",
              {{"Anwendungsbereich", kScope},
               {"Stellplätze", kParking},
               {"Abstandsflächen", kDistances}});
    SearchService service(indexFile);
    index(service, folder);

    const std::optional<Comparison> missing = service.comparer().compare("§ 9 HBO");
    ASSERT_TRUE(missing);
    // State 6 has only § 1 to § 3, so § 9 gives a notice and empty rows everywhere.
    EXPECT_EQ(missing->notice, "Die HBO hat keinen § 9.");
    for (const StateMatches& row : missing->states)
        EXPECT_TRUE(row.candidates.empty());

    const std::optional<Comparison> both = service.comparer().compare("§§ 2, 3 HBO");
    ASSERT_TRUE(both);
    // "§§ 2, 3" puts both named provisions in the HBO row, in order.
    EXPECT_EQ(numbers(both->states[6]), "§ 2, § 3");
    EXPECT_TRUE(both->notice.empty());

    const std::optional<Comparison> north = service.comparer().compare("§ 3 LBO SH");
    ASSERT_TRUE(north);
    EXPECT_EQ(north->topic, "§ 3 LBO SH");
    EXPECT_EQ(numbers(north->states[14]), "§ 3");
    ASSERT_TRUE(north->states[0].matched());
    // State 0 is matched by content: its Abstandsflächen is § 2, not its own § 3.
    EXPECT_EQ(north->states[0].candidates.front().provision.number, "§ 2");
    EXPECT_EQ(evidenceText(north->states[14].candidates.front().evidence), "gewählte Vorschrift");
}

// The word counts are kept only for a user who compares: made when asked
// for (in the background, or after the next indexing run), dropped when a
// code changes; a comparison asked before they are made gets the same rows.
TEST_F(SmallCodes, WordCountsAreMadeOnlyForComparing)
{
    writeCode(0, "§", {{"Anwendungsbereich", kScope}, {"Windenergieanlagen", kWind}});
    writeCode(8, "§", {{"Anwendungsbereich", kScope}, {"Anlagen für Windenergie", kWind}});
    SearchService service(indexFile);
    index(service, folder);
    // Indexing alone does not make the word counts.
    EXPECT_FALSE(service.comparer().isPrepared());

    service.comparer().prepare();
    // prepare works in the background; qWaitFor polls until isPrepared turns true or 60 seconds
    // pass.
    ASSERT_TRUE(QTest::qWaitFor([&] { return service.comparer().isPrepared(); }, 60000));
    const std::optional<Comparison> prepared = service.comparer().compare("Windenergieanlagen");
    ASSERT_TRUE(prepared);

    // From now on each indexing run makes them again.
    writeCode(1, "Art.", {{"Anwendungsbereich", kScope}, {"Windenergieanlagen", kWind}});
    index(service, folder);
    ASSERT_TRUE(QTest::qWaitFor([&] { return service.comparer().isPrepared(); }, 60000));
    const std::optional<Comparison> after = service.comparer().compare("Windenergieanlagen");
    ASSERT_TRUE(after);
    EXPECT_EQ(numbers(after->states[1]), "Art. 2");

    // Unprepared, the first comparison makes them itself: the same rows.
    SearchService other(indexFile);
    index(other, folder);
    EXPECT_FALSE(other.comparer().isPrepared());
    const std::optional<Comparison> unprepared = other.comparer().compare("Windenergieanlagen");
    ASSERT_TRUE(unprepared);
    for (int state = 0; state < kStateCount; ++state)
        EXPECT_EQ(numbers(unprepared->states[state]), numbers(after->states[state])) << state;
}

// An index of the last version is built anew with provisions; one whose
// provisions cannot be read any more is noticed by a comparison and built
// anew as well; an id of a code read again is stale.
TEST_F(SmallCodes, OldOrDamagedIndexIsBuiltAnew)
{
    writeCode(0, "§", {{"Anwendungsbereich", kScope}, {"Windenergieanlagen", kWind}});
    QDir().mkpath(dir.filePath("cache"));
    {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(indexFile.toUtf8().constData(), &db), SQLITE_OK);
        // An index at user_version 2 with the older tables and no provisions table, which the
        // service must rebuild before provisions exist.
        sqlite3_exec(db,
                     "CREATE TABLE documents(id INTEGER PRIMARY KEY, file TEXT, size INTEGER, "
                     "mtime INTEGER, pages INTEGER, status INTEGER);"
                     "CREATE TABLE pages(id INTEGER PRIMARY KEY, text TEXT);"
                     "CREATE VIRTUAL TABLE pages_fts USING fts5(text, content='pages', "
                     "content_rowid='id', tokenize='trigram', detail='none');"
                     "CREATE TABLE headings(doc, page, pos, title);"
                     "PRAGMA user_version=2;",
                     nullptr, nullptr, nullptr);
        sqlite3_close(db);
    }
    SearchService service(indexFile);
    index(service, folder);
    ASSERT_EQ(service.comparer().provisions(0).size(), 2u);
    // Kept to show later that an id from before the code was read again finds nothing.
    const std::int64_t wind = service.comparer().provisions(0)[1].id;
    ASSERT_TRUE(service.comparer().compareWith(wind));

    // The provisions damaged behind the program's back.
    {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(indexFile.toUtf8().constData(), &db), SQLITE_OK);
        // Removes the provisions table under the running service, so the next compare meets a
        // damaged index.
        ASSERT_EQ(sqlite3_exec(db, "DROP TABLE provisions", nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(db);
    }
    // Attached before compare, because the compare itself starts the rebuild whose finished signal
    // is awaited.
    QSignalSpy finished(&service.indexer(), &search::Indexer::finished);
    // A damaged index gives no comparison rather than empty rows.
    EXPECT_FALSE(service.comparer().compare("Windenergieanlagen"))
        << "no answer from a damaged index";
    ASSERT_TRUE(finished.wait(60000)) << "and a new one is built";
    const std::optional<Comparison> again = service.comparer().compare("Windenergieanlagen");
    ASSERT_TRUE(again);
    EXPECT_EQ(again->states[0].candidates.at(0).provision.heading, "Windenergieanlagen");

    // The code read again without that provision: its old id finds nothing.
    writeCode(0, "§", {{"Anwendungsbereich", kScope}});
    index(service, folder);
    EXPECT_EQ(service.comparer().provisions(0).size(), 1u);
    EXPECT_FALSE(service.comparer().provision(wind));
    EXPECT_FALSE(service.comparer().compareWith(wind));
}

} // namespace
} // namespace perimax::search
