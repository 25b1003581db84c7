// Small pieces the analog IO exports share: a parameter read into a caller's value that is
// cleared first, and the curve points of the interface as the encoders see them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "card_commands/card_params.h"
#include "card_api/status.h"
#include "card_commands/analog_io.h"
#include "motionhost/kar.h"

namespace mh::cardapi {

// The parameter type of a one-argument lambda.
template <class F>
struct lambda_arg : lambda_arg<decltype(&F::operator())> {};
template <class C, class R, class A>
struct lambda_arg<R (C::*)(A) const> {
    using type = A;
};

// Clears *out, reads through read(&raw) and stores raw on success; a null out gives 2.
template <class T, class Read>
uint16_t read_param_into(T* out, Read read) {
    if (out == nullptr) return kBadArgument;
    *out = T{};
    using Raw = std::remove_pointer_t<typename lambda_arg<Read>::type>;  // the accessor's value type
    Raw raw{};
    const uint16_t status = read(&raw);
    if (status == kOk) *out = static_cast<T>(raw);
    return status;
}

// One parameter written with the accessor of the value's width.
inline uint16_t param_set(card::CardContext& c, uint16_t id, uint16_t index, uint8_t v) {
    return card::MSetting_SetParamU8(&c, id, index, v);
}
inline uint16_t param_set(card::CardContext& c, uint16_t id, uint16_t index, uint16_t v) {
    return card::MSetting_SetParamU16(&c, id, index, v);
}
inline uint16_t param_set(card::CardContext& c, uint16_t id, uint16_t index, int32_t v) {
    return card::MSetting_SetParamI32(&c, id, index, v);
}

// The accessors by the width of the card's value.
inline uint16_t param_read(card::CardContext& c, uint16_t id, uint16_t index, uint8_t* v) {
    return card::MSetting_ReadParamU8(&c, id, index, v);
}
inline uint16_t param_read(card::CardContext& c, uint16_t id, uint16_t index, uint16_t* v) {
    return card::MSetting_ReadParamU16(&c, id, index, v);
}
inline uint16_t param_read(card::CardContext& c, uint16_t id, uint16_t index, int32_t* v) {
    return card::MSetting_ReadParamI32(&c, id, index, v);
}
inline uint16_t param_read(card::CardContext& c, uint16_t id, uint16_t index, double* v) {
    return card::MSetting_ReadParamF32(&c, id, index, v);
}
// An index with bit 7 set, cut to 8 bits: the second item an index names (an axis's extra
// counter, a coordinate system's stop time on the older command set).
constexpr uint16_t with_bit7(uint16_t index) { return static_cast<uint16_t>((index | 0x80U) & 0xFFU); }

// A parameter of width Raw into a caller's value that is cleared first.
template <class Raw, class T>
uint16_t param_get(card::CardContext& c, uint16_t id, uint16_t index, T* out) {
    return read_param_into(out, [&](Raw* v) { return param_read(c, id, index, v); });
}

static_assert(sizeof(KarCtrlPoint) == sizeof(cardcmd::CurvePoint));
static_assert(offsetof(KarCtrlPoint, t_ms) == offsetof(cardcmd::CurvePoint, t_ms));
inline const cardcmd::CurvePoint* curve_points(const KarCtrlPoint* p) {
    return reinterpret_cast<const cardcmd::CurvePoint*>(p);
}
inline cardcmd::CurvePoint* curve_points(KarCtrlPoint* p) { return reinterpret_cast<cardcmd::CurvePoint*>(p); }

}  // namespace mh::cardapi
