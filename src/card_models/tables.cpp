// Trajectory tables and simple gearing on the older command set, and gear follow on both sets.
// The table back-ends announce a table, pick the chunk form by the card's mailbox (50 points in
// a 0x800 window, the small forms otherwise) and keep the last point of PT and PTS tables per
// card and axis, so that a later table can extend them.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>

#include "card_commands/gear_cam.h"
#include "card_commands/tables.h"
#include "card_models/axis_common.h"
#include "card_models/models.h"
#include "wire/bytes.h"

namespace mh::models {
namespace {

using card::CardContext;
using cardcmd::g_PtLastPoint;
using cardcmd::PtBase;

constexpr uint32_t kBigChunkWindow = 0x800;
constexpr uint16_t kTableCapacity = 1000;
// Points of one table load: a PVT or PVTS table holds at most 5000 points, a PT or PTS table
// 20000. A longer count is refused before the begin command, so nothing of it reaches the card
// and no point past the caller's table is read.
constexpr uint32_t kPvtTableMaxPoints = 5000;
constexpr uint32_t kPtTableMaxPoints = 20000;
constexpr uint16_t kWireAxisMax = 255;
constexpr uint32_t kGearFollowAxesMax = 128;

bool big_chunks(const CardContext& c) { return c.m_dwWindowSize == kBigChunkWindow; }

// The arrays and reals of a table checked before its begin command: a missing array, a NaN or a
// real above the column's limit would otherwise stop the load part way, after the begin command
// and the chunks before it had gone out.
bool table_fits(uint32_t n, const int32_t* time, const int32_t* position, const double* third, double limit) {
    if (n == 0) return true;
    if (time == nullptr || position == nullptr || third == nullptr) return false;
    for (uint32_t i = 0; i < n; ++i)
        if (!(third[i] <= limit)) return false;
    return true;
}
bool table_fits(uint32_t n, const int32_t* time, const int32_t* position) {
    return n == 0 || (time != nullptr && position != nullptr);
}
constexpr double kNoLimit = std::numeric_limits<double>::infinity();

// PT and PTS tables keep a last point per axis: only axes the host table has.
bool pt_axis(uint16_t axis) { return axis < cardcmd::kPtLastPointAxes; }

void record_last(uint16_t card_no, uint16_t axis, uint32_t n, const int32_t* time, const int32_t* position) {
    if (n == 0) return;
    g_PtLastPoint[card_no].position[axis] = position[n - 1];
    g_PtLastPoint[card_no].time[axis] = time[n - 1];
}
void clear_last(uint16_t card_no, uint16_t axis) {
    g_PtLastPoint[card_no].position[axis] = 0;
    g_PtLastPoint[card_no].time[axis] = 0;
}

// Begin command, then the chunks; the begin status ends the load when it fails.
template <class Begin, class Chunks>
uint16_t begin_then_chunks(Begin begin, Chunks chunks) {
    const uint16_t status = begin();
    return status != kStatusOk ? status : chunks();
}

// The per-point values of a table (null: none) are finite: asked before the begin command, so a
// NaN or an infinity at any point gives 2 with nothing sent.
bool values_finite(const double* values, uint32_t n) {
    return values == nullptr || mh::platform::all_finite(values, n);
}

// The axis test of the gear-follow calls: skipped in bus-axis mode.
bool gear_follow_axis_ok(const CardContext& c, uint16_t axis) {
    if (c.m_byBusAxisMode == 1) return true;
    return axis < c.m_byAxisNum && c.m_byAxisNum <= kGearFollowAxesMax;
}

}  // namespace
}  // namespace mh::models

using mh::card::CardContext;
using mh::models::big_chunks;
using mh::models::card_of;
using mh::models::clear_last;
using mh::models::gear_follow_axis_ok;
using mh::models::kPtTableMaxPoints;
using mh::models::kStatusBadArgument;
using mh::models::kStatusNotOpen;
using mh::models::kStatusOk;
using mh::models::pt_axis;
using mh::models::record_last;
using mh::models::values_finite;

MH_API uint16_t mh::models::q7216_PvtTable(uint16_t card_no, uint16_t axis, uint32_t n, const int32_t* time,
                                           const int32_t* position, const double* velocity) {
    CardContext* c = card_of(card_no);
    if (c == nullptr) return kStatusNotOpen;
    if (axis > kWireAxisMax || n > kPvtTableMaxPoints || !values_finite(velocity, n) ||
        !models::table_fits(n, time, position, velocity,
                            big_chunks(*c) ? mh::cardcmd::kPvtVelocityLimit : models::kNoLimit))
        return kStatusBadArgument;
    const auto a = axis;
    return begin_then_chunks([&] { return mh::cardcmd::Table_BeginPvtTable(c, a, n); },
                             [&] {
                                 return big_chunks(*c)
                                            ? mh::cardcmd::Table_WritePvtPoints(c, a, n, time, position, velocity)
                                            : mh::cardcmd::Table_WritePvtPointsSmall(c, a, n, time, position, velocity);
                             });
}

MH_API uint16_t mh::models::q7216_PvtTableComplete(uint16_t card_no, uint16_t axis, uint32_t n, const int32_t* time,
                                                   const int32_t* position, double vel_begin, double vel_end) {
    CardContext* c = card_of(card_no);
    if (c == nullptr) return kStatusNotOpen;
    if (axis > kWireAxisMax || n > kPvtTableMaxPoints || !models::table_fits(n, time, position) ||
        !mh::platform::all_finite({vel_begin, vel_end}))
        return kStatusBadArgument;
    const auto a = axis;
    return begin_then_chunks(
        [&] { return mh::cardcmd::Table_BeginPvtTable(c, a, n); },
        [&] {
            return big_chunks(*c)
                       ? mh::cardcmd::Table_WritePvtsPoints(c, a, n, time, position, vel_begin, vel_end)
                       : mh::cardcmd::Table_WritePvtsPointsSmall(c, a, n, time, position, vel_begin, vel_end);
        });
}

namespace {

// A PT or PTS table: the axis's last point is cleared, the table announced and sent; the last
// point is recorded after the chunks (PTS: whatever they answered). `begin` is null for the
// append forms, which keep the old point when their chunks fail.
template <class Chunks>
uint16_t pt_family_table(uint16_t card_no, uint16_t axis, uint32_t n, const int32_t* time, const int32_t* position,
                         const double* values, uint16_t (*begin)(CardContext*, uint16_t, uint32_t),
                         bool record_on_failure, Chunks chunks) {
    CardContext* c = card_of(card_no);
    if (c == nullptr) return kStatusNotOpen;
    if (!pt_axis(axis) || n > kPtTableMaxPoints || (n > 0 && (time == nullptr || position == nullptr)) ||
        !values_finite(values, n))
        return kStatusBadArgument;
    const auto a = axis;
    if (begin != nullptr) {
        const uint16_t begun = begin(c, a, n);
        clear_last(card_no, axis);
        if (begun != kStatusOk) return begun;
    }
    const uint16_t status = chunks(c, a, big_chunks(*c));
    if (status == kStatusOk || record_on_failure) record_last(card_no, axis, n, time, position);
    return status;
}

// A PT table's differences fit their fields, asked before the begin command (the append forms
// count from the axis's last point); a card, axis or count the call refuses is its own answer.
bool pt_deltas_fit(uint16_t card_no, uint16_t axis, uint32_t n, const int32_t* time, const int32_t* position,
                   bool append) {
    if (card_of(card_no) == nullptr || !pt_axis(axis) || n > kPtTableMaxPoints) return true;
    using mh::cardcmd::PtBase;
    const PtBase base = append ? PtBase{mh::cardcmd::g_PtLastPoint[card_no].position[axis],
                                        mh::cardcmd::g_PtLastPoint[card_no].time[axis]}
                               : PtBase{};
    return mh::cardcmd::Table_PtDeltasFit(n, time, position, base);
}

uint16_t begin_pvt(CardContext* c, uint16_t axis, uint32_t n) { return mh::cardcmd::Table_BeginPvtTable(c, axis, n); }
uint16_t begin_pt(CardContext* c, uint16_t axis, uint32_t n) { return mh::cardcmd::Table_BeginPtTable(c, axis, n); }

}  // namespace

namespace {

// A PTS table (the percent form) or its append form: the values are checked whole before the
// first request on an open card.
uint16_t pts_table(uint16_t card_no, uint16_t axis, uint32_t n, const int32_t* time, const int32_t* position,
                   const double* percent, uint16_t (*begin)(CardContext*, uint16_t, uint32_t)) {
    if (card_of(card_no) != nullptr && n <= kPtTableMaxPoints &&
        !mh::models::table_fits(n, time, position, percent, mh::models::kNoLimit))
        return kStatusBadArgument;
    return pt_family_table(card_no, axis, n, time, position, percent, begin, begin != nullptr,
                           [&](CardContext* c, uint16_t a, bool big) {
                               return big ? mh::cardcmd::Table_WritePtsPoints(c, a, n, time, position, percent)
                                          : mh::cardcmd::Table_WritePtsPointsSmall(c, a, n, time, position, percent);
                           });
}

}  // namespace

MH_API uint16_t mh::models::q7216_PvtTablePercent(uint16_t card_no, uint16_t axis, uint32_t n, const int32_t* time,
                                                  const int32_t* position, const double* percent) {
    return pts_table(card_no, axis, n, time, position, percent, begin_pvt);
}

MH_API uint16_t mh::models::q7216_PvtTablePercent_Add(uint16_t card_no, uint16_t axis, uint32_t n, const int32_t* time,
                                                      const int32_t* position, const double* percent) {
    return pts_table(card_no, axis, n, time, position, percent, nullptr);
}

MH_API uint16_t mh::models::q7216_PtTable(uint16_t card_no, uint16_t axis, uint32_t n, const int32_t* time,
                                          const int32_t* position) {
    if (!pt_deltas_fit(card_no, axis, n, time, position, false)) return kStatusBadArgument;
    return pt_family_table(card_no, axis, n, time, position, nullptr, begin_pt, false,
                           [&](CardContext* c, uint16_t a, bool big) {
                               return big ? mh::cardcmd::Table_WritePtPoints(c, a, n, time, position)
                                          : mh::cardcmd::Table_WritePtPointsSmall(c, a, n, time, position);
                           });
}

MH_API uint16_t mh::models::q7216_PtTable_Add(uint16_t card_no, uint16_t axis, uint32_t n, const int32_t* time,
                                              const int32_t* position) {
    if (!pt_deltas_fit(card_no, axis, n, time, position, true)) return kStatusBadArgument;
    return pt_family_table(
        card_no, axis, n, time, position, nullptr, nullptr, false, [&](CardContext* c, uint16_t a, bool big) {
            const PtBase last{g_PtLastPoint[card_no].position[axis], g_PtLastPoint[card_no].time[axis]};
            return big ? mh::cardcmd::Table_AppendPtPoints(c, a, n, time, position, last)
                       : mh::cardcmd::Table_AppendPtPointsSmall(c, a, n, time, position, last);
        });
}

MH_API uint16_t mh::models::q7216_PvtMove(uint16_t card_no, uint16_t n, const uint16_t* axis_list) {
    CardContext* c = card_of(card_no);
    if (c == nullptr) return kStatusNotOpen;
    return mh::cardcmd::Table_MoveLegacy(c, n, axis_list);
}

MH_API uint16_t mh::models::q7216_PtMove(uint16_t card_no, uint16_t n, const uint16_t* axis_list) {
    return models::q7216_PvtMove(card_no, n, axis_list);
}

MH_API uint16_t mh::models::q7216_pvt_get_remain_space(uint16_t card_no, uint16_t axis) {
    CardContext* c = card_of(card_no);
    if (c == nullptr) return kStatusNotOpen;                          // in the count's word, as the other back-ends
    uint16_t used = 0;                                                // a failed query counts as an empty table
    if (!wire::fits_field<uint8_t>(axis)) return kStatusBadArgument;  // the axis travels in a byte
    (void)mh::cardcmd::Table_GetPvtUsedPoints(c, axis, &used);
    return used <= kTableCapacity ? static_cast<uint16_t>(kTableCapacity - used) : 0;  // not sent: the room
}

MH_API uint16_t mh::models::q7216_SetGearProfile(uint16_t card_no, uint8_t axis, uint8_t mode, uint8_t master,
                                                 int32_t value1, int32_t value2, int32_t value3) {
    CardContext* c = card_of(card_no);
    if (c == nullptr) return kStatusNotOpen;
    return mh::cardcmd::Gear_SetGearProfile(c, axis, mode, master, value1, value2, value3);
}

MH_API uint16_t mh::models::q7216_GetGearProfile(uint16_t card_no, uint8_t axis, uint16_t* mode, uint16_t* master,
                                                 int32_t* value1, int32_t* value2, int32_t* value3) {
    CardContext* c = card_of(card_no);
    if (c == nullptr) return kStatusNotOpen;
    if (mode == nullptr || master == nullptr || value1 == nullptr || value2 == nullptr || value3 == nullptr)
        return kStatusBadArgument;
    return mh::cardcmd::Gear_GetGearProfile(c, axis, mode, master, value1, value2, value3);
}

MH_API uint16_t mh::models::q7216_GearMove(uint16_t card_no, uint16_t n, const uint16_t* axis_list) {
    CardContext* c = card_of(card_no);
    if (c == nullptr) return kStatusNotOpen;
    return mh::cardcmd::Table_GearMove(c, n, axis_list);
}

namespace {

template <class Send>
uint16_t set_gear_follow(uint16_t card_no, uint16_t axis, Send send) {
    CardContext* c = card_of(card_no);
    if (c == nullptr) return kStatusNotOpen;
    if (!gear_follow_axis_ok(*c, axis)) return kStatusBadArgument;
    return send(c);
}

template <class Query>
uint16_t get_gear_follow(uint16_t card_no, uint16_t axis, uint16_t* enable, uint16_t* master_axis, Query query) {
    CardContext* c = card_of(card_no);
    if (c == nullptr) return kStatusNotOpen;
    if (!gear_follow_axis_ok(*c, axis) || enable == nullptr || master_axis == nullptr) return kStatusBadArgument;
    // The row writes both outputs only when the reply carries them; a failed exchange then gives
    // 0 in both, while a reply short of them leaves them as they were.
    const uint16_t s = query(c);
    if (s != kStatusOk && s != card::kCardBadReplyLength) *enable = *master_axis = 0;
    return s;
}

}  // namespace

MH_API uint16_t mh::models::q7216_set_gear_follow_profile(uint16_t card_no, uint16_t axis, uint16_t enable,
                                                          uint16_t master_axis) {
    return set_gear_follow(card_no, axis, [&](CardContext* c) {
        return mh::cardcmd::Gear_SetGearFollowProfile(c, axis, enable, master_axis);
    });
}

MH_API uint16_t mh::models::q9623_set_gear_follow_profile(uint16_t card_no, uint16_t axis, uint16_t enable,
                                                          uint16_t master_axis) {
    return set_gear_follow(card_no, axis, [&](CardContext* c) {
        return mh::cardcmd::Gear_SetGearFollowProfileWide(c, axis, enable, master_axis);
    });
}

bool mh::models::gear_follow_axis_takes(const CardContext& c, uint16_t axis, bool wide) {
    return gear_follow_axis_ok(c, axis) && (wide || mh::wire::fits_field<uint8_t>(axis));
}

MH_API uint16_t mh::models::q7216_get_gear_follow_profile(uint16_t card_no, uint16_t axis, uint16_t* enable,
                                                          uint16_t* master_axis) {
    return get_gear_follow(card_no, axis, enable, master_axis, [&](CardContext* c) {
        return mh::cardcmd::Gear_GetGearFollowProfile(c, axis, enable, master_axis);
    });
}

MH_API uint16_t mh::models::q9623_get_gear_follow_profile(uint16_t card_no, uint16_t axis, uint16_t* enable,
                                                          uint16_t* master_axis) {
    return get_gear_follow(card_no, axis, enable, master_axis, [&](CardContext* c) {
        return mh::cardcmd::Gear_GetGearFollowProfileWide(c, axis, enable, master_axis);
    });
}
