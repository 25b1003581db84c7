// System command encoders: the controller's identity and counts, restarts, its network and
// serial settings, the keep-alive and its retained memory. All follow the template of
// `transact`; outputs are written only on success.
#pragma once

#include <cstddef>
#include <cstdint>

#include "controller_commands/rows.h"

namespace mh::ctrlcmd {

// Command ids of this group.
namespace cmd {
inline constexpr uint16_t kKeepAlive = 0;
inline constexpr uint16_t kTotalLiners = 71;
inline constexpr uint16_t kTypeWord = 73;
inline constexpr uint16_t kHardwareVersion = 74;
inline constexpr uint16_t kFirmwareDate = 75;
inline constexpr uint16_t kAxisCount = 76;
inline constexpr uint16_t kSoftReset = 80;
inline constexpr uint16_t kBoardReset = 82;
inline constexpr uint16_t kReleaseText = 210;
inline constexpr uint16_t kFormatFlash = 319;
inline constexpr uint16_t kPersistentWrite = 380;
inline constexpr uint16_t kPersistentRead = 381;
inline constexpr uint16_t kSetIpAddr = 501;
inline constexpr uint16_t kGetIpAddr = 502;
inline constexpr uint16_t kSetCom = 503;
inline constexpr uint16_t kGetCom = 504;
}  // namespace cmd

// Argument of command 76: the controller's own axes, or the axes beyond them.
inline constexpr uint8_t kOwnAxes = 0;
inline constexpr uint8_t kExtraAxes = 255;
// Bytes of the release text and of the IP address text a controller answers with.
inline constexpr size_t kReleaseTextSize = 100;
inline constexpr size_t kIpAddrSize = 16;
// Values of a serial setting (command 504): baud rate, data bits, parity, stop bits.
inline constexpr uint32_t kComValues = 4;
// Most bytes one retained-memory transfer carries.
inline constexpr uint32_t kMaxPersistentTransfer = 1024;

// --- identity and counts -----------------------------------------------------------------------

extern const RowCommand<int32_t(uint8_t* count)> QXTOB_System_GetTotalLiners;
extern const RowCommand<int32_t(int32_t* word)> QXTOB_System_GetTypeWord;
extern const RowCommand<int32_t(int32_t* version)> QXTOB_System_GetHardwareVersion;
extern const RowCommand<int32_t(int32_t* date)> QXTOB_System_GetFirmwareDate;
// `which`: kOwnAxes or kExtraAxes.
extern const RowCommand<int32_t(uint16_t which, uint8_t* count)> QXTOB_System_GetAxisCount;
// The release text into `out` (kReleaseTextSize bytes); a longer text gives 100.
int32_t QXTOB_System_GetReleaseText(uint16_t connect_no, uint8_t* out);

// --- restarts ------------------------------------------------------------------------------------

extern const RowCommand<int32_t()> QXTOB_System_SoftReset;
extern const RowCommand<int32_t()> QXTOB_System_BoardReset;
// Formatting takes the controller a while: the caller lends the exchange a longer time-out.
extern const RowCommand<int32_t()> QXTOB_System_FormatFlash;

// The keep-alive with its time value (command 0, sequence 0): sent without waiting for an answer.
int32_t QXTOB_System_SendKeepAlive(uint16_t connect_no, uint32_t time);

// --- network and serial settings -----------------------------------------------------------------

// The text and its terminator; a text longer than a request holds gives 2 before anything is sent.
int32_t QXTOB_System_SetIpAddr(uint16_t connect_no, const char* text);
// The address text into `out` (kIpAddrSize bytes); a longer answer gives 100.
int32_t QXTOB_System_GetIpAddr(uint16_t connect_no, uint8_t* out);
extern const RowCommand<int32_t(uint16_t com, uint32_t baudrate, uint16_t data_bits, uint16_t parity,
                                uint16_t stop_bits)>
    QXTOB_System_SetCom;
// The kComValues values of port `com`; more values than that give 2.
int32_t QXTOB_System_GetCom(uint16_t connect_no, uint16_t com, uint32_t values[kComValues], uint32_t* count);

// --- retained memory -----------------------------------------------------------------------------

// `len` bytes (at most kMaxPersistentTransfer, else 2) from byte address `start`: start, len,
// then the data padded with zero bytes to len / 4 + 1 whole 32-bit values.
int32_t QXTOB_System_WritePersistent(uint16_t connect_no, uint32_t start, uint32_t len, const void* data);
// `len` bytes into `out` (a longer answer gives 100, a shorter one 18, `out` untouched in both);
// len 0 copies nothing.
int32_t QXTOB_System_ReadPersistent(uint16_t connect_no, uint32_t start, uint32_t len, void* out);

// --- identity and reachability ---------------------------------------------------------------

struct VersionTriple {
    int32_t major = 0;
    int32_t minor = 0;
    int32_t patch = 0;
};
// Command 210: the release text "...V<major>.<minor>.<patch>...", one digit per number. Any
// failure (link, controller or text shape) leaves all three 0.
VersionTriple QXTOB_System_ReadVersionTriple(uint16_t connect_no);
// The parse of a release text alone (at most 100 bytes are looked at).
VersionTriple parse_version_triple(const char* text, size_t length);

// Command 1043 into the 19 controller-information words: words 0-10 from reply data words 0-10;
// a 102-byte reply gives words 11-18 from data words 11, 15, 16, 12, 13, 14, 17, 18, any other
// length clears them. A controller answering 17 or 24 gets word 0 = 3 and 11-18 cleared.
inline constexpr size_t kControllerInfoWords = 19;
int32_t QXTOB_System_GetControllerInfo(uint16_t connect_no, int32_t record[kControllerInfoWords]);

// ICMP echo to a dotted IPv4 address: 1 when it answers within three tries of 100 ms, else 0.
int QXTOB_System_PingIp(const char* address);

}  // namespace mh::ctrlcmd
