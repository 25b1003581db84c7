// One bounds-checked little-endian byte writer and one reply reader, shared by the link frame,
// the card packet and the controller payload.
//
// ByteWriter writes at absolute offsets into a caller-owned buffer of `limit` bytes (zeroed by
// its owner). A field that would pass the limit, or a double that does not fit its float field,
// writes nothing and marks the writer failed; the encoder then returns 2 before anything is sent. Appender lays fields
// one after another over a ByteWriter (for payloads and frames that read like a sequence); once it failed it writes
// nothing more, so no later field lands at a shifted place.
//
// A reply is read in one way only: `decode(bytes, length, read)` hands a `FieldReader` over
// the reply to `read`, which returns what it read as a value; the reader remembers any field
// or count that passed the reply, and decode then gives kShortReply (18) in place of the value.
// A caller writes its outputs from the value once decode gave 0, so a reply that stops short
// leaves them as they were. A FieldReader cannot be made anywhere else.
#pragma once

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <optional>
#include <type_traits>
#include <utility>
#include <vector>

namespace mh::wire {

// Little-endian store and load of one trivially copyable value at p (no bounds check: the
// writer and reader below are the checked forms).
template <class T>
inline void store(uint8_t* p, T v) {
    static_assert(std::is_trivially_copyable_v<T>);
    if constexpr (std::endian::native == std::endian::little) {
        std::memcpy(p, &v, sizeof v);
    } else {
        uint8_t raw[sizeof v];
        std::memcpy(raw, &v, sizeof v);
        for (size_t i = 0; i < sizeof v; ++i) p[i] = raw[sizeof v - 1 - i];
    }
}

template <class T>
inline T load(const uint8_t* p) {
    static_assert(std::is_trivially_copyable_v<T>);
    T v;
    if constexpr (std::endian::native == std::endian::little) {
        std::memcpy(&v, p, sizeof v);
    } else {
        uint8_t raw[sizeof v];
        for (size_t i = 0; i < sizeof v; ++i) raw[i] = p[sizeof v - 1 - i];
        std::memcpy(&v, raw, sizeof v);
    }
    return v;
}

// True when [off, off + n) lies inside `size` bytes (no arithmetic that can wrap).
constexpr bool inside(size_t off, size_t n, size_t size) { return off <= size && n <= size - off; }

// True when a double can travel in a 32-bit float field: a finite value whose nearest f32 is
// finite (up to half an f32 ulp above the largest f32). A NaN, an infinity, or a finite value
// that would arrive as an infinity does not fit, as a count beyond its field does not: the
// request fails and nothing is sent.
constexpr bool fits_f32(double v) {
    constexpr double overflow = 0x1.ffffffp127;  // from here on the nearest f32 is an infinity
    return v > -overflow && v < overflow;        // false for a NaN and for the infinities
}
// True when a double can travel in a 64-bit float field: a finite value.
constexpr bool fits_f64(double v) { return v - v == 0.0; }  // false for a NaN and for the infinities
// The name the calls that refused NaN and the infinities by hand knew fits_f32 by.
constexpr bool finite_f32(double v) { return fits_f32(v); }
// fits_f32 of every value: a call that sends several requests asks it before the first.
constexpr bool all_fit_f32(std::initializer_list<double> values) {
    for (double v : values)
        if (!fits_f32(v)) return false;
    return true;
}
// The same for n values of an array (null with n 0 is fine).
constexpr bool all_fit_f32(const double* values, size_t n) {
    for (size_t i = 0; i < n; ++i)
        if (!fits_f32(values[i])) return false;
    return true;
}
// The f32 a double travels as where no writer lays the field (register images, bit patterns);
// nullopt when it does not fit, and the caller gives 2 before anything is sent.
constexpr std::optional<float> checked_f32(double v) {
    if (!fits_f32(v)) return std::nullopt;
    return static_cast<float>(v);
}

// A float value that travels as it is given, NaN and infinities included: a value the device
// only stores or logs, whose export's header says "`x` passes NaN and infinities". It is made
// by passing_nonfinite(x) in the export itself, and only the overloads below take it (the
// float writers refuse a NaN and an infinity), so no other value reaches the wire non-finite.
template <class T>
class PassingNonFinite {
    static_assert(std::is_floating_point_v<T>);

public:
    constexpr T value() const { return v_; }

private:
    constexpr explicit PassingNonFinite(T v) : v_(v) {}
    template <class U>
    friend constexpr PassingNonFinite<U> passing_nonfinite(U v);

    T v_;
};
template <class T>
constexpr PassingNonFinite<T> passing_nonfinite(T v) {
    return PassingNonFinite<T>(v);
}
// A passing value fits a float field when it is a NaN, an infinity, or a finite value whose
// nearest f32 is finite: a finite value beyond the f32 range still does not.
constexpr bool fits_f32(PassingNonFinite<double> v) { return !fits_f64(v.value()) || fits_f32(v.value()); }
constexpr std::optional<float> checked_f32(PassingNonFinite<double> v) {
    if (!fits_f32(v)) return std::nullopt;
    return static_cast<float>(v.value());
}
// A block of floats that travels as its bits (a register image the device only keeps): no value
// of it is looked at, so NaN and infinities pass with it. Made in the export itself for a header
// that says "`data` passes NaN and infinities", as passing_nonfinite(x) is for one value.
inline const void* passing_nonfinite(const float* block) { return block; }
// The bit pattern of a passing value, for a field that carries it as an integer.
constexpr uint32_t float_bits(PassingNonFinite<float> v) { return std::bit_cast<uint32_t>(v.value()); }
constexpr uint64_t float_bits(PassingNonFinite<double> v) { return std::bit_cast<uint64_t>(v.value()); }

// True when the integer v can travel in a wire field of type F: it lies within F's range, or it
// has F's own width (an int8_t -1 in a byte field is the byte FF: no bit is lost). A value that
// does not fit writes nothing and fails the writer, so a caller's 0x105 never drives node 5.
template <class F, class V>
constexpr bool fits_field(V v) {
    static_assert(std::is_integral_v<F> && !std::is_same_v<F, bool>);
    if constexpr (std::is_enum_v<V>) {
        return fits_field<F>(static_cast<std::underlying_type_t<V>>(v));
    } else if constexpr (std::is_same_v<V, bool>) {
        return true;
    } else {
        static_assert(std::is_integral_v<V>, "an integer field takes an integer; a double goes through a conversion");
        if constexpr (sizeof(V) == sizeof(F)) return true;
        using Wide = std::conditional_t<std::is_signed_v<V>, int64_t, uint64_t>;
        return std::in_range<F>(static_cast<Wide>(v));
    }
}

// The value as an F when it fits F (fits_field), for a value handed to a layer that takes the
// field's own width; nullopt when it does not, and the caller gives 2 before anything is sent.
template <class F, class V>
constexpr std::optional<F> checked_field(V v) {
    if (!fits_field<F>(v)) return std::nullopt;
    return static_cast<F>(v);
}

// True when every entry of values[0, n) fits a wire field of type F (fits_field). An encoder
// that narrows the entries of a caller's array, or sends the array over several requests, asks
// it of the whole array before its first request: no entry is cut, and no part of the array
// goes out ahead of a refusal.
template <class F, class V>
constexpr bool all_fit(const V* values, size_t n) {
    for (size_t i = 0; i < n; ++i)
        if (!fits_field<F>(values[i])) return false;
    return true;
}

// The bits a Part itself packs from a value the host composes (a flag in a high byte, "the low
// four bits of the mapped coordinate system"): the only way to put part of a wider value on the
// wire. A caller's argument goes through it only where the export's header says so.
template <unsigned Bits, class V>
constexpr auto low_bits(V v) {
    static_assert(Bits > 0 && Bits <= 64);
    using U = std::conditional_t<
        (Bits <= 8), uint8_t,
        std::conditional_t<(Bits <= 16), uint16_t, std::conditional_t<(Bits <= 32), uint32_t, uint64_t>>>;
    const auto u = static_cast<uint64_t>(v);
    if constexpr (Bits == 64) return static_cast<U>(u);
    else return static_cast<U>(u & ((uint64_t{1} << Bits) - 1));
}

// An integer value (or an unscoped or scoped enumerator) the writers take at the caller's width.
template <class V>
concept WireInteger = std::is_integral_v<V> || std::is_enum_v<V>;

class ByteWriter {
public:
    ByteWriter(uint8_t* buf, size_t limit) : buf_(buf), limit_(limit) {}

    // Integer fields take the value at the caller's width; one that does not fit the field
    // (fits_field) writes nothing and fails the writer.
    ByteWriter& u8(size_t off, WireInteger auto v) { return field<uint8_t>(off, v); }
    ByteWriter& i8(size_t off, WireInteger auto v) { return field<int8_t>(off, v); }
    ByteWriter& u16(size_t off, WireInteger auto v) { return field<uint16_t>(off, v); }
    // The one big-endian field kind: Modbus addresses and counts in a link frame.
    ByteWriter& u16be(size_t off, WireInteger auto v) {
        if (!fits_field<uint16_t>(v)) return fail();
        const auto u = static_cast<uint16_t>(v);
        const uint8_t b[2] = {static_cast<uint8_t>(u >> 8), static_cast<uint8_t>(u)};
        return bytes(off, b, 2);
    }
    ByteWriter& i16(size_t off, WireInteger auto v) { return field<int16_t>(off, v); }
    ByteWriter& u32(size_t off, WireInteger auto v) { return field<uint32_t>(off, v); }
    ByteWriter& i32(size_t off, WireInteger auto v) { return field<int32_t>(off, v); }
    ByteWriter& u64(size_t off, WireInteger auto v) { return field<uint64_t>(off, v); }
    ByteWriter& i64(size_t off, WireInteger auto v) { return field<int64_t>(off, v); }
    // A double that does not fit its float field (fits_f32, fits_f64: a NaN, an infinity, or a
    // finite value beyond the f32 range) writes nothing and fails the writer.
    ByteWriter& f32(size_t off, double v) { return fits_f32(v) ? put(off, static_cast<float>(v)) : fail(); }
    ByteWriter& f64(size_t off, double v) { return fits_f64(v) ? put(off, v) : fail(); }
    // Copies n bytes unchanged (a null source with n 0 is fine).
    ByteWriter& bytes(size_t off, const void* src, size_t n) {
        if (!fits(off, n)) return fail();
        if (n != 0) std::memcpy(buf_ + off, src, n);
        return *this;
    }

    bool fits(size_t off, size_t n) const { return inside(off, n, limit_); }
    ByteWriter& fail() {
        ok_ = false;
        return *this;
    }
    // Zeroes the whole buffer and clears a failure, for a new request in the same buffer.
    void restart() {
        std::memset(buf_, 0, limit_);
        ok_ = true;
    }

    bool ok() const { return ok_; }
    size_t limit() const { return limit_; }
    uint8_t* data() { return buf_; }
    const uint8_t* data() const { return buf_; }

    // An integer field of wire type F (the named writers above are its forms).
    template <class F, class V>
    ByteWriter& field(size_t off, V v) {
        if (!fits_field<F>(v)) return fail();
        return put(off, static_cast<F>(v));
    }

private:
    template <class T>
    ByteWriter& put(size_t off, T v) {
        if (!fits(off, sizeof v)) return fail();
        store(buf_ + off, v);
        return *this;
    }

    uint8_t* buf_;
    size_t limit_;
    bool ok_ = true;
};

// Fields one after another from `start`, over a ByteWriter.
class Appender {
public:
    Appender(ByteWriter& w, size_t start = 0) : w_(w), pos_(start) {
        if (start > w.limit()) w_.fail();
    }

    // Integer fields as the ByteWriter's: a value that does not fit fails the writer.
    Appender& u8(WireInteger auto v) { return field<uint8_t>(v); }
    Appender& i8(WireInteger auto v) { return field<int8_t>(v); }
    Appender& u16(WireInteger auto v) { return field<uint16_t>(v); }
    Appender& u16be(WireInteger auto v) {
        if (!fits_field<uint16_t>(v)) return failed();
        const auto u = static_cast<uint16_t>(v);
        const uint8_t b[2] = {static_cast<uint8_t>(u >> 8), static_cast<uint8_t>(u)};
        return bytes(b, 2);
    }
    Appender& i16(WireInteger auto v) { return field<int16_t>(v); }
    Appender& u32(WireInteger auto v) { return field<uint32_t>(v); }
    Appender& i32(WireInteger auto v) { return field<int32_t>(v); }
    Appender& u64(WireInteger auto v) { return field<uint64_t>(v); }
    Appender& i64(WireInteger auto v) { return field<int64_t>(v); }
    // Float fields as the ByteWriter's: a NaN, an infinity or a value beyond the field fails the writer.
    Appender& f32(double v) { return fits_f32(v) ? next(static_cast<float>(v)) : failed(); }
    Appender& f64(double v) { return fits_f64(v) ? next(v) : failed(); }
    Appender& bytes(const void* src, size_t n) {
        if (!room(n)) return *this;
        w_.bytes(pos_, src, n);
        pos_ += n;
        return *this;
    }
    // Leaves n bytes as they are (zero in a zeroed buffer).
    Appender& skip(size_t n) {
        if (room(n)) pos_ += n;
        return *this;
    }

    bool ok() const { return w_.ok(); }
    size_t size() const { return pos_; }

private:
    template <class F, class V>
    Appender& field(V v) {
        return fits_field<F>(v) ? next(static_cast<F>(v)) : failed();
    }
    Appender& failed() {
        w_.fail();
        return *this;
    }
    bool room(size_t n) {
        if (!w_.ok() || !w_.fits(pos_, n)) {
            w_.fail();
            return false;
        }
        return true;
    }
    template <class T>
    Appender& next(T v) {
        if (!room(sizeof v)) return *this;
        store(w_.data() + pos_, v);
        pos_ += sizeof v;
        return *this;
    }

    ByteWriter& w_;
    size_t pos_;
};

// The status of a reply that carries less than its reader reads, or fewer entries than it
// announces (both families give 18).
inline constexpr uint16_t kShortReply = 18;

template <class F>
auto decode(const uint8_t* data, size_t length, F&& read);

// The reader of one reply, made only by decode. Every read is at an absolute offset of the
// reply; one that passes its end gives zero and marks the whole reply short, and decode then
// refuses it. The flag is sticky: nothing read after it can clear it.
class FieldReader {
public:
    FieldReader(const FieldReader&) = delete;
    FieldReader& operator=(const FieldReader&) = delete;

    uint8_t u8(size_t off) const { return get<uint8_t>(off); }
    int8_t i8(size_t off) const { return get<int8_t>(off); }
    uint16_t u16(size_t off) const { return get<uint16_t>(off); }
    int16_t i16(size_t off) const { return get<int16_t>(off); }
    uint32_t u32(size_t off) const { return get<uint32_t>(off); }
    int32_t i32(size_t off) const { return get<int32_t>(off); }
    uint64_t u64(size_t off) const { return get<uint64_t>(off); }
    int64_t i64(size_t off) const { return get<int64_t>(off); }
    float f32(size_t off) const { return get<float>(off); }
    double f64(size_t off) const { return get<double>(off); }
    // A big-endian u16 (Modbus register values).
    uint16_t u16be(size_t off) const {
        const uint16_t le = u16(off);
        return static_cast<uint16_t>((le >> 8) | (le << 8));
    }

    // Copies exactly n bytes from `off`; when they pass the end it copies nothing and marks
    // the reply short.
    void copy(size_t off, void* dst, size_t n) const {
        if (!need(off, n)) return;
        if (n != 0) std::memcpy(dst, data_ + off, n);
    }
    // An announced count of `n` entries of `elem` bytes from `off`: marks the reply short when
    // it carries fewer. Returns n, so a reader takes the count as the reply states it; a clamp
    // to the caller's capacity is the reader's own, apart from this.
    size_t count(size_t n, size_t off, size_t elem) const {
        if (elem == 0 || n > room(off) / elem) short_ = true;
        return n;
    }
    // Marks the reply short unless `ok` (a length word or a form the reply's own fields rule out).
    void require(bool ok) const {
        if (!ok) short_ = true;
    }

    // Questions that read nothing and mark nothing: whether an optional part is there, how
    // long the reply is, what lies from `off` to its end.
    bool has(size_t off, size_t n) const { return inside(off, n, len_); }
    size_t size() const { return len_; }
    size_t room(size_t off) const { return off < len_ ? len_ - off : 0; }
    bool ran_short() const { return short_; }

private:
    FieldReader(const uint8_t* data, size_t length) : data_(data), len_(length) {}
    template <class F>
    friend auto decode(const uint8_t* data, size_t length, F&& read);

    bool need(size_t off, size_t n) const {
        if (inside(off, n, len_)) return true;
        short_ = true;
        return false;
    }
    template <class T>
    T get(size_t off) const {
        if (!need(off, sizeof(T))) return T{};
        return load<T>(data_ + off);
    }

    const uint8_t* data_;
    size_t len_;
    mutable bool short_ = false;
};

// What decode gives: the status (0, or kShortReply) and the value read (value-initialised when
// the reply was short, and never to be written out then).
template <class T>
struct Decoded {
    uint16_t status;
    T value;
    explicit operator bool() const { return status == 0; }
};

// Runs `read(const FieldReader&)` over [data, data + length) and returns Decoded{status, value}:
// status kShortReply when any read passed the end or a count was more than the reply carries.
// `read` must return what it read (a value, a struct, a tuple); it writes no caller output.
template <class F>
auto decode(const uint8_t* data, size_t length, F&& read) {
    using Value = std::invoke_result_t<F&, const FieldReader&>;
    static_assert(!std::is_void_v<Value>, "a reader returns what it read; outputs are written after decode");
    const FieldReader r(data, length);
    Value v = read(r);
    if (r.ran_short()) return Decoded<Value>{kShortReply, Value{}};
    return Decoded<Value>{0, std::move(v)};
}

// A counted list of 32-bit words as both families' replies carry it: a u32 count at `count_at`,
// then that many words from `words_at`. The count is tested against the caller's `capacity`
// first: a count above it is `over` (the readers give 2 for it, whatever the reply carries) and
// no word is read; a count within it that the reply does not carry marks the reply short (18).
struct CountedWords {
    uint32_t count = 0;
    bool over = false;
    std::vector<uint32_t> words;  // the counted words, read only for a count within the capacity
};

inline CountedWords read_counted_words(const FieldReader& r, size_t count_at, size_t words_at, uint32_t capacity) {
    CountedWords c;
    c.count = r.u32(count_at);
    if (c.count > capacity) {
        c.over = true;
        return c;
    }
    r.count(c.count, words_at, sizeof(uint32_t));
    if (r.ran_short()) return c;
    c.words.resize(c.count);
    for (size_t i = 0; i < c.words.size(); ++i) c.words[i] = r.u32(words_at + sizeof(uint32_t) * i);
    return c;
}

}  // namespace mh::wire
