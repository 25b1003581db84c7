/* motionhost: controller interface (tob_*). Every call returns 0 on success. */
#ifndef MOTIONHOST_TOB_H
#define MOTIONHOST_TOB_H

#include "motionhost/export.h"

/* Link settings, process-wide; they apply to links opened afterwards. */

/* TCP connect time-out in ms; 0 restores the default of 5000 ms. Returns 0. */
MH_API uint16_t tob_set_connect_timeout(uint32_t timeout_ms);
/* Send and receive time-outs of TCP sockets in ms; 0 keeps the socket's default. Returns 0. */
MH_API uint16_t tob_set_send_recv_timeout(uint32_t send_timeout_ms, uint32_t recv_timeout_ms);

/* Controller call log: mode 0 logs failed calls only, 2 nothing, any other value every call.
 * pFileName is the log file ("c:\\TOBDebugLog.txt" by default); a name without a backslash is
 * taken relative to the application's directory; reads at most 255 characters of pFileName. The
 * mode is also stored as OutputEnable in [DebugConfig] of "c:\\CardConfig.ini". Returns 2,
 * changing nothing, when the path (with the
 * application's directory in front where that applies) is longer than 254 characters. */
MH_API uint16_t tob_set_debug_mode(uint16_t mode, const char* pFileName);
/* Copies the mode and the log path with its terminator; either pointer may be NULL.
 * pFileName holds 256 characters. Returns 0. */
MH_API uint16_t tob_get_debug_mode(uint16_t* mode, char* pFileName);

/* Reply time-out in ms of every request on an open connection (5000 after open).
 * 9 when the connection number is above 254 or the connection is not open. */
MH_API uint16_t tob_set_timeout(uint16_t ConnectNo, int32_t timeout);

/* ---- Raw Modbus coils and holding registers, persistent registers, reachability, and the
 * names that exist only to answer "not supported" (24). ---- */

/* Coils are packed eight to a byte, the first coil in bit 0 of the first byte. One request
 * carries them all, never split: a write of more than 1968 coils gives 2 with nothing sent; a
 * read of more than the controller answers (Modbus: 2000) gets its refusal. */
MH_API uint16_t tob_set_modbus_0x(uint16_t ConnectNo, uint16_t start, uint16_t inum, const uint8_t* pdata);
/* pdata holds inum bytes. The first (inum + 7) / 8 of them receive the coils. */
MH_API uint16_t tob_get_modbus_0x(uint16_t ConnectNo, uint16_t start, uint16_t inum, uint8_t* pdata);
/* Holding registers in host order, in one request, never split: a write of more than 123
 * registers gives 2 with nothing sent; a read of more than the controller answers (Modbus: 125)
 * gets its refusal. */
MH_API uint16_t tob_set_modbus_4x(uint16_t ConnectNo, uint16_t start, uint16_t inum, const uint16_t* pdata);
/* pdata holds inum entries. Those the reply does not carry are 0. */
MH_API uint16_t tob_get_modbus_4x(uint16_t ConnectNo, uint16_t start, uint16_t inum, uint16_t* pdata);
/* Up to 49 32-bit values, each in two registers (low half first), moved as bit patterns; a
 * larger count gives 2 with nothing sent. */
MH_API uint16_t tob_set_modbus_4x_float(uint16_t ConnectNo, uint16_t start, uint16_t count, const float* values);
/* values holds count entries. At most 49. */
MH_API uint16_t tob_get_modbus_4x_float(uint16_t ConnectNo, uint16_t start, uint16_t count, float* values);
MH_API uint16_t tob_set_modbus_4x_int(uint16_t ConnectNo, uint16_t start, uint16_t count, const int32_t* values);
/* values holds count entries. At most 49. */
MH_API uint16_t tob_get_modbus_4x_int(uint16_t ConnectNo, uint16_t start, uint16_t count, int32_t* values);
/* Copy a 32-bit pattern unchanged between the two views; return 0. */
MH_API uint16_t convert_to_float(const int32_t* src, float* dst);
MH_API uint16_t convert_to_int(const float* src, int32_t* dst);

/* Persistent memory by byte address (at most 1024 bytes per call; more gives 2 with nothing
 * sent, never split), and its typed views by element: bytes 0..0x7FFF, floats and ints 0..8191,
 * shorts 0..0x3FFF. */
MH_API uint16_t tob_set_persistent_reg(uint16_t ConnectNo, uint32_t start, uint32_t len, const uint8_t* data);
/* data holds len bytes. */
MH_API uint16_t tob_get_persistent_reg(uint16_t ConnectNo, uint32_t start, uint32_t len, uint8_t* data);
MH_API uint16_t tob_set_persistent_reg_byte(uint16_t ConnectNo, uint32_t index, uint32_t count, const uint8_t* data);
/* data holds count bytes. */
MH_API uint16_t tob_get_persistent_reg_byte(uint16_t ConnectNo, uint32_t index, uint32_t count, uint8_t* data);
MH_API uint16_t tob_set_persistent_reg_short(uint16_t ConnectNo, uint32_t index, uint32_t count, const int16_t* data);
/* data holds count entries. */
MH_API uint16_t tob_get_persistent_reg_short(uint16_t ConnectNo, uint32_t index, uint32_t count, int16_t* data);
MH_API uint16_t tob_set_persistent_reg_int(uint16_t ConnectNo, uint32_t index, uint32_t count, const int32_t* data);
/* data holds count entries. */
MH_API uint16_t tob_get_persistent_reg_int(uint16_t ConnectNo, uint32_t index, uint32_t count, int32_t* data);
MH_API uint16_t tob_set_persistent_reg_float(uint16_t ConnectNo, uint32_t index, uint32_t count, const float* data);
/* data holds count entries. */
MH_API uint16_t tob_get_persistent_reg_float(uint16_t ConnectNo, uint32_t index, uint32_t count, float* data);

/* 1 when the dotted IPv4 address answers an ICMP echo within three tries of 100 ms, else 0.
 * Reads at most 15 characters of ip (and the byte after them). */
MH_API uint16_t tob_ping_ip_status(const char* ip);

/* Names kept for applications written against older releases: each takes any arguments,
 * does nothing and returns 24 (the two speed readers return 24.0). */
#define MH_TOB_NOT_SUPPORTED_NAMES(X) \
    X(tob_get_position) X(tob_hcmp_get_current_state) X(tob_pmove) X(fexs_axis_io_status) \
    X(kar_conti_delay_pwm_to_stop) X(qxfex_axis_io_status) X(tob_GetDecStopTime) X(tob_GetLtcOutMode) \
    X(tob_PtsTable) X(tob_PttTable) X(tob_PvtMove) X(tob_PvtTable) X(tob_PvtsTable) X(tob_SetDecStopTime) \
    X(tob_SetLtcOutMode) X(tob_arc_move_3points_unit1) X(tob_arc_move_center_unit1) X(tob_arc_move_multicoor) \
    X(tob_arc_move_radius_unit1) X(tob_calculate_arclength_3point) X(tob_calculate_arclength_center) \
    X(tob_calculate_arclength_radius) X(tob_change_speed) X(tob_compare_add_point) \
    X(tob_compare_add_point_extern) X(tob_compare_get_current_point) X(tob_compare_get_current_point_extern) \
    X(tob_compare_get_state_extern) X(tob_conti_arc_move_3points_unit1) X(tob_conti_arc_move_center_unit1) \
    X(tob_conti_arc_move_radius_unit1) X(tob_conti_delay_pwm_to_stop) X(tob_conti_get_profile_unit) \
    X(tob_conti_get_s_profile) X(tob_conti_line_unit1) X(tob_conti_reset_list) X(tob_conti_set_profile_unit) \
    X(tob_conti_set_s_profile) X(tob_conti_set_speed_unit) X(tob_conti_set_taccdec) X(tob_download_configfile) \
    X(tob_download_firmware) X(tob_ex_s_pmove_unit) X(tob_ex_t_pmove_unit) X(tob_get_backlash) \
    X(tob_get_can_errcode) X(tob_get_can_state) X(tob_get_cmp_config) X(tob_get_cmp_enable) \
    X(tob_get_counter_flag) X(tob_get_dec_stop_dist) X(tob_get_dstp_mode) X(tob_get_dstp_time) \
    X(tob_get_encoder) X(tob_get_erc_mode) X(tob_get_io_dstp_bitno) X(tob_get_latch_flag_extern) \
    X(tob_get_latch_mode_extern) X(tob_get_latch_value) X(tob_get_latch_value_extern) X(tob_get_profile) \
    X(tob_get_sd_mode) X(tob_get_softlimit) X(tob_get_target_position) X(tob_get_vector_acc) \
    X(tob_get_vector_profile_multicoor) X(tob_get_vector_speed_unit) X(tob_get_vector_tacc) \
    X(tob_hcmp_add_point) X(tob_hcmp_get_liner) X(tob_hcmp_set_liner) X(tob_line_multicoor) X(tob_line_unit1) \
    X(tob_read_can_inbit) X(tob_read_can_inport) X(tob_read_can_outbit) X(tob_read_can_outport) \
    X(tob_read_sevrst_pin) X(tob_reset_clear_flag) X(tob_reset_counter_flag) X(tob_reset_latch_flag_extern) \
    X(tob_reset_target_position) X(tob_s_pmove_unit) X(tob_set_array) X(tob_set_backlash) X(tob_set_can_state) \
    X(tob_set_cmp_config) X(tob_set_cmp_enable) X(tob_set_dec_stop_dist) X(tob_set_dstp_mode) \
    X(tob_set_dstp_time) X(tob_set_encoder) X(tob_set_erc_mode) X(tob_set_input_filter) X(tob_set_io_dstp_bitno) \
    X(tob_set_latch_mode_extern) X(tob_set_position) X(tob_set_profile) X(tob_set_sd_mode) X(tob_set_softlimit) \
    X(tob_set_special_input_filter) X(tob_set_vector_acc) X(tob_set_vector_profile_multicoor) \
    X(tob_set_vector_speed_unit) X(tob_set_vector_tacc) X(tob_t_pmove_unit) X(tob_update_target_position) \
    X(tob_write_can_outbit) X(tob_write_can_outport) X(tob_write_sevrst_pin)
#define MH_TOB_NOT_SUPPORTED_F64_NAMES(X) X(tob_read_current_speed) X(tob_read_vector_speed)

#define MH_TOB_DECLARE_NOT_SUPPORTED(name) MH_API uint16_t name(uint16_t ConnectNo, ...);
#define MH_TOB_DECLARE_NOT_SUPPORTED_F64(name) MH_API double name(uint16_t ConnectNo, ...);
MH_TOB_NOT_SUPPORTED_NAMES(MH_TOB_DECLARE_NOT_SUPPORTED)
MH_TOB_NOT_SUPPORTED_F64_NAMES(MH_TOB_DECLARE_NOT_SUPPORTED_F64)
#undef MH_TOB_DECLARE_NOT_SUPPORTED
#undef MH_TOB_DECLARE_NOT_SUPPORTED_F64
/* ---- end of the raw register, persistent register and not-supported block ---- */

/* ---- Connection and identity ---- */

/* Opens connection ConnectNo (0..254) to a controller. type: bits 0-6 the link (1 serial port
 * "COM<n>", 2 TCP to the dotted IPv4 address in pconnectstring, port 502; reads at most 1023
 * characters of pconnectstring); 0x80 opens without
 * asking the controller anything; 0x8000 (tob_board_init only) a quick open that reads just the
 * axis count and type. Serial links use 8 data bits, even parity and one stop bit here; the
 * _ex form takes them (dwStopBits 2 means two, anything else one). After a full open the
 * controller's identity and counts are known to every other call. 11 when already open. */
MH_API uint16_t tob_board_init(uint16_t ConnectNo, uint16_t type, const char* pconnectstring, uint32_t dwBaudRate);
/* As tob_board_init; reads at most 1023 characters of pconnectstring. */
MH_API uint16_t tob_board_init_ex(uint16_t ConnectNo, uint16_t type, const char* pconnectstring,
                                  uint32_t dwBaudRate, uint32_t dwByteSize, uint32_t dwParity, uint32_t dwStopBits);
/* Closes the connection; returns 0 (9 above 254). */
MH_API uint16_t tob_board_close(uint16_t ConnectNo);
/* Reset the controller (board reset or soft reset), then close the connection. */
MH_API uint16_t tob_board_reset(uint16_t ConnectNo);
MH_API uint16_t tob_soft_reset(uint16_t ConnectNo);
/* Restart the fieldbus of the controller; the connection stays open. */
MH_API uint16_t fexs_reset_canopen(uint16_t ConnectNo);
MH_API uint16_t fexs_reset_etc(uint16_t ConnectNo);
MH_API uint16_t fexs_reset_rtex(uint16_t ConnectNo);
/* 1 while the connection is open (it is tried first), else 0. */
MH_API uint16_t tob_get_connect_status(uint16_t ConnectNo);
/* Sends the controller's keep-alive with a time value; no reply is awaited. */
MH_API uint16_t tob_set_connect_debug_time(uint16_t ConnectNo, uint32_t time);
/* Every open connection: ids (type id | bus kind << 16) and link types.
 * CardIdList holds 255 entries. ConnectTypeList holds 255 entries. */
MH_API uint16_t tob_get_CardInfList(int16_t* count, uint32_t* CardIdList, uint16_t* ConnectTypeList);
MH_API uint16_t tob_get_card_version(uint16_t ConnectNo, int32_t* version);
/* FirmID: the controller model; SubFirmID: the firmware date yyyymmdd. */
MH_API uint16_t tob_get_card_soft_version(uint16_t ConnectNo, int32_t* FirmID, int32_t* SubFirmID);
/* The controller's release text and its terminator (at most 99 characters and the terminator;
 * nothing past them is written). ReleaseVersion holds 100 characters. */
MH_API uint16_t tob_get_release_version(uint16_t ConnectNo, char* ReleaseVersion);
MH_API uint16_t tob_get_card_lib_version(uint32_t* version);
/* Coordinate systems of the controller; 2 is stored when it cannot be asked. Returns 0. */
MH_API uint16_t tob_get_total_liners(uint16_t ConnectNo, int32_t* count);
/* The controller's own axes. */
MH_API uint16_t tob_get_total_axes(uint16_t ConnectNo, int32_t* count);
/* Axes and IO on the controller's fieldbus. */
MH_API uint16_t fexs_get_total_axes(uint16_t ConnectNo, int32_t* count);
MH_API uint16_t fexs_get_total_ionum(uint16_t ConnectNo, uint16_t* TotalIn, uint16_t* TotalOut);
/* A controller variable's values and their number. Reads at most 2045 characters of name (a name
 * too long for one request gives 2, nothing sent). values holds 1024 entries. */
MH_API uint16_t tob_read_var_ex(uint16_t ConnectNo, const char* name, double* values, int32_t* count);
/* The controller's own network address and serial port settings. Reads at most 2044 characters
 * of ipaddr (a text of 2038 characters or more gives 2). */
MH_API uint16_t tob_set_ipaddr(uint16_t ConnectNo, const char* ipaddr);
/* ipaddr holds 16 characters. */
MH_API uint16_t tob_get_ipaddr(uint16_t ConnectNo, char* ipaddr);
MH_API uint16_t tob_set_com(uint16_t ConnectNo, uint16_t com, uint32_t baudrate, uint16_t data_bits, uint16_t parity,
                            uint16_t stop_bits);
MH_API uint16_t tob_get_com(uint16_t ConnectNo, uint16_t com, int32_t* baudrate, uint16_t* data_bits,
                            uint16_t* parity, uint16_t* stop_bits);
MH_API uint16_t tob_format_flash(uint16_t ConnectNo);

/* ---- Extension axes and IO (axis numbers at or above the controller's own count) ---- */

/* Loads the extension's register map from the [Main] section of pFileName (a name without a
 * backslash is taken from the application's directory) and looks for the extension on
 * ConnectNo. Reads at most 255 characters of pFileName (a longer name gives 2). pFileName2 is
 * not read. Returns 0. */
MH_API uint16_t tob_config_can_profile(uint16_t ConnectNo, const char* pFileName, const char* pFileName2);

/* ---- Axis state, stops and positions (positions in user units; axis 255 = every axis) ---- */

/* 1 when the axis is idle, else 0 (also on any failure). */
MH_API uint16_t tob_check_done(uint16_t ConnectNo, uint16_t axis);
/* One value; axis 255 is asked like any axis number and one answer is written. */
MH_API uint16_t tob_check_done_ex(uint16_t ConnectNo, uint16_t axis, int16_t* done);
/* Signal-state word of the axis (a bit is 1 while its signal is active); 0 on failure. */
MH_API uint32_t tob_axis_io_status(uint16_t ConnectNo, uint16_t axis);
MH_API uint16_t tob_axis_io_status_ex(uint16_t ConnectNo, uint16_t axis, int32_t* status);
/* Enable-state word of the axis; 0xFFFF on failure. */
MH_API uint32_t tob_axis_io_enable_status(uint16_t ConnectNo, uint16_t axis);
MH_API uint16_t tob_axis_io_enable_status_ex(uint16_t ConnectNo, uint16_t axis, int32_t* status);
/* stop_mode 0 decelerates, 1 stops at once. */
MH_API uint16_t tob_stop(uint16_t ConnectNo, uint16_t axis, uint16_t stop_mode);
MH_API uint16_t tob_emg_stop(uint16_t ConnectNo);
MH_API uint16_t tob_userlib_imd_stop(uint16_t ConnectNo, uint16_t axis);
/* One value; axis 255 is asked like any axis number and one answer is written. */
MH_API uint16_t tob_get_stop_reason(uint16_t ConnectNo, uint16_t axis, int32_t* reason);
MH_API uint16_t tob_clear_stop_reason(uint16_t ConnectNo, uint16_t axis);
/* One entry per controller axis for axis 255, else one. run_mode holds 64 entries. */
MH_API uint16_t tob_get_axis_run_mode(uint16_t ConnectNo, uint16_t axis, int16_t* run_mode);
/* Pulse equivalent (pulses per unit). One value; axis 255 is asked like any axis number. */
MH_API uint16_t tob_get_equiv(uint16_t ConnectNo, uint16_t axis, double* equiv);
/* A value that is not finite gives 2 with nothing sent. */
MH_API uint16_t tob_set_equiv(uint16_t ConnectNo, uint16_t axis, double new_equiv);
/* Command, work, encoder and target positions; readers fill one entry per axis for axis 255, else
 * one; setters give 2 for a value that is not finite. pos holds 64 entries. */
MH_API uint16_t tob_get_position_unit(uint16_t ConnectNo, uint16_t axis, double* pos);
MH_API uint16_t tob_set_position_unit(uint16_t ConnectNo, uint16_t axis, double pos);
/* pos holds 64 entries. */
MH_API uint16_t tob_get_workpos_unit(uint16_t ConnectNo, uint16_t axis, double* pos);
MH_API uint16_t tob_set_workpos_unit(uint16_t ConnectNo, uint16_t axis, double pos);
/* pos holds 64 entries. */
MH_API uint16_t tob_get_encoder_unit(uint16_t ConnectNo, uint16_t axis, double* pos);
MH_API uint16_t tob_set_encoder_unit(uint16_t ConnectNo, uint16_t axis, double pos);
/* pos holds 64 entries. */
MH_API uint16_t tob_get_target_position_unit(uint16_t ConnectNo, uint16_t axis, double* pos);

/* ---- Point-to-point and velocity moves (a position, speed or time that is not finite gives 2
 * with nothing sent) ---- */

/* Moves the axis by Dist (posi_mode 0) or to Dist (posi_mode 1) with its current profile.
 * 4 while the axis is still moving. */
MH_API uint16_t tob_pmove_unit(uint16_t ConnectNo, uint16_t axis, double Dist, uint16_t posi_mode);
/* Runs the axis at its profile's speed in direction dir until it is stopped. */
MH_API uint16_t tob_vmove(uint16_t ConnectNo, uint16_t axis, uint16_t dir);
/* Point-to-point moves with their own profile (times in seconds, or rates for _acc). */
MH_API uint16_t tob_pmove_extern_unit(uint16_t ConnectNo, uint16_t axis, double TargetPos, double Min_Vel,
                                      double Max_Vel, double stop_Vel, double acc_time, double dec_time,
                                      double smooth_time, uint16_t posi_mode);
MH_API uint16_t tob_pmove_extern_unit_acc(uint16_t ConnectNo, uint16_t axis, double TargetPos, double Min_Vel,
                                          double Max_Vel, double stop_Vel, double acc, double dec,
                                          double smooth_time, uint16_t posi_mode);
MH_API uint16_t tob_pmove_unit_extern(uint16_t ConnectNo, uint16_t axis, double MidPos, double TargetPos,
                                      double Min_Vel, double Max_Vel, double stop_Vel, double acc_time,
                                      double dec_time, double smooth_time, uint16_t posi_mode);
MH_API uint16_t tob_t_pmove_extern_unit(uint16_t ConnectNo, uint16_t axis, double MidPos, double TargetPos,
                                        double Min_Vel, double Max_Vel, double stop_Vel, double acc_time,
                                        double dec_time, uint16_t posi_mode);
MH_API uint16_t tob_update_target_position_extern_unit(uint16_t ConnectNo, uint16_t axis, double MidPos,
                                                       double TargetPos, double Vel);
/* Sinusoidal oscillation of an axis. */
MH_API uint16_t tob_sine_oscillate_unit(uint16_t ConnectNo, uint16_t Axis, double Amplitude, double Freqency);
MH_API uint16_t tob_sine_oscillate_stop(uint16_t ConnectNo, uint16_t Axis);
MH_API uint16_t tob_sine_oscillate_set_amplitude_tacc(uint16_t ConnectNo, uint16_t Axis, double Tacc);
MH_API uint16_t tob_sine_oscillate_set_mode(uint16_t ConnectNo, uint16_t Axis, uint16_t mode);
MH_API uint16_t tob_sine_oscillate_get_mode(uint16_t ConnectNo, uint16_t Axis, uint16_t* mode);
/* Follows the vector speed of the listed axes (at most 1000) times ratio. */
MH_API uint16_t tob_follow_vector_speed_move(uint16_t ConnectNo, uint16_t Axis, uint16_t FollowAxisNum,
                                             const uint16_t* FollowAxisList, double ratio);
/* Speed change of a running point-to-point move at a position or an input. */
MH_API uint16_t tob_pmove_change_pos_speed_config(uint16_t ConnectNo, uint16_t axis, double tar_vel,
                                                  double tar_rel_pos, uint16_t trig_mode, uint16_t source);
MH_API uint16_t tob_get_pmove_change_pos_speed_config(uint16_t ConnectNo, uint16_t axis, double* tar_vel,
                                                      double* tar_rel_pos, uint16_t* trig_mode, uint16_t* source);
MH_API uint16_t tob_pmove_change_pos_speed_enable(uint16_t ConnectNo, uint16_t axis, uint16_t enable);
MH_API uint16_t tob_get_pmove_change_pos_speed_enable(uint16_t ConnectNo, uint16_t axis, uint16_t* enable);
MH_API uint16_t tob_get_pmove_change_pos_speed_state(uint16_t ConnectNo, uint16_t axis, uint16_t* trig_num,
                                                     double* trig_pos);
MH_API uint16_t tob_pmove_change_pos_speed_inbit(uint16_t ConnectNo, uint16_t axis, uint16_t inbit, uint16_t enable);
MH_API uint16_t tob_get_pmove_change_pos_speed_inbit(uint16_t ConnectNo, uint16_t axis, uint16_t* inbit,
                                                     uint16_t* enable);
MH_API uint16_t tob_get_distance_to_start(uint16_t ConnectNo, uint16_t axis, double* first, double* second,
                                          int32_t mode);
MH_API uint16_t tob_set_start_distance_flag(uint16_t ConnectNo, uint16_t axis, uint16_t flag);
MH_API uint16_t tob_get_start_distance_flag(uint16_t ConnectNo, uint16_t axis, uint16_t* flag);
/* Torque moves of fieldbus axes. */
MH_API uint16_t fexs_torque_move(uint16_t ConnectNo, uint16_t axis, int32_t Torque, uint16_t PosLimitValid,
                                 double PosLimitValue, uint16_t PosMode);
MH_API uint16_t fexs_change_torque(uint16_t ConnectNo, uint16_t axis, int32_t Torque);
MH_API uint16_t fexs_torque_set_delay_cycle(uint16_t ConnectNo, uint16_t axis, int32_t delay_cycle);
MH_API uint16_t fexs_get_torque(uint16_t ConnectNo, uint16_t axis, int32_t* Torque);


/* ---- Retired controller calls ----
 * Names kept for applications written against older releases: each takes any arguments, does
 * nothing (no connection is touched, nothing logged) and returns 0. */
#define MH_TOB_RETIRED_NAMES(X) X(qxfex_set_axis_enable) X(tob_get_homelatch_value)
#define MH_TOB_DECLARE_RETIRED(name) MH_API uint16_t name(uint16_t ConnectNo, ...);
MH_TOB_RETIRED_NAMES(MH_TOB_DECLARE_RETIRED)
#undef MH_TOB_DECLARE_RETIRED
/* ---- end of the retired controller calls ---- */

#endif
