/* motionhost: card interface (kar_*). Every call returns 0 on success unless stated. */
#ifndef MOTIONHOST_KAR_H
#define MOTIONHOST_KAR_H

#include "motionhost/export.h"

/* Raw 32-bit access to window 0 of the card at PCI enumeration index `index` (0..15), under the
 * card command lock. The write returns 0; 9 for an index above 15; 1 when no card is open at
 * that index; 2 for an offset beyond the window. The read returns the word (0 for an index
 * above 15, a card that is not open or an offset beyond the window). */
MH_API uint16_t write_dword_pci_register(uint16_t index, uint16_t offset, uint32_t value);
MH_API uint32_t read_dword_pci_register(uint16_t index, uint16_t offset);

/* Debug log of the card calls. mode 1 logs every call, 0 failing calls only, 2 nothing; the mode
 * is kept in "c:\CardConfig.ini". A file name without a path separator is placed beside the
 * executable. Reads at most 255 characters of file_name (and the byte after them). Returns 2 (and
 * changes nothing) for a null name or one of 256 characters or more. */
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
 * card mutex cannot be had. */
MH_API int16_t kar_board_init(void);
/* Starts the one PCI card switched to card_no: the number of PCI cards on the bus, 0 when it is
 * not found (or the cards were already started), -1 when the card mutex cannot be had. */
MH_API int16_t kar_board_init_onecard(uint16_t card_no);
/* Adds a card attached over Ethernet (TCP port 5064 of ip_address; reads at most 1023
 * characters of ip_address) as card_no: 0 attached; -2
 * the number is already on the card list; -1 card_no above 15; else the link's or the card's
 * status. A card that does not answer its information query stays attached but not listed. */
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
MH_API uint16_t kar_get_card_soft_version(uint16_t card_no, uint32_t* firmware_type, uint32_t* firmware_version);
MH_API uint16_t kar_get_card_lib_version(int32_t* version);
MH_API uint16_t kar_get_total_axes(uint16_t card_no, int32_t* axes);
/* 8 on a card of the newer command set, 4 on the newest platform, else 3. */
MH_API uint16_t kar_get_total_liners(uint16_t card_no, int32_t* count);
MH_API uint16_t kar_read_platform_version(uint16_t card_no, uint32_t* platform);
/* 0 card in a PCI slot, 2 attached over Ethernet. */
MH_API uint16_t kar_get_connect_type(uint16_t card_no, uint16_t* connect_type);
/* Up to 16 texts kept for the application: reads at most 15 characters of each of texts (a
 * longer text is cut). 0; 2 for more than 16 or a null array. */
MH_API uint16_t kar_set_eth_init_para(uint16_t count, const char* const* texts);
/* The kept texts, each with its terminator, into the caller's buffers (null buffers skipped).
 * texts holds 16 entries. Each entry is a buffer of 16 bytes, and all 16 of them are written. 0; 2
 * for a null count. */
MH_API uint16_t kar_get_eth_init_para(uint16_t* count, char* const* texts);

/* ---- Call timing, point-to-point and velocity moves, axis positions ----------------------------
 * Every call checks its card number first: above 15 gives 9 (value readers: as stated) with
 * nothing sent. Axis numbers are checked against the card's axis count (2) where stated; 255
 * means all axes in the readers that say so, whose array then needs room for 128 values.
 * Distances and speeds without _unit are pulses; _unit calls take user units; times are seconds.
 * posi_mode: 0 relative, 1 absolute. */

/* Call timing (DebugTimeMode=1 in [DebugConfig]): appends every timed call's longest duration
 * in microseconds and the time it was reached to "function_times.csv" in the current directory;
 * returns 0. */
MH_API int32_t kar_printall_time(void);
/* Zeroes the timing records; returns 0. */
MH_API uint16_t kar_clear_time(void);

/* Point moves with the axis's profile. 4 while the axis moves (where the card's route checks). */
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
 * mode or a null vel_param gives 2. */
MH_API uint16_t kar_pmove_pro_unit(uint16_t CardNo, uint16_t axis, double pos, uint16_t pos_mode, uint16_t plan_mode,
                                   const double* vel_param, double* plan_result);
MH_API uint16_t kar_vmove(uint16_t CardNo, uint16_t axis, uint16_t dir);

/* Point moves with the profile in the call. The pulse forms clamp the profile on the host (times
 * at least 0.001 s, maximum speed 1 to 4000000) and refuse speeds whose thousandths do not fit
 * 32 bits with 2. */
MH_API uint16_t kar_pmove_extern(uint16_t CardNo, uint16_t axis, double dist, double Min_Vel, double Max_Vel,
                                 double Tacc, double Tdec, double stop_Vel, double s_para, uint16_t posi_mode);
MH_API uint16_t kar_pmove_extern_acc(uint16_t CardNo, uint16_t axis, double dist, double Min_Vel, double Max_Vel,
                                     double Acc, double Dec, double stop_Vel, double s_para, uint16_t posi_mode);
MH_API uint16_t kar_pmove_extern_unit(uint16_t CardNo, uint16_t axis, double dist, double Min_Vel, double Max_Vel,
                                      double Tacc, double Tdec, double stop_Vel, double s_para, uint16_t posi_mode);
MH_API uint16_t kar_pmove_extern_acc_unit(uint16_t CardNo, uint16_t axis, double dist, double Min_Vel,
                                          double Max_Vel, double Tacc, double Tdec, double stop_Vel, double s_para,
                                          uint16_t posi_mode);
MH_API uint16_t kar_t_pmove_extern(uint16_t CardNo, uint16_t axis, double MidPos, double TargetPos, double Min_Vel,
                                   double Max_Vel, double stop_Vel, double acc, double dec, uint16_t posi_mode);
MH_API uint16_t kar_t_pmove_extern_acc(uint16_t CardNo, uint16_t axis, double MidPos, double TargetPos,
                                       double Min_Vel, double Max_Vel, double stop_Vel, double acc, double dec,
                                       uint16_t posi_mode);
MH_API uint16_t kar_t_pmove_extern_unit(uint16_t CardNo, uint16_t axis, double MidPos, double TargetPos,
                                        double Min_Vel, double Max_Vel, double stop_Vel, double acc, double dec,
                                        uint16_t posi_mode);
MH_API uint16_t kar_t_pmove_extern_unit_acc(uint16_t CardNo, uint16_t axis, double MidPos, double TargetPos,
                                            double Min_Vel, double Max_Vel, double stop_Vel, double acc, double dec,
                                            uint16_t posi_mode);
MH_API uint16_t kar_t_pmove_extern_unit_ex(uint16_t CardNo, uint16_t axis, double MidPos, double TargetPos,
                                           double Min_Vel, double Max_Vel, double stop_Vel, double acc, double dec,
                                           uint16_t posi_mode);
/* Soft landing and soft start: a second speed stage (Max_Vel2, stop_vel2) after delay_ms. */
MH_API uint16_t kar_t_pmove_extern_softlanding(uint16_t CardNo, uint16_t axis, double MidPos, double TargetPos,
                                               double start_Vel, double Max_Vel, double stop_Vel, uint32_t delay_ms,
                                               double Max_Vel2, double stop_vel2, double acc_time, double dec_time,
                                               uint16_t posi_mode);
MH_API uint16_t kar_t_pmove_extern_softstart(uint16_t CardNo, uint16_t axis, double MidPos, double TargetPos,
                                             double start_Vel, double Max_Vel, double stop_Vel, uint32_t delay_ms,
                                             double Max_Vel2, double stop_vel2, double acc_time, double dec_time,
                                             uint16_t posi_mode);
MH_API uint16_t kar_t_pmove_extern_softstart_acc(uint16_t CardNo, uint16_t axis, double MidPos, double TargetPos,
                                                 double start_Vel, double Max_Vel, double stop_Vel,
                                                 uint32_t delay_ms, double Max_Vel2, double stop_vel2,
                                                 double acc_time, double dec_time, uint16_t posi_mode);
MH_API uint16_t kar_t_pmove_extern_softstart_unit(uint16_t CardNo, uint16_t axis, double MidPos, double TargetPos,
                                                  double start_Vel, double Max_Vel, double stop_Vel,
                                                  uint32_t delay_ms, double Max_Vel2, double stop_vel2,
                                                  double acc_time, double dec_time, uint16_t posi_mode);
MH_API uint16_t kar_t_pmove_extern_softstart_unit_acc(uint16_t CardNo, uint16_t axis, double MidPos,
                                                      double TargetPos, double start_Vel, double Max_Vel,
                                                      double stop_Vel, uint32_t delay_ms, double Max_Vel2,
                                                      double stop_vel2, double acc_time, double dec_time,
                                                      uint16_t posi_mode);

/* Settings and queries of point moves. */
MH_API uint16_t kar_set_plan_mode(uint16_t CardNo, uint16_t axis, uint16_t mode);
MH_API uint16_t kar_get_plan_mode(uint16_t CardNo, uint16_t axis, uint16_t* mode);
MH_API uint16_t kar_set_vector_plan_mode(uint16_t CardNo, uint16_t Crd, uint16_t mode);
MH_API uint16_t kar_get_vector_plan_mode(uint16_t CardNo, uint16_t Crd, uint16_t* mode);
MH_API uint16_t kar_set_t_pmove_extern_dectime(uint16_t CardNo, uint16_t axis, int32_t dec_time);
MH_API uint16_t kar_get_t_pmove_extern_dectime(uint16_t CardNo, uint16_t axis, int32_t* dec_time);
MH_API uint16_t kar_get_axis_plan_time_info(uint16_t CardNo, uint16_t axis, double* sum_time, double* remain_time);
/* A linear move of AxisNum axes whose target can be changed while it runs. AxisList and
 * TargetPos must hold AxisNum values; at most 19 axes (more gives 18); AxisNum 0 does nothing. */
MH_API uint16_t kar_line_change_pos_unit(uint16_t CardNo, uint16_t Crd, uint16_t AxisNum, const uint16_t* AxisList,
                                         const double* TargetPos);

/* Positions. The value readers return the value itself: 0 for a bad card number. */
MH_API int32_t kar_get_position(uint16_t CardNo, uint16_t axis);
/* position holds 128 entries. Axis 255 writes one per axis, other axes one. */
MH_API uint16_t kar_get_position_unit(uint16_t CardNo, uint16_t axis, double* position);
MH_API uint16_t kar_set_position(uint16_t CardNo, uint16_t axis, int32_t current_position);
MH_API uint16_t kar_set_position_unit(uint16_t CardNo, uint16_t axis, double pos);
/* One value; axis 255 (like any axis not below the card's axis count) gives 2. */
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
 * older command set. */
MH_API uint16_t kar_get_target_position_unit(uint16_t CardNo, uint16_t axis, double* target);
MH_API double kar_read_current_speed(uint16_t CardNo, uint16_t axis);
/* speed holds 128 entries. Axis 255 writes one per axis, other axes one. */
MH_API uint16_t kar_read_current_speed_unit(uint16_t CardNo, uint16_t axis, double* speed);
/* speed holds 128 entries. Axis 255 writes one per axis, other axes one. */
MH_API uint16_t kar_read_current_speed_extern(uint16_t CardNo, uint16_t axis, double* speed);
/* 24.0 on a card of the newer command set. */
MH_API double kar_read_vector_speed(uint16_t CardNo);
MH_API uint16_t kar_read_vector_speed_unit(uint16_t CardNo, uint16_t Crd, double* speed);
MH_API uint16_t kar_read_vector_length_unit(uint16_t CardNo, uint16_t Crd, double* total_length,
                                            double* left_length);

/* Extra (handwheel) encoder channels; 24 on a card of the older command set. */
MH_API uint16_t kar_set_extra_encoder(uint16_t CardNo, uint16_t channel, int32_t value);
MH_API uint16_t kar_set_handwheel_encoder(uint16_t CardNo, uint16_t channel, int32_t value);
MH_API uint16_t kar_get_extra_encoder(uint16_t CardNo, uint16_t channel, int32_t* value);
MH_API uint16_t kar_get_handwheel_encoder(uint16_t CardNo, uint16_t channel, int32_t* value);
MH_API uint16_t kar_set_extra_encoder_extern(uint16_t CardNo, uint16_t channel, int32_t value);
MH_API uint16_t kar_get_extra_encoder_extern(uint16_t CardNo, uint16_t channel, int32_t* value);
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
 * else one; a line the port refuses is not reported. Returns 0; 2 for a null PortName; 5 when
 * no card is open; 11 when that port is already served (nothing changes); when the open fails
 * 2 (no such port), 5 (in use or denied) or 31 (other), so 2 and 5 also mean a bad argument
 * and no card. */
MH_API uint16_t kar_modbus_active_COM1(uint16_t SlaveId, const char* PortName, int32_t BaudRate, int32_t ByteSize,
                                       int32_t Parity, int32_t StopBits);
MH_API uint16_t kar_modbus_active_COM2(uint16_t SlaveId, const char* PortName, int32_t BaudRate, int32_t ByteSize,
                                       int32_t Parity, int32_t StopBits);
/* Serves up to eight TCP clients on Port, each in RTU framing (id, PDU, CRC) or Modbus TCP
 * framing (MBAP header), told apart on the client's first request. A client idle for 60 s, or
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
MH_API uint16_t kar_set_modbus_4x_int(uint16_t CardNo, uint16_t start, uint16_t count, const int32_t* values);
/* The same read back: count 32-bit values from 2 x count registers from start. 2 for a null values
 * or a count of 50 or more, with nothing written. values holds count entries. */
MH_API uint16_t kar_get_modbus_4x_float(uint16_t CardNo, uint16_t start, uint16_t count, float* values);
/* As kar_get_modbus_4x_float for 32-bit integers. values holds count entries. */
MH_API uint16_t kar_get_modbus_4x_int(uint16_t CardNo, uint16_t start, uint16_t count, int32_t* values);
/* ---- end of the PC-side Modbus slave block ---- */


/* ---- Speed profiles of an axis ----
 * The profile the card uses for the next move of an axis: start (Min_Vel), maximum and stop
 * speed with acceleration and deceleration times (s) or rates (the _acc forms), S-curve
 * smoothing (s), jerk ratios. Speeds without _unit are pulses per second. A card number above 15
 * gives 9; an axis the card does not have gives 2; a value that is not finite gives 2 with nothing
 * sent; an axis still moving gives 4 on the cards that check it. On an older card of type 0xC7A1
 * kar_set_profile always starts and stops at speed 0. */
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
MH_API uint16_t kar_get_profile_unit_acc(uint16_t CardNo, uint16_t axis, double* Min_Vel, double* Max_Vel,
                                         double* Acc, double* Dec, double* Stop_Vel);
MH_API uint16_t kar_set_acc_profile(uint16_t CardNo, uint16_t axis, double Min_Vel, double Max_Vel, double Acc,
                                    double Dec, double Stop_Vel);
MH_API uint16_t kar_get_acc_profile(uint16_t CardNo, uint16_t axis, double* Min_Vel, double* Max_Vel, double* Acc,
                                    double* Dec, double* Stop_Vel);
/* The whole profile with jerks in one request; a card without it takes the rate form. */
MH_API uint16_t kar_set_profile_extern(uint16_t CardNo, uint16_t axis, double Min_Vel, double Max_Vel, double Tacc,
                                       double Tdec, double Ajerk, double Djerk, double stop_vel);
MH_API uint16_t kar_get_profile_extern(uint16_t CardNo, uint16_t axis, double* Min_Vel, double* Max_Vel,
                                       double* Tacc, double* Tdec, double* Ajerk, double* Djerk, double* stop_vel);
/* S-curve smoothing time in seconds (whole ms on the card); s_mode is not used. A null s_para
 * reads nothing and gives 0. */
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
MH_API uint16_t kar_set_acctime_jerkratio_profile_unit(uint16_t CardNo, uint16_t axis, double Min_Vel,
                                                       double Max_Vel, double accTime, double decTime,
                                                       double jerkAccRatio, double jerkDecRatio, double stop_vel);
MH_API uint16_t kar_get_acctime_jerkratio_profile_unit(uint16_t CardNo, uint16_t axis, double* Min_Vel,
                                                       double* Max_Vel, double* accTime, double* decTime,
                                                       double* jerkAccRatio, double* jerkDecRatio, double* stop_vel);
MH_API uint16_t kar_set_vector_acc_jerkratio_profile_unit(uint16_t CardNo, uint16_t CrdID, double Min_Vel,
                                                          double Max_Vel, double averageAcc, double averageDec,
                                                          double jerkAccRatio, double jerkDecRatio, double stop_vel);
MH_API uint16_t kar_get_vector_acc_jerkratio_profile_unit(uint16_t CardNo, uint16_t CrdID, double* Min_Vel,
                                                          double* Max_Vel, double* averageAcc, double* averageDec,
                                                          double* jerkAccRatio, double* jerkDecRatio,
                                                          double* stop_vel);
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
 * line in the diagnostic log), sending nothing; a target reset of an idle axis, or an update the
 * card refuses, gives 22 too. Speeds are pulses (units for _unit) per second, Taccdec the time of
 * the change in seconds; on the older cards the sign of the speed gives the direction. */
MH_API uint16_t kar_change_speed(uint16_t CardNo, uint16_t axis, double Curr_Vel, double Taccdec);
MH_API uint16_t kar_change_speed_unit(uint16_t CardNo, uint16_t axis, double new_vel, double Taccdec);
MH_API uint16_t kar_change_speed_acc(uint16_t CardNo, uint16_t axis, double Curr_Vel, double Taccdec);
MH_API uint16_t kar_change_speed_unit_acc(uint16_t CardNo, uint16_t axis, double new_vel, double Taccdec);
/* The change made when input pin_num shows trig_mode. */
MH_API uint16_t kar_change_speed_extend(uint16_t CardNo, uint16_t axis, double Curr_Vel, double Taccdec,
                                        uint16_t pin_num, uint16_t trig_mode);
MH_API uint16_t kar_reset_target_position(uint16_t CardNo, uint16_t axis, int32_t dist, uint16_t posi_mode);
MH_API uint16_t kar_reset_target_position_unit(uint16_t CardNo, uint16_t axis, double new_pos);
MH_API uint16_t kar_update_target_position(uint16_t CardNo, uint16_t axis, int32_t dist, uint16_t posi_mode);
MH_API uint16_t kar_update_target_position_unit(uint16_t CardNo, uint16_t axis, double new_pos);
/* A new target through mid_pos at speed vel; axis 255 gives 2. posi_mode is only logged. Off the
 * newest platform the positions travel as whole pulses and the speed in thousandths: a value
 * that does not fit 32 bits gives 2. */
MH_API uint16_t kar_update_target_position_extern(uint16_t CardNo, uint16_t axis, double mid_pos, double aim_pos,
                                                  double vel, uint16_t posi_mode);
MH_API uint16_t kar_update_target_position_extern_unit(uint16_t CardNo, uint16_t axis, double mid_pos,
                                                       double aim_pos, double vel, uint16_t posi_mode);
/* A change of position and speed armed for a trigger (a relative position reached, or an input
 * bit). The config reader writes trig_mode and source even when the card fails (0 then); the
 * enable reader returns 0 always (enable 255 when the card does not answer). */
MH_API uint16_t kar_pmove_change_pos_speed_config(uint16_t CardNo, uint16_t axis, double tar_vel, double tar_rel_pos,
                                                  uint16_t trig_mode, uint16_t source);
MH_API uint16_t kar_get_pmove_change_pos_speed_config(uint16_t CardNo, uint16_t axis, double* tar_vel,
                                                      double* tar_rel_pos, uint16_t* trig_mode, uint16_t* source);
MH_API uint16_t kar_pmove_change_pos_speed_enable(uint16_t CardNo, uint16_t axis, uint16_t enable);
MH_API uint16_t kar_get_pmove_change_pos_speed_enable(uint16_t CardNo, uint16_t axis, uint16_t* enable);
MH_API uint16_t kar_pmove_change_pos_speed_inbit(uint16_t CardNo, uint16_t axis, uint16_t inbit, uint16_t enable);
MH_API uint16_t kar_get_pmove_change_pos_speed_inbit(uint16_t CardNo, uint16_t axis, uint16_t* inbit,
                                                     uint16_t* enable);
/* How often the trigger fired and where; null outputs are skipped. */
MH_API uint16_t kar_get_pmove_change_pos_speed_state(uint16_t CardNo, uint16_t axis, uint16_t* trig_num,
                                                     double* trig_pos);
/* ---- end of the on-the-fly changes ---- */

#endif
