// The pulse equivalent an axis keeps on the host (pulses per user unit), as the unit calls scale
// by it: a value at or below 0 (or not a number) counts as 1.0, and that repair is stored in the
// host table. A call that refuses its arguments (2) stores nothing: it scales by the repaired
// value and stores the repair only with its outcome.
#pragma once

#include <cstdint>

#include "card_access/card_context.h"

namespace mh::card {

inline constexpr uint16_t kRefusedStatus = 2;

// The equivalent as a call scales by it, nothing stored. A bus axis beyond the host table has no
// stored equivalent: it reads 1.0.
inline double equiv_as_repaired(const CardContext& c, uint32_t axis) {
    if (axis >= static_cast<uint32_t>(kMaxAxes)) return 1.0;
    const double e = c.m_dfEquiv[axis];
    return e > 0.0 ? e : 1.0;
}

// The same, with the repair stored.
inline double repair_equiv(CardContext& c, uint32_t axis) {
    const double e = equiv_as_repaired(c, axis);
    if (axis < static_cast<uint32_t>(kMaxAxes)) c.m_dfEquiv[axis] = e;
    return e;
}

// The status of a call that scaled by equiv_as_repaired: the repair is stored unless the call
// was refused (2).
inline uint16_t repair_unless_refused(CardContext& c, uint32_t axis, uint16_t status) {
    if (status != kRefusedStatus) repair_equiv(c, axis);
    return status;
}

}  // namespace mh::card
