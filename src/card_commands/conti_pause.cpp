/*
 * Builds two fixed-length requests from six-slot arrays and sends them. Both entry points take the
 * same path: bound the count, let slots_given check the arrays, write the header fields, let
 * put_slots lay out axes and values, then pass the request to send_checked. A failed check returns
 * before a request is built.
 */
#include "card_commands/conti_pause.h"

#include <cmath>
#include <initializer_list>

#include "card_access/card_status.h"
#include "card_access/card_transact.h"
#include "card_commands/array_fields.h"

namespace mh::cardcmd {
namespace {

// 24 bytes of header and axes plus six arrays of 48 bytes: 24 + 288 = 312.
constexpr size_t kSafePauseLength = 312;
constexpr size_t kForceSetLength = 72;
constexpr size_t kSlotArrayBytes = 8 * kContiPauseSlots;

// Reads all six entries whatever the count says, so callers must supply full arrays, and a NaN in
// an unused slot still refuses the request.
bool slots_given(const uint16_t* axes, std::initializer_list<const double*> arrays) {
    if (axes == nullptr) return false;
    for (const double* a : arrays) {
        if (a == nullptr) return false;
        for (uint32_t i = 0; i < kContiPauseSlots; ++i)
            if (!std::isfinite(a[i])) return false;
    }
    return true;
}

// The six axes from `at`, then each array's six values one after another from `values_at`.
void put_slots(card::PacketWriter& r, size_t at, const uint16_t* axes, size_t values_at,
               std::initializer_list<const double*> arrays) {
    for (uint32_t i = 0; i < kContiPauseSlots; ++i) r.u16(at + 2 * i, axes[i]);
    for (const double* a : arrays) {
        for (uint32_t i = 0; i < kContiPauseSlots; ++i) r.f64(values_at + 8 * i, a[i]);
        values_at += kSlotArrayBytes;
    }
}

}  // namespace

uint16_t Conti_SafePauseList(card::CardContext* ctx, uint16_t crd, uint16_t safe_axis_num, const ContiSafePause& p,
                             uint16_t posi_mode) {
    // Naming the list keeps its backing array alive for both the check and the write.
    const auto arrays = {p.distance, p.vstart, p.vsteady, p.vend, p.acc_time, p.dec_time};
    if (safe_axis_num > kContiPauseSlots || !slots_given(p.axes, arrays)) return card::kCardBadArgument;
    card::Request<> r(kCmdContiSafePauseList, kSafePauseLength);
    r.u16(6, crd).u16(8, posi_mode).u16(10, safe_axis_num);
    put_slots(r, 12, p.axes, 24, arrays);
    return send_checked(ctx, r);
}

uint16_t Conti_ForceSetPosition(card::CardContext* ctx, uint16_t crd, uint16_t axis_num, const uint16_t* axes,
                                const double* positions) {
    if (axis_num > kContiPauseSlots || !slots_given(axes, {positions})) return card::kCardBadArgument;
    card::Request<> r(kCmdContiForceSetPosition, kForceSetLength);
    r.u16(6, crd).u16(8, axis_num);
    // The axes end at byte 21; 22 and 23 stay unwritten before the values.
    put_slots(r, 10, axes, 24, {positions});
    return send_checked(ctx, r);
}

}  // namespace mh::cardcmd
