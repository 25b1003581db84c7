#include "card_commands/bus_control.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <optional>

#include "card_access/card_status.h"
#include "card_access/card_transact.h"
#include "card_access/command_set.h"
#include "card_commands/card_senders.h"
#include "card_commands/fieldbus.h"
#include "wire/bytes.h"

namespace mh::cardcmd {

using card::CardContext;
using mh::card::kCardBadArgument;
using mh::card::kCardBufferTooSmall;
using mh::card::kCardOk;

namespace {

constexpr size_t kReplyWordsAt = card::kReplyDataOffset;
constexpr size_t kRecordCountAt = 12;
constexpr size_t kRecordValuesAt = 16;
// The longest answer of the multi-axis PDO buffer calls: 15 bytes besides the 8-byte mask.
constexpr size_t kPdoMaskReplyMax = 15 + sizeof(uint64_t);

// The first N words of the reply data (u16 0 at 6); a reply short of them gives 18.
template <size_t N>
uint16_t query_leading_words(CardContext* ctx, uint16_t id, uint16_t (&out)[N]) {
    card::Request<> request(id, 8);
    request.u16(6, 0);
    card::Reply<> reply;
    const uint16_t status = card::card_transact(ctx, request, reply);
    if (status != kCardOk) return status;
    const auto [s, v] = card::decode(reply, [](const card::Fields& r) {
        std::array<uint16_t, N> w{};
        for (size_t i = 0; i < N; ++i) w[i] = r.u16(kReplyWordsAt + 2 * i);
        return w;
    });
    if (s != kCardOk) return s;
    std::copy(v.begin(), v.end(), out);
    return kCardOk;
}

// A counted i32 list read whole: u32 count at 12, N values from 16. A count above N gives 2; a
// count below N, or a reply short of the values, 18; nothing is written then.
template <size_t N>
uint16_t query_i32_record(CardContext* ctx, card::PacketWriter& request, std::array<int32_t, N>& out) {
    card::Reply<> reply;
    const uint16_t status = card::card_transact(ctx, request, reply);
    if (status != kCardOk) return status;
    // The count is tested against N before any value is looked at (a count above N gives 2,
    // whatever the reply carries); then fewer values than N, or than the count names, is short.
    const auto [s, v] = card::decode(reply, [](const card::Fields& r) {
        wire::CountedWords c = wire::read_counted_words(r, kRecordCountAt, kRecordValuesAt, N);
        if (!c.over) r.require(c.count >= N);
        return c;
    });
    if (s != kCardOk) return s;
    if (v.over) return kCardBadArgument;
    // not sent: the card's 32-bit words handed on as the signed values they are
    for (size_t i = 0; i < N; ++i) out[i] = static_cast<int32_t>(v.words[i]);
    return kCardOk;
}

template <size_t N>
uint16_t query_i32_record_u8(CardContext* ctx, uint16_t id, uint16_t arg, std::array<int32_t, N>& out) {
    card::Request<> request(id, 8);
    request.u8(6, arg);
    return query_i32_record(ctx, request, out);
}

// Two counts from the first four bytes of a text reply. The newer command set's data is the reply
// length - 12 bytes; the older set's is the reply length - 14 bytes, and more than four of them
// give 100. A reply whose data is short of the four bytes gives 18; nothing is written then.
uint16_t query_two_counts(CardContext* ctx, uint16_t id, int16_t* first, int16_t* second) {
    card::Request<> request(id, card::kRequestHeaderBytes);
    card::Reply<> reply;
    const uint16_t status = card::card_transact(ctx, request, reply);
    if (status != kCardOk) return status;
    const size_t tail = card::card_newer_by_type_or_info(*ctx) ? 0 : 2;
    struct Counts {
        int16_t first, second;
        size_t data;
    };
    const auto [s, v] = card::decode(reply, [tail](const card::Fields& r) {
        const Counts c{r.i16(kReplyWordsAt), r.i16(kReplyWordsAt + 2), r.room(kReplyWordsAt)};
        r.require(c.data >= 4 + tail);
        return c;
    });
    if (s != kCardOk) return s;
    if (tail != 0 && v.data - tail > 4) return kCardBufferTooSmall;
    if (first != nullptr) *first = v.first;
    if (second != nullptr) *second = v.second;
    return kCardOk;
}

// A CANopen node list: as many bytes as the byte query counts (the reply length less 8).
uint16_t read_node_list(CardContext* ctx, uint16_t id, uint16_t port, uint8_t* bytes, uint32_t* count) {
    uint8_t block[mh::card::kByteQueryDataMax] = {};
    uint32_t available = 0;
    const uint16_t status = card_query_id_u8_bytes(ctx, id, port, block, 0, &available);
    if (status != kCardOk) return status;
    if (available > bus_ids::kNodeListBytesMax) return kCardBufferTooSmall;
    std::memcpy(bytes, block, available);
    *count = available;
    return kCardOk;
}

// Bit (axis & 63) for each listed axis; the axes travel as bytes, so an axis beyond one gives
// no mask (2, nothing sent).
std::optional<uint64_t> axis_mask(uint16_t n, const uint16_t* axes) {
    if (!wire::all_fit<uint8_t>(axes, n)) return std::nullopt;
    uint64_t mask = 0;
    for (uint32_t i = 0; i < n; ++i) mask |= uint64_t{1} << (axes[i] & 63u);
    return mask;
}

uint16_t pdo_multi_axis(CardContext* ctx, uint16_t id, uint16_t n, const uint16_t* axes, int16_t* results) {
    if (n != 0 && axes == nullptr) return kCardBadArgument;
    const std::optional<uint64_t> listed = axis_mask(n, axes);
    if (!listed) return kCardBadArgument;
    const uint64_t mask = *listed;
    const int32_t words[2] = {static_cast<int32_t>(static_cast<uint32_t>(mask)),
                              static_cast<int32_t>(static_cast<uint32_t>(mask >> 32))};
    card::Request<> request(id, 16);
    request.i32(8, words[0]).i32(12, words[1]);
    card::Reply<> reply;
    const uint16_t status = card::card_transact(ctx, request, reply);
    if (status != kCardOk) return status;
    // The answer mask at 12; the block's data is the reply length - 15 bytes, more than the mask's
    // eight of them give 100.
    struct Answer {
        uint64_t mask;
        size_t length;
    };
    const auto [s, v] = card::decode(reply, [](const card::Fields& r) {
        return Answer{r.u64(kReplyWordsAt), r.size()};
    });
    if (s != kCardOk) return s;
    if (v.length > kPdoMaskReplyMax) return kCardBufferTooSmall;
    for (uint32_t i = 0; results != nullptr && i < n; ++i) {
        // not sent: one bit of the card's mask handed back
        results[i] = static_cast<int16_t>((v.mask >> (axes[i] & 63u)) & 1);
    }
    return kCardOk;
}

constexpr uint8_t kMasterStateSelector = 2;
// A count above what the request or reply holds.
constexpr uint16_t kTooManyItems = 18;

}  // namespace

// ---- master ----
uint16_t Bus_ClearConsumeTime(CardContext* ctx) { return card_send_id(ctx, kCmdBusClearConsumeTime); }
uint16_t Bus_GetSystemTime(CardContext* ctx, uint16_t (&words)[6]) {
    return query_leading_words(ctx, kCmdBusGetSystemTime, words);
}

// ---- hot connect, master state and diagnosis ----
uint16_t Bus_GetHotConnectMode(CardContext* ctx, std::array<int32_t, 3>& values) {
    return query_i32_record_u8(ctx, kCmdBusHotConnectMode, 0, values);
}
uint16_t Bus_GetHotConnectAllPresent(CardContext* ctx, std::array<int32_t, 2>& values) {
    return query_i32_record_u8(ctx, kCmdBusHotConnectAllPresent, 0, values);
}
uint16_t Bus_GetMasterDiagnosis(CardContext* ctx, std::array<int32_t, 11>& values) {
    return query_i32_record_u8(ctx, kCmdBusMasterDiagnosis, 0, values);
}
uint16_t Bus_GetMasterState(CardContext* ctx, uint32_t* states) {
    return card_query_id_u8_u32(ctx, kCmdBusMasterState, kMasterStateSelector, states);
}

// ---- scan, resets, slaves ----
uint16_t Bus_SoftReset(CardContext* ctx) { return card_send_id(ctx, kCmdBusSoftReset); }
uint16_t Bus_GetSlaveNodes(CardContext* ctx, uint16_t selector, uint16_t port, uint8_t* bytes, uint32_t capacity,
                           uint32_t* available) {
    // The word packs the selector above the port byte: a port or a selector beyond a byte gives 2,
    // nothing sent.
    if (!wire::fits_field<uint8_t>(port) || !wire::fits_field<uint8_t>(selector)) return kCardBadArgument;
    const auto arg = wire::low_bits<16>((uint32_t{selector} << 8) | port);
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
    return query_leading_words(ctx, kCmdBusAliasEnableQuery, words);
}

// ---- errors, CANopen node lists, bus log, UDP pass-through ----
uint16_t Bus_GetErrcodeEx(CardContext* ctx, uint16_t channel, std::array<int32_t, 2>& values) {
    return card_query_id_u8_i32s(ctx, bus_ids::kCmdGetErrcodeEx, channel, values.data(),
                                 static_cast<uint32_t>(values.size()), nullptr);
}
uint16_t Bus_GetLostHeartbeatNodes(CardContext* ctx, uint16_t port, uint8_t* bytes, uint32_t* count) {
    return read_node_list(ctx, bus_ids::kCmdLostHeartbeatNodes, port, bytes, count);
}
uint16_t Bus_GetEmergencyNodes(CardContext* ctx, uint16_t port, uint32_t* codes, uint32_t* count) {
    uint8_t bytes[bus_ids::kNodeListBytesMax] = {};
    uint32_t n = 0;
    const uint16_t status = read_node_list(ctx, bus_ids::kCmdEmergencyNodes, port, bytes, &n);
    if (status != kCardOk) return status;
    if (n % kEmergencyCodeBytes != 0) return kCardBufferTooSmall;
    for (uint32_t i = 0; i < n / kEmergencyCodeBytes; ++i) codes[i] = emergency_code(bytes + kEmergencyCodeBytes * i);
    *count = n / kEmergencyCodeBytes;
    return kCardOk;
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
// False, with nothing written, when the port or the sub-index does not fit its byte.
bool pack_od_block_head(uint8_t* head, uint16_t port, uint32_t node, uint16_t index, uint16_t sub, uint32_t bytes) {
    const std::optional<uint8_t> port8 = wire::checked_field<uint8_t>(port);
    const std::optional<uint8_t> sub8 = wire::checked_field<uint8_t>(sub);
    if (!port8 || !sub8) return false;
    std::memset(head, 0, kOdBlockHead);
    head[0] = *port8;
    std::memcpy(head + 1, &node, 4);
    std::memcpy(head + 5, &index, 2);
    head[7] = *sub8;
    std::memcpy(head + 11, &bytes, 4);
    return true;
}
}  // namespace

uint16_t Bus_SetNodeOdBlock(CardContext* ctx, uint16_t port, uint32_t node, uint16_t index, uint16_t sub,
                            uint16_t bytes, const uint8_t* data) {
    if (bytes > kBusOdBlockDataMax || (bytes != 0 && data == nullptr)) return kCardBadArgument;
    uint8_t block[kOdBlockHead + kBusOdBlockDataMax] = {};
    if (!pack_od_block_head(block, port, node, index, sub, bytes)) return kCardBadArgument;
    if (bytes != 0) std::memcpy(block + kOdBlockHead, data, bytes);
    return card_send_id_bytes(ctx, kCmdBusSetNodeOdBlock, block, kOdBlockHead + bytes);
}
uint16_t Bus_GetNodeOdBlock(CardContext* ctx, uint16_t port, uint32_t node, uint16_t index, uint16_t sub,
                            uint16_t bytes, uint8_t* data) {
    if (bytes > kBusOdBlockDataMax || (bytes != 0 && data == nullptr)) return kCardBadArgument;
    uint8_t head[kOdBlockHead] = {};
    if (!pack_od_block_head(head, port, node, index, sub, bytes)) return kCardBadArgument;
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
uint16_t Bus_WriteSlaveRegister(CardContext* ctx, uint16_t slave, uint16_t offset, uint16_t len, const uint8_t* data) {
    if (len > kBusRegisterWriteMax) return kTooManyItems;
    if (len != 0 && data == nullptr) return kCardBadArgument;
    uint16_t words[3 + kBusRegisterWriteMax / 2] = {slave, offset, len};
    if (len != 0) std::memcpy(words + 3, data, len);
    return card_send_id_u16s(ctx, kCmdBusWriteSlaveRegister, words, 3 + (uint32_t{len} + 1) / 2);
}

// ---- PDO buffers ----
uint16_t Bus_PdoBufferRunState(CardContext* ctx, uint16_t axis, std::array<int32_t, 4>& values) {
    card::Request<> request(kCmdPdoBufferRunState, 12);
    request.i32(8, axis);
    return query_i32_record(ctx, request, values);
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
    const std::optional<uint64_t> listed = axis_mask(n, axes);
    if (!listed) return kCardBadArgument;
    const uint64_t mask = *listed;
    int32_t values[kPdoBufferAddDataMultiMax + 3] = {static_cast<int32_t>(static_cast<uint32_t>(mask)),
                                                     static_cast<int32_t>(static_cast<uint32_t>(mask >> 32)), data_num};
    std::copy(data, data + data_num, values + 3);
    return card_send_id_i32s(ctx, kCmdPdoBufferAddDataMulti, values, uint32_t{data_num} + 3);
}

}  // namespace mh::cardcmd
