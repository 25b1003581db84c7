// Position compare back-ends: the one-point compare and CMP pin of the older cards (parameters
// 75 to 82), the compare point list of an axis and the two-axis list, the multi-point compare,
// the high-speed compare units (mode, configuration, linear runs, single points, table, state)
// and the two-axis high-speed compare in pulses. Output bits of the older command set are sent
// as the card numbers them (+ 1), within the limit of the card's group.
#include <algorithm>
#include <cmath>
#include <type_traits>
#include <utility>

#include "card_access/card_status.h"
#include "card_access/command_set.h"
#include "card_commands/card_params.h"
#include "card_commands/compare.h"
#include "card_commands/interp_older.h"
#include "card_commands/io.h"
#include "card_commands/param_ids.h"
#include "card_commands/param_widths.h"
#include "card_models/axis_common.h"
#include "card_models/compare_rules.h"
#include "card_models/models.h"
#include "card_models/startup.h"
#include "link/log.h"
#include "platform/numeric.h"
#include "wire/bytes.h"

namespace mh::models {
namespace {

using card::CardContext;
namespace cc = mh::cardcmd;

// Parameters of the compare units.

constexpr uint16_t kSecondLinerValue = 0x80;
// Mask for one bit of a compare unit's mode byte, tested before q7216_set_cmp_config_extern
// changes the unit. A mode of 0x14 has the bit and the change is refused; 0x04 does not have it
// and the change goes on.
constexpr uint8_t kCmpModeBusy = 0x10;
// In this mode and in mode 6, q7216_hcmp_add_point skips its clear, so a new point joins the ones
// the unit already holds.
constexpr uint8_t kHcmpModeAppend4 = 4;
constexpr uint8_t kHcmpModeAppend6 = 6;
// Written by toggle_clear over a unit whose mode is 0, because writing 0 over 0 would not change
// the mode. It is the same number as kHcmpModeAppend4 but plays a separate part, so one can change
// without the other.
constexpr uint8_t kHcmpToggleMode = 4;
// Exclusive limit: the highest axis that passes is one below it. 255 (kAllAxes) is let through by
// a test of its own next to this one.
constexpr uint16_t kListAxisLimit = kCompareListAxes;
constexpr uint16_t kBusAxisLimit = kCompareBusAxes;
// Floor for the time of a multi-point compare, applied before scaling, so that a zero or negative
// time is still sent as a positive number.
constexpr double kMultiTimeMin = 0.001;

// The highest output bit a point may name.
constexpr uint16_t kBitLimitPlain = 15;
// The bit limits are inclusive and count from 0, before the + 1: an XD point may name bit 16,
// which is sent as 17, while 17 is refused.
constexpr uint16_t kBitLimitXd = 16;
// This limit takes the place of the other two on a group K card, whichever kind of point is added.
constexpr uint16_t kBitLimitGroupK = 20;

// CMP pin output bits of the older command set.
constexpr uint16_t kCmpPinBitGroupK = 21;
// On a card outside group K, axis 0 has its CMP pin at output bit 13 and axis 3 at bit 16; in
// group K the same axes give 21 and 24.
constexpr uint16_t kCmpPinBitPlain = 13;
// Pin kind handed to the pin signal commands. The q9623 pin calls name a pin by this kind and the
// axis, where the q7216 ones work out an output bit with cmp_pin_bit.
constexpr uint8_t kPinKindCmp = 12;
// The output bit of an axis's CMP pin: the checked axis + the pin base, composed by the host.
uint16_t cmp_pin_bit(const CardContext& c, uint16_t axis) {
    // The sum is an int and is cut to 16 bits. Callers test the axis with axis_in first, so the
    // cut loses nothing: axis 5 gives 26 in group K and 18 elsewhere.
    return wire::low_bits<16>(axis + (group_k(c) ? kCmpPinBitGroupK : kCmpPinBitPlain));
}

// The point calls' axis rule: any axis in bus-axis mode; else an axis below 64 or 255, on a card
// with at most 128 axes.
bool list_axis_ok(const CardContext& c, uint16_t axis) {
    // This returns before the card's axis count is looked at, so in bus-axis mode neither the 64
    // limit nor the 128-axis rule applies.
    if (compare_bus_axis_mode(c)) return true;
    // Both halves must hold: even axis 0 or 255 is refused on a card with more than 128 axes. The
    // axis is held against the fixed limit and not against the card's own count, so axis 40 passes
    // here on an 8-axis card.
    return (axis < kListAxisLimit || axis == kAllAxes) && c.m_byAxisNum <= kNonBusAxesMax;
}
bool read_axis_ok(const CardContext& c, uint16_t axis) { return compare_reader_axis_ok(c, axis); }

// Selects the bit limit in card_actpara: 15 for kPoint and 16 for kXd. kMulti has no limit of its
// own outside group K and is bounded just by what an int32 can hold after the + 1.
enum class BitForm : uint8_t { kPoint, kXd, kMulti };

// The older command set's output-bit rule: a bit above the card's limit is refused, any other
// number is sent + 1 (a negative one too, so -1 arrives as 0).
bool card_actpara(const CardContext& c, uint16_t action, int32_t actpara, BitForm form, int32_t* out) {
    *out = actpara;
    // For an action that does not name an output bit, actpara is some other value and must reach
    // the card unshifted; `out` already holds it.
    if (!compare_bit_action(action, form == BitForm::kMulti)) return true;
    // The starting limit keeps actpara + 1 from overflowing: 2147483646 is the largest value
    // accepted and is sent as 2147483647. A kMulti point outside group K keeps this limit.
    int64_t limit = INT32_MAX - 1;
    // Group K is tested before the form, so its limit of 20 also binds kMulti points, which
    // otherwise have none.
    if (group_k(c)) limit = kBitLimitGroupK;
    else if (form == BitForm::kXd) limit = kBitLimitXd;
    else if (form == BitForm::kPoint) limit = kBitLimitPlain;
    // There is no lower bound, which is how -1 gets through to be sent as 0. On a refusal `out`
    // still holds the unshifted number, so a caller must test the result before using it.
    if (actpara > limit) return false;
    *out = actpara + 1;
    return true;
}

// An i32 position as i64 thousandths.
int64_t thousandths(int32_t pos) { return int64_t{pos} * 1000; }

// The parameter is one byte on the card and is handed back widened to 16 bits, the width the
// exports use for their outputs.
uint16_t read_u8_into(CardContext* c, uint16_t id, uint16_t index, uint16_t* out) {
    return compare_read_u8(c, id, index, out);
}
uint16_t read_i32_into(CardContext* c, uint16_t id, uint16_t index, int32_t* out) {
    return compare_read_i32(c, id, index, out);
}
// A u8 parameter of a unit, written or read back.
uint16_t set_u8_param(uint16_t card_no, uint16_t id, uint16_t unit, uint16_t value);
uint16_t get_u8_param(uint16_t card_no, uint16_t id, uint16_t unit, uint16_t* out);

// Axis, time, source and logic of a compare unit: 90, 82, 76, 77 in that order.
uint16_t set_unit_config(CardContext* c, uint16_t unit, uint16_t axis, uint16_t source, uint16_t logic, int32_t time) {
    // Nothing is rolled back: a write that fails part-way leaves the parameters before it changed
    // on the card. That is why the exports that call this check the byte-wide values first, so
    // that a bad argument cannot stop the sequence in the middle.
    return compare_in_order([&] { return card::MSetting_SetParamU8(c, cardcmd::param::kCmpAxis, unit, axis); },
                            [&] { return card::MSetting_SetParamI32(c, cardcmd::param::kCmpTime, unit, time); },
                            [&] { return card::MSetting_SetParamU8(c, cardcmd::param::kCmpSource, unit, source); },
                            [&] { return card::MSetting_SetParamU8(c, cardcmd::param::kCmpLogic, unit, logic); });
}
// Into the caller's outputs (null skipped) only when every read succeeded: a failed read leaves
// them as they were.
struct UnitConfig {
    // Holds the four values between the reads and the caller's outputs. A read that fails can
    // leave it partly filled, so it must not be stored before the status has been tested.
    uint16_t axis = 0, source = 0, logic = 0;
    int32_t time = 0;
};
// Reads in the same parameter order as set_unit_config writes. It fills `v` as it goes and leaves
// it to the caller to drop a partial result.
uint16_t read_unit_config(CardContext* c, uint16_t unit, UnitConfig* v) {
    return compare_in_order([&] { return read_u8_into(c, cardcmd::param::kCmpAxis, unit, &v->axis); },
                            [&] { return read_i32_into(c, cardcmd::param::kCmpTime, unit, &v->time); },
                            [&] { return read_u8_into(c, cardcmd::param::kCmpSource, unit, &v->source); },
                            [&] { return read_u8_into(c, cardcmd::param::kCmpLogic, unit, &v->logic); });
}
// Call this after all the reads have succeeded. Since null outputs are skipped, a caller may ask
// for just some of the four values.
void store_unit_config(const UnitConfig& v, uint16_t* axis, uint16_t* source, uint16_t* logic, int32_t* time) {
    compare_store(axis, v.axis);
    compare_store(source, v.source);
    compare_store(logic, v.logic);
    compare_store(time, v.time);
}
// Reads and stores in one step. q7216_hcmp_get_config_ex calls the two halves itself instead,
// because it has two more reads that must succeed before anything is stored.
uint16_t get_unit_config(CardContext* c, uint16_t unit, uint16_t* axis, uint16_t* source, uint16_t* logic,
                         int32_t* time) {
    UnitConfig v;
    const uint16_t s = read_unit_config(c, unit, &v);
    if (s == kStatusOk) store_unit_config(v, axis, source, logic, time);
    return s;
}

// The older engine's clear: mode 0 written over a non-zero mode (4 over mode 0), then the mode
// written back. A mode that cannot be read ends it with that read's status: writing back a mode
// the card did not give would leave the unit in another one.
uint16_t toggle_clear(CardContext* c, uint16_t hcmp) {
    // The mode is needed twice, to pick a value that differs from it and to put it back, so it is
    // read once and kept here while the unit is in the other mode.
    uint8_t mode = 0;
    const uint16_t read = card::MSetting_ReadParamU8(c, cardcmd::param::kCmpMode, hcmp, &mode);
    if (read != kStatusOk) return read;
    // The value in between must differ from the current mode, or there would be no change. Mode 6
    // is written as 0 and then 6; mode 0 is written as 4 and then 0.
    const uint8_t other = mode != 0 ? 0 : kHcmpToggleMode;
    // The unit's own mode has to be the last write. If that second write fails, the unit stays in
    // the other mode, and the returned status is the caller's sign of it.
    return compare_in_order([&] { return card::MSetting_SetParamU8(c, cardcmd::param::kCmpMode, hcmp, other); },
                            [&] { return card::MSetting_SetParamU8(c, cardcmd::param::kCmpMode, hcmp, mode); });
}

// Gives the mode without the status of the read, which suits the busy test in
// q7216_set_cmp_config_extern. q7216_hcmp_add_point needs the status as well and therefore reads
// the mode for itself.
uint8_t hcmp_mode(CardContext* c, uint16_t hcmp) {
    uint8_t mode = 0;
    card::MSetting_ReadParamU8(c, cardcmd::param::kCmpMode, hcmp, &mode);
    return mode;
}

// The two axes of an extern point below the axis count.
bool pair_axes_ok(const CardContext& c, const uint16_t* axis) {
    // The null test has to come first, because the two tests after it read the array. The same
    // axis given twice passes.
    return axis != nullptr && axis_in(c, axis[0]) && axis_in(c, axis[1]);
}

// The result word carries either the reader's value or the not-open status, and nothing marks
// which of the two it is. The axis goes to the reader unchecked.
uint32_t multi_value(uint16_t card_no, uint32_t (*read)(CardContext*, uint16_t), uint16_t axis) {
    CardContext* c = card_of(card_no);
    if (c == nullptr) return kStatusNotOpen;
    return read(c, axis);
}

// Writes one parameter, so no half-done sequence is possible. The value is handed on at its full
// 16 bits with no range test here, unlike in the calls that write several parameters.
uint16_t set_u8_param(uint16_t card_no, uint16_t id, uint16_t unit, uint16_t value) {
    return on_card(card_no, [&](CardContext* c) { return card::MSetting_SetParamU8(c, id, unit, value); });
}
uint16_t get_u8_param(uint16_t card_no, uint16_t id, uint16_t unit, uint16_t* out) {
    return on_card(card_no, [&](CardContext* c) { return read_u8_into(c, id, unit, out); });
}

}  // namespace
}  // namespace mh::models

namespace card = mh::card;
using card::CardContext;
namespace cc = mh::cardcmd;

// ---- one-point compare and CMP pin of the older engine ----

MH_API uint16_t mh::models::q7216_set_cmp_config(uint16_t card_no, uint16_t axis, int32_t cmp_pos, uint16_t cmp_source,
                                                 uint16_t cmp_logic) {
    // The lambda runs with the card's context, and what it returns becomes the result of the
    // export. The explicit return type keeps all of its return statements at 16 bits.
    return on_card(card_no, [&](CardContext* c) -> uint16_t {
        // Source and logic are bytes: checked before the position is written.
        if (!axis_in(*c, axis) || !compare_bytes_fit({cmp_source, cmp_logic})) return kStatusBadArgument;
        // The axis number serves as the index of all three parameters. The position goes to the
        // same parameter that q7216_set_CmpLiner and q7216_hcmp_add_point write, so with equal
        // indexes these calls act on the same place on the card.
        return compare_in_order(
            [&] { return card::MSetting_SetParamI32(c, cardcmd::param::kCmpPos, axis, cmp_pos); },
            [&] { return card::MSetting_SetParamU8(c, cardcmd::param::kCmpSource, axis, cmp_source); },
            [&] { return card::MSetting_SetParamU8(c, cardcmd::param::kCmpLogic, axis, cmp_logic); });
    });
}
MH_API uint16_t mh::models::q7216_get_cmp_config(uint16_t card_no, uint16_t axis, int32_t* cmp_pos,
                                                 uint16_t* cmp_source, uint16_t* cmp_logic) {
    return on_card(card_no, [&](CardContext* c) -> uint16_t {
        if (!all_given(cmp_pos, cmp_source, cmp_logic)) return kStatusBadArgument;
        if (!axis_in(*c, axis)) return kStatusBadArgument;
        // Locals take the three values first, so that the caller never sees a new position next to
        // an old source or logic.
        int32_t pos = 0;
        uint16_t source = 0, logic = 0;
        const uint16_t s = compare_in_order([&] { return read_i32_into(c, cardcmd::param::kCmpPos, axis, &pos); },
                                            [&] { return read_u8_into(c, cardcmd::param::kCmpSource, axis, &source); },
                                            [&] { return read_u8_into(c, cardcmd::param::kCmpLogic, axis, &logic); });
        if (s != kStatusOk) return s;  // the outputs stay as they were
        compare_store(cmp_pos, pos);
        compare_store(cmp_source, source);
        compare_store(cmp_logic, logic);
        return s;
    });
}
// The enable is written to kCmpMode with the axis as index, the parameter that q7216_hcmp_set_mode
// sets for a unit. Setting one therefore sets the other for the same number: an enable of 4 here
// also makes q7216_hcmp_add_point append on that unit.
MH_API uint16_t mh::models::q7216_config_CMP_PIN(uint16_t card_no, uint16_t axis, uint16_t cmp_enable) {
    return on_card(card_no, [&](CardContext* c) -> uint16_t {
        // An enable beyond its byte is refused; the card's answer to the write is not looked at.
        if (!axis_in(*c, axis) || !compare_bytes_fit({cmp_enable})) return kStatusBadArgument;
        card::MSetting_SetParamU8(c, cardcmd::param::kCmpMode, axis, cmp_enable);
        return kStatusOk;
    });
}
MH_API uint16_t mh::models::q7216_get_config_CMP_PIN(uint16_t card_no, uint16_t axis, uint16_t* cmp_enable) {
    return on_card(card_no, [&](CardContext* c) -> uint16_t {
        if (!axis_in(*c, axis)) return kStatusBadArgument;
        // Gives the whole mode byte of that index, so a value other than 0 or 1 can come back when
        // the mode was set through q7216_hcmp_set_mode.
        return read_u8_into(c, cardcmd::param::kCmpMode, axis, cmp_enable);
    });
}
MH_API uint16_t mh::models::q7216_set_cmp_config_extern(uint16_t card_no, uint16_t axis, uint16_t cmp_axis,
                                                        uint16_t config_mode, uint16_t cmp_source, int32_t time) {
    return on_card(card_no, [&](CardContext* c) -> uint16_t {
        // The three bytes are checked before the busy test reads the unit's mode.
        if (!axis_in(*c, axis) || !compare_bytes_fit({cmp_axis, config_mode, cmp_source})) return kStatusBadArgument;
        // Here `axis` is the number of the unit being set up, while cmp_axis is a value stored in
        // it. The test comes before the first write so that a busy unit keeps its whole
        // configuration, and the refusal is logged because it depends on the card's state and not
        // on the arguments.
        if ((hcmp_mode(c, axis) & kCmpModeBusy) != 0) {
            link::write_diag_log("Err10 q7216_set_cmp_config_extern CardNo:%d axis:%d  return:%d\r\n", card_no, axis,
                                 kStatusTargetRefused);
            return kStatusTargetRefused;
        }
        // Close to set_unit_config, but the second write is the configuration mode and the logic
        // is not written at all, so the unit keeps the logic it had.
        return compare_in_order(
            [&] { return card::MSetting_SetParamU8(c, cardcmd::param::kCmpAxis, axis, cmp_axis); },
            [&] { return card::MSetting_SetParamU8(c, cardcmd::param::kCmpConfigMode, axis, config_mode); },
            [&] { return card::MSetting_SetParamU8(c, cardcmd::param::kCmpSource, axis, cmp_source); },
            [&] { return card::MSetting_SetParamI32(c, cardcmd::param::kCmpTime, axis, time); });
    });
}
MH_API uint16_t mh::models::q7216_get_cmp_config_extern(uint16_t card_no, uint16_t axis, uint16_t* cmp_axis,
                                                        uint16_t* config_mode, uint16_t* cmp_source, int32_t* time) {
    return on_card(card_no, [&](CardContext* c) -> uint16_t {
        if (!all_given(cmp_axis, config_mode, cmp_source, time)) return kStatusBadArgument;
        if (!axis_in(*c, axis)) return kStatusBadArgument;
        // `a` receives the axis stored in the unit, which may differ from `axis`, the unit's own
        // index.
        uint16_t a = 0, mode = 0, source = 0;
        int32_t t = 0;
        const uint16_t s =
            compare_in_order([&] { return read_u8_into(c, cardcmd::param::kCmpAxis, axis, &a); },
                             [&] { return read_u8_into(c, cardcmd::param::kCmpConfigMode, axis, &mode); },
                             [&] { return read_u8_into(c, cardcmd::param::kCmpSource, axis, &source); },
                             [&] { return read_i32_into(c, cardcmd::param::kCmpTime, axis, &t); });
        if (s != kStatusOk) return s;  // the outputs stay as they were
        compare_store(cmp_axis, a);
        compare_store(config_mode, mode);
        compare_store(cmp_source, source);
        compare_store(time, t);
        return s;
    });
}
// The second value's index is the axis with bit 7 set, in the byte the card keeps: an axis of 128
// or more has no second place (its own index already has the bit), so it gives 2 before either
// value is written or read.
MH_API uint16_t mh::models::q7216_set_CmpLiner(uint16_t card_no, uint16_t axis, int32_t first, int32_t second) {
    return on_card(card_no, [&](CardContext* c) -> uint16_t {
        // With axis 128 the index 128 | 0x80 is 128 again, and the second value would land on top
        // of the first. Only this bit is tested; the card's axis count is not consulted.
        if (axis >= kSecondLinerValue) return kStatusBadArgument;
        // For axis 3, the first value goes to index 3 and the second to index 131 (0x83) of the
        // same parameter. If the second write fails, the first value stays on the card.
        return compare_in_order(
            [&] { return card::MSetting_SetParamI32(c, cardcmd::param::kCmpPos, axis, first); },
            [&] { return card::MSetting_SetParamI32(c, cardcmd::param::kCmpPos, axis | kSecondLinerValue, second); });
    });
}
MH_API uint16_t mh::models::q7216_get_CmpLiner_extern(uint16_t card_no, uint16_t axis, int32_t* first,
                                                      int32_t* second) {
    return on_card(card_no, [&](CardContext* c) -> uint16_t {
        if (!all_given(first, second) || axis >= kSecondLinerValue) return kStatusBadArgument;
        // Both values are read before either reaches the caller: a failed read leaves both as they were.
        int32_t a = 0, b = 0;
        // Uses the same pair of indexes as q7216_set_CmpLiner. The bit must stay the same in both
        // functions, or the second value would be read from a place that was never written.
        const uint16_t s =
            compare_in_order([&] { return read_i32_into(c, cardcmd::param::kCmpPos, axis, &a); },
                             [&] { return read_i32_into(c, cardcmd::param::kCmpPos, axis | kSecondLinerValue, &b); });
        if (s != kStatusOk) return s;
        *first = a;
        *second = b;
        return s;
    });
}
MH_API uint16_t mh::models::q7216_CmpFifoTable(uint16_t card_no, uint16_t axis, int32_t count, const int32_t* table) {
    return on_card(card_no, [&](CardContext* c) -> uint16_t {
        // The count is cast to unsigned below, where -1 would become 4294967295 entries, so a
        // negative one has to stop here. A count of 0 is passed on.
        if (!axis_in(*c, axis) || count < 0) return kStatusBadArgument;
        return cc::Compare_WriteHcmpFifoTable(c, axis, static_cast<uint32_t>(count), table);
    });
}

MH_API uint16_t mh::models::q7216_read_CMP_PIN(uint16_t card_no, uint16_t axis) {
    return on_card(card_no, [&](CardContext* c) -> uint16_t {
        if (!axis_in(*c, axis)) return kStatusBadArgument;
        // The pin is read as an ordinary output: the axis is turned into an output bit, and that
        // bit is what the card is asked for. It must be the same bit that q7216_write_CMP_PIN
        // drives, which is why both use cmp_pin_bit.
        const uint16_t bit = cmp_pin_bit(*c, axis);
        uint8_t level = 0;
        // A failed read is answered with 0, not with its status. The statuses that do come back,
        // such as the one for a bad axis, share the word with the level.
        return cc::Io_ReadOutbit(c, bit, &level) == kStatusOk ? pin_level(level) : 0;
    });
}
MH_API uint16_t mh::models::q7216_write_CMP_PIN(uint16_t card_no, uint16_t axis, uint16_t on_off) {
    return on_card(card_no, [&](CardContext* c) -> uint16_t {
        if (!axis_in(*c, axis)) return kStatusBadArgument;
        const uint16_t bit = cmp_pin_bit(*c, axis);
        return cc::Io_WriteOutbit(c, bit, on_off);
    });
}
MH_API uint16_t mh::models::q9623_read_CMP_PIN(uint16_t card_no, uint16_t axis) {
    CardContext* c = card_of(card_no);
    if (c == nullptr) return kStatusNotOpen;  // in the level's word, as the other pin readers
    uint8_t level = 0;
    // The axis is not checked against the card first; it goes into the command along with the pin
    // kind. As in q7216_read_CMP_PIN, a failed read gives 0.
    return cc::Io_ReadPinSignal(c, kPinKindCmp, axis, &level) == kStatusOk ? pin_level(level) : 0;
}
MH_API uint16_t mh::models::q9623_write_CMP_PIN(uint16_t card_no, uint16_t axis, uint16_t on_off) {
    return on_card(card_no, [&](CardContext* c) { return cc::Io_WritePinSignal(c, kPinKindCmp, axis, on_off); });
}

// ---- compare points of an axis ----

MH_API uint16_t mh::models::q7216_compare_config(uint16_t card_no, uint16_t axis, uint16_t enable,
                                                 uint16_t cmp_source) {
    return on_card(card_no, [&](CardContext* c) -> uint16_t {
        // Stricter than list_axis_ok: outside bus-axis mode the axis must be one the card has, or
        // 255. On an 8-axis card, axis 40 is refused here although list_axis_ok would let it
        // through.
        if (!compare_bus_axis_mode(*c) && ((axis != kAllAxes && !axis_in(*c, axis)) || c->m_byAxisNum > kNonBusAxesMax))
            return kStatusBadArgument;
        // The command takes the enable before the axis, the reverse of this function's own order.
        // All three are uint16_t, so the compiler would not notice a swap.
        return cc::Compare_SetConfig(c, enable, axis, cmp_source);
    });
}
MH_API uint16_t mh::models::q7216_compare_get_config(uint16_t card_no, uint16_t axis, uint16_t* enable,
                                                     uint16_t* cmp_source) {
    return on_card(card_no, [&](CardContext* c) -> uint16_t {
        if (!all_given(enable, cmp_source)) return kStatusBadArgument;
        // The command fills bytes, while the caller's outputs are 16 bits wide, so the values pass
        // through these locals and are copied only after the status is known to be good.
        uint8_t e = 0, s = 0;
        const uint16_t status = cc::Compare_GetConfig(c, axis, &e, &s);
        if (status != kStatusOk) return status;
        if (enable != nullptr) *enable = e;
        if (cmp_source != nullptr) *cmp_source = s;
        return status;
    });
}
MH_API uint16_t mh::models::q7216_compare_clear_points(uint16_t card_no, uint16_t axis) {
    return on_card(card_no, [&](CardContext* c) -> uint16_t {
        if (!list_axis_ok(*c, axis)) return kStatusBadArgument;
        return cc::Compare_ClearPoints(c, axis);
    });
}
MH_API uint16_t mh::models::q7216_compare_add_point(uint16_t card_no, uint16_t axis, int32_t pos, uint16_t dir,
                                                    uint16_t action, int32_t actpara) {
    return on_card(card_no, [&](CardContext* c) -> uint16_t {
        int32_t bit = 0;
        // With an action that names a bit, actpara 3 is sent as 4 and 15 as 16. 16 is refused,
        // except on a group K card, which takes up to 20 and so sends at most 21.
        if (!list_axis_ok(*c, axis) || !card_actpara(*c, action, actpara, BitForm::kPoint, &bit))
            return kStatusBadArgument;
        // The shifted bit goes before the direction and the action, unlike in the parameters of
        // this function.
        return cc::Compare_AddPoint(c, axis, pos, bit, dir, action);
    });
}
MH_API uint16_t mh::models::q9862_compare_add_point_XD(uint16_t card_no, uint16_t axis, int32_t pos, uint16_t dir,
                                                       uint16_t action, int32_t actpara, int32_t start_pos) {
    return on_card(card_no, [&](CardContext* c) -> uint16_t {
        int32_t bit = 0;
        // Same path as q7216_compare_add_point but with the XD limit, so outside group K bit 16 is
        // accepted here and is refused there.
        if (!list_axis_ok(*c, axis) || !card_actpara(*c, action, actpara, BitForm::kXd, &bit))
            return kStatusBadArgument;
        return cc::Compare_AddPointXd(c, axis, pos, bit, dir, action, start_pos);
    });
}
MH_API uint16_t mh::models::q9623_compare_add_point(uint16_t card_no, uint16_t axis, int32_t pos, uint16_t dir,
                                                    uint16_t action, int32_t actpara) {
    return on_card(card_no, [&](CardContext* c) -> uint16_t {
        if (!list_axis_ok(*c, axis)) return kStatusBadArgument;
        // This command takes 64-bit thousandths: pos 1500 is sent as 1500000, and even the largest
        // int32 becomes 2147483647000 without overflow. actpara is sent as given, without the + 1
        // of the older command set.
        return cc::Compare_AddPointWide(c, axis, thousandths(pos), actpara, dir, action);
    });
}
MH_API uint16_t mh::models::q9623_compare_add_point_new(uint16_t card_no, uint16_t axis, int32_t pos, uint16_t dir,
                                                        int32_t bitno, int32_t cycle, uint16_t level) {
    return on_card(card_no, [&](CardContext* c) {
        // No axis rule is applied before sending, unlike in q9623_compare_add_point. The position
        // is scaled in the same way, and bitno goes out unshifted.
        return cc::Compare_AddPointCycle(c, axis, thousandths(pos), dir, bitno, cycle, level);
    });
}
MH_API uint16_t mh::models::q7216_compare_add_point_ex(uint16_t card_no, const uint16_t* axis, const int32_t* pos,
                                                       const uint16_t* dir, uint16_t action, int32_t actpara) {
    return on_card(card_no, [&](CardContext* c) -> uint16_t {
        int32_t bit = 0;
        if (!pair_axes_ok(*c, axis) || pos == nullptr || dir == nullptr ||
            !card_actpara(*c, action, actpara, BitForm::kPoint, &bit))
            return kStatusBadArgument;
        // Local copies fix the input at two entries each; the positions need one in any case, as
        // the command takes them as 64-bit values.
        const uint16_t a[2] = {axis[0], axis[1]};
        const uint16_t d[2] = {dir[0], dir[1]};
        // Widened but not scaled: {100, -200} is sent as it stands. The q9623 form of this call
        // sends the same pair as {100000, -200000}, so the two must not be exchanged.
        const int64_t p[2] = {pos[0], pos[1]};
        return cc::Compare_AddPointExtern(c, a, p, bit, d, action);
    });
}
MH_API uint16_t mh::models::q9623_compare_add_point_ex(uint16_t card_no, const uint16_t* axis, const int32_t* pos,
                                                       const uint16_t* dir, uint16_t action, int32_t actpara) {
    return on_card(card_no, [&](CardContext* c) -> uint16_t {
        // pair_axes_ok covers the axis pointer; the other two pointers are tested here because
        // both entries of each are read just below.
        if (!pair_axes_ok(*c, axis) || pos == nullptr || dir == nullptr) return kStatusBadArgument;
        const uint16_t a[2] = {axis[0], axis[1]};
        const uint16_t d[2] = {dir[0], dir[1]};
        const int64_t p[2] = {thousandths(pos[0]), thousandths(pos[1])};
        return cc::Compare_AddPointExtern(c, a, p, actpara, d, action);
    });
}
namespace {
// Integer division drops the fraction toward zero: 1999 gives 1 and -1999 gives -1. The clamp must
// come before the cast: 3000000000000 thousandths are 3000000000 units, which do not fit and come
// back as 2147483647.
int32_t whole_units_i32(int64_t thousandths) {
    const int64_t units = thousandths / 1000;
    return static_cast<int32_t>(std::clamp<int64_t>(units, INT32_MIN, INT32_MAX));
}
}  // namespace

MH_API uint16_t mh::models::q7216_compare_get_current_point(uint16_t card_no, uint16_t axis, int32_t* out) {
    return on_card(card_no, [&](CardContext* c) -> uint16_t {
        if (!compare_bus_axis_mode(*c) && axis >= kListAxisLimit && axis != kAllAxes) return kStatusBadArgument;
        if (out == nullptr) return kStatusBadArgument;
        // With axis 255 two values are written, so `out` must then have room for two int32
        // entries. For any other axis just the first is touched.
        const bool both = axis == kAllAxes;
        // A point that cannot be read is the read's status, the outputs as they were.
        int32_t p[2] = {};
        // The two command sets answer in different units. The newer one gives 64-bit thousandths,
        // which are reduced to whole units here; the older one fills the 32-bit values directly.
        if (!older_set(*c)) {
            int64_t wide[2] = {};
            const uint16_t s = cc::Compare_GetCurrentPointExtern(c, axis, wide);
            if (s != kStatusOk) return s;
            p[0] = whole_units_i32(wide[0]);
            p[1] = whole_units_i32(wide[1]);
        } else if (const uint16_t s = cc::Compare_GetCurrentPoint(c, axis, p); s != kStatusOk) {
            return s;
        }
        out[0] = p[0];
        if (both) out[1] = p[1];
        return kStatusOk;
    });
}
MH_API uint32_t mh::models::q7216_compare_get_points_runned(uint16_t card_no, uint16_t axis) {
    CardContext* c = card_of(card_no);
    // The count and the error statuses share one return word, so a small count can look the same
    // as a status. A caller cannot tell them apart from the value alone.
    if (c == nullptr) return kStatusNotOpen;
    // Axes of the list only: the two-axis list has its own reader.
    if (axis > (compare_bus_axis_mode(*c) ? kBusAxisLimit - 1 : kListAxisLimit - 1)) return kStatusBadArgument;
    // A read that fails gives 0 here, whereas q7216_compare_get_points_remained returns the status
    // of the failed read.
    uint32_t v = 0;
    return cc::Compare_GetPointsRunned(c, axis, &v) == kStatusOk ? v : 0;
}
MH_API uint32_t mh::models::q7216_compare_get_points_runned_extern(uint16_t card_no, uint16_t unused) {
    CardContext* c = card_of(card_no);
    if (c == nullptr) return kStatusBadArgument;
    uint32_t v = 0;
    // The list is chosen by the fixed axis number of the two-axis list; the second argument of
    // this export has no effect on the result.
    return cc::Compare_GetPointsRunned(c, cc::kCompareExternAxis, &v) == kStatusOk ? v : 0;
}
MH_API uint32_t mh::models::q7216_compare_get_points_remained(uint16_t card_no, uint16_t axis) {
    CardContext* c = card_of(card_no);
    if (c == nullptr) return kStatusNotOpen;
    if (!read_axis_ok(*c, axis)) return kStatusBadArgument;
    uint16_t v = 0;
    const uint16_t status = cc::Compare_GetPointsRemained(c, axis, &v);
    // The status of a failed read takes the place of the count. The 16-bit count is widened to the
    // 32-bit result.
    return status != kStatusOk ? status : v;
}

// ---- multi-point compare ----

MH_API uint16_t mh::models::q7216_compare_config_multi(uint16_t card_no, uint16_t first, uint16_t second, uint16_t axis,
                                                       uint16_t third) {
    return on_card(card_no, [&](CardContext* c) -> uint16_t {
        // Just the axis is checked. The three other values go to the command as they are, and the
        // axis is sent third, between `second` and `third`.
        if (!axis_in(*c, axis)) return kStatusBadArgument;
        return cc::Compare_SetMultiConfig(c, first, second, axis, third);
    });
}
MH_API uint16_t mh::models::q7216_compare_get_config_multi(uint16_t card_no, uint16_t first, uint16_t* o1, uint16_t* o2,
                                                           uint16_t* o3) {
    return on_card(card_no, [&](CardContext* c) -> uint16_t {
        if (!all_given(o1, o2, o3)) return kStatusBadArgument;
        uint8_t a = 0, b = 0, d = 0;
        const uint16_t status = cc::Compare_GetMultiConfig(c, first, &a, &b, &d);
        if (status != kStatusOk) return status;
        if (o1 != nullptr) *o1 = a;
        if (o2 != nullptr) *o2 = b;
        if (o3 != nullptr) *o3 = d;
        return status;
    });
}
MH_API uint16_t mh::models::q7216_compare_clear_points_multi(uint16_t card_no, uint16_t axis) {
    return on_card(card_no, [&](CardContext* c) { return cc::Compare_ClearMultiPoints(c, axis); });
}
MH_API uint16_t mh::models::q7216_compare_add_point_multi(uint16_t card_no, uint16_t axis, int32_t pos, uint16_t dir,
                                                          uint16_t action, int32_t actpara, double times) {
    return on_card(card_no, [&](CardContext* c) -> uint16_t {
        int32_t bit = 0, ms = 0;
        // The finite test must come before the floor: std::max returns its first argument when the
        // comparison is false, so a NaN time would pass through it unchanged.
        if (!std::isfinite(times) || !card_actpara(*c, action, actpara, BitForm::kMulti, &bit))
            return kStatusBadArgument;
        // The time is raised to the floor, scaled by a thousand and cut to an int32. A time of
        // 0.25 gives 250, 0 or -5 gives 1, and 3000000 is refused because 3000000000 does not fit.
        if (!platform::checked_trunc(std::max(times, kMultiTimeMin) * kThousand, &ms)) return kStatusBadArgument;
        return cc::Compare_AddMultiPoint(c, axis, pos, bit, dir, action, ms);
    });
}
MH_API uint32_t mh::models::q7216_compare_get_current_point_multi(uint16_t card_no, uint16_t axis) {
    // The three multi-point readers differ only in the function they pass to multi_value, which
    // looks up the card and returns what that function gives.
    return multi_value(card_no, cc::Compare_CurrentMultiPointValue, axis);
}
MH_API uint32_t mh::models::q7216_compare_get_points_runned_multi(uint16_t card_no, uint16_t axis) {
    return multi_value(card_no, cc::Compare_MultiPointsRunnedValue, axis);
}
MH_API uint32_t mh::models::q7216_compare_get_points_remained_multi(uint16_t card_no, uint16_t axis) {
    return multi_value(card_no, cc::Compare_MultiPointsRemainedValue, axis);
}

// ---- high-speed compare units ----

MH_API uint16_t mh::models::q7216_hcmp_set_mode(uint16_t card_no, uint16_t hcmp, uint16_t cmp_mode) {
    // The mode set here decides what q7216_hcmp_add_point does later: in modes 4 and 6 points pile
    // up, in any other mode each new point replaces the earlier ones. It should be set before the
    // points are added.
    return set_u8_param(card_no, cardcmd::param::kCmpMode, hcmp, cmp_mode);
}
MH_API uint16_t mh::models::q7216_hcmp_get_mode(uint16_t card_no, uint16_t hcmp, uint16_t* cmp_mode) {
    return get_u8_param(card_no, cardcmd::param::kCmpMode, hcmp, cmp_mode);
}
MH_API uint16_t mh::models::q7216_hcmp_set_config(uint16_t card_no, uint16_t hcmp, uint16_t axis, uint16_t cmp_source,
                                                  uint16_t cmp_logic, int32_t time) {
    return on_card(card_no, [&](CardContext* c) -> uint16_t {
        // All three bytes are tested together before the first of the four writes, so an argument
        // out of range leaves the unit's configuration as it was.
        if (!compare_bytes_fit({axis, cmp_source, cmp_logic})) return kStatusBadArgument;
        return set_unit_config(c, hcmp, axis, cmp_source, cmp_logic, time);
    });
}
MH_API uint16_t mh::models::q7216_hcmp_get_config(uint16_t card_no, uint16_t hcmp, uint16_t* axis, uint16_t* cmp_source,
                                                  uint16_t* cmp_logic, int32_t* time) {
    return on_card(card_no,
                   [&](CardContext* c) { return get_unit_config(c, hcmp, axis, cmp_source, cmp_logic, time); });
}
MH_API uint16_t mh::models::q7216_hcmp_set_config_ex(uint16_t card_no, uint16_t hcmp, uint16_t axis,
                                                     uint16_t cmp_source, uint16_t cmp_logic, uint16_t cmp_mode,
                                                     int32_t dist, int32_t time) {
    return on_card(card_no, [&](CardContext* c) -> uint16_t {
        // Parameter 227 is 16 bits, the others bytes: all checked before the first write.
        if (dist < 0 || dist > UINT16_MAX || !compare_bytes_fit({axis, cmp_source, cmp_logic, cmp_mode}))
            return kStatusBadArgument;
        // The plain configuration goes first, then the two extra parameters. Here cmp_mode is
        // written to the configuration mode parameter and not to kCmpMode, so the unit's append or
        // replace behaviour does not change.
        return compare_in_order(
            [&] { return set_unit_config(c, hcmp, axis, cmp_source, cmp_logic, time); },
            [&] { return card::MSetting_SetParamU8(c, cardcmd::param::kCmpConfigMode, hcmp, cmp_mode); },
            [&] { return card::MSetting_SetParamU16(c, cardcmd::param::kHcmpConfigEx, hcmp, dist); });
    });
}
MH_API uint16_t mh::models::q7216_hcmp_get_config_ex(uint16_t card_no, uint16_t hcmp, uint16_t* axis,
                                                     uint16_t* cmp_source, uint16_t* cmp_logic, uint16_t* cmp_mode,
                                                     int32_t* dist, int32_t* time) {
    return on_card(card_no, [&](CardContext* c) -> uint16_t {
        // The six values come from three steps, so all of them are held in locals until the last
        // read has succeeded.
        UnitConfig v;
        uint16_t mode = 0, d = 0;
        const uint16_t s =
            compare_in_order([&] { return read_unit_config(c, hcmp, &v); },
                             [&] { return read_u8_into(c, cardcmd::param::kCmpConfigMode, hcmp, &mode); },
                             [&] { return compare_read_u16(c, cardcmd::param::kHcmpConfigEx, hcmp, &d); });
        if (s != kStatusOk) return s;  // the outputs stay as they were
        store_unit_config(v, axis, cmp_source, cmp_logic, time);
        compare_store(cmp_mode, mode);
        // The distance is a 16-bit parameter widened to int32, so it reads back as 0 to 65535, the
        // same range that the setter accepts.
        compare_store(dist, int32_t{d});
        return s;
    });
}
MH_API uint16_t mh::models::q7216_hcmp_set_liner(uint16_t card_no, uint16_t hcmp, int32_t Increment, int32_t Count) {
    return on_card(card_no, [&](CardContext* c) -> uint16_t {
        // A count of 0 is let through; the increment may have either sign.
        if (Count < 0) return kStatusBadArgument;
        return compare_in_order(
            [&] { return card::MSetting_SetParamI32(c, cardcmd::param::kHcmpLinerInc, hcmp, Increment); },
            [&] { return card::MSetting_SetParamI32(c, cardcmd::param::kHcmpLinerCount, hcmp, Count); });
    });
}
MH_API uint16_t mh::models::q7216_hcmp_get_liner(uint16_t card_no, uint16_t hcmp, int32_t* Increment, int32_t* Count) {
    return on_card(card_no, [&](CardContext* c) -> uint16_t {
        if (!all_given(Increment, Count)) return kStatusBadArgument;
        // The reads below hand back failure values, not statuses: a unit beyond the index the
        // card keeps is refused here, before either is asked.
        if (!cardcmd::param::index_fits(cardcmd::param::kHcmpLinerInc, hcmp)) return kStatusBadArgument;
        // Newer cards off the 0x7339 platform hold the increment as f32; an unreadable one reads
        // -1 in either form, as a 32-bit parameter does.
        const bool as_float = !older_set(*c) && !card::card_on_platform_7339(*c);
        double f = 0;
        int32_t i = 0;
        // One read is made, in the form the card keeps: asking in the other form would take the
        // bits of a float for an integer, or the reverse. The outcome is kept as a flag because a
        // failed read does not end the call.
        const bool read =
            (as_float ? card::MSetting_ReadParamF32(c, cardcmd::param::kHcmpLinerInc, hcmp, &f)
                      : card::MSetting_ReadParamI32(c, cardcmd::param::kHcmpLinerInc, hcmp, &i)) == kStatusOk;
        // Three cases: the failure value when the read failed, the float converted to int32, or
        // the integer as it is. The call still returns success after a failed read, so an
        // increment of -1 may be a real one or a sign of failure.
        if (Increment != nullptr) *Increment = !read ? card::kParamFailI32 : as_float ? reply_i32(f) : i;
        if (Count != nullptr) *Count = card::MSetting_GetParamU16(c, cardcmd::param::kHcmpLinerCount, hcmp);
        return kStatusOk;
    });
}
MH_API uint16_t mh::models::q7216_hcmp_clear_points(uint16_t card_no, uint16_t hcmp) {
    // Clears by changing the mode and putting it back, for cards of the older engine.
    // q9623_hcmp_clear_points uses a command made for it and does not touch the mode.
    return on_card(card_no, [&](CardContext* c) { return toggle_clear(c, hcmp); });
}
MH_API uint16_t mh::models::q9623_hcmp_clear_points(uint16_t card_no, uint16_t hcmp) {
    return on_card(card_no, [&](CardContext* c) { return cc::Compare_ClearHcmpPoints(c, hcmp); });
}
MH_API uint16_t mh::models::q7216_hcmp_add_point(uint16_t card_no, uint16_t hcmp, int32_t cmp_pos) {
    return on_card(card_no, [&](CardContext* c) -> uint16_t {
        // Outside the appending modes a new point replaces the unit's points; the mode is read
        // again for the second test. Every step must succeed before the point goes: a mode that
        // cannot be read, or a clear that fails, ends the call with its status (a point added to
        // a unit that was not cleared would join the old ones). The clear carries the unit in a
        // byte, so a unit beyond it is refused before the mode is read.
        if (!compare_bytes_fit({hcmp})) return kStatusBadArgument;
        // Reads the mode afresh at each call and reports whether it equals `m`. The status is the
        // result and the answer goes through `yes`, so the status must be tested before the answer
        // is used.
        const auto mode_is = [&](uint8_t m, bool* yes) {
            uint8_t mode = 0;
            const uint16_t s = card::MSetting_ReadParamU8(c, cardcmd::param::kCmpMode, hcmp, &mode);
            *yes = mode == m;
            return s;
        };
        bool append4 = false, append6 = false;
        uint16_t s = mode_is(kHcmpModeAppend4, &append4);
        // The second read is made only when the first succeeded and did not find mode 4. Mode 4
        // costs one read, mode 6 two reads and no clear, and mode 1 two reads followed by a clear.
        if (s == kStatusOk && !append4) s = mode_is(kHcmpModeAppend6, &append6);
        if (s != kStatusOk) return s;
        if (!append4 && !append6) {
            s = cc::Compare_ClearHcmpPoints(c, hcmp);
            // Only a card that does not know the clear command falls back to the mode toggle. Any
            // other failure keeps its status and ends the call below, since toggling after it
            // could hide the real cause.
            if (s == card::kCardUnknownCommand) s = toggle_clear(c, hcmp);
            if (s != kStatusOk) return s;
        }
        // A point is added by writing its position to kCmpPos with the unit as index; there is no
        // separate command for it here.
        return card::MSetting_SetParamI32(c, cardcmd::param::kCmpPos, hcmp, cmp_pos);
    });
}
MH_API uint16_t mh::models::q7216_hcmp_get_current_state(uint16_t card_no, uint16_t hcmp, int32_t* remained_points,
                                                         int32_t* current_point, int32_t* current_state) {
    return on_card(card_no, [&](CardContext* c) {
        // The caller's pointers go straight to the command. The q9623 form below reads into locals
        // first, because its position arrives as 64-bit thousandths and has to be converted.
        return cc::Compare_GetHcmpState(c, hcmp, remained_points, current_point, current_state);
    });
}
MH_API uint16_t mh::models::q9623_hcmp_get_current_state(uint16_t card_no, uint16_t hcmp, int32_t* remained_points,
                                                         int32_t* current_point, int32_t* current_state) {
    return on_card(card_no, [&](CardContext* c) -> uint16_t {
        if (!all_given(remained_points, current_point, current_state)) return kStatusBadArgument;
        int32_t r = 0, s = 0;
        int64_t cur = 0;
        const uint16_t status = cc::Compare_GetHcmpState64(c, hcmp, &r, &cur, &s);
        if (status != kStatusOk) return status;
        if (remained_points != nullptr) *remained_points = r;
        // The division is done on integers, so the fraction is dropped before the value becomes a
        // double: 12345678 thousandths give 12345. reply_i32 then brings it to the 32 bits of the
        // output.
        if (current_point != nullptr) *current_point = reply_i32(static_cast<double>(cur / 1000));
        if (current_state != nullptr) *current_state = s;
        return status;
    });
}

// ---- two-axis high-speed compare, pulses ----

MH_API uint16_t mh::models::q7216_hcmp_set_enable_extern(uint16_t card_no, uint16_t hcmp, uint16_t cmp_enable) {
    // The two-axis compare has an enable parameter of its own, so switching it does not alter the
    // mode that q7216_hcmp_set_mode keeps for the same unit number.
    return set_u8_param(card_no, cardcmd::param::kHcmpEnableExtern, hcmp, cmp_enable);
}
MH_API uint16_t mh::models::q7216_hcmp_get_enable_extern(uint16_t card_no, uint16_t hcmp, uint16_t* cmp_enable) {
    return get_u8_param(card_no, cardcmd::param::kHcmpEnableExtern, hcmp, cmp_enable);
}
MH_API uint16_t mh::models::q7216_hcmp_set_config_extern(uint16_t card_no, uint16_t hcmp, uint16_t cmp_mode,
                                                         uint16_t x_axis, uint16_t x_cmp_source, uint16_t y_axis,
                                                         uint16_t y_cmp_source, int32_t error, uint16_t cmp_logic,
                                                         int32_t time, uint16_t p1, double p2, int32_t p3, uint16_t p4,
                                                         uint16_t p5) {
    return on_card(card_no, [&](CardContext* c) {
        // The values are matched to the fields by position, not by name. A field added to or moved
        // within Hcmp2dPulseConfig needs the same change here, or later values would land in the
        // wrong fields.
        const cc::Hcmp2dPulseConfig cfg{cmp_mode, x_axis, x_cmp_source, y_axis, y_cmp_source, error, cmp_logic,
                                        time,     p1,     p2,           p3,     p4,           p5};
        return cc::Compare_SetHcmpExternConfig(c, hcmp, cfg);
    });
}
MH_API uint16_t mh::models::q7216_hcmp_get_config_extern(uint16_t card_no, uint16_t hcmp, uint16_t* cmp_mode,
                                                         uint16_t* x_axis, uint16_t* x_cmp_source, uint16_t* y_axis,
                                                         uint16_t* y_cmp_source, int32_t* error, uint16_t* cmp_logic,
                                                         int32_t* time, uint16_t* p1, double* p2, int32_t* p3,
                                                         uint16_t* p4, uint16_t* p5) {
    return on_card(card_no, [&](CardContext* c) -> uint16_t {
        // The whole configuration is read into a zeroed local, and the outputs are filled only
        // after the status is good, so a failed read leaves them unchanged.
        cc::Hcmp2dPulseConfig v{};
        const uint16_t status = cc::Compare_GetHcmpExternConfig(c, hcmp, &v);
        if (status != kStatusOk) return status;
        // Skips a null output and converts the value to the type its pointer names, so one helper
        // serves the 16-bit, 32-bit and double outputs. The explicit cast also silences narrowing
        // warnings, so the types of new fields must be compared by hand.
        const auto put = [](auto* out, auto value) {
            if (out != nullptr) *out = static_cast<std::remove_pointer_t<decltype(out)>>(value);
        };
        put(cmp_mode, v.cmp_mode);
        put(x_axis, v.x_axis);
        put(x_cmp_source, v.x_cmp_source);
        put(y_axis, v.y_axis);
        put(y_cmp_source, v.y_cmp_source);
        put(error, v.error);
        put(cmp_logic, v.cmp_logic);
        put(time, v.time);
        put(p1, v.p1);
        put(p2, v.p2);
        put(p3, v.p3);
        put(p4, v.p4);
        put(p5, v.p5);
        return status;
    });
}
MH_API uint16_t mh::models::q7216_hcmp_add_point_extern(uint16_t card_no, uint16_t hcmp, int32_t x_cmp_pos,
                                                        int32_t y_cmp_pos) {
    // Both positions are sent as given, without the factor of 1000 that the q9623 point calls
    // apply.
    return on_card(card_no,
                   [&](CardContext* c) { return cc::Compare_AddHcmpExternPoint(c, hcmp, x_cmp_pos, y_cmp_pos); });
}
MH_API uint16_t mh::models::q7216_hcmp_get_current_state_extern(uint16_t card_no, uint16_t hcmp,
                                                                int32_t* remained_points, int32_t* x_current_point,
                                                                int32_t* y_current_point, int32_t* runned_points,
                                                                uint16_t* current_state) {
    return on_card(card_no, [&](CardContext* c) -> uint16_t {
        // The counts are 16 bits and the state one byte in the reply, narrower than the caller's
        // outputs. The command therefore fills these locals, and each one is widened when it is
        // stored.
        uint16_t remained = 0, runned = 0;
        int32_t x = 0, y = 0;
        uint8_t state = 0;
        const uint16_t status = cc::Compare_GetHcmpExternState(c, hcmp, &remained, &x, &y, &runned, &state);
        if (status != kStatusOk) return status;
        // Each output is optional: a null pointer skips that value and the others are still
        // stored.
        if (remained_points != nullptr) *remained_points = remained;
        if (x_current_point != nullptr) *x_current_point = x;
        if (y_current_point != nullptr) *y_current_point = y;
        if (runned_points != nullptr) *runned_points = runned;
        if (current_state != nullptr) *current_state = state;
        return status;
    });
}
MH_API uint16_t mh::models::q7216_hcmp_clear_points_extern(uint16_t card_no, uint16_t hcmp) {
    // Relies on the command alone; unlike the clear inside q7216_hcmp_add_point, it has no mode
    // toggle to fall back on when the card does not know the command.
    return on_card(card_no, [&](CardContext* c) { return cc::Compare_ClearHcmpExternPoints(c, hcmp); });
}
