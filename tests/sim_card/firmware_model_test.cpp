/*
 * Checks how the simulated firmware picks an answer to a request and what it records, then the
 * mailbox layout and window sizes of the simulated card. Requests are raw little-endian bytes, and
 * replies are compared byte by byte or by the status at 8. The hollow and accept-all modes
 * override the scripted answers without removing them, so those tests switch the mode off and ask
 * again.
 */
#include <gtest/gtest.h>

#include <vector>

#include "card/firmware_model.h"
#include "card/pci_card.h"

namespace mh::sim {
namespace {
namespace MH_TEST_UNIT {  // this file's own, also in a unity build
namespace {

using Bytes = std::vector<uint8_t>;

TEST(CardFirmwareModel, AnswersInOrderQueuedThenHandlerThenStandingElse24) {
    CardFirmwareModel model;
    const Bytes request = {8, 0, 0x2C, 0x01, 0x34, 0x12, 9, 9};  // command 300, sequence 0x1234
    // Reply: length, command id and sequence echoed, status at 8, data from 12.
    EXPECT_EQ(model.handle(request), (Bytes{12, 0, 0x2C, 0x01, 0x34, 0x12, 0, 0, 24, 0, 0, 0}));

    // The standing answer is set before the queued one, so the 7 that comes first shows that
    // precedence, not order of setting, decides.
    model.script(300, CardAnswer{0, {0xAA}});
    model.script_once(300, CardAnswer{7, {}});
    EXPECT_EQ(model.handle(request)[8], 7);
    // The queued answer is used up, and the standing one now adds its single data byte: 12 + 1 =
    // 13.
    EXPECT_EQ(model.handle(request), (Bytes{13, 0, 0x2C, 0x01, 0x34, 0x12, 0, 0, 0, 0, 0, 0, 0xAA}));
    model.on_command(300, [](std::span<const uint8_t> r) { return CardAnswer{0, {r[6], r[7]}}; });
    // The handler displaces the standing answer and returns two bytes, hence 14.
    EXPECT_EQ(model.handle(request).size(), 14u);

    const auto seen = model.requests();
    // All four calls are recorded, including the first, which ended as an unknown command.
    ASSERT_EQ(seen.size(), 4u);
    EXPECT_EQ(seen[0].command, 300);
    EXPECT_EQ(seen[0].sequence, 0x1234);
    EXPECT_EQ(seen[0].bytes, request);
    model.clear_requests();
    EXPECT_EQ(model.request_count(), 0u);
}

TEST(CardFirmwareModel, LinkHeartbeatIsIgnoredAndShortRequestsRefused) {
    CardFirmwareModel model;
    // Command id 0 in a bare 6-byte header gets no reply and leaves no record.
    EXPECT_FALSE(model.handle_relayed(Bytes{6, 0, 0, 0, 0, 0}).has_value());
    EXPECT_EQ(model.request_count(), 0u);
    const auto reply = model.handle_relayed(Bytes{6, 0, 2, 0, 0, 0});  // command 2 is a request
    ASSERT_TRUE(reply.has_value());
    EXPECT_EQ((*reply)[8], kCardStatusUnknownCommand);
    // Four bytes cannot hold the command id and sequence, yet the sender still gets a full reply
    // with a status.
    EXPECT_EQ(model.handle(Bytes{4, 0})[8], kCardStatusBadRequest);
}

TEST(CardFirmwareModel, HollowModeAnswersTheBareHeaderWithStatus0) {
    CardFirmwareModel model;
    model.script(300, CardAnswer{5, {0xAA, 0xBB}});
    model.on_command(301, [](std::span<const uint8_t>) { return CardAnswer{0, {1, 2, 3}}; });
    model.set_hollow(true);
    for (const Bytes& request : {Bytes{8, 0, 0x2C, 0x01, 0x34, 0x12, 9, 9}, Bytes{6, 0, 0x2D, 0x01, 2, 0},
                                 Bytes{6, 0, 0x2E, 0x01, 3, 0}})  // scripted, handled, unknown
        EXPECT_EQ(model.handle(request),
                  (Bytes{12, 0, request[2], request[3], request[4], request[5], 0, 0, 0, 0, 0, 0}));
    // Hollow replies hide the answers only; the requests are still recorded.
    EXPECT_EQ(model.request_count(), 3u);
    model.set_hollow(false);
    EXPECT_EQ(model.handle(Bytes{6, 0, 0x2C, 0x01, 0, 0}).size(), 14u);
}

TEST(CardFirmwareModel, AcceptAllAnswersInFullOrAsLongAsAsked) {
    CardFirmwareModel model;
    model.script(300, CardAnswer{5, {}});
    const Bytes request = {8, 0, 0x2C, 0x01, 0x34, 0x12, 9, 9};
    model.set_accept_all(true);
    Bytes reply = model.handle(request);
    ASSERT_EQ(reply.size(), 12 + CardFirmwareModel::kAcceptAllData);
    EXPECT_EQ(reply[8], 0);
    EXPECT_EQ(reply[12], CardFirmwareModel::kAcceptAllByte);
    model.set_accept_all(true, 496);
    reply = model.handle(request);
    EXPECT_EQ(reply.size(), 12u + 496u);
    // 508 does not fit in one byte, so both bytes of the length field count: 252 + 1 * 256.
    EXPECT_EQ(reply[0] | reply[1] << 8, 12 + 496);
    model.set_accept_all(false);
    EXPECT_EQ(model.handle(request)[8], 5);
}

TEST(SimPciCard, MailboxLayoutsAndResources) {
    EXPECT_EQ(mailbox_layout(0x400).reply_flag, 512u);
    EXPECT_EQ(mailbox_layout(0x800).request_limit, 1252u);
    EXPECT_EQ(mailbox_layout(0x400000).reply_flag, 8192u);
    SimPciCardConfig config;
    // Only the layout and the spaces are examined here, so no firmware needs to run.
    config.run_firmware = false;
    SimPciCard card(config);
    ASSERT_TRUE(card.plugged());
    EXPECT_EQ(card.port()->space_size(0), 0x800u);
    EXPECT_EQ(card.port()->space_size(1), 0x80u);
    EXPECT_EQ(card.port()->space_size(2), 0x10000u);
    card.unplug();
    EXPECT_FALSE(card.plugged());
}

}  // namespace
}  // namespace MH_TEST_UNIT
}  // namespace
}  // namespace mh::sim
