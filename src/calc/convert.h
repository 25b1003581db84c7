// Conversions from computed doubles to the integer widths of tables and counts: the guarded
// helpers shared by the whole library.
#pragma once

#include "platform/numeric.h"

namespace mh::calc {

using mh::platform::all_finite;
using mh::platform::checked_trunc;
using mh::platform::round_half_away;
using mh::platform::round_half_up;
using mh::platform::saturating_trunc;

}  // namespace mh::calc
