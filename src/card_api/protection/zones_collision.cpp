// The card's circular zone of two axes, its collision zones in space (up to three axes and ten
// zones), the conflict guard of two axes (plain, and per coordinate system) and the position range
// limit of an axis.
//
// Arguments are checked before anything is sent: equal axes of an arc zone give 2 even before the
// card number; numbers that travel as bytes (arc-zone axes, source and stop mode, the conflict
// guard's axes, directions and stop mode) refuse values above 255, and pulse positions must fit a
// 32-bit integer once truncated. The readers copy no more than the caller's arrays hold: a card
// announcing more axes or values than that gives 100 and leaves them untouched.
#include <algorithm>
#include <cmath>

#include "card_api/export_prelude.h"
#include "card_api/param_exports.h"
#include "card_commands/card_params.h"
#include "card_commands/cmd_buf.h"
#include "card_commands/motion_extended.h"
#include "card_commands/param_ids.h"
#include "card_commands/profile_settings.h"
#include "card_commands/safety.h"

using mh::cardapi::param_read;
using mh::cardapi::param_set;
using mh::cardapi::param_set_as;
using mh::cardapi::param_value;

namespace {

namespace card = mh::card;

// Also the room a caller's AxisList and Center must have: the setters read two elements of each,
// and the getters write up to two.
constexpr uint16_t kArcZoneAxes = 2;
// Limits the zones of one set call. With three axes, ten zones make 30 values in each position
// array.
constexpr uint16_t kCollisionZonesMax = 10;
// Given by the readers here, not by the card: the exchange succeeded, but its answer is larger
// than the arrays it would be copied to.
constexpr uint16_t kTooManyForCaller = 100;

// The fraction is dropped before the range is judged, so 2147483647.9 passes and 2147483648.0 does
// not. An empty list passes, as there is nothing in it to refuse.
bool all_fit_i32(const double* v, uint32_t n) {
    return std::all_of(v, v + n, [](double x) { return mh::platform::fits_after_trunc<int32_t>(x); });
}

// ---- arc zone ----
// The setters test their axes before anything else: one axis twice answers 2 and a bad card
// number then 9, both at once and without a line.
bool arc_axes_equal(const uint16_t* AxisList) { return AxisList != nullptr && AxisList[0] == AxisList[1]; }
// Not the opposite of arc_axes_equal: with a null list both are false. The setters then skip both
// early answers and let set_arc_zone refuse the call with 2.
bool arc_axes_apart(const uint16_t* AxisList, const double* Center) {
    return AxisList != nullptr && Center != nullptr && AxisList[0] != AxisList[1];
}

using ArcSetter = uint16_t (*)(CardContext*, uint16_t, const uint16_t*, const double*, double, uint16_t, uint16_t);
using ArcGetter = uint16_t (*)(CardContext*, uint16_t*, uint16_t*, double*, double*, uint16_t*, uint16_t*);

// Both axes, centres and the radius checked, then the two axes sent (the count byte is always 2).
uint16_t set_arc_zone(uint16_t CardNo, const uint16_t* AxisList, const double* Center, double Radius, uint16_t Source,
                      uint16_t StopMode, bool pulses, ArcSetter setter) {
    // Stands outside with_card, so a null list gives 2 whatever the card number is. It also has to
    // come before the elements are read below.
    if (AxisList == nullptr || Center == nullptr) return kBadArgument;
    return with_card(CardNo, [&](CardContext& c) -> uint16_t {
        // A one-element array lets the radius pass through the same list checks as the centres.
        const double radius[1] = {Radius};
        // These four numbers travel as bytes. An axis of 256 would otherwise be cut to 0 and the
        // zone would be set on another axis.
        if (!all_bytes({AxisList[0], AxisList[1], Source, StopMode})) return kBadArgument;
        // Comes before the integer test because NaN and infinity have no truncated value to
        // compare with a range.
        if (!all_finite(Center, kArcZoneAxes) || !all_finite(radius, 1)) return kBadArgument;
        // Applies to pulses only. A radius of 3000000000.0 is refused here in pulses but goes on
        // to the setter in user units, where it need not be a 32-bit integer.
        if (pulses && (!all_fit_i32(Center, kArcZoneAxes) || !all_fit_i32(radius, 1))) return kBadArgument;
        // The fixed count goes out in place of the caller's AxisNum, which the exports use only in
        // their log lines.
        return setter(&c, kArcZoneAxes, AxisList, Center, Radius, Source, StopMode);
    });
}

uint16_t get_arc_zone(uint16_t CardNo, uint16_t* AxisList, uint16_t* AxisNum, double* Center, double* Radius,
                      int16_t* Source, uint16_t* StopMode, ArcGetter getter) {
    return with_card(CardNo, [&](CardContext& c) -> uint16_t {
        // All six outputs are required, since each is written without a further test once the read
        // has succeeded.
        if (!AxisList || !AxisNum || !Center || !Radius || !Source || !StopMode) return kBadArgument;
        // The buffers have room for the largest count the command can deliver, not just for the
        // caller's two. An answer that is too long therefore lands here and can be refused before
        // it reaches the caller's arrays.
        uint16_t axes[cardcmd::kArcZoneAxesMax] = {};
        double centres[cardcmd::kArcZoneAxesMax] = {};
        uint16_t count = 0, source = 0, stop = 0;
        double radius = 0;
        const uint16_t s = getter(&c, &count, axes, centres, &radius, &source, &stop);
        if (s != kOk) return s;
        // A card that announces three axes gives 100 here, ahead of the first copy, so the caller
        // never gets a partial answer.
        if (count > kArcZoneAxes) return kTooManyForCaller;
        // Copies as many elements as the card announced. With a count of 1 the second element of
        // each array keeps what the caller had in it, so AxisNum must be read along with the
        // lists.
        std::copy_n(axes, count, AxisList);
        std::copy_n(centres, count, Center);
        *AxisNum = count;
        *Radius = radius;
        // not sent: an output handed to the caller
        *Source = static_cast<int16_t>(source);
        *StopMode = stop;
        return kOk;
    });
}

}  // namespace

// ---- arc zone ----
uint16_t kar_set_arc_zone_limit_config(uint16_t CardNo, const uint16_t* AxisList, uint16_t AxisNum,
                                       const double* Center, double Radius, uint16_t Source, uint16_t StopMode) {
    // The order of these two lines decides the answer: on a bad card number, axes 3 and 3 give 2,
    // while axes 0 and 1 give 9.
    if (arc_axes_equal(AxisList)) return kBadArgument;
    if (arc_axes_apart(AxisList, Center) && card_ctx(CardNo) == nullptr) return kBadCard;
    // Reached with a null AxisList or Center as well. The call is then refused inside, but unlike
    // the two early answers it still comes to the log lines below.
    const uint16_t status =
        set_arc_zone(CardNo, AxisList, Center, Radius, Source, StopMode, true, cardcmd::Safety_SetArcZoneLimit);
    // Decided once from the status, so that the first line and the element lines are written or
    // left out together.
    const bool logged = log_rule_standard(status);
    KAR_LOG_ITEM_IF(logged,
                    "kar_set_arc_zone_limit_config:CardNo:%d,axis:%d,AxisNum:%d,Radius:%f,Source:%d,StopMode:%d",
                    CardNo, log_elem(AxisList, 0), AxisNum, Radius, Source, StopMode);
    // The null tests sit in the loop condition because a refused call also gets here; with either
    // list missing, no element line is written.
    for (uint32_t i = 0; AxisList != nullptr && Center != nullptr && i < kArcZoneAxes; ++i)
        KAR_LOG_ITEM_IF(logged, "kar_set_arc_zone_limit_config:i:%d,AxisList[i]:%d,Center[i]:%f", i, AxisList[i],
                        Center[i]);
    return status;
}

uint16_t kar_set_arc_zone_limit_config_unit(uint16_t CardNo, const uint16_t* AxisList, uint16_t AxisNum,
                                            const double* Center, double Radius, uint16_t Source, uint16_t StopMode) {
    // Same order of answers as the pulse setter, so both forms treat equal axes and bad card
    // numbers alike.
    if (arc_axes_equal(AxisList)) return kBadArgument;
    if (arc_axes_apart(AxisList, Center) && card_ctx(CardNo) == nullptr) return kBadCard;
    // The false turns off the 32-bit range test; the byte and finite tests still apply to user
    // units.
    const uint16_t status =
        set_arc_zone(CardNo, AxisList, Center, Radius, Source, StopMode, false, cardcmd::Safety_SetArcZoneLimitUnit);
    const bool logged = log_rule_standard(status);
    KAR_LOG_ITEM_IF(logged,
                    "kar_set_arc_zone_limit_config_unit:CardNo:%d,axis:%d,AxisNum:%d,Radius:%f,Source:%d,StopMode:%d",
                    CardNo, log_elem(AxisList, 0), AxisNum, Radius, Source, StopMode);
    for (uint32_t i = 0; AxisList != nullptr && Center != nullptr && i < kArcZoneAxes; ++i)
        KAR_LOG_ITEM_IF(logged, "kar_set_arc_zone_limit_config_unit:i:%d,AxisList[i]:%d,Center[i]:%f", i, AxisList[i],
                        Center[i]);
    return status;
}

uint16_t kar_get_arc_zone_limit_config(uint16_t CardNo, uint16_t* AxisList, uint16_t* AxisNum, double* Center,
                                       double* Radius, int16_t* Source, uint16_t* StopMode) {
    if (card_ctx(CardNo) == nullptr) return kBadCard;
    const uint16_t status =
        get_arc_zone(CardNo, AxisList, AxisNum, Center, Radius, Source, StopMode, cardcmd::Safety_GetArcZoneLimit);
    const bool logged = log_rule_standard(status);
    // On failure AxisNum may be null or may never have been written, so it is read only after
    // success. A count of 0 also keeps AxisList from being read in the lines below.
    const uint16_t n = status == kOk ? *AxisNum : 0;
    KAR_LOG_ITEM_IF(logged,
                    "kar_get_arc_zone_limit_config:CardNo:%d,axis:%d,AxisNum:%d,Radius:%f,Source:%d,StopMode:%d",
                    CardNo, n != 0 ? AxisList[0] : 0, n, log_out(Radius), log_out(Source), log_out(StopMode));
    // n cannot be above 2 here, because get_arc_zone has already answered 100 for anything larger.
    for (uint16_t i = 0; i < n; ++i)
        KAR_LOG_ITEM_IF(logged, "kar_get_arc_zone_limit_config:i:%d,AxisList[i]:%d,Center[i]:%f", i, AxisList[i],
                        Center[i]);
    return status;
}

uint16_t kar_get_arc_zone_limit_config_unit(uint16_t CardNo, uint16_t* AxisList, uint16_t* AxisNum, double* Center,
                                            double* Radius, int16_t* Source, uint16_t* StopMode) {
    if (card_ctx(CardNo) == nullptr) return kBadCard;
    const uint16_t status =
        get_arc_zone(CardNo, AxisList, AxisNum, Center, Radius, Source, StopMode, cardcmd::Safety_GetArcZoneLimitUnit);
    const bool logged = log_rule_standard(status);
    // As in the pulse reader, the count is trusted only after success and otherwise stands at 0.
    const uint16_t n = status == kOk ? *AxisNum : 0;
    KAR_LOG_ITEM_IF(logged,
                    "kar_get_arc_zone_limit_config_unit:CardNo:%d,axis:%d,AxisNum:%d,Radius:%f,Source:%d,StopMode:%d",
                    CardNo, n != 0 ? AxisList[0] : 0, n, log_out(Radius), log_out(Source), log_out(StopMode));
    for (uint16_t i = 0; i < n; ++i)
        KAR_LOG_ITEM_IF(logged, "kar_get_arc_zone_limit_config_unit:i:%d,AxisList[i]:%d,Center[i]:%f", i, AxisList[i],
                        Center[i]);
    return status;
}

// ---- collision zones in space ----
uint16_t kar_set_space_collision_zone_param(uint16_t CardNo, uint16_t axis_num, const uint16_t* AxisList,
                                            uint16_t zone_num, const double* zone_pos_a, const double* zone_pos_b,
                                            uint16_t stop_mode, uint16_t pos_source) {
    if (card_ctx(CardNo) == nullptr) return kBadCard;
    const uint16_t status = with_card(CardNo, [&](CardContext& c) -> uint16_t {
        // Only the upper ends are tested here: 11 zones give 2, while zero axes or zero zones pass
        // on to the command.
        if (axis_num > cardcmd::kCollisionAxesMax || zone_num > kCollisionZonesMax) return kBadArgument;
        // The number of doubles in each position array, one for each axis of each zone: 2 axes and
        // 4 zones make 8. The product is taken in 32 bits.
        const uint32_t values = uint32_t{axis_num} * zone_num;
        // With zero axes or zones there is nothing to read, so null position arrays are accepted
        // in that case only.
        if (values != 0 && (zone_pos_a == nullptr || zone_pos_b == nullptr)) return kBadArgument;
        // Both arrays are read over their full count here, so a caller that passes shorter ones
        // than axis_num times zone_num would be read past the end.
        if (values != 0 && (!all_finite(zone_pos_a, values) || !all_finite(zone_pos_b, values))) return kBadArgument;
        return cardcmd::Safety_SetSpaceCollisionZone(&c, axis_num, AxisList, zone_num, zone_pos_a, zone_pos_b,
                                                     stop_mode, pos_source);
    });
    // With axis_num at 0 the list is replaced by null, so that an empty list is not read for the
    // log. The zone positions are not logged.
    KAR_LOG(status,
            "kar_set_space_collision_zone_param:CardNo:%d,axis_num:%d,AxisList:%d,zone_num:%d,stop_mode:%d,"
            "pos_source:%d",
            CardNo, axis_num, log_elem(axis_num != 0 ? AxisList : nullptr, 0), zone_num, stop_mode, pos_source);
    return status;
}

uint16_t kar_get_space_collision_zone_param(uint16_t CardNo, uint16_t* axis_num, uint16_t* AxisList, uint16_t* zone_num,
                                            double* zone_pos_a, double* zone_pos_b, uint16_t* stop_mode,
                                            uint16_t* pos_source) {
    if (card_ctx(CardNo) == nullptr) return kBadCard;
    const uint16_t status = with_card(CardNo, [&](CardContext& c) -> uint16_t {
        if (!axis_num || !AxisList || !zone_num || !zone_pos_a || !zone_pos_b || !stop_mode || !pos_source)
            return kBadArgument;
        // Everything is read into local buffers first, and their capacities are passed to the
        // command along with them, so the caller's memory is not touched until the whole answer
        // has been accepted.
        uint16_t axes[cardcmd::kCollisionAxesMax] = {};
        double a[cardcmd::kCollisionValuesMax] = {};
        double b[cardcmd::kCollisionValuesMax] = {};
        uint16_t n_axes = 0, n_zones = 0, stop = 0, source = 0;
        const uint16_t s =
            cardcmd::Safety_GetSpaceCollisionZone(&c, &n_axes, axes, cardcmd::kCollisionAxesMax, &n_zones, a, b,
                                                  cardcmd::kCollisionValuesMax, &stop, &source);
        if (s != kOk) return s;
        // Computed from the counts the card announced, not from anything the caller passed in; the
        // outputs' old contents play no part.
        const uint32_t values = uint32_t{n_axes} * n_zones;
        // The counts are tested again before they are used as copy lengths, since a larger one
        // would run past both the local buffers and the caller's arrays.
        if (n_axes > cardcmd::kCollisionAxesMax || values > cardcmd::kCollisionValuesMax) return kTooManyForCaller;
        // No array sizes are passed in, so the caller must provide room for the largest answer:
        // kCollisionAxesMax axes and kCollisionValuesMax values in each position array.
        std::copy_n(axes, n_axes, AxisList);
        std::copy_n(a, values, zone_pos_a);
        std::copy_n(b, values, zone_pos_b);
        *axis_num = n_axes;
        *zone_num = n_zones;
        *stop_mode = stop;
        *pos_source = source;
        return kOk;
    });
    KAR_LOG(status, "kar_get_space_collision_zone_param:CardNo:%d,axis_num:%d,zone_num:%d,stop_mode:%d,pos_source:%d",
            CardNo, log_out(axis_num), log_out(zone_num), log_out(stop_mode), log_out(pos_source));
    return status;
}

uint16_t kar_set_space_collision_zone_enable(uint16_t CardNo, uint16_t enable) {
    if (card_ctx(CardNo) == nullptr) return kBadCard;
    // The switch is a parameter of its own, so setting the zones does not turn them on. It is
    // written at index 0, and the reader below uses the same index.
    const uint16_t status = with_card(
        CardNo, [&](CardContext& c) { return param_set(c, cardcmd::param::kCollisionZoneEnable, 0, enable); });
    KAR_LOG(status, "kar_set_space_collision_zone_enable:CardNo:%d,enable:%d", CardNo, enable);
    return status;
}

uint16_t kar_get_space_collision_zone_enable(uint16_t CardNo, uint16_t* enable) {
    if (card_ctx(CardNo) == nullptr) return kBadCard;
    const uint16_t status = with_card(CardNo, [&](CardContext& c) -> uint16_t {
        if (enable == nullptr) return kBadArgument;
        *enable = param_value<uint16_t>(c, cardcmd::param::kCollisionZoneEnable, 0);
        // Answers 0 once the pointer is good: param_value returns only the value, so a failed read
        // does not show in the status.
        return kOk;
    });
    KAR_LOG(status, "kar_get_space_collision_zone_enable:CardNo:%d,enable:%d", CardNo, log_out(enable));
    return status;
}

// ---- conflict guard of two axes ----
uint16_t kar_set_axis_conflict_config(uint16_t CardNo, const uint16_t* axis_list, const uint16_t* axis_depart_dir,
                                      double home_dist, double conflict_dist, uint16_t stop_mode) {
    if (card_ctx(CardNo) == nullptr) return kBadCard;
    const uint16_t status = with_card(CardNo, [&](CardContext& c) -> uint16_t {
        // Must come first, as the next test reads two elements of each list.
        if (axis_list == nullptr || axis_depart_dir == nullptr) return kBadArgument;
        // Unlike the arc zone setters, this one has no test here for the same axis given twice;
        // only the byte range is checked before the command.
        if (!all_bytes({axis_list[0], axis_list[1], axis_depart_dir[0], axis_depart_dir[1], stop_mode}))
            return kBadArgument;
        if (!std::isfinite(home_dist) || !std::isfinite(conflict_dist)) return kBadArgument;
        return cardcmd::Axis_SetConflictConfig(&c, axis_list, axis_depart_dir, home_dist, conflict_dist, stop_mode);
    });
    // One call gives two lines, one per axis, each repeating the distances and the stop mode. The
    // lists may be null here after a refusal, so their elements are read through log_elem.
    for (uint32_t i = 0; i < 2; ++i)
        KAR_LOG(status,
                "kar_set_axis_conflict_config:CardNo:%d,axis_list[%d]:%d,axis_depart_dir:%d,home_dist:%f,"
                "conflict_dist:%f,stop_mode:%d",
                CardNo, i, log_elem(axis_list, i), log_elem(axis_depart_dir, i), home_dist, conflict_dist, stop_mode);
    return status;
}

uint16_t kar_get_axis_conflict_config(uint16_t CardNo, uint16_t* axis_list, uint16_t* axis_depart_dir,
                                      double* home_dist, double* conflict_dist, uint16_t* stop_mode) {
    if (card_ctx(CardNo) == nullptr) return kBadCard;
    const uint16_t status = with_card(CardNo, [&](CardContext& c) {
        return cardcmd::Axis_GetConflictConfig(&c, axis_list, axis_depart_dir, home_dist, conflict_dist, stop_mode);
    });
    for (uint32_t i = 0; i < 2; ++i)
        KAR_LOG(status,
                "kar_get_axis_conflict_config:CardNo:%d,axis_list[%d]:%d,axis_depart_dir:%d,home_dist:%f,"
                "conflict_dist:%f,stop_mode:%d",
                CardNo, i, log_elem(axis_list, i), log_elem(axis_depart_dir, i), log_out(home_dist),
                log_out(conflict_dist), log_out(stop_mode));
    return status;
}

uint16_t kar_set_axis_conflict_config_ex(uint16_t CardNo, uint16_t Crd, const uint16_t* axis_list,
                                         const uint16_t* axis_depart_dir, double home_dist, double conflict_dist,
                                         uint16_t stop_mode) {
    if (card_ctx(CardNo) == nullptr) return kBadCard;
    const uint16_t status = with_card(CardNo, [&](CardContext& c) -> uint16_t {
        // The lists are taken apart in the call below, so a null one has to be refused before
        // that.
        if (axis_list == nullptr || axis_depart_dir == nullptr) return kBadArgument;
        if (!std::isfinite(home_dist) || !std::isfinite(conflict_dist)) return kBadArgument;
        // This command takes single values and wants the stop mode ahead of the two distances, the
        // reverse of the plain command. Both distances are doubles, so swapping them would compile
        // without complaint.
        return cardcmd::Axis_SetConflictConfigEx(&c, Crd, axis_list[0], axis_list[1], axis_depart_dir[0],
                                                 axis_depart_dir[1], stop_mode, home_dist, conflict_dist);
    });
    KAR_LOG(status, "kar_set_axis_conflict_config_ex:CardNo:%d,Crd:%d,home_dist:%f,conflict_dist:%f,stop_mode:%d",
            CardNo, Crd, home_dist, conflict_dist, stop_mode);
    // The element lines follow the first one and carry no return field.
    const bool logged = log_rule_standard(status);
    // Runs after a refused call too, when either list may be null; each list has its own line, so
    // one missing list does not hide the other.
    for (uint32_t i = 0; i < 2; ++i) {
        KAR_LOG_ITEM_IF(logged, "kar_set_axis_conflict_config_ex:i:%d,axis_list:%d", i, log_elem(axis_list, i));
        KAR_LOG_ITEM_IF(logged, "kar_set_axis_conflict_config_ex:i:%d,axis_depart_dir:%d", i,
                        log_elem(axis_depart_dir, i));
    }
    return status;
}

uint16_t kar_get_axis_conflict_config_ex(uint16_t CardNo, uint16_t Crd, uint16_t* axis_list, uint16_t* axis_depart_dir,
                                         double* home_dist, double* conflict_dist, uint16_t* stop_mode) {
    if (card_ctx(CardNo) == nullptr) return kBadCard;
    const uint16_t status = with_card(CardNo, [&](CardContext& c) -> uint16_t {
        // The command gets addresses of single elements. For a null list the address of element 1
        // would no longer compare equal to null, so the test has to be made here on the lists
        // themselves.
        if (!axis_list || !axis_depart_dir || !home_dist || !conflict_dist || !stop_mode) return kBadArgument;
        // The results go straight into the caller's variables, so both lists need room for two
        // elements.
        return cardcmd::Axis_GetConflictConfigEx(&c, Crd, &axis_list[0], &axis_list[1], &axis_depart_dir[0],
                                                 &axis_depart_dir[1], stop_mode, home_dist, conflict_dist);
    });
    KAR_LOG(status, "kar_get_axis_conflict_config_ex:CardNo:%d,Crd:%d,home_dist:%f,conflict_dist:%f,stop_mode:%d",
            CardNo, Crd, log_out(home_dist), log_out(conflict_dist), log_out(stop_mode));
    return status;
}

uint16_t kar_axis_conflict_config_en_ex(uint16_t CardNo, uint16_t Crd, uint16_t enable) {
    if (card_ctx(CardNo) == nullptr) return kBadCard;
    // A separate command from the one that stores the axes and distances: setting the
    // configuration sends no enable, and this call leaves the configuration alone.
    const uint16_t status =
        with_card(CardNo, [&](CardContext& c) { return cardcmd::Safety_SetAxisConflictEnableEx(&c, Crd, enable); });
    KAR_LOG(status, "kar_set_axis_conflict_config_ex:CardNo:%d,Crd:%d,enable:%d", CardNo, Crd, enable);
    return status;
}

uint16_t kar_get_axis_conflict_config_en_ex(uint16_t CardNo, uint16_t Crd, uint16_t* enable) {
    if (card_ctx(CardNo) == nullptr) return kBadCard;
    const uint16_t status = with_card(CardNo, [&](CardContext& c) -> uint16_t {
        // The caller's pointer is handed to the command directly, with no local copy in between,
        // so it has to be tested first.
        if (enable == nullptr) return kBadArgument;
        return cardcmd::Safety_GetAxisConflictEnableEx(&c, Crd, enable);
    });
    KAR_LOG(status, "kar_get_axis_conflict_config_en:CardNo:%d,Crd:%d,enable:%d", CardNo, Crd, log_out(enable));
    return status;
}

// ---- position range limit ----
uint16_t kar_set_position_range_limit(uint16_t CardNo, uint16_t axis, uint16_t enable) {
    if (card_ctx(CardNo) == nullptr) return kBadCard;
    const uint16_t status = with_card(CardNo, [&](CardContext& c) -> uint16_t {
        // The parameter is one byte wide. A value of 256 would be cut to 0 and switch the limit
        // off when the caller asked for something else.
        if (enable > UINT8_MAX) return kBadArgument;
        // The axis is not tested here but goes to param_set_as as the parameter's index, and its
        // status is returned as it is.
        return param_set_as<uint8_t>(c, cardcmd::param::kPositionRangeLimit, axis, enable);
    });
    KAR_LOG(status, "kar_set_position_range_limit:CardNo:%d,axis:%d,enable:%d", CardNo, axis, enable);
    return status;
}

uint16_t kar_get_position_range_limit(uint16_t CardNo, uint16_t axis, uint16_t* enable) {
    if (card_ctx(CardNo) == nullptr) return kBadCard;
    const uint16_t status = with_card(CardNo, [&](CardContext& c) -> uint16_t {
        // Once the pointer is good the output is cleared, so after a failed read the caller finds
        // 0 and not an old value.
        if (enable == nullptr) return kBadArgument;
        *enable = 0;
        uint8_t v = 0;
        // Read with param_read, which gives a status, so here a card that cannot be read is
        // reported to the caller, unlike in the collision zone switch's reader.
        const uint16_t s = param_read(c, cardcmd::param::kPositionRangeLimit, axis, &v);
        // The byte is widened into the caller's 16-bit variable only after a good read; otherwise
        // the 0 set above stays.
        if (s == kOk) *enable = v;
        return s;
    });
    KAR_LOG(status, "kar_get_position_range_limit:ConnectNo:%d,axis:%d,enable:%d", CardNo, axis, log_out(enable));
    return status;
}
