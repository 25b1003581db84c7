// How the controller treats each axis input: enabled, active level and action of the servo
// alarm, limit switches, emergency stop, in-position, servo ready, latch and decelerate-stop
// inputs, and the stop times and distances they trigger. Each setting is a parameter of the
// axis (255: every axis where a call allows it). ALM, EL and EMG of an extension axis go to the
// extension; axis 255 never does. Two-parameter setters write the second only after the first
// succeeded. Getters return 0 and mark a failed read in the value (255, -1 or 4294967.295).
#include "controller_api/axis_common.h"
#include "controller_api/call_template.h"
#include "controller_api/controller_info.h"
#include "controller_api/export_prelude.h"
#include "controller_api/extension.h"
#include "controller_api/internal_calls.h"
#include "controller_api/out_values.h"
#include "controller_api/param_bytes.h"
#include "motionhost/tob.h"
#include "platform/numeric.h"

namespace mh::ctrlapi {

namespace {

// Highest value accepted for each of the limit switch settings: 3 passes, 4 refuses the whole
// call.
constexpr uint16_t kMaxElSetting = 3;

// An axis beyond the controller's own, unless it is 255 (every axis).
std::optional<uint16_t> signal_extension_axis(uint16_t connect_no, uint16_t axis) {
    // An empty result means that the setting is a parameter of the controller itself. 255 has to
    // be sorted out before the lookup, since it is not the number of one axis.
    return axis == kAllAxes ? std::nullopt : extension_axis_of(connect_no, axis);
}

// A u32 setting in thousandths (milliseconds for times); 2 when x 1000 does not fit.
uint16_t write_thousandths(uint16_t connect_no, uint16_t axis, uint16_t id, double value) {
    uint32_t v = 0;
    // The product is what must fit 32 unsigned bits, so values up to about 4294967 pass. 0.25
    // becomes 250, and a fraction of a thousandth is cut off.
    if (!platform::checked_trunc<uint32_t>(value * 1000.0, &v)) return kBadArgument;
    return to_status(set_param_u32(connect_no, id, axis, v));
}

void read_thousandths(uint16_t connect_no, uint16_t axis, uint16_t id, double* out) {
    if (out == nullptr) return;  // a null output is skipped: nothing is read
    uint32_t v = 0;
    // The outcome of the read is not returned. Callers keep their kOk, and a failure shows only in
    // the value written below.
    const bool ok = ctrlcmd::QXTOB_Param_Get32(connect_no, id, axis, &v) == kOk;
    // A raw 1500 reads 1.5. The failure marker is 4294967.295, the largest raw value divided by
    // 1000, so it lies at the very end of the range a setting can have.
    if (out != nullptr) *out = ok ? static_cast<double>(v) / 1000.0 : kUnreadThousandths;
}

}  // namespace

namespace param = param;

// --- servo alarm, limit switches, emergency stop -------------------------------------------------

uint16_t set_alm_mode(uint16_t ConnectNo, uint16_t axis, uint16_t enable, uint16_t alm_logic, uint16_t alm_action) {
    // The connection is tested first because the extension lookup needs a valid one. On the
    // controller's own axes enable is written before the level, and if the level fails, enable has
    // already changed. alm_action is passed only to an extension axis; otherwise it appears just
    // in the log.
    uint16_t status;
    if (!connect_no_valid(ConnectNo)) status = kNotOpen;
    else if (const auto ext = signal_extension_axis(ConnectNo, axis))
        status = ctrlcmd::ext_set_alm_mode(ConnectNo, *ext, enable, alm_logic, alm_action);
    else
        status = to_status(
            write_bytes_in_order(ConnectNo, axis, {{param::kAlmEnable, enable}, {param::kAlmLogic, alm_logic}}));
    TOB_CALL_LOG(status, "tob_set_alm_mode:ConnectNo:%d,axis:%d,enable:%d,alm_logic:%d,alm_action:%d", ConnectNo, axis,
                 enable, alm_logic, alm_action);
    return status;
}

MH_API uint16_t tob_set_alm_mode(uint16_t ConnectNo, uint16_t axis, uint16_t enable, uint16_t alm_logic,
                                 uint16_t alm_action) {
    return set_alm_mode(ConnectNo, axis, enable, alm_logic, alm_action);
}

uint16_t get_alm_mode(uint16_t ConnectNo, uint16_t axis, uint16_t* enable, uint16_t* alm_logic, uint16_t* alm_action) {
    // Stays kOk for the controller's own axes whatever the reads gave. A caller has to look for
    // 255 in the values to notice a failed read.
    uint16_t status = kOk;
    if (!connect_no_valid(ConnectNo)) {
        status = kNotOpen;
    } else if (const auto ext = signal_extension_axis(ConnectNo, axis)) {
        // An extension axis does report a status of its own, so here the return value can differ
        // from kOk on a valid connection.
        status = ctrlcmd::ext_get_alm_mode(ConnectNo, *ext, enable, alm_logic, alm_action);
    } else {
        // alm_action is not in the list, so for one of the controller's own axes the caller's
        // variable keeps what it held.
        read_bytes_in_order(ConnectNo, axis, {{param::kAlmEnable, enable}, {param::kAlmLogic, alm_logic}});
    }
    // Logged through the caller's pointers after the reads, so a 255 from a failed read appears in
    // the line.
    TOB_CALL_LOG(status, "tob_get_alm_mode:ConnectNo:%d,axis:%d,enable:%d,alm_logic:%d,alm_action:%d", ConnectNo, axis,
                 logged(enable), logged(alm_logic), logged(alm_action));
    return status;
}

MH_API uint16_t tob_get_alm_mode(uint16_t ConnectNo, uint16_t axis, uint16_t* enable, uint16_t* alm_logic,
                                 uint16_t* alm_action) {
    return get_alm_mode(ConnectNo, axis, enable, alm_logic, alm_action);
}

uint16_t set_el_mode(uint16_t ConnectNo, uint16_t axis, uint16_t enable, uint16_t el_logic, uint16_t el_mode) {
    uint16_t status;
    if (!connect_no_valid(ConnectNo)) {
        status = kNotOpen;
    } else if (enable > kMaxElSetting || el_logic > kMaxElSetting || el_mode > kMaxElSetting) {
        // The range is tested before the axis is looked up, so own and extension axes accept the
        // same values. With an enable of 4 nothing is sent, however good the other two are.
        status = kBadArgument;
    } else if (const auto ext = signal_extension_axis(ConnectNo, axis)) {
        status = ctrlcmd::ext_set_el_mode(ConnectNo, *ext, enable, el_logic, el_mode);
    } else {
        // The settings are written in list order: enable, level, then mode. They are separate
        // parameters, so a failure part way leaves the earlier ones changed.
        status = to_status(write_bytes_in_order(
            ConnectNo, axis, {{param::kElEnable, enable}, {param::kElLogic, el_logic}, {param::kElMode, el_mode}}));
    }
    TOB_CALL_LOG(status, "tob_set_el_mode:ConnectNo:%d,axis:%d,enable:%d,el_logic:%d,el_mode:%d", ConnectNo, axis,
                 enable, el_logic, el_mode);
    return status;
}

MH_API uint16_t tob_set_el_mode(uint16_t ConnectNo, uint16_t axis, uint16_t enable, uint16_t el_logic,
                                uint16_t el_mode) {
    return set_el_mode(ConnectNo, axis, enable, el_logic, el_mode);
}

uint16_t get_el_mode(uint16_t ConnectNo, uint16_t axis, uint16_t* enable, uint16_t* el_logic, uint16_t* el_mode) {
    // As in get_alm_mode, a failed read on one of the controller's own axes leaves this at kOk and
    // shows as 255 in the value.
    uint16_t status = kOk;
    if (!connect_no_valid(ConnectNo)) {
        status = kNotOpen;
    } else if (const auto ext = extension_axis_of(ConnectNo, axis)) {
        status = ctrlcmd::ext_get_el_mode(ConnectNo, *ext, enable, el_logic, el_mode);
    } else {
        // Each entry pairs a parameter with the pointer that receives it, so a new setting has to
        // be added here and in set_el_mode with the same parameter.
        read_bytes_in_order(ConnectNo, axis,
                            {{param::kElEnable, enable}, {param::kElLogic, el_logic}, {param::kElMode, el_mode}});
    }
    TOB_CALL_LOG(status, "tob_get_el_mode:ConnectNo:%d,axis:%d,enable:%d,el_logic:%d,el_mode:%d", ConnectNo, axis,
                 logged(enable), logged(el_logic), logged(el_mode));
    return status;
}

MH_API uint16_t tob_get_el_mode(uint16_t ConnectNo, uint16_t axis, uint16_t* enable, uint16_t* el_logic,
                                uint16_t* el_mode) {
    return get_el_mode(ConnectNo, axis, enable, el_logic, el_mode);
}

// The level is written before enable, the reverse of the alarm and limit switch setters. When the
// input is switched on, its new active level is already in place, and if writing the level fails,
// enable is not touched.
uint16_t set_emg_mode(uint16_t ConnectNo, uint16_t axis, uint16_t enable, uint16_t emg_logic) {
    uint16_t status;
    if (!connect_no_valid(ConnectNo)) status = kNotOpen;
    else if (const auto ext = signal_extension_axis(ConnectNo, axis))
        status = ctrlcmd::ext_set_emg_mode(ConnectNo, *ext, enable, emg_logic);
    else
        status = to_status(
            write_bytes_in_order(ConnectNo, axis, {{param::kEmgLogic, emg_logic}, {param::kEmgEnable, enable}}));
    TOB_CALL_LOG(status, "tob_set_emg_mode:ConnectNo:%d,axis:%d,enable:%d,emg_logic:%d", ConnectNo, axis, enable,
                 emg_logic);
    return status;
}

MH_API uint16_t tob_set_emg_mode(uint16_t ConnectNo, uint16_t axis, uint16_t enable, uint16_t emg_logic) {
    return set_emg_mode(ConnectNo, axis, enable, emg_logic);
}

uint16_t get_emg_mode(uint16_t ConnectNo, uint16_t axis, uint16_t* enable, uint16_t* emg_logic) {
    // Only a bad connection number or the extension can change this; failed reads of the
    // controller's own parameters show up in the values.
    uint16_t status = kOk;
    if (!connect_no_valid(ConnectNo)) {
        status = kNotOpen;
    } else if (const auto ext = extension_axis_of(ConnectNo, axis)) {
        status = ctrlcmd::ext_get_emg_mode(ConnectNo, *ext, enable, emg_logic);
    } else {
        // The level is read first, in the order of the setter, although enable comes first in the
        // argument list. The pairing in the list decides where each value goes, not the position.
        read_bytes_in_order(ConnectNo, axis, {{param::kEmgLogic, emg_logic}, {param::kEmgEnable, enable}});
    }
    TOB_CALL_LOG(status, "tob_get_emg_mode:ConnectNo:%d,axis:%d,enable:%d,emg_logic:%d", ConnectNo, axis,
                 logged(enable), logged(emg_logic));
    return status;
}

MH_API uint16_t tob_get_emg_mode(uint16_t ConnectNo, uint16_t axis, uint16_t* enable, uint16_t* emg_logic) {
    return get_emg_mode(ConnectNo, axis, enable, emg_logic);
}

// --- in-position, servo ready, latch input --------------------------------------------------------

uint16_t set_inp_mode(uint16_t ConnectNo, uint16_t axis, uint16_t enable, uint16_t inp_logic) {
    // No extension lookup takes place for this signal: the axis number goes to the parameter write
    // as given. Enable is written first, and the level follows only if that succeeded.
    const uint16_t status = !connect_no_valid(ConnectNo)
                                ? kNotOpen
                                : to_status(write_bytes_in_order(
                                      ConnectNo, axis, {{param::kInpEnable, enable}, {param::kInpLogic, inp_logic}}));
    TOB_CALL_LOG(status, "tob_set_inp_mode:ConnectNo:%d,axis:%d,enable:%d,inp_logic:%d", ConnectNo, axis, enable,
                 inp_logic);
    return status;
}

MH_API uint16_t tob_set_inp_mode(uint16_t ConnectNo, uint16_t axis, uint16_t enable, uint16_t inp_logic) {
    return set_inp_mode(ConnectNo, axis, enable, inp_logic);
}

uint16_t get_inp_mode(uint16_t ConnectNo, uint16_t axis, uint16_t* enable, uint16_t* inp_logic) {
    // Stays kOk on a valid connection; a failed read is marked by 255 in the value.
    uint16_t status = kOk;
    if (!connect_no_valid(ConnectNo)) {
        status = kNotOpen;
    } else {
        read_bytes_in_order(ConnectNo, axis, {{param::kInpEnable, enable}, {param::kInpLogic, inp_logic}});
    }
    TOB_CALL_LOG(status, "tob_get_inp_mode:ConnectNo:%d,axis:%d,enable:%d,inp_logic:%d", ConnectNo, axis,
                 logged(enable), logged(inp_logic));
    return status;
}

MH_API uint16_t tob_get_inp_mode(uint16_t ConnectNo, uint16_t axis, uint16_t* enable, uint16_t* inp_logic) {
    return get_inp_mode(ConnectNo, axis, enable, inp_logic);
}

// Both settings are sent whatever the first answered; the call reports the first failure (2 for a
// setting beyond its byte, nothing sent) and writes no log line.
MH_API uint16_t tob_set_rdy_mode(uint16_t ConnectNo, uint16_t axis, uint16_t enable, uint16_t rdy_logic) {
    if (!connect_no_valid(ConnectNo)) return kNotOpen;
    // Both settings are checked before either is sent: an enable of 1 with a rdy_logic of 256
    // changes nothing on the controller.
    if (!bytes_fit({enable, rdy_logic})) return kBadArgument;
    const uint16_t first = to_status(set_param_byte(ConnectNo, param::kRdyFirst, axis, enable));
    const uint16_t second = to_status(set_param_byte(ConnectNo, param::kRdySecond, axis, rdy_logic));
    // If both writes failed, the first status wins. If only one failed, its status is returned
    // although the other setting has taken effect.
    return first != kOk ? first : second;
}

// Returns kOk whenever the connection is valid, so a failed read has to be recognised by its 255.
// Like the setter, it writes no log line.
MH_API uint16_t tob_get_rdy_mode(uint16_t ConnectNo, uint16_t axis, uint16_t* enable, uint16_t* rdy_logic) {
    if (!connect_no_valid(ConnectNo)) return kNotOpen;
    read_bytes_in_order(ConnectNo, axis, {{param::kRdyFirst, enable}, {param::kRdySecond, rdy_logic}});
    return kOk;
}

// Only ltc_logic is sent to the controller. ltc_mode and filter are accepted for the sake of the
// signature and appear in the log line alone.
MH_API uint16_t tob_set_ltc_mode(uint16_t ConnectNo, uint16_t axis, uint16_t ltc_logic, uint16_t ltc_mode,
                                 double filter) {
    const uint16_t status = !connect_no_valid(ConnectNo)
                                ? kNotOpen
                                : to_status(set_param_byte(ConnectNo, param::kLtcLogic, axis, ltc_logic));
    TOB_CALL_LOG(status, "tob_set_ltc_mode:ConnectNo:%d,axis:%d,ltc_logic:%d,ltc_mode:%d,filter:%f", ConnectNo, axis,
                 ltc_logic, ltc_mode, filter);
    return status;
}

MH_API uint16_t tob_get_ltc_mode(uint16_t ConnectNo, uint16_t axis, uint16_t* ltc_logic, uint16_t* ltc_mode,
                                 double* filter) {
    uint16_t status = kOk;
    if (!connect_no_valid(ConnectNo)) {
        status = kNotOpen;
    } else {
        read_bytes_in_order(ConnectNo, axis, {{param::kLtcLogic, ltc_logic}});
        // The setter does not send these two settings, so there is nothing to read back. They are
        // set to zero, which gives the caller defined values.
        if (ltc_mode != nullptr) *ltc_mode = 0;
        if (filter != nullptr) *filter = 0.0;
    }
    TOB_CALL_LOG(status, "tob_get_ltc_mode:ConnectNo:%d,axis:%d,ltc_logic:%d,ltc_mode:%d,filter:%f", ConnectNo, axis,
                 logged(ltc_logic), logged(ltc_mode), logged(filter));
    return status;
}

// A failure is returned without a log line.
MH_API uint16_t tob_set_latch_stop_time(uint16_t ConnectNo, uint16_t axis, int32_t time) {
    if (!connect_no_valid(ConnectNo)) return kNotOpen;
    // The signed time goes out by its bit pattern, so -1 is sent as 4294967295. The getter reads
    // the pattern back as signed, where -1 is also its mark for a failed read.
    const uint16_t status =
        to_status(set_param_u32(ConnectNo, param::kLatchStopTime, axis, static_cast<uint32_t>(time)));
    if (status != kOk) return status;
    TOB_CALL_LOG(status, "tob_set_latch_stop_time:ConnectNo:%d,axis:%d,time:%d", ConnectNo, axis, time);
    return status;
}

MH_API uint16_t tob_get_latch_stop_time(uint16_t ConnectNo, uint16_t axis, int32_t* time) {
    uint16_t status = kOk;
    // Stands for a value that was not read. With a bad connection number or a null output the log
    // line shows this -1.
    int32_t value = -1;
    if (!connect_no_valid(ConnectNo)) {
        status = kNotOpen;
    } else if (time != nullptr) {  // a null output is skipped: nothing is read
        // Sets the mark again after a failure, in case the command had already written to value.
        // The status stays kOk, so the caller has to test the value itself.
        if (ctrlcmd::QXTOB_Param_Get32(ConnectNo, param::kLatchStopTime, axis, &value) != kOk) value = -1;
        *time = value;
    }
    TOB_CALL_LOG(status, "tob_get_latch_stop_time:ConnectNo:%d,axis:%d,time:%d", ConnectNo, axis, value);
    return status;
}

// --- decelerate stop -----------------------------------------------------------------------------

uint16_t set_io_dstp_mode(uint16_t ConnectNo, uint16_t axis, uint16_t enable, uint16_t logic) {
    // The level goes out before enable, as for the emergency stop, so the input is not switched on
    // with its old active level. If the first write fails, the second is not sent.
    const uint16_t status = !connect_no_valid(ConnectNo)
                                ? kNotOpen
                                : to_status(write_bytes_in_order(
                                      ConnectNo, axis, {{param::kDstpLogic, logic}, {param::kDstpEnable, enable}}));
    TOB_CALL_LOG(status, "tob_set_io_dstp_mode:ConnectNo:%d,axis:%d,enable:%d,logic:%d", ConnectNo, axis, enable,
                 logic);
    return status;
}

MH_API uint16_t tob_set_io_dstp_mode(uint16_t ConnectNo, uint16_t axis, uint16_t enable, uint16_t logic) {
    return set_io_dstp_mode(ConnectNo, axis, enable, logic);
}

uint16_t get_io_dstp_mode(uint16_t ConnectNo, uint16_t axis, uint16_t* enable, uint16_t* logic) {
    uint16_t status = kOk;
    if (!connect_no_valid(ConnectNo)) {
        status = kNotOpen;
    } else {
        // Enable is read first here, the reverse of the setter. Reading changes nothing on the
        // controller, so this order carries no meaning.
        read_bytes_in_order(ConnectNo, axis, {{param::kDstpEnable, enable}, {param::kDstpLogic, logic}});
    }
    TOB_CALL_LOG(status, "tob_get_io_dstp_mode:ConnectNo:%d,axis:%d,enable:%d,logic:%d", ConnectNo, axis,
                 logged(enable), logged(logic));
    return status;
}

MH_API uint16_t tob_get_io_dstp_mode(uint16_t ConnectNo, uint16_t axis, uint16_t* enable, uint16_t* logic) {
    return get_io_dstp_mode(ConnectNo, axis, enable, logic);
}

uint16_t set_dec_stop_time(uint16_t ConnectNo, uint16_t axis, double time) {
    // The time is given in seconds and sent in milliseconds: 0.5 becomes 500. A time that does not
    // fit gives kBadArgument with nothing sent, and the line below still logs it in seconds as
    // passed.
    const uint16_t status =
        !connect_no_valid(ConnectNo) ? kNotOpen : write_thousandths(ConnectNo, axis, param::kDecStopTime, time);
    TOB_CALL_LOG(status, "tob_set_dec_stop_time:ConnectNo:%d,axis:%d,time:%f", ConnectNo, axis, time);
    return status;
}

MH_API uint16_t tob_set_dec_stop_time(uint16_t ConnectNo, uint16_t axis, double time) {
    return set_dec_stop_time(ConnectNo, axis, time);
}

uint16_t get_dec_stop_time(uint16_t ConnectNo, uint16_t axis, double* time) {
    // read_thousandths returns nothing, so a failed read keeps kOk and hands the caller
    // 4294967.295 as the time. A null output is skipped and also gives kOk.
    uint16_t status = kOk;
    if (!connect_no_valid(ConnectNo)) status = kNotOpen;
    else read_thousandths(ConnectNo, axis, param::kDecStopTime, time);
    TOB_CALL_LOG(status, "tob_get_dec_stop_time:ConnectNo:%d,axis:%d,time:%f", ConnectNo, axis, logged(time));
    return status;
}

MH_API uint16_t tob_get_dec_stop_time(uint16_t ConnectNo, uint16_t axis, double* time) {
    return get_dec_stop_time(ConnectNo, axis, time);
}

MH_API uint16_t tob_set_dec_stop_dist_unit(uint16_t ConnectNo, uint16_t axis, double dist) {
    // The distance shares the scaling of the stop time: 12.5 units are sent as 12500, and anything
    // below a thousandth of a unit is lost.
    const uint16_t status =
        !connect_no_valid(ConnectNo) ? kNotOpen : write_thousandths(ConnectNo, axis, param::kDecStopDist, dist);
    TOB_CALL_LOG(status, "tob_set_dec_stop_dist_unit:ConnectNo:%d,axis:%d,dist:%f", ConnectNo, axis, dist);
    return status;
}

MH_API uint16_t tob_get_dec_stop_dist_unit(uint16_t ConnectNo, uint16_t axis, double* dist) {
    // The same rule as in get_dec_stop_time: only a bad connection number changes the status, and
    // an unread distance comes back as 4294967.295.
    uint16_t status = kOk;
    if (!connect_no_valid(ConnectNo)) status = kNotOpen;
    else read_thousandths(ConnectNo, axis, param::kDecStopDist, dist);
    TOB_CALL_LOG(status, "tob_get_dec_stop_dist_unit:ConnectNo:%d,axis:%d,dist:%f", ConnectNo, axis, logged(dist));
    return status;
}

}  // namespace mh::ctrlapi
