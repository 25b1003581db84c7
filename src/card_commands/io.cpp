/*
 * Builds the IO commands that need more than a fixed layout row: variable lists, scaled values
 * with range checks, mode-dependent fields and replies decoded by hand. Arguments are checked and
 * scaled values converted before a request goes out, so a refused value costs no exchange.
 * Hand-decoded replies are gathered in a local copy and reach the caller's buffers only once the
 * decode status is good. The input counter mode is different: it goes through two card parameters,
 * written in a fixed order. The DA word conversions are pure arithmetic and touch no card.
 */
#include "card_commands/io.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <iterator>

#include "card_access/card_transact.h"
#include "card_access/command_set.h"
#include "card_commands/card_params.h"
#include "card_commands/card_senders.h"
#include "card_commands/param_ids.h"
#include "platform/numeric.h"
#include "wire/bytes.h"

namespace mh::cardcmd {

using card::CardContext;
using card::kCardBadArgument;
using card::kCardOk;

namespace {

constexpr uint32_t kDaCodeMax = 0xFFF;
// Bit 12, directly above the 12-bit code; bit 13 stays 0 and the channel takes bits 14 and 15.
constexpr uint16_t kDaWordFlag = 0x1000;
constexpr uint32_t kDaChannelShift = 14;
constexpr uint16_t kDaChannelMax = 3;  // the two bits above the shift
constexpr double kDaFullScaleMv = 10000.0;
constexpr double kDaSteps = 4096.0;
constexpr uint16_t kSelectReplyWithRdy = 40;

// v x 1000 truncated toward zero into *out; false when it does not fit (NaN included).
template <class Int>
bool thousandths(double v, Int* out) {
    // The fraction is cut, not rounded: 1.2345 gives 1234 and -1.2345 gives -1234. The type of the
    // out-value sets the limit, so 40.0 fits an int32_t but not an int16_t.
    return platform::checked_trunc<Int>(v * 1000.0, out);
}

// The follow-speed values as the card takes them: MaxValue as Int, the rest i32, the speed and
// the times as magnitudes.
template <class Int>
bool follow_speed_words(const DaFollowSpeed& f, Int* max_value, int32_t words[5]) {
    // The chain stops at the first value that does not fit and leaves the later words unset, so
    // callers must drop them all on false. The word order is the order the set rows expect after
    // the maximum. Only the two offsets and the maximum keep their sign.
    return thousandths(f.max_value, max_value) && thousandths(std::fabs(f.max_vel), &words[0]) &&
           thousandths(f.acc_offset, &words[1]) && thousandths(f.dec_offset, &words[2]) &&
           thousandths(std::fabs(f.acc_time), &words[3]) && thousandths(std::fabs(f.dec_time), &words[4]);
}

}  // namespace

uint16_t Io_WriteOutportMask(CardContext* ctx, uint32_t port, uint32_t mask, uint32_t state, int32_t reverse_time_ms) {
    // The casts keep the 32 bits as they are: a mask of 0xFFFFFFFF travels as -1. The array order
    // is the field order on the wire.
    const int32_t values[] = {static_cast<int32_t>(port), static_cast<int32_t>(mask), static_cast<int32_t>(state),
                              reverse_time_ms};
    return card::card_send_id_i32s(ctx, kCmdWriteOutportMask, values, 4);
}

namespace {
uint16_t read_port_array(CardContext* ctx, uint16_t command, uint32_t count, uint32_t* values) {
    // A null array is accepted only with a count of 0. The limit also keeps the count well inside
    // int32_t for the conversion below.
    if (count > kPortArrayMax || (values == nullptr && count != 0)) return kCardBadArgument;
    const int32_t n = static_cast<int32_t>(count);
    return card::card_query_id_i32s_i32s(ctx, command, &n, 1, reinterpret_cast<int32_t*>(values), count, nullptr);
}
}  // namespace

uint16_t Io_ReadInportArray(CardContext* ctx, uint32_t count, uint32_t* values) {
    return read_port_array(ctx, kCmdReadInportArray, count, values);
}
uint16_t Io_ReadOutportArray(CardContext* ctx, uint32_t count, uint32_t* values) {
    return read_port_array(ctx, kCmdReadOutportArray, count, values);
}

uint16_t Io_SetIoExactStop(CardContext* ctx, uint16_t axis, uint32_t n, const uint8_t* inputs, uint16_t enable,
                           uint16_t valid_logic, uint16_t action, uint16_t move_dir) {
    constexpr size_t kListOffset = 12;
    if (n > kExactStopIoMax || (inputs == nullptr && n != 0)) return kCardBadArgument;
    // An empty list succeeds without an exchange, so the other arguments have no effect and
    // whatever the card held before stays.
    if (n == 0) return kCardOk;
    // One byte more than the list needs: three inputs give 16 bytes, with the inputs at 12 to 14.
    card::Request<> request(kCmdSetIoExactStop, kListOffset + 1 + n);
    request.u8(6, axis).u8(7, n).u8(8, enable).u8(9, valid_logic).u8(10, action).u8(11, move_dir);
    if (n != 0) request.bytes(kListOffset, inputs, n);
    card::Reply<> reply;
    return card::card_transact(ctx, request, reply);
}

uint16_t Io_ReadPinSignal(CardContext* ctx, uint16_t kind, uint16_t index, uint8_t* state) {
    if (state == nullptr) return kCardBadArgument;
    const Value args[] = {kind, index};
    const OutRef outs[] = {state};
    // Both layouts place the same inputs and output and differ in their length word, so one set of
    // arguments serves either card.
    return run_layout(
        ctx, card::card_newer_by_type_or_info(*ctx) ? Io_ReadPinSignalNewer_layout : Io_ReadPinSignalOlder_layout, args,
        outs);
}

uint16_t Io_SetIoCountModeWide(CardContext* ctx, uint16_t bitno, uint16_t mode, int32_t filter_ms) {
    // The mode goes first and is not taken back: when the filter write fails, the new mode stands
    // and the caller gets the second status.
    const uint16_t s = card::MSetting_SetParamU8(ctx, cardcmd::param::kIoCountMode, bitno, mode);
    if (s != kCardOk) return s;
    return card::MSetting_SetParamI32(ctx, cardcmd::param::kIoCountMode2, bitno, filter_ms);
}

uint16_t Io_GetIoCountModeWide(CardContext* ctx, uint16_t bitno, uint8_t* mode, int32_t* filter_ms) {
    // Both parameters are read whichever outputs are wanted; a null output just drops its value.
    // Since the return is 0 in any case, a caller sees a failed read only in the values.
    const uint8_t m = card::MSetting_GetParamU8(ctx, cardcmd::param::kIoCountMode, bitno);
    const int32_t f = card::MSetting_GetParamI32(ctx, cardcmd::param::kIoCountMode2, bitno);
    if (mode != nullptr) *mode = m;
    if (filter_ms != nullptr) *filter_ms = f;
    return kCardOk;
}

uint16_t Io_SetIoCountProfile(CardContext* ctx, uint16_t channel, const IoCountProfile& p, const uint16_t* list,
                              uint32_t n) {
    int32_t int_param = 0;
    int64_t long_param = 0;
    // Both numbers are converted before the request is built, so NaN or an out-of-range value ends
    // here with nothing sent.
    if (n > kIoCountProfileListMax || (list == nullptr && n != 0) ||
        !platform::checked_trunc<int32_t>(p.int_param, &int_param) ||
        !platform::checked_trunc<int64_t>(p.long_param, &long_param))
        return kCardBadArgument;
    card::Request<> request(kCmdSetIoCountProfile, 164);
    request.u16(6, channel).u16(8, n);
    // The list area ends where the word parameter starts: the 65th value lies at 138 and ends at
    // 140. A larger list limit would overwrite that field.
    for (uint32_t i = 0; i < n; ++i) request.u16(10 + 2 * size_t{i}, list[i]);
    request.u32(140, p.word_param).i64(144, long_param).u8(152, p.flag_param).u8(153, p.byte_param).i32(156, int_param);
    card::Reply<> reply;
    return card::card_transact(ctx, request, reply);
}

uint16_t Io_GetIoCountProfile(CardContext* ctx, uint16_t channel, IoCountProfile* p, uint16_t* list, uint32_t capacity,
                              uint16_t* n) {
    constexpr size_t kEnd = 164;  // the reply's last field ends here
    constexpr size_t kListAt = 16;
    // A null list with capacity 0 is allowed, which lets a caller ask for the count and the
    // profile alone.
    if (p == nullptr || n == nullptr || (list == nullptr && capacity != 0)) return kCardBadArgument;
    card::Request<> request(kCmdGetIoCountProfile, 8);
    request.u16(6, channel);
    card::Reply<> reply;
    const uint16_t s = card::card_transact(ctx, request, reply);
    if (s != kCardOk) return s;
    struct Got {
        uint16_t count;
        std::array<uint16_t, kIoCountProfileReplyListMax> list;
        IoCountProfile profile;
    };
    const auto [status, v] = card::decode(reply, [](const card::Fields& r) {
        Got g{};
        // The whole record must be present before any field is used, even when the list is short,
        // because the profile fields lie behind the list area.
        r.require(r.has(0, kEnd));
        g.count = r.u16(14);
        // The list area holds 64 values, from 16 up to the word at 144. The reported count may be
        // larger, so only the reading is capped, while the count itself is kept for the caller.
        const size_t carried = r.count(std::min<size_t>(g.count, kIoCountProfileReplyListMax), kListAt, 2);
        for (size_t i = 0; i < carried; ++i) g.list[i] = r.u16(kListAt + 2 * i);
        // The values follow the member order of the struct, not the wire order, which is why byte
        // 157 is read ahead of 156.
        g.profile = {r.u16(144), r.u8(157), static_cast<double>(r.u32(160)), static_cast<double>(r.i64(148)),
                     r.u8(156)};
        return g;
    });
    if (status != kCardOk) return status;
    // The smallest of the three limits wins. A count of 70 with capacity 100 copies 64 values,
    // reports 70 and returns the too-small status; a count of 10 with capacity 4 copies 4.
    const size_t take = std::min<size_t>({v.count, capacity, kIoCountProfileReplyListMax});
    std::copy_n(v.list.begin(), take, list);
    *n = v.count;
    *p = v.profile;
    // By now the count, the profile and the copied part of the list are written, so this status,
    // unlike the other failures, comes with usable outputs.
    return take < v.count ? card::kCardBufferTooSmall : kCardOk;
}

namespace {
// One exchange of command 69 for `axis`.
uint16_t exchange_io_status(CardContext* ctx, uint16_t axis, card::Reply<>& reply) {
    // The plain and the select record come from this same request; they differ only in which reply
    // bytes their readers take.
    card::Request<> request(kCmdReadIoStatus, 8);
    request.u8(6, axis);
    return card::card_transact(ctx, request, reply);
}
}  // namespace

uint16_t Axis_ReadIoStatus(CardContext* ctx, uint16_t axis, uint8_t* record) {
    if (record == nullptr) return kCardBadArgument;
    card::Reply<> reply;
    const uint16_t s = exchange_io_status(ctx, axis, reply);
    if (s != kCardOk) return s;
    // Every signal byte must be there: a byte the reply leaves out is no signal state.
    const auto [status, bytes] = card::decode(reply, [](const card::Fields& r) {
        // One byte shorter than the record, because record byte 0 is the axis and does not come
        // from the reply.
        std::array<uint8_t, kIoStatusRecordBytes - 1> b{};
        r.copy(card::kReplyDataOffset, b.data(), b.size());
        return b;
    });
    if (status != kCardOk) return status;
    // not sent: the record's copy of the axis, which fitted its request byte
    record[0] = static_cast<uint8_t>(axis);
    std::copy(bytes.begin(), bytes.end(), record + 1);
    return kCardOk;
}

uint16_t Axis_ReadIoStatusSelect(CardContext* ctx, uint16_t axis, uint8_t* record) {
    // Record byte -> reply byte; byte 12 is not part of the select record's answer.
    static constexpr struct {
        // The pairs are not a plain shift: reply bytes 18 to 21 are skipped, and 24 and 23 are
        // swapped into record bytes 8 and 9.
        uint8_t at, from;
    } kMap[] = {{1, 12}, {2, 13}, {3, 14}, {4, 15},  {5, 16},  {6, 17},
                {7, 22}, {8, 24}, {9, 23}, {10, 25}, {11, 26}, {13, 28}};
    constexpr uint8_t kRdyAt = 14;
    constexpr size_t kRdyFrom = 29;
    if (record == nullptr) return kCardBadArgument;
    card::Reply<> reply;
    const uint16_t s = exchange_io_status(ctx, axis, reply);
    if (s != kCardOk) return s;
    struct Got {
        std::array<uint8_t, std::size(kMap)> bytes;
        bool with_rdy;
        uint8_t rdy;
    };
    const auto [status, v] = card::decode(reply, [](const card::Fields& r) {
        Got g{};
        for (size_t i = 0; i < std::size(kMap); ++i) g.bytes[i] = r.u8(kMap[i].from);
        // The RDY byte comes only with the longer form of the record.
        g.with_rdy = r.size() == kSelectReplyWithRdy;
        // Read only under the length test, so the shorter form is not taken for a reply with a
        // missing byte.
        if (g.with_rdy) g.rdy = r.u8(kRdyFrom);
        return g;
    });
    if (status != kCardOk) return status;
    // not sent: the record's copy of the axis, which fitted its request byte
    record[0] = static_cast<uint8_t>(axis);
    // Record byte 12, and byte 14 without RDY, keep what the caller had there. A caller that reads
    // them must set them beforehand.
    for (size_t i = 0; i < std::size(kMap); ++i) record[kMap[i].at] = v.bytes[i];
    if (v.with_rdy) record[kRdyAt] = v.rdy;
    return kCardOk;
}

uint16_t Io_GetAdInputAll(CardContext* ctx, uint16_t* raw) {
    if (raw == nullptr) return kCardBadArgument;
    card::Request<> request(kCmdGetAdInputAll, 8);
    card::Reply<> reply;
    const uint16_t s = card::card_transact(ctx, request, reply);
    if (s != kCardOk) return s;
    const auto [status, v] = card::decode(reply, [](const card::Fields& r) {
        std::array<uint16_t, kAdInputs> w{};
        // Two bytes an input, so input 7 is read at reply byte 26. The caller's array must have
        // room for all eight words.
        for (uint32_t i = 0; i < kAdInputs; ++i) w[i] = r.u16(card::kReplyDataOffset + 2 * i);
        return w;
    });
    if (status != kCardOk) return status;
    std::copy(v.begin(), v.end(), raw);
    return kCardOk;
}

// Raw 2047 gives 0 V, 4095 gives 12.5 V and 0 gives about -12.494 V. The word is not masked, so a
// larger raw value simply continues the line.
double Io_AdVolts(uint16_t raw) { return ((static_cast<double>(raw) + 1.0) * 5.0 / 4096.0 - 2.5) * 5.0; }

uint16_t Io_DaOutputWord(uint8_t da_kind, uint16_t channel, double vout, uint16_t* word) {
    // This form carries no channel, so the channel is neither checked nor used. -1.5 V becomes
    // -1500, the word 0xFA24.
    if (da_kind == kDaKindMillivolts) {
        int16_t mv = 0;
        if (!thousandths(vout, &mv)) return kCardBadArgument;
        *word = wire::low_bits<16>(mv);  // the signed millivolts as their 16-bit pattern
        return kCardOk;
    }
    int32_t mv = 0;
    // A channel of 4 would shift to bit 16 and be lost when the word is cut to 16 bits, so it is
    // refused here.
    if (channel > kDaChannelMax) return kCardBadArgument;
    // The limit applies after truncation: 10.0004 V becomes 10000 and passes, while 10.001 V and
    // above is refused.
    if (!thousandths(std::fabs(vout), &mv) || mv > static_cast<int32_t>(kDaFullScaleMv)) return kCardBadArgument;
    // mv lies in 0..full scale, so the code is a whole step count (floor and truncation agree).
    uint32_t steps = 0;
    // 5 V gives 5000 x 4096 / 10000 = 2048, which on channel 2 makes the word 0x9800.
    if (!platform::checked_trunc(static_cast<double>(mv) * kDaSteps / kDaFullScaleMv, &steps)) return kCardBadArgument;
    // Full scale works out to 4096 steps, one more than 12 bits hold. Without the cap, 10 V would
    // run into the flag bit and leave a code of 0.
    const uint32_t code = std::min<uint32_t>(steps, kDaCodeMax);
    *word = wire::low_bits<16>(code | kDaWordFlag | (static_cast<uint32_t>(channel) << kDaChannelShift));
    return kCardOk;
}

double Io_DaWordVolts(uint8_t da_kind, uint16_t word) {
    // not sent: the card's word read back as signed millivolts
    if (da_kind == kDaKindMillivolts) return static_cast<double>(static_cast<int16_t>(word)) / 1000.0;
    // The mask removes the flag and channel bits. The result is cut to whole millivolts, so a
    // round trip can lose a little: 5 V comes back as 5.0, but 10 V was capped at 4095 and comes
    // back as 9.997.
    return std::trunc(static_cast<double>(word & kDaCodeMax) * kDaFullScaleMv / kDaSteps) / 1000.0;
}

uint16_t Io_SetPwmOutputAs(CardContext* ctx, uint16_t command, uint16_t crd, uint16_t channel, double duty,
                           double frequency) {
    int32_t freq = 0;
    // Adding 0.5 before the cut rounds to the nearest thousandth, as the magnitude is never
    // negative: 1000.0006 is sent as 1000001.
    if (!platform::checked_trunc<int32_t>(std::fabs(frequency) * 1000.0 + 0.5, &freq)) return kCardBadArgument;
    const Value args[] = {crd, channel, duty, freq};
    // The row's own command number is replaced by the caller's, so the immediate and the list form
    // share one layout.
    return run_layout_as(ctx, Io_SetPwmOutputRow_layout, command, args, {});
}

uint16_t Io_GetPwmOutput(CardContext* ctx, uint16_t channel, double* duty, double* frequency) {
    if (duty == nullptr || frequency == nullptr) return kCardBadArgument;
    const Value args[] = {channel};
    const OutRef outs[] = {duty, frequency};
    return run_layout(ctx, Io_GetPwmOutputRow_layout, args, outs);
}

namespace {
constexpr uint8_t kPwmFollowMaxFloat = 3;  // the maximum travels as f32
constexpr uint8_t kPwmFollowOutFloat = 4;  // the output value travels as f32
}  // namespace

uint16_t Conti_SetPwmFollowSpeed(CardContext* ctx, uint16_t crd, uint16_t channel, const PwmFollowSpeed& f) {
    const bool two = f.mode == kPwmFollowMaxFloat || f.mode == kPwmFollowOutFloat;
    // The float field and the scaled field at 20 trade places between the two float modes. Mode 3
    // with maximum 2.5, output 0.8 and speed 100 sends 2.5 as float, 800 at 20 and 100000 at 28.
    const double as_float = f.mode == kPwmFollowMaxFloat ? f.max_value : f.out_value;
    const double at20 = f.mode == kPwmFollowOutFloat ? f.max_value : f.out_value;
    int32_t w20 = 0, w28 = 0;
    // The speed and the float are checked only in the modes that send them, so an unused NaN in
    // the struct does not refuse the call. The float keeps its sign; the scaled values lose
    // theirs.
    if (!thousandths(std::fabs(at20), &w20) || (two && !thousandths(std::fabs(f.max_vel), &w28)) ||
        (two && !wire::finite_f32(as_float)))
        return kCardBadArgument;
    card::Request<> request(kCmdContiSetPwmFollowSpeed, 32);
    request.u8(12, crd).u8(13, channel).u8(24, f.mode).i32(20, w20);
    if (two) request.f32(16, as_float).i32(28, w28);
    card::Reply<> reply;
    return card::card_transact(ctx, request, reply);
}

uint16_t Conti_GetPwmFollowSpeed(CardContext* ctx, uint16_t crd, uint16_t channel, PwmFollowSpeed* f) {
    if (f == nullptr) return kCardBadArgument;
    card::Request<> request(kCmdContiGetPwmFollowSpeed, 32);
    request.u8(12, crd).u8(13, channel);
    card::Reply<> reply;
    const uint16_t s = card::card_transact(ctx, request, reply);
    if (s != kCardOk) return s;
    const auto [status, v] = card::decode(reply, [](const card::Fields& r) {
        const uint8_t mode = r.u8(24);
        // All the value fields are read before the mode is looked at, so the reply has to carry
        // them even in modes that ignore some.
        const double as_float = r.f32(16);
        const double scaled20 = r.u32(20) / 1000.0;
        const double scaled28 = r.u32(28) / 1000.0;
        // The initialiser order is mode, speed, maximum, output; the two branches mirror the swap
        // made when setting.
        if (mode == kPwmFollowMaxFloat) return PwmFollowSpeed{mode, scaled28, as_float, scaled20};
        if (mode == kPwmFollowOutFloat) return PwmFollowSpeed{mode, scaled28, scaled20, as_float};
        return PwmFollowSpeed{mode, 0, 0, scaled20};
    });
    if (status != kCardOk) return status;
    *f = v;
    return kCardOk;
}

uint16_t Conti_SetDaFollowSpeed(CardContext* ctx, uint16_t crd, uint16_t da_no, const DaFollowSpeed& f) {
    // The 16-bit type is what limits the maximum here; the node form below uses 32 bits and
    // accepts larger values.
    int16_t max_value = 0;
    int32_t w[5] = {};
    if (!follow_speed_words(f, &max_value, w)) return kCardBadArgument;
    // The position in this array is the index the layout row refers to, so reordering it would
    // send values to the wrong offsets.
    const Value args[] = {crd, da_no, max_value, w[0], w[1], w[2], w[3], w[4]};
    return run_layout(ctx, Conti_SetDaFollowSpeedRow_layout, args, {});
}

uint16_t Conti_GetDaFollowSpeed(CardContext* ctx, uint16_t crd, uint16_t da_no, DaFollowSpeed* f) {
    if (f == nullptr) return kCardBadArgument;
    const Value args[] = {crd, da_no};
    // The outputs must stay in the order of the row's output indices, which match the words
    // written by the set call.
    const OutRef outs[] = {&f->max_value, &f->max_vel, &f->acc_offset, &f->dec_offset, &f->acc_time, &f->dec_time};
    return run_layout(ctx, Conti_GetDaFollowSpeedRow_layout, args, outs);
}

uint16_t Conti_SetNodeDaFollowSpeed(CardContext* ctx, uint16_t crd, uint16_t node_id, uint16_t da_no,
                                    const DaFollowSpeed& f) {
    int32_t max_value = 0;
    int32_t w[5] = {};
    if (!follow_speed_words(f, &max_value, w)) return kCardBadArgument;
    // The node number comes between the coordinate system and the channel, which moves each later
    // value one index up from the local form.
    const Value args[] = {crd, node_id, da_no, max_value, w[0], w[1], w[2], w[3], w[4]};
    return run_layout(ctx, Conti_SetNodeDaFollowSpeedRow_layout, args, {});
}

uint16_t Conti_GetNodeDaFollowSpeed(CardContext* ctx, uint16_t crd, uint16_t node_id, uint16_t da_no,
                                    DaFollowSpeed* f) {
    if (f == nullptr) return kCardBadArgument;
    const Value args[] = {crd, node_id, da_no};
    const OutRef outs[] = {&f->max_value, &f->max_vel, &f->acc_offset, &f->dec_offset, &f->acc_time, &f->dec_time};
    return run_layout(ctx, Conti_GetNodeDaFollowSpeedRow_layout, args, outs);
}

}  // namespace mh::cardcmd
