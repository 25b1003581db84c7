/*
 * Maps cam, gear, follow-profile and protection calls onto fixed-layout controller requests. The
 * MH_CTRL_ROW entries are data: in(...) gives the request offset, wire type and index of an input
 * argument, while out(...) gives the reply offset, wire type and index among the output pointers
 * alone. Request fields start at byte 6 and reply fields at byte 10. The cam table is the
 * exception: its points are checked first, then packed frame by frame in a callback.
 */
#include "controller_commands/coupling.h"

#include "controller_commands/convert.h"
#include "controller_commands/tables.h"

namespace mh::ctrlcmd {

// The count goes as a full u32 at 11, so the record ends at 11 + 4 = 15 bytes.
MH_CTRL_ROW(QXTOB_Cam_BeginTable, cmd::kCamBeginTable, 15, in(6, Wire::kU16, 0), in(8, Wire::kU16, 1),
            in(10, Wire::kU8, 2), in(11, Wire::kU32, 3));
MH_CTRL_ROW(QXTOB_Cam_Move, cmd::kCamMove, 8, in(6, Wire::kU16, 0));
MH_CTRL_ROW(QXTOB_Cam_MoveCycle, cmd::kCamMoveCycle, 8, in(6, Wire::kU16, 0));

// Reads both arrays, so the caller must rule out null first.
bool cam_points_fit(uint32_t count, const double* master, const double* slave) {
    return all_fit_f32(master, count) && all_fit_f32(slave, count);
}

int32_t QXTOB_Cam_SendTable(uint16_t connect_no, uint16_t slave_axis, uint32_t count, const double* master,
                            const double* slave) {
    // Head: 6 u16 frame number, 8 u16 slave axis, 10 u8 n; master values from 11, slave from 131.
    constexpr uint16_t kMasterAt = 11;
    // The slave block starts at 11 + 4 x 30 = 131 even in a frame that is not full.
    constexpr uint16_t kSlaveAt = kMasterAt + 4 * kCamPointsPerFrame;
    // Ties the offsets to the frame length: 131 + 120 = 251. Changing the points per frame without
    // the length stops the build.
    static_assert(kSlaveAt + 4 * kCamPointsPerFrame == kCamFrameLength);
    // The null tests must stay ahead of the range check, which reads the arrays. Checking the
    // whole table here keeps a bad late point from leaving half a table sent.
    if (master == nullptr || slave == nullptr || !cam_points_fit(count, master, slave)) return kBadArgument;
    return send_numbered_frames(connect_no, cmd::kCamSendTable, kCamFrameLength, count, kCamPointsPerFrame,
                                [&](wire::ByteWriter& w, uint16_t number, uint32_t first, uint32_t n) {
                                    w.u16(6, number).u16(8, slave_axis).u8(10, n);
                                    // `first` is the table index where the frame begins. With
                                    // first = 30 and n = 15, points 30 to 44 fill master bytes 11
                                    // to 70 and slave bytes 131 to 190.
                                    for (uint32_t i = 0; i < n; ++i) {
                                        w.f32(kMasterAt + 4 * i, master[first + i]);
                                        w.f32(kSlaveAt + 4 * i, slave[first + i]);
                                    }
                                });
}

// Wire order differs from argument order: the buffer mode leads at 6, the axis is third at 8, and
// the master source sits between the two ratio terms.
MH_CTRL_ROW(QXTOB_Gear_In, cmd::kGearIn, 50, in(6, Wire::kU8, 8), in(7, Wire::kU8, 1), in(8, Wire::kU8, 0),
            in(9, Wire::kF64, 3), in(17, Wire::kU8, 2), in(18, Wire::kF64, 4), in(26, Wire::kF64, 5),
            in(34, Wire::kF64, 6), in(42, Wire::kF64, 7));
// The reply repeats the record of 541 without the axis byte.
MH_CTRL_ROW(QXTOB_Gear_InRead, cmd::kGearInRead, 7, in(6, Wire::kU8, 0), out(10, Wire::kU8, 7), out(11, Wire::kU8, 0),
            out(12, Wire::kF64, 2), out(20, Wire::kU8, 1), out(21, Wire::kF64, 3), out(29, Wire::kF64, 4),
            out(37, Wire::kF64, 5), out(45, Wire::kF64, 6));
MH_CTRL_ROW(QXTOB_Gear_UpdateScale, cmd::kGearUpdateScale, 47, in(6, Wire::kU8, 0), in(7, Wire::kF64, 1),
            in(15, Wire::kF64, 2), in(23, Wire::kF64, 3), in(31, Wire::kF64, 4), in(39, Wire::kF64, 5));
// Here the master source comes before both ratio terms, unlike in 541, so the two layouts cannot
// be shared.
MH_CTRL_ROW(QXTOB_Gear_InPos, cmd::kGearInPos, 82, in(6, Wire::kU8, 12), in(7, Wire::kU8, 1), in(8, Wire::kU8, 0),
            in(9, Wire::kU8, 2), in(10, Wire::kF64, 3), in(18, Wire::kF64, 4), in(26, Wire::kF64, 5),
            in(34, Wire::kF64, 6), in(42, Wire::kF64, 7), in(50, Wire::kF64, 8), in(58, Wire::kF64, 9),
            in(66, Wire::kF64, 10), in(74, Wire::kF64, 11));
// Dropping the axis byte moves later fields by 3 rather than 4: the numerator goes from 10 in the
// request to 13 here.
MH_CTRL_ROW(QXTOB_Gear_InPosRead, cmd::kGearInPosRead, 7, in(6, Wire::kU8, 0), out(10, Wire::kU8, 11),
            out(11, Wire::kU8, 0), out(12, Wire::kU8, 1), out(13, Wire::kF64, 2), out(21, Wire::kF64, 3),
            out(29, Wire::kF64, 4), out(37, Wire::kF64, 5), out(45, Wire::kF64, 6), out(53, Wire::kF64, 7),
            out(61, Wire::kF64, 8), out(69, Wire::kF64, 9), out(77, Wire::kF64, 10));
MH_CTRL_ROW(QXTOB_Gear_GetState, cmd::kGearGetState, 7, in(6, Wire::kU8, 0), out(10, Wire::kU8, 0));
MH_CTRL_ROW(QXTOB_Gear_GetAbortedState, cmd::kGearGetAbortedState, 7, in(6, Wire::kU8, 0), out(10, Wire::kU8, 0));
MH_CTRL_ROW(QXTOB_Gear_Out, cmd::kGearOut, 7, in(6, Wire::kU8, 0));

// Bytes 6 to 9 stay zero.
MH_CTRL_ROW(QXTOB_Gear_SetFollowProfile, cmd::kGearSetFollowProfile, 15, in(10, Wire::kU16, 2), in(12, Wire::kU16, 0),
            in(14, Wire::kU8, 1));
// The reply fields sit at the same offsets as in the set request, 10 and 14, without the usual
// shift by 4.
MH_CTRL_ROW(QXTOB_Gear_GetFollowProfile, cmd::kGearGetFollowProfile, 15, in(12, Wire::kU16, 0), out(10, Wire::kU16, 1),
            out(14, Wire::kU8, 0));
MH_CTRL_ROW(QXTOB_Axis_SetGrantErrorProtect, cmd::kSetGrantErrorProtect, 24, in(6, Wire::kU8, 0), in(7, Wire::kU8, 1),
            in(8, Wire::kF64, 2), in(16, Wire::kF64, 3));
// Reply offsets are the set offsets plus 4, so enable moves from 7 to 11. Byte 10, the place of
// the axis, is not read.
MH_CTRL_ROW(QXTOB_Axis_GetGrantErrorProtect, cmd::kGetGrantErrorProtect, 24, in(6, Wire::kU8, 0), out(11, Wire::kU8, 0),
            out(12, Wire::kF64, 1), out(20, Wire::kF64, 2));
MH_CTRL_ROW(QXTOB_Axis_SetConflictConfig, cmd::kSetConflictConfig, 27, in(6, Wire::kU8, 0), in(7, Wire::kU8, 1),
            in(8, Wire::kU8, 2), in(9, Wire::kU8, 3), in(10, Wire::kU8, 4), in(11, Wire::kF64, 5),
            in(19, Wire::kF64, 6));
// Byte 6 is sent as zero.
MH_CTRL_ROW(QXTOB_Axis_GetConflictConfig, cmd::kGetConflictConfig, 7, out(10, Wire::kU8, 0), out(11, Wire::kU8, 1),
            out(12, Wire::kU8, 2), out(13, Wire::kU8, 3), out(14, Wire::kU8, 4), out(15, Wire::kF64, 5),
            out(23, Wire::kF64, 6));

}  // namespace mh::ctrlcmd
