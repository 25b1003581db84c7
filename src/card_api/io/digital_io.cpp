// Input and output bits and ports of the card. The polling calls take the cheapest path the card
// offers, in this order: the register window where the card's BAR2 flag of that direction says
// so, the 0x8153 registers, the newer command set with the bit number as given, and the older
// command set with bitno + 1 (it numbers its bits from 1). Port numbers are never shifted.
#include "card_api/export_prelude.h"
#include "card_api/io/older_bit.h"
#include "card_commands/io.h"

namespace {

using mh::card::TimedCall;
namespace io = mh::cardcmd;

constexpr uint16_t kVirtualInputBase = 64;  // virtual input b is input 64 + b of the older set
constexpr uint32_t kShadowPort0 = 0xFFFFFFFF;
constexpr uint32_t kBadCardPort = 0xFFFFFFFF;  // the append port readers' answer for a bad card
constexpr uint16_t kPulseBitMax = 15;
// Highest output bit the register window reads back: new layout 1023 (bit 1024 would be port
// 32, which is port 0's write register), old layout 127.
constexpr uint16_t kRegOutbitMaxNew = 1023;
constexpr uint16_t kRegOutbitMaxOld = 127;
// Ports the register window holds by number (the port is cut to 8 bits there).
constexpr uint32_t kRegPortArrayMax = 256;

bool bar2_input(const CardContext& c) { return c.m_byBar2Input == 1; }
bool bar2_output_read(const CardContext& c) { return c.m_byBar2OutputRead == 1; }
bool bar2_output_write(const CardContext& c) { return c.m_byBar2OutputWrite == 1; }
// A count of ports the register window holds, as the port numbers' type; nullopt beyond them.
std::optional<uint16_t> register_ports(uint32_t n) {
    if (n > kRegPortArrayMax) return std::nullopt;
    return mh::wire::checked_field<uint16_t>(n);
}

bool registers_8153(const CardContext& c) { return mh::card::card_type_register_reader(c.m_dwCardType); }

bool reg_outbit_in_range(const CardContext& c, uint16_t bitno) {
    return bitno <= (c.m_byRegLayout == 1 ? kRegOutbitMaxNew : kRegOutbitMaxOld);
}

// The card bit of the older command set; 0xFFFF has none.
bool older_bit(uint16_t bitno, uint16_t* out) {
    const std::optional<uint16_t> b = mh::cardapi::older_card_bit(bitno);
    if (!b) return false;
    *out = *b;
    return true;
}

// A bit read through an encoder (the older set's bit number already applied); 0 on failure.
template <class Read>
uint16_t bit_by(CardContext& c, Read read, uint16_t bitno) {
    uint8_t v = 0;
    return read(&c, bitno, &v) == kOk ? v : 0;
}
uint32_t port_by(CardContext& c, uint16_t (*read)(CardContext*, uint32_t, uint32_t*), uint32_t portno) {
    uint32_t v = 0;
    return read(&c, portno, &v) == kOk ? v : 0;
}

// The ex readers: status, the value through the pointer (left as it was after a failure).
template <class Read>
uint16_t read_bit_ex(uint16_t card_no, uint16_t bitno, uint16_t* state, Read read) {
    CardContext* c = card_ctx(card_no);
    if (c == nullptr) return kBadCard;
    if (state == nullptr) return kBadArgument;
    uint16_t b = bitno;
    if (!newer_set(*c) && !older_bit(bitno, &b)) return kBadArgument;
    uint8_t v = 0;
    const uint16_t status = read(c, b, &v);
    if (status == kOk) *state = v;
    return status;
}
uint16_t read_port_ex(uint16_t card_no, uint16_t portno, uint32_t* value,
                      uint16_t (*read)(CardContext*, uint32_t, uint32_t*)) {
    CardContext* c = card_ctx(card_no);
    if (c == nullptr) return kBadCard;
    if (value == nullptr) return kBadArgument;
    uint32_t v = 0;
    const uint16_t status = read(c, portno, &v);
    if (status == kOk) *value = v;
    return status;
}

// Ports 0 .. n - 1 from the register window, one register at a time.
uint16_t read_ports_by_register(uint16_t card_no, uint32_t n, uint32_t* values, uint32_t (*read)(uint16_t, uint16_t)) {
    const std::optional<uint16_t> ports = register_ports(n);
    if (!ports) return kBadArgument;
    for (uint16_t p = 0; p < *ports; ++p) values[p] = read(card_no, p);
    return kOk;
}

}  // namespace

// ---- the polling calls ----

uint16_t kar_read_inbit(uint16_t CardNo, uint16_t bitno) {
    const CallTimer timer(TimedCall::kReadInbit);
    CardContext* c = card_ctx(CardNo);
    if (c == nullptr) return kBadCard;
    uint16_t v = 0;
    // not sent: a bit read back from the card
    if (bar2_input(*c)) v = static_cast<uint16_t>(models::q9647_read_inbit_bar2(CardNo, bitno));
    // not sent: a bit read back from the card
    else if (registers_8153(*c)) v = static_cast<uint16_t>(models::q8153_read_inbit(CardNo, bitno));
    else v = newer_set(*c) ? models::q9623_read_inbit(CardNo, bitno) : models::q7216_read_inbit(CardNo, bitno);
    timer.record();
    return v;
}

uint16_t kar_read_outbit(uint16_t CardNo, uint16_t bitno) {
    const CallTimer timer(TimedCall::kReadOutbit);
    CardContext* c = card_ctx(CardNo);
    if (c == nullptr) return kBadCard;
    uint16_t v = 0;
    if (bar2_output_read(*c)) {
        if (!reg_outbit_in_range(*c, bitno)) return kBadArgument;
        v = static_cast<uint16_t>(models::q9647_read_outbit_bar2(CardNo, bitno));  // not sent: a bit read back
    } else if (registers_8153(*c)) {
        v = static_cast<uint16_t>(models::q8153_read_outbit(CardNo, bitno));  // not sent: a bit read back
    } else {
        v = newer_set(*c) ? models::q9623_read_outbit(CardNo, bitno) : models::q7216_read_outbit(CardNo, bitno);
    }
    timer.record();
    return v;
}

uint16_t kar_write_outbit(uint16_t CardNo, uint16_t bitno, uint16_t on_off) {
    const CallTimer timer(TimedCall::kWriteOutbit);
    CardContext* c = card_ctx(CardNo);
    if (c == nullptr) return kBadCard;
    if (bar2_output_write(*c)) return models::q9647_write_outbit_bar2(CardNo, bitno, on_off);
    if (registers_8153(*c)) {
        const uint16_t status = models::q8153_write_outbit(CardNo, bitno, on_off);
        timer.record();
        return status;
    }
    const uint16_t status = newer_set(*c) ? models::q9623_write_outbit(CardNo, bitno, on_off)
                                          : models::q7216_write_outbit(CardNo, bitno, on_off);
    KAR_LOG(status, "kar_write_outbit:CardNo:%d,bitno:%d,on_off:%d", CardNo, bitno, on_off);
    timer.record();
    return status;
}

uint32_t kar_read_inport(uint16_t CardNo, uint16_t portno) {
    CardContext* c = card_ctx(CardNo);
    if (c == nullptr) return kBadCard;
    if (bar2_input(*c)) return models::q9647_read_inport_bar2(CardNo, portno);
    if (registers_8153(*c)) return models::q8153_read_inport(CardNo, portno);
    return models::q7216_read_inport(CardNo, portno);
}

uint32_t kar_read_outport(uint16_t CardNo, uint16_t portno) {
    CardContext* c = card_ctx(CardNo);
    if (c == nullptr) return kBadCard;
    if (bar2_output_read(*c)) return models::q9647_read_outport_bar2(CardNo, portno);
    if (registers_8153(*c)) return models::q8153_read_outport(CardNo, portno);
    return models::q7216_read_outport(CardNo, portno);
}

uint16_t kar_write_outport(uint16_t CardNo, uint16_t portno, uint32_t outport_val) {
    CardContext* c = card_ctx(CardNo);
    if (c == nullptr) return kBadCard;
    if (bar2_output_write(*c)) return models::q9647_write_outport_bar2(CardNo, portno, outport_val);
    if (registers_8153(*c)) {
        models::q8153_write_outport(CardNo, portno, outport_val);
        return kOk;
    }
    const uint16_t status = models::q7216_write_outport(CardNo, portno, outport_val);
    KAR_LOG(status, "kar_write_outport:CardNo:%d,portno:%d,outport_val:%d", CardNo, portno, outport_val);
    return status;
}

// ---- the append forms (the extension IO of the older set) ----

uint16_t kar_read_inbit_append(uint16_t CardNo, uint16_t bitno) {
    CardContext* c = card_ctx(CardNo);
    if (c == nullptr) return kBadCard;
    // not sent: a bit read back from the card
    if (bar2_input(*c)) return static_cast<uint16_t>(models::q9647_read_inbit_bar2(CardNo, bitno));
    if (newer_set(*c)) return models::q9623_read_inbit(CardNo, bitno);
    uint16_t b = 0;
    return older_bit(bitno, &b) ? bit_by(*c, io::Io_ReadInbitAppend, b) : kBadArgument;
}

uint16_t kar_read_outbit_append(uint16_t CardNo, uint16_t bitno) {
    CardContext* c = card_ctx(CardNo);
    if (c == nullptr) return kBadCard;
    if (bar2_output_read(*c)) {
        if (!reg_outbit_in_range(*c, bitno)) return kBadArgument;
        return static_cast<uint16_t>(models::q9647_read_outbit_bar2(CardNo, bitno));  // not sent: a bit read back
    }
    if (newer_set(*c)) return models::q9623_read_outbit(CardNo, bitno);
    uint16_t b = 0;
    return older_bit(bitno, &b) ? bit_by(*c, io::Io_ReadOutbitAppend, b) : kBadArgument;
}

uint16_t kar_write_outbit_append(uint16_t CardNo, uint16_t bitno, uint16_t on_off) {
    CardContext* c = card_ctx(CardNo);
    if (c == nullptr) return kBadCard;
    if (bar2_output_write(*c)) return models::q9647_write_outbit_bar2(CardNo, bitno, on_off);
    uint16_t b = bitno;
    uint16_t status = kBadArgument;
    if (newer_set(*c)) status = models::q9623_write_outbit(CardNo, bitno, on_off);
    else if (older_bit(bitno, &b)) status = io::Io_WriteOutbitAppend(c, b, on_off);
    KAR_LOG(status, "kar_write_outbit_append:CardNo:%d,bitno:%d,on_off:%d", CardNo, b, on_off);
    return status;
}

uint32_t kar_read_inport_append(uint16_t CardNo, uint16_t portno) {
    CardContext* c = card_ctx(CardNo);
    if (c == nullptr) return kBadCardPort;
    if (bar2_input(*c)) return models::q9647_read_inport_bar2(CardNo, portno);
    return port_by(*c, io::Io_ReadInportAppend, portno);
}

uint32_t kar_read_outport_append(uint16_t CardNo, uint16_t portno) {
    CardContext* c = card_ctx(CardNo);
    if (c == nullptr) return kBadCardPort;
    if (bar2_output_read(*c)) return models::q9647_read_outport_bar2(CardNo, portno);
    return port_by(*c, io::Io_ReadOutportAppend, portno);
}

uint16_t kar_write_outport_append(uint16_t CardNo, uint16_t portno, uint32_t port_value) {
    CardContext* c = card_ctx(CardNo);
    if (c == nullptr) return kBadCard;
    if (bar2_output_write(*c)) return models::q9647_write_outport_bar2(CardNo, portno, port_value);
    if (newer_set(*c)) return io::Io_WriteOutportAppend(c, portno, port_value);
    uint16_t status = kOk;
    if (portno == 0) {
        // Port 0 and its shadow; neither status is looked at.
        io::Io_WriteOutportAppend(c, 0, port_value);
        io::Io_WriteOutportAppend(c, kShadowPort0, port_value);
    } else {
        status = io::Io_WriteOutportAppend(c, portno, port_value);
    }
    KAR_LOG(status, "kar_write_outport_append:CardNo:%d,portno:%d,port_value:%d", CardNo, portno, port_value);
    return status;
}

// ---- the ex readers: a status and the value through a pointer ----

uint16_t kar_read_inbit_ex(uint16_t CardNo, uint16_t bitno, uint16_t* state) {
    return read_bit_ex(CardNo, bitno, state, io::Io_ReadInbit);
}
uint16_t kar_read_outbit_ex(uint16_t CardNo, uint16_t bitno, uint16_t* state) {
    return read_bit_ex(CardNo, bitno, state, io::Io_ReadOutbit);
}
uint16_t kar_read_inport_ex(uint16_t CardNo, uint16_t portno, uint32_t* value) {
    return read_port_ex(CardNo, portno, value, io::Io_ReadInport);
}
uint16_t kar_read_outport_ex(uint16_t CardNo, uint16_t portno, uint32_t* value) {
    return read_port_ex(CardNo, portno, value, io::Io_ReadOutport);
}

// ---- port arrays ----

uint16_t kar_read_inport_array(uint16_t CardNo, uint32_t portNum, uint32_t* values) {
    CardContext* c = card_ctx(CardNo);
    if (c == nullptr) return kBadCard;
    if (values == nullptr) return kBadArgument;
    if (bar2_input(*c)) return read_ports_by_register(CardNo, portNum, values, models::q9647_read_inport_bar2);
    const uint16_t status = io::Io_ReadInportArray(c, portNum, values);
    KAR_LOG(status, "kar_read_outport_array:CardNo:%d,portNum:%d", CardNo, portNum);
    return status;
}

uint16_t kar_read_outport_array(uint16_t CardNo, uint32_t portNum, uint32_t* values) {
    CardContext* c = card_ctx(CardNo);
    if (c == nullptr) return kBadCard;
    if (values == nullptr) return kBadArgument;
    if (bar2_output_read(*c)) {
        const uint16_t status = read_ports_by_register(CardNo, portNum, values, models::q9647_read_outport_bar2);
        KAR_LOG_WHEN_ENABLED(status, "kar_read_outport_array:CardNo:%d,portNum:%d", CardNo, portNum);
        return status;
    }
    const uint16_t status = io::Io_ReadOutportArray(c, portNum, values);
    KAR_LOG(status, "kar_read_outport_array:CardNo:%d,portNum:%d", CardNo, portNum);
    return status;
}

// Only the register window takes a port array: other cards answer 24 and nothing is written.
uint16_t kar_write_outport_array(uint16_t CardNo, uint32_t portNum, const uint32_t* values) {
    CardContext* c = card_ctx(CardNo);
    if (c == nullptr) return kBadCard;
    uint16_t status = kNotSupported;
    const std::optional<uint16_t> ports = register_ports(portNum);
    if (values == nullptr || !ports) {
        status = kBadArgument;
    } else if (bar2_output_write(*c)) {
        status = kOk;
        for (uint16_t p = 0; p < *ports; ++p) status = models::q9647_write_outport_bar2(CardNo, p, values[p]);
    }
    KAR_LOG(status, "kar_write_outport_array:CardNo:%d,portNum:%d", CardNo, portNum);
    return status;
}

// ---- masked, merged and timed outputs ----

uint16_t kar_write_outport_mask(uint16_t CardNo, uint32_t port, uint32_t mask, uint32_t state,
                                int32_t reverse_time_ms) {
    CardContext* c = card_ctx(CardNo);
    if (c == nullptr) return kBadCard;
    const uint16_t status = io::Io_WriteOutportMask(c, port, mask, state, reverse_time_ms);
    KAR_LOG(status, "kar_write_outport_mask:CardNo:%d,port:%d,mask:%d,state:%d,reverse_time_ms:%d", CardNo, port, mask,
            state, reverse_time_ms);
    return status;
}

uint16_t kar_write_outport_16X(uint16_t CardNo, uint16_t portno, uint32_t value) {
    if (card_ctx(CardNo) == nullptr) return kBadCard;
    return models::q7216_write_outport_16X(CardNo, portno, value);
}

uint16_t kar_IO_TurnOutDelay(uint16_t CardNo, uint16_t bitno, int32_t reverse_time) {
    CardContext* c = card_ctx(CardNo);
    if (c == nullptr) return kBadCard;
    uint16_t status = kBadArgument;
    uint16_t b = bitno;
    if (bitno <= kPulseBitMax && (newer_set(*c) || older_bit(bitno, &b)))
        status = models::q7216_IO_TurnOutDelay(CardNo, b, reverse_time);
    KAR_LOG(status, "kar_IO_TurnOutDelay:CardNo:%d,bitno:%d,reverse_time:%d", CardNo, bitno, reverse_time);
    return status;
}

// The older command set only; the time in seconds goes to the card in ms.
uint16_t kar_reverse_outbit(uint16_t CardNo, uint16_t bitno, double reverse_time) {
    CardContext* c = card_ctx(CardNo);
    if (c == nullptr) return kBadCard;
    int32_t ms = 0;
    uint16_t b = 0;
    uint16_t status = kNotSupported;
    if (!newer_set(*c)) {
        if (bitno > kPulseBitMax || !(reverse_time >= 0.0) ||
            !mh::platform::checked_trunc<int32_t>(reverse_time * 1000.0, &ms) || !older_bit(bitno, &b))
            status = kBadArgument;
        else status = models::q7216_IO_TurnOutDelay(CardNo, b, ms);
    }
    KAR_LOG(status, "kar_reverse_outbit:CardNo:%d,bitno:%d,reverse_time:%f", CardNo, bitno, reverse_time);
    return status;
}

// ---- virtual inputs ----

uint16_t kar_read_inbit_virtual(uint16_t CardNo, uint16_t bitno) {
    CardContext* c = card_ctx(CardNo);
    if (c == nullptr) return kBadCard;
    if (newer_set(*c)) return models::q9623_read_inbit_virtual(CardNo, bitno);
    const std::optional<uint16_t> b = mh::wire::checked_field<uint16_t>(bitno + kVirtualInputBase);
    return b ? models::q7216_read_inbit(CardNo, *b) : kBadArgument;
}
