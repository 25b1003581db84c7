// The common opening of every export file of the card front end: the frame helpers, the call
// log, the status codes, the public declarations, the back-ends (card_models/models.h, called as
// models::name) and the names the export bodies use without qualification. Export files (.cpp) include it; headers
// never do, so the using-declarations stay in the files that define exports.
#pragma once

#include <cstdint>

#include "card_api/call_log.h"
#include "card_api/frame.h"
#include "card_api/status.h"
#include "card_api/wire_numbers.h"
#include "card_models/models.h"
#include "motionhost/card_models.h"
#include "motionhost/fex.h"
#include "motionhost/kar.h"

namespace mh::cardcmd {}  // namespace mh::cardcmd

using mh::card::CardContext;
using mh::cardapi::all_axes_count;
using mh::cardapi::all_axes_number;
using mh::cardapi::all_bytes;
using mh::cardapi::all_finite;
using mh::cardapi::all_given;
using mh::cardapi::arrays_given;
using mh::cardapi::axis_valid;
using mh::cardapi::by_route;
using mh::cardapi::by_route_via_unit;
using mh::cardapi::CallTimer;
using mh::cardapi::card_ctx;
using mh::cardapi::CardMutexHold;
using mh::cardapi::equiv_as_repaired;
using mh::cardapi::feature_newer;
using mh::cardapi::hold_card_mutex;
using mh::cardapi::host_i32;
using mh::cardapi::kAllAxes;
using mh::cardapi::kAxisBusy;
using mh::cardapi::kBadArgument;
using mh::cardapi::kBadCard;
using mh::cardapi::kKarSource;
using mh::cardapi::kNoIdleCrd;
using mh::cardapi::kNotSupported;
using mh::cardapi::kOk;
using mh::cardapi::kReadFailedByte;
using mh::cardapi::kShortReply;
using mh::cardapi::kTooManyItems;
using mh::cardapi::legacy_record;
using mh::cardapi::log_elem;
using mh::cardapi::log_int;
using mh::cardapi::log_out;
using mh::cardapi::log_rule_enabled;
using mh::cardapi::log_rule_standard;
using mh::cardapi::log_status;
using mh::cardapi::newer_set;
using mh::cardapi::on_platform_7339;
using mh::cardapi::packed_or_sent;
using mh::cardapi::pmove_unit_route;
using mh::cardapi::repair_unless_refused;
using mh::cardapi::repaired_equiv;
using mh::cardapi::Route;
using mh::cardapi::route_of;
using mh::cardapi::ToIntegers;
using mh::cardapi::with_card;
using mh::wire::checked_field;
namespace cardcmd = mh::cardcmd;
namespace models = mh::models;  // the back-ends: models::q7216_x, never the exported C name
