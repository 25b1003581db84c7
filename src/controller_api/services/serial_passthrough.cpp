// The controller's own serial port as a pass-through: its mode, and raw bytes written to it and
// read from it through the controller. At most 512 bytes travel in one call; none of these calls
// writes a log line.
#include <cstdint>
#include <cstring>

#include "controller_api/call_template.h"
#include "controller_api/export_prelude.h"
#include "controller_commands/serial_port.h"
#include "motionhost/tob.h"

namespace mh::ctrlapi {

MH_API uint16_t tob_com_set_mode(uint16_t ConnectNo, uint16_t com, uint16_t mode) {
    return to_status(ctrlcmd::QXTOB_Com_SetMode(ConnectNo, com, mode));
}

MH_API uint16_t tob_com_read(uint16_t ConnectNo, uint16_t com, uint16_t len, uint8_t* buf, int32_t* count) {
    if (count != nullptr) *count = 0;
    if (len > ctrlcmd::kComMaxBytes || buf == nullptr) return kBadArgument;
    uint32_t n = 0;
    const uint16_t status = to_status(ctrlcmd::QXTOB_Com_Read(ConnectNo, com, len, buf, &n));
    if (status == kOk && count != nullptr) *count = static_cast<int32_t>(n);
    return status;
}

MH_API uint16_t tob_com_write(uint16_t ConnectNo, uint16_t com, uint16_t len, const uint8_t* data, uint8_t* reply) {
    uint8_t answer[ctrlcmd::kComMaxBytes];
    uint32_t n = 0;
    const uint16_t status = to_status(ctrlcmd::QXTOB_Com_Write(ConnectNo, com, len, data, answer, &n));
    // not a reply: the bytes the port answered, copied to the caller
    if (status == kOk && reply != nullptr) std::memcpy(reply, answer, n);
    return status;
}

}  // namespace mh::ctrlapi
