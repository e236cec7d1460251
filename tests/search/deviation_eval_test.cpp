// The deviation table on codes written apart from it (tests/search/
// eval_model): a model code and four states' codes, with each state's
// provision and whether it reads as the model's written down before the
// table ran on them. Prints the table of misses; fails on a wrong
// provision shown as a sure match, and below the rows right when the
// table last changed.
#include <fstream>
#include <iostream>
#include <sstream>

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include "core/codes.h"
#include "search/comparison_eval.h"
#include "search/deviation_table.h"
#include "search/indexer.h"
#include "search/provision_corpus.h"
#include "search/search_index.h"
#include "search/search_service.h"
#include "support/eval_codes.h"

namespace perimax::search {
namespace {

struct Answer {
    std::string model; // "§ 6"
    std::string state; // "BY"
    std::string number; // "Art. 6", "-"
    std::string kind; // same, deviates, none
};

std::vector<Answer> readAnswers(const std::filesystem::path& file)
{
    std::vector<Answer> out;
    std::ifstream in(file);
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line.front() == '#')
            continue;
        std::istringstream fields(line);
        Answer a;
        std::getline(fields, a.model, '\t');
        std::getline(fields, a.state, '\t');
        std::getline(fields, a.number, '\t');
        std::getline(fields, a.kind, '\t');
        out.push_back(a);
    }
    return out;
}

int stateOfCode(const std::string& code)
{
    for (int i = 0; i < kStateCount; ++i)
        if (stateCode(i) == code)
            return i;
    return -1;
}

// The set's codes written as PDFs into a document folder of their own.
class ModelSet : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        ASSERT_TRUE(writeEvalCodes(set, folder));
    }

    const std::filesystem::path set =
        std::filesystem::path(PERIMAX_SOURCE_DIR) / "tests" / "search" / "eval_model";
    QTemporaryDir dir;
    const QString folder = dir.filePath("Gesetze");
};

TEST_F(ModelSet, DeviationsAsWrittenDown)
{
    SearchService service(dir.filePath("search.sqlite"));
    QSignalSpy finished(&service.indexer(), &search::Indexer::finished);
    service.indexer().start(folder);
    ASSERT_TRUE(finished.wait(300000));
    SearchIndex* index = service.indexer().reader();
    ASSERT_NE(index, nullptr);
    const ProvisionCorpus corpus = index->provisionCorpus();
    const std::vector<DeviationRow> rows = deviationRows(*index, corpus);
    ASSERT_FALSE(rows.empty()) << "the model code was not read";

    const std::vector<Answer> answers = readAnswers(set / "deviations.tsv");
    ASSERT_EQ(answers.size(), 44u);
    int right = 0;
    int wrong = 0;
    for (const Answer& a : answers) {
        const int state = stateOfCode(a.state);
        ASSERT_GE(state, 0) << a.state;
        const auto row = std::find_if(rows.begin(), rows.end(), [&](const DeviationRow& r) {
            return r.number.toStdString() == a.model;
        });
        ASSERT_NE(row, rows.end()) << a.model;
        const DeviationCell& cell = row->cells[static_cast<std::size_t>(state)];
        const bool shown = cell.kind == DeviationKind::Same || cell.kind == DeviationKind::Deviates;
        const std::string kind = !shown        ? "none"
            : cell.kind == DeviationKind::Same ? "same"
                                               : "deviates";
        const std::string number = shown ? cell.number.toStdString() : "-";
        if (shown && a.number != "-" && number != a.number)
            ++wrong;
        else if (shown && a.number == "-")
            ++wrong;
        if (number == a.number && kind == a.kind) {
            ++right;
        } else {
            std::cout << a.model << "\t" << a.state << "\twanted " << a.number << " " << a.kind
                      << "\tshown " << number << " " << kind << "\t"
                      << cellSpeech(*row, state).toStdString() << "\n";
        }
    }
    std::cout << "deviations: " << right << " / " << answers.size() << " right, " << wrong
              << " wrong provisions\n";
    EXPECT_EQ(wrong, 0);
    // Rows right when the table last changed: raise with it, never lower.
    EXPECT_GE(right, 44);
}

// A code read anew redraws its own column and no other: Lower Saxony's
// code replaced by one with the model's words.
TEST_F(ModelSet, ACodeReadAnewUpdatesItsColumn)
{
    SearchService service(dir.filePath("search.sqlite"));
    DeviationTable& table = service.deviations();
    QSignalSpy computing(&table, &DeviationTable::computingChanged);
    table.start(); // before the index is ready: its end starts it
    service.indexer().start(folder);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return table.hasModelCode() && !table.isComputing() && !computing.isEmpty(); },
        300000));
    const int niedersachsen = stateOfCode("NI");
    const auto row = [&](const char* number) {
        for (int r = 0; r < table.rowCount(); ++r)
            if (table.index(r, 0).data().toString().startsWith(QString::fromUtf8(number) + ' '))
                return r;
        return -1;
    };
    const int distances = row("§ 6");
    ASSERT_GE(distances, 0);
    EXPECT_EQ(table.index(distances, niedersachsen + 1).data().toString(), "§ 5 · weicht ab");

    for (const testing::EvalCode& code : testing::readEvalCodes(set))
        if (code.state == "MBO") {
            ASSERT_TRUE(testing::writeEvalPdf(
                code, std::filesystem::path(folder.toStdString()) / "Ns1.pdf.neu"));
        }
    ASSERT_TRUE(QFile::rename(folder + "/Ns1.pdf.neu", folder + "/Ns1.pdf") ||
                (QFile::remove(folder + "/Ns1.pdf") &&
                 QFile::rename(folder + "/Ns1.pdf.neu", folder + "/Ns1.pdf")));
    QSignalSpy changed(&table, &QAbstractItemModel::dataChanged);
    QSignalSpy reset(&table, &QAbstractItemModel::modelReset);
    computing.clear();
    service.indexer().refreshNow();
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return computing.size() >= 2 && !table.isComputing(); }, 300000));
    EXPECT_EQ(reset.count(), 0);
    EXPECT_EQ(table.index(distances, niedersachsen + 1).data().toString(), "§ 6 · wie MBO");
    ASSERT_FALSE(changed.isEmpty());
    for (const QList<QVariant>& c : changed)
        EXPECT_EQ(c.at(0).toModelIndex().column(), niedersachsen + 1);
}

} // namespace
} // namespace perimax::search
