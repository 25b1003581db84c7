// Object dictionaries of the bus master and its nodes, CiA 402 drive control and the nodes'
// error codes. Each call sends its one command; none but the byte-array calls writes the log.
#include <bit>

#include "controller_api/call_template.h"
#include "controller_api/controller_info.h"
#include "controller_api/export_prelude.h"
#include "controller_api/fieldbus/older_names.h"
#include "controller_api/internal_calls.h"
#include "controller_commands/bus.h"
#include "controller_commands/param.h"
#include "controller_commands/param_ids.h"
#include "motionhost/fexs.h"
#include "motionhost/tob.h"
#include "wire/bytes.h"

namespace mh::ctrlapi {

namespace {

// CiA 402 and CiA 301 objects of a node.
constexpr uint16_t kObjControlWord = 0x6040;
constexpr uint16_t kObjStatusWord = 0x6041;
// Tested as a mask: a status word of 0x0218 has bit 3 set and counts as a fault, while 0x0237 does
// not.
constexpr uint16_t kStatusFault = 1u << 3;
// Written as the whole control word, so bit 7 goes out set and every other bit of the word goes
// out as 0.
constexpr uint32_t kFaultReset = 0x80;
constexpr uint16_t kObjStore = 0x1010;
constexpr uint16_t kObjRestore = 0x1011;
// Store and restore both address this subindex, so the two calls differ only in the object and the
// signature they write.
constexpr uint8_t kSubAll = 4;
// The object dictionary is little-endian, so the low byte leads: 0x73 's', 0x61 'a', 0x76 'v',
// 0x65 'e'. A drive acts on the write only when it carries this signature, which keeps a stray
// value from starting a store.
constexpr uint32_t kSignatureSave = 0x65766173;  // "save"
constexpr uint32_t kSignatureLoad = 0x64616F6C;  // "load"
// Bus kind of a controller without fieldbus.
constexpr int32_t kNoBus = 3;
// Port byte meaning the controller itself.
constexpr uint8_t kControllerPort = 255;

// The 16-bit word a drive-word read answers, widened: 0 after a failed command, as it was after
// a reply short of the word.
uint16_t drive_word(uint16_t ConnectNo, const ctrlcmd::RowCommand<int32_t(uint16_t axis, uint16_t* word)>& read,
                    uint16_t axis, int32_t* value) {
    // Starts at 0 so that a failed read has a defined value to hand over.
    uint16_t word = 0;
    const uint16_t status = to_status(read(ConnectNo, axis, &word));
    // Every status but kShortReply overwrites the caller's value, failures included, so the status
    // must be looked at before the value. The word is unsigned when widened: 0xFFFF arrives as
    // 65535, not -1. With a null value the command is still sent and its status returned.
    if (status != kShortReply && value != nullptr) *value = word;
    return status;
}

// Error codes with the older command 106 for controllers that do not know `command`.
uint16_t errcode_with_fallback(int32_t first, uint16_t ConnectNo, uint16_t old_arg, uint32_t* errcode) {
    // Only "unknown command" leads to the older command; success and every other failure of the
    // first command are final. The test needs the raw command status, so callers must pass it
    // before to_status has converted it.
    if (first != ctrlcmd::kUnknownCommand) return to_status(first);
    // The older command answers 16 bits, so a code obtained this way has its upper half 0. The
    // caller's errcode is written here only when that command succeeds.
    uint16_t code = 0;
    const int32_t status = ctrlcmd::QXTOB_Bus_GetErrcodeOld(ConnectNo, old_arg, &code);
    if (status == ctrlcmd::kOk && errcode != nullptr) *errcode = code;
    return to_status(status);
}

// The byte-object calls: checked, sent and logged alike (a refusal is logged too).
template <class Call, class Data>
uint16_t node_od_bytes(const char* name, Call call, uint16_t ConnectNo, uint16_t PortNum, uint32_t NodeNum,
                       uint16_t Index, uint16_t SubIndex, uint16_t Bytes, Data* pData) {
    uint16_t status;
    // The connection is judged before the arguments, so a bad number together with a bad length
    // answers kNotOpen. A length of 0 may come with a null pointer; any other length needs a
    // buffer. The call runs only in the last branch, and all three branches meet at the log line
    // below.
    if (!connect_no_valid(ConnectNo)) status = kNotOpen;
    else if (Bytes > ctrlcmd::kBusNodeOdBytesMax || (Bytes != 0 && pData == nullptr)) status = kBadArgument;
    else status = to_status(call(ConnectNo, PortNum, NodeNum, Index, SubIndex, pData, Bytes));
    // The log shows the length but not the data bytes. NodeNum is the one 32-bit number here and
    // is cast to match %d, so a value above 2147483647 is logged as negative.
    TOB_CALL_LOG(status, "%s:ConnectNo:%d,PortNum:%d,NodeNum:%d,Index:%d,SubIndex:%d,Bytes:%d", name, ConnectNo,
                 PortNum, static_cast<int>(NodeNum), Index, SubIndex, Bytes);
    return status;
}

}  // namespace

// --- object dictionaries -------------------------------------------------------------------------

MH_API uint16_t fexs_set_manager_para(uint16_t ConnectNo, uint16_t PortNum, int32_t Value, int32_t Value2) {
    if (!connect_no_valid(ConnectNo)) return kNotOpen;
    // The low byte is cleared and OR-ed with Value2 below, so Value2 has to lie within 0 to 255:
    // 256 would set bit 8, and -1 would set all 32 bits. The refusal comes before the first write,
    // so nothing has been sent by then.
    if (!wire::fits_field<uint8_t>(Value2)) return kBadArgument;  // Value2 replaces the low byte
    uint32_t bytes = static_cast<uint32_t>(Value);
    // Two writes go to the same parameter, and the second is sent only if this one succeeded. When
    // the second fails, its status is returned although the first has already gone out.
    uint16_t status = to_status(ctrlcmd::QXTOB_Param_Set32(ConnectNo, param::kAxisControlWord, PortNum, &bytes));
    if (status != kOk) return status;
    // With bytes at 0x12345678 and Value2 at 0x9A, the second write carries 0x1234569A.
    bytes = (bytes & ~0xFFu) | static_cast<uint32_t>(Value2);
    return to_status(ctrlcmd::QXTOB_Param_Set32(ConnectNo, param::kAxisControlWord, PortNum, &bytes));
}

// The status is kOk in every case; a failure shows in the values instead, as -1 in Value and 255
// in Value2. Each output has its own command, so a null pointer skips that command and the failure
// of one read does not affect the other.
MH_API uint16_t fexs_get_manager_para(uint16_t ConnectNo, uint16_t PortNum, int32_t* Value, int32_t* Value2) {
    if (Value != nullptr) {
        // Set to -1 again after a failed read, so nothing such a read may have left in v reaches
        // the caller.
        int32_t v = -1;
        if (!connect_no_valid(ConnectNo) ||
            ctrlcmd::QXTOB_Param_Get32(ConnectNo, param::kManagerParaRead, PortNum, &v) != ctrlcmd::kOk)
            v = -1;
        *Value = v;
    }
    if (Value2 != nullptr) {
        // Only the low byte of the parameter is handed over: 0x1234 gives 0x34, which is 52.
        uint32_t v = 0;
        const bool ok = connect_no_valid(ConnectNo) &&
                        ctrlcmd::QXTOB_Param_Get32(ConnectNo, param::kManagerParaRead2, PortNum, &v) == ctrlcmd::kOk;
        // not sent: a value read from the reply, handed to the caller
        *Value2 = ok ? static_cast<int32_t>(v & 0xFF) : 255;
    }
    return kOk;
}

MH_API uint16_t fexs_set_manager_od(uint16_t ConnectNo, uint16_t PortNum, uint16_t Index, uint16_t SubIndex,
                                    uint16_t valuelength, int32_t value) {
    // The cast keeps the bit pattern, so -1 goes out as 0xFFFFFFFF. The connection is not checked
    // here; the status is whatever the command reports.
    return to_status(ctrlcmd::QXTOB_Bus_SetManagerOd(ConnectNo, PortNum, Index, SubIndex, valuelength,
                                                     static_cast<uint32_t>(value)));
}

MH_API uint16_t fexs_get_manager_od(uint16_t ConnectNo, uint16_t PortNum, uint16_t Index, uint16_t SubIndex,
                                    uint16_t valuelength, int32_t* value) {
    // Signed and unsigned forms of one integer type may alias, so the command can write straight
    // into the caller's variable.
    return to_status(ctrlcmd::QXTOB_Bus_GetManagerOd(ConnectNo, PortNum, Index, SubIndex, valuelength,
                                                     reinterpret_cast<uint32_t*>(value)));
}

uint16_t bus_set_node_od(uint16_t ConnectNo, uint16_t PortNum, uint16_t nodenum, uint16_t index, uint16_t subindex,
                         uint16_t valuelength, int32_t value) {
    // The length counts bits, as the 16 and 32 passed for the drive objects further down show. It
    // is handed on unchanged and not compared with the value.
    return to_status(ctrlcmd::QXTOB_Bus_SetNodeOd(ConnectNo, PortNum, nodenum, index, subindex, valuelength,
                                                  static_cast<uint32_t>(value)));
}

MH_API uint16_t fexs_set_node_od(uint16_t ConnectNo, uint16_t PortNum, uint16_t nodenum, uint16_t index,
                                 uint16_t subindex, uint16_t valuelength, int32_t value) {
    return bus_set_node_od(ConnectNo, PortNum, nodenum, index, subindex, valuelength, value);
}

MH_API uint16_t fexs_set_node_od_float(uint16_t ConnectNo, uint16_t PortNum, uint16_t nodenum, uint16_t index,
                                       uint16_t subindex, uint16_t valuelength, float value) {
    // not a reply: the caller's value sent as its bits
    const auto bits = std::bit_cast<int32_t>(wire::float_bits(wire::passing_nonfinite(value)));
    // The float travels through the integer path as its bit pattern, not as a rounded number: 1.0f
    // is sent as 0x3F800000. The cast to int32_t here and the one back to uint32_t in
    // bus_set_node_od leave those bits alone.
    return bus_set_node_od(ConnectNo, PortNum, nodenum, index, subindex, valuelength, bits);
}

uint16_t bus_get_node_od(uint16_t ConnectNo, uint16_t PortNum, uint16_t nodenum, uint16_t index, uint16_t subindex,
                         uint16_t valuelength, int32_t* value) {
    return to_status(ctrlcmd::QXTOB_Bus_GetNodeOd(ConnectNo, PortNum, nodenum, index, subindex, valuelength,
                                                  reinterpret_cast<uint32_t*>(value)));
}

MH_API uint16_t fexs_get_node_od(uint16_t ConnectNo, uint16_t PortNum, uint16_t nodenum, uint16_t index,
                                 uint16_t subindex, uint16_t valuelength, int32_t* value) {
    return bus_get_node_od(ConnectNo, PortNum, nodenum, index, subindex, valuelength, value);
}

MH_API uint16_t fexs_get_node_od_float(uint16_t ConnectNo, uint16_t PortNum, uint16_t nodenum, uint16_t index,
                                       uint16_t subindex, uint16_t valuelength, float* value) {
    // Reading has a float command wrapper of its own, so this call does not pass through
    // bus_get_node_od as the setter passes through bus_set_node_od.
    return to_status(ctrlcmd::QXTOB_Bus_GetNodeOdF32(ConnectNo, PortNum, nodenum, index, subindex, valuelength, value));
}

MH_API uint16_t fexs_set_node_od_pbyte(uint16_t ConnectNo, uint16_t PortNum, uint32_t NodeNum, uint16_t Index,
                                       uint16_t SubIndex, uint16_t Bytes, const uint8_t* pData) {
    // Stricter than the shared helper: a null pointer is refused even when Bytes is 0, and this
    // return comes ahead of the helper's log line. An invalid connection falls through, so the
    // helper answers and logs kNotOpen.
    if (connect_no_valid(ConnectNo) && !all_given(pData)) return kBadArgument;
    return node_od_bytes("fexs_set_node_od_pbyte", ctrlcmd::QXTOB_Bus_SetNodeOdBytes, ConnectNo, PortNum, NodeNum,
                         Index, SubIndex, Bytes, pData);
}

MH_API uint16_t fexs_get_node_od_pbyte(uint16_t ConnectNo, uint16_t PortNum, uint32_t NodeNum, uint16_t Index,
                                       uint16_t SubIndex, uint16_t Bytes, uint8_t* pData) {
    return node_od_bytes("fexs_get_node_od_pbyte", ctrlcmd::QXTOB_Bus_GetNodeOdBytes, ConnectNo, PortNum, NodeNum,
                         Index, SubIndex, Bytes, pData);
}

// --- CiA 402 drive control -------------------------------------------------------------------------

uint16_t bus_set_axis_enable(uint16_t ConnectNo, uint16_t axis) {
    return to_status(ctrlcmd::QXTOB_Bus_AxisEnable(ConnectNo, axis));
}

MH_API uint16_t fexs_set_axis_enable(uint16_t ConnectNo, uint16_t axis) { return bus_set_axis_enable(ConnectNo, axis); }

uint16_t bus_set_axis_disable(uint16_t ConnectNo, uint16_t axis) {
    return to_status(ctrlcmd::QXTOB_Bus_AxisDisable(ConnectNo, axis));
}

MH_API uint16_t fexs_set_axis_disable(uint16_t ConnectNo, uint16_t axis) {
    return bus_set_axis_disable(ConnectNo, axis);
}

MH_API uint16_t tob_set_sevon_enable(uint16_t ConnectNo, uint16_t axis, uint16_t flag) {
    // Checked first because the bus kind that picks the route below is looked up by this number.
    if (!connect_no_valid(ConnectNo)) return kNotOpen;
    // Without a fieldbus the drive is enabled by its servo-on pin, active low.
    if (controller_info(ConnectNo).m_nBusKind == kNoBus) return write_sevon_pin(ConnectNo, axis, flag != 0 ? 0 : 1);
    // Any nonzero flag enables. On the pin route the same flag is inverted, so 1 drives the pin to
    // 0 and 0 drives it to 1.
    return flag != 0 ? bus_set_axis_enable(ConnectNo, axis) : bus_set_axis_disable(ConnectNo, axis);
}

MH_API uint16_t tob_get_sevon_enable(uint16_t ConnectNo, uint16_t axis, uint16_t* flag) {
    if (!connect_no_valid(ConnectNo)) return kOk;
    if (!all_given(flag)) return kBadArgument;
    // A pin read that fails reports its status and leaves the flag as it was.
    uint16_t level = 0;
    // Read into a local so that the caller's flag changes only after success. A level of 0 then
    // means enabled (1) on a controller without fieldbus and stays 0 on one with a fieldbus, where
    // the level is passed on as read.
    const uint16_t status = read_sevon_level(ConnectNo, axis, &level);
    if (status != kOk) return status;
    *flag = controller_info(ConnectNo).m_nBusKind == kNoBus ? (level == 0 ? 1 : 0) : level;
    return kOk;
}

MH_API uint16_t fexs_set_alarm_clear(uint16_t ConnectNo, uint16_t PortNum, uint16_t NodeNum) {
    const uint16_t port = PortNum;
    uint32_t status_word = 0;
    // The status word decides whether a reset is sent at all, so a node without a fault gets no
    // control word write.
    const int32_t read = ctrlcmd::QXTOB_Bus_GetNodeOd(ConnectNo, port, NodeNum, kObjStatusWord, 0, 16, &status_word);
    // A connection that is not an open controller link answers as every call does.
    if (read == ctrlcmd::kNotOpen || read == ctrlcmd::kNotControllerLink) return to_status(read);
    // The read result is tested before the bit, so status_word is judged only after a successful
    // read. Any other read failure also ends here with kOk and no reset sent.
    if (read != ctrlcmd::kOk || (status_word & kStatusFault) == 0) return kOk;
    // Fault reset, then one more status read; the drive's answers are not waited for.
    (void)ctrlcmd::QXTOB_Bus_SetNodeOd(ConnectNo, port, NodeNum, kObjControlWord, 0, 16, kFaultReset);
    (void)ctrlcmd::QXTOB_Bus_GetNodeOd(ConnectNo, port, NodeNum, kObjStatusWord, 0, 16, nullptr);
    // Reports that the sequence ran, not that the fault is gone; a caller who needs that must read
    // the status word again.
    return kOk;
}

MH_API uint16_t fexs_enable_axis(uint16_t ConnectNo, const uint8_t* pData) {
    // The link is checked before the pointer, so a bad connection is reported even when pData is
    // null as well.
    if (const int32_t checks = ctrlcmd::record_checks(ConnectNo); checks != ctrlcmd::kOk) return to_status(checks);
    if (pData == nullptr) return kBadArgument;
    // The block comes without a length, so the caller must supply as many bytes as the command
    // reads.
    return to_status(ctrlcmd::QXTOB_Bus_EnableAxisBlock(ConnectNo, pData));
}

MH_API uint16_t fexs_set_axis_contrlword(uint16_t ConnectNo, uint16_t axis, int32_t value) {
    if (!connect_no_valid(ConnectNo)) return kNotOpen;
    // The command gets the address of this function's own copy, so anything it writes back never
    // reaches the caller.
    return to_status(ctrlcmd::QXTOB_Param_Set32(ConnectNo, param::kAxisControlWord, axis, &value));
}

MH_API uint16_t fexs_get_axis_contrlword(uint16_t ConnectNo, uint16_t axis, int32_t* value) {
    if (!connect_no_valid(ConnectNo)) return kNotOpen;
    // Writing goes through the parameter command, reading through a bus command of its own.
    // drive_word supplies the rule that a failed read gives 0.
    return drive_word(ConnectNo, ctrlcmd::QXTOB_Bus_GetControlWord, axis, value);
}

MH_API uint16_t fexs_set_axis_contrlmode(uint16_t ConnectNo, uint16_t axis, int32_t value) {
    if (!connect_no_valid(ConnectNo)) return kNotOpen;
    return to_status(ctrlcmd::QXTOB_Param_Set32(ConnectNo, param::kAxisControlMode, axis, &value));
}

MH_API uint16_t fexs_get_axis_contrlmode(uint16_t ConnectNo, uint16_t axis, int32_t* value) {
    if (!connect_no_valid(ConnectNo)) return kNotOpen;
    return drive_word(ConnectNo, ctrlcmd::QXTOB_Bus_GetControlMode, axis, value);
}

MH_API uint16_t fexs_get_axis_statusword(uint16_t ConnectNo, uint16_t axis, uint16_t* value) {
    // The record first: a connection that is not an open controller link has no axes to count.
    if (const int32_t checks = ctrlcmd::record_checks(ConnectNo); checks != ctrlcmd::kOk) return to_status(checks);
    // Axes count from 0: with m_wTotalAxes at 8, axis 7 is accepted and 8 is refused. Both
    // refusals happen before anything is sent.
    if (axis >= controller_info(ConnectNo).m_wTotalAxes || value == nullptr) return kBadArgument;
    return to_status(ctrlcmd::QXTOB_Bus_GetStatusWord(ConnectNo, axis, value));
}

MH_API uint16_t fexs_reset_to_factory(uint16_t ConnectNo, uint16_t PortNum, uint16_t NodeNum) {
    // One 32-bit write and no read back: the status tells how the write went, not whether the node
    // has finished restoring.
    return to_status(
        ctrlcmd::QXTOB_Bus_SetNodeOd(ConnectNo, PortNum, NodeNum, kObjRestore, kSubAll, 32, kSignatureLoad));
}

MH_API uint16_t fexs_write_to_pci(uint16_t ConnectNo, uint16_t PortNum, uint16_t NodeNum) {
    return to_status(ctrlcmd::QXTOB_Bus_SetNodeOd(ConnectNo, PortNum, NodeNum, kObjStore, kSubAll, 32, kSignatureSave));
}

// --- error codes -----------------------------------------------------------------------------------

uint16_t bus_get_errcode(uint16_t ConnectNo, uint16_t PortNum, uint32_t* errcode) {
    if (!connect_no_valid(ConnectNo)) return kNotOpen;
    // The raw status is kept because errcode_with_fallback has to recognise kUnknownCommand in it.
    const int32_t first = ctrlcmd::QXTOB_Bus_GetErrcode(ConnectNo, PortNum, reinterpret_cast<int32_t*>(errcode));
    return errcode_with_fallback(first, ConnectNo, kControllerPort, errcode);
}

MH_API uint16_t fexs_get_errcode(uint16_t ConnectNo, uint16_t PortNum, uint32_t* errcode) {
    return bus_get_errcode(ConnectNo, PortNum, errcode);
}

MH_API uint16_t fexs_get_card_errcode(uint16_t ConnectNo, uint32_t* errcode) {
    // Port 255 addresses the controller itself, so this is the port call with a fixed port.
    return bus_get_errcode(ConnectNo, kControllerPort, errcode);
}

MH_API uint16_t fexs_get_axis_errcode(uint16_t ConnectNo, uint16_t axis, uint32_t* errcode) {
    if (const int32_t checks = ctrlcmd::record_checks(ConnectNo); checks != ctrlcmd::kOk) return to_status(checks);
    if (errcode == nullptr) return kBadArgument;
    // The second output is declined with a null pointer, as only one code is returned to the
    // caller.
    const int32_t first = ctrlcmd::QXTOB_Bus_GetAxisErrcodes(ConnectNo, axis, errcode, nullptr);
    // For an axis, the older command takes the axis number as its argument.
    return errcode_with_fallback(first, ConnectNo, axis, errcode);
}

uint16_t bus_clear_errcode(uint16_t ConnectNo, uint16_t PortNum) {
    // Clearing has no older command to fall back on: a controller that does not know this one has
    // that reported through to_status.
    return to_status(ctrlcmd::QXTOB_Bus_ClearErrcode(ConnectNo, PortNum));
}

MH_API uint16_t fexs_clear_errcode(uint16_t ConnectNo, uint16_t PortNum) {
    return bus_clear_errcode(ConnectNo, PortNum);
}

MH_API uint16_t fexs_clear_card_errcode(uint16_t ConnectNo) { return bus_clear_errcode(ConnectNo, kControllerPort); }

MH_API uint16_t fexs_clear_axis_errcode(uint16_t ConnectNo, uint16_t axis) {
    return to_status(ctrlcmd::QXTOB_Bus_ClearAxisErrcode(ConnectNo, axis));
}

// An alias needs its target defined in the same translation unit, so these lines must stay in the
// file with the fexs_* definitions. Each takes its signature from decltype of the newer name, so a
// changed parameter list carries over by itself. A new call gets an older name only if a line is
// added here; the float and byte-array calls have none.
MH_FEXS_SAME_ENTRY(qxfex_set_manager_para, fexs_set_manager_para)
MH_FEXS_SAME_ENTRY(qxfex_get_manager_para, fexs_get_manager_para)
MH_FEXS_SAME_ENTRY(qxfex_set_manager_od, fexs_set_manager_od)
MH_FEXS_SAME_ENTRY(qxfex_get_manager_od, fexs_get_manager_od)
MH_FEXS_SAME_ENTRY(qxfex_set_node_od, fexs_set_node_od)
MH_FEXS_SAME_ENTRY(qxfex_get_node_od, fexs_get_node_od)
MH_FEXS_SAME_ENTRY(qxfex_set_axis_disable, fexs_set_axis_disable)
MH_FEXS_SAME_ENTRY(qxfex_set_alarm_clear, fexs_set_alarm_clear)
MH_FEXS_SAME_ENTRY(qxfex_enable_axis, fexs_enable_axis)
MH_FEXS_SAME_ENTRY(qxfex_set_axis_contrlword, fexs_set_axis_contrlword)
MH_FEXS_SAME_ENTRY(qxfex_get_axis_contrlword, fexs_get_axis_contrlword)
MH_FEXS_SAME_ENTRY(qxfex_set_axis_contrlmode, fexs_set_axis_contrlmode)
MH_FEXS_SAME_ENTRY(qxfex_get_axis_contrlmode, fexs_get_axis_contrlmode)
MH_FEXS_SAME_ENTRY(qxfex_get_axis_statusword, fexs_get_axis_statusword)
MH_FEXS_SAME_ENTRY(qxfex_reset_to_factory, fexs_reset_to_factory)
MH_FEXS_SAME_ENTRY(qxfex_write_to_pci, fexs_write_to_pci)
MH_FEXS_SAME_ENTRY(qxfex_get_errcode, fexs_get_errcode)
MH_FEXS_SAME_ENTRY(qxfex_get_card_errcode, fexs_get_card_errcode)
MH_FEXS_SAME_ENTRY(qxfex_get_axis_errcode, fexs_get_axis_errcode)
MH_FEXS_SAME_ENTRY(qxfex_clear_errcode, fexs_clear_errcode)
MH_FEXS_SAME_ENTRY(qxfex_clear_card_errcode, fexs_clear_card_errcode)
MH_FEXS_SAME_ENTRY(qxfex_clear_axis_errcode, fexs_clear_axis_errcode)

}  // namespace mh::ctrlapi
