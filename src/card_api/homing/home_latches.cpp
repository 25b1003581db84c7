// The home latch and the EZ latch of an axis: mode, flag, reset and the latched position (in
// pulses as a 32-bit result, or in units as the card's f64). The flag and value readers return
// the value itself, 0 for a card number above 15.
#include "card_api/export_prelude.h"
#include "card_commands/latch.h"

namespace {

// The f64 latch value of a checked axis.
template <class Read>
uint16_t latch_units(uint16_t card_no, uint16_t axis, Read read, double* pos) {
    return with_card(card_no, [&](CardContext& c) -> uint16_t {
        if (!axis_valid(c, axis)) return kBadArgument;
        return read(&c, axis, pos);
    });
}

}  // namespace

uint16_t kar_set_homelatch_mode(uint16_t CardNo, uint16_t axis, uint16_t enable, uint16_t logic, uint16_t source) {
    const uint16_t status = with_card(
        CardNo, [&](CardContext&) { return models::q7216_set_homelatch_mode(CardNo, axis, enable, logic, source); });
    KAR_LOG(status, "kar_set_homelatch_mode:CardNo:%d,axis:%d,enable:%d,logic:%d,source:%d", CardNo, axis, enable,
            logic, source);
    return status;
}
uint16_t kar_get_homelatch_mode(uint16_t CardNo, uint16_t axis, uint16_t* enable, uint16_t* logic, uint16_t* source) {
    return with_card(
        CardNo, [&](CardContext&) { return models::q7216_get_homelatch_mode(CardNo, axis, enable, logic, source); });
}
uint16_t kar_get_homelatch_flag(uint16_t CardNo, uint16_t axis) {
    return card_ctx(CardNo) != nullptr ? models::q7216_get_homelatch_flag(CardNo, axis) : 0;
}
uint16_t kar_reset_homelatch_flag(uint16_t CardNo, uint16_t axis) {
    const uint16_t status =
        with_card(CardNo, [&](CardContext&) { return models::q7216_reset_homelatch_flag(CardNo, axis); });
    KAR_LOG(status, "kar_reset_homelatch_flag:CardNo:%d,axis:%d", CardNo, axis);
    return status;
}
// The card's value (i64 on the newer command set) cut to the 32-bit result.
int32_t kar_get_homelatch_value(uint16_t CardNo, uint16_t axis) {
    return card_ctx(CardNo) != nullptr ? static_cast<int32_t>(models::q7216_get_homelatch_value(CardNo, axis)) : 0;
}
uint16_t kar_get_homelatch_value_unit(uint16_t CardNo, uint16_t axis, double* pos) {
    return latch_units(CardNo, axis, cardcmd::Latch_GetHomeLatchValueUnit, pos);
}

uint16_t kar_set_ezlatch_mode(uint16_t CardNo, uint16_t axis, uint16_t enable, uint16_t logic, uint16_t source) {
    const uint16_t status = with_card(
        CardNo, [&](CardContext&) { return models::q7216_set_ezlatch_mode(CardNo, axis, enable, logic, source); });
    KAR_LOG(status, "kar_set_ezlatch_mode:CardNo:%d,axis:%d,enable:%d,logic:%d,source:%d", CardNo, axis, enable, logic,
            source);
    return status;
}
uint16_t kar_get_ezlatch_mode(uint16_t CardNo, uint16_t axis, uint16_t* enable, uint16_t* logic, uint16_t* source) {
    return with_card(CardNo,
                     [&](CardContext&) { return models::q7216_get_ezlatch_mode(CardNo, axis, enable, logic, source); });
}
uint16_t kar_get_ezlatch_flag(uint16_t CardNo, uint16_t axis) {
    return card_ctx(CardNo) != nullptr ? models::q7216_get_ezlatch_flag(CardNo, axis) : 0;
}
uint16_t kar_reset_ezlatch_flag(uint16_t CardNo, uint16_t axis) {
    const uint16_t status =
        with_card(CardNo, [&](CardContext&) { return models::q7216_reset_ezlatch_flag(CardNo, axis); });
    KAR_LOG(status, "kar_reset_ezlatch_flag:CardNo:%d,axis:%d", CardNo, axis);
    return status;
}
// The platform answers the EZ latch in units (f64), cut toward zero; other cards in pulses.
int32_t kar_get_ezlatch_value(uint16_t CardNo, uint16_t axis) {
    CardContext* c = card_ctx(CardNo);
    if (c == nullptr) return 0;
    if (on_platform_7339(*c)) {
        double v = 0;
        if (cardcmd::Latch_GetEzLatchValueF64(c, axis, &v) != kOk) return 0;
        return host_i32(v);
    }
    return static_cast<int32_t>(models::q7216_get_ezlatch_value(CardNo, axis));
}
uint16_t kar_get_ezlatch_value_unit(uint16_t CardNo, uint16_t axis, double* pos) {
    return latch_units(CardNo, axis, cardcmd::Latch_GetEzLatchValueUnit, pos);
}
