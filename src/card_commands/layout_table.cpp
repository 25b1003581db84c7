/*
 * Keeps a hand-written list of pointers to card layout rows and hands it out as one span. The rows
 * are declared in the included command headers and only their addresses stand here, so a row's
 * command, length or fields are changed at its declaration. The list is a compile-time constant
 * and has no state that changes. A row left out of it still runs, since running a layout does not
 * consult the list, but whatever walks this span will not see it.
 */
#include "card_commands/layout_table.h"

#include "card_commands/axis_read.h"
#include "card_commands/card_info.h"
#include "card_commands/extended_settings.h"
#include "card_commands/motion.h"
#include "card_commands/multi_axis.h"

namespace mh::cardcmd {

namespace {
// Add each new row here; the table test checks every one.
constexpr const Layout* kLayouts[] = {
    &Comp_GetLeadscrew2dEnable_layout,
    &Bus_GetSlaveInfoFields_layout,
    // Single-axis motion.
    &Motion_PmoveRelativeOlder_layout,
    &Motion_PmoveRelativeNewer_layout,
    &Motion_SetAbsoluteTargetOlder_layout,
    &Motion_SetAbsoluteTargetNewer_layout,
    &Motion_UpdateTargetOlder_layout,
    &Motion_UpdateTargetNewer_layout,
    &Motion_PmoveAbsoluteUnit_layout,
    &Motion_PmoveRelativeUnit_layout,
    &Motion_Vmove_layout,
    &Motion_VmoveNew_layout,
    &Motion_UpdateTargetExtern_layout,
    &Motion_PmoveExtern_layout,
    &Motion_TPmoveExternLegacy_layout,
    &Motion_TPmoveExternAccLegacy_layout,
    &Motion_PmoveExternUnit_layout,
    &Motion_PmoveExternAccUnit_layout,
    &Motion_TPmoveExtern_layout,
    &Motion_TPmoveExternAcc_layout,
    &Motion_TPmoveExternUnitAcc_layout,
    &Motion_TPmoveExternUnitEx_layout,
    &Motion_TPmoveExternSoftLegacy_layout,
    &Motion_TPmoveExternSoft_layout,
    &Motion_TPmoveExternSoftUnit_layout,
    &Motion_TPmoveExternSoftAcc_layout,
    &Motion_TPmoveExternSoftUnitAcc_layout,
    &Motion_GetHandwheelInmode_layout,
    &Motion_GetHandwheelInmodeDecimals_layout,
    &Motion_SetHandwheelMode_layout,
    &Motion_GetHandwheelMode_layout,
    &Motion_SetHandwheelIndex_layout,
    &Motion_GetHandwheelIndex_layout,
    &Motion_SetHandwheelEncodeInmodeRow_layout,
    &Motion_GetHandwheelEncodeInmode_layout,
    // Axis reads and sets.
    &Axis_SetPositionOlder_layout,
    &Axis_SetPositionNewer_layout,
    &Axis_SetEncoderOlder_layout,
    &Axis_SetEncoderNewer_layout,
    &Motion_ReadVectorSpeed_layout,
    &Motion_GetHandwheelEncoderPositonV2_layout,
    &Motion_SetHandwheelEncoderPositonRow_layout,
    // Multi-axis moves and small settings.
    &Motion_MMoveSetZPara_layout,
    &Motion_MMoveGetZPara_layout,
    &Motion_MMoveGetRunPhase_layout,
    &Motion_MMoveAxes_layout,
    &Motion_SetTangentFollow_layout,
    &Motion_GetTangentFollowParam_layout,
    &Bus_GetFieldbusErrorSwitch_layout,
    &Safety_SetWatchdogEnable_layout,
    &Safety_GetWatchdogEnable_layout,
    &Io_SetIoCheckControl_layout,
    &Io_GetIoCheckControl_layout,
    &Axis_SetSoftlimitUnit_layout,
    &Axis_GetSoftlimitUnit_layout,
    // Extended reads.
    &Axis_GetPositionEx_layout,
    &Axis_GetEncoderEx_layout,
};
}  // namespace

// The span refers to the static array, so it stays valid for the whole run and the caller has
// nothing to free. The array takes its size from the initializer, so adding or removing an entry
// needs no separate count to be changed.
std::span<const Layout* const> card_layouts() { return kLayouts; }

}  // namespace mh::cardcmd
