// PWM outputs: enable, duty and frequency, a number of pulses, forced level and state, speed-
// following PWM, on/off duties, a fixed high width, timed pulse trains on a digital output, and
// the PWM elements of a continuous list (set output, follow speed, and the changes tied to a
// segment's start or end). Duties travel as f32, frequencies as u32 thousandths of a hertz
// (command 215 carries both as f32), times in seconds as i32 milliseconds; a value that does not
// fit its field, or is not finite, gives 2 before anything is sent.
#include <cstdint>

#include "controller_api/axis_common.h"
#include "controller_api/call_template.h"
#include "controller_api/export_prelude.h"
#include "controller_api/lists/list_common.h"
#include "controller_api/out_values.h"
#include "controller_commands/lists.h"
#include "controller_commands/output_rows.h"
#include "controller_commands/outputs.h"
#include "motionhost/tob.h"

namespace mh::ctrlapi {

namespace {

// The immediate PWM follow speed addresses coordinate system 255.
constexpr uint8_t kNoCrd = 255;

// The PWM change of a list action in the form the controller's table level takes.
uint16_t send_pwm_action(uint16_t c, uint16_t Crd, uint16_t pwmno, uint16_t on_off, double value, uint16_t kind,
                         double ReverseTime) {
    // The time is converted and the value tested before the table level is looked at, so the wide
    // and the narrow form refuse the same input. A ReverseTime of 0.25 s goes out as ms = 250.
    int32_t ms = 0;
    if (!ctrlcmd::list_thousandths(ReverseTime, &ms) || !finite_value(value)) return kBadArgument;
    // The wide form is chosen first because it has no one-byte limit on the PWM number here: pwmno
    // 300 is passed on when the table level is present and gives kBadArgument when it is not.
    if (feature_present(controller_info(c).m_nTableLevel))
        return to_status(ctrlcmd::QXTOB_Conti_PwmActionWide(c, Crd, pwmno, on_off, value, kind, ms));
    // The narrow form carries the PWM number in one byte.
    if (!io_byte_fits(pwmno)) return kBadArgument;
    // Takes the same arguments in the same order as the wide form, so a change to the kind or the
    // units has to be made in both calls.
    return to_status(ctrlcmd::QXTOB_Conti_PwmAction(c, Crd, pwmno, on_off, value, kind, ms));
}

// A delay or ahead mode of 0 or 1 added to a base kind.
bool action_kind(uint16_t mode, uint16_t base, uint8_t* kind) {
    // Each action owns two neighbouring kinds, base for mode 0 and base + 1 for mode 1. A mode of
    // 2 would land on a kind outside that pair, so it is refused and *kind stays as it was.
    if (mode > 1) return false;
    *kind = wire::low_bits<8>(base + mode);
    return true;
}

// The delay and ahead actions: the checks, the pack entry or the command. False (with the
// status) when the call returns without a line: an unknown mode.
using PackPwmAction = int32_t (*)(uint16_t, uint16_t, uint16_t, uint16_t, double, uint16_t, double);
// The base kind and the pack function must describe the same action: base is used when the command
// is sent directly, pack while a pack is being built. A mismatched pair would make the two routes
// do different things.
bool timed_pwm_action(uint16_t c, uint16_t Crd, uint16_t pwmno, uint16_t on_off, double value, uint16_t mode,
                      double ReverseTime, uint16_t base, PackPwmAction pack, uint16_t* status) {
    // Filled by action_kind inside the condition below, so it holds a real kind by the time
    // send_pwm_action is reached.
    uint8_t kind = 0;
    // The order of the tests decides the result. The connection comes first because the later
    // checks look things up by it. The packing test stands before action_kind, so while packing
    // the mode is handed to the pack function as given, and a mode of 2 is not turned away by this
    // function.
    if (!connect_no_valid(c)) *status = kNotOpen;
    else if (!crd_ok(c, Crd)) *status = kBadArgument;
    else if (packing(c)) *status = to_status(pack(c, Crd, pwmno, on_off, value, mode, ReverseTime));
    else if (action_kind(mode, base, &kind)) *status = send_pwm_action(c, Crd, pwmno, on_off, value, kind, ReverseTime);
    else {
        *status = kBadArgument;
        // The status is already set when false is returned; the callers hand it back at once and
        // skip their log line.
        return false;
    }
    // True means "write the log line", not "it worked": a closed connection, a bad coordinate
    // system and a failed command come through here too, with their code in *status.
    return true;
}

}  // namespace

namespace param = param;

// --- enable, duty and frequency ------------------------------------------------------------------

MH_API uint16_t tob_set_pwm_enable(uint16_t ConnectNo, uint16_t pwm, uint16_t enable) {
    // Starting from kNotOpen lets a refused connection fall through to the shared log line without
    // a branch of its own.
    uint16_t status = kNotOpen;
    if (connect_no_valid(ConnectNo)) status = to_status(set_param_byte(ConnectNo, param::kPwmEnable, pwm, enable));
    TOB_CALL_LOG(status, "tob_set_pwm_enable:ConnectNo:%d,pwm:%d,enable:%d", ConnectNo, pwm, enable);
    return status;
}

// Because the return code is kOk even when the read fails, a caller has to compare *enable with
// 255 to notice a failure.
MH_API uint16_t tob_get_pwm_enable(uint16_t ConnectNo, uint16_t pwm, uint16_t* enable) {
    if (!connect_no_valid(ConnectNo)) {
        // Refused, and logged like any failure with the value the caller holds.
        TOB_CALL_LOG(kNotOpen, "tob_get_pwm_enable:ConnectNo:%d,pwm:%d,enable:%d", ConnectNo, pwm,
                     enable != nullptr ? *enable : 0);
        return kNotOpen;
    }
    // Unlike the closed connection above, a missing output is refused without a log line.
    if (!all_given(enable)) return kBadArgument;
    // A failed read shows as 255; the call itself succeeds.
    const uint8_t value = param_low_byte(ConnectNo, param::kPwmEnable, pwm);
    if (enable != nullptr) *enable = value;
    TOB_CALL_LOG(kOk, "tob_get_pwm_enable:ConnectNo:%d,pwm:%d,enable:%d", ConnectNo, pwm, value);
    return kOk;
}

MH_API uint16_t tob_set_pwm_output(uint16_t ConnectNo, uint16_t PwmNo, double fDuty, double fFre) {
    uint16_t status;
    // A PWM number above 255 is refused rather than cut down: 256 reduced to one byte would become
    // 0 and address another output. Both doubles are tested together, so one NaN or infinity stops
    // the whole call.
    if (!connect_no_valid(ConnectNo)) status = kNotOpen;
    else if (!all_finite({fDuty, fFre}) || !io_byte_fits(PwmNo)) status = kBadArgument;
    else status = to_status(ctrlcmd::QXTOB_Pwm_SetOutputNow(ConnectNo, PwmNo, fDuty, fFre));
    TOB_CALL_LOG(status, "tob_set_pwm_output:ConnectNo:%d,PwmNo:%d,fDuty:%f,fFre:%f", ConnectNo, PwmNo, fDuty, fFre);
    return status;
}

MH_API uint16_t tob_get_pwm_output(uint16_t ConnectNo, uint16_t PwmNo, double* fDuty, double* fFre) {
    uint16_t status = kNotOpen;
    // The command reads into locals, so a failed read leaves the caller's two variables unchanged.
    double duty = 0, fre = 0;
    if (connect_no_valid(ConnectNo))
        status = io_byte_fits(PwmNo) && all_given(fDuty, fFre)
                     ? to_status(ctrlcmd::QXTOB_Pwm_GetOutput(ConnectNo, PwmNo, &duty, &fre))
                     : kBadArgument;
    // Success can come only from the branch that has already passed all_given, which is why the
    // pointers are used here without another test.
    if (status == kOk) {
        *fDuty = duty;
        *fFre = fre;
    }
    // Logged after the copy, so a successful call shows the new values. The pointers themselves go
    // to logged because a closed connection arrives here before they have been tested.
    TOB_CALL_LOG(status, "tob_get_pwm_output:ConnectNo:%d,PwmNo:%d,fDuty:%f,fFre:%f", ConnectNo, PwmNo, logged(fDuty),
                 logged(fFre));
    return status;
}

MH_API uint16_t tob_set_pwm_output_num(uint16_t ConnectNo, uint16_t PwmNo, double fDuty, double fFre, uint16_t num) {
    uint16_t status;
    if (!connect_no_valid(ConnectNo)) {
        status = kNotOpen;
    } else if (!all_finite({fDuty, fFre})) {
        status = kBadArgument;
    } else {
        // The command takes the pulse count before duty and frequency, while this function has it
        // last. These are all arithmetic types that convert implicitly, so a swapped order could
        // still compile.
        status = to_status(ctrlcmd::QXTOB_Pwm_SetOutputNum(ConnectNo, PwmNo, num, fDuty, fFre));
    }
    TOB_CALL_LOG(status, "tob_set_pwm_output_num:ConnectNo:%d,PwmNo:%d,fDuty:%f,fFre:%f,num:%d", ConnectNo, PwmNo,
                 fDuty, fFre, num);
    return status;
}

MH_API uint16_t tob_force_pwm_output_level(uint16_t ConnectNo, uint16_t PwmNo, uint16_t level) {
    uint16_t status = kNotOpen;
    if (connect_no_valid(ConnectNo)) {
        // The level is passed on as given; this layer sets no range for it.
        status = to_status(ctrlcmd::QXTOB_Pwm_ForceOutputLevel(ConnectNo, PwmNo, level));
    }
    TOB_CALL_LOG(status, "tob_force_pwm_output_level:ConnectNo:%d,PwmNo:%d,level:%d", ConnectNo, PwmNo, level);
    return status;
}

MH_API uint16_t tob_get_pwm_output_state(uint16_t ConnectNo, uint16_t PwmNo, uint16_t* state, uint16_t* level,
                                         uint16_t* num) {
    uint16_t status = kNotOpen;
    uint16_t st = 0, lv = 0, pulses = 0;
    // The connection test is repeated in both branches so that a closed connection outranks a
    // missing output: with both wrong, the result stays kNotOpen.
    if (connect_no_valid(ConnectNo) && !all_given(state, level, num)) {
        status = kBadArgument;
    } else if (connect_no_valid(ConnectNo)) {
        status = to_status(ctrlcmd::QXTOB_Pwm_GetOutputState(ConnectNo, PwmNo, &st, &lv, &pulses));
    }
    // The three outputs are written together or not at all, so the caller does not see a new state
    // beside an old pulse count.
    if (status == kOk) {
        *state = st;
        *level = lv;
        *num = pulses;
    }
    TOB_CALL_LOG(status, "tob_get_pwm_output_state:ConnectNo:%d,PwmNo:%d,state:%d,level:%d,num:%d", ConnectNo, PwmNo,
                 logged(state), logged(level), logged(num));
    return status;
}

// --- speed following and on/off duties -----------------------------------------------------------

MH_API uint16_t tob_set_pwm_follow_speed(uint16_t ConnectNo, uint16_t pwm_no, uint16_t mode, double MaxVel,
                                         double MaxValue, double OutValue) {
    uint16_t status;
    // The same command serves tob_conti_set_pwm_follow_speed; what makes this the immediate form
    // is kNoCrd in the place where that function passes a real coordinate system. Packing is not
    // consulted here.
    if (!connect_no_valid(ConnectNo)) status = kNotOpen;
    else if (!all_finite({MaxVel, MaxValue, OutValue}) || !io_byte_fits(pwm_no)) status = kBadArgument;
    else
        status =
            to_status(ctrlcmd::QXTOB_Pwm_SetFollowSpeed(ConnectNo, kNoCrd, pwm_no, mode, MaxVel, MaxValue, OutValue));
    TOB_CALL_LOG(status, "tob_set_pwm_follow_speed:ConnectNo:%d,pwm_no:%d,mode:%d,MaxVel:%f,MaxValue:%f,OutValue:%f",
                 ConnectNo, pwm_no, mode, MaxVel, MaxValue, OutValue);
    return status;
}

MH_API uint16_t tob_get_pwm_follow_speed(uint16_t ConnectNo, uint16_t pwm_no, uint16_t* mode, double* MaxVel,
                                         double* MaxValue, double* OutValue) {
    uint16_t status = kNotOpen;
    // The number and all four outputs are checked before the call because the caller's own
    // pointers are handed to the command. There are no locals in between, so what they hold after
    // a failed read is decided by the command.
    if (connect_no_valid(ConnectNo) && (!io_byte_fits(pwm_no) || !all_given(mode, MaxVel, MaxValue, OutValue)))
        status = kBadArgument;
    else if (connect_no_valid(ConnectNo))
        status =
            to_status(ctrlcmd::QXTOB_Pwm_GetFollowSpeed(ConnectNo, kNoCrd, pwm_no, mode, MaxVel, MaxValue, OutValue));
    // The null tests are needed even after the check above, since a closed connection reaches this
    // line with pointers nobody has looked at.
    TOB_CALL_LOG(status, "tob_get_pwm_follow_speed:ConnectNo:%d,pwm_no:%d,mode:%d,MaxVel:%f,MaxValue:%f,OutValue:%f",
                 ConnectNo, pwm_no, mode != nullptr ? *mode : 0, MaxVel != nullptr ? *MaxVel : 0.0,
                 MaxValue != nullptr ? *MaxValue : 0.0, OutValue != nullptr ? *OutValue : 0.0);
    return status;
}

// PwmNo comes before Crd here, the reverse of the list functions below. Both are uint16_t, so the
// compiler does not notice a swap.
MH_API uint16_t tob_set_pwm_follow_onoff(uint16_t ConnectNo, uint16_t PwmNo, uint16_t Crd, uint16_t on_off) {
    uint16_t status = kNotOpen;
    if (connect_no_valid(ConnectNo))
        status = to_status(ctrlcmd::QXTOB_Pwm_SetFollowOnOff(ConnectNo, PwmNo, Crd, on_off));
    TOB_CALL_LOG(status, "tob_set_pwm_follow_onoff:ConnectNo:%d,PwmNo:%d,Crd:%d,on_off:%d", ConnectNo, PwmNo, Crd,
                 on_off);
    return status;
}

MH_API uint16_t tob_get_pwm_follow_onoff(uint16_t ConnectNo, uint16_t PwmNo, uint16_t* Crd, uint16_t* on_off) {
    uint16_t status = kNotOpen;
    // Index 0 is the coordinate system and index 1 the on/off choice. Both are narrowed to 16 bits
    // on the way out, so a reply value of 65537 would arrive as 1. The outputs are written even
    // when the read fails, so the zeros mean something only together with kOk.
    uint32_t values[2] = {};
    if (connect_no_valid(ConnectNo) && !all_given(Crd, on_off)) {
        status = kBadArgument;
    } else if (connect_no_valid(ConnectNo)) {
        // A value the reply does not carry, or a failed read, gives 0.
        status = to_status(ctrlcmd::QXTOB_Pwm_GetFollowOnOff(ConnectNo, PwmNo, values));
        // not sent: a value read from the reply, handed to the caller
        *Crd = static_cast<uint16_t>(values[0]);
        // not sent: a value read from the reply, handed to the caller
        *on_off = static_cast<uint16_t>(values[1]);
    }
    // The locals are logged instead of *Crd and *on_off, because the pointers may be null when the
    // connection or argument check has failed.
    TOB_CALL_LOG(status, "tob_get_pwm_follow_onoff:ConnectNo:%d,PwmNo:%d,Crd:%d,on_off:%d", ConnectNo, PwmNo,
                 // not sent: log arguments
                 static_cast<uint16_t>(values[0]), static_cast<uint16_t>(values[1]));
    return status;
}

MH_API uint16_t tob_set_pwm_onoff_duty(uint16_t ConnectNo, uint16_t PwmNo, double fOnDuty, double fOffDuty) {
    uint16_t status;
    if (!connect_no_valid(ConnectNo)) status = kNotOpen;
    else if (!all_finite({fOnDuty, fOffDuty})) status = kBadArgument;
    else status = to_status(ctrlcmd::QXTOB_Pwm_SetOnOffDuty(ConnectNo, PwmNo, fOnDuty, fOffDuty));
    TOB_CALL_LOG(status, "tob_set_pwm_onoff_duty:ConnectNo:%d,PwmNo:%d,fOnDuty:%f,fOffDuty:%f", ConnectNo, PwmNo,
                 fOnDuty, fOffDuty);
    return status;
}

MH_API uint16_t tob_get_pwm_onoff_duty(uint16_t ConnectNo, uint16_t PwmNo, double* fOnDuty, double* fOffDuty) {
    uint16_t status = kNotOpen;
    // Duties come back as f32 and are widened to double, so 0.1 reads as about 0.1000000015.
    // Compare with a tolerance, not for equality with the value that was set.
    float values[2] = {};
    // Once this check has passed, both outputs are overwritten whatever the read returns, unlike
    // tob_get_pwm_output, which keeps the caller's values on failure.
    if (connect_no_valid(ConnectNo) && !all_given(fOnDuty, fOffDuty)) {
        status = kBadArgument;
    } else if (connect_no_valid(ConnectNo)) {
        // A value the reply does not carry, or a failed read, gives 0.
        status = to_status(ctrlcmd::QXTOB_Pwm_GetOnOffDuty(ConnectNo, PwmNo, values));
        *fOnDuty = values[0];
        *fOffDuty = values[1];
    }
    TOB_CALL_LOG(status, "tob_get_pwm_onoff_duty:ConnectNo:%d,PwmNo:%d,fOnDuty:%f,fOffDuty:%f", ConnectNo, PwmNo,
                 static_cast<double>(values[0]), static_cast<double>(values[1]));
    return status;
}

// --- fixed high width and pulse trains -----------------------------------------------------------

MH_API uint16_t tob_set_pwm_fix_high_width(uint16_t ConnectNo, uint16_t pwm_no, uint16_t enable, double high_width_s) {
    uint16_t status;
    // The width is checked whatever enable says, so a call that passes enable as 0 must still give
    // a finite width, for example 0.0.
    if (!connect_no_valid(ConnectNo)) {
        status = kNotOpen;
    } else if (!finite_value(high_width_s) || !io_byte_fits(pwm_no)) {
        status = kBadArgument;
    } else {
        status = to_status(ctrlcmd::QXTOB_Pwm_SetFixHighWidth(ConnectNo, pwm_no, enable, high_width_s));
    }
    TOB_CALL_LOG(status, "tob_set_pwm_fix_high_width:ConnectNo:%d,pwm_no:%d,enable:%d,high_width_s:%f", ConnectNo,
                 pwm_no, enable, high_width_s);
    return status;
}

MH_API uint16_t tob_get_pwm_fix_high_width(uint16_t ConnectNo, uint16_t pwm_no, uint16_t* enable,
                                           double* high_width_s) {
    uint16_t status;
    // The command delivers the flag as one byte; it is widened to the caller's uint16_t after a
    // successful read.
    uint8_t en = 0;
    double width = 0.0;
    if (!connect_no_valid(ConnectNo)) {
        status = kNotOpen;
    } else if (enable == nullptr || high_width_s == nullptr || !io_byte_fits(pwm_no)) {
        status = kBadArgument;
    } else {
        status = to_status(ctrlcmd::QXTOB_Pwm_GetFixHighWidth(ConnectNo, pwm_no, &en, &width));
        // Both outputs change only on success; otherwise the caller keeps what it had, and the log
        // line shows that.
        if (status == kOk) {
            *enable = en;
            *high_width_s = width;
        }
    }
    TOB_CALL_LOG(status, "tob_get_pwm_fix_high_width:ConnectNo:%d,pwm_no:%d,enable:%d,high_width_s:%f", ConnectNo,
                 pwm_no, logged(enable), logged(high_width_s));
    return status;
}

MH_API uint16_t tob_set_io_pwmoutput(uint16_t ConnectNo, uint16_t outbit, double time1, double time2, int32_t counts) {
    uint16_t status;
    // Just the two times are tested here. The output number and the signed count go on unchanged,
    // so any limit on them shows up as the status of the command.
    if (!connect_no_valid(ConnectNo)) status = kNotOpen;
    else if (!all_finite({time1, time2})) status = kBadArgument;
    else status = to_status(ctrlcmd::QXTOB_Pwm_SetIoPwmOutput(ConnectNo, outbit, time1, time2, counts));
    TOB_CALL_LOG(status, "tob_set_io_pwmoutput:ConnectNo:%d,outbit:%d,time1:%f,time2:%f,counts:%d", ConnectNo, outbit,
                 time1, time2, counts);
    return status;
}

MH_API uint16_t tob_clear_io_pwmoutput(uint16_t ConnectNo, uint16_t outbit) {
    uint16_t status = kNotOpen;
    // Addressed by the same output number that tob_set_io_pwmoutput was given; no count or time is
    // needed.
    if (connect_no_valid(ConnectNo)) status = to_status(ctrlcmd::QXTOB_Pwm_ClearIoPwmOutput(ConnectNo, outbit));
    TOB_CALL_LOG(status, "tob_clear_io_pwmoutput:ConnectNo:%d,outbit:%d", ConnectNo, outbit);
    return status;
}

// --- PWM in continuous lists ---------------------------------------------------------------------

MH_API uint16_t tob_conti_set_pwm_output(uint16_t ConnectNo, uint16_t Crd, uint16_t PwmNo, double fDuty, double fFre) {
    uint16_t status;
    // The finite test covers both routes, but the one-byte test stands after the packing branch
    // because it belongs to the direct command. PwmNo 300 therefore reaches the pack function
    // while packing and gives kBadArgument otherwise.
    if (!connect_no_valid(ConnectNo)) status = kNotOpen;
    else if (!crd_ok(ConnectNo, Crd) || !all_finite({fDuty, fFre})) status = kBadArgument;
    else if (packing(ConnectNo))
        status = to_status(ctrlcmd::QXTOB_Pack_SetPwmOutput(ConnectNo, Crd, PwmNo, fDuty, fFre));
    else if (!io_byte_fits(PwmNo)) status = kBadArgument;
    else status = to_status(ctrlcmd::QXTOB_Conti_SetPwmOutput(ConnectNo, Crd, PwmNo, fDuty, fFre));
    TOB_CALL_LOG(status, "tob_conti_set_pwm_output:ConnectNo:%d,Crd:%d,PwmNo:%d,fDuty:%f,fFre:%f", ConnectNo, Crd,
                 PwmNo, fDuty, fFre);
    return status;
}

MH_API uint16_t tob_conti_set_pwm_follow_speed(uint16_t ConnectNo, uint16_t Crd, uint16_t pwm_no, uint16_t mode,
                                               double MaxVel, double MaxValue, double OutValue) {
    uint16_t status;
    // Moving the one-byte test in front of the packing branch would refuse numbers that the pack
    // function is now asked to judge.
    if (!connect_no_valid(ConnectNo)) status = kNotOpen;
    else if (!crd_ok(ConnectNo, Crd) || !all_finite({MaxVel, MaxValue, OutValue})) status = kBadArgument;
    else if (packing(ConnectNo))
        status =
            to_status(ctrlcmd::QXTOB_Pack_SetPwmFollowSpeed(ConnectNo, Crd, pwm_no, mode, MaxVel, MaxValue, OutValue));
    else if (!io_byte_fits(pwm_no)) status = kBadArgument;
    else
        status = to_status(ctrlcmd::QXTOB_Pwm_SetFollowSpeed(ConnectNo, Crd, pwm_no, mode, MaxVel, MaxValue, OutValue));
    TOB_CALL_LOG(
        status,
        "tob_conti_set_pwm_follow_speed:ConnectNo:%d,Crd:%d,pwm_no:%d,mode:%d,MaxVel:%f,MaxValue:%f,OutValue:%f",
        ConnectNo, Crd, pwm_no, mode, MaxVel, MaxValue, OutValue);
    return status;
}

MH_API uint16_t tob_conti_get_pwm_follow_speed(uint16_t ConnectNo, uint16_t Crd, uint16_t pwm_no, uint16_t* mode,
                                               double* MaxVel, double* MaxValue, double* OutValue) {
    uint16_t status;
    // Packing is not looked at: a read goes to the controller even while a pack is being built, so
    // it need not show a follow-speed entry that has so far only been added to the pack.
    if (!connect_no_valid(ConnectNo)) status = kNotOpen;
    else if (!all_given(mode, MaxVel, MaxValue, OutValue)) status = kBadArgument;
    else if (!crd_ok(ConnectNo, Crd) || !io_byte_fits(pwm_no)) status = kBadArgument;
    else
        status = to_status(ctrlcmd::QXTOB_Pwm_GetFollowSpeed(ConnectNo, Crd, pwm_no, mode, MaxVel, MaxValue, OutValue));
    TOB_CALL_LOG(
        status,
        "tob_conti_get_pwm_follow_speed:ConnectNo:%d,Crd:%d,pwm_no:%d,mode:%d,MaxVel:%f,MaxValue:%f,OutValue:%f",
        ConnectNo, Crd, pwm_no, mode != nullptr ? *mode : 0, MaxVel != nullptr ? *MaxVel : 0.0,
        MaxValue != nullptr ? *MaxValue : 0.0, OutValue != nullptr ? *OutValue : 0.0);
    return status;
}

MH_API uint16_t tob_conti_delay_pwm_to_start(uint16_t ConnectNo, uint16_t Crd, uint16_t pwmno, uint16_t on_off,
                                             double delay_value, uint16_t delay_mode, double ReverseTime) {
    uint16_t status;
    // The status may start uninitialised because timed_pwm_action sets it on every path, including
    // the one that returns false.
    if (!timed_pwm_action(ConnectNo, Crd, pwmno, on_off, delay_value, delay_mode, ReverseTime,
                          ctrlcmd::kPwmActionDelayToStart, ctrlcmd::QXTOB_Pack_DelayPwmToStart, &status))
        return status;
    TOB_CALL_LOG(status,
                 "tob_conti_delay_pwm_to_start:ConnectNo:%d,Crd:%d,pwmno:%d,on_off:%d,delay_value:%f,delay_mode:%d,"
                 "ReverseTime:%f",
                 ConnectNo, Crd, pwmno, on_off, delay_value, delay_mode, ReverseTime);
    return status;
}

MH_API uint16_t tob_conti_ahead_pwm_to_stop(uint16_t ConnectNo, uint16_t Crd, uint16_t pwmno, uint16_t on_off,
                                            double ahead_value, uint16_t ahead_mode, double ReverseTime) {
    uint16_t status;
    // Same flow as the delay call; the base kind and the pack function are what turn it into an
    // action tied to the segment's end. Both have to be changed together.
    if (!timed_pwm_action(ConnectNo, Crd, pwmno, on_off, ahead_value, ahead_mode, ReverseTime,
                          ctrlcmd::kPwmActionAheadToStop, ctrlcmd::QXTOB_Pack_AheadPwmToStop, &status))
        return status;
    TOB_CALL_LOG(status,
                 "tob_conti_ahead_pwm_to_stop:ConnectNo:%d,Crd:%d,pwmno:%d,on_off:%d,ahead_value:%f,ahead_mode:%d,"
                 "ReverseTime:%f",
                 ConnectNo, Crd, pwmno, on_off, ahead_value, ahead_mode, ReverseTime);
    return status;
}

MH_API uint16_t tob_conti_write_pwm(uint16_t ConnectNo, uint16_t Crd, uint16_t pwmno, uint16_t on_off,
                                    double ReverseTime) {
    uint16_t status;
    // A plain write has no mode, so it goes straight to send_pwm_action with a fixed kind instead
    // of through timed_pwm_action. The 0.0 fills the value argument that this kind has no input
    // for, and being finite it passes the check there. While packing, ReverseTime is handed over
    // in seconds, without the conversion made on the direct route.
    if (!connect_no_valid(ConnectNo)) status = kNotOpen;
    else if (!crd_ok(ConnectNo, Crd)) status = kBadArgument;
    else if (packing(ConnectNo))
        status = to_status(ctrlcmd::QXTOB_Pack_WritePwm(ConnectNo, Crd, pwmno, on_off, ReverseTime));
    else status = send_pwm_action(ConnectNo, Crd, pwmno, on_off, 0.0, ctrlcmd::kPwmActionWrite, ReverseTime);
    // Every outcome is logged here, refusals included, because there is no mode that could end the
    // call early.
    TOB_CALL_LOG(status, "tob_conti_write_pwm:ConnectNo:%d,Crd:%d,pwmno:%d,on_off:%d,ReverseTime:%f", ConnectNo, Crd,
                 pwmno, on_off, ReverseTime);
    return status;
}

}  // namespace mh::ctrlapi
