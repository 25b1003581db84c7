// Digital IO, PWM, analog, trace, watchdog and IO-check encoders: exact request bytes, replies
// unpacked, and the replies that must be refused.
#include <bit>
#include <cmath>
#include <functional>

#include "controller_commands/io.h"
#include "controller_commands/outputs.h"
#include "controller_commands/rtcp.h"
#include "controller_commands/services.h"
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

// Gives the tests access to the last request the simulated controller received. A test calls an
// encoder and compares that request with bytes written out by hand, so a change in field order,
// width or padding shows as a difference.
class IoOutputEncoderTest : public ControllerTest {
protected:
    // Returns an empty buffer when nothing was sent, because back() on an empty list is undefined.
    // Every expected payload has at least its six header bytes, so a missing request fails the
    // comparison. The sequence word is left out of the comparison, and the expected bytes hold 0
    // in its place.
    Bytes last_payload() {
        const auto rs = commands(sim);
        return rs.empty() ? Bytes{} : payload_without_seq(rs.back());
    }
};

// Puts the low byte first, so 0x0102 becomes 02 01. Swapped bytes in an encoder therefore show
// only with values whose two bytes differ.
Bytes u16(uint16_t v) { return {static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8)}; }
// Takes the bit pattern of the value rather than a converted number, so fractions and negative
// values reach the expected bytes exactly.
Bytes f64(double v) { return le64(std::bit_cast<uint64_t>(v)); }
Bytes f32(float v) { return le32(std::bit_cast<uint32_t>(v)); }
// The length counts the whole payload, these six bytes included: writing an output bit takes 6 for
// the header, 2 for the bit number and 1 for the level, which gives 9. It is typed by hand in each
// case, so it checks the encoder's own length independently of the argument bytes beside it.
Bytes header(uint16_t length, uint16_t cmd) { return cat({u16(length), u16(cmd), u16(0)}); }
Bytes zeros(size_t n) { return Bytes(n, 0); }

}  // namespace MH_TEST_UNIT
}  // namespace
namespace {
namespace MH_TEST_UNIT {  // this file's own, also in a unity build

// Runs a table of calls through one loop. The set and read calls of a pair often differ in layout:
// a read may send just the index, or a request as long as the set call with zeros in place of the
// values, as commands 178 and 179 do with 25 bytes each.
TEST_F(IoOutputEncoderTest, RequestLayouts) {
    // These variables only give the readers somewhere to store. Their values are not checked here,
    // so one call can pass &d for several outputs at once.
    uint8_t b = 0;
    uint32_t w = 0;
    int32_t i = 0;
    double d = 0;
    // Frequencies travel as rounded thousandths of their magnitude: 1000.0004 gives 1000000.4 and
    // is sent as 1000000, -2 is sent as 2000, and 0.0004 gives 0.4 and is sent as 0. The
    // follow-speed cases fix which value goes where: mode 4 sends OutValue 0.25 as the float and
    // MaxValue 5.0 as 5000, while mode 3 sends MaxValue 5.0 as the float and OutValue 0.25 as 250.
    struct Case {
        const char* name;
        // Wire order is not always argument order: reversing bit 5 for 10 ms sends the 64-bit time
        // first and the bit last. The narrow and wide list PWM actions share command 159 and
        // differ in the width of one field, one byte against four, which makes the payloads 24 and
        // 27 bytes long.
        std::function<int32_t()> call;
        // Serves twice: as the bytes the request must match, and as the source of the command id
        // under which the loop scripts the reply.
        Bytes payload;
    } cases[] = {
        {"write out bit", [] { return QXTOB_Io_WriteOutBit(kConn, 0x0102, 1); },
         cat({header(9, 63), u16(0x0102), {1}})},
        {"read out bit", [&] { return QXTOB_Io_ReadOutBit(kConn, 40, &b); }, cat({header(8, 64), u16(40)})},
        {"read out port", [&] { return QXTOB_Io_ReadOutPort(kConn, 3, &w); }, cat({header(10, 65), le32(3)})},
        {"read in bit", [&] { return QXTOB_Io_ReadInBit(kConn, 7, &b); }, cat({header(8, 66), u16(7)})},
        {"read in port", [&] { return QXTOB_Io_ReadInPort(kConn, 1, &w); }, cat({header(10, 67), le32(1)})},
        {"write out port", [] { return QXTOB_Io_WriteOutPort(kConn, 1, 0x80000001u); },
         cat({header(14, 68), le32(1), le32(0x80000001u)})},
        {"reverse 10 ms", [] { return QXTOB_Io_ReverseOutBit(kConn, 5, 10); }, cat({header(15, 136), le64(10), {5}})},
        {"count -1, sign-extended", [] { return QXTOB_Io_SetCountValue(kConn, 2, -1); },
         cat({header(15, 137), Bytes(8, 0xFF), {2}})},
        {"count value", [&] { return QXTOB_Io_GetCountValue(kConn, 9, &i); }, cat({header(7, 138), {9}})},
        {"pwm 1000.0004 Hz rounds to 1000000", [] { return QXTOB_Pwm_SetOutput(kConn, 180, 0, 1, 0.5, 1000.0004); },
         cat({header(25, 180), zeros(4), {0, 1}, f32(0.5f), le32(1000000), zeros(5)})},
        {"pwm -2 Hz sends its magnitude", [] { return QXTOB_Pwm_SetOutput(kConn, 176, 3, 2, 0.25, -2.0); },
         cat({header(25, 176), zeros(4), {3, 2}, f32(0.25f), le32(2000), zeros(5)})},
        {"pwm 0.0004 Hz is 0", [] { return QXTOB_Pwm_SetOutput(kConn, 180, 0, 0, 0.0, 0.0004); },
         cat({header(25, 180), zeros(4), {0, 0}, f32(0.0f), le32(0), zeros(5)})},
        {"pwm read", [&] { return QXTOB_Pwm_GetOutput(kConn, 4, &d, &d); }, cat({header(7, 181), {4}})},
        {"follow speed, mode 4: OutValue in A",
         [] { return QXTOB_Pwm_SetFollowSpeed(kConn, 255, 1, 4, 12.5, 5.0, 0.25); },
         cat({header(25, 178), zeros(4), {255, 1}, f32(0.25f), le32(5000), {4}, le32(12500)})},
        {"follow speed, mode 3: MaxValue in A",
         [] { return QXTOB_Pwm_SetFollowSpeed(kConn, 2, 1, 3, -12.5, 5.0, 0.25); },
         cat({header(25, 178), zeros(4), {2, 1}, f32(5.0f), le32(250), {3}, le32(12500)})},
        {"follow speed read",
         [] { return QXTOB_Pwm_GetFollowSpeed(kConn, 255, 3, nullptr, nullptr, nullptr, nullptr); },
         cat({header(25, 179), zeros(4), {255, 3}, zeros(13)})},
        {"list pwm action, narrow", [] { return QXTOB_Conti_PwmAction(kConn, 1, 2, 1, 0.5, 3, 250); },
         cat({header(24, 159), {1, 3}, zeros(4), {2, 1}, u16(0), le32(250), f32(0.5f)})},
        {"list pwm action, wide", [] { return QXTOB_Conti_PwmActionWide(kConn, 1, 0x10203, 1, 0.5, 3, -1); },
         cat({header(27, 159), {1, 3}, zeros(4), le32(0x10203), {1}, u16(0), le32(0xFFFFFFFFu), f32(0.5f)})},
        {"pulse train", [] { return QXTOB_Pwm_SetIoPwmOutput(kConn, 12, 0.001, 0.5, 100); },
         cat({header(22, 150), le32(12), f32(0.001f), f32(0.5f), le32(100)})},
        {"pulse train clear", [] { return QXTOB_Pwm_ClearIoPwmOutput(kConn, 12); }, cat({header(10, 151), le32(12)})},
        {"follow on/off", [] { return QXTOB_Pwm_SetFollowOnOff(kConn, 1, 2, 1); },
         cat({header(18, 152), le32(1), le32(2), le32(1)})},
        {"on/off duty", [] { return QXTOB_Pwm_SetOnOffDuty(kConn, 1, 0.25, 0.75); },
         cat({header(18, 154), le32(1), f32(0.25f), f32(0.75f)})},
        {"analog input", [&] { return QXTOB_Analog_GetAin(kConn, 2, &i); }, cat({header(7, 349), {2}})},
        {"analog action", [] { return QXTOB_Analog_SetAinAction(kConn, 1, 2, 3.5, 4, -1.5); },
         cat({header(21, 350), zeros(4), {1, 2}, f32(3.5f), {4}, f32(-1.5f)})},
        {"dispensing profile", [] { return QXTOB_Glue_SetProfile(kConn, 3, 1, 2, 1, 2, 3, 4, 1500, 5, -250, 6, 7, 8); },
         cat({header(53, 347),
              zeros(4),
              {3, 1, 2},
              f32(1),
              f32(2),
              f32(3),
              f32(4),
              le32(1500),
              f32(5),
              le32(static_cast<uint32_t>(-250)),
              f32(6),
              f32(7),
              f32(8)})},
        {"workpiece offset", [&] { return QXTOB_Rtcp_GetWorkpieceOffset(kConn, 1, 2, &d, &d, &d, &d, &d); },
         cat({header(10, 2127), u16(1), u16(2)})},
        {"watchdog 0.5 s on", [] { return QXTOB_Watchdog_SetEnable(kConn, 0.5, 1); },
         cat({header(15, 438), f64(0.5), {1}})},
        {"watchdog read sends nine zero bytes", [&] { return QXTOB_Watchdog_GetEnable(kConn, nullptr, nullptr); },
         cat({header(15, 439), zeros(9)})},
        {"watchdog of an index", [] { return QXTOB_Watchdog_SetEnableExtern(kConn, 3, 1.0, 0); },
         cat({header(17, 418), u16(3), f64(1.0), {0}})},
        {"watchdog of an index, read", [] { return QXTOB_Watchdog_GetEnableExtern(kConn, 3, nullptr, nullptr); },
         cat({header(8, 419), u16(3)})},
        {"io check", [] { return QXTOB_Io_SetCheckControl(kConn, 0x0102, 3, 0x0405, 0x0607, 0x0809, 10); },
         cat({header(16, 440), u16(0x0102), {3}, u16(0x0405), u16(0x0607), u16(0x0809), {10}})},
        {"io check read sends ten zero bytes",
         [] { return QXTOB_Io_GetCheckControl(kConn, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr); },
         cat({header(16, 441), zeros(10)})},
        {"trace read", [] { return QXTOB_Trace_ReadData(kConn, 2, 0, nullptr, nullptr, nullptr, nullptr, nullptr); },
         cat({header(11, 191), {2}, le32(0)})},
    };
    // A new case needs no other setup than its row, provided that its reader is content with 60
    // zero bytes of reply data and returns 0 for them.
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Without this, a call that sent nothing would be compared with the request of the case
        // before it.
        sim.clear_requests();
        // Readers get a reply long enough for every field they read.
        sim.script(c.payload[2] | c.payload[3] << 8, Reply::ok(Bytes(60, 0)));
        // The request goes out during the call, so the reply has to be scripted before it and the
        // payload can only be examined after it.
        EXPECT_EQ(c.call(), 0);
        EXPECT_EQ(last_payload(), c.payload);
    }
}

TEST_F(IoOutputEncoderTest, ThousandthsThatDoNotFit32BitsAreRefusedUnsent) {
    EXPECT_EQ(QXTOB_Pwm_SetOutput(kConn, 180, 0, 0, 0.5, 4294967.2955), 2);
    // NaN compares false with every bound, so a range check written as "value > limit" would let
    // it through. This call requires the refusal.
    EXPECT_EQ(QXTOB_Pwm_SetOutput(kConn, 180, 0, 0, 0.5, NAN), 2);
    // In mode 4 both MaxVel and MaxValue are sent as thousandths. This call exceeds the range with
    // the first and the next call with the second, so each conversion has to be checked on its
    // own.
    EXPECT_EQ(QXTOB_Pwm_SetFollowSpeed(kConn, 255, 0, 4, 1e10, 1, 1), 2);
    EXPECT_EQ(QXTOB_Pwm_SetFollowSpeed(kConn, 255, 0, 4, 1, INFINITY, 1), 2);
    // Nothing clears the requests between the four calls above, so this one check covers them all.
    EXPECT_TRUE(commands(sim).empty());
    // The largest frequency that rounds into 32 bits still goes out.
    EXPECT_EQ(QXTOB_Pwm_SetOutput(kConn, 180, 0, 0, 0.5, 4294967.2949), 0);
    EXPECT_EQ(last_payload().size(), 25u);
}

// Covers one reply of each common shape: a byte, an unsigned word, a signed word, and records that
// mix widths without padding between the fields.
TEST_F(IoOutputEncoderTest, RepliesUnpacked) {
    uint8_t b = 0;
    sim.script(64, Reply::ok({1}));
    ASSERT_EQ(QXTOB_Io_ReadOutBit(kConn, 1, &b), 0);
    EXPECT_EQ(b, 1);
    uint32_t w = 0;
    sim.script(67, Reply::ok(le32(0xA5A5F00Fu)));
    ASSERT_EQ(QXTOB_Io_ReadInPort(kConn, 0, &w), 0);
    EXPECT_EQ(w, 0xA5A5F00Fu);
    int32_t count = 0;
    // -7 is sent as its two's complement word 0xFFFFFFF9. A reader that widened it as unsigned
    // would not give back -7.
    sim.script(138, Reply::ok(le32(static_cast<uint32_t>(-7))));
    ASSERT_EQ(QXTOB_Io_GetCountValue(kConn, 1, &count), 0);
    EXPECT_EQ(count, -7);

    double duty = 0, freq = 0;
    // The data starts with two bytes that are not handed to the caller, then the duty as a float
    // and the frequency in thousandths. 0.25 is exact in single precision, so the duty can be
    // compared with plain equality.
    sim.script(181, Reply::ok(cat({{0, 1}, f32(0.25f), le32(4294967295u)})));
    ASSERT_EQ(QXTOB_Pwm_GetOutput(kConn, 1, &duty, &freq), 0);
    EXPECT_EQ(duty, 0.25);
    EXPECT_DOUBLE_EQ(freq, 4294967.295);  // read as unsigned

    double period = 0;
    uint8_t enable = 0;
    // The enable byte follows the eight bytes of the period directly, so the record has 9 bytes of
    // data.
    sim.script(439, Reply::ok(cat({f64(0.5), {1}})));
    ASSERT_EQ(QXTOB_Watchdog_GetEnable(kConn, &period, &enable), 0);
    EXPECT_EQ(period, 0.5);
    EXPECT_EQ(enable, 1);

    uint16_t a = 0, c = 0, d = 0, e = 0;
    uint8_t b1 = 0, f = 0;
    // The single byte after the first field puts the later 16-bit fields at odd offsets. Since
    // every byte of the record differs, an aligned read, a swapped pair or two exchanged fields
    // would change at least one result.
    sim.script(441, Reply::ok(cat({u16(0x0102), {3}, u16(0x0405), u16(0x0607), u16(0x0809), {10}})));
    ASSERT_EQ(QXTOB_Io_GetCheckControl(kConn, &a, &b1, &c, &d, &e, &f), 0);
    EXPECT_EQ(a, 0x0102);
    EXPECT_EQ(b1, 3);
    EXPECT_EQ(c, 0x0405);
    EXPECT_EQ(d, 0x0607);
    EXPECT_EQ(e, 0x0809);
    EXPECT_EQ(f, 10);
}

// Analog and dispensing replies laid out by hand from the command table (reply offsets from
// byte 0 of the payload; data from 10), every field distinct.
TEST_F(IoOutputEncoderTest, AnalogAndDispensingRepliesLaidByHand) {
    // 349: i32 millivolts at 10.
    int32_t mv = 0;
    // The value is one above the smallest 32-bit integer, so its word 0x80000001 has both its top
    // and its lowest bit set. It must come through in millivolts, without scaling.
    sim.script(349, Reply::ok(le32(static_cast<uint32_t>(-2147483647))));
    ASSERT_EQ(QXTOB_Analog_GetAin(kConn, 7, &mv), 0);
    EXPECT_EQ(last_payload(), cat({header(7, 349), {7}}));
    EXPECT_EQ(mv, -2147483647);

    // 351: byte 10 not read, 11 mode, 12 f32 fvoltage, 16 action, 17 f32 actpara.
    uint8_t mode = 0, action = 0;
    // The outputs are doubles although the reply carries floats, so the reader widens them.
    double volts = 0, para = 0;
    // 0x99 fills the byte that is not read. A reader that started one byte early would report it
    // as the mode.
    sim.script(351, Reply::ok(cat({{0x99, 0x03}, f32(-2.5f), {0x04}, f32(0.1f)})));
    ASSERT_EQ(QXTOB_Analog_GetAinAction(kConn, 5, &mode, &volts, &action, &para), 0);
    EXPECT_EQ(last_payload(), cat({header(7, 351), {5}}));
    EXPECT_EQ(mode, 3);
    EXPECT_EQ(volts, -2.5);
    EXPECT_EQ(action, 4);
    // Widening keeps the single-precision rounding error, so the expected value is 0.1f as a
    // double and not the literal 0.1.
    EXPECT_EQ(para, static_cast<double>(0.1f));

    // 348: the fields of 347 at the same offsets: 11 setting1, 12 setting2, 13/17/21 a[0..2],
    // 25 b[0], 29 i32 t[0], 33 b[1], 37 i32 t[1], 41/45/49 b[2..4] (10 not read).
    sim.script(348, Reply::ok(cat({{0x77, 0x0B, 0x0C},
                                   f32(1.5f),
                                   f32(-2.25f),
                                   f32(3e9f),
                                   f32(0.5f),
                                   le32(static_cast<uint32_t>(-1500)),
                                   f32(6.75f),
                                   le32(250),
                                   f32(-7.5f),
                                   f32(8.125f),
                                   f32(9.0f)})));
    // The two integers sit between floats on the wire, after b[0] and after b[1]. The arrays only
    // group the outputs for comparison, and the argument order below follows the wire.
    uint8_t s1 = 0, s2 = 0;
    double a[3] = {}, b[5] = {};
    int32_t t[2] = {};
    ASSERT_EQ(
        QXTOB_Glue_GetProfile(kConn, 2, &s1, &s2, &a[0], &a[1], &a[2], &b[0], &t[0], &b[1], &t[1], &b[2], &b[3], &b[4]),
        0);
    EXPECT_EQ(last_payload(), cat({header(7, 348), {2}}));
    EXPECT_EQ(s1, 0x0B);
    EXPECT_EQ(s2, 0x0C);
    EXPECT_EQ((std::vector<double>(a, a + 3)), (std::vector<double>{1.5, -2.25, static_cast<double>(3e9f)}));
    EXPECT_EQ((std::vector<double>(b, b + 5)), (std::vector<double>{0.5, 6.75, -7.5, 8.125, 9.0}));
    EXPECT_EQ(t[0], -1500);
    EXPECT_EQ(t[1], 250);
    // A reply that ends before b[4]: nothing is stored.
    sim.script(348, Reply::ok(Bytes(41, 1)));
    // The last field ends at byte 53 of the payload, which takes 43 bytes of data, and the reply
    // has 41. Every byte in it is 1, so resetting s1 to 0 makes a store before the length check
    // visible.
    s1 = 0;
    EXPECT_EQ(
        QXTOB_Glue_GetProfile(kConn, 2, &s1, &s2, &a[0], &a[1], &a[2], &b[0], &t[0], &b[1], &t[1], &b[2], &b[3], &b[4]),
        18);
    EXPECT_EQ(s1, 0);
}

// The reply, not the request, says how its two values are to be read. The same A and B therefore
// change places between the cases for modes 4 and 3.
TEST_F(IoOutputEncoderTest, FollowSpeedReadByTheRepliedMode) {
    // In mode 4, B gives MaxValue 5000 / 1000 = 5.0 and A gives OutValue 0.25; in mode 3 it is the
    // other way round. For mode 1 the call still returns 0 and stores the mode, but the three
    // values keep their -1.
    struct Case {
        uint8_t mode;
        double max_value, out_value;
        bool values_stored;
    } cases[] = {{4, 5.0, 0.25, true}, {3, 0.25, 5.0, true}, {1, -1, -1, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        // A = 0.25, B = 5000 thousandths, MaxVel 12500.
        sim.script(179, Reply::ok(cat({{255, 1}, f32(0.25f), le32(5000), {c.mode}, le32(12500)})));
        uint16_t mode = 0;
        // -1 cannot come from the scripted reply, so finding it afterwards proves that the output
        // was not written.
        double vel = -1, max_value = -1, out_value = -1;
        ASSERT_EQ(QXTOB_Pwm_GetFollowSpeed(kConn, 255, 1, &mode, &vel, &max_value, &out_value), 0);
        EXPECT_EQ(mode, c.mode);
        EXPECT_EQ(max_value, c.max_value);
        EXPECT_EQ(out_value, c.out_value);
        EXPECT_EQ(vel, c.values_stored ? 12.5 : -1);
    }
    // A reply too short for the record stores nothing.
    sim.script(179, Reply::ok({255, 1, 0, 0}));
    // The start value differs from anything in the short reply. A full record needs 2 + 4 + 4 + 1
    // + 4 = 15 bytes, and this one has 4.
    uint16_t mode = 9;
    EXPECT_EQ(QXTOB_Pwm_GetFollowSpeed(kConn, 255, 1, &mode, nullptr, nullptr, nullptr), 18);
    EXPECT_EQ(mode, 9);
}

// Replies laid out by hand whose unsigned fields have their top bit set, and every field of a
// record distinct: a field read with the wrong width or sign shows.
TEST_F(IoOutputEncoderTest, UnsignedFieldsWithTheTopBitSet) {
    // Small values would read the same through signed and unsigned types. Port, bit and channel
    // numbers get distinct or high-bit bytes too, to check that requests carry their full width.
    uint32_t w = 0;
    sim.script(65, Reply::ok(le32(0x80000001u)));
    ASSERT_EQ(QXTOB_Io_ReadOutPort(kConn, 0x01020304u, &w), 0);
    EXPECT_EQ(last_payload(), cat({header(10, 65), le32(0x01020304u)}));
    EXPECT_EQ(w, 0x80000001u);
    uint8_t bit = 0;
    sim.script(66, Reply::ok({0xC3}));
    ASSERT_EQ(QXTOB_Io_ReadInBit(kConn, 0x8102, &bit), 0);
    EXPECT_EQ(last_payload(), cat({header(8, 66), u16(0x8102)}));
    // The byte is handed up as received and is not reduced to 0 or 1.
    EXPECT_EQ(bit, 0xC3);

    // 419: f64 at 10, u8 at 18.
    double period = 0;
    uint8_t enable = 0;
    sim.script(419, Reply::ok(cat({f64(-1.25e-3), {0x81}})));
    ASSERT_EQ(QXTOB_Watchdog_GetEnableExtern(kConn, 0x8007, &period, &enable), 0);
    EXPECT_EQ(last_payload(), cat({header(8, 419), u16(0x8007)}));
    EXPECT_EQ(period, -1.25e-3);
    EXPECT_EQ(enable, 0x81);
    // The period is complete here but the enable byte is missing. The call is refused as a whole,
    // so the period read before must survive.
    sim.script(419, Reply::ok(f64(3.0)));
    EXPECT_EQ(QXTOB_Watchdog_GetEnableExtern(kConn, 1, &period, &enable), 18);
    EXPECT_EQ(period, -1.25e-3);

    // 191: the time stamp is unsigned.
    double t[1] = {}, a[1] = {}, b[1] = {}, c[1] = {};
    int32_t count = 0;
    // The count comes first, then one record. Read as signed, the time stamp 0xFFFFFFFE would
    // become -2 instead of 4294967294.
    sim.script(191, Reply::ok(cat({le32(1), le32(0xFFFFFFFEu), f32(-0.5f), f32(1e-3f), f32(65504.0f)})));
    ASSERT_EQ(QXTOB_Trace_ReadData(kConn, 0x83, 1, &count, t, a, b, c), 0);
    EXPECT_EQ(last_payload(), cat({header(11, 191), {0x83}, le32(1)}));
    EXPECT_EQ(count, 1);
    EXPECT_EQ(t[0], 4294967294.0);
    EXPECT_EQ(a[0], -0.5);
    EXPECT_EQ(b[0], static_cast<double>(1e-3f));
    EXPECT_EQ(c[0], 65504.0);

    // 181 and 179: the thousandths words are unsigned.
    double duty = 0, freq = 0;
    // The two leading bytes do not match the requested channel 0x85 and the call still succeeds,
    // so they are not checked against the request.
    sim.script(181, Reply::ok(cat({{0x11, 0x22}, f32(-0.75f), le32(0x80000000u)})));
    ASSERT_EQ(QXTOB_Pwm_GetOutput(kConn, 0x85, &duty, &freq), 0);
    EXPECT_EQ(last_payload(), cat({header(7, 181), {0x85}}));
    EXPECT_EQ(duty, -0.75);
    EXPECT_EQ(freq, 2147483.648);
    uint16_t mode = 0;
    double vel = 0, max_value = 0, out_value = 0;
    // Mode 4 again puts A in OutValue and B in MaxValue: 0xFFFFFFFF gives 4294967.295, and the
    // velocity word 0x80000001 gives 2147483.649.
    sim.script(179, Reply::ok(cat({{0x33, 0x44}, f32(2.5f), le32(0xFFFFFFFFu), {4}, le32(0x80000001u)})));
    ASSERT_EQ(QXTOB_Pwm_GetFollowSpeed(kConn, 0x86, 0x87, &mode, &vel, &max_value, &out_value), 0);
    EXPECT_EQ(last_payload(), cat({header(25, 179), zeros(4), {0x86, 0x87}, zeros(13)}));
    EXPECT_EQ(mode, 4);
    EXPECT_EQ(out_value, 2.5);
    EXPECT_EQ(max_value, 4294967.295);
    EXPECT_EQ(vel, 2147483.649);
}

TEST_F(IoOutputEncoderTest, TraceRecords) {
    // Builds one 16-byte record: a 32-bit time stamp and three floats.
    const auto record = [](uint32_t t, float a, float b, float c) { return cat({le32(t), f32(a), f32(b), f32(c)}); };
    // Each array has one element more than the two asked for, and the -1 left in it shows whether
    // the reader respects the caller's capacity.
    double time[3] = {-1, -1, -1}, v1[3] = {-1, -1, -1}, v2[3] = {-1, -1, -1}, v3[3] = {-1, -1, -1};
    int32_t count = -5;

    // Count 0: the count is stored, no array is touched.
    sim.script(191, Reply::ok(le32(0)));
    ASSERT_EQ(QXTOB_Trace_ReadData(kConn, 1, 2, &count, time, v1, v2, v3), 0);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(time[0], -1);

    // Three records for two asked: two stored, the controller's count reported.
    sim.script(191,
               Reply::ok(cat({le32(3), record(100, 1.5f, 2.5f, 3.5f), record(200, -1, -2, -3), record(300, 9, 9, 9)})));
    ASSERT_EQ(QXTOB_Trace_ReadData(kConn, 1, 2, &count, time, v1, v2, v3), 0);
    // The reported count can exceed the number of records stored, so a caller must not use it
    // alone as a loop bound over its arrays.
    EXPECT_EQ(count, 3);
    EXPECT_EQ(time[0], 100);
    EXPECT_EQ(v1[0], 1.5);
    EXPECT_EQ(v2[0], 2.5);
    EXPECT_EQ(v3[0], 3.5);
    EXPECT_EQ(time[1], 200);
    EXPECT_EQ(v3[1], -3);
    EXPECT_EQ(time[2], -1);

    // A reply that claims two records but carries one: refused, nothing stored.
    double t2[2] = {-1, -1}, a2[2] = {-1, -1}, b2[2] = {-1, -1}, c2[2] = {-1, -1};
    count = -5;
    sim.script(191, Reply::ok(cat({le32(2), record(7, 1, 1, 1)})));
    // Two records need 4 + 2 * 16 = 36 bytes of data, and the reply has 20. The length is judged
    // by the claimed count before the first record is stored, although that record is complete.
    EXPECT_EQ(QXTOB_Trace_ReadData(kConn, 0, 2, &count, t2, a2, b2, c2), 18);
    EXPECT_EQ(count, -5);
    EXPECT_EQ(t2[0], -1);
    // Missing arrays for records asked: 2, nothing sent.
    sim.clear_requests();
    // One missing array is enough for the refusal. With zero records asked, null arrays are
    // accepted, as the trace read in the request table shows.
    EXPECT_EQ(QXTOB_Trace_ReadData(kConn, 0, 1, &count, nullptr, a2, b2, c2), 2);
    EXPECT_TRUE(commands(sim).empty());
}
}  // namespace MH_TEST_UNIT
}  // namespace
