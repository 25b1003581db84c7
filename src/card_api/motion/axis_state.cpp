// Axis and coordinate-system state and stops: whether an axis or a coordinate system is done,
// the idle coordinate system, the decelerating, immediate and emergency stops of axes and
// coordinate systems, stop reasons, IO status words, the planner state and the link state.
#include <algorithm>
#include <iterator>

#include "card_api/conti/conti_calls.h"
#include "card_api/export_prelude.h"
#include "card_api/motion/motion_calls.h"
#include "card_commands/axis_state.h"
#include "card_commands/io.h"
#include "card_commands/motion_extended.h"

using mh::cardapi::axis_io_status;
using mh::cardapi::conti_check_done;
using mh::cardapi::conti_get_run_state;
using mh::cardapi::conti_stop_list;

namespace {

constexpr uint8_t kRunStateStopped = 4;

// Cards whose coordinate systems are asked and stopped through their lists.
bool crd_through_list(const CardContext& c) {
    if (c.m_dwCardType == mh::card::kCardType9647 || mh::card::card_type_crd_unit_family(c.m_dwCardType)) return true;
    return on_platform_7339(c) || !legacy_record(c);
}

}  // namespace

MH_API uint8_t kar_check_done(uint16_t CardNo, uint16_t axis) {
    const CallTimer timer(mh::card::TimedCall::kCheckDone);
    const uint8_t done = models::q7216_check_done(CardNo, axis);
    if (card_ctx(CardNo) != nullptr) timer.record();  // a number above 15 records no time
    return done;
}

MH_API uint16_t kar_check_done_ex(uint16_t CardNo, uint16_t axis, int16_t* status) {
    CardContext* c = card_ctx(CardNo);
    if (c == nullptr) return kBadCard;
    if (status == nullptr) return 0;
    // The flags into locals, stopping at the first failed query: its status is returned and the
    // caller's array is left as it was.
    uint8_t done[mh::card::kMaxAxes] = {};
    const uint32_t n = axis == kAllAxes ? all_axes_count(*c) : 1;
    for (uint32_t i = 0; i < n; ++i) {
        const uint16_t number = axis == kAllAxes ? all_axes_number(*c, i) : axis;
        if (const uint16_t s = models::read_check_done(CardNo, number, &done[i]); s != kOk) return s;
    }
    for (uint32_t i = 0; i < n; ++i) status[i] = done[i];
    return 0;
}

MH_API uint8_t kar_check_done_multicoor(uint16_t CardNo, uint16_t Crd) {
    CardContext* c = card_ctx(CardNo);
    if (c == nullptr) return 0;
    return crd_through_list(*c) ? conti_check_done(CardNo, Crd) : models::q7216_check_done_multicoor(CardNo, Crd);
}

MH_API uint16_t kar_get_idle_crd_index(uint16_t CardNo) {
    CardContext* c = card_ctx(CardNo);
    if (c == nullptr) return kBadCard;
    const bool platform = on_platform_7339(*c);
    const uint16_t count = newer_set(*c) ? (platform ? 8 : 6) : (platform ? 4 : 3);
    for (uint16_t i = 0; i < count; ++i)
        if (conti_get_run_state(CardNo, i) == kRunStateStopped) return i;
    return kNoIdleCrd;
}

MH_API uint16_t kar_stop(uint16_t CardNo, uint16_t axis, uint16_t stop_mode) {
    if (card_ctx(CardNo) == nullptr) return kBadCard;
    // Another mode stops nothing and reports nothing.
    if (stop_mode > 1) return 0;
    if (stop_mode == 0) {
        const uint16_t status = models::q7216_decel_stop(CardNo, axis, 0.0);
        KAR_LOG(status, "q7216_decel_stop:CardNo:%d,axis:%d,stop_mode:%d", CardNo, axis, stop_mode);
        return status;
    }
    const uint16_t status = models::q7216_imd_stop(CardNo, axis);
    KAR_LOG(status, "q7216_imd_stop:CardNo:%d,axis:%d,stop_mode:%d", CardNo, axis, stop_mode);
    return status;
}

MH_API uint16_t kar_emg_stop(uint16_t CardNo) {
    CardContext* c = card_ctx(CardNo);
    if (c == nullptr) return kBadCard;
    const uint16_t status = newer_set(*c) ? models::q9623_emg_stop(CardNo) : models::q7216_emg_stop(CardNo);
    KAR_LOG(status, "q7216_emg_stop:CardNo:%d", CardNo);
    return status;
}

MH_API uint16_t kar_simultaneous_stop(uint16_t CardNo) {
    CardContext* c = card_ctx(CardNo);
    if (c == nullptr) return kBadCard;
    return newer_set(*c) ? kNotSupported : 0;
}

MH_API uint16_t kar_stop_multicoor(uint16_t CardNo, uint16_t Crd, uint16_t stop_mode) {
    CardContext* c = card_ctx(CardNo);
    if (c == nullptr) return kBadCard;
    if (crd_through_list(*c)) return conti_stop_list(CardNo, Crd, stop_mode);
    const uint16_t status =
        stop_mode != 0 ? models::q7216_ImdStop_multicoor(CardNo, Crd) : models::q7216_DeclStop_multicoor(CardNo, Crd);
    KAR_LOG(status, "kar_stop_multicoor:CardNo:%d,Crd:%d,stop_mode:%d", CardNo, Crd, stop_mode);
    return status;
}

// ---- coordinate-system state, stop reasons, status words, link ----

MH_API uint16_t kar_check_done_multicoor_extern(uint16_t CardNo, uint16_t Crd, uint16_t* crd_state,
                                                int32_t* crd_stop_reason, double* record) {
    CardContext* c = card_ctx(CardNo);
    if (c == nullptr) return kBadCard;
    if (!all_given(crd_state, crd_stop_reason, record)) return kBadArgument;
    cardcmd::CrdState values{};
    const uint16_t status = cardcmd::Motion_GetCrdState(c, Crd, &values);
    // Written only when the card sent all eighteen values.
    if (status == kOk) {
        if (crd_state != nullptr) *crd_state = static_cast<uint16_t>(values.state);  // not sent: the card's answer
        if (crd_stop_reason != nullptr) *crd_stop_reason = values.stop_reason;
        if (record != nullptr) std::copy(std::begin(values.record), std::end(values.record), record);
    }
    KAR_LOG(status, "kar_check_done_multicoor_extern:CardNo:%d,Crd:%d,crd_state:%d,crd_stop_reason:%d", CardNo, Crd,
            log_out(crd_state), log_out(crd_stop_reason));
    return status;
}

MH_API uint16_t kar_get_stop_reason(uint16_t CardNo, uint16_t axis, int32_t* reason) {
    const CallTimer timer(mh::card::TimedCall::kGetStopReason);
    if (card_ctx(CardNo) == nullptr) return kBadCard;
    const uint16_t status = models::q7216_GetStopReason(CardNo, axis, reason);
    timer.record();
    return status;
}

MH_API uint16_t kar_clear_stop_reason(uint16_t CardNo, uint16_t axis) {
    const CallTimer timer(mh::card::TimedCall::kClearStopReason);
    if (card_ctx(CardNo) == nullptr) return kBadCard;
    const uint16_t status = models::q7216_ClearStopReason(CardNo, axis);
    timer.record();
    KAR_LOG(status, "kar_clear_stop_reason:CardNo:%d,axis:%d", CardNo, axis);
    return status;
}

namespace {

// The IO status word of one axis by the card's kind, written only when the card was read; a read
// that fails gives its status (18 for a reply short of the status record).
uint16_t read_io_status_word(const CardContext& c, uint16_t CardNo, uint16_t axis, uint32_t* word) {
    if (c.m_byBar2AxisIoStatus == 1) {
        *word = models::q9647_axis_io_status_bar2(CardNo, axis);
        return kOk;
    }
    if (mh::card::card_type_register_reader(c.m_dwCardType)) {
        *word = models::q8153_axis_io_status(CardNo, axis);
        return kOk;
    }
    if (!newer_set(c)) return models::read_axis_io_status_select(CardNo, axis, word);
    return models::q7339_axis_io_status_select(CardNo, axis, word);
}

}  // namespace

uint32_t mh::cardapi::axis_io_status(uint16_t CardNo, uint16_t axis) {
    const CallTimer timer(mh::card::TimedCall::kAxisIoStatus);
    CardContext* c = card_ctx(CardNo);
    if (c == nullptr) return kBadCard;
    uint32_t word = 0;
    const uint16_t status = read_io_status_word(*c, CardNo, axis, &word);
    timer.record();
    // A read that failed shows no signal: the word 0, never its status (18 would read as two
    // active signals, 9 as the alarm bit).
    return status == kOk ? word : 0;
}

MH_API uint32_t kar_axis_io_status(uint16_t CardNo, uint16_t axis) { return axis_io_status(CardNo, axis); }

MH_API uint16_t kar_axis_io_status_ex(uint16_t CardNo, uint16_t axis, uint32_t* status) {
    CardContext* c = card_ctx(CardNo);
    if (c == nullptr) return kBadCard;
    if (status == nullptr) return kBadArgument;
    if (axis != kAllAxes) {
        // One axis reads the window-2 word or asks the card by its command set; the register
        // reader of the 0x8153 kind serves kar_axis_io_status alone. Each reader reports its own
        // status and writes the word only when it has one.
        if (c->m_byBar2AxisIoStatus == 1) {
            status[0] = models::q9647_axis_io_status_bar2(CardNo, axis);
            return 0;
        }
        // The newer set's reader presets its word to 0 before it falls back to the select record;
        // the caller's word takes the answer only once a read succeeded.
        uint32_t word = 0;
        const uint16_t s = newer_set(*c) ? models::q7339_axis_io_status_select(CardNo, axis, &word)
                                         : models::read_axis_io_status_select(CardNo, axis, &word);
        if (s == kOk) status[0] = word;
        return s;
    }
    if (c->m_byBar2AxisIoStatus == 1) {
        for (uint32_t i = 0; i < all_axes_count(*c); ++i)
            status[i] = models::q9647_axis_io_status_bar2(CardNo, all_axes_number(*c, i));
        return 0;
    }
    // Every axis in one request: 69 answers a count at +12, then one word per axis from +16. The
    // caller is handed one word per mapped axis (at most 128); an answer carrying fewer gives 18
    // and writes nothing, so no stale word sits beside fresh ones.
    int32_t words[mh::card::kMaxAxes] = {};
    uint32_t count = 0;
    const uint16_t s = cardcmd::Io_ReadAllAxisIoStatus(c, words, &count);
    if (s != 0) return s;
    const uint32_t n = all_axes_count(*c);
    if (count < n) return mh::card::kCardBadReplyLength;
    for (uint32_t i = 0; i < n; ++i) status[i] = static_cast<uint32_t>(words[i]);
    return 0;
}

MH_API uint16_t kar_get_axis_status_advance(uint16_t CardNo, uint16_t axis_no, uint16_t motion_no,
                                            uint16_t* axis_plan_state, int32_t* ErrPlulseCnt, uint16_t* fpga_busy) {
    CardContext* c = card_ctx(CardNo);
    if (c == nullptr) return kBadCard;
    if (!all_given(axis_plan_state, ErrPlulseCnt, fpga_busy)) return kBadArgument;
    uint8_t plan = 0, busy = 0;
    int32_t pulses = 0;
    const uint16_t status = cardcmd::Axis_GetStatusAdvance(c, axis_no, motion_no, &plan, &busy, &pulses);
    // A failed read (a reply short of the three values included) leaves the caller's values.
    if (status == kOk) {
        if (axis_plan_state != nullptr) *axis_plan_state = plan;
        if (fpga_busy != nullptr) *fpga_busy = busy;
        if (ErrPlulseCnt != nullptr) *ErrPlulseCnt = pulses;
    }
    KAR_LOG(
        status,
        "kar_get_axis_status_advance:CardNo:%d,axis_no:%d,motion_no:%d,axis_plan_state:%d,ErrPlulseCnt:%d,fpga_busy:%d",
        CardNo, axis_no, motion_no, log_out(axis_plan_state), log_out(ErrPlulseCnt), log_out(fpga_busy));
    return status;
}

MH_API uint16_t kar_LinkState(uint16_t CardNo, int16_t* state) { return models::q7216_LinkState(CardNo, state); }
