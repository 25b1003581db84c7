// The bodies of the RTCP exports that other exports use as well: each export is a one-line shell
// over its body, so no export calls another by its C name (the body keeps the export's log line).
#pragma once

#include <cstdint>

namespace mh::cardapi {

uint16_t rtcp_kinematics_forward(uint16_t CardNo, uint16_t Crd, const double* joint_pos, double* out);
uint16_t rtcp_set_joints_direction(uint16_t CardNo, uint16_t Crd, const int32_t* dir);
uint16_t rtcp_set_tool_length(uint16_t CardNo, uint16_t Crd, double tool);
uint16_t rtcp_set_rotate_joint_offset(uint16_t CardNo, uint16_t Crd, double A, double B, double C);
uint16_t rtcp_configure_by_points(uint16_t CardNo, int32_t Crd, const double* P, const double* A, const double* C);
// The model words and vectors (written by the export macros of rtcp.cpp).
uint16_t rtcp_set_kinematic_type(uint16_t CardNo, uint16_t Crd, uint16_t machine_type);
uint16_t rtcp_get_kinematic_type(uint16_t CardNo, uint16_t Crd, uint16_t* machine_type);
uint16_t rtcp_set_enable(uint16_t CardNo, uint16_t Crd, uint16_t enable);
uint16_t rtcp_get_enable(uint16_t CardNo, uint16_t Crd, uint16_t* enable);
uint16_t rtcp_set_position_type(uint16_t CardNo, uint16_t Crd, uint16_t position_type);
uint16_t rtcp_get_position_type(uint16_t CardNo, uint16_t Crd, uint16_t* position_type);
uint16_t rtcp_set_vector_a(uint16_t CardNo, uint16_t Crd, const double* a_offset);
uint16_t rtcp_set_vector_b(uint16_t CardNo, uint16_t Crd, const double* b_offset);
uint16_t rtcp_set_vector_c(uint16_t CardNo, uint16_t Crd, const double* c_offset);

}  // namespace mh::cardapi
