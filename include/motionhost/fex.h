/* motionhost: card fieldbus interface (fex_*).
 *
 * Rules that hold for every call of this header; a call's own comment states only what goes
 * beyond them.
 * - A call returns 0 on success, unless its comment says it returns a value.
 * - Card numbers are 0..15. A number above 15 gives 9 before any record is read or anything is
 *   sent; the call returns at once, with no log line and no time recorded, except the calls that
 *   preset their status to 9 and log that refusal like any failure.
 *   The calls that preset 9 and log it: fex_clear_master_diagnosis_info, fex_ecat_read_slave_register,
 *   fex_ecat_write_slave_register, fex_fieldbus_state_get_record_mode, fex_fieldbus_state_get_record_stop,
 *   fex_fieldbus_state_set_record_mode, fex_fieldbus_state_set_record_stop, fex_get_alias_address_enable,
 *   fex_get_clear_fieldbus_state_on_soft_reset, fex_get_consume_time_fieldbus, fex_get_controller_workmode,
 *   fex_get_data_offset_time, fex_get_dc_mode, fex_get_exclude_slave_enable, fex_get_exclude_slave_list,
 *   fex_get_io_count_mode, fex_get_io_count_value, fex_get_master_diagnosis_info, fex_get_master_state,
 *   fex_get_node_od_pbyte, fex_get_same_alias_address_slaves, fex_get_slave_alias, fex_get_slave_port_state,
 *   fex_get_system_time, fex_hot_connect_accept_topo_change, fex_hot_connect_get_all_group_present,
 *   fex_hot_connect_get_group_num, fex_hot_connect_get_group_present, fex_hot_connect_get_group_slaves,
 *   fex_hot_connect_get_mode, fex_hot_connect_get_slave_group, fex_read_rxpdo, fex_read_rxpdo_extra,
 *   fex_read_rxpdo_extra_short, fex_read_rxpdo_extra_uint, fex_reverse_outbit, fex_set_axis_run_mode,
 *   fex_set_clear_fieldbus_state_on_soft_reset, fex_set_controller_workmode, fex_set_cycletime,
 *   fex_set_data_offset_time, fex_set_dc_mode, fex_set_etc_el_stop_mode, fex_set_io_count_mode, fex_set_io_count_value,
 *   fex_set_master_state, fex_set_node_od_pbyte, fex_set_slave_alias, fex_set_slave_port_state,
 *   fex_sync_pos_change_mode, fex_sync_set_profile_unit, fex_torque_move, fex_udp_close, fex_udp_connect,
 *   fex_udp_send_data, fex_write_rxpdo, fex_write_rxpdo_extra, fex_write_rxpdo_extra_short, fex_write_rxpdo_extra_uint.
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
 * - A reply short of what the call reads, or carrying fewer entries than it announces (a counted
 *   bus list, a page of the paged scan), gives 18 and leaves every output as it was. A call that
 *   fails writes no output beyond a value it sets before the exchange (its comment says which);
 *   where its comment names a failure value, that value is what a failed read hands back.
 * - A count above the most a call takes, where the call gives 2 for it, is tested before the
 *   entries it names: 2, whatever the reply carries.
 * - A count the card reports beyond what the caller's array holds gives 100 where the call says
 *   so: the places are filled, and a call that hands back a count hands back the card's.
 * - A reply longer than what the call reads is read as far as it needs.
 * - The card answers with a 32-bit status word. A word above 0xFFFF, which no 16-bit status can
 *   carry, is returned as 65535 (0xFFFF): the call has failed, as with any other card status, and
 *   writes no output beyond a value it sets before the exchange.
 * - The call log follows kar_set_debug_mode (kar.h): mode 1 every call, 0 failing calls, 2
 *   nothing; calls that are not logged say so. */
#ifndef MOTIONHOST_FEX_H
#define MOTIONHOST_FEX_H

#include "motionhost/export.h"

/* Re-reads the axis data of a card of the newer command set once its fieldbus is up (axis count
 * with the bus axes, pulse equivalents, profile, latch and vector caches). Other cards are left
 * as they are. Every read is sent whatever the earlier ones answered: an axis count that cannot
 * be read counts 0 axes, and a cache whose read fails takes what its reader gives on a failure
 * (the firmware version keeps its value). */
MH_API void fex_board_init(uint16_t card_no);
/* The number of bus axes (command 1000); the value is written only on success. A reply without
 * the count's two bytes gives 18. */
MH_API uint16_t fex_get_total_axes(uint16_t card_no, uint32_t* count);

/* ==== Fieldbus: master and slaves, objects and drive words, node IO, PDO ====
 * Every call gives 9 for a card number above 15 unless stated. */

/* ---- Bus start, scan, slaves and addresses ---- */

MH_API uint16_t fex_start_scan_ethercat(uint16_t CardNo, uint16_t PortNum);
MH_API uint16_t fex_stop_scan_ethercat(uint16_t CardNo, uint16_t PortNum);
/* Scans the bus of a port: the single request, or on cards that deliver the list in pages the
 * paged scan under the card mutex (a total above 2039 gives 100 before any page is read). A
 * single reply carries at most 2039 entries: a card count above that gives 100, with the 2039
 * places filled and SlaveNum the card's count. The paged scan writes SlaveList and SlaveNum only
 * once every page came: a failed page returns its status and leaves both as they were.
 * SlaveList holds 2039 entries. */
MH_API uint16_t fex_start_connect(uint16_t CardNo, uint16_t PortNum, uint16_t* SlaveList, uint16_t* SlaveNum);
/* The paged scan of command 1089 under the card mutex; SlaveList and SlaveNum are written only
 * once every page came: a failed page returns its status and leaves both as they were.
 * SlaveList holds 2039 entries. */
MH_API uint16_t fex_start_connect_ex(uint16_t CardNo, uint16_t PortNum, uint16_t* SlaveList, uint16_t* SlaveNum);
/* The single-request scan.
 * SlaveList holds 2039 entries. */
MH_API uint16_t fex_start_local_connect(uint16_t CardNo, uint16_t PortNum, uint16_t* SlaveList, uint16_t* SlaveNum);
MH_API uint16_t fex_set_connect_state(uint16_t CardNo, uint16_t NodeNum, uint16_t state, uint16_t Baud);
/* State 1 with the node count, 0 not connected, 2 a faulted bus or a failed read. */
MH_API uint16_t fex_get_connect_state(uint16_t CardNo, int16_t* NodeNum, uint16_t* state);
MH_API uint16_t fex_stop_etc(uint16_t CardNo, uint16_t* ETCState);
MH_API uint16_t fex_reset_canopen(uint16_t CardNo);
MH_API uint16_t fex_reset_rtex(uint16_t CardNo);
MH_API uint16_t fex_reset_etc(uint16_t CardNo);
/* NodeId holds 16 entries. A reply with no entries gives NodeNum 0, and the call returns 0.
 * PortNum and Selector travel as bytes of one word: either above 255 gives 2, nothing sent.
 * NodeNum may be null. */
MH_API uint16_t fex_get_slave_nodes(uint16_t CardNo, uint16_t PortNum, uint16_t Selector, uint16_t* NodeId,
                                    uint16_t* NodeNum);
/* TotalSlaves holds 1 entries. */
MH_API uint16_t fex_get_total_slaves(uint16_t CardNo, uint16_t PortNum, uint16_t* TotalSlaves);
MH_API uint16_t fex_get_total_ionum(uint16_t CardNo, int16_t* TotalNum1, int16_t* TotalNum2);
MH_API uint16_t fex_get_total_adcnum(uint16_t CardNo, int16_t* TotalNum1, int16_t* TotalNum2);
/* Axis 255 fills both arrays with one entry per bus axis.
 * NodeAddress holds 128 entries.
 * NodeWord2 holds 128 entries. */
MH_API uint16_t fex_get_axis_node_address(uint16_t CardNo, uint16_t axis, uint16_t* NodeAddress, uint16_t* NodeWord2);
/* AxisType holds 128 entries. */
MH_API uint16_t fex_get_axis_type(uint16_t CardNo, uint16_t axis, int16_t* AxisType);
/* InfoNum is the card's count; data beyond 1238 bytes (a longer reply) is cut to the first 1238,
 * and the call returns 0.
 * InfoData holds 1238 bytes. */
MH_API uint16_t fex_get_vendor_info(uint16_t CardNo, uint16_t PortNum, uint8_t* InfoData, int16_t* InfoNum);
/* InfoData holds 1238 bytes. */
MH_API uint16_t fex_get_slave_type_info(uint16_t CardNo, uint16_t PortNum, uint8_t* InfoData, int16_t* InfoNum);
/* InfoData holds 1238 bytes. */
MH_API uint16_t fex_get_slave_name_info(uint16_t CardNo, uint16_t PortNum, uint8_t* InfoData, int16_t* InfoNum);
/* InfoData holds 1238 bytes. */
MH_API uint16_t fex_get_slave_version_info(uint16_t CardNo, uint16_t PortNum, uint8_t* InfoData, int16_t* InfoNum);
/* The slave record: four u16 words, then five u32 words.
 * Info holds 28 bytes. */
MH_API uint16_t fex_get_slave_info(uint16_t CardNo, uint16_t SlaveAddr, void* Info);
MH_API uint16_t fex_set_slave_state(uint16_t CardNo, uint16_t SlaveId, uint16_t SlaveState);
MH_API uint16_t fex_get_slave_state(uint16_t CardNo, uint16_t SlaveId, uint16_t* SlaveState);
MH_API uint16_t fex_set_slave_port_state(uint16_t CardNo, uint16_t SlaveId, uint16_t Port, uint16_t Mode,
                                         uint16_t State);
MH_API uint16_t fex_get_slave_port_state(uint16_t CardNo, uint16_t SlaveId, uint16_t* PortState);
MH_API uint16_t fex_set_slave_alias(uint16_t CardNo, uint16_t portnum, uint16_t auto_address, uint16_t alias_address);
MH_API uint16_t fex_get_slave_alias(uint16_t CardNo, uint16_t portnum, uint16_t auto_address, uint16_t* alias_address);
MH_API uint16_t fex_get_slave_alias_ex(uint16_t CardNo, uint16_t auto_address, uint16_t* alias_address);
MH_API uint16_t fex_set_alias_address_enable(uint16_t CardNo, uint16_t AliasEnable);
/* states holds 1 entries. */
MH_API uint16_t fex_get_alias_address_enable(uint16_t CardNo, uint16_t* enable, uint16_t* states);
/* Logged with one line per entry after the call's line, whenever that line is written: on a
 * failed call too, SlaveNum and SlaveList then as the caller's variables hold them (at most 619
 * lines; none for a null SlaveList). A card count above 619, the entries one reply carries, gives
 * 100: the 619 places are filled and SlaveNum is the card's count.
 * SlaveList holds 619 entries. */
MH_API uint16_t fex_get_same_alias_address_slaves(uint16_t CardNo, uint16_t* SlaveNum, uint16_t* SlaveList);
MH_API uint16_t fex_get_exclude_slave_enable(uint16_t CardNo, uint16_t* Enable);
/* A card count above 619 gives 100: the 619 places are filled and SlaveNum is the card's count.
 * SlaveList holds 619 entries. */
MH_API uint16_t fex_get_exclude_slave_list(uint16_t CardNo, uint16_t* SlaveNum, uint16_t* SlaveList);

/* ---- Master, manager and controller settings, hot connect, diagnosis ---- */

MH_API uint16_t fex_set_master_para(uint16_t CardNo, uint16_t PortNum, uint16_t ParaByte1, uint16_t ParaWord,
                                    uint16_t ParaByte2);
MH_API uint16_t fex_get_master_para(uint16_t CardNo, uint16_t PortNum, uint8_t* ParaByte1, int16_t* ParaWord,
                                    uint8_t* ParaByte2);
MH_API uint16_t fex_set_manager_para(uint16_t CardNo, uint16_t PortNum, int32_t Value, uint16_t Mode);
/* Returns 0 also after a failed read (the values are then -1 and 255). */
MH_API uint16_t fex_get_manager_para(uint16_t CardNo, uint16_t PortNum, int32_t* Value, int16_t* Mode);
MH_API uint16_t fex_set_controller_workmode(uint16_t CardNo, uint16_t controller_mode);
MH_API uint16_t fex_get_controller_workmode(uint16_t CardNo, uint16_t* controller_mode);
MH_API uint16_t fex_set_cycletime(uint16_t CardNo, uint16_t PortNum, int32_t CycleTime);
MH_API uint16_t fex_get_cycletime(uint16_t CardNo, uint16_t PortNum, uint32_t* CycleTime);
MH_API uint16_t fex_set_cmdcycletime(uint16_t CardNo, uint16_t PortNum, int32_t CycleRatio);
MH_API uint16_t fex_get_cmdcycletime(uint16_t CardNo, uint16_t PortNum, uint32_t* CycleRatio);
/* Cycles holds 1 entries. */
MH_API uint16_t fex_get_consume_time_fieldbus(uint16_t CardNo, uint16_t PortNum, int32_t* Average_time,
                                              int32_t* Max_time, uint64_t* Cycles);
MH_API uint16_t fex_clear_consume_time_fieldbus(uint16_t CardNo);
MH_API uint16_t fex_set_data_offset_time(uint16_t CardNo, int32_t offset_us);
MH_API uint16_t fex_get_data_offset_time(uint16_t CardNo, int32_t* offset_us);
MH_API uint16_t fex_set_dc_mode(uint16_t CardNo, uint16_t PortNo, uint16_t mode);
MH_API uint16_t fex_get_dc_mode(uint16_t CardNo, uint16_t PortNo, uint16_t* mode);
MH_API uint16_t fex_set_slave_output_retain(uint16_t CardNo, uint16_t OutputRetain);
/* Returns 0 also after a failed read (the value is then 255). */
MH_API uint16_t fex_get_slave_output_retain(uint16_t CardNo, int16_t* OutputRetain);
MH_API uint16_t fex_set_clear_fieldbus_state_on_soft_reset(uint16_t CardNo, uint16_t enable);
/* Returns 0 also after a failed read (the value is then 255). */
MH_API uint16_t fex_get_clear_fieldbus_state_on_soft_reset(uint16_t CardNo, uint16_t* enable);
MH_API uint16_t fex_set_system_time(uint16_t CardNo, uint16_t Year, uint16_t Mon, uint16_t Day, uint16_t Hour,
                                    uint16_t Min, uint16_t Sec);
MH_API uint16_t fex_get_system_time(uint16_t CardNo, uint16_t* Year, uint16_t* Mon, uint16_t* Day, uint16_t* Hour,
                                    uint16_t* Min, uint16_t* Sec);
MH_API uint16_t fex_hot_connect_accept_topo_change(uint16_t CardNo, uint16_t Channel);
MH_API uint16_t fex_hot_connect_get_mode(uint16_t CardNo, int32_t* Mode, uint16_t* BoardClose, uint16_t* ErrStop);
MH_API uint16_t fex_hot_connect_get_group_num(uint16_t CardNo, uint32_t* GroupNum);
MH_API uint16_t fex_hot_connect_get_group_present(uint16_t CardNo, int32_t GroupIndex, uint16_t* Present);
/* PresentList holds 1 entries. fex_hot_connect_get_slave_group: a failed read returns its status
 * with GroupIndex 0. */
MH_API uint16_t fex_hot_connect_get_all_group_present(uint16_t CardNo, int32_t* GroupNum, int32_t* PresentList);
MH_API uint16_t fex_hot_connect_get_slave_group(uint16_t CardNo, uint16_t NodeId, uint32_t* GroupIndex);
/* A card count above 619, the entries one reply carries, gives 100: the 619 places are filled and
 * SlaveNum is the card's count.
 * SlaveList holds 619 entries. */
MH_API uint16_t fex_hot_connect_get_group_slaves(uint16_t CardNo, int32_t GroupIndex, uint16_t* SlaveNum,
                                                 uint16_t* SlaveList);
MH_API uint16_t fex_get_cable_redundancy_enable(uint16_t CardNo, uint16_t* Enable, uint16_t* ErrStop);
/* BrkMainSlaves holds 1 entries.
 * BrkRedSlaves holds 1 entries.
 * CurMainSlaves holds 1 entries.
 * CurRedSlaves holds 1 entries. */
MH_API uint16_t fex_get_num_connected_slaves_red(uint16_t CardNo, int32_t* BrkMainSlaves, int32_t* BrkRedSlaves,
                                                 int32_t* CurMainSlaves, int32_t* CurRedSlaves);
/* States holds 1 entries. */
MH_API uint16_t fex_get_master_state(uint16_t CardNo, uint32_t* States);
MH_API uint16_t fex_set_master_state(uint16_t CardNo, int32_t States);
/* NumSlavesFound holds 1 entries.
 * NumDCSlavesFound holds 1 entries.
 * NumCfgSlaves holds 1 entries.
 * NumMbxSlaves holds 1 entries.
 * TXFrames holds 1 entries.
 * RXFrames holds 1 entries.
 * LostFrames holds 1 entries.
 * CyclicFrames holds 1 entries.
 * CyclicLostFrames holds 1 entries.
 * AcyclicFrames holds 1 entries.
 * AcyclicLostFrames holds 1 entries. */
MH_API uint16_t fex_get_master_diagnosis_info(uint16_t CardNo, int32_t* NumSlavesFound, int32_t* NumDCSlavesFound,
                                              int32_t* NumCfgSlaves, int32_t* NumMbxSlaves, int32_t* TXFrames,
                                              int32_t* RXFrames, int32_t* LostFrames, int32_t* CyclicFrames,
                                              int32_t* CyclicLostFrames, int32_t* AcyclicFrames,
                                              int32_t* AcyclicLostFrames);
MH_API uint16_t fex_clear_master_diagnosis_info(uint16_t CardNo, uint16_t Channel);

/* ---- Object dictionary of the nodes and the master ---- */

MH_API uint16_t fex_set_node_od(uint16_t CardNo, uint16_t PortNum, uint16_t nodenum, uint16_t index, uint16_t subindex,
                                uint16_t valuelength, int32_t value);
MH_API uint16_t fex_get_node_od(uint16_t CardNo, uint16_t PortNum, uint16_t nodenum, uint16_t index, uint16_t subindex,
                                uint16_t valuelength, int32_t* value);
MH_API uint16_t fex_set_manager_od(uint16_t CardNo, uint16_t PortNum, uint16_t index, uint16_t subindex,
                                   uint16_t valuelength, int32_t value);
MH_API uint16_t fex_get_manager_od(uint16_t CardNo, uint16_t PortNum, uint16_t index, uint16_t subindex,
                                   uint16_t valuelength, int32_t* value);
/* Bytes above 200 gives 2.
 * Data holds Bytes bytes. */
MH_API uint16_t fex_set_node_od_pbyte(uint16_t CardNo, uint16_t PortNum, uint32_t NodeNum, uint16_t Index,
                                      uint16_t SubIndex, uint16_t Bytes, const uint8_t* Data);
/* Bytes above 200 gives 2.
 * Data holds Bytes bytes.
 * fex_write_to_flash_ex: a failed read gives state 2, and the call returns 0. It reads the
 * connection state into state first and then writes as fex_write_to_flash, whose status it returns
 * with state as read; a nodenum the write cannot carry (above 255 on the older command set) or a
 * null state gives 2 before the state is read, and nothing is sent. */
MH_API uint16_t fex_get_node_od_pbyte(uint16_t CardNo, uint16_t PortNum, uint32_t NodeNum, uint16_t Index,
                                      uint16_t SubIndex, uint16_t Bytes, uint8_t* Data);
MH_API uint16_t fex_reset_to_factory(uint16_t CardNo, uint16_t PortNum, uint16_t nodenum);
MH_API uint16_t fex_write_to_pci(uint16_t CardNo, uint16_t PortNum, uint16_t nodenum);
MH_API uint16_t fex_write_to_flash(uint16_t CardNo, uint16_t PortNum, uint16_t nodenum);
MH_API uint16_t fex_write_to_flash_ex(uint16_t CardNo, uint16_t PortNum, uint16_t nodenum, uint16_t* state);
MH_API uint16_t fex_write_parameter(uint16_t CardNo, uint16_t Selector1, uint16_t Selector2, uint16_t Selector3,
                                    int32_t Value);
MH_API uint16_t fex_read_parameter(uint16_t CardNo, uint16_t Selector1, uint16_t Selector2, uint16_t Selector3,
                                   int32_t* Value);
MH_API uint16_t fex_read_parameter_attributes(uint16_t CardNo, uint16_t Selector1, uint16_t Selector2,
                                              uint16_t Selector3, int32_t* Value);
MH_API uint16_t fex_write_slave_eeprom(uint16_t CardNo, uint16_t EepromPara);
/* wLen above 1240 gives 18.
 * Data holds wLen bytes. */
MH_API uint16_t fex_ecat_read_slave_register(uint16_t CardNo, uint16_t wSlaveAddress, uint16_t wRegisterOffset,
                                             uint16_t wLen, uint8_t* Data);
/* wLen above 500 gives 18.
 * Data holds wLen bytes. */
MH_API uint16_t fex_ecat_write_slave_register(uint16_t CardNo, uint16_t wSlaveAddress, uint16_t wRegisterOffset,
                                              uint16_t wLen, const uint8_t* Data);

/* ---- Drive enable, CiA 402 words, torque and synchronous moves ---- */

MH_API uint16_t fex_set_axis_enable(uint16_t CardNo, uint16_t axis);
MH_API uint16_t fex_set_axis_disable(uint16_t CardNo, uint16_t axis);
/* EnableBlock holds 8 bytes. */
MH_API uint16_t fex_enable_axis(uint16_t CardNo, const uint8_t* EnableBlock);
MH_API uint16_t fex_get_axis_statusword(uint16_t CardNo, uint16_t axis, uint16_t* StatusWord);
MH_API uint16_t fex_set_axis_contrlword(uint16_t CardNo, uint16_t axis, int32_t ControlWord);
/* On the older command set returns 0 also after a failed read (the value is then -1). */
MH_API uint16_t fex_get_axis_contrlword(uint16_t CardNo, uint16_t axis, int32_t* ControlWord);
/* On the newer command set an axis above the axis count gives 9; the axis count itself is accepted. */
MH_API uint16_t fex_set_axis_contrlmode(uint16_t CardNo, uint16_t axis, int32_t ControlMode);
/* Returns 0 also after a failed read (the value is then -1). */
MH_API uint16_t fex_get_axis_contrlmode(uint16_t CardNo, uint16_t axis, int32_t* ControlMode);
MH_API uint16_t fex_get_axis_setting_contrlmode(uint16_t CardNo, uint16_t axis, uint16_t* ControlMode);
/* Axis 255 reads one entry per bus axis.
 * StateMachine holds 128 entries. */
MH_API uint16_t fex_get_axis_state_machine(uint16_t CardNo, uint16_t axis, uint16_t* StateMachine);
/* Clears the fault of a CiA 402 drive (fault bit 3 of 0x6041, 0x80 to 0x6040). Returns 0 after a
 * failed reset write too: only a failed first status-word read is reported. */
MH_API uint16_t fex_set_alarm_clear(uint16_t CardNo, uint16_t PortNum, uint16_t nodenum);
/* An axis at or above the axis count sends nothing and gives 0; on a card number that no start-up
 * opened it gives 2. */
MH_API uint16_t fex_set_axis_run_mode(uint16_t CardNo, uint16_t axis, uint16_t run_mode);
MH_API uint16_t fex_driver_reset(uint16_t CardNo, uint16_t axis);
MH_API uint16_t fex_clear_abs_driver_multi_cycle(uint16_t CardNo, uint16_t axis);
/* Offsets in units, sent in thousandths; the older command set gives 24 and sends nothing. */
MH_API uint16_t fex_set_offset_pos(uint16_t CardNo, uint16_t axis, double OffsetPos);
/* A failed read leaves `OffsetPos` as it was; the older command set gives 24. */
MH_API uint16_t fex_get_offset_pos(uint16_t CardNo, uint16_t axis, double* OffsetPos);
MH_API uint16_t fex_set_etc_el_stop_mode(uint16_t CardNo, uint16_t axis, uint16_t el_control_mode, double diff_pos,
                                         int32_t el_option);
MH_API uint16_t fex_torque_move(uint16_t CardNo, uint16_t axis, int32_t Torque, uint16_t PosLimitValid,
                                double PosLimitValue, uint16_t PosMode);
MH_API uint16_t fex_change_torque(uint16_t CardNo, uint16_t axis, int32_t Torque);
MH_API uint16_t fex_torque_set_delay_cycle(uint16_t CardNo, uint16_t axis, int32_t delay_cycle);
/* Torque holds 128 entries; Torque may be null (the values are read and dropped). */
MH_API uint16_t fex_get_torque(uint16_t CardNo, uint16_t axis, int32_t* Torque);
/* 1 to 32 axes, none named twice.
 * AxisList holds AxisNum entries.
 * Position holds AxisNum entries.
 * PosiMode holds AxisNum entries. */
MH_API uint16_t fex_syn_move_unit(uint16_t CardNo, uint16_t AxisNum, const uint16_t* AxisList, const double* Position,
                                  const uint16_t* PosiMode);
/* AxisList holds AxisNum entries.
 * Dist holds AxisNum entries.
 * PosiMode holds AxisNum entries. */
MH_API uint16_t fex_syn_move(uint16_t CardNo, uint16_t AxisNum, const uint16_t* AxisList, const int32_t* Dist,
                             const uint16_t* PosiMode);
/* AxisList holds AxisNum entries.
 * DistList holds AxisNum entries.
 * PosiModeList holds AxisNum entries. */
MH_API uint16_t fex_sync_pmove_unit(uint16_t CardNo, uint16_t AxisNum, const uint16_t* AxisList, const double* DistList,
                                    const uint16_t* PosiModeList);
/* AxisList holds AxisNum entries.
 * DirList holds AxisNum entries. */
MH_API uint16_t fex_sync_vmove_unit(uint16_t CardNo, uint16_t AxisNum, const uint16_t* AxisList,
                                    const uint16_t* DirList);
/* AxisList holds AxisNum entries.
 * DistList holds AxisNum entries.
 * ExtraList holds AxisNum entries.
 * PosiModeList holds AxisNum entries. */
MH_API uint16_t fex_sync_pmove_extern_unit(uint16_t CardNo, uint16_t AxisNum, const uint16_t* AxisList,
                                           const double* DistList, const double* ExtraList,
                                           const uint16_t* PosiModeList);
/* AxisList holds AxisNum entries.
 * Min_Vel holds AxisNum entries.
 * Max_Vel holds AxisNum entries.
 * Tacc holds AxisNum entries.
 * Tdec holds AxisNum entries.
 * Stop_Vel holds AxisNum entries. */
MH_API uint16_t fex_sync_set_profile_unit(uint16_t CardNo, uint16_t AxisNum, const uint16_t* AxisList,
                                          const double* Min_Vel, const double* Max_Vel, const double* Tacc,
                                          const double* Tdec, const double* Stop_Vel);
MH_API uint16_t fex_sync_pos_change_mode(uint16_t CardNo, uint16_t portno, uint16_t axis);

/* ---- Digital IO of the bus nodes ---- */

/* Plain node bits travel inverted; levels here are as the application sees them. */
MH_API uint16_t fex_write_outbit(uint16_t CardNo, uint16_t NoteID, uint16_t IoBit, uint16_t IoValue);
MH_API uint16_t fex_read_outbit(uint16_t CardNo, uint16_t NoteID, uint16_t IoBit, uint8_t* IoValue);
MH_API uint16_t fex_read_inbit(uint16_t CardNo, uint16_t NoteID, uint16_t IoBit, uint8_t* IoValue);
/* The _extern bit and port calls and fex_reverse_outbit carry NoteID (and IoBit) whole in 16-bit
 * words; beside them the request repeats the low byte of each, so a NoteID or IoBit above 255
 * is taken whole. Channel and IoValue travel in bytes (above 255 gives 2, nothing sent). */
MH_API uint16_t fex_write_outbit_extern(uint16_t CardNo, uint16_t Channel, uint16_t NoteID, uint16_t IoBit,
                                        uint16_t IoValue);
MH_API uint16_t fex_read_outbit_extern(uint16_t CardNo, uint16_t Channel, uint16_t NoteID, uint16_t IoBit,
                                       uint8_t* IoValue);
MH_API uint16_t fex_read_inbit_extern(uint16_t CardNo, uint16_t Channel, uint16_t NoteID, uint16_t IoBit,
                                      uint8_t* IoValue);
/* Plain ports are complemented on the older command set.
 * The _ex forms (fex_write_outbit_ex, fex_read_outbit_ex, fex_read_inbit_ex, fex_write_outport_ex,
 * fex_read_outport_ex, fex_read_inport_ex) first read the connection state into state: 1 with
 * nodes connected, 0 not connected, 2 for a faulted bus or a failed state read, whose own status
 * does not count. They then behave as the plain form: its request, its status and its outputs.
 * So a failed state read gives state 2 while the call returns the plain form's status (0 when
 * its own request succeeds), and a failed node read returns its status with state as read and
 * the output left as it was. A number that does not fit its field, or a null pointer, gives 2
 * before the state is read, and nothing is sent. */
MH_API uint16_t fex_write_outport(uint16_t CardNo, uint16_t NoteID, uint16_t portno, int32_t outport_val);
MH_API uint16_t fex_read_outport(uint16_t CardNo, uint16_t NoteID, uint16_t portno, int32_t* outport_val);
MH_API uint16_t fex_read_inport(uint16_t CardNo, uint16_t NoteID, uint16_t portno, int32_t* outport_val);
MH_API uint16_t fex_write_outport_extern(uint16_t CardNo, uint16_t Channel, uint16_t NoteID, uint16_t portno,
                                         int32_t outport_val);
MH_API uint16_t fex_read_outport_extern(uint16_t CardNo, uint16_t Channel, uint16_t NoteID, uint16_t portno,
                                        int32_t* outport_val);
MH_API uint16_t fex_read_inport_extern(uint16_t CardNo, uint16_t Channel, uint16_t NoteID, uint16_t portno,
                                       int32_t* outport_val);
MH_API uint16_t fex_reverse_outbit(uint16_t CardNo, uint16_t Channel, uint16_t NoteID, uint16_t IoBit,
                                   double reverse_time);
MH_API uint16_t fex_write_outbit_ex(uint16_t CardNo, uint16_t NoteID, uint16_t IoBit, uint16_t IoValue,
                                    uint16_t* state);
MH_API uint16_t fex_read_outbit_ex(uint16_t CardNo, uint16_t NoteID, uint16_t IoBit, uint8_t* IoValue, uint16_t* state);
MH_API uint16_t fex_read_inbit_ex(uint16_t CardNo, uint16_t NoteID, uint16_t IoBit, uint8_t* IoValue, uint16_t* state);
MH_API uint16_t fex_write_outport_ex(uint16_t CardNo, uint16_t NoteID, uint16_t portno, int32_t outport_val,
                                     uint16_t* state);
MH_API uint16_t fex_read_outport_ex(uint16_t CardNo, uint16_t NoteID, uint16_t portno, int32_t* outport_val,
                                    uint16_t* state);
MH_API uint16_t fex_read_inport_ex(uint16_t CardNo, uint16_t NoteID, uint16_t portno, int32_t* outport_val,
                                   uint16_t* state);

/* ---- Analog channels, modes, axis IO words, counters and node compare ---- */

/* Volts within +-30 (else 2), sent in thousandths. AD mode channels 0 to 3, DA mode channels 0
 * and 1 (else 2).
 * The _ex forms (fex_set_da_output_ex, fex_get_da_output_ex, fex_set_ad_mode_ex,
 * fex_get_ad_mode_ex, fex_set_da_mode_ex, fex_get_da_mode_ex) first read the connection state
 * into state as the node bit and port _ex forms do (2 for a faulted bus or a failed state read,
 * whose own status does not count), then behave as the plain form: its status and its outputs.
 * So a failed state read gives state 2 while the call returns the plain form's status, and a
 * failed node read returns its status with state as read and the output left as it was. The
 * state is read before the plain form's range check of the volts: volts beyond +-30 that still
 * fit the request give 2 after the state read. A node or channel number that does not fit its
 * field, a mode channel above the ones named, volts whose thousandths do not fit 32 bits (NaN and
 * infinities too), or a null pointer give 2 before the state is read, and nothing is sent. */
MH_API uint16_t fex_set_da_output(uint16_t CardNo, uint16_t NoteID, uint16_t Channel, double Value);
MH_API uint16_t fex_get_da_output(uint16_t CardNo, uint16_t NoteID, uint16_t Channel, double* Value);
MH_API uint16_t fex_get_ad_input(uint16_t CardNo, uint16_t NoteID, uint16_t Channel, double* Value);
MH_API uint16_t fex_get_ad_input_ex(uint16_t CardNo, uint16_t NoteID, uint16_t Channel, double* Value);
MH_API uint16_t fex_set_ad_mode(uint16_t CardNo, uint16_t NodeNum, uint16_t Channel, uint16_t Mode);
MH_API uint16_t fex_get_ad_mode(uint16_t CardNo, uint16_t NodeNum, uint16_t Channel, int16_t* Mode);
MH_API uint16_t fex_set_da_mode(uint16_t CardNo, uint16_t NodeNum, uint16_t Channel, uint16_t Mode);
MH_API uint16_t fex_get_da_mode(uint16_t CardNo, uint16_t NodeNum, uint16_t Channel, int16_t* Mode);
MH_API uint16_t fex_set_da_output_ex(uint16_t CardNo, uint16_t NoteID, uint16_t Channel, double Value, uint16_t* state);
MH_API uint16_t fex_get_da_output_ex(uint16_t CardNo, uint16_t NoteID, uint16_t Channel, double* Value,
                                     uint16_t* state);
MH_API uint16_t fex_set_ad_mode_ex(uint16_t CardNo, uint16_t NodeNum, uint16_t Channel, uint16_t Mode, uint16_t unused,
                                   uint16_t* state);
MH_API uint16_t fex_get_ad_mode_ex(uint16_t CardNo, uint16_t NodeNum, uint16_t Channel, int16_t* Mode, uint16_t unused,
                                   uint16_t* state);
MH_API uint16_t fex_set_da_mode_ex(uint16_t CardNo, uint16_t NodeNum, uint16_t Channel, uint16_t Mode, uint16_t unused,
                                   uint16_t* state);
MH_API uint16_t fex_get_da_mode_ex(uint16_t CardNo, uint16_t NodeNum, uint16_t Channel, int16_t* Mode, uint16_t unused,
                                   uint16_t* state);
MH_API uint16_t fex_set_axis_io_out(uint16_t CardNo, uint16_t axis, int32_t Value);
/* Returns the IO word itself (9 for a bad card number). */
MH_API uint16_t fex_get_axis_io_out(uint16_t CardNo, uint16_t axis);
/* Returns the IO word itself (9 for a bad card number). */
MH_API uint16_t fex_get_axis_io_in(uint16_t CardNo, uint16_t axis);
MH_API uint16_t fex_set_io_count_mode(uint16_t CardNo, uint16_t PortNum, uint16_t NodeID, uint16_t BitNo, uint16_t Mode,
                                      uint16_t FilterTime);
MH_API uint16_t fex_get_io_count_mode(uint16_t CardNo, uint16_t PortNum, uint16_t NodeID, uint16_t BitNo,
                                      uint16_t* Mode, uint16_t* FilterTime);
MH_API uint16_t fex_set_io_count_value(uint16_t CardNo, uint16_t PortNum, uint16_t NodeID, uint16_t BitNo,
                                       uint16_t CountValue);
MH_API uint16_t fex_get_io_count_value(uint16_t CardNo, uint16_t PortNum, uint16_t NodeID, uint16_t BitNo,
                                       int16_t* CountValue);
/* The compare unit of a node: the fex_hcmp_ calls address its object 0x6400 + hcmp
 * (fex_hcmp_get_current_state 0x6500 + hcmp) in a 16-bit index; an hcmp whose object would
 * pass 0xFFFF gives 2, and nothing is sent. */
MH_API uint16_t fex_hcmp_set_mode(uint16_t CardNo, uint16_t PortNum, uint16_t nodenum, uint16_t hcmp,
                                  uint16_t cmp_mode);
MH_API uint16_t fex_hcmp_get_mode(uint16_t CardNo, uint16_t PortNum, uint16_t nodenum, uint16_t hcmp,
                                  uint16_t* cmp_mode);
/* cmp_source is not sent (the node has one source). Every write is sent whatever the earlier ones
 * answered, and the status is that of the last write. */
MH_API uint16_t fex_hcmp_set_config(uint16_t CardNo, uint16_t PortNum, uint16_t nodenum, uint16_t hcmp,
                                    uint16_t channel, uint16_t cmp_source, uint16_t cmp_logic, int32_t time);
/* The compare unit's readers (config, liner, current state) send every read, and the status is
 * that of the last one: with 0, each output whose own read succeeded is written (cmp_source is
 * always 1) and one whose earlier read failed keeps its value; with a failure none is written.
 * fex_hcmp_set_liner: every write is sent whatever the earlier ones answered, and the status is
 * that of the last write. */
MH_API uint16_t fex_hcmp_get_config(uint16_t CardNo, uint16_t PortNum, uint16_t nodenum, uint16_t hcmp,
                                    uint16_t* channel, uint16_t* cmp_source, uint16_t* cmp_logic, int32_t* time);
MH_API uint16_t fex_hcmp_clear_points(uint16_t CardNo, uint16_t PortNum, uint16_t nodenum, uint16_t hcmp,
                                      uint16_t enable);
MH_API uint16_t fex_hcmp_add_point(uint16_t CardNo, uint16_t PortNum, uint16_t nodenum, uint16_t hcmp, int32_t cmp_pos);
MH_API uint16_t fex_hcmp_set_liner(uint16_t CardNo, uint16_t PortNum, uint16_t nodenum, uint16_t hcmp,
                                   int32_t Increment, int32_t Count);
MH_API uint16_t fex_hcmp_get_liner(uint16_t CardNo, uint16_t PortNum, uint16_t nodenum, uint16_t hcmp,
                                   int32_t* Increment, int32_t* Count);
/* The compare unit's readers send every read, and the status is that of the last one: with 0,
 * each output whose own read succeeded is written and one whose earlier read failed keeps its
 * value; with a failure none is written.
 * remained_points holds 1 entries.
 * runned_points holds 1 entries. */
MH_API uint16_t fex_hcmp_get_current_state(uint16_t CardNo, uint16_t PortNum, uint16_t nodenum, uint16_t hcmp,
                                           int32_t* remained_points, int32_t* current_point, int32_t* runned_points);

/* ---- PDO words, PDO objects, PDO buffers and PDO trace ---- */

/* DataLen 1 or 2 (else 2). Value goes out as DataLen 16-bit words: with one word a Value outside
 * -32768 to 65535 gives 2 and nothing is sent. */
MH_API uint16_t fex_write_rxpdo_extra(uint16_t CardNo, uint16_t PortNum, int32_t address, uint16_t DataLen,
                                      int32_t Value);
/* DataLen 1 or 2 (else 2). Value goes out as DataLen 16-bit words: with one word a Value above
 * 65535 gives 2 and nothing is sent. */
MH_API uint16_t fex_write_rxpdo_extra_uint(uint16_t CardNo, uint16_t PortNum, int32_t address, uint16_t DataLen,
                                           uint32_t Value);
/* DataLen at most 500 (else 2).
 * Value holds DataLen entries. */
MH_API uint16_t fex_write_rxpdo_extra_short(uint16_t CardNo, uint16_t PortNum, int32_t address, uint16_t DataLen,
                                            const uint16_t* Value);
/* DataLen at most 2 (else 2: Value is one 32-bit value); one word is sign-extended. A reply
 * without the DataLen words gives 18; a failed read delivers zeros. */
MH_API uint16_t fex_read_rxpdo_extra(uint16_t CardNo, uint16_t PortNum, int32_t address, uint16_t DataLen,
                                     int32_t* Value);
/* DataLen at most 2 (else 2: Value is one 32-bit value); one word is sign-extended. A reply
 * without the DataLen words gives 18; a failed read delivers zeros. */
MH_API uint16_t fex_read_txpdo_extra(uint16_t CardNo, uint16_t PortNum, int32_t address, uint16_t DataLen,
                                     int32_t* Value);
/* DataLen at most 500 (else 2); the words' bytes are copied unchanged. A reply without the
 * DataLen words gives 18; a failed read delivers zeros.
 * Value holds DataLen * 2 bytes. */
MH_API uint16_t fex_read_rxpdo_extra_uint(uint16_t CardNo, uint16_t PortNum, int32_t address, uint16_t DataLen,
                                          uint8_t* Value);
/* DataLen at most 500 (else 2); the words' bytes are copied unchanged. A reply without the
 * DataLen words gives 18; a failed read delivers zeros.
 * Value holds DataLen * 2 bytes. */
MH_API uint16_t fex_read_txpdo_extra_uint(uint16_t CardNo, uint16_t PortNum, int32_t address, uint16_t DataLen,
                                          uint8_t* Value);
/* DataLen at most 500 (else 2). A reply without the DataLen words gives 18; a failed read
 * delivers zeros.
 * Value holds DataLen entries. */
MH_API uint16_t fex_read_rxpdo_extra_short(uint16_t CardNo, uint16_t PortNum, int32_t address, uint16_t DataLen,
                                           uint16_t* Value);
/* DataLen at most 500 (else 2). A reply without the DataLen words gives 18; a failed read
 * delivers zeros.
 * Value holds DataLen entries. */
MH_API uint16_t fex_read_txpdo_extra_short(uint16_t CardNo, uint16_t PortNum, int32_t address, uint16_t DataLen,
                                           uint16_t* Value);
/* bitlength at most 255 (else 2).
 * data holds 32 bytes. */
MH_API uint16_t fex_write_rxpdo(uint16_t CardNo, uint16_t portnum, uint16_t slave_station_addr, uint16_t index,
                                uint16_t subindex, uint16_t bitlength, const uint8_t* data);
/* A reply shorter than the bitlength's bytes gives 18 and leaves data untouched.
 * data holds 32 bytes. */
MH_API uint16_t fex_read_rxpdo(uint16_t CardNo, uint16_t portnum, uint16_t slave_station_addr, uint16_t index,
                               uint16_t subindex, uint16_t bitlength, uint8_t* data);
/* A reply shorter than the bitlength's bytes gives 18 and leaves data untouched.
 * data holds 32 bytes. */
MH_API uint16_t fex_read_txpdo(uint16_t CardNo, uint16_t portnum, uint16_t slave_station_addr, uint16_t index,
                               uint16_t subindex, uint16_t bitlength, uint8_t* data);
/* Count at most 310 (else 2).
 * TraceItemA holds Count entries.
 * TraceItemB holds Count entries. */
MH_API uint16_t fex_start_pdo_trace(uint16_t CardNo, uint16_t PortNum, uint16_t SlaveNum, uint16_t Count,
                                    int32_t TraceSetting, const int16_t* TraceItemA, const int16_t* TraceItemB);
/* Count gets the pairs the card reports (at most 310); a reply without them gives 18 and writes
 * nothing.
 * TraceItemA holds 310 entries.
 * TraceItemB holds 310 entries. */
MH_API uint16_t fex_get_pdo_trace(uint16_t CardNo, uint16_t PortNum, uint16_t SlaveNum, uint16_t* Count,
                                  int32_t* TraceSetting, int16_t* TraceItemA, int16_t* TraceItemB);
MH_API uint16_t fex_set_pdo_trace_trig_para(uint16_t CardNo, uint16_t PortNum, uint16_t SlaveNum, uint16_t TrigPara1,
                                            uint16_t TrigPara2, int32_t TrigPara3, uint8_t TrigPara4);
MH_API uint16_t fex_get_pdo_trace_trig_para(uint16_t CardNo, uint16_t PortNum, uint16_t SlaveNum, int16_t* TrigPara1,
                                            int16_t* TrigPara2, int32_t* TrigPara3, uint8_t* TrigPara4);
MH_API uint16_t fex_stop_pdo_trace(uint16_t CardNo, uint16_t PortNum, uint16_t SlaveNum);
MH_API uint16_t fex_clear_pdo_trace_data(uint16_t CardNo, uint16_t PortNum, uint16_t SlaveNum);
MH_API uint16_t fex_get_pdo_trace_num(uint16_t CardNo, uint16_t PortNum, uint16_t SlaveNum, int32_t* TraceNum,
                                      uint32_t* RecordSize);
MH_API uint16_t fex_get_pdo_trace_state(uint16_t CardNo, uint16_t PortNum, uint16_t SlaveNum, int16_t* State);
/* Reads the smaller of RecordNum and the records recorded, the two compared as unsigned numbers:
 * a negative RecordNum reads every record recorded. A record size of 0 or above 1024 gives 2 when
 * there are records to read; a failing piece, or one whose byte count or data falls short of all
 * its records (18), ends the read
 * with its status and leaves ReturnBytes unwritten. Data takes the records read, each of the size
 * fex_get_pdo_trace_num gives.
 * ReturnBytes holds 1 entries.
 * Data holds RecordNum * 1024 bytes. */
MH_API uint16_t fex_read_pdo_trace_data(uint16_t CardNo, uint16_t PortNum, uint16_t SlaveNum, uint16_t unused,
                                        int32_t RecordNum, int32_t* ReturnBytes, uint8_t* Data);
/* ==== end of the fieldbus calls ==== */

/* ==== Fieldbus errors, state records, bus log and UDP pass-through ====
 * Calls of this section give 9 for a card number above 15. */
/* The current error state of a channel; any missing pointer gives 2 before anything is sent. */
MH_API uint16_t fex_get_current_fieldbus_state_info(uint16_t CardNo, uint16_t Channel, uint16_t* Axis,
                                                    uint16_t* ErrorType, uint16_t* SlaveAddr,
                                                    int32_t* ErrorFieldbusCode);
/* The detailed state: Count gets the entries copied (at most 102); any missing pointer gives 2; a
 * reply short of the entries its count names gives 18 with nothing written.
 * Field0 holds 102 entries.
 * Field1 holds 102 entries.
 * Field2 holds 102 entries.
 * Field3 holds 102 entries. */
MH_API uint16_t fex_get_detail_fieldbus_state_info(uint16_t CardNo, uint16_t Channel, int32_t Selector2, int32_t* Value,
                                                   uint32_t* Count, int16_t* Field0, int16_t* Field1, int16_t* Field2,
                                                   int32_t* Field3);
/* The state records the card keeps, ReadErrNum of them from ReadErrIndex on, read in pages of 50
 * while the pages come back full. ReturnErrNum gets the records delivered (never more than
 * ReadErrNum; not written when a page fails, whose status is returned; a page without its total
 * and count, or short of the records its count names, fails with 18); TotalErrNum the card's
 * total, from the first page (written once that page is read, also when a later page fails). A missing array is
 * skipped. A ReadErrNum below 0 or above 65535 (more than ReturnErrNum can count) gives 2 with nothing sent or written.
 * TimeStamp holds ReadErrNum entries.
 * ErrIndex holds ReadErrNum entries.
 * SlaveAddr holds ReadErrNum entries.
 * ErrType holds ReadErrNum entries.
 * ErrCode holds ReadErrNum entries.
 * Info_0 holds ReadErrNum entries.
 * Info_1 holds ReadErrNum entries.
 * Info_2 holds ReadErrNum entries.
 * Info_3 holds ReadErrNum entries.
 * fex_fieldbus_state_get_record_mode: a failed read returns its status with Mode 0.
 * fex_fieldbus_state_get_record_stop: a failed read returns its status with Stop 0. */
MH_API uint16_t fex_fieldbus_state_get_record_info(uint16_t CardNo, uint16_t Channel, int32_t ReadErrNum,
                                                   int32_t ReadErrIndex, int32_t* TotalErrNum, uint16_t* ReturnErrNum,
                                                   uint64_t* TimeStamp, int32_t* ErrIndex, uint16_t* SlaveAddr,
                                                   int32_t* ErrType, int32_t* ErrCode, int32_t* Info_0, int32_t* Info_1,
                                                   int32_t* Info_2, int32_t* Info_3);
MH_API uint16_t fex_fieldbus_state_set_record_stop(uint16_t CardNo, uint16_t Stop);
MH_API uint16_t fex_fieldbus_state_get_record_stop(uint16_t CardNo, uint16_t* Stop);
MH_API uint16_t fex_fieldbus_state_set_record_mode(uint16_t CardNo, uint16_t Mode);
MH_API uint16_t fex_fieldbus_state_get_record_mode(uint16_t CardNo, uint16_t* Mode);
/* The error switches of the bus, by Index. Not logged. */
MH_API uint16_t fex_set_fieldbus_error_switch(uint16_t CardNo, uint16_t Index, uint16_t Value);
MH_API uint16_t fex_get_fieldbus_error_switch(uint16_t CardNo, uint16_t Index, int16_t* Value);
/* The error word of a port (255: the card). Port 2 of a card that keeps it in memory is read
 * there without a request. On the older command set the status is 0 whatever the exchange gave:
 * a failed read shows only in the value (0xFFFF). A null Errcode gives 0; the newer command set
 * then asks nothing. */
MH_API uint16_t fex_get_errcode(uint16_t CardNo, uint16_t PortNum, int16_t* Errcode);
MH_API uint16_t fex_get_card_errcode(uint16_t CardNo, int16_t* Errcode);
/* The error word of a bus axis, or with axis 255 one per bus axis (at most 128). The status is 0
 * whatever the exchange gave: a failed read shows only in the value.
 * Errcode holds 128 entries.
 * A failed read gives Errcode -1, and the call returns 0. A null Errcode gives 0; the newer command
 * set then asks nothing. */
MH_API uint16_t fex_get_axis_errcode(uint16_t CardNo, uint16_t axis, int16_t* Errcode);
/* Axis 255 clears every axis. */
MH_API uint16_t fex_clear_axis_errcode(uint16_t CardNo, uint16_t axis);
MH_API uint16_t fex_clear_errcode(uint16_t CardNo, uint16_t PortNum);
MH_API uint16_t fex_clear_card_errcode(uint16_t CardNo);
/* Both values are set to 0, then the card's counted values go to ErrType and ErrCode in turn: a
 * list of one value gives that value and ErrCode 0, status 0. 2 when the card counts more than two
 * values; 18 when it carries fewer than it counts. A failed read leaves both at the 0 they were set
 * to. */
MH_API uint16_t fex_get_errcode_ex(uint16_t CardNo, uint16_t Channel, int32_t* ErrType, int32_t* ErrCode);
MH_API uint16_t fex_clear_alarm_fieldbus(uint16_t CardNo, uint16_t PortNum);
/* The nodes whose heartbeat was lost, one per byte of the card's list. The list is as long as the
 * card's byte query counts it: the reply length less 8, its bytes from reply byte 12, so its last
 * four bytes lie past the reply's end and read as 0. NodeNum gets that count and status 0 for any
 * list of up to 256 bytes, a short one included (q7216_get_LostHeartbeat_Nodes takes only a full
 * block of 256); more than 256 gives 100. A reply with no data counts four nodes of 0 (NodeNum 4),
 * and the call returns 0.
 * NodeID holds 256 entries. */
MH_API uint16_t fex_get_LostHeartbeat_Nodes(uint16_t CardNo, uint16_t PortNum, uint16_t* NodeID, uint16_t* NodeNum);
/* The emergency codes, each from four bytes of the card's list, the first most significant. The
 * list is counted as fex_get_LostHeartbeat_Nodes counts it (the reply length less 8; its last four
 * bytes read as 0); MsgNum gets the count / 4 and status 0 for any list of up to 256 bytes, a short
 * one included (q7216_get_EmergeneyMessege_Nodes takes only a full block). A count above 256, or
 * one that is not a multiple of 4, gives 100. A reply with no data counts one code of 0 (MsgNum 1),
 * and the call returns 0.
 * NodeMsg holds 64 entries. */
MH_API uint16_t fex_get_EmergeneyMessege_Nodes(uint16_t CardNo, uint16_t PortNum, uint32_t* NodeMsg, uint16_t* MsgNum);
MH_API uint16_t fex_SendNmtCommand(uint16_t CardNo, uint16_t PortNum, uint16_t NodeID, uint16_t NmtCommand);
MH_API uint16_t fex_start_log(uint16_t CardNo, uint16_t LogPara1, uint16_t LogPara2, uint16_t LogPara3);
/* One 32-byte log record; a missing LogData gives 2 before anything is sent; a reply short of
 * the record gives 18 and leaves LogData as it was.
 * LogData holds 4 entries. */
MH_API uint16_t fex_get_log(uint16_t CardNo, uint16_t LogPara1, uint16_t LogPara2, uint64_t* LogData);
MH_API uint16_t fex_config_atuo_log(uint16_t CardNo, uint16_t AutoPara1, uint16_t AutoPara2, uint16_t AutoPara3,
                                    uint16_t AutoPara4, uint16_t AutoPara5, int32_t AutoPara6);
MH_API uint16_t fex_get_log_state(uint16_t CardNo, uint16_t LogIndex, uint32_t* LogState);
MH_API uint16_t fex_udp_connect(uint16_t CardNo, uint16_t PortNum);
MH_API uint16_t fex_udp_close(uint16_t CardNo, uint16_t PortNum);
/* Sends SendLenth words and takes the answer: RecvLenth gets the card's count of words received
 * and RecvData the words. A count above 99 gives 100, with RecvData's 99 places filled and
 * RecvLenth the card's count; a reply carrying fewer words than its count (or no count) gives 18
 * with both outputs as they were. A SendLenth the request cannot hold gives 2. Logged as
 * fex_udp_read_data.
 * SendData holds SendLenth entries.
 * RecvData holds 99 entries. */
MH_API uint16_t fex_udp_send_data(uint16_t CardNo, uint16_t PortNum, uint16_t SendLenth, const uint16_t* SendData,
                                  uint16_t* RecvLenth, uint16_t* RecvData);
/* ==== end of fieldbus errors and state records ==== */

/* ==== fieldbus files ==== */
/* Reads the bus configuration of PortType (0 "CANBUS_0", 1 "CANBUS_1", 2 "EhterCAT_0", other
 * "EhterCAT_1") into HostFile, then closes and starts every card again (other threads lose their
 * cards meanwhile): 0 when a card was found again, 65535 when none. The file comes chunk by
 * chunk, one request each, until the card marks a chunk the last; a card that never does is given
 * up after 65534 chunks (18). A chunk reply short of the bytes it states ends the transfer on the
 * card with a last-chunk request; the call then returns 18, or that request's own failure, and no
 * card is restarted. A HostFile that cannot be created (a folder of its path missing among them:
 * none is made) gives 2 after the transfer, and no card is restarted.
 * HostFile holds 260 characters. */
MH_API uint16_t fex_upload_configfile(uint16_t CardNo, uint16_t PortType, const char* HostFile);
/* HostFile holds 260 characters. */
MH_API uint16_t fex_download_configfile(uint16_t CardNo, uint16_t PortType, const char* HostFile);
/* HostFile holds 260 characters. */
MH_API uint16_t fex_download_mapfile(uint16_t CardNo, const char* HostFile);
/* FoE: HostFile goes to the card as "foe", then to the slave under SlaveFile (13 when SlaveFile
 * is longer than 64 characters, nothing sent; a missing HostFile gives 2 first).
 * HostFile holds 260 characters. SlaveFile holds 64 characters. */
MH_API uint16_t fex_foe_download_file(uint16_t CardNo, uint16_t PortNum, int32_t NodeNum, int32_t Param,
                                      const char* HostFile, const char* SlaveFile);
/* FoE: the card fetches SlaveFile from the slave into its file "foe", which is then read back
 * into HostFile (13 when SlaveFile is longer than 64 characters, nothing sent). The file comes
 * chunk by chunk, one request each, until the card marks a chunk the last; a card that never
 * does is given up after 65534 chunks (18). A chunk reply short of the bytes it states ends the
 * transfer on the card with a last-chunk request; the call then returns 18, or that request's
 * own failure. A HostFile that cannot be created (a folder of its path missing among them: none
 * is made) gives 2 after the transfer.
 * HostFile holds 260 characters. SlaveFile holds 64 characters. */
MH_API uint16_t fex_foe_upload_file(uint16_t CardNo, uint16_t PortNum, int32_t NodeNum, int32_t Param,
                                    const char* HostFile, const char* SlaveFile);
/* Rewrites slave id OldId of port PortNum to NewId in a bus map file: 0, or 65535 when no entry
 * matched (the file is left as it was). OldId is compared as a signed 16-bit value; an axis
 * map's port is compared with PortNum as the whole number the file holds (65539 is not port 3).
 * FileName holds 260 characters. */
MH_API uint16_t fex_modify_slaveid(uint16_t CardNo, int32_t PortNum, int32_t OldId, uint16_t NewId,
                                   const char* FileName);
/* ==== end of fieldbus files ==== */

/* ==== home search of bus axes ==== */
/* Starts the home search as kar_home_move does: on bus axes the drive is switched to its homing
 * mode first, and a refusal of that switch does not stop the start. */
MH_API uint16_t fex_home_move(uint16_t CardNo, uint16_t axis);
/* Mode, profile and position offset (enabled) in one call; stops at the first failure the mode, the
 * profile or the offset reports. The mode is set as kar_set_homemode sets it (on the older command
 * set off the 0x7339 platform its parameters are sent whatever the card answers; a card that does
 * not know the 16-bit mode gets the 8-bit one), and the profile follows. A bus axis at or above the
 * card's axis count is taken in bus-axis mode: the mode and the profile send nothing for it and
 * give 0, and the position offset is sent. The _acc form sets the drive's homing objects, and goes
 * on when the mode is refused; its seventh argument is not used. Every value is checked before
 * the mode is sent: a position that is not finite, or a profile value the card's route cannot
 * carry (as kar_set_home_profile_unit or kar_set_home_profile_unit_acc checks it), gives 2 with
 * nothing sent; so do an axis above 255 (the offset's command carries it in a byte) and a mode
 * beyond the field kar_set_homemode sends it in. An axis below 256 that the card does not have is
 * refused by the mode's own check, which on the newer command set follows the axis-type read
 * kar_set_homemode makes: fex_set_home_profile gives 2 after that read. On the older command set the profile is held as
 * kar_set_home_profile_unit holds it there (a maximum above 4,000,000 is cut). */
MH_API uint16_t fex_set_home_profile(uint16_t CardNo, uint16_t axis, uint16_t home_mode, double Low_Vel,
                                     double High_Vel, double Tacc, double Tdec, double position);
MH_API uint16_t fex_set_home_profile_acc(uint16_t CardNo, uint16_t axis, uint16_t home_mode, double Low_Vel,
                                         double High_Vel, double Acc, double Unused, double position);
/* The mode, the profile and the position are read in turn. The mode comes as kar_get_homemode
 * hands it back: one that cannot be read gives its failure value 65534, and the reading goes on.
 * A failure of the profile or the position ends the call with its status and leaves every output
 * as it was (fex_get_home_profile_acc likewise). */
MH_API uint16_t fex_get_home_profile(uint16_t CardNo, uint16_t axis, uint16_t* home_mode, double* Low_Vel,
                                     double* High_Vel, double* Tacc, double* Tdec, double* position);
MH_API uint16_t fex_get_home_profile_acc(uint16_t CardNo, uint16_t axis, uint16_t* home_mode, double* Low_Vel,
                                         double* High_Vel, double* Tacc, double* Tdec, double* position);
/* ==== end of home search of bus axes ==== */
#endif
