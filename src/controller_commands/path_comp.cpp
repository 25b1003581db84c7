#include "controller_commands/path_comp.h"

namespace mh::ctrlcmd {

MH_CTRL_ROW(QXTOB_Path_SetGapComp, cmd::kSetGapComp, 6 + 2 * kGapCompWords, in(6, Wire::kU16, 0),
            in(8, Wire::kU16, 1), in(10, Wire::kU16, 2), in(12, Wire::kU16, 3), in(14, Wire::kU16, 4),
            in(16, Wire::kU16, 5), in(18, Wire::kI32, 6), in(22, Wire::kF64, 7), in(30, Wire::kF64, 8),
            in(38, Wire::kF64, 9));
MH_CTRL_ROW(QXTOB_Path_SetNormalDirection, cmd::kSetNormalDirection, 12, in(6, Wire::kU16, 0), in(8, Wire::kU16, 1),
            in(10, Wire::kU16, 2));

}  // namespace mh::ctrlcmd
