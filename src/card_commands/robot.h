// Robot-arm commands of a coordinate system: configuration, enable, point-to-point joint moves,
// status and pose, the kinematic parameter sets and their calibration, user and tool frames and
// the workspace check. The card runs the kinematics; the host passes the values through as f64.
// Arrays are caller arrays: a parameter set holds 6 values, a calibration set 9, a frame 16, a
// teach point 3. Joint lists beyond their slots (7 in the configuration, 6 in a move) give 2
// before anything is sent; a null array gives 2. Outputs are written only on status 0: a reply
// too short for every field of a reader gives 18 and leaves them all as they were.
#pragma once

#include <cstdint>

#include "card_access/card_context.h"
#include "card_commands/layout.h"

namespace mh::cardcmd {

inline constexpr uint16_t kCmdRobotSetConfig = 655;
inline constexpr uint16_t kCmdRobotGetConfig = 656;
inline constexpr uint16_t kCmdRobotSetEnable = 657;
inline constexpr uint16_t kCmdRobotPtpMove = 658;
inline constexpr uint16_t kCmdRobotGetStatus = 659;
inline constexpr uint16_t kCmdRobotGetPosition = 660;
inline constexpr uint16_t kCmdRobotSetKinematicsCalib = 661;
inline constexpr uint16_t kCmdRobotGetKinematicsCalib = 662;
inline constexpr uint16_t kCmdRobotUserCoordinate = 663;
inline constexpr uint16_t kCmdRobotToolCoordinate = 664;
inline constexpr uint16_t kCmdRobotSetUserCoordinate = 688;
inline constexpr uint16_t kCmdRobotGetUserCoordinate = 689;
inline constexpr uint16_t kCmdRobotSetToolCoordinate = 690;
inline constexpr uint16_t kCmdRobotGetToolCoordinate = 691;
inline constexpr uint16_t kCmdRobotWorkspaceDetect = 692;
inline constexpr uint16_t kCmdRobotKinematicsCalib = 693;

inline constexpr uint16_t kRobotConfigJointsMax = 7;
inline constexpr uint16_t kRobotMoveJointsMax = 6;
inline constexpr uint32_t kRobotSetValues = 6;
inline constexpr uint32_t kRobotCalibValues = 9;
inline constexpr uint32_t kRobotFrameValues = 16;
inline constexpr uint32_t kRobotPointValues = 3;

MH_CARD_SETTER(Robot_SetEnable, kCmdRobotSetEnable, 14, kStandard, (uint16_t, uint16_t, uint16_t, uint16_t),
               in(6, Wire::kU16, 0), in(8, Wire::kU16, 1), in(10, Wire::kU16, 2), in(12, Wire::kU16, 3));
MH_CARD_QUERY(Robot_GetStatus, kCmdRobotGetStatus, 8, kStandard, (uint16_t),
              (uint16_t*, uint16_t*, uint16_t*, uint16_t*), in(6, Wire::kU16, 0), out(12, Wire::kU16, 0),
              out(14, Wire::kU16, 1), out(16, Wire::kU16, 2), out(18, Wire::kU16, 3));

// Four parameter sets (6 values each), in the card's order.
struct RobotSets {
    const double* a;
    const double* b;
    const double* c;
    const double* d;
};
struct RobotSetsOut {
    double* a;
    double* b;
    double* c;
    double* d;
};

uint16_t Robot_SetConfig(card::CardContext* ctx, uint16_t crd, uint16_t robot_type, uint16_t elbow, uint16_t joint_num,
                         const uint16_t* joint_axes, RobotSets sets);
// joint_axes holds 7 entries; at most 7 are copied whatever the card reports in joint_num.
uint16_t Robot_GetConfig(card::CardContext* ctx, uint16_t crd, uint16_t* robot_type, uint16_t* elbow,
                         uint16_t* joint_num, uint16_t* joint_axes, RobotSetsOut sets);
// joint_axes and targets hold joint_num entries.
uint16_t Robot_PtpMove(card::CardContext* ctx, uint16_t crd, uint16_t joint_num, const uint16_t* joint_axes,
                       const double* targets);
uint16_t Robot_GetPosition(card::CardContext* ctx, uint16_t crd, double* pose);
uint16_t Robot_SetKinematicsCalib(card::CardContext* ctx, uint16_t crd, RobotSets sets);
uint16_t Robot_GetKinematicsCalib(card::CardContext* ctx, uint16_t crd, RobotSetsOut sets);
// poses: nine arrays of 6; sets: three arrays of 9.
uint16_t Robot_KinematicsCalib(card::CardContext* ctx, uint16_t crd, const double* const poses[9],
                               const double* const sets[3]);
uint16_t Robot_UserCoordinate(card::CardContext* ctx, uint16_t crd, uint16_t user_crd, const double* p1,
                              const double* p2, const double* p3);
uint16_t Robot_SetUserCoordinate(card::CardContext* ctx, uint16_t crd, uint16_t user_crd, uint16_t complete,
                                 const double* frame);
uint16_t Robot_GetUserCoordinate(card::CardContext* ctx, uint16_t crd, uint16_t user_crd, uint16_t* complete,
                                 double* frame);
uint16_t Robot_SetToolCoordinate(card::CardContext* ctx, uint16_t crd, uint16_t tool_crd, uint16_t complete,
                                 const double* frame);
uint16_t Robot_GetToolCoordinate(card::CardContext* ctx, uint16_t crd, uint16_t tool_crd, uint16_t* complete,
                                 double* frame);
// poses: nine arrays of 6.
uint16_t Robot_ToolCoordinate(card::CardContext* ctx, uint16_t crd, uint16_t tool_crd, const double* const poses[9]);
uint16_t Robot_WorkspaceDetect(card::CardContext* ctx, uint16_t crd, const double* pose);

}  // namespace mh::cardcmd
