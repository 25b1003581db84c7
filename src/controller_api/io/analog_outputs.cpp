// Analog inputs and their threshold actions, DA outputs, the laser output and the dispensing
// profiles. Volts travel as i32 thousandths and times in seconds as i32 milliseconds (both
// truncated toward zero); a value that does not fit its field gives 2 before anything is sent.
#include <bit>
#include <cstdint>

#include "controller_api/call_template.h"
#include "controller_api/export_prelude.h"
#include "controller_commands/lists.h"
#include "controller_commands/output_rows.h"
#include "controller_commands/outputs.h"
#include "motionhost/tob.h"
#include "platform/numeric.h"

namespace mh::ctrlapi {

namespace {

// Values of a dispensing profile.
constexpr size_t kGlueA = 3;
// The five B values do not travel as one block. The two times sit between them in the command's
// argument list, after the first and after the second B value.
constexpr size_t kGlueB = 5;
constexpr size_t kGlueTimes = 2;

// Command 349 in volts.
uint16_t read_ain(uint16_t c, uint16_t channel, double* volts) {
    // Thousandths of a volt as the command returns them: 2500 becomes 2.5 V. It is turned into
    // volts only on kOk, so whatever a failed command left here does not reach the caller.
    int32_t mv = 0;
    // The command carries the channel in one byte: a larger one is refused, not read from another.
    const uint16_t status =
        io_byte_fits(channel) ? to_status(ctrlcmd::QXTOB_Analog_GetAin(c, channel, &mv)) : kBadArgument;
    *volts = status == kOk ? static_cast<double>(mv) / 1000.0 : 0.0;
    return status;
}

}  // namespace

using mh::platform::all_finite;

// --- analog inputs -------------------------------------------------------------------------------

MH_API double tob_get_ain(uint16_t ConnectNo, uint16_t channel) {
    // A bad connection number reads 0.0 and is logged like any failure.
    double Value = 0.0;
    // The connection is tested first, so a bad number gives kNotOpen even when the channel would
    // be refused too.
    const uint16_t status = connect_no_valid(ConnectNo) ? read_ain(ConnectNo, channel, &Value) : kNotOpen;
    TOB_CALL_LOG(status, "tob_get_ain:ConnectNo:%d,channel:%d,Value:%f", ConnectNo, channel, Value);
    // There is no room for a status in the return value: 0.0 is both a true zero reading and a
    // failure. A caller that must tell them apart needs tob_get_ain_extern.
    return Value;
}

// Same read as tob_get_ain, but with the status returned and the voltage written through Value.
// Whenever Value is not null it is written, so a failure replaces the caller's previous number
// with 0.0.
MH_API uint16_t tob_get_ain_extern(uint16_t ConnectNo, uint16_t channel, double* Value) {
    uint16_t status;
    double v = 0.0;
    if (!connect_no_valid(ConnectNo)) status = kNotOpen;
    else if (Value == nullptr) status = kBadArgument;
    else status = read_ain(ConnectNo, channel, &v);
    if (status != kOk) v = 0.0;
    if (Value != nullptr) *Value = v;
    TOB_CALL_LOG(status, "tob_get_ain_extern:ConnectNo:%d,channel:%d,Value:%f", ConnectNo, channel, v);
    return status;
}

// The threshold and the action parameter go to the command as doubles, not as thousandths, so they
// only have to be finite. mode and action are passed on as given.
MH_API uint16_t tob_set_ain_action(uint16_t ConnectNo, uint16_t channel, uint16_t mode, double fvoltage,
                                   uint16_t action, double actpara) {
    uint16_t status;
    if (!connect_no_valid(ConnectNo)) status = kNotOpen;
    else if (!all_finite({fvoltage, actpara}) || !io_byte_fits(channel)) status = kBadArgument;
    else status = to_status(ctrlcmd::QXTOB_Analog_SetAinAction(ConnectNo, channel, mode, fvoltage, action, actpara));
    TOB_CALL_LOG(status, "tob_set_ain_action:ConnectNo:%d,channel:%d,mode:%d,fvoltage:%f,action:%d,actpara:%f",
                 ConnectNo, channel, mode, fvoltage, action, actpara);
    return status;
}

// The outputs are all or nothing: the four values are collected in locals and copied only after
// kOk, so a failure leaves the caller's variables as they were. No path writes a log line.
MH_API uint16_t tob_get_ain_action(uint16_t ConnectNo, uint16_t channel, uint16_t* mode, double* fvoltage,
                                   uint16_t* action, double* actpara) {
    if (!connect_no_valid(ConnectNo)) return kNotOpen;
    if (!all_given(mode, fvoltage, action, actpara)) return kBadArgument;
    if (!io_byte_fits(channel)) return kBadArgument;
    // The command fills bytes for mode and action while the caller's variables are 16 bits wide,
    // so it cannot write to them directly. The copies below widen the bytes.
    uint8_t m = 0, a = 0;
    double v = 0, p = 0;
    const uint16_t status = to_status(ctrlcmd::QXTOB_Analog_GetAinAction(ConnectNo, channel, &m, &v, &a, &p));
    if (status != kOk) return status;
    if (mode != nullptr) *mode = m;
    if (fvoltage != nullptr) *fvoltage = v;
    if (action != nullptr) *action = a;
    if (actpara != nullptr) *actpara = p;
    return kOk;
}

MH_API uint16_t tob_get_ain_state(uint16_t ConnectNo, uint16_t channel) {
    // A bad connection number reads 0 and is logged like any failure.
    uint8_t state = 0;
    const uint16_t status = !connect_no_valid(ConnectNo) ? kNotOpen
                            : io_byte_fits(channel)
                                ? to_status(ctrlcmd::QXTOB_Io_GetAinState(ConnectNo, channel, &state))
                                : kBadArgument;
    // Drops anything a failed command may have written, so that the log line and the return value
    // both show 0.
    if (status != kOk) state = 0;
    TOB_CALL_LOG(status, "tob_get_ain_state:ConnectNo:%d,channel:%d,state:%d", ConnectNo, channel, state);
    // The status is visible only in the log line above; to the caller, a failure looks like state
    // 0.
    return state;
}

MH_API uint16_t tob_set_ain_state(uint16_t ConnectNo, uint16_t state) {
    if (!connect_no_valid(ConnectNo)) return kNotOpen;
    return to_status(ctrlcmd::QXTOB_Io_SetAinState(ConnectNo, state));
}

// --- DA outputs ----------------------------------------------------------------------------------

MH_API uint16_t tob_set_da_output(uint16_t ConnectNo, uint16_t channel, double Vout) {
    uint16_t status;
    // Thousandths of a volt for the command: a Vout of 2.5 becomes 2500, and 1.2345 becomes 1234
    // because the rest is cut off.
    int32_t mv = 0;
    // The conversion in the second test is also the range check. When it fails, mv is not used and
    // no command goes out.
    if (!connect_no_valid(ConnectNo)) {
        status = kNotOpen;
    } else if (!ctrlcmd::list_thousandths(Vout, &mv)) {
        status = kBadArgument;
    } else {
        status = to_status(ctrlcmd::QXTOB_Da_SetOutput(ConnectNo, channel, mv));
    }
    TOB_CALL_LOG(status, "tob_set_da_output:ConnectNo:%d,channel:%d,Vout:%f", ConnectNo, channel, Vout);
    return status;
}

// Reverses the scaling of tob_set_da_output, so a reply of 1234 reads 1.234 V. A bad connection
// number or a null Vout returns before the output is touched; only a failed command sets it to
// zero.
MH_API uint16_t tob_get_da_output(uint16_t ConnectNo, uint16_t channel, double* Vout) {
    if (!connect_no_valid(ConnectNo)) return kNotOpen;
    if (Vout == nullptr) return kBadArgument;
    int32_t mv = 0;
    const uint16_t status = to_status(ctrlcmd::QXTOB_Da_GetOutput(ConnectNo, channel, &mv));
    // A failed read (a short reply included) reads 0 volts.
    *Vout = status == kOk ? static_cast<double>(mv) / 1000.0 : 0.0;
    return status;
}

// --- laser ---------------------------------------------------------------------------------------

MH_API uint16_t tob_laser_set_output(uint16_t ConnectNo, uint16_t Enable, uint16_t Width) {
    // Starts as kNotOpen, so skipping the block below already leaves the right status for the log
    // and the caller.
    uint16_t status = kNotOpen;
    if (connect_no_valid(ConnectNo)) {
        status = to_status(ctrlcmd::QXTOB_Laser_SetOutput(ConnectNo, Enable, Width));
    }
    TOB_CALL_LOG(status, "tob_laser_set_output:ConnectNo:%d,Enable:%d,Width:%d", ConnectNo, Enable, Width);
    return status;
}

MH_API uint16_t tob_laser_get_output(uint16_t ConnectNo, uint16_t* Enable, uint16_t* Width) {
    uint16_t status = kNotOpen;
    // The command fills 32-bit values while the caller's variables hold 16 bits, so the reply
    // lands here first and is narrowed only after kOk.
    uint32_t values[2] = {};
    if (connect_no_valid(ConnectNo) && !all_given(Enable, Width)) {
        status = kBadArgument;
    } else if (connect_no_valid(ConnectNo)) {
        status = to_status(ctrlcmd::QXTOB_Laser_GetOutput(ConnectNo, &values[0], &values[1]));
    }
    // kOk can only come from the command, which runs after the pointers were accepted, so no null
    // test is needed here. The log line does need one, because it also runs after a refusal.
    if (status == kOk) {
        // not sent: a value read from the reply, handed to the caller
        *Enable = static_cast<uint16_t>(values[0]);
        // not sent: a value read from the reply, handed to the caller
        *Width = static_cast<uint16_t>(values[1]);
    }
    // The line shows what the caller holds: after a failure, the values it kept.
    TOB_CALL_LOG(status, "tob_laser_get_output:ConnectNo:%d,Enable:%d,Width:%d", ConnectNo,
                 Enable != nullptr ? *Enable : 0, Width != nullptr ? *Width : 0);
    return status;
}

// --- dispensing profile --------------------------------------------------------------------------

MH_API uint16_t tob_glue_set_profile(uint16_t ConnectNo, uint16_t index, uint16_t setting1, uint16_t setting2,
                                     const double* values_a, const double* values_b, const double* times) {
    if (!connect_no_valid(ConnectNo)) return kNotOpen;
    if (values_a == nullptr || values_b == nullptr || times == nullptr) return kBadArgument;
    // The times in milliseconds: 0.25 s becomes 250. They are converted before anything is sent,
    // so one time that does not fit refuses the whole profile.
    int32_t ms[kGlueTimes] = {};
    for (size_t i = 0; i < kGlueTimes; ++i)
        if (!ctrlcmd::list_thousandths(times[i], &ms[i])) return kBadArgument;
    // The A and B values stay doubles and only have to be finite. As the profile goes out in one
    // command, a single bad entry stops all of it.
    for (size_t i = 0; i < kGlueA; ++i)
        if (!all_finite({values_a[i]})) return kBadArgument;
    for (size_t i = 0; i < kGlueB; ++i)
        if (!all_finite({values_b[i]})) return kBadArgument;
    // The argument order is the contract with the getter: ms[0] follows values_b[0] and ms[1]
    // follows values_b[1]. Change it here and tob_glue_get_profile must change with it.
    return to_status(ctrlcmd::QXTOB_Glue_SetProfile(ConnectNo, index, setting1, setting2, values_a[0], values_a[1],
                                                    values_a[2], values_b[0], ms[0], values_b[1], ms[1], values_b[2],
                                                    values_b[3], values_b[4]));
}

// The caller's arrays must have room for three A values, five B values and two times; no length is
// passed, so it cannot be checked here.
MH_API uint16_t tob_glue_get_profile(uint16_t ConnectNo, uint16_t index, uint16_t* setting1, uint16_t* setting2,
                                     double* values_a, double* values_b, double* times) {
    if (!connect_no_valid(ConnectNo)) return kNotOpen;
    if (!all_given(setting1, setting2, values_a, values_b, times)) return kBadArgument;
    uint8_t s1 = 0, s2 = 0;
    double a[kGlueA] = {}, b[kGlueB] = {};
    int32_t ms[kGlueTimes] = {};
    const uint16_t status = to_status(ctrlcmd::QXTOB_Glue_GetProfile(
        ConnectNo, index, &s1, &s2, &a[0], &a[1], &a[2], &b[0], &ms[0], &b[1], &ms[1], &b[2], &b[3], &b[4]));
    // Nothing has been copied out yet, so a failed read leaves the caller's five outputs
    // unchanged.
    if (status != kOk) return status;
    if (setting1 != nullptr) *setting1 = s1;
    if (setting2 != nullptr) *setting2 = s2;
    for (size_t i = 0; values_a != nullptr && i < kGlueA; ++i) values_a[i] = a[i];
    for (size_t i = 0; values_b != nullptr && i < kGlueB; ++i) values_b[i] = b[i];
    // Milliseconds back to seconds: 250 becomes 0.25. Converting to double before dividing keeps
    // the fraction, which an integer division would drop.
    for (size_t i = 0; times != nullptr && i < kGlueTimes; ++i) times[i] = static_cast<double>(ms[i]) / 1000.0;
    return kOk;
}

}  // namespace mh::ctrlapi
