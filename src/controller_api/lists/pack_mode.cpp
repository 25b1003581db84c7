// Pack mode of a connection: switching it on and off and flushing what it holds. While it is
// on, the list calls append entries to the connection's pack buffer instead of sending them.
#include "controller_api/export_prelude.h"
#include "controller_api/lists/list_common.h"
#include "motionhost/tob.h"

namespace mh::ctrlapi {

MH_API uint16_t tob_conti_pack_on(uint16_t ConnectNo) {
    uint16_t status = kOk;
    // Entries need a known controller to go to.
    if (!connect_no_valid(ConnectNo) || controller_info(ConnectNo).m_nTypeId == 0) status = kNotOpen;
    else ctrlcmd::pack_mode_on(ConnectNo);
    TOB_CALL_LOG(status, "tob_conti_pack_on:CardNo:%d", ConnectNo);
    return status;
}

MH_API uint16_t tob_conti_pack_off(uint16_t ConnectNo) {
    uint16_t status;
    if (!connect_no_valid(ConnectNo) || controller_info(ConnectNo).m_nTypeId == 0) status = kNotOpen;
    else status = to_status(ctrlcmd::pack_mode_off(ConnectNo));
    TOB_CALL_LOG(status, "tob_conti_pack_off:CardNo:%d", ConnectNo);
    return status;
}

MH_API uint16_t tob_conti_pack_flush(uint16_t ConnectNo) {
    const uint16_t status = connect_no_valid(ConnectNo) ? to_status(ctrlcmd::QXTOB_Pack_Flush(ConnectNo)) : kNotOpen;
    TOB_CALL_LOG(status, "tob_conti_pack_flush:ConnectNo:%d", ConnectNo);
    return status;
}

}  // namespace mh::ctrlapi
