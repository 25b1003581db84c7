// The per-axis latch of the card interface: latch mode and source, capture flags, latched values
// (pulses on the older command set, units on the newer ones, f64 on the platform), the host
// history of latch mode 2 read raw or in units, the LTC pin and the latch stop time.
#include "card_api/export_prelude.h"
#include "card_commands/latch.h"
#include "card_models/latch.h"
#include "platform/numeric.h"

namespace {

namespace cc = mh::cardcmd;

constexpr double kThousand = 1000.0;

// The older command set: neither type 0x9647 nor a newer information record. A card of the
// 0x7339 platform whose record is of the legacy kind counts among them.
bool older(const CardContext& c) { return !newer_set(c); }

}  // namespace

MH_API uint16_t kar_set_latch_mode(uint16_t CardNo, uint16_t axis, uint16_t all_enable, uint16_t latch_source,
                                   uint16_t triger_chunnel) {
    const uint16_t status = models::q7216_config_latch_mode(CardNo, axis, all_enable, latch_source);
    KAR_LOG(status, "kar_set_latch_mode:CardNo:%d,axis:%d,all_enable:%d,latch_source:%d,triger_chunnel:%d", CardNo,
            axis, all_enable, latch_source, triger_chunnel);
    return status;
}

MH_API uint16_t kar_get_latch_mode(uint16_t CardNo, uint16_t axis, uint16_t* all_enable, uint16_t* latch_source,
                                   uint16_t* triger_chunnel) {
    if (triger_chunnel != nullptr) *triger_chunnel = 0;
    return models::q7216_get_config_latch_mode(CardNo, axis, all_enable, latch_source);
}

MH_API uint16_t kar_set_latch_mode_extern(uint16_t CardNo, uint16_t axis, uint16_t ltc_logic, uint16_t latch_source) {
    return models::q7216_config_latch_mode_extern(CardNo, axis, ltc_logic, latch_source);
}

MH_API uint16_t kar_get_latch_mode_extern(uint16_t CardNo, uint16_t axis, uint16_t* ltc_logic, uint16_t* latch_source) {
    return models::q7216_get_config_latch_mode_extern(CardNo, axis, ltc_logic, latch_source);
}

MH_API uint16_t kar_get_latch_flag(uint16_t CardNo, uint16_t axis) {
    return models::q7216_get_latch_flag(CardNo, axis);
}

MH_API uint16_t kar_get_latch_flag_extern(uint16_t CardNo, uint16_t axis) {
    return models::q7216_get_latch_flag_extern(CardNo, axis);
}

MH_API uint16_t kar_reset_latch_flag(uint16_t CardNo, uint16_t axis) {
    const uint16_t status = models::q7216_reset_latch_flag(CardNo, axis);
    KAR_LOG(status, "kar_reset_latch_flag:CardNo:%d,axis:%d", CardNo, axis);
    return status;
}

MH_API uint16_t kar_reset_latch_flag_extern(uint16_t CardNo, uint16_t axis) {
    return models::q7216_reset_latch_flag(CardNo, axis);
}

namespace {
// The latched value in units; the host history reader takes its value through it too.
uint16_t latch_value_unit(uint16_t CardNo, uint16_t axis, double* pos) {
    CardContext* c = card_ctx(CardNo);
    if (c == nullptr) return kBadCard;
    if (axis > kAllAxes || pos == nullptr) return kBadArgument;
    uint16_t status = 0;
    if (on_platform_7339(*c)) {
        status = cc::Latch_GetLatchValueF64(c, axis, pos);
    } else {
        // Axis 255: one value per mapped axis; pos holds that many entries. A reply short of
        // them gives 18 and pos keeps what it held.
        const uint32_t n = axis == kAllAxes ? std::min<uint32_t>(c->m_byAxisMapCount, cc::kLatchAllAxesMax) : 1;
        int64_t values[cc::kLatchAllAxesMax] = {};
        status = cc::Latch_GetLatchValueWide(c, axis, values, std::max<uint32_t>(n, 1));
        if (status != kOk) return status;
        for (uint32_t i = 0; i < n; ++i) pos[i] = static_cast<double>(values[i]) / kThousand;
    }
    KAR_LOG(status, "kar_get_latch_value_unit:CardNo:%d,axis:%d,pos:%f", CardNo, axis, pos[0]);
    return status;
}
}  // namespace
MH_API uint16_t kar_get_latch_value_unit(uint16_t CardNo, uint16_t axis, double* pos) {
    return latch_value_unit(CardNo, axis, pos);
}

MH_API int32_t kar_get_latch_value(uint16_t CardNo, uint16_t axis) {
    CardContext* c = card_ctx(CardNo);
    if (c == nullptr) return 0;
    if (older(*c)) return models::q7216_get_latch_value(CardNo, axis);
    // Axis 255 answers one value per mapped axis: room for all of them, the first one returned.
    double v[cc::kLatchAllAxesMax] = {};
    latch_value_unit(CardNo, axis, v);
    int32_t out = 0;
    return mh::platform::checked_trunc(v[0], &out) ? out : 0;
}

MH_API int32_t kar_get_latch_value_extern(uint16_t CardNo, uint16_t axis, int32_t index) {
    return models::q7216_get_latch_value_extern(CardNo, axis, index);
}

MH_API uint16_t kar_get_latch_value_extern_unit(uint16_t CardNo, uint16_t axis, int32_t index, double* pos) {
    CardContext* c = card_ctx(CardNo);
    if (c == nullptr) return kBadCard;
    if (!axis_valid(*c, axis) || pos == nullptr) return kBadArgument;
    int32_t raw = 0;
    // An index outside the history answers 0 and leaves pos as it was; a failed query of the
    // captures waiting on the card answers its status and leaves pos as well.
    uint16_t status = kOk;
    if (!mh::models::latch_history_entry(CardNo, axis, index, &raw, &status)) return status;
    *pos = raw / repaired_equiv(*c, axis);
    return kOk;
}

MH_API uint16_t kar_set_ltc_mode(uint16_t CardNo, uint16_t axis, uint16_t ltc_logic, uint16_t ltc_mode, double filter) {
    const uint16_t status = models::q7216_config_LTC_PIN(CardNo, axis, ltc_logic, 0, filter);
    KAR_LOG(status, "kar_set_ltc_mode:CardNo:%d,axis:%d,ltc_logic:%d,ltc_mode:%d,filter:%f", CardNo, axis, ltc_logic,
            ltc_mode, filter);
    return status;
}

MH_API uint16_t kar_get_ltc_mode(uint16_t CardNo, uint16_t axis, uint16_t* ltc_logic, uint16_t* ltc_mode,
                                 double* filter) {
    const uint16_t status = models::q7216_get_config_LTC_PIN(CardNo, axis, ltc_logic, ltc_mode, filter);
    KAR_LOG(status, "kar_get_ltc_mode:CardNo:%d,axis:%d,ltc_logic:%d,ltc_mode:%d,filter:%f", CardNo, axis,
            log_out(ltc_logic), log_out(ltc_mode), filter != nullptr ? *filter : 0.0);
    return status;
}

MH_API uint16_t kar_set_latch_stop_time(uint16_t CardNo, uint16_t axis, int32_t time) {
    const uint16_t status = models::q7216_set_latch_stop_time(CardNo, axis, time);
    KAR_LOG(status, "kar_set_latch_stop_time:CardNo:%d,axis:%d,time:%d", CardNo, axis, time);
    return status;
}

MH_API uint16_t kar_get_latch_stop_time(uint16_t CardNo, uint16_t axis, int32_t* time) {
    const uint16_t status = models::q7216_get_latch_stop_time(CardNo, axis, time);
    KAR_LOG(status, "kar_get_latch_stop_time:CardNo:%d,axis:%d,time:%d", CardNo, axis, log_out(time));
    return status;
}
