/*
 * Builds the latch requests and turns their replies into flags, positions, mode records and
 * channel words. Fixed layouts are rows, while calls that need a decoded reply or an argument
 * check are functions over the generic senders and readers. Hardware and soft latches share one
 * set of functions, in which the bank only picks the command id. The source, number and value
 * reads all go through QXTOB_Latch_GetChannelWord, and the axis latch positions through the
 * encoder reader.
 */
#include "controller_commands/latch.h"

#include <bit>
#include <type_traits>

#include "controller_commands/generic.h"
#include "controller_commands/motion.h"
#include "controller_commands/net_frame.h"
#include "controller_commands/value_readers.h"

namespace mh::ctrlcmd {

namespace {

// A mode record of `Size` bytes read by `read` from the reply of `command` {u8 latch}, through
// the one-byte reader: a reply with more data than the record gives 100, a shorter one 18.
template <size_t Size, class Read>
auto get_mode_record(uint16_t connect_no, uint16_t command, uint16_t latch, Read read) {
    using Value = std::invoke_result_t<Read&, const Fields&>;
    // Size is the buffer, the capacity given to the reader and the exact length expected, so each
    // caller's template argument has to equal the bytes its lambda reads.
    uint8_t bytes[Size] = {};
    uint32_t n = 0;
    const int32_t status = QXTOB_System_GetBytesByU8(connect_no, command, latch, bytes, Size, &n);
    if (status != kOk) return Answer<Value>{status, Value{}};
    // A short reply leaves the tail of the buffer at zero; without this test those zeros would be
    // decoded as settings.
    if (n != Size) return Answer<Value>{kBadReplyLength, Value{}};
    auto decoded = decode(bytes, Size, read);
    return Answer<Value>{decoded.status, std::move(decoded.value)};
}

}  // namespace

// --- axis, home and EZ latches -------------------------------------------------------------------

uint8_t QXTOB_Home_GetLatchFlag(uint16_t connect_no, uint16_t axis) {
    return value_or_zero<uint8_t>(QXTOB_System_GetU8ByU8, connect_no, cmd::kHomeLatchFlag, axis);
}

// Read as u16, where the home and EZ flags are u8; the reader and the template type have to change
// together.
uint16_t QXTOB_Latch_GetFlag(uint16_t connect_no, uint16_t axis) {
    return value_or_zero<uint16_t>(QXTOB_System_GetU16ByU8, connect_no, cmd::kLatchFlag, axis);
}

uint8_t QXTOB_Latch_GetEzFlag(uint16_t connect_no, uint16_t axis) {
    return value_or_zero<uint8_t>(QXTOB_System_GetU8ByU8, connect_no, cmd::kEzLatchFlag, axis);
}

// The latch values share the layout of the encoder reads: i64 thousandths per axis, as many
// for axis 255 as the link counted.
int32_t QXTOB_Home_GetLatchValue(uint16_t connect_no, uint16_t axis, double* values) {
    // Only the command id tells the three latch value reads apart; scaling and the axis 255 case
    // are the encoder reader's work.
    return QXTOB_Motion_GetEncoderValues(connect_no, axis, values, cmd::kHomeLatchValue);
}

int32_t QXTOB_Latch_GetValue(uint16_t connect_no, uint16_t axis, double* values) {
    return QXTOB_Motion_GetEncoderValues(connect_no, axis, values, cmd::kLatchValue);
}

int32_t QXTOB_Latch_GetEzValue(uint16_t connect_no, uint16_t axis, double* values) {
    return QXTOB_Motion_GetEncoderValues(connect_no, axis, values, cmd::kEzLatchValue);
}

// --- hardware and soft latches -------------------------------------------------------------------

MH_CTRL_ROW(QXTOB_Latch_SetHwMode, cmd::kLtcSetMode, 13, in(6, Wire::kU8, 0), in(7, Wire::kU8, 1), in(8, Wire::kU8, 2),
            in(9, Wire::kF32, 3));

int32_t QXTOB_Latch_GetHwMode(uint16_t connect_no, uint16_t latch, LtcMode* mode) {
    // The record is mode, logic and an f32 at offset 2: 1 + 1 + 4 gives the 6. It is the set
    // request's argument area without its leading latch byte.
    const auto [status, v] = get_mode_record<6>(connect_no, cmd::kLtcGetMode, latch, [](const Fields& r) {
        return LtcMode{r.u8(0), r.u8(1), r.f32(2)};
    });
    if (status != kOk) return status;
    // A null mode is accepted: the command still runs and its status is returned, but the record
    // is dropped.
    if (mode != nullptr) *mode = v;
    return kOk;
}

// The u16 input bit sits at the odd offset 9, which moves the logic byte to 11 and the filter to
// 12. After the latch byte come the same nine bytes that QXTOB_Latch_GetSoftMode decodes.
MH_CTRL_ROW(QXTOB_Latch_SetSoftMode, cmd::kSoftLtcSetMode, 16, in(6, Wire::kU8, 0), in(7, Wire::kU8, 1),
            in(8, Wire::kU8, 2), in(9, Wire::kU16, 3), in(11, Wire::kU8, 4), in(12, Wire::kF32, 5));

int32_t QXTOB_Latch_GetSoftMode(uint16_t connect_no, uint16_t latch, SoftLtcMode* mode) {
    const auto [status, v] = get_mode_record<9>(connect_no, cmd::kSoftLtcGetMode, latch, [](const Fields& r) {
        return SoftLtcMode{r.u8(0), r.u8(1), r.u16(2), r.u8(4), r.f32(5)};
    });
    if (status != kOk) return status;
    if (mode != nullptr) *mode = v;
    return kOk;
}

MH_CTRL_ROW(QXTOB_Latch_SetSource, cmd::kLtcSetSource, 18, in(6, Wire::kU32, 0), in(10, Wire::kU32, 1),
            in(14, Wire::kU32, 2));

int32_t QXTOB_Latch_GetChannelWord(uint16_t connect_no, uint16_t command, uint16_t latch, uint16_t axis,
                                   uint32_t* word) {
    uint32_t w = 0;
    uint32_t n = 0;
    // Latch 2 with axis 3 gives 0x00020003. The latch is widened before the shift, so one with its
    // top bit set does not shift into the sign of an int.
    const uint32_t channel = static_cast<uint32_t>(latch) << 16 | axis;
    int32_t status = QXTOB_System_GetDwordListByU32(connect_no, command, channel, &w, 1, &n);
    // The word is the whole answer: a list without it is short.
    if (status == kOk && n == 0) status = kBadReplyLength;
    if (status == kOk && word != nullptr) *word = w;
    return status;
}

int32_t QXTOB_Latch_SetStopAxes(uint16_t connect_no, uint16_t latch, uint16_t num, const uint16_t* axes) {
    if (!connect_no_valid(connect_no)) return kNotOpen;
    // The bound protects the fixed array below. An empty list may come with a null pointer and
    // still goes out, as {latch, 0}.
    if (num > kMaxLatchStopAxes || (num != 0 && axes == nullptr)) return kBadArgument;
    // The two extra entries hold the latch and the count. Latch 1 with axes 4 and 5 gives {1, 2,
    // 4, 5}, of which num + 2 = 4 words are sent.
    uint16_t words[kMaxLatchStopAxes + 2] = {latch, num};
    for (uint16_t i = 0; i < num; ++i) words[2 + i] = axes[i];
    return QXTOB_System_SendCmdU16Array(connect_no, cmd::kLtcSetStopAxes, words, num + 2u);
}

int32_t QXTOB_Latch_GetStopAxes(uint16_t connect_no, uint16_t latch, uint16_t* axes, uint32_t* count) {
    return QXTOB_System_GetU16ArrayByU16(connect_no, cmd::kLtcGetStopAxes, latch, axes, kLatchStopAxesCapacity, count);
}

namespace {

bool soft(LatchBank bank) { return bank == LatchBank::kSoft; }

}  // namespace

int32_t QXTOB_Latch_SetSourceIn(uint16_t connect_no, LatchBank bank, uint32_t latch, uint32_t axis,
                                uint32_t ltc_source) {
    // The row keeps its layout and is sent under the id of the bank; called without .as it uses
    // the hardware id 402.
    return QXTOB_Latch_SetSource.as(soft(bank) ? cmd::kSoftLtcSetSource : cmd::kLtcSetSource, connect_no, latch, axis,
                                    ltc_source);
}

int32_t QXTOB_Latch_GetSourceIn(uint16_t connect_no, LatchBank bank, uint16_t latch, uint16_t axis, uint32_t* word) {
    return QXTOB_Latch_GetChannelWord(connect_no, soft(bank) ? cmd::kSoftLtcGetSource : cmd::kLtcGetSource, latch, axis,
                                      word);
}

int32_t QXTOB_Latch_GetNumberIn(uint16_t connect_no, LatchBank bank, uint16_t latch, uint16_t axis, uint32_t* word) {
    return QXTOB_Latch_GetChannelWord(connect_no, soft(bank) ? cmd::kSoftLtcGetNumber : cmd::kLtcGetNumber, latch, axis,
                                      word);
}

int32_t QXTOB_Latch_GetValueIn(uint16_t connect_no, LatchBank bank, uint16_t latch, uint16_t axis, float* value) {
    uint32_t word = 0;
    const int32_t status = QXTOB_Latch_GetChannelWord(
        connect_no, soft(bank) ? cmd::kSoftLtcGetValue : cmd::kLtcGetValue, latch, axis, &word);
    // The word holds the bits of a float, so they are reinterpreted; a numeric conversion would
    // turn 0x3F800000 into 1065353216 instead of 1.0.
    if (status == kOk && value != nullptr) *value = std::bit_cast<float>(word);
    return status;
}

int32_t QXTOB_Latch_ResetIn(uint16_t connect_no, LatchBank bank, uint16_t latch) {
    return QXTOB_System_SendCmdU8(connect_no, soft(bank) ? cmd::kSoftLtcReset : cmd::kLtcReset, latch);
}

MH_CTRL_ROW(QXTOB_Latch_ResetHomeFlag, cmd::kHomeLatchReset, 7, in(6, Wire::kU8, 0));

MH_CTRL_ROW(QXTOB_Latch_ResetFlag, cmd::kLatchReset, 7, in(6, Wire::kU8, 0));

MH_CTRL_ROW(QXTOB_Latch_ResetEzFlag, cmd::kEzLatchReset, 7, in(6, Wire::kU8, 0));
}  // namespace mh::ctrlcmd
