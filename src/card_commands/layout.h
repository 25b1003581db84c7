// Fixed-layout card commands as data. Most setters and getters of the card differ only in their
// command id, request length and the offsets and wire types of their fields; such a command is
// one `Layout` row, and its named function is a typed callable over one packer and one unpacker:
//
//   MH_CARD_LAYOUT(Comp_GetLeadscrew2dEnable, 897, 8, kStandard,
//                  in(6, Wire::kU16, 0), out(12, Wire::kU16, 0), out(14, Wire::kU16, 1));
//   inline constexpr Query<Comp_GetLeadscrew2dEnable_layout, In<uint16_t>, Out<uint16_t*, uint16_t*>>
//       Comp_GetLeadscrew2dEnable{};
//
// Every row is checked at compile time (fields inside the length and the reply, no overlaps,
// slots matching the callable's arguments, the length within the exchange's limit), and the
// table test walks all rows once more.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <type_traits>

#include "card_access/card_context.h"
#include "card_access/card_transact.h"
#include "card_access/convert.h"
#include "card_access/packet_codec.h"

namespace mh::cardcmd {

using card::ExchangeVariant;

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
    kAsIs,       // integers narrowed or widened to the wire type, floats converted between widths
    kTruncate,   // a double argument truncated toward zero onto an integer wire type (guarded)
    kTimes1000,  // a double argument x 1000, rounded half away from zero onto an integer wire type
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

struct Layout {
    std::string_view name;
    uint16_t command;
    uint16_t length;  // request length, header included
    ExchangeVariant variant;
    std::span<const Field> fields;
};

// One argument of a layout call, whatever its C type.
class Value {
public:
    template <class T>
        requires std::is_arithmetic_v<T>
    constexpr Value(T v) {  // NOLINT(google-explicit-constructor): arguments convert implicitly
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
    int64_t as_i64() const {
        return kind_ == Kind::kFloat ? card::truncate_to_i64(f_) : kind_ == Kind::kSigned ? i_ : static_cast<int64_t>(u_);
    }
    uint64_t as_u64() const { return static_cast<uint64_t>(as_i64()); }
    double as_f64() const {
        return kind_ == Kind::kFloat ? f_ : kind_ == Kind::kSigned ? static_cast<double>(i_) : static_cast<double>(u_);
    }

private:
    enum class Kind : uint8_t { kSigned, kUnsigned, kFloat };
    Kind kind_ = Kind::kSigned;
    union {
        int64_t i_;
        uint64_t u_;
        double f_;
    };
};

// One out-value of a layout call; a null pointer skips the field.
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

// Packs the kIn fields of `layout` (header included) into `w`.
void pack_layout(card::PacketWriter& w, const Layout& layout, std::span<const Value> args);
// Unpacks the kOut fields of `layout` from a reply. A reply too short for any of them gives 18
// and leaves every out-value unchanged.
uint16_t unpack_layout(const card::ReplyReader& r, const Layout& layout, std::span<const OutRef> outs);

// What is wrong with a row, or empty when it is sound: every field inside the request length
// (kIn, from byte 6) or the variant's reply (kOut, from byte 12), no two fields of one
// direction overlapping, slots 0..n-1 each used once, conversions fitting their wire types.
constexpr std::string_view layout_fault(const Layout& l, size_t in_slots, size_t out_slots) {
    const auto limits = card::exchange_limits(l.variant);
    if (l.length < card::kRequestHeaderBytes || l.length > limits.request_bytes) return "length outside the limit";
    for (size_t i = 0; i < l.fields.size(); ++i) {
        const Field& f = l.fields[i];
        const size_t end = f.offset + wire_size(f.wire);
        if (f.dir == Dir::kIn) {
            if (f.offset < card::kRequestHeaderBytes || end > l.length) return "request field outside the length";
            if (f.slot >= in_slots) return "request field without an argument";
            if (f.conv == Conv::kDiv1000) return "request field with a reply conversion";
            if ((f.conv == Conv::kTruncate || f.conv == Conv::kTimes1000) && wire_is_float(f.wire))
                return "integer conversion onto a float field";
        } else {
            if (f.offset < card::kReplyDataOffset || end > limits.reply_bytes) return "reply field outside the reply";
            if (f.slot >= out_slots) return "reply field without an out-value";
            if (f.conv == Conv::kTruncate || f.conv == Conv::kTimes1000) return "reply field with a request conversion";
            if (f.conv == Conv::kDiv1000 && wire_is_float(f.wire)) return "scaled read of a float field";
        }
        for (size_t j = 0; j < i; ++j) {
            const Field& g = l.fields[j];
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
        for (const Field& f : l.fields) used = used || (f.dir == d && f.slot == slot);
        if (!used) return "argument without a field";
    }
    return {};
}

constexpr size_t count_slots(const Layout& l, Dir d) {
    size_t n = 0;
    for (const Field& f : l.fields)
        if (f.dir == d && static_cast<size_t>(f.slot) + 1 > n) n = f.slot + 1;
    return n;
}

// Runs one layout: build, exchange through `exchange(request, reply)`, unpack.
template <ExchangeVariant V, class ExchangeFn>
uint16_t run_layout_with(ExchangeFn&& exchange, const Layout& layout, std::span<const Value> args,
                         std::span<const OutRef> outs) {
    card::Request<V> request(layout.command, layout.length);
    pack_layout(request, layout, args);
    card::Reply<V> reply;
    const uint16_t status = card::transact_with(exchange, request, reply);
    if (status != card::kCardOk || outs.empty()) return status;
    return unpack_layout(reply.reader(), layout, outs);
}

template <class ExchangeFn>
uint16_t run_layout_any(ExchangeFn&& exchange, const Layout& layout, std::span<const Value> args,
                        std::span<const OutRef> outs) {
    switch (layout.variant) {
        case ExchangeVariant::k2k: return run_layout_with<ExchangeVariant::k2k>(exchange, layout, args, outs);
        case ExchangeVariant::k4k: return run_layout_with<ExchangeVariant::k4k>(exchange, layout, args, outs);
        case ExchangeVariant::kLong: return run_layout_with<ExchangeVariant::kLong>(exchange, layout, args, outs);
        case ExchangeVariant::kStandard: break;
    }
    return run_layout_with<ExchangeVariant::kStandard>(exchange, layout, args, outs);
}

// Runs one layout on a card through its exchange variant.
uint16_t run_layout(card::CardContext* ctx, const Layout& layout, std::span<const Value> args,
                    std::span<const OutRef> outs);

// The same under a command id the caller names: for the few commands whose id is the caller's
// (one layout serves several ids).
inline uint16_t run_layout_as(card::CardContext* ctx, const Layout& layout, uint16_t command,
                              std::span<const Value> args, std::span<const OutRef> outs) {
    Layout as = layout;
    as.command = command;
    return run_layout(ctx, as, args, outs);
}

template <class... T>
struct In {};
template <class... T>
struct Out {};

// The named function of a setter row: (card, arguments...) -> status.
template <const Layout& L, class... Args>
struct Setter {
    static_assert(layout_fault(L, sizeof...(Args), 0).empty(), "layout row does not fit its arguments");
    uint16_t operator()(card::CardContext* ctx, Args... args) const {
        const Value values[] = {Value(args)...};
        return run_layout(ctx, L, values, {});
    }
};

// The named function of a query row: (card, arguments..., out-values...) -> status. The
// out-values are written only when the exchange succeeds and the reply carries every field.
template <const Layout& L, class InList, class OutList>
struct Query;

template <const Layout& L, class... Ins, class... Outs>
struct Query<L, In<Ins...>, Out<Outs...>> {
    static_assert(layout_fault(L, sizeof...(Ins), sizeof...(Outs)).empty(), "layout row does not fit its arguments");
    static_assert((std::is_pointer_v<Outs> && ...), "out-values are pointers");
    uint16_t operator()(card::CardContext* ctx, Ins... ins, Outs... outs) const {
        if constexpr (sizeof...(Ins) == 0) {
            const OutRef refs[] = {OutRef(outs)...};
            return run_layout(ctx, L, {}, refs);
        } else {
            const Value values[] = {Value(ins)...};
            const OutRef refs[] = {OutRef(outs)...};
            return run_layout(ctx, L, values, refs);
        }
    }
};

}  // namespace mh::cardcmd

// Declares the row `<name>_layout` with its fields.
#define MH_CARD_LAYOUT(name, id, len, variant, ...)                                              \
    inline constexpr ::mh::cardcmd::Field name##_fields[] = {__VA_ARGS__};                       \
    inline constexpr ::mh::cardcmd::Layout name##_layout {                                       \
        #name, id, len, ::mh::card::ExchangeVariant::variant, std::span<const ::mh::cardcmd::Field>(name##_fields) \
    }
