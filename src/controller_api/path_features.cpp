// List path features: arc speed limit, fairing, the acute-angle rule, the vector decelerating
// stop time, the arc zone limit, the follow-line switch, the forced list position, the list
// length, the list DA outputs, the bulk XYZ line buffers and G-code lines. Readers that answer
// through their values mark a failed read (255, 0xFFFF or 4294967.295) and return 0.
#include <cstring>

#include "controller_api/axis_common.h"
#include "controller_api/call_template.h"
#include "controller_api/controller_info.h"
#include "controller_api/export_prelude.h"
#include "controller_api/lists/list_common.h"
#include "controller_api/out_values.h"
#include "controller_commands/path_features.h"
#include "motionhost/tob.h"
#include "platform/numeric.h"

namespace mh::ctrlapi {

namespace {

// The index of the vector stop time is the coordinate system's own number (crd_number).
constexpr int32_t kMinStopTimeMs = 1;
// Returned as the status itself when the parameter read fails, since the one export that uses it
// has no separate error result to report through.
constexpr uint16_t kUnreadStatus = 0xFFFF;

// The stop time in whole milliseconds, at least 1; false when it is not finite or does not fit.
bool stop_time_ms(double time, int32_t* ms) {
    // This test has to come first: negative infinity would pass the comparison below and be sent
    // as a 1 ms stop time, and NaN compares false and would go on to the conversion.
    if (!platform::all_finite({time})) return false;
    // Zero, negative and sub-millisecond times are raised to the minimum instead of being refused,
    // so a time of 0 or -2 is sent as 1 ms.
    if (time < 0.001) {
        *ms = kMinStopTimeMs;
        // A raised time counts as a success; the caller cannot tell from the result that its value
        // was replaced.
        return true;
    }
    // The time comes in seconds and is truncated, not rounded: 2.5 gives 2500 and 0.0019 gives 1.
    // A time of 3000000 would need 3000000000 ms, which is beyond int32_t, so the result is false
    // and the setter answers 2.
    return platform::checked_trunc<int32_t>(time * 1000.0, ms);
}

}  // namespace

namespace param = param;

// --- arc limit, fairing, acute angle, vector stop time ------------------------------------------------

MH_API uint16_t tob_set_arc_limit(uint16_t ConnectNo, uint16_t Crd, uint16_t enable, double MaxCenAcc,
                                  double MaxArcError) {
    uint16_t status;
    // The connection is checked before the parameter call, because ConnectNo selects the
    // controller the request goes to. The enable word is what is sent, with Crd as the parameter
    // index; the two doubles serve the log line.
    if (!connect_no_valid(ConnectNo)) status = kNotOpen;
    else status = to_status(set_param_byte(ConnectNo, param::kArcLimit, Crd, enable));
    TOB_CALL_LOG(status, "tob_set_arc_limit:ConnectNo:%d,Crd:%d,enable:%d,MaxCenAcc:%f,MaxArcError:%f", ConnectNo, Crd,
                 enable, MaxCenAcc, MaxArcError);
    return status;
}

MH_API uint16_t tob_get_arc_limit(uint16_t ConnectNo, uint16_t Crd, uint16_t* enable, double* MaxCenAcc,
                                  double* MaxArcError) {
    // The status depends on the connection number alone. A failed parameter read does not change
    // it, so a caller has to look for 255 in the enable output to notice the failure.
    const uint16_t status = connect_no_valid(ConnectNo) ? kOk : kNotOpen;
    if (status == kOk && enable != nullptr) *enable = param_low_byte(ConnectNo, param::kArcLimit, Crd);
    // The value is read back through the caller's pointer, so after a refused connection the line
    // shows what the caller had stored there, and 0 when no pointer was given.
    TOB_CALL_LOG(status, "tob_get_arc_limit:ConnectNo:%d,Crd:%d,enable:%d", ConnectNo, Crd,
                 enable != nullptr ? *enable : 0);
    return status;
}

MH_API uint16_t tob_conti_set_fairing_enable(uint16_t ConnectNo, uint16_t Crd, uint16_t enable, double fairing_length) {
    uint16_t status;
    // The checks run from the connection to the values, so a call with both a bad connection and a
    // length that is not finite reports the connection. The command is reached after both have
    // passed.
    if (!connect_no_valid(ConnectNo)) status = kNotOpen;
    else if (!all_finite({fairing_length})) status = kBadArgument;
    else status = to_status(ctrlcmd::QXTOB_Conti_SetFairing(ConnectNo, Crd, enable, fairing_length));
    TOB_CALL_LOG(status, "tob_conti_set_fairing_enable:ConnectNo:%d,Crd:%d,enable:%d,fairing_length:%f", ConnectNo, Crd,
                 enable, fairing_length);
    return status;
}

MH_API uint16_t tob_conti_get_fairing_enable(uint16_t ConnectNo, uint16_t Crd, uint16_t* enable,
                                             double* fairing_length) {
    // Null outputs are not refused here; both pointers go on to the command as they are. The log
    // line below does its own null tests for that reason.
    const uint16_t status = connect_no_valid(ConnectNo)
                                ? to_status(ctrlcmd::QXTOB_Conti_GetFairing(ConnectNo, Crd, enable, fairing_length))
                                : kNotOpen;
    // The enable word is shown as a double, as the controller's log has it.
    TOB_CALL_LOG(status, "tob_conti_get_fairing_enable:ConnectNo:%d,Crd:%d,enable:%f,fairing_length:%f", ConnectNo, Crd,
                 enable != nullptr ? static_cast<double>(*enable) : 0.0,
                 fairing_length != nullptr ? *fairing_length : 0.0);
    return status;
}

MH_API uint16_t tob_set_acuate_angle_config_params(uint16_t ConnectNo, uint16_t Crd, double acuate_angle,
                                                   double angle_trans_speed, uint16_t enable) {
    uint16_t status;
    // Both doubles are tested in one step before anything is sent, so a single value that is not
    // finite refuses the whole configuration and the controller keeps its earlier one.
    if (!connect_no_valid(ConnectNo)) status = kNotOpen;
    else if (!all_finite({acuate_angle, angle_trans_speed})) status = kBadArgument;
    else
        status = to_status(
            ctrlcmd::QXTOB_Conti_SetAcuteAngleConfig(ConnectNo, Crd, acuate_angle, angle_trans_speed, enable));
    TOB_CALL_LOG(
        status, "tob_set_acuate_angle_config_params:ConnectNo:%d,Crd:%d,acuate_angle:%f,angle_trans_speed:%f,enable:%d",
        ConnectNo, Crd, acuate_angle, angle_trans_speed, enable);
    return status;
}

MH_API uint16_t tob_get_acuate_angle_config_params(uint16_t ConnectNo, uint16_t Crd, double* acuate_angle,
                                                   double* angle_trans_speed, uint16_t* enable) {
    // The starting value covers the refused connection: neither branch below runs then, and the
    // outputs stay untouched.
    uint16_t status = kNotOpen;
    // Unlike the arc limit and fairing readers, this one demands all three pointers. The later
    // lines write through them without further tests, so the check must stay ahead of them.
    if (connect_no_valid(ConnectNo) && !all_given(acuate_angle, angle_trans_speed, enable)) {
        status = kBadArgument;
    } else if (connect_no_valid(ConnectNo)) {
        *enable = 0;
        // The command fills a single byte while the caller's word has two. Reading into a local
        // byte and widening it afterwards keeps the upper half of the caller's word defined.
        uint8_t e = 0;
        status =
            to_status(ctrlcmd::QXTOB_Conti_GetAcuteAngleConfig(ConnectNo, Crd, &e, acuate_angle, angle_trans_speed));
        // The caller's enable was set to 0 before the command, so a failed read leaves 0 there and
        // not a stale setting.
        if (status == kOk) *enable = e;
    }
    TOB_CALL_LOG(status,
                 "tob_get_acuate_angle_config_params:CardNo:%d,Crd:%d,acuate_angle:%f,angle_trans_speed:%f,enable:%d",
                 ConnectNo, Crd, logged(acuate_angle), logged(angle_trans_speed), logged(enable));
    return status;
}

MH_API uint16_t tob_set_vector_dec_stop_time(uint16_t ConnectNo, uint16_t Crd, double time) {
    uint16_t status;
    int32_t ms = 0;
    // The number is worked out before the connection check because it needs nothing from the
    // controller. It may be empty, and it is dereferenced further down only in the branch that
    // follows the test for that.
    const std::optional<uint16_t> number = crd_number(Crd);
    // The order carries meaning: stop_time_ms fills ms as a side effect of the second test, and
    // the third branch sends that value. Moving the conversion behind the command would send 0.
    if (!connect_no_valid(ConnectNo)) status = kNotOpen;
    else if (!number || !stop_time_ms(time, &ms)) status = kBadArgument;
    else status = to_status(ctrlcmd::QXTOB_Param_Set32(ConnectNo, param::kDecStopTime, *number, &ms));
    TOB_CALL_LOG(status, "tob_set_vector_dec_stop_time:ConnectNo:%d,axis:%d,time:%f", ConnectNo, Crd, time);
    return status;
}

MH_API uint16_t tob_get_vector_dec_stop_time(uint16_t ConnectNo, uint16_t Crd, double* time) {
    const std::optional<uint16_t> number = crd_number(Crd);
    // A refused connection wins over a bad coordinate system. With kOk the number is known to be
    // present, which is what allows the dereference in the read below.
    const uint16_t status = !connect_no_valid(ConnectNo) ? kNotOpen : number ? kOk : kBadArgument;
    if (status == kOk && time != nullptr) {
        // The reply is read as unsigned milliseconds and divided by a double, so 2500 becomes 2.5
        // and no fraction is lost. A failed read stores the marker 4294967.295 and leaves the
        // status at 0.
        uint32_t ms = 0;
        *time = ctrlcmd::QXTOB_Param_Get32(ConnectNo, param::kDecStopTime, *number, &ms) == kOk ? ms / 1000.0
                                                                                                : kUnreadThousandths;
    }
    // The number is logged as the caller gave it, not as crd_number turned it into the parameter
    // index, so the two can differ when a log is compared with the wire.
    TOB_CALL_LOG(status, "tob_get_vector_dec_stop_time:ConnectNo:%d,Crd:%d,time:%f", ConnectNo, Crd,
                 time != nullptr ? *time : 0.0);
    return status;
}

// --- arc zone limit and follow line --------------------------------------------------------------------

MH_API uint16_t tob_set_arc_zone_limit_config_unit(uint16_t ConnectNo, const uint16_t* AxisList, uint16_t AxisNum,
                                                   const double* Center, double Radius, uint16_t Source,
                                                   uint16_t StopMode) {
    uint16_t status;
    // The count is compared with the slots before array_finite walks Center. With the tests
    // swapped, an oversized count would make the check read elements that the caller may not have.
    if (!connect_no_valid(ConnectNo)) status = kNotOpen;
    else if (AxisNum > ctrlcmd::kArcZoneSlots || !array_finite(AxisNum, Center) || !all_finite({Radius}))
        status = kBadArgument;
    else
        status = to_status(
            ctrlcmd::QXTOB_Motion_SetArcZoneLimit(ConnectNo, AxisList, AxisNum, Center, Radius, Source, StopMode));
    // A count above the request's slots was refused: its arrays are not read for the log either.
    const bool arrays = AxisNum != 0 && AxisNum <= ctrlcmd::kArcZoneSlots && AxisList != nullptr && Center != nullptr;
    // The first axis stands for the list in this summary line. It is 0 when the count is 0 or too
    // large, or when either array is null.
    TOB_CALL_LOG(status, "tob_set_arc_zone_limit_config_unit:ConnectNo:%d,axis:%d,AxisNum:%d,Radius:%f,StopMode:%d",
                 ConnectNo, arrays ? AxisList[0] : 0, AxisNum, Radius, StopMode);
    // One further line is written per axis, so a call with two axes logs the summary and then
    // items 0 and 1. The flag in the condition keeps the loop from running when the arrays may not
    // be read.
    for (uint16_t i = 0; arrays && i < AxisNum; ++i)
        TOB_CALL_LOG_ITEM(status, "tob_set_arc_zone_limit_config_unit:i:%d,AxisList[i]:%d,Center[i]:%f", i, AxisList[i],
                          Center[i]);
    return status;
}

MH_API uint16_t tob_get_arc_zone_limit_config_unit(uint16_t ConnectNo, uint16_t* AxisList, uint16_t* AxisNum,
                                                   double* Center, double* Radius, uint16_t* Source,
                                                   uint16_t* StopMode) {
    uint16_t status;
    ctrlcmd::ArcZoneLimit zone;
    // Records that zone holds a reply. The status cannot serve for this, because it can turn into
    // an error after the outputs have been written.
    bool filled = false;
    if (!connect_no_valid(ConnectNo)) {
        status = kNotOpen;
    } else if (AxisList == nullptr || AxisNum == nullptr || Center == nullptr || Radius == nullptr ||
               Source == nullptr || StopMode == nullptr) {
        // A missing pointer refuses the call before the controller is asked, so the writes below
        // need no tests of their own.
        status = kBadArgument;
    } else if ((status = to_status(ctrlcmd::QXTOB_Motion_GetArcZoneLimit(ConnectNo, &zone))) == kOk) {
        // At most the three slots the reply and the caller's arrays have; a count beyond them is
        // handed back as the controller's, with 100.
        *AxisNum = zone.AxisNum;
        // Both bounds are needed. With a reported count of 2 two entries are copied; with a count
        // of 5 the loop stops after the third slot, while the caller's AxisNum still receives 5.
        for (uint16_t i = 0; i < zone.AxisNum && i < ctrlcmd::kArcZoneSlots; ++i) {
            AxisList[i] = zone.AxisList[i];
            Center[i] = zone.Center[i];
        }
        *Radius = zone.Radius;
        *Source = zone.Source;
        *StopMode = zone.StopMode;
        // Set before the count is judged, so the entries that were copied are also logged when the
        // reply is reported as too long.
        filled = true;
        // The error is raised last on purpose: the caller has the radius, source, stop mode and
        // the entries that fit, together with a status that tells it the list is incomplete.
        if (zone.AxisNum > ctrlcmd::kArcZoneSlots) status = to_status(ctrlcmd::kReplyTooLong);
    }
    TOB_CALL_LOG(status, "tob_get_arc_zone_limit_config_unit:ConnectNo:%d,axis:%d,AxisNum:%d,Radius:%f,StopMode:%d",
                 ConnectNo, logged(AxisList), logged(AxisNum), logged(Radius), logged(StopMode));
    // The entries come from the local reply and not from the caller's arrays, under the same two
    // bounds as the copy above.
    for (uint16_t i = 0; filled && i < zone.AxisNum && i < ctrlcmd::kArcZoneSlots; ++i)
        TOB_CALL_LOG_ITEM(status, "tob_get_arc_zone_limit_config_unit:i:%d,AxisList[i]:%d,Center[i]:%f", i,
                          zone.AxisList[i], zone.Center[i]);
    return status;
}

MH_API uint16_t tob_get_arc_zone_limit_axis_status(uint16_t ConnectNo, uint16_t axis) {
    // A refused connection reads 0 and is logged like every answer.
    uint16_t result = 0;
    // The return value is the axis status itself, not a call status, so a refused connection
    // cannot be told from a genuine 0 by the result.
    if (connect_no_valid(ConnectNo)) {
        uint32_t value = 0;
        // The low byte of the value is taken as signed and widened: 0x05 is returned as 5 and 0xFE
        // as 0xFFFE, which a caller reads as -2 after a cast to a signed 16-bit type. The upper
        // three bytes of the parameter are dropped.
        result = ctrlcmd::QXTOB_Param_Get32(ConnectNo, param::kArcZoneLimitAxisStatus, axis, &value) == kOk
                     // not sent: a value read from the reply, handed to the caller
                     ? static_cast<uint16_t>(static_cast<int16_t>(static_cast<int8_t>(value & 0xFF)))
                     : kUnreadStatus;
    }
    // The line is logged under kOk because no call status exists here; the result may be a marker
    // or a negative status and must not be taken for an error code.
    TOB_CALL_LOG_ITEM(kOk, "tob_get_arc_zone_limit_axis_status:ConnectNo:%d,status:%d", ConnectNo, result);
    return result;
}

MH_API uint16_t tob_set_arc_zone_limit_enable(uint16_t ConnectNo, uint16_t enable) {
    // The index is fixed at 0: the switch belongs to the connection and not to an axis or a
    // coordinate system. The getter must use the same index to read back what was written.
    const uint16_t status = connect_no_valid(ConnectNo)
                                ? to_status(set_param_byte(ConnectNo, param::kArcZoneLimitEnable, 0, enable))
                                : kNotOpen;
    TOB_CALL_LOG(status, "tob_set_arc_zone_limit_enable:ConnectNo:%d,enable:%d", ConnectNo, enable);
    return status;
}

MH_API uint16_t tob_get_arc_zone_limit_enable(uint16_t ConnectNo, uint16_t* enable) {
    // A refused connection returns 0 with the value untouched, and is logged like every answer.
    if (connect_no_valid(ConnectNo) && !all_given(enable)) return kBadArgument;
    // The line above has already returned for an open connection with a null output, so the write
    // needs no test. A failed read stores 255 and the call still returns 0.
    if (connect_no_valid(ConnectNo)) *enable = param_low_byte(ConnectNo, param::kArcZoneLimitEnable, 0);
    TOB_CALL_LOG_ITEM(kOk, "tob_get_arc_zone_limit_enable:ConnectNo:%d,enable:%d", ConnectNo,
                      enable != nullptr ? *enable : 0);
    return kOk;
}

MH_API uint16_t tob_axis_follow_line_enable(uint16_t ConnectNo, uint16_t axis, uint16_t enable) {
    // This pair of exports writes no log line, unlike the arc zone calls next to it. The axis
    // number serves as the parameter index.
    if (!connect_no_valid(ConnectNo)) return kNotOpen;
    return to_status(set_param_byte(ConnectNo, param::kAxisFollowLineEnable, axis, enable));
}

MH_API uint16_t tob_get_axis_follow_line_enable(uint16_t ConnectNo, uint16_t axis, uint16_t* enable) {
    if (!connect_no_valid(ConnectNo)) return kNotOpen;
    // A null output is refused here although the read could be skipped, since the call would
    // otherwise return 0 without having delivered anything.
    if (!all_given(enable)) return kBadArgument;
    *enable = param_low_byte(ConnectNo, param::kAxisFollowLineEnable, axis);
    return kOk;
}

// --- list position, length, DA and buffers ---------------------------------------------------------

MH_API uint16_t tob_conti_force_set_position(uint16_t ConnectNo, uint16_t Crd, uint16_t axis_num,
                                             const uint16_t* axis_list, const double* position) {
    uint16_t status;
    // The slot limit is tested before the positions are checked for finite values, so the walk
    // over the array is bounded by the size of the request. A refused call changes no position.
    if (!connect_no_valid(ConnectNo)) status = kNotOpen;
    else if (axis_num > ctrlcmd::kForcePositionSlots || !array_finite(axis_num, position)) status = kBadArgument;
    else status = to_status(ctrlcmd::QXTOB_Conti_ForceSetPosition(ConnectNo, Crd, axis_num, axis_list, position));
    // A count above the request's slots was refused: its arrays are not read for the log either.
    const bool arrays =
        axis_num != 0 && axis_num <= ctrlcmd::kForcePositionSlots && axis_list != nullptr && position != nullptr;
    TOB_CALL_LOG(status, "tob_conti_force_set_position:ConnectNo:%d,Crd:%d,axis_num:%d,axis_list[0]:%d,position[0]:%f",
                 ConnectNo, Crd, axis_num, arrays ? axis_list[0] : 0, arrays ? position[0] : 0.0);
    // One item is logged per axis after the summary line, with the status repeated in each. A
    // count of 0 makes the flag false and leaves the summary alone.
    for (uint16_t i = 0; arrays && i < axis_num; ++i)
        TOB_CALL_LOG_ITEM(status, "tob_conti_force_set_position:i:%d,axis_list[i]:%d,position[i]:%f", i, axis_list[i],
                          position[i]);
    return status;
}

MH_API uint16_t tob_read_vector_length_unit(uint16_t ConnectNo, uint16_t Crd, double* total_length,
                                            double* left_length) {
    // The lengths are written by the command straight into the caller's variables; nothing is
    // buffered here, and a null pointer is passed on as it is.
    const uint16_t status =
        connect_no_valid(ConnectNo)
            ? to_status(ctrlcmd::QXTOB_Conti_ReadVectorLength(ConnectNo, Crd, total_length, left_length))
            : kNotOpen;
    TOB_CALL_LOG(status, "tob_read_vector_length_unit:ConnectNo:%d,Crd:%d,total_length:%f,left_length:%f", ConnectNo,
                 Crd, total_length != nullptr ? *total_length : 0.0, left_length != nullptr ? *left_length : 0.0);
    return status;
}

MH_API uint16_t tob_conti_set_da_output(uint16_t ConnectNo, uint16_t Crd, uint16_t channel, double Vout) {
    uint16_t status;
    int32_t thousandths = 0;
    // The voltage is converted inside the second test, so thousandths is valid from the third
    // branch on. A Vout of 10.0 gives 10000 and fits 16 bits; 40.0 gives 40000, is above 32767 and
    // is refused. Digits past the third decimal are cut: 1.2345 gives 1234.
    if (!connect_no_valid(ConnectNo)) {
        status = kNotOpen;
    } else if (!crd_ok(ConnectNo, Crd) || !mh::platform::checked_trunc<int32_t>(Vout * 1000.0, &thousandths) ||
               !mh::wire::fits_field<int16_t>(thousandths)) {
        // The output's range is the i16 of thousandths the direct command carries, in pack mode
        // too: a voltage beyond it gives 2 before the pack buffer or the wire sees it.
        status = kBadArgument;
    } else if (packing(ConnectNo)) {
        // While packing, the call ends in the pack buffer, which takes the voltage as the caller
        // gave it. The thousandths above served just as the range test in this case.
        status = to_status(ctrlcmd::QXTOB_Pack_SetDaOutput(ConnectNo, Crd, channel, Vout));
    } else if (!io_byte_fits(channel)) {
        status = kBadArgument;  // the command carries the channel in one byte
    } else {
        // The direct command takes the truncated thousandths, so it can differ from the packed
        // route in the digits beyond the third decimal.
        status = to_status(ctrlcmd::QXTOB_Conti_SetDaOutput(ConnectNo, Crd, channel, thousandths));
    }
    TOB_CALL_LOG(status, "tob_conti_set_da_output:ConnectNo:%d,Crd:%d,channel:%d,Vout:%f", ConnectNo, Crd, channel,
                 Vout);
    return status;
}

MH_API uint16_t tob_conti_set_da_enable(uint16_t ConnectNo, uint16_t Crd, uint16_t enable, uint16_t channel,
                                        int32_t mark) {
    uint16_t status;
    // The coordinate system is checked for both routes, the channel just for the direct one: in
    // pack mode a channel above one byte is handed to the pack call. The order of the branches is
    // what makes this difference.
    if (!connect_no_valid(ConnectNo)) status = kNotOpen;
    else if (!crd_ok(ConnectNo, Crd)) status = kBadArgument;
    else if (packing(ConnectNo))
        status = to_status(ctrlcmd::QXTOB_Pack_SetDaEnable(ConnectNo, Crd, enable, channel, mark));
    else if (!io_byte_fits(channel)) status = kBadArgument;
    else status = to_status(ctrlcmd::QXTOB_Conti_SetDaEnable(ConnectNo, Crd, enable, channel, mark));
    TOB_CALL_LOG(status, "tob_conti_set_da_enable:ConnectNo:%d,Crd:%d,enable:%d,channel:%d,mark:%d", ConnectNo, Crd,
                 enable, channel, mark);
    return status;
}

MH_API uint16_t tob_conti_set_da_follow_speed(uint16_t ConnectNo, uint16_t Crd, uint16_t da_no, double MaxVel,
                                              double MaxValue, double acc_offset, double dec_offset, double acc_time,
                                              double dec_time) {
    uint16_t status;
    // The six values are tested for being finite and for nothing else before they go to the pack
    // or direct call. The byte test of da_no stands after the packing branch and therefore applies
    // to the direct command alone.
    if (!connect_no_valid(ConnectNo)) status = kNotOpen;
    else if (!crd_ok(ConnectNo, Crd) || !all_finite({MaxVel, MaxValue, acc_offset, dec_offset, acc_time, dec_time}))
        status = kBadArgument;
    else if (packing(ConnectNo))
        status = to_status(ctrlcmd::QXTOB_Pack_SetDaFollowSpeed(ConnectNo, Crd, da_no, MaxVel, MaxValue, acc_offset,
                                                                dec_offset, acc_time, dec_time));
    else if (!io_byte_fits(da_no)) status = kBadArgument;
    else
        status = to_status(ctrlcmd::QXTOB_Conti_SetDaFollowSpeed(ConnectNo, Crd, da_no, MaxVel, MaxValue, acc_offset,
                                                                 dec_offset, acc_time, dec_time));
    TOB_CALL_LOG(status,
                 "tob_conti_set_da_follow_speed:ConnectNo:%d,Crd:%d,da_no:%d,MaxVel:%f,MaxValue:%f,acc_offset:%f,"
                 "dec_offset:%f,acc_time:%f,dec_time:%f",
                 ConnectNo, Crd, da_no, MaxVel, MaxValue, acc_offset, dec_offset, acc_time, dec_time);
    return status;
}

MH_API uint16_t tob_conti_get_da_follow_speed(uint16_t ConnectNo, uint16_t Crd, uint16_t da_no, double* MaxVel,
                                              double* MaxValue, double* acc_offset, double* dec_offset,
                                              double* acc_time, double* dec_time) {
    uint16_t status;
    // The reply is collected here first, so the caller's six variables change together after a
    // success and keep their old contents after a failure.
    ctrlcmd::DaFollowSpeed v;
    if (!connect_no_valid(ConnectNo)) {
        // There is no packing branch in this reader: it asks the controller directly even while a
        // pack is open. That is why da_no has to fit a byte in every case here, unlike in the
        // setter.
        status = kNotOpen;
    } else if (!crd_ok(ConnectNo, Crd) || !io_byte_fits(da_no) ||
               !all_given(MaxVel, MaxValue, acc_offset, dec_offset, acc_time, dec_time)) {
        status = kBadArgument;
    } else if ((status = to_status(ctrlcmd::QXTOB_Conti_GetDaFollowSpeed(ConnectNo, Crd, da_no, &v))) == kOk) {
        const double values[] = {v.MaxVel, v.MaxValue, v.acc_offset, v.dec_offset, v.acc_time, v.dec_time};
        // Both arrays list the values in the same order, and the loop pairs them by position. A
        // value added to one must be added to the other at the same place, and the loop's bound
        // raised with them.
        double* const outs[] = {MaxVel, MaxValue, acc_offset, dec_offset, acc_time, dec_time};
        for (size_t i = 0; i < 6; ++i) *outs[i] = values[i];
    }
    TOB_CALL_LOG(status,
                 "tob_conti_get_da_follow_speed:ConnectNo:%d,Crd:%d,da_no:%d,MaxVel:%f,MaxValue:%f,acc_offset:%f,"
                 "dec_offset:%f,acc_time:%f,dec_time:%f",
                 ConnectNo, Crd, da_no, logged(MaxVel), logged(MaxValue), logged(acc_offset), logged(dec_offset),
                 logged(acc_time), logged(dec_time));
    return status;
}

MH_API uint16_t tob_conti_dxXYZLineBuff(uint16_t ConnectNo, uint16_t Crd, const void* pData, uint16_t pack_num) {
    // The data is an untyped pointer, so the compiler cannot notice a buffer meant for the sibling
    // export below. Which command is called decides how the bytes are read: this one goes to the
    // integer form.
    const uint16_t status = connect_no_valid(ConnectNo)
                                ? to_status(ctrlcmd::QXTOB_Conti_XyzLineBuffInt(ConnectNo, Crd, pData, pack_num))
                                : kNotOpen;
    TOB_CALL_LOG(status, "tob_conti_dxXYZLineBuff:ConnectNo:%d,Crd:%d,pack_num:%d", ConnectNo, Crd, pack_num);
    return status;
}

MH_API uint16_t tob_conti_dfXYZLineBuff(uint16_t ConnectNo, uint16_t Crd, const void* pData, uint16_t pack_num) {
    // Same route as the integer export, but to the float form of the command. The count and the
    // pointer are passed on without a check at this level.
    const uint16_t status = connect_no_valid(ConnectNo)
                                ? to_status(ctrlcmd::QXTOB_Conti_XyzLineBuffFloat(ConnectNo, Crd, pData, pack_num))
                                : kNotOpen;
    TOB_CALL_LOG(status, "tob_conti_dfXYZLineBuff:ConnectNo:%d,Crd:%d,pack_num:%d", ConnectNo, Crd, pack_num);
    return status;
}

// --- G-code lines ----------------------------------------------------------------------------------

MH_API uint16_t tob_gcode_add_line(uint16_t ConnectNo, const char* line_text) {
    const uint16_t status =
        connect_no_valid(ConnectNo) ? to_status(ctrlcmd::QXTOB_Gcode_AddLine(ConnectNo, line_text)) : kNotOpen;
    // The text of the line is left out of the log, so a refused line can be traced by connection
    // and status but not by content.
    TOB_CALL_LOG(status, "tob_gcode_add_line:ConnectNo:%d", ConnectNo);
    return status;
}

MH_API uint16_t tob_gcode_add_line_array(uint16_t ConnectNo, uint32_t count, const int32_t* words) {
    // The command takes the words before the count, the reverse of this export's parameter order;
    // keep that in mind when changing either signature.
    const uint16_t status =
        connect_no_valid(ConnectNo) ? to_status(ctrlcmd::QXTOB_Gcode_AddLineWords(ConnectNo, words, count)) : kNotOpen;
    TOB_CALL_LOG(status, "tob_gcode_add_line_array:ConnectNo:%d", ConnectNo);
    return status;
}

MH_API uint16_t tob_gcode_insert_line(uint16_t ConnectNo, uint32_t line, const char* line_text) {
    // The line number is forwarded unchanged, so whether it lies inside the program is decided by
    // the command and comes back through the status.
    const uint16_t status =
        connect_no_valid(ConnectNo) ? to_status(ctrlcmd::QXTOB_Gcode_InsertLine(ConnectNo, line, line_text)) : kNotOpen;
    TOB_CALL_LOG(status, "tob_gcode_insert_line:ConnectNo:%d", ConnectNo);
    return status;
}

}  // namespace mh::ctrlapi
