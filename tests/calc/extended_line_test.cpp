/*
 * Checks that a segment is lengthened beyond its target by a given distance, and that one of zero
 * length is refused.
 */
#include <gtest/gtest.h>

#include "calc/extended_line.h"

namespace {
namespace MH_TEST_UNIT {  // this file's own, also in a unity build

TEST(ExtendedLine, OvershootsAlongTheSegment) {
    const double start[] = {12.0, 0.0};
    const double target[] = {10.0, 10.0};
    double end[2] = {};
    ASSERT_TRUE(mh::calc::conti_extend_segment(2, start, target, 2.0, end));
    // The direction (-2, 10) is 10.198 long, so 2 units add (-0.3922, 1.9612) to the target.
    EXPECT_NEAR(end[0], 9.6078, 5e-5);
    EXPECT_NEAR(end[1], 11.9612, 5e-5);
    double untouched[2] = {7.0, 7.0};
    EXPECT_FALSE(mh::calc::conti_extend_segment(2, target, target, 2.0, untouched));
    EXPECT_EQ(untouched[0], 7.0);
}
}  // namespace MH_TEST_UNIT
}  // namespace
