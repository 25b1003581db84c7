#include "controller_commands/plc.h"

#include "controller_commands/net_frame.h"

namespace mh::ctrlcmd {

MH_CTRL_ROW(QXTOB_Plc_SetCircleTime, cmd::kPlcSetCircleTime, 10, in(6, Wire::kI32, 0));
MH_CTRL_ROW(QXTOB_Plc_RunControl, cmd::kPlcRunControl, 7, in(6, Wire::kU8, 0));
MH_CTRL_ROW(QXTOB_Plc_Step, cmd::kPlcStep, 7, in(6, Wire::kU8, 0));
MH_CTRL_ROW(QXTOB_Plc_SetRunMode, cmd::kPlcRunMode, 7, in(6, Wire::kU8, 0));
MH_CTRL_ROW(QXTOB_Plc_DeleteProgram, cmd::kPlcDeleteProgram, 7, in(6, Wire::kU8, 0));
MH_CTRL_ROW(QXTOB_Plc_SetForceMode, cmd::kPlcForceMode, 7, in(6, Wire::kU8, 0));
MH_CTRL_ROW(QXTOB_Plc_InitForceVars, cmd::kPlcInitForceVars, 6);
MH_CTRL_ROW(QXTOB_Plc_SetForceVar, cmd::kPlcSetForceVar, 12, in(6, Wire::kI32, 0), in(10, Wire::kU16, 1));
MH_CTRL_ROW(QXTOB_Plc_ClearBreakpoints, cmd::kPlcClearBreakpoints, 6);
MH_CTRL_ROW(QXTOB_Plc_SetBreakpoint, cmd::kPlcSetBreakpoint, 16, in(6, Wire::kI32, 0), in(10, Wire::kI32, 1),
            in(14, Wire::kU16, 2));

int32_t QXTOB_Plc_Run(uint16_t connect_no, int32_t circle_time) {
    NetRequest request(cmd::kPlcRunControl);
    request.args().u8(kPlcOpRun).i32(circle_time);
    return transact(connect_no, request);
}

int32_t QXTOB_Plc_SetForceInfo(uint16_t connect_no, int32_t offset, const uint8_t* bytes, uint32_t n) {
    if (!connect_no_valid(connect_no)) return kNotOpen;
    if (n > kPlcVarBlock || (bytes == nullptr && n != 0)) return kBadArgument;
    NetRequest request(cmd::kPlcSetForceInfo);
    request.args().i32(offset).u32(n).bytes(bytes, n);
    return transact(connect_no, request);
}

}  // namespace mh::ctrlcmd
