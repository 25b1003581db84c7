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

/* The card list: its length and, for each entry, card type and card number; the arrays must hold
 * 16 entries; any pointer may be null. 0. */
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

#endif
