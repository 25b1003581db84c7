// Counts and lists of bus nodes, NMT, the master's settings, the digital and analog IO of bus
// nodes and the synchronous move of several bus axes.
#include "controller_api/call_template.h"
#include "controller_api/export_prelude.h"
#include "controller_api/fieldbus/older_names.h"
#include "controller_api/internal_calls.h"
#include "controller_commands/bus.h"
#include "controller_commands/param.h"
#include "controller_commands/param_ids.h"
#include "motionhost/fexs.h"
#include "motionhost/tob.h"

namespace mh::ctrlapi {

namespace {

// Node number with which analog_counts asks for the controller's own channels; kBusNodes asks for
// those of the bus instead.
constexpr uint8_t kControllerNode = 0;
constexpr uint8_t kBusNodes = 255;
// Stands in for a count that could not be read, because tob_get_total_ionum returns kOk even then.
constexpr uint16_t kCountUnreadable = 0xFFFF;
// The same idea for one-byte settings: a stored 255 and a failed read look alike to the caller.
constexpr uint16_t kSettingUnreadable = 255;

// The node IO commands carry the port in the low 7 bits of a byte whose bit 7 asks for a whole
// port: a larger port number would address another port, or turn a bit into a port access.
constexpr uint16_t kMaxBusIoPort = 0x7F;
// For example, port 0x85 in a bit call would become a whole-port access to port 5, and 0x105 cut
// to one byte would address port 5.
bool bus_io_port_fits(uint16_t port) { return port <= kMaxBusIoPort; }
// A refused IO number: 9 for a bad connection number as the encoders give it, else 2.
uint16_t refused_io(uint16_t ConnectNo) { return connect_no_valid(ConnectNo) ? kBadArgument : kNotOpen; }

// The analog input and output counts of command 228: both 0 after a failed command, as they
// were after a reply short of them.
uint16_t analog_counts(uint16_t ConnectNo, uint16_t node, uint16_t* adcnum, uint16_t* dacnum) {
    // A bad connection number leaves both outputs as they were, unlike a failed command, which
    // goes on to the writes below.
    if (!connect_no_valid(ConnectNo)) return kNotOpen;
    uint16_t adc = 0;
    uint16_t dac = 0;
    const uint16_t status = to_status(ctrlcmd::QXTOB_Bus_GetAnalogCounts(ConnectNo, node, &adc, &dac));
    // A short reply is the one command result that returns before the writes. Every other status
    // reaches them, with the locals still at their initial 0 if the command filled in nothing.
    if (status == kShortReply) return status;
    if (adcnum != nullptr) *adcnum = adc;
    if (dacnum != nullptr) *dacnum = dac;
    return status;
}

// A one-byte setting of parameter `id`, or 255 on any failure; always 0.
uint16_t byte_setting(uint16_t ConnectNo, uint16_t id, uint16_t* value) {
    // The parameter read delivers 32 bits, so the buffer has four bytes although only the first is
    // the setting.
    uint8_t bytes[4] = {};
    // The connection test comes first and stops the expression, so no command goes out on a bad
    // number. Every kind of failure ends in the same 255, and the caller cannot learn which it
    // was.
    const bool ok = connect_no_valid(ConnectNo) && ctrlcmd::QXTOB_Param_Get32(ConnectNo, id, 0, bytes) == ctrlcmd::kOk;
    if (value != nullptr) *value = ok ? bytes[0] : kSettingUnreadable;
    return kOk;
}

// The setters' counterpart of byte_setting, but this one reports failure in its return value. The
// 16-bit arguments of its callers widen to 32 bits with the upper half 0.
uint16_t set_word(uint16_t ConnectNo, uint16_t id, uint32_t value) {
    if (!connect_no_valid(ConnectNo)) return kNotOpen;
    return to_status(ctrlcmd::QXTOB_Param_Set32(ConnectNo, id, 0, &value));
}

// The low 16 bits of a bus axis's IO word (not a status).
uint16_t axis_io(uint16_t ConnectNo, const ctrlcmd::RowCommand<int32_t(uint16_t axis, uint32_t* value)>& read,
                 uint16_t axis) {
    // This is the only return of a status code; past it the result is IO bits, whatever the
    // command reported.
    if (!connect_no_valid(ConnectNo)) return kNotOpen;
    // The command's status is dropped, so the initial 0 is what a read that delivers nothing
    // returns. Of a word 0x00050003 the caller gets 0x0003.
    uint32_t value = 0;
    (void)read(ConnectNo, axis, &value);
    // not sent: a value read from the reply, handed to the caller
    return static_cast<uint16_t>(value);
}

// An analog channel of a node; Value 0 after a failed command, as it was after a reply short
// of the value.
template <class Read>
uint16_t analog_channel(const Read& read, uint16_t ConnectNo, uint16_t PortNum, uint16_t NodeNum, uint16_t Channel,
                        int32_t* Value) {
    // The command carries the channel in one byte: a larger one is refused, Value left alone.
    if (!io_byte_fits(Channel)) return refused_io(ConnectNo);
    // A bad connection number gives kNotOpen on both paths: here for a channel that fits, through
    // refused_io for one that does not.
    if (!connect_no_valid(ConnectNo)) return kNotOpen;
    uint16_t v = 0;
    const uint16_t status = to_status(read(ConnectNo, PortNum, NodeNum, Channel, &v));
    // The 16-bit reading is widened without a sign: 0xFFFF arrives as 65535, not -1. A failed
    // command other than a short reply still writes Value.
    if (status != kShortReply && Value != nullptr) *Value = v;
    return status;
}

// A bit (low 16 bits of the value) or a whole port (bit 7 of the port byte, all 32 bits).
template <class Read>
uint16_t read_io(const Read& read, uint16_t ConnectNo, uint16_t Channel, uint16_t NoteID, uint16_t number,
                 uint32_t* value, bool port) {
    // Must come before the whole-port flag is set below, since a port above 0x7F could already
    // have that bit on.
    if (!bus_io_port_fits(Channel)) return refused_io(ConnectNo);
    uint32_t v = 0;
    // The flag shares the byte with the port: a whole-port read of port 3 goes out as 0x83, a bit
    // read of it as 0x03.
    const uint16_t channel = port ? (Channel | ctrlcmd::kBusWholePort) : Channel;
    // There is no connection test of its own here; for a port that fits, a bad connection number
    // is left to the command to refuse.
    const uint16_t status = to_status(read(ConnectNo, channel, NoteID, number, &v));
    // not sent: a value read from the reply, handed to the caller
    if (status == kOk && value != nullptr) *value = port ? v : (v & 0xFFFF);
    // On any failure the caller's value is untouched, so it must look at the status before using
    // it. This differs from analog_channel, which can write 0 after a failed command.
    return status;
}

}  // namespace

// --- counts and node lists ---------------------------------------------------------------------

MH_API uint16_t qxfex_get_total_axes(uint16_t ConnectNo, int32_t* count) {
    return bus_get_total_axes(ConnectNo, count);
}

MH_API uint16_t qxfex_get_total_ionum(uint16_t ConnectNo, uint16_t* TotalIn, uint16_t* TotalOut) {
    // Null outputs are refused only on a valid connection number. On a bad one the call goes
    // through, so the connection error is reported ahead of the missing pointer.
    if (connect_no_valid(ConnectNo) && !all_given(TotalIn, TotalOut)) return kBadArgument;
    return bus_get_total_ionum(ConnectNo, TotalIn, TotalOut);
}

// Returns kOk whatever happens, so the caller has to compare each count with 0xFFFF. The two
// counts are read by separate commands: one can be good while the other is unreadable. A null
// output skips its command altogether.
MH_API uint16_t tob_get_total_ionum(uint16_t ConnectNo, uint16_t* TotalIn, uint16_t* TotalOut) {
    const auto count = [ConnectNo](uint16_t id) {
        uint32_t v = 0;
        const bool ok = connect_no_valid(ConnectNo) && ctrlcmd::QXTOB_Param_Get32(ConnectNo, id, 0, &v) == ctrlcmd::kOk;
        // not sent: a value read from the reply, handed to the caller
        return ok ? static_cast<uint16_t>(v) : kCountUnreadable;
    };
    if (TotalIn != nullptr) *TotalIn = count(param::kInputCount);
    if (TotalOut != nullptr) *TotalOut = count(param::kOutputCount);
    return kOk;
}

// Same path as fexs_get_total_adcnum, with only the node number different: this one counts the
// controller's own channels, the other those of the bus.
MH_API uint16_t tob_get_total_adcnum(uint16_t ConnectNo, uint16_t* adcnum, uint16_t* dacnum) {
    return analog_counts(ConnectNo, kControllerNode, adcnum, dacnum);
}

MH_API uint16_t fexs_get_total_adcnum(uint16_t ConnectNo, uint16_t* adcnum, uint16_t* dacnum) {
    return analog_counts(ConnectNo, kBusNodes, adcnum, dacnum);
}

MH_API uint16_t fexs_get_total_slaves(uint16_t ConnectNo, uint16_t PortNum, uint16_t* count) {
    uint16_t n = 0;
    const uint16_t status = to_status(ctrlcmd::QXTOB_Bus_GetTotalSlaves(ConnectNo, PortNum, &n));
    // The count is written on success only; with a null pointer the command is still sent and its
    // status returned.
    if (status == kOk && count != nullptr) *count = n;
    return status;
}

MH_API uint16_t fexs_get_slave_nodes(uint16_t ConnectNo, uint16_t PortNum, uint16_t Selector, int16_t* nodes,
                                     uint16_t* count) {
    // The record checks run before the null test, so a connection problem is reported ahead of a
    // missing list. The two list calls below keep the same order.
    if (const int32_t checks = ctrlcmd::record_checks(ConnectNo); checks != ctrlcmd::kOk) return to_status(checks);
    if (nodes == nullptr) return kBadArgument;
    // No array length passes through this call, so the caller has to size nodes for the whole
    // list. Only nodes is tested for null; count goes to the command as given.
    return to_status(ctrlcmd::QXTOB_Bus_GetSlaveNodes(ConnectNo, PortNum, Selector, nodes, count));
}

MH_API uint16_t fexs_get_LostHeartbeat_Nodes(uint16_t ConnectNo, uint16_t PortNum, int16_t* nodes, uint16_t* count) {
    if (const int32_t checks = ctrlcmd::record_checks(ConnectNo); checks != ctrlcmd::kOk) return to_status(checks);
    if (nodes == nullptr) return kBadArgument;
    return to_status(ctrlcmd::QXTOB_Bus_GetLostHeartbeatNodes(ConnectNo, PortNum, nodes, count));
}

// Each entry is a 32-bit word here, where the two node lists above use 16-bit entries, so their
// arrays cannot be shared with this call.
MH_API uint16_t fexs_get_EmergeneyMessege_Nodes(uint16_t ConnectNo, uint16_t PortNum, uint32_t* messages,
                                                uint16_t* count) {
    if (const int32_t checks = ctrlcmd::record_checks(ConnectNo); checks != ctrlcmd::kOk) return to_status(checks);
    if (messages == nullptr) return kBadArgument;
    return to_status(ctrlcmd::QXTOB_Bus_GetEmergencyMessages(ConnectNo, PortNum, messages, count));
}

// Node and command numbers go out as given; no range is checked at this level.
MH_API uint16_t fexs_SendNmtCommand(uint16_t ConnectNo, uint16_t PortNum, uint16_t NodeNum, uint16_t NmtCommand) {
    return to_status(ctrlcmd::QXTOB_Bus_SendNmt(ConnectNo, PortNum, NodeNum, NmtCommand));
}

// --- master and bus IO ------------------------------------------------------------------------

MH_API uint16_t fexs_set_master_para(uint16_t ConnectNo, uint16_t PortNum, uint16_t Setting1, uint32_t Setting2,
                                     uint16_t Setting3) {
    return to_status(ctrlcmd::QXTOB_Bus_SetMasterPara(ConnectNo, PortNum, Setting1, Setting2, Setting3));
}

MH_API uint16_t fexs_get_master_para(uint16_t ConnectNo, uint16_t PortNum, uint16_t* Setting1, uint32_t* Setting2,
                                     uint16_t* Setting3) {
    // The three pointers are handed on untested, so what a failed read leaves in them is decided
    // by the command.
    return to_status(ctrlcmd::QXTOB_Bus_GetMasterPara(ConnectNo, PortNum, Setting1, Setting2, Setting3));
}

// The result is the IO word's low 16 bits, not a status, so it must not be compared with kOk.
MH_API uint16_t fexs_get_axis_io_out(uint16_t ConnectNo, uint16_t axis) {
    return axis_io(ConnectNo, ctrlcmd::QXTOB_Bus_GetAxisIoOut, axis);
}

// Unlike the getter, this returns a status and takes all 32 bits. Bits above 15 cannot be read
// back through fexs_get_axis_io_out.
MH_API uint16_t fexs_set_axis_io_out(uint16_t ConnectNo, uint16_t axis, uint32_t value) {
    return to_status(ctrlcmd::QXTOB_Bus_SetAxisIoOut(ConnectNo, axis, value));
}

MH_API uint16_t fexs_get_axis_io_in(uint16_t ConnectNo, uint16_t axis) {
    return axis_io(ConnectNo, ctrlcmd::QXTOB_Bus_GetAxisIoIn, axis);
}

MH_API uint16_t fexs_set_da_output(uint16_t ConnectNo, uint16_t PortNum, uint16_t NodeNum, uint16_t Channel,
                                   int32_t Value) {
    // The command has one byte for the channel, so a larger number is refused before anything is
    // sent.
    if (!io_byte_fits(Channel)) return refused_io(ConnectNo);
    // The cast keeps the bit pattern: -1 is passed on as 0xFFFFFFFF. Reading back goes through 16
    // bits without a sign, so a negative value does not return as negative.
    return to_status(
        ctrlcmd::QXTOB_Bus_SetDaOutput(ConnectNo, PortNum, NodeNum, Channel, static_cast<uint32_t>(Value)));
}

MH_API uint16_t fexs_get_da_output(uint16_t ConnectNo, uint16_t PortNum, uint16_t NodeNum, uint16_t Channel,
                                   int32_t* Value) {
    return analog_channel(ctrlcmd::QXTOB_Bus_GetDaOutput, ConnectNo, PortNum, NodeNum, Channel, Value);
}

MH_API uint16_t fexs_get_ad_input(uint16_t ConnectNo, uint16_t PortNum, uint16_t NodeNum, uint16_t Channel,
                                  int32_t* Value) {
    return analog_channel(ctrlcmd::QXTOB_Bus_GetAdInput, ConnectNo, PortNum, NodeNum, Channel, Value);
}

MH_API uint16_t fexs_write_outbit(uint16_t ConnectNo, uint16_t Channel, uint16_t NoteID, uint16_t IoBit,
                                  uint32_t IoValue) {
    // With a port that fits, the value test below runs before the connection is looked at, so a
    // value over 0xFFFF gives kBadArgument even on a bad connection number.
    if (!bus_io_port_fits(Channel)) return refused_io(ConnectNo);
    // The value is 16 bits in the u32 field: a larger one gives 2.
    if (IoValue > 0xFFFF) return kBadArgument;
    return to_status(ctrlcmd::QXTOB_Bus_WriteExternOut(ConnectNo, Channel, NoteID, IoBit, IoValue));
}

MH_API uint16_t fexs_read_outbit(uint16_t ConnectNo, uint16_t Channel, uint16_t NoteID, uint16_t IoBit,
                                 uint32_t* IoValue) {
    // The final false selects a bit access: the port byte goes out without the flag and the result
    // is cut to 16 bits, so 0x00010001 would arrive as 1.
    return read_io(ctrlcmd::QXTOB_Bus_ReadExternOut, ConnectNo, Channel, NoteID, IoBit, IoValue, false);
}

MH_API uint16_t fexs_read_inbit(uint16_t ConnectNo, uint16_t Channel, uint16_t NoteID, uint16_t IoBit,
                                uint32_t* IoValue) {
    return read_io(ctrlcmd::QXTOB_Bus_ReadExternIn, ConnectNo, Channel, NoteID, IoBit, IoValue, false);
}

MH_API uint16_t fexs_write_outport(uint16_t ConnectNo, uint16_t Channel, uint16_t NoteID, uint16_t portno,
                                   uint32_t outport_val) {
    // Only the port is limited here. The value may use all 32 bits, unlike in fexs_write_outbit,
    // because it is the state of a whole port.
    if (!bus_io_port_fits(Channel)) return refused_io(ConnectNo);
    // The range check above guarantees that bit 7 is free, so setting the flag leaves the port
    // number intact.
    return to_status(
        ctrlcmd::QXTOB_Bus_WriteExternOut(ConnectNo, Channel | ctrlcmd::kBusWholePort, NoteID, portno, outport_val));
}

MH_API uint16_t fexs_read_outport(uint16_t ConnectNo, uint16_t Channel, uint16_t NoteID, uint16_t portno,
                                  uint32_t* outport_val) {
    // The final true sets the whole-port flag and keeps all 32 bits of the reply.
    return read_io(ctrlcmd::QXTOB_Bus_ReadExternOut, ConnectNo, Channel, NoteID, portno, outport_val, true);
}

MH_API uint16_t fexs_read_inport(uint16_t ConnectNo, uint16_t Channel, uint16_t NoteID, uint16_t portno,
                                 uint32_t* inport_val) {
    return read_io(ctrlcmd::QXTOB_Bus_ReadExternIn, ConnectNo, Channel, NoteID, portno, inport_val, true);
}

// The setting is sent as given, not reduced to 0 or 1.
MH_API uint16_t fexs_set_slave_output_retain(uint16_t ConnectNo, uint16_t enable) {
    return set_word(ConnectNo, param::kSlaveOutputRetain, enable);
}

// Returns kOk even when the read fails; 255 in enable is the only sign of it.
MH_API uint16_t fexs_get_slave_output_retain(uint16_t ConnectNo, uint16_t* enable) {
    return byte_setting(ConnectNo, param::kSlaveOutputRetain, enable);
}

// All 16 bits of mode are sent, but fexs_get_dcm_mode returns one byte, so a mode above 255 cannot
// be read back whole.
MH_API uint16_t fexs_set_dcm_mode(uint16_t ConnectNo, uint16_t mode) {
    return set_word(ConnectNo, param::kDcmMode, mode);
}

// As with the retain setting, failure shows only as 255 in mode, never in the return value.
MH_API uint16_t fexs_get_dcm_mode(uint16_t ConnectNo, uint16_t* mode) {
    return byte_setting(ConnectNo, param::kDcmMode, mode);
}

MH_API uint16_t fexs_syn_move_unit(uint16_t ConnectNo, uint16_t AxisNum, const uint16_t* AxisList,
                                   const double* Position, const uint16_t* posi_mode) {
    // The axis count and the three arrays go straight to the command; nothing is tested here, so
    // any refusal comes from there.
    return to_status(ctrlcmd::QXTOB_Bus_SynMove(ConnectNo, AxisNum, AxisList, Position, posi_mode));
}

// Further entry names, each line giving the extra name first and the function behind it second. A
// change to one function therefore reaches all its names: fexs_write_outbit also answers as
// fexs_write_outbit_extern and qxfex_write_outbit. The qxfex_ calls for total axes and total IO
// numbers are not in this list because they have bodies of their own above.
MH_FEXS_SAME_ENTRY(fexs_write_outbit_extern, fexs_write_outbit)
MH_FEXS_SAME_ENTRY(fexs_read_outbit_extern, fexs_read_outbit)
MH_FEXS_SAME_ENTRY(fexs_read_inbit_extern, fexs_read_inbit)
MH_FEXS_SAME_ENTRY(fexs_write_outport_extern, fexs_write_outport)
MH_FEXS_SAME_ENTRY(fexs_read_outport_extern, fexs_read_outport)
MH_FEXS_SAME_ENTRY(fexs_read_inport_extern, fexs_read_inport)
MH_FEXS_SAME_ENTRY(qxfex_get_total_adcnum, fexs_get_total_adcnum)
MH_FEXS_SAME_ENTRY(qxfex_get_LostHeartbeat_Nodes, fexs_get_LostHeartbeat_Nodes)
MH_FEXS_SAME_ENTRY(qxfex_get_EmergeneyMessege_Nodes, fexs_get_EmergeneyMessege_Nodes)
MH_FEXS_SAME_ENTRY(qxfex_get_slave_nodes, fexs_get_slave_nodes)
MH_FEXS_SAME_ENTRY(qxfex_SendNmtCommand, fexs_SendNmtCommand)
MH_FEXS_SAME_ENTRY(qxfex_set_master_para, fexs_set_master_para)
MH_FEXS_SAME_ENTRY(qxfex_get_master_para, fexs_get_master_para)
MH_FEXS_SAME_ENTRY(qxfex_set_da_output, fexs_set_da_output)
MH_FEXS_SAME_ENTRY(qxfex_get_da_output, fexs_get_da_output)
MH_FEXS_SAME_ENTRY(qxfex_get_ad_input, fexs_get_ad_input)
MH_FEXS_SAME_ENTRY(qxfex_write_outbit, fexs_write_outbit)
MH_FEXS_SAME_ENTRY(qxfex_read_outbit, fexs_read_outbit)
MH_FEXS_SAME_ENTRY(qxfex_read_inbit, fexs_read_inbit)
MH_FEXS_SAME_ENTRY(qxfex_write_outport, fexs_write_outport)
MH_FEXS_SAME_ENTRY(qxfex_read_outport, fexs_read_outport)
MH_FEXS_SAME_ENTRY(qxfex_read_inport, fexs_read_inport)
MH_FEXS_SAME_ENTRY(qxfex_syn_move_unit, fexs_syn_move_unit)

}  // namespace mh::ctrlapi
