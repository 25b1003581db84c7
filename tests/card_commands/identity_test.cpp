// What a card says about itself, against the simulated card: request bytes, values read,
// the hardware id's forms and the failure values.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "card_access/card_status.h"
#include "card_commands/identity.h"
#include "support/card_fixture.h"

namespace {
namespace MH_TEST_UNIT {  // this file's own, also in a unity build

using namespace mh::card;
using namespace mh::cardcmd;

}  // namespace MH_TEST_UNIT
}  // namespace
namespace {
namespace MH_TEST_UNIT {  // this file's own, also in a unity build

// Adds nothing to the shared fixture. The tests use its simulated firmware for the raw packets and
// scripted replies, identity_ for what the card reports, and ctx() for the platform word that
// steers the hardware id query.
class CardIdentityQueries : public mh::test::SimCardTest {};

}  // namespace MH_TEST_UNIT
}  // namespace
namespace {
namespace MH_TEST_UNIT {  // this file's own, also in a unity build

TEST_F(CardIdentityQueries, RequestBytes) {
    // Shared targets for the lambdas below. Their contents do not matter in this test, which looks
    // only at what is sent.
    uint8_t u8 = 0;
    uint16_t u16 = 0;
    uint32_t u32 = 0;
    struct Case {
        const char* name;
        std::function<uint16_t(CardContext*)> call;
        std::vector<uint8_t> bytes;
    };
    // A plain query is a bare 6-byte header: length, command, two zero bytes. 0xF4, 1 is command
    // 500 in little-endian order. A null out-value does not stop the request, unlike in the IO
    // encoders.
    const Case cases[] = {
        {"status byte", [&](CardContext* c) { return card_query_card_status_byte(c, &u8); }, {6, 0, 70, 0, 0, 0}},
        {"crd count", [&](CardContext* c) { return card_query_crd_count(c, &u8); }, {6, 0, 71, 0, 0, 0}},
        {"client id", [&](CardContext* c) { return card_query_client_id(c, &u16); }, {6, 0, 72, 0, 0, 0}},
        {"type word", [&](CardContext* c) { return card_query_type_word(c, &u32); }, {6, 0, 73, 0, 0, 0}},
        {"hardware id", [&](CardContext* c) { return TOBGetHardwareId(c, &u32); }, {6, 0, 74, 0, 0, 0}},
        {"firmware", [&](CardContext* c) { return card_query_firmware_version(c, &u32); }, {6, 0, 75, 0, 0, 0}},
        {"axis count", [&](CardContext* c) { return card_query_axis_count(c, &u8); }, {6, 0, 76, 0, 0, 0}},
        {"dip byte", [&](CardContext* c) { return card_query_dip_byte(c); }, {6, 0, 81, 0, 0, 0}},
        {"byte 237", [&](CardContext* c) { return card_query_byte237(c, &u8); }, {6, 0, 237, 0, 0, 0}},
        {"platform", [&](CardContext* c) { return TOBGetSoftPlatformVersion(c, &u32); }, {6, 0, 0xF4, 1, 0, 0}},
        {"null out-value", [&](CardContext* c) { return card_query_client_id(c, nullptr); }, {6, 0, 72, 0, 0, 0}},
        {"test_software",
         [](CardContext* c) { return card_send_test_software(c, 1, 2, 3, 4); },
         {14, 0, 78, 0, 0, 0, 1, 0, 2, 0, 3, 0, 4, 0}},
    };
    for (const Case& c : cases) {
        // Without this, a call that sent nothing would be judged by the packet of the case before
        // it.
        firmware().clear_requests();
        c.call(card());
        EXPECT_EQ(last_request().bytes, c.bytes) << c.name;
    }
}

TEST_F(CardIdentityQueries, IdentityQueries) {
    mh::sim::CardIdentity id;
    // The fields get different values, so a query that reads its neighbour's field fails.
    id.status_byte = 0x21;
    id.crd_count = 16;
    id.client_id = 0xC1D2;
    id.type_word = 0x29647;
    id.hardware_id = 0xAABBCCDD;
    id.firmware_version = 0x01020304;
    id.axis_count = 8;
    id.switch_byte = 0x35;
    id.byte237 = 9;
    id.platform = 0x7339;
    identity_.set_identity(id);

    uint8_t u8 = 0;
    uint16_t u16 = 0;
    uint32_t u32 = 0;
    // This query returns the value itself and has no status, so a caller cannot tell a failure
    // from a real 0; see the end of this test.
    EXPECT_EQ(card_query_dip_byte(card()), 0x35);
    EXPECT_EQ(card_query_client_id(card(), &u16), kCardOk);
    EXPECT_EQ(u16, 0xC1D2);
    EXPECT_EQ(card_query_type_word(card(), &u32), kCardOk);
    EXPECT_EQ(u32, 0x29647u);
    EXPECT_EQ(card_query_byte237(card(), &u8), kCardOk);
    EXPECT_EQ(u8, 9);
    EXPECT_EQ(card_query_firmware_version(card(), &u32), kCardOk);
    EXPECT_EQ(u32, 0x01020304u);
    // Reading the platform word does not store it in the context: the hardware id query below
    // still takes the small-window form until m_dwPlatform is set by hand.
    EXPECT_EQ(TOBGetSoftPlatformVersion(card(), &u32), kCardOk);
    EXPECT_EQ(u32, 0x7339u);
    EXPECT_EQ(card_query_card_status_byte(card(), &u8), kCardOk);
    EXPECT_EQ(u8, 0x21);
    EXPECT_EQ(card_query_axis_count(card(), &u8), kCardOk);
    EXPECT_EQ(u8, 8);
    EXPECT_EQ(card_query_crd_count(card(), &u8), kCardOk);
    EXPECT_EQ(u8, 16);

    // Hardware id: 74 as a u16 on small windows.
    firmware().clear_requests();
    EXPECT_EQ(TOBGetHardwareId(card(), &u32), kCardOk);
    // Only the low 16 bits of 0xAABBCCDD arrive in this form; the upper half of the output is 0.
    EXPECT_EQ(u32, 0xCCDDu);
    EXPECT_EQ(last_request().command, 74);
    // With this platform word in the context the query changes to command 499 and gets all 32
    // bits, though the window is as small as before.
    ctx().m_dwPlatform = 0x7339;
    EXPECT_EQ(TOBGetHardwareId(card(), &u32), kCardOk);
    EXPECT_EQ(u32, 0xAABBCCDDu);
    EXPECT_EQ(last_request().command, 499);

    // A command that is switched off makes the query fail with status 1.
    identity_.switch_off(71);
    // Cleared first, so the 2 below can only have been written by the failing call: this query
    // leaves a fallback value behind instead of keeping the old one.
    u8 = 0;
    EXPECT_EQ(card_query_crd_count(card(), &u8), 1);
    EXPECT_EQ(u8, 2);
    identity_.switch_off(81);
    // On failure the switch byte reads 0, in place of the 0x35 from before.
    EXPECT_EQ(card_query_dip_byte(card()), 0);
}

// Each query against a hand-laid reply of four distinct bytes at 12: the value is read at its
// own width from byte 12 and no further.
TEST_F(CardIdentityQueries, HandLaidRepliesReadAtTheirWidths) {
    // Reply byte 12 is 0x11. Read as one, two or four bytes, little-endian, this gives 0x11,
    // 0x2211 or 0x44332211, so the result shows the width used. 0x55 and 0x66 lie behind the
    // widest read and must not appear in any value.
    const std::vector<uint8_t> reply = {0x11, 0x22, 0x33, 0x44, 0x55, 0x66};
    struct Case {
        const char* name;
        uint16_t command;
        // Widens each result to 32 bits so that one table can hold queries of different widths.
        std::function<uint32_t(CardContext*)> read;
        uint32_t expected;
    };
    const Case cases[] = {
        {"status byte", 70,
         [](CardContext* c) {
             // Starts at 0, so a query that wrote nothing could not pass for 0x11.
             uint8_t v = 0;
             card_query_card_status_byte(c, &v);
             return uint32_t{v};
         },
         0x11},
        {"crd count", 71,
         [](CardContext* c) {
             uint8_t v = 0;
             card_query_crd_count(c, &v);
             return uint32_t{v};
         },
         0x11},
        {"client id", 72,
         [](CardContext* c) {
             uint16_t v = 0;
             card_query_client_id(c, &v);
             return uint32_t{v};
         },
         0x2211},
        {"type word", 73,
         [](CardContext* c) {
             uint32_t v = 0;
             card_query_type_word(c, &v);
             return v;
         },
         0x44332211},
        {"hardware id, small window: u16", 74,
         [](CardContext* c) {
             // Four bytes are there to read, but without the platform word or a large window the
             // id is taken as 16 bits.
             uint32_t v = 0;
             TOBGetHardwareId(c, &v);
             return v;
         },
         0x2211},
        {"firmware version", 75,
         [](CardContext* c) {
             uint32_t v = 0;
             card_query_firmware_version(c, &v);
             return v;
         },
         0x44332211},
        {"axis count", 76,
         [](CardContext* c) {
             uint8_t v = 0;
             card_query_axis_count(c, &v);
             return uint32_t{v};
         },
         0x11},
        {"switch byte", 81, [](CardContext* c) { return uint32_t{card_query_dip_byte(c)}; }, 0x11},
        {"byte 237", 237,
         [](CardContext* c) {
             uint8_t v = 0;
             card_query_byte237(c, &v);
             return uint32_t{v};
         },
         0x11},
        {"platform word", 500,
         [](CardContext* c) {
             uint32_t v = 0;
             TOBGetSoftPlatformVersion(c, &v);
             return v;
         },
         0x44332211},
    };
    for (const Case& c : cases) {
        // Lasts for one exchange, so no case can be answered by the reply of another.
        firmware().script_once(c.command, mh::sim::CardAnswer{0, reply});
        firmware().clear_requests();
        EXPECT_EQ(c.read(card()), c.expected) << c.name;
        // The command is split into low and high byte: 500 becomes 0xF4, 0x01 and 237 becomes
        // 0xED, 0x00.
        EXPECT_EQ(last_request().bytes, (std::vector<uint8_t>{6, 0, static_cast<uint8_t>(c.command),
                                                              static_cast<uint8_t>(c.command >> 8), 0, 0}))
            << c.name;
    }
    // The platform's own hardware id command answers 32 bits.
    ctx().m_dwPlatform = 0x7339;
    firmware().script_once(499, mh::sim::CardAnswer{0, reply});
    // The same bytes gave 0x2211 through command 74 above; through 499 the full word is read.
    uint32_t v = 0;
    EXPECT_EQ(TOBGetHardwareId(card(), &v), kCardOk);
    EXPECT_EQ(v, 0x44332211u);
}

// The third form of the id: a large window keeps command 74 but reads 32 bits. The window size
// alone decides this, as the test sets no platform word.
TEST_F(CardIdentityQueries, HardwareIdIsAWordOnLargeWindows) {
    mh::sim::SimPciCardConfig config;
    config.window_size = 0x4000;
    // The identity is set after the new card is plugged, so it is this card that reports it.
    plug(config);
    mh::sim::CardIdentity id;
    id.hardware_id = 0xAABBCCDD;
    identity_.set_identity(id);
    uint32_t v = 0;
    EXPECT_EQ(TOBGetHardwareId(card(), &v), kCardOk);
    // The small window gave 0xCCDD for the same identity.
    EXPECT_EQ(v, 0xAABBCCDDu);
    EXPECT_EQ(last_request().command, 74);
}

}  // namespace MH_TEST_UNIT
}  // namespace
