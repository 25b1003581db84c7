// The list-extension commands of the newer set against the simulated card: request bytes per
// layout (923's argument order against its packet order, 908's bytes against 909's words),
// 905's length by channel count, replies unpacked and the refusals that send nothing.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "card_access/card_status.h"
#include "card_commands/conti_extension.h"
#include "support/card_fixture.h"
#include "support/wire_bytes.h"

namespace {
namespace MH_TEST_UNIT {  // this file's own, also in a unity build

using namespace mh::cardcmd;
using mh::card::CardContext;
using mh::sim::CardAnswer;
using mh::test::Data;
using mh::test::Packet;
using Bytes = std::vector<uint8_t>;

}  // namespace MH_TEST_UNIT
}  // namespace
namespace {
namespace MH_TEST_UNIT {  // this file's own, also in a unity build

class ContiExtension : public mh::test::SimCardTest {
protected:
    void SetUp() override {
        SimCardTest::SetUp();
        for (uint16_t id : {229, 905, 908, 909, 921, 922, 923, 940, 941, 996, 997, 999})
            firmware().script(id, CardAnswer{0, {}});
    }
};

struct Case {
    std::string name;
    std::function<uint16_t(CardContext*)> call;
    Bytes bytes;
};

}  // namespace MH_TEST_UNIT
}  // namespace
namespace {
namespace MH_TEST_UNIT {  // this file's own, also in a unity build

TEST_F(ContiExtension, RequestsFollowTheirLayouts) {
    // clang-format off
    const std::vector<Case> cases = {
        {"921 pwm", [](CardContext* c) { return Conti_SetPwmOutputExtern(c, 1, 2, 1, 12.5, 1000.0, -3); },
         Packet(32, 921).u16(6, 1).u16(8, 2).u16(10, 1).f64(12, 12.5).f64(20, 1000.0).i32(28, -3)},
        {"922 profile", [](CardContext* c) { return Conti_SetProfileUnit(c, 3, 1.0, 2.0, 0.1, 0.2, 0.5); },
         Packet(48, 922).u16(6, 3).f64(8, 1.0).f64(16, 2.0).f64(24, 0.1).f64(32, 0.2).f64(40, 0.5)},
        // Argument order: crd, axis, dist, five speeds, posi_mode, mode, mark; the packet puts the
        // modes and the mark before the reals.
        {"923 pmove",
         [](CardContext* c) { return Conti_PmoveExternUnit(c, 1, 4, 100.0, 1.0, 2.0, 3.0, 4.0, 5.0, 1, 2, 77); },
         Packet(68, 923).u16(6, 1).u16(8, 4).u16(10, 1).u16(12, 2).i32(16, 77).f64(20, 100.0).f64(28, 1.0)
             .f64(36, 2.0).f64(44, 3.0).f64(52, 4.0).f64(60, 5.0)},
        // Sub-index and value length: bytes in 908, words in 909.
        {"908 bytes", [](CardContext* c) { return Conti_SetNodeOd(c, 2, 1001, 0x6040, 0x12, 4, -9); },
         Packet(20, 908).u8(6, 2).u16(8, 1001).u16(10, 0x6040).u8(12, 0x12).u8(13, 4).i32(16, -9)},
        {"909 words", [](CardContext* c) { return CmdBuf_AddTriggerSetOd(c, 2, 1001, 0x6040, 0x12, 4, -9, 5); },
         Packet(24, 909).u16(6, 2).u16(8, 1001).u16(10, 0x6040).u16(12, 0x12).u16(14, 4).i32(16, -9).i32(20, 5)},
        {"996 pdo", [](CardContext* c) { return Conti_SetRxPdoExtra(c, 1, 0x1234, 2, 3, 4, -1); },
         Packet(24, 996).u8(6, 1).i32(8, 0x1234).u16(12, 2).u16(14, 3).u16(16, 4).u16(18, 0xFFFF)},
        {"997 pdo group", [](CardContext* c) { return CmdBuf_AddTriggerSetRxPdoExtra(c, 1, 8, 2, 3, 4, 65535, 6); },
         Packet(28, 997).u8(6, 1).i32(8, 8).u16(12, 2).u16(14, 3).u16(16, 4).u16(18, 65535).u16(22, 6)},
        {"999 factor", [](CardContext* c) { return CmdBuf_SetFactorError(c, 3, 1, 0.5, -0.5, 1); },
         Packet(32, 999).u16(6, 3).u16(8, 1).f64(12, 0.5).f64(20, -0.5).u16(28, 1)},
        {"940 delay", [](CardContext* c) { return Conti_DelayNodeDaFollowToStart(c, 1, 2, 3, 1, 0.5, 0, 10, 0.01); },
         Packet(48, 940).u16(6, 1).u16(8, 2).u16(10, 3).u16(12, 1).f64(16, 0.5).f64(24, 0).f64(32, 10)
             .f64(40, 0.01)},
        {"941 ahead", [](CardContext* c) { return Conti_AheadNodeDaFollowToStop(c, 1, 2, 3, 1, 0.5, 0, 10, 0.01); },
         Packet(48, 941).u16(6, 1).u16(8, 2).u16(10, 3).u16(12, 1).f64(16, 0.5).f64(24, 0).f64(32, 10)
             .f64(40, 0.01)},
        {"229 clear", [](CardContext* c) { return Io_ClearIoAction(c, 7, 2); }, Packet(10, 229).u16(6, 7).u8(8, 2)},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        firmware().clear_requests();
        ASSERT_EQ(c.call(card()), 0);
        ASSERT_EQ(requests().size(), 1u);
        EXPECT_EQ(requests()[0].bytes, c.bytes);
    }
}

TEST_F(ContiExtension, ValueWordOutsideSixteenBitsIsRefused) {
    for (int32_t v : {70000, -32769, 65536}) {
        SCOPED_TRACE(v);
        EXPECT_EQ(Conti_SetRxPdoExtra(card(), 1, 0, 2, 0, 0, v), mh::card::kCardBadArgument);
        EXPECT_EQ(CmdBuf_AddTriggerSetRxPdoExtra(card(), 1, 0, 2, 0, 0, v, 0), mh::card::kCardBadArgument);
    }
    EXPECT_TRUE(requests().empty());
    EXPECT_EQ(Conti_SetRxPdoExtra(card(), 1, 0, 2, 0, 0, -32768), 0);
}

TEST_F(ContiExtension, GroupRoomIsRead) {
    firmware().script(998, CardAnswer{0, Data().i32(321)});
    int32_t room = 0;
    ASSERT_EQ(CmdBuf_GetRemainSpace(card(), 4, &room), 0);
    EXPECT_EQ(room, 321);
    EXPECT_EQ(requests()[0].bytes, Bytes(Packet(8, 998).u8(6, 4)));
}

TEST_F(ContiExtension, AppendedAnalogReadTakesTheCallersIdAndCount) {
    firmware().script(905, CardAnswer{0, Data().f32(2.5F)});
    const uint16_t channels[] = {3, 4};
    double value = 0;
    ASSERT_EQ(Io_GetAdInputAppend(card(), kCmdIoGetAdInputAppend, channels, 1, &value), 0);
    EXPECT_DOUBLE_EQ(value, 2.5);
    ASSERT_EQ(Io_GetAdInputAppend(card(), kCmdIoGetAdInputAppend, channels, 2, &value), 0);
    ASSERT_EQ(requests().size(), 2u);
    EXPECT_EQ(requests()[0].bytes, Bytes(Packet(8, 905).u16(6, 3)));
    EXPECT_EQ(requests()[1].bytes, Bytes(Packet(10, 905).u16(6, 3).u16(8, 4)));
    EXPECT_EQ(Io_GetAdInputAppend(card(), kCmdIoGetAdInputAppend, channels, 0, &value), mh::card::kCardBadArgument);
    EXPECT_EQ(Io_GetAdInputAppend(card(), kCmdIoGetAdInputAppend, channels, 60000, &value), mh::card::kCardBadArgument);
    EXPECT_EQ(requests().size(), 2u);
}
}  // namespace MH_TEST_UNIT
}  // namespace
