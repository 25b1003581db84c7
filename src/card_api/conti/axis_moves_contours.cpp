// Single-axis moves carried inside a continuous list (point moves, with or without their own
// profile, a velocity move and its stop, an axis stop, the pause-mode point move and its return)
// and the smoothed contour: the outside spline library turns the caller's points into samples
// that go into the list in frames of 30 under the card mutex, or into the caller's curve buffers.
#include <cmath>
#include <cstdint>

#include "card_api/export_prelude.h"
#include "card_commands/cmd_buf.h"
#include "card_commands/conti_extension.h"
#include "card_commands/pack_records.h"
#include "card_commands/smooth_contour.h"
#include "card_models/conti_pack.h"
#include "platform/numeric.h"
#include "platform/spline_library.h"
#include "wire/bytes.h"

namespace {

using mh::models::conti_pack_append;

bool fits_u8(uint16_t v) { return v <= UINT8_MAX; }

}  // namespace

// ---- axis moves inside lists ----

MH_API uint16_t kar_conti_pmove_unit(uint16_t CardNo, uint16_t Crd, uint16_t axis, double dist, uint16_t posi_mode,
                                     uint16_t mode, int32_t imark) {
    if (card_ctx(CardNo) == nullptr) return kBadCard;
    const uint16_t status = [&]() -> uint16_t {
        if (mh::card::conti_pack_mode_on(CardNo)) {
            // The record carries the distance in units; the move itself takes no more than a
            // 32-bit float holds, so a larger one is refused here as outside pack mode.
            if (!mh::wire::finite_f32(dist)) return kBadArgument;
            return conti_pack_append(CardNo, cardcmd::conti_pack_pmove_unit(Crd, axis, dist, posi_mode, mode, imark));
        }
        return models::q7216_conti_pmove_unit(CardNo, Crd, axis, dist, posi_mode, mode, imark);
    }();
    KAR_LOG(status, "kar_conti_pmove_unit:CardNo:%d,Crd:%d,axis:%d,dist:%f,posi_mode:%d,mode:%d,imark:%d", CardNo, Crd,
            axis, dist, posi_mode, mode, imark);
    return status;
}

MH_API uint16_t kar_conti_pmove_extern_unit(uint16_t CardNo, uint16_t Crd, uint16_t axis, double dist, double Min_Vel,
                                            double Max_vel, double Tacc, double Tdec, double Stop_Vel,
                                            uint16_t posi_mode, uint16_t mode, int32_t mark) {
    CardContext* const found = card_ctx(CardNo);
    if (found == nullptr) return kBadCard;
    CardContext& c = *found;
    const uint16_t status = [&]() -> uint16_t {
        if (mh::card::conti_pack_mode_on(CardNo))
            return conti_pack_append(
                CardNo, cardcmd::conti_pack_pmove_extern_unit(Crd, axis, dist, Min_Vel, Max_vel, Tacc, Tdec, Stop_Vel,
                                                              posi_mode, mode, mark));
        if (!mh::platform::all_finite({dist, Min_Vel, Max_vel, Tacc, Tdec, Stop_Vel})) return kBadArgument;
        return cardcmd::Conti_PmoveExternUnit(&c, Crd, axis, dist, Min_Vel, Max_vel, Tacc, Tdec, Stop_Vel, posi_mode,
                                              mode, mark);
    }();
    KAR_LOG(status,
            "kar_conti_pmove_extern_unit:CardNo:%d,Crd:%d,axis:%d,dist:%f,Min_Vel:%f,Max_vel:%f,Tacc:%f,Tdec:%f,"
            "Stop_Vel:%f,posi_mode:%d,mode:%d,mark:%d",
            CardNo, Crd, axis, dist, Min_Vel, Max_vel, Tacc, Tdec, Stop_Vel, posi_mode, mode, mark);
    return status;
}

MH_API uint16_t kar_conti_vmove_unit(uint16_t CardNo, uint16_t Crd, uint16_t axis, double vel, double acc, uint16_t dir,
                                     int32_t imark) {
    const CardMutexHold hold = hold_card_mutex();
    CardContext* const found = card_ctx(CardNo);
    if (found == nullptr) return kBadCard;
    CardContext& c = *found;
    const uint16_t status = [&]() -> uint16_t {
        if (mh::card::conti_pack_mode_on(CardNo))
            return conti_pack_append(CardNo, cardcmd::conti_pack_vmove_unit(Crd, axis, vel, acc, dir, imark));
        if (!fits_u8(Crd) || !fits_u8(axis) || !fits_u8(dir) || !mh::platform::all_finite({vel, acc}))
            return kBadArgument;
        return cardcmd::Conti_VmoveUnit(&c, Crd, axis, vel, acc, dir, imark);
    }();
    KAR_LOG(status, "kar_conti_vmove_unit:CardNo:%d,Crd:%d,axis:%d,vel:%f,acc:%f,dir:%d,imark:%d", CardNo, Crd, axis,
            vel, acc, dir, imark);
    return status;
}

// The stop lines print the deceleration as an integer.
MH_API uint16_t kar_conti_vmove_stop(uint16_t CardNo, uint16_t Crd, uint16_t axis, double dec, int32_t imark) {
    const CardMutexHold hold = hold_card_mutex();
    CardContext* const found = card_ctx(CardNo);
    if (found == nullptr) return kBadCard;
    CardContext& c = *found;
    const uint16_t status = [&]() -> uint16_t {
        if (mh::card::conti_pack_mode_on(CardNo))
            return conti_pack_append(CardNo, cardcmd::conti_pack_vmove_stop(Crd, axis, dec, imark));
        if (!fits_u8(Crd) || !fits_u8(axis) || !std::isfinite(dec)) return kBadArgument;
        return cardcmd::Conti_VmoveStop(&c, Crd, axis, dec, imark);
    }();
    KAR_LOG(status, "kar_conti_vmove_stop:CardNo:%d,Crd:%d,axis:%d,dec:%d,imark:%d", CardNo, Crd, axis, log_int(dec),
            imark);
    return status;
}

// It has no pack record: sent in pack mode too.
MH_API uint16_t kar_conti_stop_axis(uint16_t CardNo, uint16_t Crd, uint16_t axis, double dec, int32_t imark) {
    const CardMutexHold hold = hold_card_mutex();
    CardContext* const found = card_ctx(CardNo);
    if (found == nullptr) return kBadCard;
    CardContext& c = *found;
    const uint16_t status = [&]() -> uint16_t {
        if (!fits_u8(Crd) || !fits_u8(axis) || !std::isfinite(dec)) return kBadArgument;
        return cardcmd::Conti_StopAxis(&c, Crd, axis, dec, imark);
    }();
    KAR_LOG(status, "kar_conti_stop_axis:CardNo:%d,Crd:%d,axis:%d,dec:%d,imark:%d", CardNo, Crd, axis, log_int(dec),
            imark);
    return status;
}

MH_API uint16_t kar_conti_pmove_unit_pausemode(uint16_t CardNo, uint16_t axis, double TargetPos, double Min_Vel,
                                               double Max_Vel, double stop_Vel, double acc, double dec,
                                               double pause_value, uint16_t posi_mode) {
    CardContext* const found = card_ctx(CardNo);
    if (found == nullptr) return kBadCard;
    CardContext& c = *found;
    const uint16_t status = [&]() -> uint16_t {
        if (!axis_valid(c, axis) || !fits_u8(posi_mode) ||
            !mh::platform::all_finite({TargetPos, Min_Vel, Max_Vel, stop_Vel, acc, dec, pause_value}))
            return kBadArgument;
        return cardcmd::Conti_PmoveUnitPauseMode(&c, axis, TargetPos, Min_Vel, Max_Vel, stop_Vel, acc, dec, pause_value,
                                                 posi_mode);
    }();
    KAR_LOG(status,
            "kar_conti_pmove_unit_pausemode:CardNo:%d,axis:%d,TargetPos=%f,Min_Vel=%f,Max_Vel=%f,stop_Vel=%f,acc=%f,"
            "dec=%f,posi_mode:%d",
            CardNo, axis, TargetPos, Min_Vel, Max_Vel, stop_Vel, acc, dec, posi_mode);
    return status;
}

MH_API uint16_t kar_conti_return_pausemode(uint16_t CardNo, uint16_t Crd, int32_t return_mode) {
    const uint16_t status = with_card(CardNo, [&](CardContext& c) -> uint16_t {
        if (Crd > 15 || c.m_byCrdNum > mh::card::kMaxCrd) return kBadArgument;
        return cardcmd::Conti_ReturnPauseMode(&c, Crd, return_mode);
    });
    KAR_LOG_WHEN_ENABLED(status, "kar_conti_return_pausemode:CardNo:%d,Crd:%d", CardNo, Crd);
    return status;
}

// ---- smoothed contours ----

// The library's samples go into the list in frames of 30; the card mutex is held from before the
// card check until the last frame, so no other list call interleaves with the curve. A sample
// count outside 0..500 is not the library's contract: 18, nothing sent.
MH_API uint16_t kar_conti_smooth_contour_unit(uint16_t CardNo, uint16_t Crd, uint16_t AxisNum, const uint16_t* AxisList,
                                              uint16_t point_num, const double* point_data1, const double* point_data2,
                                              const double* point_data3, double seg_value, double calc_param,
                                              int32_t mark) {
    const CardMutexHold hold = hold_card_mutex();
    return with_card(CardNo, [&](CardContext& c) -> uint16_t {
        if (AxisNum > cardcmd::kContourAxesMax || (AxisNum != 0 && AxisList == nullptr) || !fits_u8(Crd) ||
            !mh::platform::all_finite({seg_value, calc_param}))
            return kBadArgument;
        mh::platform::SplineResult out;
        const auto result = mh::platform::spline_calc({point_num, point_data1, point_data2, point_data3, calc_param},
                                                      mh::platform::SplineMode::kSegments, out, nullptr);
        // not sent: the calculator's status is the call's
        if (!result) return static_cast<uint16_t>(mh::platform::kSplineUnavailable);
        // not sent: the calculator's status is the call's
        if (*result != 0) return static_cast<uint16_t>(*result);
        if (out.n < 0 || static_cast<uint32_t>(out.n) > mh::platform::kSplineSegmentsMax) return kTooManyItems;
        return cardcmd::Conti_SmoothContourChunk(&c, Crd, AxisNum, AxisList, mark, seg_value,
                                                 static_cast<uint32_t>(out.n), {{out.a, out.b, out.c, out.d}}, out.v1,
                                                 out.v2);
    });
}

// The library's curve into the caller's buffers; no card is addressed. A missing output or a
// calc_param that is not finite gives 2 before the library is called.
MH_API uint16_t kar_get_conti_smooth_contour_curve(uint16_t point_num, const double* point_data1,
                                                   const double* point_data2, const double* point_data3,
                                                   double calc_param, double* out_data1, double* out_data2,
                                                   double* out_data3, double* out_value) {
    const CardMutexHold hold = hold_card_mutex();
    if (!all_given(out_data1, out_data2, out_data3, out_value) || !mh::platform::all_finite({calc_param}))
        return kBadArgument;
    mh::platform::SplineResult out;
    double* const curve[3] = {out_data1, out_data2, out_data3};
    const auto result = mh::platform::spline_calc({point_num, point_data1, point_data2, point_data3, calc_param},
                                                  mh::platform::SplineMode::kCurve, out, curve);
    // not sent: the calculator's status is the call's
    if (!result) return static_cast<uint16_t>(mh::platform::kSplineUnavailable);
    *out_value = out.v1;
    return static_cast<uint16_t>(*result);  // not sent: the calculator's status is the call's
}
