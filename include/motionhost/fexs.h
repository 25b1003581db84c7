/* motionhost: fieldbus of the networked controller (fexs_*, and the older qxfex_* names of the
 * same calls). Every call returns 0 on success; ConnectNo is a connection opened with
 * tob_board_init (above 254: 9). */
#ifndef MOTIONHOST_FEXS_H
#define MOTIONHOST_FEXS_H

#include "motionhost/export.h"

/* ---- Fieldbus nodes and objects ----
 * The object dictionaries of the bus master (port PortNum) and of its nodes, CiA 402 drive
 * control, node error codes, node lists, NMT, and the digital and analog IO of bus nodes.
 * valuelength is an object's size in bits (8, 16 or 32). Out-parameters are written on success
 * only, unless a call says otherwise; a NULL out-parameter is skipped. */
MH_API uint16_t fexs_set_manager_para(uint16_t ConnectNo, uint16_t PortNum, int32_t Value, int32_t Value2);
/* Value gets -1 and Value2 255 when their read fails; always returns 0. */
MH_API uint16_t fexs_get_manager_para(uint16_t ConnectNo, uint16_t PortNum, int32_t* Value, int32_t* Value2);
MH_API uint16_t fexs_set_manager_od(uint16_t ConnectNo, uint16_t PortNum, uint16_t Index, uint16_t SubIndex,
                                    uint16_t valuelength, int32_t value);
MH_API uint16_t fexs_get_manager_od(uint16_t ConnectNo, uint16_t PortNum, uint16_t Index, uint16_t SubIndex,
                                    uint16_t valuelength, int32_t* value);
MH_API uint16_t fexs_set_node_od(uint16_t ConnectNo, uint16_t PortNum, uint16_t nodenum, uint16_t index,
                                 uint16_t subindex, uint16_t valuelength, int32_t value);
/* The float's bit pattern is the object's value. */
MH_API uint16_t fexs_set_node_od_float(uint16_t ConnectNo, uint16_t PortNum, uint16_t nodenum, uint16_t index,
                                       uint16_t subindex, uint16_t valuelength, float value);
MH_API uint16_t fexs_get_node_od(uint16_t ConnectNo, uint16_t PortNum, uint16_t nodenum, uint16_t index,
                                 uint16_t subindex, uint16_t valuelength, int32_t* value);
MH_API uint16_t fexs_get_node_od_float(uint16_t ConnectNo, uint16_t PortNum, uint16_t nodenum, uint16_t index,
                                       uint16_t subindex, uint16_t valuelength, float* value);
/* Bytes above 200 gives 2 and sends nothing.
 * pData holds Bytes bytes. */
MH_API uint16_t fexs_set_node_od_pbyte(uint16_t ConnectNo, uint16_t PortNum, uint32_t NodeNum, uint16_t Index,
                                       uint16_t SubIndex, uint16_t Bytes, const uint8_t* pData);
/* Bytes above 200 gives 2; a reply above 200 bytes gives 100. A node answering fewer than
 * Bytes bytes gets the rest of pData zero-filled.
 * pData holds Bytes bytes. */
MH_API uint16_t fexs_get_node_od_pbyte(uint16_t ConnectNo, uint16_t PortNum, uint32_t NodeNum, uint16_t Index,
                                       uint16_t SubIndex, uint16_t Bytes, uint8_t* pData);
MH_API uint16_t fexs_set_axis_enable(uint16_t ConnectNo, uint16_t axis);
MH_API uint16_t fexs_set_axis_disable(uint16_t ConnectNo, uint16_t axis);
/* Reads the node's status word and, when it shows a fault, writes the fault reset into its
 * control word and reads the status word once more. Returns 0 whatever the node answered
 * (9 or 19 for a connection that is not an open controller link). */
MH_API uint16_t fexs_set_alarm_clear(uint16_t ConnectNo, uint16_t PortNum, uint16_t NodeNum);
/* pData holds 8 bytes. */
MH_API uint16_t fexs_enable_axis(uint16_t ConnectNo, const uint8_t* pData);
MH_API uint16_t fexs_set_axis_contrlword(uint16_t ConnectNo, uint16_t axis, int32_t value);
/* value gets 0 on failure. */
MH_API uint16_t fexs_get_axis_contrlword(uint16_t ConnectNo, uint16_t axis, int32_t* value);
MH_API uint16_t fexs_set_axis_contrlmode(uint16_t ConnectNo, uint16_t axis, int32_t value);
/* value gets 0 on failure. */
MH_API uint16_t fexs_get_axis_contrlmode(uint16_t ConnectNo, uint16_t axis, int32_t* value);
/* An axis beyond the controller's gives 2. */
MH_API uint16_t fexs_get_axis_statusword(uint16_t ConnectNo, uint16_t axis, uint16_t* value);
/* Make the node restore its factory parameters, or store its parameters. */
MH_API uint16_t fexs_reset_to_factory(uint16_t ConnectNo, uint16_t PortNum, uint16_t NodeNum);
MH_API uint16_t fexs_write_to_pci(uint16_t ConnectNo, uint16_t PortNum, uint16_t NodeNum);
MH_API uint16_t fexs_get_errcode(uint16_t ConnectNo, uint16_t PortNum, uint32_t* errcode);
MH_API uint16_t fexs_get_card_errcode(uint16_t ConnectNo, uint32_t* errcode);
/* Every code the axis reports (more than 508 gives 100).
 * errcode holds 508 entries. */
MH_API uint16_t fexs_get_axis_errcode(uint16_t ConnectNo, uint16_t axis, uint32_t* errcode);
MH_API uint16_t fexs_clear_errcode(uint16_t ConnectNo, uint16_t PortNum);
MH_API uint16_t fexs_clear_card_errcode(uint16_t ConnectNo);
MH_API uint16_t fexs_clear_axis_errcode(uint16_t ConnectNo, uint16_t axis);
/* Each count is optional and written whatever the status (0 after a failure). */
MH_API uint16_t fexs_get_total_adcnum(uint16_t ConnectNo, uint16_t* adcnum, uint16_t* dacnum);
MH_API uint16_t fexs_get_total_slaves(uint16_t ConnectNo, uint16_t PortNum, uint16_t* count);
/* More than 16 nodes gives 100.
 * nodes holds 16 entries. */
MH_API uint16_t fexs_get_slave_nodes(uint16_t ConnectNo, uint16_t PortNum, uint16_t Selector, int16_t* nodes,
                                     uint16_t* count);
/* More than 256 nodes gives 100.
 * nodes holds 256 entries. */
MH_API uint16_t fexs_get_LostHeartbeat_Nodes(uint16_t ConnectNo, uint16_t PortNum, int16_t* nodes, uint16_t* count);
/* Each message is four bytes, most significant first; more than 64, or a partial one, gives 100.
 * messages holds 64 entries. */
MH_API uint16_t fexs_get_EmergeneyMessege_Nodes(uint16_t ConnectNo, uint16_t PortNum, uint32_t* messages,
                                                uint16_t* count);
MH_API uint16_t fexs_SendNmtCommand(uint16_t ConnectNo, uint16_t PortNum, uint16_t NodeNum, uint16_t NmtCommand);
MH_API uint16_t fexs_set_master_para(uint16_t ConnectNo, uint16_t PortNum, uint16_t Setting1, uint32_t Setting2,
                                     uint16_t Setting3);
MH_API uint16_t fexs_get_master_para(uint16_t ConnectNo, uint16_t PortNum, uint16_t* Setting1, uint32_t* Setting2,
                                     uint16_t* Setting3);
/* Return the low 16 bits of the axis's bus IO word, not a status (9 for a connection number
 * above 254); a failed read cannot be told from a value. */
MH_API uint16_t fexs_get_axis_io_out(uint16_t ConnectNo, uint16_t axis);
MH_API uint16_t fexs_set_axis_io_out(uint16_t ConnectNo, uint16_t axis, uint32_t value);
MH_API uint16_t fexs_get_axis_io_in(uint16_t ConnectNo, uint16_t axis);
MH_API uint16_t fexs_set_da_output(uint16_t ConnectNo, uint16_t PortNum, uint16_t NodeNum, uint16_t Channel,
                                   int32_t Value);
/* Value is written whatever the status. */
MH_API uint16_t fexs_get_da_output(uint16_t ConnectNo, uint16_t PortNum, uint16_t NodeNum, uint16_t Channel,
                                   int32_t* Value);
MH_API uint16_t fexs_get_ad_input(uint16_t ConnectNo, uint16_t PortNum, uint16_t NodeNum, uint16_t Channel,
                                  int32_t* Value);
MH_API uint16_t fexs_write_outbit(uint16_t ConnectNo, uint16_t Channel, uint16_t NoteID, uint16_t IoBit,
                                  uint32_t IoValue);
MH_API uint16_t fexs_read_outbit(uint16_t ConnectNo, uint16_t Channel, uint16_t NoteID, uint16_t IoBit,
                                 uint32_t* IoValue);
MH_API uint16_t fexs_read_inbit(uint16_t ConnectNo, uint16_t Channel, uint16_t NoteID, uint16_t IoBit,
                                uint32_t* IoValue);
MH_API uint16_t fexs_write_outport(uint16_t ConnectNo, uint16_t Channel, uint16_t NoteID, uint16_t portno,
                                   uint32_t outport_val);
MH_API uint16_t fexs_read_outport(uint16_t ConnectNo, uint16_t Channel, uint16_t NoteID, uint16_t portno,
                                  uint32_t* outport_val);
MH_API uint16_t fexs_read_inport(uint16_t ConnectNo, uint16_t Channel, uint16_t NoteID, uint16_t portno,
                                 uint32_t* inport_val);
MH_API uint16_t fexs_write_outbit_extern(uint16_t ConnectNo, uint16_t Channel, uint16_t NoteID, uint16_t IoBit,
                                         uint32_t IoValue);
MH_API uint16_t fexs_read_outbit_extern(uint16_t ConnectNo, uint16_t Channel, uint16_t NoteID, uint16_t IoBit,
                                        uint32_t* IoValue);
MH_API uint16_t fexs_read_inbit_extern(uint16_t ConnectNo, uint16_t Channel, uint16_t NoteID, uint16_t IoBit,
                                       uint32_t* IoValue);
MH_API uint16_t fexs_write_outport_extern(uint16_t ConnectNo, uint16_t Channel, uint16_t NoteID, uint16_t portno,
                                          uint32_t outport_val);
MH_API uint16_t fexs_read_outport_extern(uint16_t ConnectNo, uint16_t Channel, uint16_t NoteID, uint16_t portno,
                                         uint32_t* outport_val);
MH_API uint16_t fexs_read_inport_extern(uint16_t ConnectNo, uint16_t Channel, uint16_t NoteID, uint16_t portno,
                                        uint32_t* inport_val);
MH_API uint16_t fexs_set_slave_output_retain(uint16_t ConnectNo, uint16_t enable);
/* enable gets 255 on any failure; always returns 0. */
MH_API uint16_t fexs_get_slave_output_retain(uint16_t ConnectNo, uint16_t* enable);
MH_API uint16_t fexs_set_dcm_mode(uint16_t ConnectNo, uint16_t mode);
/* mode gets 255 on any failure; always returns 0. */
MH_API uint16_t fexs_get_dcm_mode(uint16_t ConnectNo, uint16_t* mode);
/* A repeated axis, or a position that is not finite, gives 2 and sends nothing.
 * AxisList holds AxisNum entries. Position holds AxisNum entries. posi_mode holds AxisNum entries. */
MH_API uint16_t fexs_syn_move_unit(uint16_t ConnectNo, uint16_t AxisNum, const uint16_t* AxisList,
                                   const double* Position, const uint16_t* posi_mode);

/* The older names of the same calls. */
#define MH_FEXS_OLDER_NAMES(X)                                                                                   \
    X(qxfex_set_manager_para, fexs_set_manager_para) X(qxfex_set_manager_od, fexs_set_manager_od)                \
    X(qxfex_get_manager_od, fexs_get_manager_od) X(qxfex_set_node_od, fexs_set_node_od)                          \
    X(qxfex_get_node_od, fexs_get_node_od) X(qxfex_set_axis_disable, fexs_set_axis_disable)                      \
    X(qxfex_reset_to_factory, fexs_reset_to_factory) X(qxfex_write_to_pci, fexs_write_to_pci)                    \
    X(qxfex_get_card_errcode, fexs_get_card_errcode) X(qxfex_clear_errcode, fexs_clear_errcode)                  \
    X(qxfex_clear_card_errcode, fexs_clear_card_errcode) X(qxfex_clear_axis_errcode, fexs_clear_axis_errcode)    \
    X(qxfex_enable_axis, fexs_enable_axis) X(qxfex_set_axis_contrlword, fexs_set_axis_contrlword)                \
    X(qxfex_set_axis_contrlmode, fexs_set_axis_contrlmode) X(qxfex_get_axis_statusword, fexs_get_axis_statusword) \
    X(qxfex_get_total_adcnum, fexs_get_total_adcnum) X(qxfex_SendNmtCommand, fexs_SendNmtCommand)                \
    X(qxfex_syn_move_unit, fexs_syn_move_unit) X(qxfex_set_master_para, fexs_set_master_para)                    \
    X(qxfex_set_da_output, fexs_set_da_output) X(qxfex_get_da_output, fexs_get_da_output)                        \
    X(qxfex_get_ad_input, fexs_get_ad_input) X(qxfex_write_outbit, fexs_write_outbit)                            \
    X(qxfex_read_outbit, fexs_read_outbit) X(qxfex_read_inbit, fexs_read_inbit)                                  \
    X(qxfex_write_outport, fexs_write_outport) X(qxfex_read_outport, fexs_read_outport)                          \
    X(qxfex_read_inport, fexs_read_inport) X(qxfex_get_manager_para, fexs_get_manager_para)                      \
    X(qxfex_set_alarm_clear, fexs_set_alarm_clear) X(qxfex_get_errcode, fexs_get_errcode)                        \
    X(qxfex_get_axis_errcode, fexs_get_axis_errcode) X(qxfex_get_axis_contrlword, fexs_get_axis_contrlword)      \
    X(qxfex_get_axis_contrlmode, fexs_get_axis_contrlmode) X(qxfex_get_total_axes, fexs_get_total_axes)          \
    X(qxfex_get_total_ionum, fexs_get_total_ionum) X(qxfex_get_LostHeartbeat_Nodes, fexs_get_LostHeartbeat_Nodes) \
    X(qxfex_get_EmergeneyMessege_Nodes, fexs_get_EmergeneyMessege_Nodes)                                         \
    X(qxfex_get_master_para, fexs_get_master_para) X(qxfex_get_slave_nodes, fexs_get_slave_nodes)
/* Each older name takes the arguments of its newer one. */
MH_API uint16_t qxfex_set_manager_para(uint16_t ConnectNo, uint16_t PortNum, int32_t Value, int32_t Value2);
MH_API uint16_t qxfex_set_manager_od(uint16_t ConnectNo, uint16_t PortNum, uint16_t Index, uint16_t SubIndex,
                                     uint16_t valuelength, int32_t value);
MH_API uint16_t qxfex_get_manager_od(uint16_t ConnectNo, uint16_t PortNum, uint16_t Index, uint16_t SubIndex,
                                     uint16_t valuelength, int32_t* value);
MH_API uint16_t qxfex_set_node_od(uint16_t ConnectNo, uint16_t PortNum, uint16_t nodenum, uint16_t index,
                                  uint16_t subindex, uint16_t valuelength, int32_t value);
MH_API uint16_t qxfex_get_node_od(uint16_t ConnectNo, uint16_t PortNum, uint16_t nodenum, uint16_t index,
                                  uint16_t subindex, uint16_t valuelength, int32_t* value);
MH_API uint16_t qxfex_set_axis_disable(uint16_t ConnectNo, uint16_t axis);
MH_API uint16_t qxfex_reset_to_factory(uint16_t ConnectNo, uint16_t PortNum, uint16_t NodeNum);
MH_API uint16_t qxfex_write_to_pci(uint16_t ConnectNo, uint16_t PortNum, uint16_t NodeNum);
MH_API uint16_t qxfex_get_card_errcode(uint16_t ConnectNo, uint32_t* errcode);
MH_API uint16_t qxfex_clear_errcode(uint16_t ConnectNo, uint16_t PortNum);
MH_API uint16_t qxfex_clear_card_errcode(uint16_t ConnectNo);
MH_API uint16_t qxfex_clear_axis_errcode(uint16_t ConnectNo, uint16_t axis);
/* pData holds 8 bytes. */
MH_API uint16_t qxfex_enable_axis(uint16_t ConnectNo, const uint8_t* pData);
MH_API uint16_t qxfex_set_axis_contrlword(uint16_t ConnectNo, uint16_t axis, int32_t value);
MH_API uint16_t qxfex_set_axis_contrlmode(uint16_t ConnectNo, uint16_t axis, int32_t value);
MH_API uint16_t qxfex_get_axis_statusword(uint16_t ConnectNo, uint16_t axis, uint16_t* value);
MH_API uint16_t qxfex_get_total_adcnum(uint16_t ConnectNo, uint16_t* adcnum, uint16_t* dacnum);
MH_API uint16_t qxfex_SendNmtCommand(uint16_t ConnectNo, uint16_t PortNum, uint16_t NodeNum, uint16_t NmtCommand);
/* AxisList holds AxisNum entries. Position holds AxisNum entries. posi_mode holds AxisNum entries. */
MH_API uint16_t qxfex_syn_move_unit(uint16_t ConnectNo, uint16_t AxisNum, const uint16_t* AxisList,
                                    const double* Position, const uint16_t* posi_mode);
MH_API uint16_t qxfex_set_master_para(uint16_t ConnectNo, uint16_t PortNum, uint16_t Setting1, uint32_t Setting2,
                                      uint16_t Setting3);
MH_API uint16_t qxfex_set_da_output(uint16_t ConnectNo, uint16_t PortNum, uint16_t NodeNum, uint16_t Channel,
                                    int32_t Value);
MH_API uint16_t qxfex_get_da_output(uint16_t ConnectNo, uint16_t PortNum, uint16_t NodeNum, uint16_t Channel,
                                    int32_t* Value);
MH_API uint16_t qxfex_get_ad_input(uint16_t ConnectNo, uint16_t PortNum, uint16_t NodeNum, uint16_t Channel,
                                   int32_t* Value);
MH_API uint16_t qxfex_write_outbit(uint16_t ConnectNo, uint16_t Channel, uint16_t NoteID, uint16_t IoBit,
                                   uint32_t IoValue);
MH_API uint16_t qxfex_read_outbit(uint16_t ConnectNo, uint16_t Channel, uint16_t NoteID, uint16_t IoBit,
                                  uint32_t* IoValue);
MH_API uint16_t qxfex_read_inbit(uint16_t ConnectNo, uint16_t Channel, uint16_t NoteID, uint16_t IoBit,
                                 uint32_t* IoValue);
MH_API uint16_t qxfex_write_outport(uint16_t ConnectNo, uint16_t Channel, uint16_t NoteID, uint16_t portno,
                                    uint32_t outport_val);
MH_API uint16_t qxfex_read_outport(uint16_t ConnectNo, uint16_t Channel, uint16_t NoteID, uint16_t portno,
                                   uint32_t* outport_val);
MH_API uint16_t qxfex_read_inport(uint16_t ConnectNo, uint16_t Channel, uint16_t NoteID, uint16_t portno,
                                  uint32_t* inport_val);
MH_API uint16_t qxfex_get_manager_para(uint16_t ConnectNo, uint16_t PortNum, int32_t* Value, int32_t* Value2);
MH_API uint16_t qxfex_set_alarm_clear(uint16_t ConnectNo, uint16_t PortNum, uint16_t NodeNum);
MH_API uint16_t qxfex_get_errcode(uint16_t ConnectNo, uint16_t PortNum, uint32_t* errcode);
/* errcode holds 508 entries. */
MH_API uint16_t qxfex_get_axis_errcode(uint16_t ConnectNo, uint16_t axis, uint32_t* errcode);
MH_API uint16_t qxfex_get_axis_contrlword(uint16_t ConnectNo, uint16_t axis, int32_t* value);
MH_API uint16_t qxfex_get_axis_contrlmode(uint16_t ConnectNo, uint16_t axis, int32_t* value);
MH_API uint16_t qxfex_get_total_axes(uint16_t ConnectNo, int32_t* count);
MH_API uint16_t qxfex_get_total_ionum(uint16_t ConnectNo, uint16_t* TotalIn, uint16_t* TotalOut);
/* nodes holds 256 entries. */
MH_API uint16_t qxfex_get_LostHeartbeat_Nodes(uint16_t ConnectNo, uint16_t PortNum, int16_t* nodes, uint16_t* count);
/* messages holds 64 entries. */
MH_API uint16_t qxfex_get_EmergeneyMessege_Nodes(uint16_t ConnectNo, uint16_t PortNum, uint32_t* messages,
                                                 uint16_t* count);
MH_API uint16_t qxfex_get_master_para(uint16_t ConnectNo, uint16_t PortNum, uint16_t* Setting1, uint32_t* Setting2,
                                      uint16_t* Setting3);
/* nodes holds 16 entries. */
MH_API uint16_t qxfex_get_slave_nodes(uint16_t ConnectNo, uint16_t PortNum, uint16_t Selector, int16_t* nodes,
                                      uint16_t* count);
/* ---- end of the fieldbus nodes and objects ---- */

#endif
