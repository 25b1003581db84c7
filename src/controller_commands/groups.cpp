/*
 * Encodes the commands that open, set up, fill, run and poll a group. Open and profile are built
 * by hand in a NetRequest, since one carries a counted list and the other spaced slots; the rest
 * are rows that pair a byte position and wire type with an argument index. Request arguments start
 * at byte 6, so request positions count the six bytes ahead of them. No state is kept here between
 * calls.
 */
#include "controller_commands/groups.h"

#include "controller_commands/net_frame.h"

namespace mh::ctrlcmd {

namespace {
constexpr uint16_t kProfileAxisCount = 1;
}  // namespace

int32_t QXTOB_Multi_OpenList(uint16_t connect_no, uint16_t group, uint16_t axis_num, const uint16_t* axis_list) {
    if (axis_num == 0 || axis_num > kMaxGroupAxes || axis_list == nullptr) return kBadArgument;
    NetRequest request(cmd::kGroupOpen);
    WireWriter& a = request.args();
    // The group is one byte in a u16 (a larger one gives 2).
    if (!wire::fits_field<uint8_t>(group)) return kBadArgument;
    // Group, count and axes are u16 each: three axes take 2 + 2 + 6 bytes behind the first 6, 16
    // in total.
    a.u16(group).counted<uint16_t, uint16_t>(axis_list, axis_num);
    if (!request.fits()) return kBadArgument;
    return transact(connect_no, request);
}

MH_CTRL_ROW(QXTOB_Multi_CloseList, cmd::kGroupClose, 7, in(6, Wire::kU8, 0));
MH_CTRL_ROW(QXTOB_Multi_StartList, cmd::kGroupStart, 7, in(6, Wire::kU8, 0));
MH_CTRL_ROW(QXTOB_Multi_StopList, cmd::kGroupStop, 8, in(6, Wire::kU8, 0), in(7, Wire::kU8, 1));
MH_CTRL_ROW(QXTOB_Multi_PauseList, cmd::kGroupPause, 7, in(6, Wire::kU8, 0));

MH_CTRL_ROW(QXTOB_Multi_RunStateRecord, cmd::kGroupRunState, 7, in(6, Wire::kU8, 0), out(10, Wire::kU16, 0),
            out(12, Wire::kI32, 1), out(16, Wire::kI32, 2), out(20, Wire::kU8, 3), out(21, Wire::kU8, 4));

int32_t QXTOB_Multi_GetRunState(uint16_t connect_no, uint16_t group, GroupRunState* out) {
    if (out == nullptr) return kBadArgument;
    GroupRunState read;
    // The outputs must follow the row's indexes 0 to 4. Reading into a local keeps a failed call
    // from touching the caller's struct.
    const int32_t status = QXTOB_Multi_RunStateRecord(connect_no, group, &read.enable, &read.mark, &read.stop_reason,
                                                      &read.trig_phase, &read.state);
    if (status == kOk) *out = read;
    return status;
}

int32_t QXTOB_Multi_SetProfile(uint16_t connect_no, uint16_t group, uint16_t axis, double tacc, double tdec,
                               double max_vel, double start_vel, double stop_vel) {
    constexpr size_t kSlot = 16;
    NetRequest request(cmd::kGroupProfile);
    WireWriter& a = request.args();
    // 6 + 2 + 2 + 2 + 4 skipped bytes put the first slot at byte 16.
    a.u16(group).u16(kProfileAxisCount).u16(axis).skip(4);
    // The order of this list is the wire order: max_vel, the third, lands at 16 + 2 x 16 = 48, and
    // the fifth slot ends at 96.
    for (double v : {tacc, tdec, max_vel, start_vel, stop_vel}) a.f64(v).skip(kSlot - 8);
    if (!request.fits() || request.length() != kGroupProfileLength) return kBadArgument;
    return transact(connect_no, request);
}

// The named fields end at byte 22; the remaining 74 bytes are zero fill.
MH_CTRL_ROW(QXTOB_Multi_AddAxisSegment, cmd::kGroupAxisSegment, 96, in(6, Wire::kU16, 0), in(8, Wire::kU16, 1),
            in(10, Wire::kF64, 2), in(18, Wire::kI32, 3));
MH_CTRL_ROW(QXTOB_Multi_AddWaitEvent, cmd::kGroupWaitEvent, 26, in(6, Wire::kU16, 0), in(8, Wire::kU16, 1),
            in(10, Wire::kU16, 2), in(12, Wire::kU16, 3), in(14, Wire::kF64, 4), in(22, Wire::kI32, 5));
MH_CTRL_ROW(QXTOB_Multi_AddTrigger, cmd::kGroupTrigger, 24, in(6, Wire::kU16, 0), in(8, Wire::kU16, 1),
            in(10, Wire::kU16, 2), in(12, Wire::kF64, 3), in(20, Wire::kI32, 4));
MH_CTRL_ROW(QXTOB_Multi_AddTimeDelay, cmd::kGroupTimeDelay, 20, in(6, Wire::kU16, 0), in(8, Wire::kF64, 1),
            in(16, Wire::kI32, 2));

}  // namespace mh::ctrlcmd
