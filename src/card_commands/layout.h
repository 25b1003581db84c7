// Fixed-layout card commands as data. Most setters and getters of the card differ only in their
// command id, request length and the offsets and wire types of their fields; such a command is
// one `Layout` row, and its named function is a typed callable over the shared packer and
// unpacker (wire/row.h), declared with the name written once:
//
//   MH_CARD_QUERY(Comp_GetLeadscrew2dEnable, kCmdLeadscrew2dEnable, 8, kStandard, (uint16_t),
//                 (uint16_t*, uint16_t*), in(6, Wire::kU16, 0), out(12, Wire::kU16, 0), out(14, Wire::kU16, 1));
//
// Every row is checked at compile time where it is declared (fields inside the length and the
// reply, no overlaps, every slot used once, conversions fitting their fields, the length within
// the exchange's limit), Setter and Query check it against their argument lists too, and the
// table test walks all rows through the registry once more.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <type_traits>

#include "card_access/card_context.h"
#include "card_access/card_transact.h"
#include "card_access/packet_codec.h"
#include "wire/row.h"

namespace mh::cardcmd {

using card::ExchangeVariant;

// The field vocabulary is the shared one (wire/row.h); a card row adds its exchange variant.
using wire::Conv;
using wire::Dir;
using wire::Field;
using wire::in;
using wire::out;
using wire::OutRef;
using wire::Value;
using wire::Wire;
using wire::wire_is_float;
using wire::wire_size;

// The command of a row that serves several ids: it runs only through run_layout_as, which names
// the command at each run.
inline constexpr uint16_t kCmdGivenAtRun = 0;

struct Layout {
    std::string_view name;
    uint16_t command;
    uint16_t length;  // request length, header included
    ExchangeVariant variant;
    std::span<const Field> fields;
};

// The frame of a card exchange: request fields after the 6-byte header, reply data from 12,
// both within the variant's limits.
constexpr wire::Frame card_frame(ExchangeVariant v) {
    const auto limits = card::exchange_limits(v);
    // not sent: the header and reply offsets, constants of the frame
    return {static_cast<uint16_t>(card::kRequestHeaderBytes), static_cast<uint16_t>(card::kReplyDataOffset),
            limits.request_bytes, limits.reply_bytes};
}

// The shared row a card row stands for.
constexpr wire::Row as_row(const Layout& l) { return {l.name, l.command, l.length, card_frame(l.variant), l.fields}; }

// Packs the kIn fields of `layout` (header included) into `w`.
void pack_layout(card::PacketWriter& w, const Layout& layout, std::span<const Value> args);
// Unpacks the kOut fields of `layout` from a reply. A reply too short for any of them gives 18
// and leaves every out-value unchanged.
uint16_t unpack_layout(const uint8_t* reply, size_t length, const Layout& layout, std::span<const OutRef> outs);

// What is wrong with a row, or empty when it is sound (see wire::row_fault).
constexpr std::string_view layout_fault(const Layout& l, size_t in_slots, size_t out_slots) {
    return wire::row_fault(as_row(l), in_slots, out_slots);
}

constexpr size_t count_slots(const Layout& l, Dir d) { return wire::count_slots(as_row(l), d); }

// What is wrong with a row judged by its own fields alone (the slots it names).
constexpr std::string_view layout_fault(const Layout& l) {
    return layout_fault(l, count_slots(l, Dir::kIn), count_slots(l, Dir::kOut));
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
    return unpack_layout(reply.bytes(), reply.length(), layout, outs);
}

template <class ExchangeFn>
uint16_t run_layout_any(ExchangeFn&& exchange, const Layout& layout, std::span<const Value> args,
                        std::span<const OutRef> outs) {
    return card::with_variant(
        layout.variant, [&](auto v) { return run_layout_with<decltype(v)::value>(exchange, layout, args, outs); });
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

// ---- declaring rows ----
// Every row is declared through one of these; each declares `<name>_layout`, checks it where it
// stands (a row that fails the validator does not compile) and registers it in the section
// mh_card_rows, which the table test walks (card_rows() in layout_table.h).
//
//   MH_CARD_SETTER(name, id, length, variant, (argument types...), fields...)
//       the row and `name`, a callable (card, arguments...) -> status
//   MH_CARD_QUERY(name, id, length, variant, (argument types...), (out-value pointer types...), fields...)
//       the row and `name`, a callable (card, arguments..., out-values...) -> status
//   MH_CARD_LAYOUT(name, id, length, variant, fields...)
//       the row alone, for a hand-written function that runs it (run_layout, send_two_form)

#define MH_CARD_LAYOUT(name, id, len, variant, ...)                                                             \
    inline constexpr ::mh::cardcmd::Field name##_fields[] = {__VA_ARGS__};                                      \
    inline constexpr ::mh::cardcmd::Layout name##_layout{#name, id, len, ::mh::card::ExchangeVariant::variant,  \
                                                         std::span<const ::mh::cardcmd::Field>(name##_fields)}; \
    static_assert(::mh::cardcmd::layout_fault(name##_layout).empty(), "card row " #name " is unsound");         \
    MH_WIRE_REGISTER_ROW(mh_card_rows, ::mh::cardcmd::Layout, name##_layout)

#define MH_CARD_TYPES(...) __VA_ARGS__

#define MH_CARD_SETTER(name, id, len, variant, args, ...) \
    MH_CARD_LAYOUT(name, id, len, variant, __VA_ARGS__);  \
    inline constexpr ::mh::cardcmd::Setter<name##_layout, MH_CARD_TYPES args> name {}

#define MH_CARD_QUERY(name, id, len, variant, ins, outs, ...)                                  \
    MH_CARD_LAYOUT(name, id, len, variant, __VA_ARGS__);                                       \
    inline constexpr ::mh::cardcmd::Query<name##_layout, ::mh::cardcmd::In<MH_CARD_TYPES ins>, \
                                          ::mh::cardcmd::Out<MH_CARD_TYPES outs>>              \
        name {}
