// Card parameters: a parameter id and a u16 index select one 32- or 64-bit value on the card.
// Read with command 1, written with command 0 (2 on a card attached over Ethernet).
//
//   get            10 bytes: +6 u16 id, +8 u16 index                  -> u32 at 12
//   get, 2 indexes 16 bytes: +6 id, +8 first index, +12 u32 second    -> u32 at 12
//   set            16 bytes: +6 id, +8 index, +12 u32 value
//   set pair       20 bytes: +6 id, +8 index, +12 u32 first, +16 u32 second
//   set 64-bit     20 bytes: +6 id, +8 index, +12 u64 value
//   pair read: u32 at 16 and 20; 64-bit read: u32 low at 12, high at 16.
//
// Every set ends in MSetting_SetParam, which holds the value to its parameter's width
// (param_widths.h): a byte or a 16-bit parameter given more than it keeps gives 2 and nothing is
// sent, whichever typed setter the caller used. The index is held the same way, by the setters and
// the getters alike: the card keeps a byte of it for most parameters, 16 bits for a few
// (param_widths.h, index_fits); a wider one gives 2 and nothing is sent (a getter that returns a
// value hands back its failure value).
//
// Raw functions return the exchange status; a reply too short for the value gives 18. The typed
// wrappers that return a value hide failures behind a fixed failure value (255, 0xFFFF, -1,
// 4294967296.0); callers that must tell them apart use the Read forms, which return the status.
#pragma once

#include <cstdint>

#include "card_access/card_context.h"
#include "card_access/card_status.h"
#include "wire/bytes.h"

namespace mh::card {

inline constexpr uint16_t kCmdParamSet = 0;
inline constexpr uint16_t kCmdParamGet = 1;
inline constexpr uint16_t kCmdParamSetEthernet = 2;

// Failure values of the typed wrappers.
inline constexpr uint8_t kParamFailU8 = 255;
inline constexpr uint16_t kParamFailU16 = 0xFFFF;
inline constexpr int32_t kParamFailI32 = -1;
inline constexpr double kParamFailF32 = 4294967296.0;
inline constexpr uint64_t kParamFailU64 = 0xFFFFFFFFu;

// The set command of the card: 2 when requests are relayed over Ethernet.
inline uint16_t param_set_command(const CardContext& c) {
    return c.m_byConnectType != kConnectPci ? kCmdParamSetEthernet : kCmdParamSet;
}

// Raw get and set.
uint16_t MSetting_GetParam(CardContext* ctx, uint16_t id, uint16_t index, uint32_t* value);
uint16_t MSetting_GetParamPair(CardContext* ctx, uint16_t id, uint16_t index, uint32_t* first, uint32_t* second);
uint16_t MSetting_GetParam64(CardContext* ctx, uint16_t id, uint16_t index, uint64_t* value);
uint16_t MSetting_GetParam2(CardContext* ctx, uint16_t id, uint16_t first_index, uint16_t second_index,
                            uint32_t* value);
uint16_t MSetting_SetParam(CardContext* ctx, uint16_t id, uint16_t index, uint32_t value);
uint16_t MSetting_SetParamPair(CardContext* ctx, uint16_t id, uint16_t index, uint32_t first, uint32_t second);
uint16_t MSetting_SetParam64(CardContext* ctx, uint16_t id, uint16_t index, uint64_t value);

// Typed getters that return the value (the failure value on any failure).
uint8_t MSetting_GetParamU8(CardContext* ctx, uint16_t id, uint16_t index);
uint8_t MSetting_GetParamU8_copy2(CardContext* ctx, uint16_t id, uint16_t index);
uint16_t MSetting_GetParamU16(CardContext* ctx, uint16_t id, uint16_t index);
// The card's status 1954 comes back as the value 1954; other failures give -1.
int32_t MSetting_GetParamU16Or1954(CardContext* ctx, uint16_t id, uint16_t index);
int32_t MSetting_GetParamU16OrMinus1(CardContext* ctx, uint16_t id, uint16_t index);
int32_t MSetting_GetParamI32(CardContext* ctx, uint16_t id, uint16_t index);
double MSetting_GetParamF32(CardContext* ctx, uint16_t id, uint16_t index);

// Typed readers: the value through an out-parameter (the failure value on failure), the status
// as the result.
uint16_t MSetting_ReadParamU8(CardContext* ctx, uint16_t id, uint16_t index, uint8_t* value);
uint16_t MSetting_ReadParamU16(CardContext* ctx, uint16_t id, uint16_t index, uint16_t* value);
uint16_t MSetting_ReadParamU16_copy2(CardContext* ctx, uint16_t id, uint16_t index, int16_t* value);
uint16_t MSetting_ReadParamI32(CardContext* ctx, uint16_t id, uint16_t index, int32_t* value);
uint16_t MSetting_ReadParamF32(CardContext* ctx, uint16_t id, uint16_t index, double* value);
uint16_t MSetting_ReadParamPairU16(CardContext* ctx, uint16_t id, uint16_t index, uint16_t* first, uint16_t* second);

// Typed setters of a byte or a 16-bit value: the value at the caller's width; one the setter
// or the parameter cannot hold (wire::fits_field, then the parameter's width) gives 2 and nothing
// is sent, so a caller's 300 never sets 44. The value travels zero-extended to 32 bits.
template <wire::WireInteger V>
uint16_t MSetting_SetParamU8(CardContext* ctx, uint16_t id, uint16_t index, V value) {
    if (!wire::fits_field<uint8_t>(value)) return kCardBadArgument;
    return MSetting_SetParam(ctx, id, index, wire::low_bits<8>(value));
}
template <wire::WireInteger V>
uint16_t MSetting_SetParamU16(CardContext* ctx, uint16_t id, uint16_t index, V value) {
    if (!wire::fits_field<uint16_t>(value)) return kCardBadArgument;
    return MSetting_SetParam(ctx, id, index, wire::low_bits<16>(value));
}
uint16_t MSetting_SetParamI32(CardContext* ctx, uint16_t id, uint16_t index, int32_t value);
// A NaN, an infinity or a value beyond the f32 range gives 2 and nothing is sent; a value that
// passes NaN and infinities (wire::passing_nonfinite) travels as it is, unless finite beyond the range.
uint16_t MSetting_SetParamF32(CardContext* ctx, uint16_t id, uint16_t index, double value);
uint16_t MSetting_SetParamF32(CardContext* ctx, uint16_t id, uint16_t index, wire::PassingNonFinite<double> value);
uint16_t MSetting_SetParamI32Pair(CardContext* ctx, uint16_t id, uint16_t index, int32_t first, int32_t second);
// Sorting trigger phase: a float (which passes NaN and infinities) and its byte sent as 32 bits.
uint16_t MSetting_SetParamF32U8(CardContext* ctx, uint16_t id, uint16_t index, wire::PassingNonFinite<double> first,
                                uint32_t second);
// PWM mode, node DA follow enable: a 16-bit first value and a 32-bit second one.
uint16_t MSetting_SetParamU16Pair(CardContext* ctx, uint16_t id, uint16_t index, uint16_t first, uint32_t second);
// Speed change of an axis (parameter 5 as a pair): the speed as f32 on newer cards, else as
// i32 = speed x 1000 truncated; the change time as f32.
// A speed or change time beyond the f32 range gives 2 and nothing is sent; ChangeSpeedFits asks first.
bool MSetting_ChangeSpeedFits(const CardContext& ctx, double speed, double change_time);
uint16_t MSetting_SetChangeSpeed(CardContext* ctx, uint16_t axis, double speed, double change_time);

}  // namespace mh::card
