// Axis configuration encoders: request bytes of the written-out layouts and of the rows, the
// counted tables and their reply checks, and round trips through the simulated controller.
#include <algorithm>
#include <bit>
#include <functional>
#include <iterator>

#include "controller/axis_config_model.h"
#include "controller_commands/axis_config.h"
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

// Exercises the axis configuration calls from both ends: the bytes a call sends, and what it makes
// of a reply. A test either calls an encoder on kConn and fetches the recorded request through
// last_payload(), or scripts a reply for one command number before the call and then looks at the
// status and the outputs. Where nothing is scripted, the model attached to the simulator lets a
// read return what an earlier call wrote. The recurring statuses are 0 for success, 2 for a
// refused count, 18 for a reply without the data needed and 100 for too little room at the caller.
class AxisConfigEncoderTest : public ControllerTest {
protected:
    // Gives an empty value when no command was recorded, so a call that sent nothing fails the
    // byte comparison instead of reaching back() on an empty list.
    Bytes last_payload() {
        const auto rs = commands(sim);
        return rs.empty() ? Bytes{} : payload_without_seq(rs.back());
    }
    // Built after the base class, so the simulator it is tied to already exists. The round trips
    // below depend on it; scripted replies do not.
    mh::sim::AxisConfigModel model{sim};
};

// Low byte first, whatever the host's byte order: 0x1234 becomes 34 12.
Bytes u16(uint16_t v) { return {static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8)}; }
// Takes the bit pattern, not a converted number, so the comparison is exact to the last bit.
Bytes f64(double v) { return le64(std::bit_cast<uint64_t>(v)); }
Bytes f32(float v) { return le32(std::bit_cast<uint32_t>(v)); }
// The length counts these six bytes too: the first exact-stop row has 8 bytes of arguments and
// therefore 14. The third word is 0 in every payload compared here.
Bytes header(uint16_t length, uint16_t cmd) { return cat({u16(length), u16(cmd), u16(0)}); }

}  // namespace MH_TEST_UNIT
}  // namespace
namespace {
namespace MH_TEST_UNIT {  // this file's own, also in a unity build

// Each row pairs one call with its complete payload, so a field of the wrong width, order or
// padding shows up. The same values in two forms give different lengths: the five-value profile
// takes 6 + 4 + 5 x 8 = 50 bytes as f64 and 6 + 4 + 5 x 4 = 30 as f32.
TEST_F(AxisConfigEncoderTest, RequestLayouts) {
    // These arrays are captured by reference by the rows; that holds because the calls run in the
    // loop at the end of this same test.
    const uint8_t two_inputs[2] = {3, 17};
    const uint8_t one[1] = {9};
    const uint8_t type[1] = {1};
    const uint8_t logic[1] = {0};
    const double profile[5] = {1, 2, 0.5, 0.25, 3};
    struct Case {
        const char* name;
        std::function<int32_t()> call;
        Bytes payload;
    } cases[] = {
        {"exact stop with two inputs", [&] { return QXTOB_Io_SetExactStop(kConn, 1, 2, 1, 0, 2, 1, two_inputs); },
         cat({header(14, 260), Bytes{1, 2, 1, 0, 2, 1, 3, 17}})},
        {"exact stop, every list of 32 slots",
         [&] { return QXTOB_Io_SetExactStopEx(kConn, 2, 1, 1, 3, 0, one, type, logic); },
         cat({header(107, 384), Bytes{2, 1, 1, 3, 0}, Bytes{9}, Bytes(31, 0), Bytes{1}, Bytes(31, 0), Bytes{0},
              Bytes(31, 0)})},
        {"io map, byte index", [] { return QXTOB_Io_SetAxisIoMap(kConn, 4, 2, 3, 7, -1500); },
         cat({header(19, 133), Bytes(4, 0), Bytes{4, 0, 2, 3, 7}, le32(static_cast<uint32_t>(-1500))})},
        {"io map, wide index", [] { return QXTOB_Io_SetAxisIoMapWide(kConn, 4, 2, 3, 0x1234, 250); },
         cat({header(20, 133), Bytes(4, 0), Bytes{4, 0, 2, 3}, u16(0x1234), le32(250)})},
        {"leadscrew without values", [] { return QXTOB_Axis_SetLeadscrewComp(kConn, 457, 3, 0, 1.5, 2.5, nullptr); },
         cat({header(26, 457), u16(3), u16(0), f64(1.5), f64(2.5)})},
        {"negative leadscrew",
         [] {
             // The caller passes doubles but the table travels as f32, so two values add 8 bytes
             // to the 26 of the empty table: 34. Start and length stay f64.
             const double v[2] = {0.1, -0.2};
             return QXTOB_Axis_SetLeadscrewComp(kConn, 458, 1, 2, 0, 10, v);
         },
         cat({header(34, 458), u16(1), u16(2), f64(0), f64(10), f32(0.1f), f32(-0.2f)})},
        {"speed of every axis",
         [] {
             // Room for 64 values, since 255 asks for every axis and the number stored depends on
             // the link's axis count, not on an argument.
             uint32_t v[64];
             return QXTOB_Motion_ReadCurrentSpeed(kConn, 255, v);
         },
         cat({header(7, 18), Bytes{255}})},
        {"vector speed",
         [] {
             double v;
             return QXTOB_Motion_ReadVectorSpeed(kConn, 2, &v);
         },
         cat({header(7, 56), Bytes{2}})},
        {"profile f64", [&] { return QXTOB_Axis_SetProfile(kConn, 390, 1, profile, true); },
         cat({header(50, 390), le32(1), f64(1), f64(2), f64(0.5), f64(0.25), f64(3)})},
        {"profile f32", [&] { return QXTOB_Axis_SetProfile(kConn, 394, 0x81, profile, false); },
         cat({header(30, 394), le32(0x81), f32(1), f32(2), f32(0.5f), f32(0.25f), f32(3)})},
        {"profile limit", [] { return QXTOB_Axis_SetProfileLimit.as(802, kConn, 2, 100.0, 2000.0, 0.01); },
         cat({header(34, 802), le32(2), f64(100), f64(2000), f64(0.01)})},
        {"change speed", [] { return QXTOB_Motion_ChangeSpeedUnit(kConn, 3, 50.0, 0.2); },
         cat({header(24, 706), u16(3), f64(50), f64(0.2)})},
        {"soft start", [] { return QXTOB_Motion_PmoveExternSoftStart(kConn, 1, 1, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11); },
         cat({header(96, 269), Bytes{1, 1}, f64(1), f64(2), f64(3), f64(4), f64(5), f64(6), f64(7), f64(8), f64(9),
              f64(10), f64(11)})},
        {"extra encoder", [] { return QXTOB_Axis_SetExtraEncoder(kConn, -2, 5); },
         cat({header(15, 1027), le64(static_cast<uint64_t>(int64_t{-2})), Bytes{5}})},
        {"pin",
         [&] {
             // The status must be 0 in this test, and the reader needs a byte of data for that, so
             // the level is scripted before the call.
             sim.script(506, Reply::ok(Bytes{1}));
             uint8_t level;
             return QXTOB_Io_ReadAxisPin(kConn, 3, 1, &level);
         },
         cat({header(8, 506), Bytes{3, 1}})},
        {"encoder check", [] { return QXTOB_Axis_CheckEncoderCountError(kConn, 2, nullptr, nullptr, nullptr); },
         cat({header(30, 259), Bytes(4, 0), u16(2), Bytes(18, 0)})},
        {"tangent follow", [] { return QXTOB_Motion_SetTangentFollow(kConn, 1, 2, 3, 4, 1.25); },
         cat({header(18, 434), Bytes{1, 2, 3, 4}, f64(1.25)})},
        {"home profile f32",
         [] {
             const double v[4] = {1, 2, 0.5, 0.5};
             return QXTOB_Home_SetProfile(kConn, 2, v, false);
         },
         cat({header(26, 371), le32(2), f32(1), f32(2), f32(0.5f), f32(0.5f)})},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Drops the earlier rows' requests; otherwise a call that sent nothing would be compared
        // with the payload of the row before it.
        sim.clear_requests();
        EXPECT_EQ(c.call(), 0);
        EXPECT_EQ(last_payload(), c.payload);
    }
}

// The limits sit one below the counts refused here: 32 inputs and 504 leadscrew values. The arrays
// hold 33 and 505 elements, so even an encoder that accepted the count would read inside them.
TEST_F(AxisConfigEncoderTest, CountsBeyondTheSlotsAreRefusedUnsent) {
    uint8_t inputs[33] = {};
    double values[505] = {};
    EXPECT_EQ(QXTOB_Io_SetExactStop(kConn, 0, 33, 1, 0, 0, 0, inputs), 2);
    EXPECT_EQ(QXTOB_Io_SetExactStopEx(kConn, 0, 33, 1, 0, 0, inputs, inputs, inputs), 2);
    // 505 values would make 26 + 505 x 4 = 2046 bytes, against 26 + 504 x 4 = 2042 for the largest
    // table accepted below.
    EXPECT_EQ(QXTOB_Axis_SetLeadscrewComp(kConn, 457, 0, 505, 0, 1, values), 2);
    // Has to come before the accepted call, which records a request of its own.
    EXPECT_TRUE(commands(sim).empty());
    // 504 values are 2042 bytes: still one payload.
    EXPECT_EQ(QXTOB_Axis_SetLeadscrewComp(kConn, 457, 0, 504, 0, 1, values), 0);
    EXPECT_EQ(last_payload().size(), 2042u);
}

// Command 458 writes the negative table and 460 reads it, while 459 reads the positive one. After
// the round trip come the two ways a count can be wrong: larger than the caller's array, and
// larger than the reply.
TEST_F(AxisConfigEncoderTest, LeadscrewTableRoundTripAndReplyChecks) {
    const double table[3] = {0.001, -0.25, 1.0 / 3};
    ASSERT_EQ(QXTOB_Axis_SetLeadscrewComp(kConn, 458, 2, 3, -5.0, 0.5, table), 0);
    // Filled with 9, which is no table value, so a place written beyond the count is noticed.
    double out[4] = {9, 9, 9, 9};
    uint16_t n = 0;
    double start = 0, len = 0;
    ASSERT_EQ(QXTOB_Axis_GetLeadscrewComp(kConn, 460, 2, &n, &start, &len, out, 4), 0);
    EXPECT_EQ(n, 3);
    EXPECT_EQ(start, -5.0);
    EXPECT_EQ(len, 0.5);
    // Values return rounded to f32: -0.25 survives exactly, 0.001 and 1/3 do not, so the expected
    // value goes through the same narrowing.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(out[i], static_cast<double>(static_cast<float>(table[i])));
    EXPECT_EQ(out[3], 9);
    // The positive table of that axis is another table.
    ASSERT_EQ(QXTOB_Axis_GetLeadscrewComp(kConn, 459, 2, &n, &start, &len, out, 4), 18);

    // More values than the caller holds: 100, its places filled and the controller's count stored.
    n = 77;
    // The successful read put the third value here; the marker is set again to show that a
    // capacity of 2 stops before it.
    out[2] = 9;
    EXPECT_EQ(QXTOB_Axis_GetLeadscrewComp(kConn, 460, 2, &n, &start, &len, out, 2), 100);
    // The full count is stored even on 100, which lets a caller size its array and ask again.
    EXPECT_EQ(n, 3);
    EXPECT_EQ(out[1], static_cast<double>(static_cast<float>(table[1])));
    EXPECT_EQ(out[2], 9);
    n = 77;
    // A count beyond the reply's bytes: 18, nothing stored.
    sim.script(459, Reply::ok(cat({u16(0), u16(4), f64(1), f64(2), f32(1), f32(2)})));
    // Four values need 2 + 2 + 8 + 8 + 4 x 4 = 36 bytes and the reply has 28. The caller's array
    // does hold four, so 18 can only come from the reply's length.
    EXPECT_EQ(QXTOB_Axis_GetLeadscrewComp(kConn, 459, 0, &n, &start, &len, out, 4), 18);
    EXPECT_EQ(n, 77);
}

// Axis number 255 reads as many values as the link record says the controller has, but stores no
// more than 64.
TEST_F(AxisConfigEncoderTest, SpeedOfEveryAxisTakesTheLinkCount) {
    mh::link::g_aModbusMConnect[kConn].m_byCtrlAxisNum = 80;
    Bytes data;
    for (uint32_t i = 0; i < 80; ++i) data = cat({data, le32(i + 1)});
    sim.script(18, Reply::ok(data));
    uint32_t values[65] = {};
    // Marker just behind the 64 places; with 80 axes reported and 80 values in the reply, an
    // uncapped copy would overwrite it.
    values[64] = 0xDEAD;
    ASSERT_EQ(QXTOB_Motion_ReadCurrentSpeed(kConn, 255, values), 0);
    for (uint32_t i = 0; i < 64; ++i) EXPECT_EQ(values[i], i + 1);
    EXPECT_EQ(values[64], 0xDEADu);

    // Exactly the counted values, and a reply one byte short of them: 18, nothing stored.
    mh::link::g_aModbusMConnect[kConn].m_byCtrlAxisNum = 4;
    sim.script(18, Reply::ok(cat({le32(0x0A0B0C0D), le32(0x11121314), le32(0x21222324), le32(0x31323334)})));
    ASSERT_EQ(QXTOB_Motion_ReadCurrentSpeed(kConn, 255, values), 0);
    EXPECT_EQ(values[0], 0x0A0B0C0Du);
    EXPECT_EQ(values[3], 0x31323334u);
    // Still the 5 left by the 80-axis read: with four axes counted, the fifth place is not
    // touched.
    EXPECT_EQ(values[4], 5u);
    // Four axes need 16 bytes; these replies carry 8 and 15. Both contain whole values, yet none
    // of them may be stored.
    for (const Bytes& short_data : {cat({le32(7), le32(8)}), cat({le32(7), le32(8), le32(9), Bytes{1, 2, 3}})}) {
        sim.script(18, Reply::ok(short_data));
        std::fill(std::begin(values), std::end(values), 0xEEEEEEEEu);
        EXPECT_EQ(QXTOB_Motion_ReadCurrentSpeed(kConn, 255, values), 18);
        for (uint32_t v : values) ASSERT_EQ(v, 0xEEEEEEEEu);
    }
    // One axis needs its value.
    sim.script(18, Reply::ok(Bytes{1, 2}));
    // A single axis needs 4 bytes whatever the link count is, and only 2 came.
    EXPECT_EQ(QXTOB_Motion_ReadCurrentSpeed(kConn, 1, values), 18);
}

// Covers replies that begin with their own count. For profiles it counts values; for the limit and
// modulo replies it counts 32-bit words, so one f64 counts as 2.
TEST_F(AxisConfigEncoderTest, ProfileAndLimitReplies) {
    const double profile[5] = {1, 20, 0.1, 0.2, 2};
    for (bool wide : {true, false}) {
        SCOPED_TRACE(wide ? "f64" : "f32");
        ASSERT_EQ(QXTOB_Axis_SetProfile(kConn, 392, 1, profile, wide), 0);
        double out[5] = {};
        ASSERT_EQ(QXTOB_Axis_GetProfile(kConn, 393, 1, out, wide), 0);
        // In the f32 form 1, 20 and 2 come back exactly, while 0.1 and 0.2 come back as their
        // nearest f32.
        for (int i = 0; i < 5; ++i)
            EXPECT_EQ(out[i], wide ? profile[i] : static_cast<double>(static_cast<float>(profile[i])));
    }
    // A count beyond the form: 2.
    sim.script(391, Reply::ok(cat({le32(6), Bytes(24, 0)})));
    double out[5] = {};
    // The 24 bytes do carry the six f32 values claimed, so the refusal is about the count
    // exceeding five, not about a short reply.
    EXPECT_EQ(QXTOB_Axis_GetProfile(kConn, 391, 0, out, false), 2);

    ASSERT_EQ(QXTOB_Axis_SetProfileLimit(kConn, 1, 100.0, 2000.0, 0.5), 0);
    double limits[3] = {};
    ASSERT_EQ(QXTOB_Axis_GetProfileLimit(kConn, 801, 1, limits), 0);
    EXPECT_EQ(limits[0], 100.0);
    EXPECT_EQ(limits[1], 2000.0);
    EXPECT_EQ(limits[2], 0.5);
    // Count 7 or more: 2, outputs untouched; a smaller count: the words counted, zeros for the
    // rest; words counted and not carried: 18, untouched.
    sim.script(801, Reply::ok(cat({le32(7), Bytes(28, 0)})));
    // Three f64 limits are 6 words, so 7 is one too many even though all 28 bytes are present.
    EXPECT_EQ(QXTOB_Axis_GetProfileLimit(kConn, 801, 1, limits), 2);
    EXPECT_EQ(limits[0], 100.0);
    sim.script(803, Reply::ok(cat({le32(4), f64(4.0)})));
    // Four words are 16 bytes and only 8 came; the limit that did arrive is not stored either.
    EXPECT_EQ(QXTOB_Axis_GetProfileLimit(kConn, 803, 0, limits), 18);
    EXPECT_EQ(limits[0], 100.0);
    EXPECT_EQ(limits[1], 2000.0);
    EXPECT_EQ(limits[2], 0.5);
    // A count the reply does not carry: 18.
    sim.script(803, Reply::ok(cat({le32(6), f64(4.0)})));
    EXPECT_EQ(QXTOB_Axis_GetProfileLimit(kConn, 803, 0, limits), 18);
    sim.script(803, Reply::ok(cat({le32(2), f64(4.0)})));
    // Two words carry just the first limit, and the other two are set to zero instead of keeping
    // 2000.0 and 0.5.
    ASSERT_EQ(QXTOB_Axis_GetProfileLimit(kConn, 803, 0, limits), 0);
    EXPECT_EQ(limits[0], 4.0);
    EXPECT_EQ(limits[1], 0.0);
    EXPECT_EQ(limits[2], 0.0);

    ASSERT_EQ(QXTOB_Axis_SetModuloProfile(kConn, 2, 1, 360.0), 0);
    int32_t enable = 0;
    double vel = 0;
    ASSERT_EQ(QXTOB_Axis_GetModuloProfile(kConn, 2, &enable, &vel), 0);
    EXPECT_EQ(enable, 1);
    EXPECT_EQ(vel, 360.0);
    sim.script(805, Reply::ok(cat({le32(4), Bytes(16, 0)})));
    // An i32 and an f64 make 3 words, so a count of 4 is refused although its 16 bytes are there.
    EXPECT_EQ(QXTOB_Axis_GetModuloProfile(kConn, 2, &enable, &vel), 2);
}

// Values in each group differ, so outputs swapped between a setter and its getter cannot pass
// unnoticed.
TEST_F(AxisConfigEncoderTest, SettingsComeBackAsSet) {
    ASSERT_EQ(QXTOB_Axis_SetElRetDeviation(kConn, 3, 1, 0.75), 0);
    uint8_t enable = 0;
    double deviation = 0;
    ASSERT_EQ(QXTOB_Axis_GetElRetDeviation(kConn, 3, &enable, &deviation), 0);
    EXPECT_EQ(enable, 1);
    EXPECT_EQ(deviation, 0.75);

    ASSERT_EQ(QXTOB_Motion_SetTangentFollow(kConn, 1, 4, 1, 2, 30.0), 0);
    uint8_t axis = 0, a = 0, b = 0;
    double angle = 0;
    ASSERT_EQ(QXTOB_Motion_GetTangentFollow(kConn, 1, &axis, &a, &b, &angle), 0);
    EXPECT_EQ(axis, 4);
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 2);
    EXPECT_EQ(angle, 30.0);

    // The setter takes the value before the axis, the getter the axis first. A negative value
    // shows that the sign survives the 64-bit trip.
    ASSERT_EQ(QXTOB_Axis_SetExtraEncoder(kConn, -123456789, 2), 0);
    int64_t value = 0;
    ASSERT_EQ(QXTOB_Axis_GetExtraEncoder(kConn, 2, &value), 0);
    EXPECT_EQ(value, -123456789);

    ASSERT_EQ(QXTOB_Io_SetEzMapInput(kConn, 1, 1, 2, 3, 4), 0);
    uint16_t e = 0, m = 0, i = 0, s = 0;
    ASSERT_EQ(QXTOB_Io_GetEzMapInput(kConn, 1, &e, &m, &i, &s), 0);
    EXPECT_EQ((std::vector<uint16_t>{e, m, i, s}), (std::vector<uint16_t>{1, 2, 3, 4}));

    // Command 134: the map index width follows the form.
    sim.script(134, Reply::ok(cat({Bytes{0, 0, 0, 5}, u16(0x0102), le32(1500)})));
    uint8_t code = 0;
    uint16_t index = 0;
    int32_t filter = 0;
    // Three leading bytes are skipped, then come the code, the index and the filter. The wide form
    // is 4 + 2 + 4 = 10 bytes; the byte form below is 9, with its filter starting one byte
    // earlier.
    ASSERT_EQ(QXTOB_Io_GetAxisIoMap(kConn, 1, 2, true, &code, &index, &filter), 0);
    EXPECT_EQ(code, 5);
    EXPECT_EQ(index, 0x0102);
    EXPECT_EQ(filter, 1500);
    sim.script(134, Reply::ok(cat({Bytes{0, 0, 0, 5, 9}, le32(250)})));
    ASSERT_EQ(QXTOB_Io_GetAxisIoMap(kConn, 1, 2, false, &code, &index, &filter), 0);
    // The byte is zero-extended into the 16-bit output, clearing the high byte left from 0x0102.
    EXPECT_EQ(index, 9);
    EXPECT_EQ(filter, 250);
}
}  // namespace MH_TEST_UNIT
}  // namespace
