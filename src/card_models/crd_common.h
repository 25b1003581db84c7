// Coordinate-system numbers of the older command set: the mapping onto the card's extended list
// numbers, the three checks the back-ends use, and the wait for list room that the multi-request
// segments share.
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>

#include "card_access/card_context.h"
#include "card_access/command_set.h"
#include "card_models/axis_common.h"

namespace mh::models {

inline constexpr uint16_t kStatusListStopped = 51;

// Involute mode per mapped coordinate system, shared by every card of the process: the centre
// arcs of a list add full circles at the start and end radii while it is set.
extern std::atomic<int32_t> g_anContiInvoluteMode[card::kMaxCrd];

// On the older command set 0 -> 2, 1 -> 3, 2 and 128 -> 4, 3 and 129 -> 5; every other number,
// and every number on the newer command set, is returned unchanged. The list commands 161 to 169
// address the mapped numbers.
uint16_t map_legacy_crd(const card::CardContext& c, uint16_t crd);

// Cards whose firmware takes lists fed from host-kept state (origins and targets per list, the
// guarded speed ratio): the 0x7339 platform and five older-set types.
inline bool card_keeps_list_state(const card::CardContext& c) {
    return card::card_type_keeps_equivalent(c.m_dwCardType) || card::card_on_platform_7339(c);
}

// The masked check of the list back-ends: the low four bits below the card's coordinate-system
// count, and that count at most 16 (so 128 and 129 pass on to the mapping).
inline bool crd_masked_ok(const card::CardContext& c, uint16_t crd) {
    return (crd & 0x0F) < c.m_byCrdNum && c.m_byCrdNum <= card::kMaxCrd;
}

// The plain check: the number itself below the card's count and inside the host tables.
inline bool crd_plain_ok(const card::CardContext& c, uint16_t crd) { return crd < c.m_byCrdNum && crd < card::kMaxCrd; }

// The masked check followed by the mapping; false when either fails or the mapped number has no
// row in the host tables (16 or more), before anything is touched.
inline bool mapped_list_crd(const card::CardContext& c, uint16_t crd, uint16_t* mapped) {
    if (!crd_masked_ok(c, crd)) return false;
    const uint16_t m = map_legacy_crd(c, crd);
    if (m >= card::kMaxCrd) return false;
    *mapped = m;
    return true;
}

// The axes a list is opened for, on either command set: each on the card and none twice.
inline bool list_axes_ok(const card::CardContext& c, uint16_t n, const uint16_t* axes) {
    if (n > 0 && axes == nullptr) return false;
    for (uint16_t i = 0; i < n; ++i) {
        if (!axis_in(c, axes[i])) return false;
        for (uint16_t j = 0; j < i; ++j)
            if (axes[j] == axes[i]) return false;
    }
    return true;
}

// The card and its mapped list number: 9 for a bad card, 2 for a bad crd.
inline uint16_t list_card(uint16_t card_no, uint16_t crd, card::CardContext** c, uint16_t* mapped) {
    *c = card_of(card_no);
    if (*c == nullptr) return kStatusNotOpen;
    return mapped_list_crd(**c, crd, mapped) ? kStatusOk : kStatusBadArgument;
}

// The list profile of the mapped list k (start, maximum and stop speeds, Tacc and Tdec in
// seconds), written only when every read succeeded; every read is sent. 18 when a reply was
// short of its value, else the first failing read's status.
uint16_t read_list_profile(card::CardContext* c, uint16_t k, double* min_vel, double* max_vel, double* tacc,
                           double* tdec, double* stop_vel);

// The host state of a card's lists (axis lists, origins and targets) is shared by the
// application's threads and the card's G-code worker: the back-ends that read or write it hold
// this per-card lock from the read of the state to its update after the card's answer. It is
// never held across a wait for list room, which has no time limit: a call that waits releases
// it first and takes it again only to store its targets. A card number above 15 gives an empty
// lock.
std::unique_lock<std::recursive_mutex> lock_list_state(uint16_t card_no);

// Waits while the list of `crd` has fewer than two free entries: 0 once there is room, 51 when
// the list stopped meanwhile (run state 4), or the status of a room or run-state query that
// failed. While the card answers there is no time limit; it polls every millisecond.
uint16_t wait_list_room(card::CardContext* ctx, uint16_t crd);

// The checks q7216_conti_line_unit makes before its request, without sending or storing
// anything: 0 when it would send the line, else the status it would give.
uint16_t conti_line_unit_checks(uint16_t card_no, uint16_t crd, uint16_t axis_num, const uint16_t* axis_list,
                                const double* pos_list, uint16_t posi_mode);
// The same of q7216_conti_arc_move_center_unit: every request it would send (the involute's
// full circles, the concentric rings) built and tested, nothing sent or stored.
uint16_t conti_arc_center_unit_checks(uint16_t card_no, uint16_t crd, uint16_t axis_num, const uint16_t* axis_list,
                                      const double* target, const double* centre, uint16_t arc_dir, int32_t circle,
                                      uint16_t posi_mode);
// The same of q7216_conti_arc_move_radius_unit and q7216_conti_arc_move_3points_unit.
uint16_t conti_arc_radius_unit_checks(uint16_t card_no, uint16_t crd, uint16_t axis_num, const uint16_t* axis_list,
                                      const double* target, double radius, uint16_t arc_dir, int32_t circle,
                                      uint16_t posi_mode);
uint16_t conti_arc_3points_unit_checks(uint16_t card_no, uint16_t crd, uint16_t axis_num, const uint16_t* axis_list,
                                       const double* target, const double* middle, int32_t circle, uint16_t posi_mode);

}  // namespace mh::models

namespace mh::models {

// The output action a host-target line carries (bytes as the list's output actions take them).
struct ContiLineIo {
    uint8_t type;
    uint16_t bitno;
    uint8_t on_off;
    uint8_t axis;
    uint8_t pos_source;
    double value;           // sent as f32
    double reverse_time_s;  // sent as whole milliseconds
};
// A line through every axis of the mapped list as absolute host targets, with an output action
// (279). The list must hold two to six axes; every given axis must be in it, at most once. All
// checks (a value outside the card's integers included) run before anything is sent, and the
// targets are stored only once the card accepted the line.
uint16_t conti_line_io_union(uint16_t card_no, uint16_t crd, uint16_t axis_num, const uint16_t* axis_list,
                             const double* pos_list, uint16_t posi_mode, const ContiLineIo& io, int32_t mark);

// Seconds to the whole milliseconds a list setting carries, rounded; `otherwise` when not above
// 0. False when it is not finite or does not fit.
inline bool time_ms(double seconds, int32_t otherwise, int32_t* ms) {
    if (!platform::all_finite({seconds})) return false;
    if (!(seconds > 0.0)) {
        *ms = otherwise;
        return true;
    }
    return platform::checked_trunc(seconds * 1000.0 + 0.5, ms);
}

}  // namespace mh::models
