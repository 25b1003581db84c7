/* motionhost: card interface (kar_*).
 *
 * Rules that hold for every call of this header; a call's own comment states only what goes
 * beyond them.
 * - A call returns 0 on success, unless its comment says it returns a value.
 * - Card numbers are 0..15. A number above 15 gives 9 before any record is read or anything is sent; the call returns
 *   at once, with no log line and no time recorded, except the calls that preset their status to 9 and log that refusal
 *   like any failure. A call that returns a value instead of a status gives 0 (0.0) for it, unless its comment names
 *   another value. The calls that preset 9 and log it: kar_check_encoder_done, kar_circle_move_3point_unit,
 *   kar_clear_io_action, kar_conti_ahead_node_da_follow_to_stop, kar_conti_arc_move_angle_unit,
 *   kar_conti_circle_move_3point_unit, kar_conti_circle_move_center_unit, kar_conti_clear_current_mark,
 *   kar_conti_delay_get_mode, kar_conti_delay_node_da_follow_to_start, kar_conti_delay_set_mode,
 *   kar_conti_get_arc_translate_mode, kar_conti_get_clear_current_mark_mode, kar_conti_get_coordinate_params,
 *   kar_conti_get_corner_angle_param, kar_conti_get_fairing_enable, kar_conti_get_lookahead_path_error,
 *   kar_conti_get_node_da_follow_speed, kar_conti_get_trans_arc_speed_mode, kar_conti_get_transarc_io_insert_mode,
 *   kar_conti_get_transvelocity_mode, kar_conti_get_wait_mode, kar_conti_line_section_unit,
 *   kar_conti_pwm_curve_control_to_start, kar_conti_pwm_curve_control_to_stop, kar_conti_return_pausemode,
 *   kar_conti_set_arc_blend_enable, kar_conti_set_arc_translate_mode, kar_conti_set_blend_distance,
 *   kar_conti_set_clear_current_mark_mode, kar_conti_set_coordinate_params, kar_conti_set_corner_angle_param,
 *   kar_conti_set_fairing_enable, kar_conti_set_lookahead_path_error, kar_conti_set_node_da_enable,
 *   kar_conti_set_node_da_follow_speed, kar_conti_set_node_da_output, kar_conti_set_trans_arc_speed_mode,
 *   kar_conti_set_transarc_io_insert_mode, kar_conti_set_transvelocity_mode, kar_conti_set_wait_mode,
 *   kar_conti_wait_input_action, kar_emg_unlock, kar_get_axis_max_interpo_speed, kar_get_axis_max_interpo_speed_enable,
 *   kar_get_axis_plan_time_info, kar_get_backlash_unit_extern, kar_get_check_inp_encoder, kar_get_check_target_encoder,
 *   kar_get_connect_to_encoder, kar_get_diagnosis_log_data, kar_get_diagnosis_log_enable, kar_get_ez_map_input,
 *   kar_get_inp_map_input, kar_get_plan_mode, kar_get_profile_extern, kar_get_s_profile_config,
 *   kar_get_t_pmove_extern_dectime, kar_get_vector_plan_mode, kar_get_vector_profile_extern,
 *   kar_get_watchdog_trig_status, kar_line_change_pos_unit, kar_message_buffer_disable, kar_message_buffer_enable,
 *   kar_pdo_buffer_add_data, kar_pdo_buffer_add_data_multi, kar_pdo_buffer_clear, kar_pdo_buffer_enter,
 *   kar_pdo_buffer_run_state, kar_pdo_buffer_start_multi, kar_pdo_buffer_stop, kar_pmove_pro_unit,
 *   kar_read_vector_length_unit, kar_set_axis_max_interpo_speed, kar_set_axis_max_interpo_speed_enable,
 *   kar_set_backlash_unit_extern, kar_set_check_inp_encoder, kar_set_check_target_encoder, kar_set_connect_to_encoder,
 *   kar_set_diagnosis_log_enable, kar_set_emg_lock, kar_set_ez_map_input, kar_set_inp_map_input, kar_set_plan_mode,
 *   kar_set_profile_extern, kar_set_profile_limit_unit, kar_set_pulse_fractional_number, kar_set_s_profile_config,
 *   kar_set_t_pmove_extern_dectime, kar_set_vector_plan_mode, kar_set_vector_profile_limit_unit,
 *   kar_set_watchdog_outport_mask_enable, kar_set_watchdog_write_outport_mask, kar_t_pmove_extern,
 *   kar_t_pmove_extern_acc, kar_trace_data_reset, kar_trace_get_data, kar_trace_reset_lost_flag, kar_trace_set_source,
 *   kar_update_target_position_extern, kar_update_target_position_extern_unit. kar_cool_reset and kar_original_reset
 *   write their line for such a number too; kar_set_vector_profile_limit_by_axis, kar_get_vector_profile_limit_by_axis,
 *   kar_set_arc_limit and kar_get_arc_limit give 2 for it, logged.
 * - A number that does not fit the wire field it travels in gives 2 and nothing is sent; so does
 *   a finite double beyond the range of a 32-bit float field, which would arrive as an infinity.
 *   A card parameter is such a field at its own width (a byte, 16 bits or a whole word), whatever
 *   the type of the argument that carries it: a value beyond it gives 2 and nothing is sent. So is
 *   its index, the axis, coordinate system, compare unit or input bit the value belongs to: the
 *   card keeps it cut to 8 bits, and 16 bits only for an input bit of the counter inputs, a
 *   coordinate system counted after the axes, a CANopen node with its baud code and a bus node;
 *   an index beyond that gives 2 before the call's first request, also where a failed read would
 *   hand back a failure value with 0.
 * - A NaN or infinite value gives 2 and nothing is sent, unless the call says it passes.
 * - A null pointer the call would use gives 2, unless the call names another status.
 * - A reply short of what the call reads, or carrying fewer entries than it announces, gives 18
 *   and leaves every output as it was. A call that fails writes no output beyond a value it sets
 *   before the exchange (its comment says which). Where a call's comment names a failure value
 *   (255 for a byte, 0xFFFF for a word, -1, 4294967296.0 for a float), that value is what a failed
 *   read hands back and the call returns 0, as it states.
 * - A count above the most a call takes, where the call gives 2 for it, is tested before the
 *   entries it names: 2, whatever the reply carries.
 * - A count the card reports beyond what the caller's array or a host table holds gives 100
 *   where the call says so: the places are filled, and a call that hands back a count hands back
 *   the card's.
 * - A reply longer than what the call reads is read as far as it needs.
 * - The card answers with a 32-bit status word. A word above 0xFFFF, which no 16-bit status can
 *   carry, is returned as 65535 (0xFFFF): the call has failed, as with any other card status, and
 *   writes no output beyond a value it sets before the exchange.
 * - The call log (kar_set_debug_mode): after the call, mode 1 writes every call's line, 0 the
 *   lines of failing calls, 2 nothing; calls that are not logged, or log another name, say so. */
#ifndef MOTIONHOST_KAR_H
#define MOTIONHOST_KAR_H

#include "motionhost/export.h"

/* Raw 32-bit access to window 0 of the PCI card at place `index` (0..15) of the list the PCI
 * start-up builds: the cards in bus order when every card's switch is at 0, otherwise sorted by
 * their card numbers, so that place 0 holds the card with the lowest number (cards switched to 3
 * and 1: index 0 is card 1, index 1 card 3). Under the card command lock. The write returns 0;
 * 9 for an index above 15; 1 when no card is open at that index; 2 for an offset beyond the
 * window. The read returns the word (0 for an index above 15, a card that is not open or an
 * offset beyond the window). */
MH_API uint16_t write_dword_pci_register(uint16_t index, uint16_t offset, uint32_t value);
MH_API uint32_t read_dword_pci_register(uint16_t index, uint16_t offset);

/* Debug log of the card calls. mode 1 logs every call, 0 failing calls only, 2 nothing; the mode
 * is kept in "c:\CardConfig.ini" (OutputEnable of [DebugConfig]), which the start-ups read again:
 * a kept 2 there logs nothing, not even failures, and kar_get_debug_mode then reads 2. A file
 * name without a path separator is placed beside the executable. Reads at most 255 characters of
 * file_name (and the byte after them). Returns 2 for a null name (nothing changes), and for a
 * name of 256 characters or more or one that makes a path of 288 characters or more beside the
 * executable: the mode is then set and kept in the INI file all the same, and the log file stays
 * the one before. file_name holds 255 characters. */
MH_API uint16_t kar_set_debug_mode(uint16_t mode, const char* file_name);
/* The mode and the log file's path with its terminator. file_name holds 288 characters. 2 for a
 * null pointer. */
MH_API uint16_t kar_get_debug_mode(uint16_t* mode, char* file_name);

/* ---- Start-up and close ----
 * A simulated card plugged into the virtual PCI bus is found like a real one; without one the
 * bus is empty and no card is found. */

/* Finds, opens and identifies every PCI card and sorts the cards into card numbers by the
 * number on their switch: the number of PCI cards; 0 when there is none, on failure, and when
 * the cards were already started (the call is then counted, and undone by kar_board_close);
 * -1 - n when two cards, or a PCI card and an Ethernet card, carry card number n; -1 when the
 * card mutex cannot be had. Finding no PCI card leaves the card list as it was. After a card that
 * cannot be identified or a number carried twice, the PCI cards opened are closed, the card list
 * is emptied and the cards attached over Ethernet are listed again. A card answering 17 to the
 * information query (command 1043) is taken as one of the older command set, as one answering
 * 24. */
MH_API int16_t kar_board_init(void);
/* Starts the one PCI card switched to card_no: the number of PCI cards on the bus, 0 when it is
 * not found (or the cards were already started), -1 when the card mutex cannot be had. */
MH_API int16_t kar_board_init_onecard(uint16_t card_no);
/* Adds a card attached over Ethernet (TCP port 5064 of ip_address) as card_no: 0 attached; -2
 * the number is already on the card list; -1 card_no above 15; else the link's or the card's
 * status. A card that does not answer its information query stays attached but not listed.
 * At most 1023 bytes of ip_address are read: ip_address holds 1022 characters (an address
 * without its terminator among them gives 2). */
MH_API int16_t kar_board_init_eth(uint16_t card_no, const char* ip_address);
/* Stops the axes of every card, closes the Ethernet links and the PCI devices and empties the
 * card list: 0 or the last failing stop or close status. */
MH_API uint16_t kar_board_close(void);
MH_API uint16_t kar_board_close_onecard(uint16_t card_no);
/* Closes the cards and pulses the reset register of every card; start the cards again after it. */
MH_API uint16_t kar_board_reset(void);
MH_API uint16_t kar_board_reset_onecard(uint16_t card_no);
MH_API uint16_t kar_cool_reset(uint16_t card_no);
MH_API uint16_t kar_original_reset(uint16_t card_no);

/* ---- Card list and identity ---- */

/* The card list: its length and each entry's card type and card number (any pointer may be null).
 * types holds 16 entries. numbers holds 16 entries. 0. */
MH_API uint16_t kar_get_CardInfList(uint16_t* count, uint32_t* types, uint16_t* numbers);
/* The card numbers of the list. numbers holds 16 entries. 0. */
MH_API uint16_t kar_get_CardIdList(uint16_t* numbers);
MH_API uint16_t kar_get_card_ID(uint16_t card_no, int32_t* switch_number);
MH_API uint16_t kar_get_card_version(uint16_t card_no, int32_t* hardware_id);
MH_API uint16_t kar_get_card_lib_version(int32_t* version);
/* The card's own axes as the card reports them now (on a legacy card from its hardware id),
 * without its bus axes (fex_get_total_axes counts those). */
MH_API uint16_t kar_get_total_axes(uint16_t card_no, int32_t* axes);
/* Firmware type and version. The version is read first and the type word whatever the version
 * read answered; returns the type query's status (on a legacy card then the hardware id's, read
 * after it). firmware_version is written only when its own read succeeded, firmware_type only
 * with status 0. */
MH_API uint16_t kar_get_card_soft_version(uint16_t card_no, uint32_t* firmware_type, uint32_t* firmware_version);
/* 8 on a card of the newer command set, 4 on the newest platform, else 3. */
MH_API uint16_t kar_get_total_liners(uint16_t card_no, int32_t* count);
MH_API uint16_t kar_read_platform_version(uint16_t card_no, uint32_t* platform);
/* 0 card in a PCI slot, 2 attached over Ethernet. */
MH_API uint16_t kar_get_connect_type(uint16_t card_no, uint16_t* connect_type);
/* Up to 16 texts kept for the application: reads at most 15 characters of each of texts (a
 * longer text is cut). 0; 2 for more than 16 or a null array. texts holds count entries. */
MH_API uint16_t kar_set_eth_init_para(uint16_t count, const char* const* texts);
/* The kept texts, each with its terminator, into the caller's buffers (null buffers skipped).
 * texts holds 16 entries. Each entry is a buffer of 16 bytes, and all 16 of them are written. 0; 2
 * for a null count or a null texts. */
MH_API uint16_t kar_get_eth_init_para(uint16_t* count, char* const* texts);

/* ---- Call timing, point-to-point and velocity moves, axis positions ----------------------------
 * Every call checks its card number first: above 15 gives 9 (value readers: as stated) with
 * nothing sent. Axis numbers are checked against the card's axis count (2) where stated; 255
 * means all axes in the readers that say so, whose array then needs room for 128 values.
 * Distances and speeds without _unit are pulses; _unit calls take user units; times are seconds.
 * posi_mode: 0 relative, 1 absolute. */

/* Call timing (DebugTimeMode=1 in [DebugConfig]): appends every timed call's longest duration
 * in microseconds and the time it was reached to "function_times.csv" in the current directory;
 * returns 0. When that file cannot be opened nothing is written: the call prints a one-line
 * message in Chinese saying the file cannot be opened (22 bytes of UTF-8 with its newline) to
 * standard output and returns what the print returned (22, the bytes printed; negative when
 * the print fails), never 0. kar_get_profile_unit_acc has no row of its own: it is timed in the
 * category of fex_clear_card_errcode, and that category's maximum becomes the maximum in the row
 * of kar_get_profile_unit, with no time stamped. */
MH_API int32_t kar_printall_time(void);
/* Zeroes the timing records; returns 0. */
MH_API uint16_t kar_clear_time(void);

/* Point moves with the axis's profile. 4 while the axis moves (where the card's route checks).
 * kar_t_pmove, kar_s_pmove, kar_ex_t_pmove and kar_ex_s_pmove: a done test that cannot be read
 * counts as moving (4; the ex forms read the position for their diagnostic line first); the
 * axis's last deceleration and S-curve time are sent whatever the card answers, then the move,
 * whose status is returned; a position that cannot be read counts as 0 for the nothing-to-move
 * test. These four (and their unit forms) take the deceleration and S-curve time from the profile
 * the last extern move left on the host: a kept deceleration whose whole part is negative or
 * beyond 32 bits gives 2 with nothing sent. */
MH_API uint16_t kar_pmove(uint16_t CardNo, uint16_t axis, int32_t dist, uint16_t posi_mode);
MH_API uint16_t kar_pmove_unit(uint16_t CardNo, uint16_t axis, double Dist, uint16_t posi_mode);
MH_API uint16_t kar_return_to_zero(uint16_t CardNo, uint16_t axis);
MH_API uint16_t kar_t_pmove(uint16_t CardNo, uint16_t axis, int32_t dist, uint16_t posi_mode);
MH_API uint16_t kar_s_pmove(uint16_t CardNo, uint16_t axis, int32_t dist, uint16_t posi_mode);
MH_API uint16_t kar_ex_t_pmove(uint16_t CardNo, uint16_t axis, int32_t dist, uint16_t posi_mode);
MH_API uint16_t kar_ex_s_pmove(uint16_t CardNo, uint16_t axis, int32_t dist, uint16_t posi_mode);
/* The four unit forms: 24 on a card of the newer command set. */
MH_API uint16_t kar_t_pmove_unit(uint16_t CardNo, uint16_t axis, double Dist, uint16_t posi_mode);
MH_API uint16_t kar_ex_t_pmove_unit(uint16_t CardNo, uint16_t axis, double Dist, uint16_t posi_mode);
MH_API uint16_t kar_s_pmove_unit(uint16_t CardNo, uint16_t axis, double Dist, uint16_t posi_mode);
MH_API uint16_t kar_ex_s_pmove_unit(uint16_t CardNo, uint16_t axis, double Dist, uint16_t posi_mode);
/* A move the card plans from vel_param and reports in plan_result. plan_mode 2, 3 or 4; vel_param
 * must hold 7, 9 or 10 values for them. plan_result holds 4 entries. It may be null. Another plan
 * mode or a null vel_param gives 2. vel_param holds 10 entries. */
MH_API uint16_t kar_pmove_pro_unit(uint16_t CardNo, uint16_t axis, double pos, uint16_t pos_mode, uint16_t plan_mode,
                                   const double* vel_param, double* plan_result);
/* Velocity move: dir 1 positive, 0 negative. The older command set starts nothing when the card
 * refuses the direction, and returns that status. The newer: a done test that cannot be read
 * counts as moving: 4, after the position is read for the diagnostic line. */
MH_API uint16_t kar_vmove(uint16_t CardNo, uint16_t axis, uint16_t dir);

/* Point moves with the profile in the call. The pulse forms clamp the profile on the host (times
 * at least 0.001 s, rates at least 1, maximum speed 1 to 4000000, start and stop speeds at most
 * the maximum, the S-curve time |s_para| at most 0.5 s; a ramp whose rate comes below 1 vanishes)
 * and refuse speeds whose thousandths, and a distance, position, rate or time whose whole part,
 * do not fit 32 bits with 2, checked before the first request. kar_pmove_extern,
 * kar_pmove_extern_acc and kar_t_pmove_extern give 2 for any distance, position, speed or time
 * that is not finite, with nothing sent; kar_pmove_extern_acc and kar_t_pmove_extern give 2 for a
 * posi_mode beyond its byte before their busy check. The busy check of kar_pmove_extern_acc and
 * kar_t_pmove_extern counts a done test that cannot be read as moving and looks again 1 ms
 * later; their nothing-to-move test counts a position that cannot be read as 0.
 * kar_pmove_extern_unit and kar_pmove_extern_acc_unit send s_para as given and keep its whole
 * part for the S-curve moves in 16 bits: one outside 0 to 65535 gives 2 with nothing sent. */
MH_API uint16_t kar_pmove_extern(uint16_t CardNo, uint16_t axis, double dist, double Min_Vel, double Max_Vel,
                                 double Tacc, double Tdec, double stop_Vel, double s_para, uint16_t posi_mode);
MH_API uint16_t kar_pmove_extern_acc(uint16_t CardNo, uint16_t axis, double dist, double Min_Vel, double Max_Vel,
                                     double Acc, double Dec, double stop_Vel, double s_para, uint16_t posi_mode);
MH_API uint16_t kar_pmove_extern_unit(uint16_t CardNo, uint16_t axis, double dist, double Min_Vel, double Max_Vel,
                                      double Tacc, double Tdec, double stop_Vel, double s_para, uint16_t posi_mode);
MH_API uint16_t kar_pmove_extern_acc_unit(uint16_t CardNo, uint16_t axis, double dist, double Min_Vel, double Max_Vel,
                                          double Tacc, double Tdec, double stop_Vel, double s_para, uint16_t posi_mode);
MH_API uint16_t kar_t_pmove_extern(uint16_t CardNo, uint16_t axis, double MidPos, double TargetPos, double Min_Vel,
                                   double Max_Vel, double stop_Vel, double acc, double dec, uint16_t posi_mode);
MH_API uint16_t kar_t_pmove_extern_acc(uint16_t CardNo, uint16_t axis, double MidPos, double TargetPos, double Min_Vel,
                                       double Max_Vel, double stop_Vel, double acc, double dec, uint16_t posi_mode);
MH_API uint16_t kar_t_pmove_extern_unit(uint16_t CardNo, uint16_t axis, double MidPos, double TargetPos, double Min_Vel,
                                        double Max_Vel, double stop_Vel, double acc, double dec, uint16_t posi_mode);
MH_API uint16_t kar_t_pmove_extern_unit_acc(uint16_t CardNo, uint16_t axis, double MidPos, double TargetPos,
                                            double Min_Vel, double Max_Vel, double stop_Vel, double acc, double dec,
                                            uint16_t posi_mode);
MH_API uint16_t kar_t_pmove_extern_unit_ex(uint16_t CardNo, uint16_t axis, double MidPos, double TargetPos,
                                           double Min_Vel, double Max_Vel, double stop_Vel, double acc, double dec,
                                           uint16_t posi_mode);
/* Soft landing and soft start: a second speed stage (Max_Vel2, stop_vel2) after delay_ms.
 * kar_t_pmove_extern_softlanding and kar_t_pmove_extern_softstart give 2 for a position, speed or
 * time that is not finite, or a posi_mode beyond its byte, with nothing sent; then 4 while the
 * axis moves (the busy check is their first request: nothing else is sent). They clamp on the
 * host: acc_time and dec_time at least 0.001, Max_Vel and Max_Vel2 1 to 4000000, start_Vel and
 * stop_Vel at most Max_Vel, Max_Vel2 at least stop_Vel and stop_vel2 at most Max_Vel2. The values
 * travel as 64-bit floats on the newer cards and the 0x7339 platform; on the older cards the
 * positions and the delay truncated and the speeds x 1000 as 32-bit integers, a value beyond them
 * giving 2 before the first request. The landing and the pulse soft start count a done test that
 * cannot be read as moving and look again 1 ms later; their nothing-to-move test counts a
 * position that cannot be read as 0. */
MH_API uint16_t kar_t_pmove_extern_softlanding(uint16_t CardNo, uint16_t axis, double MidPos, double TargetPos,
                                               double start_Vel, double Max_Vel, double stop_Vel, uint32_t delay_ms,
                                               double Max_Vel2, double stop_vel2, double acc_time, double dec_time,
                                               uint16_t posi_mode);
MH_API uint16_t kar_t_pmove_extern_softstart(uint16_t CardNo, uint16_t axis, double MidPos, double TargetPos,
                                             double start_Vel, double Max_Vel, double stop_Vel, uint32_t delay_ms,
                                             double Max_Vel2, double stop_vel2, double acc_time, double dec_time,
                                             uint16_t posi_mode);
MH_API uint16_t kar_t_pmove_extern_softstart_acc(uint16_t CardNo, uint16_t axis, double MidPos, double TargetPos,
                                                 double start_Vel, double Max_Vel, double stop_Vel, uint32_t delay_ms,
                                                 double Max_Vel2, double stop_vel2, double acc_time, double dec_time,
                                                 uint16_t posi_mode);
MH_API uint16_t kar_t_pmove_extern_softstart_unit(uint16_t CardNo, uint16_t axis, double MidPos, double TargetPos,
                                                  double start_Vel, double Max_Vel, double stop_Vel, uint32_t delay_ms,
                                                  double Max_Vel2, double stop_vel2, double acc_time, double dec_time,
                                                  uint16_t posi_mode);
MH_API uint16_t kar_t_pmove_extern_softstart_unit_acc(uint16_t CardNo, uint16_t axis, double MidPos, double TargetPos,
                                                      double start_Vel, double Max_Vel, double stop_Vel,
                                                      uint32_t delay_ms, double Max_Vel2, double stop_vel2,
                                                      double acc_time, double dec_time, uint16_t posi_mode);

/* Settings and queries of point moves. kar_get_t_pmove_extern_dectime: a failed read returns its
 * status with dec_time 0. */
MH_API uint16_t kar_set_plan_mode(uint16_t CardNo, uint16_t axis, uint16_t mode);
MH_API uint16_t kar_get_plan_mode(uint16_t CardNo, uint16_t axis, uint16_t* mode);
MH_API uint16_t kar_set_vector_plan_mode(uint16_t CardNo, uint16_t Crd, uint16_t mode);
MH_API uint16_t kar_get_vector_plan_mode(uint16_t CardNo, uint16_t Crd, uint16_t* mode);
MH_API uint16_t kar_set_t_pmove_extern_dectime(uint16_t CardNo, uint16_t axis, int32_t dec_time);
MH_API uint16_t kar_get_t_pmove_extern_dectime(uint16_t CardNo, uint16_t axis, int32_t* dec_time);
MH_API uint16_t kar_get_axis_plan_time_info(uint16_t CardNo, uint16_t axis, double* sum_time, double* remain_time);
/* A linear move of AxisNum axes whose target can be changed while it runs. AxisList and
 * TargetPos must hold AxisNum values; at most 19 axes (more gives 18); AxisNum 0 does nothing.
 * AxisList and TargetPos hold AxisNum entries. */
MH_API uint16_t kar_line_change_pos_unit(uint16_t CardNo, uint16_t Crd, uint16_t AxisNum, const uint16_t* AxisList,
                                         const double* TargetPos);

/* Positions. The value readers return the value itself: 0 for a bad card number.
 * Axis 255, where a reader of positions, encoders, targets or speeds takes it, writes one entry
 * per axis the card was found with at start-up (or by fex_board_init): its own axes and, on a
 * card of the newer command set, its bus axes (more when the reply carries values for more of the
 * card's axes), never more than 128. On a card with bus axes that is more than
 * kar_get_total_axes reports: an array of 128 entries always holds them. */
MH_API int32_t kar_get_position(uint16_t CardNo, uint16_t axis);
/* position holds 128 entries. Axis 255 writes one per axis, other axes one. */
MH_API uint16_t kar_get_position_unit(uint16_t CardNo, uint16_t axis, double* position);
MH_API uint16_t kar_set_position(uint16_t CardNo, uint16_t axis, int32_t current_position);
/* A pos that is not finite gives 2 and sends nothing (so does kar_set_encoder_unit). */
MH_API uint16_t kar_set_position_unit(uint16_t CardNo, uint16_t axis, double pos);
/* One value; axis 255 (like any axis not below the card's axis count) gives 2. A failed read
 * leaves position as it was (kar_get_encoder_ex likewise). */
MH_API uint16_t kar_get_position_ex(uint16_t CardNo, uint16_t axis, double* position);
/* One value; axis 255 gives 2. */
MH_API uint16_t kar_get_position_ex_unit(uint16_t CardNo, uint16_t axis, double* position);
/* position holds 128 entries. Axis 255 writes one per axis, other axes one. */
MH_API uint16_t kar_get_position_extern(uint16_t CardNo, uint16_t axis, double* position);
/* One value, for axis 255 as well (the card's answer for that number). */
MH_API uint16_t kar_get_position_virtual(uint16_t CardNo, uint16_t axis, double* position);

/* Encoders. kar_get_encoder returns the count itself, 9 for a bad card number. */
MH_API int32_t kar_get_encoder(uint16_t CardNo, uint16_t axis);
/* encoder holds 128 entries. Axis 255 writes one per axis, other axes one. */
MH_API uint16_t kar_get_encoder_unit(uint16_t CardNo, uint16_t axis, double* encoder);
MH_API uint16_t kar_set_encoder(uint16_t CardNo, uint16_t axis, int32_t encoder_value);
MH_API uint16_t kar_set_encoder_unit(uint16_t CardNo, uint16_t axis, double pos);
/* One value; axis 255 gives 2. */
MH_API uint16_t kar_get_encoder_ex(uint16_t CardNo, uint16_t axis, double* encoder);
/* One value; axis 255 gives 2. */
MH_API uint16_t kar_get_encoder_ex_unit(uint16_t CardNo, uint16_t axis, double* encoder);
/* encoder holds 128 entries. Axis 255 writes one per axis, other axes one. */
MH_API uint16_t kar_get_encoder_extern(uint16_t CardNo, uint16_t axis, double* encoder);

/* Target position and speeds. */
MH_API int32_t kar_get_target_position(uint16_t CardNo, uint16_t axis);
/* target holds 128 entries. Axis 255 writes one per axis, other axes one. 24 on a card of the
 * older command set. A newer card off the 0x7339 platform without a fast read is asked with
 * command 15: a reply short of the values gives 18, any other failed read 0, the target left as
 * it was in both. */
MH_API uint16_t kar_get_target_position_unit(uint16_t CardNo, uint16_t axis, double* target);
MH_API double kar_read_current_speed(uint16_t CardNo, uint16_t axis);
/* speed holds 128 entries. Axis 255 writes one per axis, other axes one. */
MH_API uint16_t kar_read_current_speed_unit(uint16_t CardNo, uint16_t axis, double* speed);
/* speed holds 128 entries. Axis 255 writes one per axis, other axes one. */
MH_API uint16_t kar_read_current_speed_extern(uint16_t CardNo, uint16_t axis, double* speed);
/* 24.0 on a card of the newer command set. */
MH_API double kar_read_vector_speed(uint16_t CardNo);
MH_API uint16_t kar_read_vector_speed_unit(uint16_t CardNo, uint16_t Crd, double* speed);
MH_API uint16_t kar_read_vector_length_unit(uint16_t CardNo, uint16_t Crd, double* total_length, double* left_length);

/* Extra (handwheel) encoder channels; 24 on a card of the older command set.
 * kar_get_extra_encoder: a failed read gives value 0, and the call returns 0.
 * kar_get_extra_encoder_extern: a failed read gives value 0, and the call returns 0.
 * kar_get_handwheel_encoder: a failed read gives value 0, and the call returns 0. */
MH_API uint16_t kar_set_extra_encoder(uint16_t CardNo, uint16_t channel, int32_t value);
MH_API uint16_t kar_set_handwheel_encoder(uint16_t CardNo, uint16_t channel, int32_t value);
MH_API uint16_t kar_get_extra_encoder(uint16_t CardNo, uint16_t channel, int32_t* value);
MH_API uint16_t kar_get_handwheel_encoder(uint16_t CardNo, uint16_t channel, int32_t* value);
MH_API uint16_t kar_set_extra_encoder_extern(uint16_t CardNo, uint16_t channel, int32_t value);
MH_API uint16_t kar_get_extra_encoder_extern(uint16_t CardNo, uint16_t channel, int32_t* value);
/* The channel and the mode go to the card as one byte each: a channel above 255 or a mode outside
 * 0..255 gives 2 and sends nothing. 24 on a card of the older command set. */
MH_API uint16_t kar_set_extra_encoder_mode(uint16_t CardNo, uint16_t channel, int32_t mode);
MH_API uint16_t kar_get_extra_encoder_mode(uint16_t CardNo, uint16_t channel, int16_t* mode, int16_t* value2);
/* ---- end of the call timing, moves and positions block ---- */

/* ---- PC-side Modbus slave ----
 * The PC itself answers Modbus masters from two maps the application fills: 65,536 coils and
 * 65,536 holding registers, both zero at load and shared by every port. Functions 1, 3, 5, 6,
 * 15 and 16 are served (2 and 4 get exception 1, others no reply); at most 2,039 coils or 127
 * registers per read. The slave answers its own id and always id 8; other ids, 0xFF included,
 * are ignored. Addresses wrap at 65,536. CardNo is not read by the map calls. Activation lasts
 * for the process: there is no call that stops a port.
 *
 * Exposure: the TCP port listens on every interface, and whoever reaches it reads and writes
 * both maps without any check. Set MOTIONHOST_MODBUS_SLAVE_ADDR to one IPv4 address (e.g.
 * 127.0.0.1) to listen on that address only. */

/* Serves Modbus RTU on a serial port as COM1 (COM2): "COM<n>" names a port as the library's
 * serial ports do ($MOTIONHOST_COM<n> or /dev/ttyS<n-1>), any other text is a device path.
 * SlaveId's low byte is the own id (0 means 8). Parity 0 none, 1 odd, else even; StopBits 2 two,
 * else one; a line the port refuses is not reported. Returns 0; 5 when no card is open (before
 * any other check); 2 for a null PortName; 11 when that port is already served (nothing
 * changes); when the open fails
 * 2 (no such port), 5 (in use or denied) or 31 (other), so 2 and 5 also mean a bad argument
 * and no card. PortName holds 260 characters. */
MH_API uint16_t kar_modbus_active_COM1(uint16_t SlaveId, const char* PortName, int32_t BaudRate, int32_t ByteSize,
                                       int32_t Parity, int32_t StopBits);
/* PortName holds 260 characters. */
MH_API uint16_t kar_modbus_active_COM2(uint16_t SlaveId, const char* PortName, int32_t BaudRate, int32_t ByteSize,
                                       int32_t Parity, int32_t StopBits);
/* SlaveId's low byte is the own id (0 means 8). Serves up to eight TCP clients on Port, each in RTU framing (id, PDU,
 * CRC) or Modbus TCP framing (MBAP header), told apart on the client's first request: a first request that is a whole
 * RTU frame with a good CRC is RTU, even where its first bytes also read as an MBAP header (those are held until the
 * frame is whole, or until a chunk ends with the MBAP request whole, which is then MBAP). A client idle for 60 s, or
 * one that takes no reply for 2 s, is closed. The listener is bound before the call returns:
 * 0; 5 when no card is open; 11 when TCP is already served; 10048 port in use, 10013 access
 * denied, 10022 other failures (a bad MOTIONHOST_MODBUS_SLAVE_ADDR too), after which a later
 * call may try again. */
MH_API uint16_t kar_modbus_active_ETH(uint16_t SlaveId, uint16_t Port);

/* Coils start .. start+count-1 from bit (i % 8) of data[i / 8]. 2 for a null data.
 * data holds (count + 7) / 8 entries. */
MH_API uint16_t kar_set_modbus_0x(uint16_t CardNo, uint16_t start, uint16_t count, const uint8_t* data);
/* Coils start .. start+count-1 into bit (i % 8) of data[i / 8]; the other bits of the last byte
 * are kept. 2 for a null data. data holds (count + 7) / 8 entries. */
MH_API uint16_t kar_get_modbus_0x(uint16_t CardNo, uint16_t start, uint16_t count, uint8_t* data);
/* Registers start .. start+count-1. 2 for a null values. values holds count entries. */
MH_API uint16_t kar_set_modbus_4x(uint16_t CardNo, uint16_t start, uint16_t count, const uint16_t* values);
/* Registers start .. start+count-1 into values. 2 for a null values. values holds count entries. */
MH_API uint16_t kar_get_modbus_4x(uint16_t CardNo, uint16_t start, uint16_t count, uint16_t* values);
/* count 32-bit values in 2 x count registers from start, each as two halves in memory order
 * (low half at the lower address). 2 for a null values or a count of 50 or more, with nothing
 * written. values holds count entries. */
MH_API uint16_t kar_set_modbus_4x_float(uint16_t CardNo, uint16_t start, uint16_t count, const float* values);
/* values holds count entries. */
MH_API uint16_t kar_set_modbus_4x_int(uint16_t CardNo, uint16_t start, uint16_t count, const int32_t* values);
/* The same read back: count 32-bit values from 2 x count registers from start. 2 for a null values
 * or a count of 50 or more, with nothing written. values holds count entries. */
MH_API uint16_t kar_get_modbus_4x_float(uint16_t CardNo, uint16_t start, uint16_t count, float* values);
/* As kar_get_modbus_4x_float for 32-bit integers. values holds count entries. */
MH_API uint16_t kar_get_modbus_4x_int(uint16_t CardNo, uint16_t start, uint16_t count, int32_t* values);
/* ---- end of the PC-side Modbus slave block ---- */
/* ---- Digital IO ----
 * Bits are numbered from 0 (an older-command-set card is sent bitno + 1; virtual inputs of such a
 * card are its inputs 64 + bitno). The bit and port calls read and write through the card's
 * register window where the card offers it, else through the card's commands. The value readers
 * return the bit or port value (0 when the card cannot answer) and 9 for a bad card number; the
 * two append port readers return 0xFFFFFFFF for a bad card number. kar_read_outbit and
 * kar_read_outbit_append through the register window accept bitno up to 1023 (new register
 * layout) or 127 (old layout), else they return 2. The bit readers return 2, with nothing sent,
 * for a bitno whose card bit does not fit its field (on the older command set bitno 65535, or a
 * virtual input above 65470; a virtual input above 255 on a newer card). */
MH_API uint16_t kar_read_inbit(uint16_t CardNo, uint16_t bitno);
MH_API uint16_t kar_read_outbit(uint16_t CardNo, uint16_t bitno);
MH_API uint16_t kar_write_outbit(uint16_t CardNo, uint16_t bitno, uint16_t on_off);
MH_API uint32_t kar_read_inport(uint16_t CardNo, uint16_t portno);
MH_API uint32_t kar_read_outport(uint16_t CardNo, uint16_t portno);
/* On an older-command-set card a write to port 0 also goes to its shadow port 0xFFFFFFFF and
 * returns 0 whatever the two writes answer. */
MH_API uint16_t kar_write_outport(uint16_t CardNo, uint16_t portno, uint32_t outport_val);
MH_API uint16_t kar_read_inbit_append(uint16_t CardNo, uint16_t bitno);
MH_API uint16_t kar_read_outbit_append(uint16_t CardNo, uint16_t bitno);
MH_API uint16_t kar_write_outbit_append(uint16_t CardNo, uint16_t bitno, uint16_t on_off);
MH_API uint32_t kar_read_inport_append(uint16_t CardNo, uint16_t portno);
MH_API uint32_t kar_read_outport_append(uint16_t CardNo, uint16_t portno);
MH_API uint16_t kar_write_outport_append(uint16_t CardNo, uint16_t portno, uint32_t port_value);
/* The ex readers return the status; a failed read leaves the value as it was. */
MH_API uint16_t kar_read_inbit_ex(uint16_t CardNo, uint16_t bitno, uint16_t* state);
MH_API uint16_t kar_read_outbit_ex(uint16_t CardNo, uint16_t bitno, uint16_t* state);
MH_API uint16_t kar_read_inport_ex(uint16_t CardNo, uint16_t portno, uint32_t* value);
MH_API uint16_t kar_read_outport_ex(uint16_t CardNo, uint16_t portno, uint32_t* value);
/* Ports 0 .. portNum - 1: at most 256 through the register window, at most 309 by command (one
 * reply), else 2. A card that does not take outputs through its register window answers 24 to
 * kar_write_outport_array.
 * values holds portNum entries. */
MH_API uint16_t kar_read_inport_array(uint16_t CardNo, uint32_t portNum, uint32_t* values);
/* values holds portNum entries. */
MH_API uint16_t kar_read_outport_array(uint16_t CardNo, uint32_t portNum, uint32_t* values);
/* values holds portNum entries. */
MH_API uint16_t kar_write_outport_array(uint16_t CardNo, uint32_t portNum, const uint32_t* values);
/* Sets the bits of mask in port to those of state; after reverse_time_ms the card reverts them. */
MH_API uint16_t kar_write_outport_mask(uint16_t CardNo, uint32_t port, uint32_t mask, uint32_t state,
                                       int32_t reverse_time_ms);
/* See q7216_write_outport_16X: the low 16 bits of value with the high half of port portno, to
 * port 0 and its shadow. A failed port read ends the call with its status (nothing is written);
 * both writes are sent whatever the first answered; returns the first failure. */
MH_API uint16_t kar_write_outport_16X(uint16_t CardNo, uint16_t portno, uint32_t value);
/* The card inverts output bitno (0 to 15) for reverse_time ms (s in kar_reverse_outbit, older
 * command set only; 24 on the newer one). */
MH_API uint16_t kar_IO_TurnOutDelay(uint16_t CardNo, uint16_t bitno, int32_t reverse_time);
MH_API uint16_t kar_reverse_outbit(uint16_t CardNo, uint16_t bitno, double reverse_time);
MH_API uint16_t kar_read_inbit_virtual(uint16_t CardNo, uint16_t bitno);

/* Input filters in seconds (kar_set_input_filter: the card's unit) and the maps of axis signals
 * (IoType 0 PEL, 1 NEL, 2 ORG, 3 EMG, 4 DSTP, 5 ALM, 6 RDY, 7 INP) and of virtual inputs onto
 * inputs: MapIoType 0 to 6 (other values give 2), MapIoIndex the input. The filter of one input
 * exists on the 0x9A1E card only (others return 0). kar_set_input_filter and
 * kar_set_special_input_filter read each signal map of every axis and write it back with the
 * filter; a map that cannot be read is not written. Every map is tried whatever the others
 * answered; returns the first failure. */
MH_API uint16_t kar_set_IoFilter(uint16_t CardNo, uint16_t bitno, double filter);
MH_API uint16_t kar_get_IoFilter(uint16_t CardNo, uint16_t bitno, double* filter);
MH_API uint16_t kar_set_input_filter(uint16_t CardNo, int32_t filter);
MH_API uint16_t kar_set_special_input_filter(uint16_t CardNo, double filter);
MH_API uint16_t kar_set_AxisIoMap(uint16_t CardNo, uint16_t axis, uint16_t IoType, uint16_t MapIoType,
                                  uint16_t MapIoIndex, int32_t Filter);
MH_API uint16_t kar_set_axis_io_map(uint16_t CardNo, uint16_t axis, uint16_t IoType, uint16_t MapIoType,
                                    uint16_t MapIoIndex, double Filter);
MH_API uint16_t kar_get_AxisIoMap(uint16_t CardNo, uint16_t axis, uint16_t IoType, uint16_t* MapIoType,
                                  uint16_t* MapIoIndex, uint32_t* Filter);
MH_API uint16_t kar_get_axis_io_map(uint16_t CardNo, uint16_t axis, uint16_t IoType, uint16_t* MapIoType,
                                    uint16_t* MapIoIndex, double* Filter);
MH_API uint16_t kar_set_io_map_virtual(uint16_t CardNo, uint16_t bitno, uint16_t MapIoType, uint16_t MapIoIndex,
                                       double Filter);
/* MapIoIndex and Filter may be null. */
MH_API uint16_t kar_get_io_map_virtual(uint16_t CardNo, uint16_t bitno, uint16_t* MapIoType, uint16_t* MapIoIndex,
                                       double* Filter);
/* At most 32 inputs, each 0 to 255 (else 2); ioNum 0 sends nothing and returns 0.
 * ioList holds ioNum entries. */
MH_API uint16_t kar_set_io_exactstop(uint16_t CardNo, uint16_t axis, uint16_t ioNum, const uint16_t* ioList,
                                     uint16_t enable, uint16_t valid_logic, uint16_t action, uint16_t move_dir);
MH_API uint16_t kar_set_output_status_repower(uint16_t CardNo, uint16_t enable);

/* CAN IO expansion nodes 1 to 9, 16 bits each (levels and port values as the node sees them).
 * A bad node, bit or level gives 2 (also as the value of the readers).
 * kar_get_can_state: a failed read gives NodeNum 0 and state 2, and the call returns 0. */
MH_API uint16_t kar_set_can_state(uint16_t CardNo, uint16_t NodeNum, uint16_t state, uint16_t baud);
MH_API uint16_t kar_get_can_state(uint16_t CardNo, uint16_t* NodeNum, uint16_t* state);
MH_API uint16_t kar_write_can_outbit(uint16_t CardNo, uint16_t NodeNum, uint16_t bitno, uint16_t on_off);
MH_API uint16_t kar_read_can_outbit(uint16_t CardNo, uint16_t NodeNum, uint16_t bitno);
MH_API uint16_t kar_read_can_inbit(uint16_t CardNo, uint16_t NodeNum, uint16_t bitno);
MH_API uint16_t kar_write_can_outport(uint16_t CardNo, uint16_t NodeNum, uint16_t portno, uint32_t outport_val);
MH_API uint32_t kar_read_can_outport(uint16_t CardNo, uint16_t NodeNum);
MH_API uint32_t kar_read_can_inport(uint16_t CardNo, uint16_t NodeNum);
/* The CAN error code (Errcode 0xFFFF when the card cannot be read; returns 0), and the extended
 * form with the two data bytes of the last error (returns the card's status). */
MH_API uint16_t kar_get_can_errcode(uint16_t CardNo, uint16_t* Errcode);
MH_API uint16_t kar_get_can_errcode_extern(uint16_t CardNo, uint16_t* Errcode, uint16_t* ErrData1, uint16_t* ErrData2);

/* Speaker logic 0 or 1 (else 2); the getter gives 255 when the card cannot be read and returns
 * 0. kar_get_counter_flag packs the counter flag of axis n at bit 4 x n modulo 32 (axes 0 to 127;
 * each axis is read whatever the others answered, a flag that cannot be read as 0; 9 for a bad
 * card number, as every export here); the two resets walk every axis and return the first failure. */
MH_API uint16_t kar_set_speaker_logic(uint16_t CardNo, uint16_t speaker_logic);
MH_API uint16_t kar_get_speaker_logic(uint16_t CardNo, uint16_t* speaker_logic);
MH_API uint32_t kar_get_counter_flag(uint16_t CardNo);
MH_API uint16_t kar_reset_counter_flag(uint16_t CardNo);
MH_API uint16_t kar_reset_clear_flag(uint16_t CardNo);
/* ---- end of digital IO ---- */

/* ---- IO counters ----
 * Counters on input bits. The older command set takes bits 0 to 15 (else 2) and numbers them from
 * 1 on the card. The lower-case calls try the newer counter requests first and fall back to the
 * older ones on a card that does not know them; filters are in seconds there, in ms in the
 * IoCountMode calls. kar_GetIoCountMode returns 0 (the values read 255 and -1 when the card
 * cannot answer).
 * kar_set_io_count_mode and kar_get_io_count_mode ask the newer counter read first: an answer of
 * 24 or 17 takes the older accessor, any other answer, a failure too, sets or reads the mode and
 * filter parameters directly. A bit the older accessor cannot name (above 255) gives 2 and leaves
 * mode and filter as they were.
 * kar_get_io_count_mode: a failed read gives mode 255 and filter -0.001, and the call returns 0.
 * kar_GetIoCountValue: CountValue may be null (the count is read and dropped). On the older command
 * set kar_GetIoCountValue and kar_get_io_count_value read the count 0 when the card cannot answer
 * (a failed read, a reply short of the count included) and return 0. */
MH_API uint16_t kar_SetIoCountMode(uint16_t CardNo, uint16_t bitno, uint16_t mode, int32_t filter);
MH_API uint16_t kar_GetIoCountMode(uint16_t CardNo, uint16_t bitno, uint16_t* mode, int32_t* filter);
MH_API uint16_t kar_set_io_count_mode(uint16_t CardNo, uint16_t bitno, uint16_t mode, double filter);
MH_API uint16_t kar_get_io_count_mode(uint16_t CardNo, uint16_t bitno, uint16_t* mode, double* filter);
MH_API uint16_t kar_GetIoCountValue(uint16_t CardNo, uint16_t bitno, int32_t* CountValue);
MH_API uint16_t kar_get_io_count_value(uint16_t CardNo, uint16_t bitno, int32_t* CountValue);
MH_API uint16_t kar_set_io_count_value(uint16_t CardNo, uint16_t bitno, int32_t CountValue);
MH_API uint16_t kar_SetIoCountValue(uint16_t CardNo, uint16_t bitno, int32_t CountValue);
/* IO count profiles by channel. A profile list holds at most 65 values when set (more give 2) and
 * 64 when read (a card reporting more gives 100; list_len then reads 64).
 * list holds list_len entries. */
MH_API uint16_t kar_set_io_count_profile(uint16_t CardNo, uint16_t channel, uint16_t word_param, uint8_t byte_param,
                                         double int_param, double long_param, const uint16_t* list, uint16_t list_len,
                                         uint8_t flag_param);
/* list holds 64 entries. */
MH_API uint16_t kar_get_io_count_profile(uint16_t CardNo, uint16_t channel, uint16_t* word_param, uint16_t* byte_param,
                                         double* int_param, double* long_param, uint16_t* list, uint16_t* list_len,
                                         uint16_t* flag_param);
MH_API uint16_t kar_set_io_count_enable(uint16_t CardNo, uint16_t channel, uint16_t enable);
MH_API uint16_t kar_clear_io_count(uint16_t CardNo, uint16_t channel);
MH_API uint16_t kar_get_io_count_value_extern(uint16_t CardNo, uint16_t channel, int32_t* CountValue);
/* ---- end of IO counters ---- */

/* ---- PWM, DA and AD ----
 * PWM channels 0 to 11 (duty 0 to 1, frequency in Hz), local DA channels 0 to 2 and AD inputs in
 * volts. A curve holds at most 28 points and a follow table at most 64 segments: larger counts
 * give 2 and nothing is sent; a card answering more than that gives 100 (nothing past the room is
 * written) and a reply too short for its count gives 18. The AD monitor answers at most 153
 * positions. The duties, widths, frequencies, follow-speed values, curve control value and AD
 * monitor limits that kar_set_pwm_onoff_duty, kar_set_pwm_output_extern,
 * kar_set_axis_pwm_follow_speed, kar_set_pwm_curve, kar_set_axis_da_follow_speed and
 * kar_set_ad_monitor_config send must be finite: a NaN or an infinity gives 2 and nothing is sent
 * (a monitor limit that is not a number would never trip). */
typedef struct KarCtrlPoint {
    float vol_value;
    float t_ms;
} KarCtrlPoint;

/* Nothing is sent: the card number alone is checked (0, or 9). The other arguments are not used;
 * pin may be null. */
MH_API uint16_t kar_set_pwm_pin(uint16_t CardNo, uint16_t pwm_no, uint16_t pin);
MH_API uint16_t kar_get_pwm_pin(uint16_t CardNo, uint16_t pwm_no, uint16_t* pin);
MH_API uint16_t kar_set_pwm_enable(uint16_t CardNo, uint16_t enable);
MH_API uint16_t kar_get_pwm_enable(uint16_t CardNo, uint16_t* enable);
MH_API uint16_t kar_set_pwm_enable_extern(uint16_t CardNo, uint16_t channel, uint16_t enable);
MH_API uint16_t kar_get_pwm_enable_extern(uint16_t CardNo, uint16_t channel, uint16_t* enable);
MH_API uint16_t kar_set_pwm_output(uint16_t CardNo, uint16_t PwmNo, double fDuty, double fFre);
MH_API uint16_t kar_get_pwm_output(uint16_t CardNo, uint16_t PwmNo, double* fDuty, double* fFre);
MH_API uint16_t kar_set_pwm_onoff_duty(uint16_t CardNo, uint16_t PwmNo, double fOnDuty, double fOffDuty);
/* On the older command set a failed read gives 4294967296.0 in each output, and the call
 * returns 0. Null outputs are skipped. */
MH_API uint16_t kar_get_pwm_onoff_duty(uint16_t CardNo, uint16_t PwmNo, double* fOnDuty, double* fOffDuty);
MH_API uint16_t kar_set_pwm_output_extern(uint16_t CardNo, uint16_t pwm, uint16_t enable, double width_us,
                                          double frequency, int32_t number);
MH_API uint16_t kar_get_pwm_state(uint16_t CardNo, uint16_t channel, uint16_t* state);
MH_API uint16_t kar_set_pwm_mode(uint16_t CardNo, uint16_t pwm_no, uint16_t startmode, uint16_t stopmode);
/* A failed read (a reply short of the pair gives 18) leaves both modes as they were.
 * kar_get_pwm_first_pulse_duty: a failed read returns its status with duty 0.0.
 * kar_get_pwm_first_pulse_mode: a failed read returns its status with enable 0. */
MH_API uint16_t kar_get_pwm_mode(uint16_t CardNo, uint16_t pwm_no, uint16_t* startmode, uint16_t* stopmode);
MH_API uint16_t kar_set_pwm_first_pulse_mode(uint16_t CardNo, uint16_t pwm_no, uint16_t enable);
MH_API uint16_t kar_get_pwm_first_pulse_mode(uint16_t CardNo, uint16_t pwm_no, uint16_t* enable);
MH_API uint16_t kar_set_pwm_first_pulse_duty(uint16_t CardNo, uint16_t pwm_no, double duty);
MH_API uint16_t kar_get_pwm_first_pulse_duty(uint16_t CardNo, uint16_t pwm_no, double* duty);
MH_API uint16_t kar_set_pwm_output_delaytime(uint16_t CardNo, uint16_t pwm_no, int32_t delay_time);
MH_API uint16_t kar_get_pwm_output_delaytime(uint16_t CardNo, uint16_t pwm_no, int32_t* delay_time);
MH_API uint16_t kar_set_axis_pwm_follow_speed(uint16_t CardNo, uint16_t pwm_no, uint16_t axis, uint16_t mode,
                                              double max_vel, double min_vel, double max_value, double out_value,
                                              double min_value, uint16_t min_ctl_mode);
MH_API uint16_t kar_get_axis_pwm_follow_speed(uint16_t CardNo, uint16_t pwm_no, uint16_t* axis, uint16_t* mode,
                                              double* max_vel, double* min_vel, double* max_value, double* out_value,
                                              double* min_value, uint16_t* min_ctl_mode);
MH_API uint16_t kar_set_axis_pwm_follow_speed_enable(uint16_t CardNo, uint16_t pwm_no, uint16_t enable);
MH_API uint16_t kar_get_axis_pwm_follow_speed_enable(uint16_t CardNo, uint16_t pwm_no, uint16_t* enable);
/* ctrl_points holds ctrl_point_num entries. */
MH_API uint16_t kar_set_pwm_curve(uint16_t CardNo, uint16_t Crd, uint16_t curve_no, uint16_t fl_mode,
                                  uint16_t ctrl_mode, float const_ctrl_value, uint16_t ctrl_point_num,
                                  const KarCtrlPoint* ctrl_points);
/* fl_mode and const_ctrl_value are not filled (either may be null).
 * ctrl_points holds 28 entries. */
MH_API uint16_t kar_get_pwm_curve(uint16_t CardNo, uint16_t Crd, uint16_t curve_no, uint16_t* fl_mode,
                                  uint16_t* ctrl_mode, float* const_ctrl_value, uint16_t* ctrl_point_num,
                                  KarCtrlPoint* ctrl_points);

MH_API uint16_t kar_set_da_enable(uint16_t CardNo, uint16_t enable);
MH_API uint16_t kar_get_da_enable(uint16_t CardNo, uint16_t* enable);
/* Older command set: see q7216_set_da_output; newer: millivolts (a voltage outside the 32-bit
 * millivolt range gives 2). Vout may be null (the value is read and dropped). */
MH_API uint16_t kar_set_da_output(uint16_t CardNo, uint16_t channel, double Vout);
MH_API uint16_t kar_get_da_output(uint16_t CardNo, uint16_t channel, double* Vout);
MH_API uint16_t kar_set_da_output_delaytime(uint16_t CardNo, uint16_t da_no, int32_t delay_time);
MH_API uint16_t kar_get_da_output_delaytime(uint16_t CardNo, uint16_t da_no, int32_t* delay_time);
MH_API uint16_t kar_set_encoder_da_follow_enable(uint16_t CardNo, uint16_t axis, uint16_t enable);
MH_API uint16_t kar_get_encoder_da_follow_enable(uint16_t CardNo, uint16_t axis, uint16_t* enable);
MH_API uint16_t kar_set_axis_da_follow_speed(uint16_t CardNo, uint16_t da_channel, uint16_t axis, uint16_t mode,
                                             double max_vel, double min_vel, double max_value, double min_value,
                                             double offset);
MH_API uint16_t kar_get_axis_da_follow_speed(uint16_t CardNo, uint16_t da_channel, uint16_t* axis, uint16_t* mode,
                                             double* max_vel, double* min_vel, double* max_value, double* min_value,
                                             double* offset);
MH_API uint16_t kar_set_axis_da_follow_speed_enable(uint16_t CardNo, uint16_t da_channel, uint16_t enable);
MH_API uint16_t kar_get_axis_da_follow_speed_enable(uint16_t CardNo, uint16_t da_channel, uint16_t* enable);
/* segment at most 64.
 * vel holds segment entries. value holds segment entries. */
MH_API uint16_t kar_set_axis_da_follow_speed_extern(uint16_t CardNo, uint16_t da_channel, uint16_t axis, uint16_t mode,
                                                    uint16_t segment, const double* vel, const double* value);
/* vel holds 64 entries. value holds 64 entries. */
MH_API uint16_t kar_get_axis_da_follow_speed_extern(uint16_t CardNo, uint16_t da_channel, uint16_t* axis,
                                                    uint16_t* mode, uint16_t* segment, double* vel, double* value);
/* vel holds segment entries. value holds segment entries. */
MH_API uint16_t kar_set_node_da_follow_speed_extern(uint16_t CardNo, uint16_t node_id, uint16_t da_channel,
                                                    uint16_t axis, uint16_t mode, uint16_t segment, const double* vel,
                                                    const double* value);
/* vel holds 64 entries. value holds 64 entries. */
MH_API uint16_t kar_get_node_da_follow_speed_extern(uint16_t CardNo, uint16_t node_id, uint16_t da_channel,
                                                    uint16_t* axis, uint16_t* mode, uint16_t* segment, double* vel,
                                                    double* value);
MH_API uint16_t kar_set_node_da_follow_speed_enable(uint16_t CardNo, uint16_t node_id, uint16_t da_channel,
                                                    uint16_t enable);
MH_API uint16_t kar_get_node_da_follow_speed_enable(uint16_t CardNo, uint16_t node_id, uint16_t da_channel,
                                                    int32_t* enable);
/* ctrl_points holds ctrl_point_num entries. */
MH_API uint16_t kar_set_da_curve(uint16_t CardNo, uint16_t Crd, uint16_t curve_no, uint16_t ctrl_mode,
                                 uint16_t ctrl_point_num, const KarCtrlPoint* ctrl_points);
/* The call logs under the setter's name (kar_set_da_curve). ctrl_points holds 28 entries. */
MH_API uint16_t kar_get_da_curve(uint16_t CardNo, uint16_t Crd, uint16_t curve_no, int16_t* ctrl_mode,
                                 uint16_t* ctrl_point_num, KarCtrlPoint* ctrl_points);
/* Target_Time holds 10 entries. Target_Voltage holds 10 entries. kar_get_accurateIo_enable: a
 * failed read gives enable 0xFFFF, and the call returns 0. */
MH_API uint16_t kar_set_node_da_output(uint16_t CardNo, uint16_t PortNum, uint16_t NodeNum, uint16_t Group,
                                       const uint16_t* Target_Time, const uint16_t* Target_Voltage);
MH_API uint16_t kar_set_node_DA_configure(uint16_t CardNo, uint16_t PortNum, uint16_t NodeNum, uint16_t Channel,
                                          uint16_t Group);
MH_API uint16_t kar_set_node_DA_enable(uint16_t CardNo, uint16_t PortNum, uint16_t NodeNum, uint16_t Channel,
                                       uint16_t DelayPeriod);
MH_API uint16_t kar_set_node_DA_stop(uint16_t CardNo, uint16_t PortNum, uint16_t NodeNum, uint16_t Channel);
MH_API uint16_t kar_set_node_DA_mode(uint16_t CardNo, uint16_t Mode, uint16_t Address, uint16_t DataLen, uint16_t Value,
                                     uint16_t DelayPeriod_start, uint16_t DelayPeriod_turn);
MH_API uint16_t kar_set_accurateIo_enable(uint16_t CardNo, uint16_t Crd, uint16_t enable);
MH_API uint16_t kar_get_accurateIo_enable(uint16_t CardNo, uint16_t Crd, uint16_t* enable);

/* Vout is left as it was when the read fails (a reply short of the value gives 18). */
MH_API uint16_t kar_get_ad_input(uint16_t CardNo, uint16_t channel, double* Vout);
/* Vout is left as it was when the read fails, and the eight log lines show what it holds.
 * Vout holds 8 entries. */
MH_API uint16_t kar_get_ad_input_all(uint16_t CardNo, double* Vout);
/* Vout is left as it was when the read fails (a reply short of the value gives 18). */
MH_API uint16_t kar_get_ad_input_append(uint16_t CardNo, uint16_t channel, double* Vout);
MH_API uint16_t kar_set_ad_monitor_config(uint16_t CardNo, uint16_t Crd, uint16_t CANid, uint16_t channel,
                                          uint16_t ADEn, double ADValDown, double ADValUp);
MH_API uint16_t kar_get_ad_monitor_config(uint16_t CardNo, uint16_t Crd, uint16_t* CANid, uint16_t* channel,
                                          uint16_t* ADEn, double* ADValDown, double* ADValUp);
/* pos holds 153 entries. */
MH_API uint16_t kar_get_ad_monitor_result(uint16_t CardNo, uint16_t Crd, uint16_t* ch, double* ADRet, uint16_t* num,
                                          double* pos);
MH_API uint16_t kar_clear_ad_monitor_result(uint16_t CardNo, uint16_t Crd);
/* ---- end of PWM, DA and AD ---- */

/* ==== Fieldbus counts, timing and PDO buffers of the card interface ==== */
/* kar_get_total_ionum gives 2 (not 9) for a card number above 15; kar_get_total_adcnum writes two
 * zero counts and returns 0 for any card number.
 * A failed read gives TotalNum1 -1 and TotalNum2 -1, and the call returns 0. */
MH_API uint16_t kar_get_total_ionum(uint16_t CardNo, int16_t* TotalNum1, int16_t* TotalNum2);
MH_API uint16_t kar_get_total_adcnum(uint16_t CardNo, int16_t* TotalNum1, int16_t* TotalNum2);
/* Cycles holds 1 entries. */
MH_API uint16_t kar_get_perline_time(uint16_t CardNo, uint16_t Index, int32_t* Average_time, int32_t* Max_time,
                                     uint64_t* Cycles);
MH_API uint16_t kar_pdo_buffer_enter(uint16_t CardNo, uint16_t axis);
MH_API uint16_t kar_pdo_buffer_stop(uint16_t CardNo, uint16_t axis);
MH_API uint16_t kar_pdo_buffer_clear(uint16_t CardNo, uint16_t axis);
/* Each output may be null. */
MH_API uint16_t kar_pdo_buffer_run_state(uint16_t CardNo, uint16_t axis, int32_t* RunState, int32_t* Remain,
                                         int32_t* NotRunned, int32_t* Runned);
/* DataNum at most 100 (else 2).
 * Data holds DataNum entries. */
MH_API uint16_t kar_pdo_buffer_add_data(uint16_t CardNo, uint16_t axis, uint16_t DataNum, const int32_t* Data);
/* The axes of the multi-axis buffer calls travel as bytes: an AxisList entry above 255 gives 2
 * with nothing sent (Result as it was).
 * AxisList holds AxisNum entries.
 * Result holds AxisNum entries. */
MH_API uint16_t kar_pdo_buffer_start_multi(uint16_t CardNo, uint16_t AxisNum, const uint16_t* AxisList,
                                           int16_t* Result);
/* AxisList holds AxisNum entries.
 * Result holds AxisNum entries. */
MH_API uint16_t kar_pdo_buffer_pause_multi(uint16_t CardNo, uint16_t AxisNum, const uint16_t* AxisList,
                                           int16_t* Result);
/* AxisList holds AxisNum entries.
 * Result holds AxisNum entries. */
MH_API uint16_t kar_pdo_buffer_stop_multi(uint16_t CardNo, uint16_t AxisNum, const uint16_t* AxisList, int16_t* Result);
/* DataNum at most 197 (else 2); an AxisList entry above 255 gives 2 with nothing sent.
 * AxisList holds AxisNum entries.
 * Data holds DataNum entries. */
MH_API uint16_t kar_pdo_buffer_add_data_multi(uint16_t CardNo, uint16_t AxisNum, const uint16_t* AxisList,
                                              uint16_t DataNum, const int32_t* Data);
/* ==== end of the fieldbus calls ==== */

/* ==== Trajectory tables ====
 * Pulse tables (times in seconds, positions in pulses, velocities in pulses per second): on
 * cards of the older command set the first point must be time 0.0 at position 0 (and velocity
 * 0.0 for PVT), times must rise, PVT and PVTS take 2 to 5000 points, PTS and PTT 2 to 20000;
 * on newer cards the plain forms load the unit tables. The _add forms extend the axis's last PT
 * or PTS table (axes below 128; the first new time must lie after the stored last one). Unit
 * tables (seconds, user units): PVT and PVTS 2 to 5000 points, PTS and PTT 2 to 1000. Missing
 * arrays and values that are not finite give 2 and nothing is sent.
 * The pulse tables' chunks on the older command set carry their chunk numbers (0, 1, ..., 0xFFFF
 * for the last) at byte 4, the request's sequence field. A card of that set reached over Ethernet
 * gets the link's sequence numbers there instead, as the relay carries every request with its
 * own: that card counts a table's points from its begin request, and the call returns the status
 * of the last chunk as on a PCI card. The unit tables carry their chunk numbers at byte 6 and
 * reach every card whole. */
/* time holds count entries. position holds count entries. velocity holds count entries. */
MH_API uint16_t kar_PvtTable(uint16_t CardNo, uint16_t axis, uint32_t count, const double* time,
                             const int32_t* position, const double* velocity);
/* time holds count entries. position holds count entries. percent holds count entries. */
MH_API uint16_t kar_PtsTable(uint16_t CardNo, uint16_t axis, uint32_t count, const double* time,
                             const int32_t* position, const double* percent);
/* time holds count entries. position holds count entries. */
MH_API uint16_t kar_PvtsTable(uint16_t CardNo, uint16_t axis, uint32_t count, const double* time,
                              const int32_t* position, double velBegin, double velEnd);
/* time holds count entries. position holds count entries. */
MH_API uint16_t kar_PttTable(uint16_t CardNo, uint16_t axis, uint32_t count, const double* time,
                             const int32_t* position);
/* time holds count entries. position holds count entries. */
MH_API uint16_t kar_PttTable_add(uint16_t CardNo, uint16_t axis, uint32_t count, const double* time,
                                 const int32_t* position);
/* time holds count entries. position holds count entries. percent holds count entries. */
MH_API uint16_t kar_PtsTable_add(uint16_t CardNo, uint16_t axis, uint32_t count, const double* time,
                                 const int32_t* position, const double* percent);
/* time holds count entries. position holds count entries. velocity holds count entries. */
MH_API uint16_t kar_pvt_table_unit(uint16_t CardNo, uint16_t axis, uint32_t count, const double* time,
                                   const double* position, const double* velocity);
/* time holds count entries. position holds count entries. percent holds count entries. */
MH_API uint16_t kar_pts_table_unit(uint16_t CardNo, uint16_t axis, uint32_t count, const double* time,
                                   const double* position, const double* percent);
/* time holds count entries. position holds count entries. */
MH_API uint16_t kar_pvts_table_unit(uint16_t CardNo, uint16_t axis, uint32_t count, const double* time,
                                    const double* position, double velBegin, double velEnd);
/* time holds count entries. position holds count entries. */
MH_API uint16_t kar_ptt_table_unit(uint16_t CardNo, uint16_t axis, uint32_t count, const double* time,
                                   const double* position);
/* Starts the tables of the listed axes together (older cards: at most 9 axes). AxisList holds
 * AxisNum entries. */
MH_API uint16_t kar_PvtMove(uint16_t CardNo, uint16_t AxisNum, const uint16_t* AxisList);
/* At most 128 axes (tested before the card number). AxisList holds AxisNum entries. */
MH_API uint16_t kar_pvt_move(uint16_t CardNo, uint16_t AxisNum, const uint16_t* AxisList);
/* Free points of the axis's table (of 1000); a failed query reads as 1000 free; 0 for a card
 * number above 15; 2 for an axis above 255, which its byte cannot carry (nothing is sent). */
MH_API uint16_t kar_pvt_get_remain_space(uint16_t CardNo, uint16_t axis);
MH_API uint16_t kar_pvt_get_run_index(uint16_t CardNo, uint16_t axis, uint32_t* index);
/* Continuous PVT table of 1 to 20000 points (a longer one gives 2 and nothing is sent), sent in
 * chunks of 25 points.
 * pos holds count entries.
 * vel holds count entries.
 * percent holds count entries.
 * vel_max holds count entries.
 * acc holds count entries.
 * dec holds count entries. */
MH_API uint16_t kar_pvt_table_continuous(uint16_t CardNo, uint16_t axis, uint32_t count, const double* pos,
                                         const double* vel, const double* percent, const double* vel_max,
                                         const double* acc, const double* dec);
/* The card's computed times of the axis's last continuous table loaded by this process (2 when
 * none is known; 100, with the table filled, when the card announces more values than that table
 * has points; 18 for a reply without its count or without every value it announces). Each reply's
 * values are all taken (up to the table); the card is asked again, from the number received,
 * while a reply announces more than 150. time is written only on 0 or 100.
 * It writes as many entries as that table has points, at most 20000:
 * time holds 20000 entries. */
MH_API uint16_t kar_pvt_continuous_calculate(uint16_t CardNo, uint16_t axis, double* time);
/* At most 125 axes; a card in the PCI slot takes at most 124, its mailbox refusing the longer
 * request (2, nothing sent). axis_list holds axis_num entries. start_delay_time holds axis_num entries. */
MH_API uint16_t kar_pvt_continuous_start(uint16_t CardNo, uint16_t axis_num, const uint16_t* axis_list,
                                         const double* start_delay_time);
MH_API uint16_t kar_spline_pmove(uint16_t CardNo, uint16_t axis, double pos, double vs, double vm, double ve, double as,
                                 double ae, double rmd_as, double rmd_ae, int32_t num_ts, int32_t num_tm,
                                 int32_t num_te, double cur_as, double cur_ae, uint16_t posi_mode);
/* ==== end of trajectory tables ==== */

/* ==== Gearing, synchronized moves and cams ====
 * Every call gives 9 for a card number above 15, 2 for a missing output or a value that is not
 * finite; the rest is the card's answer. */
/* Legacy gear profile tables of the older command set. */
MH_API uint16_t kar_SetGearProfile(uint16_t CardNo, uint8_t axis, uint8_t mode, uint8_t master, int32_t value1,
                                   int32_t value2, int32_t value3);
/* The two bytes widened; outputs left as they were when the card does not answer. */
MH_API uint16_t kar_GetGearProfile(uint16_t CardNo, uint8_t axis, uint16_t* mode, uint16_t* master, int32_t* value1,
                                   int32_t* value2, int32_t* value3);
/* Starts the gear profiles of up to 5 axes (more give 2). axis_list holds count entries. */
MH_API uint16_t kar_GearMove(uint16_t CardNo, uint16_t count, const uint16_t* axis_list);
/* With enable 1 the ratio is first written to the card (as f32); the profile is sent
 * whatever that write answered. An axis the card does not have (outside bus-axis mode) is refused
 * by the profile after the ratio was written: 2. */
MH_API uint16_t kar_set_gear_follow_profile(uint16_t CardNo, uint16_t axis, uint16_t enable, uint16_t master_axis,
                                            double ratio);
/* ratio is set to 0 before the exchange and keeps it when its read fails; enable and master_axis
 * are written only when both the ratio and the profile were read, else the first failure is
 * returned.
 * A failed read returns its status with ratio 0.0. An axis the profile's back-end refuses (one the
 * card does not have, outside bus-axis mode; above 255 on the older command set) gives 2 before
 * the ratio is read: nothing is sent and no output is written. */
MH_API uint16_t kar_get_gear_follow_profile(uint16_t CardNo, uint16_t axis, uint16_t* enable, uint16_t* master_axis,
                                            double* ratio);
MH_API uint16_t kar_set_gear_follow_ratio(uint16_t CardNo, uint16_t axis, double ratio);
MH_API uint16_t kar_get_gear_follow_ratio(uint16_t CardNo, uint16_t axis, double* ratio);
/* Gear engagement blocks, keyed by the slave axis (the third argument). */
MH_API uint16_t kar_gear_in(uint16_t CardNo, uint8_t a2, uint8_t key, uint8_t a4, double f5, double f6, double f7,
                            double f8, double f9, uint8_t a10);
MH_API uint16_t kar_get_gear_in(uint16_t CardNo, uint8_t* a2, uint8_t key, uint8_t* a4, double* f5, double* f6,
                                double* f7, double* f8, double* f9, uint8_t* a10);
MH_API uint16_t kar_update_gear_scale(uint16_t CardNo, uint8_t key, double f3, double f4, double f5, double f6,
                                      double f7);
MH_API uint16_t kar_gear_in_pos(uint16_t CardNo, uint8_t a2, uint8_t key, uint8_t a4, double f5, double f6, double f7,
                                double f8, double f9, double f10, double f11, double f12, double f13, uint8_t a14);
MH_API uint16_t kar_get_gear_in_pos(uint16_t CardNo, uint8_t* a2, uint8_t key, uint8_t* a4, double* f5, double* f6,
                                    double* f7, double* f8, double* f9, double* f10, double* f11, double* f12,
                                    double* f13, uint8_t* a14);
MH_API uint16_t kar_get_in_gear_state(uint16_t CardNo, uint8_t key, uint16_t* state);
MH_API uint16_t kar_get_gear_aborted_state(uint16_t CardNo, uint8_t key, uint16_t* state);
MH_API uint16_t kar_gear_out(uint16_t CardNo, uint8_t key);
/* Queues a gear move of `axis` (below 255) by dist user units into the continuous list of Crd
 * (the low four bits of Crd name the system); packed while pack mode is on. Sent at once, the
 * list number (as mapped) and follow_mode travel in one byte each: a value beyond 255 gives 2 and
 * nothing is sent. A distance whose thousandths do not fit 32 bits gives 2. */
MH_API uint16_t kar_conti_gear_unit(uint16_t CardNo, uint16_t Crd, uint16_t axis, double dist, uint16_t follow_mode,
                                    int32_t imark);
/* Motion blocks keyed by a 16-bit key (the first argument): setter, getter (bytes widened to
 * 16 bits), status reader (state bytes widened, error id).
 * kar_get_mc_gear_in_pos_status: a failed read returns its status with s3 0, s4 0, s5 0, s6 0, s7
 * 0, s8 0 and error_id 0. */
MH_API uint16_t kar_mc_gear_in(uint16_t CardNo, uint16_t key, uint16_t a3, uint8_t a4, uint8_t a5, uint8_t a6,
                               double f7, double f8, double f9, double f10, double f11, uint8_t a12);
MH_API uint16_t kar_get_mc_gear_in(uint16_t CardNo, uint16_t key, uint16_t* a3, uint16_t* a4, uint16_t* a5,
                                   uint16_t* a6, double* f7, double* f8, double* f9, double* f10, double* f11,
                                   uint16_t* a12);
MH_API uint16_t kar_get_mc_gearin_status(uint16_t CardNo, uint16_t key, uint16_t* s3, uint16_t* s4, uint16_t* s5,
                                         uint16_t* s6, uint16_t* s7, int32_t* error_id);
MH_API uint16_t kar_mc_gear_in_pos(uint16_t CardNo, uint16_t key, uint16_t a3, uint8_t a4, uint8_t a5, uint8_t a6,
                                   double f7, double f8, double f9, double f10, double f11, uint8_t a12);
MH_API uint16_t kar_get_mc_gear_in_pos(uint16_t CardNo, uint16_t key, uint16_t* a3, uint16_t* a4, uint16_t* a5,
                                       uint16_t* a6, double* f7, double* f8, double* f9, double* f10, double* f11,
                                       uint16_t* a12);
MH_API uint16_t kar_get_mc_gear_in_pos_status(uint16_t CardNo, uint16_t key, uint16_t* s3, uint16_t* s4, uint16_t* s5,
                                              uint16_t* s6, uint16_t* s7, uint16_t* s8, int32_t* error_id);
MH_API uint16_t kar_mc_gear_out(uint16_t CardNo, uint16_t key, uint8_t a3);
MH_API uint16_t kar_get_mc_gear_out_status(uint16_t CardNo, uint16_t key, uint16_t* s3, uint16_t* s4, uint16_t* s5,
                                           uint16_t* s6, int32_t* error_id);
MH_API uint16_t kar_mc_combine_axes(uint16_t CardNo, uint16_t key, uint16_t a3, uint16_t a4, uint8_t a5, uint8_t a6,
                                    uint8_t a7, uint8_t a8, uint8_t a9, double f10, double f11, double f12, double f13,
                                    double f14, double f15, double f16, uint8_t a17);
MH_API uint16_t kar_get_mc_combine_axes(uint16_t CardNo, uint16_t key, uint16_t* a3, uint16_t* a4, uint16_t* a5,
                                        uint16_t* a6, uint16_t* a7, uint16_t* a8, uint16_t* a9, double* f10,
                                        double* f11, double* f12, double* f13, double* f14, double* f15, double* f16,
                                        uint16_t* a17);
MH_API uint16_t kar_get_mc_combine_axes_status(uint16_t CardNo, uint16_t key, uint16_t* s3, uint16_t* s4, uint16_t* s5,
                                               uint16_t* s6, uint16_t* s7, int32_t* error_id);
MH_API uint16_t kar_mc_phasing(uint16_t CardNo, uint16_t key, uint16_t a3, uint16_t a4, double f5, double f6, double f7,
                               double f8, double f9);
MH_API uint16_t kar_get_mc_phasing_status(uint16_t CardNo, uint16_t key, uint16_t* s3, uint16_t* s4, uint16_t* s5,
                                          uint16_t* s6, int32_t* error_id);
MH_API uint16_t kar_get_mc_phasing(uint16_t CardNo, uint16_t key, uint16_t* a3, uint16_t* a4, double* f5, double* f6,
                                   double* f7, double* f8, double* f9);
/* At most 11 axes (12 give 2 and nothing is sent).
 * axis_list holds axis_num entries.
 * dist_list holds axis_num entries.
 * posi_mode_list holds axis_num entries. */
MH_API uint16_t kar_sync_pmove_unit(uint16_t CardNo, uint16_t axis_num, const uint16_t* axis_list,
                                    const double* dist_list, const uint16_t* posi_mode_list, uint16_t mode);
/* At most 12 axes.
 * axis_list holds axis_num entries.
 * dist_list holds axis_num entries.
 * Min_Vel_list holds axis_num entries.
 * Max_Vel_list holds axis_num entries.
 * Tacc_list holds axis_num entries.
 * Tdec_list holds axis_num entries.
 * stop_Vel_list holds axis_num entries.
 * s_para_list holds axis_num entries.
 * posi_mode_list holds axis_num entries. */
MH_API uint16_t kar_multi_axes_motion_sync_pmove_unit(uint16_t CardNo, uint16_t axis_num, const uint16_t* axis_list,
                                                      const double* dist_list, const double* Min_Vel_list,
                                                      const double* Max_Vel_list, const double* Tacc_list,
                                                      const double* Tdec_list, const double* stop_Vel_list,
                                                      const double* s_para_list, const uint16_t* posi_mode_list,
                                                      uint16_t mode);
/* Cam blocks keyed by a 16-bit key (the first argument). */
MH_API uint16_t kar_cam_in(uint16_t CardNo, uint16_t key, uint16_t a3, uint8_t a4, uint8_t a5, uint16_t a6, uint8_t a7,
                           uint8_t a8, uint8_t a9, double f10, double f11, double f12, double f13, double f14,
                           double f15, double f16, uint8_t a17, uint8_t a18, double f19, double f20, double f21,
                           double f22, uint8_t a23, uint8_t a24);
MH_API uint16_t kar_get_cam_in(uint16_t CardNo, uint16_t key, uint16_t* a3, uint16_t* a4, uint16_t* a5, uint16_t* a6,
                               uint16_t* a7, uint16_t* a8, uint16_t* a9, double* f10, double* f11, double* f12,
                               double* f13, double* f14, double* f15, double* f16, uint16_t* a17, uint16_t* a18,
                               double* f19, double* f20, double* f21, double* f22, uint16_t* a23, uint16_t* a24);
MH_API uint16_t kar_get_cam_in_status(uint16_t CardNo, uint16_t key, uint16_t* s3, uint16_t* s4, uint16_t* s5,
                                      uint16_t* s6, uint16_t* s7, uint16_t* s8, int32_t* error_id);
MH_API uint16_t kar_cam_out(uint16_t CardNo, uint16_t key, uint8_t a3);
/* The card reads only the low byte of key's 16-bit field: a key above 255 gives 2 and nothing is
 * sent, the outputs left as they were. */
MH_API uint16_t kar_get_cam_out_status(uint16_t CardNo, uint16_t key, uint16_t* s3, uint16_t* s4, uint16_t* s5,
                                       uint16_t* s6, int32_t* error_id);
/* Cam points and tappets: done, busy and error widened to 16 bits, error id as the card
 * reports it.
 * kar_cam_read_point: a failed read returns its status with done 0, busy 0, error 0 and type 0.
 * kar_cam_read_tappet_status: a failed read returns its status with done 0, busy 0, error 0, s1 0,
 * s2 0, s3 0, s4 0, s5 0, s6 0, s7 0 and s8 0.
 * kar_cam_write_point: a failed read returns its status with done 0, busy 0 and error 0.
 * kar_cam_set, kar_cam_read_tappet_value, kar_cam_write_tappet_value, kar_cam_add_tappet and
 * kar_cam_delete_tappet set nothing first: a failed call leaves every output as it was. */
MH_API uint16_t kar_cam_read_point(uint16_t CardNo, uint8_t execute, uint16_t cam_table, uint8_t cam_chg_point,
                                   uint32_t cam_point_num, uint16_t* done, uint16_t* busy, uint16_t* error,
                                   int32_t* error_id, double* master_pos, double* slave_pos, double* slave_vel,
                                   double* slave_acc, double* slave_jerk, uint16_t* type);
MH_API uint16_t kar_cam_write_point(uint16_t CardNo, uint8_t execute, uint16_t cam_table, uint32_t cam_point_num,
                                    double master_pos, double slave_pos, double slave_vel, double slave_acc,
                                    double slave_jerk, uint16_t type, uint16_t* done, uint16_t* busy, uint16_t* error,
                                    int32_t* error_id);
MH_API uint16_t kar_cam_set(uint16_t CardNo, uint8_t execute, uint16_t cam_table, uint16_t* done, uint16_t* busy,
                            uint16_t* error, int32_t* error_id);
MH_API uint16_t kar_cam_read_tappet_status(uint16_t CardNo, uint8_t execute, uint16_t cam_table, int32_t v1, int32_t v2,
                                           int32_t v3, int32_t v4, int32_t v5, int32_t v6, int32_t v7, int32_t v8,
                                           uint16_t* done, uint16_t* busy, uint16_t* error, int32_t* error_id,
                                           uint16_t* s1, uint16_t* s2, uint16_t* s3, uint16_t* s4, uint16_t* s5,
                                           uint16_t* s6, uint16_t* s7, uint16_t* s8);
MH_API uint16_t kar_cam_read_tappet_value(uint16_t CardNo, uint8_t execute, uint16_t cam_table, uint32_t tappet,
                                          uint16_t* done, uint16_t* busy, uint16_t* error, int32_t* error_id,
                                          double* value, uint16_t* a10, uint16_t* a11);
MH_API uint16_t kar_cam_write_tappet_value(uint16_t CardNo, uint8_t execute, uint16_t cam_table, uint32_t tappet,
                                           double value, uint8_t a6, uint8_t a7, uint16_t* done, uint16_t* busy,
                                           uint16_t* error, int32_t* error_id);
MH_API uint16_t kar_cam_add_tappet(uint16_t CardNo, uint8_t execute, uint16_t cam_table, double value, uint8_t a5,
                                   uint8_t a6, uint16_t* done, uint16_t* busy, uint16_t* error, int32_t* error_id,
                                   int32_t* a11);
MH_API uint16_t kar_cam_delete_tappet(uint16_t CardNo, uint8_t execute, uint16_t cam_table, uint16_t* done,
                                      uint16_t* busy, uint16_t* error, int32_t* error_id);
/* 2 to 1000 points (tested before the card number), sent as f32.
 * first holds Count entries.
 * second holds Count entries. */
MH_API uint16_t kar_cam_table_unit(uint16_t CardNo, uint16_t MasterAxisNo, uint16_t SlaveAxisNo, uint32_t Count,
                                   const double* first, const double* second, uint16_t SrcMode);
/* Cam points in packets of 10, under the card mutex.
 * master_pos holds count entries.
 * slave_pos holds count entries.
 * slave_vel holds count entries.
 * slave_acc holds count entries.
 * slave_jerk holds count entries.
 * type holds count entries. */
MH_API uint16_t kar_cam_write_points_packet(uint16_t CardNo, uint16_t table, uint16_t count, double first,
                                            double second, const double* master_pos, const double* slave_pos,
                                            const double* slave_vel, const double* slave_acc, const double* slave_jerk,
                                            const uint16_t* type);
/* Reads the table back in packets, under the card mutex. A misbehaving reply (shorter than its
 * total and table values, more than 10 points, more than it carries, more than the total leaves,
 * none before the total is in, another total) ends the read with 18; nothing is written past the
 * first total. The first reply writes count, first and second, and each reply's points are
 * appended as it comes: a read that fails part-way returns its status with count, first, second
 * and the points of the earlier replies written, the rest of the arrays as they were; a failed
 * first reply writes nothing. The arrays must hold the table's total points, at most 65535.
 * master_pos holds 65535 entries. slave_pos holds 65535 entries. slave_vel holds 65535 entries.
 * slave_acc holds 65535 entries. slave_jerk holds 65535 entries. type holds 65535 entries. */
MH_API uint16_t kar_cam_read_points_packet(uint16_t CardNo, uint16_t table, uint16_t* count, double* first,
                                           double* second, double* master_pos, double* slave_pos, double* slave_vel,
                                           double* slave_acc, double* slave_jerk, uint16_t* type);
/* ==== end of gearing, synchronized moves and cams ==== */

/* ---- continuous lists: life cycle, state and pack mode ---- */
/* A continuous list queues path segments and actions for one coordinate system (Crd). Open it
 * with its axes, feed it, start it, watch its room, mark and run state, close it; done is 1 once
 * the list has run out. stop_mode 0 decelerates, 1 stops at once; other modes give 2. The value
 * readers return the value itself (0 on failure; run state and current mark 9 for a bad card;
 * the processed room 24 on the newer command set). kar_conti_processed_remain_space hands back
 * the low 16 bits of the card's answer, sign-extended: 0x0000F123 gives 0xFFFFF123.
 * On the older command set start, pause, close, stop and the readers test only the low four
 * bits of Crd against the card's coordinate-system count and send the number, mapped (0 to 3,
 * 128 and 129), in a byte: Crd 0x11 goes as 0x11, and a Crd beyond a byte gives 2 with nothing
 * sent. kar_conti_reset_list tests Crd so on every card and sends it unmapped (0x81 as 0x81).
 * AxisList holds AxisNum entries. */
MH_API uint16_t kar_conti_open_list(uint16_t CardNo, uint16_t Crd, uint16_t AxisNum, const uint16_t* AxisList);
MH_API uint16_t kar_conti_start_list(uint16_t CardNo, uint16_t Crd);
MH_API uint16_t kar_conti_close_list(uint16_t CardNo, uint16_t Crd);
MH_API uint16_t kar_conti_pause_list(uint16_t CardNo, uint16_t Crd);
MH_API uint16_t kar_conti_stop_list(uint16_t CardNo, uint16_t Crd, uint16_t stop_mode);
MH_API uint16_t kar_conti_reset_list(uint16_t CardNo, uint16_t Crd);
MH_API int32_t kar_conti_remain_space(uint16_t CardNo, uint16_t Crd);
MH_API uint32_t kar_conti_processed_remain_space(uint16_t CardNo, uint16_t Crd);
MH_API uint8_t kar_conti_get_run_state(uint16_t CardNo, uint16_t Crd);
MH_API uint8_t kar_conti_check_done(uint16_t CardNo, uint16_t Crd);
MH_API int32_t kar_conti_read_current_mark(uint16_t CardNo, uint16_t Crd);
MH_API int32_t kar_conti_read_actual_current_mark(uint16_t CardNo, uint16_t Crd);
/* Pack mode batches a card's list records on the host (1024 bytes) and sends them as one
 * request when full, at kar_conti_pack_flush, before start and close, and when switched off.
 * One thread at a time may pack for a card; a flush that fails keeps the records (switching
 * pack mode off and on again then discards them). 9 for a card that is not open. A packable
 * call given a NaN or an infinity gives 2 in pack mode too: nothing is appended or flushed. */
MH_API uint16_t kar_conti_pack_on(uint16_t CardNo);
MH_API uint16_t kar_conti_pack_off(uint16_t CardNo);
MH_API uint16_t kar_conti_pack_flush(uint16_t CardNo);
/* Sends length bytes of records packed by the caller (at most 1200, else 18).
 * data holds length bytes. */
MH_API uint16_t kar_send_pack(uint16_t CardNo, uint16_t mode, uint16_t length, const uint8_t* data);
/* How the running mark is cleared (kept on the card per coordinate system), clearing it, the
 * list's error code (0xFFFF when it cannot be read), the end-of-commands flag, and the wait flag
 * of a mark.
 * kar_conti_get_clear_current_mark_mode: a failed read returns its status with mode 255.
 * kar_conti_get_wait_flag: mark and wait_flag are set to 0 before the exchange; a failed read
 * returns its status with mark 0 and wait_flag 0. */
MH_API uint16_t kar_conti_set_clear_current_mark_mode(uint16_t CardNo, uint16_t Crd, uint16_t mode);
MH_API uint16_t kar_conti_get_clear_current_mark_mode(uint16_t CardNo, uint16_t Crd, uint16_t* mode);
MH_API uint16_t kar_conti_clear_current_mark(uint16_t CardNo, uint16_t Crd);
MH_API uint16_t kar_conti_get_crd_errcode(uint16_t CardNo, uint16_t Crd, uint16_t* errcode);
MH_API uint16_t kar_conti_set_cmd_end(uint16_t CardNo, uint16_t Crd, int32_t cmd_end);
MH_API uint16_t kar_conti_set_wait_flag(uint16_t CardNo, uint16_t Crd, int32_t mark, uint16_t wait_flag);
MH_API uint16_t kar_conti_get_wait_flag(uint16_t CardNo, uint16_t Crd, int32_t* mark, uint16_t* wait_flag);
/* Kept for existing callers; does nothing and returns 0. */
MH_API uint16_t kar_conti_write_outport(uint16_t CardNo, uint16_t Crd, int32_t value);
/* Safe pause: the listed axes (safe_axis_num of the six slots valid) move clear by their own
 * profiles while the list pauses. All six slots of every array are sent.
 * safe_axis_list, distance, vstart, vsteady, vend, acc_time and dec_time hold 6 entries. */
MH_API uint16_t kar_conti_safe_pause_list(uint16_t CardNo, uint16_t Crd, uint16_t safe_axis_num,
                                          const uint16_t* safe_axis_list, const double* distance, const double* vstart,
                                          const double* vsteady, const double* vend, const double* acc_time,
                                          const double* dec_time, uint16_t posi_mode);
/* Forces the list positions of axis_num of the six slots.
 * axis_list and position hold 6 entries. */
MH_API uint16_t kar_conti_force_set_position(uint16_t CardNo, uint16_t Crd, uint16_t axis_num,
                                             const uint16_t* axis_list, const double* position);
/* The axes the coordinate system interpolates and their positions in units (at most six: a card
 * naming more hands back its first six, AxisNum 6, and the call returns 0). A failed read leaves
 * AxisNum and both lists as they were; its first log line shows AxisNum as it was, and no axis
 * lines follow. A coordinate system of 16 or more gives 2 with nothing sent (the card's table
 * holds 16; on the older command set 128 and 129 stand for 4 and 5).
 * AxisList holds 6 entries.
 * pPosList holds 6 entries. */
MH_API uint16_t kar_conti_get_interp_map(uint16_t CardNo, uint16_t Crd, uint16_t* AxisNum, uint16_t* AxisList,
                                         double* pPosList);
/* The remaining-distance record of a list; the outputs are left unchanged on failure.
 * Rmdas holds 1 entries.
 * Rmdnts holds 1 entries. */
MH_API uint16_t kar_conti_get_rmd_param_ex(uint16_t CardNo, uint16_t crd, double* Rmdas, double* Wait_Flag,
                                           int32_t* Rmdnts, int32_t* Rmdntm, int32_t* Rmdnte);
/* ---- end of continuous lists: life cycle, state and pack mode ---- */

/* ---- axis and coordinate-system state and stops ---- */
/* 1 when the axis has finished its move, 0 while it moves or for a bad card or axis. */
MH_API uint8_t kar_check_done(uint16_t CardNo, uint16_t axis);
/* The done flag of the axis in status[0], or with axis 255 one flag per axis of the card (bus-axis
 * numbers in bus-axis mode); 0. Where a flag is asked of the card by command, a failed query (a
 * reply short of the flag gives 18) ends the call with its status and leaves status as it was.
 * status holds 128 entries; a null status gives 0 and nothing is asked. */
MH_API uint16_t kar_check_done_ex(uint16_t CardNo, uint16_t axis, int16_t* status);
/* 1 when the coordinate system has finished its path. */
MH_API uint8_t kar_check_done_multicoor(uint16_t CardNo, uint16_t Crd);
/* The first coordinate system whose list has stopped, 0xFFFF when none; 9 for a bad card number
 * (which callers cannot tell from coordinate system 9). A run state that cannot be read counts as
 * not stopped, and the next coordinate system is asked. */
MH_API uint16_t kar_get_idle_crd_index(uint16_t CardNo);
/* stop_mode 0 decelerates, 1 stops at once; another mode does nothing and returns 0. */
MH_API uint16_t kar_stop(uint16_t CardNo, uint16_t axis, uint16_t stop_mode);
/* Stops every axis of the card at once. */
MH_API uint16_t kar_emg_stop(uint16_t CardNo);
/* 24 on cards of the newer command set; 0 and nothing sent on the older set. */
MH_API uint16_t kar_simultaneous_stop(uint16_t CardNo);
/* Stops a coordinate system: stop_mode 0 decelerates, 1 stops at once. */
MH_API uint16_t kar_stop_multicoor(uint16_t CardNo, uint16_t Crd, uint16_t stop_mode);
/* The state of a coordinate system: its state word, stop reason and a record of eight 8-byte
 * values, written only on success (a reply that counts or carries fewer than its eighteen values
 * gives 18).
 * record holds 8 entries. */
MH_API uint16_t kar_check_done_multicoor_extern(uint16_t CardNo, uint16_t Crd, uint16_t* crd_state,
                                                int32_t* crd_stop_reason, double* record);
/* In-position checks on the host: 1 when the position (mode 1: the encoder times the axis's
 * factor) comes within the axis's error band of its target inside 100 ms (or timeout_ms), else 0
 * (also for a bad card or axis; a timeout_ms of 0 reads nothing and gives 0). A second check of
 * the same axis meanwhile gives 22 on the older command set, 0 on the newer. On the newer command
 * set a target, position or encoder that cannot be read ends the check with 0; the older reads
 * through the value readers, which give 0 for a read that fails, so a failed read is compared as
 * 0. */
MH_API uint16_t kar_check_done_pos(uint16_t CardNo, uint16_t axis, uint16_t mode);
MH_API uint16_t kar_check_success_pulse(uint16_t CardNo, uint16_t axis);
MH_API uint16_t kar_check_success_encoder(uint16_t CardNo, uint16_t axis);
MH_API uint16_t kar_check_success_pulse_ex(uint16_t CardNo, uint16_t axis, uint32_t timeout_ms);
MH_API uint16_t kar_check_success_encoder_ex(uint16_t CardNo, uint16_t axis, uint32_t timeout_ms);
/* The factor (at least 0.01) and error band of those checks, kept on the host; -255 leaves the
 * stored value. The separate setters and the pos_error pair give 24 on the newer command set. */
MH_API uint16_t kar_set_factor_error(uint16_t CardNo, uint16_t axis, double factor, int32_t error);
MH_API uint16_t kar_set_factor_error_unit(uint16_t CardNo, uint16_t axis, double factor, double error);
MH_API uint16_t kar_set_factor(uint16_t CardNo, uint16_t axis, double factor);
MH_API uint16_t kar_set_error(uint16_t CardNo, uint16_t axis, int32_t error);
MH_API uint16_t kar_get_factor_error(uint16_t CardNo, uint16_t axis, double* factor, int32_t* error);
MH_API uint16_t kar_get_factor_error_unit(uint16_t CardNo, uint16_t axis, double* factor, double* error);
MH_API uint16_t kar_set_pos_error(uint16_t CardNo, uint16_t axis, int32_t MaxPosError);
MH_API uint16_t kar_get_pos_error(uint16_t CardNo, uint16_t axis, int32_t* MaxPosError);
/* Why the axis stopped (0 when the card does not answer), and clearing it. */
MH_API uint16_t kar_get_stop_reason(uint16_t CardNo, uint16_t axis, int32_t* reason);
MH_API uint16_t kar_clear_stop_reason(uint16_t CardNo, uint16_t axis);
/* The axis's IO status word itself; a bad card number returns 9, and a read of the card that
 * fails (a reply short of the status record included) returns 0, no signal active. */
MH_API uint32_t kar_axis_io_status(uint16_t CardNo, uint16_t axis);
/* The word into status[0], or with axis 255 one word per axis of the card (bus-axis numbers in
 * bus-axis mode). A single axis gives the status of its read, the word written only when it was
 * read (18, status untouched, for a reply short of the status record).
 * status holds 128 entries. */
MH_API uint16_t kar_axis_io_status_ex(uint16_t CardNo, uint16_t axis, uint32_t* status);
/* The planner state, busy flag and pulse error count of an axis; a failed read (a reply short of
 * the three values gives 18) leaves all three as they were. */
MH_API uint16_t kar_get_axis_status_advance(uint16_t CardNo, uint16_t axis_no, uint16_t motion_no,
                                            uint16_t* axis_plan_state, int32_t* ErrPlulseCnt, uint16_t* fpga_busy);
/* The card's link state byte. */
MH_API uint16_t kar_LinkState(uint16_t CardNo, int16_t* state);
/* ---- end of axis and coordinate-system state and stops ---- */

/* ---- Speed profiles of an axis ----
 * The profile the card uses for the next move of an axis: start (Min_Vel), maximum and stop
 * speed with acceleration and deceleration times (s) or rates (the _acc forms), S-curve
 * smoothing (s), jerk ratios. Speeds without _unit are pulses per second. A card number above 15
 * gives 9; an axis the card does not have gives 2; a value that is not finite gives 2 with nothing
 * sent; an axis still moving gives 4 on the cards that check it. On an older card of type 0xC7A1
 * kar_set_profile always starts and stops at speed 0. A reader of the older command set reads the
 * card's profile parameters in turn; the first read the card does not answer ends it with its
 * status and the outputs as they were. On the older command set the _unit_acc
 * forms convert the speeds with the axis's pulse equivalent as cached, except that one at or below 0
 * is taken as 1.0 (not stored): a cached 0 would scale every speed sent to 0 and divide the speeds
 * read by 0. The setters of the older command set write the card's profile parameters as the q7216
 * forms do and hold the values as they do: a maximum above 4,000,000 is cut, times below 0.001 s
 * count as 0.001 s, start and stop speeds above the maximum are lowered to it, and where the rate
 * a time gives (speed change / time) is below 1 the start or stop speed is the maximum; the rate
 * forms (kar_set_profile_unit_acc, kar_set_acc_profile) take rates below 1 as 1 and hold the
 * maximum to 1..4,000,000. kar_get_profile, kar_get_profile_unit, kar_get_profile_unit_acc and
 * kar_get_acc_profile skip null outputs. */
MH_API uint16_t kar_set_profile(uint16_t CardNo, uint16_t axis, double Min_Vel, double Max_Vel, double Tacc,
                                double Tdec, double Stop_Vel);
MH_API uint16_t kar_get_profile(uint16_t CardNo, uint16_t axis, double* Min_Vel, double* Max_Vel, double* Tacc,
                                double* Tdec, double* Stop_Vel);
MH_API uint16_t kar_set_profile_unit(uint16_t CardNo, uint16_t axis, double Min_Vel, double Max_Vel, double Tacc,
                                     double Tdec, double Stop_Vel);
MH_API uint16_t kar_get_profile_unit(uint16_t CardNo, uint16_t axis, double* Min_Vel, double* Max_Vel, double* Tacc,
                                     double* Tdec, double* Stop_Vel);
MH_API uint16_t kar_set_profile_unit_acc(uint16_t CardNo, uint16_t axis, double Min_Vel, double Max_Vel, double Acc,
                                         double Dec, double Stop_Vel);
MH_API uint16_t kar_get_profile_unit_acc(uint16_t CardNo, uint16_t axis, double* Min_Vel, double* Max_Vel, double* Acc,
                                         double* Dec, double* Stop_Vel);
MH_API uint16_t kar_set_acc_profile(uint16_t CardNo, uint16_t axis, double Min_Vel, double Max_Vel, double Acc,
                                    double Dec, double Stop_Vel);
MH_API uint16_t kar_get_acc_profile(uint16_t CardNo, uint16_t axis, double* Min_Vel, double* Max_Vel, double* Acc,
                                    double* Dec, double* Stop_Vel);
/* The whole profile with jerks in one request; a card without it takes the rate form. */
MH_API uint16_t kar_set_profile_extern(uint16_t CardNo, uint16_t axis, double Min_Vel, double Max_Vel, double Tacc,
                                       double Tdec, double Ajerk, double Djerk, double stop_vel);
MH_API uint16_t kar_get_profile_extern(uint16_t CardNo, uint16_t axis, double* Min_Vel, double* Max_Vel, double* Tacc,
                                       double* Tdec, double* Ajerk, double* Djerk, double* stop_vel);
/* S-curve smoothing time in seconds (whole ms on the card); s_mode is not used. The newer command
 * set takes its absolute value, at most 1 s (above 1 s it is sent as 1000 ms); the older takes the
 * whole ms of its absolute value, at most 500; the platform sends s_para x 1000 truncated. Whole
 * ms that do not fit 32 bits give 2 with nothing sent on the other two. A null s_para reads
 * nothing and gives 0; a read that fails leaves s_para as it was. */
MH_API uint16_t kar_set_s_profile(uint16_t CardNo, uint16_t axis, uint16_t s_mode, double s_para);
MH_API uint16_t kar_get_s_profile(uint16_t CardNo, uint16_t axis, uint16_t s_mode, double* s_para);
/* Separate acceleration and deceleration smoothing times (s). */
MH_API uint16_t kar_set_s_profile_config(uint16_t CardNo, uint16_t axis, double acc_s_time, double dec_s_time);
MH_API uint16_t kar_get_s_profile_config(uint16_t CardNo, uint16_t axis, double* acc_s_time, double* dec_s_time);
/* Jerk-ratio profiles of an axis or a coordinate system (CrdID): average rates or ramp times and
 * the jerk share of each ramp. */
MH_API uint16_t kar_set_acc_jerkratio_profile_unit(uint16_t CardNo, uint16_t axis, double Min_Vel, double Max_Vel,
                                                   double averageAcc, double averageDec, double jerkAccRatio,
                                                   double jerkDecRatio, double stop_vel);
MH_API uint16_t kar_get_acc_jerkratio_profile_unit(uint16_t CardNo, uint16_t axis, double* Min_Vel, double* Max_Vel,
                                                   double* averageAcc, double* averageDec, double* jerkAccRatio,
                                                   double* jerkDecRatio, double* stop_vel);
MH_API uint16_t kar_set_acctime_jerkratio_profile_unit(uint16_t CardNo, uint16_t axis, double Min_Vel, double Max_Vel,
                                                       double accTime, double decTime, double jerkAccRatio,
                                                       double jerkDecRatio, double stop_vel);
MH_API uint16_t kar_get_acctime_jerkratio_profile_unit(uint16_t CardNo, uint16_t axis, double* Min_Vel, double* Max_Vel,
                                                       double* accTime, double* decTime, double* jerkAccRatio,
                                                       double* jerkDecRatio, double* stop_vel);
MH_API uint16_t kar_set_vector_acc_jerkratio_profile_unit(uint16_t CardNo, uint16_t CrdID, double Min_Vel,
                                                          double Max_Vel, double averageAcc, double averageDec,
                                                          double jerkAccRatio, double jerkDecRatio, double stop_vel);
MH_API uint16_t kar_get_vector_acc_jerkratio_profile_unit(uint16_t CardNo, uint16_t CrdID, double* Min_Vel,
                                                          double* Max_Vel, double* averageAcc, double* averageDec,
                                                          double* jerkAccRatio, double* jerkDecRatio, double* stop_vel);
/* The two vector time forms write their log line under kar_set_acctime_jerkratio_profile_unit. */
MH_API uint16_t kar_set_vector_acctime_jerkratio_profile_unit(uint16_t CardNo, uint16_t CrdID, double Min_Vel,
                                                              double Max_Vel, double accTime, double dectime,
                                                              double jerkAccRatio, double jerkDecRatio,
                                                              double stop_vel);
MH_API uint16_t kar_get_vector_acctime_jerkratio_profile_unit(uint16_t CardNo, uint16_t CrdID, double* Min_Vel,
                                                              double* Max_Vel, double* accTime, double* dectime,
                                                              double* jerkAccRatio, double* jerkDecRatio,
                                                              double* stop_vel);
/* The whole vector profile of coordinate system Crd (seven values as kar_get_profile_extern). */
MH_API uint16_t kar_get_vector_profile_extern(uint16_t CardNo, uint16_t Crd, double* Min_Vel, double* Max_Vel,
                                              double* Tacc, double* Tdec, double* Ajerk, double* Djerk,
                                              double* stop_vel);
/* ---- end of the speed profiles of an axis ---- */

/* ---- On-the-fly speed and target changes ----
 * Changes of a running single-axis move. A card number above 15 gives 9; an axis the card does
 * not have gives 2. kar_change_speed and kar_change_speed_acc refuse an idle axis with 22 (and a
 * line in the diagnostic log), sending nothing; a speed or time that is not finite, or that their
 * request cannot carry, gives 2 before that test, nothing sent (kar_change_speed_acc sends both
 * as 64-bit floats on every card); a done test that cannot be read counts as moving, so the
 * change is sent. A target reset of an idle axis, or an update the card refuses,
 * gives 22 too. Speeds are pulses (units for _unit) per second, Taccdec the time of
 * the change in seconds; on the older cards the sign of the speed gives the direction. */
MH_API uint16_t kar_change_speed(uint16_t CardNo, uint16_t axis, double Curr_Vel, double Taccdec);
MH_API uint16_t kar_change_speed_unit(uint16_t CardNo, uint16_t axis, double new_vel, double Taccdec);
MH_API uint16_t kar_change_speed_acc(uint16_t CardNo, uint16_t axis, double Curr_Vel, double Taccdec);
MH_API uint16_t kar_change_speed_unit_acc(uint16_t CardNo, uint16_t axis, double new_vel, double Taccdec);
/* The change made when input pin_num shows trig_mode. */
MH_API uint16_t kar_change_speed_extend(uint16_t CardNo, uint16_t axis, double Curr_Vel, double Taccdec,
                                        uint16_t pin_num, uint16_t trig_mode);
MH_API uint16_t kar_reset_target_position(uint16_t CardNo, uint16_t axis, int32_t dist, uint16_t posi_mode);
/* A new_pos that is not finite gives 2 and sends nothing. An update the card refuses gives 22
 * after the position is read for the diagnostic log. */
MH_API uint16_t kar_reset_target_position_unit(uint16_t CardNo, uint16_t axis, double new_pos);
MH_API uint16_t kar_update_target_position(uint16_t CardNo, uint16_t axis, int32_t dist, uint16_t posi_mode);
MH_API uint16_t kar_update_target_position_unit(uint16_t CardNo, uint16_t axis, double new_pos);
/* A new target through mid_pos at speed vel; axis 255 gives 2. posi_mode is only logged. Off the
 * newest platform the positions travel as whole pulses and the speed in thousandths: a value
 * that does not fit 32 bits gives 2. */
MH_API uint16_t kar_update_target_position_extern(uint16_t CardNo, uint16_t axis, double mid_pos, double aim_pos,
                                                  double vel, uint16_t posi_mode);
MH_API uint16_t kar_update_target_position_extern_unit(uint16_t CardNo, uint16_t axis, double mid_pos, double aim_pos,
                                                       double vel, uint16_t posi_mode);
/* A change of position and speed armed for a trigger (a relative position reached, or an input
 * bit). The config reader writes its outputs only when the card answered in full; the enable
 * reader returns 0 always (enable 255 when the card does not answer). */
MH_API uint16_t kar_pmove_change_pos_speed_config(uint16_t CardNo, uint16_t axis, double tar_vel, double tar_rel_pos,
                                                  uint16_t trig_mode, uint16_t source);
MH_API uint16_t kar_get_pmove_change_pos_speed_config(uint16_t CardNo, uint16_t axis, double* tar_vel,
                                                      double* tar_rel_pos, uint16_t* trig_mode, uint16_t* source);
MH_API uint16_t kar_pmove_change_pos_speed_enable(uint16_t CardNo, uint16_t axis, uint16_t enable);
MH_API uint16_t kar_get_pmove_change_pos_speed_enable(uint16_t CardNo, uint16_t axis, uint16_t* enable);
MH_API uint16_t kar_pmove_change_pos_speed_inbit(uint16_t CardNo, uint16_t axis, uint16_t inbit, uint16_t enable);
MH_API uint16_t kar_get_pmove_change_pos_speed_inbit(uint16_t CardNo, uint16_t axis, uint16_t* inbit, uint16_t* enable);
/* How often the trigger fired and where; null outputs are skipped. */
MH_API uint16_t kar_get_pmove_change_pos_speed_state(uint16_t CardNo, uint16_t axis, uint16_t* trig_num,
                                                     double* trig_pos);
/* ---- end of the on-the-fly changes ---- */

/* ---- Vector speed profiles of a coordinate system ----
 * Speeds in units per second, Tacc/Tdec in seconds, Acc/Dec in units per second squared; a card
 * number above 15 gives 9, a value that is not finite 2. While pack mode is on the
 * kar_set_vector_profile_unit, _extern and _s_profile setters append their record to the pack
 * buffer (0, or the status of a flush that failed) instead of sending. */
/* The host-only vector profile of the host path generators (times below 1 ms kept as 1 ms);
 * nothing is sent and nothing logged. */
MH_API uint16_t kar_set_vector_profile(uint16_t CardNo, double Min_Vel, double Max_Vel, double Tacc, double Tdec,
                                       double Stop_Vel);
MH_API uint16_t kar_get_vector_profile(uint16_t CardNo, double* Min_Vel, double* Max_Vel, double* Tacc, double* Tdec,
                                       double* Stop_Vel);
/* The list profile; older cards of the 0x9D14 family take the _multicoor form instead. The _acc
 * forms take rates on newer cards (the older set passes them on as times) and log under the
 * time forms' names. On the platform and the newer command set, a card whose firmware is older
 * than 0x1001 takes the profile as f32: start and stop speeds above the maximum are lowered to
 * it, times (rates in the _acc form) below 0.001 count as 0.001, and kar_set_vector_profile_unit_acc
 * lowers a maximum above 4,000,000 to it. The older set sends its times as
 * q7216_set_vector_profile_unit does (0 or less: 1 ms), in whole ms rounded half up. Read back on
 * the older command set: a failed read gives 4294967296.0 for a speed and -0.001 for a time, and
 * the call returns 0. */
MH_API uint16_t kar_set_vector_profile_unit(uint16_t CardNo, uint16_t Crd, double Min_Vel, double Max_Vel, double Tacc,
                                            double Tdec, double Stop_Vel);
MH_API uint16_t kar_get_vector_profile_unit(uint16_t CardNo, uint16_t Crd, double* Min_Vel, double* Max_Vel,
                                            double* Tacc, double* Tdec, double* Stop_Vel);
MH_API uint16_t kar_set_vector_profile_unit_acc(uint16_t CardNo, uint16_t Crd, double Min_Vel, double Max_Vel,
                                                double Acc, double Dec, double Stop_Vel);
MH_API uint16_t kar_get_vector_profile_unit_acc(uint16_t CardNo, uint16_t Crd, double* Min_Vel, double* Max_Vel,
                                                double* Acc, double* Dec, double* Stop_Vel);
/* The parameter form of the older cards (the platform and types 0x9A14, 0x9B14, 0x9053, 0x9C14
 * take the list form): 4 while the coordinate system moves. The maximum is held to
 * 1..4,000,000; start and stop speeds above it count as the maximum and times below 0.001 s as
 * 0.001 s; the rates, (maximum - start or stop speed) / time, travel truncated to 32-bit
 * integers, so a time long enough sends a rate of 0, and one that does not fit gives 2 before the
 * card is asked anything. The setters send each parameter whatever the card answered the ones
 * before and return the first refusal's status. The getters fill Max_Vel and Tacc (or Acc) only;
 * the _acc pair uses Max_Vel and Acc only. The outputs a getter does not fill may be null there.
 * kar_get_vector_profile_multicoor: a failed read gives Max_Vel 4294967.295 and Tacc 0.001, and
 * the call returns 0.
 * kar_get_vector_profile_multicoor_acc: a failed read gives Max_Vel 4294967.295 and Acc
 * 4294967295.0, and the call returns 0. */
MH_API uint16_t kar_set_vector_profile_multicoor(uint16_t CardNo, uint16_t Crd, double Min_Vel, double Max_Vel,
                                                 double Tacc, double Tdec, double Stop_Vel);
MH_API uint16_t kar_get_vector_profile_multicoor(uint16_t CardNo, uint16_t Crd, double* Min_Vel, double* Max_Vel,
                                                 double* Tacc, double* Tdec, double* Stop_Vel);
MH_API uint16_t kar_set_vector_profile_multicoor_acc(uint16_t CardNo, uint16_t Crd, double Min_Vel, double Max_Vel,
                                                     double Acc, double Dec, double Stop_Vel);
MH_API uint16_t kar_get_vector_profile_multicoor_acc(uint16_t CardNo, uint16_t Crd, double* Min_Vel, double* Max_Vel,
                                                     double* Acc, double* Dec, double* Stop_Vel);
/* The whole vector profile with jerks (read back by kar_get_vector_profile_extern). */
MH_API uint16_t kar_set_vector_profile_extern(uint16_t CardNo, uint16_t Crd, double Min_Vel, double Max_Vel,
                                              double Tacc, double Tdec, double Ajerk, double Djerk, double stop_vel);
/* Vector smoothing in seconds (kept as whole ms of the absolute value; whole ms that do not fit
 * 32 bits give 2 with nothing sent). The getter answers 0 s
 * for an s_mode other than 0 without asking the card, 2 for a null s_para, and writes no log; a
 * read that fails leaves s_para as it was. */
MH_API uint16_t kar_set_vector_s_profile(uint16_t CardNo, uint16_t Crd, uint16_t s_mode, double s_para);
MH_API uint16_t kar_get_vector_s_profile(uint16_t CardNo, uint16_t Crd, uint16_t s_mode, double* s_para);
/* ---- end of the vector speed profiles ---- */

/* ---- Axis motion settings ----
 * Card number above 15: 9 unless stated; an axis or coordinate system the card does not have: 2;
 * a value that is not finite: 2, nothing sent. */
/* Soft limits in pulses (the newer cards keep thousandths), and in units. */
MH_API uint16_t kar_set_softlimit(uint16_t CardNo, uint16_t axis, uint16_t enable, uint16_t source_sel,
                                  uint16_t SL_action, int32_t N_limit, int32_t P_limit);
/* Read back on the newer command set: the five outputs are set to 0 first, and a failed read gives
 * its status with the values read before it. On the older command set off the 0x7339 platform the
 * call returns 0, and a failed read gives 255 for enable and SL_action, 0 for source_sel (any
 * source above 1 reads as 0) and -1 for N_limit and P_limit. */
MH_API uint16_t kar_get_softlimit(uint16_t CardNo, uint16_t axis, uint16_t* enable, uint16_t* source_sel,
                                  uint16_t* SL_action, int32_t* N_limit, int32_t* P_limit);
MH_API uint16_t kar_set_softlimit_unit(uint16_t CardNo, uint16_t axis, uint16_t enable, uint16_t source_sel,
                                       uint16_t SL_action, double N_limit, double P_limit);
MH_API uint16_t kar_get_softlimit_unit(uint16_t CardNo, uint16_t axis, uint16_t* enable, uint16_t* source_sel,
                                       uint16_t* SL_action, double* N_limit, double* P_limit);
/* Speed (x 1000 on the card) and acceleration limits with the even time in seconds. The axis
 * getter reports the fixed ceilings 2000000.0 and 200000000.0 and leaves EvenTime as it is (so
 * EvenTime may be null); a limit whose whole thousandths do not fit 32 bits gives 2. */
MH_API uint16_t kar_set_profile_limit(uint16_t CardNo, uint16_t axis, double Max_Vel, double Max_Acc, double EvenTime);
MH_API uint16_t kar_get_profile_limit(uint16_t CardNo, uint16_t axis, double* Max_Vel, double* Max_Acc,
                                      double* EvenTime);
/* The coordinate system's limits sit after the axes' (index axis count + Crd). Crd is checked by
 * its low four bits against the card's systems (a card of more than 16 gives 2); an index past
 * 16 bits, which would land on an axis, gives 2.
 * kar_get_vector_profile_limit: a failed read gives Max_Vel -0.001, Max_Acc -1.0 and EvenTime
 * -0.001, and the call returns 0. */
MH_API uint16_t kar_set_vector_profile_limit(uint16_t CardNo, uint16_t Crd, double Max_Vel, double Max_Acc,
                                             double EvenTime);
MH_API uint16_t kar_get_vector_profile_limit(uint16_t CardNo, uint16_t Crd, double* Max_Vel, double* Max_Acc,
                                             double* EvenTime);
MH_API uint16_t kar_set_profile_limit_unit(uint16_t CardNo, uint16_t axis, double Limit_Max_Vel, double Limit_Max_Acc,
                                           double EvenTime);
MH_API uint16_t kar_get_profile_limit_unit(uint16_t CardNo, uint16_t axis, double* Limit_Max_Vel, double* Limit_Max_Acc,
                                           double* EvenTime);
MH_API uint16_t kar_set_vector_profile_limit_unit(uint16_t CardNo, uint16_t Crd, double Limit_Max_Vel,
                                                  double Limit_Max_Acc, double EvenTime);
MH_API uint16_t kar_get_vector_profile_limit_unit(uint16_t CardNo, uint16_t Crd, double* Limit_Max_Vel,
                                                  double* Limit_Max_Acc, double* EvenTime);
/* Whether the limits apply per axis. kar_get_profile_limit_by_axis leaves enable as it was after a
 * failed read (a reply short of the value gives 18); kar_get_vector_profile_limit_by_axis sets Enable
 * to 0 before its read, which a failed read keeps. The vector pair gives 2 for a card number above
 * 15. */
MH_API uint16_t kar_set_profile_limit_by_axis(uint16_t CardNo, uint16_t axis, uint16_t enable);
MH_API uint16_t kar_get_profile_limit_by_axis(uint16_t CardNo, uint16_t axis, uint16_t* enable);
MH_API uint16_t kar_set_vector_profile_limit_by_axis(uint16_t CardNo, uint16_t Crd, uint16_t Enable);
MH_API uint16_t kar_get_vector_profile_limit_by_axis(uint16_t CardNo, uint16_t Crd, uint16_t* Enable);
/* Backlash in pulses: the platform and the 0x9D14 family keep it in the newer form; a 0x9E14 card
 * sets the newer form but reads back the older one, as released. Backlash time in seconds
 * (older command set only; 24 on newer cards), backlash in units, and the backlash move.
 * kar_get_backlash: a failed read gives backlash -1, and the call returns 0.
 * kar_get_backlash_unit: a failed read gives backlash 4294967296.0, and the call returns 0.
 * kar_get_backlashTime: a failed read gives BacklashTime 4294967.295, and the call returns 0. */
MH_API uint16_t kar_set_backlash(uint16_t CardNo, uint16_t axis, int32_t backlash);
MH_API uint16_t kar_get_backlash(uint16_t CardNo, uint16_t axis, int32_t* backlash);
MH_API uint16_t kar_set_backlashTime(uint16_t CardNo, uint16_t axis, double BacklashTime);
MH_API uint16_t kar_get_backlashTime(uint16_t CardNo, uint16_t axis, double* BacklashTime);
MH_API uint16_t kar_set_backlash_unit(uint16_t CardNo, uint16_t axis, double backlash);
MH_API uint16_t kar_get_backlash_unit(uint16_t CardNo, uint16_t axis, double* backlash);
MH_API uint16_t kar_set_backlash_unit_extern(uint16_t CardNo, uint16_t axis, double backlash, uint16_t mode,
                                             int16_t dir, double vel, double acc, uint16_t time_ms);
MH_API uint16_t kar_get_backlash_unit_extern(uint16_t CardNo, uint16_t axis, double* backlash, uint16_t* mode,
                                             int16_t* dir, double* vel, double* acc, uint16_t* time_ms);
/* The pulse equivalent (pulses per unit) that every _unit call converts with; kept on the host
 * after a successful call. An equivalent at or below 0 met by a _unit call of the older command
 * set counts as 1.0, and the call stores that 1.0 unless it refuses its arguments (2): a refused
 * call stores nothing. 2 for an axis outside the host table (128 axes). An older-set card that
 * keeps the equivalent on the host only serves every axis of that table (the value is stored,
 * status 0, nothing sent); the other older-set cards give 2 for an axis at or above their axis
 * count. On the newer command set such an axis sends nothing: the setter gives 22 (it reads as not
 * idle), the getter 2. */
MH_API uint16_t kar_set_equiv(uint16_t CardNo, uint16_t axis, double new_equiv);
MH_API uint16_t kar_get_equiv(uint16_t CardNo, uint16_t axis, double* equiv);
/* Move curve of an axis or coordinate system (time in seconds): 4 while it moves; a card number
 * above 15 gives 2 for the axis pair. Not logged. The card keeps the time in milliseconds; the
 * getters give it back in seconds, so a time read back is the time set.
 * kar_get_count_source: a failed read gives CountSource 255, and the call returns 0.
 * kar_get_move_curve: a failed read gives curve_type 255 and curve_time -0.001, and the call
 * returns 0.
 * kar_get_move_vector_curve: a failed read gives curve_type 255 and curve_time -0.001, and the
 * call returns 0. */
MH_API uint16_t kar_set_move_curve(uint16_t CardNo, uint16_t axis, int32_t curve_type, double curve_time);
MH_API uint16_t kar_get_move_curve(uint16_t CardNo, uint16_t axis, int16_t* curve_type, double* curve_time);
MH_API uint16_t kar_set_move_vector_curve(uint16_t CardNo, uint16_t Crd, int32_t curve_type, double curve_time);
MH_API uint16_t kar_get_move_vector_curve(uint16_t CardNo, uint16_t Crd, int16_t* curve_type, double* curve_time);
MH_API uint16_t kar_set_count_source(uint16_t CardNo, uint16_t axis, uint16_t CountSource);
MH_API uint16_t kar_get_count_source(uint16_t CardNo, uint16_t axis, uint16_t* CountSource);
/* The axis's maximum interpolation speed and its switch; the switch reader returns 0 once the
 * card number is good (enable 255 when the card does not answer). */
MH_API uint16_t kar_set_axis_max_interpo_speed(uint16_t CardNo, uint16_t axis, double max_speed);
MH_API uint16_t kar_get_axis_max_interpo_speed(uint16_t CardNo, uint16_t axis, double* max_speed);
MH_API uint16_t kar_set_axis_max_interpo_speed_enable(uint16_t CardNo, uint16_t axis, uint16_t enable);
MH_API uint16_t kar_get_axis_max_interpo_speed_enable(uint16_t CardNo, uint16_t Crd, uint16_t* enable);
/* ---- end of the axis motion settings ---- */

/* ---- command buffer ----
 * Numbered groups of queued commands the card runs by itself once a group is started: open a
 * group on its axes (1 to 16, else 18), give them profiles, fill it, start, pause, stop, close,
 * read its state. Values travel as given. A count beyond a request's slots, a missing array the
 * command needs or a missing output gives 18 and sends nothing. A group the request carries in one
 * byte (or, for kar_cmd_buf_open, in a 16-bit field the card reads as a byte) above 255 gives 2
 * and nothing is sent. axis_list holds axis_num entries. */
MH_API uint16_t kar_cmd_buf_open(uint16_t CardNo, uint16_t group, uint16_t axis_num, const uint16_t* axis_list);
MH_API uint16_t kar_cmd_buf_close(uint16_t CardNo, uint16_t group);
MH_API uint16_t kar_cmd_buf_start(uint16_t CardNo, uint16_t group);
MH_API uint16_t kar_cmd_buf_stop(uint16_t CardNo, uint16_t group, uint16_t stop_mode);
MH_API uint16_t kar_cmd_buf_temp_stop(uint16_t CardNo, uint16_t group, uint16_t mode);
MH_API uint16_t kar_cmd_buf_temp_delete(uint16_t CardNo, uint16_t group, uint16_t addr, uint16_t num,
                                        uint16_t delete_mode);
/* axis_num gets the card's count; at most 12 axes are copied. axis_list holds 12 entries. A reply
 * short of the entries to copy gives 18 and leaves every output as it was. */
MH_API uint16_t kar_cmd_buf_get_group_config(uint16_t CardNo, uint16_t group, int16_t* group_state, uint16_t* axis_num,
                                             int16_t* axis_list);
MH_API uint16_t kar_cmd_buf_get_group_run_info(uint16_t CardNo, uint16_t group, uint16_t* enable, int32_t* mark,
                                               int32_t* stop_reason, uint16_t* trig_phase, uint16_t* state);
/* One command of a group. cmd_type 0 (motion) and 4 (torque) need the eight axis arrays, of at
 * most 2 axes; a trig_kind other than 0 needs the six trigger arrays, with at most 3 trigger axes
 * and 5 trigger inputs; bitno and on_off serve types 1 and 2. trig_kind, on_off and the entries
 * of softland_flag, pos_mode, trigINstate, trigPosType and trigMode travel in one byte each: one
 * above 255 gives 2 and nothing is sent.
 * axis_list, Target_pos, softland_pos, softland_flag, softland_vel, softland_endvel, pos_mode and safePos
 * hold axis_num entries. trigAxisList, trigPosType, trigMode and trigPos hold trigAxisNum entries.
 * trigINstate and trigINList hold TrigINNum entries. */
MH_API uint16_t kar_cmd_buf_add_cmd(uint16_t CardNo, uint16_t group, int32_t mark, uint8_t cmd_type,
                                    uint8_t process_mode, uint16_t axis_num, const uint16_t* axis_list,
                                    const double* Target_pos, const double* softland_pos, const uint16_t* softland_flag,
                                    const double* softland_vel, const double* softland_endvel, const uint16_t* pos_mode,
                                    const double* safePos, uint16_t trig_kind, uint16_t trigAxisNum,
                                    const uint16_t* trigAxisList, const uint16_t* trigPosType, const uint16_t* trigMode,
                                    const double* trigPos, uint16_t TrigINNum, const uint16_t* trigINstate,
                                    const uint16_t* trigINList, int32_t time_value, uint16_t bitno, uint16_t on_off,
                                    uint8_t aux_byte);
/* At most 2 axes (times, or rates for _acc); the extended form at most 16 axes.
 * axis_list, start_vel, max_vel, stop_vel, tacc and tdec hold axis_num entries. */
MH_API uint16_t kar_cmd_buf_set_axis_profile(uint16_t CardNo, uint16_t group, uint16_t axis_num,
                                             const uint16_t* axis_list, const double* start_vel, const double* max_vel,
                                             const double* stop_vel, const double* tacc, const double* tdec);
/* axis_list, start_vel, max_vel, stop_vel, tacc and tdec hold axis_num entries. */
MH_API uint16_t kar_cmd_buf_set_axis_profile_acc(uint16_t CardNo, uint16_t group, uint16_t axis_num,
                                                 const uint16_t* axis_list, const double* start_vel,
                                                 const double* max_vel, const double* stop_vel, const double* tacc,
                                                 const double* tdec);
/* axis_list, plan_mode, start_vel, max_vel, stop_vel, tacc, tdec, ja and jd hold axis_num entries.
 * The call line is followed by one line per axis; a count above 16 (18) writes the call line only. */
MH_API uint16_t kar_cmd_buf_set_axis_profile_ext(uint16_t CardNo, uint16_t group, uint16_t axis_num,
                                                 const uint16_t* axis_list, const uint16_t* plan_mode,
                                                 const double* start_vel, const double* max_vel, const double* stop_vel,
                                                 const double* tacc, const double* tdec, const double* ja,
                                                 const double* jd);
MH_API uint16_t kar_cmd_buf_set_line_profile_ext(uint16_t CardNo, uint16_t group, uint16_t plan_mode, double start_vel,
                                                 double max_vel, double stop_vel, double tacc, double tdec, double ja,
                                                 double jd);
MH_API uint16_t kar_cmd_buf_set_allow_error(uint16_t CardNo, uint16_t group, double allow_error);
MH_API uint16_t kar_cmd_buf_get_allow_error(uint16_t CardNo, uint16_t group, double* allow_error);
/* ---- end of the command buffer ---- */

/* ---- multi-segment lists ----
 * A command-buffer group as a list of ready-made segments: moves of one or two axes (two-stage
 * forms with a soft-landing second stage), raising and lowering segments, segments released by an
 * input or by axes passing positions, output actions, waits and delays. A segment of more than 2
 * axes, 3 trigger axes or 5 trigger inputs gives 18 and sends nothing; so does a missing array or
 * output, as in the command buffer. Wait and delay times are
 * seconds; one that is not a number or does not fit the card's tick count gives 2. */
MH_API uint16_t kar_m_add_sigaxis_moveseg_data(uint16_t CardNo, uint16_t group, uint16_t axis, double Target_pos,
                                               uint16_t process_mode, int32_t mark);
MH_API uint16_t kar_m_add_sigaxis_move_twoseg_data(uint16_t CardNo, uint16_t group, uint16_t axis, double Target_pos,
                                                   double softland_pos, double softland_vel, double softland_endvel,
                                                   uint16_t process_mode, int32_t mark);
/* axis_list and Target_pos hold axisnum entries. */
MH_API uint16_t kar_m_add_mutiaxis_moveseg_data(uint16_t CardNo, uint16_t group, uint16_t axisnum,
                                                const uint16_t* axis_list, const double* Target_pos,
                                                uint16_t process_mode, int32_t mark);
/* axis_list, Target_pos, softland_pos, softland_vel and softland_endvel hold axisnum entries. */
MH_API uint16_t kar_m_add_mutiaxis_move_twoseg_data(uint16_t CardNo, uint16_t group, uint16_t axisnum,
                                                    const uint16_t* axis_list, const double* Target_pos,
                                                    const double* softland_pos, const double* softland_vel,
                                                    const double* softland_endvel, uint16_t process_mode, int32_t mark);
MH_API uint16_t kar_m_add_upseg_data(uint16_t CardNo, uint16_t group, uint16_t axis, double Target_pos, int32_t mark);
MH_API uint16_t kar_m_add_up_twoseg_data(uint16_t CardNo, uint16_t group, uint16_t axis, double Target_pos,
                                         double softland_pos, double softland_vel, double softland_endvel,
                                         int32_t mark);
/* axisList and Target_pos hold axisnum entries. */
MH_API uint16_t kar_m_add_ioTrig_movseg_data(uint16_t CardNo, uint16_t group, uint16_t axisnum,
                                             const uint16_t* axisList, const double* Target_pos, uint16_t process_mode,
                                             uint16_t trigINbit, uint16_t trigINstate, int32_t mark);
/* axisList and Target_pos hold axisnum entries. trigINList and trigINstate hold TrigINNum entries. */
MH_API uint16_t kar_m_add_ioPosTrig_movseg_data(uint16_t CardNo, uint16_t group, uint16_t axisnum,
                                                const uint16_t* axisList, const double* Target_pos,
                                                uint16_t process_mode, uint16_t trigAxis, double trigPos,
                                                uint16_t trigPosType, uint16_t trigMode, uint16_t TrigINNum,
                                                const uint16_t* trigINList, const uint16_t* trigINstate, int32_t mark);
/* axisList, Target_pos, softland_pos, softland_vel and softland_endvel hold axisnum entries. trigINList
 * and trigINstate hold TrigINNum entries. */
MH_API uint16_t kar_m_add_ioPosTrig_mov_twoseg_data(uint16_t CardNo, uint16_t group, uint16_t axisnum,
                                                    const uint16_t* axisList, const double* Target_pos,
                                                    const double* softland_pos, const double* softland_vel,
                                                    const double* softland_endvel, uint16_t process_mode,
                                                    uint16_t trigAxis, double trigPos, uint16_t trigPosType,
                                                    uint16_t trigMode, uint16_t TrigINNum, const uint16_t* trigINList,
                                                    const uint16_t* trigINstate, int32_t mark);
/* axisList and Target_pos hold axisnum entries. */
MH_API uint16_t kar_m_add_posTrig_movseg_data(uint16_t CardNo, uint16_t group, uint16_t axisnum,
                                              const uint16_t* axisList, const double* Target_pos, uint16_t process_mode,
                                              uint16_t trigAxis, double trigPos, uint16_t trigPosType,
                                              uint16_t trigMode, int32_t mark);
/* axisList, Target_pos, softland_pos, softland_vel and softland_endvel hold axisnum entries. */
MH_API uint16_t kar_m_add_posTrig_mov_twoseg_data(uint16_t CardNo, uint16_t group, uint16_t axisnum,
                                                  const uint16_t* axisList, const double* Target_pos,
                                                  const double* softland_pos, const double* softland_vel,
                                                  const double* softland_endvel, uint16_t process_mode,
                                                  uint16_t trigAxis, double trigPos, uint16_t trigPosType,
                                                  uint16_t trigMode, int32_t mark);
/* trigAxisList, trigPos, trigPosType and trigPosMode hold trigaxisNum entries. */
MH_API uint16_t kar_m_add_mutiposTrig_movseg_data(uint16_t CardNo, uint16_t group, uint16_t axis, double Target_pos,
                                                  uint16_t process_mode, uint16_t trigaxisNum,
                                                  const uint16_t* trigAxisList, const double* trigPos,
                                                  const uint16_t* trigPosType, const uint16_t* trigPosMode,
                                                  int32_t mark);
/* trigAxisList, trigPos, trigPosType and trigPosMode hold trigAxisNum entries. */
MH_API uint16_t kar_m_add_mutiposTrig_mov_twoseg_data(uint16_t CardNo, uint16_t group, uint16_t axis, double Target_pos,
                                                      double softland_pos, double softland_vel, double softland_endvel,
                                                      uint16_t process_mode, uint16_t trigAxisNum,
                                                      const uint16_t* trigAxisList, const double* trigPos,
                                                      const uint16_t* trigPosType, const uint16_t* trigPosMode,
                                                      int32_t mark);
MH_API uint16_t kar_m_add_posTrig_torque_movseg_data(uint16_t CardNo, uint16_t group, uint16_t axis, double torque,
                                                     double PosLimitValue, uint16_t PosLimitValid, uint16_t PosMode,
                                                     uint16_t trigAxis, double trigPos, uint16_t trigPosType,
                                                     uint16_t trigMode, int32_t mark);
/* trigAxisList, trigPos, trigPosType and trigMode hold trigAxisNum entries. */
MH_API uint16_t kar_m_add_posTrig_down_seg_data(uint16_t CardNo, uint16_t group, uint16_t axis, double safePos,
                                                double Target_pos, uint16_t trigAxisNum, const uint16_t* trigAxisList,
                                                const double* trigPos, const uint16_t* trigPosType,
                                                const uint16_t* trigMode, int32_t mark);
/* trigAxisList, trigPos, trigPosType and trigMode hold trigAxisNum entries. */
MH_API uint16_t kar_m_add_posTrig_down_twoseg_data(uint16_t CardNo, uint16_t group, uint16_t axis, double safePos,
                                                   double Target_pos, double softland_pos, double softland_vel,
                                                   double softland_endvel, uint16_t trigAxisNum,
                                                   const uint16_t* trigAxisList, const double* trigPos,
                                                   const uint16_t* trigPosType, const uint16_t* trigMode, int32_t mark);
/* trigAxisList, trigPos, trigPosType and trigMode hold trigAxisNum entries. */
MH_API uint16_t kar_m_add_ioPosTrig_down_seg_data(uint16_t CardNo, uint16_t group, uint16_t axis, double safePos,
                                                  double Target_pos, uint16_t trigAxisNum, const uint16_t* trigAxisList,
                                                  const double* trigPos, const uint16_t* trigPosType,
                                                  const uint16_t* trigMode, uint16_t trigIN, uint16_t trigINstate,
                                                  int32_t mark);
/* trigAxisList, trigPos, trigPosType and trigMode hold trigAxisNum entries. */
MH_API uint16_t kar_m_add_ioPosTrig_down_twoseg_data(uint16_t CardNo, uint16_t group, uint16_t axis, double safePos,
                                                     double Target_pos, double softland_pos, double softland_vel,
                                                     double softland_endvel, uint16_t trigAxisNum,
                                                     const uint16_t* trigAxisList, const double* trigPos,
                                                     const uint16_t* trigPosType, const uint16_t* trigMode,
                                                     uint16_t trigIN, uint16_t trigINstate, int32_t mark);
/* trigAxisList holds trigAxisNum entries. */
MH_API uint16_t kar_m_add_posTrig_down_seg_cmd_data(uint16_t CardNo, uint16_t group, uint16_t axis, double safePos,
                                                    double Target_pos, uint16_t trigAxisNum,
                                                    const uint16_t* trigAxisList, int32_t mark);
/* trigAxisList holds trigAxisNum entries. */
MH_API uint16_t kar_m_add_posTrig_down_twoseg_cmd_data(uint16_t CardNo, uint16_t group, uint16_t axis, double safePos,
                                                       double Target_pos, double softland_pos, double softland_vel,
                                                       double softland_endvel, uint16_t trigAxisNum,
                                                       const uint16_t* trigAxisList, int32_t mark);
/* trigAxisList, trigPos, trigPosType and trigMode hold trigAxisNum entries. */
MH_API uint16_t kar_m_add_mutiposTrig_singledown_seg_data(uint16_t CardNo, uint16_t group, uint16_t axis,
                                                          double safePos, double Target_pos, uint16_t process_mode,
                                                          uint16_t trigAxisNum, const uint16_t* trigAxisList,
                                                          const double* trigPos, const uint16_t* trigPosType,
                                                          const uint16_t* trigMode, int32_t mark);
/* axis_list, safePos and Target_pos hold axisnum entries. trigAxisList, trigPos, trigPosType and trigMode
 * hold trigAxisNum entries. */
MH_API uint16_t kar_m_add_mutiposTrig_mutidown_seg_data(uint16_t CardNo, uint16_t group, uint16_t axisnum,
                                                        const uint16_t* axis_list, const double* safePos,
                                                        const double* Target_pos, uint16_t process_mode,
                                                        uint16_t trigAxisNum, const uint16_t* trigAxisList,
                                                        const double* trigPos, const uint16_t* trigPosType,
                                                        const uint16_t* trigMode, int32_t mark);
MH_API uint16_t kar_m_posTrig_outbit(uint16_t CardNo, uint16_t group, uint16_t bitno, uint16_t on_off,
                                     uint16_t ahead_axis, double ahead_value, uint16_t ahead_PosType,
                                     uint16_t ahead_Mode, int32_t mark);
/* trigAxisList, trigPos, trigPosType and trigMode hold trigaxisNum entries. */
MH_API uint16_t kar_m_mutiposTrig_outbit(uint16_t CardNo, uint16_t group, uint16_t bitno, uint16_t on_off,
                                         uint16_t process_mode, uint16_t trigaxisNum, const uint16_t* trigAxisList,
                                         const double* trigPos, const uint16_t* trigPosType, const uint16_t* trigMode,
                                         int32_t mark);
MH_API uint16_t kar_m_immediate_write_outbit(uint16_t CardNo, uint16_t group, uint16_t bitno, uint16_t on_off,
                                             int32_t mark);
MH_API uint16_t kar_m_wait_input(uint16_t CardNo, uint16_t group, uint16_t bitno, uint16_t on_off, double time_out,
                                 int32_t mark);
MH_API uint16_t kar_m_delay_time(uint16_t CardNo, uint16_t group, double delay_time, int32_t mark);
MH_API uint16_t kar_m_add_sigaxis_moveseg_data_ex(uint16_t CardNo, uint16_t group, uint16_t Axis, double Target_pos,
                                                  int32_t mark);
/* One segment per axis, each with its own mark; more than 16 axes give 2, a missing array 18.
 * AxisList, Target_Pos and mark hold AxisNum entries. */
MH_API uint16_t kar_m_add_sigaxis_moveseg_data_multi(uint16_t CardNo, uint16_t group, uint16_t AxisNum,
                                                     const uint16_t* AxisList, const double* Target_Pos,
                                                     const int32_t* mark);
/* A line of up to 16 axes (more give 18, and so does a missing array). The log line shows entry 0
 * of each array, also when the count is refused. AxisList and Target_pos hold AxisNum entries. */
MH_API uint16_t kar_m_add_line_moveseg_data_multi(uint16_t CardNo, uint16_t group, uint16_t AxisNum,
                                                  const uint16_t* AxisList, const double* Target_pos, int32_t mark);
MH_API uint16_t kar_m_add_wait_event_data(uint16_t CardNo, uint16_t group, uint16_t event, uint16_t num,
                                          uint16_t CompareOperator, double target_value, int32_t mark);
MH_API uint16_t kar_m_add_trigger_data(uint16_t CardNo, uint16_t group, uint16_t mode, uint16_t num,
                                       double Target_Value, int32_t mark);
MH_API uint16_t kar_m_add_time_delay(uint16_t CardNo, uint16_t group, double Time_delay, int32_t mark);
MH_API uint16_t kar_m_add_trigger_set_od(uint16_t CardNo, uint16_t Group, uint16_t NodeNum, uint16_t Index,
                                         uint16_t SubIndex, uint16_t ValLength, int32_t Value, int32_t Mark);
/* Value and Mark each travel in 16 bits: each must lie in -32768..65535 (its 16-bit pattern
 * travels), else 2 and nothing is sent. */
MH_API uint16_t kar_m_add_trigger_set_rxpdo_extra(uint16_t CardNo, uint16_t Group, uint16_t Address, uint16_t DataLen,
                                                  uint16_t Mode, uint16_t ModeVal, int32_t Value, int32_t Mark);
/* axis_list holds axis_num entries. */
MH_API uint16_t kar_m_open_list(uint16_t CardNo, uint16_t group, uint16_t axis_num, const uint16_t* axis_list);
MH_API uint16_t kar_m_close_list(uint16_t CardNo, uint16_t group);
MH_API uint16_t kar_m_start_list(uint16_t CardNo, uint16_t group);
MH_API uint16_t kar_m_stop_list(uint16_t CardNo, uint16_t group, uint16_t stopMode);
MH_API uint16_t kar_m_pause_list(uint16_t CardNo, uint16_t group, uint16_t mode);
MH_API uint16_t kar_m_get_run_state(uint16_t CardNo, uint16_t group, uint16_t* state, uint16_t* enable,
                                    int32_t* stop_reason, uint16_t* trig_phase, int32_t* mark);
/* The group's free room. A null data gives 18 (not 2) and sends nothing. data holds 1 entries. */
MH_API uint16_t kar_m_remain_space(uint16_t CardNo, uint16_t Crd, int32_t* data);
/* axis_list, start_vel, max_vel, tacc, tdec and stop_vel hold axis_num entries. */
MH_API uint16_t kar_m_set_muti_profile_unit(uint16_t CardNo, uint16_t group, uint16_t axis_num,
                                            const uint16_t* axis_list, const double* start_vel, const double* max_vel,
                                            const double* tacc, const double* tdec, const double* stop_vel);
MH_API uint16_t kar_m_set_profile_unit(uint16_t CardNo, uint16_t group, uint16_t axis, double start_vel, double max_vel,
                                       double tacc, double tdec, double stop_vel);
MH_API uint16_t kar_m_set_profile_unit_acc(uint16_t CardNo, uint16_t group, uint16_t axis, double start_vel,
                                           double max_vel, double tacc, double tdec, double stop_vel);
/* axis_list, plan_mode, start_vel, max_vel, stop_vel, tacc, tdec, ja and jd hold axis_num entries.
 * The call line is followed by one line per axis; a count above 16 (18) writes the call line only. */
MH_API uint16_t kar_m_cmd_buf_set_profile_extern(uint16_t CardNo, uint16_t group, uint16_t axis_num,
                                                 const uint16_t* axis_list, const uint16_t* plan_mode,
                                                 const double* start_vel, const double* max_vel, const double* stop_vel,
                                                 const double* tacc, const double* tdec, const double* ja,
                                                 const double* jd);
/* The request of kar_cmd_buf_set_allow_error; the call logs under that name
 * (kar_cmd_buf_set_allow_error). */
MH_API uint16_t kar_m_set_encoder_error_allow(uint16_t CardNo, uint16_t group, double allow_error);
MH_API uint16_t kar_m_get_encoder_error_allow(uint16_t CardNo, uint16_t group, double* allow_error);
MH_API uint16_t kar_m_set_factor_error(uint16_t CardNo, uint16_t axis, uint16_t enable, double Positive_error,
                                       double Negative_error, uint16_t retain);
MH_API uint16_t kar_m_set_wait_flag(uint16_t CardNo, uint16_t Group, uint16_t FlagNo, uint16_t Wait_Flag);
MH_API uint16_t kar_m_get_wait_flag(uint16_t CardNo, uint16_t Group, uint16_t FlagNo, uint16_t* Wait_Flag);
/* ---- end of the multi-segment lists ---- */

/* ---- special axis motions ----
 * Motions the card runs from a few values: portal moves of a coordinate system (lift, traverse,
 * lower), tangent following, an axis following the vector speed of others, sine oscillation,
 * rotary cutting, knife positioning, U-moves of a group, pressure-controlled soft landing, gantry
 * coupling inside continuous lists, cam moves and a swing move from a PVT table.
 * kar_m_move_unit, kar_get_m_move_config, kar_set_tangent_follow and kar_get_tangent_follow_param
 * test the coordinate system on its low four bits against the card's count (2); the other calls
 * send it as given. Missing outputs give 18.
 * The portal calls (kar_m_move_*, kar_get_m_move_config) and the tangent-follow calls
 * (kar_set_tangent_follow, kar_get_tangent_follow_param, kar_disable_follow_move) are not logged.
 * axis_list holds axis_num entries. */
MH_API uint16_t kar_m_move_set_coodinate(uint16_t CardNo, uint16_t Crd, uint16_t axis_num, const uint16_t* axis_list,
                                         int32_t coord_value, uint8_t coord_byte, uint8_t coord_flag);
/* At most 12 axes are copied: a card count above 12 gives 100, with the 12 places filled,
 * axis_num the card's count and the other outputs written. axis_list holds 12 entries. */
MH_API uint16_t kar_m_move_get_coodinate_para(uint16_t CardNo, uint16_t Crd, uint16_t* axis_num, uint16_t* axis_list,
                                              int32_t* coord_value, uint8_t* coord_byte, uint8_t* coord_flag);
MH_API uint16_t kar_m_move_set_z_para(uint16_t CardNo, uint16_t Crd, double z_param1, double z_param2, double z_param3,
                                      double z_param4);
MH_API uint16_t kar_m_move_get_z_para(uint16_t CardNo, uint16_t Crd, double* z_param1, double* z_param2,
                                      double* z_param3, double* z_param4);
/* count of at most 12 values (else 2). xy_values holds count entries. */
MH_API uint16_t kar_m_move_set_xy_para(uint16_t CardNo, uint16_t Crd, double xy_param1, double xy_param2,
                                       double xy_param3, uint16_t count, const double* xy_values);
/* The first count (at most 12, else 2) of the card's 12 values. xy_values holds count entries. */
MH_API uint16_t kar_m_move_get_xy_para(uint16_t CardNo, uint16_t Crd, double* xy_param1, double* xy_param2,
                                       double* xy_param3, uint16_t count, double* xy_values);
/* At most 32 axes on the newer command set and 8 on the older (else 2); values x 1000 truncated
 * into 64-bit fields: a value that is not finite or beyond them gives 2 and nothing is sent.
 * axis_list, value_list1, value_list2 and value_list3 hold axis_num entries. */
MH_API uint16_t kar_m_move_unit(uint16_t CardNo, uint16_t Crd, uint16_t axis_num, const uint16_t* axis_list,
                                const double* value_list1, const double* value_list2, const double* value_list3,
                                uint16_t mode);
/* At most 32 axes are copied on the newer command set, 8 on the older: a card count above that
 * gives 100, with those places of the four arrays filled, axis_num the card's count and mode
 * written.
 * axis_list holds 32 entries. value_list1 holds 32 entries. value_list2 holds 32 entries.
 * value_list3 holds 32 entries. */
MH_API uint16_t kar_get_m_move_config(uint16_t CardNo, uint16_t Crd, uint16_t* axis_num, uint16_t* axis_list,
                                      double* value_list1, double* value_list2, double* value_list3, int16_t* mode);
MH_API uint16_t kar_m_move_axes(uint16_t CardNo, uint16_t Crd);
MH_API uint16_t kar_m_move_get_run_phase(uint16_t CardNo, uint16_t Crd, int16_t* phase);
/* stop_mode 0 decelerates, 1 stops at once, others do nothing; 0 when accepted (or nothing was
 * sent), 1 for any failure. */
MH_API uint16_t kar_m_move_stop(uint16_t CardNo, uint16_t Crd, uint16_t stop_mode);
/* axis 255 or more gives 2. */
MH_API uint16_t kar_set_tangent_follow(uint16_t CardNo, uint16_t Crd, uint16_t axis, uint16_t follow_param1,
                                       uint16_t follow_param2, double follow_value);
MH_API uint16_t kar_get_tangent_follow_param(uint16_t CardNo, uint16_t Crd, uint16_t* axis, uint16_t* follow_param1,
                                             uint16_t* follow_param2, double* follow_value);
MH_API uint16_t kar_disable_follow_move(uint16_t CardNo, uint16_t Crd);
/* At most 617 following axes, else 2 with nothing sent: the request, 18 + 2 x FollowAxisNum bytes,
 * stays within the 1252 bytes a card's mailbox takes. FollowAxisList holds FollowAxisNum entries. */
MH_API uint16_t kar_follow_vector_speed_move(uint16_t CardNo, uint16_t Axis, uint16_t FollowAxisNum,
                                             const uint16_t* FollowAxisList, double ratio);
MH_API uint16_t kar_sine_oscillate_set_mode(uint16_t ConnectNo, uint16_t Axis, uint16_t mode);
/* mode is 255 when the read fails. */
MH_API uint16_t kar_sine_oscillate_get_mode(uint16_t ConnectNo, uint16_t Axis, uint16_t* mode);
MH_API uint16_t kar_sine_oscillate_set_cycle_num(uint16_t CardNo, uint16_t Axis, int32_t cycle_num);
/* cycle_num is -1 when the read fails (a reply short of the value, 18, included); the call
 * returns the read's status. */
MH_API uint16_t kar_sine_oscillate_get_cycle_num(uint16_t CardNo, uint16_t Axis, int32_t* cycle_num);
MH_API uint16_t kar_sine_oscillate(uint16_t CardNo, uint16_t Axis, double Amplitude, double Frequency);
MH_API uint16_t kar_sine_oscillate_unit(uint16_t CardNo, uint16_t Axis, double Amplitude, double Frequency);
MH_API uint16_t kar_sine_oscillate_extern(uint16_t CardNo, uint16_t Axis, double Amplitude, double Frequency,
                                          double cycle, uint16_t param);
MH_API uint16_t kar_sine_oscillate_extern_unit(uint16_t CardNo, uint16_t Axis, double Amplitude, double Frequency,
                                               double cycle, uint16_t param);
MH_API uint16_t kar_sine_oscillate_stop(uint16_t CardNo, uint16_t Axis);
/* Rotary cutting, by rotary_cut_id: its settings, the cut-in and the cut-out, and their states.
 * A missing output of the readers gives 18, with nothing sent or written;
 * kar_get_apf_rotary_cut_init logs that refusal, the other readers write no line for it. */
MH_API uint16_t kar_set_apf_rotary_cut_init(uint16_t CardNo, int32_t rotary_cut_id, uint16_t execute,
                                            double rotary_axis_radius, int32_t rotary_axis_knife_num,
                                            double feed_axis_radius, double cutlength, double sync_start_pos,
                                            double sync_stop_pos, double rot_start_pos, double fed_stop_pos);
MH_API uint16_t kar_get_apf_rotary_cut_init(uint16_t CardNo, int32_t rotary_cut_id, uint16_t* execute,
                                            double* rotary_axis_radius, int32_t* rotary_axis_knife_num,
                                            double* feed_axis_radius, double* cutlength, double* sync_start_pos,
                                            double* sync_stop_pos, double* rot_start_pos, double* fed_stop_pos);
MH_API uint16_t kar_apf_rotary_cut_in(uint16_t CardNo, int32_t rotary_cut_id, uint16_t execute, uint16_t rotary_axis,
                                      uint16_t feed_axis);
MH_API uint16_t kar_get_apf_rotary_cut_in(uint16_t CardNo, int32_t rotary_cut_id, uint16_t* execute,
                                          uint16_t* rotary_axis, uint16_t* feed_axis);
MH_API uint16_t kar_apf_rotary_cut_out(uint16_t CardNo, int32_t rotary_cut_id, uint16_t execute, uint16_t rotary_axis);
/* done, busy and error are 0 before the request and take the card's bytes after it. A missing
 * output gives 18, with nothing sent or written (no line in the log). */
MH_API uint16_t kar_get_apf_rotary_cut_init_status(uint16_t CardNo, int32_t rotary_cut_id, uint16_t* done,
                                                   uint16_t* busy, uint16_t* error, int32_t* error_id);
MH_API uint16_t kar_get_apf_rotary_cut_in_status(uint16_t CardNo, int32_t rotary_cut_id, uint16_t* done, uint16_t* busy,
                                                 uint16_t* error, int32_t* error_id);
MH_API uint16_t kar_get_apf_rotary_cut_out_status(uint16_t CardNo, int32_t rotary_cut_id, uint16_t* done,
                                                  uint16_t* busy, uint16_t* error, int32_t* error_id);
/* A speed or position that is not finite gives 2 and sends nothing. */
MH_API uint16_t kar_set_knife_positioned(uint16_t CardNo, uint16_t Crd, double SecondVel, double SecondPos);
MH_API uint16_t kar_get_knife_positioned(uint16_t CardNo, uint16_t Crd, double* SecondVel, double* SecondPos);
MH_API uint16_t kar_set_knife_positioned_enable(uint16_t CardNo, uint16_t Crd, uint16_t enable);
/* enable is 0xFFFF when the read fails (a reply short of the value, 18, included); the call returns
 * the read's status. */
MH_API uint16_t kar_get_knife_positioned_enable(uint16_t CardNo, uint16_t Crd, uint16_t* enable);
/* move_num of at most 6 (else 2); the three move arrays are read whole. move_axis_list holds 6
 * entries. move_pos_list holds 6 entries. move_param_list holds 6 entries. */
MH_API uint16_t kar_umove_unit(uint16_t CardNo, uint16_t group, uint16_t mode, uint16_t sources, uint16_t io_index,
                               uint16_t io_value, uint16_t up_axis, double up_pos, double up_safe_distance,
                               uint16_t move_num, const uint16_t* move_axis_list, const double* move_pos_list,
                               const double* move_param_list, uint16_t down_axis, double down_pos, uint16_t posi_mode);
/* runsts holds 1 entries. */
MH_API uint16_t kar_get_umove_runsts(uint16_t CardNo, uint16_t group, uint16_t* runsts);
MH_API uint16_t kar_umove_stop(uint16_t CardNo, uint16_t group);
MH_API uint16_t kar_set_pt_soft_land_profile(uint16_t CardNo, uint16_t AxisNo, int32_t PpModePos, int32_t ChangePos,
                                             int32_t PosTorLimit, int32_t DelayTime, int32_t KeepTorque, int32_t Mode);
MH_API uint16_t kar_set_pt_soft_land_init_profile(uint16_t CardNo, uint16_t AxisNo, int32_t PpModeVel,
                                                  int32_t PpModeAcc, int32_t PpModeDec, int32_t SuccessMaxVel,
                                                  int32_t ReturnPos, int32_t PvModeVel, int32_t PvModeSecondVel);
MH_API uint16_t kar_start_pt_soft_land(uint16_t CardNo, uint16_t AxisNo, uint16_t RunMode);
MH_API uint16_t kar_pt_soft_land_return(uint16_t CardNo, uint16_t AxisNo, uint16_t RunMode);
MH_API uint16_t kar_stop_pt_soft_land(uint16_t CardNo, uint16_t AxisNo, uint16_t RunMode);
MH_API uint16_t kar_clear_pt_soft_land_errcode(uint16_t CardNo, uint16_t AxisNo, uint16_t RunMode);
/* Flag is 0 when the request fails (a reply short of the flag, 18, included). */
MH_API uint16_t kar_get_pt_soft_land_arrive_flag(uint16_t CardNo, uint16_t AxisNo, uint16_t* Flag);
MH_API uint16_t kar_set_pt_soft_land_PosTorLimit(uint16_t CardNo, uint16_t AxisNo, int32_t PosTorLimit);
/* In pack mode the record joins the card's pack buffer. At most 619 slave axes, else 2 with
 * nothing sent: the request stays within the 1252 bytes a card's mailbox takes. A missing list
 * gives 2 as well; both refusals are logged without the per-axis lines. axis_list holds slave_num
 * entries. */
MH_API uint16_t kar_conti_gantry_move(uint16_t CardNo, uint16_t Crd, uint16_t master_axis, uint16_t slave_num,
                                      const uint16_t* axis_list, uint16_t on_off);
MH_API uint16_t kar_conti_set_gantry_error_protect_unit(uint16_t CardNo, uint16_t Crd, uint16_t master_axis,
                                                        double dstp_err, double emg_err, uint16_t on_off);
MH_API uint16_t kar_cam_move(uint16_t CardNo, uint16_t axis);
MH_API uint16_t kar_cam_move_cycle(uint16_t CardNo, uint16_t axis);
/* A PVT table of count points (positions, times in ms) loaded and run on one axis. A moving axis
 * gives 4 and a diagnostic line (a done test that cannot be read counts as moving, and the
 * position for the line is read); a table that fails to load gives its status and starts nothing.
 * pos_list and time_list hold count entries. */
MH_API uint16_t kar_ArmSwingMove(uint16_t CardNo, uint16_t axis, const int32_t* pos_list, const int32_t* time_list,
                                 uint16_t count, double start_vel, double end_vel);
/* ---- end of the special axis motions ---- */

/* ---- trajectory shaping and path compensation ----
 * Settings the card applies to trajectories: input shapers, feedforward, modulo axes, tracking,
 * add-on moves, minimum travel time, splicing tolerance, acute angles, axis links, tool length,
 * normal direction, gap compensation, displacement following and synchronous motion. Values pass
 * unconverted. Missing outputs give 2. The three enable readers of tool length, normal direction
 * and gap compensation return 0 always and report a failed read as enable 0xFFFF. */
/* num of at most 5 (else 2). shaper_value_list and shaper_int_list hold num entries. */
MH_API uint16_t kar_input_shaper_on(uint16_t CardNo, uint16_t axis, const double* shaper_value_list,
                                    const int32_t* shaper_int_list, uint16_t num);
MH_API uint16_t kar_input_shaper_off(uint16_t CardNo, uint16_t axis);
MH_API uint16_t kar_get_input_shaper_status(uint16_t CardNo, uint16_t axis, uint16_t* status);
MH_API uint16_t kar_set_input_shaper_compesation_enable(uint16_t CardNo, uint16_t axis, uint16_t enable);
MH_API uint16_t kar_get_input_shaper_compesation_enable(uint16_t CardNo, uint16_t axis, uint16_t* enable);
MH_API uint16_t kar_set_input_shaper_compesation(uint16_t CardNo, uint16_t axis, double T, double freq, double zeta,
                                                 double alpha);
MH_API uint16_t kar_get_input_shaper_compesation(uint16_t CardNo, uint16_t axis, double* T, double* freq, double* zeta,
                                                 double* alpha);
MH_API uint16_t kar_set_input_shaper_compesation_error(uint16_t CardNo, uint16_t axis, double delay_T,
                                                       double pos_error);
MH_API uint16_t kar_get_input_shaper_compesation_error(uint16_t CardNo, uint16_t axis, double* delay_T,
                                                       double* pos_error);
MH_API uint16_t kar_set_feedforward_profile(uint16_t CardNo, uint16_t Axis, double vel_offset_coef,
                                            double tor_offset_coef);
/* The outputs read 0.0 after a failed request (a reply short of them, 18, included). */
MH_API uint16_t kar_get_feedforward_profile(uint16_t CardNo, uint16_t Axis, double* vel_offset_coef,
                                            double* tor_offset_coef);
MH_API uint16_t kar_set_modulo_profile(uint16_t CardNo, uint16_t axis, uint16_t enable, double Modulo_Vel);
/* enable reads 0 and Modulo_Vel 0.0 after a failed request (a reply short of them, 18, included). */
MH_API uint16_t kar_get_modulo_profile(uint16_t CardNo, uint16_t axis, uint16_t* enable, double* Modulo_Vel);
/* At most 10 slave axes (else 2), one entry of every list per slave axis.
 * m_master_axis, m_slave_axis, m_coordinate_axis, m_angle, m_start_distance, m_master_vel, m_start_time
 * and m_sync_distance hold m_slave_axis_num entries. */
MH_API uint16_t kar_set_track_config_unit(uint16_t CardNo, uint16_t m_slave_axis_num, const uint16_t* m_master_axis,
                                          const uint16_t* m_slave_axis, const uint16_t* m_coordinate_axis,
                                          const double* m_angle, const double* m_start_distance,
                                          const double* m_master_vel, const double* m_start_time,
                                          const double* m_sync_distance);
MH_API uint16_t kar_get_track_config_unit(uint16_t CardNo, uint16_t slave_axis, uint16_t* m_track_state);
MH_API uint16_t kar_add_move_config_unit(uint16_t CardNo, uint16_t add_axis, uint16_t added_axis, uint16_t enable);
MH_API uint16_t kar_set_traj_min_travel_time(uint16_t CardNo, uint16_t Crd, double min_travel_time);
/* min_travel_time is set to 0 before the exchange and keeps it when the read fails. A failed read
 * returns its status with min_travel_time 0.0. */
MH_API uint16_t kar_get_traj_min_travel_time(uint16_t CardNo, uint16_t Crd, double* min_travel_time);
/* Stored as a float: 0.1 reads back as 0.10000000149011612. The card keeps the float as it is
 * given: error passes NaN and infinities. */
MH_API uint16_t kar_set_trajectory_splicing_error(uint16_t CardNo, uint16_t crd, double error);
/* error is set to 0 before the exchange and keeps it when the read fails. A failed read returns
 * its status with error 0.0. */
MH_API uint16_t kar_get_trajectory_splicing_error(uint16_t CardNo, uint16_t crd, double* error);
MH_API uint16_t kar_set_acuate_angle_config_params(uint16_t CardNo, uint16_t Crd, double acuate_angle,
                                                   double angle_trans_speed, uint16_t enable);
MH_API uint16_t kar_get_acuate_angle_config_params(uint16_t CardNo, uint16_t Crd, double* acuate_angle,
                                                   double* angle_trans_speed, uint16_t* enable);
MH_API uint16_t kar_set_axes_link_params(uint16_t CardNo, uint16_t master, uint16_t slave);
MH_API uint16_t kar_get_axes_link_params(uint16_t CardNo, uint16_t master, uint16_t* slave);
MH_API uint16_t kar_remove_axes_link_params(uint16_t CardNo, uint16_t master);
/* A length that is not finite gives 2 and sends nothing. kar_get_normal_direction_control_enable:
 * a failed read gives enable 0xFFFF, and the call returns 0.
 * kar_get_tool_length_compensation_enable: a failed read gives enable 0xFFFF, and the call returns
 * 0. */
MH_API uint16_t kar_set_tool_length_compensation_param(uint16_t CardNo, uint16_t axis, double length);
MH_API uint16_t kar_get_tool_length_compensation_param(uint16_t CardNo, uint16_t axis, double* length);
MH_API uint16_t kar_set_tool_length_compensation_enable(uint16_t CardNo, uint16_t axis, uint16_t enable);
MH_API uint16_t kar_get_tool_length_compensation_enable(uint16_t CardNo, uint16_t axis, uint16_t* enable);
MH_API uint16_t kar_set_normal_direction_control(uint16_t CardNo, uint16_t crd, uint16_t axis, uint16_t mode);
MH_API uint16_t kar_get_normal_direction_control(uint16_t CardNo, uint16_t crd, uint16_t* axis, uint16_t* mode);
MH_API uint16_t kar_set_normal_direction_control_enable(uint16_t CardNo, uint16_t crd, uint16_t enable);
MH_API uint16_t kar_get_normal_direction_control_enable(uint16_t CardNo, uint16_t axis, uint16_t* enable);
/* gap holds 3 entries. */
MH_API uint16_t kar_set_gap_cmp_param(uint16_t CardNo, uint16_t crd, uint16_t pin, uint16_t logic, uint16_t mode,
                                      uint16_t auxi_axis, uint16_t source, int32_t rev_time, const double* gap);
/* gap holds 3 entries. kar_get_gap_cmp_enable: a failed read gives enable 0xFFFF, and the call
 * returns 0. */
MH_API uint16_t kar_get_gap_cmp_param(uint16_t CardNo, uint16_t crd, uint16_t* pin, uint16_t* logic, uint16_t* mode,
                                      uint16_t* auxi_axis, uint16_t* source, int32_t* rev_time, double* gap);
MH_API uint16_t kar_set_gap_cmp_enable(uint16_t CardNo, uint16_t crd, uint16_t enable);
MH_API uint16_t kar_get_gap_cmp_enable(uint16_t CardNo, uint16_t axis, uint16_t* enable);
/* At most 127 axes (else 2). axislist holds num entries. */
MH_API uint16_t kar_set_axis_follow_trajectory_displacement(uint16_t CardNo, uint16_t crd, uint16_t num,
                                                            const uint16_t* axislist);
/* num gets the card's count and axislist that many axes (at most 127); a reply that stops before
 * the axes its count names gives 18 and writes neither. A reply of more than 128 words (a count of
 * 128 or more with its axes) is beyond the reader's capacity: 2, writing neither. axislist holds
 * 127 entries. */
MH_API uint16_t kar_get_axis_follow_trajectory_displacement(uint16_t CardNo, uint16_t crd, uint16_t* num,
                                                            uint16_t* axislist);
MH_API uint16_t kar_syncmotion_set_enable(uint16_t CardNo, uint16_t slaveAxisNo, uint16_t enable);
MH_API uint16_t kar_syncmotion_get_enable(uint16_t CardNo, uint16_t slaveAxisNo, uint16_t* enable);
MH_API uint16_t kar_set_syncmotion_configparams(uint16_t CardNo, uint16_t masterAxisNo, uint16_t slaveAxisNo,
                                                uint16_t follow_src_sel, uint16_t master_type, double scale_coe,
                                                uint16_t dir_rev);
MH_API uint16_t kar_get_syncmotion_configparams(uint16_t CardNo, uint16_t slaveAxisNo, uint16_t* masterAxisNo,
                                                uint16_t* follow_src_sel, uint16_t* master_type, double* scale_coe,
                                                uint16_t* dir_rev);
MH_API uint16_t kar_syncmotion_cancle(uint16_t CardNo, uint16_t slaveAxisNo, double dec, double jerk);
MH_API uint16_t kar_syncmotion_updatescale(uint16_t CardNo, uint16_t slaveAxisNo, double scale_coe);
/* ---- end of the trajectory shaping and path compensation ---- */

/* ---- continuous list segments ----
 * Segments appended to the open list of a coordinate system (Crd): lines, arcs by centre, radius
 * and three points, full circles, rapid (G0) segments, a line whose target may still change,
 * section segments that switch output Bitno (0 to 255) at Section_Dist along the path, the arc
 * by angle (degrees, a single move), the ellipse, and on cards of the older command set the
 * segments whose targets the host keeps (24 on the newer command set). posi_mode 0: relative to
 * the end of the previous segment, 1: absolute. In pack mode the packable segments are buffered
 * and sent with the next flush. Values that are not finite numbers give 2. */
/* AxisList and pPosList hold AxisNum entries. */
MH_API uint16_t kar_conti_line_unit(uint16_t CardNo, uint16_t Crd, uint16_t AxisNum, const uint16_t* AxisList,
                                    const double* pPosList, uint16_t posi_mode, int32_t mark);
/* AxisList, Target_Pos and Cen_Pos hold AxisNum entries. */
MH_API uint16_t kar_conti_arc_move_center_unit(uint16_t CardNo, uint16_t Crd, uint16_t AxisNum,
                                               const uint16_t* AxisList, const double* Target_Pos,
                                               const double* Cen_Pos, uint16_t Arc_Dir, int32_t Circle,
                                               uint16_t posi_mode, int32_t mark);
/* AxisList and Target_Pos hold AxisNum entries. */
MH_API uint16_t kar_conti_arc_move_radius_unit(uint16_t CardNo, uint16_t Crd, uint16_t AxisNum,
                                               const uint16_t* AxisList, const double* Target_Pos, double Arc_Radius,
                                               uint16_t Arc_Dir, int32_t Circle, uint16_t posi_mode, int32_t mark);
/* AxisList, Target_Pos and Mid_Pos hold AxisNum entries. */
MH_API uint16_t kar_conti_arc_move_3points_unit(uint16_t CardNo, uint16_t Crd, uint16_t AxisNum,
                                                const uint16_t* AxisList, const double* Target_Pos,
                                                const double* Mid_Pos, int32_t Circle, uint16_t posi_mode,
                                                int32_t mark);
/* AxisList, Target_Pos and Cen_Pos hold AxisNum entries. */
MH_API uint16_t kar_conti_circle_move_center_unit(uint16_t CardNo, uint16_t Crd, uint16_t AxisNum,
                                                  const uint16_t* AxisList, const double* Target_Pos,
                                                  const double* Cen_Pos, uint16_t Arc_Dir, int32_t Circle,
                                                  uint16_t posi_mode, int32_t mark);
/* AxisList, Target_Pos and Mid_Pos hold AxisNum entries. */
MH_API uint16_t kar_conti_circle_move_3point_unit(uint16_t CardNo, uint16_t Crd, uint16_t AxisNum,
                                                  const uint16_t* AxisList, const double* Target_Pos,
                                                  const double* Mid_Pos, int32_t Circle, uint16_t posi_mode,
                                                  int32_t mark);
/* AxisList and pPosList hold AxisNum entries. */
MH_API uint16_t kar_conti_line_unit_G0(uint16_t CardNo, uint16_t Crd, uint16_t AxisNum, const uint16_t* AxisList,
                                       const double* pPosList, uint16_t posi_mode, int32_t mark);
/* AxisList, Target_Pos and Cen_Pos hold AxisNum entries. */
MH_API uint16_t kar_conti_arc_move_center_unit_G0(uint16_t CardNo, uint16_t Crd, uint16_t AxisNum,
                                                  const uint16_t* AxisList, const double* Target_Pos,
                                                  const double* Cen_Pos, uint16_t Arc_Dir, int32_t Circle,
                                                  uint16_t posi_mode, uint16_t mark);
/* AxisList and Target_Pos hold AxisNum entries. */
MH_API uint16_t kar_conti_arc_move_radius_unit_G0(uint16_t CardNo, uint16_t Crd, uint16_t AxisNum,
                                                  const uint16_t* AxisList, const double* Target_Pos, double Arc_Radius,
                                                  uint16_t Arc_Dir, int32_t Circle, uint16_t posi_mode, uint16_t mark);
/* AxisList, Target_Pos and Mid_Pos hold AxisNum entries. */
MH_API uint16_t kar_conti_arc_move_3points_unit_G0(uint16_t CardNo, uint16_t Crd, uint16_t AxisNum,
                                                   const uint16_t* AxisList, const double* Target_Pos,
                                                   const double* Mid_Pos, int32_t Circle, uint16_t posi_mode,
                                                   uint16_t mark);
/* Always absolute targets. AxisList and TargetPos hold AxisNum entries. */
MH_API uint16_t kar_conti_line_change_pos_unit(uint16_t CardNo, uint16_t Crd, uint16_t AxisNum,
                                               const uint16_t* AxisList, const double* TargetPos, int32_t mark);
/* ReverseTime in seconds. AxisList and pPosList hold AxisNum entries. */
MH_API uint16_t kar_conti_line_section_unit(uint16_t CardNo, uint16_t Crd, uint16_t AxisNum, const uint16_t* AxisList,
                                            const double* pPosList, double Section_Dist, uint16_t Bitno,
                                            uint16_t On_Off, uint16_t Io_Mode, double Time_Dist_Value,
                                            double ReverseTime, uint16_t posi_mode, uint16_t mark);
/* AxisList, Target_Pos and Cen_Pos hold AxisNum entries. */
MH_API uint16_t kar_conti_arc_move_center_section_unit(uint16_t CardNo, uint16_t Crd, uint16_t AxisNum,
                                                       const uint16_t* AxisList, const double* Target_Pos,
                                                       const double* Cen_Pos, uint16_t Arc_Dir, uint16_t Circle,
                                                       double Section_Dist, uint16_t Bitno, uint16_t On_Off,
                                                       uint16_t Io_Mode, double Time_Dist_Value, double ReverseTime,
                                                       uint16_t posi_mode, uint16_t mark);
/* AxisList and Target_Pos hold AxisNum entries. */
MH_API uint16_t kar_conti_arc_move_radius_section_unit(uint16_t CardNo, uint16_t Crd, uint16_t AxisNum,
                                                       const uint16_t* AxisList, const double* Target_Pos,
                                                       double Arc_Radius, uint16_t Arc_Dir, uint16_t Circle,
                                                       double Section_Dist, uint16_t Bitno, uint16_t On_Off,
                                                       uint16_t Io_Mode, double Time_Dist_Value, double ReverseTime,
                                                       uint16_t posi_mode, uint16_t mark);
/* AxisList, Target_Pos and Mid_Pos hold AxisNum entries. */
MH_API uint16_t kar_conti_arc_move_3points_section_unit(uint16_t CardNo, uint16_t Crd, uint16_t AxisNum,
                                                        const uint16_t* AxisList, const double* Target_Pos,
                                                        const double* Mid_Pos, uint16_t Circle, double Section_Dist,
                                                        uint16_t Bitno, uint16_t On_Off, uint16_t Io_Mode,
                                                        double Time_Dist_Value, double ReverseTime, uint16_t posi_mode,
                                                        uint16_t mark);
/* A single arc move by angle (not a list record); Circle grows by the whole turns the angle
 * starts beyond the first. A negative or vanishing angle, or a negative Circle, gives 2.
 * AxisList, Target_Pos and Cen_Pos hold AxisNum entries. */
MH_API uint16_t kar_conti_arc_move_angle_unit(uint16_t CardNo, uint16_t Crd, uint16_t AxisNum, const uint16_t* AxisList,
                                              const double* Target_Pos, const double* Cen_Pos, double Angle,
                                              uint16_t Arc_Dir, int32_t Circle, uint16_t posi_mode);
/* At most three axes. AxisList, Target_Pos and Cen_Pos hold AxisNum entries. */
MH_API uint16_t kar_conti_ellipse_move_unit(uint16_t CardNo, uint16_t Crd, uint16_t AxisNum, const uint16_t* AxisList,
                                            const double* Target_Pos, const double* Cen_Pos, double A_Axis_Len,
                                            double B_Axis_Len, uint16_t Dir, uint16_t posi_mode, int32_t mark);
/* Older command set: the list must hold two to six axes, every given axis once.
 * AxisList and pPosList hold AxisNum entries. */
MH_API uint16_t kar_conti_line_unit_extend(uint16_t CardNo, uint16_t Crd, uint16_t AxisNum, const uint16_t* AxisList,
                                           const double* pPosList, uint16_t posi_mode, double extend_speed,
                                           int32_t extend_mode, int32_t mark);
/* AxisList and pPosList hold AxisNum entries. */
MH_API uint16_t kar_conti_line_unit_follow(uint16_t CardNo, uint16_t Crd, uint16_t AxisNum, const uint16_t* AxisList,
                                           const double* pPosList, uint16_t posi_mode, int32_t mark);
/* AxisList, Target_Pos and Cen_Pos hold AxisNum entries. */
MH_API uint16_t kar_conti_line_unit_extern(uint16_t CardNo, uint16_t Crd, uint16_t AxisNum, const uint16_t* AxisList,
                                           const double* Target_Pos, const double* Cen_Pos, uint16_t posi_mode,
                                           int32_t mark);
/* AxisList, Target_Pos and Cen_Pos hold AxisNum entries. */
MH_API uint16_t kar_conti_arc_move_center_unit_extern(uint16_t CardNo, uint16_t Crd, uint16_t AxisNum,
                                                      const uint16_t* AxisList, const double* Target_Pos,
                                                      const double* Cen_Pos, double extern_value, int32_t posi_mode,
                                                      int32_t mark);
/* Scaled segments (three decimals) of a configured coordinate system's list: AxisList must be the
 * first AxisNum axes of the coordinate system, in order; a bad card or Crd gives 2.
 * AxisList and Target_Pos hold AxisNum entries. */
MH_API uint16_t kar_conti_line(uint16_t CardNo, uint16_t Crd, uint16_t AxisNum, const uint16_t* AxisList,
                               const double* Target_Pos, uint16_t posi_mode);
/* AxisList, Target_Pos and Cen_Pos hold AxisNum entries. */
MH_API uint16_t kar_conti_arc_move_center(uint16_t CardNo, uint16_t Crd, uint16_t AxisNum, const uint16_t* AxisList,
                                          const double* Target_Pos, const double* Cen_Pos, uint16_t Arc_Dir,
                                          uint16_t posi_mode);
/* AxisList and Target_Pos hold AxisNum entries. */
MH_API uint16_t kar_conti_arc_move_radius(uint16_t CardNo, uint16_t Crd, uint16_t AxisNum, const uint16_t* AxisList,
                                          const double* Target_Pos, double Arc_Radius, uint16_t Arc_Dir,
                                          uint16_t posi_mode);
/* AxisList, Target_Pos and Mid_Pos hold AxisNum entries. */
MH_API uint16_t kar_conti_arc_move_3points(uint16_t CardNo, uint16_t Crd, uint16_t AxisNum, const uint16_t* AxisList,
                                           const double* Target_Pos, const double* Mid_Pos, uint16_t posi_mode);
/* AxisList, Target_Pos and Cen_Pos hold AxisNum entries. */
MH_API uint16_t kar_conti_helix_move_center(uint16_t CardNo, uint16_t Crd, uint16_t AxisNum, const uint16_t* AxisList,
                                            const double* Target_Pos, const double* Cen_Pos, uint16_t Arc_Dir,
                                            int32_t Circle, uint16_t posi_mode);
/* AxisList and Target_Pos hold AxisNum entries. */
MH_API uint16_t kar_conti_helix_move_radius(uint16_t CardNo, uint16_t Crd, uint16_t AxisNum, const uint16_t* AxisList,
                                            const double* Target_Pos, double Arc_Radius, uint16_t Arc_Dir,
                                            int32_t Circle, uint16_t posi_mode);
/* AxisList, Target_Pos and Mid_Pos hold AxisNum entries. */
MH_API uint16_t kar_conti_helix_move_3points(uint16_t CardNo, uint16_t Crd, uint16_t AxisNum, const uint16_t* AxisList,
                                             const double* Target_Pos, const double* Mid_Pos, int32_t Circle,
                                             uint16_t posi_mode);
/* A line through every axis of the list as absolute targets kept by the host, with an output
 * action (io_reverse_time in seconds). The list must hold two to six axes, every given axis once;
 * targets are kept only once the card took the line.
 * AxisList and pPosList hold AxisNum entries. */
MH_API uint16_t kar_conti_line_io_union(uint16_t CardNo, uint16_t Crd, uint16_t AxisNum, const uint16_t* AxisList,
                                        const double* pPosList, uint16_t posi_mode, uint16_t io_bitno,
                                        uint16_t io_on_off, double io_value, uint16_t io_type, uint16_t io_axis,
                                        uint16_t io_pos_source, double io_reverse_time, int32_t mark);
/* ---- end of continuous list segments ---- */

/* ---- Compare point lists ----
 * Per axis a list of compare points: when the axis passes a point in its direction (dir), the
 * card performs the point's action with actpara (actions 1-3 and 5-8, and 14 in the multi
 * compare, switch the output bit actpara, counted from 0). Axis 255 is the card-wide two-axis
 * list. Pulse positions go to the older command set as they are and to the newer one in
 * thousandths of a unit; the _unit forms take f64 units (rounded half away from zero to
 * thousandths in the two-axis forms, truncated in the cycle form); a position that is not a
 * finite number, or whose thousandths do not fit, gives 2 and nothing is sent. The point lists
 * take, unless the card runs in bus-axis mode, axes below 64 or 255. The count readers give 2 for
 * a bad axis and the read's status when it fails (the count untouched). The cycle forms give 24
 * on the older command set. The output bit goes to the card as actpara + 1 in
 * kar_compare_add_point and _extern on the older command set, and on every card in _XD, _multi,
 * _multi_unit and _unit, and in _extern_unit on cards of the 0x7339 platform; the newer set's
 * kar_compare_add_point and _extern, and _extern_unit on the other cards, send actpara as it is.
 * kar_compare_add_point, _extern and _XD give 2 for a bit above the card's highest (15, 16 for
 * _XD; 20 on cards of type 0x8152, 0x8153, 0x9862 and 0x9A1E off the 0x7339 platform, where it
 * bounds _multi too); elsewhere _multi, and _multi_unit, _unit and _extern_unit everywhere, bound
 * the bit only by its field (2147483647 gives 2). A negative actpara passes (-1 arrives as 0). */
MH_API uint16_t kar_compare_set_config(uint16_t CardNo, uint16_t axis, uint16_t enable, uint16_t cmp_source);
MH_API uint16_t kar_compare_get_config(uint16_t CardNo, uint16_t axis, uint16_t* enable, uint16_t* cmp_source);
MH_API uint16_t kar_compare_clear_points(uint16_t CardNo, uint16_t axis);
MH_API uint16_t kar_compare_add_point(uint16_t CardNo, uint16_t axis, int32_t pos, uint16_t dir, uint16_t action,
                                      int32_t actpara);
/* All eight parameters go to the card; para_num tells it how many it uses. para holds 8 entries. */
MH_API uint16_t kar_compare_add_point_extend(uint16_t CardNo, uint16_t axis, int32_t pos, uint16_t dir, uint16_t action,
                                             uint16_t para_num, const int64_t* para, int32_t actpara);
/* With a start position; on cards of type 0x8153 and 0x9862 and the older command set only (24
 * elsewhere); bit 16 is the highest output bit. */
MH_API uint16_t kar_compare_add_point_XD(uint16_t CardNo, uint16_t axis, int32_t pos, uint16_t dir, uint16_t action,
                                         int32_t actpara, int32_t start_pos);
MH_API uint16_t kar_compare_add_point_cycle(uint16_t CardNo, uint16_t axis, int32_t pos, uint16_t dir, int32_t bitno,
                                            int32_t cycle, uint16_t level);
MH_API uint16_t kar_compare_add_point_cycle_unit(uint16_t CardNo, uint16_t axis, double pos, uint16_t dir,
                                                 int32_t bitno, int32_t cycle, uint16_t level);
MH_API uint16_t kar_compare_add_point_unit(uint16_t CardNo, uint16_t axis, double pos, uint16_t dir, uint16_t action,
                                           int32_t actpara);
/* The current point (axis 255: both of the two-axis list) in pulses, or whole units on the newer
 * command set; a point the card does not answer gives the read's status with pos untouched. pos
 * holds 2 entries. */
MH_API uint16_t kar_compare_get_current_point(uint16_t CardNo, uint16_t axis, int32_t* pos);
MH_API uint16_t kar_compare_get_current_point_unit(uint16_t CardNo, uint16_t axis, double* pos);
MH_API uint16_t kar_compare_get_points_runned(uint16_t CardNo, uint16_t axis, int32_t* count);
MH_API uint16_t kar_compare_get_points_remained(uint16_t CardNo, uint16_t axis, int32_t* count);
MH_API uint16_t kar_compare_set_config_multi(uint16_t CardNo, uint16_t a, uint16_t b, uint16_t c, uint16_t d);
MH_API uint16_t kar_compare_get_config_multi(uint16_t CardNo, uint16_t a, uint16_t* b, uint16_t* c, uint16_t* d);
/* times in seconds, sent in whole ms (x 1000, truncated): a time below 0.001 s counts as 0.001 s;
 * a time that is not finite or whose milliseconds do not fit 32 bits gives 2 with nothing sent. */
MH_API uint16_t kar_compare_add_point_multi(uint16_t CardNo, uint16_t axis, int32_t pos, uint16_t dir, uint16_t action,
                                            int32_t actpara, double times);
MH_API uint16_t kar_compare_add_point_multi_unit(uint16_t CardNo, uint16_t axis, double pos, uint16_t dir,
                                                 uint16_t action, int32_t actpara, double times);
MH_API uint16_t kar_compare_set_config_extern(uint16_t CardNo, uint16_t enable, uint16_t cmp_source);
MH_API uint16_t kar_compare_get_config_extern(uint16_t CardNo, uint16_t* enable, uint16_t* cmp_source);
MH_API uint16_t kar_compare_clear_points_extern(uint16_t CardNo);
/* Two distinct axes (else 2). axis, pos and dir hold 2 entries. */
MH_API uint16_t kar_compare_add_point_extern(uint16_t CardNo, const uint16_t* axis, const int32_t* pos,
                                             const uint16_t* dir, uint16_t action, int32_t actpara);
/* Positions in thousandths, rounded half away from zero; the older command set's 24-byte form
 * carries them as 32-bit integers, so there a position whose thousandths pass them (above
 * 2147483.647 or below -2147483.648) gives 2 with nothing sent.
 * axis, pos and dir hold 2 entries. */
MH_API uint16_t kar_compare_add_point_extern_unit(uint16_t CardNo, const uint16_t* axis, const double* pos,
                                                  const uint16_t* dir, uint16_t action, int32_t actpara);
/* A cyclic two-axis point; bitno 0 to 65535. axis, pos and dir hold 2 entries. */
MH_API uint16_t kar_compare_add_point_cycle_2d(uint16_t CardNo, const uint16_t* axis, const double* pos,
                                               const uint16_t* dir, int32_t bitno, int32_t cycle, uint16_t level);
/* Both current points of the two-axis list; 1 for a null output. pos holds 2 entries. */
MH_API uint16_t kar_compare_get_current_point_extern_unit(uint16_t CardNo, double* pos);
/* 1 for a null output, as the unit form. pos holds 2 entries. */
MH_API uint16_t kar_compare_get_current_point_extern(uint16_t CardNo, int32_t* pos);
MH_API uint16_t kar_compare_get_points_runned_extern(uint16_t CardNo, int32_t* count);
MH_API uint16_t kar_compare_get_points_remained_extern(uint16_t CardNo, int32_t* count);
/* The points left in the two-axis list, or the card's code when the read fails; 0 for a card
 * number above 15. */
MH_API uint32_t kar_compare_get_state_extern(uint16_t CardNo);
/* ---- end of compare point lists ---- */

/* ---- Position compare ----
 * The one-point compare and the CMP pin of the older cards, and the high-speed compare units
 * (hcmp 0 to 5 where a call checks it): a mode, an axis with its source, an output logic and
 * pulse time, single points, linear runs, a table, a state and a clear. Positions in pulses, or
 * f64 user units in the _unit forms (a value that is not a finite number gives 2). A compare unit
 * whose parameter 78 has bit 0x10 set is busy: kar_set_HCMP_Mode gives 22. The one-point compare
 * calls (kar_set_cmp_config to kar_get_HCMP_Mode) give 2 for an axis at or above the card's axis
 * count. The setters of several parameters (kar_set_cmp_config, kar_set_HCMP_Mode, kar_hcmp_set_config,
 * kar_hcmp_set_config_extern, kar_hcmp_set_config_overlap) check every value before their first request,
 * kar_set_HCMP_Mode before it reads the unit's mode: an axis, source, logic or mode above 255 gives 2 and nothing
 * is sent. kar_set_cmp_enable and kar_set_HCMP_Enable return 0 whatever the card answers the write; an enable
 * above 255 gives 2 with nothing sent. kar_get_cmp_enable, kar_get_HCMP_Enable, kar_hcmp_get_mode,
 * kar_hcmp_get_config and kar_hcmp_get_config_extern skip null outputs. */
MH_API uint16_t kar_set_cmp_config(uint16_t CardNo, uint16_t axis, int32_t cmp_pos, uint16_t cmp_source,
                                   uint16_t cmp_logic);
MH_API uint16_t kar_get_cmp_config(uint16_t CardNo, uint16_t axis, int32_t* cmp_pos, uint16_t* cmp_source,
                                   uint16_t* cmp_logic);
MH_API uint16_t kar_set_cmp_enable(uint16_t CardNo, uint16_t hcmp, uint16_t cmp_enable);
MH_API uint16_t kar_get_cmp_enable(uint16_t CardNo, uint16_t hcmp, uint16_t* cmp_enable);
MH_API uint16_t kar_set_HCMP_Enable(uint16_t CardNo, uint16_t axis, uint16_t enable);
MH_API uint16_t kar_get_HCMP_Enable(uint16_t CardNo, uint16_t axis, uint16_t* enable);
MH_API uint16_t kar_set_HCMP_Mode(uint16_t CardNo, uint16_t axis, uint16_t CmpAxis, uint16_t CmpMode,
                                  uint16_t CmpSource, int32_t CmpTime);
MH_API uint16_t kar_get_HCMP_Mode(uint16_t CardNo, uint16_t axis, uint16_t* CmpAxis, uint16_t* CmpMode,
                                  uint16_t* CmpSource, int32_t* CmpTime);
/* The axis's compare table in packets of 50 positions (not on a card attached over Ethernet:
 * 24). A negative count gives 2. table holds count entries. */
MH_API uint16_t kar_HCMP_FifoTable(uint16_t CardNo, uint16_t axis, int32_t count, const int32_t* table);
/* The linear compare pair, as q7216_set_CmpLiner writes it: an axis of 128 or more, whose second
 * value would have no index of its own, gives 2 and nothing is sent. */
MH_API uint16_t kar_set_HCMP_LinerPara(uint16_t CardNo, uint16_t axis, int32_t first, int32_t second);
/* The CMP pin's level (0 or 1; 0 when the read fails), in the same word as the refusals: 9 for a
 * card number above 15 or a card not started, and on the older command set 2 for an axis at or
 * above the card's axis count. */
MH_API uint16_t kar_read_cmp_pin(uint16_t CardNo, uint16_t axis);
MH_API uint16_t kar_write_cmp_pin(uint16_t CardNo, uint16_t axis, uint16_t on_off);
MH_API uint16_t kar_hcmp_set_mode(uint16_t CardNo, uint16_t hcmp, uint16_t cmp_mode);
MH_API uint16_t kar_hcmp_get_mode(uint16_t CardNo, uint16_t hcmp, uint16_t* cmp_mode);
MH_API uint16_t kar_hcmp_set_config(uint16_t CardNo, uint16_t hcmp, uint16_t axis, uint16_t cmp_source,
                                    uint16_t cmp_logic, int32_t time);
MH_API uint16_t kar_hcmp_get_config(uint16_t CardNo, uint16_t hcmp, uint16_t* axis, uint16_t* cmp_source,
                                    uint16_t* cmp_logic, int32_t* time);
/* dist 0 to 65535 (the unit holds 16 bits), else 2. */
MH_API uint16_t kar_hcmp_set_config_extern(uint16_t CardNo, uint16_t hcmp, uint16_t axis, uint16_t cmp_source,
                                           uint16_t cmp_logic, uint16_t cmp_mode, int32_t dist, int32_t time);
MH_API uint16_t kar_hcmp_get_config_extern(uint16_t CardNo, uint16_t hcmp, uint16_t* axis, uint16_t* cmp_source,
                                           uint16_t* cmp_logic, uint16_t* cmp_mode, int32_t* dist, int32_t* time);
/* Outside modes 4 and 6 the point replaces the unit's points. The clear carries the unit in a
 * byte: an hcmp above 255 gives 2 before anything is sent. The unit's mode is read, then the
 * points cleared where needed, then the point written: the first failure ends the call with its
 * status (a point is never added to a unit that was not cleared). kar_hcmp_set_liner: a Count below 0 gives
 * 2 and nothing is sent (not the increment either); Count travels as a whole i32, though
 * kar_hcmp_get_liner reads 16 bits of it back. kar_hcmp_get_liner: a failed read gives Increment -1 and Count 65535,
 * and the call returns 0. */
MH_API uint16_t kar_hcmp_add_point(uint16_t CardNo, uint16_t hcmp, int32_t cmp_pos);
MH_API uint16_t kar_hcmp_set_liner(uint16_t CardNo, uint16_t hcmp, int32_t Increment, int32_t Count);
MH_API uint16_t kar_hcmp_get_liner(uint16_t CardNo, uint16_t hcmp, int32_t* Increment, int32_t* Count);
/* remained_points holds 1 entries. */
MH_API uint16_t kar_hcmp_get_current_state(uint16_t CardNo, uint16_t hcmp, int32_t* remained_points,
                                           int32_t* current_point, int32_t* current_state);
MH_API uint16_t kar_hcmp_clear_points(uint16_t CardNo, uint16_t hcmp);
MH_API uint16_t kar_hcmp_add_point_unit(uint16_t CardNo, uint16_t hcmp, double cmp_pos);
/* Count as in kar_hcmp_set_liner: a Count below 0 gives 2 and nothing is sent (not the increment
 * either). */
MH_API uint16_t kar_hcmp_set_liner_unit(uint16_t CardNo, uint16_t hcmp, double Increment, int32_t Count);
/* 2 for a card number above 15. */
MH_API uint16_t kar_hcmp_get_liner_unit(uint16_t CardNo, uint16_t hcmp, double* Increment, int32_t* Count);
/* 2 for a card number above 15. remained_points holds 1 entries. */
MH_API uint16_t kar_hcmp_get_current_state_unit(uint16_t CardNo, uint16_t hcmp, int32_t* remained_points,
                                                double* current_point, int32_t* current_state);
/* One linear run of compare points: count points from start, increment apart (units). */
typedef struct KarHcmpLinearRun {
    double start;
    double increment;
    int32_t count;
} KarHcmpLinearRun;
/* Linear runs in packets of 50, holding the card mutex "KarCard_MUTEX" until the last packet is
 * answered; count 0 or less sends nothing. runs holds count entries. */
MH_API uint16_t kar_hcmp_add_linear_unit(uint16_t CardNo, uint16_t hcmp, int32_t count, const KarHcmpLinearRun* runs);
/* 2 for a card number above 15. */
MH_API uint16_t kar_hcmp_set_config_overlap(uint16_t CardNo, uint16_t hcmp, uint16_t axis, uint16_t cmp_source,
                                            uint16_t cmp_logic, int32_t time, uint16_t overlap1, uint16_t overlap2,
                                            uint16_t overlap3);
/* 2 for a card number above 15. The seven values are read in turn; the first failed read ends the
 * call with its status and leaves every output as it was. Null
 * outputs are skipped. */
MH_API uint16_t kar_hcmp_get_config_overlap(uint16_t CardNo, uint16_t hcmp, uint16_t* axis, uint16_t* cmp_source,
                                            uint16_t* cmp_logic, int32_t* time, uint16_t* overlap1, uint16_t* overlap2,
                                            uint16_t* overlap3);
MH_API uint16_t kar_set_pso_output_delay(uint16_t CardNo, uint16_t axis, int32_t delay_cycle);
MH_API uint16_t kar_get_pso_output_delay(uint16_t CardNo, uint16_t axis, int32_t* delay_cycle);
/* space sent as f32; a value that is not a finite number gives 2. kar_get_gap_cmp_space: a failed
 * read returns its status with space 0.0. */
MH_API uint16_t kar_set_gap_cmp_space(uint16_t CardNo, uint16_t crd, double space);
MH_API uint16_t kar_get_gap_cmp_space(uint16_t CardNo, uint16_t crd, double* space);
MH_API uint16_t kar_set_logic_analyzer_config(uint16_t CardNo, uint16_t channel, int32_t SampleFre, int32_t SampleDepth,
                                              uint16_t SampleMode);
MH_API uint16_t kar_start_logic_analyzer(uint16_t CardNo, uint16_t channel, uint16_t enable);
/* counter -1 when the read fails; returns 0. */
MH_API uint16_t kar_get_logic_analyzer_counter(uint16_t CardNo, uint16_t channel, int32_t* counter);
MH_API uint16_t kar_get_cmd_position(uint16_t CardNo, uint16_t axis, double* pos);
/* ---- end of position compare ---- */

/* ---- Two-axis high-speed compare ----
 * A unit fires an output when the pair of positions of its X and Y axis reaches a point within
 * the error band. The pulse forms take integer positions and the time in ms; the unit forms and
 * the PWM output take f64 on the 0x7339 platform and f32 elsewhere (a value that is not a finite
 * number there gives 2). Null outputs of the readers are skipped. A card number above 15 gives 9,
 * logged by the pulse forms and answered without a line by the unit forms and the PWM output. */
MH_API uint16_t kar_hcmp_2d_set_enable(uint16_t CardNo, uint16_t hcmp, uint16_t cmp_enable);
MH_API uint16_t kar_hcmp_2d_get_enable(uint16_t CardNo, uint16_t hcmp, uint16_t* cmp_enable);
/* p1 to p5 are passed to the card as they are (p2 as f32). */
MH_API uint16_t kar_hcmp_2d_set_config(uint16_t CardNo, uint16_t hcmp, uint16_t cmp_mode, uint16_t x_axis,
                                       uint16_t x_cmp_source, uint16_t y_axis, uint16_t y_cmp_source, int32_t error,
                                       uint16_t cmp_logic, int32_t time, uint16_t p1, double p2, int32_t p3,
                                       uint16_t p4, uint16_t p5);
MH_API uint16_t kar_hcmp_2d_get_config(uint16_t CardNo, uint16_t hcmp, uint16_t* cmp_mode, uint16_t* x_axis,
                                       uint16_t* x_cmp_source, uint16_t* y_axis, uint16_t* y_cmp_source, int32_t* error,
                                       uint16_t* cmp_logic, int32_t* time, uint16_t* p1, double* p2, int32_t* p3,
                                       uint16_t* p4, uint16_t* p5);
MH_API uint16_t kar_hcmp_2d_add_point(uint16_t CardNo, uint16_t hcmp, int32_t x_cmp_pos, int32_t y_cmp_pos);
/* remained_points holds 1 entries. runned_points holds 1 entries. */
MH_API uint16_t kar_hcmp_2d_get_current_state(uint16_t CardNo, uint16_t hcmp, int32_t* remained_points,
                                              int32_t* x_current_point, int32_t* y_current_point,
                                              int32_t* runned_points, uint16_t* current_state);
MH_API uint16_t kar_hcmp_2d_clear_points(uint16_t CardNo, uint16_t hcmp);
MH_API uint16_t kar_hcmp_2d_force_output(uint16_t CardNo, uint16_t hcmp, uint16_t outbit);
MH_API uint16_t kar_hcmp_2d_set_config_unit(uint16_t CardNo, uint16_t hcmp, uint16_t cmp_mode, uint16_t x_axis,
                                            uint16_t x_cmp_source, double x_cmp_error, uint16_t y_axis,
                                            uint16_t y_cmp_source, double y_cmp_error, uint16_t cmp_logic,
                                            int32_t time);
MH_API uint16_t kar_hcmp_2d_get_config_unit(uint16_t CardNo, uint16_t hcmp, uint16_t* cmp_mode, uint16_t* x_axis,
                                            uint16_t* x_cmp_source, double* x_cmp_error, uint16_t* y_axis,
                                            uint16_t* y_cmp_source, double* y_cmp_error, uint16_t* cmp_logic,
                                            int32_t* time);
MH_API uint16_t kar_hcmp_2d_add_point_unit(uint16_t CardNo, uint16_t hcmp, double x_cmp_pos, double y_cmp_pos,
                                           uint16_t cmp_outbit);
/* Off the 0x7339 platform the card answers with a counted list of six 32-bit words: a count above
 * six gives 2 after the request (every word carried or not), a count below it, or fewer words
 * than counted, 18; the outputs are left as they were either way.
 * remained_points holds 1 entries. runned_points holds 1 entries. */
MH_API uint16_t kar_hcmp_2d_get_current_state_unit(uint16_t CardNo, uint16_t hcmp, int32_t* remained_points,
                                                   double* x_current_point, double* y_current_point,
                                                   int32_t* runned_points, uint16_t* current_state,
                                                   uint16_t* current_outbit);
MH_API uint16_t kar_hcmp_2d_set_pwmoutput(uint16_t CardNo, uint16_t hcmp, uint16_t pwm_enable, double duty, double freq,
                                          uint16_t pwm_number);
/* Off the 0x7339 platform the card answers with a counted list of four 32-bit words: a count above
 * four gives 2 after the request (every word carried or not), a count below it, or fewer words
 * than counted, 18; the outputs are left as they were either way. */
MH_API uint16_t kar_hcmp_2d_get_pwmoutput(uint16_t CardNo, uint16_t hcmp, uint16_t* pwm_enable, double* duty,
                                          double* freq, uint16_t* pwm_number);
/* ---- end of two-axis high-speed compare ---- */

/* ---- Compare FIFOs ----
 * The compare FIFO of a coordinate system, fed by list segments that carry compare positions:
 * each segment goes out in packets of 100 positions (every packet repeats the segment; the card
 * runs it once, after the last), holding the card mutex "KarCard_MUTEX" from before the
 * free-space check until the last packet is answered. More positions than the FIFO has free, more
 * axes than a segment holds (19 for a line, 16 for an arc) or a missing array give 2 and nothing
 * is sent; a failed free-space read ends the call with its status. The FIFOs of the high-speed
 * compare units take packets of at most 300 (100 with a direction, 50 two-axis points); their
 * table writers cut longer tables into packets after reading the free room through
 * kar_hcmp_fifo_get_state or kar_hcmp_2d_fifo_get_state (whose lines are written, as are the
 * point calls' lines of each packet). A failed one-axis read counts as no room: 2 for a table, the
 * read's status for an empty one; a failed two-axis read is the result. */
MH_API uint16_t kar_cmp_fifo_set_enable(uint16_t CardNo, uint16_t Crd, uint16_t enable);
/* enable 0xFFFF when the read fails; returns 0. kar_cmp_fifo_get_fpga_receive_point: a failed read
 * returns its status with receive_point 0. */
MH_API uint16_t kar_cmp_fifo_get_enable(uint16_t CardNo, uint16_t Crd, uint16_t* enable);
MH_API uint16_t kar_cmp_fifo_get_state(uint16_t CardNo, uint16_t Crd, int32_t* value);
MH_API uint16_t kar_cmp_fifo_clear_points(uint16_t CardNo, uint16_t Crd);
MH_API uint16_t kar_cmp_fifo_set_config_params(uint16_t CardNo, uint16_t Crd, uint16_t Bitno, uint16_t On_Off,
                                               uint16_t Io_Mode, double Time_Dist_Value, double ReverseTime);
MH_API uint16_t kar_cmp_fifo_get_config_params(uint16_t CardNo, uint16_t Crd, uint16_t* Bitno, uint16_t* On_Off,
                                               uint16_t* Io_Mode, double* Time_Dist_Value, double* ReverseTime);
MH_API uint16_t kar_cmp_fifo_get_total_point(uint16_t CardNo, uint16_t Crd, int32_t* count);
MH_API uint16_t kar_cmp_fifo_get_remain_point(uint16_t CardNo, uint16_t Crd, int32_t* count);
MH_API uint16_t kar_cmp_fifo_get_trig_point(uint16_t CardNo, uint16_t Crd, int32_t* count);
MH_API uint16_t kar_cmp_fifo_get_force_trig_point(uint16_t CardNo, uint16_t Crd, int32_t* count);
MH_API uint16_t kar_cmp_fifo_set_hcmp2d_pos_ratio(uint16_t CardNo, uint16_t Crd, uint16_t hcmp2d, double xpos_ratio,
                                                  double ypos_ratio);
MH_API uint16_t kar_cmp_fifo_get_hcmp2d_pos_ratio(uint16_t CardNo, uint16_t Crd, uint16_t hcmp2d, double* xpos_ratio,
                                                  double* ypos_ratio);
MH_API uint16_t kar_cmp_fifo_get_fpga_receive_point(uint16_t CardNo, uint16_t cmp_no, uint32_t* receive_point);
/* clr_status and clr_point are set to 0 before the exchange and keep it when the read fails. */
MH_API uint16_t kar_cmp_fifo_check_fpga_clear_status(uint16_t CardNo, uint16_t cmp_no, uint16_t* clr_status,
                                                     int32_t* clr_point);
/* AxisList and Target_Pos hold AxisNum entries. CmpPos holds CmpNum entries. */
MH_API uint16_t kar_conti_line_add_cmp_fifo_unit(uint16_t CardNo, uint16_t Crd, uint16_t AxisNum,
                                                 const uint16_t* AxisList, const double* Target_Pos,
                                                 const double* CmpPos, uint16_t CmpNum, uint16_t posi_mode,
                                                 int32_t mark);
/* AxisList, Target_Pos and Mid_Pos hold AxisNum entries. CmpPos holds CmpNum entries. */
MH_API uint16_t kar_conti_arc_move_3points_add_cmp_fifo_unit(uint16_t CardNo, uint16_t Crd, uint16_t AxisNum,
                                                             const uint16_t* AxisList, const double* Target_Pos,
                                                             const double* Mid_Pos, int32_t Circle,
                                                             const double* CmpPos, uint16_t CmpNum, uint16_t posi_mode,
                                                             int32_t mark);
/* AxisList, Target_Pos and Cen_Pos hold AxisNum entries. CmpPos holds CmpNum entries. */
MH_API uint16_t kar_conti_arc_move_center_add_cmp_fifo_unit(uint16_t CardNo, uint16_t Crd, uint16_t AxisNum,
                                                            const uint16_t* AxisList, const double* Target_Pos,
                                                            const double* Cen_Pos, uint16_t Arc_Dir, int32_t Circle,
                                                            const double* CmpPos, uint16_t CmpNum, uint16_t posi_mode,
                                                            int32_t mark);
/* AxisList and Target_Pos hold AxisNum entries. CmpPos holds CmpNum entries. */
MH_API uint16_t kar_conti_arc_move_radius_add_cmp_fifo_unit(uint16_t CardNo, uint16_t Crd, uint16_t AxisNum,
                                                            const uint16_t* AxisList, const double* Target_Pos,
                                                            double Arc_Radius, uint16_t Arc_Dir, int32_t Circle,
                                                            const double* CmpPos, uint16_t CmpNum, uint16_t posi_mode,
                                                            int32_t mark);
MH_API uint16_t kar_hcmp_fifo_set_mode(uint16_t CardNo, uint16_t hcmp, uint16_t fifo_mode);
MH_API uint16_t kar_hcmp_fifo_get_mode(uint16_t CardNo, uint16_t hcmp, uint16_t* fifo_mode);
/* remained_points holds 1 entries. A failed read returns its status with remained_points 0. */
MH_API uint16_t kar_hcmp_fifo_get_state(uint16_t CardNo, uint16_t hcmp, int32_t* remained_points);
/* cmp_pos holds num entries. */
MH_API uint16_t kar_hcmp_fifo_add_point_unit(uint16_t CardNo, uint16_t hcmp, uint16_t num, const double* cmp_pos);
/* cmp_pos holds num entries. */
MH_API uint16_t kar_hcmp_fifo_add_point_dir_unit(uint16_t CardNo, uint16_t hcmp, uint16_t num, const double* cmp_pos,
                                                 int32_t dir);
MH_API uint16_t kar_hcmp_fifo_clear_points(uint16_t CardNo, uint16_t hcmp);
/* Under the card mutex; an hcmp above 255 (a byte in the free-room query) gives 2 before anything
 * is sent. Packets of 100 or 300 as the card takes them: a card that does not know
 * the version query (24) takes 100; any other answer to it, a failure too, gives 300 on cards of
 * the older command set and of the 0x7339 platform and 100 on the others, and the call goes on
 * with the free room. cmp_pos holds num entries. */
MH_API uint16_t kar_hcmp_fifo_add_table(uint16_t CardNo, uint16_t hcmp, uint16_t num, const double* cmp_pos);
/* A position no 32-bit float holds (a NaN, an infinity, beyond the f32 range) gives 2 before
 * anything is sent, in kar_hcmp_fifo_add_table too.
 * cmp_pos holds num entries. */
MH_API uint16_t kar_hcmp_fifo_add_table_dir(uint16_t CardNo, uint16_t hcmp, uint16_t num, const double* cmp_pos,
                                            int32_t dir);
MH_API uint16_t kar_hcmp_2d_fifo_set_mode(uint16_t CardNo, uint16_t hcmp, uint16_t fifo_mode);
MH_API uint16_t kar_hcmp_2d_fifo_get_mode(uint16_t CardNo, uint16_t hcmp, uint16_t* fifo_mode);
/* remained_points holds 1 entries. A failed read returns its status with remained_points 0. */
MH_API uint16_t kar_hcmp_2d_fifo_get_state(uint16_t CardNo, uint16_t hcmp, int32_t* remained_points);
/* x_cmp_pos, y_cmp_pos and cmp_outbit hold num entries. */
MH_API uint16_t kar_hcmp_2d_fifo_add_point_unit(uint16_t CardNo, uint16_t hcmp, uint16_t num, const double* x_cmp_pos,
                                                const double* y_cmp_pos, const uint16_t* cmp_outbit);
MH_API uint16_t kar_hcmp_2d_fifo_clear_points(uint16_t CardNo, uint16_t hcmp);
/* Every point with output bit 0. x_cmp_pos and y_cmp_pos hold num entries. */
MH_API uint16_t kar_hcmp_2d_fifo_add_table(uint16_t CardNo, uint16_t hcmp, uint16_t num, const double* x_cmp_pos,
                                           const double* y_cmp_pos);
/* x_cmp_pos, y_cmp_pos and cmp_outbit hold num entries. */
MH_API uint16_t kar_hcmp_2d_fifo_add_table_unit(uint16_t CardNo, uint16_t hcmp, uint16_t num, const double* x_cmp_pos,
                                                const double* y_cmp_pos, const uint16_t* cmp_outbit);
/* ---- end of compare FIFOs ---- */

/* ==== Trace and diagnosis ====
 * Calls of this section give 9 for a card number above 15. */
/* The older per-axis trace (24 on the newer command set). kar_get_trace reports 255 when the card
 * does not answer, with status 0. Here and in kar_read_trace_data and kar_diagnosis_record_enable
 * the command set alone decides: a 0x7339-platform card whose information record is of the legacy
 * kind takes the older forms, one with a newer record counts as newer. */
MH_API uint16_t kar_set_trace(uint16_t CardNo, uint16_t axis, uint16_t enable);
MH_API uint16_t kar_get_trace(uint16_t CardNo, uint16_t axis, int16_t* enable);
/* Trace samples. Older command set: at most 10 samples; TraceCount gets their number (its value
 * on entry is not read) and TraceInfo the card's extra word; both values of a sample come as
 * 32-bit integers (the second ones from byte 60 of the reply). Newer command set: *TraceCount is
 * the number of entries each array holds (0 or less gives 2), TraceValue1 gets each record's
 * leading 32-bit word and TraceValue2 its first float (the other two floats are not delivered),
 * and TraceInfo gets the card's sample count, which may be larger than what was copied (an older
 * card fills at most 10).
 * TraceValue1 holds 10 entries.
 * TraceValue2 holds 10 entries. */
MH_API uint16_t kar_read_trace_data(uint16_t CardNo, uint16_t axis, uint16_t TraceOption, int32_t* TraceCount,
                                    double* TraceValue1, double* TraceValue2, int32_t* TraceInfo);
MH_API uint16_t kar_get_axis_run_mode(uint16_t CardNo, uint16_t axis, int16_t* RunMode);
MH_API uint16_t kar_measure_time_enable(uint16_t CardNo, uint16_t enable);
/* The three consumed times of the last point move. */
MH_API uint16_t kar_get_pmove_consumed_time(uint16_t CardNo, int16_t* Time1, int16_t* Time2, int16_t* Time3);
/* Trace objects of the newer firmware: at most 38 axes per start (more gives 2). AxisList holds
 * AxisNum entries. */
MH_API uint16_t kar_trace_start(uint16_t CardNo, uint16_t AxisNum, const uint16_t* AxisList);
MH_API uint16_t kar_trace_stop(uint16_t CardNo);
/* The five settings are 16-bit values to the card: each must lie in -32768..65535 (its 16-bit
 * pattern travels, sign-extended), else 2 and nothing is sent. */
MH_API uint16_t kar_trace_set_config(uint16_t CardNo, int32_t trace_cycle, int32_t lost_handle, int32_t trace_type,
                                     int32_t trigger_object_index, int32_t trigger_type, int32_t mask,
                                     uint64_t condition);
/* Null outputs are skipped; the condition is not read back. Here and in kar_trace_get_flag and
 * kar_trace_get_state more values than the call takes give 2 (outputs untouched, the diagnostic
 * log notes the card's count and the capacity); a reply without its count gives 18. */
MH_API uint16_t kar_trace_get_config(uint16_t CardNo, int16_t* trace_cycle, int16_t* lost_handle, int16_t* trace_type,
                                     int16_t* trigger_object_index, int16_t* trigger_type, int32_t* mask);
MH_API uint16_t kar_trace_reset_config_object(uint16_t CardNo);
/* data_type and data_bytes travel as 16-bit values, as the settings of kar_trace_set_config:
 * outside -32768..65535 gives 2 and nothing is sent. */
MH_API uint16_t kar_trace_add_config_object(uint16_t CardNo, int32_t data_type, int32_t data_index,
                                            int32_t data_sub_index, int32_t slave_id, int32_t data_bytes);
/* One object's settings; each output is one value, and null outputs are skipped (so too in
 * kar_trace_get_flag and kar_trace_get_state). data_bytes holds 1 entries. */
MH_API uint16_t kar_trace_get_config_object(uint16_t CardNo, int32_t object_index, int16_t* data_type,
                                            int32_t* data_index, int32_t* data_sub_index, int16_t* slave_id,
                                            int16_t* data_bytes);
MH_API uint16_t kar_trace_data_start(uint16_t CardNo);
MH_API uint16_t kar_trace_data_stop(uint16_t CardNo);
MH_API uint16_t kar_trace_get_flag(uint16_t CardNo, int16_t* start_flag, int16_t* triggered_flag, int16_t* lost_flag);
/* Each output is one value. object_total_bytes holds 1 entries. */
MH_API uint16_t kar_trace_get_state(uint16_t CardNo, int32_t* valid_num, int32_t* free_num, int32_t* object_total_bytes,
                                    int32_t* object_total_num);
/* The recorded bytes: bufsize 0 or less, or no data, gives 2 (with no size the card would send
 * whatever it holds into a buffer of unknown size); bufsize travels in a 16-bit field, so above
 * 65535 it gives 2 and nothing is sent; more than bufsize bytes waiting gives 100.
 * byte_size (may be null) gets the bytes delivered, 0 after a failure; a reply too short to
 * carry its trailing bytes gives 18 and leaves it as it was. data holds bufsize bytes. */
MH_API uint16_t kar_trace_get_data(uint16_t CardNo, int32_t bufsize, uint8_t* data, int32_t* byte_size);
MH_API uint16_t kar_trace_reset_lost_flag(uint16_t CardNo);
/* source travels in one byte: above 255 gives 2 and nothing is sent. */
MH_API uint16_t kar_trace_set_source(uint16_t CardNo, uint16_t source);
MH_API uint16_t kar_trace_data_reset(uint16_t CardNo);
/* Message buffers of the card. */
/* console_enable travels in one byte: above 255 gives 2 and nothing is sent. */
MH_API uint16_t kar_message_buffer_enable(uint16_t CardNo, uint16_t index, int32_t buffer_size,
                                          uint16_t console_enable);
MH_API uint16_t kar_message_buffer_disable(uint16_t CardNo, uint16_t index);
/* The read follows the rules of kar_trace_get_data, except that bufsize travels in 32 bits (no
 * bound above). data holds bufsize bytes; recv_size may be null. */
MH_API uint16_t kar_message_buffer_get_data(uint16_t CardNo, uint16_t index, int32_t bufsize, uint8_t* data,
                                            uint16_t* recv_size);
/* PID auto-adjust over SampleCount samples (at most 5000, axis at most 127; else 2). The state is a
 * flag: 1 while the run is active, else 0. */
MH_API uint16_t kar_pid_adjust_start(uint16_t CardNo, uint16_t AdjustMode, uint16_t axis, int32_t SampleCount,
                                     int32_t AdjustPara1, int32_t AdjustPara2);
MH_API uint16_t kar_pid_adjust_state(uint16_t CardNo);
/* The outputs are written also after a failed read: 0, 0.0 and 0. A reply short of the three
 * values gives 18 and leaves them as they were. */
MH_API uint16_t kar_get_pid_adjust_mode(uint16_t CardNo, int32_t* PidValue1, double* PidValue2, int32_t* PidValue3);
/* One recorded motion sample (speeds and the position error in units): the record
 * q7216_motion_data_record of motionhost/card_models.h, which a caller includes to allocate it. */
typedef struct q7216_motion_data_record kar_motion_sample_record;
/* The samples of the last auto-adjust run as text, one line each after a header; the file is
 * replaced. Reads at most 259 characters of FileName; a bare name lands in the program's
 * directory. 2 when the file cannot be opened, or when its folder is missing (no folder is
 * made, nothing is sent), 2103 for a sample out of order (its line is written). FileName holds 259 characters. */
MH_API uint16_t kar_get_data_to_file(uint16_t CardNo, const char* FileName);
/* The same into the caller's records: Count 0 or less, or no array, gives 2; a sample past Count
 * records ends the read with 100. Records holds Count entries. */
MH_API uint16_t kar_get_data_to_buffer(uint16_t CardNo, int32_t Count, kar_motion_sample_record* Records);
/* Kept for old programs: they do nothing and return 0. */
MH_API uint16_t kar_read_buffer(uint16_t CardNo);
MH_API uint16_t kar_set_buffer(uint16_t CardNo);
MH_API uint16_t kar_get_buffer(uint16_t CardNo);
/* Words of the card's first memory window: the address time, the speed of an axis (0 for a word
 * outside the window) and the position of an axis (0 for an axis outside the card); 9 for a bad
 * card number. */
MH_API uint32_t kar_get_address_time(uint16_t CardNo);
MH_API uint32_t kar_get_address_speed(uint16_t CardNo, uint16_t axis);
MH_API int64_t kar_get_address_position(uint16_t CardNo, uint16_t axis);
/* The debug record of an axis, also written to the diagnostic log: reply bytes 12 to 119 at the same
 * byte places of DebugState (its bytes 0 to 11 are left as they were). DebugState holds 120 bytes.
 * No record gives 2; a reply short of the record gives 18, with nothing written or logged. */
MH_API uint16_t kar_get_axis_debug_state(uint16_t CardNo, uint16_t axis, uint8_t* DebugState);
/* The card's list or cam state into the diagnostic log. */
MH_API uint16_t kar_read_diagnoseData(uint16_t CardNo);
MH_API uint16_t kar_get_diagnose_param(uint16_t CardNo);
/* Planned-move records (older command set; 24 on the newer one; enable 0 or 1). The read writes
 * records 0 to 99 to the diagnosis log; a failed record (a reply short of the record counts as
 * one, 18) is noted in the diagnostic log. Every record is read whatever the earlier ones
 * answered; returns the first failure. */
MH_API uint16_t kar_diagnosis_record_enable(uint16_t CardNo, uint16_t enable);
MH_API uint16_t kar_get_diagnosis_record_data(uint16_t CardNo);
/* The segment log of a coordinate system: its switch (255 read back when the card does not
 * answer) and the dump of every logged segment into the diagnosis log (one request per segment
 * the card announces, at most 65535), which stops at the first failing record and returns its
 * status (18 for a reply short of the count or of a record, which is not printed). */
MH_API uint16_t kar_set_diagnosis_log_enable(uint16_t CardNo, uint16_t Crd, uint16_t enable);
MH_API uint16_t kar_get_diagnosis_log_enable(uint16_t CardNo, uint16_t Crd, uint16_t* enable);
MH_API uint16_t kar_get_diagnosis_log_data(uint16_t CardNo, uint16_t Crd);
/* ==== end of trace and diagnosis ==== */

/* ==== Card services ====
 * Calls of this section give 9 for a card number above 15 (kar_check_if_crc_support: 0). */
/* The card's mailbox time-out in ms; 0 waits without a time limit. */
MH_API uint16_t kar_set_timeout(uint16_t CardNo, int32_t timems);
/* The persistent (power-fail safe) register space by byte address: at most 1024 bytes per call
 * (else 2); a read of 0 bytes gives 2; a read takes exactly length bytes (100 when the card
 * answers more, 18 with data untouched when it answers fewer). data holds length bytes. */
MH_API uint16_t kar_set_persistent_reg(uint16_t CardNo, int32_t start, int32_t length, const uint8_t* data);
/* Logged (CardNo, start, length); the byte, integer and float readers below write the line of
 * this read with the byte address and length they ask for, and none when they refuse a range
 * themselves. The writers are not logged. data holds length bytes. */
MH_API uint16_t kar_get_persistent_reg(uint16_t CardNo, int32_t start, int32_t length, uint8_t* data);
/* The byte area (start 0..4095, at most 256 bytes, not past 4096; else 2). data holds count bytes. */
MH_API uint16_t kar_set_persistent_reg_byte(uint16_t CardNo, int32_t start, int32_t count, const uint8_t* data);
/* data holds count bytes. */
MH_API uint16_t kar_get_persistent_reg_byte(uint16_t CardNo, int32_t start, int32_t count, uint8_t* data);
/* The integer and float areas (index 0..1023, at most 128 values, not past 1024; else 2). data
 * holds count entries. */
MH_API uint16_t kar_set_persistent_reg_int(uint16_t CardNo, int32_t index, int32_t count, const int32_t* data);
/* data holds count entries. */
MH_API uint16_t kar_get_persistent_reg_int(uint16_t CardNo, int32_t index, int32_t count, int32_t* data);
/* A register keeps the bits it is given: data passes NaN and infinities. data holds count
 * entries. */
MH_API uint16_t kar_set_persistent_reg_float(uint16_t CardNo, int32_t index, int32_t count, const float* data);
/* data holds count entries. */
MH_API uint16_t kar_get_persistent_reg_float(uint16_t CardNo, int32_t index, int32_t count, float* data);
/* Version texts: the text and its terminating zero, at most 100 bytes; no buffer gives 2.
 * ReleaseVersion holds 100 characters. */
MH_API uint16_t kar_get_release_version(uint16_t CardNo, char* ReleaseVersion);
/* SystemVersion holds 100 characters. */
MH_API uint16_t kar_get_system_version(uint16_t CardNo, char* SystemVersion);
/* ReleaseVersion holds 100 characters. */
MH_API uint16_t kar_get_traj_algorithm_version(uint16_t CardNo, char* ReleaseVersion);
/* Whether the card checks requests by CRC: 0 when it does not know the question, else its answer
 * (255 when the query failed). */
MH_API uint16_t kar_check_if_crc_support(uint16_t CardNo);
/* The card's IP address as text: at most 15 characters are read (a longer one gives 2). The reader
 * gives 100 when the card's answer does not fit. ipaddr holds 16 characters. */
MH_API uint16_t kar_set_ipaddr(uint16_t CardNo, const char* ipaddr);
/* ipaddr holds 16 characters. */
MH_API uint16_t kar_get_ipaddr(uint16_t CardNo, char* ipaddr);
/* ==== end of card services ==== */

/* ---- continuous list settings ----
 * How the card runs the list of a coordinate system: blend and blend distance, look-ahead,
 * override and speed ratio, the list profile and S-curve, the pause output, wait mode,
 * transition and arc modes, corner angles, coordinate, follow and fairing parameters. The
 * readers of one parameter that return the read's status (arc blend, path error, arc translate,
 * IO insert, transition speed and velocity modes, delay mode, wait mode) set their value to 0
 * before the read; a failed read returns its status and leaves that 0. The readers that cannot
 * report a failure (blend, look-ahead mode, pause output, the list profile and S-curve of the
 * older command set) return 0, and when the card does not answer they hand back 255 for a byte,
 * -1 for a signed byte or word, 4294967296.0 for a float and -0.001 for a time kept in
 * thousandths. The older command set tests a coordinate system on its low four bits and sends
 * its mapped number (0 -> 2, 1 -> 3, 2 and 128 -> 4, 3 and 129 -> 5) as the parameter index;
 * the settings sent in one byte refuse a mapped number above 255 (2). */
MH_API uint16_t kar_conti_set_blend(uint16_t CardNo, uint16_t Crd, uint16_t enable);
MH_API uint16_t kar_conti_get_blend(uint16_t CardNo, uint16_t Crd, uint16_t* enable);
MH_API uint16_t kar_conti_set_arc_blend_enable(uint16_t CardNo, uint16_t Crd, uint16_t Enable);
MH_API uint16_t kar_conti_get_arc_blend_enable(uint16_t CardNo, uint16_t Crd, uint16_t* Enable);
MH_API uint16_t kar_conti_set_lookahead_mode(uint16_t CardNo, uint16_t Crd, uint16_t enable, int32_t LookaheadSegments,
                                             double PathError, double LookaheadAcc);
/* LookaheadSegments holds 1 entries (one count). The older command set keeps PathError in signed
 * thousandths, so a negative error set is read back negative. A failed read gives enable 255,
 * LookaheadSegments -1, PathError 4294967296.0 (-0.001 on the older command set) and LookaheadAcc
 * 4294967296.0, and the call returns 0.
 * kar_conti_get_lookahead_Acc: the acceleration cut to a whole number; a failed read returns its
 * status and leaves LookaheadAcc as it was.
 * kar_conti_get_lookahead_path_error: a failed read returns its status with patherr 0.0. */
MH_API uint16_t kar_conti_get_lookahead_mode(uint16_t CardNo, uint16_t Crd, uint16_t* enable,
                                             int32_t* LookaheadSegments, double* PathError, double* LookaheadAcc);
MH_API uint16_t kar_conti_set_lookahead_end_vel_zero(uint16_t CardNo, uint16_t Crd, uint16_t enable);
MH_API uint16_t kar_conti_get_lookahead_end_vel_zero(uint16_t CardNo, uint16_t Crd, int16_t* enable);
MH_API uint16_t kar_conti_set_lookahead_Acc(uint16_t CardNo, uint16_t Crd, int32_t LookaheadAcc);
MH_API uint16_t kar_conti_get_lookahead_Acc(uint16_t CardNo, uint16_t Crd, int32_t* LookaheadAcc);
MH_API uint16_t kar_conti_set_lookahead_path_error(uint16_t CardNo, uint16_t Crd, double patherr);
MH_API uint16_t kar_conti_get_lookahead_path_error(uint16_t CardNo, uint16_t Crd, double* patherr);
MH_API uint16_t kar_conti_set_override(uint16_t CardNo, uint16_t Crd, double Percent);
/* Taccdec and s_para (below) in seconds, sent as whole milliseconds rounded half up: a Taccdec of
 * 0 or less is sent as 1 ms and an s_para of 0 or less as 0 ms; a time that is not finite, or whose
 * milliseconds do not fit 32 bits, gives 2 and sends nothing. The pause-output action and the
 * wait mode are bytes: one above 255 gives 2, in pack mode too (nothing is appended).
 * kar_conti_delay_get_mode: a failed read returns its status with mode 0.
 * kar_conti_get_arc_translate_mode: a failed read returns its status with mode 0.
 * kar_conti_get_corner_angle_param: a failed read returns its status with enable 0.
 * kar_conti_get_pause_output: a failed read gives enable 255, mask -1 and state -1, and the call
 * returns 0.
 * kar_conti_get_profile_unit: a failed read gives Min_Vel 4294967296.0, Max_vel 4294967296.0, Tacc
 * -0.001, Tdec -0.001 and Stop_Vel 4294967296.0, and the call returns 0.
 * kar_conti_get_s_profile: a failed read gives s_para -0.001, and the call returns 0.
 * kar_conti_get_trans_arc_speed_mode: a failed read returns its status with mode 0.
 * kar_conti_get_transarc_io_insert_mode: a failed read returns its status with mode 0.
 * kar_conti_get_transvelocity_mode: a failed read returns its status with transvel_mode 0.
 * kar_conti_get_wait_mode: a failed read returns its status with wait_mode 0. */
MH_API uint16_t kar_conti_set_taccdec(uint16_t CardNo, uint16_t Crd, double Taccdec);
MH_API uint16_t kar_conti_set_speed_unit(uint16_t CardNo, uint16_t Crd, double Max_vel);
MH_API uint16_t kar_conti_get_profile_unit(uint16_t CardNo, uint16_t Crd, double* Min_Vel, double* Max_vel,
                                           double* Tacc, double* Tdec, double* Stop_Vel);
MH_API uint16_t kar_conti_set_s_profile(uint16_t CardNo, uint16_t Crd, uint16_t s_mode, double s_para);
MH_API uint16_t kar_conti_get_s_profile(uint16_t CardNo, uint16_t Crd, uint16_t s_mode, double* s_para);
MH_API uint16_t kar_conti_set_pause_output(uint16_t CardNo, uint16_t Crd, uint16_t action, int32_t mask, int32_t state);
MH_API uint16_t kar_conti_get_pause_output(uint16_t CardNo, uint16_t Crd, uint16_t* enable, int32_t* mask,
                                           int32_t* state);
MH_API uint16_t kar_conti_set_arc_translate_mode(uint16_t CardNo, uint16_t Crd, uint16_t mode);
MH_API uint16_t kar_conti_get_arc_translate_mode(uint16_t CardNo, uint16_t Crd, uint16_t* mode);
MH_API uint16_t kar_conti_set_transarc_io_insert_mode(uint16_t CardNo, uint16_t Crd, uint16_t mode);
MH_API uint16_t kar_conti_get_transarc_io_insert_mode(uint16_t CardNo, uint16_t Crd, uint16_t* mode);
MH_API uint16_t kar_conti_set_trans_arc_speed_mode(uint16_t CardNo, uint16_t Crd, uint16_t mode);
MH_API uint16_t kar_conti_get_trans_arc_speed_mode(uint16_t CardNo, uint16_t Crd, uint16_t* mode);
MH_API uint16_t kar_conti_set_transvelocity_mode(uint16_t CardNo, uint16_t Crd, uint16_t transvel_mode);
MH_API uint16_t kar_conti_get_transvelocity_mode(uint16_t CardNo, uint16_t Crd, uint16_t* transvel_mode);
MH_API uint16_t kar_conti_delay_set_mode(uint16_t CardNo, uint16_t Crd, uint16_t mode);
MH_API uint16_t kar_conti_delay_get_mode(uint16_t CardNo, uint16_t Crd, uint16_t* mode);
MH_API uint16_t kar_conti_set_involute_mode(uint16_t CardNo, uint16_t Crd, uint16_t mode);
MH_API uint16_t kar_conti_get_involute_mode(uint16_t CardNo, uint16_t Crd, uint16_t* mode);
MH_API uint16_t kar_conti_set_blend_distance(uint16_t CardNo, uint16_t Crd, uint16_t Enable, double BlendDistance);
MH_API uint16_t kar_conti_change_speed_ratio(uint16_t CardNo, uint16_t Crd, double percent);
MH_API uint16_t kar_conti_change_speed_ratio_ex(uint16_t CardNo, uint16_t Crd, uint16_t Mode, double SpeedRatio);
MH_API uint16_t kar_conti_set_profile_unit(uint16_t CardNo, uint16_t Crd, double Min_Vel, double Max_vel, double Tacc,
                                           double Tdec, double Stop_Vel);
MH_API uint16_t kar_conti_set_wait_mode(uint16_t CardNo, uint16_t Crd, uint16_t wait_mode);
MH_API uint16_t kar_conti_get_wait_mode(uint16_t CardNo, uint16_t Crd, uint16_t* wait_mode);
MH_API uint16_t kar_conti_set_corner_angle_param(uint16_t CardNo, uint16_t Crd, double dec_angle, double stop_angle,
                                                 uint16_t enable);
MH_API uint16_t kar_conti_get_corner_angle_param(uint16_t CardNo, uint16_t Crd, double* dec_angle, double* stop_angle,
                                                 uint16_t* enable);
MH_API uint16_t kar_conti_set_coordinate_params(uint16_t CardNo, uint16_t Crd, double T, double radius,
                                                double limit_vel);
MH_API uint16_t kar_conti_get_coordinate_params(uint16_t CardNo, uint16_t Crd, double* T, double* radius,
                                                double* limit_vel);
MH_API uint16_t kar_conti_set_follow_params(uint16_t CardNo, uint16_t Crd, uint16_t Follow_type, uint16_t Master,
                                            uint16_t Slave);
MH_API uint16_t kar_conti_get_follow_params(uint16_t CardNo, uint16_t Crd, uint16_t* Follow_type, uint16_t* Master,
                                            int16_t* Slave);
MH_API uint16_t kar_conti_set_fairing_enable(uint16_t CardNo, uint16_t Crd, uint16_t enable, double fairing_length);
MH_API uint16_t kar_conti_get_fairing_enable(uint16_t CardNo, uint16_t Crd, uint16_t* enable, double* fairing_length);
/* Sends nothing and returns 0; Value is not read: Value passes NaN and infinities. */
MH_API uint16_t kar_conti_set_crd_param_ex(uint16_t CardNo, uint16_t Crd, uint16_t ParamNo, double Value);
/* ---- end of continuous list settings ---- */

/* ---- Per-axis latches ----
 * Latch mode and source, capture flags and latched values of an axis, the LTC pin and the latch
 * stop time. Card number above 15: 9, or 0 for the exports that return a count or a value. In
 * latch mode 2 the library keeps the newest 10000 captures of axes 0 to 7: the _extern readers
 * take every capture waiting on the card into that history and read entry `index` (0, and pos
 * left as it was, outside the history). triger_chunnel and ltc_mode are accepted and not used
 * (the getters report 0). On the newer command set the latch mode is 0 or 2: another all_enable
 * gives 2 before anything is written. On the older command set kar_set_latch_mode writes the mode
 * to each of the four axes of the group that holds the axis: four writes, for the group of axes
 * 252 to 255 as for any other (an axis above 255 does not fit the parameter's index: 2, nothing sent). The setters
 * check every value before the first write. kar_get_latch_mode_extern reads both parameters before it writes either: a
 * failed read returns its status and leaves ltc_logic and latch_source as they were. kar_get_latch_mode: a failed read
 * gives latch_source 255, all_enable 0 and triger_chunnel 0, and the call returns 0; each output may be null. */
MH_API uint16_t kar_set_latch_mode(uint16_t CardNo, uint16_t axis, uint16_t all_enable, uint16_t latch_source,
                                   uint16_t triger_chunnel);
MH_API uint16_t kar_get_latch_mode(uint16_t CardNo, uint16_t axis, uint16_t* all_enable, uint16_t* latch_source,
                                   uint16_t* triger_chunnel);
MH_API uint16_t kar_set_latch_mode_extern(uint16_t CardNo, uint16_t axis, uint16_t ltc_logic, uint16_t latch_source);
MH_API uint16_t kar_get_latch_mode_extern(uint16_t CardNo, uint16_t axis, uint16_t* ltc_logic, uint16_t* latch_source);
MH_API uint16_t kar_get_latch_flag(uint16_t CardNo, uint16_t axis);
MH_API uint16_t kar_get_latch_flag_extern(uint16_t CardNo, uint16_t axis);
MH_API uint16_t kar_reset_latch_flag(uint16_t CardNo, uint16_t axis);
MH_API uint16_t kar_reset_latch_flag_extern(uint16_t CardNo, uint16_t axis);
/* The latched position: the card's pulses on the older command set (a card of the 0x7339 platform
 * with a legacy information record among them), else the unit value cut toward zero; 0 when that
 * value cannot be read or lies beyond the 32-bit range (in latch mode 2 such a 0 is not added to
 * the history). */
MH_API int32_t kar_get_latch_value(uint16_t CardNo, uint16_t axis);
/* Axis 255 reads every mapped axis (at most 128); 2 for an axis above 255 or a null pos. A reply
 * without a value for every mapped axis gives 18 and leaves pos as it was. A card of the 0x7339
 * platform answers one value for any axis, 255 included: pos[0] alone is written.
 * pos holds 128 entries. */
MH_API uint16_t kar_get_latch_value_unit(uint16_t CardNo, uint16_t axis, double* pos);
/* Entry index of the host latch history (pulses) after every capture waiting on the card was
 * taken into it, one read each in turn: 0 for an index outside the history, and 0 when a read
 * fails (the walk stops at the first failed read; the captures taken before it stay in the
 * history). */
MH_API int32_t kar_get_latch_value_extern(uint16_t CardNo, uint16_t axis, int32_t index);
/* Entry index of the host latch history in units: 0 and pos as it was for an index outside the
 * history; a failed query of the captures waiting on the card (a reply short of the count gives 18)
 * answers its status and leaves pos as it was. The waiting captures are then taken one read each
 * in turn: the first failed read ends the walk with its status and leaves pos as it was (the
 * captures taken before it stay in the history).
 * kar_get_ltc_mode: a failed read gives ltc_logic 255 (ltc_mode is always 0, and filter 0.0 on the
 * newer command set; a failed read of the filter leaves it as it was), and the call returns 0; it
 * skips null outputs. */
MH_API uint16_t kar_get_latch_value_extern_unit(uint16_t CardNo, uint16_t axis, int32_t index, double* pos);
MH_API uint16_t kar_set_ltc_mode(uint16_t CardNo, uint16_t axis, uint16_t ltc_logic, uint16_t ltc_mode, double filter);
MH_API uint16_t kar_get_ltc_mode(uint16_t CardNo, uint16_t axis, uint16_t* ltc_logic, uint16_t* ltc_mode,
                                 double* filter);
MH_API uint16_t kar_set_latch_stop_time(uint16_t CardNo, uint16_t axis, int32_t time);
MH_API uint16_t kar_get_latch_stop_time(uint16_t CardNo, uint16_t axis, int32_t* time);
/* ---- end of the per-axis latches ---- */
/* ==== latch units ====
 * Numbered latch units of the newer firmware (mode, source axis, capture counter, latched value,
 * the axes stopped on a capture, the output pulsed on a capture) and software latch units, which
 * capture on a general input bit. Filters are in seconds; the card keeps every setting. A null
 * out-value is skipped. A unit number, mode, enable or logic above 255 (even where a request carries
 * it in a wider field), or a filter or time that is not a finite number, gives 2 and sends nothing.
 * The source, capture-count and value queries of a unit hold one value: a card that answers a count
 * above 1 gives 2 after the query, whatever the arguments, and the out-value stays as it was. */
MH_API uint16_t kar_ltc_set_mode(uint16_t CardNo, uint16_t latch, uint16_t ltc_mode, uint16_t ltc_source,
                                 double filter);
MH_API uint16_t kar_ltc_get_mode(uint16_t CardNo, uint16_t latch, uint16_t* ltc_mode, uint16_t* ltc_logic,
                                 double* filter);
MH_API uint16_t kar_ltc_set_source(uint16_t CardNo, uint16_t latch, uint16_t axis, uint16_t ltc_source);
MH_API uint16_t kar_ltc_get_source(uint16_t CardNo, uint16_t latch, uint16_t axis, uint16_t* ltc_source);
MH_API uint16_t kar_ltc_reset(uint16_t CardNo, uint16_t latch);
MH_API uint16_t kar_ltc_get_number(uint16_t CardNo, uint16_t latch, uint16_t axis, int32_t* number);
MH_API uint16_t kar_ltc_get_value_unit(uint16_t CardNo, uint16_t latch, uint16_t axis, double* value);
/* At most 127 axes; more, or a null list, gives 2 and sends nothing.
 * axislist holds num entries. */
MH_API uint16_t kar_set_latch_stop_axis(uint16_t CardNo, uint16_t latch, uint16_t num, const uint16_t* axislist);
/* A reply of more than 128 axes gives 2 and leaves num and axislist as they were.
 * axislist holds 128 entries. */
MH_API uint16_t kar_get_latch_stop_axis(uint16_t CardNo, uint16_t latch, uint16_t* num, uint16_t* axislist);
/* The output pulsed on a capture: delay and pulse time in seconds. */
MH_API uint16_t kar_ltc_set_outbit(uint16_t CardNo, uint16_t latch, uint16_t enable, uint16_t bitno, uint16_t logic,
                                   double delaytime_s, double outtime_s);
MH_API uint16_t kar_ltc_get_outbit(uint16_t CardNo, uint16_t latch, uint16_t* enable, uint16_t* bitno, uint16_t* logic,
                                   double* delaytime_s, double* outtime_s);
/* Software latch units. Their source, capture-count and value queries hold one value, as a latch
 * unit's do: a card that answers a count above 1 gives 2 after the query, whatever the arguments,
 * and the out-value stays as it was. */
MH_API uint16_t kar_softltc_set_mode(uint16_t CardNo, uint16_t latch, uint16_t ltc_enable, uint16_t ltc_mode,
                                     uint16_t ltc_inbit, uint16_t ltc_logic, double filter);
MH_API uint16_t kar_softltc_get_mode(uint16_t CardNo, uint16_t latch, uint16_t* ltc_enable, uint16_t* ltc_mode,
                                     uint16_t* ltc_inbit, uint16_t* ltc_logic, double* filter);
MH_API uint16_t kar_softltc_set_source(uint16_t CardNo, uint16_t latch, uint16_t axis, uint16_t ltc_source);
MH_API uint16_t kar_softltc_get_source(uint16_t CardNo, uint16_t latch, uint16_t axis, uint16_t* ltc_source);
MH_API uint16_t kar_softltc_reset(uint16_t CardNo, uint16_t latch);
MH_API uint16_t kar_softltc_get_number(uint16_t CardNo, uint16_t latch, uint16_t axis, int32_t* number);
MH_API uint16_t kar_softltc_get_value_unit(uint16_t CardNo, uint16_t latch, uint16_t axis, double* value);
/* ==== end of latch units ==== */
/* ==== handwheel ====
 * A handwheel on the card drives one or more axes, each with its own ratio. Cards of the newer
 * command set keep numbered axis lists and ratio lists (two decimals), a list-wide input mode and a
 * selection index (kar_handwheel_*); the per-axis calls (kar_*handwheel_inmode*) set the input mode
 * and ratios on whichever form the card has. The list commands carry a list's count in one byte:
 * kar_handwheel_set_axislist, _set_ratiolist and _get_ratiolist take up to 255 entries, the extern
 * calls at most 128. A longer list, an axis above 255 in a list, a mode, index or channel above 255
 * or a ratio that does not fit gives 2 before anything is stopped or written. The axis-list reads
 * are cut to 128 axes: a card that counts more gives AxisNum 128, its first 128 axes (and their
 * ratios) and the status of the read, never 100.
 * On cards of the older command set the axes the handwheel drives are stopped before a change of
 * the input mode (every axis 0 to 7 when their mask cannot be read), except by the per-axis
 * (non-extern) setters on cards of types 0x8152, 0x8153, 0x9862 and 0x9A1E that are not
 * 0x7339-platform cards, which leave them running. The list reads return the card's status word.
 * vh is accepted and not used; the getters set it to 0. A card number above 15 gives 9 without a
 * log line. */
/* AxisList holds AxisNum entries. */
MH_API uint16_t kar_handwheel_set_axislist(uint16_t CardNo, uint16_t AxisSelIndex, uint16_t AxisNum,
                                           const uint16_t* AxisList);
/* A reply short of the axes its count names gives 18 with nothing written.
 * AxisList holds 128 entries. */
MH_API uint16_t kar_handwheel_get_axislist(uint16_t CardNo, uint16_t AxisSelIndex, uint16_t* AxisNum,
                                           uint16_t* AxisList);
/* ratio_list holds AxisNum entries. */
MH_API uint16_t kar_handwheel_set_ratiolist(uint16_t CardNo, uint16_t AxisSelIndex, uint16_t StartIndex,
                                            uint16_t AxisNum, const double* ratio_list);
/* ratio_list holds AxisNum entries. */
MH_API uint16_t kar_handwheel_get_ratiolist(uint16_t CardNo, uint16_t AxisSelIndex, uint16_t StartIndex,
                                            uint16_t AxisNum, double* ratio_list);
MH_API uint16_t kar_handwheel_set_mode(uint16_t CardNo, uint16_t inmode, uint16_t mode);
/* Null outputs of the two readers below are skipped. */
MH_API uint16_t kar_handwheel_get_mode(uint16_t CardNo, uint16_t* inmode, uint16_t* mode);
MH_API uint16_t kar_handwheel_set_index(uint16_t CardNo, uint16_t index0, uint16_t index1);
MH_API uint16_t kar_handwheel_get_index(uint16_t CardNo, uint16_t* index0, uint16_t* index1);
MH_API uint16_t kar_handwheel_stop(uint16_t CardNo);
MH_API uint16_t kar_handwheel_move(uint16_t CardNo, uint16_t axis);
MH_API uint16_t kar_handwheel_move_extern(uint16_t CardNo);
/* On the newer command set the handwheel stop is sent first and its answer is not looked at
 * (firmware without it still takes the rest); then the mode, the axis list and the ratios,
 * stopping at the first failure. On the older command set the setters first stop each axis the handwheel drives
 * whatever each stop answers (every axis 0 to 7 when their mask cannot be read); then they stop at the first failing
 * write. kar_get_handwheel_inmode: a failed read returns its status with vh 0.0. */
MH_API uint16_t kar_set_handwheel_inmode(uint16_t CardNo, uint16_t axis, uint16_t inmode, int32_t multi, double vh);
MH_API uint16_t kar_get_handwheel_inmode(uint16_t CardNo, uint16_t axis, uint16_t* inmode, int32_t* multi, double* vh);
MH_API uint16_t kar_set_handwheel_inmode_decimals(uint16_t CardNo, uint16_t axis, uint16_t inmode, double multi,
                                                  double vh);
/* On the newer command set the first ratio of list 0 is returned whatever the axis; the mode, the
 * axis list of list 0 and its ratios are read in turn, and the first failed read ends the call
 * with its status and leaves every output as it was. vh has no card value: it reads 0 after a
 * call that succeeded, and a failed call leaves it as it was. */
MH_API uint16_t kar_get_handwheel_inmode_decimals(uint16_t CardNo, uint16_t axis, uint16_t* inmode, double* multi,
                                                  double* vh);
/* AxisList holds AxisNum entries. multi holds AxisNum entries. */
MH_API uint16_t kar_set_handwheel_inmode_extern(uint16_t CardNo, uint16_t inmode, uint16_t AxisNum,
                                                const uint16_t* AxisList, const int32_t* multi);
/* AxisList holds 128 entries. multi holds 128 entries. */
MH_API uint16_t kar_get_handwheel_inmode_extern(uint16_t CardNo, uint16_t* inmode, uint16_t* AxisNum,
                                                uint16_t* AxisList, int32_t* multi);
/* On the newer command set the handwheel stop is sent first and its answer is not looked at
 * (firmware without it still takes the rest); then the mode, the axis list and the ratios,
 * stopping at the first failure. On the older command set the setters first stop each axis the handwheel drives
 * whatever each stop answers (every axis 0 to 7 when their mask cannot be read); then they stop at the first failing
 * write. AxisList holds AxisNum entries. ratio holds AxisNum entries. */
MH_API uint16_t kar_set_handwheel_inmode_extern_decimals(uint16_t CardNo, uint16_t inmode, uint16_t AxisNum,
                                                         const uint16_t* AxisList, const double* ratio);
/* On the newer command set the mode, the axis list of list 0 and its ratios are read in turn; the
 * first failed read ends the call with its status and leaves every output as it was (a failed
 * axis-list read sends no ratio read: that read takes its count from the list).
 * AxisList holds 128 entries. ratio holds 128 entries. kar_get_handwheel_channel: a failed read
 * gives index 255, and the call returns 0. */
MH_API uint16_t kar_get_handwheel_inmode_extern_decimals(uint16_t CardNo, uint16_t* inmode, uint16_t* AxisNum,
                                                         uint16_t* AxisList, double* ratio);
MH_API uint16_t kar_set_handwheel_channel(uint16_t CardNo, uint16_t index);
MH_API uint16_t kar_get_handwheel_channel(uint16_t CardNo, uint16_t* index);
MH_API uint16_t kar_set_handwheel_filter(uint16_t CardNo, uint16_t axis, double filter);
/* A failed read (a reply short of the value gives 18) leaves filter as it was. */
MH_API uint16_t kar_get_handwheel_filter(uint16_t CardNo, uint16_t axis, double* filter);
MH_API uint16_t kar_set_axis_handwheel_encoder_filter_frequancy(uint16_t CardNo, uint16_t axis, double frequancy);
/* A failed read (a reply short of the value gives 18) leaves frequancy as it was. */
MH_API uint16_t kar_get_axis_handwheel_encoder_filter_frequancy(uint16_t CardNo, uint16_t axis, double* frequancy);
/* ==== end of handwheel ==== */

/* ---- Coordinated line, arc and ellipse moves ----
 * One interpolated move of the axes of a coordinate system, accepted by the card before the call
 * returns (ask the coordinate system's done state for its end). The card takes the move as one
 * command where it can, else as a one-segment list of its command set. Pulse forms take i32
 * positions, _unit forms f64 user units; posi_mode 0 relative, 1 absolute. Card number above 15:
 * 9. The pulse arcs take two axes. */
/* AxisList and Target_Pos hold axisNum entries. */
MH_API uint16_t kar_line_multicoor(uint16_t CardNo, uint16_t Crd, uint16_t axisNum, const uint16_t* AxisList,
                                   const int32_t* Target_Pos, uint16_t posi_mode);
/* AxisList, Target_Pos and Cen_Pos hold 2 entries.
 * A one-segment list gets the look-ahead setting first, sent whatever the card answers it, and
 * is closed once more after a failure (on the newer command set at the end in every case). */
MH_API uint16_t kar_arc_move_multicoor(uint16_t CardNo, uint16_t Crd, const uint16_t* AxisList,
                                       const int32_t* Target_Pos, const int32_t* Cen_Pos, uint16_t Arc_Dir,
                                       uint16_t posi_mode);
/* AxisList and Target_Pos hold 2 entries. */
MH_API uint16_t kar_arc_move_radius_multicoor(uint16_t CardNo, uint16_t Crd, const uint16_t* AxisList,
                                              const double* Target_Pos, double Arc_Radius, uint16_t Arc_Dir,
                                              int32_t Circle, uint16_t posi_mode);
/* AxisList, Target_Pos and Mid_Pos hold 2 entries. */
MH_API uint16_t kar_arc_move_3points_multicoor(uint16_t CardNo, uint16_t Crd, const uint16_t* AxisList,
                                               const double* Target_Pos, const double* Mid_Pos, int32_t Circle,
                                               uint16_t posi_mode);
/* A chain of at most 10 points over at most 8 axes (more gives 2); point i is PosList[8i .. 8i+7].
 * wait_mark and wait_enable are not used.
 * AxisList holds AxisNum entries.
 * PosList holds 8 * PointNum entries. */
MH_API uint16_t kar_line_mutli_line(uint16_t CardNo, uint16_t Crd, uint16_t AxisNum, const uint16_t* AxisList,
                                    uint16_t PointNum, const double* PosList, uint16_t wait_mark, uint16_t wait_enable,
                                    uint16_t posi_mode);
/* The one-segment arcs and helices of the older command set (user units, sent in thousandths).
 * arc_mode: 0 centre, 1 three points, 2 radius. Card number above 15: 2.
 * AxisList, Target_Pos and Cen_Pos hold AxisNum entries. */
MH_API uint16_t kar_arc_move_multicoor_extern(uint16_t CardNo, uint16_t Crd, uint16_t AxisNum, const uint16_t* AxisList,
                                              const double* Target_Pos, const double* Cen_Pos, uint16_t Arc_Dir,
                                              double Arc_Radius, int32_t arc_mode, uint16_t posi_mode);
/* AxisList, Target_Pos and Cen_Pos hold AxisNum entries. */
MH_API uint16_t kar_arc_move_center(uint16_t CardNo, uint16_t Crd, uint16_t AxisNum, const uint16_t* AxisList,
                                    const double* Target_Pos, const double* Cen_Pos, uint16_t Arc_Dir,
                                    uint16_t posi_mode);
/* AxisList and Target_Pos hold AxisNum entries. */
MH_API uint16_t kar_arc_move_radius(uint16_t CardNo, uint16_t Crd, uint16_t AxisNum, const uint16_t* AxisList,
                                    const double* Target_Pos, double Arc_Radius, uint16_t Arc_Dir, uint16_t posi_mode);
/* AxisList, Target_Pos and Mid_Pos hold AxisNum entries. */
MH_API uint16_t kar_arc_move_3points(uint16_t CardNo, uint16_t Crd, uint16_t AxisNum, const uint16_t* AxisList,
                                     const double* Target_Pos, const double* Mid_Pos, uint16_t posi_mode);
/* AxisList, Target_Pos and Cen_Pos hold AxisNum entries. */
MH_API uint16_t kar_helix_move_center(uint16_t CardNo, uint16_t Crd, uint16_t AxisNum, const uint16_t* AxisList,
                                      const double* Target_Pos, const double* Cen_Pos, uint16_t Arc_Dir, int32_t Circle,
                                      uint16_t posi_mode);
/* AxisList and Target_Pos hold AxisNum entries. */
MH_API uint16_t kar_helix_move_radius(uint16_t CardNo, uint16_t Crd, uint16_t AxisNum, const uint16_t* AxisList,
                                      const double* Target_Pos, double Arc_Radius, uint16_t Arc_Dir, int32_t Circle,
                                      uint16_t posi_mode);
/* AxisList, Target_Pos and Mid_Pos hold AxisNum entries. */
MH_API uint16_t kar_helix_move_3points(uint16_t CardNo, uint16_t Crd, uint16_t AxisNum, const uint16_t* AxisList,
                                       const double* Target_Pos, const double* Mid_Pos, int32_t Circle,
                                       uint16_t posi_mode);
/* axis is a coordinate-system number; MaxCenAcc and MaxArcError are logged only, so MaxCenAcc and
 * MaxArcError pass NaN and infinities. Card number above 15 or a coordinate system the card does
 * not have: 2.
 * kar_get_arc_limit: a failed read gives enable 0xFFFF, MaxCenAcc 4294967295.0 and MaxArcError
 * 4294967295.0, and the call returns 0. */
MH_API uint16_t kar_set_arc_limit(uint16_t CardNo, uint16_t axis, uint16_t enable, double MaxCenAcc,
                                  double MaxArcError);
MH_API uint16_t kar_get_arc_limit(uint16_t CardNo, uint16_t axis, uint16_t* enable, double* MaxCenAcc,
                                  double* MaxArcError);
/* The user-unit moves. On a card of the 0x9D14 family without the one-command moves, the line and
 * the centre arc run as pulse moves (the values times the axes' pulse equivalents).
 * kar_line_unit on the newer command set: an axis list the list's open refuses (an axis given
 * twice, or one the card does not have) gives 2 after the list of Crd was closed once more.
 * Elsewhere on the older command set the line, the arcs and the centre circle run as
 * q7216_line_unit and the q7216_ arcs do: every value they carry is checked before the first
 * request (2, nothing sent), posi_mode selecting absolute (1) or relative (any other value) on
 * the host.
 * AxisList and Dist hold AxisNum entries. */
MH_API uint16_t kar_line_unit(uint16_t CardNo, uint16_t Crd, uint16_t AxisNum, const uint16_t* AxisList,
                              const double* Dist, uint16_t posi_mode);
/* AxisList, Target_Pos and Cen_Pos hold AxisNum entries.
 * A one-segment list gets the look-ahead setting first, sent whatever the card answers it, and
 * is closed once more after a failure (on the newer command set at the end in every case). */
MH_API uint16_t kar_arc_move_center_unit(uint16_t CardNo, uint16_t Crd, uint16_t AxisNum, const uint16_t* AxisList,
                                         const double* Target_Pos, const double* Cen_Pos, uint16_t Arc_Dir,
                                         int32_t Circle, uint16_t posi_mode);
/* AxisList and Target_Pos hold AxisNum entries.
 * A one-segment list gets the look-ahead setting first, sent whatever the card answers it, and
 * is closed once more after a failure (on the newer command set at the end in every case). */
MH_API uint16_t kar_arc_move_radius_unit(uint16_t CardNo, uint16_t Crd, uint16_t AxisNum, const uint16_t* AxisList,
                                         const double* Target_Pos, double Arc_Radius, uint16_t Arc_Dir, int32_t Circle,
                                         uint16_t posi_mode);
/* AxisList, Target_Pos and Mid_Pos hold AxisNum entries.
 * A one-segment list gets the look-ahead setting first, sent whatever the card answers it, and
 * is closed once more after a failure (on the newer command set at the end in every case). */
MH_API uint16_t kar_arc_move_3points_unit(uint16_t CardNo, uint16_t Crd, uint16_t AxisNum, const uint16_t* AxisList,
                                          const double* Target_Pos, const double* Mid_Pos, int32_t Circle,
                                          uint16_t posi_mode);
/* AxisList, Target_Pos and Cen_Pos hold AxisNum entries.
 * A one-segment list gets the look-ahead setting first, sent whatever the card answers it, and
 * is closed once more after a failure (on the newer command set at the end in every case). */
MH_API uint16_t kar_circle_move_center_unit(uint16_t CardNo, uint16_t Crd, uint16_t AxisNum, const uint16_t* AxisList,
                                            const double* Target_Pos, const double* Cen_Pos, uint16_t Arc_Dir,
                                            int32_t Circle, uint16_t posi_mode);
/* A full circle through three points, as a one-segment list on every card. A Crd of 16 or more
 * (the list's open takes the number itself) or a segment value that does not fit its field (a
 * point that is not finite, an axis or posi_mode beyond its byte) gives 2 with nothing sent, not
 * even the look-ahead setting.
 * AxisList, Target_Pos and Mid_Pos hold AxisNum entries. */
MH_API uint16_t kar_circle_move_3point_unit(uint16_t CardNo, uint16_t Crd, uint16_t AxisNum, const uint16_t* AxisList,
                                            const double* Target_Pos, const double* Mid_Pos, int32_t Circle,
                                            uint16_t posi_mode);
/* An arc by angle (degrees; the card takes |Angle| in thousandths without whole turns, the
 * direction from arc_dir); below a thousandth of a degree: 2. The list is closed on every path,
 * except that an angle whose thousandths are not finite or do not fit 32 bits, or a segment value
 * beyond its field (a position that is not finite, more than 16 axes, a number beyond its byte),
 * gives 2 with nothing sent.
 * AxisList, Cen_Pos and Target_Pos hold AxisNum entries. */
MH_API uint16_t kar_arc_move_angle_unit(uint16_t CardNo, uint16_t Crd, uint16_t AxisNum, const uint16_t* AxisList,
                                        const double* Cen_Pos, double Angle, const double* Target_Pos, uint16_t arc_dir,
                                        int32_t circle, uint16_t posi_mode);
/* An ellipse over at most 3 axes (2 on cards without the one-command moves, each once).
 * Not logged: the refusals with 2 of the coordinate system, of the axis count and of a missing
 * list, and on cards without the one-command moves also of an axis twice or beyond the card and
 * of a value beyond its field; the list route of the 0x7339 platform; a failing step of the older
 * command set's list, which stays open.
 * Axis_List, Target_Pos and Cen_Pos hold axisNum entries. */
MH_API uint16_t kar_ellipse_move(uint16_t CardNo, uint16_t Crd, uint16_t axisNum, const uint16_t* Axis_List,
                                 const double* Target_Pos, const double* Cen_Pos, double A_Axis_Len, double B_Axis_Len,
                                 uint16_t Dir, uint16_t Pos_Mode);
/* AxisList and Dist hold AxisNum entries. */
MH_API uint16_t kar_line_unit_follow(uint16_t CardNo, uint16_t Crd, uint16_t AxisNum, const uint16_t* AxisList,
                                     const double* Dist, uint16_t posi_mode);
/* The same moves with a ramp fitted to the segment on the host (older command set only; 24
 * without a line in the log on a card of the newer set): maximum speed MaxVel, acceleration time
 * Taccdec shortened to the segment's length, S-curve time Tspara (a Tspara of 0 or less is sent
 * as 0 ms).
 * AxisList and Dist hold AxisNum entries. */
MH_API uint16_t kar_line_unit1(uint16_t CardNo, uint16_t Crd, uint16_t AxisNum, const uint16_t* AxisList,
                               const double* Dist, uint16_t posi_mode, double MaxVel, double Taccdec, double Tspara);
/* AxisList, Target_Pos and Cen_Pos hold AxisNum entries.
 * The ramp is fitted to the segment on the host, with the S-curve time Tspara (a Tspara of 0 or
 * less is sent as 0 ms). */
MH_API uint16_t kar_arc_move_center_unit1(uint16_t CardNo, uint16_t Crd, uint16_t AxisNum, const uint16_t* AxisList,
                                          const double* Target_Pos, const double* Cen_Pos, uint16_t Arc_Dir,
                                          int32_t Circle, uint16_t posi_mode, double MaxVel, double Taccdec,
                                          double Tspara);
/* AxisList and Target_Pos hold AxisNum entries.
 * The ramp is fitted to the segment on the host, with the S-curve time Tspara (a Tspara of 0 or
 * less is sent as 0 ms). */
MH_API uint16_t kar_arc_move_radius_unit1(uint16_t CardNo, uint16_t Crd, uint16_t AxisNum, const uint16_t* AxisList,
                                          const double* Target_Pos, double Arc_Radius, uint16_t Arc_Dir, int32_t Circle,
                                          uint16_t posi_mode, double MaxVel, double Taccdec, double Tspara);
/* AxisList, Target_Pos and Mid_Pos hold AxisNum entries.
 * The ramp is fitted to the segment on the host, with the S-curve time Tspara (a Tspara of 0 or
 * less is sent as 0 ms). */
MH_API uint16_t kar_arc_move_3points_unit1(uint16_t CardNo, uint16_t Crd, uint16_t AxisNum, const uint16_t* AxisList,
                                           const double* Target_Pos, const double* Mid_Pos, int32_t Circle,
                                           uint16_t posi_mode, double MaxVel, double Taccdec, double Tspara);
/* ---- end of coordinated line, arc and ellipse moves ---- */

/* ==== Leadscrew compensation ====
 * The pitch error tables of an axis, one for positive and one for negative travel, in pulses or
 * user units, the card's table store, and the 2-D compensation grids (by axis, or by table index
 * in the _ex calls) with their angles and enables. Card number above 15: 9. Where one call loads
 * or reads both tables, a failure of the negative table is its status plus 10000, 0xFFFF where
 * that sum passes 16 bits (the positive table is then already on the card). Table reads fill each table with the count
 * the card reports. */
/* Table mode (no store, or the store off): n 0 gives 2; at most 152 values on newer cards and 256
 * on older ones. Store mode: n above the store's capacity gives 2. Holds the card mutex. The
 * store's state is asked first: a card that does not know the query (24), or a query that fails
 * (which reads as the store off), gives table mode, and the tables are sent.
 * positive holds n entries.
 * negative holds n entries. */
MH_API uint16_t kar_set_leadscrew_comp_config(uint16_t CardNo, uint16_t axis, uint16_t n, int32_t startpos,
                                              int32_t lenpos, const int32_t* positive, const int32_t* negative);
/* A table reply that stops before the values it counts gives 18 (plus 10000 for the negative
 * table). One reply carries at most 307 values: a table the card counts more values for gives
 * 100 once both tables were read, with every output written: the first 307 values of that table,
 * and n as the card counts it. The outputs are written only once both tables were read: a failed
 * call writes nothing (the table store form presets n, startpos and lenpos to 0). The table store
 * form reads blocks of 100, block k from position 100 k on, while fewer values than the card's
 * count came: only an empty block after block 0 ends the read (an empty block 0 does not); a short
 * block leaves the positions after its values as they were.
 * positive holds 65535 entries.
 * negative holds 65535 entries. */
MH_API uint16_t kar_get_leadscrew_comp_config(uint16_t CardNo, uint16_t axis, uint16_t* n, int32_t* startpos,
                                              int32_t* lenpos, int32_t* positive, int32_t* negative);
/* Values go to the card as f32; n 0 gives 2. A card without the block commands (24 to the first
 * block) gets each table in one request of 28 + 4 n bytes, which the card's link caps: at most 306
 * values through the PCI mailbox (1,252 bytes), 504 over Ethernet (2,044 bytes). The blocks carry
 * any n; a larger n on a card without them returns that card's 24 to the first block, and nothing
 * more is sent.
 * positive holds n entries.
 * negative holds n entries. */
MH_API uint16_t kar_set_leadscrew_comp_config_unit(uint16_t CardNo, uint16_t axis, uint16_t n, double startpos,
                                                   double lenpos, const double* positive, const double* negative);
/* A read whose blocks claim more than they may, change the total or come out of order gives 18.
 * A card without the block commands (24) is read with one request per table, whose reply carries
 * at most 305 values: a table the card counts more values for gives 100 once both tables were
 * read, with every output written: the first 305 values of that table, and n as the card counts
 * it. The outputs are written only once both tables were read: a failed call writes nothing.
 * Block b fills the positions from 128 b on; one that carries fewer than 128 values leaves the
 * positions after them as they were.
 * positive holds 65535 entries.
 * negative holds 65535 entries. */
MH_API uint16_t kar_get_leadscrew_comp_config_unit(uint16_t CardNo, uint16_t axis, uint16_t* n, double* startpos,
                                                   double* lenpos, double* positive, double* negative);
MH_API uint16_t kar_set_leadscrew_comp_datasheet_enable(uint16_t CardNo, uint16_t axis, uint16_t enable,
                                                        int32_t point_num);
/* enable and point_num are 0 unless the card answers; the call logs under the setter's name. */
MH_API uint16_t kar_get_leadscrew_comp_datasheet_enable(uint16_t CardNo, uint16_t axis, uint16_t* enable,
                                                        int32_t* point_num);
/* The grid goes in blocks of 128 values under the card mutex; a grid of no values goes as one
 * empty block (last index 0xFFFFFFFF), and the readers ask for the same one block. Every block
 * is a 1040-byte request: a card whose mailbox takes less gives 2 before the header is sent.
 * two holds 2 entries.
 * starts holds 2 entries.
 * lens holds 2 entries.
 * counts holds 2 entries.
 * grid holds counts[0] * counts[1] entries. */
MH_API uint16_t kar_set_leadscrew_comp_2D_config_unit(uint16_t CardNo, uint16_t axis, const uint16_t* two,
                                                      const double* starts, const double* lens, const uint16_t* counts,
                                                      const double* grid);
/* The grid is read in blocks of 50 values under the card mutex; a block reply shorter than asked
 * gives 18. A card that reports a grid of more than 65536 values (counts[0] x counts[1]) gives 18
 * before any value is read. The outputs are written only once the whole grid was read (6 when the
 * host cannot hold the grid the card reports); the grid fills its first counts[0] x counts[1]
 * entries.
 * two holds 2 entries.
 * starts holds 2 entries.
 * lens holds 2 entries.
 * counts holds 2 entries.
 * grid holds 65536 entries. */
MH_API uint16_t kar_get_leadscrew_comp_2D_config_unit(uint16_t CardNo, uint16_t axis, uint16_t* two, double* starts,
                                                      double* lens, uint16_t* counts, double* grid);
/* The grid goes in blocks of 490 values under the card mutex, each a 3936-byte request (a grid
 * of no values as one empty block). A card that cannot take such a request is refused before the
 * header is sent, so its grid stays as it was: 2 for a card whose mailbox takes less, the link's
 * 501 for a card attached over Ethernet (its link carries requests of at most 2044 bytes), so
 * these grids are not loaded over Ethernet.
 * two holds 2 entries.
 * starts holds 2 entries.
 * lens holds 2 entries.
 * counts holds 2 entries.
 * grid holds counts[0] * counts[1] entries. */
MH_API uint16_t kar_set_leadscrew_comp_2D_config_unit_ex(uint16_t CardNo, uint16_t table_index, uint16_t axis,
                                                         const uint16_t* two, const double* starts, const double* lens,
                                                         const uint16_t* counts, const double* grid);
/* A card that reports a grid of more than 65536 values (counts[0] x counts[1]) gives 18 before any
 * value is read. The outputs are written only once the whole grid was read (6 when the host cannot
 * hold the grid the card reports); the grid fills its first counts[0] x counts[1] entries.
 * two holds 2 entries.
 * starts holds 2 entries.
 * lens holds 2 entries.
 * counts holds 2 entries.
 * grid holds 65536 entries. */
MH_API uint16_t kar_get_leadscrew_comp_2D_config_unit_ex(uint16_t CardNo, uint16_t table_index, uint16_t* axis,
                                                         uint16_t* two, double* starts, double* lens, uint16_t* counts,
                                                         double* grid);
/* two holds 2 entries.
 * first holds 2 entries.
 * second holds 2 entries. */
MH_API uint16_t kar_set_leadscrew_comp_2D_angle_unit(uint16_t CardNo, uint16_t axis, const uint16_t* two,
                                                     const double* first, const double* second, double angle);
/* two holds 2 entries.
 * first holds 2 entries.
 * second holds 2 entries. */
MH_API uint16_t kar_get_leadscrew_comp_2D_angle_unit(uint16_t CardNo, uint16_t axis, uint16_t* two, double* first,
                                                     double* second, double* angle);
/* two holds 2 entries.
 * first holds 2 entries.
 * second holds 2 entries. */
MH_API uint16_t kar_set_leadscrew_comp_2D_angle_unit_ex(uint16_t CardNo, uint16_t table_index, uint16_t comp_axis,
                                                        const uint16_t* two, const double* first, const double* second,
                                                        double angle);
/* two holds 2 entries.
 * first holds 2 entries.
 * second holds 2 entries. */
MH_API uint16_t kar_get_leadscrew_comp_2D_angle_unit_ex(uint16_t CardNo, uint16_t table_index, uint16_t* comp_axis,
                                                        uint16_t* two, double* first, double* second, double* angle);
/* The host keeps a copy of the enable of axes 0..127 after a successful call. */
MH_API uint16_t kar_set_leadscrew_comp_2D_enable(uint16_t CardNo, uint16_t axis, uint16_t mode, uint16_t enable);
MH_API uint16_t kar_get_leadscrew_comp_2D_enable(uint16_t CardNo, uint16_t axis, uint16_t* mode, uint16_t* enable);
/* axis: the table index (or the axis) the card keys the enable by. */
MH_API uint16_t kar_set_leadscrew_comp_2D_enable_ex(uint16_t CardNo, uint16_t axis, uint16_t mode, uint16_t enable);
MH_API uint16_t kar_get_leadscrew_comp_2D_enable_ex(uint16_t CardNo, uint16_t table_index, uint16_t* mode,
                                                    uint16_t* enable);
/* The 1-D tables on (1) or off (0) for an axis; enable above 255 gives 2. */
MH_API uint16_t kar_enable_leadscrew_comp(uint16_t CardNo, uint16_t axis, uint16_t enable);
/* In-position calibration of an axis: settle time, error band and enable. A non-finite err_band
 * gives 2 and sends nothing. */
MH_API uint16_t kar_set_pos_calibrate_config(uint16_t CardNo, uint16_t axis, uint16_t settle_time, double err_band,
                                             uint16_t enable);
/* The outputs are 0 unless the card answers them. A failed read returns its status with
 * settle_time 0, err_band 0.0 and enable 0. */
MH_API uint16_t kar_get_pos_calibrate_config(uint16_t CardNo, uint16_t axis, uint16_t* settle_time, double* err_band,
                                             uint16_t* enable);
/* Leadscrew-correction settings of the older cards. The index value goes as thousandths: a value
 * whose thousandths do not fit 32 bits gives 2. */
MH_API uint16_t kar_set_lsc_index_value(uint16_t CardNo, uint16_t axis, int32_t index, int32_t value);
/* The card's thousandths divided by 1000, truncated toward zero; the index travels whole as 32
 * bits (the setter's in a byte: 0..255, else 2). */
MH_API uint16_t kar_get_lsc_index_value(uint16_t CardNo, uint16_t axis, int32_t index, int32_t* value);
/* value2 goes as thousandths (2 when they do not fit), value5 as f32. Each setting is sent whatever the earlier writes
 * answered; returns the first failure. */
MH_API uint16_t kar_set_lsc_config(uint16_t CardNo, uint16_t axis, uint16_t value1, int32_t value2, int32_t value3,
                                   int32_t value4, double value5);
/* Returns 0 even when a read fails; that value is then 0xFFFF (value1), -1 (value3, value4),
 * 4294967 (value2) or 4294967296.0 (value5).
 * A failed read gives value1 0xFFFF, value2 4294967, value3 -1, value4 -1 and value5 4294967296.0,
 * and the call returns 0. */
MH_API uint16_t kar_get_lsc_config(uint16_t CardNo, uint16_t axis, uint16_t* value1, int32_t* value2, int32_t* value3,
                                   int32_t* value4, double* value5);
/* Interpolation compensation: both values go as thousandths truncated toward zero (0.0015 sends
 * 1); a NaN or a value whose thousandths do not fit 32 bits gives 2 and sends nothing. The
 * second is sent only when the first was taken. */
MH_API uint16_t kar_set_interp_compensation(uint16_t CardNo, uint16_t index, double value1, double value2);
/* Returns 0 even when a read fails; that value is then 4294967.295. A failed read gives value1
 * 4294967.295 and value2 4294967.295, and the call returns 0. */
MH_API uint16_t kar_get_interp_compensation(uint16_t CardNo, uint16_t index, double* value1, double* value2);
/* ==== end of leadscrew compensation ==== */
/* ---- Debug data word by combined number ----
 * combined: the card number times 128 plus the axis (the parameter's index is its low byte); a
 * number naming a card above 15 (2048 or more) gives 9. The getter returns the word (-1 when it
 * cannot be read). */
MH_API uint16_t kar_set_debugdata(uint16_t combined, int32_t value);
MH_API int32_t kar_get_debugdata(uint16_t combined);
/* ---- end of the debug data word ---- */

/* ---- Watchdog, IO check and emergency lock ----
 * The older watchdog: two settings (bytes) and a feed. kar_set_watchdog: both settings are sent
 * whatever the first write answered; returns the first failure. kar_call_watchdog reports 0
 * whatever the card says.
 * The newer one: period and enable (enabling opens the whole output mask of ports 0 and 1),
 * action events (a byte; the getter returns 0 and -1 as the mask when it cannot be read), timer
 * reset, trip status and its reset, and per output port the value written on a trip and its
 * mask (the _ex forms take and give the complement; the mask-enable call always sends 0xFFFF).
 * Card number above 15: 9.
 * kar_set_watchdog_enable and kar_get_watchdog_enable are not logged (the two mask-enable calls
 * that enabling makes write their own lines). */
MH_API uint16_t kar_set_watchdog(uint16_t CardNo, uint16_t watchdog_arg1, uint16_t watchdog_arg2);
MH_API uint16_t kar_call_watchdog(uint16_t CardNo);
MH_API uint16_t kar_set_watchdog_enable(uint16_t CardNo, double timer_period, uint16_t enable);
MH_API uint16_t kar_get_watchdog_enable(uint16_t CardNo, double* timer_period, uint8_t* enable);
MH_API uint16_t kar_set_watchdog_action_event(uint16_t CardNo, uint16_t event_mask);
MH_API uint16_t kar_get_watchdog_action_event(uint16_t CardNo, int16_t* event_mask);
MH_API uint16_t kar_reset_watchdog_timer(uint16_t CardNo);
MH_API uint16_t kar_get_watchdog_trig_status(uint16_t CardNo, uint16_t* status);
MH_API uint16_t kar_reset_watchdog_trig_status(uint16_t CardNo);
MH_API uint16_t kar_set_watchdog_write_outport_mask(uint16_t CardNo, int32_t PortNum, int32_t PortValue);
MH_API uint16_t kar_get_watchdog_write_outport_mask(uint16_t CardNo, int32_t PortNum, int32_t* PortValue);
MH_API uint16_t kar_set_watchdog_write_outport_mask_ex(uint16_t CardNo, int32_t PortNum, int32_t PortValue);
MH_API uint16_t kar_get_watchdog_write_outport_mask_ex(uint16_t CardNo, int32_t PortNum, int32_t* PortValue);
MH_API uint16_t kar_set_watchdog_outport_mask_enable(uint16_t CardNo, int32_t PortNum, int32_t Enable);
MH_API uint16_t kar_get_watchdog_outport_mask_enable(uint16_t CardNo, int32_t PortNum, int32_t* Enable);
/* The IO check fields are the card's. Not logged. */
MH_API uint16_t kar_set_io_check_control(uint16_t CardNo, uint16_t check1, uint8_t check2, uint16_t check3,
                                         uint16_t check4, uint16_t check5, uint8_t check6);
MH_API uint16_t kar_get_io_check_control(uint16_t CardNo, uint16_t* check1, uint8_t* check2, uint16_t* check3,
                                         uint16_t* check4, uint16_t* check5, uint8_t* check6);
MH_API uint16_t kar_stop_io_check_control(uint16_t CardNo);
/* Emergency lock: enable, input bit and level, and the output mark and level set while locked.
 * The getter's outputs read 0 after a failure. */
MH_API uint16_t kar_set_emg_lock(uint16_t CardNo, uint16_t enable, uint16_t bit_no, uint16_t level, int32_t out_mark,
                                 int32_t out_level);
MH_API uint16_t kar_get_emg_lock(uint16_t CardNo, uint16_t* enable, uint16_t* bit_no, uint16_t* level,
                                 int32_t* out_mark, int32_t* out_level);
MH_API uint16_t kar_emg_unlock(uint16_t CardNo);
MH_API uint16_t kar_emg_lock_status(uint16_t CardNo, uint16_t* lock_status, uint16_t* lock_type);
/* ---- end of the watchdog, IO check and emergency lock ---- */

/* ---- Zones, interlock, following-error protection, IO limit and safety parameter ----
 * The card checks and acts. Card number above 15: 9; a value for a byte field above 255, or a
 * zone-limit or interlock enable above 1, gives 2 and sends nothing. The following-error
 * protection's enable is a byte the card judges (2 to 255 are sent as they are); the protection
 * goes with a 16-bit axis on the newer command set and a byte axis on the older one; the unit
 * forms need an axis of the card. kar_set_safety_param writes the mode and value and then stops
 * the axis at once, also when the card refused the writes. */
/* AxisList holds 2 entries. SourceList holds 2 entries. */
MH_API uint16_t kar_set_zone_limit_config(uint16_t CardNo, const uint16_t* AxisList, const uint16_t* SourceList,
                                          int32_t Limit1, int32_t Limit2, int32_t Limit3, int32_t Limit4,
                                          uint16_t StopMode);
/* AxisList holds 2 entries. SourceList holds 2 entries. */
MH_API uint16_t kar_get_zone_limit_config(uint16_t CardNo, uint16_t* AxisList, uint16_t* SourceList, int32_t* Limit1,
                                          int32_t* Limit2, int32_t* Limit3, int32_t* Limit4, uint16_t* StopMode);
MH_API uint16_t kar_set_zone_limit_enable(uint16_t CardNo, uint16_t enable);
/* AxisList holds 2 entries. SourceList holds 2 entries. */
MH_API uint16_t kar_set_interlock_config(uint16_t CardNo, const uint16_t* AxisList, const uint16_t* SourceList,
                                         int32_t Distance, uint16_t StopMode);
/* AxisList holds 2 entries. SourceList holds 2 entries. kar_get_safety_param: a failed read gives
 * Mode 255 and Value -1, and the call returns 0. kar_set_safety_param: the mode, the value and
 * the stop of the axis are each sent whatever the earlier writes answered; returns the first
 * failure. An axis the card does not have (which the stop refuses) gives 2 with nothing sent. */
MH_API uint16_t kar_get_interlock_config(uint16_t CardNo, uint16_t* AxisList, uint16_t* SourceList, int32_t* Distance,
                                         uint16_t* StopMode);
MH_API uint16_t kar_set_interlock_enable(uint16_t CardNo, uint16_t enable);
MH_API uint16_t kar_set_grant_error_protect(uint16_t CardNo, uint16_t axis, uint16_t enable, int32_t dstp_error,
                                            int32_t emg_error);
MH_API uint16_t kar_get_grant_error_protect(uint16_t CardNo, uint16_t axis, uint8_t* enable, int32_t* dstp_error,
                                            int32_t* emg_error);
MH_API uint16_t kar_set_grant_error_protect_unit(uint16_t CardNo, uint16_t axis, uint16_t enable, double dstp_error,
                                                 double emg_error);
MH_API uint16_t kar_get_grant_error_protect_unit(uint16_t CardNo, uint16_t axis, uint16_t* enable, double* dstp_error,
                                                 double* emg_error);
MH_API uint16_t kar_set_io_limit_config(uint16_t CardNo, uint16_t axis, uint16_t Setting1, uint16_t Setting2,
                                        uint16_t Setting3, uint16_t Setting4);
MH_API uint16_t kar_get_io_limit_config(uint16_t CardNo, uint16_t axis, uint8_t* Setting1, uint8_t* Setting2,
                                        uint8_t* Setting3, uint8_t* Setting4);
MH_API uint16_t kar_set_safety_param(uint16_t CardNo, uint16_t axis, uint16_t Mode, int32_t Value);
MH_API uint16_t kar_get_safety_param(uint16_t CardNo, uint16_t axis, uint16_t* Mode, int32_t* Value);
/* ---- end of zones and error protection ---- */

/* ---- Arc zones, collision zones in space, axis conflict and position range limit ----
 * The card stops axes entering a circular zone of two axes or one of up to ten zones in space of
 * up to three axes, axes coming closer than the conflict distance, and axes leaving their position
 * range. Card number above 15: 9. An arc zone of one axis twice gives 2 before the card number is
 * looked at; the plain arc zone truncates its centres and radius to pulses, which must fit 32 bits.
 * Numbers that travel as bytes (arc-zone axes, source and stop mode; the conflict axes, directions
 * and stop mode) above 255, more than 3 axes or 10 zones in space, and non-finite values give 2 and
 * send nothing. An arc zone always sends its two axes: AxisNum is only logged. A reader whose card announces more than
 * the arrays below hold gives 100 and leaves them unchanged. The collision-zone enable reads 0xFFFF when the card
 * cannot be read. The refused arc zone of one axis twice writes no log line. */
/* AxisList holds 2 entries. Center holds 2 entries. */
MH_API uint16_t kar_set_arc_zone_limit_config(uint16_t CardNo, const uint16_t* AxisList, uint16_t AxisNum,
                                              const double* Center, double Radius, uint16_t Source, uint16_t StopMode);
/* AxisList holds 2 entries. Center holds 2 entries. */
MH_API uint16_t kar_set_arc_zone_limit_config_unit(uint16_t CardNo, const uint16_t* AxisList, uint16_t AxisNum,
                                                   const double* Center, double Radius, uint16_t Source,
                                                   uint16_t StopMode);
/* AxisList holds 2 entries. Center holds 2 entries. */
MH_API uint16_t kar_get_arc_zone_limit_config(uint16_t CardNo, uint16_t* AxisList, uint16_t* AxisNum, double* Center,
                                              double* Radius, int16_t* Source, uint16_t* StopMode);
/* AxisList holds 2 entries. Center holds 2 entries. */
MH_API uint16_t kar_get_arc_zone_limit_config_unit(uint16_t CardNo, uint16_t* AxisList, uint16_t* AxisNum,
                                                   double* Center, double* Radius, int16_t* Source, uint16_t* StopMode);
/* AxisList holds axis_num entries.
 * zone_pos_a holds 30 entries. zone_pos_b holds 30 entries. */
MH_API uint16_t kar_set_space_collision_zone_param(uint16_t CardNo, uint16_t axis_num, const uint16_t* AxisList,
                                                   uint16_t zone_num, const double* zone_pos_a,
                                                   const double* zone_pos_b, uint16_t stop_mode, uint16_t pos_source);
/* AxisList holds 3 entries.
 * zone_pos_a holds 30 entries. zone_pos_b holds 30 entries. */
MH_API uint16_t kar_get_space_collision_zone_param(uint16_t CardNo, uint16_t* axis_num, uint16_t* AxisList,
                                                   uint16_t* zone_num, double* zone_pos_a, double* zone_pos_b,
                                                   uint16_t* stop_mode, uint16_t* pos_source);
/* enable is a 16-bit card value: each value of its type travels as it is.
 * kar_get_space_collision_zone_enable: a failed read gives enable 0xFFFF, and the call returns 0. */
MH_API uint16_t kar_set_space_collision_zone_enable(uint16_t CardNo, uint16_t enable);
MH_API uint16_t kar_get_space_collision_zone_enable(uint16_t CardNo, uint16_t* enable);
/* Each entry of axis_list and axis_depart_dir travels in one byte: one above 255 gives 2 and
 * nothing is sent. axis_list holds 2 entries. axis_depart_dir holds 2 entries. */
MH_API uint16_t kar_set_axis_conflict_config(uint16_t CardNo, const uint16_t* axis_list,
                                             const uint16_t* axis_depart_dir, double home_dist, double conflict_dist,
                                             uint16_t stop_mode);
/* axis_list holds 2 entries. axis_depart_dir holds 2 entries. */
MH_API uint16_t kar_get_axis_conflict_config(uint16_t CardNo, uint16_t* axis_list, uint16_t* axis_depart_dir,
                                             double* home_dist, double* conflict_dist, uint16_t* stop_mode);
/* axis_list holds 2 entries. axis_depart_dir holds 2 entries. */
MH_API uint16_t kar_set_axis_conflict_config_ex(uint16_t CardNo, uint16_t Crd, const uint16_t* axis_list,
                                                const uint16_t* axis_depart_dir, double home_dist, double conflict_dist,
                                                uint16_t stop_mode);
/* axis_list holds 2 entries. axis_depart_dir holds 2 entries. kar_get_position_range_limit: a
 * failed read returns its status with enable 0. */
MH_API uint16_t kar_get_axis_conflict_config_ex(uint16_t CardNo, uint16_t Crd, uint16_t* axis_list,
                                                uint16_t* axis_depart_dir, double* home_dist, double* conflict_dist,
                                                uint16_t* stop_mode);
MH_API uint16_t kar_axis_conflict_config_en_ex(uint16_t CardNo, uint16_t Crd, uint16_t enable);
MH_API uint16_t kar_get_axis_conflict_config_en_ex(uint16_t CardNo, uint16_t Crd, uint16_t* enable);
MH_API uint16_t kar_set_position_range_limit(uint16_t CardNo, uint16_t axis, uint16_t enable);
MH_API uint16_t kar_get_position_range_limit(uint16_t CardNo, uint16_t axis, uint16_t* enable);
/* ---- end of arc zones, collision zones, axis conflict and position range limit ---- */

/* ---- Arc-zone and conflict switches, error band, peak guard, ALM, abnormal states, count errors ----
 * Card number above 15: 9. Settings that travel as bytes (the switches, the abnormal and
 * remaining-space modes, the count-error actions) above 255 and a non-finite value give 2 and send
 * nothing; the clear count travels in 16 bits (the card takes the low 16 bits of count).
 * kar_get_arc_zone_limit_axis_status answers the axis's state (a signed byte: -1 reads 0xFFFF),
 * 0xFFFF when the card cannot be read. The enable readers without a status answer 0 and leave
 * 255 in enable when the card cannot be read; the count-error thresholds read 0xFFFF (pulses) or
 * 4294967296.0 (units) then.
 * The count-error checks answer the card's flag; any failure reads 10000 + its status (10009 for
 * a bad card number, 10002 for a missing pointer, 10003 for a card that does not answer; 0xFFFF
 * where the sum passes 16 bits). */
MH_API uint16_t kar_get_arc_zone_limit_axis_status(uint16_t CardNo, uint16_t axis);
MH_API uint16_t kar_set_arc_zone_limit_enable(uint16_t CardNo, uint16_t enable);
MH_API uint16_t kar_get_arc_zone_limit_enable(uint16_t CardNo, uint16_t* enable);
MH_API uint16_t kar_axis_conflict_config_en(uint16_t CardNo, uint16_t enable);
MH_API uint16_t kar_get_axis_conflict_config_en(uint16_t CardNo, uint16_t* enable);
/* The band in pulses or, for the _unit forms, user units; set_cycle is the card's cycle count. */
MH_API uint16_t kar_set_axis_err_band(uint16_t CardNo, uint16_t axis, double err_band, uint16_t set_cycle);
MH_API uint16_t kar_set_axis_err_band_unit(uint16_t CardNo, uint16_t axis, double err_band, uint16_t set_cycle);
MH_API uint16_t kar_get_axis_err_band(uint16_t CardNo, uint16_t axis, double* err_band, uint16_t* set_cycle);
MH_API uint16_t kar_get_axis_err_band_unit(uint16_t CardNo, uint16_t axis, double* err_band, uint16_t* set_cycle);
MH_API uint16_t kar_set_peak_config(uint16_t CardNo, uint16_t axis, uint16_t enable, double u_time);
MH_API uint16_t kar_get_peak_config(uint16_t CardNo, uint16_t axis, uint16_t* enable, double* u_time);
MH_API uint16_t kar_set_alm_control_function(uint16_t CardNo, uint16_t axis, uint16_t control_function);
MH_API uint16_t kar_get_alm_control_function(uint16_t CardNo, uint16_t axis, uint16_t* control_function);
/* kar_get_axis_abnormal_mode clears the mode first (it reads 0 after a failure); the coordinate
 * getter leaves it as it was after a failure. */
MH_API uint16_t kar_set_axis_abnormal_mode(uint16_t CardNo, uint16_t abnormal_mode);
MH_API uint16_t kar_get_axis_abnormal_mode(uint16_t CardNo, uint16_t* abnormal_mode);
/* The card takes the low 16 bits of count. */
MH_API uint16_t kar_clear_axis_abnormal_state(uint16_t CardNo, uint16_t axis, int32_t count);
MH_API uint16_t kar_set_coordinate_abnormal_mode(uint16_t CardNo, uint16_t abnormal_mode);
MH_API uint16_t kar_get_coordinate_abnormal_mode(uint16_t CardNo, uint16_t* abnormal_mode);
/* The card takes the low 16 bits of count. */
MH_API uint16_t kar_clear_crd_abnormal_state(uint16_t CardNo, uint16_t Crd, int32_t count);
MH_API uint16_t kar_set_coordinate_remainspace_mode(uint16_t CardNo, uint16_t Crd, uint16_t enable);
MH_API uint16_t kar_get_coordinate_remainspace_mode(uint16_t CardNo, uint16_t Crd, uint16_t* enable);
/* Pulse / encoder count error: the threshold in pulses or user units, the check (Value1 and
 * Value2 are the card's two counts; the checks return the card's flag, or 10000 + the status of a
 * failure, 10002 for a null Value1 or Value2 with nothing sent), and the card's two action
 * settings.
 * kar_get_pulse_encoder_count_error: a failed read gives error 0xFFFF, and the call returns 0.
 * kar_get_pulse_encoder_count_error_unit: a failed read gives error 4294967296.0, and the call
 * returns 0. */
MH_API uint16_t kar_set_pulse_encoder_count_error(uint16_t CardNo, uint16_t axis, uint16_t error);
MH_API uint16_t kar_set_pulse_encoder_count_error_unit(uint16_t CardNo, uint16_t axis, double error);
MH_API uint16_t kar_get_pulse_encoder_count_error(uint16_t CardNo, uint16_t axis, uint16_t* error);
MH_API uint16_t kar_get_pulse_encoder_count_error_unit(uint16_t CardNo, uint16_t axis, double* error);
MH_API uint16_t kar_check_pulse_encoder_count_error(uint16_t CardNo, uint16_t axis, int32_t* Value1, int32_t* Value2);
MH_API uint16_t kar_check_pulse_encoder_count_error_unit(uint16_t CardNo, uint16_t axis, double* Value1,
                                                         double* Value2);
MH_API uint16_t kar_set_encoder_count_error_action_config(uint16_t CardNo, uint16_t Arg1, uint16_t Arg2);
MH_API uint16_t kar_get_encoder_count_error_action_config(uint16_t CardNo, uint16_t* Arg1, uint16_t* Arg2);
/* ---- end of switches, error band, abnormal states and count errors ---- */

/* ==== Sorting line ====
 * A sorting module of the card: pieces on a conveyor axis trigger cameras at configured positions
 * and blow valves further on. The _ex calls address one of several modules (sortModuleNo, sent as
 * one byte). At most 18 cameras and 14 valves. Card number above 15: 9, with no log line. Output
 * numbers, camera and valve numbers, counts and modules travel as one byte each: a value above
 * 255 gives 2 and nothing is sent. */
/* More than 18 cameras or 14 valves gives 18 and sends nothing, without a line in the log.
 * kar_sorting_start logs under the name "TOBSortingStart".
 * pCameraPos holds cameraCount entries.
 * pCamIONo holds cameraCount entries.
 * pBlowPos holds blowCount entries.
 * pBlowIONo holds blowCount entries. */
MH_API uint16_t kar_sorting_set_init_config(uint16_t CardNo, uint16_t cameraCount, const int32_t* pCameraPos,
                                            const uint16_t* pCamIONo, int32_t cameraTime, uint16_t cameraTrigLevel,
                                            uint16_t blowCount, const int32_t* pBlowPos, const uint16_t* pBlowIONo,
                                            int32_t blowTime, uint16_t blowTrigLevel, uint16_t axis, uint16_t dir,
                                            uint16_t checkMode);
MH_API uint16_t kar_sorting_start(uint16_t CardNo);
MH_API uint16_t kar_sorting_close(uint16_t CardNo);
MH_API uint16_t kar_sorting_set_camera_trig_count(uint16_t CardNo, uint16_t cameraNum, int32_t cameraTrigCnt);
/* count above 18 gives 18; a reply short of the count asked for gives 18, nothing copied.
 * pCameraTrigCnt holds count entries. */
MH_API uint16_t kar_sorting_get_camera_trig_count(uint16_t CardNo, uint16_t cameraNum, int32_t* pCameraTrigCnt,
                                                  uint16_t count);
MH_API uint16_t kar_sorting_set_blow_trig_count(uint16_t CardNo, uint16_t blowNum, int32_t blowTrigCnt);
/* count above 14 gives 18.
 * pBlowTrigCnt holds count entries. */
MH_API uint16_t kar_sorting_get_blow_trig_count(uint16_t CardNo, uint16_t blowNum, int32_t* pBlowTrigCnt,
                                                uint16_t count);
MH_API uint16_t kar_sorting_get_camera_config(uint16_t CardNo, uint16_t index, int32_t* pos, int32_t* trigTime,
                                              uint8_t* ioNo, uint8_t* trigLevel);
MH_API uint16_t kar_sorting_get_blow_config(uint16_t CardNo, uint16_t index, int32_t* pos, int32_t* trigTime,
                                            uint8_t* ioNo, uint8_t* trigLevel);
MH_API uint16_t kar_sorting_get_blow_status(uint16_t CardNo, int32_t* trigCntAll, uint8_t* trigMore, uint8_t* trigLess);
MH_API uint16_t kar_sorting_trig_blow(uint16_t CardNo, uint16_t blowNum);
MH_API uint16_t kar_sorting_set_blow_enable(uint16_t CardNo, uint16_t blowNum, uint16_t enable);
MH_API uint16_t kar_sorting_set_piece_config(uint16_t CardNo, int32_t maxWidth, int32_t minWidth, int32_t minDistance,
                                             int32_t minTimeIntervel);
MH_API uint16_t kar_sorting_get_piece_status(uint16_t CardNo, int32_t* pieceFind, int32_t* piecePassCam,
                                             int32_t* dist2next, int32_t* pieceWidth);
/* The trigger phases of a valve, stored by the card as 32-bit floats as they are given: coef
 * passes NaN and infinities (here and in the _ex forms); a finite coef beyond the 32-bit float
 * range gives 2 and nothing is sent. */
MH_API uint16_t kar_sorting_set_cam_trig_phase(uint16_t CardNo, uint16_t blowNo, double coef);
/* As kar_sorting_set_cam_trig_phase: coef passes NaN and infinities. */
MH_API uint16_t kar_sorting_set_blow_trig_phase(uint16_t CardNo, uint16_t blowNo, double coef);
/* min(count, 14) counters are copied; a reply short of them gives 18, nothing copied.
 * counts holds count entries. */
MH_API uint16_t kar_get_sortdev_blow_cmd_cnt(uint16_t CardNo, uint16_t count, int32_t* counts);
/* counts holds count entries. */
MH_API uint16_t kar_get_sortdev_blow_cmderr_cnt(uint16_t CardNo, uint16_t count, int32_t* counts);
MH_API uint16_t kar_get_sortqueue_status(uint16_t CardNo, uint16_t* QueueState, int32_t* QueueValue);
MH_API uint16_t kar_sorting_start_ex(uint16_t CardNo, uint16_t sortModuleNo);
MH_API uint16_t kar_sorting_close_ex(uint16_t CardNo, uint16_t sortModuleNo);
/* pCameraPos holds cameraCount entries.
 * pCamIONo holds cameraCount entries.
 * pBlowPos holds blowCount entries.
 * pBlowIONo holds blowCount entries. */
MH_API uint16_t kar_sorting_set_init_config_ex(uint16_t CardNo, uint16_t cameraCount, const int32_t* pCameraPos,
                                               const uint16_t* pCamIONo, int32_t cameraTime, uint16_t cameraTrigLevel,
                                               uint16_t blowCount, const int32_t* pBlowPos, const uint16_t* pBlowIONo,
                                               int32_t blowTime, uint16_t blowTrigLevel, uint16_t axis, uint16_t dir,
                                               uint16_t checkMode, uint16_t sortModuleNo);
MH_API uint16_t kar_sorting_set_camera_trig_count_ex(uint16_t CardNo, uint16_t cameraNum, int32_t cameraTrigCnt,
                                                     uint16_t sortModuleNo);
/* count above 18 gives 18.
 * pCameraTrigCnt holds count entries. */
MH_API uint16_t kar_sorting_get_camera_trig_count_ex(uint16_t CardNo, uint16_t cameraNum, int32_t* pCameraTrigCnt,
                                                     uint16_t count, uint16_t sortModuleNo);
MH_API uint16_t kar_sorting_set_blow_trig_count_ex(uint16_t CardNo, uint16_t blowNum, int32_t blowTrigCnt,
                                                   uint16_t sortModuleNo);
/* count above 18 gives 18.
 * pBlowTrigCnt holds count entries. */
MH_API uint16_t kar_sorting_get_blow_trig_count_ex(uint16_t CardNo, uint16_t blowNum, int32_t* pBlowTrigCnt,
                                                   uint16_t count, uint16_t sortModuleNo);
MH_API uint16_t kar_sorting_get_camera_config_ex(uint16_t CardNo, uint16_t index, int32_t* pos, int32_t* trigTime,
                                                 uint8_t* ioNo, uint8_t* trigLevel, uint16_t sortModuleNo);
MH_API uint16_t kar_sorting_get_blow_config_ex(uint16_t CardNo, uint16_t index, int32_t* pos, int32_t* trigTime,
                                               uint8_t* ioNo, uint8_t* trigLevel, uint16_t sortModuleNo);
MH_API uint16_t kar_sorting_get_blow_status_ex(uint16_t CardNo, int32_t* trigCntAll, uint8_t* trigMore,
                                               uint8_t* trigLess, uint16_t sortModuleNo);
MH_API uint16_t kar_sorting_trig_blow_ex(uint16_t CardNo, uint16_t blowNum, uint16_t sortModuleNo);
MH_API uint16_t kar_sorting_set_blow_enable_ex(uint16_t CardNo, uint16_t blowNum, uint16_t enable,
                                               uint16_t sortModuleNo);
MH_API uint16_t kar_sorting_set_piece_config_ex(uint16_t CardNo, int32_t maxWidth, int32_t minWidth,
                                                int32_t minDistance, int32_t minTimeIntervel, uint16_t sortModuleNo);
MH_API uint16_t kar_sorting_get_piece_status_ex(uint16_t CardNo, int32_t* pieceFind, int32_t* piecePassCam,
                                                int32_t* dist2next, int32_t* pieceWidth, uint16_t sortModuleNo);
/* coef passes NaN and infinities (a float store). */
MH_API uint16_t kar_sorting_set_cam_trig_phase_ex(uint16_t CardNo, uint16_t blowNo, double coef, uint16_t sortModuleNo);
/* coef passes NaN and infinities (a float store). */
MH_API uint16_t kar_sorting_set_blow_trig_phase_ex(uint16_t CardNo, uint16_t blowNo, double coef,
                                                   uint16_t sortModuleNo);
/* The older single camera-and-blow unit: its record of six values and its error code. */
MH_API uint16_t kar_set_camerablow_config(uint16_t CardNo, uint8_t p1, int32_t p2, uint16_t p3, int32_t p4, uint8_t p5,
                                          int32_t p6);
MH_API uint16_t kar_get_camerablow_config(uint16_t CardNo, uint8_t* p1, int32_t* p2, uint16_t* p3, int32_t* p4,
                                          uint8_t* p5, int32_t* p6);
MH_API uint16_t kar_clear_camerablow_errorcode(uint16_t CardNo);
/* Returns 0 even when the code cannot be read; errcode then reads 255. A failed read gives errcode
 * 255, and the call returns 0. */
MH_API uint16_t kar_get_camerablow_errorcode(uint16_t CardNo, uint16_t* errcode);
/* ==== end of sorting line ==== */

/* ==== Card services: user library, switches, soft reset and raw reads ====
 * Calls of this section give 9 for a card number above 15. */
/* The connect time-out of every TCP link opened afterwards, cards and controllers alike, in ms
 * (0 or less: the default). Returns 0. */
MH_API uint16_t kar_set_eth_timeout(int32_t eth_timeout);
MH_API uint16_t kar_set_persistent_param_config(uint16_t CardNo, uint16_t axis, int32_t item);
/* A reply whose block holds no item gives 18 and leaves item as it was. */
MH_API uint16_t kar_get_persistent_param_config(uint16_t CardNo, uint16_t axis, int32_t* item);
/* Set to 0 first, then the card's answer. A failed read returns its status with
 * ec_engineer_version 0. */
MH_API uint16_t kar_get_ec_engineer_version(uint16_t CardNo, uint32_t* ec_engineer_version);
MH_API uint16_t kar_get_firmware_boot_type(uint16_t CardNo, uint16_t* boot_type);
/* Loads the card's user library by name; reads at most 1252 characters of pLibname (a name that
 * does not fit one request with its terminator gives 2). pLibname holds 1251 characters. */
MH_API uint16_t kar_userlib_loadlibrary(uint16_t CardNo, const char* pLibname);
/* A block that does not fit one request (at most 1248 bytes) gives 2. pParameter holds length
 * bytes. */
MH_API uint16_t kar_userlib_set_parameter(uint16_t CardNo, int32_t type, const uint8_t* pParameter, int32_t length);
/* A length of 0 or less gives 2; 100 when the card answers more than length bytes.
 * pParameter holds length bytes. */
MH_API uint16_t kar_userlib_get_parameter(uint16_t CardNo, int32_t type, uint8_t* pParameter, int32_t length);
/* An axis not on the card gives 2. */
MH_API uint16_t kar_userlib_imd_stop(uint16_t CardNo, uint16_t axis);
/* Position-loop gains 1 to 7 of an axis. The axis is not held against the card's axis count; one
 * above 255 (its parameter index is one byte) gives 2 with nothing sent. kar_set_pid: p1 to p3
 * travel x 10000, p4 and p5 x 256, p6 and p7 whole, truncated into signed 32-bit fields; a gain
 * that is not finite or beyond its field gives 2 before the first gain is written.
 * kar_get_pid: a failed read gives p1 429496.7295, p2 429496.7295, p3 429496.7295, p4
 * 16777215.99609375, p5 16777215.99609375, p6 4294967295.0 and p7 4294967295.0, and the call
 * returns 0. */
MH_API uint16_t kar_set_pid(uint16_t CardNo, uint16_t axis, double p1, double p2, double p3, double p4, double p5,
                            double p6, double p7);
MH_API uint16_t kar_get_pid(uint16_t CardNo, uint16_t axis, double* p1, double* p2, double* p3, double* p4, double* p5,
                            double* p6, double* p7);
/* The axes of a coordinate system. axes holds count entries. */
MH_API uint16_t kar_set_crd(uint16_t CardNo, uint16_t Crd, uint16_t count, const uint16_t* axes);
/* axes holds 9 entries. */
MH_API uint16_t kar_get_crd(uint16_t CardNo, uint16_t Crd, uint16_t* count, uint16_t* axes);
/* The card's function switches by mode; a failed read gives its status and leaves `enable` as it was. */
MH_API uint16_t kar_set_func_enable(uint16_t CardNo, uint16_t mode, uint16_t enable);
/* The call logs under the setter's name (kar_set_func_enable). */
MH_API uint16_t kar_get_func_enable(uint16_t CardNo, uint16_t mode, uint16_t* enable);
/* Resets the card's settings. On a bus card the call then waits until the bus reports no error
 * and clears the axis errors that the reset leaves (it may clear them more than once); a failed
 * reset of a bus card returns at once. A failed query of the bus error word counts as 0 (no
 * error), the value its reader gives on a failure, and ends the wait. A failed read of an axis's
 * IO status counts as no alarm, and each clear is sent whatever the earlier ones answered; the
 * call returns the reset's status. */
MH_API uint16_t kar_soft_reset(uint16_t CardNo);
/* The encoder speed the card keeps for an axis; a failed read gives its status and leaves `speed` as it was. */
MH_API uint16_t kar_read_encoder_speed(uint16_t CardNo, uint16_t axis, double* speed);
/* One speed, or with axis 255 one per axis of the card; a reply short of them gives 18 with
 * nothing written.
 * vel holds 128 entries. */
MH_API uint16_t kar_get_encoder_speed(uint16_t CardNo, uint16_t axis, double* vel);
/* length bytes (at most 4) of register window 2 at offset; nothing for a bad card or an offset
 * outside the window. value holds length bytes. */
MH_API void get_bar2_value(uint16_t CardNo, uint16_t offset, uint16_t length, uint8_t* value);
/* The PCI block test at the mailbox reply area: read, write, or write and read back length
 * bytes (at most 3000 to read, 1264 to write or check). Return 0. */
MH_API uint16_t kar_read_pci_mass(uint16_t CardNo, uint16_t unused, uint16_t length);
MH_API uint16_t kar_write_pci_mass(uint16_t CardNo, uint16_t unused, uint16_t length);
MH_API uint16_t kar_check_pci_mass(uint16_t CardNo, uint16_t unused, uint16_t length);
/* Capability questions: 1 when the card model has the feature, else 0. */
MH_API uint16_t kar_pwm_valid(uint16_t CardNo);
MH_API uint16_t kar_can_io_valid(uint16_t CardNo);
MH_API uint16_t kar_home_latch_valid(uint16_t CardNo);
MH_API uint16_t kar_conti_liner_valid(uint16_t CardNo);
/* Despite its name a setter: switches the extended speed of a coordinate system on (enable not
 * 0) or off. Crd is not checked: the card's setting is indexed by the low byte of the list
 * number (older command set: 0 and 1 are lists 2 and 3, 2 and 128 list 4, 3 and 129 list 5). */
MH_API uint16_t kar_conti_extendSpeed_valid(uint16_t CardNo, uint16_t Crd, uint16_t enable);
/* ==== end of card services: user library, switches, soft reset and raw reads ==== */

/* ==== Card interrupts ====
 * Calls of this section give 9 for a card number above 15. */
/* The application's handler of a card's interrupt, called with the pointer given at registration. */
typedef void (*kar_int_handler)(void* user_arg);
/* Registers the handler of a card and arms its interrupt. The handler runs on the interrupt
 * thread of the card, not the caller's; interrupts of one card within 1 ms of the last one passed
 * on are dropped (each card has its own time stamp). Every interrupt, passed on or dropped,
 * prints "g_dfMinus = <seconds since the card's last interrupt passed on>" on standard output.
 * 9 when the card is not open or a handler is already registered, 11 when the driver refuses the
 * interrupt, 2 for a null handler (nothing is touched); user_arg may be null. */
MH_API uint16_t kar_int_enable(uint16_t CardNo, kar_int_handler handler, void* user_arg);
/* Removes the registration: once it returns no handler call runs or starts (called from the
 * card's own handler it returns at once, and the handler is not called again). The last handler
 * and data stay recorded. 9 when no handler is registered. */
MH_API uint16_t kar_int_disable(uint16_t CardNo);
/* The 32 interrupt-mode slots of a card (index 0..31, else 2): enable and configuration. A
 * failed enable read gives 65535.
 * kar_get_intmode_enable: a failed read gives enable 0xFFFF, and the call returns 0. */
MH_API uint16_t kar_set_intmode_enable(uint16_t CardNo, uint16_t index, uint16_t enable);
MH_API uint16_t kar_get_intmode_enable(uint16_t CardNo, uint16_t index, uint16_t* enable);
MH_API uint16_t kar_set_intmode_config(uint16_t CardNo, uint16_t index, uint8_t mode, uint16_t value1, uint16_t value2,
                                       uint8_t level);
MH_API uint16_t kar_get_intmode_config(uint16_t CardNo, uint16_t index, uint16_t* mode, uint16_t* value1,
                                       uint16_t* value2, uint16_t* level);
/* Reads the interrupt status word, then acknowledges the interrupt; a failed read returns its
 * status and acknowledges nothing. */
MH_API uint16_t kar_get_int_status(uint16_t CardNo, uint32_t* status);
/* Acknowledges the interrupt and tells the card `value`. */
MH_API uint16_t kar_reset_int_status(uint16_t CardNo, uint16_t value);
/* Re-arms the interrupt. Returns 0. */
MH_API uint16_t kar_set_pci_int(uint16_t CardNo);
/* ==== end of card interrupts ==== */

/* ---- files, firmware and error descriptions ----
 * Host file names are mapped like every system path (a bare name is taken from the program's
 * directory) and may be 260 characters long once mapped; card file names at most 16 characters.
 * Statuses: 2 host file missing (a download) or one that cannot be created (an upload: after the
 * transfer, also when a folder of its path is missing, as no folder is made), 6 short read or
 * write, 12 package check, 13 name too long, 14 package made for another card, 15 card file
 * larger than the buffer, 18 a card reply too short for what it states (an upload size, a
 * chunk's bytes). A missing card file name gives 2 and, like every result of the four transfers,
 * its diagnostic line ("kar_upload_file iret=2"). The host file is read before the card file
 * name's length is checked (13); packages (types 3 and 204) go under their own names and do not use CardFile, which
 * may then be NULL (for any other type a NULL CardFile gives 2, nothing read or sent). The chunks
 * of a download are cut to what the card's mailbox takes: on a 0x800 or 0x1000 window a newer
 * card's chunk carries 1239 bytes (1237 with the CRC mode), not 2950. */
/* HostFile holds 260 characters. CardFile holds 16 characters. */
MH_API uint16_t kar_download_file(uint16_t CardNo, const char* HostFile, const char* CardFile, uint16_t FileType);
/* Type 201 (bus mapping file) makes a newer card read its bus configuration again.
 * Type 222 is a file with a checked 20-byte head, checked as a controller checks it so that one
 * file serves both: the CRC-16/XMODEM at byte 18 (low byte first) is that of the text that starts
 * at byte 20, up to, not including, its terminating zero; a BufferSize of 20 or less, a text with
 * no zero within the buffer or a CRC that differs gives 12, a decimal hardware id at byte 0 other
 * than the card's gives 14; the card receives what follows the head.
 * Buffer holds BufferSize bytes. CardFile holds 16 characters. */
MH_API uint16_t kar_download_memfile(uint16_t CardNo, const uint8_t* Buffer, int32_t BufferSize, const char* CardFile,
                                     uint16_t FileType);
/* The upload's buffer has the size the card announces. The file comes chunk by chunk, one
 * request each, until the card marks a chunk the last; a card that never does is given up after
 * 65534 chunks (18). More bytes than announced give 15, a chunk without bytes 18; the host file is
 * written only after a whole upload. A chunk reply short of the bytes it states ends the transfer
 * on the card with a last-chunk request; the call then returns 18, or that request's own failure.
 * A HostFile whose folder is missing gives 2 once the upload is done; no folder is made.
 * HostFile holds 260 characters. CardFile holds 2950 characters. */
MH_API uint16_t kar_upload_file(uint16_t CardNo, const char* HostFile, const char* CardFile, uint16_t FileType);
/* FileSize receives the bytes received. A chunk reply short of the bytes it states ends the
 * transfer on the card with a last-chunk request; the call then returns 18, or that request's
 * own failure. A file larger than the buffer gives 15: the part that fits is copied and FileSize
 * is set to BufferSize.
 * Buffer holds BufferSize bytes. CardFile holds 2950 characters. FileSize holds 1 entries. */
MH_API uint16_t kar_upload_memfile(uint16_t CardNo, uint8_t* Buffer, int32_t BufferSize, const char* CardFile,
                                   uint32_t* FileSize, uint16_t FileType);
/* Downloads a firmware package, then resets the card 100 ms later.
 * FileName holds 260 characters. */
MH_API uint16_t kar_download_firmware(uint16_t CardNo, const char* FileName);
/* The running transfer's fraction done, 0..1 (0 when none runs).
 * progress holds 1 entries; a null progress gives 0 and is skipped. */
MH_API uint16_t kar_get_progress(uint16_t CardNo, float* progress);
/* Runs the firmware-update program "DUVezuVureredoZozozi.exe" from the program's directory (or
 * the absolute path in MOTIONHOST_UPDATER) and waits for its end; 2 when it cannot be started. */
MH_API uint16_t kar_firmware_auto_update(void);
/* The text of section "DESCRIPTION", key ErrorCode, of "kar_errorcode.ini" in the current
 * directory, or a default text (GBK); 0 (2, reading nothing, for a null Description).
 * Description holds 2000 bytes. */
MH_API uint16_t kar_get_error_description(int32_t ErrorCode, char* Description);
/* ---- end of files, firmware and error descriptions ---- */

/* ---- continuous list IO, DA and PWM actions ----
 * Records the card runs at their place in the list of a coordinate system: outputs and PWM
 * outputs switched a time (seconds) or distance after a segment starts, before it ends, after
 * it ends, at an axis position or at once; waits for an input; pauses; DA and PWM outputs by
 * value, by the path speed or by a curve; fieldbus-node outputs, inputs, DA outputs, object
 * dictionary and process data. Cards with the narrow record carry output numbers up to 255 (a
 * larger number gives 2). While pack mode is on the packable calls append their record to the
 * pack stream. kar_clear_io_action clears an output action table outside lists. */
MH_API uint16_t kar_conti_delay_outbit_to_start(uint16_t CardNo, uint16_t Crd, uint16_t bitno, uint16_t on_off,
                                                double delay_value, uint16_t delay_mode, double ReverseTime);
MH_API uint16_t kar_conti_delay_outbit_to_stop(uint16_t CardNo, uint16_t Crd, uint16_t bitno, uint16_t on_off,
                                               double delay_time, double ReverseTime);
MH_API uint16_t kar_conti_ahead_outbit_to_stop(uint16_t CardNo, uint16_t Crd, uint16_t bitno, uint16_t on_off,
                                               double ahead_value, uint16_t ahead_mode, double ReverseTime);
MH_API uint16_t kar_conti_write_outbit(uint16_t CardNo, uint16_t Crd, uint16_t bitno, uint16_t on_off,
                                       double ReverseTime);
MH_API uint16_t kar_conti_delay_outbit(uint16_t CardNo, uint16_t Crd, uint16_t bitno, uint16_t on_off,
                                       double delay_time);
MH_API uint16_t kar_conti_accurate_outbit_unit(uint16_t CardNo, uint16_t Crd, uint16_t cmp_no, uint16_t on_off,
                                               uint16_t axis, double delay_dist, uint16_t pos_source,
                                               double ReverseTime);
/* The three path forms and kar_conti_set_da_action test the coordinate system (its low four bits
 * against the card's count, 2) before they look at pack mode: a bad one is refused in pack mode
 * too. */
MH_API uint16_t kar_conti_delay_outbit_to_start_path(uint16_t CardNo, uint16_t Crd, uint16_t bitno, uint16_t on_off,
                                                     double delay_value, uint16_t delay_mode, double ReverseTime);
MH_API uint16_t kar_conti_delay_outbit_to_stop_path(uint16_t CardNo, uint16_t Crd, uint16_t bitno, uint16_t on_off,
                                                    double delay_time, double ReverseTime);
MH_API uint16_t kar_conti_ahead_outbit_to_stop_path(uint16_t CardNo, uint16_t Crd, uint16_t bitno, uint16_t on_off,
                                                    double ahead_value, uint16_t ahead_mode, double ReverseTime);
MH_API uint16_t kar_conti_delay_pwm_to_start(uint16_t CardNo, uint16_t Crd, uint16_t pwmno, uint16_t on_off,
                                             double delay_value, uint16_t delay_mode, double ReverseTime);
MH_API uint16_t kar_conti_ahead_pwm_to_stop(uint16_t CardNo, uint16_t Crd, uint16_t pwmno, uint16_t on_off,
                                            double ahead_value, uint16_t ahead_mode, double ReverseTime);
MH_API uint16_t kar_conti_write_pwm(uint16_t CardNo, uint16_t Crd, uint16_t pwmno, uint16_t on_off, double ReverseTime);
MH_API uint16_t kar_conti_reverse_outbit(uint16_t CardNo, uint16_t Crd, uint16_t bitno, double reverse_time);
MH_API uint16_t kar_conti_clear_io_action(uint16_t CardNo, uint16_t Crd, int32_t Io_Mask);
MH_API uint16_t kar_conti_set_da_action(uint16_t CardNo, uint16_t Crd, uint16_t mode, uint16_t portno, double dvalue);
MH_API uint16_t kar_conti_wait_input(uint16_t CardNo, uint16_t Crd, uint16_t bitno, uint16_t on_off, double TimeOut,
                                     int32_t mark);
MH_API uint16_t kar_conti_wait_input_action(uint16_t CardNo, uint16_t Crd, uint16_t bitno, uint16_t on_off,
                                            double TimeOut, uint16_t action, int32_t mark);
MH_API uint16_t kar_conti_delay(uint16_t CardNo, uint16_t Crd, double delay_time, int32_t mark);
MH_API uint16_t kar_conti_set_da_output(uint16_t CardNo, uint16_t Crd, uint16_t channel, double Vout);
MH_API uint16_t kar_conti_set_da_enable(uint16_t CardNo, uint16_t Crd, uint16_t enable, uint16_t channel, int32_t mark);
MH_API uint16_t kar_conti_set_da_follow_speed(uint16_t CardNo, uint16_t Crd, uint16_t da_no, double MaxVel,
                                              double MaxValue, double acc_offset, double dec_offset, double acc_time,
                                              double dec_time);
MH_API uint16_t kar_conti_get_da_follow_speed(uint16_t CardNo, uint16_t Crd, uint16_t da_no, double* MaxVel,
                                              double* MaxValue, double* acc_offset, double* dec_offset,
                                              double* acc_time, double* dec_time);
MH_API uint16_t kar_conti_set_encoder_da_follow_enable(uint16_t CardNo, uint16_t Crd, uint16_t enable,
                                                       uint16_t follow_source);
/* Any failure gives 0xFFFF and leaves the out-values unchanged. */
MH_API uint16_t kar_conti_get_encoder_da_follow_enable(uint16_t CardNo, uint16_t Crd, int16_t* enable,
                                                       uint8_t* follow_source);
MH_API uint16_t kar_conti_da_curve_control_to_start(uint16_t CardNo, uint16_t Crd, uint16_t curve_no,
                                                    uint16_t da_channel, uint16_t delay_mode, float delay_value,
                                                    int32_t mark);
MH_API uint16_t kar_conti_da_curve_control_to_stop(uint16_t CardNo, uint16_t Crd, uint16_t curve_no,
                                                   uint16_t da_channel, uint16_t ahead_mode, float ahead_value,
                                                   int32_t mark);
/* Outside pack mode the PWM actions below and kar_conti_pmove_unit reach the list of Crd the
 * segments reach (q7216_conti_set_pwm_output, card_models.h). */
MH_API uint16_t kar_conti_set_pwm_output(uint16_t CardNo, uint16_t Crd, uint16_t PwmNo, double fDuty, double fFre);
MH_API uint16_t kar_conti_set_pwm_follow_speed(uint16_t CardNo, uint16_t Crd, uint16_t pwm_no, uint16_t mode,
                                               double MaxVel, double MaxValue, double OutValue);
MH_API uint16_t kar_conti_get_pwm_follow_speed(uint16_t CardNo, uint16_t Crd, uint16_t pwm_no, uint16_t* mode,
                                               double* MaxVel, double* MaxValue, double* OutValue);
MH_API uint16_t kar_conti_set_pwm_output_extern(uint16_t CardNo, uint16_t Crd, uint16_t pwm_no, uint16_t enable,
                                                double width_us, double frequency, int32_t number);
MH_API uint16_t kar_conti_pwm_curve_control_to_start(uint16_t CardNo, uint16_t Crd, uint16_t curve_no,
                                                     uint16_t pwm_channel, uint16_t delay_mode, float delay_value,
                                                     int32_t mark);
MH_API uint16_t kar_conti_pwm_curve_control_to_stop(uint16_t CardNo, uint16_t Crd, uint16_t curve_no,
                                                    uint16_t pwm_channel, uint16_t ahead_mode, float ahead_value,
                                                    int32_t mark);
MH_API uint16_t kar_conti_wait_node_input_delay_to_start(uint16_t CardNo, uint16_t Crd, uint16_t node_ID,
                                                         uint16_t bitno, uint16_t on_off, double delay_value,
                                                         uint16_t delay_mode, double TimeOut);
MH_API uint16_t kar_conti_wait_node_input_ahead_to_stop(uint16_t CardNo, uint16_t Crd, uint16_t node_ID, uint16_t bitno,
                                                        uint16_t on_off, double ahead_value, uint16_t ahead_mode,
                                                        double TimeOut);
MH_API uint16_t kar_conti_delay_node_outbit_to_start(uint16_t CardNo, uint16_t Crd, uint16_t node_ID, uint16_t bitno,
                                                     uint16_t on_off, double delay_value, uint16_t delay_mode,
                                                     double ReverseTime);
MH_API uint16_t kar_conti_delay_node_outbit_to_stop(uint16_t CardNo, uint16_t Crd, uint16_t node_ID, uint16_t bitno,
                                                    uint16_t on_off, double delay_time, double ReverseTime);
MH_API uint16_t kar_conti_ahead_node_outbit_to_stop(uint16_t CardNo, uint16_t Crd, uint16_t node_ID, uint16_t bitno,
                                                    uint16_t on_off, double ahead_value, uint16_t ahead_mode,
                                                    double ReverseTime);
MH_API uint16_t kar_conti_write_node_outbit(uint16_t CardNo, uint16_t Crd, uint16_t node_ID, uint16_t bitno,
                                            uint16_t on_off, double ReverseTime);
MH_API uint16_t kar_conti_clear_node_io_action(uint16_t CardNo, uint16_t Crd, uint16_t node_ID, int32_t Io_Mask);
MH_API uint16_t kar_conti_set_node_da_enable(uint16_t CardNo, uint16_t Crd, uint16_t node_id, uint16_t channel,
                                             uint16_t enable);
MH_API uint16_t kar_conti_set_node_da_output(uint16_t CardNo, uint16_t Crd, uint16_t node_id, uint16_t channel,
                                             double Vout);
MH_API uint16_t kar_conti_set_node_da_follow_speed(uint16_t CardNo, uint16_t Crd, uint16_t node_id, uint16_t da_no,
                                                   double MaxVel, double MaxValue, double acc_offset, double dec_offset,
                                                   double acc_time, double dec_time);
MH_API uint16_t kar_conti_get_node_da_follow_speed(uint16_t CardNo, uint16_t Crd, uint16_t node_id, uint16_t da_no,
                                                   double* MaxVel, double* MaxValue, double* acc_offset,
                                                   double* dec_offset, double* acc_time, double* dec_time);
MH_API uint16_t kar_conti_delay_node_da_follow_to_start(uint16_t CardNo, uint16_t Crd, uint16_t node_id, uint16_t da_no,
                                                        uint16_t delay_mode, double delay_value, double min_value,
                                                        double max_value, double period);
MH_API uint16_t kar_conti_ahead_node_da_follow_to_stop(uint16_t CardNo, uint16_t Crd, uint16_t node_id, uint16_t da_no,
                                                       uint16_t ahead_mode, double ahead_value, double min_value,
                                                       double max_value, double period);
MH_API uint16_t kar_conti_set_node_od(uint16_t CardNo, uint16_t Crd, uint16_t NodeNum, uint16_t Index,
                                      uint16_t SubIndex, uint16_t ValLength, int32_t Value);
/* Value must fit 16 bits (-32768..65535, else 2). */
MH_API uint16_t kar_conti_set_rxpdo_extra(uint16_t CardNo, uint16_t Crd, uint16_t Address, uint16_t DataLen,
                                          uint16_t Mode, uint16_t ModeVal, int32_t Value);
MH_API uint16_t kar_clear_io_action(uint16_t CardNo, uint16_t table_index, uint16_t mode);
/* ---- end of continuous list IO, DA and PWM actions ---- */

/* ---- continuous list axis moves and smoothed contours ----
 * Moves of one axis at their place in a list: point moves (with or without their own profile), a
 * velocity move and its stop, an axis stop, the pause-mode point move and its return. The
 * smoothed contour hands the points to the outside spline library ("bspline_dll.dll", on Linux
 * libbspline_dll.so beside the program) and sends its samples into the list (24 when the library
 * is missing, its own status when it fails, 18 for a sample count outside 0..500, 2 for more
 * than 15 axes, and 2 before the library is called for a calc_param or seg_value that is not
 * finite); nothing is sent on any of these. In pack mode the moves are appended with the same
 * refusals as outside it: a NaN or an infinity gives 2 and nothing is appended, and so does a
 * dist of kar_conti_pmove_unit beyond the range of a 32-bit float. */
MH_API uint16_t kar_conti_pmove_unit(uint16_t CardNo, uint16_t Crd, uint16_t axis, double dist, uint16_t posi_mode,
                                     uint16_t mode, int32_t imark);
MH_API uint16_t kar_conti_pmove_extern_unit(uint16_t CardNo, uint16_t Crd, uint16_t axis, double dist, double Min_Vel,
                                            double Max_vel, double Tacc, double Tdec, double Stop_Vel,
                                            uint16_t posi_mode, uint16_t mode, int32_t mark);
MH_API uint16_t kar_conti_vmove_unit(uint16_t CardNo, uint16_t Crd, uint16_t axis, double vel, double acc, uint16_t dir,
                                     int32_t imark);
MH_API uint16_t kar_conti_vmove_stop(uint16_t CardNo, uint16_t Crd, uint16_t axis, double dec, int32_t imark);
MH_API uint16_t kar_conti_stop_axis(uint16_t CardNo, uint16_t Crd, uint16_t axis, double dec, int32_t imark);
MH_API uint16_t kar_conti_pmove_unit_pausemode(uint16_t CardNo, uint16_t axis, double TargetPos, double Min_Vel,
                                               double Max_Vel, double stop_Vel, double acc, double dec,
                                               double pause_value, uint16_t posi_mode);
MH_API uint16_t kar_conti_return_pausemode(uint16_t CardNo, uint16_t Crd, int32_t return_mode);
/* AxisList holds AxisNum entries. point_data1, point_data2 and point_data3 hold point_num entries. */
MH_API uint16_t kar_conti_smooth_contour_unit(uint16_t CardNo, uint16_t Crd, uint16_t AxisNum, const uint16_t* AxisList,
                                              uint16_t point_num, const double* point_data1, const double* point_data2,
                                              const double* point_data3, double seg_value, double calc_param,
                                              int32_t mark);
/* The library's curve for the points, without a card; out_value gets the library's first result
 * with its status. A null output (out_value included) or a calc_param that is not finite gives 2
 * before the library is called.
 * out_data1 holds 500 entries. out_data2 holds 500 entries. out_data3 holds 500 entries.
 * point_data1, point_data2 and point_data3 hold point_num entries. */
MH_API uint16_t kar_get_conti_smooth_contour_curve(uint16_t point_num, const double* point_data1,
                                                   const double* point_data2, const double* point_data3,
                                                   double calc_param, double* out_data1, double* out_data2,
                                                   double* out_data3, double* out_value);
/* ---- end of continuous list axis moves and smoothed contours ---- */

/* ==== Axis signal settings, servo pins and decelerating stop ====
 * Card number above 15: 9, without a log line; axis not below the card's axis count: 2 (not checked by the counter
 * mode, EZ, stop time by index and newer-set pin calls: the card answers them). The
 * multi-parameter setters check every value against its field before the first write (2,
 * nothing sent); then: Each setting is sent whatever the earlier writes answered; returns the first failure. EL values
 * 0 to 3 stand for the pair of sides (A, B): 0 none, 1 both, 2 B only, 3 A only; single-side cards (types 0x8152,
 * 0x8153, 0x9647, 0x9862, 0x9A1E off the 0x7339 platform) take 0 and 1. Every value is checked before the first write,
 * so a refused one (2) changes nothing. ERC settings and the servo-reset pin give 24 on the newer command set. The pin
 * readers return the level (0 or 1), or 9 / 2 / 24 as values. kar_set_sevon_enable drives SEVON active low on cards of
 * information kind 3, and enables the drive through the fieldbus elsewhere. Stop times in
 * seconds become whole ms, at least 1 (not a number or too long: 2); stop distances in pulses,
 * negative: 2.
 * kar_get_counter_inmode: a failed read gives mode 255, and the call returns 0.
 * kar_get_inp_mode: a failed read gives enable 255 and inp_logic 255, and the call returns 0.
 * kar_get_pulse_outmode: a failed read gives outmode 255, and the call returns 0.
 * kar_get_rdy_mode: a failed read gives enable 255 and rdy_logic 255, and the call returns 0.
 * kar_get_erc_mode: a failed read gives 255 for enable and erc_logic and 65535 for erc_width and
 * erc_off_time, and the call returns 0; its outputs may be null. */
MH_API uint16_t kar_set_pulse_outmode(uint16_t CardNo, uint16_t axis, uint16_t outmode);
MH_API uint16_t kar_get_pulse_outmode(uint16_t CardNo, uint16_t axis, uint16_t* outmode);
MH_API uint16_t kar_set_counter_inmode(uint16_t CardNo, uint16_t axis, uint16_t mode);
MH_API uint16_t kar_get_counter_inmode(uint16_t CardNo, uint16_t axis, uint16_t* mode);
MH_API uint16_t kar_set_inp_mode(uint16_t CardNo, uint16_t axis, uint16_t enable, uint16_t inp_logic);
MH_API uint16_t kar_get_inp_mode(uint16_t CardNo, uint16_t axis, uint16_t* enable, uint16_t* inp_logic);
MH_API uint16_t kar_set_rdy_mode(uint16_t CardNo, uint16_t axis, uint16_t enable, uint16_t rdy_logic);
MH_API uint16_t kar_get_rdy_mode(uint16_t CardNo, uint16_t axis, uint16_t* enable, uint16_t* rdy_logic);
MH_API uint16_t kar_set_erc_mode(uint16_t CardNo, uint16_t axis, uint16_t enable, uint16_t erc_logic,
                                 uint16_t erc_width, uint16_t erc_off_time);
MH_API uint16_t kar_get_erc_mode(uint16_t CardNo, uint16_t axis, uint16_t* enable, uint16_t* erc_logic,
                                 uint16_t* erc_width, uint16_t* erc_off_time);
/* alm_action is only logged (the getter gives 0). Each setting is sent whatever the earlier writes answered; returns
 * the first failure. kar_get_alm_mode: a failed read gives enable 255, alm_logic 255 and alm_action 0, and the call
 * returns 0. */
MH_API uint16_t kar_set_alm_mode(uint16_t CardNo, uint16_t axis, uint16_t enable, uint16_t alm_logic,
                                 uint16_t alm_action);
MH_API uint16_t kar_get_alm_mode(uint16_t CardNo, uint16_t axis, uint16_t* enable, uint16_t* alm_logic,
                                 uint16_t* alm_action);
/* filter is only logged (the getter gives 0.0), so filter passes NaN and infinities; 2 for a card
 * of more than 128 axes outside bus-axis mode. The setters here: Each setting is sent whatever the earlier writes
 * answered; returns the first failure. kar_get_el_mode: a value whose read fails gives 1 on the single-side cards
 * (types 0x8152, 0x8153, 0x9647, 0x9862 and 0x9A1E off the 0x7339 platform) and 0 on every other card, and the call
 * returns 0. kar_get_ez_mode: a failed read gives ez_logic 255, ez_mode 255 and filter 0.0, and the call returns
 * 0. kar_get_sd_mode: a failed read gives enable 1, sd_logic 255 and sd_mode 254, and the call returns 0. */
MH_API uint16_t kar_set_ez_mode(uint16_t CardNo, uint16_t axis, uint16_t ez_logic, uint16_t ez_mode, double filter);
MH_API uint16_t kar_get_ez_mode(uint16_t CardNo, uint16_t axis, uint16_t* ez_logic, uint16_t* ez_mode, double* filter);
MH_API uint16_t kar_set_sd_mode(uint16_t CardNo, uint16_t axis, uint16_t enable, uint16_t sd_logic, uint16_t sd_mode);
MH_API uint16_t kar_get_sd_mode(uint16_t CardNo, uint16_t axis, uint16_t* enable, uint16_t* sd_logic,
                                uint16_t* sd_mode);
MH_API uint16_t kar_set_el_mode(uint16_t CardNo, uint16_t axis, uint16_t enable, uint16_t el_logic, uint16_t el_mode);
MH_API uint16_t kar_get_el_mode(uint16_t CardNo, uint16_t axis, uint16_t* enable, uint16_t* el_logic,
                                uint16_t* el_mode);
/* One side, enabled: side 1 is side B where the card has it, else side A. The setters here:
 * Each setting is sent whatever the earlier writes answered; returns the first failure. kar_get_el_mode_extern:
 * a failed read gives el_logic 255 and el_mode 255, and the call returns 0.
 * kar_get_emg_mode: a failed read gives enable 255 and emg_logic 255, and the call returns 0.
 * kar_get_emg_mode_extern: a failed read gives enable 255 and emg_logic 255, and the call returns
 * 0. */
MH_API uint16_t kar_set_el_mode_extern(uint16_t CardNo, uint16_t axis, uint16_t side, uint16_t el_logic,
                                       uint16_t el_mode);
MH_API uint16_t kar_get_el_mode_extern(uint16_t CardNo, uint16_t axis, uint16_t side, uint16_t* el_logic,
                                       uint16_t* el_mode);
MH_API uint16_t kar_set_emg_mode(uint16_t CardNo, uint16_t axis, uint16_t enable, uint16_t emg_logic);
MH_API uint16_t kar_set_emg_mode_extern(uint16_t CardNo, uint16_t axis, uint16_t enable, uint16_t emg_logic);
MH_API uint16_t kar_get_emg_mode(uint16_t CardNo, uint16_t axis, uint16_t* enable, uint16_t* emg_logic);
MH_API uint16_t kar_get_emg_mode_extern(uint16_t CardNo, uint16_t axis, uint16_t* enable, uint16_t* emg_logic);
/* time in ms. The setters here: Each setting is sent whatever the earlier writes answered; returns the first failure.
 * kar_get_dstp_mode: a failed read gives enable 255, logic 255 and time -1, and the
 * call returns 0.
 * kar_get_io_dstp_mode: a failed read gives enable 255 and logic 255, and the call returns 0. */
MH_API uint16_t kar_set_dstp_mode(uint16_t CardNo, uint16_t axis, uint16_t enable, uint16_t logic, int32_t time);
MH_API uint16_t kar_get_dstp_mode(uint16_t CardNo, uint16_t axis, uint16_t* enable, uint16_t* logic, int32_t* time);
MH_API uint16_t kar_set_io_dstp_mode(uint16_t CardNo, uint16_t axis, uint16_t enable, uint16_t logic);
MH_API uint16_t kar_get_io_dstp_mode(uint16_t CardNo, uint16_t axis, uint16_t* enable, uint16_t* logic);
/* The DSTP signal from general input bitno (0 to 31), filter in seconds. */
MH_API uint16_t kar_set_io_dstp_bitno(uint16_t CardNo, uint16_t axis, uint16_t bitno, double filter);
MH_API uint16_t kar_get_io_dstp_bitno(uint16_t CardNo, uint16_t axis, uint16_t* bitno, double* filter);
/* SEVON on the older command set: axes 0 to 7 (write 2, read 0 above). */
MH_API uint16_t kar_write_sevon_pin(uint16_t CardNo, uint16_t axis, uint16_t on_off);
MH_API uint16_t kar_read_sevon_pin(uint16_t CardNo, uint16_t axis);
MH_API uint16_t kar_set_sevon_enable(uint16_t CardNo, uint16_t axis, uint16_t enable);
MH_API uint16_t kar_get_sevon_enable(uint16_t CardNo, uint16_t axis);
MH_API uint16_t kar_read_rdy_pin(uint16_t CardNo, uint16_t axis);
MH_API uint16_t kar_write_erc_pin(uint16_t CardNo, uint16_t axis, uint16_t sel);
MH_API uint16_t kar_read_erc_pin(uint16_t CardNo, uint16_t axis);
MH_API uint16_t kar_write_sevrst_pin(uint16_t CardNo, uint16_t axis, uint16_t on_off);
MH_API uint16_t kar_read_sevrst_pin(uint16_t CardNo, uint16_t axis);
/* Stop time in ms by index (past the axes: a coordinate system's), and per axis.
 * kar_GetDecStopTime: a failed read gives time -1, and the call returns 0.
 * kar_get_dstp_time: a failed read gives time 4294967295, and the call returns 0. */
MH_API uint16_t kar_SetDecStopTime(uint16_t CardNo, uint16_t axis, int32_t time);
MH_API uint16_t kar_GetDecStopTime(uint16_t CardNo, uint16_t axis, int32_t* time);
MH_API uint16_t kar_set_dstp_time(uint16_t CardNo, uint16_t axis, int32_t time);
MH_API uint16_t kar_get_dstp_time(uint16_t CardNo, uint16_t axis, uint32_t* time);
/* time in seconds, sent as whole milliseconds (truncated; a time below 0.001 s is sent as 1 ms); a
 * time that is not finite or too long for 32 bits of milliseconds gives 2 and sends nothing.
 * kar_get_dec_stop_time: a failed read gives time -0.001, and the call returns 0. */
MH_API uint16_t kar_set_dec_stop_time(uint16_t CardNo, uint16_t axis, double time);
MH_API uint16_t kar_get_dec_stop_time(uint16_t CardNo, uint16_t axis, double* time);
MH_API uint16_t kar_set_dec_stop_dist(uint16_t CardNo, uint16_t axis, int32_t dist);
/* The status is that of the card's read; a failed read leaves dist as it was. */
MH_API uint16_t kar_get_dec_stop_dist(uint16_t CardNo, uint16_t axis, int32_t* dist);
/* ==== end of axis signal settings, servo pins and decelerating stop ==== */

/* ==== further axis settings: alarm reaction, latch output, counters, coordinate-system switches ====
 * Card number above 15: 9, without a log line except from kar_set_pulse_fractional_number. */
/* alm_action and alm_all are 16-bit card values. enable and alm_logic above 255 give 2 with nothing
 * sent. Each setting is sent whatever the earlier writes answered; returns the first failure. */
MH_API uint16_t kar_set_alm_mode_ex(uint16_t CardNo, uint16_t axis, uint16_t enable, uint16_t alm_logic,
                                    uint16_t alm_action, uint16_t alm_all);
/* The four values are read in turn; the first failed read (a reply short of its value gives 18)
 * ends the call with its status and leaves every output as it was. */
MH_API uint16_t kar_get_alm_mode_ex(uint16_t CardNo, uint16_t axis, uint16_t* enable, uint16_t* alm_logic,
                                    uint16_t* alm_action, uint16_t* alm_all);
/* Latch output of the axis's latch group. kar_SetLtcOutMode checks both values before the first
 * write: an enable or bitno above 255 gives 2 with nothing sent. kar_GetLtcOutMode: a failed read
 * gives enable 255 and bitno 255, and the call returns 0. */
MH_API uint16_t kar_SetLtcOutMode(uint16_t CardNo, uint16_t axis, uint16_t enable, uint16_t bitno);
MH_API uint16_t kar_GetLtcOutMode(uint16_t CardNo, uint16_t axis, uint16_t* enable, uint16_t* bitno);
MH_API uint16_t kar_set_encoder_dir(uint16_t CardNo, uint16_t axis, uint16_t dir);
MH_API uint16_t kar_get_encoder_dir(uint16_t CardNo, uint16_t axis, uint16_t* dir);
/* Counter reversal of the axis's counter and of its extra counter; reverse may be null. The extra
 * counter goes by the axis with bit 7 set: an axis of 128 or more gives 2 with nothing sent (and
 * reverse untouched).
 * kar_get_counter_reverse: a failed read gives reverse 255, and the call returns 0.
 * kar_get_extra_counter_reverse: a failed read gives reverse 255, and the call returns 0.
 * kar_get_pulse_fractional_number: a failed read returns its status with number 255. */
MH_API uint16_t kar_set_counter_reverse(uint16_t CardNo, uint16_t axis, uint16_t reverse);
MH_API uint16_t kar_get_counter_reverse(uint16_t CardNo, uint16_t axis, uint16_t* reverse);
MH_API uint16_t kar_set_extra_counter_reverse(uint16_t CardNo, uint16_t axis, uint16_t reverse);
MH_API uint16_t kar_get_extra_counter_reverse(uint16_t CardNo, uint16_t axis, uint16_t* reverse);
MH_API uint16_t kar_set_pulse_fractional_number(uint16_t CardNo, uint16_t axis, uint16_t number);
MH_API uint16_t kar_get_pulse_fractional_number(uint16_t CardNo, uint16_t axis, uint16_t* number);
/* Switches of a coordinate system. kar_get_axis_follow_line_enable: a failed read gives enable
 * 255, and the call returns 0. */
MH_API uint16_t kar_axis_follow_line_enable(uint16_t CardNo, uint16_t Crd, uint16_t enable);
MH_API uint16_t kar_get_axis_follow_line_enable(uint16_t CardNo, uint16_t Crd, uint16_t* enable);
MH_API uint16_t kar_set_start_distance_flag(uint16_t CardNo, uint16_t Crd, uint16_t flag);
MH_API uint16_t kar_set_path_fitting_enable(uint16_t CardNo, uint16_t Crd, uint16_t enable);
/* The two distances (user units) of the coordinate system's path from its start; Index selects
 * the point. */
MH_API uint16_t kar_get_distance_to_start(uint16_t CardNo, uint16_t Crd, double* Dist1, double* Dist2, int32_t Index);
/* Decelerating stop of a coordinate system (time in s, sent as whole ms truncated: a time below
 * 0.001 s is sent as 1 ms; a time that is not finite or too long for 32 bits of milliseconds gives
 * 2) and by distance in user units (not negative). On the older command set the stop time of
 * system `axis` is the axis parameter at index `axis` with bit 7 set: a system of 128 or more
 * gives 2 to the setter and the reader, nothing sent and time untouched.
 * kar_get_dec_stop_dist_unit: a failed read gives dist 4294967.295, and the call returns 0.
 * kar_get_vector_dec_stop_time: a failed read gives time 4294967.295, and the call returns 0;
 * time may be null. */
MH_API uint16_t kar_set_vector_dec_stop_time(uint16_t CardNo, uint16_t axis, double time);
MH_API uint16_t kar_get_vector_dec_stop_time(uint16_t CardNo, uint16_t axis, double* time);
MH_API uint16_t kar_set_dec_stop_dist_unit(uint16_t CardNo, uint16_t axis, double dist);
MH_API uint16_t kar_get_dec_stop_dist_unit(uint16_t CardNo, uint16_t axis, double* dist);
/* ==== end of further axis settings ==== */

/* ==== Curves computed on the host and arc calculators ====
 * Older command set. The host turns the curve into a table of (time in ms, position in pulses)
 * points per axis, loads each axis's table as a complete trajectory table (the card derives the
 * speeds; a table replaces what the axis held) and starts all the tables together. Points are
 * relative to the start of the move; times in ms; angles and resolutions in degrees. No call
 * log. Card number above 15: 9, before anything else. Then 2 for the export's own checks (null
 * pointers and non-finite values among them), the calculator's refusal as it is (0xFFFF for
 * geometry that makes no arc), 4 when an axis of the list is not idle (curves with a busy test;
 * nothing is loaded then), and the first failing table load or the start's answer. Tables
 * already loaded for earlier axes stay on the card when a later one fails.
 * The curve is computed before the busy test asks the card about its axes: a curve that a point
 * beyond its 32-bit field or geometry that makes no arc refuses gives 2 (or 0xFFFF) with nothing
 * sent, even on axes that are not idle.
 * Each axis's table holds the curve's points as the calculator samples them: the arcs and
 * helices take one point per Resolution degrees of their sweep (extra turns included), 10 to
 * 1000 points and the end, and a straight move 2 points. A table goes out as its begin request
 * and chunks of 50 points (10 on a card whose mailbox is not the 0x800 window), so the number of
 * requests follows from the sweep and the resolution.
 * The timed arcs ask total time >= 2 x acceleration time and a resolution of at least 0.001. */

/* Arc about CenPos to EndPos (the end must lie on the circle exactly), Dir 1 positive.
 * AxisList holds 2 entries. EndPos holds 2 entries. CenPos holds 2 entries. */
MH_API uint16_t kar_arc_move(uint16_t CardNo, const uint16_t* AxisList, const int32_t* EndPos, const int32_t* CenPos,
                             uint16_t Dir, uint32_t TotalTime, uint32_t AccTime, double Resolution);
/* The arc with the radius changing by RadiusChange over Turns extra turns.
 * AxisList holds 2 entries. EndPos holds 2 entries. CenPos holds 2 entries. */
MH_API uint16_t kar_helix_move(uint16_t CardNo, const uint16_t* AxisList, const int32_t* EndPos, const int32_t* CenPos,
                               uint16_t Dir, int32_t RadiusChange, double Turns, uint32_t TotalTime, uint32_t AccTime,
                               double Resolution);
/* Arc through MidPos to EndPos; a middle point on the segment to the end makes a straight move,
 * one on the line beyond it gives 2. A circle whose centre or whose points leave 32 bits gives 2
 * with nothing sent. AxisList holds 2 entries. MidPos holds 2 entries.
 * EndPos holds 2 entries. */
MH_API uint16_t kar_PlaneArc_move(uint16_t CardNo, const uint16_t* AxisList, const int32_t* MidPos,
                                  const int32_t* EndPos, uint32_t TotalTime, uint32_t AccTime, double Resolution);
/* AxisList holds 2 entries. MidPos holds 2 entries. EndPos holds 2 entries. */
MH_API uint16_t kar_PlaneHelix_move(uint16_t CardNo, const uint16_t* AxisList, const int32_t* MidPos,
                                    const int32_t* EndPos, int32_t RadiusChange, double Turns, uint32_t TotalTime,
                                    uint32_t AccTime, double Resolution);
/* Spiral to EndPos about CenPos: RelativeMode not 0, the points are relative to the start,
 * else to the centre. AxisList holds 2 entries. EndPos holds 2 entries. CenPos holds 2 entries. */
MH_API uint16_t kar_PlaneHelix_move_extern(uint16_t CardNo, const uint16_t* AxisList, const int32_t* EndPos,
                                           const int32_t* CenPos, uint16_t Dir, double Turns, uint16_t RelativeMode,
                                           uint32_t TotalTime, uint32_t AccTime, double Resolution);
/* Arcs and helices in space through MidPos to EndPos.
 * AxisList holds 3 entries. MidPos holds 3 entries. EndPos holds 3 entries. */
MH_API uint16_t kar_SpaceArc_move(uint16_t CardNo, const uint16_t* AxisList, const int32_t* MidPos,
                                  const int32_t* EndPos, uint32_t TotalTime, uint32_t AccTime, double Resolution);
/* AxisList holds 3 entries. MidPos holds 3 entries. EndPos holds 3 entries. */
MH_API uint16_t kar_SpaceHelix_move(uint16_t CardNo, const uint16_t* AxisList, const int32_t* MidPos,
                                    const int32_t* EndPos, int32_t Lift, int32_t RadiusChange, double Turns,
                                    uint32_t TotalTime, uint32_t AccTime, double Resolution);
/* The arc through MidPos to EndPos with Lift along its axis over Turns extra turns; a circle whose
 * centre or whose points leave 32 bits gives 2 with nothing sent.
 * AxisList holds 3 entries. MidPos holds 3 entries. EndPos holds 3 entries. */
MH_API uint16_t kar_CylinderHelix_move(uint16_t CardNo, const uint16_t* AxisList, const int32_t* MidPos,
                                       const int32_t* EndPos, int32_t Lift, double Turns, uint32_t TotalTime,
                                       uint32_t AccTime, double Resolution);
/* AxisList holds 3 entries. MidPos holds 3 entries. EndPos holds 3 entries. */
MH_API uint16_t kar_SpaceHelix_move_extern(uint16_t CardNo, const uint16_t* AxisList, const int32_t* MidPos,
                                           const int32_t* EndPos, uint16_t DirFlag, int32_t Lift, double Turns,
                                           uint32_t TotalTime, uint32_t AccTime, double Resolution);
/* Sine along the first axis: a point every 2 ms (at most 700) and the end; Wavelength 0 gives 2.
 * AxisList holds 2 entries. */
MH_API uint16_t kar_Sine_move(uint16_t CardNo, const uint16_t* AxisList, int32_t Length, uint32_t Amplitude,
                              uint32_t Wavelength, uint32_t TotalTime, int32_t Reserved);
/* Cosine in 701 points about the axes' current positions; Period 0 gives 2.
 * AxisList holds 2 entries. */
MH_API uint16_t kar_cosine_move(uint16_t CardNo, const uint16_t* AxisList, int32_t Length, uint32_t Amplitude,
                                uint32_t Period, uint32_t TotalTime);
/* Uniform cubic B-spline through Num control points, Steps points a span: 2 unless
 * 4 <= Num <= 696, 1 <= Steps, Steps x (Num - 1) <= 700 and (Num + 1) x Steps + 1 <= 1024, or for
 * a negative total time. No busy test. AxisList holds 2 entries. XPos holds Num entries.
 * YPos holds Num entries. */
MH_API uint16_t kar_BSpline3_move(uint16_t CardNo, const uint16_t* AxisList, const int32_t* XPos, const int32_t* YPos,
                                  uint32_t Num, uint32_t Steps, int32_t TotalTime, uint32_t Reserved);
/* Mode 1: the B-spline (its bounds); other modes: the cubic spline with end slopes (3 <= Num,
 * XPos strictly rising or strictly falling, else 2; a slope too steep for the calculator's single
 * precision, or a curve point beyond 32 bits, gives 2 with nothing sent). Steps x (Num - 1) <=
 * 1000, Steps not 0. No busy test. AxisList holds 2 entries.
 * XPos holds Num entries. YPos holds Num entries. */
MH_API uint16_t kar_Spline3_move(uint16_t CardNo, const uint16_t* AxisList, const int32_t* XPos, const int32_t* YPos,
                                 uint32_t Num, uint32_t Steps, uint16_t Mode, double StartSlope, double EndSlope,
                                 int32_t TotalTime);
/* The cubic spline timed by a path speed (pulses/s), one point an interval, the points rounded
 * to whole pulses (Steps only bounds the spans): 2 for Num outside 3..1001, Steps x (Num - 1)
 * above 5000, rounded XPos neither strictly rising nor strictly falling, a slope too steep for the
 * calculator's single precision or a curve point beyond 32 bits (nothing sent). The tables carry
 * Speed as the first point's velocity. No busy test. AxisList holds 2 entries.
 * XPos holds Num entries. YPos holds Num entries. */
MH_API uint16_t kar_Spline3_move_Extern(uint16_t CardNo, const uint16_t* AxisList, const double* XPos,
                                        const double* YPos, uint32_t Num, uint32_t Steps, double StartSlope,
                                        double EndSlope, double Speed);
/* Ellipse with a major axis from AxisEnd1 to AxisEnd2 and the semi-minor length MinorAxis,
 * Resolution degrees a point (0 or less: 1 degree): the number of points, the swept angle /
 * Resolution, is held to 10..1000, so a coarser Resolution gives 10 points. No
 * busy test. AxisList holds 2 entries. AxisEnd1 holds 2 entries. AxisEnd2 holds 2 entries. */
MH_API uint16_t kar_PlaneEllipse_move(uint16_t CardNo, const uint16_t* AxisList, const int32_t* AxisEnd1,
                                      const int32_t* AxisEnd2, int32_t MinorAxis, double StartAngle, double EndAngle,
                                      uint16_t Dir, uint32_t TotalTime, uint32_t AccTime, double Resolution);
/* AxisList holds 3 entries. AxisEnd1 holds 3 entries. AxisEnd2 holds 3 entries. */
MH_API uint16_t kar_SpaceEllipse_move(uint16_t CardNo, const uint16_t* AxisList, const int32_t* AxisEnd1,
                                      const int32_t* AxisEnd2, int32_t MinorAxis, double StartAngle, double EndAngle,
                                      uint16_t Dir, uint32_t TotalTime, uint32_t AccTime, double Resolution);
/* The arc with no time to run in: 4 for busy axes (the first axis's position goes to the
 * diagnostic log), else the calculator's 2; nothing is loaded and PointCount is not written.
 * AxisList holds 2 entries. EndPos holds 2 entries. CenPos holds 2 entries. */
MH_API uint16_t kar_arc_move_test(uint16_t CardNo, const uint16_t* AxisList, const int32_t* EndPos,
                                  const int32_t* CenPos, uint16_t Dir, uint32_t Resolution, int32_t* PointCount);

/* Arc calculators: no card. Points of 3 doubles (the plane ones use elements 0 and 1); circle
 * counts extra turns, its sign ignored. 0, 2 for a null pointer or a non-finite value, 0xFFFF
 * for geometry that makes no arc. Outputs are written on success only.
 * start_pos holds 3 entries. target_pos holds 3 entries. cen_pos holds 3 entries. */
MH_API uint16_t kar_calculate_arclength_center(const double* start_pos, const double* target_pos, const double* cen_pos,
                                               uint16_t arc_dir, double circle, double* ArcLength);
/* start_pos holds 3 entries. target_pos holds 3 entries. */
MH_API uint16_t kar_calculate_arclength_radius(const double* start_pos, const double* target_pos, double arc_radius,
                                               uint16_t arc_dir, double circle, double* ArcLength);
/* A null point gives the three-point calculator's 0xFFFF (a null output 2).
 * start_pos holds 3 entries. mid_pos holds 3 entries. target_pos holds 3 entries. */
MH_API uint16_t kar_calculate_arclength_3point(const double* start_pos, const double* mid_pos, const double* target_pos,
                                               double circle, double* ArcLength);
/* The same with the start angle and the signed sweep, in degrees.
 * start_pos holds 3 entries. target_pos holds 3 entries. cen_pos holds 3 entries. */
MH_API uint16_t kar_calculate_arcprofile_center(const double* start_pos, const double* target_pos,
                                                const double* cen_pos, uint16_t arc_dir, double circle,
                                                double* ArcLength, double* StartAngle, double* TotalAngle);
/* start_pos holds 3 entries. target_pos holds 3 entries. */
MH_API uint16_t kar_calculate_arcprofile_radius(const double* start_pos, const double* target_pos, double arc_radius,
                                                uint16_t arc_dir, double circle, double* ArcLength, double* StartAngle,
                                                double* TotalAngle);
/* A null point gives the three-point calculator's 0xFFFF (a null output 2).
 * start_pos holds 3 entries. mid_pos holds 3 entries. target_pos holds 3 entries. */
MH_API uint16_t kar_calculate_arcprofile_3point(const double* start_pos, const double* mid_pos,
                                                const double* target_pos, double circle, double* ArcLength,
                                                double* StartAngle, double* TotalAngle);
/* Centre of the circle through three points; 0xFFFF for a null pointer or points on a line.
 * p1 holds 3 entries. p2 holds 3 entries. p3 holds 3 entries. centre holds 3 entries. */
MH_API uint16_t kar_calculate_arccenter_3point(const double* p1, const double* p2, const double* p3, double* centre);
/* ==== end of curves computed on the host and arc calculators ==== */

/* ==== encoder checks, drive signal sources and the return from a limit switch ==== */
/* Checks the card runs against the encoder: the done state with the encoder position, the target
 * and in-position checks (error in user units, check time in s) and the link of the following
 * error to the encoder. Error values and times must be finite (else 2, nothing sent). */
MH_API uint16_t kar_check_encoder_done(uint16_t CardNo, uint16_t axis, uint16_t* state, double* EncoderPos);
MH_API uint16_t kar_set_check_target_encoder(uint16_t CardNo, uint16_t axis, uint16_t TargetCheckEnable,
                                             double TargetError, double TargetCheckTime_s);
MH_API uint16_t kar_get_check_target_encoder(uint16_t CardNo, uint16_t axis, uint16_t* TargetCheckEnable,
                                             double* TargetError, double* TargetCheckTime_s);
MH_API uint16_t kar_set_check_inp_encoder(uint16_t CardNo, uint16_t axis, uint16_t InpCheckEnable, double InpError,
                                          double InpCheckTime_s);
MH_API uint16_t kar_get_check_inp_encoder(uint16_t CardNo, uint16_t axis, uint16_t* InpCheckEnable, double* InpError,
                                          double* InpCheckTime_s);
MH_API uint16_t kar_set_connect_to_encoder(uint16_t CardNo, uint16_t axis, uint16_t enable, double error);
MH_API uint16_t kar_get_connect_to_encoder(uint16_t CardNo, uint16_t axis, uint16_t* enable, double* error);
/* The drive object entry (index, sub-index and, for INP, the bit) the card takes the axis's EZ
 * or INP signal from. Outputs may be null. */
MH_API uint16_t kar_set_ez_map_input(uint16_t CardNo, uint16_t axis, uint16_t enable, uint16_t mode, uint16_t index,
                                     uint16_t sub_index);
MH_API uint16_t kar_get_ez_map_input(uint16_t CardNo, uint16_t axis, uint16_t* enable, uint16_t* mode, uint16_t* index,
                                     uint16_t* sub_index);
MH_API uint16_t kar_set_inp_map_input(uint16_t CardNo, uint16_t axis, uint16_t enable, uint16_t index,
                                      uint16_t sub_index, uint16_t bit_index, uint16_t inp_validvalue,
                                      uint16_t connect_checkdone);
MH_API uint16_t kar_get_inp_map_input(uint16_t CardNo, uint16_t axis, uint16_t* enable, uint16_t* index,
                                      uint16_t* sub_index, uint16_t* bit_index, uint16_t* inp_validvalue,
                                      uint16_t* connect_checkdone);
/* Return from a limit switch by a deviation in user units (finite, else 2). The calls above log
 * a card number above 15 (9) like any failure; these two give it without a line. */
MH_API uint16_t kar_set_el_ret_deviation(uint16_t CardNo, uint16_t axis, uint16_t enable, double deviation);
MH_API uint16_t kar_get_el_ret_deviation(uint16_t CardNo, uint16_t axis, uint16_t* enable, double* deviation);
/* ==== end of encoder checks, drive signal sources and the return from a limit switch ==== */

/* ==== home search ==== */
/* Mode, direction, speed and index count (the home position source on the newer command set) of
 * the axis's home search. On the newer command set the speed reaches the card as given on cards
 * that take whole units, as vel_mode on bus axes of type 3, and as 1000 on other axes. A vel_mode
 * that is not finite gives 2 and sends nothing. Older command set: each setting is sent whatever
 * the earlier writes answered (on the 0x7339 platform the first failure ends the call); the
 * newer one stops at the first failure. Returns the first failure. A mode beyond its field (a
 * byte on the older command set; mode + 1 in 16 bits on the newer) or, on the newer command set, an
 * EZ_count (the position source) or an axis beyond its byte gives 2 and sends nothing. On the
 * newer command set the speed needs the axis type, which is asked first: whether the card has the
 * axis is checked after that read, as the newer back-end checks it, so an axis within its byte
 * that the card does not have (not in bus-axis mode) gives 2 after one read; and a card that refuses the 16-bit mode
 * gets the 8-bit one, where a mode + 1 above 255 gives 2 after that refusal. kar_get_homemode: a failed read gives
 * home_dir 1, vel_mode 4294967.295 or 4294967295.0, mode 65534 and EZ_count 255 on the newer command set, and home_dir
 * 0, vel_mode 1.0, mode 255 and EZ_count 65535 on the older command set, and the call returns 0. On the newer command
 * set each output may be null: only the outputs given are filled, and with all of them null the call only checks and
 * logs (0); on the older command set a null output gives 2 with nothing sent. */
MH_API uint16_t kar_set_homemode(uint16_t CardNo, uint16_t axis, uint16_t home_dir, double vel_mode, uint16_t mode,
                                 uint16_t EZ_count);
MH_API uint16_t kar_get_homemode(uint16_t CardNo, uint16_t axis, uint16_t* home_dir, double* vel_mode, uint16_t* mode,
                                 uint16_t* EZ_count);
/* The home input taken from a limit input: type 0 the negative, 1 the positive, 2 the axis's own
 * home input; any other type changes nothing and gives 0. */
MH_API uint16_t kar_set_el_home(uint16_t CardNo, uint16_t axis, uint16_t type);
/* Starts the home search. On bus axes the drive is switched to its homing mode first (a refusal
 * of that switch does not stop the start); an axis that still moves gives 4. */
MH_API uint16_t kar_home_move(uint16_t CardNo, uint16_t axis);
/* Home speed in units: 0 < home_speed <= 4294967 (else 2). Read back in whole units; a failed
 * read gives its status and leaves home_speed as it was. A null home_speed gives 0 and nothing is
 * read. */
MH_API uint16_t kar_set_homespeed_unit(uint16_t CardNo, uint16_t axis, double home_speed);
MH_API uint16_t kar_get_homespeed_unit(uint16_t CardNo, uint16_t axis, double* home_speed);
/* The result of the last home search; a failed read gives its status and leaves state as it was. */
MH_API uint16_t kar_get_home_result(uint16_t CardNo, uint16_t axis, uint16_t* state);
/* Speeds and acceleration times of the search. On a card with the profile command (the newer
 * command set) the setter sends nothing for an axis not below the axis count and gives 0 (in
 * bus-axis mode such an axis is a bus axis the card does not count); the reader gives 2 for it.
 * A card number that no start-up opened gives 2 in both, with nothing sent.
 * Elsewhere the search profile is the axis's profile with Low_Vel as start and stop speed; the
 * older command set holds it as kar_set_profile_unit does there (a maximum above 4,000,000 is
 * cut). The times read back cut to three decimals; a reply without all four values gives 18 and
 * leaves the outputs as they were. Null outputs of the reader are skipped. */
MH_API uint16_t kar_set_home_profile_unit(uint16_t CardNo, uint16_t axis, double Low_Vel, double High_Vel, double Tacc,
                                          double Tdec);
MH_API uint16_t kar_get_home_profile_unit(uint16_t CardNo, uint16_t axis, double* Low_Vel, double* High_Vel,
                                          double* Tacc, double* Tdec);
/* The homing objects of the axis's drive (search speeds and acceleration, whole numbers that fit
 * 32 bits, else 2); the reader gives the acceleration in both Tacc and Tdec. The drive's node is
 * looked up first (command 1022, as fex_get_axis_node_address): a failed lookup ends the call
 * with its status, nothing written to the drive and the reader's outputs as they were. */
MH_API uint16_t kar_set_home_profile_unit_acc(uint16_t CardNo, uint16_t axis, double Low_Vel, double High_Vel,
                                              double Acc);
MH_API uint16_t kar_get_home_profile_unit_acc(uint16_t CardNo, uint16_t axis, double* Low_Vel, double* High_Vel,
                                              double* Tacc, double* Tdec);
/* The position the axis takes at home when enabled. Outputs may be null. */
MH_API uint16_t kar_set_home_position_unit(uint16_t CardNo, uint16_t axis, uint16_t enable, double position);
MH_API uint16_t kar_get_home_position_unit(uint16_t CardNo, uint16_t axis, uint16_t* enable, double* position);
MH_API uint16_t kar_set_home_position(uint16_t CardNo, uint16_t axis, uint16_t enable, double position);
MH_API uint16_t kar_get_home_position(uint16_t CardNo, uint16_t axis, uint16_t* enable, double* position);
/* Logic and filter (whole ms) of the home input. Each setting is sent whatever the earlier writes answered; returns the
 * first failure. kar_get_home_pin_logic: a failed read gives org_logic 255 and filter 255.0, and the call returns 0. */
MH_API uint16_t kar_set_home_pin_logic(uint16_t CardNo, uint16_t axis, uint16_t org_logic, double filter);
MH_API uint16_t kar_get_home_pin_logic(uint16_t CardNo, uint16_t axis, uint16_t* org_logic, double* filter);
/* The shift after homing; the reader gives 0xFFFF for any failure. */
MH_API uint16_t kar_set_home_shift_param(uint16_t CardNo, uint16_t axis, uint16_t shift_mode, double shift);
MH_API uint16_t kar_get_home_shift_param(uint16_t CardNo, uint16_t axis, uint8_t* shift_mode, double* shift);
/* Soft limits of the search; a limit the card does not answer reads -1. */
MH_API uint16_t kar_set_home_soft_limit(uint16_t CardNo, uint16_t axis, int32_t N_limit, int32_t P_limit);
MH_API uint16_t kar_get_home_soft_limit(uint16_t CardNo, uint16_t axis, int32_t* N_limit, int32_t* P_limit);
/* Return from a limit switch during the search: enable is a byte parameter of the card, so a value beyond 255 gives 2
 * and nothing is sent. The reader gives 255 when the card does not answer. */
MH_API uint16_t kar_set_home_el_return(uint16_t CardNo, uint16_t axis, uint16_t enable);
MH_API uint16_t kar_get_home_el_return(uint16_t CardNo, uint16_t axis, uint16_t* enable);
/* Longest travel of each search stage, in pulses or in units. */
MH_API uint16_t kar_set_home_search_limit(uint16_t CardNo, uint16_t axis, uint16_t enable, uint16_t stop_mode,
                                          int32_t limit_length, int32_t org_length, int32_t ez_length);
MH_API uint16_t kar_set_home_search_limit_unit(uint16_t CardNo, uint16_t axis, uint16_t enable, uint16_t stop_mode,
                                               double limit_length, double org_length, double ez_length);
/* The drive object bit that ends the search. Every output of the reader is needed: a null one
 * gives 2 before anything is sent, without a log line. */
MH_API uint16_t kar_set_home_finish_map(uint16_t CardNo, uint16_t axis, uint16_t enable, uint16_t mode, uint16_t index,
                                        uint16_t sub_index, uint16_t bit_index, uint16_t bit_logic);
MH_API uint16_t kar_get_home_finish_map(uint16_t CardNo, uint16_t axis, uint16_t* enable, uint16_t* mode,
                                        uint16_t* index, uint16_t* sub_index, uint16_t* bit_index, uint16_t* bit_logic);
/* Home and EZ latches: the flag and value readers return the value (0 for a bad card number or a
 * failed read); the _unit readers give the position in units. The mode getters read logic, source
 * and enable before they write any: the first failed read is the status, the outputs as they
 * were. Null outputs of the mode getters are skipped. The mode setters check all three values
 * before the first write: an enable, logic or source above 255 gives 2 with nothing sent. */
MH_API uint16_t kar_set_homelatch_mode(uint16_t CardNo, uint16_t axis, uint16_t enable, uint16_t logic,
                                       uint16_t source);
MH_API uint16_t kar_get_homelatch_mode(uint16_t CardNo, uint16_t axis, uint16_t* enable, uint16_t* logic,
                                       uint16_t* source);
MH_API uint16_t kar_get_homelatch_flag(uint16_t CardNo, uint16_t axis);
MH_API uint16_t kar_reset_homelatch_flag(uint16_t CardNo, uint16_t axis);
MH_API int32_t kar_get_homelatch_value(uint16_t CardNo, uint16_t axis);
MH_API uint16_t kar_get_homelatch_value_unit(uint16_t CardNo, uint16_t axis, double* pos);
MH_API uint16_t kar_set_ezlatch_mode(uint16_t CardNo, uint16_t axis, uint16_t enable, uint16_t logic, uint16_t source);
MH_API uint16_t kar_get_ezlatch_mode(uint16_t CardNo, uint16_t axis, uint16_t* enable, uint16_t* logic,
                                     uint16_t* source);
MH_API uint16_t kar_get_ezlatch_flag(uint16_t CardNo, uint16_t axis);
MH_API uint16_t kar_reset_ezlatch_flag(uint16_t CardNo, uint16_t axis);
MH_API int32_t kar_get_ezlatch_value(uint16_t CardNo, uint16_t axis);
MH_API uint16_t kar_get_ezlatch_value_unit(uint16_t CardNo, uint16_t axis, double* pos);
/* ==== end of home search ==== */

/* ==== Rectangle fills and G-code programs ====
 * A rectangle filled by straight list segments: a raster of Count passes (rect_mode 0) or an
 * inward spiral of Count loops (rect_mode 1). The rectangle's corner is the list's position, its
 * first side runs towards Mark_Pos and Target_Pos is the opposite corner (both relative to the
 * list's position unless posi_mode is 1). Two axes exactly (another AxisNum gives 2 with nothing
 * sent); a count below 2 or a rectangle without area draws one line to Target_Pos. A path with a
 * point its lines would refuse gives 2 before any line is added. The call waits for room in the
 * list before every line; 51 when the list stops meanwhile. Cards of the newer command set (not
 * the newest platform): 24.
 * Target_Pos holds 2 entries. Mark_Pos holds 2 entries. AxisList holds AxisNum entries. */
MH_API uint16_t kar_conti_rectangle_move_unit(uint16_t CardNo, uint16_t Crd, uint16_t AxisNum, const uint16_t* AxisList,
                                              const double* Target_Pos, const double* Mark_Pos, int32_t Count,
                                              uint16_t rect_mode, uint16_t posi_mode, int32_t mark);
/* The same fill as one move in a list of its own (opened, started, filled, closed); on the older
 * command set 53 while the coordinate system's list still runs. A rect_mode beyond 0..65535, and
 * one other than 0 and 1 with a Count of 2 or more, gives 2 before anything is sent; so do an
 * AxisNum other than 2, a Target_Pos or Mark_Pos value that is not finite, an axis the card
 * does not have or one given twice (the list's open would refuse it), and on the 0x7339
 * platform a Crd of 16 or more (the list's open takes the number itself). Not logged. On
 * the 0x7339 platform the look-ahead setting goes first, sent whatever the card answers it; a
 * failing step closes the list once more. Target_Pos holds 2 entries. Mark_Pos holds 2 entries.
 * AxisList holds AxisNum entries. */
MH_API uint16_t kar_rectangle_move_unit(uint16_t CardNo, uint16_t Crd, uint16_t AxisNum, const uint16_t* AxisList,
                                        const double* Target_Pos, const double* Mark_Pos, int32_t Count,
                                        int32_t rect_mode, uint16_t posi_mode);
/* Runs the G-code program file FileName on list 0 of the card (axes 0, 1 and 2) in a thread of
 * the library and returns at once: 0 when it started or when the card's program still runs
 * (nothing else started); 2 for a card number above 15, a null name or a name that resolves to
 * no path of at most 255 characters; 65535 when no thread could be started. A bare name is taken
 * from the program's own directory. Blocks end at a carriage return or an N word; G0, G1, G2
 * and G3 add list segments in absolute units, F sets the list speed. Not logged.
 * FileName holds 256 characters. */
MH_API uint16_t kar_nc_program(uint16_t CardNo, const char* FileName);
/* ==== end of rectangle fills and G-code programs ==== */

/* ==== axis parameter files ==== */
/* Applies an axis parameter file (INI, one section "ParaAxis<n>" per axis) through the axis
 * setters, stopping at the first failure: 0, or a numbered code (300 to 317, a setter's base
 * plus its status, 65535 for a missing advanced key). A bare file name is read from the
 * executable's directory; a mapped path over 260 characters gives 2. The _ex form applies the
 * advanced keys, the _address form both steps on the axes whose section exists (317 when their
 * count differs from the card's axis map). The axis's encoder position is read before the
 * settings that may change it and written back after them; neither result is checked, so a
 * failed read writes back what its reader gives on a failure (0 for the read in units).
 * FileName holds 260 characters. */
MH_API uint16_t kar_download_configfile(uint16_t CardNo, const char* FileName);
/* The advanced keys of a card on the newer command set follow the axis type: an axis type that
 * cannot be read is recorded (step 32, code -24) and the load goes on with the next axis.
 * FileName holds 260 characters. */
MH_API uint16_t kar_download_configfile_ex(uint16_t CardNo, const char* FileName);
/* Both steps per section: the encoder position is written back whatever its read answered, and
 * an axis type that cannot be read is recorded (step 32, code -24) and the load goes on with the
 * next axis.
 * FileName holds 260 characters. */
MH_API uint16_t kar_download_configfile_address(uint16_t CardNo, const char* FileName);
/* The last failure of a parameter-file load in this process: axis, step (1 to 32; a load sets it
 * to 0 as it starts on an axis, so a later load that fails in no step reports 0) and code (-1
 * a key missing or not a number, -24 the axis type unreadable, else the setter's status); all 0
 * before any failure. ErrReserved is always 0. Returns 0 (2, writing nothing, when an output is
 * null). */
MH_API uint16_t kar_get_config_error_info(uint16_t CardNo, int32_t* ErrAxis, int32_t* ErrReserved, int32_t* ErrStep,
                                          int32_t* ErrCode);
/* ==== end of axis parameter files ==== */

/* ==== RTCP kinematics and robot arm ==== */
/* The RTCP model the card keeps per coordinate system and its transforms. Vectors hold 3
 * entries, joint directions and positions 5, a workpiece offset 7. A non-finite value gives 2
 * and sends nothing; a getter writes its outputs only on success. */
MH_API uint16_t kar_rtcp_set_kinematic_type(uint16_t CardNo, uint16_t Crd, uint16_t machine_type);
MH_API uint16_t kar_rtcp_get_kinematic_type(uint16_t CardNo, uint16_t Crd, uint16_t* machine_type);
MH_API uint16_t kar_rtcp_set_enable(uint16_t CardNo, uint16_t Crd, uint16_t enable);
MH_API uint16_t kar_rtcp_get_enable(uint16_t CardNo, uint16_t Crd, uint16_t* enable);
MH_API uint16_t kar_rtcp_set_position_type(uint16_t CardNo, uint16_t Crd, uint16_t position_type);
MH_API uint16_t kar_rtcp_get_position_type(uint16_t CardNo, uint16_t Crd, uint16_t* position_type);
/* a_offset holds 3 entries. */
MH_API uint16_t kar_rtcp_set_vector_a(uint16_t CardNo, uint16_t Crd, const double* a_offset);
/* a_offset holds 3 entries. */
MH_API uint16_t kar_rtcp_get_vector_a(uint16_t CardNo, uint16_t Crd, double* a_offset);
/* b_offset holds 3 entries. */
MH_API uint16_t kar_rtcp_set_vector_b(uint16_t CardNo, uint16_t Crd, const double* b_offset);
/* b_offset holds 3 entries. */
MH_API uint16_t kar_rtcp_get_vector_b(uint16_t CardNo, uint16_t Crd, double* b_offset);
/* c_offset holds 3 entries. */
MH_API uint16_t kar_rtcp_set_vector_c(uint16_t CardNo, uint16_t Crd, const double* c_offset);
/* c_offset holds 3 entries. */
MH_API uint16_t kar_rtcp_get_vector_c(uint16_t CardNo, uint16_t Crd, double* c_offset);
MH_API uint16_t kar_rtcp_set_rotate_joint_offset(uint16_t CardNo, uint16_t Crd, double A, double B, double C);
MH_API uint16_t kar_rtcp_get_rotate_joint_offset(uint16_t CardNo, uint16_t Crd, double* A, double* B, double* C);
/* dir holds 5 entries. */
MH_API uint16_t kar_rtcp_set_joints_direction(uint16_t CardNo, uint16_t Crd, const int32_t* dir);
/* dir holds 5 entries. */
MH_API uint16_t kar_rtcp_get_joints_direction(uint16_t CardNo, uint16_t Crd, int32_t* dir);
MH_API uint16_t kar_rtcp_set_tool_length(uint16_t CardNo, uint16_t Crd, double tool);
MH_API uint16_t kar_rtcp_get_tool_length(uint16_t CardNo, uint16_t Crd, double* tool);
MH_API uint16_t kar_rtcp_set_max_rotate_param(uint16_t CardNo, uint16_t Crd, double rotate_speed, double rotate_acc);
MH_API uint16_t kar_rtcp_get_max_rotate_param(uint16_t CardNo, uint16_t Crd, double* rotate_speed, double* rotate_acc);
/* offset holds 7 entries. */
MH_API uint16_t kar_rtcp_set_workpiece_offset(uint16_t CardNo, uint16_t Crd, uint16_t workpiece_index,
                                              const double* offset);
/* offset holds 7 entries. */
MH_API uint16_t kar_rtcp_get_workpiece_offset(uint16_t CardNo, uint16_t Crd, uint16_t workpiece_index, double* offset);
MH_API uint16_t kar_rtcp_set_workpiece_mode(uint16_t CardNo, uint16_t Crd, uint16_t enable, uint16_t workpiece_index);
MH_API uint16_t kar_rtcp_get_workpiece_mode(uint16_t CardNo, uint16_t Crd, uint16_t* enable, uint16_t* workpiece_index);
/* Joint positions to tool positions (the plain form writes no log line) and back.
 * joint_pos holds 5 entries.
 * out holds 5 entries. */
MH_API uint16_t kar_rtcp_kinematics_forward(uint16_t CardNo, uint16_t Crd, const double* joint_pos, double* out);
/* joint_pos holds 5 entries.
 * out holds 5 entries. */
MH_API uint16_t kar_rtcp_kinematics_forward_ex(uint16_t CardNo, uint16_t Crd, const double* joint_pos, double* out);
/* axis_pos holds 5 entries.
 * out holds 5 entries. */
MH_API uint16_t kar_rtcp_kinematics_inverse(uint16_t CardNo, uint16_t Crd, const double* axis_pos, double* out);
/* The encoder (actual) or command positions of AxisNum axes (1 to 5, else 2) as joints, the
 * rest 0, through the forward transform.
 * AxisList holds AxisNum entries.
 * actual_pos holds 5 entries. */
MH_API uint16_t kar_rtcp_get_actual_pos(uint16_t ConnectNo, uint16_t Crd, uint16_t AxisNum, const uint16_t* AxisList,
                                        double* actual_pos);
/* AxisList holds AxisNum entries.
 * command_pos holds 5 entries. */
MH_API uint16_t kar_rtcp_get_command_pos(uint16_t ConnectNo, uint16_t Crd, uint16_t AxisNum, const uint16_t* AxisList,
                                         double* command_pos);
/* Rod length and switch of a rotation axis's transform. */
MH_API uint16_t kar_rtcp_rotation_axis_transform_param(uint16_t CardNo, uint16_t axis, double rod_len);
MH_API uint16_t kar_rtcp_get_rotation_axis_transform_param(uint16_t CardNo, uint16_t axis, double* rod_len);
MH_API uint16_t kar_rtcp_rotation_axis_transform_enable(uint16_t CardNo, uint16_t axis, uint16_t enable);
MH_API uint16_t kar_rtcp_get_rotation_axis_transform_enable(uint16_t CardNo, uint16_t axis, uint16_t* enable);
/* Set-up from measured points (five coordinates each): P eight linear points, A three points
 * turning the first rotary axis, C three turning c; Crd 0 to 7 (else 2). A non-finite entry in
 * P, A or C gives 2 before any direction is tested (nothing sent, no diagnostic line), in the
 * three set-up calls. Joint directions first
 * (a failure gives 4 for x, 1 for y, 2 for z, 3 for the rotary joints), then the rotation
 * centres (points on a line give 65535); the card is written only when all were found. A
 * machine type that cannot be read counts as 0 (first rotary axis a; type 2 means b). The
 * directions and the vectors are each written whatever the earlier requests answered; returns
 * the first failure, the type reads included.
 * P holds 40 entries.
 * A holds 15 entries.
 * C holds 15 entries. */
MH_API uint16_t kar_rtcp_configure_by_points(uint16_t CardNo, int32_t Crd, const double* P, const double* A,
                                             const double* C);
/* The joint directions alone, found as kar_rtcp_configure_by_points finds them: the points are
 * compared, not sent; the card gets the five directions they give (1 or -1 each).
 * P holds 40 entries.
 * A holds 15 entries.
 * C holds 15 entries. */
MH_API uint16_t kar_rtcp_configure_dir_by_points(uint16_t CardNo, int32_t Crd, const double* P, const double* A,
                                                 const double* C);
/* The set-up's results without writing to the card. A machine type that cannot be read gives
 * its read's status with the outputs as they were.
 * P holds 40 entries.
 * A holds 15 entries.
 * C holds 15 entries.
 * dir holds 5 entries.
 * vector1 holds 3 entries.
 * vector2 holds 3 entries. */
MH_API uint16_t kar_rtcp_calc_by_points(uint16_t CardNo, int32_t Crd, const double* P, const double* A, const double* C,
                                        int32_t* dir, double* vector1, double* vector2);
/* An RTCP parameter file (INI: "Overall", "AxisSet", "Point0" to "Point13"): equivalents, machine
 * type, enable, tool length, joint offsets, then the set-up from its points. A value missing,
 * not a number or too large for its integer gives 88. A setting the card refuses ends the load
 * with its status; the set-up writes every part and returns its first failure, as
 * kar_rtcp_configure_by_points does. A bare name is read from the executable's directory; a
 * mapped path over 260 characters gives 2. FileName holds 260 characters. */
MH_API uint16_t kar_rtcp_download_configfile(uint16_t CardNo, const char* FileName);
/* Robot arm of a coordinate system; the card runs the kinematics. Parameter sets hold 6 values,
 * calibration sets 9, frames 16, teach points 3. At most 7 joints in a configuration and 6 in a
 * move (else 2). The readers write their outputs only on success: a reply too short for all
 * their fields gives 18 and leaves every output as it was.
 * joint_list holds joint_num entries.
 * set_a holds 6 entries.
 * set_b holds 6 entries.
 * set_c holds 6 entries.
 * set_d holds 6 entries. */
MH_API uint16_t kar_set_robot_config(uint16_t CardNo, uint16_t Crd, uint16_t robot_type, uint16_t elbow,
                                     uint16_t joint_num, const uint16_t* joint_list, const double* set_a,
                                     const double* set_b, const double* set_c, const double* set_d);
/* joint_list holds 7 entries.
 * set_a holds 6 entries.
 * set_b holds 6 entries.
 * set_c holds 6 entries.
 * set_d holds 6 entries. */
MH_API uint16_t kar_get_robot_config(uint16_t CardNo, uint16_t Crd, uint16_t* robot_type, uint16_t* elbow,
                                     uint16_t* joint_num, uint16_t* joint_list, double* set_a, double* set_b,
                                     double* set_c, double* set_d);
MH_API uint16_t kar_set_robot_enable(uint16_t CardNo, uint16_t Crd, uint16_t user_crd, uint16_t tool_crd,
                                     uint16_t enable);
/* joint_list holds joint_num entries.
 * target holds joint_num entries. */
MH_API uint16_t kar_robot_ptp_move(uint16_t CardNo, uint16_t Crd, uint16_t joint_num, const uint16_t* joint_list,
                                   const double* target);
MH_API uint16_t kar_get_robot_sts(uint16_t CardNo, uint16_t Crd, uint16_t* complete, uint16_t* user_crd,
                                  uint16_t* tool_crd, uint16_t* enable);
/* pos holds 6 entries. */
MH_API uint16_t kar_get_robot_pos(uint16_t CardNo, uint16_t Crd, double* pos);
/* set_a holds 6 entries.
 * set_b holds 6 entries.
 * set_c holds 6 entries.
 * set_d holds 6 entries. */
MH_API uint16_t kar_set_robot_kinematics_calib(uint16_t CardNo, uint16_t Crd, const double* set_a, const double* set_b,
                                               const double* set_c, const double* set_d);
/* set_a holds 6 entries.
 * set_b holds 6 entries.
 * set_c holds 6 entries.
 * set_d holds 6 entries. */
MH_API uint16_t kar_get_robot_kinematics_calib(uint16_t CardNo, uint16_t Crd, double* set_a, double* set_b,
                                               double* set_c, double* set_d);
/* pose1 holds 6 entries.
 * pose2 holds 6 entries.
 * pose3 holds 6 entries.
 * pose4 holds 6 entries.
 * pose5 holds 6 entries.
 * pose6 holds 6 entries.
 * pose7 holds 6 entries.
 * pose8 holds 6 entries.
 * pose9 holds 6 entries.
 * set1 holds 9 entries.
 * set2 holds 9 entries.
 * set3 holds 9 entries. */
MH_API uint16_t kar_robot_kinematics_calib(uint16_t CardNo, uint16_t Crd, const double* pose1, const double* pose2,
                                           const double* pose3, const double* pose4, const double* pose5,
                                           const double* pose6, const double* pose7, const double* pose8,
                                           const double* pose9, const double* set1, const double* set2,
                                           const double* set3);
/* matrix holds 16 entries. */
MH_API uint16_t kar_set_robot_user_coordinate(uint16_t CardNo, uint16_t Crd, uint16_t user_crd, uint16_t complete,
                                              const double* matrix);
/* matrix holds 16 entries. */
MH_API uint16_t kar_get_robot_user_coordinate(uint16_t CardNo, uint16_t Crd, uint16_t user_crd, uint16_t* complete,
                                              double* matrix);
/* point1 holds 3 entries.
 * point2 holds 3 entries.
 * point3 holds 3 entries. */
MH_API uint16_t kar_robot_user_coordinate(uint16_t CardNo, uint16_t Crd, uint16_t user_crd, const double* point1,
                                          const double* point2, const double* point3);
/* matrix holds 16 entries. */
MH_API uint16_t kar_set_robot_tool_coordinate(uint16_t CardNo, uint16_t Crd, uint16_t tool_crd, uint16_t complete,
                                              const double* matrix);
/* matrix holds 16 entries. */
MH_API uint16_t kar_get_robot_tool_coordinate(uint16_t CardNo, uint16_t Crd, uint16_t tool_crd, uint16_t* complete,
                                              double* matrix);
/* pose1 holds 6 entries.
 * pose2 holds 6 entries.
 * pose3 holds 6 entries.
 * pose4 holds 6 entries.
 * pose5 holds 6 entries.
 * pose6 holds 6 entries.
 * pose7 holds 6 entries.
 * pose8 holds 6 entries.
 * pose9 holds 6 entries. */
MH_API uint16_t kar_robot_tool_coordinate(uint16_t CardNo, uint16_t Crd, uint16_t tool_crd, const double* pose1,
                                          const double* pose2, const double* pose3, const double* pose4,
                                          const double* pose5, const double* pose6, const double* pose7,
                                          const double* pose8, const double* pose9);
/* pose holds 6 entries. */
MH_API uint16_t kar_robot_workspace_detect(uint16_t CardNo, uint16_t Crd, const double* pose);
/* ==== end of RTCP kinematics and robot arm ==== */

/* ==== Host-built helices and segments with a host-fitted ramp ====
 * kar_helix_move_unit runs a plane spiral of 2 x max(Circle, 1) - 1 half circles from StartPos to
 * TargetPos (first two axes; the other axes in proportion) as a list of its own: open, segments,
 * start, close, up to the first failing step (Crd above 15: 2). Its half circles are checked
 * against the list's origin, which the open sets: a spiral they refuse gives 2 after the open, and
 * nothing else is sent (an Arc_Dir beyond its byte gives 2 before it). kar_conti_helix_move_unit adds the
 * same segments to an open list. The _unit1 segments (older command set; 24 on the newer set)
 * fit the acceleration time to the segment's length at MaxVel from Taccdec, set the list
 * profile and the S-curve time Tspara (a Tspara of 0 or less is sent as 0 ms), then add the
 * segment, each step once the list has room.
 * mode and helix_mode are not used. */
/* AxisList, StartPos and TargetPos hold AxisNum entries. */
MH_API uint16_t kar_helix_move_unit(uint16_t CardNo, uint16_t Crd, uint16_t AxisNum, const uint16_t* AxisList,
                                    const double* StartPos, const double* TargetPos, uint16_t Arc_Dir, int32_t Circle,
                                    uint16_t mode);
/* The plane spiral of qxtob_conti_helix_move_unit (card_models.h) added to the list: a room that
 * cannot be read counts as none, so the run state is then asked after the first half circle.
 * Each half circle is one list segment sent in turn: a large Circle makes as many requests. Its
 * checks come before the room is asked (an Arc_Dir beyond its byte: 2, nothing sent). Its half
 * circles travel as qxtob_conti_helix_move_unit's: a StratPos or TargetPos beyond a 32-bit float
 * goes out in them as 64-bit floats on the 7339 platform.
 * AxisList, StratPos and TargetPos hold AxisNum entries. */
MH_API uint16_t kar_conti_helix_move_unit(uint16_t CardNo, uint16_t Crd, uint16_t AxisNum, const uint16_t* AxisList,
                                          const double* StratPos, const double* TargetPos, uint16_t Arc_Dir,
                                          int32_t Circle, uint16_t helix_mode, int32_t mark);
/* AxisList and pPosList hold AxisNum entries.
 * The ramp is fitted to the segment on the host, with the S-curve time Tspara (a Tspara of 0 or
 * less is sent as 0 ms). */
MH_API uint16_t kar_conti_line_unit1(uint16_t CardNo, uint16_t Crd, uint16_t AxisNum, const uint16_t* AxisList,
                                     const double* pPosList, uint16_t posi_mode, int32_t mark, double MaxVel,
                                     double Taccdec, double Tspara);
/* AxisList, Target_Pos and Cen_Pos hold AxisNum entries.
 * The ramp is fitted to the segment on the host, with the S-curve time Tspara (a Tspara of 0 or
 * less is sent as 0 ms). */
MH_API uint16_t kar_conti_arc_move_center_unit1(uint16_t CardNo, uint16_t Crd, uint16_t AxisNum,
                                                const uint16_t* AxisList, const double* Target_Pos,
                                                const double* Cen_Pos, uint16_t Arc_Dir, int32_t Circle,
                                                uint16_t posi_mode, int32_t mark, double MaxVel, double Taccdec,
                                                double Tspara);
/* AxisList and Target_Pos hold AxisNum entries.
 * The ramp is fitted to the segment on the host, with the S-curve time Tspara (a Tspara of 0 or
 * less is sent as 0 ms). */
MH_API uint16_t kar_conti_arc_move_radius_unit1(uint16_t CardNo, uint16_t Crd, uint16_t AxisNum,
                                                const uint16_t* AxisList, const double* Target_Pos, double Arc_Radius,
                                                uint16_t Arc_Dir, int32_t Circle, uint16_t posi_mode, int32_t mark,
                                                double MaxVel, double Taccdec, double Tspara);
/* AxisList, Target_Pos and Mid_Pos hold AxisNum entries.
 * The ramp is fitted to the segment on the host, with the S-curve time Tspara (a Tspara of 0 or
 * less is sent as 0 ms). */
MH_API uint16_t kar_conti_arc_move_3points_unit1(uint16_t CardNo, uint16_t Crd, uint16_t AxisNum,
                                                 const uint16_t* AxisList, const double* Target_Pos,
                                                 const double* Mid_Pos, int32_t Circle, uint16_t posi_mode,
                                                 int32_t mark, double MaxVel, double Taccdec, double Tspara);
/* ==== end of host-built helices ==== */

#endif
