// 32-bit values in the controller's holding registers (controller_commands/modbus_registers.h),
// named in the exports' namespace.
#pragma once

#include "controller_commands/modbus_registers.h"

namespace mh::ctrlapi {

using ctrlcmd::high_register;
using ctrlcmd::low_register;
using ctrlcmd::u32_of_registers;

}  // namespace mh::ctrlapi
