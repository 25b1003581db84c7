/*
 * Builds the records of pack mode and turns them into bytes, with kPackRows as the one description
 * of what an opcode carries. A conti_pack_* builder passes its arguments to fixed() or segment(),
 * which check them against the opcode's row at compile time and store them in a PackRecord; only
 * the gantry move fills its record by hand. For writing, write_pack_record walks the row and takes
 * the next scalar or array whenever a field calls for one. The caller sizes the buffer first with
 * pack_record_bytes, using the same row and axis count. Nothing is sent or kept between calls
 * here.
 */
#include "card_commands/pack_records.h"

#include <algorithm>
#include <cstring>
#include <initializer_list>
#include <iterator>
#include <type_traits>

namespace mh::cardcmd {
namespace {

using F = PackField;

// The size a field has whatever the axis count, which is nothing for kAxes and kPerAxis: their
// bytes grow with n and are added through per_axis_bytes. The widths must stay equal to what
// write_pack_record puts out for the same field, or a buffer sized from them no longer matches the
// record.
constexpr size_t field_bytes(F f) {
    switch (f) {
        case F::kU16:
        case F::kCount: return 2;
        case F::kI32: return 4;
        case F::kF64: return 8;
        case F::kAxes:
        case F::kPerAxis: return 0;
    }
    // Reached only by a value outside the enumerators. The switch has no default, so a compiler
    // that warns about unhandled cases can point at a newly added field kind.
    return 0;
}
// A u16 for each kAxes entry, a double for each kPerAxis value. Fixed-size fields give 0, so
// pack_record_bytes can add both parts for a field without asking its kind.
constexpr size_t per_axis_bytes(F f) { return f == F::kAxes ? 2 : f == F::kPerAxis ? 8 : 0; }

// T decides how many bytes go out, so callers convert to the wire type before calling. The bytes
// are copied in host order, which gives the little-endian layout on a little-endian host.
template <class T>
uint8_t* put_record_field(uint8_t* out, T v) {
    // memcpy because the fields are packed without padding: after the opcode and one kU16, a kF64
    // starts at offset 4, where storing through a double pointer could be misaligned.
    std::memcpy(out, &v, sizeof v);
    return out + sizeof v;
}

}  // namespace

size_t pack_record_bytes(const PackRow& row, uint16_t n) {
    // Starts at 2 for the opcode, which is not among row.fields. A row of kU16, kCount, kAxes and
    // kPerAxis with n = 3 gives 2 + 2 + 2 + 6 + 24 = 36 bytes; with n = 0 the last two fields take
    // nothing and 6 bytes remain.
    size_t bytes = 2;
    for (F f : row.fields) bytes += field_bytes(f) + per_axis_bytes(f) * n;
    return bytes;
}

// Two cursors advance through the scalars and the arrays as the row is walked, and neither is
// compared with its end, which is why v must fit the row beforehand. The length written is not
// returned; it equals pack_record_bytes(row, v.n).
void write_pack_record(uint8_t* out, const PackRow& row, const PackRecordValues& v) {
    // The template argument is spelled out so that the opcode takes two bytes whatever integer
    // type row.opcode has.
    out = put_record_field<uint16_t>(out, row.opcode);
    auto scalar = v.scalars.begin();
    auto array = v.per_axis.begin();
    for (F f : row.fields) {
        switch (f) {
            // The scalars of a u16 field hold a uint16_t argument (field_of): its bits, no cut.
            case F::kU16: out = put_record_field(out, wire::low_bits<16>(static_cast<int64_t>(*scalar++))); break;
            // A double holds every int32_t exactly, so a mark of -5 that was stored as -5.0 comes
            // back as -5, with no rounding to consider.
            case F::kI32: out = put_record_field(out, static_cast<int32_t>(static_cast<int64_t>(*scalar++))); break;
            case F::kF64: out = put_record_field(out, *scalar++); break;
            // Taken from v.n and not from the scalars, so it does not move the scalar cursor, and
            // it cannot disagree with the number of axes and values written by the loops below.
            case F::kCount: out = put_record_field(out, v.n); break;
            case F::kAxes:
                for (uint16_t i = 0; i < v.n; ++i) out = put_record_field(out, v.axes[i]);
                break;
            case F::kPerAxis: {
                // One pointer is used up per kPerAxis field and must lead to at least n doubles.
                // Each array goes out whole, not interleaved axis by axis with the next one.
                const double* values = *array++;
                for (uint16_t i = 0; i < v.n; ++i) out = put_record_field(out, values[i]);
                break;
            }
        }
    }
}

namespace {

// What a row asks of its record: scalar fields, per-axis arrays and whether it carries an axis list.
struct RowShape {
    size_t scalars = 0;
    size_t arrays = 0;
    bool axes = false;
};

// Tallies what the row of an opcode expects, at compile time, so that fixed(), segment() and the
// gantry builder can refuse a record of the wrong form before the program runs.
constexpr RowShape shape_of(uint16_t opcode) {
    for (const PackRow& row : kPackRows) {
        if (row.opcode != opcode) continue;
        RowShape s;
        for (PackField f : row.fields) {
            // kCount is left out of the tally because write_pack_record fills it from the axis
            // count, not from a scalar argument.
            if (f == PackField::kU16 || f == PackField::kI32 || f == PackField::kF64) ++s.scalars;
            if (f == PackField::kPerAxis) ++s.arrays;
            if (f == PackField::kAxes) s.axes = true;
        }
        return s;
    }
    // An opcode without a row gives an all-zero shape, which alone looks like a row that needs
    // nothing. scalars_match tells the two apart: it returns false when it finds no row, so the
    // asserts that use both still fail.
    return {};
}

// The wire field a scalar of type T fills.
template <class T>
constexpr PackField field_of() {
    // These branches have no else, so the assert below is compiled for every T and has to accept
    // all three types. Another type, such as bool or a 64-bit integer, stops the build instead of
    // being sent in a field of a different width.
    if constexpr (std::is_same_v<T, uint16_t>) return PackField::kU16;
    if constexpr (std::is_same_v<T, int32_t>) return PackField::kI32;
    static_assert(std::is_same_v<T, uint16_t> || std::is_same_v<T, int32_t> || std::is_same_v<T, double>);
    return PackField::kF64;
}

// The scalars of a record, by type, are the row's scalar fields in its order.
constexpr bool scalars_match(uint16_t opcode, std::initializer_list<PackField> given) {
    for (const PackRow& row : kPackRows) {
        if (row.opcode != opcode) continue;
        auto g = given.begin();
        for (PackField f : row.fields) {
            if (f != PackField::kU16 && f != PackField::kI32 && f != PackField::kF64) continue;
            // Fails on the first difference in type or when the arguments run out early: for a row
            // with scalars kU16, kI32, a list of just kU16 ends before the second field. The end
            // test comes first so that g is not read past the list.
            if (g == given.end() || *g++ != f) return false;
        }
        // Arguments left over are a mismatch too: kU16, kI32, kI32 against a row with scalars
        // kU16, kI32 passes the loop and is refused here.
        return g == given.end();
    }
    return false;
}

// A record has room for kPackScalarsMax scalars and kPackArraysMax array pointers. A row that
// needs more must fail the build, since segment() copies its pointers into that room without a
// bound check of its own.
constexpr bool rows_fit_record() {
    return std::all_of(std::begin(kPackRows), std::end(kPackRows), [](const PackRow& row) {
        const RowShape s = shape_of(row.opcode);
        return s.scalars <= kPackScalarsMax && s.arrays <= kPackArraysMax;
    });
}
static_assert(rows_fit_record(), "a pack row has more fields than a record holds");

// A record of fixed fields; its scalars are checked against the row at compile time.
template <uint16_t Op, class... S>
PackRecord fixed(S... s) {
    constexpr RowShape shape = shape_of(Op);
    // The check sees types, not meanings: two uint16_t arguments in swapped places still compile
    // and would land in each other's fields. A builder must therefore list its scalars in the
    // order of the row. A row with an axis list or per-axis arrays is refused here, because this
    // function leaves those members unset.
    static_assert(scalars_match(Op, {field_of<S>()...}) && shape.arrays == 0 && !shape.axes);
    PackRecord r;
    r.opcode = Op;
    // not sent: the record's own count of its scalars, host bookkeeping
    r.scalar_count = static_cast<uint8_t>(sizeof...(S));
    // Scalars of all three wire types share one array of double. That loses nothing, as uint16_t
    // and int32_t values are exact in a double, and write_pack_record converts back by the field
    // kind of the row.
    r.scalars = {static_cast<double>(s)...};
    return r;
}

// A record with an axis list and A per-axis arrays.
template <uint16_t Op, size_t A, class... S>
PackRecord segment(uint16_t n, const uint16_t* axes, const double* const (&arrays)[A], S... s) {
    constexpr RowShape shape = shape_of(Op);
    // A is deduced from the braced list at the call, so passing {target} where the row has two
    // kPerAxis fields does not compile. The order within the list is not checked and must follow
    // the row.
    static_assert(scalars_match(Op, {field_of<S>()...}) && shape.arrays == A && shape.axes);
    PackRecord r;
    r.opcode = Op;
    // not sent: the record's own count of its scalars, host bookkeeping
    r.scalar_count = static_cast<uint8_t>(sizeof...(S));
    // not sent: the record's own count of its arrays, host bookkeeping
    r.array_count = static_cast<uint8_t>(A);
    r.scalars = {static_cast<double>(s)...};
    r.n = n;
    // Only pointers are stored, here and in the copy below. The caller's axis list and value
    // arrays must stay alive and unchanged until the record has been written out.
    r.axes = axes;
    std::copy(std::begin(arrays), std::end(arrays), r.arrays.begin());
    return r;
}

}  // namespace

// A view of the constant table itself; nothing is copied and the caller has nothing to free.
std::span<const PackRow> pack_rows() { return kPackRows; }

// Linear search for a row by opcode. The result points into the constant table, and an opcode
// without a row gives nullptr, so test it before passing the row on to pack_record_bytes or
// write_pack_record.
const PackRow* pack_row(uint16_t opcode) {
    for (const PackRow& r : kPackRows)
        if (r.opcode == opcode) return &r;
    return nullptr;
}

// ---- list settings ----

PackRecord conti_pack_set_override(uint16_t crd, double percent) { return fixed<kOpSetOverride>(crd, percent); }
PackRecord conti_pack_set_pause_output(uint16_t crd, uint16_t action, int32_t mask, int32_t state) {
    return fixed<kOpSetPauseOutput>(crd, action, mask, state);
}
PackRecord conti_pack_set_wait_mode(uint16_t crd, uint16_t wait_mode) { return fixed<kOpSetWaitMode>(crd, wait_mode); }
PackRecord conti_pack_set_clear_current_mark_mode(uint16_t crd, uint16_t mode) {
    return fixed<kOpSetClearMarkMode>(crd, mode);
}
PackRecord conti_pack_clear_current_mark(uint16_t crd) { return fixed<kOpClearCurrentMark>(crd); }
PackRecord conti_pack_set_lookahead_path_error(uint16_t crd, double path_error) {
    return fixed<kOpSetLookaheadPathError>(crd, path_error);
}
PackRecord conti_pack_set_profile_unit(uint16_t crd, double min_vel, double max_vel, double tacc, double tdec,
                                       double stop_vel) {
    return fixed<kOpSetProfileUnit>(crd, min_vel, max_vel, tacc, tdec, stop_vel);
}
PackRecord conti_pack_set_vector_profile_unit(uint16_t crd, double min_vel, double max_vel, double tacc, double tdec,
                                              double stop_vel) {
    return fixed<kOpVectorProfileUnit>(crd, min_vel, max_vel, tacc, tdec, stop_vel);
}
PackRecord conti_pack_set_vector_s_profile(uint16_t crd, uint16_t s_mode, double s_para) {
    return fixed<kOpVectorSProfile>(crd, s_mode, s_para);
}
// Five of these seven doubles are the profile values of the two builders above, but ajerk and
// djerk stand between tdec and stop_vel. The type check cannot notice a slip among doubles.
PackRecord conti_pack_set_vector_profile_extern(uint16_t crd, double min_vel, double max_vel, double tacc, double tdec,
                                                double ajerk, double djerk, double stop_vel) {
    return fixed<kOpVectorProfileExtern>(crd, min_vel, max_vel, tacc, tdec, ajerk, djerk, stop_vel);
}

// ---- waits, delays and output actions ----

PackRecord conti_pack_wait_input(uint16_t crd, uint16_t bitno, uint16_t on_off, double time_out, int32_t mark) {
    return fixed<kOpWaitInput>(crd, bitno, on_off, time_out, mark);
}
PackRecord conti_pack_delay(uint16_t crd, double delay_time, int32_t mark) {
    return fixed<kOpDelay>(crd, delay_time, mark);
}
PackRecord conti_pack_delay_outbit_to_start(uint16_t crd, uint16_t bitno, uint16_t on_off, double delay_value,
                                            uint16_t delay_mode, double reverse_time) {
    return fixed<kOpDelayOutbitToStart>(crd, bitno, on_off, delay_value, delay_mode, reverse_time);
}
PackRecord conti_pack_ahead_outbit_to_stop(uint16_t crd, uint16_t bitno, uint16_t on_off, double ahead_value,
                                           uint16_t ahead_mode, double reverse_time) {
    return fixed<kOpAheadOutbitToStop>(crd, bitno, on_off, ahead_value, ahead_mode, reverse_time);
}
PackRecord conti_pack_delay_pwm_to_start(uint16_t crd, uint16_t pwmno, uint16_t on_off, double delay_value,
                                         uint16_t delay_mode, double reverse_time) {
    return fixed<kOpDelayPwmToStart>(crd, pwmno, on_off, delay_value, delay_mode, reverse_time);
}
PackRecord conti_pack_ahead_pwm_to_stop(uint16_t crd, uint16_t pwmno, uint16_t on_off, double ahead_value,
                                        uint16_t ahead_mode, double reverse_time) {
    return fixed<kOpAheadPwmToStop>(crd, pwmno, on_off, ahead_value, ahead_mode, reverse_time);
}
// Same argument types as conti_pack_delay_outbit_to_start, so only the opcode separates the two
// records; naming the wrong constant here would still compile.
PackRecord conti_pack_delay_outbit_to_start_path(uint16_t crd, uint16_t bitno, uint16_t on_off, double delay_value,
                                                 uint16_t delay_mode, double reverse_time) {
    return fixed<kOpDelayOutbitToStartPath>(crd, bitno, on_off, delay_value, delay_mode, reverse_time);
}
PackRecord conti_pack_ahead_outbit_to_stop_path(uint16_t crd, uint16_t bitno, uint16_t on_off, double ahead_value,
                                                uint16_t ahead_mode, double reverse_time) {
    return fixed<kOpAheadOutbitToStopPath>(crd, bitno, on_off, ahead_value, ahead_mode, reverse_time);
}
PackRecord conti_pack_delay_outbit_to_stop(uint16_t crd, uint16_t bitno, uint16_t on_off, double delay_time,
                                           double reverse_time) {
    return fixed<kOpDelayOutbitToStop>(crd, bitno, on_off, delay_time, reverse_time);
}
PackRecord conti_pack_delay_outbit_to_stop_path(uint16_t crd, uint16_t bitno, uint16_t on_off, double delay_time,
                                                double reverse_time) {
    return fixed<kOpDelayOutbitToStopPath>(crd, bitno, on_off, delay_time, reverse_time);
}
// The scalar types alternate near the end: four u16, then f64, u16, f64. Moving pos_source next to
// axis would therefore break the build rather than shift the bytes.
PackRecord conti_pack_accurate_outbit_unit(uint16_t crd, uint16_t cmp_no, uint16_t on_off, uint16_t axis,
                                           double delay_dist, uint16_t pos_source, double reverse_time) {
    return fixed<kOpAccurateOutbitUnit>(crd, cmp_no, on_off, axis, delay_dist, pos_source, reverse_time);
}
PackRecord conti_pack_write_outbit(uint16_t crd, uint16_t bitno, uint16_t on_off, double reverse_time) {
    return fixed<kOpWriteOutbit>(crd, bitno, on_off, reverse_time);
}
PackRecord conti_pack_write_pwm(uint16_t crd, uint16_t pwmno, uint16_t on_off, double reverse_time) {
    return fixed<kOpWritePwm>(crd, pwmno, on_off, reverse_time);
}
PackRecord conti_pack_delay_outbit(uint16_t crd, uint16_t bitno, uint16_t on_off, double delay_time) {
    return fixed<kOpDelayOutbit>(crd, bitno, on_off, delay_time);
}
PackRecord conti_pack_reverse_outbit(uint16_t crd, uint16_t bitno, double reverse_time) {
    return fixed<kOpReverseOutbit>(crd, bitno, reverse_time);
}
PackRecord conti_pack_clear_io_action(uint16_t crd, int32_t io_mask) { return fixed<kOpClearIoAction>(crd, io_mask); }

// ---- bus-node actions ----

PackRecord conti_pack_wait_node_input_delay_to_start(uint16_t crd, uint16_t node, uint16_t bitno, uint16_t on_off,
                                                     double value, uint16_t mode, double time) {
    return fixed<kOpWaitNodeInputDelayToStart>(crd, node, bitno, on_off, value, mode, time);
}
PackRecord conti_pack_wait_node_input_ahead_to_stop(uint16_t crd, uint16_t node, uint16_t bitno, uint16_t on_off,
                                                    double value, uint16_t mode, double time) {
    return fixed<kOpWaitNodeInputAheadToStop>(crd, node, bitno, on_off, value, mode, time);
}
PackRecord conti_pack_delay_node_outbit_to_start(uint16_t crd, uint16_t node, uint16_t bitno, uint16_t on_off,
                                                 double value, uint16_t mode, double time) {
    return fixed<kOpDelayNodeOutbitToStart>(crd, node, bitno, on_off, value, mode, time);
}
PackRecord conti_pack_ahead_node_outbit_to_stop(uint16_t crd, uint16_t node, uint16_t bitno, uint16_t on_off,
                                                double value, uint16_t mode, double time) {
    return fixed<kOpAheadNodeOutbitToStop>(crd, node, bitno, on_off, value, mode, time);
}
PackRecord conti_pack_delay_node_outbit_to_stop(uint16_t crd, uint16_t node, uint16_t bitno, uint16_t on_off,
                                                double delay_time, double reverse_time) {
    return fixed<kOpDelayNodeOutbitToStop>(crd, node, bitno, on_off, delay_time, reverse_time);
}
PackRecord conti_pack_write_node_outbit(uint16_t crd, uint16_t node, uint16_t bitno, uint16_t on_off,
                                        double reverse_time) {
    return fixed<kOpWriteNodeOutbit>(crd, node, bitno, on_off, reverse_time);
}
PackRecord conti_pack_clear_node_io_action(uint16_t crd, uint16_t node, int32_t io_mask) {
    return fixed<kOpClearNodeIoAction>(crd, node, io_mask);
}
// Channel comes before enable here, while conti_pack_set_da_enable takes enable before channel.
// Both are uint16_t, so mixing up the two orders goes unnoticed by the compile-time check.
PackRecord conti_pack_set_node_da_enable(uint16_t crd, uint16_t node, uint16_t channel, uint16_t enable) {
    return fixed<kOpSetNodeDaEnable>(crd, node, channel, enable);
}
PackRecord conti_pack_set_node_da_output(uint16_t crd, uint16_t node, uint16_t channel, double vout) {
    return fixed<kOpSetNodeDaOutput>(crd, node, channel, vout);
}

// ---- DA and PWM outputs ----

PackRecord conti_pack_set_pwm_output(uint16_t crd, uint16_t pwmno, double duty, double frequency) {
    return fixed<kOpSetPwmOutput>(crd, pwmno, duty, frequency);
}
PackRecord conti_pack_set_pwm_follow_speed(uint16_t crd, uint16_t pwm_no, uint16_t mode, double max_vel,
                                           double max_value, double out_value) {
    return fixed<kOpSetPwmFollowSpeed>(crd, pwm_no, mode, max_vel, max_value, out_value);
}
PackRecord conti_pack_set_da_output(uint16_t crd, uint16_t channel, double vout) {
    return fixed<kOpSetDaOutput>(crd, channel, vout);
}
PackRecord conti_pack_set_da_enable(uint16_t crd, uint16_t enable, uint16_t channel, int32_t mark) {
    return fixed<kOpSetDaEnable>(crd, enable, channel, mark);
}
PackRecord conti_pack_set_da_follow_speed(uint16_t crd, uint16_t da_no, double max_vel, double max_value,
                                          double acc_offset, double dec_offset, double acc_dist, double dec_dist) {
    return fixed<kOpSetDaFollowSpeed>(crd, da_no, max_vel, max_value, acc_offset, dec_offset, acc_dist, dec_dist);
}
PackRecord conti_pack_set_da_action(uint16_t crd, uint16_t mode, uint16_t portno, double dvalue) {
    return fixed<kOpSetDaAction>(crd, mode, portno, dvalue);
}
PackRecord conti_pack_set_encoder_da_follow_enable(uint16_t crd, uint16_t enable, uint16_t follow_source) {
    return fixed<kOpSetEncoderDaFollowEnable>(crd, enable, follow_source);
}

// ---- single-axis moves, gear and gantry ----

PackRecord conti_pack_pmove_unit(uint16_t crd, uint16_t axis, double dist, uint16_t posi_mode, uint16_t mode,
                                 int32_t mark) {
    return fixed<kOpPmoveUnit>(crd, axis, dist, posi_mode, mode, mark);
}
// Eleven scalars: the arguments of conti_pack_pmove_unit with five profile values inserted after
// dist, the two modes and the mark staying last.
PackRecord conti_pack_pmove_extern_unit(uint16_t crd, uint16_t axis, double dist, double min_vel, double max_vel,
                                        double tacc, double tdec, double stop_vel, uint16_t posi_mode, uint16_t mode,
                                        int32_t mark) {
    return fixed<kOpPmoveExternUnit>(crd, axis, dist, min_vel, max_vel, tacc, tdec, stop_vel, posi_mode, mode, mark);
}
PackRecord conti_pack_vmove_unit(uint16_t crd, uint16_t axis, double vel, double acc, uint16_t dir, int32_t mark) {
    return fixed<kOpVmoveUnit>(crd, axis, vel, acc, dir, mark);
}
PackRecord conti_pack_vmove_stop(uint16_t crd, uint16_t axis, double dec, int32_t mark) {
    return fixed<kOpVmoveStop>(crd, axis, dec, mark);
}
PackRecord conti_pack_gear_unit(uint16_t crd, uint16_t axis, double dist, uint16_t follow_mode, int32_t mark) {
    return fixed<kOpGearUnit>(crd, axis, dist, follow_mode, mark);
}
PackRecord conti_pack_gantry_move(uint16_t crd, uint16_t master_axis, uint16_t n, const uint16_t* slaves,
                                  uint16_t on_off) {
    // Neither helper fits: fixed() refuses a row with an axis list, and segment() needs at least
    // one per-axis array, since C++ has no arrays of length zero. The same check against the row
    // is therefore repeated by hand, and scalar_count below must be kept equal to the number of
    // scalars listed.
    static_assert(scalars_match(kPackGantryMove, {PackField::kU16, PackField::kU16, PackField::kU16}) &&
                  shape_of(kPackGantryMove).arrays == 0 && shape_of(kPackGantryMove).axes);
    PackRecord r;
    r.opcode = kPackGantryMove;
    r.scalar_count = 3;
    r.scalars = {static_cast<double>(crd), static_cast<double>(master_axis), static_cast<double>(on_off)};
    r.n = n;
    r.axes = slaves;
    return r;
}
PackRecord conti_pack_set_gantry_error_protect_unit(uint16_t crd, uint16_t master_axis, double dstp_err, double emg_err,
                                                    uint16_t on_off) {
    return fixed<kPackGantryProtect>(crd, master_axis, dstp_err, emg_err, on_off);
}

// ---- path segments ----

PackRecord conti_pack_line_unit(uint16_t crd, uint16_t n, const uint16_t* axes, const double* pos, uint16_t posi_mode,
                                int32_t mark) {
    // The axis count, list and arrays lead in the call to segment(), but their place in the bytes
    // comes from the row. With n = 3 the scalars take 2 + 2 + 4 = 8 bytes, the axis list 6 and the
    // positions 24.
    return segment<kPackLineUnit>(n, axes, {pos}, crd, posi_mode, mark);
}
PackRecord conti_pack_arc_move_center_unit(uint16_t crd, uint16_t n, const uint16_t* axes, const double* target,
                                           const double* centre, uint16_t dir, int32_t circle, uint16_t posi_mode,
                                           int32_t mark) {
    return segment<kPackArcCenterUnit>(n, axes, {target, centre}, crd, dir, circle, posi_mode, mark);
}
PackRecord conti_pack_circle_move_center_unit(uint16_t crd, uint16_t n, const uint16_t* axes, const double* target,
                                              const double* centre, uint16_t dir, int32_t circle, uint16_t posi_mode,
                                              int32_t mark) {
    return segment<kPackCircleCenterUnit>(n, axes, {target, centre}, crd, dir, circle, posi_mode, mark);
}
PackRecord conti_pack_arc_move_radius_unit(uint16_t crd, uint16_t n, const uint16_t* axes, const double* target,
                                           double radius, uint16_t dir, int32_t circle, uint16_t posi_mode,
                                           int32_t mark) {
    // The radius is one scalar for the whole segment, so it follows crd among the scalars and only
    // target is a per-axis array.
    return segment<kPackArcRadiusUnit>(n, axes, {target}, crd, radius, dir, circle, posi_mode, mark);
}
PackRecord conti_pack_arc_move_3points_unit(uint16_t crd, uint16_t n, const uint16_t* axes, const double* target,
                                            const double* mid, int32_t circle, uint16_t posi_mode, int32_t mark) {
    return segment<kPackArc3PointsUnit>(n, axes, {target, mid}, crd, circle, posi_mode, mark);
}
PackRecord conti_pack_circle_move_3point_unit(uint16_t crd, uint16_t n, const uint16_t* axes, const double* target,
                                              const double* mid, int32_t circle, uint16_t posi_mode, int32_t mark) {
    return segment<kPackCircle3PointUnit>(n, axes, {target, mid}, crd, circle, posi_mode, mark);
}

PackRecord conti_pack_line_section_unit(uint16_t crd, uint16_t n, const uint16_t* axes, const double* pos,
                                        const PackSection& s, uint16_t posi_mode, int32_t mark) {
    // The section's members are passed one by one and deduced by value, so their declared types
    // take part in the row check: changing the type of a PackSection member breaks the build here
    // instead of altering the record.
    return segment<kPackLineSectionUnit>(n, axes, {pos}, crd, s.dist, s.bitno, s.on_off, s.io_mode, s.time_dist_value,
                                         s.reverse_time, posi_mode, mark);
}
PackRecord conti_pack_arc_move_center_section_unit(uint16_t crd, uint16_t n, const uint16_t* axes, const double* target,
                                                   const double* centre, uint16_t dir, uint16_t circle,
                                                   const PackSection& s, uint16_t posi_mode, int32_t mark) {
    // Here circle is a uint16_t, while the arc builder without a section takes an int32_t. The
    // field is 2 bytes wide instead of 4, and the row check holds each builder to its own width.
    return segment<kPackArcCenterSectionUnit>(n, axes, {target, centre}, crd, dir, circle, s.dist, s.bitno, s.on_off,
                                              s.io_mode, s.time_dist_value, s.reverse_time, posi_mode, mark);
}
PackRecord conti_pack_arc_move_radius_section_unit(uint16_t crd, uint16_t n, const uint16_t* axes, const double* target,
                                                   double radius, uint16_t dir, uint16_t circle, const PackSection& s,
                                                   uint16_t posi_mode, int32_t mark) {
    // The widest record built here, with 12 scalars: crd, radius, dir, circle, six from the
    // section, posi_mode and mark. kPackScalarsMax cannot go below that.
    return segment<kPackArcRadiusSectionUnit>(n, axes, {target}, crd, radius, dir, circle, s.dist, s.bitno, s.on_off,
                                              s.io_mode, s.time_dist_value, s.reverse_time, posi_mode, mark);
}
PackRecord conti_pack_arc_move_3points_section_unit(uint16_t crd, uint16_t n, const uint16_t* axes,
                                                    const double* target, const double* mid, uint16_t circle,
                                                    const PackSection& s, uint16_t posi_mode, int32_t mark) {
    return segment<kPackArc3PointsSectionUnit>(n, axes, {target, mid}, crd, circle, s.dist, s.bitno, s.on_off,
                                               s.io_mode, s.time_dist_value, s.reverse_time, posi_mode, mark);
}

}  // namespace mh::cardcmd
