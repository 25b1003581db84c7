/* motionhost: fieldbus of the networked controller (fexs_*, and the older qxfex_* names of the
 * same calls). ConnectNo is a connection opened with tob_board_init.
 *
 * Rules that hold for every call of this header; a call's own comment states only what goes
 * beyond them.
 * - A call returns 0 on success, unless its comment says it returns a value.
 * - Connection numbers are 0..254. A number above 254 gives 9 before any record is read or
 *   anything is sent; the refused call is still logged by the log rule of tob.h, except the calls
 *   that say they return at once.
 * - A number that does not fit the wire field it travels in gives 2 and nothing is sent; so does
 *   a finite double beyond the range of a 32-bit float field, which would arrive as an infinity.
 * - A NaN or infinite value gives 2 and nothing is sent, unless the call says it passes.
 * - A null pointer the call would use gives 2, unless the call says it is skipped.
 * - A reply short of what the call reads, or carrying fewer entries than it announces, gives 18
 *   and leaves every output as it was. A call that fails writes no output beyond a value it sets
 *   before the exchange (its comment says which); where its comment names a failure value, that
 *   value is what a failed read hands back and the call returns 0, as it states.
 * - A count above the most a call takes, where the call gives 2 for it, is tested before the
 *   entries it names: 2, whatever the reply carries.
 * - A count the controller reports beyond what the caller's array holds gives 100 where the call
 *   says so: the places are filled, and a call that hands back a count hands back the
 *   controller's.
 * - A reply longer than what the call reads is read as far as it needs.
 * - The call log follows tob_set_debug_mode (tob.h); calls that are not logged say so. */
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
/* The float's bit pattern is the object's value, sent as it is: value passes NaN and
 * infinities. */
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
 * Bytes bytes gives 18 with pData untouched.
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
/* A failed read returns its status with value 0; a reply short of the word gives 18 with value as
 * it was. */
MH_API uint16_t fexs_get_axis_contrlword(uint16_t ConnectNo, uint16_t axis, int32_t* value);
MH_API uint16_t fexs_set_axis_contrlmode(uint16_t ConnectNo, uint16_t axis, int32_t value);
/* A failed read returns its status with value 0; a reply short of the word gives 18 with value as
 * it was. */
MH_API uint16_t fexs_get_axis_contrlmode(uint16_t ConnectNo, uint16_t axis, int32_t* value);
/* An axis beyond the controller's gives 2, once the connection is known to be an open
 * controller link (9 or 19 before that). */
MH_API uint16_t fexs_get_axis_statusword(uint16_t ConnectNo, uint16_t axis, uint16_t* value);
/* Make the node restore its factory parameters, or store its parameters. */
MH_API uint16_t fexs_reset_to_factory(uint16_t ConnectNo, uint16_t PortNum, uint16_t NodeNum);
MH_API uint16_t fexs_write_to_pci(uint16_t ConnectNo, uint16_t PortNum, uint16_t NodeNum);
MH_API uint16_t fexs_get_errcode(uint16_t ConnectNo, uint16_t PortNum, uint32_t* errcode);
MH_API uint16_t fexs_get_card_errcode(uint16_t ConnectNo, uint32_t* errcode);
/* Every code the axis reports (a count above 508 gives 100, whatever the reply carries).
 * errcode holds 508 entries. */
MH_API uint16_t fexs_get_axis_errcode(uint16_t ConnectNo, uint16_t axis, uint32_t* errcode);
MH_API uint16_t fexs_clear_errcode(uint16_t ConnectNo, uint16_t PortNum);
MH_API uint16_t fexs_clear_card_errcode(uint16_t ConnectNo);
MH_API uint16_t fexs_clear_axis_errcode(uint16_t ConnectNo, uint16_t axis);
/* Each count is optional. A failed read returns its status with both counts 0; a reply without
 * both count bytes gives 18 with the counts as they were. */
MH_API uint16_t fexs_get_total_adcnum(uint16_t ConnectNo, uint16_t* adcnum, uint16_t* dacnum);
MH_API uint16_t fexs_get_total_slaves(uint16_t ConnectNo, uint16_t PortNum, uint16_t* count);
/* More than 16 nodes gives 100, with the 16 places filled and count the controller's.
 * nodes holds 16 entries.
 * A reply with no entries gives count 0, and the call returns 0. */
MH_API uint16_t fexs_get_slave_nodes(uint16_t ConnectNo, uint16_t PortNum, uint16_t Selector, int16_t* nodes,
                                     uint16_t* count);
/* More than 256 nodes gives 100, with the 256 places filled and count the controller's.
 * nodes holds 256 entries.
 * A reply with no entries gives count 0, and the call returns 0. */
MH_API uint16_t fexs_get_LostHeartbeat_Nodes(uint16_t ConnectNo, uint16_t PortNum, int16_t* nodes, uint16_t* count);
/* Each message is four bytes, most significant first. More than 64 gives 100, with the 64 places
 * filled and count the controller's; a partial message gives 100 with nothing written.
 * messages holds 64 entries.
 * A reply with no entries gives count 0, and the call returns 0. */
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
/* A failed read returns its status with Value 0; a reply short of the value gives 18 with Value
 * as it was; a Channel above 255 gives 2 with nothing sent or written. The same for
 * fexs_get_ad_input. */
MH_API uint16_t fexs_get_da_output(uint16_t ConnectNo, uint16_t PortNum, uint16_t NodeNum, uint16_t Channel,
                                   int32_t* Value);
MH_API uint16_t fexs_get_ad_input(uint16_t ConnectNo, uint16_t PortNum, uint16_t NodeNum, uint16_t Channel,
                                  int32_t* Value);
/* The bit and port calls give 2 with nothing sent for a Channel above 127 (bit 7 of the channel
 * byte selects a whole port); fexs_set_da_output and the analog readers for one above 255.
 * fexs_write_outbit's IoValue is 16 bits: above 0xFFFF gives 2 with nothing sent. */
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
// clang-format off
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
// clang-format on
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
/* pData holds 8 bytes.
 * qxfex_get_total_adcnum: a failed read returns its status with both counts 0, as in
 * fexs_get_total_adcnum. */
MH_API uint16_t qxfex_enable_axis(uint16_t ConnectNo, const uint8_t* pData);
MH_API uint16_t qxfex_set_axis_contrlword(uint16_t ConnectNo, uint16_t axis, int32_t value);
MH_API uint16_t qxfex_set_axis_contrlmode(uint16_t ConnectNo, uint16_t axis, int32_t value);
MH_API uint16_t qxfex_get_axis_statusword(uint16_t ConnectNo, uint16_t axis, uint16_t* value);
MH_API uint16_t qxfex_get_total_adcnum(uint16_t ConnectNo, uint16_t* adcnum, uint16_t* dacnum);
MH_API uint16_t qxfex_SendNmtCommand(uint16_t ConnectNo, uint16_t PortNum, uint16_t NodeNum, uint16_t NmtCommand);
/* AxisList holds AxisNum entries. Position holds AxisNum entries. posi_mode holds AxisNum entries.
 * qxfex_get_manager_para: a failed read gives Value -1 and Value2 255, and the call returns 0.
 * qxfex_get_da_output and qxfex_get_ad_input: a failed read returns its status with Value 0, as
 * in fexs_get_da_output. */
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
/* errcode holds 508 entries.
 * qxfex_get_axis_contrlword and qxfex_get_axis_contrlmode: a failed read returns its status with
 * value 0, as in fexs_get_axis_contrlword. */
MH_API uint16_t qxfex_get_axis_errcode(uint16_t ConnectNo, uint16_t axis, uint32_t* errcode);
MH_API uint16_t qxfex_get_axis_contrlword(uint16_t ConnectNo, uint16_t axis, int32_t* value);
MH_API uint16_t qxfex_get_axis_contrlmode(uint16_t ConnectNo, uint16_t axis, int32_t* value);
/* The bus axes and bus IO counts, each with its net variable added. A short reply gives 18 with
 * the outputs as they were. A controller without the net variable gets the variable read's status
 * with the bus command's count written (the count is the command's answer); a bus axis count that
 * cannot be read ends the call with its status, the count as it was and the variable not read.
 * The IO counts' net variables are read whatever the bus IO command answered: a refused command
 * gives its status with the counts 0 plus the net variables. */
MH_API uint16_t qxfex_get_total_axes(uint16_t ConnectNo, int32_t* count);
MH_API uint16_t qxfex_get_total_ionum(uint16_t ConnectNo, uint16_t* TotalIn, uint16_t* TotalOut);
/* As fexs_get_LostHeartbeat_Nodes (more than 256 nodes: 100, the places filled).
 * nodes holds 256 entries. A reply with no entries gives count 0, and the call returns 0. */
MH_API uint16_t qxfex_get_LostHeartbeat_Nodes(uint16_t ConnectNo, uint16_t PortNum, int16_t* nodes, uint16_t* count);
/* As fexs_get_EmergeneyMessege_Nodes (more than 64 messages: 100, the places filled).
 * messages holds 64 entries. A reply with no entries gives count 0, and the call returns 0. */
MH_API uint16_t qxfex_get_EmergeneyMessege_Nodes(uint16_t ConnectNo, uint16_t PortNum, uint32_t* messages,
                                                 uint16_t* count);
MH_API uint16_t qxfex_get_master_para(uint16_t ConnectNo, uint16_t PortNum, uint16_t* Setting1, uint32_t* Setting2,
                                      uint16_t* Setting3);
/* As fexs_get_slave_nodes (more than 16 nodes: 100, the places filled).
 * nodes holds 16 entries. A reply with no entries gives count 0, and the call returns 0. */
MH_API uint16_t qxfex_get_slave_nodes(uint16_t ConnectNo, uint16_t PortNum, uint16_t Selector, int16_t* nodes,
                                      uint16_t* count);
/* ---- end of the fieldbus nodes and objects ---- */

/* ---- Fieldbus bus control and diagnostics ----
 * The bus itself (alarm, stop, work mode, cycle times, slave states), the bus scan and the slave
 * information, PDO extra words, drive parameters and logs, the PDO trace, the bus error state,
 * position offsets and EtherCAT slave registers. axis 255 means every axis where a call says so;
 * its arrays then hold one entry per controller axis (the rest zero-filled). Out-parameters are
 * written on success only, unless a call says otherwise. */
MH_API uint16_t fexs_clear_alarm_fieldbus(uint16_t ConnectNo, uint16_t PortNum);
/* fexs_stop_etc, fexs_get_controller_workmode and fexs_get_cycletime: the output may be null. */
MH_API uint16_t fexs_stop_etc(uint16_t ConnectNo, int16_t* state);
MH_API uint16_t fexs_get_controller_workmode(uint16_t ConnectNo, int16_t* controller_mode);
MH_API uint16_t fexs_set_controller_workmode(uint16_t ConnectNo, uint16_t controller_mode);
MH_API uint16_t fexs_set_cycletime(uint16_t ConnectNo, uint16_t PortNum, int32_t CycleTime);
MH_API uint16_t fexs_get_cycletime(uint16_t ConnectNo, uint16_t PortNum, int32_t* CycleTime);
MH_API uint16_t fexs_set_cmdcycletime(uint16_t ConnectNo, uint16_t PortNum, int32_t CycleRatio);
/* CycleRatio is required (NULL gives 2). */
MH_API uint16_t fexs_get_cmdcycletime(uint16_t ConnectNo, uint16_t PortNum, int32_t* CycleRatio);
MH_API uint16_t fexs_set_slave_state(uint16_t ConnectNo, uint16_t SlaveId, uint16_t SlaveState);
MH_API uint16_t fexs_get_slave_state(uint16_t ConnectNo, uint16_t SlaveId, uint16_t* SlaveState);
MH_API uint16_t fexs_set_data_offset_time(uint16_t ConnectNo, int32_t offset_us);
/* A failed read returns its status with offset_us -1; a reply short of the value gives 18 with
 * offset_us as it was. */
MH_API uint16_t fexs_get_data_offset_time(uint16_t ConnectNo, int32_t* offset_us);
MH_API uint16_t fexs_set_error_checktimes(uint16_t ConnectNo, uint16_t channel, int32_t enable);
/* enable gets -1 on failure; returns 0 (2 for a null enable, with nothing sent). */
MH_API uint16_t fexs_get_error_checktimes(uint16_t ConnectNo, uint16_t channel, int32_t* enable);
MH_API uint16_t fexs_set_fieldbus_error_switch(uint16_t ConnectNo, uint16_t Channel, uint16_t Switch);
MH_API uint16_t fexs_get_fieldbus_error_switch(uint16_t ConnectNo, uint16_t Channel, uint16_t* Switch);
/* A diff_pos that is not finite gives 2. */
MH_API uint16_t fexs_set_etc_el_stop_mode(uint16_t ConnectNo, uint16_t axis, uint16_t el_control_mode, double diff_pos,
                                          int32_t extra);
MH_API uint16_t fexs_set_axis_run_mode(uint16_t ConnectNo, uint16_t axis, uint16_t run_mode);
MH_API uint16_t fexs_sync_pos_change_mode(uint16_t ConnectNo, uint16_t portno, uint16_t axis);
/* A NULL type gives 9. Axis 255 fills the first m_wTotalAxes entries (at most 64) and writes
 * nothing past them; a reply short of them gives 18 and stores nothing.
 * type holds 64 entries. */
MH_API uint16_t fexs_get_axis_type(uint16_t ConnectNo, uint16_t axis, uint16_t* type);
/* As fexs_get_axis_type: a NULL state gives 9.
 * state holds 64 entries. */
MH_API uint16_t fexs_get_axis_state_machine(uint16_t ConnectNo, uint16_t axis, uint16_t* state);
/* NodeAddress holds 64 entries. NodeWord2 holds 64 entries. */
MH_API uint16_t fexs_get_axis_node_address(uint16_t ConnectNo, uint16_t axis, uint16_t* NodeAddress,
                                           uint16_t* NodeWord2);
/* All three outputs are required (NULL gives 2).
 * Cycles holds 1 entries. */
MH_API uint16_t fexs_get_consume_time_fieldbus(uint16_t ConnectNo, uint16_t PortNum, int32_t* Average_time,
                                               int32_t* Max_time, uint64_t* Cycles);
MH_API uint16_t fexs_clear_consume_time_fieldbus(uint16_t ConnectNo);
MH_API uint16_t fexs_get_perline_time(uint16_t ConnectNo, uint16_t PortNum, int32_t* PerLine1, int32_t* PerLine2,
                                      uint64_t* PerLineCount);
/* The offset goes in thousandths, rounded half away from zero, as an i64. A connection number
 * above 254, an axis beyond the controller's or above 254, an offset that is not finite or whose
 * thousandths do not fit the i64 (1e300, -1e300) gives 2 and nothing is sent. */
MH_API uint16_t fexs_set_offset_pos(uint16_t ConnectNo, uint16_t axis, double offset_pos);
/* A failed read returns its status with offset_pos 0.0; a reply short of the value gives 18 with
 * offset_pos as it was; a connection number or axis the setter refuses returns 0 without writing. */
MH_API uint16_t fexs_get_offset_pos(uint16_t ConnectNo, uint16_t axis, double* offset_pos);
/* count gets the slaves; pData their 24-byte records (an empty bus: count 0 and a zero first word).
 * pData holds 2036 bytes.
 * A reply with no entries gives count 0 and a zero first word of pData, and the call returns 0.
 * pData and count may be null. */
MH_API uint16_t fexs_start_connect(uint16_t ConnectNo, uint16_t PortNum, uint8_t* pData, uint16_t* count);
/* The scan in packets of 32 records. More than 1024 records gives 100: the packets that fill the
 * 1024 places of pData are read, and count gets the controller's total. A packet carrying fewer
 * records than its count, or packets that end before the total (or the places) came, give 18
 * with pData and count untouched.
 * pData holds 24576 bytes. */
MH_API uint16_t fexs_start_connect_ex(uint16_t ConnectNo, uint16_t PortNum, uint8_t* pData, uint32_t* count);
/* count is required.
 * pData holds 2036 bytes. */
MH_API uint16_t fexs_get_vendor_info(uint16_t ConnectNo, uint16_t PortNum, uint8_t* pData, uint16_t* count);
/* A controller without the information answers the text "0" and count 0 (status 0).
 * pData holds 998 bytes.
 * A reply with no entries gives pData the text "0" and count 0, and the call returns 0. */
MH_API uint16_t fexs_get_slave_type_info(uint16_t ConnectNo, uint16_t PortNum, uint8_t* pData, uint16_t* count);
/* pData holds 998 bytes. A reply with no entries gives pData the text "0" and count 0, and the
 * call returns 0. */
MH_API uint16_t fexs_get_slave_name_info(uint16_t ConnectNo, uint16_t PortNum, uint8_t* pData, uint16_t* count);
/* pData holds 998 bytes. A reply with no entries gives pData the text "0" and count 0, and the
 * call returns 0. */
MH_API uint16_t fexs_get_slave_version_info(uint16_t ConnectNo, uint16_t PortNum, uint8_t* pData, uint16_t* count);
/* DataLen 0 or 1 sends Value as one 16-bit word (a Value above 65535 gives 2, nothing sent), 2 or more
 * all 32 bits. */
MH_API uint16_t fexs_write_rxpdo_extra(uint16_t ConnectNo, uint16_t PortNum, uint16_t address, uint16_t DataLen,
                                       uint32_t Value);
/* DataLen above 1019 gives 2; a reply shorter than DataLen words gives 18.
 * pData holds DataLen entries; pData may be null (the words are read and dropped). */
MH_API uint16_t fexs_read_rxpdo_extra(uint16_t ConnectNo, uint16_t PortNum, uint16_t address, uint16_t DataLen,
                                      uint16_t* pData);
/* As fexs_read_rxpdo_extra: DataLen above 1019 gives 2; a reply shorter than DataLen words gives
 * 18. pData holds DataLen entries; pData may be null (the words are read and dropped). */
MH_API uint16_t fexs_read_txpdo_extra(uint16_t ConnectNo, uint16_t PortNum, uint16_t address, uint16_t DataLen,
                                      uint16_t* pData);
MH_API uint16_t fexs_write_parameter(uint16_t ConnectNo, uint16_t Sel1, uint16_t Sel2, uint16_t Sel3, int32_t Value);
MH_API uint16_t fexs_read_parameter(uint16_t ConnectNo, uint16_t Sel1, uint16_t Sel2, uint16_t Sel3, int32_t* Value);
MH_API uint16_t fexs_read_parameter_attributes(uint16_t ConnectNo, uint16_t Sel1, uint16_t Sel2, uint16_t Sel3,
                                               int32_t* Value);
MH_API uint16_t fexs_write_slave_eeprom(uint16_t ConnectNo, uint16_t SlaveId);
MH_API uint16_t fexs_driver_reset(uint16_t ConnectNo, uint16_t axis);
MH_API uint16_t fexs_start_log(uint16_t ConnectNo, uint16_t LogArg1, uint16_t LogArg2, uint16_t LogArg3);
MH_API uint16_t fexs_config_atuo_log(uint16_t ConnectNo, uint16_t LogArg1, uint16_t LogArg2, uint16_t LogArg3,
                                     uint16_t LogArg4, uint16_t LogArg5, uint32_t LogArg6);
/* A NULL record gives 2.
 * record holds 4 entries. */
MH_API uint16_t fexs_get_log(uint16_t ConnectNo, uint16_t LogArg1, uint16_t LogArg2, uint64_t* record);
/* state may be null. */
MH_API uint16_t fexs_get_log_state(uint16_t ConnectNo, uint16_t LogArg1, int32_t* state);
/* Num above 507, or a NULL item list, gives 2.
 * Item1 holds Num entries. Item2 holds Num entries. */
MH_API uint16_t fexs_start_pdo_trace(uint16_t ConnectNo, uint16_t PortNum, uint16_t NodeNum, uint16_t Num,
                                     uint32_t Option, const uint16_t* Item1, const uint16_t* Item2);
/* Any NULL gives 2; a reply carrying fewer pairs than Num gives 18 with nothing written; more
 * than 508 items fills the arrays, hands back Num and gives 100.
 * Item1 holds 508 entries. Item2 holds 508 entries. */
MH_API uint16_t fexs_get_pdo_trace(uint16_t ConnectNo, uint16_t PortNum, uint16_t NodeNum, uint16_t* Num,
                                   int32_t* Option, uint16_t* Item1, uint16_t* Item2);
MH_API uint16_t fexs_set_pdo_trace_trig_para(uint16_t ConnectNo, uint16_t PortNum, uint16_t NodeNum, uint16_t Trig1,
                                             uint16_t Trig2, uint32_t Trig3, uint16_t Trig4);
/* Any NULL gives 2. */
MH_API uint16_t fexs_get_pdo_trace_trig_para(uint16_t ConnectNo, uint16_t PortNum, uint16_t NodeNum, uint16_t* Trig1,
                                             uint16_t* Trig2, int32_t* Trig3, int16_t* Trig4);
MH_API uint16_t fexs_stop_pdo_trace(uint16_t ConnectNo, uint16_t PortNum, uint16_t NodeNum);
MH_API uint16_t fexs_clear_pdo_trace_data(uint16_t ConnectNo, uint16_t PortNum, uint16_t NodeNum);
/* Records held and the size of one in bytes; a NULL output gives 2. */
MH_API uint16_t fexs_get_pdo_trace_num(uint16_t ConnectNo, uint16_t PortNum, uint16_t NodeNum, int32_t* Num,
                                       int32_t* RecordSize);
MH_API uint16_t fexs_get_pdo_trace_state(uint16_t ConnectNo, uint16_t PortNum, uint16_t NodeNum, uint16_t* state);
/* The first Num records (at most those held) in chunks of 19; Bytes gets their byte count.
 * Num below 0, or Num x record size above 2147483647, gives 2; a record size above 107 bytes,
 * or a chunk shorter than it should be, gives 18; pData and Bytes are written only once every
 * chunk came whole. A record size of 0 sends the chunks all the same and gives Bytes 0. Reserved
 * is not read.
 * pData takes Num records of the size fexs_get_pdo_trace_num gives.
 * Bytes holds 1 entries.
 * pData holds Num * 107 bytes. */
MH_API uint16_t fexs_read_pdo_trace_data(uint16_t ConnectNo, uint16_t PortNum, uint16_t NodeNum, uint16_t Reserved,
                                         int32_t Num, int32_t* Bytes, uint8_t* pData);
/* Any NULL gives 2. */
MH_API uint16_t fexs_get_current_fieldbus_state_info(uint16_t ConnectNo, uint16_t Channel, uint16_t* Axis,
                                                     uint16_t* ErrorType, uint16_t* SlaveAddr,
                                                     int32_t* ErrorFieldbusCode);
/* Any NULL gives 2; a reply carrying fewer records than its count gives 18 with nothing
 * written; more than 203 records fills the arrays, hands back Total and Num and gives 100.
 * Axis holds 203 entries. ErrorType holds 203 entries. SlaveAddr holds 203 entries.
 * ErrorFieldbusCode holds 203 entries. */
MH_API uint16_t fexs_get_detail_fieldbus_state_info(uint16_t ConnectNo, uint16_t Channel, uint32_t Start,
                                                    int32_t* Total, uint32_t* Num, uint16_t* Axis, uint16_t* ErrorType,
                                                    uint16_t* SlaveAddr, int32_t* ErrorFieldbusCode);
/* wLen above 2038 gives 2; a reply shorter than wLen bytes gives 18.
 * pData holds wLen bytes. */
MH_API uint16_t fexs_ecat_read_slave_register(uint16_t ConnectNo, uint16_t wSlaveAddress, uint16_t wRegisterOffset,
                                              uint16_t wLen, uint8_t* pData);
/* wLen above 500 gives 2.
 * pData holds wLen bytes. */
MH_API uint16_t fexs_ecat_write_slave_register(uint16_t ConnectNo, uint16_t wSlaveAddress, uint16_t wRegisterOffset,
                                               uint16_t wLen, const uint8_t* pData);
/* ---- end of the fieldbus bus control and diagnostics ---- */

/* ---- EtherCAT configuration files ----
 * Both generators scan port 2 (at most 128 slaves) and know slaves by vendor id and product code
 * from a device description file (INI: [Device0] DeviceNum, then [Device1] ... with VendorId,
 * ProductCode, DeviceName, MaxAxisNum, MaxInput, MaxOutput, MaxADInput, MaxDAOutput, InputMap0,
 * OutputMap0, ADInputMap<k>, DAOutputMap<k>), loaded by the first generation after a connection
 * is opened. File names are used as given (a relative one from the current directory) and hold
 * at most 4095 characters, the platform's longest path (nothing past them and the terminator is
 * read); a missing or longer one gives 2. */
/* Adds the devices of the file that the table does not know yet. DeviceFile holds 4095
 * characters. */
MH_API uint16_t fexs_load_device_info_list(const char* DeviceFile);
/* Writes the network information file (XML). 0xFFFF when EniFile is NULL, 0xFFFE when the file
 * cannot be written, else 0 or the scan's status. DeviceFile and EniFile hold 4095 characters. */
MH_API uint16_t fexs_generate_eni_config_file(uint16_t ConnectNo, const char* DeviceFile, const char* EniFile);
/* Writes the mapping file (INI) of the controller's own axes, IO and analog channels and of every
 * known slave, after sending DownloadFile (when not NULL) to the controller. DeviceFile may be NULL
 * (no description file is read, as when it cannot be read). The status of the
 * first failing step (sections written before it stay), 2 when a map number would pass 65535,
 * 0xFFFE when the file cannot be written. A scan reply that carries no data counts no slaves, and
 * the steps after the scan are made. DeviceFile, DownloadFile and MapFile hold 4095 characters. */
MH_API uint16_t fexs_generate_ecat_config_file(uint16_t ConnectNo, const char* DeviceFile, const char* DownloadFile,
                                               const char* MapFile);
/* The bit offset in the process image of a slave's object; PdoType 1 for outputs, 0 for inputs.
 * A failure leaves BitOffset as it was. BitOffset may be null. */
MH_API uint16_t fexs_get_pdo_bitoffset(uint16_t ConnectNo, uint16_t PortNum, uint16_t NodeId, uint16_t Index,
                                       uint16_t SubIndex, uint16_t PdoType, int32_t* BitOffset);
/* ---- end of the EtherCAT configuration files ---- */

/* ---- Homing of bus axes ----
 * The drive's own homing: its mode, speeds, ramps and home position through the homing calls of
 * tob.h, each step only after the one before succeeded (the first failing status is returned).
 * fexs_set_home_profile checks every value before its first write: a home_mode of 0xFFFF on one
 * of the controller's own axes, a profile value beyond the form the axis takes it in (32-bit floats
 * on an extension axis or a controller without the double profile), a position that is not finite
 * or an axis above 255 (the home position's axis byte) gives 2 with nothing sent.
 * fexs_get_home_profile reads the mode as tob_get_homemode does: a failed mode read ends the call,
 * while a direction, speed or position source that cannot be read gives its failure value there
 * and the reading goes on. Those that cannot be read count as a direction 1, a speed mode 4294967
 * and a position source 255, none of them an output; the outputs are written only once every read
 * came, so a failed call leaves them as they were. */
MH_API uint16_t fexs_set_home_profile(uint16_t ConnectNo, uint16_t axis, uint16_t home_mode, double High_Vel,
                                      double Low_Vel, double Tacc, double Tdec, double position);
MH_API uint16_t fexs_get_home_profile(uint16_t ConnectNo, uint16_t axis, uint16_t* home_mode, double* High_Vel,
                                      double* Low_Vel, double* Tacc, double* Tdec, double* position);
MH_API uint16_t fexs_home_move(uint16_t ConnectNo, uint16_t axis);
/* ---- end of the homing of bus axes ---- */

#endif
