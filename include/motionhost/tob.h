/* motionhost: controller interface (tob_*).
 *
 * Rules that hold for every call of this header; a call's own comment states only what goes
 * beyond them.
 * - A call returns 0 on success, unless its comment says it returns a value.
 * - Connection numbers are 0..254. A number above 254 gives 9 (a call that returns a value gives
 *   the value its comment names) before any record is read or anything is sent. The refused call
 *   is still logged by the log rule below, except the calls that say they return at once.
 * - A number that does not fit the wire field it travels in gives 2 and nothing is sent; so does
 *   a finite double beyond the range of a 32-bit float field, which would arrive as an infinity.
 * - A NaN or infinite value gives 2 and nothing is sent, unless the call says it passes.
 * - A null pointer the call would use gives 2 (9 where the call names it), and nothing is sent.
 * - A reply short of what the call reads, or carrying fewer entries than it announces (a register
 *   read with fewer registers than asked included), gives 18 and leaves every output as it was,
 *   unless the call's comment names what it writes then. A call that fails writes no output
 *   beyond a value it sets before the exchange or names for the failure (its comment says
 *   which). Where a call's comment names a failure value (255, 0xFFFF, -1, 4294967.295),
 *   that value is what a failed read hands back and the call returns 0, as it states.
 * - A count above the most a call takes, where the call gives 2 for it, is tested before the
 *   entries it names: 2, whatever the reply carries.
 * - A count the controller reports beyond what the caller's array holds gives 100 where the call
 *   says so: the places are filled, and a call that hands back a count hands back the
 *   controller's.
 * - A reply longer than what the call reads is read as far as it needs.
 * - The call log (tob_set_debug_mode): after the call, mode 0 writes the lines of failing calls,
 *   2 nothing, any other mode every call's line; calls that are not logged say so. */
#ifndef MOTIONHOST_TOB_H
#define MOTIONHOST_TOB_H

#include "motionhost/export.h"

/* Link settings, process-wide; they apply to links opened afterwards. */

/* TCP connect time-out in ms; 0 restores the default of 5000 ms. Returns 0. */
MH_API uint16_t tob_set_connect_timeout(uint32_t timeout_ms);
/* Send and receive time-outs of TCP sockets in ms; 0 keeps the socket's default. Returns 0. */
MH_API uint16_t tob_set_send_recv_timeout(uint32_t send_timeout_ms, uint32_t recv_timeout_ms);

/* Controller call log: mode 0 logs failed calls only, 2 nothing, any other value every call.
 * pFileName is the log file ("c:\\TOBDebugLog.txt" by default); a name with no backslash, no
 * drive letter and not absolute on the host is taken relative to the application's directory,
 * any other name as it is; reads at most 255 characters of pFileName. The mode is also stored as
 * OutputEnable in [DebugConfig] of "c:\\CardConfig.ini". Returns 2, changing nothing, for a
 * null pFileName and when the path (with the application's directory in front where that
 * applies) is longer than 254 characters. pFileName holds 254 characters. */
MH_API uint16_t tob_set_debug_mode(uint16_t mode, const char* pFileName);
/* Copies the mode and the log path with its terminator; either pointer may be NULL.
 * pFileName holds 256 characters. Returns 0. */
MH_API uint16_t tob_get_debug_mode(uint16_t* mode, char* pFileName);

/* Reply time-out in ms of every request on an open connection (5000 after open); on a serial
 * link whose line stops taking bytes a request also spends up to the 2,000 ms write time-out
 * first (tob_board_init).
 * 9 when the connection number is above 254 or the connection is not open. The call writes no
 * log line. */
MH_API uint16_t tob_set_timeout(uint16_t ConnectNo, int32_t timeout);

/* ---- Raw Modbus coils and holding registers, persistent registers, reachability, and the
 * names that exist only to answer "not supported" (24). ---- */

/* Coils are packed eight to a byte, the first coil in bit 0 of the first byte. One request
 * carries them all, never split: a write of more than 1968 coils gives 501 with nothing sent,
 * logged like any write with one line per byte of pdata; a
 * read of more than the controller answers (Modbus: 2000) gets its refusal. A write whose
 * connection is closed while it waits for the answer gives 502: it is not known to have happened. pdata holds (inum +
 * 7) / 8 bytes. */
MH_API uint16_t tob_set_modbus_0x(uint16_t ConnectNo, uint16_t start, uint16_t inum, const uint8_t* pdata);
/* pdata holds (inum + 7) / 8 bytes; they receive the coils. A reply whose byte count is not
 * (inum + 7) / 8 gives 503 (not 18) with pdata untouched. */
MH_API uint16_t tob_get_modbus_0x(uint16_t ConnectNo, uint16_t start, uint16_t inum, uint8_t* pdata);
/* Holding registers in host order, in one request, never split: a write of more than 123
 * registers gives 501 with nothing sent, logged like any write with one line per register; a read
 * of more than the controller answers (Modbus: 125) gets its refusal. pdata holds inum entries. */
MH_API uint16_t tob_set_modbus_4x(uint16_t ConnectNo, uint16_t start, uint16_t inum, const uint16_t* pdata);
/* pdata holds inum entries. A reply whose byte count does not cover every register asked gives
 * 18 with pdata untouched. */
MH_API uint16_t tob_get_modbus_4x(uint16_t ConnectNo, uint16_t start, uint16_t inum, uint16_t* pdata);
/* Up to 49 32-bit values, each in two registers (low half first), moved as bit patterns; a
 * larger count gives 2 with nothing sent. The connection number is checked first, as in the
 * readers: above 254 it gives 9 whatever the count, logged by the register write. A register
 * keeps the bits it is given: values passes NaN and infinities. values holds count entries. */
MH_API uint16_t tob_set_modbus_4x_float(uint16_t ConnectNo, uint16_t start, uint16_t count, const float* values);
/* values holds count entries. At most 49. */
MH_API uint16_t tob_get_modbus_4x_float(uint16_t ConnectNo, uint16_t start, uint16_t count, float* values);
/* values holds count entries. */
MH_API uint16_t tob_set_modbus_4x_int(uint16_t ConnectNo, uint16_t start, uint16_t count, const int32_t* values);
/* values holds count entries. At most 49. */
MH_API uint16_t tob_get_modbus_4x_int(uint16_t ConnectNo, uint16_t start, uint16_t count, int32_t* values);
/* Copy a 32-bit pattern unchanged between the two views; return 0. */
MH_API uint16_t convert_to_float(const int32_t* src, float* dst);
MH_API uint16_t convert_to_int(const float* src, int32_t* dst);

/* Persistent memory by byte address (at most 1024 bytes per call; more gives 2 with nothing
 * sent, never split), and its typed views by element: bytes 0..0x7FFF, floats and ints 0..8191,
 * shorts 0..0x3FFF. data holds len bytes. */
MH_API uint16_t tob_set_persistent_reg(uint16_t ConnectNo, uint32_t start, uint32_t len, const uint8_t* data);
/* data holds len bytes. A reply shorter than len gives 18 and one longer 100, data untouched in
 * both (also for the typed reads). */
MH_API uint16_t tob_get_persistent_reg(uint16_t ConnectNo, uint32_t start, uint32_t len, uint8_t* data);
/* data holds count entries. */
MH_API uint16_t tob_set_persistent_reg_byte(uint16_t ConnectNo, uint32_t index, uint32_t count, const uint8_t* data);
/* data holds count bytes. */
MH_API uint16_t tob_get_persistent_reg_byte(uint16_t ConnectNo, uint32_t index, uint32_t count, uint8_t* data);
/* data holds count entries. */
MH_API uint16_t tob_set_persistent_reg_short(uint16_t ConnectNo, uint32_t index, uint32_t count, const int16_t* data);
/* data holds count entries. */
MH_API uint16_t tob_get_persistent_reg_short(uint16_t ConnectNo, uint32_t index, uint32_t count, int16_t* data);
/* data holds count entries. */
MH_API uint16_t tob_set_persistent_reg_int(uint16_t ConnectNo, uint32_t index, uint32_t count, const int32_t* data);
/* data holds count entries. */
MH_API uint16_t tob_get_persistent_reg_int(uint16_t ConnectNo, uint32_t index, uint32_t count, int32_t* data);
/* A register keeps the bits it is given: data passes NaN and infinities. data holds count
 * entries. */
MH_API uint16_t tob_set_persistent_reg_float(uint16_t ConnectNo, uint32_t index, uint32_t count, const float* data);
/* data holds count entries. */
MH_API uint16_t tob_get_persistent_reg_float(uint16_t ConnectNo, uint32_t index, uint32_t count, float* data);

/* 1 when the dotted IPv4 address answers an ICMP echo within three tries of 100 ms, else 0 (also
 * for a null ip, with nothing sent). ip holds 15 characters (read no further than them and the
 * byte after them). */
MH_API uint16_t tob_ping_ip_status(const char* ip);

/* Names kept for applications written against older releases: each takes any arguments,
 * does nothing and returns 24 (the two speed readers return 24.0). */
// clang-format off
#define MH_TOB_NOT_SUPPORTED_NAMES(X)                                                                                   \
    X(tob_get_position)                                                                                                 \
    X(tob_hcmp_get_current_state)                                                                                       \
    X(tob_pmove) X(fexs_axis_io_status) X(kar_conti_delay_pwm_to_stop) X(qxfex_axis_io_status) X(tob_GetDecStopTime) X( \
        tob_GetLtcOutMode) X(tob_PtsTable) X(tob_PttTable) X(tob_PvtMove) X(tob_PvtTable) X(tob_PvtsTable)              \
        X(tob_SetDecStopTime) X(tob_SetLtcOutMode) X(tob_arc_move_3points_unit1) X(tob_arc_move_center_unit1) X(        \
            tob_arc_move_multicoor) X(tob_arc_move_radius_unit1) X(tob_calculate_arclength_3point)                      \
            X(tob_calculate_arclength_center) X(tob_calculate_arclength_radius) X(tob_change_speed) X(                  \
                tob_compare_add_point) X(tob_compare_add_point_extern) X(tob_compare_get_current_point)                 \
                X(tob_compare_get_current_point_extern) X(tob_compare_get_state_extern) X(                              \
                    tob_conti_arc_move_3points_unit1) X(tob_conti_arc_move_center_unit1)                                \
                    X(tob_conti_arc_move_radius_unit1) X(tob_conti_delay_pwm_to_stop) X(tob_conti_get_profile_unit) X(  \
                        tob_conti_get_s_profile) X(tob_conti_line_unit1) X(tob_conti_reset_list)                        \
                        X(tob_conti_set_profile_unit) X(tob_conti_set_s_profile) X(tob_conti_set_speed_unit) X(         \
                            tob_conti_set_taccdec) X(tob_download_configfile) X(tob_download_firmware)                  \
                            X(tob_ex_s_pmove_unit) X(tob_ex_t_pmove_unit) X(tob_get_backlash) X(                        \
                                tob_get_can_errcode) X(tob_get_can_state) X(tob_get_cmp_config) X(tob_get_cmp_enable)   \
                                X(tob_get_counter_flag) X(tob_get_dec_stop_dist) X(tob_get_dstp_mode) X(                \
                                    tob_get_dstp_time) X(tob_get_encoder) X(tob_get_erc_mode) X(tob_get_io_dstp_bitno)  \
                                    X(tob_get_latch_flag_extern) X(tob_get_latch_mode_extern) X(tob_get_latch_value) X( \
                                        tob_get_latch_value_extern) X(tob_get_profile) X(tob_get_sd_mode)               \
                                        X(tob_get_softlimit) X(tob_get_target_position) X(tob_get_vector_acc) X(        \
                                            tob_get_vector_profile_multicoor) X(tob_get_vector_speed_unit)              \
                                            X(tob_get_vector_tacc) X(tob_hcmp_add_point) X(tob_hcmp_get_liner) X(       \
                                                tob_hcmp_set_liner) X(tob_line_multicoor) X(tob_line_unit1)             \
                                                X(tob_read_can_inbit) X(tob_read_can_inport) X(tob_read_can_outbit) X(  \
                                                    tob_read_can_outport) X(tob_read_sevrst_pin)                        \
                                                    X(tob_reset_clear_flag) X(tob_reset_counter_flag) X(                \
                                                        tob_reset_latch_flag_extern) X(tob_reset_target_position)       \
                                                        X(tob_s_pmove_unit) X(tob_set_array) X(tob_set_backlash) X(     \
                                                            tob_set_can_state) X(tob_set_cmp_config)                    \
                                                            X(tob_set_cmp_enable) X(tob_set_dec_stop_dist) X(           \
                                                                tob_set_dstp_mode) X(tob_set_dstp_time)                 \
                                                                X(tob_set_encoder) X(tob_set_erc_mode) X(               \
                                                                    tob_set_input_filter) X(tob_set_io_dstp_bitno)      \
                                                                    X(tob_set_latch_mode_extern) X(                     \
                                                                        tob_set_position) X(tob_set_profile)            \
                                                                        X(tob_set_sd_mode) X(tob_set_softlimit) X(      \
                                                                            tob_set_special_input_filter)               \
                                                                            X(tob_set_vector_acc) X(                    \
                                                                                tob_set_vector_profile_multicoor)       \
                                                                                X(tob_set_vector_speed_unit) X(         \
                                                                                    tob_set_vector_tacc)                \
                                                                                    X(tob_t_pmove_unit) X(              \
                                                                                        tob_update_target_position)     \
                                                                                        X(tob_write_can_outbit) X(      \
                                                                                            tob_write_can_outport)      \
                                                                                            X(tob_write_sevrst_pin)
// clang-format on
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
 * "COM<n>", n read as decimal from the fourth character of pconnectstring up to the first
 * non-digit, 7 when it is outside 1..1024; 2 TCP to the dotted IPv4 address in pconnectstring,
 * port 502); 0x80 opens without
 * asking the controller anything; 0x8000 (tob_board_init only) a quick open that reads just the
 * axis count and type. Serial links use 8 data bits, even parity and one stop bit here; the
 * _ex form takes them (dwStopBits 2 means two, anything else one). On a serial link whose line
 * stops taking bytes (flow stopped), a pending write counts as whole, bounded by the 2,000 ms
 * write time-out, and a frame not fully written is not reported: the request ends by its reply
 * time-out with 258, so such a call returns within 2 s plus the reply time-out and logs no send
 * error. Line errors (a byte received with a framing or parity error, a break) are cleared
 * and the receive queue is purged: the bytes lost with them are not reported, and a waiting
 * request ends by its time-out (258). After a full open the
 * controller's identity and counts are known to every other call. 11 when already open (the open
 * connection is kept as it is). A socket that cannot be created gives 6, a TCP connect that does
 * not complete within the connect time-out 8. Unless 0x80 is given, the open first asks the
 * controller its axis count: a reply without it gives 18, and any failed ask closes the
 * connection again.
 * At most 1023 bytes of pconnectstring are read: pconnectstring holds 1022 characters (an
 * address without its terminator among them gives 2). */
MH_API uint16_t tob_board_init(uint16_t ConnectNo, uint16_t type, const char* pconnectstring, uint32_t dwBaudRate);
/* As tob_board_init. pconnectstring holds 1022 characters. */
MH_API uint16_t tob_board_init_ex(uint16_t ConnectNo, uint16_t type, const char* pconnectstring, uint32_t dwBaudRate,
                                  uint32_t dwByteSize, uint32_t dwParity, uint32_t dwStopBits);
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
/* FirmID: the controller model; SubFirmID: the firmware date yyyymmdd. The date is read first
 * and the type word whatever the date read answered; returns the type query's status.
 * SubFirmID is written only when its own read succeeded, FirmID only with status 0. */
MH_API uint16_t tob_get_card_soft_version(uint16_t ConnectNo, int32_t* FirmID, int32_t* SubFirmID);
/* The controller's release text and its terminator (at most 99 characters and the terminator;
 * nothing past them is written). ReleaseVersion holds 100 characters.
 * A failed read (100 for a text of more than 100 bytes) gives ReleaseVersion an empty text (its
 * first byte 0), and the call returns the read's status; a reply with no text gives the empty
 * text and 0. */
MH_API uint16_t tob_get_release_version(uint16_t ConnectNo, char* ReleaseVersion);
MH_API uint16_t tob_get_card_lib_version(uint32_t* version);
/* Coordinate systems of the controller; 2 is stored when it cannot be asked. Returns 0. */
MH_API uint16_t tob_get_total_liners(uint16_t ConnectNo, int32_t* count);
/* The controller's own axes. */
MH_API uint16_t tob_get_total_axes(uint16_t ConnectNo, int32_t* count);
/* Axes and IO on the controller's fieldbus. A reply short of the counts gives 18 and leaves
   them as they were; fexs_get_total_axes returns the status of the net-axes variable read and
   delivers the bus count also when only that read failed, while a bus axis count that cannot be
   read (the bus command, or on older firmware the axes beyond the controller's own) ends the call
   with its status, the count as it was and the variable not read. fexs_get_total_ionum reads the
   net variables whatever the bus IO command answered: a refused command gives its status with the
   counts 0 plus the net variables; on firmware without that command a count parameter that
   cannot be read counts 0, and the call succeeds once the output count was read. */
MH_API uint16_t fexs_get_total_axes(uint16_t ConnectNo, int32_t* count);
MH_API uint16_t fexs_get_total_ionum(uint16_t ConnectNo, uint16_t* TotalIn, uint16_t* TotalOut);
/* The controller's own network address and serial port settings. ipaddr holds 2037 characters
 * (a text without its terminator among the first 2038 bytes gives 2; nothing past them is read). */
MH_API uint16_t tob_set_ipaddr(uint16_t ConnectNo, const char* ipaddr);
/* ipaddr holds 16 characters. A reply with no entries gives ipaddr an empty text (its first byte
 * 0), and the call returns 0. */
MH_API uint16_t tob_get_ipaddr(uint16_t ConnectNo, char* ipaddr);
MH_API uint16_t tob_set_com(uint16_t ConnectNo, uint16_t com, uint32_t baudrate, uint16_t data_bits, uint16_t parity,
                            uint16_t stop_bits);
/* The four settings are written only when the read succeeded: a list of fewer than four gives 18
 * and a count above four 2 (whatever the reply carries), with the outputs as they were. */
MH_API uint16_t tob_get_com(uint16_t ConnectNo, uint16_t com, int32_t* baudrate, uint16_t* data_bits, uint16_t* parity,
                            uint16_t* stop_bits);
MH_API uint16_t tob_format_flash(uint16_t ConnectNo);

/* ---- Extension axes and IO (axis numbers at or above the controller's own count) ----
 * A command to an extension axis goes through the extension's mailbox registers: the call waits
 * for the extension to take it, polling the command register every 1 ms, and gives 3 when that
 * has not happened within the mailbox time-out (5000 ms). A command register with bit 15 set is
 * the extension's refusal: its low 15 bits are the status, and a refusal without a code gives
 * 0x8000 (32768) itself. */

/* Loads the extension's register map from the [Main] section of pFileName (a name without a
 * backslash is taken from the application's directory) and looks for the extension on
 * ConnectNo. At most 255 bytes of pFileName are read: pFileName holds 254 characters (a longer
 * name gives 2). pFileName2 is not read and may be null. Returns 0. */
MH_API uint16_t tob_config_can_profile(uint16_t ConnectNo, const char* pFileName, const char* pFileName2);

/* ---- Axis state, stops and positions (positions in user units; axis 255 = every axis) ---- */

/* 1 when the axis is idle, else 0 (also on any failure). */
MH_API uint16_t tob_check_done(uint16_t ConnectNo, uint16_t axis);
/* One value; axis 255 is asked like any axis number and one answer is written. An axis beyond
 * the controller's own when no extension is there reads done 0 (not done, as tob_check_done
 * says), and the call returns 0. */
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
/* One value; axis 255 is asked like any axis number and one answer is written. A failed read gives
 * reason 0, and the call returns 0. */
MH_API uint16_t tob_get_stop_reason(uint16_t ConnectNo, uint16_t axis, int32_t* reason);
MH_API uint16_t tob_clear_stop_reason(uint16_t ConnectNo, uint16_t axis);
/* A null run_mode gives 9. One entry per controller axis for axis 255, else one; a failed read
   (a reply with fewer bytes than the controller has axes gives 18, one with more gives 100)
   returns its status and leaves the entries as they were. run_mode holds 64 entries. */
MH_API uint16_t tob_get_axis_run_mode(uint16_t ConnectNo, uint16_t axis, int16_t* run_mode);
/* Pulse equivalent (pulses per unit). One value; axis 255 is asked like any axis number. On the
 * controller's own axes a failed read gives equiv 0.0, and the call returns 0. On an extension
 * axis the extension's read decides: a failure returns its status (2 when no extension is there)
 * with equiv left as it was. The call log shows equiv as the caller holds it after the call. */
MH_API uint16_t tob_get_equiv(uint16_t ConnectNo, uint16_t axis, double* equiv);
/* A value that is not finite gives 2 with nothing sent. */
MH_API uint16_t tob_set_equiv(uint16_t ConnectNo, uint16_t axis, double new_equiv);
/* Command, work, encoder and target positions; readers fill one entry per axis for axis 255, else
 * one; a reply that does not carry every value gives 18 and stores nothing; setters give 2 for a
 * value that is not finite, or, where the value travels as 64-bit thousandths (controllers
 * without the double form), beyond them. A null pos gives 9 in the command and work position
 * readers (2 in the others). An extension axis reads its registers: a register reply short of
 * the registers asked gives 18 with pos untouched, and for axis 255 the extension's axes (when it
 * is there) must all be read for anything to be stored. The call log of tob_get_position_unit
 * shows pos[0] as the caller holds it after the call. pos holds 64 entries. */
MH_API uint16_t tob_get_position_unit(uint16_t ConnectNo, uint16_t axis, double* pos);
MH_API uint16_t tob_set_position_unit(uint16_t ConnectNo, uint16_t axis, double pos);
/* pos holds 64 entries. An axis of 64 to 254 is asked like any other and stores nothing: the
 * call returns the read's status with pos as it was (an axis above 255 does not fit the request's
 * byte: 2, nothing sent). */
MH_API uint16_t tob_get_workpos_unit(uint16_t ConnectNo, uint16_t axis, double* pos);
/* An axis above 255 gives 2. A moving axis (22) and a bad connection number (9) return without a
 * log line; every other result is logged. */
MH_API uint16_t tob_set_workpos_unit(uint16_t ConnectNo, uint16_t axis, double pos);
/* pos holds 64 entries; a failed read leaves it as it was. */
MH_API uint16_t tob_get_encoder_unit(uint16_t ConnectNo, uint16_t axis, double* pos);
MH_API uint16_t tob_set_encoder_unit(uint16_t ConnectNo, uint16_t axis, double pos);
/* pos holds 64 entries. An axis of 64 to 254 is asked like any other and stores nothing: the
 * call returns the read's status with pos as it was (an axis above 255 does not fit the request's
 * byte: 2, nothing sent). */
MH_API uint16_t tob_get_target_position_unit(uint16_t ConnectNo, uint16_t axis, double* pos);

/* ---- Point-to-point and velocity moves (a position, speed or time that is not finite gives 2
 * with nothing sent) ---- */

/* Moves the axis by Dist (posi_mode 0) or to Dist (posi_mode 1) with its current profile.
 * 4 while the axis is still moving. Where Dist travels as 64-bit thousandths (the oldest
 * controllers), a Dist beyond them gives 2 and nothing is sent. */
MH_API uint16_t tob_pmove_unit(uint16_t ConnectNo, uint16_t axis, double Dist, uint16_t posi_mode);
/* Runs the axis at its profile's speed in direction dir until it is stopped. */
MH_API uint16_t tob_vmove(uint16_t ConnectNo, uint16_t axis, uint16_t dir);
/* Point-to-point moves with their own profile (times in seconds, or rates for _acc). */
MH_API uint16_t tob_pmove_extern_unit(uint16_t ConnectNo, uint16_t axis, double TargetPos, double Min_Vel,
                                      double Max_Vel, double stop_Vel, double acc_time, double dec_time,
                                      double smooth_time, uint16_t posi_mode);
MH_API uint16_t tob_pmove_extern_unit_acc(uint16_t ConnectNo, uint16_t axis, double TargetPos, double Min_Vel,
                                          double Max_Vel, double stop_Vel, double acc, double dec, double smooth_time,
                                          uint16_t posi_mode);
MH_API uint16_t tob_pmove_unit_extern(uint16_t ConnectNo, uint16_t axis, double MidPos, double TargetPos,
                                      double Min_Vel, double Max_Vel, double stop_Vel, double acc_time, double dec_time,
                                      double smooth_time, uint16_t posi_mode);
MH_API uint16_t tob_t_pmove_extern_unit(uint16_t ConnectNo, uint16_t axis, double MidPos, double TargetPos,
                                        double Min_Vel, double Max_Vel, double stop_Vel, double acc_time,
                                        double dec_time, uint16_t posi_mode);
MH_API uint16_t tob_update_target_position_extern_unit(uint16_t ConnectNo, uint16_t axis, double MidPos,
                                                       double TargetPos, double Vel);
/* Sinusoidal oscillation of an axis. tob_sine_oscillate_get_mode: a failed read gives mode 255,
 * and the call returns 0. */
MH_API uint16_t tob_sine_oscillate_unit(uint16_t ConnectNo, uint16_t Axis, double Amplitude, double Freqency);
MH_API uint16_t tob_sine_oscillate_stop(uint16_t ConnectNo, uint16_t Axis);
MH_API uint16_t tob_sine_oscillate_set_amplitude_tacc(uint16_t ConnectNo, uint16_t Axis, double Tacc);
MH_API uint16_t tob_sine_oscillate_set_mode(uint16_t ConnectNo, uint16_t Axis, uint16_t mode);
MH_API uint16_t tob_sine_oscillate_get_mode(uint16_t ConnectNo, uint16_t Axis, uint16_t* mode);
/* Follows the vector speed of the listed axes (at most 1000) times ratio.
 * FollowAxisList holds FollowAxisNum entries. */
MH_API uint16_t tob_follow_vector_speed_move(uint16_t ConnectNo, uint16_t Axis, uint16_t FollowAxisNum,
                                             const uint16_t* FollowAxisList, double ratio);
/* Speed change of a running point-to-point move at a position or an input.
 * tob_get_pmove_change_pos_speed_config: trig_mode and source are written in every case, 0 when
 * the read fails (its status returned); tar_vel and tar_rel_pos only when it succeeds.
 * tob_get_pmove_change_pos_speed_enable: a failed read gives enable 255, and the call returns 0. */
MH_API uint16_t tob_pmove_change_pos_speed_config(uint16_t ConnectNo, uint16_t axis, double tar_vel, double tar_rel_pos,
                                                  uint16_t trig_mode, uint16_t source);
MH_API uint16_t tob_get_pmove_change_pos_speed_config(uint16_t ConnectNo, uint16_t axis, double* tar_vel,
                                                      double* tar_rel_pos, uint16_t* trig_mode, uint16_t* source);
MH_API uint16_t tob_pmove_change_pos_speed_enable(uint16_t ConnectNo, uint16_t axis, uint16_t enable);
MH_API uint16_t tob_get_pmove_change_pos_speed_enable(uint16_t ConnectNo, uint16_t axis, uint16_t* enable);
/* tob_get_pmove_change_pos_speed_state: trig_num and trig_pos (either may be null) are written in
 * every case, 0 and 0.0 when the read fails (its status returned); a reply without the trigger
 * count and position (10 bytes) gives 18, and so 0 and 0.0.
 * tob_get_pmove_change_pos_speed_inbit: enable and inbit are the low 16 bits of the first and the
 * second value the controller counts, 0 for one it does not count; a count above 2 gives 2. Both
 * are written only on success.
 * tob_get_start_distance_flag: a failed read gives flag 255, and the call returns 0; a null flag
 * reads nothing and gives 0. */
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
/* Torque (may be null) is written in every case: 0 when the read fails, its status returned. */
MH_API uint16_t fexs_get_torque(uint16_t ConnectNo, uint16_t axis, int32_t* Torque);

/* ---- Retired controller calls ----
 * Names kept for applications written against older releases: each takes any arguments, does
 * nothing (no connection is touched, nothing logged) and returns 0. */
#define MH_TOB_RETIRED_NAMES(X) X(qxfex_set_axis_enable) X(tob_get_homelatch_value)
#define MH_TOB_DECLARE_RETIRED(name) MH_API uint16_t name(uint16_t ConnectNo, ...);
MH_TOB_RETIRED_NAMES(MH_TOB_DECLARE_RETIRED)
#undef MH_TOB_DECLARE_RETIRED
/* ---- end of the retired controller calls ---- */

/* ---- Continuous lists: control, segments, actions, host FIFO and pack mode ----
 * A list runs on a coordinate system Crd (0 to 15). Positions are in user units, times in
 * seconds. In pack mode (tob_conti_pack_on) list elements are batched on the host and sent when
 * the batch is full, flushed or pack mode is switched off; with the host FIFO of a coordinate
 * system on (tob_conti_fifo_list_enable) lines and IO actions are sent 50 at a time. A failed
 * FIFO batch is dropped. List control (open, start, pause, stop, close) does not flush the pack
 * buffer. Readers that return a value give 0 on any failure. Where a coordinate system travels as
 * its own number (the done tests, the stops, the vector S-profile and the vector stop time) that
 * number is Crd + 128; one beyond its field gives 2 (the done tests: 0) with nothing sent. */
/* AxisList holds AxisNum entries (at most 64, each once and a controller axis). The host FIFO of
 * Crd is emptied before the axis list is checked: an open that refuses its axes (2) has emptied
 * it too. */
MH_API uint16_t tob_conti_open_list(uint16_t ConnectNo, uint16_t Crd, uint16_t AxisNum, const uint16_t* AxisList);
MH_API uint16_t tob_conti_start_list(uint16_t ConnectNo, uint16_t Crd);
MH_API uint16_t tob_conti_pause_list(uint16_t ConnectNo, uint16_t Crd);
/* Sends what the host FIFO holds first. */
MH_API uint16_t tob_conti_close_list(uint16_t ConnectNo, uint16_t Crd);
/* stop_mode 0 decelerates, 1 stops at once; any other value does nothing. */
MH_API uint16_t tob_conti_stop_list(uint16_t ConnectNo, uint16_t Crd, uint16_t stop_mode);
/* A connection number above 254 (9) and a Crd above 15 (2) return at once without a log line; a
 * stop_vel that is not finite gives 2 with nothing sent and is logged like any answer. */
MH_API uint16_t tob_conti_stop_list_by_vel(uint16_t ConnectNo, uint16_t Crd, uint16_t stop_mode, double stop_vel);
/* stop_mode 0 decelerates, 1 stops at once; any other value sends nothing and gives 0. */
MH_API uint16_t tob_stop_multicoor(uint16_t ConnectNo, uint16_t Crd, uint16_t stop_mode);
MH_API uint16_t tob_stop_crd(uint16_t ConnectNo, uint16_t Crd, uint16_t stop_mode);
/* 1 when the coordinate system is idle, else 0. */
MH_API uint16_t tob_conti_check_done(uint16_t ConnectNo, uint16_t Crd);
MH_API uint16_t tob_check_done_crd(uint16_t ConnectNo, uint16_t Crd);
MH_API uint16_t tob_check_done_multicoor(uint16_t ConnectNo, uint16_t Crd);
MH_API uint16_t tob_check_done_multicoor_ex(uint16_t ConnectNo, uint16_t Crd, uint16_t* state);
/* The controller's run state byte of the list. */
MH_API uint16_t tob_conti_get_run_state(uint16_t ConnectNo, uint16_t Crd);
/* Free places in the list (100 fewer while the host FIFO is on). */
MH_API int32_t tob_conti_remain_space(uint16_t ConnectNo, uint16_t Crd);
MH_API int32_t tob_conti_read_current_mark(uint16_t ConnectNo, uint16_t Crd);
MH_API uint16_t tob_conti_change_speed_ratio(uint16_t ConnectNo, uint16_t Crd, double percent);
MH_API uint16_t tob_conti_set_override(uint16_t ConnectNo, uint16_t Crd, double Percent);
MH_API uint16_t tob_conti_set_blend(uint16_t ConnectNo, uint16_t Crd, uint16_t enable);
/* enable reads 255 when the controller cannot be asked; a null enable reads nothing and gives 0.
 * tob_get_vector_s_profile: a failed read gives s_para 4294967.295, and the call returns 0. */
MH_API uint16_t tob_conti_get_blend(uint16_t ConnectNo, uint16_t Crd, uint16_t* enable);
MH_API uint16_t tob_set_vector_s_profile(uint16_t ConnectNo, uint16_t Crd, uint16_t s_mode, double s_para);
MH_API uint16_t tob_get_vector_s_profile(uint16_t ConnectNo, uint16_t Crd, uint16_t s_mode, double* s_para);
MH_API uint16_t tob_conti_delay(uint16_t ConnectNo, uint16_t Crd, double delay_time, int32_t mark);
/* In pack mode only (24 otherwise). */
MH_API uint16_t tob_conti_reverse_outbit(uint16_t ConnectNo, uint16_t Crd, uint16_t bitno, double reverse_time);
MH_API uint16_t tob_conti_delay_outbit(uint16_t ConnectNo, uint16_t Crd, uint16_t bitno, uint16_t on_off,
                                       double delay_time);
/* Segments: a line takes at most 8 axes on controllers of the older number forms (16 on the
 * others, 6 through the host FIFO); arcs 8 or 16 likewise. posi_mode 0 relative, 1 absolute.
 * The segments, the single-axis elements and the waits that send what the host FIFO holds first
 * check every value before that flush: a value their request cannot carry (an axis, Arc_Dir,
 * posi_mode, mode or on_off above 255, an IO number above 255 in the narrow form, a number beyond
 * its number form) gives 2 and nothing is sent, and the FIFO keeps what it holds for the next
 * call that sends it. */
/* AxisList holds AxisNum entries. pPosList holds AxisNum entries. */
MH_API uint16_t tob_conti_line_unit(uint16_t ConnectNo, uint16_t Crd, uint16_t AxisNum, const uint16_t* AxisList,
                                    const double* pPosList, uint16_t posi_mode, int32_t mark);
/* AxisList holds AxisNum entries. pPosList holds AxisNum entries. */
MH_API uint16_t tob_conti_line_change_pos_unit(uint16_t ConnectNo, uint16_t Crd, uint16_t AxisNum,
                                               const uint16_t* AxisList, const double* pPosList, int32_t mark);
/* AxisList holds AxisNum entries. Target_Pos holds AxisNum entries. Cen_Pos holds AxisNum entries. */
MH_API uint16_t tob_conti_arc_move_center_unit(uint16_t ConnectNo, uint16_t Crd, uint16_t AxisNum,
                                               const uint16_t* AxisList, const double* Target_Pos,
                                               const double* Cen_Pos, uint16_t Arc_Dir, int32_t Circle,
                                               uint16_t posi_mode, int32_t mark);
/* AxisList holds AxisNum entries. Target_Pos holds AxisNum entries. */
MH_API uint16_t tob_conti_arc_move_radius_unit(uint16_t ConnectNo, uint16_t Crd, uint16_t AxisNum,
                                               const uint16_t* AxisList, const double* Target_Pos, double Arc_Radius,
                                               uint16_t Arc_Dir, int32_t Circle, uint16_t posi_mode, int32_t mark);
/* AxisList holds AxisNum entries. Target_Pos holds AxisNum entries. Mid_Pos holds AxisNum entries. */
MH_API uint16_t tob_conti_arc_move_3points_unit(uint16_t ConnectNo, uint16_t Crd, uint16_t AxisNum,
                                                const uint16_t* AxisList, const double* Target_Pos,
                                                const double* Mid_Pos, int32_t Circle, uint16_t posi_mode,
                                                int32_t mark);
/* Circle (the number of full circles) must be above 0.
 * AxisList holds AxisNum entries. Target_Pos holds AxisNum entries. Cen_Pos holds AxisNum entries. */
MH_API uint16_t tob_conti_circle_move_center_unit(uint16_t ConnectNo, uint16_t Crd, uint16_t AxisNum,
                                                  const uint16_t* AxisList, const double* Target_Pos,
                                                  const double* Cen_Pos, uint16_t Arc_Dir, int32_t Circle,
                                                  uint16_t posi_mode, int32_t mark);
/* Angle in degrees; its sign gives the direction.
 * AxisList holds AxisNum entries. Cen_Pos holds AxisNum entries. Target_Pos holds AxisNum entries. */
MH_API uint16_t tob_conti_arc_move_angle_unit(uint16_t ConnectNo, uint16_t Crd, uint16_t AxisNum,
                                              const uint16_t* AxisList, const double* Cen_Pos, double Angle,
                                              const double* Target_Pos, uint16_t posi_mode, int32_t mark);
/* AxisList holds AxisNum entries. Target_Pos holds AxisNum entries. Cen_Pos holds AxisNum entries. */
MH_API uint16_t tob_conti_arc_move_center_angle_unit(uint16_t ConnectNo, uint16_t Crd, uint16_t AxisNum,
                                                     const uint16_t* AxisList, const double* Target_Pos,
                                                     const double* Cen_Pos, double Angle, uint16_t Arc_Dir,
                                                     int32_t Circle, uint16_t posi_mode, int32_t mark);
/* Single-axis elements of a list. tob_conti_pmove_unit: the point move's position mode travels as
 * one byte of a 32-bit field; a posi_mode above 255 is refused with 2 (nothing is sent), not cut
 * to its low byte. */
MH_API uint16_t tob_conti_pmove_unit(uint16_t ConnectNo, uint16_t Crd, uint16_t axis, double dist, uint16_t posi_mode,
                                     uint16_t mode, int32_t imark);
MH_API uint16_t tob_conti_vmove_unit(uint16_t ConnectNo, uint16_t Crd, uint16_t axis, double vel, double acc,
                                     uint16_t dir, int32_t imark);
MH_API uint16_t tob_conti_vmove_stop(uint16_t ConnectNo, uint16_t Crd, uint16_t axis, double dec, int32_t imark);
MH_API uint16_t tob_conti_stop_axis(uint16_t ConnectNo, uint16_t Crd, uint16_t axis, double dec, int32_t imark);
/* IO actions along the path; delay_mode and ahead_mode are 0 or 1. The accurate output sends
 * ReverseTime truncated (not in milliseconds) when sent directly. An action or input wait that
 * travels in the narrow record (a controller without the wide form, and every host-FIFO record)
 * carries IO numbers up to 255; a larger number gives 2 and nothing is sent or queued. */
MH_API uint16_t tob_conti_delay_outbit_to_start(uint16_t ConnectNo, uint16_t Crd, uint16_t bitno, uint16_t on_off,
                                                double delay_value, uint16_t delay_mode, double ReverseTime);
MH_API uint16_t tob_conti_delay_outbit_to_stop(uint16_t ConnectNo, uint16_t Crd, uint16_t bitno, uint16_t on_off,
                                               double delay_time, double ReverseTime);
MH_API uint16_t tob_conti_ahead_outbit_to_stop(uint16_t ConnectNo, uint16_t Crd, uint16_t bitno, uint16_t on_off,
                                               double ahead_value, uint16_t ahead_mode, double ReverseTime);
MH_API uint16_t tob_conti_accurate_outbit_unit(uint16_t ConnectNo, uint16_t Crd, uint16_t cmp_no, uint16_t on_off,
                                               uint16_t axis, double delay_dist, uint16_t pos_source,
                                               double ReverseTime);
MH_API uint16_t tob_conti_write_outbit(uint16_t ConnectNo, uint16_t Crd, uint16_t bitno, uint16_t on_off,
                                       double ReverseTime);
MH_API uint16_t tob_conti_clear_io_action(uint16_t ConnectNo, uint16_t Crd, int32_t Io_Mask);
/* The path variants of the IO actions: no host FIFO route; the narrow record carries IO numbers
 * up to 255 as above. Their Crd check reads its low four bits (below the controller's
 * coordinate-system count, which must be at most 16), so 16 passes as 0 does and is sent as
 * given; one beyond the request's byte gives 2. A connection number above 254 (9), their Crd
 * check and a mode other than 0 and 1 return at once without a log line. */
MH_API uint16_t tob_conti_delay_outbit_to_start_path(uint16_t ConnectNo, uint16_t Crd, uint16_t bitno, uint16_t on_off,
                                                     double delay_value, uint16_t delay_mode, double ReverseTime);
MH_API uint16_t tob_conti_delay_outbit_to_stop_path(uint16_t ConnectNo, uint16_t Crd, uint16_t bitno, uint16_t on_off,
                                                    double delay_time, double ReverseTime);
MH_API uint16_t tob_conti_ahead_outbit_to_stop_path(uint16_t ConnectNo, uint16_t Crd, uint16_t bitno, uint16_t on_off,
                                                    double ahead_value, uint16_t ahead_mode, double ReverseTime);
/* Waits for an input (TimeOut in seconds). */
MH_API uint16_t tob_conti_wait_input(uint16_t ConnectNo, uint16_t Crd, uint16_t bitno, uint16_t on_off, double TimeOut,
                                     int32_t mark);
MH_API uint16_t tob_conti_wait_input_action(uint16_t ConnectNo, uint16_t Crd, uint16_t bitno, uint16_t on_off,
                                            double TimeOut, uint16_t action, int32_t mark);
MH_API uint16_t tob_conti_set_pause_output(uint16_t ConnectNo, uint16_t Crd, uint16_t enable, int32_t mask,
                                           int32_t state);
/* 0; a failed read gives enable 255 and mask and state -1. A null output gives 2 with nothing
 * read or written. */
MH_API uint16_t tob_conti_get_pause_output(uint16_t ConnectNo, uint16_t Crd, uint16_t* enable, int32_t* mask,
                                           int32_t* state);
/* Host FIFO of a coordinate system on this connection. The calls that queue a record give 6
   when no memory is left for the connection's FIFOs. The records go to the controller in batches
   of 50 with one command 279: the call that queues the 50th sends the batch (and returns its
   status), the others send nothing. */
MH_API uint16_t tob_conti_fifo_list_enable(uint16_t ConnectNo, uint16_t Crd, uint16_t enable);
/* AxisList holds AxisNum entries (at most 6). pPosList holds AxisNum entries. */
MH_API uint16_t tob_conti_line_unit_fifo(uint16_t ConnectNo, uint16_t Crd, uint16_t AxisNum, const uint16_t* AxisList,
                                         const double* pPosList, uint16_t posi_mode);
/* bitno above 255 gives 2 (the record carries it in one byte). */
MH_API uint16_t tob_conti_add_io_action(uint16_t ConnectNo, uint16_t Crd, uint16_t bitno, uint16_t on_off, double value,
                                        uint16_t action, uint16_t axis, uint16_t pos_source, double time);
MH_API uint16_t tob_conti_gear_unit_fifo(uint16_t ConnectNo, uint16_t Crd, uint16_t axis, double dist,
                                         uint16_t follow_mode, int32_t imark);
/* form 0: Tacc and Tdec are times; 1: accelerations. The same profile twice is queued once. */
MH_API uint16_t tob_set_vector_profile_unit_fifo(uint16_t ConnectNo, uint16_t Crd, double Min_Vel, double Max_Vel,
                                                 double Tacc, double Tdec, double Stop_Vel, uint16_t form);
MH_API uint16_t tob_conti_send_list_fifo(uint16_t ConnectNo, uint16_t Crd);
MH_API uint16_t tob_conti_reset_list_fifo(uint16_t ConnectNo, uint16_t Crd);
/* Pack mode; tob_board_init turns it off and empties the buffer. */
MH_API uint16_t tob_conti_pack_on(uint16_t ConnectNo);
MH_API uint16_t tob_conti_pack_off(uint16_t ConnectNo);
MH_API uint16_t tob_conti_pack_flush(uint16_t ConnectNo);
/* ---- Trajectory tables (PVT, PTS, PVTS, PTT) ---- */
/* Hands one axis a table of count points: times in seconds (sent as whole milliseconds,
   truncated toward zero, in an unsigned 32-bit field), positions in user units (on controllers
   without the double form: thousandths truncated toward zero, in a signed 32-bit field),
   velocities and S values in user units per second as given. A time or such a position that
   does not fit its field (negative time, NaN, infinity, beyond 32 bits) gives 2 and nothing is
   sent; so does a time, position, velocity or S value that is not finite, at any point.
   count: 2..5000 for PVT and PVTS tables, 2..1000 for PTS and PTT tables. */
/* pTime holds count entries. pPos holds count entries. pVel holds count entries. */
MH_API uint16_t tob_pvt_table_unit(uint16_t ConnectNo, uint16_t axis, uint32_t count, const double* pTime,
                                   const double* pPos, const double* pVel);
/* pTime holds count entries. pPos holds count entries. pS holds count entries. */
MH_API uint16_t tob_pts_table_unit(uint16_t ConnectNo, uint16_t axis, uint32_t count, const double* pTime,
                                   const double* pPos, const double* pS);
/* pTime holds count entries. pPos holds count entries. A velBegin or velEnd that is not finite
 * gives 2 and sends nothing. */
MH_API uint16_t tob_pvts_table_unit(uint16_t ConnectNo, uint16_t axis, uint32_t count, const double* pTime,
                                    const double* pPos, double velBegin, double velEnd);
/* pTime holds count entries. pPos holds count entries. */
MH_API uint16_t tob_ptt_table_unit(uint16_t ConnectNo, uint16_t axis, uint32_t count, const double* pTime,
                                   const double* pPos);
/* Starts the loaded tables of up to 9 axes together. AxisList holds AxisNum entries. */
MH_API uint16_t tob_pvt_move(uint16_t ConnectNo, uint16_t AxisNum, const uint16_t* AxisList);

/* ---- Electronic cam and gearing, gear follow profile, grant error protection ---- */
/* A cam table of Count (2..1000) master and slave positions, sent as 32-bit floats.
   pMasterPos holds Count entries. pSlavePos holds Count entries. */
MH_API uint16_t tob_cam_table_unit(uint16_t ConnectNo, uint16_t MasterAxisNo, uint16_t SlaveAxisNo, uint32_t Count,
                                   const double* pMasterPos, const double* pSlavePos, uint16_t SrcMode);
/* Runs the cam of the slave axis once, or cyclically. */
MH_API uint16_t tob_cam_move(uint16_t ConnectNo, uint16_t axis);
MH_API uint16_t tob_cam_move_cycle(uint16_t ConnectNo, uint16_t axis);
/* Gearing of a slave axis to a master axis; a connection number above 254 gives 2, and so does a
   ratio, position, speed or ramp that is not finite (nothing is sent). The readers need every
   out-pointer (2 otherwise) and leave them untouched on failure. */
MH_API uint16_t tob_gear_in(uint16_t ConnectNo, uint16_t axis, uint16_t master_axis, uint16_t master_src,
                            double ratio_num, double ratio_den, double acc, double dec, double jerk,
                            uint16_t buffer_mode);
MH_API uint16_t tob_gear_in_read(uint16_t ConnectNo, uint16_t axis, uint16_t* master_axis, uint16_t* master_src,
                                 double* ratio_num, double* ratio_den, double* acc, double* dec, double* jerk,
                                 uint16_t* buffer_mode);
MH_API uint16_t tob_gear_update_scale(uint16_t ConnectNo, uint16_t axis, double ratio_num, double ratio_den, double acc,
                                      double dec, double jerk);
MH_API uint16_t tob_gear_in_pos(uint16_t ConnectNo, uint16_t axis, uint16_t master_axis, uint16_t master_src,
                                double ratio_num, double ratio_den, double master_sync_pos, double slave_sync_pos,
                                double master_start_dist, double vel, double acc, double dec, double jerk,
                                uint16_t buffer_mode);
MH_API uint16_t tob_gear_in_pos_read(uint16_t ConnectNo, uint16_t axis, uint16_t* master_axis, uint16_t* master_src,
                                     double* ratio_num, double* ratio_den, double* master_sync_pos,
                                     double* slave_sync_pos, double* master_start_dist, double* vel, double* acc,
                                     double* dec, double* jerk, uint16_t* buffer_mode);
MH_API uint16_t tob_gear_in_state(uint16_t ConnectNo, uint16_t axis, uint16_t* state);
MH_API uint16_t tob_get_gear_aborted_state(uint16_t ConnectNo, uint16_t axis, uint16_t* state);
MH_API uint16_t tob_gear_out(uint16_t ConnectNo, uint16_t axis);
/* The follow profile holds no ratio: ratio is only logged, and read back as 1.0, so ratio passes
   NaN and infinities. The getter skips null out-pointers; it sets ratio to 1.0 before the read,
   so a failed read also leaves 1.0 there, and writes nothing else when the read fails. */
MH_API uint16_t tob_set_gear_follow_profile(uint16_t ConnectNo, uint16_t axis, uint16_t enable, uint16_t master_axis,
                                            double ratio);
MH_API uint16_t tob_get_gear_follow_profile(uint16_t ConnectNo, uint16_t axis, uint16_t* enable, uint16_t* master_axis,
                                            double* ratio);
/* Position-error limits (user units) for the decelerating and the emergency stop; a limit that is
   not finite gives 2 and nothing is sent. The getter's enable may be null. */
MH_API uint16_t tob_set_grant_error_protect_unit(uint16_t ConnectNo, uint16_t axis, uint16_t enable, double dstp_error,
                                                 double emg_error);
MH_API uint16_t tob_get_grant_error_protect_unit(uint16_t ConnectNo, uint16_t axis, uint16_t* enable,
                                                 double* dstp_error, double* emg_error);

/* ---- Handwheel ---- */
/* Axis lists and ratio lists (ratios in steps of 0.01), each selected by an index; at most 255
   entries per list. AxisList holds AxisNum entries. */
MH_API uint16_t tob_handwheel_set_axislist(uint16_t ConnectNo, uint16_t AxisSelIndex, uint16_t AxisNum,
                                           const uint16_t* AxisList);
/* AxisList holds 255 entries. */
MH_API uint16_t tob_handwheel_get_axislist(uint16_t ConnectNo, uint16_t AxisSelIndex, uint16_t* AxisNum,
                                           uint16_t* AxisList);
/* RatioList holds RatioNum entries. */
MH_API uint16_t tob_handwheel_set_ratiolist(uint16_t ConnectNo, uint16_t AxisSelIndex, uint16_t StartRatioIndex,
                                            uint16_t RatioNum, const double* RatioList);
/* RatioList holds RatioNum entries. */
MH_API uint16_t tob_handwheel_get_ratiolist(uint16_t ConnectNo, uint16_t AxisSelIndex, uint16_t StartRatioIndex,
                                            uint16_t RatioNum, double* RatioList);
/* The mode and index getters skip null outputs. */
MH_API uint16_t tob_handwheel_set_mode(uint16_t ConnectNo, uint16_t InMode, uint16_t ModeOption);
MH_API uint16_t tob_handwheel_get_mode(uint16_t ConnectNo, uint16_t* InMode, uint16_t* ModeOption);
MH_API uint16_t tob_handwheel_set_index(uint16_t ConnectNo, uint16_t AxisSelIndex, uint16_t RatioSelIndex);
MH_API uint16_t tob_handwheel_get_index(uint16_t ConnectNo, uint16_t* AxisSelIndex, uint16_t* RatioSelIndex);
MH_API uint16_t tob_handwheel_move(uint16_t ConnectNo, uint16_t axis);
MH_API uint16_t tob_handwheel_stop(uint16_t ConnectNo);
/* The three input bytes of the handwheel; every pointer is required. A reply of fewer than three
   bytes gives 18 and stores nothing. */
MH_API uint16_t tob_handwheel_get_input(uint16_t ConnectNo, uint16_t* value1, uint16_t* value2, uint16_t* value3);
/* Logic of the handwheel's emergency input (bit 0): emg_logic 0 or 1, another value gives 2 and
   sends nothing. A failed read is the getter's status, with
   emg_logic left as it was. */
MH_API uint16_t tob_handwheel_set_emg_logic(uint16_t ConnectNo, uint16_t emg_logic);
MH_API uint16_t tob_handwheel_get_emg_logic(uint16_t ConnectNo, uint16_t* emg_logic);
/* One axis with one ratio (list 0) and the input mode in one call; vh is always 0.0. The getters
   read the mode, axis list 0 and its first ratio in turn: the first failed read ends the call with
   its status and leaves every output as it was. The getters skip null outputs. */
MH_API uint16_t tob_set_handwheel_inmode_decimals(uint16_t ConnectNo, uint16_t axis, uint16_t inmode, double multi);
MH_API uint16_t tob_get_handwheel_inmode_decimals(uint16_t ConnectNo, uint16_t axis, uint16_t* inmode, double* multi,
                                                  double* vh);
MH_API uint16_t tob_set_handwheel_inmode(uint16_t ConnectNo, uint16_t axis, uint16_t inmode, int32_t multi);
MH_API uint16_t tob_get_handwheel_inmode(uint16_t ConnectNo, uint16_t axis, uint16_t* inmode, int32_t* multi,
                                         double* vh);
/* Up to 64 axes with one ratio each (list 0). AxisList holds AxisNum entries. multi holds
   AxisNum entries. */
MH_API uint16_t tob_set_handwheel_inmode_extern_decimals(uint16_t ConnectNo, uint16_t inmode, uint16_t AxisNum,
                                                         const uint16_t* AxisList, const double* multi);
/* AxisList holds AxisNum entries. multi holds AxisNum entries. */
MH_API uint16_t tob_set_handwheel_inmode_extern(uint16_t ConnectNo, uint16_t inmode, uint16_t AxisNum,
                                                const uint16_t* AxisList, const int32_t* multi);
/* At most 64 axes are delivered. The mode, axis list 0 and its ratios are read in turn: the first
 * failed read ends the call with its status and leaves every output as it was.
 * AxisList holds 64 entries. multi holds 64 entries. */
MH_API uint16_t tob_get_handwheel_inmode_extern_decimals(uint16_t ConnectNo, uint16_t* inmode, uint16_t* AxisNum,
                                                         uint16_t* AxisList, double* multi);
/* The mode, axis list 0 and its ratios are read in turn: the first failed read ends the call with
 * its status and leaves every output as it was.
 * AxisList holds 64 entries. multi holds 64 entries. */
MH_API uint16_t tob_get_handwheel_inmode_extern(uint16_t ConnectNo, uint16_t* inmode, uint16_t* AxisNum,
                                                uint16_t* AxisList, int32_t* multi);
/* ---- Files and firmware on the controller ----
 * Local paths (pfilename) are used exactly as given: a relative path is relative to the current
 * directory; no drive letter is mapped and no directory is created. A local path holds at most
 * 4095 characters, the platform's longest path (longer: 2, nothing sent). Names on the controller
 * (pfilenameinControl) are at most 1024 characters (longer: 13, nothing sent). Statuses: 2 local
 * file missing or not creatable, empty data, or more than 65535 chunks (2000 bytes each over TCP,
 * 200 on a serial link); 6 memory, or a local file not read or written whole; 12 a firmware package
 * or type-222 file that fails its checks; 14 a package for another controller or a type-222 file
 * for other hardware; 15 an upload larger than the buffer; 18 a controller whose upload replies do
 * not carry what they announce. tob_get_progress may be called from another thread during a
 * transfer: it rises from 0 towards 1 and returns to 0 at the end (once per part of a package). */
/* File type 3 is a firmware package: its size and part lengths are checked before anything is
 * sent, then the controller's version check, the CRC trailer and the controller's type id, in that
 * order; then it is sent in two parts under fixed names (pfilenameinControl unused). The version is taken from the
 * first "v<a>.<b>.<c>" of the whole path as passed, directories included (a 'v' in a directory name counts). pfilename
 * holds 4095 characters. pfilenameinControl holds 1024 characters. */
MH_API uint16_t tob_download_file(uint16_t ConnectNo, const char* pfilename, const char* pfilenameinControl,
                                  uint16_t filetype);
/* pfilename holds 4095 characters. */
MH_API uint16_t tob_download_file_to_ram(uint16_t ConnectNo, const char* pfilename, uint16_t filetype);
/* pbuffer holds buffsize bytes. pfilenameinControl holds 1024 characters. */
MH_API uint16_t tob_download_memfile(uint16_t ConnectNo, const char* pbuffer, uint32_t buffsize,
                                     const char* pfilenameinControl, uint16_t filetype);
/* pbuffer holds buffsize bytes. */
MH_API uint16_t tob_download_memfile_to_ram(uint16_t ConnectNo, const char* pbuffer, uint32_t buffsize,
                                            uint16_t filetype);
/* The local file is written only after the whole file has come, with exactly the bytes received;
 * a failed upload leaves an existing local file untouched. Files above 128 MiB: 6. The file comes
 * chunk by chunk, one request each, until the size the controller announced has come or a chunk is
 * marked the last; a controller that sends neither is given up after 65534 chunks.
 * pfilename holds 4095 characters. pfilenameinControl holds 1024 characters. */
MH_API uint16_t tob_upload_file(uint16_t ConnectNo, const char* pfilename, const char* pfilenameinControl,
                                uint16_t filetype);
/* puifilesize (required) receives the controller's file size; a larger file fills the buffer and
 * gives 15. A chunk reply short of what it states ends the transfer with the controller's abort
 * request, whose answer is not looked at; the call returns 18. The first request stores the
 * controller's file size in puifilesize, where it stays when a chunk then fails.
 * pbuffer holds buffsize bytes. pfilenameinControl holds 1024 characters. */
MH_API uint16_t tob_upload_memfile(uint16_t ConnectNo, char* pbuffer, int32_t buffsize, const char* pfilenameinControl,
                                   uint32_t* puifilesize, uint16_t filetype);
/* The fraction of the running transfer (0 when none runs or the connection is closed); a NULL
 * process returns 0 and stores nothing. */
MH_API uint16_t tob_get_progress(uint16_t ConnectNo, float* process);
MH_API uint16_t tob_delete_file(uint16_t CardNo, uint16_t FileType);
/* USB storage attached to the controller. filename of the check reads at most 99 characters
 * (above 98: 2); the copy's two names together at most 98 characters (2 beyond). The state, the
 * check's filesize and the outputs of the listing may be null. */
MH_API uint16_t tob_udisk_get_state(uint16_t ConnectNo, uint16_t* state);
/* filename holds 98 characters. filesize gets up to 4 bytes of answer, little-endian, the bytes
 * the answer does not carry read 0 (the two bytes 34 12 give 0x1234; a reply with no data gives
 * 0); more than 4 bytes give 100. A call that fails stores 0 in filesize (a connection number
 * above 254 excepted). */
MH_API uint16_t tob_udisk_check_file(uint16_t ConnectNo, const char* filename, int32_t* filesize, uint16_t filetype);
/* The listing: the name with its terminator, and two values (a reply short of the two values:
 * 18). A call that fails stores 0 in both values and an empty name (a connection number above 254
 * excepted). filename holds 100 characters. */
MH_API uint16_t tob_udisk_get_first_file(uint16_t ConnectNo, char* filename, int32_t* filesize, int32_t* fileid,
                                         uint16_t filetype);
/* The next file, as tob_udisk_get_first_file: a call that fails stores 0 in both values and an
 * empty name. filename holds 100 characters. */
MH_API uint16_t tob_udisk_get_next_file(uint16_t ConnectNo, char* filename, int32_t* filesize, int32_t* fileid,
                                        uint16_t filetype);
/* Sends "source>destination"; reads at most 99 characters of each name.
 * SrcFileName and dstFileName hold 98 characters. */
MH_API uint16_t tob_udisk_copy_file(uint16_t ConnectNo, const char* SrcFileName, const char* dstFileName,
                                    uint16_t filetype, uint8_t mode);
/* ---- end of files and firmware on the controller ---- */

/* ---- BASIC programs and variables ----
 * BASIC numbers travel as 8-byte fixed-point values with 32 fraction bits (value x 2^32); the
 * plain calls pass them unchanged, the _ex calls convert to and from doubles (a NaN, or a
 * magnitude of 2^31 or more, gives 2 and sends nothing). Names are zero-terminated. */
/* The controller's BASIC and system limits, passed through as the controller sends them. */
typedef struct TobSysMaxInfo {
    uint16_t words_a[4];
    uint32_t value_8;
    uint16_t words_b[6];
    uint32_t value_24;
    uint32_t value_28;
} TobSysMaxInfo;
/* var holds 254 entries (the most one reply carries); a count beyond the reply's data gives 18.
 * name holds 2044 characters. */
MH_API uint16_t tob_read_var(uint16_t ConnectNo, const char* name, int64_t* var, int32_t* num);
/* num (optional) receives the number of values converted; a failed read stores 0 in num and
 * leaves var as it was. var holds 1024 entries. name holds 2044 characters. */
MH_API uint16_t tob_read_var_ex(uint16_t ConnectNo, const char* name, double* var, uint32_t* num);
/* varnum at most 64 (above: 2); 0 or less sends nothing and returns 0. var holds varnum entries.
 * varstring holds 2044 characters. */
MH_API uint16_t tob_modify_var(uint16_t ConnectNo, const char* varstring, const int64_t* var, int32_t varnum);
/* var holds varnum entries. varstring holds 2044 characters. */
MH_API uint16_t tob_modify_var_ex(uint16_t ConnectNo, const char* varstring, const double* var, int32_t varnum);
/* Values from the start index; num is required (NULL: 2, nothing sent). var holds 254 entries.
 * name holds 2044 characters. */
MH_API uint16_t tob_read_array(uint16_t ConnectNo, const char* name, int32_t index, int64_t* var, int32_t* num);
/* num (optional) receives the number of values converted; a failed read stores 0 in num and
 * leaves var as it was. var holds 1024 entries. name holds 2044 characters. */
MH_API uint16_t tob_read_array_ex(uint16_t ConnectNo, const char* name, int32_t index, double* var, int32_t* num);
/* num from 1 to 250 (else 2, nothing sent). var holds num entries. name holds 2044 characters. */
MH_API uint16_t tob_modify_array(uint16_t ConnectNo, const char* name, int32_t index, const int64_t* var, int32_t num);
/* var holds num entries. name holds 2044 characters. */
MH_API uint16_t tob_modify_array_ex(uint16_t ConnectNo, const char* name, int32_t index, const double* var,
                                    int32_t num);
/* The array from index 0 in chunks; the third argument is not used. num from 1 to 250.
 * var holds num entries. name holds 2044 characters. */
MH_API uint16_t tob_write_array(uint16_t ConnectNo, const char* name, int32_t unused, const int64_t* var, int32_t num);
/* var holds num entries. name holds 2044 characters. */
MH_API uint16_t tob_write_array_ex(uint16_t ConnectNo, const char* name, int32_t unused, const double* var,
                                   int32_t num);
/* The type of a name, asked in capitals; reads at most 100 characters of name (above 99: 2).
 * name holds 99 characters. second may be null. */
MH_API uint16_t tob_get_stringtype(uint16_t ConnectNo, const char* name, int32_t* type, int32_t* second);
MH_API uint16_t tob_basic_run(uint16_t ConnectNo);
MH_API uint16_t tob_basic_pause(uint16_t ConnectNo);
MH_API uint16_t tob_basic_stop(uint16_t ConnectNo);
MH_API uint16_t tob_basic_continue_run(uint16_t ConnectNo);
MH_API uint16_t tob_basic_step_over(uint16_t ConnectNo);
MH_API uint16_t tob_basic_step_run(uint16_t ConnectNo);
MH_API uint16_t tob_basic_delete_file(uint16_t ConnectNo);
/* At most 255 break lines (more: 2). Each line number travels in 16 bits: one outside 0..65535
 * gives 2 and nothing is sent. line holds count entries. */
MH_API uint16_t tob_basic_break_info(uint16_t ConnectNo, const int32_t* line, uint32_t count);
/* Sends a command line (with its terminator at most 2040 bytes) and copies the answer; a longer
 * answer than uiResponseLength gives 100; 0 copies nothing. psResponse holds uiResponseLength
 * bytes. pszCommand holds 2039 characters. */
MH_API uint16_t tob_basic_command(uint16_t ConnectNo, const char* pszCommand, char* psResponse,
                                  uint32_t uiResponseLength);
/* State is written also when the call fails (its value then means nothing); failures are always
 * logged, whatever the log mode. */
MH_API uint16_t tob_basic_state(uint16_t ConnectNo, uint16_t* State);
MH_API uint16_t tob_basic_current_line(uint16_t ConnectNo, int32_t* line);
/* The program's message text, collected over several replies; no terminator is added; 15 when it
 * does not fit (nothing of that reply is copied). pbuff holds uimax bytes. A reply that says more
 * text waits but brings none is asked again, at most 16 times in a row, after which the text ends
 * there; a reply without the end flag gives 18. Each reply's text is appended as it comes: a call
 * that fails keeps in pbuff the text of the replies before the failing one, and leaves puiread as
 * it was. */
MH_API uint16_t tob_basic_message(uint16_t ConnectNo, char* pbuff, uint32_t uimax, uint32_t* puiread);
MH_API uint16_t tob_basic_get_maxspecs(uint16_t ConnectNo, TobSysMaxInfo* info);
MH_API uint16_t tob_get_sys_max_info(uint16_t ConnectNo, TobSysMaxInfo* info);
/* Up to 200 bytes of answer, no terminator added. text above 2043 characters gives 2; above 2037
 * characters the request passes what the link takes and gets the link's 501; nothing is sent
 * then. out holds 200 bytes. text holds 2043 characters. */
MH_API uint16_t tob_basic_get_sub_program_line(uint16_t ConnectNo, const char* text, uint8_t* out);
/* ---- end of BASIC programs and variables ---- */

/* ---- G-code programs ----
 * File names the library copies out hold 256 characters with the terminator (a longer name from
 * the controller gives 100 and leaves every output as it was). */
/* pValid 0 when no such file exists, else 1 and pfile_id (optional) its id. The answer is 4 bytes:
 * fewer give 18, more 100, and both store nothing. Reads at most 2041 characters of pfilename
 * (above 2040: 2). pfilename holds 2040 characters. */
MH_API uint16_t tob_gcode_check_file(uint16_t ConnectNo, const char* pfilename, uint8_t* pValid, int32_t* pfile_id);
/* The listing: first, next, and the current file. pfilename holds 256 characters. In the three
 * listing calls pfilename and pfile_id may be null. */
MH_API uint16_t tob_gcode_get_first_file(uint16_t ConnectNo, char* pfilename, int32_t* pfile_id);
/* pfilename holds 256 characters. */
MH_API uint16_t tob_gcode_get_next_file(uint16_t ConnectNo, char* pfilename, int32_t* pfile_id);
/* pfilename holds 256 characters. */
MH_API uint16_t tob_gcode_get_current_file(uint16_t ConnectNo, char* pfilename, int16_t* pfile_id);
/* pFileName holds 2044 characters. */
MH_API uint16_t tob_gcode_set_current_file(uint16_t ConnectNo, const char* pFileName);
/* pfilename holds 2044 characters. */
MH_API uint16_t tob_gcode_delete_file(uint16_t ConnectNo, const char* pfilename);
/* Deletes every G-code file. */
MH_API uint16_t tob_gcode_clear_file(uint16_t ConnectNo);
/* The file of an id: its name and two values (a list short of the two values: 18, nothing
 * stored). pFileName holds 256 characters. pFileName, filesize and total_line may be null. */
MH_API uint16_t tob_gcode_check_file_id(uint16_t ConnectNo, uint16_t file_id, char* pFileName, int32_t* filesize,
                                        int32_t* total_line);
/* The file of a name: its id and two values, in 12 reply bytes (fewer: 18; more: 100). A call
 * that fails stores 0 in all three (a connection number above 254 excepted). Reads at most 2040
 * characters of pFileName (a name and its terminator above 2040 bytes: 2). pFileName holds 2039
 * characters. file_id, filesize and total_line may be null. */
MH_API uint16_t tob_gcode_check_file_name(uint16_t ConnectNo, const char* pFileName, int16_t* file_id,
                                          int32_t* filesize, int32_t* total_line);
/* Exactly three values, else 2. */
MH_API uint16_t tob_gcode_get_file_profile(uint16_t ConnectNo, int32_t* maxfilenum, int32_t* maxfilesize,
                                           int32_t* savedfilenum);
MH_API uint16_t tob_gcode_start(uint16_t ConnectNo);
MH_API uint16_t tob_gcode_pause(uint16_t ConnectNo);
MH_API uint16_t tob_gcode_stop(uint16_t ConnectNo);
MH_API uint16_t tob_gcode_state(uint16_t ConnectNo, int16_t* state);
/* state may be null. */
MH_API uint16_t tob_gcode_get_step_state(uint16_t ConnectNo, int16_t* state);
/* state travels in one byte of the parameter value: above 255 gives 2 and nothing is sent. */
MH_API uint16_t tob_gcode_set_step_state(uint16_t ConnectNo, uint16_t state);
/* The running line and its text with the terminator (a longer text gives 100).
 * pCurLine holds 256 characters. */
MH_API uint16_t tob_gcode_current_line(uint16_t ConnectNo, int32_t* line, char* pCurLine);
/* pCurLine holds 256 characters. */
MH_API uint16_t tob_gcode_get_current_line(uint16_t ConnectNo, int32_t* line, char* pCurLine);
/* A line's raw bytes, no terminator added (more than 100: 100). pLineData holds 100 bytes. */
MH_API uint16_t tob_gcode_get_line(uint16_t ConnectNo, int32_t line, char* pLineData);
/* Always 0; nothing is sent. */
MH_API uint16_t tob_gcode_stop_reason(uint16_t ConnectNo);
/* words holds count entries. */
MH_API uint16_t tob_gcode_insert_line_array(uint16_t ConnectNo, int32_t line, uint32_t count, const uint32_t* words);
/* words holds count entries. */
MH_API uint16_t tob_gcode_modify_line_array(uint16_t ConnectNo, int32_t line, uint32_t count, const uint32_t* words);
/* pLineData holds 2043 characters. */
MH_API uint16_t tob_gcode_modify_line(uint16_t ConnectNo, int32_t line, const char* pLineData);
MH_API uint16_t tob_gcode_delete_line(uint16_t ConnectNo, int32_t line);
/* More than 100 words: 2. words holds 100 entries. count may be null. */
MH_API uint16_t tob_gcode_get_line_array(uint16_t ConnectNo, int32_t line, uint32_t* count, uint32_t* words);
/* pfilename holds 2043 characters. */
MH_API uint16_t tob_gcode_create_file(uint16_t ConnectNo, const char* pfilename);
/* pfilename holds 2043 characters. */
MH_API uint16_t tob_gcode_save_file(uint16_t ConnectNo, const char* pfilename);
/* Sends "source>destination"; the two names together above 98 characters give 2. Reads at most
 * 99 characters of each name. pSrcFileName and pDstFileName hold 98 characters. */
MH_API uint16_t tob_gcode_copy_file(uint16_t ConnectNo, const char* pSrcFileName, const char* pDstFileName);
/* As tob_gcode_copy_file. pSrcFileName and pDstFileName hold 98 characters. */
MH_API uint16_t tob_gcode_rename_file(uint16_t ConnectNo, const char* pSrcFileName, const char* pDstFileName);
MH_API uint16_t tob_gcode_delete_fileid(uint16_t ConnectNo, int32_t file_id);
/* Raw reply bytes (more than 100: 100) and their count. pData holds 100 bytes. A reply with no
 * entries gives count 0, and the call returns 0. count may be null. */
MH_API uint16_t tob_gcode_get_fileid(uint16_t ConnectNo, int32_t index, char* pData, uint16_t* count);
/* ---- end of G-code programs ---- */

/* ---- PLC runtime ----
 * Registers: VB, G and F 8-bit, VW 16-bit, VD 32-bit, VR a double. The fixed reads (run state,
 * cycle time, CRC, forced-variable count and value, program and network ids, registers) take a
 * reply of exactly their values: a shorter one gives 18, a longer one (a register reply wider than
 * the register included) 100, and both store nothing.
 * Out-parameters may be NULL unless named required. */
MH_API uint16_t tob_plc_get_runstate(uint16_t ConnectNo, uint16_t* RunState, int32_t* RunTime);
MH_API uint16_t tob_plc_get_debug_runstate(uint16_t ConnectNo, uint16_t* RunState);
MH_API uint16_t tob_plc_set_circletime(uint16_t ConnectNo, int32_t CircleTime);
MH_API uint16_t tob_plc_get_circletime(uint16_t ConnectNo, int32_t* CircleTime);
MH_API uint16_t tob_plc_run(uint16_t ConnectNo, int32_t CircleTime);
MH_API uint16_t tob_plc_pause(uint16_t ConnectNo);
MH_API uint16_t tob_plc_stop(uint16_t ConnectNo);
MH_API uint16_t tob_plc_continue_run(uint16_t ConnectNo);
MH_API uint16_t tob_plc_set_runmode(uint16_t ConnectNo, uint16_t plcRunMode);
MH_API uint16_t tob_plc_step_run(uint16_t ConnectNo);
MH_API uint16_t tob_plc_step_over(uint16_t ConnectNo);
MH_API uint16_t tob_plc_delete_program_file(uint16_t ConnectNo);
MH_API uint16_t tob_plc_get_filecrc(uint16_t ConnectNo, uint16_t* value);
MH_API uint16_t tob_plc_set_forcemode(uint16_t ConnectNo, uint16_t mode);
MH_API uint16_t tob_plc_init_forcevar(uint16_t ConnectNo);
MH_API uint16_t tob_plc_get_forcevar_count(uint16_t ConnectNo, int32_t* ForcevarCount);
MH_API uint16_t tob_plc_set_forcevar(uint16_t ConnectNo, int32_t index, uint16_t varForce);
/* index travels in one byte: one above 255 (or negative) gives 2 and nothing is sent; varForce
 * is required. */
MH_API uint16_t tob_plc_get_forcevar(uint16_t ConnectNo, int32_t index, uint16_t* varForce);
/* At most 1000 bytes are sent (a larger varnum sends the first 1000). var holds varnum bytes. */
MH_API uint16_t tob_plc_set_forcevar_info(uint16_t ConnectNo, int32_t offset, const uint8_t* var, uint32_t varnum);
/* varnum (required) receives the count; a count above 1000 gives 100 whatever the reply carries,
 * a reply without the count or carrying fewer bytes than it counts 18, and both copy nothing.
 * var holds 1000 bytes. */
MH_API uint16_t tob_plc_get_forcevar_info(uint16_t ConnectNo, int32_t offset, uint8_t* var, uint32_t* varnum);
/* num receives the reply's count and var the bytes after it; a failure (18 for a reply without
 * the count) leaves both as they were. var holds 1000 bytes. */
MH_API uint16_t tob_plc_get_watch_var(uint16_t ConnectNo, int32_t selector, int32_t* num, uint8_t* var);
/* num and var as for tob_plc_get_watch_var. var holds 1000 bytes. */
MH_API uint16_t tob_plc_get_var_by_mempos(uint16_t ConnectNo, int32_t mempos, int32_t* num, uint8_t* var);
MH_API uint16_t tob_plc_get_current_pronetid(uint16_t ConnectNo, int32_t* proID, int32_t* networkID);
MH_API uint16_t tob_plc_set_breakpoint(uint16_t ConnectNo, int32_t proid, int32_t networkid, uint16_t bFlag);
MH_API uint16_t tob_plc_clear_all_breakpoint(uint16_t ConnectNo);
/* At most 100 lines are sent (a larger linenum sends the first 100). lines holds linenum entries. */
MH_API uint16_t tob_plc_set_break_info(uint16_t ConnectNo, const uint32_t* lines, uint32_t linenum);
/* linenum (required) receives the controller's count, even above 100, and at most 100 of its lines
 * are copied; a reply carrying fewer lines than it counts (up to 100) gives 18 and stores nothing.
 * lines holds 100 entries. */
MH_API uint16_t tob_plc_get_break_info(uint16_t ConnectNo, uint32_t* lines, uint32_t* linenum);
MH_API uint16_t tob_plc_set_reg_vb(uint16_t ConnectNo, int32_t index, uint8_t value);
MH_API uint16_t tob_plc_set_reg_vw(uint16_t ConnectNo, int32_t index, int16_t value);
MH_API uint16_t tob_plc_set_reg_vd(uint16_t ConnectNo, int32_t index, int32_t value);
/* The register keeps the double's bit pattern as it is given: value passes NaN and infinities. */
MH_API uint16_t tob_plc_set_reg_vr(uint16_t ConnectNo, int32_t index, double value);
MH_API uint16_t tob_plc_set_reg_g(uint16_t ConnectNo, int32_t index, uint8_t value);
MH_API uint16_t tob_plc_set_reg_f(uint16_t ConnectNo, int32_t index, uint8_t value);
MH_API uint16_t tob_plc_get_reg_vb(uint16_t ConnectNo, int32_t index, uint8_t* value);
MH_API uint16_t tob_plc_get_reg_vw(uint16_t ConnectNo, int32_t index, int16_t* value);
MH_API uint16_t tob_plc_get_reg_vd(uint16_t ConnectNo, int32_t index, int32_t* value);
MH_API uint16_t tob_plc_get_reg_vr(uint16_t ConnectNo, int32_t index, double* value);
MH_API uint16_t tob_plc_get_reg_g(uint16_t ConnectNo, int32_t index, uint8_t* value);
MH_API uint16_t tob_plc_get_reg_f(uint16_t ConnectNo, int32_t index, uint8_t* value);
/* ---- end of PLC runtime ---- */

/* ---- User library and system state ---- */
/* Reads at most 2044 characters of pLibname (a name and its terminator above 2044 bytes: 2).
 * pLibname holds 2043 characters. */
MH_API uint16_t tob_userlib_loadlibrary(uint16_t ConnectNo, const char* pLibname);
/* length above 2044 gives 2; a length of 2035 to 2044 makes the request (10 + length bytes) longer
 * than the 2044 bytes the link takes, which refuses it with 501; nothing is sent then.
 * pParameter holds length bytes. */
MH_API uint16_t tob_userlib_set_parameter(uint16_t ConnectNo, int32_t type, const uint8_t* pParameter, uint32_t length);
/* length 0, or a NULL pParameter, gives 2, nothing sent. length travels whole (its 32 bits in the
 * request's 32-bit field); the reply may hold as many bytes as the low 16 bits of length say (more:
 * 100, pParameter untouched), and a length whose low 16 bits are 0 takes any reply (one carries at
 * most 2034 bytes). pParameter holds length bytes. */
MH_API uint16_t tob_userlib_get_parameter(uint16_t ConnectNo, int32_t type, uint8_t* pParameter, uint32_t length);
/* The processor load and the memory in use (each optional), 8 reply bytes. A shorter reply gives
 * 18, a longer one 100; either stores nothing. */
MH_API uint16_t tob_get_cpu_mem_state(uint16_t ConnectNo, float* cpu_used, int32_t* mem_used);
/* ---- end of user library and system state ---- */

/* ---- Process profiles and the controller clock ----
 * Reads: a count above the call's maximum gives 2: 6 values for the clock, the speed profiles and
 * the start position, 8 for the dispensing process profile (whose eighth value is read and not
 * stored: it has seven outputs), 10 for the drop profile, 13 for the jog profile. The count is
 * tested against that maximum before the values, so a reply announcing more than the maximum and
 * carrying fewer words gives 2 as well; a count within it whose values the reply does not carry
 * gives 18. Values the controller did not send read 0, except the clock's, which needs all six
 * (fewer: 18, outputs untouched); out-parameters may be NULL. Records are six 32-bit words,
 * passed unchanged. */
MH_API uint16_t tob_rtc_set_time(uint16_t ConnectNo, int32_t year, int32_t month, int32_t day, int32_t hour,
                                 int32_t minute, int32_t second);
MH_API uint16_t tob_rtc_get_time(uint16_t ConnectNo, int32_t* year, int32_t* month, int32_t* day, int32_t* hour,
                                 int32_t* minute, int32_t* second);
/* The controller takes the selector and the first four values; e and f are not sent. */
MH_API uint16_t tob_gcode_set_speed_profile(uint16_t ConnectNo, uint32_t selector, float a, float b, int32_t c,
                                            int32_t d, int32_t e, int32_t f);
MH_API uint16_t tob_gcode_get_speed_profile(uint16_t ConnectNo, int32_t selector, float* a, float* b, int32_t* c,
                                            int32_t* d, int32_t* e, int32_t* f);
/* position holds 6 entries. */
MH_API uint16_t tob_gcode_set_start_position(uint16_t ConnectNo, uint32_t selector, const uint32_t* position);
/* position holds 6 entries. */
MH_API uint16_t tob_gcode_get_start_position(uint16_t ConnectNo, int32_t selector, uint32_t* position);
MH_API uint16_t tob_glue_set_process_profile(uint16_t ConnectNo, uint32_t selector, float a, float b, int32_t c,
                                             int32_t d, int32_t e, int32_t f, int32_t g);
MH_API uint16_t tob_glue_get_process_profile(uint16_t ConnectNo, int32_t selector, float* a, float* b, int32_t* c,
                                             int32_t* d, int32_t* e, int32_t* f, int32_t* g);
MH_API uint16_t tob_glue_set_speed_profile(uint16_t ConnectNo, uint32_t selector, float a, float b, int32_t c,
                                           int32_t d, int32_t e, int32_t f);
MH_API uint16_t tob_glue_get_speed_profile(uint16_t ConnectNo, int32_t selector, float* a, float* b, int32_t* c,
                                           int32_t* d, int32_t* e, int32_t* f);
/* record holds 6 entries. */
MH_API uint16_t tob_glue_set_drop_profile(uint16_t ConnectNo, uint16_t selector, float a, float b, int32_t c,
                                          const uint32_t* record);
/* The words as the controller sends them. record holds 6 entries. */
MH_API uint16_t tob_glue_get_drop_profile(uint16_t ConnectNo, int16_t* selector, int32_t* a, int32_t* b, int32_t* c,
                                          uint32_t* record);
/* record_a holds 6 entries. record_b holds 6 entries. */
MH_API uint16_t tob_sys_set_jog_profile(uint16_t ConnectNo, uint16_t selector, const uint32_t* record_a,
                                        const uint32_t* record_b, int32_t value);
/* record_a holds 6 entries. record_b holds 6 entries. */
MH_API uint16_t tob_sys_get_jog_profile(uint16_t ConnectNo, uint16_t selector, uint32_t* record_a, uint32_t* record_b,
                                        int32_t* value);
/* ---- end of process profiles and the controller clock ---- */

/* --- Axis pulse output, soft limits, S profile, plan mode and backlash ----------------------------
 * Each a controller parameter of the axis. Pulse output mode, soft limits, S profile and backlash
 * of an axis beyond the controller's own go to the extension. The pulse output mode, fractional
 * number and soft limits are refused with 22 while the axis moves, the S profile and plan mode
 * with 4. Getters on the controller's own axes return 0 and mark a failed read in the value:
 * 255 for a byte setting, 4294967.295 (or -0.001 for the 32-bit limits) for thousandths; a
 * null output is skipped.
 * tob_get_pulse_outmode: a failed read gives outmode 255, and the call returns 0. */
MH_API uint16_t tob_set_pulse_outmode(uint16_t ConnectNo, uint16_t axis, uint16_t outmode);
MH_API uint16_t tob_get_pulse_outmode(uint16_t ConnectNo, uint16_t axis, uint16_t* outmode);
/* The fractional number and the plan mode take any axis number to the controller as it is (an
 * axis above 255 is not cut to its low byte, so it cannot reach another axis). */
MH_API uint16_t tob_set_pulse_fractional_number(uint16_t ConnectNo, uint16_t axis, uint16_t number);
MH_API uint16_t tob_get_pulse_fractional_number(uint16_t ConnectNo, uint16_t axis, uint16_t* number);
/* N_limit must be below P_limit (else 2); both are sent as thousandths, truncated. On the
 * controller's own axes a limit whose thousandths do not fit the controller's field (32 bits on
 * the controllers that take integer thousandths, else 64) gives 2 with nothing sent.
 * tob_get_softlimit_unit: a failed read gives enable 255, source_sel 255, SL_action 255, N_limit
 * 4294967.295 and P_limit 4294967.295, and the call returns 0. */
MH_API uint16_t tob_set_softlimit_unit(uint16_t ConnectNo, uint16_t axis, uint16_t enable, uint16_t source_sel,
                                       uint16_t SL_action, double N_limit, double P_limit);
MH_API uint16_t tob_get_softlimit_unit(uint16_t ConnectNo, uint16_t axis, uint16_t* enable, uint16_t* source_sel,
                                       uint16_t* SL_action, double* N_limit, double* P_limit);
/* s_para is stored as its magnitude in thousandths (above 2147483.647 on the controller's own
 * axes: 2, nothing sent); s_mode is only logged.
 * tob_get_plan_mode: a failed read gives mode 255, and the call returns 0.
 * tob_get_s_profile: a failed read gives s_para 4294967.295, and the call returns 0. */
MH_API uint16_t tob_set_s_profile(uint16_t ConnectNo, uint16_t axis, uint16_t s_mode, double s_para);
MH_API uint16_t tob_get_s_profile(uint16_t ConnectNo, uint16_t axis, uint16_t s_mode, double* s_para);
MH_API uint16_t tob_set_plan_mode(uint16_t ConnectNo, uint16_t axis, uint16_t mode);
MH_API uint16_t tob_get_plan_mode(uint16_t ConnectNo, uint16_t axis, uint16_t* mode);
/* The backlash travels as a 32-bit float; it may be set while the axis moves. A failed read
 * leaves backlash as it was and returns 0. */
MH_API uint16_t tob_set_backlash_unit(uint16_t ConnectNo, uint16_t axis, double backlash);
MH_API uint16_t tob_get_backlash_unit(uint16_t ConnectNo, uint16_t axis, double* backlash);

/* --- Speed profiles, profile limits, speeds and changes during a move -----------------------------
 * A profile is the start speed, the running speed (above 0, else 2), the acceleration and
 * deceleration (times in seconds, or accelerations in the _acc calls) and the stop speed. A
 * controller without the profile commands takes them as parameters; its running speed is then
 * at most 4000000 (higher values are lowered to it, and the start and stop speeds with it), and
 * a value whose absolute value x 1000 does not fit its parameter (32 bits; 64 for the _acc
 * accelerations) gives 2 with no parameter written. tob_set_profile_unit_acc applies that clamp on every controller.
 * Axes beyond the controller's own go to the extension. The vector setters go to the pack buffer or the host FIFO when
 * those are on. A getter on a controller without the commands reads the parameters and marks
 * a failed read with 4294967.295; null outputs are skipped. */
MH_API uint16_t tob_set_profile_unit(uint16_t ConnectNo, uint16_t axis, double Min_Vel, double Max_Vel, double Tacc,
                                     double Tdec, double Stop_Vel);
MH_API uint16_t tob_get_profile_unit(uint16_t ConnectNo, uint16_t axis, double* Min_Vel, double* Max_Vel, double* Tacc,
                                     double* Tdec, double* Stop_Vel);
MH_API uint16_t tob_set_profile_unit_acc(uint16_t ConnectNo, uint16_t axis, double Min_Vel, double Max_Vel, double acc,
                                         double dec, double Stop_Vel);
/* Controller axes only (2 for an extension axis). */
MH_API uint16_t tob_get_profile_unit_acc(uint16_t ConnectNo, uint16_t axis, double* Min_Vel, double* Max_Vel,
                                         double* acc, double* dec, double* Stop_Vel);
MH_API uint16_t tob_set_vector_profile_unit(uint16_t ConnectNo, uint16_t Crd, double Min_Vel, double Max_Vel,
                                            double Tacc, double Tdec, double Stop_Vel);
MH_API uint16_t tob_get_vector_profile_unit(uint16_t ConnectNo, uint16_t Crd, double* Min_Vel, double* Max_Vel,
                                            double* Tacc, double* Tdec, double* Stop_Vel);
MH_API uint16_t tob_set_vector_profile_unit_acc(uint16_t ConnectNo, uint16_t Crd, double Min_Vel, double Max_Vel,
                                                double acc, double dec, double Stop_Vel);
MH_API uint16_t tob_get_vector_profile_unit_acc(uint16_t ConnectNo, uint16_t Crd, double* Min_Vel, double* Max_Vel,
                                                double* acc, double* dec, double* Stop_Vel);
/* Speed and acceleration limits and the even time of an axis or a coordinate system. The
 * getters leave their outputs as they were when the read fails and write no log line. The
 * reply counts its 32-bit words (two to a value): a count of 7 or more gives 2, a smaller one
 * delivers the words it counts and 0 for the rest (a count of 0 delivers three 0.0), and words
 * counted but not carried give 18. */
MH_API uint16_t tob_set_profile_limit_unit(uint16_t ConnectNo, uint16_t axis, double Limit_Max_Vel,
                                           double Limit_Max_Acc, double EvenTime);
MH_API uint16_t tob_get_profile_limit_unit(uint16_t ConnectNo, uint16_t axis, double* Limit_Max_Vel,
                                           double* Limit_Max_Acc, double* EvenTime);
MH_API uint16_t tob_set_vector_profile_limit_unit(uint16_t ConnectNo, uint16_t Crd, double Limit_Max_Vel,
                                                  double Limit_Max_Acc, double EvenTime);
MH_API uint16_t tob_get_vector_profile_limit_unit(uint16_t ConnectNo, uint16_t Crd, double* Limit_Max_Vel,
                                                  double* Limit_Max_Acc, double* EvenTime);
/* 2 for a bad connection number or a coordinate system the controller lacks. The getter gives
 * 255 when the read fails and returns 0. */
MH_API uint16_t tob_set_vector_profile_limit_by_axis(uint16_t ConnectNo, uint16_t crd, uint16_t enable);
MH_API uint16_t tob_get_vector_profile_limit_by_axis(uint16_t ConnectNo, uint16_t crd, uint16_t* enable);
/* Axis 255 reads every axis. current_speed holds 64 entries; for axis 255 the controller's
 * axes are filled, 0 for those it did not report. A reply without a value for each axis the
 * controller counts gives 18, with 0 in the first entry only.
 * A failed read returns its status with current_speed 0.0. */
MH_API uint16_t tob_read_current_speed_unit(uint16_t ConnectNo, uint16_t axis, double* current_speed);
MH_API uint16_t tob_read_vector_speed_unit(uint16_t ConnectNo, uint16_t Crd, double* current_speed);
/* On older controllers the speed and the target of a running move only: 22 for an idle axis. */
MH_API uint16_t tob_change_speed_unit(uint16_t ConnectNo, uint16_t axis, double new_vel, double Taccdec);
MH_API uint16_t tob_reset_target_position_unit(uint16_t ConnectNo, uint16_t axis, double new_pos);
MH_API uint16_t tob_update_target_position_unit(uint16_t ConnectNo, uint16_t axis, double new_pos);
/* A point-to-point move with a sine speed profile of the given speed and acceleration. What the
 * move itself would refuse (a posi_mode other than 0 and 1, a distance its form cannot carry, an
 * axis past the controller's own with no extension unit) gives 2 before the busy check, with
 * nothing sent. */
MH_API uint16_t tob_pmove_sin_unit(uint16_t ConnectNo, uint16_t axis, double Dist, uint16_t posi_mode, double MaxVel,
                                   double MaxAcc);
/* Look-ahead of a coordinate system's list. The getter returns 0 and marks failed reads with
 * enable 255 and LookaheadSegments -1; PathError and LookaheadAcc stay as they were. */
MH_API uint16_t tob_conti_set_lookahead_mode(uint16_t ConnectNo, uint16_t Crd, uint16_t enable,
                                             int32_t LookaheadSegments, double PathError, double LookaheadAcc);
/* LookaheadSegments holds 1 entries (one count). A failed read gives enable 255 and
 * LookaheadSegments -1, and the call returns 0. */
MH_API uint16_t tob_conti_get_lookahead_mode(uint16_t ConnectNo, uint16_t Crd, uint16_t* enable,
                                             int32_t* LookaheadSegments, double* PathError, double* LookaheadAcc);

/* --- Single interpolation segments and the circle counter -----------------------------------------
 * One line, arc or circle of a coordinate system, started at once. At most 16 axes (else 2).
 * posi_mode 0 relative, 1 absolute; Arc_Dir the direction; Circle the further full turns. */
/* AxisList holds AxisNum entries. Dist holds AxisNum entries. */
MH_API uint16_t tob_line_unit(uint16_t ConnectNo, uint16_t Crd, uint16_t AxisNum, const uint16_t* AxisList,
                              const double* Dist, uint16_t posi_mode);
/* AxisList holds AxisNum entries. Target_Pos holds AxisNum entries. Cen_Pos holds AxisNum entries. */
MH_API uint16_t tob_arc_move_center_unit(uint16_t ConnectNo, uint16_t Crd, uint16_t AxisNum, const uint16_t* AxisList,
                                         const double* Target_Pos, const double* Cen_Pos, uint16_t Arc_Dir,
                                         int32_t Circle, uint16_t posi_mode);
/* Circle must be above 0.
 * AxisList holds AxisNum entries. Target_Pos holds AxisNum entries. Cen_Pos holds AxisNum entries. */
MH_API uint16_t tob_circle_move_center_unit(uint16_t ConnectNo, uint16_t Crd, uint16_t AxisNum,
                                            const uint16_t* AxisList, const double* Target_Pos, const double* Cen_Pos,
                                            uint16_t Arc_Dir, int32_t Circle, uint16_t posi_mode);
/* AxisList holds AxisNum entries. Target_Pos holds AxisNum entries. */
MH_API uint16_t tob_arc_move_radius_unit(uint16_t ConnectNo, uint16_t Crd, uint16_t AxisNum, const uint16_t* AxisList,
                                         const double* Target_Pos, double Arc_Radius, uint16_t Arc_Dir, int32_t Circle,
                                         uint16_t posi_mode);
/* AxisList holds AxisNum entries. Target_Pos holds AxisNum entries. Mid_Pos holds AxisNum entries. */
MH_API uint16_t tob_arc_move_3points_unit(uint16_t ConnectNo, uint16_t Crd, uint16_t AxisNum, const uint16_t* AxisList,
                                          const double* Target_Pos, const double* Mid_Pos, int32_t Circle,
                                          uint16_t posi_mode);
/* Angle in degrees (its sign the direction; below 0.001 in magnitude: 2).
 * AxisList holds AxisNum entries. Cen_Pos holds AxisNum entries. Target_Pos holds AxisNum entries. */
MH_API uint16_t tob_arc_move_angle_unit(uint16_t ConnectNo, uint16_t Crd, uint16_t AxisNum, const uint16_t* AxisList,
                                        const double* Cen_Pos, double Angle, const double* Target_Pos,
                                        uint16_t posi_mode);
/* Angle at least 0.001 degrees and Circle at least 0 (else 2).
 * AxisList holds AxisNum entries. Target_Pos holds AxisNum entries. Cen_Pos holds AxisNum entries. */
MH_API uint16_t tob_arc_move_center_angle_unit(uint16_t ConnectNo, uint16_t Crd, uint16_t AxisNum,
                                               const uint16_t* AxisList, const double* Target_Pos,
                                               const double* Cen_Pos, double Angle, uint16_t Arc_Dir, int32_t Circle,
                                               uint16_t posi_mode);
/* The controller's circle counter of a channel; the readers store their value only on success. */
MH_API uint16_t tob_cir_count_start(uint16_t CardNo, uint16_t channel);
MH_API uint16_t tob_cir_count_reset(uint16_t CardNo, uint16_t channel);
MH_API uint16_t tob_get_cir_count_value(uint16_t CardNo, uint16_t channel, int16_t* value);
MH_API uint16_t tob_get_cir_count_flag(uint16_t CardNo, uint16_t channel, int16_t* flag);

/* --- List path features -----------------------------------------------------------------------------
 * Arc speed limit, fairing, the acute-angle rule, the vector decelerating-stop time (whole ms,
 * at least 1), the arc zone limit (at most 3 axes), the follow-line switch, the forced list
 * position (at most 6 axes), the list length, the list DA outputs, the bulk XYZ line buffers
 * and G-code lines. Readers that answer through their values give 255 (bytes), 0xFFFF or
 * 4294967.295 for a failed read and return 0. */
/* MaxCenAcc and MaxArcError are logged only (MaxCenAcc and MaxArcError pass NaN and infinities);
 * the getter fills enable alone (its MaxCenAcc and MaxArcError are not used and may be null).
 * tob_get_arc_limit: a failed read gives enable 255, and the call returns 0; a null enable reads
 * nothing and gives 0. */
MH_API uint16_t tob_set_arc_limit(uint16_t ConnectNo, uint16_t Crd, uint16_t enable, double MaxCenAcc,
                                  double MaxArcError);
MH_API uint16_t tob_get_arc_limit(uint16_t ConnectNo, uint16_t Crd, uint16_t* enable, double* MaxCenAcc,
                                  double* MaxArcError);
MH_API uint16_t tob_conti_set_fairing_enable(uint16_t ConnectNo, uint16_t Crd, uint16_t enable, double fairing_length);
MH_API uint16_t tob_conti_get_fairing_enable(uint16_t ConnectNo, uint16_t Crd, uint16_t* enable,
                                             double* fairing_length);
MH_API uint16_t tob_set_acuate_angle_config_params(uint16_t ConnectNo, uint16_t Crd, double acuate_angle,
                                                   double angle_trans_speed, uint16_t enable);
/* enable is 0 after a failed read; the angle and speed are written only on success. */
MH_API uint16_t tob_get_acuate_angle_config_params(uint16_t ConnectNo, uint16_t Crd, double* acuate_angle,
                                                   double* angle_trans_speed, uint16_t* enable);
/* time in seconds, sent as whole milliseconds (at least 1); a time that is not finite or too long
 * gives 2 and sends nothing.
 * tob_get_vector_dec_stop_time: a failed read gives time 4294967.295, and the call returns 0; a
 * null time reads nothing and gives 0. */
MH_API uint16_t tob_set_vector_dec_stop_time(uint16_t ConnectNo, uint16_t Crd, double time);
MH_API uint16_t tob_get_vector_dec_stop_time(uint16_t ConnectNo, uint16_t Crd, double* time);
/* AxisList holds AxisNum entries. Center holds AxisNum entries. */
MH_API uint16_t tob_set_arc_zone_limit_config_unit(uint16_t ConnectNo, const uint16_t* AxisList, uint16_t AxisNum,
                                                   const double* Center, double Radius, uint16_t Source,
                                                   uint16_t StopMode);
/* A count above 3 from the controller gives 100: the three places are filled and AxisNum receives
 * the controller's count. AxisList holds 3 entries. Center holds 3 entries. */
MH_API uint16_t tob_get_arc_zone_limit_config_unit(uint16_t ConnectNo, uint16_t* AxisList, uint16_t* AxisNum,
                                                   double* Center, double* Radius, uint16_t* Source,
                                                   uint16_t* StopMode);
/* The axis's arc-zone status; 0xFFFF when it cannot be read, 0 for a bad connection number.
 * tob_get_arc_zone_limit_enable: a failed read gives enable 255, and the call returns 0.
 * tob_get_axis_follow_line_enable: a failed read gives enable 255, and the call returns 0. */
MH_API uint16_t tob_get_arc_zone_limit_axis_status(uint16_t ConnectNo, uint16_t axis);
MH_API uint16_t tob_set_arc_zone_limit_enable(uint16_t ConnectNo, uint16_t enable);
MH_API uint16_t tob_get_arc_zone_limit_enable(uint16_t ConnectNo, uint16_t* enable);
MH_API uint16_t tob_axis_follow_line_enable(uint16_t ConnectNo, uint16_t axis, uint16_t enable);
MH_API uint16_t tob_get_axis_follow_line_enable(uint16_t ConnectNo, uint16_t axis, uint16_t* enable);
/* axis_list holds axis_num entries. position holds axis_num entries. */
MH_API uint16_t tob_conti_force_set_position(uint16_t ConnectNo, uint16_t Crd, uint16_t axis_num,
                                             const uint16_t* axis_list, const double* position);
MH_API uint16_t tob_read_vector_length_unit(uint16_t ConnectNo, uint16_t Crd, double* total_length,
                                            double* left_length);
/* Vout in the list's DA unit, -32.768 to 32.767 as i16 thousandths (truncated); beyond that
 * range gives 2 and nothing is sent, in pack mode too (nothing is appended). */
MH_API uint16_t tob_conti_set_da_output(uint16_t ConnectNo, uint16_t Crd, uint16_t channel, double Vout);
MH_API uint16_t tob_conti_set_da_enable(uint16_t ConnectNo, uint16_t Crd, uint16_t enable, uint16_t channel,
                                        int32_t mark);
MH_API uint16_t tob_conti_set_da_follow_speed(uint16_t ConnectNo, uint16_t Crd, uint16_t da_no, double MaxVel,
                                              double MaxValue, double acc_offset, double dec_offset, double acc_time,
                                              double dec_time);
/* The offsets read back signed, as the setter sends them; the speed and the times unsigned.
   Outputs are written only on success. */
MH_API uint16_t tob_conti_get_da_follow_speed(uint16_t ConnectNo, uint16_t Crd, uint16_t da_no, double* MaxVel,
                                              double* MaxValue, double* acc_offset, double* dec_offset,
                                              double* acc_time, double* dec_time);
/* pData holds 16 * pack_num bytes (pack_num at most 90). */
MH_API uint16_t tob_conti_dxXYZLineBuff(uint16_t ConnectNo, uint16_t Crd, const void* pData, uint16_t pack_num);
/* pData holds 32 * pack_num bytes (pack_num at most 45). */
MH_API uint16_t tob_conti_dfXYZLineBuff(uint16_t ConnectNo, uint16_t Crd, const void* pData, uint16_t pack_num);
/* line_text: at most 2043 characters are read (a longer text gives 2); a text of more than 2037
 * characters does not fit one request and gives 501 with nothing sent. line_text holds 2043
 * characters. */
MH_API uint16_t tob_gcode_add_line(uint16_t ConnectNo, const char* line_text);
/* words holds count entries (at most 509). */
MH_API uint16_t tob_gcode_add_line_array(uint16_t ConnectNo, uint32_t count, const int32_t* words);
/* line_text: at most 2043 characters are read (a longer text gives 2); a text of more than 2033
 * characters does not fit one request and gives 501 with nothing sent. line_text holds 2043
 * characters. */
MH_API uint16_t tob_gcode_insert_line(uint16_t ConnectNo, uint32_t line, const char* line_text);

/* ---- Multi-axis segment lists (groups): the controller runs a list of single-axis moves, waits,
   triggers and delays for a set of axes by itself; every segment carries a mark the run state
   reports back. Values go unconverted, in the caller's units and seconds. A value that is not
   finite gives 2. ---- */
/* axis_list holds axis_num entries (1 to 1017). An axis_num of 0 gives 2 before the connection
   number is checked (9). The call's log line shows axis_list[0]; one line
   per axis follows ("tob_m_open_list:i:%d,axis_list[i]:%d", without a return field), as for the
   other arrays the calls log. */
MH_API uint16_t tob_m_open_list(uint16_t ConnectNo, uint16_t group, uint16_t axis_num, const uint16_t* axis_list);
MH_API uint16_t tob_m_close_list(uint16_t ConnectNo, uint16_t group);
MH_API uint16_t tob_m_start_list(uint16_t ConnectNo, uint16_t group);
MH_API uint16_t tob_m_stop_list(uint16_t ConnectNo, uint16_t group, uint16_t stop_mode);
MH_API uint16_t tob_m_pause_list(uint16_t ConnectNo, uint16_t group);
/* Every output is required (a null one gives 2 and sends nothing); written only on success. */
MH_API uint16_t tob_m_get_run_state(uint16_t ConnectNo, uint16_t group, uint16_t* state, uint16_t* enable,
                                    int32_t* stop_reason, uint16_t* trig_phase, int32_t* mark);
MH_API uint16_t tob_m_set_profile_unit(uint16_t ConnectNo, uint16_t group, uint16_t axis, double start_vel,
                                       double max_vel, double tacc, double tdec, double stop_vel);
MH_API uint16_t tob_m_add_sigaxis_moveseg_data_ex(uint16_t ConnectNo, uint16_t group, uint16_t Axis, double Target_pos,
                                                  int32_t mark);
MH_API uint16_t tob_m_add_wait_event_data(uint16_t ConnectNo, uint16_t group, uint16_t event, uint16_t num,
                                          uint16_t CompareOperator, double target_value, int32_t mark);
MH_API uint16_t tob_m_add_trigger_data(uint16_t ConnectNo, uint16_t group, uint16_t mode, uint16_t num,
                                       double Target_Value, int32_t mark);
MH_API uint16_t tob_m_add_time_delay(uint16_t ConnectNo, uint16_t group, double Time_delay, int32_t mark);
/* ---- end of the multi-axis segment list block ---- */

/* ---- Extended list lines: a list open that remembers the start positions of its axes, and a
   line that overshoots its end point by ExtendLength (above 0.00001; 2 or 3 axes of that open)
   along its own direction; the next segment's direction is measured from the overshoot point. A
   relative segment sent while an overshoot is pending goes out as its absolute target. ---- */
/* Opens as tob_conti_open_list does: the host FIFO of Crd is emptied before the axis list is
 * checked, so an open that refuses its axes (2) has emptied it too.
 * AxisList holds AxisNum entries. */
MH_API uint16_t tob_conti_open_list_ex(uint16_t ConnectNo, uint16_t Crd, uint16_t AxisNum, const uint16_t* AxisList);
/* ExtendLength 0.00001 or less: the line goes as given; once the controller has taken it, an
   axis at or above the axis count gives 2, the axes before it keeping their new targets. Above
   it: another count than 2 or 3 gives 2 without a log line; an ExtendLength that is not finite
   gives 2 and sends nothing; an overshoot point the line cannot carry (beyond the range of the
   controller's number form) gives 2 before the segment is sent; the new targets are kept even
   when the line is then refused (no length to extend, or that overshoot point: 2) or a send fails.
   AxisList holds AxisNum entries. pPosList holds AxisNum entries. */
MH_API uint16_t tob_conti_line_unit_ex(uint16_t ConnectNo, uint16_t Crd, uint16_t AxisNum, const uint16_t* AxisList,
                                       const double* pPosList, uint16_t posi_mode, int32_t mark, double ExtendLength);
/* A line combined with an IO action: its controller layout is not settled, so after the checks
   (2 for AxisNum above 20, then 9 for a connection that is not open, 19 for one opened for a
   card relay) it returns 24 and sends nothing.
   AxisList holds AxisNum entries. pPosList holds AxisNum entries. */
MH_API uint16_t tob_conti_line_io_union(uint16_t ConnectNo, uint16_t Crd, uint16_t AxisNum, const uint16_t* AxisList,
                                        const double* pPosList, uint16_t posi_mode, uint16_t bitno, uint16_t on_off,
                                        double value, uint16_t action, uint16_t axis, uint16_t pos_source,
                                        double ReverseTime, int32_t mark);
/* ---- end of the extended list line block ---- */

/* ---- Rectangle paths, involute mode and ellipse moves ----
   A rectangle in the plane of two list axes, with its corner at the list position, its first
   side towards Mark_Pos and Target_Pos the opposite corner, is covered by Count passes
   (rect_mode 0, meander) or Count shrinking loops (rect_mode 1, spiral), streamed into the list
   as straight segments while the call waits for room; a stopped list ends it with 51, a failed
   room or state read with that read's status. Count below 2, or a mark point or target at the
   start, sends one line to the target. AxisList entries of 64 or more give 2; a rotated spiral
   whose shorter side is below one unit gives 2. Every point of a longer path is computed and
   checked before the first request (the first room read included): a point the list's lines
   cannot carry (beyond the range of the controller's number form) gives 2 and nothing is sent. */
/* ConnectNo above 254 gives 2 (not 9), as do AxisNum other than 2 and a Crd not below the
   controller's coordinate-system count; these return at once, without a log line.
   AxisList holds 2 entries. Target_Pos holds 2 entries. Mark_Pos holds 2 entries. */
MH_API uint16_t tob_conti_rectangle_move_unit(uint16_t ConnectNo, uint16_t Crd, uint16_t AxisNum,
                                              const uint16_t* AxisList, const double* Target_Pos,
                                              const double* Mark_Pos, int32_t Count, uint16_t rect_mode,
                                              uint16_t posi_mode, int32_t mark);
/* Opens and starts a list for the rectangle and closes it afterwards (also after a failure).
   ConnectNo above 254 gives 9 and a Crd not below the controller's coordinate-system count 2;
   both return at once, without a log line. Before anything is sent, 2 for: AxisNum other than 2;
   the rectangle's arguments; list axes the open refuses (an axis twice or not a controller
   axis); with Count below 2, a line that cannot carry Target_Pos or posi_mode; with a longer
   path, a rect_mode other than 0 or 1 (even where the start would make it one line). The path
   starts at the positions the open reads, so what depends on them (its points, a rotated spiral
   whose shorter side is below one unit) gives 2 after the list is opened and started, before the
   first segment.
   AxisList holds 2 entries. Target_Pos holds 2 entries. Mark_Pos holds 2 entries. */
MH_API uint16_t tob_rectangle_move_unit(uint16_t ConnectNo, uint16_t Crd, uint16_t AxisNum, const uint16_t* AxisList,
                                        const double* Target_Pos, const double* Mark_Pos, int32_t Count,
                                        uint16_t rect_mode, uint16_t posi_mode);
MH_API uint16_t tob_conti_set_involute_mode(uint16_t ConnectNo, uint16_t Crd, uint16_t mode);
/* Returns 0; mode reads 0xFFFF when the controller cannot be read. */
MH_API uint16_t tob_conti_get_involute_mode(uint16_t ConnectNo, uint16_t Crd, uint16_t* mode);
/* An ellipse of at most 3 axes in a list (with the mark).
   AxisList holds AxisNum entries. Target_Pos holds AxisNum entries. Cen_Pos holds AxisNum entries. */
MH_API uint16_t tob_conti_ellipse_move_unit(uint16_t ConnectNo, uint16_t Crd, uint16_t AxisNum,
                                            const uint16_t* AxisList, const double* Target_Pos, const double* Cen_Pos,
                                            double A_Axis_Len, double B_Axis_Len, uint16_t Dir, uint16_t posi_mode,
                                            int32_t mark);
/* One ellipse move: a single command where the controller runs ellipses itself, else through a
   list of Crd opened, started and closed around it. On the list route every value the
   look-ahead parameter, the open, the start and the ellipse carry is checked first (Crd, the
   list axes as the open takes them, the values and the fields of the ellipse): a refusal gives 2
   and nothing is sent.
   AxisList holds AxisNum entries. Target_Pos holds AxisNum entries. Cen_Pos holds AxisNum entries. */
MH_API uint16_t tob_ellipse_move(uint16_t ConnectNo, uint16_t Crd, uint16_t AxisNum, const uint16_t* AxisList,
                                 const double* Target_Pos, const double* Cen_Pos, double A_Axis_Len, double B_Axis_Len,
                                 uint16_t Dir, uint16_t Pos_Mode);
/* ---- end of the rectangle, involute and ellipse block ---- */

/* ---- Trajectory follow, tool length compensation, normal direction control, gap compensation
   and axis conflict protection: values the controller keeps and applies to interpolated motion.
   The enable readers return 0 and show a failed read as 0xFFFF (tool length, normal direction)
   or 0xFF (gap compensation, axis conflict); a connection number above 254 gives 9 and leaves
   enable as it was, and the log line shows the value the caller holds. ---- */
/* At most 63 axes (else 2, unsent). axislist holds num entries. */
MH_API uint16_t tob_set_axis_follow_trajectory_displacement(uint16_t ConnectNo, uint16_t crd, uint16_t num,
                                                            const uint16_t* axislist);
/* A failed read gives num 0 and leaves axislist as it was: a count above 63 from the controller
   gives 100, a count beyond the reply 18, a failed command its status. A connection number above
   254 gives 9 and leaves num as it was. Words the reply carries past the count are not read.
   axislist holds 63 entries.
 * tob_get_tool_length_compensation_enable: a failed read gives enable 0xFFFF, and the call returns
 * 0. */
MH_API uint16_t tob_get_axis_follow_trajectory_displacement(uint16_t ConnectNo, uint16_t crd, uint16_t* num,
                                                            uint16_t* axislist);
MH_API uint16_t tob_set_tool_length_compensation_param(uint16_t ConnectNo, uint16_t axis, double length);
MH_API uint16_t tob_get_tool_length_compensation_param(uint16_t ConnectNo, uint16_t axis, double* length);
MH_API uint16_t tob_set_tool_length_compensation_enable(uint16_t ConnectNo, uint16_t axis, uint16_t enable);
MH_API uint16_t tob_get_tool_length_compensation_enable(uint16_t ConnectNo, uint16_t axis, uint16_t* enable);
MH_API uint16_t tob_set_normal_direction_control(uint16_t ConnectNo, uint16_t crd, uint16_t axis, uint16_t mode);
/* Both outputs read 0 when the read fails, a reply of fewer than two words (18) included; a
   connection number above 254 gives 9 and leaves them as they were. Words past the second are
   not read. */
MH_API uint16_t tob_get_normal_direction_control(uint16_t ConnectNo, uint16_t crd, uint16_t* axis, uint16_t* mode);
MH_API uint16_t tob_set_normal_direction_control_enable(uint16_t ConnectNo, uint16_t crd, uint16_t enable);
/* axis names the coordinate system. A failed read gives enable 0xFFFF, and the call returns 0. */
MH_API uint16_t tob_get_normal_direction_control_enable(uint16_t ConnectNo, uint16_t axis, uint16_t* enable);
/* rev_time travels as two words, low word first. gap holds 3 entries. */
MH_API uint16_t tob_set_gap_cmp_param(uint16_t ConnectNo, uint16_t crd, uint16_t pin, uint16_t logic, uint16_t mode,
                                      uint16_t auxi_axis, uint16_t source, int32_t rev_time, const double* gap);
/* Every output reads 0 when the read fails, a reply short of the record (18) included; a
   connection number above 254 gives 9 and leaves them as they were. gap holds 3 entries. */
MH_API uint16_t tob_get_gap_cmp_param(uint16_t ConnectNo, uint16_t crd, uint16_t* pin, uint16_t* logic, uint16_t* mode,
                                      uint16_t* auxi_axis, uint16_t* source, int32_t* rev_time, double* gap);
MH_API uint16_t tob_set_gap_cmp_enable(uint16_t ConnectNo, uint16_t crd, uint16_t enable);
/* axis names the coordinate system. A failed read gives enable 255, and the call returns 0. */
MH_API uint16_t tob_get_gap_cmp_enable(uint16_t ConnectNo, uint16_t axis, uint16_t* enable);
/* axis_list holds 2 entries. axis_depart_dir holds 2 entries. */
MH_API uint16_t tob_set_axis_conflict_config_unit(uint16_t ConnectNo, const uint16_t* axis_list,
                                                  const uint16_t* axis_depart_dir, double home_dist,
                                                  double conflict_dist, uint16_t stop_mode);
/* Written only on success. axis_list holds 2 entries. axis_depart_dir holds 2 entries.
 * tob_get_axis_conflict_config_en: a failed read gives enable 255, and the call returns 0. */
MH_API uint16_t tob_get_axis_conflict_config_unit(uint16_t ConnectNo, uint16_t* axis_list, uint16_t* axis_depart_dir,
                                                  double* home_dist, double* conflict_dist, uint16_t* stop_mode);
MH_API uint16_t tob_axis_conflict_config_en(uint16_t ConnectNo, uint16_t enable);
MH_API uint16_t tob_get_axis_conflict_config_en(uint16_t ConnectNo, uint16_t* enable);
/* ---- end of the path compensation block ---- */

/* ---- Host-computed curves in a list, list gear and pause mode ----
   The NURBS calls feed a uniform cubic B-spline through PosNum control points (at least 3; it
   starts and ends on the first and last) as InsertNum straight segments per span plus one to the
   last point. Every control point is checked before the first request: a NaN or an infinity, a
   point beyond 1e306 either way, or one that a line of the list (tob_conti_line_unit, on the
   route it takes) cannot carry gives 2 and nothing is sent; the curve stays between the lowest
   and the highest points of each axis. After that the first failing segment ends the call with
   its status; 6 when the host cannot hold the points (more than 16777216). The whole-path form
   makes the same checks, and the open's own (an axis twice or not a controller axis gives 2),
   before it opens the list (a refused path sends nothing at all, and the host FIFO keeps what it
   holds), sends the path only into a list it could open, closes the list and starts it only when
   the path went out.
   AxisList holds 2 entries. pPosX holds PosNum entries. pPosY holds PosNum entries. */
MH_API uint16_t tob_conti_nurbs_move_unit(uint16_t ConnectNo, uint16_t Crd, const uint16_t* AxisList,
                                          const double* pPosX, const double* pPosY, uint32_t PosNum, uint32_t InsertNum,
                                          uint16_t posi_mode, int32_t mark);
/* AxisList holds 2 entries. pPosX holds PosNum entries. pPosY holds PosNum entries. */
MH_API uint16_t tob_nurbs_move_unit(uint16_t ConnectNo, uint16_t Crd, const uint16_t* AxisList, const double* pPosX,
                                    const double* pPosY, uint32_t PosNum, uint32_t InsertNum, uint16_t posi_mode,
                                    int32_t mark);
/* A planar spiral of 2 Circle - 1 half circles (Circle 0 or less counts as 1) from StartPos to
   TargetPos in the first two axes, the further axes rising linearly; 2 to 64 axes. reserved is not used.
   Each half circle is one list segment sent in turn and the call never waits for room: a large
   Circle makes as many requests, and the call ends at the first segment the controller refuses.
   A room that cannot be read counts as none: the run state is then asked after every half circle.
   An Arc_Dir or an AxisList entry beyond its byte, or points whose half circles the list's number
   form cannot carry (points not finite, or beyond 32-bit floats or thousandths in those forms),
   give 2 before the room is asked, with nothing sent: the first two half circles and the last
   two, which reach furthest along the spiral's line, are checked, and they bound every other.
   The half circles' points are what travels: in the
   double form (and in pack mode) as 64-bit floats, so a StartPos or TargetPos beyond a 32-bit
   float goes out in them. AxisList holds AxisNum entries. StartPos holds AxisNum entries.
   TargetPos holds AxisNum entries. */
MH_API uint16_t tob_conti_helix_move_unit(uint16_t ConnectNo, uint16_t Crd, uint16_t AxisNum, const uint16_t* AxisList,
                                          const double* StartPos, const double* TargetPos, uint16_t Arc_Dir,
                                          int32_t Circle, uint16_t reserved, int32_t mark);
/* The whole-path form checks the helix and the open's axes (an axis twice or not a controller
   axis gives 2) before it opens the list: a refused helix sends nothing, not even the close, and
   the host FIFO keeps what it holds. Its half circles travel as tob_conti_helix_move_unit's: a
   StartPos or TargetPos beyond a 32-bit float goes out in them in the double form.
   AxisList holds AxisNum entries. StartPos holds AxisNum entries. TargetPos holds AxisNum entries. */
MH_API uint16_t tob_helix_move_unit(uint16_t ConnectNo, uint16_t Crd, uint16_t AxisNum, const uint16_t* AxisList,
                                    const double* StartPos, const double* TargetPos, uint16_t Arc_Dir, int32_t Circle,
                                    uint16_t reserved);
/* A gear segment in the list (pack buffer, host FIFO or the controller's list); outside pack mode
   a Crd above 15 gives 2. */
MH_API uint16_t tob_conti_gear_unit(uint16_t ConnectNo, uint16_t Crd, uint16_t axis, double dist, uint16_t follow_mode,
                                    int32_t imark);
MH_API uint16_t tob_conti_pmove_unit_pausemode(uint16_t ConnectNo, uint16_t axis, double TargetPos, double Min_Vel,
                                               double Max_Vel, double stop_Vel, double acc, double dec, double s_para,
                                               uint16_t posi_mode);
MH_API uint16_t tob_conti_return_pausemode(uint16_t ConnectNo, uint16_t Crd, uint8_t value);
/* ---- end of the curve, list gear and pause-mode block ---- */

/* ---- Digital IO ----
   Inputs and outputs by bit and by 32-bit port. The IO of an extension behind the controller
   continues the controller's numbering (bits from the controller's input and output counts on);
   on firmware after 20160811 a port is 32 bits of that joined sequence and may straddle the end of
   the controller's own IO. Without an extension a bit beyond the controller reads 1 and a port 0,
   with status 2. tob_read_inbit and tob_read_outbit return the state (1 for a bad connection),
   tob_read_inport and tob_read_outport the value (0xFFFFFFFF for a bad connection, 0 when the read
   fails). Extension outputs are written by bit only. The output of an _ex reader may be null. */
MH_API uint16_t tob_read_inbit(uint16_t ConnectNo, uint16_t bitno);
MH_API uint16_t tob_read_inbit_ex(uint16_t ConnectNo, uint16_t bitno, uint16_t* state);
MH_API uint16_t tob_read_outbit(uint16_t ConnectNo, uint16_t bitno);
MH_API uint16_t tob_read_outbit_ex(uint16_t ConnectNo, uint16_t bitno, uint16_t* on_off);
MH_API uint16_t tob_write_outbit(uint16_t ConnectNo, uint16_t bitno, uint16_t on_off);
MH_API uint32_t tob_read_inport(uint16_t ConnectNo, uint16_t portno);
MH_API uint16_t tob_read_inport_ex(uint16_t ConnectNo, uint16_t portno, uint32_t* value);
MH_API uint32_t tob_read_outport(uint16_t ConnectNo, uint16_t portno);
MH_API uint16_t tob_read_outport_ex(uint16_t ConnectNo, uint16_t portno, uint32_t* value);
MH_API uint16_t tob_write_outport(uint16_t ConnectNo, uint16_t portno, uint32_t outport_val);
/* Inverts an output for reverse_time seconds (whole milliseconds). A negative time gives 2 and
 * returns at once, without a log line; a time that is not a number, or beyond 2147483.647 s,
 * gives 2 and is logged like any refusal. */
MH_API uint16_t tob_reverse_outbit(uint16_t ConnectNo, uint16_t bitno, double reverse_time);
/* The pulse counter of an input: its mode and input filter (seconds, sent as whole milliseconds;
   a negative or too large filter gives 2), and its count (inputs 0 to 255, else 2).
   tob_get_io_count_mode reads the mode, then, when filter is given, the filter: the first failed
   read ends the call with its status and writes nothing. The mode getter's filter and the count
   getter's CountValue may be null. */
MH_API uint16_t tob_set_io_count_mode(uint16_t ConnectNo, uint16_t bitno, uint16_t mode, double filter);
MH_API uint16_t tob_get_io_count_mode(uint16_t ConnectNo, uint16_t bitno, uint16_t* mode, double* filter);
MH_API uint16_t tob_set_io_count_value(uint16_t ConnectNo, uint16_t bitno, int32_t CountValue);
MH_API uint16_t tob_get_io_count_value(uint16_t ConnectNo, uint16_t bitno, int32_t* CountValue);
/* Routes a signal to virtual input bitno (0 to 255, else 2). MapIoType 0-6 and 8 (7 and others give
   2); Filter in seconds, 0 to 4294967.295: it travels as whole thousandths in an unsigned 32-bit
   field (negative or larger gives 2). Reading back, outputs are 0 when the read
   fails.
 * tob_get_io_map_virtual: a failed read returns its status with MapIoType 0, MapIoIndex 0 and
 * Filter 0.0; each of its outputs may be null. */
MH_API uint16_t tob_set_io_map_virtual(uint16_t ConnectNo, uint16_t bitno, uint16_t MapIoType, uint16_t MapIoIndex,
                                       double Filter);
MH_API uint16_t tob_get_io_map_virtual(uint16_t ConnectNo, uint16_t bitno, uint16_t* MapIoType, uint16_t* MapIoIndex,
                                       double* Filter);
/* The state of a virtual input; 0 when it cannot be read. */
MH_API uint16_t tob_read_inbit_virtual(uint16_t ConnectNo, uint16_t bitno);
/* ---- end of the digital IO block ---- */

/* ---- Analog, PWM and laser outputs ----
   Analog values are volts (sent as whole thousandths), PWM duties fractions, frequencies Hz (sent as
   thousandths), times seconds (sent as whole milliseconds unless said otherwise). A value that is not
   finite or does not fit its field gives 2 and sends nothing. tob_get_ain returns volts (0 when the
   read fails), tob_get_ain_state the state (0 when it fails). */
MH_API double tob_get_ain(uint16_t ConnectNo, uint16_t channel);
/* A failed read returns its status with Value 0.0 (Value is written whenever it is given). */
MH_API uint16_t tob_get_ain_extern(uint16_t ConnectNo, uint16_t channel, double* Value);
MH_API uint16_t tob_set_ain_action(uint16_t ConnectNo, uint16_t channel, uint16_t mode, double fvoltage,
                                   uint16_t action, double actpara);
MH_API uint16_t tob_get_ain_action(uint16_t ConnectNo, uint16_t channel, uint16_t* mode, double* fvoltage,
                                   uint16_t* action, double* actpara);
MH_API uint16_t tob_get_ain_state(uint16_t ConnectNo, uint16_t channel);
MH_API uint16_t tob_set_ain_state(uint16_t ConnectNo, uint16_t state);
MH_API uint16_t tob_set_da_output(uint16_t ConnectNo, uint16_t channel, double Vout);
/* A failed read returns its status with Vout 0.0; a reply of fewer than two words gives 18
 * with Vout 0.0. */
MH_API uint16_t tob_get_da_output(uint16_t ConnectNo, uint16_t channel, double* Vout);
MH_API uint16_t tob_laser_set_output(uint16_t ConnectNo, uint16_t Enable, uint16_t Width);
/* A reply without both values gives 18 with nothing stored. */
MH_API uint16_t tob_laser_get_output(uint16_t ConnectNo, uint16_t* Enable, uint16_t* Width);
/* A dispensing profile: three settings, values_a and values_b as 32-bit floats, times in seconds.
   values_a holds 3 entries. values_b holds 5 entries. times holds 2 entries. */
MH_API uint16_t tob_glue_set_profile(uint16_t ConnectNo, uint16_t index, uint16_t setting1, uint16_t setting2,
                                     const double* values_a, const double* values_b, const double* times);
/* values_a holds 3 entries. values_b holds 5 entries. times holds 2 entries. */
MH_API uint16_t tob_glue_get_profile(uint16_t ConnectNo, uint16_t index, uint16_t* setting1, uint16_t* setting2,
                                     double* values_a, double* values_b, double* times);
/* enable reads 255 when it cannot be read; the call returns 0. */
MH_API uint16_t tob_set_pwm_enable(uint16_t ConnectNo, uint16_t pwm, uint16_t enable);
MH_API uint16_t tob_get_pwm_enable(uint16_t ConnectNo, uint16_t pwm, uint16_t* enable);
MH_API uint16_t tob_set_pwm_output(uint16_t ConnectNo, uint16_t PwmNo, double fDuty, double fFre);
MH_API uint16_t tob_get_pwm_output(uint16_t ConnectNo, uint16_t PwmNo, double* fDuty, double* fFre);
/* num pulses of the given duty and frequency. */
MH_API uint16_t tob_set_pwm_output_num(uint16_t ConnectNo, uint16_t PwmNo, double fDuty, double fFre, uint16_t num);
MH_API uint16_t tob_force_pwm_output_level(uint16_t ConnectNo, uint16_t PwmNo, uint16_t level);
/* A reply of fewer than two words gives 18 with nothing stored. */
MH_API uint16_t tob_get_pwm_output_state(uint16_t ConnectNo, uint16_t PwmNo, uint16_t* state, uint16_t* level,
                                         uint16_t* num);
/* PWM following the vector speed: mode 4 outputs OutValue at MaxVel and at most MaxValue; mode 3 the
   reverse roles. Reading back, modes other than 3 and 4 report the mode alone. */
MH_API uint16_t tob_set_pwm_follow_speed(uint16_t ConnectNo, uint16_t pwm_no, uint16_t mode, double MaxVel,
                                         double MaxValue, double OutValue);
MH_API uint16_t tob_get_pwm_follow_speed(uint16_t ConnectNo, uint16_t pwm_no, uint16_t* mode, double* MaxVel,
                                         double* MaxValue, double* OutValue);
MH_API uint16_t tob_set_pwm_follow_onoff(uint16_t ConnectNo, uint16_t PwmNo, uint16_t Crd, uint16_t on_off);
/* A value the reply does not carry (a count of 0 or 1) reads 0 and the call returns 0; a failed
 * read returns its status with Crd 0 and on_off 0. */
MH_API uint16_t tob_get_pwm_follow_onoff(uint16_t ConnectNo, uint16_t PwmNo, uint16_t* Crd, uint16_t* on_off);
MH_API uint16_t tob_set_pwm_onoff_duty(uint16_t ConnectNo, uint16_t PwmNo, double fOnDuty, double fOffDuty);
/* A duty the reply does not carry (a count of 0 or 1) reads 0.0 and the call returns 0; a failed
 * read returns its status with fOnDuty 0.0 and fOffDuty 0.0. */
MH_API uint16_t tob_get_pwm_onoff_duty(uint16_t ConnectNo, uint16_t PwmNo, double* fOnDuty, double* fOffDuty);
/* A fixed high-level width in seconds (sent unchanged); both outputs of the reader are required. */
MH_API uint16_t tob_set_pwm_fix_high_width(uint16_t ConnectNo, uint16_t pwm_no, uint16_t enable, double high_width_s);
MH_API uint16_t tob_get_pwm_fix_high_width(uint16_t ConnectNo, uint16_t pwm_no, uint16_t* enable, double* high_width_s);
/* counts pulses on digital output outbit, time1 on and time2 off (seconds, sent unchanged). */
MH_API uint16_t tob_set_io_pwmoutput(uint16_t ConnectNo, uint16_t outbit, double time1, double time2, int32_t counts);
MH_API uint16_t tob_clear_io_pwmoutput(uint16_t ConnectNo, uint16_t outbit);
/* PWM elements of a continuous list (pack buffer in pack mode). The actions change PWM pwmno after
   the segment start (delay_mode 0 or 1) or ahead of its end (ahead_mode 0 or 1), or at that point of
   the list, for ReverseTime seconds; another mode gives 2. */
MH_API uint16_t tob_conti_set_pwm_output(uint16_t ConnectNo, uint16_t Crd, uint16_t PwmNo, double fDuty, double fFre);
MH_API uint16_t tob_conti_set_pwm_follow_speed(uint16_t ConnectNo, uint16_t Crd, uint16_t pwm_no, uint16_t mode,
                                               double MaxVel, double MaxValue, double OutValue);
MH_API uint16_t tob_conti_get_pwm_follow_speed(uint16_t ConnectNo, uint16_t Crd, uint16_t pwm_no, uint16_t* mode,
                                               double* MaxVel, double* MaxValue, double* OutValue);
MH_API uint16_t tob_conti_delay_pwm_to_start(uint16_t ConnectNo, uint16_t Crd, uint16_t pwmno, uint16_t on_off,
                                             double delay_value, uint16_t delay_mode, double ReverseTime);
MH_API uint16_t tob_conti_ahead_pwm_to_stop(uint16_t ConnectNo, uint16_t Crd, uint16_t pwmno, uint16_t on_off,
                                            double ahead_value, uint16_t ahead_mode, double ReverseTime);
MH_API uint16_t tob_conti_write_pwm(uint16_t ConnectNo, uint16_t Crd, uint16_t pwmno, uint16_t on_off,
                                    double ReverseTime);
/* ---- end of the analog, PWM and laser block ---- */

/* ---- Position compare ----
   The compare of an axis (axis 255 in the _extern forms: a pair of axes) switches an output or emits
   a pulse when the axis passes a queued point. Positions go out as whole thousandths rounded half
   away from zero (a position that is not finite, or beyond 64 bits, gives 2 and nothing is sent),
   except tob_compare_add_point_cycle, which sends its position unscaled (and gives 2 for one that
   is not finite). The point counters read 0 after a failed read (a null count gives 2 with nothing
   sent) and, like the current point of an axis, return 0 whatever the read gave (also for a
   connection number above 254). The two-axis calls refuse equal axes with 2.
   tob_compare_get_current_point_unit's pos may be null (the point is read and dropped). */
MH_API uint16_t tob_compare_set_config(uint16_t ConnectNo, uint16_t axis, uint16_t enable, uint16_t cmp_source);
MH_API uint16_t tob_compare_get_config(uint16_t ConnectNo, uint16_t axis, uint16_t* enable, uint16_t* cmp_source);
MH_API uint16_t tob_compare_clear_points(uint16_t ConnectNo, uint16_t axis);
MH_API uint16_t tob_compare_add_point_unit(uint16_t ConnectNo, uint16_t axis, double pos, uint16_t dir, uint16_t action,
                                           int32_t actpara);
MH_API uint16_t tob_compare_add_point_cycle(uint16_t ConnectNo, uint16_t cmp, double pos, uint16_t dir, int32_t bitno,
                                            int32_t cycle, uint16_t level);
MH_API uint16_t tob_compare_get_current_point_unit(uint16_t ConnectNo, uint16_t axis, double* pos);
MH_API uint16_t tob_compare_get_points_runned(uint16_t ConnectNo, uint16_t axis, int32_t* count);
MH_API uint16_t tob_compare_get_points_remained(uint16_t ConnectNo, uint16_t axis, int32_t* count);
MH_API uint16_t tob_compare_set_config_extern(uint16_t ConnectNo, uint16_t enable, uint16_t cmp_source);
MH_API uint16_t tob_compare_get_config_extern(uint16_t ConnectNo, uint16_t* enable, uint16_t* cmp_source);
MH_API uint16_t tob_compare_clear_points_extern(uint16_t ConnectNo);
/* axis holds 2 entries. pos holds 2 entries. dir holds 2 entries. */
MH_API uint16_t tob_compare_add_point_extern_unit(uint16_t ConnectNo, const uint16_t* axis, const double* pos,
                                                  const uint16_t* dir, uint16_t action, int32_t actpara);
/* axis holds 2 entries. pos holds 2 entries. dir holds 2 entries. */
MH_API uint16_t tob_compare_add_point_cycle_2d(uint16_t ConnectNo, const uint16_t* axis, const double* pos,
                                               const uint16_t* dir, int32_t bitno, int32_t cycle, uint16_t level);
/* pos holds 2 entries. tob_compare_get_points_remained_extern: a failed read gives count 0, and
 * the call returns 0.
 * tob_compare_get_points_runned_extern: a failed read gives count 0, and the call returns 0. */
MH_API uint16_t tob_compare_get_current_point_extern_unit(uint16_t ConnectNo, double* pos);
MH_API uint16_t tob_compare_get_points_runned_extern(uint16_t ConnectNo, int32_t* count);
MH_API uint16_t tob_compare_get_points_remained_extern(uint16_t ConnectNo, int32_t* count);
/* 1-D high-speed comparators 0 to 3: positions as 32-bit floats. The getters of mode, configuration
   and linear series, like tob_hcmp_2d_get_enable, return 0 and show a failed read (a connection
   number above 254 included) as 255, -1 or a NaN increment. tob_hcmp_get_config and
   tob_hcmp_get_current_state_unit skip null outputs; tob_hcmp_get_liner_unit's Count may be
   null. */
MH_API uint16_t tob_hcmp_set_mode(uint16_t ConnectNo, uint16_t hcmp, uint16_t cmp_mode);
MH_API uint16_t tob_hcmp_get_mode(uint16_t ConnectNo, uint16_t hcmp, uint16_t* cmp_mode);
MH_API uint16_t tob_hcmp_set_config(uint16_t ConnectNo, uint16_t hcmp, uint16_t axis, uint16_t cmp_source,
                                    uint16_t cmp_logic, int32_t time);
MH_API uint16_t tob_hcmp_get_config(uint16_t ConnectNo, uint16_t hcmp, uint16_t* axis, uint16_t* cmp_source,
                                    uint16_t* cmp_logic, int32_t* time);
MH_API uint16_t tob_hcmp_add_point_unit(uint16_t ConnectNo, uint16_t hcmp, double cmp_pos);
MH_API uint16_t tob_hcmp_add_point_logic(uint16_t ConnectNo, uint16_t hcmp, uint16_t cmp_pos_logic);
MH_API uint16_t tob_hcmp_set_liner_unit(uint16_t ConnectNo, uint16_t hcmp, double Increment, int32_t Count);
MH_API uint16_t tob_hcmp_get_liner_unit(uint16_t ConnectNo, uint16_t hcmp, double* Increment, int32_t* Count);
/* remained_points holds 1 entries. runned_points holds 1 entries. */
MH_API uint16_t tob_hcmp_get_current_state_unit(uint16_t ConnectNo, uint16_t hcmp, int32_t* remained_points,
                                                double* current_point, int32_t* runned_points);
MH_API uint16_t tob_hcmp_clear_points(uint16_t ConnectNo, uint16_t hcmp);
/* 2-D high-speed comparators: an X and a Y axis, each with a source and an error band.
 * tob_hcmp_2d_get_enable: a failed read gives cmp_enable 255, and the call returns 0.
 * tob_hcmp_2d_get_config_unit skips null outputs. */
MH_API uint16_t tob_hcmp_2d_set_enable(uint16_t ConnectNo, uint16_t hcmp, uint16_t cmp_enable);
MH_API uint16_t tob_hcmp_2d_get_enable(uint16_t ConnectNo, uint16_t hcmp, uint16_t* cmp_enable);
MH_API uint16_t tob_hcmp_2d_set_config_unit(uint16_t ConnectNo, uint16_t hcmp, uint16_t cmp_mode, uint16_t x_axis,
                                            uint16_t x_cmp_source, double x_cmp_error, uint16_t y_axis,
                                            uint16_t y_cmp_source, double y_cmp_error, uint16_t cmp_logic,
                                            int32_t time);
MH_API uint16_t tob_hcmp_2d_get_config_unit(uint16_t ConnectNo, uint16_t hcmp, uint16_t* cmp_mode, uint16_t* x_axis,
                                            uint16_t* x_cmp_source, double* x_cmp_error, uint16_t* y_axis,
                                            uint16_t* y_cmp_source, double* y_cmp_error, uint16_t* cmp_logic,
                                            int32_t* time);
MH_API uint16_t tob_hcmp_2d_set_pwmoutput(uint16_t ConnectNo, uint16_t hcmp, uint16_t pwm_enable, double duty,
                                          double freq, uint16_t pwm_number);
/* A list of four words (fewer give 18, more 2); the outputs are written on success only. */
MH_API uint16_t tob_hcmp_2d_get_pwmoutput(uint16_t ConnectNo, uint16_t hcmp, uint16_t* pwm_enable, double* duty,
                                          double* freq, uint16_t* pwm_number);
MH_API uint16_t tob_hcmp_2d_add_point_unit(uint16_t ConnectNo, uint16_t hcmp, double x_cmp_pos, double y_cmp_pos,
                                           uint16_t cmp_outbit);
/* A list of six words (fewer give 18, more 2); the outputs are written on success only. A null
 * output gives 2 with nothing sent, and the call is logged.
 * remained_points holds 1 entries. runned_points holds 1 entries. */
MH_API uint16_t tob_hcmp_2d_get_current_state_unit(uint16_t ConnectNo, uint16_t hcmp, int32_t* remained_points,
                                                   double* x_current_point, double* y_current_point,
                                                   int32_t* runned_points, uint16_t* current_state,
                                                   uint16_t* current_outbit);
/* remained_points holds 1 entries. runned_points holds 1 entries. */
MH_API uint16_t tob_hcmp_2d_get_current_state(uint16_t ConnectNo, uint16_t hcmp, int32_t* remained_points,
                                              double* x_current_point, double* y_current_point, int32_t* runned_points,
                                              uint16_t* current_state, uint16_t* current_outbit);
MH_API uint16_t tob_hcmp_2d_clear_points(uint16_t ConnectNo, uint16_t hcmp);
MH_API uint16_t tob_hcmp_2d_force_output(uint16_t ConnectNo, uint16_t hcmp, uint16_t enable);
/* The 2-D compare FIFO: at most 50 points a call; the table call checks every point first (a NaN
   or an infinity gives 2 with nothing sent), then reads the FIFO's count (more points than it
   gives 2, and a num above 2147483647, more than any count, gives 2 before the read) and sends
   frames of 50, stopping at the first failing one. */
MH_API uint16_t tob_hcmp_2d_fifo_set_mode(uint16_t ConnectNo, uint16_t hcmp, uint16_t fifo_mode);
/* An empty reply gives 18, a reply of more than one byte 100; fifo_mode is stored on success only. */
MH_API uint16_t tob_hcmp_2d_fifo_get_mode(uint16_t ConnectNo, uint16_t hcmp, uint16_t* fifo_mode);
/* A list of one word (an empty one gives 18, more 2); stored on success only. A connection
 * number above 254 gives 9 with its log line, here and in the other compare FIFO calls; a null
 * remained_points gives 2 with its log line.
 * remained_points holds 1 entries. */
MH_API uint16_t tob_hcmp_2d_fifo_get_state(uint16_t ConnectNo, uint16_t hcmp, int32_t* remained_points);
/* x_cmp_pos holds num entries. y_cmp_pos holds num entries. cmp_outbit holds num entries. */
MH_API uint16_t tob_hcmp_2d_fifo_add_point_unit(uint16_t ConnectNo, uint16_t hcmp, uint16_t num,
                                                const double* x_cmp_pos, const double* y_cmp_pos,
                                                const uint16_t* cmp_outbit);
MH_API uint16_t tob_hcmp_2d_fifo_clear_points(uint16_t ConnectNo, uint16_t hcmp);
/* x_cmp_pos holds num entries. y_cmp_pos holds num entries. */
MH_API uint16_t tob_hcmp_2d_fifo_add_table_unit(uint16_t ConnectNo, uint16_t hcmp, uint32_t num,
                                                const double* x_cmp_pos, const double* y_cmp_pos, uint16_t cmp_outbit);
/* The output of comparator hcmp: read (0 when the read fails) and set; a comparator above 255 reads
   0 and gives 2 when set. */
MH_API uint16_t tob_read_cmp_pin(uint16_t ConnectNo, uint16_t hcmp);
MH_API uint16_t tob_write_cmp_pin(uint16_t ConnectNo, uint16_t hcmp, uint16_t on_off);
/* ---- end of the position compare block ---- */

/* ---- Compare FIFOs and wafer measurement ----
   The FIFO of a 1-D comparator takes at most 100 positions a call (32-bit floats); the table call
   checks every position first (a NaN, an infinity or a value beyond a 32-bit float gives 2 with
   nothing sent), then reads the FIFO's count (more positions than it gives 2, and a num above
   2147483647 gives 2 before the read) and sends frames of 100. */
MH_API uint16_t tob_hcmp_fifo_set_mode(uint16_t ConnectNo, uint16_t hcmp, uint16_t fifo_mode);
/* An empty reply gives 18, a reply of more than one byte 100; fifo_mode is stored on success only. */
MH_API uint16_t tob_hcmp_fifo_get_mode(uint16_t ConnectNo, uint16_t hcmp, uint16_t* fifo_mode);
/* A list of one word (an empty one gives 18, more 2); stored on success only. A null
 * remained_points gives 2 with its log line.
 * remained_points holds 1 entries. */
MH_API uint16_t tob_hcmp_fifo_get_state(uint16_t ConnectNo, uint16_t hcmp, int32_t* remained_points);
/* cmp_pos holds num entries. */
MH_API uint16_t tob_hcmp_fifo_add_point_unit(uint16_t ConnectNo, uint16_t hcmp, uint16_t num, const double* cmp_pos);
MH_API uint16_t tob_hcmp_fifo_clear_points(uint16_t ConnectNo, uint16_t hcmp);
/* cmp_pos holds num entries. */
MH_API uint16_t tob_hcmp_fifo_add_table(uint16_t ConnectNo, uint16_t hcmp, uint32_t num, const double* cmp_pos);
MH_API uint16_t tob_cmp_fifo_set_hcmp2d_pos_ratio(uint16_t ConnectNo, uint16_t Crd, uint16_t hcmp2d, double xpos_ratio,
                                                  double ypos_ratio);
/* Both ratios are required; a reply of other than 16 bytes gives 18 (shorter) or 100 (longer)
   with nothing stored. */
MH_API uint16_t tob_cmp_fifo_get_hcmp2d_pos_ratio(uint16_t ConnectNo, uint16_t Crd, uint16_t hcmp2d, double* xpos_ratio,
                                                  double* ypos_ratio);
/* Wafer measurement: count samples from start_pos at interval along the axis, fetched afterwards
   as (position, value) pairs in batches. The arrays must hold the count given to
   tob_wafer_meas_add_point; a controller that sends more pairs than a measurement holds (65535)
   ends the read with 18, the pairs before stay. */
MH_API uint16_t tob_wafer_meas_compare_config(uint16_t ConnectNo, uint16_t axis, uint16_t enable, uint16_t source,
                                              uint16_t mode);
MH_API uint16_t tob_wafer_meas_clear_point(uint16_t ConnectNo);
MH_API uint16_t tob_wafer_meas_add_point(uint16_t ConnectNo, double start_pos, double interval, uint16_t count);
/* positions holds 65535 entries. values holds 65535 entries. */
MH_API uint16_t tob_wafer_meas_get_value(uint16_t ConnectNo, int64_t* positions, int32_t* values);
/* ---- end of the compare FIFO and wafer block ---- */

/* ---- Fieldbus counts and PDO buffers ----
 * Input and output counts of the controller: each optional, 0xFFFF when its read fails; always
 * returns 0. */
MH_API uint16_t tob_get_total_ionum(uint16_t ConnectNo, uint16_t* TotalIn, uint16_t* TotalOut);
/* Analog input and output counts of the controller itself; each optional. A failed read returns
 * its status with both counts 0; a reply without both count bytes gives 18 with the counts as they
 * were. */
MH_API uint16_t tob_get_total_adcnum(uint16_t ConnectNo, uint16_t* adcnum, uint16_t* dacnum);
/* PDO buffers: an axis in PDO buffer mode plays out the 32-bit words put into its buffer on the
 * controller. The multi-axis calls address the axes of AxisList by (axis & 63); AxisState[i] gets
 * whether the controller acted on AxisList[i] (all 0 after a failure). Every call is logged. */
MH_API uint16_t tob_pdo_buffer_enter(uint16_t ConnectNo, uint16_t axis);
MH_API uint16_t tob_pdo_buffer_stop(uint16_t ConnectNo, uint16_t axis);
MH_API uint16_t tob_pdo_buffer_clear(uint16_t ConnectNo, uint16_t axis);
/* Up to four run-state values, each optional; more than four gives 2. */
MH_API uint16_t tob_pdo_buffer_run_state(uint16_t ConnectNo, uint16_t axis, int32_t* State1, int32_t* State2,
                                         int32_t* State3, int32_t* State4);
/* DataCount outside 0 to 256 gives 2.
 * pData holds DataCount entries. */
MH_API uint16_t tob_pdo_buffer_add_data(uint16_t ConnectNo, uint16_t axis, int32_t DataCount, const int32_t* pData);
/* AxisState[i] receives bit (AxisList[i] & 63) of the controller's 8-byte result mask. A reply
   without the whole mask gives 18, one with more than the mask 100; after any failure of the
   command every AxisState entry is 0 (so for the pause and stop forms). The axes travel as bytes:
   an AxisList entry above 255 gives 2 with nothing sent. A connection number above 254, a null
   list or such an entry leaves AxisState as it was. AxisList holds AxisNum entries. AxisState
   holds AxisNum entries. */
MH_API uint16_t tob_pdo_buffer_start_multi(uint16_t ConnectNo, uint16_t AxisNum, const uint16_t* AxisList,
                                           int16_t* AxisState);
/* As tob_pdo_buffer_start_multi: every AxisState entry is 0 after a failure.
   AxisList holds AxisNum entries. AxisState holds AxisNum entries. */
MH_API uint16_t tob_pdo_buffer_pause_multi(uint16_t ConnectNo, uint16_t AxisNum, const uint16_t* AxisList,
                                           int16_t* AxisState);
/* As tob_pdo_buffer_start_multi: every AxisState entry is 0 after a failure.
   AxisList holds AxisNum entries. AxisState holds AxisNum entries. */
MH_API uint16_t tob_pdo_buffer_stop_multi(uint16_t ConnectNo, uint16_t AxisNum, const uint16_t* AxisList,
                                          int16_t* AxisState);
/* The same words into the buffer of every listed axis; DataCount outside 0 to 506 gives 2, and so
 * does an AxisList entry above 255 (the axes travel as bytes), with nothing sent.
 * AxisList holds AxisNum entries. pData holds DataCount entries. */
MH_API uint16_t tob_pdo_buffer_add_data_multi(uint16_t ConnectNo, uint16_t AxisNum, const uint16_t* AxisList,
                                              int32_t DataCount, const int32_t* pData);
/* Servo on or off: by the servo-on pin (active low) on a controller without fieldbus, else by
 * the drive's enable on the bus. */
MH_API uint16_t tob_set_sevon_enable(uint16_t ConnectNo, uint16_t axis, uint16_t flag);
/* flag: 1 when the servo is on (controller without fieldbus), else the servo-on pin as read.
 * A pin read that fails returns its status (18 for a reply without the pin byte) with flag left
 * as it was; 0 for a bad connection number, flag untouched. */
MH_API uint16_t tob_get_sevon_enable(uint16_t ConnectNo, uint16_t axis, uint16_t* flag);
/* ---- end of the fieldbus counts and PDO buffers ---- */
/* ---- Homing ----
   Home mode, speeds and profile, the search and its result, the origin and index-pulse signals,
   the limit switch as origin, the inputs that confirm the end of homing, the offset applied
   afterwards and the extra encoder. Axes beyond the controller's own take home mode, profile,
   search and origin logic from the extension. The getters of single settings return 0 and mark a
   failed read in the value: 255 for a byte setting, 0xFFFF for ez_count, 4294967 for speeds. */
/* vel_mode is sent as thousandths for the controller's local axes (negative, NaN or too large
   gives 2); home_mode is stored plus 1 in a 16-bit field, so on the controller's own axes a
   home_mode of 0xFFFF gives 2 with nothing sent. */
MH_API uint16_t tob_set_homemode(uint16_t ConnectNo, uint16_t axis, uint16_t home_dir, double vel_mode,
                                 uint16_t home_mode, uint16_t pos_source);
/* The home mode (from the older parameter on a controller that answers 21510 to the newer one),
   the direction and, for the controller's local axes, the speed mode and the position source are
   read in turn: the first failed read ends the call with its status and writes nothing. vel_mode
   is read in whole units; other axes give vel_mode 0.0 and pos_source 0. */
MH_API uint16_t tob_get_homemode(uint16_t ConnectNo, uint16_t axis, uint16_t* home_dir, double* vel_mode,
                                 uint16_t* mode, uint16_t* pos_source);
/* home_speed above 0 and at most 4294967, else 2. tob_get_homespeed_unit: a failed read gives
 * home_speed 4294967.0, and the call returns 0. */
MH_API uint16_t tob_set_homespeed_unit(uint16_t ConnectNo, uint16_t axis, double home_speed);
MH_API uint16_t tob_get_homespeed_unit(uint16_t ConnectNo, uint16_t axis, double* home_speed);
MH_API uint16_t tob_set_home_profile_unit(uint16_t ConnectNo, uint16_t axis, double Low_Vel, double High_Vel,
                                          double Tacc, double Tdec);
/* Written only on success. The controller's reply must carry the whole profile (fewer values
   than the form holds: 18, outputs untouched). */
MH_API uint16_t tob_get_home_profile_unit(uint16_t ConnectNo, uint16_t axis, double* Low_Vel, double* High_Vel,
                                          double* Tacc, double* Tdec);
/* 4 while the axis moves. */
MH_API uint16_t tob_home_move(uint16_t ConnectNo, uint16_t axis);
/* state: 1 once the search has ended. */
MH_API uint16_t tob_get_home_result(uint16_t ConnectNo, uint16_t axis, uint16_t* state);
/* axis 255 sets every axis; filter is not sent: filter passes NaN and infinities. */
MH_API uint16_t tob_set_home_pin_logic(uint16_t ConnectNo, uint16_t axis, uint16_t org_logic, double filter);
/* filter reads 0. A failed read gives org_logic 255 and filter 0.0, and the call returns 0. */
MH_API uint16_t tob_get_home_pin_logic(uint16_t ConnectNo, uint16_t axis, uint16_t* org_logic, double* filter);
/* The mode, then the logic. Each setting is sent whatever the earlier writes answered; returns
 * the first failure. filter is not sent: filter passes NaN and infinities.
 * tob_get_ez_count: a failed read gives ez_count 0xFFFF, and the call returns 0.
 * tob_get_ez_mode: a failed read gives ez_logic 255, ez_mode 255 and filter 0.0, and the call
 * returns 0. */
MH_API uint16_t tob_set_ez_mode(uint16_t ConnectNo, uint16_t axis, uint16_t ez_logic, uint16_t ez_mode, double filter);
MH_API uint16_t tob_get_ez_mode(uint16_t ConnectNo, uint16_t axis, uint16_t* ez_logic, uint16_t* ez_mode,
                                double* filter);
MH_API uint16_t tob_set_ez_count(uint16_t ConnectNo, uint16_t axis, uint16_t ez_count);
MH_API uint16_t tob_get_ez_count(uint16_t ConnectNo, uint16_t axis, uint16_t* ez_count);
/* The origin signal from the axis's own origin (type 0), positive limit (1) or negative limit (2)
   input, through tob_set_axis_io_map; any other type changes nothing and returns 0. */
MH_API uint16_t tob_set_el_home(uint16_t ConnectNo, uint16_t axis, uint16_t type);
MH_API uint16_t tob_set_el_ret_deviation_unit(uint16_t ConnectNo, uint16_t axis, uint16_t enable, double deviation);
/* Written only on success. */
MH_API uint16_t tob_get_el_ret_deviation_unit(uint16_t ConnectNo, uint16_t axis, uint16_t* enable, double* deviation);
MH_API uint16_t tob_set_ez_map_input(uint16_t ConnectNo, uint16_t axis, uint16_t enable, uint16_t mode, uint16_t index,
                                     uint16_t sub_index);
/* Written only on success. */
MH_API uint16_t tob_get_ez_map_input(uint16_t ConnectNo, uint16_t axis, uint16_t* enable, uint16_t* mode,
                                     uint16_t* index, uint16_t* sub_index);
MH_API uint16_t tob_set_home_finish_map(uint16_t ConnectNo, uint16_t axis, uint16_t enable, uint16_t mode,
                                        uint16_t index, uint16_t sub_index, uint16_t bit_index, uint16_t bit_logic);
/* Written only on success; an output not given makes the call return 2 before anything is sent,
   without a log line. */
MH_API uint16_t tob_get_home_finish_map(uint16_t ConnectNo, uint16_t axis, uint16_t* enable, uint16_t* mode,
                                        uint16_t* index, uint16_t* sub_index, uint16_t* bit_index, uint16_t* bit_logic);
MH_API uint16_t tob_set_home_position_unit(uint16_t ConnectNo, uint16_t axis, uint16_t enable, double position);
/* Written only on success; enable may be null. */
MH_API uint16_t tob_get_home_position_unit(uint16_t ConnectNo, uint16_t axis, uint16_t* enable, double* position);
/* The extra encoder calls write no log line. The mode is a parameter indexed by the axis with
   bit 7 set (the extra encoder's mark), so the axis travels in seven bits: an axis above 127
   gives 2 and nothing is sent (the getter then writes no output). */
MH_API uint16_t tob_set_extra_encoder_mode(uint16_t ConnectNo, uint16_t axis, uint16_t mode);
/* reserved reads 0. Returns 0. A failed read gives mode 255 and reserved 0, and the call returns
 * 0. */
MH_API uint16_t tob_get_extra_encoder_mode(uint16_t ConnectNo, uint16_t axis, uint16_t* mode, uint16_t* reserved);
/* Older controllers take value x 1000 in 32 bits: a product beyond them gives 2, nothing sent. */
MH_API uint16_t tob_set_extra_encoder(uint16_t ConnectNo, uint16_t axis, int32_t value);
/* Written only when the read succeeds. Returns 0. */
MH_API uint16_t tob_get_extra_encoder(uint16_t ConnectNo, uint16_t axis, int32_t* value);
/* ---- end of the homing block ---- */

/* ---- Axis signals and IO map ----
   An axis signal (IoType; 2 is the origin) taken from another input: MapIoType 0, 1, 2 are the
   axis's positive limit, negative limit and origin inputs, 3 to 8 other kinds of input, numbered
   by MapIoIndex; Filter in seconds. */
/* MapIoType above 8 gives 2 without a log line; a Filter that is negative or too large gives 2.
   Below the IO-map feature level the map index travels in one byte: an index above 255 gives 2
   rather than naming another input. */
MH_API uint16_t tob_set_axis_io_map(uint16_t ConnectNo, uint16_t axis, uint16_t IoType, uint16_t MapIoType,
                                    uint16_t MapIoIndex, double Filter);
/* A map code without a MapIoType gives the default input of the signal (an IoType above 7 keeps
 *MapIoType as it was). The outputs read 0 when the command fails (a short reply leaves them as
 * they were). */
MH_API uint16_t tob_get_axis_io_map(uint16_t ConnectNo, uint16_t axis, uint16_t IoType, uint16_t* MapIoType,
                                    uint16_t* MapIoIndex, double* Filter);
/* The signal modes: the setting in the low byte of an axis parameter (a setting above 255 gives
   2 and nothing is sent); axis 255 sets every axis
   where stated. ALM, EL and EMG of an axis beyond the controller's own go to the extension (255
   never does). Getters return 0 and mark a failed read: 255 for a byte setting, -1 for the latch
   stop time, 4294967.295 for the decelerate-stop time and distance; they skip null outputs (a
   null output's parameter is not read). */
/* axis 255: every axis. alm_action is not sent to the controller. */
MH_API uint16_t tob_set_alm_mode(uint16_t ConnectNo, uint16_t axis, uint16_t enable, uint16_t alm_logic,
                                 uint16_t alm_action);
/* alm_action is left as it is for the controller's own axes. A failed read gives
 * enable 255 and alm_logic 255, and the call returns 0. */
MH_API uint16_t tob_get_alm_mode(uint16_t ConnectNo, uint16_t axis, uint16_t* enable, uint16_t* alm_logic,
                                 uint16_t* alm_action);
/* axis 255: every axis. Each value above 3 gives 2. tob_get_el_mode: a failed read gives enable
 * 255, el_logic 255 and el_mode 255, and the call returns 0. */
MH_API uint16_t tob_set_el_mode(uint16_t ConnectNo, uint16_t axis, uint16_t enable, uint16_t el_logic,
                                uint16_t el_mode);
MH_API uint16_t tob_get_el_mode(uint16_t ConnectNo, uint16_t axis, uint16_t* enable, uint16_t* el_logic,
                                uint16_t* el_mode);
/* axis 255: every axis. tob_get_emg_mode: a failed read gives enable 255 and emg_logic 255, and
 * the call returns 0.
 * tob_get_inp_mode: a failed read gives enable 255 and inp_logic 255, and the call returns 0. */
MH_API uint16_t tob_set_emg_mode(uint16_t ConnectNo, uint16_t axis, uint16_t enable, uint16_t emg_logic);
MH_API uint16_t tob_get_emg_mode(uint16_t ConnectNo, uint16_t axis, uint16_t* enable, uint16_t* emg_logic);
MH_API uint16_t tob_set_inp_mode(uint16_t ConnectNo, uint16_t axis, uint16_t enable, uint16_t inp_logic);
MH_API uint16_t tob_get_inp_mode(uint16_t ConnectNo, uint16_t axis, uint16_t* enable, uint16_t* inp_logic);
/* Both settings are sent whatever the first write answered; returns the first failure (9 for a
   bad connection number; 2 with nothing sent for a setting above 255) and writes no log line. */
MH_API uint16_t tob_set_rdy_mode(uint16_t ConnectNo, uint16_t axis, uint16_t enable, uint16_t rdy_logic);
/* Writes no log line. A failed read gives enable 255 and rdy_logic 255, and the call returns 0. */
MH_API uint16_t tob_get_rdy_mode(uint16_t ConnectNo, uint16_t axis, uint16_t* enable, uint16_t* rdy_logic);
/* ltc_mode and filter are not sent: filter passes NaN and infinities. */
MH_API uint16_t tob_set_ltc_mode(uint16_t ConnectNo, uint16_t axis, uint16_t ltc_logic, uint16_t ltc_mode,
                                 double filter);
/* ltc_mode and filter read 0. A failed read gives ltc_logic 255, ltc_mode 0 and filter 0.0, and
 * the call returns 0. */
MH_API uint16_t tob_get_ltc_mode(uint16_t ConnectNo, uint16_t axis, uint16_t* ltc_logic, uint16_t* ltc_mode,
                                 double* filter);
/* A failing write is returned without a log line. tob_get_io_dstp_mode: a failed read gives enable
 * 255 and logic 255, and the call returns 0.
 * tob_get_latch_stop_time: a failed read gives time -1, and the call returns 0. */
MH_API uint16_t tob_set_latch_stop_time(uint16_t ConnectNo, uint16_t axis, int32_t time);
MH_API uint16_t tob_get_latch_stop_time(uint16_t ConnectNo, uint16_t axis, int32_t* time);
MH_API uint16_t tob_set_io_dstp_mode(uint16_t ConnectNo, uint16_t axis, uint16_t enable, uint16_t logic);
MH_API uint16_t tob_get_io_dstp_mode(uint16_t ConnectNo, uint16_t axis, uint16_t* enable, uint16_t* logic);
/* time in seconds, sent as milliseconds; negative, NaN or too large gives 2.
 * tob_get_dec_stop_time: a failed read gives time 4294967.295, and the call returns 0. */
MH_API uint16_t tob_set_dec_stop_time(uint16_t ConnectNo, uint16_t axis, double time);
MH_API uint16_t tob_get_dec_stop_time(uint16_t ConnectNo, uint16_t axis, double* time);
/* dist sent as thousandths; negative, NaN or too large gives 2. tob_get_dec_stop_dist_unit: a
 * failed read gives dist 4294967.295, and the call returns 0. */
MH_API uint16_t tob_set_dec_stop_dist_unit(uint16_t ConnectNo, uint16_t axis, double dist);
MH_API uint16_t tob_get_dec_stop_dist_unit(uint16_t ConnectNo, uint16_t axis, double* dist);
/* The pins. The plain readers return the pin level itself (0 when the read fails, 9 for a bad
   connection number); the _ex readers return the status and store the level. An EtherCAT or
   RTEX controller reports servo-on inverted, which tob_read_sevon_pin_ex corrects. None of the
   readers writes a log line. */
MH_API uint16_t tob_read_elp_pin(uint16_t ConnectNo, uint16_t axis);
MH_API uint16_t tob_read_eln_pin(uint16_t ConnectNo, uint16_t axis);
MH_API uint16_t tob_read_org_pin(uint16_t ConnectNo, uint16_t axis);
MH_API uint16_t tob_read_emg_pin(uint16_t ConnectNo, uint16_t axis);
MH_API uint16_t tob_read_alarm_pin(uint16_t ConnectNo, uint16_t axis);
MH_API uint16_t tob_read_rdy_pin(uint16_t ConnectNo, uint16_t axis);
MH_API uint16_t tob_read_inp_pin(uint16_t ConnectNo, uint16_t axis);
MH_API uint16_t tob_read_ez_pin(uint16_t ConnectNo, uint16_t axis);
MH_API uint16_t tob_read_sevon_pin(uint16_t ConnectNo, uint16_t axis);
MH_API uint16_t tob_read_erc_pin(uint16_t ConnectNo, uint16_t axis);
MH_API uint16_t tob_read_sen_pin(uint16_t ConnectNo, uint16_t axis);
MH_API uint16_t tob_read_elp_pin_ex(uint16_t ConnectNo, uint16_t axis, uint16_t* value);
MH_API uint16_t tob_read_eln_pin_ex(uint16_t ConnectNo, uint16_t axis, uint16_t* value);
MH_API uint16_t tob_read_org_pin_ex(uint16_t ConnectNo, uint16_t axis, uint16_t* value);
MH_API uint16_t tob_read_emg_pin_ex(uint16_t ConnectNo, uint16_t axis, uint16_t* value);
MH_API uint16_t tob_read_alarm_pin_ex(uint16_t ConnectNo, uint16_t axis, uint16_t* value);
MH_API uint16_t tob_read_rdy_pin_ex(uint16_t ConnectNo, uint16_t axis, uint16_t* value);
MH_API uint16_t tob_read_inp_pin_ex(uint16_t ConnectNo, uint16_t axis, uint16_t* value);
MH_API uint16_t tob_read_ez_pin_ex(uint16_t ConnectNo, uint16_t axis, uint16_t* value);
MH_API uint16_t tob_read_sevon_pin_ex(uint16_t ConnectNo, uint16_t axis, uint16_t* value);
MH_API uint16_t tob_read_erc_pin_ex(uint16_t ConnectNo, uint16_t axis, uint16_t* value);
MH_API uint16_t tob_write_sevon_pin(uint16_t ConnectNo, uint16_t axis, uint16_t on_off);
MH_API uint16_t tob_write_erc_pin(uint16_t ConnectNo, uint16_t axis, uint16_t on_off);
MH_API uint16_t tob_write_sen_pin(uint16_t ConnectNo, uint16_t axis, uint16_t on_off);
/* Exact stop on up to 32 inputs (more give 2 without a log line); ioNum 0 sends nothing and
   returns 0. ioList holds ioNum entries. Input numbers travel in one byte: one above 255 gives 2,
   nothing sent (in both calls). */
MH_API uint16_t tob_set_io_exactstop(uint16_t ConnectNo, uint16_t axis, uint16_t ioNum, const uint16_t* ioList,
                                     uint16_t enable, uint16_t valid_logic, uint16_t action, uint16_t move_dir);
/* The same with a type and a logic per input; ioNum 0 still sends empty lists.
   ioList holds ioNum entries. ioTypeList holds ioNum entries. ioLogicList holds ioNum entries. */
MH_API uint16_t tob_set_io_exactstop_ex(uint16_t ConnectNo, uint16_t axis, uint16_t ioNum, const uint16_t* ioList,
                                        const uint16_t* ioTypeList, const uint16_t* ioLogicList, uint16_t enable,
                                        uint16_t action, uint16_t move_dir);
MH_API uint16_t tob_set_sinp_param_unit(uint16_t ConnectNo, uint16_t axis, uint16_t enable, double inp_error,
                                        double inp_time_s);
/* The outputs read 0 when the command fails (a short reply leaves them as they were). */
MH_API uint16_t tob_get_sinp_param_unit(uint16_t ConnectNo, uint16_t axis, uint16_t* enable, double* inp_error,
                                        double* inp_time_s);
MH_API uint16_t tob_set_axis_err_band_unit(uint16_t ConnectNo, uint16_t axis, double err_band, uint16_t set_cycle);
/* The outputs read 0 when the command fails (a short reply leaves them as they were). */
MH_API uint16_t tob_get_axis_err_band_unit(uint16_t ConnectNo, uint16_t axis, double* err_band, uint16_t* set_cycle);
/* ---- end of the axis signal block ---- */

/* ---- Axis protection and compensation ----
   The host's in-position check, the pulse and encoder count comparison, leadscrew tables,
   interpolation compensation, extended readings, the position range limit, the modulo profile,
   tangential following, a delayed output reversal and the soft-start point move. */
/* factor and error band of the host's in-position check; 9 for a bad connection or axis. */
MH_API uint16_t tob_set_factor_error_unit(uint16_t ConnectNo, uint16_t axis, double factor, double error);
MH_API uint16_t tob_get_factor_error_unit(uint16_t ConnectNo, uint16_t axis, double* factor, double* error);
/* 1 when, within 100 ms, the command position (mode 0) or the encoder position times the factor
   (mode 1) comes within the error band of the target, compared in whole units; 0 otherwise and for
   every failure, also while another check of the same axis runs. Writes no log line. */
MH_API uint16_t tob_check_done_pos(uint16_t ConnectNo, uint16_t axis, uint16_t mode);
MH_API uint16_t tob_check_success_pulse(uint16_t ConnectNo, uint16_t axis);
MH_API uint16_t tob_check_success_encoder(uint16_t ConnectNo, uint16_t axis);
MH_API uint16_t tob_set_pulse_encoder_count_error_unit(uint16_t ConnectNo, uint16_t axis, double error);
/* Written only when the read succeeds. Returns 0. */
MH_API uint16_t tob_get_pulse_encoder_count_error_unit(uint16_t ConnectNo, uint16_t axis, double* error);
/* Returns the controller's count-error state (0: no error), or 10000 + the status of a failed
   command (10002 for a null pulse_error or encoder_error, with nothing sent; 0xFFFF where the sum
   passes 16 bits); 0 for a bad connection number. */
MH_API uint16_t tob_check_pulse_encoder_count_error_unit(uint16_t ConnectNo, uint16_t axis, double* pulse_error,
                                                         double* encoder_error);
MH_API uint16_t tob_set_encoder_count_error_action_config(uint16_t ConnectNo, uint16_t mode, uint16_t action);
/* The outputs read 0 when the command fails (a short reply leaves them as they were). */
MH_API uint16_t tob_get_encoder_count_error_action_config(uint16_t ConnectNo, uint16_t* mode, uint16_t* action);
MH_API uint16_t tob_enable_leadscrew_comp(uint16_t ConnectNo, uint16_t axis, uint16_t enable);
/* n values per table, at most 504 (more give 2); the positive table first, the negative one after
   it succeeded. pCompPos holds n entries. pCompNeg holds n entries. */
MH_API uint16_t tob_set_leadscrew_comp_config_unit(uint16_t ConnectNo, uint16_t axis, uint16_t n, double startpos,
                                                   double lenpos, const double* pCompPos, const double* pCompNeg);
/* Stores no more values than the reply carries. pCompPos holds 504 entries. pCompNeg holds 504 entries. */
MH_API uint16_t tob_get_leadscrew_comp_config_unit(uint16_t ConnectNo, uint16_t axis, uint16_t* n, double* startpos,
                                                   double* lenpos, double* pCompPos, double* pCompNeg);
/* comp_value and comp_time sent as thousandths; values that do not fit give 2. */
MH_API uint16_t tob_set_interp_compensation(uint16_t ConnectNo, uint16_t axis, double comp_value, double comp_time);
/* A failed read gives -0.001. Returns 0. */
MH_API uint16_t tob_get_interp_compensation(uint16_t ConnectNo, uint16_t axis, double* comp_value, double* comp_time);
/* 0 without a command for a bad connection or axis; written only on success. */
MH_API uint16_t tob_get_position_ex_unit(uint16_t ConnectNo, uint16_t axis, double* position);
MH_API uint16_t tob_get_encoder_ex_unit(uint16_t ConnectNo, uint16_t axis, double* encoder);
MH_API uint16_t tob_set_position_range_limit(uint16_t ConnectNo, uint16_t Axis, uint16_t enable);
/* 255 when the read fails. Logged only where every call is logged (a refused call too). */
MH_API uint16_t tob_get_position_range_limit(uint16_t ConnectNo, uint16_t Axis, uint16_t* enable);
MH_API uint16_t tob_set_modulo_profile(uint16_t ConnectNo, uint16_t axis, uint16_t enable, double Modulo_Vel);
/* The reply counts up to 3 words (enable, then Modulo_Vel in two): a count above 3 gives 2, a
 * smaller count is taken with zeros for the words it leaves out. */
MH_API uint16_t tob_get_modulo_profile(uint16_t ConnectNo, uint16_t axis, uint16_t* enable, double* Modulo_Vel);
MH_API uint16_t tob_set_tangent_follow(uint16_t ConnectNo, uint16_t crd, uint16_t axis, uint8_t follow_mode,
                                       uint8_t dir, double angle);
/* Written only on success. */
MH_API uint16_t tob_get_tangent_follow_param(uint16_t ConnectNo, uint16_t crd, uint16_t* axis, uint16_t* follow_mode,
                                             uint16_t* dir, double* angle);
MH_API uint16_t tob_disable_follow_move(uint16_t ConnectNo, uint16_t follow);
/* Times in seconds, sent as milliseconds. */
MH_API uint16_t tob_set_outbit_delay_reverse(uint16_t ConnectNo, uint16_t channel, uint16_t outbit, uint16_t outlevel,
                                             double outtime, uint16_t outmode, uint16_t outlevel2, uint16_t outmode2,
                                             double outtime2);
/* delay_time in seconds, sent x 1000 as a 64-bit float (milliseconds); a delay whose milliseconds
   are not finite gives 2 and sends nothing. No check that the axis is idle or known. */
MH_API uint16_t tob_pmove_extern_softstart_unit(uint16_t ConnectNo, uint16_t axis, double MidPos, double TargetPos,
                                                double start_Vel, double Max_Vel, double stop_Vel, double delay_time,
                                                double Max_Vel2, double stop_vel2, double acc_time, double dec_time,
                                                double smooth_time, uint16_t posi_mode);
MH_API uint16_t tob_t_pmove_extern_softstart_unit(uint16_t ConnectNo, uint16_t axis, double MidPos, double TargetPos,
                                                  double start_Vel, double Max_Vel, double stop_Vel, double delay_time,
                                                  double Max_Vel2, double stop_vel2, double acc_time, double dec_time,
                                                  uint16_t posi_mode);
/* ---- end of the axis protection block ---- */

/* ---- Latches and counters ----
   The axis latch of the latch input, the home latch and the EZ latch of each axis, the encoder
   counter settings, the numbered hardware latches with the axes they stop, and the soft latches
   on a general input bit. Mode getters return 0 and mark a failed read with 255; flag getters
   return the flag itself, 0 when the read fails. The home, EZ and axis latch mode getters,
   tob_get_counter_inmode and the getters of the numbered and soft latches (tob_ltc_get_* and
   tob_softltc_get_*) skip null outputs. */
MH_API uint16_t tob_set_homelatch_mode(uint16_t ConnectNo, uint16_t axis, uint16_t enable, uint16_t logic,
                                       uint16_t source);
MH_API uint16_t tob_get_homelatch_mode(uint16_t ConnectNo, uint16_t axis, uint16_t* enable, uint16_t* logic,
                                       uint16_t* source);
MH_API uint16_t tob_get_homelatch_flag(uint16_t ConnectNo, uint16_t axis);
MH_API uint16_t tob_reset_homelatch_flag(uint16_t ConnectNo, uint16_t axis);
/* One value for an axis below 64; for axis 255 one per controller axis (axes beyond those the
   controller counted at open read 0; a reply without a value for each counted axis gives 18 and
   stores nothing); nothing for axes 64 to 254. pos holds 64 entries. */
MH_API uint16_t tob_get_homelatch_value_unit(uint16_t ConnectNo, uint16_t axis, double* pos);
/* all_enable 2 latches every axis, 0 does not; any other value gives 2. triger_chunnel is not sent.
 * The all-axes switch is kept under the axis's low byte: an axis above 255 gives 2 with nothing
 * sent, here, in tob_get_latch_mode and in tob_set_counter_inmode and tob_get_counter_inmode,
 * whose setting is kept the same way (the getters then return 2 and store nothing). */
MH_API uint16_t tob_set_latch_mode(uint16_t ConnectNo, uint16_t axis, uint16_t all_enable, uint16_t latch_source,
                                   uint16_t triger_chunnel);
/* all_enable reads 2 only when the controller holds exactly 1, else 0. A failed read gives
 * all_enable 0 and latch_source 255, and the call returns 0. */
MH_API uint16_t tob_get_latch_mode(uint16_t ConnectNo, uint16_t axis, uint16_t* all_enable, uint16_t* latch_source);
/* As tob_get_homelatch_value_unit. pos holds 64 entries. tob_get_ezlatch_mode: a failed read gives
 * enable 255, logic 255 and source 255, and the call returns 0. */
MH_API uint16_t tob_get_latch_value_unit(uint16_t ConnectNo, uint16_t axis, double* pos);
MH_API uint16_t tob_get_latch_flag(uint16_t ConnectNo, uint16_t axis);
MH_API uint16_t tob_reset_latch_flag(uint16_t ConnectNo, uint16_t axis);
MH_API uint16_t tob_set_ezlatch_mode(uint16_t ConnectNo, uint16_t axis, uint16_t enable, uint16_t logic,
                                     uint16_t source);
MH_API uint16_t tob_get_ezlatch_mode(uint16_t ConnectNo, uint16_t axis, uint16_t* enable, uint16_t* logic,
                                     uint16_t* source);
MH_API uint16_t tob_get_ezlatch_flag(uint16_t ConnectNo, uint16_t axis);
MH_API uint16_t tob_reset_ezlatch_flag(uint16_t ConnectNo, uint16_t axis);
/* As tob_get_homelatch_value_unit. pos holds 64 entries. tob_get_counter_inmode: a failed read
 * gives mode 255, and the call returns 0.
 * tob_get_counter_reverse: a failed read gives reverse 255, and the call returns 0.
 * tob_get_extra_counter_reverse: a failed read gives reverse 255, and the call returns 0. */
MH_API uint16_t tob_get_ezlatch_value_unit(uint16_t ConnectNo, uint16_t axis, double* pos);
MH_API uint16_t tob_set_counter_inmode(uint16_t ConnectNo, uint16_t axis, uint16_t mode);
MH_API uint16_t tob_get_counter_inmode(uint16_t ConnectNo, uint16_t axis, uint16_t* mode);
MH_API uint16_t tob_set_counter_reverse(uint16_t ConnectNo, uint16_t axis, uint16_t reverse);
MH_API uint16_t tob_get_counter_reverse(uint16_t ConnectNo, uint16_t axis, uint16_t* reverse);
MH_API uint16_t tob_set_extra_counter_reverse(uint16_t ConnectNo, uint16_t axis, uint16_t reverse);
MH_API uint16_t tob_get_extra_counter_reverse(uint16_t ConnectNo, uint16_t axis, uint16_t* reverse);
MH_API uint16_t tob_ltc_set_mode(uint16_t ConnectNo, uint16_t latch, uint16_t ltc_mode, uint16_t ltc_source,
                                 double filter);
/* Written only on success: a reply short of the six bytes gives 18, one longer 100. */
MH_API uint16_t tob_ltc_get_mode(uint16_t ConnectNo, uint16_t latch, uint16_t* ltc_mode, uint16_t* ltc_logic,
                                 double* filter);
/* At most 63 axes; more, or no list, give 2 without a log line. axislist holds num entries. */
MH_API uint16_t tob_set_latch_stop_axis(uint16_t ConnectNo, uint16_t latch, uint16_t num, const uint16_t* axislist);
/* A list of more than 64 axes gives 100 and stores nothing. axislist holds 64 entries. A reply
 * with no entries gives num 0, and the call returns 0. */
MH_API uint16_t tob_get_latch_stop_axis(uint16_t ConnectNo, uint16_t latch, uint16_t* num, uint16_t* axislist);
MH_API uint16_t tob_ltc_set_source(uint16_t ConnectNo, uint16_t latch, uint16_t axis, uint16_t ltc_source);
/* The latch getters write their outputs only on success; a reply listing more than one value
   gives 2, an empty list 18. */
MH_API uint16_t tob_ltc_get_source(uint16_t ConnectNo, uint16_t latch, uint16_t axis, uint16_t* ltc_source);
MH_API uint16_t tob_ltc_reset(uint16_t ConnectNo, uint16_t latch);
MH_API uint16_t tob_ltc_get_number(uint16_t ConnectNo, uint16_t latch, uint16_t axis, int32_t* number);
MH_API uint16_t tob_ltc_get_value_unit(uint16_t ConnectNo, uint16_t latch, uint16_t axis, double* value);
MH_API uint16_t tob_softltc_set_mode(uint16_t ConnectNo, uint16_t latch, uint16_t ltc_enable, uint16_t ltc_mode,
                                     uint16_t ltc_inbit, uint16_t ltc_logic, double filter);
/* A failed read (18 for a reply short of the nine bytes, 100 for a longer one) leaves the outputs as they were. */
MH_API uint16_t tob_softltc_get_mode(uint16_t ConnectNo, uint16_t latch, uint16_t* ltc_enable, uint16_t* ltc_mode,
                                     uint16_t* ltc_inbit, uint16_t* ltc_logic, double* filter);
MH_API uint16_t tob_softltc_set_source(uint16_t ConnectNo, uint16_t latch, uint16_t axis, uint16_t ltc_source);
/* As the hardware latch getters: outputs written only on success; a reply listing more than one
   value gives 2, an empty list 18. */
MH_API uint16_t tob_softltc_get_source(uint16_t ConnectNo, uint16_t latch, uint16_t axis, uint16_t* ltc_source);
MH_API uint16_t tob_softltc_reset(uint16_t ConnectNo, uint16_t latch);
MH_API uint16_t tob_softltc_get_number(uint16_t ConnectNo, uint16_t latch, uint16_t axis, int32_t* number);
MH_API uint16_t tob_softltc_get_value_unit(uint16_t ConnectNo, uint16_t latch, uint16_t axis, double* value);
/* ---- end of the latch block ---- */

/* ---- Smoothed contours through the outside spline library ----
 * The points go to the spline library (its entry point: motionhost/bspline.h), loaded from the
 * program's directory at every call. Library or entry point missing: 24, nothing sent and
 * nothing written; the library's own failure is returned (low 16 bits). A SmoothPara that is
 * NaN or an infinity gives 2 in both calls before the library is called (nothing sent, nothing
 * written). Both calls hold the controller mutex "QXTOB_MUTEX" while they run and write no log
 * line. pPosZ may be null when the library takes plane contours. */
/* The library's segments go into the list of Crd in frames of 30; AxisNum above 12 gives 2, and
 * so do a ContourPara that is NaN or an infinity (before the library is called) and a segment
 * count outside 0 to 500 (nothing is sent).
 * AxisList holds AxisNum entries. pPosX, pPosY and pPosZ hold PosNum entries. */
MH_API uint16_t tob_conti_smooth_contour_unit(uint16_t ConnectNo, uint16_t Crd, uint16_t AxisNum,
                                              const uint16_t* AxisList, uint16_t PosNum, const double* pPosX,
                                              const double* pPosY, const double* pPosZ, double ContourPara,
                                              double SmoothPara, int32_t mark);
/* No controller needed; pCurveValue receives the curve's value (pCurveZ may be null).
 * pPosX, pPosY and pPosZ hold PosNum entries. pCurveX, pCurveY and pCurveZ hold 500 entries. */
MH_API uint16_t tob_get_conti_smooth_contour_curve(uint16_t PosNum, const double* pPosX, const double* pPosY,
                                                   const double* pPosZ, double SmoothPara, double* pCurveX,
                                                   double* pCurveY, double* pCurveZ, double* pCurveValue);
/* ---- end of the smoothed contour block ---- */

/* ---- host sockets and the controller's serial pass-through ---- */
/* Plain TCP sockets on this computer, independent of any controller connection; they write no
   log line. A socket handle is valid from the init that returned it until its tob_eth_close;
   any other value (negative, closed, or a descriptor the library did not open) gives -1 and is
   left untouched. At most 64 are open at once: a further init opens nothing.
   tob_eth_server_init listens on port (every local address, or the one the environment variable
   MOTIONHOST_ETH_SERVER_ADDR names), waits without limit for the first client from anywhere,
   stores its socket in sock and closes the listener: 0, or -3 when nothing was accepted (also
   when the port cannot be bound, or 64 sockets are open), -1 for a null sock. */
MH_API int32_t tob_eth_server_init(uint16_t port, int32_t* sock);
/* Connects to ip (dotted IPv4 text) and port: 0 with the socket stored in sock, or -1 (bad
   address, refused, 64 sockets open, a null ip or sock) with nothing left open. ip holds 15 characters (read no
   further than them and the byte after them). */
MH_API int32_t tob_eth_client_init(const char* ip, uint16_t port, int32_t* sock);
/* One send of len bytes: the count sent, or -1 (also when the peer has gone, the process getting no
   signal, and for a null data with len above 0). data holds len bytes. */
MH_API int32_t tob_eth_send(int32_t sock, int32_t len, const char* data);
/* One receive of at most size bytes, blocking until something arrives: the count, 0 when the
   peer closed or the socket was closed meanwhile, or -1 (also for a null buf). buf holds size
   bytes. */
MH_API int32_t tob_eth_recv(int32_t sock, int32_t size, char* buf);
/* Shuts the socket down (a call blocked on it returns) and closes it: 0, or -1. */
MH_API int32_t tob_eth_close(int32_t sock);
/* The controller's serial port com: its mode (the controller defines the values). */
MH_API uint16_t tob_com_set_mode(uint16_t ConnectNo, uint16_t com, uint16_t mode);
/* Reads at most len (up to 512) bytes the port received; their number goes to count (optional,
   0 on failure). More than 512 gives 2, more bytes in the reply than len gives 100.
   buf holds len bytes. */
MH_API uint16_t tob_com_read(uint16_t ConnectNo, uint16_t com, uint16_t len, uint8_t* buf, int32_t* count);
/* Sends len (up to 512) bytes out of the port; the controller's answer, if any, goes to reply
   (optional). More than 512 gives 2. An answer of more than 512 bytes gives 100 with reply
   untouched. data holds len bytes. reply holds 512 bytes. */
MH_API uint16_t tob_com_write(uint16_t ConnectNo, uint16_t com, uint16_t len, const uint8_t* data, uint8_t* reply);
/* ---- end of the host sockets block ---- */

/* ---- RTCP kinematics ---- */
/* The kinematic model of coordinate system Crd of a five-axis machine, held and evaluated by the
   controller; values pass through unchanged (a value that is not finite gives 2, nothing sent).
   Crd is 0 to 15: a Crd above 15 gives 2 with nothing sent (nor any position read), and the call
   is logged. Getters need every output pointer and write them only on success; a reply shorter
   than its values gives 18. */
MH_API uint16_t tob_rtcp_set_kinematic_type(uint16_t ConnectNo, uint16_t Crd, uint16_t machine_type);
MH_API uint16_t tob_rtcp_get_kinematic_type(uint16_t ConnectNo, uint16_t Crd, uint16_t* machine_type);
MH_API uint16_t tob_rtcp_set_enable(uint16_t ConnectNo, uint16_t Crd, uint16_t enable);
MH_API uint16_t tob_rtcp_get_enable(uint16_t ConnectNo, uint16_t Crd, uint16_t* enable);
MH_API uint16_t tob_rtcp_set_position_type(uint16_t ConnectNo, uint16_t Crd, uint16_t position_type);
MH_API uint16_t tob_rtcp_get_position_type(uint16_t ConnectNo, uint16_t Crd, uint16_t* position_type);
/* a_offset holds 3 entries. */
MH_API uint16_t tob_rtcp_set_vector_a(uint16_t ConnectNo, uint16_t Crd, const double* a_offset);
/* a_offset holds 3 entries. */
MH_API uint16_t tob_rtcp_get_vector_a(uint16_t ConnectNo, uint16_t Crd, double* a_offset);
/* b_offset holds 3 entries. */
MH_API uint16_t tob_rtcp_set_vector_b(uint16_t ConnectNo, uint16_t Crd, const double* b_offset);
/* b_offset holds 3 entries. */
MH_API uint16_t tob_rtcp_get_vector_b(uint16_t ConnectNo, uint16_t Crd, double* b_offset);
/* c_offset holds 3 entries. */
MH_API uint16_t tob_rtcp_set_vector_c(uint16_t ConnectNo, uint16_t Crd, const double* c_offset);
/* c_offset holds 3 entries. */
MH_API uint16_t tob_rtcp_get_vector_c(uint16_t ConnectNo, uint16_t Crd, double* c_offset);
MH_API uint16_t tob_rtcp_set_rotate_joint_offset(uint16_t ConnectNo, uint16_t Crd, double A, double B, double C);
MH_API uint16_t tob_rtcp_get_rotate_joint_offset(uint16_t ConnectNo, uint16_t Crd, double* A, double* B, double* C);
/* dir holds 5 entries. */
MH_API uint16_t tob_rtcp_set_joints_direction(uint16_t ConnectNo, uint16_t Crd, const int32_t* dir);
/* Stores all five directions on success only: a reply of fewer than five gives 18 and one of more
   than five 2, with dir as it was. dir holds 5 entries. */
MH_API uint16_t tob_rtcp_get_joints_direction(uint16_t ConnectNo, uint16_t Crd, int32_t* dir);
MH_API uint16_t tob_rtcp_set_tool_length(uint16_t ConnectNo, uint16_t Crd, double tool);
MH_API uint16_t tob_rtcp_get_tool_length(uint16_t ConnectNo, uint16_t Crd, double* tool);
MH_API uint16_t tob_rtcp_set_max_rotate_param(uint16_t ConnectNo, uint16_t Crd, double rotate_speed, double rotate_acc);
MH_API uint16_t tob_rtcp_get_max_rotate_param(uint16_t ConnectNo, uint16_t Crd, double* rotate_speed,
                                              double* rotate_acc);
MH_API uint16_t tob_rtcp_set_workpiece_mode(uint16_t ConnectNo, uint16_t Crd, uint16_t enable,
                                            uint16_t workpiece_index);
MH_API uint16_t tob_rtcp_get_workpiece_mode(uint16_t ConnectNo, uint16_t Crd, uint16_t* enable,
                                            uint16_t* workpiece_index);
/* offset holds 5 entries. */
MH_API uint16_t tob_rtcp_set_workpiece_offset(uint16_t ConnectNo, uint16_t Crd, uint16_t workpiece_index,
                                              const double* offset);
/* offset holds 5 entries. */
MH_API uint16_t tob_rtcp_get_workpiece_offset(uint16_t ConnectNo, uint16_t Crd, uint16_t workpiece_index,
                                              double* offset);
/* The conversions the controller computes; the output is written only on success.
   joint_pos holds 5 entries. pos holds 5 entries. */
MH_API uint16_t tob_rtcp_kinematics_forward(uint16_t ConnectNo, uint16_t Crd, const double* joint_pos, double* pos);
/* joint_pos holds 5 entries. pos holds 5 entries. */
MH_API uint16_t tob_rtcp_kinematics_forward_ex(uint16_t ConnectNo, uint16_t Crd, const double* joint_pos, double* pos);
/* axis_pos holds 5 entries. joint holds 5 entries. */
MH_API uint16_t tob_rtcp_kinematics_inverse(uint16_t ConnectNo, uint16_t Crd, const double* axis_pos, double* joint);
/* The encoder (actual) or command positions of the AxisNum (1 to 5) listed axes as joints, the
   others 0, converted by the forward kinematics; the axes are read as bytes, so an AxisList entry
   above 255 gives 2 before the first read. The command positions of an axis past the
   controller's own are the extension's: with no extension there, such an entry gives 2 before
   the first read. The joints go to tob_rtcp_kinematics_forward, whose status the call returns: a
   position read that is not finite gives 2 after the reads, as a joint that is not finite does
   there, and nothing is converted. AxisList holds AxisNum entries. actual_pos holds 5 entries. */
MH_API uint16_t tob_rtcp_get_actual_pos(uint16_t ConnectNo, uint16_t Crd, uint16_t AxisNum, const uint16_t* AxisList,
                                        double* actual_pos);
/* As tob_rtcp_get_actual_pos with the command positions: a position read that is not finite gives
   2 after the reads. AxisList holds AxisNum entries. command_pos holds 5 entries. */
MH_API uint16_t tob_rtcp_get_command_pos(uint16_t ConnectNo, uint16_t Crd, uint16_t AxisNum, const uint16_t* AxisList,
                                         double* command_pos);
/* ---- end of the RTCP block ---- */

/* ---- trace, watchdog, IO check, FPGA registers and data acquisition ---- */
/* The scope trace samples the listed sources; Num above 1020 gives 2, and 1018 to 1020 make a
   request longer than the link carries (501); nothing is sent then.
   SourceList holds Num entries. */
MH_API uint16_t tob_trace_start(uint16_t ConnectNo, uint16_t Num, const uint16_t* SourceList);
MH_API uint16_t tob_trace_stop(uint16_t ConnectNo);
MH_API uint16_t tob_trace_set_source(uint16_t ConnectNo, uint16_t source);
/* Reads up to Count records of a channel: time stamps and three values. ReadCount gets the
   number of records the controller had, which may exceed Count. A reply that carries fewer
   records than its count gives 18 and stores nothing, however few of them Count asks for.
   Time holds Count entries. Value1 holds Count entries. Value2 holds Count entries.
   Value3 holds Count entries. ReadCount may be null. */
MH_API uint16_t tob_read_trace_data(uint16_t ConnectNo, uint16_t Channel, int32_t Count, double* Time, double* Value1,
                                    double* Value2, double* Value3, int32_t* ReadCount);
/* The object trace: its configuration, the objects it records, recording and its data. Every
   out-parameter may be null. The configuration, object, flag and state getters read their
   record whole: a reply listing fewer words than it holds (six for the configuration, the
   condition not being handed back; five for an object; three flags; four state values) gives 18
   with every output as it was. The call log of tob_trace_set_config shows condition in
   hexadecimal as its low 32 bits. */
MH_API uint16_t tob_trace_set_config(uint16_t ConnectNo, int16_t trace_cycle, int16_t lost_handle, int16_t trace_type,
                                     int16_t trigger_object_index, int16_t trigger_type, int32_t mask,
                                     int64_t condition);
MH_API uint16_t tob_trace_get_config(uint16_t ConnectNo, int16_t* trace_cycle, int16_t* lost_handle,
                                     int16_t* trace_type, int16_t* trigger_object_index, int16_t* trigger_type,
                                     int32_t* mask);
MH_API uint16_t tob_trace_reset_config_object(uint16_t ConnectNo);
MH_API uint16_t tob_trace_add_config_object(uint16_t ConnectNo, int16_t data_type, int32_t data_index,
                                            int32_t data_sub_index, int16_t slave_id, int16_t data_bytes);
/* data_bytes holds 1 entries. */
MH_API uint16_t tob_trace_get_config_object(uint16_t ConnectNo, uint32_t object_index, int16_t* data_type,
                                            int32_t* data_index, int32_t* data_sub_index, int16_t* slave_id,
                                            int16_t* data_bytes);
MH_API uint16_t tob_trace_data_start(uint16_t ConnectNo);
MH_API uint16_t tob_trace_data_stop(uint16_t ConnectNo);
MH_API uint16_t tob_trace_get_flag(uint16_t ConnectNo, int16_t* start_flag, int16_t* triggered_flag,
                                   int16_t* lost_flag);
/* object_total_bytes holds 1 entries. */
MH_API uint16_t tob_trace_get_state(uint16_t ConnectNo, int32_t* valid_num, int32_t* free_num,
                                    int32_t* object_total_bytes, int32_t* object_total_num);
/* The recorded bytes; more than bufsize gives 100 with byte_size 0, a bufsize of 0 or a null data
   gives 2. A reply with no data gives byte_size 0, and the call returns 0. byte_size is set to 0
   before anything is asked, so every failure after the connection number (2, 100, a failed or
   missing reply) leaves byte_size 0 and no count of bytes that did not come. data holds bufsize
   bytes. byte_size may be null. */
MH_API uint16_t tob_trace_get_data(uint16_t ConnectNo, uint16_t bufsize, uint8_t* data, int32_t* byte_size);
MH_API uint16_t tob_trace_reset_lost_flag(uint16_t ConnectNo);
MH_API uint16_t tob_trace_data_reset(uint16_t ConnectNo);
/* The communication watchdogs: the main one and indexed further ones. The event-mask getters
   return 0 and store 255 when the read failed; a null event_mask reads nothing. */
MH_API uint16_t tob_set_watchdog_action_event(uint16_t ConnectNo, uint16_t event_mask);
MH_API uint16_t tob_get_watchdog_action_event(uint16_t ConnectNo, uint16_t* event_mask);
MH_API uint16_t tob_set_watchdog_enable(uint16_t ConnectNo, double timer_period, uint16_t enable);
MH_API uint16_t tob_get_watchdog_enable(uint16_t ConnectNo, double* timer_period, uint16_t* enable);
MH_API uint16_t tob_reset_watchdog_timer(uint16_t ConnectNo);
MH_API uint16_t tob_set_watchdog_action_event_extern(uint16_t ConnectNo, uint16_t index, uint16_t event_mask);
MH_API uint16_t tob_get_watchdog_action_event_extern(uint16_t ConnectNo, uint16_t index, uint16_t* event_mask);
MH_API uint16_t tob_set_watchdog_enable_extern(uint16_t ConnectNo, uint16_t index, double timer_period,
                                               uint16_t enable);
MH_API uint16_t tob_get_watchdog_enable_extern(uint16_t ConnectNo, uint16_t index, double* timer_period,
                                               uint16_t* enable);
MH_API uint16_t tob_reset_watchdog_timer_extern(uint16_t ConnectNo, uint16_t index);
/* The IO check: six settings passed through to the controller. */
MH_API uint16_t tob_set_io_check_control(uint16_t ConnectNo, uint16_t Check1, uint16_t Check2, uint16_t Check3,
                                         uint16_t Check4, uint16_t Check5, uint16_t Check6);
MH_API uint16_t tob_get_io_check_control(uint16_t ConnectNo, int16_t* Check1, int16_t* Check2, int16_t* Check3,
                                         int16_t* Check4, int16_t* Check5, int16_t* Check6);
MH_API uint16_t tob_stop_io_check_control(uint16_t ConnectNo);
/* FPGA registers by address (its low 16 bits). The getters return 0 and store -1 (32-bit) or
   0xFFFF (16-bit) when the read failed (9 and nothing stored for a bad connection number); they
   write a call-log line only in the modes that log every call.
 * tob_fpga_get_uint32: a failed read gives regvalue 4294967295, and the call returns 0. */
MH_API uint16_t tob_fpga_set_uint32(uint16_t ConnectNo, uint32_t regaddr, uint32_t regvalue);
MH_API uint16_t tob_fpga_get_uint32(uint16_t ConnectNo, uint32_t regaddr, uint32_t* regvalue);
MH_API uint16_t tob_fpga_set_uint16(uint16_t ConnectNo, uint32_t regaddr, uint16_t regvalue);
MH_API uint16_t tob_fpga_get_uint16(uint16_t ConnectNo, uint32_t regaddr, uint16_t* regvalue);
/* Acquisition data; more than BufSize bytes give 100 with RecvSize 0, a BufSize of 0 or a null
   pData gives 2. A reply with no data gives RecvSize 0, and the call returns 0. RecvSize is set
   to 0 before anything is asked, so every failure after the connection number (2, 100, a failed
   or missing reply) leaves RecvSize 0. pData holds BufSize bytes. RecvSize may be null. */
MH_API uint16_t tob_daq_get_data(uint16_t ConnectNo, uint16_t BufSize, uint8_t* pData, int32_t* RecvSize);
/* As tob_daq_get_data: more than BufSize bytes give 100 with RecvSize 0; a reply with no data
   gives RecvSize 0, and the call returns 0; every failure after the connection number leaves
   RecvSize 0. pData holds BufSize bytes. RecvSize may be null. */
MH_API uint16_t tob_daq_get_data_smaller(uint16_t ConnectNo, uint16_t BufSize, uint8_t* pData, int32_t* RecvSize);
/* ---- end of the trace and watchdog block ---- */

/* ---- the axis parameter file ----
   Every axis and coordinate-system setting of a connection saved to an INI file and applied from
   it, through the setters and getters of this header (each logs as it always does). FileName is
   read up to 255 characters: a name that begins with '/' is a host path, one holding a
   backslash a system path ("c:\\dir\\para.ini"), any other name is taken from the directory of
   the executable; a longer name, or a path that names no place on this host, gives 2 (for an
   upload a folder that does not exist too: no folder is created, and nothing is read). The
   download refuses a file not marked complete by an upload with 2104 before sending anything, and
   an integer key the setters take as a 16-bit value but holding one beyond 0 to 65535 with its
   step code plus 2, also before sending anything. A
   connection that is not open gives 9. A failing setting ends the call with its step code
   (14000 to 40000 per axis setting, 50000 and 51000 per coordinate system, plus the status);
   settings applied and sections written before it stay. An upload whose file cannot be written
   gives 2 and leaves the file unmarked. Every failure but 2104 writes one line
   to the controller log whatever the log mode, with FileName as far as it is read (256
   characters at most) and a line break in it shown as a space, so that the line stays one line.
   The two shorter names are the same calls.
 * FileName holds 255 characters. */
MH_API uint16_t tob_download_parafile_ex(uint16_t ConnectNo, const char* FileName);
/* FileName holds 255 characters. */
MH_API uint16_t tob_download_parafile(uint16_t ConnectNo, const char* FileName);
/* A setting whose getter marks a failed read in its value and returns 0 counts as read: the
 * upload goes on and the file gets that value (255 for a byte setting, 0.000 for the pulse
 * equivalent, 4294967.295 for thousandths).
 * FileName holds 255 characters. */
MH_API uint16_t tob_upload_parafile_ex(uint16_t ConnectNo, const char* FileName);
/* As tob_upload_parafile_ex: a setting whose getter marks a failed read in its value and returns
 * 0 counts as read: the upload goes on and the file gets that value.
 * FileName holds 255 characters. */
MH_API uint16_t tob_upload_parafile(uint16_t ConnectNo, const char* FileName);
/* ---- end of the axis parameter file block ---- */

#endif
