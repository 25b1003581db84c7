// Drive-level calls of bus axes that the card answers itself: enable and disable, the CiA 402
// status word, control word and operation mode, the state machine, the drive alarm clear, run
// mode, error and absolute-encoder resets, position offsets, the EL stop mode, torque moves and
// the synchronous moves of several bus axes.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "card_access/card_registers.h"
#include "card_api/export_prelude.h"
#include "card_api/fieldbus/bus_axes.h"
#include "card_api/fieldbus/node_od.h"
#include "card_commands/bus_control.h"
#include "card_commands/fieldbus.h"

using mh::cardapi::bus_axis_disable;
using mh::cardapi::bus_axis_enable;
using mh::cardapi::bus_axis_run_mode;
using mh::cardapi::node_od_get;
using mh::cardapi::node_od_set;

namespace {

// CiA 402 status and control words.
constexpr uint16_t kObjControlWord = 0x6040;
constexpr uint16_t kObjStatusWord = 0x6041;
// Length in bits, passed for both words. The store and restore objects are written with 32 bits
// instead, so the two constants must not be mixed up.
constexpr uint16_t kBits16 = 16;
constexpr int32_t kStatusFaultBit = 1 << 3;
// Bit 7 alone. Written as the full control word it also clears every other bit, the enable bits
// included, so the drive is not left enabled by the reset.
constexpr int32_t kControlFaultReset = 0x80;

// The synchronous moves take 1 to 32 axes.
constexpr uint16_t kSyncAxesMax = 32;
// Must be tested before any list is read: it is what bounds the element loops below and the fixed
// array in fex_syn_move.
bool sync_count_ok(uint16_t n) { return n >= 1 && n <= kSyncAxesMax; }
// A null list fails before it is read, and one NaN or infinity is enough to refuse the list. It
// reads exactly n elements, so n has to be a checked count. For n = 0 a non-null list would pass,
// and it is sync_count_ok that rules out that case.
bool given_and_finite(const double* v, uint16_t n) {
    return v != nullptr && std::all_of(v, v + n, [](double x) { return std::isfinite(x); });
}

// One value per bus axis (at most 128) from a register reader; each element cleared first.
template <class T, class Read>
void read_all_axes(CardContext& c, T* out, Read read) {
    // The caller's array must hold this many elements; the function has no size to check against.
    const uint32_t n = all_axes_count(c);
    for (uint32_t i = 0; i < n; ++i) {
        out[i] = 0;
        // The reader's result is narrowed to the element type: 16 bits for the state machine,
        // signed 32 bits for the torque. Index i is passed as the axis number, so out[0] belongs
        // to axis 0.
        out[i] = static_cast<T>(read(&c, i));
    }
}

}  // namespace

// ---- enable, words and modes ----

uint16_t mh::cardapi::bus_axis_enable(uint16_t CardNo, uint16_t axis) {
    // The log line carries the exported name, so calls made inside the library through this
    // function look the same in the log as calls to the export.
    CardContext* c = card_ctx(CardNo);
    if (c == nullptr) return kBadCard;
    const uint16_t status = cardcmd::Bus_AxisEnable(c, axis);
    KAR_LOG(status, "fex_set_axis_enable:CardNo:%d,axis:%d", CardNo, axis);
    return status;
}

uint16_t fex_set_axis_enable(uint16_t CardNo, uint16_t axis) { return bus_axis_enable(CardNo, axis); }

uint16_t mh::cardapi::bus_axis_disable(uint16_t CardNo, uint16_t axis) {
    CardContext* c = card_ctx(CardNo);
    if (c == nullptr) return kBadCard;
    // Mirrors the enable call: an unknown card returns unlogged, and anything the command answers
    // is logged and returned.
    const uint16_t status = cardcmd::Bus_AxisDisable(c, axis);
    KAR_LOG(status, "fex_set_axis_disable:CardNo:%d,axis:%d", CardNo, axis);
    return status;
}

uint16_t fex_set_axis_disable(uint16_t CardNo, uint16_t axis) { return bus_axis_disable(CardNo, axis); }

uint16_t fex_enable_axis(uint16_t CardNo, const uint8_t* EnableBlock) {
    if (card_ctx(CardNo) == nullptr) return kBadCard;
    // The block is handed to the back-end as received, and the q7216 form serves both command
    // sets.
    return models::q7216_enable_axis(CardNo, EnableBlock);
}

uint16_t fex_get_axis_statusword(uint16_t CardNo, uint16_t axis, uint16_t* StatusWord) {
    CardContext* c = card_ctx(CardNo);
    if (c == nullptr) return kBadCard;
    if (!all_given(StatusWord)) return kBadArgument;
    return cardcmd::Bus_GetStatusWord(c, axis, StatusWord);
}

uint16_t fex_set_axis_contrlword(uint16_t CardNo, uint16_t axis, int32_t ControlWord) {
    if (card_ctx(CardNo) == nullptr) return kBadCard;
    // Writing takes the q7216 route on every card, whereas the read below distinguishes the
    // command sets.
    return models::q7216_set_axis_contrlword(CardNo, axis, ControlWord);
}

uint16_t fex_get_axis_contrlword(uint16_t CardNo, uint16_t axis, int32_t* ControlWord) {
    CardContext* c = card_ctx(CardNo);
    if (c == nullptr) return kBadCard;
    if (!all_given(ControlWord)) return kBadArgument;
    if (!newer_set(*c)) return models::q7216_get_axis_contrlword(CardNo, axis, ControlWord);
    // The newer back-end delivers a 16-bit unsigned word, the caller expects 32 bits. Widening
    // through this local keeps the value positive: 0x8000 arrives as 32768 and not as a negative
    // number. After a failure ControlWord is left alone.
    uint16_t word = 0;
    const uint16_t status = models::q9623_get_axis_contrlword(CardNo, axis, &word);
    if (status == kOk && ControlWord != nullptr) *ControlWord = word;
    return status;
}

uint16_t fex_set_axis_contrlmode(uint16_t CardNo, uint16_t axis, int32_t ControlMode) {
    CardContext* c = card_ctx(CardNo);
    if (c == nullptr) return kBadCard;
    // Setting the mode depends on the command set; reading it back, in the next function, uses the
    // q7216 form throughout.
    return newer_set(*c) ? models::q9623_set_axis_contrlmode(CardNo, axis, ControlMode)
                         : models::q7216_set_axis_contrlmode(CardNo, axis, ControlMode);
}

uint16_t fex_get_axis_contrlmode(uint16_t CardNo, uint16_t axis, int32_t* ControlMode) {
    if (card_ctx(CardNo) == nullptr) return kBadCard;
    return models::q7216_get_axis_contrlmode(CardNo, axis, ControlMode);
}

uint16_t fex_get_axis_setting_contrlmode(uint16_t CardNo, uint16_t axis, uint16_t* ControlMode) {
    CardContext* c = card_ctx(CardNo);
    if (c == nullptr) return kBadCard;
    if (!all_given(ControlMode)) return kBadArgument;
    if (axis > c->m_byAxisNum) return kBadArgument;
    return cardcmd::Bus_GetControlMode(c, axis, ControlMode);
}

uint16_t fex_get_axis_state_machine(uint16_t CardNo, uint16_t axis, uint16_t* StateMachine) {
    CardContext* c = card_ctx(CardNo);
    if (c == nullptr) return kBadCard;
    if (StateMachine == nullptr) return kBadArgument;
    // Cards with this flag hold the state in registers that can be read directly. That branch
    // sends no command and always returns kOk, so a command failure can come only from the lines
    // after it.
    if (c->m_byBar2StateMachine == 1) {
        if (axis == kAllAxes) {
            read_all_axes(*c, StateMachine, mh::card::card_fast_get_state_machine);
        } else {
            *StateMachine = 0;
            // not sent: an output handed to the caller
            *StateMachine = static_cast<uint16_t>(mh::card::card_fast_get_state_machine(c, axis));
        }
        return kOk;
    }
    // Without the registers the card is asked by command. One axis writes a single word. Axis 255
    // may write up to kMaxAxes words, so the array must be sized for that.
    if (axis != kAllAxes) return cardcmd::Bus_GetStateMachine(c, axis, StateMachine);
    return cardcmd::Bus_GetStateMachines(c, kAllAxes, StateMachine, static_cast<uint32_t>(mh::card::kMaxAxes));
}

// The fault reset of a CiA 402 drive: only a drive showing the fault bit gets the reset word,
// and the status word is read once more afterwards. Each access logs its own line.
uint16_t fex_set_alarm_clear(uint16_t CardNo, uint16_t PortNum, uint16_t nodenum) {
    if (card_ctx(CardNo) == nullptr) return kBadCard;
    int32_t status_word = 0;
    // The one access whose failure is reported. If the status word cannot be read, nothing is
    // written to the drive.
    const uint16_t status = node_od_get(CardNo, PortNum, nodenum, kObjStatusWord, 0, kBits16, &status_word);
    if (status != kOk) return status;
    // Bit 3 has the value 8. A status word of 0x0238 has it set and the reset follows; 0x0237 does
    // not, so the call ends with kOk and the control word of a running drive is left untouched.
    if ((status_word & kStatusFaultBit) == 0) return kOk;
    (void)node_od_set(CardNo, PortNum, nodenum, kObjControlWord, 0, kBits16, kControlFaultReset);
    (void)node_od_get(CardNo, PortNum, nodenum, kObjStatusWord, 0, kBits16, &status_word);
    // The results of the reset write and of the second read are dropped, so kOk says that the
    // first read worked, not that the fault is gone. A caller who needs to know must read the
    // status word again.
    return kOk;
}

uint16_t mh::cardapi::bus_axis_run_mode(uint16_t CardNo, uint16_t axis, uint16_t run_mode) {
    const uint16_t status = with_card(CardNo, [&](CardContext& c) -> uint16_t {
        // An axis the card does not count is left alone; a card that no start-up opened counts
        // none and has none of them (2, as its other calls give).
        if (axis >= c.m_byAxisNum) return mh::card::card_record_open(c) ? kOk : kBadArgument;
        return cardcmd::Bus_SetAxisRunMode(&c, axis, run_mode);
    });
    KAR_LOG_WHEN_ENABLED(status, "fex_set_axis_run_mode:CardNo:%d,axis:%d,run_mode:%d", CardNo, axis, run_mode);
    return status;
}

uint16_t fex_set_axis_run_mode(uint16_t CardNo, uint16_t axis, uint16_t run_mode) {
    return bus_axis_run_mode(CardNo, axis, run_mode);
}

uint16_t fex_driver_reset(uint16_t CardNo, uint16_t axis) {
    CardContext* c = card_ctx(CardNo);
    if (c == nullptr) return kBadCard;
    // Neither this call nor the next one tests the axis number here; both pass it to the command
    // and return its status without logging.
    return cardcmd::Bus_DriverReset(c, axis);
}

uint16_t fex_clear_abs_driver_multi_cycle(uint16_t CardNo, uint16_t axis) {
    CardContext* c = card_ctx(CardNo);
    if (c == nullptr) return kBadCard;
    return cardcmd::Bus_ClearAbsMultiCycle(c, axis);
}

// ---- position offset of a bus axis, in thousandths of a unit on the newer command set ----
// The older command set has no offset command: 24, nothing sent.

uint16_t fex_set_offset_pos(uint16_t CardNo, uint16_t axis, double OffsetPos) {
    CardContext* c = card_ctx(CardNo);
    if (c == nullptr) return kBadCard;
    // Tested ahead of the command set, so a bad axis gives kBadArgument on older cards too, and
    // kNotSupported is left for valid axes.
    if (axis >= c->m_byAxisNum) return kBadArgument;
    if (!newer_set(*c)) return kNotSupported;
    int64_t thousandths = 0;
    // Scales to thousandths and rounds halves away from zero: 0.0625 * 1000 = 62.5 becomes 63, and
    // -0.0625 becomes -63. A value the checked conversion rejects gives kBadArgument, and no
    // offset is sent.
    if (!mh::platform::checked_round_half_away<int64_t>(OffsetPos * 1000.0, &thousandths)) return kBadArgument;
    return cardcmd::Bus_SetOffsetPos(c, axis, thousandths);
}

// OffsetPos is written only when the read succeeded.
uint16_t fex_get_offset_pos(uint16_t CardNo, uint16_t axis, double* OffsetPos) {
    CardContext* c = card_ctx(CardNo);
    if (c == nullptr) return kBadCard;
    if (OffsetPos == nullptr) return kBadArgument;
    if (axis >= c->m_byAxisNum) return kBadArgument;
    if (!newer_set(*c)) return kNotSupported;
    int64_t thousandths = 0;
    const uint16_t status = cardcmd::Bus_GetOffsetPos(c, axis, &thousandths);
    // Undoes the scaling of the setter. Anything finer than a thousandth is already lost: an
    // offset set as 0.0625 is held as 63 and comes back as 0.063.
    if (status == kOk) *OffsetPos = static_cast<double>(thousandths) / 1000.0;
    return status;
}

uint16_t fex_set_etc_el_stop_mode(uint16_t CardNo, uint16_t axis, uint16_t el_control_mode, double diff_pos,
                                  int32_t el_option) {
    const uint16_t status = with_card(CardNo, [&](CardContext& c) {
        return cardcmd::Bus_SetElStopMode(&c, axis, el_control_mode, diff_pos, el_option);
    });
    // el_option goes to the command but is not part of the log line.
    KAR_LOG(status, "fex_set_etc_el_stop_mode:CardNo:%d,axis:%d,el_control_mode:%d,diff_pos:%f", CardNo, axis,
            el_control_mode, diff_pos);
    return status;
}

// ---- torque ----

uint16_t fex_torque_move(uint16_t CardNo, uint16_t axis, int32_t Torque, uint16_t PosLimitValid, double PosLimitValue,
                         uint16_t PosMode) {
    // Torque, position limit and mode are passed through unscaled, with no range test at this
    // level; the log line below records them as the caller gave them.
    const uint16_t status = with_card(CardNo, [&](CardContext& c) {
        return cardcmd::Bus_TorqueMove(&c, axis, Torque, PosLimitValid, PosLimitValue, PosMode);
    });
    KAR_LOG(status, "fex_torque_move:CardNo:%d,axis:%d,Torque:%d,PosLimitValid:%d,PosLimitValue:%f,PosMode:%d", CardNo,
            axis, Torque, PosLimitValid, PosLimitValue, PosMode);
    return status;
}

uint16_t fex_change_torque(uint16_t CardNo, uint16_t axis, int32_t Torque) {
    CardContext* c = card_ctx(CardNo);
    if (c == nullptr) return kBadCard;
    // Carries a torque value and nothing else, so position limit and mode cannot be altered
    // through this call.
    const uint16_t status = cardcmd::Bus_ChangeTorque(c, axis, Torque);
    KAR_LOG(status, "fex_change_torque:CardNo:%d,axis:%d,Torque:%d", CardNo, axis, Torque);
    return status;
}

uint16_t fex_torque_set_delay_cycle(uint16_t CardNo, uint16_t axis, int32_t delay_cycle) {
    CardContext* c = card_ctx(CardNo);
    if (c == nullptr) return kBadCard;
    const uint16_t status = cardcmd::Bus_SetTorqueDelayCycle(c, axis, delay_cycle);
    // The logged name starts with fexs_, which matters when searching a log for this call.
    KAR_LOG(status, "fexs_torque_set_delay_cycle:CardNo:%d,axis:%d,delay_cycle:%d", CardNo, axis, delay_cycle);
    return status;
}

// A null Torque still asks the card and discards the answer.
uint16_t fex_get_torque(uint16_t CardNo, uint16_t axis, int32_t* Torque) {
    CardContext* c = card_ctx(CardNo);
    if (c == nullptr) return kBadCard;
    // All paths collect into this array first. It has room for every axis, so a list that turns
    // out too short or a command that fails never reaches the caller's memory.
    int32_t values[mh::card::kMaxAxes] = {};
    uint16_t status = kOk;
    // The register path cannot fail: status keeps its initial kOk. For a single axis the value
    // goes to element 0, where the common copy below expects it.
    if (c->m_byBar2Torque == 1) {
        if (axis == kAllAxes) read_all_axes(*c, values, mh::card::card_fast_get_torque);
        else values[0] = static_cast<int32_t>(mh::card::card_fast_get_torque(c, axis));
    } else if (axis != kAllAxes) {
        uint32_t v = 0;
        status = cardcmd::Bus_GetTorque(c, axis, &v);
        // The command returns the raw 32 bits as unsigned. The cast restores the sign, so
        // 0xFFFFFFFF is reported as a torque of -1.
        values[0] = static_cast<int32_t>(v);
    } else {
        // The number of values received is needed for the check below. If the card has 8 bus axes
        // but sends 6 values, the status becomes kShortReply and nothing is copied; otherwise the
        // last two would be reported as a torque of 0.
        uint32_t count = 0;
        status = cardcmd::Bus_GetTorques(c, kAllAxes, values, static_cast<uint32_t>(mh::card::kMaxAxes), &count);
        // A list shorter than the bus axes read from it is a short reply.
        if (status == kOk && count < all_axes_count(*c)) status = kShortReply;
    }
    if (status == kOk && Torque != nullptr) {
        // The caller's array needs all_axes_count entries for axis 255 and one entry otherwise.
        const uint32_t n = axis == kAllAxes ? all_axes_count(*c) : 1;
        std::copy(values, values + n, Torque);
    }
    // Logs the first element only, even when all axes were read.
    KAR_LOG(status, "fex_get_torque:CardNo:%d,axis:%d,Torque:%d", CardNo, axis, log_elem(Torque, 0));
    return status;
}

// ---- synchronous moves ----

namespace {
uint16_t syn_move_unit(uint16_t CardNo, uint16_t AxisNum, const uint16_t* AxisList, const double* Position,
                       const uint16_t* PosiMode) {
    if (card_ctx(CardNo) == nullptr) return kBadCard;
    // The order matters: the count is checked first, so the scan of Position never runs past 32
    // elements. An infinite or NaN position is refused before the back-end sees it.
    if (!sync_count_ok(AxisNum) || !given_and_finite(Position, AxisNum)) return kBadArgument;
    // Always the q9623 back-end. Choosing by command set is left to the caller, as fex_syn_move
    // does.
    return models::q9623_syn_move_unit(CardNo, AxisNum, AxisList, Position, PosiMode);
}
}  // namespace

uint16_t fex_syn_move_unit(uint16_t CardNo, uint16_t AxisNum, const uint16_t* AxisList, const double* Position,
                           const uint16_t* PosiMode) {
    return syn_move_unit(CardNo, AxisNum, AxisList, Position, PosiMode);
}

uint16_t fex_syn_move(uint16_t CardNo, uint16_t AxisNum, const uint16_t* AxisList, const int32_t* Dist,
                      const uint16_t* PosiMode) {
    CardContext* c = card_ctx(CardNo);
    if (c == nullptr) return kBadCard;
    if (!sync_count_ok(AxisNum) || Dist == nullptr) return kBadArgument;
    // The older back-end takes the integer distances directly; only the newer one needs the
    // conversion below.
    if (!newer_set(*c)) return models::q7216_syn_move(CardNo, AxisNum, AxisList, Dist, PosiMode);
    double positions[kSyncAxesMax] = {};
    // Stays within positions because sync_count_ok limited AxisNum to 32. Every int32_t is exact
    // as a double, so nothing is rounded and the finite test in syn_move_unit cannot fail. The
    // numbers are not scaled: 5000 is sent as 5000.0.
    for (uint32_t i = 0; i < AxisNum; ++i) positions[i] = Dist[i];
    return syn_move_unit(CardNo, AxisNum, AxisList, positions, PosiMode);
}

uint16_t fex_sync_pmove_unit(uint16_t CardNo, uint16_t AxisNum, const uint16_t* AxisList, const double* DistList,
                             const uint16_t* PosiModeList) {
    CardContext* c = card_ctx(CardNo);
    if (c == nullptr) return kBadCard;
    // Just the count is tested here; the lists go to the command as they were received.
    if (!sync_count_ok(AxisNum)) return kBadArgument;
    return cardcmd::Motion_BusSyncPmove(c, AxisNum, AxisList, DistList, PosiModeList);
}

uint16_t fex_sync_vmove_unit(uint16_t CardNo, uint16_t AxisNum, const uint16_t* AxisList, const uint16_t* DirList) {
    CardContext* c = card_ctx(CardNo);
    if (c == nullptr) return kBadCard;
    if (!sync_count_ok(AxisNum)) return kBadArgument;
    // Takes a direction per axis and no distance. The speeds are not arguments, so they must have
    // been set beforehand.
    return cardcmd::Motion_BusSyncVmove(c, AxisNum, AxisList, DirList);
}

uint16_t fex_sync_pmove_extern_unit(uint16_t CardNo, uint16_t AxisNum, const uint16_t* AxisList, const double* DistList,
                                    const double* ExtraList, const uint16_t* PosiModeList) {
    CardContext* c = card_ctx(CardNo);
    if (c == nullptr) return kBadCard;
    // ExtraList has to be present and finite, with the count tested first so that the scan stays
    // in bounds. The other lists are passed on as given.
    if (!sync_count_ok(AxisNum) || !given_and_finite(ExtraList, AxisNum)) return kBadArgument;
    return cardcmd::Motion_BusSyncPmoveExtern(c, AxisNum, AxisList, DistList, ExtraList, PosiModeList);
}

uint16_t fex_sync_set_profile_unit(uint16_t CardNo, uint16_t AxisNum, const uint16_t* AxisList, const double* Min_Vel,
                                   const double* Max_Vel, const double* Tacc, const double* Tdec,
                                   const double* Stop_Vel) {
    CardContext* c = card_ctx(CardNo);
    // Returns before the log statement. The test on c keeps the precedence of results: with an
    // unknown card a bad count is not reported here, and with_card determines the status.
    if (c != nullptr && !sync_count_ok(AxisNum)) return kBadArgument;
    const uint16_t status = with_card(CardNo, [&](CardContext& card) -> uint16_t {
        // All five lists must be present and finite. One bad element in any of them refuses the
        // whole call, so no axis gets a new profile while others keep the old one.
        for (const double* l : {Min_Vel, Max_Vel, Tacc, Tdec, Stop_Vel})
            if (!given_and_finite(l, AxisNum)) return kBadArgument;
        return cardcmd::Bus_SyncSetProfileUnit(&card, AxisNum, AxisList, Min_Vel, Max_Vel, Tacc, Tdec, Stop_Vel);
    });
    KAR_LOG(status, "fex_sync_set_profile_unit:CardNo:%d,AxisNum:%d", CardNo, AxisNum);
    // AxisList is indexed directly in the loop, so it must not be null; the value lists go through
    // log_elem instead. Testing c also guarantees that AxisNum passed the count check above, which
    // limits the loop to 32 lines.
    const bool items = c != nullptr && log_rule_standard(status) && AxisList != nullptr;
    for (uint32_t i = 0; items && i < AxisNum; ++i)
        KAR_LOG_ITEM_IF(true,
                        "fex_sync_set_profile_unit:i:%d,AxisList:%d,Min_Vel:%f,Max_Vel:%f,Tacc:%f,Tdec:%f,Stop_Vel:%f",
                        i, AxisList[i], log_elem(Min_Vel, i), log_elem(Max_Vel, i), log_elem(Tacc, i),
                        log_elem(Tdec, i), log_elem(Stop_Vel, i));
    return status;
}

uint16_t fex_sync_pos_change_mode(uint16_t CardNo, uint16_t portno, uint16_t axis) {
    const uint16_t status =
        with_card(CardNo, [&](CardContext& c) { return cardcmd::Bus_SyncPosChangeMode(&c, portno, axis); });
    // The log rule is applied explicitly here through the item macro, where the neighbouring calls
    // leave it to KAR_LOG.
    KAR_LOG_ITEM_IF(log_rule_standard(status), "fex_sync_pos_change_mode:CardNo:%d,portno:%d,axis:%d", CardNo, portno,
                    axis);
    return status;
}
