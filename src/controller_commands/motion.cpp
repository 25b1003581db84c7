#include "controller_commands/motion.h"

#include <algorithm>

#include "controller_commands/convert.h"
#include "controller_commands/generic.h"
#include "controller_commands/net_frame.h"
#include "link/connect.h"
#include "link/log.h"

namespace mh::ctrlcmd {

namespace {

// The source path the encoders name in the diagnostic log.
constexpr char kCommandSource[] = "src\\Command";

// i64 thousandths at 6, the axis at 14.
int32_t send_thousandths(uint16_t connect_no, uint16_t command, uint8_t axis, int64_t value) {
    NetRequest request(command);
    request.args().i64(value).u8(axis);
    return transact(connect_no, request);
}

// One position value of `data` at value slot `index`, in user units.
double position_at(const WireReader& data, size_t index, bool f64) {
    const size_t off = 8 * index;
    return f64 ? data.f64(off) : static_cast<double>(data.i64(off)) / 1000.0;
}

// The reader shared by every position query. One axis: one value, which the reply must carry.
// Every axis: `all_count` entries, those the reply does not carry set to 0.
int32_t get_positions(uint16_t connect_no, uint8_t axis, double* values, uint16_t command, uint16_t all_count) {
    if (!connect_no_valid(connect_no)) return kNotOpen;
    if (values == nullptr) return kBadArgument;
    NetRequest request(command);
    request.args().u8(axis);
    NetReplyBuffer reply;
    const int32_t status = transact(connect_no, request, reply);
    if (status != kOk) return status;
    const WireReader data = reply.data();
    const bool f64 = position_is_f64(command);
    if (axis != kAllAxesByte) {
        if (!data.has(0, 8)) return kBadReplyLength;
        values[0] = position_at(data, 0, f64);
        return kOk;
    }
    const size_t count = std::min<size_t>(all_count, kMaxAxisValues);
    const size_t carried = std::min(count, data.size() / 8);
    for (size_t i = 0; i < count; ++i) values[i] = i < carried ? position_at(data, i, f64) : 0.0;
    return kOk;
}

// A command the controller may know only by its older id: the same bytes under the older id when
// it answers 17.
template <class Fill>
int32_t send_or_older(uint16_t connect_no, uint16_t command, uint16_t older, Fill&& fill) {
    NetRequest request(command);
    fill(request.args());
    const int32_t status = transact(connect_no, request);
    if (status != kUnknownCommand) return status;
    NetRequest again(older);
    fill(again.args());
    return transact(connect_no, again);
}

// The command ids of the position kinds: {thousandths, f64} for reading and for setting.
struct PositionIds {
    uint16_t get[2];
    uint16_t set[2];
};
constexpr PositionIds position_ids(PositionKind kind) {
    switch (kind) {
        case PositionKind::kWork: return {{cmd::kGetWorkPos, cmd::kGetWorkPosF64}, {cmd::kSetWorkPos, cmd::kSetWorkPosF64}};
        case PositionKind::kCommand:
            return {{cmd::kGetCommandPos, cmd::kGetCommandPosF64}, {cmd::kSetCommandPos, cmd::kSetCommandPosF64}};
        case PositionKind::kEncoder:
            return {{cmd::kGetEncoder, cmd::kGetEncoderF64}, {cmd::kSetEncoder, cmd::kSetEncoderF64}};
        case PositionKind::kTarget: break;
    }
    return {{cmd::kGetTargetPos, cmd::kGetTargetPosF64}, {0, 0}};
}
size_t form_index(PositionForm form) { return form == PositionForm::kF64 ? 1 : 0; }

}  // namespace

// --- axis state --------------------------------------------------------------------------------

uint8_t QXTOB_Motion_CheckDown(uint16_t connect_no, uint8_t axis) {
    NetRequest request(cmd::kCheckDone);
    request.args().u8(axis);
    NetReplyBuffer reply;
    int32_t status = transact(connect_no, request, reply);
    if (status == kOk && !reply.data().has(0, 1)) status = kBadReplyLength;
    if (status != kOk) {
        link::write_diag_log("%s,L:%u,%s:ConnectNo:%d,axis:%d,return:%d\r\n", kCommandSource,
                             static_cast<unsigned>(__LINE__), "QXTOB_Motion_CheckDown", connect_no, axis, status);
        return 0;
    }
    return reply.data().u8(0);
}

int32_t QXTOB_Motion_CheckDoneEx(uint16_t connect_no, uint8_t axis, uint8_t* done) {
    if (!connect_no_valid(connect_no)) return kNotOpen;
    if (done == nullptr) return kBadArgument;
    uint8_t state = 0;
    const int32_t status = QXTOB_System_GetU8ByU8(connect_no, cmd::kCheckDone, axis, &state);
    if (status == kOk) *done = state == 1 ? 1 : 0;
    return status;
}

int32_t QXTOB_Motion_GetStopReason(uint16_t connect_no, uint8_t axis) {
    NetRequest request(cmd::kStopReason);
    request.args().u8(axis);
    NetReplyBuffer reply;
    if (transact(connect_no, request, reply) != kOk) return 0;
    return reply.data().i32(0);
}

int32_t QXTOB_Io_GetAxisIoStatusRecord(uint16_t connect_no, uint8_t axis_byte, uint8_t record[kAxisIoRecordSize]) {
    if (!connect_no_valid(connect_no)) return kNotOpen;
    if (record == nullptr) return kBadArgument;
    NetRequest request(cmd::kAxisIoStatus);
    request.args().u8(axis_byte);
    NetReplyBuffer reply;
    const int32_t status = transact(connect_no, request, reply);
    if (status != kOk) return status;
    const WireReader data = reply.data();
    if (!data.has(0, 17)) return kBadReplyLength;
    // Record byte <- reply data byte; byte 12 has no source.
    record[0] = axis_byte;
    for (size_t k = 0; k < 6; ++k) record[1 + k] = data.u8(k);
    record[7] = data.u8(10);
    record[8] = data.u8(12);
    record[9] = data.u8(11);
    record[10] = data.u8(13);
    record[11] = data.u8(14);
    record[13] = data.u8(16);
    return kOk;
}

int32_t QXTOB_Motion_DecelStop(uint16_t connect_no, uint8_t axis) {
    return QXTOB_System_SendCmdU8(connect_no, cmd::kDecelStop, axis);
}

int32_t QXTOB_Motion_ImmediateStop(uint16_t connect_no, uint8_t axis) {
    return QXTOB_System_SendCmdU8(connect_no, cmd::kImmediateStop, axis);
}

int32_t QXTOB_Motion_UserlibImdStop(uint16_t connect_no, uint8_t axis) {
    return QXTOB_System_SendCmdU8(connect_no, cmd::kUserlibImdStop, axis);
}

int32_t QXTOB_Motion_ClearStopReason(uint16_t connect_no, uint8_t axis) {
    return QXTOB_System_SendCmdU8(connect_no, cmd::kClearStopReason, axis);
}

int32_t QXTOB_Io_GetAxisIoStatusWord(uint16_t connect_no, uint8_t axis, uint16_t* word) {
    return QXTOB_System_GetU16ByU8(connect_no, cmd::kAxisIoStatus, axis, word);
}

int32_t QXTOB_Motion_GetRunMode(uint16_t connect_no, uint8_t axis, uint8_t* mode) {
    return QXTOB_System_GetU8ByU8(connect_no, cmd::kAxisRunMode, axis, mode);
}

int32_t QXTOB_Motion_GetRunModes(uint16_t connect_no, uint8_t* modes, uint32_t capacity) {
    return QXTOB_System_GetBytesByU8(connect_no, cmd::kAxisRunMode, kAllAxesByte, modes, capacity, nullptr);
}

// --- positions ---------------------------------------------------------------------------------

int32_t QXTOB_Motion_GetPositions(uint16_t connect_no, PositionKind kind, PositionForm form, uint8_t axis,
                                  double* values, uint16_t all_count) {
    const uint16_t command = position_ids(kind).get[form_index(form)];
    if (kind == PositionKind::kEncoder || kind == PositionKind::kTarget) all_count = link_axis_count(connect_no);
    return get_positions(connect_no, axis, values, command, all_count);
}

int32_t QXTOB_Motion_SetPosition(uint16_t connect_no, PositionKind kind, PositionForm form, uint8_t axis,
                                 double units) {
    const uint16_t command = position_ids(kind).set[form_index(form)];
    if (command == 0) return kBadArgument;
    if (form == PositionForm::kF64) return QXTOB_Motion_SetPositionValue(connect_no, axis, units, command);
    return QXTOB_Motion_SetPositionValue(connect_no, axis, thousandths_truncated<int64_t>(units), command);
}

uint16_t link_axis_count(uint16_t connect_no) {
    if (!connect_no_valid(connect_no)) return 0;
    const uint8_t n = link::g_aModbusMConnect[connect_no].m_byCtrlAxisNum.load(std::memory_order_relaxed);
    return std::min<uint16_t>(n, kMaxAxisValues);
}

int32_t QXTOB_Motion_GetPositionValues(uint16_t connect_no, uint8_t axis, double* values, uint16_t command,
                                       uint16_t all_count) {
    return get_positions(connect_no, axis, values, command, all_count);
}

int32_t QXTOB_Motion_GetEncoderValues(uint16_t connect_no, uint8_t axis, double* values, uint16_t command) {
    return get_positions(connect_no, axis, values, command, link_axis_count(connect_no));
}

int32_t QXTOB_Motion_GetTargetPositionValues(uint16_t connect_no, uint8_t axis, double* values, uint16_t command) {
    return get_positions(connect_no, axis, values, command, link_axis_count(connect_no));
}

int32_t QXTOB_Motion_SetPositionValue(uint16_t connect_no, uint8_t axis, int64_t thousandths, uint16_t command) {
    return send_thousandths(connect_no, command, axis, thousandths);
}

int32_t QXTOB_Motion_SetPositionValue(uint16_t connect_no, uint8_t axis, double units, uint16_t command) {
    NetRequest request(command);
    request.args().f64(units).u8(axis);
    return transact(connect_no, request);
}

int32_t QXTOB_Motion_GetDistanceToStart(uint16_t connect_no, uint8_t axis, double* first, double* second,
                                        uint32_t mode) {
    if (!connect_no_valid(connect_no)) return kNotOpen;
    if (first == nullptr || second == nullptr) return kBadArgument;
    NetRequest request(cmd::kDistanceToStart);
    request.args().skip(4).u8(axis).u32(mode).skip(8);
    NetReplyBuffer reply;
    const int32_t status = transact(connect_no, request, reply);
    if (status != kOk) return status;
    // Reply bytes 15 and 19 are data bytes 5 and 9.
    const WireReader data = reply.data();
    if (!data.has(5, 8)) return kBadReplyLength;
    *first = data.i32(5) / 1000.0;
    *second = data.i32(9) / 1000.0;
    return kOk;
}

// --- point-to-point and velocity moves ---------------------------------------------------------

int32_t QXTOB_Motion_SetRelativeDistance(uint16_t connect_no, uint8_t axis, int64_t distance_thousandths) {
    return send_thousandths(connect_no, cmd::kSetRelativeDistance, axis, distance_thousandths);
}

int32_t QXTOB_Motion_SetAbsoluteTarget(uint16_t connect_no, uint8_t axis, int64_t target_thousandths) {
    return send_thousandths(connect_no, cmd::kSetAbsoluteTarget, axis, target_thousandths);
}

int32_t QXTOB_Motion_UpdateTarget(uint16_t connect_no, uint8_t axis, int64_t target_thousandths) {
    return send_thousandths(connect_no, cmd::kUpdateTarget, axis, target_thousandths);
}

int32_t QXTOB_Motion_Vmove(uint16_t connect_no, uint8_t axis, uint8_t dir) {
    NetRequest request(cmd::kVmove);
    request.args().u8(axis).u8(dir);
    return transact(connect_no, request);
}

int32_t QXTOB_Motion_PmoveExtern(uint16_t connect_no, uint8_t axis, uint16_t command, double TargetPos,
                                 double Min_Vel, double Max_Vel, double stop_Vel, double acc, double dec,
                                 double smooth_time, uint8_t posi_mode) {
    NetRequest request(command);
    request.args().u8(axis).u8(posi_mode);
    request.args().f64(TargetPos).f64(Min_Vel).f64(Max_Vel).f64(stop_Vel).f64(acc).f64(dec).f64(smooth_time);
    return transact(connect_no, request);
}

int32_t QXTOB_Motion_PmoveExternMid(uint16_t connect_no, uint8_t axis, double MidPos, double TargetPos,
                                    double Min_Vel, double Max_Vel, double stop_Vel, double acc_time,
                                    double dec_time, double smooth_time, uint8_t posi_mode) {
    NetRequest request(cmd::kPmoveExternMid);
    request.args().u8(axis).u8(posi_mode);
    request.args().f64(MidPos).f64(TargetPos).f64(Min_Vel).f64(Max_Vel).f64(stop_Vel);
    request.args().f64(acc_time).f64(dec_time).f64(smooth_time);
    return transact(connect_no, request);
}

int32_t QXTOB_Motion_PmovePrepare(uint16_t connect_no, uint8_t axis) {
    return QXTOB_System_SendCmdU8(connect_no, cmd::kPmovePrepare, axis);
}

int32_t QXTOB_Motion_PmoveStart(uint16_t connect_no, uint8_t axis) {
    return QXTOB_System_SendCmdU8(connect_no, cmd::kPmoveStart, axis);
}

int32_t QXTOB_Motion_VmoveBefore(uint16_t connect_no, uint8_t axis) {
    return QXTOB_System_SendCmdU8(connect_no, cmd::kVmoveBefore, axis);
}

int32_t QXTOB_Motion_VmoveAfter(uint16_t connect_no, uint8_t axis) {
    return QXTOB_System_SendCmdU8(connect_no, cmd::kVmoveAfter, axis);
}

int32_t QXTOB_Motion_PmoveRelative(uint16_t connect_no, uint16_t axis, double distance) {
    return QXTOB_System_SendCmdU16Doubles(connect_no, cmd::kPmoveRel, axis, &distance, 1);
}

int32_t QXTOB_Motion_PmoveAbsolute(uint16_t connect_no, uint16_t axis, double target) {
    return QXTOB_System_SendCmdU16Doubles(connect_no, cmd::kPmoveAbs, axis, &target, 1);
}

int32_t QXTOB_Motion_PmoveDist(uint16_t connect_no, uint16_t axis, uint16_t posi_mode, double distance) {
    NetRequest request(cmd::kPmoveDist);
    request.args().u32(axis).u32(posi_mode).f64(distance);
    return transact(connect_no, request);
}

int32_t QXTOB_Motion_VmoveDir(uint16_t connect_no, uint16_t axis, uint16_t dir) {
    NetRequest request(cmd::kVmoveDir);
    request.args().u16(axis).u16(dir);
    return transact(connect_no, request);
}

int32_t QXTOB_Motion_PmoveExternTime(uint16_t connect_no, uint8_t axis, double TargetPos, double Min_Vel,
                                     double Max_Vel, double stop_Vel, double acc_time, double dec_time,
                                     double smooth_time, uint8_t posi_mode) {
    return QXTOB_Motion_PmoveExtern(connect_no, axis, cmd::kPmoveExtern, TargetPos, Min_Vel, Max_Vel, stop_Vel,
                                    acc_time, dec_time, smooth_time, posi_mode);
}

int32_t QXTOB_Motion_PmoveExternAcc(uint16_t connect_no, uint8_t axis, double TargetPos, double Min_Vel,
                                    double Max_Vel, double stop_Vel, double acc, double dec, double smooth_time,
                                    uint8_t posi_mode) {
    return QXTOB_Motion_PmoveExtern(connect_no, axis, cmd::kPmoveExternAcc, TargetPos, Min_Vel, Max_Vel, stop_Vel,
                                    acc, dec, smooth_time, posi_mode);
}

int32_t QXTOB_Motion_UpdateTargetMid(uint16_t connect_no, uint16_t axis, double MidPos, double TargetPos,
                                     double Vel) {
    const double values[3] = {MidPos, TargetPos, Vel};
    return QXTOB_System_SendCmdU16Doubles(connect_no, cmd::kUpdateTargetMid, axis, values, 3);
}

// --- sinusoidal oscillation and vector-speed following ----------------------------------------

int32_t QXTOB_Motion_SineOscillate(uint16_t connect_no, uint16_t axis, double amplitude, double frequency) {
    return send_or_older(connect_no, cmd::kSineOscillate, cmd::kSineOscillateOld,
                         [&](WireWriter& a) { a.u16(axis).f64(amplitude).f64(frequency); });
}

int32_t QXTOB_Motion_SineOscillateStop(uint16_t connect_no, uint16_t axis) {
    return send_or_older(connect_no, cmd::kSineOscillateStop, cmd::kSineOscillateStopOld,
                         [&](WireWriter& a) { a.u16(axis); });
}

int32_t QXTOB_Motion_SineSetAmplitudeTacc(uint16_t connect_no, uint16_t axis, double tacc) {
    NetRequest request(cmd::kSineAmplitudeTacc);
    request.args().u16(axis).f64(tacc);
    return transact(connect_no, request);
}

int32_t QXTOB_Motion_FollowVectorSpeed(uint16_t connect_no, uint16_t axis, double ratio, uint16_t count,
                                       const uint16_t* axes) {
    if (!connect_no_valid(connect_no)) return kNotOpen;
    if (count > kMaxFollowAxes || (count != 0 && axes == nullptr)) return kBadArgument;
    NetRequest request(cmd::kFollowVectorSpeed);
    request.args().u16(axis).f64(ratio).u16(count);
    for (uint16_t i = 0; i < count; ++i) request.args().u16(axes[i]);
    return transact(connect_no, request);
}

// --- speed change at a position --------------------------------------------------------------------

int32_t QXTOB_Motion_SetChangePosSpeedConfig(uint16_t connect_no, uint8_t axis, double tar_vel,
                                             double tar_rel_pos, uint8_t trig_mode, uint8_t source) {
    NetRequest request(cmd::kChangePosSpeedConfig);
    // The two f64 sit at the odd offsets 9 and 17.
    request.args().u8(axis).u8(source).u8(trig_mode).f64(tar_rel_pos).f64(tar_vel);
    return transact(connect_no, request);
}

int32_t QXTOB_Motion_GetChangePosSpeedConfig(uint16_t connect_no, uint16_t axis, uint8_t* trig_mode,
                                             uint8_t* source, double* tar_rel_pos, double* tar_vel) {
    NetRequest request(cmd::kGetChangePosSpeedConfig);
    request.args().u16(axis & 0xFF);
    NetReplyBuffer reply;
    const int32_t status = transact(connect_no, request, reply);
    if (status != kOk) return status;
    // Reply bytes 11, 12, 13 and 21 are data bytes 1, 2, 3 and 11.
    const WireReader data = reply.data();
    if (!data.has(1, 18)) return kBadReplyLength;
    *trig_mode = data.u8(1);
    *source = data.u8(2);
    *tar_rel_pos = data.f64(3);
    *tar_vel = data.f64(11);
    return kOk;
}

int32_t QXTOB_Motion_GetChangePosSpeedState(uint16_t connect_no, uint16_t axis, uint16_t* trig_num,
                                            double* trig_pos) {
    NetRequest request(cmd::kGetChangePosSpeedState);
    request.args().u16(axis);
    NetReplyBuffer reply;
    const int32_t status = transact(connect_no, request, reply);
    if (status != kOk) return status;
    // The reply is taken as whole u16 words; the first five are used.
    const size_t words = reply.data_size() / 2;
    if (words > kMaxReplyData / 2) return kReplyTooLong;
    uint8_t head[10] = {};
    reply.data().copy(0, head, std::min(words * 2, sizeof head));
    const WireReader fields(head, sizeof head);
    *trig_num = fields.u16(0);
    *trig_pos = fields.f64(2);
    return kOk;
}

int32_t QXTOB_Motion_SetChangePosSpeedInbit(uint16_t connect_no, uint16_t axis, uint16_t inbit, uint16_t enable) {
    NetRequest request(cmd::kSetChangePosSpeedInbit);
    request.args().i32(axis).i32(inbit).i32(enable);
    return transact(connect_no, request);
}

// --- single interpolation segments ---------------------------------------------------------------

int32_t QXTOB_Motion_Line(uint16_t connect_no, uint8_t crd, uint8_t posi_mode, uint16_t axis_count,
                          const uint16_t* axis_list, const double* positions) {
    if (!connect_no_valid(connect_no)) return kNotOpen;
    if (axis_count == 0) return kOk;
    if (axis_count > kMaxSegmentAxes || axis_list == nullptr || positions == nullptr) return kBadArgument;
    NetRequest request(cmd::kLine);
    WireWriter& a = request.args();
    a.u8(crd).u8(posi_mode).u8(static_cast<uint8_t>(axis_count));
    for (uint16_t i = 0; i < kMaxSegmentAxes; ++i) a.u8(i < axis_count ? static_cast<uint8_t>(axis_list[i]) : 0);
    a.u32(0).skip(1);
    for (uint16_t i = 0; i < axis_count; ++i) a.f64(positions[i]);
    return transact(connect_no, request);
}

int32_t QXTOB_Motion_Arc(uint16_t connect_no, uint8_t crd, uint16_t axis_count, const uint16_t* axis_list,
                         const double* targets, const double* second, uint8_t arc_dir, double value, uint8_t kind,
                         uint8_t posi_mode, int32_t circle) {
    if (!connect_no_valid(connect_no)) return kNotOpen;
    if (axis_count > kMaxSegmentAxes) return kBadArgument;
    if (axis_count != 0 && (axis_list == nullptr || targets == nullptr || second == nullptr)) return kBadArgument;
    NetRequest request(cmd::kArc);
    WireWriter& a = request.args();
    a.u8(crd).u8(static_cast<uint8_t>(axis_count));
    for (uint16_t i = 0; i < kMaxSegmentAxes; ++i) a.u8(i < axis_count ? static_cast<uint8_t>(axis_list[i]) : 0);
    a.u32(0).u8(kind).u8(arc_dir).u8(posi_mode).u8(3).f64(value).u32(0).i32(circle);
    for (uint16_t i = 0; i < axis_count; ++i) a.f64(targets[i]);
    const uint16_t second_count = std::min<uint16_t>(axis_count, 3);
    for (uint16_t i = 0; i < axis_count; ++i) {
        if (i < second_count)
            a.f64(second[i]);
        else
            a.skip(8);
    }
    return transact(connect_no, request);
}

// --- circle counter ------------------------------------------------------------------------------

int32_t QXTOB_Counter_Start(uint16_t connect_no, uint8_t channel) {
    return QXTOB_System_SendCmdU8(connect_no, cmd::kCounterStart, channel);
}

int32_t QXTOB_Counter_GetFlag(uint16_t connect_no, uint8_t channel, uint8_t* flag) {
    if (!connect_no_valid(connect_no)) return kNotOpen;
    if (flag == nullptr) return kBadArgument;
    return QXTOB_System_GetU8ByU8(connect_no, cmd::kCounterGetFlag, channel, flag);
}

int32_t QXTOB_Counter_Reset(uint16_t connect_no, uint8_t channel) {
    return QXTOB_System_SendCmdU8(connect_no, cmd::kCounterReset, channel);
}

int32_t QXTOB_Counter_GetValue(uint16_t connect_no, uint8_t channel, uint16_t* value) {
    if (!connect_no_valid(connect_no)) return kNotOpen;
    if (value == nullptr) return kBadArgument;
    return QXTOB_System_GetU16ByU8(connect_no, cmd::kCounterGetValue, channel, value);
}

}  // namespace mh::ctrlcmd
