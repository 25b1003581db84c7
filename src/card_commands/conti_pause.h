// The safe pause of a continuous list (the listed axes move clear by their own profiles while the
// path pauses) and forcing the list's positions, on the newer command set. Their six-slot arrays
// always travel whole; the counts tell the card how many slots are valid, and a count above 6
// gives 2.
#pragma once

#include <cstdint>

#include "card_access/card_context.h"

namespace mh::cardcmd {

inline constexpr uint16_t kCmdContiSafePauseList = 787;
inline constexpr uint16_t kCmdContiForceSetPosition = 790;
inline constexpr uint32_t kContiPauseSlots = 6;

// The seven six-slot arrays of a safe pause.
struct ContiSafePause {
    const uint16_t* axes;
    const double* distance;
    const double* vstart;
    const double* vsteady;
    const double* vend;
    const double* acc_time;
    const double* dec_time;
};
// 787, 312: 6 crd, 8 posi_mode, 10 safe_axis_num, 12 u16[6] axes, then f64[6] each from 24:
// distance, vstart, vsteady, vend, acc_time, dec_time. A missing array or a value that is not a
// finite number gives 2 and sends nothing.
uint16_t Conti_SafePauseList(card::CardContext* ctx, uint16_t crd, uint16_t safe_axis_num, const ContiSafePause& p,
                             uint16_t posi_mode);
// 790, 72: 6 crd, 8 axis_num, 10 u16[6] axes, 24 f64[6] positions. As above for the arrays.
uint16_t Conti_ForceSetPosition(card::CardContext* ctx, uint16_t crd, uint16_t axis_num, const uint16_t* axes,
                                const double* positions);

}  // namespace mh::cardcmd
