// Extended list lines against the simulated controller: the worked example of two overshooting
// segments, a relative segment after an overshoot sent as its absolute target, the refusals
// that send nothing, and the combined line and IO segment that is refused with 24.
#include <bit>
#include <cmath>

#include "road_fixture.h"

namespace {
namespace MH_TEST_UNIT {  // this file's own, also in a unity build

using namespace roadtest;

}  // namespace MH_TEST_UNIT
}  // namespace
namespace {
namespace MH_TEST_UNIT {  // this file's own, also in a unity build

class ExtendedLines : public RoadTest {};

const uint16_t kXY[] = {0, 1};

struct Line {
    uint8_t posi_mode;
    double x, y;
};

// The 2-axis lines (double form) the controller received, in order.
std::vector<Line> lines(const mh::sim::ControllerSim& sim) {
    std::vector<Line> out;
    for (const auto& r : sim.requests_for(174)) {
        const auto a = r.args();
        auto f64 = [&](size_t at) {
            uint64_t v = 0;
            for (size_t i = 0; i < 8; ++i) v |= static_cast<uint64_t>(a[at + i]) << (8 * i);
            return std::bit_cast<double>(v);
        };
        out.push_back({a[1], f64(24), f64(32)});
    }
    return out;
}

}  // namespace MH_TEST_UNIT
}  // namespace
namespace {
namespace MH_TEST_UNIT {  // this file's own, also in a unity build

TEST_F(ExtendedLines, EachSegmentOvershootsAndTheNextStartsThere) {
    open();
    ASSERT_EQ(tob_conti_open_list_ex(kConn, 0, 2, kXY), 0);
    const double first[] = {10.0, 0.0};
    ASSERT_EQ(tob_conti_line_unit_ex(kConn, 0, 2, kXY, first, 0, 1, 2.0), 0);
    const double second[] = {10.0, 10.0};
    ASSERT_EQ(tob_conti_line_unit_ex(kConn, 0, 2, kXY, second, 1, 2, 2.0), 0);
    const auto sent = lines(ctl.sim);
    ASSERT_EQ(sent.size(), 4u);
    EXPECT_EQ(sent[0].posi_mode, 0);
    EXPECT_DOUBLE_EQ(sent[0].x, 10.0);
    EXPECT_EQ(sent[1].posi_mode, 1);
    EXPECT_DOUBLE_EQ(sent[1].x, 12.0);
    EXPECT_DOUBLE_EQ(sent[1].y, 0.0);
    EXPECT_EQ(sent[2].posi_mode, 1);
    EXPECT_DOUBLE_EQ(sent[2].y, 10.0);
    EXPECT_EQ(sent[3].posi_mode, 1);
    EXPECT_NEAR(sent[3].x, 9.6078, 5e-5);
    EXPECT_NEAR(sent[3].y, 11.9612, 5e-5);
}

TEST_F(ExtendedLines, RelativeSegmentAfterAnOvershootGoesAbsolute) {
    open();
    ctl.axes.set_command_position(0, 1.0);
    ASSERT_EQ(tob_conti_open_list_ex(kConn, 0, 2, kXY), 0);
    const double first[] = {10.0, 0.0};
    ASSERT_EQ(tob_conti_line_unit_ex(kConn, 0, 2, kXY, first, 0, 1, 2.0), 0);  // target (11, 0), end (13, 0)
    const double step[] = {0.0, 5.0};
    ASSERT_EQ(tob_conti_line_unit_ex(kConn, 0, 2, kXY, step, 0, 2, 0.0), 0);
    auto sent = lines(ctl.sim);
    ASSERT_EQ(sent.size(), 3u);
    EXPECT_EQ(sent[2].posi_mode, 1);
    EXPECT_DOUBLE_EQ(sent[2].x, 11.0);
    EXPECT_DOUBLE_EQ(sent[2].y, 5.0);
    // No overshoot pending any more: a relative segment goes as given.
    ASSERT_EQ(tob_conti_line_unit_ex(kConn, 0, 2, kXY, step, 0, 3, 0.0), 0);
    sent = lines(ctl.sim);
    ASSERT_EQ(sent.size(), 4u);
    EXPECT_EQ(sent[3].posi_mode, 0);
    EXPECT_DOUBLE_EQ(sent[3].y, 5.0);
}

TEST_F(ExtendedLines, RefusalsSendNothing) {
    open();
    ASSERT_EQ(tob_conti_open_list_ex(kConn, 0, 2, kXY), 0);
    ctl.sim.clear_requests();
    const uint16_t four[] = {0, 1, 2, 3};
    const double pos[] = {1, 2, 3, 4};
    const uint16_t unlisted[] = {0, 2};
    EXPECT_EQ(tob_conti_line_unit_ex(kConn, 0, 4, four, pos, 0, 0, 1.0), 2);
    EXPECT_EQ(tob_conti_line_unit_ex(kConn, 0, 2, unlisted, pos, 0, 0, 1.0), 2);
    EXPECT_EQ(tob_conti_line_unit_ex(255, 0, 2, kXY, pos, 0, 0, 1.0), 9);
    EXPECT_EQ(tob_conti_line_unit_ex(kConn, 16, 2, kXY, pos, 0, 0, 1.0), 2);
    const double zero[] = {0, 0};
    EXPECT_EQ(tob_conti_line_unit_ex(kConn, 0, 2, kXY, zero, 0, 0, 1.0), 2);  // no length to extend
    EXPECT_EQ(tob_conti_line_io_union(kConn, 0, 2, kXY, pos, 0, 1, 1, 0.0, 0, 0, 0, 0.1, 0), 24);
    EXPECT_EQ(tob_conti_line_io_union(kConn, 0, 21, kXY, pos, 0, 1, 1, 0.0, 0, 0, 0, 0.1, 0), 2);
    EXPECT_EQ(tob_conti_line_io_union(255, 0, 2, kXY, pos, 0, 1, 1, 0.0, 0, 0, 0, 0.1, 0), 9);
    EXPECT_TRUE(requests(ctl.sim).empty());
}
}  // namespace MH_TEST_UNIT
}  // namespace
