// Motion command encoders: request bytes of every layout, and how replies are unpacked.
#include <bit>
#include <functional>

#include "controller_commands/motion.h"
#include "controller_fixture.h"

namespace {
namespace MH_TEST_UNIT {  // this file's own, also in a unity build

using namespace ctrltest;
using namespace mh::ctrlcmd;
using mh::sim::Reply;

}  // namespace MH_TEST_UNIT
}  // namespace
namespace {
namespace MH_TEST_UNIT {  // this file's own, also in a unity build

// Fixture for the motion encoders. A test scripts the simulated controller's reply to a command
// number, calls the exported function, then looks at the result, at the output values, or at the
// bytes that went out through last_payload().
class MotionEncoderTest : public ControllerTest {
protected:
    // The whole payload of the last request (sequence word zeroed).
    Bytes last_payload() {
        // With no request recorded the result is an empty byte list. A comparison with an expected
        // payload then fails as an ordinary mismatch, where back() on an empty list would be
        // undefined behaviour.
        const auto rs = commands(sim);
        return rs.empty() ? Bytes{} : payload_without_seq(rs.back());
    }
};

// Low byte first, as the request fields need it: 0x1234 becomes 0x34, 0x12. The casts are needed
// because braces refuse a narrowing conversion.
Bytes u16(uint16_t v) { return {static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8)}; }
// Carries the bit pattern of the double and not its numeric value. A plain conversion to uint64_t
// would turn 2.5 into 2 and lose the fraction.
Bytes f64(double v) { return le64(std::bit_cast<uint64_t>(v)); }
// The 6-byte header of a request of this length and command.
Bytes header(uint16_t length, uint16_t cmd) { return cat({u16(length), u16(cmd), u16(0)}); }

}  // namespace MH_TEST_UNIT
}  // namespace
namespace {
namespace MH_TEST_UNIT {  // this file's own, also in a unity build

// Compares whole payloads, so a wrong field order, width or padding shows up as well as a wrong
// value. The header length counts the header itself: a 64-bit distance and an axis byte give 6 + 8
// + 1 = 15.
TEST_F(MotionEncoderTest, RequestLayouts) {
    // Shared by the line and arc cases, whose lambdas capture these arrays by reference. The two
    // axes fill the first two of sixteen axis bytes and the other 14 go out as zero. A line is
    // therefore 6 + 3 + 16 + 4 + 1 + 2 * 8 = 46 bytes long.
    const uint16_t axes[2] = {0, 1};
    const double targets[2] = {10.5, -2.25};
    const double centre[2] = {5.0, 1.0};
    struct Case {
        const char* name;
        std::function<int32_t()> call;
        // The expected bytes follow the order on the wire, which can differ from the argument
        // order. The speed change at a position is called with 20.0, 3.5, 2, 4 and is sent as 4,
        // 2, 3.5, 20.0.
        Bytes payload;
    } cases[] = {
        {"relative distance", [] { return QXTOB_Motion_SetRelativeDistance(kConn, 2, -1234); },
         cat({header(15, 22), le64(static_cast<uint64_t>(int64_t{-1234})), Bytes{2}})},
        {"absolute target", [] { return QXTOB_Motion_SetAbsoluteTarget(kConn, 1, 5000); },
         cat({header(15, 23), le64(5000), Bytes{1}})},
        {"update target", [] { return QXTOB_Motion_UpdateTarget(kConn, 1, 7); },
         cat({header(15, 28), le64(7), Bytes{1}})},
        {"velocity move", [] { return QXTOB_Motion_Vmove(kConn, 3, 1); }, cat({header(8, 32), Bytes{3, 1}})},
        {"set command position",
         [] { return QXTOB_Motion_SetPositionValue(kConn, 4, int64_t{-1}, cmd::kSetCommandPos); },
         cat({header(15, 13), le64(~uint64_t{0}), Bytes{4}})},
        {"set encoder f64", [] { return QXTOB_Motion_SetPositionValue(kConn, 4, 2.5, cmd::kSetEncoderF64); },
         cat({header(15, 874), f64(2.5), Bytes{4}})},
        {"position read",
         [] {
             // Left unset, because this case looks at the request and does not read the output.
             double v;
             return QXTOB_Motion_GetPositionValues(kConn, 255, &v, cmd::kGetCommandPos, 0);
         },
         cat({header(7, 11), Bytes{255}})},
        {"io record",
         [] {
             uint8_t r[14];
             return QXTOB_Io_GetAxisIoStatusRecord(kConn, 0x82, r);
         },
         cat({header(7, 69), Bytes{0x82}})},
        {"own profile", [] { return QXTOB_Motion_PmoveExtern(kConn, 1, cmd::kPmoveExtern, 1, 2, 3, 4, 5, 6, 7, 1); },
         cat({header(64, 448), Bytes{1, 1}, f64(1), f64(2), f64(3), f64(4), f64(5), f64(6), f64(7)})},
        {"own profile with a middle position",
         [] { return QXTOB_Motion_PmoveExternMid(kConn, 2, 1, 2, 3, 4, 5, 6, 7, 8, 0); },
         cat({header(72, 481), Bytes{2, 0}, f64(1), f64(2), f64(3), f64(4), f64(5), f64(6), f64(7), f64(8)})},
        {"speed change at a position", [] { return QXTOB_Motion_SetChangePosSpeedConfig(kConn, 1, 20.0, 3.5, 2, 4); },
         cat({header(25, 295), Bytes{1, 4, 2}, f64(3.5), f64(20.0)})},
        {"distance to start",
         [] {
             // Both outputs are ignored here. The request still reserves room around the axis: 6
             // header bytes, 4 zero bytes, the axis, a 32-bit argument and 8 zero bytes make 23.
             double a, b;
             return QXTOB_Motion_GetDistanceToStart(kConn, 5, &a, &b, 0x01020304);
         },
         cat({header(23, 558), Bytes(4, 0), Bytes{5}, le32(0x01020304), Bytes(8, 0)})},
        {"line", [&] { return QXTOB_Motion_Line(kConn, 1, 1, 2, axes, targets); },
         cat({header(46, 59), Bytes{1, 1, 2, 0, 1}, Bytes(14, 0), le32(0), Bytes{0}, f64(10.5), f64(-2.25)})},
        {"arc", [&] { return QXTOB_Motion_Arc(kConn, 2, 2, axes, targets, centre, 1, 0.0, 0, 1, 3); },
         cat({header(80, 60), Bytes{2, 2, 0, 1}, Bytes(14, 0), le32(0), Bytes{0, 1, 1, 3}, f64(0.0), le32(0), le32(3),
              f64(10.5), f64(-2.25), f64(5.0), f64(1.0)})},
        {"counter start", [] { return QXTOB_Counter_Start(kConn, 2); }, cat({header(7, 924), Bytes{2}})},
        {"counter reset", [] { return QXTOB_Counter_Reset(kConn, 2); }, cat({header(7, 926), Bytes{2}})},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Without this, a call that sends nothing would be compared with the payload of the case
        // before it.
        sim.clear_requests();
        // The return value is dropped on purpose of the table: the reads have no scripted reply
        // here, and the bytes sent are what is compared.
        c.call();
        EXPECT_EQ(last_payload(), c.payload);
    }
}

// Limits on the axis count and on the axis numbers of line and arc. Refused calls must leave the
// request list empty, which is checked before the one call that may send.
TEST_F(MotionEncoderTest, SegmentLimits) {
    uint16_t axes[17] = {};
    double values[17] = {};
    // A line over zero axes counts as success, yet sends nothing.
    EXPECT_EQ(QXTOB_Motion_Line(kConn, 0, 0, 0, axes, values), 0);
    // Seventeen is one more than the sixteen axis bytes in the layout, so the call gives 2. The
    // arrays hold 17 entries to keep the arguments valid even if the limit were not applied.
    EXPECT_EQ(QXTOB_Motion_Line(kConn, 0, 0, 17, axes, values), 2);
    EXPECT_EQ(QXTOB_Motion_Arc(kConn, 0, 17, axes, values, values, 0, 0, 0, 0, 0), 2);
    EXPECT_TRUE(commands(sim).empty());
    // Sixteen axes fill the axis bytes; the second list covers three of them.
    // An axis beyond its byte gives 2 and nothing is sent.
    for (uint16_t i = 0; i < 16; ++i) axes[i] = static_cast<uint16_t>(0x100 + i);
    // Cut down to a byte, 0x100 to 0x10F would become the valid numbers 0 to 15 and address other
    // axes than the caller named.
    EXPECT_EQ(QXTOB_Motion_Arc(kConn, 0, 16, axes, values, values, 0, 0, 0, 0, 0), 2);
    EXPECT_TRUE(commands(sim).empty());
    for (uint16_t i = 0; i < 16; ++i) axes[i] = i;
    ASSERT_EQ(QXTOB_Motion_Arc(kConn, 0, 16, axes, values, values, 0, 0, 0, 0, 0), 0);
    const Bytes p = last_payload();
    // An arc has 48 fixed bytes plus a target and a centre of 8 bytes each per axis: 48 + 16 * 16
    // = 304, which is 19 * 16. The size is asserted first because the next checks index into the
    // payload.
    ASSERT_EQ(p.size(), 19u * 16u);
    // The axis bytes start at offset 8, after the 6-byte header and two single bytes, and the
    // sixteenth one is at offset 23.
    EXPECT_EQ(p[8], 0);
    EXPECT_EQ(p[23], 15);
}

// Three ways of reporting: CheckDown returns the state byte itself, CheckDoneEx returns a status
// and stores a flag, and GetStopReason returns the signed value. The first and the last give 0 on
// failure.
TEST_F(MotionEncoderTest, DoneState) {
    // Has to exist before the calls whose log lines are searched below.
    DebugCapture log;
    sim.script(3, Reply::ok({1}));
    EXPECT_EQ(QXTOB_Motion_CheckDown(kConn, 2), 1);
    sim.script(3, Reply::ok({2}));
    EXPECT_EQ(QXTOB_Motion_CheckDown(kConn, 2), 2);
    sim.script(3, Reply::status(17));
    // The 0 hides the controller's status 17 from the caller, so the log line checked next is
    // where the 17 can be seen.
    EXPECT_EQ(QXTOB_Motion_CheckDown(kConn, 2), 0);
    bool logged = false;
    // Other lines may be captured too, so one match is enough. rfind with position 0 tests the
    // prefix, and without_site() removes the part that depends on the place of the call.
    for (const auto& l : log.lines())
        if (l.rfind("src\\Command,L:", 0) == 0 &&
            without_site(l) == "QXTOB_Motion_CheckDown:ConnectNo:3,axis:2,return:17\r\n")
            logged = true;
    EXPECT_TRUE(logged);

    // 9 is neither of the two results, so a call that stores nothing cannot pass for one that
    // stores 0 or 1.
    uint8_t done = 9;
    // State 2, which CheckDown hands back unchanged, becomes 0 here; state 1 becomes 1.
    sim.script(3, Reply::ok({2}));
    ASSERT_EQ(QXTOB_Motion_CheckDoneEx(kConn, 1, &done), 0);
    EXPECT_EQ(done, 0);
    sim.script(3, Reply::ok({1}));
    ASSERT_EQ(QXTOB_Motion_CheckDoneEx(kConn, 1, &done), 0);
    EXPECT_EQ(done, 1);
    // An ok reply without data gives 18 and leaves the marker 9 in place.
    sim.script(3, Reply::ok({}));
    done = 9;
    EXPECT_EQ(QXTOB_Motion_CheckDoneEx(kConn, 1, &done), 18);
    EXPECT_EQ(done, 9);

    // The four bytes are read as a signed number: 0xFFFFFFFE is -2.
    sim.script(8, Reply::ok(le32(0xFFFFFFFE)));
    EXPECT_EQ(QXTOB_Motion_GetStopReason(kConn, 1), -2);
    sim.script(8, Reply::status(17));
    EXPECT_EQ(QXTOB_Motion_GetStopReason(kConn, 1), 0);
}

// The readers against replies that end before their value.
TEST_F(MotionEncoderTest, RepliesWithoutTheirValue) {
    DebugCapture log;
    sim.script(3, Reply::ok({}));
    // CheckDown has no status to return, so the short reply also becomes 0 and the 18 goes into
    // the log.
    EXPECT_EQ(QXTOB_Motion_CheckDown(kConn, 4), 0);
    bool logged = false;
    for (const auto& l : log.lines())
        if (l.rfind("src\\Command,L:", 0) == 0 &&
            without_site(l) == "QXTOB_Motion_CheckDown:ConnectNo:3,axis:4,return:18\r\n")
            logged = true;
    EXPECT_TRUE(logged);

    // Three of the four bytes must not be put together into a partial reason.
    sim.script(8, Reply::ok({0x11, 0x22, 0x33}));
    EXPECT_EQ(QXTOB_Motion_GetStopReason(kConn, 1), 0);

    uint8_t flag = 0xEE;
    sim.script(925, Reply::ok({}));
    EXPECT_EQ(QXTOB_Counter_GetFlag(kConn, 1, &flag), 18);
    EXPECT_EQ(flag, 0xEE);
    uint16_t value = 0xEEEE;
    // One byte of a 16-bit value: the low half must not reach the caller.
    sim.script(927, Reply::ok({0x34}));
    EXPECT_EQ(QXTOB_Counter_GetValue(kConn, 1, &value), 18);
    EXPECT_EQ(value, 0xEEEE);
    // The reply carries a complete value next to its error status. The status wins and the value
    // is ignored.
    sim.script(927, Reply::status(24, u16(0x1234)));
    EXPECT_EQ(QXTOB_Counter_GetValue(kConn, 1, &value), 24);
    EXPECT_EQ(value, 0xEEEE);

    // Two values of every axis (255): each value whole, or nothing is stored.
    mh::link::g_aModbusMConnect[kConn].m_byCtrlAxisNum = 2;
    // Two axes are configured, so the third entry guards against a write past them.
    double v[3] = {9.0, 9.0, 9.0};
    // 15 bytes where two values need 16. The first value is complete, yet v[0] must stay 9.0.
    sim.script(12, Reply::ok(cat({le64(static_cast<uint64_t>(int64_t{-1500})), Bytes(7, 0x01)})));
    EXPECT_EQ(QXTOB_Motion_GetEncoderValues(kConn, 255, v, cmd::kGetEncoder), 18);
    EXPECT_EQ(v[0], 9.0);
    // Integer positions are divided by 1000: -1500 becomes -1.5 and 2501 becomes 2.501.
    sim.script(15, Reply::ok(cat({le64(static_cast<uint64_t>(int64_t{-1500})), le64(2501)})));
    ASSERT_EQ(QXTOB_Motion_GetTargetPositionValues(kConn, 255, v, cmd::kGetTargetPos), 0);
    EXPECT_EQ(v[0], -1.5);
    EXPECT_EQ(v[1], 2.501);
    EXPECT_EQ(v[2], 9.0);
}

TEST_F(MotionEncoderTest, AxisIoRecord) {
    Bytes data;
    // Each reply byte is its index plus 10, so a value in the record tells which reply byte it
    // came from.
    for (uint8_t i = 0; i < 17; ++i) data.push_back(static_cast<uint8_t>(10 + i));
    sim.script(69, Reply::ok(data));
    uint8_t record[14];
    std::fill(std::begin(record), std::end(record), uint8_t{0xEE});
    ASSERT_EQ(QXTOB_Io_GetAxisIoStatusRecord(kConn, 5, record), 0);
    // Entry 0 is the axis asked for and entries 1 to 6 are reply bytes 0 to 5. Then come reply
    // bytes 10, 12, 11, 13 and 14, with 12 ahead of 11. Entry 12 is not written, and entry 13 is
    // reply byte 16.
    const uint8_t expected[14] = {5, 10, 11, 12, 13, 14, 15, 20, 22, 21, 23, 24, 0xEE, 26};
    EXPECT_EQ(Bytes(record, record + 14), Bytes(expected, expected + 14));

    // One byte fewer than the 17 needed. Not even the axis number, which is known without the
    // reply, may be stored.
    sim.script(69, Reply::ok(Bytes(16, 0)));
    std::fill(std::begin(record), std::end(record), uint8_t{0xEE});
    EXPECT_EQ(QXTOB_Io_GetAxisIoStatusRecord(kConn, 5, record), 18);
    EXPECT_EQ(record[0], 0xEE);
}

TEST_F(MotionEncoderTest, PositionReplies) {
    double v[64];
    // The integer command is scaled by 1/1000, -2500 to -2.5, while the f64 command below is
    // passed on unscaled.
    sim.script(11, Reply::ok(le64(static_cast<uint64_t>(int64_t{-2500}))));
    ASSERT_EQ(QXTOB_Motion_GetPositionValues(kConn, 1, v, cmd::kGetCommandPos, 0), 0);
    EXPECT_EQ(v[0], -2.5);
    sim.script(871, Reply::ok(f64(1.25)));
    ASSERT_EQ(QXTOB_Motion_GetPositionValues(kConn, 1, v, cmd::kGetCommandPosF64, 0), 0);
    EXPECT_EQ(v[0], 1.25);

    // One axis needs its whole value; nothing is stored otherwise.
    v[0] = 7.0;
    sim.script(11, Reply::ok(Bytes(7, 0)));
    EXPECT_EQ(QXTOB_Motion_GetPositionValues(kConn, 1, v, cmd::kGetCommandPos, 0), 18);
    EXPECT_EQ(v[0], 7.0);

    // Every axis: as many entries as asked for; a reply that ends before them is short.
    std::fill(std::begin(v), std::end(v), 99.0);
    sim.script(870, Reply::ok(cat({f64(1.0), f64(2.0), f64(3.0), f64(4.0)})));
    ASSERT_EQ(QXTOB_Motion_GetPositionValues(kConn, 255, v, cmd::kGetWorkPosF64, 4), 0);
    EXPECT_EQ(v[1], 2.0);
    EXPECT_EQ(v[3], 4.0);
    EXPECT_EQ(v[4], 99.0);
    std::fill(std::begin(v), std::end(v), 99.0);
    // Three whole values and 7 bytes of the fourth, 31 bytes where 32 are needed. The three
    // complete ones are dropped as well.
    sim.script(870, Reply::ok(cat({f64(1.0), f64(2.0), f64(3.0), Bytes(7, 0x40)})));
    EXPECT_EQ(QXTOB_Motion_GetPositionValues(kConn, 255, v, cmd::kGetWorkPosF64, 4), 18);
    EXPECT_EQ(v[0], 99.0);
    // At most 64, whatever the caller asks.
    Bytes many;
    // Entry i holds the value i, so the check of big[63] also proves that the entries were not
    // shifted.
    for (int i = 0; i < 70; ++i) many = cat({many, f64(i)});
    sim.script(870, Reply::ok(many));
    // Larger than the limit of 64 and than the 70 values in the reply, so that a copy running too
    // far lands inside the array and is seen at big[64].
    double big[80];
    std::fill(std::begin(big), std::end(big), 99.0);
    ASSERT_EQ(QXTOB_Motion_GetPositionValues(kConn, 255, big, cmd::kGetWorkPosF64, 200), 0);
    EXPECT_EQ(big[63], 63.0);
    EXPECT_EQ(big[64], 99.0);

    // Encoder and target reads for every axis take the link's axis count.
    mh::link::g_aModbusMConnect[kConn].m_byCtrlAxisNum = 6;
    Bytes eight;
    // Two more values than the six axes set on the link: the surplus is accepted and ignored, and
    // v[6] keeps its 99.0.
    for (int i = 0; i < 8; ++i) eight = cat({eight, le64(static_cast<uint64_t>(1000 * i))});
    sim.script(12, Reply::ok(eight));
    std::fill(std::begin(v), std::end(v), 99.0);
    ASSERT_EQ(QXTOB_Motion_GetEncoderValues(kConn, 255, v, cmd::kGetEncoder), 0);
    EXPECT_EQ(v[5], 5.0);
    EXPECT_EQ(v[6], 99.0);
    sim.script(875, Reply::status(17));
    EXPECT_EQ(QXTOB_Motion_GetTargetPositionValues(kConn, 255, v, cmd::kGetTargetPosF64), 17);
}

TEST_F(MotionEncoderTest, DistanceAndCounterReplies) {
    // The two distances are signed 32-bit thousandths behind 5 leading bytes: 1500 gives 1.5 and
    // -250 gives -0.25.
    sim.script(558, Reply::ok(cat({Bytes(5, 0), le32(1500), le32(static_cast<uint32_t>(-250))})));
    double first = 0, second = 0;
    ASSERT_EQ(QXTOB_Motion_GetDistanceToStart(kConn, 0, &first, &second, 0), 0);
    EXPECT_EQ(first, 1.5);
    EXPECT_EQ(second, -0.25);
    // 12 of the 13 bytes. Stored zeros would have turned first into 0, so the 1.5 from the call
    // before shows that nothing was written.
    sim.script(558, Reply::ok(Bytes(12, 0)));
    EXPECT_EQ(QXTOB_Motion_GetDistanceToStart(kConn, 0, &first, &second, 0), 18);
    EXPECT_EQ(first, 1.5);

    uint8_t flag = 0;
    sim.script(925, Reply::ok({1}));
    ASSERT_EQ(QXTOB_Counter_GetFlag(kConn, 1, &flag), 0);
    EXPECT_EQ(flag, 1);
    uint16_t value = 0;
    sim.script(927, Reply::ok(u16(0x1234)));
    ASSERT_EQ(QXTOB_Counter_GetValue(kConn, 1, &value), 0);
    EXPECT_EQ(value, 0x1234);
    // The read names its counter in a single byte, which makes the length 7.
    EXPECT_EQ(last_payload(), cat({header(7, 927), Bytes{1}}));

    // The record checks come first.
    EXPECT_EQ(QXTOB_Counter_GetValue(4, 1, &value), 9);
    // Neither a connection number of 4 nor 255 reaches the controller's reply handling; both give
    // 9.
    EXPECT_EQ(QXTOB_Motion_Vmove(255, 0, 0), 9);
}
}  // namespace MH_TEST_UNIT
}  // namespace
