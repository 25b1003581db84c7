// Fixed-layout controller commands as rows of the shared wire module (wire/row.h). A command
// whose request is the 6-byte header and fields at fixed offsets, and whose reply carries fields
// at fixed offsets, is one row; its named callable is declared in the topic header with its
// signature and defined where its row is written:
//
//   topic header:  extern const RowCommand<int32_t(uint16_t axis)> QXTOB_Motion_DecelStop;
//   topic source:  MH_CTRL_ROW(QXTOB_Motion_DecelStop, cmd::kDecelStop, 7, in(6, Wire::kU8, 0));
//
// Arguments are the signature's leading values, out-values its trailing pointers (a null one is
// skipped). Offsets count from the start of the payload: request fields from byte 6, reply
// fields from byte 10 (the reply data). Every row is checked against its signature where it is
// written (fields inside the length and the reply, no overlaps, every argument used once), and
// the row table test walks all of them through the registry (row_table.h).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>

#include "controller_commands/net_frame.h"
#include "wire/row.h"

namespace mh::ctrlcmd {

// The controller exchange as rows see it.
inline constexpr wire::Frame kNetFrame{kNetHeaderSize, kNetReplyHeaderSize, kMaxNetPayload, kMaxNetPayload};

// Runs one row on a connection through the template of `transact`: the request from the row's
// fields, one exchange, then the reply's fields (18 when the reply does not carry them all;
// no out-value is stored then).
int32_t run_row(uint16_t connect_no, const wire::Row& row, std::span<const wire::Value> args,
                std::span<const wire::OutRef> outs);
// The same bytes under another command id: a command a controller may know by an older id.
int32_t run_row_as(uint16_t connect_no, const wire::Row& row, uint16_t command, std::span<const wire::Value> args,
                   std::span<const wire::OutRef> outs);

template <class Sig>
class RowCommand;

// The named callable of a row: (connection, arguments..., out-values...) -> status.
template <class... P>
class RowCommand<int32_t(P...)> {
public:
    static constexpr size_t kOuts = (size_t{0} + ... + (std::is_pointer_v<P> ? 1 : 0));
    static constexpr size_t kIns = sizeof...(P) - kOuts;

    explicit constexpr RowCommand(const wire::Row& row) : row_(&row) { static_assert(outs_last()); }

    int32_t operator()(uint16_t connect_no, P... p) const { return as(row_->command, connect_no, p...); }
    // The same bytes under another command id.
    int32_t as(uint16_t command, uint16_t connect_no, P... p) const {
        return call(command, connect_no, std::forward_as_tuple(p...), std::make_index_sequence<kIns>{},
                    std::make_index_sequence<kOuts>{});
    }
    const wire::Row& row() const { return *row_; }

private:
    static constexpr bool outs_last() {
        constexpr bool pointer[] = {std::is_pointer_v<P>..., true};
        for (size_t i = 0; i < sizeof...(P); ++i)
            if (pointer[i] != (i >= kIns)) return false;
        return true;
    }

    template <class Tuple, size_t... I, size_t... O>
    int32_t call(uint16_t command, uint16_t connect_no, const Tuple& t, std::index_sequence<I...>,
                 std::index_sequence<O...>) const {
        // One spare element each, so neither array is empty.
        const wire::Value ins[] = {wire::Value(std::get<I>(t))..., wire::Value(0)};
        const wire::OutRef outs[] = {wire::OutRef(std::get<kIns + O>(t))...,
                                     wire::OutRef(static_cast<uint8_t*>(nullptr))};
        const std::span<const wire::Value> args(ins, kIns);
        const std::span<const wire::OutRef> out_values(outs, kOuts);
        return run_row_as(connect_no, *row_, command, args, out_values);
    }

    const wire::Row* row_;
};

// The fields of a row as an array (a row may have none).
template <class... F>
constexpr std::array<wire::Field, sizeof...(F)> fields_of(F... f) {
    return {f...};
}

// What a row's fields need of its callable's signature.
template <class Command>
constexpr std::string_view row_fault_for(const wire::Row& row) {
    using C = std::remove_cvref_t<Command>;
    return wire::row_fault(row, C::kIns, C::kOuts);
}

// The names rows are written with.
namespace ctrl_rows {
using wire::Conv;
using wire::in;
using wire::out;
using wire::Wire;
}  // namespace ctrl_rows

}  // namespace mh::ctrlcmd

// Writes the row of the callable `name` (declared in the topic header), checks it against the
// callable's signature, registers it and defines the callable.
#define MH_CTRL_ROW(name, id, len, ...)                                                               \
    namespace ctrl_rows {                                                                             \
    inline constexpr auto name##_fields = ::mh::ctrlcmd::fields_of(__VA_ARGS__);                      \
    inline constexpr ::mh::wire::Row name##_row{#name, id, len, ::mh::ctrlcmd::kNetFrame,             \
                                                std::span<const ::mh::wire::Field>(name##_fields)};   \
    MH_WIRE_REGISTER_ROW(mh_ctrl_rows, ::mh::wire::Row, name##_row);                                  \
    static_assert(::mh::ctrlcmd::row_fault_for<decltype(name)>(name##_row).empty(), "row " #name      \
                                                                                    " does not fit "  \
                                                                                    "its signature"); \
    }                                                                                                 \
    constinit decltype(name) name { ctrl_rows::name##_row }
