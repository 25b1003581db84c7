// Compare, latch and wafer encoders: exact request bytes of every layout, the replies they
// unpack, the value readers that read 0 on failure, the capacities of the list readers and
// the batched wafer read against replies that claim more than they carry.
#include <bit>
#include <functional>

#include "controller_commands/axis_config.h"
#include "controller_commands/compare.h"
#include "controller_commands/latch.h"
#include "controller_commands/wafer.h"
#include "controller_fixture.h"
#include "link/connect.h"

namespace {
namespace MH_TEST_UNIT {  // this file's own, also in a unity build

using namespace ctrltest;
using namespace mh::ctrlcmd;
using mh::sim::Reply;

}  // namespace MH_TEST_UNIT
}  // namespace
namespace {
namespace MH_TEST_UNIT {  // this file's own, also in a unity build

// Runs compare, latch, home and wafer calls against a simulated controller and checks both
// directions: the bytes a call sends and what it takes from a scripted reply. A test scripts a
// reply under a command number, makes the call, then compares the return code, the outputs and
// often last_payload(). The byte helpers below build the expected bytes by hand, so a changed
// field width, order or offset shows as a mismatch. In these tests 2 answers bad arguments or too
// many counted words, 18 a reply that is too short and 100 one longer than the capacity. Outputs
// are often seeded first, so that a failed call can be seen to leave them alone.
class CompareLatchEncoderTest : public ControllerTest {
protected:
    // Looks only at the newest request that is not a heartbeat, so it must be read before another
    // call is made on the connection.
    Bytes last_payload() {
        const auto rs = commands(sim);
        // back() on an empty vector is undefined, so a call that sent nothing yields an empty
        // payload, which then fails the comparison. The sequence word is zeroed because the link
        // sets it and the tests cannot predict it.
        return rs.empty() ? Bytes{} : payload_without_seq(rs.back());
    }
};

// Low byte first, as in le32 and le64: 0x0102 becomes 02 01.
Bytes u16(uint16_t v) { return {static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8)}; }
// The IEEE bit pattern is sent unchanged, so expected values compare bit for bit without rounding.
Bytes f64(double v) { return le64(std::bit_cast<uint64_t>(v)); }
Bytes f32(float v) { return le32(std::bit_cast<uint32_t>(v)); }
// The length counts these six header bytes as well as the data: three data bytes give 9. The last
// word is the sequence, zero here to match what payload_without_seq leaves.
Bytes header(uint16_t length, uint16_t cmd) { return cat({u16(length), u16(cmd), u16(0)}); }
// The cast keeps the two's complement pattern, so -1500 goes out as a full eight-byte negative
// number.
Bytes i64(int64_t v) { return le64(static_cast<uint64_t>(v)); }

}  // namespace MH_TEST_UNIT
}  // namespace
namespace {
namespace MH_TEST_UNIT {  // this file's own, also in a unity build

// One table row per request layout. When a field is added to a request, both the bytes and the
// length in its header() must change here.
TEST_F(CompareLatchEncoderTest, RequestLayouts) {
    // Only the first two entries are set, so the other 98 slots are expected as zeros. Both values
    // are exact in a 32-bit float, which matters because this FIFO request narrows doubles to
    // floats, while the two-axis FIFO keeps eight-byte doubles.
    const double positions[100] = {1.5, -2.25};
    // With only point 0 set, the 50-point row proves that points are interleaved: x, y and bits of
    // point 0 take the first 20 bytes and 49 * 20 zero bytes follow. Separate arrays would put
    // y[0] 400 bytes in. The full request is 6 + 8 + 50 * 20 = 1014 bytes.
    double x[50] = {}, y[50] = {};
    uint32_t bits[50] = {};
    x[0] = 1.0;
    y[0] = -2.0;
    bits[0] = 7;
    const uint16_t stop_axes[2] = {1, 3};
    const uint8_t ratio_block[2] = {1, 2};
    uint8_t ratio[16];
    // std::function lets rows that capture local arrays share the table with rows that capture
    // nothing. Rows using .as() send the same layout under another command number, such as 570 in
    // place of 290.
    struct Case {
        const char* name;
        std::function<int32_t()> call;
        Bytes payload;
    } cases[] = {
        {"compare config", [] { return QXTOB_Compare_SetConfig(kConn, 1, 2, 3); },
         cat({header(9, 85), Bytes{1, 2, 3}})},
        {"compare clear", [] { return QXTOB_System_SendCmdU8(kConn, cmd::kCompareClearPoints, 4); },
         cat({header(7, 86), Bytes{4}})},
        {"compare point", [] { return QXTOB_Compare_AddPoint(kConn, 2, -1500, 9, 1, 3); },
         cat({header(21, 87), Bytes{2}, i64(-1500), le32(9), Bytes{1, 3}})},
        {"compare point of two axes", [] { return QXTOB_Compare_AddPointExtern(kConn, 0, 1, 100, -200, 5, 1, 0, 2); },
         cat({header(31, 111), Bytes{0, 1}, i64(100), i64(-200), le32(5), Bytes{1, 0, 2}})},
        {"cycle point of two axes",
         [] { return QXTOB_Compare_AddPointCycle2d(kConn, 0, 1, 1000, 2000, 1, 0, 1, 0x0102, 50); },
         cat({header(33, 206), Bytes{0, 1}, i64(1000), i64(2000), Bytes{1, 0, 1}, u16(0x0102), le32(50)})},
        {"cycle point", [] { return QXTOB_Compare_AddPointCycle(kConn, 3, 12.5, 1, 17, 4, 1); },
         cat({header(25, 1054), Bytes{3}, f64(12.5), Bytes{1}, le32(17), le32(4), Bytes{1}})},
        {"fifo mode", [] { return QXTOB_Compare_SetHcmpFifoMode(kConn, 1, 2); }, cat({header(8, 290), Bytes{1, 2}})},
        {"2-D fifo mode", [] { return QXTOB_Compare_SetHcmpFifoMode.as(cmd::kHcmp2dFifoSetMode, kConn, 0, 1); },
         cat({header(8, 570), Bytes{0, 1}})},
        {"fifo of 100 points", [&] { return QXTOB_Compare_HcmpFifoAddPoints(kConn, 1, 100, positions); },
         cat({header(414, 293), le32(1), le32(100), f32(1.5f), f32(-2.25f), Bytes(98 * 4, 0)})},
        {"2-D config, four zero bytes first",
         [] { return QXTOB_Compare_SetHcmp2dConfig(kConn, 1, 2, 0, 1, 0.5, 1, 1, 0.25, 1, 20); },
         cat({header(29, 526), Bytes(4, 0), Bytes{1, 2, 0, 1}, f32(0.5f), Bytes{1, 1}, f32(0.25f), Bytes{1},
              le32(20)})},
        {"2-D point", [] { return QXTOB_Compare_AddHcmp2dPoint(kConn, 1, 10.0, -5.0, 3); },
         cat({header(17, 528), Bytes{1}, f32(10.0f), f32(-5.0f), u16(3)})},
        {"2-D pwm", [] { return QXTOB_Compare_SetHcmp2dPwm(kConn, 1, 1, 0.5, 1000.0, 10); },
         cat({header(26, 532), le32(1), le32(1), f32(0.5f), f32(1000.0f), le32(10)})},
        {"2-D fifo of one point", [&] { return QXTOB_Compare_Hcmp2dFifoAddPoints(kConn, 2, 1, x, y, bits); },
         cat({header(34, 573), le32(2), le32(1), f64(1.0), f64(-2.0), le32(7)})},
        {"2-D fifo of 50 points", [&] { return QXTOB_Compare_Hcmp2dFifoAddPoints(kConn, 2, 50, x, y, bits); },
         cat({header(1014, 573), le32(2), le32(50), f64(1.0), f64(-2.0), le32(7), Bytes(49 * 20, 0)})},
        {"position ratio", [] { return QXTOB_Compare_SetHcmp2dPosRatio(kConn, 1, 0, 1.5, 2.5); },
         cat({header(24, 630), Bytes{1, 0}, f64(1.5), f64(2.5)})},
        {"position ratio query",
         [&] {
             // The query needs 16 bytes of reply data to succeed, so the row scripts them itself
             // before calling. Only the two request bytes are checked here, not the returned
             // ratios.
             sim.script(631, Reply::ok(cat({f64(1.5), f64(2.5)})));
             return QXTOB_Compare_QueryHcmp2dPosRatio(kConn, cmd::kHcmp2dGetPosRatio, ratio_block, 2, ratio, 16);
         },
         cat({header(8, 631), Bytes{1, 2}})},
        {"compare output pin", [] { return QXTOB_Io_WriteAxisPin(kConn, kPinCompareOutput, 1, 1); },
         cat({header(9, 505), Bytes{12, 1, 1}})},
        {"hardware latch mode", [] { return QXTOB_Latch_SetHwMode(kConn, 1, 2, 3, 0.5); },
         cat({header(13, 400), Bytes{1, 2, 3}, f32(0.5f)})},
        {"hardware latch source", [] { return QXTOB_Latch_SetSource(kConn, 1, 2, 3); },
         cat({header(18, 402), le32(1), le32(2), le32(3)})},
        {"soft latch source", [] { return QXTOB_Latch_SetSource.as(cmd::kSoftLtcSetSource, kConn, 1, 2, 3); },
         cat({header(18, 412), le32(1), le32(2), le32(3)})},
        {"hardware latch number",
         [&] {
             // The reply is a word count of 1 followed by the word itself. The two selectors 2 and
             // 5 share one request word, the first in the high half and the second in the low
             // half: 0x00020005.
             sim.script(405, Reply::ok(cat({le32(1), le32(9)})));
             uint32_t w;
             return QXTOB_Latch_GetChannelWord(kConn, cmd::kLtcGetNumber, 2, 5, &w);
         },
         cat({header(10, 405), le32(0x00020005)})},
        {"soft latch mode", [] { return QXTOB_Latch_SetSoftMode(kConn, 1, 1, 2, 0x0304, 1, 0.25); },
         cat({header(16, 410), Bytes{1, 1, 2}, u16(0x0304), Bytes{1}, f32(0.25f)})},
        {"stop axes", [&] { return QXTOB_Latch_SetStopAxes(kConn, 2, 2, stop_axes); },
         cat({header(14, 407), u16(2), u16(2), u16(1), u16(3)})},
        {"stop axes read",
         [&] {
             sim.script(408, Reply::ok(cat({u16(1), u16(2)})));
             // The buffer has 64 entries because the reader is given no capacity and may fill that
             // many. The null count pointer shows that the count is optional.
             uint16_t axes[64];
             return QXTOB_Latch_GetStopAxes(kConn, 3, axes, nullptr);
         },
         cat({header(8, 408), u16(3)})},
        {"wafer config", [] { return QXTOB_Wafer_CompareConfig(kConn, 1, 2, 3, 4); },
         cat({header(10, 928), Bytes{1, 2, 3, 4}})},
        {"wafer clear", [] { return QXTOB_Wafer_ClearPoints(kConn); }, header(6, 929)},
        {"wafer points", [] { return QXTOB_Wafer_AddPoint(kConn, 20, -1.5, 0.25); },
         cat({header(24, 930), u16(20), f64(-1.5), f64(0.25)})},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Dropping earlier requests keeps a call that sends nothing from passing on the payload of
        // the row before it.
        sim.clear_requests();
        EXPECT_EQ(c.call(), 0);
        EXPECT_EQ(last_payload(), c.payload);
    }
}

// The limits are 100 points, 50 two-axis points and 63 stop axes. Each is tried one above, where
// the call must give 2 before anything reaches the wire.
TEST_F(CompareLatchEncoderTest, CountsBeyondTheSlotsAreRefusedUnsent) {
    // The arrays really hold the refused number of entries, so an encoder that lost its check
    // would fail the test rather than read past the end of an array.
    double v[101] = {};
    uint32_t bits[51] = {};
    uint16_t axes[64] = {};
    EXPECT_EQ(QXTOB_Compare_HcmpFifoAddPoints(kConn, 0, 101, v), 2);
    EXPECT_EQ(QXTOB_Compare_Hcmp2dFifoAddPoints(kConn, 0, 51, v, v, bits), 2);
    // A null array is refused even though the count of 1 is in range.
    EXPECT_EQ(QXTOB_Compare_HcmpFifoAddPoints(kConn, 0, 1, nullptr), 2);
    EXPECT_EQ(QXTOB_Latch_SetStopAxes(kConn, 0, 64, axes), 2);
    EXPECT_TRUE(commands(sim).empty());
    // 63 axes: 65 words.
    ASSERT_EQ(QXTOB_Latch_SetStopAxes(kConn, 0, 63, axes), 0);
    // Two leading words and one word per axis follow the six header bytes: 6 + (2 + 63) * 2 = 136
    // bytes.
    EXPECT_EQ(last_payload().size(), 6u + 65 * 2);
}

// Each reply gives neighbouring fields different values, so swapped or shifted fields are caught.
TEST_F(CompareLatchEncoderTest, RepliesUnpacked) {
    // These two positions come back as raw 64-bit integers with no scaling, unlike the position of
    // command 114 below.
    sim.script(88, Reply::ok(cat({i64(-1500), i64(2500)})));
    int64_t first = 0, second = 0;
    ASSERT_EQ(QXTOB_Compare_GetCurrentPoint(kConn, 1, &first, &second), 0);
    EXPECT_EQ(first, -1500);
    EXPECT_EQ(second, 2500);

    sim.script(91, Reply::ok(Bytes{1, 2, 3}));
    uint8_t enable = 0, axis = 0, source = 0;
    ASSERT_EQ(QXTOB_Compare_GetConfig(kConn, 2, &enable, &axis, &source), 0);
    EXPECT_EQ(enable, 1);
    EXPECT_EQ(axis, 2);
    EXPECT_EQ(source, 3);

    // The position arrives in thousandths, so 12345 reads as 12.345. The word 0xFFFFFFFF lies
    // between the two counts and belongs to neither output; a reader that did not skip it would
    // return -1 for runned.
    sim.script(114, Reply::ok(cat({i64(12345), le32(7), le32(0xFFFFFFFF), le32(3)})));
    double pos = 0;
    int32_t remained = 0, runned = 0;
    ASSERT_EQ(QXTOB_Compare_GetHcmpState(kConn, 0, &pos, &remained, &runned), 0);
    EXPECT_EQ(pos, 12.345);
    EXPECT_EQ(remained, 7);
    EXPECT_EQ(runned, 3);

    // The fields are packed without padding, so the first float starts at byte 4 but the second at
    // byte 10. Unlike the matching request 526, the reply has no four zero bytes in front. Bytes
    // widen to 16 bits and floats to doubles.
    sim.script(527, Reply::ok(cat({Bytes{1, 2, 3, 4}, f32(0.5f), Bytes{5, 6}, f32(0.25f), Bytes{7}, le32(40)})));
    uint16_t hcmp = 0, mode = 0, xa = 0, xs = 0, ya = 0, ys = 0, logic = 0;
    double xe = 0, ye = 0;
    int32_t time = 0;
    ASSERT_EQ(QXTOB_Compare_GetHcmp2dConfig(kConn, 1, &hcmp, &mode, &xa, &xs, &xe, &ya, &ys, &ye, &logic, &time), 0);
    EXPECT_EQ((std::vector<uint16_t>{hcmp, mode, xa, xs, ya, ys, logic}), (std::vector<uint16_t>{1, 2, 3, 4, 5, 6, 7}));
    EXPECT_EQ(xe, 0.5);
    EXPECT_EQ(ye, 0.25);
    EXPECT_EQ(time, 40);

    // The 2-D state: 6 words; fewer give 18 and 7 words 2, both storing nothing.
    sim.script(529, Reply::ok(cat({le32(6), le32(10), f32(1.5f), f32(-2.5f), le32(6), le32(3), le32(9)})));
    Hcmp2dState st;
    // A value the reply does not hold, so the later check for 3 proves that the field was written.
    st.state = 99;
    ASSERT_EQ(QXTOB_Compare_GetHcmp2dState(kConn, 1, &st), 0);
    EXPECT_EQ(last_payload(), cat({header(10, 529), le32(1)}));
    EXPECT_EQ(st.remained, 10);
    EXPECT_EQ(st.x, 1.5);
    EXPECT_EQ(st.y, -2.5);
    EXPECT_EQ(st.runned, 6);
    EXPECT_EQ(st.state, 3);
    EXPECT_EQ(st.outbit, 9);
    // The count of 4 matches the data carried, so the refusal comes from having fewer than six
    // words. The 11 would show in remained if the words were stored as they were read.
    sim.script(529, Reply::ok(cat({le32(4), le32(11), f32(1.5f), f32(-2.5f), le32(6)})));
    EXPECT_EQ(QXTOB_Compare_GetHcmp2dState(kConn, 1, &st), 18);
    EXPECT_EQ(st.remained, 10);
    sim.script(529, Reply::ok(cat({le32(7), Bytes(28, 0)})));
    // The refused reply is all zeros, so a nonzero seed is needed to tell an untouched field from
    // a stored one.
    st.remained = 42;
    EXPECT_EQ(QXTOB_Compare_GetHcmp2dState(kConn, 1, &st), 2);
    EXPECT_EQ(st.remained, 42);

    // The first word is 0x10001 and enable must read 1, so the full 32-bit value 65537 must not
    // come through.
    sim.script(533, Reply::ok(cat({le32(4), le32(0x10001), f32(0.5f), f32(200.0f), le32(3)})));
    Hcmp2dPwm pwm;
    pwm.number = 5;
    ASSERT_EQ(QXTOB_Compare_GetHcmp2dPwm(kConn, 1, &pwm), 0);
    EXPECT_EQ(pwm.enable, 1);
    EXPECT_EQ(pwm.duty, 0.5);
    EXPECT_EQ(pwm.freq, 200.0);
    EXPECT_EQ(pwm.number, 3);
    // Three words of four: 18, nothing stored.
    sim.script(533, Reply::ok(cat({le32(3), le32(2), f32(0.75f), f32(300.0f)})));
    EXPECT_EQ(QXTOB_Compare_GetHcmp2dPwm(kConn, 1, &pwm), 18);
    EXPECT_EQ(pwm.enable, 1);
    EXPECT_EQ(pwm.number, 3);
    sim.script(533, Reply::ok(cat({le32(5), Bytes(20, 0)})));
    EXPECT_EQ(QXTOB_Compare_GetHcmp2dPwm(kConn, 1, &pwm), 2);

    // FIFO mode: one byte, a longer reply 100; FIFO state: one word, more 2.
    uint8_t fifo_mode = 9;
    sim.script(291, Reply::ok(Bytes{2}));
    ASSERT_EQ(QXTOB_Compare_GetHcmpFifoMode(kConn, 291, 1, &fifo_mode), 0);
    EXPECT_EQ(fifo_mode, 2);
    // The first byte differs from the stored mode 2, so the check afterwards can tell whether the
    // overlong reply was partly taken.
    sim.script(571, Reply::ok(Bytes{1, 1}));
    EXPECT_EQ(QXTOB_Compare_GetHcmpFifoMode(kConn, 571, 1, &fifo_mode), 100);
    EXPECT_EQ(fifo_mode, 2);
    uint32_t left = 0;
    // The first word is the count of words that follow, and the second is the value: 33 is
    // returned, not 1.
    sim.script(292, Reply::ok(cat({le32(1), le32(33)})));
    ASSERT_EQ(QXTOB_Compare_GetHcmpFifoRemained(kConn, 292, 1, &left), 0);
    EXPECT_EQ(left, 33u);
    sim.script(572, Reply::ok(cat({le32(2), le32(1), le32(2)})));
    EXPECT_EQ(QXTOB_Compare_GetHcmpFifoRemained(kConn, 572, 1, &left), 2);

    // The ratio query: data beyond the capacity give 100.
    const uint8_t block[2] = {0, 1};
    uint8_t out[16] = {};
    // One byte more than the 16-byte buffer holds.
    sim.script(631, Reply::ok(Bytes(17, 0)));
    EXPECT_EQ(QXTOB_Compare_QueryHcmp2dPosRatio(kConn, 631, block, 2, out, kHcmp2dPosRatioBytes), 100);
}

// These readers return the value itself and have no status, so a caller cannot tell a real 0 from
// a failed read.
TEST_F(CompareLatchEncoderTest, ValueReadersReadZeroOnAnyFailure) {
    struct Case {
        const char* name;
        uint16_t cmd;
        Bytes reply;
        // int64_t is wide enough for the result of every reader in the table, whatever its own
        // return type.
        std::function<int64_t()> call;
    } cases[] = {
        {"home latch flag", 35, Bytes{1}, [] { return QXTOB_Home_GetLatchFlag(kConn, 1); }},
        {"points runned", 89, le32(1234), [] { return QXTOB_Compare_GetPointsRunned(kConn, 1); }},
        {"points remained", 90, u16(77), [] { return QXTOB_Compare_GetPointsRemained(kConn, 1); }},
        {"latch flag", 93, u16(0x101), [] { return QXTOB_Latch_GetFlag(kConn, 1); }},
        {"EZ latch flag", 200, Bytes{1}, [] { return QXTOB_Latch_GetEzFlag(kConn, 1); }},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        sim.script(c.cmd, Reply::ok(c.reply));
        const int64_t good = c.call();
        // The good reading must differ from 0, or the two failure checks below would prove
        // nothing.
        EXPECT_NE(good, 0);
        EXPECT_EQ(last_payload(), cat({header(7, c.cmd), Bytes{1}}));
        // The refusal carries the same data as the good reply, so the 0 must come from the status
        // and not from missing bytes.
        sim.script(c.cmd, Reply::status(35, c.reply));  // the controller refuses
        EXPECT_EQ(c.call(), 0);
        sim.script(c.cmd, Reply::ok());  // a reply without the value
        EXPECT_EQ(c.call(), 0);
    }
    // The fixture opens only connection kConn, so number 200 has no controller behind it.
    EXPECT_EQ(QXTOB_Compare_GetPointsRunned(200, 1), 0);  // a closed connection
}

// Axis 255 asks for every axis. The number of values then comes from the axis count held by the
// link, is capped at 64, and the reply must carry at least that many.
TEST_F(CompareLatchEncoderTest, LatchValuesOfEveryAxisTakeTheLinkCount) {
    // Set above 64 on purpose, so that the cap and not the link's count decides how much is
    // written.
    mh::link::g_aModbusMConnect[kConn].m_byCtrlAxisNum = 80;
    Bytes data;
    // Values are in thousandths: entry 0 is 1500 and reads 1.5, entry 63 is 96000 and reads 96.
    for (int64_t i = 0; i < 80; ++i) data = cat({data, i64((i + 1) * 1500)});
    using Reader = int32_t (*)(uint16_t, uint16_t, double*);
    const std::pair<uint16_t, Reader> readers[] = {
        {38, QXTOB_Home_GetLatchValue}, {92, QXTOB_Latch_GetValue}, {201, QXTOB_Latch_GetEzValue}};
    for (auto [cmd_id, read] : readers) {
        SCOPED_TRACE(cmd_id);
        sim.script(cmd_id, Reply::ok(data));
        double values[65] = {};
        // A guard just past the 64 values a reader may write; it must still be -7 after the call.
        values[64] = -7;
        ASSERT_EQ(read(kConn, 255, values), 0);
        for (int i = 0; i < 64; ++i) EXPECT_EQ(values[i], (i + 1) * 1.5);
        EXPECT_EQ(values[64], -7);
        EXPECT_EQ(last_payload(), cat({header(7, cmd_id), Bytes{255}}));
    }
    // Fewer values than counted: a short reply, nothing stored; one axis takes one value.
    mh::link::g_aModbusMConnect[kConn].m_byCtrlAxisNum = 3;
    // One value where the link counts three axes. Nothing is stored, not even the value that did
    // arrive.
    sim.script(92, Reply::ok(i64(-2500)));
    double values[3] = {9, 9, 9};
    EXPECT_EQ(QXTOB_Latch_GetValue(kConn, 255, values), 18);
    EXPECT_EQ(values[0], 9);
    EXPECT_EQ(values[2], 9);
    // A single axis ignores the link's count of 3 and writes to values[0], not to the slot of its
    // axis number.
    sim.script(38, Reply::ok(i64(1001)));
    ASSERT_EQ(QXTOB_Home_GetLatchValue(kConn, 2, values), 0);
    EXPECT_EQ(values[0], 1.001);
}

TEST_F(CompareLatchEncoderTest, LatchModeRecordsAndLists) {
    // The record is 1 + 1 + 4 = 6 bytes. The replies below try 7 and 5 bytes to hit both sides of
    // that size.
    sim.script(401, Reply::ok(cat({Bytes{1, 2}, f32(0.5f)})));
    LtcMode m;
    ASSERT_EQ(QXTOB_Latch_GetHwMode(kConn, 3, &m), 0);
    EXPECT_EQ(last_payload(), cat({header(7, 401), Bytes{3}}));
    EXPECT_EQ(m.mode, 1);
    EXPECT_EQ(m.logic, 2);
    EXPECT_EQ(m.filter, 0.5);
    // The one-byte reader's capacity is the record: a longer reply gives 100, a shorter one 18,
    // and neither is taken.
    sim.script(401, Reply::ok(cat({Bytes{4, 5}, f32(0.25f), Bytes{0xEE}})));
    EXPECT_EQ(QXTOB_Latch_GetHwMode(kConn, 3, &m), 100);
    EXPECT_EQ(m.mode, 1);
    sim.script(401, Reply::ok(Bytes(5, 0)));
    EXPECT_EQ(QXTOB_Latch_GetHwMode(kConn, 3, &m), 18);
    EXPECT_EQ(m.mode, 1);

    // Nine packed bytes, with the 16-bit inbit at offset 2. The value 300 does not fit in one
    // byte, so reading only half of the field would show.
    sim.script(411, Reply::ok(cat({Bytes{1, 2}, u16(300), Bytes{1}, f32(0.125f)})));
    SoftLtcMode s;
    ASSERT_EQ(QXTOB_Latch_GetSoftMode(kConn, 0, &s), 0);
    EXPECT_EQ(s.enable, 1);
    EXPECT_EQ(s.mode, 2);
    EXPECT_EQ(s.inbit, 300);
    EXPECT_EQ(s.logic, 1);
    EXPECT_EQ(s.filter, 0.125);
    sim.script(411, Reply::ok(cat({Bytes{7, 7}, u16(7), Bytes{7}, f32(7.0f), Bytes{7}})));
    EXPECT_EQ(QXTOB_Latch_GetSoftMode(kConn, 0, &s), 100);
    EXPECT_EQ(s.enable, 1);

    // Channel words: more than one gives 2 and leaves the word.
    uint32_t w = 5;
    // The count word of 2 is refused although both words are present, since the caller has room
    // for one.
    sim.script(416, Reply::ok(cat({le32(2), le32(1), le32(2)})));
    EXPECT_EQ(QXTOB_Latch_GetChannelWord(kConn, 416, 0, 0, &w), 2);
    EXPECT_EQ(w, 5u);

    // The stop-axis list: 64 entries fit, 65 give 100 with nothing stored.
    uint16_t axes[64] = {};
    uint32_t count = 0;
    Bytes list;
    // The list has no count word, so the count follows from the data length: 128 bytes make 64
    // entries. Entry i holds i, so axes[63] also checks the order.
    for (uint16_t i = 0; i < 64; ++i) list = cat({list, u16(i)});
    sim.script(408, Reply::ok(list));
    ASSERT_EQ(QXTOB_Latch_GetStopAxes(kConn, 0, axes, &count), 0);
    EXPECT_EQ(count, 64u);
    EXPECT_EQ(axes[63], 63);
    // The extra entry goes in front, so a partial store would turn axes[0] from 0 into 9.
    sim.script(408, Reply::ok(cat({u16(9), list})));
    count = 0;
    EXPECT_EQ(QXTOB_Latch_GetStopAxes(kConn, 0, axes, &count), 100);
    EXPECT_EQ(count, 0u);
    EXPECT_EQ(axes[0], 0);
}

TEST_F(CompareLatchEncoderTest, WaferReadStoresOnlyWhatTheReplyCarries) {
    // Builds a reply of three header words, 100 eight-byte positions and 100 four-byte values. The
    // position block keeps its full 800 bytes whatever n says, so the values start at byte 806.
    auto reply = [](uint16_t batch, uint16_t n, size_t entries_carried) {
        Bytes positions, values;
        for (size_t i = 0; i < 100; ++i) {
            positions = cat({positions, i64(static_cast<int64_t>(i) * 10)});
            values = cat({values, le32(static_cast<uint32_t>(i + 1))});
        }
        Bytes data = cat({u16(batch), u16(n), u16(0), positions, values});
        // Cuts only the tail of the values. With 9 carried the reply is 6 + 800 + 36 = 842 bytes,
        // while n = 10 would need 846.
        data.resize(6 + 800 + 4 * entries_carried);
        return data;
    };
    int64_t pos[100] = {};
    int32_t val[100] = {};
    uint16_t batch = 0, n = 0;
    // All 100 entries are present but n is 2, so n and not the reply's size limits the copy.
    sim.script(931, Reply::ok(reply(3, 2, 100)));
    ASSERT_EQ(QXTOB_Wafer_GetValue(kConn, &batch, &n, pos, val), 0);
    EXPECT_EQ(last_payload(), cat({header(7, 931), Bytes{0}}));
    EXPECT_EQ(batch, 3);
    EXPECT_EQ(n, 2);
    EXPECT_EQ(pos[1], 10);
    EXPECT_EQ(val[1], 2);
    EXPECT_EQ(pos[2], 0);  // beyond n nothing is copied

    struct Case {
        const char* name;
        Bytes data;
    } bad[] = {
        {"n = 101", reply(4, 101, 100)},
        {"n beyond the values carried", reply(4, 10, 9)},
        {"no header", Bytes{1}},
    };
    for (auto& c : bad) {
        SCOPED_TRACE(c.name);
        sim.script(931, Reply::ok(c.data));
        EXPECT_EQ(QXTOB_Wafer_GetValue(kConn, &batch, &n, pos, val), 18);
        EXPECT_EQ(batch, 3);
        EXPECT_EQ(n, 2);
        // Entry 2 would become 20 if either of the longer replies were copied in part.
        EXPECT_EQ(pos[2], 0);
    }
    // A null output array gives 2, the code for bad arguments, not the 18 of a bad reply.
    EXPECT_EQ(QXTOB_Wafer_GetValue(kConn, &batch, &n, nullptr, val), 2);
}
}  // namespace MH_TEST_UNIT
}  // namespace
