// The PLC runtime, the user library and system state, and the process profiles and clock
// through the exported calls against the simulated controller.
#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <vector>

#include "road_fixture.h"

namespace roadtest {
namespace {
namespace MH_TEST_UNIT {  // this file's own, also in a unity build
namespace {

using mh::sim::Reply;

// Adds no members of its own: it gives the tests here their own suite name while open(), ctl and
// the helpers come from what they share with RoadTest. The tests call open() first, because the
// exported calls go out on connection kConn.
class RuntimeTest : public RoadTest {};

Bytes words_reply(uint32_t count) {
    // Builds a reply body of a count word followed by that many 32-bit words numbered from 100, so
    // the value at index i is 100 + i. For example words_reply(8) is 36 bytes and its seventh
    // value is 106, which lets a test tell by the number which word reached which output.
    Bytes b = le(count, 4);
    for (uint32_t i = 0; i < count; ++i) b = cat({b, le(100 + i, 4)});
    return b;
}

// The VR register is a float store: NaN and both infinities go to it as they are, their exact
// bit patterns in the request.
TEST_F(RuntimeTest, PlcFloatRegisterTakesNonFiniteValuesAsTheyAre) {
    open();
    const struct {
        double value;
        // Eight bytes in wire order, least significant first. The quiet NaN 0x7FF8000000000000
        // therefore ends in F8 7F, and the sign of negative infinity shows in the last byte, FF
        // instead of 7F.
        Bytes bits;
    } cases[] = {
        {std::numeric_limits<double>::quiet_NaN(), {0, 0, 0, 0, 0, 0, 0xF8, 0x7F}},
        {std::numeric_limits<double>::infinity(), {0, 0, 0, 0, 0, 0, 0xF0, 0x7F}},
        {-std::numeric_limits<double>::infinity(), {0, 0, 0, 0, 0, 0, 0xF0, 0xFF}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        // Dropping the earlier requests ties the check below to this pass; otherwise a call that
        // sent nothing could be compared with the request of the previous value.
        ctl.sim.clear_requests();
        ASSERT_EQ(tob_plc_set_reg_vr(kConn, 9, c.value), 0);
        // The comparison is on bytes because NaN never compares equal to itself. The arguments are
        // the register kind 4 in one byte, the index 9 in four bytes, then the double.
        EXPECT_EQ(last_args(ctl.sim, 5621), cat({{4, 9, 0, 0, 0}, c.bits}));
    }
}

TEST_F(RuntimeTest, PlcRunControlAndState) {
    open();
    ASSERT_EQ(tob_plc_run(kConn, 10), 0);
    // Run and stop share command 5603 and differ in the first byte: 1 for run, followed by the
    // cycle time in four bytes, and 3 for stop with nothing after it, as checked further down.
    EXPECT_EQ(last_args(ctl.sim, 5603), (Bytes{0x01, 0x0A, 0x00, 0x00, 0x00}));
    uint16_t state = 0;
    int32_t cycle = 0;
    // Nothing is scripted up to the last read of this test, so the simulator answers from the
    // state the earlier calls left in it. The steps depend on each other: state 1 and cycle 10
    // here exist because of the run call above.
    ASSERT_EQ(tob_plc_get_runstate(kConn, &state, &cycle), 0);
    EXPECT_EQ(state, 1);
    EXPECT_EQ(cycle, 10);
    ASSERT_EQ(tob_plc_pause(kConn), 0);
    // Pause is checked in the simulated runtime itself and not through a request, so this shows
    // that the command took effect on the controller side.
    EXPECT_EQ(ctl.runtime.plc_state(), 2);
    ASSERT_EQ(tob_plc_continue_run(kConn), 0);
    ASSERT_EQ(tob_plc_stop(kConn), 0);
    EXPECT_EQ(last_args(ctl.sim, 5603), (Bytes{3}));
    ASSERT_EQ(tob_plc_get_debug_runstate(kConn, &state), 0);
    // Zero is the state after the stop. It holds because the stop is the last state change before
    // the read; moving the continue call below it would change the expected value.
    EXPECT_EQ(state, 0);
    ASSERT_EQ(tob_plc_set_circletime(kConn, 25), 0);
    ASSERT_EQ(tob_plc_get_circletime(kConn, &cycle), 0);
    EXPECT_EQ(cycle, 25);
    ASSERT_EQ(tob_plc_set_runmode(kConn, 2), 0);
    EXPECT_EQ(last_args(ctl.sim, 5614), (Bytes{2}));
    ASSERT_EQ(tob_plc_step_run(kConn), 0);
    ASSERT_EQ(tob_plc_step_over(kConn), 0);
    // The last request on 5615 belongs to the step-over call, whose argument is 2. The order of
    // the two step calls matters, since only the latest request of the command is looked at.
    EXPECT_EQ(last_args(ctl.sim, 5615), (Bytes{2}));
    ASSERT_EQ(tob_plc_delete_program_file(kConn), 0);
    EXPECT_EQ(last_args(ctl.sim, 5604), (Bytes{0}));
    uint16_t crc = 0;
    ASSERT_EQ(tob_plc_get_filecrc(kConn, &crc), 0);
    EXPECT_EQ(crc, 0x1234);
    int32_t pro = 0, net = 0;
    ASSERT_EQ(tob_plc_get_current_pronetid(kConn, &pro, &net), 0);
    EXPECT_EQ(pro, 2);
    // A negative id must arrive as -1 in the 32-bit output, so the value on the wire is
    // sign-extended and not read as 65535.
    EXPECT_EQ(net, -1);
    // A reply of exactly the two values.
    ctl.sim.script(5600, Reply::ok(cat({le(0x0102, 2), le(0x03040506, 4)})));
    // The scripted reply replaces the simulator's own. Its bytes are 02 01 for the state and 06 05
    // 04 03 for the cycle, six distinct values, so a wrong offset or a swapped byte order would
    // give other numbers.
    ASSERT_EQ(tob_plc_get_runstate(kConn, &state, &cycle), 0);
    EXPECT_EQ(state, 0x0102);
    EXPECT_EQ(cycle, 0x03040506);
}

TEST_F(RuntimeTest, PlcRegistersByKind) {
    open();
    ASSERT_EQ(tob_plc_set_reg_vb(kConn, 3, 0xAB), 0);
    // Register writes share command 5621 with one layout: a kind byte (1 for VB, 2 VW, 3 VD, 4 VR,
    // 5 G, 6 F), a four-byte index and the value in the register's own width. VB, G and F send one
    // value byte, VW two, VD four and VR eight.
    EXPECT_EQ(last_args(ctl.sim, 5621), (Bytes{1, 3, 0, 0, 0, 0xAB}));
    ASSERT_EQ(tob_plc_set_reg_vw(kConn, 4, -2), 0);
    EXPECT_EQ(last_args(ctl.sim, 5621), (Bytes{2, 4, 0, 0, 0, 0xFE, 0xFF}));
    ASSERT_EQ(tob_plc_set_reg_vd(kConn, 5, 0x01020304), 0);
    EXPECT_EQ(last_args(ctl.sim, 5621), (Bytes{3, 5, 0, 0, 0, 4, 3, 2, 1}));
    ASSERT_EQ(tob_plc_set_reg_vr(kConn, 6, 2.5), 0);
    EXPECT_EQ(last_args(ctl.sim, 5621), cat({{4, 6, 0, 0, 0}, f64le(2.5)}));
    ASSERT_EQ(tob_plc_set_reg_g(kConn, 7, 1), 0);
    EXPECT_EQ(last_args(ctl.sim, 5621), (Bytes{5, 7, 0, 0, 0, 1}));
    ASSERT_EQ(tob_plc_set_reg_f(kConn, 8, 2), 0);
    EXPECT_EQ(last_args(ctl.sim, 5621), (Bytes{6, 8, 0, 0, 0, 2}));

    uint8_t vb = 0, g = 0, f = 0;
    int16_t vw = 0;
    int32_t vd = 0;
    double vr = 0;
    ASSERT_EQ(tob_plc_get_reg_vb(kConn, 3, &vb), 0);
    // The read on 5622 is laid out differently from the write: the kind takes four bytes here, not
    // one, so the request has eight argument bytes. Using the write's layout for reads would shift
    // the index by three bytes.
    EXPECT_EQ(last_args(ctl.sim, 5622), (Bytes{1, 0, 0, 0, 3, 0, 0, 0}));
    EXPECT_EQ(vb, 0xAB);
    ASSERT_EQ(tob_plc_get_reg_vw(kConn, 4, &vw), 0);
    EXPECT_EQ(vw, -2);
    ASSERT_EQ(tob_plc_get_reg_vd(kConn, 5, &vd), 0);
    EXPECT_EQ(vd, 0x01020304);
    ASSERT_EQ(tob_plc_get_reg_vr(kConn, 6, &vr), 0);
    // Exact equality is fine for this double: 2.5 has an exact binary form and travels as its
    // eight bytes, with no rounding on the way.
    EXPECT_EQ(vr, 2.5);
    ASSERT_EQ(tob_plc_get_reg_g(kConn, 7, &g), 0);
    ASSERT_EQ(tob_plc_get_reg_f(kConn, 8, &f), 0);
    EXPECT_EQ(g, 1);
    EXPECT_EQ(f, 2);
    // A reply wider than the register: 100, nothing stored.
    vw = 5;
    ctl.sim.script(5622, Reply::ok({1, 2, 3}));
    // VW holds two bytes and the reply has three. The call refuses it as a whole instead of taking
    // the first two bytes, which would have given 0x0201.
    EXPECT_EQ(tob_plc_get_reg_vw(kConn, 4, &vw), 100);
    EXPECT_EQ(vw, 5);
    ctl.sim.script(5622, Reply::ok(Bytes(9, 1)));
    // The same rule for the widest register: nine bytes against the eight of a double.
    EXPECT_EQ(tob_plc_get_reg_vr(kConn, 4, &vr), 100);
    // One narrower: 18, nothing stored either.
    ctl.sim.script(5622, Reply::ok({0x34}));
    EXPECT_EQ(tob_plc_get_reg_vw(kConn, 4, &vw), 18);
    EXPECT_EQ(vw, 5);
}

TEST_F(RuntimeTest, PlcForcedVariablesAndWatch) {
    open();
    ASSERT_EQ(tob_plc_set_forcemode(kConn, 1), 0);
    ASSERT_EQ(tob_plc_init_forcevar(kConn), 0);
    ASSERT_EQ(tob_plc_set_forcevar(kConn, 44, 0x5A5A), 0);
    // Writing a forced variable sends the index in four bytes and the value in two, while the read
    // below sends the index as a single byte. The two requests must not be built by one shared
    // layout.
    EXPECT_EQ(last_args(ctl.sim, 5608), (Bytes{44, 0, 0, 0, 0x5A, 0x5A}));
    uint16_t force = 0;
    ASSERT_EQ(tob_plc_get_forcevar(kConn, 44, &force), 0);
    EXPECT_EQ(last_args(ctl.sim, 5609), (Bytes{44}));
    EXPECT_EQ(force, 0x5A5A);
    EXPECT_EQ(tob_plc_get_forcevar(kConn, 300, nullptr), 2);
    int32_t count = 0;
    ASSERT_EQ(tob_plc_get_forcevar_count(kConn, &count), 0);
    // One variable has been forced since the init call, so the controller's count is 1.
    EXPECT_EQ(count, 1);

    Bytes block(1200);
    // The pattern repeats every 256 bytes, so a block copied from the wrong offset shows up unless
    // the shift is a multiple of 256. Byte 999 holds 999 - 3 * 256 = 231.
    for (size_t i = 0; i < block.size(); ++i) block[i] = static_cast<uint8_t>(i);
    ASSERT_EQ(tob_plc_set_forcevar_info(kConn, 7, block.data(), 1200), 0);
    // The 1200 bytes are cut to 1000 and the call still succeeds. The request has 1008 argument
    // bytes, 1000 of data and eight more, and the simulator must have kept exactly the first 1000
    // bytes of the block.
    EXPECT_EQ(last_args(ctl.sim, 5610).size(), 1008u);
    EXPECT_EQ(ctl.runtime.forced_block(), Bytes(block.begin(), block.begin() + 1000));
    uint8_t var[1000] = {};
    uint32_t varnum = 0;
    ASSERT_EQ(tob_plc_get_forcevar_info(kConn, 7, var, &varnum), 0);
    EXPECT_EQ(varnum, 1000u);
    EXPECT_EQ(var[999], static_cast<uint8_t>(999));
    // A count above 1000: 100, whether the reply carries that many bytes or not (the 1000 bytes it
    // can carry); a count beyond the reply: 18; nothing copied.
    std::memset(var, 0, sizeof var);
    ctl.sim.script(5611, Reply::ok(cat({le(1001, 4), Bytes(1001, 1)})));
    EXPECT_EQ(tob_plc_get_forcevar_info(kConn, 7, var, &varnum), 100);
    ctl.sim.script(5611, Reply::ok(cat({le(1001, 4), Bytes(1000, 1)})));
    EXPECT_EQ(tob_plc_get_forcevar_info(kConn, 7, var, &varnum), 100);
    // The largest unsigned count with no data behind it must give 100, not 18, so the limit of
    // 1000 is tested before the length of the reply. The count also has to be compared as
    // unsigned: read as signed it would be -1 and slip under the limit.
    ctl.sim.script(5611, Reply::ok(le(0xFFFFFFFF, 4)));
    EXPECT_EQ(tob_plc_get_forcevar_info(kConn, 7, var, &varnum), 100);
    EXPECT_EQ(varnum, 1000u);
    // Ten bytes announced and five delivered. The count is within the limit, so the length test
    // decides and the result is 18.
    ctl.sim.script(5611, Reply::ok(cat({le(10, 4), Bytes(5, 1)})));
    EXPECT_EQ(tob_plc_get_forcevar_info(kConn, 7, var, &varnum), 18);
    EXPECT_EQ(varnum, 1000u);
    // The scripted data bytes are ones and the buffer was zeroed, so even a partial copy before
    // the refusal would be visible here. The unchanged varnum of 1000 dates from the successful
    // read further up.
    EXPECT_EQ(var[0], 0);
    // A reply short of the count itself: 18, varnum kept.
    ctl.sim.script(5611, Reply::ok({1, 2, 3}));
    EXPECT_EQ(tob_plc_get_forcevar_info(kConn, 7, var, &varnum), 18);
    EXPECT_EQ(varnum, 1000u);
    EXPECT_EQ(var[0], 0);

    int32_t num = -1;
    uint8_t watch[1000] = {};
    ASSERT_EQ(tob_plc_get_watch_var(kConn, 9, &num, watch), 0);
    // The watch request has 16 argument bytes: the number passed in, then twelve zero bytes. The
    // read by memory position below sends just the four-byte position on command 5613.
    EXPECT_EQ(last_args(ctl.sim, 5612), cat({le(9, 4), Bytes(12, 0)}));
    EXPECT_EQ(num, 4);
    EXPECT_EQ(watch[0], 1);
    // A reply without the count: 18 with num and watch as they were.
    ctl.runtime.set_watch_reply({1, 2, 3});
    // A non-zero fill makes two failures visible: copying the short reply and clearing the buffer
    // before the reply has been judged.
    std::memset(watch, 0xEE, sizeof watch);
    num = -5;
    EXPECT_EQ(tob_plc_get_watch_var(kConn, 9, &num, watch), 18);
    EXPECT_EQ(num, -5);
    EXPECT_EQ(watch[0], 0xEE);
    ctl.runtime.set_watch_reply({});
    // This call is fed by the same set_watch_reply as the one above, and it has to treat an empty
    // reply like one that is too short for the count.
    EXPECT_EQ(tob_plc_get_var_by_mempos(kConn, 77, &num, watch), 18);
    EXPECT_EQ(num, -5);
    EXPECT_EQ(watch[0], 0xEE);
    // The largest reply that fits: four bytes of count and 1000 bytes of data, filling the
    // caller's buffer to its last element.
    ctl.runtime.set_watch_reply(cat({le(1000, 4), Bytes(1000, 7)}));
    ASSERT_EQ(tob_plc_get_var_by_mempos(kConn, 77, &num, watch), 0);
    EXPECT_EQ(last_args(ctl.sim, 5613), le(77, 4));
    EXPECT_EQ(num, 1000);
    EXPECT_EQ(watch[999], 7);
    // 1005 bytes are the count and 1001 data bytes, one more than the caller's buffer can take.
    // The reply is all zeros while the buffer still holds sevens, so the check on its last byte
    // proves that nothing was copied.
    ctl.runtime.set_watch_reply(Bytes(1005, 0));
    num = 3;
    EXPECT_EQ(tob_plc_get_var_by_mempos(kConn, 77, &num, watch), 100);
    EXPECT_EQ(num, 3);
    EXPECT_EQ(watch[999], 7);
}

TEST_F(RuntimeTest, PlcBreakLines) {
    open();
    std::vector<uint32_t> lines(150);
    // Lines are numbered from 1, so element i holds i + 1 and the hundredth entry read back must
    // be 100.
    for (uint32_t i = 0; i < 150; ++i) lines[i] = i + 1;
    DebugCapture log;
    // Mode 1 logs successful calls too, which is needed to see the line of a call that returns 0.
    // The mode is a global, so it is put back to kCtrlLogFailures right after the call.
    mh::link::g_nCtrlLogMode = 1;
    ASSERT_EQ(tob_plc_set_break_info(kConn, lines.data(), 150), 0);
    mh::link::g_nCtrlLogMode = mh::link::kCtrlLogFailures;
    // 150 lines are cut to 100: a six-byte header, a four-byte count and 100 words of four bytes
    // make 410. The log line below shows the count after the cut, 100, not the 150 that was
    // passed.
    EXPECT_EQ(ctl.sim.requests_for(5619).back().payload().size(), 410u);
    EXPECT_EQ(ctl.runtime.break_lines().size(), 100u);
    EXPECT_EQ(log.calls(), (std::vector<std::string>{"tob_plc_set_break_info:ConnectNo:5,linenum:100,return:0\r\n"}));

    uint32_t got[100] = {};
    uint32_t n = 0;
    ASSERT_EQ(tob_plc_get_break_info(kConn, got, &n), 0);
    EXPECT_EQ(n, 100u);
    EXPECT_EQ(got[99], 100u);
    // An announced count above the lines that came is a short reply: 18, nothing stored.
    const uint32_t three[3] = {5, 6, 7};
    ASSERT_EQ(tob_plc_set_break_info(kConn, three, 3), 0);
    // Changes just the number the controller announces; three lines remain stored. With 120
    // announced and three delivered the read must fail as a whole.
    ctl.runtime.set_break_count(120);
    std::memset(got, 0, sizeof got);
    EXPECT_EQ(tob_plc_get_break_info(kConn, got, &n), 18);
    EXPECT_EQ(n, 100u);
    // The third stored line is 7, so a zero here shows that the lines that did come were not
    // copied ahead of the check.
    EXPECT_EQ(got[2], 0u);
    ASSERT_EQ(tob_plc_set_breakpoint(kConn, 1, 2, 1), 0);
    // Ten argument bytes: two 32-bit values and a final 16-bit one. Widening the last to four
    // bytes would change the length of the request.
    EXPECT_EQ(last_args(ctl.sim, 5618), cat({le(1, 4), le(2, 4), le(1, 2)}));
    ASSERT_EQ(tob_plc_clear_all_breakpoint(kConn), 0);
}

// PLC, load and profile replies laid out by hand, every field distinct and at a width or sign
// edge, as the caller receives them.
TEST_F(RuntimeTest, RepliesLaidOutByHand) {
    open();
    uint16_t state = 0;
    int32_t time = 0;
    // Six bytes with no padding between the two fields. FE FF is read unsigned as 0xFFFE, F6 FF FF
    // FF signed as -10; exchanging the signedness of either would fail one of the checks.
    ctl.sim.script(5600, Reply::ok({0xFE, 0xFF, 0xF6, 0xFF, 0xFF, 0xFF}));
    ASSERT_EQ(tob_plc_get_runstate(kConn, &state, &time), 0);
    EXPECT_EQ(state, 0xFFFE);
    EXPECT_EQ(time, -10);
    ctl.sim.script(5624, Reply::ok({0x01, 0x80}));
    ASSERT_EQ(tob_plc_get_debug_runstate(kConn, &state), 0);
    EXPECT_EQ(state, 0x8001);
    ctl.sim.script(5602, Reply::ok(le(0x80000005, 4)));
    ASSERT_EQ(tob_plc_get_circletime(kConn, &time), 0);
    EXPECT_EQ(time, INT32_MIN + 5);
    // state and time are reused below as plain outputs for other reads, here the file CRC. Each
    // read gets a new expected value, so a call that stores nothing is caught by what the previous
    // one left.
    ctl.sim.script(5623, Reply::ok({0xCD, 0xAB}));
    ASSERT_EQ(tob_plc_get_filecrc(kConn, &state), 0);
    EXPECT_EQ(state, 0xABCD);
    ctl.sim.script(5607, Reply::ok(le(0xFFFFFFFE, 4)));
    ASSERT_EQ(tob_plc_get_forcevar_count(kConn, &time), 0);
    EXPECT_EQ(time, -2);
    ctl.sim.script(5609, Reply::ok({0x12, 0xF0}));
    ASSERT_EQ(tob_plc_get_forcevar(kConn, 44, &state), 0);
    EXPECT_EQ(last_args(ctl.sim, 5609), (Bytes{44}));
    EXPECT_EQ(state, 0xF012);
    // Program and network ids: two signed 16-bit values.
    int32_t pro = 0, net = 0;
    // 01 80 is 0x8001, which as a signed 16-bit value is 32769 - 65536 = -32767, and FE 7F is
    // 32766. Both are widened into 32-bit outputs, so the sign has to be extended.
    ctl.sim.script(5616, Reply::ok({0x01, 0x80, 0xFE, 0x7F}));
    ASSERT_EQ(tob_plc_get_current_pronetid(kConn, &pro, &net), 0);
    EXPECT_EQ(pro, -32767);
    EXPECT_EQ(net, 32766);

    // Registers by width: the reply's bytes little-endian into the register's own type.
    uint8_t vb = 0, g = 0, f = 0;
    int16_t vw = 0;
    int32_t vd = 0;
    double vr = 0;
    ctl.sim.script(5622, Reply::ok({0xAB}));
    ASSERT_EQ(tob_plc_get_reg_vb(kConn, -1, &vb), 0);
    // The index is not range-checked by the call: -1 goes out as four FF bytes.
    EXPECT_EQ(last_args(ctl.sim, 5622), (Bytes{1, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF}));
    EXPECT_EQ(vb, 0xAB);
    ctl.sim.script(5622, Reply::ok({0x01, 0x80}));
    ASSERT_EQ(tob_plc_get_reg_vw(kConn, 2, &vw), 0);
    EXPECT_EQ(vw, -32767);
    ctl.sim.script(5622, Reply::ok({0x03, 0x00, 0x00, 0x80}));
    ASSERT_EQ(tob_plc_get_reg_vd(kConn, 3, &vd), 0);
    EXPECT_EQ(vd, INT32_MIN + 3);
    // 1234.5625 is 1234 + 9/16 and so has an exact binary form, which allows the comparison with
    // EXPECT_EQ below.
    ctl.sim.script(5622, Reply::ok(f64le(-1234.5625)));
    ASSERT_EQ(tob_plc_get_reg_vr(kConn, 4, &vr), 0);
    EXPECT_EQ(last_args(ctl.sim, 5622), (Bytes{4, 0, 0, 0, 4, 0, 0, 0}));
    EXPECT_EQ(vr, -1234.5625);
    ctl.sim.script(5622, Reply::ok({0x9C}));
    ASSERT_EQ(tob_plc_get_reg_g(kConn, 5, &g), 0);
    EXPECT_EQ(g, 0x9C);
    ctl.sim.script(5622, Reply::ok({0xE1}));
    ASSERT_EQ(tob_plc_get_reg_f(kConn, 6, &f), 0);
    EXPECT_EQ(last_args(ctl.sim, 5622), (Bytes{6, 0, 0, 0, 6, 0, 0, 0}));
    EXPECT_EQ(f, 0xE1);

    // Watch variables: a signed count, then the bytes.
    int32_t num = 0;
    uint8_t var[1000] = {};
    // The count and the amount of data are independent here: with a count of -1 the call still
    // succeeds and copies the three bytes that came. The fourth byte of the buffer stays zero, so
    // the copy follows the length of the reply.
    ctl.sim.script(5612, Reply::ok(cat({le(0xFFFFFFFF, 4), Bytes{0x11, 0x22, 0x33}})));
    ASSERT_EQ(tob_plc_get_watch_var(kConn, 0x01020304, &num, var), 0);
    EXPECT_EQ(last_args(ctl.sim, 5612), cat({le(0x01020304, 4), Bytes(12, 0)}));
    EXPECT_EQ(num, -1);
    EXPECT_EQ(Bytes(var, var + 4), (Bytes{0x11, 0x22, 0x33, 0}));

    // Break lines: a word list whose first value is the announced number, then the lines.
    uint32_t lines[100] = {};
    uint32_t linenum = 0;
    // Two counts precede the lines: 4 is the number of words in the list, and the first of them,
    // 3, is the number of break lines. Taking the first for linenum would be off by one.
    ctl.sim.script(5620, Reply::ok(cat({le(4, 4), le(3, 4), le(0xFFFFFFFF, 4), le(7, 4), le(0x12345678, 4)})));
    ASSERT_EQ(tob_plc_get_break_info(kConn, lines, &linenum), 0);
    EXPECT_EQ(linenum, 3u);
    EXPECT_EQ(std::vector<uint32_t>(lines, lines + 4), (std::vector<uint32_t>{0xFFFFFFFF, 7, 0x12345678, 0}));
    // An announced number above the lines that came: 18, nothing stored.
    ctl.sim.script(5620, Reply::ok(cat({le(3, 4), le(0x80000001, 4), le(0xFFFFFFFE, 4), le(9, 4)})));
    EXPECT_EQ(tob_plc_get_break_info(kConn, lines, &linenum), 18);
    EXPECT_EQ(linenum, 3u);
    EXPECT_EQ(lines[0], 0xFFFFFFFFu);

    // The load: an f32 and an i32.
    float cpu = 0;
    int32_t mem = 0;
    // 0xFFFFFF85 is -123 as a signed word. The float is passed by its bit pattern, and 12.375 is
    // exact in binary, so both can be compared directly.
    ctl.sim.script(5420, Reply::ok(cat({le(std::bit_cast<uint32_t>(12.375f), 4), le(0xFFFFFF85, 4)})));
    ASSERT_EQ(tob_get_cpu_mem_state(kConn, &cpu, &mem), 0);
    EXPECT_EQ(cpu, 12.375f);
    EXPECT_EQ(mem, -123);

    // The dispensing drop profile: value 0's low 16 bits as a signed selector, then the words.
    int16_t sel = 0;
    int32_t x = 0, y = 0, z = 0;
    uint32_t record[6] = {};
    // Ten values are announced: the selector, x, y, z and the six words of the record appended
    // below. The selector word is 0x0001FFFE; its upper half is dropped and 0xFFFE is read as -2.
    Bytes drop = cat({le(10, 4), le(0x0001FFFE, 4), le(0x80000000, 4), le(0xFFFFFFFF, 4), le(7, 4)});
    for (uint32_t i = 0; i < 6; ++i) drop = cat({drop, le(0xA0000000u + i, 4)});
    ctl.sim.script(5103, Reply::ok(drop));
    ASSERT_EQ(tob_glue_get_drop_profile(kConn, &sel, &x, &y, &z, record), 0);
    EXPECT_EQ(sel, -2);
    EXPECT_EQ(x, INT32_MIN);
    EXPECT_EQ(y, -1);
    EXPECT_EQ(z, 7);
    EXPECT_EQ(record[0], 0xA0000000u);
    EXPECT_EQ(record[5], 0xA0000005u);

    // The clock: six signed words in reply order.
    int32_t t[6] = {};
    // The last value is -1, which is no valid second. It has to come through unchanged: the call
    // hands on what the controller sent and does not check the ranges of a clock.
    ctl.sim.script(
        382, Reply::ok(cat({le(6, 4), le(2027, 4), le(1, 4), le(31, 4), le(23, 4), le(59, 4), le(0xFFFFFFFF, 4)})));
    ASSERT_EQ(tob_rtc_get_time(kConn, &t[0], &t[1], &t[2], &t[3], &t[4], &t[5]), 0);
    EXPECT_EQ(std::vector<int32_t>(t, t + 6), (std::vector<int32_t>{2027, 1, 31, 23, 59, -1}));
}

// A fixed read answered short of its values is a failure: 18, and every output keeps its value.
// The fixed reads take a reply of exactly their values: one byte short gives 18, one byte more
// 100, and neither stores anything.
TEST_F(RuntimeTest, PlcFixedReadsTakeExactlyTheirValues) {
    open();
    // One row is one read with a scripted reply of the wrong length. The calls have different
    // outputs, so each lambda owns its outputs, checks them itself and passes the status out by
    // reference. The lambdas capture nothing, which is what lets them convert to a plain function
    // pointer.
    struct Case {
        const char* what;
        uint16_t cmd;
        Bytes reply;
        bool (*call)(uint16_t& status);  // true when every output kept its value
        // The default is the status for a reply that is too short. Rows with a reply that is too
        // long end in an explicit 100, the others leave the field out.
        uint16_t status = 18;
    };
    const Case cases[] = {
        {"run state, 7 bytes",
         5600,
         {1, 2, 3, 4, 5, 6, 7},
         [](uint16_t& st) {
             // The starting values cannot come from the scripted bytes: 1 and 2 would make 0x0201.
             // An output that still holds its starting value was therefore not written.
             uint16_t s = 0xAAAA;
             int32_t t = -7;
             st = tob_plc_get_runstate(kConn, &s, &t);
             return s == 0xAAAA && t == -7;
         },
         100},
        {"debug run state, 3 bytes",
         5624,
         {1, 2, 3},
         [](uint16_t& st) {
             uint16_t s = 0xAAAA;
             st = tob_plc_get_debug_runstate(kConn, &s);
             return s == 0xAAAA;
         },
         100},
        {"cycle time, 5 bytes",
         5602,
         {1, 2, 3, 4, 5},
         [](uint16_t& st) {
             int32_t t = -7;
             st = tob_plc_get_circletime(kConn, &t);
             return t == -7;
         },
         100},
        {"file CRC, 3 bytes",
         5623,
         {1, 2, 3},
         [](uint16_t& st) {
             uint16_t v = 0xAAAA;
             st = tob_plc_get_filecrc(kConn, &v);
             return v == 0xAAAA;
         },
         100},
        {"forced-variable count, 5 bytes",
         5607,
         {1, 2, 3, 4, 5},
         [](uint16_t& st) {
             int32_t n = -7;
             st = tob_plc_get_forcevar_count(kConn, &n);
             return n == -7;
         },
         100},
        {"forced variable, 3 bytes",
         5609,
         {1, 2, 3},
         [](uint16_t& st) {
             uint16_t v = 0xAAAA;
             st = tob_plc_get_forcevar(kConn, 3, &v);
             return v == 0xAAAA;
         },
         100},
        {"program and network ids, 5 bytes",
         5616,
         {1, 2, 3, 4, 5},
         [](uint16_t& st) {
             // The two outputs start with different values, so exchanging them would also be
             // noticed, not just a store from the reply.
             int32_t p = -7, n = -8;
             st = tob_plc_get_current_pronetid(kConn, &p, &n);
             return p == -7 && n == -8;
         },
         100},
        {"VW, 3 bytes",
         5622,
         {1, 2, 3},
         [](uint16_t& st) {
             int16_t v = -7;
             st = tob_plc_get_reg_vw(kConn, 1, &v);
             return v == -7;
         },
         100},
        {"run state, 5 of 6 bytes",
         5600,
         {1, 2, 3, 4, 5},
         [](uint16_t& st) {
             uint16_t s = 0xAAAA;
             int32_t t = -7;
             st = tob_plc_get_runstate(kConn, &s, &t);
             return s == 0xAAAA && t == -7;
         }},
        {"debug run state, 1 of 2",
         5624,
         {1},
         [](uint16_t& st) {
             uint16_t s = 0xAAAA;
             st = tob_plc_get_debug_runstate(kConn, &s);
             return s == 0xAAAA;
         }},
        {"cycle time, 3 of 4",
         5602,
         {1, 2, 3},
         [](uint16_t& st) {
             int32_t t = -7;
             st = tob_plc_get_circletime(kConn, &t);
             return t == -7;
         }},
        {"file CRC, 1 of 2",
         5623,
         {1},
         [](uint16_t& st) {
             uint16_t v = 0xAAAA;
             st = tob_plc_get_filecrc(kConn, &v);
             return v == 0xAAAA;
         }},
        {"forced-variable count, 3 of 4",
         5607,
         {1, 2, 3},
         [](uint16_t& st) {
             int32_t n = -7;
             st = tob_plc_get_forcevar_count(kConn, &n);
             return n == -7;
         }},
        {"forced variable, 1 of 2",
         5609,
         {1},
         [](uint16_t& st) {
             uint16_t v = 0xAAAA;
             st = tob_plc_get_forcevar(kConn, 3, &v);
             return v == 0xAAAA;
         }},
        {"program and network ids, 3 of 4",
         5616,
         {1, 2, 3},
         [](uint16_t& st) {
             int32_t p = -7, n = -8;
             st = tob_plc_get_current_pronetid(kConn, &p, &n);
             return p == -7 && n == -8;
         }},
        {"VB, no byte",
         5622,
         {},
         [](uint16_t& st) {
             // One-byte registers have no partial reply, so their short case is an empty one,
             // which must still be reported as 18 and not as a successful read of zero.
             uint8_t v = 0xAA;
             st = tob_plc_get_reg_vb(kConn, 1, &v);
             return v == 0xAA;
         }},
        {"VW, 1 of 2",
         5622,
         {1},
         [](uint16_t& st) {
             int16_t v = -7;
             st = tob_plc_get_reg_vw(kConn, 1, &v);
             return v == -7;
         }},
        {"VD, 3 of 4",
         5622,
         {1, 2, 3},
         [](uint16_t& st) {
             int32_t v = -7;
             st = tob_plc_get_reg_vd(kConn, 1, &v);
             return v == -7;
         }},
        {"VR, 7 of 8", 5622, Bytes(7, 0x40),
         [](uint16_t& st) {
             // Seven bytes of 0x40 would make a plausible double if the missing byte were filled
             // in, so the old value -7.5 is what shows that nothing was assembled from them.
             double v = -7.5;
             st = tob_plc_get_reg_vr(kConn, 1, &v);
             return v == -7.5;
         }},
        {"G, no byte",
         5622,
         {},
         [](uint16_t& st) {
             uint8_t v = 0xAA;
             st = tob_plc_get_reg_g(kConn, 1, &v);
             return v == 0xAA;
         }},
        {"F, no byte",
         5622,
         {},
         [](uint16_t& st) {
             uint8_t v = 0xAA;
             st = tob_plc_get_reg_f(kConn, 1, &v);
             return v == 0xAA;
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ctl.sim.script(c.cmd, Reply::ok(c.reply));
        // Starts at 0, which no row expects, so a lambda that failed to set the status could not
        // pass. The call in the next line must run before the comparison after it.
        uint16_t status = 0;
        EXPECT_TRUE(c.call(status));
        EXPECT_EQ(status, c.status);
    }
}

TEST_F(RuntimeTest, UserLibraryAndLoad) {
    open();
    ASSERT_EQ(tob_userlib_loadlibrary(kConn, "libuser.so"), 0);
    // The name is read from the simulated runtime, so this checks what the controller received and
    // not just the returned status.
    EXPECT_EQ(ctl.runtime.loaded_library(), "libuser.so");
    const uint8_t block[4] = {0xC1, 2, 3, 4};
    DebugCapture log;
    mh::link::g_nCtrlLogMode = 1;
    ASSERT_EQ(tob_userlib_set_parameter(kConn, 9, block, 4), 0);
    EXPECT_EQ(last_args(ctl.sim, 11001), cat({le(9, 4), Bytes(block, block + 4)}));
    uint8_t back[16] = {};
    // A reply shorter than the capacity is accepted here: 16 bytes are asked for, the four set
    // above come back, and the call returns 0. This differs from the fixed PLC reads, where a
    // short reply is a failure.
    ASSERT_EQ(tob_userlib_get_parameter(kConn, 9, back, 16), 0);
    EXPECT_EQ(last_args(ctl.sim, 11002), cat({le(9, 4), le(16, 4)}));
    EXPECT_EQ(Bytes(back, back + 4), Bytes(block, block + 4));
    mh::link::g_nCtrlLogMode = mh::link::kCtrlLogFailures;
    // Of the four-byte block the log line shows just the first byte, c1, in hexadecimal, next to
    // the full length. The first entry is the set call, as it was made first while logging was on.
    EXPECT_EQ(log.calls()[0], "tob_userlib_set_parameter:ConnectNo:5,type:9,pParameter:c1,length:4,return:0\r\n");
    ctl.sim.script(11002, Reply::ok(Bytes(3, 1)));
    EXPECT_EQ(tob_userlib_get_parameter(kConn, 9, back, 2), 100);
    // The capacity is the low 16 bits of length: 65539 takes 3 bytes, 65536 any reply. length
    // itself travels whole, its 32 bits in the request.
    std::vector<uint8_t> large(65539, 0xEE);
    // 65539 is 0x10003, so the capacity is 3 and five bytes are refused although the real buffer
    // is far larger. The request still has to carry the full 65539.
    ctl.sim.script(11002, Reply::ok(Bytes(5, 7)));
    EXPECT_EQ(tob_userlib_get_parameter(kConn, 9, large.data(), 65539), 100);
    EXPECT_EQ(last_args(ctl.sim, 11002), cat({le(9, 4), le(65539, 4)}));
    EXPECT_EQ(large[0], 0xEE);
    ctl.sim.script(11002, Reply::ok(Bytes(3, 7)));
    ASSERT_EQ(tob_userlib_get_parameter(kConn, 9, large.data(), 65539), 0);
    EXPECT_EQ(Bytes(large.begin(), large.begin() + 4), (Bytes{7, 7, 7, 0xEE}));
    // The low 16 bits of 65536 are zero, which here means no limit rather than no room: 2034 bytes
    // are accepted. The caller's buffer must then be large enough for whatever reply comes.
    ctl.sim.script(11002, Reply::ok(Bytes(2034, 8)));
    ASSERT_EQ(tob_userlib_get_parameter(kConn, 9, large.data(), 65536), 0);
    EXPECT_EQ(last_args(ctl.sim, 11002), cat({le(9, 4), le(65536, 4)}));
    EXPECT_EQ(large[2033], 8);
    EXPECT_EQ(large[2034], 0xEE);
    ctl.sim.script(11002, Reply::ok(Bytes(3, 9)));
    // The low half of 0x80000003 is 3, so three bytes fit exactly. The fourth byte of the buffer
    // is still the 8 of the read before, which shows that the copy stops after three.
    ASSERT_EQ(tob_userlib_get_parameter(kConn, 9, large.data(), 0x80000003u), 0);
    EXPECT_EQ(last_args(ctl.sim, 11002), cat({le(9, 4), Bytes{3, 0, 0, 0x80}}));
    EXPECT_EQ(Bytes(large.begin(), large.begin() + 4), (Bytes{9, 9, 9, 8}));

    float cpu = 0;
    int32_t mem = 0;
    ASSERT_EQ(tob_get_cpu_mem_state(kConn, &cpu, &mem), 0);
    EXPECT_EQ(cpu, 42.0f);
    EXPECT_EQ(mem, 1234);
}

TEST_F(RuntimeTest, ArgumentLimits) {
    open();
    // The buffers are static so that the lambdas in the table can use them without capturing; a
    // capturing lambda would not convert to the function pointer in Case.
    static uint8_t big[2100] = {};
    static uint32_t lines[100] = {};
    DebugCapture log;
    // In mode 2 none of these failing calls may leave a log line; the check after the loop depends
    // on it. In the default mode the failures would be expected in the log.
    mh::link::g_nCtrlLogMode = 2;
    struct Case {
        // Each row is a call refused before anything is sent, so sends is false throughout. At
        // 2045 bytes the parameter block is an invalid argument, 2; at 2044 and 2035 it passes
        // that test and is refused with 501. Rows with connection 300 ignore the parameter and
        // expect 9. NaN and infinity give 2 in the profile calls, unlike in the VR register.
        const char* what;
        uint16_t status;
        bool sends;
        uint16_t (*call)(uint16_t);
    } cases[] = {
        {"set_parameter 2045", 2, false, [](uint16_t c) { return tob_userlib_set_parameter(c, 1, big, 2045); }},
        {"set_parameter 2044", 501, false, [](uint16_t c) { return tob_userlib_set_parameter(c, 1, big, 2044); }},
        {"set_parameter 2035", 501, false, [](uint16_t c) { return tob_userlib_set_parameter(c, 1, big, 2035); }},
        {"set_parameter null", 2, false, [](uint16_t c) { return tob_userlib_set_parameter(c, 1, nullptr, 4); }},
        {"get_parameter 0", 2, false, [](uint16_t c) { return tob_userlib_get_parameter(c, 1, big, 0); }},
        {"get_parameter null", 2, false, [](uint16_t c) { return tob_userlib_get_parameter(c, 1, nullptr, 4); }},
        {"plc break lines null", 2, false, [](uint16_t c) { return tob_plc_set_break_info(c, nullptr, 3); }},
        {"plc get break lines null", 2, false, [](uint16_t c) { return tob_plc_get_break_info(c, lines, nullptr); }},
        {"forcevar_info null", 2, false, [](uint16_t c) { return tob_plc_get_forcevar_info(c, 0, big, nullptr); }},
        {"plc run 300", 9, false, [](uint16_t) { return tob_plc_run(300, 1); }},
        {"userlib 300", 9, false, [](uint16_t) { return tob_userlib_loadlibrary(300, "x"); }},
        {"rtc 300", 9, false, [](uint16_t) { return tob_rtc_set_time(300, 1, 2, 3, 4, 5, 6); }},
        {"gcode state 300", 9, false,
         [](uint16_t) {
             int16_t s = 0;
             return tob_gcode_state(300, &s);
         }},
        {"download 300", 9, false, [](uint16_t) { return tob_download_file(300, "x", "x", 1); }},
        {"speed NaN", 2, false, [](uint16_t c) { return tob_gcode_set_speed_profile(c, 1, NAN, 1, 0, 0, 0, 0); }},
        {"glue speed inf", 2, false,
         [](uint16_t c) { return tob_glue_set_speed_profile(c, 1, 1, INFINITY, 0, 0, 0, 0); }},
        {"process NaN", 2, false, [](uint16_t c) { return tob_glue_set_process_profile(c, 1, NAN, 1, 0, 0, 0, 0, 0); }},
        {"drop NaN", 2, false, [](uint16_t c) { return tob_glue_set_drop_profile(c, 1, NAN, 1, 0, lines); }},
        {"jog null record", 2, false, [](uint16_t c) { return tob_sys_set_jog_profile(c, 1, nullptr, nullptr, 0); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ctl.sim.clear_requests();
        EXPECT_EQ(c.call(kConn), c.status);
        // Compares whether a request was recorded with what the row says, so a refusal that came
        // after sending would fail even with the right status.
        EXPECT_EQ(!trace(ctl.sim).empty(), c.sends);
    }
    mh::link::g_nCtrlLogMode = mh::link::kCtrlLogFailures;
    EXPECT_TRUE(log.calls().empty());
}

TEST_F(RuntimeTest, ProfilesAndClock) {
    open();
    ASSERT_EQ(tob_rtc_set_time(kConn, 2026, 12, 14, 22, 40, 5), 0);
    // Six header bytes and six words of four bytes make 30: year, month, day, hour, minute and
    // second travel as 32-bit values each.
    EXPECT_EQ(ctl.sim.requests_for(383).back().payload().size(), 30u);
    int32_t t[6] = {};
    ASSERT_EQ(tob_rtc_get_time(kConn, &t[0], &t[1], &t[2], &t[3], &t[4], &t[5]), 0);
    EXPECT_EQ(t[0], 2026);
    EXPECT_EQ(t[5], 5);
    // Seven values are announced and the clock has six, so the read fails with 2.
    ctl.sim.script(382, Reply::ok(words_reply(7)));
    EXPECT_EQ(tob_rtc_get_time(kConn, &t[0], nullptr, nullptr, nullptr, nullptr, nullptr), 2);
    // Six values are announced but 20 bytes hold just five words. The count itself is acceptable,
    // so the missing word decides and the status is 18.
    ctl.sim.script(382, Reply::ok(cat({le(6, 4), Bytes(20, 0)})));
    EXPECT_EQ(tob_rtc_get_time(kConn, &t[0], nullptr, nullptr, nullptr, nullptr, nullptr), 18);

    ASSERT_EQ(tob_gcode_set_speed_profile(kConn, 3, 1.5f, 2.5f, 7, 8, 9, 10), 0);
    // 26 bytes are the header, the selector, two floats and two integers: 6 + 4 + 8 + 8. The last
    // two arguments, 9 and 10, are not sent.
    EXPECT_EQ(ctl.sim.requests_for(5030).back().payload().size(), 26u);
    float a = 0, b = 0;
    // e and f start at -1 to show that the read stores zeros for values the controller did not
    // send. Starting them at 0 would hide a call that leaves them alone.
    int32_t c = 0, d = 0, e = -1, f = -1;
    ASSERT_EQ(tob_gcode_get_speed_profile(kConn, 3, &a, &b, &c, &d, &e, &f), 0);
    EXPECT_EQ(a, 1.5f);
    EXPECT_EQ(d, 8);
    EXPECT_EQ(e, 0);  // past the controller's count
    EXPECT_EQ(f, 0);

    const uint32_t pos[6] = {1, 2, 3, 4, 5, 6};
    ASSERT_EQ(tob_gcode_set_start_position(kConn, 2, pos), 0);
    uint32_t pos_back[6] = {};
    ASSERT_EQ(tob_gcode_get_start_position(kConn, 2, pos_back), 0);
    EXPECT_EQ(std::vector<uint32_t>(pos_back, pos_back + 6), std::vector<uint32_t>(pos, pos + 6));

    ASSERT_EQ(tob_glue_set_process_profile(kConn, 1, 0.5f, 0.25f, 1, 2, 3, 4, 5), 0);
    EXPECT_EQ(ctl.sim.requests_for(5100).back().payload().size(), 38u);
    int32_t p[5] = {};
    ASSERT_EQ(tob_glue_get_process_profile(kConn, 1, &a, &b, &p[0], &p[1], &p[2], &p[3], &p[4]), 0);
    EXPECT_EQ(b, 0.25f);
    EXPECT_EQ(p[4], 5);
    // Eight values are accepted although the call has seven outputs. The fifth integer is the
    // seventh value, 106; the eighth, 107, is dropped. Nine values, tested next, are too many.
    ctl.sim.script(5101, Reply::ok(words_reply(8)));
    ASSERT_EQ(tob_glue_get_process_profile(kConn, 1, &a, &b, &p[0], &p[1], &p[2], &p[3], &p[4]), 0);
    EXPECT_EQ(p[4], 106);
    ctl.sim.script(5101, Reply::ok(words_reply(9)));
    EXPECT_EQ(tob_glue_get_process_profile(kConn, 1, &a, &b, &p[0], &p[1], &p[2], &p[3], &p[4]), 2);

    ASSERT_EQ(tob_glue_set_speed_profile(kConn, 4, 1.0f, 2.0f, 3, 4, 5, 6), 0);
    // Here the four integers are all sent, 6 + 4 + 8 + 16 = 34 bytes, unlike in the gcode speed
    // profile with the same argument list, which sends two of them.
    EXPECT_EQ(ctl.sim.requests_for(5104).back().payload().size(), 34u);
    ASSERT_EQ(tob_glue_get_speed_profile(kConn, 4, &a, &b, &c, &d, &e, &f), 0);
    EXPECT_EQ(f, 6);

    ASSERT_EQ(tob_glue_set_drop_profile(kConn, 9, 1.0f, 2.0f, 3, pos), 0);
    EXPECT_EQ(ctl.sim.requests_for(5102).back().payload().size(), 46u);
    int16_t sel = 0;
    int32_t x = 0, y = 0, z = 0;
    // This read takes no selector: the controller reports it as the first value, and sel must
    // become the 9 that the set call sent.
    ASSERT_EQ(tob_glue_get_drop_profile(kConn, &sel, &x, &y, &z, pos_back), 0);
    EXPECT_EQ(sel, 9);
    EXPECT_EQ(z, 3);
    EXPECT_EQ(pos_back[5], 6u);

    const uint32_t rb[6] = {11, 12, 13, 14, 15, 16};
    ASSERT_EQ(tob_sys_set_jog_profile(kConn, 2, pos, rb, 99), 0);
    // 62 bytes: the header, the selector widened to four bytes, two records of 24 bytes each and
    // the final value.
    EXPECT_EQ(ctl.sim.requests_for(5200).back().payload().size(), 62u);
    uint32_t ra_back[6] = {}, rb_back[6] = {};
    int32_t v = 0;
    ASSERT_EQ(tob_sys_get_jog_profile(kConn, 2, ra_back, rb_back, &v), 0);
    EXPECT_EQ(last_args(ctl.sim, 5201), le(2, 4));
    EXPECT_EQ(ra_back[0], 1u);
    EXPECT_EQ(rb_back[5], 16u);
    EXPECT_EQ(v, 99);
    // Thirteen is the full count for this read, six words for each record and one more. The last
    // value has index 12 and is therefore 112; fourteen values are refused below.
    ctl.sim.script(5201, Reply::ok(words_reply(13)));
    ASSERT_EQ(tob_sys_get_jog_profile(kConn, 2, ra_back, rb_back, &v), 0);
    EXPECT_EQ(v, 112);
    ctl.sim.script(5201, Reply::ok(words_reply(14)));
    EXPECT_EQ(tob_sys_get_jog_profile(kConn, 2, ra_back, rb_back, &v), 2);
}

// A reply that announces one value more than the call's maximum and carries only two words: the
// count is tested against the maximum before the words, so 2 (not 18), and every output keeps
// its value.
TEST_F(RuntimeTest, ProfileReadsTestTheCountBeforeTheWords) {
    open();
    // a, b and sel are set once and not refilled in the loop. As no call may store anything, a
    // change made by one row would also show in the rows after it.
    float a = -7, b = -7;
    int32_t o[7];
    uint32_t ra[6], rb[6];
    int16_t sel = -7;
    struct Case {
        const char* name;
        uint16_t cmd;
        uint32_t announced;  // the call's maximum plus one
        // std::function is used because these lambdas capture the outputs by reference, which a
        // plain function pointer cannot hold.
        std::function<uint16_t()> call;
    };
    const Case cases[] = {
        {"tob_gcode_get_speed_profile", 5031, 7,
         [&] { return tob_gcode_get_speed_profile(kConn, 1, &a, &b, &o[0], &o[1], &o[2], &o[3]); }},
        {"tob_gcode_get_start_position", 5029, 7, [&] { return tob_gcode_get_start_position(kConn, 1, ra); }},
        {"tob_glue_get_process_profile", 5101, 9,
         [&] { return tob_glue_get_process_profile(kConn, 1, &a, &b, &o[0], &o[1], &o[2], &o[3], &o[4]); }},
        {"tob_glue_get_speed_profile", 5105, 7,
         [&] { return tob_glue_get_speed_profile(kConn, 1, &a, &b, &o[0], &o[1], &o[2], &o[3]); }},
        {"tob_glue_get_drop_profile", 5103, 11,
         [&] { return tob_glue_get_drop_profile(kConn, &sel, &o[0], &o[1], &o[2], ra); }},
        {"tob_sys_get_jog_profile", 5201, 14, [&] { return tob_sys_get_jog_profile(kConn, 1, ra, rb, &o[0]); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::fill(std::begin(o), std::end(o), -7);
        std::fill(std::begin(ra), std::end(ra), 0xEEEEEEEEu);
        std::fill(std::begin(rb), std::end(rb), 0xEEEEEEEEu);
        // Twelve bytes: the count and two words. Both tests would fail on this reply, so the
        // status tells which one ran first. For the speed profile, for instance, 7 is above the
        // maximum of 6 and two words are fewer than 7.
        ctl.sim.script(c.cmd, Reply::ok(cat({le(c.announced, 4), le(0x11111111, 4), le(0x22222222, 4)})));
        EXPECT_EQ(c.call(), 2);
        EXPECT_EQ(a, -7.0f);
        EXPECT_EQ(b, -7.0f);
        EXPECT_EQ(sel, -7);
        EXPECT_EQ(std::vector<int32_t>(o, o + 7), std::vector<int32_t>(7, -7));
        EXPECT_EQ(std::vector<uint32_t>(ra, ra + 6), std::vector<uint32_t>(6, 0xEEEEEEEEu));
        EXPECT_EQ(std::vector<uint32_t>(rb, rb + 6), std::vector<uint32_t>(6, 0xEEEEEEEEu));
    }
}

// The whole request payload of the last command with this id, its sequence word zeroed.
Bytes last_payload(const mh::sim::ControllerSim& sim, uint16_t cmd) {
    const auto rs = sim.requests_for(cmd);
    // With no such request the result is empty, so the caller's comparison fails cleanly; calling
    // back() on an empty list would be undefined behaviour.
    if (rs.empty()) return {};
    Bytes p(rs.back().payload().begin(), rs.back().payload().end());
    // Bytes 4 and 5 hold the sequence word, which depends on how many requests went before.
    // Zeroing it lets the payload be compared with a fixed header; the size test keeps a shorter
    // payload from being written past its end.
    if (p.size() >= 6) p[4] = p[5] = 0;
    return p;
}
// A request header laid out by hand: length, command id, sequence 0.
Bytes head(uint16_t length, uint16_t cmd) { return cat({le(length, 2), le(cmd, 2), le(0, 2)}); }
// Goes by the bit pattern of the float. A numeric conversion would turn 1.5 into the integer 1.
Bytes f32le(float f) { return le(std::bit_cast<uint32_t>(f), 4); }
// The conversion to unsigned is modulo 2^32, so -2 becomes 0xFFFFFFFE, its two's complement form.
Bytes i32le(int32_t v) { return le(static_cast<uint32_t>(v), 4); }

// Every request of the process profiles and the clock, byte by byte: the selector first (a u16
// one zero-extended), then the values in the order of the call's arguments; each call logs the
// general shape under its own name.
TEST_F(RuntimeTest, ProcessProfileRequestsLaidOutByHand) {
    open();
    // The four bytes of each word differ and so do the words, so a wrong byte order, a swapped
    // word or an exchange of the two records shows in the comparison.
    const uint32_t rec_a[6] = {0xA1A2A3A4, 0xB1B2B3B4, 0xC1C2C3C4, 0xD1D2D3D4, 0xE1E2E3E4, 0xF1F2F3F4};
    const uint32_t rec_b[6] = {0x01020304, 0x11121314, 0x21222324, 0x31323334, 0x41424344, 0x51525354};
    Bytes rec_a_bytes, rec_b_bytes;
    for (uint32_t w : rec_a) rec_a_bytes = cat({rec_a_bytes, le(w, 4)});
    for (uint32_t w : rec_b) rec_b_bytes = cat({rec_b_bytes, le(w, 4)});
    struct Case {
        const char* name;
        uint16_t cmd;
        // Holds the call with its arguments already bound. The set calls need no outputs, while
        // the read calls write to the variables declared below, whose values are not looked at in
        // this test.
        std::function<uint16_t()> call;
        Bytes payload;
    };
    float fa = 0, fb = 0;
    int32_t o[7] = {};
    uint32_t ra[6] = {}, rb[6] = {};
    int16_t sel = 0;
    // The length given to head() counts the header itself, so it is the size of the whole payload:
    // 10 for a read with a selector and 6 for one without. In the gcode speed row 77 and 88 are
    // passed but missing from the expected payload. The drop row's 0xFEDC becomes DC FE 00 00,
    // zero-extended although its top bit is set.
    const Case cases[] = {
        {"tob_rtc_set_time", 383,
         [] { return tob_rtc_set_time(kConn, 0x01020304, -2, INT32_MAX, INT32_MIN, 5, 0x0A0B0C0D); },
         cat({head(30, 383), le(0x01020304, 4), i32le(-2), i32le(INT32_MAX), i32le(INT32_MIN), le(5, 4),
              le(0x0A0B0C0D, 4)})},
        {"tob_gcode_set_speed_profile", 5030,
         [] { return tob_gcode_set_speed_profile(kConn, 0xA1B2C3D4, 1.5f, -2.25f, 0x11223344, -5, 77, 88); },
         cat({head(26, 5030), le(0xA1B2C3D4, 4), f32le(1.5f), f32le(-2.25f), le(0x11223344, 4), i32le(-5)})},
        {"tob_gcode_set_start_position", 5028, [&] { return tob_gcode_set_start_position(kConn, 0x80000001, rec_a); },
         cat({head(34, 5028), le(0x80000001, 4), rec_a_bytes})},
        {"tob_glue_set_process_profile", 5100,
         [] { return tob_glue_set_process_profile(kConn, 7, -0.5f, 3.0e9f, 1, -2, 3, INT32_MIN, 0x7F000001); },
         cat({head(38, 5100), le(7, 4), f32le(-0.5f), f32le(3.0e9f), le(1, 4), i32le(-2), le(3, 4), i32le(INT32_MIN),
              le(0x7F000001, 4)})},
        {"tob_glue_set_speed_profile", 5104,
         [] { return tob_glue_set_speed_profile(kConn, 0xFFFFFFFF, 0.125f, 64.0f, 9, -9, 0x12345678, -0x12345678); },
         cat({head(34, 5104), le(0xFFFFFFFF, 4), f32le(0.125f), f32le(64.0f), le(9, 4), i32le(-9), le(0x12345678, 4),
              i32le(-0x12345678)})},
        {"tob_glue_set_drop_profile", 5102,
         [&] { return tob_glue_set_drop_profile(kConn, 0xFEDC, 2.5f, -7.75f, -300, rec_b); },
         cat({head(46, 5102), Bytes{0xDC, 0xFE, 0, 0}, f32le(2.5f), f32le(-7.75f), i32le(-300), rec_b_bytes})},
        {"tob_sys_set_jog_profile", 5200, [&] { return tob_sys_set_jog_profile(kConn, 0x8001, rec_a, rec_b, -77); },
         cat({head(62, 5200), Bytes{0x01, 0x80, 0, 0}, rec_a_bytes, rec_b_bytes, i32le(-77)})},
        {"tob_rtc_get_time", 382, [&] { return tob_rtc_get_time(kConn, &o[0], &o[1], &o[2], &o[3], &o[4], &o[5]); },
         head(6, 382)},
        {"tob_gcode_get_speed_profile", 5031,
         [&] { return tob_gcode_get_speed_profile(kConn, -3, &fa, &fb, &o[0], &o[1], &o[2], &o[3]); },
         cat({head(10, 5031), i32le(-3)})},
        {"tob_gcode_get_start_position", 5029, [&] { return tob_gcode_get_start_position(kConn, 0x7FFFFFFE, ra); },
         cat({head(10, 5029), le(0x7FFFFFFE, 4)})},
        {"tob_glue_get_process_profile", 5101,
         [&] { return tob_glue_get_process_profile(kConn, 0x10203, &fa, &fb, &o[0], &o[1], &o[2], &o[3], &o[4]); },
         cat({head(10, 5101), le(0x10203, 4)})},
        {"tob_glue_get_speed_profile", 5105,
         [&] { return tob_glue_get_speed_profile(kConn, INT32_MIN, &fa, &fb, &o[0], &o[1], &o[2], &o[3]); },
         cat({head(10, 5105), i32le(INT32_MIN)})},
        {"tob_glue_get_drop_profile", 5103,
         [&] { return tob_glue_get_drop_profile(kConn, &sel, &o[0], &o[1], &o[2], ra); }, head(6, 5103)},
        {"tob_sys_get_jog_profile", 5201, [&] { return tob_sys_get_jog_profile(kConn, 0xFFFE, ra, rb, &o[0]); },
         cat({head(10, 5201), Bytes{0xFE, 0xFF, 0, 0}})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ctl.sim.clear_requests();
        // A new capture for each row, so the expected list below can hold exactly one line.
        // Logging of successes is switched on just around the call.
        DebugCapture log;
        mh::link::g_nCtrlLogMode = 1;
        const uint16_t status = c.call();
        mh::link::g_nCtrlLogMode = mh::link::kCtrlLogFailures;
        EXPECT_EQ(status, 0);
        EXPECT_EQ(last_payload(ctl.sim, c.cmd), c.payload);
        EXPECT_EQ(log.calls(), (std::vector<std::string>{std::string(c.name) + ":ConnectNo:5,return:0\r\n"}));
    }
}

// The reads of the process profiles laid out by hand: each value into its out-parameter as the
// controller sent it, records as six words.
TEST_F(RuntimeTest, ProcessProfileRepliesLaidOutByHand) {
    open();
    float a = 0, b = 0;
    int32_t v[5] = {};
    // The announced count is 8 and the call has seven outputs; the final 0xEEEEEEEE must be
    // accepted and appear in none of them. The integers sit at the edges of the signed range, so
    // an unsigned or narrowed read would be noticed.
    ctl.sim.script(5101, Reply::ok(cat({le(8, 4), f32le(-1.25f), f32le(1.0e-3f), le(0x80000001, 4), i32le(-1),
                                        le(0x7FFFFFFF, 4), le(0x01020304, 4), le(0x0A0B0C0D, 4), le(0xEEEEEEEE, 4)})));
    ASSERT_EQ(tob_glue_get_process_profile(kConn, 1, &a, &b, &v[0], &v[1], &v[2], &v[3], &v[4]), 0);
    EXPECT_EQ(a, -1.25f);
    EXPECT_EQ(b, 1.0e-3f);
    EXPECT_EQ(std::vector<int32_t>(v, v + 5),
              (std::vector<int32_t>{INT32_MIN + 1, -1, INT32_MAX, 0x01020304, 0x0A0B0C0D}));
    int32_t w[4] = {};
    // The maximum of six values, all with an output. 0xFFFFFF00 is -256 and 0x80000000 is
    // INT32_MIN when read as signed words.
    ctl.sim.script(5031, Reply::ok(cat({le(6, 4), f32le(3.5f), f32le(-0.0625f), le(0xFFFFFF00, 4), le(11, 4),
                                        le(0x80000000, 4), le(0x00C0FFEE, 4)})));
    ASSERT_EQ(tob_gcode_get_speed_profile(kConn, 2, &a, &b, &w[0], &w[1], &w[2], &w[3]), 0);
    EXPECT_EQ(a, 3.5f);
    EXPECT_EQ(b, -0.0625f);
    EXPECT_EQ(std::vector<int32_t>(w, w + 4), (std::vector<int32_t>{-256, 11, INT32_MIN, 0x00C0FFEE}));
    uint32_t ra[6] = {}, rb[6] = {};
    int32_t last = 0;
    Bytes jog = le(13, 4);
    // Twelve words numbered in each of their bytes, so a value names its index: word 5 is
    // 0xC5050505 and must be the last of the first record, word 6 is 0xC6060606 and must open the
    // second.
    for (uint32_t i = 0; i < 12; ++i) jog = cat({jog, le(0xC0000000u + i * 0x01010101u, 4)});
    jog = cat({jog, i32le(-123456)});
    ctl.sim.script(5201, Reply::ok(jog));
    ASSERT_EQ(tob_sys_get_jog_profile(kConn, 3, ra, rb, &last), 0);
    EXPECT_EQ(ra[0], 0xC0000000u);
    EXPECT_EQ(ra[5], 0xC5050505u);
    EXPECT_EQ(rb[0], 0xC6060606u);
    EXPECT_EQ(rb[5], 0xCB0B0B0Bu);
    EXPECT_EQ(last, -123456);
    uint32_t pos[6] = {};
    ctl.sim.script(5029, Reply::ok(cat({le(6, 4), le(1, 4), le(0xFFFFFFFF, 4), le(3, 4), le(0x80000000, 4), le(5, 4),
                                        le(0x7FFFFFFF, 4)})));
    ASSERT_EQ(tob_gcode_get_start_position(kConn, 1, pos), 0);
    EXPECT_EQ(std::vector<uint32_t>(pos, pos + 6),
              (std::vector<uint32_t>{1, 0xFFFFFFFF, 3, 0x80000000, 5, 0x7FFFFFFF}));
    // A failed read stores nothing.
    ctl.sim.script(5029, Reply::status(24));
    // An error status from the controller is returned to the caller as it is, here 24.
    EXPECT_EQ(tob_gcode_get_start_position(kConn, 1, pos), 24);
    // The value is the one from the successful read before, so a failed read does not clear its
    // outputs either.
    EXPECT_EQ(pos[1], 0xFFFFFFFFu);
}

// The load read: eight data bytes; a shorter reply is 18, a longer one 100 (it passes the
// eight-byte capacity), and neither stores anything. Outputs are optional.
TEST_F(RuntimeTest, CpuMemStateReplies) {
    open();
    // The two successful-looking prefixes matter most: nine and twelve bytes begin with a valid
    // load and memory value and must still be refused, and four bytes hold a whole load value but
    // no memory value.
    struct Case {
        const char* name;
        Bytes data;
        uint16_t status;
    } cases[] = {
        {"eight bytes", cat({f32le(-99.5f), i32le(-2)}), 0},
        {"none", {}, 18},
        {"the load alone", f32le(33.0f), 18},
        {"seven bytes", Bytes{1, 2, 3, 4, 5, 6, 7}, 18},
        {"nine bytes", cat({f32le(-99.5f), i32le(-2), Bytes{0xEE}}), 100},
        {"twelve bytes", cat({f32le(-99.5f), i32le(-2), i32le(0x0A0B0C0D)}), 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both outputs start at 7, which no row delivers, so one pair of checks covers success,
        // where they change, and failure, where both must stay.
        float cpu = 7.0f;
        int32_t mem = 7;
        ctl.sim.script(5420, Reply::ok(c.data));
        EXPECT_EQ(tob_get_cpu_mem_state(kConn, &cpu, &mem), c.status);
        EXPECT_EQ(cpu, c.status == 0 ? -99.5f : 7.0f);
        EXPECT_EQ(mem, c.status == 0 ? -2 : 7);
        // The request is the bare header in each case, since this read has no arguments.
        EXPECT_EQ(last_payload(ctl.sim, 5420), head(6, 5420));
    }
    int32_t mem = 0;
    ctl.sim.script(5420, Reply::ok(cat({f32le(1.0f), le(0x7FFFFFFF, 4)})));
    // With no place for the load, the memory value must still be taken from bytes 4 to 7 of the
    // reply; skipping the null output may not shift the other one.
    ASSERT_EQ(tob_get_cpu_mem_state(kConn, nullptr, &mem), 0);
    EXPECT_EQ(mem, INT32_MAX);
}

// The user library requests byte by byte, and the log lines: the name as text, the first byte of
// the parameter block in hexadecimal (also after a failed read, from the caller's buffer).
TEST_F(RuntimeTest, UserLibraryRequestsAndLogLines) {
    open();
    DebugCapture log;
    mh::link::g_nCtrlLogMode = 1;
    ASSERT_EQ(tob_userlib_loadlibrary(kConn, "ab"), 0);
    // The name is sent with its terminating zero: six header bytes, two letters and the zero make
    // 9.
    EXPECT_EQ(last_payload(ctl.sim, 11000), cat({head(9, 11000), Bytes{'a', 'b', 0}}));
    const uint8_t block[3] = {0xFE, 0x01, 0x80};
    ASSERT_EQ(tob_userlib_set_parameter(kConn, -2, block, 3), 0);
    EXPECT_EQ(last_payload(ctl.sim, 11001), cat({head(13, 11001), i32le(-2), Bytes{0xFE, 0x01, 0x80}}));
    uint8_t back[4] = {0x5A, 0, 0, 0};
    ctl.sim.script(11002, Reply::ok(Bytes{0xAB, 0xCD}));
    // 0x10004 gives a capacity of 4 while the request carries the length as the full 32-bit value.
    // Two bytes come back, which is accepted, and the third byte of the buffer keeps its zero.
    ASSERT_EQ(tob_userlib_get_parameter(kConn, 0x01020304, back, 0x10004), 0);
    EXPECT_EQ(last_payload(ctl.sim, 11002), cat({head(14, 11002), le(0x01020304, 4), le(0x10004, 4)}));
    EXPECT_EQ(Bytes(back, back + 3), (Bytes{0xAB, 0xCD, 0}));
    // The capacity is the low 16 bits of the length: 2 here, so three bytes are too many.
    back[0] = 0x5A;
    ctl.sim.script(11002, Reply::ok(Bytes{1, 2, 3}));
    EXPECT_EQ(tob_userlib_get_parameter(kConn, 1, back, 0x10002), 100);
    EXPECT_EQ(back[0], 0x5A);
    // A long name is logged whole, a line break in it as a space.
    const std::string long_name = std::string(300, 'n') + "\r\n.so";
    // The carriage return and the line feed each become one space, so two spaces stand before
    // ".so" in the expected line. This keeps one call on one log line.
    ASSERT_EQ(tob_userlib_loadlibrary(kConn, long_name.c_str()), 0);
    mh::link::g_nCtrlLogMode = mh::link::kCtrlLogFailures;
    // Five lines in the order of the calls, the failed read among them, since mode 1 logs
    // successes and failures. Numbers are in decimal: the type 0x01020304 appears as 16909060 and
    // the length 0x10002 as 65538, not as its low 16 bits.
    EXPECT_EQ(log.calls(),
              (std::vector<std::string>{
                  "tob_userlib_loadlibrary:ConnectNo:5,pLibname:ab,return:0\r\n",
                  "tob_userlib_set_parameter:ConnectNo:5,type:-2,pParameter:fe,length:3,return:0\r\n",
                  "tob_userlib_get_parameter:ConnectNo:5,type:16909060,pParameter:ab,length:65540,"
                  "return:0\r\n",
                  "tob_userlib_get_parameter:ConnectNo:5,type:1,pParameter:5a,length:65538,return:100\r\n",
                  "tob_userlib_loadlibrary:ConnectNo:5,pLibname:" + std::string(300, 'n') + "  .so,return:0\r\n",
              }));
}

}  // namespace
}  // namespace MH_TEST_UNIT
}  // namespace
}  // namespace roadtest
