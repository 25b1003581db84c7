// Axis configuration, homing and signal commands with a layout of their own: the exact request
// of every row not covered elsewhere, and each reader against replies laid out by hand (a
// distinct non-zero value in every field), whole and one byte short.
#include <algorithm>
#include <bit>
#include <cstring>
#include <functional>
#include <iterator>

#include "controller_commands/axis_config.h"
#include "controller_commands/generic.h"
#include "controller_commands/motion.h"
#include "controller_commands/param.h"
#include "controller_fixture.h"
#include "link/connect.h"

namespace {
namespace MH_TEST_UNIT {  // this file's own, also in a unity build

using namespace ctrltest;
using namespace mh::ctrlcmd;
using mh::sim::Reply;

// Pins down both directions of commands whose layouts do not follow a common pattern. The first
// test makes each call and compares the request fetched by last_payload() with bytes written out
// by hand. The second turns to the readers: for each one it scripts a whole reply, the same reply
// without its last byte, and a reply with an error status, and checks the outputs after each.
// Replies are scripted here, not produced by a model, so reader and test share no assumption
// beyond the byte layout in the row.
class AxisReplyLayoutTest : public ControllerTest {
protected:
    Bytes last_payload() {
        const auto rs = commands(sim);
        return rs.empty() ? Bytes{} : payload_without_seq(rs.back());
    }
};

Bytes u16(uint16_t v) { return {static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8)}; }
Bytes f64(double v) { return le64(std::bit_cast<uint64_t>(v)); }
// The length includes the header itself, so a request with one argument byte says 7 and one with a
// single u16 says 8.
Bytes header(uint16_t length, uint16_t cmd) { return cat({u16(length), u16(cmd), u16(0)}); }
// Works on its own copy, so the caller's reply stays whole; an empty one is returned as it is,
// because pop_back() needs an element.
Bytes without_last(Bytes b) {
    if (!b.empty()) b.pop_back();
    return b;
}

}  // namespace MH_TEST_UNIT
}  // namespace
namespace {
namespace MH_TEST_UNIT {  // this file's own, also in a unity build

// Only the request is judged here. Arguments often have different high and low bytes, such as
// 0x0203 or 0x01020304, so a wrong width or byte order changes the payload.
TEST_F(AxisReplyLayoutTest, RequestLayoutsOfTheRemainingRows) {
    struct Case {
        const char* name;
        std::function<int32_t()> call;
        Bytes payload;
    } cases[] = {
        {"home move", [] { return QXTOB_Home_Move(kConn, 4); }, cat({header(7, 36), Bytes{4}})},
        {"home result",
         [] {
             // Outputs in these read rows are left uninitialised because nothing looks at them
             // afterwards; they only give the reader a place to write.
             uint8_t r;
             return QXTOB_Home_GetResult(kConn, 5, &r);
         },
         cat({header(7, 370), Bytes{5}})},
        {"home profile f64",
         [] {
             // Four f64 values after the 4-byte axis: 6 + 4 + 4 x 8 = 42 bytes.
             const double v[4] = {1.5, 20.25, 0.125, 0.375};
             return QXTOB_Home_SetProfile(kConn, 3, v, true);
         },
         cat({header(42, 371), le32(3), f64(1.5), f64(20.25), f64(0.125), f64(0.375)})},
        {"home position", [] { return QXTOB_Home_SetPosition(kConn, 3, 1, -2.5); },
         cat({header(16, 373), Bytes{3, 1}, f64(-2.5)})},
        {"home position read",
         [] {
             // The read sends the axis as a single byte and nothing else, unlike the write above
             // it, which adds the enable byte and the f64.
             uint8_t e;
             double p;
             return QXTOB_Home_GetPosition(kConn, 6, &e, &p);
         },
         cat({header(7, 374), Bytes{6}})},
        {"count-error action", [] { return QXTOB_Axis_SetEncoderCountErrorAction(kConn, 7, 9); },
         cat({header(8, 263), Bytes{7, 9}})},
        {"count-error action read",
         [] {
             // This read takes no axis, yet its request still carries six zero bytes, which makes
             // 12.
             uint8_t a, b;
             return QXTOB_Axis_GetEncoderCountErrorAction(kConn, &a, &b);
         },
         cat({header(12, 264), Bytes(6, 0)})},
        {"tangent follow read",
         [] {
             // The request is padded to the size of the matching write: one index byte and 11
             // zeros give 18 in total, as in command 434.
             uint8_t a, m, d;
             double v;
             return QXTOB_Motion_GetTangentFollow(kConn, 2, &a, &m, &d, &v);
         },
         cat({header(18, 435), Bytes{2}, Bytes(11, 0)})},
        {"follow off", [] { return QXTOB_Motion_DisableFollowMove(kConn, 0x0102); },
         cat({header(8, 436), u16(0x0102)})},
        {"limit retract", [] { return QXTOB_Axis_SetElRetDeviation(kConn, 1, 1, 0.75); },
         cat({header(16, 442), Bytes{1, 1}, f64(0.75)})},
        {"limit retract read",
         [] {
             // Padded like its write as well: the axis and nine zeros come to the same 16 bytes as
             // command 442.
             uint8_t e;
             double d;
             return QXTOB_Axis_GetElRetDeviation(kConn, 9, &e, &d);
         },
         cat({header(16, 443), Bytes{9}, Bytes(9, 0)})},
        {"leadscrew read",
         [] {
             // The capacity of 4 is not part of the request; it only limits what the reader may
             // store. The axis goes out as 03 02.
             uint16_t n;
             double s, l, v[4];
             return QXTOB_Axis_GetLeadscrewComp(kConn, 459, 0x0203, &n, &s, &l, v, 4);
         },
         cat({header(8, 459), u16(0x0203)})},
        {"position in user units",
         [] {
             double v;
             return QXTOB_Axis_GetPositionExUnit(kConn, 0x0203, &v);
         },
         cat({header(8, 489), u16(0x0203)})},
        {"encoder in user units",
         [] {
             // The same row sent under another command number: as() replaces the usual 489 by 490
             // and the layout stays the same.
             double v;
             return QXTOB_Axis_GetPositionExUnit.as(490, kConn, 4, &v);
         },
         cat({header(8, 490), u16(4)})},
        {"pin write", [] { return QXTOB_Io_WriteAxisPin(kConn, 4, 2, 1); }, cat({header(9, 505), Bytes{4, 2, 1}})},
        {"index-pulse map", [] { return QXTOB_Io_SetEzMapInput(kConn, 1, 2, 3, 0x6041, 5); },
         cat({header(16, 552), u16(1), u16(2), u16(3), u16(0x6041), u16(5)})},
        {"index-pulse map read",
         [] {
             uint16_t a, b, c, d;
             return QXTOB_Io_GetEzMapInput(kConn, 7, &a, &b, &c, &d);
         },
         cat({header(8, 553), u16(7)})},
        {"in-position window", [] { return QXTOB_Axis_SetSinpParam(kConn, 3, 1, 0.01, 0.5); },
         cat({header(26, 620), u16(3), u16(1), f64(0.01), f64(0.5)})},
        {"in-position window read",
         [] {
             uint16_t e;
             double a, b;
             return QXTOB_Axis_GetSinpParam(kConn, 3, &e, &a, &b);
         },
         cat({header(8, 621), u16(3)})},
        {"error band", [] { return QXTOB_Axis_SetErrBand(kConn, 2, 0.125, 9); },
         cat({header(18, 622), u16(2), f64(0.125), u16(9)})},
        {"error band read",
         [] {
             double b;
             uint16_t c;
             return QXTOB_Axis_GetErrBand(kConn, 2, &b, &c);
         },
         cat({header(8, 623), u16(2)})},
        {"home finish map", [] { return QXTOB_Home_SetFinishMap(kConn, 1, 2, 3, 0x6041, 5, 6, 7); },
         cat({header(20, 642), u16(1), u16(2), u16(3), u16(0x6041), u16(5), u16(6), u16(7)})},
        {"home finish map read",
         [] {
             // Six outputs, but the request names only the axis, as a u16.
             uint16_t v[6];
             return QXTOB_Home_GetFinishMap(kConn, 8, &v[0], &v[1], &v[2], &v[3], &v[4], &v[5]);
         },
         cat({header(8, 643), u16(8)})},
        {"axis profile limit", [] { return QXTOB_Axis_SetProfileLimit(kConn, -1, 100.5, 2000.25, 0.01); },
         cat({header(34, 800), le32(0xFFFFFFFF), f64(100.5), f64(2000.25), f64(0.01)})},
        {"profile limit read",
         [] {
             // The axis is one byte in this read, although the write of the same limits sends it
             // as 32 bits.
             double v[3];
             return QXTOB_Axis_GetProfileLimit(kConn, 803, 3, v);
         },
         cat({header(7, 803), Bytes{3}})},
        {"modulo profile", [] { return QXTOB_Axis_SetModuloProfile(kConn, 2, 1, 360.0); },
         cat({header(22, 804), le32(2), le32(1), f64(360.0)})},
        {"modulo profile read",
         [] {
             // Here the axis does take 32 bits, unlike in the profile limit read, so all four of
             // its bytes are given different values.
             int32_t e;
             double v;
             return QXTOB_Axis_GetModuloProfile(kConn, 0x01020304, &e, &v);
         },
         cat({header(10, 805), le32(0x01020304)})},
        {"target reset", [] { return QXTOB_Motion_ResetTargetUnit(kConn, 1, 2.5); },
         cat({header(16, 877), u16(1), f64(2.5)})},
        {"target update", [] { return QXTOB_Motion_UpdateTargetUnit(kConn, 1, -2.5); },
         cat({header(16, 878), u16(1), f64(-2.5)})},
        {"io map read, wide",
         [] {
             // After four zero bytes come 4, 0 and 2, the same opening as the write of command
             // 133; no index or filter is sent.
             uint8_t c;
             uint16_t i;
             int32_t f;
             return QXTOB_Io_GetAxisIoMap(kConn, 4, 2, true, &c, &i, &f);
         },
         cat({header(13, 134), Bytes(4, 0), Bytes{4, 0, 2}})},
        {"extra encoder read",
         [] {
             int64_t v;
             return QXTOB_Axis_GetExtraEncoder(kConn, 5, &v);
         },
         cat({header(7, 1026), Bytes{5}})},
        {"delayed output reversal", [] { return QXTOB_Io_SetOutbitDelayReverse(kConn, 1, 2, 3, 4000, 5, 6, 7, -8000); },
         cat({header(38, 250), le32(1), le32(2), le32(3), le32(4000), le32(5), le32(6), le32(7),
              le32(static_cast<uint32_t>(-8000))})},
        {"profile read",
         [] {
             // The form flag is no part of the request: the payload is just the axis byte, and the
             // caller has to know which form the reply will have.
             double v[5];
             return QXTOB_Axis_GetProfile(kConn, 391, 0x42, v, true);
         },
         cat({header(7, 391), Bytes{0x42}})},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Without this, a call that sent nothing would leave the previous row's request as the
        // last one.
        sim.clear_requests();
        // The status is dropped on purpose of this test: no reply is scripted, so a reader may
        // well report missing data after sending a correct request.
        c.call();
        EXPECT_EQ(last_payload(), c.payload);
    }
}

// Each reader against its reply laid out by hand: every field unpacked from its own offset;
// the same reply one byte short gives 18 and leaves every output as it was.
TEST_F(AxisReplyLayoutTest, ReadersUnpackHandLaidRepliesAndRefuseShortOnes) {
    // One pool of outputs for all readers. A row uses the members it needs, and comparing the
    // whole struct also catches a write to a member the reader was never given.
    struct Outs {
        uint8_t b[4];
        uint16_t w[6];
        int32_t i;
        int64_t l;
        double d[3];
    };
    const auto fresh = [] {
        Outs o;
        // Fills any padding between members too, which matters because the comparisons below cover
        // every byte of the struct.
        std::memset(&o, 0xEE, sizeof o);
        return o;
    };
    struct Case {
        const char* name;
        uint16_t cmd;
        Bytes data;
        // Passes the status through and writes only into the Outs it is given, so one loop can run
        // any reader three times with fresh outputs.
        std::function<int32_t(Outs&)> call;
        std::function<void(const Outs&)> check;
    } cases[] = {
        {"home result", 370, Bytes{0x7C}, [](Outs& o) { return QXTOB_Home_GetResult(kConn, 1, &o.b[0]); },
         [](const Outs& o) { EXPECT_EQ(o.b[0], 0x7C); }},
        {"home position", 374, cat({Bytes{0x3A}, f64(-12.375)}),
         [](Outs& o) { return QXTOB_Home_GetPosition(kConn, 1, &o.b[0], &o.d[0]); },
         [](const Outs& o) {
             EXPECT_EQ(o.b[0], 0x3A);
             EXPECT_EQ(o.d[0], -12.375);
         }},
        {"count-error action", 264, Bytes{0x5A, 0xA5},
         [](Outs& o) { return QXTOB_Axis_GetEncoderCountErrorAction(kConn, &o.b[0], &o.b[1]); },
         [](const Outs& o) {
             EXPECT_EQ(o.b[0], 0x5A);
             EXPECT_EQ(o.b[1], 0xA5);
         }},
        {"count-error check", 259, cat({u16(0x1111), u16(0x2233), f64(1.25), f64(-3.5)}),
         [](Outs& o) { return QXTOB_Axis_CheckEncoderCountError(kConn, 1, &o.w[0], &o.d[0], &o.d[1]); },
         [](const Outs& o) {
             // The word at offset 0 is skipped: 0x2233 comes from offset 2 and 0x1111 must not
             // appear.
             EXPECT_EQ(o.w[0], 0x2233);
             EXPECT_EQ(o.d[0], 1.25);
             EXPECT_EQ(o.d[1], -3.5);
         }},
        {"tangent follow", 435, cat({Bytes{0x0B, 0x0C, 0x0D}, f64(33.5)}),
         [](Outs& o) { return QXTOB_Motion_GetTangentFollow(kConn, 0, &o.b[0], &o.b[1], &o.b[2], &o.d[0]); },
         [](const Outs& o) {
             // The reply does not repeat the index that was asked for; the three bytes start at
             // offset 0 and the angle follows unaligned at offset 3.
             EXPECT_EQ(o.b[0], 0x0B);
             EXPECT_EQ(o.b[1], 0x0C);
             EXPECT_EQ(o.b[2], 0x0D);
             EXPECT_EQ(o.d[0], 33.5);
         }},
        {"limit retract", 443, cat({Bytes{0x77, 0x01}, f64(0.625)}),
         [](Outs& o) { return QXTOB_Axis_GetElRetDeviation(kConn, 0, &o.b[0], &o.d[0]); },
         [](const Outs& o) {
             // The first reply byte, 0x77, is skipped; the flag is the second one and the f64
             // starts at offset 2.
             EXPECT_EQ(o.b[0], 0x01);
             EXPECT_EQ(o.d[0], 0.625);
         }},
        {"index-pulse map", 553, cat({u16(0x0101), u16(0x0202), u16(0x6041), u16(0x0404)}),
         [](Outs& o) { return QXTOB_Io_GetEzMapInput(kConn, 1, &o.w[0], &o.w[1], &o.w[2], &o.w[3]); },
         [](const Outs& o) {
             EXPECT_EQ(o.w[0], 0x0101);
             EXPECT_EQ(o.w[1], 0x0202);
             EXPECT_EQ(o.w[2], 0x6041);
             EXPECT_EQ(o.w[3], 0x0404);
         }},
        {"in-position window", 621, cat({u16(0x0102), f64(0.015), f64(2.5)}),
         [](Outs& o) { return QXTOB_Axis_GetSinpParam(kConn, 1, &o.w[0], &o.d[0], &o.d[1]); },
         [](const Outs& o) {
             EXPECT_EQ(o.w[0], 0x0102);
             EXPECT_EQ(o.d[0], 0.015);
             EXPECT_EQ(o.d[1], 2.5);
         }},
        {"error band", 623, cat({f64(0.0625), u16(0x0A0B)}),
         [](Outs& o) { return QXTOB_Axis_GetErrBand(kConn, 1, &o.d[0], &o.w[0]); },
         [](const Outs& o) {
             // The order is the reverse of the in-position reply: the f64 comes first and the u16
             // sits at offset 8.
             EXPECT_EQ(o.d[0], 0.0625);
             EXPECT_EQ(o.w[0], 0x0A0B);
         }},
        {"home finish map", 643, cat({u16(0x0101), u16(0x0202), u16(0x0303), u16(0x0404), u16(0x0505), u16(0x0606)}),
         [](Outs& o) {
             return QXTOB_Home_GetFinishMap(kConn, 1, &o.w[0], &o.w[1], &o.w[2], &o.w[3], &o.w[4], &o.w[5]);
         },
         [](const Outs& o) {
             // The expected words follow the pattern 0x0101 x (k + 1), so k = 2 gives 0x0303; the
             // index is added to the failure text.
             for (uint16_t k = 0; k < 6; ++k) EXPECT_EQ(o.w[k], 0x0101 * (k + 1)) << k;
         }},
        {"extra encoder", 1026, le64(static_cast<uint64_t>(int64_t{-0x0102030405})),
         [](Outs& o) { return QXTOB_Axis_GetExtraEncoder(kConn, 1, &o.l); },
         [](const Outs& o) { EXPECT_EQ(o.l, -0x0102030405); }},
        {"position in user units", 489, f64(-7.125),
         [](Outs& o) { return QXTOB_Axis_GetPositionExUnit(kConn, 1, &o.d[0]); },
         [](const Outs& o) { EXPECT_EQ(o.d[0], -7.125); }},
        {"vector speed", 56, f64(123.5), [](Outs& o) { return QXTOB_Motion_ReadVectorSpeed(kConn, 1, &o.d[0]); },
         [](const Outs& o) { EXPECT_EQ(o.d[0], 123.5); }},
        {"pin level", 506, Bytes{0x01}, [](Outs& o) { return QXTOB_Io_ReadAxisPin(kConn, 2, 1, &o.b[0]); },
         [](const Outs& o) { EXPECT_EQ(o.b[0], 0x01); }},
        {"io map, wide", 134, cat({Bytes{0x61, 0x62, 0x63, 0x04}, u16(0x0506), le32(static_cast<uint32_t>(-70809))}),
         [](Outs& o) { return QXTOB_Io_GetAxisIoMap(kConn, 1, 2, true, &o.b[0], &o.w[0], &o.i); },
         [](const Outs& o) {
             // The bytes 0x61 to 0x63 are skipped. The index is read from offset 4 and the filter
             // from offset 6.
             EXPECT_EQ(o.b[0], 0x04);
             EXPECT_EQ(o.w[0], 0x0506);
             EXPECT_EQ(o.i, -70809);
         }},
        {"io map, byte index", 134, cat({Bytes{0x61, 0x62, 0x63, 0x04, 0x05}, le32(0x0708090A)}),
         [](Outs& o) { return QXTOB_Io_GetAxisIoMap(kConn, 1, 2, false, &o.b[0], &o.w[0], &o.i); },
         [](const Outs& o) {
             // In the byte form the index takes only offset 4, so the filter moves to offset 5;
             // reading it at 6 would not give 0x0708090A.
             EXPECT_EQ(o.b[0], 0x04);
             EXPECT_EQ(o.w[0], 0x05);
             EXPECT_EQ(o.i, 0x0708090A);
         }},
        {"modulo profile", 805, cat({le32(3), le32(static_cast<uint32_t>(-2)), f64(359.5)}),
         [](Outs& o) { return QXTOB_Axis_GetModuloProfile(kConn, 1, &o.i, &o.d[0]); },
         [](const Outs& o) {
             // The leading 3 counts words, one for the i32 and two for the f64, and is not handed
             // out. The -2 shows that the i32 keeps its sign.
             EXPECT_EQ(o.i, -2);
             EXPECT_EQ(o.d[0], 359.5);
         }},
        {"profile limit", 801, cat({le32(6), f64(150.5), f64(3000.25), f64(0.02)}),
         [](Outs& o) {
             // The array starts as a copy of the fill pattern and is copied back whatever the
             // status, so a value stored by a failing read would show in the final comparison.
             double v[3];
             std::copy(std::begin(o.d), std::end(o.d), v);
             const int32_t s = QXTOB_Axis_GetProfileLimit(kConn, 801, 1, v);
             std::copy(std::begin(v), std::end(v), o.d);
             return s;
         },
         [](const Outs& o) {
             EXPECT_EQ(o.d[0], 150.5);
             EXPECT_EQ(o.d[1], 3000.25);
             EXPECT_EQ(o.d[2], 0.02);
         }},
        {"leadscrew table", 460,
         cat({u16(0x7777), u16(2), f64(-5.5), f64(0.75), le32(std::bit_cast<uint32_t>(0.25f)),
              le32(std::bit_cast<uint32_t>(-1.5f))}),
         [](Outs& o) {
             // The start and length outputs take d[0] and d[1], so the table itself needs a
             // separate array.
             double v[2] = {o.d[1], o.d[2]};
             const int32_t s = QXTOB_Axis_GetLeadscrewComp(kConn, 460, 1, &o.w[0], &o.d[0], &o.d[1], v, 2);
             // Packs both table values into the one free 64-bit member, weighted so that their
             // order matters: 0.25 + 2 x -1.5 = -2.75, while swapped values would give -1.0. On
             // failure the member keeps its fill pattern.
             if (s == 0) o.l = std::bit_cast<int64_t>(v[0] + 2 * v[1]);
             return s;
         },
         [](const Outs& o) {
             // The count is the second word of the reply; the first, 0x7777, is skipped.
             EXPECT_EQ(o.w[0], 2);
             EXPECT_EQ(o.d[0], -5.5);
             EXPECT_EQ(o.d[1], 0.75);
             EXPECT_EQ(std::bit_cast<double>(o.l), 0.25 - 3.0);
         }},
        {"one axis speed", 18, le32(0xA1B2C3D4),
         [](Outs& o) {
             // The reader wants an unsigned value and the pool has a signed one; converting both
             // ways keeps all 32 bits, including the fill pattern when nothing is stored.
             uint32_t v = static_cast<uint32_t>(o.i);
             const int32_t s = QXTOB_Motion_ReadCurrentSpeed(kConn, 1, &v);
             o.i = static_cast<int32_t>(v);
             return s;
         },
         [](const Outs& o) { EXPECT_EQ(static_cast<uint32_t>(o.i), 0xA1B2C3D4u); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        sim.script(c.cmd, Reply::ok(c.data));
        Outs whole = fresh();
        // Stops the test on failure, since check would otherwise compare outputs that were never
        // filled.
        ASSERT_EQ(c.call(whole), 0);
        c.check(whole);

        // One byte less always cuts into the last field: the 28-byte leadscrew reply drops to 27
        // while its count still claims two values, and the one-byte replies become empty.
        sim.script(c.cmd, Reply::ok(without_last(c.data)));
        Outs cut = fresh();
        EXPECT_EQ(c.call(cut), 18);
        const Outs untouched = fresh();
        // Fields that arrived complete must not be stored either, so a reader has to check the
        // whole length before it writes its first output.
        EXPECT_EQ(std::memcmp(&cut, &untouched, sizeof cut), 0);
        // A controller result wins over any data and stores nothing either.
        sim.script(c.cmd, Reply::status(24, c.data));
        Outs refused = fresh();
        // The data sent along is complete and would be accepted with status 0, so the unchanged
        // outputs are due to the status alone.
        EXPECT_EQ(c.call(refused), 24);
        EXPECT_EQ(std::memcmp(&refused, &untouched, sizeof refused), 0);
    }
}

}  // namespace MH_TEST_UNIT
}  // namespace
