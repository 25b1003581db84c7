// Every controller row, gathered by the linker from the section MH_CTRL_ROW places them in, for
// the table test and for tools. Only rows of linked objects are seen: a test links every object
// of the library. Nothing in the library calls this.
#pragma once

#include <span>
#include <vector>

#include "controller_commands/rows.h"

namespace mh::ctrlcmd {

// Each row once, with the source that declares it.
MH_WIRE_ROW_TABLE(mh_ctrl_rows, ::mh::wire::Row, controller_rows)

}  // namespace mh::ctrlcmd
