#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "controller_commands/icmp_packet.h"

namespace {
namespace MH_TEST_UNIT {  // this file's own, also in a unity build

using namespace mh::ctrlcmd;

TEST(IcmpPacket, EchoRequestLayoutAndChecksum) {
    uint8_t req[kEchoRequestSize];
    build_echo_request(req, 0x1234, 2, 0xA0B0C0D0);
    EXPECT_EQ(req[0], 8);
    EXPECT_EQ(req[1], 0);
    uint16_t id, seq;
    uint32_t stamp;
    std::memcpy(&id, req + 4, 2);
    std::memcpy(&seq, req + 6, 2);
    std::memcpy(&stamp, req + 8, 4);
    EXPECT_EQ(id, 0x1234);
    EXPECT_EQ(seq, 2);
    EXPECT_EQ(stamp, 0xA0B0C0D0u);
    for (size_t i = 12; i < kEchoRequestSize; ++i) EXPECT_EQ(req[i], 0x45) << i;
    // A message carrying its own checksum sums to zero.
    EXPECT_EQ(internet_checksum(req, sizeof req), 0);
}

TEST(IcmpPacket, ChecksumOfAKnownHeader) {
    // The classic IPv4 header example: its checksum field is B8 61.
    const uint8_t hdr[] = {0x45, 0x00, 0x00, 0x73, 0x00, 0x00, 0x40, 0x00, 0x40, 0x11,
                           0x00, 0x00, 0xC0, 0xA8, 0x00, 0x01, 0xC0, 0xA8, 0x00, 0xC7};
    EXPECT_EQ(internet_checksum(hdr, sizeof hdr), 0xB861);
    const uint8_t odd[] = {0x01};
    EXPECT_EQ(internet_checksum(odd, 1), static_cast<uint16_t>(~0x0100));
}

}  // namespace MH_TEST_UNIT
}  // namespace
namespace {
namespace MH_TEST_UNIT {  // this file's own, also in a unity build
std::vector<uint8_t> datagram(size_t ihl_words, uint8_t type, uint16_t id) {
    std::vector<uint8_t> d(ihl_words * 4 + 8 + 32, 0);
    d[0] = static_cast<uint8_t>(0x40 | ihl_words);
    d[ihl_words * 4] = type;
    std::memcpy(&d[ihl_words * 4 + 4], &id, 2);
    return d;
}
}  // namespace MH_TEST_UNIT
}  // namespace
namespace {
namespace MH_TEST_UNIT {  // this file's own, also in a unity build

TEST(IcmpPacket, ReplyCheckReadsTheHeaderLengthFromThePacket) {
    struct Case {
        std::vector<uint8_t> d;
        size_t cut;  // 0: whole datagram
        bool expected;
    } cases[] = {
        {datagram(5, 0, 77), 0, true},
        {datagram(6, 0, 77), 0, true},    // IP options: the ICMP message starts at byte 24
        {datagram(5, 0, 78), 0, false},   // someone else's echo reply
        {datagram(5, 8, 77), 0, false},   // our own request seen on loopback
        {datagram(5, 3, 77), 0, false},   // destination unreachable
        {datagram(4, 0, 77), 0, false},   // header length below 20
        {datagram(5, 0, 77), 27, false},  // cut inside the ICMP header
        {datagram(15, 0, 77), 0, true},
    };
    for (const Case& c : cases) {
        const size_t n = c.cut ? c.cut : c.d.size();
        EXPECT_EQ(is_echo_reply_for(c.d.data(), n, 77), c.expected);
    }
    std::vector<uint8_t> v6 = datagram(5, 0, 77);
    v6[0] = 0x65;
    EXPECT_FALSE(is_echo_reply_for(v6.data(), v6.size(), 77));
    EXPECT_FALSE(is_echo_reply_for(nullptr, 0, 77));
}
}  // namespace MH_TEST_UNIT
}  // namespace
