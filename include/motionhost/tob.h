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
 * taken relative to the application's directory. The mode is also stored as OutputEnable in
 * [DebugConfig] of "c:\\CardConfig.ini". Returns 2, changing nothing, when the path (with the
 * application's directory in front where that applies) is longer than 254 characters. */
MH_API uint16_t tob_set_debug_mode(uint16_t mode, const char* pFileName);
/* Copies the mode and the log path (a 256-byte buffer); either pointer may be NULL. Returns 0. */
MH_API uint16_t tob_get_debug_mode(uint16_t* mode, char* pFileName);

/* Reply time-out in ms of every request on an open connection (5000 after open).
 * 9 when the connection number is above 254 or the connection is not open. */
MH_API uint16_t tob_set_timeout(uint16_t ConnectNo, int32_t timeout);

/* ---- Raw Modbus coils and holding registers, persistent registers, reachability, and the
 * names that exist only to answer "not supported" (24). ---- */

/* Coils are packed eight to a byte, the first coil in bit 0 of the first byte. */
MH_API uint16_t tob_set_modbus_0x(uint16_t ConnectNo, uint16_t start, uint16_t inum, const uint8_t* pdata);
MH_API uint16_t tob_get_modbus_0x(uint16_t ConnectNo, uint16_t start, uint16_t inum, uint8_t* pdata);
/* Holding registers in host order. */
MH_API uint16_t tob_set_modbus_4x(uint16_t ConnectNo, uint16_t start, uint16_t inum, const uint16_t* pdata);
MH_API uint16_t tob_get_modbus_4x(uint16_t ConnectNo, uint16_t start, uint16_t inum, uint16_t* pdata);
/* Up to 49 32-bit values, each in two registers (low half first), moved as bit patterns. */
MH_API uint16_t tob_set_modbus_4x_float(uint16_t ConnectNo, uint16_t start, uint16_t count, const float* values);
MH_API uint16_t tob_get_modbus_4x_float(uint16_t ConnectNo, uint16_t start, uint16_t count, float* values);
MH_API uint16_t tob_set_modbus_4x_int(uint16_t ConnectNo, uint16_t start, uint16_t count, const int32_t* values);
MH_API uint16_t tob_get_modbus_4x_int(uint16_t ConnectNo, uint16_t start, uint16_t count, int32_t* values);
/* Copy a 32-bit pattern unchanged between the two views; return 0. */
MH_API uint16_t convert_to_float(const int32_t* src, float* dst);
MH_API uint16_t convert_to_int(const float* src, int32_t* dst);

/* Persistent memory by byte address (at most 1024 bytes per call), and its typed views by
 * element: bytes 0..0x7FFF, floats and ints 0..8191, shorts 0..0x3FFF. */
MH_API uint16_t tob_set_persistent_reg(uint16_t ConnectNo, uint32_t start, uint32_t len, const uint8_t* data);
MH_API uint16_t tob_get_persistent_reg(uint16_t ConnectNo, uint32_t start, uint32_t len, uint8_t* data);
MH_API uint16_t tob_set_persistent_reg_byte(uint16_t ConnectNo, uint32_t index, uint32_t count, const uint8_t* data);
MH_API uint16_t tob_get_persistent_reg_byte(uint16_t ConnectNo, uint32_t index, uint32_t count, uint8_t* data);
MH_API uint16_t tob_set_persistent_reg_short(uint16_t ConnectNo, uint32_t index, uint32_t count, const int16_t* data);
MH_API uint16_t tob_get_persistent_reg_short(uint16_t ConnectNo, uint32_t index, uint32_t count, int16_t* data);
MH_API uint16_t tob_set_persistent_reg_int(uint16_t ConnectNo, uint32_t index, uint32_t count, const int32_t* data);
MH_API uint16_t tob_get_persistent_reg_int(uint16_t ConnectNo, uint32_t index, uint32_t count, int32_t* data);
MH_API uint16_t tob_set_persistent_reg_float(uint16_t ConnectNo, uint32_t index, uint32_t count, const float* data);
MH_API uint16_t tob_get_persistent_reg_float(uint16_t ConnectNo, uint32_t index, uint32_t count, float* data);

/* 1 when the dotted IPv4 address answers an ICMP echo within three tries of 100 ms, else 0. */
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

#endif
