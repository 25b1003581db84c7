// The common opening of every export file of the controller front end: the command-layer
// topics most exports call and the parameter ids. The export definitions stand inside
// mh::ctrlapi (MH_API gives them C linkage there, the same function the public header declares),
// so the layer's own names need no using-declaration, and a command-layer name is written
// `ctrlcmd::X`, the parameter ids `param::k...`. The front end's own statuses are in
// call_template.h; of the command layer's it names only the controller's "unknown command"
// answer, `ctrlcmd::kUnknownCommand`, which some exports test for.
#pragma once

#include "controller_commands/basic.h"
#include "controller_commands/convert.h"
#include "controller_commands/fieldbus.h"
#include "controller_commands/frame_limits.h"
#include "controller_commands/motion.h"
#include "controller_commands/param.h"
#include "controller_commands/param_ids.h"
#include "controller_commands/system.h"

namespace mh::ctrlapi {

namespace param = ctrlcmd::param;

}  // namespace mh::ctrlapi
