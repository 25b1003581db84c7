// Latch units and software latch units of the newer firmware, their stop-axis lists and the
// output pulsed on a capture. Each call is one request; the card keeps the state.
#include <cmath>
#include <initializer_list>

#include "card_api/export_prelude.h"
#include "card_commands/latch_units.h"
#include "platform/numeric.h"
#include "wire/bytes.h"

namespace {

namespace cc = mh::cardcmd;

// Unit numbers, modes, enables and logic are bytes on the card; a larger number would address
// another unit, even where a request carries it in a wider field.
bool bytes_fit(std::initializer_list<uint16_t> values) {
    // The parameters arrive as 16-bit values, so they are compared before anything narrows them:
    // 256 cut to a byte would be 0 and name the first unit, whereas here 256 > 255 ends the call.
    // With {3, 0, 256} the first two pass and the third makes the whole set fail.
    for (uint16_t v : values)
        if (v > UINT8_MAX) return false;
    // An empty list also ends here and counts as fitting.
    return true;
}
using mh::wire::finite_f32;

// Writes an output the caller may leave out by passing null. T is deduced from both arguments and
// the two must agree, so a uint8_t value going to a uint16_t pointer needs the type spelled out,
// as in put<uint16_t>(ltc_mode, mode).
template <class T>
void put(T* out, T v) {
    if (out != nullptr) *out = v;
}

// The calls both kinds of unit share; `soft` picks the software unit's command and log name.

uint16_t unit_set_source(bool soft, uint16_t CardNo, uint16_t latch, uint16_t axis, uint16_t ltc_source) {
    // The card is looked up before the arguments are tested, so a call with both a bad card number
    // and a bad latch reports kBadCard. Both early returns come before the log call, so a call
    // refused here leaves no line from it.
    CardContext* c = card_ctx(CardNo);
    if (c == nullptr) return kBadCard;
    // Of the three values, latch alone is held to a byte; axis and ltc_source go on to the command
    // as given.
    if (!bytes_fit({latch})) return kBadArgument;
    const uint16_t status = soft ? cc::SoftLatchUnit_SetSource(c, latch, axis, ltc_source)
                                 : cc::LatchUnit_SetSource(c, latch, axis, ltc_source);
    // The branches have no braces, so the log macro has to expand to a single statement or the
    // else would no longer pair with this if. The same holds for the other soft/else log pairs
    // below.
    if (soft)
        KAR_LOG_ENABLED_OR_FAIL(status, "kar_softltc_set_source:CardNo:%d,latch:%d,axis:%d,ltc_source:%d", CardNo,
                                latch, axis, ltc_source);
    else
        KAR_LOG_ENABLED_OR_FAIL(status, "kar_ltc_set_source:CardNo:%d,latch:%d,axis:%d,ltc_source:%d", CardNo, latch,
                                axis, ltc_source);
    return status;
}

// Reads through a local first and copies it out on kOk, so a failed request leaves the caller's
// ltc_source as it was. A null ltc_source is accepted: the request still runs and its status is
// returned.
uint16_t unit_get_source(bool soft, uint16_t CardNo, uint16_t latch, uint16_t axis, uint16_t* ltc_source) {
    CardContext* c = card_ctx(CardNo);
    if (c == nullptr) return kBadCard;
    if (!bytes_fit({latch})) return kBadArgument;
    // The command answers in 32 bits while the output has 16, so the copy below keeps the low 16
    // bits: 3 stays 3, but 65537 would come out as 1.
    int32_t v = 0;
    // The read commands take soft as an argument, unlike the set and reset commands, which have a
    // separate function for each kind of unit.
    const uint16_t status = cc::LatchUnit_GetSource(c, soft, latch, axis, &v);
    // not sent: an output handed to the caller
    if (status == kOk) put(ltc_source, static_cast<uint16_t>(v));
    if (soft)
        KAR_LOG_ENABLED_OR_FAIL(status, "kar_softltc_get_source:CardNo:%d,latch:%d,axis:%d,ltc_source:%d", CardNo,
                                latch, axis, log_out(ltc_source));
    else
        KAR_LOG_ENABLED_OR_FAIL(status, "kar_ltc_get_source:CardNo:%d,latch:%d,axis:%d,ltc_source:%d", CardNo, latch,
                                axis, log_out(ltc_source));
    return status;
}

uint16_t unit_reset(bool soft, uint16_t CardNo, uint16_t latch) {
    CardContext* c = card_ctx(CardNo);
    if (c == nullptr) return kBadCard;
    if (!bytes_fit({latch})) return kBadArgument;
    const uint16_t unit = latch;
    // Reset names a unit and no axis, so it cannot be narrowed to one axis of the unit from here.
    const uint16_t status = soft ? cc::SoftLatchUnit_Reset(c, unit) : cc::LatchUnit_Reset(c, unit);
    if (soft) KAR_LOG_ENABLED_OR_FAIL(status, "kar_softltc_reset:CardNo:%d,latch:%d", CardNo, latch);
    else KAR_LOG_ENABLED_OR_FAIL(status, "kar_ltc_reset:CardNo:%d,latch:%d", CardNo, latch);
    return status;
}

uint16_t unit_get_number(bool soft, uint16_t CardNo, uint16_t latch, uint16_t axis, int32_t* number) {
    CardContext* c = card_ctx(CardNo);
    if (c == nullptr) return kBadCard;
    if (!bytes_fit({latch})) return kBadArgument;
    // Same width as the output, so the count is passed on without a cast, sign included.
    int32_t v = 0;
    const uint16_t status = cc::LatchUnit_GetNumber(c, soft, latch, axis, &v);
    if (status == kOk) put(number, v);
    // A missing out-value shows as -1.
    const int32_t shown = number != nullptr ? *number : -1;
    if (soft)
        KAR_LOG_ENABLED_OR_FAIL(status, "kar_softltc_get_number:CardNo:%d,latch:%d,axis:%d,number:%d", CardNo, latch,
                                axis, shown);
    else
        KAR_LOG_ENABLED_OR_FAIL(status, "kar_ltc_get_number:CardNo:%d,latch:%d,axis:%d,number:%d", CardNo, latch, axis,
                                shown);
    return status;
}

uint16_t unit_get_value(bool soft, uint16_t CardNo, uint16_t latch, uint16_t axis, double* value) {
    CardContext* c = card_ctx(CardNo);
    if (c == nullptr) return kBadCard;
    if (!bytes_fit({latch})) return kBadArgument;
    // The value is copied out as the command delivers it; no scaling by an axis equivalent takes
    // place at this level.
    double v = 0;
    const uint16_t status = cc::LatchUnit_GetValue(c, soft, latch, axis, &v);
    if (status == kOk) put(value, v);
    if (soft)
        KAR_LOG_ENABLED_OR_FAIL(status, "kar_softltc_get_value_unit:CardNo:%d,latch:%d,axis:%d,value:%f", CardNo, latch,
                                axis, log_out(value));
    else
        KAR_LOG(status, "kar_ltc_get_value_unit:CardNo:%d,latch:%d,axis:%d,value:%f", CardNo, latch, axis,
                log_out(value));
    return status;
}

}  // namespace

// ---- latch units ----

MH_API uint16_t kar_ltc_set_mode(uint16_t CardNo, uint16_t latch, uint16_t ltc_mode, uint16_t ltc_source,
                                 double filter) {
    CardContext* c = card_ctx(CardNo);
    if (c == nullptr) return kBadCard;
    // Here ltc_source must fit a byte along with latch and ltc_mode, so 256 is refused before a
    // request is made. The filter has to pass finite_f32 too; one failed test is enough for
    // kBadArgument.
    if (!bytes_fit({latch, ltc_mode, ltc_source}) || !finite_f32(filter)) return kBadArgument;
    const uint16_t status = cc::LatchUnit_SetMode(c, latch, ltc_mode, ltc_source, filter);
    KAR_LOG_ENABLED_OR_FAIL(status, "kar_ltc_set_mode:CardNo:%d,latch:%d,ltc_mode:%d,ltc_source:%d,filter:%f", CardNo,
                            latch, ltc_mode, ltc_source, filter);
    return status;
}

MH_API uint16_t kar_ltc_get_mode(uint16_t CardNo, uint16_t latch, uint16_t* ltc_mode, uint16_t* ltc_logic,
                                 double* filter) {
    CardContext* c = card_ctx(CardNo);
    if (c == nullptr) return kBadCard;
    if (!bytes_fit({latch})) return kBadArgument;
    // Mode and logic come back as bytes but the interface hands them out as 16-bit values, hence
    // the separate locals and the widening below.
    uint8_t mode = 0, logic = 0;
    double f = 0;
    const uint16_t status = cc::LatchUnit_GetMode(c, latch, &mode, &logic, &f);
    // The three outputs are written together or not at all, so a caller never sees a new mode
    // beside an old filter. Each may be null on its own without affecting the others.
    if (status == kOk) {
        put<uint16_t>(ltc_mode, mode);
        put<uint16_t>(ltc_logic, logic);
        put(filter, f);
    }
    // Since the outputs may be null, they reach the log through log_out and are not dereferenced
    // here.
    KAR_LOG_ENABLED_OR_FAIL(status, "kar_ltc_get_mode:CardNo:%d,latch:%d,ltc_mode:%d,ltc_logic:%d,filter:%f", CardNo,
                            latch, log_out(ltc_mode), log_out(ltc_logic), log_out(filter));
    return status;
}

MH_API uint16_t kar_ltc_set_source(uint16_t CardNo, uint16_t latch, uint16_t axis, uint16_t ltc_source) {
    // The false picks the latch unit; kar_softltc_set_source makes the same call with true, so a
    // change in the shared helper alters both exports.
    return unit_set_source(false, CardNo, latch, axis, ltc_source);
}

MH_API uint16_t kar_ltc_get_source(uint16_t CardNo, uint16_t latch, uint16_t axis, uint16_t* ltc_source) {
    return unit_get_source(false, CardNo, latch, axis, ltc_source);
}

MH_API uint16_t kar_ltc_reset(uint16_t CardNo, uint16_t latch) { return unit_reset(false, CardNo, latch); }

MH_API uint16_t kar_ltc_get_number(uint16_t CardNo, uint16_t latch, uint16_t axis, int32_t* number) {
    return unit_get_number(false, CardNo, latch, axis, number);
}

MH_API uint16_t kar_ltc_get_value_unit(uint16_t CardNo, uint16_t latch, uint16_t axis, double* value) {
    return unit_get_value(false, CardNo, latch, axis, value);
}

MH_API uint16_t kar_set_latch_stop_axis(uint16_t CardNo, uint16_t latch, uint16_t num, const uint16_t* axislist) {
    CardContext* c = card_ctx(CardNo);
    if (c == nullptr) return kBadCard;
    // A count of 0 passes, but axislist must be non-null even then. A count equal to
    // kLtcStopAxesMax is still accepted.
    if (!bytes_fit({latch}) || num > cc::kLtcStopAxesMax || axislist == nullptr) return kBadArgument;
    const uint16_t status = cc::LatchUnit_SetStopAxis(c, latch, num, axislist);
    // The log shows the first axis alone, and 0 when num is 0, so an empty list is not read for
    // it.
    KAR_LOG_ENABLED_OR_FAIL(status, "kar_set_latch_stop_axis:CardNo:%d,latch:%d,num:%d,axislist[0]:%d", CardNo, latch,
                            num, num != 0 ? axislist[0] : 0);
    return status;
}

MH_API uint16_t kar_get_latch_stop_axis(uint16_t CardNo, uint16_t latch, uint16_t* num, uint16_t* axislist) {
    CardContext* c = card_ctx(CardNo);
    if (c == nullptr) return kBadCard;
    // Unlike the other getters, both outputs are required: they go straight to the command with no
    // locals between, and the log below dereferences num whatever the status.
    if (!bytes_fit({latch}) || num == nullptr || axislist == nullptr) return kBadArgument;
    const uint16_t status = cc::LatchUnit_GetStopAxis(c, latch, num, axislist);
    KAR_LOG_ENABLED_OR_FAIL(status, "kar_get_latch_stop_axis:CardNo:%d,latch:%d,num:%d", CardNo, latch, *num);
    return status;
}

MH_API uint16_t kar_ltc_set_outbit(uint16_t CardNo, uint16_t latch, uint16_t enable, uint16_t bitno, uint16_t logic,
                                   double delaytime_s, double outtime_s) {
    CardContext* c = card_ctx(CardNo);
    if (c == nullptr) return kBadCard;
    // bitno is left out of the byte test and keeps its 16 bits, so bit 300 passes while an enable
    // or logic of 300 is refused. Both times must pass all_finite before the request is built.
    if (!bytes_fit({latch, enable, logic}) || !mh::platform::all_finite({delaytime_s, outtime_s})) return kBadArgument;
    const uint16_t status = cc::LatchUnit_SetOutbit(c, latch, enable, bitno, logic, delaytime_s, outtime_s);
    KAR_LOG(status, "kar_ltc_set_outbit:CardNo:%d,latch:%d,enable:%d,bitno:%d,logic:%d,delaytime_s:%f,outtime_s:%f",
            CardNo, latch, enable, bitno, logic, delaytime_s, outtime_s);
    return status;
}

MH_API uint16_t kar_ltc_get_outbit(uint16_t CardNo, uint16_t latch, uint16_t* enable, uint16_t* bitno, uint16_t* logic,
                                   double* delaytime_s, double* outtime_s) {
    CardContext* c = card_ctx(CardNo);
    if (c == nullptr) return kBadCard;
    if (!bytes_fit({latch})) return kBadArgument;
    // The locals have the same types as the outputs, so put needs no explicit type below.
    uint16_t e = 0, b = 0, l = 0;
    double d = 0, o = 0;
    const uint16_t status = cc::LatchUnit_GetOutbit(c, latch, &e, &b, &l, &d, &o);
    // On failure all five outputs keep what the caller had in them.
    if (status == kOk) {
        put(enable, e);
        put(bitno, b);
        put(logic, l);
        put(delaytime_s, d);
        put(outtime_s, o);
    }
    KAR_LOG(status, "kar_ltc_get_outbit:CardNo:%d,latch:%d,enable:%d,bitno:%d,logic:%d,delaytime_s:%f,outtime_s:%f",
            CardNo, latch, log_out(enable), log_out(bitno), log_out(logic), log_out(delaytime_s), log_out(outtime_s));
    return status;
}

// ---- software latch units ----

MH_API uint16_t kar_softltc_set_mode(uint16_t CardNo, uint16_t latch, uint16_t ltc_enable, uint16_t ltc_mode,
                                     uint16_t ltc_inbit, uint16_t ltc_logic, double filter) {
    CardContext* c = card_ctx(CardNo);
    if (c == nullptr) return kBadCard;
    // ltc_inbit is the one integer besides the card number that is not held to a byte here; it is
    // passed on at its full 16 bits.
    if (!bytes_fit({latch, ltc_enable, ltc_mode, ltc_logic}) || !finite_f32(filter)) return kBadArgument;
    const uint16_t status = cc::SoftLatchUnit_SetMode(c, latch, ltc_enable, ltc_mode, ltc_inbit, ltc_logic, filter);
    KAR_LOG_ENABLED_OR_FAIL(
        status, "kar_softltc_set_mode:CardNo:%d,latch:%d,ltc_enable:%d,ltc_mode:%d,ltc_inbit:%d,ltc_logic:%d,filter:%f",
        CardNo, latch, ltc_enable, ltc_mode, ltc_inbit, ltc_logic, filter);
    return status;
}

MH_API uint16_t kar_softltc_get_mode(uint16_t CardNo, uint16_t latch, uint16_t* ltc_enable, uint16_t* ltc_mode,
                                     uint16_t* ltc_inbit, uint16_t* ltc_logic, double* filter) {
    CardContext* c = card_ctx(CardNo);
    if (c == nullptr) return kBadCard;
    if (!bytes_fit({latch})) return kBadArgument;
    // Enable, mode and logic are read as bytes, the input bit as 16 bits. That is why the copy of
    // ltc_inbit below does without the explicit type the other three need.
    uint8_t e = 0, m = 0, l = 0;
    uint16_t bit = 0;
    double f = 0;
    const uint16_t status = cc::SoftLatchUnit_GetMode(c, latch, &e, &m, &bit, &l, &f);
    if (status == kOk) {
        put<uint16_t>(ltc_enable, e);
        put<uint16_t>(ltc_mode, m);
        put(ltc_inbit, bit);
        put<uint16_t>(ltc_logic, l);
        put(filter, f);
    }
    KAR_LOG_ENABLED_OR_FAIL(
        status, "kar_softltc_get_mode:CardNo:%d,latch:%d,ltc_enable:%d,ltc_mode:%d,ltc_inbit:%d,ltc_logic:%d,filter:%f",
        CardNo, latch, log_out(ltc_enable), log_out(ltc_mode), log_out(ltc_inbit), log_out(ltc_logic), log_out(filter));
    return status;
}

MH_API uint16_t kar_softltc_set_source(uint16_t CardNo, uint16_t latch, uint16_t axis, uint16_t ltc_source) {
    // True sends the call to the software unit's own command and logs it under the kar_softltc
    // name; the checks are those of the latch unit.
    return unit_set_source(true, CardNo, latch, axis, ltc_source);
}

MH_API uint16_t kar_softltc_get_source(uint16_t CardNo, uint16_t latch, uint16_t axis, uint16_t* ltc_source) {
    return unit_get_source(true, CardNo, latch, axis, ltc_source);
}

MH_API uint16_t kar_softltc_reset(uint16_t CardNo, uint16_t latch) { return unit_reset(true, CardNo, latch); }

MH_API uint16_t kar_softltc_get_number(uint16_t CardNo, uint16_t latch, uint16_t axis, int32_t* number) {
    return unit_get_number(true, CardNo, latch, axis, number);
}

MH_API uint16_t kar_softltc_get_value_unit(uint16_t CardNo, uint16_t latch, uint16_t axis, double* value) {
    return unit_get_value(true, CardNo, latch, axis, value);
}
