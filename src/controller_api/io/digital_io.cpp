// Digital inputs and outputs by bit and by 32-bit port, the input counters, the timed reversal
// of an output and the virtual IO map.
//
// An extension behind the controller continues the numbering: input bit b at or above the
// controller's input count is extension input b - count, read as one coil from g_IoInAddr;
// outputs likewise, written through the extension mailbox and read back as coils from
// g_IoOutAddr. Ports of firmware with the network IO (ctrlcmd::firmware_has_net_io) are 32
// bits of that joined sequence, so a port may straddle the end of the controller's own IO; older
// firmware numbers the extension ports after the controller's ports. With no extension present
// nothing beyond the controller's IO is asked for: bits read 1 and ports 0, with status 2.
#include <cmath>

#include "controller_api/axis_common.h"
#include "controller_api/call_template.h"
#include "controller_api/controller_info.h"
#include "controller_api/export_prelude.h"
#include "controller_api/extension.h"
#include "controller_api/out_values.h"
#include "controller_commands/axis_config.h"
#include "controller_commands/identity.h"
#include "controller_commands/io.h"
#include "motionhost/tob.h"
#include "platform/numeric.h"

namespace mh::ctrlapi {

namespace {

// What a bit read reports until something was read.
constexpr uint8_t kBitUnread = 1;
// The virtual inputs in the IO map and the pin read.
constexpr uint8_t kVirtualAxis = 255;
constexpr uint8_t kVirtualPin = 255;

// The inputs or the outputs of a connection, as the bit and port reads see them.
struct IoSide {
    uint16_t total;  // the controller's own bits
    uint16_t ports;  // its own ports
    int32_t (*controller_bit)(uint16_t, uint16_t, uint8_t*);
    int32_t (*controller_port)(uint16_t, uint32_t, uint32_t*);
    uint16_t (*ext_bit)(uint16_t, uint16_t, uint8_t*);
    uint16_t (*ext_port)(uint16_t, uint16_t, uint32_t*);
};

int32_t read_in_bit(uint16_t c, uint16_t bit, uint8_t* state) { return ctrlcmd::QXTOB_Io_ReadInBit(c, bit, state); }
int32_t read_out_bit(uint16_t c, uint16_t bit, uint8_t* state) { return ctrlcmd::QXTOB_Io_ReadOutBit(c, bit, state); }
int32_t read_in_port(uint16_t c, uint32_t port, uint32_t* value) {
    return ctrlcmd::QXTOB_Io_ReadInPort(c, port, value);
}
int32_t read_out_port(uint16_t c, uint32_t port, uint32_t* value) {
    return ctrlcmd::QXTOB_Io_ReadOutPort(c, port, value);
}

IoSide inputs_of(uint16_t c) {
    const ControllerInfo& info = controller_info(c);
    return {info.m_wTotalInputs, info.m_wInputPorts,       read_in_bit,
            read_in_port,        ctrlcmd::ext_read_incoil, ctrlcmd::ext_read_inport};
}
IoSide outputs_of(uint16_t c) {
    const ControllerInfo& info = controller_info(c);
    return {info.m_wTotalOutputs, info.m_wOutputPorts,       read_out_bit,
            read_out_port,        ctrlcmd::ext_read_outcoil, ctrlcmd::ext_read_outport};
}

// One bit: the controller's, or the extension's coil. The state starts at 1 and is replaced
// only by a successful read; without an extension the status stays 2.
uint16_t read_bit(uint16_t c, const IoSide& side, uint16_t bit, uint8_t* state) {
    *state = kBitUnread;
    uint8_t v = 0;
    uint16_t status = kBadArgument;
    if (bit < side.total) status = to_status(side.controller_bit(c, bit, &v));
    else if (ctrlcmd::ext_present(c)) status = side.ext_bit(c, wire::low_bits<16>(bit - side.total), &v);
    if (status == kOk) *state = v;
    return status;
}

// One port in the joined numbering of newer firmware.
uint16_t read_joined_port(uint16_t c, const IoSide& side, uint32_t portno, uint32_t* value) {
    const uint32_t first = 32u * portno;
    const uint32_t total = side.total;
    if (first + 32 <= total) return to_status(side.controller_port(c, portno, value));
    if (first < total) {
        // Straddles the end of the controller's bits: the extension's first bits fill the rest.
        uint32_t own = 0;
        const uint16_t status = to_status(side.controller_port(c, portno, &own));
        if (status != kOk) return status;
        uint32_t ext = 0;
        if (ctrlcmd::ext_present(c) && side.ext_port(c, 0, &ext) == kOk) own |= ext << (total % 32);
        *value = own;
        return kOk;
    }
    if (!ctrlcmd::ext_present(c)) return kBadArgument;
    const uint32_t k = first - total;  // the extension bit the port starts at
    const uint32_t shift = k % 32;
    uint32_t low = 0;
    const uint16_t status = side.ext_port(c, wire::low_bits<16>(k / 32), &low);
    if (status != kOk) return status;
    uint32_t high = 0;
    if (shift != 0 && side.ext_port(c, wire::low_bits<16>(k / 32 + 1), &high) != kOk) high = 0;
    *value = shift == 0 ? low : (low >> shift) | (high << (32 - shift));
    return kOk;
}

// One port by the connection's numbering; the value is 0 unless a read succeeded.
uint16_t read_port(uint16_t c, const IoSide& side, uint32_t portno, uint32_t* value) {
    *value = 0;
    if (ctrlcmd::firmware_has_net_io(controller_info(c).m_nVarVersion)) return read_joined_port(c, side, portno, value);
    if (portno < side.ports) return to_status(side.controller_port(c, portno, value));
    if (!ctrlcmd::ext_present(c)) return kBadArgument;
    return side.ext_port(c, wire::low_bits<16>(portno - side.ports), value);
}

// The value readers of a port: 0xFFFFFFFF for a bad connection number, 0 when the read fails.
uint32_t port_value(uint16_t c, IoSide (*side_of)(uint16_t), uint32_t portno) {
    if (!connect_no_valid(c)) return 0xFFFFFFFFu;
    uint32_t value = 0;
    read_port(c, side_of(c), portno, &value);
    return value;
}
// The status readers of a port: the value (0 when the read fails) when the output is given.
uint16_t port_status(uint16_t c, IoSide (*side_of)(uint16_t), uint32_t portno, uint32_t* value) {
    if (!connect_no_valid(c)) return kNotOpen;
    uint32_t v = 0;
    const uint16_t status = read_port(c, side_of(c), portno, &v);
    if (status == kOk && value != nullptr) *value = v;
    return status;
}

// The MapIoType of the interface and the code the controller knows it by.
struct MapType {
    uint16_t type;
    uint8_t code;
};
constexpr MapType kMapTypes[] = {{0, 0}, {1, 1}, {2, 2}, {3, 5}, {4, 6}, {5, 7}, {6, 9}, {8, 10}};

bool map_code_of(uint16_t type, uint8_t* code) {
    for (const MapType& m : kMapTypes)
        if (m.type == type) {
            *code = m.code;
            return true;
        }
    return false;
}
uint16_t map_type_of(uint16_t code) {
    for (const MapType& m : kMapTypes)
        if (m.code == code) return m.type;
    return 0;
}

// A filter or time in thousandths, truncated toward zero into 32 bits; false when it does not fit.
bool thousandths_u32(double v, uint32_t* out) { return platform::checked_trunc(v * 1000.0, out); }

}  // namespace

namespace param = param;
namespace platform = mh::platform;
// --- bits ----------------------------------------------------------------------------------------

MH_API uint16_t tob_read_inbit(uint16_t ConnectNo, uint16_t bitno) {
    uint8_t state = kBitUnread;
    uint16_t status = kNotOpen;
    if (connect_no_valid(ConnectNo)) status = read_bit(ConnectNo, inputs_of(ConnectNo), bitno, &state);
    // A state other than 0 or 1 came from the controller: worth a line whatever the log mode,
    // also when the log mode writes nothing else.
    if (state > 1)
        mh::link::write_controller_log("%s,L:%u,tob_read_inbit:ConnectNo:%d,bitno:%d,IoState:%d,return:%d\r\n",
                                       kCallLogSource, static_cast<unsigned>(__LINE__), ConnectNo, bitno, state,
                                       status);
    else TOB_CALL_LOG(status, "tob_read_inbit:ConnectNo:%d,bitno:%d,IoState:%d", ConnectNo, bitno, state);
    return state & 1;
}

MH_API uint16_t tob_read_inbit_ex(uint16_t ConnectNo, uint16_t bitno, uint16_t* state) {
    if (!connect_no_valid(ConnectNo)) return kNotOpen;
    uint8_t v = kBitUnread;
    const uint16_t status = read_bit(ConnectNo, inputs_of(ConnectNo), bitno, &v);
    if (status == kOk && state != nullptr) *state = v & 1;
    return status;
}

MH_API uint16_t tob_read_outbit(uint16_t ConnectNo, uint16_t bitno) {
    if (!connect_no_valid(ConnectNo)) return kBitUnread;
    uint8_t state = kBitUnread;
    read_bit(ConnectNo, outputs_of(ConnectNo), bitno, &state);
    return state & 1;
}

MH_API uint16_t tob_read_outbit_ex(uint16_t ConnectNo, uint16_t bitno, uint16_t* on_off) {
    uint8_t v = kBitUnread;
    uint16_t status = kNotOpen;
    if (connect_no_valid(ConnectNo)) {
        status = read_bit(ConnectNo, outputs_of(ConnectNo), bitno, &v);
        if (status == kOk && on_off != nullptr) *on_off = v & 1;
    }
    TOB_CALL_LOG(status, "tob_read_outbit_ex:ConnectNo:%d,bitno:%d,on_off:%d", ConnectNo, bitno, logged(on_off));
    return status;
}

MH_API uint16_t tob_write_outbit(uint16_t ConnectNo, uint16_t bitno, uint16_t on_off) {
    uint16_t status;
    if (!connect_no_valid(ConnectNo)) {
        status = kNotOpen;
    } else {
        const uint16_t total = controller_info(ConnectNo).m_wTotalOutputs;
        status = bitno < total ? to_status(ctrlcmd::QXTOB_Io_WriteOutBit(ConnectNo, bitno, on_off))
                               : ctrlcmd::ext_write_outbit(ConnectNo, mh::wire::low_bits<16>(bitno - total), on_off);
    }
    TOB_CALL_LOG(status, "tob_write_outbit:ConnectNo:%d,bitno:%d,on_off:%d", ConnectNo, bitno, on_off);
    return status;
}

// --- ports ---------------------------------------------------------------------------------------

MH_API uint32_t tob_read_inport(uint16_t ConnectNo, uint16_t portno) {
    return port_value(ConnectNo, inputs_of, portno);
}

MH_API uint16_t tob_read_inport_ex(uint16_t ConnectNo, uint16_t portno, uint32_t* value) {
    return port_status(ConnectNo, inputs_of, portno, value);
}

MH_API uint32_t tob_read_outport(uint16_t ConnectNo, uint16_t portno) {
    return port_value(ConnectNo, outputs_of, portno);
}

MH_API uint16_t tob_read_outport_ex(uint16_t ConnectNo, uint16_t portno, uint32_t* value) {
    return port_status(ConnectNo, outputs_of, portno, value);
}

MH_API uint16_t tob_write_outport(uint16_t ConnectNo, uint16_t portno, uint32_t outport_val) {
    uint16_t status;
    if (!connect_no_valid(ConnectNo)) status = kNotOpen;
    else if (portno >= controller_info(ConnectNo).m_wOutputPorts)  // extension outputs are written by bit
        status = kBadArgument;
    else status = to_status(ctrlcmd::QXTOB_Io_WriteOutPort(ConnectNo, portno, outport_val));
    // Integers of a call-log line print signed: a port with bit 31 set shows as a negative value.
    TOB_CALL_LOG(status, "tob_write_outport:ConnectNo:%d,portno:%d,outport_val:%d", ConnectNo, portno,
                 static_cast<int32_t>(outport_val));
    return status;
}

// --- reversal and counters -----------------------------------------------------------------------

MH_API uint16_t tob_reverse_outbit(uint16_t ConnectNo, uint16_t bitno, double reverse_time) {
    if (!connect_no_valid(ConnectNo)) {
        TOB_CALL_LOG(kNotOpen, "tob_reverse_outbit:ConnectNo:%d,bitno:%d,reverse_time:%f", ConnectNo, bitno,
                     reverse_time);
        return kNotOpen;
    }
    // A negative time is refused before anything is sent, without a line; a time that is not a
    // number or does not fit the millisecond field is refused with one.
    if (reverse_time < 0) return kBadArgument;
    int32_t ms = 0;
    const bool time_fits = platform::checked_trunc<int32_t>(reverse_time * 1000.0, &ms);
    // Command 136 carries the output in one byte: a larger number would reverse another output.
    const uint16_t status = time_fits && io_byte_fits(bitno)
                                ? to_status(ctrlcmd::QXTOB_Io_ReverseOutBit(ConnectNo, bitno, ms))
                                : kBadArgument;
    TOB_CALL_LOG(status, "tob_reverse_outbit:ConnectNo:%d,bitno:%d,reverse_time:%f", ConnectNo, bitno, reverse_time);
    return status;
}

MH_API uint16_t tob_set_io_count_mode(uint16_t ConnectNo, uint16_t bitno, uint16_t mode, double filter) {
    uint16_t status;
    uint32_t filter_milli = 0;
    if (!connect_no_valid(ConnectNo)) {
        status = kNotOpen;
    } else if (!thousandths_u32(filter, &filter_milli)) {
        status = kBadArgument;
    } else {
        status = to_status(set_param_byte(ConnectNo, param::kIoCountMode, bitno, mode));
        if (status == kOk) status = to_status(set_param_u32(ConnectNo, param::kIoCountFilter, bitno, filter_milli));
    }
    TOB_CALL_LOG(status, "tob_set_io_count_mode:ConnectNo:%d,bitno:%d,mode:%d,filter:%f", ConnectNo, bitno, mode,
                 filter);
    return status;
}

MH_API uint16_t tob_get_io_count_mode(uint16_t ConnectNo, uint16_t bitno, uint16_t* mode, double* filter) {
    uint16_t status = kNotOpen;
    uint32_t raw = 0;
    if (connect_no_valid(ConnectNo) && !all_given(mode)) status = kBadArgument;
    else if (connect_no_valid(ConnectNo))
        status = to_status(ctrlcmd::QXTOB_Param_Get32(ConnectNo, param::kIoCountMode, bitno, &raw));
    // The filter is read only when asked for; a failed read ends the call with its status and
    // nothing is written (an unread filter could not be told from a set one).
    uint32_t milli = 0;
    if (status == kOk && filter != nullptr)
        status = to_status(ctrlcmd::QXTOB_Param_Get32(ConnectNo, param::kIoCountFilter, bitno, &milli));
    if (status == kOk) {
        // not sent: the mode is the low byte of the value read back
        if (mode != nullptr) *mode = static_cast<uint8_t>(raw);
        if (filter != nullptr) *filter = static_cast<double>(milli) / 1000.0;
    }
    TOB_CALL_LOG(status, "tob_get_io_count_mode:ConnectNo:%d,bitno:%d,mode:%d,filter:%f", ConnectNo, bitno,
                 mode != nullptr ? *mode : 0, filter != nullptr ? *filter : 0.0);
    return status;
}

MH_API uint16_t tob_set_io_count_value(uint16_t ConnectNo, uint16_t bitno, int32_t CountValue) {
    uint16_t status = kNotOpen;
    if (connect_no_valid(ConnectNo))
        status = io_byte_fits(bitno) ? to_status(ctrlcmd::QXTOB_Io_SetCountValue(ConnectNo, bitno, CountValue))
                                     : kBadArgument;
    TOB_CALL_LOG(status, "tob_set_io_count_value:ConnectNo:%d,bitno:%d,CountValue:%d", ConnectNo, bitno, CountValue);
    return status;
}

MH_API uint16_t tob_get_io_count_value(uint16_t ConnectNo, uint16_t bitno, int32_t* CountValue) {
    if (!connect_no_valid(ConnectNo)) return kNotOpen;
    if (!io_byte_fits(bitno)) return kBadArgument;
    return to_status(ctrlcmd::QXTOB_Io_GetCountValue(ConnectNo, bitno, CountValue));
}

// --- virtual IO map ------------------------------------------------------------------------------

MH_API uint16_t tob_set_io_map_virtual(uint16_t ConnectNo, uint16_t bitno, uint16_t MapIoType, uint16_t MapIoIndex,
                                       double Filter) {
    uint16_t status;
    uint8_t code = 0;
    uint32_t filter_milli = 0;
    if (!connect_no_valid(ConnectNo)) {
        status = kNotOpen;
    } else if (!map_code_of(MapIoType, &code) || !thousandths_u32(Filter, &filter_milli) || !io_byte_fits(bitno)) {
        status = kBadArgument;
    } else if (!feature_present(controller_info(ConnectNo).m_nIoMapLevel) && !io_byte_fits(MapIoIndex)) {
        status = kBadArgument;  // the older form carries the mapped index in one byte
    } else {
        const auto filter = static_cast<int32_t>(filter_milli);
        const auto bit = bitno;
        status =
            feature_present(controller_info(ConnectNo).m_nIoMapLevel)
                ? to_status(ctrlcmd::QXTOB_Io_SetAxisIoMapWide(ConnectNo, kVirtualAxis, bit, code, MapIoIndex, filter))
                : to_status(ctrlcmd::QXTOB_Io_SetAxisIoMap(ConnectNo, kVirtualAxis, bit, code, MapIoIndex, filter));
    }
    TOB_CALL_LOG(status, "tob_set_io_map_virtual:ConnectNo:%d,bitno:%d,MapIoType:%d,MapIoIndex:%d,Filter:%f", ConnectNo,
                 bitno, MapIoType, MapIoIndex, Filter);
    return status;
}

MH_API uint16_t tob_get_io_map_virtual(uint16_t ConnectNo, uint16_t bitno, uint16_t* MapIoType, uint16_t* MapIoIndex,
                                       double* Filter) {
    if (!connect_no_valid(ConnectNo)) return kNotOpen;
    if (!io_byte_fits(bitno)) return kBadArgument;
    uint8_t code = 0;
    uint16_t index = 0;
    int32_t filter = 0;
    const bool wide = feature_present(controller_info(ConnectNo).m_nIoMapLevel);
    const auto bit = bitno;
    const uint16_t status =
        io_byte_fits(bitno)
            ? to_status(ctrlcmd::QXTOB_Io_GetAxisIoMap(ConnectNo, kVirtualAxis, bit, wide, &code, &index, &filter))
            : kBadArgument;
    // A failed read hands back 0, 0 and 0.0.
    const bool read = status == kOk;
    if (MapIoType != nullptr) *MapIoType = read ? map_type_of(code) : 0;
    if (MapIoIndex != nullptr) *MapIoIndex = read ? index : 0;
    if (Filter != nullptr) *Filter = read ? static_cast<double>(static_cast<uint32_t>(filter)) / 1000.0 : 0.0;
    return status;
}

MH_API uint16_t tob_read_inbit_virtual(uint16_t ConnectNo, uint16_t bitno) {
    if (!connect_no_valid(ConnectNo) || !io_byte_fits(bitno)) return 0;
    uint8_t level = 0;
    // A failed read reads as an inactive input.
    if (ctrlcmd::QXTOB_Io_ReadAxisPin(ConnectNo, kVirtualPin, bitno, &level) != kOk) return 0;
    return level;
}

}  // namespace mh::ctrlapi
