#pragma once
// A code's provisions ("§ 5 Grenzabstände", "Art. 6 Abstandsflächen,
// Abstände") and one provision compared across all sixteen states. No Qt.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace perimax::search {

struct Provision {
    std::int64_t id = 0; // row in the index; valid until the code is read again
    int document = 0; // the state's index in the table of states
    std::string number; // "§ 5", "Art. 6"
    std::string heading; // "Grenzabstände"; may be empty
    int firstPage = 0; // 0-based
    int lastPage = 0;
    std::size_t pos = 0; // byte offset of the heading in the first page's text
    std::string text; // normalised; each paragraph ("(1)", "(2)" …) starts a line
    bool operator==(const Provision&) const = default;
};

struct ProvisionMatch {
    Provision provision;
    double score = 0; // 0 … 1: how sure the match is
};

struct StateMatches {
    int document = 0;
    std::vector<ProvisionMatch> candidates; // best first; empty: no provision fits
};

struct Comparison {
    std::string topic; // as asked, or "Art. 6 BayBO" for a chosen provision
    std::vector<StateMatches> states; // all sixteen, in the table's order
};

} // namespace perimax::search
