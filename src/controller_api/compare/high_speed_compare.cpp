// The 1-D and 2-D high-speed comparators and the 2-D compare FIFO. The settings of a 1-D
// comparator are controller parameters indexed by the comparator; positions travel as f32
// (the 2-D FIFO as f64).
//
// The 1-D setters return a failure at once without a log line and write their line after
// success only when every call is logged; its getters report failed reads through their values
// (255, -1, the NaN pattern 0xFFFFFFFF) and return 0, also for a connection number above 254,
// which the reads refuse.
#include <cmath>
#include <cstdint>

#include "controller_api/axis_common.h"
#include "controller_api/call_template.h"
#include "controller_api/compare/compare_common.h"
#include "controller_api/export_prelude.h"
#include "controller_api/internal_calls.h"
#include "controller_api/lists/list_common.h"
#include "controller_commands/compare.h"
#include "motionhost/tob.h"

namespace mh::ctrlapi {

namespace {

// Comparators a controller has; only the state reader checks the number.
constexpr uint16_t kMaxHcmp = 3;

// Adapts a parameter write to this file's status codes. The caller hands over a double but the
// command stores an f32, so a position such as 0.1 arrives rounded to the nearest f32. Callers
// check for NaN and infinity before they come here.
uint16_t set_f32_param(uint16_t c, uint16_t id, uint16_t index, double value) {
    return to_status(ctrlcmd::QXTOB_Param_SetF32(c, id, index, value));
}

// A 32-bit parameter, or `unread` when the read fails.
uint32_t param_u32_or(uint16_t c, uint16_t id, uint16_t index, uint32_t unread) {
    // The value is taken only when the read reports kOk, so whatever the command leaves here after
    // a failure never reaches the caller.
    uint32_t value = 0;
    // A parameter that really holds the unread value looks the same as a failed read. With
    // 0xFFFFFFFF, as both callers pass, a stored -1 and a failure both come out as -1.
    return ctrlcmd::QXTOB_Param_Get32(c, id, index, &value) == kOk ? value : unread;
}

}  // namespace

namespace param = param;

// --- 1-D comparators -----------------------------------------------------------------------------

MH_API uint16_t tob_hcmp_set_mode(uint16_t ConnectNo, uint16_t hcmp, uint16_t cmp_mode) {
    // This return comes before the log call, so a bad connection number leaves no line, as in the
    // other 1-D setters that return early.
    if (!connect_no_valid(ConnectNo)) return kNotOpen;
    // The comparator number is the index of the parameter and is not checked here, so a number the
    // controller does not have can show only as the status of this write.
    const uint16_t status = to_status(set_param_byte(ConnectNo, param::kHcmpMode, hcmp, cmp_mode));
    if (status != kOk) return status;
    TOB_CALL_LOG(kOk, "tob_hcmp_set_mode:ConnectNo:%d,hcmp:%d,cmp_mode:%d", ConnectNo, hcmp, cmp_mode);
    return kOk;
}

// The null check comes first, so a null pointer gives kBadArgument even when the connection number
// is bad as well. After it the call cannot fail: a mode of 255 is the only sign of a read that did
// not work.
MH_API uint16_t tob_hcmp_get_mode(uint16_t ConnectNo, uint16_t hcmp, uint16_t* cmp_mode) {
    if (!all_given(cmp_mode)) return kBadArgument;
    // A bad connection number fails the reads (9): it shows in the values, the call returns 0.
    const uint8_t mode = param_low_byte(ConnectNo, param::kHcmpMode, hcmp);
    if (cmp_mode != nullptr) *cmp_mode = mode;
    // The line shows the value just read, so a failed read appears in it as cmp_mode 255 beside a
    // status of 0.
    TOB_CALL_LOG(kOk, "tob_hcmp_get_mode:ConnectNo:%d,hcmp:%d,cmp_mode:%d", ConnectNo, hcmp, mode);
    return kOk;
}

// Writes the configuration as four separate parameters, in the order axis, time, source, logic.
// The first failure ends the chain and its status is returned. Nothing here takes back the writes
// already made, so after a failure on the source the new axis and time have been sent while source
// and logic have not.
MH_API uint16_t tob_hcmp_set_config(uint16_t ConnectNo, uint16_t hcmp, uint16_t axis, uint16_t cmp_source,
                                    uint16_t cmp_logic, int32_t time) {
    if (!connect_no_valid(ConnectNo)) return kNotOpen;
    // All three byte settings are checked before the first write, so a cmp_logic of 256 is refused
    // while the axis is still untouched.
    if (!bytes_fit({axis, cmp_source, cmp_logic})) return kBadArgument;
    uint16_t status = to_status(set_param_byte(ConnectNo, param::kHcmpAxis, hcmp, axis));
    // The cast keeps the bit pattern: a time of -1 is written as 0xFFFFFFFF, and
    // tob_hcmp_get_config casts it back to -1.
    if (status == kOk)
        status = to_status(set_param_u32(ConnectNo, param::kHcmpTime, hcmp, static_cast<uint32_t>(time)));
    if (status == kOk) status = to_status(set_param_byte(ConnectNo, param::kHcmpSource, hcmp, cmp_source));
    if (status == kOk) status = to_status(set_param_byte(ConnectNo, param::kHcmpLogic, hcmp, cmp_logic));
    if (status != kOk) return status;
    TOB_CALL_LOG(kOk, "tob_hcmp_set_config:ConnectNo:%d,hcmp:%d,axis:%d,cmp_source:%d,cmp_logic:%d,time:%d", ConnectNo,
                 hcmp, axis, cmp_source, cmp_logic, time);
    return kOk;
}

// Each output is optional, and a null one also saves its read, since the four parameters are
// fetched one by one. They are therefore not a snapshot: a setter running between two reads can
// leave old and new settings mixed in the result.
MH_API uint16_t tob_hcmp_get_config(uint16_t ConnectNo, uint16_t hcmp, uint16_t* axis, uint16_t* cmp_source,
                                    uint16_t* cmp_logic, int32_t* time) {
    // A bad connection number fails the reads (9): it shows in the values, the call returns 0.
    if (axis != nullptr) *axis = param_low_byte(ConnectNo, param::kHcmpAxis, hcmp);
    // A failed read gives 0xFFFFFFFF, which becomes -1 here. The other three outputs show a
    // failure as 255.
    if (time != nullptr) *time = static_cast<int32_t>(param_u32_or(ConnectNo, param::kHcmpTime, hcmp, 0xFFFFFFFFu));
    if (cmp_source != nullptr) *cmp_source = param_low_byte(ConnectNo, param::kHcmpSource, hcmp);
    if (cmp_logic != nullptr) *cmp_logic = param_low_byte(ConnectNo, param::kHcmpLogic, hcmp);
    // By now every requested output has been written, by a value or by its failure mark, so
    // reading them back is defined. A 0 in the line can mean either a stored 0 or an output that
    // was not asked for.
    TOB_CALL_LOG(kOk, "tob_hcmp_get_config:ConnectNo:%d,hcmp:%d,axis:%d,cmp_source:%d,cmp_logic:%d,time:%d", ConnectNo,
                 hcmp, axis != nullptr ? *axis : 0, cmp_source != nullptr ? *cmp_source : 0,
                 cmp_logic != nullptr ? *cmp_logic : 0, time != nullptr ? *time : 0);
    return kOk;
}

MH_API uint16_t tob_hcmp_add_point_unit(uint16_t ConnectNo, uint16_t hcmp, double cmp_pos) {
    if (!connect_no_valid(ConnectNo)) return kNotOpen;
    // A NaN or an infinity is refused before anything is sent, so the comparator never gets a
    // point from this call that no position could match.
    if (!std::isfinite(cmp_pos)) return kBadArgument;
    // Adding a point is also a parameter write: each write to kHcmpAddPoint carries one position.
    // Several points take several calls, whereas the FIFO functions send a whole array in one
    // command.
    const uint16_t status = set_f32_param(ConnectNo, param::kHcmpAddPoint, hcmp, cmp_pos);
    if (status != kOk) return status;
    TOB_CALL_LOG(kOk, "tob_hcmp_add_point_unit:ConnectNo:%d,hcmp:%d,cmp_pos:%f", ConnectNo, hcmp, cmp_pos);
    return kOk;
}

// Unlike tob_hcmp_add_point_unit, this one passes every outcome to the log, failures included. The
// 16-bit argument is widened to fill a 32-bit parameter.
MH_API uint16_t tob_hcmp_add_point_logic(uint16_t ConnectNo, uint16_t hcmp, uint16_t cmp_pos_logic) {
    uint16_t status = kNotOpen;
    if (connect_no_valid(ConnectNo))
        status = to_status(set_param_u32(ConnectNo, param::kHcmpAddPointLogic, hcmp, cmp_pos_logic));
    TOB_CALL_LOG(status, "tob_hcmp_add_point_logic:ConnectNo:%d,hcmp:%d,cmp_pos_logic:%d", ConnectNo, hcmp,
                 cmp_pos_logic);
    return status;
}

// Writes two parameters, the increment first and the count only if that succeeded. When the count
// fails, the new increment has already been sent and the caller gets the status of the count.
MH_API uint16_t tob_hcmp_set_liner_unit(uint16_t ConnectNo, uint16_t hcmp, double Increment, int32_t Count) {
    if (!connect_no_valid(ConnectNo)) return kNotOpen;
    if (!std::isfinite(Increment)) return kBadArgument;
    uint16_t status = set_f32_param(ConnectNo, param::kHcmpLinerIncrement, hcmp, Increment);
    // A negative count keeps its bits, so -1 travels as 0xFFFFFFFF and tob_hcmp_get_liner_unit
    // returns it as -1.
    if (status == kOk)
        status = to_status(set_param_u32(ConnectNo, param::kHcmpLinerCount, hcmp, static_cast<uint32_t>(Count)));
    if (status != kOk) return status;
    TOB_CALL_LOG(kOk, "tob_hcmp_set_liner_unit:ConnectNo:%d,hcmp:%d,Increment:%f,Count:%d", ConnectNo, hcmp, Increment,
                 Count);
    return kOk;
}

// Increment is required and Count is optional. The f32 read returns its value directly and not a
// status, so a failure can be told only from a NaN in Increment. For Count it is -1.
MH_API uint16_t tob_hcmp_get_liner_unit(uint16_t ConnectNo, uint16_t hcmp, double* Increment, int32_t* Count) {
    if (!all_given(Increment)) return kBadArgument;
    // A bad connection number fails the reads (9): it shows in the values, the call returns 0.
    const double inc = ctrlcmd::QXTOB_Param_GetF32(ConnectNo, param::kHcmpLinerIncrement, hcmp);
    if (Increment != nullptr) *Increment = inc;
    // Without a Count pointer the second read is not made at all.
    if (Count != nullptr)
        *Count = static_cast<int32_t>(param_u32_or(ConnectNo, param::kHcmpLinerCount, hcmp, 0xFFFFFFFFu));
    TOB_CALL_LOG(kOk, "tob_hcmp_get_liner_unit:ConnectNo:%d,hcmp:%d,Increment:%f,Count:%d", ConnectNo, hcmp, inc,
                 Count != nullptr ? *Count : 0);
    return kOk;
}

// The state comes from one command and not from parameter reads, so a failure is returned as a
// status here, unlike in the 1-D getters above. No outcome is logged.
MH_API uint16_t tob_hcmp_get_current_state_unit(uint16_t ConnectNo, uint16_t hcmp, int32_t* remained_points,
                                                double* current_point, int32_t* runned_points) {
    // A bad connection number gives kBadArgument here, where the neighbouring functions give
    // kNotOpen. Comparator numbers 0 to 3 pass and 4 is refused.
    if (!connect_no_valid(ConnectNo) || hcmp > kMaxHcmp) return kBadArgument;
    // The command takes the current point before the two counters, while this function takes the
    // remaining count first. The two counters have the same type, so the compiler would not notice
    // them being swapped.
    return to_status(
        ctrlcmd::QXTOB_Compare_GetHcmpState(ConnectNo, hcmp, current_point, remained_points, runned_points));
}

MH_API uint16_t tob_hcmp_clear_points(uint16_t ConnectNo, uint16_t hcmp) {
    // Starting from kNotOpen lets one log call and one return serve both outcomes: the status
    // changes only when the command was really issued.
    uint16_t status = kNotOpen;
    if (connect_no_valid(ConnectNo)) status = to_status(ctrlcmd::QXTOB_Compare_HcmpClearPoints(ConnectNo, hcmp));
    TOB_CALL_LOG(status, "tob_hcmp_clear_points:ConnectNo:%d,hcmp:%d", ConnectNo, hcmp);
    return status;
}

// --- 2-D comparators -----------------------------------------------------------------------------

MH_API uint16_t tob_hcmp_2d_set_enable(uint16_t ConnectNo, uint16_t hcmp, uint16_t cmp_enable) {
    uint16_t status = kNotOpen;
    if (connect_no_valid(ConnectNo))
        status = to_status(set_param_byte(ConnectNo, param::kHcmp2dEnable, hcmp, cmp_enable));
    TOB_CALL_LOG(status, "tob_hcmp_2d_set_enable:ConnectNo:%d,hcmp:%d,cmp_enable:%d", ConnectNo, hcmp, cmp_enable);
    return status;
}

// Follows the 1-D getters and not the other 2-D ones: a failed read returns 0 with cmp_enable 255,
// so a caller that tests only for nonzero would take a failure for enabled.
MH_API uint16_t tob_hcmp_2d_get_enable(uint16_t ConnectNo, uint16_t hcmp, uint16_t* cmp_enable) {
    if (!all_given(cmp_enable)) return kBadArgument;
    // A bad connection number fails the reads (9): it shows in the values, the call returns 0.
    const uint8_t enable = param_low_byte(ConnectNo, param::kHcmp2dEnable, hcmp);
    *cmp_enable = enable;
    TOB_CALL_LOG(kOk, "tob_hcmp_2d_get_enable:ConnectNo:%d,hcmp:%d,cmp_enable:%d", ConnectNo, hcmp, enable);
    return kOk;
}

// The whole configuration goes out in one command, so there is no chain of writes that could stop
// halfway as in tob_hcmp_set_config. Only the two error widths are checked here; the integers are
// handed on as they are.
MH_API uint16_t tob_hcmp_2d_set_config_unit(uint16_t ConnectNo, uint16_t hcmp, uint16_t cmp_mode, uint16_t x_axis,
                                            uint16_t x_cmp_source, double x_cmp_error, uint16_t y_axis,
                                            uint16_t y_cmp_source, double y_cmp_error, uint16_t cmp_logic,
                                            int32_t time) {
    uint16_t status;
    if (!connect_no_valid(ConnectNo)) status = kNotOpen;
    else if (!all_finite({x_cmp_error, y_cmp_error})) status = kBadArgument;
    else
        status = to_status(ctrlcmd::QXTOB_Compare_SetHcmp2dConfig(ConnectNo, hcmp, cmp_mode, x_axis, x_cmp_source,
                                                                  x_cmp_error, y_axis, y_cmp_source, y_cmp_error,
                                                                  cmp_logic, time));
    // The line names the function without its _unit ending, which matters when searching a log for
    // this call.
    TOB_CALL_LOG(status,
                 "tob_hcmp_2d_set_config:ConnectNo:%d,hcmp:%d,cmp_mode:%d,x_axis:%d,x_cmp_source:%d,x_cmp_error:%f,"
                 "y_axis:%d,y_cmp_source:%d,y_cmp_error:%f,cmp_logic:%d,time:%d",
                 ConnectNo, hcmp, cmp_mode, x_axis, x_cmp_source, x_cmp_error, y_axis, y_cmp_source, y_cmp_error,
                 cmp_logic, time);
    return status;
}

// The output pointers go straight to the command with no check for null here, and a failure is
// returned as a status, unlike in tob_hcmp_get_config.
MH_API uint16_t tob_hcmp_2d_get_config_unit(uint16_t ConnectNo, uint16_t hcmp, uint16_t* cmp_mode, uint16_t* x_axis,
                                            uint16_t* x_cmp_source, double* x_cmp_error, uint16_t* y_axis,
                                            uint16_t* y_cmp_source, double* y_cmp_error, uint16_t* cmp_logic,
                                            int32_t* time) {
    uint16_t status = kNotOpen;
    if (connect_no_valid(ConnectNo))
        status = to_status(ctrlcmd::QXTOB_Compare_GetHcmp2dConfig(ConnectNo, hcmp, nullptr, cmp_mode, x_axis,
                                                                  x_cmp_source, x_cmp_error, y_axis, y_cmp_source,
                                                                  y_cmp_error, cmp_logic, time));
    // The line lists every output, 0 for one the caller did not ask for.
    const auto shown = [](const auto* out) { return out != nullptr ? *out : 0; };
    // The line is written for failures too and shows what the caller's variables hold at that
    // moment. After a bad connection number no read took place, so its values say nothing about
    // the comparator.
    TOB_CALL_LOG(status,
                 "tob_hcmp_2d_get_config:ConnectNo:%d,hcmp:%d,cmp_mode:%d,x_axis:%d,x_cmp_source:%d,x_cmp_error:%f,"
                 "y_axis:%d,y_cmp_source:%d,y_cmp_error:%f,cmp_logic:%d,time:%d",
                 ConnectNo, hcmp, shown(cmp_mode), shown(x_axis), shown(x_cmp_source),
                 x_cmp_error != nullptr ? *x_cmp_error : 0.0, shown(y_axis), shown(y_cmp_source),
                 y_cmp_error != nullptr ? *y_cmp_error : 0.0, shown(cmp_logic), shown(time));
    return status;
}

MH_API uint16_t tob_hcmp_2d_set_pwmoutput(uint16_t ConnectNo, uint16_t hcmp, uint16_t pwm_enable, double duty,
                                          double freq, uint16_t pwm_number) {
    uint16_t status;
    // The connection is tested before the numbers, so a call that is wrong in both ways reports
    // kNotOpen. Duty and frequency are only required to be finite; their ranges are not checked
    // here.
    if (!connect_no_valid(ConnectNo)) status = kNotOpen;
    else if (!all_finite({duty, freq})) status = kBadArgument;
    else status = to_status(ctrlcmd::QXTOB_Compare_SetHcmp2dPwm(ConnectNo, hcmp, pwm_enable, duty, freq, pwm_number));
    TOB_CALL_LOG(status, "tob_hcmp_2d_set_pwmoutput:ConnectNo:%d,hcmp:%d,pwm_enable:%d,duty:%f,freq:%f,pwm_number:%d",
                 ConnectNo, hcmp, pwm_enable, duty, freq, pwm_number);
    return status;
}

// Reads into a local record and copies it out only after success, so the caller gets all four
// values or keeps all four old ones.
MH_API uint16_t tob_hcmp_2d_get_pwmoutput(uint16_t ConnectNo, uint16_t hcmp, uint16_t* pwm_enable, double* duty,
                                          double* freq, uint16_t* pwm_number) {
    uint16_t status = kNotOpen;
    ctrlcmd::Hcmp2dPwm pwm;
    // A valid connection with a missing output becomes kBadArgument. With a bad connection neither
    // branch is taken and the initial kNotOpen stands, whatever the pointers are.
    if (connect_no_valid(ConnectNo) && !all_given(pwm_enable, duty, freq, pwm_number)) status = kBadArgument;
    else if (connect_no_valid(ConnectNo))
        status = to_status(ctrlcmd::QXTOB_Compare_GetHcmp2dPwm(ConnectNo, hcmp, &pwm));
    // kOk can come only from the branch behind all_given, and the four writes below rely on that.
    // A new path to kOk would need its own pointer check.
    if (status == kOk) {
        *pwm_enable = pwm.enable;
        *duty = pwm.duty;
        *freq = pwm.freq;
        *pwm_number = pwm.number;
    }
    TOB_CALL_LOG(status, "tob_hcmp_2d_get_pwmoutput:ConnectNo:%d,hcmp:%d,pwm_enable:%d,duty:%f,freq:%f,pwm_number:%d",
                 ConnectNo, hcmp, logged(pwm_enable), logged(duty), logged(freq), logged(pwm_number));
    return status;
}

MH_API uint16_t tob_hcmp_2d_add_point_unit(uint16_t ConnectNo, uint16_t hcmp, double x_cmp_pos, double y_cmp_pos,
                                           uint16_t cmp_outbit) {
    uint16_t status;
    if (!connect_no_valid(ConnectNo)) status = kNotOpen;
    else if (!all_finite({x_cmp_pos, y_cmp_pos})) status = kBadArgument;
    else status = to_status(ctrlcmd::QXTOB_Compare_AddHcmp2dPoint(ConnectNo, hcmp, x_cmp_pos, y_cmp_pos, cmp_outbit));
    // This line also leaves out the _unit ending of the exported name.
    TOB_CALL_LOG(status, "tob_hcmp_2d_add_point:ConnectNo:%d,hcmp:%d,x_cmp_pos:%f,y_cmp_pos:%f,cmp_outbit:%d",
                 ConnectNo, hcmp, x_cmp_pos, y_cmp_pos, cmp_outbit);
    return status;
}

// The common body of the two exported state readers below. The reply is collected in a local
// record first, so a failed call leaves all six outputs as they were.
uint16_t hcmp_2d_get_current_state_unit(uint16_t ConnectNo, uint16_t hcmp, int32_t* remained_points,
                                        double* x_current_point, double* y_current_point, int32_t* runned_points,
                                        uint16_t* current_state, uint16_t* current_outbit) {
    uint16_t status;
    ctrlcmd::Hcmp2dState st;
    if (!connect_no_valid(ConnectNo)) status = kNotOpen;
    else if (!all_given(remained_points, x_current_point, y_current_point, runned_points, current_state,
                        current_outbit))
        status = kBadArgument;
    else status = to_status(ctrlcmd::QXTOB_Compare_GetHcmp2dState(ConnectNo, hcmp, &st));
    if (status == kOk) {
        if (remained_points != nullptr) *remained_points = st.remained;
        if (x_current_point != nullptr) *x_current_point = st.x;
        if (y_current_point != nullptr) *y_current_point = st.y;
        if (runned_points != nullptr) *runned_points = st.runned;
        if (current_state != nullptr) *current_state = st.state;
        if (current_outbit != nullptr) *current_outbit = st.outbit;
    }
    // Both exports log under the _unit name, so a call to tob_hcmp_2d_get_current_state appears
    // here as tob_hcmp_2d_get_current_state_unit.
    TOB_CALL_LOG(status,
                 "tob_hcmp_2d_get_current_state_unit:ConnectNo:%d,hcmp:%d,remained_points:%d,x_current_point:%f,"
                 "y_current_point:%f,runned_points:%d,current_state:%d,current_outbit:%d",
                 ConnectNo, hcmp, logged(remained_points), logged(x_current_point), logged(y_current_point),
                 logged(runned_points), logged(current_state), logged(current_outbit));
    return status;
}

MH_API uint16_t tob_hcmp_2d_get_current_state_unit(uint16_t ConnectNo, uint16_t hcmp, int32_t* remained_points,
                                                   double* x_current_point, double* y_current_point,
                                                   int32_t* runned_points, uint16_t* current_state,
                                                   uint16_t* current_outbit) {
    return hcmp_2d_get_current_state_unit(ConnectNo, hcmp, remained_points, x_current_point, y_current_point,
                                          runned_points, current_state, current_outbit);
}

// The same function under a second exported name: arguments, results and log line do not differ
// from the _unit form.
MH_API uint16_t tob_hcmp_2d_get_current_state(uint16_t ConnectNo, uint16_t hcmp, int32_t* remained_points,
                                              double* x_current_point, double* y_current_point, int32_t* runned_points,
                                              uint16_t* current_state, uint16_t* current_outbit) {
    return hcmp_2d_get_current_state_unit(ConnectNo, hcmp, remained_points, x_current_point, y_current_point,
                                          runned_points, current_state, current_outbit);
}

MH_API uint16_t tob_hcmp_2d_clear_points(uint16_t ConnectNo, uint16_t hcmp) {
    uint16_t status = kNotOpen;
    if (connect_no_valid(ConnectNo)) status = to_status(ctrlcmd::QXTOB_Compare_Hcmp2dClearPoints(ConnectNo, hcmp));
    TOB_CALL_LOG(status, "tob_hcmp_2d_clear_points:ConnectNo:%d,hcmp:%d", ConnectNo, hcmp);
    return status;
}

// The enable value goes into a parameter of its own, kHcmp2dForceOutput, so this call does not
// write the one behind tob_hcmp_2d_set_enable.
MH_API uint16_t tob_hcmp_2d_force_output(uint16_t ConnectNo, uint16_t hcmp, uint16_t enable) {
    uint16_t status = kNotOpen;
    if (connect_no_valid(ConnectNo))
        status = to_status(set_param_byte(ConnectNo, param::kHcmp2dForceOutput, hcmp, enable));
    TOB_CALL_LOG(status, "tob_hcmp_2d_force_output:ConnectNo:%d,hcmp:%d,enable:%d", ConnectNo, hcmp, enable);
    return status;
}

// --- 2-D compare FIFO ----------------------------------------------------------------------------

MH_API uint16_t tob_hcmp_2d_fifo_set_mode(uint16_t ConnectNo, uint16_t hcmp, uint16_t fifo_mode) {
    const uint16_t status = connect_no_valid(ConnectNo)
                                ? to_status(ctrlcmd::QXTOB_Compare_SetHcmp2dFifoMode(ConnectNo, hcmp, fifo_mode))
                                : kNotOpen;
    TOB_CALL_LOG(status, "tob_hcmp_2d_fifo_set_mode:ConnectNo:%d,hcmp:%d,fifo_mode:%d", ConnectNo, hcmp, fifo_mode);
    return status;
}

MH_API uint16_t tob_hcmp_2d_fifo_get_mode(uint16_t ConnectNo, uint16_t hcmp, uint16_t* fifo_mode) {
    // The helper is shared with the 1-D FIFO, and the command passed to it selects the 2-D
    // comparators. Passing the Of1d command would still compile but ask about a different
    // comparator.
    const uint16_t status =
        !connect_no_valid(ConnectNo) ? kNotOpen
        : !all_given(fifo_mode)
            ? kBadArgument
            : read_fifo_mode(ConnectNo, ctrlcmd::QXTOB_Compare_GetHcmpFifoModeOf2d, hcmp, fifo_mode);
    TOB_CALL_LOG(status, "tob_hcmp_2d_fifo_get_mode:ConnectNo:%d,hcmp:%d,fifo_mode:%d", ConnectNo, hcmp,
                 logged(fifo_mode));
    return status;
}

// Besides serving the export below, this is how tob_hcmp_2d_fifo_add_table_unit asks for the free
// room, so a table leaves a get_state log call for each such query.
uint16_t hcmp_2d_fifo_get_state(uint16_t ConnectNo, uint16_t hcmp, int32_t* remained_points) {
    const uint16_t status =
        !connect_no_valid(ConnectNo) ? kNotOpen
        : !all_given(remained_points)
            ? kBadArgument
            : read_fifo_room(ConnectNo, ctrlcmd::QXTOB_Compare_GetHcmpFifoRemainedOf2d, hcmp, remained_points);
    TOB_CALL_LOG(status, "tob_hcmp_2d_fifo_get_state:ConnectNo:%d,hcmp:%d,remained_points:%d", ConnectNo, hcmp,
                 logged(remained_points));
    return status;
}

MH_API uint16_t tob_hcmp_2d_fifo_get_state(uint16_t ConnectNo, uint16_t hcmp, int32_t* remained_points) {
    return hcmp_2d_fifo_get_state(ConnectNo, hcmp, remained_points);
}

// Sends one frame of at most kMaxHcmp2dFifoPoints points. A larger num is refused as a whole and
// not split; splitting is the work of tob_hcmp_2d_fifo_add_table_unit, which calls this for each
// frame.
uint16_t hcmp_2d_fifo_add_point_unit(uint16_t ConnectNo, uint16_t hcmp, uint16_t num, const double* x_cmp_pos,
                                     const double* y_cmp_pos, const uint16_t* cmp_outbit) {
    uint16_t status;
    // The command takes 32-bit output values while callers supply 16-bit ones, so they are widened
    // into this array. It holds exactly one full frame, which is why num must be checked against
    // the limit before the copy loop runs.
    uint32_t outbits[ctrlcmd::kMaxHcmp2dFifoPoints] = {};
    if (!connect_no_valid(ConnectNo)) {
        status = kNotOpen;
    } else if (num > ctrlcmd::kMaxHcmp2dFifoPoints || (num != 0 && cmp_outbit == nullptr) ||
               !array_finite(num, x_cmp_pos) || !array_finite(num, y_cmp_pos)) {
        status = kBadArgument;
    } else {
        // num 0 goes out as the command's own layout with no records: hcmp and the count 0.
        for (uint16_t i = 0; i < num; ++i) outbits[i] = cmp_outbit[i];
        status =
            to_status(ctrlcmd::QXTOB_Compare_Hcmp2dFifoAddPoints(ConnectNo, hcmp, num, x_cmp_pos, y_cmp_pos, outbits));
    }
    // Refused calls reach the log as well, with num 0 or null arrays among them. Element 0 may be
    // read only when num is not 0 and all three arrays exist; otherwise the line shows zeros.
    const bool first = num != 0 && x_cmp_pos != nullptr && y_cmp_pos != nullptr && cmp_outbit != nullptr;
    TOB_CALL_LOG(status,
                 "tob_hcmp_2d_fifo_add_point_unit:ConnectNo:%d,hcmp:%d,num:%d,x_cmp_pos[0]:%f,y_cmp_pos[0]:%f,"
                 "cmp_outbit[0]:%d",
                 ConnectNo, hcmp, num, first ? x_cmp_pos[0] : 0.0, first ? y_cmp_pos[0] : 0.0,
                 first ? cmp_outbit[0] : 0);
    return status;
}

MH_API uint16_t tob_hcmp_2d_fifo_add_point_unit(uint16_t ConnectNo, uint16_t hcmp, uint16_t num,
                                                const double* x_cmp_pos, const double* y_cmp_pos,
                                                const uint16_t* cmp_outbit) {
    return hcmp_2d_fifo_add_point_unit(ConnectNo, hcmp, num, x_cmp_pos, y_cmp_pos, cmp_outbit);
}

MH_API uint16_t tob_hcmp_2d_fifo_clear_points(uint16_t ConnectNo, uint16_t hcmp) {
    const uint16_t status =
        connect_no_valid(ConnectNo) ? to_status(ctrlcmd::QXTOB_Compare_Hcmp2dFifoClear(ConnectNo, hcmp)) : kNotOpen;
    TOB_CALL_LOG(status, "tob_hcmp_2d_fifo_clear_points:ConnectNo:%d,hcmp:%d", ConnectNo, hcmp);
    return status;
}

// Sends a table of any 32-bit length as a series of frames. add_in_frames gets three callbacks:
// one asks for the free room, one sends n points from index first, and one checks the whole table.
// All points share a single cmp_outbit, unlike in the frame function, which takes one per point.
MH_API uint16_t tob_hcmp_2d_fifo_add_table_unit(uint16_t ConnectNo, uint16_t hcmp, uint32_t num,
                                                const double* x_cmp_pos, const double* y_cmp_pos, uint16_t cmp_outbit) {
    // This return and the next one write no log line; logging happens in the state and frame
    // functions that the callbacks use.
    if (!connect_no_valid(ConnectNo)) return kNotOpen;
    // An empty table may come with null arrays.
    if (num != 0 && (x_cmp_pos == nullptr || y_cmp_pos == nullptr)) return kBadArgument;
    uint16_t outbits[ctrlcmd::kMaxHcmp2dFifoPoints];
    // One frame of equal values is enough for any table length, because every frame uses the array
    // from its start.
    for (uint16_t& b : outbits) b = cmp_outbit;
    // The callbacks refer to outbits and the arguments by reference, so they are valid only while
    // this call runs and must not be kept for later.
    return add_in_frames(
        num, ctrlcmd::kMaxHcmp2dFifoPoints,
        [&](int32_t* count) { return hcmp_2d_fifo_get_state(ConnectNo, hcmp, count); },
        [&](uint32_t first, uint32_t n) {
            // Only the positions move on with first; outbits has no offset, since it is one frame
            // long and would be overrun from the second frame on. The table length is 32 bits but
            // a frame count is 16: 70000 points are allowed in total, never in one frame.
            return hcmp_2d_fifo_add_point_unit(ConnectNo, hcmp, mh::wire::low_bits<16>(n), x_cmp_pos + first,
                                               y_cmp_pos + first, outbits);
        },
        // f64 points: a NaN or an infinity refuses the table before anything is sent.
        [&] { return points_finite(x_cmp_pos, num) && points_finite(y_cmp_pos, num); });
}

}  // namespace mh::ctrlapi
