// Starting and stopping a card's fieldbus, scanning its slaves (the paged scan under the card
// mutex), the CANopen connection state, the slave lists, counts, addresses, identity tables,
// states and aliases.
#include <algorithm>
#include <cstring>

#include "card_api/export_prelude.h"
#include "card_api/fieldbus/bus_axes.h"
#include "card_commands/bus_control.h"
#include "card_commands/card_info.h"
#include "card_commands/fieldbus.h"

using mh::cardapi::bus_axis_node_address;
using mh::cardapi::bus_axis_type;

namespace {

// Size of the local reply buffer in fex_get_slave_nodes, and with it the largest number of entries
// that call writes to NodeId.
constexpr uint32_t kSlaveNodesMax = 16;

// The paged scan holds the card mutex across all its pages; the guard releases it on every path.
template <class Scan>
uint16_t scan_under_mutex(CardContext& c, Scan scan) {
    // The guard must stay a named local: it then lives until scan has returned. As an unnamed
    // temporary it would be destroyed at the end of its own statement, and the pages would be read
    // without the mutex.
    const CardMutexHold hold = hold_card_mutex();
    return scan(&c);
}

// The scan start and stop both export families share.
uint16_t start_scan(uint16_t CardNo, uint16_t PortNum) {
    // The lookup happens on each call and no state is kept here, so a start and its stop are tied
    // together by nothing but the card and port numbers.
    CardContext* c = card_ctx(CardNo);
    return c != nullptr ? cardcmd::Bus_StartScan(c, PortNum) : kBadCard;
}

uint16_t stop_scan(uint16_t CardNo, uint16_t PortNum) {
    CardContext* c = card_ctx(CardNo);
    return c != nullptr ? cardcmd::Bus_StopScan(c, PortNum) : kBadCard;
}

}  // namespace

// ---- start, stop and scan ----

uint16_t q9623_start_scan_ethercat(uint16_t CardNo, uint16_t PortNum) { return start_scan(CardNo, PortNum); }
// Both export families end in the same helpers, and neither tests the command set of the card, so
// the q9623 and fex names are interchangeable.
uint16_t q9623_stop_scan_ethercat(uint16_t CardNo, uint16_t PortNum) { return stop_scan(CardNo, PortNum); }

uint16_t fex_start_scan_ethercat(uint16_t CardNo, uint16_t PortNum) { return start_scan(CardNo, PortNum); }
uint16_t fex_stop_scan_ethercat(uint16_t CardNo, uint16_t PortNum) { return stop_scan(CardNo, PortNum); }

uint16_t fex_start_connect(uint16_t CardNo, uint16_t PortNum, uint16_t* SlaveList, uint16_t* SlaveNum) {
    CardContext* c = card_ctx(CardNo);
    if (c == nullptr) return kBadCard;
    // Sub-variant 1 is scanned page by page and needs the mutex over the whole sequence. Other
    // cards take the single-call form, for which no mutex is taken here.
    if (c->m_bySubVariant != 1) return cardcmd::Bus_StartConnect(c, PortNum, SlaveList, SlaveNum);
    return scan_under_mutex(
        *c, [&](CardContext* card) { return cardcmd::Bus_StartConnectPaged(card, PortNum, SlaveList, SlaveNum); });
}

uint16_t fex_start_connect_ex(uint16_t CardNo, uint16_t PortNum, uint16_t* SlaveList, uint16_t* SlaveNum) {
    CardContext* c = card_ctx(CardNo);
    if (c == nullptr) return kBadCard;
    // The extended scan is always the paged one, whatever the sub-variant, so it always runs under
    // the card mutex.
    return scan_under_mutex(
        *c, [&](CardContext* card) { return cardcmd::Bus_StartConnectExPaged(card, PortNum, SlaveList, SlaveNum); });
}

uint16_t fex_start_local_connect(uint16_t CardNo, uint16_t PortNum, uint16_t* SlaveList, uint16_t* SlaveNum) {
    CardContext* c = card_ctx(CardNo);
    if (c == nullptr) return kBadCard;
    // Uses the unpaged scan even on sub-variant 1, where fex_start_connect would switch to the
    // paged one.
    return cardcmd::Bus_StartConnect(c, PortNum, SlaveList, SlaveNum);
}

uint16_t fex_set_connect_state(uint16_t CardNo, uint16_t NodeNum, uint16_t state, uint16_t Baud) {
    // There is no card lookup at this level; the status for an unknown card number is whatever the
    // back-end returns.
    return models::q7216_set_can_state(CardNo, NodeNum, state, Baud);
}

uint16_t fex_get_connect_state(uint16_t CardNo, int16_t* NodeNum, uint16_t* state) {
    // This is the same read that after_connection_state makes for the _ex calls. There its status
    // is dropped, while here the caller receives it.
    return models::q7216_get_can_state(CardNo, NodeNum, state);
}

uint16_t fex_stop_etc(uint16_t CardNo, uint16_t* ETCState) {
    CardContext* c = card_ctx(CardNo);
    if (c == nullptr) return kBadCard;
    // The state is an output the call cannot do without, so a missing pointer is refused before
    // the stop command is issued.
    if (!all_given(ETCState)) return kBadArgument;
    return cardcmd::Bus_StopEtc(c, ETCState);
}

// Firmware without the bus reset command gets the soft reset instead.
uint16_t fex_reset_canopen(uint16_t CardNo) {
    CardContext* c = card_ctx(CardNo);
    if (c == nullptr) return kBadCard;
    const uint16_t status = cardcmd::Bus_Reset(c, cardcmd::kBusResetCanopen);
    // Just the one status kNotSupported leads to the soft reset. Any other failure is returned as
    // it is, so a bus reset that went wrong is not followed by a second kind of reset.
    return status == kNotSupported ? cardcmd::Bus_SoftReset(c) : status;
}

uint16_t fex_reset_rtex(uint16_t CardNo) {
    CardContext* c = card_ctx(CardNo);
    // No fallback here: firmware without the command gives its status straight to the caller,
    // unlike the CANopen reset.
    return c != nullptr ? cardcmd::Bus_Reset(c, cardcmd::kBusResetRtex) : kBadCard;
}

uint16_t fex_reset_etc(uint16_t CardNo) {
    CardContext* c = card_ctx(CardNo);
    // Follows the RTEX reset, with a different bus code and likewise no soft reset.
    return c != nullptr ? cardcmd::Bus_Reset(c, cardcmd::kBusResetEtc) : kBadCard;
}

// ---- slaves, counts and addresses ----

uint16_t fex_get_slave_nodes(uint16_t CardNo, uint16_t PortNum, uint16_t Selector, uint16_t* NodeId,
                             uint16_t* NodeNum) {
    CardContext* c = card_ctx(CardNo);
    if (c == nullptr) return kBadCard;
    // NodeId is required, whereas NodeNum may be null when the caller does not want the count.
    if (NodeId == nullptr) return kBadArgument;
    // The command delivers one byte per node, while the caller's array holds 16-bit entries. The
    // bytes are collected here and widened one at a time; reading them straight into NodeId would
    // pack two nodes into each entry.
    uint8_t bytes[kSlaveNodesMax] = {};
    uint32_t available = 0;
    // The command takes the selector before the port, the reverse of this function's own parameter
    // order. Both are plain integers, so the compiler would not notice a swap.
    const uint16_t status = cardcmd::Bus_GetSlaveNodes(c, Selector, PortNum, bytes, kSlaveNodesMax, &available);
    if (status != kOk) return status;
    // The reported count can exceed the buffer, so it is capped before the loop indexes bytes.
    // With 20 nodes available, n is 16: sixteen entries are written and NodeNum becomes 16, not
    // 20. The caller's array should have room for 16 entries.
    const uint32_t n = std::min(available, kSlaveNodesMax);
    for (uint32_t i = 0; i < n; ++i) NodeId[i] = bytes[i];
    // not sent: an output handed to the caller
    if (NodeNum != nullptr) *NodeNum = static_cast<uint16_t>(n);
    return kOk;
}

uint16_t fex_get_total_slaves(uint16_t CardNo, uint16_t PortNum, uint16_t* TotalSlaves) {
    CardContext* c = card_ctx(CardNo);
    if (c == nullptr) return kBadCard;
    if (!all_given(TotalSlaves)) return kBadArgument;
    return cardcmd::Bus_GetTotalSlaves(c, PortNum, TotalSlaves);
}

uint16_t fex_get_total_ionum(uint16_t CardNo, int16_t* TotalNum1, int16_t* TotalNum2) {
    CardContext* c = card_ctx(CardNo);
    if (c == nullptr) return kBadCard;
    // Both outputs are required; if either is missing the card is not asked.
    if (!all_given(TotalNum1, TotalNum2)) return kBadArgument;
    return cardcmd::Bus_GetTotalIoNum(c, TotalNum1, TotalNum2);
}

uint16_t fex_get_total_adcnum(uint16_t CardNo, int16_t* TotalNum1, int16_t* TotalNum2) {
    CardContext* c = card_ctx(CardNo);
    if (c == nullptr) return kBadCard;
    if (!all_given(TotalNum1, TotalNum2)) return kBadArgument;
    return cardcmd::Bus_GetTotalAdcNum(c, TotalNum1, TotalNum2);
}

// 2 (not 9) for a bad card number, as the back-end gives it.
uint16_t kar_get_total_ionum(uint16_t CardNo, int16_t* TotalNum1, int16_t* TotalNum2) {
    // The pointers are tested before anything is known about the card, the other way round from
    // the fex form.
    if (!all_given(TotalNum1, TotalNum2)) return kBadArgument;
    // The back-end fills unsigned locals, and the caller's signed variables are assigned after the
    // status check. A failed call therefore leaves both of them as they were.
    uint16_t a = 0;
    uint16_t b = 0;
    const uint16_t status = models::q7216_get_total_ionum(CardNo, &a, &b);
    if (status != kOk) return status;
    // not sent: an output handed to the caller
    *TotalNum1 = static_cast<int16_t>(a);
    // not sent: an output handed to the caller
    *TotalNum2 = static_cast<int16_t>(b);
    return kOk;
}

// Answers without looking at a card: both counts are zero and the status is kOk for any card
// number, even one that does not exist. Null outputs are the one case refused.
uint16_t kar_get_total_adcnum(uint16_t /*CardNo*/, int16_t* TotalNum1, int16_t* TotalNum2) {
    if (!all_given(TotalNum1, TotalNum2)) return kBadArgument;
    *TotalNum1 = 0;
    *TotalNum2 = 0;
    return kOk;
}

// Axis 255: the reply holds one node address per bus axis, then as many second words; each
// array takes at most 128 of them. A reply without every word read gives 18 and writes nothing.
uint16_t mh::cardapi::bus_axis_node_address(uint16_t CardNo, uint16_t axis, uint16_t* NodeAddress,
                                            uint16_t* NodeWord2) {
    CardContext* c = card_ctx(CardNo);
    if (c == nullptr) return kBadCard;
    if (NodeAddress == nullptr || NodeWord2 == nullptr) return kBadArgument;
    // The whole reply lands in this local buffer first, since the two halves go to different
    // arrays and neither may be touched on failure.
    uint16_t words[cardcmd::kBusReplyWordsMax] = {};
    // half is where the second words begin, and it follows the card's full axis count. n is how
    // many entries the caller gets, which is capped. They must stay separate: with 130 mapped axes
    // and n at 128, the second list starts at word 130, and using n as the offset would return two
    // node addresses as second words.
    const uint32_t half = axis == kAllAxes ? c->m_byAxisMapCount : 1;
    const uint32_t n = axis == kAllAxes ? all_axes_count(*c) : 1;
    // Requests no more than is used: everything up to the second list plus n of its words. With 10
    // axes that is 10 + 10 = 20 words; for a single axis it is 1 + 1 = 2.
    const uint16_t status = cardcmd::Bus_GetAxisNodeAddress(c, axis, words, half + n);
    if (status != kOk) return status;
    std::copy(words, words + n, NodeAddress);
    // For a single axis half is 1, so this copies words[1]. For all axes it skips the complete
    // address list, including addresses beyond the cap that were not copied.
    std::copy(words + half, words + half + n, NodeWord2);
    return kOk;
}

uint16_t fex_get_axis_node_address(uint16_t CardNo, uint16_t axis, uint16_t* NodeAddress, uint16_t* NodeWord2) {
    // The shared function does the work, so code inside the library can call it without going
    // through the exported name.
    return bus_axis_node_address(CardNo, axis, NodeAddress, NodeWord2);
}

uint16_t mh::cardapi::bus_axis_type(uint16_t CardNo, uint16_t axis, int16_t* AxisType) {
    CardContext* c = card_ctx(CardNo);
    if (c == nullptr) return kBadCard;
    if (AxisType == nullptr) return kBadArgument;
    // The command writes unsigned words. Viewing an int16_t array through uint16_t is allowed by
    // the aliasing rules and leaves the bits unchanged.
    auto* out = reinterpret_cast<uint16_t*>(AxisType);
    if (axis != kAllAxes) return cardcmd::Bus_GetAxisType(c, axis, out);
    // With axis 255 the command may write up to kMaxAxes entries, so the caller's array has to be
    // sized for that and not for a single value.
    return cardcmd::Bus_GetAxisTypes(c, kAllAxes, out, static_cast<uint32_t>(mh::card::kMaxAxes));
}

uint16_t fex_get_axis_type(uint16_t CardNo, uint16_t axis, int16_t* AxisType) {
    return bus_axis_type(CardNo, axis, AxisType);
}

uint16_t fex_get_vendor_info(uint16_t CardNo, uint16_t PortNum, uint8_t* InfoData, int16_t* InfoNum) {
    CardContext* c = card_ctx(CardNo);
    // This and the three calls below share one shape: look up the card, run one command for the
    // port, and return its status unchanged and unlogged.
    return c != nullptr ? cardcmd::Bus_GetVendorInfo(c, PortNum, InfoData, InfoNum) : kBadCard;
}
uint16_t fex_get_slave_type_info(uint16_t CardNo, uint16_t PortNum, uint8_t* InfoData, int16_t* InfoNum) {
    CardContext* c = card_ctx(CardNo);
    return c != nullptr ? cardcmd::Bus_GetSlaveTypeInfo(c, PortNum, InfoData, InfoNum) : kBadCard;
}
uint16_t fex_get_slave_name_info(uint16_t CardNo, uint16_t PortNum, uint8_t* InfoData, int16_t* InfoNum) {
    CardContext* c = card_ctx(CardNo);
    return c != nullptr ? cardcmd::Bus_GetSlaveNameInfo(c, PortNum, InfoData, InfoNum) : kBadCard;
}
uint16_t fex_get_slave_version_info(uint16_t CardNo, uint16_t PortNum, uint8_t* InfoData, int16_t* InfoNum) {
    CardContext* c = card_ctx(CardNo);
    return c != nullptr ? cardcmd::Bus_GetSlaveVersionInfo(c, PortNum, InfoData, InfoNum) : kBadCard;
}

// The record: four u16 words, then five u32 words, as the card sends them.
uint16_t fex_get_slave_info(uint16_t CardNo, uint16_t SlaveAddr, void* Info) {
    CardContext* c = card_ctx(CardNo);
    if (c == nullptr) return kBadCard;
    if (Info == nullptr) return kBadArgument;
    // The command fills a zeroed local record, so a failed read never leaves a half-written one
    // with the caller. By the layout above the record takes 4 * 2 + 5 * 4 = 28 bytes. Info must
    // have room for the complete record, as its size is not passed in; it needs no particular
    // alignment, because memcpy copies bytes.
    cardcmd::BusSlaveInfo info{};
    const uint16_t status = cardcmd::Bus_GetSlaveInfo(c, SlaveAddr, &info);
    // not a reply: the typed record copied whole into the caller's buffer
    if (status == kOk) std::memcpy(Info, &info, sizeof info);
    return status;
}

uint16_t fex_set_slave_state(uint16_t CardNo, uint16_t SlaveId, uint16_t SlaveState) {
    CardContext* c = card_ctx(CardNo);
    // Returns without a log line. The port-state and alias calls below, which use with_card, reach
    // their log statement in every case.
    if (c == nullptr) return kBadCard;
    const uint16_t status = cardcmd::Bus_SetSlaveState(c, SlaveId, SlaveState);
    KAR_LOG(status, "fex_set_slave_state:CardNo:%d,SlaveId:%d,SlaveState:%d", CardNo, SlaveId, SlaveState);
    return status;
}

uint16_t fex_get_slave_state(uint16_t CardNo, uint16_t SlaveId, uint16_t* SlaveState) {
    CardContext* c = card_ctx(CardNo);
    if (c == nullptr) return kBadCard;
    if (!all_given(SlaveState)) return kBadArgument;
    const uint16_t status = cardcmd::Bus_GetSlaveState(c, SlaveId, SlaveState);
    // Runs for failed reads too, so the logged state is then merely what the caller's variable
    // held after the call.
    KAR_LOG(status, "fex_get_slave_state:CardNo:%d,SlaveId:%d,SlaveState:%d", CardNo, SlaveId, log_out(SlaveState));
    return status;
}

uint16_t fex_set_slave_port_state(uint16_t CardNo, uint16_t SlaveId, uint16_t Port, uint16_t Mode, uint16_t State) {
    const uint16_t status = with_card(
        CardNo, [&](CardContext& c) { return cardcmd::Bus_SetSlavePortState(&c, SlaveId, Port, Mode, State); });
    KAR_LOG(status, "fex_set_slave_port_state:CardNo:%d,SlaveId:%d,Port:%d,Mode:%d,State:%d", CardNo, SlaveId, Port,
            Mode, State);
    return status;
}

uint16_t fex_get_slave_port_state(uint16_t CardNo, uint16_t SlaveId, uint16_t* PortState) {
    const uint16_t status = with_card(CardNo, [&](CardContext& c) {
        // The pointer test sits inside the lambda so that a refusal is logged like a command
        // failure.
        if (!all_given(PortState)) return kBadArgument;
        return cardcmd::Bus_GetSlavePortState(&c, SlaveId, PortState);
    });
    KAR_LOG(status, "fex_get_slave_port_state:CardNo:%d,SlaveId:%d,PortState:%d", CardNo, SlaveId, log_out(PortState));
    return status;
}

uint16_t fex_set_slave_alias(uint16_t CardNo, uint16_t portnum, uint16_t auto_address, uint16_t alias_address) {
    // The slave is picked by port and auto_address, and alias_address is the new value. The
    // matching read uses the same pair to find the slave.
    const uint16_t status = with_card(
        CardNo, [&](CardContext& c) { return cardcmd::Bus_SetSlaveAlias(&c, portnum, auto_address, alias_address); });
    KAR_LOG(status, "fex_set_slave_alias:CardNo:%d,portnum:%d,auto_address:%d,alias_address:%d", CardNo, portnum,
            auto_address, alias_address);
    return status;
}

uint16_t fex_get_slave_alias(uint16_t CardNo, uint16_t portnum, uint16_t auto_address, uint16_t* alias_address) {
    const uint16_t status = with_card(CardNo, [&](CardContext& c) {
        if (!all_given(alias_address)) return kBadArgument;
        return cardcmd::Bus_GetSlaveAlias(&c, portnum, auto_address, alias_address);
    });
    KAR_LOG(status, "fex_get_slave_alias:CardNo:%d,portnum:%d,auto_address:%d,alias_address:%d", CardNo, portnum,
            auto_address, log_out(alias_address));
    return status;
}

uint16_t fex_get_slave_alias_ex(uint16_t CardNo, uint16_t auto_address, uint16_t* alias_address) {
    CardContext* c = card_ctx(CardNo);
    if (c == nullptr) return kBadCard;
    if (!all_given(alias_address)) return kBadArgument;
    cardcmd::BusSlaveInfo info{};
    // Gets the alias out of the general slave record instead of using the alias command, which is
    // why this form needs no port number. The remaining fields of the record are dropped.
    const uint16_t status = cardcmd::Bus_GetSlaveInfo(c, auto_address, &info);
    if (status == kOk && alias_address != nullptr) *alias_address = info.alias;
    KAR_LOG(status, "fex_get_slave_alias_ex:CardNo:%d,auto_address:%d,alias_address:%d", CardNo, auto_address,
            log_out(alias_address));
    return status;
}

uint16_t fex_set_alias_address_enable(uint16_t CardNo, uint16_t AliasEnable) {
    if (card_ctx(CardNo) == nullptr) return kBadCard;
    // Goes through the q7216 back-end whatever the card's command set; the card lookup above just
    // supplies kBadCard.
    const uint16_t status = models::q7216_set_alias_address_enable(CardNo, AliasEnable);
    // The field labelled Crd in this line holds AliasEnable, not a second card number.
    KAR_LOG(status, "fex_set_alias_address_enable:CardNo:%d,Crd:%d", CardNo, AliasEnable);
    return status;
}

uint16_t fex_get_alias_address_enable(uint16_t CardNo, uint16_t* enable, uint16_t* states) {
    const uint16_t status = with_card(CardNo, [&](CardContext& c) -> uint16_t {
        if (!all_given(states)) return kBadArgument;
        if (enable == nullptr) return kBadArgument;
        // The command returns the two values as a pair. They are held here until the status is
        // known, so a failure changes neither enable nor states.
        uint16_t words[2] = {};
        const uint16_t s = cardcmd::Bus_GetAliasAddressEnable(&c, words);
        if (s != kOk) return s;
        *enable = words[0];
        if (states != nullptr) *states = words[1];
        return kOk;
    });
    KAR_LOG(status, "fex_get_alias_address_enable:CardNo:%d,enable:%d,states:%d", CardNo, log_out(enable),
            log_out(states));
    return status;
}

uint16_t fex_get_same_alias_address_slaves(uint16_t CardNo, uint16_t* SlaveNum, uint16_t* SlaveList) {
    const uint16_t status = with_card(CardNo, [&](CardContext& c) -> uint16_t {
        // The count is required but the list is not tested here; the logging below handles a null
        // list by printing no entries.
        if (SlaveNum == nullptr) return kBadArgument;
        return cardcmd::Bus_GetSameAliasAddressSlaves(&c, SlaveNum, SlaveList);
    });
    KAR_LOG(status, "fex_get_same_alias_address_slaves:CardNo:%d,SlaveNum:%d", CardNo, log_out(SlaveNum));
    // One line per entry whenever the first line is written, a failed call included: the count and
    // the entries as the caller's variables hold them after the call (at most the list's 619).
    const uint32_t entries =
        SlaveList != nullptr ? std::min<uint32_t>(log_out(SlaveNum), cardcmd::kBusListEntriesMax) : 0;
    // The log rule is tested in the loop condition. Since status does not change meanwhile, the
    // loop either prints all the entries or does not start.
    for (uint32_t i = 0; log_rule_standard(status) && i < entries; ++i)
        KAR_LOG_ITEM_IF(true, "SlaveList:%d", SlaveList[i]);
    return status;
}

uint16_t fex_get_exclude_slave_enable(uint16_t CardNo, uint16_t* Enable) {
    // Goes through with_card like the alias calls, so a missing Enable pointer is logged as well
    // as refused.
    const uint16_t status = with_card(CardNo, [&](CardContext& c) {
        if (!all_given(Enable)) return kBadArgument;
        return cardcmd::Bus_GetExcludeSlaveEnable(&c, Enable);
    });
    KAR_LOG(status, "fex_get_exclude_slave_enable:CardNo:%d,Enable:%d", CardNo, log_out(Enable));
    return status;
}

uint16_t fex_get_exclude_slave_list(uint16_t CardNo, uint16_t* SlaveNum, uint16_t* SlaveList) {
    const uint16_t status =
        with_card(CardNo, [&](CardContext& c) { return cardcmd::Bus_GetExcludeSlaveList(&c, SlaveNum, SlaveList); });
    // The log shows the count and the first entry of the list, not one line per slave as the call
    // above does.
    KAR_LOG(status, "fex_get_exclude_slave_list:CardNo:%d,SlaveNum:%d,SlaveList:%d", CardNo, log_out(SlaveNum),
            log_elem(SlaveList, 0));
    return status;
}
