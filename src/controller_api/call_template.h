// The frame every exported call of the controller family follows, as small helpers:
//   1. connection number (above 254: 9, before any per-connection table is touched),
//   2. argument checks (2),
//   3. the check-done gate for settings that must not change while the axis moves,
//   4. the redirect of axes beyond the controller's own to the extension back-end,
//   5. the form choice, then the encoder,
//   6. the call log by the log rule, and the status as u16.
// Log formats stay literal at each call site (TOB_CALL_LOG), so the compiler checks them.
//
// The connection-number check comes in three styles; each export uses the one its contract names:
//
//   early return      if (!connect_no_valid(ConnectNo)) return kNotOpen;
//                     (a bad number writes no log line)
//   checked and logged
//                     uint16_t status;
//                     if (!connect_no_valid(ConnectNo)) status = kNotOpen;
//                     else if (<argument check>) status = kBadArgument; else status = <call>;
//                     TOB_CALL_LOG(status, ...);   (a bad number is logged like any failure)
//   value reader      if (!connect_no_valid(ConnectNo)) return 0;
//
// A few exports answer a bad number with another status their callers rely on (0 or 2); they
// say so at the check. Nothing of a connection's tables is read before its number has passed.
#pragma once

#include <cstdint>
#include <optional>

#include "controller_commands/frame_limits.h"
#include "link/log.h"
#include "link/settings.h"
#include "wire/bytes.h"
#include "wire/given.h"

namespace mh::ctrlapi {

inline constexpr uint16_t kOk = 0;
inline constexpr uint16_t kBadArgument = 2;
inline constexpr uint16_t kAxisBusy = 4;
inline constexpr uint16_t kNotOpen = 9;
inline constexpr uint16_t kShortReply = 18;  // a reply short of what the call reads
inline constexpr uint16_t kNotControllerLink = 19;
inline constexpr uint16_t kRefusedWhileMoving = 22;
inline constexpr uint16_t kNotSupported = 24;

// The source path that every call-log line names before its line number.
using link::kCallLogSource;

// A one-byte wire field from a 16-bit argument.

// An unsigned 32-bit thousandths value that could not be read (-1 read as unsigned).
inline constexpr double kUnreadThousandths = 4294967.295;

// Step 1.
inline bool connect_no_valid(uint16_t connect_no) { return ctrlcmd::connect_no_valid(connect_no); }

// Step 2 for pointers: every pointer the call reads or writes is set (all_given(a, b)), and the
// arrays of a count are set unless the count is 0 (arrays_given(n, a, b)); a null one gives 2
// (9 where the header names it) before anything is sent.
using wire::all_given;
using wire::arrays_given;

// The statuses the encoders return as i32; an export returns the low 16 bits.
// not sent: a status handed back to the caller
inline uint16_t to_status(int32_t status) { return static_cast<uint16_t>(status); }

// Step 6: the log rule (mode 0 failures only, 2 nothing, any other every call).
inline bool call_log_wanted(uint16_t status) { return link::ctrl_log_wanted(status); }
// The calls logged only when every call is logged (neither mode 0 nor mode 2), whatever their status.
inline bool every_call_logged() { return call_log_wanted(kOk); }

// Step 3: an axis that is still moving refuses the setting with `busy_status` (4 or 22); a
// failing query is returned as it is. `check_done(connect_no, axis, &done)` is the axis-state
// query of the interface.
template <class CheckDone>
uint16_t gate_axis_idle(uint16_t connect_no, uint16_t axis, uint16_t busy_status, CheckDone&& check_done) {
    int16_t done = 0;
    const uint16_t status = check_done(connect_no, axis, &done);
    if (status != kOk) return status;
    return done == 0 ? busy_status : kOk;
}
// The inverse gate of calls that change a move in progress: an idle axis gives 22.
template <class CheckDone>
uint16_t gate_axis_moving(uint16_t connect_no, uint16_t axis, CheckDone&& check_done) {
    int16_t done = 0;
    const uint16_t status = check_done(connect_no, axis, &done);
    if (status != kOk) return status;
    return done != 0 ? kRefusedWhileMoving : kOk;
}

// Step 4: the extension-axis number of an axis beyond the controller's own, if it is one.
inline std::optional<uint16_t> extension_axis(uint16_t axis, uint16_t total_axes) {
    if (axis < total_axes) return std::nullopt;
    return wire::low_bits<16>(axis - total_axes);
}

// Step 5: the form predicates.
inline constexpr int32_t kTypeIntegerForm = 0x253;
inline constexpr int32_t kFeaturePresent = 0x1001;
// The controller whose commands take integer thousandths (low 12 bits of the type id).
inline bool type_gate(int32_t type_id) { return (type_id & 0xFFF) == kTypeIntegerForm; }
// The point-to-point and velocity moves compare the whole type id and need a firmware date
// after `min_date` (yyyymmdd).
inline bool type_gate_dated(int32_t type_id, uint32_t firmware_date, uint32_t min_date) {
    return type_id == kTypeIntegerForm && firmware_date > min_date;
}
// A feature level of at least 0x1001 selects the f64 command forms of its feature.
inline bool feature_present(int32_t level) { return level >= kFeaturePresent; }

// Step 2 for IO numbers (outputs, inputs, PWM outputs) that travel in a one-byte field: a larger
// number is refused (2) rather than cut to its low byte, which would switch or read another IO.
inline constexpr uint16_t kMaxIoByte = 0xFF;
inline bool io_byte_fits(uint32_t number) { return number <= kMaxIoByte; }

enum class Form { kPack, kHostFifo, kIntegerThousandths, kOlder, kDouble };
// The order the continuous-list calls test in: pack mode, host FIFO, type gate, feature level.
inline Form choose_form(bool pack_mode, bool host_fifo, int32_t type_id, int32_t feature_level) {
    if (pack_mode) return Form::kPack;
    if (host_fifo) return Form::kHostFifo;
    if (type_gate(type_id)) return Form::kIntegerThousandths;
    if (!feature_present(feature_level)) return Form::kOlder;
    return Form::kDouble;
}

// A status as the signed 16-bit number some lines print.
// not sent: a status handed back to the caller
inline int status_as_i16(uint16_t status) { return static_cast<int16_t>(status); }

}  // namespace mh::ctrlapi

// Writes one call-log line "<source>,L:<line>,<fmt...>,return:<status>\r\n" when the log rule
// wants `status`; the status prints as its unsigned 16-bit value. `fmt` must be a string
// literal; it goes on after the line number and ends before ",return:".
#define TOB_CALL_LOG(status, fmt, ...) TOB_CALL_LOG_PRINTED_(status, static_cast<int>, fmt __VA_OPT__(, ) __VA_ARGS__)
// As TOB_CALL_LOG, with the status written as a signed 16-bit number (the table downloads).
#define TOB_CALL_LOG_I16(status, fmt, ...) \
    TOB_CALL_LOG_PRINTED_(status, ::mh::ctrlapi::status_as_i16, fmt __VA_OPT__(, ) __VA_ARGS__)
// The line of the two above; `printed` turns the 16-bit status into the int the line prints.
#define TOB_CALL_LOG_PRINTED_(status, printed, fmt, ...)                                                     \
    do {                                                                                                     \
        const uint16_t tob_log_status_ = ::mh::ctrlapi::to_status(status);                                   \
        if (::mh::ctrlapi::call_log_wanted(tob_log_status_))                                                 \
            ::mh::link::write_controller_log("%s,L:%u," fmt ",return:%d\r\n", ::mh::ctrlapi::kCallLogSource, \
                                             static_cast<unsigned>(__LINE__) __VA_OPT__(, ) __VA_ARGS__,     \
                                             printed(tob_log_status_));                                      \
    } while (0)
// One element line of an array a call logged, by the same rule and without a return field.
#define TOB_CALL_LOG_ITEM(status, fmt, ...)                                                               \
    do {                                                                                                  \
        if (::mh::ctrlapi::call_log_wanted(::mh::ctrlapi::to_status(status)))                             \
            ::mh::link::write_controller_log("%s,L:%u," fmt "\r\n", ::mh::ctrlapi::kCallLogSource,        \
                                             static_cast<unsigned>(__LINE__) __VA_OPT__(, ) __VA_ARGS__); \
    } while (0)
