/*
 * Turns typed calls for the persistent area, version texts, address text, axis parameters and user
 * library into single card exchanges. Each call shapes its arguments, hands them with a command id
 * to a generic sender or query, and returns the resulting status. The block queries refuse only a
 * reply larger than the capacity, so Card_PersistentRead and Card_GetPersistentParamConfig compare
 * `available` themselves and read into local storage first. No state is kept between calls.
 */
#include "card_commands/card_services.h"

#include <cstring>
#include <vector>

#include "card_access/card_status.h"
#include "card_commands/card_senders.h"

namespace mh::cardcmd {

using card::CardContext;
using mh::card::kCardBadArgument;
using mh::card::kCardOk;

// The header repeats the two sender limits as its own constants. If they drifted apart, a block
// within the published limit could still be refused by the sender with 2.
static_assert(kServiceBytesMax == card::kSendBytesMax && kServiceI32BytesMax == card::kSendI32BytesMax);

namespace {

// A version text: read into a zeroed buffer, then the text and its terminating zero copied. A
// failed read, or a reply that carries no text (a short reply, 18), leaves `out` as it was.
uint16_t version_text(CardContext* ctx, uint16_t id, char* out) {
    if (out == nullptr) return kCardBadArgument;
    char text[kVersionTextBytes] = {};
    uint32_t available = 0;
    const uint16_t s = card_query_id_text(ctx, id, text, kVersionTextBytes, &available);
    if (s != kCardOk) return s;
    // On the older cards a 14-byte reply succeeds with zero bytes available, so the status alone
    // does not prove there is a text.
    if (available == 0) return card::kCardBadReplyLength;
    // A newer card fills all 100 bytes from its reply, perhaps without a zero. Ending the text at
    // index 99 bounds the copy below to 100 bytes.
    text[kVersionTextBytes - 1] = '\0';
    std::memcpy(out, text, strnlen(text, kVersionTextBytes - 1) + 1);
    return kCardOk;
}

}  // namespace

uint16_t Card_PersistentWrite(CardContext* ctx, int32_t start, int32_t length, const void* data) {
    if (length < 0 || length > kPersistentTransferMax || (length > 0 && data == nullptr)) return kCardBadArgument;
    // The array covers the longest write: 2 header words plus 1024 / 4 + 1 = 257 data words, 259
    // in all. Zero initialisation supplies the padding after the data.
    int32_t slots[2 + kPersistentTransferMax / 4 + 1] = {start, length};
    if (length > 0) std::memcpy(&slots[2], data, static_cast<size_t>(length));
    // The division rounds down before the 1 is added, so a whole number of words gains an extra
    // zero word. Length 5 sends 2 data words, length 4 also 2, and length 0 sends 1.
    return card_send_id_i32s(ctx, kCmdPersistentSet, slots, 2u + static_cast<uint32_t>(length / 4 + 1));
}

uint16_t Card_PersistentRead(CardContext* ctx, int32_t start, int32_t length, void* data) {
    // Zero is refused here, though a write accepts it, because a capacity of 0 would switch off
    // the query's size check.
    if (length <= 0 || length > kPersistentTransferMax || data == nullptr) return kCardBadArgument;
    const int32_t slots[] = {start, length};
    // The block is read apart: one shorter than the length asked is a short reply (18), and the
    // caller's buffer is written only with the whole block.
    std::vector<uint8_t> block(static_cast<size_t>(length));
    uint32_t available = 0;
    const uint16_t s = card_query_id_i32s_block(ctx, kCmdPersistentGet, slots, 2, block.data(),
                                                static_cast<uint32_t>(length), &available);
    if (s != kCardOk) return s;
    if (available < static_cast<uint32_t>(length)) return card::kCardBadReplyLength;
    std::memcpy(data, block.data(), block.size());
    return kCardOk;
}

uint16_t Card_GetReleaseVersion(CardContext* ctx, char* out) { return version_text(ctx, kCmdReleaseVersion, out); }
uint16_t Card_GetSystemVersion(CardContext* ctx, char* out) { return version_text(ctx, kCmdSystemVersion, out); }
uint16_t Card_GetTrajAlgorithmVersion(CardContext* ctx, char* out) {
    return version_text(ctx, kCmdTrajAlgorithmVersion, out);
}
uint16_t Card_SetIpAddr(CardContext* ctx, const char* text, uint32_t bytes) {
    return card_send_id_bytes(ctx, kCmdSetIpAddr, text, bytes);
}
uint16_t Card_GetIpAddr(CardContext* ctx, char* text) {
    uint32_t available = 0;
    // The reply goes straight into `text`, which needs room for 16 bytes whatever the address
    // length.
    return card_query_id_text(ctx, kCmdGetIpAddr, text, kIpAddrTextBytes, &available);
}

uint16_t Card_GetPersistentParamConfig(CardContext* ctx, uint16_t axis, int32_t* item) {
    const int32_t values[] = {axis};
    int32_t value = 0;
    uint32_t available = 0;
    const uint16_t s =
        card_query_id_i32s_block19(ctx, kCmdPersistentParamGet, values, 1, &value, sizeof value, &available);
    if (s != kCardOk) return s;
    // With 1 to 3 bytes only part of `value` was filled, so the item is stored only when all four
    // arrived.
    if (available < sizeof value) return card::kCardBadReplyLength;  // no item in the block
    *item = value;
    return s;
}
uint16_t UserLib_Load(CardContext* ctx, const char* name, uint32_t bytes) {
    return card_send_id_bytes(ctx, kCmdUserLibLoad, name, bytes);
}
uint16_t UserLib_SetParameter(CardContext* ctx, int32_t type, const uint8_t* data, uint32_t length) {
    return card_send_id_i32_bytes(ctx, kCmdUserLibSetParameter, type, data, length);
}
uint16_t UserLib_GetParameter(CardContext* ctx, int32_t type, uint8_t* data, int32_t length) {
    const int32_t values[] = {type, length};
    uint32_t available = 0;
    // `length` is both sent to the card and used as the capacity. At 0 the size check is off and
    // `data` must hold a whole reply.
    return card_query_id_i32s_block(ctx, kCmdUserLibGetParameter, values, 2, data, static_cast<uint32_t>(length),
                                    &available);
}
}  // namespace mh::cardcmd
