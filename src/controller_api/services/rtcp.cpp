// RTCP kinematics of a five-axis coordinate system: the model the controller holds (machine
// type, on/off, vectors, rotary joint offsets, joint directions, tool length, position type,
// rotary limits, workpiece mode and offsets) and the conversions it computes. The host passes the
// values through: f64 values travel as four 16-bit words each, low word first. Getters write
// their outputs only on success; a reply shorter than its values gives 18.
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <vector>

#include "controller_api/call_template.h"
#include "controller_commands/generic.h"
#include "controller_commands/rtcp.h"
#include "controller_commands/status.h"
#include "motionhost/tob.h"

namespace mh::ctrlapi {
namespace {

namespace cmd {
constexpr uint16_t kSetKinematicType = 2100;
constexpr uint16_t kGetKinematicType = 2101;
constexpr uint16_t kSetEnable = 2102;
constexpr uint16_t kGetEnable = 2103;
constexpr uint16_t kSetVectorA = 2104;
constexpr uint16_t kGetVectorA = 2105;
constexpr uint16_t kSetVectorB = 2106;
constexpr uint16_t kGetVectorB = 2107;
constexpr uint16_t kSetVectorC = 2108;
constexpr uint16_t kGetVectorC = 2109;
constexpr uint16_t kSetRotateJointOffset = 2110;
constexpr uint16_t kGetRotateJointOffset = 2111;
constexpr uint16_t kSetJointsDirection = 2112;
constexpr uint16_t kGetJointsDirection = 2113;
constexpr uint16_t kSetToolLength = 2114;
constexpr uint16_t kGetToolLength = 2115;
constexpr uint16_t kSetPositionType = 2118;
constexpr uint16_t kGetPositionType = 2119;
constexpr uint16_t kForward = 2120;
constexpr uint16_t kInverse = 2121;
constexpr uint16_t kSetMaxRotateParam = 2122;
constexpr uint16_t kGetMaxRotateParam = 2123;
constexpr uint16_t kSetWorkpieceMode = 2124;
constexpr uint16_t kGetWorkpieceMode = 2125;
constexpr uint16_t kSetWorkpieceOffset = 2126;
constexpr uint16_t kForwardSecond = 2128;
}  // namespace cmd

constexpr size_t kJoints = 5;
// The most 16-bit words a reply carries.
constexpr uint32_t kMaxReplyWords = 1024;
// Axis 255 makes the position readers fill one value per axis.
constexpr size_t kAllAxesValues = 64;

bool all_finite(std::initializer_list<double> values) {
    for (double v : values)
        if (!std::isfinite(v)) return false;
    return true;
}
bool all_finite(const double* values, size_t n) {
    for (size_t i = 0; i < n; ++i)
        if (!std::isfinite(values[i])) return false;
    return true;
}

// Request words: Crd, then 16-bit values and f64 values (four words each, low word first).
class Words {
public:
    explicit Words(uint16_t Crd) { words_.push_back(Crd); }
    Words& u16(uint16_t v) {
        words_.push_back(v);
        return *this;
    }
    Words& f64(double v) {
        const uint64_t bits = std::bit_cast<uint64_t>(v);
        for (int i = 0; i < 4; ++i) words_.push_back(static_cast<uint16_t>(bits >> (16 * i)));
        return *this;
    }
    Words& f64s(const double* v, size_t n) {
        for (size_t i = 0; i < n; ++i) f64(v[i]);
        return *this;
    }
    uint16_t send(uint16_t c, uint16_t command) const {
        return to_status(ctrlcmd::QXTOB_System_SendCmdU16Array(c, command, words_.data(),
                                                               static_cast<uint32_t>(words_.size())));
    }
    const std::vector<uint16_t>& words() const { return words_; }

private:
    std::vector<uint16_t> words_;
};

// The reply words of a getter that sends only Crd; fewer than `need` gives 18.
struct ReplyWords {
    std::array<uint16_t, kMaxReplyWords> w{};
    uint16_t get(uint16_t c, uint16_t command, uint16_t Crd, uint32_t need) {
        uint32_t n = 0;
        const uint16_t status =
            to_status(ctrlcmd::QXTOB_System_GetU16ArrayByU16(c, command, Crd, w.data(), kMaxReplyWords, &n));
        if (status != kOk) return status;
        return n < need ? to_status(ctrlcmd::kBadReplyLength) : kOk;
    }
    double f64(size_t word) const {
        uint64_t bits = 0;
        for (size_t i = 0; i < 4; ++i) bits |= static_cast<uint64_t>(w[word + i]) << (16 * i);
        return std::bit_cast<double>(bits);
    }
};

uint16_t get_one_word(uint16_t c, uint16_t command, uint16_t Crd, uint16_t* out) {
    if (out == nullptr) return kBadArgument;
    ReplyWords r;
    const uint16_t status = r.get(c, command, Crd, 1);
    if (status == kOk) *out = r.w[0];
    return status;
}

uint16_t get_f64s(uint16_t c, uint16_t command, uint16_t Crd, std::initializer_list<double*> outs) {
    for (double* p : outs)
        if (p == nullptr) return kBadArgument;
    ReplyWords r;
    const uint16_t status = r.get(c, command, Crd, static_cast<uint32_t>(4 * outs.size()));
    if (status != kOk) return status;
    size_t word = 0;
    for (double* p : outs) {
        *p = r.f64(word);
        word += 4;
    }
    return kOk;
}

uint16_t set_vector(uint16_t c, uint16_t command, uint16_t Crd, const double* v) {
    if (v == nullptr || !all_finite(v, 3)) return kBadArgument;
    return Words(Crd).f64s(v, 3).send(c, command);
}

uint16_t get_vector(uint16_t c, uint16_t command, uint16_t Crd, double* v) {
    if (v == nullptr) return kBadArgument;
    return get_f64s(c, command, Crd, {&v[0], &v[1], &v[2]});
}

// A conversion: Crd and five f64 in, five f64 back; `out` is written only on success.
uint16_t convert(uint16_t c, uint16_t command, uint16_t Crd, const double* in, double* out) {
    if (in == nullptr || out == nullptr || !all_finite(in, kJoints)) return kBadArgument;
    Words request(Crd);
    request.f64s(in, kJoints);
    std::array<uint8_t, 2 * kMaxReplyWords> reply{};
    uint32_t n = 0;
    const uint16_t status = to_status(ctrlcmd::QXTOB_System_QueryBytesByU16Array(
        c, command, request.words().data(), static_cast<uint32_t>(request.words().size()), reply.data(),
        static_cast<uint32_t>(reply.size()), &n));
    if (status != kOk) return status;
    if (n < 8 * kJoints) return to_status(ctrlcmd::kBadReplyLength);
    for (size_t i = 0; i < kJoints; ++i) {
        uint64_t bits = 0;
        for (size_t b = 0; b < 8; ++b) bits |= static_cast<uint64_t>(reply[8 * i + b]) << (8 * b);
        out[i] = std::bit_cast<double>(bits);
    }
    return kOk;
}

// The joints of the listed axes by `read` (the others 0), converted by the forward kinematics.
template <class Read>
uint16_t positions_forward(uint16_t c, uint16_t Crd, uint16_t AxisNum, const uint16_t* AxisList, double* out,
                           Read read) {
    if (out == nullptr || AxisList == nullptr || AxisNum < 1 || AxisNum > kJoints) return kBadArgument;
    double joint[kJoints] = {};
    for (uint16_t i = 0; i < AxisNum; ++i) {
        // Room for every axis: axis 255 fills one value per axis; the first is the joint.
        double values[kAllAxesValues] = {};
        const uint16_t status = read(c, AxisList[i], values);
        if (status != kOk) return status;
        joint[i] = values[0];
    }
    return convert(c, cmd::kForward, Crd, joint, out);
}

double at(const double* v, size_t i) { return v == nullptr ? 0.0 : v[i]; }

}  // namespace
}  // namespace mh::ctrlapi

using namespace mh::ctrlapi;

MH_API uint16_t tob_rtcp_set_kinematic_type(uint16_t ConnectNo, uint16_t Crd, uint16_t machine_type) {
    uint16_t status;
    if (!connect_no_valid(ConnectNo)) status = kNotOpen;
    else status = Words(Crd).u16(machine_type).send(ConnectNo, cmd::kSetKinematicType);
    TOB_CALL_LOG(status, "tob_rtcp_set_kinematic_type:ConnectNo:%d,Crd:%d,machine_type:%d", ConnectNo, Crd,
                 machine_type);
    return status;
}

MH_API uint16_t tob_rtcp_get_kinematic_type(uint16_t ConnectNo, uint16_t Crd, uint16_t* machine_type) {
    uint16_t status;
    if (!connect_no_valid(ConnectNo)) status = kNotOpen;
    else status = get_one_word(ConnectNo, cmd::kGetKinematicType, Crd, machine_type);
    TOB_CALL_LOG(status, "tob_rtcp_get_kinematic_type:ConnectNo:%d,Crd:%d,machine_type:%d", ConnectNo, Crd,
                 machine_type ? *machine_type : 0);
    return status;
}

MH_API uint16_t tob_rtcp_set_enable(uint16_t ConnectNo, uint16_t Crd, uint16_t enable) {
    uint16_t status;
    if (!connect_no_valid(ConnectNo)) status = kNotOpen;
    else status = Words(Crd).u16(enable).send(ConnectNo, cmd::kSetEnable);
    TOB_CALL_LOG(status, "tob_rtcp_set_enable:ConnectNo:%d,Crd:%d,enable:%d", ConnectNo, Crd, enable);
    return status;
}

MH_API uint16_t tob_rtcp_get_enable(uint16_t ConnectNo, uint16_t Crd, uint16_t* enable) {
    uint16_t status;
    if (!connect_no_valid(ConnectNo)) status = kNotOpen;
    else status = get_one_word(ConnectNo, cmd::kGetEnable, Crd, enable);
    TOB_CALL_LOG(status, "tob_rtcp_get_enable:ConnectNo:%d,Crd:%d,enable:%d", ConnectNo, Crd, enable ? *enable : 0);
    return status;
}

MH_API uint16_t tob_rtcp_set_position_type(uint16_t ConnectNo, uint16_t Crd, uint16_t position_type) {
    uint16_t status;
    if (!connect_no_valid(ConnectNo)) status = kNotOpen;
    else status = Words(Crd).u16(position_type).send(ConnectNo, cmd::kSetPositionType);
    TOB_CALL_LOG(status, "tob_rtcp_set_position_type:ConnectNo:%d,Crd:%d,position_type:%d", ConnectNo, Crd,
                 position_type);
    return status;
}

MH_API uint16_t tob_rtcp_get_position_type(uint16_t ConnectNo, uint16_t Crd, uint16_t* position_type) {
    uint16_t status;
    if (!connect_no_valid(ConnectNo)) status = kNotOpen;
    else status = get_one_word(ConnectNo, cmd::kGetPositionType, Crd, position_type);
    TOB_CALL_LOG(status, "tob_rtcp_get_position_type:ConnectNo:%d,Crd:%d,position_type:%d", ConnectNo, Crd,
                 position_type ? *position_type : 0);
    return status;
}

MH_API uint16_t tob_rtcp_set_vector_a(uint16_t ConnectNo, uint16_t Crd, const double* a_offset) {
    uint16_t status;
    if (!connect_no_valid(ConnectNo)) status = kNotOpen;
    else status = set_vector(ConnectNo, cmd::kSetVectorA, Crd, a_offset);
    TOB_CALL_LOG(status, "tob_rtcp_set_vector_a:ConnectNo:%d,Crd:%d,a_offset[0]:%f,a_offset[1]:%f,a_offset[2]:%f",
                 ConnectNo, Crd, at(a_offset, 0), at(a_offset, 1), at(a_offset, 2));
    return status;
}

MH_API uint16_t tob_rtcp_get_vector_a(uint16_t ConnectNo, uint16_t Crd, double* a_offset) {
    uint16_t status;
    if (!connect_no_valid(ConnectNo)) status = kNotOpen;
    else status = get_vector(ConnectNo, cmd::kGetVectorA, Crd, a_offset);
    TOB_CALL_LOG(status, "tob_rtcp_get_vector_a:ConnectNo:%d,Crd:%d,a_offset[0]:%f,a_offset[1]:%f,a_offset[2]:%f",
                 ConnectNo, Crd, at(a_offset, 0), at(a_offset, 1), at(a_offset, 2));
    return status;
}

MH_API uint16_t tob_rtcp_set_vector_b(uint16_t ConnectNo, uint16_t Crd, const double* b_offset) {
    uint16_t status;
    if (!connect_no_valid(ConnectNo)) status = kNotOpen;
    else status = set_vector(ConnectNo, cmd::kSetVectorB, Crd, b_offset);
    TOB_CALL_LOG(status, "tob_rtcp_set_vector_b:ConnectNo:%d,Crd:%d,b_offset[0]:%f,b_offset[1]:%f,b_offset[2]:%f",
                 ConnectNo, Crd, at(b_offset, 0), at(b_offset, 1), at(b_offset, 2));
    return status;
}

MH_API uint16_t tob_rtcp_get_vector_b(uint16_t ConnectNo, uint16_t Crd, double* b_offset) {
    uint16_t status;
    if (!connect_no_valid(ConnectNo)) status = kNotOpen;
    else status = get_vector(ConnectNo, cmd::kGetVectorB, Crd, b_offset);
    TOB_CALL_LOG(status, "tob_rtcp_get_vector_b:ConnectNo:%d,Crd:%d,b_offset[0]:%f,b_offset[1]:%f,b_offset[2]:%f",
                 ConnectNo, Crd, at(b_offset, 0), at(b_offset, 1), at(b_offset, 2));
    return status;
}

MH_API uint16_t tob_rtcp_set_vector_c(uint16_t ConnectNo, uint16_t Crd, const double* c_offset) {
    uint16_t status;
    if (!connect_no_valid(ConnectNo)) status = kNotOpen;
    else status = set_vector(ConnectNo, cmd::kSetVectorC, Crd, c_offset);
    TOB_CALL_LOG(status, "tob_rtcp_set_vector_c:ConnectNo:%d,Crd:%d,c_offset[0]:%f,c_offset[1]:%f,c_offset[2]:%f",
                 ConnectNo, Crd, at(c_offset, 0), at(c_offset, 1), at(c_offset, 2));
    return status;
}

MH_API uint16_t tob_rtcp_get_vector_c(uint16_t ConnectNo, uint16_t Crd, double* c_offset) {
    uint16_t status;
    if (!connect_no_valid(ConnectNo)) status = kNotOpen;
    else status = get_vector(ConnectNo, cmd::kGetVectorC, Crd, c_offset);
    TOB_CALL_LOG(status, "tob_rtcp_get_vector_c:ConnectNo:%d,Crd:%d,c_offset[0]:%f,c_offset[1]:%f,c_offset[2]:%f",
                 ConnectNo, Crd, at(c_offset, 0), at(c_offset, 1), at(c_offset, 2));
    return status;
}

MH_API uint16_t tob_rtcp_set_rotate_joint_offset(uint16_t ConnectNo, uint16_t Crd, double A, double B, double C) {
    uint16_t status;
    if (!connect_no_valid(ConnectNo)) status = kNotOpen;
    else if (!all_finite({A, B, C})) status = kBadArgument;
    else status = Words(Crd).f64(A).f64(B).f64(C).send(ConnectNo, cmd::kSetRotateJointOffset);
    TOB_CALL_LOG(status, "tob_rtcp_set_rotate_joint_offset:ConnectNo:%d,Crd:%d,A:%f,B:%f,C:%f", ConnectNo, Crd, A,
                 B, C);
    return status;
}

MH_API uint16_t tob_rtcp_get_rotate_joint_offset(uint16_t ConnectNo, uint16_t Crd, double* A, double* B, double* C) {
    uint16_t status;
    if (!connect_no_valid(ConnectNo)) status = kNotOpen;
    else status = get_f64s(ConnectNo, cmd::kGetRotateJointOffset, Crd, {A, B, C});
    TOB_CALL_LOG(status, "tob_rtcp_get_rotate_joint_offset:ConnectNo:%d,Crd:%d,A:%f,B:%f,C:%f", ConnectNo, Crd,
                 A ? *A : 0.0, B ? *B : 0.0, C ? *C : 0.0);
    return status;
}

MH_API uint16_t tob_rtcp_set_joints_direction(uint16_t ConnectNo, uint16_t Crd, const int32_t* dir) {
    uint16_t status;
    if (!connect_no_valid(ConnectNo)) status = kNotOpen;
    else if (dir == nullptr) status = kBadArgument;
    else {
        const int32_t values[kJoints + 1] = {Crd, dir[0], dir[1], dir[2], dir[3], dir[4]};
        status = to_status(mh::ctrlcmd::QXTOB_System_SendCmdI32Array(ConnectNo, cmd::kSetJointsDirection, values,
                                                                     kJoints + 1));
    }
    TOB_CALL_LOG(status, "tob_rtcp_set_joints_direction:ConnectNo:%d,Crd:%d,dir[0]:%d", ConnectNo, Crd,
                 dir ? dir[0] : 0);
    return status;
}

MH_API uint16_t tob_rtcp_get_joints_direction(uint16_t ConnectNo, uint16_t Crd, int32_t* dir) {
    uint16_t status;
    if (!connect_no_valid(ConnectNo)) status = kNotOpen;
    else if (dir == nullptr) status = kBadArgument;
    else {
        // What the reply carries, the rest zeros; all five are stored whatever the status.
        uint32_t values[kJoints] = {};
        uint32_t n = 0;
        status = to_status(mh::ctrlcmd::QXTOB_System_GetDwordListByU8(
            ConnectNo, cmd::kGetJointsDirection, static_cast<uint8_t>(Crd), values, kJoints, &n));
        for (size_t i = 0; i < kJoints; ++i)
            dir[i] = status == kOk && i < n ? static_cast<int32_t>(values[i]) : 0;
    }
    TOB_CALL_LOG(status, "tob_rtcp_get_joints_direction:ConnectNo:%d,Crd:%d,dir[0]:%d", ConnectNo, Crd,
                 dir ? dir[0] : 0);
    return status;
}

MH_API uint16_t tob_rtcp_set_tool_length(uint16_t ConnectNo, uint16_t Crd, double tool) {
    uint16_t status;
    if (!connect_no_valid(ConnectNo)) status = kNotOpen;
    else if (!all_finite({tool})) status = kBadArgument;
    else status = Words(Crd).f64(tool).send(ConnectNo, cmd::kSetToolLength);
    TOB_CALL_LOG(status, "tob_rtcp_set_tool_length:ConnectNo:%d,Crd:%d,tool:%f", ConnectNo, Crd, tool);
    return status;
}

MH_API uint16_t tob_rtcp_get_tool_length(uint16_t ConnectNo, uint16_t Crd, double* tool) {
    uint16_t status;
    if (!connect_no_valid(ConnectNo)) status = kNotOpen;
    else status = get_f64s(ConnectNo, cmd::kGetToolLength, Crd, {tool});
    TOB_CALL_LOG(status, "tob_rtcp_get_tool_length:ConnectNo:%d,Crd:%d,tool:%f", ConnectNo, Crd, tool ? *tool : 0.0);
    return status;
}

MH_API uint16_t tob_rtcp_set_max_rotate_param(uint16_t ConnectNo, uint16_t Crd, double rotate_speed,
                                              double rotate_acc) {
    uint16_t status;
    if (!connect_no_valid(ConnectNo)) status = kNotOpen;
    else if (!all_finite({rotate_speed, rotate_acc})) status = kBadArgument;
    else status = Words(Crd).f64(rotate_speed).f64(rotate_acc).send(ConnectNo, cmd::kSetMaxRotateParam);
    TOB_CALL_LOG(status, "tob_rtcp_set_max_rotate_param:ConnectNo:%d,Crd:%d,rotate_speed:%f,rotate_acc:%f",
                 ConnectNo, Crd, rotate_speed, rotate_acc);
    return status;
}

MH_API uint16_t tob_rtcp_get_max_rotate_param(uint16_t ConnectNo, uint16_t Crd, double* rotate_speed,
                                              double* rotate_acc) {
    uint16_t status;
    if (!connect_no_valid(ConnectNo)) status = kNotOpen;
    else status = get_f64s(ConnectNo, cmd::kGetMaxRotateParam, Crd, {rotate_speed, rotate_acc});
    TOB_CALL_LOG(status, "tob_rtcp_get_max_rotate_param:ConnectNo:%d,Crd:%d,rotate_speed:%f,rotate_acc:%f",
                 ConnectNo, Crd, rotate_speed ? *rotate_speed : 0.0, rotate_acc ? *rotate_acc : 0.0);
    return status;
}

MH_API uint16_t tob_rtcp_set_workpiece_mode(uint16_t ConnectNo, uint16_t Crd, uint16_t enable,
                                            uint16_t workpiece_index) {
    uint16_t status;
    if (!connect_no_valid(ConnectNo)) status = kNotOpen;
    else status = Words(Crd).u16(enable).u16(workpiece_index).send(ConnectNo, cmd::kSetWorkpieceMode);
    TOB_CALL_LOG(status, "tob_rtcp_set_workpiece_mode:ConnectNo:%d,Crd:%d,enable:%d,workpiece_index:%d", ConnectNo,
                 Crd, enable, workpiece_index);
    return status;
}

MH_API uint16_t tob_rtcp_get_workpiece_mode(uint16_t ConnectNo, uint16_t Crd, uint16_t* enable,
                                            uint16_t* workpiece_index) {
    uint16_t status;
    if (!connect_no_valid(ConnectNo)) status = kNotOpen;
    else if (enable == nullptr || workpiece_index == nullptr) status = kBadArgument;
    else {
        ReplyWords r;
        status = r.get(ConnectNo, cmd::kGetWorkpieceMode, Crd, 2);
        if (status == kOk) {
            *enable = r.w[0];
            *workpiece_index = r.w[1];
        }
    }
    TOB_CALL_LOG(status, "tob_rtcp_get_workpiece_mode:ConnectNo:%d,Crd:%d,enable:%d,workpiece_index:%d", ConnectNo,
                 Crd, enable ? *enable : 0, workpiece_index ? *workpiece_index : 0);
    return status;
}

MH_API uint16_t tob_rtcp_set_workpiece_offset(uint16_t ConnectNo, uint16_t Crd, uint16_t workpiece_index,
                                              const double* offset) {
    uint16_t status;
    if (!connect_no_valid(ConnectNo)) status = kNotOpen;
    else if (offset == nullptr || !all_finite(offset, kJoints)) status = kBadArgument;
    else status = Words(Crd).u16(workpiece_index).f64s(offset, kJoints).send(ConnectNo, cmd::kSetWorkpieceOffset);
    TOB_CALL_LOG(status,
                 "tob_rtcp_set_workpiece_offset:ConnectNo:%d,Crd:%d,workpiece_index:%d,offset[0]:%f,offset[1]:%f,"
                 "offset[2]:%f",
                 ConnectNo, Crd, workpiece_index, at(offset, 0), at(offset, 1), at(offset, 2));
    return status;
}

MH_API uint16_t tob_rtcp_get_workpiece_offset(uint16_t ConnectNo, uint16_t Crd, uint16_t workpiece_index,
                                              double* offset) {
    uint16_t status;
    if (!connect_no_valid(ConnectNo)) status = kNotOpen;
    else if (offset == nullptr) status = kBadArgument;
    else status = to_status(mh::ctrlcmd::QXTOB_Rtcp_GetWorkpieceOffset(ConnectNo, Crd, workpiece_index, &offset[0],
                                                                       &offset[1], &offset[2], &offset[3],
                                                                       &offset[4]));
    TOB_CALL_LOG(status,
                 "tob_rtcp_get_workpiece_offset:ConnectNo:%d,Crd:%d,workpiece_index:%d,offset[0]:%f,offset[1]:%f,"
                 "offset[2]:%f",
                 ConnectNo, Crd, workpiece_index, at(offset, 0), at(offset, 1), at(offset, 2));
    return status;
}

MH_API uint16_t tob_rtcp_kinematics_forward(uint16_t ConnectNo, uint16_t Crd, const double* joint_pos,
                                            double* pos) {
    uint16_t status;
    if (!connect_no_valid(ConnectNo)) status = kNotOpen;
    else status = convert(ConnectNo, cmd::kForward, Crd, joint_pos, pos);
    TOB_CALL_LOG(status,
                 "tob_rtcp_kinematics_forward:ConnectNo:%d,Crd:%d,joint_pos[0]:%f,joint_pos[1]:%f,joint_pos[2]:%f",
                 ConnectNo, Crd, at(joint_pos, 0), at(joint_pos, 1), at(joint_pos, 2));
    return status;
}

MH_API uint16_t tob_rtcp_kinematics_forward_ex(uint16_t ConnectNo, uint16_t Crd, const double* joint_pos,
                                               double* pos) {
    uint16_t status;
    if (!connect_no_valid(ConnectNo)) status = kNotOpen;
    else status = convert(ConnectNo, cmd::kForwardSecond, Crd, joint_pos, pos);
    TOB_CALL_LOG(status,
                 "tob_rtcp_kinematics_forward_ex:ConnectNo:%d,Crd:%d,joint_pos[0]:%f,joint_pos[1]:%f,"
                 "joint_pos[2]:%f",
                 ConnectNo, Crd, at(joint_pos, 0), at(joint_pos, 1), at(joint_pos, 2));
    return status;
}

MH_API uint16_t tob_rtcp_kinematics_inverse(uint16_t ConnectNo, uint16_t Crd, const double* axis_pos,
                                            double* joint) {
    uint16_t status;
    if (!connect_no_valid(ConnectNo)) status = kNotOpen;
    else status = convert(ConnectNo, cmd::kInverse, Crd, axis_pos, joint);
    TOB_CALL_LOG(status,
                 "tob_rtcp_kinematics_inverse:ConnectNo:%d,Crd:%d,axis_pos[0]:%f,axis_pos[1]:%f,axis_pos[2]:%f",
                 ConnectNo, Crd, at(axis_pos, 0), at(axis_pos, 1), at(axis_pos, 2));
    return status;
}

MH_API uint16_t tob_rtcp_get_actual_pos(uint16_t ConnectNo, uint16_t Crd, uint16_t AxisNum,
                                        const uint16_t* AxisList, double* actual_pos) {
    uint16_t status;
    if (!connect_no_valid(ConnectNo)) status = kNotOpen;
    else status = positions_forward(ConnectNo, Crd, AxisNum, AxisList, actual_pos, tob_get_encoder_unit);
    TOB_CALL_LOG(status,
                 "tob_rtcp_get_actual_pos:ConnectNo:%d,Crd:%d,AxisNum:%d,actual_pos[0]:%f,actual_pos[1]:%f,"
                 "actual_pos[2]:%f,actual_pos[3]:%f,actual_pos[4]:%f",
                 ConnectNo, Crd, AxisNum, at(actual_pos, 0), at(actual_pos, 1), at(actual_pos, 2),
                 at(actual_pos, 3), at(actual_pos, 4));
    return status;
}

MH_API uint16_t tob_rtcp_get_command_pos(uint16_t ConnectNo, uint16_t Crd, uint16_t AxisNum,
                                         const uint16_t* AxisList, double* command_pos) {
    uint16_t status;
    if (!connect_no_valid(ConnectNo)) status = kNotOpen;
    else status = positions_forward(ConnectNo, Crd, AxisNum, AxisList, command_pos, tob_get_position_unit);
    TOB_CALL_LOG(status,
                 "tob_rtcp_get_command_pos:ConnectNo:%d,Crd:%d,AxisNum:%d,command_pos[0]:%f,command_pos[1]:%f,"
                 "command_pos[2]:%f,command_pos[3]:%f,command_pos[4]:%f",
                 ConnectNo, Crd, AxisNum, at(command_pos, 0), at(command_pos, 1), at(command_pos, 2),
                 at(command_pos, 3), at(command_pos, 4));
    return status;
}
