// Modbus-RTU master engine of one link. Every controller request, and every card request
// relayed to a card attached over Ethernet, travels as an RTU frame (slave id, function, data,
// CRC-16/MODBUS low byte first) on TCP and on serial lines alike; there is no MBAP header.
//
// The engine knows nothing of sockets or ports. The link that owns it installs a send callback
// (and a handler for unsolicited function-71 frames) and feeds every received byte to
// ModbusM_ParseByte from its receive path. A link that lets the requester read for itself also
// installs a receive callback: the requesting thread then reads its own reply while it waits
// (the bytes go through the same state machine on that thread), so a reply costs neither a
// thread hand-off nor a wake-up. Without one the requester sleeps on the context's condition
// until the link's receive path has taken the reply. Either way the reply hand-over
// (m_bWaiting, m_bReplyReady, m_abyRxFrame) is guarded by the context's lock: a reply is
// accepted only while its request waits, so a late reply is dropped and never lands in a later
// request's buffer. Closing the link calls ModbusM_Abort so that a waiting request ends at once
// with 502.
//
// Exchanges are not reentrant: one request per context at a time (the connection's transaction
// semaphore serialises them).
#pragma once

#include <array>
#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <mutex>

namespace mh::link {

namespace modbus {

// The library always addresses slave id 8 and accepts replies from it.
inline constexpr uint8_t kSlaveId = 8;

inline constexpr uint8_t kReadCoils = 1;
inline constexpr uint8_t kReadDiscreteInputs = 2;
inline constexpr uint8_t kReadHoldingRegisters = 3;
inline constexpr uint8_t kReadInputRegisters = 4;
inline constexpr uint8_t kWriteSingleCoil = 5;
inline constexpr uint8_t kWriteSingleRegister = 6;
inline constexpr uint8_t kWriteMultipleCoils = 15;
inline constexpr uint8_t kWriteMultipleRegisters = 16;
inline constexpr uint8_t kCommand = 70;     // carries a NetCommand, brings back a NetReply
inline constexpr uint8_t kAutoUpload = 71;  // unsolicited, controller to host
inline constexpr uint8_t kExceptionFlag = 0x80;

// Longest frame in either direction, and the assembly buffer of the receiver.
inline constexpr uint32_t kFrameMax = 2048;
inline constexpr uint32_t kRxBufferSize = 2052;
// Id, function and CRC around a function-70/71 payload.
inline constexpr uint32_t kPayloadOverhead = 4;

inline constexpr uint16_t kMaxWriteCoils = 1968;
// 2 x quantity + 9 must stay below 256.
inline constexpr uint16_t kMaxWriteRegisters = 123;
// Function-70 requests that gave up waiting whose late replies a link still looks out for.
inline constexpr size_t kLateSeqSlots = 8;

}  // namespace modbus

// Link types of a master context (and of its connection record).
inline constexpr uint8_t kLinkTypeSerial = 1;
inline constexpr uint8_t kLinkTypeTcp = 2;

// Header length of NetCommand and NetReply payloads; payload lengths include it.
inline constexpr uint16_t kNetHeaderLength = 6;
// A NetReply's header: length, command id, sequence and the i32 result.
inline constexpr uint16_t kNetReplyHeaderLength = 10;
// Longest NetCommand (payload length word), so the frame stays within 2048 bytes.
inline constexpr uint16_t kNetCommandMax = 2044;
// Longest NetReply payload accepted by the receiver.
inline constexpr uint16_t kNetReplyMax = 2044;

#pragma pack(push, 1)

// The function-70 payload to a controller, little-endian and unaligned.
struct NetCommand {
    uint16_t m_wNetLength;  // payload length, this header included; at most 2044
    uint16_t m_wNetCmdId;
    uint16_t m_wNetSeq;  // written into the frame by the engine; the caller's copy is left alone
    uint8_t m_abyNetArgs[kNetCommandMax - kNetHeaderLength];
};

// The function-70 reply payload. A reply buffer is always this whole 2048-byte record.
struct NetReply {
    uint16_t m_wNetReplyLength;  // reply payload length, header included
    uint16_t m_wNetReplyCmdId;   // the request's command id, echoed
    uint16_t m_wNetReplySeq;     // not checked
    int32_t m_nNetResult;        // the controller's result code
    uint8_t m_abyNetReplyData[modbus::kFrameMax - 10];
};

#pragma pack(pop)

static_assert(offsetof(NetCommand, m_wNetLength) == 0);
static_assert(offsetof(NetCommand, m_wNetCmdId) == 2);
static_assert(offsetof(NetCommand, m_wNetSeq) == 4);
static_assert(offsetof(NetCommand, m_abyNetArgs) == 6);
static_assert(sizeof(NetCommand) == kNetCommandMax);
static_assert(offsetof(NetReply, m_wNetReplyLength) == 0);
static_assert(offsetof(NetReply, m_wNetReplyCmdId) == 2);
static_assert(offsetof(NetReply, m_wNetReplySeq) == 4);
static_assert(offsetof(NetReply, m_nNetResult) == 6);
static_assert(offsetof(NetReply, m_abyNetReplyData) == 10);
static_assert(sizeof(NetReply) == modbus::kFrameMax);

// Process-wide sequence counter of function-70 frames; each frame carries its value, then it
// is incremented (wrapping at 65536). Shared by all connections; replies are not checked
// against it.
extern std::atomic<uint16_t> g_wNetSeq;

struct ModbusMContext;

// Sends one whole frame on the link: 0 when it went out, else the link's status (1 no port or
// socket, 10 TCP send error, ...). Runs on the requesting thread, outside the engine's lock.
using ModbusMSendFn = uint16_t (*)(ModbusMContext& ctx, const uint8_t* frame, uint32_t length);
// Reads what the link has received while a request waits, at most `ms` (0: only what is there
// already), and feeds it to the receive state machine on the calling thread: above 0 when bytes
// came or the wait ended meanwhile (another reader of the link took the reply), 0 after `ms`
// without bytes, below 0 when the peer has closed the link or it failed. Runs on the
// requesting thread, outside the engine's lock.
using ModbusMReceiveFn = int32_t (*)(ModbusMContext& ctx, uint32_t ms);
// Handles an unsolicited function-71 frame: the payload from frame byte 2 (its length word
// included) and its length. Runs on the receive path.
using ModbusMAutoUploadFn = uint16_t (*)(ModbusMContext& ctx, const uint8_t* payload, uint32_t length);

// The master context of one connection, embedded in its connection record.
struct ModbusMContext {
    uint8_t m_bySlaveId = modbus::kSlaveId;  // put into every request
    uint8_t m_byLinkType = 0;                // kLinkTypeSerial or kLinkTypeTcp
    // Request frame; written only by the thread that holds the connection's transaction lock.
    uint32_t m_dwTxLength = 0;
    uint8_t m_abyTxFrame[modbus::kFrameMax] = {};
    // Accepted reply frame, whole (id, function, data, CRC); written by the receive path under
    // m_lock while a request waits, read by that request after its wait.
    uint32_t m_dwRxLength = 0;
    uint8_t m_abyRxFrame[modbus::kFrameMax] = {};
    // Frame assembly; touched only by the one receive path of the link.
    uint32_t m_dwRxPos = 0;       // bytes assembled so far (0 = waiting for a slave id)
    uint32_t m_dwRxExpected = 0;  // expected frame length, 0 while not yet known
    uint8_t m_abyRxBuffer[modbus::kRxBufferSize] = {};
    ModbusMSendFn m_pfnSend = nullptr;
    ModbusMAutoUploadFn m_pfnAutoUpload = nullptr;
    // Set by a link whose requester reads its own reply (see ModbusMReceiveFn); Init clears it.
    ModbusMReceiveFn m_pfnReceive = nullptr;
    // A request ended without its reply: the next one first takes in what has arrived since, so
    // a late reply is dropped before that request waits. Requesting thread only.
    uint8_t m_bDrainLate = 0;
    void* m_pConnect = nullptr;  // the owning connection record, for the callbacks
    // Reply hand-over. Every field is written under m_lock; the requester also looks at the two
    // atomic flags without it between its reads.
    uint8_t m_bWaiting = 0;                 // a request is waiting for its reply
    std::atomic<uint8_t> m_bReplyReady{0};  // a matching reply has been copied to m_abyRxFrame
    std::atomic<uint8_t> m_bAborted{0};     // the link was closed while the request waited
    uint8_t m_bSleeping = 0;                // the requester blocks on m_replied and needs a wake-up
    uint8_t m_byWantFunction = 0;           // function code of the waiting request
    uint16_t m_wWantCmdId = 0;              // command id of a waiting function-70 request
    // Sequence numbers of the last function-70 requests that gave up waiting, oldest first. A
    // reply echoing one of them is that request's late reply: it answers no later request, even
    // one of the same command, wherever it arrives, and the number is then forgotten.
    std::array<uint16_t, modbus::kLateSeqSlots> m_awLateSeq{};
    uint8_t m_byLateCount = 0;
    std::mutex m_lock;
    std::condition_variable m_replied;
};

// Prepares a context for a newly opened link: slave id 8, empty frames and receive state, the
// callbacks and the back pointer. No request may be under way.
void ModbusM_Init(ModbusMContext& ctx, uint8_t link_type, ModbusMSendFn send, ModbusMAutoUploadFn auto_upload,
                  void* connect);

// CRC-16/MODBUS of a frame's checked part; 0xFFFF for more than 128 bytes.
uint16_t ModbusM_Crc16(const uint8_t* bytes, uint32_t length);

// Request builders: each lays a whole frame (CRC included) into m_abyTxFrame and sets
// m_dwTxLength; 0, or 501 (too long) or 2 (missing values) with nothing sent.
// Function 1 or 3 (start, quantity).
uint16_t ModbusM_BuildRead(ModbusMContext& ctx, uint8_t function, uint16_t start, uint16_t quantity);
// Function 5 (value FF00 on, 0000 off) or 6.
uint16_t ModbusM_BuildWriteSingle(ModbusMContext& ctx, uint8_t function, uint16_t address, uint16_t value);
// Function 15; 501 above 1968 coils. Bits are packed, bit 0 of byte 0 first.
uint16_t ModbusM_BuildWriteCoils(ModbusMContext& ctx, uint16_t start, uint16_t quantity, const uint8_t* bits);
// Function 16; 501 when 2 x quantity + 9 is 256 or more.
uint16_t ModbusM_BuildWriteRegisters(ModbusMContext& ctx, uint16_t start, uint16_t quantity, const uint16_t* values);
// Function 70: the command's bytes (as many as its length word), the current g_wNetSeq at
// payload offset 4, then the counter is incremented. 501 for a length word above 2044 or below
// the 6-byte header.
uint16_t ModbusM_BuildCommand(ModbusMContext& ctx, const NetCommand& command);
// The heartbeat: function 70 with the bare header 06 00 00 00 00 00 (command 0, sequence 0).
void ModbusM_BuildHeartbeat(ModbusMContext& ctx);
// Function 70 carrying `length` payload bytes exactly as given (the sequence word included),
// for frames that are sent without awaiting a reply. 501 for a payload shorter than the 6-byte
// header or longer than 2044 bytes.
uint16_t ModbusM_BuildRawCommand(ModbusMContext& ctx, const uint8_t* payload, uint32_t length);

// Receive state machine: feeds one received byte. Complete frames are checked (CRC rule) and
// then handed to the function-71 handler, taken as the waiting request's reply, or dropped.
void ModbusM_ParseByte(ModbusMContext& ctx, uint8_t byte);
void ModbusM_ParseBytes(ModbusMContext& ctx, const uint8_t* bytes, size_t length);
// Forgets a partial frame (the receive path calls it when a partial frame has gone stale).
void ModbusM_ResetReceive(ModbusMContext& ctx);

// Marks the request in m_abyTxFrame as waiting for its reply. Called before the frame is sent,
// so an immediate reply is not missed.
void ModbusM_ArmReply(ModbusMContext& ctx);
// Waits for the reply to the armed request (reading the link itself when it has a receive
// callback, else sleeping until the receive path took the reply) and checks it: 0 (reply in m_abyRxFrame),
// 258 no reply within timeout_ms (0xFFFFFFFF waits without limit), 502 the link was closed
// meanwhile, 520 + code for an exception reply. The request is disarmed in every case.
uint16_t ModbusM_WaitReceive(ModbusMContext& ctx, uint32_t timeout_ms);
// Wakes a request waiting on this context; it ends with 502. Called when the link closes.
void ModbusM_Abort(ModbusMContext& ctx);

// One function-70 exchange: the command goes out, the reply's payload (as many bytes as its
// length word, the rest of the 2048-byte buffer zeroed) comes back. 501 without command or reply
// buffer or for a bad length word; else the send status or the wait's status. A reply that does
// not echo the command id, an exception frame among them, is dropped: no reply then is 258.
uint16_t ModbusM_SendCommand(ModbusMContext& ctx, const NetCommand* command, NetReply* reply, uint32_t timeout_ms);

// The same with the payload in two pieces, each copied once into the frame: `head` (the
// header and the first arguments; its length word counts both pieces) and `body` (the bytes
// behind them, may be empty). For block transfers, whose data then needs no staging copy.
uint16_t ModbusM_SendCommandParts(ModbusMContext& ctx, const uint8_t* head, uint32_t head_length, const uint8_t* body,
                                  uint32_t body_length, NetReply* reply, uint32_t timeout_ms);

// The standard master exchanges. Coils are packed bytes, bit 0 of byte 0 first; registers are
// host-order values. A quantity of 0 returns 0 and sends nothing; a missing buffer gives 2.
// One coil or register is written with function 5 or 6, more with 15 or 16.
uint16_t ModbusM_WriteCoils(ModbusMContext& ctx, uint16_t start, uint16_t quantity, const uint8_t* bits,
                            uint32_t timeout_ms);
// 503 unless the reply's byte count is (quantity + 7) / 8; bits beyond the quantity are cleared.
uint16_t ModbusM_ReadCoils(ModbusMContext& ctx, uint16_t start, uint16_t quantity, uint8_t* bits_out,
                           uint32_t timeout_ms);
// Copies the registers the reply carries, at most the quantity; the rest of the caller's array
// is zeroed.
uint16_t ModbusM_ReadRegisters(ModbusMContext& ctx, uint16_t start, uint16_t quantity, int16_t* registers_out,
                               uint32_t timeout_ms);
uint16_t ModbusM_WriteRegisters(ModbusMContext& ctx, uint16_t start, uint16_t quantity, const uint16_t* registers,
                                uint32_t timeout_ms);

}  // namespace mh::link
