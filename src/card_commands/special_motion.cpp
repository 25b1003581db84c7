/*
 * Builds and sends the special motion commands that need more than a fixed field list. Single-word
 * commands and the torque limit go out as 16-bit words, the vector speed move as a byte block with
 * a list at its end, and the knife values through the shared 64-bit pair helpers. Each call is one
 * exchange and keeps no state.
 */
#include "card_commands/special_motion.h"

#include <cstring>

#include "card_access/card_mailbox.h"
#include "card_access/card_status.h"
#include "card_commands/card_senders.h"
#include "card_commands/values64_by_id.h"
#include "wire/bytes.h"

namespace mh::cardcmd {

using card::CardContext;

namespace {
// Size is 2 + 8 + 2 bytes; the request's own 6-byte header is not counted.
constexpr uint32_t kFollowHeadBytes = 12;  // Axis, ratio, n
}  // namespace

uint16_t Motion_CamMove(CardContext* ctx, uint16_t axis) { return card::card_send_id_u16(ctx, kCmdCamMove, axis); }
uint16_t Motion_CamMoveCycle(CardContext* ctx, uint16_t axis) {
    return card::card_send_id_u16(ctx, kCmdCamMoveCycle, axis);
}
uint16_t Motion_DisableFollowMove(CardContext* ctx, uint16_t crd) {
    return card::card_send_id_u16(ctx, kCmdDisableFollowMove, crd);
}

// The whole request (header, head and list) within the mailbox's request limit: 617 axes.
uint32_t Motion_FollowVectorSpeedAxesMax() {
    // The list starts at 6 + 12 = 18, which leaves (1252 - 18) / 2 = 617 words.
    constexpr uint32_t kListAt = 6 + kFollowHeadBytes;
    return (card::kMailboxRequestLimit - kListAt) / 2;
}

uint16_t Motion_FollowVectorSpeedMove(CardContext* ctx, uint16_t axis, double ratio, uint16_t n, const uint16_t* list) {
    // This limit also bounds the copy into block below: 617 axes take 12 + 1234 = 1246 bytes.
    if (n > Motion_FollowVectorSpeedAxesMax() || (n != 0 && list == nullptr)) return card::kCardBadArgument;
    uint8_t block[card::kSendBytesMax] = {};
    wire::ByteWriter head(block, sizeof block);
    head.u16(0, axis).f64(2, ratio).u16(10, n);  // a ratio that is not finite fails it
    if (!head.ok()) return card::kCardBadArgument;
    // Skipped for an empty list, whose pointer may be null and must not reach memcpy.
    if (n != 0) std::memcpy(block + kFollowHeadBytes, list, 2 * static_cast<size_t>(n));
    // Only the used part of block is sent: 3 axes give 12 + 6 = 18 bytes.
    return card::card_send_id_bytes(ctx, kCmdFollowVectorSpeed, block, kFollowHeadBytes + 2 * static_cast<uint32_t>(n));
}

uint16_t Motion_SetKnifePositioned(CardContext* ctx, uint16_t crd, double second_vel, double second_pos) {
    return Axis_WriteF64Pair(ctx, kCmdSetKnifePositioned, crd, second_vel, second_pos);
}

uint16_t Motion_GetKnifePositioned(CardContext* ctx, uint16_t crd, double* second_vel, double* second_pos) {
    if (second_vel == nullptr || second_pos == nullptr) return card::kCardBadArgument;
    // Read into a local pair first, so a failed exchange leaves both of the caller's values as
    // they were.
    double v[2] = {};
    const uint16_t status = Axis_ReadValues64(ctx, kCmdGetKnifePositioned, crd, v, 2);
    if (status != card::kCardOk) return status;
    *second_vel = v[0];
    *second_pos = v[1];
    return status;
}

uint16_t Motion_SetPtSoftLandPosTorLimit(CardContext* ctx, uint16_t axis, int32_t limit) {
    // The 32-bit limit travels as two words, its low half first.
    const auto u = static_cast<uint32_t>(limit);
    // For example, -2 is 0xFFFFFFFE and travels as 0xFFFE, then 0xFFFF; 65538 travels as 2, then
    // 1.
    const uint16_t words[3] = {axis, wire::low_bits<16>(u), wire::low_bits<16>(u >> 16)};
    return card::card_send_id_u16s(ctx, kCmdSetPtSoftLandPosTorLimit, words, 3);
}

}  // namespace mh::cardcmd
