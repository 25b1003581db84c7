// Continuous-list segments and actions against the simulated controller: the route each call
// takes, the arcs' FIFO flush, angle arcs, IO action codes and widths, waits, list positions and
// the call-log lines.
#include <bit>
#include <cmath>

#include "controller/list_model.h"
#include "controller_commands/pack.h"
#include "road_fixture.h"

namespace {
namespace MH_TEST_UNIT {  // this file's own, also in a unity build

using namespace roadtest;
using mh::sim::ControllerProfile;
using mh::sim::Reply;
namespace personas = mh::sim::personas;

}  // namespace MH_TEST_UNIT
}  // namespace
namespace {
namespace MH_TEST_UNIT {  // this file's own, also in a unity build

// The float's bit pattern, low byte first, for comparing with request bytes exactly instead of
// within a tolerance.
Bytes f32le(float v) { return le(std::bit_cast<uint32_t>(v), 4); }
// Builds the double from eight bytes, low byte first. Bytes past the end count as zero, so a
// request that is too short gives a wrong number and a failed check instead of a read outside the
// buffer.
double f64_at(const Bytes& b, size_t at) {
    uint64_t v = 0;
    for (size_t i = 0; i < 8 && at + i < b.size(); ++i) v |= static_cast<uint64_t>(b[at + i]) << (8 * i);
    return std::bit_cast<double>(v);
}
// Two 16-bit halves, the low one first; the cast at the end gives back the sign, so FE FF FF FF
// reads as -2.
int32_t i32_at(const Bytes& b, size_t at) { return static_cast<int32_t>(le16(b, at) | le16(b, at + 2) << 16); }

// Sets every feature level of the profile to the same value. Level 0 is what the tests use to push
// a call from its double form to a float form.
ControllerProfile levels(ControllerProfile p, int32_t level) {
    p.persona.feature_levels.fill(level);
    return p;
}
// A controller chosen by its type. Its levels are 0x1001 and not 0, so that a short form seen with
// it comes from the type and not from a low level.
ControllerProfile type_gate() { return levels(personas::model_253(20221117), 0x1001); }

const uint16_t kAxes[] = {0, 1};
// Both values are exact in a float, so the same comparison holds for the float and the double
// forms; the differing signs show a swap of the axes.
const double kPos[] = {1.0, -2.0};
const double kCentre[] = {0.5, 0.5};

// Fixture for the segment tests: each opens list 0 over two axes through open_list, makes its
// calls and then looks at the request bytes or at the elements the simulator decoded from them.
class ListSegments : public RoadTest {
protected:
    void SetUp() override {
        RoadTest::SetUp();
        ctl.axes.set_move_time_ms(0);
    }
    void TearDown() override {
        // The mode is global to the process, so it is restored here even when a test stops at a
        // failed ASSERT.
        mh::link::g_nCtrlLogMode = mh::link::kCtrlLogFailures;
        RoadTest::TearDown();
    }
    // Opens the connection as `profile` with a list on crd 0 over axes 0 and 1.
    void open_list(const ControllerProfile& profile = personas::standalone()) {
        // Some tests call this twice to change the profile, and a profile counts only from the
        // opening on.
        if (info().m_byConnectType != 0) tob_board_close(kConn);
        open(profile);
        // A failed ASSERT in a helper leaves only the helper; the test itself goes on and fails at
        // its later checks.
        ASSERT_EQ(tob_conti_open_list(kConn, 0, 2, kAxes), 0);
        // Without this the open's own command 161 would show up in the command lists the tests
        // compare.
        ctl.sim.clear_requests();
    }
    uint16_t line() { return tob_conti_line_unit(kConn, 0, 2, kAxes, kPos, 1, 3); }
    uint16_t centre_arc() { return tob_conti_arc_move_center_unit(kConn, 0, 2, kAxes, kPos, kCentre, 1, 0, 1, 4); }
};

}  // namespace MH_TEST_UNIT
}  // namespace
namespace {
namespace MH_TEST_UNIT {  // this file's own, also in a unity build

// Pack mode comes before the FIFO, and both before a direct send: the first case switches both on
// and the line ends in the pack buffer. A direct line is a fixed part plus one number per axis, so
// two axes add 8 bytes as floats and 16 as doubles. The float form's fixed part is 22 bytes, or 30
// on the two fieldbus masters.
TEST_F(ListSegments, LineRoutes) {
    struct Case {
        const char* name;
        ControllerProfile profile;
        bool pack;
        bool fifo;
        std::vector<uint16_t> commands;
        size_t length;  // of command 174
    } cases[] = {
        {"pack mode", personas::standalone(), true, true, {}, 0},
        {"host FIFO", personas::standalone(), false, true, {}, 0},
        {"type gate wins over the level", type_gate(), false, false, {174}, 22 + 8},
        {"float8", levels(personas::standalone(), 0), false, false, {174}, 22 + 8},
        {"float16 on an EtherCAT master", levels(personas::ethercat(), 0), false, false, {174}, 30 + 8},
        {"float16 on an RTEX master", levels(personas::rtex(), 0), false, false, {174}, 30 + 8},
        {"double", personas::standalone(), false, false, {174}, 30 + 16},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        open_list(c.profile);
        if (c.pack) {
            ASSERT_EQ(tob_conti_pack_on(kConn), 0);
        }
        if (c.fifo) {
            ASSERT_EQ(tob_conti_fifo_list_enable(kConn, 0, 1), 0);
        }
        EXPECT_EQ(line(), 0);
        EXPECT_EQ(command_ids(ctl.sim), c.commands);
        if (!c.commands.empty()) {
            EXPECT_EQ(ctl.sim.requests_for(174).at(0).payload().size(), c.length);
            // The simulator's decoded element must be the same whichever form carried it.
            const auto elements = ctl.lists.elements(0);
            ASSERT_EQ(elements.size(), 1u);
            EXPECT_EQ(elements[0].a, (std::vector<double>{1.0, -2.0}));
            EXPECT_EQ(elements[0].mark, 3);
        }
        // The held line takes 32 bytes in the pack buffer. In the FIFO case the buffer stays
        // empty, which tells the two silent routes apart.
        EXPECT_EQ(mh::ctrlcmd::pack_fill(kConn), c.pack ? 32 : 0);
        // The list position follows a line that is sent or put in the FIFO, but not one that is
        // packed: there it keeps the 0.0 stored by the open.
        EXPECT_DOUBLE_EQ(info().m_adListPos[0][1], c.pack ? 0.0 : -2.0);
        EXPECT_EQ(ctl.lists.malformed(), 0u);
        // Closing also drops the pack and FIFO state, so the next case starts without either.
        tob_board_close(kConn);
    }
}

// The forms have a fixed number of axis slots: 8 in the float8 form, where 9 axes are refused, and
// 16 in the double form, where 17 are. The arrays hold 17 entries, so that even the refused counts
// are backed by real data.
TEST_F(ListSegments, SlotsOfTheDirectForms) {
    std::vector<uint16_t> axes(17);
    std::vector<double> pos(17, 1.0);
    for (size_t i = 0; i < axes.size(); ++i) axes[i] = static_cast<uint16_t>(i);
    open_list(levels(personas::standalone(), 0));
    EXPECT_EQ(tob_conti_line_unit(kConn, 0, 9, axes.data(), pos.data(), 1, 0), 2);
    EXPECT_EQ(tob_conti_line_unit(kConn, 0, 8, axes.data(), pos.data(), 1, 0), 0);
    open_list();
    EXPECT_EQ(tob_conti_line_unit(kConn, 0, 17, axes.data(), pos.data(), 1, 0), 2);
    EXPECT_EQ(tob_conti_arc_move_center_unit(kConn, 0, 17, axes.data(), pos.data(), pos.data(), 0, 0, 1, 0), 2);
    // The accepted line of 8 axes is no longer counted here, as the second open_list cleared the
    // requests.
    EXPECT_TRUE(requests(ctl.sim).empty());
    const double nan_pos[] = {NAN, 1.0};
    EXPECT_EQ(tob_conti_line_unit(kConn, 0, 2, kAxes, nan_pos, 1, 0), 2);
    EXPECT_EQ(tob_conti_line_unit(kConn, 16, 2, kAxes, kPos, 1, 0), 2);
    EXPECT_EQ(tob_conti_line_unit(kConn, 0, 2, nullptr, kPos, 1, 0), 2);
    EXPECT_TRUE(requests(ctl.sim).empty());
}

TEST_F(ListSegments, ListPositionsOnlyOnSuccess) {
    open_list();
    // A value no call here would store, so an unwanted update is visible.
    info().m_adListPos[0][0] = 7.0;
    ctl.sim.script(174, Reply::status(5));
    EXPECT_EQ(line(), 5);
    EXPECT_DOUBLE_EQ(info().m_adListPos[0][0], 7.0);
    // The scripted failure served one request only. This arc succeeds and moves the list position
    // to its target, 1.0.
    EXPECT_EQ(centre_arc(), 0);
    EXPECT_DOUBLE_EQ(info().m_adListPos[0][0], 1.0);
}

// An arc is sent directly even with the FIFO on, so lines still waiting there have to go first or
// the controller would run them after the arc. Hence 279 before 175 in the double and float8
// forms; the milli form of the type gate sends 175 alone.
TEST_F(ListSegments, ArcsFlushTheFifoExceptOnTheTypeGate) {
    struct Case {
        const char* name;
        ControllerProfile profile;
        std::vector<uint16_t> commands;
    } cases[] = {
        {"double form", personas::standalone(), {279, 175}},
        {"float8 form", levels(personas::standalone(), 0), {279, 175}},
        {"milli form", type_gate(), {175}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        open_list(c.profile);
        ASSERT_EQ(tob_conti_fifo_list_enable(kConn, 0, 1), 0);
        // Puts a line in the FIFO, so that a flush has something to send.
        ASSERT_EQ(line(), 0);
        EXPECT_EQ(centre_arc(), 0);
        EXPECT_EQ(command_ids(ctl.sim), c.commands);
        tob_board_close(kConn);
    }
}

// Without a given circle count the angle is split into whole turns and a rest: 450 is one turn and
// 90, sent as circles 1 and S 90. An angle of exactly two turns, 720, is sent as circles 1 and S
// 0. The sign becomes the direction, so -450 differs from 450 in that byte only. With a given
// count the angle stays whole, 400, and the count goes out one higher, 2 as 3.
TEST_F(ListSegments, AngleArcs) {
    struct Case {
        const char* name;
        bool centre_form;
        double angle;
        int32_t circle;
        uint16_t status;
        uint8_t direction;
        double s;
        int32_t circles;
    } cases[] = {
        {"450 degrees", false, 450, 0, 0, 1, 90.0, 1},
        {"two whole turns", false, 720, 0, 0, 1, 0.0, 1},
        {"-450 degrees", false, -450, 0, 0, 0, 90.0, 1},
        {"less than a thousandth", false, 0.0004, 0, 2, 0, 0, 0},
        {"NaN", false, NAN, 0, 2, 0, 0, 0},
        {"centre and angle 400 with 2 circles", true, 400, 2, 0, 1, 400.0, 3},
        {"centre and a negative angle", true, -10, 0, 2, 0, 0, 0},
        {"centre and negative circles", true, 10, -1, 2, 0, 0, 0},
    };
    open_list();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ctl.sim.clear_requests();
        // The two calls take their points in opposite order, target first in the one and centre
        // first in the other; the request has the target first for both.
        const uint16_t status =
            c.centre_form
                ? tob_conti_arc_move_center_angle_unit(kConn, 0, 2, kAxes, kPos, kCentre, c.angle, 1, c.circle, 1, 0)
                : tob_conti_arc_move_angle_unit(kConn, 0, 2, kAxes, kCentre, c.angle, kPos, 1, 0);
        ASSERT_EQ(status, c.status);
        // Refused angles must not reach the controller, and there is no request to take apart.
        if (c.status != 0) {
            EXPECT_TRUE(requests(ctl.sim).empty());
            continue;
        }
        const Bytes a = last_args(ctl.sim, 175);
        // Two points of two axes, each a double: 2 x 2 x 8 = 32 bytes after the fixed 42.
        ASSERT_EQ(a.size(), 42u + 32);  // double form of 2 axes
        EXPECT_EQ(a[22], 3);            // arc kind: angle
        EXPECT_EQ(a[23], c.direction);
        EXPECT_DOUBLE_EQ(f64_at(a, 26), c.s);
        EXPECT_EQ(i32_at(a, 38), c.circles);
        EXPECT_DOUBLE_EQ(f64_at(a, 42), 1.0);  // target, then centre
        // The centre starts after the two target doubles, at 42 + 16 = 58.
        EXPECT_DOUBLE_EQ(f64_at(a, 58), 0.5);
    }
    // Angle arcs know only float8 below the level, also on a fieldbus master.
    open_list(levels(personas::ethercat(), 0));
    ASSERT_EQ(tob_conti_arc_move_angle_unit(kConn, 0, 2, kAxes, kCentre, 90, kPos, 1, 0), 0);
    EXPECT_EQ(ctl.sim.requests_for(175).at(0).payload().size(), 36u + 16);
}

// The float forms carry the arc's scalar S as an f32 (float8 at 24, float16 at 32), laid out by
// hand for arcs whose S is not 0: a radius arc in both float forms, an angle arc in float8.
TEST_F(ListSegments, FloatFormsCarryTheArcScalar) {
    // Offsets count from the start of the payload. The float16 form has 8 more bytes ahead of the
    // kind, so its kind, scalar and targets all sit 8 further on than in float8: 28, 32 and 44
    // against 20, 24 and 36.
    const struct Case {
        const char* name;
        ControllerProfile profile;
        bool angle;
        size_t length;  // payload of two axes
        size_t s_at, kind_at, circle_at, a_at;
        uint8_t kind;
        float s;
    } cases[] = {
        {"radius, float8", levels(personas::standalone(), 0), false, 36 + 16, 24, 20, 32, 36, 2, 5.25f},
        {"radius, float16", levels(personas::ethercat(), 0), false, 44 + 16, 32, 28, 40, 44, 2, 5.25f},
        {"angle, float8", levels(personas::ethercat(), 0), true, 36 + 16, 24, 20, 32, 36, 3, 90.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        open_list(c.profile);
        ctl.sim.clear_requests();
        const uint16_t status = c.angle ? tob_conti_arc_move_angle_unit(kConn, 0, 2, kAxes, kCentre, 90, kPos, 1, 7)
                                        : tob_conti_arc_move_radius_unit(kConn, 0, 2, kAxes, kPos, 5.25, 1, 0, 1, 7);
        ASSERT_EQ(status, 0);
        const auto rs = ctl.sim.requests_for(175);
        // The FIFO is off here, so no flush comes before the arc.
        ASSERT_EQ(rs.size(), 1u);
        const auto pl = rs[0].payload();
        const Bytes p(pl.begin(), pl.end());
        ASSERT_EQ(p.size(), c.length);
        EXPECT_EQ(p[c.kind_at], c.kind);
        EXPECT_EQ(p[c.kind_at + 3], 3);  // decimals
        EXPECT_EQ(Bytes(p.begin() + c.s_at, p.begin() + c.s_at + 4), f32le(c.s));
        // The scalar's field is eight bytes wide, but the float fills only the first four; the
        // rest must be zero.
        EXPECT_EQ(Bytes(p.begin() + c.s_at + 4, p.begin() + c.s_at + 8), Bytes(4, 0));
        EXPECT_EQ(Bytes(p.begin() + c.a_at, p.begin() + c.a_at + 8), cat({f32le(1.0f), f32le(-2.0f)}));  // targets
        // The mark ends right where the kind begins, at 16 in float8 and at 24 in float16.
        EXPECT_EQ(i32_at(p, c.kind_at - 4), 7);                                                          // mark
        tob_board_close(kConn);
    }
}

TEST_F(ListSegments, OtherArcsAndCircles) {
    open_list();
    // The same call is refused with a circle count of 0 and accepted with 2 on the next line; the
    // refused one leaves no element behind.
    EXPECT_EQ(tob_conti_circle_move_center_unit(kConn, 0, 2, kAxes, kPos, kCentre, 1, 0, 1, 0), 2);
    EXPECT_EQ(tob_conti_circle_move_center_unit(kConn, 0, 2, kAxes, kPos, kCentre, 1, 2, 1, 0), 0);
    EXPECT_EQ(tob_conti_arc_move_radius_unit(kConn, 0, 2, kAxes, kPos, 5.0, 0, 0, 1, 0), 0);
    EXPECT_EQ(tob_conti_arc_move_3points_unit(kConn, 0, 2, kAxes, kPos, kCentre, 0, 1, 0), 0);
    EXPECT_EQ(tob_conti_line_change_pos_unit(kConn, 0, 2, kAxes, kPos, 8), 0);
    const auto e = ctl.lists.elements(0);
    ASSERT_EQ(e.size(), 4u);
    // The code tells the shape: 4 a full circle, 2 a radius arc, 1 an arc through three points.
    // Code 3, the angle arc, is covered by AngleArcs.
    EXPECT_EQ(e[0].code, 4);
    EXPECT_EQ(e[0].circle, 2);
    EXPECT_EQ(e[1].code, 2);
    EXPECT_DOUBLE_EQ(e[1].s, 5.0);
    // A radius arc has no centre to send; its second point repeats the target.
    EXPECT_EQ(e[1].b, (std::vector<double>{1.0, -2.0}));
    EXPECT_EQ(e[2].code, 1);
    EXPECT_EQ(e[3].source, 645);
    // This call takes no position mode, and its element comes out with mode 1.
    EXPECT_EQ(e[3].posi_mode, 1);
}

// Each request is the list number, the action code, four zero bytes, the output, the time in ms
// and a float. The wide form gives the output number four bytes, which 300 needs; the narrow one
// gives it a single byte and is three bytes shorter. Where a call has a mode, it picks the code:
// delay to start is code 0 in mode 0 and code 1 in mode 1. The time is scaled, 0.25 s to 250,
// except in the accurate output, where 1.5 is sent as 1.
TEST_F(ListSegments, IoActionCodesAndWidths) {
    struct Case {
        const char* name;
        ControllerProfile profile;
        std::function<uint16_t()> call;
        Bytes args;
    } cases[] = {
        {"delay to start, wide", personas::standalone(),
         [] { return tob_conti_delay_outbit_to_start(kConn, 0, 300, 1, 2.5, 1, 0.25); },
         cat({{0, 1}, Bytes(4, 0), le(300, 4), {1, 0, 0}, le(250, 4), f32le(2.5f)})},
        {"delay to start, narrow", levels(personas::standalone(), 0),
         [] { return tob_conti_delay_outbit_to_start(kConn, 0, 3, 1, 2.5, 0, 0.25); },
         cat({{0, 0}, Bytes(4, 0), {3, 1, 0, 0}, le(250, 4), f32le(2.5f)})},
        {"ahead to stop mode 1", levels(personas::standalone(), 0),
         [] { return tob_conti_ahead_outbit_to_stop(kConn, 0, 3, 0, 1.0, 1, 0.1); },
         cat({{0, 3}, Bytes(4, 0), {3, 0, 0, 0}, le(100, 4), f32le(1.0f)})},
        {"delay to stop", levels(personas::standalone(), 0),
         [] { return tob_conti_delay_outbit_to_stop(kConn, 0, 3, 0, 1.0, 0.1); },
         cat({{0, 4}, Bytes(4, 0), {3, 0, 0, 0}, le(100, 4), f32le(1.0f)})},
        {"accurate output, narrow, time not in ms", personas::standalone(),
         [] { return tob_conti_accurate_outbit_unit(kConn, 0, 2, 1, 1, 0.75, 3, 1.5); },
         cat({{0, 5}, Bytes(4, 0), {2, 1, 1, 3}, le(1, 4), f32le(0.75f)})},
        {"write output by the list IO level", personas::standalone(),
         [] { return tob_conti_write_outbit(kConn, 0, 9, 1, 0.5); },
         cat({{0, 6}, Bytes(4, 0), le(9, 4), {1, 0, 0}, le(500, 4), f32le(0.0f)})},
        {"clear, always narrow, the mask itself", personas::standalone(),
         [] { return tob_conti_clear_io_action(kConn, 0, 0x0F0F); },
         cat({{0, 7}, Bytes(4, 0), {0, 0, 0, 0}, le(0x0F0F, 4), f32le(0.0f)})},
        {"path delay to start mode 1", personas::standalone(),
         [] { return tob_conti_delay_outbit_to_start_path(kConn, 0, 4, 1, 3.0, 1, 0.02); },
         cat({{0, 10}, Bytes(4, 0), le(4, 4), {1, 0, 0}, le(20, 4), f32le(3.0f)})},
        {"path ahead to stop mode 0", personas::standalone(),
         [] { return tob_conti_ahead_outbit_to_stop_path(kConn, 0, 4, 1, 3.0, 0, 0.02); },
         cat({{0, 11}, Bytes(4, 0), le(4, 4), {1, 0, 0}, le(20, 4), f32le(3.0f)})},
        {"path delay to stop", levels(personas::standalone(), 0),
         [] { return tob_conti_delay_outbit_to_stop_path(kConn, 0, 4, 1, 3.0, 0.02); },
         cat({{0, 13}, Bytes(4, 0), {4, 1, 0, 0}, le(20, 4), f32le(3.0f)})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        open_list(c.profile);
        ASSERT_EQ(c.call(), 0);
        // Comparing the whole argument block also catches a field of the wrong width, since
        // everything behind it would shift.
        EXPECT_EQ(last_args(ctl.sim, 172), c.args);
        EXPECT_EQ(ctl.lists.malformed(), 0u);
        tob_board_close(kConn);
    }
}

TEST_F(ListSegments, IoActionsThroughTheFifoAndBadModes) {
    open_list();
    ASSERT_EQ(tob_conti_fifo_list_enable(kConn, 0, 1), 0);
    mh::link::g_nCtrlLogMode = 1;
    DebugCapture capture;
    // A mode other than 0 and 1 is refused before anything, without a log line; so are the
    // path variants' own checks.
    EXPECT_EQ(tob_conti_delay_outbit_to_start(kConn, 0, 1, 1, 1.0, 2, 0.1), 2);
    // Any mode other than 0 and 1 counts as bad, not just the first one above the range.
    EXPECT_EQ(tob_conti_ahead_outbit_to_stop(kConn, 0, 1, 1, 1.0, 5, 0.1), 2);
    EXPECT_EQ(tob_conti_ahead_outbit_to_stop_path(kConn, 0, 1, 1, 1.0, 2, 0.1), 2);
    EXPECT_EQ(tob_conti_delay_outbit_to_stop_path(kConn, 5, 1, 1, 1.0, 0.1), 2);  // 4 coordinate systems
    EXPECT_EQ(tob_conti_delay_outbit_to_stop_path(255, 0, 1, 1, 1.0, 0.1), 9);
    EXPECT_TRUE(capture.calls().empty());
    EXPECT_TRUE(requests(ctl.sim).empty());

    // Records hold the time in ms: 1500 for the accurate output, the mask x 1000 for the clear.
    ASSERT_EQ(tob_conti_accurate_outbit_unit(kConn, 0, 2, 1, 1, 0.75, 3, 1.5), 0);
    ASSERT_EQ(tob_conti_clear_io_action(kConn, 0, 3), 0);
    // The path variants have no FIFO route.
    ASSERT_EQ(tob_conti_delay_outbit_to_stop_path(kConn, 0, 1, 1, 1.0, 0.1), 0);
    // The one request is the path variant's; the two actions called before it are still waiting,
    // so it has overtaken them.
    EXPECT_EQ(command_ids(ctl.sim), (std::vector<uint16_t>{172}));
    // Their check reads the low four bits of Crd: 16 passes as 0 does and is sent as given (the
    // controller answers for its own lists); one beyond the request's byte gives 2 with nothing
    // sent.
    tob_conti_delay_outbit_to_stop_path(kConn, 16, 1, 1, 1.0, 0.1);
    EXPECT_EQ(last_args(ctl.sim, 172).at(0), 16);
    // The low four bits of 256 are 0 as well, so it is the width of the byte that stops it.
    EXPECT_EQ(tob_conti_delay_outbit_to_stop_path(kConn, 256, 1, 1, 1.0, 0.1), 2);
    EXPECT_EQ(command_ids(ctl.sim), (std::vector<uint16_t>{172, 172}));
    ASSERT_EQ(tob_conti_send_list_fifo(kConn, 0), 0);
    const Bytes records = last_args(ctl.sim, 279);
    // Two records of 34 bytes, in the order of the calls.
    ASSERT_EQ(records.size(), 68u);
    // The same 1.5 that a direct request cuts to 1 is held here as 1500, at offset 9 of the
    // record.
    EXPECT_EQ(i32_at(records, 9), 1500);
    EXPECT_EQ(records[13], 1);
    EXPECT_EQ(records[14], 3);
    // The second record starts at 34, so its time is at 34 + 9 and its action code, 7 for a clear,
    // at 34 + 2.
    EXPECT_EQ(i32_at(records, 34 + 9), 3000);
    EXPECT_EQ(records[34 + 2], 7);
}

TEST_F(ListSegments, Waits) {
    open_list();
    ASSERT_EQ(tob_conti_wait_input(kConn, 0, 300, 1, 2.5, 6), 0);
    // The request has list, mark, input, level and time; the call takes the mark last.
    EXPECT_EQ(last_args(ctl.sim, 173), cat({{0}, le(6, 4), le(300, 4), {1}, le(2500, 4)}));
    ASSERT_EQ(tob_conti_wait_input_action(kConn, 0, 3, 1, 0.5, 2, 7), 0);
    // The action form sends six numbers of four bytes each, with the mark at the end, so the two
    // wait commands share no layout.
    EXPECT_EQ(last_args(ctl.sim, 160), cat({le(0, 4), le(3, 4), le(1, 4), le(500, 4), le(2, 4), le(7, 4)}));

    // A controller without the action form gets the plain wait, and its status.
    ctl.sim.clear_requests();
    // Status 17 to command 160 is what makes the call fall back to 173. The 6 scripted for the
    // second command shows that the caller gets the fallback's status and not the 17.
    ctl.sim.script(160, Reply::status(17));
    ctl.sim.script(173, Reply::status(6));
    EXPECT_EQ(tob_conti_wait_input_action(kConn, 0, 3, 1, 0.5, 2, 7), 6);
    EXPECT_EQ(command_ids(ctl.sim), (std::vector<uint16_t>{160, 173}));
    // The plain wait has no field for the action, so the 2 is lost; the other values are carried
    // over.
    EXPECT_EQ(last_args(ctl.sim, 173), cat({{0}, le(7, 4), le(3, 4), {1}, le(500, 4)}));
    EXPECT_EQ(tob_conti_wait_input(kConn, 0, 3, 1, NAN, 7), 2);

    // In pack mode the wait is an entry before any other check.
    ASSERT_EQ(tob_conti_pack_on(kConn), 0);
    // List 99 does not exist, yet the entry is taken, 20 bytes long: a packed wait is not checked
    // when it is stored.
    EXPECT_EQ(tob_conti_wait_input(kConn, 99, 3, 1, 0.5, 7), 0);
    EXPECT_EQ(mh::ctrlcmd::pack_fill(kConn), 20);
}

TEST_F(ListSegments, SingleAxisElements) {
    open_list();
    ASSERT_EQ(tob_conti_pmove_unit(kConn, 0, 1, 12.3456, 1, 2, 5), 0);
    // The position goes out in thousandths and is cut, not rounded: 12.3456 is sent as 12345.
    EXPECT_EQ(last_args(ctl.sim, 182), cat({Bytes(4, 0), le(5, 4), {0, 1}, le(12345, 4), le(1, 4), {2}}));
    ASSERT_EQ(tob_conti_vmove_unit(kConn, 0, 1, 5.0, 1.0, 1, 6), 0);
    ASSERT_EQ(tob_conti_vmove_stop(kConn, 0, 1, 2.0, 7), 0);
    ASSERT_EQ(tob_conti_stop_axis(kConn, 0, 1, 2.0, 8), 0);
    EXPECT_EQ(command_ids(ctl.sim), (std::vector<uint16_t>{182, 491, 492, 498}));
    EXPECT_EQ(tob_conti_pmove_unit(kConn, 16, 1, 1.0, 1, 2, 5), 2);
    EXPECT_EQ(tob_conti_vmove_unit(255, 0, 1, 5.0, 1.0, 1, 6), 9);
    // The two refused calls above add nothing, leaving one element for each accepted call.
    EXPECT_EQ(ctl.lists.elements(0).size(), 4u);

    open_list(levels(personas::standalone(), 0));
    ASSERT_EQ(tob_conti_pmove_unit(kConn, 0, 1, 12.3456, 1, 2, 5), 0);
    // Below the level the same four bytes hold the position as a float, which keeps the digits the
    // thousandths lose.
    EXPECT_EQ(last_args(ctl.sim, 182), cat({Bytes(4, 0), le(5, 4), {0, 1}, f32le(12.3456f), le(1, 4), {2}}));
}

// The three settings are separate parameters, so one call makes three writes or three reads, and a
// failure part way leaves the later ones unsent.
TEST_F(ListSegments, PauseOutput) {
    open_list();
    // The enable travels in the parameter's low byte: one beyond it is refused, nothing sent.
    EXPECT_EQ(tob_conti_set_pause_output(kConn, 1, 0x101, 0x0F, 0x05), 2);
    EXPECT_TRUE(trace(ctl.sim).empty());
    ASSERT_EQ(tob_conti_set_pause_output(kConn, 1, 0x01, 0x0F, 0x05), 0);
    EXPECT_EQ(trace(ctl.sim), (std::vector<std::string>{"cmd 2", "cmd 2", "cmd 2"}));
    uint16_t enable = 0;
    int32_t mask = 0, state = 0;
    EXPECT_EQ(tob_conti_get_pause_output(kConn, 1, &enable, &mask, &state), 0);
    EXPECT_EQ(enable, 1);
    EXPECT_EQ(mask, 0x0F);
    EXPECT_EQ(state, 0x05);
    // Replies laid out by hand: 129 the low byte, 130 and 131 signed 32-bit, read in that order.
    ctl.sim.clear_requests();
    // The bytes above the lowest are filled with other values, to show that only FE reaches the
    // enable.
    ctl.sim.script(1, Reply::ok(le(0xAABBCCFE, 4)));
    // The largest negative number: read as unsigned it would not fit the signed output.
    ctl.sim.script(1, Reply::ok(le(0x80000000, 4)));
    ctl.sim.script(1, Reply::ok(le(0xFFFFFFFE, 4)));
    EXPECT_EQ(tob_conti_get_pause_output(kConn, 1, &enable, &mask, &state), 0);
    EXPECT_EQ(enable, 0xFE);
    EXPECT_EQ(mask, INT32_MIN);
    EXPECT_EQ(state, -2);
    std::vector<uint16_t> ids;
    // A parameter's number is the first 16 bits of a read request.
    for (const auto& r : ctl.sim.requests_for(1)) ids.push_back(le16(r.args(), 0));
    EXPECT_EQ(ids, (std::vector<uint16_t>{129, 130, 131}));
    // A null output gives 2 with nothing read, and the other outputs as they were.
    ctl.sim.clear_requests();
    EXPECT_EQ(tob_conti_get_pause_output(kConn, 1, nullptr, &mask, &state), 2);
    EXPECT_EQ(tob_conti_get_pause_output(kConn, 1, &enable, nullptr, &state), 2);
    EXPECT_EQ(tob_conti_get_pause_output(kConn, 1, &enable, &mask, nullptr), 2);
    EXPECT_TRUE(trace(ctl.sim).empty());
    // These are still the values of the scripted replies above, so the refused calls wrote to none
    // of the outputs.
    EXPECT_EQ(enable, 0xFE);
    EXPECT_EQ(mask, INT32_MIN);
    EXPECT_EQ(state, -2);
    // A closed connection reads as failures, still with status 0.
    EXPECT_EQ(tob_conti_get_pause_output(9, 1, &enable, &mask, &state), 0);
    EXPECT_EQ(enable, 255);
    EXPECT_EQ(mask, -1);
    EXPECT_EQ(state, -1);
    // The writes stop at the first failure.
    ctl.sim.clear_requests();
    ctl.sim.script(2, Reply::status(5));
    EXPECT_EQ(tob_conti_set_pause_output(kConn, 1, 1, 2, 3), 5);
    // One write out of three: the mask and the state are not sent once the enable has failed.
    EXPECT_EQ(ctl.sim.count_for(2), 1u);
}

// Each call writes its own line with the first entry of each array and the returned status, then
// one line per axis. The angle arc's axis lines give the target alone, while those of the centre
// arc give the centre too.
TEST_F(ListSegments, LogLinesWithOneLinePerAxis) {
    open_list();
    mh::link::g_nCtrlLogMode = 1;
    DebugCapture capture;
    ASSERT_EQ(line(), 0);
    ASSERT_EQ(centre_arc(), 0);
    ASSERT_EQ(tob_conti_arc_move_angle_unit(kConn, 0, 2, kAxes, kCentre, 90, kPos, 1, 0), 0);
    EXPECT_EQ(capture.calls(),
              (std::vector<std::string>{
                  "tob_conti_line_unit:ConnectNo:5,Crd:0,AxisNum:2,AxisList[0]:0,pPosList[0]:1.000000,posi_mode:1,"
                  "mark:3,return:0\r\n",
                  "tob_conti_line_unit:i:0,AxisList[i]:0,pPosList[i]:1.000000\r\n",
                  "tob_conti_line_unit:i:1,AxisList[i]:1,pPosList[i]:-2.000000\r\n",
                  "tob_conti_arc_move_center_unit:ConnectNo:5,Crd:0,AxisNum:2,AxisList[0]:0,Target_Pos[0]:1.000000,"
                  "Cen_Pos[0]:0.500000,Arc_Dir:1,Circle:0,posi_mode:1,mark:4,return:0\r\n",
                  "tob_conti_arc_move_center_unit:i:0,AxisList[i]:0,Target_Pos[i]:1.000000,Cen_Pos[i]:0.500000\r\n",
                  "tob_conti_arc_move_center_unit:i:1,AxisList[i]:1,Target_Pos[i]:-2.000000,Cen_Pos[i]:0.500000\r\n",
                  "tob_conti_arc_move_angle_unit:ConnectNo:5,Crd:0,AxisNum:2,AxisList[0]:0,Cen_Pos[0]:0.500000,"
                  "Angle:90.000000,Target_Pos[0]:1.000000,posi_mode:1,mark:0,return:0\r\n",
                  "tob_conti_arc_move_angle_unit:i:0,AxisList[i]:0,Target_Pos[i]:1.000000\r\n",
                  "tob_conti_arc_move_angle_unit:i:1,AxisList[i]:1,Target_Pos[i]:-2.000000\r\n",
              }));
}
}  // namespace MH_TEST_UNIT
}  // namespace
namespace {
namespace MH_TEST_UNIT {  // this file's own, also in a unity build

// An axis count above what the call takes on any route (a pack entry holds the most: 101 axes of
// a line, 55 of a centre arc; a direct change of the line's position or an angle arc 16) writes
// the call's line and no item line: its arrays are not read, as they may hold fewer entries than
// the count claims (here they hold every claimed one, so a wrong read shows as item lines).
TEST_F(ListSegments, RefusedAxisCountKeepsItsLogShort) {
    open_list();
    // 65535 entries, as many as the largest count claims: a call that wrongly read them would run
    // through and write item lines instead of crashing.
    const std::vector<uint16_t> axes(UINT16_MAX, 0);
    const std::vector<double> values(UINT16_MAX, 1.0);
    const uint16_t* a = axes.data();
    const double* v = values.data();
    struct Case {
        const char* name;
        uint16_t conn;
        uint16_t status;
        size_t items;
        // A plain function pointer is enough because the lambdas capture nothing; the connection
        // and the arrays come in as arguments.
        uint16_t (*call)(uint16_t conn, const uint16_t* a, const double* v);
    } cases[] = {
        {"tob_conti_line_unit", kConn, 2, 0,
         [](uint16_t n, const uint16_t* a, const double* v) {
             return tob_conti_line_unit(n, 0, UINT16_MAX, a, v, 1, 0);
         }},
        {"tob_conti_line_unit", 255, 9, 0,
         [](uint16_t n, const uint16_t* a, const double* v) {
             return tob_conti_line_unit(n, 0, UINT16_MAX, a, v, 1, 0);
         }},
        {"tob_conti_line_change_pos_unit", 255, 9, 0,
         [](uint16_t n, const uint16_t* a, const double* v) {
             return tob_conti_line_change_pos_unit(n, 0, UINT16_MAX, a, v, 0);
         }},
        {"tob_conti_arc_move_center_unit", kConn, 2, 0,
         [](uint16_t n, const uint16_t* a, const double* v) {
             return tob_conti_arc_move_center_unit(n, 0, UINT16_MAX, a, v, v, 0, 0, 1, 0);
         }},
        {"tob_conti_arc_move_angle_unit", 255, 9, 0,
         [](uint16_t n, const uint16_t* a, const double* v) {
             return tob_conti_arc_move_angle_unit(n, 0, UINT16_MAX, a, v, 90, v, 1, 0);
         }},
    };
    for (const Case& c : cases) {
        // The connection is part of the trace because the line call appears twice under the same
        // name.
        SCOPED_TRACE(testing::Message() << c.name << " on " << c.conn);
        expect_item_lines(c.name, c.status, c.items, [&] { return c.call(c.conn, a, v); });
    }
    EXPECT_TRUE(requests(ctl.sim).empty());
}
}  // namespace MH_TEST_UNIT
}  // namespace
