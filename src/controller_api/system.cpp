// Conversions and reachability exports of the controller family.
#include <cstring>

#include "controller_api/call_template.h"
#include "controller_api/export_prelude.h"
#include "motionhost/tob.h"

namespace mh::ctrlapi {

MH_API uint16_t tob_ping_ip_status(const char* ip) {
    // not sent: a status handed back to the caller
    return static_cast<uint16_t>(ctrlcmd::QXTOB_System_PingIp(ip));
}

// The register pair of a 32-bit value read as an int is the same pattern as a float: these
// copy the bits unchanged.
MH_API uint16_t convert_to_float(const int32_t* src, float* dst) {
    if (src == nullptr || dst == nullptr) return kBadArgument;
    // not a reply: the caller's own value converted, nothing read
    std::memcpy(dst, src, sizeof *dst);
    return kOk;
}

MH_API uint16_t convert_to_int(const float* src, int32_t* dst) {
    if (src == nullptr || dst == nullptr) return kBadArgument;
    // not a reply: the caller's own value converted, nothing read
    std::memcpy(dst, src, sizeof *dst);
    return kOk;
}

}  // namespace mh::ctrlapi
