// Diagnosis of a card: the PID auto-adjust run and the capture of its motion samples, direct
// reads of the card's first memory window, the axis debug record, and the list, cam, planned-move
// and segment records the card keeps, which go to the diagnostic text logs.
#include <optional>

#include "card_api/export_prelude.h"
#include "card_api/param_exports.h"
#include "card_commands/card_params.h"
#include "card_commands/diag_records.h"
#include "card_commands/param_ids.h"
#include "card_models/axis_common.h"
#include "link/log.h"

using mh::cardapi::param_index_fits;

namespace {

constexpr uint16_t kDiagnosisRecords = 100;

}  // namespace

// ---- PID auto-adjust and the capture of its samples ----

MH_API uint16_t kar_pid_adjust_start(uint16_t CardNo, uint16_t AdjustMode, uint16_t axis, int32_t SampleCount,
                                     int32_t AdjustPara1, int32_t AdjustPara2) {
    if (card_ctx(CardNo) == nullptr) return kBadCard;
    return models::q7216_pid_adjust_start(CardNo, AdjustMode, axis, SampleCount, AdjustPara1, AdjustPara2);
}

MH_API uint16_t kar_pid_adjust_state(uint16_t CardNo) {
    if (card_ctx(CardNo) == nullptr) return kBadCard;
    return models::q7216_pid_adjust_state(CardNo);
}

// The outputs are written after a failed read too (zeros then), as callers of this export read
// them whatever the status.
MH_API uint16_t kar_get_pid_adjust_mode(uint16_t CardNo, int32_t* PidValue1, double* PidValue2, int32_t* PidValue3) {
    if (card_ctx(CardNo) == nullptr) return kBadCard;
    if (!all_given(PidValue1, PidValue2, PidValue3)) return kBadArgument;
    // The back-end writes the outputs also after a failed read (0, 0.0, 0).
    return models::q7216_get_pid_adjust_mode(CardNo, PidValue1, PidValue2, PidValue3);
}

MH_API uint16_t kar_get_data_to_file(uint16_t CardNo, const char* FileName) {
    if (card_ctx(CardNo) == nullptr) return kBadCard;
    return models::q7216_get_data_to_file(CardNo, FileName);
}

MH_API uint16_t kar_get_data_to_buffer(uint16_t CardNo, int32_t Count, kar_motion_sample_record* Records) {
    if (card_ctx(CardNo) == nullptr) return kBadCard;
    return models::q7216_get_data_to_buffer(CardNo, Count, Records);
}

MH_API uint16_t kar_read_buffer(uint16_t CardNo) {
    (void)CardNo;
    return kOk;
}

MH_API uint16_t kar_set_buffer(uint16_t CardNo) {
    (void)CardNo;
    return kOk;
}

MH_API uint16_t kar_get_buffer(uint16_t CardNo) {
    (void)CardNo;
    return kOk;
}

// ---- the card's first memory window ----

MH_API uint32_t kar_get_address_time(uint16_t CardNo) {
    if (card_ctx(CardNo) == nullptr) return kBadCard;
    return models::q7216_get_address_time(CardNo);
}

MH_API uint32_t kar_get_address_speed(uint16_t CardNo, uint16_t axis) {
    if (card_ctx(CardNo) == nullptr) return kBadCard;
    return models::q7216_get_address_speed(CardNo, axis);
}

MH_API int64_t kar_get_address_position(uint16_t CardNo, uint16_t axis) {
    if (card_ctx(CardNo) == nullptr) return kBadCard;
    return models::q7216_get_position(CardNo, axis);
}

// ---- debug and diagnosis records ----

MH_API uint16_t kar_get_axis_debug_state(uint16_t CardNo, uint16_t axis, uint8_t* DebugState) {
    if (card_ctx(CardNo) == nullptr) return kBadCard;
    return models::q7216_get_axis_debug_state(CardNo, axis, DebugState);
}

MH_API uint16_t kar_read_diagnoseData(uint16_t CardNo) {
    if (card_ctx(CardNo) == nullptr) return kBadCard;
    return models::q7216_read_diagnoseData(CardNo);
}

MH_API uint16_t kar_get_diagnose_param(uint16_t CardNo) { return card_ctx(CardNo) == nullptr ? kBadCard : kOk; }

MH_API uint16_t kar_diagnosis_record_enable(uint16_t CardNo, uint16_t enable) {
    return with_card(CardNo, [&](CardContext& c) -> uint16_t {
        // The command set alone decides: a legacy record on the 0x7339 platform is an older-set card.
        if (newer_set(c)) return kNotSupported;
        if (enable > 1) return kBadArgument;
        return mh::card::MSetting_SetParamU8(&c, cardcmd::param::kDiagnosisRecordEnable, 0, enable);
    });
}

MH_API uint16_t kar_get_diagnosis_record_data(uint16_t CardNo) {
    return with_card(CardNo, [&](CardContext& c) {
        // A record that fails is noted in the diagnostic log by the reader; the rest still come,
        // and the first failure is the result.
        mh::models::FirstFailure first;
        for (uint16_t id = 0; id < kDiagnosisRecords; ++id)
            first.take(cardcmd::MSetting_Get_Diagnosis_Record_Data(&c, id));
        return first.status;
    });
}

MH_API uint16_t kar_set_diagnosis_log_enable(uint16_t CardNo, uint16_t Crd, uint16_t enable) {
    const uint16_t status = with_card(CardNo, [&](CardContext& c) {
        return mh::card::MSetting_SetParamU8(&c, cardcmd::param::kDiagnosisLogEnable, Crd, enable);
    });
    KAR_DIAG_LOG(status, "kar_set_diagnosis_log_enable CardNo=%d,Crd=%d,enable=%d,return=%d\n", CardNo, Crd, enable,
                 log_status(status));
    return status;
}

MH_API uint16_t kar_get_diagnosis_log_enable(uint16_t CardNo, uint16_t Crd, uint16_t* enable) {
    const uint16_t status = with_card(CardNo, [&](CardContext& c) -> uint16_t {
        if (enable == nullptr) return kBadArgument;
        *enable = 0;
        if (!param_index_fits({cardcmd::param::kDiagnosisLogEnable}, Crd)) return kBadArgument;
        uint8_t v = 0;
        if (mh::card::MSetting_ReadParamU8(&c, cardcmd::param::kDiagnosisLogEnable, Crd, &v) != kOk)
            v = kReadFailedByte;
        *enable = v;
        return kOk;
    });
    KAR_DIAG_LOG(status, "kar_get_diagnosis_log_enable CardNo=%d,Crd=%d,enable=%d,return=%d\n", CardNo, Crd,
                 log_out(enable), log_status(status));
    return status;
}

MH_API uint16_t kar_get_diagnosis_log_data(uint16_t CardNo, uint16_t Crd) {
    int32_t count = 0;
    // The count and the records it announces come as one sequence, not interleaved with another
    // process's requests; the mutex is held until the call's line is written.
    std::optional<CardMutexHold> hold;
    const uint16_t status = with_card(CardNo, [&](CardContext& c) {
        hold.emplace(mh::card::g_hCardMutex);
        uint16_t s = cardcmd::Diag_GetDiagnosisLogCount(&c, Crd, &count);
        // Records 1 .. count, never past the last number a 16-bit id names.
        for (uint16_t id = 1; s == kOk && id != 0 && id <= count; ++id)
            s = cardcmd::Diag_PrintDiagnosisLogRecord(&c, Crd, id);
        return s;
    });
    KAR_DIAG_LOG(status, "kar_get_diagnosis_log_data CardNo=%d,Crd=%d,datasize=%d,return=%d\n", CardNo, Crd, count,
                 log_status(status));
    return status;
}
