// The common opening of every export file of the card front end: the frame helpers, the call
// log, the status codes, the public declarations, the back-ends (card_models/models.h, called as
// models::name) and the names the export bodies use without qualification. Export files (.cpp) include it; headers never do, so the using-declarations
// stay in the files that define exports.
#pragma once

#include <cstdint>

#include "card_access/convert.h"
#include "card_api/call_log.h"
#include "card_api/frame.h"
#include "card_api/status.h"
#include "card_models/models.h"
#include "motionhost/card_models.h"
#include "motionhost/fex.h"
#include "motionhost/kar.h"

namespace mh::cardcmd {}  // declared here, so the alias stands before any encoder header

using namespace mh::cardapi;
using mh::card::CardContext;
namespace cardcmd = mh::cardcmd;
namespace models = mh::models;  // the back-ends: models::q7216_x, never the exported C name
