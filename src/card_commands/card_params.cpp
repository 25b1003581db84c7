/*
 * Reads and writes card parameters, picked by an id and an index, as 32-bit words, pairs or 64-bit
 * values. The raw gets build a request, run one exchange and take the value from fixed places in
 * the reply; the raw sets meet in set_exchange, which sends one or two words. The typed functions
 * are thin layers on these that reinterpret or narrow the word and replace it with a failure value
 * when the status is not kCardOk. Argument tests run before a request goes out, so a refused
 * argument costs no exchange.
 */
#include "card_commands/card_params.h"

#include <bit>
#include <optional>
#include <utility>

#include "card_access/card_status.h"
#include "card_access/card_transact.h"
#include "card_access/command_set.h"
#include "card_commands/param_ids.h"
#include "card_commands/param_widths.h"
#include "wire/bytes.h"

namespace mh::card {
namespace {

constexpr size_t kGetLength = 10;
constexpr size_t kGet2Length = 16;
constexpr size_t kSetLength = 16;
constexpr size_t kSetPairLength = 20;

// The index is held to the parameter's own (param_widths.h) before anything is sent: every get
// and set below asks this first.
bool index_fits(uint16_t id, uint16_t index) { return cardcmd::param::index_fits(id, index); }

// A null `second` selects the 16-byte form; otherwise the second word follows at 16 and the
// request is 20 bytes. The context is dereferenced to choose the set command, so it must not be
// null here.
uint16_t set_exchange(CardContext* ctx, uint16_t id, uint16_t index, uint32_t first, const uint32_t* second) {
    if (!index_fits(id, index)) return kCardBadArgument;
    Request<> r(param_set_command(*ctx), second != nullptr ? kSetPairLength : kSetLength);
    r.u16(6, id).u16(8, index).u32(12, first);
    if (second != nullptr) r.u32(16, *second);
    Reply<> reply;
    return card_transact(ctx, r, reply);
}

// The value's f32 image as the parameter (a double, or one that passes NaN and infinities), or 2
// with nothing sent when checked_f32 refuses it.
template <class V>
uint16_t set_param_f32(CardContext* ctx, uint16_t id, uint16_t index, V value) {
    const std::optional<float> f = wire::checked_f32(value);
    if (!f) return kCardBadArgument;
    // The bit pattern travels, not a rounded integer: 1.0 goes out as 0x3F800000. That pattern
    // then meets the same width and index tests as any integer value.
    return MSetting_SetParam(ctx, id, index, std::bit_cast<uint32_t>(*f));
}

}  // namespace

// `value` is written on success alone, so a failed get leaves the caller's variable as it was. The
// typed wrappers depend on the status for that reason. A null `value` still runs the exchange and
// returns its status.
uint16_t MSetting_GetParam(CardContext* ctx, uint16_t id, uint16_t index, uint32_t* value) {
    if (!index_fits(id, index)) return kCardBadArgument;
    Request<> request(kCmdParamGet, kGetLength);
    request.u16(6, id).u16(8, index);
    const auto [status, v] = card_transact_read(ctx, request, [](const Fields& r) { return r.u32(12); });
    if (status == kCardOk && value != nullptr) *value = v;
    return status;
}

// The pair is read from 16 and 20, not from 12 as in the single get. Both words are taken before
// either is stored, so a failure leaves both outputs untouched.
uint16_t MSetting_GetParamPair(CardContext* ctx, uint16_t id, uint16_t index, uint32_t* first, uint32_t* second) {
    if (!index_fits(id, index)) return kCardBadArgument;
    Request<> request(kCmdParamGet, kGetLength);
    request.u16(6, id).u16(8, index);
    const auto [status, v] = card_transact_read(ctx, request, [](const Fields& r) {
        return std::pair{r.u32(16), r.u32(20)};
    });
    if (status != kCardOk) return status;
    if (first != nullptr) *first = v.first;
    if (second != nullptr) *second = v.second;
    return status;
}

// Unlike MSetting_GetParam, this overwrites a non-null `value` on failure too, a refused index
// included.
uint16_t MSetting_GetParam64(CardContext* ctx, uint16_t id, uint16_t index, uint64_t* value) {
    if (!index_fits(id, index)) {
        if (value != nullptr) *value = kParamFailU64;
        return kCardBadArgument;
    }
    Request<> request(kCmdParamGet, kGetLength);
    request.u16(6, id).u16(8, index);
    const auto [status, v] = card_transact_read(ctx, request, [](const Fields& r) { return r.u64(12); });
    // The failure value is 4294967295, with the high half zero rather than all 64 bits set. A
    // parameter can hold that number as well, so the status is what tells them apart.
    if (value != nullptr) *value = status == kCardOk ? v : kParamFailU64;
    return status;
}

uint16_t MSetting_GetParam2(CardContext* ctx, uint16_t id, uint16_t first_index, uint16_t second_index,
                            uint32_t* value) {
    if (!index_fits(id, first_index)) return kCardBadArgument;
    Request<> request(kCmdParamGet, kGet2Length);
    // The second index goes out zero-extended in the 32-bit field at 12, which is what makes this
    // get 16 bytes long instead of 10. The index test above applies to the first index.
    request.u16(6, id).u16(8, first_index).u32(12, second_index);
    const auto [status, v] = card_transact_read(ctx, request, [](const Fields& r) { return r.u32(12); });
    if (status == kCardOk && value != nullptr) *value = v;
    return status;
}

// The one setter: every typed setter and accessor ends here, so the parameter's own width
// (param_widths.h) holds whichever setter the caller chose; so does its index's (set_exchange).
uint16_t MSetting_SetParam(CardContext* ctx, uint16_t id, uint16_t index, uint32_t value) {
    // A value that is too wide and an index that is too wide both give kCardBadArgument; the
    // status does not say which one was refused.
    if (!cardcmd::param::fits_width(id, value)) return kCardBadArgument;
    return set_exchange(ctx, id, index, value, nullptr);
}

// The width test looks at the first word; the second travels as a full 32-bit word.
uint16_t MSetting_SetParamPair(CardContext* ctx, uint16_t id, uint16_t index, uint32_t first, uint32_t second) {
    if (!cardcmd::param::fits_width(id, first)) return kCardBadArgument;
    return set_exchange(ctx, id, index, first, &second);
}

uint16_t MSetting_SetParam64(CardContext* ctx, uint16_t id, uint16_t index, uint64_t value) {
    // The low half goes first, in the order the 64-bit get expects: 0x0000000100000002 puts 2 at
    // 12 and 1 at 16.
    const uint32_t high = static_cast<uint32_t>(value >> 32);
    return set_exchange(ctx, id, index, static_cast<uint32_t>(value), &high);
}

// ---- typed getters ----

uint8_t MSetting_GetParamU8(CardContext* ctx, uint16_t id, uint16_t index) {
    // The whole reply word is fetched and its low byte kept: 0x0141 comes back as 0x41.
    uint32_t v = 0;
    // not sent: the parameter's reply word as its byte value
    return MSetting_GetParam(ctx, id, index, &v) == kCardOk ? static_cast<uint8_t>(v) : kParamFailU8;
}

uint8_t MSetting_GetParamU8_copy2(CardContext* ctx, uint16_t id, uint16_t index) {
    return MSetting_GetParamU8(ctx, id, index);
}

uint16_t MSetting_GetParamU16(CardContext* ctx, uint16_t id, uint16_t index) {
    uint32_t v = 0;
    // not sent: the parameter's reply word as its 16-bit value
    return MSetting_GetParam(ctx, id, index, &v) == kCardOk ? static_cast<uint16_t>(v) : kParamFailU16;
}

// The result is wider than the value, so -1 can never be a reading of 0 to 65535. The number 1954
// can be one, and then looks the same as the status.
int32_t MSetting_GetParamU16Or1954(CardContext* ctx, uint16_t id, uint16_t index) {
    uint32_t v = 0;
    const uint16_t status = MSetting_GetParam(ctx, id, index, &v);
    // not sent: the parameter's reply word as its 16-bit value
    if (status == kCardOk) return static_cast<uint16_t>(v);
    return status == kCardNoHomeModeInt16 ? kCardNoHomeModeInt16 : kParamFailI32;
}

// Here failure is unambiguous: a stored 0xFFFF comes back as 65535 and a failed get as -1, whereas
// MSetting_GetParamU16 returns 0xFFFF for both.
int32_t MSetting_GetParamU16OrMinus1(CardContext* ctx, uint16_t id, uint16_t index) {
    uint32_t v = 0;
    // not sent: the parameter's reply word as its 16-bit value
    return MSetting_GetParam(ctx, id, index, &v) == kCardOk ? static_cast<uint16_t>(v) : kParamFailI32;
}

// A parameter that holds -1 reads the same as a failure; MSetting_ReadParamI32 returns the status
// that separates them.
int32_t MSetting_GetParamI32(CardContext* ctx, uint16_t id, uint16_t index) {
    uint32_t v = 0;
    return MSetting_GetParam(ctx, id, index, &v) == kCardOk ? static_cast<int32_t>(v) : kParamFailI32;
}

double MSetting_GetParamF32(CardContext* ctx, uint16_t id, uint16_t index) {
    uint32_t v = 0;
    // The word is the bit image of a float, so it is reinterpreted before it is widened:
    // 0x40200000 gives 2.5. A numeric conversion would give 1075838976.
    return MSetting_GetParam(ctx, id, index, &v) == kCardOk ? static_cast<double>(std::bit_cast<float>(v))
                                                            : kParamFailF32;
}

// ---- typed readers ----

uint16_t MSetting_ReadParamU8(CardContext* ctx, uint16_t id, uint16_t index, uint8_t* value) {
    uint32_t v = 0;
    // The get leaves `v` at 0 when it fails, so the output must be chosen by the status; otherwise
    // a failed read would look like a real 0.
    const uint16_t status = MSetting_GetParam(ctx, id, index, &v);
    // not sent: an output handed to the caller
    if (value != nullptr) *value = status == kCardOk ? static_cast<uint8_t>(v) : kParamFailU8;
    return status;
}

uint16_t MSetting_ReadParamU16(CardContext* ctx, uint16_t id, uint16_t index, uint16_t* value) {
    uint32_t v = 0;
    const uint16_t status = MSetting_GetParam(ctx, id, index, &v);
    // not sent: an output handed to the caller
    if (value != nullptr) *value = status == kCardOk ? static_cast<uint16_t>(v) : kParamFailU16;
    return status;
}

// The low 16 bits are taken as signed: 0xFFFE gives -2. A stored 0xFFFF gives -1, the same as the
// failure value, so check the status.
uint16_t MSetting_ReadParamU16_copy2(CardContext* ctx, uint16_t id, uint16_t index, int16_t* value) {
    uint32_t v = 0;
    const uint16_t status = MSetting_GetParam(ctx, id, index, &v);
    // not sent: an output handed to the caller
    if (value != nullptr) *value = status == kCardOk ? static_cast<int16_t>(v) : int16_t{-1};
    return status;
}

uint16_t MSetting_ReadParamI32(CardContext* ctx, uint16_t id, uint16_t index, int32_t* value) {
    uint32_t v = 0;
    const uint16_t status = MSetting_GetParam(ctx, id, index, &v);
    if (value != nullptr) *value = status == kCardOk ? static_cast<int32_t>(v) : kParamFailI32;
    return status;
}

uint16_t MSetting_ReadParamF32(CardContext* ctx, uint16_t id, uint16_t index, double* value) {
    uint32_t v = 0;
    const uint16_t status = MSetting_GetParam(ctx, id, index, &v);
    if (value != nullptr) *value = status == kCardOk ? static_cast<double>(std::bit_cast<float>(v)) : kParamFailF32;
    return status;
}

// On failure both outputs become 255, not the 0xFFFF that MSetting_ReadParamU16 uses, so code that
// compares against a failure value cannot share the constant.
uint16_t MSetting_ReadParamPairU16(CardContext* ctx, uint16_t id, uint16_t index, uint16_t* first, uint16_t* second) {
    uint32_t a = 0;
    uint32_t b = 0;
    const uint16_t status = MSetting_GetParamPair(ctx, id, index, &a, &b);
    // not sent: an output handed to the caller
    if (first != nullptr) *first = status == kCardOk ? static_cast<uint16_t>(a) : uint16_t{kParamFailU8};
    // not sent: an output handed to the caller
    if (second != nullptr) *second = status == kCardOk ? static_cast<uint16_t>(b) : uint16_t{kParamFailU8};
    return status;
}

// ---- typed setters ----

uint16_t MSetting_SetParamI32(CardContext* ctx, uint16_t id, uint16_t index, int32_t value) {
    // The bits are kept: -1 goes on as 0xFFFFFFFF, and that unsigned image is what the width test
    // sees.
    return MSetting_SetParam(ctx, id, index, static_cast<uint32_t>(value));
}

uint16_t MSetting_SetParamF32(CardContext* ctx, uint16_t id, uint16_t index, double value) {
    return set_param_f32(ctx, id, index, value);
}

uint16_t MSetting_SetParamF32(CardContext* ctx, uint16_t id, uint16_t index, wire::PassingNonFinite<double> value) {
    return set_param_f32(ctx, id, index, value);
}

uint16_t MSetting_SetParamI32Pair(CardContext* ctx, uint16_t id, uint16_t index, int32_t first, int32_t second) {
    return MSetting_SetParamPair(ctx, id, index, static_cast<uint32_t>(first), static_cast<uint32_t>(second));
}

uint16_t MSetting_SetParamF32U8(CardContext* ctx, uint16_t id, uint16_t index, wire::PassingNonFinite<double> first,
                                uint32_t second) {
    const std::optional<float> f = wire::checked_f32(first);
    if (!f) return kCardBadArgument;
    // The float's image is the first word, the one the pair setter holds to the parameter's width.
    return MSetting_SetParamPair(ctx, id, index, std::bit_cast<uint32_t>(*f), second);
}

uint16_t MSetting_SetParamU16Pair(CardContext* ctx, uint16_t id, uint16_t index, uint16_t first, uint32_t second) {
    return MSetting_SetParamPair(ctx, id, index, first, second);
}

namespace {
// The speed word of the change: an f32 on newer-set cards, else signed thousandths (truncated).
bool change_speed_word(const CardContext& ctx, double speed, uint32_t* word) {
    if (card_newer_by_type_or_info(ctx)) {
        const auto f = wire::checked_f32(speed);
        if (f) *word = std::bit_cast<uint32_t>(*f);
        return f.has_value();
    }
    int32_t thousandths = 0;
    if (!platform::checked_scaled(speed, 1000.0, platform::ScaleRounding::kTruncate, &thousandths)) return false;
    *word = static_cast<uint32_t>(thousandths);
    return true;
}
}  // namespace

// Makes the same two tests as MSetting_SetChangeSpeed without sending anything. The axis is not
// part of the question, so the set can still refuse it as an index.
bool MSetting_ChangeSpeedFits(const CardContext& ctx, double speed, double change_time) {
    uint32_t ignored = 0;
    return change_speed_word(ctx, speed, &ignored) && wire::fits_f32(change_time);
}

uint16_t MSetting_SetChangeSpeed(CardContext* ctx, uint16_t axis, double speed, double change_time) {
    uint32_t first = 0;
    // The time's range test must stay ahead of the send: the optional from checked_f32 is
    // dereferenced below without another look.
    if (!change_speed_word(*ctx, speed, &first) || !wire::fits_f32(change_time)) return kCardBadArgument;
    return MSetting_SetParamPair(ctx, cardcmd::param::kMaxVel, axis, first,
                                 std::bit_cast<uint32_t>(*wire::checked_f32(change_time)));
}

}  // namespace mh::card
