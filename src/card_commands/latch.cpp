/*
 * Reads latch flags and latched positions by running a small axis request and decoding the reply
 * from byte 12. The home and EZ position readers choose the reply width from the card, while
 * command 92 has separate i32 and i64 readers that the caller must choose between.
 */
#include "card_commands/latch.h"

#include <algorithm>
#include <vector>

#include "card_access/card_transact.h"
#include "card_access/command_set.h"
#include "card_access/packet_codec.h"

namespace mh::cardcmd {

using card::CardContext;
using card::kCardOk;

namespace {

// Runs the layout declared for 35 under the given id. A result of 0 can mean a clear flag or a
// failed exchange.
uint8_t flag_of(CardContext* ctx, uint16_t command, uint16_t axis) {
    uint8_t v = 0;
    const Value args[] = {axis};
    const OutRef outs[] = {&v};
    return run_layout_as(ctx, Latch_QueryFlag_layout, command, args, outs) == kCardOk ? v : 0;
}

// The card check must come before decoding, because it decides whether four or eight bytes are
// read at 12.
int64_t value_of(CardContext* ctx, uint16_t command, uint16_t axis) {
    const Value args[] = {axis};
    if (card::card_newer_by_type_or_info(*ctx)) {
        int64_t v = 0;
        const OutRef outs[] = {&v};
        return run_layout_as(ctx, Latch_ValueNewer_layout, command, args, outs) == kCardOk ? v : 0;
    }
    int32_t v = 0;
    const OutRef outs[] = {&v};
    return run_layout_as(ctx, Latch_ValueOlder_layout, command, args, outs) == kCardOk ? v : 0;
}

}  // namespace

uint8_t Latch_GetHomeLatchFlag(CardContext* ctx, uint16_t axis) { return flag_of(ctx, kCmdHomeLatchFlag, axis); }
uint8_t Latch_GetEzLatchFlag(CardContext* ctx, uint16_t axis) { return flag_of(ctx, kCmdEzLatchFlag, axis); }
uint8_t Latch_GetCounterFlag(CardContext* ctx, uint16_t axis) { return flag_of(ctx, kCmdCounterFlag, axis); }
int64_t Latch_GetHomeLatchValue(CardContext* ctx, uint16_t axis) { return value_of(ctx, kCmdHomeLatchValue, axis); }
int64_t Latch_GetEzLatchValue(CardContext* ctx, uint16_t axis) { return value_of(ctx, kCmdEzLatchValue, axis); }

uint16_t Latch_ReadLatchValue(CardContext* ctx, uint16_t axis, int32_t* out) {
    int32_t v = 0;
    const Value args[] = {axis};
    const OutRef outs[] = {&v};
    const uint16_t status = run_layout(ctx, Latch_ValueI32_layout, args, outs);
    // On success `out` is written without a null test, so it must point to valid storage.
    if (status == kCardOk) *out = v;
    return status;
}

int32_t Latch_GetLatchValue(CardContext* ctx, uint16_t axis) {
    int32_t v = 0;
    // The status is dropped here; v keeps its initial 0 on failure.
    Latch_ReadLatchValue(ctx, axis, &v);
    return v;
}

uint16_t Latch_GetLatchValueWide(CardContext* ctx, uint16_t axis, int64_t* values, uint32_t count) {
    constexpr size_t kValuesAt = 12;
    if (values == nullptr || count == 0 || count > kLatchAllAxesMax) return card::kCardBadArgument;
    card::Request<> request(kCmdLatchValue, 8);
    request.u8(6, axis);
    // Axis 255 with count 3 reads offsets 12, 20 and 28, so the reply must reach byte 36. Axis 4
    // with count 3 reads only offset 12 and leaves values[1] and values[2] alone.
    const size_t n = axis == kLatchAllAxes ? count : 1;
    // A reply without a value for every axis asked for is refused whole: a missing position
    // must not read as 0.
    const auto [status, got] = card::card_transact_read(ctx, request, [n](const card::Fields& r) {
        std::vector<int64_t> v;
        for (size_t i = 0; i < n; ++i) v.push_back(r.i64(kValuesAt + 8 * i));
        return v;
    });
    if (status != kCardOk) return status;
    // Copied only after the status check, so a failure leaves the caller's array untouched.
    std::copy(got.begin(), got.end(), values);
    return kCardOk;
}

}  // namespace mh::cardcmd
