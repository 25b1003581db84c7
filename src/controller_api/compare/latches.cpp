// Latches and counters: the axis latch of the general latch input, the home latch and the EZ
// latch of each axis (settings, flags, values), the encoder counter settings, the numbered
// hardware latches with their stop-axis lists, and the soft latches on a general input bit.
// All state lives on the controller; no call checks the axis range. The all-axes latch switch
// (parameter 54) and the counter input mode (parameter 15) are indexed by the axis's low byte: an
// axis beyond a byte is refused (2, nothing sent) by their setters and getters alike.
#include <cmath>

#include "controller_api/axis_common.h"
#include "controller_api/call_template.h"
#include "controller_api/controller_info.h"
#include "controller_api/export_prelude.h"
#include "controller_api/internal_calls.h"
#include "controller_api/out_values.h"
#include "controller_api/param_bytes.h"
#include "controller_commands/latch.h"
#include "motionhost/tob.h"

namespace mh::ctrlapi {

namespace {

// The all-axes latch switch: the interface's 2 is the controller's 1.
constexpr uint16_t kAllEnableOn = 2;

// The value readers: one value for an axis below 64, one per controller axis for 255, none for
// the numbers between (the command's status is returned).
using LatchValueReader = int32_t (*)(uint16_t, uint16_t, double*);
uint16_t read_latch_values(uint16_t connect_no, uint16_t axis, double* pos, LatchValueReader read) {
    // The pointer is tested before the command is sent, so a call without an output causes no
    // traffic. The connection number is not tested here; the exported calls do that before they
    // come in.
    if (pos == nullptr) return kBadArgument;
    // Sized for the all-axes case and zeroed, so the reader always has room for one value per axis
    // and entries it does not fill hold 0.
    double values[kMaxAxes] = {};
    const uint16_t status = to_status(read(connect_no, axis, values));
    if (status != kOk) return status;
    // A single value arrives in the first slot whatever the axis number: for axis 5 it is
    // values[0], not values[5].
    if (axis < kMaxAxes) {
        pos[0] = values[0];
    } else if (axis == kAllAxes) {
        // The caller's array must hold this many doubles. A controller with 8 axes fills pos[0] to
        // pos[7]; one reporting more than kMaxAxes is cut to that number, which keeps the loop
        // inside the local array.
        const uint16_t n = std::min<uint16_t>(controller_info(connect_no).m_wTotalAxes, kMaxAxes);
        for (uint16_t i = 0; i < n; ++i) pos[i] = values[i];
    }
    return status;
}

// A command whose one argument is the axis number as a byte.
uint16_t send_byte(uint16_t connect_no, const ctrlcmd::RowCommand<int32_t(uint16_t axis)>& send, uint16_t value) {
    // The connection test sits here so that the three reset calls for the home, axis and EZ
    // latches can share it and just add their log line.
    if (!connect_no_valid(connect_no)) return kNotOpen;
    return to_status(send(connect_no, value));
}

}  // namespace

namespace param = param;

// --- home latch ----------------------------------------------------------------------------------

MH_API uint16_t tob_set_homelatch_mode(uint16_t ConnectNo, uint16_t axis, uint16_t enable, uint16_t logic,
                                       uint16_t source) {
    // The list gives the order of writing: logic and source go first and the enable last, so the
    // latch is not switched on ahead of the settings it works with. Keep that order when adding an
    // entry.
    const uint16_t status = !connect_no_valid(ConnectNo)
                                ? kNotOpen
                                : to_status(write_bytes_in_order(ConnectNo, axis,
                                                                 {{param::kHomeLatchLogic, logic},
                                                                  {param::kHomeLatchSource, source},
                                                                  {param::kHomeLatchEnable, enable}}));
    TOB_CALL_LOG(status, "tob_set_homelatch_mode:ConnectNo:%d,axis:%d,enable:%d,logic:%d,source:%d", ConnectNo, axis,
                 enable, logic, source);
    return status;
}

MH_API uint16_t tob_get_homelatch_mode(uint16_t ConnectNo, uint16_t axis, uint16_t* enable, uint16_t* logic,
                                       uint16_t* source) {
    if (!connect_no_valid(ConnectNo)) return kNotOpen;
    // The results of the reads are not passed on, so kOk means just that the connection number was
    // valid. The outputs are listed in the order of the arguments, which differs from the write
    // order in the setter.
    read_bytes_in_order(
        ConnectNo, axis,
        {{param::kHomeLatchEnable, enable}, {param::kHomeLatchLogic, logic}, {param::kHomeLatchSource, source}});
    return kOk;
}

MH_API uint16_t tob_get_homelatch_flag(uint16_t ConnectNo, uint16_t axis) {
    // The return value is the flag itself, not a status, so there is no room for an error code. An
    // invalid connection gives 0, the same as a flag that is not set.
    if (!connect_no_valid(ConnectNo)) return 0;
    return ctrlcmd::QXTOB_Home_GetLatchFlag(ConnectNo, axis);
}

MH_API uint16_t tob_reset_homelatch_flag(uint16_t ConnectNo, uint16_t axis) {
    // The command to send is passed as an argument. The three reset calls differ in that argument
    // and in the name they log.
    const uint16_t status = send_byte(ConnectNo, ctrlcmd::QXTOB_Latch_ResetHomeFlag, axis);
    TOB_CALL_LOG(status, "tob_reset_homelatch_flag:ConnectNo:%d,axis:%d", ConnectNo, axis);
    return status;
}

MH_API uint16_t tob_get_homelatch_value_unit(uint16_t ConnectNo, uint16_t axis, double* pos) {
    // The connection is tested here because read_latch_values goes straight to the controller. The
    // home latch has its own value command; the handling of one axis or all axes is shared with
    // the other two latches.
    const uint16_t status = connect_no_valid(ConnectNo)
                                ? read_latch_values(ConnectNo, axis, pos, ctrlcmd::QXTOB_Home_GetLatchValue)
                                : kNotOpen;
    TOB_CALL_LOG(status, "tob_get_homelatch_value_unit:ConnectNo:%d,axis:%d,pos:%f", ConnectNo, axis, logged(pos));
    return status;
}

// --- axis latch ----------------------------------------------------------------------------------

MH_API uint16_t tob_set_latch_mode(uint16_t ConnectNo, uint16_t axis, uint16_t all_enable, uint16_t latch_source,
                                   uint16_t triger_chunnel) {
    uint16_t status;
    // The switch accepts 0 and 2, and 1 is refused although 1 is what the controller stores. The
    // axis and source must each fit a byte. All this is settled before the first write, so a
    // refusal changes nothing.
    if (!connect_no_valid(ConnectNo)) {
        status = kNotOpen;
    } else if ((all_enable != 0 && all_enable != kAllEnableOn) || !bytes_fit({axis, latch_source})) {
        status = kBadArgument;
    } else {
        // An all_enable of 2 is sent as 1, and 0 as 0. The source follows when this write
        // succeeded; if the source then fails, the switch just written stays in force.
        int32_t s = set_param_u32(ConnectNo, param::kLatchAllEnable, axis, all_enable == kAllEnableOn ? 1 : 0);
        if (s == kOk) s = set_param_byte(ConnectNo, param::kLatchSource, axis, latch_source);
        status = to_status(s);
    }
    // The trigger channel appears in the log line alone. It is neither tested nor sent to the
    // controller.
    TOB_CALL_LOG(status, "tob_set_latch_mode:ConnectNo:%d,axis:%d,all_enable:%d,latch_source:%d,triger_chunnel:%d",
                 ConnectNo, axis, all_enable, latch_source, triger_chunnel);
    return status;
}

MH_API uint16_t tob_get_latch_mode(uint16_t ConnectNo, uint16_t axis, uint16_t* all_enable, uint16_t* latch_source) {
    if (!connect_no_valid(ConnectNo)) return kNotOpen;
    // Without this test an axis of 256 would be indexed by its low byte and would read the
    // settings of axis 0.
    if (!bytes_fit({axis})) return kBadArgument;
    // Only a read of exactly 1 is the all-axes latch; a failed read (255) is not.
    const uint8_t all = param_low_byte(ConnectNo, param::kLatchAllEnable, axis);
    // Translates back to the interface's numbers: a stored 1 is reported as 2, anything else as 0,
    // so the result can be passed to tob_set_latch_mode again. The output is optional.
    if (all_enable != nullptr) *all_enable = all == 1 ? kAllEnableOn : 0;
    // The source has no translation, so a failed read is visible in the value here, unlike for the
    // switch above. The call returns kOk in either case.
    read_bytes_in_order(ConnectNo, axis, {{param::kLatchSource, latch_source}});
    return kOk;
}

MH_API uint16_t tob_get_latch_value_unit(uint16_t ConnectNo, uint16_t axis, double* pos) {
    // With axis 255 the caller must supply an array for all axes of the controller, not a single
    // double. With an axis below 64 one double is enough.
    const uint16_t status =
        connect_no_valid(ConnectNo) ? read_latch_values(ConnectNo, axis, pos, ctrlcmd::QXTOB_Latch_GetValue) : kNotOpen;
    TOB_CALL_LOG(status, "tob_get_latch_value_unit:ConnectNo:%d,axis:%d,pos:%f", ConnectNo, axis, logged(pos));
    return status;
}

MH_API uint16_t tob_get_latch_flag(uint16_t ConnectNo, uint16_t axis) {
    // As with the home latch flag, 0 stands for both an unset flag and an invalid connection. A
    // caller that needs to tell them apart has to learn the state of the connection from another
    // call.
    if (!connect_no_valid(ConnectNo)) return 0;
    return ctrlcmd::QXTOB_Latch_GetFlag(ConnectNo, axis);
}

MH_API uint16_t tob_reset_latch_flag(uint16_t ConnectNo, uint16_t axis) {
    // Clears the flag through its own command; the latch settings are not written again.
    const uint16_t status = send_byte(ConnectNo, ctrlcmd::QXTOB_Latch_ResetFlag, axis);
    TOB_CALL_LOG(status, "tob_reset_latch_flag:ConnectNo:%d,axis:%d", ConnectNo, axis);
    return status;
}

// --- EZ latch ------------------------------------------------------------------------------------

MH_API uint16_t tob_set_ezlatch_mode(uint16_t ConnectNo, uint16_t axis, uint16_t enable, uint16_t logic,
                                     uint16_t source) {
    // The enable is first in the list here, whereas tob_set_homelatch_mode writes it last. The
    // order of the entries is the order of the writes, so the two lists are not interchangeable.
    const uint16_t status =
        !connect_no_valid(ConnectNo)
            ? kNotOpen
            : to_status(write_bytes_in_order(
                  ConnectNo, axis,
                  {{param::kEzLatchEnable, enable}, {param::kEzLatchLogic, logic}, {param::kEzLatchSource, source}}));
    TOB_CALL_LOG(status, "tob_set_ezlatch_mode:ConnectNo:%d,axis:%d,enable:%d,logic:%d,source:%d", ConnectNo, axis,
                 enable, logic, source);
    return status;
}

MH_API uint16_t tob_get_ezlatch_mode(uint16_t ConnectNo, uint16_t axis, uint16_t* enable, uint16_t* logic,
                                     uint16_t* source) {
    if (!connect_no_valid(ConnectNo)) return kNotOpen;
    // The parameters are the EZ latch's own and do not overlap with those of the home latch, so
    // each latch keeps a separate enable, logic and source for the same axis.
    read_bytes_in_order(
        ConnectNo, axis,
        {{param::kEzLatchEnable, enable}, {param::kEzLatchLogic, logic}, {param::kEzLatchSource, source}});
    return kOk;
}

MH_API uint16_t tob_get_ezlatch_flag(uint16_t ConnectNo, uint16_t axis) {
    // Returns the flag in place of a status, with 0 for an invalid connection.
    if (!connect_no_valid(ConnectNo)) return 0;
    return ctrlcmd::QXTOB_Latch_GetEzFlag(ConnectNo, axis);
}

MH_API uint16_t tob_reset_ezlatch_flag(uint16_t ConnectNo, uint16_t axis) {
    const uint16_t status = send_byte(ConnectNo, ctrlcmd::QXTOB_Latch_ResetEzFlag, axis);
    TOB_CALL_LOG(status, "tob_reset_ezlatch_flag:ConnectNo:%d,axis:%d", ConnectNo, axis);
    return status;
}

MH_API uint16_t tob_get_ezlatch_value_unit(uint16_t ConnectNo, uint16_t axis, double* pos) {
    // A missing output is refused inside read_latch_values with kBadArgument, and that refusal is
    // logged here like any other status.
    const uint16_t status = connect_no_valid(ConnectNo)
                                ? read_latch_values(ConnectNo, axis, pos, ctrlcmd::QXTOB_Latch_GetEzValue)
                                : kNotOpen;
    TOB_CALL_LOG(status, "tob_get_ezlatch_value_unit:ConnectNo:%d,axis:%d,pos:%f", ConnectNo, axis, logged(pos));
    return status;
}

// --- counters ------------------------------------------------------------------------------------

uint16_t set_counter_inmode(uint16_t ConnectNo, uint16_t axis, uint16_t mode) {
    // The connection is tested first, then the axis, and the write follows only after both. An
    // axis of 256 is refused because its low byte is 0 and would address axis 0. The mode itself
    // is left to set_param_byte.
    const uint16_t status = !connect_no_valid(ConnectNo) ? kNotOpen
                            : !bytes_fit({axis})
                                ? kBadArgument
                                : to_status(set_param_byte(ConnectNo, param::kCounterInMode, axis, mode));
    TOB_CALL_LOG(status, "tob_set_counter_inmode:ConnectNo:%d,axis:%d,mode:%d", ConnectNo, axis, mode);
    return status;
}

MH_API uint16_t tob_set_counter_inmode(uint16_t ConnectNo, uint16_t axis, uint16_t mode) {
    return set_counter_inmode(ConnectNo, axis, mode);
}

uint16_t get_counter_inmode(uint16_t ConnectNo, uint16_t axis, uint16_t* mode) {
    if (!connect_no_valid(ConnectNo)) return kNotOpen;
    // The same bound as in the setter, so an axis that cannot be set cannot be read either.
    // Nothing is logged on this path.
    if (!bytes_fit({axis})) return kBadArgument;
    // The read's own status is dropped and kOk is returned, so a failed read has to be seen in the
    // value.
    read_bytes_in_order(ConnectNo, axis, {{param::kCounterInMode, mode}});
    return kOk;
}

MH_API uint16_t tob_get_counter_inmode(uint16_t ConnectNo, uint16_t axis, uint16_t* mode) {
    return get_counter_inmode(ConnectNo, axis, mode);
}

uint16_t set_counter_reverse(uint16_t ConnectNo, uint16_t axis, uint16_t reverse) {
    // The direction of the encoder count is kept in one parameter for both encoders of an axis.
    // This call writes the plain axis index, and tob_set_extra_counter_reverse writes the marked
    // one.
    const uint16_t status = !connect_no_valid(ConnectNo)
                                ? kNotOpen
                                : to_status(set_param_byte(ConnectNo, param::kCounterReverse, axis, reverse));
    TOB_CALL_LOG(status, "tob_set_counter_reverse:ConnectNo:%d,axis:%d,reverse:%d", ConnectNo, axis, reverse);
    return status;
}

MH_API uint16_t tob_set_counter_reverse(uint16_t ConnectNo, uint16_t axis, uint16_t reverse) {
    return set_counter_reverse(ConnectNo, axis, reverse);
}

uint16_t get_counter_reverse(uint16_t ConnectNo, uint16_t axis, uint16_t* reverse) {
    if (!connect_no_valid(ConnectNo)) return kNotOpen;
    read_bytes_in_order(ConnectNo, axis, {{param::kCounterReverse, reverse}});
    return kOk;
}

MH_API uint16_t tob_get_counter_reverse(uint16_t ConnectNo, uint16_t axis, uint16_t* reverse) {
    // The output is required from outside callers on a valid connection. On an invalid one the
    // inner getter answers kNotOpen, so that error comes first even when the pointer is missing.
    if (connect_no_valid(ConnectNo) && !all_given(reverse)) return kBadArgument;
    return get_counter_reverse(ConnectNo, axis, reverse);
}

MH_API uint16_t tob_set_extra_counter_reverse(uint16_t ConnectNo, uint16_t axis, uint16_t reverse) {
    // The mark added to the axis selects the extra encoder: axis 3 is sent as index 0x83. Without
    // it the call would reverse the main encoder of the axis.
    const uint16_t status =
        !connect_no_valid(ConnectNo)
            ? kNotOpen
            : to_status(set_param_byte(ConnectNo, param::kCounterReverse, axis | param::kIndexExtraEncoder, reverse));
    TOB_CALL_LOG(status, "tob_set_extra_counter_reverse:ConnectNo:%d,axis:%d,reverse:%d", ConnectNo, axis, reverse);
    return status;
}

MH_API uint16_t tob_get_extra_counter_reverse(uint16_t ConnectNo, uint16_t axis, uint16_t* reverse) {
    if (!connect_no_valid(ConnectNo)) return kNotOpen;
    if (!all_given(reverse)) return kBadArgument;
    // Uses the same marked index as the setter, so the two address one and the same setting. The
    // read's result is not returned.
    read_bytes_in_order(ConnectNo, axis | param::kIndexExtraEncoder, {{param::kCounterReverse, reverse}});
    return kOk;
}

// --- hardware and soft latches -------------------------------------------------------------------

namespace {

// Hardware latches and soft latches share these layouts.
constexpr ctrlcmd::LatchBank kHardware = ctrlcmd::LatchBank::kHardware;
// The bank is the one thing that separates the two families: the tob_ltc calls pass kHardware and
// the tob_softltc calls pass kSoft to the same helpers below. A change in a helper therefore
// affects both.
constexpr ctrlcmd::LatchBank kSoft = ctrlcmd::LatchBank::kSoft;

// Tests the connection and sends; logging is left to the exported caller, because the name in the
// log line depends on the family.
uint16_t set_source(ctrlcmd::LatchBank bank, uint16_t connect_no, uint16_t latch, uint16_t axis, uint16_t ltc_source) {
    if (!connect_no_valid(connect_no)) return kNotOpen;
    return to_status(ctrlcmd::QXTOB_Latch_SetSourceIn(connect_no, bank, latch, axis, ltc_source));
}

uint16_t get_source(ctrlcmd::LatchBank bank, uint16_t connect_no, uint16_t latch, uint16_t axis, uint16_t* ltc_source) {
    if (!connect_no_valid(connect_no)) return kNotOpen;
    // The answer is a 32-bit word, while the interface hands out 16 bits, so the value passes
    // through a local. The output is written after a good status and may be left out.
    uint32_t word = 0;
    const uint16_t status = to_status(ctrlcmd::QXTOB_Latch_GetSourceIn(connect_no, bank, latch, axis, &word));
    // not sent: a value read from the reply, handed to the caller
    if (status == kOk && ltc_source != nullptr) *ltc_source = static_cast<uint16_t>(word);
    return status;
}

// Takes the latch number without an axis, so the reset addresses the latch as a whole rather than
// one axis's values in it.
uint16_t reset(ctrlcmd::LatchBank bank, uint16_t connect_no, uint16_t latch) {
    if (!connect_no_valid(connect_no)) return kNotOpen;
    return to_status(ctrlcmd::QXTOB_Latch_ResetIn(connect_no, bank, latch));
}

uint16_t get_number(ctrlcmd::LatchBank bank, uint16_t connect_no, uint16_t latch, uint16_t axis, int32_t* number) {
    if (!connect_no_valid(connect_no)) return kNotOpen;
    uint32_t word = 0;
    const uint16_t status = to_status(ctrlcmd::QXTOB_Latch_GetNumberIn(connect_no, bank, latch, axis, &word));
    // The word is reinterpreted as signed: 5 stays 5, while 0xFFFFFFFF would come out as -1. A
    // failed read or a missing output writes nothing.
    if (status == kOk && number != nullptr) *number = static_cast<int32_t>(word);
    return status;
}

uint16_t get_value(ctrlcmd::LatchBank bank, uint16_t connect_no, uint16_t latch, uint16_t axis, double* value) {
    if (!connect_no_valid(connect_no)) return kNotOpen;
    // The controller's value is a 32-bit float here, unlike the doubles of the axis latches.
    // Widening it does not add precision: 16777217 cannot be held in a float and would arrive as
    // 16777216.
    float latched = 0;
    const uint16_t status = to_status(ctrlcmd::QXTOB_Latch_GetValueIn(connect_no, bank, latch, axis, &latched));
    if (status == kOk && value != nullptr) *value = latched;
    return status;
}

}  // namespace

MH_API uint16_t tob_ltc_set_mode(uint16_t ConnectNo, uint16_t latch, uint16_t ltc_mode, uint16_t ltc_source,
                                 double filter) {
    // The filter is the one argument tested here, since NaN or infinity would not be a usable time
    // or distance on any path. Latch number, mode and source are passed on as given.
    uint16_t status;
    if (!connect_no_valid(ConnectNo)) status = kNotOpen;
    else if (!std::isfinite(filter)) status = kBadArgument;
    else status = to_status(ctrlcmd::QXTOB_Latch_SetHwMode(ConnectNo, latch, ltc_mode, ltc_source, filter));
    TOB_CALL_LOG(status, "tob_ltc_set_mode:ConnectNo:%d,latch:%d,ltc_mode:%d,ltc_source:%d,filter:%f", ConnectNo, latch,
                 ltc_mode, ltc_source, filter);
    return status;
}

MH_API uint16_t tob_ltc_get_mode(uint16_t ConnectNo, uint16_t latch, uint16_t* ltc_mode, uint16_t* ltc_logic,
                                 double* filter) {
    uint16_t status;
    if (!connect_no_valid(ConnectNo)) {
        status = kNotOpen;
    } else {
        // The whole answer is gathered in one structure before any output is written. Each output
        // is optional, so a caller can ask for the filter alone by passing null for the other two.
        ctrlcmd::LtcMode m;
        status = to_status(ctrlcmd::QXTOB_Latch_GetHwMode(ConnectNo, latch, &m));
        if (status == kOk) {
            if (ltc_mode != nullptr) *ltc_mode = m.mode;
            if (ltc_logic != nullptr) *ltc_logic = m.logic;
            if (filter != nullptr) *filter = m.filter;
        }
    }
    TOB_CALL_LOG(status, "tob_ltc_get_mode:ConnectNo:%d,latch:%d,ltc_mode:%d,ltc_logic:%d,filter:%f", ConnectNo, latch,
                 logged(ltc_mode), logged(ltc_logic), logged(filter));
    return status;
}

MH_API uint16_t tob_set_latch_stop_axis(uint16_t ConnectNo, uint16_t latch, uint16_t num, const uint16_t* axislist) {
    if (!connect_no_valid(ConnectNo)) {
        // The first entry as the line of an accepted call shows it, when the count is one the
        // list may hold.
        const bool first = num != 0 && num <= ctrlcmd::kMaxLatchStopAxes && axislist != nullptr;
        TOB_CALL_LOG(kNotOpen, "tob_set_latch_stop_axis:ConnectNo:%d,latch:%d,num:%d,axislist:%d", ConnectNo, latch,
                     num, first ? axislist[0] : 0);
        return kNotOpen;
    }
    // Too many axes or no list: refused before anything, without a log line.
    if (num > ctrlcmd::kMaxLatchStopAxes || axislist == nullptr) return kBadArgument;
    const uint16_t status = to_status(ctrlcmd::QXTOB_Latch_SetStopAxes(ConnectNo, latch, num, axislist));
    // The count has passed its bound and the list is known to exist, so 0 is the one case left to
    // guard before reading the first entry.
    TOB_CALL_LOG(status, "tob_set_latch_stop_axis:ConnectNo:%d,latch:%d,num:%d,axislist:%d", ConnectNo, latch, num,
                 num != 0 ? axislist[0] : 0);
    return status;
}

MH_API uint16_t tob_get_latch_stop_axis(uint16_t ConnectNo, uint16_t latch, uint16_t* num, uint16_t* axislist) {
    uint16_t status;
    // The count arrives as 32 bits and is narrowed for the caller, and written only after a good
    // status.
    uint32_t count = 0;
    // The command writes directly into the caller's list and is not told its size, so the caller
    // must provide enough room for the axes it may return. Both outputs are required here, unlike
    // in the other getters of the numbered latches.
    if (!connect_no_valid(ConnectNo)) status = kNotOpen;
    else if (num == nullptr || axislist == nullptr) status = kBadArgument;
    else if ((status = to_status(ctrlcmd::QXTOB_Latch_GetStopAxes(ConnectNo, latch, axislist, &count))) == kOk)
        // not sent: a value read from the reply, handed to the caller
        *num = static_cast<uint16_t>(count);
    TOB_CALL_LOG(status, "tob_get_latch_stop_axis:ConnectNo:%d,latch:%d,num:%d,axislist:%d", ConnectNo, latch,
                 logged(num), logged(axislist));
    return status;
}

MH_API uint16_t tob_ltc_set_source(uint16_t ConnectNo, uint16_t latch, uint16_t axis, uint16_t ltc_source) {
    // The latch number chooses the latch, and the axis chooses which of its sources is set, so one
    // latch can have a different source for each axis.
    const uint16_t status = set_source(kHardware, ConnectNo, latch, axis, ltc_source);
    TOB_CALL_LOG(status, "tob_ltc_set_source:ConnectNo:%d,latch:%d,axis:%d,ltc_source:%d", ConnectNo, latch, axis,
                 ltc_source);
    return status;
}

MH_API uint16_t tob_ltc_get_source(uint16_t ConnectNo, uint16_t latch, uint16_t axis, uint16_t* ltc_source) {
    const uint16_t status = get_source(kHardware, ConnectNo, latch, axis, ltc_source);
    TOB_CALL_LOG(status, "tob_ltc_get_source:ConnectNo:%d,latch:%d,axis:%d,ltc_source:%d", ConnectNo, latch, axis,
                 logged(ltc_source));
    return status;
}

MH_API uint16_t tob_ltc_reset(uint16_t ConnectNo, uint16_t latch) {
    // Works on the hardware bank alone; a soft latch with the same number is reset through
    // tob_softltc_reset.
    const uint16_t status = reset(kHardware, ConnectNo, latch);
    TOB_CALL_LOG(status, "tob_ltc_reset:ConnectNo:%d,latch:%d", ConnectNo, latch);
    return status;
}

MH_API uint16_t tob_ltc_get_number(uint16_t ConnectNo, uint16_t latch, uint16_t axis, int32_t* number) {
    // The number belongs to one axis of the latch, so both have to be given. The status tells
    // whether it was read, and the output keeps its old value otherwise.
    const uint16_t status = get_number(kHardware, ConnectNo, latch, axis, number);
    TOB_CALL_LOG(status, "tob_ltc_get_number:ConnectNo:%d,latch:%d,axis:%d,number:%d", ConnectNo, latch, axis,
                 logged(number, -1));
    return status;
}

MH_API uint16_t tob_ltc_get_value_unit(uint16_t ConnectNo, uint16_t latch, uint16_t axis, double* value) {
    // Returns one value for one axis. There is no all-axes form here as there is in
    // read_latch_values, so a single double is enough as the output.
    const uint16_t status = get_value(kHardware, ConnectNo, latch, axis, value);
    TOB_CALL_LOG(status, "tob_ltc_get_value_unit:ConnectNo:%d,latch:%d,axis:%d,value:%f", ConnectNo, latch, axis,
                 logged(value));
    return status;
}

MH_API uint16_t tob_softltc_set_mode(uint16_t ConnectNo, uint16_t latch, uint16_t ltc_enable, uint16_t ltc_mode,
                                     uint16_t ltc_inbit, uint16_t ltc_logic, double filter) {
    // The same filter rule as for the hardware latches. Besides that, the soft latch takes an
    // enable, an input bit and a logic, which are handed over without a check here.
    uint16_t status;
    if (!connect_no_valid(ConnectNo)) status = kNotOpen;
    else if (!std::isfinite(filter)) status = kBadArgument;
    else
        status = to_status(
            ctrlcmd::QXTOB_Latch_SetSoftMode(ConnectNo, latch, ltc_enable, ltc_mode, ltc_inbit, ltc_logic, filter));
    TOB_CALL_LOG(status,
                 "tob_softltc_set_mode:ConnectNo:%d,latch:%d,ltc_enable:%d,ltc_mode:%d,ltc_inbit:%d,ltc_logic:%d,"
                 "filter:%f",
                 ConnectNo, latch, ltc_enable, ltc_mode, ltc_inbit, ltc_logic, filter);
    return status;
}

MH_API uint16_t tob_softltc_get_mode(uint16_t ConnectNo, uint16_t latch, uint16_t* ltc_enable, uint16_t* ltc_mode,
                                     uint16_t* ltc_inbit, uint16_t* ltc_logic, double* filter) {
    uint16_t status;
    ctrlcmd::SoftLtcMode m;
    if (!connect_no_valid(ConnectNo)) {
        status = kNotOpen;
    } else {
        status = to_status(ctrlcmd::QXTOB_Latch_GetSoftMode(ConnectNo, latch, &m));
        // A failed read leaves the outputs as they were.
        if (status == kOk) {
            // Each output is tested by itself, so any of the five can be left out without
            // affecting the rest. All of them come from the same answer and therefore describe one
            // state of the latch.
            if (ltc_enable != nullptr) *ltc_enable = m.enable;
            if (ltc_mode != nullptr) *ltc_mode = m.mode;
            if (ltc_inbit != nullptr) *ltc_inbit = m.inbit;
            if (ltc_logic != nullptr) *ltc_logic = m.logic;
            if (filter != nullptr) *filter = m.filter;
        }
    }
    TOB_CALL_LOG(status,
                 "tob_softltc_get_mode:ConnectNo:%d,latch:%d,ltc_enable:%d,ltc_mode:%d,ltc_inbit:%d,ltc_logic:%d,"
                 "filter:%f",
                 ConnectNo, latch, logged(ltc_enable), logged(ltc_mode), logged(ltc_inbit), logged(ltc_logic),
                 logged(filter));
    return status;
}

MH_API uint16_t tob_softltc_set_source(uint16_t ConnectNo, uint16_t latch, uint16_t axis, uint16_t ltc_source) {
    // The bank constant is what keeps this from changing the hardware latch of the same number. It
    // has to match in all the soft calls, or a source set here would not be the one read back.
    const uint16_t status = set_source(kSoft, ConnectNo, latch, axis, ltc_source);
    TOB_CALL_LOG(status, "tob_softltc_set_source:ConnectNo:%d,latch:%d,axis:%d,ltc_source:%d", ConnectNo, latch, axis,
                 ltc_source);
    return status;
}

MH_API uint16_t tob_softltc_get_source(uint16_t ConnectNo, uint16_t latch, uint16_t axis, uint16_t* ltc_source) {
    const uint16_t status = get_source(kSoft, ConnectNo, latch, axis, ltc_source);
    TOB_CALL_LOG(status, "tob_softltc_get_source:ConnectNo:%d,latch:%d,axis:%d,ltc_source:%d", ConnectNo, latch, axis,
                 logged(ltc_source));
    return status;
}

MH_API uint16_t tob_softltc_reset(uint16_t ConnectNo, uint16_t latch) {
    // Passes through the shared helper, so an invalid connection returns kNotOpen and is logged
    // here.
    const uint16_t status = reset(kSoft, ConnectNo, latch);
    TOB_CALL_LOG(status, "tob_softltc_reset:ConnectNo:%d,latch:%d", ConnectNo, latch);
    return status;
}

MH_API uint16_t tob_softltc_get_number(uint16_t ConnectNo, uint16_t latch, uint16_t axis, int32_t* number) {
    const uint16_t status = get_number(kSoft, ConnectNo, latch, axis, number);
    TOB_CALL_LOG(status, "tob_softltc_get_number:ConnectNo:%d,latch:%d,axis:%d,number:%d", ConnectNo, latch, axis,
                 logged(number, -1));
    return status;
}

MH_API uint16_t tob_softltc_get_value_unit(uint16_t ConnectNo, uint16_t latch, uint16_t axis, double* value) {
    // Gives the value in float precision widened to double, as for the hardware latches, and
    // leaves the output alone when the read fails.
    const uint16_t status = get_value(kSoft, ConnectNo, latch, axis, value);
    TOB_CALL_LOG(status, "tob_softltc_get_value_unit:ConnectNo:%d,latch:%d,axis:%d,value:%f", ConnectNo, latch, axis,
                 logged(value));
    return status;
}

}  // namespace mh::ctrlapi
