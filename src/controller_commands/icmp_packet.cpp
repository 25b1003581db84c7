/*
 * Lays out the echo request byte by byte and accepts a received IPv4 datagram only as the reply
 * carrying the caller's identifier.
 */
#include "controller_commands/icmp_packet.h"

#include <cstring>

namespace mh::ctrlcmd {

void build_echo_request(uint8_t (&out)[kEchoRequestSize], uint16_t identifier, uint16_t sequence, uint32_t stamp) {
    std::memset(out, 0, sizeof out);
    out[0] = kIcmpEchoRequest;
    out[1] = 0;
    std::memcpy(out + 4, &identifier, 2);
    std::memcpy(out + 6, &sequence, 2);
    std::memcpy(out + 8, &stamp, 4);
    std::memset(out + 12, kEchoFill, kEchoRequestSize - 12);
    // Summed while bytes 2 and 3 are still zero, then stored there high byte first.
    const uint16_t sum = internet_checksum(out, sizeof out);
    out[2] = wire::low_bits<8>(sum >> 8);
    out[3] = wire::low_bits<8>(sum);
}

bool is_echo_reply_for(const uint8_t* datagram, size_t length, uint16_t identifier) {
    if (datagram == nullptr || length < 20) return false;
    if ((datagram[0] >> 4) != 4) return false;
    const size_t header = static_cast<size_t>(datagram[0] & 0x0F) * 4;
    // The low nibble counts 4-byte words: 5 gives 20, so 28 bytes must be present.
    if (header < 20 || length < header + 8) return false;
    const uint8_t* icmp = datagram + header;
    if (icmp[0] != kIcmpEchoReply || icmp[1] != 0) return false;
    uint16_t id;
    std::memcpy(&id, icmp + 4, 2);
    return id == identifier;
}

}  // namespace mh::ctrlcmd
