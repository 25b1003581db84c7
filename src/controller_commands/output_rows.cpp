#include "controller_commands/output_rows.h"

#include "controller_commands/outputs.h"

namespace mh::ctrlcmd {

MH_CTRL_ROW(QXTOB_Da_SetOutput, cmd::kSetDaOutput, 12, in(6, Wire::kU16, 0), in(8, Wire::kI32, 1));
MH_CTRL_ROW(QXTOB_Pwm_SetOutputNum, cmd::kSetPwmOutputNum, 18, in(6, Wire::kU16, 0), in(8, Wire::kU16, 1),
            in(10, Wire::kF32, 2), in(14, Wire::kF32, 3));

}  // namespace mh::ctrlcmd
