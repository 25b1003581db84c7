// The controller rows: every row the registry holds is sound, the validator's faults on the
// controller frame, and the exact request bytes (and reply fields) of the row encoders.
#include <bit>
#include <functional>
#include <set>
#include <string>

#include "controller_commands/fieldbus.h"
#include "controller_commands/motion.h"
#include "controller_commands/row_table.h"
#include "controller_commands/system.h"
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

Bytes u16(uint16_t v) { return {static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8)}; }
Bytes f64(double v) { return le64(std::bit_cast<uint64_t>(v)); }
Bytes header(uint16_t length, uint16_t cmd) { return cat({u16(length), u16(cmd), u16(0)}); }

class RowEncoderTest : public ControllerTest {
protected:
    Bytes last_payload() {
        const auto rs = commands(sim);
        return rs.empty() ? Bytes{} : payload_without_seq(rs.back());
    }
};

}  // namespace MH_TEST_UNIT
}  // namespace
namespace {
namespace MH_TEST_UNIT {  // this file's own, also in a unity build

TEST(ControllerRowTable, EveryRowIsSoundAndNamedOnce) {
    const auto rows = controller_rows();
    ASSERT_FALSE(rows.empty());
    std::set<std::string> names;
    std::set<uint16_t> ids;
    for (const auto& entry : rows) {
        const Row& r = *entry.row;
        SCOPED_TRACE(std::string(r.name) + " (" + entry.file + ")");
        EXPECT_EQ(mh::wire::row_fault(r, mh::wire::count_slots(r, Dir::kIn), mh::wire::count_slots(r, Dir::kOut)), "");
        EXPECT_EQ(r.frame.request_header, kNetHeaderSize);
        EXPECT_EQ(r.frame.reply_data, kNetReplyHeaderSize);
        EXPECT_TRUE(names.insert(std::string(r.name)).second) << "name written twice";
        EXPECT_TRUE(ids.insert(r.command).second) << "command id in two rows";
    }
}

TEST(ControllerRowTable, ValidatorFaultsOnTheControllerFrame) {
    struct Case {
        const char* what;
        uint16_t length;
        std::vector<Field> fields;
        size_t ins, outs;
        std::string_view fault;
    } cases[] = {
        {"sound", 8, {mh::wire::in(6, Wire::kU16, 0)}, 1, 0, ""},
        {"field past the length", 7, {mh::wire::in(6, Wire::kU16, 0)}, 1, 0, "request field outside the length"},
        {"field in the header", 8, {mh::wire::in(4, Wire::kU16, 0)}, 1, 0, "request field outside the length"},
        {"reply field in the result word", 6, {mh::wire::out(6, Wire::kI32, 0)}, 0, 1, "reply field outside the reply"},
        {"length past the payload limit", 2045, {}, 0, 0, "length outside the limit"},
        {"overlap", 10, {mh::wire::in(6, Wire::kU32, 0), mh::wire::in(8, Wire::kU16, 1)}, 2, 0, "fields overlap"},
        {"slot unused", 8, {mh::wire::in(6, Wire::kU16, 0)}, 2, 0, "slot unused"},
        {"conversion onto a float field", 14, {mh::wire::in(6, Wire::kF64, 0, Conv::kTimes1000)}, 1, 0,
         "integer conversion onto a float field"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Row r{"case", 1, c.length, kNetFrame, c.fields};
        EXPECT_EQ(mh::wire::row_fault(r, c.ins, c.outs), c.fault);
    }
}

TEST_F(RowEncoderTest, RequestBytes) {
    struct Case {
        const char* name;
        std::function<int32_t()> call;
        Bytes payload;
    } cases[] = {
        {"board reset", [] { return QXTOB_System_BoardReset(kConn); }, header(6, 82)},
        {"soft reset", [] { return QXTOB_System_SoftReset(kConn); }, header(6, 80)},
        {"format flash", [] { return QXTOB_System_FormatFlash(kConn); }, header(6, 319)},
        {"axis count", [] { uint8_t n; return QXTOB_System_GetAxisCount(kConn, kExtraAxes, &n); },
         cat({header(7, 76), Bytes{255}})},
        {"type word", [] { int32_t w; return QXTOB_System_GetTypeWord(kConn, &w); }, header(6, 73)},
        {"serial settings", [] { return QXTOB_System_SetCom(kConn, 1, 0xFFFFFFFFu, 7, 1, 2); },
         cat({header(26, 503), le32(1), le32(0xFFFFFFFFu), le32(7), le32(1), le32(2)})},
        {"bus reset", [] { return QXTOB_Fieldbus_Reset(kConn, kBusRtex); }, cat({header(7, 247), Bytes{4}})},
        {"torque move", [] { return QXTOB_Fieldbus_TorqueMove(kConn, 3, -5, 1, 2.5, 2); },
         cat({header(24, 1073), u16(3), le32(0xFFFFFFFBu), u16(1), f64(2.5), u16(2)})},
        {"change torque", [] { return QXTOB_Fieldbus_ChangeTorque(kConn, 2, 700); },
         cat({header(12, 1074), u16(2), le32(700)})},
        {"torque delay", [] { return QXTOB_Fieldbus_SetTorqueDelayCycle(kConn, 2, 9); },
         cat({header(12, 1078), u16(2), le32(9)})},
        {"torque read", [] { uint32_t v; return QXTOB_Fieldbus_GetTorque(kConn, 0x102, &v); }, cat({header(8, 1072), u16(0x102)})},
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
        {"speed change read: the axis's low byte", [] {
             uint8_t a, b;
             double c, d;
             return QXTOB_Motion_GetChangePosSpeedConfig(kConn, 0x1203, &a, &b, &c, &d);
         },
         cat({header(8, 296), u16(3)})},
        {"follow a vector speed", [] {
             const uint16_t axes[2] = {4, 5};
             return QXTOB_Motion_FollowVectorSpeed(kConn, 1, 0.5, 2, axes);
         },
         cat({header(22, 277), u16(1), f64(0.5), u16(2), u16(4), u16(5)})},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        sim.clear_requests();
        c.call();
        EXPECT_EQ(last_payload(), c.payload);
    }
}

TEST_F(RowEncoderTest, ReplyFieldsAndShortReplies) {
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
    sim.script(296, Reply::ok(config));
    trig = 7;
    rel = 9;
    EXPECT_EQ(QXTOB_Motion_GetChangePosSpeedConfig(kConn, 1, &trig, &source, &rel, &vel), 18);
    EXPECT_EQ(trig, 7);
    EXPECT_EQ(rel, 9);

    sim.script(1072, Reply::ok(le32(0xFFFFFFFFu)));
    uint32_t torque = 0;
    ASSERT_EQ(QXTOB_Fieldbus_GetTorque(kConn, 1, &torque), 0);
    EXPECT_EQ(torque, 0xFFFFFFFFu);
    sim.script(1072, Reply::ok(Bytes{1, 2, 3}));
    EXPECT_EQ(QXTOB_Fieldbus_GetTorque(kConn, 1, &torque), 18);

    // The controller's result comes before any field.
    sim.script(73, Reply::status(24));
    int32_t word = 5;
    EXPECT_EQ(QXTOB_System_GetTypeWord(kConn, &word), 24);
    EXPECT_EQ(word, 5);
    // A bad connection number is refused before anything is sent.
    sim.clear_requests();
    EXPECT_EQ(QXTOB_System_GetTypeWord(255, &word), 9);
    EXPECT_TRUE(commands(sim).empty());
}

TEST_F(RowEncoderTest, OscillationFallsBackToTheOlderIds) {
    sim.script(288, Reply::status(17));
    ASSERT_EQ(QXTOB_Motion_SineOscillate(kConn, 2, 1.0, 2.0), 0);
    const auto rs = commands(sim);
    ASSERT_EQ(rs.size(), 2u);
    EXPECT_EQ(payload_without_seq(rs[1]), cat({header(24, 270), u16(2), f64(1.0), f64(2.0)}));
    sim.clear_requests();
    sim.script(289, Reply::status(17));
    ASSERT_EQ(QXTOB_Motion_SineOscillateStop(kConn, 2), 0);
    EXPECT_EQ(last_payload(), cat({header(8, 271), u16(2)}));
}
}  // namespace MH_TEST_UNIT
}  // namespace
