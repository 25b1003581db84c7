// Further state of a continuous list: the running mark and how it is cleared, the error code,
// the end-of-commands flag, the wait flag, the interpolation map and remaining-distance record,
// the safe pause and forced positions, and the empty export kept under its five names.
#include "card_api/export_prelude.h"
#include "card_commands/card_params.h"
#include "card_commands/conti_pause.h"
#include "card_commands/conti_settings.h"
#include "card_commands/conti_state.h"
#include "card_commands/pack_records.h"
#include "card_commands/param_ids.h"
#include "card_commands/profile_settings.h"
#include "card_models/conti_pack.h"

MH_API uint16_t kar_conti_set_clear_current_mark_mode(uint16_t CardNo, uint16_t Crd, uint16_t mode) {
    const uint16_t status = with_card(CardNo, [&](CardContext& c) -> uint16_t {
        return packed_or_sent(
            CardNo,
            [&] {
                return mh::models::conti_pack_append(CardNo,
                                                     cardcmd::conti_pack_set_clear_current_mark_mode(Crd, mode));
            },
            [&] { return mh::card::MSetting_SetParamU8(&c, cardcmd::param::kClearMarkMode, Crd, mode); });
    });
    KAR_LOG(status, "kar_conti_set_clear_current_mark_mode:CardNo:%d,Crd:%d,mode:%d", CardNo, Crd, mode);
    return status;
}

MH_API uint16_t kar_conti_get_clear_current_mark_mode(uint16_t CardNo, uint16_t Crd, uint16_t* mode) {
    const uint16_t status = with_card(CardNo, [&](CardContext& c) -> uint16_t {
        if (mode == nullptr) return kBadArgument;
        *mode = 0;
        // The byte read, or 255 when the read failed.
        uint8_t v = 0;
        const uint16_t s = mh::card::MSetting_ReadParamU8(&c, cardcmd::param::kClearMarkMode, Crd, &v);
        *mode = v;
        return s;
    });
    KAR_LOG(status, "kar_conti_get_clear_current_mark_mode:CardNo:%d,Crd:%d,mode:%d", CardNo, Crd,
            mode != nullptr ? *mode : 0);
    return status;
}

MH_API uint16_t kar_conti_clear_current_mark(uint16_t CardNo, uint16_t Crd) {
    const uint16_t status = with_card(CardNo, [&](CardContext& c) -> uint16_t {
        return packed_or_sent(
            CardNo, [&] { return mh::models::conti_pack_append(CardNo, cardcmd::conti_pack_clear_current_mark(Crd)); },
            [&] { return cardcmd::Conti_ClearCurrentMark(&c, Crd); });
    });
    KAR_LOG(status, "kar_conti_clear_current_mark:CardNo:%d,Crd:%d", CardNo, Crd);
    return status;
}

MH_API uint16_t kar_conti_get_crd_errcode(uint16_t CardNo, uint16_t Crd, uint16_t* errcode) {
    if (card_ctx(CardNo) == nullptr) return kBadCard;
    if (!all_given(errcode)) return kBadArgument;
    int16_t code = 0;
    const uint16_t status = models::q7216_conti_get_crd_errcode(CardNo, Crd, &code);
    // not sent: the card's error code handed back as the caller's unsigned word
    if (status == 0) *errcode = static_cast<uint16_t>(code);
    return status;
}

MH_API uint16_t kar_conti_set_cmd_end(uint16_t CardNo, uint16_t Crd, int32_t cmd_end) {
    const std::optional<uint16_t> flag = checked_field<uint16_t>(cmd_end);
    if (!flag) return card_ctx(CardNo) == nullptr ? kBadCard : kBadArgument;
    return models::q7216_conti_set_cmd_end(CardNo, Crd, *flag);
}

MH_API uint16_t kar_conti_set_wait_flag(uint16_t CardNo, uint16_t Crd, int32_t mark, uint16_t wait_flag) {
    CardContext* c = card_ctx(CardNo);
    if (c == nullptr) return kBadCard;
    const uint16_t status = cardcmd::Conti_SetWaitFlag(c, Crd, mark, wait_flag);
    KAR_LOG(status, "kar_conti_set_wait_flag:CardNo:%d,Crd:%d,mark:%d,wait_flag:%d", CardNo, Crd, mark, wait_flag);
    return status;
}

MH_API uint16_t kar_conti_get_wait_flag(uint16_t CardNo, uint16_t Crd, int32_t* mark, uint16_t* wait_flag) {
    CardContext* c = card_ctx(CardNo);
    if (c == nullptr) return kBadCard;
    const uint16_t status = [&]() -> uint16_t {
        if (!all_given(mark, wait_flag)) return kBadArgument;
        // Both are 0 before the read and stay so when it fails.
        *mark = 0;
        *wait_flag = 0;
        int32_t values[2] = {};
        const uint16_t s = cardcmd::Conti_GetWaitFlagValues(c, Crd, values);
        if (s != 0) return s;
        *mark = values[0];
        // not sent: the card's answer handed back
        *wait_flag = static_cast<uint16_t>(values[1]);
        return s;
    }();
    KAR_LOG(status, "kar_conti_get_wait_flag:CardNo:%d,Crd:%d,mark:%d,wait_flag:%d", CardNo, Crd,
            mark != nullptr ? *mark : 0, wait_flag != nullptr ? *wait_flag : 0);
    return status;
}

// One empty body under five names: they check nothing, send nothing, change nothing.
MH_API uint16_t kar_conti_write_outport(uint16_t, uint16_t, int32_t) { return 0; }
MH_API uint16_t q9623_conti_read_actual_current_mark_extern(uint16_t, uint16_t, int32_t) { return 0; }
MH_API uint16_t q9623_set_VirtualIoMap(uint16_t, uint16_t, int32_t) { return 0; }
MH_API uint16_t q7216_read_buffer(uint16_t, uint16_t, int32_t) { return 0; }
MH_API uint16_t q7216_set_buffer(uint16_t, uint16_t, int32_t) { return 0; }

// ---- safe pause, forced positions, interpolation map, remaining distance ----

MH_API uint16_t kar_conti_safe_pause_list(uint16_t CardNo, uint16_t Crd, uint16_t safe_axis_num,
                                          const uint16_t* safe_axis_list, const double* distance, const double* vstart,
                                          const double* vsteady, const double* vend, const double* acc_time,
                                          const double* dec_time, uint16_t posi_mode) {
    CardContext* c = card_ctx(CardNo);
    if (c == nullptr) return kBadCard;
    const cardcmd::ContiSafePause pause{safe_axis_list, distance, vstart, vsteady, vend, acc_time, dec_time};
    const uint16_t status = cardcmd::Conti_SafePauseList(c, Crd, safe_axis_num, pause, posi_mode);
    KAR_LOG(status, "kar_conti_safe_pause_list:CardNo:%d,Crd:%d,safe_axis_num:%d,posi_mode:%d", CardNo, Crd,
            safe_axis_num, posi_mode);
    for (uint16_t i = 0; i < cardcmd::kContiPauseSlots; ++i)
        KAR_LOG(status,
                "kar_conti_safe_pause_list:i:%d,safe_axis_list:%d,distance:%f,vstart:%f,vsteady:%f,vend:%f,"
                "acc_time:%f,dec_time:%f",
                i, log_elem(safe_axis_list, i), log_elem(distance, i), log_elem(vstart, i), log_elem(vsteady, i),
                log_elem(vend, i), log_elem(acc_time, i), log_elem(dec_time, i));
    return status;
}

MH_API uint16_t kar_conti_force_set_position(uint16_t CardNo, uint16_t Crd, uint16_t axis_num,
                                             const uint16_t* axis_list, const double* position) {
    CardContext* c = card_ctx(CardNo);
    if (c == nullptr) return kBadCard;
    const uint16_t status = cardcmd::Conti_ForceSetPosition(c, Crd, axis_num, axis_list, position);
    KAR_LOG(status, "kar_conti_force_set_position:CardNo:%d,Crd:%d,axis_num:%d", CardNo, Crd, axis_num);
    for (uint16_t i = 0; i < cardcmd::kContiPauseSlots; ++i)
        KAR_LOG(status, "kar_conti_force_set_position:i:%d,axis_list:%d,position:%f", i, log_elem(axis_list, i),
                log_elem(position, i));
    return status;
}

MH_API uint16_t kar_conti_get_interp_map(uint16_t CardNo, uint16_t Crd, uint16_t* AxisNum, uint16_t* AxisList,
                                         double* pPosList) {
    if (card_ctx(CardNo) == nullptr) return kBadCard;
    if (AxisNum == nullptr || AxisList == nullptr || pPosList == nullptr) return kBadArgument;
    // The map is handed back only when the card answered it whole; a failed read leaves the
    // count and both lists as they were. The first line shows the count as the call leaves it,
    // and one line follows per axis handed back (none after a failure).
    uint8_t n = 0;
    const uint16_t status = models::q7216_conti_get_interp_map(CardNo, Crd, &n, AxisList, pPosList);
    const uint16_t count = status == kOk ? n : 0;
    if (status == kOk) *AxisNum = count;
    // The first line carries no status; the rule still decides whether it is written.
    const bool logged = log_rule_standard(status);
    KAR_LOG_ITEM_IF(logged, "kar_conti_get_interp_map:CardNo:%d,Crd:%d,AxisNum:%d", CardNo, Crd, *AxisNum);
    for (uint16_t i = 0; i < count; ++i)
        KAR_LOG_ITEM_IF(logged, "kar_conti_get_interp_map:i:%d,AxisList[i]:%d,pPosList[i]:%f", i, AxisList[i],
                        pPosList[i]);
    return status;
}

MH_API uint16_t kar_conti_get_rmd_param_ex(uint16_t CardNo, uint16_t crd, double* Rmdas, double* Wait_Flag,
                                           int32_t* Rmdnts, int32_t* Rmdntm, int32_t* Rmdnte) {
    CardContext* c = card_ctx(CardNo);
    if (c == nullptr) return kBadCard;
    const uint16_t status = all_given(Rmdas, Wait_Flag, Rmdnts, Rmdntm, Rmdnte)
                                ? cardcmd::Conti_GetRmdParamEx(c, crd, Rmdas, Wait_Flag, Rmdnts, Rmdntm, Rmdnte)
                                : kBadArgument;
    KAR_LOG(status, "kar_conti_get_rmd_param_ex:CardNo:%d,crd:%d,Rmdas:%f,Wait_Flag:%f,Rmdnts:%d,Rmdntm:%d,Rmdnte:%d",
            CardNo, crd, log_out(Rmdas), log_out(Wait_Flag), log_out(Rmdnts), log_out(Rmdntm), log_out(Rmdnte));
    return status;
}
