// Expected card request bytes, written like a layout table: Packet(length, id).i32(8, -5).u8(12, 2).
#pragma once

#include <cstdint>
#include <cstring>
#include <vector>

namespace mh::test {

class Packet {
public:
    Packet(uint16_t length, uint16_t id) : bytes_(length, 0) {
        u16(0, length);
        u16(2, id);
    }
    Packet& u8(size_t off, uint8_t v) { return put(off, v); }
    Packet& u16(size_t off, uint16_t v) { return put(off, v); }
    Packet& i16(size_t off, int16_t v) { return put(off, v); }
    Packet& f32(size_t off, float v) { return put(off, v); }
    Packet& i32(size_t off, int32_t v) { return put(off, v); }
    Packet& u32(size_t off, uint32_t v) { return put(off, v); }
    Packet& i64(size_t off, int64_t v) { return put(off, v); }
    Packet& f64(size_t off, double v) { return put(off, v); }
    operator std::vector<uint8_t>() const { return bytes_; }  // NOLINT(google-explicit-constructor)
    const std::vector<uint8_t>& bytes() const { return bytes_; }

private:
    template <class T>
    Packet& put(size_t off, T v) {
        if (off + sizeof v > bytes_.size()) bytes_.resize(off + sizeof v);  // shows up as a length mismatch
        std::memcpy(bytes_.data() + off, &v, sizeof v);
        return *this;
    }
    std::vector<uint8_t> bytes_;
};

// The command id of a request.
inline uint16_t command_of(const std::vector<uint8_t>& request) {
    return request.size() >= 4 ? static_cast<uint16_t>(request[2] | (request[3] << 8)) : 0;
}

// Reply data (from byte 12) built field by field.
class Data {
public:
    Data& u8(uint8_t v) { return put(v); }
    Data& u16(uint16_t v) { return put(v); }
    Data& i16(int16_t v) { return put(v); }
    Data& i32(int32_t v) { return put(v); }
    Data& u32(uint32_t v) { return put(v); }
    Data& i64(int64_t v) { return put(v); }
    Data& f32(float v) { return put(v); }
    Data& f64(double v) { return put(v); }
    Data& zeros(size_t n) {
        bytes_.insert(bytes_.end(), n, 0);
        return *this;
    }
    operator std::vector<uint8_t>() const { return bytes_; }  // NOLINT(google-explicit-constructor)

private:
    template <class T>
    Data& put(T v) {
        const size_t at = bytes_.size();
        bytes_.resize(at + sizeof v);
        std::memcpy(bytes_.data() + at, &v, sizeof v);
        return *this;
    }
    std::vector<uint8_t> bytes_;
};

}  // namespace mh::test
