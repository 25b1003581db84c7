// Safety back-ends: the card's zone limit, interlock, following-error protection and IO limit,
// the safety parameters, the host watchdog, the camera/blow record of sorting machines and its
// error code, the LSC settings and the axis debug data word.
//
// The card checks and acts; these calls place the values. Narrow fields refuse a value that does
// not fit them with 2 before anything is sent. The safety parameter, watchdog and LSC setters
// write every value whatever the earlier writes answered and report the first failure. Kept as
// the card family has always done it: the feed of the watchdog reports 0 whatever the card
// answered, so a feed on a card that refuses it does not start failing; the getters of those
// settings report 0 and leave each value that could not be read at its reader's failure value.
#include <cmath>
#include <limits>

#include "card_commands/card_params.h"
#include "card_commands/lsc_index.h"
#include "card_commands/param_accessors.h"
#include "card_commands/param_ids.h"
#include "card_commands/param_widths.h"
#include "card_commands/safety.h"
#include "card_models/axis_common.h"
#include "card_models/latch.h"
#include "card_models/models.h"
#include "wire/bytes.h"

namespace mh::models {
namespace {

using card::CardContext;
namespace cc = mh::cardcmd;

constexpr uint32_t kByteMax = 0xFF;
constexpr int64_t kLscScale = 1000;  // value2 goes to the card in thousandths

// The parameter is wider than the values it judges, so 256 arrives as 256 and is refused. A
// narrower parameter would cut it to 0 and let it pass.
bool fits_byte(uint32_t v) { return v <= kByteMax; }

// Shared by the zone limit and interlock switches, each a single parameter at index 0. Only 0 and
// 1 are accepted, which is stricter than the byte check used for other enables. A closed card is
// reported before a bad value.
uint16_t set_switch(uint16_t card_no, uint16_t id, uint16_t enable) {
    CardContext* c = card_of(card_no);
    if (c == nullptr) return kStatusNotOpen;
    if (enable > 1) return kStatusBadArgument;
    return card::MSetting_SetParamU8(c, id, 0, enable);
}

}  // namespace
}  // namespace mh::models

namespace models = mh::models;
using models::card_of;
using models::kStatusBadArgument;
using models::kStatusNotOpen;
using models::kStatusOk;

// Both lists must hold two entries, as elements 0 and 1 are read; only the pointers can be checked
// here, not the lengths. The four limits are passed on as given, with no check of their order.
MH_API uint16_t mh::models::q7216_set_zone_limit_config(uint16_t card_no, const uint16_t* axis_list,
                                                        const uint16_t* source_list, int32_t limit1, int32_t limit2,
                                                        int32_t limit3, int32_t limit4, uint16_t stop_mode) {
    card::CardContext* c = card_of(card_no);
    if (c == nullptr) return kStatusNotOpen;
    if (!models::all_given(axis_list, source_list) || !models::fits_byte(stop_mode)) return kStatusBadArgument;
    return cardcmd::Safety_SetZoneLimitConfig(c, axis_list[0], axis_list[1], source_list[0], source_list[1], limit1,
                                              limit2, limit3, limit4, stop_mode);
}

// Fills two entries in each list, so the caller must provide room for both.
MH_API uint16_t mh::models::q7216_get_zone_limit_config(uint16_t card_no, uint16_t* axis_list, uint16_t* source_list,
                                                        int32_t* limit1, int32_t* limit2, int32_t* limit3,
                                                        int32_t* limit4, uint16_t* stop_mode) {
    card::CardContext* c = card_of(card_no);
    if (c == nullptr) return kStatusNotOpen;
    if (!models::all_given(axis_list, source_list, limit1, limit2, limit3, limit4, stop_mode))
        return kStatusBadArgument;
    // The reader delivers the stop mode as a byte while the caller's variable has 16 bits, so it
    // lands in a local first.
    uint8_t mode = 0;
    const uint16_t s = cardcmd::Safety_GetZoneLimitConfig(c, &axis_list[0], &axis_list[1], &source_list[0],
                                                          &source_list[1], limit1, limit2, limit3, limit4, &mode);
    // Copied only on success, so a failed read leaves the caller's stop_mode as it was.
    if (s == kStatusOk) *stop_mode = mode;
    return s;
}

// Sends only the switch; the axes, sources and limits set by q7216_set_zone_limit_config are not
// sent again.
MH_API uint16_t mh::models::q7216_set_zone_limit_enable(uint16_t card_no, uint16_t enable) {
    return models::set_switch(card_no, cardcmd::param::kZoneLimitEnable, enable);
}

// Takes the same two-entry axis and source lists as the zone limit, with one distance in place of
// the four limits.
MH_API uint16_t mh::models::q7216_set_interlock_config(uint16_t card_no, const uint16_t* axis_list,
                                                       const uint16_t* source_list, int32_t distance,
                                                       uint16_t stop_mode) {
    card::CardContext* c = card_of(card_no);
    if (c == nullptr) return kStatusNotOpen;
    if (!models::all_given(axis_list, source_list) || !models::fits_byte(stop_mode)) return kStatusBadArgument;
    return cardcmd::Safety_SetInterlockConfig(c, axis_list[0], axis_list[1], source_list[0], source_list[1], distance,
                                              stop_mode);
}

// Two entries are written to each list, and stop_mode goes through a local byte that is copied out
// only when the read succeeds.
MH_API uint16_t mh::models::q7216_get_interlock_config(uint16_t card_no, uint16_t* axis_list, uint16_t* source_list,
                                                       int32_t* distance, uint16_t* stop_mode) {
    card::CardContext* c = card_of(card_no);
    if (c == nullptr) return kStatusNotOpen;
    if (!models::all_given(axis_list, source_list, distance, stop_mode)) return kStatusBadArgument;
    uint8_t mode = 0;
    const uint16_t s = cardcmd::Safety_GetInterlockConfig(c, &axis_list[0], &axis_list[1], &source_list[0],
                                                          &source_list[1], distance, &mode);
    if (s == kStatusOk) *stop_mode = mode;
    return s;
}

// As with the zone limit, the switch travels apart from the configuration, so switching does not
// resend the axes or the distance.
MH_API uint16_t mh::models::q7216_set_interlock_enable(uint16_t card_no, uint16_t enable) {
    return models::set_switch(card_no, cardcmd::param::kInterlockEnable, enable);
}

// In this form the axis is a narrow field too, so axis 256 is refused with 2 before anything is
// sent. enable is checked only for width: 2 to 255 pass on to the card command. The two error
// limits use their full 32 bits and are not compared with each other.
MH_API uint16_t mh::models::q7216_set_grant_error_protect(uint16_t card_no, uint16_t axis, uint16_t enable,
                                                          int32_t dstp_error, int32_t emg_error) {
    card::CardContext* c = card_of(card_no);
    if (c == nullptr) return kStatusNotOpen;
    if (!models::fits_byte(axis) || !models::fits_byte(enable)) return kStatusBadArgument;
    return cardcmd::Safety_SetGrantErrorProtect(c, axis, enable, dstp_error, emg_error);
}

// enable is already a byte pointer, so it is handed straight to the reader with no local in
// between.
MH_API uint16_t mh::models::q7216_get_grant_error_protect(uint16_t card_no, uint16_t axis, uint8_t* enable,
                                                          int32_t* dstp_error, int32_t* emg_error) {
    card::CardContext* c = card_of(card_no);
    if (c == nullptr) return kStatusNotOpen;
    if (!models::fits_byte(axis) || !models::all_given(enable, dstp_error, emg_error)) return kStatusBadArgument;
    return cardcmd::Safety_GetGrantErrorProtect(c, axis, enable, dstp_error, emg_error);
}

// The wide form carries the axis in full, so only enable is checked against a byte. Settings
// written with this form should be read back with q9623_get_grant_error_protect, which uses the
// matching wide reader.
MH_API uint16_t mh::models::q9623_set_grant_error_protect(uint16_t card_no, uint16_t axis, uint16_t enable,
                                                          int32_t dstp_error, int32_t emg_error) {
    card::CardContext* c = card_of(card_no);
    if (c == nullptr) return kStatusNotOpen;
    if (!models::fits_byte(enable)) return kStatusBadArgument;
    return cardcmd::Safety_SetGrantErrorProtectWide(c, axis, enable, dstp_error, emg_error);
}

// No width check on the axis, in contrast to the q7216 getter; the three output pointers are all
// required.
MH_API uint16_t mh::models::q9623_get_grant_error_protect(uint16_t card_no, uint16_t axis, uint8_t* enable,
                                                          int32_t* dstp_error, int32_t* emg_error) {
    card::CardContext* c = card_of(card_no);
    if (c == nullptr) return kStatusNotOpen;
    if (!models::all_given(enable, dstp_error, emg_error)) return kStatusBadArgument;
    return cardcmd::Safety_GetGrantErrorProtectWide(c, axis, enable, dstp_error, emg_error);
}

MH_API uint16_t mh::models::q7216_set_io_limit_config(uint16_t card_no, uint16_t axis, uint16_t setting1,
                                                      uint16_t setting2, uint16_t setting3, uint16_t setting4) {
    card::CardContext* c = card_of(card_no);
    if (c == nullptr) return kStatusNotOpen;
    // All five values are checked before the one command goes out, so a setting4 of 256 refuses
    // the whole configuration and not just that field.
    for (uint16_t v : {axis, setting1, setting2, setting3, setting4})
        if (!models::fits_byte(v)) return kStatusBadArgument;
    return cardcmd::Safety_SetIoLimitConfig(c, axis, setting1, setting2, setting3, setting4);
}

// Only the axis needs a width check on the way in, since the four settings come back through byte
// pointers.
MH_API uint16_t mh::models::q7216_get_io_limit_config(uint16_t card_no, uint16_t axis, uint8_t* setting1,
                                                      uint8_t* setting2, uint8_t* setting3, uint8_t* setting4) {
    card::CardContext* c = card_of(card_no);
    if (c == nullptr) return kStatusNotOpen;
    if (!models::fits_byte(axis) || !models::all_given(setting1, setting2, setting3, setting4))
        return kStatusBadArgument;
    return cardcmd::Safety_GetIoLimitConfig(c, axis, setting1, setting2, setting3, setting4);
}

// sent tells the caller whether a failure came before or after the first write was tried. It is
// false for a closed card or a mode above 255, and true from just before the first write, even if
// both writes then fail. It is written without a check, so it must not be null. The axis is not
// checked here; it goes on as the parameter index.
uint16_t mh::models::write_safety_param(uint16_t card_no, uint16_t axis, uint16_t mode, int32_t value, bool* sent) {
    *sent = false;
    card::CardContext* c = card_of(card_no);
    if (c == nullptr) return kStatusNotOpen;
    if (!models::fits_byte(mode)) return kStatusBadArgument;
    *sent = true;
    FirstFailure first;
    // The mode goes out before the value, so if both writes fail it is the mode's status that is
    // returned. If only the mode fails, the value has still been sent.
    first.take(card::MSetting_SetParamU8(c, cardcmd::param::kSafetyMode, axis, mode));
    first.take(card::MSetting_SetParamI32(c, cardcmd::param::kSafetyValue, axis, value));
    return first.status;
}

MH_API uint16_t mh::models::q7216_set_safety_param(uint16_t card_no, uint16_t axis, uint16_t mode, int32_t value) {
    // write_safety_param needs somewhere to put its flag; this caller has no use for it, as the
    // status alone is returned.
    bool sent = false;
    return models::write_safety_param(card_no, axis, mode, value, &sent);
}

// The axis is checked against both parameter ids before the first read, so an axis that only one
// of them can carry leaves both outputs untouched.
MH_API uint16_t mh::models::q7216_get_safety_param(uint16_t card_no, uint16_t axis, uint16_t* mode, int32_t* value) {
    card::CardContext* c = card_of(card_no);
    if (c == nullptr) return kStatusNotOpen;
    if (!models::all_given(mode, value) ||
        !cardcmd::param::index_fits_all({cardcmd::param::kSafetyMode, cardcmd::param::kSafetyValue}, axis))
        return kStatusBadArgument;
    *mode = card::MSetting_GetParamU8(c, cardcmd::param::kSafetyMode, axis);
    *value = card::MSetting_GetParamI32(c, cardcmd::param::kSafetyValue, axis);
    return kStatusOk;
}

MH_API uint16_t mh::models::q7216_get_diagnose_param(uint16_t card_no) {
    return card_of(card_no) == nullptr ? kStatusNotOpen : kStatusOk;
}

// Takes p1 and p5 in 16 bits and adds no width check of its own; the record goes to the card
// command as given. The exported q7216 call is a thin front for it.
uint16_t mh::models::set_camerablow_config(uint16_t card_no, uint16_t p1, int32_t p2, uint16_t p3, int32_t p4,
                                           uint16_t p5, int32_t p6) {
    card::CardContext* c = card_of(card_no);
    if (c == nullptr) return kStatusNotOpen;
    return cardcmd::Sorting_SetCameraBlowConfig(c, p1, p2, p3, p4, p5, p6);
}
// p1 and p5 are bytes in this signature, so widening them to the 16 bits of the shared function
// loses nothing.
MH_API uint16_t mh::models::q7216_set_camerablow_config(uint16_t card_no, uint8_t p1, int32_t p2, uint16_t p3,
                                                        int32_t p4, uint8_t p5, int32_t p6) {
    return models::set_camerablow_config(card_no, p1, p2, p3, p4, p5, p6);
}

// All six pointers are required: a caller interested in one value still has to supply room for the
// whole record.
MH_API uint16_t mh::models::q7216_get_camerablow_config(uint16_t card_no, uint8_t* p1, int32_t* p2, uint16_t* p3,
                                                        int32_t* p4, uint8_t* p5, int32_t* p6) {
    card::CardContext* c = card_of(card_no);
    if (c == nullptr) return kStatusNotOpen;
    if (!models::all_given(p1, p2, p3, p4, p5, p6)) return kStatusBadArgument;
    return cardcmd::Sorting_GetCameraBlowConfig(c, p1, p2, p3, p4, p5, p6);
}

// Clearing is a write of 0 to the same parameter, at index 0, that q7216_get_camerablow_errorcode
// reads.
MH_API uint16_t mh::models::q7216_clear_camerablow_errorcode(uint16_t card_no) {
    card::CardContext* c = card_of(card_no);
    if (c == nullptr) return kStatusNotOpen;
    return card::MSetting_SetParamU8(c, cardcmd::param::kCameraBlowError, 0, 0);
}

// The code is one byte on the card and is widened for the caller, so it lies in 0..255.
MH_API uint16_t mh::models::q7216_get_camerablow_errorcode(uint16_t card_no, uint16_t* code) {
    card::CardContext* c = card_of(card_no);
    if (c == nullptr) return kStatusNotOpen;
    if (code == nullptr) return kStatusBadArgument;
    *code = card::MSetting_GetParamU8(c, cardcmd::param::kCameraBlowError, 0);
    return kStatusOk;
}

MH_API uint16_t mh::models::q7216_set_watchdog(uint16_t card_no, uint16_t first, uint16_t second) {
    card::CardContext* c = card_of(card_no);
    if (c == nullptr) return kStatusNotOpen;
    // Both values are checked before either is sent, so a bad second value cannot leave the
    // watchdog with only its first parameter changed.
    if (!models::fits_byte(first) || !models::fits_byte(second)) return kStatusBadArgument;
    FirstFailure status;
    status.take(card::MSetting_SetWatchdogParamA(c, first));
    status.take(card::MSetting_SetWatchdogParamB(c, second));
    return status.status;
}

// The only failure a caller can see here is a card that is not open; a result of 0 is no proof
// that the feed arrived.
MH_API uint16_t mh::models::q7216_call_watchdog(uint16_t card_no) {
    card::CardContext* c = card_of(card_no);
    if (c == nullptr) return kStatusNotOpen;
    card::MSetting_CallWatchdog(c);
    return kStatusOk;
}

// The axis faces two tests: latch_axis_ok judges it against this card, fits_byte against the width
// of its field. The index must lie in 0..255; negatives are refused before the cast to unsigned.
MH_API uint16_t mh::models::q7216_set_LSC_Index_Value(uint16_t card_no, uint16_t axis, int32_t index, int32_t value) {
    card::CardContext* c = card_of(card_no);
    if (c == nullptr) return kStatusNotOpen;
    if (!models::latch_axis_ok(*c, axis) || !models::fits_byte(axis) || index < 0 ||
        !models::fits_byte(static_cast<uint32_t>(index)))
        return kStatusBadArgument;
    return cardcmd::Axis_SetLscIndexValue(c, axis, index, value);
}

// The axis passes the same two tests as in the setter, but the index is not limited: one that is
// negative or above 255 is passed on instead of being refused with 2.
MH_API uint16_t mh::models::q7216_get_LSC_Index_Value(uint16_t card_no, uint16_t axis, int32_t index, int32_t* value) {
    card::CardContext* c = card_of(card_no);
    if (c == nullptr) return kStatusNotOpen;
    // The read carries the index whole in 32 bits.
    if (!models::latch_axis_ok(*c, axis) || !models::fits_byte(axis) || value == nullptr) return kStatusBadArgument;
    return cardcmd::Axis_GetLscIndexValue(c, axis, index, value);
}

MH_API uint16_t mh::models::q7216_set_LSC_config(uint16_t card_no, uint16_t axis, uint16_t value1, int32_t value2,
                                                 int32_t value3, int32_t value4, double value5) {
    card::CardContext* c = card_of(card_no);
    if (c == nullptr) return kStatusNotOpen;
    // Multiplied in 64 bits so that an overflow can be seen and refused instead of wrapping.
    // 2147483 becomes 2147483000 and fits an int32_t; 2147484 becomes 2147484000, above
    // 2147483647, and is refused.
    const int64_t scaled = static_cast<int64_t>(value2) * models::kLscScale;
    // All checks stand before the first of the five writes, so a bad argument leaves the card's
    // settings as they were. value5 is tested as an f32 even though it is passed on as a double.
    if (!models::fits_byte(axis) || scaled > std::numeric_limits<int32_t>::max() ||
        scaled < std::numeric_limits<int32_t>::min() || !wire::finite_f32(value5))
        return kStatusBadArgument;
    // Every value is sent whatever the earlier writes answered; the first failure is the status.
    FirstFailure first;
    first.take(card::MSetting_SetLscConfig1(c, axis, value1));
    first.take(card::MSetting_SetLscConfig2(c, axis, static_cast<int32_t>(scaled)));
    first.take(card::MSetting_SetLscConfig3(c, axis, value3));
    first.take(card::MSetting_SetLscConfig4(c, axis, value4));
    first.take(card::MSetting_SetLscConfig5(c, axis, value5));
    return first.status;
}

// The counterpart of q7216_set_LSC_config: value2 is divided by 1000 again and the remainder is
// dropped. A value2 of 2 is stored as 2000 and reads back as 2, while a stored 2500 also reads as
// 2.
MH_API uint16_t mh::models::q7216_get_LSC_config(uint16_t card_no, uint16_t axis, uint16_t* value1, int32_t* value2,
                                                 int32_t* value3, int32_t* value4, double* value5) {
    card::CardContext* c = card_of(card_no);
    if (c == nullptr) return kStatusNotOpen;
    if (!models::fits_byte(axis) || !models::all_given(value1, value2, value3, value4, value5))
        return kStatusBadArgument;
    *value1 = card::MSetting_GetLscConfig1(c, axis);
    // The card keeps thousandths as an unsigned word.
    *value2 = static_cast<int32_t>(static_cast<uint32_t>(card::MSetting_GetLscConfig2(c, axis)) / 1000u);
    *value3 = card::MSetting_GetLscConfig3(c, axis);
    *value4 = card::MSetting_GetLscConfig4(c, axis);
    *value5 = card::MSetting_GetLscConfig5(c, axis);
    return kStatusOk;
}

// Passes axis and value on without a range check; the status is the card call's own.
MH_API uint16_t mh::models::q7216_set_debugdata(uint16_t card_no, uint16_t axis, int32_t value) {
    card::CardContext* c = card_of(card_no);
    if (c == nullptr) return kStatusNotOpen;
    return card::MSetting_SetDebugData(c, axis, value);
}

// Returns the data word itself and not a status. For a card that is not open, the not-open status
// is returned in its place, so callers should make sure of the card first.
MH_API int32_t mh::models::q7216_get_debugdata(uint16_t card_no, uint16_t axis) {
    card::CardContext* c = card_of(card_no);
    if (c == nullptr) return kStatusNotOpen;
    return card::MSetting_GetDebugData(c, axis);
}
