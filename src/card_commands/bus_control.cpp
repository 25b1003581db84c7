#include "card_commands/bus_control.h"

#include <algorithm>
#include <cstring>

#include "card_access/card_status.h"
#include "card_commands/card_senders.h"
#include "card_commands/fieldbus.h"

namespace mh::cardcmd {

using card::CardContext;
using mh::card::kCardBadArgument;
using mh::card::kCardBufferTooSmall;
using mh::card::kCardOk;
using mh::card::kCardReplyDataMax;

namespace {

// The first `n` words of the reply block, written only after a successful exchange.
uint16_t query_leading_words(CardContext* ctx, uint16_t id, uint16_t* out, size_t n) {
    uint16_t words[kBusReplyWordsMax] = {};
    const uint16_t status = card_query_id_u16_words(ctx, id, 0, words, kBusReplyWordsMax, nullptr);
    if (status != kCardOk) return status;
    std::copy(words, words + n, out);
    return kCardOk;
}

// Two counts from the first four bytes of a text reply.
uint16_t query_two_counts(CardContext* ctx, uint16_t id, int16_t* first, int16_t* second) {
    uint8_t bytes[4] = {};
    uint32_t available = 0;
    const uint16_t status = card_query_id_text(ctx, id, reinterpret_cast<char*>(bytes), 4, &available);
    if (status != kCardOk) return status;
    if (first != nullptr) std::memcpy(first, bytes, 2);
    if (second != nullptr) std::memcpy(second, bytes + 2, 2);
    return kCardOk;
}

// A CANopen node list: the reply's data bytes are the list.
uint16_t read_node_list(CardContext* ctx, uint16_t id, uint16_t port, uint8_t* bytes, uint32_t* count) {
    uint8_t block[kCardReplyDataMax] = {};
    uint32_t available = 0;
    const uint16_t status = card_query_id_u8_bytes(ctx, id, static_cast<uint8_t>(port), block, 0, &available);
    if (status != kCardOk) return status;
    if (available > bus_ids::kNodeListBytesMax) return kCardBufferTooSmall;
    std::memcpy(bytes, block, available);
    *count = available;
    return kCardOk;
}

// Bit (axis & 63) for each listed axis.
uint64_t axis_mask(uint16_t n, const uint16_t* axes) {
    uint64_t mask = 0;
    for (uint32_t i = 0; i < n; ++i) mask |= uint64_t{1} << (static_cast<uint8_t>(axes[i]) & 63);
    return mask;
}

uint16_t pdo_multi_axis(CardContext* ctx, uint16_t id, uint16_t n, const uint16_t* axes, int16_t* results) {
    if (n != 0 && axes == nullptr) return kCardBadArgument;
    const uint64_t mask = axis_mask(n, axes);
    const int32_t words[2] = {static_cast<int32_t>(static_cast<uint32_t>(mask)),
                              static_cast<int32_t>(static_cast<uint32_t>(mask >> 32))};
    uint8_t answer[8] = {};
    uint32_t available = 0;
    const uint16_t status = card_query_id_i32s_block(ctx, id, words, 2, answer, sizeof answer, &available);
    if (status != kCardOk) return status;
    uint64_t reply_mask = 0;
    std::memcpy(&reply_mask, answer, sizeof reply_mask);
    for (uint32_t i = 0; results != nullptr && i < n; ++i)
        results[i] = static_cast<int16_t>((reply_mask >> (static_cast<uint8_t>(axes[i]) & 63)) & 1);
    return kCardOk;
}

constexpr uint8_t kMasterStateSelector = 2;
// A count above what the request or reply holds.
constexpr uint16_t kTooManyItems = 18;

}  // namespace

// ---- master ----
uint16_t Bus_ClearConsumeTime(CardContext* ctx) { return card_send_id(ctx, kCmdBusClearConsumeTime); }
uint16_t Bus_GetSystemTime(CardContext* ctx, uint16_t (&words)[6]) {
    return query_leading_words(ctx, kCmdBusGetSystemTime, words, 6);
}

// ---- hot connect, master state and diagnosis ----
uint16_t Bus_GetHotConnectMode(CardContext* ctx, int32_t* values, uint32_t capacity, uint32_t* count) {
    return card_query_id_u8_i32s(ctx, kCmdBusHotConnectMode, 0, values, capacity, count);
}
uint16_t Bus_GetHotConnectAllPresent(CardContext* ctx, int32_t* values, uint32_t capacity, uint32_t* count) {
    return card_query_id_u8_i32s(ctx, kCmdBusHotConnectAllPresent, 0, values, capacity, count);
}
uint16_t Bus_GetMasterDiagnosis(CardContext* ctx, int32_t* values, uint32_t capacity, uint32_t* count) {
    return card_query_id_u8_i32s(ctx, kCmdBusMasterDiagnosis, 0, values, capacity, count);
}
uint16_t Bus_GetMasterState(CardContext* ctx, uint32_t* states) {
    return card_query_id_u8_u32(ctx, kCmdBusMasterState, kMasterStateSelector, states);
}

// ---- scan, resets, slaves ----
uint16_t Bus_SoftReset(CardContext* ctx) { return card_send_id(ctx, kCmdBusSoftReset); }
uint16_t Bus_GetSlaveNodes(CardContext* ctx, uint16_t selector, uint16_t port, uint8_t* bytes, uint32_t capacity,
                           uint32_t* available) {
    const auto arg = static_cast<uint16_t>((selector << 8) | (port & 0xFF));
    return card_query_id_u16_bytes(ctx, kCmdBusSlaveNodes, arg, bytes, capacity, available);
}
uint16_t Bus_GetTotalIoNum(CardContext* ctx, int16_t* first, int16_t* second) {
    return query_two_counts(ctx, kCmdBusTotalIoNum, first, second);
}
uint16_t Bus_GetTotalAdcNum(CardContext* ctx, int16_t* first, int16_t* second) {
    return query_two_counts(ctx, kCmdBusTotalAdcNum, first, second);
}
uint16_t Bus_GetAxisNodeAddress(CardContext* ctx, uint16_t axis, uint16_t* words, uint32_t n) {
    return card_query_id_u16s_bytes(ctx, kCmdBusAxisNodeAddress, &axis, 1, words, n, nullptr);
}
uint16_t Bus_GetAxisTypes(CardContext* ctx, uint16_t all_axes, uint16_t* types, uint32_t capacity) {
    return card_query_id_u16_axis_words(ctx, kCmdBusAxisType, all_axes, types, capacity, nullptr);
}
uint16_t Bus_GetAliasAddressEnable(CardContext* ctx, uint16_t (&words)[2]) {
    return query_leading_words(ctx, kCmdBusAliasEnableQuery, words, 2);
}

// ---- errors, CANopen node lists, bus log, UDP pass-through ----
uint16_t Bus_GetErrcodeEx(CardContext* ctx, uint16_t channel, int32_t* values, uint32_t capacity, uint32_t* count) {
    return card_query_id_u8_i32s(ctx, bus_ids::kCmdGetErrcodeEx, static_cast<uint8_t>(channel), values, capacity,
                                 count);
}
uint16_t Bus_GetLostHeartbeatNodes(CardContext* ctx, uint16_t port, uint8_t* bytes, uint32_t* count) {
    return read_node_list(ctx, bus_ids::kCmdLostHeartbeatNodes, port, bytes, count);
}
uint16_t Bus_GetEmergencyNodes(CardContext* ctx, uint16_t port, uint8_t* bytes, uint32_t* count) {
    return read_node_list(ctx, bus_ids::kCmdEmergencyNodes, port, bytes, count);
}

// ---- drive control of bus axes ----
uint16_t Bus_GetStateMachines(CardContext* ctx, uint16_t all_axes, uint16_t* states, uint32_t capacity) {
    return card_query_id_u16_axis_words(ctx, kCmdBusStateMachine, all_axes, states, capacity, nullptr);
}
uint16_t Bus_GetTorques(CardContext* ctx, uint16_t all_axes, int32_t* values, uint32_t capacity, uint32_t* count) {
    return card_query_id_u16_i32s(ctx, kCmdBusTorque, all_axes, values, capacity, count);
}

// ---- object blocks, parameters and registers of slaves ----
namespace {
constexpr uint32_t kOdBlockHead = 15;
void pack_od_block_head(uint8_t* head, uint16_t port, uint32_t node, uint16_t index, uint16_t sub, uint32_t bytes) {
    std::memset(head, 0, kOdBlockHead);
    head[0] = static_cast<uint8_t>(port);
    std::memcpy(head + 1, &node, 4);
    std::memcpy(head + 5, &index, 2);
    head[7] = static_cast<uint8_t>(sub);
    std::memcpy(head + 11, &bytes, 4);
}
}  // namespace

uint16_t Bus_SetNodeOdBlock(CardContext* ctx, uint16_t port, uint32_t node, uint16_t index, uint16_t sub,
                            uint16_t bytes, const uint8_t* data) {
    if (bytes > kBusOdBlockDataMax || (bytes != 0 && data == nullptr)) return kCardBadArgument;
    uint8_t block[kOdBlockHead + kBusOdBlockDataMax] = {};
    pack_od_block_head(block, port, node, index, sub, bytes);
    if (bytes != 0) std::memcpy(block + kOdBlockHead, data, bytes);
    return card_send_id_bytes(ctx, kCmdBusSetNodeOdBlock, block, kOdBlockHead + bytes);
}
uint16_t Bus_GetNodeOdBlock(CardContext* ctx, uint16_t port, uint32_t node, uint16_t index, uint16_t sub,
                            uint16_t bytes, uint8_t* data) {
    if (bytes > kBusOdBlockDataMax || (bytes != 0 && data == nullptr)) return kCardBadArgument;
    uint8_t head[kOdBlockHead] = {};
    pack_od_block_head(head, port, node, index, sub, bytes);
    return card_query_id_bytes_bytes(ctx, kCmdBusGetNodeOdBlock, head, kOdBlockHead, data, bytes, nullptr);
}
uint16_t Bus_ReadSlaveRegister(CardContext* ctx, uint16_t slave, uint16_t offset, uint16_t len, uint8_t* data) {
    if (len > kBusRegisterReadMax) return kTooManyItems;
    if (len != 0 && data == nullptr) return kCardBadArgument;
    const uint16_t ask[3] = {slave, offset, len};
    uint16_t words[kBusRegisterReadMax / 2] = {};
    const uint32_t m = std::min<uint32_t>(len / 2 + 1, kBusRegisterReadMax / 2);
    const uint16_t s = card_query_id_u16s_bytes(ctx, kCmdBusReadSlaveRegister, ask, 3, words, m, nullptr);
    if (s == kCardOk) std::memcpy(data, words, len);
    return s;
}
uint16_t Bus_WriteSlaveRegister(CardContext* ctx, uint16_t slave, uint16_t offset, uint16_t len,
                                const uint8_t* data) {
    if (len > kBusRegisterWriteMax) return kTooManyItems;
    if (len != 0 && data == nullptr) return kCardBadArgument;
    uint16_t words[3 + kBusRegisterWriteMax / 2] = {slave, offset, len};
    if (len != 0) std::memcpy(words + 3, data, len);
    return card_send_id_u16s(ctx, kCmdBusWriteSlaveRegister, words, 3 + (uint32_t{len} + 1) / 2);
}

// ---- PDO buffers ----
uint16_t Bus_PdoBufferRunState(CardContext* ctx, uint16_t axis, int32_t* values, uint32_t capacity,
                               uint32_t* count) {
    return card_query_id_u16_i32_i32s(ctx, kCmdPdoBufferRunState, axis, values, capacity, count);
}
uint16_t Bus_PdoBufferAddData(CardContext* ctx, uint16_t axis, uint16_t n, const int32_t* data) {
    if (n > kPdoBufferAddDataMax || (n != 0 && data == nullptr)) return kCardBadArgument;
    int32_t values[kPdoBufferAddDataMax + 1] = {static_cast<int32_t>(uint32_t{n} << 16 | axis)};
    std::copy(data, data + n, values + 1);
    return card_send_id_i32s(ctx, kCmdPdoBufferAddData, values, uint32_t{n} + 1);
}
uint16_t Bus_PdoBufferStartMulti(CardContext* ctx, uint16_t n, const uint16_t* axes, int16_t* results) {
    return pdo_multi_axis(ctx, kCmdPdoBufferStartMulti, n, axes, results);
}
uint16_t Bus_PdoBufferPauseMulti(CardContext* ctx, uint16_t n, const uint16_t* axes, int16_t* results) {
    return pdo_multi_axis(ctx, kCmdPdoBufferPauseMulti, n, axes, results);
}
uint16_t Bus_PdoBufferStopMulti(CardContext* ctx, uint16_t n, const uint16_t* axes, int16_t* results) {
    return pdo_multi_axis(ctx, kCmdPdoBufferStopMulti, n, axes, results);
}
uint16_t Bus_PdoBufferAddDataMulti(CardContext* ctx, uint16_t n, const uint16_t* axes, uint16_t data_num,
                                   const int32_t* data) {
    if (data_num > kPdoBufferAddDataMultiMax || (n != 0 && axes == nullptr) || (data_num != 0 && data == nullptr))
        return kCardBadArgument;
    const uint64_t mask = axis_mask(n, axes);
    int32_t values[kPdoBufferAddDataMultiMax + 3] = {static_cast<int32_t>(static_cast<uint32_t>(mask)),
                                                     static_cast<int32_t>(static_cast<uint32_t>(mask >> 32)), data_num};
    std::copy(data, data + data_num, values + 3);
    return card_send_id_i32s(ctx, kCmdPdoBufferAddDataMulti, values, uint32_t{data_num} + 3);
}

}  // namespace mh::cardcmd
