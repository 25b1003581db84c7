// Fixed-layout settings of the analogue, laser and PWM outputs (ids in outputs.h).
#pragma once

#include <cstdint>

#include "controller_commands/rows.h"

namespace mh::ctrlcmd {

// Command 515: the channel and the output in thousandths of a volt (i32).
extern const RowCommand<int32_t(uint16_t channel, int32_t millivolts)> QXTOB_Da_SetOutput;
// Command 215: the output, the pulse count, then duty and frequency as f32 (narrowed by the caller).
extern const RowCommand<int32_t(uint16_t pwm_no, uint16_t num, double duty, double frequency)> QXTOB_Pwm_SetOutputNum;

// Command 217: the output and the level it is held at.
extern const RowCommand<int32_t(uint16_t pwm_no, uint16_t level)> QXTOB_Pwm_ForceOutputLevel;
// Command 640: the output and the enable as bytes, then the high width in seconds (f64).
extern const RowCommand<int32_t(uint16_t pwm_no, uint16_t enable, double high_width_s)> QXTOB_Pwm_SetFixHighWidth;
// Command 248: enable and width as i32.
extern const RowCommand<int32_t(int32_t enable, int32_t width)> QXTOB_Laser_SetOutput;

}  // namespace mh::ctrlcmd
