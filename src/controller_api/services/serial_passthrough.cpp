// The controller's own serial port as a pass-through: its mode, and raw bytes written to it and
// read from it through the controller. At most 512 bytes travel in one call; none of these calls
// writes a log line.
#include <cstdint>
#include <cstring>

#include "controller_api/call_template.h"
#include "controller_commands/generic.h"
#include "motionhost/tob.h"

namespace mh::ctrlapi {
namespace {

// Command ids of the pass-through.
constexpr uint16_t kCmdComSetMode = 4000;
constexpr uint16_t kCmdComRead = 4001;
constexpr uint16_t kCmdComWrite = 4002;

// Most bytes one call moves.
constexpr uint16_t kMaxComBytes = 512;

}  // namespace
}  // namespace mh::ctrlapi

using namespace mh::ctrlapi;

MH_API uint16_t tob_com_set_mode(uint16_t ConnectNo, uint16_t com, uint16_t mode) {
    const uint16_t words[] = {com, mode};
    return to_status(mh::ctrlcmd::QXTOB_System_SendCmdU16Array(ConnectNo, kCmdComSetMode, words, 2));
}

MH_API uint16_t tob_com_read(uint16_t ConnectNo, uint16_t com, uint16_t len, uint8_t* buf, int32_t* count) {
    if (count != nullptr) *count = 0;
    if (len > kMaxComBytes || buf == nullptr) return kBadArgument;
    const uint16_t words[] = {com, len};
    uint32_t n = 0;
    const uint16_t status =
        to_status(mh::ctrlcmd::QXTOB_System_QueryBytesByU16Array(ConnectNo, kCmdComRead, words, 2, buf, len, &n));
    if (status == kOk && count != nullptr) *count = static_cast<int32_t>(n);
    return status;
}

MH_API uint16_t tob_com_write(uint16_t ConnectNo, uint16_t com, uint16_t len, const uint8_t* data, uint8_t* reply) {
    if (len > kMaxComBytes || (data == nullptr && len > 0)) return kBadArgument;
    // The words com and len, then the bytes two to a word (low byte first), an odd one padded with 0.
    uint16_t words[2 + kMaxComBytes / 2] = {com, len};
    for (uint16_t i = 0; i < len; ++i)
        words[2 + i / 2] = static_cast<uint16_t>(words[2 + i / 2] | (data[i] << (8 * (i % 2))));
    uint8_t answer[kMaxComBytes];
    uint32_t n = 0;
    const uint16_t status = to_status(mh::ctrlcmd::QXTOB_System_QueryBytesByU16Array(
        ConnectNo, kCmdComWrite, words, 2u + (len + 1u) / 2u, answer, kMaxComBytes, &n));
    if (status == kOk && reply != nullptr) std::memcpy(reply, answer, n);
    return status;
}
