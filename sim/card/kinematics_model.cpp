/*
 * Answers the kinematics commands of a simulated card by storing what the host sets and handing it
 * back on request. attach binds each command id to a handler, which takes the raw request bytes,
 * finds the state under the key the request carries, and either changes fields there or builds
 * reply bytes from them. One mutex guards the state maps, shared by the handlers and the plain
 * accessors. Map entries come into being with default values on first use, so a get before any set
 * still gets an answer. Little is calculated: the transforms apply a sign and an offset, frame
 * calculation yields a pure translation, and moves finish at once.
 */
#include "card/kinematics_model.h"

#include <algorithm>

#include "card/reply_bytes.h"
#include "command_table.h"

namespace mh::sim {
namespace {

// Besides picking the handler in attach, these ids are compared inside the handlers that serve
// several commands, to choose the field or the direction.
constexpr uint16_t kCmdRtcpSetType = 2100;
constexpr uint16_t kCmdRtcpGetType = 2101;
constexpr uint16_t kCmdRtcpSetEnable = 2102;
constexpr uint16_t kCmdRtcpGetEnable = 2103;
constexpr uint16_t kCmdRtcpSetVectorA = 2104;
constexpr uint16_t kCmdRtcpGetVectorA = 2105;
constexpr uint16_t kCmdRtcpSetVectorB = 2106;
constexpr uint16_t kCmdRtcpGetVectorB = 2107;
constexpr uint16_t kCmdRtcpSetVectorC = 2108;
constexpr uint16_t kCmdRtcpGetVectorC = 2109;
constexpr uint16_t kCmdRtcpSetJointOffset = 2110;
constexpr uint16_t kCmdRtcpGetJointOffset = 2111;
constexpr uint16_t kCmdRtcpSetDir = 2112;
constexpr uint16_t kCmdRtcpGetDir = 2113;
constexpr uint16_t kCmdRtcpSetTool = 2114;
constexpr uint16_t kCmdRtcpGetTool = 2115;
constexpr uint16_t kCmdRtcpSetPositionType = 2118;
constexpr uint16_t kCmdRtcpGetPositionType = 2119;
constexpr uint16_t kCmdRtcpForward = 2120;
constexpr uint16_t kCmdRtcpInverse = 2121;
constexpr uint16_t kCmdRtcpSetRotate = 2122;
constexpr uint16_t kCmdRtcpGetRotate = 2123;
constexpr uint16_t kCmdRtcpSetWorkpieceMode = 2124;
constexpr uint16_t kCmdRtcpGetWorkpieceMode = 2125;
constexpr uint16_t kCmdRtcpSetWorkpieceOffset = 2126;
constexpr uint16_t kCmdRtcpGetWorkpieceOffset = 2127;
constexpr uint16_t kCmdRtcpForwardEx = 2128;
constexpr uint16_t kCmdSetRod = 686;
constexpr uint16_t kCmdGetRod = 687;
constexpr uint16_t kCmdRobotSetConfig = 655;
constexpr uint16_t kCmdRobotGetConfig = 656;
constexpr uint16_t kCmdRobotSetEnable = 657;
constexpr uint16_t kCmdRobotPtp = 658;
constexpr uint16_t kCmdRobotStatus = 659;
constexpr uint16_t kCmdRobotPosition = 660;
constexpr uint16_t kCmdRobotSetCalib = 661;
constexpr uint16_t kCmdRobotGetCalib = 662;
constexpr uint16_t kCmdRobotCalcUser = 663;
constexpr uint16_t kCmdRobotCalcTool = 664;
constexpr uint16_t kCmdRobotSetUser = 688;
constexpr uint16_t kCmdRobotGetUser = 689;
constexpr uint16_t kCmdRobotSetTool = 690;
constexpr uint16_t kCmdRobotGetTool = 691;
constexpr uint16_t kCmdRobotWorkspace = 692;
constexpr uint16_t kCmdRobotCalcCalib = 693;

// Result code of a request whose length or range check fails. It goes back without data, and the
// stored values stay as they were.
constexpr int32_t kRefused = 2;
// Number of values a transform takes and gives, and of direction entries read from a set. The
// direction reply also sends it ahead of its values.
constexpr size_t kJoints = 5;

// Most requests name their coordinate system in the 16-bit word at byte 6, with their own fields
// from byte 8. The direction commands and the rod commands use other keys.
uint16_t crd_of(std::span<const uint8_t> r) { return load_at<uint16_t>(r, 6); }

// The card's readers end their values with two spare bytes.
CardAnswer values_reply(std::vector<uint8_t> data) {
    // A reply with one double is therefore 10 bytes long. The direction, transform, workpiece
    // offset and robot replies are built without this tail.
    append<uint16_t>(data, 0);
    return CardAnswer{0, std::move(data)};
}

// Bytes [from, from + n) of a stored request (zeros past its end).
void append_stored(std::vector<uint8_t>& out, const std::vector<uint8_t>& stored, size_t from, size_t n) {
    // Padding keeps the reply at its full size even when nothing has been stored yet.
    for (size_t i = 0; i < n; ++i) out.push_back(from + i < stored.size() ? stored[from + i] : 0);
}

}  // namespace

// The registered callback holds this model's pointer, so the model has to stay alive for as long
// as the firmware may call it.
void KinematicsModel::attach(CardFirmwareModel& firmware) {
    // Several ids share a handler that branches on the command. A new id added to a shared row
    // needs its own case there too, or it falls into the default branch and touches that branch's
    // field.
    static constexpr CommandRow<Handler> kCommands[] = {
        {kCmdRtcpSetType, &KinematicsModel::rtcp_set_word},
        {kCmdRtcpGetType, &KinematicsModel::rtcp_get_word},
        {kCmdRtcpSetEnable, &KinematicsModel::rtcp_set_word},
        {kCmdRtcpGetEnable, &KinematicsModel::rtcp_get_word},
        {kCmdRtcpSetPositionType, &KinematicsModel::rtcp_set_word},
        {kCmdRtcpGetPositionType, &KinematicsModel::rtcp_get_word},
        {kCmdRtcpSetVectorA, &KinematicsModel::rtcp_set_doubles},
        {kCmdRtcpGetVectorA, &KinematicsModel::rtcp_get_doubles},
        {kCmdRtcpSetVectorB, &KinematicsModel::rtcp_set_doubles},
        {kCmdRtcpGetVectorB, &KinematicsModel::rtcp_get_doubles},
        {kCmdRtcpSetVectorC, &KinematicsModel::rtcp_set_doubles},
        {kCmdRtcpGetVectorC, &KinematicsModel::rtcp_get_doubles},
        {kCmdRtcpSetJointOffset, &KinematicsModel::rtcp_set_doubles},
        {kCmdRtcpGetJointOffset, &KinematicsModel::rtcp_get_doubles},
        {kCmdRtcpSetTool, &KinematicsModel::rtcp_set_doubles},
        {kCmdRtcpGetTool, &KinematicsModel::rtcp_get_doubles},
        {kCmdRtcpSetRotate, &KinematicsModel::rtcp_set_doubles},
        {kCmdRtcpGetRotate, &KinematicsModel::rtcp_get_doubles},
        {kCmdRtcpSetDir, &KinematicsModel::rtcp_set_dir},
        {kCmdRtcpGetDir, &KinematicsModel::rtcp_get_dir},
        {kCmdRtcpForward, &KinematicsModel::rtcp_transform},
        {kCmdRtcpForwardEx, &KinematicsModel::rtcp_transform},
        {kCmdRtcpInverse, &KinematicsModel::rtcp_transform},
        {kCmdRtcpSetWorkpieceMode, &KinematicsModel::rtcp_set_workpiece_mode},
        {kCmdRtcpGetWorkpieceMode, &KinematicsModel::rtcp_get_workpiece_mode},
        {kCmdRtcpSetWorkpieceOffset, &KinematicsModel::rtcp_set_workpiece_offset},
        {kCmdRtcpGetWorkpieceOffset, &KinematicsModel::rtcp_get_workpiece_offset},
        {kCmdSetRod, &KinematicsModel::set_rod},
        {kCmdGetRod, &KinematicsModel::get_rod},
        {kCmdRobotSetConfig, &KinematicsModel::robot_set_config},
        {kCmdRobotGetConfig, &KinematicsModel::robot_get_config},
        {kCmdRobotSetEnable, &KinematicsModel::robot_set_enable},
        {kCmdRobotPtp, &KinematicsModel::robot_ptp},
        {kCmdRobotStatus, &KinematicsModel::robot_status},
        {kCmdRobotPosition, &KinematicsModel::robot_position},
        {kCmdRobotSetCalib, &KinematicsModel::robot_set_calib},
        {kCmdRobotGetCalib, &KinematicsModel::robot_get_calib},
        {kCmdRobotCalcCalib, &KinematicsModel::robot_calc_calib},
        {kCmdRobotCalcUser, &KinematicsModel::robot_calc_frame},
        {kCmdRobotCalcTool, &KinematicsModel::robot_calc_frame},
        {kCmdRobotSetUser, &KinematicsModel::robot_set_frame},
        {kCmdRobotSetTool, &KinematicsModel::robot_set_frame},
        {kCmdRobotGetUser, &KinematicsModel::robot_get_frame},
        {kCmdRobotGetTool, &KinematicsModel::robot_get_frame},
        {kCmdRobotWorkspace, &KinematicsModel::robot_workspace},
    };
    // A repeated id stops the build here, so two rows cannot compete for one command.
    static_assert(command_ids_unique(kCommands));
    register_commands(firmware, kCommands, [this](Handler h, std::span<const uint8_t> r) { return (this->*h)(r); });
}

// Returns a copy made under the lock, so the caller can read it while handlers go on changing the
// state. Looking up with find keeps this const: an unknown coordinate system gives defaults and
// adds no entry.
RtcpState KinematicsModel::rtcp(uint16_t crd) const {
    std::lock_guard lock(mutex_);
    const auto it = rtcp_.find(crd);
    return it == rtcp_.end() ? RtcpState{} : it->second;
}

void KinematicsModel::set_rtcp(uint16_t crd, const RtcpState& s) {
    std::lock_guard lock(mutex_);
    rtcp_[crd] = s;
}

RobotState KinematicsModel::robot(uint16_t crd) const {
    std::lock_guard lock(mutex_);
    const auto it = robot_.find(crd);
    return it == robot_.end() ? RobotState{} : it->second;
}

// The key is an axis, not a coordinate system. An axis without a stored rod answers 0.0.
double KinematicsModel::rod_length(uint16_t axis) const {
    std::lock_guard lock(mutex_);
    const auto it = rods_.find(axis);
    return it == rods_.end() ? 0.0 : it->second;
}

// Lists the fields a command covers, in the order they travel in the request and in the reply. A
// set and its get share a case, which keeps both layouts the same. The pointers lead into s, so
// they may be used only while the caller still holds the lock. The default branch serves the
// rotate pair.
std::vector<double*> KinematicsModel::doubles_of(RtcpState& s, uint16_t command) {
    auto three = [](std::array<double, 3>& v) { return std::vector<double*>{&v[0], &v[1], &v[2]}; };
    switch (command) {
        case kCmdRtcpSetVectorA:
        case kCmdRtcpGetVectorA: return three(s.vector_a);
        case kCmdRtcpSetVectorB:
        case kCmdRtcpGetVectorB: return three(s.vector_b);
        case kCmdRtcpSetVectorC:
        case kCmdRtcpGetVectorC: return three(s.vector_c);
        case kCmdRtcpSetJointOffset:
        case kCmdRtcpGetJointOffset: return three(s.joint_offset);
        case kCmdRtcpSetTool:
        case kCmdRtcpGetTool: return {&s.tool_length};
        default: return {&s.rotate_speed, &s.rotate_acc};
    }
}

// Stores the single word at byte 8. The default branch is the position type, the only other id
// that attach routes here.
CardAnswer KinematicsModel::rtcp_set_word(std::span<const uint8_t> r) {
    std::lock_guard lock(mutex_);
    RtcpState& s = rtcp_[crd_of(r)];
    const uint16_t v = load_at<uint16_t>(r, 8);
    switch (command_of(r)) {
        case kCmdRtcpSetType: s.machine_type = v; break;
        case kCmdRtcpSetEnable: s.enable = v; break;
        default: s.position_type = v; break;
    }
    return {};
}

CardAnswer KinematicsModel::rtcp_get_word(std::span<const uint8_t> r) {
    std::lock_guard lock(mutex_);
    // Indexing the map adds a default entry for a coordinate system not seen before, so even a
    // read needs the lock as a writer would.
    const RtcpState& s = rtcp_[crd_of(r)];
    std::vector<uint8_t> data;
    switch (command_of(r)) {
        case kCmdRtcpGetType: append(data, s.machine_type); break;
        case kCmdRtcpGetEnable: append(data, s.enable); break;
        default: append(data, s.position_type); break;
    }
    return values_reply(std::move(data));
}

CardAnswer KinematicsModel::rtcp_set_doubles(std::span<const uint8_t> r) {
    std::lock_guard lock(mutex_);
    const std::vector<double*> fields = doubles_of(rtcp_[crd_of(r)], command_of(r));
    // The expected length follows from the field list: 8 leading bytes and 8 per double, so 32 for
    // a vector or the joint offset, 24 for the rotate pair and 16 for the tool length. Checking
    // before the loop means a request of the wrong length changes no field.
    if (length_of(r) != 8 + 8 * fields.size()) return {kRefused, {}};
    for (size_t i = 0; i < fields.size(); ++i) *fields[i] = load_at<double>(r, 8 + 8 * i);
    return {};
}

CardAnswer KinematicsModel::rtcp_get_doubles(std::span<const uint8_t> r) {
    std::lock_guard lock(mutex_);
    std::vector<uint8_t> data;
    for (double* v : doubles_of(rtcp_[crd_of(r)], command_of(r))) append(data, *v);
    return values_reply(std::move(data));
}

CardAnswer KinematicsModel::rtcp_set_dir(std::span<const uint8_t> r) {
    std::lock_guard lock(mutex_);
    // This command carries its coordinate system as a 32-bit value at byte 8, cut to 16 bits for
    // the map key, and the directions follow from byte 12. The matching get reads its key from the
    // one byte at 6.
    RtcpState& s = rtcp_[static_cast<uint16_t>(load_at<int32_t>(r, 8))];
    for (size_t i = 0; i < kJoints; ++i) s.dir[i] = load_at<int32_t>(r, 12 + 4 * i);
    return {};
}

CardAnswer KinematicsModel::rtcp_get_dir(std::span<const uint8_t> r) {
    std::lock_guard lock(mutex_);
    const RtcpState& s = rtcp_[load_at<uint8_t>(r, 6)];
    std::vector<uint8_t> data;
    // The count goes first as 32 bits, then the directions as 32-bit values.
    append<uint32_t>(data, kJoints);
    for (const int32_t d : s.dir) append(data, d);
    return {0, std::move(data)};
}

// Forward and inverse undo each other, because the direction is only ever 1 or -1 and multiplying
// by it twice changes nothing. With vector_c[2] at 100, tool_length at 30 and a negative
// direction, the third offset is 70: forward turns 10 into -10 + 70 = 60, and inverse turns 60
// into (60 - 70) * -1 = 10. Both forward ids give the same result. The enable word, machine type
// and workpiece settings have no influence.
CardAnswer KinematicsModel::rtcp_transform(std::span<const uint8_t> r) {
    std::lock_guard lock(mutex_);
    const RtcpState& s = rtcp_[crd_of(r)];
    // The tool length shortens only the third value's offset. The last two values get no offset,
    // just the sign.
    const double offset[kJoints] = {s.vector_c[0], s.vector_c[1], s.vector_c[2] - s.tool_length, 0, 0};
    std::vector<uint8_t> data;
    for (size_t i = 0; i < kJoints; ++i) {
        const double in = load_at<double>(r, 8 + 8 * i);
        // Only the sign of the stored direction counts, so 0, the value of a direction sent as
        // zero, works as positive.
        const double dir = s.dir[i] < 0 ? -1.0 : 1.0;
        append(data, command_of(r) == kCmdRtcpInverse ? (in - offset[i]) * dir : dir * in + offset[i]);
    }
    return {0, std::move(data)};
}

// Selecting a workpiece only records the two words for the matching get. The offset commands name
// their own index and do not look at this one.
CardAnswer KinematicsModel::rtcp_set_workpiece_mode(std::span<const uint8_t> r) {
    std::lock_guard lock(mutex_);
    RtcpState& s = rtcp_[crd_of(r)];
    s.workpiece_enable = load_at<uint16_t>(r, 8);
    s.workpiece_index = load_at<uint16_t>(r, 10);
    return {};
}

CardAnswer KinematicsModel::rtcp_get_workpiece_mode(std::span<const uint8_t> r) {
    std::lock_guard lock(mutex_);
    const RtcpState& s = rtcp_[crd_of(r)];
    std::vector<uint8_t> data;
    append(data, s.workpiece_enable);
    append(data, s.workpiece_index);
    return values_reply(std::move(data));
}

CardAnswer KinematicsModel::rtcp_set_workpiece_offset(std::span<const uint8_t> r) {
    std::lock_guard lock(mutex_);
    std::array<double, 7>& v = rtcp_[crd_of(r)].workpiece_offset[load_at<uint16_t>(r, 8)];
    // The index word at byte 8 pushes the seven doubles to byte 10, so they are not aligned to 8
    // bytes within the request.
    for (size_t i = 0; i < v.size(); ++i) v[i] = load_at<double>(r, 10 + 8 * i);
    return {};
}

CardAnswer KinematicsModel::rtcp_get_workpiece_offset(std::span<const uint8_t> r) {
    std::lock_guard lock(mutex_);
    const std::array<double, 7>& v = rtcp_[crd_of(r)].workpiece_offset[load_at<uint16_t>(r, 8)];
    std::vector<uint8_t> data;
    for (const double d : v) append(data, d);
    return {0, std::move(data)};
}

CardAnswer KinematicsModel::set_rod(std::span<const uint8_t> r) {
    std::lock_guard lock(mutex_);
    // The word at byte 6 is the axis here, so rods are kept apart from the state of the coordinate
    // systems.
    rods_[load_at<uint16_t>(r, 6)] = load_at<double>(r, 8);
    return {};
}

CardAnswer KinematicsModel::get_rod(std::span<const uint8_t> r) {
    std::lock_guard lock(mutex_);
    std::vector<uint8_t> data;
    append(data, rods_[load_at<uint16_t>(r, 6)]);
    return values_reply(std::move(data));
}

CardAnswer KinematicsModel::robot_set_config(std::span<const uint8_t> r) {
    // The length is tested first, so the word at byte 12 is looked at only in a request of the
    // right size; values 0 to 7 pass. Neither test touches shared state, so the lock can wait.
    if (length_of(r) != 220 || load_at<uint16_t>(r, 12) > 7) return {kRefused, {}};
    std::lock_guard lock(mutex_);
    // The whole request is kept, leading bytes included, so the offsets used when reading it back
    // are request offsets.
    robot_[crd_of(r)].config.assign(r.begin(), r.end());
    return {};
}

CardAnswer KinematicsModel::robot_get_config(std::span<const uint8_t> r) {
    std::lock_guard lock(mutex_);
    const std::vector<uint8_t>& c = robot_[crd_of(r)].config;
    // The reply carries the request's fields from 12, the sets 4 bytes further on.
    std::vector<uint8_t> data;
    // Together the pieces are bytes 8 to 219 of the stored request: 20 bytes, then four sets of
    // 48, which makes 212. Without a stored configuration all of them are zero.
    append_stored(data, c, 8, 20);
    for (const size_t set : {28u, 76u, 124u, 172u}) append_stored(data, c, set, 48);
    return {0, std::move(data)};
}

CardAnswer KinematicsModel::robot_set_enable(std::span<const uint8_t> r) {
    std::lock_guard lock(mutex_);
    RobotState& s = robot_[crd_of(r)];
    s.user_crd = load_at<uint16_t>(r, 8);
    s.tool_crd = load_at<uint16_t>(r, 10);
    s.enable = load_at<uint16_t>(r, 12);
    return {};
}

CardAnswer KinematicsModel::robot_ptp(std::span<const uint8_t> r) {
    const uint16_t n = load_at<uint16_t>(r, 8);
    // Length 72 is 24 leading bytes plus room for six doubles, which is why a count above 6 is
    // refused. The length stays 72 for smaller counts.
    if (length_of(r) != 72 || n > 6) return {kRefused, {}};
    std::lock_guard lock(mutex_);
    RobotState& s = robot_[crd_of(r)];
    // The target becomes the current pose at once, and robot_position reports it from then on.
    // With a count of 4, only the first four values change and the others keep what an earlier
    // move left.
    for (uint16_t i = 0; i < n; ++i) s.pose[i] = load_at<double>(r, 24 + 8 * i);
    return {};
}

CardAnswer KinematicsModel::robot_status(std::span<const uint8_t> r) {
    std::lock_guard lock(mutex_);
    const RobotState& s = robot_[crd_of(r)];
    std::vector<uint8_t> data;
    append<uint16_t>(data, 1);  // moves complete at once
    // The three words last stored by robot_set_enable follow in the order they arrived; a move
    // does not alter them.
    append(data, s.user_crd);
    append(data, s.tool_crd);
    append(data, s.enable);
    return {0, std::move(data)};
}

CardAnswer KinematicsModel::robot_position(std::span<const uint8_t> r) {
    std::lock_guard lock(mutex_);
    std::vector<uint8_t> data;
    for (const double v : robot_[crd_of(r)].pose) append(data, v);
    return {0, std::move(data)};
}

CardAnswer KinematicsModel::robot_set_calib(std::span<const uint8_t> r) {
    if (length_of(r) != 200) return {kRefused, {}};
    std::lock_guard lock(mutex_);
    // Kept whole, like the configuration. The get skips the first 8 bytes and returns the
    // remaining 192 of the 200.
    robot_[crd_of(r)].calib.assign(r.begin(), r.end());
    return {};
}

CardAnswer KinematicsModel::robot_get_calib(std::span<const uint8_t> r) {
    std::lock_guard lock(mutex_);
    std::vector<uint8_t> data;
    append_stored(data, robot_[crd_of(r)].calib, 8, 192);
    return {0, std::move(data)};
}

CardAnswer KinematicsModel::robot_calc_calib(std::span<const uint8_t> r) {
    if (length_of(r) != 656) return {kRefused, {}};
    std::lock_guard lock(mutex_);
    // The input is only recorded here. The calibration that robot_get_calib returns is a separate
    // field and does not change.
    robot_[crd_of(r)].calc.assign(r.begin(), r.end());
    return {};
}

// Stands in for the frame calculation: of all the points sent, only the first three doubles are
// used, as the frame's origin, and the rotation stays the identity. The two commands differ in the
// length they demand and in the set of frames they fill.
CardAnswer KinematicsModel::robot_calc_frame(std::span<const uint8_t> r) {
    const bool user = command_of(r) == kCmdRobotCalcUser;
    if (length_of(r) != (user ? 84 : 444)) return {kRefused, {}};
    std::lock_guard lock(mutex_);
    RobotState& s = robot_[crd_of(r)];
    RobotState::Frame& f = (user ? s.user_frames : s.tool_frames)[load_at<uint16_t>(r, 8)];
    f.complete = 1;
    f.values = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    // The 16 values are a 4 by 4 matrix stored row by row, so the translation sits in the last
    // column at indices 3, 7 and 11. Doubles 10, 20, 30 from byte 12 land there in that order.
    for (size_t i = 0; i < 3; ++i) f.values[4 * i + 3] = load_at<double>(r, 12 + 8 * i);
    return {};
}

CardAnswer KinematicsModel::robot_set_frame(std::span<const uint8_t> r) {
    // 12 leading bytes plus 16 doubles make 140.
    if (length_of(r) != 140) return {kRefused, {}};
    std::lock_guard lock(mutex_);
    RobotState& s = robot_[crd_of(r)];
    RobotState::Frame& f = (command_of(r) == kCmdRobotSetUser ? s.user_frames : s.tool_frames)[load_at<uint16_t>(r, 8)];
    // The host's own complete word is stored as sent, whereas a calculated frame always gets 1.
    // Either way the frame overwrites what was held under that index.
    f.complete = load_at<uint16_t>(r, 10);
    for (size_t i = 0; i < f.values.size(); ++i) f.values[i] = load_at<double>(r, 12 + 8 * i);
    return {};
}

CardAnswer KinematicsModel::robot_get_frame(std::span<const uint8_t> r) {
    std::lock_guard lock(mutex_);
    RobotState& s = robot_[crd_of(r)];
    const RobotState::Frame& f =
        (command_of(r) == kCmdRobotGetUser ? s.user_frames : s.tool_frames)[load_at<uint16_t>(r, 8)];
    std::vector<uint8_t> data;
    append(data, f.complete);
    // A zero word after the complete word puts the matrix at byte 4 of the reply, which comes to
    // 132 bytes in all.
    append<uint16_t>(data, 0);
    for (const double v : f.values) append(data, v);
    return {0, std::move(data)};
}

CardAnswer KinematicsModel::robot_workspace(std::span<const uint8_t> r) {
    if (length_of(r) != 56) return {kRefused, {}};
    std::lock_guard lock(mutex_);
    // The limits are only recorded; robot_ptp does not compare its target with them.
    robot_[crd_of(r)].workspace.assign(r.begin(), r.end());
    return {};
}

}  // namespace mh::sim
