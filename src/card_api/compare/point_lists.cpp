// Compare point lists of the card interface: per axis (pulses on the older command set,
// thousandths or f64 units on the newer ones), the multi-point compare and the card-wide
// two-axis list (axis 255). The pulse exports route to the back-ends by command set; the unit
// exports build the newer requests themselves.
#include <cmath>

#include "card_api/export_prelude.h"
#include "card_commands/compare.h"
#include "card_models/compare_rules.h"
#include "platform/numeric.h"

namespace {

namespace cc = mh::cardcmd;
using mh::models::compare_card_bit_unlimited;
using mh::models::compare_reader_axis_ok;

constexpr uint16_t kNullOutput = 1;  // the extern current-point readers' answer for a null output
constexpr double kMultiTimeMin = 0.001;

// The older command set: a 0x7339-platform card whose information record is of the legacy kind
// counts as one (the exports that treat the platform apart test it first).
bool older(const CardContext& c) { return !newer_set(c); }

// A position in units as i64 thousandths, rounded half away from zero; false when it does not fit.
bool rounded_thousandths(double v, int64_t* out) { return mh::platform::checked_round_half_away(v * 1000.0, out); }
bool truncated_thousandths(double v, int64_t* out) { return mh::platform::checked_trunc(v * 1000.0, out); }
// Seconds as whole ms, at least 1; false when the time does not fit.
bool multi_ms(double times, int32_t* ms) {
    return std::isfinite(times) &&
           mh::platform::checked_trunc((times < kMultiTimeMin ? kMultiTimeMin : times) * 1000.0, ms);
}

// A count of the point list read through `read` into *count: 2 for a bad axis or a null output,
// the read's status when it fails (the count untouched).
// The done count of one axis list takes no 255 (the two-axis list has its own reader).
bool runned_axis_ok(const CardContext& c, uint16_t axis) { return axis != kAllAxes && compare_reader_axis_ok(c, axis); }
template <class Read>
uint16_t read_count(uint16_t CardNo, uint16_t axis, int32_t* count, Read read,
                    bool (*axis_ok)(const CardContext&, uint16_t) = compare_reader_axis_ok) {
    CardContext* c = card_ctx(CardNo);
    if (c == nullptr) return kBadCard;
    if (!axis_ok(*c, axis) || count == nullptr) return kBadArgument;
    uint32_t v = 0;
    const uint16_t status = read(c, axis, &v);
    if (status == kOk) *count = static_cast<int32_t>(v);
    return status;
}
uint16_t read_done(CardContext* c, uint16_t axis, uint32_t* v) { return cc::Compare_GetPointsRunned(c, axis, v); }
uint16_t read_left(CardContext* c, uint16_t axis, uint32_t* v) {
    uint16_t n = 0;
    const uint16_t status = cc::Compare_GetPointsRemained(c, axis, &n);
    *v = n;
    return status;
}

// Both current points of the two-axis list in units: 467 on the platform, else 88 for axis 255
// in thousandths.
uint16_t extern_point_units(CardContext& c, double* pos) {
    if (on_platform_7339(c)) return cc::Compare_GetCurrentPointExternUnit(&c, pos);
    int64_t p[2] = {};
    const uint16_t status = cc::Compare_GetCurrentPointExtern(&c, cc::kCompareExternAxis, p);
    if (status != kOk) return status;
    pos[0] = static_cast<double>(p[0]) / 1000.0;
    pos[1] = static_cast<double>(p[1]) / 1000.0;
    return status;
}

// The element lines of a two-axis point after its first line, under the same name: the axis, the
// position and the direction of each of the two (0 for an array not given).
constexpr uint32_t kPairAxes = 2;
void log_pair_items(const char* name, uint16_t CardNo, uint16_t status, const uint16_t* axis, const int32_t* pos,
                    const uint16_t* dir) {
    for (uint32_t i = 0; i < kPairAxes; ++i)
        KAR_LOG_ITEM_IF(log_rule_standard(status), "%s:i:%d,axis[i]:%d,pos[i]:%d,dir[i]:%d", name, static_cast<int>(i),
                        log_elem(axis, i), log_elem(pos, i), log_elem(dir, i));
}
void log_pair_items(const char* name, uint16_t CardNo, uint16_t status, const uint16_t* axis, const double* pos,
                    const uint16_t* dir) {
    for (uint32_t i = 0; i < kPairAxes; ++i)
        KAR_LOG_ITEM_IF(log_rule_standard(status), "%s:i:%d,axis[i]:%d,pos[i]:%f,dir[i]:%d", name, static_cast<int>(i),
                        log_elem(axis, i), log_elem(pos, i), log_elem(dir, i));
}

}  // namespace

// ---- axis lists ----

MH_API uint16_t kar_compare_set_config(uint16_t CardNo, uint16_t axis, uint16_t enable, uint16_t cmp_source) {
    const uint16_t status = models::q7216_compare_config(CardNo, axis, enable, cmp_source);
    KAR_LOG(status, "kar_compare_set_config:CardNo:%d,axis:%d,enable:%d,cmp_source:%d", CardNo, axis, enable,
            cmp_source);
    return status;
}

MH_API uint16_t kar_compare_get_config(uint16_t CardNo, uint16_t axis, uint16_t* enable, uint16_t* cmp_source) {
    const uint16_t status = models::q7216_compare_get_config(CardNo, axis, enable, cmp_source);
    KAR_LOG(status, "kar_compare_get_config:CardNo:%d,axis:%d,enable:%d,cmp_source:%d", CardNo, axis, log_out(enable),
            log_out(cmp_source));
    return status;
}

MH_API uint16_t kar_compare_clear_points(uint16_t CardNo, uint16_t axis) {
    const uint16_t status = models::q7216_compare_clear_points(CardNo, axis);
    KAR_LOG(status, "kar_compare_clear_points:CardNo:%d,axis:%d", CardNo, axis);
    return status;
}

MH_API uint16_t kar_compare_add_point(uint16_t CardNo, uint16_t axis, int32_t pos, uint16_t dir, uint16_t action,
                                      int32_t actpara) {
    if (card_ctx(CardNo) == nullptr) return kBadCard;  // at once, without a line
    const uint16_t status = with_card(CardNo, [&](CardContext& c) {
        return older(c) ? models::q7216_compare_add_point(CardNo, axis, pos, dir, action, actpara)
                        : models::q9623_compare_add_point(CardNo, axis, pos, dir, action, actpara);
    });
    KAR_LOG(status, "kar_compare_add_point:CardNo:%d,axis:%d,pos:%d,dir:%d,action:%d,actpara:%d", CardNo, axis, pos,
            dir, action, actpara);
    return status;
}

MH_API uint16_t kar_compare_add_point_extend(uint16_t CardNo, uint16_t axis, int32_t pos, uint16_t dir, uint16_t action,
                                             uint16_t para_num, const int64_t* para, int32_t actpara) {
    if (card_ctx(CardNo) == nullptr) return kBadCard;  // at once, without a line
    const uint16_t status = with_card(CardNo, [&](CardContext& c) -> uint16_t {
        if (!compare_reader_axis_ok(c, axis) || para == nullptr) return kBadArgument;
        return cc::Compare_AddPointExtend(&c, axis, pos, para_num, para, dir, action, actpara);
    });
    KAR_LOG(status, "kar_compare_add_point_extend:CardNo:%d,axis:%d,pos:%d,dir:%d,action:%d,para_num:%d,actpara:%d",
            CardNo, axis, pos, dir, action, para_num, actpara);
    return status;
}

MH_API uint16_t kar_compare_add_point_XD(uint16_t CardNo, uint16_t axis, int32_t pos, uint16_t dir, uint16_t action,
                                         int32_t actpara, int32_t start_pos) {
    if (card_ctx(CardNo) == nullptr) return kBadCard;  // at once, without a line
    const uint16_t status = with_card(CardNo, [&](CardContext& c) -> uint16_t {
        if (on_platform_7339(c)) return kNotSupported;
        const bool xd_card = c.m_dwCardType == mh::card::kCardType8153 || c.m_dwCardType == mh::card::kCardType9862;
        if (!xd_card && !older(c)) return kNotSupported;
        return models::q9862_compare_add_point_XD(CardNo, axis, pos, dir, action, actpara, start_pos);
    });
    KAR_LOG(status, "kar_compare_add_point:CardNo:%d,axis:%d,pos:%d,dir:%d,action:%d,actpara:%d,start_pos:%d", CardNo,
            axis, pos, dir, action, actpara, start_pos);
    return status;
}

MH_API uint16_t kar_compare_add_point_cycle(uint16_t CardNo, uint16_t axis, int32_t pos, uint16_t dir, int32_t bitno,
                                            int32_t cycle, uint16_t level) {
    if (card_ctx(CardNo) == nullptr) return kBadCard;  // at once, without a line
    const uint16_t status = with_card(CardNo, [&](CardContext& c) -> uint16_t {
        if (older(c)) return kNotSupported;
        return models::q9623_compare_add_point_new(CardNo, axis, pos, dir, bitno, cycle, level);
    });
    KAR_LOG(status, "kar_compare_add_point_cycle:CardNo:%d,axis:%d,pos:%d,dir:%d,bitno:%d,cycle:%d,level:%d", CardNo,
            axis, pos, dir, bitno, cycle, level);
    return status;
}

MH_API uint16_t kar_compare_add_point_cycle_unit(uint16_t CardNo, uint16_t axis, double pos, uint16_t dir,
                                                 int32_t bitno, int32_t cycle, uint16_t level) {
    if (card_ctx(CardNo) == nullptr) return kBadCard;  // at once, without a line
    const uint16_t status = with_card(CardNo, [&](CardContext& c) -> uint16_t {
        if (older(c)) return kNotSupported;
        int64_t p = 0;
        if (!truncated_thousandths(pos, &p)) return kBadArgument;
        return cc::Compare_AddPointCycle(&c, axis, p, dir, bitno, cycle, level);
    });
    KAR_LOG(status, "kar_compare_add_point_cycle_unit:CardNo:%d,axis:%d,pos:%f,dir:%d,bitno:%d,cycle:%d,level:%d",
            CardNo, axis, pos, dir, bitno, cycle, level);
    return status;
}

MH_API uint16_t kar_compare_add_point_unit(uint16_t CardNo, uint16_t axis, double pos, uint16_t dir, uint16_t action,
                                           int32_t actpara) {
    CardContext* c = card_ctx(CardNo);
    if (c == nullptr) return kBadCard;
    int32_t bit = 0;
    if (!compare_reader_axis_ok(*c, axis) || !std::isfinite(pos) ||
        !compare_card_bit_unlimited(action, actpara, false, &bit))
        return kBadArgument;
    return cc::Compare_AddPointUnit(c, axis, pos, bit, dir, action);
}

MH_API uint16_t kar_compare_get_current_point(uint16_t CardNo, uint16_t axis, int32_t* pos) {
    return models::q7216_compare_get_current_point(CardNo, axis, pos);
}

MH_API uint16_t kar_compare_get_current_point_unit(uint16_t CardNo, uint16_t axis, double* pos) {
    CardContext* c = card_ctx(CardNo);
    if (c == nullptr) return kBadCard;
    if (!compare_reader_axis_ok(*c, axis) || pos == nullptr) return kBadArgument;
    return cc::Compare_GetCurrentPointUnit(c, axis, pos);
}

MH_API uint16_t kar_compare_get_points_runned(uint16_t CardNo, uint16_t axis, int32_t* count) {
    return read_count(CardNo, axis, count, read_done, runned_axis_ok);
}

MH_API uint16_t kar_compare_get_points_remained(uint16_t CardNo, uint16_t axis, int32_t* count) {
    return read_count(CardNo, axis, count, read_left);
}

// ---- multi-point compare ----

MH_API uint16_t kar_compare_set_config_multi(uint16_t CardNo, uint16_t a, uint16_t b, uint16_t c, uint16_t d) {
    return models::q7216_compare_config_multi(CardNo, a, b, c, d);
}

MH_API uint16_t kar_compare_get_config_multi(uint16_t CardNo, uint16_t a, uint16_t* b, uint16_t* c, uint16_t* d) {
    return models::q7216_compare_get_config_multi(CardNo, a, b, c, d);
}

MH_API uint16_t kar_compare_add_point_multi(uint16_t CardNo, uint16_t axis, int32_t pos, uint16_t dir, uint16_t action,
                                            int32_t actpara, double times) {
    const uint16_t status = models::q7216_compare_add_point_multi(CardNo, axis, pos, dir, action, actpara, times);
    KAR_LOG(status, "q7216_compare_add_point_multi:CardNo:%d,axis:%d,pos:%d,dir:%d,action:%d,actpara:%d,times:%f",
            CardNo, axis, pos, dir, action, actpara, times);
    return status;
}

MH_API uint16_t kar_compare_add_point_multi_unit(uint16_t CardNo, uint16_t axis, double pos, uint16_t dir,
                                                 uint16_t action, int32_t actpara, double times) {
    if (card_ctx(CardNo) == nullptr) return kBadCard;  // at once, without a line
    const uint16_t status = with_card(CardNo, [&](CardContext& c) -> uint16_t {
        int32_t bit = 0, ms = 0;
        if (!std::isfinite(pos) || !multi_ms(times, &ms) || !compare_card_bit_unlimited(action, actpara, true, &bit))
            return kBadArgument;
        return cc::Compare_AddMultiPointUnit(&c, axis, pos, bit, dir, action, ms);
    });
    KAR_LOG(status, "q7216_compare_add_point_multi:CardNo:%d,axis:%d,pos:%f,dir:%d,action:%d,actpara:%d,times:%f",
            CardNo, axis, pos, dir, action, actpara, times);
    return status;
}

// ---- the two-axis list ----

MH_API uint16_t kar_compare_set_config_extern(uint16_t CardNo, uint16_t enable, uint16_t cmp_source) {
    const uint16_t status = models::q7216_compare_config(CardNo, kAllAxes, enable, cmp_source);
    KAR_LOG(status, "kar_compare_set_config_extern:CardNo:%d,enable:%d,cmp_source:%d", CardNo, enable, cmp_source);
    return status;
}

MH_API uint16_t kar_compare_get_config_extern(uint16_t CardNo, uint16_t* enable, uint16_t* cmp_source) {
    const uint16_t status = models::q7216_compare_get_config(CardNo, kAllAxes, enable, cmp_source);
    KAR_LOG(status, "kar_compare_get_config_extern:CardNo:%d,enable:%d,cmp_source:%d", CardNo, log_out(enable),
            log_out(cmp_source));
    return status;
}

MH_API uint16_t kar_compare_clear_points_extern(uint16_t CardNo) {
    const uint16_t status = models::q7216_compare_clear_points(CardNo, kAllAxes);
    KAR_LOG(status, "kar_compare_clear_points_extern:CardNo:%d", CardNo);
    return status;
}

MH_API uint16_t kar_compare_add_point_extern(uint16_t CardNo, const uint16_t* axis, const int32_t* pos,
                                             const uint16_t* dir, uint16_t action, int32_t actpara) {
    if (card_ctx(CardNo) == nullptr) return kBadCard;  // at once, without a line
    const uint16_t status = with_card(CardNo, [&](CardContext& c) -> uint16_t {
        if (!all_given(axis, pos, dir) || axis[0] == axis[1]) return kBadArgument;
        return older(c) ? models::q7216_compare_add_point_ex(CardNo, axis, pos, dir, action, actpara)
                        : models::q9623_compare_add_point_ex(CardNo, axis, pos, dir, action, actpara);
    });
    KAR_LOG(status, "kar_compare_add_point_extern:CardNo:%d,action:%d,actpara:%d", CardNo, action, actpara);
    log_pair_items("kar_compare_add_point_extern", CardNo, status, axis, pos, dir);
    return status;
}

MH_API uint16_t kar_compare_add_point_extern_unit(uint16_t CardNo, const uint16_t* axis, const double* pos,
                                                  const uint16_t* dir, uint16_t action, int32_t actpara) {
    CardContext* c = card_ctx(CardNo);
    if (c == nullptr) return kBadCard;
    if (!all_given(axis, pos, dir)) return kBadArgument;
    const uint16_t a[2] = {axis[0], axis[1]};
    const uint16_t d[2] = {dir[0], dir[1]};
    if (on_platform_7339(*c)) {
        // The platform takes f64 units and is not logged.
        int32_t bit = 0;
        if (!mh::platform::all_finite({pos[0], pos[1]}) || !axis_valid(*c, axis[0]) || !axis_valid(*c, axis[1]) ||
            !compare_card_bit_unlimited(action, actpara, false, &bit))
            return kBadArgument;
        return cc::Compare_AddPointExternUnit(c, a, pos, bit, d, action);
    }
    uint16_t status = kBadArgument;
    int64_t p[2] = {};
    if (axis[0] != axis[1] && rounded_thousandths(pos[0], &p[0]) && rounded_thousandths(pos[1], &p[1]))
        status = cc::Compare_AddPointExtern(c, a, p, actpara, d, action);
    KAR_LOG(status, "kar_compare_add_point_extern_unit:CardNo:%d,action:%d,actpara:%d", CardNo, action, actpara);
    log_pair_items("kar_compare_add_point_extern_unit", CardNo, status, axis, pos, dir);
    return status;
}

MH_API uint16_t kar_compare_add_point_cycle_2d(uint16_t CardNo, const uint16_t* axis, const double* pos,
                                               const uint16_t* dir, int32_t bitno, int32_t cycle, uint16_t level) {
    if (card_ctx(CardNo) == nullptr) return kBadCard;  // at once, without a line
    const uint16_t status = with_card(CardNo, [&](CardContext& c) -> uint16_t {
        int64_t p[2] = {};
        if (!all_given(axis, pos, dir) || axis[0] == axis[1] || !rounded_thousandths(pos[0], &p[0]) ||
            !rounded_thousandths(pos[1], &p[1]) || bitno < 0 || bitno > UINT16_MAX)
            return kBadArgument;
        const uint16_t a[2] = {axis[0], axis[1]};
        const uint16_t d[2] = {dir[0], dir[1]};
        return cc::Compare_AddPointCycle2d(&c, a, p, d, level, bitno, cycle);
    });
    KAR_LOG(status, "kar_compare_add_point_extern_cycle:CardNo:%d,bitno:%d,cycle:%d,level:%d", CardNo, bitno, cycle,
            level);
    log_pair_items("kar_compare_add_point_extern_cycle", CardNo, status, axis, pos, dir);
    return status;
}

MH_API uint16_t kar_compare_get_current_point_extern_unit(uint16_t CardNo, double* pos) {
    CardContext* c = card_ctx(CardNo);
    if (c == nullptr) return kBadCard;
    if (pos == nullptr) return kNullOutput;
    return extern_point_units(*c, pos);
}

MH_API uint16_t kar_compare_get_current_point_extern(uint16_t CardNo, int32_t* pos) {
    CardContext* c = card_ctx(CardNo);
    if (c == nullptr) return kBadCard;
    if (pos == nullptr) return kNullOutput;
    // The older command set proper: a 0x7339-platform card reads its f64 pair whatever its record.
    if (!on_platform_7339(*c) && older(*c)) return models::q7216_compare_get_current_point(CardNo, kAllAxes, pos);
    double units[2] = {};
    const uint16_t status = extern_point_units(*c, units);
    if (status != kOk) return status;
    pos[0] = host_i32(units[0]);
    pos[1] = host_i32(units[1]);
    return status;
}

MH_API uint16_t kar_compare_get_points_runned_extern(uint16_t CardNo, int32_t* count) {
    return read_count(CardNo, kAllAxes, count, read_done);
}

MH_API uint16_t kar_compare_get_points_remained_extern(uint16_t CardNo, int32_t* count) {
    return read_count(CardNo, kAllAxes, count, read_left);
}

MH_API uint32_t kar_compare_get_state_extern(uint16_t CardNo) {
    if (card_ctx(CardNo) == nullptr) return 0;
    return models::q7216_compare_get_points_remained(CardNo, kAllAxes);
}
