// Coordinate systems on the older command set: the number mapping, axis lists (140, 141) with
// their host copy, the host vector profile, the single moves built as a one-segment list, the
// scaled segments of a configured coordinate system, and the coordinate-system stops and done
// tests that take a host-generated arc into account.
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "card_commands/card_params.h"
#include "card_commands/card_senders.h"
#include "card_commands/conti_control.h"
#include "card_commands/interp_older.h"
#include "card_commands/model_lists.h"
#include "card_commands/param_accessors.h"
#include "card_commands/param_ids.h"
#include "card_commands/param_widths.h"
#include "card_models/axis_common.h"
#include "card_models/crd_common.h"
#include "card_models/models.h"
#include "wire/bytes.h"

namespace mh::models {

// Renumbers coordinate systems for older cards; cards with the newer set keep the number as it is.
// Apply it once only, since mapping is not repeatable: 0 becomes 2, and a second pass would turn
// that into 4. Range checks are made on the number as given, before the mapping.
uint16_t map_legacy_crd(const card::CardContext& c, uint16_t crd) {
    if (card::card_is_newer_set(c)) return crd;
    switch (crd) {
        case 0: return 2;
        case 1: return 3;
        case 2:
        case 128: return 4;
        case 3:
        case 129: return 5;
        default: return crd;
    }
}

namespace {

using card::CardContext;

constexpr uint8_t kNoAxis = 255;
constexpr uint16_t kArcAxisLimit = 2048;
constexpr uint8_t kDecimals = 3;
constexpr uint8_t kListFlag = 1;

// The axes are distinct and on the card.
bool axes_distinct_on_card(const CardContext& c, uint16_t count, const uint16_t* axes) {
    // An empty list passes even with a null pointer, which is how a coordinate system can be set
    // to no axes.
    if (count > 0 && axes == nullptr) return false;
    for (uint16_t i = 0; i < count; ++i) {
        if (!axis_in(c, axes[i])) return false;
        // Each axis is compared with those before it, so {3, 5, 3} fails at its third entry.
        for (uint16_t k = 0; k < i; ++k)
            if (axes[k] == axes[i]) return false;
    }
    return true;
}

// Stores a coordinate system's axis list: `count` entries, then 255 up to the card's axis count
// (at most the 128 entries the host list holds).
void store_crd_axes(CardContext& c, uint16_t crd, uint16_t count, const uint16_t* axes) {
    // crd indexes the host table directly, so callers check it first.
    card::CrdAxisList& list = c.m_wCrdAxisList[crd];
    const uint16_t fill = std::min<uint16_t>(c.m_byAxisNum, card::kMaxAxes);
    // With 2 axes on an 8-axis card, entries 0 and 1 are set, 2 to 7 become 255 and the rest keep
    // their old contents. Readers must therefore go by m_wCount and not by the entries.
    for (uint16_t j = 0; j < card::kMaxAxes; ++j) {
        if (j < count) list[j] = axes[j];
        else if (j < fill) list[j] = kNoAxis;
    }
    list.m_wCount = count;
}

// The low bytes of a coordinate system's stored axis list.
uint16_t crd_axes(const CardContext& c, uint16_t crd, uint16_t* out) {
    const card::CrdAxisList& list = c.m_wCrdAxisList[crd];
    // Bounded by the list's size, so a buffer of kMaxAxes entries is enough for out.
    const uint16_t n = std::min<uint16_t>(list.m_wCount, card::kMaxAxes);
    std::copy_n(list.m_awAxis, n, out);
    return n;
}

// Vector maximum speed of coordinate system 0 (parameter 20), cut to a whole number.
bool vector_speed_set(CardContext* c, uint16_t crd) {
    // The fraction is dropped before the test, so a speed below 1 counts as not set and the move
    // is refused.
    return std::trunc(card::MSetting_GetVectorMaxVel(c, crd)) != 0.0;
}

// The single moves on coordinate system 0: open (43), the segment, close, start. The first
// refused step ends the call with its answer: a list whose open or segment the card refused is
// never started (it could hold what an earlier list left), and one refused after the open is
// closed once more.
template <class Segment>
uint16_t single_move_on_crd0(CardContext* c, uint16_t count, const uint16_t* axes, Segment segment) {
    // Shared frame of the lines and arcs on coordinate system 0. The segment comes in as a
    // callable because it may be sent only between a successful open and the close. The speed is
    // tested first, so a move without one leaves the current list untouched.
    constexpr uint8_t kCrd0 = 0;
    if (!vector_speed_set(c, kCrd0)) return kStatusBadArgument;
    if (const uint16_t s = cardcmd::Conti_OpenList(c, kCrd0, count, axes); s != kStatusOk) return s;
    // Zero makes q7216_check_done_multicoor ask for the number as given instead of the mapped one.
    c->m_byCrdContiMove[kCrd0] = 0;
    if (const uint16_t s = segment(); s != kStatusOk) {
        cardcmd::Conti_CloseList(c, kCrd0);  // its answer does not change the result
        return s;
    }
    if (const uint16_t s = cardcmd::Conti_CloseList(c, kCrd0); s != kStatusOk) return s;
    return cardcmd::Conti_StartList(c, kCrd0);
}

// Checks that every axis is on the card, then sends one line through single_move_on_crd0. axes and
// dist must both hold count entries, and the null test on axes is left to the caller.
uint16_t lines_on_crd0(uint16_t card_no, uint16_t count, const uint16_t* axes, const int32_t* dist,
                       uint16_t posi_mode) {
    CardContext* c = card_of(card_no);
    if (c == nullptr) return kStatusNotOpen;
    for (uint16_t i = 0; i < count; ++i)
        if (!axis_in(*c, axes[i])) return kStatusBadArgument;
    // posi_mode 0 selects a relative move, which the request marks with 1.
    const uint8_t relative = posi_mode == 0 ? 1 : 0;
    return single_move_on_crd0(
        c, count, axes, [&] { return cardcmd::Motion_LineMulticoor(c, 0, relative, count, kListFlag, 0, dist, axes); });
}

// Shared by the absolute and relative arcs, which differ only in the flag passed on. axis, end and
// centre must each hold two values.
uint16_t arc_on_crd0(uint16_t card_no, const uint16_t* axis, const int32_t* end, const int32_t* centre,
                     uint16_t arc_dir, uint8_t relative) {
    CardContext* c = card_of(card_no);
    if (c == nullptr) return kStatusNotOpen;
    if (axis == nullptr || end == nullptr || centre == nullptr) return kStatusBadArgument;
    if (axis[0] >= kArcAxisLimit || axis[1] >= kArcAxisLimit) return kStatusBadArgument;
    // The arc's axes and direction travel in bytes: checked before the list is opened.
    if (!wire::fits_field<uint8_t>(axis[0]) || !wire::fits_field<uint8_t>(axis[1]) ||
        !wire::fits_field<uint8_t>(arc_dir))
        return kStatusBadArgument;
    // The segment runs after the open, so everything that can be refused on the host has been
    // refused above.
    return single_move_on_crd0(c, 2, axis, [&] {
        return cardcmd::Motion_ArcMove(c, 0, relative, axis[0], axis[1], 0, end[0], end[1], centre[0], centre[1],
                                       arc_dir, 1);
    });
}

// The checks of the multi-coordinate moves: count on the card and at least 2, crd below the
// card's count, axes distinct and on the card.
bool multicoor_ok(const CardContext& c, uint16_t crd, uint16_t count, const uint16_t* axes) {
    // The count is bounded by the card's axis count before the list is walked, so an oversized
    // count does not read past it.
    return count <= c.m_byAxisNum && crd_plain_ok(c, crd) && count >= 2 && axes_distinct_on_card(c, count, axes);
}

// The scaled segments of a configured coordinate system take exactly its axes, in its order.
bool follows_crd_axes(const CardContext& c, uint16_t crd, uint16_t count, const uint16_t* axes) {
    // The order has to match, but a shorter list passes as a prefix: with {0, 1, 2} stored, {0, 1}
    // is accepted and {1, 0} is not. After a reset the stored count is 0 and no list passes. crd
    // must have been checked by the caller, because it indexes the table.
    const card::CrdAxisList& list = c.m_wCrdAxisList[crd];
    if (count < 2 || count > list.m_wCount || axes == nullptr) return false;
    for (uint16_t i = 0; i < count; ++i)
        if (axes[i] != list[i]) return false;
    return true;
}

// The extern single moves: vector speed by parameter 5 of the crd's vector index, the crd
// configured with the given axes, then open, segment, close, start. The list runs under the
// number as given, so the done test asks that number again. Every value of the segment (`fits`,
// asked with the given axes) is checked before the first request.
template <class Fits, class Segment>
uint16_t extern_single_move(uint16_t card_no, uint16_t crd, uint16_t count, const uint16_t* axes, Fits fits,
                            Segment segment) {
    // A card that is not open gives the bad argument status here, unlike most moves in this group.
    CardContext* c = card_of(card_no);
    if (c == nullptr) return kStatusBadArgument;
    if (!crd_plain_ok(*c, crd) || count < 2 || !all_given(axes) || !fits()) return kStatusBadArgument;
    // Cut to a whole number first, so 0.5 is refused as well as zero and negative speeds.
    if (std::trunc(card::MSetting_GetMaxVel(c, card::param_vector_index(*c, crd))) <= 0.0) return kStatusBadArgument;
    // Configures the card and the host copy on every call, and also tests that the axes are
    // distinct and on the card. A failure ends the move before any list is opened.
    if (const uint16_t s = models::q7216_set_crd(card_no, crd, count, axes); s != kStatusOk) return s;
    uint16_t list[card::kMaxAxes];
    // Read back from the host copy that q7216_set_crd has just written, so the list and the
    // segment use the stored axes.
    const uint16_t n = crd_axes(*c, crd, list);
    // All four requests go out even when an earlier one is refused; the result is the status
    // gathered in first. This differs from single_move_on_crd0, which ends at the first refusal.
    FirstFailure first;
    first.take(cardcmd::Conti_OpenList(c, crd, n, list));
    first.take(segment(c, list));
    first.take(cardcmd::Conti_CloseList(c, crd));
    first.take(cardcmd::Conti_StartList(c, crd));
    c->m_byCrdContiMove[crd] = 0;
    return first.status;
}

// Stops the list of crd; a host arc running on coordinate system 0 or 1 also stops its two axes.
template <class StopList, class StopAxis>
uint16_t stop_crd(CardContext* c, uint16_t card_no, uint16_t crd, StopList stop_list, StopAxis stop_axis) {
    // The list is stopped first and its answer is the result. An arc generated by the host is not
    // ended by the list stop alone, so its two axes, the first two of the stored list, are stopped
    // one by one.
    const uint16_t s = stop_list(c, crd);
    if (crd <= 1 && card::shared_byte(c->m_abyCrdHostArcBusy[crd]) != 0) {
        stop_axis(card_no, c->m_wCrdAxisList[crd][0]);
        stop_axis(card_no, c->m_wCrdAxisList[crd][1]);
    }
    return s;
}

}  // namespace
}  // namespace mh::models

namespace card = mh::card;
namespace models = mh::models;
using card::CardContext;
using models::card_of;
using models::kStatusBadArgument;
using models::kStatusNotOpen;
using models::kStatusOk;

// Card first, host copy second: the stored list changes only after the card has accepted the new
// one, so the two stay in step on a refusal. A count of 0 is allowed and needs no axis list.
MH_API uint16_t mh::models::q7216_set_crd(uint16_t card_no, uint16_t crd, uint16_t count, const uint16_t* axis_list) {
    CardContext* c = card_of(card_no);
    if (c == nullptr) return kStatusNotOpen;
    // The request block and the host list hold 128 axes (a bus card counts up to 255).
    if (!models::crd_plain_ok(*c, crd) || count > c->m_byAxisNum || count > card::kMaxAxes) return kStatusBadArgument;
    if (!models::axes_distinct_on_card(*c, count, axis_list)) return kStatusBadArgument;
    const uint16_t s = cardcmd::Crd_SetAxes(c, crd, count, axis_list);
    if (s != kStatusOk) return s;
    models::store_crd_axes(*c, crd, count, axis_list);
    return kStatusOk;
}

// Asks the card for the axis list and brings the host copy in line with the answer. That makes
// follows_crd_axes work for a coordinate system whose axes were set before this host copy was
// filled.
MH_API uint16_t mh::models::q7216_get_crd(uint16_t card_no, uint16_t crd, uint16_t* count, uint16_t* axis_list) {
    CardContext* c = card_of(card_no);
    if (c == nullptr) return kStatusNotOpen;
    if (!models::crd_plain_ok(*c, crd) || count == nullptr || axis_list == nullptr) return kStatusBadArgument;
    // The first byte is the axis count and one byte per axis follows.
    uint8_t reply[cardcmd::kGetCrdReplyBytes] = {};
    uint32_t available = 0;
    const uint16_t s = cardcmd::Crd_GetAxes(c, crd, reply, &available);
    if (s != kStatusOk) return s;
    // The answer has room for nine axis numbers; a longer list comes back cut to nine.
    const uint16_t n = std::min<uint16_t>(reply[0], cardcmd::kGetCrdAxesMax);
    uint16_t axes[cardcmd::kGetCrdAxesMax] = {};
    for (uint16_t i = 0; i < n; ++i) axes[i] = reply[1 + i];
    // Only n entries are written, so the caller's array must have room for as many as the card can
    // answer, nine at most.
    std::copy_n(axes, n, axis_list);
    *count = n;
    models::store_crd_axes(*c, crd, n, axes);
    return kStatusOk;
}

// Sends an empty axis list for the coordinate system. After success the stored count is 0, and the
// continuous segments that need a configured axis list are refused until it is set again.
MH_API uint16_t mh::models::q7216_reset_crd(uint16_t card_no, uint16_t crd) {
    CardContext* c = card_of(card_no);
    if (c == nullptr || !models::crd_plain_ok(*c, crd)) return kStatusBadArgument;
    const uint16_t s = cardcmd::Crd_SetAxes(c, crd, 0, nullptr);
    const uint16_t kept = c->m_wCrdAxisList[crd].m_wCount;
    models::store_crd_axes(*c, crd, 0, nullptr);
    if (s != kStatusOk) c->m_wCrdAxisList[crd].m_wCount = kept;
    return s;
}

// Keeps the profile on the host and sends nothing to the card. The maximum speed stored here is
// the ceiling of the corner limit in the continuous list, while the single moves test the card's
// own vector speed parameter.
MH_API uint16_t mh::models::q7216_set_vector_profile(uint16_t card_no, double min_vel, double max_vel, double tacc,
                                                     double tdec, double stop_vel) {
    CardContext* c = card_of(card_no);
    if (c == nullptr) return kStatusNotOpen;
    // All five are tested before the first is stored, so a refused call leaves the old profile
    // whole. Zero and negative values are accepted.
    for (double v : {min_vel, max_vel, tacc, tdec, stop_vel})
        if (!std::isfinite(v)) return kStatusBadArgument;
    c->m_dVecMinVel = min_vel;
    c->m_dVecMaxVel = max_vel;
    c->m_dVecTacc = tacc;
    c->m_dVecTdec = tdec;
    c->m_dVecStopVel = stop_vel;
    return kStatusOk;
}

// Hands back the values last stored on the host, without a request. A single missing pointer
// refuses the whole call.
MH_API uint16_t mh::models::q7216_get_vector_profile(uint16_t card_no, double* min_vel, double* max_vel, double* tacc,
                                                     double* tdec, double* stop_vel) {
    const CardContext* c = card_of(card_no);
    if (c == nullptr) return kStatusNotOpen;
    if (!all_given(min_vel, max_vel, tacc, tdec, stop_vel)) return kStatusBadArgument;
    *min_vel = c->m_dVecMinVel;
    *max_vel = c->m_dVecMaxVel;
    *tacc = c->m_dVecTacc;
    *tdec = c->m_dVecTdec;
    *stop_vel = c->m_dVecStopVel;
    return kStatusOk;
}

namespace {
// Parameter 20 / 1000 and parameter 21 of a coordinate system.
// The readers hand back failure values with 0: a coordinate system beyond the index the card
// keeps is refused before either is read.
bool vector_index_fits(uint16_t crd) {
    // Both parameters are tested because each has its own index range.
    return cardcmd::param::index_fits(cardcmd::param::kVectorMaxVel, crd) &&
           cardcmd::param::index_fits(cardcmd::param::kVectorAcc, crd);
}
// The acceleration passes through an unsigned 32-bit value, so callers get a whole number that is
// not negative.
void vector_max_and_acc(CardContext* c, uint16_t crd, double* max_vel, double* acc) {
    *max_vel = card::MSetting_GetVectorMaxVel(c, crd);
    *acc = static_cast<double>(static_cast<uint32_t>(card::MSetting_GetVectorAcc(c, crd)));
}
}  // namespace

// Derives the acceleration time from the card's speed and acceleration and cuts it to thousandths.
// A speed of 10000 with acceleration 30000 gives 0.333. Acceleration 0 is answered with a time of
// 1.0, which avoids the division. The unnamed pointer is ignored and may be null.
MH_API uint16_t mh::models::q7216_get_vector_profile_multicoor(uint16_t card_no, uint16_t crd, double*, double* max_vel,
                                                               double* tacc) {
    CardContext* c = card_of(card_no);
    if (c == nullptr) return kStatusNotOpen;
    if (!all_given(max_vel, tacc) || !vector_index_fits(crd)) return kStatusBadArgument;
    double vmax = 0, acc = 0;
    vector_max_and_acc(c, crd, &vmax, &acc);
    *max_vel = vmax;
    *tacc = acc == 0.0 ? 1.0 : std::trunc(vmax / acc * 1000.0) / 1000.0;
    return kStatusOk;
}

// Same reads and checks as the variant above, but the acceleration is returned as read instead of
// being turned into a time.
MH_API uint16_t mh::models::q7216_get_vector_profile_multicoor_acc(uint16_t card_no, uint16_t crd, double*,
                                                                   double* max_vel, double* acc) {
    CardContext* c = card_of(card_no);
    if (c == nullptr) return kStatusNotOpen;
    if (!all_given(max_vel, acc) || !vector_index_fits(crd)) return kStatusBadArgument;
    double vmax = 0, a = 0;
    vector_max_and_acc(c, crd, &vmax, &a);
    *max_vel = vmax;
    *acc = a;
    return kStatusOk;
}

// Reads coordinate system 0 only. A card that is not open reads as speed 0.
MH_API double mh::models::q7216_read_vector_speed(uint16_t card_no) {
    CardContext* c = card_of(card_no);
    return c == nullptr ? 0.0 : static_cast<double>(cardcmd::Crd_VectorSpeed(c, 0));
}

// The mark is the number a caller attaches to a segment. When the card is not open, the status
// takes the place of the mark in the return value.
MH_API int32_t mh::models::q7216_conti_read_current_mark(uint16_t card_no) {
    CardContext* c = card_of(card_no);
    if (c == nullptr) return kStatusNotOpen;
    return static_cast<int32_t>(cardcmd::Conti_CurrentMark(c, 0));
}

// Answers 1 when the list of coordinate system 0 has no room left and 0 when it has. The axis is
// only checked for being on the card and does not choose the list.
MH_API uint16_t mh::models::q7216_prebuff_status(uint16_t card_no, uint16_t axis) {
    CardContext* c = card_of(card_no);
    if (c == nullptr) return kStatusNotOpen;
    if (!models::axis_in(*c, axis)) return kStatusBadArgument;
    return cardcmd::Conti_RemainSpace(c, 0) == 0 ? 1 : 0;
}

// The number is checked as given and then mapped, since on older cards the parameter is kept under
// the mapped number. Any non-zero enable is stored as 1.
MH_API uint16_t mh::models::q7216_set_arc_limit(uint16_t card_no, uint16_t crd, uint16_t enable) {
    CardContext* c = card_of(card_no);
    if (c == nullptr || !models::crd_plain_ok(*c, crd)) return kStatusBadArgument;
    return card::MSetting_SetParamU8(c, cardcmd::param::kArcLimitEnable, models::map_legacy_crd(*c, crd),
                                     enable != 0 ? 1 : 0);
}

MH_API uint16_t mh::models::q7216_get_arc_limit(uint16_t card_no, uint16_t crd, uint16_t* enable, double* limit_a,
                                                double* limit_b) {
    CardContext* c = card_of(card_no);
    if (c == nullptr || !models::crd_plain_ok(*c, crd)) return kStatusBadArgument;
    if (!all_given(enable, limit_a, limit_b)) return kStatusBadArgument;
    const uint16_t mapped = models::map_legacy_crd(*c, crd);
    // The enable byte is signed: a failed read (255) reads 0xFFFF. A failed limit reads 2^32 - 1.
    const uint8_t byte = card::MSetting_GetParamU8(c, cardcmd::param::kArcLimitEnable, mapped);
    *enable = static_cast<uint16_t>(static_cast<int8_t>(byte));  // not sent: read back
    uint32_t a = UINT32_MAX, b = UINT32_MAX;
    // A failed read is put back to the maximum, whatever the reader left in the variable. The call
    // still returns success, so the caller recognises the failure by the value 4294967295.
    if (card::MSetting_GetParam(c, cardcmd::param::kArcLimitA, mapped, &a) != kStatusOk) a = UINT32_MAX;
    if (card::MSetting_GetParam(c, cardcmd::param::kArcLimitB, mapped, &b) != kStatusOk) b = UINT32_MAX;
    *limit_a = a;
    *limit_b = b;
    return kStatusOk;
}

// The pairs are put into arrays because the shared line code takes axes and distances as lists in
// the same order.
MH_API uint16_t mh::models::q7216_line2(uint16_t card_no, uint16_t axis1, int32_t dist1, uint16_t axis2, int32_t dist2,
                                        uint16_t posi_mode) {
    const uint16_t axes[] = {axis1, axis2};
    const int32_t dist[] = {dist1, dist2};
    return models::lines_on_crd0(card_no, 2, axes, dist, posi_mode);
}

MH_API uint16_t mh::models::q7216_line3(uint16_t card_no, const uint16_t* axis, int32_t dist1, int32_t dist2,
                                        int32_t dist3, uint16_t posi_mode) {
    // lines_on_crd0 reads the axes right away, so the null test has to come before it. A closed
    // card still takes precedence over the missing list.
    if (axis == nullptr) return card_of(card_no) == nullptr ? kStatusNotOpen : kStatusBadArgument;
    const int32_t dist[] = {dist1, dist2, dist3};
    return models::lines_on_crd0(card_no, 3, axis, dist, posi_mode);
}

// The axes are fixed at 0 to 3, and each distance belongs to the axis at its position.
MH_API uint16_t mh::models::q7216_line4(uint16_t card_no, int32_t dist1, int32_t dist2, int32_t dist3, int32_t dist4,
                                        uint16_t posi_mode) {
    CardContext* c = card_of(card_no);
    if (c == nullptr) return kStatusNotOpen;
    const uint16_t axes[] = {0, 1, 2, 3};
    const int32_t dist[] = {dist1, dist2, dist3, dist4};
    const uint8_t relative = posi_mode == 0 ? 1 : 0;
    return models::single_move_on_crd0(
        c, 4, axes, [&] { return cardcmd::Motion_LineMulticoor(c, 0, relative, 4, models::kListFlag, 0, dist, axes); });
}

// End and centre are sent as absolute values: the last argument is the request's relative flag.
MH_API uint16_t mh::models::q7216_arc_move(uint16_t card_no, const uint16_t* axis, const int32_t* end,
                                           const int32_t* centre, uint16_t arc_dir) {
    return models::arc_on_crd0(card_no, axis, end, centre, arc_dir, 0);
}

// The same move with the relative flag set.
MH_API uint16_t mh::models::q7216_rel_arc_move(uint16_t card_no, const uint16_t* axis, const int32_t* end,
                                               const int32_t* centre, uint16_t arc_dir) {
    return models::arc_on_crd0(card_no, axis, end, centre, arc_dir, 1);
}

// A single line on any coordinate system of the card. Unlike the calls on coordinate system 0, it
// sends open, segment and start with no close in between.
MH_API uint16_t mh::models::q7216_line_multicoor(uint16_t card_no, uint16_t crd, uint16_t count,
                                                 const uint16_t* axis_list, const int32_t* dist, uint16_t posi_mode) {
    CardContext* c = card_of(card_no);
    if (c == nullptr) return kStatusNotOpen;
    // Passed on unchanged, whereas lines_on_crd0 turns it round: posi_mode 0 is sent as 0 here and
    // as 1 there.
    const uint16_t relative = posi_mode;
    // Every value is checked before the vector speed is read.
    if (!models::multicoor_ok(*c, crd, count, axis_list) || dist == nullptr ||
        !cardcmd::Motion_LineMulticoorFits(crd, relative, count, models::kListFlag, dist, axis_list))
        return kStatusBadArgument;
    if (!models::vector_speed_set(c, crd)) return kStatusBadArgument;
    const auto k = crd;
    // Each refusal ends the call, so the start is sent only after the card took both the open and
    // the segment.
    if (const uint16_t s = cardcmd::Conti_OpenList(c, k, count, axis_list); s != kStatusOk) return s;
    if (const uint16_t s = cardcmd::Motion_LineMulticoor(c, k, relative, count, models::kListFlag, 0, dist, axis_list);
        s != kStatusOk)
        return s;
    if (const uint16_t s = cardcmd::Conti_StartList(c, k); s != kStatusOk) return s;
    // Cleared only once the list has started, so that the done test asks for the number that was
    // used here.
    c->m_byCrdContiMove[crd] = 0;
    return kStatusOk;
}

// An arc with its end and centre given as doubles. All arguments are checked first, then the list
// is opened with every axis while the segment names only those it can carry.
MH_API uint16_t mh::models::q7216_arc_move_multicoor_new(uint16_t card_no, uint16_t crd, uint16_t count,
                                                         const uint16_t* axis_list, const double* end,
                                                         const double* centre, uint16_t arc_dir, uint16_t posi_mode) {
    CardContext* c = card_of(card_no);
    if (c == nullptr) return kStatusNotOpen;
    if (!models::multicoor_ok(*c, crd, count, axis_list) || end == nullptr || centre == nullptr)
        return kStatusBadArgument;
    // The request carries three axes at most; every value it carries is checked before the vector
    // speed is read.
    const uint16_t carried = std::min<uint16_t>(count, cardcmd::kArcNewAxesMax);
    if (!cardcmd::Motion_ArcMoveMulticoorNewFits(crd, posi_mode, arc_dir, carried, axis_list, centre, end,
                                                 models::kDecimals))
        return kStatusBadArgument;
    if (!models::vector_speed_set(c, crd)) return kStatusBadArgument;
    const auto k = crd;
    cardcmd::Conti_OpenList(c, k, count, axis_list);
    models::FirstFailure first;
    // Segment and start are both sent, and the result comes from these two answers; the one to the
    // open above does not enter it.
    first.take(cardcmd::Motion_ArcMoveMulticoorNew(c, k, posi_mode, arc_dir, carried, axis_list, centre, end,
                                                   models::kDecimals));
    first.take(cardcmd::Conti_StartList(c, k));
    // The done test's setting changes only when both requests were accepted.
    if (first.status == kStatusOk) c->m_byCrdContiMove[crd] = 0;
    return first.status;
}

MH_API uint16_t mh::models::q7216_line_multicoor_extern(uint16_t card_no, uint16_t crd, uint16_t count,
                                                        const uint16_t* axis_list, const double* end,
                                                        uint16_t posi_mode, uint8_t decimals) {
    // Tested here because the range check reads the end values before any request is made.
    if (end == nullptr) return kStatusBadArgument;
    // The range check uses the caller's axes and the request the stored ones. They name the same
    // axes, because extern_single_move stores the caller's list in between.
    return models::extern_single_move(
        card_no, crd, count, axis_list,
        [&] { return cardcmd::Motion_LineMulticoorScaledFits(crd, posi_mode, count, 0, decimals, end, axis_list); },
        [&](CardContext* c, const uint16_t* list) {
            return cardcmd::Motion_LineMulticoorScaled(c, crd, posi_mode, count, 0, decimals, 0, end, list);
        });
}

uint16_t mh::models::arc_move_multicoor_extern(uint16_t card_no, uint16_t crd, uint16_t count,
                                               const uint16_t* axis_list, const double* end, const double* centre,
                                               uint16_t arc_dir, double radius, int32_t arc_type, uint16_t posi_mode,
                                               int32_t turns, uint8_t helix, uint8_t decimals) {
    // The request takes a whole radius, so the fraction is dropped; a radius that does not convert
    // is refused before anything is sent.
    int32_t whole_radius = 0;
    if (end == nullptr || centre == nullptr || !models::truncated_i32(radius, &whole_radius)) return kStatusBadArgument;
    // One builder serves the range check and the request, so both see the same values and only the
    // axis list differs. The result holds pointers to the caller's arrays and is used within this
    // call.
    const auto segment = [&](const uint16_t* list) -> cardcmd::ArcMulticoorScaled {
        return {crd, count, list, 0, helix, arc_type, arc_dir, posi_mode, end, centre, whole_radius, turns, decimals};
    };
    return models::extern_single_move(
        card_no, crd, count, axis_list, [&] { return cardcmd::Motion_ArcMoveMulticoorScaledFits(segment(axis_list)); },
        [&](CardContext* c, const uint16_t* list) { return cardcmd::Motion_ArcMoveMulticoorScaled(c, segment(list)); });
}
// Exported form: it takes the arc type as a byte and widens it for the shared function.
MH_API uint16_t mh::models::q7216_arc_move_multicoor_extern(uint16_t card_no, uint16_t crd, uint16_t count,
                                                            const uint16_t* axis_list, const double* end,
                                                            const double* centre, uint16_t arc_dir, double radius,
                                                            uint8_t arc_type, uint16_t posi_mode, int32_t turns,
                                                            uint8_t helix, uint8_t decimals) {
    return models::arc_move_multicoor_extern(card_no, crd, count, axis_list, end, centre, arc_dir, radius, arc_type,
                                             posi_mode, turns, helix, decimals);
}

// Adds one scaled line to the list of a configured coordinate system. It neither opens nor starts
// the list and does not test the vector speed, so the caller has to do the steps around it. mark
// travels with the segment and can be read back while the list runs.
MH_API uint16_t mh::models::q7216_conti_line_extern(uint16_t card_no, uint16_t crd, uint16_t count,
                                                    const uint16_t* axis_list, const double* end, uint16_t posi_mode,
                                                    int32_t mark, uint8_t decimals) {
    CardContext* c = card_of(card_no);
    if (c == nullptr || !models::crd_plain_ok(*c, crd)) return kStatusBadArgument;
    // crd was checked on the line before, because the stored axis list is looked up by it.
    if (!models::follows_crd_axes(*c, crd, count, axis_list) || end == nullptr) return kStatusBadArgument;
    return cardcmd::Motion_LineMulticoorScaled(c, crd, posi_mode, count, models::kListFlag, decimals, mark, end,
                                               c->m_wCrdAxisList[crd].m_awAxis);
}

// Arc counterpart of the scaled line, with the same need for a configured axis list and the same
// reliance on the caller to open and start. The radius is already whole here, so no conversion can
// fail.
uint16_t mh::models::conti_arc_move_multicoor_extern(uint16_t card_no, uint16_t crd, uint16_t count,
                                                     const uint16_t* axis_list, const double* end, const double* centre,
                                                     uint16_t arc_dir, int32_t radius, int32_t arc_type,
                                                     uint16_t posi_mode, int32_t turns, uint8_t helix, int32_t mark,
                                                     uint8_t decimals) {
    CardContext* c = card_of(card_no);
    if (c == nullptr || !models::crd_plain_ok(*c, crd)) return kStatusBadArgument;
    if (!models::follows_crd_axes(*c, crd, count, axis_list) || end == nullptr || centre == nullptr)
        return kStatusBadArgument;
    // The axes sent are the stored ones; the check above has shown that the caller's list matches
    // them entry by entry.
    return cardcmd::Motion_ArcMoveMulticoorScaled(
        c, {crd, count, c->m_wCrdAxisList[crd].m_awAxis, mark, helix, arc_type, arc_dir, posi_mode, end, centre, radius,
            turns, decimals});
}
// Exported form with the arc type as a byte, widened on the way to the shared function.
MH_API uint16_t mh::models::q7216_conti_arc_move_multicoor_extern(uint16_t card_no, uint16_t crd, uint16_t count,
                                                                  const uint16_t* axis_list, const double* end,
                                                                  const double* centre, uint16_t arc_dir,
                                                                  int32_t radius, uint8_t arc_type, uint16_t posi_mode,
                                                                  int32_t turns, uint8_t helix, int32_t mark,
                                                                  uint8_t decimals) {
    return models::conti_arc_move_multicoor_extern(card_no, crd, count, axis_list, end, centre, arc_dir, radius,
                                                   arc_type, posi_mode, turns, helix, mark, decimals);
}

// Decelerates the list, and with it the two axes of a host arc if one is busy on coordinate system
// 0 or 1. The number goes through the masked check here, while the immediate stop uses the plain
// one.
MH_API uint16_t mh::models::q7216_DeclStop_multicoor(uint16_t card_no, uint16_t crd) {
    CardContext* c = card_of(card_no);
    if (c == nullptr) return kStatusNotOpen;
    if (!models::crd_masked_ok(*c, crd)) return kStatusBadArgument;
    return models::stop_crd(c, card_no, crd, cardcmd::Conti_DecelStopList,
                            [](uint16_t n, uint16_t axis) { models::q7216_decel_stop(n, axis, 0.0); });
}

// Takes the same path through stop_crd with the immediate requests for both the list and the axes.
MH_API uint16_t mh::models::q7216_ImdStop_multicoor(uint16_t card_no, uint16_t crd) {
    CardContext* c = card_of(card_no);
    if (c == nullptr) return kStatusNotOpen;
    if (!models::crd_plain_ok(*c, crd)) return kStatusBadArgument;
    return models::stop_crd(c, card_no, crd, cardcmd::Conti_ImdStopList,
                            [](uint16_t n, uint16_t axis) { models::q7216_imd_stop(n, axis); });
}

// Returns 0 for a closed card or a bad number as well, so 0 alone does not prove that a move is
// running.
MH_API uint8_t mh::models::q7216_check_done_multicoor(uint16_t card_no, uint16_t crd) {
    CardContext* c = card_of(card_no);
    if (c == nullptr || !models::crd_plain_ok(*c, crd)) return 0;
    // The host generates this arc itself, so the card is not asked while it is busy.
    if (crd <= 1 && card::shared_byte(c->m_abyCrdHostArcBusy[crd]) == 1) return 0;
    // On an older card, coordinate system 0 is asked as 2 when its flag is 1 and as 0 after a
    // single move, which clears the flag. The number asked has to be the one the list was started
    // under.
    const uint16_t asked = c->m_byCrdContiMove[crd] == 1 ? models::map_legacy_crd(*c, crd) : crd;
    return cardcmd::Crd_CheckDone(c, asked);
}

// Asks for the number as given, without the mapping used above. A refused request reads as not
// done, and only an answer of exactly 1 counts as done.
MH_API uint8_t mh::models::q7216_conti_check_done_crd(uint16_t card_no, uint16_t crd) {
    CardContext* c = card_of(card_no);
    if (c == nullptr || crd >= card::kMaxCrd || c->m_byCrdNum > card::kMaxCrd) return 0;
    uint8_t done = 0;
    if (cardcmd::Conti_CheckDoneCrd(c, crd, &done) != kStatusOk) return 0;
    return done == 1 ? 1 : 0;
}
