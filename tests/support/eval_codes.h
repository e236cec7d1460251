#pragma once
// The evaluation set of the comparison (tests/search/eval): sixteen codes
// written independently of the matcher, each as printed lines and pages with
// an optional outline, and the provisions a user asking each query wants,
// written down with the codes. Read here and turned into real PDFs (cairo),
// so that the index reads them as it reads any code.
#include <filesystem>
#include <string>
#include <vector>

namespace perimax::testing {

struct EvalCode {
    std::string state; // "BY"
    bool outline = false;
    struct Line {
        std::string text;
        bool heading = false; // also a bookmark
    };
    std::vector<std::vector<Line>> pages;
};

struct EvalAnswer {
    std::string query; // "Abstandsflächen", "§ 5 NBauO"
    std::string state; // "BY"
    std::vector<std::string> numbers; // "§ 6" (any of them); empty: the code has none
    std::string paragraph; // "3" where the topic stands inside another provision
};

// The folder of the set in the source tree.
std::filesystem::path evalFolder();
std::vector<EvalCode> readEvalCodes(const std::filesystem::path& folder);
// Both halves of the answers, in file order.
std::vector<EvalAnswer> readEvalAnswers(const std::filesystem::path& folder);
// A4 pages, 9 pt DejaVu Sans, one printed line each; false when it cannot
// be written.
bool writeEvalPdf(const EvalCode& code, const std::filesystem::path& file);

} // namespace perimax::testing
