// RTCP kinematics encoders of a five-axis coordinate system: the model the controller holds
// (machine type, on/off, vectors, rotary joint offsets, joint directions, tool length, position
// type, rotary limits, workpiece mode and offsets) and the conversions it computes. Every request
// starts with the coordinate system `Crd` (u16); an f64 travels as its eight bytes, low first.
// The readers send only `Crd` and store their values only when the reply carries them all (else 18).
#pragma once

#include <cstddef>
#include <cstdint>

#include "controller_commands/rows.h"

namespace mh::ctrlcmd {

namespace cmd {
inline constexpr uint16_t kRtcpSetKinematicType = 2100;
inline constexpr uint16_t kRtcpGetKinematicType = 2101;
inline constexpr uint16_t kRtcpSetEnable = 2102;
inline constexpr uint16_t kRtcpGetEnable = 2103;
inline constexpr uint16_t kRtcpSetVectorA = 2104;
inline constexpr uint16_t kRtcpGetVectorA = 2105;
inline constexpr uint16_t kRtcpSetVectorB = 2106;
inline constexpr uint16_t kRtcpGetVectorB = 2107;
inline constexpr uint16_t kRtcpSetVectorC = 2108;
inline constexpr uint16_t kRtcpGetVectorC = 2109;
inline constexpr uint16_t kRtcpSetRotateJointOffset = 2110;
inline constexpr uint16_t kRtcpGetRotateJointOffset = 2111;
inline constexpr uint16_t kRtcpSetJointsDirection = 2112;
inline constexpr uint16_t kRtcpGetJointsDirection = 2113;
inline constexpr uint16_t kRtcpSetToolLength = 2114;
inline constexpr uint16_t kRtcpGetToolLength = 2115;
inline constexpr uint16_t kRtcpSetPositionType = 2118;
inline constexpr uint16_t kRtcpGetPositionType = 2119;
inline constexpr uint16_t kRtcpForward = 2120;
inline constexpr uint16_t kRtcpInverse = 2121;
inline constexpr uint16_t kRtcpSetMaxRotateParam = 2122;
inline constexpr uint16_t kRtcpGetMaxRotateParam = 2123;
inline constexpr uint16_t kRtcpSetWorkpieceMode = 2124;
inline constexpr uint16_t kRtcpGetWorkpieceMode = 2125;
inline constexpr uint16_t kRtcpSetWorkpieceOffset = 2126;
inline constexpr uint16_t kRtcpGetWorkpieceOffset = 2127;
inline constexpr uint16_t kRtcpForwardSecond = 2128;
}  // namespace cmd

// Joints of the kinematic chain: the conversions, the directions and the workpiece offsets carry
// this many values.
inline constexpr size_t kRtcpJoints = 5;

// --- 16-bit settings ----------------------------------------------------------------------------
extern const RowCommand<int32_t(uint16_t Crd, uint16_t machine_type)> QXTOB_Rtcp_SetKinematicType;
extern const RowCommand<int32_t(uint16_t Crd, uint16_t* machine_type)> QXTOB_Rtcp_GetKinematicType;
extern const RowCommand<int32_t(uint16_t Crd, uint16_t enable)> QXTOB_Rtcp_SetEnable;
extern const RowCommand<int32_t(uint16_t Crd, uint16_t* enable)> QXTOB_Rtcp_GetEnable;
extern const RowCommand<int32_t(uint16_t Crd, uint16_t position_type)> QXTOB_Rtcp_SetPositionType;
extern const RowCommand<int32_t(uint16_t Crd, uint16_t* position_type)> QXTOB_Rtcp_GetPositionType;
extern const RowCommand<int32_t(uint16_t Crd, uint16_t enable, uint16_t workpiece_index)> QXTOB_Rtcp_SetWorkpieceMode;
extern const RowCommand<int32_t(uint16_t Crd, uint16_t* enable, uint16_t* workpiece_index)> QXTOB_Rtcp_GetWorkpieceMode;

// --- three f64: the vectors and the rotary joint offsets ------------------------------------------
using RtcpSetTriple = RowCommand<int32_t(uint16_t Crd, double x, double y, double z)>;
using RtcpGetTriple = RowCommand<int32_t(uint16_t Crd, double* x, double* y, double* z)>;
extern const RtcpSetTriple QXTOB_Rtcp_SetVectorA;
extern const RtcpGetTriple QXTOB_Rtcp_GetVectorA;
extern const RtcpSetTriple QXTOB_Rtcp_SetVectorB;
extern const RtcpGetTriple QXTOB_Rtcp_GetVectorB;
extern const RtcpSetTriple QXTOB_Rtcp_SetVectorC;
extern const RtcpGetTriple QXTOB_Rtcp_GetVectorC;
extern const RtcpSetTriple QXTOB_Rtcp_SetRotateJointOffset;
extern const RtcpGetTriple QXTOB_Rtcp_GetRotateJointOffset;

// --- tool length and rotary limits ----------------------------------------------------------------
extern const RowCommand<int32_t(uint16_t Crd, double tool)> QXTOB_Rtcp_SetToolLength;
extern const RowCommand<int32_t(uint16_t Crd, double* tool)> QXTOB_Rtcp_GetToolLength;
extern const RowCommand<int32_t(uint16_t Crd, double rotate_speed, double rotate_acc)> QXTOB_Rtcp_SetMaxRotateParam;
extern const RowCommand<int32_t(uint16_t Crd, double* rotate_speed, double* rotate_acc)> QXTOB_Rtcp_GetMaxRotateParam;

// --- joint directions -----------------------------------------------------------------------------
// Crd and the five directions, each as an i32.
extern const RowCommand<int32_t(uint16_t Crd, int32_t d0, int32_t d1, int32_t d2, int32_t d3, int32_t d4)>
    QXTOB_Rtcp_SetJointsDirection;
// 2113 {u8 Crd}: u32 count, then that many 32-bit directions (more than kRtcpJoints: 2); their
// number into `count` (optional).
int32_t QXTOB_Rtcp_GetJointsDirection(uint16_t connect_no, uint16_t crd, uint32_t values[kRtcpJoints], uint32_t* count);

// --- workpiece offsets ----------------------------------------------------------------------------
extern const RowCommand<int32_t(uint16_t Crd, uint16_t workpiece_index, double o0, double o1, double o2, double o3,
                                double o4)>
    QXTOB_Rtcp_SetWorkpieceOffset;
// Command 2127: the five f64 of a workpiece offset of coordinate system `Crd`.
extern const RowCommand<int32_t(uint16_t Crd, uint16_t workpiece_index, double* o0, double* o1, double* o2, double* o3,
                                double* o4)>
    QXTOB_Rtcp_GetWorkpieceOffset;

// --- conversions ----------------------------------------------------------------------------------
// Crd and five f64 in, five f64 back: forward (joints to axes), its second form, and inverse.
using RtcpConversion = RowCommand<int32_t(uint16_t Crd, double i0, double i1, double i2, double i3, double i4,
                                          double* o0, double* o1, double* o2, double* o3, double* o4)>;
extern const RtcpConversion QXTOB_Rtcp_Forward;
extern const RtcpConversion QXTOB_Rtcp_ForwardSecond;
extern const RtcpConversion QXTOB_Rtcp_Inverse;

}  // namespace mh::ctrlcmd
