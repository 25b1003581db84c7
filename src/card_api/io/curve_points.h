// The curve points of the interface (KarCtrlPoint) as the analog IO encoders see them: one layout,
// checked here, so the DA and PWM curve exports pass the caller's array through unchanged.
#pragma once

#include <cstddef>

#include "card_commands/analog_io.h"
#include "motionhost/kar.h"

namespace mh::cardapi {

static_assert(sizeof(KarCtrlPoint) == sizeof(cardcmd::CurvePoint));
static_assert(offsetof(KarCtrlPoint, t_ms) == offsetof(cardcmd::CurvePoint, t_ms));
inline const cardcmd::CurvePoint* curve_points(const KarCtrlPoint* p) {
    return reinterpret_cast<const cardcmd::CurvePoint*>(p);
}
inline cardcmd::CurvePoint* curve_points(KarCtrlPoint* p) { return reinterpret_cast<cardcmd::CurvePoint*>(p); }

}  // namespace mh::cardapi
