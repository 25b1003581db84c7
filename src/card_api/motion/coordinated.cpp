// The helpers both coordinated-move files use: the axis-count check and the conversion of user units into pulses.
#include <cstdint>

#include "card_api/motion/coordinated.h"
#include "platform/numeric.h"

namespace mh::cardapi {

bool axes_fit_card(const mh::card::CardContext& c, uint16_t n, const uint16_t* axes, const void* values) {
    return n <= c.m_byAxisNum && (n == 0 || (axes != nullptr && values != nullptr));
}

bool pulses_of(const mh::card::CardContext& c, uint16_t n, const uint16_t* axes, const double* values, int32_t* out) {
    for (uint16_t i = 0; i < n; ++i) {
        const double equiv = axes[i] < mh::card::kMaxAxes ? c.m_dfEquiv[axes[i]] : 0.0;
        if (!platform::checked_trunc(values[i] * equiv, &out[i])) return false;
    }
    return true;
}

}  // namespace mh::cardapi
