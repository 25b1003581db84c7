// The identity calls on replies laid out by hand: each query is a bare 6-byte request and its
// answer starts at 12 (the switch byte, a u16 client id, a u32 type word, the hardware id as a u16
// on small mailbox windows and a u32 on 0x4000 and 0x400000 windows, a u32 firmware version, the
// axis and coordinate-system counts as bytes), followed by bytes that a wider read would take.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "card_commands/axis_wire.h"
#include "card_models/axis_fixture.h"
#include "motionhost/card_models.h"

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
        {"switch number, older decoding", CardKind::kOlder, {{81, {0xF5, 0x7E}}}, [] { return q7216_get_card_ID(kCard); },
         5},
        {"switch state", CardKind::kOlder, {{81, {0xF5, 0x7E}}}, [] { return q7216_get_sw_state(kCard); }, 15},
        {"client id", CardKind::kOlder, {{72, Data().u16(0xBEEF).u16(0x7E7E)}},
         [] { return q7216_get_client_ID(kCard); }, 0xBEEF},
        {"coordinate systems", CardKind::kOlder, {{71, {0x0C, 0x7E, 0x7E, 0x7E}}},
         [] { return q7216_get_total_liners(kCard); }, 12},
        {"hardware id, u16 on a 1 KB window", CardKind::kOlder, {{74, Data().u32(0xFFFF1F40)}},
         [] { return q7216_get_card_version(kCard); }, 0x1F40},
        {"hardware id, u32 on a 16 KB window", CardKind::kNewer, {{74, Data().u32(0xFFFF1F40)}},
         [] { return q7216_get_card_version(kCard); }, 0xFFFF1F40},
        // Older card: (hardware id / 1000) mod 256 of the u16 id: 8000 gives 8.
        {"axes from the hardware id", CardKind::kOlder, {{74, Data().u32(0xFFFF1F40)}},
         [] { return q7216_get_total_axes(kCard); }, 8},
        {"axes, newer card: command 76", CardKind::kNewer, {{76, {0x86, 0x7E, 0x7E, 0x7E}}},
         [] { return q7216_get_total_axes(kCard); }, 134},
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

TEST_F(IdentityReplies, SoftVersionTypeWord) {
    // Older card: the type word with bits 8 to 11 from the hardware id's thousands (8000: 8).
    firmware().script_once(75, CardAnswer{0, Data().u32(0x89ABCDEF).u32(0x7E7E7E7E)});
    firmware().script_once(73, CardAnswer{0, Data().u32(0x12349F14).u32(0x7E7E7E7E)});
    firmware().script_once(74, CardAnswer{0, Data().u32(0xFFFF1F40)});
    uint32_t type = 0, version = 0;
    ASSERT_EQ(q7216_get_card_soft_version(kCard, &type, &version), 0);
    EXPECT_EQ(version, 0x89ABCDEFu);
    EXPECT_EQ(type, 0x12349814u);
    // No hardware id: the type word as read, and the query's status.
    firmware().script_once(73, CardAnswer{0, Data().u32(0x12349F14)});
    firmware().script_once(74, CardAnswer{24, {}});
    EXPECT_EQ(q7216_get_card_soft_version(kCard, &type, &version), 24);
    EXPECT_EQ(type, 0x12349F14u);

    // Newer card: the low 16 bits of the type word.
    plug(CardKind::kNewer);
    firmware().script_once(75, CardAnswer{0, Data().u32(0x01020304)});
    firmware().script_once(73, CardAnswer{0, Data().u32(0x12349F14)});
    ASSERT_EQ(q7216_get_card_soft_version(kCard, &type, &version), 0);
    EXPECT_EQ(type, 0x9F14u);
    EXPECT_EQ(version, 0x01020304u);
}

}  // namespace MH_TEST_UNIT
}  // namespace
