// Feeds arbitrary bytes to the PC-side Modbus slave's request parser, as a TCP client (framing
// decided by the stream) and as a serial port, on a fake clock, capturing every reply.
//
// Input: byte 0 picks the port kind (bit 0) and the own id (bits 1-7); then records of one
// control byte (low 5 bits + 1: chunk length; high 3 bits: clock step, 7 meaning past the stale
// time-out) followed by that many stream bytes.
#include <cstdint>
#include <cstring>

#include "link/crc.h"
#include "modbus_slave/modbus_slave.h"

using namespace mh::modbus_slave;

namespace {

uint32_t g_now = 0;
uint32_t fake_now() { return g_now; }

void check(bool ok) {
    if (!ok) __builtin_trap();
}

// Every reply is a whole frame: RTU with a good CRC, MBAP with a length that matches.
uint16_t check_reply(ModbusSProtocol& p, const uint8_t* bytes, uint32_t length) {
    check(length >= 5 && length <= kFrameBuffer);
    if (p.m_framing == ModbusSFraming::kMbap) {
        check(length >= 9 && length <= 7 + 257);
        check(bytes[2] == 0 && bytes[3] == 0);
        check(static_cast<uint32_t>(bytes[4] << 8 | bytes[5]) == length - 6);
    } else {
        check(length <= 3 + 257);
        const uint16_t crc = mh::link::crc16_modbus_full(bytes, length - 2);
        check(bytes[length - 2] == (crc & 0xFF) && bytes[length - 1] == (crc >> 8));
    }
    const uint8_t id = p.m_framing == ModbusSFraming::kMbap ? bytes[6] : bytes[0];
    check(id == p.m_byOwnId || id == kDefaultSlaveId);
    return 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    static auto* ctx = new ModbusSContext;
    const bool tcp = (data[0] & 1) != 0;
    ModbusS_InitContext(*ctx, static_cast<uint8_t>(data[0] >> 1), tcp ? kLinkTcp : kLinkSerial,
                        tcp ? kPortTcp : kPortCom1, tcp ? 0 : kStaleChunkMs, check_reply, fake_now);
    g_now = 0;
    size_t pos = 1;
    while (pos < size) {
        const uint8_t control = data[pos++];
        const size_t chunk = (control & 0x1F) + 1u;
        const uint32_t step = control >> 5;
        g_now += step == 7 ? kStaleChunkMs : step * 100u;
        const size_t n = chunk < size - pos ? chunk : size - pos;
        const ModbusSParse r = ModbusS_FeedChunk(*ctx, data + pos, n);
        pos += n;
        const ModbusSProtocol& p = ctx->m_proto;
        check(p.m_dwReqPos < kFrameBuffer && p.m_dwMbapCount <= 7 && p.m_dwProbeCount < kProbeBytes);
        check(p.m_dwReqExpected <= kMbapMaxLength + 2);
        if (r == ModbusSParse::kClose) {
            check(tcp);
            ModbusS_ResetRequest(ctx->m_proto);  // the server accepts the next client
        }
    }
    return 0;
}
