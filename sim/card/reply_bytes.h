// Little-endian reads of a request and appends to a reply's data, for the card models.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <vector>

namespace mh::sim {

// The value at `off` of a request; zero when the request is too short for it.
template <class T>
T load_at(std::span<const uint8_t> b, size_t off) {
    T v{};
    if (off + sizeof v <= b.size()) std::memcpy(&v, b.data() + off, sizeof v);
    return v;
}

// The length and command words at the head of a request.
inline uint16_t length_of(std::span<const uint8_t> r) { return load_at<uint16_t>(r, 0); }
inline uint16_t command_of(std::span<const uint8_t> r) { return load_at<uint16_t>(r, 2); }

// The little-endian 16-bit word at `off` of a request; zero when the request is too short for it.
inline uint16_t u16_at(std::span<const uint8_t> b, size_t off) {
    return off + 2 <= b.size() ? static_cast<uint16_t>(b[off] | (b[off + 1] << 8)) : 0;
}

// Writes a little-endian 32-bit word over reply data at `off` (the data holds it).
inline void put_u32(std::vector<uint8_t>& data, size_t off, uint32_t v) {
    for (int i = 0; i < 4; ++i) data[off + i] = static_cast<uint8_t>(v >> (8 * i));
}

// Appends one value to reply data.
template <class T>
void append(std::vector<uint8_t>& out, T v) {
    const size_t at = out.size();
    out.resize(at + sizeof v);
    std::memcpy(out.data() + at, &v, sizeof v);
}

}  // namespace mh::sim
