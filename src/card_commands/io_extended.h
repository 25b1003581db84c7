// IO settings the card interface sends without a model back-end in between: input counters of
// the card (2000-2004, 807, 808) and of fieldbus nodes (978-982), DA and PWM curves of a list
// (837-842), node DA outputs (835, 836, 942-946).
// Each takes the card first, then the caller's values in the order of its exported call, and
// returns the exchange status; replies are read only on status 0. Counts past a request's
// slots give 2 before anything is built. Readers of a count from the reply take the caller's
// capacity and copy min(count, slots, what the reply carries, capacity) entries.
#pragma once

#include <cstdint>

#include "card_access/card_context.h"
#include "card_commands/layout.h"

namespace mh::cardcmd {

inline constexpr uint16_t kCmdSetIoCountProfile = 2000;
inline constexpr uint16_t kCmdGetIoCountProfile = 2001;
inline constexpr uint16_t kCmdSetNodeDaFollowSpeedExtern = 835;
inline constexpr uint16_t kCmdGetNodeDaFollowSpeedExtern = 836;
inline constexpr uint16_t kCmdSetDaCurve = 837;
inline constexpr uint16_t kCmdDaCurveControl = 838;
inline constexpr uint16_t kCmdGetDaCurve = 839;
inline constexpr uint16_t kCmdSetPwmCurve = 840;
inline constexpr uint16_t kCmdGetPwmCurve = 841;
inline constexpr uint16_t kCmdPwmCurveControl = 842;
inline constexpr uint16_t kCmdSetNodeDaTimedOutput = 942;

inline constexpr uint32_t kIoCountListMax = 65;
inline constexpr uint32_t kNodeDaSegmentsMax = 64;
inline constexpr uint32_t kNodeDaTimedPoints = 10;

// One point of a DA or PWM curve (8 bytes on the wire).
struct CurvePoint {
    float value;
    float t_ms;
};
static_assert(sizeof(CurvePoint) == 8);
// Points of one curve request: as many as fit its exchange after the fixed fields.
inline constexpr uint32_t kDaCurvePointsMax =
    (card::exchange_limits(card::ExchangeVariant::kStandard).request_bytes - 20) / sizeof(CurvePoint);
inline constexpr uint32_t kPwmCurvePointsMax =
    (card::exchange_limits(card::ExchangeVariant::kStandard).request_bytes - 28) / sizeof(CurvePoint);

// ---- input counters of the card ----
// 2000: (channel, word_param, byte_param, int_param, long_param, list, list_len, flag_param).
uint16_t Io_SetIoCountProfile(card::CardContext* ctx, uint16_t channel, uint32_t word_param, uint8_t byte_param,
                              double int_param, double long_param, const uint16_t* list, uint16_t list_len,
                              uint8_t flag_param);
// 2001: `list` holds `capacity` entries; `list_len` gets the entries copied.
uint16_t Io_GetIoCountProfile(card::CardContext* ctx, uint16_t channel, uint16_t* word_param, uint16_t* byte_param,
                              double* int_param, double* long_param, uint16_t* list, uint32_t capacity,
                              uint16_t* list_len, uint16_t* flag_param);
MH_CARD_SETTER(Io_SetIoCountEnable, 2002, 12, kStandard, (uint16_t, uint16_t), in(6, Wire::kU16, 0),
    in(8, Wire::kU16, 1));
MH_CARD_SETTER(Io_ClearIoCount, 2003, 8, kStandard, (uint16_t), in(6, Wire::kU16, 0));
MH_CARD_QUERY(Io_GetIoCountValueExtern, 2004, 8, kStandard, (uint16_t), (int32_t*), in(6, Wire::kU16, 0),
    out(12, Wire::kI32, 0));
// 807: (bitno, CountValue).
MH_CARD_SETTER(Io_PresetIoCountValue, 807, 16, kStandard, (uint16_t, int32_t), in(12, Wire::kU16, 0),
    in(8, Wire::kI32, 1));
MH_CARD_QUERY(Io_GetIoCountValue, 808, 8, kStandard, (uint16_t), (int32_t*), in(6, Wire::kU16, 0),
    out(12, Wire::kI32, 0));

// ---- input counters of fieldbus nodes: (PortNum, NodeID, BitNo, ...) ----
MH_CARD_SETTER(Bus_SetNodeIoCountMode, 978, 18, kStandard, (uint16_t, uint16_t, uint16_t, uint16_t, uint16_t),
    in(6, Wire::kU16, 0), in(8, Wire::kU16, 1), in(10, Wire::kU16, 2), in(12, Wire::kU16, 3), in(14, Wire::kU16, 4));
MH_CARD_QUERY(Bus_GetNodeIoCountMode, 980, 14, kStandard, (uint16_t, uint16_t, uint16_t), (uint16_t*, uint16_t*),
    in(6, Wire::kU16, 0), in(8, Wire::kU16, 1), in(10, Wire::kU16, 2), out(12, Wire::kU16, 0),
    out(14, Wire::kU16, 1));
MH_CARD_SETTER(Bus_SetNodeIoCountValue, 981, 16, kStandard, (uint16_t, uint16_t, uint16_t, uint16_t),
    in(6, Wire::kU16, 0), in(8, Wire::kU16, 1), in(10, Wire::kU16, 2), in(12, Wire::kU16, 3));
MH_CARD_QUERY(Bus_GetNodeIoCountValue, 982, 14, kStandard, (uint16_t, uint16_t, uint16_t), (uint16_t*),
    in(6, Wire::kU16, 0), in(8, Wire::kU16, 1), in(10, Wire::kU16, 2), out(12, Wire::kU16, 0));

// ---- DA and PWM curves of a list ----
// 837, 20 + 8n: (crd, curve_no, ctrl_mode, n, points).
uint16_t Io_SetDaCurve(card::CardContext* ctx, uint16_t crd, uint16_t curve_no, uint16_t ctrl_mode, uint16_t n,
                       const CurvePoint* points);
// 839: `points` holds `capacity` entries; `n` gets the points copied.
uint16_t Io_GetDaCurve(card::CardContext* ctx, uint16_t crd, uint16_t curve_no, uint16_t* ctrl_mode, uint16_t* n,
                       CurvePoint* points, uint32_t capacity);
// 838 and the caller's id (842): (crd, curve_no, channel, mode, value, mark).
MH_CARD_SETTER(Io_DaCurveControl, kCmdDaCurveControl, 24, kStandard,
    (uint16_t, uint16_t, uint16_t, uint16_t, float, int32_t), in(6, Wire::kU16, 0), in(8, Wire::kU16, 1),
    in(10, Wire::kU16, 2), in(12, Wire::kU16, 3), in(16, Wire::kF32, 4), in(20, Wire::kI32, 5));
uint16_t Io_PwmCurveControl(card::CardContext* ctx, uint16_t crd, uint16_t curve_no, uint16_t pwm_channel,
                            uint16_t mode, float value, int32_t mark, uint16_t command);
// 840, 28 + 8n: (crd, curve_no, fl_mode, ctrl_mode, const_ctrl_value, n, points).
uint16_t Io_SetPwmCurve(card::CardContext* ctx, uint16_t crd, uint16_t curve_no, uint16_t fl_mode,
                        uint16_t ctrl_mode, float const_ctrl_value, uint16_t n, const CurvePoint* points);
// 841: fills ctrl_mode, n and the points only (the reply's place of fl_mode and the constant
// value is not known); `points` holds `capacity` entries.
uint16_t Io_GetPwmCurve(card::CardContext* ctx, uint16_t crd, uint16_t curve_no, uint16_t* ctrl_mode, uint16_t* n,
                        CurvePoint* points, uint32_t capacity);

// ---- node DA outputs ----
// 835 (528 bytes): (node_id, da_channel, axis, mode, n, vel, value), the f64 values sent as f32;
// n above 64 gives 2.
uint16_t Io_SetNodeDaFollowSpeedExtern(card::CardContext* ctx, uint16_t node_id, uint16_t da_channel, uint16_t axis,
                                       uint16_t mode, uint16_t n, const double* vel, const double* value);
// 836: `vel` and `value` hold `capacity` entries; `n` gets the entries copied.
uint16_t Io_GetNodeDaFollowSpeedExtern(card::CardContext* ctx, uint16_t node_id, uint16_t da_channel, uint16_t* axis,
                                       uint16_t* mode, uint16_t* n, double* vel, double* value, uint32_t capacity);
// 942: (PortNum, NodeNum, Group, Target_Time[10], Target_Voltage[10]).
uint16_t Io_SetNodeDaTimedOutput(card::CardContext* ctx, uint16_t port, uint16_t node, uint16_t group,
                                 const uint16_t* target_time, const uint16_t* target_voltage);
MH_CARD_SETTER(Io_SetNodeDaConfigure, 943, 16, kStandard, (uint16_t, uint16_t, uint16_t, uint16_t),
    in(6, Wire::kU16, 0), in(8, Wire::kU16, 1), in(10, Wire::kU16, 2), in(12, Wire::kU16, 3));
MH_CARD_SETTER(Io_SetNodeDaEnable, 944, 16, kStandard, (uint16_t, uint16_t, uint16_t, uint16_t),
    in(6, Wire::kU16, 0), in(8, Wire::kU16, 1), in(10, Wire::kU16, 2), in(12, Wire::kU16, 3));
MH_CARD_SETTER(Io_SetNodeDaStop, 945, 16, kStandard, (uint16_t, uint16_t, uint16_t), in(6, Wire::kU16, 0),
    in(8, Wire::kU16, 1), in(10, Wire::kU16, 2));
MH_CARD_SETTER(Io_SetNodeDaMode, 946, 20, kStandard, (uint16_t, uint16_t, uint16_t, uint16_t, uint16_t, uint16_t),
    in(6, Wire::kU16, 0), in(8, Wire::kU16, 1), in(10, Wire::kU16, 2), in(12, Wire::kU16, 3), in(14, Wire::kU16, 4),
    in(16, Wire::kU16, 5));

}  // namespace mh::cardcmd
