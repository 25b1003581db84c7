// The PC-side Modbus slave: a coil map and a holding-register map that the application fills
// through the kar_*_modbus_* calls (card_api/modbus_slave) and that outside masters read and
// write over two serial ports (RTU) and one TCP port (RTU or MBAP framing, decided per
// connection).
//
// This header is the part without OS calls: the maps, the port contexts, request assembly and
// the function handlers. The clock and the sending of replies are injected through each
// context, so the parser runs the same under a fake clock in the tests and the fuzzer. The
// serial readers and the TCP server (server.h) feed it bytes.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>

namespace mh::modbus_slave {

// Statuses of the slave's exports.
inline constexpr uint16_t kOk = 0;
inline constexpr uint16_t kBadArgument = 2;     // null data, a 32-bit block of 50 or more values
inline constexpr uint16_t kNoCard = 5;          // no card open: the slave may not start
inline constexpr uint16_t kAlreadyActive = 11;  // the port is already served
// Failures of a serial open, as the system reports them.
inline constexpr uint16_t kPortNotFound = 2;
inline constexpr uint16_t kPortDenied = 5;  // in use or not permitted
inline constexpr uint16_t kPortFailed = 31;
// Failures of the TCP listener, as a sockets library reports them.
inline constexpr uint16_t kListenAddressInUse = 10048;
inline constexpr uint16_t kListenAccessDenied = 10013;
inline constexpr uint16_t kListenInvalid = 10022;

inline constexpr uint8_t kDefaultSlaveId = 8;  // own id when activated with 0; always answered
inline constexpr uint8_t kLinkSerial = 1;
inline constexpr uint8_t kLinkTcp = 2;
inline constexpr int32_t kPortCom1 = 1;
inline constexpr int32_t kPortCom2 = 2;
inline constexpr int32_t kPortTcp = 3;
inline constexpr uint32_t kTcpSlots = 8;
inline constexpr uint32_t kFrameBuffer = 2048;
inline constexpr uint32_t kStaleChunkMs = 1500;  // a gap this long between chunks drops the partial request
inline constexpr uint32_t kIdleTimeoutMs = 60000;
inline constexpr uint32_t kMbapMaxLength = 262;  // unit id, function, address, quantity, count, 255 bytes
inline constexpr uint32_t kProbeHeader = 8;      // bytes that decide a TCP client's framing
inline constexpr uint32_t kProbeBytes = 264;     // the longest RTU request: 9 bytes around 255 of data
inline constexpr uint32_t kMaxReadCoils = 2039;
inline constexpr uint32_t kMaxReadRegisters = 127;
inline constexpr uint16_t kMax32BitValues = 49;

// Modbus function codes and exception codes the slave knows.
inline constexpr uint8_t kFnReadCoils = 1;
inline constexpr uint8_t kFnReadDiscreteInputs = 2;
inline constexpr uint8_t kFnReadRegisters = 3;
inline constexpr uint8_t kFnReadInputRegisters = 4;
inline constexpr uint8_t kFnWriteCoil = 5;
inline constexpr uint8_t kFnWriteRegister = 6;
inline constexpr uint8_t kFnWriteCoils = 15;
inline constexpr uint8_t kFnWriteRegisters = 16;
inline constexpr uint8_t kExIllegalFunction = 1;
inline constexpr uint8_t kExIllegalAddress = 2;
inline constexpr uint8_t kExIllegalValue = 3;
inline constexpr uint8_t kExDeviceFailure = 4;

// ---- The maps ----
// 65,536 coils in 2,048 words (coil a is bit a % 32 of word a / 32) and 65,536 registers. Both
// start at zero, are never cleared and are shared by every port and the application. Coils
// change by atomic bit operations, so writers of neighbouring coils never lose an update.
extern std::atomic<uint32_t> g_adwModbusSCoils[2048];
extern std::atomic<uint16_t> g_awModbusSRegs[65536];

// Map callbacks; 0 on success (the maps always succeed).
uint16_t ModbusS_SetCoil(uint16_t address, bool value);
uint16_t ModbusS_GetCoil(uint16_t address, uint8_t* value);
uint16_t ModbusS_SetRegister(uint16_t address, uint16_t value);
uint16_t ModbusS_GetRegister(uint16_t address, uint16_t* value);

// Blocks of the application's calls; 0 (the maps always succeed). Addresses wrap at 65,536.
// Coils go packed eight to a byte, the first in bit 0; a read keeps the bits of its last byte
// past `count`. A 32-bit value takes two registers, its two halves in memory order (the caller
// keeps count at kMax32BitValues or less).
uint16_t ModbusS_SetCoils(uint16_t start, uint16_t count, const uint8_t* packed);
uint16_t ModbusS_GetCoils(uint16_t start, uint16_t count, uint8_t* packed);
uint16_t ModbusS_SetRegisters(uint16_t start, uint16_t count, const uint16_t* values);
uint16_t ModbusS_GetRegisters(uint16_t start, uint16_t count, uint16_t* values);
uint16_t ModbusS_Set32BitValues(uint16_t start, uint16_t count, const void* values);
uint16_t ModbusS_Get32BitValues(uint16_t start, uint16_t count, void* values);

// ---- Port contexts ----
struct ModbusSContext;
struct ModbusSProtocol;

using ModbusSSendFn = uint16_t (*)(ModbusSProtocol& proto, const uint8_t* bytes, uint32_t length);
using ModbusSFrameStartFn = void (*)(ModbusSProtocol& proto);
using ModbusSFrameStaleFn = bool (*)(ModbusSProtocol& proto);
using ModbusSSetCoilFn = uint16_t (*)(uint16_t address, bool value);
using ModbusSGetCoilFn = uint16_t (*)(uint16_t address, uint8_t* value);
using ModbusSSetRegisterFn = uint16_t (*)(uint16_t address, uint16_t value);
using ModbusSGetRegisterFn = uint16_t (*)(uint16_t address, uint16_t* value);
using ModbusSClockFn = uint32_t (*)();

// How a connection frames its requests: a serial port always RTU; a TCP client is decided on
// its first request.
enum class ModbusSFraming : uint8_t { kUndecided = 0, kRtu = 1, kMbap = 2 };

// What the parser asks of its reader after a byte.
enum class ModbusSParse : uint8_t {
    kContinue = 0,
    kClose = 1,  // the stream cannot be framed any more (bad MBAP header): close the connection
};

struct ModbusSProtocol {
    uint8_t m_byOwnId = kDefaultSlaveId;
    uint32_t m_dwFrameTimeoutCfgMs = 0;  // 0 means kStaleChunkMs
    uint8_t m_byLink = kLinkSerial;
    uint8_t m_abyReply[kFrameBuffer] = {};
    ModbusSSendFn m_pfnSendReply = nullptr;
    ModbusSFrameStartFn m_pfnFrameStart = nullptr;
    ModbusSFrameStaleFn m_pfnFrameStale = nullptr;
    ModbusSSetCoilFn m_pfnSetCoil = nullptr;
    ModbusSGetCoilFn m_pfnGetCoil = nullptr;
    ModbusSSetRegisterFn m_pfnSetRegister = nullptr;
    ModbusSGetRegisterFn m_pfnGetRegister = nullptr;
    ModbusSContext* m_pOwner = nullptr;
    uint32_t m_dwReqPos = 0;
    uint32_t m_dwReqExpected = 0;  // 0 while unknown
    uint8_t m_abyRequest[kFrameBuffer] = {};
    ModbusSFraming m_framing = ModbusSFraming::kUndecided;
    uint32_t m_dwMbapCount = 0;       // MBAP header bytes of the current request (0 to 7)
    uint8_t m_abyMbapHeader[8] = {};  // transaction id, protocol id, length (big-endian), unit id
    // An undecided connection's first bytes, held until they show the framing: eight, or a whole
    // RTU request of function 15 or 16 when those eight also read as an MBAP header.
    uint32_t m_dwProbeCount = 0;
    uint8_t m_abyProbe[kProbeBytes] = {};
};

struct ModbusSContext {
    uint8_t m_bActive = 0;
    uint32_t m_dwLastActiveTick = 0;
    uint32_t m_dwIdleTimeoutMs = kIdleTimeoutMs;
    uint32_t m_dwIdleTimeoutCfgMs = kIdleTimeoutMs;
    int32_t m_nPortSel = 0;
    intptr_t m_nSocket = -1;  // a platform SocketHandle
    uint32_t m_dwFrameTick = 0;
    uint32_t m_dwFrameTimeoutMs = kStaleChunkMs;
    ModbusSClockFn m_pfnNow = nullptr;
    uint8_t m_bSendFailed = 0;  // a reply could not be sent: the reader closes the connection
    ModbusSProtocol m_proto;
};

// Prepares a context for a port: own id (0 means 8), link, port selector, frame time-out
// configured (0: kStaleChunkMs), the map callbacks, the send callback and the clock. The request
// state starts empty; a serial port frames RTU, a TCP slot decides on its first request.
void ModbusS_InitContext(ModbusSContext& ctx, uint8_t slave_id, uint8_t link, int32_t port_sel,
                         uint32_t frame_timeout_cfg_ms, ModbusSSendFn send, ModbusSClockFn now);
// Forgets any half-read request; a TCP slot also forgets its framing (a new client).
void ModbusS_ResetRequest(ModbusSProtocol& proto);

// Frame timing callbacks.
void ModbusS_RxStart(ModbusSProtocol& proto);
bool ModbusS_RxStale(ModbusSProtocol& proto);

// One received byte into request assembly; a complete request is answered through the send
// callback before it returns.
ModbusSParse ModbusS_ParseByte(ModbusSProtocol& proto, uint8_t byte);
// One received chunk: the stale test (a late chunk drops the partial request), frame-start, then
// every byte. Stops early and returns kClose when the connection must be closed (bad framing or
// a reply that could not be sent).
ModbusSParse ModbusS_FeedChunk(ModbusSContext& ctx, const uint8_t* bytes, size_t length);

// CRC-16/MODBUS over the bytes, with the byte that goes first on the wire (the CRC's low byte)
// in the high half, as the frames carry it.
uint16_t ModbusS_Crc16(const uint8_t* bytes, size_t length);

}  // namespace mh::modbus_slave
