// The 20-byte parameter form some settings use instead of the plain parameter requests: a row
// whose first field is the parameter id, set through command 0 (2 on a card attached over
// Ethernet) and read through command 1. Readers of this form report any failure as 0xFFFF.
#pragma once

#include <cstdint>
#include <span>

#include "card_commands/card_params.h"
#include "card_commands/layout.h"

namespace mh::cardcmd {

inline uint16_t run_param_form_set(card::CardContext* ctx, const Layout& row, std::span<const Value> values) {
    return run_layout_as(ctx, row, card::param_set_command(*ctx), values, {});
}

inline uint16_t run_param_form_get(card::CardContext* ctx, const Layout& row, std::span<const Value> values,
                                   std::span<const OutRef> outs) {
    return run_layout_as(ctx, row, card::kCmdParamGet, values, outs) == card::kCardOk ? card::kCardOk
                                                                                      : card::kParamFailU16;
}

}  // namespace mh::cardcmd
