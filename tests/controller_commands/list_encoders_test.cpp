// Continuous-list encoders: exact request bytes of every number form, slot refusals before
// anything is built, the checked thousandths, and the replies of the readers.
#include <bit>
#include <cmath>
#include <limits>

#include "controller_commands/lists.h"
#include "controller_fixture.h"

namespace {
namespace MH_TEST_UNIT {  // this file's own, also in a unity build

using namespace ctrltest;
using namespace mh::ctrlcmd;

}  // namespace MH_TEST_UNIT
}  // namespace
namespace {
namespace MH_TEST_UNIT {  // this file's own, also in a unity build

// The low byte goes first: 2500 is 0x09C4 and becomes C4 09.
Bytes le16(uint16_t v) { return {static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8)}; }
Bytes f32le(float v) { return le32(std::bit_cast<uint32_t>(v)); }
Bytes f64le(double v) { return le64(std::bit_cast<uint64_t>(v)); }
Bytes zeros(size_t n) { return Bytes(n, 0); }
// A whole payload (sequence word 0): length, command id, sequence, arguments.
Bytes payload(uint16_t cmd, const Bytes& args) {
    // Derives the length from the arguments, so the cases state only what follows the six header
    // bytes. Two 2-byte arguments give 10. Some case names add the total size as a cross-check.
    return cat({le16(static_cast<uint16_t>(6 + args.size())), le16(cmd), le16(0), args});
}

// Keeps the request comparison in one place for all tests of the encoders: script or call first,
// then compare the last request with a payload whose sequence word is 0.
class ListEncoders : public ControllerTest {
protected:
    // An empty result means that no request arrived, and it cannot equal an expected payload,
    // which has at least its header.
    Bytes last() {
        const auto rs = commands(sim);
        return rs.empty() ? Bytes{} : payload_without_seq(rs.back());
    }
};

// The cases pass these arrays with a count and so use only the first entries, or start further in,
// as kAxes + 3 does. The targets include a negative and a fractional value to show sign and
// scaling. Changing an entry changes the expected bytes of several cases.
const uint16_t kAxes[] = {0, 1, 2, 3};
const double kTargets[] = {10.0, -2.5, 7.25, 1.0};
const double kCentres[] = {1.0, 2.0, 3.0, 4.0};

}  // namespace MH_TEST_UNIT
}  // namespace
namespace {
namespace MH_TEST_UNIT {  // this file's own, also in a unity build

// Compares the number forms of the line and arc commands. Axis numbers fill a fixed block of 8 or
// 16 one-byte slots, padded with zeros, while the targets after it are packed and take only as
// many entries as there are axes.
TEST_F(ListEncoders, SegmentGoldens) {
    // The two-axis milli line has 6 header bytes, 3 leading bytes, 8 slots, a 4-byte mark, 1 byte
    // and two 4-byte targets: 30 in all. With 16 slots the targets start at 6 + 3 + 16 + 4 + 1 =
    // 30, so three doubles end at 54. The byte before the targets is 3 in the milli form and 0 in
    // the others.
    struct Case {
        const char* name;
        std::function<int32_t()> call;
        Bytes expected;
    } cases[] = {
        {"milli line of 2 axes (30 bytes)", [&] { return QXTOB_Conti_LineMilli(kConn, 0, 1, 2, kAxes, kTargets, 5); },
         payload(174, cat({{0, 1, 2, 0, 1}, zeros(6), le32(5), {3}, le32(10000), le32(static_cast<uint32_t>(-2500))}))},
        {"float8 line of 2 axes", [&] { return QXTOB_Conti_LineFloat(kConn, 1, 0, 2, kAxes, kTargets, 9); },
         payload(174, cat({{1, 0, 2, 0, 1}, zeros(6), le32(9), {0}, f32le(10.0f), f32le(-2.5f)}))},
        {"float16 line of 1 axis",
         [&] { return QXTOB_Conti_LineFloatWide(kConn, 2, 1, 1, kAxes + 3, kTargets + 2, -1); },
         payload(174, cat({{2, 1, 1, 3}, zeros(15), le32(0xFFFFFFFF), {0}, f32le(7.25f)}))},
        {"double line of 3 axes (54 bytes, targets at 30, 38, 46)",
         [&] { return QXTOB_Conti_LineDouble(kConn, 0, 1, 3, kAxes, kTargets, 0); },
         payload(174, cat({{0, 1, 3, 0, 1, 2}, zeros(13), le32(0), {0}, f64le(10.0), f64le(-2.5), f64le(7.25)}))},
        {"changeable line, always absolute",
         [&] { return QXTOB_Conti_LineChangePos(kConn, 3, 1, kAxes + 1, kTargets, 4); },
         payload(645, cat({{3, 1, 1, 1}, zeros(15), le32(4), {0}, f64le(10.0)}))},
        {"float8 centre arc of 4 axes (68 bytes, B[3] zero)",
         [&] {
             // The field s is not assigned and goes out as its default 0.0. With kind 0 the fourth
             // centre value, 4.0 in kCentres, is replaced by zero, though its slot is still sent.
             ArcSegment a;
             a.crd = 1, a.n = 4, a.axes = kAxes, a.a = kTargets, a.b = kCentres, a.direction = 1, a.kind = 0,
             a.posi_mode = 1, a.mark = 6, a.circle = 2;
             return QXTOB_Conti_Arc(kConn, ListForm::kFloat8, a);
         },
         payload(175, cat({{1, 4, 0, 1, 2, 3},
                           zeros(4),
                           le32(6),
                           {0, 1, 1, 3},
                           f32le(0.0f),
                           le32(0),
                           le32(2),
                           f32le(10.0f),
                           f32le(-2.5f),
                           f32le(7.25f),
                           f32le(1.0f),
                           f32le(1.0f),
                           f32le(2.0f),
                           f32le(3.0f),
                           zeros(4)}))},
        {"milli radius arc carries every B entry",
         [&] {
             // With kind 2 all four B entries are sent, unlike the centre arc above. This form
             // scales s as well as the positions, so 2.5 becomes 2500, and it uses 16 axis slots
             // where the float8 arc uses 8.
             ArcSegment a;
             a.n = 4, a.axes = kAxes, a.a = kTargets, a.b = kCentres, a.s = 2.5, a.kind = 2, a.mark = 1;
             return QXTOB_Conti_Arc(kConn, ListForm::kMilli, a);
         },
         payload(175, cat({{0, 4, 0, 1, 2, 3},
                           zeros(12),
                           le32(1),
                           {2, 0, 0, 3},
                           le32(2500),
                           le32(0),
                           le32(0),
                           le32(10000),
                           le32(static_cast<uint32_t>(-2500)),
                           le32(7250),
                           le32(1000),
                           le32(1000),
                           le32(2000),
                           le32(3000),
                           le32(4000)}))},
        {"double arc of 1 axis",
         [&] {
             // With one axis, one A and one B value follow the fixed part. In this form s widens
             // to eight bytes too, which moves everything after it by four bytes compared with the
             // float forms.
             ArcSegment a;
             a.n = 1, a.axes = kAxes, a.a = kTargets, a.b = kCentres, a.s = 90.0, a.kind = 3, a.circle = 1;
             return QXTOB_Conti_Arc(kConn, ListForm::kDouble, a);
         },
         payload(175, cat({{0, 1, 0},
                           zeros(15),
                           le32(0),
                           {3, 0, 0, 3},
                           f64le(90.0),
                           le32(0),
                           le32(1),
                           f64le(10.0),
                           f64le(1.0)}))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Makes sure that last() can only return a request of this case.
        sim.clear_requests();
        ASSERT_EQ(c.call(), 0);
        EXPECT_EQ(last(), c.expected);
    }
    // Looks at the last case of the table, the double arc of one axis, and adds up to 64 bytes. A
    // case appended after it would break this check.
    EXPECT_EQ(last().size(), 6u + 3 + 15 + 4 + 4 + 8 + 8 + 8 + 8);
}

// Covers the list commands that are not segments. Several take their arguments in an order that
// differs from the wire: the velocity move receives 5.0 before 0.5 but sends 0.5 first, and it
// moves the mark from last place to first.
TEST_F(ListEncoders, ActionAndControlGoldens) {
    // Narrow and wide calls share a command id, 172 for IO actions and 173 for waits, and the wide
    // IO number takes four bytes instead of one. That makes 24 against 27 bytes and 17 against 20.
    // In the DA follow speed, -100.0 and -0.1 are sent as magnitudes, 100000 and 100, while -7.0
    // and -0.5 keep their sign.
    struct Case {
        const char* name;
        std::function<int32_t()> call;
        Bytes expected;
    } cases[] = {
        {"narrow IO action (24 bytes)", [&] { return QXTOB_Conti_IoAction(kConn, 1, 5, 7, 1, 2, 3, 1500, 0.5); },
         payload(172, cat({{1, 5}, zeros(4), {7, 1, 2, 3}, le32(1500), f32le(0.5f)}))},
        {"wide IO action (27 bytes)", [&] { return QXTOB_Conti_IoActionWide(kConn, 1, 6, 70000, 1, 250, 0.0); },
         payload(172, cat({{1, 6}, zeros(4), le32(70000), {1, 0, 0}, le32(250), f32le(0.0f)}))},
        {"narrow wait (17 bytes)", [&] { return QXTOB_Conti_WaitInput(kConn, 2, 8, 4, 1, 3000); },
         payload(173, cat({{2}, le32(8), {4, 1}, le32(3000)}))},
        {"wide wait (20 bytes)", [&] { return QXTOB_Conti_WaitInputWide(kConn, 2, 8, 300, 0, 3000); },
         payload(173, cat({{2}, le32(8), le32(300), {0}, le32(3000)}))},
        {"wait with action", [&] { return QXTOB_Conti_WaitInputAction(kConn, 1, 2, 1, 500, 3, 9); },
         payload(160, cat({le32(1), le32(2), le32(1), le32(500), le32(3), le32(9)}))},
        {"open list",
         [&] {
             // The 16-bit axis numbers are sent as one byte each, and no padding follows them: two
             // axes give two bytes after the count.
             const uint16_t axes[] = {0, 2};
             return QXTOB_Conti_OpenList(kConn, 3, 2, axes);
         },
         payload(161, {3, 2, 0, 2})},
        {"open list without axes", [&] { return QXTOB_Conti_OpenList(kConn, 0, 0, nullptr); }, payload(161, {0, 0})},
        {"dwell", [&] { return QXTOB_Conti_Delay(kConn, 1, 7, 250); }, payload(171, cat({{1}, le32(7), le32(250)}))},
        {"list velocity move", [&] { return QXTOB_Conti_Vmove(kConn, 1, 2, 5.0, 0.5, 1, 3); },
         payload(491, cat({le32(3), {1, 2}, f64le(0.5), f64le(5.0), {1}}))},
        {"list velocity stop", [&] { return QXTOB_Conti_VmoveStop(kConn, 1, 2, 0.25, 4); },
         payload(492, cat({le32(4), {1, 2}, f64le(0.25)}))},
        {"list axis stop", [&] { return QXTOB_Conti_StopAxis(kConn, 1, 2, 0.25, 4); },
         payload(498, cat({le32(4), {1, 2}, f64le(0.25)}))},
        {"DA enable", [&] { return QXTOB_Conti_SetDaEnable(kConn, 1, 1, 2, 5); },
         payload(531, cat({zeros(4), le32(5), {1, 2, 1}}))},
        {"DA output 2.5 V", [&] { return QXTOB_Conti_SetDaOutput(kConn, 1, 0, 2500); },
         payload(521, cat({zeros(4), {1, 0}, le16(2500)}))},
        {"DA follow speed",
         [&] { return QXTOB_Conti_SetDaFollowSpeed(kConn, 1, 2, -100.0, -7.0, -0.5, 0.25, -0.1, 0.2); },
         payload(524, cat({zeros(4),
                           {1, 2},
                           le16(static_cast<uint16_t>(-7000)),
                           le32(100000),
                           le32(static_cast<uint32_t>(-500)),
                           le32(250),
                           le32(100),
                           le32(200)}))},
        {"arc zone limit of 2 axes",
         [&] {
             // The centre always takes three doubles and the axis list three bytes, so with two
             // axes the third of each is zero. The radius follows the centre block, and the count
             // comes after the axis bytes.
             const uint16_t axes[] = {4, 5};
             const double centre[] = {1.0, 2.0};
             return QXTOB_Motion_SetArcZoneLimit(kConn, axes, 2, centre, 3.0, 1, 2);
         },
         payload(282, cat({f64le(1.0), f64le(2.0), f64le(0.0), f64le(3.0), {4, 5, 0, 2, 1, 2}}))},
        {"forced list position of 1 axis",
         [&] {
             // There are six slots of each kind. One 16-bit axis is followed by 10 zero bytes, and
             // one position by 40, which keeps the positions at a fixed offset for any count.
             const uint16_t axes[] = {3};
             const double pos[] = {9.5};
             return QXTOB_Conti_ForceSetPosition(kConn, 2, 1, axes, pos);
         },
         payload(790, cat({le16(2), le16(1), le16(3), zeros(10), f64le(9.5), zeros(40)}))},
        {"acute angle", [&] { return QXTOB_Conti_SetAcuteAngleConfig(kConn, 1, 30.0, 5.0, 1); },
         payload(284, cat({le16(1), {1}, f64le(30.0), f64le(5.0)}))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        sim.clear_requests();
        ASSERT_EQ(c.call(), 0);
        EXPECT_EQ(last(), c.expected);
    }
}

// The level argument decides how the distance is sent: as a float at 0x1000, as whole thousandths
// at 0x1001. Both take four bytes, so the fields after it stay in place.
TEST_F(ListEncoders, AxisMoveDistanceByProfileLevel) {
    // Thousandths are cut toward zero here, not rounded: 12.3456 gives 12345.6 and is sent as
    // 12345, 1.9999 gives 1999, and -0.0005 gives 0. Rounding would send 12346 and 2000 for the
    // first two.
    struct Case {
        double dist;
        int32_t level;
        Bytes dist_bytes;
    } cases[] = {
        {12.3456, 0x1000, f32le(12.3456f)},
        {12.3456, 0x1001, le32(12345)},
        {1.9999, 0x1001, le32(1999)},
        {-0.0005, 0x1001, le32(0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dist);
        sim.clear_requests();
        // The command id is an argument of the encoder, so one function serves both 182 and 245.
        ASSERT_EQ(QXTOB_Conti_AxisMove(kConn, 182, 1, 2, c.dist, 1, 3, 7, c.level), 0);
        EXPECT_EQ(last(), payload(182, cat({zeros(4), le32(7), {1, 2}, c.dist_bytes, le32(1), {3}})));
    }
    sim.clear_requests();
    ASSERT_EQ(QXTOB_Conti_AxisMove(kConn, 245, 0, 0, 1.0, 1, 0, 0, 0), 0);
    EXPECT_EQ(commands(sim).at(0).cmd_id(), 245);
}

// Each refusal must come before anything is sent, since a request that has gone out cannot be
// taken back. The counts lie just above the number of slots, 9 for 8 and 17 for 16, or far above
// it with 255.
TEST_F(ListEncoders, RefusalsSendNothing) {
    // The arrays hold as many entries as the largest count used below, so the pointers stay valid
    // for the stated length and only the count itself can be the reason for a refusal.
    std::vector<uint16_t> axes(255);
    std::vector<double> values(255, 1.0);
    for (size_t i = 0; i < axes.size(); ++i) axes[i] = static_cast<uint16_t>(i);
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // In thousandths this is 3000000000, above the signed 32-bit limit of 2147483647.
    const double too_big[] = {3.0e6};
    // A NaN has no integer value, and converting it to an integer type is undefined in C++, so the
    // encoder has to catch it before the conversion.
    const double not_a_number[] = {nan};
    // Axes and B values are valid for every call, which leaves the count or the A values as the
    // cause of the refusal.
    const auto arc = [&](ListForm form, uint16_t n, const double* a) {
        ArcSegment s;
        s.n = n, s.axes = axes.data(), s.a = a, s.b = values.data();
        return QXTOB_Conti_Arc(kConn, form, s);
    };
    // The limits follow the form: 8 axes for the milli and float8 lines and the float8 arc, 16 for
    // the milli arc and the wider forms. The arc zone takes 3 axes and the forced position 6, so 4
    // and 7 are the first counts refused.
    struct Case {
        const char* name;
        std::function<int32_t()> call;
    } cases[] = {
        {"milli line of 9", [&] { return QXTOB_Conti_LineMilli(kConn, 0, 0, 9, axes.data(), values.data(), 0); }},
        {"float8 line of 9", [&] { return QXTOB_Conti_LineFloat(kConn, 0, 0, 9, axes.data(), values.data(), 0); }},
        {"float16 line of 17",
         [&] { return QXTOB_Conti_LineFloatWide(kConn, 0, 0, 17, axes.data(), values.data(), 0); }},
        {"double line of 17", [&] { return QXTOB_Conti_LineDouble(kConn, 0, 0, 17, axes.data(), values.data(), 0); }},
        {"double line of 255", [&] { return QXTOB_Conti_LineDouble(kConn, 0, 0, 255, axes.data(), values.data(), 0); }},
        {"changeable line of 17",
         [&] { return QXTOB_Conti_LineChangePos(kConn, 0, 17, axes.data(), values.data(), 0); }},
        {"float8 arc of 9", [&] { return arc(ListForm::kFloat8, 9, values.data()); }},
        {"milli arc of 17", [&] { return arc(ListForm::kMilli, 17, values.data()); }},
        {"float16 arc of 17", [&] { return arc(ListForm::kFloat16, 17, values.data()); }},
        {"double arc of 255", [&] { return arc(ListForm::kDouble, 255, values.data()); }},
        {"milli line beyond the i32 thousandths",
         [&] { return QXTOB_Conti_LineMilli(kConn, 0, 0, 1, axes.data(), too_big, 0); }},
        {"milli line of NaN", [&] { return QXTOB_Conti_LineMilli(kConn, 0, 0, 1, axes.data(), not_a_number, 0); }},
        {"milli arc of NaN", [&] { return arc(ListForm::kMilli, 1, not_a_number); }},
        {"axis move of NaN in thousandths",
         [&] { return QXTOB_Conti_AxisMove(kConn, 182, 0, 0, nan, 0, 0, 0, 0x1001); }},
        {"DA follow speed beyond i32",
         [&] { return QXTOB_Conti_SetDaFollowSpeed(kConn, 0, 0, 3.0e6, 1.0, 0, 0, 0, 0); }},
        {"arc zone of 4 axes",
         [&] { return QXTOB_Motion_SetArcZoneLimit(kConn, axes.data(), 4, values.data(), 1.0, 0, 0); }},
        {"forced position of 7 axes",
         [&] { return QXTOB_Conti_ForceSetPosition(kConn, 0, 7, axes.data(), values.data()); }},
        {"null arrays with a count", [&] { return QXTOB_Conti_LineDouble(kConn, 0, 0, 1, nullptr, nullptr, 0); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        sim.clear_requests();
        EXPECT_EQ(c.call(), kBadArgument);
        // The return code alone would not prove this, because a call could send its request and
        // then report the error.
        EXPECT_TRUE(commands(sim).empty());
    }
    // A line of no axes is no command.
    EXPECT_EQ(QXTOB_Conti_LineDouble(kConn, 0, 0, 0, nullptr, nullptr, 0), 0);
    // With a count of zero the null arrays are accepted and the call reports success, in contrast
    // to the null arrays with a count of 1 above.
    EXPECT_TRUE(commands(sim).empty());
}

// These readers return the value itself and have no separate error result. A failure reads as 0,
// which a caller cannot tell from a real 0.
TEST_F(ListEncoders, ReadersAndTheirFailures) {
    sim.script(169, mh::sim::Reply::ok({4}));
    EXPECT_EQ(QXTOB_Conti_GetRunState(kConn, 1), 4);
    sim.script(167, mh::sim::Reply::ok(le32(250)));
    EXPECT_EQ(QXTOB_Conti_GetRemainSpace(kConn, 1), 250);
    // The mark is signed, so the word 0xFFFFFFFD must come back as -3.
    sim.script(168, mh::sim::Reply::ok(le32(static_cast<uint32_t>(-3))));
    EXPECT_EQ(QXTOB_Conti_ReadCurrentMark(kConn, 1), -3);
    // The reply carries a 7, but its status is not zero, so the value must be dropped and 0
    // returned.
    sim.script(168, mh::sim::Reply::status(5, le32(7)));
    EXPECT_EQ(QXTOB_Conti_ReadCurrentMark(kConn, 1), 0);
    // Two bytes are too few for the 32-bit word. The result is 0, not a number built from the part
    // that arrived.
    sim.script(167, mh::sim::Reply::ok({1, 2}));
    EXPECT_EQ(QXTOB_Conti_GetRemainSpace(kConn, 1), 0);
    // A closed connection reads 0 from every reader.
    EXPECT_EQ(QXTOB_Conti_ReadCurrentMark(7, 0), 0);
    EXPECT_EQ(QXTOB_Conti_GetRemainSpace(7, 0), 0);
    EXPECT_EQ(QXTOB_Conti_GetRunState(255, 0), 0);
}

TEST_F(ListEncoders, ReplyUnpacking) {
    // DA follow speed: the offsets are signed, the speed and times unsigned.
    sim.script(525, mh::sim::Reply::ok(cat({zeros(2), le16(2500), le32(100000), le32(static_cast<uint32_t>(-500)),
                                            le32(static_cast<uint32_t>(-1000)), le32(300), le32(400)})));
    // MaxValue is a 16-bit field and the other five are 32-bit. With the two leading bytes a full
    // record has 2 + 2 + 5 * 4 = 24 bytes of data.
    DaFollowSpeed da;
    ASSERT_EQ(QXTOB_Conti_GetDaFollowSpeed(kConn, 1, 2, &da), 0);
    // The read request is as long as the set request, 34 bytes, with zeros where the set call
    // carries its values.
    EXPECT_EQ(payload_without_seq(commands(sim).back()), payload(525, cat({zeros(4), {1, 2}, zeros(22)})));
    EXPECT_DOUBLE_EQ(da.MaxValue, 2.5);
    EXPECT_DOUBLE_EQ(da.MaxVel, 100.0);
    EXPECT_DOUBLE_EQ(da.acc_offset, -0.5);
    EXPECT_DOUBLE_EQ(da.dec_offset, -1.0);
    EXPECT_DOUBLE_EQ(da.acc_time, 0.3);
    EXPECT_DOUBLE_EQ(da.dec_time, 0.4);
    sim.script(525, mh::sim::Reply::ok(zeros(10)));
    // The 10 bytes end inside the record, after the first 32-bit field, so the call must report
    // the short reply.
    EXPECT_EQ(QXTOB_Conti_GetDaFollowSpeed(kConn, 1, 2, &da), kBadReplyLength);

    // Arc zone limit: a count above the three slots copies three and hands up the controller's
    // count, so the export can tell the caller.
    sim.script(283, mh::sim::Reply::ok(cat({f64le(1.0), f64le(2.0), f64le(3.0), f64le(4.0), {7, 8, 9, 5, 1, 2}})));
    // The same variable takes both replies below, so values of the first read are still in it when
    // the second one starts.
    ArcZoneLimit z;
    ASSERT_EQ(QXTOB_Motion_GetArcZoneLimit(kConn, &z), 0);
    // The count can be larger than AxisList, so a caller has to limit it to three before using it
    // as an index bound.
    EXPECT_EQ(z.AxisNum, 5);
    EXPECT_EQ(z.AxisList[2], 9);
    EXPECT_DOUBLE_EQ(z.Center[2], 3.0);
    EXPECT_DOUBLE_EQ(z.Radius, 4.0);
    EXPECT_EQ(z.Source, 1);
    EXPECT_EQ(z.StopMode, 2);
    sim.script(283, mh::sim::Reply::ok(cat({f64le(1.0), f64le(2.0), f64le(3.0), f64le(4.0), {7, 8, 9, 1, 0, 0}})));
    ASSERT_EQ(QXTOB_Motion_GetArcZoneLimit(kConn, &z), 0);
    EXPECT_EQ(z.AxisNum, 1);
    // The reply holds 8 in this slot and the previous read stored 8 there as well. Finding 0 shows
    // that entries beyond the count are cleared, neither copied nor left over.
    EXPECT_EQ(z.AxisList[1], 0);

    sim.script(285, mh::sim::Reply::ok(cat({{1}, f64le(30.0), f64le(5.0)})));
    // The reply packs one byte and two doubles without padding, 17 bytes in all, so both doubles
    // start at unaligned positions.
    uint8_t enable = 0;
    double angle = 0, speed = 0;
    ASSERT_EQ(QXTOB_Conti_GetAcuteAngleConfig(kConn, 2, &enable, &angle, &speed), 0);
    EXPECT_EQ(enable, 1);
    EXPECT_DOUBLE_EQ(angle, 30.0);
    EXPECT_DOUBLE_EQ(speed, 5.0);
}
}  // namespace MH_TEST_UNIT
}  // namespace
