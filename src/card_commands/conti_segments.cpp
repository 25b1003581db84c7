/*
 * Turns list items and single moves into byte-addressed requests: validate, scale if the form is
 * an integer one, write the header, write the vectors, send. Integer forms pass int_form_fits and
 * then scale into local six-slot buffers, reading the origin table of the context. Axis-list forms
 * skip scaling and carry finite f32 or f64 values next to explicit axis bytes. Most public calls
 * are thin choices of command id over a shared builder. The calls ending in Fits run the checks
 * without sending, so a caller can ask before it opens a list.
 */
#include "card_commands/conti_segments.h"

#include <cmath>

#include "card_access/card_status.h"
#include "card_access/card_transact.h"
#include "card_commands/array_fields.h"
#include "card_commands/io.h"
#include "card_commands/scaled_values.h"
#include "platform/numeric.h"
#include "wire/bytes.h"

namespace mh::cardcmd {
namespace {

using card::kCardBadArgument;
using card::kCardOk;

constexpr uint8_t kArcUnitFlag = 3;  // byte 31 of the axis-list arcs

// ---- in-list actions ----

uint16_t action_narrow(card::CardContext* ctx, uint16_t command, const ContiIoAction& a) {
    // Checked before the request exists, because the bit goes into the single byte at 12: 255 is
    // accepted, 256 is refused.
    if (a.bit > kNarrowBitMax) return kCardBadArgument;
    card::Request<> r(command, 24);
    r.u8(6, a.crd).u8(7, a.type).u8(12, a.bit).u8(13, a.on_off).u8(14, a.axis);
    r.u8(15, a.source).i32(16, a.reverse).f32(20, a.value);
    return send_checked(ctx, r);
}

// Uses the same command ids as the narrow form but a length of 28. The bit takes four bytes at 12,
// which pushes on_off, axis and source to 16..18 and moves reverse and value up by four, so no
// limit on the bit is needed here.
uint16_t action_wide(card::CardContext* ctx, uint16_t command, const ContiIoAction& a) {
    card::Request<> r(command, 28);
    r.u8(6, a.crd).u8(7, a.type).u32(12, a.bit).u8(16, a.on_off).u8(17, a.axis).u8(18, a.source);
    r.i32(20, a.reverse).f32(24, a.value);
    return send_checked(ctx, r);
}

// ---- integer unit segments ----

// The origin the values of a request are taken against: the list's when `relative`, else none.
const double* origin_for(const card::CardContext* ctx, uint16_t crd, bool relative) {
    return relative ? ctx->m_dfContiOrigin[crd] : nullptr;
}

// The shared checks of the integer forms: a crd with an origin row, at most six slots, arrays
// present when there are values.
bool int_form_fits(uint16_t crd, uint16_t n, const double* a, const double* b = nullptr, bool needs_b = false) {
    if (crd >= card::kMaxCrd || n > card::kContiSlots) return false;
    // Null arrays are acceptable only when n is 0. The second array counts only if the caller sets
    // needs_b, as the forms with two vectors do.
    return n == 0 || (a != nullptr && (!needs_b || b != nullptr));
}

// The checks of a line in integer positions, with the scaled values when n is not 0: false when
// the request would not be built (2, nothing sent).
template <class Int>
bool line_int_values(const card::CardContext* ctx, uint16_t crd, uint16_t posi_mode, uint16_t n, uint16_t d,
                     const double* pos, Rounding rounding, Int* values) {
    if (!int_form_fits(crd, n, pos)) return false;
    // Returns true with `values` still unwritten, so a caller must handle n = 0 before it reads
    // them. posi_mode and d are not examined on this path.
    if (n == 0) return true;
    // The byte tests come first because posi_mode also selects the origin: 257 is not equal to 1
    // and would be scaled without an origin, though its low byte is 1.
    return wire::fits_field<uint8_t>(posi_mode) && wire::fits_field<uint8_t>(d) &&
           scale_values(pos, n, origin_for(ctx, crd, posi_mode == 1), decimal_scale(d), rounding, values);
}

// A line in integer positions: the layout of 174, 196 and 244 (header fields, positions at 20).
template <class Int>
uint16_t line_int(card::CardContext* ctx, uint16_t command, uint16_t crd, uint16_t posi_mode, uint16_t n, int32_t mark,
                  uint16_t d, const double* pos, Rounding rounding) {
    Int values[card::kContiSlots];
    // The checks run before the n = 0 exit, so a crd out of range gives 2 even for a line without
    // axes. Past both lines the first n entries of `values` are filled.
    if (!line_int_values(ctx, crd, posi_mode, n, d, pos, rounding, values)) return kCardBadArgument;
    if (n == 0) return kCardOk;
    // The element type sets the stride: three axes make 32 bytes with int32_t and 44 with int64_t.
    card::Request<> r(command, 20 + sizeof(Int) * n);
    r.u8(6, crd).u8(7, posi_mode).u8(8, n).i32(12, mark).u8(16, d);
    put_values(r, 20, values, n);
    return send_checked(ctx, r);
}

// Ends and centres of the integer arcs and of 177: both vectors scaled the same way.
bool scale_pair(const card::CardContext* ctx, uint16_t crd, bool relative, uint16_t n, uint16_t d, const double* first,
                const double* second, int32_t* out_first, int32_t* out_second) {
    const double* origin = origin_for(ctx, crd, relative);
    const double scale = decimal_scale(d);
    return scale_values(first, n, origin, scale, Rounding::kTruncated, out_first) &&
           scale_values(second, n, origin, scale, Rounding::kTruncated, out_second);
}

// ---- axis-list segments ----

bool finite_values(const double* v, size_t n, bool f32) {
    for (size_t i = 0; i < n; ++i)
        if (!std::isfinite(v[i]) || (f32 && !wire::fits_f32(v[i]))) return false;
    return true;
}

// Header of the axis-list lines (174, 813, 645, 59, 198): crd, posi_mode, n, axis bytes, mark.
void line_head(card::PacketWriter& r, uint16_t crd, uint16_t posi_mode, uint16_t n, const uint16_t* axes,
               int32_t mark) {
    r.u8(6, crd).u8(7, posi_mode).u8(8, n).i32(28, mark);
    for (uint16_t i = 0; i < n; ++i) r.u8(9 + i, axes[i]);
}

}  // namespace

uint16_t Conti_AddLineUnitF64As(card::CardContext* ctx, uint16_t command, uint16_t crd, uint16_t posi_mode, uint16_t n,
                                const uint16_t* axes, int32_t mark, const double* targets) {
    // Comes before the pointer checks, so a line without axes succeeds even with null arrays.
    if (n == 0) return kCardOk;
    if (n > kListLineAxesMax || axes == nullptr || targets == nullptr) return kCardBadArgument;
    if (!finite_values(targets, n, false)) return kCardBadArgument;
    // Targets follow the mark after a gap of four unwritten bytes, 32..35. Two axes give 36 + 16 =
    // 52 bytes.
    card::Request<> r(command, 36 + 8 * static_cast<size_t>(n));
    line_head(r, crd, posi_mode, n, axes, mark);
    for (uint16_t i = 0; i < n; ++i) r.f64(36 + 8 * static_cast<size_t>(i), targets[i]);
    return send_checked(ctx, r);
}

namespace {

// Fills a block of kSectionBytes starting at `off`; the byte at off + 11 is left unwritten so that
// reverse_ms starts at off + 12. The line form places the block at 36 and the arc form at 48, and
// both put their values right behind it.
void section_at(card::PacketWriter& r, size_t off, const ContiSection& s) {
    r.f64(off, s.dist).u8(off + 8, s.bit).u8(off + 9, s.on_off).u8(off + 10, s.io_mode);
    r.i32(off + 12, s.reverse_ms).f64(off + 16, s.time_dist_value);
}
constexpr size_t kSectionBytes = 24;
bool section_fits(const ContiSection& s) { return std::isfinite(s.dist) && std::isfinite(s.time_dist_value); }

// With n = 0 the three pointers may be null, yet the radius must still be finite. The limit of 16
// keeps the axis bytes, which start at 8, clear of the mark at 24.
bool arc_unit_fits(const ContiArcUnit& a, bool f32) {
    if (a.n > kListArcAxesMax) return false;
    if (a.n > 0 && (a.axes == nullptr || a.ends == nullptr || a.centres == nullptr)) return false;
    // Only the centres that will be sent are read. For n = 5 that is centres[0..2], so a
    // three-value centre array is enough; the write loops must keep the same bound.
    const size_t centres = std::min<size_t>(a.n, kArcCentreSlots);
    return std::isfinite(a.radius) && (!f32 || wire::fits_f32(a.radius)) && finite_values(a.ends, a.n, f32) &&
           finite_values(a.centres, centres, f32);
}

// The f64 arc layout (175, 814, 60, and 199 with its section): header to +47, then ends and the
// centre slots from `values_at`.
uint16_t arc_f64(card::CardContext* ctx, uint16_t command, const ContiArcUnit& a, const ContiSection* section) {
    if (!arc_unit_fits(a, false) || (section != nullptr && !section_fits(*section))) return kCardBadArgument;
    // A section moves the vectors from 48 to 72; the header before it is unchanged.
    const size_t values_at = section != nullptr ? 48 + kSectionBytes : 48;
    // Reserves n centre slots although at most three are filled. For n = 5 without a section the
    // length is 128: ends at 48..87, centres at 88..111, and 112..127 unwritten.
    card::Request<> r(command, values_at + 16 * static_cast<size_t>(a.n));
    r.u8(6, a.crd).u8(7, a.n).i32(24, a.mark).u8(28, a.arc_type).u8(29, a.arc_dir);
    r.u8(30, a.posi_mode).u8(31, kArcUnitFlag).f64(32, a.radius).i32(44, a.turns);
    if (section != nullptr) section_at(r, 48, *section);
    for (uint16_t i = 0; i < a.n; ++i) {
        r.u8(8 + i, a.axes[i]);
        r.f64(values_at + 8 * static_cast<size_t>(i), a.ends[i]);
        if (i < kArcCentreSlots) r.f64(values_at + 8 * static_cast<size_t>(a.n + i), a.centres[i]);
    }
    return send_checked(ctx, r);
}

}  // namespace

bool Conti_ArcUnitFits(const ContiArcUnit& a, bool f32) {
    // Has to run first: it bounds n and proves `axes` present before the loop below reads it. It
    // also makes a byte test of n unnecessary, since n is at most 16.
    if (!arc_unit_fits(a, f32)) return false;
    for (const uint16_t v : {a.crd, a.arc_type, a.arc_dir, a.posi_mode})
        if (!wire::fits_field<uint8_t>(v)) return false;
    for (uint16_t i = 0; i < a.n; ++i)
        if (!wire::fits_field<uint8_t>(a.axes[i])) return false;
    return true;
}

uint16_t Conti_AddIoAction(card::CardContext* ctx, const ContiIoAction& a) {
    return action_narrow(ctx, kCmdContiIoAction, a);
}
uint16_t Conti_AddPwmAction(card::CardContext* ctx, const ContiIoAction& a) {
    return action_narrow(ctx, kCmdContiPwmAction, a);
}
uint16_t Conti_AddIoActionWide(card::CardContext* ctx, const ContiIoAction& a) {
    return action_wide(ctx, kCmdContiIoAction, a);
}
uint16_t Conti_AddPwmActionWide(card::CardContext* ctx, const ContiIoAction& a) {
    return action_wide(ctx, kCmdContiPwmAction, a);
}

uint16_t Conti_AddWaitInput(card::CardContext* ctx, uint16_t crd, int32_t mark, uint32_t input, uint16_t on_off,
                            int32_t timeout_ms) {
    if (input > kNarrowBitMax) return kCardBadArgument;
    // The order must match the argument indices in Conti_AddWaitInputNarrow_layout: crd is 0, mark
    // 1, input 2, on_off 3 and the time-out 4.
    const Value values[] = {crd, mark, input, on_off, timeout_ms};
    return run_layout(ctx, Conti_AddWaitInputNarrow_layout, values, {});
}

bool Conti_AddLineIntFits(const card::CardContext* ctx, uint16_t crd, uint16_t posi_mode, uint16_t n, uint16_t d,
                          const double* pos) {
    // Scratch space; the scaled values are dropped and only the verdict is kept.
    int32_t values[card::kContiSlots];
    // The rounding must stay the one Conti_AddLineInt uses, because it can decide a value at the
    // limit: a scaled 2147483647.9995 truncates to the largest i32, but biased it becomes
    // 2147483648 and is refused.
    return line_int_values(ctx, crd, posi_mode, n, d, pos, Rounding::kBiased, values);
}
uint16_t Conti_AddLineInt(card::CardContext* ctx, uint16_t crd, uint16_t posi_mode, uint16_t n, int32_t mark,
                          uint16_t d, const double* pos) {
    return line_int<int32_t>(ctx, kCmdContiLineInt, crd, posi_mode, n, mark, d, pos, Rounding::kBiased);
}
uint16_t Conti_AddLineInt64(card::CardContext* ctx, uint16_t crd, uint16_t posi_mode, uint16_t n, int32_t mark,
                            uint16_t d, const double* pos) {
    // The wider integer admits positions the i32 form refuses: 3000 units at d = 6 scale to
    // 3000000000, above the i32 maximum of 2147483647.
    return line_int<int64_t>(ctx, kCmdContiLineInt64, crd, posi_mode, n, mark, d, pos, Rounding::kBiased);
}
uint16_t Conti_AddLineFollow(card::CardContext* ctx, uint16_t crd, uint16_t posi_mode, uint16_t n, int32_t mark,
                             uint16_t d, const double* pos) {
    // Truncation shows in values that binary cannot hold exactly: 0.29 at d = 2 scales to just
    // under 29 and is sent as 28, where the biased lines send 29.
    return line_int<int32_t>(ctx, kCmdContiLineFollow, crd, posi_mode, n, mark, d, pos, Rounding::kTruncated);
}

uint16_t Conti_AddLineExtend(card::CardContext* ctx, uint16_t crd, uint16_t posi_mode, uint16_t n, int32_t mark,
                             int32_t extend_mode, double extend_value, uint16_t d, const double* pos) {
    if (!int_form_fits(crd, n, pos)) return kCardBadArgument;
    // Leaves before any scaling, so an extend value that would not fit is not noticed when there
    // are no axes.
    if (n == 0) return kCardOk;
    const double scale = decimal_scale(d);
    int32_t values[card::kContiSlots];
    int32_t extend = 0;
    // The extend value is scaled against 0.0, not the list's origin, and is truncated, while the
    // positions on the next line are biased and follow posi_mode.
    if (!scale_value(extend_value, 0.0, scale, Rounding::kTruncated, &extend) ||
        !scale_values(pos, n, origin_for(ctx, crd, posi_mode == 1), scale, Rounding::kBiased, values))
        return kCardBadArgument;
    card::Request<> r(kCmdContiLineExtend, 28 + 4 * static_cast<size_t>(n));
    r.u8(6, crd).u8(7, posi_mode).u8(8, n).i32(12, mark).u8(16, extend_mode);
    r.i32(20, extend).u8(24, d);
    put_values(r, 28, values, n);
    return send_checked(ctx, r);
}

uint16_t Conti_AddLineIoUnion(card::CardContext* ctx, const ContiIoAction& a, int32_t mark, uint16_t posi_mode,
                              uint16_t n, uint16_t d, const double* pos) {
    // The bit is tested together with the form, so a bit of 256 gives 2 even when n is 0 and
    // nothing would be sent.
    if (!int_form_fits(a.crd, n, pos) || a.bit > kNarrowBitMax) return kCardBadArgument;
    if (n == 0) return kCardOk;
    int32_t values[card::kContiSlots];
    if (!scale_values(pos, n, origin_for(ctx, a.crd, posi_mode == 1), decimal_scale(d), Rounding::kBiased, values))
        return kCardBadArgument;
    card::Request<> r(kCmdContiLineIoUnion, 28 + 4 * static_cast<size_t>(n));
    // The action fields sit at the offsets action_narrow uses, 7 and 12..23. The mark therefore
    // goes to 8, and posi_mode, n and d come after the action.
    r.u8(6, a.crd).u8(7, a.type).i32(8, mark).u8(12, a.bit).u8(13, a.on_off);
    r.u8(14, a.axis).u8(15, a.source).i32(16, a.reverse).f32(20, a.value);
    r.u8(24, posi_mode).u8(25, n).u8(26, d);
    put_values(r, 28, values, n);
    return send_checked(ctx, r);
}

uint16_t Conti_AddLineExtern(card::CardContext* ctx, uint16_t crd, uint16_t posi_mode, uint16_t n, int32_t mark,
                             uint16_t d, const double* targets, const double* second) {
    if (!int_form_fits(crd, n, targets, second, true)) return kCardBadArgument;
    int32_t t[card::kContiSlots];
    int32_t s[card::kContiSlots];
    // The origin is applied whatever posi_mode says; here posi_mode is only passed on to the card.
    // There is no early exit for n = 0, which goes on to a bare 20-byte request.
    if (!scale_pair(ctx, crd, true, n, d, targets, second, t, s)) return kCardBadArgument;
    // Each axis takes 12 bytes but fills 8. For n = 3 the length is 56: targets at 20..31, second
    // values at 32..43, and 44..55 left unwritten.
    card::Request<> r(kCmdContiLineExtern, 20 + 12 * static_cast<size_t>(n));
    r.u8(6, crd).u8(7, posi_mode).u8(8, n).i32(12, mark).u8(16, d);
    put_values(r, 20, t, n);
    put_values(r, 20 + 4 * static_cast<size_t>(n), s, n);
    return send_checked(ctx, r);
}

uint16_t Conti_AddArcCenterExtern(card::CardContext* ctx, uint16_t crd, uint16_t n, int32_t mark, uint16_t posi_flag,
                                  uint16_t d, double extra, const double* ends, const double* centres) {
    if (!int_form_fits(crd, n, ends, centres, true)) return kCardBadArgument;
    int32_t e[card::kContiSlots];
    int32_t c[card::kContiSlots];
    int32_t x = 0;
    // `extra` shares the decimals of the vectors but not their origin: 1.5 at d = 3 is sent as
    // 1500 wherever the list started.
    if (!scale_value(extra, 0.0, decimal_scale(d), Rounding::kTruncated, &x) ||
        !scale_pair(ctx, crd, true, n, d, ends, centres, e, c))
        return kCardBadArgument;
    card::Request<> r(kCmdContiArcCenterExtern, 20 + 12 * static_cast<size_t>(n));
    r.u8(6, crd).u8(7, n).i32(8, mark).u8(12, posi_flag).u8(13, d).i32(16, x);
    put_values(r, 20, e, n);
    put_values(r, 20 + 4 * static_cast<size_t>(n), c, n);
    return send_checked(ctx, r);
}

bool Conti_ArcIntBytesFit(uint16_t crd, uint16_t n, uint16_t arc_type, uint16_t arc_dir, uint16_t posi_mode,
                          uint16_t d) {
    // Tests byte width alone: n = 200 passes here, and the six-slot limit is applied by
    // int_form_fits.
    for (const uint16_t v : {crd, n, arc_type, arc_dir, posi_mode, d})
        if (!wire::fits_field<uint8_t>(v)) return false;
    return true;
}

namespace {

// The integers of an arc of 175: its radius, ends and centres; false when one, or a byte field,
// does not fit.
bool arc_int_values(const card::CardContext* ctx, const ContiArcInt& a, int32_t* radius, int32_t* e, int32_t* c) {
    // The order of these terms matters. int_form_fits bounds crd before the origin row is read and
    // n before anything is written to `e` and `c`, which must each hold kContiSlots values. The
    // byte test then settles posi_mode and d before they choose the origin and the scale.
    return int_form_fits(a.crd, a.n, a.ends, a.centres, true) &&
           Conti_ArcIntBytesFit(a.crd, a.n, a.arc_type, a.arc_dir, a.posi_mode, a.d) &&
           scale_value(a.radius, 0.0, decimal_scale(a.d), Rounding::kTruncated, radius) &&
           scale_pair(ctx, a.crd, a.posi_mode == 1, a.n, a.d, a.ends, a.centres, e, c);
}

}  // namespace

bool Conti_AddArcIntFits(const card::CardContext* ctx, const ContiArcInt& a) {
    int32_t e[card::kContiSlots];
    int32_t c[card::kContiSlots];
    int32_t radius = 0;
    // Shares arc_int_values with Conti_AddArcInt, so the answer and the later request cannot
    // disagree for the same arc and origin.
    return arc_int_values(ctx, a, &radius, e, c);
}

uint16_t Conti_AddArcInt(card::CardContext* ctx, const ContiArcInt& a) {
    int32_t e[card::kContiSlots];
    int32_t c[card::kContiSlots];
    int32_t radius = 0;
    if (!arc_int_values(ctx, a, &radius, e, c)) return kCardBadArgument;
    // Every centre is sent here, unlike the axis-list arcs, and no tail is reserved. For n = 3 the
    // length is 52, with ends at 28..39 and centres at 40..51.
    card::Request<> r(kCmdContiArcInt, 28 + 8 * static_cast<size_t>(a.n));
    r.u8(6, a.crd).u8(7, a.n).i32(8, a.mark).u8(12, a.arc_type).u8(13, a.arc_dir);
    r.u8(14, a.posi_mode).u8(15, a.d).i32(16, radius).i32(20, a.plane).i32(24, a.turns);
    put_values(r, 28, e, a.n);
    put_values(r, 28 + 4 * static_cast<size_t>(a.n), c, a.n);
    return send_checked(ctx, r);
}

bool Conti_LineUnitFits(uint16_t crd, uint16_t posi_mode, uint16_t n, const uint16_t* axes, const double* targets,
                        bool f32) {
    if (n == 0) return true;
    // `f32` must name the form that will be sent: a target of 1e39 fits the f64 line and fails the
    // f32 one. The pointer and count tests also protect the axis loop below.
    if (n > kListLineAxesMax || axes == nullptr || targets == nullptr || !finite_values(targets, n, f32)) return false;
    if (!wire::fits_field<uint8_t>(crd) || !wire::fits_field<uint8_t>(posi_mode)) return false;
    for (uint16_t i = 0; i < n; ++i)
        if (!wire::fits_field<uint8_t>(axes[i])) return false;
    return true;
}

uint16_t Conti_AddLineUnit(card::CardContext* ctx, uint16_t crd, uint16_t posi_mode, uint16_t n, const uint16_t* axes,
                           int32_t mark, const double* targets) {
    if (n == 0) return kCardOk;
    if (n > kListLineAxesMax || axes == nullptr || targets == nullptr) return kCardBadArgument;
    // The range test is on here, so narrowing each target to f32 below cannot overflow.
    if (!finite_values(targets, n, true)) return kCardBadArgument;
    card::Request<> r(kCmdContiLineUnit, 36 + 4 * static_cast<size_t>(n));
    line_head(r, crd, posi_mode, n, axes, mark);
    for (uint16_t i = 0; i < n; ++i) r.f32(36 + 4 * static_cast<size_t>(i), targets[i]);
    return send_checked(ctx, r);
}
uint16_t Conti_AddLineUnitF64(card::CardContext* ctx, uint16_t crd, uint16_t posi_mode, uint16_t n,
                              const uint16_t* axes, int32_t mark, const double* targets) {
    return Conti_AddLineUnitF64As(ctx, kCmdContiLineUnit, crd, posi_mode, n, axes, mark, targets);
}
uint16_t Conti_AddLineG0(card::CardContext* ctx, uint16_t crd, uint16_t posi_mode, uint16_t n, const uint16_t* axes,
                         int32_t mark, const double* targets) {
    return Conti_AddLineUnitF64As(ctx, kCmdContiLineG0, crd, posi_mode, n, axes, mark, targets);
}
uint16_t Conti_AddLineChangePos(card::CardContext* ctx, uint16_t crd, uint16_t posi_mode, uint16_t n,
                                const uint16_t* axes, int32_t mark, const double* targets) {
    return Conti_AddLineUnitF64As(ctx, kCmdContiLineChangePos, crd, posi_mode, n, axes, mark, targets);
}
uint16_t Motion_MoveLine(card::CardContext* ctx, uint16_t crd, uint16_t posi_mode, uint16_t n, const uint16_t* axes,
                         int32_t mark, const double* targets) {
    return Conti_AddLineUnitF64As(ctx, kCmdMoveLine, crd, posi_mode, n, axes, mark, targets);
}

uint16_t Conti_AddLineSection(card::CardContext* ctx, uint16_t crd, uint16_t posi_mode, uint16_t n,
                              const uint16_t* axes, int32_t mark, const ContiSection& section, const double* targets) {
    if (n == 0) return kCardOk;
    if (n > kListLineAxesMax || axes == nullptr || targets == nullptr) return kCardBadArgument;
    // The section is checked only when there are axes; with n = 0 the call has already returned
    // success.
    if (!finite_values(targets, n, false) || !section_fits(section)) return kCardBadArgument;
    card::Request<> r(kCmdContiLineSection, 60 + 8 * static_cast<size_t>(n));
    line_head(r, crd, posi_mode, n, axes, mark);
    // Occupies 36..59, where the plain f64 line has its targets, so these start at 60: two axes
    // give 76 bytes.
    section_at(r, 36, section);
    for (uint16_t i = 0; i < n; ++i) r.f64(60 + 8 * static_cast<size_t>(i), targets[i]);
    return send_checked(ctx, r);
}

uint16_t Conti_AddArcUnit(card::CardContext* ctx, const ContiArcUnit& a) {
    if (!arc_unit_fits(a, true)) return kCardBadArgument;
    // The f32 radius makes this header four bytes shorter than the f64 one, with turns at 40 and
    // values from 44. For n = 5 the length is 84: ends at 44..63, centres at 64..75, and 76..83
    // unwritten.
    card::Request<> r(kCmdContiArcUnit, 44 + 8 * static_cast<size_t>(a.n));
    r.u8(6, a.crd).u8(7, a.n).i32(24, a.mark).u8(28, a.arc_type).u8(29, a.arc_dir);
    r.u8(30, a.posi_mode).u8(31, kArcUnitFlag).f32(32, a.radius).i32(40, a.turns);
    for (uint16_t i = 0; i < a.n; ++i) {
        r.u8(8 + i, a.axes[i]);
        r.f32(44 + 4 * static_cast<size_t>(i), a.ends[i]);
        if (i < kArcCentreSlots) r.f32(44 + 4 * static_cast<size_t>(a.n + i), a.centres[i]);
    }
    return send_checked(ctx, r);
}
uint16_t Conti_AddArcUnitF64(card::CardContext* ctx, const ContiArcUnit& a) {
    return arc_f64(ctx, kCmdContiArcUnit, a, nullptr);
}
uint16_t Motion_MoveArcMulticoor(card::CardContext* ctx, uint16_t crd, uint16_t n, const uint16_t* axes,
                                 const double* target, const double* middle, uint16_t arc_dir, double radius,
                                 uint16_t arc_kind, uint16_t posi_mode, int32_t mark, int32_t circle) {
    // Fills the record by position, and its order differs from the parameter list. Swapping
    // arc_kind with arc_dir, or target with middle, would still compile. The two-argument overload
    // is the one called, so this does not recurse.
    return Motion_MoveArcMulticoor(
        ctx, ContiArcUnit{crd, n, axes, mark, arc_kind, arc_dir, posi_mode, radius, circle, target, middle});
}
uint16_t Conti_AddArcG0(card::CardContext* ctx, const ContiArcUnit& a) {
    return arc_f64(ctx, kCmdContiArcG0, a, nullptr);
}
uint16_t Motion_MoveArc(card::CardContext* ctx, const ContiArcUnit& a) { return arc_f64(ctx, kCmdMoveArc, a, nullptr); }
uint16_t Motion_MoveArcMulticoor(card::CardContext* ctx, const ContiArcUnit& a) {
    return arc_f64(ctx, kCmdMoveArcMulticoor, a, nullptr);
}
uint16_t Conti_AddArcSection(card::CardContext* ctx, const ContiArcUnit& a, const ContiSection& section) {
    // A non-null section is what makes arc_f64 insert the block and shift the vectors.
    return arc_f64(ctx, kCmdContiArcSection, a, &section);
}

uint16_t Conti_SetPwmFollowSpeed(card::CardContext* ctx, uint16_t crd, uint16_t channel, uint16_t mode,
                                 double out_value, double max_value, double max_vel) {
    // The record takes mode, max_vel, max_value, out_value, so the three values go in the reverse
    // of the argument order.
    return Conti_SetPwmFollowSpeed(ctx, crd, channel, PwmFollowSpeed{mode, max_vel, max_value, out_value});
}

uint16_t Conti_GetPwmFollowSpeed(card::CardContext* ctx, uint16_t crd, uint16_t channel, uint8_t* mode,
                                 double* out_value, double* max_value, double* max_vel) {
    // Read into a local record first, so the caller's variables keep their old contents when the
    // status is not kCardOk. Each output pointer may be null on its own if that value is not
    // wanted.
    PwmFollowSpeed f{};
    const uint16_t status = Conti_GetPwmFollowSpeed(ctx, crd, channel, &f);
    if (status != kCardOk) return status;
    // not sent: the mode the card reported in its byte
    if (mode != nullptr) *mode = static_cast<uint8_t>(f.mode);
    if (out_value != nullptr) *out_value = f.out_value;
    if (max_value != nullptr) *max_value = f.max_value;
    if (max_vel != nullptr) *max_vel = f.max_vel;
    return kCardOk;
}

}  // namespace mh::cardcmd
