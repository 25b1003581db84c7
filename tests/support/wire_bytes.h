// Request and reply bytes of the card mailbox, read and written little-endian by offset: the one
// reader of recorded bytes (`at<T>`), the expected request laid out like a layout table
// (`Packet(length, id).i32(8, -5)`) and reply data built field by field (`Data().u16(3).i32(-1)`).
#pragma once

#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <string_view>
#include <vector>

namespace mh::test {

// A little-endian field of recorded bytes; zero when it reaches past their end.
template <class T>
inline T at(const std::vector<uint8_t>& bytes, size_t off) {
    T v{};
    if (off + sizeof v <= bytes.size()) std::memcpy(&v, bytes.data() + off, sizeof v);
    return v;
}
// The same reader under the names the card interface and back-end fixtures grew up with.
template <class T>
inline T field(const std::vector<uint8_t>& bytes, size_t off) {
    return at<T>(bytes, off);
}
template <class T>
inline T field_at(const std::vector<uint8_t>& bytes, size_t off) {
    return at<T>(bytes, off);
}
inline uint16_t le16(const std::vector<uint8_t>& b, size_t off) { return at<uint16_t>(b, off); }
inline uint32_t le32(const std::vector<uint8_t>& b, size_t off) { return at<uint32_t>(b, off); }

// The command id of a request.
inline uint16_t command_of(const std::vector<uint8_t>& request) { return at<uint16_t>(request, 2); }

// An expected request: length at 0, command id at 2, fields at their offsets.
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
        const size_t end = bytes_.size();
        bytes_.resize(end + sizeof v);
        std::memcpy(bytes_.data() + end, &v, sizeof v);
        return *this;
    }
    std::vector<uint8_t> bytes_;
};

// Reply data of values of one type, back to back.
template <class T>
inline std::vector<uint8_t> data_of(std::initializer_list<T> values) {
    std::vector<uint8_t> out;
    out.reserve(values.size() * sizeof(T));
    for (T v : values) {
        const size_t end = out.size();
        out.resize(end + sizeof v);
        std::memcpy(out.data() + end, &v, sizeof v);
    }
    return out;
}

// A file with the checked 20-byte head of type 222, laid by hand: the decimal hardware id from
// byte 0, the CRC at byte 18 (low byte first) as given, the text from byte 20, then `after` (its
// terminating zero and the data, or nothing).
inline std::vector<uint8_t> checked_head_file(std::string_view hardware, uint16_t crc, std::string_view text,
                                              std::initializer_list<uint8_t> after) {
    std::vector<uint8_t> f(hardware.begin(), hardware.end());
    f.resize(18, 0);
    f.push_back(static_cast<uint8_t>(crc));
    f.push_back(static_cast<uint8_t>(crc >> 8));
    f.insert(f.end(), text.begin(), text.end());
    f.insert(f.end(), after);
    return f;
}

}  // namespace mh::test
