/*
 * Builds the requests for PWM, analog, laser and dispensing outputs and unpacks their replies.
 * Plain layouts are rows. The written-out functions either scale or reorder arguments into a
 * NetRequest and hand it to transact, or fetch a list through the generic QXTOB_System_Get calls
 * into local arrays. Status and reply length are settled before a caller's variable is written,
 * and no state is kept here between calls.
 */
#include "controller_commands/outputs.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <utility>

#include "controller_commands/convert.h"
#include "controller_commands/generic.h"
#include "controller_commands/net_frame.h"
#include "platform/numeric.h"
#include "wire/bytes.h"

namespace mh::ctrlcmd {

namespace {

// |v| x 1000 into a u32 field: rounded to the nearest integer or truncated; false when it does
// not fit (or is not a number).
bool magnitude_thousandths(double v, bool rounded, uint32_t* out) {
    // Adding 0.5 before the cut rounds to the nearest integer: -1.2346 becomes 1234.6, then 1235
    // when rounded and 1234 when truncated. The limit is about 4.29 million units, 2^32
    // thousandths.
    const double scaled = std::fabs(v) * 1000.0 + (rounded ? 0.5 : 0.0);
    return platform::checked_trunc(scaled, out);
}

// The PWM unit of commands 176 to 180: four reserved bytes, crd, PWM number.
void pwm_unit(WireWriter& w, uint16_t crd, uint16_t pwm) { w.skip(4).u8(crd).u8(pwm); }

// pwm_unit writes 6, then come f32 A, u32 B, u8 mode and u32 speed: 6 + 4 + 4 + 1 + 4 = 19. The
// query pads itself to the same length.
constexpr size_t kFollowArgBytes = 19;  // argument bytes of commands 178 and 179

}  // namespace

// --- PWM outputs ---------------------------------------------------------------------------------

int32_t QXTOB_Pwm_SetOutput(uint16_t connect_no, uint16_t command, uint16_t crd, uint16_t pwm, double duty,
                            double frequency) {
    // Tested here as well as in transact, so that a bad connection number gives 9 even when the
    // frequency would give 2.
    if (!connect_no_valid(connect_no)) return kNotOpen;
    uint32_t freq = 0;
    if (!magnitude_thousandths(frequency, true, &freq)) return kBadArgument;
    NetRequest request(command);
    WireWriter& w = request.args();
    pwm_unit(w, crd, pwm);
    // Duty lands at payload byte 12 and frequency at 16, the offsets at which the reply of command
    // 181 is read.
    w.f32(duty).u32(freq).skip(5);
    return transact(connect_no, request);
}

// Inputs and outputs are numbered separately from 0: index 0 is pwm for in and duty for out.
MH_CTRL_ROW(QXTOB_Pwm_GetOutput, cmd::kGetPwmOutput, 7, in(6, Wire::kU8, 0), out(12, Wire::kF32, 0),
            out(16, Wire::kU32, 1, Conv::kDiv1000));

int32_t QXTOB_Pwm_SetFollowSpeed(uint16_t connect_no, uint16_t crd, uint16_t pwm, uint16_t mode, double MaxVel,
                                 double MaxValue, double OutValue) {
    if (!connect_no_valid(connect_no)) return kNotOpen;
    const bool out_in_a = mode == kFollowModeOutInA;
    // A travels as f32 and keeps its sign; B loses its sign and anything below a thousandth. With
    // MaxValue 10 and OutValue 2.5, mode 4 gives A = 2.5 and B = 10000, mode 3 gives A = 10 and B
    // = 2500.
    const double a = out_in_a ? OutValue : MaxValue;
    uint32_t b = 0;
    uint32_t vel = 0;
    if (!magnitude_thousandths(out_in_a ? MaxValue : OutValue, false, &b) ||
        !magnitude_thousandths(MaxVel, false, &vel))
        return kBadArgument;
    NetRequest request(cmd::kSetPwmFollowSpeed);
    WireWriter& w = request.args();
    pwm_unit(w, crd, pwm);
    w.f32(a).u32(b).u8(mode).u32(vel);
    return transact(connect_no, request);
}

int32_t QXTOB_Pwm_GetFollowSpeed(uint16_t connect_no, uint16_t crd, uint16_t pwm, uint16_t* mode, double* MaxVel,
                                 double* MaxValue, double* OutValue) {
    NetRequest request(cmd::kGetPwmFollowSpeed);
    WireWriter& w = request.args();
    pwm_unit(w, crd, pwm);
    w.skip(kFollowArgBytes - 6);
    NetReplyBuffer reply;
    const int32_t status = transact(connect_no, request, reply);
    if (status != kOk) return status;
    // The record sits at payload 12, reply data byte 2.
    struct Follow {
        double a = 0, b = 0, vel = 0;
        uint16_t mode = 0;
    };
    // Data offsets 2, 6, 10 and 11 are payload bytes 12, 16, 20 and 21, where command 178 writes
    // A, B, mode and MaxVel. Reading into a local record first leaves the caller's variables alone
    // when the reply is short.
    const auto [short_reply, f] = decode(reply, [](const Fields& r) {
        return Follow{r.f32(2), static_cast<double>(r.u32(6)) / 1000.0, static_cast<double>(r.u32(11)) / 1000.0,
                      r.u8(10)};
    });
    if (short_reply != kOk) return short_reply;
    if (mode != nullptr) *mode = f.mode;
    // Another mode still counts as success, so a caller has to look at the mode before using the
    // three values.
    if (f.mode != kFollowModeMaxInA && f.mode != kFollowModeOutInA) return kOk;
    const bool out_in_a = f.mode == kFollowModeOutInA;
    if (MaxValue != nullptr) *MaxValue = out_in_a ? f.b : f.a;
    if (OutValue != nullptr) *OutValue = out_in_a ? f.a : f.b;
    if (MaxVel != nullptr) *MaxVel = f.vel;
    return kOk;
}

// Wire order is not argument order: kind, argument 4, goes to byte 7, ahead of pwm at 12.
MH_CTRL_ROW(QXTOB_Conti_PwmAction, cmd::kContiPwmAction, 24, in(6, Wire::kU8, 0), in(7, Wire::kU8, 4),
            in(12, Wire::kU8, 1), in(13, Wire::kU8, 2), in(16, Wire::kI32, 5), in(20, Wire::kF32, 3));
// The wide form shares its command id with the row above.
int32_t QXTOB_Conti_PwmActionWide(uint16_t connect_no, uint16_t crd, uint32_t pwm, uint16_t on_off, double value,
                                  uint16_t kind, int32_t time_ms) {
    NetRequest request(cmd::kContiPwmAction);
    // The u32 PWM number at byte 12 moves on_off to byte 16, time to 19 and value to 23. The
    // narrow row has time at 16 and value at 20, so the two layouts cannot be mixed.
    request.args().u8(crd).u8(kind).skip(4).u32(pwm).u8(on_off).u16(0).i32(time_ms).f32(value);
    return transact(connect_no, request);
}
MH_CTRL_ROW(QXTOB_Pwm_SetIoPwmOutput, cmd::kSetIoPwmOutput, 22, in(6, Wire::kU32, 0), in(10, Wire::kF32, 1),
            in(14, Wire::kF32, 2), in(18, Wire::kI32, 3));
MH_CTRL_ROW(QXTOB_Pwm_ClearIoPwmOutput, cmd::kClearIoPwmOutput, 10, in(6, Wire::kU32, 0));
MH_CTRL_ROW(QXTOB_Io_GetAinState, cmd::kGetAinState, 7, in(6, Wire::kU8, 0), out(10, Wire::kU8, 0));
MH_CTRL_ROW(QXTOB_Io_SetAinState, cmd::kSetAinState, 7, in(6, Wire::kU8, 0));
MH_CTRL_ROW(QXTOB_Pwm_SetFollowOnOff, cmd::kSetPwmFollowOnOff, 18, in(6, Wire::kU32, 0), in(10, Wire::kU32, 1),
            in(14, Wire::kU32, 2));
MH_CTRL_ROW(QXTOB_Pwm_SetOnOffDuty, cmd::kSetPwmOnOffDuty, 18, in(6, Wire::kU32, 0), in(10, Wire::kF32, 1),
            in(14, Wire::kF32, 2));

// --- analog inputs and dispensing ----------------------------------------------------------------

MH_CTRL_ROW(QXTOB_Analog_GetAin, cmd::kGetAin, 7, in(6, Wire::kU8, 0), out(10, Wire::kI32, 0));
// The channel sits at byte 10, not at 6 as in the query, and the later fields have the offsets the
// next row reads from the reply.
MH_CTRL_ROW(QXTOB_Analog_SetAinAction, cmd::kSetAinAction, 21, in(10, Wire::kU8, 0), in(11, Wire::kU8, 1),
            in(12, Wire::kF32, 2), in(16, Wire::kU8, 3), in(17, Wire::kF32, 4));
MH_CTRL_ROW(QXTOB_Analog_GetAinAction, cmd::kGetAinAction, 7, in(6, Wire::kU8, 0), out(11, Wire::kU8, 0),
            out(12, Wire::kF32, 1), out(16, Wire::kU8, 2), out(17, Wire::kF32, 3));
// The reply of command 348 uses the same offsets from byte 11 on. The index at byte 10 is not
// handed back, so each output number is one lower than the matching input number.
MH_CTRL_ROW(QXTOB_Glue_SetProfile, cmd::kGlueSetProfile, 53, in(10, Wire::kU8, 0), in(11, Wire::kU8, 1),
            in(12, Wire::kU8, 2), in(13, Wire::kF32, 3), in(17, Wire::kF32, 4), in(21, Wire::kF32, 5),
            in(25, Wire::kF32, 6), in(29, Wire::kI32, 7), in(33, Wire::kF32, 8), in(37, Wire::kI32, 9),
            in(41, Wire::kF32, 10), in(45, Wire::kF32, 11), in(49, Wire::kF32, 12));
MH_CTRL_ROW(QXTOB_Glue_GetProfile, cmd::kGlueGetProfile, 7, in(6, Wire::kU8, 0), out(11, Wire::kU8, 0),
            out(12, Wire::kU8, 1), out(13, Wire::kF32, 2), out(17, Wire::kF32, 3), out(21, Wire::kF32, 4),
            out(25, Wire::kF32, 5), out(29, Wire::kI32, 6), out(33, Wire::kF32, 7), out(37, Wire::kI32, 8),
            out(41, Wire::kF32, 9), out(45, Wire::kF32, 10), out(49, Wire::kF32, 11));

int32_t QXTOB_Pwm_SetOutputNow(uint16_t connect_no, uint16_t pwm, double duty, double frequency) {
    return QXTOB_Pwm_SetOutput(connect_no, cmd::kSetPwmOutput, 0, pwm, duty, frequency);
}

int32_t QXTOB_Conti_SetPwmOutput(uint16_t connect_no, uint16_t crd, uint16_t pwm, double duty, double frequency) {
    return QXTOB_Pwm_SetOutput(connect_no, cmd::kContiSetPwmOutput, crd, pwm, duty, frequency);
}

namespace {

// The list carries up to two values: a value it does not carry (a count of 0 or 1) reads 0. A
// failed read leaves `values` as it was.
int32_t read_pwm_pair(uint16_t connect_no, uint16_t command, uint32_t pwm, uint32_t values[kPwmPairValues]) {
    uint32_t got[kPwmPairValues] = {};
    uint32_t n = 0;
    const int32_t status = QXTOB_System_GetDwordListByU32(connect_no, command, pwm, got, kPwmPairValues, &n);
    if (status != kOk) return status;
    std::copy_n(got, kPwmPairValues, values);
    return kOk;
}

}  // namespace

int32_t QXTOB_Pwm_GetFollowOnOff(uint16_t connect_no, uint32_t pwm, uint32_t values[kPwmPairValues]) {
    return read_pwm_pair(connect_no, cmd::kGetPwmFollowOnOff, pwm, values);
}

int32_t QXTOB_Pwm_GetOnOffDuty(uint16_t connect_no, uint32_t pwm, float values[kPwmPairValues]) {
    uint32_t words[kPwmPairValues] = {};
    const int32_t status = read_pwm_pair(connect_no, cmd::kGetPwmOnOffDuty, pwm, words);
    if (status != kOk) return status;
    // The words are f32 bit patterns, so the bits are reinterpreted, not converted: 0x3F000000
    // becomes 0.5. A missing value is word 0 and reads 0.0.
    for (uint32_t i = 0; i < kPwmPairValues; ++i) values[i] = std::bit_cast<float>(words[i]);
    return kOk;
}

int32_t QXTOB_Pwm_GetOutputState(uint16_t connect_no, uint16_t pwm, uint16_t* state, uint16_t* level, uint16_t* num) {
    // Room for the largest reply; words 0 and 1 are read.
    uint16_t words[kMaxReplyData / 2] = {};
    uint32_t n = 0;
    const int32_t status =
        QXTOB_System_GetU16ArrayByU16(connect_no, cmd::kGetPwmOutputState, pwm, words, kMaxReplyData / 2, &n);
    if (status != kOk) return status;
    if (n < 2) return kBadReplyLength;
    // A word 0 of 0x0201 gives state 2 and level 1.
    if (state != nullptr) *state = words[0] >> 8;
    // not sent: the level read from the reply
    if (level != nullptr) *level = words[0] & 0xFF;
    if (num != nullptr) *num = words[1];
    return kOk;
}

int32_t QXTOB_Pwm_GetFixHighWidth(uint16_t connect_no, uint16_t pwm, uint8_t* enable, double* width) {
    if (enable == nullptr || width == nullptr) return kBadArgument;
    uint8_t block[9] = {};
    uint32_t n = 0;
    const int32_t status =
        QXTOB_System_GetBytesByU8(connect_no, cmd::kGetPwmFixHighWidth, pwm, block, sizeof block, &n);
    if (status != kOk) return status;
    // Bounded by n, not by the block's size: a reply of 8 bytes fails on the f64, which needs
    // bytes 1 to 8.
    const auto [short_reply, v] = decode(block, n, [](const Fields& r) { return std::pair{r.u8(0), r.f64(1)}; });
    if (short_reply != kOk) return short_reply;
    *enable = v.first;
    *width = v.second;
    return kOk;
}

// The word count picks the format, so the buffer takes longer replies too. Words {0x1388, channel}
// give 5000; three words starting {0xFC18, 0xFFFF} give 0xFFFFFC18, which is -1000. A negative
// value can come only from the longer form.
int32_t QXTOB_Da_GetOutput(uint16_t connect_no, uint16_t channel, int32_t* millivolts) {
    if (millivolts == nullptr) return kBadArgument;
    uint16_t words[kMaxReplyData / 2] = {};
    uint32_t n = 0;
    const int32_t status =
        QXTOB_System_GetU16ArrayByU16(connect_no, cmd::kGetDaOutput, channel, words, kMaxReplyData / 2, &n);
    if (status != kOk) return status;
    // A reply of fewer than two words carries no value.
    if (n < 2) return kBadReplyLength;
    *millivolts = n == 2 ? int32_t{words[0]} : static_cast<int32_t>(words[0] | static_cast<uint32_t>(words[1]) << 16);
    return kOk;
}

int32_t QXTOB_Laser_GetOutput(uint16_t connect_no, uint32_t* enable, uint32_t* width) {
    uint32_t values[2] = {};
    uint32_t n = 0;
    const int32_t status = QXTOB_System_GetDwordList(connect_no, cmd::kLaserGetOutput, values, 2, &n);
    if (status != kOk) return status;
    // With one word, width would read 0 as though the controller had sent it.
    if (n != 2) return kBadReplyLength;
    if (enable != nullptr) *enable = values[0];
    if (width != nullptr) *width = values[1];
    return kOk;
}
}  // namespace mh::ctrlcmd
