// A card attached over Ethernet: its reply packets come back as function-70 payloads and are
// copied into the card's reply buffer by the relay. The request packet and the caller's reply
// capacity come from the input too.
//
// Input: byte 0-1 the caller's reply capacity, byte 2 bit 0 sends the rest as raw wire bytes,
// bytes 3-4 the request's length word; the rest is the reply payload. The reply buffer is
// sized exactly to the capacity, so a copy past it is caught.
#include <cstdint>
#include <vector>

#include "fake_link.h"

namespace {

constexpr uint16_t kNo = 4;
constexpr int32_t kCardPort = 5064;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzzlink::quiet_logs();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 5) return 0;
    fuzzlink::open_fake(kNo, kCardPort);
    fuzzlink::g_reply = {data + 5, size - 5, (data[2] & 1) == 0};
    const size_t capacity = static_cast<size_t>(data[0] | (data[1] << 8)) % 4200;

    // A request packet of the size the card channel hands over, its length word from the input.
    std::vector<uint8_t> packet(1256, 0);
    packet[0] = data[3];
    packet[1] = data[4];
    packet[2] = 0x2A;  // command id
    std::vector<uint8_t> reply(capacity);
    mh::link::ModbusMConnect_CardTransact(kNo, packet, reply);
    return 0;
}
