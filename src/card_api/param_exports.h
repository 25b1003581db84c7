// The one helper family of the parameter exports: exports that write or read card parameters
// (ids from cardcmd::param, card_commands/param_ids.h) go through these, never through the
// MSetting_ accessors by hand.
//
//   param_set / param_fits          one parameter, held to its width (card_commands/param_widths.h)
//   param_read                      one parameter by the width of the card's value
//   param_value<T>                  the value itself, the accessor's failure value on a failure
//   param_set_pair / _read_pair / param_read2 / param_set_raw / param_read_raw
//                                   two values, two indexes, the raw 32-bit word
//   param_get<Raw>                  a parameter of width Raw into a caller's value, written on success
//   param_get_cleared<Raw>          the same, the value cleared before the exchange
//   read_param_into                 the same over any accessor (pairs, two-index parameters)
//   with_bit7                       the second item an index names
//   param_set_export / _get_export  a whole export: with_card (a bad card logged), the accessor,
//                                   KAR_LOG "<name>:CardNo:%d,<index>:%d,<value>:%d" (%f for a double)
//   param_u16_set_export / _get_export / param_u16_enable_or_unknown_export
//                                   16-bit exports whose bad card number is silent (card_ctx)
//
// The log names (ParamLogNames) are the export's and its arguments' as the caller gives them.
#pragma once

#include <concepts>
#include <cstdint>
#include <initializer_list>
#include <type_traits>

#include "card_api/call_log.h"
#include "card_api/frame.h"
#include "card_api/status.h"
#include "card_commands/card_params.h"
#include "card_commands/param_widths.h"
#include "wire/bytes.h"

namespace mh::cardapi {

// ---- the accessors by width ----

// The parameter type of a one-argument lambda.
template <class F>
struct lambda_arg : lambda_arg<decltype(&F::operator())> {};
template <class C, class R, class A>
struct lambda_arg<R (C::*)(A) const> {
    using type = A;
};

// Reads through read(&raw) and stores raw in *out on success only (a failed read leaves *out as
// it was); a null out gives 2.
template <class T, class Read>
uint16_t read_param_into(T* out, Read read) {
    if (out == nullptr) return kBadArgument;
    using Raw = std::remove_pointer_t<typename lambda_arg<Read>::type>;  // the accessor's value type
    Raw raw{};
    const uint16_t status = read(&raw);
    if (status == kOk) *out = static_cast<T>(raw);
    return status;
}

// Reads through read(&raw) into a local and stores it in *out, when out is given, only on
// success: a failed read (a reply short of the value included) leaves *out as it was.
template <class T, class Read>
uint16_t store_on_success(T* out, Read read) {
    using Raw = std::remove_pointer_t<typename lambda_arg<Read>::type>;  // the accessor's value type
    Raw raw{};
    const uint16_t status = read(&raw);
    if (status == kOk && out != nullptr) *out = static_cast<T>(raw);
    return status;
}

// One parameter written with the caller's value: an integer as the parameter's value word, a
// double as an f32. The width is the parameter's own (card_commands/param_widths.h), never the
// C++ type's: a value beyond it, or below 0 for a byte or a 16-bit parameter, gives 2 and nothing
// is sent (the one setter, MSetting_SetParam, holds every write to it).
template <std::integral T>
uint16_t param_set(card::CardContext& c, uint16_t id, uint16_t index, T v) {
    if constexpr (std::is_signed_v<T>) {
        if (const auto word = wire::checked_field<int32_t>(v)) return card::MSetting_SetParamI32(&c, id, index, *word);
    } else {
        if (const auto word = wire::checked_field<uint32_t>(v)) return card::MSetting_SetParam(&c, id, index, *word);
    }
    return kBadArgument;
}
inline uint16_t param_set(card::CardContext& c, uint16_t id, uint16_t index, double v) {
    return card::MSetting_SetParamF32(&c, id, index, v);
}
// Whether a caller's integer fits the parameter, for a call that must know before its first
// request (a call that writes more than one thing).
template <std::integral T>
constexpr bool param_fits(uint16_t id, T v) {
    return cardcmd::param::fits_width(id, v);
}
// Whether an index fits every listed parameter's index (a byte for most, card_commands/
// param_widths.h), for a call that must know before its first request, or that reads through an
// accessor handing back a failure value where the refusal would be lost.
inline bool param_index_fits(std::initializer_list<uint16_t> ids, uint16_t index) {
    return cardcmd::param::index_fits_all(ids, index);
}

// One parameter of the card's width Wire from the caller's value at its own width: a value the
// parameter cannot hold gives 2 and nothing is sent (a caller's 300 never sets 44).
template <class Wire, class T>
uint16_t param_set_as(card::CardContext& c, uint16_t id, uint16_t index, T value) {
    if constexpr (std::is_same_v<Wire, uint8_t>) {
        return card::MSetting_SetParamU8(&c, id, index, value);
    } else if constexpr (std::is_same_v<Wire, uint16_t>) {
        return card::MSetting_SetParamU16(&c, id, index, value);
    } else if constexpr (std::is_same_v<Wire, int32_t> && std::is_integral_v<T>) {
        if (!wire::fits_field<int32_t>(value)) return kBadArgument;
        return card::MSetting_SetParamI32(&c, id, index, static_cast<int32_t>(value));
    } else {
        static_assert(std::is_same_v<Wire, double>, "a u8, u16, i32 or f32 parameter");
        return card::MSetting_SetParamF32(&c, id, index, static_cast<double>(value));
    }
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
// Two values under one index (the PWM start and stop modes, a node's DA follow enable: a 16-bit
// first value and a 32-bit second one), a value under two indexes, and the raw 32-bit word.
inline uint16_t param_set_pair(card::CardContext& c, uint16_t id, uint16_t index, uint16_t first, uint32_t second) {
    return card::MSetting_SetParamU16Pair(&c, id, index, first, second);
}
inline uint16_t param_read_pair(card::CardContext& c, uint16_t id, uint16_t index, uint16_t* first, uint16_t* second) {
    return card::MSetting_ReadParamPairU16(&c, id, index, first, second);
}
inline uint16_t param_read2(card::CardContext& c, uint16_t id, uint16_t first_index, uint16_t second_index,
                            uint32_t* v) {
    return card::MSetting_GetParam2(&c, id, first_index, second_index, v);
}
inline uint16_t param_set_raw(card::CardContext& c, uint16_t id, uint16_t index, uint32_t v) {
    return card::MSetting_SetParam(&c, id, index, v);
}
inline uint16_t param_read_raw(card::CardContext& c, uint16_t id, uint16_t index, uint32_t* v) {
    return card::MSetting_GetParam(&c, id, index, v);
}
// The value itself, or the accessor's failure value (0xFF, 0xFFFF, ...) when the read failed.
template <class T>
T param_value(card::CardContext& c, uint16_t id, uint16_t index) {
    if constexpr (std::is_same_v<T, uint8_t>) return card::MSetting_GetParamU8(&c, id, index);
    else if constexpr (std::is_same_v<T, uint16_t>) return card::MSetting_GetParamU16(&c, id, index);
    else {
        static_assert(std::is_same_v<T, double>, "a u8, u16 or f32 parameter");
        return card::MSetting_GetParamF32(&c, id, index);
    }
}

// An index with bit 7 set, in 8 bits: the second item an index names (an axis's extra counter, a
// coordinate system's stop time on the older command set). The host composes the byte; an index
// of 128 or more has no second item and its callers must refuse it before.
constexpr uint16_t with_bit7(uint16_t index) { return wire::low_bits<8>(index | 0x80U); }
// Whether an index has that second item: below 128 (an index with bit 7 set already would name
// another item's second, or leave the byte).
constexpr bool has_second_item(uint16_t index) { return index < 0x80U; }

// A parameter of width Raw into a caller's value, written only when the read succeeded.
template <class Raw, class T>
uint16_t param_get(card::CardContext& c, uint16_t id, uint16_t index, T* out) {
    return read_param_into(out, [&](Raw* v) { return param_read(c, id, index, v); });
}
// The same for the getters that clear the caller's value before the exchange (it reads 0 after a
// failure); a null value gives 2.
template <class Raw, class T>
uint16_t param_get_cleared(card::CardContext& c, uint16_t id, uint16_t index, T* out) {
    if (out != nullptr) *out = T{};
    return param_get<Raw>(c, id, index, out);
}

// ---- whole exports ----

// Log names of one parameter export: the export, its index argument, its value argument.
struct ParamLogNames {
    const char* name;
    const char* index;
    const char* value;
};

inline uint16_t param_u16_set_export(const ParamLogNames& n, uint16_t id, uint16_t CardNo, uint16_t index,
                                     uint16_t value) {
    card::CardContext* c = card_ctx(CardNo);
    if (c == nullptr) return kBadCard;
    const uint16_t status = card::MSetting_SetParamU16(c, id, index, value);
    KAR_LOG(status, "%s:CardNo:%d,%s:%d,%s:%d", n.name, CardNo, n.index, index, n.value, value);
    return status;
}

// The reader's value is the card's on success; a failed read (a reply short of the value
// included) leaves it as it was. A null out-value gives `null_status` and sends nothing.
inline uint16_t param_u16_get_export(const ParamLogNames& n, uint16_t id, uint16_t null_status, uint16_t CardNo,
                                     uint16_t index, uint16_t* value) {
    card::CardContext* c = card_ctx(CardNo);
    if (c == nullptr) return kBadCard;
    if (value == nullptr) return null_status;
    const uint16_t status =
        store_on_success(value, [&](uint16_t* v) { return card::MSetting_ReadParamU16(c, id, index, v); });
    KAR_LOG(status, "%s:CardNo:%d,%s:%d,%s:%d", n.name, CardNo, n.index, index, n.value, *value);
    return status;
}

// The readers that return 0 always: the value, or 0xFFFF when the read failed; logged only when
// OutputEnable is on.
inline uint16_t param_u16_enable_or_unknown_export(const ParamLogNames& n, uint16_t id, uint16_t CardNo, uint16_t index,
                                                   uint16_t* enable) {
    card::CardContext* c = card_ctx(CardNo);
    if (c == nullptr) return kBadCard;
    if (enable == nullptr || !param_index_fits({id}, index)) return kBadArgument;
    *enable = card::MSetting_GetParamU16(c, id, index);
    KAR_LOG_WHEN_ENABLED(kOk, "%s:CardNo:%d,%s:%d,%s:%d", n.name, CardNo, n.index, index, n.value, *enable);
    return kOk;
}
inline uint16_t param_u16_enable_or_unknown_export(const char* name, uint16_t id, uint16_t CardNo, uint16_t index,
                                                   uint16_t* enable) {
    return param_u16_enable_or_unknown_export({name, "axis", "enable"}, id, CardNo, index, enable);
}

// A parameter written as Wire (the card's width) from the caller's value, which the line logs as
// given; the card-number check logs a bad number like any failure.
template <class Wire, class T>
uint16_t param_set_export(const ParamLogNames& n, uint16_t id, uint16_t CardNo, uint16_t index, T value) {
    const uint16_t status =
        with_card(CardNo, [&](card::CardContext& c) { return param_set_as<Wire>(c, id, index, value); });
    if constexpr (std::is_floating_point_v<T>)
        KAR_LOG(status, "%s:CardNo:%d,%s:%d,%s:%f", n.name, CardNo, n.index, index, n.value, value);
    else KAR_LOG(status, "%s:CardNo:%d,%s:%d,%s:%d", n.name, CardNo, n.index, index, n.value, value);
    return status;
}
// A parameter of width Raw read into the caller's value (written on success only, or cleared
// first with `cleared`; a null value gives 2); the line logs the value the caller holds after the call.
template <class Raw, class T>
uint16_t param_get_export(const ParamLogNames& n, uint16_t id, uint16_t CardNo, uint16_t index, T* value,
                          bool cleared = false) {
    const uint16_t status = with_card(CardNo, [&](card::CardContext& c) {
        return cleared ? param_get_cleared<Raw>(c, id, index, value) : param_get<Raw>(c, id, index, value);
    });
    if constexpr (std::is_floating_point_v<T>)
        KAR_LOG(status, "%s:CardNo:%d,%s:%d,%s:%f", n.name, CardNo, n.index, index, n.value, log_out(value));
    else KAR_LOG(status, "%s:CardNo:%d,%s:%d,%s:%d", n.name, CardNo, n.index, index, n.value, log_out(value));
    return status;
}

}  // namespace mh::cardapi
