// What the calculator exports (src/calc_api) need of the card layer, and no more: two fields of
// a card record, read by card number, and the rotary-axis compensation tables. The calculators
// never touch the card arrays themselves.
#pragma once

#include <cstdint>
#include <optional>

#include "calc/rotary_comp.h"
#include "calc/status.h"
#include "platform/sync.h"

namespace mh::card {

// The radius change the host arc recorded on card `card_no`; empty for a card number above 15.
std::optional<double> recorded_arc_radius_change(uint16_t card_no);

// The host vector profile the vector-profile setter of the older command set stored on card
// `card_no`; empty for a card number above 15.
struct StoredVectorProfile {
    double min_vel, max_vel, stop_vel, tacc, tdec;
};
std::optional<StoredVectorProfile> stored_vector_profile(uint16_t card_no);

// The 24 rotary-axis compensation tables belong to the process, not to a card: zero at load,
// each configuration overwrites its table's leading rows.
namespace rotary_comp_detail {
calc::RotaryCompTable* table(int16_t number);  // null outside 0..23
platform::CriticalSection& lock();
}  // namespace rotary_comp_detail

// Runs fn(table) on table `number` under the tables' lock, so a configuration and a
// compensation never overlap; a number outside 0..23 gives 24 and fn is not called.
template <class Fn>
uint16_t with_rotary_comp_table(int16_t number, Fn&& fn) {
    calc::RotaryCompTable* t = rotary_comp_detail::table(number);
    if (t == nullptr) return calc::kBadCompTable;
    platform::Guard lock(rotary_comp_detail::lock());
    return fn(*t);
}

}  // namespace mh::card
