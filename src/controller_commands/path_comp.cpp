/*
 * Turns path compensation settings into controller commands and reads them back. Commands of fixed
 * shape are rows that pin each argument to a byte offset in the frame, while the rest build or
 * parse word and byte lists by hand through the generic senders. Each hand-written getter reads
 * into a zeroed local buffer, checks the status, then the reply length, and stores through the
 * caller's pointers last, so a failed call leaves them as they were. No state is kept between
 * calls.
 */
#include "controller_commands/path_comp.h"

#include "controller_commands/generic.h"
#include "controller_commands/net_frame.h"

namespace mh::ctrlcmd {

// Arguments start at byte 6 and lie without gaps, so the last f64 at 38 ends at 46, which is 6 + 2
// * 20. A field added here moves the later offsets and kGapCompWords together.
MH_CTRL_ROW(QXTOB_Path_SetGapComp, cmd::kSetGapComp, 6 + 2 * kGapCompWords, in(6, Wire::kU16, 0), in(8, Wire::kU16, 1),
            in(10, Wire::kU16, 2), in(12, Wire::kU16, 3), in(14, Wire::kU16, 4), in(16, Wire::kU16, 5),
            in(18, Wire::kI32, 6), in(22, Wire::kF64, 7), in(30, Wire::kF64, 8), in(38, Wire::kF64, 9));
MH_CTRL_ROW(QXTOB_Path_SetNormalDirection, cmd::kSetNormalDirection, 12, in(6, Wire::kU16, 0), in(8, Wire::kU16, 1),
            in(10, Wire::kU16, 2));

int32_t QXTOB_Path_SetFollowTrajectory(uint16_t connect_no, uint16_t crd, uint16_t num, const uint16_t* axes) {
    // The bound also protects `words`, which has room for crd, num and 63 axes.
    if (num > kMaxTrajectoryFollowAxes || (num != 0 && axes == nullptr)) return kBadArgument;
    uint16_t words[2 + kMaxTrajectoryFollowAxes] = {crd, num};
    for (uint16_t i = 0; i < num; ++i) words[2 + i] = axes[i];
    // Only the filled part goes out: crd 0 with axes {4, 5} sends the four words {0, 2, 4, 5}.
    return QXTOB_System_SendCmdU16Array(connect_no, cmd::kSetFollowTrajectory, words, 2u + num);
}

int32_t QXTOB_Path_GetFollowTrajectory(uint16_t connect_no, uint16_t crd, uint16_t* num, uint16_t* axes) {
    if (num == nullptr || axes == nullptr) return kBadArgument;
    // Every word of a reply is taken: a longer reply (padding, or fields of a later firmware) is
    // no failure.
    uint16_t words[kMaxReplyData / 2] = {};
    uint32_t count = 0;
    const int32_t status =
        QXTOB_System_GetU16ArrayByU16(connect_no, cmd::kGetFollowTrajectory, crd, words, kMaxReplyData / 2, &count);
    if (status != kOk) return status;
    // Must come before the `count - 1` below, which would wrap to a huge unsigned value on an
    // empty reply and let it pass.
    if (count == 0) return kBadReplyLength;
    if (words[0] > kMaxTrajectoryFollowAxes) return kReplyTooLong;
    // The first word counts the axes behind it: {2, 4, 5} passes since 2 words follow, {3, 4, 5}
    // fails.
    if (words[0] > count - 1) return kBadReplyLength;
    *num = words[0];
    for (uint16_t i = 0; i < words[0]; ++i) axes[i] = words[1 + i];
    return kOk;
}

MH_CTRL_ROW(QXTOB_Path_SetToolLength, cmd::kSetToolLength, 16, in(6, Wire::kU16, 0), in(8, Wire::kF64, 1));

// Inputs and outputs are numbered separately, so `length` is output 0 although it is the second
// parameter.
MH_CTRL_ROW(QXTOB_Path_GetToolLength, cmd::kGetToolLength, 8, in(6, Wire::kU16, 0), out(10, Wire::kF64, 0));

int32_t QXTOB_Path_GetNormalDirection(uint16_t connect_no, uint16_t crd, uint16_t* axis, uint16_t* mode) {
    if (axis == nullptr || mode == nullptr) return kBadArgument;
    uint16_t words[kMaxReplyData / 2] = {};
    uint32_t count = 0;
    const int32_t status =
        QXTOB_System_GetU16ArrayByU16(connect_no, cmd::kGetNormalDirection, crd, words, kMaxReplyData / 2, &count);
    if (status != kOk) return status;
    // Words past the second are ignored; only a reply without both values is refused.
    if (count < 2) return kBadReplyLength;
    *axis = words[0];
    *mode = words[1];
    return kOk;
}

int32_t QXTOB_Path_GetGapComp(uint16_t connect_no, uint16_t crd, GapCompRecord* record) {
    if (record == nullptr) return kBadArgument;
    uint8_t data[kMaxReplyData] = {};
    uint32_t count = 0;
    const int32_t status = QXTOB_System_GetBytesByU16(connect_no, cmd::kGetGapComp, crd, data, 0, &count);
    if (status != kOk) return status;
    // Offsets here count from the start of the reply data and there is no leading crd, so they
    // differ from those of the set row. The last gap, at 14 + 8 * 2 = 30, ends at byte 38.
    const auto [short_reply, got] = decode(data, count, [](const Fields& r) {
        GapCompRecord g{};
        g.pin = r.u16(0);
        g.logic = r.u16(2);
        g.mode = r.u16(4);
        g.auxi_axis = r.u16(6);
        g.source = r.u16(8);
        g.rev_time = r.i32(10);
        for (size_t k = 0; k < 3; ++k) g.gap[k] = r.f64(14 + 8 * k);
        return g;
    });
    if (short_reply != kOk) return short_reply;
    *record = got;
    return kOk;
}
}  // namespace mh::ctrlcmd
