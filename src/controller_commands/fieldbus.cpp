#include "controller_commands/fieldbus.h"

#include "controller_commands/generic.h"
#include "controller_commands/net_frame.h"

namespace mh::ctrlcmd {

int32_t QXTOB_Fieldbus_Reset(uint16_t connect_no, uint8_t bus) {
    return QXTOB_System_SendCmdU8(connect_no, cmd::kBusReset, bus);
}

int32_t QXTOB_Fieldbus_GetAxisCount(uint16_t connect_no, uint8_t out[2]) {
    return QXTOB_System_GetBytes(connect_no, cmd::kBusAxisCount, out, 2, nullptr);
}

int32_t QXTOB_Fieldbus_GetIoCounts(uint16_t connect_no, uint8_t out[4]) {
    return QXTOB_System_GetBytes(connect_no, cmd::kBusIoCounts, out, 4, nullptr);
}

int32_t QXTOB_Fieldbus_TorqueMove(uint16_t connect_no, uint16_t axis, int32_t torque, uint16_t pos_limit_valid,
                                  double pos_limit, uint16_t pos_mode) {
    NetRequest request(cmd::kTorqueMove);
    request.args().u16(axis).i32(torque).u16(pos_limit_valid).f64(pos_limit).u16(pos_mode);
    return transact(connect_no, request);
}

int32_t QXTOB_Fieldbus_ChangeTorque(uint16_t connect_no, uint16_t axis, int32_t torque) {
    NetRequest request(cmd::kChangeTorque);
    request.args().u16(axis).i32(torque);
    return transact(connect_no, request);
}

int32_t QXTOB_Fieldbus_SetTorqueDelayCycle(uint16_t connect_no, uint16_t axis, int32_t cycles) {
    NetRequest request(cmd::kTorqueDelayCycle);
    request.args().u16(axis).i32(cycles);
    return transact(connect_no, request);
}

int32_t QXTOB_Fieldbus_GetTorque(uint16_t connect_no, uint16_t axis, uint32_t* torque) {
    return QXTOB_System_GetU32ByU16(connect_no, cmd::kGetTorque, axis, torque);
}

}  // namespace mh::ctrlcmd
