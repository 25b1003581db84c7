// Continuous-list actions: single-axis moves inside a list, IO actions that fire at points along
// the path, waits for an input, and the output state a paused list sets.
//
// IO actions take the pack entry in pack mode, a host-FIFO record when the FIFO is on (not the
// path variants), else command 172 in the narrow (u8 IO number) or the wide (u32) form by the
// controller's level. The accurate output and the clear are always narrow. As the controller
// expects: the accurate output's direct time is ReverseTime truncated (not x 1000), while its
// FIFO record, like every IO record, holds the time x 1000; the clear's FIFO record therefore
// holds Io_Mask x 1000.
#include "controller_api/export_prelude.h"
#include "controller_api/lists/list_common.h"
#include "controller_commands/list_codes.h"
#include "motionhost/tob.h"

namespace mh::ctrlapi {

namespace {

// Which level chooses the wide form.
enum class IoWidth : uint8_t { kByTableLevel, kByContiIoLevel, kNarrow };
// How the time argument travels in the direct form.
enum class IoTime : uint8_t { kMilliseconds, kTruncated };

// How one IO action travels once the pack case is ruled out. Each IO call builds one in place and
// send_io reads it, so a new action needs a route of its own and no change to the send logic.
struct IoRoute {
    // The action code goes into the FIFO record and into both direct forms alike. For calls with a
    // mode argument it comes from mode_code, otherwise it is a fixed constant.
    uint8_t code;
    // False keeps the action off the host FIFO even when the FIFO is switched on; the path
    // variants set it so.
    bool fifo;
    // Read for the direct command only; a FIFO record has one layout and ignores it.
    IoWidth width;
    // Also read for the direct command only, since fifo_add_io converts the time to thousandths
    // whatever stands here.
    IoTime time;
};

// Answers from the levels held in controller_info, so nothing is sent to find out. The two levels
// are independent: one controller may take the wide form for the delay actions and the narrow one
// for the plain write, or the other way round.
bool wide_form(uint16_t c, IoWidth width) {
    const ControllerInfo& info = controller_info(c);
    if (width == IoWidth::kByTableLevel) return feature_present(info.m_nTableLevel);
    if (width == IoWidth::kByContiIoLevel) return feature_present(info.m_nContiIoLevel);
    // kNarrow ends here, whatever the controller's levels are.
    return false;
}

// The FIFO record or the direct command of one IO action (after the checks and the pack test).
uint16_t send_io(uint16_t c, uint16_t Crd, const IoRoute& r, uint16_t bitno, uint16_t on_off, double value,
                 uint16_t axis, uint16_t pos_source, double time) {
    // The FIFO is asked first, so its limits win over the route's width. An IO number of 300 can
    // go out directly in the wide form, but with the FIFO on the same call is refused, because a
    // record has one byte for the number.
    if (r.fifo && host_fifo_on(c, Crd))
        return fifo_add_io(c, Crd, bitno, on_off, value, r.code, axis, pos_source, time);
    int32_t t = 0;
    // Each conversion also reports whether the result fits in t. With kMilliseconds a time of 0.25
    // goes out as 250; with kTruncated a time of 2.9 goes out as 2.
    const bool fits = r.time == IoTime::kMilliseconds ? ctrlcmd::list_thousandths(time, &t)
                                                      : platform::checked_trunc<int32_t>(time, &t);
    // The calls in this file test their values before they come here. The test is repeated so that
    // the direct route holds the same rule as fifo_add_io, which makes its own.
    if (!fits || !finite_value(value)) return kBadArgument;
    // The wide form has no place for axis and pos_source, which are dropped here. The routes that
    // can become wide pass 0 for both; an action that needs an axis must stay kNarrow, as the
    // accurate output does.
    if (wide_form(c, r.width))
        return to_status(ctrlcmd::QXTOB_Conti_IoActionWide(c, Crd, r.code, bitno, on_off, t, value));
    // The narrow form carries the IO number in one byte.
    if (!io_byte_fits(bitno)) return kBadArgument;
    // The IO number, the comparator number of the accurate output and the 0 of the clear all use
    // the same bitno field.
    return to_status(ctrlcmd::QXTOB_Conti_IoAction(c, Crd, r.code, bitno, on_off, axis, pos_source, t, value));
}

// The path variants' own coordinate-system check.
bool path_crd_ok(uint16_t c, uint16_t Crd) {
    // Reads controller_info, so the callers check the connection number first.
    const uint16_t coords = controller_info(c).m_wCoordCount;
    // Just the low four bits of Crd are compared with the controller's count: with 4 coordinate
    // systems, Crd 18 passes as 18 & 15 = 2, while Crd 5 is refused. Crd itself is passed on
    // unmasked. A count of 0, or one above kMaxCoords, refuses every Crd.
    return (Crd & 0x0F) < coords && coords <= kMaxCoords;
}

// A mode of 0 or 1 added to a base code; nothing for another mode.
bool mode_code(uint16_t mode, uint16_t base, uint8_t* code) {
    // On a refusal code keeps its old value, so the caller must leave on false and not send it.
    if (mode > 1) return false;
    *code = wire::low_bits<8>(base + mode);
    // The two modes are neighbouring codes: mode 0 gives the base code itself and mode 1 the one
    // after it.
    return true;
}

// Whether the wait of command 173 takes these values in the form the table level chooses: on_off
// in its byte, and in the narrow form the IO number in its byte too.
bool wait_input_fits(uint16_t c, uint16_t bitno, uint16_t on_off) {
    // on_off is tested for both forms, before the level is looked at; a value of 256 would not fit
    // its byte and is refused even on a controller that takes the wide wait.
    if (!wire::fits_field<uint8_t>(on_off)) return false;
    // With the table level present the IO number may exceed one byte; without it, 300 is refused
    // here.
    return feature_present(controller_info(c).m_nTableLevel) || io_byte_fits(bitno);
}

// The wait of command 173 in the form the table level chooses.
int32_t wait_input(uint16_t c, uint16_t Crd, uint16_t bitno, uint16_t on_off, int32_t ms, int32_t mark) {
    // Asked again although tob_conti_wait_input has already done so before its flush: the fallback
    // in tob_conti_wait_input_action arrives here without having asked.
    if (!wait_input_fits(c, bitno, on_off)) return kBadArgument;
    // This must test the same level as wait_input_fits. If the two differed, an IO number accepted
    // for the wide form could be handed to the narrow one.
    if (feature_present(controller_info(c).m_nTableLevel))
        return ctrlcmd::QXTOB_Conti_WaitInputWide(c, Crd, mark, bitno, on_off, ms);
    return ctrlcmd::QXTOB_Conti_WaitInput(c, Crd, mark, bitno, on_off, ms);
}

}  // namespace

namespace param = param;

// --- single-axis elements ------------------------------------------------------------------------

MH_API uint16_t tob_conti_pmove_unit(uint16_t ConnectNo, uint16_t Crd, uint16_t axis, double dist, uint16_t posi_mode,
                                     uint16_t mode, int32_t imark) {
    uint16_t status;
    // The branches set status and do not return, so refused moves reach the log line as well.
    // Their order decides the code: an invalid connection gives kNotOpen even when dist is not
    // finite.
    if (!connect_no_valid(ConnectNo)) {
        status = kNotOpen;
    } else if (!finite_value(dist)) {
        status = kBadArgument;
    } else if (packing(ConnectNo)) {
        // While packing, the move is handed to the pack as given; the Crd range and field checks
        // of the next branch apply to the direct command alone.
        status = to_status(ctrlcmd::QXTOB_Pack_Pmove(ConnectNo, Crd, axis, dist, posi_mode, mode, imark));
    } else if (Crd > kMaxCrd || !ctrlcmd::fits_f32(dist) ||
               !ctrlcmd::conti_axis_move_fits(Crd, axis, dist, posi_mode, mode,
                                              controller_info(ConnectNo).m_nProfileLevel)) {
        // What the move's fields cannot carry is refused before the FIFO is flushed.
        status = kBadArgument;
    } else {
        // Records still waiting on the host were queued before this move, so they must leave first
        // or the move would overtake them in the list. The flush result is not returned: status
        // tells about the move alone.
        fifo_flush_before(ConnectNo, Crd);
        // The profile level passed here is the one conti_axis_move_fits was given above, so the
        // check and the send judge the same form of the command.
        status = to_status(ctrlcmd::QXTOB_Conti_Pmove(ConnectNo, Crd, axis, dist, posi_mode, mode, imark,
                                                      controller_info(ConnectNo).m_nProfileLevel));
    }
    TOB_CALL_LOG(status, "tob_conti_pmove_unit:ConnectNo:%d,Crd:%d,axis:%d,dist:%f,posi_mode:%d,mode:%d,imark:%d",
                 ConnectNo, Crd, axis, dist, posi_mode, mode, imark);
    return status;
}

MH_API uint16_t tob_conti_vmove_unit(uint16_t ConnectNo, uint16_t Crd, uint16_t axis, double vel, double acc,
                                     uint16_t dir, int32_t imark) {
    // An invalid connection leaves here without a log line; later refusals are logged.
    if (!connect_no_valid(ConnectNo)) return kNotOpen;
    uint16_t status;
    // Both values are tested before the pack branch, so neither the pack nor the direct command is
    // given a NaN or an infinity.
    if (!all_finite(vel, acc)) status = kBadArgument;
    else if (packing(ConnectNo))
        status = to_status(ctrlcmd::QXTOB_Pack_Vmove(ConnectNo, Crd, axis, vel, acc, dir, imark));
    else status = to_status(ctrlcmd::QXTOB_Conti_Vmove(ConnectNo, Crd, axis, vel, acc, dir, imark));
    TOB_CALL_LOG(status, "tob_conti_vmove_unit:ConnectNo:%d,Crd:%d,axis:%d,vel:%f,acc:%f,dir:%d,imark:%d", ConnectNo,
                 Crd, axis, vel, acc, dir, imark);
    return status;
}

MH_API uint16_t tob_conti_vmove_stop(uint16_t ConnectNo, uint16_t Crd, uint16_t axis, double dec, int32_t imark) {
    if (!connect_no_valid(ConnectNo)) return kNotOpen;
    uint16_t status;
    // Tested ahead of the pack test, so a dec that is not finite gives the same code in both
    // modes.
    if (!finite_value(dec)) status = kBadArgument;
    else if (packing(ConnectNo)) status = to_status(ctrlcmd::QXTOB_Pack_VmoveStop(ConnectNo, Crd, axis, dec, imark));
    else status = to_status(ctrlcmd::QXTOB_Conti_VmoveStop(ConnectNo, Crd, axis, dec, imark));
    TOB_CALL_LOG(status, "tob_conti_vmove_stop:ConnectNo:%d,Crd:%d,axis:%d,dec:%f,imark:%d", ConnectNo, Crd, axis, dec,
                 imark);
    return status;
}

MH_API uint16_t tob_conti_stop_axis(uint16_t ConnectNo, uint16_t Crd, uint16_t axis, double dec, int32_t imark) {
    if (!connect_no_valid(ConnectNo)) return kNotOpen;
    // This stop has no pack branch: it goes out as a direct command whether or not the connection
    // is packing. The condition is evaluated first, so nothing is sent for a dec that is not
    // finite.
    const uint16_t status =
        finite_value(dec) ? to_status(ctrlcmd::QXTOB_Conti_StopAxis(ConnectNo, Crd, axis, dec, imark)) : kBadArgument;
    TOB_CALL_LOG(status, "tob_conti_stop_axis:ConnectNo:%d,Crd:%d,axis:%d,dec:%f,imark:%d", ConnectNo, Crd, axis, dec,
                 imark);
    return status;
}

// --- IO actions ----------------------------------------------------------------------------------

MH_API uint16_t tob_conti_delay_outbit_to_start(uint16_t ConnectNo, uint16_t Crd, uint16_t bitno, uint16_t on_off,
                                                double delay_value, uint16_t delay_mode, double ReverseTime) {
    uint16_t status;
    uint8_t code = 0;
    if (!connect_no_valid(ConnectNo)) {
        status = kNotOpen;
    } else if (!crd_ok(ConnectNo, Crd) || !all_finite(delay_value, ReverseTime)) {
        status = kBadArgument;
    } else if (packing(ConnectNo)) {
        // The pack receives delay_mode itself, unchecked here; mode_code and its limit to 0 and 1
        // belong to the FIFO and direct routes.
        status = to_status(ctrlcmd::QXTOB_Pack_DelayOutbitToStart(ConnectNo, Crd, bitno, on_off, delay_value,
                                                                  delay_mode, ReverseTime));
    } else if (!mode_code(delay_mode, ctrlcmd::kIoActionDelayToStart, &code)) {
        // A mode above 1 leaves without a log line, unlike the refusals above it.
        return kBadArgument;
    } else {
        // delay_value travels in the value field without conversion, in both modes; the mode is
        // told apart by the code alone. ReverseTime is the time that is converted to thousandths.
        // The two zeros are axis and pos_source, which this action does not use.
        status = send_io(ConnectNo, Crd, {code, true, IoWidth::kByTableLevel, IoTime::kMilliseconds}, bitno, on_off,
                         delay_value, 0, 0, ReverseTime);
    }
    TOB_CALL_LOG(status,
                 "tob_conti_delay_outbit_to_start:ConnectNo:%d,Crd:%d,bitno:%d,on_off:%d,delay_value:%f,"
                 "delay_mode:%d,ReverseTime:%f",
                 ConnectNo, Crd, bitno, on_off, delay_value, delay_mode, ReverseTime);
    return status;
}

MH_API uint16_t tob_conti_delay_outbit_to_stop(uint16_t ConnectNo, uint16_t Crd, uint16_t bitno, uint16_t on_off,
                                               double delay_time, double ReverseTime) {
    uint16_t status;
    // There is no mode argument, so the code is fixed and each refusal passes through the log
    // line.
    if (!connect_no_valid(ConnectNo)) status = kNotOpen;
    else if (!crd_ok(ConnectNo, Crd) || !all_finite(delay_time, ReverseTime)) status = kBadArgument;
    else if (packing(ConnectNo))
        status =
            to_status(ctrlcmd::QXTOB_Pack_DelayOutbitToStop(ConnectNo, Crd, bitno, on_off, delay_time, ReverseTime));
    else
        status = send_io(ConnectNo, Crd,
                         {ctrlcmd::kIoActionDelayToStop, true, IoWidth::kByTableLevel, IoTime::kMilliseconds}, bitno,
                         on_off, delay_time, 0, 0, ReverseTime);
    TOB_CALL_LOG(status,
                 "tob_conti_delay_outbit_to_stop:ConnectNo:%d,Crd:%d,bitno:%d,on_off:%d,delay_time:%f,"
                 "ReverseTime:%f",
                 ConnectNo, Crd, bitno, on_off, delay_time, ReverseTime);
    return status;
}

MH_API uint16_t tob_conti_ahead_outbit_to_stop(uint16_t ConnectNo, uint16_t Crd, uint16_t bitno, uint16_t on_off,
                                               double ahead_value, uint16_t ahead_mode, double ReverseTime) {
    uint16_t status;
    uint8_t code = 0;
    if (!connect_no_valid(ConnectNo)) {
        status = kNotOpen;
    } else if (!crd_ok(ConnectNo, Crd) || !all_finite(ahead_value, ReverseTime)) {
        status = kBadArgument;
    } else if (packing(ConnectNo)) {
        // As with the delay to start, ahead_mode goes into the pack as given and is limited to 0
        // and 1 on the other routes.
        status = to_status(
            ctrlcmd::QXTOB_Pack_AheadOutbitToStop(ConnectNo, Crd, bitno, on_off, ahead_value, ahead_mode, ReverseTime));
    } else if (!mode_code(ahead_mode, ctrlcmd::kIoActionAheadToStop, &code)) {
        return kBadArgument;
    } else {
        status = send_io(ConnectNo, Crd, {code, true, IoWidth::kByTableLevel, IoTime::kMilliseconds}, bitno, on_off,
                         ahead_value, 0, 0, ReverseTime);
    }
    TOB_CALL_LOG(status,
                 "tob_conti_ahead_outbit_to_stop:ConnectNo:%d,Crd:%d,bitno:%d,on_off:%d,ahead_value:%f,"
                 "ahead_mode:%d,ReverseTime:%f",
                 ConnectNo, Crd, bitno, on_off, ahead_value, ahead_mode, ReverseTime);
    return status;
}

MH_API uint16_t tob_conti_accurate_outbit_unit(uint16_t ConnectNo, uint16_t Crd, uint16_t cmp_no, uint16_t on_off,
                                               uint16_t axis, double delay_dist, uint16_t pos_source,
                                               double ReverseTime) {
    uint16_t status;
    // The one action here that fills axis and pos_source, which is why its route is kNarrow. For a
    // ReverseTime of 12.5 the direct command carries 12 and the FIFO record 12500.
    if (!connect_no_valid(ConnectNo)) status = kNotOpen;
    else if (!crd_ok(ConnectNo, Crd) || !all_finite(delay_dist, ReverseTime)) status = kBadArgument;
    else if (packing(ConnectNo))
        status = to_status(ctrlcmd::QXTOB_Pack_AccurateOutbit(ConnectNo, Crd, cmp_no, on_off, axis, delay_dist,
                                                              pos_source, ReverseTime));
    else
        status = send_io(ConnectNo, Crd, {ctrlcmd::kIoActionAccurate, true, IoWidth::kNarrow, IoTime::kTruncated},
                         cmp_no, on_off, delay_dist, axis, pos_source, ReverseTime);
    TOB_CALL_LOG(status,
                 "tob_conti_accurate_outbit_unit:ConnectNo:%d,Crd:%d,cmp_no:%d,on_off:%d,axis:%d,"
                 "delay_dist:%f,pos_source:%d,ReverseTime:%f",
                 ConnectNo, Crd, cmp_no, on_off, axis, delay_dist, pos_source, ReverseTime);
    return status;
}

MH_API uint16_t tob_conti_write_outbit(uint16_t ConnectNo, uint16_t Crd, uint16_t bitno, uint16_t on_off,
                                       double ReverseTime) {
    uint16_t status;
    // The width follows the continuous IO level here, not the table level that the delay and ahead
    // calls use. The action has no value of its own, so 0.0 fills the field.
    if (!connect_no_valid(ConnectNo)) status = kNotOpen;
    else if (!crd_ok(ConnectNo, Crd) || !finite_value(ReverseTime)) status = kBadArgument;
    else if (packing(ConnectNo))
        status = to_status(ctrlcmd::QXTOB_Pack_WriteOutbit(ConnectNo, Crd, bitno, on_off, ReverseTime));
    else
        status =
            send_io(ConnectNo, Crd, {ctrlcmd::kIoActionWrite, true, IoWidth::kByContiIoLevel, IoTime::kMilliseconds},
                    bitno, on_off, 0.0, 0, 0, ReverseTime);
    TOB_CALL_LOG(status, "tob_conti_write_outbit:ConnectNo:%d,Crd:%d,bitno:%d,on_off:%d,ReverseTime:%f", ConnectNo, Crd,
                 bitno, on_off, ReverseTime);
    return status;
}

MH_API uint16_t tob_conti_clear_io_action(uint16_t ConnectNo, uint16_t Crd, int32_t Io_Mask) {
    uint16_t status;
    // The mask travels in the time field. An int32_t converts to double exactly, so truncating it
    // on the direct route gives the same mask back: 5 goes out as 5, but as 5000 in a FIFO record.
    if (!connect_no_valid(ConnectNo)) status = kNotOpen;
    else if (!crd_ok(ConnectNo, Crd)) status = kBadArgument;
    else if (packing(ConnectNo)) status = to_status(ctrlcmd::QXTOB_Pack_ClearIoAction(ConnectNo, Crd, Io_Mask));
    else
        status = send_io(ConnectNo, Crd, {ctrlcmd::kIoActionClear, true, IoWidth::kNarrow, IoTime::kTruncated}, 0, 0,
                         0.0, 0, 0, static_cast<double>(Io_Mask));
    TOB_CALL_LOG(status, "tob_conti_clear_io_action:ConnectNo:%d,Crd:%d,Io_Mask:%d", ConnectNo, Crd, Io_Mask);
    return status;
}

// The path variants: no FIFO route, their own Crd check, and checks that fail without a log line.
MH_API uint16_t tob_conti_delay_outbit_to_start_path(uint16_t ConnectNo, uint16_t Crd, uint16_t bitno, uint16_t on_off,
                                                     double delay_value, uint16_t delay_mode, double ReverseTime) {
    if (!connect_no_valid(ConnectNo)) return kNotOpen;
    // Used in place of crd_ok, and after the connection check because it reads controller_info.
    if (!path_crd_ok(ConnectNo, Crd) || !all_finite(delay_value, ReverseTime)) return kBadArgument;
    uint16_t status;
    uint8_t code = 0;
    // Packing is tested before the mode, so a mode above 1 is refused here only when the
    // connection is not packing.
    if (packing(ConnectNo))
        status = to_status(ctrlcmd::QXTOB_Pack_DelayOutbitToStartPath(ConnectNo, Crd, bitno, on_off, delay_value,
                                                                      delay_mode, ReverseTime));
    else if (!mode_code(delay_mode, ctrlcmd::kIoActionPathDelayToStart, &code)) return kBadArgument;
    else
        status = send_io(ConnectNo, Crd, {code, false, IoWidth::kByContiIoLevel, IoTime::kMilliseconds}, bitno, on_off,
                         delay_value, 0, 0, ReverseTime);
    TOB_CALL_LOG(status,
                 "tob_conti_delay_outbit_to_start_path:ConnectNo:%d,Crd:%d,bitno:%d,on_off:%d,"
                 "delay_value:%f,delay_mode:%d,ReverseTime:%f",
                 ConnectNo, Crd, bitno, on_off, delay_value, delay_mode, ReverseTime);
    return status;
}

MH_API uint16_t tob_conti_delay_outbit_to_stop_path(uint16_t ConnectNo, uint16_t Crd, uint16_t bitno, uint16_t on_off,
                                                    double delay_time, double ReverseTime) {
    if (!connect_no_valid(ConnectNo)) return kNotOpen;
    if (!path_crd_ok(ConnectNo, Crd) || !all_finite(delay_time, ReverseTime)) return kBadArgument;
    uint16_t status;
    // The false in the route below sends this action directly even with the FIFO on, and without
    // flushing what the FIFO holds.
    if (packing(ConnectNo))
        status = to_status(
            ctrlcmd::QXTOB_Pack_DelayOutbitToStopPath(ConnectNo, Crd, bitno, on_off, delay_time, ReverseTime));
    else
        status = send_io(ConnectNo, Crd,
                         {ctrlcmd::kIoActionPathDelayToStop, false, IoWidth::kByContiIoLevel, IoTime::kMilliseconds},
                         bitno, on_off, delay_time, 0, 0, ReverseTime);
    TOB_CALL_LOG(status,
                 "tob_conti_delay_outbit_to_stop_path:ConnectNo:%d,Crd:%d,bitno:%d,on_off:%d,delay_time:%f,"
                 "ReverseTime:%f",
                 ConnectNo, Crd, bitno, on_off, delay_time, ReverseTime);
    return status;
}

MH_API uint16_t tob_conti_ahead_outbit_to_stop_path(uint16_t ConnectNo, uint16_t Crd, uint16_t bitno, uint16_t on_off,
                                                    double ahead_value, uint16_t ahead_mode, double ReverseTime) {
    if (!connect_no_valid(ConnectNo)) return kNotOpen;
    // Both numbers are checked before packing is looked at, so the pack and the direct command
    // share these refusals.
    if (!path_crd_ok(ConnectNo, Crd) || !all_finite(ahead_value, ReverseTime)) return kBadArgument;
    uint16_t status;
    uint8_t code = 0;
    if (packing(ConnectNo))
        status = to_status(ctrlcmd::QXTOB_Pack_AheadOutbitToStopPath(ConnectNo, Crd, bitno, on_off, ahead_value,
                                                                     ahead_mode, ReverseTime));
    else if (!mode_code(ahead_mode, ctrlcmd::kIoActionPathAheadToStop, &code)) return kBadArgument;
    else
        status = send_io(ConnectNo, Crd, {code, false, IoWidth::kByContiIoLevel, IoTime::kMilliseconds}, bitno, on_off,
                         ahead_value, 0, 0, ReverseTime);
    TOB_CALL_LOG(status,
                 "tob_conti_ahead_outbit_to_stop_path:ConnectNo:%d,Crd:%d,bitno:%d,on_off:%d,"
                 "ahead_value:%f,ahead_mode:%d,ReverseTime:%f",
                 ConnectNo, Crd, bitno, on_off, ahead_value, ahead_mode, ReverseTime);
    return status;
}

// --- waits ---------------------------------------------------------------------------------------

MH_API uint16_t tob_conti_wait_input(uint16_t ConnectNo, uint16_t Crd, uint16_t bitno, uint16_t on_off, double TimeOut,
                                     int32_t mark) {
    uint16_t status;
    int32_t ms = 0;
    // The pack test comes first in this call. The pack takes TimeOut as a double; the conversion
    // to ms belongs to the direct wait.
    if (packing(ConnectNo)) {
        status = finite_value(TimeOut)
                     ? to_status(ctrlcmd::QXTOB_Pack_WaitInput(ConnectNo, Crd, bitno, on_off, TimeOut, mark))
                     : kBadArgument;
    } else if (!connect_no_valid(ConnectNo)) {
        status = kNotOpen;
    } else if (!crd_ok(ConnectNo, Crd) || !ctrlcmd::list_thousandths(TimeOut, &ms) ||
               !wait_input_fits(ConnectNo, bitno, on_off)) {
        // What the wait's fields cannot carry is refused before the FIFO is flushed.
        status = kBadArgument;
    } else {
        // Lines and IO actions queued earlier must stand in the list ahead of the wait; sent after
        // it, they would run once the wait is over and not before.
        fifo_flush_before(ConnectNo, Crd);
        status = to_status(wait_input(ConnectNo, Crd, bitno, on_off, ms, mark));
    }
    TOB_CALL_LOG(status, "tob_conti_wait_input:ConnectNo:%d,Crd:%d,bitno:%d,on_off:%d,TimeOut:%f,mark:%d", ConnectNo,
                 Crd, bitno, on_off, TimeOut, mark);
    return status;
}

MH_API uint16_t tob_conti_wait_input_action(uint16_t ConnectNo, uint16_t Crd, uint16_t bitno, uint16_t on_off,
                                            double TimeOut, uint16_t action, int32_t mark) {
    uint16_t status;
    int32_t ms = 0;
    if (!connect_no_valid(ConnectNo)) {
        status = kNotOpen;
    } else if (!crd_ok(ConnectNo, Crd) || !ctrlcmd::list_thousandths(TimeOut, &ms)) {
        status = kBadArgument;
    } else {
        // The flush happens once, before the first attempt, so the fallback below also follows the
        // queued records.
        fifo_flush_before(ConnectNo, Crd);
        // There is no pack branch: the command goes out directly. Only the reply kUnknownCommand
        // leads to the second attempt; other failures are returned as they are, so a wait that was
        // refused for another reason is not sent twice.
        int32_t sent = ctrlcmd::QXTOB_Conti_WaitInputAction(ConnectNo, Crd, bitno, on_off, ms, action, mark);
        // A controller without the action form still waits, without the action.
        if (sent == ctrlcmd::kUnknownCommand) sent = wait_input(ConnectNo, Crd, bitno, on_off, ms, mark);
        status = to_status(sent);
    }
    TOB_CALL_LOG(status,
                 "tob_conti_wait_input_action:ConnectNo:%d,Crd:%d,bitno:%d,on_off:%d,TimeOut:%f,action:%d,"
                 "mark:%d",
                 ConnectNo, Crd, bitno, on_off, TimeOut, action, mark);
    return status;
}

// --- pause output --------------------------------------------------------------------------------

MH_API uint16_t tob_conti_set_pause_output(uint16_t ConnectNo, uint16_t Crd, uint16_t enable, int32_t mask,
                                           int32_t state) {
    uint16_t status;
    if (!connect_no_valid(ConnectNo)) {
        status = kNotOpen;
    } else if (packing(ConnectNo)) {
        status = to_status(ctrlcmd::QXTOB_Pack_SetPauseOutput(ConnectNo, Crd, enable, mask, state));
    } else if (!mh::wire::fits_field<uint8_t>(enable)) {
        status = kBadArgument;  // the enable travels in the parameter's low byte
    } else {
        // QXTOB_Param_Set32 is given the address of a 32-bit value, so the 16-bit argument is
        // widened into a variable first; its own address would cover just two bytes.
        const uint32_t enable_value = enable;
        int32_t sent = ctrlcmd::QXTOB_Param_Set32(ConnectNo, param::kContiPauseOutputEnable, Crd, &enable_value);
        // Three separate writes, each made only when the one before succeeded. If the mask write
        // fails, the new enable is already set while mask and state keep their old values; nothing
        // is rolled back.
        if (sent == kOk) sent = ctrlcmd::QXTOB_Param_Set32(ConnectNo, param::kContiPauseOutputMask, Crd, &mask);
        if (sent == kOk) sent = ctrlcmd::QXTOB_Param_Set32(ConnectNo, param::kContiPauseOutputState, Crd, &state);
        status = to_status(sent);
    }
    TOB_CALL_LOG(status, "tob_conti_set_pause_output:ConnectNo:%d,Crd:%d,enable:%d,mask:%d,state:%d", ConnectNo, Crd,
                 enable, mask, state);
    return status;
}

// 0: a failed read shows in the value (enable 255, mask and state -1); a null output gives 2
// with nothing read.
MH_API uint16_t tob_conti_get_pause_output(uint16_t ConnectNo, uint16_t Crd, uint16_t* enable, int32_t* mask,
                                           int32_t* state) {
    // All three pointers are tested before the first read, so the outputs are written together or
    // not at all. The log shows zeros because there may be nothing to read through the pointers.
    if (enable == nullptr || mask == nullptr || state == nullptr) {
        TOB_CALL_LOG(kBadArgument, "tob_conti_get_pause_output:ConnectNo:%d,Crd:%d,enable:%d,mask:%d,state:%d",
                     ConnectNo, Crd, 0, 0, 0);
        return kBadArgument;
    }
    uint32_t e = 0;
    int32_t m = 0, s = 0;
    const bool open = connect_no_valid(ConnectNo);
    // With an invalid connection, open is false and the && skips the read, here and in the next
    // two lines, so all three outputs get their failure values.
    const bool e_ok = open && ctrlcmd::QXTOB_Param_Get32(ConnectNo, param::kContiPauseOutputEnable, Crd, &e) == kOk;
    // Each read stands alone: when the mask cannot be read, enable and state are still delivered.
    const bool m_ok = open && ctrlcmd::QXTOB_Param_Get32(ConnectNo, param::kContiPauseOutputMask, Crd, &m) == kOk;
    const bool s_ok = open && ctrlcmd::QXTOB_Param_Get32(ConnectNo, param::kContiPauseOutputState, Crd, &s) == kOk;
    // not sent: a value read from the reply, handed to the caller
    const uint16_t e_value = e_ok ? static_cast<uint16_t>(e & 0xFF) : 255;
    // A mask with all 32 bits set is also -1, so this value by itself does not prove that the read
    // failed; the return code does not tell either.
    const int32_t m_value = m_ok ? m : -1;
    const int32_t s_value = s_ok ? s : -1;
    *enable = e_value;
    *mask = m_value;
    *state = s_value;
    // Logs the local values, the same ones just stored, with kOk even after a failed read; 255 or
    // -1 in the line is the trace of it.
    TOB_CALL_LOG(kOk, "tob_conti_get_pause_output:ConnectNo:%d,Crd:%d,enable:%d,mask:%d,state:%d", ConnectNo, Crd,
                 e_value, m_value, s_value);
    return kOk;
}

}  // namespace mh::ctrlapi
