// The checks of the profile setters, for calls that send something else before the profile (the
// whole home setting sends the home mode first): they answer, with nothing sent, whether the
// setter would take the values or give 2 for one of them.
#pragma once

#include <cstdint>

#include "card_access/card_context.h"

namespace mh::models {

// q7216_set_profile_unit: the speeds scaled by the axis's pulse equivalent on the older set,
// then q7216_set_profile's clamps and the fit of every parameter (finite, 32 bits unsigned).
bool profile_unit_fits(card::CardContext& c, uint16_t axis, double min_vel, double max_vel, double tacc, double tdec,
                       double stop_vel);
// q9623_set_profile_unit: every value finite, and within the f32 range in the narrow record.
bool profile_record_fits(const card::CardContext& c, double min_vel, double max_vel, double tacc, double tdec,
                         double stop_vel);

}  // namespace mh::models
