// The arc length, profile and centre calculators of the card interface: the turn count's sign,
// the outputs against the calculators they wrap, the refusals, and the three log lines.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "card_access/debug_log.h"
#include "front_fixture.h"
#include "motionhost/calc.h"
#include "motionhost/kar.h"

using mh::test::OutputEnable;

namespace {
namespace MH_TEST_UNIT {  // this file's own, also in a unity build

// Needs no card, since the calculators work on plain points. The log state is reset on both sides
// of a test because it outlasts the fixture, and logging switched on in one test would otherwise
// add lines in another.
class ArcCalculators : public testing::Test {
protected:
    void SetUp() override { mh::card::reset_debug_log_state(); }
    void TearDown() override { mh::card::reset_debug_log_state(); }
    // The expected texts below have # after L:, the form in which the normalised capture gives its
    // lines.
    std::vector<std::string> lines() { return capture_.normalised(); }

    mh::test::DebugCapture capture_;
};

// The four points share one circle of radius 10 around (10, 0, 0). Origin and right are the ends
// of a diameter and top lies halfway between them, so the plain arc is a half circle of about
// 31.416.
const double kOrigin[] = {0, 0, 0};
const double kRight[] = {20, 0, 0};
const double kCentre[] = {10, 0, 0};
const double kTop[] = {10, 10, 0};

}  // namespace MH_TEST_UNIT
}  // namespace
namespace {
namespace MH_TEST_UNIT {  // this file's own, also in a unity build

// The turn count counts without its sign; each length matches the calculator it wraps.
TEST_F(ArcCalculators, LengthsFollowTheCalculators) {
    double plus = 0, minus = 0, once = 0;
    ASSERT_EQ(kar_calculate_arclength_center(kOrigin, kRight, kCentre, 1, 2, &plus), 0);
    ASSERT_EQ(kar_calculate_arclength_center(kOrigin, kRight, kCentre, 1, -2, &minus), 0);
    // Zero turns means the bare arc, here the half circle; the two calls above add two full
    // circles to it, about 157.08 in all.
    ASSERT_EQ(kar_calculate_arclength_center(kOrigin, kRight, kCentre, 1, 0, &once), 0);
    EXPECT_EQ(plus, minus);
    EXPECT_NEAR(once, 3.1415926 * 10, 1e-6);
    // The tolerance is tight enough to tell which pi is used: with the full value the two extra
    // circles would come out about 2.1e-6 longer than with 3.1415926.
    EXPECT_NEAR(plus, once + 2 * 2 * 3.1415926 * 10, 1e-6);

    double length = 0, start = 0, sweep = 0, expected = 0, e_start = 0, e_sweep = 0;
    // The export gets -1 turns and the wrapped calculator +1, so equal results show that the sign
    // is dropped before the call. Exact comparison works because both sides run the same
    // calculation.
    ASSERT_EQ(kar_calculate_arcprofile_radius(kOrigin, kRight, 10, 0, -1, &length, &start, &sweep), 0);
    ASSERT_EQ(Arc_CalculateByRadius_ArcLength(kOrigin, kRight, 10, 0, 1, &expected, &e_start, &e_sweep), 0);
    EXPECT_EQ(length, expected);
    EXPECT_EQ(start, e_start);
    EXPECT_EQ(sweep, e_sweep);

    ASSERT_EQ(kar_calculate_arcprofile_3point(kOrigin, kTop, kRight, 0, &length, &start, &sweep), 0);
    ASSERT_EQ(SpaceArc_Calculate_ArcLength(kOrigin, kTop, kRight, 0, &expected, &e_start, &e_sweep), 0);
    EXPECT_EQ(length, expected);
    EXPECT_EQ(sweep, e_sweep);
    EXPECT_NEAR(length, 3.1415926 * 10, 1e-3);
    ASSERT_EQ(kar_calculate_arclength_3point(kOrigin, kTop, kRight, 0, &length), 0);
    // Still the length from the direct three-point call above, so the length-only export must
    // agree with the profile to the last bit.
    EXPECT_EQ(length, expected);
    // The chord of 20 equals twice the radius, so there is no shorter or longer arc to choose
    // between and the answer is the half circle.
    ASSERT_EQ(kar_calculate_arclength_radius(kOrigin, kRight, 10, 0, 0, &length), 0);
    EXPECT_NEAR(length, 3.1415926 * 10, 1e-3);
    ASSERT_EQ(kar_calculate_arcprofile_center(kOrigin, kRight, kCentre, 1, 0, &length, &start, &sweep), 0);
    // Compared with the length from the first block, which ties the profile export to the length
    // export for the same arc.
    EXPECT_EQ(length, once);

    double centre[3] = {};
    ASSERT_EQ(kar_calculate_arccenter_3point(kOrigin, kTop, kRight, centre), 0);
    EXPECT_NEAR(centre[0], 10, 1e-9);
    EXPECT_NEAR(centre[1], 0, 1e-9);
}

// Refusals: outputs untouched, the calculators' own codes passed through.
TEST_F(ArcCalculators, Refusals) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Serves two refusals: it lies 20 from the centre while the start lies 10 away, so it is off
    // the circle, and it is also on one line with origin and right.
    const double beyond[] = {30, 0, 0};
    // The -1 values are markers that a refused call must leave in place. Only start is exempt,
    // because the direct calculator call in the table uses it as scratch output.
    double length = -1, start = -1, sweep = -1, centre[3] = {-1, -1, -1};
    struct Case {
        const char* name;
        uint16_t got, expected;
    };
    // The calls run in order while the table is built and share the same outputs. The expected
    // code for points on a line is taken from the calculator itself, so the test holds the export
    // to passing it through and not to a particular number.
    const Case cases[] = {
        {"turns not a number", kar_calculate_arclength_center(kOrigin, kRight, kCentre, 1, nan, &length), 2},
        {"infinite turns", kar_calculate_arclength_3point(kOrigin, kTop, kRight, INFINITY, &length), 2},
        {"radius not a number", kar_calculate_arclength_radius(kOrigin, kRight, nan, 0, 0, &length), 2},
        {"no length", kar_calculate_arclength_center(kOrigin, kRight, kCentre, 1, 0, nullptr), 2},
        {"no start angle", kar_calculate_arcprofile_center(kOrigin, kRight, kCentre, 1, 0, &length, nullptr, &sweep),
         2},
        {"no sweep", kar_calculate_arcprofile_3point(kOrigin, kTop, kRight, 0, &length, &start, nullptr), 2},
        {"no point", kar_calculate_arclength_center(nullptr, kRight, kCentre, 1, 0, &length), 2},
        {"end off the circle", kar_calculate_arclength_center(kOrigin, beyond, kCentre, 1, 0, &length), 0xFFFF},
        {"points on a line", kar_calculate_arclength_3point(kOrigin, beyond, kRight, 0, &length),
         SpaceArc_Calculate_ArcLength(kOrigin, beyond, kRight, 0, &start, &start, &start)},
        {"centre of points on a line", kar_calculate_arccenter_3point(kOrigin, beyond, kRight, centre), 0xFFFF},
        {"centre of no point", kar_calculate_arccenter_3point(kOrigin, nullptr, kRight, centre), 0xFFFF},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.got, c.expected);
        // Needed for the case whose expected code is computed: if calculator and export both
        // succeeded, the two zeros would match and the refusal would go unnoticed.
        EXPECT_NE(c.got, 0);
    }
    // One look after all the calls is enough, since a write by any of them would have replaced the
    // marker.
    EXPECT_EQ(length, -1);
    EXPECT_EQ(sweep, -1);
    EXPECT_EQ(centre[0], -1);
}

// Three lines under the card rule: the call with element 0 of each point, then elements 1 and
// 2; the profiles log under the length calls' names with their angles.
TEST_F(ArcCalculators, LogLines) {
    set_output_enable(OutputEnable::kOne);
    // The third elements are 1, 2 and 3, so the last log line shows each point in its own place;
    // equal values would hide a swap.
    const double s[] = {0, 0, 1}, t[] = {20, 0, 2}, c[] = {10, 0, 3};
    double length = 0, start = 0, sweep = 0;
    ASSERT_EQ(kar_calculate_arclength_center(s, t, c, 1, -2, &length), 0);
    char buf[64];
    // The log has to show the length the caller received, so the text is made from the returned
    // value with the same six decimals. The turn count, in contrast, is logged with its sign as
    // passed, -2.
    std::snprintf(buf, sizeof buf, "%f", length);
    EXPECT_EQ(lines(), (std::vector<std::string>{
                           "Dll_Source\\KAR,L:#,kar_calculate_arclength_center:start_pos[0]:0.000000,target_pos[0]:"
                           "20.000000,cen_pos[0]:10.000000,arc_dir:1,circle:-2.000000,ArcLength:" +
                               std::string(buf) + ",return:0\r\n",
                           "Dll_Source\\KAR,L:#,kar_calculate_arclength_center:start_pos[1]:0.000000,target_pos[1]:"
                           "0.000000,cen_pos[1]:0.000000\r\n",
                           "Dll_Source\\KAR,L:#,kar_calculate_arclength_center:start_pos[2]:1.000000,target_pos[2]:"
                           "2.000000,cen_pos[2]:3.000000\r\n"}));

    // Emptied before each new call, so the line count that follows belongs to that call alone.
    capture_.clear();
    ASSERT_EQ(kar_calculate_arcprofile_radius(s, t, 10, 0, 0, &length, &start, &sweep), 0);
    char first[256];
    std::snprintf(first, sizeof first,
                  "Dll_Source\\KAR,L:#,kar_calculate_arclength_radius:start_pos[0]:0.000000,target_pos[0]:20.000000,"
                  "arc_radius:10.000000,arc_dir:0,circle:0.000000,ArcLength:%f,StartAngle:%f,TotalAngle:%f,"
                  "return:0\r\n",
                  length, start, sweep);
    // Stops the test when lines are missing, because the indexing below would otherwise read past
    // the end.
    ASSERT_EQ(lines().size(), 3u);
    EXPECT_EQ(lines()[0], first);
    // A radius call has neither a centre nor a middle point, so its second and third lines carry
    // only start and target.
    EXPECT_EQ(lines()[2],
              "Dll_Source\\KAR,L:#,kar_calculate_arclength_radius:start_pos[2]:1.000000,target_pos[2]:"
              "2.000000\r\n");

    capture_.clear();
    ASSERT_EQ(kar_calculate_arcprofile_3point(kOrigin, kTop, kRight, 0, &length, &start, &sweep), 0);
    ASSERT_EQ(lines().size(), 3u);
    // The three-point form puts the middle point between start and target; its 10 comes from the
    // top point.
    EXPECT_EQ(lines()[1],
              "Dll_Source\\KAR,L:#,kar_calculate_arclength_3point:start_pos[1]:0.000000,mid_pos[1]:"
              "10.000000,target_pos[1]:0.000000\r\n");

    // Logging off: a success writes nothing, a failure all three lines with its status.
    set_output_enable(OutputEnable::kAbsent);
    capture_.clear();
    ASSERT_EQ(kar_calculate_arclength_3point(kOrigin, kTop, kRight, 0, &length), 0);
    EXPECT_TRUE(lines().empty());
    // A turn count that is not a number is refused with 2, and that failure is logged although
    // logging is off.
    EXPECT_EQ(kar_calculate_arclength_3point(kOrigin, kTop, kRight, NAN, &length), 2);
    ASSERT_EQ(lines().size(), 3u);
    // The argument appears as it was received. The digits after ArcLength are left open here, and
    // only the turn count and the status are pinned.
    EXPECT_NE(lines()[0].find(",circle:nan,ArcLength:"), std::string::npos);
    EXPECT_NE(lines()[0].find(",return:2\r\n"), std::string::npos);
    // The centre calculator writes no line.
    double centre[3];
    capture_.clear();
    // Logging is switched back on first, so the empty capture shows that this call does not log,
    // and not merely that logging was off.
    set_output_enable(OutputEnable::kOne);
    ASSERT_EQ(kar_calculate_arccenter_3point(kOrigin, kTop, kRight, centre), 0);
    EXPECT_TRUE(lines().empty());
}
}  // namespace MH_TEST_UNIT
}  // namespace
