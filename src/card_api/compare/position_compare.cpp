// Single-axis position compare of the card interface: the one-point compare and the CMP pin,
// the high-speed compare units in pulses (through the back-ends) and in units (the newer
// requests), linear runs streamed under the card mutex, and the small related settings: the
// overlap configuration, PSO delay, gap-compare spacing, logic analyzer and command position.
#include <cmath>
#include <utility>
#include <vector>

#include "card_api/export_prelude.h"
#include "card_api/param_exports.h"
#include "card_commands/card_params.h"
#include "card_commands/compare.h"
#include "card_commands/motion_extended.h"
#include "card_commands/param_ids.h"
#include "card_models/compare_rules.h"
#include "platform/numeric.h"

using mh::cardapi::param_index_fits;
using mh::cardapi::param_read;
using mh::cardapi::param_set;
using mh::cardapi::param_set_as;
using mh::cardapi::param_set_export;

namespace {

namespace cc = mh::cardcmd;

// Unit numbers run from 0 to 5. The bound is shared by the unit-based liner and state calls and by
// both overlap calls, which test it through hcmp_valid before they send a request.
constexpr uint16_t kHcmpUnits = 6;

// hcmp is unsigned, so the upper bound is the whole test: 5 passes, 6 is refused, and a caller's
// -1 arrives as 65535 and is refused too.
bool hcmp_valid(uint16_t hcmp) { return hcmp < kHcmpUnits; }
// Takes callables that each return a status and runs them in argument order up to the first that
// is not kOk, whose status becomes the result. The order in which callers list their lambdas is
// therefore the order of the card requests.
template <class... Steps>
uint16_t in_order(Steps&&... steps) {
    return mh::models::compare_in_order(std::forward<Steps>(steps)...);
}
// Reads a byte-sized parameter into a 16-bit output, so the caller's uint16_t variables can be
// filled directly. The three read helpers differ only in the width they ask the card for, which
// has to match the parameter.
uint16_t read_u8(CardContext& c, uint16_t id, uint16_t index, uint16_t* out) {
    return mh::models::compare_read_u8(&c, id, index, out);
}
uint16_t read_u16(CardContext& c, uint16_t id, uint16_t index, uint16_t* out) {
    return mh::models::compare_read_u16(&c, id, index, out);
}
uint16_t read_i32(CardContext& c, uint16_t id, uint16_t index, int32_t* out) {
    return mh::models::compare_read_i32(&c, id, index, out);
}

// The three f64 of 472 (current point, remained points, state) into the caller's outputs.
uint16_t state_unit(CardContext& c, uint16_t hcmp, int32_t* remained, double* current, int32_t* state) {
    // The request fills this local array first, so a failure returns before any output is touched.
    // Position in the array decides the meaning: {12.5, 3, 1} gives current 12.5, remained 3 and
    // state 1, although the parameter list puts remained first.
    double v[cc::kHcmpStateUnitValues] = {};
    const uint16_t s = cc::Compare_GetHcmpStateUnit(&c, hcmp, v);
    if (s != kOk) return s;
    // Each output may be null and is then skipped. Only the current point stays a double; the
    // other two also arrive as f64 but are narrowed to int32 by host_i32.
    if (current != nullptr) *current = v[0];
    if (remained != nullptr) *remained = host_i32(v[1]);
    if (state != nullptr) *state = host_i32(v[2]);
    return s;
}

}  // namespace

// ---- one-point compare and CMP pin ----

MH_API uint16_t kar_set_cmp_config(uint16_t CardNo, uint16_t axis, int32_t cmp_pos, uint16_t cmp_source,
                                   uint16_t cmp_logic) {
    // The status is kept in a local so that the log can record it together with the arguments, and
    // it is then returned unchanged. The other logging wrappers here follow the same pattern.
    const uint16_t status = models::q7216_set_cmp_config(CardNo, axis, cmp_pos, cmp_source, cmp_logic);
    KAR_LOG(status, "kar_set_cmp_config:CardNo:%d,axis:%d,cmp_pos:%d,cmp_source:%d,cmp_logic:%d", CardNo, axis, cmp_pos,
            cmp_source, cmp_logic);
    return status;
}
MH_API uint16_t kar_get_cmp_config(uint16_t CardNo, uint16_t axis, int32_t* cmp_pos, uint16_t* cmp_source,
                                   uint16_t* cmp_logic) {
    const uint16_t status = models::q7216_get_cmp_config(CardNo, axis, cmp_pos, cmp_source, cmp_logic);
    // The outputs are pointers, so they pass through log_out to be logged as values, and only
    // after the back-end call has had its chance to fill them. Logging before the call would show
    // stale contents.
    KAR_LOG(status, "kar_get_cmp_config:CardNo:%d,axis:%d,cmp_pos:%d,cmp_source:%d,cmp_logic:%d", CardNo, axis,
            log_out(cmp_pos), log_out(cmp_source), log_out(cmp_logic));
    return status;
}
MH_API uint16_t kar_set_cmp_enable(uint16_t CardNo, uint16_t hcmp, uint16_t cmp_enable) {
    // Reaches the same back-end function as kar_set_HCMP_Enable; the difference is that this entry
    // logs the call. A change to that back-end shows up through both exports.
    const uint16_t status = models::q7216_config_CMP_PIN(CardNo, hcmp, cmp_enable);
    KAR_LOG(status, "kar_set_cmp_enable:CardNo:%d,hcmp:%d,cmp_enable:%d", CardNo, hcmp, cmp_enable);
    return status;
}
MH_API uint16_t kar_get_cmp_enable(uint16_t CardNo, uint16_t hcmp, uint16_t* cmp_enable) {
    const uint16_t status = models::q7216_get_config_CMP_PIN(CardNo, hcmp, cmp_enable);
    KAR_LOG(status, "kar_get_cmp_enable:CardNo:%d,hcmp:%d,cmp_enable:%d", CardNo, hcmp, log_out(cmp_enable));
    return status;
}
MH_API uint16_t kar_set_HCMP_Enable(uint16_t CardNo, uint16_t axis, uint16_t enable) {
    // The argument called axis here lands in the same back-end position that kar_set_cmp_enable
    // fills with hcmp, so both exports address the same setting for the same number.
    return models::q7216_config_CMP_PIN(CardNo, axis, enable);
}
MH_API uint16_t kar_get_HCMP_Enable(uint16_t CardNo, uint16_t axis, uint16_t* enable) {
    return models::q7216_get_config_CMP_PIN(CardNo, axis, enable);
}
MH_API uint16_t kar_set_HCMP_Mode(uint16_t CardNo, uint16_t axis, uint16_t CmpAxis, uint16_t CmpMode,
                                  uint16_t CmpSource, int32_t CmpTime) {
    // Passes everything through in the same order and returns the back-end's status as it is,
    // without a log entry. Argument checks, including those on the card number, are left to the
    // back-end.
    return models::q7216_set_cmp_config_extern(CardNo, axis, CmpAxis, CmpMode, CmpSource, CmpTime);
}
MH_API uint16_t kar_get_HCMP_Mode(uint16_t CardNo, uint16_t axis, uint16_t* CmpAxis, uint16_t* CmpMode,
                                  uint16_t* CmpSource, int32_t* CmpTime) {
    return models::q7216_get_cmp_config_extern(CardNo, axis, CmpAxis, CmpMode, CmpSource, CmpTime);
}
MH_API uint16_t kar_HCMP_FifoTable(uint16_t CardNo, uint16_t axis, int32_t count, const int32_t* table) {
    // The table pointer and count go on together and unread; nothing here looks at an entry or
    // compares count with the length of the table.
    return models::q7216_CmpFifoTable(CardNo, axis, count, table);
}
MH_API uint16_t kar_set_HCMP_LinerPara(uint16_t CardNo, uint16_t axis, int32_t first, int32_t second) {
    return models::q7216_set_CmpLiner(CardNo, axis, first, second);
}
// The context is looked up only to choose the back-end: newer_set picks the q9623 family,
// otherwise the q7216 one is used. Both take the card number, not the context. An unknown card
// ends with kBadCard, which comes back through the same return value as the pin reading.
MH_API uint16_t kar_read_cmp_pin(uint16_t CardNo, uint16_t axis) {
    CardContext* c = card_ctx(CardNo);
    if (c == nullptr) return kBadCard;
    return newer_set(*c) ? models::q9623_read_CMP_PIN(CardNo, axis) : models::q7216_read_CMP_PIN(CardNo, axis);
}
MH_API uint16_t kar_write_cmp_pin(uint16_t CardNo, uint16_t axis, uint16_t on_off) {
    CardContext* c = card_ctx(CardNo);
    if (c == nullptr) return kBadCard;
    // Uses the same newer_set choice as kar_read_cmp_pin, so a pin is written and read back
    // through the same back-end family. Change the two selections together.
    return newer_set(*c) ? models::q9623_write_CMP_PIN(CardNo, axis, on_off)
                         : models::q7216_write_CMP_PIN(CardNo, axis, on_off);
}

// ---- high-speed compare, pulses ----

MH_API uint16_t kar_hcmp_set_mode(uint16_t CardNo, uint16_t hcmp, uint16_t cmp_mode) {
    const uint16_t status = models::q7216_hcmp_set_mode(CardNo, hcmp, cmp_mode);
    KAR_LOG(status, "kar_hcmp_set_mode:CardNo:%d,hcmp:%d,cmp_mode:%d", CardNo, hcmp, cmp_mode);
    return status;
}
MH_API uint16_t kar_hcmp_get_mode(uint16_t CardNo, uint16_t hcmp, uint16_t* cmp_mode) {
    const uint16_t status = models::q7216_hcmp_get_mode(CardNo, hcmp, cmp_mode);
    KAR_LOG(status, "kar_hcmp_get_mode:CardNo:%d,hcmp:%d,cmp_mode:%d", CardNo, hcmp, log_out(cmp_mode));
    return status;
}
MH_API uint16_t kar_hcmp_set_config(uint16_t CardNo, uint16_t hcmp, uint16_t axis, uint16_t cmp_source,
                                    uint16_t cmp_logic, int32_t time) {
    const uint16_t status = models::q7216_hcmp_set_config(CardNo, hcmp, axis, cmp_source, cmp_logic, time);
    KAR_LOG(status, "kar_hcmp_set_config:CardNo:%d,hcmp:%d,axis:%d,cmp_source:%d,cmp_logic:%d,time:%d", CardNo, hcmp,
            axis, cmp_source, cmp_logic, time);
    return status;
}
MH_API uint16_t kar_hcmp_get_config(uint16_t CardNo, uint16_t hcmp, uint16_t* axis, uint16_t* cmp_source,
                                    uint16_t* cmp_logic, int32_t* time) {
    const uint16_t status = models::q7216_hcmp_get_config(CardNo, hcmp, axis, cmp_source, cmp_logic, time);
    KAR_LOG(status, "kar_hcmp_get_config:CardNo:%d,hcmp:%d,axis:%d,cmp_source:%d,cmp_logic:%d,time:%d", CardNo, hcmp,
            log_out(axis), log_out(cmp_source), log_out(cmp_logic), log_out(time));
    return status;
}
MH_API uint16_t kar_hcmp_set_config_extern(uint16_t CardNo, uint16_t hcmp, uint16_t axis, uint16_t cmp_source,
                                           uint16_t cmp_logic, uint16_t cmp_mode, int32_t dist, int32_t time) {
    // Carries cmp_mode and dist in addition to the arguments of kar_hcmp_set_config, and hands all
    // of them to the back-end in one call instead of a separate kar_hcmp_set_mode.
    const uint16_t status =
        models::q7216_hcmp_set_config_ex(CardNo, hcmp, axis, cmp_source, cmp_logic, cmp_mode, dist, time);
    KAR_LOG(status,
            "q7216_hcmp_set_config_ex:CardNo:%d,hcmp:%d,axis:%d,cmp_source:%d,cmp_logic:%d,cmp_mode:%d,dist:%d,time:%d",
            CardNo, hcmp, axis, cmp_source, cmp_logic, cmp_mode, dist, time);
    return status;
}
MH_API uint16_t kar_hcmp_get_config_extern(uint16_t CardNo, uint16_t hcmp, uint16_t* axis, uint16_t* cmp_source,
                                           uint16_t* cmp_logic, uint16_t* cmp_mode, int32_t* dist, int32_t* time) {
    const uint16_t status =
        models::q7216_hcmp_get_config_ex(CardNo, hcmp, axis, cmp_source, cmp_logic, cmp_mode, dist, time);
    KAR_LOG(status,
            "q7216_hcmp_get_config_ex:CardNo:%d,hcmp:%d,axis:%d,cmp_source:%d,cmp_logic:%d,cmp_mode:%d,dist:%d,time:%d",
            CardNo, hcmp, log_out(axis), log_out(cmp_source), log_out(cmp_logic), log_out(cmp_mode), log_out(dist),
            log_out(time));
    return status;
}
MH_API uint16_t kar_hcmp_add_point(uint16_t CardNo, uint16_t hcmp, int32_t cmp_pos) {
    const uint16_t status = models::q7216_hcmp_add_point(CardNo, hcmp, cmp_pos);
    KAR_LOG(status, "kar_hcmp_add_point:CardNo:%d,hcmp:%d,cmp_pos:%d", CardNo, hcmp, cmp_pos);
    return status;
}
MH_API uint16_t kar_hcmp_set_liner(uint16_t CardNo, uint16_t hcmp, int32_t Increment, int32_t Count) {
    // Increment is a signed pulse count and Count the number of points; both are forwarded without
    // a range check. The unit variant, kar_hcmp_set_liner_unit, does its own checks because it
    // talks to the card directly.
    const uint16_t status = models::q7216_hcmp_set_liner(CardNo, hcmp, Increment, Count);
    KAR_LOG(status, "kar_hcmp_set_liner:CardNo:%d,hcmp:%d,Increment:%d,Count:%d", CardNo, hcmp, Increment, Count);
    return status;
}
MH_API uint16_t kar_hcmp_get_liner(uint16_t CardNo, uint16_t hcmp, int32_t* Increment, int32_t* Count) {
    const uint16_t status = models::q7216_hcmp_get_liner(CardNo, hcmp, Increment, Count);
    KAR_LOG(status, "kar_hcmp_get_liner:CardNo:%d,hcmp:%d,Increment:%d,Count:%d", CardNo, hcmp, log_out(Increment),
            log_out(Count));
    return status;
}
MH_API uint16_t kar_hcmp_get_current_state(uint16_t CardNo, uint16_t hcmp, int32_t* remained_points,
                                           int32_t* current_point, int32_t* current_state) {
    CardContext* c = card_ctx(CardNo);
    if (c == nullptr) return kBadCard;
    if (!all_given(remained_points, current_point, current_state)) return kBadArgument;
    // by_route runs one of the three lambdas according to route_of: the unit request through
    // state_unit, the q9623 back-end or the q7216 back-end. The lambdas are matched by position,
    // so their order must not change. Card and output checks come first and hold for each route.
    return by_route(
        route_of(*c),
        [&] {
            // state_unit delivers the current point as a double while this export returns int32,
            // so it goes through a local and is converted only after kOk. With that, a failed
            // request on this route leaves all three outputs unchanged.
            double current = 0;
            const uint16_t s = state_unit(*c, hcmp, remained_points, &current, current_state);
            if (s == kOk && current_point != nullptr) *current_point = host_i32(current);
            return s;
        },
        [&] {
            return models::q9623_hcmp_get_current_state(CardNo, hcmp, remained_points, current_point, current_state);
        },
        [&] {
            return models::q7216_hcmp_get_current_state(CardNo, hcmp, remained_points, current_point, current_state);
        });
}
MH_API uint16_t kar_hcmp_clear_points(uint16_t CardNo, uint16_t hcmp) {
    CardContext* c = card_ctx(CardNo);
    if (c == nullptr) return kBadCard;
    // Cards of the newer set have one way to clear points, so its status is final and returned at
    // once, with no fallback and no log entry.
    if (newer_set(*c)) return models::q9623_hcmp_clear_points(CardNo, hcmp);
    // Other cards are tried with the q9623 request first, and only kNotSupported leads on to the
    // q7216 one. Any other failure is kept as the result, so a real error is not hidden by a
    // second attempt.
    uint16_t status = models::q9623_hcmp_clear_points(CardNo, hcmp);
    if (status == kNotSupported) status = models::q7216_hcmp_clear_points(CardNo, hcmp);
    KAR_LOG(status, "kar_hcmp_clear_points:CardNo:%d,hcmp:%d", CardNo, hcmp);
    return status;
}

// ---- high-speed compare, units ----

MH_API uint16_t kar_hcmp_add_point_unit(uint16_t CardNo, uint16_t hcmp, double cmp_pos) {
    CardContext* c = card_ctx(CardNo);
    if (c == nullptr) return kBadCard;
    // Refuses NaN and both infinities before the position reaches the card. The card is looked up
    // first, so a call with a bad card and a bad position reports kBadCard.
    if (!std::isfinite(cmp_pos)) return kBadArgument;
    return cc::Compare_AddHcmpPointUnit(c, hcmp, cmp_pos);
}
MH_API uint16_t kar_hcmp_set_liner_unit(uint16_t CardNo, uint16_t hcmp, double Increment, int32_t Count) {
    CardContext* c = card_ctx(CardNo);
    if (c == nullptr) return kBadCard;
    // All arguments are checked before the first of the two writes, so a bad Count cannot leave a
    // new increment behind. A Count of 0 is accepted, and so is a negative Increment; only a
    // non-finite one is refused.
    if (!hcmp_valid(hcmp) || Count < 0 || !std::isfinite(Increment)) return kBadArgument;
    // The increment goes first and the count second. If the increment is refused the count is not
    // sent; if the count fails, the increment has already been written and is not put back here.
    return in_order([&] { return cc::Compare_SetHcmpLinerUnit(c, hcmp, Increment); },
                    [&] { return param_set(*c, cardcmd::param::kHcmpLinerCount, hcmp, Count); });
}
MH_API uint16_t kar_hcmp_get_liner_unit(uint16_t CardNo, uint16_t hcmp, double* Increment, int32_t* Count) {
    CardContext* c = card_ctx(CardNo);
    // An unknown card gives kBadArgument here, not the kBadCard of the setter, because the card,
    // the unit number and the outputs share one test. The left-to-right order matters: later code
    // dereferences c.
    if (c == nullptr || !hcmp_valid(hcmp) || !all_given(Increment, Count)) return kBadArgument;
    // Both values or neither: a failed read leaves the outputs as they were.
    double inc = 0;
    // The count is read as a 16-bit value and widened for the caller's int32_t, so the result lies
    // between 0 and 65535 and is not negative.
    uint16_t n = 0;
    const uint16_t s = in_order([&] { return cc::Compare_GetHcmpLinerUnit(c, hcmp, &inc); },
                                [&] { return read_u16(*c, cardcmd::param::kHcmpLinerCount, hcmp, &n); });
    if (s != kOk) return s;
    mh::models::compare_store(Increment, inc);
    mh::models::compare_store(Count, int32_t{n});
    return s;
}
MH_API uint16_t kar_hcmp_get_current_state_unit(uint16_t CardNo, uint16_t hcmp, int32_t* remained_points,
                                                double* current_point, int32_t* current_state) {
    CardContext* c = card_ctx(CardNo);
    if (c == nullptr || !hcmp_valid(hcmp) || !all_given(remained_points, current_point, current_state))
        return kBadArgument;
    // Passes the caller's pointers straight on, since state_unit writes them only after a
    // successful request. The current point keeps its fraction here, unlike in
    // kar_hcmp_get_current_state.
    return state_unit(*c, hcmp, remained_points, current_point, current_state);
}
MH_API uint16_t kar_hcmp_add_linear_unit(uint16_t CardNo, uint16_t hcmp, int32_t count, const KarHcmpLinearRun* runs) {
    CardContext* c = card_ctx(CardNo);
    if (c == nullptr) return kBadCard;
    // The guard has to be a named local: it holds the mutex until the function returns, so the
    // runs of one call are streamed without another holder of the card mutex coming in between. An
    // unknown card is turned away before the lock is taken.
    const CardMutexHold hold = hold_card_mutex();
    uint16_t status = kOk;
    // A zero or negative count sends nothing and yields kOk, even with a null runs pointer. Past
    // this test count is at least 1, which makes the cast to uint32_t below lossless.
    if (count > 0) {
        if (runs == nullptr) {
            status = kBadArgument;
        } else {
            // The runs are handed over as an untyped pointer plus a lambda that turns record i
            // into the command layer's own HcmpLinearRun. That layer thus needs no knowledge of
            // the exported struct, but the cast inside the lambda must name the same type as runs.
            status = cc::Compare_AddHcmpLinearRuns(
                c, hcmp, static_cast<uint32_t>(count), runs, [](const void* records, uint32_t i) {
                    const KarHcmpLinearRun& r = static_cast<const KarHcmpLinearRun*>(records)[i];
                    return cc::HcmpLinearRun{r.start, r.increment, r.count};
                });
        }
    }
    KAR_LOG(status, "kar_hcmp_add_linear_unit:CardNo:%d,hcmp:%d,count:%d", CardNo, hcmp, count);
    return status;
}

// ---- related settings ----

MH_API uint16_t kar_hcmp_set_config_overlap(uint16_t CardNo, uint16_t hcmp, uint16_t axis, uint16_t cmp_source,
                                            uint16_t cmp_logic, int32_t time, uint16_t overlap1, uint16_t overlap2,
                                            uint16_t overlap3) {
    CardContext* c = card_ctx(CardNo);
    // Source and logic are bytes: checked with the axis and the unit before the first write.
    if (c == nullptr || !axis_valid(*c, axis) || !hcmp_valid(hcmp) || !all_bytes({cmp_source, cmp_logic}))
        return kBadArgument;
    // The writes go out one by one: axis, time, source, logic, then the three overlaps. A failure
    // stops the rest but does not undo earlier ones; if the source write fails, for example, the
    // new axis and time stay in place while logic and overlaps keep their old values.
    return in_order([&] { return param_set_as<uint8_t>(*c, cardcmd::param::kCmpAxis, hcmp, axis); },
                    [&] { return param_set(*c, cardcmd::param::kCmpTime, hcmp, time); },
                    [&] { return param_set_as<uint8_t>(*c, cardcmd::param::kCmpSource, hcmp, cmp_source); },
                    [&] { return param_set_as<uint8_t>(*c, cardcmd::param::kCmpLogic, hcmp, cmp_logic); },
                    [&] { return param_set(*c, cardcmd::param::kOverlap1, hcmp, overlap1); },
                    [&] { return param_set(*c, cardcmd::param::kOverlap2, hcmp, overlap2); },
                    [&] { return param_set(*c, cardcmd::param::kOverlap3, hcmp, overlap3); });
}
MH_API uint16_t kar_hcmp_get_config_overlap(uint16_t CardNo, uint16_t hcmp, uint16_t* axis, uint16_t* cmp_source,
                                            uint16_t* cmp_logic, int32_t* time, uint16_t* overlap1, uint16_t* overlap2,
                                            uint16_t* overlap3) {
    CardContext* c = card_ctx(CardNo);
    // The unit number is tested before any read because it serves as the index of all seven
    // parameters.
    if (c == nullptr || !hcmp_valid(hcmp)) return kBadArgument;
    // The seven values into locals, in turn; the first failed read ends the call with its status
    // and the caller's outputs are written only when all came.
    uint16_t v_axis = 0, v_source = 0, v_logic = 0, v1 = 0, v2 = 0, v3 = 0;
    int32_t v_time = 0;
    // The read widths mirror the setter: bytes for axis, source and logic, 32 bits for time and 16
    // bits for the overlaps. A width changed on one side has to be changed on the other.
    const uint16_t s = in_order([&] { return read_u8(*c, cardcmd::param::kCmpAxis, hcmp, &v_axis); },
                                [&] { return read_i32(*c, cardcmd::param::kCmpTime, hcmp, &v_time); },
                                [&] { return read_u8(*c, cardcmd::param::kCmpSource, hcmp, &v_source); },
                                [&] { return read_u8(*c, cardcmd::param::kCmpLogic, hcmp, &v_logic); },
                                [&] { return read_u16(*c, cardcmd::param::kOverlap1, hcmp, &v1); },
                                [&] { return read_u16(*c, cardcmd::param::kOverlap2, hcmp, &v2); },
                                [&] { return read_u16(*c, cardcmd::param::kOverlap3, hcmp, &v3); });
    if (s != kOk) return s;
    mh::models::compare_store(axis, v_axis);
    mh::models::compare_store(time, v_time);
    mh::models::compare_store(cmp_source, v_source);
    mh::models::compare_store(cmp_logic, v_logic);
    mh::models::compare_store(overlap1, v1);
    mh::models::compare_store(overlap2, v2);
    mh::models::compare_store(overlap3, v3);
    return kOk;
}
MH_API uint16_t kar_set_pso_output_delay(uint16_t CardNo, uint16_t axis, int32_t delay_cycle) {
    // The card lookup, the write and the status all go through param_set_export; the braces supply
    // the function name and the two argument names. The explicit int32_t fixes the width of the
    // value sent.
    return param_set_export<int32_t>({"kar_set_pso_output_delay", "axis", "delay_cycle"}, cardcmd::param::kPsoDelay,
                                     CardNo, axis, delay_cycle);
}
MH_API uint16_t kar_get_pso_output_delay(uint16_t CardNo, uint16_t axis, int32_t* delay_cycle) {
    // with_card finds the card and passes its context to the lambda, whose status becomes the
    // result. The null test sits inside, so the log below is reached for a null pointer too, and
    // log_out has to cope with one.
    const uint16_t status = with_card(CardNo, [&](CardContext& c) -> uint16_t {
        if (delay_cycle == nullptr) return kBadArgument;
        return read_i32(c, cardcmd::param::kPsoDelay, axis, delay_cycle);
    });
    KAR_LOG(status, "kar_get_pso_output_delay:CardNo:%d,axis:%d,delay_cycle:%d", CardNo, axis, log_out(delay_cycle));
    return status;
}
MH_API uint16_t kar_set_gap_cmp_space(uint16_t CardNo, uint16_t crd, double space) {
    const uint16_t status = with_card(CardNo, [&](CardContext& c) -> uint16_t {
        // NaN and infinities are stopped here; zero and negative spacings are finite and go on to
        // the card. The parameter is indexed by crd, a coordinate system argument, where the
        // neighbouring PSO delay uses an axis.
        if (!std::isfinite(space)) return kBadArgument;
        return param_set(c, cardcmd::param::kGapSpace, crd, space);
    });
    KAR_LOG(status, "kar_set_pso_output_delay:CardNo:%d,crd:%d,space:%f", CardNo, crd, space);
    return status;
}
MH_API uint16_t kar_get_gap_cmp_space(uint16_t CardNo, uint16_t crd, double* space) {
    const uint16_t status = with_card(CardNo, [&](CardContext& c) -> uint16_t {
        // Once the pointer is known to be valid the output is set to 0, so a failed read leaves 0
        // and not the caller's old value. This differs from the liner and overlap getters, which
        // leave outputs alone on failure.
        if (space == nullptr) return kBadArgument;
        *space = 0;
        double v = 0;
        const uint16_t s = param_read(c, cardcmd::param::kGapSpace, crd, &v);
        if (s == kOk) *space = v;
        return s;
    });
    KAR_LOG(status, "kar_get_gap_cmp_space:CardNo:%d,crd:%d,space:%f", CardNo, crd, log_out(space));
    return status;
}
MH_API uint16_t kar_set_logic_analyzer_config(uint16_t CardNo, uint16_t channel, int32_t SampleFre, int32_t SampleDepth,
                                              uint16_t SampleMode) {
    const uint16_t status = with_card(CardNo, [&](CardContext& c) {
        // The arguments go to the diagnostic command unchecked, and its status is both logged and
        // returned. Configuring does not start sampling here; the start parameter is written
        // separately by kar_start_logic_analyzer.
        return cc::Diag_SetLogicAnalyzerConfig(&c, channel, SampleFre, SampleDepth, SampleMode);
    });
    KAR_LOG(status, "kar_set_logic_analyzer_config:CardNo:%d,channel:%d,SampleFre:%d,SampleDepth:%d,SampleMode:%d",
            CardNo, channel, SampleFre, SampleDepth, SampleMode);
    return status;
}
MH_API uint16_t kar_start_logic_analyzer(uint16_t CardNo, uint16_t channel, uint16_t enable) {
    const uint16_t status = with_card(CardNo, [&](CardContext& c) {
        // The 16-bit enable argument is sent as a byte parameter, with the channel as its index.
        // Disabling uses the same write with another value.
        return param_set_as<uint8_t>(c, cardcmd::param::kAnalyzerStart, channel, enable);
    });
    KAR_LOG(status, "kar_start_logic_analyzer:CardNo:%d,channel:%d,enable:%d", CardNo, channel, enable);
    return status;
}
MH_API uint16_t kar_get_logic_analyzer_counter(uint16_t CardNo, uint16_t channel, int32_t* counter) {
    const uint16_t status = with_card(CardNo, [&](CardContext& c) -> uint16_t {
        // The channel must be tested up front, because after this point a failed read no longer
        // shows in the status. Without the test, a channel outside the index range would look like
        // an ordinary unreadable counter.
        if (counter == nullptr || !param_index_fits({cardcmd::param::kAnalyzerCounter}, channel)) return kBadArgument;
        // A failed read is reported through the value: the counter becomes -1 and the call still
        // returns kOk. A reading of 250 gives 250 with kOk, a refused request gives -1 with kOk,
        // so callers have to look at the counter as well as the status.
        int32_t v = 0;
        *counter = param_read(c, cardcmd::param::kAnalyzerCounter, channel, &v) == kOk ? v : -1;
        return kOk;
    });
    KAR_LOG_WHEN_ENABLED(status, "kar_get_logic_analyzer_counter:CardNo:%d,channel:%d,counter:%d", CardNo, channel,
                         log_out(counter));
    return status;
}
MH_API uint16_t kar_get_cmd_position(uint16_t CardNo, uint16_t axis, double* pos) {
    const uint16_t status = with_card(CardNo, [&](CardContext& c) -> uint16_t {
        if (pos == nullptr) return kBadArgument;
        // Writes straight into the caller's variable, without a local in between; the null test
        // before it is the only check made here, and the axis goes on as given.
        return cc::Compare_GetCommandPosition(&c, axis, pos);
    });
    KAR_LOG(status, "kar_get_cmd_position:CardNo:%d,axis:%d,pos:%f", CardNo, axis, log_out(pos));
    return status;
}
