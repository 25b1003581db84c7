// RTCP kinematics of a five-axis coordinate system: the model the controller holds (machine
// type, on/off, vectors, rotary joint offsets, joint directions, tool length, position type,
// rotary limits, workpiece mode and offsets) and the conversions it computes. The host passes the
// values through (the layouts are the rows of controller_commands/rtcp.h). A coordinate system
// above 15 is refused before anything is sent, as in every call that names one. Getters write
// their outputs only on success; a reply shorter than its values gives 18.
#include <cmath>
#include <cstdint>
#include <initializer_list>

#include "controller_api/call_template.h"
#include "controller_api/export_prelude.h"
#include "controller_api/internal_calls.h"
#include "controller_api/lists/list_common.h"
#include "controller_commands/rtcp.h"
#include "motionhost/tob.h"
#include "platform/numeric.h"
#include "wire/bytes.h"

namespace mh::ctrlapi {

namespace {

// Bounds the conversions, joint directions, workpiece offsets and the length of an axis list. The
// calls below spell out elements 0 to 4 by hand, so this number cannot change alone.
constexpr size_t kJoints = ctrlcmd::kRtcpJoints;
// Axis 255 makes the position readers fill one value per axis.
constexpr size_t kAllAxesValues = 64;

using platform::all_finite;

// For the log lines, which also run for refused calls: a null array logs as 0.0 instead of being
// read. A non-null array must reach at least element i.
double at(const double* v, size_t i) { return v == nullptr ? 0.0 : v[i]; }

uint16_t get_one_word(uint16_t c, const ctrlcmd::RowCommand<int32_t(uint16_t, uint16_t*)>& get, uint16_t Crd,
                      uint16_t* out) {
    // The null test sits here for the getters that return one word. They call this after their
    // connection and Crd tests, so those two errors win over a null pointer.
    if (out == nullptr) return kBadArgument;
    return to_status(get(c, Crd, out));
}

uint16_t set_vector(uint16_t c, const ctrlcmd::RtcpSetTriple& set, uint16_t Crd, const double* v) {
    // The pointer is tested before the three values are read. One NaN or infinity refuses the
    // whole vector, so it is not sent in part.
    if (v == nullptr || !all_finite(v, 3)) return kBadArgument;
    return to_status(set(c, Crd, v[0], v[1], v[2]));
}

uint16_t get_vector(uint16_t c, const ctrlcmd::RtcpGetTriple& get, uint16_t Crd, double* v) {
    // The reader gets the addresses of three neighbouring elements, so `v` must have room for
    // three doubles.
    if (v == nullptr) return kBadArgument;
    return to_status(get(c, Crd, &v[0], &v[1], &v[2]));
}

// A conversion: Crd and five f64 in, five f64 back; `out` is written only on success.
uint16_t convert(uint16_t c, const ctrlcmd::RtcpConversion& conversion, uint16_t Crd, const double* in, double* out) {
    // The null tests come first, because all_finite reads five values from `in`. `out` needs room
    // for five as well.
    if (in == nullptr || out == nullptr || !all_finite(in, kJoints)) return kBadArgument;
    return to_status(
        conversion(c, Crd, in[0], in[1], in[2], in[3], in[4], &out[0], &out[1], &out[2], &out[3], &out[4]));
}

// The forward conversion (command 2120) with its call-log line, for the export and the position
// readers built on it.
uint16_t kinematics_forward(uint16_t ConnectNo, uint16_t Crd, const double* joint_pos, double* pos) {
    // Repeats the connection and Crd tests although the position readers have made them already,
    // because the forward export comes here directly.
    uint16_t status;
    // A bad connection number is reported before a bad Crd, and a bad Crd before a bad array. The
    // exports below keep this order, so a caller with several mistakes sees the first one in that
    // order.
    if (!connect_no_valid(ConnectNo)) status = kNotOpen;
    else if (!crd_ok(ConnectNo, Crd)) status = kBadArgument;
    else status = convert(ConnectNo, ctrlcmd::QXTOB_Rtcp_Forward, Crd, joint_pos, pos);
    // Carries the export's name even when a position reader made the call, so one
    // tob_rtcp_get_actual_pos that reaches the conversion logs this line as well as its own. Just
    // the first three of the five joints are shown.
    TOB_CALL_LOG(status,
                 "tob_rtcp_kinematics_forward:ConnectNo:%d,Crd:%d,joint_pos[0]:%f,joint_pos[1]:%f,joint_pos[2]:%f",
                 ConnectNo, Crd, at(joint_pos, 0), at(joint_pos, 1), at(joint_pos, 2));
    return status;
}

// Every axis the encoder reader takes travels to the controller.
bool any_axis(uint16_t, uint16_t) { return true; }

// The joints of the listed axes by `read` (the others 0), converted by the forward
// kinematics; each read and the conversion log their own lines. An axis `readable` turns down
// is refused before the first read. A position read that is not finite is refused by the
// conversion as a caller's joint is: 2, after the reads.
template <class Read>
uint16_t positions_forward(uint16_t c, uint16_t Crd, uint16_t AxisNum, const uint16_t* AxisList, double* out, Read read,
                           bool (*readable)(uint16_t, uint16_t)) {
    // One to five axes are accepted: 0 has nothing to convert and 6 would run past `joint`. The
    // pointers are tested before the list is read.
    if (out == nullptr || AxisList == nullptr || AxisNum < 1 || AxisNum > kJoints) return kBadArgument;
    // Each axis is read as a byte: every one is checked before the first read.
    if (!wire::all_fit<uint8_t>(AxisList, AxisNum)) return kBadArgument;
    // A separate pass ahead of the reads: if the third axis is turned down, the first two have not
    // been read either.
    for (uint16_t i = 0; i < AxisNum; ++i)
        if (!readable(c, AxisList[i])) return kBadArgument;
    // Unlisted joints stay 0: with AxisNum = 3, joint[3] and joint[4] go into the conversion as 0.
    double joint[kJoints] = {};
    // The place in the list decides the joint, not the axis number: AxisList {4, 2} puts axis 4
    // into joint[0] and axis 2 into joint[1].
    for (uint16_t i = 0; i < AxisNum; ++i) {
        // Room for every axis: axis 255 fills one value per axis; the first is the joint.
        double values[kAllAxesValues] = {};
        const uint16_t status = read(c, AxisList[i], values);
        // The first failing read ends the call with its status; the conversion does not run and
        // `out` keeps its content.
        if (status != kOk) return status;
        joint[i] = values[0];
    }
    // `out` receives five values whatever AxisNum is, since the conversion returns a whole
    // position.
    return kinematics_forward(c, Crd, joint, out);
}

}  // namespace

// The exports share one shape: test the connection, test Crd, test the arguments, send, and log on
// the single way out. machine_type goes on as given; its range is not checked here.
MH_API uint16_t tob_rtcp_set_kinematic_type(uint16_t ConnectNo, uint16_t Crd, uint16_t machine_type) {
    uint16_t status;
    if (!connect_no_valid(ConnectNo)) status = kNotOpen;
    else if (!crd_ok(ConnectNo, Crd)) status = kBadArgument;
    else status = to_status(ctrlcmd::QXTOB_Rtcp_SetKinematicType(ConnectNo, Crd, machine_type));
    // Logged after the chain has settled the status, so refused and failed calls are recorded
    // along with those that succeed.
    TOB_CALL_LOG(status, "tob_rtcp_set_kinematic_type:ConnectNo:%d,Crd:%d,machine_type:%d", ConnectNo, Crd,
                 machine_type);
    return status;
}

// A null machine_type gives kBadArgument through get_one_word, but only once the connection and
// Crd have passed.
MH_API uint16_t tob_rtcp_get_kinematic_type(uint16_t ConnectNo, uint16_t Crd, uint16_t* machine_type) {
    uint16_t status;
    if (!connect_no_valid(ConnectNo)) status = kNotOpen;
    else if (!crd_ok(ConnectNo, Crd)) status = kBadArgument;
    else status = get_one_word(ConnectNo, ctrlcmd::QXTOB_Rtcp_GetKinematicType, Crd, machine_type);
    // A null pointer logs as 0, so a 0 in the log has to be read together with the status.
    TOB_CALL_LOG(status, "tob_rtcp_get_kinematic_type:ConnectNo:%d,Crd:%d,machine_type:%d", ConnectNo, Crd,
                 machine_type ? *machine_type : 0);
    return status;
}

// `enable` is not reduced to 0 or 1: a caller's 2 is handed to the command as 2.
MH_API uint16_t tob_rtcp_set_enable(uint16_t ConnectNo, uint16_t Crd, uint16_t enable) {
    uint16_t status;
    if (!connect_no_valid(ConnectNo)) status = kNotOpen;
    else if (!crd_ok(ConnectNo, Crd)) status = kBadArgument;
    else status = to_status(ctrlcmd::QXTOB_Rtcp_SetEnable(ConnectNo, Crd, enable));
    TOB_CALL_LOG(status, "tob_rtcp_set_enable:ConnectNo:%d,Crd:%d,enable:%d", ConnectNo, Crd, enable);
    return status;
}

// Returns the controller's word unchanged, so a caller should test for non-zero unless it knows
// which values the controller uses.
MH_API uint16_t tob_rtcp_get_enable(uint16_t ConnectNo, uint16_t Crd, uint16_t* enable) {
    uint16_t status;
    if (!connect_no_valid(ConnectNo)) status = kNotOpen;
    else if (!crd_ok(ConnectNo, Crd)) status = kBadArgument;
    else status = get_one_word(ConnectNo, ctrlcmd::QXTOB_Rtcp_GetEnable, Crd, enable);
    TOB_CALL_LOG(status, "tob_rtcp_get_enable:ConnectNo:%d,Crd:%d,enable:%d", ConnectNo, Crd, enable ? *enable : 0);
    return status;
}

// Sends the number as it stands, as for the machine type; a value the controller does not know can
// only be turned down by the controller.
MH_API uint16_t tob_rtcp_set_position_type(uint16_t ConnectNo, uint16_t Crd, uint16_t position_type) {
    uint16_t status;
    if (!connect_no_valid(ConnectNo)) status = kNotOpen;
    else if (!crd_ok(ConnectNo, Crd)) status = kBadArgument;
    else status = to_status(ctrlcmd::QXTOB_Rtcp_SetPositionType(ConnectNo, Crd, position_type));
    TOB_CALL_LOG(status, "tob_rtcp_set_position_type:ConnectNo:%d,Crd:%d,position_type:%d", ConnectNo, Crd,
                 position_type);
    return status;
}

// Reads through get_one_word, so the null test and the status mapping are the same as for the
// machine type and the enable word.
MH_API uint16_t tob_rtcp_get_position_type(uint16_t ConnectNo, uint16_t Crd, uint16_t* position_type) {
    uint16_t status;
    if (!connect_no_valid(ConnectNo)) status = kNotOpen;
    else if (!crd_ok(ConnectNo, Crd)) status = kBadArgument;
    else status = get_one_word(ConnectNo, ctrlcmd::QXTOB_Rtcp_GetPositionType, Crd, position_type);
    TOB_CALL_LOG(status, "tob_rtcp_get_position_type:ConnectNo:%d,Crd:%d,position_type:%d", ConnectNo, Crd,
                 position_type ? *position_type : 0);
    return status;
}

// The three vectors are set by separate commands of the same form. Setting one sends nothing about
// the other two, so a change of several vectors is not a single step on the controller.
MH_API uint16_t tob_rtcp_set_vector_a(uint16_t ConnectNo, uint16_t Crd, const double* a_offset) {
    uint16_t status;
    if (!connect_no_valid(ConnectNo)) status = kNotOpen;
    else if (!crd_ok(ConnectNo, Crd)) status = kBadArgument;
    else status = set_vector(ConnectNo, ctrlcmd::QXTOB_Rtcp_SetVectorA, Crd, a_offset);
    // The values are logged even when they were refused, so a NaN that caused kBadArgument can be
    // seen in the line.
    TOB_CALL_LOG(status, "tob_rtcp_set_vector_a:ConnectNo:%d,Crd:%d,a_offset[0]:%f,a_offset[1]:%f,a_offset[2]:%f",
                 ConnectNo, Crd, at(a_offset, 0), at(a_offset, 1), at(a_offset, 2));
    return status;
}

// Fills three doubles on success. As the reader works on the caller's array directly, there is no
// local copy here to check first.
MH_API uint16_t tob_rtcp_get_vector_a(uint16_t ConnectNo, uint16_t Crd, double* a_offset) {
    uint16_t status;
    if (!connect_no_valid(ConnectNo)) status = kNotOpen;
    else if (!crd_ok(ConnectNo, Crd)) status = kBadArgument;
    else status = get_vector(ConnectNo, ctrlcmd::QXTOB_Rtcp_GetVectorA, Crd, a_offset);
    TOB_CALL_LOG(status, "tob_rtcp_get_vector_a:ConnectNo:%d,Crd:%d,a_offset[0]:%f,a_offset[1]:%f,a_offset[2]:%f",
                 ConnectNo, Crd, at(a_offset, 0), at(a_offset, 1), at(a_offset, 2));
    return status;
}

// Same checks as for the first vector: a null array or a value that is not finite gives
// kBadArgument with nothing sent.
MH_API uint16_t tob_rtcp_set_vector_b(uint16_t ConnectNo, uint16_t Crd, const double* b_offset) {
    uint16_t status;
    if (!connect_no_valid(ConnectNo)) status = kNotOpen;
    else if (!crd_ok(ConnectNo, Crd)) status = kBadArgument;
    else status = set_vector(ConnectNo, ctrlcmd::QXTOB_Rtcp_SetVectorB, Crd, b_offset);
    TOB_CALL_LOG(status, "tob_rtcp_set_vector_b:ConnectNo:%d,Crd:%d,b_offset[0]:%f,b_offset[1]:%f,b_offset[2]:%f",
                 ConnectNo, Crd, at(b_offset, 0), at(b_offset, 1), at(b_offset, 2));
    return status;
}

// Must name the command that pairs with tob_rtcp_set_vector_b; the three vector commands have the
// same type, so the compiler would not notice a mix-up.
MH_API uint16_t tob_rtcp_get_vector_b(uint16_t ConnectNo, uint16_t Crd, double* b_offset) {
    uint16_t status;
    if (!connect_no_valid(ConnectNo)) status = kNotOpen;
    else if (!crd_ok(ConnectNo, Crd)) status = kBadArgument;
    else status = get_vector(ConnectNo, ctrlcmd::QXTOB_Rtcp_GetVectorB, Crd, b_offset);
    TOB_CALL_LOG(status, "tob_rtcp_get_vector_b:ConnectNo:%d,Crd:%d,b_offset[0]:%f,b_offset[1]:%f,b_offset[2]:%f",
                 ConnectNo, Crd, at(b_offset, 0), at(b_offset, 1), at(b_offset, 2));
    return status;
}

// The log text holds the call's name and its parameter names as plain text, so renaming either
// means changing the string too.
MH_API uint16_t tob_rtcp_set_vector_c(uint16_t ConnectNo, uint16_t Crd, const double* c_offset) {
    uint16_t status;
    if (!connect_no_valid(ConnectNo)) status = kNotOpen;
    else if (!crd_ok(ConnectNo, Crd)) status = kBadArgument;
    else status = set_vector(ConnectNo, ctrlcmd::QXTOB_Rtcp_SetVectorC, Crd, c_offset);
    TOB_CALL_LOG(status, "tob_rtcp_set_vector_c:ConnectNo:%d,Crd:%d,c_offset[0]:%f,c_offset[1]:%f,c_offset[2]:%f",
                 ConnectNo, Crd, at(c_offset, 0), at(c_offset, 1), at(c_offset, 2));
    return status;
}

// The logged values are read after the command, so on success they are the ones just received from
// the controller.
MH_API uint16_t tob_rtcp_get_vector_c(uint16_t ConnectNo, uint16_t Crd, double* c_offset) {
    uint16_t status;
    if (!connect_no_valid(ConnectNo)) status = kNotOpen;
    else if (!crd_ok(ConnectNo, Crd)) status = kBadArgument;
    else status = get_vector(ConnectNo, ctrlcmd::QXTOB_Rtcp_GetVectorC, Crd, c_offset);
    TOB_CALL_LOG(status, "tob_rtcp_get_vector_c:ConnectNo:%d,Crd:%d,c_offset[0]:%f,c_offset[1]:%f,c_offset[2]:%f",
                 ConnectNo, Crd, at(c_offset, 0), at(c_offset, 1), at(c_offset, 2));
    return status;
}

// Takes three separate numbers instead of an array, so there is no null case; one value that is
// not finite refuses all three.
MH_API uint16_t tob_rtcp_set_rotate_joint_offset(uint16_t ConnectNo, uint16_t Crd, double A, double B, double C) {
    uint16_t status;
    if (!connect_no_valid(ConnectNo)) status = kNotOpen;
    else if (!crd_ok(ConnectNo, Crd)) status = kBadArgument;
    else if (!all_finite({A, B, C})) status = kBadArgument;
    else status = to_status(ctrlcmd::QXTOB_Rtcp_SetRotateJointOffset(ConnectNo, Crd, A, B, C));
    TOB_CALL_LOG(status, "tob_rtcp_set_rotate_joint_offset:ConnectNo:%d,Crd:%d,A:%f,B:%f,C:%f", ConnectNo, Crd, A, B,
                 C);
    return status;
}

// All three pointers are required, unlike the process profile getters, which skip a null one. A
// caller that wants only B still has to pass variables for A and C.
MH_API uint16_t tob_rtcp_get_rotate_joint_offset(uint16_t ConnectNo, uint16_t Crd, double* A, double* B, double* C) {
    uint16_t status;
    if (!connect_no_valid(ConnectNo)) status = kNotOpen;
    else if (!crd_ok(ConnectNo, Crd)) status = kBadArgument;
    else if (A == nullptr || B == nullptr || C == nullptr) status = kBadArgument;
    else status = to_status(ctrlcmd::QXTOB_Rtcp_GetRotateJointOffset(ConnectNo, Crd, A, B, C));
    TOB_CALL_LOG(status, "tob_rtcp_get_rotate_joint_offset:ConnectNo:%d,Crd:%d,A:%f,B:%f,C:%f", ConnectNo, Crd,
                 A ? *A : 0.0, B ? *B : 0.0, C ? *C : 0.0);
    return status;
}

// `dir` must hold five values, one for each joint. They are passed on as given: no test limits
// them to 1 and -1.
MH_API uint16_t tob_rtcp_set_joints_direction(uint16_t ConnectNo, uint16_t Crd, const int32_t* dir) {
    uint16_t status;
    if (!connect_no_valid(ConnectNo)) status = kNotOpen;
    else if (!crd_ok(ConnectNo, Crd)) status = kBadArgument;
    else if (dir == nullptr) status = kBadArgument;
    else {
        status =
            to_status(ctrlcmd::QXTOB_Rtcp_SetJointsDirection(ConnectNo, Crd, dir[0], dir[1], dir[2], dir[3], dir[4]));
    }
    // Shows the first of the five directions; the other four travel but do not appear in the log.
    TOB_CALL_LOG(status, "tob_rtcp_set_joints_direction:ConnectNo:%d,Crd:%d,dir[0]:%d", ConnectNo, Crd,
                 dir ? dir[0] : 0);
    return status;
}

MH_API uint16_t tob_rtcp_get_joints_direction(uint16_t ConnectNo, uint16_t Crd, int32_t* dir) {
    uint16_t status;
    if (!connect_no_valid(ConnectNo)) status = kNotOpen;
    else if (!crd_ok(ConnectNo, Crd)) status = kBadArgument;
    else if (dir == nullptr) status = kBadArgument;
    else {
        // All five directions or none: a list that carries fewer is short.
        uint32_t values[kJoints] = {};
        // Receives how many values the reply carried. It is needed because a list may come back
        // shorter than five with a status of success.
        uint32_t n = 0;
        status = to_status(ctrlcmd::QXTOB_Rtcp_GetJointsDirection(ConnectNo, Crd, values, &n));
        // With n = 3, for example, the status becomes the short-reply error and `dir` is not
        // touched. Without this test, the zeros in values[3] and values[4] would pass for
        // directions.
        if (status == kOk && n < kJoints) status = to_status(ctrlcmd::kBadReplyLength);
        // Tested again because the line before may have turned success into an error. The cast
        // keeps the bits, so a word of 0xFFFFFFFF comes out as -1.
        if (status == kOk)
            for (size_t i = 0; i < kJoints; ++i) dir[i] = static_cast<int32_t>(values[i]);
    }
    TOB_CALL_LOG(status, "tob_rtcp_get_joints_direction:ConnectNo:%d,Crd:%d,dir[0]:%d", ConnectNo, Crd,
                 dir ? dir[0] : 0);
    return status;
}

// The single value goes through the same finite test as the arrays, by way of a one-element list.
// Sign and size are not tested, so 0 and negative lengths are sent.
MH_API uint16_t tob_rtcp_set_tool_length(uint16_t ConnectNo, uint16_t Crd, double tool) {
    uint16_t status;
    if (!connect_no_valid(ConnectNo)) status = kNotOpen;
    else if (!crd_ok(ConnectNo, Crd)) status = kBadArgument;
    else if (!all_finite({tool})) status = kBadArgument;
    else status = to_status(ctrlcmd::QXTOB_Rtcp_SetToolLength(ConnectNo, Crd, tool));
    TOB_CALL_LOG(status, "tob_rtcp_set_tool_length:ConnectNo:%d,Crd:%d,tool:%f", ConnectNo, Crd, tool);
    return status;
}

// The null test has to come before the command, which is given the caller's pointer to write
// through.
MH_API uint16_t tob_rtcp_get_tool_length(uint16_t ConnectNo, uint16_t Crd, double* tool) {
    uint16_t status;
    if (!connect_no_valid(ConnectNo)) status = kNotOpen;
    else if (!crd_ok(ConnectNo, Crd)) status = kBadArgument;
    else if (tool == nullptr) status = kBadArgument;
    else status = to_status(ctrlcmd::QXTOB_Rtcp_GetToolLength(ConnectNo, Crd, tool));
    TOB_CALL_LOG(status, "tob_rtcp_get_tool_length:ConnectNo:%d,Crd:%d,tool:%f", ConnectNo, Crd, tool ? *tool : 0.0);
    return status;
}

// Speed and acceleration travel in one command, so each call replaces both. To change one, first
// read the pair with tob_rtcp_get_max_rotate_param and send the other back unchanged.
MH_API uint16_t tob_rtcp_set_max_rotate_param(uint16_t ConnectNo, uint16_t Crd, double rotate_speed,
                                              double rotate_acc) {
    uint16_t status;
    if (!connect_no_valid(ConnectNo)) status = kNotOpen;
    else if (!crd_ok(ConnectNo, Crd)) status = kBadArgument;
    else if (!all_finite({rotate_speed, rotate_acc})) status = kBadArgument;
    else status = to_status(ctrlcmd::QXTOB_Rtcp_SetMaxRotateParam(ConnectNo, Crd, rotate_speed, rotate_acc));
    TOB_CALL_LOG(status, "tob_rtcp_set_max_rotate_param:ConnectNo:%d,Crd:%d,rotate_speed:%f,rotate_acc:%f", ConnectNo,
                 Crd, rotate_speed, rotate_acc);
    return status;
}

// Both pointers are required, even if the caller needs one of the limits.
MH_API uint16_t tob_rtcp_get_max_rotate_param(uint16_t ConnectNo, uint16_t Crd, double* rotate_speed,
                                              double* rotate_acc) {
    uint16_t status;
    if (!connect_no_valid(ConnectNo)) status = kNotOpen;
    else if (!crd_ok(ConnectNo, Crd)) status = kBadArgument;
    else if (rotate_speed == nullptr || rotate_acc == nullptr) status = kBadArgument;
    else status = to_status(ctrlcmd::QXTOB_Rtcp_GetMaxRotateParam(ConnectNo, Crd, rotate_speed, rotate_acc));
    TOB_CALL_LOG(status, "tob_rtcp_get_max_rotate_param:ConnectNo:%d,Crd:%d,rotate_speed:%f,rotate_acc:%f", ConnectNo,
                 Crd, rotate_speed ? *rotate_speed : 0.0, rotate_acc ? *rotate_acc : 0.0);
    return status;
}

// The switch and the index go out together: a call meant to change only `enable` also sends a
// workpiece_index, so pass the current one.
MH_API uint16_t tob_rtcp_set_workpiece_mode(uint16_t ConnectNo, uint16_t Crd, uint16_t enable,
                                            uint16_t workpiece_index) {
    uint16_t status;
    if (!connect_no_valid(ConnectNo)) status = kNotOpen;
    else if (!crd_ok(ConnectNo, Crd)) status = kBadArgument;
    else status = to_status(ctrlcmd::QXTOB_Rtcp_SetWorkpieceMode(ConnectNo, Crd, enable, workpiece_index));
    TOB_CALL_LOG(status, "tob_rtcp_set_workpiece_mode:ConnectNo:%d,Crd:%d,enable:%d,workpiece_index:%d", ConnectNo, Crd,
                 enable, workpiece_index);
    return status;
}

// Reads the pair that the setter sends, which makes it the source for the half a caller wants to
// keep.
MH_API uint16_t tob_rtcp_get_workpiece_mode(uint16_t ConnectNo, uint16_t Crd, uint16_t* enable,
                                            uint16_t* workpiece_index) {
    uint16_t status;
    if (!connect_no_valid(ConnectNo)) status = kNotOpen;
    else if (!crd_ok(ConnectNo, Crd)) status = kBadArgument;
    else if (enable == nullptr || workpiece_index == nullptr) status = kBadArgument;
    else status = to_status(ctrlcmd::QXTOB_Rtcp_GetWorkpieceMode(ConnectNo, Crd, enable, workpiece_index));
    TOB_CALL_LOG(status, "tob_rtcp_get_workpiece_mode:ConnectNo:%d,Crd:%d,enable:%d,workpiece_index:%d", ConnectNo, Crd,
                 enable ? *enable : 0, workpiece_index ? *workpiece_index : 0);
    return status;
}

// `offset` must hold five values. The index is sent as given and is not compared with the one
// selected by tob_rtcp_set_workpiece_mode.
MH_API uint16_t tob_rtcp_set_workpiece_offset(uint16_t ConnectNo, uint16_t Crd, uint16_t workpiece_index,
                                              const double* offset) {
    uint16_t status;
    if (!connect_no_valid(ConnectNo)) status = kNotOpen;
    else if (!crd_ok(ConnectNo, Crd)) status = kBadArgument;
    else if (offset == nullptr || !all_finite(offset, kJoints)) status = kBadArgument;
    else
        status = to_status(ctrlcmd::QXTOB_Rtcp_SetWorkpieceOffset(ConnectNo, Crd, workpiece_index, offset[0], offset[1],
                                                                  offset[2], offset[3], offset[4]));
    // Five offsets are sent but the line shows the first three, so a wrong fourth or fifth value
    // will not be visible here.
    TOB_CALL_LOG(status,
                 "tob_rtcp_set_workpiece_offset:ConnectNo:%d,Crd:%d,workpiece_index:%d,offset[0]:%f,offset[1]:%f,"
                 "offset[2]:%f",
                 ConnectNo, Crd, workpiece_index, at(offset, 0), at(offset, 1), at(offset, 2));
    return status;
}

// The index chooses which workpiece to read and goes to the controller with the request; the five
// values come back into `offset`, which needs room for them all.
MH_API uint16_t tob_rtcp_get_workpiece_offset(uint16_t ConnectNo, uint16_t Crd, uint16_t workpiece_index,
                                              double* offset) {
    uint16_t status;
    if (!connect_no_valid(ConnectNo)) status = kNotOpen;
    else if (!crd_ok(ConnectNo, Crd)) status = kBadArgument;
    else if (offset == nullptr) status = kBadArgument;
    else
        status = to_status(ctrlcmd::QXTOB_Rtcp_GetWorkpieceOffset(ConnectNo, Crd, workpiece_index, &offset[0],
                                                                  &offset[1], &offset[2], &offset[3], &offset[4]));
    TOB_CALL_LOG(status,
                 "tob_rtcp_get_workpiece_offset:ConnectNo:%d,Crd:%d,workpiece_index:%d,offset[0]:%f,offset[1]:%f,"
                 "offset[2]:%f",
                 ConnectNo, Crd, workpiece_index, at(offset, 0), at(offset, 1), at(offset, 2));
    return status;
}

MH_API uint16_t tob_rtcp_kinematics_forward(uint16_t ConnectNo, uint16_t Crd, const double* joint_pos, double* pos) {
    // Kept this thin so that the export and the position readers share the same checks and the
    // same log line.
    return kinematics_forward(ConnectNo, Crd, joint_pos, pos);
}

// Uses a second forward command with the same five values in and out. It does not go through
// kinematics_forward, which is tied to the first command and logs under that export's name.
MH_API uint16_t tob_rtcp_kinematics_forward_ex(uint16_t ConnectNo, uint16_t Crd, const double* joint_pos, double* pos) {
    uint16_t status;
    if (!connect_no_valid(ConnectNo)) status = kNotOpen;
    else if (!crd_ok(ConnectNo, Crd)) status = kBadArgument;
    else status = convert(ConnectNo, ctrlcmd::QXTOB_Rtcp_ForwardSecond, Crd, joint_pos, pos);
    TOB_CALL_LOG(status,
                 "tob_rtcp_kinematics_forward_ex:ConnectNo:%d,Crd:%d,joint_pos[0]:%f,joint_pos[1]:%f,"
                 "joint_pos[2]:%f",
                 ConnectNo, Crd, at(joint_pos, 0), at(joint_pos, 1), at(joint_pos, 2));
    return status;
}

// The conversion in the other direction: five axis positions in, five joints out, with the same
// refusal of null arrays and non-finite input.
MH_API uint16_t tob_rtcp_kinematics_inverse(uint16_t ConnectNo, uint16_t Crd, const double* axis_pos, double* joint) {
    uint16_t status;
    if (!connect_no_valid(ConnectNo)) status = kNotOpen;
    else if (!crd_ok(ConnectNo, Crd)) status = kBadArgument;
    else status = convert(ConnectNo, ctrlcmd::QXTOB_Rtcp_Inverse, Crd, axis_pos, joint);
    // Logs the input positions, not the joints that were computed; the forward conversions log
    // their input in the same way.
    TOB_CALL_LOG(status, "tob_rtcp_kinematics_inverse:ConnectNo:%d,Crd:%d,axis_pos[0]:%f,axis_pos[1]:%f,axis_pos[2]:%f",
                 ConnectNo, Crd, at(axis_pos, 0), at(axis_pos, 1), at(axis_pos, 2));
    return status;
}

// Reads the encoder position of each listed axis, then has the controller convert them. actual_pos
// must have room for five values even when AxisNum is 1. The axes are read one after another, so
// on a moving machine the joints belong to slightly different moments.
MH_API uint16_t tob_rtcp_get_actual_pos(uint16_t ConnectNo, uint16_t Crd, uint16_t AxisNum, const uint16_t* AxisList,
                                        double* actual_pos) {
    uint16_t status;
    if (!connect_no_valid(ConnectNo)) status = kNotOpen;
    else if (!crd_ok(ConnectNo, Crd)) status = kBadArgument;
    else status = positions_forward(ConnectNo, Crd, AxisNum, AxisList, actual_pos, get_encoder_unit, any_axis);
    // Reads five elements of actual_pos whatever AxisNum is, which is one more reason for the
    // caller's array to hold five.
    TOB_CALL_LOG(status,
                 "tob_rtcp_get_actual_pos:ConnectNo:%d,Crd:%d,AxisNum:%d,actual_pos[0]:%f,actual_pos[1]:%f,"
                 "actual_pos[2]:%f,actual_pos[3]:%f,actual_pos[4]:%f",
                 ConnectNo, Crd, AxisNum, at(actual_pos, 0), at(actual_pos, 1), at(actual_pos, 2), at(actual_pos, 3),
                 at(actual_pos, 4));
    return status;
}

// Differs from tob_rtcp_get_actual_pos in its reader and in its axis test: position_unit_readable
// may turn down an axis that the encoder reader would accept, and then no axis is read.
// command_pos needs room for five values here too.
MH_API uint16_t tob_rtcp_get_command_pos(uint16_t ConnectNo, uint16_t Crd, uint16_t AxisNum, const uint16_t* AxisList,
                                         double* command_pos) {
    uint16_t status;
    if (!connect_no_valid(ConnectNo)) status = kNotOpen;
    else if (!crd_ok(ConnectNo, Crd)) status = kBadArgument;
    else
        status = positions_forward(ConnectNo, Crd, AxisNum, AxisList, command_pos, get_position_unit,
                                   position_unit_readable);
    // Written after the lines of the single reads and of the conversion, so in the log it closes
    // the group that belongs to this call.
    TOB_CALL_LOG(status,
                 "tob_rtcp_get_command_pos:ConnectNo:%d,Crd:%d,AxisNum:%d,command_pos[0]:%f,command_pos[1]:%f,"
                 "command_pos[2]:%f,command_pos[3]:%f,command_pos[4]:%f",
                 ConnectNo, Crd, AxisNum, at(command_pos, 0), at(command_pos, 1), at(command_pos, 2),
                 at(command_pos, 3), at(command_pos, 4));
    return status;
}

}  // namespace mh::ctrlapi
