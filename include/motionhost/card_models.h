/* motionhost: card model back-ends (q7216_* older command set, q9623_* newer command set and bus
 * cards, q9647_* and q8153_* register access, q6399_* and q6271_* model variants). Card numbers
 * are 0..15; a number above 15 gives 9 from calls that return a status and 0 from calls that
 * return a value, unless stated. */
#ifndef MOTIONHOST_CARD_MODELS_H
#define MOTIONHOST_CARD_MODELS_H

#include "motionhost/export.h"

/* ---- Start-up, close and reset ---- */

/* The PCI start-up without the card mutex step: the number of PCI cards, 0 when there is none or
 * a card cannot be identified, -1 - n when two cards (or a PCI card and an Ethernet card) carry
 * card number n. */
MH_API int16_t q7216_board_init_ex(void);
/* The same for the 0x6399 and 0x6271 models. */
MH_API int16_t q6399_board_init_ex(void);
MH_API int16_t q6271_board_init_ex(void);
/* Starts the one PCI card switched to card_no: the number of PCI cards on the bus, 0 when no card
 * carries that number or it cannot be identified. */
MH_API int16_t q7216_one_board_init(uint16_t card_no);
/* Stops the axes of every PCI card and closes the devices. 0. */
MH_API uint16_t q7216_board_close(void);
/* Stops and closes one PCI card; it stays on the card list. 0. */
MH_API uint16_t q7216_one_board_close(uint16_t card_no);
/* Pulses the reset register of one card, or of every card of the model (card_no 255): 0; 102 no
 * card found or the cards do not open; 110 a reset register that does not take its value. */
MH_API uint16_t q7216_board_reset(uint16_t card_no);
MH_API uint16_t q6399_board_reset(uint16_t card_no);
MH_API uint16_t q6271_board_reset(uint16_t card_no);
/* Card resets by command: soft (80, also named Q9647_CardPara_Init), cool (82), original (115). */
MH_API uint16_t q7216_soft_reset(uint16_t card_no);
MH_API uint16_t Q9647_CardPara_Init(uint16_t card_no);
MH_API uint16_t q9623_cool_reset(uint16_t card_no);
MH_API uint16_t q9623_original_reset(uint16_t card_no);
/* Writes the restore word of every card of the bus: 0; 102 no card found. */
MH_API uint16_t q9623_Original_Reset(void);

/* ---- Card list and identity ---- */

/* The card list: its length and, for each entry, card type and card number; any pointer may be
 * null. types holds 16 entries. numbers holds 16 entries. 0. */
MH_API uint16_t q7216_get_CardIdList(uint16_t* count, uint32_t* types, uint16_t* numbers);
/* Appends n entries (a null array leaves that field of the new entries as it was): 0; 2 when the
 * list would grow past 16 entries. */
MH_API uint16_t q7216_add_CardIdList(uint16_t n, const uint32_t* types, const uint16_t* numbers);
MH_API uint16_t q7216_reset_CardIdList(void);
/* The number on the card's switch (0..7). */
MH_API uint16_t q7216_get_card_ID(uint16_t card_no);
/* The switch state (high nibble of the switch byte). */
MH_API uint16_t q7216_get_sw_state(uint16_t card_no);
/* The hardware id (0 when it cannot be read). */
MH_API uint32_t q7216_get_card_version(uint16_t card_no);
/* Firmware type and version: the status of the type query (see the reference). */
MH_API uint16_t q7216_get_card_soft_version(uint16_t card_no, uint32_t* firmware_type, uint32_t* firmware_version);
/* 20240124. */
MH_API uint32_t q7216_get_lib_version(void);
/* The client id (command 72), 0 when it cannot be read. */
MH_API uint16_t q7216_get_client_ID(uint16_t card_no);
/* The axis count of the card. */
MH_API uint32_t q7216_get_total_axes(uint16_t card_no);
/* The coordinate-system count (command 71), 2 when it cannot be read. */
MH_API uint16_t q7216_get_total_liners(uint16_t card_no);
/* The number of start-up runs. */
MH_API int32_t q7216_get_num(void);
MH_API uint16_t q7216_set_num(int32_t num);
/* The card count the start-up recorded in card 0's record. */
MH_API int32_t q7216_get_card_num(void);
MH_API uint16_t q7216_test_software(uint16_t card_no, uint16_t value0, uint16_t value1, uint16_t value2,
                                    uint16_t value3);
MH_API uint16_t q7216_test_hardware(uint16_t card_no);
/* 1 when the card's firmware version (major, minor, patch) is at least `required`, else 0 (also
 * for a bad card number or a null pointer). */
MH_API uint16_t QXKARCheckFirewaveVersion(uint16_t card_no, const uint32_t required[3]);
/* Capability checks: 1 supported, 0 not, 9 card number above 15. */
MH_API uint16_t q7216_pwm_valid(uint16_t card_no);
MH_API uint16_t q7216_can_io_valid(uint16_t card_no);
MH_API uint16_t q7216_home_latch_valid(uint16_t card_no);
MH_API uint16_t q7216_conti_liner_valid(uint16_t card_no);

/* ---- Registers of the 0x9647 family (window 2, or window 0 on 4 MB cards) ----
 * Readers return the value, 0 for a bad card number, a card that is not open or a register
 * outside the card's window; writers return 0, 9 for a bad card number, 1 for a card that is not
 * open, 2 for a register outside the window. Axes are looked up in the bus-axis map. */
MH_API uint32_t q9647_read_inbit_bar2(uint16_t card_no, uint16_t bitno);
MH_API uint32_t q9647_read_inport_bar2(uint16_t card_no, uint16_t portno);
MH_API uint16_t q9647_write_outbit_bar2(uint16_t card_no, uint16_t bitno, uint16_t on_off);
MH_API uint32_t q9647_read_outbit_bar2(uint16_t card_no, uint16_t bitno);
MH_API uint16_t q9647_write_outport_bar2(uint16_t card_no, uint16_t portno, uint32_t value);
MH_API uint32_t q9647_read_outport_bar2(uint16_t card_no, uint16_t portno);
MH_API int32_t q9647_get_position_bar2(uint16_t card_no, uint16_t axis);
MH_API int32_t q9647_get_encoder_bar2(uint16_t card_no, uint16_t axis);
MH_API int32_t q9647_get_speed_bar2(uint16_t card_no, uint16_t axis);
MH_API int32_t q9647_get_target_position_bar2(uint16_t card_no, uint16_t axis);
MH_API uint32_t q9647_axis_io_status_bar2(uint16_t card_no, uint16_t axis);
MH_API uint32_t q9647_get_axis_errcode_bar2(uint16_t card_no, uint16_t axis);

/* ---- Registers of the 0x8153 family (window 2) ----
 * The bit calls address port 0 (bit mod 32). Status and value conventions as above. */
MH_API uint32_t q8153_read_inbit(uint16_t card_no, uint16_t bitno);
MH_API uint32_t q8153_read_inport(uint16_t card_no, uint16_t portno);
MH_API uint16_t q8153_write_outbit(uint16_t card_no, uint16_t bitno, uint16_t on_off);
MH_API uint32_t q8153_read_outbit(uint16_t card_no, uint16_t bitno);
MH_API uint16_t q8153_write_outport(uint16_t card_no, uint16_t portno, uint32_t value);
MH_API uint32_t q8153_read_outport(uint16_t card_no, uint16_t portno);
MH_API int32_t q8153_get_position(uint16_t card_no, uint16_t axis);
MH_API int32_t q8153_get_encoder(uint16_t card_no, uint16_t axis);
MH_API uint32_t q8153_axis_io_status(uint16_t card_no, uint16_t axis);

/* ==== Single-axis motion, positions, encoders, speeds and units ====
 * Every call checks the card number first (9, or 0 from calls that return a value) and the axis
 * against the card's axis count and the host's per-axis tables (2, or 0). Distances and
 * positions without "_unit" are pulses; "_unit" calls take user units (older cards: x the
 * axis's pulse equivalent, rounded half away from zero; newer cards: thousandths of a unit; the
 * 0x7339 platform: units as they are). A value that does not fit its field on the card gives 2
 * and nothing is sent. An axis still moving gives 4 where a call changes a move. */

/* 1 when the axis is idle, 0 while it moves or when it cannot be read. */
MH_API uint8_t q7216_check_done(uint16_t card_no, uint16_t axis);
/* Decelerating and immediate stop of one axis. Both return 0 once card and axis pass, whatever
 * the card answered: callers rely on a stop never failing. `unused` is not used. */
MH_API uint16_t q7216_decel_stop(uint16_t card_no, uint16_t axis, double unused);
MH_API uint16_t q7216_imd_stop(uint16_t card_no, uint16_t axis);
/* Immediate stop of every axis of the card: the card's status. */
MH_API uint16_t q7216_emg_stop(uint16_t card_no);
MH_API uint16_t q9623_emg_stop(uint16_t card_no);

/* Point moves in pulses (posi_mode 0 relative, 1 absolute; any other mode starts the prepared
 * move without a distance). A relative move of 0, or an absolute one to where the axis is, sends
 * nothing and gives 0. On a newer-command-set card `dist` is in whole units. */
MH_API uint16_t q7216_pmove(uint16_t card_no, uint16_t axis, int32_t dist, uint16_t posi_mode);
/* The same with the deceleration (and S-curve time for the s forms) of the axis's last profile. */
MH_API uint16_t q7216_t_pmove(uint16_t card_no, uint16_t axis, int32_t dist, uint16_t posi_mode);
MH_API uint16_t q7216_s_pmove(uint16_t card_no, uint16_t axis, int32_t dist, uint16_t posi_mode);
MH_API uint16_t q7216_ex_t_pmove(uint16_t card_no, uint16_t axis, int32_t dist, uint16_t posi_mode);
MH_API uint16_t q7216_ex_s_pmove(uint16_t card_no, uint16_t axis, int32_t dist, uint16_t posi_mode);
/* Point moves in units. The q7216 forms convert for the card's command set (the t/s/ex forms
 * truncate instead of rounding); q9623 sends thousandths (450/451), q7339 units (450/451 and
 * 702/703). q9623 and q7339 give 1 for a posi_mode other than 0 or 1. */
MH_API uint16_t q7216_pmove_unit(uint16_t card_no, uint16_t axis, double dist, uint16_t posi_mode);
MH_API uint16_t q7216_t_pmove_unit(uint16_t card_no, uint16_t axis, double dist, uint16_t posi_mode);
MH_API uint16_t q7216_s_pmove_unit(uint16_t card_no, uint16_t axis, double dist, uint16_t posi_mode);
MH_API uint16_t q7216_ex_t_pmove_unit(uint16_t card_no, uint16_t axis, double dist, uint16_t posi_mode);
MH_API uint16_t q7216_ex_s_pmove_unit(uint16_t card_no, uint16_t axis, double dist, uint16_t posi_mode);
MH_API uint16_t q9623_pmove_unit(uint16_t card_no, uint16_t axis, double dist, uint16_t posi_mode);
MH_API uint16_t q7339_pmove_unit(uint16_t card_no, uint16_t axis, double dist, uint16_t posi_mode);
MH_API uint16_t q7339_pmove_new(uint16_t card_no, uint16_t axis, double dist, uint16_t posi_mode);

/* Velocity moves: dir 1 positive, 0 negative. */
MH_API uint16_t q7216_vmove(uint16_t card_no, uint16_t axis, uint16_t dir);
MH_API uint16_t q9623_vmove(uint16_t card_no, uint16_t axis, uint16_t dir);

/* Speed change of a running move. q7216_change_speed (and its unit form) sets the direction by
 * the sign of the speed and returns 0 once card and axis pass, whatever the card answered:
 * callers rely on it. The q9623 forms return the card's status. */
MH_API uint16_t q7216_change_speed(uint16_t card_no, uint16_t axis, double new_speed, double change_time);
MH_API uint16_t q9623_change_speed(uint16_t card_no, uint16_t axis, double new_speed, double change_time);
MH_API uint16_t q7216_change_speed_unit(uint16_t card_no, uint16_t axis, double new_speed, double change_time);
MH_API uint16_t q9623_change_speed_unit(uint16_t card_no, uint16_t axis, double new_speed, double change_time);
MH_API uint16_t q7216_change_speed_unit_new(uint16_t card_no, uint16_t axis, double new_speed, double change_time);
MH_API uint16_t q7216_change_speed_new(uint16_t card_no, uint16_t axis, double new_speed, double change_time);
MH_API uint16_t q7216_change_speed_unit_acc(uint16_t card_no, uint16_t axis, double new_speed, double acc);
MH_API uint16_t q7216_change_speed_acc(uint16_t card_no, uint16_t axis, double new_speed, double acc);

/* New target of a running move: 22 when the card refuses it (the axis does not move). */
MH_API uint16_t q7216_update_target_position(uint16_t card_no, uint16_t axis, int64_t value, uint16_t unused);
MH_API uint16_t q7216_update_target_position_unit(uint16_t card_no, uint16_t axis, double new_pos);
/* Target reset of a running move: 22 for an idle axis, with nothing sent. */
MH_API uint16_t q7216_reset_target_position(uint16_t card_no, uint16_t axis, int64_t value, uint16_t posi_mode);
MH_API uint16_t q7216_reset_target_position_unit(uint16_t card_no, uint16_t axis, double new_pos);
MH_API uint16_t q7216_reset_target_position_new(uint16_t card_no, uint16_t axis, double value, uint16_t unused);
MH_API uint16_t q7216_reset_target_position_unit_new(uint16_t card_no, uint16_t axis, double value, uint16_t unused);

/* Command position: pulses (newer cards: thousandths), 0 when it cannot be read. */
MH_API int64_t q7216_get_position(uint16_t card_no, uint16_t axis);
MH_API int64_t q9862_get_position(uint16_t card_no, uint16_t axis);
MH_API int64_t q7216_get_position_bar2(uint16_t card_no, uint16_t axis);
/* Position in units, rounded to thousandths: the status of the read. One value; axis 255 (like
 * any axis not below the card's axis count) gives 2. */
MH_API uint16_t q7216_get_position_unit(uint16_t card_no, uint16_t axis, double* pos);
/* One value; axis 255 gives 2. */
MH_API uint16_t q9862_get_position_unit(uint16_t card_no, uint16_t axis, double* pos);
/* One value; axis 255 gives 2. */
MH_API uint16_t q7216_get_position_unit_bar2(uint16_t card_no, uint16_t axis, double* pos);

/* Encoder count, 0 when it cannot be read (q7339_get_encoder gives 9 for a card number above 15). */
MH_API int64_t q7216_get_encoder(uint16_t card_no, uint16_t axis);
MH_API int32_t q9862_get_encoder(uint16_t card_no, uint16_t axis);
MH_API int32_t q7339_get_encoder(uint16_t card_no, uint16_t axis);
MH_API int32_t q7216_get_encoder_bar2(uint16_t card_no, uint16_t axis);
/* Encoder in units. One value; axis 255 gives 2. */
MH_API uint16_t q7216_get_encoder_unit(uint16_t card_no, uint16_t axis, double* pos);
/* One value; axis 255 gives 2. */
MH_API uint16_t q9862_get_encoder_unit(uint16_t card_no, uint16_t axis, double* pos);
/* One value; axis 255 gives 2. */
MH_API uint16_t q7216_get_encoder_unit_bar2(uint16_t card_no, uint16_t axis, double* pos);
/* Axis 255 fills one value per axis. pos holds 128 entries. */
MH_API uint16_t q9623_get_encoder_unit(uint16_t card_no, uint16_t axis, double* pos);
/* Setting the encoder of a moving axis gives 4 (axis 8 is never tested). */
MH_API uint16_t q7216_set_encoder(uint16_t card_no, uint16_t axis, int64_t value);
MH_API uint16_t q7216_set_encoder_unit(uint16_t card_no, uint16_t axis, double value);
/* The 0x7339 platform only: 24 and nothing sent on other cards. */
MH_API uint16_t q7216_set_position_new(uint16_t card_no, uint16_t axis, double value);
MH_API uint16_t q7216_set_encoder_new(uint16_t card_no, uint16_t axis, double value);

/* Target position: pulses (q9623: whole units), 0 when it cannot be read. */
MH_API int32_t q7216_get_target_position(uint16_t card_no, uint16_t axis);
MH_API int32_t q9623_get_target_position(uint16_t card_no, uint16_t axis);
/* Target(s) in units; axis 255 fills one value per axis. target holds 128 entries. Returns 0 after
 * a command read, whatever it gave (the values are then 0); the read's status on the 0x7339
 * platform. */
MH_API uint16_t q9623_get_target_positionEx(uint16_t card_no, uint16_t axis, double* target);

/* Current speed: pulses per second (q9623: the card's raw word), 0 when it cannot be read. */
MH_API double q7216_read_current_speed(uint16_t card_no, uint16_t axis);
MH_API double q9623_read_current_speed(uint16_t card_no, uint16_t axis);
/* Speed in units per second. One value; axis 255 gives 2. */
MH_API uint16_t q7216_read_current_speed_unit(uint16_t card_no, uint16_t axis, double* speed);
/* Axis 255 fills one value per axis. speed holds 128 entries. */
MH_API uint16_t q9623_read_current_speed_unit(uint16_t card_no, uint16_t axis, double* speed);
/* One value: the speed of the axis, 0 for axis 255 (that request is sent, its answer not kept). */
MH_API uint16_t q9623_read_current_speed_new(uint16_t card_no, uint16_t axis, double* speed);
/* The axis's run mode (command 190): the status of the query. One value; axis 255 gives 2. */
MH_API uint16_t q7216_get_run_mode(uint16_t card_no, uint16_t axis, int16_t* mode);

/* Pulse equivalent (pulses per unit). An equivalent of 0 or less met by a unit call is replaced
 * by 1.0 and stored. Setting it on a card that keeps it while the axis runs gives 22; q9623_set_equiv
 * gives 22 for an axis that is not idle (also for a bad card or axis number). A value that is not
 * finite gives 2; the q7216 forms give 2 for an axis from 128 (the host keeps no entry), the unit
 * calls use 1.0 for such a bus axis. */
MH_API uint16_t q7216_get_equiv(uint16_t card_no, uint16_t axis, double* equiv);
/* One value; axis 255 gives 2. */
MH_API uint16_t q9623_get_equiv(uint16_t card_no, uint16_t axis, double* equiv);
MH_API uint16_t q7216_set_equiv(uint16_t card_no, uint16_t axis, double equiv);
MH_API uint16_t q9623_set_equiv(uint16_t card_no, uint16_t axis, double equiv);

/* Position-error factor (at least 0.01) and band kept on the host for the done-with-position
 * checks; a factor whose integer part is -255, or a band of -255, leaves that value unchanged.
 * A value that is not finite gives 2, and so does an axis from 128 (the host keeps no entry). */
MH_API uint16_t q7216_set_PosError(uint16_t card_no, uint16_t axis, double factor, int32_t band);
/* One factor and one band; axis 255 gives 2. */
MH_API uint16_t q7216_get_PosError(uint16_t card_no, uint16_t axis, double* factor, int32_t* band);
MH_API uint16_t q7216_set_PosErrorUnit(uint16_t card_no, uint16_t axis, double factor, double band);
MH_API uint16_t q7216_get_PosErrorUnit(uint16_t card_no, uint16_t axis, double* factor, double* band);

/* Handwheel encoder value. The getters return 0 (the value is 0 when it cannot be read). */
MH_API uint16_t q9623_get_handwheel_encoder_unit(uint16_t card_no, uint16_t axis, double* pos);
/* One value; axis 255 gives 2. */
MH_API uint16_t q9623_get_handwheel_encoder_unit_ex(uint16_t card_no, uint16_t axis, double* pos);
MH_API uint16_t q9623_set_handwheelencoder_unit(uint16_t card_no, uint16_t axis, double pos);
MH_API uint16_t q9623_set_handwheelencoder_unit_ex(uint16_t card_no, uint16_t axis, double pos);
/* ==== end of single-axis motion ==== */


/* ==== Position setters of the card interface ====
 * q7216_set_position: 4 (and a diagnostic line) while the axis moves; otherwise command 13 in
 * pulses (older cards) or thousandths (newer cards). q7216_set_position_unit converts units
 * (older: x the repaired pulse equivalent; newer: x 1000; both rounded half away from zero) or,
 * on the 0x7339 platform, sends them as they are. */
MH_API uint16_t q7216_set_position(uint16_t card_no, uint16_t axis, int64_t position);
MH_API uint16_t q7216_set_position_unit(uint16_t card_no, uint16_t axis, double pos);
/* ==== end of the position setters ==== */


/* ==== Speed profiles of an axis ====
 * Start, maximum and stop speeds, acceleration and deceleration as times (s) or rates, and the
 * S-curve smoothing time. Every call checks the card number (9) and the axis (2); a value that is
 * not finite gives 2 and nothing is sent; an axis still moving gives 4. The setters keep a host
 * copy of the profile (not in bus-axis mode; the q7339 form always), which the cached point moves
 * use. The q7216 forms write parameters (a maximum below 1 gives 2, above 4,000,000 is cut, times
 * below 0.001 s count as 0.001 s); the q9623 forms send one record (f32 or f64 values by the
 * card's firmware), whose rate and new forms refuse a maximum of 0 or less with 2. Readers give
 * times cut to three decimals (at least 0.001 s) and write only the outputs given. */
MH_API uint16_t q7216_set_profile(uint16_t card_no, uint16_t axis, double min_vel, double max_vel, double tacc,
                                  double tdec, double stop_vel);
MH_API uint16_t q7216_set_profile_unit(uint16_t card_no, uint16_t axis, double min_vel, double max_vel, double tacc,
                                       double tdec, double stop_vel);
/* Rates and jerks; the smoothing time follows from them (at most 500 ms). */
MH_API uint16_t q7216_set_profile_extern(uint16_t card_no, uint16_t axis, double min_vel, double max_vel, double acc,
                                         double dec, double ajerk, double djerk, double stop_vel);
MH_API uint16_t q7216_set_profile_acc(uint16_t card_no, uint16_t axis, double min_vel, double max_vel, double acc,
                                      double dec, double stop_vel);
/* The 0x7339 platform keeps the values as whole numbers, unscaled; q7339_get_profile_acc reads
 * them back the same way. */
MH_API uint16_t q7339_set_profile_acc(uint16_t card_no, uint16_t axis, double min_vel, double max_vel, double acc,
                                      double dec, double stop_vel);
MH_API uint16_t q9623_set_profile_unit(uint16_t card_no, uint16_t axis, double min_vel, double max_vel, double tacc,
                                       double tdec, double stop_vel);
MH_API uint16_t q9623_set_profile_new(uint16_t card_no, uint16_t axis, double min_vel, double max_vel, double tacc,
                                      double tdec, double stop_vel);
MH_API uint16_t q9623_set_profile_unit_acc(uint16_t card_no, uint16_t axis, double min_vel, double max_vel,
                                           double acc, double dec, double stop_vel);
MH_API uint16_t q7216_get_profile(uint16_t card_no, uint16_t axis, double* min_vel, double* max_vel, double* tacc,
                                  double* tdec, double* stop_vel);
MH_API uint16_t q7216_get_profile_unit(uint16_t card_no, uint16_t axis, double* min_vel, double* max_vel,
                                       double* tacc, double* tdec, double* stop_vel);
/* Returns the status of the smoothing-time read. */
MH_API uint16_t q7216_get_profile_extern(uint16_t card_no, uint16_t axis, double* min_vel, double* max_vel,
                                         double* acc, double* dec, double* ajerk, double* djerk, double* stop_vel);
MH_API uint16_t q7216_get_profile_acc(uint16_t card_no, uint16_t axis, double* min_vel, double* max_vel, double* acc,
                                      double* dec, double* stop_vel);
MH_API uint16_t q7339_get_profile_acc(uint16_t card_no, uint16_t axis, double* min_vel, double* max_vel, double* acc,
                                      double* dec, double* stop_vel);
MH_API uint16_t q9623_get_profile_unit(uint16_t card_no, uint16_t axis, double* min_vel, double* max_vel,
                                       double* tacc, double* tdec, double* stop_vel);
MH_API uint16_t q9623_get_profile_new(uint16_t card_no, uint16_t axis, double* min_vel, double* max_vel, double* tacc,
                                      double* tdec, double* stop_vel);
MH_API uint16_t q9623_get_profile_unit_acc(uint16_t card_no, uint16_t axis, double* min_vel, double* max_vel,
                                           double* acc, double* dec, double* stop_vel);
/* S-curve smoothing in ms, at most 500. */
MH_API uint16_t q7216_set_smoothtime(uint16_t card_no, uint16_t axis, uint32_t time_ms);
MH_API uint16_t q7216_get_smoothtime(uint16_t card_no, uint16_t axis, uint32_t* time_ms);
/* Smoothing in seconds (its absolute value, at most 1 s); s_mode is not used. */
MH_API uint16_t q9623_set_s_profile(uint16_t card_no, uint16_t axis, uint16_t s_mode, double s_para);
MH_API uint16_t q9623_get_s_profile(uint16_t card_no, uint16_t axis, uint16_t s_mode, double* s_para);
MH_API uint16_t q7158_set_s_profile(uint16_t card_no, uint16_t axis, uint16_t s_mode, double s_para);
/* Smoothing time (ms) of a coordinate system: 2 for one the card does not have. */
MH_API uint16_t q9623_set_smoothtime_multicoor(uint16_t card_no, uint16_t crd, int32_t time_ms);
MH_API uint16_t q9623_get_smoothtime_multicoor(uint16_t card_no, uint16_t crd, uint32_t* time_ms);
/* ==== end of the speed profiles ==== */


/* ==== Axis tuning and service settings ====
 * Card number above 15: 9 (value readers: 0); axis not below the card's axis count: 2. Single
 * value getters return 0 once the checks pass; a value the card could not give reads as the
 * parameter layer's failure value (-1, or 4294967295 read as unsigned). A value that is not
 * finite gives 2 and nothing is sent. */
/* Backlash in pulses (parameter 2), its time in seconds (sent as ms, absolute value), in units
 * (f32), and the newer form in units (parameter 400). */
MH_API uint16_t q7216_set_backlash(uint16_t card_no, uint16_t axis, int32_t backlash);
MH_API uint16_t q7216_get_backlash(uint16_t card_no, uint16_t axis, int32_t* backlash);
MH_API uint16_t q7216_set_backlashTime(uint16_t card_no, uint16_t axis, double backlash_time);
MH_API uint16_t q7216_get_backlashTime(uint16_t card_no, uint16_t axis, double* backlash_time);
MH_API uint16_t q7216_set_backlash_unit(uint16_t card_no, uint16_t axis, double backlash);
MH_API uint16_t q7216_get_backlash_unit(uint16_t card_no, uint16_t axis, double* backlash);
MH_API uint16_t q7216_set_backlash_new(uint16_t card_no, uint16_t axis, double backlash);
/* The status of the read. */
MH_API uint16_t q7216_get_backlash_new(uint16_t card_no, uint16_t axis, double* backlash);
/* Position-loop values 1 to 7 (1-3 x 10000, 4-5 x 256, 6-7 whole); the first failing write is
 * returned. */
MH_API uint16_t q7216_set_pid(uint16_t card_no, uint16_t axis, double p1, double p2, double p3, double p4, double p5,
                              double p6, double p7);
MH_API uint16_t q7216_get_pid(uint16_t card_no, uint16_t axis, double* p1, double* p2, double* p3, double* p4,
                              double* p5, double* p6, double* p7);
/* PID auto-adjust over `count` samples (at most 5000; axis at most 127): the recorded blocks are
 * read with the two data calls below, which stop at the block count - 1 or the last block. */
MH_API uint16_t q7216_pid_adjust_start(uint16_t card_no, uint16_t value, uint16_t axis, int32_t count, int32_t fourth,
                                       int32_t fifth);
/* 1 while the card reports the run active, else 0. */
MH_API uint8_t q7216_pid_adjust_state(uint16_t card_no);
MH_API uint16_t q7216_get_pid_adjust_mode(uint16_t card_no, int32_t* first, double* second, int32_t* third);
/* One recorded sample (velocities and the position error in units, not thousandths). */
typedef struct q7216_motion_data_record {
    int32_t Time;
    int32_t CommandPos;
    double CommandVel;
    int32_t CommandAcc;
    int32_t FpgaPos;
    double FpgaVel;
    int32_t EncoderPos;
    double ErrorPos;
} q7216_motion_data_record;
/* The recorded data as text, one line per block after a header line; the file is replaced.
 * Reads at most 259 characters of path (a longer or null path gives 2; a file that cannot be
 * opened gives 2). 2103 when the card sends a block out of order (its line is written). */
MH_API uint16_t q7216_get_data_to_file(uint16_t card_no, const char* path);
/* The recorded data into the caller's records, at the index of each block. records holds n entries.
 * n of 0 or less, or no array, gives 2; a block past n records ends the read with 100 (nothing is
 * written past them); 2103 for a block out of order. */
MH_API uint16_t q7216_get_data_to_buffer(uint16_t card_no, int32_t n, q7216_motion_data_record* records);
/* Window-0 registers: the address time (byte 460) and speed `index` (464 + 4 x index); 0 for a
 * bad card number. */
MH_API uint32_t q7216_get_address_time(uint16_t card_no);
MH_API uint32_t q7216_get_address_speed(uint16_t card_no, uint16_t index);
/* Speed limit (x 1000), acceleration limit and even time (s) of an axis or coordinate system; a
 * value whose whole number does not fit 32 bits gives 2. The axis getter reports the fixed
 * ceilings 2,000,000 and 200,000,000. */
MH_API uint16_t q7216_set_profile_limit(uint16_t card_no, uint16_t axis, double max_vel, double max_acc,
                                        double even_time);
MH_API uint16_t q7216_get_profile_limit(uint16_t card_no, uint16_t axis, double* max_vel, double* max_acc);
MH_API uint16_t q7216_set_vector_profile_limit(uint16_t card_no, uint16_t crd, double max_vel, double max_acc,
                                               double even_time);
MH_API uint16_t q7216_get_vector_profile_limit(uint16_t card_no, uint16_t crd, double* max_vel, double* max_acc,
                                               double* even_time);
/* Move curve (mode, time in s) of an axis or, after the axes, a coordinate system: 2 for an
 * index beyond both (and, for q7216_get_move_curve, for a card number above 15). */
MH_API uint16_t q7216_get_move_curve(uint16_t card_no, uint16_t index, int16_t* mode, double* time);
MH_API uint16_t q7216_get_move_vector_curve(uint16_t card_no, uint16_t crd, int16_t* mode, double* time);
/* Counter source (parameter 113); outside bus-axis mode 2 for a card of more than 128 axes. */
MH_API uint16_t q7216_set_count_source(uint16_t card_no, uint16_t axis, uint16_t source);
MH_API uint16_t q7216_get_count_source(uint16_t card_no, uint16_t axis, uint16_t* source);
/* Trace switch (parameter 123). */
MH_API uint16_t q7216_set_trace(uint16_t card_no, uint16_t index, uint16_t value);
MH_API uint16_t q7216_get_trace(uint16_t card_no, uint16_t index, int16_t* value);
/* Trace samples (at most 10). first holds 10 entries. second holds 10 entries. */
MH_API uint16_t q7216_read_trace_data(uint16_t card_no, uint8_t a, uint8_t b, int32_t* count, double* first,
                                      double* second, int32_t* extra);
/* a holds capacity entries. b holds capacity entries. count gets the card's sample count. */
MH_API uint16_t q9623_read_trace_data(uint16_t card_no, uint16_t index, uint16_t unused, uint32_t capacity, double* a,
                                      double* b, int32_t* count);
/* Progress 0..1 of the running file or firmware transfer; 9.0 for a card number above 15. */
MH_API float q9623_GetProgress(uint16_t card_no);
/* S-curve deceleration shape (ratio 0..1, above 1 taken as 1, below 0 gives 2) and switch (0..15)
 * of axis_id = card x 128 + axis; 2 for a card above 15 or an axis the card does not have. The
 * setters return 0 whatever the card answered; the shape getter reports 0.0. */
MH_API uint16_t q7216_set_s_down_profile(uint16_t axis_id, double ratio);
MH_API uint16_t q7216_get_s_down_profile(uint16_t axis_id, double* ratio);
MH_API uint16_t q7216_set_SCurveSwitch(uint16_t axis_id, uint16_t on_off);
MH_API uint16_t q7216_get_SCurveSwitch(uint16_t axis_id, int16_t* on_off);
/* Soft limits: 2 when enabled with n_limit not below p_limit, 4 while the axis moves. The q7216
 * form sends pulses (the 0x7339 platform: one request in units, command 477); the q9623 form
 * sends thousandths. */
MH_API uint16_t q7216_config_softlimit(uint16_t card_no, uint16_t axis, uint16_t enable, uint16_t source_sel,
                                       uint16_t sl_action, int32_t n_limit, int32_t p_limit);
MH_API uint16_t q9623_config_softlimit(uint16_t card_no, uint16_t axis, uint16_t enable, uint16_t source_sel,
                                       uint16_t sl_action, int32_t n_limit, int32_t p_limit);
/* ==== end of the axis tuning and service settings ==== */


/* ==== Retired card calls ====
 * Names kept for applications written against older releases: each takes any arguments, does
 * nothing (no card is touched, no output written, nothing logged) and returns 0. */
#define MH_CARD_RETIRED_NAMES(X) \
    X(q7216_axis_status) X(q7216_conti_get_outbit_space) X(q7216_get_buffer) X(q7216_get_debug_mode) \
    X(q7216_read_inbit_virtual) X(q7216_set_debug_mode) X(q7216_simultaneous_stop) \
    X(kar_conti_arc_3points_unit_ex) X(kar_conti_arc_center_unit_ex) X(kar_conti_arc_radius_unit_ex) \
    X(kar_conti_fast_unit_ex) X(kar_conti_get_lookahead_space_ex) X(kar_conti_get_mode) \
    X(kar_conti_helix_3points_unit_ex) X(kar_conti_helix_center_unit_ex) X(kar_conti_helix_radius_unit_ex) \
    X(kar_conti_line_unit_ex) X(kar_conti_lookahead_finished_ex) X(kar_conti_restrain_speed) \
    X(kar_conti_set_lookahead_param_ex) X(kar_conti_set_mode) X(kar_conti_spiral_unit_ex)
#define MH_CARD_DECLARE_RETIRED(name) MH_API uint16_t name(uint16_t card_no, ...);
MH_CARD_RETIRED_NAMES(MH_CARD_DECLARE_RETIRED)
#undef MH_CARD_DECLARE_RETIRED
/* ==== end of the retired card calls ==== */

#endif
