// Trajectory tables: PVT, PTS, PVTS and PT/PTT tables in pulses (older command set, through the
// table back-ends) or in user units (announced and sent in chunks in the narrow or wide form by
// the card's table feature word), table starts and watches, continuous PVT tables with the
// card's computed times, and the spline point move.
#include <cmath>
#include <cstdint>
#include <vector>

#include "card_api/export_prelude.h"
#include "card_commands/gear_cam.h"
#include "card_commands/tables.h"
#include "platform/numeric.h"

namespace {

using mh::cardcmd::g_PtLastPoint;

// Checks trajectory tables, turns their times from seconds into whole milliseconds and sends them
// to a card. Pulse exports branch on the command set: newer cards go through the same local
// functions as the unit exports, older ones to the models back-ends. Unit tables meet in
// send_unit_table, which finishes its checks and conversions before the begin command. Appending
// depends on the last point time held in g_PtLastPoint, and calculating continuous times depends
// on the point count saved by an earlier successful load in this process.
constexpr uint32_t kMinPoints = 2;
// Applies to PVT and PVTS tables, on the older command set and in unit form alike.
constexpr uint32_t kPvtMaxPoints = 5000;
// For PTS and PTT tables on the older command set, and for each appended piece.
constexpr uint32_t kPtsMaxPoints = 20000;
// For PTS and PTT tables in unit form. Pulse calls on newer cards meet this limit too: 5000 PTT
// points pass the count check on an older card and are refused on a newer one.
constexpr uint32_t kUnitPtsMaxPoints = 1000;
// Compared with the PVTS end velocities as the caller gives them, before they are divided by 1000.
// 2000.0 itself is accepted.
constexpr double kPulseVelocityLimit = 2000.0;
using mh::cardcmd::kContinuousStartMaxAxes;
using mh::cardcmd::kTableMoveMaxAxes;
// The largest number that fits in one byte. Users of it differ on the edge: unit_table_export
// refuses 255 itself, while the PTT and continuous tables refuse only what is above it. The
// saved-count array therefore has 256 entries per card.
constexpr uint16_t kWireAxisLimit = 255;
// A card's trajectory table holds at most 20000 points (PT and PTS tables); a continuous table
// is refused above that before anything is read or sent.
constexpr uint32_t kContinuousMaxPoints = 20000;

// The point count of the axis's last continuous table this process loaded, per card.
uint32_t g_continuous_points[mh::card::kCardCount][kWireAxisLimit + 1] = {};

// Both ends are accepted: with a max of 1000, counts of 2 and 1000 pass and 1 and 1001 do not.
bool in_range(uint32_t n, uint32_t max) { return n >= kMinPoints && n <= max; }

// Strictly rising: 0, 0.1, 0.1 gives false. The comparison is written negated so that a NaN fails
// as well. Fewer than two points give true, and t must not be null when there are two or more.
bool rising(const double* t, uint32_t n) {
    for (uint32_t i = 1; i < n; ++i)
        if (!(t[i] > t[i - 1])) return false;
    return true;
}

// Seconds to ms: trunc(t x 1000 + 0.5), the last point without the half unless `round_last`.
// A time outside i32 gives false.
bool times_to_ms(const double* t, uint32_t n, bool round_last, std::vector<int32_t>& ms) {
    // Sized first, so the loop can write by index. On a false return the vector is only partly
    // filled, and the callers then drop it.
    ms.resize(n);
    for (uint32_t i = 0; i < n; ++i) {
        // For times 0, 0.0016 and 0.0036 the first two become 0 and 2. The last becomes trunc(4.1)
        // = 4 with round_last and trunc(3.6) = 3 without it.
        const double half = (i + 1 < n || round_last) ? 0.5 : 0.0;
        if (!mh::platform::checked_trunc(t[i] * 1000.0 + half, &ms[i])) return false;
    }
    return true;
}

// The checks of the plain pulse tables on the older command set, then the time conversion.
uint16_t older_table_checks(uint32_t n, uint32_t max, const double* time, const int32_t* position, bool round_last,
                            std::vector<int32_t>& ms) {
    // The count and null tests must come first, because the next line reads the first element of
    // both arrays.
    if (!in_range(n, max) || time == nullptr || position == nullptr) return kBadArgument;
    // A table on the older set starts at its own origin: time 0 and position 0. Together with the
    // rising test below, this rules out negative times.
    if (time[0] != 0.0 || position[0] != 0) return kBadArgument;
    if (!all_finite(time, n) || !rising(time, n)) return kBadArgument;
    // Here ms gets its n entries. A time too large for 32-bit milliseconds is reported as a bad
    // argument.
    return times_to_ms(time, n, round_last, ms) ? kOk : kBadArgument;
}

// The checks of the append forms: the count, an axis with a stored last point, a first time
// after the stored one, rising times.
uint16_t append_checks(uint16_t card_no, uint16_t axis, uint32_t n, const double* time, const int32_t* position,
                       std::vector<int32_t>& ms) {
    // The axis bound guards the index into the stored times below. The card number is used as an
    // index as well, so callers must have had it accepted by card_ctx first.
    if (!in_range(n, kPtsMaxPoints) || axis >= mh::cardcmd::kPtLastPointAxes || time == nullptr || position == nullptr)
        return kBadArgument;
    // The stored time is in milliseconds and the new one in seconds, hence the factor. With 250
    // stored, a first time of 0.25 is refused because it is not later, and 0.251 is accepted.
    if (!all_finite(time, n) || static_cast<double>(g_PtLastPoint[card_no].time[axis]) >= time[0] * 1000.0)
        return kBadArgument;
    if (!rising(time, n)) return kBadArgument;
    // The last time of the piece is truncated and not rounded, as in the full PTS and PTT loads on
    // the older set.
    return times_to_ms(time, n, false, ms) ? kOk : kBadArgument;
}

// Pulse positions as the unit exports take them; null for a missing array or a count above the
// unit export's `max` (which refuses the count before it looks at the array), so nothing is
// copied for a count that is refused.
const double* as_doubles(const int32_t* v, uint32_t n, uint32_t max, std::vector<double>& out) {
    // The null result is what makes the unit path refuse the table. The limit must match the one
    // that the unit function applies, or a valid count would lose its positions here.
    if (v == nullptr || n > max) return nullptr;
    // Each int32_t converts to double exactly. The returned pointer is into `out`, so the caller
    // must keep that vector alive, unchanged, until the table has been sent.
    out.assign(v, v + n);
    return out.data();
}

// Selects the begin command, the point writer and whether a third array is needed. PVTS uses the
// two end velocities instead, and PTT uses neither.
enum class UnitKind : uint8_t { kPvt, kPts, kPvts, kPtt };

// A unit table: times to ms, positions to thousandths (narrow) or as given (wide), the begin
// command, then the chunks.
uint16_t send_unit_table(CardContext& c, UnitKind kind, uint16_t axis, uint32_t n, const double* time,
                         const double* position, const double* third, double vel_begin, double vel_end) {
    namespace cmd = mh::cardcmd;
    // The third array is the velocities for PVT and the percentages for PTS. The other kinds pass
    // null for it, so it must not be tested or read for them.
    const bool has_third = kind == UnitKind::kPvt || kind == UnitKind::kPts;
    if (time == nullptr || position == nullptr || (has_third && third == nullptr)) return kBadArgument;
    // The end velocities are checked for each kind; the kinds that do not use them pass 0, which
    // passes.
    if (!all_finite(position, n) || (has_third && !all_finite(third, n)) || !std::isfinite(vel_begin) ||
        !std::isfinite(vel_end))
        return kBadArgument;
    std::vector<int32_t> ms;
    // All times are rounded here, the last one included, unlike most of the older pulse loads. The
    // finite test comes first, so no NaN or infinity reaches the conversion.
    if (!all_finite(time, n) || !times_to_ms(time, n, true, ms)) return kBadArgument;
    // The feature word of the card decides the form for all four kinds: below kFeatureNewerForm
    // the positions go as 32-bit thousandths, otherwise as the caller's doubles.
    const bool narrow = c.m_info[mh::card::kFeatureWordTrajectoryTable] < mh::card::kFeatureNewerForm;
    // Stays empty in the wide form, where the loop below does not run and the pointer taken from
    // it is not used.
    std::vector<int32_t> thousandths(narrow ? n : 0);
    // Truncates: 1.2345 becomes 1234. This runs before the begin command, so a position that does
    // not fit refuses the table before anything is sent.
    for (uint32_t i = 0; narrow && i < n; ++i)
        if (!mh::platform::checked_trunc(position[i] * 1000.0, &thousandths[i])) return kBadArgument;
    const auto a = axis;
    // PTT has its own begin command and the other three kinds share the PVT one. Both announce the
    // point count that the writers then send.
    const uint16_t begin =
        kind == UnitKind::kPtt ? cmd::Table_BeginPtTable(&c, a, n) : cmd::Table_BeginPvtTable(&c, a, n);
    if (begin != kOk) return begin;
    const int32_t* t = ms.data();
    const int32_t* p = thousandths.data();
    // Picks the writer after a successful begin. PTT leaves the switch for the final return, and
    // so would a new kind without a case of its own, which would then be written as PTT.
    switch (kind) {
        case UnitKind::kPvt:
            return narrow ? cmd::Table_WritePvtPointsUnit(&c, a, n, t, p, third)
                          : cmd::Table_WritePvtPointsUnitWide(&c, a, n, t, position, third);
        case UnitKind::kPts:
            return narrow ? cmd::Table_WritePtsPointsUnit(&c, a, n, t, p, third)
                          : cmd::Table_WritePtsPointsUnitWide(&c, a, n, t, position, third);
        case UnitKind::kPvts:
            return narrow ? cmd::Table_WritePvtsPointsUnit(&c, a, n, t, p, vel_begin, vel_end)
                          : cmd::Table_WritePvtsPointsUnitWide(&c, a, n, t, position, vel_begin, vel_end);
        case UnitKind::kPtt: break;
    }
    return narrow ? cmd::Table_WritePttPointsUnit(&c, a, n, t, p)
                  : cmd::Table_WritePttPointsUnitWide(&c, a, n, t, position);
}

// The frame of the unit exports with an axis test: 9 silent, the axis logged, the count silent.
template <class Log>
uint16_t unit_table_export(uint16_t CardNo, uint16_t axis, uint32_t count, uint32_t max, UnitKind kind,
                           const double* time, const double* position, const double* third, double vb, double ve,
                           Log log) {
    CardContext* c = card_ctx(CardNo);
    if (c == nullptr) return kBadCard;
    // The byte limit is tested first, then whether this card has the axis. Both come before the
    // count, so a call with a bad axis and a bad count still gets its log line.
    if (axis >= kWireAxisLimit || !axis_valid(*c, axis)) {
        log(kBadArgument);
        return kBadArgument;
    }
    if (!in_range(count, max)) return kBadArgument;
    // The count lies between 2 and max here. send_unit_table relies on that and tests only the
    // arrays and values.
    const uint16_t status = send_unit_table(*c, kind, axis, count, time, position, third, vb, ve);
    log(status);
    return status;
}

}  // namespace

namespace {

uint16_t pvt_table_unit(uint16_t CardNo, uint16_t axis, uint32_t count, const double* time, const double* position,
                        const double* velocity) {
    // PVT has no end velocities, so zeros fill their places. The log callback runs before this
    // call returns, so it may capture the arguments by reference.
    return unit_table_export(
        CardNo, axis, count, kPvtMaxPoints, UnitKind::kPvt, time, position, velocity, 0, 0, [&](uint16_t s) {
            KAR_LOG(s, "kar_pvt_table_unit:CardNo:%d,axis:%d,count=%d", CardNo, axis, static_cast<int>(count));
        });
}

uint16_t pts_table_unit(uint16_t CardNo, uint16_t axis, uint32_t count, const double* time, const double* position,
                        const double* percent) {
    return unit_table_export(
        CardNo, axis, count, kUnitPtsMaxPoints, UnitKind::kPts, time, position, percent, 0, 0, [&](uint16_t s) {
            KAR_LOG(s, "kar_pts_table_unit:CardNo:%d,axis:%d,count=%d", CardNo, axis, static_cast<int>(count));
        });
}

uint16_t pvts_table_unit(uint16_t CardNo, uint16_t axis, uint32_t count, const double* time, const double* position,
                         double velBegin, double velEnd) {
    // Passes null for the third array, which is accepted for this kind because has_third is false.
    // The two velocities take its place.
    return unit_table_export(CardNo, axis, count, kPvtMaxPoints, UnitKind::kPvts, time, position, nullptr, velBegin,
                             velEnd, [&](uint16_t s) {
                                 KAR_LOG(s, "kar_pvts_table_unit:CardNo:%d,axis:%d,count=%d,velBegin = %f,velEnd=%f",
                                         CardNo, axis, static_cast<int>(count), velBegin, velEnd);
                             });
}

uint16_t ptt_table_unit(uint16_t CardNo, uint16_t axis, uint32_t count, const double* time, const double* position) {
    // Does not use the shared frame: the count is tested before the axis, the axis is tested only
    // against the byte limit, and 255 is let through.
    CardContext* c = card_ctx(CardNo);
    if (c == nullptr) return kBadCard;
    if (!in_range(count, kUnitPtsMaxPoints)) return kBadArgument;
    // The request carries the axis in one byte: a larger number would name another axis.
    const uint16_t status = axis > kWireAxisLimit
                                ? kBadArgument
                                : send_unit_table(*c, UnitKind::kPtt, axis, count, time, position, nullptr, 0, 0);
    KAR_LOG(status, "kar_ptt_table_unit:CardNo:%d,axis:%d,count=%d", CardNo, axis, static_cast<int>(count));
    return status;
}

}  // namespace

// ---- unit tables ----

uint16_t kar_pvt_table_unit(uint16_t CardNo, uint16_t axis, uint32_t count, const double* time, const double* position,
                            const double* velocity) {
    // kar_PvtTable reaches the same local function on newer cards, so a change there affects both
    // exports. The other three unit exports are paired with their pulse forms in the same way.
    return pvt_table_unit(CardNo, axis, count, time, position, velocity);
}

uint16_t kar_pts_table_unit(uint16_t CardNo, uint16_t axis, uint32_t count, const double* time, const double* position,
                            const double* percent) {
    return pts_table_unit(CardNo, axis, count, time, position, percent);
}

uint16_t kar_pvts_table_unit(uint16_t CardNo, uint16_t axis, uint32_t count, const double* time, const double* position,
                             double velBegin, double velEnd) {
    return pvts_table_unit(CardNo, axis, count, time, position, velBegin, velEnd);
}

uint16_t kar_ptt_table_unit(uint16_t CardNo, uint16_t axis, uint32_t count, const double* time,
                            const double* position) {
    return ptt_table_unit(CardNo, axis, count, time, position);
}

// ---- pulse tables ----

namespace {

// The frame of the plain pulse tables: the card number, then the unit export on newer cards, or
// the older-set load and its log line. The command set alone decides: a 0x7339-platform card whose
// information record is of the legacy kind loads the older tables.
template <class ToUnit, class Older, class Log>
uint16_t pulse_table(uint16_t CardNo, ToUnit to_unit, Older older, Log log) {
    CardContext* c = card_ctx(CardNo);
    if (c == nullptr) return kBadCard;
    // The unit function looks up the card again and writes its own log line, so `log` is not
    // called on this path; calling it would record one request twice.
    if (newer_set(*c)) return to_unit();
    // Each refusal inside `older` comes back as a status, so it is logged below like a back-end
    // result.
    const uint16_t status = older();
    log(status);
    return status;
}

}  // namespace

uint16_t kar_PvtTable(uint16_t CardNo, uint16_t axis, uint32_t count, const double* time, const int32_t* position,
                      const double* velocity) {
    return pulse_table(
        CardNo,
        [&] {
            // Declared inside the lambda so that the converted positions outlive the call that
            // reads them.
            std::vector<double> units;
            // The pulses count as user units here. In the narrow form they are multiplied by 1000
            // again, so 2147483 pulses still fit in 32 bits and 2147484 are refused.
            return pvt_table_unit(CardNo, axis, count, time, as_doubles(position, count, kPvtMaxPoints, units),
                                  velocity);
        },
        [&]() -> uint16_t {
            std::vector<int32_t> ms;
            // The only older-set load that also rounds the last time; the others pass false.
            const uint16_t status = older_table_checks(count, kPvtMaxPoints, time, position, true, ms);
            if (status != kOk) return status;
            // The first velocity must be 0, in line with the zero time and position already
            // required. The null test has to come before both reads.
            if (velocity == nullptr || velocity[0] != 0.0 || !all_finite(velocity, count)) return kBadArgument;
            std::vector<double> per_ms(count);
            // The back-end gets velocity per millisecond, to match the times: 500 per second
            // becomes 0.5.
            for (uint32_t i = 0; i < count; ++i) per_ms[i] = velocity[i] / 1000.0;
            return models::q7216_PvtTable(CardNo, axis, count, ms.data(), position, per_ms.data());
        },
        [&](uint16_t s) {
            KAR_LOG(s, "kar_PvtTable:CardNo:%d,axis:%d,count=%d", CardNo, axis, static_cast<int>(count));
        });
}

uint16_t kar_PtsTable(uint16_t CardNo, uint16_t axis, uint32_t count, const double* time, const int32_t* position,
                      const double* percent) {
    return pulse_table(
        CardNo,
        [&] {
            std::vector<double> units;
            return pts_table_unit(CardNo, axis, count, time, as_doubles(position, count, kUnitPtsMaxPoints, units),
                                  percent);
        },
        [&]() -> uint16_t {
            std::vector<int32_t> ms;
            // Takes up to 20000 points here, where the newer branch above stops at 1000.
            const uint16_t status = older_table_checks(count, kPtsMaxPoints, time, position, false, ms);
            if (status != kOk) return status;
            // The percentages need only be present and finite; no range is checked here.
            if (percent == nullptr || !all_finite(percent, count)) return kBadArgument;
            return models::q7216_PvtTablePercent(CardNo, axis, count, ms.data(), position, percent);
        },
        [&](uint16_t s) {
            KAR_LOG(s, "kar_PtsTable:CardNo:%d,axis:%d,count=%d", CardNo, axis, static_cast<int>(count));
        });
}

uint16_t kar_PvtsTable(uint16_t CardNo, uint16_t axis, uint32_t count, const double* time, const int32_t* position,
                       double velBegin, double velEnd) {
    return pulse_table(
        CardNo,
        [&] {
            std::vector<double> units;
            return pvts_table_unit(CardNo, axis, count, time, as_doubles(position, count, kPvtMaxPoints, units),
                                   velBegin, velEnd);
        },
        [&]() -> uint16_t {
            // The velocity comparisons are negated, so a NaN is refused by them too. The checks on
            // plain values come first and spare the conversion of a table that would be refused
            // anyway.
            if (!in_range(count, kPvtMaxPoints) || !(velBegin <= kPulseVelocityLimit) ||
                !(velEnd <= kPulseVelocityLimit) || !std::isfinite(velBegin) || !std::isfinite(velEnd))
                return kBadArgument;
            std::vector<int32_t> ms;
            const uint16_t status = older_table_checks(count, kPvtMaxPoints, time, position, false, ms);
            if (status != kOk) return status;
            // Both end velocities are scaled to per-millisecond values, as the PVT velocities are.
            return models::q7216_PvtTableComplete(CardNo, axis, count, ms.data(), position, velBegin / 1000.0,
                                                  velEnd / 1000.0);
        },
        [&](uint16_t s) {
            KAR_LOG(s, "kar_PvtsTable:CardNo:%d,axis:%d,count=%d", CardNo, axis, static_cast<int>(count));
        });
}

uint16_t kar_PttTable(uint16_t CardNo, uint16_t axis, uint32_t count, const double* time, const int32_t* position) {
    return pulse_table(
        CardNo,
        [&] {
            std::vector<double> units;
            return ptt_table_unit(CardNo, axis, count, time, as_doubles(position, count, kUnitPtsMaxPoints, units));
        },
        [&]() -> uint16_t {
            std::vector<int32_t> ms;
            // PTT has no further data to check, so these tests alone decide whether the back-end
            // is called.
            const uint16_t status = older_table_checks(count, kPtsMaxPoints, time, position, false, ms);
            return status != kOk ? status : models::q7216_PtTable(CardNo, axis, count, ms.data(), position);
        },
        [&](uint16_t s) {
            KAR_LOG(s, "kar_PttTable:CardNo:%d,axis:%d,count=%d", CardNo, axis, static_cast<int>(count));
        });
}

uint16_t kar_PttTable_add(uint16_t CardNo, uint16_t axis, uint32_t count, const double* time, const int32_t* position) {
    // Must come before append_checks, which uses the card number as an array index. The command
    // set is not consulted: an append goes to the q7216 back-end for every card.
    if (card_ctx(CardNo) == nullptr) return kBadCard;
    std::vector<int32_t> ms;
    // This file only reads the stored last point and does not update it here, so the next append
    // depends on what the back-ends leave in g_PtLastPoint.
    uint16_t status = append_checks(CardNo, axis, count, time, position, ms);
    if (status == kOk) status = models::q7216_PtTable_Add(CardNo, axis, count, ms.data(), position);
    KAR_LOG(status, "kar_PttTable:CardNo:%d,axis:%d,count=%d", CardNo, axis, static_cast<int>(count));
    return status;
}

uint16_t kar_PtsTable_add(uint16_t CardNo, uint16_t axis, uint32_t count, const double* time, const int32_t* position,
                          const double* percent) {
    if (card_ctx(CardNo) == nullptr) return kBadCard;
    std::vector<int32_t> ms;
    uint16_t status = append_checks(CardNo, axis, count, time, position, ms);
    // Tested only after the times have passed, and before the back-end is given the pointer.
    if (status == kOk && (percent == nullptr || !all_finite(percent, count))) status = kBadArgument;
    if (status == kOk) status = models::q7216_PvtTablePercent_Add(CardNo, axis, count, ms.data(), position, percent);
    KAR_LOG(status, "kar_PtsTable:CardNo:%d,axis:%d,count=%d", CardNo, axis, static_cast<int>(count));
    return status;
}

namespace {

uint16_t pvt_move(uint16_t CardNo, uint16_t AxisNum, const uint16_t* AxisList) {
    // The count is tested before the card number, so too many axes give kBadArgument even for an
    // unknown card. kar_PvtMove looks up the card first and gives kBadCard there.
    if (AxisNum > kTableMoveMaxAxes) return kBadArgument;
    CardContext* c = card_ctx(CardNo);
    if (c == nullptr) return kBadCard;
    // No axes with a null list is let through to Table_Move.
    if (AxisNum > 0 && AxisList == nullptr) return kBadArgument;
    return mh::cardcmd::Table_Move(c, AxisNum, AxisList);
}

}  // namespace

// ---- starting and watching ----

uint16_t kar_pvt_move(uint16_t CardNo, uint16_t AxisNum, const uint16_t* AxisList) {
    return pvt_move(CardNo, AxisNum, AxisList);
}

uint16_t kar_PvtMove(uint16_t CardNo, uint16_t AxisNum, const uint16_t* AxisList) {
    CardContext* c = card_ctx(CardNo);
    if (c == nullptr) return kBadCard;
    // As the pulse tables: the command set alone decides.
    return newer_set(*c) ? pvt_move(CardNo, AxisNum, AxisList) : models::q7216_PvtMove(CardNo, AxisNum, AxisList);
}

uint16_t kar_pvt_get_remain_space(uint16_t CardNo, uint16_t axis) {
    // The return value is a space count and not a status, so an unknown card gives 0. A caller
    // cannot tell that from a table with no room left.
    if (card_ctx(CardNo) == nullptr) return 0;
    return models::q7216_pvt_get_remain_space(CardNo, axis);
}

uint16_t kar_pvt_get_run_index(uint16_t CardNo, uint16_t axis, uint32_t* index) {
    CardContext* c = card_ctx(CardNo);
    if (c == nullptr) return kBadCard;
    // Starts as a refusal, so that an axis the card lacks or a null index is logged and returned
    // without a command being sent.
    uint16_t status = kBadArgument;
    if (axis_valid(*c, axis) && index != nullptr) status = mh::cardcmd::Table_GetPvtRunIndex(c, axis, index);
    KAR_LOG(status, "kar_pvt_get_run_index:CardNo:%d,axis:%d,index:%d", CardNo, axis, static_cast<int>(log_out(index)));
    return status;
}

// ---- continuous tables ----

uint16_t kar_pvt_table_continuous(uint16_t CardNo, uint16_t axis, uint32_t count, const double* pos, const double* vel,
                                  const double* percent, const double* vel_max, const double* acc, const double* dec) {
    CardContext* c = card_ctx(CardNo);
    if (c == nullptr) return kBadCard;
    // Groups the six columns so that the null and finite tests treat them alike.
    const double* const arrays[] = {pos, vel, percent, vel_max, acc, dec};
    // The point lines read the arrays: only for a count the card may take and arrays given.
    bool readable = count <= kContinuousMaxPoints;
    // A single null array makes the set unreadable. That refuses the call and also keeps the point
    // log lines from reading anything.
    for (const double* a : arrays) readable = readable && a != nullptr;
    uint16_t status = kOk;
    // Unlike the other tables, a single point is enough. Axis 255 is allowed, and it is the last
    // index of the saved-count array.
    if (axis > kWireAxisLimit || count == 0 || !readable) status = kBadArgument;
    // Once one array fails, the status test keeps the remaining ones from being scanned.
    for (const double* a : arrays)
        if (status == kOk && !all_finite(a, count)) status = kBadArgument;
    if (status == kOk) {
        const auto a = axis;
        status = mh::cardcmd::Table_BeginPvtContinuous(c, a, count);
        if (status == kOk)
            status = mh::cardcmd::Table_WritePvtContinuousPoints(c, a, count, pos, vel, percent, vel_max, acc, dec);
        // Saved only after both the begin command and the points succeeded, because
        // kar_pvt_continuous_calculate takes its result length from here. A failed load leaves the
        // earlier count in place.
        if (status == kOk) g_continuous_points[CardNo][axis] = count;
    }
    const bool logged = log_rule_standard(status);
    KAR_LOG(status, "kar_pvt_table_continuous:CardNo:%d,axis:%d,count:%d", CardNo, axis, static_cast<int>(count));
    // Follows `readable` and not the status, so a table refused for a non-finite value can still
    // have its points logged.
    for (uint32_t i = 0; readable && i < count; ++i)
        KAR_LOG_ITEM_IF(logged,
                        "kar_pvt_table_continuous:i:%d,pos[i]:%f,vel[i]:%f,percent[i]:%f,vel_max[i]:%f,acc[i]:%f,"
                        "dec[i]:%f",
                        static_cast<int>(i), pos[i], vel[i], percent[i], vel_max[i], acc[i], dec[i]);
    return status;
}

uint16_t kar_pvt_continuous_calculate(uint16_t CardNo, uint16_t axis, double* time) {
    CardContext* c = card_ctx(CardNo);
    if (c == nullptr) return kBadCard;
    // The caller's array holds one value per point of the axis's last continuous table.
    const uint32_t points = axis <= kWireAxisLimit ? g_continuous_points[CardNo][axis] : 0;
    // A count of 0 means that this process has loaded no continuous table for the axis, and the
    // call is refused. Otherwise `time` must have room for that many doubles: after a load of 300
    // points, 300 of them.
    const uint16_t status =
        points == 0 || time == nullptr ? kBadArgument : mh::cardcmd::Table_CalcPvtContinuous(c, axis, time, points);
    // Only the first time is logged, and it is fetched through log_elem because the pointer may be
    // null.
    KAR_LOG(status, "kar_pvt_continuous_calculate:CardNo:%d,axis:%d,time:%f", CardNo, axis, log_elem(time, 0));
    return status;
}

uint16_t kar_pvt_continuous_start(uint16_t CardNo, uint16_t axis_num, const uint16_t* axis_list,
                                  const double* start_delay_time) {
    CardContext* c = card_ctx(CardNo);
    if (c == nullptr) return kBadCard;
    // The axis lines read the lists: only for a count the request holds and lists given.
    const bool readable =
        axis_num <= kContinuousStartMaxAxes && (axis_num == 0 || (axis_list != nullptr && start_delay_time != nullptr));
    uint16_t status = kOk;
    // `readable` is tested first, so neither an oversized count nor a missing list gets as far as
    // the finite test.
    if (!readable || !all_finite(start_delay_time, axis_num)) status = kBadArgument;
    if (status == kOk) status = mh::cardcmd::Table_StartPvtContinuous(c, axis_num, axis_list, start_delay_time);
    // One decision for the whole call, so the axis lines are all written or all left out.
    const bool logged = log_rule_standard(status);
    KAR_LOG(status, "kar_pvt_continuous_start:CardNo:%d,axis_num:%d", CardNo, axis_num);
    for (uint16_t i = 0; readable && i < axis_num; ++i)
        KAR_LOG_ITEM_IF(logged, "kar_pvt_continuous_start:i:%d,axis_list[i]:%d,start_delay_time[i]:%f", i, axis_list[i],
                        start_delay_time[i]);
    return status;
}

// ---- spline point move ----

uint16_t kar_spline_pmove(uint16_t CardNo, uint16_t axis, double pos, double vs, double vm, double ve, double as,
                          double ae, double rmd_as, double rmd_ae, int32_t num_ts, int32_t num_tm, int32_t num_te,
                          double cur_as, double cur_ae, uint16_t posi_mode) {
    CardContext* c = card_ctx(CardNo);
    if (c == nullptr) return kBadCard;
    // Holds only the ten floating-point arguments. The three counts and posi_mode are integers and
    // cannot be NaN or infinite, so they go to the command unchecked here.
    const double values[] = {pos, vs, vm, ve, as, ae, rmd_as, rmd_ae, cur_as, cur_ae};
    const uint16_t status = !all_finite(values, std::size(values))
                                ? kBadArgument
                                : mh::cardcmd::Motion_SplinePmove(c, axis, pos, vs, vm, ve, as, ae, rmd_as, rmd_ae,
                                                                  num_ts, num_tm, num_te, cur_as, cur_ae, posi_mode);
    // Reached for refused values as well, so a non-finite argument can be seen in the log line.
    KAR_LOG(status,
            "kar_spline_pmove:CardNo:%d,axis:%d,pos:%f,vs:%f,vm:%f,ve:%f,as:%f,ae:%f,rmd_as:%f,rmd_ae:%f,num_ts:%d,"
            "num_tm:%d,num_te:%d,cur_as:%f,cur_ae:%f,posi_mode:%d",
            CardNo, axis, pos, vs, vm, ve, as, ae, rmd_as, rmd_ae, num_ts, num_tm, num_te, cur_as, cur_ae, posi_mode);
    return status;
}
