// The one-segment list of the older command set, shared by the single moves that differ in what
// they set before the list opens and after it starts.
#pragma once

#include <cstdint>
#include <initializer_list>

#include "card_access/card_context.h"
#include "card_commands/conti_segments.h"
#include "card_commands/scaled_values.h"
#include "card_models/axis_common.h"
#include "card_models/crd_common.h"
#include "motionhost/card_models.h"

namespace mh::models {

inline constexpr uint16_t kStatusListRunning = 53;

// Whether an older-set arc segment can carry the radius: x 10^(the card's position decimals),
// truncated into 32 bits. The single moves ask it before their first request.
inline bool older_radius_fits(const card::CardContext& c, double radius) {
    int32_t scaled = 0;
    return cardcmd::scale_value(radius, 0.0, cardcmd::decimal_scale(c.m_byPosDecimals), cardcmd::Rounding::kTruncated,
                                &scaled);
}

// Whether the caller's values of an older-set single move can travel: the first n of each array
// finite and, x 10^(the card's position decimals) with the segment's rounding, inside 32 bits.
// The single moves ask it before their first request; the segment tests its targets again against
// the list's origin.
inline bool older_values_fit(const card::CardContext& c, uint16_t n, std::initializer_list<const double*> arrays,
                             cardcmd::Rounding rounding) {
    const double scale = cardcmd::decimal_scale(c.m_byPosDecimals);
    for (const double* a : arrays) {
        for (uint16_t i = 0; a != nullptr && i < n; ++i) {
            int32_t scaled = 0;
            if (!cardcmd::scale_value(a[i], 0.0, scale, rounding, &scaled)) return false;
        }
    }
    return true;
}

// Whether the list's open and the segment take the caller's axes: two to six of them (the host
// keeps six slots per list), each as the open takes it. The single moves ask it before their
// first request.
inline bool older_axes_fit(const card::CardContext& c, uint16_t n, const uint16_t* axes) {
    return n >= 2 && n <= card::kContiSlots && list_axes_ok(c, n, axes);
}

// Whether an older-set arc segment of a single move can carry its bytes: the mapped list, the
// axis count, the arc kind, the direction, posi_mode 1 and the card's position decimals.
inline bool older_arc_bytes_fit(const card::CardContext& c, uint16_t crd, uint16_t n, uint8_t arc_type,
                                uint16_t arc_dir) {
    return cardcmd::Conti_ArcIntBytesFit(map_legacy_crd(c, crd), n, arc_type, arc_dir, kAbsolute, c.m_byPosDecimals);
}

// The list must have stopped (53), then `before_open`, open, start, `after_start`, the segment,
// close; a failure after the open closes the list once more. Success marks the coordinate system
// as running a list, so its done test asks the list.
template <class BeforeOpen, class AfterStart, class Segment>
uint16_t older_list_move(uint16_t card_no, uint16_t crd, uint16_t axis_num, const uint16_t* axis_list,
                         BeforeOpen before_open, AfterStart after_start, Segment segment) {
    card::CardContext* c = card_of(card_no);
    if (c == nullptr) return kStatusNotOpen;
    uint16_t k = 0;
    if (!mapped_list_crd(*c, crd, &k)) return kStatusBadArgument;
    if (models::q7216_conti_check_done(card_no, crd) != 1) return kStatusListRunning;
    if (const uint16_t s = before_open(*c, k); s != kStatusOk) return s;
    uint16_t s = models::q7216_conti_open_list_extern(card_no, crd, axis_num, axis_list);
    if (s == kStatusOk) s = models::q7216_conti_start_list_extern(card_no, crd);
    if (s == kStatusOk) s = after_start(*c, k);
    if (s == kStatusOk) s = segment();
    if (s == kStatusOk) s = models::q7216_conti_close_list_extern(card_no, crd);
    if (s != kStatusOk) {
        models::q7216_conti_close_list_extern(card_no, crd);
        return s;
    }
    // The flag table has a row per coordinate system below 16 (128 and 129 map onto 4 and 5).
    if (crd < card::kMaxCrd) c->m_byCrdContiMove[crd] = 1;
    return kStatusOk;
}

}  // namespace mh::models
