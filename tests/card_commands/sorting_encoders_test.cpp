// Sorting line encoders against the simulated card: every plain and module form's request bytes,
// the 184-byte line configuration's slots, and the counted reads bounded by their limits and
// by what the reply carries.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "axis_wire.h"
#include "card_access/svc_sim_card.h"
#include "card_commands/sorting.h"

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

struct Case {
    std::string name;
    std::function<uint16_t(CardContext*)> call;
    Bytes bytes;
};

class SortingEncoders : public mh::test::SimCardTest {
protected:
    void SetUp() override {
        SimCardTest::SetUp();
        for (uint16_t id = 420; id <= 446; ++id) firmware().script(id, CardAnswer{0, Data().zeros(64)});
    }
    void run_cases(const std::vector<Case>& cases) {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            firmware().clear_requests();
            ASSERT_EQ(c.call(card()), 0);
            ASSERT_EQ(requests().size(), 1u);
            EXPECT_EQ(requests()[0].bytes, c.bytes);
        }
    }
};

TEST_F(SortingEncoders, PlainAndModuleForms) {
    int32_t i1 = 0, i2 = 0, i3 = 0, i4 = 0;
    uint8_t b1 = 0, b2 = 0;
    uint16_t w = 0;
    int32_t counts[18] = {};
    const std::vector<Case> cases = {
        {"start", [](CardContext* c) { return Sorting_Start(c); }, Packet(6, 420)},
        {"start ex", [](CardContext* c) { return Sorting_StartEx(c, 3); }, Packet(8, 420).u8(6, 3)},
        {"close", [](CardContext* c) { return Sorting_Close(c); }, Packet(6, 421)},
        {"close ex", [](CardContext* c) { return Sorting_CloseEx(c, 3); }, Packet(8, 421).u8(6, 3)},
        {"camera count", [](CardContext* c) { return Sorting_SetCameraTrigCount(c, 2, -9); },
         Packet(12, 423).u8(6, 2).i32(8, -9)},
        {"camera count ex", [](CardContext* c) { return Sorting_SetCameraTrigCountEx(c, 2, -9, 3); },
         Packet(16, 423).u8(6, 2).i32(8, -9).u8(12, 3)},
        {"read camera counts", [&](CardContext* c) { return Sorting_GetCameraTrigCount(c, 1, 4, counts); },
         Packet(8, 424).u8(6, 1).u8(7, 4)},
        {"read camera counts ex", [&](CardContext* c) { return Sorting_GetCameraTrigCountEx(c, 1, 4, counts, 3); },
         Packet(10, 424).u8(6, 1).u8(7, 4).u8(8, 3)},
        {"blow count", [](CardContext* c) { return Sorting_SetBlowTrigCount(c, 5, 7); },
         Packet(12, 425).u8(6, 5).i32(8, 7)},
        {"blow count ex", [](CardContext* c) { return Sorting_SetBlowTrigCountEx(c, 5, 7, 1); },
         Packet(16, 425).u8(6, 5).i32(8, 7).u8(12, 1)},
        {"read blow counts", [&](CardContext* c) { return Sorting_GetBlowTrigCount(c, 0, 2, counts); },
         Packet(8, 426).u8(7, 2)},
        {"read blow counts ex", [&](CardContext* c) { return Sorting_GetBlowTrigCountEx(c, 0, 2, counts, 1); },
         Packet(10, 426).u8(7, 2).u8(8, 1)},
        {"camera config", [&](CardContext* c) { return Sorting_GetCameraConfig(c, 4, &i1, &i2, &b1, &b2); },
         Packet(8, 427).u8(6, 4)},
        {"camera config ex", [&](CardContext* c) { return Sorting_GetCameraConfigEx(c, 4, 2, &i1, &i2, &b1, &b2); },
         Packet(8, 427).u8(6, 4).u8(7, 2)},
        {"blow config", [&](CardContext* c) { return Sorting_GetBlowConfig(c, 4, &i1, &i2, &b1, &b2); },
         Packet(8, 428).u8(6, 4)},
        {"blow config ex", [&](CardContext* c) { return Sorting_GetBlowConfigEx(c, 4, 2, &i1, &i2, &b1, &b2); },
         Packet(8, 428).u8(6, 4).u8(7, 2)},
        {"blow status", [&](CardContext* c) { return Sorting_GetBlowStatus(c, &i1, &b1, &b2); }, Packet(6, 429)},
        {"blow status ex", [&](CardContext* c) { return Sorting_GetBlowStatusEx(c, 2, &i1, &b1, &b2); },
         Packet(8, 429).u8(6, 2)},
        {"trigger a valve", [](CardContext* c) { return Sorting_TrigBlow(c, 6); }, Packet(8, 430).u8(6, 6)},
        {"trigger a valve ex", [](CardContext* c) { return Sorting_TrigBlowEx(c, 6, 2); },
         Packet(8, 430).u8(6, 6).u8(7, 2)},
        {"valve enable", [](CardContext* c) { return Sorting_SetBlowEnable(c, 6, 1); },
         Packet(8, 431).u8(6, 6).u8(7, 1)},
        {"valve enable ex", [](CardContext* c) { return Sorting_SetBlowEnableEx(c, 6, 1, 2); },
         Packet(10, 431).u8(6, 6).u8(7, 1).u8(8, 2)},
        {"pieces", [](CardContext* c) { return Sorting_SetPieceConfig(c, 100, 10, 50, -1); },
         Packet(24, 432).i32(8, 100).i32(12, 10).i32(16, 50).i32(20, -1)},
        {"pieces ex", [](CardContext* c) { return Sorting_SetPieceConfigEx(c, 100, 10, 50, -1, 2); },
         Packet(28, 432).i32(8, 100).i32(12, 10).i32(16, 50).i32(20, -1).u8(24, 2)},
        {"piece status", [&](CardContext* c) { return Sorting_GetPieceStatus(c, &i1, &i2, &i3, &i4); },
         Packet(6, 433)},
        {"piece status ex", [&](CardContext* c) { return Sorting_GetPieceStatusEx(c, 2, &i1, &i2, &i3, &i4); },
         Packet(8, 433).u8(6, 2)},
        {"command counts", [&](CardContext* c) { return Sorting_GetBlowCmdCount(c, 3, counts, nullptr); },
         Packet(8, 444).u16(6, 3)},
        {"command error counts", [&](CardContext* c) { return Sorting_GetBlowCmdErrCount(c, 3, counts, nullptr); },
         Packet(8, 445).u16(6, 3)},
        {"queue", [&](CardContext* c) { return Sorting_GetQueueStatus(c, &w, &i1); }, Packet(6, 446)},
    };
    run_cases(cases);
}

TEST_F(SortingEncoders, LineConfigurationSlots) {
    int32_t cam_pos[18], blow_pos[14];
    uint16_t cam_io[18], blow_io[14];
    for (int i = 0; i < 18; ++i) {
        cam_pos[i] = 1000 + i;
        cam_io[i] = static_cast<uint16_t>(0x0100 + i);
    }
    for (int i = 0; i < 14; ++i) {
        blow_pos[i] = -2000 - i;
        blow_io[i] = static_cast<uint16_t>(0x0200 + 20 + i);
    }
    cam_io[0] = 0x0105;  // the low byte goes out

    // Nothing configured: every slot zero.
    SortingLine empty{0, nullptr, nullptr, 7, 1, 0, nullptr, nullptr, 8, 0, 2, 1, 3};
    ASSERT_EQ(Sorting_SetInitConfig(card(), empty), 0);
    EXPECT_EQ(last_request().bytes,
              Bytes(Packet(184, 422).i32(80, 7).i32(140, 8).u8(176, 1).u8(180, 2).u8(181, 1).u8(182, 3)));

    SortingLine full{18, cam_pos, cam_io, 7, 1, 14, blow_pos, blow_io, 8, 0, 2, 1, 3};
    ASSERT_EQ(Sorting_SetInitConfigEx(card(), full, 5), 0);
    Packet p(184, 422);
    for (int i = 0; i < 18; ++i) p.i32(8 + 4 * i, cam_pos[i]).u8(144 + i, static_cast<uint8_t>(cam_io[i]));
    for (int i = 0; i < 14; ++i) p.i32(84 + 4 * i, blow_pos[i]).u8(162 + i, static_cast<uint8_t>(blow_io[i]));
    p.i32(80, 7).i32(140, 8).u8(176, 1).u8(178, 18).u8(179, 14).u8(180, 2).u8(181, 1).u8(182, 3).u8(183, 5);
    EXPECT_EQ(last_request().bytes, Bytes(p));
    EXPECT_EQ(last_request().bytes[144], 5);

    firmware().clear_requests();
    SortingLine too_many = full;
    too_many.camera_count = 19;
    EXPECT_EQ(Sorting_SetInitConfig(card(), too_many), 2);
    too_many = full;
    too_many.blow_count = 15;
    EXPECT_EQ(Sorting_SetInitConfig(card(), too_many), 2);
    EXPECT_TRUE(requests().empty());
}

TEST_F(SortingEncoders, CountedReadsStayWithinTheirLimits) {
    Data twenty;
    for (int i = 0; i < 20; ++i) twenty.i32(100 + i);
    firmware().script(444, CardAnswer{0, twenty});
    std::vector<int32_t> out(20, -1);
    uint32_t copied = 99;
    ASSERT_EQ(Sorting_GetBlowCmdCount(card(), 20, out.data(), &copied), 0);
    EXPECT_EQ(copied, 14u);
    EXPECT_EQ(out[13], 113);
    EXPECT_EQ(out[14], -1);
    ASSERT_EQ(Sorting_GetBlowCmdCount(card(), 0, out.data(), &copied), 0);
    EXPECT_EQ(copied, 0u);

    // A reply carrying three values gives three, whatever was asked.
    firmware().script(424, CardAnswer{0, Data().i32(1).i32(2).i32(3)});
    std::vector<int32_t> cams(18, -1);
    ASSERT_EQ(Sorting_GetCameraTrigCount(card(), 0, 10, cams.data()), 0);
    EXPECT_EQ(cams[2], 3);
    EXPECT_EQ(cams[3], -1);

    int32_t pos = 0, time = 0;
    uint8_t io = 0, level = 0;
    firmware().script(428, CardAnswer{0, Data().i32(-50).i32(20).u8(9).u8(1)});
    ASSERT_EQ(Sorting_GetBlowConfigEx(card(), 1, 2, &pos, &time, &io, &level), 0);
    EXPECT_EQ(pos, -50);
    EXPECT_EQ(time, 20);
    EXPECT_EQ(io, 9);
    EXPECT_EQ(level, 1);
}

}  // namespace MH_TEST_UNIT
}  // namespace
