/* motionhost: card model back-ends (q7216_* older command set, q9623_* newer command set and bus
 * cards, q9647_* and q8153_* register access, q6399_* and q6271_* model variants).
 *
 * Rules that hold for every call of this header; a call's own comment states only what goes
 * beyond them.
 * - A call returns 0 on success, unless its comment says it returns a value.
 * - Card numbers are 0..15. A number above 15 gives 9 from a call that returns a status and 0
 *   from a call that returns a value, unless its comment names another value; it is checked
 *   before any record is read or anything is sent.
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
 *   (255, 0xFFFF, -1, 4294967296.0), that value is what a failed read hands back and the call
 *   returns 0, as it states.
 * - A count above the most a call takes, where the call gives 2 for it, is tested before the
 *   entries it names: 2, whatever the reply carries.
 * - A count the card reports beyond what the caller's array or a host table holds gives 100
 *   where the call says so: the places are filled, and a call that hands back a count hands back
 *   the card's.
 * - A reply longer than what the call reads is read as far as it needs.
 * - The card answers with a 32-bit status word. A word above 0xFFFF, which no 16-bit status can
 *   carry, is returned as 65535 (0xFFFF): the call has failed, as with any other card status, and
 *   writes no output beyond a value it sets before the exchange.
 * - A few back-ends write a line of their own to the card call log (under the log mode of
 *   kar_set_debug_mode, kar.h) or to the diagnostic log; none records a call time. */
#ifndef MOTIONHOST_CARD_MODELS_H
#define MOTIONHOST_CARD_MODELS_H

#include "motionhost/export.h"

/* ---- Start-up, close and reset ---- */

/* The PCI start-up without the card mutex step: the number of PCI cards, 0 when there is none or
 * a card cannot be identified, -1 - n when two cards (or a PCI card and an Ethernet card) carry
 * card number n. When no PCI card is found or opened, the card list and the cards attached over
 * Ethernet stay as they were (one attached but not listed stays unlisted). After a card that
 * cannot be identified or a number carried twice, the PCI cards opened are closed, the card list
 * is emptied and the cards attached over Ethernet are listed again. A card answering 17 to the
 * information query (command 1043) is taken as one of the older command set, as one answering
 * 24. */
MH_API int16_t q7216_board_init_ex(void);
/* The PCI start-up of the 0x6399 and 0x6271 models: the number of their cards, 0 when there is
 * none or a card cannot be identified, -1 - n when two of them carry card number n. The card list
 * then holds their cards alone: the cards attached over Ethernet are not listed again, and after
 * a card that cannot be identified or a number carried twice the list is left empty. Finding no
 * card leaves the card list as it was. */
MH_API int16_t q6399_board_init_ex(void);
MH_API int16_t q6271_board_init_ex(void);
/* Starts the one PCI card switched to card_no: the number of PCI cards on the bus, 0 when no card
 * carries that number or it cannot be identified. Every call is counted as a start-up and scans
 * the bus, a card_no above 15 too (no card answers to it: every card opened is closed again). A
 * card whose information record reports CRC mode is asked with a CRC from that record on. */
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
 * list would grow past 16 entries. types and numbers hold n entries. */
MH_API uint16_t q7216_add_CardIdList(uint16_t n, const uint32_t* types, const uint16_t* numbers);
MH_API uint16_t q7216_reset_CardIdList(void);
/* The number on the card's switch (0..7). */
MH_API uint16_t q7216_get_card_ID(uint16_t card_no);
/* The switch state (high nibble of the switch byte). */
MH_API uint16_t q7216_get_sw_state(uint16_t card_no);
/* The hardware id (0 when it cannot be read). */
MH_API uint32_t q7216_get_card_version(uint16_t card_no);
/* Firmware type and version. The version is read first and the type word whatever the version
 * read answered; returns the type query's status (on a legacy card then the hardware id's, read
 * after it). firmware_version is written only when its own read succeeded, firmware_type only
 * with status 0. */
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
 * open, 2 for a register outside the window. Axes are looked up in the bus-axis map. Input
 * ports are numbered 0 to 255: the input readers take the port number (bitno / 32 for a bit)
 * modulo 256. */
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
 * The bit calls address port 0 (bit mod 32); q8153_read_inport takes the port modulo 256. Status
 * and value conventions as above. */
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
 * the card answered: callers rely on a stop never failing. `unused` is not read: unused passes
 * NaN and infinities. */
MH_API uint16_t q7216_decel_stop(uint16_t card_no, uint16_t axis, double unused);
MH_API uint16_t q7216_imd_stop(uint16_t card_no, uint16_t axis);
/* Immediate stop of every axis of the card: the card's status. */
MH_API uint16_t q7216_emg_stop(uint16_t card_no);
MH_API uint16_t q9623_emg_stop(uint16_t card_no);

/* Point moves in pulses (posi_mode 0 relative, 1 absolute; any other mode starts the prepared
 * move without a distance). A relative move of 0, or an absolute one to where the axis is, sends
 * nothing and gives 0. On a newer-command-set card `dist` is in whole units. A position that
 * cannot be read counts as 0 for that test. */
MH_API uint16_t q7216_pmove(uint16_t card_no, uint16_t axis, int32_t dist, uint16_t posi_mode);
/* The same with the deceleration (and S-curve time for the s forms) of the axis's last profile;
 * a kept deceleration whose whole part is negative or beyond 32 bits gives 2 with nothing sent.
 * A done test that cannot be read counts as moving: 4 (the ex forms read the position for their
 * diagnostic line first). The deceleration and the S-curve time are sent whatever the card
 * answers (a card that lacks either still moves), then the move; its status is returned. A
 * position that cannot be read counts as 0 for the nothing-to-move test. */
MH_API uint16_t q7216_t_pmove(uint16_t card_no, uint16_t axis, int32_t dist, uint16_t posi_mode);
MH_API uint16_t q7216_s_pmove(uint16_t card_no, uint16_t axis, int32_t dist, uint16_t posi_mode);
MH_API uint16_t q7216_ex_t_pmove(uint16_t card_no, uint16_t axis, int32_t dist, uint16_t posi_mode);
MH_API uint16_t q7216_ex_s_pmove(uint16_t card_no, uint16_t axis, int32_t dist, uint16_t posi_mode);
/* Point moves in units. The q7216 forms convert for the card's command set (the t/s/ex forms
 * truncate instead of rounding); q9623 sends thousandths (450/451), q7339 units (450/451 and
 * 702/703). q9623 and q7339 give 1 for a posi_mode other than 0 or 1. q9623_pmove_unit checks
 * that the thousandths fit 64 bits before its done test (2, nothing sent). The q7216 unit forms
 * run as the pulse forms: a position that cannot be read counts as 0 for the nothing-to-move
 * test, and the t/s/ex forms send the deceleration and the S-curve time whatever the card
 * answers, then the move. */
MH_API uint16_t q7216_pmove_unit(uint16_t card_no, uint16_t axis, double dist, uint16_t posi_mode);
MH_API uint16_t q7216_t_pmove_unit(uint16_t card_no, uint16_t axis, double dist, uint16_t posi_mode);
MH_API uint16_t q7216_s_pmove_unit(uint16_t card_no, uint16_t axis, double dist, uint16_t posi_mode);
MH_API uint16_t q7216_ex_t_pmove_unit(uint16_t card_no, uint16_t axis, double dist, uint16_t posi_mode);
MH_API uint16_t q7216_ex_s_pmove_unit(uint16_t card_no, uint16_t axis, double dist, uint16_t posi_mode);
MH_API uint16_t q9623_pmove_unit(uint16_t card_no, uint16_t axis, double dist, uint16_t posi_mode);
MH_API uint16_t q7339_pmove_unit(uint16_t card_no, uint16_t axis, double dist, uint16_t posi_mode);
MH_API uint16_t q7339_pmove_new(uint16_t card_no, uint16_t axis, double dist, uint16_t posi_mode);

/* Velocity moves: dir 1 positive, 0 negative. q7216_vmove starts nothing when the card refuses
 * the direction, and returns that status. q9623_vmove: a done test that cannot be read counts as
 * moving: 4, after the position is read for the diagnostic line. */
MH_API uint16_t q7216_vmove(uint16_t card_no, uint16_t axis, uint16_t dir);
MH_API uint16_t q9623_vmove(uint16_t card_no, uint16_t axis, uint16_t dir);

/* Speed change of a running move. q7216_change_speed (and its unit form) sets the direction by
 * the sign of the speed; a direction the card refuses ends the call with its status, the speed
 * unchanged. Otherwise it returns 0 whatever the card answered to the speed change: callers rely
 * on it. The q9623 forms return the card's status. */
MH_API uint16_t q7216_change_speed(uint16_t card_no, uint16_t axis, double new_speed, double change_time);
MH_API uint16_t q9623_change_speed(uint16_t card_no, uint16_t axis, double new_speed, double change_time);
MH_API uint16_t q7216_change_speed_unit(uint16_t card_no, uint16_t axis, double new_speed, double change_time);
MH_API uint16_t q9623_change_speed_unit(uint16_t card_no, uint16_t axis, double new_speed, double change_time);
MH_API uint16_t q7216_change_speed_unit_new(uint16_t card_no, uint16_t axis, double new_speed, double change_time);
MH_API uint16_t q7216_change_speed_new(uint16_t card_no, uint16_t axis, double new_speed, double change_time);
MH_API uint16_t q7216_change_speed_unit_acc(uint16_t card_no, uint16_t axis, double new_speed, double acc);
MH_API uint16_t q7216_change_speed_acc(uint16_t card_no, uint16_t axis, double new_speed, double acc);

/* New target of a running move: 22 when the card refuses it (the axis does not move), after the
 * position is read for the diagnostic log. */
MH_API uint16_t q7216_update_target_position(uint16_t card_no, uint16_t axis, int64_t value, uint16_t unused);
/* The _unit forms of the target setters give 2 for a new_pos that is not finite, nothing sent.
 * Off the 0x7339 platform an update the card refuses gives 22 after the position is read for the
 * diagnostic log. */
MH_API uint16_t q7216_update_target_position_unit(uint16_t card_no, uint16_t axis, double new_pos);
/* Target reset of a running move: 22 for an idle axis, with nothing sent. The _new forms send
 * value as it is, a 64-bit float (a value that is not finite gives 2 before the idle test). A
 * done test that cannot be read counts as moving, so the reset is sent. */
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

/* Encoder count, 0 when it cannot be read (q7339_get_encoder gives 9 for a card number above 15,
 * and a count in units truncated, at the nearest end of the 32-bit range beyond it). */
MH_API int64_t q7216_get_encoder(uint16_t card_no, uint16_t axis);
MH_API int32_t q9862_get_encoder(uint16_t card_no, uint16_t axis);
MH_API int32_t q7339_get_encoder(uint16_t card_no, uint16_t axis);
MH_API int32_t q7216_get_encoder_bar2(uint16_t card_no, uint16_t axis);
/* Encoder in units. One value; axis 255 gives 2. */
MH_API uint16_t q7216_get_encoder_unit(uint16_t card_no, uint16_t axis, double* pos);
/* One value; axis 255 gives 2. Off the fast register path a failed read of command 12 gives its
 * status and leaves pos alone. */
MH_API uint16_t q9862_get_encoder_unit(uint16_t card_no, uint16_t axis, double* pos);
/* One value; axis 255 gives 2. */
MH_API uint16_t q7216_get_encoder_unit_bar2(uint16_t card_no, uint16_t axis, double* pos);
/* Axis 255 fills one value per axis. pos holds 128 entries. */
MH_API uint16_t q9623_get_encoder_unit(uint16_t card_no, uint16_t axis, double* pos);
/* Setting the encoder of a moving axis gives 4 (axis 8 is never tested). */
MH_API uint16_t q7216_set_encoder(uint16_t card_no, uint16_t axis, int64_t value);
/* A value that is not finite gives 2 and sends nothing. */
MH_API uint16_t q7216_set_encoder_unit(uint16_t card_no, uint16_t axis, double value);
/* The 0x7339 platform only: 24 and nothing sent on other cards. */
MH_API uint16_t q7216_set_position_new(uint16_t card_no, uint16_t axis, double value);
MH_API uint16_t q7216_set_encoder_new(uint16_t card_no, uint16_t axis, double value);

/* Target position: pulses (q9623: whole units), 0 when it cannot be read. */
MH_API int32_t q7216_get_target_position(uint16_t card_no, uint16_t axis);
MH_API int32_t q9623_get_target_position(uint16_t card_no, uint16_t axis);
/* Target(s) in units; axis 255 fills one value per axis. target holds 128 entries. The values are
 * written only from a read that succeeded. Through command 15 (a newer card off the 0x7339
 * platform without a fast read) a reply short of them gives 18 and any other failed read 0; on
 * the 0x7339 platform a failed read gives its status. */
MH_API uint16_t q9623_get_target_positionEx(uint16_t card_no, uint16_t axis, double* target);

/* Current speed: pulses per second (q9623: the card's raw word), 0 when it cannot be read. Where
 * q7216 reads the axis's run mode first, a run mode that cannot be read counts as 0: the speed is
 * read once and taken as a signed value / 1000. */
MH_API double q7216_read_current_speed(uint16_t card_no, uint16_t axis);
MH_API double q9623_read_current_speed(uint16_t card_no, uint16_t axis);
/* Speed in units per second. One value; axis 255 gives 2. A run mode that cannot be read counts
 * as 0, as in q7216_read_current_speed; the speed read's status is returned. */
MH_API uint16_t q7216_read_current_speed_unit(uint16_t card_no, uint16_t axis, double* speed);
/* Axis 255 fills one value per axis. speed holds 128 entries. */
MH_API uint16_t q9623_read_current_speed_unit(uint16_t card_no, uint16_t axis, double* speed);
/* One value: the speed of the axis. For axis 255, or an axis beyond the card's axis count, the
 * request is sent and its answer not kept: the speed is 0 whatever the reply's length, once the
 * card accepts the request (its status otherwise, the speed left as it was). */
MH_API uint16_t q9623_read_current_speed_new(uint16_t card_no, uint16_t axis, double* speed);
/* The axis's run mode (command 190): the status of the query, mode written only when it is 0.
 * One value; axis 255 gives 2. */
MH_API uint16_t q7216_get_run_mode(uint16_t card_no, uint16_t axis, int16_t* mode);

/* Pulse equivalent (pulses per unit). An equivalent of 0 or less met by a unit call is replaced
 * by 1.0 and stored, unless the call refuses its arguments (2): a refused call stores nothing. Setting it on a card
 * that keeps it while the axis runs gives 22; q9623_set_equiv gives 22 for an axis that is not idle (also for a bad
 * card or axis number). A value that is not finite, or beyond the f32 the card keeps, gives 2 before the run-mode or
 * done query, with nothing sent; the q7216 forms give 2 for an axis from 128 (the host keeps no entry), the unit calls
 * use 1.0 for such a bus axis. q7216_get_equiv reads it from a card that keeps it (parameter 106) and hands back the
 * host's copy on the others; a failed read gives its status and leaves equiv and the host's copy alone. */
MH_API uint16_t q7216_get_equiv(uint16_t card_no, uint16_t axis, double* equiv);
/* One value; axis 255 gives 2. q7216_set_equiv on a card that keeps the equivalent reads the
 * axis's run mode first: a run mode that cannot be read counts as 0 (idle), and the value is
 * sent. */
MH_API uint16_t q9623_get_equiv(uint16_t card_no, uint16_t axis, double* equiv);
MH_API uint16_t q7216_set_equiv(uint16_t card_no, uint16_t axis, double equiv);
MH_API uint16_t q9623_set_equiv(uint16_t card_no, uint16_t axis, double equiv);

/* Position-error factor (at least 0.01) and band kept on the host for the done-with-position
 * checks; a factor whose integer part is -255, or a band of -255, leaves that value unchanged.
 * A value that is not finite gives 2, and so does an axis from 128 (the host keeps no entry). */
MH_API uint16_t q7216_set_PosError(uint16_t card_no, uint16_t axis, double factor, int32_t band);
/* One factor and one band (truncated; a band set beyond the 32-bit range reads as its nearest
 * end); axis 255 gives 2. */
MH_API uint16_t q7216_get_PosError(uint16_t card_no, uint16_t axis, double* factor, int32_t* band);
MH_API uint16_t q7216_set_PosErrorUnit(uint16_t card_no, uint16_t axis, double factor, double band);
MH_API uint16_t q7216_get_PosErrorUnit(uint16_t card_no, uint16_t axis, double* factor, double* band);

/* Handwheel encoder value. The getters return 0 (the value is 0 when it cannot be read). A failed
 * read gives pos 0.0, and the call returns 0. */
MH_API uint16_t q9623_get_handwheel_encoder_unit(uint16_t card_no, uint16_t axis, double* pos);
/* One value; axis 255 gives 2. A failed read gives pos 0.0, and the call returns 0. */
MH_API uint16_t q9623_get_handwheel_encoder_unit_ex(uint16_t card_no, uint16_t axis, double* pos);
MH_API uint16_t q9623_set_handwheelencoder_unit(uint16_t card_no, uint16_t axis, double pos);
MH_API uint16_t q9623_set_handwheelencoder_unit_ex(uint16_t card_no, uint16_t axis, double pos);
/* ==== handwheel ====
 * Older command set: the input mode and the signed ratio per axis (integer, or with three
 * decimals), the list forms over the axes the handwheel drives (the card-wide mode; at most 8
 * axes), the start, the channel and the filter. Newer command set: one handwheel record with a
 * mode, an axis list and a ratio list (two decimals). Every argument is checked before anything is
 * stopped or written: a ratio of 0 in a list, a ratio that does not fit its field, a mode or
 * channel above 255, a list above 128 axes or naming an axis above 255, or a missing array give 2
 * (and an axis above 255 in the older single-axis getters, before anything is read). The older
 * setters first stop each axis the handwheel drives whatever each stop answers (every axis 0 to 7
 * when their mask cannot be read), except the single-axis ones on cards of types 0x8152, 0x8153,
 * 0x9862 and 0x9A1E off the 0x7339 platform, which stop nothing; then each setter stops at its
 * first failing write. The getters give the status of the first read that fails (older: the input
 * mode, the axis mask, a ratio; newer: the mode, the axis list, the ratios) and then write none of
 * their outputs. Outside the 0x7339 platform the newer list forms send and read only the first
 * ratio. */
MH_API uint16_t q7216_set_handwheel_inmode(uint16_t card_no, uint16_t axis, uint16_t inmode, int32_t multi);
MH_API uint16_t q7216_get_handwheel_inmode(uint16_t card_no, uint16_t axis, uint16_t* inmode, int32_t* multi);
MH_API uint16_t q7216_set_handwheel_inmode_decimals(uint16_t card_no, uint16_t axis, uint16_t inmode, double multi);
MH_API uint16_t q7216_get_handwheel_inmode_decimals(uint16_t card_no, uint16_t axis, uint16_t* inmode, double* multi);
/* The older list setters first stop each axis the handwheel drives whatever each stop answers (every axis 0 to 7 when
 * their mask cannot be read); then they stop at the first failing write. axes holds count entries. multis holds count
 * entries. */
MH_API uint16_t q7216_set_handwheel_inmode_extern(uint16_t card_no, uint16_t inmode, uint16_t count,
                                                  const uint16_t* axes, const int32_t* multis);
/* axes holds 8 entries. multis holds 8 entries. */
MH_API uint16_t q7216_get_handwheel_inmode_extern(uint16_t card_no, uint16_t* inmode, uint16_t* count, uint16_t* axes,
                                                  int32_t* multis);
/* The older list setters first stop each axis the handwheel drives whatever each stop answers (every axis 0 to 7 when
 * their mask cannot be read); then they stop at the first failing write. axes holds count entries. ratios holds count
 * entries. */
MH_API uint16_t q7216_set_handwheel_inmode_extern_decimals(uint16_t card_no, uint16_t inmode, uint16_t count,
                                                           const uint16_t* axes, const double* ratios);
/* axes holds 8 entries. ratios holds 8 entries. */
MH_API uint16_t q7216_get_handwheel_inmode_extern_decimals(uint16_t card_no, uint16_t* inmode, uint16_t* count,
                                                           uint16_t* axes, double* ratios);
MH_API uint16_t q7216_handwheel_move(uint16_t card_no, uint16_t axis);
MH_API uint16_t q7216_handwheel_move_extern(uint16_t card_no);
MH_API uint16_t q7216_set_handwheel_channel(uint16_t card_no, uint16_t channel);
/* A failed read gives channel 255, and the call returns 0. */
MH_API uint16_t q7216_get_handwheel_channel(uint16_t card_no, uint16_t* channel);
MH_API uint16_t q7216_set_handwheel_filter(uint16_t card_no, uint16_t axis, double filter);
/* Parameter 228 as f32; a failed read gives its status and leaves filter alone. */
MH_API uint16_t q7216_get_handwheel_filter(uint16_t card_no, uint16_t axis, double* filter);
/* The handwheel stop is sent first and its answer is not looked at (firmware without it still
 * takes the rest); then the mode, the axis list and the ratio, stopping at the first failure.
 * q9623_get_handwheel_inmode reads the mode and the ratio before it writes either: the first
 * failed read is its status, the outputs as they were. */
MH_API uint16_t q9623_set_handwheel_inmode(uint16_t card_no, uint16_t axis, uint16_t inmode, int32_t multi);
MH_API uint16_t q9623_get_handwheel_inmode(uint16_t card_no, uint16_t axis, uint16_t* inmode, int32_t* multi);
/* axes holds count entries. multis holds count entries. */
MH_API uint16_t q9623_set_handwheel_inmode_extern(uint16_t card_no, uint16_t inmode, uint16_t count,
                                                  const uint16_t* axes, const int32_t* multis);
/* The axis-list read is cut to 128 axes: a card that counts more gives count 128, its first 128
 * axes (and their ratios) and the status of the ratio read, never 100; its own count goes to the
 * diagnostic log. On the 0x7339 platform a ratio is read for each axis of the list; on other
 * cards only the first ratio, into multis[0], also when the axis list is empty.
 * axes holds 128 entries. multis holds 128 entries. */
MH_API uint16_t q9623_get_handwheel_inmode_extern(uint16_t card_no, uint16_t* inmode, uint16_t* count, uint16_t* axes,
                                                  int32_t* multis);
/* The mode of the extra encoder input; a and b may be null. */
MH_API uint16_t q9623_set_handwheel_encode_inmode(uint16_t card_no, uint16_t first, uint16_t second);
MH_API uint16_t q9623_get_handwheel_encode_inmode(uint16_t card_no, uint16_t first, uint16_t* a, uint16_t* b);
/* ==== end of handwheel ==== */
/* ==== end of single-axis motion ==== */

/* ==== Position setters of the card interface ====
 * q7216_set_position: 4 (and a diagnostic line) while the axis moves (a done test that cannot be
 * read counts as moving, and the position for the line is read); otherwise command 13 in
 * pulses (older cards) or thousandths (newer cards). q7216_set_position_unit converts units
 * (older: x the repaired pulse equivalent; newer: x 1000; both rounded half away from zero) or,
 * on the 0x7339 platform, sends them as they are; a pos that is not finite gives 2 and sends
 * nothing. */
MH_API uint16_t q7216_set_position(uint16_t card_no, uint16_t axis, int64_t position);
MH_API uint16_t q7216_set_position_unit(uint16_t card_no, uint16_t axis, double pos);
/* ==== end of the position setters ==== */

/* ==== Speed profiles of an axis ====
 * Start, maximum and stop speeds, acceleration and deceleration as times (s) or rates, and the
 * S-curve smoothing time. Every call checks the card number (9) and the axis (2); a value that is
 * not finite gives 2 and nothing is sent; an axis still moving gives 4. The setters keep a host
 * copy of the profile (not in bus-axis mode; the q7339 form always), which the cached point moves
 * use. The q7216 forms write parameters (a maximum below 1 gives 2, above 4,000,000 is cut, times
 * below 0.001 s count as 0.001 s); start and stop speeds above the maximum are lowered to it, and
 * where the rate a time gives (speed change / time) is below 1 the start or stop speed is the
 * maximum. The rate forms (_acc, _extern, q7339) take rates below 1 as 1 and hold the maximum
 * to 1..4,000,000. The q9623 forms send one record (f32 or f64 values by the card's firmware),
 * whose rate and new forms refuse a maximum of 0 or less with 2; the f32 record lowers start
 * and stop speeds above the maximum to it. Every value is checked before the done test: one the
 * parameters cannot carry (a negative speed or rate, one beyond 32 bits in the card's scale) or
 * the f32 record cannot (one beyond an f32) gives 2 and nothing is sent; the records carry
 * negative values as they are given (but for the maximum of the rate and new forms, above).
 * Readers give times cut to three decimals (at least 0.001 s) and write only the outputs given. A
 * done test that cannot be read counts as moving: q7216_set_profile and its unit form look again
 * 1 ms later, the other forms give 4 at once (after the position is read for the diagnostic line
 * where they write one). */
MH_API uint16_t q7216_set_profile(uint16_t card_no, uint16_t axis, double min_vel, double max_vel, double tacc,
                                  double tdec, double stop_vel);
MH_API uint16_t q7216_set_profile_unit(uint16_t card_no, uint16_t axis, double min_vel, double max_vel, double tacc,
                                       double tdec, double stop_vel);
/* Rates and jerks; the smoothing time follows from them (jerks below 1 count as 1; at most
 * 500 ms). As in every rate form, rates below 1 are taken as 1, the maximum is held to
 * 1..4,000,000 and start and stop speeds above the maximum are lowered to it (except by
 * q7216_set_profile_extern on the 0x9A15 and 0x9054 cards, which keeps them as given and sends no
 * smoothing time). A done test that cannot be read counts as moving: 4, after the position is read for the
 * diagnostic line. The smoothing time goes out through q7216_set_smoothtime, whose answer (a 4 or
 * a refusal included) does not stop the profile's parameters. */
MH_API uint16_t q7216_set_profile_extern(uint16_t card_no, uint16_t axis, double min_vel, double max_vel, double acc,
                                         double dec, double ajerk, double djerk, double stop_vel);
MH_API uint16_t q7216_set_profile_acc(uint16_t card_no, uint16_t axis, double min_vel, double max_vel, double acc,
                                      double dec, double stop_vel);
/* The rate form of the 0x7339 platform: rates below 1 are taken as 1, the maximum is held to
 * 1..4,000,000 and start and stop speeds above the maximum are lowered to it. The platform keeps
 * the values as whole numbers, unscaled (truncated); q7339_get_profile_acc reads them back the
 * same way. A value whose whole part does not fit 32 bits gives 2, and nothing is sent (all five
 * are checked before the first). */
MH_API uint16_t q7339_set_profile_acc(uint16_t card_no, uint16_t axis, double min_vel, double max_vel, double acc,
                                      double dec, double stop_vel);
/* The record forms of the newer cards: one record of f32 values, or of f64 values where the
 * card's firmware takes them (q9623_set_profile_new always sends f32). The rate and new forms
 * refuse a maximum of 0 or less with 2; the f32 record lowers start and stop speeds above the
 * maximum to it. */
MH_API uint16_t q9623_set_profile_unit(uint16_t card_no, uint16_t axis, double min_vel, double max_vel, double tacc,
                                       double tdec, double stop_vel);
MH_API uint16_t q9623_set_profile_new(uint16_t card_no, uint16_t axis, double min_vel, double max_vel, double tacc,
                                      double tdec, double stop_vel);
MH_API uint16_t q9623_set_profile_unit_acc(uint16_t card_no, uint16_t axis, double min_vel, double max_vel, double acc,
                                           double dec, double stop_vel);
/* The parameter readers of a profile (q7216_get_profile, _unit, _extern, _acc and
 * q7339_get_profile_acc) read parameters 5, 3, 4, 45 and 62 in turn (and 63 for _extern); the
 * first read that fails ends the call with its status and the outputs as they were. */
MH_API uint16_t q7216_get_profile(uint16_t card_no, uint16_t axis, double* min_vel, double* max_vel, double* tacc,
                                  double* tdec, double* stop_vel);
MH_API uint16_t q7216_get_profile_unit(uint16_t card_no, uint16_t axis, double* min_vel, double* max_vel, double* tacc,
                                       double* tdec, double* stop_vel);
MH_API uint16_t q7216_get_profile_extern(uint16_t card_no, uint16_t axis, double* min_vel, double* max_vel, double* acc,
                                         double* dec, double* ajerk, double* djerk, double* stop_vel);
MH_API uint16_t q7216_get_profile_acc(uint16_t card_no, uint16_t axis, double* min_vel, double* max_vel, double* acc,
                                      double* dec, double* stop_vel);
MH_API uint16_t q7339_get_profile_acc(uint16_t card_no, uint16_t axis, double* min_vel, double* max_vel, double* acc,
                                      double* dec, double* stop_vel);
MH_API uint16_t q9623_get_profile_unit(uint16_t card_no, uint16_t axis, double* min_vel, double* max_vel, double* tacc,
                                       double* tdec, double* stop_vel);
MH_API uint16_t q9623_get_profile_new(uint16_t card_no, uint16_t axis, double* min_vel, double* max_vel, double* tacc,
                                      double* tdec, double* stop_vel);
MH_API uint16_t q9623_get_profile_unit_acc(uint16_t card_no, uint16_t axis, double* min_vel, double* max_vel,
                                           double* acc, double* dec, double* stop_vel);
/* S-curve smoothing in ms, at most 500. A done test that cannot be read counts as moving: 4,
 * after the position is read for the diagnostic line. The smoothing readers (q7216_get_smoothtime,
 * q9623_get_s_profile, q9623_get_smoothtime_multicoor) leave their output as it was when the read
 * fails. */
MH_API uint16_t q7216_set_smoothtime(uint16_t card_no, uint16_t axis, uint32_t time_ms);
MH_API uint16_t q7216_get_smoothtime(uint16_t card_no, uint16_t axis, uint32_t* time_ms);
/* Smoothing in seconds (its absolute value, at most 1 s: above 1 s it is sent as 1000 ms); s_mode
 * is not used. */
MH_API uint16_t q9623_set_s_profile(uint16_t card_no, uint16_t axis, uint16_t s_mode, double s_para);
MH_API uint16_t q9623_get_s_profile(uint16_t card_no, uint16_t axis, uint16_t s_mode, double* s_para);
/* Smoothing in seconds, sent as s_para x 1000 truncated toward zero (no absolute value, no upper
 * limit, the axis not held against the card's axis count); milliseconds beyond 32 bits, or an axis
 * above 255 (the parameter index byte), give 2 with nothing sent. s_mode is not used. */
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
 * (f32), and the newer form in units (parameter 400).
 * q7216_get_backlash: a failed read gives backlash -1, and the call returns 0.
 * q7216_get_backlashTime: a failed read gives backlash_time 4294967.295, and the call returns 0.
 * q7216_get_backlash_unit: a failed read gives backlash 4294967296.0, and the call returns 0. */
MH_API uint16_t q7216_set_backlash(uint16_t card_no, uint16_t axis, int32_t backlash);
MH_API uint16_t q7216_get_backlash(uint16_t card_no, uint16_t axis, int32_t* backlash);
MH_API uint16_t q7216_set_backlashTime(uint16_t card_no, uint16_t axis, double backlash_time);
MH_API uint16_t q7216_get_backlashTime(uint16_t card_no, uint16_t axis, double* backlash_time);
MH_API uint16_t q7216_set_backlash_unit(uint16_t card_no, uint16_t axis, double backlash);
MH_API uint16_t q7216_get_backlash_unit(uint16_t card_no, uint16_t axis, double* backlash);
MH_API uint16_t q7216_set_backlash_new(uint16_t card_no, uint16_t axis, double backlash);
/* The status of the read; a failed read leaves backlash alone. */
MH_API uint16_t q7216_get_backlash_new(uint16_t card_no, uint16_t axis, double* backlash);
/* Position-loop values 1 to 7 (1-3 x 10000, 4-5 x 256, 6-7 whole, truncated into signed 32-bit
 * fields): a value that is not finite or beyond its field gives 2 before the first is written;
 * then they are written in order and the first failing write is returned. No axis-count check: an
 * axis above 255 (the parameter index byte) gives 2, nothing sent (q7216_get_pid likewise).
 * q7216_get_pid: a failed read gives p1 429496.7295, p2 429496.7295, p3 429496.7295, p4
 * 16777215.99609375, p5 16777215.99609375, p6 4294967295.0 and p7 4294967295.0, and the call
 * returns 0. */
MH_API uint16_t q7216_set_pid(uint16_t card_no, uint16_t axis, double p1, double p2, double p3, double p4, double p5,
                              double p6, double p7);
MH_API uint16_t q7216_get_pid(uint16_t card_no, uint16_t axis, double* p1, double* p2, double* p3, double* p4,
                              double* p5, double* p6, double* p7);
/* PID auto-adjust over `count` samples (at most 5000; axis at most 127): the recorded blocks are
 * read with the two data calls below, which stop at the block count - 1 or the last block. count
 * and fourth travel as their magnitudes: -2147483648, whose magnitude does not fit 32 bits, gives 2
 * and nothing is sent or stored. */
MH_API uint16_t q7216_pid_adjust_start(uint16_t card_no, uint16_t value, uint16_t axis, int32_t count, int32_t fourth,
                                       int32_t fifth);
/* 1 while the card reports the run active, else 0. */
MH_API uint8_t q7216_pid_adjust_state(uint16_t card_no);
/* The outputs are written also after a failed read: 0, 0.0 and 0. A reply short of the three
 * values gives 18 and leaves them as they were. */
MH_API uint16_t q7216_get_pid_adjust_mode(uint16_t card_no, int32_t* first, double* second, int32_t* third);
/* One recorded sample (velocities and the position error in units, not thousandths). Declared
 * once, however often the header is read. */
#ifndef MOTIONHOST_Q7216_MOTION_DATA_RECORD
#define MOTIONHOST_Q7216_MOTION_DATA_RECORD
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
#endif
/* The recorded data as text, one line per block after a header line; the file is replaced.
 * Reads at most 259 characters of path (a longer or null path gives 2; a file that cannot be
 * opened gives 2, and so does a missing folder, which is not made). 2103 when the card sends a block out of order (its
 * line is written). path holds 259 characters. */
MH_API uint16_t q7216_get_data_to_file(uint16_t card_no, const char* path);
/* The recorded data into the caller's records, at the index of each block. records holds n entries.
 * n of 0 or less, or no array, gives 2; a block past n records ends the read with 100 (nothing is
 * written past them); 2103 for a block out of order, which is not stored (the records of the blocks
 * before it are filled; none takes that block's values). */
MH_API uint16_t q7216_get_data_to_buffer(uint16_t card_no, int32_t n, q7216_motion_data_record* records);
/* Window-0 registers: the address time (byte 460) and speed `index` (464 + 4 x index); 0 for a
 * bad card number. */
MH_API uint32_t q7216_get_address_time(uint16_t card_no);
MH_API uint32_t q7216_get_address_speed(uint16_t card_no, uint16_t index);
/* Speed limit (x 1000), acceleration limit and even time (s) of an axis or coordinate system; a
 * value whose whole number does not fit 32 bits gives 2. The axis getter reports the fixed
 * ceilings 2,000,000 and 200,000,000.
 * q7216_get_vector_profile_limit: a failed read gives max_vel -0.001, max_acc -1.0 and even_time
 * -0.001, and the call returns 0. */
MH_API uint16_t q7216_set_profile_limit(uint16_t card_no, uint16_t axis, double max_vel, double max_acc,
                                        double even_time);
MH_API uint16_t q7216_get_profile_limit(uint16_t card_no, uint16_t axis, double* max_vel, double* max_acc);
MH_API uint16_t q7216_set_vector_profile_limit(uint16_t card_no, uint16_t crd, double max_vel, double max_acc,
                                               double even_time);
MH_API uint16_t q7216_get_vector_profile_limit(uint16_t card_no, uint16_t crd, double* max_vel, double* max_acc,
                                               double* even_time);
/* Move curve (mode, time in s) of an axis or, after the axes, a coordinate system: 2 for an
 * index beyond both (and, for q7216_get_move_curve, for a card number above 15).
 * A failed read gives mode 255 and time -0.001, and the call returns 0.
 * q7216_get_move_vector_curve: a failed read gives mode 255 and time -0.001, and the call returns
 * 0. */
MH_API uint16_t q7216_get_move_curve(uint16_t card_no, uint16_t index, int16_t* mode, double* time);
MH_API uint16_t q7216_get_move_vector_curve(uint16_t card_no, uint16_t crd, int16_t* mode, double* time);
/* Counter source (parameter 113); outside bus-axis mode 2 for a card of more than 128 axes.
 * q7216_get_count_source: a failed read gives source 255, and the call returns 0. */
MH_API uint16_t q7216_set_count_source(uint16_t card_no, uint16_t axis, uint16_t source);
MH_API uint16_t q7216_get_count_source(uint16_t card_no, uint16_t axis, uint16_t* source);
/* Trace switch (parameter 123). q7216_get_trace: a failed read gives value 255, and the call
 * returns 0. */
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
/* S-curve deceleration shape (ratio 0..1, above 1 taken as 1, below 0 or not finite gives 2) and switch (0..15)
 * of axis_id = card x 128 + axis; 2 for a card above 15 or an axis the card does not have. The
 * setters return 0 whatever the card answered; the shape getter reports 0.0.
 * q7216_get_SCurveSwitch: a failed read gives on_off -1, and the call returns 0. */
MH_API uint16_t q7216_set_s_down_profile(uint16_t axis_id, double ratio);
MH_API uint16_t q7216_get_s_down_profile(uint16_t axis_id, double* ratio);
MH_API uint16_t q7216_set_SCurveSwitch(uint16_t axis_id, uint16_t on_off);
MH_API uint16_t q7216_get_SCurveSwitch(uint16_t axis_id, int16_t* on_off);
/* Soft limits: 2 when enabled with n_limit not below p_limit (q7216_config_softlimit: off the
 * 0x7339 platform only), 4 while the axis moves. The q7216 form sends pulses (the 0x7339 platform:
 * one request in units, command 477, with the limits as given and its status, no order or motion
 * check); the q9623 form sends thousandths. Off the platform the q7216 form writes n_limit,
 * p_limit and sl_action (a failure of each returned), then source_sel, whose answer is not looked
 * at, and enable, whose answer is returned. */
MH_API uint16_t q7216_config_softlimit(uint16_t card_no, uint16_t axis, uint16_t enable, uint16_t source_sel,
                                       uint16_t sl_action, int32_t n_limit, int32_t p_limit);
MH_API uint16_t q9623_config_softlimit(uint16_t card_no, uint16_t axis, uint16_t enable, uint16_t source_sel,
                                       uint16_t sl_action, int32_t n_limit, int32_t p_limit);
/* ==== end of the axis tuning and service settings ==== */

/* ==== Retired card calls ====
 * Names kept for applications written against older releases: each takes any arguments, does
 * nothing (no card is touched, no output written, nothing logged) and returns 0. */
// clang-format off
#define MH_CARD_RETIRED_NAMES(X) \
    X(q7216_axis_status) X(q7216_conti_get_outbit_space) X(q7216_get_buffer) X(q7216_get_debug_mode) \
    X(q7216_read_inbit_virtual) X(q7216_set_debug_mode) X(q7216_simultaneous_stop) \
    X(kar_conti_arc_3points_unit_ex) X(kar_conti_arc_center_unit_ex) X(kar_conti_arc_radius_unit_ex) \
    X(kar_conti_fast_unit_ex) X(kar_conti_get_lookahead_space_ex) X(kar_conti_get_mode) \
    X(kar_conti_helix_3points_unit_ex) X(kar_conti_helix_center_unit_ex) X(kar_conti_helix_radius_unit_ex) \
    X(kar_conti_line_unit_ex) X(kar_conti_lookahead_finished_ex) X(kar_conti_restrain_speed) \
    X(kar_conti_set_lookahead_param_ex) X(kar_conti_set_mode) X(kar_conti_spiral_unit_ex)
// clang-format on
#define MH_CARD_DECLARE_RETIRED(name) MH_API uint16_t name(uint16_t card_no, ...);
MH_CARD_RETIRED_NAMES(MH_CARD_DECLARE_RETIRED)
#undef MH_CARD_DECLARE_RETIRED
/* ==== end of the retired card calls ==== */

/* ==== Coordinate systems and continuous lists of the older command set ====
 * A coordinate system (crd) groups axes that move together. On the older command set the list
 * calls map crd 0, 1, 2, 3 (and 128, 129) onto the card's extended lists 2 to 5; a crd whose
 * low four bits are not below the card's coordinate-system count gives 2. Card numbers above 15
 * give 9 (value readers 0) unless stated. */

/* Configures a coordinate system's axes (distinct, on the card, at most 128): 0, 2 bad crd or
 * axes.
 * axis_list holds count entries. */
MH_API uint16_t q7216_set_crd(uint16_t card_no, uint16_t crd, uint16_t count, const uint16_t* axis_list);
/* The axes of a coordinate system as the card reports them, at most nine.
 * axis_list holds 9 entries. */
MH_API uint16_t q7216_get_crd(uint16_t card_no, uint16_t crd, uint16_t* count, uint16_t* axis_list);
/* Clears a coordinate system's axes; 2 for a bad card or crd. */
MH_API uint16_t q7216_reset_crd(uint16_t card_no, uint16_t crd);
/* The host vector profile used by the host path generators and the corner-speed list; nothing is
 * sent. */
MH_API uint16_t q7216_set_vector_profile(uint16_t card_no, double min_vel, double max_vel, double tacc, double tdec,
                                         double stop_vel);
MH_API uint16_t q7216_get_vector_profile(uint16_t card_no, double* min_vel, double* max_vel, double* tacc, double* tdec,
                                         double* stop_vel);
/* The card's vector speed and acceleration time (or acceleration) of a coordinate system; the
 * first output is not written and may be null.
 * A failed read gives max_vel 4294967.295 and tacc 0.001, and the call returns 0.
 * q7216_get_vector_profile_multicoor_acc: a failed read gives max_vel 4294967.295 and acc
 * 4294967295.0, and the call returns 0. */
MH_API uint16_t q7216_get_vector_profile_multicoor(uint16_t card_no, uint16_t crd, double* unused, double* max_vel,
                                                   double* tacc);
MH_API uint16_t q7216_get_vector_profile_multicoor_acc(uint16_t card_no, uint16_t crd, double* unused, double* max_vel,
                                                       double* acc);
/* The current vector speed of coordinate system 0. */
MH_API double q7216_read_vector_speed(uint16_t card_no);
/* The mark of the running segment of coordinate system 0. */
MH_API int32_t q7216_conti_read_current_mark(uint16_t card_no);
/* 1 when the list of coordinate system 0 has no free entry, else 0. */
MH_API uint16_t q7216_prebuff_status(uint16_t card_no, uint16_t axis);
/* Arc speed limit of a coordinate system; 2 for a bad card or crd. q7216_get_arc_limit: a failed
 * read gives enable 0xFFFF, limit_a 4294967295.0 and limit_b 4294967295.0, and the call returns 0. */
MH_API uint16_t q7216_set_arc_limit(uint16_t card_no, uint16_t crd, uint16_t enable);
MH_API uint16_t q7216_get_arc_limit(uint16_t card_no, uint16_t crd, uint16_t* enable, double* limit_a, double* limit_b);
/* Single moves on coordinate system 0 in pulses (posi_mode 0 relative): 2 while the vector
 * speed of coordinate system 0 is not set.
 * A vector speed that cannot be read counts as set (its failure value is not 0). The open, the
 * segment, the close and the start follow in turn; the first the card refuses ends the call with
 * its answer: a refused segment closes the list once more, and the list is started only after
 * its close. */
MH_API uint16_t q7216_line2(uint16_t card_no, uint16_t axis1, int32_t dist1, uint16_t axis2, int32_t dist2,
                            uint16_t posi_mode);
/* The same on three axes.
 * A vector speed that cannot be read counts as set (its failure value is not 0). The open, the
 * segment, the close and the start follow in turn; the first the card refuses ends the call with
 * its answer: a refused segment closes the list once more, and the list is started only after
 * its close.
 * axis holds 3 entries. */
MH_API uint16_t q7216_line3(uint16_t card_no, const uint16_t* axis, int32_t dist1, int32_t dist2, int32_t dist3,
                            uint16_t posi_mode);
/* The same on axes 0 to 3.
 * A vector speed that cannot be read counts as set (its failure value is not 0). The open, the
 * segment, the close and the start follow in turn; the first the card refuses ends the call with
 * its answer: a refused segment closes the list once more, and the list is started only after
 * its close. */
MH_API uint16_t q7216_line4(uint16_t card_no, int32_t dist1, int32_t dist2, int32_t dist3, int32_t dist4,
                            uint16_t posi_mode);
/* Arcs on coordinate system 0, absolute and relative. An axis or arc_dir above 255 (each travels
 * in a byte) gives 2 before the list is opened.
 * A vector speed that cannot be read counts as set (its failure value is not 0). The open, the
 * segment, the close and the start follow in turn; the first the card refuses ends the call with
 * its answer: a refused segment closes the list once more, and the list is started only after
 * its close.
 * axis, end and centre hold 2 entries. */
MH_API uint16_t q7216_arc_move(uint16_t card_no, const uint16_t* axis, const int32_t* end, const int32_t* centre,
                               uint16_t arc_dir);
/* The same with end and centre relative to the start. A vector speed that cannot be read counts as
 * set (its failure value is not 0); the steps and their refusals as in q7216_arc_move.
 * axis, end and centre hold 2 entries. */
MH_API uint16_t q7216_rel_arc_move(uint16_t card_no, const uint16_t* axis, const int32_t* end, const int32_t* centre,
                                   uint16_t arc_dir);
/* A line in pulses on a coordinate system, opened and started. Every value is checked before the
 * vector speed is read: a coordinate system, count or axis the call refuses, or a posi_mode beyond
 * its byte, gives 2 and nothing is sent.
 * axis_list and dist hold count entries. */
MH_API uint16_t q7216_line_multicoor(uint16_t card_no, uint16_t crd, uint16_t count, const uint16_t* axis_list,
                                     const int32_t* dist, uint16_t posi_mode);
/* An arc in units (at most three axes carried). Every value is checked before the vector speed is
 * read: an end or centre whose thousandths are not finite or do not fit 64 bits, or an arc_dir or
 * posi_mode beyond its byte, gives 2 and nothing is sent.
 * axis_list, end and centre hold count entries. */
MH_API uint16_t q7216_arc_move_multicoor_new(uint16_t card_no, uint16_t crd, uint16_t count, const uint16_t* axis_list,
                                             const double* end, const double* centre, uint16_t arc_dir,
                                             uint16_t posi_mode);
/* Single moves in scaled units on a coordinate system configured with the given axes; 2 for a
 * bad card.
 * axis_list and end hold count entries. */
MH_API uint16_t q7216_line_multicoor_extern(uint16_t card_no, uint16_t crd, uint16_t count, const uint16_t* axis_list,
                                            const double* end, uint16_t posi_mode, uint8_t decimals);
/* axis_list, end and centre hold count entries. */
MH_API uint16_t q7216_arc_move_multicoor_extern(uint16_t card_no, uint16_t crd, uint16_t count,
                                                const uint16_t* axis_list, const double* end, const double* centre,
                                                uint16_t arc_dir, double radius, uint8_t arc_type, uint16_t posi_mode,
                                                int32_t turns, uint8_t helix, uint8_t decimals);
/* Scaled segments appended to the open list of a configured coordinate system; the axes must be
 * its axes in order. 2 for a bad card.
 * axis_list and end hold count entries. */
MH_API uint16_t q7216_conti_line_extern(uint16_t card_no, uint16_t crd, uint16_t count, const uint16_t* axis_list,
                                        const double* end, uint16_t posi_mode, int32_t mark, uint8_t decimals);
/* axis_list, end and centre hold count entries. */
MH_API uint16_t q7216_conti_arc_move_multicoor_extern(uint16_t card_no, uint16_t crd, uint16_t count,
                                                      const uint16_t* axis_list, const double* end,
                                                      const double* centre, uint16_t arc_dir, int32_t radius,
                                                      uint8_t arc_type, uint16_t posi_mode, int32_t turns,
                                                      uint8_t helix, int32_t mark, uint8_t decimals);
/* Stops of a coordinate system's list (a host arc on coordinate system 0 or 1 stops its axes
 * too) and its done tests. */
MH_API uint16_t q7216_DeclStop_multicoor(uint16_t card_no, uint16_t crd);
MH_API uint16_t q7216_ImdStop_multicoor(uint16_t card_no, uint16_t crd);
MH_API uint8_t q7216_check_done_multicoor(uint16_t card_no, uint16_t crd);
MH_API uint8_t q7216_conti_check_done_crd(uint16_t card_no, uint16_t crd);

/* Continuous lists: opened with their axes (on cards that keep the list on the host, the
 * positions at opening become the targets), segments in user units (posi_mode 1 absolute,
 * otherwise relative to the list's current targets), each carrying the caller's mark. Lists of
 * more than six axes take no segments, in the unit or the integer form (2: the host keeps six
 * targets a list). A given value above 4294967.295 (the 64-bit
 * line: above 4294967295) gives 2, as does a value that does not fit the card's scaled integers;
 * the follow line, the line with a second vector and the extern centre arc test only the latter.
 * A refused segment leaves the targets unchanged; an arc sent as several requests (involute full
 * circles, concentric rings) that stops part-way leaves them where the requests the card took
 * end, so the next relative segment starts where the list does. Close, reset, start, pause, the
 * two list stops and the readers below test the low four bits of crd against the card's count
 * and send the number, mapped, in a byte (17 goes as 17; one beyond a byte gives 2); the reset
 * sends crd unmapped. */
/* axis_list holds axis_num entries. */
MH_API uint16_t q7216_conti_open_list_extern(uint16_t card_no, uint16_t crd, uint16_t axis_num,
                                             const uint16_t* axis_list);
MH_API uint16_t q7216_conti_close_list_extern(uint16_t card_no, uint16_t crd);
MH_API uint16_t q7216_conti_reset_list(uint16_t card_no, uint16_t crd);
MH_API uint16_t q7216_conti_start_list_extern(uint16_t card_no, uint16_t crd);
MH_API uint16_t q7216_conti_pause_list_extern(uint16_t card_no, uint16_t crd);
/* stop_mode 0 decelerates, 1 stops at once; any other mode gives 2 and sends nothing. */
MH_API uint16_t q7216_conti_stop_list(uint16_t card_no, uint16_t crd, uint16_t stop_mode);
MH_API uint16_t q7216_DeclStop_multicoor_Continue(uint16_t card_no, uint16_t crd);
MH_API uint16_t q7216_ImdStop_multicoor_Continue(uint16_t card_no, uint16_t crd);
/* Free entries, room after the processed segments, running mark, run state (4 once stopped) and
 * done flag of a list; 0 on any failure. */
MH_API uint32_t q7216_conti_check_remain_space_extern(uint16_t card_no, uint16_t crd);
MH_API uint32_t q7216_conti_check_processed_remain_space(uint16_t card_no, uint16_t crd);
MH_API int32_t q7216_conti_read_current_mark_extern(uint16_t card_no, uint16_t crd);
MH_API int32_t q7216_conti_read_actual_current_mark_extern(uint16_t card_no, uint16_t crd);
MH_API uint8_t q7216_conti_check_run_state(uint16_t card_no, uint16_t crd);
MH_API uint8_t q7216_conti_check_done(uint16_t card_no, uint16_t crd);
/* axis_list and pos_list hold axis_num entries. */
MH_API uint16_t q7216_conti_line_unit(uint16_t card_no, uint16_t crd, uint16_t axis_num, const uint16_t* axis_list,
                                      const double* pos_list, uint16_t posi_mode, int32_t mark);
/* axis_list and pos_list hold axis_num entries. */
MH_API uint16_t q7216_conti_line_unit_64(uint16_t card_no, uint16_t crd, uint16_t axis_num, const uint16_t* axis_list,
                                         const double* pos_list, uint16_t posi_mode, int32_t mark);
/* axis_list and pos_list hold axis_num entries. */
MH_API uint16_t q7216_conti_line_unit_extend(uint16_t card_no, uint16_t crd, uint16_t axis_num,
                                             const uint16_t* axis_list, const double* pos_list, uint16_t posi_mode,
                                             double extend_value, int32_t extend_mode, int32_t mark);
/* axis_list and pos_list hold axis_num entries. */
MH_API uint16_t q7216_conti_line_unit_follow(uint16_t card_no, uint16_t crd, uint16_t axis_num,
                                             const uint16_t* axis_list, const double* pos_list, uint16_t posi_mode,
                                             int32_t mark);
/* axis_list, Target_Pos and Cen_Pos hold axis_num entries. */
MH_API uint16_t q7216_conti_line_unit_extern(uint16_t card_no, uint16_t crd, uint16_t axis_num,
                                             const uint16_t* axis_list, const double* Target_Pos, const double* Cen_Pos,
                                             uint16_t posi_mode, int32_t mark);
/* axis_list, Target_Pos and Cen_Pos hold axis_num entries. */
MH_API uint16_t q7216_conti_arc_move_center_unit_extern(uint16_t card_no, uint16_t crd, uint16_t axis_num,
                                                        const uint16_t* axis_list, const double* Target_Pos,
                                                        const double* Cen_Pos, double extra_value, uint16_t posi_mode,
                                                        int32_t mark);
/* Arcs and circles: the first (up to) three axes span the arc and must be in the list's first
 * three slots; further axes move linearly. A negative Circle runs 1 - Circle concentric circles
 * from the start radius to the end radius. The concentric circles and the involute joins wait
 * for room in the list before each segment, with no time limit while the card answers: 51 when
 * the list stops meanwhile, the status of a failed room or run-state query.
 * axis_list, Target_Pos and Cen_Pos hold axis_num entries. */
MH_API uint16_t q7216_conti_arc_move_center_unit(uint16_t card_no, uint16_t crd, uint16_t axis_num,
                                                 const uint16_t* axis_list, const double* Target_Pos,
                                                 const double* Cen_Pos, uint16_t Arc_Dir, int32_t Circle,
                                                 uint16_t posi_mode, int32_t mark);
/* axis_list, Target_Pos and Cen_Pos hold axis_num entries. */
MH_API uint16_t q7216_conti_circle_move_center_unit(uint16_t card_no, uint16_t crd, uint16_t axis_num,
                                                    const uint16_t* axis_list, const double* Target_Pos,
                                                    const double* Cen_Pos, uint16_t Arc_Dir, int32_t Circle,
                                                    uint16_t posi_mode, int32_t mark);
/* axis_list and Target_Pos hold axis_num entries. */
MH_API uint16_t q7216_conti_arc_move_radius_unit(uint16_t card_no, uint16_t crd, uint16_t axis_num,
                                                 const uint16_t* axis_list, const double* Target_Pos, double Arc_Radius,
                                                 uint16_t Arc_Dir, int32_t Circle, uint16_t posi_mode, int32_t mark);
/* axis_list, Target_Pos and Mid_Pos hold axis_num entries. */
MH_API uint16_t q7216_conti_arc_move_3points_unit(uint16_t card_no, uint16_t crd, uint16_t axis_num,
                                                  const uint16_t* axis_list, const double* Target_Pos,
                                                  const double* Mid_Pos, int32_t Circle, uint16_t posi_mode,
                                                  int32_t mark);
/* List settings kept on the card per coordinate system (blend, override, profile, S-curve time,
 * pause output, look-ahead, command end, speed ratio), and the involute flag kept on the host.
 * Reals the card keeps as whole numbers (milliseconds, thousandths) must fit them, else 2. */
MH_API uint16_t q7216_conti_set_blend(uint16_t card_no, uint16_t crd, uint16_t enable);
/* No crd check: the number is mapped and used as the parameter's index, whatever the card's
 * count; the mapped number travels in a byte: one above 255 gives 2. */
MH_API uint16_t q7216_conti_extendSpeed_valid(uint16_t card_no, uint16_t crd, uint16_t enable);
/* enable is 255 when the read fails. */
MH_API uint16_t q7216_conti_get_blend(uint16_t card_no, uint16_t crd, uint16_t* enable);
MH_API uint16_t q7216_conti_override(uint16_t card_no, uint16_t crd, double percent);
/* Times in seconds (0 or less: 1 ms), sent as whole milliseconds rounded half up.
 * q7216_conti_set_profile writes each parameter whatever the card answered the ones before, and
 * returns the first refusal's status. A value that is not finite, a time whose milliseconds do
 * not fit 32 bits or a speed beyond f32 gives 2 and nothing is sent, here and in
 * q7216_conti_set_taccdec and
 * q7216_conti_set_s_profile (whose smoothing time of 0 or less is sent as 0 ms).
 * q7216_conti_get_lookahead_mode: path_error from the f32 of the newer command set, or from the
 * signed thousandths of the older one; a failed read gives enable 255, segment_count -1,
 * path_error 4294967296.0 (-0.001 on the older command set) and lookahead_acc 4294967296.0, and
 * the call returns 0.
 * q7216_conti_get_lookahead_Acc: parameter 96 of crd as given, cut to a whole number; a failed
 * read returns its status and leaves acc as it was.
 * q7216_conti_get_pause_output: a failed read gives action 255, mask -1 and state -1, and the call
 * returns 0.
 * q7216_conti_get_profile: a failed read gives min_vel 4294967296.0, max_vel 4294967296.0, tacc
 * -0.001, tdec -0.001 and stop_vel 4294967296.0, and the call returns 0.
 * q7216_conti_get_s_profile: a failed read gives s_para -0.001, and the call returns 0; s_mode is
 * not used and may be null. */
MH_API uint16_t q7216_conti_set_profile(uint16_t card_no, uint16_t crd, double min_vel, double max_vel, double tacc,
                                        double tdec, double stop_vel);
MH_API uint16_t q7216_conti_get_profile(uint16_t card_no, uint16_t crd, double* min_vel, double* max_vel, double* tacc,
                                        double* tdec, double* stop_vel);
MH_API uint16_t q7216_conti_set_taccdec(uint16_t card_no, uint16_t crd, double tacc);
MH_API uint16_t q7216_conti_set_speed_unit(uint16_t card_no, uint16_t crd, double max_vel);
MH_API uint16_t q7216_conti_set_s_profile(uint16_t card_no, uint16_t crd, uint16_t s_mode, double s_para);
MH_API uint16_t q7216_conti_get_s_profile(uint16_t card_no, uint16_t crd, uint16_t* s_mode, double* s_para);
MH_API uint16_t q7216_conti_set_pause_output(uint16_t card_no, uint16_t crd, uint16_t action, int32_t mask,
                                             int32_t state);
MH_API uint16_t q7216_conti_get_pause_output(uint16_t card_no, uint16_t crd, uint16_t* action, int32_t* mask,
                                             int32_t* state);
MH_API uint16_t q7216_conti_set_lookahead_mode(uint16_t card_no, uint16_t crd, uint16_t enable, int32_t segments,
                                               double path_error, double lookahead_acc);
MH_API uint16_t q7216_conti_get_lookahead_mode(uint16_t card_no, uint16_t crd, uint16_t* enable, int32_t* segment_count,
                                               double* path_error, double* lookahead_acc);
MH_API uint16_t q7216_conti_set_lookahead_Acc(uint16_t card_no, uint16_t crd, int32_t acc);
MH_API uint16_t q7216_conti_get_lookahead_Acc(uint16_t card_no, uint16_t crd, int32_t* acc);
MH_API uint16_t q7216_conti_set_lookahead_end_vel_zero(uint16_t card_no, uint16_t crd, uint16_t flag);
/* The flag byte sign-extended; a failed read gives its status and leaves flag alone. */
MH_API uint16_t q7216_conti_get_lookahead_end_vel_zero(uint16_t card_no, uint16_t crd, int16_t* flag);
MH_API uint16_t q7216_conti_set_cmd_end(uint16_t card_no, uint16_t crd, uint16_t flag);
/* 0 (nothing changes for a crd that fails its check); 2 for a bad card. */
MH_API uint16_t q7216_conti_set_involute_mode(uint16_t card_no, uint16_t crd, uint16_t mode);
MH_API uint16_t q7216_conti_get_involute_mode(uint16_t card_no, uint16_t crd, uint16_t* mode);
/* The list axes and their positions in units as the card interpolates them, at most six.
 * axis_list holds 6 entries.
 * positions holds 6 entries. */
MH_API uint16_t q7216_conti_get_interp_map(uint16_t card_no, uint16_t crd, uint8_t* axis_num, uint16_t* axis_list,
                                           double* positions);
/* errcode is -1 (0xFFFF) when the read fails; 0. */
MH_API uint16_t q7216_conti_get_crd_errcode(uint16_t card_no, uint16_t crd, int16_t* errcode);
/* A negative percent gives 2 before the card number is checked; concurrent calls are written one
 * after another; the write's status. */
MH_API uint16_t q7216_conti_change_speed_ratio(uint16_t card_no, uint16_t crd, double percent);
MH_API double q7216_conti_get_current_speed_ratio(uint16_t card_no);

/* In-list actions: outputs switched relative to the segments (times in seconds), the precise
 * output, clearing, waits for an input and list delays. Bit numbers above 255 give 2. */
MH_API uint16_t q7216_conti_wait_input(uint16_t card_no, uint16_t crd, uint16_t bitno, uint16_t on_off, double TimeOut,
                                       int32_t mark);
/* delay_mode 0 or 1, else 2. */
MH_API uint16_t q7216_conti_delay_outbit_start(uint16_t card_no, uint16_t crd, uint16_t bitno, uint16_t on_off,
                                               double delay_value, uint16_t delay_mode, double reverse_time);
/* ahead_mode 0 or 1, else 2. */
MH_API uint16_t q7216_conti_ahead_outbit_stop(uint16_t card_no, uint16_t crd, uint16_t bitno, uint16_t on_off,
                                              double ahead_value, uint16_t ahead_mode, double reverse_time);
MH_API uint16_t q7216_conti_delay_outbit_stop(uint16_t card_no, uint16_t crd, uint16_t bitno, uint16_t on_off,
                                              double delay_time, double reverse_time);
MH_API uint16_t q7216_conti_accurate_outbit_unit(uint16_t card_no, uint16_t crd, uint16_t cmp_no, uint16_t on_off,
                                                 uint16_t axis, double delay_dist, uint16_t pos_source,
                                                 double reverse_time);
MH_API uint16_t q7216_conti_write_outbit(uint16_t card_no, uint16_t crd, uint16_t bitno, uint16_t on_off,
                                         double reverse_time);
MH_API uint16_t q7216_conti_clear_io_action(uint16_t card_no, uint16_t crd, int32_t io_mask);
MH_API uint16_t q7216_conti_reverse_outbit(uint16_t card_no, uint16_t crd, uint16_t bitno, uint16_t on_off,
                                           double reverse_time);
MH_API uint16_t q7216_conti_delay_outbit(uint16_t card_no, uint16_t crd, uint16_t bitno, uint16_t on_off, double delay);
MH_API uint16_t q7216_conti_delay(uint16_t card_no, uint16_t crd, double delay, int32_t mark);

/* DA outputs inside a list. The voltage goes as the card's DA word: millivolts on cards whose DA
 * takes them, else the 12-bit code of 0 to 10 V (10 V itself is full scale, 0x1FFF; above 10 V
 * gives 2); channel above 2 gives 2.
 * The follow-speed pair takes da_no 0 to 3 (else 2) and values in thousandths on the card:
 * max_value within -32.768..32.767, the others within the 32-bit range (else 2, nothing sent). */
MH_API uint16_t q7216_conti_set_da_enable(uint16_t card_no, uint16_t crd, uint16_t enable, uint16_t channel,
                                          int32_t mark);
MH_API uint16_t q7216_conti_set_da_output(uint16_t card_no, uint16_t crd, uint16_t channel, double vout);
MH_API uint16_t q7216_conti_set_da_follow_speed(uint16_t card_no, uint16_t crd, uint16_t da_no, double max_vel,
                                                double max_value, double acc_offset, double dec_offset, double acc_time,
                                                double dec_time);
MH_API uint16_t q7216_conti_get_da_follow_speed(uint16_t card_no, uint16_t crd, uint16_t da_no, double* max_vel,
                                                double* max_value, double* acc_offset, double* dec_offset,
                                                double* acc_time, double* dec_time);

/* The single list of coordinate system 0 with segments in pulses (posi_mode 0 relative). Mode 0:
 * the host limits the speed at each corner (corner_vel, corner_angle in degrees, corner_acc of
 * the curvature limit, off below 1) from the host vector profile's maximum speed; mode 1: the
 * segments pass straight to the card. Segments give 2 while the vector speed of coordinate
 * system 0 is not set, for a mode other than 0 and 1, an axis of 128 or more and a refused
 * segment; 6 for a zero-length segment or a corner that cannot be taken. */
MH_API uint16_t q7216_conti_set_mode(uint16_t card_no, uint16_t mode, double corner_vel, double corner_angle,
                                     double corner_acc);
MH_API uint16_t q7216_conti_get_mode(uint16_t card_no, uint16_t* mode, double* corner_vel, double* corner_angle,
                                     double* corner_acc);
/* Opens the list; whatever the card answers the open, the host then takes each axis's command
 * position as its target (a position that cannot be read counts as 0), and the open's status is
 * returned. axis_list holds count entries. */
MH_API uint16_t q7216_conti_open_list(uint16_t card_no, uint16_t count, const uint16_t* axis_list);
MH_API uint16_t q7216_conti_start_list(uint16_t card_no);
MH_API uint16_t q7216_conti_pause_list(uint16_t card_no);
MH_API uint16_t q7216_conti_close_list(uint16_t card_no);
MH_API uint16_t q7216_conti_decel_stop_list(uint16_t card_no);
MH_API uint16_t q7216_conti_sudden_stop_list(uint16_t card_no);
/* 0 while a host helix or space arc feeds the list. */
MH_API uint32_t q7216_conti_check_remain_space(uint16_t card_no);
MH_API uint32_t q7216_conti_check_remain_space_sub(uint16_t card_no);
MH_API uint16_t q7216_conti_restrain_speed(uint16_t card_no, double speed);
/* The list's lengths; a failed query gives its status as the value. */
MH_API double q7216_conti_get_total_length(uint16_t card_no);
MH_API double q7216_conti_get_remain_length(uint16_t card_no);
MH_API uint16_t q7216_conti_add_outbit(uint16_t card_no);
MH_API uint16_t q7216_conti_clear_all_outbit(uint16_t card_no);
/* A vector speed that cannot be read counts as set (its failure value is not 0). A count of 0, an
 * axis above 127 or a line its request cannot carry gives 2 with nothing sent (the vector speed is
 * read after these checks).
 * axis_list and values hold count entries. */
MH_API uint16_t q7216_conti_extern_lines(uint16_t card_no, uint16_t count, const uint16_t* axis_list,
                                         const int32_t* values, uint16_t posi_mode, int32_t mark);
/* A vector speed that cannot be read counts as set (its failure value is not 0). An axis above 127
 * or an arc_dir beyond its byte gives 2 with nothing sent (the vector speed is read after these
 * checks).
 * axis, end and centre hold 2 entries. */
MH_API uint16_t q7216_conti_extern_arc(uint16_t card_no, const uint16_t* axis, const int32_t* end,
                                       const int32_t* centre, uint16_t arc_dir, uint16_t posi_mode, int32_t mark);
/* ==== end of coordinate systems and continuous lists of the older command set ==== */
/* ==== Digital and analog IO ====
 * Bit numbers start at 0. The q7216 bit calls send bitno + 1 (the older command set numbers its
 * bits from 1); the q9623 calls send bitno unchanged. Ports are numbered as the card numbers them.
 * A card number above 15 gives 9 from the status calls and 0 from the calls that return a level
 * or a port value; those readers also return 0 when the read fails, and 2, with nothing sent, for
 * a bitno whose card bit does not fit its field. */
MH_API uint16_t q7216_read_inbit(uint16_t card_no, uint16_t bitno);
MH_API uint16_t q9623_read_inbit(uint16_t card_no, uint16_t bitno);
/* Virtual input bitno (0 to 255) of a newer card. */
MH_API uint16_t q9623_read_inbit_virtual(uint16_t card_no, uint16_t bitno);
MH_API uint16_t q7216_read_outbit(uint16_t card_no, uint16_t bitno);
MH_API uint16_t q9623_read_outbit(uint16_t card_no, uint16_t bitno);
MH_API uint16_t q7216_write_outbit(uint16_t card_no, uint16_t bitno, uint16_t on_off);
MH_API uint16_t q9623_write_outbit(uint16_t card_no, uint16_t bitno, uint16_t on_off);
MH_API uint32_t q7216_read_inport(uint16_t card_no, uint16_t portno);
MH_API uint32_t q7216_read_outport(uint16_t card_no, uint16_t portno);
/* On an older-command-set card port 0 is written twice (to port 0 and to its shadow port
 * 0xFFFFFFFF) and the call returns 0 whatever the two writes answer. */
MH_API uint16_t q7216_write_outport(uint16_t card_no, uint16_t portno, uint32_t outport_val);
/* Replaces the low 16 bits of output port portno by those of value and writes the result to port
 * 0 and its shadow, holding the card mutex "KarCard_MUTEX" (waited for at most 1000 ms; the call
 * goes on without it after that). A failed port read ends the call with its status (nothing is
 * written); both writes are sent whatever the first answered; returns the first failure; 9 when
 * no card was started. */
MH_API uint16_t q7216_write_outport_16X(uint16_t card_no, uint16_t portno, uint32_t value);

/* Output pulse: the card inverts output bitno for reverse_time ms. */
MH_API uint16_t q7216_IO_TurnOutDelay(uint16_t card_no, uint16_t bitno, int32_t reverse_time);
/* Input counters. The mode calls carry bitno in a byte: above 255 they give 2 and nothing is sent
 * or read; the getter returns 0 and reads 255 and -1 when the card cannot answer.
 * q7216_GetIoCountValue returns 0 and reads 0 when the count cannot be read (a failed read).
 * q9623_GetIoCountValue: value may be null (the count is read and dropped). */
MH_API uint16_t q7216_SetIoCountMode(uint16_t card_no, uint16_t bitno, uint16_t mode, int32_t filter);
MH_API uint16_t q7216_GetIoCountMode(uint16_t card_no, uint16_t bitno, uint16_t* mode, int32_t* filter);
MH_API uint16_t q7216_SetIoCountValue(uint16_t card_no, uint16_t bitno, int32_t value);
MH_API uint16_t q7216_GetIoCountValue(uint16_t card_no, uint16_t bitno, int32_t* value);
MH_API uint16_t q9623_GetIoCountValue(uint16_t card_no, uint16_t bitno, uint32_t* value);

/* Axis signal maps (IoType 0 PEL, 1 NEL, 2 ORG, 3 EMG, 4 DSTP, 5 ALM, 6 RDY, 7 INP) in the card's
 * own source codes, filters in ms; reserved is not sent. Virtual inputs 0 to 15. Each output of the
 * getters may be null. */
MH_API uint16_t q7216_set_AxisIoMap(uint16_t card_no, uint16_t axis, uint16_t reserved, uint16_t IoType,
                                    uint16_t MapIoType, uint16_t MapIoIndex, int32_t Filter);
MH_API uint16_t q7216_get_AxisIoMap(uint16_t card_no, uint16_t axis, uint16_t reserved, uint16_t IoType,
                                    uint16_t* MapIoType, uint16_t* MapIoIndex, int32_t* Filter);
MH_API uint16_t q7216_set_VirtualIoMap(uint16_t card_no, uint16_t bitno, uint16_t MapIoType, uint16_t MapIoIndex,
                                       int32_t Filter);
MH_API uint16_t q7216_get_VirtualIoMap(uint16_t card_no, uint16_t bitno, uint16_t* MapIoType, uint16_t* MapIoIndex,
                                       int32_t* Filter);
/* Sets the filter of every signal map of every axis: each map is read and written back with the
 * new filter; a map that cannot be read is not written. Every map is tried whatever the others
 * answered; returns the first failure. */
MH_API uint16_t q7216_set_input_filter(uint16_t card_no, int32_t input_filter);
/* Input filter of one input (ms), on the 0x9A1E card only; every other card returns 0 and sends
 * nothing. */
MH_API uint16_t q7216_set_IoFilter(uint16_t card_no, uint16_t bitno, int32_t filter);
MH_API uint16_t q7216_get_IoFilter(uint16_t card_no, uint16_t bitno, int32_t* filter);

/* CAN IO extension: node 1 to 9, bit 0 to 15 is card bit 16 node + bit + 64, node port is card port
 * node + 1; levels and port values are inverted both ways. A bad node, bit or level gives 2. The
 * state getter: value = the node count reported, state 1 (nodes), 0 (none) or 2 (failure); 0. */
MH_API uint16_t q7216_write_can_outbit(uint16_t card_no, uint16_t node, uint16_t bitno, uint16_t on_off);
MH_API uint16_t q7216_read_can_outbit(uint16_t card_no, uint16_t node, uint16_t bitno);
MH_API uint16_t q7216_read_can_inbit(uint16_t card_no, uint16_t node, uint16_t bitno);
MH_API uint16_t q7216_write_can_outport(uint16_t card_no, uint16_t node, uint16_t unused, uint32_t value);
MH_API uint32_t q7216_read_can_outport(uint16_t card_no, uint16_t node);
MH_API uint32_t q7216_read_can_inport(uint16_t card_no, uint16_t node);

/* PWM channels 0 to 11: duty 0 to 1, frequency in Hz. The on/off duty getter returns 0 and reads
 * 4294967296.0 for a value the card cannot answer. */
MH_API uint16_t q7216_set_pwm_enable(uint16_t card_no, uint16_t enable);
MH_API uint16_t q7216_get_pwm_enable(uint16_t card_no, uint16_t* enable);
MH_API uint16_t q7216_set_pwm_enable_extern(uint16_t card_no, uint16_t channel, uint16_t enable);
MH_API uint16_t q7216_get_pwm_enable_extern(uint16_t card_no, uint16_t channel, uint16_t* enable);
MH_API uint16_t q7216_set_pwm_output(uint16_t card_no, uint16_t PwmNo, double fDuty, double fFre);
MH_API uint16_t q7216_get_pwm_output(uint16_t card_no, uint16_t PwmNo, double* fDuty, double* fFre);
/* The list forms (crd's low four bits below the card's count, else 2) address the list of crd as
 * the segments do: on the older command set off the 0x7339 platform 0 is list 2, 1 list 3, 2 and
 * 128 list 4, 3 and 129 list 5; every other number, and every number elsewhere, as given. */
MH_API uint16_t q7216_conti_set_pwm_output(uint16_t card_no, uint16_t crd, uint16_t PwmNo, double fDuty, double fFre);
/* A PWM output following the speed of the list of crd (pwm_no 0 to 11). q7216_get_pwm_onoff_duty:
 * a failed read gives fOnDuty 4294967296.0 and fOffDuty 4294967296.0, and the call returns 0. */
MH_API uint16_t q7216_conti_set_pwm_follow_speed(uint16_t card_no, uint16_t crd, uint16_t pwm_no, uint16_t mode,
                                                 double MaxVel, double MaxValue, double OutValue);
MH_API uint16_t q7216_conti_get_pwm_follow_speed(uint16_t card_no, uint16_t crd, uint16_t pwm_no, uint16_t* mode,
                                                 double* MaxVel, double* MaxValue, double* OutValue);
MH_API uint16_t q7216_set_pwm_onoff_duty(uint16_t card_no, uint16_t PwmNo, double fOnDuty, double fOffDuty);
MH_API uint16_t q7216_get_pwm_onoff_duty(uint16_t card_no, uint16_t PwmNo, double* fOnDuty, double* fOffDuty);
/* A single-axis point move queued into the continuous list of crd (dist in units). */
MH_API uint16_t q7216_conti_pmove_unit(uint16_t card_no, uint16_t crd, uint16_t axis, double dist, uint16_t posi_mode,
                                       uint16_t mode, int32_t imark);

/* DA outputs 0 to 2 in volts: 0 to 10 V in 12 bits (the sign is dropped; above 10 V gives 2), or
 * millivolts on cards that take them (-32.768 to 32.767 V). 10 V itself gives the full code 0xFFF
 * (the 12 bits are not wrapped to 0). A millivolt output is read back twice, the second time as a
 * signed word, which gives Vout; the first failing read's status leaves Vout as it was. AD inputs
 * in volts. */
MH_API uint16_t q7216_set_da_enable(uint16_t card_no, uint16_t enable);
MH_API uint16_t q7216_get_da_enable(uint16_t card_no, uint16_t* enable);
MH_API uint16_t q7216_set_da_output(uint16_t card_no, uint16_t channel, double Vout);
MH_API uint16_t q7216_get_da_output(uint16_t card_no, uint16_t channel, double* Vout);
MH_API uint16_t q7216_get_ad_input(uint16_t card_no, uint16_t channel, double* Vout);
/* Encoder DA follow of an axis (bus-axis mode off: an axis below the axis count of a card with at
 * most 128 axes, else 2). */
MH_API uint16_t q7216_set_encoder_da_follow_enable(uint16_t card_no, uint16_t axis, uint16_t enable);
MH_API uint16_t q7216_get_encoder_da_follow_enable(uint16_t card_no, uint16_t axis, uint16_t* enable);
/* ==== end of digital and analog IO ==== */
/* ==== Fieldbus back-ends ====
 * Control word (parameter 67) and operation mode (parameter 68) of a bus axis, master and node
 * object access (q7216_ narrow node numbers, q9623_ 16-bit ones), manager parameters (65 and
 * 66), error codes, CANopen node lists, NMT, synchronous moves (command 113) and bus node IO.
 * The getters documented as returning 0 do not report a failed read; the value then is the
 * parameter layer's failure value (-1, 255 or 0xFFFF). */
MH_API uint16_t q7216_set_axis_contrlword(uint16_t card_no, uint16_t axis, int32_t value);
MH_API uint16_t q7216_get_axis_contrlword(uint16_t card_no, uint16_t axis, int32_t* value);
MH_API uint16_t q9623_get_axis_contrlword(uint16_t card_no, uint16_t axis, uint16_t* value);
MH_API uint16_t q7216_set_axis_contrlmode(uint16_t card_no, uint16_t axis, int32_t mode);
/* 9 for an axis above the card's axis count (the axis count itself is accepted).
 * q7216_get_axis_contrlmode: a failed read gives mode -1, and the call returns 0. */
MH_API uint16_t q9623_set_axis_contrlmode(uint16_t card_no, uint16_t axis, int32_t mode);
MH_API uint16_t q7216_get_axis_contrlmode(uint16_t card_no, uint16_t axis, int32_t* mode);
/* Parameter 65 first; parameter 66 only when that write succeeded. q7216_get_errcode: a failed
 * read gives code 0xFFFF, and the call returns 0.
 * q7216_get_manager_para: a failed read gives value -1 and value2 255, and the call returns 0. */
MH_API uint16_t q7216_set_manager_para(uint16_t card_no, uint16_t index, int32_t value, uint8_t value2);
MH_API uint16_t q7216_get_manager_para(uint16_t card_no, uint16_t index, int32_t* value, uint16_t* value2);
MH_API uint16_t q7216_set_master_para(uint16_t card_no, uint16_t port, uint8_t para1, uint16_t word, uint8_t para2);
MH_API uint16_t q7216_get_master_para(uint16_t card_no, uint16_t port, uint8_t* para1, uint16_t* word, uint8_t* para2);
MH_API uint16_t q7216_set_manager_od(uint16_t card_no, uint16_t port, uint16_t index, uint16_t subindex,
                                     uint16_t valuelength, int32_t value);
MH_API uint16_t q7216_get_manager_od(uint16_t card_no, uint16_t port, uint16_t index, uint16_t subindex,
                                     uint16_t valuelength, int32_t* value);
MH_API uint16_t q7216_set_node_od(uint16_t card_no, uint16_t port, uint16_t nodenum, uint16_t index, uint16_t subindex,
                                  uint16_t valuelength, int32_t value);
MH_API uint16_t q9623_set_node_od(uint16_t card_no, uint16_t port, uint16_t nodenum, uint16_t index, uint16_t subindex,
                                  uint16_t valuelength, int32_t value);
MH_API uint16_t q7216_get_node_od(uint16_t card_no, uint16_t port, uint16_t nodenum, uint16_t index, uint16_t subindex,
                                  uint16_t valuelength, int32_t* value);
MH_API uint16_t q9623_get_node_od(uint16_t card_no, uint16_t port, uint16_t nodenum, uint16_t index, uint16_t subindex,
                                  uint16_t valuelength, int32_t* value);
MH_API uint16_t q7216_get_errcode(uint16_t card_no, uint16_t axis, uint16_t* code);
/* A null code gives 0 and sends nothing; a failed read gives its status and leaves code alone.
 * q9623_get_axis_errcode: a failed read gives code 0xFFFF, and the call returns 0. */
MH_API uint16_t q9623_get_errcode_fieldbus(uint16_t card_no, uint16_t port, uint16_t* code);
MH_API uint16_t q9623_get_axis_errcode(uint16_t card_no, uint16_t axis, uint16_t* code);
/* The CAN error word and its two data bytes. */
MH_API uint16_t q7216_get_can_errcode_extern(uint16_t card_no, uint16_t* code, uint16_t* first, uint16_t* second);
MH_API uint16_t q7216_clear_errcode(uint16_t card_no, uint16_t axis);
MH_API uint16_t q9623_clear_axis_errcode(uint16_t card_no, uint16_t axis);
MH_API uint16_t q9623_clear_errcode_fieldbus(uint16_t card_no, uint16_t port);
/* block holds 8 bytes. */
MH_API uint16_t q7216_enable_axis(uint16_t card_no, const uint8_t* block);
/* 2 (not 9) for a card number above 15. A failed read gives first 0xFFFF and second 0xFFFF, and
 * the call returns 0. */
MH_API uint16_t q7216_get_total_ionum(uint16_t card_no, uint16_t* first, uint16_t* second);
/* Takes only a full block of 256 node bytes as the card's byte query counts it (the reply length
 * less 8, so a reply length of 264, the block's last four bytes past the reply's end reading as 0);
 * any other count gives 100, a short list included (fex_get_LostHeartbeat_Nodes returns a short
 * list with 0).
 * nodes holds 256 entries. */
MH_API uint16_t q7216_get_LostHeartbeat_Nodes(uint16_t card_no, uint16_t port, uint16_t* nodes, uint16_t* count);
/* 64 codes, each from four bytes with the first most significant, from a full block counted as
 * q7216_get_LostHeartbeat_Nodes counts it; any other count gives 100.
 * codes holds 64 entries. */
MH_API uint16_t q7216_get_EmergeneyMessege_Nodes(uint16_t card_no, uint16_t port, uint32_t* codes, uint16_t* count);
MH_API uint16_t q7216_SendNmtCommand(uint16_t card_no, uint8_t first, uint8_t second, uint8_t third);
/* 2 for an axis named twice, more than 42 axes, or an axis or mode above 255 (each travels in a
 * byte); nothing is sent then.
 * axes holds n entries. dist holds n entries. modes holds n entries. */
MH_API uint16_t q7216_syn_move(uint16_t card_no, uint16_t n, const uint16_t* axes, const int32_t* dist,
                               const uint16_t* modes);
/* axes holds n entries. dist holds n entries. modes holds n entries. */
MH_API uint16_t q9623_syn_move_unit(uint16_t card_no, uint16_t n, const uint16_t* axes, const double* dist,
                                    const uint16_t* modes);
/* Node bits travel inverted in these requests; the calls take and give levels as seen. */
MH_API uint16_t q7216_fex_write_outbit(uint16_t card_no, uint16_t node, uint16_t bit, uint16_t level);
MH_API uint16_t q7216_fex_read_outbit(uint16_t card_no, uint16_t node, uint16_t bit, uint8_t* level);
MH_API uint16_t q7216_fex_read_inbit(uint16_t card_no, uint16_t node, uint16_t bit, uint8_t* level);
/* DA and AD values in thousandths of a volt; readings are sign-extended 16-bit values. */
MH_API uint16_t q7216_fex_set_da_output(uint16_t card_no, uint16_t node, uint16_t channel, int32_t value);
MH_API uint16_t q7216_fex_get_da_output(uint16_t card_no, uint16_t node, uint16_t channel, int32_t* value);
MH_API uint16_t q7216_fex_get_ad_input(uint16_t card_no, uint16_t node, uint16_t channel, int32_t* value);
MH_API uint16_t q7216_set_alias_address_enable(uint16_t card_no, uint16_t enable);
/* CANopen connection state (parameter 132): node_num above 10 or baud above 5 gives 2. The read
 * gives state 1 with the node count, 0 not connected, 2 a faulted bus or a failed read. */
MH_API uint16_t q7216_set_can_state(uint16_t card_no, uint16_t node_num, uint16_t state, uint16_t baud);
MH_API uint16_t q7216_get_can_state(uint16_t card_no, int16_t* node_num, uint16_t* state);
/* ==== end of the fieldbus back-ends ==== */

/* ==== Bus scan start and stop (commands 1028 and 1029) ==== */
MH_API uint16_t q9623_start_scan_ethercat(uint16_t CardNo, uint16_t PortNum);
MH_API uint16_t q9623_stop_scan_ethercat(uint16_t CardNo, uint16_t PortNum);
/* ==== end of the bus scan calls ==== */
/* ==== Trajectory tables, gear profiles and gear follow ====
 * Tables of the older command set: a begin command, then the points in chunks (50 a chunk in a
 * 0x800 mailbox, 5 or 10 otherwise). Times in ms, positions in pulses, velocities in pulses per
 * ms. A real value that is not finite (a NaN or an infinity) gives 2 in every mailbox, and so does
 * a velocity above 2000 in a 0x800 mailbox: every value is checked before the begin command, and
 * nothing is sent. The PT forms send each time and position as its difference to the point before
 * (the first point's to 0, in q7216_PtTable_Add to the axis's last point) in 32 bits: a
 * difference beyond them gives 2, also checked before the begin command. The PT and PTS forms
 * keep the last point of each card's axis, which the _Add forms continue from; they give 2 for an
 * axis of 128 or more. Missing arrays give 2 when n is above 0. With n 0 no array is read and the
 * table is sent as it is for any n: the begin command announces 0 points, one empty chunk numbered
 * 0xFFFF follows (the _Add forms send only that chunk), and the call returns the first non-zero
 * status, else 0 (q7216_PtTable and q7216_PvtTablePercent leave the axis's last point at 0, the
 * _Add forms leave it as it was). A PVT or PVTS table takes at most 5000 points, a PT
 * or PTS table (or an addition to one) 20000: a longer n gives 2 and nothing is sent. The chunks
 * carry their chunk numbers (0, 1, ..., 0xFFFF for the last) at byte 4, the request's sequence
 * field; a card reached over Ethernet gets the link's sequence numbers there instead, as the
 * relay carries every request with its own: that card counts a table's points from its begin
 * request, and the call returns the status of the last chunk as on a PCI card. */
/* time holds n entries. position holds n entries. velocity holds n entries. */
MH_API uint16_t q7216_PvtTable(uint16_t card_no, uint16_t axis, uint32_t n, const int32_t* time,
                               const int32_t* position, const double* velocity);
/* time holds n entries. position holds n entries. percent holds n entries. */
MH_API uint16_t q7216_PvtTablePercent(uint16_t card_no, uint16_t axis, uint32_t n, const int32_t* time,
                                      const int32_t* position, const double* percent);
/* time holds n entries. position holds n entries. percent holds n entries. */
MH_API uint16_t q7216_PvtTablePercent_Add(uint16_t card_no, uint16_t axis, uint32_t n, const int32_t* time,
                                          const int32_t* position, const double* percent);
/* time holds n entries. position holds n entries. */
MH_API uint16_t q7216_PvtTableComplete(uint16_t card_no, uint16_t axis, uint32_t n, const int32_t* time,
                                       const int32_t* position, double vel_begin, double vel_end);
/* time holds n entries. position holds n entries. */
MH_API uint16_t q7216_PtTable(uint16_t card_no, uint16_t axis, uint32_t n, const int32_t* time,
                              const int32_t* position);
/* time holds n entries. position holds n entries. */
MH_API uint16_t q7216_PtTable_Add(uint16_t card_no, uint16_t axis, uint32_t n, const int32_t* time,
                                  const int32_t* position);
/* Starts the tables of up to 9 axes together (more give 2). axis_list holds n entries. */
MH_API uint16_t q7216_PvtMove(uint16_t card_no, uint16_t n, const uint16_t* axis_list);
/* axis_list holds n entries. */
MH_API uint16_t q7216_PtMove(uint16_t card_no, uint16_t n, const uint16_t* axis_list);
/* Free points of the axis's table (of 1000); a failed query reads as 1000 free; 9 for a card
 * number above 15 (in the count's word). */
MH_API uint16_t q7216_pvt_get_remain_space(uint16_t card_no, uint16_t axis);
MH_API uint16_t q7216_SetGearProfile(uint16_t card_no, uint8_t axis, uint8_t mode, uint8_t master, int32_t value1,
                                     int32_t value2, int32_t value3);
/* Outputs are left as they were when the card does not answer; missing outputs give 2. */
MH_API uint16_t q7216_GetGearProfile(uint16_t card_no, uint8_t axis, uint16_t* mode, uint16_t* master, int32_t* value1,
                                     int32_t* value2, int32_t* value3);
/* Starts the gear profiles of up to 5 axes (more give 2). axis_list holds n entries. */
MH_API uint16_t q7216_GearMove(uint16_t card_no, uint16_t n, const uint16_t* axis_list);
/* Gear follow: an axis not below the card's axis count (or a count above 128) gives 2 unless the
 * card numbers bus axes; a getter whose read fails gives its status and enable 0 and master_axis 0
 * (a reply short of them gives 18 and leaves both as they were). */
MH_API uint16_t q7216_set_gear_follow_profile(uint16_t card_no, uint16_t axis, uint16_t enable, uint16_t master_axis);
MH_API uint16_t q9623_set_gear_follow_profile(uint16_t card_no, uint16_t axis, uint16_t enable, uint16_t master_axis);
MH_API uint16_t q7216_get_gear_follow_profile(uint16_t card_no, uint16_t axis, uint16_t* enable, uint16_t* master_axis);
MH_API uint16_t q9623_get_gear_follow_profile(uint16_t card_no, uint16_t axis, uint16_t* enable, uint16_t* master_axis);
/* ==== end of trajectory tables and gearing ==== */

/* ==== continuous lists of the newer command set and single-segment moves ==== */
/* Lists of the newer command set: the card keeps the list; every segment carries its own axis
 * list and values in user units. crd above 15 gives 2 (value readers: 0). The open is sent
 * again while the card is still closing the previous list (at most 20 times). A coordinate
 * system is stopped (stop_mode 0 decelerates, 1 stops at once, others give 2 and send nothing)
 * and asked for done as a whole. */
/* axis_list holds axis_num entries. */
MH_API uint16_t qxtob_conti_open_list(uint16_t card_no, uint16_t crd, uint16_t axis_num, const uint16_t* axis_list);
/* axis_list holds axis_num entries. */
MH_API uint16_t q9623_conti_open_list_extern(uint16_t card_no, uint16_t crd, uint16_t axis_num,
                                             const uint16_t* axis_list);
MH_API uint16_t qxtob_conti_start_list(uint16_t card_no, uint16_t crd);
MH_API uint16_t q9623_conti_start_list_extern(uint16_t card_no, uint16_t crd);
MH_API uint16_t q9623_conti_pause_list_extern(uint16_t card_no, uint16_t crd);
MH_API uint16_t qxtob_conti_close_list(uint16_t card_no, uint16_t crd);
MH_API uint16_t q9623_conti_close_list_extern(uint16_t card_no, uint16_t crd);
MH_API uint32_t q9623_conti_check_remain_space_extern(uint16_t card_no, uint16_t crd);
MH_API int32_t q9623_conti_read_current_mark_extern(uint16_t card_no, uint16_t crd);
MH_API uint8_t q9623_conti_check_run_state(uint16_t card_no, uint16_t crd);
MH_API uint8_t q9623_conti_check_done(uint16_t card_no, uint16_t crd);
MH_API uint8_t qxtob_check_done_crd(uint16_t card_no, uint16_t crd);
MH_API uint8_t qxtob_check_done_multicoor(uint16_t card_no, uint16_t crd);
MH_API uint16_t qxtob_stop_multicoor(uint16_t card_no, uint16_t crd, uint16_t stop_mode);
MH_API uint16_t q9623_conti_stop_list(uint16_t card_no, uint16_t crd, uint16_t stop_mode);
MH_API uint16_t qxtob_stop_crd(uint16_t card_no, uint16_t crd, uint16_t stop_mode);
/* Segments of an open list (qxtob_conti_*) and the same paths as one command (qxtob_*).
 * axis_list and pos hold axis_num entries. */
MH_API uint16_t qxtob_conti_line_unit(uint16_t card_no, uint16_t crd, uint16_t axis_num, const uint16_t* axis_list,
                                      const double* pos, uint16_t posi_mode, int32_t mark);
/* axis_list and pos hold axis_num entries. */
MH_API uint16_t qxtob_line_unit(uint16_t card_no, uint16_t crd, uint16_t axis_num, const uint16_t* axis_list,
                                const double* pos, uint16_t posi_mode, int32_t mark);
/* axis_list, Target_Pos and Cen_Pos hold axis_num entries. */
MH_API uint16_t qxtob_conti_arc_move_center_unit(uint16_t card_no, uint16_t crd, uint16_t axis_num,
                                                 const uint16_t* axis_list, const double* Target_Pos,
                                                 const double* Cen_Pos, uint16_t Arc_Dir, int32_t Circle,
                                                 uint16_t posi_mode, int32_t mark);
/* axis_list, Target_Pos and Cen_Pos hold axis_num entries. */
MH_API uint16_t qxtob_conti_circle_move_center_unit(uint16_t card_no, uint16_t crd, uint16_t axis_num,
                                                    const uint16_t* axis_list, const double* Target_Pos,
                                                    const double* Cen_Pos, uint16_t Arc_Dir, int32_t Circle,
                                                    uint16_t posi_mode, int32_t mark);
/* axis_list and Target_Pos hold axis_num entries. */
MH_API uint16_t qxtob_conti_arc_move_radius_unit(uint16_t card_no, uint16_t crd, uint16_t axis_num,
                                                 const uint16_t* axis_list, const double* Target_Pos, double Arc_Radius,
                                                 uint16_t Arc_Dir, int32_t Circle, uint16_t posi_mode, int32_t mark);
/* axis_list, Target_Pos and Mid_Pos hold axis_num entries. */
MH_API uint16_t qxtob_conti_arc_move_3points_unit(uint16_t card_no, uint16_t crd, uint16_t axis_num,
                                                  const uint16_t* axis_list, const double* Target_Pos,
                                                  const double* Mid_Pos, int32_t Circle, uint16_t posi_mode,
                                                  int32_t mark);
/* At most three axes (more give 2).
 * axis_list, target and centre hold axis_num entries. */
MH_API uint16_t qxtob_conti_ellipse_move_unit(uint16_t card_no, uint16_t crd, uint16_t axis_num,
                                              const uint16_t* axis_list, const double* target, const double* centre,
                                              double A_Axis_Len, double B_Axis_Len, uint16_t dir, uint16_t posi_mode,
                                              int32_t mark);
/* axis_list, Target_Pos and Cen_Pos hold axis_num entries. */
MH_API uint16_t qxtob_arc_move_center_unit(uint16_t card_no, uint16_t crd, uint16_t axis_num, const uint16_t* axis_list,
                                           const double* Target_Pos, const double* Cen_Pos, uint16_t Arc_Dir,
                                           int32_t Circle, uint16_t posi_mode, int32_t mark);
/* axis_list, Target_Pos and Cen_Pos hold axis_num entries. */
MH_API uint16_t qxtob_circle_move_center_unit(uint16_t card_no, uint16_t crd, uint16_t axis_num,
                                              const uint16_t* axis_list, const double* Target_Pos,
                                              const double* Cen_Pos, uint16_t Arc_Dir, int32_t Circle,
                                              uint16_t posi_mode, int32_t mark);
/* axis_list and Target_Pos hold axis_num entries. */
MH_API uint16_t qxtob_arc_move_radius_unit(uint16_t card_no, uint16_t crd, uint16_t axis_num, const uint16_t* axis_list,
                                           const double* Target_Pos, double Arc_Radius, uint16_t Arc_Dir,
                                           int32_t Circle, uint16_t posi_mode, int32_t mark);
/* axis_list, Target_Pos and Mid_Pos hold axis_num entries. */
MH_API uint16_t qxtob_arc_move_3points_unit(uint16_t card_no, uint16_t crd, uint16_t axis_num,
                                            const uint16_t* axis_list, const double* Target_Pos, const double* Mid_Pos,
                                            int32_t Circle, uint16_t posi_mode, int32_t mark);
/* List settings of the newer command set. The profile goes to cards whose firmware is older than
 * 0x1001 as f32: start and stop speeds above the maximum are lowered to it, times (rates in the
 * _acc form) below 0.001 count as 0.001, and q9623_conti_set_profile_acc lowers a maximum above
 * 4,000,000 to it; a value still beyond f32 gives 2 with nothing sent. Newer firmware takes the
 * five values as f64, unchanged. q7158_conti_set_profile sends the f32 form on every card, its
 * speeds lowered so but its times as given, and checks no crd (the others give 2 for a crd above
 * 15). The read of the f64 form gives times cut to thousandths (the f32 form widens them as they
 * come). A null output of the reads is skipped.
 * q9623_conti_get_blend: a null enable gives 2; a failed read gives enable 255, and the call
 * returns 0. */
MH_API uint16_t q9623_conti_set_blend(uint16_t card_no, uint16_t crd, uint16_t enable);
MH_API uint16_t q9623_conti_get_blend(uint16_t card_no, uint16_t crd, uint16_t* enable);
MH_API uint16_t q9623_conti_set_profile(uint16_t card_no, uint16_t crd, double min_vel, double max_vel, double tacc,
                                        double tdec, double stop_vel);
MH_API uint16_t q9623_conti_set_profile_acc(uint16_t card_no, uint16_t crd, double min_vel, double max_vel, double acc,
                                            double dec, double stop_vel);
MH_API uint16_t q9623_conti_get_profile(uint16_t card_no, uint16_t crd, double* min_vel, double* max_vel, double* tacc,
                                        double* tdec, double* stop_vel);
MH_API uint16_t q9623_conti_get_profile_acc(uint16_t card_no, uint16_t crd, double* min_vel, double* max_vel,
                                            double* acc, double* dec, double* stop_vel);
MH_API uint16_t q7158_conti_set_profile(uint16_t card_no, uint16_t crd, double min_vel, double max_vel, double tacc,
                                        double tdec, double stop_vel);
/* The speed ratio in percent, kept in hundredths. */
MH_API uint16_t q9623_conti_change_speed_ratio(uint16_t card_no, uint16_t crd, double percent);
/* Single-segment moves: open a list, start it, one segment with mark 0, close. A failure leaves
 * the list closed. The older command set gives 53 while the coordinate system still runs a list.
 * The newer set's arcs and ellipse check their segment before the first request: a value beyond
 * its field (a length, radius or position not finite, or beyond the f32 range in a list item off
 * the 0x7339 platform; a number beyond its byte; more axes than the segment holds) gives 2 with
 * nothing sent, not even the list close.
 * The older set's single moves (q7216_line_unit, q7216_line_unit_follow and the q7216_ arcs and
 * circle below) check every value they carry before the first request, the run-state query
 * included: two to six axes, each on the card and none twice; every position (and the radius)
 * x 10^(the card's position decimals) inside 32 bits; the arc direction in its byte. Any other
 * value gives 2 with nothing sent. Their posi_mode travels in no byte: 1 is absolute, any other
 * value relative to the positions the list's open reads, so a relative target whose sum does not
 * fit 32 bits is found only after the open: 2, after the list was closed once more.
 * axis_list and pos hold axis_num entries. */
MH_API uint16_t q9623_line_unit(uint16_t card_no, uint16_t crd, uint16_t axis_num, const uint16_t* axis_list,
                                const double* pos, uint16_t posi_mode);
/* axis_list, Target_Pos and Cen_Pos hold axis_num entries. The look-ahead setting goes
 * first, sent whatever the card answers it; the list is closed once more at the end in every case. */
MH_API uint16_t q9623_arc_move_center_unit(uint16_t card_no, uint16_t crd, uint16_t axis_num, const uint16_t* axis_list,
                                           const double* Target_Pos, const double* Cen_Pos, uint16_t Arc_Dir,
                                           int32_t Circle, uint16_t posi_mode);
/* axis_list, Target_Pos and Cen_Pos hold axis_num entries. The look-ahead setting goes
 * first, sent whatever the card answers it; the list is closed once more at the end in every case. */
MH_API uint16_t q9623_circle_move_center_unit(uint16_t card_no, uint16_t crd, uint16_t axis_num,
                                              const uint16_t* axis_list, const double* Target_Pos,
                                              const double* Cen_Pos, uint16_t Arc_Dir, int32_t Circle,
                                              uint16_t posi_mode);
/* axis_list and Target_Pos hold axis_num entries. The look-ahead setting goes
 * first, sent whatever the card answers it; the list is closed once more at the end in every case. */
MH_API uint16_t q9623_arc_move_radius_unit(uint16_t card_no, uint16_t crd, uint16_t axis_num, const uint16_t* axis_list,
                                           const double* Target_Pos, double Arc_Radius, uint16_t Arc_Dir,
                                           int32_t Circle, uint16_t posi_mode);
/* axis_list, Target_Pos and Mid_Pos hold axis_num entries. The look-ahead setting goes
 * first, sent whatever the card answers it; the list is closed once more at the end in every case. */
MH_API uint16_t q9623_arc_move_3points_unit(uint16_t card_no, uint16_t crd, uint16_t axis_num,
                                            const uint16_t* axis_list, const double* Target_Pos, const double* Mid_Pos,
                                            int32_t Circle, uint16_t posi_mode);
/* At most three axes (more give 2).
 * axis_list, target and centre hold axis_num entries. The look-ahead setting goes
 * first, sent whatever the card answers it; the list is closed once more at the end in every case. */
MH_API uint16_t q9623_ellipse_move(uint16_t card_no, uint16_t crd, uint16_t axis_num, const uint16_t* axis_list,
                                   const double* target, const double* centre, double A_Axis_Len, double B_Axis_Len,
                                   uint16_t dir, uint16_t posi_mode);
/* axis_list and pos hold axis_num entries. */
MH_API uint16_t q7216_line_unit(uint16_t card_no, uint16_t crd, uint16_t axis_num, const uint16_t* axis_list,
                                const double* pos, uint16_t posi_mode);
/* axis_list and pos hold axis_num entries. */
MH_API uint16_t q7216_line_unit_follow(uint16_t card_no, uint16_t crd, uint16_t axis_num, const uint16_t* axis_list,
                                       const double* pos, uint16_t posi_mode);
/* axis_list, Target_Pos and Cen_Pos hold axis_num entries. */
MH_API uint16_t q7216_arc_move_center_unit(uint16_t card_no, uint16_t crd, uint16_t axis_num, const uint16_t* axis_list,
                                           const double* Target_Pos, const double* Cen_Pos, uint16_t Arc_Dir,
                                           int32_t Circle, uint16_t posi_mode);
/* axis_list, Target_Pos and Cen_Pos hold axis_num entries. */
MH_API uint16_t q7216_circle_move_center_unit(uint16_t card_no, uint16_t crd, uint16_t axis_num,
                                              const uint16_t* axis_list, const double* Target_Pos,
                                              const double* Cen_Pos, uint16_t Arc_Dir, int32_t Circle,
                                              uint16_t posi_mode);
/* A radius whose value x 10^(the card's position decimals) does not fit 32 bits gives 2 and
 * nothing is sent. axis_list and Target_Pos hold axis_num entries. */
MH_API uint16_t q7216_arc_move_radius_unit(uint16_t card_no, uint16_t crd, uint16_t axis_num, const uint16_t* axis_list,
                                           const double* Target_Pos, double Arc_Radius, uint16_t Arc_Dir,
                                           int32_t Circle, uint16_t posi_mode);
/* axis_list, Target_Pos and Mid_Pos hold axis_num entries. */
MH_API uint16_t q7216_arc_move_3points_unit(uint16_t card_no, uint16_t crd, uint16_t axis_num,
                                            const uint16_t* axis_list, const double* Target_Pos, const double* Mid_Pos,
                                            int32_t Circle, uint16_t posi_mode);
/* Kept for existing callers; they do nothing and return 0. */
MH_API uint16_t q9623_conti_read_actual_current_mark_extern(uint16_t card_no, uint16_t crd, int32_t value);
MH_API uint16_t q9623_set_VirtualIoMap(uint16_t card_no, uint16_t crd, int32_t value);
MH_API uint16_t q7216_read_buffer(uint16_t card_no, uint16_t crd, int32_t value);
MH_API uint16_t q7216_set_buffer(uint16_t card_no, uint16_t crd, int32_t value);
/* In-position checks on the host: 1 when the position (mode 1: the encoder times the axis's
 * factor) comes within the axis's error band of the target inside 100 ms (or timeout_ms), else 0
 * (a timeout_ms of 0 reads nothing). A second check of the same axis meanwhile gives 22 (q7216)
 * or 0 (q9623). They read as the exported readers do: q7216 through kar_get_target_position,
 * kar_get_position and kar_get_encoder, q9623 through q9623_get_target_positionEx,
 * kar_get_position_unit and kar_get_encoder_unit (fast reads and each card's own route included).
 * In the q9623 checks a target, position or encoder that cannot be read ends the check with 0.
 * The q7216 checks read through the value readers, which give 0 for a read that fails, so a
 * failed read is compared as 0. */
MH_API uint16_t q7216_check_done_pos(uint16_t card_no, uint16_t axis, uint16_t mode);
MH_API uint16_t q9623_check_done_pos(uint16_t card_no, uint16_t axis, uint16_t mode);
MH_API uint16_t q9623_check_done_pos_ex(uint16_t card_no, uint16_t axis, uint16_t mode, uint32_t timeout_ms);
/* The same checks of the pulse position (_pulse) or the encoder (_encoder); 0 for a bad card or
 * axis. Each gives 1 when the position (_encoder: the encoder times the axis's factor) comes
 * within the axis's error band of the target inside 100 ms (or timeout_ms), else 0; a timeout_ms
 * of 0 reads nothing. In the q9623 forms a read that fails ends the check with 0; the q7216 forms
 * read through the value readers, which give 0 for a read that fails, so a failed read is
 * compared as 0. */
MH_API uint16_t q7216_check_success_pulse(uint16_t card_no, uint16_t axis);
MH_API uint16_t q7216_check_success_encoder(uint16_t card_no, uint16_t axis);
MH_API uint16_t q9623_check_success_pulse(uint16_t card_no, uint16_t axis);
MH_API uint16_t q9623_check_success_encoder(uint16_t card_no, uint16_t axis);
MH_API uint16_t q9623_check_success_pulse_ex(uint16_t card_no, uint16_t axis, uint32_t timeout_ms);
MH_API uint16_t q9623_check_success_encoder_ex(uint16_t card_no, uint16_t axis, uint32_t timeout_ms);
/* ==== end of continuous lists of the newer command set ==== */
/* ==== Card-wide signal settings and flags ====
 * Speaker logic 0 or 1 (else 2); the getter gives 255 when the card cannot be read and returns 0.
 * The counter-flag word holds the low 4 bits of the flag of axis n at bit 4 x n modulo 32 (axes
 * 0 to 127 ORed; each axis is read whatever the others answered, a flag that cannot be read as 0;
 * 0 for a card number above 15). The resets walk
 * axes 0 to 127 and stop at the first failure, which they return. */
MH_API uint16_t q7216_set_speaker_logic(uint16_t card_no, uint16_t speaker_logic);
MH_API uint16_t q7216_get_speaker_logic(uint16_t card_no, uint16_t* speaker_logic);
MH_API uint32_t q7216_get_counter_flag(uint16_t card_no);
MH_API uint16_t q7216_reset_counter_flag(uint16_t card_no);
MH_API uint16_t q7216_reset_clear_flag(uint16_t card_no);
/* ==== end of card-wide signal settings and flags ==== */

/* ==== Vector speed profiles and move curves ====
 * Card number above 15: 9 unless stated; a coordinate system the card does not have: 2. The
 * list-profile setters keep the maximum speed and the acceleration time (or rate) of the last
 * profile the card took, per coordinate system. The reader reads every parameter whatever the
 * earlier reads answered and writes its outputs when every read succeeded. A reply short of its
 * value gives 18 and leaves every output as it was; another failed read gives the first failing
 * read's status, with max_vel and tacc taken from that copy and the other outputs left as they
 * were. A speed or time that is not finite gives 2 and nothing is sent.
 * q7216_set_vector_profile_unit sends its times as q7216_conti_set_profile does (0 or less: 1 ms;
 * milliseconds beyond 32 bits: 2), each parameter whatever the card answered the ones before, and
 * keeps the copy only when the card took them all. The other three
 * send the profile as the list-profile call of their family does (q9623_conti_set_profile,
 * q9623_conti_set_profile_acc, q7158_conti_set_profile): in the f32 form start and stop speeds
 * above the maximum are lowered to it, times (rates in the _acc form) below 0.001 count as 0.001
 * (not in q7158_set_vector_profile_unit), and q9623_set_vector_profile_unit_acc lowers a maximum
 * above 4,000,000 to it. */
MH_API uint16_t q7216_set_vector_profile_unit(uint16_t card_no, uint16_t crd, double min_vel, double max_vel,
                                              double tacc, double tdec, double stop_vel);
MH_API uint16_t q9623_set_vector_profile_unit(uint16_t card_no, uint16_t crd, double min_vel, double max_vel,
                                              double tacc, double tdec, double stop_vel);
MH_API uint16_t q9623_set_vector_profile_unit_acc(uint16_t card_no, uint16_t crd, double min_vel, double max_vel,
                                                  double acc, double dec, double stop_vel);
MH_API uint16_t q7158_set_vector_profile_unit(uint16_t card_no, uint16_t crd, double min_vel, double max_vel,
                                              double tacc, double tdec, double stop_vel);
MH_API uint16_t q7216_get_vector_profile_unit(uint16_t card_no, uint16_t crd, double* min_vel, double* max_vel,
                                              double* tacc, double* tdec, double* stop_vel);
/* Vector smoothing time (ms) with its mode; the reader reports the last time set. */
MH_API uint16_t q7216_set_smoothtime_multicoor(uint16_t card_no, uint16_t crd, uint16_t s_mode, int32_t time_ms);
MH_API uint16_t q7216_get_smoothtime_multicoor(uint16_t card_no, uint16_t crd, uint32_t* time_ms);
/* Vector profile of the older cards (speed 1..4,000,000): 4 while the coordinate system moves or
 * for one the card does not have (a done test that cannot be read counts as moving). Start and
 * stop speeds above the maximum count as the maximum and times below 0.001 s as 0.001 s; the
 * acceleration and deceleration, (maximum - start or stop speed) / time, travel truncated to
 * 32-bit integers, so a time long enough sends a rate of 0, and one that does not fit gives 2
 * before the card is asked anything. The _acc form takes the maximum speed and the acceleration
 * only (its second argument is not used). Each parameter is sent whatever the card answered the
 * ones before; the first refusal's status is returned (an answer 24 to the deceleration counts as
 * taken). */
MH_API uint16_t q7216_set_vector_profile_multicoor(uint16_t card_no, uint16_t crd, double min_vel, double max_vel,
                                                   double tacc, double tdec, double stop_vel);
MH_API uint16_t q7216_set_vector_profile_multicoor_acc(uint16_t card_no, uint16_t crd, double unused, double max_vel,
                                                       double acc);
/* Move curve (mode, time in s) of an axis or, numbered after the axes, a coordinate system; it
 * must be idle (4). q7216_set_move_curve gives 2 for a card number above 15. */
MH_API uint16_t q7216_set_move_curve(uint16_t card_no, uint16_t index, uint16_t mode, double time);
MH_API uint16_t q7216_set_move_vector_curve(uint16_t card_no, uint16_t crd, uint16_t mode, double time);
/* Soft-limit settings read back (pulses; the q9623 form from thousandths, truncated). Off the
 * 0x7339 platform q7216_get_config_softlimit returns 0 and hands back the failure values of the
 * reads that fail: 255 for enable and sl_action, 0 for source_sel (any source above 1 reads as 0),
 * -1 for the limits; on the platform a failed read gives its status, the outputs as they were.
 * q9623_get_config_softlimit sets the five outputs to 0 first; a failed read gives its status with
 * the values read before it.
 * q7216_get_config_softlimit off the 0x7339 platform: a failed read gives enable 255, source_sel 0,
 * sl_action 255, n_limit -1 and p_limit -1, and the call returns 0. */
MH_API uint16_t q7216_get_config_softlimit(uint16_t card_no, uint16_t axis, uint16_t* enable, uint16_t* source_sel,
                                           uint16_t* sl_action, int32_t* n_limit, int32_t* p_limit);
MH_API uint16_t q9623_get_config_softlimit(uint16_t card_no, uint16_t axis, uint16_t* enable, uint16_t* source_sel,
                                           uint16_t* sl_action, int32_t* n_limit, int32_t* p_limit);
/* ==== end of vector speed profiles and move curves ==== */

/* ==== axis IO status words, stop reasons and link state ====
 * The status words have one bit per axis signal, set while the signal is active: the plain word
 * (bits 0 alarm, 1 and 2 limits, 3 card status, 4 home, 5 emergency, 6 to 9 further signals, 10
 * a card flag) and the select word (13 bits). They are 0 for a bad card or axis; a read of the
 * card that fails gives its status in place of the word (18 for a reply short of the status
 * record), never a word built from bytes the card did not send. q7216_axis_io_status_select gives the plain word on the
 * cards that keep that layout, else the select word; q7339_axis_io_status_select asks the card for its word and
 * composes the select word where the firmware does not know the request (it answers 24): word is set to 0 before
 * that select record is read, and a read of the record that fails keeps that 0 and gives its status. */
MH_API uint32_t q7216_axis_io_status(uint16_t card_no, uint16_t axis);
MH_API uint32_t q7216_axis_io_status_6929(uint16_t card_no, uint16_t axis);
/* The short word (bits 11 alarm, 12 and 13 limits, 14 home, 15 emergency) and the rsts word
 * (bit 7 card status, 9, 11, 12, 14, 15, 17, 18 further signals), failing as the plain word. */
MH_API uint32_t q7216_axis_io_status_ex(uint16_t card_no, uint16_t axis);
MH_API uint32_t q7216_get_rsts(uint16_t card_no, uint16_t axis);
MH_API uint32_t q9623_axis_io_status_select(uint16_t card_no, uint16_t axis);
MH_API uint32_t q7216_axis_io_status_select(uint16_t card_no, uint16_t axis);
MH_API uint16_t q7339_axis_io_status_select(uint16_t card_no, uint16_t axis, uint32_t* word);
/* The axis's stop reason (0 when the card does not answer; the status is 0 once card and axis
 * pass) and its clearing. */
MH_API uint16_t q7216_GetStopReason(uint16_t card_no, uint16_t axis, int32_t* reason);
MH_API uint16_t q7216_ClearStopReason(uint16_t card_no, uint16_t axis);
/* The card's link state byte, written on success. */
MH_API uint16_t q7216_LinkState(uint16_t card_no, int16_t* state);
/* ==== end of axis IO status words, stop reasons and link state ==== */

/* ==== Position compare and high-speed compare ====
 * The one-point compare of the older cards and its CMP pin (parameters 75 to 82 by axis), the
 * compare point list of an axis (axis 255: the card-wide two-axis list), the multi-point compare,
 * the high-speed compare units (hcmp) and the two-axis high-speed compare in pulses. For the
 * point actions 1-3 and 5-8 (and 14 in the multi compare) actpara is an output bit counted from
 * 0: the q7216 and q9862 calls send it + 1 and accept at most bit 15 (16 in the start-position
 * form; 20 on cards of type 0x8152, 0x8153, 0x9862 and 0x9A1E off the 0x7339 platform; the multi
 * compare limits only those cards), else 2; a negative actpara passes (-1 arrives as 0). The
 * one-point compare calls (q7216_*_cmp_config*, q7216_*config_CMP_PIN) give 2 for an axis at or
 * above the card's axis count. The setters of several parameters (q7216_set_cmp_config,
 * q7216_set_cmp_config_extern, q7216_hcmp_set_config, q7216_hcmp_set_config_ex) check every value
 * before their first request, q7216_set_cmp_config_extern before it reads the unit's mode: an
 * axis, source, logic or mode above 255 gives 2 and nothing is sent. The point calls accept,
 * unless the card runs in bus-axis mode, an axis below 64 or 255 on a card of at most 128 axes,
 * else 2. The value readers give 0 when their read fails; the multi readers give the card's code
 * instead of the value when their read fails; q7216_hcmp_get_liner reads the count 0xFFFF when its read fails.
 * q7216_get_config_CMP_PIN, q7216_hcmp_get_mode, q7216_hcmp_get_config, q7216_hcmp_get_config_ex,
 * q7216_hcmp_get_current_state, q7216_hcmp_get_config_extern, q7216_hcmp_get_current_state_extern
 * and q7216_hcmp_get_enable_extern skip null outputs. */
MH_API uint16_t q7216_set_cmp_config(uint16_t card_no, uint16_t axis, int32_t cmp_pos, uint16_t cmp_source,
                                     uint16_t cmp_logic);
MH_API uint16_t q7216_get_cmp_config(uint16_t card_no, uint16_t axis, int32_t* cmp_pos, uint16_t* cmp_source,
                                     uint16_t* cmp_logic);
/* Parameter 78 of the axis; returns 0 once the axis and cmp_enable are valid, whatever the card
 * answers the write. A cmp_enable above 255 gives 2 with nothing sent. */
MH_API uint16_t q7216_config_CMP_PIN(uint16_t card_no, uint16_t axis, uint16_t cmp_enable);
MH_API uint16_t q7216_get_config_CMP_PIN(uint16_t card_no, uint16_t axis, uint16_t* cmp_enable);
/* Refused with 22 (and a line in the diagnostic log) while the unit is busy (bit 0x10 of its
 * parameter 78). */
MH_API uint16_t q7216_set_cmp_config_extern(uint16_t card_no, uint16_t axis, uint16_t cmp_axis, uint16_t config_mode,
                                            uint16_t cmp_source, int32_t time);
MH_API uint16_t q7216_get_cmp_config_extern(uint16_t card_no, uint16_t axis, uint16_t* cmp_axis, uint16_t* config_mode,
                                            uint16_t* cmp_source, int32_t* time);
/* The linear compare pair: first at index axis, second at index axis or 0x80 (parameter 75). An
 * axis of 128 or more already has bit 7 set, so its second value has no index of its own: it
 * gives 2 and nothing is sent or read. */
MH_API uint16_t q7216_set_CmpLiner(uint16_t card_no, uint16_t axis, int32_t first, int32_t second);
/* Both values are read before either is written: the first failed read is the status, and first
 * and second stay as they were. An axis of 128 or more gives 2 with nothing read, as above. */
MH_API uint16_t q7216_get_CmpLiner_extern(uint16_t card_no, uint16_t axis, int32_t* first, int32_t* second);
/* The unit's table in packets of 50 positions. A negative count gives 2; 0 sends one empty
 * packet. A card attached over Ethernet gives 24 (its relay renumbers the packets). table holds
 * count entries. */
MH_API uint16_t q7216_CmpFifoTable(uint16_t card_no, uint16_t axis, int32_t count, const int32_t* table);
/* CMP pin: the level (0 or 1: 1 for any byte but 0 the card answers; 0 when the read fails), 2
 * for a bad axis on the older set. */
MH_API uint16_t q7216_read_CMP_PIN(uint16_t card_no, uint16_t axis);
MH_API uint16_t q7216_write_CMP_PIN(uint16_t card_no, uint16_t axis, uint16_t on_off);
MH_API uint16_t q9623_read_CMP_PIN(uint16_t card_no, uint16_t axis);
MH_API uint16_t q9623_write_CMP_PIN(uint16_t card_no, uint16_t axis, uint16_t on_off);

MH_API uint16_t q7216_compare_config(uint16_t card_no, uint16_t axis, uint16_t enable, uint16_t cmp_source);
MH_API uint16_t q7216_compare_get_config(uint16_t card_no, uint16_t axis, uint16_t* enable, uint16_t* cmp_source);
MH_API uint16_t q7216_compare_clear_points(uint16_t card_no, uint16_t axis);
MH_API uint16_t q7216_compare_add_point(uint16_t card_no, uint16_t axis, int32_t pos, uint16_t dir, uint16_t action,
                                        int32_t actpara);
MH_API uint16_t q9862_compare_add_point_XD(uint16_t card_no, uint16_t axis, int32_t pos, uint16_t dir, uint16_t action,
                                           int32_t actpara, int32_t start_pos);
/* Newer command set: the position in pulses sent as thousandths, actpara unchanged. */
MH_API uint16_t q9623_compare_add_point(uint16_t card_no, uint16_t axis, int32_t pos, uint16_t dir, uint16_t action,
                                        int32_t actpara);
MH_API uint16_t q9623_compare_add_point_new(uint16_t card_no, uint16_t axis, int32_t pos, uint16_t dir, int32_t bitno,
                                            int32_t cycle, uint16_t level);
/* axis, pos and dir hold 2 entries; both axes below the card's axis count. */
MH_API uint16_t q7216_compare_add_point_ex(uint16_t card_no, const uint16_t* axis, const int32_t* pos,
                                           const uint16_t* dir, uint16_t action, int32_t actpara);
/* Positions sent as thousandths; on a card of the older command set (its 24-byte form carries
 * 32-bit positions) a position whose thousandths pass them (above 2147483 or below -2147483)
 * gives 2 with nothing sent.
 * axis, pos and dir hold 2 entries. */
MH_API uint16_t q9623_compare_add_point_ex(uint16_t card_no, const uint16_t* axis, const int32_t* pos,
                                           const uint16_t* dir, uint16_t action, int32_t actpara);
/* The current compare point (axis 255: both points of the two-axis list) in pulses, whole units
 * on the newer command set. Returns the read's status; a failed read leaves out alone.
 * out holds 2 entries. */
MH_API uint16_t q7216_compare_get_current_point(uint16_t card_no, uint16_t axis, int32_t* out);
/* Points done; 0 when the read fails, 2 for an axis above 63 (254 in bus-axis mode). */
MH_API uint32_t q7216_compare_get_points_runned(uint16_t card_no, uint16_t axis);
/* Points done of the two-axis list; 2 for a card number above 15. */
MH_API uint32_t q7216_compare_get_points_runned_extern(uint16_t card_no, uint16_t unused);
/* Points left; the card's code when the read fails, 2 for a bad axis. */
MH_API uint32_t q7216_compare_get_points_remained(uint16_t card_no, uint16_t axis);

MH_API uint16_t q7216_compare_config_multi(uint16_t card_no, uint16_t first, uint16_t second, uint16_t axis,
                                           uint16_t third);
MH_API uint16_t q7216_compare_get_config_multi(uint16_t card_no, uint16_t first, uint16_t* o1, uint16_t* o2,
                                               uint16_t* o3);
MH_API uint16_t q7216_compare_clear_points_multi(uint16_t card_no, uint16_t axis);
/* times in seconds, at least 0.001, sent in whole ms; not a number gives 2. */
MH_API uint16_t q7216_compare_add_point_multi(uint16_t card_no, uint16_t axis, int32_t pos, uint16_t dir,
                                              uint16_t action, int32_t actpara, double times);
MH_API uint32_t q7216_compare_get_current_point_multi(uint16_t card_no, uint16_t axis);
MH_API uint32_t q7216_compare_get_points_runned_multi(uint16_t card_no, uint16_t axis);
MH_API uint32_t q7216_compare_get_points_remained_multi(uint16_t card_no, uint16_t axis);

MH_API uint16_t q7216_hcmp_set_mode(uint16_t card_no, uint16_t hcmp, uint16_t cmp_mode);
MH_API uint16_t q7216_hcmp_get_mode(uint16_t card_no, uint16_t hcmp, uint16_t* cmp_mode);
MH_API uint16_t q7216_hcmp_set_config(uint16_t card_no, uint16_t hcmp, uint16_t axis, uint16_t cmp_source,
                                      uint16_t cmp_logic, int32_t time);
MH_API uint16_t q7216_hcmp_get_config(uint16_t card_no, uint16_t hcmp, uint16_t* axis, uint16_t* cmp_source,
                                      uint16_t* cmp_logic, int32_t* time);
/* dist 0 to 65535, else 2. */
MH_API uint16_t q7216_hcmp_set_config_ex(uint16_t card_no, uint16_t hcmp, uint16_t axis, uint16_t cmp_source,
                                         uint16_t cmp_logic, uint16_t cmp_mode, int32_t dist, int32_t time);
MH_API uint16_t q7216_hcmp_get_config_ex(uint16_t card_no, uint16_t hcmp, uint16_t* axis, uint16_t* cmp_source,
                                         uint16_t* cmp_logic, uint16_t* cmp_mode, int32_t* dist, int32_t* time);
/* A Count below 0 gives 2 and nothing is sent (not the increment either); Count travels as a whole
 * i32, though the reader takes 16 bits of it back. q7216_hcmp_get_liner: a failed read gives Increment -1 and
 * Count 65535, and the call returns 0. */
MH_API uint16_t q7216_hcmp_set_liner(uint16_t card_no, uint16_t hcmp, int32_t Increment, int32_t Count);
MH_API uint16_t q7216_hcmp_get_liner(uint16_t card_no, uint16_t hcmp, int32_t* Increment, int32_t* Count);
/* Outside modes 4 and 6 the unit's points are cleared first, so the point replaces them. The
 * clear carries the unit in a byte: an hcmp above 255 gives 2 before anything is sent. The
 * unit's mode is read, then the points cleared where needed, then the point written: the first
 * failure ends the call with its status (a point is never added to a unit that was not cleared).
 * q7216_hcmp_clear_points reads the unit's mode, writes another and writes the mode back; a mode
 * that cannot be read ends it with that read's status and nothing is written; then the first
 * failing write ends it. */
MH_API uint16_t q7216_hcmp_add_point(uint16_t card_no, uint16_t hcmp, int32_t cmp_pos);
MH_API uint16_t q7216_hcmp_clear_points(uint16_t card_no, uint16_t hcmp);
MH_API uint16_t q9623_hcmp_clear_points(uint16_t card_no, uint16_t hcmp);
/* remained_points holds 1 entries. */
MH_API uint16_t q7216_hcmp_get_current_state(uint16_t card_no, uint16_t hcmp, int32_t* remained_points,
                                             int32_t* current_point, int32_t* current_state);
/* Newer command set only (24 elsewhere); the position in whole units. remained_points holds 1
 * entries. */
MH_API uint16_t q9623_hcmp_get_current_state(uint16_t card_no, uint16_t hcmp, int32_t* remained_points,
                                             int32_t* current_point, int32_t* current_state);
MH_API uint16_t q7216_hcmp_set_enable_extern(uint16_t card_no, uint16_t hcmp, uint16_t cmp_enable);
MH_API uint16_t q7216_hcmp_get_enable_extern(uint16_t card_no, uint16_t hcmp, uint16_t* cmp_enable);
/* time in ms; p1 to p5 are passed to the card as they are (p2 as f32). */
MH_API uint16_t q7216_hcmp_set_config_extern(uint16_t card_no, uint16_t hcmp, uint16_t cmp_mode, uint16_t x_axis,
                                             uint16_t x_cmp_source, uint16_t y_axis, uint16_t y_cmp_source,
                                             int32_t error, uint16_t cmp_logic, int32_t time, uint16_t p1, double p2,
                                             int32_t p3, uint16_t p4, uint16_t p5);
MH_API uint16_t q7216_hcmp_get_config_extern(uint16_t card_no, uint16_t hcmp, uint16_t* cmp_mode, uint16_t* x_axis,
                                             uint16_t* x_cmp_source, uint16_t* y_axis, uint16_t* y_cmp_source,
                                             int32_t* error, uint16_t* cmp_logic, int32_t* time, uint16_t* p1,
                                             double* p2, int32_t* p3, uint16_t* p4, uint16_t* p5);
MH_API uint16_t q7216_hcmp_add_point_extern(uint16_t card_no, uint16_t hcmp, int32_t x_cmp_pos, int32_t y_cmp_pos);
/* remained_points holds 1 entries. runned_points holds 1 entries. */
MH_API uint16_t q7216_hcmp_get_current_state_extern(uint16_t card_no, uint16_t hcmp, int32_t* remained_points,
                                                    int32_t* x_current_point, int32_t* y_current_point,
                                                    int32_t* runned_points, uint16_t* current_state);
MH_API uint16_t q7216_hcmp_clear_points_extern(uint16_t card_no, uint16_t hcmp);
/* ==== end of position compare and high-speed compare ==== */

/* ==== Diagnostic records ==== */
/* The debug state of an axis's motion generator, also written to the diagnostic log: the record
 * (reply bytes 12 to 119) at the same byte places of `record`, whose bytes 0 to 11 are left as they
 * were. record holds 120 bytes. No record gives 2. */
MH_API uint16_t q7216_get_axis_debug_state(uint16_t card_no, uint16_t axis, uint8_t* record);
/* Writes the card's list or cam state to the diagnostic log, as the kind of card keeps it; the
 * status of the list read on a card that keeps the list record, else 0. */
MH_API uint16_t q7216_read_diagnoseData(uint16_t card_no);
/* ==== end of diagnostic records ==== */

/* ==== Latches ====
 * The LTC pin (logic; the filter in seconds, shared by four axes on some cards), the latch output,
 * the latch mode and source, latch flags and values, the home and EZ latches and the latch stop
 * time. Card number above 15: 9 (0 for the flag and value readers). In latch mode 2 the library
 * keeps the latched values of axes 0 to 7 (the newest 10000 per axis, oldest first):
 * q7216_get_latch_value appends one waiting capture per call and otherwise returns the newest
 * (-1 when none; a waiting capture whose read fails returns 0 and is not appended, so the history
 * holds only values the card gave); q7216_get_latch_value_extern reads entry `index` after taking every waiting
 * capture, one read each in turn (0 outside the history, and 0 when a read fails: the walk stops at
 * the first failed read; the captures taken before it stay in the history). Higher axes reach the card without a host
 * history. The newer command set knows latch modes 0 and 2 (else 2, nothing written); the older one sets the mode for
 * the group of four axes that holds the axis. Multi-write setters (q7216_config_latch_mode and its _extern form,
 * q7216_SetLtcOutMode, q7216_set_homelatch_mode, q7216_set_ezlatch_mode) check every value first (a mode, source,
 * logic, enable or output bit above 255 gives 2, nothing written) and stop at the first failure. The home and EZ latch
 * mode getters read all three parameters, and q7216_get_config_latch_mode_extern both, before they write any output:
 * the first failed read is the status, and the outputs stay as they were. q7216_GetLtcOutMode: a failed read gives
 * enable 255 and bitno 255, and the call returns 0. q7216_get_config_LTC_PIN: a failed read gives ltc_logic 255
 * (ltc_mode is always 0, and filter 0.0 on the newer command set; a failed read of the filter leaves it as it was), and
 * the call returns 0. q7216_get_config_latch_mode: a failed read gives latch_source 255 and mode 0, and the call
 * returns 0. q7216_get_config_LTC_PIN, q7216_get_config_latch_mode and the home and EZ latch mode getters skip null
 * outputs. On the older command set q7216_config_latch_mode writes the four axes of the group that holds the axis:
 * four writes, for the group of axes 252 to 255 as for any other; an axis above 255 does not fit the parameter's
 * index and gives 2 with nothing sent. */
MH_API uint16_t q7216_config_LTC_PIN(uint16_t card_no, uint16_t axis, uint16_t ltc_logic, uint16_t ltc_mode,
                                     double filter);
MH_API uint16_t q7216_get_config_LTC_PIN(uint16_t card_no, uint16_t axis, uint16_t* ltc_logic, uint16_t* ltc_mode,
                                         double* filter);
MH_API uint16_t q7216_SetLtcOutMode(uint16_t card_no, uint16_t axis, uint16_t enable, uint16_t bitno);
MH_API uint16_t q7216_GetLtcOutMode(uint16_t card_no, uint16_t axis, uint16_t* enable, uint16_t* bitno);
MH_API uint16_t q7216_config_latch_mode(uint16_t card_no, uint16_t axis, uint16_t all_enable, uint16_t latch_source);
MH_API uint16_t q7216_get_config_latch_mode(uint16_t card_no, uint16_t axis, uint16_t* mode, uint16_t* latch_source);
MH_API uint16_t q7216_config_latch_mode_extern(uint16_t card_no, uint16_t axis, uint16_t ltc_logic,
                                               uint16_t latch_source);
MH_API uint16_t q7216_get_config_latch_mode_extern(uint16_t card_no, uint16_t axis, uint16_t* ltc_logic,
                                                   uint16_t* latch_source);
MH_API uint16_t q7216_get_latch_flag(uint16_t card_no, uint16_t axis);
MH_API uint16_t q7216_reset_latch_flag(uint16_t card_no, uint16_t axis);
MH_API uint16_t q7216_reset_latch_flag_ex(uint16_t card_no, uint16_t axis);
MH_API uint16_t q7216_reset_clear_flag_ex(uint16_t card_no, uint16_t axis);
MH_API int32_t q7216_get_latch_value(uint16_t card_no, uint16_t axis);
MH_API uint16_t q7216_get_latch_flag_extern(uint16_t card_no, uint16_t axis);
MH_API int32_t q7216_get_latch_value_extern(uint16_t card_no, uint16_t axis, int32_t index);
MH_API uint16_t q7216_get_homelatch_flag(uint16_t card_no, uint16_t axis);
MH_API uint16_t q7216_get_ezlatch_flag(uint16_t card_no, uint16_t axis);
MH_API uint16_t q7216_reset_homelatch_flag(uint16_t card_no, uint16_t axis);
MH_API uint16_t q7216_reset_ezlatch_flag(uint16_t card_no, uint16_t axis);
MH_API int64_t q7216_get_homelatch_value(uint16_t card_no, uint16_t axis);
MH_API int64_t q7216_get_ezlatch_value(uint16_t card_no, uint16_t axis);
MH_API uint16_t q7216_set_homelatch_mode(uint16_t card_no, uint16_t axis, uint16_t enable, uint16_t logic,
                                         uint16_t source);
MH_API uint16_t q7216_get_homelatch_mode(uint16_t card_no, uint16_t axis, uint16_t* enable, uint16_t* logic,
                                         uint16_t* source);
MH_API uint16_t q7216_set_ezlatch_mode(uint16_t card_no, uint16_t axis, uint16_t enable, uint16_t logic,
                                       uint16_t source);
MH_API uint16_t q7216_get_ezlatch_mode(uint16_t card_no, uint16_t axis, uint16_t* enable, uint16_t* logic,
                                       uint16_t* source);
MH_API uint16_t q7216_set_latch_stop_time(uint16_t card_no, uint16_t axis, int32_t time);
MH_API uint16_t q7216_get_latch_stop_time(uint16_t card_no, uint16_t axis, int32_t* time);
/* ==== end of latches ==== */

/* ==== host-timed single moves (older command set) ====
 * A one-segment list whose acceleration time is shortened on the host to fit the segment's
 * length (at least 1 ms): the list profile gets start speed 0, maximum speed `speed`, that time,
 * no deceleration time and stop speed 0; the S-curve time follows once the list has started.
 * The start is the axes' current position in absolute mode (posi_mode not 0), else 0. Arcs need
 * two axes and take their length from the first three; a centre arc with negative turns keeps
 * `ta`. 53 while the coordinate system's list still runs. Before the first request: a speed that
 * is not finite or beyond an f32, a `ta` below 0, a `ta` or `s_time` that is not finite or beyond
 * 32-bit whole milliseconds, or a radius beyond 32 bits in the card's position decimals give 2
 * and nothing is sent; an `s_time` of 0 or less is sent as 0 ms. So do an axis the card does not
 * have or one given twice, a target, centre or middle value that is not finite or whose thousandths
 * lie above 0xFFFFFFFF, and an arc_dir beyond its byte. crd must name one of the 16 list rows the
 * host keeps: its low four bits below the card's count of coordinate systems and the number as
 * mapped (older cards map 0 to 3 onto rows 2 to 5, 128 and 129 onto 4 and 5) below 16, so 0x10 or
 * 0x11 give 2 with nothing sent though their low four bits would pass. The integers the segment
 * sends are taken against the list's origin, which the card's answer to the open decides (and, in
 * relative mode, the positions read then): one that leaves 32 bits there gives 2 after the list
 * was opened and started, and the list is closed once more.
 * axis_list and target hold axis_num entries (at most 6 for the line). */
MH_API uint16_t q7216_line_unit1(uint16_t card_no, uint16_t crd, uint16_t axis_num, const uint16_t* axis_list,
                                 const double* target, uint16_t posi_mode, double speed, double ta, double s_time);
/* axis_list, target and centre hold axis_num entries.
 * As in q7216_line_unit1, an `s_time` of 0 or less is sent as 0 ms. */
MH_API uint16_t q7216_arc_move_center_unit1(uint16_t card_no, uint16_t crd, uint16_t axis_num,
                                            const uint16_t* axis_list, const double* target, const double* centre,
                                            uint16_t arc_dir, int32_t turns, uint16_t posi_mode, double speed,
                                            double ta, double s_time);
/* axis_list and target hold axis_num entries.
 * As in q7216_line_unit1, an `s_time` of 0 or less is sent as 0 ms. */
MH_API uint16_t q7216_arc_move_radius_unit1(uint16_t card_no, uint16_t crd, uint16_t axis_num,
                                            const uint16_t* axis_list, const double* target, double radius,
                                            uint16_t arc_dir, int32_t turns, uint16_t posi_mode, double speed,
                                            double ta, double s_time);
/* axis_list, target and middle hold axis_num entries.
 * As in q7216_line_unit1, an `s_time` of 0 or less is sent as 0 ms. */
MH_API uint16_t q7216_arc_move_3points_unit1(uint16_t card_no, uint16_t crd, uint16_t axis_num,
                                             const uint16_t* axis_list, const double* target, const double* middle,
                                             int32_t turns, uint16_t posi_mode, double speed, double ta, double s_time);
/* Segments added to an open list 0 or 1 with a host-fitted ramp (no floor): the start is the list's
 * last target of each axis (absolute mode) or 0. Each step (profile, S-curve time, segment) waits
 * for room in the list first, with no time limit while the card answers; the wait ends with 51 when
 * the list has stopped with no room, or with the status of a failed room or run-state query, which
 * the call returns. List above 1 or more than 6 axes: 2; the absolute line also refuses an axis
 * above 254. Only the line stops at a refused profile (the profile's parameters are each written
 * whatever the card answered the ones before); the arcs go on after it. The speed, `ta`, `s_time`
 * and radius are checked as in the single moves above, before the first request (2, nothing sent;
 * an `s_time` of 0 or less is sent as 0 ms); so are an axis given twice, a target, centre or middle
 * value that is not finite or whose thousandths lie above 0xFFFFFFFF, and an arc_dir beyond its
 * byte. So is every check of the segment itself (q7216_conti_line_unit and the unit arcs): the
 * list's own axes, and each end, centre and middle point as the i32 it travels in against the
 * list's origin (of a centre arc, also each full circle of the involute mode and the first and
 * last ring of concentric circles, which bound those between); a value the segment would refuse
 * gives 2 before the profile, and nothing is sent. axis_list and target hold axis_num entries. */
MH_API uint16_t q7216_conti_line_unit1(uint16_t card_no, uint16_t list, uint16_t axis_num, const uint16_t* axis_list,
                                       const double* target, uint16_t posi_mode, int32_t mark, double speed, double ta,
                                       double s_time);
/* axis_list, target and centre hold axis_num entries.
 * The profile's parameters are each written whatever the card answered the ones before, and the
 * arc goes on after a refused profile.
 * As in q7216_conti_line_unit1, an `s_time` of 0 or less is sent as 0 ms. */
MH_API uint16_t q7216_conti_arc_move_center_unit1(uint16_t card_no, uint16_t list, uint16_t axis_num,
                                                  const uint16_t* axis_list, const double* target, const double* centre,
                                                  uint16_t arc_dir, int32_t turns, uint16_t posi_mode, int32_t mark,
                                                  double speed, double ta, double s_time);
/* axis_list and target hold axis_num entries.
 * The profile's parameters are each written whatever the card answered the ones before, and the
 * arc goes on after a refused profile.
 * As in q7216_conti_line_unit1, an `s_time` of 0 or less is sent as 0 ms. */
MH_API uint16_t q7216_conti_arc_move_radius_unit1(uint16_t card_no, uint16_t list, uint16_t axis_num,
                                                  const uint16_t* axis_list, const double* target, double radius,
                                                  uint16_t arc_dir, int32_t turns, uint16_t posi_mode, int32_t mark,
                                                  double speed, double ta, double s_time);
/* axis_list, target and middle hold axis_num entries.
 * The profile's parameters are each written whatever the card answered the ones before, and the
 * arc goes on after a refused profile.
 * As in q7216_conti_line_unit1, an `s_time` of 0 or less is sent as 0 ms. */
MH_API uint16_t q7216_conti_arc_move_3points_unit1(uint16_t card_no, uint16_t list, uint16_t axis_num,
                                                   const uint16_t* axis_list, const double* target,
                                                   const double* middle, int32_t turns, uint16_t posi_mode,
                                                   int32_t mark, double speed, double ta, double s_time);
/* Host-built helices. helix_move draws an arc of axes 0 and 1 about `centre` from the current
 * point to `end` (relative), axis 2 rising by `height`, as straight lines on the single list
 * whose chord deviates 0.01 pulse from the arc; dir 0 clockwise, 1 counterclockwise. 1 when
 * there is nothing to draw (another direction, a radius below 1, no full step); 0xFFFF at a
 * chord once the list was stopped (until the next recorded helix request; the last line to the
 * end is sent whatever the stop request says); 51 when the list stopped with no
 * room; the status of a refused line or failed query (9 once the card is closed). Each line reads
 * the vector speed as q7216_conti_extern_lines does: one that cannot be read counts as set. Card
 * above 15: 9. end and centre hold 2 entries. */
MH_API uint16_t helix_move(uint16_t card_no, const int32_t* end, const int32_t* centre, int32_t height, int16_t dir,
                           int32_t mark);
/* A plane spiral of 2 x max(turns, 1) - 1 half circles from start to end in the first two axes,
 * the other axes moving in proportion, added to list crd; the list is started when it ran out
 * of room while stopped. Card above 15: 9; crd 16 or above, fewer than 2 axes, more than 128
 * axes outside bus-axis mode: 2; so do a start or end value that is not finite, an axis above 255
 * and an arc_dir beyond its byte, before the room is asked. The first refused segment's status. A room that cannot be
 * read counts as none: the run state is then asked after the first half circle. Each half circle is one list segment
 * sent in turn: a large turns makes as many requests. The half circles' points are what travels:
 * as 64-bit floats on the 7339 platform, so a start or end beyond a 32-bit float goes out in
 * them there; elsewhere as the list's unit arcs (i32 thousandths against the list's origin, the
 * list's own axes). The first two half circles and the last two, which reach furthest along the
 * spiral's line and so bound every other, are checked against their segment before the room is
 * asked (2, nothing sent).
 * axis_list, start and end hold axis_num entries. */
MH_API uint16_t qxtob_conti_helix_move_unit(uint16_t card_no, uint16_t crd, uint16_t axis_num,
                                            const uint16_t* axis_list, const double* start, const double* end,
                                            uint16_t arc_dir, int32_t turns, uint16_t unused, int32_t mark);
/* ==== end of host-timed single moves ==== */

/* ==== Leadscrew table store ====
 * Newer firmware keeps the leadscrew compensation tables of an axis in a store that takes tables
 * longer than one request. The values are pulses as given. Card number above 15: 9. */
/* enable and capacity (the most points a table may have) are 0 unless the card answers; a card
 * without the store answers 24. */
MH_API uint16_t q7216_get_leadscrew_comp_datasheet_enable(uint16_t card_no, uint16_t axis, int16_t* enable,
                                                          int32_t* capacity);
/* Both tables in blocks of 300 values; the first failing block ends the transfer.
 * positive holds n entries.
 * negative holds n entries. */
MH_API uint16_t q7216_set_leadscrew_comp_config_buffer(uint16_t card_no, uint16_t axis, uint16_t n, int32_t startpos,
                                                       int32_t lenpos, const int32_t* positive,
                                                       const int32_t* negative);
/* Both tables in blocks of 100 values: block k fills the positions from 100 k on, and blocks are
 * asked while fewer values than the card's count came, until one after block 0 is empty (an empty
 * block 0 does not end the read); a block that carries
 * fewer than 100 leaves the positions after its values as they were. A block that claims more
 * values than it may, states another total or answers out of order ends the read with 18; nothing
 * is written past the card's count. Each table takes the count the card reports for it. n, startpos and lenpos are set
 * to 0 before the first request; a failed read keeps that preset and leaves both tables as they were. positive holds
 * 65535 entries. negative holds 65535 entries. */
MH_API uint16_t q7216_get_leadscrew_comp_config_buffer(uint16_t card_no, uint16_t axis, uint16_t* n, int32_t* startpos,
                                                       int32_t* lenpos, int32_t* positive, int32_t* negative);
/* ==== end of leadscrew table store ==== */
/* ==== Card protections, watchdog, camera/blow, LSC settings and debug words ====
 * The card checks and acts; these calls place the values. Card number above 15: 9 (also for the
 * value reader q7216_get_debugdata). A value for a byte field above 255 gives 2 and sends nothing.
 * The safety parameter, watchdog and LSC setters write every value whatever each write answers:
 * the first two return 0, the LSC setter the first failure. Their getters return 0;
 * a value that cannot be read is left at its reader's failure value (255 for bytes, 0xFFFF for
 * 16-bit words, -1 for 32-bit ones, 4294967296.0 for the LSC float). */
/* axis_list holds 2 entries. source_list holds 2 entries. */
MH_API uint16_t q7216_set_zone_limit_config(uint16_t card_no, const uint16_t* axis_list, const uint16_t* source_list,
                                            int32_t limit1, int32_t limit2, int32_t limit3, int32_t limit4,
                                            uint16_t stop_mode);
/* axis_list holds 2 entries. source_list holds 2 entries. */
MH_API uint16_t q7216_get_zone_limit_config(uint16_t card_no, uint16_t* axis_list, uint16_t* source_list,
                                            int32_t* limit1, int32_t* limit2, int32_t* limit3, int32_t* limit4,
                                            uint16_t* stop_mode);
/* enable 0 or 1, else 2. */
MH_API uint16_t q7216_set_zone_limit_enable(uint16_t card_no, uint16_t enable);
/* axis_list holds 2 entries. source_list holds 2 entries. */
MH_API uint16_t q7216_set_interlock_config(uint16_t card_no, const uint16_t* axis_list, const uint16_t* source_list,
                                           int32_t distance, uint16_t stop_mode);
/* axis_list holds 2 entries. source_list holds 2 entries. */
MH_API uint16_t q7216_get_interlock_config(uint16_t card_no, uint16_t* axis_list, uint16_t* source_list,
                                           int32_t* distance, uint16_t* stop_mode);
/* enable 0 or 1, else 2. */
MH_API uint16_t q7216_set_interlock_enable(uint16_t card_no, uint16_t enable);
/* Following-error protection on decelerating and emergency stops, in pulses. The q7216 form
 * carries the axis as a byte (above 255 gives 2), the q9623 form as a 16-bit word. */
MH_API uint16_t q7216_set_grant_error_protect(uint16_t card_no, uint16_t axis, uint16_t enable, int32_t dstp_error,
                                              int32_t emg_error);
MH_API uint16_t q7216_get_grant_error_protect(uint16_t card_no, uint16_t axis, uint8_t* enable, int32_t* dstp_error,
                                              int32_t* emg_error);
MH_API uint16_t q9623_set_grant_error_protect(uint16_t card_no, uint16_t axis, uint16_t enable, int32_t dstp_error,
                                              int32_t emg_error);
MH_API uint16_t q9623_get_grant_error_protect(uint16_t card_no, uint16_t axis, uint8_t* enable, int32_t* dstp_error,
                                              int32_t* emg_error);
MH_API uint16_t q7216_set_io_limit_config(uint16_t card_no, uint16_t axis, uint16_t setting1, uint16_t setting2,
                                          uint16_t setting3, uint16_t setting4);
MH_API uint16_t q7216_get_io_limit_config(uint16_t card_no, uint16_t axis, uint8_t* setting1, uint8_t* setting2,
                                          uint8_t* setting3, uint8_t* setting4);
/* The safety parameter of an axis: a mode byte and a value. q7216_set_safety_param: both settings
 * are sent whatever the first write answered; returns the first failure. q7216_get_safety_param:
 * a failed read gives mode 255 and value -1, and the call returns 0. */
MH_API uint16_t q7216_set_safety_param(uint16_t card_no, uint16_t axis, uint16_t mode, int32_t value);
MH_API uint16_t q7216_get_safety_param(uint16_t card_no, uint16_t axis, uint16_t* mode, int32_t* value);
/* Nothing to read: 0. */
MH_API uint16_t q7216_get_diagnose_param(uint16_t card_no);
/* The camera/blow record of sorting machines, and its error code (cleared to 0; the getter
 * returns 0 and 255 as the code when it cannot be read). */
MH_API uint16_t q7216_set_camerablow_config(uint16_t card_no, uint8_t p1, int32_t p2, uint16_t p3, int32_t p4,
                                            uint8_t p5, int32_t p6);
MH_API uint16_t q7216_get_camerablow_config(uint16_t card_no, uint8_t* p1, int32_t* p2, uint16_t* p3, int32_t* p4,
                                            uint8_t* p5, int32_t* p6);
MH_API uint16_t q7216_clear_camerablow_errorcode(uint16_t card_no);
MH_API uint16_t q7216_get_camerablow_errorcode(uint16_t card_no, uint16_t* code);
/* The card's watchdog of the host: its two settings (bytes), and the feed. q7216_set_watchdog:
 * both settings are sent whatever the first write answered; returns the first failure.
 * q7216_call_watchdog returns 0 whatever the card answers. */
MH_API uint16_t q7216_set_watchdog(uint16_t card_no, uint16_t first, uint16_t second);
MH_API uint16_t q7216_call_watchdog(uint16_t card_no);
/* LSC index value of an axis (axis rule of the latches): whole values, kept by the card in
 * thousandths (a value whose thousandths do not fit 32 bits gives 2). The setter's index travels
 * in a byte (0..255, else 2); the getter's travels whole as 32 bits, any index. */
MH_API uint16_t q7216_set_LSC_Index_Value(uint16_t card_no, uint16_t axis, int32_t index, int32_t value);
MH_API uint16_t q7216_get_LSC_Index_Value(uint16_t card_no, uint16_t axis, int32_t index, int32_t* value);
/* The five LSC settings of an axis (the second one kept in thousandths, the fifth as f32). Each setting is sent
 * whatever the earlier writes answered; returns the first failure. q7216_get_LSC_config: a failed read gives value1
 * 0xFFFF, value2 4294967, value3 -1, value4 -1 and value5 4294967296.0, and the call returns 0. */
MH_API uint16_t q7216_set_LSC_config(uint16_t card_no, uint16_t axis, uint16_t value1, int32_t value2, int32_t value3,
                                     int32_t value4, double value5);
MH_API uint16_t q7216_get_LSC_config(uint16_t card_no, uint16_t axis, uint16_t* value1, int32_t* value2,
                                     int32_t* value3, int32_t* value4, double* value5);
/* The debug data word of an axis; the getter returns it (-1 when it cannot be read). */
MH_API uint16_t q7216_set_debugdata(uint16_t card_no, uint16_t axis, int32_t value);
MH_API int32_t q7216_get_debugdata(uint16_t card_no, uint16_t axis);
/* ==== end of card protections ==== */

/* ==== firmware and bus configuration files ==== */
/* Checks the firmware package file_name against the card and downloads it. The name is mapped
   like every system path (a bare name is taken from the program's directory); at most 260
   characters once mapped. 12 package CRC wrong, 14 package made for another card, 10014 the card
   refused it. file_name holds 260 characters. */
MH_API uint16_t q7216_download_firmware(uint16_t card_no, const char* file_name);
/* The bus configuration file of a port type (0 "CANBUS_0", 1 "CANBUS_1", 2 "EhterCAT_0", any
   other "EhterCAT_1") read back into, or sent from, host_file (mapped like file_name above). The
   upload comes chunk by chunk, one request each, until the card marks a chunk the last; a card
   that never does is given up after 65534 chunks (18). A chunk reply short of the bytes it states
   ends the transfer on the card with a last-chunk request; the call then returns 18, or that
   request's own failure. A host_file that cannot be created (a folder of its path missing among
   them: none is made) gives 2 after the upload.
 * host_file holds 260 characters. */
MH_API uint16_t q7216_upload_configfile(uint16_t card_no, uint16_t port_type, const char* host_file);
/* host_file holds 260 characters. */
MH_API uint16_t q7216_download_configfile(uint16_t card_no, uint16_t port_type, const char* host_file);
/* Rewrites the slave ids old_id of port port_num in the bus map file file_name to new_id: "aib"
   of the axis maps, "sa" of the IO maps. The slave ids are compared with old_id as signed 16-bit
   values; an axis map's port ("sa") is compared with port_num as the whole number the file holds
   (65539 is not port 3), an IO map's port is "ft" as an unsigned 16-bit value shifted right by 4.
   0 when an entry changed, 0xFFFF when none matched (the file then stays as it was). The card
   number is not used. file_name holds 260 characters. */
MH_API uint16_t q7216_modify_slaveid(uint16_t card_no, int32_t port_num, int32_t old_id, uint16_t new_id,
                                     const char* file_name);
/* ==== end of firmware and bus configuration files ==== */

/* ==== Axis signal settings and servo pins ====
 * One card parameter per setting, index = axis. Card number above 15: 9 (2 from the card-wide
 * EMG calls); axis not below the card's axis count: 2, except the counter mode, the EZ calls
 * (which refuse only a card of more than 128 axes outside bus-axis mode) and the decelerating
 * stop time by index. Setters that write several parameters check every value against its field
 * before the first write (2, nothing sent); then: Each setting is sent whatever the earlier writes answered; returns
 * the first failure. The card keeps what it took. Single-parameter setters return the card's status. Getters return 0
 * and give 255 for a byte the card did not answer (-1 for a 32-bit value); each output may be null. EL values 0 to 3
 * stand for the pair of sides (A, B): 0 none, 1 both, 2 B only, 3 A only; cards of type 0x8152, 0x8153, 0x9647, 0x9862
 * and 0x9A1E off the 0x7339 platform have side A only and take 0 and 1. The three values are checked before any is
 * written: a refused one gives 2 and writes nothing. SD: enable 0 stores 0, else sd_mode + 1.
 * The DSTP input bit (0 to 31) maps the axis's DSTP signal to a general input, filter in
 * seconds (stored in whole ms). The pin readers return the level (0 or 1: 1 for any byte but 0
 * the card answers; 0 when the card does not answer) or 9 / 2 for a bad card / axis; SEVON exists
 * for axes 0 to 7 on the older cards (write 2, read 0 above).
 * q7216_get_config_SD_PIN: a failed read gives enable 1, sd_logic 255 and sd_mode 254, and the
 * call returns 0. */
MH_API uint16_t q7216_set_pulse_outmode(uint16_t card_no, uint16_t axis, uint16_t outmode);
MH_API uint16_t q7216_get_pulse_outmode(uint16_t card_no, uint16_t axis, uint16_t* outmode);
MH_API uint16_t q7216_counter_config(uint16_t card_no, uint16_t axis, uint16_t mode);
MH_API uint16_t q7216_get_counter_config(uint16_t card_no, uint16_t axis, uint16_t* mode);
MH_API uint16_t q7216_triger_chunnel(uint16_t card_no, uint16_t channel);
MH_API uint16_t q7216_config_SD_PIN(uint16_t card_no, uint16_t axis, uint16_t enable, uint16_t sd_logic,
                                    uint16_t sd_mode);
MH_API uint16_t q7216_get_config_SD_PIN(uint16_t card_no, uint16_t axis, uint16_t* enable, uint16_t* sd_logic,
                                        uint16_t* sd_mode);
MH_API uint16_t q7216_config_INP_PIN(uint16_t card_no, uint16_t axis, uint16_t enable, uint16_t inp_logic);
MH_API uint16_t q7216_get_config_INP_PIN(uint16_t card_no, uint16_t axis, uint16_t* enable, uint16_t* inp_logic);
MH_API uint16_t q7216_set_rdy_mode(uint16_t card_no, uint16_t axis, uint16_t enable, uint16_t rdy_logic);
MH_API uint16_t q7216_get_rdy_mode(uint16_t card_no, uint16_t axis, uint16_t* enable, uint16_t* rdy_logic);
/* ERC width and off time travel as 32-bit parameters. Each setting is sent whatever the earlier writes answered;
 * returns the first failure. q7216_get_config_ERC_PIN: a failed read gives enable 255, erc_logic 255, erc_width 0xFFFF
 * and erc_off_time 0xFFFF, and the call returns 0. */
MH_API uint16_t q7216_config_ERC_PIN(uint16_t card_no, uint16_t axis, uint16_t enable, uint16_t erc_logic,
                                     uint16_t erc_width, uint16_t erc_off_time);
MH_API uint16_t q7216_get_config_ERC_PIN(uint16_t card_no, uint16_t axis, uint16_t* enable, uint16_t* erc_logic,
                                         uint16_t* erc_width, uint16_t* erc_off_time);
MH_API uint16_t q7216_config_ALM_PIN(uint16_t card_no, uint16_t axis, uint16_t enable, uint16_t alm_logic);
/* alm_action reads 0. A failed read gives enable 255, alm_logic 255 and alm_action 0, and the call
 * returns 0. q7216_config_EL_PIN: Each setting is sent whatever the earlier writes answered; returns the first failure.
 * q7216_get_config_EL_PIN: a value whose read fails gives 1 on the single-side cards (types 0x8152,
 * 0x8153, 0x9647, 0x9862 and 0x9A1E off the 0x7339 platform) and 0 on every other card, and the
 * call returns 0. */
MH_API uint16_t q7216_get_config_ALM_PIN(uint16_t card_no, uint16_t axis, uint16_t* enable, uint16_t* alm_logic,
                                         uint16_t* alm_action);
MH_API uint16_t q7216_config_EL_PIN(uint16_t card_no, uint16_t axis, uint16_t enable, uint16_t el_logic,
                                    uint16_t el_mode);
MH_API uint16_t q7216_get_config_EL_PIN(uint16_t card_no, uint16_t axis, uint16_t* enable, uint16_t* el_logic,
                                        uint16_t* el_mode);
/* One side as given: side 1 is side B (side A on the single-side types 0x8152, 0x8153, 0x9862,
 * 0x9A1E off the 0x7339 platform), any other side A. The getter reads side B for side 1. The
 * setters here: Each setting is sent whatever the earlier writes answered; returns the first failure.
 * q7216_get_config_EL_PIN_extern: a failed read gives enable 255, el_logic 255 and el_mode 255,
 * and the call returns 0.
 * q7216_get_config_EMG_PIN: a failed read gives enable 255 and emg_logic 255, and the call returns
 * 0.
 * q7216_get_config_EMG_PIN_extern: a failed read gives enable 255 and emg_logic 255, and the call
 * returns 0. */
MH_API uint16_t q7216_config_EL_PIN_extern(uint16_t card_no, uint16_t axis, uint16_t side, uint16_t enable,
                                           uint16_t el_logic, uint16_t el_mode);
MH_API uint16_t q7216_get_config_EL_PIN_extern(uint16_t card_no, uint16_t axis, uint16_t side, uint16_t* enable,
                                               uint16_t* el_logic, uint16_t* el_mode);
MH_API uint16_t q7216_config_EMG_PIN(uint16_t card_no, uint16_t enable, uint16_t emg_logic);
MH_API uint16_t q7216_get_config_EMG_PIN(uint16_t card_no, uint16_t* enable, uint16_t* emg_logic);
MH_API uint16_t q7216_config_EMG_PIN_extern(uint16_t card_no, uint16_t axis, uint16_t enable, uint16_t emg_logic);
MH_API uint16_t q7216_get_config_EMG_PIN_extern(uint16_t card_no, uint16_t axis, uint16_t* enable, uint16_t* emg_logic);
/* Times in ms, distances in pulses. The DSTP mode setters: Each setting is sent whatever the earlier writes answered;
 * returns the first failure. q7216_get_dstp_mode: a failed read gives enable 255, logic 255 and time -1, and the call
 * returns 0. q7216_get_dstp_time: a failed read gives time -1, and the call returns 0. q7216_get_io_dstp_mode: a failed
 * read gives enable 255 and logic 255, and the call returns 0. */
MH_API uint16_t q7216_set_dstp_mode(uint16_t card_no, uint16_t axis, uint16_t enable, uint16_t logic, int32_t time);
MH_API uint16_t q7216_get_dstp_mode(uint16_t card_no, uint16_t axis, uint16_t* enable, uint16_t* logic, int32_t* time);
MH_API uint16_t q7216_set_io_dstp_mode(uint16_t card_no, uint16_t axis, uint16_t enable, uint16_t logic);
MH_API uint16_t q7216_get_io_dstp_mode(uint16_t card_no, uint16_t axis, uint16_t* enable, uint16_t* logic);
MH_API uint16_t q7216_set_dstp_time(uint16_t card_no, uint16_t axis, int32_t time);
MH_API uint16_t q7216_get_dstp_time(uint16_t card_no, uint16_t axis, int32_t* time);
/* Index = axis, one byte: past the axes it names a coordinate system's stop time; above 255 gives
 * 2 and nothing is sent. q7216_GetDecStopTime: a failed read gives time -1, and the call returns 0. */
MH_API uint16_t q7216_SetDecStopTime(uint16_t card_no, uint16_t axis, int32_t time);
MH_API uint16_t q7216_GetDecStopTime(uint16_t card_no, uint16_t axis, int32_t* time);
MH_API uint16_t q7216_set_dstp_dist(uint16_t card_no, uint16_t axis, int32_t dist);
/* Returns the status of the read. A failed read gives dist -1, and the call returns 0. */
MH_API uint16_t q7216_get_dstp_dist(uint16_t card_no, uint16_t axis, int32_t* dist);
/* filter not a number, or too large for whole ms: 2. The getter returns the map read's status. */
MH_API uint16_t q7216_set_io_dstp_bitno(uint16_t card_no, uint16_t axis, uint16_t bitno, double filter);
MH_API uint16_t q7216_get_io_dstp_bitno(uint16_t card_no, uint16_t axis, uint16_t* bitno, double* filter);
/* The ORG filter is not kept on type 0x9647 (it is not sent there and reads 0). Each setting is sent whatever the
 * earlier writes answered; returns the first failure. q7216_get_config_HOME_PIN_logic: a failed read gives org_logic
 * 255 and filter 255, and the call returns 0. */
MH_API uint16_t q7216_config_HOME_PIN_logic(uint16_t card_no, uint16_t axis, uint16_t org_logic, uint16_t filter);
MH_API uint16_t q7216_get_config_HOME_PIN_logic(uint16_t card_no, uint16_t axis, uint16_t* org_logic, uint16_t* filter);
/* The setters send the logic, then the mode. Each setting is sent whatever the earlier writes answered; returns the
 * first failure. q7216_get_config_EZ_PIN: a failed read gives ez_logic 255 and ez_mode 255, and the call returns 0.
 * q9623_get_config_EZ_PIN: a failed read gives ez_logic 255 and ez_mode 255, and the call returns
 * 0. */
MH_API uint16_t q7216_config_EZ_PIN(uint16_t card_no, uint16_t axis, uint16_t ez_logic, uint16_t ez_mode);
MH_API uint16_t q7216_get_config_EZ_PIN(uint16_t card_no, uint16_t axis, uint16_t* ez_logic, uint16_t* ez_mode);
MH_API uint16_t q9623_config_EZ_PIN(uint16_t card_no, uint16_t axis, uint16_t ez_logic, uint16_t ez_mode);
MH_API uint16_t q9623_get_config_EZ_PIN(uint16_t card_no, uint16_t axis, uint16_t* ez_logic, uint16_t* ez_mode);
MH_API uint16_t q7216_write_SEVON_PIN(uint16_t card_no, uint16_t axis, uint16_t level);
MH_API uint16_t q7216_write_ERC_PIN(uint16_t card_no, uint16_t axis, uint16_t level);
MH_API uint16_t q7216_read_SEVON_PIN(uint16_t card_no, uint16_t axis);
MH_API uint16_t q7216_read_ERC_PIN(uint16_t card_no, uint16_t axis);
MH_API uint16_t q7216_read_RDY_PIN(uint16_t card_no, uint16_t axis);
MH_API uint16_t q9623_write_SEVON_PIN(uint16_t card_no, uint16_t axis, uint16_t level);
MH_API uint16_t q9623_write_ERC_PIN(uint16_t card_no, uint16_t axis, uint16_t level);
MH_API uint16_t q9623_read_SEVON_PIN(uint16_t card_no, uint16_t axis);
MH_API uint16_t q9623_read_ERC_PIN(uint16_t card_no, uint16_t axis);
MH_API uint16_t q9623_read_RDY_PIN(uint16_t card_no, uint16_t axis);
/* ==== end of axis signal settings and servo pins ==== */

/* ==== Home search ====
 * Card number above 15: 9; axis not below the card's axis count: 2 (the newer forms also refuse
 * an axis of 128 or more, or a card of more than 128 axes, outside bus-axis mode; in bus-axis mode
 * an axis the card does not list gives 0 and sends nothing). The card counts modes from 1: the
 * caller's mode + 1 is stored (q7216: modes below 13, not on type 0xC7A1). vel_mode not a number
 * or too large for the card's integer: 2, nothing written; so are a stored mode that does not fit
 * its parameter (q7216: a byte; q9623: 16 bits, so home_mode 65535 or, in the _int16 form, below
 * -1), an ez_count outside 0..65535 and a pos_source above 255. q7216_config_home_mode: off the
 * 0x7339 platform each parameter is sent whatever the earlier writes answered (firmware variants
 * refuse single parameters); on it the first failure ends the call; returns the first failure.
 * The q9623 setters stop at the first refusal and return it. q9623_config_home_mode falls back to the 8-bit mode when
 * the card has no 16-bit one (the _int16 form does not); a stored mode that does not fit that byte (home_mode 255 or
 * more) then gives 2 after the refused 16-bit write, and nothing more is sent (whether the card has the 16-bit mode
 * is known only from its answer). The q9623 getters fill only the outputs given and return 0
 * after the checks. q7216_get_config_home_mode gives vel_mode 0 or 1 (the speed-mode flag). q7216_get_config_home_mode:
 * a failed read gives home_dir 0, vel_mode 1.0, mode 255 and ez_count 0xFFFF, and the call returns 0.
 * q9623_get_config_home_mode: a failed read gives home_dir 1, vel_mode 4294967.295 or
 * 4294967295.0, home_mode 65534 (also when the 8-bit mode is read in its place) and pos_source
 * 255, and the call returns 0.
 * q9623_get_config_home_mode_int16: a failed read gives home_dir 1, vel_mode 4294967.295 or
 * 4294967295.0, home_mode -2 and pos_source 255, and the call returns 0. */
MH_API uint16_t q7216_config_home_mode(uint16_t card_no, uint16_t axis, uint16_t home_dir, double vel_mode,
                                       uint16_t mode, int32_t ez_count);
MH_API uint16_t q7216_get_config_home_mode(uint16_t card_no, uint16_t axis, uint16_t* home_dir, double* vel_mode,
                                           uint16_t* mode, uint16_t* ez_count);
MH_API uint16_t q9623_config_home_mode(uint16_t card_no, uint16_t axis, uint16_t home_dir, double vel_mode,
                                       uint16_t home_mode, uint16_t pos_source);
MH_API uint16_t q9623_config_home_mode_int16(uint16_t card_no, uint16_t axis, uint16_t home_dir, double vel_mode,
                                             int16_t home_mode, uint16_t pos_source);
MH_API uint16_t q9623_get_config_home_mode(uint16_t card_no, uint16_t axis, uint16_t* home_dir, double* vel_mode,
                                           uint16_t* home_mode, uint16_t* pos_source);
MH_API uint16_t q9623_get_config_home_mode_int16(uint16_t card_no, uint16_t axis, int16_t* home_dir, double* vel_mode,
                                                 int16_t* home_mode, int16_t* pos_source);
/* Starts the home search; the status of the card. */
MH_API uint16_t q7216_home_move(uint16_t card_no, uint16_t axis);
/* The result byte of the last home search; a failed read gives its status and result 0 (a reply short
 * of the byte gives 18 and leaves result as it was). */
MH_API uint16_t q7216_get_home_result(uint16_t card_no, uint16_t axis, int16_t* result);
/* ==== end of home search ==== */

/* ==== home search start on bus axes ====
 * An axis that still moves gives 4 and nothing is sent; otherwise the drive is switched to its
 * homing mode (a refusal does not stop the start), and 10 ms later the search starts. An axis
 * beyond the card's axes in bus-axis mode sends nothing and gives 0. */
MH_API uint16_t q9623_home_move(uint16_t card_no, uint16_t axis);
/* ==== end of home search start on bus axes ==== */

/* ==== Rectangle fills and the G-code runner ====
 * The rectangle fills add absolute two-axis lines to an open list: a raster of Count passes
 * (mode 0) or an inward spiral of Count loops (mode 1) over the rectangle with corner S (the
 * list's targets; q7339: the axes' command positions), its first side towards Mark_Pos and the
 * opposite corner Target_Pos (both relative to S unless posi_mode is 1). Before each line they
 * wait for room in the list, with no time limit while the card answers: 51 when the list stops
 * meanwhile, the status of a failed room or run-state query. A card number above 15, an axis
 * count other than 2, a list number the card does not have or a value that is not a number: 2;
 * an unknown mode: 2; a count below 2 or a rectangle without area: one line to Target_Pos. q7339
 * runs a spiral of one loop (or none, for a count below 1) and then a line back to S. Every line
 * of the path is checked before the first room query (q7339: after reading S): a point the line
 * would refuse (q7216: thousandths beyond the line's 32-bit position field; q7339: not a
 * number) gives 2 with no line added.
 * Target_Pos holds 2 entries. Mark_Pos holds 2 entries. axis_list holds axis_num entries. */
MH_API uint16_t q7216_conti_rectangle_move_unit(uint16_t card_no, uint16_t list, uint16_t axis_num,
                                                const uint16_t* axis_list, const double* Target_Pos,
                                                const double* Mark_Pos, int32_t count, int16_t mode, int16_t posi_mode,
                                                int32_t mark);
/* axis_list holds axis_num entries. Target_Pos and Mark_Pos hold 2 entries. */
MH_API uint16_t q7339_conti_rectangle_move_unit(uint16_t card_no, uint16_t list, uint16_t axis_num,
                                                const uint16_t* axis_list, const double* Target_Pos,
                                                const double* Mark_Pos, int32_t count, int16_t mode, int16_t posi_mode,
                                                int32_t mark);
/* Runs the G-code program file `path` (at most 255 characters; a bare name is taken from the
 * program's own directory, "c:\..." from the drive folder) on list 0 of the card, axes 0, 1 and
 * 2, in the card's worker thread, and returns at once: 0 when the runner started, or when the
 * card's runner is already running (nothing else started); 2 for a card number above 15, a null
 * or longer path; 65535 when no thread could be started. The runner ends at the end of the text
 * (the list is then closed), at the first segment the card refuses, when the list stops while it
 * waits for room, or when the card is closed. A room query that fails or answers short counts as
 * no room, a run-state query that does so as a list still running: the runner asks again 1 ms
 * later, with no time limit. path holds 256 characters. */
MH_API uint16_t q7216_nc_program(uint16_t card_no, const char* path);
/* ==== end of rectangle fills and the G-code runner ==== */

/* ==== axis parameter file back-ends ==== */
/* The loaders behind kar_download_configfile*: the basic keys on every axis (in bus-axis mode
 * on the axes whose section exists), the advanced keys likewise, and the section-driven forms,
 * which give 317 when the number of sections loaded differs from the card's axis map. The basic
 * keys keep the axis's encoder position: it is read before the settings that may change it and
 * written back after them; neither result is checked, so a failed read writes back what its
 * reader gives on a failure.
 * file_name holds 260 characters. */
MH_API uint16_t q7216_download_parafile(uint16_t card_no, const char* file_name);
/* The advanced keys of a card on the newer command set follow the axis type: an axis type that
 * cannot be read is recorded (step 32, code -24) and the load goes on with the next axis.
 * file_name holds 260 characters. */
MH_API uint16_t q7216_download_parafile_ex(uint16_t card_no, const char* file_name);
/* The basic keys: the encoder position is written back whatever its read answered; neither
 * result is checked, so a failed read writes back what its reader gives on a failure.
 * file_name holds 260 characters. */
MH_API uint16_t q7216_download_parafile_alias(uint16_t card_no, const char* file_name);
/* The advanced keys: an axis type that cannot be read is recorded (step 32, code -24) and the
 * load goes on with the next axis.
 * file_name holds 260 characters. */
MH_API uint16_t q7216_download_parafile_alias_ex(uint16_t card_no, const char* file_name);
/* Both steps per section: the encoder position is written back whatever its read answered, and
 * an axis type that cannot be read is recorded (step 32, code -24) and the load goes on with the
 * next axis.
 * file_name holds 260 characters. */
MH_API uint16_t q7216_download_parafile_address(uint16_t card_no, const char* file_name);
/* The RTCP parameter file loader behind kar_rtcp_download_configfile. file_name holds 260
 * characters. */
MH_API uint16_t q7216_download_rtcp_parafile(uint16_t card_no, const char* file_name);
/* ==== end of axis parameter file back-ends ==== */

/* ==== Host-computed arcs and recorded helix requests (older command set) ====
 * q7216_arc_move_multicoor runs a two-axis arc of coordinate system 0 or 1 as host-computed PVT
 * tables on its two axes (at the coordinate system's vector speed and acceleration time); a
 * monitor thread stops the partner axis as soon as one axis of the pair has stopped. Card above
 * 15: 9; crd 2 or above, or not below the card's count, a repeated or unknown axis, a vector
 * speed of 0.01 or less, radii (end and start) more than 1000 pulses apart: 2; the pair already
 * running or an axis moving: 4; monitor not started or end point off the circle: 0xFFFF.
 * posi_mode 1: absolute positions, else relative to the start. The recording calls keep a helix
 * or space-arc request in the card's record (card above 15: 9, a missing array: 2). */
/* axis_list, target_pos and cen_pos hold 2 entries. */
MH_API uint16_t q7216_arc_move_multicoor(uint16_t card_no, uint16_t crd, const uint16_t* axis_list,
                                         const int32_t* target_pos, const int32_t* cen_pos, uint16_t arc_dir,
                                         uint16_t posi_mode);
/* end and centre hold 2 entries. */
MH_API uint16_t q7216_rel_helix_move(uint16_t card_no, const int32_t* end, const int32_t* centre, int32_t height,
                                     uint8_t dir, int32_t mark);
/* The request relative to the target positions of axes 0, 1 and 2 (a target that cannot be read
 * counts as 0). end and centre hold 2 entries. */
MH_API uint16_t q7216_helix_move(uint16_t card_no, const int32_t* end, const int32_t* centre, int32_t height,
                                 uint8_t dir, int32_t mark);
/* p1, p2 and p3 hold 3 entries. */
MH_API uint16_t q7216_SpaceArc_move(uint16_t card_no, const int32_t* p1, const int32_t* p2, const int32_t* p3);
/* ==== end of host-computed arcs ==== */

#endif
