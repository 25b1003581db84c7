// The command-buffer group store and the stored motion settings of the card simulator, at the
// request level: groups opened, filled and run, malformed requests refused, settings answered
// under their keys at the get command's offsets.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "card/cmd_buf_model.h"
#include "card/firmware_model.h"
#include "card/motion_settings_model.h"
#include "support/wire_bytes.h"

namespace mh::sim {
namespace {
namespace MH_TEST_UNIT {  // this file's own, also in a unity build
namespace {

using Bytes = std::vector<uint8_t>;
using mh::test::Packet;

Bytes ask(CardFirmwareModel& firmware, const Packet& p) { return firmware.handle(p.bytes()); }
int32_t status_of(const Bytes& reply) { return reply.size() >= 12 ? reply[8] : -1; }
using mh::test::at;

TEST(CmdBufModel, GroupsOpenFillAndRun) {
    CardFirmwareModel firmware;
    CmdBufModel groups;
    groups.attach(firmware);
    struct Refusal {
        const char* name;
        Bytes request;
    };
    const Refusal refusals[] = {
        {"open without axes", Packet(10, 2015).u16(6, 1)},
        {"open of 17 axes", Packet(44, 2015).u16(6, 1).u16(8, 17)},
        {"open shorter than its axes", Packet(12, 2015).u16(6, 1).u16(8, 2)},
        {"entry of another length", Packet(170, 2018)},
        {"entry of 3 axes", Packet(172, 2018).u16(14, 3)},
        {"entry of 4 trigger axes", Packet(172, 2018).u16(118, 4)},
        {"profile of 3 axes", Packet(96, 2022).u16(8, 3)},
    };
    for (const Refusal& r : refusals) {
        SCOPED_TRACE(r.name);
        EXPECT_EQ(status_of(firmware.handle(r.request)), 2);
    }
    EXPECT_EQ(status_of(ask(firmware, Packet(14, 2015).u16(6, 1).u16(8, 2).u16(10, 5).u16(12, 6))), 0);
    EXPECT_EQ(status_of(ask(firmware, Packet(172, 2018).u16(6, 1).i32(8, 41).u16(14, 1).u16(16, 5).f64(20, 2.5))), 0);
    EXPECT_EQ(status_of(ask(firmware, Packet(20, 2030).u16(6, 1).f64(8, 0.5).i32(16, 42))), 0);
    const Bytes config = ask(firmware, Packet(8, 2020).u8(6, 1));
    EXPECT_EQ(at<uint16_t>(config, 12), 1);
    EXPECT_EQ(at<uint16_t>(config, 14), 2);
    EXPECT_EQ(at<uint16_t>(config, 18), 6);
    EXPECT_EQ(at<int32_t>(ask(firmware, Packet(8, 998).u8(6, 1)), 12), CmdBufModel::kCapacity - 2);
    ask(firmware, Packet(8, 2017).u8(6, 1));
    Bytes info = ask(firmware, Packet(8, 2021).u8(6, 1));
    EXPECT_EQ(at<int32_t>(info, 16), 41);
    EXPECT_EQ(info[25], 1);
    info = ask(firmware, Packet(8, 2021).u8(6, 1));
    EXPECT_EQ(at<int32_t>(info, 16), 42);
    EXPECT_EQ(info[25], 0);
    EXPECT_EQ(groups.group(1).items[0].targets, (std::vector<double>{2.5}));
}

TEST(MotionSettingsModel, AnswersUnderTheKeyAtTheGetsOffsets) {
    CardFirmwareModel firmware;
    MotionSettingsModel settings;
    settings.attach(firmware);
    // Synchronous motion: set keyed by the slave at 8, read by the slave at 6.
    ask(firmware, Packet(24, 990).u16(6, 1).u16(8, 2).u8(10, 1).u8(11, 3).u8(12, 4).f64(16, 1.5));
    Bytes r = ask(firmware, Packet(8, 991).u16(6, 2));
    EXPECT_EQ(at<uint16_t>(r, 12), 1);
    EXPECT_EQ(r[14], 1);
    EXPECT_EQ(r[15], 3);
    EXPECT_EQ(r[16], 4);
    EXPECT_EQ(at<double>(r, 20), 1.5);
    r = ask(firmware, Packet(8, 991).u16(6, 1));
    EXPECT_EQ(at<double>(r, 20), 0.0);
    // Word-counted reads carry their count; word reads end with two spare bytes.
    ask(firmware, Packet(28, 797).i32(8, 5).f64(12, 0.5).f64(20, 0.25));
    r = ask(firmware, Packet(12, 798).i32(8, 5));
    EXPECT_EQ(at<uint32_t>(r, 12), 4u);
    EXPECT_EQ(at<double>(r, 24), 0.25);
    ask(firmware, Packet(12, 594).u16(6, 1).u16(8, 3).u16(10, 2));
    r = ask(firmware, Packet(8, 595).u16(6, 1));
    EXPECT_EQ(r.size(), 12u + 4u + 2u);
    // A scripted displacement reply promises more than it carries.
    settings.script_displacement(2, 50, {9});
    r = ask(firmware, Packet(8, 591).u16(6, 2));
    EXPECT_EQ(at<uint16_t>(r, 12), 50);
    EXPECT_EQ(r.size(), 12u + 4u + 2u);
}

}  // namespace
}  // namespace MH_TEST_UNIT
}  // namespace
}  // namespace mh::sim
