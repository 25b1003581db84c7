// U-moves of a group (lift, travel, lower), pressure-controlled soft landing of an axis, gantry
// coupling inside continuous lists (packable), cam moves and the swing move made from a PVT table.
#include <cstdint>

#include "card_api/export_prelude.h"
#include "card_api/motion/motion_calls.h"
#include "card_commands/motion_extended.h"
#include "card_commands/pack_records.h"
#include "card_commands/segment_lists.h"
#include "card_commands/special_motion.h"
#include "card_models/conti_pack.h"
#include "link/log.h"

using mh::cardapi::get_position;

namespace {

namespace cmd = mh::cardcmd;

// One soft-landing command (start, return, stop, clear error code) under its id and its name.
template <class Encoder>
uint16_t soft_land_export(const char* name, const Encoder& encoder, uint16_t CardNo, uint16_t AxisNo,
                          uint16_t RunMode) {
    // Resolved once here for the four exports that share this helper, because the encoders take
    // the context and not the card number.
    CardContext* c = card_ctx(CardNo);
    if (c == nullptr) return kBadCard;
    // Any callable that takes the context, the axis and the run mode fits. AxisNo and RunMode
    // aren't checked here; the encoder's status is the answer.
    const uint16_t status = encoder(c, AxisNo, RunMode);
    KAR_LOG(status, "%s:CardNo:%d,AxisNo:%d,RunMode:%d", name, CardNo, AxisNo, RunMode);
    return status;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// U-moves

uint16_t kar_umove_unit(uint16_t CardNo, uint16_t group, uint16_t mode, uint16_t sources, uint16_t io_index,
                        uint16_t io_value, uint16_t up_axis, double up_pos, double up_safe_distance, uint16_t move_num,
                        const uint16_t* move_axis_list, const double* move_pos_list, const double* move_param_list,
                        uint16_t down_axis, double down_pos, uint16_t posi_mode) {
    CardContext* c = card_ctx(CardNo);
    if (c == nullptr) return kBadCard;
    // The fields are filled by position, so this order must follow the members of UmoveArgs. Many
    // neighbours are uint16_t, and two of them swapped would still compile. Only the pointers of
    // the three lists are stored, not their elements, so the caller's arrays must stay valid
    // during the call.
    const cmd::UmoveArgs a{
        group,    mode,           sources,       io_index,        io_value,  up_axis,  up_pos,   up_safe_distance,
        move_num, move_axis_list, move_pos_list, move_param_list, down_axis, down_pos, posi_mode};
    const uint16_t status = cmd::Motion_UmoveUnit(c, a);
    // The three move lists are left out of the line; move_num is the only trace of them.
    KAR_LOG(status,
            "kar_umove_unit:CardNo:%d,group:%d,mode:%d,sources:%d,io_index:%d,io_value:%d,up_axis:%d,up_pos:%f,"
            "up_safe_distance,%f,move_num:%d,down_axis:%d,down_pos:%f,posi_mode:%d",
            CardNo, group, mode, sources, io_index, io_value, up_axis, up_pos, up_safe_distance, move_num, down_axis,
            down_pos, posi_mode);
    return status;
}

uint16_t kar_get_umove_runsts(uint16_t CardNo, uint16_t group, uint16_t* runsts) {
    CardContext* c = card_ctx(CardNo);
    if (c == nullptr) return kBadCard;
    // A null runsts is answered with kTooManyItems, not kBadArgument, and no request is made. That
    // refusal is still logged.
    const uint16_t status = runsts != nullptr ? cmd::Motion_GetUmoveRunState(c, group, runsts) : kTooManyItems;
    KAR_LOG(status, "kar_get_umove_runsts:CardNo:%d,group:%d,runsts:%d", CardNo, group, log_out(runsts));
    return status;
}

uint16_t kar_umove_stop(uint16_t CardNo, uint16_t group) {
    CardContext* c = card_ctx(CardNo);
    if (c == nullptr) return kBadCard;
    // Only the group is named here, so the stop needs neither the axes nor the lists that were
    // given to kar_umove_unit.
    const uint16_t status = cmd::Motion_UmoveStop(c, group);
    KAR_LOG(status, "kar_umove_stop:CardNo:%d,group:%d", CardNo, group);
    return status;
}

// ---------------------------------------------------------------------------------------------
// Soft landing

uint16_t kar_set_pt_soft_land_profile(uint16_t CardNo, uint16_t AxisNo, int32_t PpModePos, int32_t ChangePos,
                                      int32_t PosTorLimit, int32_t DelayTime, int32_t KeepTorque, int32_t Mode) {
    CardContext* c = card_ctx(CardNo);
    if (c == nullptr) return kBadCard;
    // All six values go on as the 32-bit integers the caller gave, with no scaling or range check
    // at this level. Callers must already use the units the command expects.
    const uint16_t status =
        cmd::Motion_SetPtSoftLandProfile(c, AxisNo, PpModePos, ChangePos, PosTorLimit, DelayTime, KeepTorque, Mode);
    KAR_LOG(status,
            "kar_set_pt_soft_land_profile:CardNo:%d,AxisNo:%d,PpModePos:%d,ChangePos:%d,PosTorLimit:%d,DelayTime:%d,"
            "KeepTorque:%d,Mode:%d",
            CardNo, AxisNo, PpModePos, ChangePos, PosTorLimit, DelayTime, KeepTorque, Mode);
    return status;
}

uint16_t kar_set_pt_soft_land_init_profile(uint16_t CardNo, uint16_t AxisNo, int32_t PpModeVel, int32_t PpModeAcc,
                                           int32_t PpModeDec, int32_t SuccessMaxVel, int32_t ReturnPos,
                                           int32_t PvModeVel, int32_t PvModeSecondVel) {
    CardContext* c = card_ctx(CardNo);
    if (c == nullptr) return kBadCard;
    // These seven values travel in their own command, apart from kar_set_pt_soft_land_profile.
    // Nothing here checks that either profile was set before the other or before a start.
    const uint16_t status = cmd::Motion_SetPtSoftLandInitProfile(c, AxisNo, PpModeVel, PpModeAcc, PpModeDec,
                                                                 SuccessMaxVel, ReturnPos, PvModeVel, PvModeSecondVel);
    KAR_LOG(status,
            "kar_set_pt_soft_land_init_profile:CardNo:%d,AxisNo:%d,PpModeVel:%d,PpModeAcc:%d,PpModeDec:%d,"
            "SuccessMaxVel:%d,ReturnPos:%d,PvModeVel:%d,PvModeSecondVel:%d",
            CardNo, AxisNo, PpModeVel, PpModeAcc, PpModeDec, SuccessMaxVel, ReturnPos, PvModeVel, PvModeSecondVel);
    return status;
}

uint16_t kar_start_pt_soft_land(uint16_t CardNo, uint16_t AxisNo, uint16_t RunMode) {
    // The string is the only thing that tells the four commands apart in the log, so it has to
    // change together with the encoder beside it.
    return soft_land_export("kar_start_pt_soft_land", cmd::Motion_PtSoftLandStart, CardNo, AxisNo, RunMode);
}

uint16_t kar_pt_soft_land_return(uint16_t CardNo, uint16_t AxisNo, uint16_t RunMode) {
    return soft_land_export("kar_pt_soft_land_return", cmd::Motion_PtSoftLandReturn, CardNo, AxisNo, RunMode);
}

uint16_t kar_stop_pt_soft_land(uint16_t CardNo, uint16_t AxisNo, uint16_t RunMode) {
    return soft_land_export("kar_stop_pt_soft_land", cmd::Motion_PtSoftLandStop, CardNo, AxisNo, RunMode);
}

uint16_t kar_clear_pt_soft_land_errcode(uint16_t CardNo, uint16_t AxisNo, uint16_t RunMode) {
    // The run mode is passed for an error clear too, since soft_land_export calls every encoder
    // with the same three arguments.
    return soft_land_export("kar_clear_pt_soft_land_errcode", cmd::Motion_PtSoftLandClearError, CardNo, AxisNo,
                            RunMode);
}

uint16_t kar_get_pt_soft_land_arrive_flag(uint16_t CardNo, uint16_t AxisNo, uint16_t* Flag) {
    CardContext* c = card_ctx(CardNo);
    if (c == nullptr) return kBadCard;
    // This is the answer for a null Flag, in which case the card isn't asked at all.
    uint16_t status = kTooManyItems;
    if (Flag != nullptr) {
        // A failed request, a short reply among them, reads as not arrived.
        uint16_t v = 0;
        // The reply goes to a local so that a value left by a failed request can't reach the
        // caller. If v came back as 1 with a status other than kOk, Flag would still be set to 0.
        status = cmd::Motion_GetPtSoftLandArriveFlag(c, AxisNo, &v);
        *Flag = status == kOk ? v : 0;
    }
    KAR_LOG(status, "kar_get_pt_soft_land_arrive_flag:CardNo:%d,AxisNo:%d,Flag:%d", CardNo, AxisNo, log_out(Flag));
    return status;
}

uint16_t kar_set_pt_soft_land_PosTorLimit(uint16_t CardNo, uint16_t AxisNo, int32_t PosTorLimit) {
    CardContext* c = card_ctx(CardNo);
    if (c == nullptr) return kBadCard;
    // Sends the one limit alone, so it can be altered without repeating the other five values of
    // kar_set_pt_soft_land_profile.
    const uint16_t status = cmd::Motion_SetPtSoftLandPosTorLimit(c, AxisNo, PosTorLimit);
    KAR_LOG(status, "kar_set_pt_soft_land_PosTorLimit:CardNo:%d,AxisNo:%d,PosTorLimit:%" PRId32, CardNo, AxisNo,
            PosTorLimit);
    return status;
}

// ---------------------------------------------------------------------------------------------
// Gantry coupling inside continuous lists

uint16_t kar_conti_gantry_move(uint16_t CardNo, uint16_t Crd, uint16_t master_axis, uint16_t slave_num,
                               const uint16_t* axis_list, uint16_t on_off) {
    CardContext* c = card_ctx(CardNo);
    if (c == nullptr) return kBadCard;
    // A count beyond one request or a missing list is refused before the list is read; its line
    // has no items.
    const bool refused = slave_num > cmd::Conti_GantryMoveSlavesMax() || (slave_num != 0 && axis_list == nullptr);
    // Stands as the answer when the request is refused; neither lambda below runs then, so
    // axis_list is never read.
    uint16_t status = kBadArgument;
    if (!refused)
        status = packed_or_sent(
            CardNo,
            [&] {
                // The record and the direct request must carry the same values, or a list would
                // behave differently when packed. Their argument orders differ: the record takes
                // axis_list before on_off, while Conti_GantryMove takes on_off first.
                return mh::models::conti_pack_append(
                    CardNo, cardcmd::conti_pack_gantry_move(Crd, master_axis, slave_num, axis_list, on_off));
            },
            [&] { return cmd::Conti_GantryMove(c, Crd, master_axis, slave_num, on_off, axis_list); });
    KAR_LOG(status, "kar_conti_gantry_move:CardNo:%d,Crd:%d,master_axis:%d,slave_num:%d,on_off:%d", CardNo, Crd,
            master_axis, slave_num, on_off);
    // A refused call must stay out of this loop, as its list may be null or its count beyond the
    // limit. With slave_num 3 the loop logs i = 0, 1 and 2; with slave_num 0 a null list is
    // accepted and no item is logged.
    if (!refused && log_rule_standard(status))
        for (uint32_t i = 0; i < slave_num; ++i)
            KAR_LOG_ITEM_IF(true, "kar_conti_gantry_move:i:%d,axis_list:%d,return:%d", static_cast<int>(i),
                            axis_list[i], log_status(status));
    return status;
}

uint16_t kar_conti_set_gantry_error_protect_unit(uint16_t CardNo, uint16_t Crd, uint16_t master_axis, double dstp_err,
                                                 double emg_err, uint16_t on_off) {
    CardContext* c = card_ctx(CardNo);
    if (c == nullptr) return kBadCard;
    // Both lambdas capture the same five values, so the card gets the same limits whether the
    // command is packed or sent. The two error limits aren't tested for being finite at this
    // level.
    const uint16_t status = packed_or_sent(
        CardNo,
        [&] {
            return mh::models::conti_pack_append(
                CardNo, cardcmd::conti_pack_set_gantry_error_protect_unit(Crd, master_axis, dstp_err, emg_err, on_off));
        },
        [&] { return cmd::Conti_SetGantryErrorProtectUnit(c, Crd, master_axis, dstp_err, emg_err, on_off); });
    KAR_LOG(status,
            "kar_conti_set_gantry_error_protect_unit:CardNo:%d,Crd:%d,master_axis:%d,dstp_err:%f,emg_err:%f,on_off:%d",
            CardNo, Crd, master_axis, dstp_err, emg_err, on_off);
    return status;
}

// ---------------------------------------------------------------------------------------------
// Cam moves and the swing move

uint16_t kar_cam_move(uint16_t CardNo, uint16_t axis) {
    CardContext* c = card_ctx(CardNo);
    if (c == nullptr) return kBadCard;
    // The axis goes to the command unchecked, and nothing here tests whether the axis is moving,
    // unlike in kar_ArmSwingMove.
    const uint16_t status = cmd::Motion_CamMove(c, axis);
    KAR_LOG(status, "kar_cam_move:CardNo:%d,axis:%d", CardNo, axis);
    return status;
}

uint16_t kar_cam_move_cycle(uint16_t CardNo, uint16_t axis) {
    CardContext* c = card_ctx(CardNo);
    if (c == nullptr) return kBadCard;
    // Differs from kar_cam_move only in the command it sends and the name it logs; a change to the
    // handling of one usually belongs in the other.
    const uint16_t status = cmd::Motion_CamMoveCycle(c, axis);
    KAR_LOG(status, "kar_cam_move_cycle:CardNo:%d,axis:%d", CardNo, axis);
    return status;
}

// The table is loaded and started through the older back-end. A table that fails to load is
// not started: the axis would run whatever table it held before.
uint16_t kar_ArmSwingMove(uint16_t CardNo, uint16_t axis, const int32_t* pos_list, const int32_t* time_list,
                          uint16_t count, double start_vel, double end_vel) {
    // This function has no KAR_LOG line on any path, so its refusals are seen only in the returned
    // status, except for a busy axis, which writes a diagnostic line.
    if (card_ctx(CardNo) == nullptr) return kBadCard;
    if (!all_finite({start_vel, end_vel})) return kBadArgument;  // before the axis state is read
    // The back-end gets one count for both lists, so both have to be present before it is called.
    if (!arrays_given(count, pos_list, time_list)) return kBadArgument;
    // A result of 0 means the axis is still moving. The test comes before the load so that the
    // table isn't replaced under a running move.
    if (models::q7216_check_done(CardNo, axis) == 0) {
        mh::link::write_diag_log("Err4  kar_ArmSwingMove Pos=%d\r\n", get_position(CardNo, axis));
        return kAxisBusy;
    }
    const uint16_t loaded =
        models::q7216_PvtTableComplete(CardNo, axis, count, time_list, pos_list, start_vel, end_vel);
    if (loaded != kOk) return loaded;
    // The move takes a count and a list of axes; the address of the local parameter serves as a
    // list of one, valid until the call returns.
    return models::q7216_PvtMove(CardNo, 1, &axis);
}
