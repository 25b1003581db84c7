/*
 * Sends fieldbus commands through the shared senders and passes their status on. The two node-list
 * queries share one block reader, which adds a size check; the emergency query then turns the raw
 * block into codes. Functions keep no state between calls.
 */
#include "card_commands/model_fieldbus.h"

#include "card_access/card_status.h"
#include "card_commands/bus_services.h"
#include "card_commands/card_senders.h"
#include "card_commands/fieldbus.h"

namespace mh::cardcmd {

using card::CardContext;

namespace {

uint16_t read_node_block(CardContext* ctx, uint16_t id, uint16_t port, uint8_t (&block)[kNodeBlockBytes]) {
    uint32_t available = 0;
    const uint16_t status = card::card_query_id_u8_bytes(ctx, id, port, block, kNodeBlockBytes, &available);
    if (status != card::kCardOk) return status;
    // The size is judged only after the query has run on the block, so callers must go by the
    // status, not the contents: a count of 256 passes, 257 gives kCardBufferTooSmall.
    return available > kNodeBlockBytes ? card::kCardBufferTooSmall : card::kCardOk;
}

}  // namespace

uint16_t Bus_GetControlWord(CardContext* ctx, uint16_t axis, uint16_t* value) {
    return card_query_id_u16_u16(ctx, kCmdGetControlWord, axis, value);
}

uint16_t Bus_ClearErrcode(CardContext* ctx, uint16_t axis) {
    return card::card_send_id_u8(ctx, kCmdClearErrcode, axis);
}

uint16_t Bus_ClearBusErrcode(CardContext* ctx, uint16_t port) {
    return card::card_send_id_u8(ctx, kCmdClearBusErrcode, port);
}

uint16_t Bus_EnableAxis(CardContext* ctx, const uint8_t* block) {
    // The pointer carries no size, so the caller must supply at least kEnableBlockBytes readable
    // bytes.
    return card::card_send_id_bytes(ctx, kCmdEnableAxis, block, kEnableBlockBytes);
}

uint16_t Bus_LostHeartbeatNodes(CardContext* ctx, uint16_t port, uint8_t (&block)[kNodeBlockBytes]) {
    return read_node_block(ctx, bus_ids::kCmdLostHeartbeatNodes, port, block);
}

uint16_t Bus_EmergencyNodes(CardContext* ctx, uint16_t port, uint32_t (&codes)[kEmergencyBlockCodes]) {
    // Reading into a local block leaves the caller's codes untouched when the query fails.
    uint8_t block[kNodeBlockBytes] = {};
    const uint16_t status = read_node_block(ctx, bus_ids::kCmdEmergencyNodes, port, block);
    if (status != card::kCardOk) return status;
    for (uint32_t i = 0; i < kEmergencyBlockCodes; ++i) codes[i] = emergency_code(block + kEmergencyCodeBytes * i);
    return card::kCardOk;
}

uint16_t Bus_SendNmt(CardContext* ctx, uint16_t first, uint16_t second, uint16_t third) {
    const std::optional<uint8_t> a = wire::checked_field<uint8_t>(first);
    const std::optional<uint8_t> b = wire::checked_field<uint8_t>(second);
    const std::optional<uint8_t> d = wire::checked_field<uint8_t>(third);
    // All three values are checked before the send, so one that does not fit a byte, such as 256,
    // stops the whole command.
    if (!a || !b || !d) return card::kCardBadArgument;
    const uint8_t block[3] = {*a, *b, *d};
    return card::card_send_id_bytes(ctx, kCmdNmt, block, sizeof block);
}

uint16_t Bus_SetAliasEnable(CardContext* ctx, uint16_t enable) {
    return card::card_send_id_u16s(ctx, kCmdAliasEnable, &enable, 1);
}

}  // namespace mh::cardcmd
