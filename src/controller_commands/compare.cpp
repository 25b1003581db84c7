/*
 * Encodes the compare commands of an axis and of the 1-D and 2-D comparators. Most are table rows
 * giving the command, the request length and the wire place of each argument. Functions cover what
 * is not a plain row: counted point lists are built in a NetRequest and handed to transact, while
 * the state, PWM, FIFO and ratio reads go through byte or word readers into locals. Those locals
 * reach the caller's outputs only after both the status and the reply length have passed. No state
 * is kept here between calls.
 */
#include "controller_commands/compare.h"

#include <bit>
#include <utility>

#include "controller_commands/convert.h"
#include "controller_commands/generic.h"
#include "controller_commands/net_frame.h"
#include "controller_commands/value_readers.h"

namespace mh::ctrlcmd {

// --- compare of an axis --------------------------------------------------------------------------

MH_CTRL_ROW(QXTOB_Compare_SetConfig, cmd::kCompareSetConfig, 9, in(6, Wire::kU8, 0), in(7, Wire::kU8, 1),
            in(8, Wire::kU8, 2));
// The number after the command is the request length and must equal the end of the last input: one
// byte at offset 6 ends at 7. The last number of a field is its argument index, so widening a
// field means moving each later offset and the length too.
MH_CTRL_ROW(QXTOB_Compare_ClearPoints, cmd::kCompareClearPoints, 7, in(6, Wire::kU8, 0));
MH_CTRL_ROW(QXTOB_Compare_HcmpFifoClear, cmd::kHcmpFifoClear, 7, in(6, Wire::kU8, 0));
MH_CTRL_ROW(QXTOB_Compare_HcmpClearPoints, cmd::kHcmpClearPoints, 7, in(6, Wire::kU8, 0));
MH_CTRL_ROW(QXTOB_Compare_Hcmp2dClearPoints, cmd::kHcmp2dClearPoints, 7, in(6, Wire::kU8, 0));
MH_CTRL_ROW(QXTOB_Compare_Hcmp2dFifoClear, cmd::kHcmp2dFifoClear, 7, in(6, Wire::kU8, 0));
// Output offsets count within the reply, and output indexes start again at 0 over the output
// parameters alone.
MH_CTRL_ROW(QXTOB_Compare_GetConfig, cmd::kCompareGetConfig, 7, in(6, Wire::kU8, 0), out(10, Wire::kU8, 0),
            out(11, Wire::kU8, 1), out(12, Wire::kU8, 2));
// Fields are packed without alignment: the i64 at 7 ends at 15, the i32 there ends at 19, and two
// single bytes bring the length to 21.
MH_CTRL_ROW(QXTOB_Compare_AddPoint, cmd::kCompareAddPoint, 21, in(6, Wire::kU8, 0), in(7, Wire::kI64, 1),
            in(15, Wire::kI32, 2), in(19, Wire::kU8, 3), in(20, Wire::kU8, 4));
MH_CTRL_ROW(QXTOB_Compare_GetCurrentPoint, cmd::kCompareGetCurrentPoint, 7, in(6, Wire::kU8, 0), out(10, Wire::kI64, 0),
            out(18, Wire::kI64, 1));

// Hands back the count itself in place of a status, so the caller gets no error code to test.
int32_t QXTOB_Compare_GetPointsRunned(uint16_t connect_no, uint16_t axis) {
    return value_or_zero<int32_t>(QXTOB_System_GetI32ByU8, connect_no, cmd::kCompareGetPointsRunned, axis);
}

// As above, with the count limited to the 16-bit range of the return type.
uint16_t QXTOB_Compare_GetPointsRemained(uint16_t connect_no, uint16_t axis) {
    return value_or_zero<uint16_t>(QXTOB_System_GetU16ByU8, connect_no, cmd::kCompareGetPointsRemained, axis);
}

MH_CTRL_ROW(QXTOB_Compare_AddPointExtern, cmd::kCompareAddPointExtern, 31, in(6, Wire::kU8, 0), in(7, Wire::kU8, 1),
            in(8, Wire::kI64, 2), in(16, Wire::kI64, 3), in(24, Wire::kI32, 4), in(28, Wire::kU8, 5),
            in(29, Wire::kU8, 6), in(30, Wire::kU8, 7));
// The u16 at 27 puts the i32 at the odd offset 29, which ends at 33, the request length.
MH_CTRL_ROW(QXTOB_Compare_AddPointCycle2d, cmd::kCompareAddPointCycle2d, 33, in(6, Wire::kU8, 0), in(7, Wire::kU8, 1),
            in(8, Wire::kI64, 2), in(16, Wire::kI64, 3), in(24, Wire::kU8, 4), in(25, Wire::kU8, 5),
            in(26, Wire::kU8, 6), in(27, Wire::kU16, 7), in(29, Wire::kI32, 8));
// Argument 1 travels as f64 here but as i64 in AddPoint. Both take eight bytes, so swapping the
// types would leave the length right and the value wrong.
MH_CTRL_ROW(QXTOB_Compare_AddPointCycle, cmd::kCompareAddPointCycle, 25, in(6, Wire::kU8, 0), in(7, Wire::kF64, 1),
            in(15, Wire::kU8, 2), in(16, Wire::kI32, 3), in(20, Wire::kI32, 4), in(24, Wire::kU8, 5));

// --- 1-D comparators -----------------------------------------------------------------------------

MH_CTRL_ROW(QXTOB_Compare_GetHcmpState, cmd::kHcmpGetState, 7, in(6, Wire::kU8, 0),
            out(10, Wire::kI64, 0, Conv::kDiv1000), out(18, Wire::kI32, 1), out(26, Wire::kI32, 2));
MH_CTRL_ROW(QXTOB_Compare_SetHcmpFifoMode, cmd::kHcmpFifoSetMode, 8, in(6, Wire::kU8, 0), in(7, Wire::kU8, 1));
MH_CTRL_ROW(QXTOB_Compare_SetHcmp2dFifoMode, cmd::kHcmp2dFifoSetMode, 8, in(6, Wire::kU8, 0), in(7, Wire::kU8, 1));

// Shared by the 1-D and 2-D reads, which differ only in `command`. The mode lands in a local
// first, so a failed read leaves `fifo_mode` untouched; with a null `fifo_mode` the command still
// runs and its status is reported.
int32_t QXTOB_Compare_GetHcmpFifoMode(uint16_t connect_no, uint16_t command, uint16_t hcmp, uint8_t* fifo_mode) {
    uint8_t mode = 0;
    uint32_t n = 0;
    const int32_t status = QXTOB_System_GetBytesByU8(connect_no, command, hcmp, &mode, 1, &n);
    if (status != kOk) return status;
    if (n != 1) return kBadReplyLength;  // an empty reply carries no mode
    if (fifo_mode != nullptr) *fifo_mode = mode;
    return kOk;
}

// Reads a list that must hold exactly one word, again with `command` choosing the comparator kind
// and a null output accepted.
int32_t QXTOB_Compare_GetHcmpFifoRemained(uint16_t connect_no, uint16_t command, uint16_t hcmp, uint32_t* remained) {
    uint32_t word = 0;
    uint32_t n = 0;
    const int32_t status = QXTOB_System_GetDwordListByU8(connect_no, command, hcmp, &word, 1, &n);
    if (status != kOk) return status;
    if (n != 1) return kBadReplyLength;  // an empty list carries no count
    if (remained != nullptr) *remained = word;
    return kOk;
}

int32_t QXTOB_Compare_HcmpFifoAddPoints(uint16_t connect_no, uint32_t hcmp, uint32_t num, const double* positions) {
    // Checked before the arguments, so an invalid connection number gives kNotOpen even when the
    // points are bad as well.
    if (!connect_no_valid(connect_no)) return kNotOpen;
    // A null `positions` is accepted only with `num` 0, which still sends a request with an empty
    // list.
    if (num > kMaxHcmpFifoPoints || (num != 0 && positions == nullptr)) return kBadArgument;
    NetRequest request(cmd::kHcmpFifoAddPoints);
    WireWriter& w = request.args();
    // Positions are narrowed from double to float, about seven significant digits: 16777217 goes
    // out as 16777216.
    w.u32(hcmp).counted<uint32_t, float>(positions, num);
    return transact(connect_no, request);
}

// --- 2-D comparators -----------------------------------------------------------------------------

MH_CTRL_ROW(QXTOB_Compare_SetHcmp2dConfig, cmd::kHcmp2dSetConfig, 29, in(10, Wire::kU8, 0), in(11, Wire::kU8, 1),
            in(12, Wire::kU8, 2), in(13, Wire::kU8, 3), in(14, Wire::kF32, 4), in(18, Wire::kU8, 5),
            in(19, Wire::kU8, 6), in(20, Wire::kF32, 7), in(24, Wire::kU8, 8), in(25, Wire::kI32, 9));
// The reply fields sit at the same offsets and types, 10 to 28, as the inputs of SetHcmp2dConfig,
// so a layout change belongs in both rows.
MH_CTRL_ROW(QXTOB_Compare_GetHcmp2dConfig, cmd::kHcmp2dGetConfig, 7, in(6, Wire::kU8, 0), out(10, Wire::kU8, 0),
            out(11, Wire::kU8, 1), out(12, Wire::kU8, 2), out(13, Wire::kU8, 3), out(14, Wire::kF32, 4),
            out(18, Wire::kU8, 5), out(19, Wire::kU8, 6), out(20, Wire::kF32, 7), out(24, Wire::kU8, 8),
            out(25, Wire::kI32, 9));
MH_CTRL_ROW(QXTOB_Compare_AddHcmp2dPoint, cmd::kHcmp2dAddPoint, 17, in(6, Wire::kU8, 0), in(7, Wire::kF32, 1),
            in(11, Wire::kF32, 2), in(15, Wire::kU16, 3));

// Fetches the state as raw 32-bit words and spreads them over the record. Indexes run up to w[5],
// so kHcmp2dStateWords must be at least 6.
int32_t QXTOB_Compare_GetHcmp2dState(uint16_t connect_no, uint32_t hcmp, Hcmp2dState* state) {
    uint32_t w[kHcmp2dStateWords] = {};
    uint32_t n = 0;
    const int32_t status =
        QXTOB_System_GetDwordListByU32(connect_no, cmd::kHcmp2dGetState, hcmp, w, kHcmp2dStateWords, &n);
    if (status != kOk) return status;
    // Without this check a short reply would pass the zeros of the initialised array off as real
    // values.
    if (n < kHcmp2dStateWords) return kBadReplyLength;
    if (state != nullptr) {
        state->remained = static_cast<int32_t>(w[0]);
        // The word holds the bits of a float, so it is reinterpreted, not converted: 0x3FC00000
        // becomes 1.5, where a static_cast would give 1069547520.
        state->x = std::bit_cast<float>(w[1]);
        state->y = std::bit_cast<float>(w[2]);
        state->runned = static_cast<int32_t>(w[3]);
        // not sent: reply words read into the caller's record
        state->state = static_cast<uint16_t>(w[4]);
        // not sent: reply words read into the caller's record
        state->outbit = static_cast<uint16_t>(w[5]);
    }
    return kOk;
}

MH_CTRL_ROW(QXTOB_Compare_SetHcmp2dPwm, cmd::kHcmp2dSetPwm, 26, in(6, Wire::kU32, 0), in(10, Wire::kU32, 1),
            in(14, Wire::kF32, 2), in(18, Wire::kF32, 3), in(22, Wire::kU32, 4));

// Same scheme as GetHcmp2dState, with indexes up to w[3]. The record is filled only from a
// complete reply, and a null `pwm` merely checks that the read works.
int32_t QXTOB_Compare_GetHcmp2dPwm(uint16_t connect_no, uint32_t hcmp, Hcmp2dPwm* pwm) {
    uint32_t w[kHcmp2dPwmWords] = {};
    uint32_t n = 0;
    const int32_t status = QXTOB_System_GetDwordListByU32(connect_no, cmd::kHcmp2dGetPwm, hcmp, w, kHcmp2dPwmWords, &n);
    if (status != kOk) return status;
    if (n < kHcmp2dPwmWords) return kBadReplyLength;
    if (pwm != nullptr) {
        // not sent: reply words read into the caller's record
        pwm->enable = static_cast<uint16_t>(w[0]);
        pwm->duty = std::bit_cast<float>(w[1]);
        pwm->freq = std::bit_cast<float>(w[2]);
        // not sent: reply words read into the caller's record
        pwm->number = static_cast<uint16_t>(w[3]);
    }
    return kOk;
}

// Unlike the 1-D FIFO, coordinates keep full double precision. Each point takes 20 bytes (8 + 8 +
// 4), so three points add 60 bytes after the comparator number and the count.
int32_t QXTOB_Compare_Hcmp2dFifoAddPoints(uint16_t connect_no, uint32_t hcmp, uint32_t num, const double* x,
                                          const double* y, const uint32_t* outbit) {
    if (!connect_no_valid(connect_no)) return kNotOpen;
    if (num > kMaxHcmp2dFifoPoints) return kBadArgument;
    // All three arrays are needed once there is a point, since the loop reads entry i of each.
    if (num != 0 && (x == nullptr || y == nullptr || outbit == nullptr)) return kBadArgument;
    NetRequest request(cmd::kHcmp2dFifoAddPoints);
    WireWriter& w = request.args();
    w.u32(hcmp).u32(num);
    // Points are interleaved as x, y, outbit, not sent as three separate arrays.
    for (uint32_t i = 0; i < num; ++i) w.f64(x[i]).f64(y[i]).u32(outbit[i]);
    return transact(connect_no, request);
}

MH_CTRL_ROW(QXTOB_Compare_SetHcmp2dPosRatio, cmd::kHcmp2dSetPosRatio, 24, in(6, Wire::kU8, 0), in(7, Wire::kU8, 1),
            in(8, Wire::kF64, 2), in(16, Wire::kF64, 3));

int32_t QXTOB_Compare_GetHcmpFifoModeOf1d(uint16_t connect_no, uint16_t hcmp, uint8_t* fifo_mode) {
    return QXTOB_Compare_GetHcmpFifoMode(connect_no, cmd::kHcmpFifoGetMode, hcmp, fifo_mode);
}

int32_t QXTOB_Compare_GetHcmpFifoModeOf2d(uint16_t connect_no, uint16_t hcmp, uint8_t* fifo_mode) {
    return QXTOB_Compare_GetHcmpFifoMode(connect_no, cmd::kHcmp2dFifoGetMode, hcmp, fifo_mode);
}

int32_t QXTOB_Compare_GetHcmpFifoRemainedOf1d(uint16_t connect_no, uint16_t hcmp, uint32_t* remained) {
    return QXTOB_Compare_GetHcmpFifoRemained(connect_no, cmd::kHcmpFifoGetState, hcmp, remained);
}

int32_t QXTOB_Compare_GetHcmpFifoRemainedOf2d(uint16_t connect_no, uint16_t hcmp, uint32_t* remained) {
    return QXTOB_Compare_GetHcmpFifoRemained(connect_no, cmd::kHcmp2dFifoGetState, hcmp, remained);
}

// Sends a two-byte selector and expects two doubles back, x ratio first.
int32_t QXTOB_Compare_GetHcmp2dPosRatio(uint16_t connect_no, uint16_t crd, uint16_t hcmp2d, double* xpos_ratio,
                                        double* ypos_ratio) {
    // Both outputs are required here, in contrast to the other reads, and are checked before
    // anything is sent.
    if (xpos_ratio == nullptr || ypos_ratio == nullptr) return kBadArgument;
    uint8_t block[2] = {};
    // `crd` and `hcmp2d` are 16-bit but get one byte each; if the writer reports a failure, the
    // call ends before the query.
    if (!wire::ByteWriter(block, sizeof block).u8(0, crd).u8(1, hcmp2d).ok()) return kBadArgument;
    uint8_t data[kHcmp2dPosRatioBytes] = {};
    uint32_t n = 0;
    const int32_t status = QXTOB_Compare_QueryHcmp2dPosRatio(connect_no, cmd::kHcmp2dGetPosRatio, block, 2, data,
                                                             kHcmp2dPosRatioBytes, &n);
    if (status != kOk) return status;
    // A reply without both ratios is a short reply.
    const auto [short_reply, ratios] = decode(data, n, [](const Fields& r) { return std::pair{r.f64(0), r.f64(8)}; });
    // The second ratio is read at offset 8 and ends at 16, so fewer than 16 bytes cannot supply
    // both. Returning here keeps the caller from getting one new ratio beside an old one.
    if (short_reply != kOk) return short_reply;
    *xpos_ratio = ratios.first;
    *ypos_ratio = ratios.second;
    return kOk;
}
}  // namespace mh::ctrlcmd
