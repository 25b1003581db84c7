/*
 * Turns trace and message-buffer calls into numbered card commands, each function making one
 * exchange through a generic sender and returning its status. Settings narrower than their slot
 * are range-checked first, and a value that does not fit returns kCardBadArgument before anything
 * is sent. Multi-value settings are packed into a local array of 32-bit slots or 16-bit words
 * whose order is the wire order. Nothing is kept here between calls, so the order of configuring,
 * starting and reading is up to the caller.
 */
#include "card_commands/trace_objects.h"

#include <algorithm>
#include <bit>
#include <climits>
#include <cstdint>
#include <optional>

#include "card_access/card_status.h"
#include "card_commands/card_senders.h"
#include "wire/bytes.h"

namespace mh::cardcmd {

using card::CardContext;
using mh::card::kCardBadArgument;

namespace {

// A 16-bit trace setting travels as its 16-bit pattern sign-extended into a 32-bit slot: a value
// in -32768..65535 has one; any other gives 2 and nothing is sent.
bool fits16(int32_t v) { return v >= INT16_MIN && v <= UINT16_MAX; }
// Call only after fits16 has passed, since higher bits are dropped without notice. 40000 becomes
// -25536 and 65535 becomes -1, while -1 stays -1.
int32_t slot16(int32_t v) { return std::bit_cast<int16_t>(wire::low_bits<16>(v)); }

}  // namespace

// The count check must precede the copy, because the block has room for only kTraceAxesMax axes. A
// null list is accepted when n is 0, where the copy is empty. The length covers just the words in
// use: three axes send 4 + 6 = 10 bytes.
uint16_t Trace_Start(CardContext* ctx, uint16_t n, const uint16_t* axes) {
    if (n > kTraceAxesMax || (n > 0 && axes == nullptr)) return kCardBadArgument;
    uint16_t block[2 + kTraceAxesMax] = {1, n};
    std::copy(axes, axes + n, block + 2);
    return card_send_id_bytes(ctx, kCmdTraceAxes, block, 4u + 2u * n);
}

// Shares its command with Trace_Start; the first word tells them apart, 1 to start and 0 to stop,
// and no count or axes follow.
uint16_t Trace_Stop(CardContext* ctx) {
    const uint16_t off = 0;
    return card_send_id_bytes(ctx, kCmdTraceAxes, &off, sizeof off);
}

// All five 16-bit settings are checked before any slot is built, so one bad value stops the whole
// configuration. The mask and condition use their full width and need no check. The condition goes
// low half first: 0x0000000100000002 puts 2 in slot 6 and 1 in slot 7.
uint16_t Trace_SetConfig(CardContext* ctx, int32_t cycle, int32_t lost_handle, int32_t type, int32_t trigger_index,
                         int32_t trigger_type, int32_t mask, uint64_t condition) {
    if (!fits16(cycle) || !fits16(lost_handle) || !fits16(type) || !fits16(trigger_index) || !fits16(trigger_type))
        return kCardBadArgument;
    const int32_t slots[kTraceConfigSlots] = {slot16(cycle),
                                              slot16(lost_handle),
                                              slot16(type),
                                              slot16(trigger_index),
                                              slot16(trigger_type),
                                              mask,
                                              static_cast<int32_t>(static_cast<uint32_t>(condition)),
                                              static_cast<int32_t>(static_cast<uint32_t>(condition >> 32))};
    return card_send_id_i32s(ctx, kCmdTraceSetConfig, slots, kTraceConfigSlots);
}

// The array has the writer's eight slots but only six are read, so do not take slots 6 and 7 for
// the condition.
uint16_t Trace_GetConfig(CardContext* ctx, int32_t (&slots)[kTraceConfigSlots]) {
    return card_query_id_i32_record(ctx, kCmdTraceGetConfig, slots, {kTraceConfigSlotsRead, kTraceConfigSlots});
}

// Only type and bytes are 16-bit settings; index, sub and slave pass through as full 32-bit
// values.
uint16_t Trace_AddConfigObject(CardContext* ctx, int32_t type, int32_t index, int32_t sub, int32_t slave,
                               int32_t bytes) {
    if (!fits16(type) || !fits16(bytes)) return kCardBadArgument;
    const int32_t slots[kTraceObjectSlots] = {slot16(type), index, sub, slave, slot16(bytes)};
    return card_send_id_i32s(ctx, kCmdTraceAddConfigObject, slots, kTraceObjectSlots);
}

uint16_t Trace_GetConfigObject(CardContext* ctx, int32_t object_index, int32_t (&slots)[kTraceObjectSlots]) {
    return card_query_id_u16_i32_i32_record(ctx, kCmdTraceGetConfigObject, object_index, slots, kTraceObjectSlots);
}

uint16_t Trace_ResetConfigObject(CardContext* ctx) { return card_send_id(ctx, kCmdTraceResetConfigObject); }
uint16_t Trace_DataStart(CardContext* ctx) { return card_send_id(ctx, kCmdTraceDataStart); }
uint16_t Trace_DataStop(CardContext* ctx) { return card_send_id(ctx, kCmdTraceDataStop); }
uint16_t Trace_ResetLostFlag(CardContext* ctx) { return card_send_id(ctx, kCmdTraceResetLostFlag); }
uint16_t Trace_DataReset(CardContext* ctx) { return card_send_id(ctx, kCmdTraceDataReset); }

uint16_t Trace_GetFlag(CardContext* ctx, int32_t (&flags)[3]) {
    return card_query_id_i32_record(ctx, kCmdTraceGetFlag, flags, 3);
}

uint16_t Trace_GetState(CardContext* ctx, int32_t (&state)[4]) {
    return card_query_id_i32_record(ctx, kCmdTraceGetState, state, 4);
}

uint16_t Trace_GetData(CardContext* ctx, uint8_t* data, uint32_t capacity, uint32_t* available) {
    // The size asked of the card is the caller's room, in its 16-bit field: a larger room gives 2
    // and nothing is sent.
    const std::optional<uint16_t> asked = wire::checked_field<uint16_t>(capacity);
    if (!asked) return kCardBadArgument;
    return card_query_id_u16_bytes(ctx, kCmdTraceGetData, *asked, data, capacity, available);
}

// A source above 255 is refused, not cut: 256 would otherwise go out as 0.
uint16_t Trace_SetSource(CardContext* ctx, uint16_t source) {
    const auto byte = wire::checked_field<uint8_t>(source);
    if (!byte) return kCardBadArgument;
    return card_send_id_bytes(ctx, kCmdTraceSource, &*byte, 1);
}

// The console value must fit a byte although it travels in a 32-bit slot.
uint16_t MessageBuffer_Enable(CardContext* ctx, uint16_t index, int32_t size, uint16_t console_enable) {
    if (!wire::fits_field<uint8_t>(console_enable)) return kCardBadArgument;
    const int32_t slots[] = {index, size, console_enable};
    return card_send_id_i32s(ctx, kCmdMessageBufferEnable, slots, 3);
}

// The card is told bufsize, while capacity is the room handed to the sender for data; the two are
// not compared here.
uint16_t MessageBuffer_GetData(CardContext* ctx, uint16_t index, int32_t bufsize, uint8_t* data, uint32_t capacity,
                               uint32_t* available) {
    const int32_t slots[] = {index, bufsize};
    return card_query_id_i32s_block(ctx, kCmdMessageBufferGetData, slots, 2, data, capacity, available);
}

}  // namespace mh::cardcmd
