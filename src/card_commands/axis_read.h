// Axis reads and sets: command position, encoder count, target position and current speed of an
// axis (or of all axes, axis 255), the position and encoder setters, the handwheel encoder, the
// vector speed of a coordinate system; three readers that take an axis value straight from the
// card's windows; and the selector that decides which path a fast read takes.
//
// The older command set (type not 0x9647, information kind 3) answers positions and counts as
// i32, the newer one as i64. Readers of all axes copy min(the card's axis count, 128, what the
// reply carries, the caller's capacity) values and report how many through `count`; a reply
// without a value for every mapped axis the caller is handed gives 18. Every reader gives 18 for
// a reply short of what it reads and writes its outputs only on success.
#pragma once

#include <cstdint>

#include "card_access/card_context.h"
#include "card_commands/layout.h"
#include "card_commands/motion.h"

namespace mh::cardcmd {

inline constexpr uint8_t kAllAxes = 255;
inline constexpr uint32_t kAxisReadAllMax = 128;

inline constexpr uint16_t kCmdGetPosition = 11;
inline constexpr uint16_t kCmdGetEncoder = 12;
inline constexpr uint16_t kCmdSetPosition = 13;
inline constexpr uint16_t kCmdSetEncoder = 14;
inline constexpr uint16_t kCmdGetTargetPosition = 15;
inline constexpr uint16_t kCmdReadCurrentSpeed = 18;
inline constexpr uint16_t kCmdReadCurrentSpeedNew = 710;
inline constexpr uint16_t kCmdReadVectorSpeed = 56;
inline constexpr uint16_t kCmdGetHandwheelEncoderPositonV2 = 1081;
inline constexpr uint16_t kCmdSetHandwheelEncoderPositon = 1027;

// 11 for one axis: i64 (newer) or i32 widened (older) at 12.
uint16_t Axis_GetPosition(card::CardContext* ctx, uint16_t axis, int64_t* out);
// 11 with 255: raw i64 values for the card's axes.
uint16_t Axis_GetPositionAll(card::CardContext* ctx, int64_t* out, uint32_t capacity, uint32_t* count);
// 11 with 255: i64 thousandths / 1000 for m_byAxisMapCount axes.
uint16_t Axis_GetPositionAllUnit(card::CardContext* ctx, double* out, uint32_t capacity, uint32_t* count);

// 12: the count itself; 0 when the read fails.
int64_t Axis_GetEncoder(card::CardContext* ctx, uint16_t axis);
// 12 with the status: i64 (newer) or i32 widened (older).
uint16_t Axis_ReadEncoder(card::CardContext* ctx, uint16_t axis, int64_t* out);
// 12, newer command set only (24 and nothing sent on the older one): one i64, or for axis 255
// one per axis.
uint16_t Axis_GetEncoderWide(card::CardContext* ctx, uint16_t axis, int64_t* out, uint32_t capacity, uint32_t* count);

MH_TWO_FORM_ROWS(Axis_SetPosition, kCmdSetPosition);
MH_TWO_FORM_ROWS(Axis_SetEncoder, kCmdSetEncoder);
inline uint16_t Axis_SetPosition(card::CardContext* ctx, uint16_t axis, int64_t value) {
    return send_two_form(ctx, Axis_SetPositionOlder_layout, Axis_SetPositionNewer_layout, axis, value);
}
inline uint16_t Axis_SetEncoder(card::CardContext* ctx, uint16_t axis, int64_t value) {
    return send_two_form(ctx, Axis_SetEncoderOlder_layout, Axis_SetEncoderNewer_layout, axis, value);
}

// 15: the i32 target; 0 when the exchange fails or the reply is short of it.
int32_t Axis_GetTargetPositionLegacy(card::CardContext* ctx, uint16_t axis);
// 15: newer: i64 (one per axis for 255); older: the i32 widened.
uint16_t Axis_GetTargetPosition(card::CardContext* ctx, uint16_t axis, int64_t* out, uint32_t capacity,
                                uint32_t* count);

// 18 and 710: raw 32-bit words (integers on the older command set, f32 on the newer). One axis:
// the two words at 12 and 16 (capacity at least 2); axis 255: one word per axis. A reply short of
// them gives 18 and writes nothing.
uint16_t Axis_ReadCurrentSpeed(card::CardContext* ctx, uint16_t axis, uint32_t* words, uint32_t capacity,
                               uint32_t* count);
uint16_t Axis_ReadCurrentSpeedNew(card::CardContext* ctx, uint16_t axis, uint32_t* words, uint32_t capacity,
                                  uint32_t* count);
// The same reads handed up as f32 values (the newer command set), under the same rules.
uint16_t Axis_ReadCurrentSpeedF32(card::CardContext* ctx, uint16_t axis, float* values, uint32_t capacity,
                                  uint32_t* count);
uint16_t Axis_ReadCurrentSpeedNewF32(card::CardContext* ctx, uint16_t axis, float* values, uint32_t capacity,
                                     uint32_t* count);
// 710 sent as a read, its answer not read: the card's status only (any reply length).
uint16_t Axis_AskCurrentSpeedNew(card::CardContext* ctx, uint16_t axis);

MH_CARD_QUERY(Motion_ReadVectorSpeed, kCmdReadVectorSpeed, 8, kStandard, (uint16_t), (double*), in(6, Wire::kU8, 0),
              out(12, Wire::kF64, 0));

// ---- handwheel encoder ----
// 1026: the i64 at 12; 0 when the exchange fails or the reply is short of it.
int64_t Motion_GetHandwheelEncoderPositon(card::CardContext* ctx, uint16_t axis);
MH_CARD_QUERY(Motion_GetHandwheelEncoderPositonV2, kCmdGetHandwheelEncoderPositonV2, 8, kStandard, (uint16_t),
              (int64_t*), in(6, Wire::kU16, 0), out(12, Wire::kI64, 0));
// 1027 and 1082: +8 i64 position, +16 u8 axis; a diagnostic line after the exchange when the
// card log is on.
MH_CARD_LAYOUT(Motion_SetHandwheelEncoderPositonRow, kCmdSetHandwheelEncoderPositon, 20, kStandard,
               in(8, Wire::kI64, 1), in(16, Wire::kU8, 0));
uint16_t Motion_SetHandwheelEncoderPositon(card::CardContext* ctx, uint16_t axis, int64_t position);
uint16_t Motion_SetHandwheelEncoderPositonV2(card::CardContext* ctx, uint16_t axis, int64_t position);

// ---- register readers (no command; each under the command lock) ----

// Window 0, the i64 at 0x1022 + 8 x axis. Usable only where the read stays inside window 0.
bool Axis_PositionRegisterUsable(const card::CardContext& c, uint32_t axis);
int64_t Axis_ReadPositionRegister(card::CardContext* ctx, uint16_t axis);
// Register window: i32 at 4 x axis and at 0x100 + 4 x axis, sign-extended; 0 when not readable.
int64_t Axis_ReadPositionRegisterBar2(card::CardContext* ctx, uint16_t axis);
int64_t Axis_ReadEncoderRegisterBar2(card::CardContext* ctx, uint16_t axis);

// ---- fast-read selector ----

enum class FastReadKind : uint16_t { kPosition = 0, kEncoder = 1, kSpeed = 2, kTarget = 3 };
enum class FastRead : uint8_t {
    kByCommand = 0,
    kBar2 = 1,              // the register readers of the 0x9647 family
    kStatusArea = 2,        // the window-0 status block
    kQ9862 = 3,             // the 0x9862 register readers
    kBar2EncoderInput = 4,  // BAR2 encoder, divided by the counter input mode's factor (hardware 0x1F67)
};
inline constexpr uint32_t kHardwareId1F67 = 0x1F67;

// Reads only host fields. A card number above 15 and an axis of 128 or more (beyond the host
// caches the choice depends on) answer "by command".
FastRead Axis_SelectFastRead(uint16_t card_no, uint16_t axis, uint16_t kind);

}  // namespace mh::cardcmd
