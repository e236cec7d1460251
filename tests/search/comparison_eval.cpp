/*
 * Scores the comparer against an evaluation set. evaluateComparison reads the set's answers and
 * runs each distinct query once through the service's comparer. It turns every answer into an
 * EvalRow judged by the first candidate in that answer's state. EvalResult then counts the right
 * and wrong rows, and table() prints them per query and in total. The comparer only reads the
 * service's index, so the PDFs from writeEvalCodes must be indexed before evaluateComparison runs.
 */
#include "search/comparison_eval.h"

#include <cstdlib>
#include <map>
#include <optional>
#include <sstream>

#include "core/codes.h"
#include "core/states.h"
#include "search/references.h"
#include "search/search_service.h"
#include "support/eval_codes.h"

namespace perimax::search {
namespace {

// Linear search of kStates by abbreviation; returns the state's index, or -1 when no state has
// that code.
int stateOf(const std::string& code)
{
    for (int i = 0; i < kStateCount; ++i) {
        if (kStates[static_cast<std::size_t>(i)].code == code)
            return i;
    }
    return -1;
}

} // namespace

int EvalResult::right() const
{
    int n = 0;
    for (const EvalRow& r : rows)
        n += r.right ? 1 : 0;
    return n;
}

int EvalResult::wrong() const
{
    int n = 0;
    for (const EvalRow& r : rows)
        n += r.wrong ? 1 : 0;
    return n;
}

// Groups rows by query without losing their order: the map alone would sort queries
// alphabetically, so `order` records each query when it is first seen. For example, rows for B, A,
// B print B (2 rows) before A (1 row).
std::string EvalResult::table() const
{
    struct Count {
        int right = 0, wrong = 0, rows = 0;
    };
    std::vector<std::string> order;
    std::map<std::string, Count> perQuery;
    for (const EvalRow& r : rows) {
        // Tested before operator[] below, which would insert the query and hide that it is new.
        if (!perQuery.count(r.query))
            order.push_back(r.query);
        Count& c = perQuery[r.query];
        ++c.rows;
        c.right += r.right ? 1 : 0;
        c.wrong += r.wrong ? 1 : 0;
    }
    std::ostringstream out;
    out << "query | rows right / rows | wrong provision shown as a match\n";
    for (const std::string& q : order) {
        const Count& c = perQuery[q];
        out << q << " | " << c.right << " / " << c.rows << " | " << c.wrong << "\n";
    }
    out << "all | " << right() << " / " << rows.size() << " | " << wrong() << "\n";
    // Lists every row that is not right. A wrong row is a sure match of another provision, or a
    // sure match where none is wanted. Any other miss shows no sure match, or only a near miss.
    // "miss  " is padded to the width of "WRONG ".
    for (const EvalRow& r : rows) {
        if (!r.right)
            out << (r.wrong ? "WRONG " : "miss  ") << r.query << " " << r.state << ": wanted "
                << r.expected << ", shown " << r.shown << " [" << r.evidence << "]\n";
    }
    return out.str();
}

// Stops at the first code that cannot be resolved or written and returns false; PDFs already
// written stay in the folder.
bool writeEvalCodes(const std::filesystem::path& set, const QString& folder)
{
    for (const testing::EvalCode& code : testing::readEvalCodes(set)) {
        // The model code, where a set has one, by its abbreviation.
        const Code* c = code.state == "MBO" ? codeAt(kModelCode) : codeOfState(stateOf(code.state));
        if (!c)
            return false;
        const std::filesystem::path file =
            std::filesystem::path(folder.toStdString()) / std::string(c->fileName);
        if (!testing::writeEvalPdf(code, file))
            return false;
    }
    return true;
}

EvalResult evaluateComparison(const std::filesystem::path& set, SearchService& service)
{
    EvalResult result;
    // One comparison per query, cached even when compare returned nothing, so a query shared by
    // sixteen answers is compared once.
    std::map<std::string, std::optional<Comparison>> asked;
    // PERIMAX_EVAL_QUERY=<query> looks at one query alone.
    const char* only = std::getenv("PERIMAX_EVAL_QUERY");
    for (const testing::EvalAnswer& a : testing::readEvalAnswers(set)) {
        if (only && a.query != only)
            continue;
        auto it = asked.find(a.query);
        if (it == asked.end())
            it = asked.emplace(a.query, service.comparer().compare(QString::fromStdString(a.query)))
                     .first;
        EvalRow row;
        row.query = a.query;
        row.state = a.state;
        // Joins the wanted numbers with "|", e.g. {"§ 6", "§ 7"} gives "§ 6|§ 7". No numbers gives
        // "-", and paragraph "3" turns "§ 15" into "§ 15 Abs. 3".
        for (const std::string& n : a.numbers)
            row.expected += (row.expected.empty() ? "" : "|") + n;
        if (row.expected.empty())
            row.expected = "-";
        if (!a.paragraph.empty())
            row.expected += " Abs. " + a.paragraph;
        row.shown = "-";
        const int state = stateOf(a.state);
        const StateMatches* matches = nullptr;
        // Left null when the comparison failed or the answer's state is unknown; the row then
        // shows "-" and counts as right only if no number is wanted.
        if (it->second && state >= 0)
            matches = &it->second->states[static_cast<std::size_t>(state)];
        const ProvisionMatch* first =
            matches && !matches->candidates.empty() ? &matches->candidates.front() : nullptr;
        if (first) {
            row.evidence = evidenceText(first->evidence);
            row.shown = first->sure ? first->provision.number : "(" + first->provision.number + ")";
        }
        bool wanted = false;
        // Only a sure first candidate can be the wanted one; a near miss never counts even if its
        // number fits.
        if (first && first->sure) {
            for (const std::string& n : a.numbers)
                wanted = wanted || sameNumber(n, first->provision.number);
        }
        row.right = a.numbers.empty() ? !(first && first->sure) : wanted;
        row.wrong = first && first->sure && !wanted;
        row.paragraphWanted = !a.paragraph.empty();
        // `wanted` is true only when `first` is non-null, so the short circuit keeps the
        // dereference valid.
        row.paragraphRight = wanted && first->evidence.paragraph == a.paragraph;
        result.rows.push_back(std::move(row));
    }
    return result;
}

} // namespace perimax::search
