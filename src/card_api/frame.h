// The frame every exported card call shares: the card-number check, the route of the card
// record (route_of, by_route), bus-axis numbering, the pack-mode diversion, the card mutex and
// call timing. An export reads in its steps: number check, argument checks, route, back-end or
// encoder, log, return.
//
// The card-number check has one style per kind of export; the kind is set by what the export
// answers for a bad number:
//
//   status, silent on a bad number   CardContext* c = card_ctx(CardNo); if (!c) return kBadCard;
//                                    (no log line, no timing)
//   status, a bad number logged      const uint16_t status = with_card(CardNo, [&](CardContext& c) { ... });
//                                    KAR_LOG(status, ...);   (logged like any failure)
//   value reader                     CardContext* c = card_ctx(CardNo); if (!c) return 0;
//                                    (0, or the value the contract names, e.g. 9 for kar_get_encoder)
//
// Exports that address a card by its PCI enumeration index (the raw register access) check the
// index against the scan array instead. Nothing of a card's record is read before its number has
// passed.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <initializer_list>

#include "card_access/call_timing.h"
#include "card_access/card_attach.h"
#include "card_access/card_context.h"
#include "card_access/command_set.h"
#include "card_access/conti_pack_mode.h"
#include "card_access/debug_log.h"
#include "card_access/pulse_equiv.h"
#include "card_api/status.h"
#include "platform/numeric.h"
#include "wire/bytes.h"
#include "wire/given.h"

namespace mh::cardapi {

using card::CardContext;

// Every value is a finite number: all_finite({a, b}) or all_finite(values, n).
using platform::all_finite;

// Every pointer the call reads or writes is set (all_given(a, b)), and the arrays of a count are
// set unless the count is 0 (arrays_given(n, a, b)): asked with the argument checks, before the
// first request, so a null one gives 2 with nothing sent.
using wire::all_given;
using wire::arrays_given;

// Every value fits a byte field: a call that sends several requests asks it before the first,
// so a caller's number beyond its byte is refused (2) with nothing sent.
inline bool all_bytes(std::initializer_list<uint16_t> values) {
    return std::all_of(values.begin(), values.end(), [](uint16_t v) { return v <= UINT8_MAX; });
}

// The card's record, or null for a number above 15.
inline CardContext* card_ctx(uint16_t card_no) {
    return card::card_no_valid(card_no) ? &card::g_aCardMain[card_no] : nullptr;
}

// Runs `body` on the card's record; 9 for a number above 15.
template <class Body>
inline uint16_t with_card(uint16_t card_no, Body&& body) {
    CardContext* c = card_ctx(card_no);
    // not sent: the call's status
    return c != nullptr ? static_cast<uint16_t>(body(*c)) : kBadCard;
}

// ---- route tests ----
inline bool on_platform_7339(const CardContext& c) { return card::card_on_platform_7339(c); }
inline bool newer_set(const CardContext& c) { return card::card_front_newer_set(c); }
inline bool legacy_record(const CardContext& c) { return card::card_info_is_legacy(c); }
inline bool feature_newer(const CardContext& c, int word) { return card::card_feature_newer(c, word); }
// The unit point move and the return to zero: the platform form on the platform, or where
// feature word 18 says so.
inline bool pmove_unit_on_platform_route(const CardContext& c) {
    return on_platform_7339(c) || card::card_feature18_platform_pmove(c);
}

// ---- the three-way route ----
// Most card calls take one of three ways: the newest platform, the newer command set, or the
// older command set. The platform is asked first: a platform card may also report the newer set.
enum class Route : uint8_t { kPlatform, kNewerSet, kOlderSet };

inline Route route_of(const CardContext& c) {
    if (on_platform_7339(c)) return Route::kPlatform;
    return newer_set(c) ? Route::kNewerSet : Route::kOlderSet;
}
// The route of the unit point move and the return to zero.
inline Route pmove_unit_route(const CardContext& c) {
    if (pmove_unit_on_platform_route(c)) return Route::kPlatform;
    return newer_set(c) ? Route::kNewerSet : Route::kOlderSet;
}

// Runs the branch of the route; the three branches return one type.
template <class Platform, class Newer, class Older>
inline auto by_route(Route route, Platform&& platform, Newer&& newer, Older&& older) {
    switch (route) {
        case Route::kPlatform: return platform();
        case Route::kNewerSet: return newer();
        case Route::kOlderSet: break;
    }
    return older();
}

// The common shape of the integer forms: on the platform, a card with an older information record
// has a form of its own and the others take the unit form; the newer set takes the unit form
// too, and the older set its integer form.
template <class PlatformLegacy, class Unit, class Older>
inline auto by_route_via_unit(const CardContext& c, PlatformLegacy&& platform_legacy, Unit&& unit, Older&& older) {
    return by_route(
        route_of(c), [&] { return legacy_record(c) ? platform_legacy() : unit(); }, unit, older);
}

// Axis 255 asks for all axes in the exports that serve it.
inline constexpr uint16_t kAllAxes = 255;

// An axis number below the card's axis count.
inline bool axis_valid(const CardContext& c, uint16_t axis) { return axis < c.m_byAxisNum; }
// The same, or 255 for "all axes".
inline bool axis_valid_or_all(const CardContext& c, uint16_t axis) { return axis == kAllAxes || axis_valid(c, axis); }

// ---- bus-axis numbering ----
// Elements of an answer for all axes: one per axis-map entry, never more than 128.
inline uint32_t all_axes_count(const CardContext& c) {
    return std::min<uint32_t>(c.m_byAxisMapCount, static_cast<uint32_t>(card::kMaxAxes));
}
// The axis number element i of such an answer stands for: the bus-axis number of map entry i
// in bus-axis mode, else i.
inline uint16_t all_axes_number(const CardContext& c, uint32_t i) {
    if (c.m_byBusAxisMode == 1 && i < static_cast<uint32_t>(card::kMaxAxes))
        // not sent: the axis number an answer's element stands for, host side
        return static_cast<uint16_t>(c.m_nAxisMap[i]);
    // not sent: the axis number an answer's element stands for, host side
    return static_cast<uint16_t>(i);
}

// ---- host caches ----
// The pulse equivalent of an axis, a value at or below 0 (or NaN) repaired to 1.0 in place.
// Callers have checked the axis; an index outside the table reads 1.0 and stores nothing.
inline double repaired_equiv(CardContext& c, uint32_t axis) { return card::repair_equiv(c, axis); }
using card::equiv_as_repaired;
using card::repair_unless_refused;

// ---- pack mode ----
// Packable exports hand their record to the card's pack buffer while pack mode is on, and send
// it otherwise; the rest of the export (checks, log line) is the same either way.
template <class Pack, class Send>
inline uint16_t packed_or_sent(uint16_t card_no, Pack&& pack, Send&& send) {
    // not sent: the call's status
    return card::conti_pack_mode_on(card_no) ? static_cast<uint16_t>(pack()) : static_cast<uint16_t>(send());
}

// ---- card mutex ----
// Multi-request exports hold the card mutex from after the card-number check until after their
// log line; the guard releases it on every path that took it, and only on those.
using CardMutexHold = card::CardMutexGuard;
inline CardMutexHold hold_card_mutex() { return CardMutexHold(card::g_hCardMutex); }

// ---- call timing ----
// A timed export starts its timer on entry and records before returning a status that came from
// the card or a back-end; the early returns of the number and argument checks record nothing.
// A call is measured only when DebugTimeMode is 1 at both ends.
class CallTimer {
public:
    explicit CallTimer(card::TimedCall call)
        : call_(call), on_(time_mode_on()), start_(on_ ? card::timing_start() : 0) {}
    void record() const {
        if (on_ && time_mode_on()) card::timing_record(call_, start_);
    }

private:
    static bool time_mode_on() { return card::g_nDebugTimeMode.load(std::memory_order_relaxed) == 1; }

    card::TimedCall call_;
    bool on_;
    uint64_t start_;
};

}  // namespace mh::cardapi
