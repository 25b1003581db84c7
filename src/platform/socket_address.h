// An IPv4 socket address from dotted text and a port, for the net sources of each system: the
// system's sockaddr_in type comes from the caller, so no system header is included here.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "platform/net.h"

namespace mh::platform::detail {

// v in network byte order (most significant byte first in memory).
template <class T>
constexpr T to_network_order(T v) {
    if constexpr (std::endian::native == std::endian::big) {
        return v;
    } else {
        T out = 0;
        for (size_t i = 0; i < sizeof(T); ++i) {
            out = static_cast<T>(out << 8 | (v & 0xFFu));
            v = static_cast<T>(v >> 8);
        }
        return out;
    }
}

// Fills *out (a sockaddr_in) for ipv4:port; false, *out untouched, when ipv4 is no dotted
// IPv4 address.
template <class SockaddrIn>
bool fill_ipv4_address(const char* ipv4, uint16_t port, uint16_t family, SockaddrIn* out) {
    uint32_t host_order = 0;
    if (!parse_ipv4(ipv4, &host_order)) return false;
    std::memset(out, 0, sizeof *out);
    out->sin_family = family;
    out->sin_port = to_network_order(port);
    out->sin_addr.s_addr = to_network_order(host_order);
    return true;
}

}  // namespace mh::platform::detail
