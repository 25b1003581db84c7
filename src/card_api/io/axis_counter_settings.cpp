// Further axis settings kept as card parameters: the extended alarm reaction, the latch output,
// encoder direction and counter reversal (main and extra counter), the pulse fraction, the
// follow-line, start-distance and path-fitting switches of a coordinate system, and the distances
// of a coordinate system's path from its start. A card number above 15 gives 9 at once, without a
// log line, except for the pulse fraction setter, whose line carries it.
#include "card_api/export_prelude.h"
#include "card_api/io/io_calls.h"
#include "card_api/param_exports.h"
#include "card_commands/leadscrew_comp.h"
#include "card_commands/param_ids.h"
#include "card_models/crd_common.h"

using mh::cardapi::has_second_item;
using mh::cardapi::param_get_export;
using mh::cardapi::param_index_fits;
using mh::cardapi::param_read;
using mh::cardapi::param_set;
using mh::cardapi::param_set_as;
using mh::cardapi::set_encoder_dir;
using mh::cardapi::with_bit7;

namespace {

// Callers hold the value in 16 bits while the parameter is a byte wide; the template argument is
// what selects the width that is written. Using this for a two-byte parameter would send the wrong
// size.
uint16_t set_u8(CardContext& c, uint16_t id, uint16_t index, uint16_t v) {
    return param_set_as<uint8_t>(c, id, index, v);
}
// A byte-wide parameter into a 16-bit value that may be null; the read's status.
uint16_t get_u8(CardContext& c, uint16_t id, uint16_t index, uint16_t* out) {
    // The read needs a one-byte target, as the pointer type gives the width. Passing the 16-bit
    // output directly would ask for two bytes.
    uint8_t raw = 0;
    const uint16_t status = param_read(c, id, index, &raw);
    // A good read widens the byte, so 7 arrives as 7; a failed one stores 255. Since 255 can also
    // be a real byte, only the returned status tells the two apart. A null out skips the store,
    // but the read has been made all the same.
    if (out != nullptr) *out = status == kOk ? raw : 0xFF;
    return status;
}

}  // namespace

uint16_t kar_set_alm_mode_ex(uint16_t CardNo, uint16_t axis, uint16_t enable, uint16_t alm_logic, uint16_t alm_action,
                             uint16_t alm_all) {
    // Looked up here only to leave before the log line; the context used for the writes comes from
    // with_card.
    if (card_ctx(CardNo) == nullptr) return kBadCard;
    const uint16_t status = with_card(CardNo, [&](CardContext& c) -> uint16_t {
        // Both bytes are checked before the first write; then each write is sent whatever the
        // earlier ones answered, and the first failure is the status.
        if (!mh::wire::fits_field<uint8_t>(enable) || !mh::wire::fits_field<uint8_t>(alm_logic)) return kBadArgument;
        // Only enable and alm_logic are limited to a byte: 256 in either is refused with nothing
        // written, while 256 in alm_action is passed on. As the four writes are separate, a
        // failure can leave the axis partly changed. If the second write fails and the others
        // succeed, three new values are in force and the second one's status is returned.
        models::FirstFailure first;
        first.take(set_u8(c, cardcmd::param::kAlmEnable, axis, enable));
        first.take(set_u8(c, cardcmd::param::kAlmLogic, axis, alm_logic));
        first.take(param_set(c, cardcmd::param::kAlmAction, axis, alm_action));
        first.take(param_set(c, cardcmd::param::kAlmAll, axis, alm_all));
        return first.status;
    });
    KAR_LOG(status, "kar_set_alm_mode_ex:CardNo:%d,axis:%d,enable:%d,alm_logic:%d,alm_action:%d,alm_all:%d", CardNo,
            axis, enable, alm_logic, alm_action, alm_all);
    return status;
}
uint16_t kar_get_alm_mode_ex(uint16_t CardNo, uint16_t axis, uint16_t* enable, uint16_t* alm_logic,
                             uint16_t* alm_action, uint16_t* alm_all) {
    if (card_ctx(CardNo) == nullptr) return kBadCard;
    // All four pointers must be given, even by a caller interested in one value. This refusal
    // leaves no log line, unlike a failed read further down.
    if (!all_given(enable, alm_logic, alm_action, alm_all)) return kBadArgument;
    const uint16_t status = with_card(CardNo, [&](CardContext& c) -> uint16_t {
        // The four values into locals, stopping at the first failed read; the caller's values
        // are written only when all four came.
        uint8_t en = 0, logic = 0;
        // The widths follow the setter: enable and logic are bytes, action and all are 16 bits.
        // They must be changed on both sides together, because param_read takes the size from the
        // type of the target.
        uint16_t action = 0, all = 0;
        uint16_t s = param_read(c, cardcmd::param::kAlmEnable, axis, &en);
        if (s == kOk) s = param_read(c, cardcmd::param::kAlmLogic, axis, &logic);
        if (s == kOk) s = param_read(c, cardcmd::param::kAlmAction, axis, &action);
        if (s == kOk) s = param_read(c, cardcmd::param::kAlmAll, axis, &all);
        // Leaving here keeps the caller's four variables as they were. If the third read fails,
        // the two values already fetched are dropped.
        if (s != kOk) return s;
        if (enable != nullptr) *enable = en;
        if (alm_logic != nullptr) *alm_logic = logic;
        if (alm_action != nullptr) *alm_action = action;
        if (alm_all != nullptr) *alm_all = all;
        return kOk;
    });
    // After a failed read this prints what the caller's variables held before the call, so the
    // values in the line mean something only together with a good status.
    KAR_LOG(status, "kar_get_alm_mode_ex:CardNo:%d,axis:%d,enable:%d,alm_logic:%d,alm_action:%d,alm_all:%d", CardNo,
            axis, log_out(enable), log_out(alm_logic), log_out(alm_action), log_out(alm_all));
    return status;
}

uint16_t kar_SetLtcOutMode(uint16_t CardNo, uint16_t axis, uint16_t enable, uint16_t bitno) {
    if (card_ctx(CardNo) == nullptr) return kBadCard;
    const uint16_t status = models::q7216_SetLtcOutMode(CardNo, axis, enable, bitno);
    KAR_LOG(status, "kar_SetLtcOutMode:CardNo:%d,axis:%d,enable:%d,bitno:%d", CardNo, axis, enable, bitno);
    return status;
}
// Hands its pointers on without a check or a log line of its own; the answer is wholly that of the
// back-end.
uint16_t kar_GetLtcOutMode(uint16_t CardNo, uint16_t axis, uint16_t* enable, uint16_t* bitno) {
    return models::q7216_GetLtcOutMode(CardNo, axis, enable, bitno);
}

// A definition with a qualified name needs an earlier declaration in mh::cardapi, so a change to
// the parameters has to be made there too. The exported function below only forwards here, and the
// log line therefore carries the exported name.
uint16_t mh::cardapi::set_encoder_dir(uint16_t CardNo, uint16_t axis, uint16_t dir) {
    if (card_ctx(CardNo) == nullptr) return kBadCard;
    const uint16_t status =
        with_card(CardNo, [&](CardContext& c) { return set_u8(c, cardcmd::param::kEncoderDir, axis, dir); });
    KAR_LOG(status, "kar_set_encoder_dir:CardNo:%d,axis:%d,dir:%d", CardNo, axis, dir);
    return status;
}

uint16_t kar_set_encoder_dir(uint16_t CardNo, uint16_t axis, uint16_t dir) {
    return set_encoder_dir(CardNo, axis, dir);
}
uint16_t kar_get_encoder_dir(uint16_t CardNo, uint16_t axis, uint16_t* dir) {
    if (card_ctx(CardNo) == nullptr) return kBadCard;
    // The byte template argument matches the width that the setter writes through set_u8, although
    // the caller's variable has 16 bits.
    return param_get_export<uint8_t>({"kar_get_encoder_dir", "axis", "dir"}, cardcmd::param::kEncoderDir, CardNo, axis,
                                     dir);
}

uint16_t kar_set_counter_reverse(uint16_t CardNo, uint16_t axis, uint16_t reverse) {
    if (card_ctx(CardNo) == nullptr) return kBadCard;
    // Writes the main counter, using the plain axis number as index. The extra counter lives under
    // the same parameter id, so the index alone separates them.
    const uint16_t status =
        with_card(CardNo, [&](CardContext& c) { return set_u8(c, cardcmd::param::kCounterReverse, axis, reverse); });
    KAR_LOG(status, "kar_set_counter_reverse:CardNo:%d,axis:%d,reverse:%d", CardNo, axis, reverse);
    return status;
}
uint16_t kar_get_counter_reverse(uint16_t CardNo, uint16_t axis, uint16_t* reverse) {
    return with_card(CardNo, [&](CardContext& c) -> uint16_t {
        // An axis that does not fit the parameter's index is refused before the read, as the
        // status of the read itself is not returned.
        if (!param_index_fits({cardcmd::param::kCounterReverse}, axis)) return kBadArgument;
        // The read's status is dropped, so the call answers kOk either way and a failed read shows
        // only as 255 in reverse. A null reverse is accepted and simply receives nothing.
        get_u8(c, cardcmd::param::kCounterReverse, axis, reverse);
        return kOk;
    });
}
// The extra counter of an axis is its index with bit 7 set: an axis of 128 or more has none.
uint16_t kar_set_extra_counter_reverse(uint16_t CardNo, uint16_t axis, uint16_t reverse) {
    if (card_ctx(CardNo) == nullptr) return kBadCard;
    const uint16_t status = with_card(CardNo, [&](CardContext& c) -> uint16_t {
        // Axis 3 maps to index 131 and axis 127 to 255, the last one possible. Without this check
        // axis 131, whose bit 7 is already set, would reach the extra counter of axis 3.
        if (!has_second_item(axis)) return kBadArgument;
        return set_u8(c, cardcmd::param::kCounterReverse, with_bit7(axis), reverse);
    });
    KAR_LOG(status, "kar_set_counter_reverse:CardNo:%d,axis:%d,reverse:%d", CardNo, axis, reverse);
    return status;
}
uint16_t kar_get_extra_counter_reverse(uint16_t CardNo, uint16_t axis, uint16_t* reverse) {
    return with_card(CardNo, [&](CardContext& c) -> uint16_t {
        // Same limit as in the setter, so that both reach the same counter. What follows behaves
        // like the main counter's getter: kOk after the check, with 255 standing for a failed
        // read.
        if (!has_second_item(axis)) return kBadArgument;
        get_u8(c, cardcmd::param::kCounterReverse, with_bit7(axis), reverse);
        return kOk;
    });
}

uint16_t kar_set_pulse_fractional_number(uint16_t CardNo, uint16_t axis, uint16_t number) {
    // There is no early lookup here, so the status from with_card is logged whatever it is.
    const uint16_t status =
        with_card(CardNo, [&](CardContext& c) { return set_u8(c, cardcmd::param::kPulseFraction, axis, number); });
    KAR_LOG(status, "kar_set_pulse_fractional_number:CardNo:%d,axis:%d,number:%d", CardNo, axis, number);
    return status;
}
// A failed read hands back 255 with the read's status.
uint16_t kar_get_pulse_fractional_number(uint16_t CardNo, uint16_t axis, uint16_t* number) {
    if (card_ctx(CardNo) == nullptr) return kBadCard;
    const uint16_t status = with_card(CardNo, [&](CardContext& c) -> uint16_t {
        // The null test is made inside the lambda so that its kBadArgument takes the normal way
        // out through the log line. Here the status of the read is passed on, unlike in the
        // counter reversal getters.
        return number == nullptr ? kBadArgument : get_u8(c, cardcmd::param::kPulseFraction, axis, number);
    });
    KAR_LOG(status, "kar_get_pulse_fractional_number:CardNo:%d,axis:%d,number:%d", CardNo, axis, log_out(number));
    return status;
}

uint16_t kar_axis_follow_line_enable(uint16_t CardNo, uint16_t Crd, uint16_t enable) {
    // Crd is used directly as the parameter index, without the legacy mapping that the
    // start-distance flag applies.
    return with_card(CardNo, [&](CardContext& c) { return set_u8(c, cardcmd::param::kFollowLine, Crd, enable); });
}
uint16_t kar_get_axis_follow_line_enable(uint16_t CardNo, uint16_t Crd, uint16_t* enable) {
    return with_card(CardNo, [&](CardContext& c) -> uint16_t {
        // Both the pointer and the index are checked first, because past this point the call
        // returns kOk even if the read fails; enable then holds 255.
        if (!all_given(enable) || !param_index_fits({cardcmd::param::kFollowLine}, Crd)) return kBadArgument;
        get_u8(c, cardcmd::param::kFollowLine, Crd, enable);
        return kOk;
    });
}
uint16_t kar_set_start_distance_flag(uint16_t CardNo, uint16_t Crd, uint16_t flag) {
    return with_card(CardNo, [&](CardContext& c) {
        // The mapping depends on the card, so it has to be done inside the lambda where the
        // context exists. The distance query below maps Crd in the same way, which keeps both
        // calls on the same coordinate system.
        return set_u8(c, cardcmd::param::kStartDistance, mh::models::map_legacy_crd(c, Crd), flag);
    });
}
uint16_t kar_set_path_fitting_enable(uint16_t CardNo, uint16_t Crd, uint16_t enable) {
    return with_card(CardNo, [&](CardContext& c) { return set_u8(c, cardcmd::param::kPathFitting, Crd, enable); });
}
uint16_t kar_get_distance_to_start(uint16_t CardNo, uint16_t Crd, double* Dist1, double* Dist2, int32_t Index) {
    return with_card(CardNo, [&](CardContext& c) -> uint16_t {
        if (!all_given(Dist1, Dist2)) return kBadArgument;
        const uint16_t crd = mh::models::map_legacy_crd(c, Crd);
        // Index goes to the command as a signed value with no range check here. Note that it comes
        // before the two output pointers in this call but after them in the exported signature.
        return cardcmd::Motion_GetDistanceToStart(&c, crd, Index, Dist1, Dist2);
    });
}
