#pragma once
// A code's provisions ("§ 5 Grenzabstände", "Art. 6 Abstandsflächen,
// Abstände"): split from its pages and headings. No Qt.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "search/query.h"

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

// ------------------------------------------------------------- splitting

// The label of a heading that opens a provision: "§ 6 Abstandsflächen" →
// {"§ 6", "Abstandsflächen"}; "Art. 6 …" and "Artikel 6 …" → "Art. 6".
// Nothing for other headings ("Erster Teil", "Inhaltsübersicht") and for
// references ("§ 6 Abs. 2 gilt …").
struct ProvisionTitle {
    std::string number;
    std::string heading;
    bool operator==(const ProvisionTitle&) const = default;
};
std::optional<ProvisionTitle> parseProvisionTitle(std::string_view title);

// The provisions of one code, in its order, from its pages (as the index
// keeps them) and headings (sorted by page and position). A provision runs
// from its heading to the next heading of any kind. Headings on a contents
// page open none, and of two with the same number the one with more text
// stays. Text that every page repeats (running head, page foot, page
// number) is left out. Ids are left 0.
std::vector<Provision> splitProvisions(int document, const std::vector<std::string>& pages,
                                       const std::vector<Heading>& headings);

} // namespace perimax::search
