/*
 * Reads the card's description of itself and derives host-side flags from it, with small queries
 * for the latch count and a bus slave. The information and hardware readers exchange a header-only
 * request, pick the reply form by its length and write through the caller's pointer.
 * System_CopyBoardConfigBytes sends nothing: it works from m_byConfig and m_info in the context,
 * so both must be filled before it is called. Failures differ in effect, since some leave the
 * output alone while others clear parts of it.
 */
#include "card_commands/card_info.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "card_access/card_status.h"
#include "card_access/card_transact.h"
#include "card_access/command_set.h"
#include "card_commands/card_senders.h"

namespace mh::cardcmd {

using card::CardContext;
using card::kCardOk;

namespace {

// Words start at reply byte 12, so 11 words end at 12 + 44 = 56 and 23 words at 12 + 92 = 104, the
// two lengths given in the header.
constexpr size_t kInfoWordsShort = 11;
constexpr size_t kInfoWordsLong = 23;
constexpr size_t kHardwareFlagBytes = 11;   // bytes 0 to 10 (reply bytes 12 to 22)
constexpr size_t kHardwareWideOffset = 12;  // bytes 12 to 51: ten u32 of the long form
constexpr size_t kHardwareWideBytes = 40;
// The record starts at reply byte 12, so its 52 bytes end at 64. The wide part at record byte 12
// is therefore reply byte 24, just past the short form.
constexpr size_t kHardwareLongReply = 64;
constexpr size_t kHardwareShortReply = 24;

// Clears bytes `from` to 10 and 12 to 51; byte 11 is never written.
void clear_hardware(uint8_t* out, size_t from) {
    // `from` is 0 or 2 here; with 2, bytes 2 to 10 are cleared and the first two survive.
    std::memset(out + from, 0, kHardwareFlagBytes - from);
    std::memset(out + kHardwareWideOffset, 0, kHardwareWideBytes);
}

// Both readers send this same request, so the second read differs only in how its reply is
// interpreted.
uint16_t exchange_hardware(CardContext* ctx, card::Reply<>& reply) {
    card::Request<> request(kCmdHardwareInfo, card::kRequestHeaderBytes);
    return card::card_transact(ctx, request, reply);
}

// What a hardware reply carries: its length, the flag bytes and (second read) the wide part.
struct HardwareReply {
    size_t length = 0;
    uint8_t second_read = 0;
    std::array<uint8_t, kHardwareFlagBytes> flags{};
    std::array<uint8_t, kHardwareWideBytes> wide{};
};

// The first reader; 32 asks for the second. A reply under 14 bytes gives 18 and writes nothing.
uint16_t read_hardware_first(CardContext* ctx, uint8_t* out) {
    card::Reply<> reply;
    const uint16_t status = exchange_hardware(ctx, reply);
    if (status != kCardOk) {
        // Only a failed exchange clears the record; a reply that fails to decode returns below
        // without touching it.
        clear_hardware(out, 0);
        return status;
    }
    const auto [read_status, got] = card::decode(reply, [](const card::Fields& r) {
        HardwareReply h;
        h.length = r.size();
        // Reply byte 20 is also flag byte 8 (20 - 12). It is examined only in the 64-byte form,
        // where 1 means the record must be read again.
        if (h.length == kHardwareLongReply) h.second_read = r.u8(20);
        const bool whole = h.length == kHardwareShortReply || h.length == kHardwareLongReply;
        // For any other length just two bytes are taken, which is why 14 bytes are enough there.
        r.copy(12, h.flags.data(), whole ? kHardwareFlagBytes : 2);
        return h;
    });
    if (read_status != kCardOk) return read_status;
    switch (got.length) {
        case kHardwareShortReply:
            std::memcpy(out, got.flags.data(), kHardwareFlagBytes);
            // This card type keeps only bytes 0 and 1 of the short form. For other types bytes 12
            // to 51 stay as the caller had them.
            if (ctx->m_dwCardType == card::kCardType9862) clear_hardware(out, 2);
            return status;
        case kHardwareLongReply:
            // Returns before anything is written, so the second reader finds the caller's record
            // unchanged.
            if (got.second_read == 1) return kHardwareInfoNeedsSecondRead;
            std::memcpy(out, got.flags.data(), kHardwareFlagBytes);
            return status;
        default:
            out[0] = got.flags[0];
            out[1] = got.flags[1];
            clear_hardware(out, 2);
            return status;
    }
}

// The second reader: a reply too short for the wide part gives 18 and writes nothing.
uint16_t read_hardware_second(CardContext* ctx, uint8_t* out) {
    card::Reply<> reply;
    const uint16_t status = exchange_hardware(ctx, reply);
    if (status != kCardOk) {
        clear_hardware(out, 0);
        return status;
    }
    const auto [read_status, got] = card::decode(reply, [](const card::Fields& r) {
        HardwareReply h;
        r.copy(12, h.flags.data(), kHardwareFlagBytes);
        // Needs reply bytes 24 to 63. Both copies go to the local struct first, so a reply that
        // holds the flags but not the wide part changes nothing in `out`.
        r.copy(24, h.wide.data(), kHardwareWideBytes);
        return h;
    });
    if (read_status != kCardOk) return read_status;
    std::memcpy(out, got.flags.data(), kHardwareFlagBytes);
    std::memcpy(out + kHardwareWideOffset, got.wide.data(), kHardwareWideBytes);
    return status;
}

}  // namespace

uint16_t System_GetCardInfoRecord(CardContext* ctx, card::CardInfoRecord* out) {
    if (out == nullptr) return card::kCardBadArgument;
    card::Request<> request(kCmdCardInfoRecord, card::kRequestHeaderBytes);
    card::Reply<> reply;
    const uint16_t status = card::card_transact(ctx, request, reply);
    // Has to come before the general failure test, because this status also fills part of the
    // record. The status is still returned, so a caller must not take every nonzero result to mean
    // an untouched record.
    if (status == card::kCardUnknownCommand) {
        // An older card: the record says so, its feature words are cleared.
        (*out)[0] = card::kInfoKindLegacy;
        for (size_t i = kInfoWordsShort; i < kInfoWordsLong; ++i) (*out)[i] = 0;
        return status;
    }
    if (status != kCardOk) return status;
    const auto [read_status, words] = card::decode(reply, [](const card::Fields& r) {
        // Words 11 to 22 come only with the long form; the short form leaves them 0.
        const size_t n = r.size() == kInfoLongReplyLength ? kInfoWordsLong : kInfoWordsShort;
        card::CardInfoRecord w{};
        // Word 11 would be at 12 + 44 = 56, just past a short reply, so reading it there would
        // make the reply count as too short.
        for (size_t i = 0; i < n; ++i) w[i] = r.u32(12 + 4 * i);
        return w;
    });
    if (read_status != kCardOk) return read_status;
    *out = words;
    return status;
}

uint16_t System_GetCardHardwareInfo(CardContext* ctx, uint8_t* out) {
    if (out == nullptr) return card::kCardBadArgument;
    // The second exchange happens only on this one status, and its result is final: the second
    // reader does not check the repeat byte again.
    const uint16_t status = read_hardware_first(ctx, out);
    return status == kHardwareInfoNeedsSecondRead ? read_hardware_second(ctx, out) : status;
}

uint16_t System_CopyBoardConfigBytes(CardContext* ctx, uint8_t* out) {
    const uint8_t* c = ctx->m_byConfig;
    ctx->m_byFastPosEnc = c[0];
    ctx->m_byFastSpeed = c[1];
    ctx->m_byBar2Input = c[2];
    ctx->m_byBar2OutputRead = c[3];
    // The write flag follows c[3] only under register layout 1. With c[3] = 1 and c[8] = 0,
    // reading is on and writing is off.
    ctx->m_byBar2OutputWrite = c[8] == 1 ? c[3] : 0;
    ctx->m_byBar2AxisIoStatus = c[4];
    ctx->m_byBar2AxisErrcode = c[5];
    ctx->m_byBar2StateMachine = c[6];
    ctx->m_byFastTarget = c[7];
    // not sent: the CRC flag of the card's info word, kept in host state
    ctx->m_byCrcMode = static_cast<uint8_t>(ctx->m_info[card::kInfoWordCrcMode] & 1);
    ctx->m_byRegLayout = c[8];
    // c[9] packs three flags in its low bits: a value of 5 sets the bus error code and status area
    // flags and leaves torque at 0.
    ctx->m_byBar2BusErrcode = c[9] & 1;
    ctx->m_byBar2Torque = (c[9] >> 1) & 1;
    ctx->m_byFastStatusArea = (c[9] >> 2) & 1;
    if (out != nullptr) {
        // Callers get these by position, so the order is part of the interface; `out` needs room
        // for 14 bytes.
        const uint8_t flags[kFastPathFlagCount] = {
            ctx->m_byFastPosEnc,      ctx->m_byFastSpeed,        ctx->m_byBar2Input,       ctx->m_byBar2OutputRead,
            ctx->m_byBar2OutputWrite, ctx->m_byBar2AxisIoStatus, ctx->m_byBar2AxisErrcode, ctx->m_byBar2StateMachine,
            ctx->m_byFastTarget,      ctx->m_byCrcMode,          ctx->m_byRegLayout,       ctx->m_byBar2BusErrcode,
            ctx->m_byBar2Torque,      ctx->m_byFastStatusArea};
        std::memcpy(out, flags, sizeof flags);
    }
    return kCardOk;
}

uint16_t Latch_ReadLatchFlag(CardContext* ctx, uint16_t axis, uint16_t* count) {
    uint16_t v = 0;
    const uint16_t status = card::card_query_id_u8_u16(ctx, kCmdLatchFlag, axis, &v);
    // `count` must not be null. A value of 10000 passes unchanged, while 10001 becomes 0.
    if (status == kCardOk) *count = v > kLatchFlagMax ? 0 : v;
    return status;
}

uint16_t Latch_GetLatchFlag(CardContext* ctx, uint16_t axis) {
    uint16_t v = 0;
    // The status is dropped on purpose of the return type: `v` stays 0 on failure, so a caller
    // that must tell failure from a zero count needs Latch_ReadLatchFlag.
    Latch_ReadLatchFlag(ctx, axis, &v);
    return v;
}

uint16_t Bus_GetSlaveInfo(CardContext* ctx, uint16_t slave, BusSlaveInfo* out) {
    if (out == nullptr) return card::kCardBadArgument;
    const Value args[] = {slave};
    // The positions must match the out indexes of the layout: index 3 is the alias at reply byte
    // 18 and index 4 is values[0] at 20. `presence` is handed back untested, so the caller has to
    // compare it with kBusSlaveAbsent.
    const OutRef outs[] = {&out->kind,      &out->word14,    &out->presence,  &out->alias,    &out->values[0],
                           &out->values[1], &out->values[2], &out->values[3], &out->values[4]};
    return run_layout(ctx, Bus_GetSlaveInfoFields_layout, args, outs);
}

}  // namespace mh::cardcmd
