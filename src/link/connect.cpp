// Connection records: open, probe and close.
#include "link/connect.h"

#include <cstring>
#include <mutex>

#include "link/log.h"
#include "link/settings.h"
#include "link/status.h"
#include "platform/clock.h"

namespace mh::link {

std::atomic<int32_t> g_nCardEthPort{kControllerTcpPort};
platform::CriticalSection g_csSerialLink;

ModbusMConnect& ModbusMConnectTable::operator[](size_t connect_no) const {
    static ModbusMConnect* const records = new ModbusMConnect[kMaxConnections];
    return records[connect_no];
}

namespace {

// The link threads of a record close it from inside (a send error); they never wait for a close
// that another thread runs, since that close waits for them.
bool on_link_thread(const ModbusMConnect& rec) {
    return rec.m_hRecvThread.is_current() || rec.m_hHeartbeatThread.is_current();
}

// The port number of a serial link text such as "COM3": read as decimal from the fourth
// character on (leading blanks and a sign allowed, up to the first character that is no digit);
// -1 when the text ends before its fourth character. Nothing past the terminator is read, and a
// number too large for any port stays above the range.
int32_t parse_com_number(const char* link) {
    for (int i = 0; i < 3; ++i)
        if (link[i] == '\0') return -1;
    const char* p = link + 3;
    while (*p == ' ' || (*p >= '\t' && *p <= '\r')) ++p;
    const bool negative = *p == '-';
    if (*p == '-' || *p == '+') ++p;
    int32_t n = 0;
    for (; *p >= '0' && *p <= '9'; ++p)
        if (n <= 100000) n = n * 10 + (*p - '0');
    return negative ? -n : n;
}

uint16_t ignore_auto_upload(ModbusMContext&, const uint8_t*, uint32_t) { return status::kOk; }

// Stops the TCP link threads: the socket is shut down so a pending receive or send returns,
// the heartbeat's sleep and semaphore wait are interrupted, and both are joined (never the
// calling thread itself).
void stop_link_threads(ModbusMConnect& rec) {
    rec.m_bThreadsRun.store(0, std::memory_order_release);
    rec.m_hRecvThread.request_stop();
    rec.m_hHeartbeatThread.request_stop();
    const platform::SocketHandle s = rec.m_socket.load(std::memory_order_acquire);
    if (s != platform::kNoSocket) platform::socket_shutdown(s);
    if (rec.m_pReaderWake) rec.m_pReaderWake->signal();
    for (platform::Thread* t : {&rec.m_hRecvThread, &rec.m_hHeartbeatThread})
        if (!t->is_current()) t->join();
}

// The socket is closed only once no request reads it any more (the shutdown before has ended a
// request's wait on it).
void close_socket(ModbusMConnect& rec) {
    std::unique_lock reader(rec.m_readerLock);
    rec.m_readerFree.wait(reader, [&rec] { return rec.m_byReader == kReaderNone; });
    platform::Guard link(rec.m_csLink);
    platform::SocketHandle s = rec.m_socket.exchange(platform::kNoSocket, std::memory_order_acq_rel);
    if (s != platform::kNoSocket) platform::socket_close(s);
}

void close_port(ModbusMConnect& rec) {
    std::unique_ptr<ComExtend> port;
    {
        platform::Guard link(rec.m_csLink);
        port = std::move(rec.m_pComExtend);
    }
    if (port) port->Close();
}

uint16_t close_locked(ModbusMConnect& rec) {
    rec.m_dwMagic.store(0, std::memory_order_release);
    ModbusM_Abort(rec.m_ctx);
    switch (rec.m_ctx.m_byLinkType) {
        case kLinkTypeSerial: close_port(rec); return status::kOk;
        case kLinkTypeTcp:
            stop_link_threads(rec);
            close_socket(rec);
            return status::kOk;
        default: return status::kBadArgument;
    }
}

uint16_t open_record(bool controller, uint32_t flags, const char* link, int32_t baud_rate, int32_t byte_size,
                     int32_t parity, int32_t stop_bits, uint16_t connect_no) {
    if (connect_no >= kMaxConnections) return status::kNotOpen;
    ModbusMConnect& rec = g_aModbusMConnect[connect_no];
    std::lock_guard lock(rec.m_csOpenClose);
    if (rec.IsOpen()) return status::kAlreadyOpen;

    rec.m_nBaudRate = baud_rate;
    rec.m_nByteSize = byte_size;
    rec.m_nParity = parity;
    rec.m_nStopBits = stop_bits == 2 ? 2 : 0;
    if (controller) {
        rec.m_nTcpPort = kControllerTcpPort;
    } else {
        const int32_t port = g_nCardEthPort.load();
        rec.m_nTcpPort = port == kControllerTcpPort ? kCardTcpPort : port;
    }
    const uint16_t opened = ModbusMConnect_Init(static_cast<uint8_t>(flags & kOpenLinkTypeMask), link, &rec);
    if (opened != status::kOk) return opened;
    if (!rec.IsOpen()) {
        // The link came up and went down again at once (a send error closed it).
        write_diag_log("QXTOBOpen QXTOBSetTimeOut QXTOBClose\n");
        return status::kNotOpen;
    }
    rec.m_nReplyTimeoutMs = kDefaultReplyTimeoutMs;
    if (flags & kOpenNoProbe) return status::kOk;

    // Probe: the controller's axis count. A card link is not probed (19, nothing sent).
    uint16_t result = status::kWrongFamily;
    int32_t controller_result = 0;
    if (rec.m_nTcpPort == kControllerTcpPort) {
        NetCommand probe{};
        probe.m_wNetLength = kNetHeaderLength + 1;
        probe.m_wNetCmdId = kCmdQueryAxes;
        probe.m_abyNetArgs[0] = 0;
        NetReply reply{};
        result = ModbusMConnect_Transact(&rec, &probe, &reply);
        controller_result = reply.m_nNetResult;
        if (result == status::kOk && controller_result == 0) {
            // The axis count is the first data byte; a reply without it is short (18) and the
            // open fails like any other probe.
            if (reply.m_wNetReplyLength > kNetReplyHeaderLength) {
                rec.m_byCtrlAxisNum = reply.m_abyNetReplyData[0];
                return status::kOk;
            }
            result = status::kBadReplyLength;
        }
    }
    write_diag_log("QXTOBOpen QXTOBClose\n");
    ModbusMConnect_CloseByNo(connect_no);
    return result != status::kOk ? result : static_cast<uint16_t>(controller_result);
}

}  // namespace

uint16_t ModbusMConnect_OpenController(uint32_t flags, const char* link, int32_t baud_rate, int32_t byte_size,
                                       int32_t parity, int32_t stop_bits, uint16_t connect_no) {
    return open_record(true, flags, link, baud_rate, byte_size, parity, stop_bits, connect_no);
}

uint16_t ModbusMConnect_OpenCard(uint32_t flags, const char* link, int32_t baud_rate, int32_t byte_size, int32_t parity,
                                 int32_t stop_bits, uint16_t connect_no) {
    return open_record(false, flags, link, baud_rate, byte_size, parity, stop_bits, connect_no);
}

uint16_t ModbusMConnect_OpenForCard(uint16_t connect_no, uint32_t flags, const char* link, int32_t baud_rate,
                                    int32_t byte_size, int32_t parity, int32_t stop_bits) {
    return ModbusMConnect_OpenCard(flags, link, baud_rate, byte_size, parity, stop_bits, connect_no);
}

uint16_t ModbusMConnect_SetCardPort(int32_t port) {
    g_nCardEthPort = port;
    return status::kOk;
}

uint16_t ModbusMConnect_Init(uint8_t link_type, const char* link, ModbusMConnect* record) {
    if (!record || !link) return status::kBadArgument;
    ModbusMConnect& rec = *record;
    std::lock_guard lock(rec.m_csOpenClose);
    if (rec.IsOpen()) return status::kAlreadyOpen;
    if (link_type != kLinkTypeSerial && link_type != kLinkTypeTcp) return status::kBadArgument;
    if (link_type == kLinkTypeSerial) {
        rec.m_nComPort = parse_com_number(link);
        if (rec.m_nComPort < static_cast<int32_t>(cnComm::kMinPort) ||
            rec.m_nComPort > static_cast<int32_t>(cnComm::kMaxPort))
            return status::kPortNotOpened;
    } else {
        const size_t length = strnlen(link, kLinkTextBytes);
        if (length == kLinkTextBytes) return status::kBadArgument;
        std::memcpy(rec.m_szIpAddr, link, length + 1);
    }

    // A request of the previous link that a close has woken may still be on its way out; the
    // master context is reset only once it has left.
    if (rec.m_hTransSemaphore.wait(static_cast<uint32_t>(kDefaultReplyTimeoutMs) + 1000) != platform::kWaitSignalled)
        return status::kNotCreated;
    rec.m_byCtrlAxisNum = kDefaultCtrlAxisNum;
    rec.m_nReplyTimeoutMs = kDefaultReplyTimeoutMs;
    rec.m_bThreadsRun = 0;
    rec.m_nIdleSeconds = 0;
    rec.m_fTransferProgress = 0.0f;
    rec.m_dwRxStartTick = platform::tick_count();
    ModbusM_Init(rec.m_ctx, link_type, ModbusMConnect_Send, ignore_auto_upload, &rec);
    rec.m_hTransSemaphore.release();

    rec.m_dwGeneration.fetch_add(1, std::memory_order_acq_rel);
    const uint16_t opened = ModbusMConnect_OpenLink(&rec);
    if (opened != status::kOk) {
        close_locked(rec);
        return opened;
    }
    rec.m_dwMagic.store(kConnectMagic, std::memory_order_release);
    return status::kOk;
}

uint16_t ModbusMConnect_OpenLink(ModbusMConnect* record) {
    if (!record) return status::kBadArgument;
    ModbusMConnect& rec = *record;
    std::lock_guard lock(rec.m_csOpenClose);
    switch (rec.m_ctx.m_byLinkType) {
        case kLinkTypeSerial: {
            close_port(rec);
            auto port = std::make_unique<ComExtend>(&rec);
            if (!port->OpenPort(static_cast<uint32_t>(rec.m_nComPort), 9600)) return status::kPortNotOpened;
            // The system does not report a refusal of the line settings either.
            port->SetState(static_cast<uint32_t>(rec.m_nBaudRate), static_cast<uint8_t>(rec.m_nByteSize),
                           static_cast<uint8_t>(rec.m_nParity), static_cast<uint8_t>(rec.m_nStopBits));
            platform::Guard link(rec.m_csLink);
            rec.m_pComExtend = std::move(port);
            rec.m_ctx.m_pfnReceive = ModbusMConnect_Receive;
            return status::kOk;
        }
        case kLinkTypeTcp: {
            stop_link_threads(rec);
            close_socket(rec);
            platform::OsError error = platform::OsError::none;
            const platform::SocketHandle s = platform::tcp_connect(
                rec.m_szIpAddr, static_cast<uint16_t>(rec.m_nTcpPort), connect_timeout_ms(), &error);
            // A socket that cannot be created gives 6; any connect that does not complete, 8.
            if (s == platform::kNoSocket)
                return error == platform::OsError::no_socket ? status::kNotCreated : status::kConnectTimeout;
            rec.m_dwSocketRecvMs = g_dwRecvTimeoutMs.load();
            platform::set_socket_timeouts(s, g_dwSendTimeoutMs.load(), rec.m_dwSocketRecvMs);
            if (!rec.m_pReaderWake) rec.m_pReaderWake = std::make_unique<platform::WakeSignal>();
            rec.m_pReaderWake->drain();
            rec.m_bPeerClosed = 0;
            rec.m_dwLastRequestRead = platform::tick_count();
            // Without its wake-up the receive thread could not be moved off the socket: the
            // request then sleeps until the receive thread has taken its reply.
            rec.m_ctx.m_pfnReceive =
                rec.m_pReaderWake->handle() != platform::kNoSocket ? ModbusMConnect_Receive : nullptr;
            rec.m_socket.store(s, std::memory_order_release);
            rec.m_bThreadsRun = 1;
            if (!rec.m_hRecvThread.start([&rec](platform::Thread& self) { ModbusMConnect_TcpRecvThread(rec, self); }) ||
                !rec.m_hHeartbeatThread.start(
                    [&rec](platform::Thread& self) { ModbusMConnect_HeartbeatThread(rec, self); }))
                return status::kNotCreated;
            return status::kOk;
        }
        default: return status::kBadArgument;
    }
}

uint16_t ModbusMConnect_Close(ModbusMConnect* record) {
    if (!record) return status::kBadArgument;
    std::unique_lock lock(record->m_csOpenClose, std::defer_lock);
    if (on_link_thread(*record)) {
        // Another thread is closing the record already and waits for this one to end.
        if (!lock.try_lock()) return status::kOk;
    } else {
        lock.lock();
    }
    return close_locked(*record);
}

uint16_t ModbusMConnect_CloseByNo(uint16_t connect_no) {
    if (connect_no >= kMaxConnections || !g_aModbusMConnect[connect_no].IsOpen()) return status::kNotOpen;
    ModbusMConnect_Close(&g_aModbusMConnect[connect_no]);
    return status::kOk;
}

uint16_t ModbusMConnect_SetReplyTimeout(uint16_t connect_no, int32_t timeout_ms) {
    if (connect_no >= kMaxConnections || !g_aModbusMConnect[connect_no].IsOpen()) return status::kNotOpen;
    g_aModbusMConnect[connect_no].m_nReplyTimeoutMs = timeout_ms;
    return status::kOk;
}

}  // namespace mh::link
