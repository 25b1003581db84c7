// ICMP echo packets of the reachability test: the 44-byte echo request and the check of a
// received datagram (IPv4 header of the length it declares, then the ICMP message).
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/net.h"

namespace mh::ctrlcmd {

inline constexpr size_t kEchoRequestSize = 44;
inline constexpr uint8_t kIcmpEchoRequest = 8;
inline constexpr uint8_t kIcmpEchoReply = 0;
inline constexpr uint8_t kEchoFill = 0x45;

// The Internet checksum (RFC 1071); the platform's ping socket fills replies in with the same one.
using platform::internet_checksum;

// Type 8, code 0, checksum, identifier, sequence, the u32 time stamp at byte 8 and 32 bytes of
// 0x45. Identifier, sequence and stamp are laid down in the host's order, as the reply echoes
// them back byte for byte.
void build_echo_request(uint8_t (&out)[kEchoRequestSize], uint16_t identifier, uint16_t sequence, uint32_t stamp);

// True when the datagram is an IPv4 packet carrying an ICMP echo reply with this identifier.
// The IP header length is read from the packet; anything short or malformed is false.
bool is_echo_reply_for(const uint8_t* datagram, size_t length, uint16_t identifier);

}  // namespace mh::ctrlcmd
