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

// Appends one value to reply data.
template <class T>
void append(std::vector<uint8_t>& out, T v) {
    const size_t at = out.size();
    out.resize(at + sizeof v);
    std::memcpy(out.data() + at, &v, sizeof v);
}

}  // namespace mh::sim
