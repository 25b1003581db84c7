// Single-axis moves: the command form each controller gets, the rounding of the oldest form,
// sequences that stop at their first failure, the check-done gate, and the moves with a
// profile of their own.
#include <algorithm>
#include <functional>
#include <limits>
#include <string>
#include <vector>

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

// Moves end at once here; a test that needs a moving axis holds it.
class MovesTest : public RoadTest {
protected:
    // The base SetUp starts the simulator and resets the log mode. A fatal failure there returns
    // only from the base function, so the line after it still runs.
    void SetUp() override {
        RoadTest::SetUp();
        ctl.axes.set_move_time_ms(0);
    }
};

// A controller of this type id and firmware date, with or without the f64 unit feature.
ControllerProfile controller(uint16_t type_id, uint32_t date, bool unit_feature) {
    // Starts from the 0x253 persona and overwrites the type id and every feature level, so two
    // profiles built here differ only in type id, date and feature. That lets a test pin a changed
    // command form on one of the three.
    ControllerProfile s = personas::model_253(date);
    s.persona.type_id = type_id;
    s.persona.feature_levels.fill(unit_feature ? 0x1001 : 0);
    return s;
}

}  // namespace MH_TEST_UNIT
}  // namespace
namespace {
namespace MH_TEST_UNIT {  // this file's own, also in a unity build

// The form is picked in a fixed order: the unit feature first (450 absolute, 451 relative), then
// type 0x253 with a date later than 20180903 (256), and otherwise the sequence 21, 22 or 23, 26.
// The date limit is exclusive: 20180903 still gets the sequence and 20180904 gets 256. Type 0x1253
// is 0x253 plus the bit 0x1000 and does not pass the type gate, so the id is compared with that
// bit included.
TEST_F(MovesTest, PointToPointFormChoice) {
    struct Case {
        const char* name;
        ControllerProfile profile;
        uint16_t posi_mode;
        std::vector<uint16_t> commands;  // after the check-done query (3)
    } cases[] = {
        {"unit feature, relative", controller(0x955, 20221117, true), 0, {3, 451}},
        {"unit feature, absolute", controller(0x955, 20221117, true), 1, {3, 450}},
        {"unit feature wins over the type gate", controller(0x253, 20221117, true), 0, {3, 451}},
        {"0x253 after 20180903", controller(0x253, 20180904, false), 0, {3, 256}},
        {"0x253 on 20180903", controller(0x253, 20180903, false), 0, {3, 21, 22, 26}},
        {"0x253 on 20180903, absolute", controller(0x253, 20180903, false), 1, {3, 21, 23, 26}},
        {"other type, no unit feature", controller(0x955, 20221117, false), 0, {3, 21, 22, 26}},
        {"busy-retry bit in the type id", controller(0x1253, 20221117, false), 0, {3, 21, 22, 26}},
    };
    // The form depends on the profile behind the connection, so each case opens kConn afresh. The
    // checks in the loop are EXPECTs, so a failed case still reaches its close and the next one
    // can run.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        open(c.profile);
        EXPECT_EQ(tob_pmove_unit(kConn, 1, 2.5, c.posi_mode), 0);
        // open() has already cleared the requests of the connection setup, so this list holds the
        // move's own commands from the check-done query on.
        EXPECT_EQ(command_ids(ctl.sim), c.commands);
        tob_board_close(kConn);
    }
}

// Checks the payload of each of the three forms. They differ in the width of the axis field (two
// bytes, four bytes, one byte) and in how relative and absolute are told apart, so a field moved
// from one form to another would be misread.
TEST_F(MovesTest, PointToPointRequestBytes) {
    open(controller(0x955, 20221117, true));
    ASSERT_EQ(tob_pmove_unit(kConn, 1, 2.5, 0), 0);
    EXPECT_EQ(last_args(ctl.sim, 3), (Bytes{1}));
    // Ten bytes: a u16 axis and the f64 distance as given. No mode field is needed because 450 and
    // 451 are separate commands.
    EXPECT_EQ(last_args(ctl.sim, 451), cat({le(1, 2), f64le(2.5)}));
    tob_board_close(kConn);

    open(controller(0x253, 20180904, false));
    ASSERT_EQ(tob_pmove_unit(kConn, 2, -7.25, 1), 0);
    // Command 256 serves both modes, so the mode travels as a u32 between the u32 axis and the f64
    // target.
    EXPECT_EQ(last_args(ctl.sim, 256), cat({le(2, 4), le(1, 4), f64le(-7.25)}));
    tob_board_close(kConn);

    open(controller(0x253, 20180903, false));
    ASSERT_EQ(tob_pmove_unit(kConn, 3, 1.0006, 0), 0);
    EXPECT_EQ(last_args(ctl.sim, 21), (Bytes{3}));
    // The distance goes as 64-bit thousandths with the axis byte behind it: 1.0006 becomes 1000.6
    // thousandths, which rounds to 1001.
    EXPECT_EQ(last_args(ctl.sim, 22), cat({le(1001, 8), Bytes{3}}));
    EXPECT_EQ(last_args(ctl.sim, 26), (Bytes{3}));
}

// The oldest form sends whole thousandths, and halves go away from zero: 0.0005 is half a
// thousandth and is sent as 1, -0.0005 as -1, while 0.0004 and -0.0004 both become 0. Truncation
// would give 1000 instead of 1001 for 1.0006, and rounding halves up would give 0 for -0.0005.
TEST_F(MovesTest, OldFormRoundsHalfAwayFromZero) {
    open(controller(0x955, 20221117, false));
    struct Case {
        double dist;
        int64_t sent;
    } cases[] = {
        {1.0006, 1001}, {-1.0006, -1001}, {-0.0004, 0}, {0.0004, 0}, {0.0005, 1},
        {-0.0005, -1},  {2.4994, 2499},   {0.0, 0},     {-0.0, 0},   {123456.7891, 123456789},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dist);
        ASSERT_EQ(tob_pmove_unit(kConn, 0, c.dist, 0), 0);
        // The cast to unsigned keeps the two's complement pattern, so -1001 is expected as the
        // bytes 17 FC followed by six FF.
        EXPECT_EQ(last_args(ctl.sim, 22), cat({le(static_cast<uint64_t>(c.sent), 8), Bytes{0}}));
        ctl.axes.set_command_position(0, 0.0);  // idle again for the next case
    }
    // An absolute target is rounded the same way.
    ASSERT_EQ(tob_pmove_unit(kConn, 0, -2.0005, 1), 0);
    // -2.0005 is -2000.5 thousandths, and the half goes away from zero to -2001.
    EXPECT_EQ(last_args(ctl.sim, 23), cat({le(static_cast<uint64_t>(int64_t{-2001}), 8), Bytes{0}}));
}

// The oldest form and the thousandths form of the position setters carry 64-bit thousandths: a
// value beyond them gives 2 before the first request (the prepare of the oldest form), never a
// saturated distance.
TEST_F(MovesTest, ThousandthsBeyondTheirFieldSendNothing) {
    // This profile has neither the unit feature nor type 0x253, so the moves take the sequence
    // with integer thousandths. The closest case is 9.3e15: times 1000 it is 9.3e18, just past the
    // signed 64-bit maximum of about 9.22e18.
    open(controller(0x955, 20221117, false));
    const struct {
        const char* name;
        std::function<uint16_t()> call;
    } rows[] = {
        {"distance 1e300", [] { return tob_pmove_unit(kConn, 0, 1e300, 0); }},
        {"target -1e300", [] { return tob_pmove_unit(kConn, 0, -1e300, 1); }},
        {"distance 3.5e38", [] { return tob_pmove_unit(kConn, 0, 3.5e38, 0); }},
        {"distance one past i64 thousandths", [] { return tob_pmove_unit(kConn, 0, 9.3e15, 0); }},
        {"position 1e300", [] { return tob_set_position_unit(kConn, 0, 1e300); }},
        {"work position -3.5e38", [] { return tob_set_workpos_unit(kConn, 0, -3.5e38); }},
        {"encoder 9.3e15", [] { return tob_set_encoder_unit(kConn, 0, 9.3e15); }},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // Each row starts from an empty list, so a request found afterwards belongs to that row's
        // call.
        ctl.sim.clear_requests();
        EXPECT_EQ(row.call(), 2);
        EXPECT_TRUE(ctl.sim.requests().empty());
    }
}

// The single command 452 needs type 0x253 and a date later than 20190929. Unlike the
// point-to-point move, the unit feature plays no part: with it but another type, the sequence 29,
// 32, 30 goes out.
TEST_F(MovesTest, VelocityFormChoice) {
    struct Case {
        const char* name;
        ControllerProfile profile;
        std::vector<uint16_t> commands;
    } cases[] = {
        {"0x253 after 20190929", controller(0x253, 20190930, false), {3, 452}},
        {"0x253 on 20190929", controller(0x253, 20190929, false), {3, 29, 32, 30}},
        {"unit feature alone does not choose", controller(0x955, 20221117, true), {3, 29, 32, 30}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        open(c.profile);
        EXPECT_EQ(tob_vmove(kConn, 2, 1), 0);
        // Read before the stop below, so that the list holds only what the velocity move sent.
        EXPECT_EQ(command_ids(ctl.sim), c.commands);
        // A velocity move has no target to reach, so the axis keeps running even though the
        // fixture sets the move time to 0.
        EXPECT_FALSE(ctl.axes.done(2));
        // The axis has to be stopped by hand: while it moves, the check-done query would make a
        // later move on it return 4.
        EXPECT_EQ(tob_stop(kConn, 2, 0), 0);
        tob_board_close(kConn);
    }
    open(controller(0x253, 20190930, false));
    ASSERT_EQ(tob_vmove(kConn, 2, 1), 0);
    // 452 packs axis and direction as two u16 values. In the older sequence below the axis is one
    // byte in all three commands, and only 32 adds a direction byte.
    EXPECT_EQ(last_args(ctl.sim, 452), cat({le(2, 2), le(1, 2)}));
    ASSERT_EQ(tob_stop(kConn, 2, 1), 0);
    tob_board_close(kConn);
    open(controller(0x955, 20221117, false));
    ASSERT_EQ(tob_vmove(kConn, 3, 0), 0);
    EXPECT_EQ(last_args(ctl.sim, 29), (Bytes{3}));
    EXPECT_EQ(last_args(ctl.sim, 32), (Bytes{3, 0}));
    EXPECT_EQ(last_args(ctl.sim, 30), (Bytes{3}));
    // Axis 4 is beyond the controller's own: without an extension it is not there.
    ctl.sim.clear_requests();
    EXPECT_EQ(tob_vmove(kConn, 4, 0), 2);
    EXPECT_TRUE(trace(ctl.sim).empty());
}

// A step's status becomes the result of the call and the steps after it are not sent. This matters
// most for the last step: 26 or 30 must not go out after a step before it was refused, or the axis
// could start with values the controller did not accept.
TEST_F(MovesTest, SequencesStopAtTheirFirstFailure) {
    open(controller(0x955, 20221117, false));
    ctl.sim.script(22, Reply::status(17));
    EXPECT_EQ(tob_pmove_unit(kConn, 0, 1.0, 0), 17);
    // The refused distance command ends the sequence, so 26 is missing. The axis therefore stays
    // idle and the next call gets past its check-done query.
    EXPECT_EQ(command_ids(ctl.sim), (std::vector<uint16_t>{3, 21, 22}));

    ctl.sim.clear_requests();
    ctl.sim.script(21, Reply::status(40));
    EXPECT_EQ(tob_pmove_unit(kConn, 0, 1.0, 0), 40);
    EXPECT_EQ(command_ids(ctl.sim), (std::vector<uint16_t>{3, 21}));

    ctl.sim.clear_requests();
    ctl.sim.script(32, Reply::status(41));
    EXPECT_EQ(tob_vmove(kConn, 0, 1), 41);
    EXPECT_EQ(command_ids(ctl.sim), (std::vector<uint16_t>{3, 29, 32}));
}

// Moves and setters first ask with command 3 whether the axis is idle, and a moving axis ends the
// call there. The refusal is 4 for the two moves, the equivalent and the command position, but 22
// for the work position.
TEST_F(MovesTest, CheckDoneGate) {
    open(controller(0x955, 20221117, true));
    // Keeps axis 1 reported as moving until it is released near the end; with the fixture's move
    // time of 0 it would otherwise be idle at every query.
    ctl.axes.hold(1, true);
    DebugCapture log;
    // The mode must be raised after the connection is open, or the log could hold lines from the
    // open as well and the count of four below would not fit.
    mh::link::g_nCtrlLogMode = 1;
    struct Case {
        const char* name;
        uint16_t (*call)(uint16_t);
        uint16_t status;
    } cases[] = {
        {"pmove", [](uint16_t c) { return tob_pmove_unit(c, 1, 1.0, 0); }, 4},
        {"vmove", [](uint16_t c) { return tob_vmove(c, 1, 0); }, 4},
        {"set equiv", [](uint16_t c) { return tob_set_equiv(c, 1, 100.0); }, 4},
        {"set position", [](uint16_t c) { return tob_set_position_unit(c, 1, 5.0); }, 4},
        {"set work position", [](uint16_t c) { return tob_set_workpos_unit(c, 1, 5.0); }, 22},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ctl.sim.clear_requests();
        EXPECT_EQ(c.call(kConn), c.status);
        // Only the question whether the axis is idle went out.
        EXPECT_EQ(trace(ctl.sim), (std::vector<std::string>{"cmd 3"}));
        EXPECT_EQ(last_args(ctl.sim, 3), (Bytes{1}));
    }
    // Refused calls log, except the work position, which returns at once.
    const auto lines = log.calls();
    ASSERT_EQ(lines.size(), 4u);
    // calls() has cut the source path and line number, so the text starts at the function name.
    // The distance is printed with six decimals and the line ends in CR LF.
    EXPECT_EQ(lines[0], "tob_pmove_unit:ConnectNo:5,axis:1,Dist:1.000000,posi_mode:0,return:4\r\n");

    // A failing question is the answer.
    ctl.sim.script(3, Reply::status(35));
    // When the query itself fails, its status 35 is passed on unchanged instead of being taken as
    // idle or as moving.
    EXPECT_EQ(tob_pmove_unit(kConn, 1, 1.0, 0), 35);
    ctl.axes.hold(1, false);
    // Succeeds with the axis released, which also shows that the scripted 35 answered only the one
    // query before it.
    EXPECT_EQ(tob_set_workpos_unit(kConn, 1, 5.0), 0);
    mh::link::g_nCtrlLogMode = mh::link::kCtrlLogFailures;
}

// The position setters' own refusals are logged like any failure (mode 0): the work position's
// too; only its moving axis (above) and a connection number above 254 return without a line.
TEST_F(MovesTest, RefusedPositionsAreLogged) {
    open(controller(0x955, 20221117, false));  // positions travel as 64-bit thousandths
    DebugCapture log;
    mh::link::g_nCtrlLogMode = mh::link::kCtrlLogFailures;
    const struct {
        const char* name;
        std::function<uint16_t()> call;
        uint16_t status;
        std::vector<std::string> lines;
    } rows[] = {
        {"command position beyond thousandths",
         [] { return tob_set_position_unit(kConn, 1, 9.3e15); },
         2,
         {"tob_set_position_unit:ConnectNo:5,axis:1,pos:9300000000000000.000000,return:2\r\n"}},
        {"work position beyond thousandths",
         [] { return tob_set_workpos_unit(kConn, 1, 9.3e15); },
         2,
         {"tob_set_workpos_unit:ConnectNo:5,axis:1,pos:9300000000000000.000000,return:2\r\n"}},
        {"work position of axis 300",
         [] { return tob_set_workpos_unit(kConn, 300, 1.5); },
         2,
         {"tob_set_workpos_unit:ConnectNo:5,axis:300,pos:1.500000,return:2\r\n"}},
        {"work position, connection 255", [] { return tob_set_workpos_unit(255, 1, 1.5); }, 9, {}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        ctl.sim.clear_requests();
        // Also drops whatever the previous row logged, because the comparison below is with the
        // whole list of call lines.
        log.clear();
        EXPECT_EQ(row.call(), row.status);
        EXPECT_TRUE(ctl.sim.requests().empty());
        EXPECT_EQ(log.calls(), row.lines);
    }
}

// Checks that bad arguments are caught before anything is sent. The status for a bad connection
// number is not uniform: 255 gives 9 from the plain moves but 2 from the move with its own
// profile.
TEST_F(MovesTest, RefusedArgumentsSendNothing) {
    open();
    // The position mode is 0 for relative or 1 for absolute; 2 is refused.
    EXPECT_EQ(tob_pmove_unit(kConn, 0, 1.0, 2), 2);
    EXPECT_EQ(tob_pmove_unit(255, 0, 1.0, 0), 9);
    EXPECT_EQ(tob_vmove(255, 0, 1), 9);
    EXPECT_EQ(tob_pmove_extern_unit(255, 0, 1, 0, 1, 0, 0.1, 0.1, 0, 0), 2);
    EXPECT_EQ(tob_pmove_extern_unit(kConn, 4, 1, 0, 1, 0, 0.1, 0.1, 0, 0), 2);  // beyond the 4 axes
    EXPECT_EQ(tob_update_target_position_extern_unit(kConn, 9, 1, 2, 3), 2);
    EXPECT_TRUE(trace(ctl.sim).empty());

    // A direction beyond the byte of the oldest velocity form (command 32 carries it in one
    // byte) is refused before the done query, also on an axis that is moving; the dated form
    // takes the 16-bit direction as it is.
    ctl.axes.hold(1, true);
    // Axis 1 is held, yet the answer is 2 and not 4, so the direction is checked ahead of the idle
    // question. Cut to one byte, 256 would turn into direction 0.
    EXPECT_EQ(tob_vmove(kConn, 1, 256), 2);
    // 0x101 cut to one byte would be a plain 1, a valid direction, so the move would start without
    // any sign of the bad argument.
    EXPECT_EQ(tob_vmove(kConn, 0, 0x101), 2);
    EXPECT_TRUE(trace(ctl.sim).empty());
    tob_board_close(kConn);
    open(controller(0x253, 20190930, false));
    ASSERT_EQ(tob_vmove(kConn, 2, 256), 0);
    // The u16 field carries 256 whole, as the bytes 00 01.
    EXPECT_EQ(last_args(ctl.sim, 452), cat({le(2, 2), le(256, 2)}));
}

// These commands carry speeds and times along with the target, so the layout is checked value by
// value. The axis is one byte in 448 and 481 but a u16 in 273.
TEST_F(MovesTest, MovesWithTheirOwnProfile) {
    open();
    ASSERT_EQ(tob_pmove_extern_unit(kConn, 1, 10, 0.5, 20, 0.25, 0.1, 0.2, 0.05, 1), 0);
    EXPECT_EQ(last_args(ctl.sim, 448),
              cat({Bytes{1, 1}, f64le(10), f64le(0.5), f64le(20), f64le(0.25), f64le(0.1), f64le(0.2), f64le(0.05)}));
    ASSERT_EQ(tob_pmove_extern_unit_acc(kConn, 2, -3, 0, 5, 0, 100, 200, 0, 0), 0);
    // 58 bytes are two single bytes followed by seven f64 values, the same size as the payload of
    // 448 above.
    EXPECT_EQ(last_args(ctl.sim, 449).size(), 58u);
    ASSERT_EQ(tob_pmove_unit_extern(kConn, 0, 4, 8, 0, 10, 0, 0.1, 0.1, 0.02, 1), 0);
    EXPECT_EQ(last_args(ctl.sim, 481), cat({Bytes{0, 1}, f64le(4), f64le(8), f64le(0), f64le(10), f64le(0), f64le(0.1),
                                            f64le(0.1), f64le(0.02)}));
    ASSERT_EQ(tob_t_pmove_extern_unit(kConn, 3, 1, 2, 0, 3, 0, 0.3, 0.4, 0), 0);
    // The same command 481 as the call before, again two bytes and eight f64 values. This function
    // takes one argument fewer, so the call itself fills in one of the zeros.
    EXPECT_EQ(last_args(ctl.sim, 481),
              cat({Bytes{3, 0}, f64le(1), f64le(2), f64le(0), f64le(3), f64le(0), f64le(0.3), f64le(0.4), f64le(0)}));
    ASSERT_EQ(tob_update_target_position_extern_unit(kConn, 3, 1.5, 2.5, 9), 0);
    EXPECT_EQ(last_args(ctl.sim, 273), cat({le(3, 2), f64le(1.5), f64le(2.5), f64le(9)}));
    // No gate: nothing asked first.
    const auto ids = command_ids(ctl.sim);
    EXPECT_EQ(std::count(ids.begin(), ids.end(), 3), 0);
}

// Status 17 to the newer command is not reported but makes the call try the older one: 288 falls
// back to 270, and 289 to 271. The status of the older command is then the result.
TEST_F(MovesTest, SineOscillationFallsBackToTheOlderCommands) {
    open();
    ctl.sim.script(288, Reply::status(17));
    ASSERT_EQ(tob_sine_oscillate_unit(kConn, 2, 1.5, 4.0), 0);
    EXPECT_EQ(command_ids(ctl.sim), (std::vector<uint16_t>{288, 270}));
    EXPECT_EQ(last_args(ctl.sim, 270), cat({le(2, 2), f64le(1.5), f64le(4.0)}));
    // Both commands take the same payload, so the fallback repeats the bytes under another id.
    EXPECT_EQ(last_args(ctl.sim, 288), last_args(ctl.sim, 270));

    ctl.sim.script(289, Reply::status(17));
    ctl.sim.script(271, Reply::status(44));
    // 17 from command 289 is swallowed and 44 from command 271 comes back, so a failure of the
    // fallback is not hidden.
    EXPECT_EQ(tob_sine_oscillate_stop(kConn, 2), 44);
    EXPECT_EQ(last_args(ctl.sim, 271), le(2, 2));

    ASSERT_EQ(tob_sine_oscillate_set_amplitude_tacc(kConn, 2, 0.75), 0);
    EXPECT_EQ(last_args(ctl.sim, 398), cat({le(2, 2), f64le(0.75)}));

    ASSERT_EQ(tob_sine_oscillate_set_mode(kConn, 2, 3), 0);
    uint16_t mode = 0;
    ASSERT_EQ(tob_sine_oscillate_get_mode(kConn, 2, &mode), 0);
    EXPECT_EQ(mode, 3);
    // The mode is read through command 1, the parameter read. A 17 there still counts as success,
    // with 255 as the mode, so a caller cannot tell this case by the status alone.
    ctl.sim.script(1, Reply::status(17));
    ASSERT_EQ(tob_sine_oscillate_get_mode(kConn, 2, &mode), 0);
    EXPECT_EQ(mode, 255);
    EXPECT_EQ(tob_sine_oscillate_unit(255, 0, 1, 1), 9);
}

// Covers a group of calls whose argument order differs from the order on the wire. The test values
// are chosen unequal where the order matters, so that a swap shows.
TEST_F(MovesTest, SpeedChangeAtAPosition) {
    open();
    ASSERT_EQ(tob_pmove_change_pos_speed_config(kConn, 1, 12.5, 3.25, 2, 1), 0);
    // The call takes 12.5 before 3.25, but the request carries 3.25 first. The two modes are
    // swapped as well: the arguments 2, 1 leave as 1, 2 behind the axis byte.
    EXPECT_EQ(last_args(ctl.sim, 295), cat({Bytes{1, 1, 2}, f64le(3.25), f64le(12.5)}));

    // In the reply the trigger mode is the second byte and the source the third, the reverse of
    // their order in the request. The two f64 values keep the request's order, position before
    // speed.
    ctl.sim.script(296, Reply::ok(cat({Bytes{0, 2, 1}, f64le(3.25), f64le(12.5)})));
    double vel = 0, pos = 0;
    uint16_t trig = 9, source = 9;
    ASSERT_EQ(tob_get_pmove_change_pos_speed_config(kConn, 1, &vel, &pos, &trig, &source), 0);
    EXPECT_EQ(last_args(ctl.sim, 296), le(1, 2));
    EXPECT_EQ(vel, 12.5);
    EXPECT_EQ(pos, 3.25);
    EXPECT_EQ(trig, 2);
    EXPECT_EQ(source, 1);
    // A failure writes 0 to the two modes and leaves the two values.
    ctl.sim.script(296, Reply::status(17));
    EXPECT_EQ(tob_get_pmove_change_pos_speed_config(kConn, 1, &vel, &pos, &trig, &source), 17);
    EXPECT_EQ(trig, 0);
    EXPECT_EQ(source, 0);
    EXPECT_EQ(vel, 12.5);
    EXPECT_EQ(pos, 3.25);

    // The reply holds 14 bytes; the four behind the count and the position are ignored, so a
    // longer reply is accepted.
    ctl.sim.script(297, Reply::ok(cat({le(7, 2), f64le(44.5), Bytes{1, 2, 3, 4}})));
    uint16_t num = 0;
    double at = 0;
    ASSERT_EQ(tob_get_pmove_change_pos_speed_state(kConn, 1, &num, &at), 0);
    EXPECT_EQ(num, 7);
    EXPECT_EQ(at, 44.5);

    ASSERT_EQ(tob_pmove_change_pos_speed_inbit(kConn, 1, 12, 1), 0);
    // Here axis, input bit and enable are each a u32, with the input bit ahead of enable. The
    // query 568 below returns them the other way round and takes its axis as a u16.
    EXPECT_EQ(last_args(ctl.sim, 567), cat({le(1, 4), le(12, 4), le(1, 4)}));
    ctl.sim.script(568, Reply::ok(cat({le(2, 4), le(1, 4), le(12, 4)})));
    uint16_t inbit = 0, enable = 0;
    ASSERT_EQ(tob_get_pmove_change_pos_speed_inbit(kConn, 1, &inbit, &enable), 0);
    EXPECT_EQ(enable, 1);
    EXPECT_EQ(inbit, 12);
    // Count, then that many u32 values: enable first, input bit second, 0 where none came.
    const struct {
        const char* name;
        Bytes data;
        uint16_t status;
        uint16_t enable;
        uint16_t inbit;
    } inbit_cases[] = {
        {"one value", cat({le(1, 4), le(0x00070005, 4)}), 0, 5, 0},
        {"no value", le(0, 4), 0, 0, 0},
        {"two values, low 16 bits", cat({le(2, 4), le(0x00030001, 4), le(0xABCD0044, 4)}), 0, 1, 0x44},
        {"three counted", cat({le(3, 4), le(1, 4), le(2, 4), le(3, 4)}), 2, 0x6666, 0x7777},
        {"two counted, one carried", cat({le(2, 4), le(1, 4)}), 18, 0x6666, 0x7777},
        {"failure", {}, 41, 0x6666, 0x7777},
    };
    for (const auto& c : inbit_cases) {
        SCOPED_TRACE(c.name);
        // Status 41 marks the row the controller itself refuses. In the other rows the simulator
        // answers ok, so 2 and 18 come from the call's own check of the count and the length.
        ctl.sim.script(568, c.status == 41 ? Reply::status(41) : Reply::ok(c.data));
        // Start values that no good reply here contains: finding them again afterwards proves that
        // a failed call left the outputs alone, while a missing value in a good reply is written
        // as 0.
        enable = 0x6666;
        inbit = 0x7777;
        EXPECT_EQ(tob_get_pmove_change_pos_speed_inbit(kConn, 1, &inbit, &enable), c.status);
        EXPECT_EQ(last_args(ctl.sim, 568), le(1, 2));
        EXPECT_EQ(enable, c.enable);
        EXPECT_EQ(inbit, c.inbit);
    }

    // `enable` still holds 0x6666 from the last row, so the 1 read back must have come from the
    // controller.
    ASSERT_EQ(tob_pmove_change_pos_speed_enable(kConn, 1, 1), 0);
    ASSERT_EQ(tob_get_pmove_change_pos_speed_enable(kConn, 1, &enable), 0);
    EXPECT_EQ(enable, 1);
}

// The two fields are taken together or not at all: a reply shorter than ten bytes gives 18 and
// sets both outputs to 0, even when the two bytes of the count arrived whole. This differs from
// the input-bit query, which leaves its outputs untouched on failure.
TEST_F(MovesTest, SpeedChangeStateFromShortReplies) {
    open();
    // Data: u16 trigger count at 0, f64 trigger position at 2; the first ten bytes are used.
    const Bytes full = cat({le(0x0203, 2), f64le(-7.25)});
    const struct {
        const char* name;
        Bytes data;
        uint16_t status;
        uint16_t num;
        double pos;
    } cases[] = {
        {"exactly the two fields", full, 0, 0x0203, -7.25},
        {"the count alone", le(0x0203, 2), 18, 0, 0.0},
        {"one byte short of the position", Bytes(full.begin(), full.end() - 1), 18, 0, 0.0},
        {"no data", {}, 18, 0, 0.0},
        {"refused by the controller", {}, 73, 0, 0.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ctl.sim.script(297, c.status == 73 ? Reply::status(73) : Reply::ok(c.data));
        // Non-zero start values, so that the zeros expected after a failure must have been written
        // by the call.
        uint16_t num = 0x5555;
        double pos = 55.5;
        EXPECT_EQ(tob_get_pmove_change_pos_speed_state(kConn, 3, &num, &pos), c.status);
        EXPECT_EQ(last_args(ctl.sim, 297), le(3, 2));
        EXPECT_EQ(num, c.num);
        EXPECT_EQ(pos, c.pos);
    }
}

TEST_F(MovesTest, DistanceToStartAndTorque) {
    open();
    // Both distances are signed 32-bit thousandths, at offsets 5 and 9 of the reply: -1500 is read
    // as -1.5 and 2500 as 2.5. Read as unsigned, the first would come out as a huge positive
    // distance.
    ctl.sim.script(558, Reply::ok(cat({Bytes(5, 0), le(static_cast<uint32_t>(-1500), 4), le(2500, 4)})));
    double first = 0, second = 0;
    ASSERT_EQ(tob_get_distance_to_start(kConn, 2, &first, &second, 7), 0);
    // 17 bytes in all: four zeros, the axis byte, the u32 argument 7 and eight more zeros.
    EXPECT_EQ(last_args(ctl.sim, 558), cat({Bytes(4, 0), Bytes{2}, le(7, 4), Bytes(8, 0)}));
    EXPECT_EQ(first, -1.5);
    EXPECT_EQ(second, 2.5);

    // The flag is either 0 or 1, so 2 is refused.
    EXPECT_EQ(tob_set_start_distance_flag(kConn, 1, 2), 2);
    ASSERT_EQ(tob_set_start_distance_flag(kConn, 1, 1), 0);
    uint16_t flag = 0;
    ASSERT_EQ(tob_get_start_distance_flag(kConn, 1, &flag), 0);
    EXPECT_EQ(flag, 1);
    // A bad connection number gives 2 here, not the 9 of the plain moves.
    EXPECT_EQ(tob_get_start_distance_flag(255, 1, &flag), 2);

    ASSERT_EQ(fexs_torque_move(kConn, 3, -200, 1, 12.5, 1), 0);
    // The torque is a signed 32-bit value between the u16 axis and the next u16, so -200 travels
    // as 0xFFFFFF38.
    EXPECT_EQ(last_args(ctl.sim, 1073),
              cat({le(3, 2), le(static_cast<uint32_t>(-200), 4), le(1, 2), f64le(12.5), le(1, 2)}));
    ASSERT_EQ(fexs_change_torque(kConn, 3, 50), 0);
    EXPECT_EQ(last_args(ctl.sim, 1074), cat({le(3, 2), le(50, 4)}));
    ASSERT_EQ(fexs_torque_set_delay_cycle(kConn, 3, 8), 0);
    EXPECT_EQ(last_args(ctl.sim, 1078), cat({le(3, 2), le(8, 4)}));
    ctl.sim.script(1072, Reply::ok(le(321, 4)));
    int32_t torque = 0;
    ASSERT_EQ(fexs_get_torque(kConn, 3, &torque), 0);
    EXPECT_EQ(torque, 321);
    ctl.sim.script(1072, Reply::status(17));
    EXPECT_EQ(fexs_get_torque(kConn, 3, &torque), 17);
    EXPECT_EQ(torque, 0);  // the failure value
    // Set again because the failure above left 0 here; without it the last check could not tell a
    // written 0 from an old one.
    torque = 321;
    ctl.sim.script(1072, Reply::ok(le(321, 3)));  // short of the u32
    EXPECT_EQ(fexs_get_torque(kConn, 3, &torque), 18);
    EXPECT_EQ(torque, 0);
}

TEST_F(MovesTest, FollowVectorSpeed) {
    open();
    const uint16_t list[3] = {0, 2, 3};
    ASSERT_EQ(tob_follow_vector_speed_move(kConn, 1, 3, list, 0.5), 0);
    // A u16 axis, the f64 value, then the count and that many u16 axes: 18 bytes for three
    // entries.
    EXPECT_EQ(last_args(ctl.sim, 277), cat({le(1, 2), f64le(0.5), le(3, 2), le(0, 2), le(2, 2), le(3, 2)}));
    EXPECT_EQ(tob_follow_vector_speed_move(kConn, 1, 3, nullptr, 0.5), 2);
    // The list has three entries, so the count of 1001 has to be refused before the list is read.
    EXPECT_EQ(tob_follow_vector_speed_move(kConn, 1, 1001, list, 0.5), 2);
}

// A value that is not a finite number never reaches the controller: 2 and no request, for every
// move and setter that takes one.
TEST_F(MovesTest, NonFiniteValuesAreRefusedBeforeSending) {
    // With the unit feature a point-to-point distance is sent as a plain f64, which could carry a
    // NaN or an infinity to the controller. No range check on thousandths stands in the way on
    // this form, so the refusal needs a check of its own.
    open(controller(0x955, 20221117, true));
    const uint16_t list[2] = {1, 2};
    struct Case {
        const char* name;
        std::function<uint16_t(double)> call;
    };
    // In each row `v` replaces one value and the other arguments are finite, so a refusal can be
    // put down to `v`. The position of `v` varies with the row: a target, a speed, a time or
    // another value.
    const Case cases[] = {
        {"tob_pmove_unit", [](double v) { return tob_pmove_unit(kConn, 1, v, 0); }},
        {"tob_pmove_extern_unit", [](double v) { return tob_pmove_extern_unit(kConn, 1, 5, 0, v, 0, 0.1, 0.1, 0, 0); }},
        {"tob_pmove_extern_unit_acc",
         [](double v) { return tob_pmove_extern_unit_acc(kConn, 1, 5, 0, 10, 0, v, 100, 0, 0); }},
        {"tob_pmove_unit_extern",
         [](double v) { return tob_pmove_unit_extern(kConn, 1, v, 5, 0, 10, 0, 0.1, 0.1, 0, 0); }},
        {"tob_t_pmove_extern_unit",
         [](double v) { return tob_t_pmove_extern_unit(kConn, 1, 1, 5, 0, 10, 0, v, 0.1, 0); }},
        {"tob_update_target_position_extern_unit",
         [](double v) { return tob_update_target_position_extern_unit(kConn, 1, 1, 5, v); }},
        {"tob_sine_oscillate_unit", [](double v) { return tob_sine_oscillate_unit(kConn, 1, v, 2); }},
        {"tob_sine_oscillate_set_amplitude_tacc",
         [](double v) { return tob_sine_oscillate_set_amplitude_tacc(kConn, 1, v); }},
        {"tob_follow_vector_speed_move", [&](double v) { return tob_follow_vector_speed_move(kConn, 1, 2, list, v); }},
        {"tob_pmove_change_pos_speed_config",
         [](double v) { return tob_pmove_change_pos_speed_config(kConn, 1, 10, v, 0, 0); }},
        {"fexs_torque_move", [](double v) { return fexs_torque_move(kConn, 1, 100, 1, v, 0); }},
        {"tob_set_equiv", [](double v) { return tob_set_equiv(kConn, 1, v); }},
        {"tob_set_position_unit", [](double v) { return tob_set_position_unit(kConn, 1, v); }},
        {"tob_set_workpos_unit", [](double v) { return tob_set_workpos_unit(kConn, 1, v); }},
        {"tob_set_encoder_unit", [](double v) { return tob_set_encoder_unit(kConn, 1, v); }},
    };
    for (const Case& c : cases) {
        // Both infinities are tried next to NaN because a plain comparison with a limit can catch
        // one of them and miss the others; NaN compares false with everything.
        for (const double v : {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
                               -std::numeric_limits<double>::infinity()}) {
            SCOPED_TRACE(std::string(c.name) + " " + std::to_string(v));
            ctl.sim.clear_requests();
            EXPECT_EQ(c.call(v), 2);
            // Not even the check-done query may go out, so the value has to be checked before the
            // first request of the call.
            EXPECT_TRUE(ctl.sim.requests().empty());
        }
    }
}
}  // namespace MH_TEST_UNIT
}  // namespace
