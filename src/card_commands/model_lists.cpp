/*
 * Builds the list and coordinate-system requests, either as a small byte block or as a row of i32
 * words, and hands them to the shared senders. Counts and lengths are checked against fixed limits
 * before any copy, because the blocks are fixed-size stack arrays. The profile setters share one
 * template, and the profile getter reverses its packing.
 */
#include "card_commands/model_lists.h"

#include <algorithm>
#include <cstring>

#include "card_access/card_status.h"
#include "card_commands/card_senders.h"
#include "wire/bytes.h"

namespace mh::cardcmd {

using card::CardContext;

uint16_t Crd_SetAxes(CardContext* ctx, uint16_t crd, uint16_t count, const uint16_t* axes) {
    if (count > card::kMaxAxes || (count > 0 && axes == nullptr)) return card::kCardBadArgument;
    // Two leading bytes for crd and count, then room for the largest list the check above lets
    // through.
    uint8_t block[2 + card::kMaxAxes] = {};
    wire::ByteWriter w(block, sizeof block);
    w.u8(0, crd).u8(1, count);
    for (uint16_t i = 0; i < count; ++i) w.u8(2 + i, axes[i]);
    // One check after the loop covers crd, count and the axes together, before anything is sent.
    if (!w.ok()) return card::kCardBadArgument;
    // Only the used part travels: three axes make a block of 5 bytes. A count of 0 sends just crd
    // and the count.
    return card::card_send_id_bytes(ctx, kCmdSetCrd, block, 2u + count);
}

uint16_t Crd_GetAxes(CardContext* ctx, uint16_t crd, uint8_t (&reply)[kGetCrdReplyBytes], uint32_t* available) {
    return card::card_query_id_u8_bytes(ctx, kCmdGetCrd, crd, reply, kGetCrdReplyBytes, available);
}

uint16_t Conti_CheckDoneCrd(CardContext* ctx, uint16_t crd, uint8_t* done) {
    return card::card_query_id_u8_u8(ctx, kCmdContiCheckDoneCrd, crd, done);
}

uint16_t Conti_ResetListOlder(CardContext* ctx, uint16_t crd) { return card::card_send_id_u8(ctx, kCmdListReset, crd); }

uint16_t Conti_StopListOlder(CardContext* ctx, uint16_t crd, uint16_t stop_mode) {
    return card::card_send_id_u8(ctx, stop_mode == 0 ? kCmdListStopDecel : kCmdListStopImmediate, crd);
}

namespace {
// The crd word, then the values' bits as i32 words.
template <class T>
uint16_t send_profile_words(CardContext* ctx, bool acc, uint16_t crd, const T (&values)[5]) {
    // Five doubles give 1 + 5 * 8 / 4 = 11 words, five floats 1 + 5 * 4 / 4 = 6.
    constexpr uint32_t n = 1 + 5 * sizeof(T) / sizeof(int32_t);  // the crd word, then the values
    int32_t words[n] = {static_cast<int32_t>(crd)};
    // Copying bytes keeps the floating-point bit patterns; assigning the values to int32_t would
    // convert them to integers.
    std::memcpy(&words[1], values, sizeof values);
    return card::card_send_id_i32s(ctx, acc ? kCmdContiSetProfileAcc : kCmdContiSetProfile, words, n);
}
}  // namespace

uint16_t Conti_SetProfileWide(CardContext* ctx, bool acc, uint16_t crd, const double (&values)[5]) {
    return send_profile_words(ctx, acc, crd, values);
}
uint16_t Conti_SetProfileNarrow(CardContext* ctx, bool acc, uint16_t crd, const float (&values)[5]) {
    return send_profile_words(ctx, acc, crd, values);
}

uint16_t Conti_GetProfile(CardContext* ctx, bool acc, uint16_t crd, bool wide, double (&values)[5]) {
    // Sized for the wide form, where each of the five doubles takes two words; the narrow form
    // uses the first five.
    int32_t words[10] = {};
    // The whole record or nothing: a reply counting fewer values gives 18.
    const uint16_t s = card::card_query_id_u8_i32_record(ctx, acc ? kCmdContiGetProfileAcc : kCmdContiGetProfile, crd,
                                                         words, wide ? 10 : 5);
    if (s != kCardOk) return s;
    if (wide) {
        std::memcpy(values, words, sizeof values);
    } else {
        // The words hold f32 bits, so they must become floats first and only then be widened one
        // by one; copying them straight into doubles would join two values into one.
        float f[5] = {};
        std::memcpy(f, words, sizeof f);
        std::copy_n(f, 5, values);
    }
    return kCardOk;
}

uint16_t Conti_SendPackStream(CardContext* ctx, uint16_t flag, const uint8_t* data, uint32_t length) {
    // This limit also keeps the memcpy below inside the block.
    if (length > kContiStreamBytesMax || (length > 0 && data == nullptr)) return card::kCardBadArgument;
    uint8_t block[3 + kContiStreamBytesMax] = {};
    wire::ByteWriter w(block, sizeof block);
    // The flag takes byte 0 and the length bytes 1 and 2, so the stream starts at 3; a length of
    // 1200 (0x04B0) travels as B0 04.
    w.u8(0, flag).u16(1, length);  // the length (at most kContiStreamBytesMax) low byte first
    if (!w.ok()) return card::kCardBadArgument;
    if (length > 0) std::memcpy(block + 3, data, length);
    return card::card_send_id_bytes(ctx, kCmdPackStream, block, 3 + length);
}

}  // namespace mh::cardcmd
