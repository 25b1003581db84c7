// The slave's serial readers and TCP server.
#include "modbus_slave/server.h"

#include <algorithm>
#include <mutex>
#include <string>

#include "modbus_slave/modbus_slave.h"
#include "platform/clock.h"
#include "platform/net.h"
#include "platform/process.h"
#include "platform/serial.h"
#include "platform/sync.h"

namespace mh::modbus_slave {

namespace {

using platform::kNoSocket;
using platform::SerialPort;
using platform::SocketHandle;

constexpr uint32_t kReadChunk = 256;
constexpr uint32_t kWaitSliceMs = 1000;     // longest wait before a thread looks at its stop flag
constexpr uint32_t kPortGoneRetryMs = 200;  // a port that reports errors is tried again this late
constexpr uint32_t kSendTimeoutMs = 2000;   // a client that takes no reply for this long is closed
constexpr int kListenBacklog = 8;
constexpr uint32_t kJoinMs = 5000;

struct SerialSlave {
    ModbusSContext ctx;
    SerialPort port;
    platform::Thread reader;
};

// Everything the ports own. Made on the first activation; its destructor stops the threads when
// the library unloads or the process ends.
struct Runtime {
    std::mutex lock;  // activations and the test reset
    SerialSlave com[2];
    ModbusSContext tcp[kTcpSlots];
    SocketHandle listener = kNoSocket;
    platform::WakeSignal wake;
    platform::Thread server;
    bool tcp_active = false;
    uint32_t idle_timeout_ms = kIdleTimeoutMs;
    uint32_t serial_stale_ms = kStaleChunkMs;
    uint32_t tcp_stale_ms = 0;  // 0: kStaleChunkMs
    uint8_t rx[kFrameBuffer] = {};

    ~Runtime() { stop_all(); }

    void stop_all() {
        for (SerialSlave& s : com) {
            s.reader.request_stop();
            s.port.wake();
            s.reader.join(kJoinMs);
            s.port.close();
            s.ctx.m_bActive = 0;
        }
        server.request_stop();
        wake.signal();
        server.join(kJoinMs);
        wake.drain();
        for (ModbusSContext& slot : tcp) {
            platform::socket_close(slot.m_nSocket);
            slot.m_bActive = 0;
        }
        platform::socket_close(listener);
        tcp_active = false;
    }
};

Runtime& runtime() {
    static Runtime r;
    return r;
}

uint32_t now_ms() { return platform::tick_count(); }

// Sends a reply on the port the context names. A serial write error is not reported (the master
// repeats its request); a TCP send that fails or stalls marks the client for closing.
uint16_t ModbusS_Send(ModbusSProtocol& p, const uint8_t* bytes, uint32_t length) {
    ModbusSContext& ctx = *p.m_pOwner;
    if (ctx.m_nPortSel == kPortTcp) {
        if (platform::socket_send_within(ctx.m_nSocket, bytes, length, kSendTimeoutMs) !=
            static_cast<int32_t>(length)) {
            ctx.m_bSendFailed = 1;
            return kBadArgument;
        }
        return kOk;
    }
    if (ctx.m_nPortSel == kPortCom1 || ctx.m_nPortSel == kPortCom2)
        runtime().com[ctx.m_nPortSel - 1].port.write(bytes, length);
    return kOk;
}

uint16_t open_error_code(platform::OsError error) {
    switch (error) {
        case platform::OsError::no_device: return kPortNotFound;
        case platform::OsError::busy:
        case platform::OsError::access_denied: return kPortDenied;
        default: return kPortFailed;
    }
}

uint16_t listen_error_code(platform::OsError error) {
    switch (error) {
        case platform::OsError::in_use: return kListenAddressInUse;
        case platform::OsError::access_denied: return kListenAccessDenied;
        default: return kListenInvalid;
    }
}

void ModbusS_SerialReadThread(SerialSlave& s, platform::Thread& self) {
    uint8_t chunk[kReadChunk];
    while (!self.stop_requested()) {
        const int32_t n = s.port.read(chunk, sizeof chunk, kWaitSliceMs);
        if (n > 0) ModbusS_FeedChunk(s.ctx, chunk, static_cast<size_t>(n));
        else if (n < 0) self.sleep_for(kPortGoneRetryMs);
    }
}

void close_slot(ModbusSContext& slot) {
    platform::socket_close(slot.m_nSocket);
    slot.m_bActive = 0;
    ModbusS_ResetRequest(slot.m_proto);
}

// Takes a waiting client into the first free slot; every client starts with a fresh request
// state and decides its framing anew.
void ModbusS_AcceptClient(Runtime& rt) {
    ModbusSContext* slot = nullptr;
    for (ModbusSContext& s : rt.tcp) {
        if (!s.m_bActive) {
            slot = &s;
            break;
        }
    }
    if (slot == nullptr) return;
    SocketHandle s = platform::tcp_accept(rt.listener, 0, nullptr);
    if (s == kNoSocket) return;
    slot->m_nSocket = s;
    ModbusS_ResetRequest(slot->m_proto);
    slot->m_bActive = 1;
    slot->m_dwLastActiveTick = now_ms();
    slot->m_dwIdleTimeoutMs = slot->m_dwIdleTimeoutCfgMs;
}

void ModbusS_TcpServerThread(Runtime& rt, platform::Thread& self) {
    // Wait items: the wake signal, the listener, one per slot.
    constexpr size_t kWake = 0;
    constexpr size_t kListener = 1;
    constexpr size_t kFirstSlot = 2;
    platform::SocketWaitItem items[kFirstSlot + kTcpSlots];
    while (!self.stop_requested()) {
        const uint32_t now = now_ms();
        uint32_t wait_ms = kWaitSliceMs;
        bool slot_free = false;
        for (ModbusSContext& slot : rt.tcp) {
            if (slot.m_bActive) {
                const uint32_t idle = now - slot.m_dwLastActiveTick;
                if (idle >= slot.m_dwIdleTimeoutMs) close_slot(slot);
                else wait_ms = std::min(wait_ms, slot.m_dwIdleTimeoutMs - idle);
            }
            slot_free = slot_free || !slot.m_bActive;
        }
        items[kWake].handle = rt.wake.handle();
        // While every slot is taken the listener stays out of the wait: its pending client
        // would make every wait return at once.
        items[kListener].handle = slot_free ? rt.listener : kNoSocket;
        for (uint32_t i = 0; i < kTcpSlots; ++i)
            items[kFirstSlot + i].handle = rt.tcp[i].m_bActive ? rt.tcp[i].m_nSocket : kNoSocket;
        const int32_t ready = platform::socket_wait_any(items, std::size(items), wait_ms);
        if (ready < 0) {
            self.sleep_for(10);
            continue;
        }
        if (items[kWake].ready) {
            rt.wake.drain();
            continue;
        }
        if (items[kListener].ready) ModbusS_AcceptClient(rt);
        for (uint32_t i = 0; i < kTcpSlots; ++i) {
            ModbusSContext& slot = rt.tcp[i];
            if (!items[kFirstSlot + i].ready || !slot.m_bActive) continue;
            const int32_t n = platform::socket_recv(slot.m_nSocket, rt.rx, sizeof rt.rx);
            if (n == -2) continue;
            if (n <= 0 || ModbusS_FeedChunk(slot, rt.rx, static_cast<size_t>(n)) == ModbusSParse::kClose) {
                close_slot(slot);
                continue;
            }
            slot.m_dwIdleTimeoutMs = slot.m_dwIdleTimeoutCfgMs;
            slot.m_dwLastActiveTick = now_ms();
        }
    }
}

}  // namespace

ModbusSLine ModbusS_LineFor(int32_t byte_size, int32_t parity, int32_t stop_bits) {
    ModbusSLine line;
    line.data_bits = (byte_size >= 5 && byte_size <= 8) ? static_cast<uint8_t>(byte_size) : 0;
    line.parity = parity == 0   ? SerialPort::kParityNone
                  : parity == 1 ? SerialPort::kParityOdd
                                : SerialPort::kParityEven;
    line.stop_bits = stop_bits == 2 ? SerialPort::kTwoStopBits : SerialPort::kOneStopBit;
    return line;
}

uint16_t ModbusS_ActivateCom(int32_t port_sel, uint8_t slave_id, const char* port_name, int32_t baud_rate,
                             int32_t byte_size, int32_t parity, int32_t stop_bits) {
    if (port_name == nullptr || (port_sel != kPortCom1 && port_sel != kPortCom2)) return kBadArgument;
    Runtime& rt = runtime();
    std::lock_guard guard(rt.lock);
    SerialSlave& s = rt.com[port_sel - 1];
    if (s.ctx.m_bActive) return kAlreadyActive;
    // "COM<n>" goes through the platform's port naming; anything else is a device path.
    const int32_t com = SerialPort::parse_com_name(port_name);
    const std::string path = com > 0 ? SerialPort::device_path(static_cast<uint32_t>(com)) : std::string(port_name);
    platform::OsError error = platform::OsError::none;
    if (!s.port.open_path(path, &error)) return open_error_code(error);
    // A line the driver refuses is not reported: the port still serves.
    const ModbusSLine line = ModbusS_LineFor(byte_size, parity, stop_bits);
    s.port.configure(static_cast<uint32_t>(baud_rate), line.data_bits, line.parity, line.stop_bits);
    s.port.purge();
    ModbusS_InitContext(s.ctx, slave_id, kLinkSerial, port_sel, rt.serial_stale_ms, ModbusS_Send, now_ms);
    if (!s.reader.start([&s](platform::Thread& self) { ModbusS_SerialReadThread(s, self); })) {
        s.port.close();
        return kPortFailed;
    }
    s.ctx.m_bActive = 1;
    return kOk;
}

uint16_t ModbusS_ActivateTcp(uint8_t slave_id, uint16_t port) {
    Runtime& rt = runtime();
    std::lock_guard guard(rt.lock);
    if (rt.tcp_active) return kAlreadyActive;
    for (ModbusSContext& slot : rt.tcp) {
        ModbusS_InitContext(slot, slave_id, kLinkTcp, kPortTcp, rt.tcp_stale_ms, ModbusS_Send, now_ms);
        slot.m_dwIdleTimeoutCfgMs = rt.idle_timeout_ms;
        slot.m_dwIdleTimeoutMs = rt.idle_timeout_ms;
    }
    // Every interface unless the environment names one address.
    const std::string address = platform::environment_value("MOTIONHOST_MODBUS_SLAVE_ADDR");
    platform::OsError error = platform::OsError::none;
    rt.listener = platform::tcp_listen(address.empty() ? nullptr : address.c_str(), port, kListenBacklog, &error);
    if (rt.listener == kNoSocket) return listen_error_code(error);
    rt.wake.drain();
    if (!rt.server.start([&rt](platform::Thread& self) { ModbusS_TcpServerThread(rt, self); })) {
        platform::socket_close(rt.listener);
        return kListenInvalid;
    }
    rt.tcp_active = true;
    return kOk;
}

void ModbusS_TestReset(uint32_t idle_timeout_ms, uint32_t stale_chunk_ms) {
    Runtime& rt = runtime();
    std::lock_guard guard(rt.lock);
    rt.stop_all();
    for (SerialSlave& s : rt.com) s.ctx = ModbusSContext{};
    for (ModbusSContext& slot : rt.tcp) slot = ModbusSContext{};
    rt.idle_timeout_ms = idle_timeout_ms;
    rt.serial_stale_ms = stale_chunk_ms;
    rt.tcp_stale_ms = stale_chunk_ms;
}

platform::SerialPort* ModbusS_TestSerialPort(int32_t port_sel) {
    if (port_sel != kPortCom1 && port_sel != kPortCom2) return nullptr;
    SerialSlave& s = runtime().com[port_sel - 1];
    return s.ctx.m_bActive ? &s.port : nullptr;
}

}  // namespace mh::modbus_slave
