// Single-axis moves: point-to-point with the current profile or a profile of its own, velocity
// moves, target updates, sinusoidal oscillation, following a vector speed, the speed change
// of a running move, the distance to the start and the torque moves of fieldbus axes.
//
// The point-to-point and velocity moves pick the command form the controller understands:
// the f64 form when its unit feature is present, else a dated form of the 0x253 controller,
// else the oldest form, a sequence of commands that stops at its first failure.
#include <bit>
#include <cstring>

#include "controller_api/axis_common.h"
#include "controller_api/call_template.h"
#include "controller_api/controller_info.h"
#include "controller_api/extension.h"
#include "controller_commands/convert.h"
#include "controller_commands/generic.h"
#include "controller_commands/motion.h"
#include "controller_commands/net_frame.h"
#include "controller_commands/param.h"
#include "controller_commands/param_ids.h"
#include "motionhost/tob.h"

namespace mh::ctrlapi {
namespace {

// The encoders and helpers this file uses (by name: both layers name their statuses alike).
using ctrlcmd::NetReplyBuffer;
using ctrlcmd::NetRequest;
using ctrlcmd::QXTOB_Motion_GetChangePosSpeedInbit;
using ctrlcmd::QXTOB_Motion_GetDistanceToStart;
using ctrlcmd::QXTOB_Motion_PmoveExtern;
using ctrlcmd::QXTOB_Motion_PmoveExternMid;
using ctrlcmd::QXTOB_Motion_SetAbsoluteTarget;
using ctrlcmd::QXTOB_Motion_SetChangePosSpeedConfig;
using ctrlcmd::QXTOB_Motion_SetRelativeDistance;
using ctrlcmd::QXTOB_Motion_Vmove;
using ctrlcmd::QXTOB_Param_Get32;
using ctrlcmd::QXTOB_Param_Set32;
using ctrlcmd::QXTOB_System_GetU16ArrayByU16;
using ctrlcmd::QXTOB_System_GetU32ByU16;
using ctrlcmd::QXTOB_System_SendCmdBytes;
using ctrlcmd::QXTOB_System_SendCmdI32Array;
using ctrlcmd::QXTOB_System_SendCmdU16Array;
using ctrlcmd::QXTOB_System_SendCmdU16Doubles;
using ctrlcmd::QXTOB_System_SendCmdU8;
using ctrlcmd::WireReader;
using ctrlcmd::WireWriter;
using ctrlcmd::kBadReplyLength;
using ctrlcmd::kMaxReplyData;
using ctrlcmd::kUnknownCommand;
using ctrlcmd::thousandths_rounded;
using ctrlcmd::transact;
namespace cmd = ctrlcmd::cmd;
namespace param = ctrlcmd::param;

constexpr uint32_t kPmoveDistDate = 20180903;  // command 256 after this firmware date
constexpr uint32_t kVmoveDirDate = 20190929;   // command 452 after this firmware date
constexpr uint16_t kPosiRelative = 0;
constexpr uint16_t kPosiAbsolute = 1;

constexpr uint16_t kCmdFollowVectorSpeed = 277;
constexpr uint16_t kCmdSineOscillate = 288;
constexpr uint16_t kCmdSineOscillateStop = 289;
constexpr uint16_t kCmdSineOscillateOld = 270;
constexpr uint16_t kCmdSineOscillateStopOld = 271;
constexpr uint16_t kCmdSineAmplitudeTacc = 398;
constexpr uint16_t kCmdGetChangePosSpeedConfig = 296;
constexpr uint16_t kCmdGetChangePosSpeedState = 297;
constexpr uint16_t kCmdChangePosSpeedInbit = 567;
constexpr uint16_t kCmdGetTorque = 1072;
constexpr uint16_t kCmdTorqueMove = 1073;
constexpr uint16_t kCmdChangeTorque = 1074;
constexpr uint16_t kCmdTorqueDelayCycle = 1078;

constexpr uint16_t kMaxFollowAxes = 1000;
constexpr uint8_t kUnreadByte = 255;

// A move with its own profile takes a controller axis only, and refuses a bad connection
// number with 2 like any other bad argument.
bool own_profile_axis_ok(uint16_t connect_no, uint16_t axis) {
    if (!connect_no_valid(connect_no)) return false;
    const ControllerInfo& info = controller_info(connect_no);
    return info.m_wTotalAxes <= kMaxAxes && axis < info.m_wTotalAxes;
}

// The oldest point-to-point form: prepare, distance or target in rounded thousandths, start.
int32_t pmove_sequence(uint16_t connect_no, uint8_t axis, double Dist, uint16_t posi_mode) {
    int32_t status = QXTOB_System_SendCmdU8(connect_no, cmd::kPmovePrepare, axis);
    if (status != kOk) return status;
    const auto thousandths = thousandths_rounded<int64_t>(Dist);
    status = posi_mode == kPosiRelative ? QXTOB_Motion_SetRelativeDistance(connect_no, axis, thousandths)
                                        : QXTOB_Motion_SetAbsoluteTarget(connect_no, axis, thousandths);
    if (status != kOk) return status;
    return QXTOB_System_SendCmdU8(connect_no, cmd::kPmoveStart, axis);
}

// The oldest velocity form: before, move, after.
int32_t vmove_sequence(uint16_t connect_no, uint8_t axis, uint8_t dir) {
    int32_t status = QXTOB_System_SendCmdU8(connect_no, cmd::kVmoveBefore, axis);
    if (status != kOk) return status;
    status = QXTOB_Motion_Vmove(connect_no, axis, dir);
    if (status != kOk) return status;
    return QXTOB_System_SendCmdU8(connect_no, cmd::kVmoveAfter, axis);
}

int32_t pmove_forms(uint16_t connect_no, uint16_t axis, double Dist, uint16_t posi_mode) {
    const ControllerInfo& info = controller_info(connect_no);
    if (feature_present(info.m_nUnitLevel)) {
        const uint16_t command = posi_mode == kPosiRelative ? cmd::kPmoveRel : cmd::kPmoveAbs;
        return QXTOB_System_SendCmdU16Doubles(connect_no, command, axis, &Dist, 1);
    }
    if (type_gate_dated(info.m_nTypeId, info.m_dwFirmwareDate, kPmoveDistDate)) {
        // u32 axis, u32 position mode, then the f64 distance as two words.
        const auto bits = std::bit_cast<uint64_t>(Dist);
        const int32_t words[4] = {axis, posi_mode, static_cast<int32_t>(static_cast<uint32_t>(bits)),
                                  static_cast<int32_t>(static_cast<uint32_t>(bits >> 32))};
        return QXTOB_System_SendCmdI32Array(connect_no, cmd::kPmoveDist, words, 4);
    }
    return pmove_sequence(connect_no, static_cast<uint8_t>(axis), Dist, posi_mode);
}

// A parameter's low byte, 255 when it cannot be read.
uint8_t param_low_byte(uint16_t connect_no, uint16_t id, uint16_t axis) {
    uint32_t value = 0;
    if (QXTOB_Param_Get32(connect_no, id, axis, &value) != kOk) return kUnreadByte;
    return static_cast<uint8_t>(value);
}

int32_t set_param_u32(uint16_t connect_no, uint16_t id, uint16_t axis, uint32_t value) {
    return QXTOB_Param_Set32(connect_no, id, axis, &value);
}

// A command whose controller may know only its older id (17): the older id with the same bytes.
int32_t send_bytes_or_older(uint16_t connect_no, uint16_t command, uint16_t older, const void* bytes, uint32_t n) {
    const int32_t status = QXTOB_System_SendCmdBytes(connect_no, command, bytes, n);
    if (status != kUnknownCommand) return status;
    return QXTOB_System_SendCmdBytes(connect_no, older, bytes, n);
}

// A fixed argument block, laid out by the wire writer (little-endian, bounded).
class Block {
public:
    Block() = default;
    Block(const Block&) = delete;
    Block& operator=(const Block&) = delete;

    WireWriter& args() { return writer_; }
    const uint8_t* data() const { return bytes_; }
    uint32_t size() const { return static_cast<uint32_t>(writer_.size()); }
    // The block as u16 words (its size is even in every use).
    void words(uint16_t* out) const {
        const WireReader reader(bytes_, writer_.size());
        for (uint32_t i = 0; i < size() / 2; ++i) out[i] = reader.u16(2 * i);
    }

private:
    uint8_t bytes_[32] = {};
    WireWriter writer_{bytes_, sizeof bytes_};
};

int32_t send_u16_block(uint16_t connect_no, uint16_t command, const Block& block) {
    uint16_t words[16] = {};
    block.words(words);
    return QXTOB_System_SendCmdU16Array(connect_no, command, words, block.size() / 2);
}

}  // namespace
}  // namespace mh::ctrlapi

using namespace mh::ctrlapi;

// --- point-to-point and velocity moves with the current profile ----------------------------------

MH_API uint16_t tob_pmove_unit(uint16_t ConnectNo, uint16_t axis, double Dist, uint16_t posi_mode) {
    uint16_t status;
    if (!connect_no_valid(ConnectNo))
        status = kNotOpen;
    else if ((posi_mode != kPosiRelative && posi_mode != kPosiAbsolute) || !all_finite({Dist}))
        status = kBadArgument;
    else if ((status = check_done_gate(ConnectNo, axis, kAxisBusy)) != kOk) {
    } else if (const auto ext = extension_axis_of(ConnectNo, axis))
        status = ext_pmove(ConnectNo, *ext, Dist, posi_mode);
    else
        status = to_status(pmove_forms(ConnectNo, axis, Dist, posi_mode));
    TOB_CALL_LOG(status, "tob_pmove_unit:ConnectNo:%d,axis:%d,Dist:%f,posi_mode:%d,return:%d\r\n", ConnectNo, axis,
                 Dist, posi_mode, status);
    return status;
}

MH_API uint16_t tob_vmove(uint16_t ConnectNo, uint16_t axis, uint16_t dir) {
    uint16_t status;
    if (!connect_no_valid(ConnectNo)) {
        status = kNotOpen;
    } else if ((status = check_done_gate(ConnectNo, axis, kAxisBusy)) != kOk) {
    } else if (const auto ext = extension_axis_of(ConnectNo, axis)) {
        status = ext_vmove(ConnectNo, *ext, dir);
    } else {
        const ControllerInfo& info = controller_info(ConnectNo);
        if (type_gate_dated(info.m_nTypeId, info.m_dwFirmwareDate, kVmoveDirDate)) {
            const uint16_t words[2] = {axis, dir};
            status = to_status(QXTOB_System_SendCmdU16Array(ConnectNo, cmd::kVmoveDir, words, 2));
        } else {
            status = to_status(vmove_sequence(ConnectNo, static_cast<uint8_t>(axis), static_cast<uint8_t>(dir)));
        }
    }
    TOB_CALL_LOG(status, "tob_vmove:ConnectNo:%d,axis:%d,dir:%d,return:%d\r\n", ConnectNo, axis, dir, status);
    return status;
}

// --- moves with a profile of their own ---------------------------------------------------------------

MH_API uint16_t tob_pmove_extern_unit(uint16_t ConnectNo, uint16_t axis, double TargetPos, double Min_Vel,
                                      double Max_Vel, double stop_Vel, double acc_time, double dec_time,
                                      double smooth_time, uint16_t posi_mode) {
    if (!own_profile_axis_ok(ConnectNo, axis) ||
        !all_finite({TargetPos, Min_Vel, Max_Vel, stop_Vel, acc_time, dec_time, smooth_time}))
        return kBadArgument;
    const uint16_t status = to_status(QXTOB_Motion_PmoveExtern(ConnectNo, static_cast<uint8_t>(axis), cmd::kPmoveExtern,
                                                               TargetPos, Min_Vel, Max_Vel, stop_Vel, acc_time, dec_time,
                                                               smooth_time, static_cast<uint8_t>(posi_mode)));
    TOB_CALL_LOG(status,
                 "tob_pmove_extern_unit:ConnectNo:%d,axis:%d,TargetPos:%f,Min_Vel:%f,Max_Vel:%f,stop_Vel:%f,"
                 "acc_time:%f,dec_time:%f,smooth_time:%f,posi_mode:%d,return:%d\r\n",
                 ConnectNo, axis, TargetPos, Min_Vel, Max_Vel, stop_Vel, acc_time, dec_time, smooth_time, posi_mode,
                 status);
    return status;
}

MH_API uint16_t tob_pmove_extern_unit_acc(uint16_t ConnectNo, uint16_t axis, double TargetPos, double Min_Vel,
                                          double Max_Vel, double stop_Vel, double acc, double dec, double smooth_time,
                                          uint16_t posi_mode) {
    if (!own_profile_axis_ok(ConnectNo, axis) ||
        !all_finite({TargetPos, Min_Vel, Max_Vel, stop_Vel, acc, dec, smooth_time}))
        return kBadArgument;
    const uint16_t status =
        to_status(QXTOB_Motion_PmoveExtern(ConnectNo, static_cast<uint8_t>(axis), cmd::kPmoveExternAcc, TargetPos,
                                           Min_Vel, Max_Vel, stop_Vel, acc, dec, smooth_time,
                                           static_cast<uint8_t>(posi_mode)));
    TOB_CALL_LOG(status,
                 "tob_pmove_extern_unit_acc:ConnectNo:%d,axis:%d,TargetPos:%f,Min_Vel:%f,Max_Vel:%f,stop_Vel:%f,"
                 "acc:%f,dec:%f,smooth_time:%f,posi_mode:%d,return:%d\r\n",
                 ConnectNo, axis, TargetPos, Min_Vel, Max_Vel, stop_Vel, acc, dec, smooth_time, posi_mode, status);
    return status;
}

MH_API uint16_t tob_pmove_unit_extern(uint16_t ConnectNo, uint16_t axis, double MidPos, double TargetPos,
                                      double Min_Vel, double Max_Vel, double stop_Vel, double acc_time,
                                      double dec_time, double smooth_time, uint16_t posi_mode) {
    if (!own_profile_axis_ok(ConnectNo, axis) ||
        !all_finite({MidPos, TargetPos, Min_Vel, Max_Vel, stop_Vel, acc_time, dec_time, smooth_time}))
        return kBadArgument;
    const uint16_t status = to_status(QXTOB_Motion_PmoveExternMid(ConnectNo, static_cast<uint8_t>(axis), MidPos,
                                                                  TargetPos, Min_Vel, Max_Vel, stop_Vel, acc_time,
                                                                  dec_time, smooth_time, static_cast<uint8_t>(posi_mode)));
    TOB_CALL_LOG(status,
                 "tob_pmove_unit_extern:ConnectNo:%d,axis:%d,MidPos:%f,TargetPos:%f,Min_Vel:%f,Max_Vel:%f,"
                 "stop_Vel:%f,acc_time:%f,dec_time:%f,smooth_time:%f,posi_mode:%d,return:%d\r\n",
                 ConnectNo, axis, MidPos, TargetPos, Min_Vel, Max_Vel, stop_Vel, acc_time, dec_time, smooth_time,
                 posi_mode, status);
    return status;
}

MH_API uint16_t tob_t_pmove_extern_unit(uint16_t ConnectNo, uint16_t axis, double MidPos, double TargetPos,
                                        double Min_Vel, double Max_Vel, double stop_Vel, double acc_time,
                                        double dec_time, uint16_t posi_mode) {
    if (!own_profile_axis_ok(ConnectNo, axis) ||
        !all_finite({MidPos, TargetPos, Min_Vel, Max_Vel, stop_Vel, acc_time, dec_time}))
        return kBadArgument;
    const uint16_t status =
        to_status(QXTOB_Motion_PmoveExternMid(ConnectNo, static_cast<uint8_t>(axis), MidPos, TargetPos, Min_Vel,
                                              Max_Vel, stop_Vel, acc_time, dec_time, 0.0, static_cast<uint8_t>(posi_mode)));
    TOB_CALL_LOG(status,
                 "tob_t_pmove_extern_unit:ConnectNo:%d,axis:%d,MidPos:%f,TargetPos:%f,Min_Vel:%f,Max_Vel:%f,"
                 "stop_Vel:%f,acc_time:%f,dec_time:%f,posi_mode:%d,return:%d\r\n",
                 ConnectNo, axis, MidPos, TargetPos, Min_Vel, Max_Vel, stop_Vel, acc_time, dec_time, posi_mode, status);
    return status;
}

MH_API uint16_t tob_update_target_position_extern_unit(uint16_t ConnectNo, uint16_t axis, double MidPos,
                                                       double TargetPos, double Vel) {
    if (!own_profile_axis_ok(ConnectNo, axis) || !all_finite({MidPos, TargetPos, Vel})) return kBadArgument;
    const double values[3] = {MidPos, TargetPos, Vel};
    const uint16_t status = to_status(QXTOB_System_SendCmdU16Doubles(ConnectNo, cmd::kUpdateTargetMid, axis, values, 3));
    TOB_CALL_LOG(status,
                 "tob_update_target_position_extern_unit:ConnectNo:%d,axis:%d,MidPos:%f,TargetPos:%f,Vel:%f,"
                 "return:%d\r\n",
                 ConnectNo, axis, MidPos, TargetPos, Vel, status);
    return status;
}

// --- sinusoidal oscillation ----------------------------------------------------------------------

MH_API uint16_t tob_sine_oscillate_unit(uint16_t ConnectNo, uint16_t Axis, double Amplitude, double Freqency) {
    if (!connect_no_valid(ConnectNo)) return kNotOpen;
    if (!all_finite({Amplitude, Freqency})) return kBadArgument;
    Block block;
    block.args().u16(Axis).f64(Amplitude).f64(Freqency);
    const uint16_t status = to_status(
        send_bytes_or_older(ConnectNo, kCmdSineOscillate, kCmdSineOscillateOld, block.data(), block.size()));
    TOB_CALL_LOG(status, "tob_sine_oscillate_unit:ConnectNo:%d,Axis:%d,Amplitude:%f,Freqency:%f,return:%d\r\n",
                 ConnectNo, Axis, Amplitude, Freqency, status);
    return status;
}

MH_API uint16_t tob_sine_oscillate_stop(uint16_t ConnectNo, uint16_t Axis) {
    if (!connect_no_valid(ConnectNo)) return kNotOpen;
    Block block;
    block.args().u16(Axis);
    const uint16_t status = to_status(
        send_bytes_or_older(ConnectNo, kCmdSineOscillateStop, kCmdSineOscillateStopOld, block.data(), block.size()));
    TOB_CALL_LOG(status, "tob_sine_oscillate_stop:ConnectNo:%d,Axis:%d,return:%d\r\n", ConnectNo, Axis, status);
    return status;
}

MH_API uint16_t tob_sine_oscillate_set_amplitude_tacc(uint16_t ConnectNo, uint16_t Axis, double Tacc) {
    if (!connect_no_valid(ConnectNo)) return kNotOpen;
    if (!all_finite({Tacc})) return kBadArgument;
    Block block;
    block.args().u16(Axis).f64(Tacc);
    const uint16_t status =
        to_status(QXTOB_System_SendCmdBytes(ConnectNo, kCmdSineAmplitudeTacc, block.data(), block.size()));
    TOB_CALL_LOG(status, "tob_sine_oscillate_set_amplitude_tacc:ConnectNo:%d,Axis:%d,Tacc:%f,return:%d\r\n", ConnectNo,
                 Axis, Tacc, status);
    return status;
}

MH_API uint16_t tob_sine_oscillate_set_mode(uint16_t ConnectNo, uint16_t Axis, uint16_t mode) {
    if (!connect_no_valid(ConnectNo)) return kNotOpen;
    const uint16_t status = to_status(set_param_u32(ConnectNo, param::kSineOscillateMode, Axis, mode));
    TOB_CALL_LOG(status, "tob_sine_oscillate_set_mode:ConnectNo:%d,Axis:%d,mode:%d,return:%d\r\n", ConnectNo, Axis, mode,
                 status);
    return status;
}

MH_API uint16_t tob_sine_oscillate_get_mode(uint16_t ConnectNo, uint16_t Axis, uint16_t* mode) {
    if (!connect_no_valid(ConnectNo)) return kNotOpen;
    if (mode == nullptr) return kBadArgument;
    *mode = param_low_byte(ConnectNo, param::kSineOscillateMode, Axis);
    TOB_CALL_LOG(kOk, "tob_sine_oscillate_get_mode:ConnectNo:%d,Axis:%d,mode:%d,return:%d\r\n", ConnectNo, Axis, *mode,
                 kOk);
    return kOk;
}

// --- following a vector speed ----------------------------------------------------------------------

MH_API uint16_t tob_follow_vector_speed_move(uint16_t ConnectNo, uint16_t Axis, uint16_t FollowAxisNum,
                                             const uint16_t* FollowAxisList, double ratio) {
    uint16_t status;
    if (!connect_no_valid(ConnectNo)) {
        status = kNotOpen;
    } else if (FollowAxisNum > kMaxFollowAxes || (FollowAxisNum != 0 && FollowAxisList == nullptr) ||
               !all_finite({ratio})) {
        status = kBadArgument;
    } else {
        NetRequest request(kCmdFollowVectorSpeed);
        request.args().u16(Axis).f64(ratio).u16(FollowAxisNum);
        for (uint16_t i = 0; i < FollowAxisNum; ++i) request.args().u16(FollowAxisList[i]);
        status = to_status(transact(ConnectNo, request));
    }
    const bool listed = FollowAxisList != nullptr;
    TOB_CALL_LOG(status,
                 "tob_follow_vector_speed_move:ConnectNo:%d,Axis:%d,FollowAxisNum:%d,FollowAxisList:%d %d,ratio:%f,"
                 "return:%d\r\n",
                 ConnectNo, Axis, FollowAxisNum, listed && FollowAxisNum > 0 ? FollowAxisList[0] : 0,
                 listed && FollowAxisNum > 1 ? FollowAxisList[1] : 0, ratio, status);
    return status;
}

// --- speed change at a position of a running move ----------------------------------------------------

MH_API uint16_t tob_pmove_change_pos_speed_config(uint16_t ConnectNo, uint16_t axis, double tar_vel,
                                                  double tar_rel_pos, uint16_t trig_mode, uint16_t source) {
    if (!connect_no_valid(ConnectNo)) return kNotOpen;
    if (!all_finite({tar_vel, tar_rel_pos})) return kBadArgument;
    const uint16_t status =
        to_status(QXTOB_Motion_SetChangePosSpeedConfig(ConnectNo, static_cast<uint8_t>(axis), tar_vel, tar_rel_pos,
                                                       static_cast<uint8_t>(trig_mode), static_cast<uint8_t>(source)));
    TOB_CALL_LOG(status,
                 "tob_pmove_change_pos_speed_config:ConnectNo:%d,axis:%d,tar_vel:%f,tar_rel_pos:%f,trig_mode:%d,"
                 "source:%d,return:%d\r\n",
                 ConnectNo, axis, tar_vel, tar_rel_pos, trig_mode, source, status);
    return status;
}

MH_API uint16_t tob_get_pmove_change_pos_speed_config(uint16_t ConnectNo, uint16_t axis, double* tar_vel,
                                                      double* tar_rel_pos, uint16_t* trig_mode, uint16_t* source) {
    if (!connect_no_valid(ConnectNo)) return kNotOpen;
    if (tar_vel == nullptr || tar_rel_pos == nullptr || trig_mode == nullptr || source == nullptr) return kBadArgument;
    NetRequest request(kCmdGetChangePosSpeedConfig);
    request.args().u16(axis & 0xFF);
    NetReplyBuffer reply;
    int32_t status = transact(ConnectNo, request, reply);
    // Reply bytes 11, 12, 13 and 21 are data bytes 1, 2, 3 and 11.
    const WireReader data = reply.data();
    if (status == kOk && !data.has(1, 18)) status = kBadReplyLength;
    // The two modes are delivered in every case (0 when nothing came).
    *trig_mode = status == kOk ? data.u8(1) : 0;
    *source = status == kOk ? data.u8(2) : 0;
    if (status == kOk) {
        *tar_rel_pos = data.f64(3);
        *tar_vel = data.f64(11);
    }
    const uint16_t result = to_status(status);
    TOB_CALL_LOG(result,
                 "tob_get_pmove_change_pos_speed_config:ConnectNo:%d,axis:%d,tar_vel:%f,tar_rel_pos:%f,trig_mode:%d,"
                 "source:%d,return:%d\r\n",
                 ConnectNo, axis, result == kOk ? *tar_vel : 0.0, result == kOk ? *tar_rel_pos : 0.0, *trig_mode,
                 *source, result);
    return result;
}

MH_API uint16_t tob_pmove_change_pos_speed_enable(uint16_t ConnectNo, uint16_t axis, uint16_t enable) {
    if (!connect_no_valid(ConnectNo)) return kNotOpen;
    const uint16_t status = to_status(set_param_u32(ConnectNo, param::kChangePosSpeedEnable, axis, enable));
    TOB_CALL_LOG(status, "tob_pmove_change_pos_speed_enable:ConnectNo:%d,axis:%d,enable:%d,return:%d\r\n", ConnectNo,
                 axis, enable, status);
    return status;
}

MH_API uint16_t tob_get_pmove_change_pos_speed_enable(uint16_t ConnectNo, uint16_t axis, uint16_t* enable) {
    if (!connect_no_valid(ConnectNo)) return kNotOpen;
    if (enable == nullptr) return kBadArgument;
    *enable = param_low_byte(ConnectNo, param::kChangePosSpeedEnable, axis);
    TOB_CALL_LOG(kOk, "tob_get_pmove_change_pos_speed_enable:ConnectNo:%d,axis:%d,enable:%d,return:%d\r\n", ConnectNo,
                 axis, *enable, kOk);
    return kOk;
}

MH_API uint16_t tob_get_pmove_change_pos_speed_state(uint16_t ConnectNo, uint16_t axis, uint16_t* trig_num,
                                                     double* trig_pos) {
    if (!connect_no_valid(ConnectNo)) return kNotOpen;
    // Room for the largest reply; only its first 10 bytes are used.
    uint16_t words[kMaxReplyData / 2] = {};
    const int32_t status =
        QXTOB_System_GetU16ArrayByU16(ConnectNo, kCmdGetChangePosSpeedState, axis, words, kMaxReplyData / 2, nullptr);
    if (status != kOk) std::memset(words, 0, sizeof words);
    if (trig_num != nullptr) *trig_num = words[0];
    double pos = 0.0;
    std::memcpy(&pos, &words[1], sizeof pos);
    if (trig_pos != nullptr) *trig_pos = pos;
    const uint16_t result = to_status(status);
    TOB_CALL_LOG(result, "tob_get_pmove_change_pos_speed_state:ConnectNo:%d,axis:%d,trig_num:%d,trig_pos:%f,return:%d\r\n",
                 ConnectNo, axis, words[0], pos, result);
    return result;
}

MH_API uint16_t tob_pmove_change_pos_speed_inbit(uint16_t ConnectNo, uint16_t axis, uint16_t inbit, uint16_t enable) {
    if (!connect_no_valid(ConnectNo)) return kNotOpen;
    const int32_t words[3] = {axis, inbit, enable};
    const uint16_t status = to_status(QXTOB_System_SendCmdI32Array(ConnectNo, kCmdChangePosSpeedInbit, words, 3));
    TOB_CALL_LOG(status, "tob_pmove_change_pos_speed_inbit:ConnectNo:%d,axis:%d,inbit:%d,enable:%d,return:%d\r\n",
                 ConnectNo, axis, inbit, enable, status);
    return status;
}

MH_API uint16_t tob_get_pmove_change_pos_speed_inbit(uint16_t ConnectNo, uint16_t axis, uint16_t* inbit,
                                                     uint16_t* enable) {
    if (!connect_no_valid(ConnectNo)) return kNotOpen;
    if (inbit == nullptr || enable == nullptr) return kBadArgument;
    int32_t values[2] = {};
    uint32_t n = 0;
    const int32_t status = QXTOB_Motion_GetChangePosSpeedInbit(ConnectNo, axis, values, &n);
    if (status != kOk) n = 0;
    *enable = n > 0 ? static_cast<uint16_t>(values[0]) : 0;
    *inbit = n > 1 ? static_cast<uint16_t>(values[1]) : 0;
    const uint16_t result = to_status(status);
    TOB_CALL_LOG(result, "tob_get_pmove_change_pos_speed_inbit:ConnectNo:%d,axis:%d,inbit:%d,enable:%d,return:%d\r\n",
                 ConnectNo, axis, *inbit, *enable, result);
    return result;
}

// --- distance to the start -----------------------------------------------------------------------------

MH_API uint16_t tob_get_distance_to_start(uint16_t ConnectNo, uint16_t axis, double* first, double* second,
                                          int32_t mode) {
    if (!connect_no_valid(ConnectNo)) return kNotOpen;
    return to_status(QXTOB_Motion_GetDistanceToStart(ConnectNo, static_cast<uint8_t>(axis), first, second,
                                                     static_cast<uint32_t>(mode)));
}

MH_API uint16_t tob_set_start_distance_flag(uint16_t ConnectNo, uint16_t axis, uint16_t flag) {
    if (!connect_no_valid(ConnectNo) || flag > 1) return kBadArgument;
    return to_status(set_param_u32(ConnectNo, param::kStartDistanceFlag, axis, flag));
}

MH_API uint16_t tob_get_start_distance_flag(uint16_t ConnectNo, uint16_t axis, uint16_t* flag) {
    if (!connect_no_valid(ConnectNo)) return kBadArgument;
    if (flag != nullptr) *flag = param_low_byte(ConnectNo, param::kStartDistanceFlag, axis);
    return kOk;
}

// --- torque moves of fieldbus axes -------------------------------------------------------------------

MH_API uint16_t fexs_torque_move(uint16_t ConnectNo, uint16_t axis, int32_t Torque, uint16_t PosLimitValid,
                                 double PosLimitValue, uint16_t PosMode) {
    if (!connect_no_valid(ConnectNo)) return kNotOpen;
    if (!all_finite({PosLimitValue})) return kBadArgument;
    Block block;
    block.args().u16(axis).i32(Torque).u16(PosLimitValid).f64(PosLimitValue).u16(PosMode);
    const uint16_t status = to_status(send_u16_block(ConnectNo, kCmdTorqueMove, block));
    TOB_CALL_LOG(status,
                 "fexs_torque_move:ConnectNo:%d,axis:%d,Torque:%d,PosLimitValid:%d,PosLimitValue:%f,PosMode:%d,"
                 "return:%d\r\n",
                 ConnectNo, axis, Torque, PosLimitValid, PosLimitValue, PosMode, status);
    return status;
}

MH_API uint16_t fexs_change_torque(uint16_t ConnectNo, uint16_t axis, int32_t Torque) {
    if (!connect_no_valid(ConnectNo)) return kNotOpen;
    Block block;
    block.args().u16(axis).i32(Torque);
    const uint16_t status = to_status(send_u16_block(ConnectNo, kCmdChangeTorque, block));
    TOB_CALL_LOG(status, "fexs_change_torque:ConnectNo:%d,axis:%d,Torque:%d,return:%d\r\n", ConnectNo, axis, Torque,
                 status);
    return status;
}

MH_API uint16_t fexs_torque_set_delay_cycle(uint16_t ConnectNo, uint16_t axis, int32_t delay_cycle) {
    if (!connect_no_valid(ConnectNo)) return kNotOpen;
    Block block;
    block.args().u16(axis).i32(delay_cycle);
    const uint16_t status = to_status(send_u16_block(ConnectNo, kCmdTorqueDelayCycle, block));
    TOB_CALL_LOG(status, "fexs_torque_set_delay_cycle:ConnectNo:%d,axis:%d,delay_cycle:%d,return:%d\r\n", ConnectNo,
                 axis, delay_cycle, status);
    return status;
}

MH_API uint16_t fexs_get_torque(uint16_t ConnectNo, uint16_t axis, int32_t* Torque) {
    if (!connect_no_valid(ConnectNo)) return kNotOpen;
    uint32_t value = 0;
    const int32_t status = QXTOB_System_GetU32ByU16(ConnectNo, kCmdGetTorque, axis, &value);
    if (status != kOk) value = 0;
    if (Torque != nullptr) *Torque = static_cast<int32_t>(value);
    const uint16_t result = to_status(status);
    TOB_CALL_LOG(result, "fexs_get_torque:ConnectNo:%d,axis:%d,Torque:%d,return:%d\r\n", ConnectNo, axis,
                 static_cast<int32_t>(value), result);
    return result;
}
