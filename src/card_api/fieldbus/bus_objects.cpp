// Object-dictionary access of the bus nodes and of the master: 32-bit values (the wide request on
// the newer command set, the narrow one on the older), byte blocks of up to 200 bytes, the CiA
// 301 store and restore requests, the bus parameters, the slave EEPROM and the raw EtherCAT
// slave registers. fex_set_node_od and fex_get_node_od are the workhorses of the node calls.
#include <algorithm>
#include <cstring>

#include "card_api/export_prelude.h"
#include "card_api/fieldbus/connection_state.h"
#include "card_api/fieldbus/node_od.h"
#include "card_commands/bus_control.h"
#include "card_commands/fieldbus.h"

using mh::cardapi::kBits32;
using mh::cardapi::node_od_get;
using mh::cardapi::node_od_set;

namespace {

// CiA 301 store (0x1010) and restore (0x1011) objects and their signatures: "save" and "load"
// in transmission order.
constexpr uint16_t kObjStore = 0x1010;
constexpr uint16_t kObjRestore = 0x1011;
constexpr uint16_t kSubAll = 4;
// Sent low byte first, 0x65766173 goes out as 73 61 76 65, the ASCII letters s, a, v, e, which is
// why the constant seems to spell the word backwards.
constexpr int32_t kSignatureSave = 0x65766173;
// The same byte order turns 0x64616F6C into 6C 6F 61 64, which spells l, o, a, d.
constexpr int32_t kSignatureLoad = 0x64616F6C;
constexpr uint16_t kFlashPort = 0;
constexpr int32_t kFlashStore = 1;

// The flash store always goes through port 0.
uint16_t write_to_flash(uint16_t CardNo, uint16_t nodenum) {
    // Writes the same object and subindex as fex_write_to_pci, but with the value 1 instead of the
    // "save" signature and with a fixed port. The qualified call goes through node_od_set, so the
    // write is logged like any other.
    return mh::cardapi::node_od_set(CardNo, kFlashPort, nodenum, kObjStore, kSubAll, kBits32, kFlashStore);
}

}  // namespace

// Tells the _ex calls in advance whether node_od_set could carry this node number. An unknown card
// counts as sendable, so that the caller reports the bad card and not a bad argument. The newer
// command set takes any 16-bit node number here, while on the older one the number has to pass
// all_bytes.
bool mh::cardapi::node_od_sendable(uint16_t CardNo, uint16_t nodenum) {
    const CardContext* c = card_ctx(CardNo);
    return c == nullptr || newer_set(*c) || all_bytes({nodenum});
}

// Single write path for node objects: the store, restore and flash calls here and the drive alarm
// clear come through it too. All of them therefore appear in the log under the name
// fex_set_node_od, whichever export was called.
uint16_t mh::cardapi::node_od_set(uint16_t CardNo, uint16_t PortNum, uint16_t nodenum, uint16_t index,
                                  uint16_t subindex, uint16_t valuelength, int32_t value) {
    CardContext* c = card_ctx(CardNo);
    // An unknown card returns before the log statement, so such a call leaves no line.
    if (c == nullptr) return kBadCard;
    // The command set of the card picks the back-end; both take the same arguments, so callers
    // need not know which request is used.
    const uint16_t status =
        newer_set(*c) ? models::q9623_set_node_od(CardNo, PortNum, nodenum, index, subindex, valuelength, value)
                      : models::q7216_set_node_od(CardNo, PortNum, nodenum, index, subindex, valuelength, value);
    KAR_LOG(status, "fex_set_node_od:CardNo:%d,PortNum:%d,nodenum:%d,index:%d,subindex:%d,valuelength:%d,value:%d",
            CardNo, PortNum, nodenum, index, subindex, valuelength, value);
    return status;
}

// Read counterpart of node_od_set, with the same choice of back-end and the same early return for
// an unknown card.
uint16_t mh::cardapi::node_od_get(uint16_t CardNo, uint16_t PortNum, uint16_t nodenum, uint16_t index,
                                  uint16_t subindex, uint16_t valuelength, int32_t* value) {
    CardContext* c = card_ctx(CardNo);
    if (c == nullptr) return kBadCard;
    const uint16_t status =
        newer_set(*c) ? models::q9623_get_node_od(CardNo, PortNum, nodenum, index, subindex, valuelength, value)
                      : models::q7216_get_node_od(CardNo, PortNum, nodenum, index, subindex, valuelength, value);
    // Logged after the back-end has returned, so log_out(value) shows what the call left in the
    // caller's variable, on a failed read as well.
    KAR_LOG(status, "fex_get_node_od:CardNo:%d,PortNum:%d,nodenum:%d,index:%d,subindex:%d,valuelength:%d,value:%d",
            CardNo, PortNum, nodenum, index, subindex, valuelength, log_out(value));
    return status;
}

uint16_t fex_set_node_od(uint16_t CardNo, uint16_t PortNum, uint16_t nodenum, uint16_t index, uint16_t subindex,
                         uint16_t valuelength, int32_t value) {
    return node_od_set(CardNo, PortNum, nodenum, index, subindex, valuelength, value);
}

uint16_t fex_get_node_od(uint16_t CardNo, uint16_t PortNum, uint16_t nodenum, uint16_t index, uint16_t subindex,
                         uint16_t valuelength, int32_t* value) {
    return node_od_get(CardNo, PortNum, nodenum, index, subindex, valuelength, value);
}

uint16_t fex_set_manager_od(uint16_t CardNo, uint16_t PortNum, uint16_t index, uint16_t subindex, uint16_t valuelength,
                            int32_t value) {
    // The card is looked up just to give kBadCard for an unknown number. Unlike the node calls
    // there is no choice by command set: the master's dictionary goes through the q7216 back-end
    // on every card.
    if (card_ctx(CardNo) == nullptr) return kBadCard;
    return models::q7216_set_manager_od(CardNo, PortNum, index, subindex, valuelength, value);
}

uint16_t fex_get_manager_od(uint16_t CardNo, uint16_t PortNum, uint16_t index, uint16_t subindex, uint16_t valuelength,
                            int32_t* value) {
    if (card_ctx(CardNo) == nullptr) return kBadCard;
    return models::q7216_get_manager_od(CardNo, PortNum, index, subindex, valuelength, value);
}

uint16_t fex_set_node_od_pbyte(uint16_t CardNo, uint16_t PortNum, uint32_t NodeNum, uint16_t Index, uint16_t SubIndex,
                               uint16_t Bytes, const uint8_t* Data) {
    const uint16_t status = with_card(CardNo, [&](CardContext& c) {
        // Tested inside the lambda, after the card has been found. The refusal becomes the status
        // of the call and still reaches the log statement below, unlike the early returns of
        // node_od_set.
        if (!all_given(Data)) return kBadArgument;
        return cardcmd::Bus_SetNodeOdBlock(&c, PortNum, NodeNum, Index, SubIndex, Bytes, Data);
    });
    // The log names the object and the byte count but not the contents of the block.
    KAR_LOG(status, "fex_set_node_od_pbyte:CardNo:%d,PortNum:%d,NodeNum:%d,Index:%d,SubIndex:%d,Bytes:%d", CardNo,
            PortNum, NodeNum, Index, SubIndex, Bytes);
    return status;
}

uint16_t fex_get_node_od_pbyte(uint16_t CardNo, uint16_t PortNum, uint32_t NodeNum, uint16_t Index, uint16_t SubIndex,
                               uint16_t Bytes, uint8_t* Data) {
    const uint16_t status = with_card(CardNo, [&](CardContext& c) {
        if (!all_given(Data)) return kBadArgument;
        return cardcmd::Bus_GetNodeOdBlock(&c, PortNum, NodeNum, Index, SubIndex, Bytes, Data);
    });
    KAR_LOG(status, "fex_get_node_od_pbyte:CardNo:%d,PortNum:%d,NodeNum:%d,Index:%d,SubIndex:%d,Bytes:%d", CardNo,
            PortNum, NodeNum, Index, SubIndex, Bytes);
    return status;
}

uint16_t fex_reset_to_factory(uint16_t CardNo, uint16_t PortNum, uint16_t nodenum) {
    // The signature guards the restore object against accidental writes. Under CiA 301 the
    // restored defaults become valid only after the node is reset, and no reset is sent here, so a
    // good status does not mean that they are already in use.
    return node_od_set(CardNo, PortNum, nodenum, kObjRestore, kSubAll, kBits32, kSignatureLoad);
}

uint16_t fex_write_to_pci(uint16_t CardNo, uint16_t PortNum, uint16_t nodenum) {
    // Uses the caller's port, unlike the flash store below, and sends the full "save" signature to
    // the node's store object.
    return node_od_set(CardNo, PortNum, nodenum, kObjStore, kSubAll, kBits32, kSignatureSave);
}

uint16_t fex_write_to_flash(uint16_t CardNo, uint16_t /*PortNum*/, uint16_t nodenum) {
    // The port argument is accepted but ignored: a call with port 1 still writes through port 0.
    return write_to_flash(CardNo, nodenum);
}

// A node number the write cannot carry is refused before the state is read.
uint16_t fex_write_to_flash_ex(uint16_t CardNo, uint16_t /*PortNum*/, uint16_t nodenum, uint16_t* state) {
    // The order of results is fixed by after_connection_state: an unknown card first, then an
    // unsendable node or a null state, then the state read, and last the flash write, whose status
    // is returned. The state can therefore be filled in even though the write failed. The lambda
    // captures by reference, which holds because it runs before this function returns.
    return mh::cardapi::after_connection_state(CardNo, state, mh::cardapi::node_od_sendable(CardNo, nodenum),
                                               [&] { return write_to_flash(CardNo, nodenum); });
}

uint16_t fex_write_parameter(uint16_t CardNo, uint16_t Selector1, uint16_t Selector2, uint16_t Selector3,
                             int32_t Value) {
    CardContext* c = card_ctx(CardNo);
    if (c == nullptr) return kBadCard;
    // The three selectors are handed on unchanged and in the same order as in the two read calls,
    // so one triple addresses the same parameter in all three.
    return cardcmd::Bus_WriteParameter(c, Selector1, Selector2, Selector3, Value);
}

uint16_t fex_read_parameter(uint16_t CardNo, uint16_t Selector1, uint16_t Selector2, uint16_t Selector3,
                            int32_t* Value) {
    CardContext* c = card_ctx(CardNo);
    if (c == nullptr) return kBadCard;
    // Comes after the card lookup, so an unknown card with a null Value reports kBadCard.
    if (!all_given(Value)) return kBadArgument;
    return cardcmd::Bus_ReadParameterValue(c, Selector1, Selector2, Selector3, Value);
}

uint16_t fex_read_parameter_attributes(uint16_t CardNo, uint16_t Selector1, uint16_t Selector2, uint16_t Selector3,
                                       int32_t* Value) {
    CardContext* c = card_ctx(CardNo);
    if (c == nullptr) return kBadCard;
    if (!all_given(Value)) return kBadArgument;
    return cardcmd::Bus_ReadParameterAttributes(c, Selector1, Selector2, Selector3, Value);
}

uint16_t fex_write_slave_eeprom(uint16_t CardNo, uint16_t EepromPara) {
    CardContext* c = card_ctx(CardNo);
    if (c == nullptr) return kBadCard;
    return cardcmd::Bus_WriteSlaveEeprom(c, EepromPara);
}

// The reply carries (wLen / 2 + 1) words at most, and never more than one reply holds.
uint16_t fex_ecat_read_slave_register(uint16_t CardNo, uint16_t wSlaveAddress, uint16_t wRegisterOffset, uint16_t wLen,
                                      uint8_t* Data) {
    // The command's result goes into a local first, so that success and failure alike pass the log
    // statement before returning.
    const uint16_t status = with_card(CardNo, [&](CardContext& c) {
        return cardcmd::Bus_ReadSlaveRegister(&c, wSlaveAddress, wRegisterOffset, wLen, Data);
    });
    KAR_LOG(status, "fex_ecat_read_slave_register:CardNo:%d,wSlaveAddress:%d,wRegisterOffset:%d,wLen:%d", CardNo,
            wSlaveAddress, wRegisterOffset, wLen);
    return status;
}

uint16_t fex_ecat_write_slave_register(uint16_t CardNo, uint16_t wSlaveAddress, uint16_t wRegisterOffset, uint16_t wLen,
                                       const uint8_t* Data) {
    const uint16_t status = with_card(CardNo, [&](CardContext& c) {
        return cardcmd::Bus_WriteSlaveRegister(&c, wSlaveAddress, wRegisterOffset, wLen, Data);
    });
    // Address, offset and length are logged; the bytes written are not.
    KAR_LOG(status, "fex_ecat_write_slave_register:CardNo:%d,wSlaveAddress:%d,wRegisterOffset:%d,wLen:%d", CardNo,
            wSlaveAddress, wRegisterOffset, wLen);
    return status;
}
