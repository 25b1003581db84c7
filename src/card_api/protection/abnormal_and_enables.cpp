// The switches of the card's zone and conflict guards (arc zone, plain axis conflict), the trip
// state of an axis in its arc zone, and how the card treats abnormal axes and coordinate systems:
// the reaction modes, the remaining-space mode of a coordinate system and clearing an abnormal
// state once its cause is gone.
//
// Every value that travels as a byte refuses numbers above 255 with 2, so nothing reaches the card
// cut short; the clear count travels whole as a 32-bit word. A card number above 15 answers 9 at
// once, without a line.
// Kept as the card family has always done it: the enable readers of the arc zone and the axis
// conflict answer 0 and leave 255 in `enable` when the card cannot be read; the arc-zone state
// reads 0xFFFF then.
#include "card_api/export_prelude.h"
#include "card_api/param_exports.h"
#include "card_commands/card_params.h"
#include "card_commands/param_ids.h"
#include "card_commands/rotary_sync.h"

using mh::cardapi::param_get;
using mh::cardapi::param_get_cleared;
using mh::cardapi::param_read;
using mh::cardapi::param_set;
using mh::cardapi::param_set_as;
using mh::cardapi::param_value;

namespace {

namespace card = mh::card;

constexpr uint16_t kUnreadable = 0xFFFF;

// A byte setting of a card at one index; above 255 gives 2 and writes nothing.
uint16_t set_byte_param(uint16_t CardNo, uint16_t id, uint16_t index, uint16_t value) {
    return with_card(CardNo, [&](CardContext& c) -> uint16_t {
        if (value > UINT8_MAX) return kBadArgument;
        return param_set_as<uint8_t>(c, id, index, value);
    });
}

// A byte setting read into a word, written only when the read succeeded; `cleared` clears it
// before the exchange (it then reads 0 after a failure).
uint16_t read_byte_param(uint16_t CardNo, uint16_t id, uint16_t index, uint16_t* out, bool cleared = false) {
    return with_card(CardNo, [&](CardContext& c) {
        return cleared ? param_get_cleared<uint8_t>(c, id, index, out) : param_get<uint8_t>(c, id, index, out);
    });
}

// The reader without a status: 0 once the card number passed, 255 left in `out` when the card
// cannot be read.
uint16_t byte_param_or_marker(uint16_t CardNo, uint16_t id, uint16_t* out) {
    return with_card(CardNo, [&](CardContext& c) -> uint16_t {
        if (out == nullptr) return kBadArgument;
        *out = param_value<uint8_t>(c, id, 0);
        return kOk;
    });
}

// The clear of an abnormal state: the card takes the count as a 16-bit word (its low half, as
// the header says).
template <class ClearAbnormal>
uint16_t clear_abnormal(uint16_t CardNo, uint16_t which, int32_t count, ClearAbnormal clear) {
    return with_card(CardNo,
                     [&](CardContext& c) -> uint16_t { return clear(&c, which, mh::wire::low_bits<16>(count)); });
}

}  // namespace

// ---- arc zone switch and state ----
uint16_t kar_get_arc_zone_limit_axis_status(uint16_t CardNo, uint16_t axis) {
    CardContext* c = card_ctx(CardNo);
    if (c == nullptr) return kBadCard;
    uint8_t v = 0;
    const uint16_t s = param_read(*c, cardcmd::param::kArcZoneStatus, axis, &v);
    // The card's state is a signed byte: -1 reads 0xFFFF like an unreadable one.
    // not sent: the card's signed byte handed back
    const uint16_t state = s == kOk ? static_cast<uint16_t>(static_cast<int16_t>(static_cast<int8_t>(v))) : kUnreadable;
    KAR_LOG_ITEM_IF(log_rule_enabled(), "kar_get_arc_zone_limit_axis_status:CardNo:%d,axis:%d,status:%d", CardNo, axis,
                    state);
    return state;
}

uint16_t kar_set_arc_zone_limit_enable(uint16_t CardNo, uint16_t enable) {
    if (card_ctx(CardNo) == nullptr) return kBadCard;
    const uint16_t status = set_byte_param(CardNo, cardcmd::param::kArcZoneEnable, 0, enable);
    KAR_LOG(status, "kar_arc_zone_limit_enable:CardNo:%d,enable:%d", CardNo, enable);
    return status;
}

uint16_t kar_get_arc_zone_limit_enable(uint16_t CardNo, uint16_t* enable) {
    if (card_ctx(CardNo) == nullptr) return kBadCard;
    const uint16_t status = byte_param_or_marker(CardNo, cardcmd::param::kArcZoneEnable, enable);
    KAR_LOG_ITEM_IF(log_rule_enabled(), "kar_get_arc_zone_limit_enable:CardNo:%d,enable:%d", CardNo, log_out(enable));
    return status;
}

// ---- plain axis conflict switch ----
uint16_t kar_axis_conflict_config_en(uint16_t CardNo, uint16_t enable) {
    if (card_ctx(CardNo) == nullptr) return kBadCard;
    const uint16_t status = set_byte_param(CardNo, cardcmd::param::kAxisConflictEnable, 0, enable);
    KAR_LOG(status, "kar_axis_conflict_config_en:CardNo:%d,enable:%d", CardNo, enable);
    return status;
}

uint16_t kar_get_axis_conflict_config_en(uint16_t CardNo, uint16_t* enable) {
    return byte_param_or_marker(CardNo, cardcmd::param::kAxisConflictEnable, enable);
}

// ---- abnormal axes ----
uint16_t kar_set_axis_abnormal_mode(uint16_t CardNo, uint16_t abnormal_mode) {
    if (card_ctx(CardNo) == nullptr) return kBadCard;
    const uint16_t status = set_byte_param(CardNo, cardcmd::param::kAxisAbnormalMode, 0, abnormal_mode);
    KAR_LOG(status, "kar_set_axis_abnormal_mode:CardNo:%d,enable:%d", CardNo, abnormal_mode);
    return status;
}

uint16_t kar_get_axis_abnormal_mode(uint16_t CardNo, uint16_t* abnormal_mode) {
    if (card_ctx(CardNo) == nullptr) return kBadCard;
    const uint16_t status = read_byte_param(CardNo, cardcmd::param::kAxisAbnormalMode, 0, abnormal_mode, true);
    KAR_LOG(status, "kar_set_axis_abnormal_mode:CardNo:%d,enable:%d", CardNo, log_out(abnormal_mode));
    return status;
}

uint16_t kar_clear_axis_abnormal_state(uint16_t CardNo, uint16_t axis, int32_t count) {
    if (card_ctx(CardNo) == nullptr) return kBadCard;
    const uint16_t status = clear_abnormal(CardNo, axis, count, cardcmd::Axis_ClearAbnormalState);
    KAR_LOG(status, "kar_clear_axis_abnormal_state:CardNo:%d,axis:%d,count:%d", CardNo, axis, count);
    return status;
}

// ---- abnormal coordinate systems ----
uint16_t kar_set_coordinate_abnormal_mode(uint16_t CardNo, uint16_t abnormal_mode) {
    if (card_ctx(CardNo) == nullptr) return kBadCard;
    const uint16_t status = set_byte_param(CardNo, cardcmd::param::kCrdAbnormalMode, 0, abnormal_mode);
    KAR_LOG(status, "kar_set_coordinate_abnormal_mode:CardNo:%d,abnormal_mode:%d", CardNo, abnormal_mode);
    return status;
}

uint16_t kar_get_coordinate_abnormal_mode(uint16_t CardNo, uint16_t* abnormal_mode) {
    if (card_ctx(CardNo) == nullptr) return kBadCard;
    const uint16_t status = read_byte_param(CardNo, cardcmd::param::kCrdAbnormalMode, 0, abnormal_mode);
    KAR_LOG(status, "kar_get_coordinate_abnormal_mode:CardNo:%d,abnormal_mode:%d", CardNo, log_out(abnormal_mode));
    return status;
}

uint16_t kar_clear_crd_abnormal_state(uint16_t CardNo, uint16_t Crd, int32_t count) {
    if (card_ctx(CardNo) == nullptr) return kBadCard;
    const uint16_t status = clear_abnormal(CardNo, Crd, count, cardcmd::Motion_ClearCrdAbnormalState);
    KAR_LOG(status, "kar_clear_axis_abnormal_state:CardNo:%d,Crd:%d,count:%d", CardNo, Crd, count);
    return status;
}

uint16_t kar_set_coordinate_remainspace_mode(uint16_t CardNo, uint16_t Crd, uint16_t enable) {
    if (card_ctx(CardNo) == nullptr) return kBadCard;
    const uint16_t status = set_byte_param(CardNo, cardcmd::param::kCrdRemainSpaceMode, Crd, enable);
    KAR_LOG(status, "kar_set_coordinate_remainspace_mode:CardNo:%d,Crd:%d,enable:%d", CardNo, Crd, enable);
    return status;
}

uint16_t kar_get_coordinate_remainspace_mode(uint16_t CardNo, uint16_t Crd, uint16_t* enable) {
    if (card_ctx(CardNo) == nullptr) return kBadCard;
    const uint16_t status = read_byte_param(CardNo, cardcmd::param::kCrdRemainSpaceMode, Crd, enable);
    KAR_LOG(status, "kar_get_coordinate_remainspace_mode:CardNo:%d,Crd:%d,enable:%d", CardNo, Crd, log_out(enable));
    return status;
}
