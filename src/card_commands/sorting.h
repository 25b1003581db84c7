// The card's sorting line: pieces on a conveyor axis trigger cameras at fixed positions and blow
// valves further on. Each command has a plain form for the card's single sorting module and an
// `Ex` form that adds the module number as one byte; the device counters have the plain form
// only. Positions are i32 pulses and times i32 in the card's time unit, as the caller gives them.
#pragma once

#include <cstdint>

#include "card_access/card_context.h"
#include "card_commands/card_senders.h"
#include "card_commands/layout.h"

namespace mh::cardcmd {

inline constexpr uint16_t kCmdSortingStart = 420;
inline constexpr uint16_t kCmdSortingClose = 421;
inline constexpr uint16_t kCmdSortingInitConfig = 422;
inline constexpr uint16_t kCmdSortingSetCameraCount = 423;
inline constexpr uint16_t kCmdSortingGetCameraCount = 424;
inline constexpr uint16_t kCmdSortingSetBlowCount = 425;
inline constexpr uint16_t kCmdSortingGetBlowCount = 426;
inline constexpr uint16_t kCmdSortingCameraConfig = 427;
inline constexpr uint16_t kCmdSortingBlowConfig = 428;
inline constexpr uint16_t kCmdSortingBlowStatus = 429;
inline constexpr uint16_t kCmdSortingTrigBlow = 430;
inline constexpr uint16_t kCmdSortingBlowEnable = 431;
inline constexpr uint16_t kCmdSortingPieceConfig = 432;
inline constexpr uint16_t kCmdSortingPieceStatus = 433;
inline constexpr uint16_t kCmdSortingBlowCmdCount = 444;
inline constexpr uint16_t kCmdSortingBlowCmdErrCount = 445;
inline constexpr uint16_t kCmdSortingQueueStatus = 446;

// Slots of the line configuration.
inline constexpr uint32_t kSortingCameras = 18;
inline constexpr uint32_t kSortingValves = 14;
// Most values a device counter read copies.
inline constexpr uint32_t kSortingCounters = 14;

// ---- start and stop: the plain forms carry nothing ----
inline uint16_t Sorting_Start(card::CardContext* ctx) { return card::card_send_id(ctx, kCmdSortingStart); }
inline uint16_t Sorting_Close(card::CardContext* ctx) { return card::card_send_id(ctx, kCmdSortingClose); }
MH_CARD_SETTER(Sorting_StartEx, kCmdSortingStart, 8, kStandard, (uint16_t), in(6, Wire::kU8, 0));
MH_CARD_SETTER(Sorting_CloseEx, kCmdSortingClose, 8, kStandard, (uint16_t), in(6, Wire::kU8, 0));

// ---- line configuration (422, 184 bytes) ----
struct SortingLine {
    uint16_t camera_count;  // at most 18
    const int32_t* camera_pos;
    const uint16_t* camera_io;  // each a byte on the wire
    int32_t camera_time;
    uint16_t camera_trig_level;
    uint16_t blow_count;  // at most 14
    const int32_t* blow_pos;
    const uint16_t* blow_io;
    int32_t blow_time;
    uint16_t blow_trig_level;
    uint16_t axis, dir, check_mode;
};
// More than 18 cameras or 14 valves, or a missing array for a count, gives 2 before building.
uint16_t Sorting_SetInitConfig(card::CardContext* ctx, const SortingLine& line);
uint16_t Sorting_SetInitConfigEx(card::CardContext* ctx, const SortingLine& line, uint16_t module);

// ---- trigger counts ----
// (cameraNum or blowNum, count); the module forms carry the same byte number and add the module
// byte at 12.
MH_CARD_SETTER(Sorting_SetCameraTrigCount, kCmdSortingSetCameraCount, 12, kStandard, (uint16_t, int32_t),
               in(6, Wire::kU8, 0), in(8, Wire::kI32, 1));
MH_CARD_SETTER(Sorting_SetCameraTrigCountEx, kCmdSortingSetCameraCount, 16, kStandard, (uint16_t, int32_t, uint16_t),
               in(6, Wire::kU8, 0), in(8, Wire::kI32, 1), in(12, Wire::kU8, 2));
MH_CARD_SETTER(Sorting_SetBlowTrigCount, kCmdSortingSetBlowCount, 12, kStandard, (uint16_t, int32_t),
               in(6, Wire::kU8, 0), in(8, Wire::kI32, 1));
MH_CARD_SETTER(Sorting_SetBlowTrigCountEx, kCmdSortingSetBlowCount, 16, kStandard, (uint16_t, int32_t, uint16_t),
               in(6, Wire::kU8, 0), in(8, Wire::kI32, 1), in(12, Wire::kU8, 2));
// (first number, count, values): min(count, 18) i32 values copied from reply +12; a reply that
// stops before them gives 18 and nothing is copied. `values` holds min(count, 18) entries.
inline constexpr uint32_t kSortingTrigCounts = 18;
uint16_t Sorting_GetCameraTrigCount(card::CardContext* ctx, uint16_t number, uint16_t count, int32_t* values);
uint16_t Sorting_GetCameraTrigCountEx(card::CardContext* ctx, uint16_t number, uint16_t count, int32_t* values,
                                      uint16_t module);
uint16_t Sorting_GetBlowTrigCount(card::CardContext* ctx, uint16_t number, uint16_t count, int32_t* values);
uint16_t Sorting_GetBlowTrigCountEx(card::CardContext* ctx, uint16_t number, uint16_t count, int32_t* values,
                                    uint16_t module);

// ---- one camera's or valve's configuration: (index) -> pos, trigTime, ioNo, trigLevel ----
MH_CARD_QUERY(Sorting_GetCameraConfig, kCmdSortingCameraConfig, 8, kStandard, (uint16_t),
              (int32_t*, int32_t*, uint8_t*, uint8_t*), in(6, Wire::kU8, 0), out(12, Wire::kI32, 0),
              out(16, Wire::kI32, 1), out(20, Wire::kU8, 2), out(21, Wire::kU8, 3));
MH_CARD_QUERY(Sorting_GetCameraConfigEx, kCmdSortingCameraConfig, 8, kStandard, (uint16_t, uint16_t),
              (int32_t*, int32_t*, uint8_t*, uint8_t*), in(6, Wire::kU8, 0), in(7, Wire::kU8, 1),
              out(12, Wire::kI32, 0), out(16, Wire::kI32, 1), out(20, Wire::kU8, 2), out(21, Wire::kU8, 3));
MH_CARD_QUERY(Sorting_GetBlowConfig, kCmdSortingBlowConfig, 8, kStandard, (uint16_t),
              (int32_t*, int32_t*, uint8_t*, uint8_t*), in(6, Wire::kU8, 0), out(12, Wire::kI32, 0),
              out(16, Wire::kI32, 1), out(20, Wire::kU8, 2), out(21, Wire::kU8, 3));
MH_CARD_QUERY(Sorting_GetBlowConfigEx, kCmdSortingBlowConfig, 8, kStandard, (uint16_t, uint16_t),
              (int32_t*, int32_t*, uint8_t*, uint8_t*), in(6, Wire::kU8, 0), in(7, Wire::kU8, 1),
              out(12, Wire::kI32, 0), out(16, Wire::kI32, 1), out(20, Wire::kU8, 2), out(21, Wire::kU8, 3));

// ---- blow status: trigCntAll, trigMore, trigLess ----
MH_CARD_QUERY(Sorting_GetBlowStatus, kCmdSortingBlowStatus, 6, kStandard, (), (int32_t*, uint8_t*, uint8_t*),
              out(12, Wire::kI32, 0), out(16, Wire::kU8, 1), out(17, Wire::kU8, 2));
MH_CARD_QUERY(Sorting_GetBlowStatusEx, kCmdSortingBlowStatus, 8, kStandard, (uint16_t), (int32_t*, uint8_t*, uint8_t*),
              in(6, Wire::kU8, 0), out(12, Wire::kI32, 0), out(16, Wire::kU8, 1), out(17, Wire::kU8, 2));

// ---- valves by hand ----
MH_CARD_SETTER(Sorting_TrigBlow, kCmdSortingTrigBlow, 8, kStandard, (uint16_t), in(6, Wire::kU8, 0));
MH_CARD_SETTER(Sorting_TrigBlowEx, kCmdSortingTrigBlow, 8, kStandard, (uint16_t, uint16_t), in(6, Wire::kU8, 0),
               in(7, Wire::kU8, 1));
// (blowNum, enable)
MH_CARD_SETTER(Sorting_SetBlowEnable, kCmdSortingBlowEnable, 8, kStandard, (uint16_t, uint16_t), in(6, Wire::kU8, 0),
               in(7, Wire::kU8, 1));
MH_CARD_SETTER(Sorting_SetBlowEnableEx, kCmdSortingBlowEnable, 10, kStandard, (uint16_t, uint16_t, uint16_t),
               in(6, Wire::kU8, 0), in(7, Wire::kU8, 1), in(8, Wire::kU8, 2));

// ---- pieces: (maxWidth, minWidth, minDistance, minTimeIntervel) ----
MH_CARD_SETTER(Sorting_SetPieceConfig, kCmdSortingPieceConfig, 24, kStandard, (int32_t, int32_t, int32_t, int32_t),
               in(8, Wire::kI32, 0), in(12, Wire::kI32, 1), in(16, Wire::kI32, 2), in(20, Wire::kI32, 3));
MH_CARD_SETTER(Sorting_SetPieceConfigEx, kCmdSortingPieceConfig, 28, kStandard,
               (int32_t, int32_t, int32_t, int32_t, uint16_t), in(8, Wire::kI32, 0), in(12, Wire::kI32, 1),
               in(16, Wire::kI32, 2), in(20, Wire::kI32, 3), in(24, Wire::kU8, 4));
// -> pieceFind, piecePassCam, dist2next, pieceWidth
MH_CARD_QUERY(Sorting_GetPieceStatus, kCmdSortingPieceStatus, 6, kStandard, (),
              (int32_t*, int32_t*, int32_t*, int32_t*), out(12, Wire::kI32, 0), out(16, Wire::kI32, 1),
              out(20, Wire::kI32, 2), out(24, Wire::kI32, 3));
MH_CARD_QUERY(Sorting_GetPieceStatusEx, kCmdSortingPieceStatus, 8, kStandard, (uint16_t),
              (int32_t*, int32_t*, int32_t*, int32_t*), in(6, Wire::kU8, 0), out(12, Wire::kI32, 0),
              out(16, Wire::kI32, 1), out(20, Wire::kI32, 2), out(24, Wire::kI32, 3));

// ---- device counters ----
// (count, values): min(count, 14) values copied from reply +12 (a reply that stops before them
// gives 18 and nothing is copied); `copied` (optional) gets that number. `values` holds
// min(count, 14) entries.
uint16_t Sorting_GetBlowCmdCount(card::CardContext* ctx, uint16_t count, int32_t* values, uint32_t* copied);
uint16_t Sorting_GetBlowCmdErrCount(card::CardContext* ctx, uint16_t count, int32_t* values, uint32_t* copied);
// -> u16 at +12, i32 at +16
MH_CARD_QUERY(Sorting_GetQueueStatus, kCmdSortingQueueStatus, 6, kStandard, (), (uint16_t*, int32_t*),
              out(12, Wire::kU16, 0), out(16, Wire::kI32, 1));

}  // namespace mh::cardcmd
