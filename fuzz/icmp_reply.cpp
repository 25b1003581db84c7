// Datagrams as the ping socket hands them over: any bytes, checked for an echo reply carrying
// our identifier. Byte 0-1 of the input are the identifier, the rest the datagram; the datagram
// lies in a buffer of exactly its size, so a read past it is caught.
#include <cstdint>
#include <cstring>
#include <vector>

#include "controller_commands/icmp_packet.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) return 0;
    const uint16_t identifier = static_cast<uint16_t>(data[0] | (data[1] << 8));
    const std::vector<uint8_t> datagram(data + 2, data + size);
    const bool reply = mh::ctrlcmd::is_echo_reply_for(datagram.data(), datagram.size(), identifier);
    // An echo reply needs at least a minimal IP header and an ICMP header.
    if (reply && datagram.size() < 20 + 8) __builtin_trap();
    return 0;
}
