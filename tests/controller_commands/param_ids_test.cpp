/*
 * Checks the parameter table for consistency: each id is listed once, with access and width flags
 * drawn from the known bits, and a few rows are looked up by id.
 */
#include <gtest/gtest.h>

#include <set>

#include "controller_commands/param_ids.h"

namespace {
namespace MH_TEST_UNIT {  // this file's own, also in a unity build

using namespace mh::ctrlcmd::param;

TEST(ParamTable, EveryIdOnceWithAccessAndWidth) {
    std::set<uint16_t> seen;
    for (const ParamRow& row : kParamTable) {
        EXPECT_TRUE(seen.insert(row.id).second) << "id " << row.id << " listed twice";
        // This line needs at least one known access bit, the next forbids unknown ones. The widths
        // are checked with the same pair.
        EXPECT_NE(row.access & (kRead | kWrite), 0) << row.id;
        EXPECT_EQ(row.access & ~(kRead | kWrite), 0) << row.id;
        EXPECT_NE(row.widths & (kWidth4 | kWidth8), 0) << row.id;
        EXPECT_EQ(row.widths & ~(kWidth4 | kWidth8), 0) << row.id;
    }
    EXPECT_EQ(seen.size(), kParamCount);
}

TEST(ParamTable, EightByteValuesOnlyWhereTheControllerTakesThem) {
    for (const uint16_t id : {kAccel, kDecel, kSoftLimitPositive, kSoftLimitNegative}) {
        ASSERT_NE(find_param(id), nullptr);
        EXPECT_TRUE(find_param(id)->widths & kWidth8) << id;
    }
    size_t wide = 0;
    for (const ParamRow& row : kParamTable) wide += (row.widths & kWidth8) ? 1 : 0;
    // Together with the four ids above, this closes the set: a fifth eight-byte parameter fails
    // here.
    EXPECT_EQ(wide, 4u);
    EXPECT_EQ(find_param(kEquiv)->index, Index::Axis);
    EXPECT_EQ(find_param(kInputCount)->access, kRead);
    EXPECT_EQ(find_param(9999), nullptr);
}
}  // namespace MH_TEST_UNIT
}  // namespace
