// Protection, sorting and home-result encoders, and the interpolation map, against the simulated
// card: request bytes per layout (narrow, wide and unit following-error protection), replies
// unpacked from their offsets, and outputs left alone when the card refuses.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "card_access/card_status.h"
#include "card_commands/interp_older.h"
#include "card_commands/safety.h"
#include "support/card_fixture.h"
#include "support/wire_bytes.h"

namespace {
namespace MH_TEST_UNIT {  // this file's own, also in a unity build

using namespace mh::cardcmd;
using mh::card::CardContext;
using mh::card::kCardBadArgument;
using mh::card::kCardOk;
using mh::sim::CardAnswer;
using mh::test::Data;
using mh::test::Packet;
using Bytes = std::vector<uint8_t>;

}  // namespace MH_TEST_UNIT
}  // namespace
namespace {
namespace MH_TEST_UNIT {  // this file's own, also in a unity build

// Adds nothing to the shared fixture; it gives these tests their group name and access to the
// simulated card.
class SafetyEncoders : public mh::test::SimCardTest {};

// One setter call and the whole request it must produce. The sorting tests have a Golden with
// other members, which the per-file namespace keeps apart.
struct Golden {
    const char* name;
    std::function<uint16_t(CardContext*)> call;
    Bytes bytes;
};

}  // namespace MH_TEST_UNIT
}  // namespace
namespace {
namespace MH_TEST_UNIT {  // this file's own, also in a unity build

TEST_F(SafetyEncoders, SetterRequests) {
    // The narrow and wide protection setters share command 242 and a 24-byte request. Narrow puts
    // the number in byte 12 and the enable in 13; wide takes a word at 12, which 300 needs, and
    // moves the enable to 14. The two limits stay at 16 and 20. The unit form has its own command
    // 453, starts at byte 6 and carries doubles at 8 and 16.
    const Golden cases[] = {
        {"zone", [](CardContext* c) { return Safety_SetZoneLimitConfig(c, 1, 2, 3, 4, -5, 6, -7, 8, 9); },
         Packet(40, 238).u16(12, 1).u16(14, 2).u16(16, 3).u16(18, 4).i32(20, -5).i32(24, 6).i32(28, -7).i32(32, 8).u8(
             36, 9)},
        {"interlock", [](CardContext* c) { return Safety_SetInterlockConfig(c, 0, 1, 2, 3, -100, 1); },
         Packet(28, 240).u16(12, 0).u16(14, 1).u16(16, 2).u16(18, 3).i32(20, -100).u8(24, 1)},
        {"grant narrow", [](CardContext* c) { return Safety_SetGrantErrorProtect(c, 7, 1, 500, -600); },
         Packet(24, 242).u8(12, 7).u8(13, 1).i32(16, 500).i32(20, -600)},
        {"grant wide", [](CardContext* c) { return Safety_SetGrantErrorProtectWide(c, 300, 1, 500, -600); },
         Packet(24, 242).u16(12, 300).u8(14, 1).i32(16, 500).i32(20, -600)},
        {"grant unit", [](CardContext* c) { return Safety_SetGrantErrorProtectUnit(c, 7, 1, 0.5, 2.25); },
         Packet(24, 453).u8(6, 7).u8(7, 1).f64(8, 0.5).f64(16, 2.25)},
        {"io limit", [](CardContext* c) { return Safety_SetIoLimitConfig(c, 3, 1, 2, 3, 4); },
         Packet(20, 211).u8(12, 3).u8(13, 1).u8(14, 2).u8(15, 3).u8(16, 4)},
        {"camera blow", [](CardContext* c) { return Sorting_SetCameraBlowConfig(c, 1, -2, 3, 4, 5, -6); },
         Packet(36, 251).u8(12, 1).i32(16, -2).u16(20, 3).i32(24, 4).u8(28, 5).i32(32, -6)},
    };
    // Six ids serve the seven cases, because both integer protection setters send 242.
    for (uint16_t id : {238, 240, 242, 453, 211, 251}) answer(id);
    for (const Golden& g : cases) {
        // Cleared per case, so that last_request() cannot return the request of the case before.
        firmware().clear_requests();
        EXPECT_EQ(g.call(card()), kCardOk) << g.name;
        // The complete packet is compared, so a wrong length or a stray value in a gap between
        // fields fails as well.
        EXPECT_EQ(last_request().bytes, g.bytes) << g.name;
    }
}

TEST_F(SafetyEncoders, GrantProtectReadersPerLayout) {
    // The narrow reply has the enable at 13, the wide one at 14; the unit form carries doubles.
    answer(243, Data().u8(0).u8(1).u8(0).u8(0).i32(-40).i32(50));
    // Answer data starts at byte 12 of the reply, so the second data byte, the 1, is the enable at
    // 13. The two limits follow at 16 and 20.
    uint8_t enable = 0;
    int32_t dstp = 0, emg = 0;
    EXPECT_EQ(Safety_GetGrantErrorProtect(card(), 4, &enable, &dstp, &emg), kCardOk);
    EXPECT_EQ(last_request().bytes, Bytes(Packet(24, 243).u8(12, 4)));
    EXPECT_EQ(enable, 1);
    EXPECT_EQ(dstp, -40);
    EXPECT_EQ(emg, 50);

    // Same command, other layout: the leading word moves the enable to 14. The limits differ by
    // one from the narrow answer, so values left over from the first read would be noticed.
    answer(243, Data().u16(0).u8(1).u8(0).i32(-41).i32(51));
    enable = 0;
    EXPECT_EQ(Safety_GetGrantErrorProtectWide(card(), 260, &enable, &dstp, &emg), kCardOk);
    // 260 is 0x0104. Cut to a byte it would be 4, the number used in the narrow read, so this also
    // proves that both bytes are sent.
    EXPECT_EQ(last_request().bytes, Bytes(Packet(24, 243).u16(12, 260)));
    EXPECT_EQ(enable, 1);
    EXPECT_EQ(dstp, -41);
    EXPECT_EQ(emg, 51);

    // The enable is back at 13, and the doubles sit at 16 and 24 after a two-byte gap.
    answer(454, Data().u8(0).u8(1).u16(0).f64(1.5).f64(-2.5));
    double du = 0, eu = 0;
    enable = 0;
    EXPECT_EQ(Safety_GetGrantErrorProtectUnit(card(), 4, &enable, &du, &eu), kCardOk);
    EXPECT_EQ(last_request().bytes, Bytes(Packet(24, 454).u8(6, 4)));
    EXPECT_EQ(enable, 1);
    EXPECT_DOUBLE_EQ(du, 1.5);
    EXPECT_DOUBLE_EQ(eu, -2.5);

    // The last argument is the card's status. The reader must hand 24 back unchanged and leave the
    // enable at its marker 9.
    answer(243, {}, 24);
    enable = 9;
    EXPECT_EQ(Safety_GetGrantErrorProtect(card(), 4, &enable, &dstp, &emg), 24);
    EXPECT_EQ(enable, 9);
}

TEST_F(SafetyEncoders, RecordReadersFromTheirOffsets) {
    // Four words from 12, four i32 from 20 and a byte at 36: the same offsets the zone setter
    // writes in its request.
    answer(239, Data().u16(1).u16(2).u16(3).u16(4).i32(-5).i32(6).i32(-7).i32(8).u8(9));
    uint16_t a = 0, b = 0, c = 0, d = 0;
    int32_t l1 = 0, l2 = 0, l3 = 0, l4 = 0;
    uint8_t mode = 0;
    EXPECT_EQ(Safety_GetZoneLimitConfig(card(), &a, &b, &c, &d, &l1, &l2, &l3, &l4, &mode), kCardOk);
    EXPECT_EQ(last_request().bytes, Bytes(Packet(40, 239)));
    // Widening the outputs to int32_t lets one comparison cover them all and show the order in
    // which they were filled.
    EXPECT_EQ((std::vector<int32_t>{a, b, c, d, l1, l2, l3, l4, mode}),
              (std::vector<int32_t>{1, 2, 3, 4, -5, 6, -7, 8, 9}));

    // The words come in falling order, so the 1, 2, 3, 4 still held from the zone read cannot pass
    // for a correct result.
    answer(241, Data().u16(4).u16(3).u16(2).u16(1).i32(-9).u8(1));
    EXPECT_EQ(Safety_GetInterlockConfig(card(), &a, &b, &c, &d, &l1, &mode), kCardOk);
    EXPECT_EQ((std::vector<int32_t>{a, b, c, d, l1, mode}), (std::vector<int32_t>{4, 3, 2, 1, -9, 1}));

    // The first data byte, at 12, is not part of the result: the four outputs come from 13 to 16.
    answer(212, Data().u8(0).u8(1).u8(2).u8(3).u8(4));
    uint8_t s[4] = {};
    EXPECT_EQ(Safety_GetIoLimitConfig(card(), 6, &s[0], &s[1], &s[2], &s[3]), kCardOk);
    EXPECT_EQ(last_request().bytes, Bytes(Packet(20, 212).u8(12, 6)));
    EXPECT_EQ((Bytes{s[0], s[1], s[2], s[3]}), (Bytes{1, 2, 3, 4}));

    // The zeros are the gaps that put each i32 on a multiple of four: fields at 12, 16, 20, 24, 28
    // and 32, as in the request of command 251.
    answer(252, Data().u8(7).zeros(3).i32(-2).u16(3).u16(0).i32(4).u8(5).zeros(3).i32(-6));
    uint8_t f1 = 0, f5 = 0;
    int32_t f2 = 0, f4 = 0, f6 = 0;
    uint16_t f3 = 0;
    EXPECT_EQ(Sorting_GetCameraBlowConfig(card(), &f1, &f2, &f3, &f4, &f5, &f6), kCardOk);
    EXPECT_EQ((std::vector<int32_t>{f1, f2, f3, f4, f5, f6}), (std::vector<int32_t>{7, -2, 3, 4, 5, -6}));

    answer(370, Data().u8(3));
    uint8_t result = 0;
    EXPECT_EQ(Axis_GetHomeResult(card(), 2, &result), kCardOk);
    EXPECT_EQ(last_request().bytes, Bytes(Packet(8, 370).u8(6, 2)));
    EXPECT_EQ(result, 3);
}

TEST_F(SafetyEncoders, InterpolationMapAddsTheListOrigin) {
    // The origin is kept per coordinate system and axis slot; index 2 matches the crd passed
    // below.
    card()->m_dfContiOrigin[2][0] = 10.0;
    card()->m_dfContiOrigin[2][1] = -1.0;
    // The count is at 13, eight i32 positions run from 16 to 47 and the axis words start at 48. A
    // position is divided by 100000 and the origin added: 150000 gives 1.5 + 10 = 11.5, and -50000
    // gives -0.5 - 1 = -1.5.
    answer(213, Data().u8(0).u8(2).u16(0).i32(150000).i32(-50000).zeros(24).u16(4).u16(9));
    uint8_t n = 0;
    uint16_t axes[6] = {};
    double pos[6] = {};
    EXPECT_EQ(Conti_GetInterpMap(card(), 2, &n, axes, pos), kCardOk);
    EXPECT_EQ(last_request().bytes, Bytes(Packet(64, 213).u8(12, 2)));
    EXPECT_EQ(n, 2);
    EXPECT_EQ(axes[0], 4);
    EXPECT_EQ(axes[1], 9);
    EXPECT_DOUBLE_EQ(pos[0], 11.5);
    EXPECT_DOUBLE_EQ(pos[1], -1.5);

    // A count of 0 writes the count only; a count of 9 copies the six slots the map holds.
    answer(213, Data().u8(0).u8(0));
    // A marker the reader must leave in place when the count is 0.
    pos[0] = 77;
    EXPECT_EQ(Conti_GetInterpMap(card(), 2, &n, axes, pos), kCardOk);
    EXPECT_EQ(n, 0);
    EXPECT_EQ(pos[0], 77);
    Data nine;
    nine.u8(0).u8(9).u16(0);
    for (int i = 0; i < 8; ++i) nine.i32(100000 * (i + 1));
    for (int i = 0; i < 8; ++i) nine.u16(static_cast<uint16_t>(20 + i));
    answer(213, nine);
    // Nine elements, so that a reader trusting the count of 9 would write inside these arrays and
    // be caught by the checks on index 6.
    double wide_pos[9] = {};
    uint16_t wide_axes[9] = {};
    EXPECT_EQ(Conti_GetInterpMap(card(), 2, &n, wide_axes, wide_pos), kCardOk);
    // The count handed back is limited too, not only the copying, so a caller can loop up to it.
    EXPECT_EQ(n, 6);
    // Slot 5 holds 20 + 5; a seventh copy would have put 26 into the next element.
    EXPECT_EQ(wide_axes[5], 25);
    EXPECT_EQ(wide_axes[6], 0);
    EXPECT_EQ(wide_pos[6], 0.0);

    // A refusal or a crd the card cannot have leaves the outputs alone.
    answer(213, {}, 24);
    n = 42;
    EXPECT_EQ(Conti_GetInterpMap(card(), 2, &n, axes, pos), 24);
    EXPECT_EQ(n, 42);
    // A crd of 16 is turned down with the bad-argument status, and the count stays at 42 here too.
    EXPECT_EQ(Conti_GetInterpMap(card(), 16, &n, axes, pos), kCardBadArgument);
    EXPECT_EQ(n, 42);
}

TEST_F(SafetyEncoders, InterpolationMapCutShortGives18) {
    // The count names two slots but the reply ends before the axis list, or before the count.
    const Bytes cut[] = {Data().u8(0).u8(2).u16(0).i32(150000).i32(-50000), Data().u8(0), {}};
    // The first reply has 12 data bytes and ends at byte 24, well before the axis words at 48. The
    // second stops after byte 12, so even the count at 13 is absent, and the third has no data.
    for (const Bytes& data : cut) {
        answer(213, data);
        uint8_t n = 42;
        uint16_t axes[6] = {7, 7, 7, 7, 7, 7};
        double pos[6] = {3.0, 3.0, 3.0, 3.0, 3.0, 3.0};
        EXPECT_EQ(Conti_GetInterpMap(card(), 2, &n, axes, pos), mh::card::kCardBadReplyLength) << data.size();
        // In the first reply the count itself did arrive, yet it is not passed on: the length has
        // to be judged before any output is written.
        EXPECT_EQ(n, 42);
        EXPECT_EQ(axes[0], 7);
        EXPECT_EQ(pos[0], 3.0);
    }
}
}  // namespace MH_TEST_UNIT
}  // namespace
