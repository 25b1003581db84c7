#include "link/modbus_master.h"

#include <algorithm>
#include <chrono>
#include <cstring>

#include "link/crc.h"
#include "link/log.h"
#include "link/status.h"
#include "platform/clock.h"
#include "platform/sync.h"
#include "wire/bytes.h"

namespace mh::link {

std::atomic<uint16_t> g_wNetSeq{0};

namespace {

using modbus::kAutoUpload;
using modbus::kCommand;
using modbus::kExceptionFlag;
using modbus::kFrameMax;
using modbus::kMaxWriteCoils;
using modbus::kPayloadOverhead;
using modbus::kReadCoils;
using modbus::kReadHoldingRegisters;
using modbus::kReadInputRegisters;
using modbus::kRxBufferSize;
using modbus::kSlaveId;
using modbus::kWriteMultipleCoils;
using modbus::kWriteMultipleRegisters;
using modbus::kWriteSingleCoil;
using modbus::kWriteSingleRegister;

constexpr uint32_t kWaitForever = 0xFFFFFFFFu;

// Lays one request frame into the context through the shared byte writer: id and function
// first, the CRC last. Every put is bounded by the frame buffer; an overflow makes finish()
// refuse the frame.
class FrameWriter {
public:
    FrameWriter(ModbusMContext& ctx, uint8_t function) : ctx_(ctx), frame_(ctx.m_abyTxFrame, kFrameMax), out_(frame_) {
        out_.u8(ctx.m_bySlaveId).u8(function);
    }

    void u8(uint8_t v) { out_.u8(v); }
    void be16(uint16_t v) { out_.u16be(v); }
    void bytes(const uint8_t* p, uint32_t n) { out_.bytes(p, n); }
    uint32_t length() const { return static_cast<uint32_t>(out_.size()); }
    // Overwrites a little-endian word already laid at `off` of the frame.
    void patch_u16(size_t off, uint16_t v) { frame_.u16(off, v); }

    // Appends the CRC (FF FF past 128 checked bytes, low byte first) and publishes the length.
    uint16_t finish() {
        out_.u16(crc16_modbus(ctx_.m_abyTxFrame, length()));
        if (!out_.ok()) {
            ctx_.m_dwTxLength = 0;
            return status::kRequestTooLong;
        }
        ctx_.m_dwTxLength = length();
        return status::kOk;
    }

private:
    ModbusMContext& ctx_;
    wire::ByteWriter frame_;
    wire::Appender out_;
};

uint16_t le16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }

void disarm_locked(ModbusMContext& ctx) {
    ctx.m_bWaiting = 0;
    ctx.m_bReplyReady.store(0, std::memory_order_relaxed);
    ctx.m_bAborted.store(0, std::memory_order_relaxed);
    ctx.m_bSleeping = 0;
}

// Frame offset of the sequence number a function-70 request carries and its reply echoes.
constexpr uint32_t kSeqOffset = 6;

// Remembers the sequence number of a function-70 request that ended without its reply; the
// oldest is forgotten when every slot is taken.
void note_late_locked(ModbusMContext& ctx, uint16_t seq) {
    auto& slots = ctx.m_awLateSeq;
    if (ctx.m_byLateCount == slots.size()) {
        std::copy(slots.begin() + 1, slots.end(), slots.begin());
        --ctx.m_byLateCount;
    }
    slots[ctx.m_byLateCount++] = seq;
}

// True when a function-70 frame echoes the sequence number of a request that gave up: that
// request's late reply. The number is forgotten, as only one reply answers it.
bool take_late_locked(ModbusMContext& ctx, const uint8_t* frame) {
    if (frame[1] != kCommand || ctx.m_byLateCount == 0) return false;
    const uint16_t seq = le16(frame + kSeqOffset);
    const auto begin = ctx.m_awLateSeq.begin();
    const auto end = begin + ctx.m_byLateCount;
    const auto found = std::find(begin, end, seq);
    if (found == end) return false;
    std::copy(found + 1, end, found);
    --ctx.m_byLateCount;
    return true;
}

bool wait_ended(const ModbusMContext& ctx) {
    return ctx.m_bReplyReady.load(std::memory_order_acquire) || ctx.m_bAborted.load(std::memory_order_acquire);
}

// Reads the link on the requesting thread until the wait ends, the time-out passes or the peer
// has gone (no reply can come then: the request ends as one without a reply).
void read_until_reply(ModbusMContext& ctx, uint32_t timeout_ms) {
    const uint64_t start = platform::perf_counter_ns();
    const uint64_t limit_ns = uint64_t{timeout_ms} * 1'000'000u;
    for (;;) {
        if (wait_ended(ctx)) return;
        uint32_t slice = kWaitForever;
        if (timeout_ms != kWaitForever) {
            const uint64_t elapsed = platform::perf_counter_ns() - start;
            if (elapsed >= limit_ns) return;
            // Rounded up, so the last read does not end short of the time-out.
            slice = static_cast<uint32_t>((limit_ns - elapsed + 999'999u) / 1'000'000u);
        }
        if (ctx.m_pfnReceive(ctx, slice) < 0) return;
    }
}

// Sleeps until the link's receive path has taken the reply, the link closed or the time-out.
void sleep_until_reply(ModbusMContext& ctx, std::unique_lock<std::mutex>& lock, uint32_t timeout_ms) {
    const auto ended = [&ctx] { return wait_ended(ctx); };
    ctx.m_bSleeping = 1;
    if (timeout_ms == kWaitForever) ctx.m_replied.wait(lock, ended);
    else ctx.m_replied.wait_for(lock, std::chrono::milliseconds(timeout_ms), ended);
    ctx.m_bSleeping = 0;
}

// A complete frame is the reply of the waiting request when its function is the request's (or
// the request's exception form) and, for function 70, it echoes the request's command id. An
// exception frame carries no command id, so it never answers a function-70 request: it is
// dropped like any frame of another command, and that request ends by its time-out.
bool matches_request(const ModbusMContext& ctx, const uint8_t* frame) {
    const uint8_t function = frame[1];
    if (ctx.m_byWantFunction == kCommand) return function == kCommand && le16(frame + 4) == ctx.m_wWantCmdId;
    return function == ctx.m_byWantFunction || function == static_cast<uint8_t>(ctx.m_byWantFunction + kExceptionFlag);
}

void accept_frame(ModbusMContext& ctx) {
    const uint8_t* frame = ctx.m_abyRxBuffer;
    const uint32_t length = ctx.m_dwRxPos;

    const uint16_t received = le16(frame + length - 2);
    const uint16_t computed = crc16_modbus(frame, length - 2);
    if (received != computed) {
        write_diag_log("Receive package crc err!\n");
        write_diag_log("crc receive :0x%x!\n", received);
        write_diag_log("crc calculate :0x%x!\n", computed);
        return;
    }

    const uint8_t function = frame[1];
    if (function == kAutoUpload) {
        if (ctx.m_pfnAutoUpload) ctx.m_pfnAutoUpload(ctx, frame + 2, length - kPayloadOverhead);
        return;
    }

    {
        std::lock_guard lock(ctx.m_lock);
        // A late reply of the same command would match the request now waiting: the sequence
        // number it echoes tells it apart.
        const bool late = take_late_locked(ctx, frame);
        if (!ctx.m_bWaiting || ctx.m_bReplyReady)
            return;  // nothing waits for it (a heartbeat echo, a reply after its time-out)
        if (!late && matches_request(ctx, frame)) {
            std::memcpy(ctx.m_abyRxFrame, frame, length);
            ctx.m_dwRxLength = length;
            ctx.m_bReplyReady.store(1, std::memory_order_release);
            // A requester reading the link itself sees the flag by itself. Notified under the
            // lock: the requester may return and reuse the context at once.
            if (ctx.m_bSleeping) ctx.m_replied.notify_all();
            return;
        }
    }
    write_diag_log("receive unmatch message funid:%d\n", function);
}

// Takes in, unarmed, what has arrived since a request ended without its reply: a late reply
// is dropped here instead of being taken for the reply of the request about to go out.
void drain_late_reply(ModbusMContext& ctx) {
    if (!ctx.m_bDrainLate) return;
    ctx.m_bDrainLate = 0;
    if (ctx.m_pfnReceive)
        while (ctx.m_pfnReceive(ctx, 0) > 0) {}
}

// Sends the frame in m_abyTxFrame and waits for its reply.
uint16_t exchange(ModbusMContext& ctx, uint32_t timeout_ms) {
    drain_late_reply(ctx);
    ModbusM_ArmReply(ctx);
    const uint16_t sent = ctx.m_pfnSend ? ctx.m_pfnSend(ctx, ctx.m_abyTxFrame, ctx.m_dwTxLength) : status::kNoPort;
    if (sent != status::kOk) {
        std::lock_guard lock(ctx.m_lock);
        disarm_locked(ctx);
        return sent;
    }
    return ModbusM_WaitReceive(ctx, timeout_ms);
}

}  // namespace

void ModbusM_Init(ModbusMContext& ctx, uint8_t link_type, ModbusMSendFn send, ModbusMAutoUploadFn auto_upload,
                  void* connect) {
    std::lock_guard lock(ctx.m_lock);
    ctx.m_bySlaveId = kSlaveId;
    ctx.m_byLinkType = link_type;
    ctx.m_dwTxLength = 0;
    std::memset(ctx.m_abyTxFrame, 0, sizeof ctx.m_abyTxFrame);
    ctx.m_dwRxLength = 0;
    std::memset(ctx.m_abyRxFrame, 0, sizeof ctx.m_abyRxFrame);
    ctx.m_dwRxPos = 0;
    ctx.m_dwRxExpected = 0;
    std::memset(ctx.m_abyRxBuffer, 0, sizeof ctx.m_abyRxBuffer);
    ctx.m_pfnSend = send;
    ctx.m_pfnAutoUpload = auto_upload;
    ctx.m_pfnReceive = nullptr;
    ctx.m_bDrainLate = 0;
    ctx.m_pConnect = connect;
    disarm_locked(ctx);
    ctx.m_byWantFunction = 0;
    ctx.m_wWantCmdId = 0;
    ctx.m_byLateCount = 0;
}

uint16_t ModbusM_Crc16(const uint8_t* bytes, uint32_t length) { return crc16_modbus(bytes, length); }

uint16_t ModbusM_BuildRead(ModbusMContext& ctx, uint8_t function, uint16_t start, uint16_t quantity) {
    FrameWriter w(ctx, function);
    w.be16(start);
    w.be16(quantity);
    return w.finish();
}

uint16_t ModbusM_BuildWriteSingle(ModbusMContext& ctx, uint8_t function, uint16_t address, uint16_t value) {
    FrameWriter w(ctx, function);
    w.be16(address);
    w.be16(value);
    return w.finish();
}

uint16_t ModbusM_BuildWriteCoils(ModbusMContext& ctx, uint16_t start, uint16_t quantity, const uint8_t* bits) {
    if (quantity > kMaxWriteCoils) return status::kRequestTooLong;
    if (quantity > 0 && !bits) return status::kBadArgument;
    const uint32_t byte_count = (quantity + 7u) / 8u;
    FrameWriter w(ctx, kWriteMultipleCoils);
    w.be16(start);
    w.be16(quantity);
    w.u8(static_cast<uint8_t>(byte_count));
    w.bytes(bits, byte_count);
    return w.finish();
}

uint16_t ModbusM_BuildWriteRegisters(ModbusMContext& ctx, uint16_t start, uint16_t quantity, const uint16_t* values) {
    if (2u * quantity + 9u >= 256u) return status::kRequestTooLong;
    if (quantity > 0 && !values) return status::kBadArgument;
    FrameWriter w(ctx, kWriteMultipleRegisters);
    w.be16(start);
    w.be16(quantity);
    w.u8(static_cast<uint8_t>(2u * quantity));
    for (uint16_t i = 0; i < quantity; ++i) w.be16(values[i]);
    return w.finish();
}

namespace {

// A function-70 request from its header piece (length word first) and the bytes behind it.
// The length word counts both pieces; the frame carries the counter's current value as its
// sequence number, the caller's bytes are left alone.
uint16_t build_command(ModbusMContext& ctx, const uint8_t* head, uint32_t head_length, const uint8_t* body,
                       uint32_t body_length) {
    const uint16_t length = le16(head);
    if (length < kNetHeaderLength || length > kNetCommandMax || head_length < kNetHeaderLength ||
        head_length > length || length - head_length != body_length)
        return status::kRequestTooLong;
    FrameWriter w(ctx, kCommand);
    w.bytes(head, head_length);
    if (body_length > 0) w.bytes(body, body_length);
    const uint16_t seq = g_wNetSeq.fetch_add(1, std::memory_order_relaxed);
    w.patch_u16(2 + offsetof(NetCommand, m_wNetSeq), seq);
    return w.finish();
}

}  // namespace

uint16_t ModbusM_BuildCommand(ModbusMContext& ctx, const NetCommand& command) {
    const auto* bytes = reinterpret_cast<const uint8_t*>(&command);
    const uint16_t length = command.m_wNetLength;
    return build_command(ctx, bytes, length <= kNetCommandMax ? length : kNetHeaderLength, nullptr, 0);
}

void ModbusM_BuildHeartbeat(ModbusMContext& ctx) {
    static constexpr uint8_t kHeader[kNetHeaderLength] = {kNetHeaderLength, 0, 0, 0, 0, 0};
    FrameWriter w(ctx, kCommand);
    w.bytes(kHeader, sizeof kHeader);
    w.finish();
}

uint16_t ModbusM_BuildRawCommand(ModbusMContext& ctx, const uint8_t* payload, uint32_t length) {
    if (payload == nullptr || length < kNetHeaderLength || length > kNetCommandMax) return status::kRequestTooLong;
    FrameWriter w(ctx, kCommand);
    w.bytes(payload, length);
    return w.finish();
}

void ModbusM_ResetReceive(ModbusMContext& ctx) {
    ctx.m_dwRxPos = 0;
    ctx.m_dwRxExpected = 0;
}

void ModbusM_ParseByte(ModbusMContext& ctx, uint8_t byte) {
    uint8_t* buf = ctx.m_abyRxBuffer;

    if (ctx.m_dwRxPos == 0) {
        if (byte != ctx.m_bySlaveId && byte != kSlaveId) {
            write_diag_log("Receive err id:%d!\n", byte);
            return;
        }
        buf[0] = byte;
        ctx.m_dwRxExpected = 0;
        ctx.m_dwRxPos = 1;
        return;
    }

    if (ctx.m_dwRxPos == 1) {
        if ((byte >= kReadCoils && byte <= kReadInputRegisters) || byte == kCommand || byte == kAutoUpload) {
            ctx.m_dwRxExpected = 0;  // known from the byte count or the length word
        } else if (byte == kWriteSingleCoil || byte == kWriteSingleRegister || byte == kWriteMultipleCoils ||
                   byte == kWriteMultipleRegisters) {
            ctx.m_dwRxExpected = 8;
        } else if (byte > kExceptionFlag) {
            ctx.m_dwRxExpected = 5;
        } else {
            write_diag_log("Receive not support id!\n");
            ModbusM_ResetReceive(ctx);
            return;
        }
        buf[1] = byte;
        ctx.m_dwRxPos = 2;
        return;
    }

    // The expected length never exceeds the buffer (at most 2048, or 260 by byte count), so
    // this only guards the invariant.
    if (ctx.m_dwRxPos >= kRxBufferSize) {
        ModbusM_ResetReceive(ctx);
        return;
    }
    buf[ctx.m_dwRxPos++] = byte;

    if (ctx.m_dwRxExpected == 0) {
        const uint8_t function = buf[1];
        if (function <= kReadInputRegisters) {
            if (ctx.m_dwRxPos == 3) ctx.m_dwRxExpected = buf[2] + 5u;
        } else if (ctx.m_dwRxPos == 4) {  // function 70 or 71: the payload length word
            const uint16_t payload = le16(buf + 2);
            if (payload > kNetReplyMax) {
                write_diag_log("message too long!\n");
                ModbusM_ResetReceive(ctx);
                return;
            }
            if (payload < kNetHeaderLength) {
                write_diag_log("message too short!\n");
                ModbusM_ResetReceive(ctx);
                return;
            }
            ctx.m_dwRxExpected = payload + kPayloadOverhead;
        }
        if (ctx.m_dwRxExpected == 0) return;
    }

    if (ctx.m_dwRxPos < ctx.m_dwRxExpected) return;
    if (ctx.m_dwRxPos == ctx.m_dwRxExpected) accept_frame(ctx);
    ModbusM_ResetReceive(ctx);
}

void ModbusM_ParseBytes(ModbusMContext& ctx, const uint8_t* bytes, size_t length) {
    for (size_t i = 0; i < length; ++i) ModbusM_ParseByte(ctx, bytes[i]);
}

void ModbusM_ArmReply(ModbusMContext& ctx) {
    std::lock_guard lock(ctx.m_lock);
    disarm_locked(ctx);
    ctx.m_byWantFunction = ctx.m_abyTxFrame[1];
    ctx.m_wWantCmdId = ctx.m_abyTxFrame[1] == kCommand ? le16(ctx.m_abyTxFrame + 4) : 0;
    ctx.m_bWaiting = 1;
}

uint16_t ModbusM_WaitReceive(ModbusMContext& ctx, uint32_t timeout_ms) {
    if (ctx.m_pfnReceive) read_until_reply(ctx, timeout_ms);
    std::unique_lock lock(ctx.m_lock);
    if (!ctx.m_pfnReceive) sleep_until_reply(ctx, lock, timeout_ms);
    const bool ready = ctx.m_bReplyReady.load(std::memory_order_relaxed);
    const bool aborted = ctx.m_bAborted.load(std::memory_order_relaxed);
    const uint8_t function = ctx.m_byWantFunction;
    disarm_locked(ctx);
    // Noted before the lock is released, so a reply that comes from now on is known as late.
    if (!ready && !aborted && function == kCommand) note_late_locked(ctx, le16(ctx.m_abyTxFrame + kSeqOffset));
    lock.unlock();

    // From here on the receive path leaves m_abyRxFrame alone until the next request is armed.
    if (!ready && !aborted) {
        ctx.m_bDrainLate = 1;
        write_diag_log("start timer err!\n");
        return status::kNoReply;
    }
    if (!ready) {
        write_diag_log("ModbusM_WaitReceive timer out err\n");
        write_diag_log("functiond:%d!\n", function);
        return status::kWaitAborted;
    }
    if (ctx.m_abyRxFrame[1] == static_cast<uint8_t>(function + kExceptionFlag)) {
        write_diag_log("ack check err!\n");
        return status::exception(ctx.m_abyRxFrame[2]);
    }
    return status::kOk;
}

void ModbusM_Abort(ModbusMContext& ctx) {
    std::lock_guard lock(ctx.m_lock);
    if (!ctx.m_bWaiting) return;
    ctx.m_bAborted.store(1, std::memory_order_release);
    ctx.m_replied.notify_all();
}

uint16_t ModbusM_SendCommand(ModbusMContext& ctx, const NetCommand* command, NetReply* reply, uint32_t timeout_ms) {
    const auto* bytes = reinterpret_cast<const uint8_t*>(command);
    const uint16_t length = command ? command->m_wNetLength : 0;
    return ModbusM_SendCommandParts(ctx, bytes, length <= kNetCommandMax ? length : kNetHeaderLength, nullptr, 0, reply,
                                    timeout_ms);
}

uint16_t ModbusM_SendCommandParts(ModbusMContext& ctx, const uint8_t* head, uint32_t head_length, const uint8_t* body,
                                  uint32_t body_length, NetReply* reply, uint32_t timeout_ms) {
    const uint16_t built =
        head && reply ? build_command(ctx, head, head_length, body, body_length) : status::kRequestTooLong;
    if (built != status::kOk) {
        write_diag_log("length too long or para err\n");
        return built;
    }
    const uint16_t result = exchange(ctx, timeout_ms);
    if (result != status::kOk) return result;
    // The receiver accepted only a whole frame whose length word fits a NetReply.
    const uint32_t length = ctx.m_dwRxLength - kPayloadOverhead;
    auto* out = reinterpret_cast<uint8_t*>(reply);
    std::memcpy(out, ctx.m_abyRxFrame + 2, length);
    std::memset(out + length, 0, sizeof(NetReply) - length);
    return status::kOk;
}

uint16_t ModbusM_WriteCoils(ModbusMContext& ctx, uint16_t start, uint16_t quantity, const uint8_t* bits,
                            uint32_t timeout_ms) {
    if (quantity == 0) return status::kOk;
    if (!bits) return status::kBadArgument;
    const uint16_t built =
        quantity == 1 ? ModbusM_BuildWriteSingle(ctx, kWriteSingleCoil, start, (bits[0] & 1u) ? 0xFF00 : 0x0000)
                      : ModbusM_BuildWriteCoils(ctx, start, quantity, bits);
    if (built != status::kOk) return built;
    // A wait that ends with 502 (the link closed) is reported as such: the write is not known
    // to have happened.
    return exchange(ctx, timeout_ms);
}

uint16_t ModbusM_ReadCoils(ModbusMContext& ctx, uint16_t start, uint16_t quantity, uint8_t* bits_out,
                           uint32_t timeout_ms) {
    if (quantity == 0) return status::kOk;
    if (!bits_out) return status::kBadArgument;
    ModbusM_BuildRead(ctx, kReadCoils, start, quantity);
    const uint16_t result = exchange(ctx, timeout_ms);
    if (result != status::kOk) return result;
    const uint32_t byte_count = (quantity + 7u) / 8u;
    if (ctx.m_abyRxFrame[2] != byte_count) return status::kReplyMismatch;
    std::memcpy(bits_out, ctx.m_abyRxFrame + 3, byte_count);
    if (quantity % 8u != 0) bits_out[byte_count - 1] &= static_cast<uint8_t>((1u << (quantity % 8u)) - 1u);
    return status::kOk;
}

uint16_t ModbusM_ReadRegisters(ModbusMContext& ctx, uint16_t start, uint16_t quantity, int16_t* registers_out,
                               uint32_t timeout_ms) {
    if (quantity == 0) return status::kOk;
    if (!registers_out) return status::kBadArgument;
    ModbusM_BuildRead(ctx, kReadHoldingRegisters, start, quantity);
    const uint16_t result = exchange(ctx, timeout_ms);
    if (result != status::kOk) return result;
    // A reply whose byte count does not cover every register asked for is short: the caller's
    // registers stay as they were. Registers past the quantity are not read.
    if (ctx.m_abyRxFrame[2] < 2u * quantity) return status::kBadReplyLength;
    const uint8_t* data = ctx.m_abyRxFrame + 3;
    for (uint32_t i = 0; i < quantity; ++i)
        registers_out[i] = static_cast<int16_t>((data[2 * i] << 8) | data[2 * i + 1]);
    return status::kOk;
}

uint16_t ModbusM_WriteRegisters(ModbusMContext& ctx, uint16_t start, uint16_t quantity, const uint16_t* registers,
                                uint32_t timeout_ms) {
    if (quantity == 0) return status::kOk;
    if (!registers) return status::kBadArgument;
    const uint16_t built = quantity == 1 ? ModbusM_BuildWriteSingle(ctx, kWriteSingleRegister, start, registers[0])
                                         : ModbusM_BuildWriteRegisters(ctx, start, quantity, registers);
    if (built != status::kOk) return built;
    return exchange(ctx, timeout_ms);
}

}  // namespace mh::link
