// Axis state: whether an axis is idle, its signal and enable words, stops and the stop reason,
// run mode, pulse equivalent, and its command, work, encoder and target positions. Axes beyond
// the controller's own go to the extension where the call serves them.
#include <algorithm>
#include <cstring>

#include "controller_api/axis_common.h"
#include "controller_api/call_template.h"
#include "controller_api/controller_info.h"
#include "controller_api/export_prelude.h"
#include "controller_api/extension.h"
#include "controller_api/internal_calls.h"
#include "controller_api/out_values.h"
#include "motionhost/tob.h"

namespace mh::ctrlapi {

namespace {

// Controllers of this model answer command 69 with the finished word.
constexpr int32_t kTypeWordIoStatus = 0x271;
constexpr uint32_t kEnableWordFailure = 0xFFFF;
constexpr uint8_t kStopDecelerate = 0;
constexpr uint8_t kStopImmediate = 1;

bool answers_io_word(const ControllerInfo& info) { return (info.m_nTypeId & 0xFFF) == kTypeWordIoStatus; }

// The value count of an all-axes read on this connection.
uint16_t all_axes(uint16_t connect_no) {
    return std::min<uint16_t>(controller_info(connect_no).m_wTotalAxes, kMaxAxes);
}

}  // namespace

uint16_t check_done_gate(uint16_t connect_no, uint16_t axis, uint16_t busy_status) {
    return gate_axis_idle(connect_no, axis, busy_status, check_done_ex);
}

uint8_t param_low_byte(uint16_t connect_no, uint16_t id, uint16_t index) {
    uint32_t value = 0;
    if (ctrlcmd::QXTOB_Param_Get32(connect_no, id, index, &value) != kOk) return kUnreadByte;
    // not sent: the setting is the low byte of the value read back
    return static_cast<uint8_t>(value);
}

int32_t set_param_u32(uint16_t connect_no, uint16_t id, uint16_t index, uint32_t value) {
    return ctrlcmd::QXTOB_Param_Set32(connect_no, id, index, &value);
}

int32_t set_param_byte(uint16_t connect_no, uint16_t id, uint16_t index, uint32_t value) {
    if (!wire::fits_field<uint8_t>(value)) return kBadArgument;
    return set_param_u32(connect_no, id, index, value);
}

bool unit_form_double(uint16_t connect_no) { return feature_present(controller_info(connect_no).m_nUnitLevel); }

ctrlcmd::PositionForm position_form(uint16_t connect_no) {
    return unit_form_double(connect_no) ? ctrlcmd::PositionForm::kF64 : ctrlcmd::PositionForm::kThousandths;
}

bool position_value_fits(uint16_t connect_no, double pos) {
    int64_t ignored = 0;
    return all_finite({pos}) &&
           (position_form(connect_no) == ctrlcmd::PositionForm::kF64 || ctrlcmd::thousandths_truncated(pos, &ignored));
}

uint16_t set_position_value(uint16_t connect_no, uint16_t axis, double pos, ctrlcmd::PositionKind kind) {
    return to_status(ctrlcmd::QXTOB_Motion_SetPosition(connect_no, kind, position_form(connect_no), axis, pos));
}

// --- done state ----------------------------------------------------------------------------------

MH_API uint16_t tob_check_done(uint16_t ConnectNo, uint16_t axis) {
    if (!connect_no_valid(ConnectNo)) return 0;
    if (const auto ext = extension_axis_of(ConnectNo, axis))
        return ctrlcmd::ext_check_done(ConnectNo, *ext) == 1 ? 1 : 0;
    return ctrlcmd::QXTOB_Motion_CheckDown(ConnectNo, axis) == 1 ? 1 : 0;
}

namespace {

// The done query; `absent_done` is what an extension axis reads when no extension is there.
uint16_t ask_done(uint16_t ConnectNo, uint16_t axis, int16_t* done, int16_t absent_done) {
    if (!connect_no_valid(ConnectNo)) return kOk;
    if (done == nullptr) return kBadArgument;
    if (const auto ext = extension_axis_of(ConnectNo, axis)) {
        if (!ctrlcmd::ext_present(ConnectNo)) {
            *done = absent_done;
            return kOk;
        }
        uint16_t value = 0;
        const uint16_t status = ctrlcmd::ext_read_check_register(ConnectNo, *ext, &value);
        if (status == kOk) *done = value == 1 ? 1 : 0;
        return status;
    }
    uint8_t idle = 0;
    const int32_t status = ctrlcmd::QXTOB_Motion_CheckDoneEx(ConnectNo, axis, &idle);
    if (status == kOk) *done = idle;
    return to_status(status);
}

}  // namespace

// The gates' query: without an extension nothing moves on its axes, so they pass as idle and
// the axis call that follows answers that the axis is not there.
uint16_t check_done_ex(uint16_t ConnectNo, uint16_t axis, int16_t* done) { return ask_done(ConnectNo, axis, done, 1); }

// The caller is told what tob_check_done tells: an axis that is not there is not done.
MH_API uint16_t tob_check_done_ex(uint16_t ConnectNo, uint16_t axis, int16_t* done) {
    return ask_done(ConnectNo, axis, done, 0);
}

// --- signal and enable words ---------------------------------------------------------------------

MH_API uint32_t tob_axis_io_status(uint16_t ConnectNo, uint16_t axis) {
    if (!connect_no_valid(ConnectNo)) return 0;
    if (answers_io_word(controller_info(ConnectNo))) {
        uint16_t word = 0;
        return ctrlcmd::QXTOB_Io_GetAxisIoStatusWord(ConnectNo, axis, &word) == kOk ? word : 0;
    }
    if (const auto ext = extension_axis_of(ConnectNo, axis)) return ctrlcmd::ext_axis_io_status(ConnectNo, *ext);
    uint32_t word = 0;
    if (ctrlcmd::QXTOB_Io_GetAxisSignalWord(ConnectNo, axis, &word) != kOk) return 0;
    return word;
}

MH_API uint16_t tob_axis_io_status_ex(uint16_t ConnectNo, uint16_t axis, int32_t* status) {
    if (!connect_no_valid(ConnectNo)) return kOk;
    if (status == nullptr) return kBadArgument;
    if (answers_io_word(controller_info(ConnectNo))) {
        uint16_t word = 0;
        const int32_t s = ctrlcmd::QXTOB_Io_GetAxisIoStatusWord(ConnectNo, axis, &word);
        if (s == kOk) *status = word;
        return to_status(s);
    }
    if (const auto ext = extension_axis_of(ConnectNo, axis)) {
        if (!ctrlcmd::ext_present(ConnectNo)) {
            *status = 0;
            return kOk;
        }
        uint32_t word = 0;
        const uint16_t s = ctrlcmd::ext_read_axis_status(ConnectNo, *ext, &word);
        if (s == kOk) *status = static_cast<int32_t>(word);
        return s;
    }
    uint32_t word = 0;
    const int32_t s = ctrlcmd::QXTOB_Io_GetAxisSignalWord(ConnectNo, axis, &word);
    if (s == kOk) *status = static_cast<int32_t>(word);
    return to_status(s);
}

MH_API uint32_t tob_axis_io_enable_status(uint16_t ConnectNo, uint16_t axis) {
    if (!connect_no_valid(ConnectNo) || axis >= controller_info(ConnectNo).m_wTotalAxes) return kEnableWordFailure;
    uint32_t word = 0;
    if (ctrlcmd::QXTOB_Io_GetAxisEnableWord(ConnectNo, axis, &word) != kOk) return kEnableWordFailure;
    return word;
}

MH_API uint16_t tob_axis_io_enable_status_ex(uint16_t ConnectNo, uint16_t axis, int32_t* status) {
    if (!connect_no_valid(ConnectNo) || axis >= controller_info(ConnectNo).m_wTotalAxes || status == nullptr)
        return kBadArgument;
    uint32_t word = 0;
    const int32_t s = ctrlcmd::QXTOB_Io_GetAxisEnableWord(ConnectNo, axis, &word);
    if (s != kOk) return to_status(s);
    *status = static_cast<int32_t>(word);
    return kOk;
}

// --- stops ---------------------------------------------------------------------------------------

MH_API uint16_t tob_stop(uint16_t ConnectNo, uint16_t axis, uint16_t stop_mode) {
    uint16_t status = kOk;
    if (!connect_no_valid(ConnectNo)) status = kNotOpen;
    else if (const auto ext = extension_axis_of(ConnectNo, axis))
        status = ctrlcmd::ext_stop(ConnectNo, *ext, stop_mode);
    else if (stop_mode == kStopDecelerate) status = to_status(ctrlcmd::QXTOB_Motion_DecelStop(ConnectNo, axis));
    else if (stop_mode == kStopImmediate) status = to_status(ctrlcmd::QXTOB_Motion_ImmediateStop(ConnectNo, axis));
    TOB_CALL_LOG(status, "tob_stop:ConnectNo:%d,axis:%d,stop_mode:%d", ConnectNo, axis, stop_mode);
    return status;
}

MH_API uint16_t tob_emg_stop(uint16_t ConnectNo) {
    uint16_t status;
    if (!connect_no_valid(ConnectNo)) {
        status = kNotOpen;
    } else {
        status = to_status(ctrlcmd::QXTOB_Motion_ImmediateStop(ConnectNo, ctrlcmd::kAllAxesByte));
        // The extension's axes stop too; the controller's answer is the call's.
        ctrlcmd::ext_emg_stop(ConnectNo);
    }
    TOB_CALL_LOG(status, "tob_emg_stop:ConnectNo:%d", ConnectNo);
    return status;
}

MH_API uint16_t tob_userlib_imd_stop(uint16_t ConnectNo, uint16_t axis) {
    uint16_t status;
    if (!connect_no_valid(ConnectNo)) {
        status = kNotOpen;
    } else {
        // An axis beyond the controller's is refused without a log line.
        if (axis >= controller_info(ConnectNo).m_wTotalAxes) return kBadArgument;
        status = to_status(ctrlcmd::QXTOB_Motion_UserlibImdStop(ConnectNo, axis));
    }
    TOB_CALL_LOG(status, "tob_userlib_imd_stop:ConnectNo:%d,axis:%d", ConnectNo, axis);
    return status;
}

MH_API uint16_t tob_get_stop_reason(uint16_t ConnectNo, uint16_t axis, int32_t* reason) {
    if (!connect_no_valid(ConnectNo)) return kNotOpen;
    // The axis travels in one byte; a larger one is refused before anything is asked.
    if (reason == nullptr || !wire::fits_field<uint8_t>(axis)) return kBadArgument;
    *reason = ctrlcmd::QXTOB_Motion_GetStopReason(ConnectNo, axis);
    return kOk;
}

MH_API uint16_t tob_clear_stop_reason(uint16_t ConnectNo, uint16_t axis) {
    uint16_t status;
    if (!connect_no_valid(ConnectNo)) status = kNotOpen;
    else status = to_status(ctrlcmd::QXTOB_Motion_ClearStopReason(ConnectNo, axis));
    TOB_CALL_LOG(status, "tob_clear_stop_reason:ConnectNo:%d,axis:%d", ConnectNo, axis);
    return status;
}

MH_API uint16_t tob_get_axis_run_mode(uint16_t ConnectNo, uint16_t axis, int16_t* run_mode) {
    if (!connect_no_valid(ConnectNo) || run_mode == nullptr) return kNotOpen;
    const uint16_t total = controller_info(ConnectNo).m_wTotalAxes;
    if (total > kMaxAxes) return kBadArgument;
    if (axis == kAllAxes) {
        // Room for the largest reply, so no capacity can be passed.
        uint8_t modes[ctrlcmd::kMaxReplyData] = {};
        const int32_t status = ctrlcmd::QXTOB_Motion_GetRunModes(ConnectNo, modes, total);
        // A failed read leaves the caller's entries as they were.
        if (status == kOk)
            for (uint16_t i = 0; i < total; ++i) run_mode[i] = modes[i];
        return to_status(status);
    }
    uint8_t mode = 0;
    const int32_t status = ctrlcmd::QXTOB_Motion_GetRunMode(ConnectNo, axis, &mode);
    if (status == kOk) run_mode[0] = mode;
    return to_status(status);
}

// --- pulse equivalent ----------------------------------------------------------------------------

uint16_t get_equiv(uint16_t ConnectNo, uint16_t axis, double* equiv) {
    uint16_t status = kOk;
    if (!connect_no_valid(ConnectNo)) {
        status = kNotOpen;
    } else if (equiv == nullptr) {
        status = kBadArgument;
    } else if (const auto ext = extension_axis_of(ConnectNo, axis)) {
        // The extension's read and its status: equiv is stored only when it succeeded.
        status = ctrlcmd::ext_get_equiv(ConnectNo, *ext, equiv);
    } else {
        float value = 0.0f;
        // A failed read shows as 0; the call still succeeds.
        if (ctrlcmd::QXTOB_Param_Get32(ConnectNo, param::kEquiv, axis, &value) != kOk) value = 0.0f;
        *equiv = value;
    }
    // The line shows what the caller holds after the call (0 for no equiv).
    TOB_CALL_LOG(status, "tob_get_equiv:ConnectNo:%d,axis:%d,equiv:%f", ConnectNo, axis, equiv ? *equiv : 0.0);
    return status;
}

MH_API uint16_t tob_get_equiv(uint16_t ConnectNo, uint16_t axis, double* equiv) {
    return get_equiv(ConnectNo, axis, equiv);
}

uint16_t set_equiv(uint16_t ConnectNo, uint16_t axis, double new_equiv) {
    uint16_t status;
    if (!connect_no_valid(ConnectNo)) {
        status = kNotOpen;
    } else if (!all_finite({new_equiv}) || !ctrlcmd::fits_f32(new_equiv)) {
        status = kBadArgument;
    } else if ((status = check_done_gate(ConnectNo, axis, kAxisBusy)) != kOk) {
    } else if (const auto ext = extension_axis_of(ConnectNo, axis)) {
        status = ctrlcmd::ext_set_equiv(ConnectNo, *ext, new_equiv);
    } else {
        status = to_status(ctrlcmd::QXTOB_Param_SetF32(ConnectNo, param::kEquiv, axis, new_equiv));
    }
    TOB_CALL_LOG(status, "tob_set_equiv:ConnectNo:%d,axis:%d,new_equiv:%f", ConnectNo, axis, new_equiv);
    return status;
}

MH_API uint16_t tob_set_equiv(uint16_t ConnectNo, uint16_t axis, double new_equiv) {
    return set_equiv(ConnectNo, axis, new_equiv);
}

// --- positions -----------------------------------------------------------------------------------

namespace {
// The axes whose position a reader stores: the controller's table of 64, or every axis (255).
bool axis_has_entry(uint16_t axis) { return axis < kMaxAxes || axis == kAllAxes; }
}  // namespace

bool position_unit_readable(uint16_t ConnectNo, uint16_t axis) {
    return axis == kAllAxes || !extension_axis_of(ConnectNo, axis) || ctrlcmd::ext_present(ConnectNo);
}

uint16_t get_position_unit(uint16_t ConnectNo, uint16_t axis, double* pos) {
    uint16_t status;
    if (!connect_no_valid(ConnectNo) || pos == nullptr) {
        status = kNotOpen;
    } else if (axis == kAllAxes) {
        const ControllerInfo& info = controller_info(ConnectNo);
        const uint16_t total = all_axes(ConnectNo);
        double values[kMaxAxes] = {};
        status = to_status(ctrlcmd::QXTOB_Motion_GetPositions(ConnectNo, ctrlcmd::PositionKind::kCommand,
                                                              position_form(ConnectNo), ctrlcmd::kAllAxesByte, values,
                                                              total));
        // The extension's axes, when it is there, follow the controller's as far as the array
        // reaches; a position that cannot be read fails the call and nothing reaches the caller.
        const uint32_t ext_axes = ctrlcmd::ext_present(ConnectNo) ? info.m_wNetAxes : 0;
        // not sent: the host's loop bound over its own axis table
        const uint16_t end = static_cast<uint16_t>(std::min<uint32_t>(total + ext_axes, kMaxAxes));
        for (uint16_t i = total; i < end && status == kOk; ++i)
            status = ctrlcmd::ext_get_position(ConnectNo, wire::low_bits<16>(i - total), &values[i]);
        if (status == kOk) std::copy(values, values + end, pos);
    } else if (const auto ext = extension_axis_of(ConnectNo, axis)) {
        status = ctrlcmd::ext_get_position(ConnectNo, *ext, pos);
    } else {
        status = to_status(ctrlcmd::QXTOB_Motion_GetPositions(ConnectNo, ctrlcmd::PositionKind::kCommand,
                                                              position_form(ConnectNo), axis, pos, 1));
    }
    // The line shows what the caller holds after the call (0 for no pos).
    TOB_CALL_LOG(status, "tob_get_position_unit:ConnectNo:%d,axis:%d,pos:%f", ConnectNo, axis, pos ? pos[0] : 0.0);
    return status;
}

MH_API uint16_t tob_get_position_unit(uint16_t ConnectNo, uint16_t axis, double* pos) {
    return get_position_unit(ConnectNo, axis, pos);
}

MH_API uint16_t tob_set_position_unit(uint16_t ConnectNo, uint16_t axis, double pos) {
    uint16_t status;
    if (!connect_no_valid(ConnectNo)) {
        status = kNotOpen;
    } else if (!position_value_fits(ConnectNo, pos) || !ext_values_fit(ConnectNo, axis, {pos})) {
        status = kBadArgument;
    } else if ((status = check_done_gate(ConnectNo, axis, kAxisBusy)) != kOk) {
    } else if (const auto ext = extension_axis_of(ConnectNo, axis)) {
        status = ctrlcmd::ext_set_position(ConnectNo, *ext, pos);
    } else {
        status = set_position_value(ConnectNo, axis, pos, ctrlcmd::PositionKind::kCommand);
    }
    TOB_CALL_LOG(status, "tob_set_position_unit:ConnectNo:%d,axis:%d,pos:%f", ConnectNo, axis, pos);
    return status;
}

MH_API uint16_t tob_get_workpos_unit(uint16_t ConnectNo, uint16_t axis, double* pos) {
    if (!connect_no_valid(ConnectNo) || pos == nullptr) return kNotOpen;
    // An axis past the host's table (64 to 254) is asked like any other; its answer is not stored.
    double unstored = 0.0;
    return to_status(ctrlcmd::QXTOB_Motion_GetPositions(
        ConnectNo, ctrlcmd::PositionKind::kWork, position_form(ConnectNo), axis, axis_has_entry(axis) ? pos : &unstored,
        axis == kAllAxes ? all_axes(ConnectNo) : 1));
}

MH_API uint16_t tob_set_workpos_unit(uint16_t ConnectNo, uint16_t axis, double pos) {
    if (!connect_no_valid(ConnectNo)) return kNotOpen;
    // The axis travels in one byte and is not passed to the extension: checked before the gate.
    // Only the moving axis (22) and the bad number return without a line; a refused argument is
    // logged as the command position setter logs it.
    uint16_t status = kBadArgument;
    if (position_value_fits(ConnectNo, pos) && wire::fits_field<uint8_t>(axis)) {
        status = check_done_gate(ConnectNo, axis, kRefusedWhileMoving);
        if (status == kRefusedWhileMoving) return status;
        if (status == kOk) status = set_position_value(ConnectNo, axis, pos, ctrlcmd::PositionKind::kWork);
    }
    TOB_CALL_LOG(status, "tob_set_workpos_unit:ConnectNo:%d,axis:%d,pos:%f", ConnectNo, axis, pos);
    return status;
}

uint16_t get_encoder_unit(uint16_t ConnectNo, uint16_t axis, double* pos) {
    uint16_t status;
    if (!connect_no_valid(ConnectNo)) {
        status = kNotOpen;
    } else if (pos == nullptr) {
        status = kBadArgument;
    } else {
        // Every axis: the reply holds the axes the link counted when it opened, and the entries
        // up to the controller's total beyond them read 0. A failed read delivers nothing.
        double values[kMaxAxes] = {};
        status = to_status(ctrlcmd::QXTOB_Motion_GetPositions(ConnectNo, ctrlcmd::PositionKind::kEncoder,
                                                              position_form(ConnectNo), axis, values, 0));
        if (status == kOk) std::copy(values, values + (axis == kAllAxes ? all_axes(ConnectNo) : 1), pos);
    }
    TOB_CALL_LOG(status, "tob_get_encoder_unit:ConnectNo:%d,axis:%d,pos:%f", ConnectNo, axis,
                 pos != nullptr ? pos[0] : 0.0);
    return status;
}

MH_API uint16_t tob_get_encoder_unit(uint16_t ConnectNo, uint16_t axis, double* pos) {
    return get_encoder_unit(ConnectNo, axis, pos);
}

MH_API uint16_t tob_set_encoder_unit(uint16_t ConnectNo, uint16_t axis, double pos) {
    uint16_t status;
    if (!connect_no_valid(ConnectNo)) status = kNotOpen;
    else if (!position_value_fits(ConnectNo, pos)) status = kBadArgument;
    else status = set_position_value(ConnectNo, axis, pos, ctrlcmd::PositionKind::kEncoder);
    TOB_CALL_LOG(status, "tob_set_encoder_unit:ConnectNo:%d,axis:%d,pos:%f", ConnectNo, axis, pos);
    return status;
}

uint16_t get_target_position_unit(uint16_t ConnectNo, uint16_t axis, double* pos) {
    uint16_t status;
    if (!connect_no_valid(ConnectNo)) {
        status = kNotOpen;
    } else if (pos == nullptr) {
        status = kBadArgument;
    } else {
        double values[kMaxAxes] = {};
        status = to_status(ctrlcmd::QXTOB_Motion_GetPositions(ConnectNo, ctrlcmd::PositionKind::kTarget,
                                                              position_form(ConnectNo), axis, values, 0));
        // An axis past the host's table (64 to 254) is asked like any other; its answer is not stored.
        if (status == kOk && axis_has_entry(axis))
            std::copy(values, values + (axis == kAllAxes ? all_axes(ConnectNo) : 1), pos);
    }
    TOB_CALL_LOG(status, "tob_get_target_position_unit:ConnectNo:%d,axis:%d,pos:%f", ConnectNo, axis, logged(pos));
    return status;
}

MH_API uint16_t tob_get_target_position_unit(uint16_t ConnectNo, uint16_t axis, double* pos) {
    return get_target_position_unit(ConnectNo, axis, pos);
}

}  // namespace mh::ctrlapi
