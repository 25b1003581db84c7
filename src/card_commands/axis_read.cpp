/*
 * Asks the card for axis positions, encoder counts, targets and speeds, by command or straight
 * from its mapped memory, and picks which of the two a fast read should use. The public readers
 * are thin: they pass a command id to a shared helper that builds the request, exchanges it,
 * decodes the reply and fills the caller's buffer once both steps succeeded. Replies for all axes
 * go through one decoder, which settles how many values may be handed over. The memory readers
 * send no command but hold the command lock during the access. The selector only inspects
 * host-side card state, so a caller runs it first and then calls the reader it names.
 */
#include "card_commands/axis_read.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>

#include "card_access/card_device.h"
#include "card_access/card_lock.h"
#include "card_access/card_status.h"
#include "card_access/card_transact.h"
#include "card_access/card_window.h"
#include "card_access/command_set.h"
#include "card_access/debug_log.h"
#include "link/log.h"

namespace mh::cardcmd {

using card::CardContext;
using card::kCardBadArgument;
using card::kCardOk;

namespace {

constexpr uint16_t kCmdGetHandwheelEncoder = 1026;
constexpr uint16_t kCmdSetHandwheelEncoder = 1027;
constexpr uint16_t kCmdSetHandwheelEncoderV2 = 1082;
constexpr uint32_t kPositionRegisterBase = 0x1020;  // the axis's i64 begins 2 bytes in
// Sixteen bytes, because a value that starts 2 bytes into an 8-byte slot ends 2 bytes into the
// next one.
constexpr uint32_t kPositionRegisterRead = 16;
constexpr uint32_t kBar2PositionBase = 0;
// Position offsets for axes 0 to 63 stay below this base: 4 x 63 = 252, and 0x100 is 256.
constexpr uint32_t kBar2EncoderBase = 0x100;
constexpr uint32_t kSpeedWordsOneAxis = 2;
constexpr uint8_t kFastOn = 1;

// One request with a u8 axis at 6 (length 8); the reply in `reply`.
uint16_t query_axis(CardContext* ctx, uint16_t id, uint16_t axis, card::Reply<>& reply) {
    card::Request<> request(id, 8);
    // The axis travels in a single byte, so 255 (all axes) is the largest number that fits.
    request.u8(6, axis);
    return card::card_transact(ctx, request, reply);
}

// The values of an all-axes reply: `width` bytes per axis from reply byte 12 (i64 or u32 words).
struct AxisValues {
    // Number of leading entries in `raw` that hold values; the entries after them stay 0.
    size_t n;
    // Bit patterns, not numbers: the callers cast them back to int64_t or uint32_t, which restores
    // the sign of a negative position.
    std::array<uint64_t, kAxisReadAllMax> raw;
};

// An all-axes reply must carry a value for every entry the caller is handed: one per mapped axis
// (min(mapped axes, axis count, 128, capacity)), or it is short (18) and nothing is handed over,
// so no stale entry sits beside fresh ones. A bus-axis card counts more axes than it maps and
// answers for the mapped ones. Copied: min(axis count, 128, capacity, what the reply carries).
mh::wire::Decoded<AxisValues> decode_all_axes(const card::Reply<>& reply, const CardContext& c, uint32_t axes,
                                              size_t width, uint32_t capacity) {
    // The upper limit for the copy. Including 128 here is what keeps the loop below inside `raw`.
    const size_t cap = std::min<size_t>({axes, capacity, kAxisReadAllMax});
    // The minimum the reply must carry. With 16 axes, 12 of them mapped, and room for 32, cap is
    // 16 and asked is 12: a reply with 14 values hands over 14, one with 10 is short.
    const size_t asked = std::min<size_t>(cap, c.m_byAxisMapCount);
    return card::decode(reply, [&](const card::Fields& r) {
        AxisValues v{};
        r.count(asked, card::kReplyDataOffset, width);
        // Values past the mapped axes are taken only if the reply really holds them. When the
        // reply is short, max leaves n at asked, but the failed status makes the callers drop the
        // result.
        v.n = std::max(asked, std::min(cap, r.room(card::kReplyDataOffset) / width));
        for (size_t i = 0; i < v.n; ++i) {
            const size_t at = card::kReplyDataOffset + width * i;
            v.raw[i] = width == 8 ? r.u64(at) : r.u32(at);
        }
        return v;
    });
}

// Reads i64 values of one axis or of all; the older set's i32 is widened (one axis only).
uint16_t read_positions(CardContext* ctx, uint16_t id, uint16_t axis, int64_t* out, uint32_t capacity,
                        uint32_t* count) {
    // Refused before anything is sent, since every successful path below stores at least out[0] or
    // fills by capacity.
    if (out == nullptr || capacity == 0) return kCardBadArgument;
    card::Reply<> reply;
    const uint16_t status = query_axis(ctx, id, axis, reply);
    if (status != kCardOk) return status;
    const bool newer = card::card_newer_by_type_or_info(*ctx);
    // Axis 255 on the older set does not enter this branch; it falls through to the single-value
    // decode and yields one i32.
    if (axis == kAllAxes && newer) {
        const auto [read, v] = decode_all_axes(reply, *ctx, ctx->m_byAxisNum, 8, capacity);
        if (read != kCardOk) return read;
        for (size_t i = 0; i < v.n; ++i) out[i] = static_cast<int64_t>(v.raw[i]);
        if (count != nullptr) *count = static_cast<uint32_t>(v.n);
        return kCardOk;
    }
    const auto [read, value] = card::decode(reply, [newer](const card::Fields& r) {
        // Both forms start at the same reply offset and differ only in width, so the wrong choice
        // would misread the value or call a good older reply short.
        return newer ? r.i64(card::kReplyDataOffset) : int64_t{r.i32(card::kReplyDataOffset)};
    });
    if (read != kCardOk) return read;
    out[0] = value;
    if (count != nullptr) *count = 1;
    return kCardOk;
}

// Fetches raw speed words for commands that share one reply shape: two words for a single axis,
// one word per axis for 255. The words are not interpreted here, as their meaning depends on the
// command set.
uint16_t read_speed_words(CardContext* ctx, uint16_t id, uint16_t axis, uint32_t* words, uint32_t capacity,
                          uint32_t* count) {
    if (words == nullptr) return kCardBadArgument;
    // A single axis always stores two words, so a smaller buffer is refused before the exchange.
    // For 255 the capacity just limits the copy.
    if (axis != kAllAxes && capacity < kSpeedWordsOneAxis) return kCardBadArgument;
    card::Reply<> reply;
    const uint16_t status = query_axis(ctx, id, axis, reply);
    if (status != kCardOk) return status;
    if (axis == kAllAxes) {
        const auto [read, v] = decode_all_axes(reply, *ctx, ctx->m_byAxisNum, 4, capacity);
        if (read != kCardOk) return read;
        for (size_t i = 0; i < v.n; ++i) words[i] = static_cast<uint32_t>(v.raw[i]);
        if (count != nullptr) *count = static_cast<uint32_t>(v.n);
        return kCardOk;
    }
    const auto [read, v] = card::decode(reply, [](const card::Fields& r) {
        return std::array<uint32_t, kSpeedWordsOneAxis>{r.u32(card::kReplyDataOffset),
                                                        r.u32(card::kReplyDataOffset + 4)};
    });
    if (read != kCardOk) return read;
    std::copy(v.begin(), v.end(), words);
    if (count != nullptr) *count = kSpeedWordsOneAxis;
    return kCardOk;
}

// All axes in raw i64 values (11 with 255).
uint16_t read_positions_all(CardContext* ctx, uint32_t axes, uint32_t capacity, bool wide_axis,
                            mh::wire::Decoded<AxisValues>* got) {
    card::Request<> request(kCmdGetPosition, 8);
    // The callers differ in the width of the axis field at offset 6, while the request length
    // stays 8.
    if (wide_axis) {
        request.u16(6, kAllAxes);
    } else {
        request.u8(6, kAllAxes);
    }
    card::Reply<> reply;
    const uint16_t status = card::card_transact(ctx, request, reply);
    // On a failed exchange `*got` is left as the caller initialised it.
    if (status != kCardOk) return status;
    *got = decode_all_axes(reply, *ctx, axes, 8, capacity);
    return got->status;
}

// Reads one signed 32-bit register and widens it, so 0xFFFFFFFE becomes -2. A failed read also
// gives 0, which the caller cannot tell from a register holding 0.
int64_t read_bar2_i32(CardContext* ctx, uint32_t offset) {
    int32_t value = 0;
    card::CardCommandLock lock;
    if (card::card_mem_read_bar2(ctx, offset, &value, sizeof value) != kCardOk) return 0;
    return value;
}

// Serves both handwheel set commands: the payload layout is the same and `id` replaces the one
// stored in the layout.
uint16_t set_handwheel_encoder(CardContext* ctx, uint16_t id, uint16_t axis, int64_t position) {
    // The order matters: the layout refers to these by index, 0 for the axis byte at 16 and 1 for
    // the i64 at 8.
    const Value args[] = {axis, position};
    const uint16_t status = run_layout_as(ctx, Motion_SetHandwheelEncoderPositonRow_layout, id, args, {});
    if (card::g_nDebugOutputEnable.load(std::memory_order_relaxed) != 0) {
        // Logged whether or not the exchange succeeded. The position is cut to 32 bits for the log
        // line only; the card is sent all 64.
        link::write_diag_log("Motion_SetHandwheelEncoderPositon id:%d  m_iPos[0]:%d return:%d\r\n", id,
                             static_cast<int32_t>(position), status);
    }
    return status;
}

// The axis needs no host correction: its reading is the value in pulses the caller wants.
bool plain_axis(const CardContext& c, uint16_t axis) {
    // Indexes the per-axis host arrays without a range check, so the caller must first make sure
    // the axis has an entry there.
    return c.m_dfEquiv[axis] == 1.0 && c.m_abyLeadscrewEnable[axis] == 0 && c.m_wLeadscrew2DEnable[axis] == 0 &&
           c.m_afBacklashUnit[axis] == 0.0f;
}

}  // namespace

uint16_t Axis_GetPosition(CardContext* ctx, uint16_t axis, int64_t* out) {
    return read_positions(ctx, kCmdGetPosition, axis, out, 1, nullptr);
}

// Limits the copy by the card's full axis count, so it can return more values than there are
// mapped axes if the reply carries them.
uint16_t Axis_GetPositionAll(CardContext* ctx, int64_t* out, uint32_t capacity, uint32_t* count) {
    if (out == nullptr) return kCardBadArgument;
    mh::wire::Decoded<AxisValues> got{};
    if (const uint16_t s = read_positions_all(ctx, ctx->m_byAxisNum, capacity, true, &got); s != kCardOk) return s;
    for (size_t i = 0; i < got.value.n; ++i) out[i] = static_cast<int64_t>(got.value.raw[i]);
    if (count != nullptr) *count = static_cast<uint32_t>(got.value.n);
    return kCardOk;
}

// Passes the mapped count as the limit, which makes the required and the allowed number equal: the
// caller gets exactly min(mapped axes, 128, capacity) values or an error.
uint16_t Axis_GetPositionAllUnit(CardContext* ctx, double* out, uint32_t capacity, uint32_t* count) {
    if (out == nullptr) return kCardBadArgument;
    mh::wire::Decoded<AxisValues> got{};
    if (const uint16_t s = read_positions_all(ctx, ctx->m_byAxisMapCount, capacity, false, &got); s != kCardOk)
        return s;
    // The cast to signed comes before the division, so a raw -2500 gives -2.5 and not a huge
    // positive number.
    for (size_t i = 0; i < got.value.n; ++i)
        out[i] = static_cast<double>(static_cast<int64_t>(got.value.raw[i])) / 1000.0;
    if (count != nullptr) *count = static_cast<uint32_t>(got.value.n);
    return kCardOk;
}

// Folds every failure into 0; callers that must tell a failure from a count of 0 need
// Axis_ReadEncoder.
int64_t Axis_GetEncoder(CardContext* ctx, uint16_t axis) {
    int64_t value = 0;
    return Axis_ReadEncoder(ctx, axis, &value) == kCardOk ? value : 0;
}

uint16_t Axis_ReadEncoder(CardContext* ctx, uint16_t axis, int64_t* out) {
    return read_positions(ctx, kCmdGetEncoder, axis, out, 1, nullptr);
}

uint16_t Axis_GetEncoderWide(CardContext* ctx, uint16_t axis, int64_t* out, uint32_t capacity, uint32_t* count) {
    // Checked before the exchange, so the older set never sees this request.
    if (!card::card_newer_by_type_or_info(*ctx)) return card::kCardUnknownCommand;
    return read_positions(ctx, kCmdGetEncoder, axis, out, capacity, count);
}

int32_t Axis_GetTargetPositionLegacy(CardContext* ctx, uint16_t axis) {
    card::Reply<> reply;
    if (query_axis(ctx, kCmdGetTargetPosition, axis, reply) != kCardOk) return 0;
    const auto [read, target] =
        card::decode(reply, [](const card::Fields& r) { return r.i32(card::kReplyDataOffset); });
    return read == kCardOk ? target : 0;
}

uint16_t Axis_GetTargetPosition(CardContext* ctx, uint16_t axis, int64_t* out, uint32_t capacity, uint32_t* count) {
    return read_positions(ctx, kCmdGetTargetPosition, axis, out, capacity, count);
}

uint16_t Axis_ReadCurrentSpeed(CardContext* ctx, uint16_t axis, uint32_t* words, uint32_t capacity, uint32_t* count) {
    return read_speed_words(ctx, kCmdReadCurrentSpeed, axis, words, capacity, count);
}

uint16_t Axis_ReadCurrentSpeedNew(CardContext* ctx, uint16_t axis, uint32_t* words, uint32_t capacity,
                                  uint32_t* count) {
    return read_speed_words(ctx, kCmdReadCurrentSpeedNew, axis, words, capacity, count);
}

namespace {
// The speed words as f32; `values` is written only with status 0.
uint16_t read_speed_f32(CardContext* ctx, uint16_t id, uint16_t axis, float* values, uint32_t capacity,
                        uint32_t* count) {
    // A capacity above 128 is an error here, whereas the raw-word readers accept it and simply
    // copy fewer.
    if (values == nullptr || capacity > kAxisReadAllMax) return kCardBadArgument;
    uint32_t words[kAxisReadAllMax] = {};
    uint32_t n = 0;
    const uint16_t s = read_speed_words(ctx, id, axis, words, capacity, &n);
    if (s != kCardOk) return s;
    // Reinterprets the bits without converting the number: 0x42C80000 becomes 100.0f.
    for (uint32_t i = 0; i < n; ++i) values[i] = std::bit_cast<float>(words[i]);
    if (count != nullptr) *count = n;
    return kCardOk;
}
}  // namespace

uint16_t Axis_ReadCurrentSpeedF32(CardContext* ctx, uint16_t axis, float* values, uint32_t capacity, uint32_t* count) {
    return read_speed_f32(ctx, kCmdReadCurrentSpeed, axis, values, capacity, count);
}

uint16_t Axis_ReadCurrentSpeedNewF32(CardContext* ctx, uint16_t axis, float* values, uint32_t capacity,
                                     uint32_t* count) {
    return read_speed_f32(ctx, kCmdReadCurrentSpeedNew, axis, values, capacity, count);
}

uint16_t Axis_AskCurrentSpeedNew(CardContext* ctx, uint16_t axis) {
    card::Reply<> reply;
    return query_axis(ctx, kCmdReadCurrentSpeedNew, axis, reply);
}

int64_t Motion_GetHandwheelEncoderPositon(CardContext* ctx, uint16_t axis) {
    card::Request<> request(kCmdGetHandwheelEncoder, 8);
    // This command takes a 16-bit axis field, which is why it does not go through query_axis.
    request.u16(6, axis);
    card::Reply<> reply;
    if (card::card_transact(ctx, request, reply) != kCardOk) return 0;
    const auto [read, position] =
        card::decode(reply, [](const card::Fields& r) { return r.i64(card::kReplyDataOffset); });
    return read == kCardOk ? position : 0;
}

uint16_t Motion_SetHandwheelEncoderPositon(CardContext* ctx, uint16_t axis, int64_t position) {
    return set_handwheel_encoder(ctx, kCmdSetHandwheelEncoder, axis, position);
}

uint16_t Motion_SetHandwheelEncoderPositonV2(CardContext* ctx, uint16_t axis, int64_t position) {
    return set_handwheel_encoder(ctx, kCmdSetHandwheelEncoderV2, axis, position);
}

bool Axis_PositionRegisterUsable(const CardContext& c, uint32_t axis) {
    // The whole 16-byte read must fit, not just the value: axis 3 needs a window of at least
    // 0x1020 + 24 + 16 = 0x1048 bytes.
    return uint64_t{kPositionRegisterBase} + 8u * axis + kPositionRegisterRead <= c.m_dwWindowSize;
}

int64_t Axis_ReadPositionRegister(CardContext* ctx, uint16_t axis) {
    if (ctx == nullptr || !Axis_PositionRegisterUsable(*ctx, axis)) return 0;
    uint8_t bytes[kPositionRegisterRead] = {};
    {
        // The lock covers only the copy out of the window; decoding works on the local bytes after
        // it is released.
        card::CardCommandLock lock;
        if (card::card_window_read(ctx, card::kSpaceMailbox, kPositionRegisterBase + 8u * axis, bytes, sizeof bytes,
                                   sizeof bytes) != kCardOk)
            return 0;
    }
    // Bytes 2..9 of the slot: bits 0..47 from the first 8-byte word, 48..63 from the second.
    return mh::wire::decode(bytes, sizeof bytes, [](const card::Fields& r) { return r.i64(2); }).value;
}

int64_t Axis_ReadPositionRegisterBar2(CardContext* ctx, uint16_t axis) {
    return read_bar2_i32(ctx, kBar2PositionBase + 4u * axis);
}

// Axis 3 is read at 0x100 + 12 = 0x10C.
int64_t Axis_ReadEncoderRegisterBar2(CardContext* ctx, uint16_t axis) {
    return read_bar2_i32(ctx, kBar2EncoderBase + 4u * axis);
}

FastRead Axis_SelectFastRead(uint16_t card_no, uint16_t axis, uint16_t kind) {
    // Must come before the lookup below, which uses the number as an array index.
    if (!card::card_no_valid(card_no)) return FastRead::kByCommand;
    const CardContext& c = card::g_aCardMain[card_no];
    // Only the BAR2 choice looks at the axis's host caches; an axis without an entry there (bus
    // axes from 128, or 255 for all axes) is read by command on that branch alone.
    const bool cached = axis < static_cast<uint32_t>(card::kMaxAxes);
    const bool equiv_one = cached && c.m_dfEquiv[axis] == 1.0;
    switch (static_cast<FastReadKind>(kind)) {
        case FastReadKind::kPosition:
            if (c.m_byFastPosEnc != kFastOn) return FastRead::kByCommand;
            // Tested ahead of the status area, so this card type gets its own readers even when
            // that area is enabled.
            if (c.m_dwCardType == card::kCardType9862) return FastRead::kQ9862;
            if (c.m_byFastStatusArea == kFastOn) return FastRead::kStatusArea;
            // Raw register pulses are only usable here if no equivalent, leadscrew or backlash
            // correction applies; testing `cached` first keeps plain_axis within its arrays.
            return cached && plain_axis(c, axis) ? FastRead::kBar2 : FastRead::kByCommand;
        case FastReadKind::kEncoder:
            if (c.m_byFastPosEnc != kFastOn) return FastRead::kByCommand;
            if (c.m_dwCardType == card::kCardType9862) return FastRead::kQ9862;
            // Wins over the status area and does not depend on the axis's equivalent.
            if (c.m_dwHardwareId == kHardwareId1F67) return FastRead::kBar2EncoderInput;
            if (c.m_byFastStatusArea == kFastOn) return FastRead::kStatusArea;
            return equiv_one ? FastRead::kBar2 : FastRead::kByCommand;
        case FastReadKind::kSpeed:
        case FastReadKind::kTarget: {
            // Speed and target follow the same rules and differ only in the flag that enables
            // them.
            const uint8_t flag =
                static_cast<FastReadKind>(kind) == FastReadKind::kSpeed ? c.m_byFastSpeed : c.m_byFastTarget;
            if (flag != kFastOn) return FastRead::kByCommand;
            if (c.m_byFastStatusArea == kFastOn) return FastRead::kStatusArea;
            return equiv_one ? FastRead::kBar2 : FastRead::kByCommand;
        }
    }
    // Reached for a kind outside the four known values.
    return FastRead::kByCommand;
}

}  // namespace mh::cardcmd
