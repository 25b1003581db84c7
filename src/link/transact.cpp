// Requests over an open connection, the transport callback of its master and the threads that
// keep a TCP link fed and alive.
#include <cstring>
#include <mutex>

#include "link/connect.h"
#include "link/log.h"
#include "link/status.h"
#include "platform/clock.h"

namespace mh::link {

namespace {

// Slice of the heartbeat's semaphore wait, so a close can stop it while a request runs.
constexpr uint32_t kHeartbeatWaitSliceMs = 100;
// A request's read of at least this long receives at once, under the socket's receive
// time-out; a shorter one waits for readiness first.
constexpr uint32_t kBlockingReceiveMinMs = 20;
// Longest read of a request on a serial port in one go; the link's lock is held meanwhile.
constexpr uint32_t kSerialReadSliceMs = 50;
// Pause of the receive thread after a receive that failed or found the peer gone.
constexpr uint32_t kRecvRetryPauseMs = 100;

uint32_t reply_timeout(const ModbusMConnect& rec) {
    return static_cast<uint32_t>(rec.m_nReplyTimeoutMs.load(std::memory_order_relaxed));
}

// How long a function-70 transaction waits for the record's semaphore.
uint32_t semaphore_timeout(uint32_t reply_ms) {
    return reply_ms >= platform::kInfinite - 1000 ? platform::kInfinite : reply_ms + 1000;
}

// The serial port object forwards received bytes to the record that runs a request on it.
void bind_serial(ModbusMConnect& rec) {
    platform::Guard link(rec.m_csLink);
    if (rec.m_pComExtend) rec.m_pComExtend->Bind(&rec);
}

// How a request waits for the record's transaction semaphore: function-70 transactions at most
// the reply time-out and a second (258 past that), the raw master requests without a limit.
enum class SemaphoreWait { kBounded, kUnbounded };

// Runs one exchange under the record's transaction semaphore, so two requests never share the
// record's frames: 9 when the record is not open, before the wait or once the semaphore is
// held; else what `exchange(master context, reply time-out)` returns. A serial port object is
// bound to the record first, so its received bytes feed this record's master.
template <class Exchange>
uint16_t run_request(ModbusMConnect* record, SemaphoreWait wait, Exchange&& exchange) {
    if (!record || !record->IsOpen()) return status::kNotOpen;
    ModbusMConnect& rec = *record;
    const uint32_t timeout = reply_timeout(rec);
    const uint32_t wait_ms = wait == SemaphoreWait::kBounded ? semaphore_timeout(timeout) : platform::kInfinite;
    if (rec.m_hTransSemaphore.wait(wait_ms) != platform::kWaitSignalled) return status::kNoReply;
    uint16_t result = status::kNotOpen;
    if (rec.IsOpen()) {
        if (rec.m_ctx.m_byLinkType == kLinkTypeSerial) bind_serial(rec);
        result = exchange(rec.m_ctx, timeout);
    }
    rec.m_hTransSemaphore.release();
    return result;
}

// Gives the reader token back and wakes whoever waits for it (a request, or a close that waits
// for the request to leave the socket).
void release_reader(ModbusMConnect& rec) {
    std::lock_guard lock(rec.m_readerLock);
    rec.m_byReader = kReaderNone;
    rec.m_readerFree.notify_all();
}

// The receive thread takes the token only when the socket has been left alone by requests for
// kWatchAfterRequestMs; else the time still to wait before it may look again.
uint32_t take_for_watch(ModbusMConnect& rec) {
    const uint32_t since = platform::ticks_since(rec.m_dwLastRequestRead.load(std::memory_order_relaxed));
    if (since < kWatchAfterRequestMs) return kWatchAfterRequestMs - since;
    std::lock_guard lock(rec.m_readerLock);
    if (rec.m_byReader != kReaderNone || rec.m_bRequestWants) return kWatchAfterRequestMs;
    rec.m_byReader = kReaderWatcher;
    return 0;
}

// Sets the socket's receive time-out for a read of the token's holder.
bool set_receive_timeout(ModbusMConnect& rec, platform::SocketHandle s, uint32_t ms) {
    if (!platform::set_socket_timeouts(s, 0, ms)) return false;
    rec.m_dwSocketRecvMs = ms;
    return true;
}

// A send error closes the record, unless it was closed and opened again meanwhile.
void close_after_send_error(ModbusMConnect& rec, uint32_t generation) {
    if (rec.m_dwGeneration.load(std::memory_order_acquire) == generation) ModbusMConnect_Close(&rec);
}

// A function-70 transaction: `send(master context, reply time-out)` under the record's
// semaphore and, on a serial link, g_csSerialLink (over all serial links at most one
// function-70 transaction runs at a time).
template <class Send>
uint16_t run_command(ModbusMConnect* record, Send&& send) {
    return run_request(record, SemaphoreWait::kBounded, [&](ModbusMContext& ctx, uint32_t timeout) {
        std::unique_lock serial(g_csSerialLink, std::defer_lock);
        if (ctx.m_byLinkType == kLinkTypeSerial) serial.lock();
        return send(ctx, timeout);
    });
}

}  // namespace

uint16_t ModbusMConnect_Transact(ModbusMConnect* record, const NetCommand* command, NetReply* reply) {
    return run_command(record, [&](ModbusMContext& ctx, uint32_t timeout) {
        return ModbusM_SendCommand(ctx, command, reply, timeout);
    });
}

uint16_t ModbusMConnect_TransactParts(ModbusMConnect* record, const uint8_t* head, uint32_t head_length,
                                      const uint8_t* body, uint32_t body_length, NetReply* reply) {
    return run_command(record, [&](ModbusMContext& ctx, uint32_t timeout) {
        return ModbusM_SendCommandParts(ctx, head, head_length, body, body_length, reply, timeout);
    });
}

uint16_t ModbusMConnect_CardTransact(uint16_t connect_no, std::span<const uint8_t> packet, std::span<uint8_t> reply) {
    if (connect_no >= kMaxConnections || !g_aModbusMConnect[connect_no].IsOpen()) return status::kNotOpen;
    ModbusMConnect& rec = g_aModbusMConnect[connect_no];
    if (rec.m_nTcpPort == kControllerTcpPort) return status::kWrongFamily;
    if (packet.size() < kNetHeaderLength) return status::kBadArgument;
    const size_t length = static_cast<size_t>(packet[0] | (packet[1] << 8));
    if (length > packet.size()) return status::kBadArgument;

    NetCommand command{};
    std::memcpy(&command, packet.data(), length < sizeof command ? length : sizeof command);
    NetReply answer{};
    const uint16_t result = ModbusMConnect_Transact(&rec, &command, &answer);
    if (result != status::kOk) return result;

    // A reply longer than the caller's buffer is refused before anything is copied.
    const size_t reply_length = answer.m_wNetReplyLength;
    if (reply_length > reply.size()) return status::kBadReplyLength;
    if (reply_length > 0) std::memcpy(reply.data(), &answer, reply_length);
    return status::kOk;
}

uint16_t ModbusMConnect_WriteCoils(ModbusMConnect* record, uint16_t start, uint16_t quantity, const uint8_t* bits) {
    return run_request(record, SemaphoreWait::kUnbounded, [&](ModbusMContext& ctx, uint32_t timeout) {
        return ModbusM_WriteCoils(ctx, start, quantity, bits, timeout);
    });
}

uint16_t ModbusMConnect_ReadCoils(ModbusMConnect* record, uint16_t start, uint16_t quantity, uint8_t* bits_out) {
    return run_request(record, SemaphoreWait::kUnbounded, [&](ModbusMContext& ctx, uint32_t timeout) {
        return ModbusM_ReadCoils(ctx, start, quantity, bits_out, timeout);
    });
}

uint16_t ModbusMConnect_ReadRegisters(ModbusMConnect* record, uint16_t start, uint16_t quantity,
                                      int16_t* registers_out) {
    return run_request(record, SemaphoreWait::kUnbounded, [&](ModbusMContext& ctx, uint32_t timeout) {
        return ModbusM_ReadRegisters(ctx, start, quantity, registers_out, timeout);
    });
}

uint16_t ModbusMConnect_WriteRegisters(ModbusMConnect* record, uint16_t start, uint16_t quantity,
                                       const uint16_t* registers) {
    return run_request(record, SemaphoreWait::kUnbounded, [&](ModbusMContext& ctx, uint32_t timeout) {
        return ModbusM_WriteRegisters(ctx, start, quantity, registers, timeout);
    });
}

uint16_t ModbusMConnect_PollRegisters(ModbusMConnect* record, uint16_t start, uint16_t quantity,
                                      int16_t* registers_out) {
    return run_request(record, SemaphoreWait::kBounded, [&](ModbusMContext& ctx, uint32_t timeout) {
        return ModbusM_ReadRegisters(ctx, start, quantity, registers_out, timeout);
    });
}

uint16_t ModbusMConnect_SendUnanswered(ModbusMConnect* record, const uint8_t* payload, uint32_t length) {
    return run_request(record, SemaphoreWait::kUnbounded, [&](ModbusMContext& ctx, uint32_t) {
        const uint16_t built = ModbusM_BuildRawCommand(ctx, payload, length);
        if (built != status::kOk) return built;
        return ModbusMConnect_Send(ctx, ctx.m_abyTxFrame, ctx.m_dwTxLength);
    });
}

uint16_t ModbusMConnect_Send(ModbusMContext& ctx, const uint8_t* frame, uint32_t length) {
    auto* rec = static_cast<ModbusMConnect*>(ctx.m_pConnect);
    if (!rec) return status::kNoPort;
    switch (ctx.m_byLinkType) {
        case kLinkTypeSerial: {
            platform::Guard link(rec->m_csLink);
            ComExtend* port = rec->m_pComExtend.get();
            if (!port) {
                write_diag_log("NULL == pConnect->m_pComExtend\n");
                return status::kNoPort;
            }
            if (!port->IsOpen()) {
                write_diag_log("!(pComExtend->IsOpen())\n");
                return status::kNoPort;
            }
            // A frame not fully written after ten writes is not reported: its request ends by
            // the reply time-out. Each write is bounded by the port's write time-out, and one the
            // line does not take counts as whole, so a stalled line costs one write time-out.
            uint32_t sent = 0;
            for (int attempt = 0; attempt < 10 && sent < length; ++attempt)
                sent += port->Write(frame + sent, length - sent);
            return status::kOk;
        }
        case kLinkTypeTcp: {
            const uint32_t generation = rec->m_dwGeneration.load(std::memory_order_acquire);
            int32_t sent = 0;
            {
                platform::Guard link(rec->m_csLink);
                const platform::SocketHandle s = rec->m_socket.load(std::memory_order_acquire);
                if (s == platform::kNoSocket) {
                    write_diag_log("NULL == pConnect->m_socket\n");
                    return status::kNoPort;
                }
                sent = platform::socket_send(s, frame, length);
            }
            if (sent < 0) {
                write_diag_log("ModbusMConnect_Send eth send err:%d\n", sent);
                close_after_send_error(*rec, generation);
                return status::kSendFailed;
            }
            rec->m_nIdleSeconds = 0;
            return status::kOk;
        }
        default: return status::kBadArgument;
    }
}

uint16_t ModbusMConnect_RxStart(ModbusMConnect& record) {
    record.m_dwRxStartTick.store(platform::tick_count(), std::memory_order_relaxed);
    return status::kOk;
}

bool ModbusMConnect_RxStale(const ModbusMConnect& record) {
    return platform::ticks_since(record.m_dwRxStartTick.load(std::memory_order_relaxed)) >= kRxStaleMs;
}

void ModbusMConnect_FeedReceived(ModbusMConnect& record, const uint8_t* bytes, size_t length) {
    if (ModbusMConnect_RxStale(record)) {
        if (record.m_ctx.m_dwRxPos != 0)
            write_diag_log("Modbus Receive timer out happend, last:%d!\n", static_cast<int>(record.m_ctx.m_dwRxPos));
        ModbusM_ResetReceive(record.m_ctx);
    }
    ModbusMConnect_RxStart(record);
    ModbusM_ParseBytes(record.m_ctx, bytes, length);
}

int32_t ModbusMConnect_Receive(ModbusMContext& ctx, uint32_t ms) {
    auto& rec = *static_cast<ModbusMConnect*>(ctx.m_pConnect);
    if (ctx.m_byLinkType == kLinkTypeSerial) {
        // The port object stays while the link's lock is held: a close waits at most one slice.
        platform::Guard link(rec.m_csLink);
        ComExtend* port = rec.m_pComExtend.get();
        return port ? port->ReadForRequest(ctx, ms < kSerialReadSliceMs ? ms : kSerialReadSliceMs) : -1;
    }
    platform::SocketHandle s = platform::kNoSocket;
    {
        std::unique_lock lock(rec.m_readerLock);
        if (rec.m_byReader != kReaderNone) {
            // Only the receive thread holds it while a request runs: end its watch, and keep it
            // from taking the token again before this request has had it.
            rec.m_bRequestWants = 1;
            rec.m_pReaderWake->signal();
            rec.m_readerFree.wait(lock, [&rec] { return rec.m_byReader == kReaderNone; });
            rec.m_bRequestWants = 0;
        }
        // The receive thread may have taken the reply before it stepped aside.
        if (ctx.m_bReplyReady.load(std::memory_order_acquire) || ctx.m_bAborted.load(std::memory_order_acquire))
            return 1;
        s = rec.m_socket.load(std::memory_order_acquire);
        if (s == platform::kNoSocket) return -1;
        rec.m_byReader = kReaderRequest;
    }
    // A read of kBlockingReceiveMinMs or more is waited for by the receive itself, bounded by
    // the socket's receive time-out set to the read's length. The setting is kept, so the first
    // read of the next request with the same reply time-out finds it made already.
    const bool timed_receive =
        ms >= kBlockingReceiveMinMs && (ms == rec.m_dwSocketRecvMs || set_receive_timeout(rec, s, ms));
    int32_t result = timed_receive ? 1 : platform::socket_wait_readable(s, ms);
    if (result > 0) {
        uint8_t buffer[4096];
        const int32_t n = platform::socket_recv(s, buffer, sizeof buffer);
        if (n > 0) {
            ModbusMConnect_FeedReceived(rec, buffer, static_cast<size_t>(n));
            result = n;
        } else if (n == 0) {
            rec.m_bPeerClosed.store(1, std::memory_order_relaxed);
            result = -1;
        } else {
            result = n == -2 ? 0 : -1;  // -2: woken for nothing after all
        }
    }
    rec.m_dwLastRequestRead.store(platform::tick_count(), std::memory_order_relaxed);
    release_reader(rec);
    return result;
}

void ModbusMConnect_TcpRecvThread(ModbusMConnect& record, platform::Thread& self) {
    // The socket stays open until this thread has been joined.
    const platform::SocketHandle s = record.m_socket.load(std::memory_order_acquire);
    platform::WakeSignal& wake = *record.m_pReaderWake;
    uint8_t buffer[4096];
    while (record.m_bThreadsRun.load(std::memory_order_acquire) && !self.stop_requested()) {
        // A peer that has gone keeps answering "closed" at once: wait for the close (or for a
        // request to find out by its send) instead of spinning.
        if (record.m_bPeerClosed.load(std::memory_order_relaxed)) {
            self.sleep_for(kRecvRetryPauseMs);
            continue;
        }
        // While requests read the socket themselves, stay out of their way.
        if (const uint32_t wait_ms = take_for_watch(record); wait_ms != 0) {
            self.sleep_for(wait_ms);
            continue;
        }
        platform::SocketWaitItem items[2];
        items[0].handle = s;
        items[1].handle = wake.handle();
        const int32_t ready = platform::socket_wait_any(items, 2, platform::kInfinite);
        int32_t n = 1;
        if (ready > 0 && items[0].ready) {
            n = platform::socket_recv(s, buffer, sizeof buffer);
            if (n > 0) ModbusMConnect_FeedReceived(record, buffer, static_cast<size_t>(n));
            else if (n == 0) record.m_bPeerClosed.store(1, std::memory_order_relaxed);
        }
        if (items[1].ready) wake.drain();
        release_reader(record);
        if (ready < 0 || n == -1) self.sleep_for(kRecvRetryPauseMs);
    }
}

void ModbusMConnect_HeartbeatThread(ModbusMConnect& record, platform::Thread& self) {
    const auto running = [&] { return record.m_bThreadsRun.load(std::memory_order_acquire) && !self.stop_requested(); };
    while (running()) {
        if (!self.sleep_for(1000)) break;
        if (record.m_nIdleSeconds.fetch_add(1) + 1 < kHeartbeatIdleSeconds) continue;
        if (record.IsOpen()) {
            bool taken = false;
            while (running() &&
                   !(taken = record.m_hTransSemaphore.wait(kHeartbeatWaitSliceMs) == platform::kWaitSignalled)) {}
            if (!taken) break;
            if (record.IsOpen()) {
                // No reply is awaited; one that comes is dropped by the receive state machine.
                ModbusM_BuildHeartbeat(record.m_ctx);
                ModbusMConnect_Send(record.m_ctx, record.m_ctx.m_abyTxFrame, record.m_ctx.m_dwTxLength);
            }
            record.m_hTransSemaphore.release();
        }
        record.m_nIdleSeconds = 0;
    }
}

}  // namespace mh::link
