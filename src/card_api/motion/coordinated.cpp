// The helpers both coordinated-move files use: the card families that take a move through
// another form, the axis-count check and the conversion of user units into pulses.
#include <cstdint>

#include "card_api/motion/coordinated.h"
#include "platform/numeric.h"

namespace mh::cardapi {

bool family_9a14(uint32_t type) { return type == 0x9A14 || type == 0x9B14 || type == 0x9053 || type == 0x9C14; }
bool family_9d14(uint32_t type) { return type == 0x9D14 || type == 0x9E14 || type == 0x9F14 || type == 0xA014; }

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
