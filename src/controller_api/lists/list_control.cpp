// Continuous-list control: opening a list on a set of axes, starting, pausing, stopping and
// closing it, its state, free space and current mark, the list-wide speed ratio, override,
// blend and vector S-profile, a dwell, and stopping or polling a coordinate system.
//
// The control calls (open, start, pause, stop, close) go to the controller at once, also in
// pack mode: what the pack buffer holds reaches the controller only at its next flush.
#include <algorithm>
#include <cstdlib>

#include "controller_api/axis_common.h"
#include "controller_api/export_prelude.h"
#include "controller_api/internal_calls.h"
#include "controller_api/lists/list_common.h"
#include "controller_commands/list_codes.h"
#include "motionhost/tob.h"

namespace mh::ctrlapi {

namespace {

// The controller is busy with the list; a controller that asks for it gets the open again.
constexpr int32_t kControllerBusy = 10000;
// Counts the first send as well, so a controller that stays busy gets the open at most 20 times:
// one send and 19 repeats.
constexpr int kMaxOpenSends = 20;
// Commands that address a coordinate system by one number carry it with bit 7 set.
constexpr uint16_t kStopDecelerate = 0;
// Any stop mode other than these two makes stop_multicoor answer kOk without sending a command.
constexpr uint16_t kStopImmediate = 1;
// What a failed read of the S-profile parameter reads as.
constexpr double kSProfileUnread = 0xFFFFFFFFu / 1000.0;

// Returns the raw controller status of the last send; the caller turns it into an API status. The
// repeats follow one another with no wait in this loop, and if the last one is still answered
// busy, the busy status itself is returned.
int32_t open_with_retry(uint16_t c, uint16_t Crd, uint16_t AxisNum, const uint16_t* AxisList) {
    const bool retry = controller_info(c).m_bBusyRetry == 1;
    int32_t status = ctrlcmd::QXTOB_Conti_OpenList(c, Crd, AxisNum, AxisList);
    // `sends` starts at 1 because the open above has already gone out. With answers 10000, 10000,
    // 0 the loop body runs twice and 0 is returned; any status other than busy, an error included,
    // ends the loop at once.
    for (int sends = 1; retry && status == kControllerBusy && sends < kMaxOpenSends; ++sends)
        status = ctrlcmd::QXTOB_Conti_OpenList(c, Crd, AxisNum, AxisList);
    return status;
}

// One list command with the coordinate system as its only argument, after the Crd check.
uint16_t list_command(uint16_t c, uint16_t Crd, const ctrlcmd::RowCommand<int32_t(uint16_t crd)>& send) {
    // The connection test has to come first, because crd_ok reads the controller info of that
    // connection. Start, pause and close rely on this order and add no status checks of their own.
    if (!connect_no_valid(c)) return kNotOpen;
    if (!crd_ok(c, Crd)) return kBadArgument;
    return to_status(send(c, Crd));
}

}  // namespace

namespace param = param;

// Works from the host's copy of the controller info and sends nothing. AxisNum 0 passes, with a
// null list too, because the loop then has no turns.
bool open_axes_ok(uint16_t c, uint16_t AxisNum, const uint16_t* AxisList) {
    if (AxisNum != 0 && AxisList == nullptr) return false;
    const uint16_t total = controller_info(c).m_wTotalAxes;
    for (uint16_t i = 0; i < AxisNum; ++i) {
        // Looks only at the entries after i, which is enough because earlier pairs were compared
        // on earlier turns. For {2, 5, 2} the first turn finds the second 2 and refuses the list.
        // On the last entry the range is empty, so find returns the end and the entry passes.
        if (std::find(AxisList + i + 1, AxisList + AxisNum, AxisList[i]) != AxisList + AxisNum) return false;
        // Axis numbers count from 0: with a total of 8, axis 7 passes and axis 8 is refused.
        if (AxisList[i] >= total) return false;
    }
    return true;
}

// --- open, run, close ---------------------------------------------------------------------------

uint16_t conti_open_list(uint16_t ConnectNo, uint16_t Crd, uint16_t AxisNum, const uint16_t* AxisList) {
    // Each branch sets `status` instead of returning, so refused opens reach the log call at the
    // end as well. The Crd limit is tested before the host FIFO is touched, since the FIFO
    // functions expect a Crd below 16.
    uint16_t status;
    if (!connect_no_valid(ConnectNo)) {
        status = kNotOpen;
    } else if (Crd > kMaxCrd || AxisNum > kMaxListAxes || controller_info(ConnectNo).m_wCoordCount > kMaxCoords) {
        status = kBadArgument;
    } else {
        // A new list starts with an empty host FIFO, even when its axes are then refused.
        if (host_fifo_on(ConnectNo, Crd)) fifo_reset(ConnectNo, Crd);
        if (!open_axes_ok(ConnectNo, AxisNum, AxisList)) {
            status = kBadArgument;
        } else {
            status = to_status(open_with_retry(ConnectNo, Crd, AxisNum, AxisList));
            if (status == kOk) {
                // Once the controller has accepted the list, the remembered list position of each
                // axis is set from get_position_unit, one axis at a time. After a refused open the
                // remembered positions stay as they were. `pos` is declared inside the loop so
                // that one axis's value cannot carry over to the next.
                for (uint16_t i = 0; i < AxisNum; ++i) {
                    double pos = 0.0;
                    get_position_unit(ConnectNo, AxisList[i], &pos);
                    store_list_positions(ConnectNo, Crd, 1, &AxisList[i], &pos);
                }
            }
        }
    }
    // The first axis is read only when the count is above 0 and the pointer is not null, because
    // this line also runs for calls refused for exactly those arguments.
    TOB_CALL_LOG(status, "tob_conti_open_list:ConnectNo:%d,Crd:%d,AxisNum:%d,AxisList[0]:%d", ConnectNo, Crd, AxisNum,
                 AxisNum != 0 && AxisList != nullptr ? AxisList[0] : 0);
    return status;
}

// For a caller that has already found its axes unfit, for example through open_axes_ok: it logs
// the same line as a refused open and returns the same status, but checks no connection, sends
// nothing and leaves the host FIFO alone.
uint16_t conti_open_list_axes_refused(uint16_t ConnectNo, uint16_t Crd, uint16_t AxisNum, const uint16_t* AxisList) {
    const uint16_t status = kBadArgument;
    TOB_CALL_LOG(status, "tob_conti_open_list:ConnectNo:%d,Crd:%d,AxisNum:%d,AxisList[0]:%d", ConnectNo, Crd, AxisNum,
                 AxisNum != 0 && AxisList != nullptr ? AxisList[0] : 0);
    return status;
}

MH_API uint16_t tob_conti_open_list(uint16_t ConnectNo, uint16_t Crd, uint16_t AxisNum, const uint16_t* AxisList) {
    return conti_open_list(ConnectNo, Crd, AxisNum, AxisList);
}

// Does not flush the host FIFO, unlike conti_close_list: records still held there stay on the host
// when the start goes out.
uint16_t conti_start_list(uint16_t ConnectNo, uint16_t Crd) {
    const uint16_t status = list_command(ConnectNo, Crd, ctrlcmd::QXTOB_Conti_StartList);
    TOB_CALL_LOG(status, "tob_conti_start_list:ConnectNo:%d,Crd:%d", ConnectNo, Crd);
    return status;
}

MH_API uint16_t tob_conti_start_list(uint16_t ConnectNo, uint16_t Crd) { return conti_start_list(ConnectNo, Crd); }

MH_API uint16_t tob_conti_pause_list(uint16_t ConnectNo, uint16_t Crd) {
    const uint16_t status = list_command(ConnectNo, Crd, ctrlcmd::QXTOB_Conti_PauseList);
    TOB_CALL_LOG(status, "tob_conti_pause_list:ConnectNo:%d,Crd:%d", ConnectNo, Crd);
    return status;
}

uint16_t conti_close_list(uint16_t ConnectNo, uint16_t Crd) {
    // The FIFO has to be emptied before the close goes out, or its records would reach the
    // controller after their list was closed. The two tests are repeated here because the flush
    // needs a valid connection and a Crd below 16, while list_command makes them again to produce
    // the status. The result of the flush is ignored, so the returned status speaks for the close
    // alone.
    if (connect_no_valid(ConnectNo) && crd_ok(ConnectNo, Crd)) fifo_flush_before(ConnectNo, Crd);
    const uint16_t status = list_command(ConnectNo, Crd, ctrlcmd::QXTOB_Conti_CloseList);
    TOB_CALL_LOG(status, "tob_conti_close_list:ConnectNo:%d,Crd:%d", ConnectNo, Crd);
    return status;
}

MH_API uint16_t tob_conti_close_list(uint16_t ConnectNo, uint16_t Crd) { return conti_close_list(ConnectNo, Crd); }

// --- stops ---------------------------------------------------------------------------------------

uint16_t stop_multicoor(uint16_t ConnectNo, uint16_t Crd, uint16_t stop_mode) {
    uint16_t status;
    // crd_ok limits Crd to 15 before crd_number is called, so the sum is at most 143 and .value()
    // always finds a number. Changing the order of these branches would let .value() throw on a
    // large Crd.
    if (!connect_no_valid(ConnectNo)) status = kNotOpen;
    else if (!crd_ok(ConnectNo, Crd)) status = kBadArgument;
    else if (stop_mode == kStopDecelerate)
        status = to_status(ctrlcmd::QXTOB_Motion_DecelStop(ConnectNo, crd_number(Crd).value()));
    else if (stop_mode == kStopImmediate)
        status = to_status(ctrlcmd::QXTOB_Motion_ImmediateStop(ConnectNo, crd_number(Crd).value()));
    else status = kOk;
    TOB_CALL_LOG(status, "tob_stop_multicoor:ConnectNo:%d,Crd:%d,stop_mode:%d", ConnectNo, Crd, stop_mode);
    return status;
}

MH_API uint16_t tob_stop_multicoor(uint16_t ConnectNo, uint16_t Crd, uint16_t stop_mode) {
    return stop_multicoor(ConnectNo, Crd, stop_mode);
}

// Same path as tob_stop_multicoor, so its log line also carries that name.
MH_API uint16_t tob_stop_crd(uint16_t ConnectNo, uint16_t Crd, uint16_t stop_mode) {
    return stop_multicoor(ConnectNo, Crd, stop_mode);
}

MH_API uint16_t tob_conti_stop_list(uint16_t ConnectNo, uint16_t Crd, uint16_t stop_mode) {
    if (!connect_no_valid(ConnectNo)) return kNotOpen;
    if (!crd_ok(ConnectNo, Crd)) return kBadArgument;
    // An accepted call leaves two log lines, one from stop_multicoor and one from here. Calls
    // refused by the two checks above leave none.
    const uint16_t status = stop_multicoor(ConnectNo, Crd, stop_mode);
    TOB_CALL_LOG(status, "tob_conti_stop_list:ConnectNo:%d,Crd:%d,stop_mode:%d", ConnectNo, Crd, stop_mode);
    return status;
}

MH_API uint16_t tob_conti_stop_list_by_vel(uint16_t ConnectNo, uint16_t Crd, uint16_t stop_mode, double stop_vel) {
    // The number checks return at once; a stop speed the request cannot carry is a refusal of the
    // call itself, logged like any answer.
    if (!connect_no_valid(ConnectNo)) return kNotOpen;
    if (!crd_ok(ConnectNo, Crd)) return kBadArgument;
    // The conditional keeps a NaN or infinite speed from being sent at all. Here the coordinate
    // system travels as the plain Crd, not as the Crd + 128 number that stop_multicoor uses, and
    // stop_mode is passed on unexamined.
    const uint16_t status = finite_value(stop_vel)
                                ? to_status(ctrlcmd::QXTOB_Conti_StopByVel(ConnectNo, Crd, stop_mode, stop_vel))
                                : kBadArgument;
    TOB_CALL_LOG(status, "tob_conti_stop_list_by_vel:ConnectNo:%d,Crd:%d,stop_mode:%d,stop_vel:%f", ConnectNo, Crd,
                 stop_mode, stop_vel);
    return status;
}

// --- done state and list readers ------------------------------------------------------------------

uint16_t conti_check_done(uint16_t ConnectNo, uint16_t Crd) {
    // The result is a flag, not a status: 1 only when the controller answers exactly 1, and 0 for
    // any other answer, a closed connection or a Crd above 65407, where Crd + 128 no longer fits
    // 16 bits. A caller cannot tell "still moving" from "could not ask".
    const std::optional<uint16_t> number = crd_number(Crd);
    if (!connect_no_valid(ConnectNo) || !number) return 0;
    return ctrlcmd::QXTOB_Motion_CheckDown(ConnectNo, *number) == 1 ? 1 : 0;
}

MH_API uint16_t tob_conti_check_done(uint16_t ConnectNo, uint16_t Crd) { return conti_check_done(ConnectNo, Crd); }
MH_API uint16_t tob_check_done_crd(uint16_t ConnectNo, uint16_t Crd) { return conti_check_done(ConnectNo, Crd); }
MH_API uint16_t tob_check_done_multicoor(uint16_t ConnectNo, uint16_t Crd) { return conti_check_done(ConnectNo, Crd); }

MH_API uint16_t tob_check_done_multicoor_ex(uint16_t ConnectNo, uint16_t Crd, uint16_t* state) {
    if (!connect_no_valid(ConnectNo)) return kOk;
    const std::optional<uint16_t> number = crd_number(Crd);
    if (state == nullptr || !number) return kBadArgument;
    uint8_t done = 0;
    // Unlike conti_check_done, this form keeps the call's status apart from the done flag. The
    // flag arrives in a local byte and is copied to the caller only on kOk, so a failed read
    // leaves *state as it was.
    const uint16_t status = to_status(ctrlcmd::QXTOB_Motion_CheckDoneEx(ConnectNo, *number, &done));
    if (status == kOk) *state = done;
    return status;
}

MH_API uint16_t tob_conti_get_run_state(uint16_t ConnectNo, uint16_t Crd) {
    // The return value is the run state itself, so a closed connection yields 0 in place of a
    // status code.
    if (!connect_no_valid(ConnectNo)) return 0;
    return ctrlcmd::QXTOB_Conti_GetRunState(ConnectNo, Crd);
}

int32_t conti_remain_space(uint16_t ConnectNo, uint16_t Crd) {
    // A refused call returns 0, which looks the same as a full list. Otherwise list_room adjusts
    // the controller's count: with the host FIFO on, 250 becomes 150 and 100 becomes 0, while a
    // count below 100 is returned unreduced. With the FIFO off the count is passed through.
    if (!connect_no_valid(ConnectNo) || !crd_ok(ConnectNo, Crd)) return 0;
    return list_room(ConnectNo, Crd, ctrlcmd::QXTOB_Conti_GetRemainSpace(ConnectNo, Crd));
}

MH_API int32_t tob_conti_remain_space(uint16_t ConnectNo, uint16_t Crd) { return conti_remain_space(ConnectNo, Crd); }

MH_API int32_t tob_conti_read_current_mark(uint16_t ConnectNo, uint16_t Crd) {
    // As with the free space, 0 stands for a refused call too, so it need not be a mark from the
    // list.
    if (!connect_no_valid(ConnectNo) || !crd_ok(ConnectNo, Crd)) return 0;
    return ctrlcmd::QXTOB_Conti_ReadCurrentMark(ConnectNo, Crd);
}

// --- list-wide settings --------------------------------------------------------------------------

MH_API uint16_t tob_conti_change_speed_ratio(uint16_t ConnectNo, uint16_t Crd, double percent) {
    uint16_t status;
    // The ratio is sent as a whole number of hundredths: 12.5 percent becomes 1250. A value
    // list_scaled cannot convert is refused before anything is sent. The parameter is written at
    // once, in pack mode as well.
    int32_t hundredths = 0;
    if (!connect_no_valid(ConnectNo)) status = kNotOpen;
    else if (!ctrlcmd::list_scaled(percent, 100.0, &hundredths)) status = kBadArgument;
    else status = to_status(ctrlcmd::QXTOB_Param_Set32(ConnectNo, param::kContiSpeedRatio, Crd, &hundredths));
    TOB_CALL_LOG(status, "tob_conti_change_speed_ratio:ConnectNo:%d,Crd:%d,percent:%f", ConnectNo, Crd, percent);
    return status;
}

MH_API uint16_t tob_conti_set_override(uint16_t ConnectNo, uint16_t Crd, double Percent) {
    uint16_t status;
    if (!connect_no_valid(ConnectNo)) {
        status = kNotOpen;
    } else if (!finite_value(Percent)) {
        status = kBadArgument;
    } else if (packing(ConnectNo)) {
        // In pack mode the override goes into the pack buffer and reaches the controller with the
        // next flush; otherwise the branch below writes it directly as a float parameter. The
        // finite check above covers both routes.
        status = to_status(ctrlcmd::QXTOB_Pack_SetOverride(ConnectNo, Crd, Percent));
    } else {
        status = to_status(ctrlcmd::QXTOB_Param_SetF32(ConnectNo, param::kContiOverride, Crd, Percent));
    }
    TOB_CALL_LOG(status, "tob_conti_set_override:ConnectNo:%d,Crd:%d,Percent:%f", ConnectNo, Crd, Percent);
    return status;
}

MH_API uint16_t tob_conti_set_blend(uint16_t ConnectNo, uint16_t Crd, uint16_t enable) {
    uint16_t status;
    if (!connect_no_valid(ConnectNo)) status = kNotOpen;
    else if (!crd_ok(ConnectNo, Crd)) status = kBadArgument;
    else status = to_status(set_param_byte(ConnectNo, param::kContiBlend, Crd, enable));
    TOB_CALL_LOG(status, "tob_conti_set_blend:ConnectNo:%d,Crd:%d,enable:%d", ConnectNo, Crd, enable);
    return status;
}

MH_API uint16_t tob_conti_get_blend(uint16_t ConnectNo, uint16_t Crd, uint16_t* enable) {
    uint16_t status = kOk;
    if (!connect_no_valid(ConnectNo)) {
        status = kNotOpen;
    } else if (!crd_ok(ConnectNo, Crd)) {
        status = kBadArgument;
    } else if (enable != nullptr) {
        // A failed read does not change the returned status: the caller gets kOk with *enable set
        // to 255. A successful read keeps only the low byte, so 0x0101 gives 1. With a null
        // `enable` nothing is asked of the controller and the answer is kOk.
        uint32_t value = 0;
        // not sent: a value read from the reply, handed to the caller
        *enable = ctrlcmd::QXTOB_Param_Get32(ConnectNo, param::kContiBlend, Crd, &value) == kOk ? (value & 0xFF) : 255;
    }
    // *enable is read only after a call that filled it in; on a refused call it may be an
    // uninitialised variable of the caller, so 0 is logged.
    TOB_CALL_LOG(status, "tob_conti_get_blend:ConnectNo:%d,Crd:%d,enable:%d", ConnectNo, Crd,
                 enable != nullptr && status == kOk ? *enable : 0);
    return status;
}

uint16_t set_vector_s_profile(uint16_t ConnectNo, uint16_t Crd, uint16_t s_mode, double s_para) {
    if (!connect_no_valid(ConnectNo)) return kNotOpen;
    if (!finite_value(s_para)) return kBadArgument;
    // The pack route takes any s_mode and the unscaled s_para. The direct route below has a
    // command for mode 0 only and answers kOk for other modes without sending, so the two routes
    // differ for a nonzero mode.
    if (packing(ConnectNo)) return to_status(ctrlcmd::QXTOB_Pack_SetVectorSProfile(ConnectNo, Crd, s_mode, s_para));
    if (s_mode != 0) return kOk;
    int32_t value = 0;
    const std::optional<uint16_t> number = crd_number(Crd);
    // The parameter holds thousandths and is addressed by the coordinate system's own number: Crd
    // 2 with s_para 0.25 writes 250 to number 130. Both conversions are checked before the send.
    if (!number || !ctrlcmd::list_thousandths(s_para, &value)) return kBadArgument;
    return to_status(ctrlcmd::QXTOB_Param_Set32(ConnectNo, param::kSProfile, *number, &value));
}

MH_API uint16_t tob_set_vector_s_profile(uint16_t ConnectNo, uint16_t Crd, uint16_t s_mode, double s_para) {
    return set_vector_s_profile(ConnectNo, Crd, s_mode, s_para);
}

uint16_t get_vector_s_profile(uint16_t ConnectNo, uint16_t Crd, uint16_t s_mode, double* s_para) {
    if (!connect_no_valid(ConnectNo)) return kNotOpen;
    if (s_para == nullptr) return kBadArgument;
    // Modes other than 0 read as 0.0 without asking the controller, matching the setter's direct
    // route, which sends nothing for them.
    if (s_mode != 0) {
        *s_para = 0.0;
        return kOk;
    }
    const std::optional<uint16_t> number = crd_number(Crd);
    if (!number) return kBadArgument;
    // The inverse of the setter's scaling: 250 reads back as 0.25. If the read fails, *s_para
    // becomes 4294967.295 and the status is still kOk, so the value is the only sign of the
    // failure.
    uint32_t value = 0;
    *s_para = ctrlcmd::QXTOB_Param_Get32(ConnectNo, param::kSProfile, *number, &value) == kOk ? value / 1000.0
                                                                                              : kSProfileUnread;
    return kOk;
}

MH_API uint16_t tob_get_vector_s_profile(uint16_t ConnectNo, uint16_t Crd, uint16_t s_mode, double* s_para) {
    return get_vector_s_profile(ConnectNo, Crd, s_mode, s_para);
}

// --- dwell and the pack-only outputs ------------------------------------------------------------

MH_API uint16_t tob_conti_delay(uint16_t ConnectNo, uint16_t Crd, double delay_time, int32_t mark) {
    uint16_t status;
    // Thousandths of delay_time, so 1.5 gives 1500. The sign is dropped when the value is sent,
    // and -0.5 dwells for 500. INT32_MIN is refused because its absolute value does not fit an
    // int32_t and std::abs would be undefined for it. The pack route sends delay_time itself but
    // must pass the same checks.
    int32_t ms = 0;
    if (!connect_no_valid(ConnectNo)) {
        status = kNotOpen;
    } else if (!crd_ok(ConnectNo, Crd) || !ctrlcmd::list_thousandths(delay_time, &ms) || ms == INT32_MIN) {
        status = kBadArgument;
    } else if (packing(ConnectNo)) {
        status = to_status(ctrlcmd::QXTOB_Pack_Delay(ConnectNo, Crd, delay_time, mark));
    } else {
        // Lines still waiting in the host FIFO were added before this dwell, so they have to go
        // out first or the dwell would take a place ahead of them in the list.
        fifo_flush_before(ConnectNo, Crd);
        // Takes the mark before the time, the reverse of QXTOB_Pack_Delay above.
        status = to_status(ctrlcmd::QXTOB_Conti_Delay(ConnectNo, Crd, mark, std::abs(ms)));
    }
    TOB_CALL_LOG(status, "tob_conti_delay:ConnectNo:%d,Crd:%d,delay_time:%f,mark:%d", ConnectNo, Crd, delay_time, mark);
    return status;
}

MH_API uint16_t tob_conti_reverse_outbit(uint16_t ConnectNo, uint16_t Crd, uint16_t bitno, double reverse_time) {
    if (!connect_no_valid(ConnectNo)) return kNotOpen;
    // There is no direct route for this output: outside pack mode the call is refused, and that
    // answer comes before the time is looked at, so a NaN time there still gives kNotSupported.
    if (!packing(ConnectNo)) return kNotSupported;
    if (!finite_value(reverse_time)) return kBadArgument;
    return to_status(ctrlcmd::QXTOB_Pack_ReverseOutbit(ConnectNo, Crd, bitno, reverse_time));
}

MH_API uint16_t tob_conti_delay_outbit(uint16_t ConnectNo, uint16_t Crd, uint16_t bitno, uint16_t on_off,
                                       double delay_time) {
    if (!connect_no_valid(ConnectNo)) return kNotOpen;
    // Follows the same order of checks as tob_conti_reverse_outbit; bitno and on_off go to the
    // pack call without a check here.
    if (!packing(ConnectNo)) return kNotSupported;
    if (!finite_value(delay_time)) return kBadArgument;
    return to_status(ctrlcmd::QXTOB_Pack_DelayOutbit(ConnectNo, Crd, bitno, on_off, delay_time));
}

}  // namespace mh::ctrlapi
