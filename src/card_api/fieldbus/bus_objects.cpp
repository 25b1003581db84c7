// Object-dictionary access of the bus nodes and of the master: 32-bit values (the wide request on
// the newer command set, the narrow one on the older), byte blocks of up to 200 bytes, the CiA
// 301 store and restore requests, the bus parameters, the slave EEPROM and the raw EtherCAT
// slave registers. fex_set_node_od and fex_get_node_od are the workhorses of the node calls.
#include <algorithm>
#include <cstring>

#include "card_commands/card_senders.h"
#include "card_api/export_prelude.h"
#include "card_commands/fieldbus.h"

namespace {

constexpr uint16_t kCmdWriteParameter = 1044;
constexpr uint16_t kCmdWriteSlaveEeprom = 1047;
constexpr uint16_t kCmdSetNodeOdBlock = 1075;
constexpr uint16_t kCmdGetNodeOdBlock = 1076;
constexpr uint16_t kCmdReadSlaveRegister = 1096;
constexpr uint16_t kCmdWriteSlaveRegister = 1097;

// CiA 301 store (0x1010) and restore (0x1011) objects and their signatures: "save" and "load"
// in transmission order.
constexpr uint16_t kObjStore = 0x1010;
constexpr uint16_t kObjRestore = 0x1011;
constexpr uint16_t kSubAll = 4;
constexpr uint16_t kBits32 = 32;
constexpr int32_t kSignatureSave = 0x65766173;
constexpr int32_t kSignatureLoad = 0x64616F6C;
constexpr uint16_t kFlashPort = 0;
constexpr int32_t kFlashStore = 1;

// The byte-block object request: a packed 15-byte head, then the data.
constexpr uint32_t kBlockHead = 15;
constexpr uint32_t kBlockDataMax = 200;
void pack_block_head(uint8_t* head, uint16_t port, uint32_t node, uint16_t index, uint16_t sub, uint32_t bytes) {
    std::memset(head, 0, kBlockHead);
    head[0] = static_cast<uint8_t>(port);
    std::memcpy(head + 1, &node, 4);
    std::memcpy(head + 5, &index, 2);
    head[7] = static_cast<uint8_t>(sub);
    std::memcpy(head + 11, &bytes, 4);
}

// Slave registers: one reply carries at most 1240 data bytes; the writer takes 500.
constexpr uint32_t kRegisterReadMax = 1240;
constexpr uint32_t kRegisterWriteMax = 500;

}  // namespace

uint16_t fex_set_node_od(uint16_t CardNo, uint16_t PortNum, uint16_t nodenum, uint16_t index, uint16_t subindex,
                         uint16_t valuelength, int32_t value) {
    CardContext* c = card_ctx(CardNo);
    if (c == nullptr) return kBadCard;
    const uint16_t status = newer_set(*c) ? models::q9623_set_node_od(CardNo, PortNum, nodenum, index, subindex, valuelength, value)
                                          : models::q7216_set_node_od(CardNo, PortNum, nodenum, index, subindex, valuelength, value);
    KAR_LOG(status, "fex_set_node_od:CardNo:%d,PortNum:%d,nodenum:%d,index:%d,subindex:%d,valuelength:%d,value:%d",
            CardNo, PortNum, nodenum, index, subindex, valuelength, value);
    return status;
}

uint16_t fex_get_node_od(uint16_t CardNo, uint16_t PortNum, uint16_t nodenum, uint16_t index, uint16_t subindex,
                         uint16_t valuelength, int32_t* value) {
    CardContext* c = card_ctx(CardNo);
    if (c == nullptr) return kBadCard;
    const uint16_t status = newer_set(*c) ? models::q9623_get_node_od(CardNo, PortNum, nodenum, index, subindex, valuelength, value)
                                          : models::q7216_get_node_od(CardNo, PortNum, nodenum, index, subindex, valuelength, value);
    KAR_LOG(status, "fex_get_node_od:CardNo:%d,PortNum:%d,nodenum:%d,index:%d,subindex:%d,valuelength:%d,value:%d",
            CardNo, PortNum, nodenum, index, subindex, valuelength, log_out(value));
    return status;
}

uint16_t fex_set_manager_od(uint16_t CardNo, uint16_t PortNum, uint16_t index, uint16_t subindex, uint16_t valuelength,
                            int32_t value) {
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
    const uint16_t status = with_card(CardNo, [&](CardContext& c) -> uint16_t {
        if (Bytes > kBlockDataMax || (Bytes != 0 && Data == nullptr)) return kBadArgument;
        uint8_t block[kBlockHead + kBlockDataMax] = {};
        pack_block_head(block, PortNum, NodeNum, Index, SubIndex, Bytes);
        if (Bytes != 0) std::memcpy(block + kBlockHead, Data, Bytes);
        return mh::card::card_send_id_bytes(&c, kCmdSetNodeOdBlock, block, kBlockHead + Bytes);
    });
    KAR_LOG(status, "fex_set_node_od_pbyte:CardNo:%d,PortNum:%d,NodeNum:%d,Index:%d,SubIndex:%d,Bytes:%d", CardNo,
            PortNum, NodeNum, Index, SubIndex, Bytes);
    return status;
}

uint16_t fex_get_node_od_pbyte(uint16_t CardNo, uint16_t PortNum, uint32_t NodeNum, uint16_t Index, uint16_t SubIndex,
                               uint16_t Bytes, uint8_t* Data) {
    const uint16_t status = with_card(CardNo, [&](CardContext& c) -> uint16_t {
        if (Bytes > kBlockDataMax || (Bytes != 0 && Data == nullptr)) return kBadArgument;
        uint8_t head[kBlockHead] = {};
        pack_block_head(head, PortNum, NodeNum, Index, SubIndex, Bytes);
        return mh::card::card_query_id_bytes_bytes(&c, kCmdGetNodeOdBlock, head, kBlockHead, Data, Bytes, nullptr);
    });
    KAR_LOG(status, "fex_get_node_od_pbyte:CardNo:%d,PortNum:%d,NodeNum:%d,Index:%d,SubIndex:%d,Bytes:%d", CardNo,
            PortNum, NodeNum, Index, SubIndex, Bytes);
    return status;
}

uint16_t fex_reset_to_factory(uint16_t CardNo, uint16_t PortNum, uint16_t nodenum) {
    return fex_set_node_od(CardNo, PortNum, nodenum, kObjRestore, kSubAll, kBits32, kSignatureLoad);
}

uint16_t fex_write_to_pci(uint16_t CardNo, uint16_t PortNum, uint16_t nodenum) {
    return fex_set_node_od(CardNo, PortNum, nodenum, kObjStore, kSubAll, kBits32, kSignatureSave);
}

// The flash store always goes through port 0.
uint16_t fex_write_to_flash(uint16_t CardNo, uint16_t /*PortNum*/, uint16_t nodenum) {
    return fex_set_node_od(CardNo, kFlashPort, nodenum, kObjStore, kSubAll, kBits32, kFlashStore);
}

uint16_t fex_write_to_flash_ex(uint16_t CardNo, uint16_t PortNum, uint16_t nodenum, uint16_t* state) {
    if (card_ctx(CardNo) == nullptr) return kBadCard;
    int16_t nodes = 0;
    (void)models::q7216_get_can_state(CardNo, &nodes, state);
    return fex_write_to_flash(CardNo, PortNum, nodenum);
}

uint16_t fex_write_parameter(uint16_t CardNo, uint16_t Selector1, uint16_t Selector2, uint16_t Selector3,
                             int32_t Value) {
    CardContext* c = card_ctx(CardNo);
    if (c == nullptr) return kBadCard;
    const auto v = static_cast<uint32_t>(Value);
    const uint16_t words[10] = {Selector1, Selector2, Selector3, static_cast<uint16_t>(v),
                                static_cast<uint16_t>(v >> 16)};
    return mh::card::card_send_id_u16s(c, kCmdWriteParameter, words, 10);
}

uint16_t fex_read_parameter(uint16_t CardNo, uint16_t Selector1, uint16_t Selector2, uint16_t Selector3,
                            int32_t* Value) {
    CardContext* c = card_ctx(CardNo);
    if (c == nullptr) return kBadCard;
    return cardcmd::Bus_ReadParameter(c, cardcmd::kCmdBusReadParameter, Selector1, Selector2, Selector3, Value);
}

uint16_t fex_read_parameter_attributes(uint16_t CardNo, uint16_t Selector1, uint16_t Selector2, uint16_t Selector3,
                                       int32_t* Value) {
    CardContext* c = card_ctx(CardNo);
    if (c == nullptr) return kBadCard;
    return cardcmd::Bus_ReadParameter(c, cardcmd::kCmdBusReadParameterAttributes, Selector1, Selector2, Selector3,
                                      Value);
}

uint16_t fex_write_slave_eeprom(uint16_t CardNo, uint16_t EepromPara) {
    CardContext* c = card_ctx(CardNo);
    if (c == nullptr) return kBadCard;
    const uint16_t words[2] = {EepromPara, 0};
    return mh::card::card_send_id_u16s(c, kCmdWriteSlaveEeprom, words, 2);
}

// The reply carries (wLen / 2 + 1) words at most, and never more than one reply holds.
uint16_t fex_ecat_read_slave_register(uint16_t CardNo, uint16_t wSlaveAddress, uint16_t wRegisterOffset, uint16_t wLen,
                                      uint8_t* Data) {
    const uint16_t status = with_card(CardNo, [&](CardContext& c) -> uint16_t {
        if (wLen > kRegisterReadMax) return kTooManyItems;
        if (wLen != 0 && Data == nullptr) return kBadArgument;
        const uint16_t ask[3] = {wSlaveAddress, wRegisterOffset, wLen};
        uint16_t words[kRegisterReadMax / 2] = {};
        const uint32_t m = std::min<uint32_t>(wLen / 2 + 1, kRegisterReadMax / 2);
        const uint16_t s = mh::card::card_query_id_u16s_bytes(&c, kCmdReadSlaveRegister, ask, 3, words, m, nullptr);
        if (s == kOk) std::memcpy(Data, words, wLen);
        return s;
    });
    KAR_LOG(status, "fex_ecat_read_slave_register:CardNo:%d,wSlaveAddress:%d,wRegisterOffset:%d,wLen:%d", CardNo,
            wSlaveAddress, wRegisterOffset, wLen);
    return status;
}

uint16_t fex_ecat_write_slave_register(uint16_t CardNo, uint16_t wSlaveAddress, uint16_t wRegisterOffset,
                                       uint16_t wLen, const uint8_t* Data) {
    const uint16_t status = with_card(CardNo, [&](CardContext& c) -> uint16_t {
        if (wLen > kRegisterWriteMax) return kTooManyItems;
        if (wLen != 0 && Data == nullptr) return kBadArgument;
        uint16_t words[3 + kRegisterWriteMax / 2] = {wSlaveAddress, wRegisterOffset, wLen};
        if (wLen != 0) std::memcpy(words + 3, Data, wLen);
        return mh::card::card_send_id_u16s(&c, kCmdWriteSlaveRegister, words, 3 + (uint32_t{wLen} + 1) / 2);
    });
    KAR_LOG(status, "fex_ecat_write_slave_register:CardNo:%d,wSlaveAddress:%d,wRegisterOffset:%d,wLen:%d", CardNo,
            wSlaveAddress, wRegisterOffset, wLen);
    return status;
}
