#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "controller_commands/convert.h"

namespace {
namespace MH_TEST_UNIT {  // this file's own, also in a unity build

using namespace mh::ctrlcmd;

TEST(Convert, SaturatingTruncation) {
    EXPECT_EQ(saturating_trunc<int32_t>(2.9), 2);
    EXPECT_EQ(saturating_trunc<int32_t>(-2.9), -2);
    EXPECT_EQ(saturating_trunc<int32_t>(std::nan("")), 0);
    EXPECT_EQ(saturating_trunc<int32_t>(1e12), std::numeric_limits<int32_t>::max());
    EXPECT_EQ(saturating_trunc<int32_t>(-1e12), std::numeric_limits<int32_t>::min());
    EXPECT_EQ(saturating_trunc<uint16_t>(-1.0), 0);
    EXPECT_EQ(saturating_trunc<int64_t>(9.3e18), std::numeric_limits<int64_t>::max());
    EXPECT_EQ(saturating_trunc<int64_t>(-9.3e18), std::numeric_limits<int64_t>::min());
    EXPECT_EQ(saturating_trunc<int64_t>(std::numeric_limits<double>::infinity()), std::numeric_limits<int64_t>::max());
}

TEST(Convert, ThousandthsRoundHalfAwayFromZeroOrTruncate) {
    EXPECT_EQ(thousandths_rounded<int32_t>(10.5), 10500);
    EXPECT_EQ(thousandths_rounded<int32_t>(0.0015), 2);
    EXPECT_EQ(thousandths_rounded<int32_t>(-0.0015), -2);
    EXPECT_EQ(thousandths_rounded<int32_t>(0.0), 0);
    EXPECT_EQ(thousandths_truncated<int32_t>(0.0019), 1);
    EXPECT_EQ(thousandths_truncated<int32_t>(-0.0019), -1);
}

TEST(Convert, BasicFixedPointBothWays) {
    EXPECT_EQ(basic_fixed_from_double(1.5), 6442450944LL);
    EXPECT_EQ(basic_fixed_from_double(-0.75), -3221225472LL);
    EXPECT_EQ(basic_fixed_from_double(1e-10), 0);  // truncation toward zero
    EXPECT_DOUBLE_EQ(basic_fixed_to_double(4294967296LL), 1.0);
    EXPECT_DOUBLE_EQ(basic_fixed_to_double(-2147483648LL), -0.5);
    // Out of the format's range: saturated, never undefined.
    EXPECT_EQ(basic_fixed_from_double(3e9), std::numeric_limits<int64_t>::max());
    EXPECT_EQ(basic_fixed_from_double(std::nan("")), 0);
}
}  // namespace MH_TEST_UNIT
}  // namespace
