// The user library the controller can load and the parameter blocks exchanged with it, and the
// controller's processor and memory load.
#include <algorithm>
#include <cstring>

#include "controller_api/call_template.h"
#include "controller_api/export_prelude.h"
#include "controller_api/log_text.h"
#include "controller_commands/program_control.h"
#include "motionhost/tob.h"

namespace mh::ctrlapi {

namespace {

int first_byte(const uint8_t* block, uint32_t length) { return block != nullptr && length != 0 ? block[0] : 0; }

}  // namespace

MH_API uint16_t tob_userlib_loadlibrary(uint16_t ConnectNo, const char* pLibname) {
    uint16_t status;
    if (!connect_no_valid(ConnectNo)) {
        status = kNotOpen;
    } else if (pLibname == nullptr) {
        status = kBadArgument;
    } else {
        const size_t len = strnlen(pLibname, ctrlcmd::kMaxNetPayload);
        status = len + 1 > ctrlcmd::kMaxNetPayload
                     ? kBadArgument
                     : to_status(ctrlcmd::QXTOB_Userlib_Load(ConnectNo, pLibname, static_cast<uint32_t>(len + 1)));
    }
    // The name as far as the call reads it.
    const std::string name = log_text(pLibname, ctrlcmd::kMaxNetPayload);
    TOB_CALL_LOG(status, "%s:ConnectNo:%d,pLibname:%s", "tob_userlib_loadlibrary", ConnectNo, name.c_str());
    return status;
}

MH_API uint16_t tob_userlib_set_parameter(uint16_t ConnectNo, int32_t type, const uint8_t* pParameter,
                                          uint32_t length) {
    uint16_t status;
    if (!connect_no_valid(ConnectNo)) status = kNotOpen;
    else if (pParameter == nullptr && length != 0) status = kBadArgument;
    else
        status =
            to_status(ctrlcmd::QXTOB_Userlib_SetParameter(ConnectNo, static_cast<uint32_t>(type), pParameter, length));
    TOB_CALL_LOG(status, "%s:ConnectNo:%d,type:%d,pParameter:%x,length:%u", "tob_userlib_set_parameter", ConnectNo,
                 type, first_byte(pParameter, length), length);
    return status;
}

MH_API uint16_t tob_userlib_get_parameter(uint16_t ConnectNo, int32_t type, uint8_t* pParameter, uint32_t length) {
    uint16_t status;
    if (!connect_no_valid(ConnectNo)) {
        status = kNotOpen;
    } else if (length == 0 || pParameter == nullptr) {
        // No capacity would let any reply through: refused.
        status = kBadArgument;
    } else {
        // length travels whole, its 32 bits in the 32-bit field; the reply's capacity is its low 16
        // bits (0 takes any reply, which a length that is a whole multiple of 65536 always holds).
        status = to_status(
            ctrlcmd::QXTOB_Userlib_GetParameter(ConnectNo, type, static_cast<int32_t>(length), pParameter,
                                                wire::low_bits<16>(length)));  // not sent: the reply's capacity
    }
    TOB_CALL_LOG(status, "%s:ConnectNo:%d,type:%d,pParameter:%x,length:%u", "tob_userlib_get_parameter", ConnectNo,
                 type, first_byte(pParameter, length), length);
    return status;
}

MH_API uint16_t tob_get_cpu_mem_state(uint16_t ConnectNo, float* cpu_used, int32_t* mem_used) {
    uint16_t status = kNotOpen;
    if (connect_no_valid(ConnectNo)) {
        status = to_status(ctrlcmd::QXTOB_System_GetCpuMemState(ConnectNo, cpu_used, mem_used));
    }
    TOB_CALL_LOG(status, "%s:ConnectNo:%d,cpu_used:%f,mem_used:%d", "tob_get_cpu_mem_state", ConnectNo,
                 cpu_used != nullptr ? static_cast<double>(*cpu_used) : 0.0, mem_used != nullptr ? *mem_used : 0);
    return status;
}

}  // namespace mh::ctrlapi
