// Request assembly, framing and the function handlers of the slave. No OS calls: the clock and
// the reply's way out come with the context.
#include <cstring>

#include "link/crc.h"
#include "modbus_slave/modbus_slave.h"

namespace mh::modbus_slave {

namespace {

uint16_t be16(const uint8_t* p) { return static_cast<uint16_t>(p[0] << 8 | p[1]); }
void put_be16(uint8_t* p, uint16_t v) {
    p[0] = static_cast<uint8_t>(v >> 8);
    p[1] = static_cast<uint8_t>(v & 0xFF);
}

bool is_read_write_1_to_6(uint8_t fn) { return fn >= kFnReadCoils && fn <= kFnWriteRegister; }
bool is_write_multiple(uint8_t fn) { return fn == kFnWriteCoils || fn == kFnWriteRegisters; }

bool addressed_to_us(const ModbusSProtocol& p) {
    return p.m_abyRequest[0] == p.m_byOwnId || p.m_abyRequest[0] == kDefaultSlaveId;
}

// Drops whatever of a request has arrived; the framing of the connection stays.
void drop_partial(ModbusSProtocol& p) {
    p.m_dwReqPos = 0;
    p.m_dwReqExpected = 0;
    p.m_dwMbapCount = 0;
    p.m_dwProbeCount = 0;
}

// ---- Function handlers ----
// Each reads the request (id, function, address at 2-3, quantity or value at 4-5, byte count at
// 6, data from 7) and writes the function data of its reply to `out`: its length, or 0 with
// *exception set.

uint32_t ModbusS_ReadCoils(ModbusSProtocol& p, uint8_t* out, uint8_t* exception) {
    const uint16_t address = be16(p.m_abyRequest + 2);
    const uint16_t quantity = be16(p.m_abyRequest + 4);
    if (quantity > kMaxReadCoils) {
        *exception = kExDeviceFailure;
        return 0;
    }
    const uint32_t bytes = (quantity + 7u) / 8u;
    out[0] = kFnReadCoils;
    out[1] = static_cast<uint8_t>(bytes);
    std::memset(out + 2, 0, bytes);
    for (uint32_t i = 0; i < quantity; ++i) {
        uint8_t coil = 0;
        if (p.m_pfnGetCoil(static_cast<uint16_t>(address + i), &coil) != 0) {
            *exception = kExIllegalAddress;
            return 0;
        }
        if (coil) out[2 + i / 8u] = static_cast<uint8_t>(out[2 + i / 8u] | (1u << (i % 8u)));
    }
    return 2 + bytes;
}

uint32_t ModbusS_ReadRegisters(ModbusSProtocol& p, uint8_t* out, uint8_t* exception) {
    const uint16_t address = be16(p.m_abyRequest + 2);
    const uint16_t quantity = be16(p.m_abyRequest + 4);
    if (quantity > kMaxReadRegisters) {
        *exception = kExDeviceFailure;
        return 0;
    }
    out[0] = kFnReadRegisters;
    out[1] = static_cast<uint8_t>(2u * quantity);
    for (uint32_t i = 0; i < quantity; ++i) {
        uint16_t value = 0;
        if (p.m_pfnGetRegister(static_cast<uint16_t>(address + i), &value) != 0) {
            *exception = kExIllegalAddress;
            return 0;
        }
        put_be16(out + 2 + 2 * i, value);
    }
    return 2 + 2u * quantity;
}

uint32_t ModbusS_WriteCoil(ModbusSProtocol& p, uint8_t* out, uint8_t* exception) {
    // Any non-zero high byte switches the coil on; the reply echoes that byte and a zero.
    if (p.m_pfnSetCoil(be16(p.m_abyRequest + 2), p.m_abyRequest[4] != 0) != 0) {
        *exception = kExIllegalAddress;
        return 0;
    }
    out[0] = kFnWriteCoil;
    std::memcpy(out + 1, p.m_abyRequest + 2, 3);
    out[4] = 0;
    return 5;
}

uint32_t ModbusS_WriteRegister(ModbusSProtocol& p, uint8_t* out, uint8_t* exception) {
    if (p.m_pfnSetRegister(be16(p.m_abyRequest + 2), be16(p.m_abyRequest + 4)) != 0) {
        *exception = kExIllegalAddress;
        return 0;
    }
    std::memcpy(out, p.m_abyRequest + 1, 5);
    return 5;
}

// Functions 15 and 16: the byte count must equal what the quantity needs (else exception 3 and
// nothing written); `write_one(address, i, data)` stores item i; the reply echoes address and
// quantity.
template <class WriteOne>
uint32_t write_multiple(ModbusSProtocol& p, uint32_t bytes_needed, uint8_t* out, uint8_t* exception,
                        WriteOne write_one) {
    const uint16_t address = be16(p.m_abyRequest + 2);
    const uint16_t quantity = be16(p.m_abyRequest + 4);
    if (p.m_abyRequest[6] != bytes_needed) {
        *exception = kExIllegalValue;
        return 0;
    }
    for (uint32_t i = 0; i < quantity; ++i) {
        if (write_one(static_cast<uint16_t>(address + i), i, p.m_abyRequest + 7) != 0) {
            *exception = kExIllegalAddress;
            return 0;
        }
    }
    std::memcpy(out, p.m_abyRequest + 1, 5);
    return 5;
}

uint32_t ModbusS_WriteCoils(ModbusSProtocol& p, uint8_t* out, uint8_t* exception) {
    const uint32_t quantity = be16(p.m_abyRequest + 4);
    return write_multiple(p, (quantity + 7u) / 8u, out, exception,
                          [&p](uint16_t address, uint32_t i, const uint8_t* data) {
                              return p.m_pfnSetCoil(address, ((data[i / 8u] >> (i % 8u)) & 1u) != 0);
                          });
}

uint32_t ModbusS_WriteRegisters(ModbusSProtocol& p, uint8_t* out, uint8_t* exception) {
    const uint32_t quantity = be16(p.m_abyRequest + 4);
    return write_multiple(p, 2u * quantity, out, exception, [&p](uint16_t address, uint32_t i, const uint8_t* data) {
        return p.m_pfnSetRegister(address, be16(data + 2 * i));
    });
}

uint32_t ModbusS_ExceptionReply(uint8_t function, uint8_t code, uint8_t* out) {
    out[0] = static_cast<uint8_t>(function | 0x80);
    out[1] = code;
    return 2;
}

// The function data starts here in the reply buffer, behind the room for an MBAP header.
constexpr uint32_t kPduOffset = 7;

// Frames the function data at kPduOffset and sends it: the request's id first, then the data,
// then the CRC (RTU) or behind the request's transaction and protocol id and the length (MBAP).
void send_reply(ModbusSProtocol& p, uint32_t pdu_length) {
    uint8_t* r = p.m_abyReply;
    uint32_t length;
    if (p.m_framing == ModbusSFraming::kMbap) {
        std::memcpy(r, p.m_abyMbapHeader, 4);
        put_be16(r + 4, static_cast<uint16_t>(1 + pdu_length));
        r[6] = p.m_abyRequest[0];
        length = kPduOffset + pdu_length;
    } else {
        std::memmove(r + 1, r + kPduOffset, pdu_length);
        r[0] = p.m_abyRequest[0];
        const uint16_t crc = ModbusS_Crc16(r, 1 + pdu_length);
        r[1 + pdu_length] = static_cast<uint8_t>(crc >> 8);
        r[2 + pdu_length] = static_cast<uint8_t>(crc & 0xFF);
        length = 3 + pdu_length;
    }
    if (p.m_pfnSendReply != nullptr) p.m_pfnSendReply(p, r, length);
}

// Runs the handler of a complete request and sends its reply; functions outside 1 to 6, 15
// and 16 get none.
void serve(ModbusSProtocol& p) {
    const uint8_t fn = p.m_abyRequest[1];
    uint8_t* out = p.m_abyReply + kPduOffset;
    uint8_t exception = 0;
    uint32_t length = 0;
    switch (fn) {
        case kFnReadCoils: length = ModbusS_ReadCoils(p, out, &exception); break;
        case kFnReadRegisters: length = ModbusS_ReadRegisters(p, out, &exception); break;
        case kFnWriteCoil: length = ModbusS_WriteCoil(p, out, &exception); break;
        case kFnWriteRegister: length = ModbusS_WriteRegister(p, out, &exception); break;
        case kFnWriteCoils: length = ModbusS_WriteCoils(p, out, &exception); break;
        case kFnWriteRegisters: length = ModbusS_WriteRegisters(p, out, &exception); break;
        case kFnReadDiscreteInputs:
        case kFnReadInputRegisters: exception = kExIllegalFunction; break;
        default: return;
    }
    if (exception != 0) length = ModbusS_ExceptionReply(fn, exception, out);
    send_reply(p, length);
}

// ---- RTU framing: id, function, fields, CRC low byte first ----

void complete_rtu(ModbusSProtocol& p) {
    const uint32_t n = p.m_dwReqPos;
    const uint16_t crc = ModbusS_Crc16(p.m_abyRequest, n - 2);
    const bool crc_ok = p.m_abyRequest[n - 2] == (crc >> 8) && p.m_abyRequest[n - 1] == (crc & 0xFF);
    if (addressed_to_us(p) && crc_ok) serve(p);
    drop_partial(p);
}

void rtu_byte(ModbusSProtocol& p, uint8_t byte) {
    if (p.m_dwReqPos == 0) {
        if (byte == 0) return;  // no request starts with id 0
        p.m_abyRequest[0] = byte;
        p.m_dwReqExpected = 0;
        p.m_dwReqPos = 1;
        return;
    }
    if (p.m_dwReqPos == 1) {
        if (is_read_write_1_to_6(byte)) {
            p.m_dwReqExpected = 8;
        } else if (is_write_multiple(byte)) {
            p.m_dwReqExpected = 0;  // known once the byte count is in
        } else {
            drop_partial(p);
            return;
        }
    }
    p.m_abyRequest[p.m_dwReqPos++] = byte;
    if (p.m_dwReqExpected == 0 && p.m_dwReqPos == 7) p.m_dwReqExpected = p.m_abyRequest[6] + 9u;
    if (p.m_dwReqPos == p.m_dwReqExpected) complete_rtu(p);
}

// ---- MBAP framing: transaction id, protocol id 0, length of what follows, unit id, PDU ----

void complete_mbap(ModbusSProtocol& p) {
    const uint32_t length = p.m_dwReqPos;  // from the unit id on
    const uint8_t fn = p.m_abyRequest[1];
    if (addressed_to_us(p)) {
        if (is_read_write_1_to_6(fn)) {
            if (length == 6) serve(p);
        } else if (is_write_multiple(fn)) {
            // The length must carry exactly the byte count's data; anything else writes nothing.
            if (length >= 7 && length == 7u + p.m_abyRequest[6]) {
                serve(p);
            } else {
                send_reply(p, ModbusS_ExceptionReply(fn, kExIllegalValue, p.m_abyReply + kPduOffset));
            }
        }
    }
    drop_partial(p);
}

ModbusSParse mbap_byte(ModbusSProtocol& p, uint8_t byte) {
    if (p.m_dwMbapCount < 7) {
        p.m_abyMbapHeader[p.m_dwMbapCount++] = byte;
        if (p.m_dwMbapCount == 6) {
            const uint16_t length = be16(p.m_abyMbapHeader + 4);
            if (be16(p.m_abyMbapHeader + 2) != 0 || length < 2 || length > kMbapMaxLength) {
                drop_partial(p);
                return ModbusSParse::kClose;  // nothing after this can be framed
            }
        } else if (p.m_dwMbapCount == 7) {
            p.m_abyRequest[0] = byte;
            p.m_dwReqPos = 1;
            p.m_dwReqExpected = be16(p.m_abyMbapHeader + 4);
        }
        return ModbusSParse::kContinue;
    }
    p.m_abyRequest[p.m_dwReqPos++] = byte;
    if (p.m_dwReqPos >= p.m_dwReqExpected) complete_mbap(p);
    return ModbusSParse::kContinue;
}

// A connection's first eight bytes read as an MBAP header with a function that fits its length,
// addressed to us, and not as an RTU request of functions 1 to 6 with a good CRC.
bool probe_is_mbap(const ModbusSProtocol& p) {
    const uint8_t* b = p.m_abyProbe;
    const uint16_t length = be16(b + 4);
    const uint8_t fn = b[7];
    const bool length_fits =
        (is_read_write_1_to_6(fn) && length == 6) || (is_write_multiple(fn) && length >= 8 && length <= kMbapMaxLength);
    const bool unit_ok = b[6] == p.m_byOwnId || b[6] == kDefaultSlaveId;
    const uint16_t crc = ModbusS_Crc16(b, 6);
    const bool rtu = is_read_write_1_to_6(b[1]) && b[6] == (crc >> 8) && b[7] == (crc & 0xFF);
    return be16(b + 2) == 0 && length_fits && unit_ok && !rtu;
}

// The whole RTU frame a held function 15 or 16 announces: id, function, address, quantity,
// byte count, the data and the CRC.
uint32_t probe_rtu_length(const ModbusSProtocol& p) { return 9u + p.m_abyProbe[6]; }

// Replays the held bytes under the framing now chosen.
ModbusSParse decide_framing(ModbusSProtocol& p, ModbusSFraming framing) {
    p.m_framing = framing;
    uint8_t held[sizeof p.m_abyProbe];
    const uint32_t n = p.m_dwProbeCount;
    std::memcpy(held, p.m_abyProbe, n);
    p.m_dwProbeCount = 0;
    for (uint32_t i = 0; i < n; ++i)
        if (ModbusS_ParseByte(p, held[i]) == ModbusSParse::kClose) return ModbusSParse::kClose;
    return ModbusSParse::kContinue;
}

// The first eight bytes decide, unless they read both as an MBAP header and as the start of an
// RTU request of function 15 or 16: then the bytes are held until the RTU frame is whole, and a
// good CRC makes the connection RTU. A chunk that ends with the MBAP request whole decides for
// MBAP (see probe_chunk_end), since its client waits for the reply.
ModbusSParse probe_byte(ModbusSProtocol& p, uint8_t byte) {
    if (p.m_dwProbeCount == 0 && byte == 0) {
        p.m_framing = ModbusSFraming::kMbap;  // no RTU request starts with id 0
        return mbap_byte(p, byte);
    }
    p.m_abyProbe[p.m_dwProbeCount++] = byte;
    if (p.m_dwProbeCount < kProbeHeader) return ModbusSParse::kContinue;
    if (!probe_is_mbap(p)) return decide_framing(p, ModbusSFraming::kRtu);
    if (!is_write_multiple(p.m_abyProbe[1])) return decide_framing(p, ModbusSFraming::kMbap);
    const uint32_t rtu_length = probe_rtu_length(p);
    if (p.m_dwProbeCount < rtu_length) return ModbusSParse::kContinue;
    const uint16_t crc = ModbusS_Crc16(p.m_abyProbe, rtu_length - 2);
    const bool crc_ok = p.m_abyProbe[rtu_length - 2] == (crc >> 8) && p.m_abyProbe[rtu_length - 1] == (crc & 0xFF);
    return decide_framing(p, crc_ok ? ModbusSFraming::kRtu : ModbusSFraming::kMbap);
}

// At the end of a chunk: held bytes that carry a whole MBAP request are MBAP.
ModbusSParse probe_chunk_end(ModbusSProtocol& p) {
    if (p.m_framing != ModbusSFraming::kUndecided || p.m_dwProbeCount < kProbeHeader) return ModbusSParse::kContinue;
    if (p.m_dwProbeCount < 6u + be16(p.m_abyProbe + 4)) return ModbusSParse::kContinue;
    return decide_framing(p, ModbusSFraming::kMbap);
}

}  // namespace

uint16_t ModbusS_Crc16(const uint8_t* bytes, size_t length) {
    const uint16_t crc = link::crc16_modbus_full(bytes, length);
    return static_cast<uint16_t>((crc & 0xFF) << 8 | crc >> 8);
}

void ModbusS_RxStart(ModbusSProtocol& p) {
    ModbusSContext& ctx = *p.m_pOwner;
    ctx.m_dwFrameTick = ctx.m_pfnNow();
    ctx.m_dwFrameTimeoutMs = p.m_dwFrameTimeoutCfgMs != 0 ? p.m_dwFrameTimeoutCfgMs : kStaleChunkMs;
}

bool ModbusS_RxStale(ModbusSProtocol& p) {
    const ModbusSContext& ctx = *p.m_pOwner;
    return static_cast<uint32_t>(ctx.m_pfnNow() - ctx.m_dwFrameTick) >= ctx.m_dwFrameTimeoutMs;
}

void ModbusS_ResetRequest(ModbusSProtocol& p) {
    drop_partial(p);
    p.m_framing = p.m_byLink == kLinkTcp ? ModbusSFraming::kUndecided : ModbusSFraming::kRtu;
    if (p.m_pOwner != nullptr) p.m_pOwner->m_bSendFailed = 0;
}

void ModbusS_InitContext(ModbusSContext& ctx, uint8_t slave_id, uint8_t link, int32_t port_sel,
                         uint32_t frame_timeout_cfg_ms, ModbusSSendFn send, ModbusSClockFn now) {
    ctx = ModbusSContext{};
    ctx.m_nPortSel = port_sel;
    ctx.m_pfnNow = now;
    ModbusSProtocol& p = ctx.m_proto;
    p.m_byOwnId = slave_id != 0 ? slave_id : kDefaultSlaveId;
    p.m_dwFrameTimeoutCfgMs = frame_timeout_cfg_ms;
    p.m_byLink = link;
    p.m_pfnSendReply = send;
    p.m_pfnFrameStart = ModbusS_RxStart;
    p.m_pfnFrameStale = ModbusS_RxStale;
    p.m_pfnSetCoil = ModbusS_SetCoil;
    p.m_pfnGetCoil = ModbusS_GetCoil;
    p.m_pfnSetRegister = ModbusS_SetRegister;
    p.m_pfnGetRegister = ModbusS_GetRegister;
    p.m_pOwner = &ctx;
    ModbusS_ResetRequest(p);
}

ModbusSParse ModbusS_ParseByte(ModbusSProtocol& p, uint8_t byte) {
    switch (p.m_framing) {
        case ModbusSFraming::kRtu: rtu_byte(p, byte); return ModbusSParse::kContinue;
        case ModbusSFraming::kMbap: return mbap_byte(p, byte);
        case ModbusSFraming::kUndecided: break;
    }
    return probe_byte(p, byte);
}

ModbusSParse ModbusS_FeedChunk(ModbusSContext& ctx, const uint8_t* bytes, size_t length) {
    ModbusSProtocol& p = ctx.m_proto;
    if (p.m_pfnFrameStale != nullptr && p.m_pfnFrameStale(p)) drop_partial(p);
    if (p.m_pfnFrameStart != nullptr) p.m_pfnFrameStart(p);
    for (size_t i = 0; i < length; ++i) {
        if (ModbusS_ParseByte(p, bytes[i]) == ModbusSParse::kClose || ctx.m_bSendFailed) return ModbusSParse::kClose;
    }
    if (probe_chunk_end(p) == ModbusSParse::kClose) return ModbusSParse::kClose;
    return ctx.m_bSendFailed ? ModbusSParse::kClose : ModbusSParse::kContinue;
}

}  // namespace mh::modbus_slave
