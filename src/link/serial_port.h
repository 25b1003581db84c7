// Serial port classes of a serial controller link. `cnComm` opens and configures a COM port,
// reads and writes it and runs a watcher thread that reports received bytes through its
// virtual OnReceive; `ComExtend` feeds those bytes into the Modbus master of the connection it
// is bound to. There are no windows here: the base OnReceive calls an optional notify callback
// where the system posted its window message.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>

#include "platform/serial.h"
#include "platform/sync.h"

namespace mh::link {

struct ModbusMConnect;
struct ModbusMContext;

// Parity codes of a device control block.
inline constexpr uint8_t kParityNone = 0;
inline constexpr uint8_t kParityOdd = 1;
inline constexpr uint8_t kParityEven = 2;
inline constexpr uint8_t kParityMark = 3;
inline constexpr uint8_t kParitySpace = 4;
// Stop-bit codes of a device control block.
inline constexpr uint8_t kOneStopBit = 0;
inline constexpr uint8_t kTwoStopBits = 2;

class cnComm {
public:
    static constexpr uint32_t kMinPort = platform::SerialPort::kMinComNumber;
    static constexpr uint32_t kMaxPort = platform::SerialPort::kMaxComNumber;
    // One Read takes at most this many queued bytes (and zero-terminates after them).
    static constexpr uint32_t kReadMax = 2047;
    // What the system posted to its notify window on received data (WM_USER + 618).
    static constexpr uint32_t kReceiveMessage = 0x400 + 618;
    // In place of the notify window: called with the message and the port number.
    using Notify = std::function<void(uint32_t message, uint32_t port)>;

    // `start_watcher_on_open`: the watcher thread starts with every Open (a ComExtend).
    explicit cnComm(bool start_watcher_on_open = false);
    virtual ~cnComm();
    cnComm(const cnComm&) = delete;
    cnComm& operator=(const cnComm&) = delete;

    // -1 when not open; else stops the watcher, closes the port and returns 0.
    virtual int32_t Close();
    // Received bytes are queued (any number: the system's notify threshold is 0): notifies the
    // callback when one is set.
    virtual void OnReceive();
    // Opens the port by its number (closing one left open); starts the watcher when asked.
    virtual bool Open();
    // Empties both queues; false when the port is closed.
    virtual bool Setup();

    // Port 1..1024 at `baud`, 8 data bits, no parity, one stop bit. False without touching any
    // device for a number out of range.
    bool OpenPort(uint32_t port, uint32_t baud);
    // Line settings with DTR on, RTS off and no flow control; true when the port took them.
    bool SetState(uint32_t baud, uint8_t byte_size, uint8_t parity, uint8_t stop_bits);
    // Reads what is queued: at most kReadMax bytes and capacity - 1, then a terminating zero.
    // Waits up to 20 ms when nothing is queued yet. The count read; 0 on failure.
    uint32_t Read(uint8_t* buffer, uint32_t capacity);
    // The same, waiting up to wait_ms: the count, 0 when nothing came, -1 on an error (the
    // device gone or the port not open).
    int32_t ReadWithin(uint8_t* buffer, uint32_t capacity, uint32_t wait_ms);
    // Writes the bytes: the whole length, also when the line took no more within the write
    // time-out (2 s; the rest is dropped); 0 on failure (the device gone or the port not open).
    uint32_t Write(const uint8_t* bytes, uint32_t length);
    bool BeginThread();
    // 0 when no watcher runs; else stops and joins it and returns 1.
    int32_t EndThread();

    bool IsOpen() const { return m_port.is_open(); }
    uint32_t GetPort() const { return m_dwPort; }
    // The system's device name of the port, "\\.\COM<n>".
    const char* GetPath() const { return m_szPath; }
    // Set before Open: the watcher reads it.
    void SetNotify(Notify notify);

private:
    void WatchThreadProc(platform::Thread& self);

    uint32_t m_dwPort = 0;
    platform::SerialPort m_port;
    char m_szPath[20] = {};
    Notify m_notify;
    platform::Thread m_watcher;
    std::atomic<bool> m_bWatchRun{false};
    bool m_bStartWatcherOnOpen;
    // Reads done so far; the watcher pauses when OnReceive took nothing, so data that nobody
    // reads does not make it spin.
    std::atomic<uint32_t> m_dwReads{0};
};

// The serial port object of a serial connection: its received bytes feed the connection's
// master (stale-frame test, receive stamp, receive state machine). A request that waits for its
// reply reads the port itself (ReadForRequest); the watcher reads only what comes while no
// request does. One reader at a time: the watcher leaves queued bytes to a request that reads.
class ComExtend : public cnComm {
public:
    explicit ComExtend(ModbusMConnect* owner);
    ~ComExtend() override;

    void OnReceive() override;
    void Bind(ModbusMConnect* owner) { m_pOwnerConnect.store(owner, std::memory_order_release); }
    // The request's read while it waits, as a receive callback of the master reads: what comes
    // within ms is fed to the bound connection. Above 0 bytes came (or the wait ended
    // meanwhile), 0 none, below 0 the port failed.
    int32_t ReadForRequest(const ModbusMContext& ctx, uint32_t ms);

    std::atomic<ModbusMConnect*> m_pOwnerConnect;

private:
    // Reads what is queued (waiting up to wait_ms) and feeds it to the bound connection.
    int32_t ReadAndFeed(uint32_t wait_ms);
    void ReleaseReader();

    std::mutex m_readerLock;
    std::condition_variable m_readerFree;
    uint8_t m_byReader = 0;       // kReaderNone, kReaderRequest or kReaderWatcher; under m_readerLock
    uint8_t m_bRequestWants = 0;  // a request waits for the token: the watcher leaves it
};

}  // namespace mh::link
