#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/numeric.h"

namespace {
namespace MH_TEST_UNIT {  // this file's own, also in a unity build

using namespace mh::platform;

TEST(CheckedConversion, RefusesWhatDoesNotFitAndLeavesTheOutputAlone) {
    struct Case {
        double value;
        bool fits;
        int32_t truncated;
    };
    const Case cases[] = {
        {2147483647.9, true, 2147483647},
        {2147483648.0, false, 0},
        {-2147483648.9, true, -2147483647 - 1},
        {-2147483649.0, false, 0},
        {-1.9, true, -1},
        {std::nan(""), false, 0},
        {std::numeric_limits<double>::infinity(), false, 0},
    };
    for (const Case& c : cases) {
        int32_t out = 77;
        EXPECT_EQ(checked_trunc(c.value, &out), c.fits) << c.value;
        EXPECT_EQ(out, c.fits ? c.truncated : 77) << c.value;
        EXPECT_EQ(fits_after_trunc<int32_t>(c.value), c.fits) << c.value;
    }
}

TEST(CheckedConversion, RoundsHalfAwayFromZero) {
    int64_t out = 0;
    ASSERT_TRUE(checked_round_half_away(-2.5, &out));
    EXPECT_EQ(out, -3);
    ASSERT_TRUE(checked_round_half_away(2.5, &out));
    EXPECT_EQ(out, 3);
    EXPECT_FALSE(checked_round_half_away(9223372036854775808.0, &out));
    // Half added and truncated, not the nearest integer: the largest double below one half
    // rounds up, as the hosts of the cards compute it.
    struct Case {
        double value;
        int64_t rounded;
    };
    for (const Case& c : {Case{0.49999999999999994, 1}, Case{-0.49999999999999994, -1}, Case{0.4, 0}, Case{-0.4, 0},
                          Case{0.0, 0}, Case{-1.5, -2}}) {
        ASSERT_TRUE(checked_round_half_away(c.value, &out)) << c.value;
        EXPECT_EQ(out, c.rounded) << c.value;
    }
    EXPECT_FALSE(checked_round_half_away(std::nan(""), &out));
}
}  // namespace MH_TEST_UNIT
}  // namespace
