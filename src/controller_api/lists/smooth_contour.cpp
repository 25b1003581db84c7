// Smoothed contours: the points go to the outside spline library, which either computes the
// segments that are then sent into the list (command 214, frames of 30) or fills the caller's
// curve buffers. The named controller mutex is held for the whole call, so one smoothing runs at
// a time in every process that uses controllers. Neither call writes a log line.
#include <cmath>

#include "controller_api/export_prelude.h"
#include "controller_api/lists/list_common.h"
#include "controller_commands/path_moves.h"
#include "motionhost/tob.h"
#include "platform/spline_library.h"
#include "platform/sync.h"

namespace mh::ctrlapi {

namespace {

// Holds the controller mutex when a controller start-up opened it.
class CtrlMutexHold {
public:
    CtrlMutexHold() : held_(ctrl_mutex().is_open() && ctrl_mutex().lock(platform::kInfinite) == 0) {}
    ~CtrlMutexHold() {
        if (held_) ctrl_mutex().unlock();
    }
    CtrlMutexHold(const CtrlMutexHold&) = delete;
    CtrlMutexHold& operator=(const CtrlMutexHold&) = delete;

private:
    bool held_;
};

// The library's status word: its result cut to 16 bits.
// not sent: the status handed back to the caller, as the header states
uint16_t library_status(int32_t result) { return static_cast<uint16_t>(result); }

}  // namespace

MH_API uint16_t tob_conti_smooth_contour_unit(uint16_t ConnectNo, uint16_t Crd, uint16_t AxisNum,
                                              const uint16_t* AxisList, uint16_t PosNum, const double* pPosX,
                                              const double* pPosY, const double* pPosZ, double ContourPara,
                                              double SmoothPara, int32_t mark) {
    CtrlMutexHold hold;
    if (!connect_no_valid(ConnectNo)) return kNotOpen;
    if (AxisNum > ctrlcmd::kMaxContourAxes || (AxisNum != 0 && AxisList == nullptr) || pPosX == nullptr ||
        pPosY == nullptr || !std::isfinite(ContourPara) || !std::isfinite(SmoothPara))
        return kBadArgument;
    mh::platform::SplineResult out;
    const auto result = mh::platform::spline_calc({PosNum, pPosX, pPosY, pPosZ, SmoothPara},
                                                  mh::platform::SplineMode::kSegments, out, nullptr);
    if (!result) return library_status(mh::platform::kSplineUnavailable);
    if (*result != 0) return library_status(*result);
    // A count the result arrays cannot hold is not the library's contract: nothing is sent.
    if (out.n < 0 || static_cast<uint32_t>(out.n) > mh::platform::kSplineSegmentsMax) return kBadArgument;
    return to_status(ctrlcmd::QXTOB_Conti_SmoothContour(ConnectNo, Crd, AxisNum, AxisList, mark, ContourPara,
                                                        static_cast<uint32_t>(out.n), out.a, out.b, out.c, out.d,
                                                        out.v1, out.v2));
}

MH_API uint16_t tob_get_conti_smooth_contour_curve(uint16_t PosNum, const double* pPosX, const double* pPosY,
                                                   const double* pPosZ, double SmoothPara, double* pCurveX,
                                                   double* pCurveY, double* pCurveZ, double* pCurveValue) {
    CtrlMutexHold hold;
    if (pPosX == nullptr || pPosY == nullptr || pCurveX == nullptr || pCurveY == nullptr || pCurveValue == nullptr ||
        !std::isfinite(SmoothPara))
        return kBadArgument;
    mh::platform::SplineResult out;
    double* const curve[3] = {pCurveX, pCurveY, pCurveZ};
    const auto result = mh::platform::spline_calc({PosNum, pPosX, pPosY, pPosZ, SmoothPara},
                                                  mh::platform::SplineMode::kCurve, out, curve);
    if (!result) return library_status(mh::platform::kSplineUnavailable);
    *pCurveValue = out.v1;
    return library_status(*result);
}

}  // namespace mh::ctrlapi
