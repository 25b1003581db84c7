// PWM, analog and dispensing command encoders: PWM outputs set directly or as continuous-list
// elements, speed-following PWM, PWM actions tied to list segments, timed pulse trains on a
// digital output, analog inputs and their threshold actions, the dispensing profile. Fixed
// layouts are rows; the PWM forms with converted frequencies and the mode-dependent follow-speed
// fields are written out. Outputs are written only on success.
//
// Values that travel as u32 thousandths (frequencies, follow-speed values) take the magnitude
// of the double; one that does not fit 32 bits gives 2 before anything is sent.
#pragma once

#include <cstdint>

#include "controller_commands/rows.h"

namespace mh::ctrlcmd {

// Command ids of this group.
namespace cmd {
inline constexpr uint16_t kSetIoPwmOutput = 150;
inline constexpr uint16_t kClearIoPwmOutput = 151;
inline constexpr uint16_t kSetPwmFollowOnOff = 152;
inline constexpr uint16_t kGetPwmFollowOnOff = 153;
inline constexpr uint16_t kSetPwmOnOffDuty = 154;
inline constexpr uint16_t kGetPwmOnOffDuty = 155;
inline constexpr uint16_t kContiPwmAction = 159;
inline constexpr uint16_t kContiSetPwmOutput = 176;
inline constexpr uint16_t kSetPwmFollowSpeed = 178;
inline constexpr uint16_t kGetPwmFollowSpeed = 179;
inline constexpr uint16_t kSetPwmOutput = 180;
inline constexpr uint16_t kGetPwmOutput = 181;
inline constexpr uint16_t kSetPwmOutputNum = 215;
inline constexpr uint16_t kForcePwmOutputLevel = 217;
inline constexpr uint16_t kGetPwmOutputState = 218;
inline constexpr uint16_t kLaserSetOutput = 248;
inline constexpr uint16_t kLaserGetOutput = 249;
inline constexpr uint16_t kGlueSetProfile = 347;
inline constexpr uint16_t kGlueGetProfile = 348;
inline constexpr uint16_t kGetAin = 349;
inline constexpr uint16_t kSetAinAction = 350;
inline constexpr uint16_t kGetAinAction = 351;
inline constexpr uint16_t kGetAinState = 352;
inline constexpr uint16_t kSetAinState = 353;
inline constexpr uint16_t kSetDaOutput = 515;
inline constexpr uint16_t kGetDaOutput = 516;
inline constexpr uint16_t kSetPwmFixHighWidth = 640;
inline constexpr uint16_t kGetPwmFixHighWidth = 641;
}  // namespace cmd

// The values of the counted replies of commands 153 and 155.
inline constexpr uint32_t kPwmPairValues = 2;
// Follow-speed modes whose values the controller reports back (command 179).
inline constexpr uint16_t kFollowModeMaxInA = 3;
inline constexpr uint16_t kFollowModeOutInA = 4;
// Kinds of a PWM action in a list (command 159).
inline constexpr uint8_t kPwmActionDelayToStart = 0;  // + delay_mode
inline constexpr uint8_t kPwmActionAheadToStop = 2;   // + ahead_mode
inline constexpr uint8_t kPwmActionWrite = 6;

// --- PWM outputs ---------------------------------------------------------------------------------

// Command 176 (a list element of `crd`) or 180 (immediate, crd 0): duty as f32, the frequency as
// |frequency| x 1000 rounded to the nearest integer.
int32_t QXTOB_Pwm_SetOutput(uint16_t connect_no, uint16_t command, uint16_t crd, uint16_t pwm, double duty,
                            double frequency);
// The two of that shape: 180 sets the output now, 176 as an element of `crd`'s list.
int32_t QXTOB_Pwm_SetOutputNow(uint16_t connect_no, uint16_t pwm, double duty, double frequency);
int32_t QXTOB_Conti_SetPwmOutput(uint16_t connect_no, uint16_t crd, uint16_t pwm, double duty, double frequency);
// Commands 153 (the follow coordinate system and on/off) and 155 (the on and off duties, handed
// up as f32) {u32 pwm}: u32 count, then up to kPwmPairValues values (a count above it gives 2).
// A value the list does not carry (a count of 0 or 1) is 0; `values` is written on success only.
int32_t QXTOB_Pwm_GetFollowOnOff(uint16_t connect_no, uint32_t pwm, uint32_t values[kPwmPairValues]);
int32_t QXTOB_Pwm_GetOnOffDuty(uint16_t connect_no, uint32_t pwm, float values[kPwmPairValues]);
// Command 218 {u16 pwm}: u16 words, word 0 the state (high byte) and the level (low byte), word 1
// the pulses left. Fewer than two words gives 18; the outputs (each optional) are written on
// success only.
int32_t QXTOB_Pwm_GetOutputState(uint16_t connect_no, uint16_t pwm, uint16_t* state, uint16_t* level, uint16_t* num);
// Command 641 {u8 pwm}: 9 bytes, u8 enable and the high width in seconds (f64). A reply of
// another length gives 18 (more than 9 bytes: 100). `enable` and `width` are written on success
// only.
int32_t QXTOB_Pwm_GetFixHighWidth(uint16_t connect_no, uint16_t pwm, uint8_t* enable, double* width);
// Command 516 {u16 channel}: the DA output in thousandths of a volt. Two words: an unsigned 16-bit
// value and the channel; more: an i32 first, low word first. Fewer than two words gives 18.
// Stored on success only.
int32_t QXTOB_Da_GetOutput(uint16_t connect_no, uint16_t channel, int32_t* millivolts);
// Command 249: u32 count, then the laser's enable and width; a list without both gives 18.
// Stored on success only.
int32_t QXTOB_Laser_GetOutput(uint16_t connect_no, uint32_t* enable, uint32_t* width);
// Command 181: the duty widened and the frequency in Hz; each output only when not null.
extern const RowCommand<int32_t(uint16_t pwm, double* duty, double* frequency)> QXTOB_Pwm_GetOutput;
// Command 178: mode 4 sends OutValue in the f32 field A and MaxValue in the thousandths field B,
// every other mode MaxValue in A and OutValue in B; MaxVel as thousandths. Values in thousandths
// take their magnitude, truncated toward zero.
int32_t QXTOB_Pwm_SetFollowSpeed(uint16_t connect_no, uint16_t crd, uint16_t pwm, uint16_t mode, double MaxVel,
                                 double MaxValue, double OutValue);
// Command 179: the reply's mode decides the rest (modes 3 and 4, see above); for another mode
// only the mode is stored. Each output is optional.
int32_t QXTOB_Pwm_GetFollowSpeed(uint16_t connect_no, uint16_t crd, uint16_t pwm, uint16_t* mode, double* MaxVel,
                                 double* MaxValue, double* OutValue);
// Command 159 in the narrow (u8 PWM number, 24 bytes) and the wide form (u32, 27 bytes).
extern const RowCommand<int32_t(uint16_t crd, uint16_t pwm, uint16_t on_off, double value, uint16_t kind,
                                int32_t time_ms)>
    QXTOB_Conti_PwmAction;
int32_t QXTOB_Conti_PwmActionWide(uint16_t connect_no, uint16_t crd, uint32_t pwm, uint16_t on_off, double value,
                                  uint16_t kind, int32_t time_ms);
// Commands 150 (pulse train on output `outbit`: times in seconds as f32) and 151 (its clear).
extern const RowCommand<int32_t(uint32_t outbit, double time1, double time2, int32_t counts)> QXTOB_Pwm_SetIoPwmOutput;
extern const RowCommand<int32_t(uint32_t outbit)> QXTOB_Pwm_ClearIoPwmOutput;
extern const RowCommand<int32_t(uint16_t channel, uint8_t* state)> QXTOB_Io_GetAinState;
extern const RowCommand<int32_t(uint16_t state)> QXTOB_Io_SetAinState;
extern const RowCommand<int32_t(uint32_t PwmNo, uint32_t Crd, uint32_t on_off)> QXTOB_Pwm_SetFollowOnOff;
extern const RowCommand<int32_t(uint32_t PwmNo, double fOnDuty, double fOffDuty)> QXTOB_Pwm_SetOnOffDuty;

// --- analog inputs and dispensing ----------------------------------------------------------------

// Command 349: the input in thousandths of a volt.
extern const RowCommand<int32_t(uint16_t channel, int32_t* millivolts)> QXTOB_Analog_GetAin;
extern const RowCommand<int32_t(uint16_t channel, uint16_t mode, double fvoltage, uint16_t action, double actpara)>
    QXTOB_Analog_SetAinAction;
extern const RowCommand<int32_t(uint16_t channel, uint8_t* mode, double* fvoltage, uint8_t* action, double* actpara)>
    QXTOB_Analog_GetAinAction;
// Commands 347 and 348: three settings bytes, three values a, five values b (f32) and two
// times in ms, in the controller's interleaved order.
extern const RowCommand<int32_t(uint16_t index, uint16_t setting1, uint16_t setting2, double a0, double a1, double a2,
                                double b0, int32_t t0_ms, double b1, int32_t t1_ms, double b2, double b3, double b4)>
    QXTOB_Glue_SetProfile;
extern const RowCommand<int32_t(uint16_t index, uint8_t* setting1, uint8_t* setting2, double* a0, double* a1,
                                double* a2, double* b0, int32_t* t0_ms, double* b1, int32_t* t1_ms, double* b2,
                                double* b3, double* b4)>
    QXTOB_Glue_GetProfile;

}  // namespace mh::ctrlcmd
