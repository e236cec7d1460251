#pragma once
// Runs the comparison over the evaluation set (support/eval_codes.h) and
// scores it against the answers written with the codes: a row is right when
// its sure match is the provision wanted, or when the code has none and the
// row shows none as sure; it is wrong when it shows another provision as a
// sure match. A near miss is neither.
#include <filesystem>
#include <string>
#include <vector>

#include <QString>

namespace perimax::search {

class SearchService;

struct EvalRow {
    std::string query;
    std::string state;
    std::string expected; // "§ 6", "§ 15 Abs. 3", "-"
    std::string shown; // the sure match, or "(§ 7)" for a near miss, or "-"
    std::string evidence;
    bool right = false;
    bool wrong = false; // another provision shown as a sure match
    bool paragraphWanted = false;
    bool paragraphRight = false;
};

struct EvalResult {
    std::vector<EvalRow> rows;
    int right() const;
    int wrong() const;
    // "rows right / rows", per query and in all.
    std::string table() const;
};

// Writes the sixteen codes of a set (its folder: codes/, answers*.tsv) as
// PDFs into `folder` (named as the states' files) for the service to index.
bool writeEvalCodes(const std::filesystem::path& set, const QString& folder);
// Compares every query of the set's answers with the service's index.
EvalResult evaluateComparison(const std::filesystem::path& set, SearchService& service);

} // namespace perimax::search
