// Motion blocks kept by the card under a 16-bit key: multi-axis gear-in (also at a position),
// gear-out, combined axes and phasing, each with its getter and status reader; and the
// synchronized point moves of several axes.
#include <cmath>

#include "card_api/export_prelude.h"
#include "card_api/tables/block_call.h"
#include "card_commands/gear_cam.h"
#include "card_commands/rotary_sync.h"

using mh::cardapi::block_call;
using mh::cardapi::block_call_zeroed;

namespace {

// Sends keyed multi-axis gear, combine and phasing requests to the card, and starts synchronized
// point moves. The keyed exports pass their arguments in order through block_call, or in one case
// block_call_zeroed, to a single command. The two point moves look up the card, check count, lists
// and values, call their command, and then log a summary line and one line per axis. No state is
// kept between calls.
constexpr uint16_t kSyncPmoveMaxAxes = 11;  // the card takes fewer than its 12 slots
// Inclusive, and one more than the plain synchronized move takes. It bounds both the request and
// the per-axis log lines.
constexpr uint16_t kMultiSyncPmoveMaxAxes = 12;

}  // namespace

uint16_t kar_mc_gear_in(uint16_t CardNo, uint16_t key, uint16_t a3, uint8_t a4, uint8_t a5, uint8_t a6, double f7,
                        double f8, double f9, double f10, double f11, uint8_t a12) {
    // The arguments are positional and f7 to f11 are all doubles, so a changed order would compile
    // and send values in the wrong fields.
    return block_call(CardNo, cardcmd::Gear_McGearIn, key, a3, a4, a5, a6, f7, f8, f9, f10, f11, a12);
}
uint16_t kar_get_mc_gear_in(uint16_t CardNo, uint16_t key, uint16_t* a3, uint16_t* a4, uint16_t* a5, uint16_t* a6,
                            double* f7, double* f8, double* f9, double* f10, double* f11, uint16_t* a12) {
    // The values that the setter takes as uint8_t, a4 to a6 and a12, are returned through uint16_t
    // pointers like a3.
    return block_call(CardNo, cardcmd::Gear_GetMcGearIn, key, a3, a4, a5, a6, f7, f8, f9, f10, f11, a12);
}
uint16_t kar_get_mc_gearin_status(uint16_t CardNo, uint16_t key, uint16_t* s3, uint16_t* s4, uint16_t* s5, uint16_t* s6,
                                  uint16_t* s7, int32_t* error_id) {
    return block_call(CardNo, cardcmd::Gear_GetMcGearInStatus, key, s3, s4, s5, s6, s7, error_id);
}
uint16_t kar_mc_gear_in_pos(uint16_t CardNo, uint16_t key, uint16_t a3, uint8_t a4, uint8_t a5, uint8_t a6, double f7,
                            double f8, double f9, double f10, double f11, uint8_t a12) {
    // The parameter list is identical to kar_mc_gear_in's. Only the command function separates the
    // two requests, so the compiler cannot catch a mix-up.
    return block_call(CardNo, cardcmd::Gear_McGearInPos, key, a3, a4, a5, a6, f7, f8, f9, f10, f11, a12);
}
uint16_t kar_get_mc_gear_in_pos(uint16_t CardNo, uint16_t key, uint16_t* a3, uint16_t* a4, uint16_t* a5, uint16_t* a6,
                                double* f7, double* f8, double* f9, double* f10, double* f11, uint16_t* a12) {
    return block_call(CardNo, cardcmd::Gear_GetMcGearInPos, key, a3, a4, a5, a6, f7, f8, f9, f10, f11, a12);
}
uint16_t kar_get_mc_gear_in_pos_status(uint16_t CardNo, uint16_t key, uint16_t* s3, uint16_t* s4, uint16_t* s5,
                                       uint16_t* s6, uint16_t* s7, uint16_t* s8, int32_t* error_id) {
    // The one keyed export here that goes through block_call_zeroed. It also has one status word
    // more than the plain gear-in reader, s8, placed before the error id.
    return block_call_zeroed(CardNo, cardcmd::Gear_GetMcGearInPosStatus, key, s3, s4, s5, s6, s7, s8, error_id);
}
uint16_t kar_mc_gear_out(uint16_t CardNo, uint16_t key, uint8_t a3) {
    // Takes only the key and one byte. Its outcome is read separately with
    // kar_get_mc_gear_out_status.
    return block_call(CardNo, cardcmd::Gear_McGearOut, key, a3);
}
uint16_t kar_get_mc_gear_out_status(uint16_t CardNo, uint16_t key, uint16_t* s3, uint16_t* s4, uint16_t* s5,
                                    uint16_t* s6, int32_t* error_id) {
    return block_call(CardNo, cardcmd::Gear_GetMcGearOutStatus, key, s3, s4, s5, s6, error_id);
}
uint16_t kar_mc_combine_axes(uint16_t CardNo, uint16_t key, uint16_t a3, uint16_t a4, uint8_t a5, uint8_t a6,
                             uint8_t a7, uint8_t a8, uint8_t a9, double f10, double f11, double f12, double f13,
                             double f14, double f15, double f16, uint8_t a17) {
    // a3 and a4 are 16-bit while a5 to a9 are bytes, so a value above 255 passed in one of the
    // last five is cut to its low byte before this function sees it.
    return block_call(CardNo, cardcmd::Gear_McCombineAxes, key, a3, a4, a5, a6, a7, a8, a9, f10, f11, f12, f13, f14,
                      f15, f16, a17);
}
uint16_t kar_get_mc_combine_axes(uint16_t CardNo, uint16_t key, uint16_t* a3, uint16_t* a4, uint16_t* a5, uint16_t* a6,
                                 uint16_t* a7, uint16_t* a8, uint16_t* a9, double* f10, double* f11, double* f12,
                                 double* f13, double* f14, double* f15, double* f16, uint16_t* a17) {
    // Mirrors the setter field by field, with the byte fields widened to uint16_t on the way back.
    return block_call(CardNo, cardcmd::Gear_GetMcCombineAxes, key, a3, a4, a5, a6, a7, a8, a9, f10, f11, f12, f13, f14,
                      f15, f16, a17);
}
uint16_t kar_get_mc_combine_axes_status(uint16_t CardNo, uint16_t key, uint16_t* s3, uint16_t* s4, uint16_t* s5,
                                        uint16_t* s6, uint16_t* s7, int32_t* error_id) {
    return block_call(CardNo, cardcmd::Gear_GetMcCombineAxesStatus, key, s3, s4, s5, s6, s7, error_id);
}
uint16_t kar_mc_phasing(uint16_t CardNo, uint16_t key, uint16_t a3, uint16_t a4, double f5, double f6, double f7,
                        double f8, double f9) {
    // Phasing uses the Motion_ commands, where the other keyed exports use Gear_ ones. Its getter
    // mirrors these types exactly, as there are no byte fields to widen.
    return block_call(CardNo, cardcmd::Motion_McPhasing, key, a3, a4, f5, f6, f7, f8, f9);
}
uint16_t kar_get_mc_phasing_status(uint16_t CardNo, uint16_t key, uint16_t* s3, uint16_t* s4, uint16_t* s5,
                                   uint16_t* s6, int32_t* error_id) {
    return block_call(CardNo, cardcmd::Motion_GetMcPhasingStatus, key, s3, s4, s5, s6, error_id);
}
uint16_t kar_get_mc_phasing(uint16_t CardNo, uint16_t key, uint16_t* a3, uint16_t* a4, double* f5, double* f6,
                            double* f7, double* f8, double* f9) {
    return block_call(CardNo, cardcmd::Motion_GetMcPhasing, key, a3, a4, f5, f6, f7, f8, f9);
}

// ---- synchronized point moves ----

uint16_t kar_sync_pmove_unit(uint16_t CardNo, uint16_t axis_num, const uint16_t* axis_list, const double* dist_list,
                             const uint16_t* posi_mode_list, uint16_t mode) {
    CardContext* c = card_ctx(CardNo);
    if (c == nullptr) return kBadCard;
    // With no axes the lists may be null; with one axis or more all three must be given.
    const bool lists = axis_num == 0 || (axis_list != nullptr && dist_list != nullptr && posi_mode_list != nullptr);
    uint16_t status = kBadArgument;
    // The order matters: the count limit and the null tests come first, so all_finite never reads
    // a list for a count of 12 or more, or through a null pointer with axes to read. Failing any
    // test leaves status at kBadArgument.
    if (axis_num <= kSyncPmoveMaxAxes && lists && all_finite(dist_list, axis_num))
        status = cardcmd::Motion_SyncPmoveUnit(c, axis_num, axis_list, dist_list, posi_mode_list, mode);
    // Decided once from the final status, so that all the axis lines of one call are either
    // written or left out together.
    const bool logged = log_rule_standard(status);
    KAR_LOG(status, "kar_sync_pmove_unit:CardNo:%d,axis_num:%d,mode:%d", CardNo, axis_num, mode);
    // A refused count reads no list: the caller's lists may hold fewer entries than it says.
    for (uint16_t i = 0; lists && axis_num <= kSyncPmoveMaxAxes && i < axis_num; ++i)
        KAR_LOG_ITEM_IF(logged, "kar_sync_pmove_unit:i:%d,axis_list[i]:%d,dist_list[i]:%f,posi_mode_list[i]:%d", i,
                        axis_list[i], dist_list[i], posi_mode_list[i]);
    return status;
}

uint16_t kar_multi_axes_motion_sync_pmove_unit(uint16_t CardNo, uint16_t axis_num, const uint16_t* axis_list,
                                               const double* dist_list, const double* Min_Vel_list,
                                               const double* Max_Vel_list, const double* Tacc_list,
                                               const double* Tdec_list, const double* stop_Vel_list,
                                               const double* s_para_list, const uint16_t* posi_mode_list,
                                               uint16_t mode) {
    CardContext* c = card_ctx(CardNo);
    if (c == nullptr) return kBadCard;
    // The seven double lists are grouped so that one loop can test them for null and another for
    // finite values. The two uint16_t lists need only the null test.
    const double* const values[] = {dist_list, Min_Vel_list,  Max_Vel_list, Tacc_list,
                                    Tdec_list, stop_Vel_list, s_para_list};
    bool lists = axis_num == 0 || (axis_list != nullptr && posi_mode_list != nullptr);
    // One null list turns the result false for good, unless axis_num is 0, when null lists are
    // accepted.
    for (const double* v : values) lists = lists && (axis_num == 0 || v != nullptr);
    // The count first: the lists are read only for a count the request can carry.
    bool finite = lists && axis_num <= kMultiSyncPmoveMaxAxes;
    // The short circuit keeps all_finite from reading anything once the result is false. With 12
    // axes it checks up to 84 values; with 13 it reads none.
    for (const double* v : values) finite = finite && (axis_num == 0 || all_finite(v, axis_num));
    uint16_t status = kBadArgument;
    if (axis_num <= kMultiSyncPmoveMaxAxes && finite)
        status = cardcmd::Motion_MultiAxesSyncPmoveUnit(c, axis_num, axis_list, dist_list, Min_Vel_list, Max_Vel_list,
                                                        Tacc_list, Tdec_list, stop_Vel_list, s_para_list,
                                                        posi_mode_list, mode);
    const bool logged = log_rule_standard(status);
    KAR_LOG(status, "kar_multi_axes_motion_sync_pmove_unit:CardNo:%d,axis_num:%d,mode:%d", CardNo, axis_num, mode);
    // Depends on the lists being readable and not on the status, so a call refused for a
    // non-finite value can still log its axis values, the bad one included.
    for (uint16_t i = 0; lists && axis_num <= kMultiSyncPmoveMaxAxes && i < axis_num; ++i)
        KAR_LOG_ITEM_IF(logged,
                        "kar_multi_axes_motion_sync_pmove_unit:i:%d,axis_list:%d,dist_list:%f,Min_Vel_list:%f,"
                        "Max_Vel_list:%f,Tacc_list:%f,Tdec_list:%f,stop_Vel_list:%f,s_para_list:%f,posi_mode_list:%d",
                        i, axis_list[i], dist_list[i], Min_Vel_list[i], Max_Vel_list[i], Tacc_list[i], Tdec_list[i],
                        stop_Vel_list[i], s_para_list[i], posi_mode_list[i]);
    return status;
}
