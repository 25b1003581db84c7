// RTCP kinematics against the simulated controller: every setting's request bytes and the
// values read back, the direction list, the conversions by the simulator's rules, the joint
// positions gathered from the axes, and the statuses of bad arguments and short replies.
#include <cmath>
#include <functional>

#include "road_fixture.h"

namespace {
namespace MH_TEST_UNIT {  // this file's own, also in a unity build

using namespace roadtest;
using mh::sim::Reply;

}  // namespace MH_TEST_UNIT
}  // namespace
namespace {
namespace MH_TEST_UNIT {  // this file's own, also in a unity build

// Expected bytes are built here by hand, low byte first: u16(2) gives 02 00. The tests compare
// them with what the simulator received, so a change of width or byte order in the library shows
// up as a mismatch.
Bytes u16(uint16_t v) { return le(v, 2); }
// The cast to unsigned keeps the two's complement pattern, so i32(-1) becomes FF FF FF FF and
// negative directions can be written as plain numbers.
Bytes i32(int32_t v) { return le(static_cast<uint32_t>(v), 4); }
// Joins the values in list order at 8 bytes a value with no count or padding, so f64s({1.5, -2,
// 3.25}) is 24 bytes. It also serves to compare doubles bit for bit.
Bytes f64s(std::initializer_list<double> v) {
    Bytes out;
    for (double d : v) {
        const Bytes b = f64le(d);
        out.insert(out.end(), b.begin(), b.end());
    }
    return out;
}

class RtcpTest : public RoadTest {
protected:
    // The base set-up runs first and open() after it, so the test bodies can use kConn straight
    // away.
    void SetUp() override {
        RoadTest::SetUp();
        open();
    }
};

}  // namespace MH_TEST_UNIT
}  // namespace
namespace {
namespace MH_TEST_UNIT {  // this file's own, also in a unity build

// Works in two halves that depend on each other: the table writes the settings of coordinate
// system 2, then the getters read the same settings back from the simulator. Changing a value in
// the table means changing the matching read below.
TEST_F(RtcpTest, SettingsRequestsAndValuesBack) {
    const double a[3] = {1.5, -2, 3.25}, b[3] = {4, 5, 6}, c[3] = {-7, 8.5, 9};
    // The halves differ in every position, so a dropped, repeated or reordered value changes the
    // expected bytes.
    const double offset[5] = {0.5, 1.5, 2.5, 3.5, 4.5};
    // One row pairs a library call with the command number it must send and the exact argument
    // bytes expected after it.
    struct Case {
        const char* name;
        std::function<uint16_t()> call;
        uint16_t cmd;
        Bytes args;
    };
    const Case cases[] = {
        {"type", [] { return tob_rtcp_set_kinematic_type(kConn, 2, 7); }, 2100, cat({u16(2), u16(7)})},
        {"enable", [] { return tob_rtcp_set_enable(kConn, 2, 1); }, 2102, cat({u16(2), u16(1)})},
        {"vector a", [&] { return tob_rtcp_set_vector_a(kConn, 2, a); }, 2104, cat({u16(2), f64s({1.5, -2, 3.25})})},
        {"vector b", [&] { return tob_rtcp_set_vector_b(kConn, 2, b); }, 2106, cat({u16(2), f64s({4, 5, 6})})},
        {"vector c", [&] { return tob_rtcp_set_vector_c(kConn, 2, c); }, 2108, cat({u16(2), f64s({-7, 8.5, 9})})},
        {"joint offset", [] { return tob_rtcp_set_rotate_joint_offset(kConn, 2, 10, 20, 30); }, 2110,
         cat({u16(2), f64s({10, 20, 30})})},
        {"tool", [] { return tob_rtcp_set_tool_length(kConn, 2, 125.5); }, 2114, cat({u16(2), f64s({125.5})})},
        {"position type", [] { return tob_rtcp_set_position_type(kConn, 2, 3); }, 2118, cat({u16(2), u16(3)})},
        {"rotate limits", [] { return tob_rtcp_set_max_rotate_param(kConn, 2, 90, 900); }, 2122,
         cat({u16(2), f64s({90, 900})})},
        {"workpiece mode", [] { return tob_rtcp_set_workpiece_mode(kConn, 2, 1, 4); }, 2124,
         cat({u16(2), u16(1), u16(4)})},
        {"workpiece offset", [&] { return tob_rtcp_set_workpiece_offset(kConn, 2, 4, offset); }, 2126,
         cat({u16(2), u16(4), f64s({0.5, 1.5, 2.5, 3.5, 4.5})})},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        // ASSERT rather than EXPECT, because a setting that was not stored would make the reads
        // after the loop fail for a misleading reason.
        ASSERT_EQ(k.call(), 0);
        EXPECT_EQ(last_args(ctl.sim, k.cmd), k.args);
    }
    // The arguments take 2 + 2 + 5 * 8 = 44 bytes, so a payload of 50 means 6 bytes besides them.
    // This pins the full size, which comparing the arguments alone would not.
    EXPECT_EQ(ctl.sim.requests_for(2126).back().payload().size(), 50u);

    uint16_t w1 = 0, w2 = 0;
    ASSERT_EQ(tob_rtcp_get_kinematic_type(kConn, 2, &w1), 0);
    // A getter sends just the coordinate system. The 7 expected next is the second argument of the
    // "type" row.
    EXPECT_EQ(last_args(ctl.sim, 2101), u16(2));
    EXPECT_EQ(w1, 7);
    ASSERT_EQ(tob_rtcp_get_enable(kConn, 2, &w1), 0);
    EXPECT_EQ(w1, 1);
    ASSERT_EQ(tob_rtcp_get_position_type(kConn, 2, &w1), 0);
    EXPECT_EQ(w1, 3);
    ASSERT_EQ(tob_rtcp_get_workpiece_mode(kConn, 2, &w1, &w2), 0);
    EXPECT_EQ(w1, 1);
    EXPECT_EQ(w2, 4);
    // One buffer of five serves both the three-value vectors and the five-value workpiece offset.
    // It is not cleared between reads, so the values checked below are ones the previous read did
    // not leave there.
    double v[5] = {};
    ASSERT_EQ(tob_rtcp_get_vector_a(kConn, 2, v), 0);
    EXPECT_EQ(Bytes(f64s({v[0], v[1], v[2]})), f64s({1.5, -2, 3.25}));
    ASSERT_EQ(tob_rtcp_get_vector_b(kConn, 2, v), 0);
    // Vector a left 3.25 in this slot, so 6 proves that the second read stored its own values.
    EXPECT_EQ(v[2], 6);
    ASSERT_EQ(tob_rtcp_get_vector_c(kConn, 2, v), 0);
    EXPECT_EQ(v[1], 8.5);
    double A = 0, B = 0, C = 0;
    ASSERT_EQ(tob_rtcp_get_rotate_joint_offset(kConn, 2, &A, &B, &C), 0);
    EXPECT_EQ(Bytes(f64s({A, B, C})), f64s({10, 20, 30}));
    ASSERT_EQ(tob_rtcp_get_tool_length(kConn, 2, &A), 0);
    EXPECT_EQ(A, 125.5);
    ASSERT_EQ(tob_rtcp_get_max_rotate_param(kConn, 2, &A, &B), 0);
    EXPECT_EQ(A, 90);
    EXPECT_EQ(B, 900);
    ASSERT_EQ(tob_rtcp_get_workpiece_offset(kConn, 2, 4, v), 0);
    // Unlike the other getters here, this one also sends the workpiece index, since offsets are
    // kept per index: 4 is the one written by the table.
    EXPECT_EQ(last_args(ctl.sim, 2127), cat({u16(2), u16(4)}));
    // The vector reads fill three values and v started as zeros, so 4.5 in the last slot can come
    // only from this read.
    EXPECT_EQ(v[4], 4.5);
}

// Replies laid out by hand: words at their top values, f64 values that are no simulator's, and
// the conversions' five values in reply order.
TEST_F(RtcpTest, RepliesLaidOutByHand) {
    uint16_t w1 = 0, w2 = 0;
    // The scripted reply stands in for the simulator's own answer, so the decoding is tested apart
    // from anything set earlier. 0xFFFE has its top bit set and two different bytes, which shows
    // up a lost high byte or a swap.
    ctl.sim.script(2101, Reply::ok(u16(0xFFFE)));
    ASSERT_EQ(tob_rtcp_get_kinematic_type(kConn, 15, &w1), 0);
    // 15 is the highest coordinate system accepted, and it travels as a two-byte word, low byte
    // first.
    EXPECT_EQ(last_args(ctl.sim, 2101), Bytes({0x0F, 0x00}));
    EXPECT_EQ(w1, 0xFFFE);
    // The two words differ in both bytes, so outputs stored in the wrong order would fail the
    // checks.
    ctl.sim.script(2125, Reply::ok(cat({u16(0x8001), u16(0x7FFF)})));
    ASSERT_EQ(tob_rtcp_get_workpiece_mode(kConn, 1, &w1, &w2), 0);
    EXPECT_EQ(w1, 0x8001);
    EXPECT_EQ(w2, 0x7FFF);
    double a = 0, b = 0, c = 0;
    // Values at the edges of a double: -1e300 is beyond the range of a float, 5e-324 is the
    // smallest positive subnormal, and -0.0 carries its sign in one bit. A detour through float or
    // text would lose them.
    ctl.sim.script(2111, Reply::ok(f64s({-1e300, 5e-324, -0.0})));
    ASSERT_EQ(tob_rtcp_get_rotate_joint_offset(kConn, 1, &a, &b, &c), 0);
    EXPECT_EQ(a, -1e300);
    EXPECT_EQ(b, 5e-324);
    // -0.0 == 0.0 is true, so an equality check could not see a lost sign; signbit can.
    EXPECT_TRUE(std::signbit(c));
    ctl.sim.script(2123, Reply::ok(f64s({123.0625, -7.5})));
    ASSERT_EQ(tob_rtcp_get_max_rotate_param(kConn, 1, &a, &b), 0);
    EXPECT_EQ(a, 123.0625);
    EXPECT_EQ(b, -7.5);
    int32_t dir[5] = {9, 9, 9, 9, 9};
    // The reply starts with a count, here 5, and the directions follow as signed 32-bit values.
    // The count itself must not land in dir[0], and values other than 1 and -1 must come through
    // unchanged.
    ctl.sim.script(2113, Reply::ok(cat({i32(5), i32(-1), i32(INT32_MIN), i32(0x7FFFFFFF), i32(2), i32(-3)})));
    ASSERT_EQ(tob_rtcp_get_joints_direction(kConn, 1, dir), 0);
    EXPECT_EQ(std::vector<int32_t>(dir, dir + 5), (std::vector<int32_t>{-1, INT32_MIN, INT32_MAX, 2, -3}));
    const double joints[5] = {1.5, -2.25, 3.125, -4.0625, 5e10};
    double pos[5] = {};
    // The scripted results share no value with the joints sent, so a call that merely copied its
    // input to the output would fail.
    ctl.sim.script(2121, Reply::ok(f64s({-9.5, 8.25, -7.125, 6.0625, -5e-10})));
    ASSERT_EQ(tob_rtcp_kinematics_inverse(kConn, 3, joints, pos), 0);
    EXPECT_EQ(last_args(ctl.sim, 2121), cat({u16(3), f64s({1.5, -2.25, 3.125, -4.0625, 5e10})}));
    EXPECT_EQ(std::vector<double>(pos, pos + 5), (std::vector<double>{-9.5, 8.25, -7.125, 6.0625, -5e-10}));
    // The _ex variant has its own command, 2128, so a script for 2120 would not reach it. The
    // values are powers of two and therefore exact in binary.
    ctl.sim.script(2128, Reply::ok(f64s({0.5, 0.25, 0.125, 0.0625, 0.03125})));
    ASSERT_EQ(tob_rtcp_kinematics_forward_ex(kConn, 3, joints, pos), 0);
    EXPECT_EQ(pos[4], 0.03125);
}

TEST_F(RtcpTest, JointDirections) {
    const int32_t dir[5] = {1, -1, 1, -1, 1};
    ASSERT_EQ(tob_rtcp_set_joints_direction(kConn, 3, dir), 0);
    // This command sends the coordinate system as four bytes rather than the usual two, and the
    // five directions follow without a count: 24 bytes in total.
    EXPECT_EQ(last_args(ctl.sim, 2112), cat({i32(3), i32(1), i32(-1), i32(1), i32(-1), i32(1)}));
    int32_t got[5] = {9, 9, 9, 9, 9};
    ASSERT_EQ(tob_rtcp_get_joints_direction(kConn, 3, got), 0);
    // The matching read sends the coordinate system as a single byte, so the two requests cannot
    // share one argument layout.
    EXPECT_EQ(last_args(ctl.sim, 2113), Bytes{3});
    EXPECT_EQ(std::vector<int32_t>(got, got + 5), std::vector<int32_t>(dir, dir + 5));

    // Fewer than five, more than five, or a refused read: nothing stored.
    ctl.rtcp.set_direction_count(2);
    // The successful read above left real directions in got. Refilling it with 9 makes even a
    // partial store visible in the checks below.
    std::fill(got, got + 5, 9);
    EXPECT_EQ(tob_rtcp_get_joints_direction(kConn, 3, got), 18);
    EXPECT_EQ(std::vector<int32_t>(got, got + 5), std::vector<int32_t>(5, 9));
    ctl.rtcp.set_direction_count(6);
    // Too many directions give 2, the status also used for bad arguments, while too few give 18. A
    // status from the controller, such as the 17 below, is passed on as it is.
    EXPECT_EQ(tob_rtcp_get_joints_direction(kConn, 3, got), 2);
    EXPECT_EQ(std::vector<int32_t>(got, got + 5), std::vector<int32_t>(5, 9));
    ctl.sim.script(2113, Reply::status(17));
    EXPECT_EQ(tob_rtcp_get_joints_direction(kConn, 3, got), 17);
    EXPECT_EQ(got[0], 9);
}

// At coordinate system 1 the simulator's forward rule works out as 2x + 1 and its inverse as (x -
// 1) / 2, so 5 becomes 11 one way and 2 the other. Exact comparison is fine, as these values have
// exact binary forms.
TEST_F(RtcpTest, ConversionsByTheControllersRules) {
    const double in[5] = {1, 2, 3, 4, 5};
    double out[5] = {};
    ASSERT_EQ(tob_rtcp_kinematics_forward(kConn, 1, in, out), 0);
    EXPECT_EQ(last_args(ctl.sim, 2120), cat({u16(1), f64s({1, 2, 3, 4, 5})}));
    EXPECT_EQ(std::vector<double>(out, out + 5), (std::vector<double>{3, 5, 7, 9, 11}));
    ASSERT_EQ(tob_rtcp_kinematics_forward_ex(kConn, 1, in, out), 0);
    // The same input of 5 gives 11 from the plain forward call, so 16 shows that the _ex request
    // was answered by a different rule.
    EXPECT_EQ(out[4], 16);
    ASSERT_EQ(tob_rtcp_kinematics_inverse(kConn, 1, in, out), 0);
    EXPECT_EQ(last_args(ctl.sim, 2121), cat({u16(1), f64s({1, 2, 3, 4, 5})}));
    EXPECT_EQ(std::vector<double>(out, out + 5), (std::vector<double>{0, 0.5, 1, 1.5, 2}));

    // A refused or short conversion leaves the output as it was.
    std::fill(out, out + 5, -1.0);
    ctl.sim.script(2120, Reply::status(24));
    EXPECT_EQ(tob_rtcp_kinematics_forward(kConn, 1, in, out), 24);
    // Four values are 32 bytes where five need 40. Had the call copied values before checking the
    // length, out[0] would now be 1.
    ctl.sim.script(2120, Reply::ok(f64s({1, 2, 3, 4})));
    EXPECT_EQ(tob_rtcp_kinematics_forward(kConn, 1, in, out), 18);
    EXPECT_EQ(out[0], -1.0);
}

TEST_F(RtcpTest, ShortRepliesGive18AndStoreNothing) {
    // The outputs start at values no scripted reply contains, so storing even the first value of a
    // short reply is noticed.
    double A = -1, B = -1, C = -1;
    uint16_t w = 99, w2 = 99;
    double v[5] = {-1, -1, -1, -1, -1};
    // Two of three values: the reply does hold a complete A and B, yet neither may be stored,
    // because the three outputs are filled together or not at all.
    ctl.sim.script(2111, Reply::ok(f64s({1, 2})));
    EXPECT_EQ(tob_rtcp_get_rotate_joint_offset(kConn, 0, &A, &B, &C), 18);
    ctl.sim.script(2123, Reply::ok(f64s({1})));
    EXPECT_EQ(tob_rtcp_get_max_rotate_param(kConn, 0, &A, &B), 18);
    ctl.sim.script(2101, Reply::ok({}));
    EXPECT_EQ(tob_rtcp_get_kinematic_type(kConn, 0, &w), 18);
    // One word of two. The mode is present and would be 1, but w must stay 99 along with w2.
    ctl.sim.script(2125, Reply::ok(u16(1)));
    EXPECT_EQ(tob_rtcp_get_workpiece_mode(kConn, 0, &w, &w2), 18);
    ctl.sim.script(2127, Reply::ok(f64s({1, 2, 3, 4})));
    EXPECT_EQ(tob_rtcp_get_workpiece_offset(kConn, 0, 0, v), 18);
    EXPECT_EQ(A, -1);
    EXPECT_EQ(B, -1);
    EXPECT_EQ(w, 99);
    EXPECT_EQ(w2, 99);
    EXPECT_EQ(v[0], -1);
}

// The position readers first read the listed axes, then send those values as joints through the
// forward conversion, command 2120. The tests therefore look at the request for the gathered
// joints and at out for the converted result.
TEST_F(RtcpTest, JointPositionsFromTheAxes) {
    ctl.axes.set_command_position(0, 1.5);
    ctl.axes.set_command_position(1, -2.25);
    ctl.axes.set_command_position(2, 10);
    // Only the actual position includes this offset: axis 1 gives -2.25 as a command position and
    // -2.25 + 0.5 = -1.75 as an actual one.
    ctl.axes.set_encoder_offset(1, 0.5);
    const uint16_t axes[3] = {0, 1, 2};
    double out[5] = {};
    ASSERT_EQ(tob_rtcp_get_command_pos(kConn, 1, 3, axes, out), 0);
    // Three axes are listed but the conversion takes five joints, so the unlisted ones are sent as
    // 0.
    EXPECT_EQ(last_args(ctl.sim, 2120), cat({u16(1), f64s({1.5, -2.25, 10, 0, 0})}));
    // The forward rule applied to the gathered joints: 2 * 1.5 + 1 = 4, 2 * -2.25 + 1 = -3.5, 2 *
    // 10 + 1 = 21, and the two zero joints become 1.
    EXPECT_EQ(std::vector<double>(out, out + 5), (std::vector<double>{4, -3.5, 21, 1, 1}));
    ASSERT_EQ(tob_rtcp_get_actual_pos(kConn, 1, 3, axes, out), 0);
    EXPECT_EQ(last_args(ctl.sim, 2120), cat({u16(1), f64s({1.5, -1.75, 10, 0, 0})}));

    // Axis 255 reads every axis; the first value is the joint and nothing runs over.
    const uint16_t all[1] = {255};
    ASSERT_EQ(tob_rtcp_get_command_pos(kConn, 0, 1, all, out), 0);
    // Axes 1 and 2 still stand at -2.25 and 10, so the zeros after 1.5 show that their positions
    // did not spill into the following joints.
    EXPECT_EQ(last_args(ctl.sim, 2120), cat({u16(0), f64s({1.5, 0, 0, 0, 0})}));
}

TEST_F(RtcpTest, BadArgumentsSendNothing) {
    // Five entries is the most the readers accept. The row with AxisNum 6 must be refused on the
    // count alone, since the list has no sixth entry to read.
    const uint16_t axes[5] = {0, 1, 2, 3, 4};
    // The controller has six axes and no extension: axes 6 and 200 are extension axes no one reads.
    const uint16_t extension_second[2] = {0, 6};
    const uint16_t extension_last[5] = {0, 1, 2, 3, 200};
    const double in[5] = {1, 2, 3, 4, 5};
    // The NaN sits in the second place, so a check of only the first value would let it through.
    const double bad[5] = {1, NAN, 3, 4, 5};
    double out[5] = {};
    uint16_t w = 0;
    // d, w and dirs are valid arguments that let a row be wrong in just the one respect it names.
    double d = 0;
    int32_t dirs[5] = {1, 1, 1, 1, 1};
    struct Case {
        const char* name;
        std::function<uint16_t()> call;
        uint16_t status;
    };
    // Status 2 marks a bad argument and 9 a connection number that is refused, as 255 and 300 are
    // in the last two rows.
    const Case cases[] = {
        {"AxisNum 0", [&] { return tob_rtcp_get_command_pos(kConn, 0, 0, axes, out); }, 2},
        {"AxisNum 6", [&] { return tob_rtcp_get_actual_pos(kConn, 0, 6, axes, out); }, 2},
        {"no AxisList", [&] { return tob_rtcp_get_actual_pos(kConn, 0, 2, nullptr, out); }, 2},
        {"no output", [&] { return tob_rtcp_get_actual_pos(kConn, 0, 2, axes, nullptr); }, 2},
        {"no joints", [&] { return tob_rtcp_kinematics_forward(kConn, 0, nullptr, out); }, 2},
        {"no result", [&] { return tob_rtcp_kinematics_inverse(kConn, 0, in, nullptr); }, 2},
        {"NaN joint", [&] { return tob_rtcp_kinematics_forward_ex(kConn, 0, bad, out); }, 2},
        {"NaN offset", [&] { return tob_rtcp_set_workpiece_offset(kConn, 0, 0, bad); }, 2},
        {"inf tool", [&] { return tob_rtcp_set_tool_length(kConn, 0, INFINITY); }, 2},
        {"NaN speed", [&] { return tob_rtcp_set_max_rotate_param(kConn, 0, NAN, 1); }, 2},
        {"NaN joint offset", [&] { return tob_rtcp_set_rotate_joint_offset(kConn, 0, 0, 0, NAN); }, 2},
        {"no vector", [&] { return tob_rtcp_set_vector_b(kConn, 0, nullptr); }, 2},
        {"no vector out", [&] { return tob_rtcp_get_vector_c(kConn, 0, nullptr); }, 2},
        {"no type out", [&] { return tob_rtcp_get_kinematic_type(kConn, 0, nullptr); }, 2},
        {"one of three", [&] { return tob_rtcp_get_rotate_joint_offset(kConn, 0, &d, nullptr, &d); }, 2},
        {"one of two", [&] { return tob_rtcp_get_max_rotate_param(kConn, 0, &d, nullptr); }, 2},
        {"mode index", [&] { return tob_rtcp_get_workpiece_mode(kConn, 0, &w, nullptr); }, 2},
        {"no dirs", [&] { return tob_rtcp_set_joints_direction(kConn, 0, nullptr); }, 2},
        {"no dirs out", [&] { return tob_rtcp_get_joints_direction(kConn, 0, nullptr); }, 2},
        {"no offset out", [&] { return tob_rtcp_get_workpiece_offset(kConn, 0, 0, nullptr); }, 2},
        // Coordinate systems are 0 to 15: 16 is refused before anything, a position read included.
        {"Crd 16 set", [&] { return tob_rtcp_set_kinematic_type(kConn, 16, 1); }, 2},
        {"Crd 16 get", [&] { return tob_rtcp_get_tool_length(kConn, 16, &d); }, 2},
        {"Crd 16 directions", [&] { return tob_rtcp_get_joints_direction(kConn, 16, dirs); }, 2},
        {"Crd 300 directions", [&] { return tob_rtcp_set_joints_direction(kConn, 300, dirs); }, 2},
        {"Crd 16 vector", [&] { return tob_rtcp_set_vector_a(kConn, 16, in); }, 2},
        {"Crd 16 offset", [&] { return tob_rtcp_set_workpiece_offset(kConn, 16, 0, in); }, 2},
        {"Crd 65535 forward", [&] { return tob_rtcp_kinematics_forward(kConn, 65535, in, out); }, 2},
        {"Crd 16 inverse", [&] { return tob_rtcp_kinematics_inverse(kConn, 16, in, out); }, 2},
        {"Crd 16 positions", [&] { return tob_rtcp_get_command_pos(kConn, 16, 2, axes, out); }, 2},
        {"Crd 16 actual", [&] { return tob_rtcp_get_actual_pos(kConn, 16, 2, axes, out); }, 2},
        // A command position of an extension axis with no extension there: refused before the
        // first axis is read, wherever the list names it.
        {"extension axis second", [&] { return tob_rtcp_get_command_pos(kConn, 1, 2, extension_second, out); }, 2},
        {"extension axis last", [&] { return tob_rtcp_get_command_pos(kConn, 1, 5, extension_last, out); }, 2},
        {"number", [&] { return tob_rtcp_set_enable(255, 0, 1); }, 9},
        {"number get", [&] { return tob_rtcp_get_tool_length(300, 0, &d); }, 9},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        // EXPECT lets the remaining rows run after a mismatch, and the trace above names the row
        // that failed.
        EXPECT_EQ(k.call(), k.status);
    }
    // Checked once for the whole table, so a failure here says that some row sent a request but
    // not which one.
    EXPECT_TRUE(trace(ctl.sim).empty());
}

// In this mode only failing calls are logged: four calls are made, and the successful
// tob_rtcp_set_kinematic_type must leave no line.
TEST_F(RtcpTest, LogLines) {
    mh::link::g_nCtrlLogMode = mh::link::kCtrlLogFailures;
    DebugCapture log;
    const double joints[5] = {1, 2, 3, 4, 5};
    double out[5] = {};
    ctl.sim.script(2120, Reply::status(17));
    EXPECT_EQ(tob_rtcp_kinematics_forward(kConn, 1, joints, out), 17);
    EXPECT_EQ(tob_rtcp_set_kinematic_type(kConn, 1, 2), 0);
    const uint16_t axes[1] = {0};
    // AxisNum 6 is refused before the one-entry list is read. Its log line still prints the count
    // as given, and out as it stands: zeros, since the failed conversion above stored nothing.
    EXPECT_EQ(tob_rtcp_get_actual_pos(kConn, 1, 6, axes, out), 2);
    EXPECT_EQ(tob_rtcp_set_enable(kConn, 16, 1), 2);
    // Comparing the whole list checks order and absence as well as text. The forward line prints
    // only the first three of the five joints.
    EXPECT_EQ(log.calls(), (std::vector<std::string>{
                               "tob_rtcp_kinematics_forward:ConnectNo:5,Crd:1,joint_pos[0]:1.000000,joint_pos[1]:"
                               "2.000000,joint_pos[2]:3.000000,return:17\r\n",
                               "tob_rtcp_get_actual_pos:ConnectNo:5,Crd:1,AxisNum:6,actual_pos[0]:0.000000,"
                               "actual_pos[1]:0.000000,actual_pos[2]:0.000000,actual_pos[3]:0.000000,"
                               "actual_pos[4]:0.000000,return:2\r\n",
                               "tob_rtcp_set_enable:ConnectNo:5,Crd:16,enable:1,return:2\r\n",
                           }));
}

// The position readers log their own line after those of the reads and of the forward
// conversion they are built on, each under the log rule.
TEST_F(RtcpTest, PositionReadersLogTheCallsTheyAreBuiltOn) {
    // This mode logs successful calls too, which is what makes the inner calls visible.
    mh::link::g_nCtrlLogMode = 1;
    ctl.axes.set_command_position(0, 1.5);
    ctl.axes.set_command_position(1, -2.25);
    DebugCapture log;
    const uint16_t axes[2] = {0, 1};
    double out[5] = {};
    // By the simulator's rule the first two results would be 4 and -3.5. The scripted values keep
    // the results in the last log line clearly apart from the joints in the line before it.
    ctl.sim.script(2120, Reply::ok(f64s({10.5, -20.25, 30, 40, 50})));
    ASSERT_EQ(tob_rtcp_get_command_pos(kConn, 1, 2, axes, out), 0);
    // Two axis reads, one conversion, then the reader's own line. joint_pos[2] is 0 because only
    // two axes were listed.
    EXPECT_EQ(log.calls(),
              (std::vector<std::string>{
                  "tob_get_position_unit:ConnectNo:5,axis:0,pos:1.500000,return:0\r\n",
                  "tob_get_position_unit:ConnectNo:5,axis:1,pos:-2.250000,return:0\r\n",
                  "tob_rtcp_kinematics_forward:ConnectNo:5,Crd:1,joint_pos[0]:1.500000,joint_pos[1]:-2.250000,"
                  "joint_pos[2]:0.000000,return:0\r\n",
                  "tob_rtcp_get_command_pos:ConnectNo:5,Crd:1,AxisNum:2,command_pos[0]:10.500000,"
                  "command_pos[1]:-20.250000,command_pos[2]:30.000000,command_pos[3]:40.000000,"
                  "command_pos[4]:50.000000,return:0\r\n",
              }));
}

// A direction list shorter than its count is a failure: 18, and nothing is stored.
TEST_F(RtcpTest, ShortDirectionList) {
    // The first reply promises three directions but holds two, 12 bytes instead of 16. The second
    // is 2 bytes long and ends inside the four-byte count itself.
    const Bytes replies[] = {cat({i32(3), i32(1), i32(2)}), u16(1)};
    for (const Bytes& r : replies) {
        // Declared inside the loop so that the second reply is also judged against untouched 9s.
        int32_t got[5] = {9, 9, 9, 9, 9};
        ctl.sim.script(2113, Reply::ok(r));
        EXPECT_EQ(tob_rtcp_get_joints_direction(kConn, 3, got), 18);
        EXPECT_EQ(std::vector<int32_t>(got, got + 5), std::vector<int32_t>(5, 9));
    }
}
}  // namespace MH_TEST_UNIT
}  // namespace
