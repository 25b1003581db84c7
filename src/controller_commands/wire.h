// Bounds-checked little-endian writer and reader for controller payloads.
//
// The writer appends over a zeroed buffer and refuses any field that would pass the end: it
// writes nothing of that field and remembers the overflow, so an encoder can return 2 before
// anything is sent. The reader returns zero past the end and remembers that it ran short, so
// an unpacker can refuse a reply whose fields lie beyond what the controller sent.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace mh::ctrlcmd {

class WireWriter {
public:
    WireWriter(uint8_t* buffer, size_t capacity, size_t start = 0)
        : buf_(buffer), cap_(capacity), pos_(start <= capacity ? start : capacity), ok_(start <= capacity) {}

    WireWriter& u8(uint8_t v) { return put(&v, 1); }
    WireWriter& u16(uint16_t v) { return put_le(v); }
    WireWriter& i16(int16_t v) { return put_le(static_cast<uint16_t>(v)); }
    WireWriter& u32(uint32_t v) { return put_le(v); }
    WireWriter& i32(int32_t v) { return put_le(static_cast<uint32_t>(v)); }
    WireWriter& u64(uint64_t v) { return put_le(v); }
    WireWriter& i64(int64_t v) { return put_le(static_cast<uint64_t>(v)); }
    WireWriter& f32(float v) {
        uint32_t bits;
        std::memcpy(&bits, &v, sizeof bits);
        return put_le(bits);
    }
    WireWriter& f64(double v) {
        uint64_t bits;
        std::memcpy(&bits, &v, sizeof bits);
        return put_le(bits);
    }
    // Copies n bytes unchanged (a null source with n 0 is fine).
    WireWriter& bytes(const void* src, size_t n) { return put(src, n); }
    // Leaves n zero bytes (the buffer is zeroed beforehand).
    WireWriter& skip(size_t n) {
        if (!room(n)) return *this;
        pos_ += n;
        return *this;
    }

    bool ok() const { return ok_; }
    size_t size() const { return pos_; }
    size_t capacity() const { return cap_; }

private:
    bool room(size_t n) {
        if (!ok_ || n > cap_ - pos_) {
            ok_ = false;
            return false;
        }
        return true;
    }
    WireWriter& put(const void* src, size_t n) {
        if (!room(n)) return *this;
        if (n != 0) std::memcpy(buf_ + pos_, src, n);
        pos_ += n;
        return *this;
    }
    template <class U>
    WireWriter& put_le(U v) {
        uint8_t b[sizeof(U)];
        for (size_t i = 0; i < sizeof(U); ++i) b[i] = static_cast<uint8_t>(v >> (8 * i));
        return put(b, sizeof b);
    }

    uint8_t* buf_;
    size_t cap_;
    size_t pos_;
    bool ok_;
};

class WireReader {
public:
    WireReader(const uint8_t* data, size_t length) : data_(data), len_(length) {}

    // Fields at an absolute offset of the reader's span; zero (and short()) past its end.
    uint8_t u8(size_t off) const { return static_cast<uint8_t>(get_le(off, 1)); }
    uint16_t u16(size_t off) const { return static_cast<uint16_t>(get_le(off, 2)); }
    int16_t i16(size_t off) const { return static_cast<int16_t>(u16(off)); }
    uint32_t u32(size_t off) const { return static_cast<uint32_t>(get_le(off, 4)); }
    int32_t i32(size_t off) const { return static_cast<int32_t>(u32(off)); }
    uint64_t u64(size_t off) const { return get_le(off, 8); }
    int64_t i64(size_t off) const { return static_cast<int64_t>(u64(off)); }
    float f32(size_t off) const {
        const uint32_t bits = u32(off);
        float v;
        std::memcpy(&v, &bits, sizeof v);
        return v;
    }
    double f64(size_t off) const {
        const uint64_t bits = u64(off);
        double v;
        std::memcpy(&v, &bits, sizeof v);
        return v;
    }
    // True when [off, off + n) lies inside the span.
    bool has(size_t off, size_t n) const { return off <= len_ && n <= len_ - off; }
    // Copies n bytes from off; refuses (copies nothing, returns false) when they lie beyond the span.
    bool copy(size_t off, void* dst, size_t n) const {
        if (!has(off, n)) {
            short_ = true;
            return false;
        }
        if (n != 0) std::memcpy(dst, data_ + off, n);
        return true;
    }
    const uint8_t* data() const { return data_; }
    size_t size() const { return len_; }
    // True once any read went past the end of the span.
    bool ran_short() const { return short_; }

private:
    uint64_t get_le(size_t off, size_t n) const {
        if (!has(off, n)) {
            short_ = true;
            return 0;
        }
        uint64_t v = 0;
        for (size_t i = 0; i < n; ++i) v |= static_cast<uint64_t>(data_[off + i]) << (8 * i);
        return v;
    }

    const uint8_t* data_;
    size_t len_;
    mutable bool short_ = false;
};

}  // namespace mh::ctrlcmd
