#include "controller_commands/fieldbus.h"

#include "controller_commands/generic.h"

namespace mh::ctrlcmd {

MH_CTRL_ROW(QXTOB_Fieldbus_Reset, cmd::kBusReset, 7, in(6, Wire::kU8, 0));

namespace {

// The counts of a bus reader: exactly `size` bytes, read into a copy first so a short answer
// leaves `out` as it was.
int32_t get_counts(uint16_t connect_no, uint16_t command, uint8_t* out, uint32_t size) {
    uint8_t got[4] = {};
    uint32_t n = 0;
    const int32_t status = QXTOB_System_GetBytes(connect_no, command, got, size, &n);
    if (status != kOk) return status;
    if (n < size) return kBadReplyLength;
    for (uint32_t i = 0; i < size; ++i) out[i] = got[i];
    return kOk;
}

}  // namespace

int32_t QXTOB_Fieldbus_GetAxisCount(uint16_t connect_no, uint16_t* axes) {
    if (axes == nullptr) return kBadArgument;
    uint8_t out[2] = {};
    const int32_t status = get_counts(connect_no, cmd::kBusAxisCount, out, 2);
    // not sent: a count read from the reply
    if (status == kOk) *axes = static_cast<uint16_t>(out[0] | out[1] << 8);
    return status;
}

int32_t QXTOB_Fieldbus_GetIoCounts(uint16_t connect_no, uint16_t* inputs, uint16_t* outputs) {
    if (inputs == nullptr || outputs == nullptr) return kBadArgument;
    uint8_t out[4] = {};
    const int32_t status = get_counts(connect_no, cmd::kBusIoCounts, out, 4);
    if (status != kOk) return status;
    // not sent: counts read from the reply
    *inputs = static_cast<uint16_t>(out[0] | out[1] << 8);
    // not sent: counts read from the reply
    *outputs = static_cast<uint16_t>(out[2] | out[3] << 8);
    return kOk;
}

// --- torque moves: u16 axis, i32 torque, then the move's own fields ----------------------------

MH_CTRL_ROW(QXTOB_Fieldbus_TorqueMove, cmd::kTorqueMove, 24, in(6, Wire::kU16, 0), in(8, Wire::kI32, 1),
            in(12, Wire::kU16, 2), in(14, Wire::kF64, 3), in(22, Wire::kU16, 4));
MH_CTRL_ROW(QXTOB_Fieldbus_ChangeTorque, cmd::kChangeTorque, 12, in(6, Wire::kU16, 0), in(8, Wire::kI32, 1));
MH_CTRL_ROW(QXTOB_Fieldbus_SetTorqueDelayCycle, cmd::kTorqueDelayCycle, 12, in(6, Wire::kU16, 0), in(8, Wire::kI32, 1));
MH_CTRL_ROW(QXTOB_Fieldbus_GetTorque, cmd::kGetTorque, 8, in(6, Wire::kU16, 0), out(10, Wire::kU32, 0));

}  // namespace mh::ctrlcmd
