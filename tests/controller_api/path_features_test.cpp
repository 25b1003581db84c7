// List path features through the exported calls: the parameters and commands they send, the
// limits of the counted ones, the pack route of the DA outputs, the readers' failure marks and
// the log lines.
#include <bit>
#include <cmath>
#include <string>

#include "controller/axis_config_model.h"
#include "controller_commands/pack.h"
#include "param_writes.h"

namespace {
namespace MH_TEST_UNIT {  // this file's own, also in a unity build

using namespace roadtest;
using mh::sim::Reply;

}  // namespace MH_TEST_UNIT
}  // namespace
namespace {
namespace MH_TEST_UNIT {  // this file's own, also in a unity build

// Exercises the path calls against a simulated controller, checking both directions: the argument
// bytes or parameter writes that a call puts on the wire, and the values, failure marks and log
// lines it makes of an answer. Each test starts on an open connection, calls the exports and then
// looks at what the simulator recorded. Readers get either a value an earlier setter left in the
// simulator or a scripted reply, which serves one request and is then used up. A test that expects
// no traffic clears the recorded requests first. The log mode and the pack mode outlive a single
// call, so the tests that change them set them back.
class PathFeatureTest : public RoadTest {
protected:
    void SetUp() override {
        RoadTest::SetUp();
        open();
    }
    // The writes recorded since the last clear, in the order received, as "id/index=value".
    std::vector<std::string> writes() { return param_writes(ctl.sim); }
    // Built together with the fixture object, so it is attached to the simulator before SetUp
    // opens the connection.
    mh::sim::AxisConfigModel settings{ctl.sim};
};

}  // namespace MH_TEST_UNIT
}  // namespace
namespace {
namespace MH_TEST_UNIT {  // this file's own, also in a unity build

// Setters first, then the same values read back, then the same readers with their parameters gone.
TEST_F(PathFeatureTest, ParameterSettings) {
    // Seconds go out as whole milliseconds and never below 1: 0.0005 s is half a millisecond and
    // is written as 1, 0.25 s as 250, and -3 s also as 1.
    ASSERT_EQ(tob_set_vector_dec_stop_time(kConn, 1, 0.0005), 0);
    ASSERT_EQ(tob_set_vector_dec_stop_time(kConn, 1, 0.25), 0);
    ASSERT_EQ(tob_set_vector_dec_stop_time(kConn, 0, -3), 0);
    EXPECT_EQ(tob_set_vector_dec_stop_time(kConn, 0, std::nan("")), 2);
    // 3e6 s would be 3,000,000,000 ms, more than a signed 32-bit number holds (2,147,483,647).
    // Like NaN it is refused with 2 and leaves no entry in the list of writes below.
    EXPECT_EQ(tob_set_vector_dec_stop_time(kConn, 0, 3e6), 2);
    // Index Crd + 128 as a whole: one beyond 16 bits gives 2 and is not cut onto another index.
    EXPECT_EQ(tob_set_vector_dec_stop_time(kConn, 65500, 0.25), 2);
    // 65500 + 128 is 65628; cut to 16 bits it would be index 92. The reader refuses it as the
    // setter does and leaves the caller's value alone.
    double kept = 9;
    EXPECT_EQ(tob_get_vector_dec_stop_time(kConn, 65500, &kept), 2);
    EXPECT_EQ(kept, 9);
    // Only the enable becomes a write (137/2=1); the values 5000 and 0.1 do not show up among the
    // writes.
    ASSERT_EQ(tob_set_arc_limit(kConn, 2, 1, 5000, 0.1), 0);
    ASSERT_EQ(tob_set_arc_zone_limit_enable(kConn, 1), 0);
    ASSERT_EQ(tob_axis_follow_line_enable(kConn, 3, 1), 0);
    // The whole list in order, so a write from one of the refused calls would fail here too.
    EXPECT_EQ(writes(),
              (std::vector<std::string>{"89/129=1", "89/129=250", "89/128=1", "137/2=1", "313/0=1", "306/3=1"}));

    double time = 0;
    ASSERT_EQ(tob_get_vector_dec_stop_time(kConn, 1, &time), 0);
    EXPECT_EQ(time, 0.25);
    uint16_t enable = 0;
    // One variable serves for both double outputs: the reader stores neither of them, and 9 has to
    // survive.
    double untouched = 9;
    ASSERT_EQ(tob_get_arc_limit(kConn, 2, &enable, &untouched, &untouched), 0);
    EXPECT_EQ(enable, 1);
    EXPECT_EQ(untouched, 9);
    ASSERT_EQ(tob_get_axis_follow_line_enable(kConn, 3, &enable), 0);
    EXPECT_EQ(enable, 1);

    // Failed reads are marked in the value.
    for (uint16_t id : {89, 137, 306, 312, 313}) ctl.params.forget(id);
    // The status stays 0 although the parameter cannot be read, so a caller can tell only from the
    // value. All 32 bits set, taken as unsigned milliseconds, give 4294967.295 s; the byte-sized
    // enables give 255, and the axis status, a signed byte of -1 widened to 16 bits, gives 65535.
    ASSERT_EQ(tob_get_vector_dec_stop_time(kConn, 1, &time), 0);
    EXPECT_EQ(time, 4294967.295);
    ASSERT_EQ(tob_get_arc_limit(kConn, 2, &enable, nullptr, nullptr), 0);
    EXPECT_EQ(enable, 255);
    ASSERT_EQ(tob_get_arc_zone_limit_enable(kConn, &enable), 0);
    EXPECT_EQ(enable, 255);
    EXPECT_EQ(tob_get_arc_zone_limit_axis_status(kConn, 1), 65535);
    // The ids have to exist again before a value can be set for the next read.
    for (uint16_t id : {89, 137, 306, 312, 313}) ctl.params.define(id);
    // Low byte first, so the value is 0x80; as a signed byte that is -128, which widens to 0xFF80.
    ctl.params.set_value(312, 1, {0x80, 0, 0, 0});
    EXPECT_EQ(tob_get_arc_zone_limit_axis_status(kConn, 1), 0xFF80);
    // On a connection number that cannot exist these two readers still answer 0. The enable reader
    // leaves its output as it was, so 0 does not prove that a value was read.
    EXPECT_EQ(tob_get_arc_zone_limit_axis_status(255, 1), 0);
    enable = 7;
    EXPECT_EQ(tob_get_arc_zone_limit_enable(255, &enable), 0);
    EXPECT_EQ(enable, 7);
}

// Replies laid out by hand from the command tables, every field distinct, read through the
// exports.
TEST_F(PathFeatureTest, RepliesLaidByHand) {
    // 811: u16 enable at data 0, f64 fairing length at 2.
    ctl.sim.script(811, Reply::ok(cat({le(0x0203, 2), f64le(-0.75)})));
    uint16_t enable = 0;
    double a = 0, b = 0;
    ASSERT_EQ(tob_conti_get_fairing_enable(kConn, 0x0102, &enable, &a), 0);
    EXPECT_EQ(last_args(ctl.sim, 811), le(0x0102, 2));
    EXPECT_EQ(enable, 0x0203);
    EXPECT_EQ(a, -0.75);
    // 119: two f64.
    ctl.sim.script(119, Reply::ok(cat({f64le(1e10), f64le(-3.5)})));
    ASSERT_EQ(tob_read_vector_length_unit(kConn, 2, &a, &b), 0);
    EXPECT_EQ(a, 1e10);
    EXPECT_EQ(b, -3.5);
    // 285: 10 u8 enable, 11 f64 angle, 19 f64 speed.
    ctl.sim.script(285, Reply::ok(cat({{0x07}, f64le(135.5), f64le(0.125)})));
    // The outputs come in another order than the reply: the enable is first on the wire but last
    // in the call.
    ASSERT_EQ(tob_get_acuate_angle_config_params(kConn, 1, &a, &b, &enable), 0);
    EXPECT_EQ(enable, 7);
    EXPECT_EQ(a, 135.5);
    EXPECT_EQ(b, 0.125);
    // 283: 10 f64 Center[3], 34 f64 Radius, 42 u8 axis[3], 45 u8 AxisNum, 46 Source, 47 StopMode.
    const Bytes zone_tail = {0x0A, 0x0B, 0x0C, 0x02, 0x0D, 0x0E};
    ctl.sim.script(283, Reply::ok(cat({f64le(1.5), f64le(-2.5), f64le(3.5), f64le(40.25), zone_tail})));
    // Presets of 9 show which entries are written. The reply carries three axes and three centres
    // but a count of 2, so the third entries must stay 9 in spite of the 0x0C and 3.5 sent for
    // them.
    uint16_t axes[3] = {9, 9, 9}, num = 0, source = 0, stop = 0;
    double centre[3] = {9, 9, 9}, radius = 0;
    ASSERT_EQ(tob_get_arc_zone_limit_config_unit(kConn, axes, &num, centre, &radius, &source, &stop), 0);
    EXPECT_EQ(num, 2);
    EXPECT_EQ((std::vector<uint16_t>(axes, axes + 3)), (std::vector<uint16_t>{0x0A, 0x0B, 9}));
    EXPECT_EQ((std::vector<double>(centre, centre + 3)), (std::vector<double>{1.5, -2.5, 9}));
    EXPECT_EQ(radius, 40.25);
    EXPECT_EQ(source, 0x0D);
    EXPECT_EQ(stop, 0x0E);
    // 312: the low byte as a signed byte widened to 16 bits.
    ctl.sim.script(1, Reply::ok(le(0x12345680, 4)));
    EXPECT_EQ(tob_get_arc_zone_limit_axis_status(kConn, 2), 0xFF80);
    // 0x7F is the largest positive signed byte, so nothing is extended into the upper byte.
    ctl.sim.script(1, Reply::ok(le(0x1234567F, 4)));
    EXPECT_EQ(tob_get_arc_zone_limit_axis_status(kConn, 2), 0x7F);
    // 313 and 137, 306: the low byte.
    ctl.sim.script(1, Reply::ok(le(0xFFFFFF31, 4)));
    // The upper three bytes are all ones, so a reader that kept more than the low byte would not
    // give 0x31.
    ASSERT_EQ(tob_get_arc_zone_limit_enable(kConn, &enable), 0);
    EXPECT_EQ(enable, 0x31);
    ctl.sim.script(1, Reply::ok(le(0xFFFFFF32, 4)));
    ASSERT_EQ(tob_get_arc_limit(kConn, 1, &enable, nullptr, nullptr), 0);
    EXPECT_EQ(enable, 0x32);
    ctl.sim.script(1, Reply::ok(le(0xFFFFFF33, 4)));
    ASSERT_EQ(tob_get_axis_follow_line_enable(kConn, 1, &enable), 0);
    EXPECT_EQ(enable, 0x33);
    // 89 at index Crd + 128: unsigned milliseconds.
    ctl.sim.clear_requests();
    // The top bit is set: read as signed this would be a negative time, as unsigned it is
    // 2147483649 ms.
    ctl.sim.script(1, Reply::ok(le(0x80000001, 4)));
    ASSERT_EQ(tob_get_vector_dec_stop_time(kConn, 3, &a), 0);
    EXPECT_EQ(last_args(ctl.sim, 1), cat({le(89, 2), le(131, 2)}));
    EXPECT_EQ(a, 2147483.649);
}

TEST_F(PathFeatureTest, CommandsAndReplies) {
    ASSERT_EQ(tob_conti_set_fairing_enable(kConn, 1, 1, 0.5), 0);
    // Two bytes of coordinate system, two of enable, then the double: 12 bytes.
    EXPECT_EQ(last_args(ctl.sim, 810), cat({Bytes{1, 0, 1, 0}, f64le(0.5)}));
    uint16_t enable = 0;
    double length = 0;
    ASSERT_EQ(tob_conti_get_fairing_enable(kConn, 1, &enable, &length), 0);
    EXPECT_EQ(enable, 1);
    EXPECT_EQ(length, 0.5);
    // One missing output is enough for 2, even though the other pointer is good.
    EXPECT_EQ(tob_conti_get_fairing_enable(kConn, 1, nullptr, &length), 2);
    // Three bytes of the ten needed. The enable would be complete, but nothing is stored: both
    // outputs keep the values of the read before.
    ctl.sim.script(811, Reply::ok(Bytes{1, 0, 0}));
    EXPECT_EQ(tob_conti_get_fairing_enable(kConn, 1, &enable, &length), 18);
    EXPECT_EQ(enable, 1);
    EXPECT_EQ(length, 0.5);
    // A 12-byte reply is read as far as the ten bytes the call reads.
    ctl.sim.script(811, Reply::ok(cat({le(0x0304, 2), f64le(-12.125), Bytes{0xEE, 0xEF}})));
    ASSERT_EQ(tob_conti_get_fairing_enable(kConn, 1, &enable, &length), 0);
    EXPECT_EQ(enable, 0x0304);
    EXPECT_EQ(length, -12.125);

    ctl.sim.script(119, Reply::ok(cat({f64le(100), f64le(40)})));
    double total = 0, left = 0;
    ASSERT_EQ(tob_read_vector_length_unit(kConn, 2, &total, &left), 0);
    EXPECT_EQ(total, 100);
    EXPECT_EQ(left, 40);
    EXPECT_EQ(last_args(ctl.sim, 119), (Bytes{2, 0}));
    EXPECT_EQ(tob_read_vector_length_unit(kConn, 2, &total, nullptr), 2);
    // A 24-byte reply is read as far as the two values; 15 bytes are short, nothing stored.
    ctl.sim.script(119, Reply::ok(cat({f64le(2.5e6), f64le(-0.0625), f64le(99.0)})));
    ASSERT_EQ(tob_read_vector_length_unit(kConn, 2, &total, &left), 0);
    EXPECT_EQ(total, 2.5e6);
    EXPECT_EQ(left, -0.0625);
    // 8 + 7 bytes: the first double is whole and the second one byte short. The total still keeps
    // 2.5e6, so the two outputs change together or not at all.
    ctl.sim.script(119, Reply::ok(cat({f64le(1.0), Bytes(7, 0x11)})));
    EXPECT_EQ(tob_read_vector_length_unit(kConn, 2, &total, &left), 18);
    EXPECT_EQ(total, 2.5e6);
    EXPECT_EQ(left, -0.0625);

    // The acute-angle getter clears enable first; the doubles only on success.
    ctl.sim.script(285, Reply::status(35));
    double angle = 3, speed = 4;
    enable = 9;
    EXPECT_EQ(tob_get_acuate_angle_config_params(kConn, 0, &angle, &speed, &enable), 35);
    EXPECT_EQ(enable, 0);
    EXPECT_EQ(angle, 3);

    // The scripted refusal is used up, so the getter now returns what this setter sent.
    ASSERT_EQ(tob_set_acuate_angle_config_params(kConn, 1, 30.0, 5.0, 1), 0);
    ASSERT_EQ(tob_get_acuate_angle_config_params(kConn, 1, &angle, &speed, &enable), 0);
    EXPECT_EQ(angle, 30.0);
    EXPECT_EQ(speed, 5.0);
    EXPECT_EQ(enable, 1);

    // Arc zone: at most 3 axes; the getter fills at most 3 entries.
    {
        const uint16_t zone_axes[2] = {2, 5};
        const double zone_centre[2] = {1.5, -1.5};
        ASSERT_EQ(tob_set_arc_zone_limit_config_unit(kConn, zone_axes, 2, zone_centre, 7.5, 1, 2), 0);
        // One entry more than the zone has axes, to show that the getter stops at the count.
        uint16_t got_axes[3] = {9, 9, 9}, n = 0, source = 0, stop = 0;
        double got_centre[3] = {9, 9, 9}, radius = 0;
        ASSERT_EQ(tob_get_arc_zone_limit_config_unit(kConn, got_axes, &n, got_centre, &radius, &source, &stop), 0);
        EXPECT_EQ(n, 2);
        EXPECT_EQ((std::vector<uint16_t>(got_axes, got_axes + 3)), (std::vector<uint16_t>{2, 5, 9}));
        EXPECT_EQ((std::vector<double>(got_centre, got_centre + 3)), (std::vector<double>{1.5, -1.5, 9}));
        EXPECT_EQ(radius, 7.5);
        EXPECT_EQ(source, 1);
        EXPECT_EQ(stop, 2);
    }
    const uint16_t axes[4] = {0, 1, 2, 3};
    const double centre[4] = {1, 2, 3, 4};
    // Clears the traffic of the calls above, so that the empty check at the end speaks for the two
    // refused calls only.
    ctl.sim.clear_requests();
    EXPECT_EQ(tob_set_arc_zone_limit_config_unit(kConn, axes, 4, centre, 5, 0, 1), 2);
    const uint16_t seven_axes[7] = {0, 1, 2, 3, 4, 5, 6};
    const double seven[7] = {};
    EXPECT_EQ(tob_conti_force_set_position(kConn, 0, 7, seven_axes, seven), 2);
    EXPECT_TRUE(command_ids(ctl.sim).empty());
}

TEST_F(PathFeatureTest, XyzBuffersAndGcodeLines) {
    // 90 records of 16 bytes are 1440 bytes; with one byte for the coordinate system and one for
    // the count the request has 1442. The second call takes the same buffer as 45 records of 32
    // bytes and reaches the same size.
    std::vector<uint8_t> records(90 * 16, 0xAB);
    ASSERT_EQ(tob_conti_dxXYZLineBuff(kConn, 1, records.data(), 90), 0);
    const Bytes args = last_args(ctl.sim, 638);
    ASSERT_EQ(args.size(), 1442u);
    EXPECT_EQ(args[0], 1);
    EXPECT_EQ(args[1], 90);
    EXPECT_EQ(args[1441], 0xAB);
    ASSERT_EQ(tob_conti_dfXYZLineBuff(kConn, 1, records.data(), 45), 0);
    EXPECT_EQ(last_args(ctl.sim, 639).size(), 1442u);
    ctl.sim.clear_requests();
    // One record past the limit in each form. The buffer ends at 1440 bytes and 91 records would
    // need 1456, so the refusal has to come before any copying.
    EXPECT_EQ(tob_conti_dxXYZLineBuff(kConn, 1, records.data(), 91), 2);
    EXPECT_EQ(tob_conti_dfXYZLineBuff(kConn, 1, records.data(), 46), 2);
    EXPECT_EQ(tob_conti_dxXYZLineBuff(kConn, 1, nullptr, 1), 2);

    // With its closing zero this line takes 2045 bytes, and an insert adds four more for the line
    // number. Both are refused whole; the line is not cut to fit.
    const std::string long_line(2044, 'G');
    EXPECT_EQ(tob_gcode_add_line(kConn, long_line.c_str()), 2);
    EXPECT_EQ(tob_gcode_add_line(kConn, nullptr), 2);
    EXPECT_EQ(tob_gcode_insert_line(kConn, 3, long_line.c_str()), 2);
    // 510 words are 2040 bytes, refused in the same way.
    std::vector<int32_t> words(510, 1);
    EXPECT_EQ(tob_gcode_add_line_array(kConn, 510, words.data()), 2);
    EXPECT_TRUE(command_ids(ctl.sim).empty());

    ASSERT_EQ(tob_gcode_add_line(kConn, "G01 X1"), 0);
    // The closing zero is sent as part of the text.
    EXPECT_EQ(last_args(ctl.sim, 5000), (Bytes{'G', '0', '1', ' ', 'X', '1', 0}));
    ASSERT_EQ(tob_gcode_insert_line(kConn, 7, "M30"), 0);
    // The line number goes first as four bytes, low byte first, then the text with its zero.
    EXPECT_EQ(last_args(ctl.sim, 5002), (Bytes{7, 0, 0, 0, 'M', '3', '0', 0}));
    const int32_t two[2] = {1, -1};
    ASSERT_EQ(tob_gcode_add_line_array(kConn, 2, two), 0);
    // The words alone, four bytes each and low byte first; the request carries no count.
    EXPECT_EQ(last_args(ctl.sim, 5001), (Bytes{1, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF}));
}

TEST_F(PathFeatureTest, DaOutputDirectAndPacked) {
    ASSERT_EQ(tob_conti_set_da_output(kConn, 0, 1, 2.5), 0);
    // The direct command sends thousandths in 16 bits, low byte first: 2.5 becomes 2500, which is
    // 0x09C4.
    EXPECT_EQ(last_args(ctl.sim, 521), (Bytes{0, 0, 0, 0, 0, 1, 0xC4, 0x09}));
    EXPECT_EQ(tob_conti_set_da_output(kConn, 0, 1, std::nan("")), 2);

    // From here the output call appends to the connection's pack buffer and sends nothing.
    ASSERT_EQ(tob_conti_pack_on(kConn), 0);
    ctl.sim.clear_requests();
    ASSERT_EQ(tob_conti_set_da_output(kConn, 0, 1, 2.5), 0);
    EXPECT_TRUE(command_ids(ctl.sim).empty());
    uint8_t held[mh::ctrlcmd::kPackBufferSize] = {};
    const uint16_t fill = mh::ctrlcmd::pack_contents(kConn, held);
    // Guards the subtraction below, which would otherwise point before the buffer.
    ASSERT_GE(fill, 14);
    // The newest entry is at the end, so it is taken from the tail: two bytes each for the id, the
    // coordinate system and the channel, and eight for the value, 14 in all. Here the value is the
    // double itself, not thousandths.
    const Bytes entry(held + fill - 14, held + fill);
    EXPECT_EQ(entry, cat({Bytes{279 & 0xFF, 279 >> 8, 0, 0, 1, 0}, f64le(2.5)}));
    // The range is the direct command's in pack mode too: -32.768 to 32.767; beyond it, or NaN,
    // gives 2 and nothing is appended.
    ASSERT_EQ(tob_conti_set_da_output(kConn, 0, 1, -32.768), 0);
    // -32.768 is -32768 thousandths, the lowest 16-bit value, and is accepted. The fill level
    // after it is the mark that the refused calls must not move.
    const uint16_t in_range = mh::ctrlcmd::pack_contents(kConn, held);
    EXPECT_EQ(tob_conti_set_da_output(kConn, 0, 1, 32.768), 2);
    EXPECT_EQ(tob_conti_set_da_output(kConn, 0, 1, -32.769), 2);
    EXPECT_EQ(tob_conti_set_da_output(kConn, 0, 1, std::nan("")), 2);
    EXPECT_EQ(mh::ctrlcmd::pack_contents(kConn, held), in_range);
    EXPECT_TRUE(command_ids(ctl.sim).empty());
    // Comes after the check for no commands, which is about the output calls alone.
    tob_conti_pack_off(kConn);
}

TEST_F(PathFeatureTest, LogLines) {
    DebugCapture log;
    // In this mode successful calls are logged too, which the lines with return:0 below depend on.
    mh::link::g_nCtrlLogMode = 1;
    ctl.sim.script(811, Reply::ok(cat({Bytes{1, 0}, f64le(0.5)})));
    uint16_t enable = 0;
    double length = 0;
    tob_conti_get_fairing_enable(kConn, 1, &enable, &length);
    ctl.sim.script(285, Reply::status(35));
    double a = 0, s = 0;
    // The enable still holds 1 from the call before. The line shows 0, because the getter clears
    // it before the refusal and the log prints what the caller is left with.
    tob_get_acuate_angle_config_params(kConn, 2, &a, &s, &enable);
    const uint16_t axes[2] = {4, 5};
    const double centre[2] = {1.5, 2.5};
    // Gives one summary line, whose axis is the first of the list, and then one line for each axis
    // with its centre.
    tob_set_arc_zone_limit_config_unit(kConn, axes, 2, centre, 3, 0, 1);
    tob_set_vector_dec_stop_time(kConn, 1, 0.25);
    // The setter names the coordinate system "axis"; the reader keeps its parameter's name.
    double stop_time = 0;
    tob_get_vector_dec_stop_time(kConn, 1, &stop_time);
    tob_get_arc_zone_limit_axis_status(kConn, 1);
    // A refused connection reads 0 and is logged in this mode like any answer.
    EXPECT_EQ(tob_get_arc_zone_limit_axis_status(255, 1), 0);
    enable = 7;
    EXPECT_EQ(tob_get_arc_zone_limit_enable(255, &enable), 0);
    // Also puts the global mode back for whatever runs next.
    mh::link::g_nCtrlLogMode = mh::link::kCtrlLogFailures;
    // Status 0: no line in the failures-only mode.
    EXPECT_EQ(tob_get_arc_zone_limit_axis_status(255, 1), 0);
    EXPECT_EQ(tob_get_arc_zone_limit_enable(255, &enable), 0);
    // The complete list in call order, so a line from either of the last two calls would make it
    // fail.
    EXPECT_EQ(log.calls(),
              (std::vector<std::string>{
                  "tob_conti_get_fairing_enable:ConnectNo:5,Crd:1,enable:1.000000,fairing_length:0.500000,return:0\r\n",
                  "tob_get_acuate_angle_config_params:CardNo:5,Crd:2,acuate_angle:0.000000,angle_trans_speed:0.000000,"
                  "enable:0,return:35\r\n",
                  "tob_set_arc_zone_limit_config_unit:ConnectNo:5,axis:4,AxisNum:2,Radius:3.000000,StopMode:1,"
                  "return:0\r\n",
                  "tob_set_arc_zone_limit_config_unit:i:0,AxisList[i]:4,Center[i]:1.500000\r\n",
                  "tob_set_arc_zone_limit_config_unit:i:1,AxisList[i]:5,Center[i]:2.500000\r\n",
                  "tob_set_vector_dec_stop_time:ConnectNo:5,axis:1,time:0.250000,return:0\r\n",
                  "tob_get_vector_dec_stop_time:ConnectNo:5,Crd:1,time:0.250000,return:0\r\n",
                  "tob_get_arc_zone_limit_axis_status:ConnectNo:5,status:0\r\n",
                  "tob_get_arc_zone_limit_axis_status:ConnectNo:255,status:0\r\n",
                  "tob_get_arc_zone_limit_enable:ConnectNo:255,enable:7\r\n",
              }));
}
}  // namespace MH_TEST_UNIT
}  // namespace
