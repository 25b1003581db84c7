// Fieldbus command encoders: the bus's axis and IO counts, the bus restart and the torque moves
// of bus axes. All follow the template of `transact`; outputs are written only on success.
#pragma once

#include <cstdint>

#include "controller_commands/rows.h"

namespace mh::ctrlcmd {

namespace cmd {
inline constexpr uint16_t kBusReset = 247;
inline constexpr uint16_t kBusAxisCount = 1000;
inline constexpr uint16_t kBusIoCounts = 1002;
inline constexpr uint16_t kGetTorque = 1072;
inline constexpr uint16_t kTorqueMove = 1073;
inline constexpr uint16_t kChangeTorque = 1074;
inline constexpr uint16_t kTorqueDelayCycle = 1078;
}  // namespace cmd

// Argument of the bus restart per bus.
inline constexpr uint8_t kBusCanopen = 0;
inline constexpr uint8_t kBusEthercat = 2;
inline constexpr uint8_t kBusRtex = 4;

extern const RowCommand<int32_t(uint16_t bus)> QXTOB_Fieldbus_Reset;
// The u16 axis count; a longer answer gives 100, a shorter one 18. Stored on success only.
int32_t QXTOB_Fieldbus_GetAxisCount(uint16_t connect_no, uint16_t* axes);
// The u16 input and output counts; a longer answer gives 100, a shorter one 18. Stored on
// success only.
int32_t QXTOB_Fieldbus_GetIoCounts(uint16_t connect_no, uint16_t* inputs, uint16_t* outputs);

extern const RowCommand<int32_t(uint16_t axis, int32_t torque, uint16_t pos_limit_valid, double pos_limit,
                                uint16_t pos_mode)>
    QXTOB_Fieldbus_TorqueMove;
extern const RowCommand<int32_t(uint16_t axis, int32_t torque)> QXTOB_Fieldbus_ChangeTorque;
extern const RowCommand<int32_t(uint16_t axis, int32_t cycles)> QXTOB_Fieldbus_SetTorqueDelayCycle;
extern const RowCommand<int32_t(uint16_t axis, uint32_t* torque)> QXTOB_Fieldbus_GetTorque;

}  // namespace mh::ctrlcmd
