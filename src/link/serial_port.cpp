#include "link/serial_port.h"

#include <cstdio>

#include "link/connect.h"

namespace mh::link {

namespace {

// How long the watcher waits for data before it looks at its run flag again; EndThread wakes
// it at once, this only bounds a missed wake-up.
constexpr uint32_t kWatchSliceMs = 500;
// A read that finds nothing queued waits this long for the first bytes.
constexpr uint32_t kReadWaitMs = 20;

}  // namespace

cnComm::cnComm(bool start_watcher_on_open) : m_bStartWatcherOnOpen(start_watcher_on_open) {}

cnComm::~cnComm() {
    EndThread();
    m_port.close();
}

bool cnComm::OpenPort(uint32_t port, uint32_t baud) {
    if (port < kMinPort || port > kMaxPort) return false;
    m_dwPort = port;
    std::snprintf(m_szPath, sizeof m_szPath, "\\\\.\\COM%u", port);
    return Open() && Setup() && SetState(baud, 8, kParityNone, kOneStopBit);
}

bool cnComm::Open() {
    if (IsOpen()) Close();
    if (m_dwPort < kMinPort || m_dwPort > kMaxPort) return false;
    if (!m_port.open(m_dwPort)) return false;
    if (m_bStartWatcherOnOpen && !BeginThread()) {
        m_port.close();
        return false;
    }
    return true;
}

bool cnComm::Setup() {
    if (!IsOpen()) return false;
    m_port.purge();
    return true;
}

bool cnComm::SetState(uint32_t baud, uint8_t byte_size, uint8_t parity, uint8_t stop_bits) {
    if (!IsOpen()) return false;
    return m_port.configure(baud, byte_size, parity, stop_bits);
}

uint32_t cnComm::Read(uint8_t* buffer, uint32_t capacity) {
    const int32_t n = ReadWithin(buffer, capacity, kReadWaitMs);
    return n > 0 ? static_cast<uint32_t>(n) : 0;
}

int32_t cnComm::ReadWithin(uint8_t* buffer, uint32_t capacity, uint32_t wait_ms) {
    if (!buffer || capacity == 0) return -1;
    buffer[0] = 0;
    if (!IsOpen()) return -1;
    const uint32_t want = capacity - 1 < kReadMax ? capacity - 1 : kReadMax;
    const int32_t n = m_port.read(buffer, want, wait_ms);
    m_dwReads.fetch_add(1, std::memory_order_relaxed);
    if (n <= 0) return n;
    buffer[n] = 0;
    return n;
}

uint32_t cnComm::Write(const uint8_t* bytes, uint32_t length) {
    if (!bytes || !IsOpen()) return 0;
    // A write the line has not taken by the write time-out counts as done: what it did not
    // send is dropped, and the request it carried ends by its reply time-out.
    return m_port.write(bytes, length) >= 0 ? length : 0;
}

int32_t cnComm::Close() {
    if (!IsOpen()) return -1;
    EndThread();
    m_port.close();
    return 0;
}

bool cnComm::BeginThread() {
    if (m_watcher.running()) return true;
    m_bWatchRun.store(true, std::memory_order_release);
    return m_watcher.start([this](platform::Thread& self) { WatchThreadProc(self); });
}

int32_t cnComm::EndThread() {
    if (!m_watcher.running()) return 0;
    m_bWatchRun.store(false, std::memory_order_release);
    m_watcher.request_stop();
    m_port.wake();
    // The watcher ends within one wait; it is never killed. A watcher that closes its own port
    // from OnReceive leaves itself to be joined by the next EndThread.
    if (!m_watcher.is_current()) m_watcher.join();
    return 1;
}

void cnComm::SetNotify(Notify notify) { m_notify = std::move(notify); }

void cnComm::OnReceive() {
    if (m_notify) m_notify(kReceiveMessage, m_dwPort);
}

void cnComm::WatchThreadProc(platform::Thread& self) {
    while (m_bWatchRun.load(std::memory_order_acquire) && !self.stop_requested() && IsOpen()) {
        const int32_t ready = m_port.wait_readable(kWatchSliceMs);
        if (ready <= 0 || !m_bWatchRun.load(std::memory_order_acquire)) continue;
        const uint32_t reads_before = m_dwReads.load(std::memory_order_relaxed);
        OnReceive();
        if (m_dwReads.load(std::memory_order_relaxed) == reads_before) self.sleep_for(10);
    }
}

ComExtend::ComExtend(ModbusMConnect* owner) : cnComm(true), m_pOwnerConnect(owner) {}

ComExtend::~ComExtend() {
    // The watcher calls this object's OnReceive: stop it while the object is still whole.
    EndThread();
}

void ComExtend::OnReceive() {
    {
        std::lock_guard lock(m_readerLock);
        if (m_byReader != kReaderNone || m_bRequestWants) return;  // a request reads the port itself
        m_byReader = kReaderWatcher;
    }
    ReadAndFeed(kReadWaitMs);
    ReleaseReader();
}

int32_t ComExtend::ReadForRequest(const ModbusMContext& ctx, uint32_t ms) {
    {
        std::unique_lock lock(m_readerLock);
        // The watcher reads only what is queued already: it is done at once.
        m_bRequestWants = 1;
        m_readerFree.wait(lock, [this] { return m_byReader == kReaderNone; });
        m_bRequestWants = 0;
        if (ctx.m_bReplyReady.load(std::memory_order_acquire) || ctx.m_bAborted.load(std::memory_order_acquire))
            return 1;
        m_byReader = kReaderRequest;
    }
    const int32_t n = ReadAndFeed(ms);
    ReleaseReader();
    return n;
}

int32_t ComExtend::ReadAndFeed(uint32_t wait_ms) {
    uint8_t buffer[kReadMax + 1];
    const int32_t n = ReadWithin(buffer, sizeof buffer, wait_ms);
    ModbusMConnect* owner = m_pOwnerConnect.load(std::memory_order_acquire);
    if (n > 0 && owner) ModbusMConnect_FeedReceived(*owner, buffer, static_cast<size_t>(n));
    return n;
}

void ComExtend::ReleaseReader() {
    std::lock_guard lock(m_readerLock);
    m_byReader = kReaderNone;
    m_readerFree.notify_all();
}

}  // namespace mh::link
