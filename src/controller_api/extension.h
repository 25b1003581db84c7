// The extension-axis register protocol as the controller exports see it: the protocol itself is
// in controller_commands/extension.h (register map, presence, mailbox commands, direct reads),
// called as ctrlcmd::ext_...; this header adds the alias of its status codes. What stays here is the export that loads
// the register map (tob_config_can_profile, in extension.cpp).
#pragma once

#include "controller_commands/extension.h"

namespace mh::ctrlapi {

namespace extcode = ctrlcmd::extcode;

}  // namespace mh::ctrlapi
