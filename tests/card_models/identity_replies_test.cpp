// The identity calls on replies laid out by hand: each query is a bare 6-byte request and its
// answer starts at 12 (the switch byte, a u16 client id, a u32 type word, the hardware id as a u16
// on small mailbox windows and a u32 on 0x4000 and 0x400000 windows, a u32 firmware version, the
// axis and coordinate-system counts as bytes), followed by bytes that a wider read would take.
#include <gtest/gtest.h>

#include <bit>
#include <functional>
#include <vector>

#include "card_models/axis_fixture.h"
#include "card_models/startup.h"
#include "motionhost/card_models.h"
#include "motionhost/fex.h"
#include "motionhost/kar.h"
#include "support/wire_bytes.h"

using mh::sim::CardAnswer;
using mh::test::AxisCardTest;
using mh::test::CardKind;
using mh::test::Data;
using mh::test::Packet;
using Bytes = std::vector<uint8_t>;

namespace {
namespace MH_TEST_UNIT {  // this file's own, also in a unity build

class IdentityReplies : public AxisCardTest {};

TEST_F(IdentityReplies, ValuesTheCallsReturn) {
    struct Case {
        const char* what;
        CardKind kind;
        std::vector<std::pair<uint16_t, Bytes>> answers;
        std::function<uint32_t()> call;
        uint32_t expected;
    };
    const Case cases[] = {
        // Inverted 0xF5 is 0000 1010: bit 3 gives bit 0, bit 2 bit 1, bit 1 bit 2: 5.
        {"switch number, older decoding",
         CardKind::kOlder,
         {{81, {0xF5, 0x7E}}},
         [] { return q7216_get_card_ID(kCard); },
         5},
        {"switch state", CardKind::kOlder, {{81, {0xF5, 0x7E}}}, [] { return q7216_get_sw_state(kCard); }, 15},
        {"client id",
         CardKind::kOlder,
         {{72, Data().u16(0xBEEF).u16(0x7E7E)}},
         [] { return q7216_get_client_ID(kCard); },
         0xBEEF},
        {"coordinate systems",
         CardKind::kOlder,
         {{71, {0x0C, 0x7E, 0x7E, 0x7E}}},
         [] { return q7216_get_total_liners(kCard); },
         12},
        {"hardware id, u16 on a 1 KB window",
         CardKind::kOlder,
         {{74, Data().u32(0xFFFF1F40)}},
         [] { return q7216_get_card_version(kCard); },
         0x1F40},
        {"hardware id, u32 on a 16 KB window",
         CardKind::kNewer,
         {{74, Data().u32(0xFFFF1F40)}},
         [] { return q7216_get_card_version(kCard); },
         0xFFFF1F40},
        // Older card: (hardware id / 1000) mod 256 of the u16 id: 8000 gives 8.
        {"axes from the hardware id",
         CardKind::kOlder,
         {{74, Data().u32(0xFFFF1F40)}},
         [] { return q7216_get_total_axes(kCard); },
         8},
        {"axes, newer card: command 76",
         CardKind::kNewer,
         {{76, {0x86, 0x7E, 0x7E, 0x7E}}},
         [] { return q7216_get_total_axes(kCard); },
         134},
        // Command 1000 asked for two bytes: the first data word.
        {"bus axes",
         CardKind::kNewer,
         {{1000, {0x34, 0x12, 0x7E, 0x7E}}},
         [] {
             uint32_t n = 0;
             return fex_get_total_axes(kCard, &n) == 0 ? n : 0xDEADu;
         },
         0x1234},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        plug(c.kind);
        for (const auto& [command, reply] : c.answers) firmware().script_once(command, CardAnswer{0, reply});
        clear_requests();
        EXPECT_EQ(c.call(), c.expected);
        for (const auto& a : c.answers) EXPECT_EQ(request_of(a.first), Bytes(Packet(6, a.first)));
    }
}

// The identity exports hand back the status of their reads: a value only from a reply that
// carries it whole, else the status (18 for a reply short of the value) and the output as it was.
TEST_F(IdentityReplies, ExportsGiveTheStatusOfTheirReads) {
    struct Case {
        const char* what;
        CardKind kind;
        std::vector<std::pair<uint16_t, CardAnswer>> answers;
        uint16_t (*call)(uint16_t, int32_t*);
        uint16_t status;
        int32_t value;
    };
    constexpr int32_t kUntouched = -77;
    const auto ok = [](Bytes b) { return CardAnswer{0, std::move(b)}; };
    // The bus axes through the signed output of the table.
    constexpr auto bus_axes = [](uint16_t card, int32_t* v) {
        uint32_t n = static_cast<uint32_t>(*v);
        const uint16_t s = fex_get_total_axes(card, &n);
        *v = static_cast<int32_t>(n);
        return s;
    };
    const Case cases[] = {
        {"switch number", CardKind::kOlder, {{81, ok({0xF5, 0x7E})}}, kar_get_card_ID, 0, 5},
        {"switch number, no byte", CardKind::kOlder, {{81, ok({})}}, kar_get_card_ID, 18, kUntouched},
        {"switch number refused", CardKind::kNewer, {{81, CardAnswer{7, {}}}}, kar_get_card_ID, 7, kUntouched},
        {"hardware id, u16", CardKind::kOlder, {{74, ok(Data().u32(0xFFFF1F40))}}, kar_get_card_version, 0, 0x1F40},
        {"hardware id, short of the u16", CardKind::kOlder, {{74, ok({0x40})}}, kar_get_card_version, 18, kUntouched},
        {"hardware id, short of the u32",
         CardKind::kNewer,
         {{74, ok({0x40, 0x1F, 0xFF})}},
         kar_get_card_version,
         18,
         kUntouched},
        {"axes from the hardware id", CardKind::kOlder, {{74, ok(Data().u32(0xFFFF1F40))}}, kar_get_total_axes, 0, 8},
        {"axes: no hardware id, command 76",
         CardKind::kOlder,
         {{74, ok({})}, {76, ok({0x05, 0x7E})}},
         kar_get_total_axes,
         0,
         5},
        {"axes: neither answered", CardKind::kOlder, {{74, ok({})}, {76, ok({})}}, kar_get_total_axes, 18, kUntouched},
        {"axes, newer card", CardKind::kNewer, {{76, ok({0x86, 0x7E})}}, kar_get_total_axes, 0, 134},
        {"axes, newer card, no byte", CardKind::kNewer, {{76, ok({})}}, kar_get_total_axes, 18, kUntouched},
        {"axes, newer card, refused", CardKind::kNewer, {{76, CardAnswer{3, {}}}}, kar_get_total_axes, 3, kUntouched},
        // Command 1000 read as a text: an older card counts its data as the reply length less 14,
        // a newer one as the length less 12; the count is the first data word.
        {"bus axes, older card", CardKind::kOlder, {{1000, ok({0x34, 0x12, 0x7E, 0x7E})}}, bus_axes, 0, 0x1234},
        {"bus axes, older card, no data", CardKind::kOlder, {{1000, ok({})}}, bus_axes, 18, kUntouched},
        {"bus axes, older card, the word uncounted",
         CardKind::kOlder,
         {{1000, ok({0x34, 0x12})}},
         bus_axes,
         18,
         kUntouched},
        {"bus axes, older card, refused", CardKind::kOlder, {{1000, CardAnswer{24, {}}}}, bus_axes, 24, kUntouched},
        {"bus axes, newer card, no data", CardKind::kNewer, {{1000, ok({})}}, bus_axes, 18, kUntouched},
        {"bus axes, newer card, one byte of the word",
         CardKind::kNewer,
         {{1000, ok({0x05})}},
         bus_axes,
         18,
         kUntouched},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        plug(c.kind);
        for (const auto& [command, answer] : c.answers) firmware().script_once(command, answer);
        clear_requests();
        int32_t v = kUntouched;
        EXPECT_EQ(c.call(kCard, &v), c.status);
        EXPECT_EQ(v, c.value);
        for (const auto& a : c.answers) EXPECT_EQ(request_of(a.first), Bytes(Packet(6, a.first)));
    }
}

TEST_F(IdentityReplies, SoftVersionTypeWord) {
    // Older card: the type word with bits 8 to 11 from the hardware id's thousands (8000: 8).
    firmware().script_once(75, CardAnswer{0, Data().u32(0x89ABCDEF).u32(0x7E7E7E7E)});
    firmware().script_once(73, CardAnswer{0, Data().u32(0x12349F14).u32(0x7E7E7E7E)});
    firmware().script_once(74, CardAnswer{0, Data().u32(0xFFFF1F40)});
    uint32_t type = 0, version = 0;
    ASSERT_EQ(q7216_get_card_soft_version(kCard, &type, &version), 0);
    EXPECT_EQ(version, 0x89ABCDEFu);
    EXPECT_EQ(type, 0x12349814u);
    // No hardware id: the query's status, the outputs as they were.
    firmware().script_once(73, CardAnswer{0, Data().u32(0x12349F14)});
    firmware().script_once(74, CardAnswer{24, {}});
    EXPECT_EQ(q7216_get_card_soft_version(kCard, &type, &version), 24);
    EXPECT_EQ(type, 0x12349814u);

    // Newer card: the low 16 bits of the type word.
    plug(CardKind::kNewer);
    firmware().script_once(75, CardAnswer{0, Data().u32(0x01020304)});
    firmware().script_once(73, CardAnswer{0, Data().u32(0x12349F14)});
    ASSERT_EQ(q7216_get_card_soft_version(kCard, &type, &version), 0);
    EXPECT_EQ(type, 0x9F14u);
    EXPECT_EQ(version, 0x01020304u);
}

// The per-axis and vector caches the start-ups fill, from parameter replies laid out by hand
// (command 1: id at 6, axis at 8, length 10; the u32 value at 12) and the 2-D leadscrew answer of
// command 897 (mode u16 at 12, enable u16 at 14): speeds unsigned / 1000, rates unsigned, the
// vector maximum / 1,000,000.
TEST_F(IdentityReplies, StartUpCachesFromTheCardsParameters) {
    const auto param = [&](uint32_t v) { firmware().script_once(1, CardAnswer{0, Data().u32(v)}); };
    param(std::bit_cast<uint32_t>(2.5f));  // 106
    param(0xEE6B2800);                     // 5
    param(0xFFFFFFFF);                     // 3
    param(0x80000000);                     // 4
    param(0x80000001);                     // 45
    param(1500);                           // 62
    param(0x00000101);                     // 234, a byte
    firmware().script_once(897, CardAnswer{0, Data().u16(0x0405).u16(0x0203).u32(0x7E7E7E7E)});
    param(std::bit_cast<uint32_t>(-0.75f));  // 400
    clear_requests();
    mh::card::CardContext& r = ctx();
    mh::models::fill_axis_caches(r, 2, 3, {true, true});
    EXPECT_EQ(r.m_dfEquiv[2], 2.5);
    EXPECT_EQ(r.m_adPmvMaxVel[2], 4000000.0);
    EXPECT_EQ(r.m_adPmvAcc[2], 4294967295.0);
    EXPECT_EQ(r.m_adPmvDec[2], 2147483648.0);
    EXPECT_DOUBLE_EQ(r.m_adPmvMinVel[2], 2147483.649);
    EXPECT_DOUBLE_EQ(r.m_adPmvStopVel[2], 1.5);
    EXPECT_EQ(r.m_abyLeadscrewEnable[2], 1);
    EXPECT_EQ(r.m_wLeadscrew2DEnable[2], 0x0203);
    EXPECT_EQ(r.m_afBacklashUnit[2], -0.75f);
    std::vector<uint16_t> ids;
    for (const auto& q : firmware().requests()) {
        if (q.command == 1) {
            EXPECT_EQ(q.bytes, Bytes(Packet(10, 1).u16(6, mh::test::field_at<uint16_t>(q.bytes, 6)).u16(8, 3)));
            ids.push_back(mh::test::field_at<uint16_t>(q.bytes, 6));
        }
    }
    EXPECT_EQ(ids, (std::vector<uint16_t>{106, 5, 3, 4, 45, 62, 234, 400}));
    EXPECT_EQ(request_of(897), Bytes(Packet(8, 897).u16(6, 3)));

    // Vector caches of coordinate systems 0 and 1: parameter 20 / 1,000,000 and parameter 21.
    param(0xEE6B2800);
    param(250000);
    param(0x80000000);
    param(7);
    mh::models::fill_vector_caches(r, 2);
    EXPECT_EQ(r.m_dfVectorMaxVel[0], 4000.0);
    EXPECT_EQ(r.m_dfVectorAcc[0], 250000.0);
    EXPECT_DOUBLE_EQ(r.m_dfVectorMaxVel[1], 2147.483648);
    EXPECT_EQ(r.m_dfVectorAcc[1], 7.0);
}

}  // namespace MH_TEST_UNIT
}  // namespace
