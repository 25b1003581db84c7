// Fixed-layout settings of the analogue and PWM outputs (ids in outputs.h): a DA output in
// millivolts, and a PWM output with a pulse count.
#pragma once

#include <cstdint>

#include "controller_commands/rows.h"

namespace mh::ctrlcmd {

// Command 515: the channel and the output in thousandths of a volt (i32).
extern const RowCommand<int32_t(uint16_t channel, int32_t millivolts)> QXTOB_Da_SetOutput;
// Command 215: the output, the pulse count, then duty and frequency as f32 (narrowed by the caller).
extern const RowCommand<int32_t(uint16_t pwm_no, uint16_t num, float duty, float frequency)> QXTOB_Pwm_SetOutputNum;

}  // namespace mh::ctrlcmd
