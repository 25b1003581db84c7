// The exports other code of the library calls, as internal functions. Each of these exports is a
// one-line shell over its function here, and the library calls the function, never the exported
// name: a call from inside goes straight to the body (not through the dynamic symbol) and writes
// the same call-log line as a call from outside. Grouped by the file that defines them.
#pragma once

#include <cstdint>

namespace mh::ctrlapi {

// axis_config.cpp
uint16_t get_softlimit_unit(uint16_t ConnectNo, uint16_t axis, uint16_t* enable, uint16_t* source_sel,
                            uint16_t* SL_action, double* N_limit, double* P_limit);
uint16_t get_pulse_outmode(uint16_t ConnectNo, uint16_t axis, uint16_t* outmode);
uint16_t get_plan_mode(uint16_t ConnectNo, uint16_t axis, uint16_t* mode);
uint16_t get_backlash_unit(uint16_t ConnectNo, uint16_t axis, double* backlash);
uint16_t get_s_profile(uint16_t ConnectNo, uint16_t axis, uint16_t s_mode, double* s_para);
uint16_t set_backlash_unit(uint16_t ConnectNo, uint16_t axis, double backlash);
uint16_t set_plan_mode(uint16_t ConnectNo, uint16_t axis, uint16_t mode);
uint16_t set_pulse_outmode(uint16_t ConnectNo, uint16_t axis, uint16_t outmode);
uint16_t set_s_profile(uint16_t ConnectNo, uint16_t axis, uint16_t s_mode, double s_para);
uint16_t set_softlimit_unit(uint16_t ConnectNo, uint16_t axis, uint16_t enable, uint16_t source_sel, uint16_t SL_action,
                            double N_limit, double P_limit);

// axis_protection.cpp
uint16_t check_done_pos(uint16_t ConnectNo, uint16_t axis, uint16_t mode);

// axis_state.cpp
uint16_t check_done_ex(uint16_t ConnectNo, uint16_t axis, int16_t* done);
uint16_t get_position_unit(uint16_t ConnectNo, uint16_t axis, double* pos);
// Whether get_position_unit asks anyone for `axis`: the controller's own axes and 255, and an
// extension axis when the extension is there (without it the read gives 2 and sends nothing).
bool position_unit_readable(uint16_t ConnectNo, uint16_t axis);
uint16_t get_target_position_unit(uint16_t ConnectNo, uint16_t axis, double* pos);
uint16_t get_encoder_unit(uint16_t ConnectNo, uint16_t axis, double* pos);
uint16_t get_equiv(uint16_t ConnectNo, uint16_t axis, double* equiv);
uint16_t set_equiv(uint16_t ConnectNo, uint16_t axis, double new_equiv);

// board.cpp
uint16_t get_total_axes(uint16_t ConnectNo, int32_t* count);
uint16_t board_close(uint16_t ConnectNo);
uint16_t bus_get_total_ionum(uint16_t ConnectNo, uint16_t* TotalIn, uint16_t* TotalOut);
uint16_t bus_get_total_axes(uint16_t ConnectNo, int32_t* count);

// compare/compare_fifo_wafer.cpp
uint16_t hcmp_fifo_get_state(uint16_t ConnectNo, uint16_t hcmp, int32_t* remained_points);
uint16_t hcmp_fifo_add_point_unit(uint16_t ConnectNo, uint16_t hcmp, uint16_t num, const double* cmp_pos);

// compare/high_speed_compare.cpp
uint16_t hcmp_2d_fifo_get_state(uint16_t ConnectNo, uint16_t hcmp, int32_t* remained_points);
uint16_t hcmp_2d_fifo_add_point_unit(uint16_t ConnectNo, uint16_t hcmp, uint16_t num, const double* x_cmp_pos,
                                     const double* y_cmp_pos, const uint16_t* cmp_outbit);
uint16_t hcmp_2d_get_current_state_unit(uint16_t ConnectNo, uint16_t hcmp, int32_t* remained_points,
                                        double* x_current_point, double* y_current_point, int32_t* runned_points,
                                        uint16_t* current_state, uint16_t* current_outbit);

// compare/homing.cpp
// How the home mode's reads end: tob_get_homemode stops at the first failed read; the bus axes'
// profile reader goes on past a direction, speed mode or position source that cannot be read.
enum class HomeModeReads { kStopAtFirstFailure, kGoOnPastSettings };
uint16_t get_homemode(uint16_t ConnectNo, uint16_t axis, uint16_t* home_dir, double* vel_mode, uint16_t* mode,
                      uint16_t* pos_source, HomeModeReads reads = HomeModeReads::kStopAtFirstFailure);
// Whether fexs_set_home_profile's values fit every field they travel in, so that a refused one is
// refused before the first write: the mode plus 1 in 16 bits (own axes), the profile in the
// form the axis takes it (32-bit floats on an extension axis or below the double form), the axis
// in the byte of the home position.
bool home_profile_settings_fit(uint16_t ConnectNo, uint16_t axis, uint16_t home_mode, double Low_Vel, double High_Vel,
                               double Tacc, double Tdec, double position);
uint16_t get_home_position_unit(uint16_t ConnectNo, uint16_t axis, uint16_t* enable, double* position);
uint16_t set_homemode(uint16_t ConnectNo, uint16_t axis, uint16_t home_dir, double vel_mode, uint16_t home_mode,
                      uint16_t pos_source);
uint16_t set_home_profile_unit(uint16_t ConnectNo, uint16_t axis, double Low_Vel, double High_Vel, double Tacc,
                               double Tdec);
uint16_t get_home_profile_unit(uint16_t ConnectNo, uint16_t axis, double* Low_Vel, double* High_Vel, double* Tacc,
                               double* Tdec);
uint16_t get_home_pin_logic(uint16_t ConnectNo, uint16_t axis, uint16_t* org_logic, double* filter);
uint16_t get_ez_mode(uint16_t ConnectNo, uint16_t axis, uint16_t* ez_logic, uint16_t* ez_mode, double* filter);
uint16_t home_move(uint16_t ConnectNo, uint16_t axis);
uint16_t set_ez_mode(uint16_t ConnectNo, uint16_t axis, uint16_t ez_logic, uint16_t ez_mode, double filter);
uint16_t set_home_pin_logic(uint16_t ConnectNo, uint16_t axis, uint16_t org_logic, double filter);
uint16_t set_home_position_unit(uint16_t ConnectNo, uint16_t axis, uint16_t enable, double position);

// compare/latches.cpp
uint16_t get_counter_reverse(uint16_t ConnectNo, uint16_t axis, uint16_t* reverse);
uint16_t get_counter_inmode(uint16_t ConnectNo, uint16_t axis, uint16_t* mode);
uint16_t set_counter_inmode(uint16_t ConnectNo, uint16_t axis, uint16_t mode);
uint16_t set_counter_reverse(uint16_t ConnectNo, uint16_t axis, uint16_t reverse);

// fieldbus/ethercat_files.cpp
uint16_t bus_get_pdo_bitoffset(uint16_t ConnectNo, uint16_t PortNum, uint16_t NodeId, uint16_t Index, uint16_t SubIndex,
                               uint16_t PdoType, int32_t* BitOffset);

// fieldbus/node_objects.cpp
uint16_t bus_set_node_od(uint16_t ConnectNo, uint16_t PortNum, uint16_t nodenum, uint16_t index, uint16_t subindex,
                         uint16_t valuelength, int32_t value);
uint16_t bus_get_node_od(uint16_t ConnectNo, uint16_t PortNum, uint16_t nodenum, uint16_t index, uint16_t subindex,
                         uint16_t valuelength, int32_t* value);
uint16_t bus_clear_errcode(uint16_t ConnectNo, uint16_t PortNum);
uint16_t bus_get_errcode(uint16_t ConnectNo, uint16_t PortNum, uint32_t* errcode);
uint16_t bus_set_axis_disable(uint16_t ConnectNo, uint16_t axis);
uint16_t bus_set_axis_enable(uint16_t ConnectNo, uint16_t axis);

// io/axis_io_map.cpp
uint16_t get_axis_io_map(uint16_t ConnectNo, uint16_t axis, uint16_t IoType, uint16_t* MapIoType, uint16_t* MapIoIndex,
                         double* Filter);
uint16_t set_axis_io_map(uint16_t ConnectNo, uint16_t axis, uint16_t IoType, uint16_t MapIoType, uint16_t MapIoIndex,
                         double Filter);
uint16_t read_sevon_pin(uint16_t ConnectNo, uint16_t axis);
// The servo-on pin byte into `level` on success; the command status.
uint16_t read_sevon_level(uint16_t ConnectNo, uint16_t axis, uint16_t* level);
uint16_t write_sevon_pin(uint16_t ConnectNo, uint16_t axis, uint16_t on_off);

// io/axis_signal_modes.cpp
uint16_t get_io_dstp_mode(uint16_t ConnectNo, uint16_t axis, uint16_t* enable, uint16_t* logic);
uint16_t get_inp_mode(uint16_t ConnectNo, uint16_t axis, uint16_t* enable, uint16_t* inp_logic);
uint16_t get_emg_mode(uint16_t ConnectNo, uint16_t axis, uint16_t* enable, uint16_t* emg_logic);
uint16_t get_el_mode(uint16_t ConnectNo, uint16_t axis, uint16_t* enable, uint16_t* el_logic, uint16_t* el_mode);
uint16_t get_alm_mode(uint16_t ConnectNo, uint16_t axis, uint16_t* enable, uint16_t* alm_logic, uint16_t* alm_action);
uint16_t get_dec_stop_time(uint16_t ConnectNo, uint16_t axis, double* time);
uint16_t set_alm_mode(uint16_t ConnectNo, uint16_t axis, uint16_t enable, uint16_t alm_logic, uint16_t alm_action);
uint16_t set_dec_stop_time(uint16_t ConnectNo, uint16_t axis, double time);
uint16_t set_el_mode(uint16_t ConnectNo, uint16_t axis, uint16_t enable, uint16_t el_logic, uint16_t el_mode);
uint16_t set_emg_mode(uint16_t ConnectNo, uint16_t axis, uint16_t enable, uint16_t emg_logic);
uint16_t set_inp_mode(uint16_t ConnectNo, uint16_t axis, uint16_t enable, uint16_t inp_logic);
uint16_t set_io_dstp_mode(uint16_t ConnectNo, uint16_t axis, uint16_t enable, uint16_t logic);

// lists/curves_gear.cpp
uint16_t conti_nurbs_move_unit(uint16_t ConnectNo, uint16_t Crd, const uint16_t* AxisList, const double* pPosX,
                               const double* pPosY, uint32_t PosNum, uint32_t InsertNum, uint16_t posi_mode,
                               int32_t mark);
uint16_t conti_helix_move_unit(uint16_t ConnectNo, uint16_t Crd, uint16_t AxisNum, const uint16_t* AxisList,
                               const double* StartPos, const double* TargetPos, uint16_t Arc_Dir, int32_t Circle,
                               uint16_t reserved, int32_t mark);

// lists/host_fifo.cpp
uint16_t conti_gear_unit_fifo(uint16_t ConnectNo, uint16_t Crd, uint16_t axis, double dist, uint16_t follow_mode,
                              int32_t imark);
uint16_t set_vector_profile_unit_fifo(uint16_t ConnectNo, uint16_t Crd, double Min_Vel, double Max_Vel, double Tacc,
                                      double Tdec, double Stop_Vel, uint16_t form);

// lists/list_control.cpp
uint16_t conti_close_list(uint16_t ConnectNo, uint16_t Crd);
uint16_t conti_open_list(uint16_t ConnectNo, uint16_t Crd, uint16_t AxisNum, const uint16_t* AxisList);
// The open's refusal of axes it would not take (open_axes_ok false), met by a whole-path call
// before it opens a list: the open's line with 2, nothing sent, and the host FIFO keeps what it
// holds (no list was opened).
uint16_t conti_open_list_axes_refused(uint16_t ConnectNo, uint16_t Crd, uint16_t AxisNum, const uint16_t* AxisList);
uint16_t conti_start_list(uint16_t ConnectNo, uint16_t Crd);
uint16_t stop_multicoor(uint16_t ConnectNo, uint16_t Crd, uint16_t stop_mode);
uint16_t set_vector_s_profile(uint16_t ConnectNo, uint16_t Crd, uint16_t s_mode, double s_para);
uint16_t get_vector_s_profile(uint16_t ConnectNo, uint16_t Crd, uint16_t s_mode, double* s_para);
int32_t conti_remain_space(uint16_t ConnectNo, uint16_t Crd);
uint16_t conti_check_done(uint16_t ConnectNo, uint16_t Crd);

// lists/rectangle_ellipse.cpp
uint16_t conti_rectangle_move_unit(uint16_t ConnectNo, uint16_t Crd, uint16_t AxisNum, const uint16_t* AxisList,
                                   const double* Target_Pos, const double* Mark_Pos, int32_t Count, uint16_t rect_mode,
                                   uint16_t posi_mode, int32_t mark);
uint16_t conti_ellipse_move_unit(uint16_t ConnectNo, uint16_t Crd, uint16_t AxisNum, const uint16_t* AxisList,
                                 const double* Target_Pos, const double* Cen_Pos, double A_Axis_Len, double B_Axis_Len,
                                 uint16_t Dir, uint16_t posi_mode, int32_t mark);

// lists/segments.cpp
// The most axes a line takes on any of its routes; a larger count is refused before its arrays
// are read, and its log reads none of them either.
uint16_t conti_line_axes_max();
uint16_t conti_line_unit(uint16_t ConnectNo, uint16_t Crd, uint16_t AxisNum, const uint16_t* AxisList,
                         const double* pPosList, uint16_t posi_mode, int32_t mark);
uint16_t conti_arc_move_center_unit(uint16_t ConnectNo, uint16_t Crd, uint16_t AxisNum, const uint16_t* AxisList,
                                    const double* Target_Pos, const double* Cen_Pos, uint16_t Arc_Dir, int32_t Circle,
                                    uint16_t posi_mode, int32_t mark);
uint16_t conti_circle_move_center_unit(uint16_t ConnectNo, uint16_t Crd, uint16_t AxisNum, const uint16_t* AxisList,
                                       const double* Target_Pos, const double* Cen_Pos, uint16_t Arc_Dir,
                                       int32_t Circle, uint16_t posi_mode, int32_t mark);
uint16_t conti_arc_move_radius_unit(uint16_t ConnectNo, uint16_t Crd, uint16_t AxisNum, const uint16_t* AxisList,
                                    const double* Target_Pos, double Arc_Radius, uint16_t Arc_Dir, int32_t Circle,
                                    uint16_t posi_mode, int32_t mark);
uint16_t conti_arc_move_center_angle_unit(uint16_t ConnectNo, uint16_t Crd, uint16_t AxisNum, const uint16_t* AxisList,
                                          const double* Target_Pos, const double* Cen_Pos, double Angle,
                                          uint16_t Arc_Dir, int32_t Circle, uint16_t posi_mode, int32_t mark);
uint16_t conti_arc_move_angle_unit(uint16_t ConnectNo, uint16_t Crd, uint16_t AxisNum, const uint16_t* AxisList,
                                   const double* Cen_Pos, double Angle, const double* Target_Pos, uint16_t posi_mode,
                                   int32_t mark);
uint16_t conti_arc_move_3points_unit(uint16_t ConnectNo, uint16_t Crd, uint16_t AxisNum, const uint16_t* AxisList,
                                     const double* Target_Pos, const double* Mid_Pos, int32_t Circle,
                                     uint16_t posi_mode, int32_t mark);

// modbus_registers.cpp
uint16_t set_modbus_4x(uint16_t ConnectNo, uint16_t start, uint16_t inum, const uint16_t* pdata);
uint16_t get_modbus_4x(uint16_t ConnectNo, uint16_t start, uint16_t inum, uint16_t* pdata);

// moves.cpp
uint16_t pmove_unit(uint16_t ConnectNo, uint16_t axis, double Dist, uint16_t posi_mode);
// Whether pmove_unit takes these arguments (a position mode of 0 or 1, a distance its form can
// carry, an extension axis only with the extension present): asked by a caller that sends
// something first.
bool pmove_unit_takes(uint16_t ConnectNo, uint16_t axis, double Dist, uint16_t posi_mode);

// profiles.cpp
uint16_t set_vector_profile_unit(uint16_t ConnectNo, uint16_t Crd, double Min_Vel, double Max_Vel, double Tacc,
                                 double Tdec, double Stop_Vel);
uint16_t get_vector_profile_unit(uint16_t ConnectNo, uint16_t Crd, double* Min_Vel, double* Max_Vel, double* Tacc,
                                 double* Tdec, double* Stop_Vel);
uint16_t get_profile_unit(uint16_t ConnectNo, uint16_t axis, double* Min_Vel, double* Max_Vel, double* Tacc,
                          double* Tdec, double* Stop_Vel);
uint16_t set_profile_unit(uint16_t ConnectNo, uint16_t axis, double Min_Vel, double Max_Vel, double Tacc, double Tdec,
                          double Stop_Vel);

// tables/handwheel.cpp
uint16_t handwheel_set_axislist(uint16_t ConnectNo, uint16_t AxisSelIndex, uint16_t AxisNum, const uint16_t* AxisList);

// programs/basic_programs.cpp
uint16_t read_var_ex(uint16_t ConnectNo, const char* name, double* var, uint32_t* num);

// files/controller_files.cpp
uint16_t download_file(uint16_t ConnectNo, const char* pfilename, const char* pfilenameinControl, uint16_t filetype);

}  // namespace mh::ctrlapi
