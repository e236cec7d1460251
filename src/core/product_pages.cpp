/*
 * Turns a navigation Tag into a product page's file name and web address, then hands that address
 * to a browser callback. pageAt is the one bounds check: productPageFile uses it,
 * productPageAddress builds on productPageFile, and showProductPage builds on productPageAddress.
 * A compile-time check requires the table's positions to be 1..11 and its pictures 0..10, each
 * used exactly once.
 */
#include "core/product_pages.h"

namespace perimax {
namespace {

// Every place in the group is taken by exactly one page, every picture used once.
constexpr bool eachPlaceOnce()
{
    std::array<int, kProductPages.size()> places{}, pictures{};
    for (const ProductPage& p : kProductPages) {
        // Out-of-range values return false before any counting, so the array indexing below stays
        // in bounds.
        if (p.position < 1 || p.position > static_cast<int>(kProductPages.size()) ||
            p.pictureIndex < 0 || p.pictureIndex >= static_cast<int>(kProductPages.size()))
            return false;
        ++places[static_cast<std::size_t>(p.position - 1)];
        ++pictures[static_cast<std::size_t>(p.pictureIndex)];
    }
    // There are as many entries as places, so each count being exactly 1 means none is missing and
    // none is doubled.
    for (std::size_t i = 0; i < places.size(); ++i)
        if (places[i] != 1 || pictures[i] != 1)
            return false;
    return true;
}
// A table edit that repeats or skips a place or picture stops the build.
static_assert(eachPlaceOnce());

const ProductPage* pageAt(std::int64_t index)
{
    // Unsigned compare: -1 becomes huge and falls outside like 11 does.
    if (static_cast<std::uint64_t>(index) >= kProductPages.size())
        return nullptr;
    return &kProductPages[static_cast<std::size_t>(index)];
}

} // namespace

std::optional<std::string> productPageFile(std::int64_t index)
{
    const ProductPage* page = pageAt(index);
    if (!page)
        return std::nullopt;
    // For example, Tag 3 gives "Software_Aufmass.htm".
    return "Software_" + std::string(page->topic) + ".htm";
}

std::optional<std::string> productPageAddress(std::int64_t index)
{
    auto file = productPageFile(index);
    if (!file)
        return std::nullopt;
    return "https://" + std::string(kMakerHost) + "/htm/" + *file;
}

std::array<int, kProductPages.size()> productPageTagsInGroupOrder()
{
    std::array<int, kProductPages.size()> tags{};
    // Inverts the table: entry 6 has position 1, so tags[0] = 6 and that page comes first. Every
    // slot is filled because eachPlaceOnce holds.
    for (std::size_t tag = 0; tag < kProductPages.size(); ++tag)
        tags[static_cast<std::size_t>(kProductPages[tag].position - 1)] = static_cast<int>(tag);
    return tags;
}

bool showProductPage(std::int64_t index,
                     const std::function<void(const std::string& address)>& showInBrowser) noexcept
{
    try {
        const auto address = productPageAddress(index);
        // An empty callback counts as not shown, just like an index outside the table.
        if (!address || !showInBrowser)
            return false;
        showInBrowser(*address);
        return true;
    } catch (...) {
        // A page that cannot be shown leaves the window as it was.
        return false;
    }
}

} // namespace perimax
