/*
 * Writes and reads one indexed value of an axis, held as whole numbers by the caller and as i32
 * thousandths in the request and reply.
 */
#include "card_commands/lsc_index.h"

#include <limits>

#include "card_access/card_status.h"

namespace mh::cardcmd {

namespace {
constexpr int64_t kThousandths = 1000;
}  // namespace

uint16_t Axis_SetLscIndexValue(card::CardContext* ctx, uint16_t axis, int32_t index, int32_t value) {
    // Widened first so the product cannot overflow; values beyond ±2147483 are refused before any
    // exchange, as 2147484 would scale to 2147484000.
    const int64_t scaled = static_cast<int64_t>(value) * kThousandths;
    if (scaled > std::numeric_limits<int32_t>::max() || scaled < std::numeric_limits<int32_t>::min())
        return card::kCardBadArgument;
    const Value args[] = {axis, index, static_cast<int32_t>(scaled)};
    return run_layout(ctx, Axis_SetLscIndexValueRow_layout, args, {});
}

uint16_t Axis_GetLscIndexValue(card::CardContext* ctx, uint16_t axis, int32_t index, int32_t* value) {
    if (value == nullptr) return card::kCardBadArgument;
    int32_t raw = 0;
    const Value args[] = {axis, index};
    const OutRef outs[] = {&raw};
    const uint16_t status = run_layout(ctx, Axis_GetLscIndexValueRow_layout, args, outs);
    // Division drops the fraction toward zero (raw -1999 gives -1); on failure the caller's value
    // stays untouched.
    if (status == card::kCardOk) *value = static_cast<int32_t>(raw / kThousandths);
    return status;
}

}  // namespace mh::cardcmd
