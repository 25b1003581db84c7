// Status codes of the link layer. Every call of the layer returns one of these as a u16, 0 on
// success; the interface layers above pass them on unchanged.
#pragma once

#include <cstdint>

namespace mh::link::status {

inline constexpr uint16_t kOk = 0;
// No port or socket on the link.
inline constexpr uint16_t kNoPort = 1;
// Bad argument: a missing buffer, an unknown link type, a path that does not fit.
inline constexpr uint16_t kBadArgument = 2;
// A link resource (event, semaphore, socket, thread) could not be created.
inline constexpr uint16_t kNotCreated = 6;
// Serial port number out of range, or the port could not be opened.
inline constexpr uint16_t kPortNotOpened = 7;
// TCP connect not complete within the connect time-out.
inline constexpr uint16_t kConnectTimeout = 8;
// Connection number above 254, or the connection is not open.
inline constexpr uint16_t kNotOpen = 9;
// TCP send failed (the connection has been closed).
inline constexpr uint16_t kSendFailed = 10;
// The connection is already open.
inline constexpr uint16_t kAlreadyOpen = 11;
// Reply of a bad length.
inline constexpr uint16_t kBadReplyLength = 18;
// The connection belongs to the other family (controller link used for a card or the reverse).
inline constexpr uint16_t kWrongFamily = 19;
// No reply within the reply time-out (the wait's own result).
inline constexpr uint16_t kNoReply = 258;
// Request frame too long, or no reply buffer.
inline constexpr uint16_t kRequestTooLong = 501;
// The wait ended without a reply: the connection was closed meanwhile.
inline constexpr uint16_t kWaitAborted = 502;
// A coil-read reply whose byte count does not fit the quantity asked for.
inline constexpr uint16_t kReplyMismatch = 503;
// Reply CRC or slave id wrong.
inline constexpr uint16_t kReplyCrc = 504;
// Wrong function code in the reply.
inline constexpr uint16_t kWrongFunction = 510;
// An exception reply gives this plus the Modbus exception code.
inline constexpr uint16_t kExceptionBase = 520;

constexpr uint16_t exception(uint8_t code) { return static_cast<uint16_t>(kExceptionBase + code); }

}  // namespace mh::link::status
