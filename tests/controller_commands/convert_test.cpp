#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>

#include "controller_commands/convert.h"

namespace {
namespace MH_TEST_UNIT {  // this file's own, also in a unity build

using namespace mh::ctrlcmd;
using mh::platform::saturating_trunc;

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

// Each row: the double, then what the rounded and the truncated thousandths give in an i32 field
// (nullopt: the conversion refuses, and the request would give 2 with nothing sent).
TEST(Convert, ThousandthsRoundHalfAwayFromZeroOrTruncateOrRefuse) {
    constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
    constexpr double kInf = std::numeric_limits<double>::infinity();
    const struct {
        double units;
        std::optional<int32_t> rounded;
        std::optional<int32_t> truncated;
    } rows[] = {
        {10.5, 10500, 10500},
        {0.0015, 2, 1},
        {-0.0015, -2, -1},
        {0.0019, 2, 1},
        {-0.0019, -2, -1},
        {0.0, 0, 0},
        {2147483.6474, 2147483647, 2147483647},
        {2147483.6476, std::nullopt, 2147483647},
        {2147483.6485, std::nullopt, std::nullopt},
        {-2147483.6484, -2147483647 - 1, -2147483647 - 1},
        {-2147483.6495, std::nullopt, std::nullopt},
        {1e300, std::nullopt, std::nullopt},
        {-1e300, std::nullopt, std::nullopt},
        {3.5e38, std::nullopt, std::nullopt},
        {kInf, std::nullopt, std::nullopt},
        {-kInf, std::nullopt, std::nullopt},
        {kNaN, std::nullopt, std::nullopt},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.units);
        int32_t rounded = 77, truncated = 77;
        const bool r = thousandths_rounded(row.units, &rounded);
        const bool t = thousandths_truncated(row.units, &truncated);
        EXPECT_EQ(r ? std::optional<int32_t>(rounded) : std::nullopt, row.rounded);
        EXPECT_EQ(t ? std::optional<int32_t>(truncated) : std::nullopt, row.truncated);
        if (!r) {
            EXPECT_EQ(rounded, 77);  // untouched
        }
        if (!t) {
            EXPECT_EQ(truncated, 77);
        }
    }
    // Milliseconds in an unsigned field: a negative time does not fit.
    uint32_t ms = 5;
    EXPECT_FALSE(thousandths_truncated(-0.001, &ms));
    EXPECT_TRUE(thousandths_truncated(-0.0009, &ms));  // truncates to 0, which fits
    EXPECT_EQ(ms, 0u);
}

TEST(Convert, BasicFixedPointBothWays) {
    int64_t v = 0;
    ASSERT_TRUE(basic_fixed_from_double(1.5, &v));
    EXPECT_EQ(v, 6442450944LL);
    ASSERT_TRUE(basic_fixed_from_double(-0.75, &v));
    EXPECT_EQ(v, -3221225472LL);
    ASSERT_TRUE(basic_fixed_from_double(1e-10, &v));
    EXPECT_EQ(v, 0);  // truncation toward zero
    ASSERT_TRUE(basic_fixed_from_double(-2147483647.75, &v));
    EXPECT_EQ(v, -2147483647LL * 4294967296LL - 3221225472LL);
    EXPECT_DOUBLE_EQ(basic_fixed_to_double(4294967296LL), 1.0);
    EXPECT_DOUBLE_EQ(basic_fixed_to_double(-2147483648LL), -0.5);
    // Out of the format's range, or not a number: refused, never saturated.
    v = 99;
    for (const double bad : {2147483648.0, -2147483648.0, 3e9, -2147483648.5, 1e300, std::nan("")}) {
        EXPECT_FALSE(basic_fixed_from_double(bad, &v)) << bad;
        EXPECT_EQ(v, 99);
    }
}
}  // namespace MH_TEST_UNIT
}  // namespace
