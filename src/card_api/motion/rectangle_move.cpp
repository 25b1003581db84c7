// A rectangle fill as one move: a list of its own on the coordinate system, opened, started,
// filled by the list's rectangle segment and closed. The older command set refuses while the
// coordinate system's list still runs (53), resends the list's smoothing time after the start
// and marks the coordinate system as running a list.
#include "calc/rectangle.h"
#include "card_api/conti/conti_calls.h"
#include "card_api/export_prelude.h"
#include "card_commands/card_params.h"
#include "card_commands/param_ids.h"
#include "card_models/crd_common.h"
#include "card_models/single_segment.h"

using mh::cardapi::conti_rectangle_move_unit;

namespace {

constexpr uint8_t kLookaheadCentre = 0;
// Below two passes the fill draws one line and does not read its mode.
constexpr int32_t kPassesForMode = 2;
constexpr uint16_t kRectangleAxes = 2;  // the fill draws in the plane of two axes

}  // namespace

MH_API uint16_t kar_rectangle_move_unit(uint16_t CardNo, uint16_t Crd, uint16_t AxisNum, const uint16_t* AxisList,
                                        const double* Target_Pos, const double* Mark_Pos, int32_t Count,
                                        int32_t rect_mode, uint16_t posi_mode) {
    CardContext* c = card_ctx(CardNo);
    if (c == nullptr) return kBadCard;
    if (!all_given(AxisList, Target_Pos, Mark_Pos)) return kBadArgument;
    if (!mh::models::crd_masked_ok(*c, Crd)) return kBadArgument;
    // A mode beyond the segment's 16 bits, and a mode or axis count the fill would refuse only
    // after the list was opened and started, are refused first.
    const std::optional<uint16_t> mode = checked_field<uint16_t>(rect_mode);
    if (!mode || (Count >= kPassesForMode && !mh::calc::rectangle_mode_known(*mode))) return kBadArgument;
    // So are an axis count other than the fill's two and a corner point that is not finite.
    if (AxisNum != kRectangleAxes || !all_finite({Target_Pos[0], Target_Pos[1], Mark_Pos[0], Mark_Pos[1]}))
        return kBadArgument;
    // And the axes the list's open refuses (one the card does not have, one given twice), before
    // the run-state query or the look-ahead setting.
    if (!mh::models::list_axes_ok(*c, AxisNum, AxisList)) return kBadArgument;
    const auto fill = [&] {
        return conti_rectangle_move_unit(CardNo, Crd, AxisNum, AxisList, Target_Pos, Mark_Pos, Count, *mode, posi_mode,
                                         0);
    };
    if (on_platform_7339(*c)) {
        // The list's open takes the number itself below 16: one it refuses sends nothing, not even
        // the look-ahead setting.
        if (Crd >= mh::card::kMaxCrd) return kBadArgument;
        mh::card::MSetting_SetParamU8(c, cardcmd::param::kLookaheadEnable, Crd,
                                      kLookaheadCentre);  // its answer is not used
        uint16_t s = models::qxtob_conti_open_list(CardNo, Crd, AxisNum, AxisList);
        if (s == kOk) s = models::qxtob_conti_start_list(CardNo, Crd);
        if (s == kOk) s = fill();
        if (s != kOk) {
            models::qxtob_conti_close_list(CardNo, Crd);
            return s;
        }
        return models::qxtob_conti_close_list(CardNo, Crd);
    }
    return mh::models::older_list_move(
        CardNo, Crd, AxisNum, AxisList, [](CardContext&, uint16_t) { return kOk; },
        [](CardContext& card, uint16_t k) {
            return mh::card::MSetting_SetParamI32(&card, cardcmd::param::kCrdSmoothTime, k,
                                                  card.m_nVectorSmoothTime[k]);
        },
        fill);
}
