// The controller reply readers against replies laid out by hand: each golden reply fills every
// field with a distinct non-zero value; the same reply one byte short, cut to nothing or to half,
// or announcing one entry more than it carries gives 18 with the sentinel-filled outputs
// untouched; a reply longer than the reader needs is read as far as it needs, or gives 100 where
// the reader takes a reply of its values and no more.
#include <algorithm>
#include <bit>
#include <cstring>
#include <functional>

#include "controller_commands/axis_config.h"
#include "controller_commands/basic.h"
#include "controller_commands/file_transfer.h"
#include "controller_commands/latch.h"
#include "controller_commands/motion.h"
#include "controller_commands/param.h"
#include "controller_commands/path_features.h"
#include "controller_commands/plc.h"
#include "controller_commands/program_control.h"
#include "controller_commands/programs.h"
#include "controller_commands/services.h"
#include "controller_commands/udisk.h"
#include "controller_commands/wafer.h"
#include "controller_fixture.h"
#include "link/connect.h"

namespace {
namespace MH_TEST_UNIT {  // this file's own, also in a unity build

using namespace ctrltest;
using namespace mh::ctrlcmd;
using mh::sim::Reply;

// An output byte that still reads 0xA5 counts as not written. Golden values must therefore not
// decode to this byte throughout, or a reader that did its work would look idle.
constexpr uint8_t kSentinel = 0xA5;
// The fixture's connection number (ControllerTest::kConn).
constexpr uint16_t kConnNo = 3;

Bytes le16(uint16_t v) { return {static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8)}; }
// Use values that a float holds exactly, such as 0.375 or -2.5. The checks compare the widened
// doubles for equality, which a value like 0.1 would fail.
Bytes f32b(float v) { return le32(std::bit_cast<uint32_t>(v)); }
Bytes f64b(double v) { return le64(std::bit_cast<uint64_t>(v)); }
// Every byte tells its own offset: the value at offset i is first + i, modulo 256. A field read
// from the wrong place then shows where it was read from.
Bytes counting_bytes(size_t n, uint8_t first) {
    Bytes b(n);
    for (size_t i = 0; i < n; ++i) b[i] = static_cast<uint8_t>(first + i);
    return b;
}

// One reader: its command, its golden reply data, the bytes it reads (a text behind them may end
// anywhere), the place and width of an announced count, what a longer reply gives, the reader
// run over outputs filled with the sentinel (their bytes come back) and the golden values.
struct ReaderCase {
    const char* name;
    uint16_t command;
    Bytes golden;
    // May be less than golden.size(): the USB listing has 11 bytes of which 8 are required. The
    // short-reply test cuts relative to this number, not to the golden size.
    size_t needed;
    // Byte offset of the count within the reply data, or -1 for a reply without one, which the
    // count test then skips.
    int count_at;
    // 2 or 4 bytes, low byte first; 0 where count_at is -1.
    uint8_t count_width;
    // 0 where extra bytes are ignored, otherwise 100 (kReplyTooLong), in which case the outputs
    // have to stay untouched.
    int32_t longer_status;
    std::function<int32_t(Bytes&)> run;
    std::function<void(const Bytes&)> check;
    // What a count one above what the reply carries gives: 18, or 2 where that count passes
    // the most the reader takes.
    int32_t above_status = 18;
};

// Runs `call(o)` over an `O` filled with the sentinel and hands back the status and o's bytes.
template <class O, class Call>
std::function<int32_t(Bytes&)> over(Call call) {
    // The call is captured by value because the returned function outlives this one in the case
    // table.
    return [call](Bytes& out) {
        O o;
        // Fills every byte of the object including padding, so untouched() can test the whole
        // block without knowing the members. O has to be a plain, trivially copyable type for this
        // and for the copy back.
        std::memset(static_cast<void*>(&o), kSentinel, sizeof o);
        const int32_t status = call(o);
        const auto* p = reinterpret_cast<const uint8_t*>(&o);
        out.assign(p, p + sizeof o);
        return status;
    };
}
template <class O, class Check>
std::function<void(const Bytes&)> as(Check check) {
    // The counterpart of over. Both must be given the same O in a row, since this copies sizeof(O)
    // bytes out of what over returned. Copying into a real object avoids reading it through a
    // misaligned or wrongly typed pointer.
    return [check](const Bytes& out) {
        O o;
        std::memcpy(static_cast<void*>(&o), out.data(), sizeof o);
        check(o);
    };
}

// The compiler may leave padding between the members. It keeps the sentinel, so a golden read is
// expected to change some bytes and not all of them.
struct Pair16F64 {
    uint16_t a;
    double b;
};
// Also serves the encoder row, whose reader fills `a` alone: there -1500 in the reply becomes
// -1.5.
struct TwoF64 {
    double a, b;
};
// The array length matches the capacity of 4 that both variable readers are given, so a count that
// passes the reply's data would still fit here and has to be caught by the reply length.
struct VarValues {
    int64_t v[4];
    int32_t count;
};
// Shared by readers with one or two 32-bit results. Where a reader is given only `a`, `b` keeps
// the sentinel.
struct TwoI32 {
    int32_t a, b;
};
struct Listing {
    char name[93];
    int32_t first, second;
};
struct Words3 {
    double v[3];
};
struct ModuloOut {
    int32_t enable;
    double vel;
};
struct Leadscrew {
    uint16_t n;
    double start, len;
    double v[4];
};
struct IoMap {
    uint8_t code;
    uint16_t index;
    int32_t filter;
};
// Both arrays have room for the full table, since the reader is passed no capacity for them.
struct Wafer {
    uint16_t batch, n;
    int64_t pos[kWaferMaxEntries];
    int32_t val[kWaferMaxEntries];
};
struct Trace {
    int32_t count;
    double t[3], v1[3], v2[3], v3[3];
};
struct ForceInfo {
    uint8_t var[kPlcVarBlock];
    uint32_t n;
};
// Serves the break lines reader, which gets no capacity, and the G-code line words reader, which
// is told 4.
struct BreakLines {
    uint32_t lines[kPlcMaxBreakLines];
    uint32_t n;
};
struct FileByName {
    int16_t id;
    int32_t size, lines;
};
struct CheckFile {
    uint8_t exists;
    int32_t id;
};
struct Record {
    uint8_t r[kAxisIoRecordSize];
};
struct CpuMem {
    float cpu;
    int32_t mem;
};
struct RunState {
    uint16_t state;
    int32_t time;
};
struct Word16 {
    uint16_t v;
};
// The register reply carries four bytes but the output has eight. The row expects 0x0A0B0C0D as a
// 64-bit value, so the reader has to clear the upper half and not leave the sentinel there.
struct Word64 {
    uint64_t v;
};
struct Modes {
    uint8_t m[4];
};

// The position table is sent at full size while the value table stops after the used entries. That
// makes 6 + 800 + 2 * 4 = 814 bytes, the shortest reply that carries two entries.
Bytes wafer_golden() {
    // Batch 0x0102, two entries; the two fixed tables of 100 entries, the third entry on 0xEE.
    Bytes b = cat({le16(0x0102), le16(2), Bytes(2, 0x11)});
    // The filler differs from the sentinel, so a reader that copies unused slots leaves 0xEE in
    // the output and is noticed.
    Bytes positions(8 * kWaferMaxEntries, 0xEE), values(4 * kWaferMaxEntries, 0xEE);
    const Bytes p0 = le64(0x0A0B0C0D0E0F1011ull), p1 = le64(0xF1F2F3F4F5F6F7F8ull);
    std::copy(p0.begin(), p0.end(), positions.begin());
    std::copy(p1.begin(), p1.end(), positions.begin() + 8);
    const Bytes v0 = le32(0x21222324u), v1 = le32(0x81828384u);
    std::copy(v0.begin(), v0.end(), values.begin());
    std::copy(v1.begin(), v1.end(), values.begin() + 4);
    return cat({b, positions, Bytes(values.begin(), values.begin() + 8)});
}

// The single table behind the golden, short, count and longer tests. A new reader gets all four by
// adding one row. Each call builds the rows anew, so a test can't alter the data of another.
std::vector<ReaderCase> reader_cases() {
    return {
        {"fairing 811", 811, cat({le16(0x0102), f64b(12.625)}), 10, -1, 0, 0,
         over<Pair16F64>([](Pair16F64& o) { return QXTOB_Conti_GetFairing(kConnNo, 2, &o.a, &o.b); }),
         as<Pair16F64>([](const Pair16F64& o) {
             EXPECT_EQ(o.a, 0x0102);
             EXPECT_EQ(o.b, 12.625);
         })},
        {"vector length 119", 119, cat({f64b(1234.5), f64b(-0.75)}), 16, -1, 0, 0,
         over<TwoF64>([](TwoF64& o) { return QXTOB_Conti_ReadVectorLength(kConnNo, 1, &o.a, &o.b); }),
         as<TwoF64>([](const TwoF64& o) {
             EXPECT_EQ(o.a, 1234.5);
             EXPECT_EQ(o.b, -0.75);
         })},
        {"limits 324", 324, counting_bytes(32, 1), 32, -1, 0, 0,
         over<SysMaxInfo>([](SysMaxInfo& o) { return QXTOB_System_GetMaxSpecs(kConnNo, &o); }),
         as<SysMaxInfo>([](const SysMaxInfo& o) {
             // The bytes run from 1 to 32, so offset i holds i + 1. value_8 covers offsets 8 to 11
             // and reads 0x0C0B0A09; words_b[5] reads 0x1817 and so lies at offset 22.
             EXPECT_EQ(o.words_a[0], 0x0201);
             EXPECT_EQ(o.value_8, 0x0C0B0A09u);
             EXPECT_EQ(o.words_b[5], 0x1817);
             EXPECT_EQ(o.value_28, 0x201F1E1Du);
         })},
        {"variable 335", 335, cat({le32(2), le64(0x0102030405060708ull), le64(0x8877665544332211ull)}), 20, 0, 4, 0,
         over<VarValues>([](VarValues& o) { return QXTOB_Basic_ReadVar(kConnNo, "v", o.v, 4, &o.count); }),
         as<VarValues>([](const VarValues& o) {
             EXPECT_EQ(o.count, 2);
             EXPECT_EQ(o.v[0], 0x0102030405060708ll);
             // The top bit is set, so the signed result is negative. The cast compares the bit
             // pattern with the unsigned literal.
             EXPECT_EQ(static_cast<uint64_t>(o.v[1]), 0x8877665544332211ull);
         })},
        {"array 339", 339, cat({le32(1), le64(0x1112131415161718ull)}), 12, 0, 4, 0,
         over<VarValues>([](VarValues& o) { return QXTOB_Basic_ReadArray(kConnNo, "a", 3, o.v, 4, &o.count); }),
         as<VarValues>([](const VarValues& o) {
             EXPECT_EQ(o.count, 1);
             EXPECT_EQ(o.v[0], 0x1112131415161718ll);
         })},
        {"name type 337", 337, cat({le32(0x01020304), le32(0xFFFFFFFB)}), 8, -1, 0, 0,
         over<TwoI32>([](TwoI32& o) { return QXTOB_Basic_GetStringType(kConnNo, "v", &o.a, &o.b); }),
         as<TwoI32>([](const TwoI32& o) {
             EXPECT_EQ(o.a, 0x01020304);
             EXPECT_EQ(o.b, -5);
         })},
        {"hardware latch mode 401", 401, cat({Bytes{3, 4}, f32b(0.375f)}), 6, -1, 0, 100,
         over<LtcMode>([](LtcMode& o) { return QXTOB_Latch_GetHwMode(kConnNo, 1, &o); }),
         as<LtcMode>([](const LtcMode& o) {
             EXPECT_EQ(o.mode, 3);
             EXPECT_EQ(o.logic, 4);
             // The reply holds a four-byte float and the output is a double. 0.375 is exact in
             // both, so equality is allowed.
             EXPECT_EQ(o.filter, 0.375);
         })},
        {"soft latch mode 411", 411, cat({Bytes{5, 6}, le16(0x0708), Bytes{9}, f32b(-2.5f)}), 9, -1, 0, 100,
         over<SoftLtcMode>([](SoftLtcMode& o) { return QXTOB_Latch_GetSoftMode(kConnNo, 1, &o); }),
         as<SoftLtcMode>([](const SoftLtcMode& o) {
             EXPECT_EQ(o.enable, 5);
             EXPECT_EQ(o.mode, 6);
             EXPECT_EQ(o.inbit, 0x0708);
             EXPECT_EQ(o.logic, 9);
             EXPECT_EQ(o.filter, -2.5);
         })},
        {"speed change state 297", 297, cat({le16(0x0304), f64b(-7.25)}), 10, -1, 0, 0,
         over<Pair16F64>([](Pair16F64& o) { return QXTOB_Motion_GetChangePosSpeedState(kConnNo, 1, &o.a, &o.b); }),
         as<Pair16F64>([](const Pair16F64& o) {
             EXPECT_EQ(o.a, 0x0304);
             EXPECT_EQ(o.b, -7.25);
         })},
        {"axis IO record 69", 69, counting_bytes(17, 0x21), 17, -1, 0, 0,
         over<Record>([](Record& o) { return QXTOB_Io_GetAxisIoStatusRecord(kConnNo, 2, o.r); }),
         as<Record>([](const Record& o) {
             // This byte is the axis number from the call and isn't in the reply, whose first byte
             // 0x21 follows in r[1].
             EXPECT_EQ(o.r[0], 2);
             EXPECT_EQ(o.r[1], 0x21);
             EXPECT_EQ(o.r[7], 0x2B);
             // The record isn't a straight copy. 0x2D is at reply offset 12 and 0x2C at offset 11,
             // so these two change places on the way into r[8] and r[9].
             EXPECT_EQ(o.r[8], 0x2D);
             EXPECT_EQ(o.r[9], 0x2C);
             // The reader leaves this byte alone even on success, so a caller finds there whatever
             // the record held before.
             EXPECT_EQ(o.r[12], kSentinel);
             EXPECT_EQ(o.r[13], 0x31);
         })},
        {"run modes 190", 190, Bytes{5, 6, 7, 8}, 4, -1, 0, 100,
         over<Modes>([](Modes& o) { return QXTOB_Motion_GetRunModes(kConnNo, o.m, 4); }), as<Modes>([](const Modes& o) {
             EXPECT_EQ(Bytes(o.m, o.m + 4), (Bytes{5, 6, 7, 8}));
         })},
        {"distance to start 558", 558, cat({Bytes{1, 2, 3, 4, 5}, le32(1500), le32(0xFFFFF830)}), 13, -1, 0, 0,
         over<TwoF64>([](TwoF64& o) { return QXTOB_Motion_GetDistanceToStart(kConnNo, 1, &o.a, &o.b, 0); }),
         as<TwoF64>([](const TwoF64& o) {
             // The first five reply bytes are passed over. The two signed 32-bit values behind
             // them are scaled by 1000: 1500 gives 1.5 and 0xFFFFF830, which is -2000, gives -2.0.
             EXPECT_EQ(o.a, 1.5);
             EXPECT_EQ(o.b, -2.0);
         })},
        {"profile limit 801", 801, cat({le32(6), f64b(100.5), f64b(-3.25), f64b(0.0078125)}), 28, 0, 4, 0,
         over<Words3>([](Words3& o) { return QXTOB_Axis_GetProfileLimit(kConnNo, 801, 1, o.v); }),
         as<Words3>([](const Words3& o) {
             // The announced count is in 32-bit words, so three doubles count as 6 and the reply
             // is 4 + 6 * 4 = 28 bytes. A count of 7 is refused as a bad argument and not as a
             // short reply.
             EXPECT_EQ(o.v[0], 100.5);
             EXPECT_EQ(o.v[1], -3.25);
             EXPECT_EQ(o.v[2], 0.0078125);
         }),
         kBadArgument},
        {"modulo profile 805", 805, cat({le32(3), le32(0x01020304), f64b(-720.5)}), 16, 0, 4, 0,
         over<ModuloOut>([](ModuloOut& o) { return QXTOB_Axis_GetModuloProfile(kConnNo, 2, &o.enable, &o.vel); }),
         as<ModuloOut>([](const ModuloOut& o) {
             // Here the count of 3 words covers one 32-bit value and one double: 4 + 3 * 4 = 16
             // bytes.
             EXPECT_EQ(o.enable, 0x01020304);
             EXPECT_EQ(o.vel, -720.5);
         }),
         kBadArgument},
        {"leadscrew 459", 459, cat({le16(0x0A0B), le16(2), f64b(-5.5), f64b(0.25), f32b(1.5f), f32b(-0.125f)}), 28, 2,
         2, 0, over<Leadscrew>([](Leadscrew& o) {
             return QXTOB_Axis_GetLeadscrewComp(kConnNo, 459, 1, &o.n, &o.start, &o.len, o.v, 4);
         }),
         as<Leadscrew>([](const Leadscrew& o) {
             // The count is the second word of the reply; the leading 0x0A0B isn't handed back.
             // Two doubles follow and then the entries as floats, which the reader widens: 4 + 16
             // + 2 * 4 = 28 bytes.
             EXPECT_EQ(o.n, 2);
             EXPECT_EQ(o.start, -5.5);
             EXPECT_EQ(o.len, 0.25);
             EXPECT_EQ(o.v[0], 1.5);
             EXPECT_EQ(o.v[1], -0.125);
         })},
        {"axis IO map 134", 134, cat({Bytes{1, 2, 3, 7}, le16(0x0506), le32(0x11121314)}), 10, -1, 0, 0,
         over<IoMap>([](IoMap& o) { return QXTOB_Io_GetAxisIoMap(kConnNo, 1, 2, true, &o.code, &o.index, &o.filter); }),
         as<IoMap>([](const IoMap& o) {
             // The first three bytes, 1 2 3, are passed over. The code is at offset 3, the index
             // at 4 and the filter at 6.
             EXPECT_EQ(o.code, 7);
             EXPECT_EQ(o.index, 0x0506);
             EXPECT_EQ(o.filter, 0x11121314);
         })},
        {"wafer batch 931", 931, wafer_golden(), 814, 2, 2, 0,
         over<Wafer>([](Wafer& o) { return QXTOB_Wafer_GetValue(kConnNo, &o.batch, &o.n, o.pos, o.val); }),
         as<Wafer>([](const Wafer& o) {
             EXPECT_EQ(o.batch, 0x0102);
             EXPECT_EQ(o.n, 2);
             EXPECT_EQ(o.pos[0], 0x0A0B0C0D0E0F1011ll);
             EXPECT_EQ(static_cast<uint64_t>(o.pos[1]), 0xF1F2F3F4F5F6F7F8ull);
             EXPECT_EQ(o.val[0], 0x21222324);
             EXPECT_EQ(static_cast<uint32_t>(o.val[1]), 0x81828384u);
             // The slot behind the last announced entry must not be written, neither with the
             // reply's filler nor with zeros.
             EXPECT_EQ(static_cast<uint8_t>(o.val[2]), kSentinel);
         })},
        {"trace 191", 191,
         cat({le32(2), le32(0x01020304), f32b(1.5f), f32b(-2.5f), f32b(3.25f), le32(7), f32b(0.5f), f32b(0.75f),
              f32b(-1.0f)}),
         36, 0, 4, 0,
         over<Trace>([](Trace& o) { return QXTOB_Trace_ReadData(kConnNo, 1, 3, &o.count, o.t, o.v1, o.v2, o.v3); }),
         as<Trace>([](const Trace& o) {
             EXPECT_EQ(o.count, 2);
             // The first field of each 16-byte entry is an integer that is converted to double,
             // while the other three are floats. Two entries behind the count make 4 + 2 * 16 = 36
             // bytes.
             EXPECT_EQ(o.t[0], static_cast<double>(0x01020304));
             EXPECT_EQ(o.v1[0], 1.5);
             EXPECT_EQ(o.v2[0], -2.5);
             EXPECT_EQ(o.v3[0], 3.25);
             EXPECT_EQ(o.t[1], 7.0);
             EXPECT_EQ(o.v3[1], -1.0);
         })},
        {"parameter 1", 1, le32(0x0A0B0C0D), 4, -1, 0, 0,
         over<TwoI32>([](TwoI32& o) { return QXTOB_Param_Get32(kConnNo, 7, 1, &o.a); }),
         as<TwoI32>([](const TwoI32& o) { EXPECT_EQ(o.a, 0x0A0B0C0D); })},
        {"cpu load 5420", 5420, cat({f32b(12.5f), le32(0x01020304)}), 8, -1, 0, kReplyTooLong,
         over<CpuMem>([](CpuMem& o) { return QXTOB_System_GetCpuMemState(kConnNo, &o.cpu, &o.mem); }),
         as<CpuMem>([](const CpuMem& o) {
             EXPECT_EQ(o.cpu, 12.5f);
             EXPECT_EQ(o.mem, 0x01020304);
         })},
        {"file by name 5026", 5026, cat({le16(0x0102), Bytes{0x33, 0x44}, le32(0x05060708), le32(0x090A0B0C)}), 12, -1,
         0, kReplyTooLong,
         over<FileByName>([](FileByName& o) { return QXTOB_Gcode_FileByName(kConnNo, "f", &o.id, &o.size, &o.lines); }),
         as<FileByName>([](const FileByName& o) {
             // The id is two bytes at offset 0. The 0x33 0x44 behind it are passed over, and a
             // reader that took four bytes for the id would pick them up.
             EXPECT_EQ(o.id, 0x0102);
             EXPECT_EQ(o.size, 0x05060708);
             EXPECT_EQ(o.lines, 0x090A0B0C);
         })},
        {"G-code lookup 311", 311, le32(0x01020304), 4, -1, 0, kReplyTooLong,
         over<CheckFile>([](CheckFile& o) { return QXTOB_Gcode_CheckFile(kConnNo, "f", &o.exists, &o.id); }),
         as<CheckFile>([](const CheckFile& o) {
             // This flag isn't in the reply, which carries just the four bytes of the id. The
             // reader derives it.
             EXPECT_EQ(o.exists, 1);
             EXPECT_EQ(o.id, 0x01020304);
         })},
        {"USB listing 5401", 5401, cat({le32(0x01020304), le32(0x05060708), Bytes{'u', 'v', 0}}), 8, -1, 0, 0,
         over<Listing>([](Listing& o) { return QXTOB_Udisk_GetFirstFile(kConnNo, 1, o.name, &o.first, &o.second); }),
         as<Listing>([](const Listing& o) {
             // The text comes last in the reply though first in the output. In the test with a
             // longer reply its terminator keeps the added bytes out of the name.
             EXPECT_STREQ(o.name, "uv");
             EXPECT_EQ(o.first, 0x01020304);
             EXPECT_EQ(o.second, 0x05060708);
         })},
        {"PLC run state 5600", 5600, cat({le16(0x0102), le32(0x03040506)}), 6, -1, 0, kReplyTooLong,
         over<RunState>([](RunState& o) { return QXTOB_Plc_GetRunState(kConnNo, &o.state, &o.time); }),
         as<RunState>([](const RunState& o) {
             EXPECT_EQ(o.state, 0x0102);
             EXPECT_EQ(o.time, 0x03040506);
         })},
        {"PLC ids 5616", 5616, cat({le16(0x0102), le16(0xFFFE)}), 4, -1, 0, kReplyTooLong,
         over<TwoI32>([](TwoI32& o) { return QXTOB_Plc_GetCurrentIds(kConnNo, &o.a, &o.b); }),
         as<TwoI32>([](const TwoI32& o) {
             EXPECT_EQ(o.a, 0x0102);
             // Each id is a signed 16-bit value in the reply and is sign-extended into the 32-bit
             // output: 0xFFFE gives -2, not 65534.
             EXPECT_EQ(o.b, -2);
         })},
        {"PLC forced info 5611", 5611, cat({le32(3), Bytes{7, 8, 9}}), 7, 0, 4, 0,
         over<ForceInfo>([](ForceInfo& o) { return QXTOB_Plc_GetForceInfo(kConnNo, 1, o.var, &o.n); }),
         as<ForceInfo>([](const ForceInfo& o) {
             EXPECT_EQ(o.n, 3u);
             // The fourth byte is compared too, so a reader that copies or clears more than the
             // announced three bytes fails.
             EXPECT_EQ(Bytes(o.var, o.var + 4), (Bytes{7, 8, 9, kSentinel}));
         })},
        {"PLC break lines 5620", 5620, cat({le32(3), le32(2), le32(0x01020304), le32(0x05060708)}), 16, 4, 4, 0,
         over<BreakLines>([](BreakLines& o) { return QXTOB_Plc_GetBreakLines(kConnNo, o.lines, &o.n); }),
         as<BreakLines>([](const BreakLines& o) {
             // The count is the second word, at offset 4; the 3 in front of it is a different
             // number. Mixing them up would ask for three lines where the reply carries two.
             EXPECT_EQ(o.n, 2u);
             EXPECT_EQ(o.lines[0], 0x01020304u);
             EXPECT_EQ(o.lines[1], 0x05060708u);
         })},
        {"PLC forced value 5609", 5609, le16(0x0A0B), 2, -1, 0, kReplyTooLong,
         over<Word16>([](Word16& o) { return QXTOB_Plc_GetForceVar(kConnNo, 4, &o.v); }),
         as<Word16>([](const Word16& o) { EXPECT_EQ(o.v, 0x0A0B); })},
        {"PLC debug state 5624", 5624, le16(0x8A0B), 2, -1, 0, kReplyTooLong,
         over<Word16>([](Word16& o) { return QXTOB_Plc_GetDebugRunState(kConnNo, &o.v); }),
         as<Word16>([](const Word16& o) { EXPECT_EQ(o.v, 0x8A0B); })},
        {"PLC file CRC 5623", 5623, le16(0xBEEF), 2, -1, 0, kReplyTooLong,
         over<Word16>([](Word16& o) { return QXTOB_Plc_GetFileCrc(kConnNo, &o.v); }),
         as<Word16>([](const Word16& o) { EXPECT_EQ(o.v, 0xBEEF); })},
        {"PLC cycle 5602", 5602, le32(0x81020304), 4, -1, 0, kReplyTooLong,
         over<TwoI32>([](TwoI32& o) { return QXTOB_Plc_GetCircleTime(kConnNo, &o.a); }),
         as<TwoI32>([](const TwoI32& o) { EXPECT_EQ(o.a, static_cast<int32_t>(0x81020304u)); })},
        {"PLC forced count 5607", 5607, le32(0x05060708), 4, -1, 0, kReplyTooLong,
         over<TwoI32>([](TwoI32& o) { return QXTOB_Plc_GetForceVarCount(kConnNo, &o.a); }),
         as<TwoI32>([](const TwoI32& o) { EXPECT_EQ(o.a, 0x05060708); })},
        {"PLC register 5622", 5622, le32(0x0A0B0C0D), 4, -1, 0, kReplyTooLong,
         over<Word64>([](Word64& o) { return QXTOB_Plc_GetRegister(kConnNo, kPlcRegVD, 5, &o.v); }),
         as<Word64>([](const Word64& o) { EXPECT_EQ(o.v, 0x0A0B0C0Du); })},
        {"G-code line words 5008", 5008, cat({le32(2), le32(0x01020304), le32(0x05060708)}), 12, 0, 4, 0,
         over<BreakLines>([](BreakLines& o) { return QXTOB_Gcode_GetLineWords(kConnNo, 9, o.lines, 4, &o.n); }),
         as<BreakLines>([](const BreakLines& o) {
             EXPECT_EQ(o.n, 2u);
             EXPECT_EQ(o.lines[0], 0x01020304u);
             EXPECT_EQ(o.lines[1], 0x05060708u);
             // The reader was given room for 4 words and the reply carries 2, so the third slot
             // must still hold the sentinel.
             EXPECT_EQ(o.lines[2], 0xA5A5A5A5u);
         })},
        {"encoder 12", 12, le64(0xFFFFFFFFFFFFFA24ull), 8, -1, 0, 0,
         over<TwoF64>([](TwoF64& o) { return QXTOB_Motion_GetPositionValues(kConnNo, 1, &o.a, 12, 4); }),
         as<TwoF64>([](const TwoF64& o) { EXPECT_EQ(o.a, -1.5); })},
        {"current speed 18", 18, le32(0x01020304), 4, -1, 0, 0, over<TwoI32>([](TwoI32& o) {
             return QXTOB_Motion_ReadCurrentSpeed(kConnNo, 1, reinterpret_cast<uint32_t*>(&o.a));
         }),
         as<TwoI32>([](const TwoI32& o) { EXPECT_EQ(o.a, 0x01020304); })},
        {"upload size 306", 306, cat({le32(0x0A0B0C0D), le32(0x01020304)}), 8, -1, 0, 0, over<TwoI32>([](TwoI32& o) {
             // The reply's first word is passed over and the second, 0x01020304, is the result.
             // The cast is allowed because an int32_t may be accessed as its unsigned counterpart.
             return QXTOB_File_UploadBegin(kConnNo, reinterpret_cast<uint32_t*>(&o.a), "f", 1);
         }),
         as<TwoI32>([](const TwoI32& o) { EXPECT_EQ(o.a, 0x01020304); })},
    };
}

class ReplyReaderTest : public ControllerTest {
protected:
    void SetUp() override {
        // kConnNo is repeated outside the fixture because the case table is built by a free
        // function. This stops the build if the two numbers ever part.
        static_assert(kConn == kConnNo);
        ControllerTest::SetUp();
        // Set after the base set-up, so that nothing done there can overwrite it. Four axes agree
        // with the four modes that the run modes row asks for.
        mh::link::g_aModbusMConnect[kConn].m_byCtrlAxisNum = 4;
    }
    // The reply has to be scripted before the reader runs, because the reader sends its command
    // and takes the answer within the call.
    int32_t answer(const ReaderCase& c, const Bytes& data, Bytes& outputs) {
        sim.script(c.command, Reply::ok(data));
        return c.run(outputs);
    }
};

// True for an empty vector as well, so it proves something only after a reader has run through
// over(), which always returns sizeof(O) bytes.
bool untouched(const Bytes& outputs) {
    return std::all_of(outputs.begin(), outputs.end(), [](uint8_t b) { return b == kSentinel; });
}

TEST_F(ReplyReaderTest, GoldenRepliesReadEveryField) {
    for (const auto& c : reader_cases()) {
        SCOPED_TRACE(c.name);
        Bytes out;
        // The outputs hold only sentinels after a failed read, so the field checks are not worth
        // running. A failure here ends the test, and the later rows aren't tried.
        ASSERT_EQ(answer(c, c.golden, out), 0);
        EXPECT_FALSE(untouched(out));
        c.check(out);
    }
}

TEST_F(ReplyReaderTest, ShortRepliesGive18AndTouchNothing) {
    for (const auto& c : reader_cases()) {
        // For the 814-byte wafer reply these are 0, 407 and 813 bytes. The last cuts into the
        // final value when every position has already arrived, so a reader that stores while it
        // parses is caught.
        for (const size_t length : {size_t{0}, c.needed / 2, c.needed - 1}) {
            SCOPED_TRACE(std::string(c.name) + ", " + std::to_string(length) + " bytes");
            Bytes out;
            EXPECT_EQ(answer(c, Bytes(c.golden.begin(), c.golden.begin() + static_cast<std::ptrdiff_t>(length)), out),
                      18);
            EXPECT_TRUE(untouched(out));
        }
    }
}

TEST_F(ReplyReaderTest, ACountOneAboveWhatTheReplyCarriesGives18) {
    for (const auto& c : reader_cases()) {
        if (c.count_at < 0) continue;
        SCOPED_TRACE(c.name);
        Bytes more = c.golden;
        const size_t at = static_cast<size_t>(c.count_at);
        uint32_t count = 0;
        // Takes the count apart and, two lines below, puts it back low byte first at the same
        // place, for either width.
        for (size_t i = 0; i < c.count_width; ++i) count |= uint32_t{more[at + i]} << (8 * i);
        // The data behind the count stays as it was. With a wafer count of 3 the reader needs 6 +
        // 800 + 12 = 818 bytes and gets 814.
        ++count;
        for (size_t i = 0; i < c.count_width; ++i) more[at + i] = static_cast<uint8_t>(count >> (8 * i));
        Bytes out;
        // 18 for most rows. The two profile rows, 801 and 805, expect kBadArgument because the
        // raised count already passes their maximum.
        EXPECT_EQ(answer(c, more, out), c.above_status);
        EXPECT_TRUE(untouched(out));
    }
}

TEST_F(ReplyReaderTest, LongerRepliesAreReadAsFarAsNeeded) {
    for (const auto& c : reader_cases()) {
        SCOPED_TRACE(c.name);
        Bytes out;
        // Three nonzero bytes are added, so a reader that took its place from the end of the reply
        // would return different values. Where the reply is accepted, the same checks as for the
        // golden data must hold.
        const int32_t status = answer(c, cat({c.golden, Bytes{0xEE, 0xEF, 0xF0}}), out);
        EXPECT_EQ(status, c.longer_status);
        if (status == 0) c.check(out);
        else EXPECT_TRUE(untouched(out));
    }
}

// The USB file check's answer: up to four bytes, little-endian, the bytes the reply does not
// carry 0 (no data at all reads 0); more than four give 100 and store nothing.
TEST_F(ReplyReaderTest, UsbFileCheckTakesUpToFourBytes) {
    // The values have their high bytes set where possible, so the order of the bytes and the zero
    // fill above them can both be seen: 34 12 gives 0x1234.
    const struct {
        Bytes data;
        int32_t status;
        uint32_t value;
    } cases[] = {
        {{}, 0, 0},
        {{0x34, 0x12}, 0, 0x1234},
        {{0x01, 0x02, 0x83}, 0, 0x00830201},
        {{0x04, 0x03, 0x02, 0x81}, 0, 0x81020304},
        {{0x04, 0x03, 0x02, 0x81, 0x05}, kReplyTooLong, 0xA5A5A5A5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.data.size());
        sim.script(5400, Reply::ok(c.data));
        // Starting from the sentinel shows that the empty reply really stores 0, and that the
        // five-byte reply leaves the variable alone.
        int32_t value = static_cast<int32_t>(0xA5A5A5A5u);
        EXPECT_EQ(QXTOB_Udisk_CheckFile(kConnNo, "f", 1, &value), c.status);
        EXPECT_EQ(static_cast<uint32_t>(value), c.value);
    }
    // Looks at the last of the five requests: length 9, command 5400 as 18 15, a zero word, the
    // argument 1 and the name with its terminating zero, which counts towards the length.
    EXPECT_EQ(payload_without_seq(sim.requests_for(5400).back()), (Bytes{9, 0, 0x18, 0x15, 0, 0, 1, 'f', 0}));
}

}  // namespace MH_TEST_UNIT
}  // namespace
