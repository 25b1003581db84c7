// NURBS, helix, list gear and pause mode against the simulated controller.
#include "road_fixture.h"

namespace {
namespace MH_TEST_UNIT {  // this file's own, also in a unity build

using namespace roadtest;
using mh::sim::Reply;

}  // namespace MH_TEST_UNIT
}  // namespace
namespace {
namespace MH_TEST_UNIT {  // this file's own, also in a unity build

class CurvesGear : public RoadTest {
protected:
    void open_list() {
        open();
        ASSERT_EQ(tob_conti_open_list(kConn, 0, 3, kAxes), 0);
        ctl.sim.clear_requests();
    }
    static constexpr uint16_t kAxes[] = {0, 1, 2};
};

const double kX[] = {0, 10, 20};
const double kY[] = {0, 5, -3};

}  // namespace MH_TEST_UNIT
}  // namespace
namespace {
namespace MH_TEST_UNIT {  // this file's own, also in a unity build

TEST_F(CurvesGear, NurbsSendsEveryPointAndStopsAtAFailure) {
    open_list();
    ASSERT_EQ(tob_conti_nurbs_move_unit(kConn, 0, kAxes, kX, kY, 3, 10, 1, 4), 0);
    EXPECT_EQ(ctl.sim.count_for(174), 41u);
    EXPECT_EQ(tob_conti_nurbs_move_unit(kConn, 0, kAxes, kX, kY, 2, 10, 1, 4), 2);
    ctl.sim.clear_requests();
    ctl.sim.script(174, Reply::ok());
    ctl.sim.script(174, Reply::status(33));
    EXPECT_EQ(tob_conti_nurbs_move_unit(kConn, 0, kAxes, kX, kY, 3, 10, 1, 4), 33);
    EXPECT_EQ(ctl.sim.count_for(174), 2u);
}

TEST_F(CurvesGear, WholeNurbsPathNeedsAnOpenList) {
    open();
    ctl.sim.script(161, Reply::status(12));
    EXPECT_EQ(tob_nurbs_move_unit(kConn, 0, kAxes, kX, kY, 3, 2, 1, 0), 12);
    EXPECT_EQ(ctl.sim.count_for(174), 0u);
    EXPECT_EQ(ctl.sim.count_for(166), 1u);
    EXPECT_EQ(ctl.sim.count_for(162), 0u);
    ctl.sim.clear_requests();
    ctl.sim.script(162, Reply::ok());  // the start comes after the close
    ASSERT_EQ(tob_nurbs_move_unit(kConn, 0, kAxes, kX, kY, 3, 2, 1, 0), 0);
    EXPECT_EQ(ctl.sim.count_for(174), 9u);
    EXPECT_EQ(ctl.sim.count_for(162), 1u);
}

TEST_F(CurvesGear, HelixRestartsAStoppedListOnceItIsFull) {
    open_list();
    const double start[] = {0, 0, 0}, target[] = {10, 0, 4};
    ctl.sim.script(167, Reply::ok(le(1, 4)));  // room for one arc
    ctl.sim.script(169, Reply::ok({4}));
    ASSERT_EQ(tob_conti_helix_move_unit(kConn, 0, 3, kAxes, start, target, 0, 2, 0, 5), 0);
    EXPECT_EQ(ctl.sim.count_for(175), 3u);
    EXPECT_EQ(ctl.sim.count_for(162), 1u);
    ctl.sim.clear_requests();
    const uint16_t one[] = {0};
    EXPECT_EQ(tob_conti_helix_move_unit(kConn, 0, 1, one, start, target, 0, 2, 0, 5), 2);
    EXPECT_EQ(tob_conti_helix_move_unit(kConn, 16, 3, kAxes, start, target, 0, 2, 0, 5), 2);
    EXPECT_EQ(tob_conti_helix_move_unit(255, 0, 3, kAxes, start, target, 0, 2, 0, 5), 9);
    EXPECT_TRUE(requests(ctl.sim).empty());
}

TEST_F(CurvesGear, GearRoutesAndPauseMode) {
    open_list();
    ASSERT_EQ(tob_conti_gear_unit(kConn, 0, 1, 2.5, 1, 6), 0);
    EXPECT_EQ(ctl.sim.count_for(245), 1u);
    EXPECT_EQ(tob_conti_gear_unit(kConn, 16, 1, 2.5, 1, 6), 2);
    ASSERT_EQ(tob_conti_pack_on(kConn), 0);
    ctl.sim.clear_requests();
    ASSERT_EQ(tob_conti_gear_unit(kConn, 0, 1, 2.5, 1, 6), 0);
    EXPECT_EQ(ctl.sim.count_for(245), 0u);  // held in the pack buffer
    ASSERT_EQ(tob_conti_pack_off(kConn), 0);

    ctl.sim.clear_requests();
    ASSERT_EQ(tob_conti_pmove_unit_pausemode(kConn, 2, 10, 0, 50, 0, 0.1, 0.1, 0, 1), 0);
    EXPECT_EQ(ctl.sim.requests_for(484).back().payload().size(), 64u);
    ASSERT_EQ(tob_conti_return_pausemode(kConn, 3, 1), 0);
    EXPECT_EQ(last_args(ctl.sim, 485), (Bytes{3, 1}));
}
}  // namespace MH_TEST_UNIT
}  // namespace
