// Fixed-layout commands as data, for both families.
//
// A command whose request is a header and a few fields at fixed offsets (and whose reply, if
// any, carries fields at fixed offsets) is one `Row`: name, command id, request length and the
// fields (offset, wire type, direction, argument or out-value number, conversion). The family
// gives the `Frame` of the exchange the row travels through: where request fields may start
// (after the header), where reply data starts, and the longest request and reply. The family
// writes its own header; this module packs and unpacks the fields only.
//
//   Card:       request header 6 bytes (u16 length, u16 command, u16 chunk), reply data from 12.
//   Controller: request header 6 bytes (u16 length, u16 command, u16 sequence), an i32 result at
//               6 of the reply, reply data from 10.
//
// API (stable; both families build on it):
//   Wire, wire_size(), wire_is_float()       wire types of a field
//   Conv, Dir, Field, in(), out()            a field and its two constructors
//   Frame, Row                               a row and the frame of its family's exchange
//   row_fault(row, in_slots, out_slots)      constexpr: what is wrong with a row, or "" when sound
//   count_slots(row, dir)                    constexpr: arguments or out-values the row uses
//   Value, OutRef                            one argument / one out-value of any arithmetic type
//   pack_fields(writer, row, args)           the kIn fields into a ByteWriter (bytes.h)
//   unpack_fields(data, length, row, outs)   the kOut fields of a reply through decode (bytes.h)
//   RowEntry, unique_rows, MH_WIRE_REGISTER_ROW, MH_WIRE_ROW_TABLE   the row registry (see below)
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <type_traits>
#include <unordered_set>
#include <vector>

#include "platform/numeric.h"
#include "wire/bytes.h"

namespace mh::wire {

enum class Wire : uint8_t { kU8, kI8, kU16, kI16, kU32, kI32, kU64, kI64, kF32, kF64 };

constexpr size_t wire_size(Wire w) {
    switch (w) {
        case Wire::kU8:
        case Wire::kI8: return 1;
        case Wire::kU16:
        case Wire::kI16: return 2;
        case Wire::kU32:
        case Wire::kI32:
        case Wire::kF32: return 4;
        case Wire::kU64:
        case Wire::kI64:
        case Wire::kF64: return 8;
    }
    return 0;
}
constexpr bool wire_is_float(Wire w) { return w == Wire::kF32 || w == Wire::kF64; }

enum class Conv : uint8_t {
    kAsIs,       // integers checked against the wire type, finite floats converted between widths
    kTruncate,   // a double argument truncated toward zero onto an integer wire type (fails beyond it)
    kTimes1000,  // a double argument x 1000, rounded half away from zero onto an integer wire type
                 // (fails beyond it)
    kDiv1000,    // an integer on the wire read back as a double / 1000
};

enum class Dir : uint8_t { kIn, kOut };

struct Field {
    uint16_t offset;
    Wire wire;
    Dir dir;
    uint8_t slot;  // argument number (kIn) or out-value number (kOut)
    Conv conv;
};

constexpr Field in(uint16_t offset, Wire wire, uint8_t slot, Conv conv = Conv::kAsIs) {
    return {offset, wire, Dir::kIn, slot, conv};
}
constexpr Field out(uint16_t offset, Wire wire, uint8_t slot, Conv conv = Conv::kAsIs) {
    return {offset, wire, Dir::kOut, slot, conv};
}

// Where a family's exchange puts things.
struct Frame {
    uint16_t request_header;  // request fields start here
    uint16_t reply_data;      // reply fields start here
    uint16_t request_limit;   // longest request, header included
    uint16_t reply_limit;     // longest reply
};

// Most fields one row may have (the unpacker reads a reply's fields into a table this long).
inline constexpr size_t kMaxRowFields = 48;

struct Row {
    std::string_view name;
    uint16_t command;
    uint16_t length;  // request length, header included
    Frame frame;
    std::span<const Field> fields;
};

// What is wrong with a row, or empty when it is sound: the length inside the frame, every
// request field between the header and the length, every reply field inside the reply data,
// no two fields of one direction overlapping, slots 0..n-1 of each direction used exactly
// once, conversions that fit their direction and wire type.
constexpr std::string_view row_fault(const Row& r, size_t in_slots, size_t out_slots) {
    const Frame& fr = r.frame;
    if (r.length < fr.request_header || r.length > fr.request_limit) return "length outside the limit";
    if (r.fields.size() > kMaxRowFields) return "more fields than a row may have";
    for (size_t i = 0; i < r.fields.size(); ++i) {
        const Field& f = r.fields[i];
        const size_t end = f.offset + wire_size(f.wire);
        if (f.dir == Dir::kIn) {
            if (f.offset < fr.request_header || end > r.length) return "request field outside the length";
            if (f.slot >= in_slots) return "request field without an argument";
            if (f.conv == Conv::kDiv1000) return "request field with a reply conversion";
            if ((f.conv == Conv::kTruncate || f.conv == Conv::kTimes1000) && wire_is_float(f.wire))
                return "integer conversion onto a float field";
        } else {
            if (f.offset < fr.reply_data || end > fr.reply_limit) return "reply field outside the reply";
            if (f.slot >= out_slots) return "reply field without an out-value";
            if (f.conv == Conv::kTruncate || f.conv == Conv::kTimes1000) return "reply field with a request conversion";
            if (f.conv == Conv::kDiv1000 && wire_is_float(f.wire)) return "scaled read of a float field";
        }
        for (size_t j = 0; j < i; ++j) {
            const Field& g = r.fields[j];
            if (g.dir != f.dir) continue;
            if (g.slot == f.slot) return "slot used twice";
            const size_t gend = g.offset + wire_size(g.wire);
            if (f.offset < gend && g.offset < end) return "fields overlap";
        }
    }
    for (size_t s = 0; s < in_slots + out_slots; ++s) {
        const Dir d = s < in_slots ? Dir::kIn : Dir::kOut;
        const size_t slot = s < in_slots ? s : s - in_slots;
        bool used = false;
        for (const Field& f : r.fields) used = used || (f.dir == d && f.slot == slot);
        if (!used) return "slot unused";
    }
    return {};
}

// The number of arguments (kIn) or out-values (kOut) a row's fields name.
constexpr size_t count_slots(const Row& r, Dir d) {
    size_t n = 0;
    for (const Field& f : r.fields)
        if (f.dir == d && static_cast<size_t>(f.slot) + 1 > n) n = f.slot + 1;
    return n;
}

// One argument of a row call, whatever its C type; it keeps the caller's width, so an integer
// field can tell a value that does not fit from one of its own width (fits_field).
class Value {
public:
    template <class T>
    requires std::is_arithmetic_v<T>
    constexpr Value(T v) : width_(sizeof(T)) {  // NOLINT(google-explicit-constructor): arguments convert implicitly
        if constexpr (std::is_floating_point_v<T>) {
            kind_ = Kind::kFloat;
            f_ = static_cast<double>(v);
        } else if constexpr (std::is_signed_v<T>) {
            kind_ = Kind::kSigned;
            i_ = static_cast<int64_t>(v);
        } else {
            kind_ = Kind::kUnsigned;
            u_ = static_cast<uint64_t>(v);
        }
    }
    bool is_float() const { return kind_ == Kind::kFloat; }
    bool is_signed() const { return kind_ == Kind::kSigned; }
    // The caller's width in bytes.
    size_t width() const { return width_; }
    // The integer as the caller gave it (an integer argument only).
    int64_t signed_value() const { return i_; }
    uint64_t unsigned_value() const { return u_; }
    double as_f64() const {
        return kind_ == Kind::kFloat ? f_ : kind_ == Kind::kSigned ? static_cast<double>(i_) : static_cast<double>(u_);
    }

private:
    enum class Kind : uint8_t { kSigned, kUnsigned, kFloat };
    Kind kind_ = Kind::kSigned;
    uint8_t width_ = 0;
    union {
        int64_t i_;
        uint64_t u_;
        double f_;
    };
};

// One out-value of a row call; a null pointer skips the field.
class OutRef {
public:
    template <class T>
    requires std::is_arithmetic_v<T>
    constexpr OutRef(T* p)  // NOLINT(google-explicit-constructor)
        : p_(p), size_(sizeof(T)), float_(std::is_floating_point_v<T>) {}

    void store_int(int64_t v) const;
    void store_float(double v) const;

private:
    void* p_;
    uint8_t size_;
    bool float_;
};

// Writes the kIn fields of `row` at their offsets. A call with fewer arguments than the row
// names, a field past the writer's limit, an integer that does not fit its field, a double whose
// converted value does not (kTruncate, kTimes1000, a double on an integer field), or a NaN, an
// infinity or a finite double beyond an f32 field on a float field, fails the writer: nothing of
// that field is written.
void pack_fields(ByteWriter& w, const Row& row, std::span<const Value> args);

// Reads the kOut fields of `row` from the reply [data, data + length) through decode and stores
// them into `outs`: 0, or kShortReply (18) when the reply does not carry every field, and then no
// out-value is touched.
uint16_t unpack_fields(const uint8_t* data, size_t length, const Row& row, std::span<const OutRef> outs);

// ---- the row registry ----
// Each family places one RowEntry per row in its own ELF section (a C identifier, e.g.
// mh_card_rows); the linker gathers them, and MH_WIRE_ROW_TABLE walks them between the
// section's __start_ and __stop_ symbols, so no hand-kept list exists. An entry is an
// internal-linkage object of every translation unit that sees the row's declaration (the
// compiler would merge inline entries of one named section into a single group, and the linker
// would then keep or drop them as a whole), so the walk keeps the first entry of each row.
// Only rows of objects that are linked are seen: a test that walks the table links every object
// of the library, not the static archive.
// 16 bytes and 16-aligned, so the entries of all objects lie back to back without gaps (the
// compiler may raise the alignment of a 16-byte object to 16 on its own).
template <class RowT>
struct alignas(16) RowEntry {
    const RowT* row;
    const char* file;  // the source that declares the row
};
static_assert(sizeof(RowEntry<Row>) == 16);

}  // namespace mh::wire

// Registers `row` (an object of type RowT with one address in the program, e.g. an inline
// constexpr variable) in the section named `sect`.
#define MH_WIRE_REGISTER_ROW(sect, RowT, row) \
    __attribute__((used, section(#sect))) static constexpr ::mh::wire::RowEntry<RowT> row##_entry { &row, __FILE__ }

namespace mh::wire {
// The entries of [first, last) with each row once, in the order first seen.
template <class RowT>
std::vector<RowEntry<RowT>> unique_rows(const RowEntry<RowT>* first, const RowEntry<RowT>* last) {
    std::vector<RowEntry<RowT>> rows;
    std::unordered_set<const RowT*> seen;
    for (; first != last; ++first)
        if (first->row != nullptr && seen.insert(first->row).second) rows.push_back(*first);
    return rows;
}
}  // namespace mh::wire

// Defines `inline std::span<const RowEntry<RowT>> fn()` over every row of section `sect`. Put it
// in a header that only the walkers (tests, tools) call: a program that never calls it does not
// reference the section bounds, so a shared library does not carry them as symbols.
#define MH_WIRE_ROW_TABLE(sect, RowT, fn)                                                             \
    extern "C" {                                                                                      \
    __attribute__((visibility("hidden"))) extern const ::mh::wire::RowEntry<RowT> __start_##sect[];   \
    __attribute__((visibility("hidden"))) extern const ::mh::wire::RowEntry<RowT> __stop_##sect[];    \
    }                                                                                                 \
    inline std::span<const ::mh::wire::RowEntry<RowT>> fn() {                                         \
        static const std::vector<::mh::wire::RowEntry<RowT>> rows =                                   \
            __start_##sect == nullptr ? std::vector<::mh::wire::RowEntry<RowT>>{}                     \
                                      : ::mh::wire::unique_rows<RowT>(__start_##sect, __stop_##sect); \
        return rows;                                                                                  \
    }
