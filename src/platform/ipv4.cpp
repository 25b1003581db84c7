// The parts of net.h that make no system call: address text and the Internet checksum.
#include "platform/net.h"

namespace mh::platform {

uint16_t internet_checksum(const uint8_t* data, size_t n) {
    uint32_t sum = 0;
    for (size_t i = 0; i + 1 < n; i += 2) sum += static_cast<uint32_t>(data[i] << 8 | data[i + 1]);
    if (n & 1u) sum += static_cast<uint32_t>(data[n - 1] << 8);
    while (sum >> 16) sum = (sum & 0xFFFFu) + (sum >> 16);
    return static_cast<uint16_t>(~sum);
}

bool parse_ipv4(const char* text, uint32_t* out) {
    if (text == nullptr) return false;
    uint32_t value = 0;
    const char* p = text;
    for (int part = 0; part < 4; ++part) {
        if (part > 0) {
            if (*p != '.') return false;
            ++p;
        }
        if (*p < '0' || *p > '9') return false;
        uint32_t n = 0;
        int digits = 0;
        while (*p >= '0' && *p <= '9') {
            n = n * 10u + static_cast<uint32_t>(*p - '0');
            if (++digits > 3 || n > 255) return false;
            ++p;
        }
        value = value << 8 | n;
    }
    if (*p != '\0') return false;
    if (out) *out = value;
    return true;
}

}  // namespace mh::platform
