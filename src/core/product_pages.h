#pragma once
// The maker's other programs, shown as web pages from the navigation panel.
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace perimax {

struct ProductPage {
    std::string_view caption; // the product's name, shown under its picture
    std::string_view topic; // page file "Software_" + topic + ".htm"
    int position; // place in the navigation group, 1 = top
    int pictureIndex; // 48 x 48 picture ":/pictures/nav/NN.png"
};

inline constexpr std::string_view kMakerCompany = "Tolvane Software GmbH";
inline constexpr std::string_view kMakerHost = "www.tolvane.example";

// Indexed by the navigation item's Tag.
inline constexpr std::array<ProductPage, 11> kProductPages{{
    {"Perimax Statik", "Statik", 2, 1},
    {"Perimax Bauphysik", "Bauphysik", 3, 2},
    {"Perimax Brandschutz", "Brandschutz", 4, 6},
    {"Perimax Aufmaß", "Aufmass", 5, 7},
    {"Perimax Ausschreibung", "Ausschreibung", 6, 8},
    {"Perimax Kalkulation", "Kalkulation", 8, 4},
    {"Perimax Baurecht", "Baurecht", 1, 0},
    {"Perimax Vermessung", "Vermessung", 11, 10},
    {"Perimax Energieausweis", "Energieausweis", 9, 3},
    {"Perimax Bautagebuch", "Bautagebuch", 10, 9},
    {"Perimax Schallschutz", "Schallschutz", 7, 5},
}};

// "Software_<topic>.htm" for a Tag; nothing outside the table.
std::optional<std::string> productPageFile(std::int64_t index);

// The page's web address, "https://" + host + "/htm/" + file; nothing for an
// index outside 0..10 (compared unsigned, so negative ones are outside too).
std::optional<std::string> productPageAddress(std::int64_t index);

// The Tags in the order the navigation group lists them, top first.
std::array<int, kProductPages.size()> productPageTagsInGroupOrder();

// Shows a product page: builds its address and hands it to showInBrowser.
// An index outside the table does nothing; any failure is dropped quietly.
// Returns whether the page was handed on.
bool showProductPage(std::int64_t index,
                     const std::function<void(const std::string& address)>& showInBrowser) noexcept;

} // namespace perimax
