// Robot-arm calls of a coordinate system: each passes its values unchanged to the robot command
// of the card (which runs the kinematics) and logs the call.
#include "card_api/export_prelude.h"

#include "card_commands/robot.h"

using mh::cardcmd::Robot_GetConfig;
using mh::cardcmd::Robot_GetKinematicsCalib;
using mh::cardcmd::Robot_GetPosition;
using mh::cardcmd::Robot_GetStatus;
using mh::cardcmd::Robot_GetToolCoordinate;
using mh::cardcmd::Robot_GetUserCoordinate;
using mh::cardcmd::Robot_KinematicsCalib;
using mh::cardcmd::Robot_PtpMove;
using mh::cardcmd::Robot_SetConfig;
using mh::cardcmd::Robot_SetEnable;
using mh::cardcmd::Robot_SetKinematicsCalib;
using mh::cardcmd::Robot_SetToolCoordinate;
using mh::cardcmd::Robot_SetUserCoordinate;
using mh::cardcmd::Robot_ToolCoordinate;
using mh::cardcmd::Robot_UserCoordinate;
using mh::cardcmd::Robot_WorkspaceDetect;

// Exported calls that configure, move and read a robot arm belonging to one coordinate system of a
// card. A call finds its card by number through with_card, runs a single Robot_ command on that
// card's context inside the lambda, then logs the status and returns it unchanged. Nothing is kept
// here between calls. Pointers are handed on as given, and only the status read tests them first,
// so array lengths are an agreement between the caller and the command. Separate pose arguments
// are gathered into local pointer arrays, and one macro makes the stored-frame setters and getters
// for user and tool alike.
MH_API uint16_t kar_set_robot_config(uint16_t CardNo, uint16_t Crd, uint16_t robot_type, uint16_t elbow,
                                     uint16_t joint_num, const uint16_t* joint_list, const double* set_a,
                                     const double* set_b, const double* set_c, const double* set_d) {
    const uint16_t status = with_card(CardNo, [&](CardContext& c) {
        // The four pointers travel as one braced group in the order a, b, c, d. The getter below
        // builds its group in the same order, so reordering one side alone would exchange the
        // parameter sets between writing and reading.
        return Robot_SetConfig(&c, Crd, robot_type, elbow, joint_num, joint_list, {set_a, set_b, set_c, set_d});
    });
    // Only the scalar arguments are logged; joint_list and the four parameter sets do not appear
    // in the line.
    KAR_LOG(status, "kar_set_robot_config:CardNo:%d,Crd:%d,robot_type:%d,elbow:%d,joint_num:%d", CardNo, Crd,
            robot_type, elbow, joint_num);
    return status;
}

// The mirror of the setter: every value comes back through a caller's pointer, which the command
// receives directly. The caller provides room for joint_list and for the four sets.
MH_API uint16_t kar_get_robot_config(uint16_t CardNo, uint16_t Crd, uint16_t* robot_type, uint16_t* elbow,
                                     uint16_t* joint_num, uint16_t* joint_list, double* set_a, double* set_b,
                                     double* set_c, double* set_d) {
    const uint16_t status = with_card(CardNo, [&](CardContext& c) {
        return Robot_GetConfig(&c, Crd, robot_type, elbow, joint_num, joint_list, {set_a, set_b, set_c, set_d});
    });
    // Logged after the command has run, so the line carries the values read and not those the
    // caller had in the variables before.
    KAR_LOG(status, "kar_get_robot_config:CardNo:%d,Crd:%d,robot_type:%d,elbow:%d,joint_num:%d", CardNo, Crd,
            log_out(robot_type), log_out(elbow), log_out(joint_num));
    return status;
}

// The user frame, the tool frame and the enable word go out in one command; kar_get_robot_sts
// reads the same three back next to the completion word.
MH_API uint16_t kar_set_robot_enable(uint16_t CardNo, uint16_t Crd, uint16_t user_crd, uint16_t tool_crd,
                                     uint16_t enable) {
    const uint16_t status =
        with_card(CardNo, [&](CardContext& c) { return Robot_SetEnable(&c, Crd, user_crd, tool_crd, enable); });
    KAR_LOG(status, "kar_set_robot_enable:CardNo:%d,Crd:%d,user_crd:%d,tool_crd:%d,enable:%d", CardNo, Crd, user_crd,
            tool_crd, enable);
    return status;
}

// joint_num goes to the command together with joint_list and target, and is not compared with
// either array here, so the caller keeps the three consistent. The function has no waiting loop of
// its own; the completion word is read with kar_get_robot_sts.
MH_API uint16_t kar_robot_ptp_move(uint16_t CardNo, uint16_t Crd, uint16_t joint_num, const uint16_t* joint_list,
                                   const double* target) {
    const uint16_t status =
        with_card(CardNo, [&](CardContext& c) { return Robot_PtpMove(&c, Crd, joint_num, joint_list, target); });
    KAR_LOG(status, "kar_robot_ptp_move:CardNo:%d,Crd:%d,joint_num:%d", CardNo, Crd, joint_num);
    return status;
}

MH_API uint16_t kar_get_robot_sts(uint16_t CardNo, uint16_t Crd, uint16_t* complete, uint16_t* user_crd,
                                  uint16_t* tool_crd, uint16_t* enable) {
    const uint16_t status = with_card(CardNo, [&](CardContext& c) -> uint16_t {
        // One null pointer refuses the whole read before the command is sent, so the other three
        // outputs are left untouched in that case.
        if (!complete || !user_crd || !tool_crd || !enable) return kBadArgument;
        return Robot_GetStatus(&c, Crd, complete, user_crd, tool_crd, enable);
    });
    KAR_LOG(status, "kar_get_robot_sts:CardNo:%d,Crd:%d,complete:%d,user_crd:%d,tool_crd:%d,enable:%d", CardNo, Crd,
            log_out(complete), log_out(user_crd), log_out(tool_crd), log_out(enable));
    return status;
}

MH_API uint16_t kar_get_robot_pos(uint16_t CardNo, uint16_t Crd, double* pos) {
    const uint16_t status = with_card(CardNo, [&](CardContext& c) { return Robot_GetPosition(&c, Crd, pos); });
    // The line shows elements 0 to 2 of pos only, whatever else the command fills in.
    KAR_LOG(status, "kar_get_robot_pos:CardNo:%d,Crd:%d,pos:%f,%f,%f", CardNo, Crd, log_elem(pos, 0), log_elem(pos, 1),
            log_elem(pos, 2));
    return status;
}

// Stores calibration sets the caller already has, in contrast to kar_robot_kinematics_calib, which
// takes measured poses.
MH_API uint16_t kar_set_robot_kinematics_calib(uint16_t CardNo, uint16_t Crd, const double* set_a, const double* set_b,
                                               const double* set_c, const double* set_d) {
    const uint16_t status = with_card(CardNo, [&](CardContext& c) {
        return Robot_SetKinematicsCalib(&c, Crd, {set_a, set_b, set_c, set_d});
    });
    KAR_LOG(status, "kar_set_robot_kinematics_calib:CardNo:%d,Crd:%d", CardNo, Crd);
    return status;
}

MH_API uint16_t kar_get_robot_kinematics_calib(uint16_t CardNo, uint16_t Crd, double* set_a, double* set_b,
                                               double* set_c, double* set_d) {
    // The outputs are grouped a to d exactly as in the setter, which keeps each set in its own
    // place. None of the values read is logged, only the card and the system.
    const uint16_t status = with_card(CardNo, [&](CardContext& c) {
        return Robot_GetKinematicsCalib(&c, Crd, {set_a, set_b, set_c, set_d});
    });
    KAR_LOG(status, "kar_get_robot_kinematics_calib:CardNo:%d,Crd:%d", CardNo, Crd);
    return status;
}

// Every pointer is const, so the caller gets nothing back but the status. The calibration sets are
// read with the separate call kar_get_robot_kinematics_calib.
MH_API uint16_t kar_robot_kinematics_calib(uint16_t CardNo, uint16_t Crd, const double* pose1, const double* pose2,
                                           const double* pose3, const double* pose4, const double* pose5,
                                           const double* pose6, const double* pose7, const double* pose8,
                                           const double* pose9, const double* set1, const double* set2,
                                           const double* set3) {
    // The arrays hold pointers, not copies of the poses, and keep the argument order: poses[0] is
    // pose1 and poses[8] is pose9. They live on this stack frame, so they are valid only until the
    // function returns.
    const double* const poses[9] = {pose1, pose2, pose3, pose4, pose5, pose6, pose7, pose8, pose9};
    const double* const sets[3] = {set1, set2, set3};
    const uint16_t status =
        with_card(CardNo, [&](CardContext& c) { return Robot_KinematicsCalib(&c, Crd, poses, sets); });
    KAR_LOG(status, "kar_robot_kinematics_calib:CardNo:%d,Crd:%d", CardNo, Crd);
    return status;
}

// The stored frames of both kinds (user and tool): written and read whole, logged under the
// call's own name.
#define MH_ROBOT_FRAME_EXPORTS(kind, Kind)                                                                          \
    MH_API uint16_t kar_set_robot_##kind##_coordinate(uint16_t CardNo, uint16_t Crd, uint16_t kind##_crd,           \
                                                      uint16_t complete, const double* matrix) {                    \
        const uint16_t status = with_card(CardNo, [&](CardContext& c) {                                             \
            return Robot_Set##Kind##Coordinate(&c, Crd, kind##_crd, complete, matrix);                              \
        });                                                                                                         \
        KAR_LOG(status, "kar_set_robot_" #kind "_coordinate:CardNo:%d,Crd:%d," #kind "_crd:%d,complete:%d", CardNo, \
                Crd, kind##_crd, complete);                                                                         \
        return status;                                                                                              \
    }                                                                                                               \
    MH_API uint16_t kar_get_robot_##kind##_coordinate(uint16_t CardNo, uint16_t Crd, uint16_t kind##_crd,           \
                                                      uint16_t* complete, double* matrix) {                         \
        const uint16_t status = with_card(CardNo, [&](CardContext& c) {                                             \
            return Robot_Get##Kind##Coordinate(&c, Crd, kind##_crd, complete, matrix);                              \
        });                                                                                                         \
        KAR_LOG(status, "kar_get_robot_" #kind "_coordinate:CardNo:%d,Crd:%d," #kind "_crd:%d,complete:%d", CardNo, \
                Crd, kind##_crd, log_out(complete));                                                                \
        return status;                                                                                              \
    }

// Each use defines two exports, for user kar_set_robot_user_coordinate and
// kar_get_robot_user_coordinate. The lower-case word forms the export name, the parameter name and
// the log text, while the capitalised one picks the Robot_ command, so both words must name the
// same kind.
MH_ROBOT_FRAME_EXPORTS(user, User)
MH_ROBOT_FRAME_EXPORTS(tool, Tool)

MH_API uint16_t kar_robot_user_coordinate(uint16_t CardNo, uint16_t Crd, uint16_t user_crd, const double* point1,
                                          const double* point2, const double* point3) {
    // Passes three points for one user frame, whereas the macro's setter for the same frames takes
    // a finished matrix and its complete word.
    const uint16_t status = with_card(
        CardNo, [&](CardContext& c) { return Robot_UserCoordinate(&c, Crd, user_crd, point1, point2, point3); });
    KAR_LOG(status, "kar_robot_user_coordinate:CardNo:%d,Crd:%d,user_crd:%d", CardNo, Crd, user_crd);
    return status;
}

// Nine poses go in for one tool frame, and only the status comes back; the stored matrix is read
// with the macro's kar_get_robot_tool_coordinate.
MH_API uint16_t kar_robot_tool_coordinate(uint16_t CardNo, uint16_t Crd, uint16_t tool_crd, const double* pose1,
                                          const double* pose2, const double* pose3, const double* pose4,
                                          const double* pose5, const double* pose6, const double* pose7,
                                          const double* pose8, const double* pose9) {
    // Gathers the nine arguments in order, as the calibration call does, because the command takes
    // one array of pose pointers.
    const double* const poses[9] = {pose1, pose2, pose3, pose4, pose5, pose6, pose7, pose8, pose9};
    const uint16_t status =
        with_card(CardNo, [&](CardContext& c) { return Robot_ToolCoordinate(&c, Crd, tool_crd, poses); });
    KAR_LOG(status, "kar_robot_tool_coordinate:CardNo:%d,Crd:%d,tool_crd:%d", CardNo, Crd, tool_crd);
    return status;
}

// pose is input only, so the outcome of the check reaches the caller through the status alone.
MH_API uint16_t kar_robot_workspace_detect(uint16_t CardNo, uint16_t Crd, const double* pose) {
    const uint16_t status = with_card(CardNo, [&](CardContext& c) { return Robot_WorkspaceDetect(&c, Crd, pose); });
    KAR_LOG(status, "kar_robot_workspace_detect:CardNo:%d,Crd:%d", CardNo, Crd);
    return status;
}
