// Feeds arbitrary bytes to the Modbus master's receive state machine, with the context in the
// states it meets in service: nothing waiting, or one of the exchanges waiting for its reply
// (the bytes arrive while it waits), or a reply already taken.
//
// Input: byte 0 selects the state, bytes 1-2 a quantity or command id, the rest is the stream.
// Output buffers are sized exactly, so any copy beyond what a caller asked for is caught.
#include <stdlib.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "link/modbus_master.h"

using namespace mh::link;

namespace {

struct Input {
    const uint8_t* stream;
    size_t size;
};

void check(bool ok) {
    if (!ok) __builtin_trap();
}

uint16_t feed_on_send(ModbusMContext& ctx, const uint8_t*, uint32_t) {
    const auto* in = static_cast<const Input*>(ctx.m_pConnect);
    ModbusM_ParseBytes(ctx, in->stream, in->size);
    return 0;
}

uint16_t upload(ModbusMContext&, const uint8_t* payload, uint32_t length) {
    check(length >= kNetHeaderLength && length <= kNetReplyMax);
    check((payload[0] | (payload[1] << 8)) == static_cast<int>(length));
    return 0;
}

void check_context(const ModbusMContext& ctx) {
    check(ctx.m_dwRxPos < modbus::kRxBufferSize);
    check(ctx.m_dwRxExpected <= modbus::kFrameMax);
    check(ctx.m_dwRxLength <= modbus::kFrameMax);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // Every dropped byte writes a diagnostic line; a drive folder that cannot exist keeps the
    // run from filling a log file.
    setenv("MOTIONHOST_DRIVE_C", "/dev/null", 1);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 3) return 0;
    static auto* ctx = new ModbusMContext;
    Input in{data + 3, size - 3};
    ModbusM_Init(*ctx, kLinkTypeTcp, feed_on_send, upload, &in);
    const uint16_t param = static_cast<uint16_t>(data[1] | (data[2] << 8));
    const uint32_t timeout = 0;  // the stream has been fed when the wait starts

    switch (data[0] % 8) {
        case 0:  // nothing waits
            ModbusM_ParseBytes(*ctx, in.stream, in.size);
            break;
        case 1: {
            const uint16_t quantity = param % 2100;
            std::vector<uint8_t> bits((quantity + 7) / 8);
            ModbusM_ReadCoils(*ctx, 0, quantity, bits.data(), timeout);
            break;
        }
        case 2: {
            const uint16_t quantity = param % 200;
            std::vector<int16_t> regs(quantity);
            ModbusM_ReadRegisters(*ctx, 0, quantity, regs.data(), timeout);
            break;
        }
        case 3: {
            const uint16_t quantity = param % 2000;
            std::vector<uint8_t> bits((quantity + 7) / 8, 0x55);
            ModbusM_WriteCoils(*ctx, 0, quantity, bits.data(), timeout);
            break;
        }
        case 4: {
            const uint16_t quantity = param % 130;
            std::vector<uint16_t> regs(quantity, 0x1234);
            ModbusM_WriteRegisters(*ctx, 0, quantity, regs.data(), timeout);
            break;
        }
        case 5:
        case 6: {
            // The command id is the parameter; the reply must echo it.
            auto cmd = std::make_unique<NetCommand>();
            cmd->m_wNetLength = static_cast<uint16_t>(kNetHeaderLength + (data[0] >> 3));
            cmd->m_wNetCmdId = param;
            auto reply = std::make_unique<NetReply>();
            if (ModbusM_SendCommand(*ctx, cmd.get(), reply.get(), timeout) == 0) {
                check(reply->m_wNetReplyCmdId == param);
                check(reply->m_wNetReplyLength >= kNetHeaderLength && reply->m_wNetReplyLength <= kNetReplyMax);
            }
            break;
        }
        case 7: {
            // A reply has been taken and the request has not yet looked at it: later frames must
            // leave it alone.
            ModbusM_BuildRead(*ctx, modbus::kReadHoldingRegisters, 0, 1);
            ModbusM_ArmReply(*ctx);
            const uint8_t taken[] = {8, 3, 2, 0xAB, 0xCD};
            std::memcpy(ctx->m_abyRxFrame, taken, sizeof taken);
            ctx->m_dwRxLength = sizeof taken;
            ctx->m_bReplyReady = 1;
            ModbusM_ParseBytes(*ctx, in.stream, in.size);
            check(ctx->m_dwRxLength == sizeof taken && std::memcmp(ctx->m_abyRxFrame, taken, sizeof taken) == 0);
            check(ModbusM_WaitReceive(*ctx, 0) == 0);
            break;
        }
    }
    check_context(*ctx);
    check(ctx->m_bWaiting == 0 && ctx->m_bReplyReady == 0);
    return 0;
}
