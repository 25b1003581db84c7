// List, table, gear, handwheel and group commands through the exported calls, with the replies
// laid out by hand from the command layouts: distinct values in every field, the unsigned and
// signed words at their edges, replies one byte short of what the call reads, and downloads that
// the controller refuses part of the way.
#include <bit>
#include <cmath>
#include <functional>
#include <limits>

#include "road_fixture.h"

namespace {
namespace MH_TEST_UNIT {  // this file's own, also in a unity build

using namespace roadtest;
using mh::sim::Reply;

}  // namespace MH_TEST_UNIT
}  // namespace
namespace {
namespace MH_TEST_UNIT {  // this file's own, also in a unity build

Bytes f32le(float v) { return le(std::bit_cast<uint32_t>(v), 4); }
Bytes zeros(size_t n) { return Bytes(n, 0); }
// Reply data with its last byte cut off.
Bytes one_short(Bytes b) {
    b.pop_back();
    return b;
}

class ListTableReplies : public RoadTest {
protected:
    void SetUp() override {
        RoadTest::SetUp();
        open();
    }
};

}  // namespace MH_TEST_UNIT
}  // namespace
namespace {
namespace MH_TEST_UNIT {  // this file's own, also in a unity build

// Command 525: 12 i16 MaxValue, 14 MaxVel, 18 acc_offset, 22 dec_offset, 26 acc_time, 30 dec_time,
// each in thousandths. The speed and the times are unsigned words; the offsets come back signed,
// as the setter sends them.
TEST_F(ListTableReplies, DaFollowSpeedWordsAtTheirEdges) {
    const Bytes data = cat({{0xAA, 0xBB},
                            le(static_cast<uint16_t>(-2500), 2),
                            le(0xFFFFFFFFu, 4),
                            le(static_cast<uint32_t>(-1500), 4),
                            le(2750, 4),
                            le(0x80000000u, 4),
                            le(1234, 4)});
    ctl.sim.script(525, Reply::ok(data));
    double v[6] = {};
    ASSERT_EQ(tob_conti_get_da_follow_speed(kConn, 3, 0x0102, &v[0], &v[1], &v[2], &v[3], &v[4], &v[5]), 2);
    ASSERT_EQ(tob_conti_get_da_follow_speed(kConn, 3, 2, &v[0], &v[1], &v[2], &v[3], &v[4], &v[5]), 0);
    EXPECT_EQ(last_args(ctl.sim, 525), cat({zeros(4), {3, 2}, zeros(22)}));
    EXPECT_EQ(v[0], 4294967.295);  // MaxVel
    EXPECT_EQ(v[1], -2.5);         // MaxValue
    EXPECT_EQ(v[2], -1.5);
    EXPECT_EQ(v[3], 2.75);
    EXPECT_EQ(v[4], 2147483.648);
    EXPECT_EQ(v[5], 1.234);

    // One byte short of dec_time, or a controller result: nothing is stored.
    for (const Reply& r : {Reply::ok(one_short(data)), Reply::status(33, data)}) {
        ctl.sim.script(525, r);
        double w[6] = {9, 9, 9, 9, 9, 9};
        EXPECT_EQ(tob_conti_get_da_follow_speed(kConn, 3, 2, &w[0], &w[1], &w[2], &w[3], &w[4], &w[5]),
                  r.result != 0 ? 33 : 18);
        for (double x : w) EXPECT_EQ(x, 9);
    }
}

// Commands 521 and 524: thousandths truncated toward zero; the DA value travels as an i16 (beyond
// it gives 2 with nothing sent), the follow speed and the times go by magnitude.
TEST_F(ListTableReplies, DaOutputsOnTheWire) {
    EXPECT_EQ(tob_conti_set_da_output(kConn, 2, 1, -40.0), 2);
    EXPECT_EQ(tob_conti_set_da_output(kConn, 2, 1, 32.769), 2);
    EXPECT_EQ(ctl.sim.count_for(521), 0u);
    ASSERT_EQ(tob_conti_set_da_output(kConn, 2, 1, -32.5), 0);
    EXPECT_EQ(last_args(ctl.sim, 521), cat({zeros(4), {2, 1}, le(static_cast<uint16_t>(-32500), 2)}));
    ASSERT_EQ(tob_conti_set_da_output(kConn, 2, 1, 1.9999), 0);
    EXPECT_EQ(last_args(ctl.sim, 521), cat({zeros(4), {2, 1}, le(1999, 2)}));
    ASSERT_EQ(tob_conti_set_da_follow_speed(kConn, 1, 3, -12.5, -32.5, -0.0015, 1.9999, -0.25, 0.0005), 0);
    EXPECT_EQ(last_args(ctl.sim, 524), cat({zeros(4),
                                            {1, 3},
                                            le(static_cast<uint16_t>(-32500), 2),
                                            le(12500, 4),
                                            le(static_cast<uint32_t>(-1), 4),
                                            le(1999, 4),
                                            le(250, 4),
                                            le(0, 4)}));
    ASSERT_EQ(tob_conti_set_da_enable(kConn, 1, 1, 4, -7), 0);
    EXPECT_EQ(last_args(ctl.sim, 531), cat({zeros(4), le(static_cast<uint32_t>(-7), 4), {1, 4, 1}}));
}

// Commands 491, 492, 498 and 182 from their exports: one-byte fields carry the caller's value
// (one beyond the byte gives 2), 182's position mode is a byte in a u32, 491 the acceleration before the
// speed.
TEST_F(ListTableReplies, SingleAxisListElementsLaidOutByHand) {
    for (uint16_t cmd : {491, 492, 498, 182}) ctl.sim.script(cmd, Reply::ok());
    ASSERT_EQ(tob_conti_vmove_unit(kConn, 3, 2, 5.5, 0.25, 1, -6), 0);
    EXPECT_EQ(last_args(ctl.sim, 491),
              cat({le(static_cast<uint32_t>(-6), 4), {0x03, 0x02}, f64le(0.25), f64le(5.5), {0x01}}));
    ASSERT_EQ(tob_conti_vmove_stop(kConn, 3, 4, -0.75, 0x7FFFFFFF), 0);
    EXPECT_EQ(last_args(ctl.sim, 492), cat({le(0x7FFFFFFF, 4), {0x03, 0x04}, f64le(-0.75)}));
    ASSERT_EQ(tob_conti_stop_axis(kConn, 5, 6, 1.125, 3), 0);
    EXPECT_EQ(last_args(ctl.sim, 498), cat({le(3, 4), {0x05, 0x06}, f64le(1.125)}));
    info().m_nProfileLevel = 0x1001;
    ASSERT_EQ(tob_conti_pmove_unit(kConn, 2, 7, -1.9999, 1, 2, 9), 0);
    EXPECT_EQ(last_args(ctl.sim, 182),
              cat({zeros(4), le(9, 4), {0x02, 0x07}, le(static_cast<uint32_t>(-1999), 4), le(1, 4), {0x02}}));
}

// Command 175 in the float16 and the double form, four axes: the centre array carries only its
// first three entries, the fourth slot is sent as zero, and the length counts all four.
TEST_F(ListTableReplies, ArcsOfFourAxesCarryThreeCentreEntries) {
    const uint16_t axes[4] = {0, 1, 2, 3};
    const double target[4] = {1.5, -2.5, 3.5, -4.5};
    const double centre[4] = {0.25, 0.5, 0.75, 1.25};
    // float16: 8 axis slots of 16, mark 24, kind 28, dir 29, posi 30, decimals 31, S f32 32, 0 at
    // 36, circle 40, A f32 44, B f32 60.
    info().m_nProfileLevel = 0x1000;
    info().m_nBusKind = 1;
    ctl.sim.script(175, Reply::ok());
    ASSERT_EQ(tob_conti_arc_move_center_unit(kConn, 2, 4, axes, target, centre, 1, 3, 1, 0x0A0B0C0D), 0);
    EXPECT_EQ(last_args(ctl.sim, 175), cat({{2, 4, 0, 1, 2, 3},
                                            zeros(12),
                                            le(0x0A0B0C0D, 4),
                                            {0, 1, 1, 3},
                                            f32le(0.0f),
                                            le(0, 4),
                                            le(3, 4),
                                            f32le(1.5f),
                                            f32le(-2.5f),
                                            f32le(3.5f),
                                            f32le(-4.5f),
                                            f32le(0.25f),
                                            f32le(0.5f),
                                            f32le(0.75f),
                                            zeros(4)}));
    // double: S f64 32, 0 at 40, circle 44, A f64 48, B f64 80.
    info().m_nProfileLevel = 0x1001;
    ctl.sim.script(175, Reply::ok());
    ASSERT_EQ(tob_conti_circle_move_center_unit(kConn, 1, 4, axes, target, centre, 0, 2, 0, 6), 0);
    EXPECT_EQ(last_args(ctl.sim, 175), cat({{1, 4, 0, 1, 2, 3},
                                            zeros(12),
                                            le(6, 4),
                                            {4, 0, 0, 3},
                                            f64le(0.0),
                                            le(0, 4),
                                            le(2, 4),
                                            f64le(1.5),
                                            f64le(-2.5),
                                            f64le(3.5),
                                            f64le(-4.5),
                                            f64le(0.25),
                                            f64le(0.5),
                                            f64le(0.75),
                                            zeros(8)}));
}

// The radius, three-point and circle entries of pack mode, laid out by hand from the entry table
// (u16 sub-command, u16 crd, u16 n, the axes, the arrays, then the call's scalars in order),
// reach the controller in one command 799 when the buffer is flushed.
TEST_F(ListTableReplies, PackedArcEntriesAsTheEntryTableLaysThemOut) {
    const uint16_t axes[2] = {3, 0x0104};
    const double target[2] = {1.5, -2.5};
    const double mid[2] = {0.75, 0.125};
    ASSERT_EQ(tob_conti_pack_on(kConn), 0);
    ASSERT_EQ(tob_conti_arc_move_radius_unit(kConn, 2, 2, axes, target, -7.25, 1, 3, 1, 0x01020304), 0);
    ASSERT_EQ(tob_conti_arc_move_3points_unit(kConn, 1, 2, axes, target, mid, -2, 0, -9), 0);
    ASSERT_EQ(tob_conti_circle_move_center_unit(kConn, 0, 2, axes, target, mid, 0, 4, 1, 5), 0);
    EXPECT_TRUE(command_ids(ctl.sim).empty());
    ctl.sim.script(799, Reply::ok());
    ASSERT_EQ(tob_conti_pack_flush(kConn), 0);
    const Bytes head = cat({le(2, 2), le(3, 2), le(0x0104, 2), f64le(1.5), f64le(-2.5)});
    const Bytes radius =
        cat({le(270, 2), le(2, 2), head, f64le(-7.25), le(1, 2), le(3, 4), le(1, 2), le(0x01020304, 4)});
    const Bytes three = cat({le(271, 2), le(1, 2), head, f64le(0.75), f64le(0.125), le(static_cast<uint32_t>(-2), 4),
                             le(0, 2), le(static_cast<uint32_t>(-9), 4)});
    const Bytes circle =
        cat({le(307, 2), le(0, 2), head, f64le(0.75), f64le(0.125), le(0, 2), le(4, 4), le(1, 2), le(5, 4)});
    EXPECT_EQ(radius.size(), 10u * 2 + 26);
    EXPECT_EQ(three.size(), 18u * 2 + 16);
    EXPECT_EQ(circle.size(), 18u * 2 + 18);
    const size_t entries = radius.size() + three.size() + circle.size();
    EXPECT_EQ(last_args(ctl.sim, 799), cat({{0}, le(entries, 2), radius, three, circle}));
    EXPECT_EQ(command_ids(ctl.sim), (std::vector<uint16_t>{799}));
    ctl.sim.script(799, Reply::ok());
    ASSERT_EQ(tob_conti_pack_off(kConn), 0);
}

// The group commands from the exports, laid out by hand: the group as one byte in the group-only
// commands (a byte in open's u16), whole in the segments, and the profile's five values in
// their 16-byte slots in the order tacc, tdec, max_vel, start_vel, stop_vel.
TEST_F(ListTableReplies, GroupCommandsAsTheirLayoutsLayThemOut) {
    const uint16_t axes[2] = {0x0102, 5};
    struct Case {
        const char* name;
        uint16_t cmd;
        std::function<uint16_t()> call;
        Bytes args;
    };
    const Case cases[] = {
        {"2015 open", 2015, [&] { return tob_m_open_list(kConn, 3, 2, axes); },
         cat({le(0x03, 2), le(2, 2), le(0x0102, 2), le(5, 2)})},
        {"2022 profile", 2022, [&] { return tob_m_set_profile_unit(kConn, 0x0203, 7, 1.5, 2.5, 3.5, 4.5, 5.5); },
         cat({le(0x0203, 2), le(1, 2), le(7, 2), zeros(4), f64le(3.5), zeros(8), f64le(4.5), zeros(8), f64le(2.5),
              zeros(8), f64le(1.5), zeros(8), f64le(5.5), zeros(8)})},
        {"2027 axis segment", 2027, [&] { return tob_m_add_sigaxis_moveseg_data_ex(kConn, 0x0203, 9, -6.75, -3); },
         cat({le(0x0203, 2), le(9, 2), f64le(-6.75), le(static_cast<uint32_t>(-3), 4), zeros(74)})},
        {"2028 wait event", 2028, [&] { return tob_m_add_wait_event_data(kConn, 0x0203, 4, 5, 6, 0.5, 8); },
         cat({le(0x0203, 2), le(4, 2), le(5, 2), le(6, 2), f64le(0.5), le(8, 4)})},
        {"2029 trigger", 2029, [&] { return tob_m_add_trigger_data(kConn, 0x0203, 2, 3, -1.25, 11); },
         cat({le(0x0203, 2), le(2, 2), le(3, 2), f64le(-1.25), le(11, 4)})},
        {"2030 delay", 2030, [&] { return tob_m_add_time_delay(kConn, 0x0203, 0.125, 12); },
         cat({le(0x0203, 2), f64le(0.125), le(12, 4)})},
        {"2016 close", 2016, [&] { return tob_m_close_list(kConn, 3); }, {0x03}},
        {"2017 start", 2017, [&] { return tob_m_start_list(kConn, 3); }, {0x03}},
        {"2019 stop", 2019, [&] { return tob_m_stop_list(kConn, 3, 2); }, {0x03, 0x02}},
        {"2023 pause", 2023, [&] { return tob_m_pause_list(kConn, 3); }, {0x03}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ctl.sim.script(c.cmd, Reply::ok());
        EXPECT_EQ(c.call(), 0);
        EXPECT_EQ(last_args(ctl.sim, c.cmd), c.args);
    }
    // 2021: u16 enable, i32 mark, i32 stop reason, u8 trigger phase, u8 state, to the outputs by name.
    ctl.sim.script(2021,
                   Reply::ok(cat({le(0x0A0B, 2), le(0x01020304, 4), le(static_cast<uint32_t>(-5), 4), {0xC1, 0xD2}})));
    uint16_t state = 0, enable = 0, phase = 0;
    int32_t reason = 0, mark = 0;
    ASSERT_EQ(tob_m_get_run_state(kConn, 3, &state, &enable, &reason, &phase, &mark), 0);
    EXPECT_EQ(last_args(ctl.sim, 2021), (Bytes{0x03}));
    EXPECT_EQ(state, 0xD2);
    EXPECT_EQ(enable, 0x0A0B);
    EXPECT_EQ(reason, -5);
    EXPECT_EQ(phase, 0xC1);
    EXPECT_EQ(mark, 0x01020304);
}

// Command 283 carries three axis and centre slots: a larger count from the controller fills the
// three and reports three, so a caller's three-entry arrays are never passed.
TEST_F(ListTableReplies, ArcZoneCountAboveItsSlots) {
    ctl.sim.script(283,
                   Reply::ok(cat({f64le(1.5), f64le(-2.5), f64le(3.5), f64le(40.25), {0x0A, 0x0B, 0x0C, 5, 1, 2}})));
    uint16_t axes[4] = {99, 99, 99, 99}, num = 0, source = 0, stop = 0;
    double centre[4] = {99, 99, 99, 99}, radius = 0;
    // Not cut silently: 100, the three places filled, the controller's count handed back.
    ASSERT_EQ(tob_get_arc_zone_limit_config_unit(kConn, axes, &num, centre, &radius, &source, &stop), 100);
    EXPECT_EQ(num, 5);
    EXPECT_EQ((std::vector<uint16_t>(axes, axes + 4)), (std::vector<uint16_t>{0x0A, 0x0B, 0x0C, 99}));
    EXPECT_EQ((std::vector<double>(centre, centre + 4)), (std::vector<double>{1.5, -2.5, 3.5, 99}));
    EXPECT_EQ(radius, 40.25);
    EXPECT_EQ(source, 1);
    EXPECT_EQ(stop, 2);
}

// Every reader of these commands needs the whole of what it reads: a reply one byte short gives 18
// and leaves every output as it was.
TEST_F(ListTableReplies, ShortRepliesLeaveOutputsUntouched) {
    struct Case {
        const char* name;
        uint16_t cmd;
        Bytes whole;  // the shortest reply data the call reads completely
        std::function<uint16_t(bool* untouched)> call;
    };
    const Case cases[] = {
        {"283 arc zone", 283, cat({f64le(1), f64le(2), f64le(3), f64le(4), {5, 6, 7, 2, 8, 9}}),
         [&](bool* untouched) {
             uint16_t axes[3] = {99, 99, 99}, n = 99, source = 99, stop = 99;
             double centre[3] = {99, 99, 99}, radius = 99;
             const uint16_t s = tob_get_arc_zone_limit_config_unit(kConn, axes, &n, centre, &radius, &source, &stop);
             *untouched = axes[0] == 99 && n == 99 && centre[0] == 99 && radius == 99 && source == 99 && stop == 99;
             return s;
         }},
        {"285 acute angle", 285, cat({{3}, f64le(45), f64le(2)}),
         [&](bool* untouched) {
             double angle = 99, speed = 99;
             uint16_t enable = 99;
             const uint16_t s = tob_get_acuate_angle_config_params(kConn, 1, &angle, &speed, &enable);
             *untouched = angle == 99 && speed == 99;  // enable is cleared first by this call
             return s;
         }},
        {"542 gear in", 542, cat({{1, 2}, f64le(1), {3}, f64le(2), f64le(3), f64le(4), f64le(5)}),
         [&](bool* untouched) {
             uint16_t master = 99, src = 99, mode = 99;
             double d[5] = {99, 99, 99, 99, 99};
             const uint16_t s = tob_gear_in_read(kConn, 1, &master, &src, &d[0], &d[1], &d[2], &d[3], &d[4], &mode);
             *untouched = master == 99 && src == 99 && mode == 99 && d[0] == 99 && d[4] == 99;
             return s;
         }},
        {"545 gear in at positions", 545, cat({{1, 2, 3}, zeros(72)}),
         [&](bool* untouched) {
             uint16_t master = 99, src = 99, mode = 99;
             double d[9] = {99, 99, 99, 99, 99, 99, 99, 99, 99};
             const uint16_t s = tob_gear_in_pos_read(kConn, 1, &master, &src, &d[0], &d[1], &d[2], &d[3], &d[4], &d[5],
                                                     &d[6], &d[7], &d[8], &mode);
             *untouched = master == 99 && src == 99 && mode == 99 && d[0] == 99 && d[8] == 99;
             return s;
         }},
        {"546 gear state",
         546,
         {4},
         [&](bool* untouched) {
             uint16_t state = 99;
             const uint16_t s = tob_gear_in_state(kConn, 1, &state);
             *untouched = state == 99;
             return s;
         }},
        {"193 follow profile",
         193,
         {2, 0, 0, 0, 1},
         [&](bool* untouched) {
             uint16_t enable = 99, master = 99;
             double ratio = 0;
             const uint16_t s = tob_get_gear_follow_profile(kConn, 1, &enable, &master, &ratio);
             *untouched = enable == 99 && master == 99;
             return s;
         }},
        {"454 grant error", 454, cat({{0, 1}, f64le(1), f64le(2)}),
         [&](bool* untouched) {
             uint16_t enable = 99;
             double dstp = 99, emg = 99;
             const uint16_t s = tob_get_grant_error_protect_unit(kConn, 1, &enable, &dstp, &emg);
             *untouched = enable == 99 && dstp == 99 && emg == 99;
             return s;
         }},
        {"487 conflict", 487, cat({{1, 2, 0, 1, 2}, f64le(1), f64le(2)}),
         [&](bool* untouched) {
             uint16_t axes[2] = {99, 99}, dirs[2] = {99, 99}, mode = 99;
             double home = 99, conflict = 99;
             const uint16_t s = tob_get_axis_conflict_config_unit(kConn, axes, dirs, &home, &conflict, &mode);
             *untouched = axes[0] == 99 && dirs[0] == 99 && home == 99 && conflict == 99 && mode == 99;
             return s;
         }},
        {"355 handwheel axes",
         355,
         {3, 4, 5, 6},
         [&](bool* untouched) {
             uint16_t n = 99, axes[255];
             std::fill(std::begin(axes), std::end(axes), uint16_t{99});
             const uint16_t s = tob_handwheel_get_axislist(kConn, 1, &n, axes);
             *untouched = n == 99 && axes[0] == 99;
             return s;
         }},
        {"357 handwheel ratios", 357, cat({zeros(4), le(150, 4), le(250, 4)}),
         [&](bool* untouched) {
             double ratios[2] = {99, 99};
             const uint16_t s = tob_handwheel_get_ratiolist(kConn, 1, 0, 2, ratios);
             *untouched = ratios[0] == 99 && ratios[1] == 99;
             return s;
         }},
        {"359 handwheel mode",
         359,
         {1, 2},
         [&](bool* untouched) {
             uint16_t mode = 99, option = 99;
             const uint16_t s = tob_handwheel_get_mode(kConn, &mode, &option);
             *untouched = mode == 99 && option == 99;
             return s;
         }},
        {"2021 group state", 2021, cat({le(1, 2), le(2, 4), le(3, 4), {4, 5}}),
         [&](bool* untouched) {
             uint16_t state = 99, enable = 99, phase = 99;
             int32_t reason = 99, mark = 99;
             const uint16_t s = tob_m_get_run_state(kConn, 1, &state, &enable, &reason, &phase, &mark);
             *untouched = state == 99 && enable == 99 && phase == 99 && reason == 99 && mark == 99;
             return s;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        bool untouched = false;
        ctl.sim.script(c.cmd, Reply::ok(one_short(c.whole)));
        EXPECT_EQ(c.call(&untouched), 18);
        EXPECT_TRUE(untouched);
        ctl.sim.script(c.cmd, Reply::ok(c.whole));
        EXPECT_EQ(c.call(&untouched), 0);
        EXPECT_FALSE(untouched);
    }
}

// A table download stops at the first refused command: a refused header sends no frame, a
// refused frame sends nothing behind it, and the caller gets the controller's result.
TEST_F(ListTableReplies, RefusedHeaderOrFrameEndsTheDownload) {
    std::vector<double> time(50), pos(50), vel(50);
    for (size_t i = 0; i < time.size(); ++i) time[i] = 0.001 * static_cast<double>(i + 1);
    ctl.sim.script(124, Reply::status(41));
    EXPECT_EQ(tob_pvt_table_unit(kConn, 2, 50, time.data(), pos.data(), vel.data()), 41);
    EXPECT_EQ(command_ids(ctl.sim), (std::vector<uint16_t>{124}));

    ctl.sim.clear_requests();
    ctl.sim.script(125, Reply::ok());
    ctl.sim.script(125, Reply::ok());
    ctl.sim.script(125, Reply::status(77));
    EXPECT_EQ(tob_pvt_table_unit(kConn, 2, 50, time.data(), pos.data(), vel.data()), 77);
    EXPECT_EQ(command_ids(ctl.sim), (std::vector<uint16_t>{124, 125, 125, 125}));
    const auto frames = ctl.sim.requests_for(125);
    ASSERT_EQ(frames.size(), 3u);
    for (uint16_t i = 0; i < 3; ++i) {
        const auto p = frames[i].payload();
        EXPECT_EQ(le16(p, 6), i);
        EXPECT_EQ(p[9], 15);
    }

    // The cam table the same way: header 385, frames 386.
    std::vector<double> master(45), slave(45);
    ctl.sim.clear_requests();
    ctl.sim.script(386, Reply::status(12));
    EXPECT_EQ(tob_cam_table_unit(kConn, 0, 1, 45, master.data(), slave.data(), 0), 12);
    EXPECT_EQ(command_ids(ctl.sim), (std::vector<uint16_t>{385, 386}));
    ctl.sim.clear_requests();
    ctl.sim.script(385, Reply::status(13));
    EXPECT_EQ(tob_cam_table_unit(kConn, 0, 1, 45, master.data(), slave.data(), 0), 13);
    EXPECT_EQ(command_ids(ctl.sim), (std::vector<uint16_t>{385}));
}

}  // namespace MH_TEST_UNIT
}  // namespace
