// The controller payload's writer and reader: the shared byte writer and reader (wire/bytes.h)
// in the appending form the controller encoders read like their tables.
//
// The writer appends over a zeroed buffer and refuses any field that would pass the end: it
// writes nothing of that field and remembers the overflow, so an encoder can return 2 before
// anything is sent. Replies are read through decode (net_frame.h), never here.
#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "controller_commands/convert.h"
#include "wire/bytes.h"

namespace mh::ctrlcmd {

class WireWriter {
public:
    WireWriter(uint8_t* buffer, size_t capacity, size_t start = 0) : bytes_(buffer, capacity), next_(bytes_, start) {}
    WireWriter(const WireWriter&) = delete;
    WireWriter& operator=(const WireWriter&) = delete;

    WireWriter& u8(wire::WireInteger auto v) { return done(next_.u8(v)); }
    WireWriter& u16(wire::WireInteger auto v) { return done(next_.u16(v)); }
    WireWriter& i16(wire::WireInteger auto v) { return done(next_.i16(v)); }
    WireWriter& u32(wire::WireInteger auto v) { return done(next_.u32(v)); }
    WireWriter& i32(wire::WireInteger auto v) { return done(next_.i32(v)); }
    WireWriter& u64(wire::WireInteger auto v) { return done(next_.u64(v)); }
    WireWriter& i64(wire::WireInteger auto v) { return done(next_.i64(v)); }
    WireWriter& f32(double v) { return done(next_.f32(v)); }
    WireWriter& f64(double v) { return done(next_.f64(v)); }
    // Copies n bytes unchanged (a null source with n 0 is fine).
    WireWriter& bytes(const void* src, size_t n) { return done(next_.bytes(src, n)); }
    // Leaves n zero bytes (the buffer is zeroed beforehand).
    WireWriter& skip(size_t n) { return done(next_.skip(n)); }

    // The arrays a row cannot express, each element written as `Item` (a double as an f32 or an
    // f64 through the checked float writers, so a NaN or an infinity fails the request; an
    // integer through the checked field writers); the caller has checked n against
    // the command's maximum and the array against null:
    //   list<Item>(items, n)             n elements
    //   counted<Count, Item>(items, n)   n as `Count`, then n elements
    //   slots<Item>(items, n, slots)     n elements, then zero elements up to `slots`
    template <class Item, class T>
    WireWriter& list(const T* items, size_t n) {
        for (size_t i = 0; i < n; ++i) put_item<Item>(items[i]);
        return *this;
    }
    template <class Count, class Item, class T>
    WireWriter& counted(const T* items, size_t n) {
        put<Count>(n);
        return list<Item>(items, n);
    }
    template <class Item, class T>
    WireWriter& slots(const T* items, size_t n, size_t slots) {
        for (size_t i = 0; i < slots; ++i) put_item<Item>(i < n ? items[i] : T{});
        return *this;
    }

    bool ok() const { return next_.ok(); }
    size_t size() const { return next_.size(); }
    size_t capacity() const { return bytes_.limit(); }
    // The offset-addressed writer underneath, for fields placed by a row.
    wire::ByteWriter& bytes_writer() { return bytes_; }

private:
    WireWriter& done(wire::Appender&) { return *this; }

    template <class Item, class T>
    WireWriter& put_item(T v) {
        if constexpr (std::is_same_v<Item, float>) return f32(static_cast<double>(v));
        else if constexpr (std::is_same_v<Item, double>) return f64(v);
        else return put<Item>(v);
    }
    // One integer element as the field type F: a value that does not fit fails the writer.
    template <class F, class V>
    WireWriter& put(V v) {
        if constexpr (std::is_same_v<F, uint8_t>) return u8(v);
        else if constexpr (std::is_same_v<F, uint16_t>) return u16(v);
        else if constexpr (std::is_same_v<F, int16_t>) return i16(v);
        else if constexpr (std::is_same_v<F, uint32_t>) return u32(v);
        else if constexpr (std::is_same_v<F, int32_t>) return i32(v);
        else if constexpr (std::is_same_v<F, uint64_t>) return u64(v);
        else return i64(v);
    }

    wire::ByteWriter bytes_;
    wire::Appender next_;
};

}  // namespace mh::ctrlcmd
