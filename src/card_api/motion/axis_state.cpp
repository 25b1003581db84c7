// Axis and coordinate-system state and stops: whether an axis or a coordinate system is done,
// the idle coordinate system, and the decelerating, immediate and emergency stops of axes and
// coordinate systems.
#include "card_api/export_prelude.h"

namespace {

constexpr uint8_t kRunStateStopped = 4;

// Cards whose coordinate systems are asked and stopped through their lists.
bool crd_through_list(const CardContext& c) {
    switch (c.m_dwCardType) {
        case 0x9647:
        case 0x9A14:
        case 0x9B14:
        case 0x9053:
        case 0x9C14: return true;
        default: return on_platform_7339(c) || !legacy_record(c);
    }
}

}  // namespace

MH_API uint8_t kar_check_done(uint16_t CardNo, uint16_t axis) {
    const CallTimer timer(mh::card::TimedCall::kCheckDone);
    const uint8_t done = q7216_check_done(CardNo, axis);
    timer.record();
    return done;
}

MH_API uint16_t kar_check_done_ex(uint16_t CardNo, uint16_t axis, int16_t* status) {
    CardContext* c = card_ctx(CardNo);
    if (c == nullptr) return kBadCard;
    if (status == nullptr) return 0;
    if (axis != kAllAxes) {
        status[0] = q7216_check_done(CardNo, axis);
        return 0;
    }
    const uint32_t n = all_axes_count(*c);
    for (uint32_t i = 0; i < n; ++i) status[i] = q7216_check_done(CardNo, all_axes_number(*c, i));
    return 0;
}

MH_API uint8_t kar_check_done_multicoor(uint16_t CardNo, uint16_t Crd) {
    CardContext* c = card_ctx(CardNo);
    if (c == nullptr) return 0;
    return crd_through_list(*c) ? kar_conti_check_done(CardNo, Crd) : q7216_check_done_multicoor(CardNo, Crd);
}

MH_API uint16_t kar_get_idle_crd_index(uint16_t CardNo) {
    CardContext* c = card_ctx(CardNo);
    if (c == nullptr) return kBadCard;
    const bool platform = on_platform_7339(*c);
    const uint16_t count = newer_set(*c) ? (platform ? 8 : 6) : (platform ? 4 : 3);
    for (uint16_t i = 0; i < count; ++i)
        if (kar_conti_get_run_state(CardNo, i) == kRunStateStopped) return i;
    return kNoIdleCrd;
}

MH_API uint16_t kar_stop(uint16_t CardNo, uint16_t axis, uint16_t stop_mode) {
    // Another mode stops nothing and reports nothing.
    if (stop_mode > 1) return 0;
    if (stop_mode == 0) {
        const uint16_t status = q7216_decel_stop(CardNo, axis, 0.0);
        KAR_LOG(status, "q7216_decel_stop:CardNo:%d,axis:%d,stop_mode:%d", CardNo, axis, stop_mode);
        return status;
    }
    const uint16_t status = q7216_imd_stop(CardNo, axis);
    KAR_LOG(status, "q7216_imd_stop:CardNo:%d,axis:%d,stop_mode:%d", CardNo, axis, stop_mode);
    return status;
}

MH_API uint16_t kar_emg_stop(uint16_t CardNo) {
    const uint16_t status =
        with_card(CardNo, [&](CardContext& c) { return newer_set(c) ? q9623_emg_stop(CardNo) : q7216_emg_stop(CardNo); });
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
    if (c != nullptr && crd_through_list(*c)) return kar_conti_stop_list(CardNo, Crd, stop_mode);
    uint16_t status = kBadCard;
    if (c != nullptr)
        status = stop_mode != 0 ? q7216_ImdStop_multicoor(CardNo, Crd) : q7216_DeclStop_multicoor(CardNo, Crd);
    KAR_LOG(status, "kar_stop_multicoor:CardNo:%d,Crd:%d,stop_mode:%d", CardNo, Crd, stop_mode);
    return status;
}
