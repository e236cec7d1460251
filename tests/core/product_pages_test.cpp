/*
 * Checks the table that maps a product tag to its page address, and the call that hands such an
 * address to a browser callback. productPageAddress yields an address for tags 0 through 10 and
 * std::nullopt for any other value. showProductPage reports with its bool whether the browser was
 * reached and took the address without throwing.
 */
#include <cstdint>
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/product_pages.h"

using perimax::productPageAddress;
using perimax::showProductPage;

TEST(ProductPages, AddressOfEveryPage)
{
    const char* const expected[] = {
        "https://www.tolvane.example/htm/Software_Statik.htm",
        "https://www.tolvane.example/htm/Software_Bauphysik.htm",
        "https://www.tolvane.example/htm/Software_Brandschutz.htm",
        "https://www.tolvane.example/htm/Software_Aufmass.htm",
        "https://www.tolvane.example/htm/Software_Ausschreibung.htm",
        "https://www.tolvane.example/htm/Software_Kalkulation.htm",
        "https://www.tolvane.example/htm/Software_Baurecht.htm",
        "https://www.tolvane.example/htm/Software_Vermessung.htm",
        "https://www.tolvane.example/htm/Software_Energieausweis.htm",
        "https://www.tolvane.example/htm/Software_Bautagebuch.htm",
        "https://www.tolvane.example/htm/Software_Schallschutz.htm",
    };
    // Each index into expected is also its tag, so the table order is the tag order; with 11
    // entries, tag 10 is the last valid one.
    for (std::int64_t tag = 0; tag < 11; ++tag)
        EXPECT_EQ(productPageAddress(tag), std::string(expected[tag])) << "Tag " << tag;
}

TEST(ProductPages, IndexOutsideTheTableHasNoPage)
{
    // 2^32 would be 0 again if the index were cut to 32 bits somewhere.
    const std::int64_t outside[] = {11,
                                    12,
                                    -1,
                                    -11,
                                    std::int64_t{1} << 32,
                                    std::numeric_limits<std::int64_t>::min(),
                                    std::numeric_limits<std::int64_t>::max()};
    for (const auto index : outside)
        EXPECT_EQ(productPageAddress(index), std::nullopt) << index;
}

TEST(ProductPages, ShowHandsTheAddressToTheBrowserAndDropsFailures)
{
    std::vector<std::string> shown;
    const auto browser = [&shown](const std::string& address) { shown.push_back(address); };

    // Only tag 6 reaches the browser, so after three calls shown holds a single address;
    // out-of-range tags return false before the callback runs.
    EXPECT_TRUE(showProductPage(6, browser));
    EXPECT_FALSE(showProductPage(11, browser));
    EXPECT_FALSE(showProductPage(-1, browser));
    EXPECT_EQ(shown,
              std::vector<std::string>{"https://www.tolvane.example/htm/Software_Baurecht.htm"});

    // A browser that fails leaves no trace and no exception.
    EXPECT_FALSE(showProductPage(7, [](const std::string&) { throw std::runtime_error("gone"); }));
    // An empty callback also counts as a failure: the call returns false and nothing is called.
    EXPECT_FALSE(showProductPage(7, nullptr));
}
