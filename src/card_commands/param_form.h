// The 20-byte parameter form some settings use instead of the plain parameter requests: a row
// whose first field is the parameter id, set through command 0 (2 on a card attached over
// Ethernet) and read through command 1. Readers of this form report any failure of the exchange
// as 0xFFFF.
#pragma once

#include <cstdint>
#include <span>

#include "card_commands/card_params.h"
#include "card_commands/layout.h"
#include "card_commands/param_widths.h"

namespace mh::cardcmd {

// The first two values are the parameter id and its index. The index is held to the one the card
// keeps (param_widths.h) as in the plain requests: a wider one is refused before anything is
// sent, with 2 from a setter and 0xFFFF from a reader.
inline bool param_form_index_fits(std::span<const Value> values) {
    if (values.size() < 2 || values[0].is_float() || values[1].is_float()) return false;
    // not sent: the row's own parameter id, a 16-bit constant, to look its index up
    const auto id = static_cast<uint16_t>(values[0].unsigned_value());
    return values[1].is_signed() ? param::index_fits(id, values[1].signed_value())
                                 : param::index_fits(id, values[1].unsigned_value());
}

inline uint16_t run_param_form_set(card::CardContext* ctx, const Layout& row, std::span<const Value> values) {
    if (!param_form_index_fits(values)) return card::kCardBadArgument;
    return run_layout_as(ctx, row, card::param_set_command(*ctx), values, {});
}

inline uint16_t run_param_form_get(card::CardContext* ctx, const Layout& row, std::span<const Value> values,
                                   std::span<const OutRef> outs) {
    if (!param_form_index_fits(values)) return card::kParamFailU16;  // as any failure of the form's reads
    return run_layout_as(ctx, row, card::kCmdParamGet, values, outs) == card::kCardOk ? card::kCardOk
                                                                                      : card::kParamFailU16;
}

}  // namespace mh::cardcmd
