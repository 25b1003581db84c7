// The process-wide settings of the controller family: link time-outs and the call log. The link
// holds them; these exports hand them over.
#include "link/settings.h"
#include "controller_api/call_template.h"
#include "controller_api/export_prelude.h"
#include "link/connect.h"
#include "motionhost/tob.h"

namespace mh::ctrlapi {

MH_API uint16_t tob_set_timeout(uint16_t ConnectNo, int32_t timeout) {
    if (!connect_no_valid(ConnectNo)) return kNotOpen;
    return mh::link::ModbusMConnect_SetReplyTimeout(ConnectNo, timeout);
}

MH_API uint16_t tob_set_connect_timeout(uint32_t timeout_ms) {
    mh::link::set_connect_timeout_ms(timeout_ms);
    return kOk;
}

MH_API uint16_t tob_set_send_recv_timeout(uint32_t send_timeout_ms, uint32_t recv_timeout_ms) {
    mh::link::set_send_recv_timeouts_ms(send_timeout_ms, recv_timeout_ms);
    return kOk;
}

MH_API uint16_t tob_set_debug_mode(uint16_t mode, const char* pFileName) {
    return mh::link::set_ctrl_debug_mode(mode, pFileName);
}

MH_API uint16_t tob_get_debug_mode(uint16_t* mode, char* pFileName) {
    mh::link::get_ctrl_debug_mode(mode, pFileName);
    return kOk;
}

}  // namespace mh::ctrlapi
