// The controller rows: every row the registry holds is sound, the validator's faults on the
// controller frame, and the exact request bytes (and reply fields) of the row encoders.
#include <bit>
#include <functional>
#include <set>
#include <string>

#include "controller_commands/bus.h"
#include "controller_commands/fieldbus.h"
#include "controller_commands/latch.h"
#include "controller_commands/lists.h"
#include "controller_commands/motion.h"
#include "controller_commands/path_comp.h"
#include "controller_commands/pdo_buffer.h"
#include "controller_commands/plc.h"
#include "controller_commands/program_control.h"
#include "controller_commands/row_table.h"
#include "controller_commands/services.h"
#include "controller_commands/system.h"
#include "controller_commands/udisk.h"
#include "controller_fixture.h"

namespace {
namespace MH_TEST_UNIT {  // this file's own, also in a unity build

using namespace ctrltest;
using namespace mh::ctrlcmd;
using mh::sim::Reply;
using mh::wire::Conv;
using mh::wire::Dir;
using mh::wire::Field;
using mh::wire::Row;
using mh::wire::Wire;

}  // namespace MH_TEST_UNIT
}  // namespace
namespace {
namespace MH_TEST_UNIT {  // this file's own, also in a unity build

// Little-endian like the fields on the wire: 0x0203 becomes 0x03, 0x02.
Bytes u16(uint16_t v) { return {static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8)}; }
// Keeps the exact bits of the double, so a comparison is byte for byte and free of rounding.
Bytes f64(double v) { return le64(std::bit_cast<uint64_t>(v)); }
// Length, command and a zero sequence word. The length includes these 6 bytes, so a command
// without arguments has length 6. The sequence word is zero because last_payload() returns
// requests with theirs zeroed.
Bytes header(uint16_t length, uint16_t cmd) { return cat({u16(length), u16(cmd), u16(0)}); }

// Fixture for the row encoders. Besides the payload helper it holds one output variable for each
// type the fixed reads store, so that a table entry can write through one lambda and check the
// result through another.
class RowEncoderTest : public ControllerTest {
protected:
    // These outlive the single call. The table of reads sets them to markers before each short
    // reply and verifies that they kept them.
    uint8_t u8_ = 0;
    uint16_t u16_ = 0;
    uint32_t u32_ = 0;
    int32_t i32_ = 0, i32b_ = 0;
    double f64_ = 0;

    Bytes last_payload() {
        // An empty list of requests gives empty bytes, which match no expected payload since those
        // have at least a header.
        const auto rs = commands(sim);
        return rs.empty() ? Bytes{} : payload_without_seq(rs.back());
    }
};

}  // namespace MH_TEST_UNIT
}  // namespace
namespace {
namespace MH_TEST_UNIT {  // this file's own, also in a unity build

// Checks the registry as a whole: each row must pass the validator, use the controller's header
// sizes, and have a name and a command number of its own. A new row is covered as soon as
// controller_rows() returns it.
TEST(ControllerRowTable, EveryRowIsSoundAndNamedOnce) {
    const auto rows = controller_rows();
    // An empty registry would make the loop below pass without checking anything.
    ASSERT_FALSE(rows.empty());
    std::set<std::string> names;
    std::set<uint16_t> ids;
    for (const auto& entry : rows) {
        const Row& r = *entry.row;
        // Names the row and the file it comes from in a failure message, since the loop is the
        // same for all of them.
        SCOPED_TRACE(std::string(r.name) + " (" + entry.file + ")");
        // The slot counts are taken from the row itself, so this tests the row's own layout and
        // not its match with a caller's arguments. An empty string means no fault.
        EXPECT_EQ(mh::wire::row_fault(r, mh::wire::count_slots(r, Dir::kIn), mh::wire::count_slots(r, Dir::kOut)), "");
        EXPECT_EQ(r.frame.request_header, kNetHeaderSize);
        EXPECT_EQ(r.frame.reply_data, kNetReplyHeaderSize);
        // insert() reports false in second when the name is already in the set, so the duplicate
        // is reported at its second appearance.
        EXPECT_TRUE(names.insert(std::string(r.name)).second) << "name written twice";
        EXPECT_TRUE(ids.insert(r.command).second) << "command id in two rows";
    }
}

// Hands the validator one sound row and then rows with a single mistake each, and expects the
// exact fault text. The sound 16-bit field at offset 6 occupies bytes 6 and 7 and so needs length
// 8; with length 7 its last byte is outside.
TEST(ControllerRowTable, ValidatorFaultsOnTheControllerFrame) {
    struct Case {
        const char* what;
        uint16_t length;
        std::vector<Field> fields;
        // Number of input and output slots the caller would supply. The "slot unused" case
        // declares two inputs while its one field reads slot 0, leaving slot 1 without a field.
        size_t ins, outs;
        // In the overlap case a 32-bit field at 6 covers bytes 6 to 9 and a 16-bit field at 8
        // covers 8 and 9. A field at offset 4 is refused because it would lie on the sequence word
        // of the 6-byte header.
        std::string_view fault;
    } cases[] = {
        {"sound", 8, {mh::wire::in(6, Wire::kU16, 0)}, 1, 0, ""},
        {"field past the length", 7, {mh::wire::in(6, Wire::kU16, 0)}, 1, 0, "request field outside the length"},
        {"field in the header", 8, {mh::wire::in(4, Wire::kU16, 0)}, 1, 0, "request field outside the length"},
        {"reply field in the result word", 6, {mh::wire::out(6, Wire::kI32, 0)}, 0, 1, "reply field outside the reply"},
        {"length past the payload limit", 2045, {}, 0, 0, "length outside the limit"},
        {"overlap", 10, {mh::wire::in(6, Wire::kU32, 0), mh::wire::in(8, Wire::kU16, 1)}, 2, 0, "fields overlap"},
        {"slot unused", 8, {mh::wire::in(6, Wire::kU16, 0)}, 2, 0, "slot unused"},
        {"conversion onto a float field",
         14,
         {mh::wire::in(6, Wire::kF64, 0, Conv::kTimes1000)},
         1,
         0,
         "integer conversion onto a float field"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Name and command number are placeholders; the length and the fields are what vary
        // between the cases.
        const Row r{"case", 1, c.length, kNetFrame, c.fields};
        EXPECT_EQ(mh::wire::row_fault(r, c.ins, c.outs), c.fault);
    }
}

// One call per row encoder against its full request. Arguments that differ from each other expose
// swapped fields, and negative ones show the encoding: a torque of -5 goes out as 0xFFFFFFFB.
TEST_F(RowEncoderTest, RequestBytes) {
    struct Case {
        const char* name;
        std::function<int32_t()> call;
        // Field widths differ between commands that look alike. The decelerating stop sends its
        // axis as one byte, length 7, while the oscillation stop sends it as 16 bits, length 8.
        Bytes payload;
    } cases[] = {
        {"board reset", [] { return QXTOB_System_BoardReset(kConn); }, header(6, 82)},
        {"soft reset", [] { return QXTOB_System_SoftReset(kConn); }, header(6, 80)},
        {"format flash", [] { return QXTOB_System_FormatFlash(kConn); }, header(6, 319)},
        {"axis count",
         [] {
             // The output is a placeholder here. What matters is that kExtraAxes is sent as the
             // selector byte 255.
             uint8_t n;
             return QXTOB_System_GetAxisCount(kConn, kExtraAxes, &n);
         },
         cat({header(7, 76), Bytes{255}})},
        {"type word",
         [] {
             int32_t w;
             return QXTOB_System_GetTypeWord(kConn, &w);
         },
         header(6, 73)},
        {"serial settings", [] { return QXTOB_System_SetCom(kConn, 1, 0xFFFFFFFFu, 7, 1, 2); },
         cat({header(26, 503), le32(1), le32(0xFFFFFFFFu), le32(7), le32(1), le32(2)})},
        {"bus reset", [] { return QXTOB_Fieldbus_Reset(kConn, kBusRtex); }, cat({header(7, 247), Bytes{4}})},
        {"torque move", [] { return QXTOB_Fieldbus_TorqueMove(kConn, 3, -5, 1, 2.5, 2); },
         cat({header(24, 1073), u16(3), le32(0xFFFFFFFBu), u16(1), f64(2.5), u16(2)})},
        {"change torque", [] { return QXTOB_Fieldbus_ChangeTorque(kConn, 2, 700); },
         cat({header(12, 1074), u16(2), le32(700)})},
        {"torque delay", [] { return QXTOB_Fieldbus_SetTorqueDelayCycle(kConn, 2, 9); },
         cat({header(12, 1078), u16(2), le32(9)})},
        {"torque read",
         [] {
             // Axis 0x102 does not fit into a byte, so this case would fail if the field were
             // narrowed.
             uint32_t v;
             return QXTOB_Fieldbus_GetTorque(kConn, 0x102, &v);
         },
         cat({header(8, 1072), u16(0x102)})},
        {"decelerating stop", [] { return QXTOB_Motion_DecelStop(kConn, 3); }, cat({header(7, 4), Bytes{3}})},
        {"immediate stop of every axis", [] { return QXTOB_Motion_ImmediateStop(kConn, kAllAxesByte); },
         cat({header(7, 5), Bytes{255}})},
        {"user-library stop", [] { return QXTOB_Motion_UserlibImdStop(kConn, 1); }, cat({header(7, 11003), Bytes{1}})},
        {"relative f64 move", [] { return QXTOB_Motion_PmoveRelative(kConn, 0x203, -1.5); },
         cat({header(16, 451), u16(0x203), f64(-1.5)})},
        {"absolute f64 move", [] { return QXTOB_Motion_PmoveAbsolute(kConn, 1, 7.25); },
         cat({header(16, 450), u16(1), f64(7.25)})},
        {"dated move", [] { return QXTOB_Motion_PmoveDist(kConn, 2, 1, 3.5); },
         cat({header(22, 256), le32(2), le32(1), f64(3.5)})},
        {"velocity move with direction", [] { return QXTOB_Motion_VmoveDir(kConn, 2, 1); },
         cat({header(10, 452), u16(2), u16(1)})},
        {"own profile by accelerations", [] { return QXTOB_Motion_PmoveExternAcc(kConn, 1, 1, 2, 3, 4, 5, 6, 7, 0); },
         cat({header(64, 449), Bytes{1, 0}, f64(1), f64(2), f64(3), f64(4), f64(5), f64(6), f64(7)})},
        {"target update with a middle position", [] { return QXTOB_Motion_UpdateTargetMid(kConn, 4, 1.0, 2.0, 3.0); },
         cat({header(32, 273), u16(4), f64(1.0), f64(2.0), f64(3.0)})},
        {"oscillation", [] { return QXTOB_Motion_SineOscillate(kConn, 1, 0.5, 20.0); },
         cat({header(24, 288), u16(1), f64(0.5), f64(20.0)})},
        {"oscillation stop", [] { return QXTOB_Motion_SineOscillateStop(kConn, 1); }, cat({header(8, 289), u16(1)})},
        {"oscillation amplitude time", [] { return QXTOB_Motion_SineSetAmplitudeTacc(kConn, 1, 0.25); },
         cat({header(16, 398), u16(1), f64(0.25)})},
        {"speed change input bit", [] { return QXTOB_Motion_SetChangePosSpeedInbit(kConn, 1, 12, 1); },
         cat({header(18, 567), le32(1), le32(12), le32(1)})},
        {"speed change read: the axis's low byte",
         [] {
             uint8_t a, b;
             double c, d;
             return QXTOB_Motion_GetChangePosSpeedConfig(kConn, 3, &a, &b, &c, &d);
         },
         cat({header(8, 296), u16(3)})},
        {"follow a vector speed",
         [] {
             // The axis list has a variable length: 6 + 2 + 8 + 2 bytes up to and including the
             // count, then 2 per axis, which gives 22 for two axes.
             const uint16_t axes[2] = {4, 5};
             return QXTOB_Motion_FollowVectorSpeed(kConn, 1, 0.5, 2, axes);
         },
         cat({header(22, 277), u16(1), f64(0.5), u16(2), u16(4), u16(5)})},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Keeps a call that sends nothing from being compared with the request of the previous
        // case.
        sim.clear_requests();
        // The result is not looked at, because the reads in this table run without a scripted
        // reply.
        c.call();
        EXPECT_EQ(last_payload(), c.payload);
    }
}

TEST_F(RowEncoderTest, ReplyFieldsAndShortReplies) {
    // 19 bytes: three single ones and two doubles. The leading 9 reaches none of the outputs; trig
    // takes the second byte and source the third.
    Bytes config = cat({Bytes{9, 2, 3}, f64(1.5), f64(-4.0)});
    sim.script(296, Reply::ok(config));
    uint8_t trig = 0, source = 0;
    double rel = 0, vel = 0;
    ASSERT_EQ(QXTOB_Motion_GetChangePosSpeedConfig(kConn, 1, &trig, &source, &rel, &vel), 0);
    EXPECT_EQ(trig, 2);
    EXPECT_EQ(source, 3);
    EXPECT_EQ(rel, 1.5);
    EXPECT_EQ(vel, -4.0);
    // One byte short of the speed: 18, and nothing stored.
    config.pop_back();
    // The bytes for trig and rel are still complete in this reply. Both must keep their markers
    // all the same, so the length has to be checked before the first store.
    sim.script(296, Reply::ok(config));
    trig = 7;
    rel = 9;
    EXPECT_EQ(QXTOB_Motion_GetChangePosSpeedConfig(kConn, 1, &trig, &source, &rel, &vel), 18);
    EXPECT_EQ(trig, 7);
    EXPECT_EQ(rel, 9);

    // All bits set must arrive as the largest unsigned value, not as an error or a negative
    // number.
    sim.script(1072, Reply::ok(le32(0xFFFFFFFFu)));
    uint32_t torque = 0;
    ASSERT_EQ(QXTOB_Fieldbus_GetTorque(kConn, 1, &torque), 0);
    EXPECT_EQ(torque, 0xFFFFFFFFu);
    // Three bytes where the 32-bit torque needs four.
    sim.script(1072, Reply::ok(Bytes{1, 2, 3}));
    EXPECT_EQ(QXTOB_Fieldbus_GetTorque(kConn, 1, &torque), 18);

    // The controller's result comes before any field.
    sim.script(73, Reply::status(24));
    // 5 is a marker that must survive the failed call.
    int32_t word = 5;
    EXPECT_EQ(QXTOB_System_GetTypeWord(kConn, &word), 24);
    EXPECT_EQ(word, 5);
    // A bad connection number is refused before anything is sent.
    sim.clear_requests();
    // The same 9 as for the other functions that check the connection record first.
    EXPECT_EQ(QXTOB_System_GetTypeWord(255, &word), 9);
    EXPECT_TRUE(commands(sim).empty());
}

// The one-byte, one-word and bare commands and the fixed reads written as rows: the exact request
// of each (laid out from the command tables), and the values of a reply with a distinct byte in
// every field.
TEST_F(RowEncoderTest, FixedCommandsAndReadsAsRows) {
    // These commands have no output values, so success and the exact request are the whole
    // contract. The G-code line number is signed: -2 is sent as 0xFFFFFFFE.
    struct Case {
        const char* name;
        std::function<int32_t()> call;
        Bytes payload;
    } cases[] = {
        {"home latch flag", [] { return QXTOB_Latch_ResetHomeFlag(kConn, 0x81); }, cat({header(7, 42), Bytes{0x81}})},
        {"latch flag", [] { return QXTOB_Latch_ResetFlag(kConn, 2); }, cat({header(7, 94), Bytes{2}})},
        {"EZ latch flag", [] { return QXTOB_Latch_ResetEzFlag(kConn, 3); }, cat({header(7, 202), Bytes{3}})},
        {"list start", [] { return QXTOB_Conti_StartList(kConn, 1); }, cat({header(7, 162), Bytes{1}})},
        {"list pause", [] { return QXTOB_Conti_PauseList(kConn, 2); }, cat({header(7, 163), Bytes{2}})},
        {"list close", [] { return QXTOB_Conti_CloseList(kConn, 3); }, cat({header(7, 166), Bytes{3}})},
        {"PDO enter", [] { return QXTOB_PdoBuffer_Enter(kConn, 0x1234); }, cat({header(8, 714), u16(0x1234)})},
        {"PDO stop", [] { return QXTOB_PdoBuffer_Stop(kConn, 0x0102); }, cat({header(8, 715), u16(0x0102)})},
        {"PDO clear", [] { return QXTOB_PdoBuffer_Clear(kConn, 0xFFFF); }, cat({header(8, 716), u16(0xFFFF)})},
        {"program pause", [] { return QXTOB_Program_Pause(kConn, 1); }, cat({header(7, 307), Bytes{1}})},
        {"program stop", [] { return QXTOB_Program_Stop(kConn, 2); }, cat({header(7, 308), Bytes{2}})},
        {"program continue", [] { return QXTOB_Program_Continue(kConn, 0); }, cat({header(7, 310), Bytes{0}})},
        {"BASIC step over", [] { return QXTOB_Basic_StepOver(kConn); }, header(6, 332)},
        {"BASIC step run", [] { return QXTOB_Basic_StepRun(kConn); }, header(6, 333)},
        {"G-code line delete", [] { return QXTOB_Gcode_DeleteLine(kConn, -2); },
         cat({header(10, 5006), le32(0xFFFFFFFEu)})},
        {"G-code file delete", [] { return QXTOB_Gcode_DeleteFileId(kConn, 0x01020304); },
         cat({header(10, 5023), le32(0x01020304)})},
        {"trace objects reset", [] { return QXTOB_ObjTrace_ResetObjects(kConn); }, header(6, 732)},
        {"trace start", [] { return QXTOB_ObjTrace_Start(kConn); }, header(6, 735)},
        {"trace stop", [] { return QXTOB_ObjTrace_Stop(kConn); }, header(6, 736)},
        {"trace lost flag reset", [] { return QXTOB_ObjTrace_ResetLostFlag(kConn); }, header(6, 740)},
        {"trace data reset", [] { return QXTOB_ObjTrace_ResetData(kConn); }, header(6, 741)},
        {"tool length", [] { return QXTOB_Path_SetToolLength(kConn, 0x0203, -12.5); },
         cat({header(16, 592), u16(0x0203), f64(-12.5)})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The result is checked here, unlike in RequestBytes. The request list is not cleared
        // between cases, but a call that sent nothing would still fail, as the previous payload
        // carries another command number.
        ASSERT_EQ(c.call(), 0);
        EXPECT_EQ(last_payload(), c.payload);
    }

    // Each read runs twice: with a full reply, where the request and the stored values are
    // checked, and with the last byte removed, where nothing may be stored.
    const struct {
        const char* name;
        uint16_t cmd;
        // The bytes within a multi-byte value mostly differ, as in 0x81020304, so a swapped byte
        // order changes the result.
        Bytes reply;
        std::function<int32_t()> call;
        Bytes payload;
        // Runs after the call and compares the fixture's variables, because each entry stores into
        // a different one.
        std::function<void()> expect;
    } reads[] = {
        {"program state", 300, Bytes{0xA5}, [this] { return QXTOB_Program_GetState(kConn, 2, &u8_); },
         cat({header(7, 300), Bytes{2}}), [this] { EXPECT_EQ(u8_, 0xA5); }},
        {"USB state", 5404, Bytes{0x5A}, [this] { return QXTOB_Udisk_GetState(kConn, &u8_); }, header(6, 5404),
         [this] { EXPECT_EQ(u8_, 0x5A); }},
        {"axis output word", 1023, le32(0x81020304), [this] { return QXTOB_Bus_GetAxisIoOut(kConn, 0x0105, &u32_); },
         cat({header(8, 1023), u16(0x0105)}), [this] { EXPECT_EQ(u32_, 0x81020304u); }},
        {"axis input word", 1025, le32(0x05060708), [this] { return QXTOB_Bus_GetAxisIoIn(kConn, 7, &u32_); },
         cat({header(8, 1025), u16(7)}), [this] { EXPECT_EQ(u32_, 0x05060708u); }},
        {"control word", 1012, u16(0x8001), [this] { return QXTOB_Bus_GetControlWord(kConn, 2, &u16_); },
         cat({header(8, 1012), u16(2)}), [this] { EXPECT_EQ(u16_, 0x8001); }},
        {"status word", 1013, u16(0x0237), [this] { return QXTOB_Bus_GetStatusWord(kConn, 3, &u16_); },
         cat({header(8, 1013), u16(3)}), [this] { EXPECT_EQ(u16_, 0x0237); }},
        {"control mode", 1014, u16(0x0008), [this] { return QXTOB_Bus_GetControlMode(kConn, 4, &u16_); },
         cat({header(8, 1014), u16(4)}), [this] { EXPECT_EQ(u16_, 0x0008); }},
        {"counter flag", 925, Bytes{0xC3}, [this] { return QXTOB_Counter_GetFlag(kConn, 1, &u8_); },
         cat({header(7, 925), Bytes{1}}), [this] { EXPECT_EQ(u8_, 0xC3); }},
        {"counter value", 927, u16(0xFEDC), [this] { return QXTOB_Counter_GetValue(kConn, 2, &u16_); },
         cat({header(7, 927), Bytes{2}}), [this] { EXPECT_EQ(u16_, 0xFEDC); }},
        {"tool length", 593, f64(-0.125), [this] { return QXTOB_Path_GetToolLength(kConn, 0x0102, &f64_); },
         cat({header(8, 593), u16(0x0102)}), [this] { EXPECT_EQ(f64_, -0.125); }},
        {"PLC run state", 5600, cat({u16(0x0102), le32(0xFEFDFCFBu)}),
         [this] { return QXTOB_Plc_GetRunState(kConn, &u16_, &i32_); }, header(6, 5600),
         [this] {
             // The 16-bit state comes first and the 32-bit value follows directly at offset 2,
             // with no padding between them.
             EXPECT_EQ(u16_, 0x0102);
             // 0xFEFDFCFB read as a signed 32-bit number: 0x100000000 - 0xFEFDFCFB is 0x01020305,
             // hence the minus sign.
             EXPECT_EQ(i32_, -0x01020305);
         }},
        {"PLC debug state", 5624, u16(0x0A0B), [this] { return QXTOB_Plc_GetDebugRunState(kConn, &u16_); },
         header(6, 5624), [this] { EXPECT_EQ(u16_, 0x0A0B); }},
        {"PLC file CRC", 5623, u16(0xBEEF), [this] { return QXTOB_Plc_GetFileCrc(kConn, &u16_); }, header(6, 5623),
         [this] { EXPECT_EQ(u16_, 0xBEEF); }},
        {"PLC cycle", 5602, le32(0x7FFFFFFF), [this] { return QXTOB_Plc_GetCircleTime(kConn, &i32_); }, header(6, 5602),
         [this] { EXPECT_EQ(i32_, 0x7FFFFFFF); }},
        {"PLC forced count", 5607, le32(0x80000000u), [this] { return QXTOB_Plc_GetForceVarCount(kConn, &i32_); },
         header(6, 5607), [this] { EXPECT_EQ(i32_, INT32_MIN); }},
        {"PLC ids", 5616, cat({u16(0xFFFE), u16(0x7FFF)}),
         [this] { return QXTOB_Plc_GetCurrentIds(kConn, &i32_, &i32b_); }, header(6, 5616),
         [this] {
             EXPECT_EQ(i32_, -2);  // i16 widened with its sign
             // The largest positive 16-bit value, which has to widen without a sign.
             EXPECT_EQ(i32b_, 0x7FFF);
         }},
        {"PLC forced value", 5609, u16(0x1357), [this] { return QXTOB_Plc_GetForceVar(kConn, 44, &u16_); },
         cat({header(7, 5609), Bytes{44}}), [this] { EXPECT_EQ(u16_, 0x1357); }},
    };
    for (const auto& r : reads) {
        SCOPED_TRACE(r.name);
        // Scripted under the command number of the read, so a function that sends another number
        // would not receive this reply.
        sim.script(r.cmd, Reply::ok(r.reply));
        ASSERT_EQ(r.call(), 0);
        EXPECT_EQ(last_payload(), r.payload);
        r.expect();
        // One byte short of the last field: 18, and the values as they were.
        Bytes cut = r.reply;
        // For a reply with two fields, such as the PLC ids, 3 of 4 bytes remain. The first id is
        // then complete and must be held back together with the second.
        cut.pop_back();
        sim.script(r.cmd, Reply::ok(cut));
        // The markers replace what the successful call stored. Otherwise a second store of the
        // same value would look like no store at all.
        u8_ = 0x11;
        u16_ = 0x1111;
        u32_ = 0x11111111u;
        i32_ = i32b_ = 0x11111111;
        f64_ = 1.0;
        EXPECT_EQ(r.call(), 18);
        // All six variables are compared, including those the current read does not use, so a
        // store through the wrong type or slot is noticed too.
        EXPECT_EQ(u8_, 0x11);
        EXPECT_EQ(u16_, 0x1111);
        EXPECT_EQ(u32_, 0x11111111u);
        EXPECT_EQ(i32_, 0x11111111);
        EXPECT_EQ(i32b_, 0x11111111);
        EXPECT_EQ(f64_, 1.0);
    }
}

// Status 17 to the first command number makes the encoder send the same move again under an older
// number: 288 falls back to 270, and the stop 289 to 271. The caller sees just the result of the
// second attempt.
TEST_F(RowEncoderTest, OscillationFallsBackToTheOlderIds) {
    sim.script(288, Reply::status(17));
    ASSERT_EQ(QXTOB_Motion_SineOscillate(kConn, 2, 1.0, 2.0), 0);
    const auto rs = commands(sim);
    // Exactly two requests, the refused one and its repetition. This must hold before rs[1] is
    // read.
    ASSERT_EQ(rs.size(), 2u);
    // The fields are repeated unchanged; the command number in the header is the sole difference
    // from the first request.
    EXPECT_EQ(payload_without_seq(rs[1]), cat({header(24, 270), u16(2), f64(1.0), f64(2.0)}));
    // Leaves the two move requests out of the check of the stop command.
    sim.clear_requests();
    sim.script(289, Reply::status(17));
    ASSERT_EQ(QXTOB_Motion_SineOscillateStop(kConn, 2), 0);
    // The last request is the fallback, so finding 271 here shows that the refused 289 was
    // followed by a second attempt.
    EXPECT_EQ(last_payload(), cat({header(8, 271), u16(2)}));
}
}  // namespace MH_TEST_UNIT
}  // namespace
