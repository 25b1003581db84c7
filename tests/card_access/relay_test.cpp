#include <gtest/gtest.h>

#include <cstring>

#include "card/ethernet_card.h"
#include "card_access/card_mailbox.h"
#include "card_access/card_status.h"
#include "controller/controller_sim.h"
#include "link/connect.h"
#include "support/test_env.h"

namespace mh::card {
namespace {
namespace MH_TEST_UNIT {  // this file's own, also in a unity build
namespace {

using sim::CardAnswer;

// A card attached over Ethernet on connection 3, the connection numbered like the card.
class RelayTest : public testing::Test {
protected:
    static constexpr uint16_t kCard = 3;

    static CardContext& ctx() {
        static CardContext c;
        return c;
    }

    void SetUp() override {
        std::memset(&ctx(), 0, sizeof(CardContext));
        ctx().m_byConnectType = kConnectEthernet;
        ctx().m_wCardNo = kCard;
    }

    void TearDown() override {
        link::ModbusMConnect_CloseByNo(kCard);
        std::memset(&ctx(), 0, sizeof(CardContext));
    }

    static const char* ip() { return test::loopback_ip().c_str(); }

    static void request(CardPacket& p, uint16_t command, std::initializer_list<uint8_t> params) {
        std::memset(&p, 0, sizeof p);
        p.m_wLength = static_cast<uint16_t>(6 + params.size());
        p.m_wCommandId = command;
        size_t i = 0;
        for (uint8_t b : params) p.m_abyParam[i++] = b;
    }
};

TEST_F(RelayTest, PacketTravelsToTheEthernetCardAndItsReplyComesBack) {
    sim::SimEthernetCard card;
    ASSERT_TRUE(card.listen(ip()));
    card.firmware().script(75, CardAnswer{0, {0x78, 0x56, 0x34, 0x12}});
    link::ModbusMConnect_SetCardPort(502);  // the card start-up's port: 5064
    ASSERT_EQ(link::ModbusMConnect_OpenForCard(kCard, 0x82, ip(), 0, 0, 0, 0), 0);

    // Neither the mailbox limits nor the CRC mode apply to a relayed packet.
    ctx().m_byCrcMode = 1;
    CardPacket p;
    request(p, 75, {1, 2});
    CardReply reply{};
    EXPECT_EQ(card_exchange(&ctx(), &p, &reply), 0);
    EXPECT_EQ(reply.m_wLength, 16);
    uint32_t version = 0;
    std::memcpy(&version, reply.m_abyData, 4);
    EXPECT_EQ(version, 0x12345678u);

    const auto seen = card.firmware().requests();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].command, 75);
    ASSERT_EQ(seen[0].bytes.size(), 8u);  // no CRC bytes on the link
    EXPECT_EQ(seen[0].bytes[6], 1);
    EXPECT_EQ(seen[0].bytes[7], 2);

    // The card's own status comes back unchanged.
    request(p, 4321, {});
    EXPECT_EQ(card_exchange_long(&ctx(), &p, &reply), kCardUnknownCommand);
}

// A reply packet laid out by hand: u16 length, six bytes the channel does not read, the card's
// status at byte 8 and data from byte 12. The status comes back unchanged, the data whole.
TEST_F(RelayTest, HandLaidReplyGivesTheStatusAtByte8) {
    sim::SimEthernetCard card;
    ASSERT_TRUE(card.listen(ip()));
    link::ModbusMConnect_SetCardPort(502);
    ASSERT_EQ(link::ModbusMConnect_OpenForCard(kCard, 0x82, ip(), 0, 0, 0, 0), 0);
    card.link().script(75, sim::Reply::whole_payload({18, 0, 75, 0, 0xA1, 0xA2, 0xA3, 0xA4, 0x2A, 0x01, 0, 0, 0xD1,
                                                      0xD2, 0xD3, 0xD4, 0xD5, 0xD6}));
    CardPacket p;
    request(p, 75, {});
    CardReply reply{};
    EXPECT_EQ(card_exchange(&ctx(), &p, &reply), 0x012A);
    EXPECT_EQ(reply.m_wLength, 18);
    EXPECT_EQ(reply.m_dwResult, 0x012Au);
    EXPECT_EQ(reply.m_abyData[0], 0xD1);
    EXPECT_EQ(reply.m_abyData[5], 0xD6);

    card.link().script(75, sim::Reply::whole_payload({12, 0, 75, 0, 0xA1, 0xA2, 0xA3, 0xA4, 0, 0, 0, 0}));
    EXPECT_EQ(card_exchange(&ctx(), &p, &reply), 0);  // a header-only reply: the card's 0
}

// The card's status word is 32 bits wide and the calls return 16: a word above 0xFFFF comes back
// as 0xFFFF, so that 0x10000 does not read as success nor 0x20018 as 24. Bytes 8..11 laid by hand.
TEST_F(RelayTest, StatusWordAboveSixteenBitsGives0xFFFF) {
    sim::SimEthernetCard card;
    ASSERT_TRUE(card.listen(ip()));
    link::ModbusMConnect_SetCardPort(502);
    ASSERT_EQ(link::ModbusMConnect_OpenForCard(kCard, 0x82, ip(), 0, 0, 0, 0), 0);
    struct Case {
        uint8_t word[4];  // bytes 8..11, low first
        uint16_t expected;
    };
    const Case cases[] = {
        {{0x00, 0x00, 0x01, 0x00}, 0xFFFF},  // 0x00010000
        {{0x18, 0x00, 0x02, 0x00}, 0xFFFF},  // 0x00020018
        {{0xFF, 0xFF, 0xFF, 0xFF}, 0xFFFF},  // 0xFFFFFFFF
        {{0x00, 0x00, 0x00, 0x80}, 0xFFFF},  // 0x80000000
        {{0xFF, 0xFF, 0x00, 0x00}, 0xFFFF},  // 0x0000FFFF, the widest word that fits
        {{0x18, 0x00, 0x00, 0x00}, 24},     {{0x00, 0x00, 0x00, 0x00}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << int{c.word[3]} << ' ' << int{c.word[2]} << ' ' << int{c.word[1]}
                                        << ' ' << int{c.word[0]});
        card.link().script(75, sim::Reply::whole_payload({16, 0, 75, 0, 0, 0, 0, 0, c.word[0], c.word[1], c.word[2],
                                                          c.word[3], 0x44, 0x44, 0x44, 0x44}));
        CardPacket p;
        request(p, 75, {});
        CardReply reply{};
        EXPECT_EQ(card_exchange(&ctx(), &p, &reply), c.expected);
    }
}

TEST_F(RelayTest, ReplyTooShortForTheCardsStatusGives18) {
    sim::SimEthernetCard card;
    ASSERT_TRUE(card.listen(ip()));
    link::ModbusMConnect_SetCardPort(502);
    ASSERT_EQ(link::ModbusMConnect_OpenForCard(kCard, 0x82, ip(), 0, 0, 0, 0), 0);
    // A reply packet that ends before the status word at byte 8.
    card.link().script(75, sim::Reply::whole_payload({10, 0, 75, 0, 0, 0, 0, 0, 0x18, 0}));
    CardPacket p;
    request(p, 75, {});
    CardReply reply{};
    EXPECT_EQ(card_exchange(&ctx(), &p, &reply), kCardBadReplyLength);
}

TEST_F(RelayTest, ControllerLinkGives19AndSendsNothing) {
    sim::ControllerSim controller;
    ASSERT_TRUE(controller.listen_tcp(ip(), sim::kControllerPort));
    ASSERT_EQ(link::ModbusMConnect_OpenController(0x82, ip(), 0, 0, 0, 0, kCard), 0);
    CardPacket p;
    request(p, 75, {});
    CardReply reply{};
    EXPECT_EQ(card_exchange(&ctx(), &p, &reply), kCardWrongFamily);
    EXPECT_EQ(controller.count_for(75), 0u);
}

TEST_F(RelayTest, ClosedRecordGives9) {
    CardPacket p;
    request(p, 75, {});
    CardReply reply{};
    EXPECT_EQ(card_exchange(&ctx(), &p, &reply), kCardNotOpen);
    EXPECT_EQ(card_exchange_4k(&ctx(), &p, &reply), kCardNotOpen);
}

}  // namespace
}  // namespace MH_TEST_UNIT
}  // namespace
}  // namespace mh::card
