// The life cycle and state of a continuous list: open, start, pause, stop, close, and the value
// readers (room, run state, done, marks). Cards of the newer command set keep the list
// themselves; on the older set the back-ends map the coordinate system and keep host targets.
// Start and close send the records still buffered in pack mode first.
#include "card_api/conti/conti_calls.h"
#include "card_api/export_prelude.h"
#include "card_models/conti_pack.h"

using mh::cardapi::conti_check_done;
using mh::cardapi::conti_close_list;
using mh::cardapi::conti_get_run_state;
using mh::cardapi::conti_open_list;
using mh::cardapi::conti_start_list;
using mh::cardapi::conti_stop_list;

uint16_t mh::cardapi::conti_open_list(uint16_t CardNo, uint16_t Crd, uint16_t AxisNum, const uint16_t* AxisList) {
    CardContext* c = card_ctx(CardNo);
    if (c == nullptr) return kBadCard;
    // Held from after the number check until after the log line.
    const auto hold = hold_card_mutex();
    uint16_t status = kBadArgument;
    if (AxisList != nullptr)
        status = on_platform_7339(*c) || newer_set(*c)
                     ? models::q9623_conti_open_list_extern(CardNo, Crd, AxisNum, AxisList)
                     : models::q7216_conti_open_list_extern(CardNo, Crd, AxisNum, AxisList);
    KAR_LOG(status, "kar_conti_open_list:CardNo:%d,Crd:%d,AxisNum:%d,AxisList[0]:%d", CardNo, Crd, AxisNum,
            AxisList != nullptr && AxisNum > 0 ? AxisList[0] : 0);
    return status;
}

MH_API uint16_t kar_conti_open_list(uint16_t CardNo, uint16_t Crd, uint16_t AxisNum, const uint16_t* AxisList) {
    return conti_open_list(CardNo, Crd, AxisNum, AxisList);
}

uint16_t mh::cardapi::conti_start_list(uint16_t CardNo, uint16_t Crd) {
    CardContext* c = card_ctx(CardNo);
    if (c == nullptr) return kBadCard;
    const uint16_t status = [&]() -> uint16_t {
        // Records still buffered go first; the list is not started when they cannot be sent.
        if (mh::card::conti_pack_mode_on(CardNo))
            if (const uint16_t s = conti_pack_flush(CardNo); s != 0) return s;
        return newer_set(*c) ? models::q9623_conti_start_list_extern(CardNo, Crd)
                             : models::q7216_conti_start_list_extern(CardNo, Crd);
    }();
    KAR_LOG(status, "kar_conti_start_list:CardNo:%d,Crd:%d", CardNo, Crd);
    return status;
}

MH_API uint16_t kar_conti_start_list(uint16_t CardNo, uint16_t Crd) { return conti_start_list(CardNo, Crd); }

uint16_t mh::cardapi::conti_close_list(uint16_t CardNo, uint16_t Crd) {
    CardContext* c = card_ctx(CardNo);
    if (c == nullptr) return kBadCard;
    // The close goes out even when the buffered records could not be sent.
    if (mh::card::conti_pack_mode_on(CardNo)) conti_pack_flush(CardNo);
    const uint16_t status = newer_set(*c) ? models::q9623_conti_close_list_extern(CardNo, Crd)
                                          : models::q7216_conti_close_list_extern(CardNo, Crd);
    KAR_LOG(status, "kar_conti_close_list:CardNo:%d,Crd:%d", CardNo, Crd);
    return status;
}

MH_API uint16_t kar_conti_close_list(uint16_t CardNo, uint16_t Crd) { return conti_close_list(CardNo, Crd); }

MH_API uint16_t kar_conti_pause_list(uint16_t CardNo, uint16_t Crd) {
    CardContext* c = card_ctx(CardNo);
    if (c == nullptr) return kBadCard;
    const uint16_t status = newer_set(*c) ? models::q9623_conti_pause_list_extern(CardNo, Crd)
                                          : models::q7216_conti_pause_list_extern(CardNo, Crd);
    KAR_LOG(status, "kar_conti_pause_list:CardNo:%d,Crd:%d", CardNo, Crd);
    return status;
}

uint16_t mh::cardapi::conti_stop_list(uint16_t CardNo, uint16_t Crd, uint16_t stop_mode) {
    CardContext* c = card_ctx(CardNo);
    if (c == nullptr) return kBadCard;
    const uint16_t status = [&]() -> uint16_t {
        if (stop_mode > 1) return kBadArgument;  // nothing is sent, on every route
        if (newer_set(*c))
            return c->m_bySubVariant == 1 ? models::q7216_conti_stop_list(CardNo, Crd, stop_mode)
                                          : models::q9623_conti_stop_list(CardNo, Crd, stop_mode);
        return stop_mode == 0 ? models::q7216_DeclStop_multicoor_Continue(CardNo, Crd)
                              : models::q7216_ImdStop_multicoor_Continue(CardNo, Crd);
    }();
    KAR_LOG(status, "kar_conti_stop_list:CardNo:%d,Crd:%d,stop_mode:%d", CardNo, Crd, stop_mode);
    return status;
}

MH_API uint16_t kar_conti_stop_list(uint16_t CardNo, uint16_t Crd, uint16_t stop_mode) {
    return conti_stop_list(CardNo, Crd, stop_mode);
}

MH_API uint16_t kar_conti_reset_list(uint16_t CardNo, uint16_t Crd) {
    return models::q7216_conti_reset_list(CardNo, Crd);
}

// ---- value readers ----

MH_API int32_t kar_conti_remain_space(uint16_t CardNo, uint16_t Crd) {
    CardContext* c = card_ctx(CardNo);
    if (c == nullptr) return 0;
    return static_cast<int32_t>(newer_set(*c) ? models::q9623_conti_check_remain_space_extern(CardNo, Crd)
                                              : models::q7216_conti_check_remain_space_extern(CardNo, Crd));
}

MH_API uint32_t kar_conti_processed_remain_space(uint16_t CardNo, uint16_t Crd) {
    CardContext* c = card_ctx(CardNo);
    if (c == nullptr) return 0;
    if (newer_set(*c)) return kNotSupported;
    // The card keeps the processed room in 16 bits: the low word of its answer, sign-extended.
    const uint32_t answer = models::q7216_conti_check_processed_remain_space(CardNo, Crd);
    const auto room = static_cast<int16_t>(answer);  // not sent: the card's answer handed back
    return static_cast<uint32_t>(int32_t{room});     // not sent: the card's answer handed back
}

uint8_t mh::cardapi::conti_get_run_state(uint16_t CardNo, uint16_t Crd) {
    CardContext* c = card_ctx(CardNo);
    if (c == nullptr) return kBadCard;
    return newer_set(*c) ? models::q9623_conti_check_run_state(CardNo, Crd)
                         : models::q7216_conti_check_run_state(CardNo, Crd);
}

MH_API uint8_t kar_conti_get_run_state(uint16_t CardNo, uint16_t Crd) { return conti_get_run_state(CardNo, Crd); }

uint8_t mh::cardapi::conti_check_done(uint16_t CardNo, uint16_t Crd) {
    CardContext* c = card_ctx(CardNo);
    if (c == nullptr) return 0;
    if (!newer_set(*c)) return models::q7216_conti_check_done(CardNo, Crd);
    return c->m_bySubVariant == 1 ? models::q7216_conti_check_done_crd(CardNo, Crd)
                                  : models::q9623_conti_check_done(CardNo, Crd);
}

MH_API uint8_t kar_conti_check_done(uint16_t CardNo, uint16_t Crd) { return conti_check_done(CardNo, Crd); }

MH_API int32_t kar_conti_read_current_mark(uint16_t CardNo, uint16_t Crd) {
    CardContext* c = card_ctx(CardNo);
    if (c == nullptr) return kBadCard;
    return newer_set(*c) ? models::q9623_conti_read_current_mark_extern(CardNo, Crd)
                         : models::q7216_conti_read_actual_current_mark_extern(CardNo, Crd);
}

MH_API int32_t kar_conti_read_actual_current_mark(uint16_t CardNo, uint16_t Crd) {
    return card_ctx(CardNo) == nullptr ? 0 : models::q7216_conti_read_actual_current_mark_extern(CardNo, Crd);
}
