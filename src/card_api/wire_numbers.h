// Doubles that become integers in the card exports.
//
// On the way to a request: every double that travels as an integer (whole, in thousandths, ms)
// goes through one `ToIntegers` of the call. Each conversion gives the integer, or, for a NaN, an
// infinity or a value beyond the integer's range, marks the whole set failed: the call then
// gives 2 before its first request, so nothing is sent. Nothing saturates.
//
// Never sent: a double the card answered, handed to the caller in an int32 output, or kept in a
// host cache (`host_i32`): cut toward zero, beyond int32's range the nearest end, a NaN 0.
#pragma once

#include <cstdint>

#include "platform/numeric.h"

namespace mh::cardapi {

class ToIntegers {
public:
    // Truncated toward zero.
    template <class Int = int32_t>
    Int trunc(double v) {
        Int out{};
        if (!platform::checked_trunc(v, &out)) ok_ = false;
        return out;
    }
    // Times 1000, truncated toward zero.
    template <class Int = int32_t>
    Int thousandths(double v) {
        return trunc<Int>(v * 1000.0);
    }
    // Rounded half away from zero.
    template <class Int = int32_t>
    Int round(double v) {
        Int out{};
        if (!platform::checked_round_half_away(v, &out)) ok_ = false;
        return out;
    }
    // False once any conversion did not fit.
    bool ok() const { return ok_; }

private:
    bool ok_ = true;
};

// not sent: a value the card answered or the host keeps
inline int32_t host_i32(double v) { return platform::saturating_trunc<int32_t>(v); }

}  // namespace mh::cardapi
