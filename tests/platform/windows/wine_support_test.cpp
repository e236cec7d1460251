#include <gtest/gtest.h>

#include "support/wine_support.h"

namespace perimax {
namespace {

// The registry tests skip outside Wine; under Wine none may skip.
TEST(WineSupport, TestsRunUnderWine)
{
    EXPECT_TRUE(testing::runningUnderWine());
}

} // namespace
} // namespace perimax
