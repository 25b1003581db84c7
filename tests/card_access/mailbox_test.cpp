#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <cstring>
#include <memory>
#include <thread>
#include <vector>

#include "card/pci_card.h"
#include "card_access/card_device.h"
#include "card_access/card_mailbox.h"
#include "card_access/card_status.h"
#include "support/card_fixture.h"
#include "support/test_env.h"

namespace mh::card {
namespace {
namespace MH_TEST_UNIT {  // this file's own, also in a unity build
namespace {

using sim::CardAnswer;
using sim::MailboxFaults;
using sim::SimPciCard;
using sim::SimPciCardConfig;

// A card on the bus, opened into a card context of static storage.
class MailboxTest : public testing::Test {
protected:
    static CardContext& ctx() {
        static CardContext c;
        return c;
    }

    void plug(SimPciCardConfig config = {}) {
        card_ = std::make_unique<SimPciCard>(config);
        ASSERT_TRUE(card_->plugged());
        mh::test::open_card_window(ctx(), config);
        ctx().m_info[0] = 1;
    }

    void TearDown() override {
        mh::test::close_card_window(ctx());
        card_.reset();
        card_set_mailbox_polls({});
    }

    // A request of `length` bytes with a recognisable parameter pattern.
    static void fill(CardPacket& p, uint16_t length, uint16_t command) {
        std::memset(&p, 0, sizeof p);
        p.m_wLength = length;
        p.m_wCommandId = command;
        for (uint32_t i = 6; i < length; ++i) reinterpret_cast<uint8_t*>(&p)[i] = static_cast<uint8_t>(i * 7);
    }

    // Lets a late reply of a timed-out exchange land before the next exchange starts.
    void settle() {
        const MailboxLayout layout = card_mailbox_layout(ctx().m_dwWindowSize);
        for (int i = 0; i < 5000 && (card_->mailbox_word(layout.reply_flag) & 0xFFFF) != kDoorbellSet; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }

    static void make_fast_polls() { card_set_mailbox_polls({20000, 20000}); }

    std::unique_ptr<SimPciCard> card_;
};

using Exchange = uint16_t (*)(CardContext*, const CardPacket*, CardReply*);

TEST_F(MailboxTest, RoundTripThroughEveryWindowSize) {
    for (uint32_t window : {0x400u, 0x800u, 0x1000u, 0x4000u, 0x400000u}) {
        SCOPED_TRACE(window);
        SimPciCardConfig config;
        config.window_size = window;
        plug(config);
        card_->firmware().script(77, CardAnswer{0, {1, 2, 3, 4, 5}});
        CardPacket request;
        fill(request, 10, 77);
        CardReply reply{};
        EXPECT_EQ(card_exchange(&ctx(), &request, &reply), 0);
        EXPECT_EQ(reply.m_wLength, 17);
        EXPECT_EQ(reply.m_dwResult, 0u);
        EXPECT_EQ(std::vector<uint8_t>(reply.m_abyData, reply.m_abyData + 5), (std::vector<uint8_t>{1, 2, 3, 4, 5}));
        const auto seen = card_->firmware().requests();
        ASSERT_EQ(seen.size(), 1u);
        EXPECT_EQ(seen[0].bytes, std::vector<uint8_t>(reinterpret_cast<uint8_t*>(&request),
                                                      reinterpret_cast<uint8_t*>(&request) + 10));
        // A command the card does not know comes back as its status, 24.
        EXPECT_EQ(card_exchange(&ctx(), &request, &reply), 0);
        request.m_wCommandId = 78;
        EXPECT_EQ(card_exchange(&ctx(), &request, &reply), kCardUnknownCommand);
        TearDown();
    }
}

// The card's status word is 32 bits wide and the calls return 16: a word above 0xFFFF comes back
// as 0xFFFF, so that 0x10000 does not read as success nor 0x20018 as 24.
TEST_F(MailboxTest, StatusWordAboveSixteenBitsGives0xFFFF) {
    struct Case {
        int32_t card_status;  // the u32 word at byte 8, as the card's firmware writes it
        uint16_t expected;
    };
    const Case cases[] = {
        {0x00010000, 0xFFFF}, {0x00020018, 0xFFFF}, {-1, 0xFFFF}, {INT32_MIN, 0xFFFF},
        {0x0000FFFF, 0xFFFF}, {0x00008001, 0x8001}, {24, 24},     {0, 0},
    };
    plug();
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.card_status);
        card_->firmware().script(77, CardAnswer{c.card_status, {0x44, 0x44, 0x44, 0x44}});
        CardPacket request;
        fill(request, 10, 77);
        CardReply reply{};
        EXPECT_EQ(card_exchange(&ctx(), &request, &reply), c.expected);
        EXPECT_EQ(reply.m_dwResult, static_cast<uint32_t>(c.card_status));  // the word as the card gave it
    }
}

struct LimitCase {
    uint32_t window;
    bool crc;
    Exchange exchange;
    const char* variant;
    uint32_t limit;  // longest m_wLength that is sent
};

TEST_F(MailboxTest, RequestLimitsPerWindowSizeAndVariant) {
    const LimitCase cases[] = {
        {0x400, false, card_exchange, "exchange", 446},         {0x400, false, card_exchange_4k, "4k", 446},
        {0x800, false, card_exchange, "exchange", 1252},        {0x800, true, card_exchange, "exchange crc", 1252},
        {0x800, false, card_exchange_2k, "2k", 1252},           {0x1000, false, card_exchange_long, "long", 1252},
        {0x4000, false, card_exchange, "exchange", 1256},       {0x4000, true, card_exchange, "exchange crc", 1254},
        {0x4000, true, card_exchange_2k, "2k crc", 1254},       {0x4000, false, card_exchange_4k, "4k", 3996},
        {0x4000, true, card_exchange_4k, "4k crc", 3996},       {0x400000, false, card_exchange_long, "long", 3600},
        {0x400000, true, card_exchange_long, "long crc", 3598},
    };
    for (const LimitCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.variant << " window " << c.window);
        SimPciCardConfig config;
        config.window_size = c.window;
        config.crc_mode = c.crc;
        plug(config);
        card_->firmware().script(5, CardAnswer{0, {}});
        CardPacket request;
        CardReply reply{};
        fill(request, static_cast<uint16_t>(c.limit), 5);
        EXPECT_EQ(c.exchange(&ctx(), &request, &reply), 0);
        fill(request, static_cast<uint16_t>(c.limit + 1), 5);
        EXPECT_EQ(c.exchange(&ctx(), &request, &reply), kCardBadArgument);
        const auto seen = card_->firmware().requests();
        ASSERT_EQ(seen.size(), 1u);  // the refused request never reached the card
        EXPECT_EQ(seen[0].bytes.size(), c.limit);
        TearDown();
    }
}

TEST_F(MailboxTest, CrcModeSendsTheCrcOnACopy) {
    SimPciCardConfig config;
    config.crc_mode = true;
    plug(config);
    card_->firmware().script(42, CardAnswer{0, {}});
    CardPacket request;
    fill(request, 10, 42);
    const uint8_t params[] = {0x11, 0x22, 0x33, 0x44};
    std::memcpy(request.m_abyParam, params, 4);
    CardPacket original = request;
    CardReply reply{};
    ASSERT_EQ(card_exchange(&ctx(), &request, &reply), 0);

    // On the wire: length 12, the 10 bytes, then CRC-16/XMODEM of them with the length still 10.
    const uint8_t wire[] = {0x0C, 0x00, 0x2A, 0x00, 0x00, 0x00, 0x11, 0x22, 0x33, 0x44, 0xE6, 0xA3};
    EXPECT_EQ(std::memcmp(card_->mailbox() + 4, wire, sizeof wire), 0);
    // The caller's packet is untouched, so sending it again sends the same bytes.
    EXPECT_EQ(std::memcmp(&request, &original, sizeof request), 0);
    ASSERT_EQ(card_exchange(&ctx(), &request, &reply), 0);
    EXPECT_EQ(std::memcmp(card_->mailbox() + 4, wire, sizeof wire), 0);
    const auto seen = card_->firmware().requests();
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].bytes, seen[1].bytes);

    // A card that finds the CRC wrong answers with its status.
    card_->set_faults(MailboxFaults{.crc_error = 1});
    EXPECT_EQ(card_exchange(&ctx(), &request, &reply), sim::kCardStatusRequestCrc);
    EXPECT_EQ(card_crc16(reinterpret_cast<const uint8_t*>("123456789"), 9), 0x31C3);
}

// In CRC mode the packet goes out from the caller's buffer with only its length word and its
// last bytes put together: for every length around the word grid the window holds the packet,
// the CRC and zeros to the end of the last word, whatever the window and the caller's buffer
// held past the packet.
TEST_F(MailboxTest, CrcModePlacesEveryLengthWithItsCrcAndZeroPadding) {
    SimPciCardConfig config;
    config.crc_mode = true;
    plug(config);
    card_->firmware().script(42, CardAnswer{0, {}});
    for (const uint16_t length : {6, 7, 8, 9, 10, 11, 12, 13, 1250, 1251, 1252}) {
        CardPacket request;
        fill(request, length, 42);
        std::memset(reinterpret_cast<uint8_t*>(&request) + length, 0xEE, 8);  // not part of the packet
        const CardPacket original = request;
        std::vector<uint8_t> expected(reinterpret_cast<const uint8_t*>(&request),
                                      reinterpret_cast<const uint8_t*>(&request) + length);
        const uint16_t crc = card_crc16(expected.data(), length);
        expected[0] = static_cast<uint8_t>(length + 2);
        expected[1] = static_cast<uint8_t>((length + 2) >> 8);
        expected.push_back(static_cast<uint8_t>(crc));
        expected.push_back(static_cast<uint8_t>(crc >> 8));
        expected.resize((expected.size() + 3) / 4 * 4, 0);
        // A longer request before it, written by the host as any request is.
        const std::vector<uint8_t> longer(expected.size() + 4, 0xFF);
        ASSERT_TRUE(card_dev_write_words(ctx().m_pDevice, kSpaceMailbox, 4, longer.data(),
                                         static_cast<uint32_t>(longer.size())));

        CardReply reply{};
        EXPECT_EQ(card_exchange(&ctx(), &request, &reply), 0) << length;  // the card found the CRC right
        EXPECT_EQ(std::vector<uint8_t>(card_->mailbox() + 4, card_->mailbox() + 4 + expected.size()), expected)
            << length;
        EXPECT_EQ(std::memcmp(&request, &original, sizeof request), 0) << length;
    }
}

TEST_F(MailboxTest, ReadBackNeverEqualGives10WithoutRinging) {
    if (mh::test::pci_through_sysfs()) GTEST_SKIP() << "watches the virtual bus itself (IO hooks, faults, listeners)";
    SimPciCardConfig config;
    config.mailbox_io = true;
    plug(config);
    card_->set_faults(MailboxFaults{.readback_corrupt = true});
    CardPacket request;
    fill(request, 20, 9);
    CardReply reply{};
    EXPECT_EQ(card_exchange(&ctx(), &request, &reply), kCardNotVerified);
    EXPECT_EQ(card_->mailbox_word(0), 0u);
    EXPECT_EQ(card_->requests_taken(), 0u);
    // Once the read-back is sound again the same request goes through the IO mailbox.
    card_->set_faults({});
    card_->firmware().script(9, CardAnswer{0, {}});
    EXPECT_EQ(card_exchange(&ctx(), &request, &reply), 0);
}

TEST_F(MailboxTest, DoorbellNeverAcceptedGives10AndIsCleared) {
    if (mh::test::pci_through_sysfs()) GTEST_SKIP() << "watches the virtual bus itself (IO hooks, faults, listeners)";
    SimPciCardConfig config;
    config.mailbox_io = true;
    plug(config);
    card_->set_faults(MailboxFaults{.doorbell_stuck = true});
    CardPacket request;
    fill(request, 8, 9);
    CardReply reply{};
    EXPECT_EQ(card_exchange(&ctx(), &request, &reply), kCardNotVerified);
    EXPECT_EQ(card_->mailbox_word(0), 0u);
    EXPECT_EQ(card_->requests_taken(), 0u);
}

TEST_F(MailboxTest, DoorbellTakenBeforeTheReadBackCountsAsAccepted) {
    SimPciCardConfig config;
    config.mailbox_io = true;
    plug(config);
    card_->set_faults(MailboxFaults{.instant_ack = true});
    card_->firmware().script(9, CardAnswer{0, {7}});
    CardPacket request;
    fill(request, 8, 9);
    CardReply reply{};
    EXPECT_EQ(card_exchange(&ctx(), &request, &reply), 0);
    EXPECT_EQ(reply.m_abyData[0], 7);
}

TEST_F(MailboxTest, NoReplyGives3ByPollCountAndByTimeout) {
    plug();
    CardPacket request;
    fill(request, 8, 9);
    CardReply reply{};

    make_fast_polls();
    card_->set_faults(MailboxFaults{.no_reply = 1});
    EXPECT_EQ(card_exchange(&ctx(), &request, &reply), kCardNoReply);
    EXPECT_TRUE(card_->firmware().wait_requests(1, 10000));  // the request was delivered

    // With the default poll count, a time-out ends the wait.
    card_set_mailbox_polls({});
    ctx().m_dwTimeoutMs = 20;
    card_->set_faults(MailboxFaults{.no_reply = 1});
    EXPECT_EQ(card_exchange(&ctx(), &request, &reply), kCardNoReply);

    // A mailbox that stays busy: nothing is sent.
    card_->set_faults(MailboxFaults{.busy = true});
    card_->set_mailbox_word(0, kDoorbellSet);
    const size_t before = card_->firmware().request_count();
    EXPECT_EQ(card_exchange(&ctx(), &request, &reply), kCardNoReply);
    EXPECT_EQ(card_->firmware().request_count(), before);
}

TEST_F(MailboxTest, LongExchangeHonoursTheTimeOutOnlyOnNewerCards) {
    plug();
    card_->firmware().script(9, CardAnswer{0, {}});
    card_->set_faults(MailboxFaults{.reply_delay_ms = 400});  // far beyond the 10 ms time-out
    CardPacket request;
    fill(request, 8, 9);
    CardReply reply{};
    ctx().m_dwTimeoutMs = 10;

    ctx().m_info[0] = kInfoKindLegacy;  // older command set: the long exchange waits it out
    EXPECT_EQ(card_exchange_long(&ctx(), &request, &reply), 0);
    EXPECT_EQ(card_exchange(&ctx(), &request, &reply), kCardNoReply);
    settle();

    ctx().m_info[0] = 1;
    EXPECT_EQ(card_exchange_long(&ctx(), &request, &reply), kCardNoReply);
    settle();
    ctx().m_info[0] = kInfoKindLegacy;
    ctx().m_dwCardType = kCardType9647;
    EXPECT_EQ(card_exchange_long(&ctx(), &request, &reply), kCardNoReply);
    settle();
}

TEST_F(MailboxTest, BadReplyLengthsGive18) {
    struct Case {
        uint32_t window;
        uint32_t length;
        Exchange exchange;
        uint16_t expected;
    };
    const Case cases[] = {
        {0x800, 1253, card_exchange, kCardBadReplyLength},
        {0x800, 11, card_exchange, kCardBadReplyLength},  // shorter than the header
        {0x800, 12, card_exchange, 0},
        {0x4000, 2044, card_exchange_2k, 0},
        {0x4000, 2045, card_exchange_2k, kCardBadReplyLength},
        {0x4000, 4092, card_exchange_4k, 0},
        {0x4000, 4093, card_exchange_4k, kCardBadReplyLength},
        {0x400, 508, card_exchange, 0},                    // the last byte of the window
        {0x400, 509, card_exchange, kCardBadReplyLength},  // within the limit, beyond the window
        {0x1000, 1253, card_exchange_long, kCardBadReplyLength},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "window " << c.window << " length " << c.length);
        SimPciCardConfig config;
        config.window_size = c.window;
        plug(config);
        card_->firmware().script(9, CardAnswer{0, {}});
        card_->set_faults(MailboxFaults{.reply_length = c.length});
        CardPacket request;
        fill(request, 8, 9);
        CardReply reply{};
        EXPECT_EQ(c.exchange(&ctx(), &request, &reply), c.expected);
        TearDown();
    }
}

// The card's side played by hand, from the mailbox layout of each window size: doorbell word
// at 0, request at 4, reply flag R and the reply packet at R + 4. A reply flag and a reply left
// set by an earlier exchange are not taken for the answer: the flag is cleared before the
// request is placed, and the reply is read only once the card sets it again.
TEST_F(MailboxTest, HandDrivenCardSeesTheLayoutOfItsWindowSize) {
    struct Case {
        uint32_t window;
        uint32_t reply_flag;
    };
    const Case cases[] = {{0x400, 512}, {0x800, 1500}, {0x1000, 1500}, {0x4000, 8192}, {0x400000, 8192}};
    const uint8_t stale[] = {16, 0, 9, 0, 0, 0, 0, 0, 5, 0, 0, 0, 0xEE, 0xEE, 0xEE, 0xEE};
    const uint8_t fresh[] = {18, 0, 0xA1, 0xA2, 0xA3, 0xA4, 0xA5, 0xA6, 7, 0, 0, 0, 0xD1, 0xD2, 0xD3, 0xD4, 0xD5, 0xD6};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.window);
        SimPciCardConfig config;
        config.window_size = c.window;
        config.run_firmware = false;
        plug(config);
        uint8_t* m = card_->mailbox();
        std::memcpy(m + c.reply_flag + 4, stale, sizeof stale);
        card_->set_mailbox_word(c.reply_flag, kDoorbellSet);

        std::vector<uint8_t> seen;
        uint32_t flag_at_doorbell = 0xFFFFFFFF;
        std::thread card_side([&] {
            for (int i = 0; i < 10000000 && (card_->mailbox_word(0) & 0xFFFF) != kDoorbellSet; ++i)
                std::this_thread::yield();
            flag_at_doorbell = card_->mailbox_word(c.reply_flag);
            const uint16_t length = static_cast<uint16_t>(m[4] | m[5] << 8);
            seen.assign(m + 4, m + 4 + length);
            card_->set_mailbox_word(0, 0);
            std::this_thread::sleep_for(std::chrono::milliseconds(20));  // the stale flag would answer meanwhile
            std::memcpy(m + c.reply_flag + 4, fresh, sizeof fresh);
            card_->set_mailbox_word(c.reply_flag, kDoorbellSet);
        });
        CardPacket request;
        fill(request, 11, 9);
        CardReply reply{};
        EXPECT_EQ(card_exchange(&ctx(), &request, &reply), 7);
        card_side.join();
        EXPECT_EQ(flag_at_doorbell, 0u);
        EXPECT_EQ(seen, std::vector<uint8_t>(reinterpret_cast<uint8_t*>(&request),
                                             reinterpret_cast<uint8_t*>(&request) + 11));
        EXPECT_EQ(std::memcmp(&reply, fresh, sizeof fresh), 0);
        TearDown();
    }
}

TEST_F(MailboxTest, RequestBeforeAnyOpenGives9) {
    static CardContext never_opened;  // zero, as every record at load
    CardPacket request;
    fill(request, 8, 9);
    CardReply reply{};
    EXPECT_EQ(card_exchange(&never_opened, &request, &reply), kCardNotOpen);
    EXPECT_EQ(card_exchange_long(&never_opened, &request, &reply), kCardNotOpen);
}

}  // namespace
}  // namespace MH_TEST_UNIT
}  // namespace
}  // namespace mh::card
