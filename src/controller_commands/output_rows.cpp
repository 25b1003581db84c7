/*
 * Each row ties a command id and a payload length, the six header bytes included, to the byte
 * offset, wire type and argument number of its fields, so these settings need no encoder function
 * of their own.
 */
#include "controller_commands/output_rows.h"

#include "controller_commands/outputs.h"

namespace mh::ctrlcmd {

MH_CTRL_ROW(QXTOB_Da_SetOutput, cmd::kSetDaOutput, 12, in(6, Wire::kU16, 0), in(8, Wire::kI32, 1));
MH_CTRL_ROW(QXTOB_Pwm_SetOutputNum, cmd::kSetPwmOutputNum, 18, in(6, Wire::kU16, 0), in(8, Wire::kU16, 1),
            in(10, Wire::kF32, 2), in(14, Wire::kF32, 3));
MH_CTRL_ROW(QXTOB_Pwm_ForceOutputLevel, cmd::kForcePwmOutputLevel, 10, in(6, Wire::kU16, 0), in(8, Wire::kU16, 1));
MH_CTRL_ROW(QXTOB_Pwm_SetFixHighWidth, cmd::kSetPwmFixHighWidth, 16, in(6, Wire::kU8, 0), in(7, Wire::kU8, 1),
            in(8, Wire::kF64, 2));
MH_CTRL_ROW(QXTOB_Laser_SetOutput, cmd::kLaserSetOutput, 14, in(6, Wire::kI32, 0), in(10, Wire::kI32, 1));

}  // namespace mh::ctrlcmd
