// A connection record whose transport is the fuzzer: every frame the library sends is answered
// at once by feeding the receive state machine the bytes the fuzzer chose, exactly as the
// receive thread of a real link would. No socket and no thread is involved, and the reply
// time-out is 0, so an input that yields no matching reply ends the request at once.
#pragma once

#include <stdlib.h>

#include <cstddef>
#include <cstdint>
#include <vector>

#include "link/connect.h"
#include "link/crc.h"

namespace fuzzlink {

using namespace mh::link;

// What the peer answers to the next frame.
struct PeerReply {
    const uint8_t* bytes = nullptr;
    size_t size = 0;
    // True: the bytes are a function-70 payload, framed (id 8, function 70, CRC) with the
    // request's command id echoed. False: the bytes go on the wire as they are.
    bool framed = true;
};

inline PeerReply g_reply;

inline uint16_t answer(ModbusMContext& ctx, const uint8_t* frame, uint32_t length) {
    if (!g_reply.framed || length < 6) {
        ModbusM_ParseBytes(ctx, g_reply.bytes, g_reply.size);
        return 0;
    }
    std::vector<uint8_t> out = {modbus::kSlaveId, modbus::kCommand};
    out.insert(out.end(), g_reply.bytes, g_reply.bytes + g_reply.size);
    // A payload of at least 4 bytes echoes the command id, so the reply is taken.
    if (out.size() >= 6) {
        out[4] = frame[4];
        out[5] = frame[5];
    }
    const uint16_t crc = crc16_modbus(out.data(), out.size());
    out.push_back(static_cast<uint8_t>(crc));
    out.push_back(static_cast<uint8_t>(crc >> 8));
    ModbusM_ParseBytes(ctx, out.data(), out.size());
    return 0;
}

// Makes record `connect_no` an open link of the given TCP port (502 a controller, else a card).
inline void open_fake(uint16_t connect_no, int32_t tcp_port) {
    ModbusMConnect& rec = g_aModbusMConnect[connect_no];
    ModbusM_Init(rec.m_ctx, kLinkTypeTcp, answer, nullptr, &rec);
    rec.m_nTcpPort = tcp_port;
    rec.m_nReplyTimeoutMs = 0;
    rec.m_dwMagic = kConnectMagic;
}

// Every dropped byte writes a diagnostic line; a drive folder that cannot exist keeps the run
// from filling a log file.
inline void quiet_logs() { setenv("MOTIONHOST_DRIVE_C", "/dev/null", 1); }

inline void check(bool ok) {
    if (!ok) __builtin_trap();
}

}  // namespace fuzzlink
