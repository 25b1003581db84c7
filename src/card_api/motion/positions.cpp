// Axis positions, encoders, target positions and speeds: the most polled calls of the card
// family. Readers take a fast path from card memory where the card allows it (fast_read.h) and
// go by command otherwise; several come as a value-returning form beside the status form.
#include <algorithm>
#include <cinttypes>
#include <cstdint>
#include <cstring>

#include "card_access/card_registers.h"
#include "card_access/card_status.h"
#include "card_api/export_prelude.h"
#include "card_api/fast_read.h"
#include "card_api/motion/motion_calls.h"
#include "card_commands/axis_read.h"
#include "card_commands/conti_control.h"
#include "card_commands/extended_settings.h"
#include "card_commands/motion.h"
#include "card_commands/motion_extended.h"
#include "card_commands/values64.h"
#include "link/log.h"

using mh::cardapi::fast_value;
using mh::cardapi::fast_values_all;
using mh::cardapi::FastRead;
using mh::cardapi::FastReadKind;
using mh::cardapi::get_encoder;
using mh::cardapi::get_encoder_unit;
using mh::cardapi::get_extra_encoder;
using mh::cardapi::get_position;
using mh::cardapi::get_position_unit;
using mh::cardapi::get_target_position;
using mh::cardapi::get_target_position_unit;
using mh::cardapi::read_current_speed_unit;
using mh::cardapi::set_encoder;
using mh::cardapi::set_encoder_unit;
using mh::cardapi::set_extra_encoder;
using mh::cardapi::set_position_unit;

namespace {

using cardcmd::AxisValue;

// Length of each local array of axis values below, and the cap card_axes_capped puts on the card's
// own count. Keep the two tied together: read_extern asks for the capped count and copies it out
// of an array of this length.
constexpr size_t kMaxAxes = mh::card::kMaxAxes;

// The path of a value-returning reader.
FastRead select_fast_read(uint16_t card_no, uint16_t axis, FastReadKind kind) {
    // not sent: the kind picks the host's path
    return cardcmd::Axis_SelectFastRead(card_no, axis, static_cast<uint16_t>(kind));
}

// Values an axis-255 request of the card's own axis count carries, never past the caller's
// 128-value array.
uint32_t card_axes_capped(const CardContext& c) { return std::min<uint32_t>(c.m_byAxisNum, kMaxAxes); }

// The unit readers repair the equivalent of a single axis (not in bus-axis mode) before they
// read, after checking the axis: an axis beyond the card gives 2 and touches nothing.
uint16_t check_and_repair_equiv(CardContext& c, uint16_t axis) {
    // These two cases pass without the axis being tested, so kOk here means only that the reader
    // may go on, not that the axis exists. In bus-axis mode the axis number reaches the later read
    // as the caller gave it.
    if (axis == kAllAxes || c.m_byBusAxisMode == 1) return kOk;
    if (!axis_valid(c, axis)) return kBadArgument;
    // Called for its effect on the stored equivalent; the value it returns is not needed here. It
    // has to stay below the axis test, so that a number beyond the card's axes does not reach it.
    repaired_equiv(c, axis);
    return kOk;
}

// A fast read of one axis or of all axes into out; status 0.
uint16_t read_fast(uint16_t card_no, CardContext& c, uint16_t axis, FastReadKind kind, FastRead path, double* out) {
    // The path must be one that reads card memory; callers test it first, because nothing here can
    // report that a path does not fit. For axis 255 out must have room for the whole set of axes,
    // otherwise for one value.
    if (axis == kAllAxes) fast_values_all(card_no, c, kind, path, out);
    else *out = fast_value(card_no, c, axis, kind, path);
    return kOk;
}

// One 8-byte value read, or for axis 255 one per axis (`all` of them); the status of the read.
uint16_t read_values(CardContext& c, AxisValue id, uint16_t axis, double* out, uint32_t all) {
    // `all` counts only for axis 255. With `all` at 8, axis 3 asks for one value and axis 255 asks
    // for eight. The command writes straight into out, so a caller that needs its array untouched
    // on failure should go through read_extern instead.
    return cardcmd::Axis_ReadValues(&c, id, axis, out, axis == kAllAxes ? all : 1);
}

// The "extern" readers: one value, or for axis 255 the card's axis count of them, copied out only
// after the whole read succeeded.
uint16_t read_extern(CardContext& c, AxisValue id, uint16_t axis, double* out) {
    // A single axis needs no staging, so the command gets the caller's pointer. Only the axis-255
    // form goes through the local array.
    if (axis != kAllAxes) return cardcmd::Axis_ReadValues(&c, id, axis, out, 1);
    double values[kMaxAxes] = {};
    // A card of 12 axes gives n = 12, while a count of 200 would be cut to 128, the length of
    // values. The same n is used for the request and for the copy, so the copy hands over just
    // what was asked for.
    const uint32_t n = card_axes_capped(c);
    const uint16_t status = cardcmd::Axis_ReadValues(&c, id, axis, values, n);
    // This is the first write to out on the axis-255 way. If the read fails part of the way
    // through, the caller keeps its old values rather than a mix of old and new.
    if (status == kOk) std::copy_n(values, n, out);
    return status;
}

// The integer "ex" readers: the i32 the card answers, as a double; a failed read leaves out as it
// was.
template <class Reader>
uint16_t read_ex(CardContext& c, uint16_t axis, const Reader& reader, double* out) {
    // The reader fills a 64-bit local so that out is written only on success. The change to double
    // is exact for whole numbers up to 2^53, which covers any 32-bit answer.
    int64_t value = 0;
    const uint16_t status = reader(&c, axis, &value);
    if (status == kOk) *out = static_cast<double>(value);
    return status;
}

// The "ex" readers of one axis: an 8-byte value by id on the platform, else the integer the
// card answers to the given reader.
template <class Reader>
uint16_t read_ex_export(uint16_t card_no, uint16_t axis, double* out, AxisValue platform_id, const Reader& reader) {
    CardContext* c = card_ctx(card_no);
    if (c == nullptr) return kBadCard;
    // Both refusals come before the card is asked, so a bad axis or a null out costs no request
    // and gives the same status.
    if (!axis_valid(*c, axis) || out == nullptr) return kBadArgument;
    // The platform uses platform_id and ignores the reader; other cards use the reader and ignore
    // the id. An export built on this function therefore has to pass a matching pair, both naming
    // the same quantity.
    if (on_platform_7339(*c)) return cardcmd::Axis_ReadValue(c, platform_id, axis, out);
    return read_ex(*c, axis, reader, out);
}

// The "ex unit" readers of one axis: an 8-byte value by id.
uint16_t read_ex_unit_export(uint16_t card_no, uint16_t axis, double* out, AxisValue id) {
    // Has no platform branch, unlike read_ex_export: one value id serves whichever card is
    // addressed, and the 8-byte answer goes straight into out.
    CardContext* c = card_ctx(card_no);
    if (c == nullptr) return kBadCard;
    if (!axis_valid(*c, axis) || out == nullptr) return kBadArgument;
    return cardcmd::Axis_ReadValue(c, id, axis, out);
}

// The "extern" readers; the platform answers them for single axes only.
uint16_t read_extern_export(uint16_t card_no, uint16_t axis, double* out, AxisValue id) {
    CardContext* c = card_ctx(card_no);
    if (c == nullptr) return kBadCard;
    if (out == nullptr) return kBadArgument;
    // Tested after the pointer, so a null out gives kBadArgument even for axis 255 on the
    // platform. Single axes go on to read_extern there as on other cards.
    if (axis == kAllAxes && on_platform_7339(*c)) return kNotSupported;
    return read_extern(*c, id, axis, out);
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Positions

int32_t mh::cardapi::get_position(uint16_t CardNo, uint16_t axis) {
    // The result carries no status. An unknown card gives 0, and v below starts at zero, so a
    // command that fails without writing also comes back as 0. Callers that must tell a failure
    // from a true zero position need get_position_unit.
    CardContext* c = card_ctx(CardNo);
    if (c == nullptr) return 0;
    const FastRead path = select_fast_read(CardNo, axis, FastReadKind::kPosition);
    // The order of these tests decides the reader. kQ9862 wins over the card type, and the card
    // type wins over the status area and the register window, so a register-reader card does not
    // take those two even if the path names them. get_encoder orders its tests differently.
    if (path == FastRead::kQ9862) return static_cast<int32_t>(models::q9862_get_position(CardNo, axis));
    if (mh::card::card_type_register_reader(c->m_dwCardType)) return models::q8153_get_position(CardNo, axis);
    if (path == FastRead::kStatusArea) return host_i32(mh::card::card_fast_get_position(c, axis));
    if (path == FastRead::kBar2) return models::q9647_get_position_bar2(CardNo, axis);
    // The unit readers serve axis 255 with a whole array; these reads never overrun one value.
    double v[kMaxAxes] = {};
    return by_route(
        route_of(*c),
        [&] {
            // Cards with a legacy record are asked for exactly one value. The others go through
            // the unit reader, which repairs the equivalent, picks its own path again and may fill
            // the array for axis 255; just the first value is returned then.
            if (legacy_record(*c)) cardcmd::Axis_ReadValues(c, AxisValue::kPositionExtern, axis, v, 1);
            else get_position_unit(CardNo, axis, v);
            return host_i32(v[0]);
        },
        [&] {
            models::q7216_get_position_unit(CardNo, axis, v);
            return host_i32(v[0]);
        },
        [&] { return static_cast<int32_t>(models::q7216_get_position(CardNo, axis)); });
}

int32_t kar_get_position(uint16_t CardNo, uint16_t axis) { return get_position(CardNo, axis); }

// Gives one position in units, or for axis 255 one per axis. It tries the memory paths first, then
// the kQ9862 reader, then a command chosen by the card's route. For axis 255 the caller's array
// must hold kMaxAxes values.
uint16_t mh::cardapi::get_position_unit(uint16_t CardNo, uint16_t axis, double* position) {
    // Started before the checks, but record() is reached only after a read was tried. Calls
    // refused for the card, the pointer or the axis return before it.
    const CallTimer timer(mh::card::TimedCall::kGetPositionUnit);
    CardContext* c = card_ctx(CardNo);
    if (c == nullptr) return kBadCard;
    if (position == nullptr) return kBadArgument;
    // Ends the call with the output untouched when the axis is refused. It stands before the path
    // is chosen, so a fast read also finds the equivalent already repaired.
    if (const uint16_t bad = check_and_repair_equiv(*c, axis); bad != kOk) return bad;
    const FastRead path = fast_path(CardNo, *c, axis, FastReadKind::kPosition);
    uint16_t status;
    if (fast_memory_path(path)) status = read_fast(CardNo, *c, axis, FastReadKind::kPosition, path, position);
    else if (path == FastRead::kQ9862) status = models::q9862_get_position_unit(CardNo, axis, position);
    else
        status = by_route(
            route_of(*c), [&] { return read_values(*c, AxisValue::kPosition, axis, position, all_axes_count(*c)); },
            [&] {
                // The newer command set has a separate call for all axes, which is told that the
                // caller's array holds kMaxAxes values. A single axis shares the unit reader of
                // the last route.
                if (axis == kAllAxes) return cardcmd::Axis_GetPositionAllUnit(c, position, kMaxAxes, nullptr);
                return models::q7216_get_position_unit(CardNo, axis, position);
            },
            [&] { return models::q7216_get_position_unit(CardNo, axis, position); });
    // Recorded whether the read succeeded or not; the status plays no part in it.
    timer.record();
    return status;
}

uint16_t kar_get_position_unit(uint16_t CardNo, uint16_t axis, double* position) {
    return get_position_unit(CardNo, axis, position);
}

namespace {
// The older command set's position write and its unit form (q7216_set_position and
// q7216_set_position_unit).
uint16_t older_set_position(uint16_t CardNo, uint16_t axis, int64_t position) {
    // The checks run from cheap to costly: card, axis and range on the host, then the idle test,
    // then the log line, then the write. A log line from here therefore means that the write was
    // about to be sent.
    CardContext* c = card_ctx(CardNo);
    if (c == nullptr) return kBadCard;
    // A position the card's field cannot hold is refused before the idle test and the line of a
    // set that would not happen.
    if (!axis_valid(*c, axis) || !cardcmd::two_form_fits(*c, position)) return kBadArgument;
    // A result of 0 means the axis has not finished its move. Its position is then not
    // overwritten, and the caller gets kAxisBusy and has to try again after the move.
    if (models::q7216_check_done(CardNo, axis) == 0) {
        // The line shows where the axis is now, not the position that was asked for. get_position
        // may itself send a command to the card to find that out.
        mh::link::write_diag_log("Err4  q7216_set_position Pos=%d\r\n", get_position(CardNo, axis));
        return kAxisBusy;
    }
    // The back-end's own line, before the request.
    if (log_rule_enabled())
        mh::card::write_card_log("%s,L:%u,q7216_set_position:CardNo:%d,axis:%d,current_position:%" PRId64 "\r\n",
                                 "Dll_Source\\KARsrc", static_cast<unsigned>(__LINE__), CardNo, axis, position);
    return cardcmd::Axis_SetPosition(c, axis, position);
}

uint16_t older_set_position_unit(uint16_t CardNo, uint16_t axis, double pos) {
    CardContext* c = card_ctx(CardNo);
    if (c == nullptr) return kBadCard;
    // NaN and infinity are refused here, before the scaling, because neither has an integer to
    // round to and the platform branch would send the double as it is.
    if (!axis_valid(*c, axis) || !all_finite({pos})) return kBadArgument;
    // Takes the equivalent as it would be after repair, so that the scaling below is right. The
    // repair is left to repair_unless_refused, whose status argument is the write itself; that
    // write is thus done before the repair is considered.
    const double equiv = equiv_as_repaired(*c, axis);
    if (on_platform_7339(*c))
        return repair_unless_refused(*c, axis, cardcmd::Axis_WriteValue(c, AxisValue::kSetPosition, axis, pos));
    // For pos = 2.5 a newer card gets 2.5 * 1000 = 2500, whatever its equivalent is. An older card
    // with an equivalent of 400 gets 2.5 * 400 = 1000. The platform has returned above with pos
    // unscaled.
    const double scaled = mh::card::card_newer_by_type_or_info(*c) ? pos * 1000.0 : pos * equiv;
    ToIntegers to;
    // The converter remembers whether the rounding worked, and ok() reports it on the next line.
    // This covers the 64-bit integer only; older_set_position then applies the narrower limit of
    // the card's own field.
    const int64_t position = to.round<int64_t>(scaled);
    if (!to.ok()) return kBadArgument;
    return repair_unless_refused(*c, axis, older_set_position(CardNo, axis, position));
}
}  // namespace

// Takes a full 64-bit position, where kar_set_position accepts only 32 bits. What the card's field
// cannot hold comes back as kBadArgument.
uint16_t q7216_set_position(uint16_t CardNo, uint16_t axis, int64_t position) {
    return older_set_position(CardNo, axis, position);
}

// Does the same work as set_position_unit but leaves out the KAR_LOG line that function adds.
uint16_t q7216_set_position_unit(uint16_t CardNo, uint16_t axis, double pos) {
    return older_set_position_unit(CardNo, axis, pos);
}

uint16_t kar_set_position(uint16_t CardNo, uint16_t axis, int32_t current_position) {
    CardContext* c = card_ctx(CardNo);
    if (c == nullptr) return kBadCard;
    // One of the three calls is made, by the kind of card. An int32_t turns into a double without
    // loss, so the way through the unit form starts from exactly the number the caller gave.
    const uint16_t status = by_route_via_unit(
        *c, [&] { return models::q7216_set_position_new(CardNo, axis, current_position); },
        [&] { return set_position_unit(CardNo, axis, current_position); },
        [&] { return older_set_position(CardNo, axis, current_position); });
    // When the unit form was chosen, set_position_unit has logged its own line already, so one
    // call can show up under both names.
    KAR_LOG(status, "kar_set_position:CardNo:%d,axis:%d,current_position:%d", CardNo, axis, current_position);
    return status;
}

uint16_t mh::cardapi::set_position_unit(uint16_t CardNo, uint16_t axis, double pos) {
    // An unknown card returns here without a log line. The context is not kept, because
    // older_set_position_unit looks the card up itself.
    if (card_ctx(CardNo) == nullptr) return kBadCard;
    const uint16_t status = older_set_position_unit(CardNo, axis, pos);
    KAR_LOG(status, "kar_set_position_unit:CardNo:%d,axis:%d,pos:%f", CardNo, axis, pos);
    return status;
}

uint16_t kar_set_position_unit(uint16_t CardNo, uint16_t axis, double pos) {
    return set_position_unit(CardNo, axis, pos);
}

uint16_t kar_get_position_ex(uint16_t CardNo, uint16_t axis, double* position) {
    return read_ex_export(CardNo, axis, position, AxisValue::kPositionEx, cardcmd::Axis_GetPositionEx);
}

uint16_t kar_get_position_ex_unit(uint16_t CardNo, uint16_t axis, double* position) {
    return read_ex_unit_export(CardNo, axis, position, AxisValue::kPositionExUnit);
}

uint16_t kar_get_position_extern(uint16_t CardNo, uint16_t axis, double* position) {
    return read_extern_export(CardNo, axis, position, AxisValue::kPositionExtern);
}

// Reads one value by id, with no fast path, no choice by route and no repair of the equivalent, so
// the answer is passed on just as the card gives it.
uint16_t kar_get_position_virtual(uint16_t CardNo, uint16_t axis, double* position) {
    CardContext* c = card_ctx(CardNo);
    if (c == nullptr) return kBadCard;
    if (position == nullptr) return kBadArgument;
    return cardcmd::Axis_ReadValue(c, AxisValue::kPositionVirtual, axis, position);
}

// ---------------------------------------------------------------------------------------------
// Encoders

int32_t mh::cardapi::get_encoder(uint16_t CardNo, uint16_t axis) {
    CardContext* c = card_ctx(CardNo);
    if (c == nullptr) return kBadCard;
    // Each case returns except kByCommand, which drops out to the readers below. The
    // register-reader card type is therefore tested only when no fast path was found, whereas
    // get_position tests it ahead of most of them.
    switch (select_fast_read(CardNo, axis, FastReadKind::kEncoder)) {
        case FastRead::kBar2: return models::q9647_get_encoder_bar2(CardNo, axis);
        case FastRead::kStatusArea: return host_i32(mh::card::card_fast_get_encoder(c, axis));
        case FastRead::kQ9862: return static_cast<int32_t>(models::q9862_get_encoder(CardNo, axis));
        case FastRead::kBar2EncoderInput: return fast_encoder_by_input_mode(CardNo, *c, axis);
        case FastRead::kByCommand: break;
    }
    if (mh::card::card_type_register_reader(c->m_dwCardType)) return models::q8153_get_encoder(CardNo, axis);
    double v[kMaxAxes] = {};
    return by_route(
        route_of(*c),
        [&] {
            // The platform's encoder id is tried first, and only kNotSupported leads to a second
            // request with the plain id. Any other failure is not retried, and the result is then
            // whatever v holds, which starts at zero.
            if (cardcmd::Axis_ReadValues(c, AxisValue::kEncoderPlatform, axis, v, 1) == kNotSupported)
                cardcmd::Axis_ReadValues(c, AxisValue::kEncoder, axis, v, 1);
            return host_i32(v[0]);
        },
        [&] {
            models::q9623_get_encoder_unit(CardNo, axis, v);
            return host_i32(v[0]);
        },
        [&] { return static_cast<int32_t>(models::q7216_get_encoder(CardNo, axis)); });
}

int32_t kar_get_encoder(uint16_t CardNo, uint16_t axis) { return get_encoder(CardNo, axis); }

// Follows the same steps as get_position_unit: checks, repair of the equivalent, choice of path,
// read, timing. A change to that order should be made in both.
uint16_t mh::cardapi::get_encoder_unit(uint16_t CardNo, uint16_t axis, double* encoder) {
    const CallTimer timer(mh::card::TimedCall::kGetEncoderUnit);
    CardContext* c = card_ctx(CardNo);
    if (c == nullptr) return kBadCard;
    if (encoder == nullptr) return kBadArgument;
    if (const uint16_t bad = check_and_repair_equiv(*c, axis); bad != kOk) return bad;
    const FastRead path = fast_path(CardNo, *c, axis, FastReadKind::kEncoder);
    uint16_t status;
    // The first route below goes through read_extern, so a failed axis-255 read there leaves the
    // caller's array alone. get_position_unit uses read_values at that point and has no such
    // staging.
    if (fast_memory_path(path)) status = read_fast(CardNo, *c, axis, FastReadKind::kEncoder, path, encoder);
    else if (path == FastRead::kQ9862) status = models::q9862_get_encoder_unit(CardNo, axis, encoder);
    else
        status = by_route(
            route_of(*c), [&] { return read_extern(*c, AxisValue::kEncoder, axis, encoder); },
            [&] { return models::q9623_get_encoder_unit(CardNo, axis, encoder); },
            [&] { return models::q7216_get_encoder_unit(CardNo, axis, encoder); });
    timer.record();
    return status;
}

uint16_t kar_get_encoder_unit(uint16_t CardNo, uint16_t axis, double* encoder) {
    return get_encoder_unit(CardNo, axis, encoder);
}

uint16_t mh::cardapi::set_encoder(uint16_t CardNo, uint16_t axis, int32_t encoder_value) {
    CardContext* c = card_ctx(CardNo);
    if (c == nullptr) return kBadCard;
    // Chosen like the position write in kar_set_position, but the unit form called here is the
    // model function and not set_encoder_unit, so that function's log line is not added to the one
    // below.
    const uint16_t status = by_route_via_unit(
        *c, [&] { return models::q7216_set_encoder_new(CardNo, axis, encoder_value); },
        [&] { return models::q7216_set_encoder_unit(CardNo, axis, encoder_value); },
        [&] { return models::q7216_set_encoder(CardNo, axis, encoder_value); });
    KAR_LOG(status, "kar_set_encoder:CardNo:%d,axis:%d,encoder_value:%d", CardNo, axis, encoder_value);
    return status;
}

uint16_t kar_set_encoder(uint16_t CardNo, uint16_t axis, int32_t encoder_value) {
    return set_encoder(CardNo, axis, encoder_value);
}

uint16_t mh::cardapi::set_encoder_unit(uint16_t CardNo, uint16_t axis, double pos) {
    // Returns before the log line, so a call on an unknown card is not logged, as in
    // set_position_unit.
    if (card_ctx(CardNo) == nullptr) return kBadCard;
    const uint16_t status = models::q7216_set_encoder_unit(CardNo, axis, pos);
    KAR_LOG(status, "kar_set_encoder_unit:CardNo:%d,axis:%d,pos:%f", CardNo, axis, pos);
    return status;
}

uint16_t kar_set_encoder_unit(uint16_t CardNo, uint16_t axis, double pos) {
    return set_encoder_unit(CardNo, axis, pos);
}

uint16_t kar_get_encoder_ex(uint16_t CardNo, uint16_t axis, double* encoder) {
    return read_ex_export(CardNo, axis, encoder, AxisValue::kEncoderEx, cardcmd::Axis_GetEncoderEx);
}

uint16_t kar_get_encoder_ex_unit(uint16_t CardNo, uint16_t axis, double* encoder) {
    return read_ex_unit_export(CardNo, axis, encoder, AxisValue::kEncoderExUnit);
}

// Asks for the id that get_encoder tries first, while get_encoder_unit reads kEncoder on its
// command route.
uint16_t kar_get_encoder_extern(uint16_t CardNo, uint16_t axis, double* encoder) {
    return read_extern_export(CardNo, axis, encoder, AxisValue::kEncoderPlatform);
}

// ---------------------------------------------------------------------------------------------
// Target position and speeds

int32_t mh::cardapi::get_target_position(uint16_t CardNo, uint16_t axis) {
    CardContext* c = card_ctx(CardNo);
    if (c == nullptr) return 0;
    const FastRead path = select_fast_read(CardNo, axis, FastReadKind::kTarget);
    // Only two fast paths exist for the target here. Any other path falls through to the choice by
    // route, including one that the position and encoder readers would serve from a fast reader.
    if (path == FastRead::kStatusArea) return host_i32(mh::card::card_fast_get_target_position(c, axis));
    if (path == FastRead::kBar2) return models::q9647_get_target_position_bar2(CardNo, axis);
    return by_route(
        route_of(*c),
        [&] {
            double v[kMaxAxes] = {};
            // As in get_position, a legacy record is asked for one value, and the unit reader gets
            // an array because axis 255 may fill it. The first value is the result.
            if (legacy_record(*c)) cardcmd::Axis_ReadValues(c, AxisValue::kTargetPlatform, axis, v, 1);
            else get_target_position_unit(CardNo, axis, v);
            return host_i32(v[0]);
        },
        [&] { return models::q9623_get_target_position(CardNo, axis); },
        [&] { return models::q7216_get_target_position(CardNo, axis); });
}

int32_t kar_get_target_position(uint16_t CardNo, uint16_t axis) { return get_target_position(CardNo, axis); }

uint16_t mh::cardapi::get_target_position_unit(uint16_t CardNo, uint16_t axis, double* target) {
    CardContext* c = card_ctx(CardNo);
    if (c == nullptr) return kBadCard;
    if (target == nullptr) return kBadArgument;
    const FastRead path = fast_path(CardNo, *c, axis, FastReadKind::kTarget);
    // Only the status area may use read_fast here. The register window needs the unsigned reading
    // below: a register of 0xFFFFFFF0 gives 4294967280, not -16.
    if (path == FastRead::kStatusArea) return read_fast(CardNo, *c, axis, FastReadKind::kTarget, path, target);
    if (path == FastRead::kBar2) {
        // The register holds the target as an unsigned 32-bit number.
        if (axis != kAllAxes) {
            *target = fast_target_unsigned(CardNo, axis);
        } else {
            // Results are packed by i, while all_axes_number tells which axis the i-th place
            // stands for. Both calls must work from the same context, or values would land in the
            // wrong places.
            for (uint32_t i = 0; i < all_axes_count(*c); ++i)
                target[i] = fast_target_unsigned(CardNo, all_axes_number(*c, i));
        }
        return kOk;
    }
    // The older command set has no unit target read; say so rather than report an untouched
    // output as a success.
    return by_route(
        route_of(*c), [&] { return read_values(*c, AxisValue::kTarget, axis, target, all_axes_count(*c)); },
        [&] { return models::q9623_get_target_positionEx(CardNo, axis, target); }, [] { return kNotSupported; });
}

uint16_t kar_get_target_position_unit(uint16_t CardNo, uint16_t axis, double* target) {
    return get_target_position_unit(CardNo, axis, target);
}

double kar_read_current_speed(uint16_t CardNo, uint16_t axis) {
    CardContext* c = card_ctx(CardNo);
    if (c == nullptr) return 0.0;
    const FastRead path = select_fast_read(CardNo, axis, FastReadKind::kSpeed);
    // Speed keeps its double from both fast paths and needs no change to an integer, unlike the
    // position and target readers of this form.
    if (path == FastRead::kStatusArea) return mh::card::card_fast_get_speed(c, axis);
    if (path == FastRead::kBar2) return models::q9647_get_speed_bar2(CardNo, axis);
    double v[kMaxAxes] = {};
    return by_route(
        route_of(*c),
        [&] {
            // The legacy record has its own speed call. Other cards use read_current_speed_unit,
            // which chooses a path again. Neither status is looked at, so a failure that writes
            // nothing gives 0.0.
            if (legacy_record(*c)) models::q9623_read_current_speed_new(CardNo, axis, v);
            else read_current_speed_unit(CardNo, axis, v);
            return v[0];
        },
        [&] {
            models::q9623_read_current_speed_unit(CardNo, axis, v);
            return v[0];
        },
        [&] { return models::q7216_read_current_speed(CardNo, axis); });
}

uint16_t mh::cardapi::read_current_speed_unit(uint16_t CardNo, uint16_t axis, double* speed) {
    CardContext* c = card_ctx(CardNo);
    if (c == nullptr) return kBadCard;
    if (speed == nullptr) return kBadArgument;
    // The register window's speed is a signed integer, the status area's a double.
    const FastRead path = fast_path(CardNo, *c, axis, FastReadKind::kSpeed);
    if (fast_memory_path(path)) return read_fast(CardNo, *c, axis, FastReadKind::kSpeed, path, speed);
    // The platform and the newer command set share one reader, so two outcomes are enough here and
    // the three-way choice by route is not needed.
    if (on_platform_7339(*c) || newer_set(*c)) return models::q9623_read_current_speed_unit(CardNo, axis, speed);
    return models::q7216_read_current_speed_unit(CardNo, axis, speed);
}

uint16_t kar_read_current_speed_unit(uint16_t CardNo, uint16_t axis, double* speed) {
    return read_current_speed_unit(CardNo, axis, speed);
}

uint16_t kar_read_current_speed_extern(uint16_t CardNo, uint16_t axis, double* speed) {
    CardContext* c = card_ctx(CardNo);
    if (c == nullptr) return kBadCard;
    if (speed == nullptr) return kBadArgument;
    // Calls read_extern directly rather than through read_extern_export, so axis 255 is not
    // refused on the platform as it is for positions and encoders.
    return read_extern(*c, AxisValue::kSpeedExtern, axis, speed);
}

double kar_read_vector_speed(uint16_t CardNo) {
    CardContext* c = card_ctx(CardNo);
    if (c == nullptr) return 0.0;
    // The newer command set answers the vector speed by coordinate system only.
    if (newer_set(*c)) return static_cast<double>(kNotSupported);
    // The call has no coordinate system argument, so it asks about system 0.
    // kar_read_vector_speed_unit is the form that takes one.
    return static_cast<double>(cardcmd::Crd_VectorSpeed(c, 0));
}

uint16_t kar_read_vector_speed_unit(uint16_t CardNo, uint16_t Crd, double* speed) {
    CardContext* c = card_ctx(CardNo);
    if (c == nullptr) return kBadCard;
    if (speed == nullptr) return kBadArgument;
    return cardcmd::Motion_ReadVectorSpeed(c, Crd, speed);
}

uint16_t kar_read_vector_length_unit(uint16_t CardNo, uint16_t Crd, double* total_length, double* left_length) {
    // The checks sit inside the lambda so that each outcome, an unknown card included, comes back
    // as a status and reaches the log line below. The setters above return early in that case.
    const uint16_t status = with_card(CardNo, [&](CardContext& c) -> uint16_t {
        if (total_length == nullptr || left_length == nullptr) return kBadArgument;
        return cardcmd::Motion_ReadVectorLength(&c, Crd, total_length, left_length);
    });
    // Logged after the read so that the line shows the lengths just received. Either pointer may
    // still be null here, since a null is refused only by status; that is why both go through
    // log_out and are not dereferenced directly.
    KAR_LOG(status, "kar_read_vector_length_unit:CardNo:%d,Crd:%d,total_length:%f,left_length:%f", CardNo, Crd,
            log_out(total_length), log_out(left_length));
    return status;
}

// ---------------------------------------------------------------------------------------------
// Extra (handwheel) encoder channels, newer command set only

uint16_t mh::cardapi::set_extra_encoder(uint16_t CardNo, uint16_t channel, int32_t value) {
    CardContext* c = card_ctx(CardNo);
    if (c == nullptr) return kBadCard;
    // The command set decides before anything is sent, so an older card gives kNotSupported
    // whatever the channel is.
    return newer_set(*c) ? models::q9623_set_handwheelencoder_unit(CardNo, channel, value) : kNotSupported;
}

uint16_t kar_set_extra_encoder(uint16_t CardNo, uint16_t channel, int32_t value) {
    return set_extra_encoder(CardNo, channel, value);
}

// A second exported name for the same work as kar_set_extra_encoder; both end in
// set_extra_encoder, so a change there reaches both.
uint16_t kar_set_handwheel_encoder(uint16_t CardNo, uint16_t channel, int32_t value) {
    return set_extra_encoder(CardNo, channel, value);
}

uint16_t mh::cardapi::get_extra_encoder(uint16_t CardNo, uint16_t channel, int32_t* value) {
    CardContext* c = card_ctx(CardNo);
    if (c == nullptr) return kBadCard;
    // Tested ahead of the pointer, so a card without these channels gives kNotSupported even when
    // value is null. kar_get_extra_encoder_mode tests in the opposite order.
    if (!newer_set(*c)) return kNotSupported;
    if (value == nullptr) return kBadArgument;
    double v = 0.0;
    const uint16_t status = models::q9623_get_handwheel_encoder_unit(CardNo, channel, &v);
    *value = host_i32(v);
    return status;
}

uint16_t kar_get_extra_encoder(uint16_t CardNo, uint16_t channel, int32_t* value) {
    return get_extra_encoder(CardNo, channel, value);
}

uint16_t kar_get_handwheel_encoder(uint16_t CardNo, uint16_t channel, int32_t* value) {
    return get_extra_encoder(CardNo, channel, value);
}

uint16_t kar_set_extra_encoder_extern(uint16_t CardNo, uint16_t channel, int32_t value) {
    CardContext* c = card_ctx(CardNo);
    if (c == nullptr) return kBadCard;
    // Uses the model's `_ex` call, which set_extra_encoder does not reach, so this write has to be
    // changed on its own.
    return newer_set(*c) ? models::q9623_set_handwheelencoder_unit_ex(CardNo, channel, value) : kNotSupported;
}

uint16_t kar_get_extra_encoder_extern(uint16_t CardNo, uint16_t channel, int32_t* value) {
    CardContext* c = card_ctx(CardNo);
    if (c == nullptr) return kBadCard;
    if (!newer_set(*c)) return kNotSupported;
    if (value == nullptr) return kBadArgument;
    double v = 0.0;
    const uint16_t status = models::q9623_get_handwheel_encoder_unit_ex(CardNo, channel, &v);
    *value = host_i32(v);
    return status;
}

uint16_t kar_set_extra_encoder_mode(uint16_t CardNo, uint16_t channel, int32_t mode) {
    CardContext* c = card_ctx(CardNo);
    if (c == nullptr) return kBadCard;
    if (!newer_set(*c)) return kNotSupported;
    // The channel goes to +8 and the mode to +6 of the request, one byte each: a mode that does
    // not fit a byte is refused with 2 (as a channel above 255 is) instead of sent cut short.
    const std::optional<uint8_t> m = checked_field<uint8_t>(mode);
    // A mode of 3 passes, while 256 and -1 both fail to fit an unsigned byte and are refused with
    // nothing sent.
    if (!m) return kBadArgument;
    return models::q9623_set_handwheel_encode_inmode(CardNo, channel, *m);
}

uint16_t kar_get_extra_encoder_mode(uint16_t CardNo, uint16_t channel, int16_t* mode, int16_t* value2) {
    CardContext* c = card_ctx(CardNo);
    if (c == nullptr) return kBadCard;
    // The pointers come first here, so a null output gives kBadArgument even on a card that does
    // not support the call.
    if (!all_given(mode, value2)) return kBadArgument;
    if (!newer_set(*c)) return kNotSupported;
    // The card answers with two unsigned bytes. Widening them to int16_t keeps their value, so 200
    // arrives as 200 and not as a negative number.
    uint8_t a = 0;
    uint8_t b = 0;
    const uint16_t status = cardcmd::Motion_GetHandwheelEncodeInmode(c, channel, &a, &b);
    // On failure neither output is written, so the caller does not mistake the zeros the locals
    // start with for an answer.
    if (status == kOk) {
        if (mode != nullptr) *mode = a;
        if (value2 != nullptr) *value2 = b;
    }
    return status;
}
