// Host-computed curves fed into a list (the cubic B-spline under the NURBS name, the helix of
// half-circle arcs), the gear segment of a list, the point move with the pause-mode profile and
// the return from pause mode.
//
// The B-spline checks every control point before its first request and stops at the first
// segment that fails and reports it; the whole-path call makes the same checks before it opens
// the list, sends the path only into a list it could open, then closes it, and starts it only
// when the path went out.
#include <algorithm>
#include <cmath>
#include <memory>
#include <new>

#include "calc/list_curves.h"
#include "controller_api/export_prelude.h"
#include "controller_api/internal_calls.h"
#include "controller_api/lists/list_common.h"
#include "controller_commands/list_codes.h"
#include "controller_commands/path_moves.h"
#include "motionhost/tob.h"

namespace mh::ctrlapi {

namespace {

constexpr uint32_t kMinControlPoints = 3;
constexpr uint16_t kPlaneAxes = 2;
constexpr uint16_t kNoMemory = 6;
// Control points the host takes on at most (two arrays of 128 MB); more give 6 unread.
constexpr uint32_t kMaxControlPoints = 1u << 24;
constexpr uint16_t kLoggedStartAxes = 4;

// The checks of a B-spline path, all made before its first request: the count, the arrays and
// the control points. Every point is finite and within kBsplinePointMax, and the lines to the
// lowest and to the highest values of the points (in each axis) are lines the list takes: each
// point of the curve lies between them, so every segment of the path is taken as well.
uint16_t nurbs_checks(uint16_t c, uint16_t Crd, const uint16_t* AxisList, const double* pPosX, const double* pPosY,
                      uint32_t PosNum, uint16_t posi_mode) {
    if (PosNum < kMinControlPoints) return kBadArgument;
    if (!connect_no_valid(c)) return kNotOpen;
    if (AxisList == nullptr || pPosX == nullptr || pPosY == nullptr) return kBadArgument;
    if (PosNum > kMaxControlPoints) return kNoMemory;
    double low[kPlaneAxes] = {pPosX[0], pPosY[0]};
    double high[kPlaneAxes] = {pPosX[0], pPosY[0]};
    for (uint32_t i = 0; i < PosNum; ++i) {
        const double point[kPlaneAxes] = {pPosX[i], pPosY[i]};
        for (uint16_t k = 0; k < kPlaneAxes; ++k) {
            if (!(std::fabs(point[k]) <= mh::calc::kBsplinePointMax)) return kBadArgument;  // NaN included
            low[k] = std::min(low[k], point[k]);
            high[k] = std::max(high[k], point[k]);
        }
    }
    if (!conti_line_values_fit(c, Crd, kPlaneAxes, AxisList, low, posi_mode) ||
        !conti_line_values_fit(c, Crd, kPlaneAxes, AxisList, high, posi_mode))
        return kBadArgument;
    return kOk;
}

uint16_t nurbs(uint16_t c, uint16_t Crd, const uint16_t* AxisList, const double* pPosX, const double* pPosY,
               uint32_t PosNum, uint32_t InsertNum, uint16_t posi_mode, int32_t mark) {
    const uint16_t checked = nurbs_checks(c, Crd, AxisList, pPosX, pPosY, PosNum, posi_mode);
    if (checked != kOk) return checked;
    const size_t slots = static_cast<size_t>(PosNum) + 4;
    std::unique_ptr<double[]> x(new (std::nothrow) double[slots]);
    std::unique_ptr<double[]> y(new (std::nothrow) double[slots]);
    if (!x || !y) return kNoMemory;
    uint16_t status = kOk;
    mh::calc::bspline_points(PosNum, pPosX, pPosY, InsertNum, x.get(), y.get(), [&](double px, double py) {
        const double point[] = {px, py};
        status = conti_line_unit(c, Crd, kPlaneAxes, AxisList, point, posi_mode, mark);
        return status == kOk;
    });
    if (status != kOk) return status;
    const double last[] = {pPosX[PosNum - 1], pPosY[PosNum - 1]};
    return conti_line_unit(c, Crd, kPlaneAxes, AxisList, last, posi_mode, mark);
}

// The half circles' targets and centres finite and within the fields they travel in (the list's
// number form: 64-bit floats in the double form and in pack mode, thousandths or 32-bit floats in
// the others). Points far enough apart overflow in the spiral's radius and step, which every half
// circle shares, so the first two tell; the spiral's points lie on one line and reach furthest at
// its last two half circles, so those and the first two bound every half circle's values (a large
// Circle is not drawn twice).
bool helix_arcs_fit(uint16_t c, uint16_t Crd, uint16_t AxisNum, const uint16_t* AxisList, const double* StartPos,
                    const double* TargetPos, uint16_t Arc_Dir, int32_t Circle) {
    const auto arc_fits = [&](const double* target, const double* centre) {
        const double centre_n[kMaxListAxes] = {centre[0], centre[1]};
        return array_finite(AxisNum, target) && array_finite(kPlaneAxes, centre) &&
               conti_centre_arc_values_fit(c, Crd, AxisNum, AxisList, target, centre_n, Arc_Dir, kAbsolute);
    };
    constexpr int kArcsLooked = 2;
    double point[kMaxListAxes] = {};
    bool fit = true;
    int seen = 0;
    mh::calc::helix_arcs(AxisNum, StartPos, TargetPos, Circle, point, [&](const double* target, const double* centre) {
        fit = arc_fits(target, centre);
        return fit && ++seen < kArcsLooked;
    });
    const int64_t arcs = mh::calc::helix_arc_count(Circle);
    for (int64_t f = std::max<int64_t>(kArcsLooked, arcs - 2); fit && f < arcs; ++f) {
        double centre[kPlaneAxes] = {};
        mh::calc::helix_arc_at(AxisNum, StartPos, TargetPos, Circle, f, point, centre);
        fit = arc_fits(point, centre);
    }
    return fit;
}

// The direction and the axes travel in bytes of every half circle, and the first half circles'
// points must fit their fields: checked here, before the room is asked.
bool helix_checks(uint16_t c, uint16_t Crd, uint16_t AxisNum, const uint16_t* AxisList, const double* StartPos,
                  const double* TargetPos, uint16_t Arc_Dir, int32_t Circle) {
    return crd_ok(c, Crd) && AxisNum >= kPlaneAxes && AxisNum <= kMaxListAxes && AxisList != nullptr &&
           wire::all_fit<uint8_t>(AxisList, AxisNum) && array_finite(AxisNum, StartPos) &&
           array_finite(AxisNum, TargetPos) && wire::fits_field<uint8_t>(Arc_Dir) &&
           helix_arcs_fit(c, Crd, AxisNum, AxisList, StartPos, TargetPos, Arc_Dir, Circle);
}

uint16_t helix(uint16_t c, uint16_t Crd, uint16_t AxisNum, const uint16_t* AxisList, const double* StartPos,
               const double* TargetPos, uint16_t Arc_Dir, int32_t Circle, int32_t mark) {
    int64_t room = conti_remain_space(c, Crd);
    double point[kMaxListAxes] = {};
    uint16_t status = kOk;
    mh::calc::helix_arcs(AxisNum, StartPos, TargetPos, Circle, point, [&](const double* target, const double* centre) {
        double centre_n[kMaxListAxes] = {centre[0], centre[1]};
        status = conti_arc_move_center_unit(c, Crd, AxisNum, AxisList, target, centre_n, Arc_Dir, 0, kAbsolute, mark);
        if (status != kOk) return false;
        // The call never waits for room: once the list is full it restarts a list that stopped.
        if (--room < 0 && ctrlcmd::QXTOB_Conti_GetRunState(c, Crd) == ctrlcmd::kListRunStateStopped)
            conti_start_list(c, Crd);
        return true;
    });
    return status;
}

}  // namespace

// --- B-spline -------------------------------------------------------------------------------------

uint16_t conti_nurbs_move_unit(uint16_t ConnectNo, uint16_t Crd, const uint16_t* AxisList, const double* pPosX,
                               const double* pPosY, uint32_t PosNum, uint32_t InsertNum, uint16_t posi_mode,
                               int32_t mark) {
    if (PosNum < kMinControlPoints) return kBadArgument;
    const uint16_t status = nurbs(ConnectNo, Crd, AxisList, pPosX, pPosY, PosNum, InsertNum, posi_mode, mark);
    if (call_log_wanted(status))
        mh::link::write_controller_log(
            "%s,L:%u,tob_conti_nurbs_move_unit(ConnectNo:%d,Crd:%d,AxisList:%d,%d,PosNum:%d,InsertNum:%d,"
            "posi_mode:%d,mark:%d)=%d\r\n",
            kCallLogSource, static_cast<unsigned>(__LINE__), ConnectNo, Crd, AxisList != nullptr ? AxisList[0] : 0,
            AxisList != nullptr ? AxisList[1] : 0, static_cast<int>(PosNum), static_cast<int>(InsertNum), posi_mode,
            mark, status);
    return status;
}

MH_API uint16_t tob_conti_nurbs_move_unit(uint16_t ConnectNo, uint16_t Crd, const uint16_t* AxisList,
                                          const double* pPosX, const double* pPosY, uint32_t PosNum, uint32_t InsertNum,
                                          uint16_t posi_mode, int32_t mark) {
    return conti_nurbs_move_unit(ConnectNo, Crd, AxisList, pPosX, pPosY, PosNum, InsertNum, posi_mode, mark);
}

MH_API uint16_t tob_nurbs_move_unit(uint16_t ConnectNo, uint16_t Crd, const uint16_t* AxisList, const double* pPosX,
                                    const double* pPosY, uint32_t PosNum, uint32_t InsertNum, uint16_t posi_mode,
                                    int32_t mark) {
    if (connect_no_valid(ConnectNo) && !all_given(AxisList, pPosX, pPosY)) return kBadArgument;
    if (connect_no_valid(ConnectNo)) {
        // A path the list would not take is refused before the list is opened: the single call
        // refuses it as well, writes its line and sends nothing. So are axes the open refuses:
        // the open's line, nothing sent, no list to close, and the host FIFO keeps its records.
        if (nurbs_checks(ConnectNo, Crd, AxisList, pPosX, pPosY, PosNum, posi_mode) != kOk)
            return conti_nurbs_move_unit(ConnectNo, Crd, AxisList, pPosX, pPosY, PosNum, InsertNum, posi_mode, mark);
        if (!open_axes_ok(ConnectNo, kPlaneAxes, AxisList))
            return conti_open_list_axes_refused(ConnectNo, Crd, kPlaneAxes, AxisList);
    }
    uint16_t status = conti_open_list(ConnectNo, Crd, kPlaneAxes, AxisList);
    if (status == kOk)
        status = conti_nurbs_move_unit(ConnectNo, Crd, AxisList, pPosX, pPosY, PosNum, InsertNum, posi_mode, mark);
    conti_close_list(ConnectNo, Crd);
    if (status == kOk) status = conti_start_list(ConnectNo, Crd);
    return status;
}

// --- helix ----------------------------------------------------------------------------------------

uint16_t conti_helix_move_unit(uint16_t ConnectNo, uint16_t Crd, uint16_t AxisNum, const uint16_t* AxisList,
                               const double* StartPos, const double* TargetPos, uint16_t Arc_Dir, int32_t Circle,
                               uint16_t reserved, int32_t mark) {
    uint16_t status;
    int32_t circle_logged = Circle;
    if (!connect_no_valid(ConnectNo)) {
        status = kNotOpen;
    } else if (!helix_checks(ConnectNo, Crd, AxisNum, AxisList, StartPos, TargetPos, Arc_Dir, Circle)) {
        status = kBadArgument;
    } else {
        circle_logged = Circle > 0 ? Circle : 1;
        status = helix(ConnectNo, Crd, AxisNum, AxisList, StartPos, TargetPos, Arc_Dir, Circle, mark);
    }
    // A count above the list's axes was refused: its arrays are not read for the log either.
    const bool arrays =
        AxisList != nullptr && StartPos != nullptr && TargetPos != nullptr && AxisNum != 0 && AxisNum <= kMaxListAxes;
    TOB_CALL_LOG(status,
                 "tob_conti_helix_move_unit:ConnectNo:%d,Crd:%d,AxisNum:%d,AxisList[0]:%d,TargetPos[0]:%f,"
                 "StratPos[0]:%f,Arc_Dir:%d,Circle:%d,mark:%d",
                 ConnectNo, Crd, AxisNum, arrays ? AxisList[0] : 0, arrays ? TargetPos[0] : 0.0,
                 arrays ? StartPos[0] : 0.0, Arc_Dir, circle_logged, mark);
    for (uint16_t i = 0; arrays && i < AxisNum; ++i)
        TOB_CALL_LOG_ITEM(status, "tob_conti_helix_move_unit:i:%d,AxisList[i]:%d,TargetPos[i]:%f,StratPos[i]:%f", i,
                          AxisList[i], TargetPos[i], i < kLoggedStartAxes ? StartPos[i] : 0.0);
    return status;
}

MH_API uint16_t tob_conti_helix_move_unit(uint16_t ConnectNo, uint16_t Crd, uint16_t AxisNum, const uint16_t* AxisList,
                                          const double* StartPos, const double* TargetPos, uint16_t Arc_Dir,
                                          int32_t Circle, uint16_t reserved, int32_t mark) {
    return conti_helix_move_unit(ConnectNo, Crd, AxisNum, AxisList, StartPos, TargetPos, Arc_Dir, Circle, reserved,
                                 mark);
}

MH_API uint16_t tob_helix_move_unit(uint16_t ConnectNo, uint16_t Crd, uint16_t AxisNum, const uint16_t* AxisList,
                                    const double* StartPos, const double* TargetPos, uint16_t Arc_Dir, int32_t Circle,
                                    uint16_t reserved) {
    // Missing arrays are refused before the list is opened or closed.
    if (connect_no_valid(ConnectNo) && !arrays_given(AxisNum, AxisList, StartPos, TargetPos)) return kBadArgument;
    uint16_t status;
    bool refused_first = false;
    if (!connect_no_valid(ConnectNo)) {
        status = kNotOpen;
    } else if (!crd_ok(ConnectNo, Crd)) {
        status = kBadArgument;
    } else if (AxisNum >= kPlaneAxes && AxisNum <= kMaxListAxes &&
               !helix_checks(ConnectNo, Crd, AxisNum, AxisList, StartPos, TargetPos, Arc_Dir, Circle)) {
        // A helix its list call would refuse (a point not finite, a direction beyond its byte) is
        // refused before the list is opened: nothing is sent, not even the close.
        status = kBadArgument;
        refused_first = true;
    } else if (AxisNum <= kMaxListAxes && !open_axes_ok(ConnectNo, AxisNum, AxisList)) {
        // So are axes the open would refuse: the open's line, nothing sent, and the host FIFO
        // keeps its records (an open empties it).
        status = conti_open_list_axes_refused(ConnectNo, Crd, AxisNum, AxisList);
        refused_first = true;
    } else {
        status = conti_open_list(ConnectNo, Crd, AxisNum, AxisList);
        if (status == kOk)
            status = conti_helix_move_unit(ConnectNo, Crd, AxisNum, AxisList, StartPos, TargetPos, Arc_Dir, Circle,
                                           reserved, 0);
        if (status == kOk) status = conti_start_list(ConnectNo, Crd);
    }
    if (!refused_first) conti_close_list(ConnectNo, Crd);
    // A count above the list's axes was refused: its arrays are not read for the log either.
    const bool arrays =
        AxisList != nullptr && StartPos != nullptr && TargetPos != nullptr && AxisNum != 0 && AxisNum <= kMaxListAxes;
    TOB_CALL_LOG(status,
                 "tob_helix_move_unit:ConnectNo:%d,Crd:%d,AxisNum:%d,AxisList[0]:%d,TargetPos[0]:%f,StartPos[0]:%f,"
                 "Arc_Dir:%d,Circle:%d",
                 ConnectNo, Crd, AxisNum, arrays ? AxisList[0] : 0, arrays ? TargetPos[0] : 0.0,
                 arrays ? StartPos[0] : 0.0, Arc_Dir, Circle);
    for (uint16_t i = 0; arrays && i < AxisNum; ++i)
        TOB_CALL_LOG_ITEM(status, "tob_helix_move_unit:i:%d,AxisList[i]:%d,TargetPos[i]:%f,StartPos[i]:%f", i,
                          AxisList[i], TargetPos[i], i < kLoggedStartAxes ? StartPos[i] : 0.0);
    return status;
}

// --- gear, pause mode -----------------------------------------------------------------------------

MH_API uint16_t tob_conti_gear_unit(uint16_t ConnectNo, uint16_t Crd, uint16_t axis, double dist, uint16_t follow_mode,
                                    int32_t imark) {
    uint16_t status;
    if (!connect_no_valid(ConnectNo)) status = kNotOpen;
    else if (!finite_value(dist)) status = kBadArgument;
    else if (packing(ConnectNo))
        status = to_status(ctrlcmd::QXTOB_Pack_Gear(ConnectNo, Crd, axis, dist, follow_mode, imark));
    else if (Crd > kMaxCrd)  // the host FIFO is looked up by Crd; a pack entry carries it as given
        status = kBadArgument;
    else if (host_fifo_on(ConnectNo, Crd))
        status = conti_gear_unit_fifo(ConnectNo, Crd, axis, dist, follow_mode, imark);
    else
        status = to_status(ctrlcmd::QXTOB_Conti_GearMove(ConnectNo, Crd, axis, dist, follow_mode, imark,
                                                         controller_info(ConnectNo).m_nProfileLevel));
    TOB_CALL_LOG(status, "tob_conti_gear_unit:ConnectNo:%d,Crd:%d,axis:%d,dist:%f,follow_mode:%d,imark:%d", ConnectNo,
                 Crd, axis, dist, follow_mode, imark);
    return status;
}

MH_API uint16_t tob_conti_pmove_unit_pausemode(uint16_t ConnectNo, uint16_t axis, double TargetPos, double Min_Vel,
                                               double Max_Vel, double stop_Vel, double acc, double dec, double s_para,
                                               uint16_t posi_mode) {
    uint16_t status;
    if (!connect_no_valid(ConnectNo)) status = kNotOpen;
    else if (!all_finite(TargetPos, Min_Vel, Max_Vel, stop_Vel, acc, dec, s_para)) status = kBadArgument;
    else
        status = to_status(ctrlcmd::QXTOB_Conti_PmovePauseMode(ConnectNo, axis, TargetPos, Min_Vel, Max_Vel, stop_Vel,
                                                               acc, dec, s_para, posi_mode));
    TOB_CALL_LOG(status,
                 "tob_conti_pmove_unit_pausemode:ConnectNo:%d,axis:%d,TargetPos=%f,Min_Vel=%f,Max_Vel=%f,stop_Vel=%f,"
                 "acc=%f,dec=%f,posi_mode:%d",
                 ConnectNo, axis, TargetPos, Min_Vel, Max_Vel, stop_Vel, acc, dec, posi_mode);
    return status;
}

MH_API uint16_t tob_conti_return_pausemode(uint16_t ConnectNo, uint16_t Crd, uint8_t value) {
    uint16_t status;
    if (!connect_no_valid(ConnectNo)) status = kNotOpen;
    else status = to_status(ctrlcmd::QXTOB_Conti_ReturnPauseMode(ConnectNo, Crd, value));
    TOB_CALL_LOG(status, "tob_conti_return_pausemode:ConnectNo:%d,Crd:%d", ConnectNo, Crd);
    return status;
}

}  // namespace mh::ctrlapi
