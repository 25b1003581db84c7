// Positions in user units sent as whole numbers of 10^-d units: the scale, the two roundings of
// the list requests and the guarded conversion that refuses a value outside the wire integer.
#pragma once

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "card_access/packet_codec.h"
#include "platform/numeric.h"

namespace mh::cardcmd {

enum class Rounding : uint8_t {
    kBiased,     // x > 0: trunc(x + 0.001), x < 0: trunc(x - 0.001), 0 stays 0
    kTruncated,  // trunc(x)
};

// 10^d, built as the card's firmware builds it: 1.0 multiplied by 10, d times.
inline double decimal_scale(uint16_t d) {
    double scale = 1.0;
    for (uint16_t i = 0; i < d; ++i) scale *= 10.0;
    return scale;
}

// (v - origin) x scale, rounded; false when the result is not a number or does not fit Int.
template <class Int>
bool scale_value(double v, double origin, double scale, Rounding rounding, Int* out) {
    constexpr double kBias = 0.001;
    double x = (v - origin) * scale;
    if (rounding == Rounding::kBiased) {
        if (x > 0.0) x += kBias;
        else if (x < 0.0) x -= kBias;
    }
    return std::isfinite(x) && platform::checked_trunc(x, out);
}

// n values against the origin slots (none when `origin` is null); false at the first that does
// not fit, and `out` must then be ignored.
template <class Int>
bool scale_values(const double* v, size_t n, const double* origin, double scale, Rounding rounding, Int* out) {
    for (size_t i = 0; i < n; ++i)
        if (!scale_value(v[i], origin != nullptr ? origin[i] : 0.0, scale, rounding, &out[i])) return false;
    return true;
}

// v x factor in the integer field Int at `off` (truncated toward zero unless the field's rule
// rounds): a NaN, an infinity or a result beyond the field fails the request (2, nothing sent).
template <class Int>
void put_scaled(card::PacketWriter& w, size_t off, double v, double factor,
                platform::ScaleRounding rounding = platform::ScaleRounding::kTruncate) {
    Int x{};
    if (!platform::checked_scaled(v, factor, rounding, &x)) {
        w.writer().fail();
        return;
    }
    if constexpr (std::is_same_v<Int, int64_t>) w.i64(off, x);
    else if constexpr (std::is_same_v<Int, uint32_t>) w.u32(off, x);
    else w.i32(off, x);
}

// Writes n values one after another from `off`.
template <class Int>
void put_values(card::PacketWriter& w, size_t off, const Int* v, size_t n) {
    for (size_t i = 0; i < n; ++i) {
        if constexpr (sizeof(Int) == 8) w.i64(off + 8 * i, static_cast<int64_t>(v[i]));
        else w.i32(off + 4 * i, static_cast<int32_t>(v[i]));
    }
}

}  // namespace mh::cardcmd
