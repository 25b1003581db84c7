/*
 * Encodes the commands for identity, restarts, network and serial settings, and retained memory.
 * Fixed layouts are table rows, and variable-length texts and lists go through the generic helpers
 * after local argument checks. The keep-alive is the exception: it hands its sealed request
 * straight to the link and reads no reply. Retained-memory transfers describe themselves with a
 * start and a length ahead of any data.
 */
#include "controller_commands/system.h"

#include <cstring>

#include "controller_commands/generic.h"
#include "controller_commands/net_frame.h"
#include "link/connect.h"

namespace mh::ctrlcmd {

// --- identity and counts -----------------------------------------------------------------------

MH_CTRL_ROW(QXTOB_System_GetTotalLiners, cmd::kTotalLiners, 6, out(10, Wire::kU8, 0));
MH_CTRL_ROW(QXTOB_System_GetTypeWord, cmd::kTypeWord, 6, out(10, Wire::kI32, 0));
MH_CTRL_ROW(QXTOB_System_GetHardwareVersion, cmd::kHardwareVersion, 6, out(10, Wire::kI32, 0));
MH_CTRL_ROW(QXTOB_System_GetFirmwareDate, cmd::kFirmwareDate, 6, out(10, Wire::kI32, 0));
MH_CTRL_ROW(QXTOB_System_GetAxisCount, cmd::kAxisCount, 7, in(6, Wire::kU8, 0), out(10, Wire::kU8, 0));

// The null last argument drops the text's length, so the caller gets the bytes and a status only.
int32_t QXTOB_System_GetReleaseText(uint16_t connect_no, uint8_t* out) {
    return QXTOB_System_GetBytes(connect_no, cmd::kReleaseText, out, kReleaseTextSize, nullptr);
}

// --- restarts ------------------------------------------------------------------------------------

MH_CTRL_ROW(QXTOB_System_SoftReset, cmd::kSoftReset, 6);
MH_CTRL_ROW(QXTOB_System_BoardReset, cmd::kBoardReset, 6);
MH_CTRL_ROW(QXTOB_System_FormatFlash, cmd::kFormatFlash, 6);

int32_t QXTOB_System_SendKeepAlive(uint16_t connect_no, uint32_t time) {
    // The number indexes the connection table below, so it has to be checked first.
    if (!connect_no_valid(connect_no)) return kNotOpen;
    NetRequest request(cmd::kKeepAlive);
    request.args().u32(time);
    // The status returned covers the sending alone; it does not show that the controller received
    // or accepted the time.
    return link::ModbusMConnect_SendUnanswered(&link::g_aModbusMConnect[connect_no], request.seal(),
                                               static_cast<uint32_t>(request.length()));
}

// --- network and serial settings -----------------------------------------------------------------

int32_t QXTOB_System_SetIpAddr(uint16_t connect_no, const char* text) {
    if (!connect_no_valid(connect_no)) return kNotOpen;
    if (text == nullptr) return kBadArgument;
    // The text and its terminator fill at most the request's arguments; nothing past them is read.
    constexpr size_t kRoom = kMaxNetPayload - kNetHeaderSize;
    // strnlen stops at kRoom, so a result equal to kRoom means no terminator was found in that
    // space. The longest text accepted is kRoom - 1 characters, which with its terminator fills
    // the room exactly; an empty text sends one byte.
    const size_t n = strnlen(text, kRoom);
    if (n == kRoom) return kBadArgument;
    return QXTOB_System_SendCmdBytes(connect_no, cmd::kSetIpAddr, text, static_cast<uint32_t>(n + 1));
}

int32_t QXTOB_System_GetIpAddr(uint16_t connect_no, uint8_t* out) {
    return QXTOB_System_GetBytes(connect_no, cmd::kGetIpAddr, out, kIpAddrSize, nullptr);
}

// Five 32-bit words: port, baud rate, data bits, parity, stop bits.
MH_CTRL_ROW(QXTOB_System_SetCom, cmd::kSetCom, 26, in(6, Wire::kU32, 0), in(10, Wire::kU32, 1), in(14, Wire::kU32, 2),
            in(18, Wire::kU32, 3), in(22, Wire::kU32, 4));

int32_t QXTOB_System_GetCom(uint16_t connect_no, uint16_t com, uint32_t values[kComValues], uint32_t* count) {
    return QXTOB_System_GetDwordListByU8(connect_no, cmd::kGetCom, com, values, kComValues, count);
}

// --- retained memory -----------------------------------------------------------------------------

int32_t QXTOB_System_WritePersistent(uint16_t connect_no, uint32_t start, uint32_t len, const void* data) {
    if (!connect_no_valid(connect_no)) return kNotOpen;
    // The limit protects the fixed array below: at 1024 bytes the request uses all 2 + 256 + 1
    // values.
    if (len > kMaxPersistentTransfer || (len != 0 && data == nullptr)) return kBadArgument;
    // Zero-filled so that the bytes after the data in the last value go out as 0.
    int32_t values[2 + kMaxPersistentTransfer / 4 + 1] = {};
    values[0] = static_cast<int32_t>(start);
    values[1] = static_cast<int32_t>(len);
    if (len != 0) std::memcpy(&values[2], data, len);
    // The count includes one value past len / 4 even when len is a multiple of 4: len 5 sends 4
    // values, and so does len 4, whose last value is all padding.
    return QXTOB_System_SendCmdI32Array(connect_no, cmd::kPersistentWrite, values, 2 + len / 4 + 1);
}

int32_t QXTOB_System_ReadPersistent(uint16_t connect_no, uint32_t start, uint32_t len, void* out) {
    if (!connect_no_valid(connect_no)) return kNotOpen;
    if (len > kMaxPersistentTransfer || (len != 0 && out == nullptr)) return kBadArgument;
    const int32_t args[2] = {static_cast<int32_t>(start), static_cast<int32_t>(len)};
    // The reply lands in a scratch buffer first: nothing is copied for len 0, and a reply
    // shorter than len is a short reply that leaves the caller's buffer as it was.
    uint8_t scratch[kMaxReplyData];
    uint32_t n = 0;
    const int32_t status =
        QXTOB_System_QueryBytesByI32Array(connect_no, cmd::kPersistentRead, args, 2, scratch, len, &n);
    // For len 0 the exchange has still taken place, and its status is the whole result.
    if (status != kOk || len == 0) return status;
    // An answer longer than len has already failed in the query, so a mismatch here means a short
    // one.
    if (n != len) return kBadReplyLength;
    std::memcpy(out, scratch, len);
    return kOk;
}

}  // namespace mh::ctrlcmd
