// Every hand-written reader of a controller reply, on every way its reply can stop short: each
// row names a reader, its whole reply data laid out by hand (a distinct non-zero value in every
// field), where a counted reply keeps its count, and a call that hands the reader outputs carved
// from a sentinel-filled arena. Each prefix of the reply data, from the bare 10-byte header to
// one byte short, and the whole reply with its count one above what it carries, must give 18
// (or the reader's own failure form, which the call turns into 18) with the arena byte for byte
// as it was; the whole reply gives 0 and the values it carries.
//
// Readers whose reply length is itself the amount (texts, byte blocks handed over as they
// came) have no truncation to refuse and are not rows here; the command rows go through the
// row unpacker, which row_table_test.cpp proves.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "controller_commands/axis_config.h"
#include "controller_commands/basic.h"
#include "controller_commands/bus.h"
#include "controller_commands/compare.h"
#include "controller_commands/file_transfer.h"
#include "controller_commands/generic.h"
#include "controller_commands/handwheel.h"
#include "controller_commands/latch.h"
#include "controller_commands/lists.h"
#include "controller_commands/modbus_registers.h"
#include "controller_commands/motion.h"
#include "controller_commands/outputs.h"
#include "controller_commands/param.h"
#include "controller_commands/path_features.h"
#include "controller_commands/pdo_buffer.h"
#include "controller_commands/plc.h"
#include "controller_commands/program_control.h"
#include "controller_commands/programs.h"
#include "controller_commands/row_table.h"
#include "controller_commands/services.h"
#include "controller_commands/status.h"
#include "controller_commands/system.h"
#include "controller_commands/udisk.h"
#include "controller_commands/wafer.h"
#include "controller_fixture.h"
#include "support/reply_sweep.h"
#include "support/wire_bytes.h"

namespace {
namespace MH_TEST_UNIT {  // this file's own, also in a unity build

using namespace mh::ctrlcmd;
using ctrltest::Bytes;
using ctrltest::rtu;
using mh::sim::Reply;
using mh::test::CountField;
using mh::test::Data;
using mh::test::Outputs;

constexpr uint16_t kC = 3;  // the connection the fixture opens

struct CtrlReader {
    const char* name;
    uint16_t command;
    Bytes golden;  // reply data from byte 10
    std::optional<CountField> count;
    std::function<int32_t(Outputs&)> call;
    std::function<void(const Outputs&)> expect;  // the values of the whole golden reply
    size_t complete_from = SIZE_MAX;             // see broken_replies
    // Set where the command answers with no data at all for "no entries": the empty reply is
    // then that answer, not a cut, and gives 0 with these outputs.
    std::function<void(const Outputs&)> expect_empty = {};
};

class CtrlReplyTruncation : public ctrltest::ControllerTest {
protected:
    int32_t run(const CtrlReader& row, const Bytes& data, Outputs& o) {
        sim.on_command(row.command, [data](const mh::sim::Request&) { return Reply::ok(data); });
        o.fill();
        return row.call(o);
    }

    void sweep(const CtrlReader& row, mh::test::SweepLog& log) {
        SCOPED_TRACE(row.name);
        Outputs o;
        for (const auto& broken : mh::test::broken_replies(row.golden, row.count, row.complete_from)) {
            if (broken.data.empty() && row.expect_empty) continue;
            const int32_t status = run(row, broken.data, o);
            if (status != kBadReplyLength) {
                log.failed(row.name, broken.what + " gave " + std::to_string(status));
                break;
            }
            if (const auto at = o.first_changed()) {
                log.failed(row.name, broken.what + " gave 18 but wrote output byte " + std::to_string(*at));
                break;
            }
        }
        if (row.expect_empty) {
            const int32_t empty = run(row, {}, o);
            EXPECT_EQ(empty, 0) << row.name << ": the empty reply";
            if (empty == 0) row.expect_empty(o);
        }
        const int32_t status = run(row, row.golden, o);
        EXPECT_EQ(status, 0) << row.name << ": the whole reply";
        if (status == 0 && row.expect) row.expect(o);
    }
};

// The bytes of three f64 as the controller's six u32 words, behind a u32 word count.
Bytes counted_f64s(std::initializer_list<double> values) {
    Data d;
    d.u32(static_cast<uint32_t>(2 * values.size()));
    for (double v : values) d.f64(v);
    return d;
}

std::vector<CtrlReader> ctrl_readers() {
    std::vector<CtrlReader> rows;
    const auto add = [&](CtrlReader r) { rows.push_back(std::move(r)); };

    // ---- axis configuration ----
    add({"QXTOB_Motion_ReadCurrentSpeed (one axis)",
         cmd::kReadCurrentSpeed,
         Data().u32(0x01020304),
         {},
         [](Outputs& o) { return QXTOB_Motion_ReadCurrentSpeed(kC, 1, o.at<uint32_t>(0)); },
         [](const Outputs& o) { EXPECT_EQ(o.get<uint32_t>(0), 0x01020304u); }});
    // 134: three bytes, map code 3, index (u8 or u16) then the i32 filter.
    add({"QXTOB_Io_GetAxisIoMap (narrow)",
         cmd::kGetAxisIoMap,
         Data().u8(1).u8(2).u8(3).u8(4).u8(5).i32(-0x01020304),
         {},
         [](Outputs& o) {
             return QXTOB_Io_GetAxisIoMap(kC, 1, 2, false, o.at<uint8_t>(0), o.at<uint16_t>(2), o.at<int32_t>(4));
         },
         [](const Outputs& o) {
             EXPECT_EQ(o.get<uint8_t>(0), 4);
             EXPECT_EQ(o.get<uint16_t>(2), 5);
             EXPECT_EQ(o.get<int32_t>(4), -0x01020304);
         }});
    add({"QXTOB_Io_GetAxisIoMap (wide)",
         cmd::kGetAxisIoMap,
         Data().u8(1).u8(2).u8(3).u8(4).u16(0x0506).i32(-0x01020304),
         {},
         [](Outputs& o) {
             return QXTOB_Io_GetAxisIoMap(kC, 1, 2, true, o.at<uint8_t>(0), o.at<uint16_t>(2), o.at<int32_t>(4));
         },
         [](const Outputs& o) {
             EXPECT_EQ(o.get<uint16_t>(2), 0x0506);
             EXPECT_EQ(o.get<int32_t>(4), -0x01020304);
         }});
    // 459: u16 at 0, count u16 2, start f64 4, length f64 12, f32 values from 20.
    add({"QXTOB_Axis_GetLeadscrewComp", cmd::kGetLeadscrewPositive,
         Data().u16(0x0102).u16(2).f64(-1.5).f64(250.25).f32(0.5f).f32(-0.75f), CountField{2, 2, 4},
         [](Outputs& o) {
             return QXTOB_Axis_GetLeadscrewComp(kC, cmd::kGetLeadscrewPositive, 1, o.at<uint16_t>(0), o.at<double>(8),
                                                o.at<double>(16), o.at<double>(24), 64);
         },
         [](const Outputs& o) {
             EXPECT_EQ(o.get<uint16_t>(0), 2);
             EXPECT_EQ(o.get<double>(8), -1.5);
             EXPECT_EQ(o.get<double>(16), 250.25);
             EXPECT_EQ(o.get<double>(32), -0.75);
         }});
    // 803: u32 word count 6, then three f64 as six words (a seventh word passes the values). A
    // smaller count is a whole reply (the values it counts, zeros after), so only the cuts of the
    // six words are swept.
    add({"QXTOB_Axis_GetVectorProfileLimit", cmd::kGetVectorProfileLimit, counted_f64s({1.5, -2.25, 3.125}),
         std::nullopt,
         [](Outputs& o) {
             return QXTOB_Axis_GetVectorProfileLimit(kC, 1, *reinterpret_cast<double(*)[3]>(o.at<double>(0)));
         },
         [](const Outputs& o) {
             EXPECT_EQ(o.get<double>(0), 1.5);
             EXPECT_EQ(o.get<double>(16), 3.125);
         }});
    // 805: u32 word count 3, enable i32, velocity f64. As with 803, a smaller count is a whole
    // reply (the words it counts, zeros after), so only the cuts of the three words are swept.
    add({"QXTOB_Axis_GetModuloProfile", cmd::kGetModuloProfile, Data().u32(3).i32(-7).f64(12.5), std::nullopt,
         [](Outputs& o) { return QXTOB_Axis_GetModuloProfile(kC, 1, o.at<int32_t>(0), o.at<double>(8)); },
         [](const Outputs& o) {
             EXPECT_EQ(o.get<int32_t>(0), -7);
             EXPECT_EQ(o.get<double>(8), 12.5);
         }});

    // ---- BASIC and system ----
    {
        Data d;
        d.u16(0x0101).u16(0x0202).u16(0x0303).u16(0x0404).u32(0x05050505);
        for (uint16_t i = 6; i < 12; ++i) d.u16(static_cast<uint16_t>(0x0101 * i));
        d.u32(0x0C0C0C0C).u32(0x0D0D0D0D);
        add({"QXTOB_System_GetMaxSpecs",
             kCmdMaxSpecs,
             d,
             {},
             [](Outputs& o) { return QXTOB_System_GetMaxSpecs(kC, o.at<SysMaxInfo>(0)); },
             [](const Outputs& o) {
                 EXPECT_EQ(o.get<uint16_t>(0), 0x0101);
                 EXPECT_EQ(o.get<uint32_t>(8), 0x05050505u);
                 EXPECT_EQ(o.get<uint16_t>(22), 0x0B0B);
                 EXPECT_EQ(o.get<uint32_t>(28), 0x0D0D0D0Du);
             }});
    }
    add({"QXTOB_Basic_GetStringType",
         kCmdStringType,
         Data().i32(-0x01020304).i32(0x05060708),
         {},
         [](Outputs& o) { return QXTOB_Basic_GetStringType(kC, "VAR", o.at<int32_t>(0), o.at<int32_t>(4)); },
         [](const Outputs& o) {
             EXPECT_EQ(o.get<int32_t>(0), -0x01020304);
             EXPECT_EQ(o.get<int32_t>(4), 0x05060708);
         }});
    add({"QXTOB_Basic_GetCurrentLine",
         kCmdCurrentLine,
         Data().u16(0x0102),
         {},
         [](Outputs& o) { return QXTOB_Basic_GetCurrentLine(kC, 0, o.at<int32_t>(0), o.at<char>(8), 64); },
         [](const Outputs& o) {
             EXPECT_EQ(o.get<int32_t>(0), 0x0102);
             EXPECT_EQ(o.get<char>(8), 0);
         }});
    // 335: i32 count, then the i64 values.
    add({"QXTOB_Basic_ReadVar", kCmdReadVar, Data().i32(2).i64(-0x0102030405060708).i64(0x1112131415161718),
         CountField{0, 4, 8},
         [](Outputs& o) { return QXTOB_Basic_ReadVar(kC, "VAR", o.at<int64_t>(8), 16, o.at<int32_t>(0)); },
         [](const Outputs& o) {
             EXPECT_EQ(o.get<int32_t>(0), 2);
             EXPECT_EQ(o.get<int64_t>(16), 0x1112131415161718);
         }});
    add({"QXTOB_Basic_ReadArray", kCmdReadArray, Data().i32(2).i64(-0x0102030405060708).i64(0x1112131415161718),
         CountField{0, 4, 8},
         [](Outputs& o) { return QXTOB_Basic_ReadArray(kC, "ARR", 3, o.at<int64_t>(8), 16, o.at<int32_t>(0)); },
         [](const Outputs& o) { EXPECT_EQ(o.get<int64_t>(8), -0x0102030405060708); }});

    // ---- fieldbus ----
    add({"QXTOB_Bus_GetNodeOdBytes",
         cmd::kBusGetNodeOdBytes,
         Data().u8(1).u8(2).u8(3).u8(4),
         {},
         [](Outputs& o) { return QXTOB_Bus_GetNodeOdBytes(kC, 1, 2, 0x6040, 0, o.at<uint8_t>(0), 4); },
         [](const Outputs& o) { EXPECT_EQ(o.get<uint32_t>(0), 0x04030201u); }});
    add({"QXTOB_Bus_ReadRxPdoExtra",
         cmd::kBusReadRxPdoExtra,
         Data().u16(0x0102).u16(0x0304).u16(0x0506),
         {},
         [](Outputs& o) { return QXTOB_Bus_ReadRxPdoExtra(kC, 1, 0x10, 3, o.at<uint16_t>(0)); },
         [](const Outputs& o) { EXPECT_EQ(o.get<uint16_t>(4), 0x0506); }});
    // 1060: total i32 0, record count u32 4, records of 10 bytes from 8 (u16 x3, i32).
    add({"QXTOB_Bus_GetDetailStateInfo", cmd::kBusDetailStateInfo,
         Data().i32(-0x01020304).u32(2).u16(1).u16(2).u16(3).i32(-4).u16(5).u16(6).u16(7).i32(8), CountField{4, 4, 10},
         [](Outputs& o) {
             return QXTOB_Bus_GetDetailStateInfo(kC, 1, 0, o.at<int32_t>(0), o.at<uint32_t>(4), o.at<uint16_t>(64),
                                                 o.at<uint16_t>(128), o.at<uint16_t>(192), o.at<int32_t>(256), 16);
         },
         [](const Outputs& o) {
             EXPECT_EQ(o.get<int32_t>(0), -0x01020304);
             EXPECT_EQ(o.get<uint32_t>(4), 2u);
             EXPECT_EQ(o.get<uint16_t>(194), 7);
             EXPECT_EQ(o.get<int32_t>(260), 8);
         }});
    // 1062: item count u16 0, option i32 2, pairs of u16 from 6.
    add({"QXTOB_Bus_GetPdoTrace", cmd::kBusGetPdoTrace, Data().u16(2).i32(-0x01020304).u16(1).u16(2).u16(3).u16(4),
         CountField{0, 2, 4},
         [](Outputs& o) {
             return QXTOB_Bus_GetPdoTrace(kC, 1, 2, o.at<uint16_t>(0), o.at<int32_t>(4), o.at<uint16_t>(64),
                                          o.at<uint16_t>(128), 16);
         },
         [](const Outputs& o) {
             EXPECT_EQ(o.get<uint16_t>(0), 2);
             EXPECT_EQ(o.get<int32_t>(4), -0x01020304);
             EXPECT_EQ(o.get<uint16_t>(66), 3);
             EXPECT_EQ(o.get<uint16_t>(130), 4);
         }});
    // 1067: four bytes, then n records of the caller's size.
    add({"QXTOB_Bus_ReadPdoTraceChunk",
         cmd::kBusReadPdoTraceData,
         Data().u32(0x0A0B0C0D).u16(0x0102).u16(0x0304),
         {},
         [](Outputs& o) { return QXTOB_Bus_ReadPdoTraceChunk(kC, 1, 2, 0, 2, 2, o.at<uint8_t>(0)); },
         [](const Outputs& o) { EXPECT_EQ(o.get<uint32_t>(0), 0x03040102u); }});
    add({"QXTOB_Bus_ReadSlaveRegister",
         cmd::kBusReadSlaveRegister,
         Data().u8(1).u8(2).u8(3),
         {},
         [](Outputs& o) { return QXTOB_Bus_ReadSlaveRegister(kC, 1, 0, 3, o.at<uint8_t>(0)); },
         [](const Outputs& o) { EXPECT_EQ(o.get<uint8_t>(2), 3); }});

    // ---- compare, files ----
    add({"QXTOB_Compare_GetHcmp2dPosRatio",
         cmd::kHcmp2dGetPosRatio,
         Data().f64(1.5).f64(-2.5),
         {},
         [](Outputs& o) { return QXTOB_Compare_GetHcmp2dPosRatio(kC, 1, 2, o.at<double>(0), o.at<double>(8)); },
         [](const Outputs& o) {
             EXPECT_EQ(o.get<double>(0), 1.5);
             EXPECT_EQ(o.get<double>(8), -2.5);
         }});
    add({"QXTOB_File_UploadBegin",
         cmd::kFileUpload,
         Data().u32(0x0A0B0C0D).u32(0x01020304),
         {},
         [](Outputs& o) { return QXTOB_File_UploadBegin(kC, o.at<uint32_t>(0), "f.bas", 1); },
         [](const Outputs& o) { EXPECT_EQ(o.get<uint32_t>(0), 0x01020304u); }});

    // ---- the generic query forms ----
    constexpr uint16_t kAny = 4321;  // the forms read whatever command they are given
    add({"QXTOB_System_GetU8",
         kAny,
         Data().u8(0xA7),
         {},
         [](Outputs& o) { return QXTOB_System_GetU8(kC, kAny, o.at<uint8_t>(0)); },
         [](const Outputs& o) { EXPECT_EQ(o.get<uint8_t>(0), 0xA7); }});
    add({"QXTOB_System_GetI16",
         kAny,
         Data().i16(-0x0102),
         {},
         [](Outputs& o) { return QXTOB_System_GetI16(kC, kAny, o.at<int16_t>(0)); },
         [](const Outputs& o) { EXPECT_EQ(o.get<int16_t>(0), -0x0102); }});
    add({"QXTOB_System_GetU16ByU16",
         kAny,
         Data().u16(0x0102),
         {},
         [](Outputs& o) { return QXTOB_System_GetU16ByU16(kC, kAny, 3, o.at<uint16_t>(0)); },
         [](const Outputs& o) { EXPECT_EQ(o.get<uint16_t>(0), 0x0102); }});
    add({"QXTOB_System_GetI32",
         kAny,
         Data().i32(-0x01020304),
         {},
         [](Outputs& o) { return QXTOB_System_GetI32(kC, kAny, o.at<int32_t>(0)); },
         [](const Outputs& o) { EXPECT_EQ(o.get<int32_t>(0), -0x01020304); }});
    add({"QXTOB_System_GetU32ByU16",
         kAny,
         Data().u32(0x01020304),
         {},
         [](Outputs& o) { return QXTOB_System_GetU32ByU16(kC, kAny, 3, o.at<uint32_t>(0)); },
         [](const Outputs& o) { EXPECT_EQ(o.get<uint32_t>(0), 0x01020304u); }});
    add({"QXTOB_System_GetDoubleByU16",
         kAny,
         Data().f64(-2.5),
         {},
         [](Outputs& o) { return QXTOB_System_GetDoubleByU16(kC, kAny, 3, o.at<double>(0)); },
         [](const Outputs& o) { EXPECT_EQ(o.get<double>(0), -2.5); }});
    add({"QXTOB_System_GetDwordList", kAny, Data().u32(2).u32(0x01020304).u32(0x05060708), CountField{0, 4, 4},
         [](Outputs& o) { return QXTOB_System_GetDwordList(kC, kAny, o.at<uint32_t>(8), 16, o.at<uint32_t>(0)); },
         [](const Outputs& o) {
             EXPECT_EQ(o.get<uint32_t>(0), 2u);
             EXPECT_EQ(o.get<uint32_t>(12), 0x05060708u);
         }});
    {
        // 1043: eleven i32 words (the short form; the long form adds the feature levels).
        Data d;
        for (int32_t w = 1; w <= 11; ++w) d.i32(0x01010101 * w);
        add({"QXTOB_System_GetControllerInfo",
             1043,
             d,
             {},
             [](Outputs& o) { return QXTOB_System_GetControllerInfo(kC, o.at<int32_t>(0)); },
             [](const Outputs& o) {
                 EXPECT_EQ(o.get<int32_t>(40), 0x0B0B0B0B);
                 EXPECT_EQ(o.get<int32_t>(44), 0);
             }});
    }

    // ---- handwheel, latch, lists ----
    add({"QXTOB_Handwheel_GetAxisList", cmd::kHandwheelGetAxisList, Data().u8(2).u8(5).u8(7), CountField{0, 1, 1},
         [](Outputs& o) { return QXTOB_Handwheel_GetAxisList(kC, 1, o.at<uint16_t>(0), o.at<uint16_t>(8)); },
         [](const Outputs& o) {
             EXPECT_EQ(o.get<uint16_t>(0), 2);
             EXPECT_EQ(o.get<uint16_t>(10), 7);
         }});
    add({"QXTOB_Handwheel_GetRatioList",
         cmd::kHandwheelGetRatioList,
         Data().u32(0x0A0B0C0D).i32(150).i32(-250),
         {},
         [](Outputs& o) { return QXTOB_Handwheel_GetRatioList(kC, 1, 0, 2, o.at<double>(0)); },
         [](const Outputs& o) { EXPECT_EQ(o.get<double>(8), -2.5); }});
    add({"QXTOB_Latch_GetHwMode",
         cmd::kLtcGetMode,
         Data().u8(1).u8(2).f32(2.5f),
         {},
         [](Outputs& o) { return QXTOB_Latch_GetHwMode(kC, 1, o.at<LtcMode>(0)); },
         [](const Outputs& o) {
             const auto m = o.get<LtcMode>(0);
             EXPECT_EQ(m.mode, 1);
             EXPECT_EQ(m.logic, 2);
             EXPECT_EQ(m.filter, 2.5);
         }});
    add({"QXTOB_Latch_GetSoftMode",
         cmd::kSoftLtcGetMode,
         Data().u8(1).u8(2).u16(0x0304).u8(5).f32(2.5f),
         {},
         [](Outputs& o) { return QXTOB_Latch_GetSoftMode(kC, 1, o.at<SoftLtcMode>(0)); },
         [](const Outputs& o) {
             const auto m = o.get<SoftLtcMode>(0);
             EXPECT_EQ(m.inbit, 0x0304);
             EXPECT_EQ(m.logic, 5);
             EXPECT_EQ(m.filter, 2.5);
         }});
    // 525: i16 2, u32 4, i32 8, i32 12, u32 16, u32 20 (thousandths).
    add({"QXTOB_Conti_GetDaFollowSpeed",
         cmd::kContiDaFollowGet,
         Data().u16(0x0909).i16(-1500).u32(2500).i32(-3500).i32(4500).u32(5500).u32(6500),
         {},
         [](Outputs& o) { return QXTOB_Conti_GetDaFollowSpeed(kC, 1, 2, o.at<DaFollowSpeed>(0)); },
         [](const Outputs& o) {
             const auto f = o.get<DaFollowSpeed>(0);
             EXPECT_EQ(f.MaxValue, -1.5);
             EXPECT_EQ(f.MaxVel, 2.5);
             EXPECT_EQ(f.acc_offset, -3.5);
             EXPECT_EQ(f.dec_time, 6.5);
         }});
    // 283: three f64 centres 0, radius f64 24, axes u8 32-34, count u8 35, source 36, stop 37.
    add({"QXTOB_Motion_GetArcZoneLimit",
         cmd::kArcZoneLimitGet,
         Data().f64(1.5).f64(-2.5).f64(3.5).f64(4.25).u8(1).u8(2).u8(3).u8(3).u8(4).u8(5),
         {},
         [](Outputs& o) { return QXTOB_Motion_GetArcZoneLimit(kC, o.at<ArcZoneLimit>(0)); },
         [](const Outputs& o) {
             const auto a = o.get<ArcZoneLimit>(0);
             EXPECT_EQ(a.AxisNum, 3);
             EXPECT_EQ(a.AxisList[2], 3);
             EXPECT_EQ(a.Center[1], -2.5);
             EXPECT_EQ(a.Radius, 4.25);
             EXPECT_EQ(a.Source, 4);
             EXPECT_EQ(a.StopMode, 5);
         }});

    // ---- motion ----
    add({"QXTOB_Motion_GetPositionValues (all axes)",
         10,
         Data().i64(1500).i64(-2500).i64(3500),
         {},
         [](Outputs& o) { return QXTOB_Motion_GetPositionValues(kC, kAllAxesByte, o.at<double>(0), 10, 3); },
         [](const Outputs& o) { EXPECT_EQ(o.get<double>(8), -2.5); }});
    add({"QXTOB_Motion_CheckDown (0 on failure)",
         cmd::kCheckDone,
         Data().u8(1),
         {},
         [](Outputs& o) {
             const uint8_t v = QXTOB_Motion_CheckDown(kC, 1);
             if (v == 0) return kBadReplyLength;
             *o.at<uint8_t>(0) = v;
             return kOk;
         },
         [](const Outputs& o) { EXPECT_EQ(o.get<uint8_t>(0), 1); }});
    add({"QXTOB_Motion_GetStopReason (0 on failure)",
         cmd::kStopReason,
         Data().i32(-0x01020304),
         {},
         [](Outputs& o) {
             const int32_t v = QXTOB_Motion_GetStopReason(kC, 1);
             if (v == 0) return kBadReplyLength;
             *o.at<int32_t>(0) = v;
             return kOk;
         },
         [](const Outputs& o) { EXPECT_EQ(o.get<int32_t>(0), -0x01020304); }});
    {
        Data d;
        for (uint8_t i = 1; i <= 17; ++i) d.u8(static_cast<uint8_t>(0x20 + i));
        add({"QXTOB_Io_GetAxisIoStatusRecord",
             cmd::kAxisIoStatus,
             d,
             {},
             [](Outputs& o) { return QXTOB_Io_GetAxisIoStatusRecord(kC, 2, o.at<uint8_t>(0)); },
             [](const Outputs& o) {
                 EXPECT_EQ(o.get<uint8_t>(0), 2);
                 EXPECT_EQ(o.get<uint8_t>(1), 0x21);
                 EXPECT_EQ(o.get<uint8_t>(13), 0x20 + 17);
             }});
    }
    // 558: i32 thousandths at data 5 and 9.
    add({"QXTOB_Motion_GetDistanceToStart",
         cmd::kDistanceToStart,
         Data().u32(0x0A0B0C0D).u8(0x0E).i32(1500).i32(-2500),
         {},
         [](Outputs& o) { return QXTOB_Motion_GetDistanceToStart(kC, 1, o.at<double>(0), o.at<double>(8), 0); },
         [](const Outputs& o) {
             EXPECT_EQ(o.get<double>(0), 1.5);
             EXPECT_EQ(o.get<double>(8), -2.5);
         }});
    add({"QXTOB_Motion_GetChangePosSpeedState",
         cmd::kGetChangePosSpeedState,
         Data().u16(0x0102).f64(-2.5),
         {},
         [](Outputs& o) { return QXTOB_Motion_GetChangePosSpeedState(kC, 1, o.at<uint16_t>(0), o.at<double>(8)); },
         [](const Outputs& o) {
             EXPECT_EQ(o.get<uint16_t>(0), 0x0102);
             EXPECT_EQ(o.get<double>(8), -2.5);
         }});

    // ---- outputs, parameters, path features, PDO buffer ----
    // 179: f32 at data 2, u32 thousandths 6, mode u8 10, u32 thousandths 11.
    add({"QXTOB_Pwm_GetFollowSpeed",
         cmd::kGetPwmFollowSpeed,
         Data().u16(0x0909).f32(2.5f).u32(1500).u8(kFollowModeMaxInA).u32(7250),
         {},
         [](Outputs& o) {
             return QXTOB_Pwm_GetFollowSpeed(kC, 1, 2, o.at<uint16_t>(0), o.at<double>(8), o.at<double>(16),
                                             o.at<double>(24));
         },
         [](const Outputs& o) {
             EXPECT_EQ(o.get<uint16_t>(0), kFollowModeMaxInA);
             EXPECT_EQ(o.get<double>(8), 7.25);
             EXPECT_EQ(o.get<double>(16), 2.5);
             EXPECT_EQ(o.get<double>(24), 1.5);
         }});
    add({"QXTOB_Param_Get64 (fails to 0xFFFFFFFF)",
         kCmdParamRead,
         Data().i64(static_cast<int64_t>(0x0102030405060708ull)),
         {},
         [](Outputs& o) {
             const uint64_t v = QXTOB_Param_Get64(kC, 7, 1);
             if (v == kParam64Failure) return kBadReplyLength;
             *o.at<uint64_t>(0) = v;
             return kOk;
         },
         [](const Outputs& o) { EXPECT_EQ(o.get<uint64_t>(0), 0x0102030405060708ull); }});
    add({"QXTOB_Conti_GetFairing",
         cmd::kGetFairing,
         Data().u16(0x0102).f64(-2.5),
         {},
         [](Outputs& o) { return QXTOB_Conti_GetFairing(kC, 1, o.at<uint16_t>(0), o.at<double>(8)); },
         [](const Outputs& o) {
             EXPECT_EQ(o.get<uint16_t>(0), 0x0102);
             EXPECT_EQ(o.get<double>(8), -2.5);
         }});
    add({"QXTOB_Conti_ReadVectorLength",
         cmd::kReadVectorLength,
         Data().f64(1.5).f64(-2.5),
         {},
         [](Outputs& o) { return QXTOB_Conti_ReadVectorLength(kC, 1, o.at<double>(0), o.at<double>(8)); },
         [](const Outputs& o) { EXPECT_EQ(o.get<double>(8), -2.5); }});
    add({"QXTOB_PdoBuffer_Control",
         cmd::kPdoBufferStartMulti,
         Data().i64(static_cast<int64_t>(0x0102030405060708ull)),
         {},
         [](Outputs& o) { return QXTOB_PdoBuffer_Control(kC, cmd::kPdoBufferStartMulti, 3, o.at<uint64_t>(0)); },
         [](const Outputs& o) { EXPECT_EQ(o.get<uint64_t>(0), 0x0102030405060708ull); }});

    // ---- PLC ----
    add({"QXTOB_Plc_GetRunState",
         cmd::kPlcRunState,
         Data().u16(0x0102).i32(-0x01020304),
         {},
         [](Outputs& o) { return QXTOB_Plc_GetRunState(kC, o.at<uint16_t>(0), o.at<int32_t>(4)); },
         [](const Outputs& o) {
             EXPECT_EQ(o.get<uint16_t>(0), 0x0102);
             EXPECT_EQ(o.get<int32_t>(4), -0x01020304);
         }});
    add({"QXTOB_Plc_GetCurrentIds",
         cmd::kPlcCurrentIds,
         Data().i16(-0x0102).i16(0x0304),
         {},
         [](Outputs& o) { return QXTOB_Plc_GetCurrentIds(kC, o.at<int32_t>(0), o.at<int32_t>(4)); },
         [](const Outputs& o) {
             EXPECT_EQ(o.get<int32_t>(0), -0x0102);
             EXPECT_EQ(o.get<int32_t>(4), 0x0304);
         }});
    add({"QXTOB_Plc_GetFileCrc",
         cmd::kPlcFileCrc,
         Data().u16(0x0102),
         {},
         [](Outputs& o) { return QXTOB_Plc_GetFileCrc(kC, o.at<uint16_t>(0)); },
         [](const Outputs& o) { EXPECT_EQ(o.get<uint16_t>(0), 0x0102); }});
    add({"QXTOB_Plc_GetForceVar",
         cmd::kPlcGetForceVar,
         Data().u16(0x0102),
         {},
         [](Outputs& o) { return QXTOB_Plc_GetForceVar(kC, 1, o.at<uint16_t>(0)); },
         [](const Outputs& o) { EXPECT_EQ(o.get<uint16_t>(0), 0x0102); }});
    // 5611: u32 byte count, then the bytes.
    add({"QXTOB_Plc_GetForceInfo", cmd::kPlcGetForceInfo, Data().u32(3).u8(1).u8(2).u8(3), CountField{0, 4, 1},
         [](Outputs& o) { return QXTOB_Plc_GetForceInfo(kC, 0, o.at<uint8_t>(8), o.at<uint32_t>(0)); },
         [](const Outputs& o) {
             EXPECT_EQ(o.get<uint32_t>(0), 3u);
             EXPECT_EQ(o.get<uint8_t>(10), 3);
         }});
    {
        // 5612: i32 count, then the variable bytes to the reply's end.
        CtrlReader r{"QXTOB_Plc_GetWatchVar",
                     cmd::kPlcWatchVar,
                     Data().i32(-0x01020304).u8(1).u8(2),
                     {},
                     [](Outputs& o) { return QXTOB_Plc_GetWatchVar(kC, 1, o.at<int32_t>(0), o.at<uint8_t>(8)); },
                     [](const Outputs& o) {
                         EXPECT_EQ(o.get<int32_t>(0), -0x01020304);
                         EXPECT_EQ(o.get<uint8_t>(9), 2);
                     }};
        r.complete_from = 4;
        add(r);
    }
    add({"QXTOB_Plc_GetRegister (VD)",
         cmd::kPlcGetRegister,
         Data().u32(0x01020304),
         {},
         [](Outputs& o) { return QXTOB_Plc_GetRegister(kC, kPlcRegVD, 3, o.at<uint64_t>(0)); },
         [](const Outputs& o) { EXPECT_EQ(o.get<uint64_t>(0), 0x01020304ull); }});

    // ---- programs, traces, storage, wafer ----
    // 5026: u16 id, i32 size at 4, i32 line count at 8.
    add({"QXTOB_Gcode_FileByName",
         cmd::kGcodeFileByName,
         Data().i16(-0x0102).u16(0x0909).i32(0x01020304).i32(-0x05060708),
         {},
         [](Outputs& o) {
             return QXTOB_Gcode_FileByName(kC, "a.nc", o.at<int16_t>(0), o.at<int32_t>(4), o.at<int32_t>(8));
         },
         [](const Outputs& o) {
             EXPECT_EQ(o.get<int16_t>(0), -0x0102);
             EXPECT_EQ(o.get<int32_t>(4), 0x01020304);
             EXPECT_EQ(o.get<int32_t>(8), -0x05060708);
         }});
    add({"QXTOB_System_GetCpuMemState",
         cmd::kCpuMemState,
         Data().f32(2.5f).i32(-0x01020304),
         {},
         [](Outputs& o) { return QXTOB_System_GetCpuMemState(kC, o.at<float>(0), o.at<int32_t>(4)); },
         [](const Outputs& o) {
             EXPECT_EQ(o.get<float>(0), 2.5f);
             EXPECT_EQ(o.get<int32_t>(4), -0x01020304);
         }});
    // 191: i32 count, records of u32 time and three f32.
    add({"QXTOB_Trace_ReadData", cmd::kTraceReadData,
         Data().i32(2).u32(0x0102).f32(1.5f).f32(2.5f).f32(3.5f).u32(0x0304).f32(4.5f).f32(5.5f).f32(6.5f),
         CountField{0, 4, 16},
         [](Outputs& o) {
             return QXTOB_Trace_ReadData(kC, 1, 8, o.at<int32_t>(0), o.at<double>(64), o.at<double>(256),
                                         o.at<double>(512), o.at<double>(768));
         },
         [](const Outputs& o) {
             EXPECT_EQ(o.get<int32_t>(0), 2);
             EXPECT_EQ(o.get<double>(72), double{0x0304});
             EXPECT_EQ(o.get<double>(776), 6.5);
         }});
    // (5400, the USB file check, reads up to four bytes, each reply length an answer of its own:
    // reply_readers_test.cpp.)
    {
        // 931: batch u16 0, count u16 2, i64 positions from 6, i32 values from 806.
        Data d;
        d.u16(0x0102).u16(2).u16(0x0909).i64(-0x0102030405).i64(0x0607080910);
        d.zeros(806 - 22);
        d.i32(-11).i32(12);
        add({"QXTOB_Wafer_GetValue", cmd::kWaferGetValue, d, CountField{2, 2, 12},
             [](Outputs& o) {
                 return QXTOB_Wafer_GetValue(kC, o.at<uint16_t>(0), o.at<uint16_t>(2), o.at<int64_t>(8),
                                             o.at<int32_t>(1024));
             },
             [](const Outputs& o) {
                 EXPECT_EQ(o.get<uint16_t>(0), 0x0102);
                 EXPECT_EQ(o.get<uint16_t>(2), 2);
                 EXPECT_EQ(o.get<int64_t>(16), 0x0607080910);
                 EXPECT_EQ(o.get<int32_t>(1028), 12);
             }});
    }

    {
        // Scan records of 24 bytes: u32 at 4, 8 and 12, u16 station at 20.
        const auto record = [](Data& d, uint32_t k) {
            d.u32(0x0A0A0A0A + k)
                .u32(0x01010101 * k)
                .u32(0x02020202 * k)
                .u32(0x03030303 * k)
                .u32(0x0B0B0B0B + k)
                .u16(static_cast<uint16_t>(0x0404 * k))
                .u16(0x0C0C);
        };
        Data scan;
        scan.u16(2);
        record(scan, 1);
        record(scan, 2);
        // 1037 answers a bus without slaves with no data: no count, no records, none stored.
        CtrlReader r{"QXTOB_Bus_ScanSlaves",
                     cmd::kBusStartConnect,
                     scan,
                     CountField{0, 2, 24},
                     [](Outputs& o) {
                         return QXTOB_Bus_ScanSlaves(kC, 1, o.at<BusScanSlave>(64), 8, o.at<uint32_t>(0),
                                                     o.at<uint16_t>(4));
                     },
                     [](const Outputs& o) {
                         EXPECT_EQ(o.get<uint32_t>(0), 2u);
                         EXPECT_EQ(o.get<uint16_t>(4), 2);
                         const auto s = o.get<BusScanSlave>(64 + sizeof(BusScanSlave));
                         EXPECT_EQ(s.vendor, 0x02020202u);
                         EXPECT_EQ(s.station, 0x0808);
                     }};
        r.expect_empty = [](const Outputs& o) {
            EXPECT_EQ(o.get<uint32_t>(0), 0u);
            EXPECT_EQ(o.get<uint16_t>(4), 0);
            EXPECT_EQ(o.get<uint8_t>(64), Outputs::sentinel(64));
        };
        add(r);
        // 1089, paged: page 0's u16 is the total; each page carries its u16 count, two bytes,
        // then its records (one page answers both here).
        Data paged;
        paged.u16(2).u16(0x0909);
        record(paged, 1);
        record(paged, 2);
        add({"QXTOB_Bus_StartConnectEx", cmd::kBusStartConnectEx, paged, CountField{0, 2, 24},
             [](Outputs& o) { return QXTOB_Bus_StartConnectEx(kC, 1, o.at<uint8_t>(64), o.at<uint32_t>(0)); },
             [](const Outputs& o) {
                 EXPECT_EQ(o.get<uint32_t>(0), 2u);
                 EXPECT_EQ(o.get<uint32_t>(64 + 24 + 4), 0x02020202u);
             }});
    }

    // ---- more of the generic forms, parameters, listings ----
    add({"QXTOB_System_GetU8ByU8",
         kAny,
         Data().u8(0xA7),
         {},
         [](Outputs& o) { return QXTOB_System_GetU8ByU8(kC, kAny, 3, o.at<uint8_t>(0)); },
         [](const Outputs& o) { EXPECT_EQ(o.get<uint8_t>(0), 0xA7); }});
    add({"QXTOB_System_GetU16ByU8",
         kAny,
         Data().u16(0x0102),
         {},
         [](Outputs& o) { return QXTOB_System_GetU16ByU8(kC, kAny, 3, o.at<uint16_t>(0)); },
         [](const Outputs& o) { EXPECT_EQ(o.get<uint16_t>(0), 0x0102); }});
    add({"QXTOB_System_GetI32ByU8",
         kAny,
         Data().i32(-0x01020304),
         {},
         [](Outputs& o) { return QXTOB_System_GetI32ByU8(kC, kAny, 3, o.at<int32_t>(0)); },
         [](const Outputs& o) { EXPECT_EQ(o.get<int32_t>(0), -0x01020304); }});
    add({"QXTOB_Param_Get32",
         kCmdParamRead,
         Data().u32(0x01020304),
         {},
         [](Outputs& o) { return QXTOB_Param_Get32(kC, 7, 1, o.at<uint32_t>(0)); },
         [](const Outputs& o) { EXPECT_EQ(o.get<uint32_t>(0), 0x01020304u); }});
    // 382: u32 word count 6, then the six words of the clock.
    add({"QXTOB_Rtc_GetTime", cmd::kRtcGetTime,
         Data().u32(kRtcValues).u32(2026).u32(12).u32(16).u32(18).u32(47).u32(59), CountField{0, 4, 4, true},
         [](Outputs& o) { return QXTOB_Rtc_GetTime(kC, o.at<uint32_t>(0)); },
         [](const Outputs& o) {
             EXPECT_EQ(o.get<uint32_t>(0), 2026u);
             EXPECT_EQ(o.get<uint32_t>(20), 59u);
         }});
    {
        // 5201 {i32 selector}: u32 count, then up to thirteen words (the list form of the
        // profile reads): nothing of the caller's list is written before the reply is whole.
        Data d;
        d.u32(kJogValues);
        for (uint32_t i = 1; i <= kJogValues; ++i) d.u32(0x01010101 * i);
        // 13 is the most the reader takes: a count of 14 is refused with 2 before the words.
        add({"QXTOB_Sys_GetJogProfile", cmd::kSysGetJogProfile, d,
             CountField{.at = 0, .width = 4, .elem = 4, .full = true},
             [](Outputs& o) { return QXTOB_Sys_GetJogProfile(kC, 3, o.at<uint32_t>(0)); },
             [](const Outputs& o) {
                 EXPECT_EQ(o.get<uint32_t>(0), 0x01010101u);
                 EXPECT_EQ(o.get<uint32_t>(48), 0x0D0D0D0Du);
             }});
    }
    add({"QXTOB_Gcode_GetLineWords", cmd::kGcodeGetLineWords, Data().u32(2).u32(0x01020304).u32(0x05060708),
         CountField{0, 4, 4},
         [](Outputs& o) { return QXTOB_Gcode_GetLineWords(kC, 3, o.at<uint32_t>(8), 16, o.at<uint32_t>(0)); },
         [](const Outputs& o) {
             EXPECT_EQ(o.get<uint32_t>(0), 2u);
             EXPECT_EQ(o.get<uint32_t>(12), 0x05060708u);
         }});
    {
        // 1039: u16 count, then the table bytes to the reply's end.
        CtrlReader r{"QXTOB_Bus_GetVendorInfo",
                     cmd::kBusVendorInfo,
                     Data().u16(0x0102).u8(1).u8(2),
                     {},
                     [](Outputs& o) { return QXTOB_Bus_GetVendorInfo(kC, 1, o.at<uint8_t>(8), o.at<uint16_t>(0)); },
                     [](const Outputs& o) {
                         EXPECT_EQ(o.get<uint16_t>(0), 0x0102);
                         EXPECT_EQ(o.get<uint8_t>(9), 2);
                     }};
        r.complete_from = 2;
        add(r);
    }
    {
        // 312: i32 file number, then the name to the reply's end.
        CtrlReader r{"QXTOB_Gcode_GetFileName",
                     cmd::kGcodeFileName,
                     Data().i32(-0x01020304).u8('a').u8('.').u8('n').u8('c'),
                     {},
                     [](Outputs& o) { return QXTOB_Gcode_GetFileName(kC, 1, o.at<char>(8), o.at<int32_t>(0)); },
                     [](const Outputs& o) {
                         EXPECT_EQ(o.get<int32_t>(0), -0x01020304);
                         EXPECT_EQ(o.get<char>(11), 'c');
                         EXPECT_EQ(o.get<char>(12), 0);
                     }};
        r.complete_from = 4;
        add(r);
    }
    {
        // 5401: i32 size, i32 id, then the name to its terminator or the reply's end.
        CtrlReader r{"QXTOB_Udisk_GetFirstFile",
                     cmd::kUdiskFirstFile,
                     Data().i32(0x01020304).i32(-0x05060708).u8('a').u8(0),
                     {},
                     [](Outputs& o) {
                         return QXTOB_Udisk_GetFirstFile(kC, 1, o.at<char>(8), o.at<int32_t>(0), o.at<int32_t>(4));
                     },
                     [](const Outputs& o) {
                         EXPECT_EQ(o.get<int32_t>(0), 0x01020304);
                         EXPECT_EQ(o.get<int32_t>(4), -0x05060708);
                         EXPECT_EQ(o.get<char>(8), 'a');
                         EXPECT_EQ(o.get<char>(9), 0);
                     }};
        r.complete_from = 8;
        add(r);
    }

    {
        // 391 (f64 form): u32 word count 10, then five f64 as ten words.
        Data d;
        d.u32(10);
        for (int i = 1; i <= 5; ++i) d.f64(-1.25 * i);
        add({"QXTOB_Axis_GetProfile (f64)", cmd::kGetProfile, d, CountField{0, 4, 4, true},
             [](Outputs& o) {
                 return QXTOB_Axis_GetProfile(kC, cmd::kGetProfile, 1,
                                              *reinterpret_cast<double(*)[kProfileValues]>(o.at<double>(0)), true);
             },
             [](const Outputs& o) {
                 EXPECT_EQ(o.get<double>(0), -1.25);
                 EXPECT_EQ(o.get<double>(32), -6.25);
             }});
    }
    for (const bool f64 : {true, false}) {
        // 372: u32 word count, then the four values of the home profile as f64 (eight words) or
        // f32 (four words).
        Data d;
        d.u32(f64 ? 8 : 4);
        for (const double v : {1.5, -20.25, 0.125, -0.375}) {
            if (f64) d.f64(v);
            else d.f32(static_cast<float>(v));
        }
        add({f64 ? "QXTOB_Axis_GetHomeProfile (f64)" : "QXTOB_Axis_GetHomeProfile (f32)", cmd::kGetHomeProfile, d,
             CountField{0, 4, 4, true},
             [f64](Outputs& o) {
                 return QXTOB_Axis_GetHomeProfile(kC, 2, f64,
                                                  *reinterpret_cast<double(*)[kHomeProfileValues]>(o.at<double>(0)));
             },
             [](const Outputs& o) {
                 EXPECT_EQ(o.get<double>(0), 1.5);
                 EXPECT_EQ(o.get<double>(8), -20.25);
                 EXPECT_EQ(o.get<double>(24), -0.375);
             }});
    }

    return rows;
}

TEST_F(CtrlReplyTruncation, EveryReaderRefusesEveryShortReplyAndLeavesItsOutputs) {
    const auto rows = ctrl_readers();
    mh::test::SweepLog log;
    for (const auto& row : rows) sweep(row, log);
    log.finish(rows.size());
}

// The holding-register read every register reader goes through (the extension axes among
// them): a function-3 reply carrying fewer registers than asked, its byte count saying so, is
// short like any other; three registers give 0 and the three values.
TEST_F(CtrlReplyTruncation, RegisterReadsRefuseAReplyWithFewerRegistersThanAsked) {
    mh::test::SweepLog log;
    const Bytes regs = {0x81, 0x02, 0x7F, 0xFE, 0x01, 0x03};
    for (size_t carried = 0; carried < 3; ++carried) {
        Bytes body = {8, 3, static_cast<uint8_t>(2 * carried)};
        body.insert(body.end(), regs.begin(), regs.begin() + static_cast<std::ptrdiff_t>(2 * carried));
        mh::sim::Fault fault;
        fault.raw = rtu(body);
        sim.script_modbus(3, fault);
        Outputs o;
        const uint16_t status = QXTOB_Modbus_ReadRegisters(kC, 0x10, 3, o.at<uint16_t>(0));
        const std::string what = std::to_string(carried) + " of 3 registers";
        if (status != kBadReplyLength)
            log.failed("QXTOB_Modbus_ReadRegisters", what + " gave " + std::to_string(status));
        else if (const auto at = o.first_changed())
            log.failed("QXTOB_Modbus_ReadRegisters", what + " gave 18 but wrote output byte " + std::to_string(*at));
    }
    mh::sim::Fault fault;
    fault.raw = rtu({8, 3, 6, 0x81, 0x02, 0x7F, 0xFE, 0x01, 0x03});
    sim.script_modbus(3, fault);
    uint16_t out[3] = {};
    ASSERT_EQ(QXTOB_Modbus_ReadRegisters(kC, 0x10, 3, out), 0);
    EXPECT_EQ(out[0], 0x8102);
    EXPECT_EQ(out[1], 0x7FFE);
    EXPECT_EQ(out[2], 0x0103);
    log.finish(1);
}

// Every command row of the registry through its unpacker: the named functions of the rows all
// read their reply there, so the sweep of each row's own layout covers them.
TEST(CtrlRowReplyTruncation, EveryRowRefusesEveryShortReplyAndLeavesItsOutValues) {
    mh::test::SweepLog log;
    size_t swept = 0;
    for (const auto& entry : controller_rows()) swept += mh::test::sweep_row(*entry.row, log) ? 1 : 0;
    EXPECT_GT(swept, 0u);
    log.finish(swept);
}

}  // namespace MH_TEST_UNIT
}  // namespace
