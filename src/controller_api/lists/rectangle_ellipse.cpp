// Rectangle paths (meander or spiral) streamed into a running list as straight segments, the
// involute mode of a list, and the ellipse moves.
//
// The rectangle waits for room before each segment (1 ms polls); a list found stopped ends it
// with 51, and a room or run-state read that fails ends it with that read's status, so a lost
// link cannot hold the caller forever. Neither the rectangle nor the ellipse uses pack mode, the
// host FIFO or the type gate.
#include <cmath>

#include "calc/rectangle.h"
#include "controller_api/export_prelude.h"
#include "controller_api/internal_calls.h"
#include "controller_api/lists/list_common.h"
#include "controller_commands/identity.h"
#include "controller_commands/list_codes.h"
#include "controller_commands/path_moves.h"
#include "motionhost/tob.h"
#include "platform/clock.h"

namespace mh::ctrlapi {

namespace {

using mh::calc::Point2;
using mh::calc::RectangleResult;
namespace pid = ctrlcmd::param;

constexpr uint16_t kRectangleAxes = 2;
constexpr uint16_t kListStopped = 51;
constexpr int32_t kMinRoom = 1;
constexpr uint32_t kRoomPollMs = 1;
constexpr uint16_t kUnreadMode = 0xFFFF;
constexpr int32_t kSegmentLevelEllipse = 0x1001;
constexpr uint32_t kLookaheadOn = 2;

bool coords_ok(uint16_t c, uint16_t Crd) {
    const uint16_t coords = controller_info(c).m_wCoordCount;
    return Crd < coords && coords <= kMaxCoords;
}

// Waits until the list has room for more than one segment.
uint16_t wait_for_room(uint16_t c, uint16_t Crd) {
    for (;;) {
        int32_t space = 0;
        const int32_t read = ctrlcmd::QXTOB_Conti_ReadRemainSpace(c, Crd, &space);
        if (read != kOk) return to_status(read);
        if (list_room(c, Crd, space) > kMinRoom) return kOk;
        uint8_t state = 0;
        const int32_t run = ctrlcmd::QXTOB_Conti_ReadRunState(c, Crd, &state);
        if (run != kOk) return to_status(run);
        if (state == ctrlcmd::kListRunStateStopped) return kListStopped;
        mh::platform::sleep_ms(kRoomPollMs);
    }
}

// The arguments every rectangle reads: the two list axes inside the list-position table, the
// target and the mark point given and finite.
bool rectangle_args_ok(const uint16_t* AxisList, const double* Target_Pos, const double* Mark_Pos) {
    return AxisList != nullptr && Target_Pos != nullptr && Mark_Pos != nullptr && AxisList[0] < kMaxListAxes &&
           AxisList[1] < kMaxListAxes && array_finite(kRectangleAxes, Target_Pos) &&
           array_finite(kRectangleAxes, Mark_Pos);
}

uint16_t rectangle(uint16_t c, uint16_t Crd, const uint16_t* AxisList, const double* Target_Pos, const double* Mark_Pos,
                   int32_t Count, uint16_t rect_mode, uint16_t posi_mode, int32_t mark) {
    auto single = [&] { return conti_line_unit(c, Crd, kRectangleAxes, AxisList, Target_Pos, posi_mode, mark); };
    if (Count < 2) return single();
    const auto& pos = controller_info(c).m_adListPos[Crd];
    const Point2 S{pos[AxisList[0]], pos[AxisList[1]]};
    Point2 T{Target_Pos[0], Target_Pos[1]};
    Point2 M{Mark_Pos[0], Mark_Pos[1]};
    if (posi_mode != kAbsolute) {
        T = {S.x + T.x, S.y + T.y};
        M = {S.x + M.x, S.y + M.y};
    }
    // The whole path is computed once before the first request (the first room read included):
    // a point its line cannot carry refuses the path with 2 and nothing sent, rather than ending
    // it with 2 after the segments before it were queued. The points are computed again as they
    // are sent; nothing is held.
    bool fits = true;
    const RectangleResult planned = mh::calc::rectangle_path(S, M, T, Count, rect_mode, [&](Point2 p) {
        const double point[] = {p.x, p.y};
        fits = conti_line_values_fit(c, Crd, kRectangleAxes, AxisList, point, kAbsolute);
        return fits;
    });
    switch (planned) {
        case RectangleResult::kSingle: return single();
        case RectangleResult::kBadMode:
        case RectangleResult::kUndefined: return kBadArgument;
        default:
            if (!fits) return kBadArgument;
    }
    uint16_t status = kOk;
    const RectangleResult r = mh::calc::rectangle_path(S, M, T, Count, rect_mode, [&](Point2 p) {
        status = wait_for_room(c, Crd);
        if (status != kOk) return false;
        const double point[] = {p.x, p.y};
        status = conti_line_unit(c, Crd, kRectangleAxes, AxisList, point, kAbsolute, mark);
        return status == kOk;
    });
    switch (r) {
        case RectangleResult::kSingle: return single();
        case RectangleResult::kBadMode:
        case RectangleResult::kUndefined: return kBadArgument;
        default: return status;
    }
}

}  // namespace

namespace pid = pid;

uint16_t conti_rectangle_move_unit(uint16_t ConnectNo, uint16_t Crd, uint16_t AxisNum, const uint16_t* AxisList,
                                   const double* Target_Pos, const double* Mark_Pos, int32_t Count, uint16_t rect_mode,
                                   uint16_t posi_mode, int32_t mark) {
    // A bad number, axis count or coordinate system returns 2 without a log line.
    if (!connect_no_valid(ConnectNo) || AxisNum != kRectangleAxes) return kBadArgument;
    if (!coords_ok(ConnectNo, Crd)) return kBadArgument;
    uint16_t status;
    if (!rectangle_args_ok(AxisList, Target_Pos, Mark_Pos)) status = kBadArgument;
    else status = rectangle(ConnectNo, Crd, AxisList, Target_Pos, Mark_Pos, Count, rect_mode, posi_mode, mark);
    const bool given = Target_Pos != nullptr && Mark_Pos != nullptr && AxisList != nullptr;
    TOB_CALL_LOG(status,
                 "tob_conti_rectangle_move_unit:ConnectNo:%d,Crd:%d,AxisNum:%d,AxisList[0]:%d,Target_Pos[0]:%f, "
                 "Mark_Pos[0]:%f,Count:%d,rect_mode:%d,posi_mode:%d,mark:%d",
                 ConnectNo, Crd, kRectangleAxes, given ? AxisList[0] : 0, given ? Target_Pos[0] : 0.0,
                 given ? Mark_Pos[0] : 0.0, Count, rect_mode, posi_mode, mark);
    return status;
}

MH_API uint16_t tob_conti_rectangle_move_unit(uint16_t ConnectNo, uint16_t Crd, uint16_t AxisNum,
                                              const uint16_t* AxisList, const double* Target_Pos,
                                              const double* Mark_Pos, int32_t Count, uint16_t rect_mode,
                                              uint16_t posi_mode, int32_t mark) {
    return conti_rectangle_move_unit(ConnectNo, Crd, AxisNum, AxisList, Target_Pos, Mark_Pos, Count, rect_mode,
                                     posi_mode, mark);
}

MH_API uint16_t tob_rectangle_move_unit(uint16_t ConnectNo, uint16_t Crd, uint16_t AxisNum, const uint16_t* AxisList,
                                        const double* Target_Pos, const double* Mark_Pos, int32_t Count,
                                        uint16_t rect_mode, uint16_t posi_mode) {
    // A bad number or coordinate system returns without a log line.
    if (!connect_no_valid(ConnectNo)) return kNotOpen;
    if (!coords_ok(ConnectNo, Crd)) return kBadArgument;
    uint16_t status;
    // What can be known before the list is opened is checked first, so that a refusal opens,
    // starts and closes nothing: the axis count (any other would open the list on axes the
    // two-entry list does not hold), the rectangle's arguments, the open's axes, and the one line
    // of a count below 2 or the mode of a longer path. The points start at the positions the
    // open reads; the rectangle asks them before its first segment.
    const bool known_ok =
        AxisNum == kRectangleAxes && rectangle_args_ok(AxisList, Target_Pos, Mark_Pos) &&
        open_axes_ok(ConnectNo, AxisNum, AxisList) &&
        (Count < 2 ? conti_line_values_fit(ConnectNo, Crd, kRectangleAxes, AxisList, Target_Pos, posi_mode)
                   : mh::calc::rectangle_mode_known(rect_mode));
    if (!known_ok) {
        status = kBadArgument;
    } else {
        status = conti_open_list(ConnectNo, Crd, AxisNum, AxisList);
        if (status == kOk) status = conti_start_list(ConnectNo, Crd);
        if (status == kOk)
            status = conti_rectangle_move_unit(ConnectNo, Crd, AxisNum, AxisList, Target_Pos, Mark_Pos, Count,
                                               rect_mode, posi_mode, 0);
        conti_close_list(ConnectNo, Crd);
    }
    const bool given = Target_Pos != nullptr && Mark_Pos != nullptr && AxisList != nullptr;
    TOB_CALL_LOG(status,
                 "tob_rectangle_move_unit:ConnectNo:%d,Crd:%d,AxisNum:%d,AxisList[0]:%d,Target_Pos[0]:%f, "
                 "Mark_Pos[0]:%f,Count:%d,rect_mode:%d,posi_mode:%d,mark:%d",
                 ConnectNo, Crd, kRectangleAxes, given ? AxisList[0] : 0, given ? Target_Pos[0] : 0.0,
                 given ? Mark_Pos[0] : 0.0, Count, rect_mode, posi_mode, 0);
    return status;
}

MH_API uint16_t tob_conti_set_involute_mode(uint16_t ConnectNo, uint16_t Crd, uint16_t mode) {
    const uint32_t value = mode;
    const uint16_t status = connect_no_valid(ConnectNo)
                                ? to_status(ctrlcmd::QXTOB_Param_Set32(ConnectNo, pid::kInvoluteMode, Crd, &value))
                                : kNotOpen;
    TOB_CALL_LOG(status, "tob_conti_set_involute_mode:ConnectNo:%d,Crd:%d,mode:%d", ConnectNo, Crd, mode);
    return status;
}

MH_API uint16_t tob_conti_get_involute_mode(uint16_t ConnectNo, uint16_t Crd, uint16_t* mode) {
    if (!connect_no_valid(ConnectNo)) {
        // Refused, and logged like any failure with the mode the caller holds.
        TOB_CALL_LOG(kNotOpen, "tob_conti_get_involute_mode:ConnectNo:%d,Crd:%d,mode:%d", ConnectNo, Crd,
                     mode != nullptr ? *mode : 0);
        return kNotOpen;
    }
    if (!all_given(mode)) return kBadArgument;
    uint32_t value = 0;
    const uint16_t read = to_status(ctrlcmd::QXTOB_Param_Get32(ConnectNo, pid::kInvoluteMode, Crd, &value));
    // not sent: a value read from the reply, handed to the caller
    const uint16_t got = read == kOk ? static_cast<uint16_t>(value) : kUnreadMode;
    if (mode != nullptr) *mode = got;
    // A failed read shows as the mode 0xFFFF; the call itself succeeds.
    TOB_CALL_LOG(kOk, "tob_conti_get_involute_mode:ConnectNo:%d,Crd:%d,mode:%d", ConnectNo, Crd, got);
    return kOk;
}

uint16_t conti_ellipse_move_unit(uint16_t ConnectNo, uint16_t Crd, uint16_t AxisNum, const uint16_t* AxisList,
                                 const double* Target_Pos, const double* Cen_Pos, double A_Axis_Len, double B_Axis_Len,
                                 uint16_t Dir, uint16_t posi_mode, int32_t mark) {
    if (!connect_no_valid(ConnectNo)) return kNotOpen;
    if (AxisNum > ctrlcmd::kMaxEllipseAxes || !array_finite(AxisNum, Target_Pos) || !array_finite(AxisNum, Cen_Pos) ||
        !all_finite(A_Axis_Len, B_Axis_Len))
        return kBadArgument;
    return to_status(ctrlcmd::QXTOB_Conti_Ellipse(ConnectNo, Crd, posi_mode, Dir, AxisNum, AxisList, A_Axis_Len,
                                                  B_Axis_Len, Cen_Pos, Target_Pos, mark));
}

MH_API uint16_t tob_conti_ellipse_move_unit(uint16_t ConnectNo, uint16_t Crd, uint16_t AxisNum,
                                            const uint16_t* AxisList, const double* Target_Pos, const double* Cen_Pos,
                                            double A_Axis_Len, double B_Axis_Len, uint16_t Dir, uint16_t posi_mode,
                                            int32_t mark) {
    return conti_ellipse_move_unit(ConnectNo, Crd, AxisNum, AxisList, Target_Pos, Cen_Pos, A_Axis_Len, B_Axis_Len, Dir,
                                   posi_mode, mark);
}

MH_API uint16_t tob_ellipse_move(uint16_t ConnectNo, uint16_t Crd, uint16_t AxisNum, const uint16_t* AxisList,
                                 const double* Target_Pos, const double* Cen_Pos, double A_Axis_Len, double B_Axis_Len,
                                 uint16_t Dir, uint16_t Pos_Mode) {
    if (!connect_no_valid(ConnectNo)) return kNotOpen;
    const ControllerInfo& info = controller_info(ConnectNo);
    if (info.m_nSegmentLevel >= kSegmentLevelEllipse) {
        if (AxisNum > ctrlcmd::kMaxEllipseAxes || !array_finite(AxisNum, Target_Pos) ||
            !array_finite(AxisNum, Cen_Pos) || !all_finite(A_Axis_Len, B_Axis_Len))
            return kBadArgument;
        return to_status(ctrlcmd::QXTOB_Motion_Ellipse(ConnectNo, Crd, Pos_Mode, Dir, AxisNum, AxisList, A_Axis_Len,
                                                       B_Axis_Len, Cen_Pos, Target_Pos));
    }
    // The list route sends a parameter, the open and the start before the ellipse: every value
    // they and the ellipse carry is checked first, so that a refusal changes nothing.
    if (!crd_ok(ConnectNo, Crd) || AxisNum > ctrlcmd::kMaxEllipseAxes || !open_axes_ok(ConnectNo, AxisNum, AxisList) ||
        !array_finite(AxisNum, Target_Pos) || !array_finite(AxisNum, Cen_Pos) || !all_finite(A_Axis_Len, B_Axis_Len) ||
        !ctrlcmd::conti_ellipse_fits(Crd, Pos_Mode, Dir, AxisNum, AxisList, A_Axis_Len, B_Axis_Len, Cen_Pos,
                                     Target_Pos))
        return kBadArgument;
    if (ctrlcmd::type_in_family_9xx(info.m_nTypeId)) {
        const uint32_t on = kLookaheadOn;
        ctrlcmd::QXTOB_Param_Set32(ConnectNo, pid::kLookaheadEnable, Crd, &on);
    }
    uint16_t status = conti_open_list(ConnectNo, Crd, AxisNum, AxisList);
    if (status == kOk) status = conti_start_list(ConnectNo, Crd);
    if (status != kOk) {
        conti_close_list(ConnectNo, Crd);
        return status;
    }
    status = conti_ellipse_move_unit(ConnectNo, Crd, AxisNum, AxisList, Target_Pos, Cen_Pos, A_Axis_Len, B_Axis_Len,
                                     Dir, Pos_Mode, 0);
    conti_close_list(ConnectNo, Crd);
    return status;
}

}  // namespace mh::ctrlapi
