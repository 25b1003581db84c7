// Connection records of the controller link and the requests that run over them.
//
// A connection is one link to one peer: a controller over TCP (port 502) or a serial port, or
// a card attached over Ethernet (the card port, 5064 by default). The 255 records live in the
// fixed table g_aModbusMConnect, indexed by connection number; a controller uses the number its
// application gives, an Ethernet card its card number, so the two families share the table.
//
// Each record owns a Modbus master context, a transaction semaphore and its transport: a
// serial port object (whose watcher thread feeds received bytes to the master) or a TCP socket
// with a receive thread and a heartbeat thread. One request runs per record at a time; serial
// function-70 transactions of all records also share g_csSerialLink.
//
// On a TCP link the request reads its own reply: while it waits it holds the record's reader
// token and reads the socket itself. The receive thread only watches a socket that no request
// has read for kWatchAfterRequestMs (for heartbeat replies, late replies and a closed peer);
// a request that finds it watching wakes it, and it steps aside. One reader at a time, so the
// receive state machine of the master is only ever fed by the token's holder. A request on a
// serial link reads the port itself too; the port's watcher reads only while none does.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <span>

#include "link/modbus_master.h"
#include "link/serial_port.h"
#include "platform/net.h"
#include "platform/sync.h"

namespace mh::link {

inline constexpr uint32_t kConnectMagic = 0xF1F2F3F4u;
inline constexpr uint16_t kMaxConnections = 255;
inline constexpr int32_t kDefaultReplyTimeoutMs = 5000;
inline constexpr int32_t kControllerTcpPort = 502;
// The port a card link uses when the card start-up asks for 502.
inline constexpr int32_t kCardTcpPort = 5064;
inline constexpr uint8_t kDefaultCtrlAxisNum = 6;
// Open flags: the low 7 bits are the link type, this bit skips the probe.
inline constexpr uint32_t kOpenLinkTypeMask = 0x7F;
inline constexpr uint32_t kOpenNoProbe = 0x80;
// The controller's axis-count query, sent as the probe after opening.
inline constexpr uint16_t kCmdQueryAxes = 76;
// A partial frame whose previous chunk came this long ago is thrown away.
inline constexpr uint32_t kRxStaleMs = 1009000;
// Seconds without a TCP send after which the heartbeat goes out.
inline constexpr int32_t kHeartbeatIdleSeconds = 2;
// The receive thread starts watching a TCP socket only once requests have left it alone this
// long, so requests that follow each other never have to move it out of the way.
inline constexpr uint32_t kWatchAfterRequestMs = 50;
// Holders of a record's reader token.
inline constexpr uint8_t kReaderNone = 0;
inline constexpr uint8_t kReaderRequest = 1;
inline constexpr uint8_t kReaderWatcher = 2;

// Bytes of a link text (a serial port name or an address) a call reads: 1022 characters and the
// terminator. A text without a terminator among them is refused with 2.
inline constexpr size_t kLinkTextBytes = 1023;

struct ModbusMConnect {
    std::atomic<uint32_t> m_dwMagic{0};  // kConnectMagic while open
    std::atomic<int32_t> m_nReplyTimeoutMs{kDefaultReplyTimeoutMs};
    ModbusMContext m_ctx;
    int32_t m_nComPort = 0;
    std::atomic<int32_t> m_nTcpPort{0};  // 502 marks a controller link, anything else a card link
    char m_szIpAddr[kLinkTextBytes + 1] = {};
    int32_t m_nBaudRate = 0;
    int32_t m_nByteSize = 0;
    int32_t m_nParity = 0;    // parity code of a device control block
    int32_t m_nStopBits = 0;  // 2 for two stop bits, 0 for one
    platform::Thread m_hRecvThread;
    std::atomic<int32_t> m_bThreadsRun{0};
    platform::Thread m_hHeartbeatThread;
    std::atomic<int32_t> m_nIdleSeconds{0};  // seconds since the last successful TCP send
    platform::Semaphore m_hTransSemaphore{1, 1};
    std::atomic<platform::SocketHandle> m_socket{platform::kNoSocket};
    std::unique_ptr<ComExtend> m_pComExtend;   // serial port object, owned; under m_csLink
    std::atomic<uint32_t> m_dwRxStartTick{0};  // tick of the latest received chunk
    std::atomic<uint8_t> m_byCtrlAxisNum{kDefaultCtrlAxisNum};
    std::atomic<float> m_fTransferProgress{0.0f};

    // Opening and closing of this record, one at a time.
    platform::CriticalSection m_csOpenClose;
    // The transport handles while a sender uses them, so a close never pulls them away
    // underneath (a close shuts the socket down first, which ends a blocked send).
    platform::CriticalSection m_csLink;
    // Counts opens; a send error closes the record only if it has not been reopened since.
    std::atomic<uint32_t> m_dwGeneration{0};

    // The reader token of a TCP socket (m_byReader, under m_readerLock; m_readerFree is
    // notified when it is given back) and what the receive thread needs to decide whether to
    // watch: the tick of the latest read of a request, and whether the peer has closed its end.
    std::mutex m_readerLock;
    std::condition_variable m_readerFree;
    uint8_t m_byReader = kReaderNone;
    uint8_t m_bRequestWants = 0;  // a request waits for the token: the receive thread leaves it
    std::atomic<uint32_t> m_dwLastRequestRead{0};
    std::atomic<uint8_t> m_bPeerClosed{0};
    // The receive time-out the socket has now (ms, 0 none): a request whose wait has exactly
    // this long left receives without a readiness wait first. Changed by the token's holder.
    uint32_t m_dwSocketRecvMs = 0;
    // Ends the receive thread's watch when a request wants the socket; made with the record's
    // first TCP link and kept.
    std::unique_ptr<platform::WakeSignal> m_pReaderWake;

    bool IsOpen() const { return m_dwMagic.load(std::memory_order_acquire) == kConnectMagic; }
};

// The 255 records, indexed by connection number. They are built on first use and never torn
// down, so a link the application left open does not hold up the end of the process.
struct ModbusMConnectTable {
    ModbusMConnect& operator[](size_t connect_no) const;
};
inline constexpr ModbusMConnectTable g_aModbusMConnect{};

// TCP port of the next card link; 502 stands for 5064.
extern std::atomic<int32_t> g_nCardEthPort;
// Held around every serial function-70 transaction, over all records.
extern platform::CriticalSection g_csSerialLink;

// --- open and close ----------------------------------------------------------------------

// Opens connection `connect_no` to a controller (TCP port 502) and, unless `flags` has 0x80,
// probes it with command 76. 9 number above 254, 11 already open, 2 unknown link type or an
// address with no terminator within kLinkTextBytes, 7 bad serial port, 8 TCP connect failed, 6 link resource, or the
// probe's status.
uint16_t ModbusMConnect_OpenController(uint32_t flags, const char* link, int32_t baud_rate, int32_t byte_size,
                                       int32_t parity, int32_t stop_bits, uint16_t connect_no);
// The same for a card attached over Ethernet (TCP port g_nCardEthPort, 502 taken as 5064).
uint16_t ModbusMConnect_OpenCard(uint32_t flags, const char* link, int32_t baud_rate, int32_t byte_size, int32_t parity,
                                 int32_t stop_bits, uint16_t connect_no);
uint16_t ModbusMConnect_OpenForCard(uint16_t connect_no, uint32_t flags, const char* link, int32_t baud_rate,
                                    int32_t byte_size, int32_t parity, int32_t stop_bits);
uint16_t ModbusMConnect_SetCardPort(int32_t port);
// Fills a closed record for `link_type` and opens its link.
uint16_t ModbusMConnect_Init(uint8_t link_type, const char* link, ModbusMConnect* record);
// Opens the transport of an initialised record.
uint16_t ModbusMConnect_OpenLink(ModbusMConnect* record);
// Marks the record closed, wakes a request waiting on it (502), stops its threads and closes
// its transport. 0; 2 for a record of an unknown link type.
uint16_t ModbusMConnect_Close(ModbusMConnect* record);
// 9 when the number is above 254 or the record is not open; else closes it and returns 0.
uint16_t ModbusMConnect_CloseByNo(uint16_t connect_no);
// The reply time-out of an open connection (ms); 9 for a number above 254 or a closed record.
uint16_t ModbusMConnect_SetReplyTimeout(uint16_t connect_no, int32_t timeout_ms);

// --- requests ----------------------------------------------------------------------------

// One function-70 exchange on an open record: 9 not open, 258 when the link stays busy past
// the reply time-out + 1 s, else the master's status.
uint16_t ModbusMConnect_Transact(ModbusMConnect* record, const NetCommand* command, NetReply* reply);
// The same with the payload in two pieces (see ModbusM_SendCommandParts): a header piece whose
// length word counts both, and a block sent behind it without a staging copy.
uint16_t ModbusMConnect_TransactParts(ModbusMConnect* record, const uint8_t* head, uint32_t head_length,
                                      const uint8_t* body, uint32_t body_length, NetReply* reply);
// Relays a card request packet to the Ethernet card on connection `connect_no` and copies the
// reply packet into `reply`: 9 not open, 19 a controller link, 2 a packet shorter than its
// length word, the transaction's status, 18 a reply longer than `reply`; else 0. The reply's
// contents (its card status among them) are the card layer's to read.
uint16_t ModbusMConnect_CardTransact(uint16_t connect_no, std::span<const uint8_t> packet, std::span<uint8_t> reply);
// Raw Modbus master requests (functions 1, 3, 5, 6, 15, 16) on an open record: 9 when it is
// not, else the master's status.
uint16_t ModbusMConnect_WriteCoils(ModbusMConnect* record, uint16_t start, uint16_t quantity, const uint8_t* bits);
uint16_t ModbusMConnect_ReadCoils(ModbusMConnect* record, uint16_t start, uint16_t quantity, uint8_t* bits_out);
uint16_t ModbusMConnect_ReadRegisters(ModbusMConnect* record, uint16_t start, uint16_t quantity,
                                      int16_t* registers_out);
uint16_t ModbusMConnect_WriteRegisters(ModbusMConnect* record, uint16_t start, uint16_t quantity,
                                       const uint16_t* registers);
// A register read for callers that poll: the semaphore is waited for like a transaction's
// (reply time-out + 1 s, then 258) instead of without limit.
uint16_t ModbusMConnect_PollRegisters(ModbusMConnect* record, uint16_t start, uint16_t quantity,
                                      int16_t* registers_out);
// Sends one function-70 payload as given, without awaiting a reply, under the record's
// semaphore (waited for without limit): 9 not open, else the send status.
uint16_t ModbusMConnect_SendUnanswered(ModbusMConnect* record, const uint8_t* payload, uint32_t length);

// --- transport callbacks and receive paths -------------------------------------------------

// Sends one frame on the record's link: 0; 1 no port or socket; 10 TCP send error (the record
// is closed); 2 unknown link type. A serial frame not fully written (the line stopped taking
// bytes for the port's 2 s write time-out, or the device failed) is not reported: 0, and its
// request ends by the reply time-out.
uint16_t ModbusMConnect_Send(ModbusMContext& ctx, const uint8_t* frame, uint32_t length);
// Stamps the arrival of a received chunk.
uint16_t ModbusMConnect_RxStart(ModbusMConnect& record);
// True when the previous chunk came kRxStaleMs or more ago (tick wrap bridged).
bool ModbusMConnect_RxStale(const ModbusMConnect& record);
// The receive callback of a link's master (see ModbusMReceiveFn). TCP: takes the reader token
// (waking the receive thread out of its watch), reads the socket for at most `ms` and feeds
// what came. Serial: reads the port for at most a slice of `ms`, the watcher standing aside.
int32_t ModbusMConnect_Receive(ModbusMContext& ctx, uint32_t ms);
// A received chunk: a stale partial frame is dropped, the chunk stamped and parsed.
void ModbusMConnect_FeedReceived(ModbusMConnect& record, const uint8_t* bytes, size_t length);
// Thread bodies of a TCP link.
void ModbusMConnect_TcpRecvThread(ModbusMConnect& record, platform::Thread& self);
void ModbusMConnect_HeartbeatThread(ModbusMConnect& record, platform::Thread& self);

}  // namespace mh::link
