// The handwheel: axis and ratio lists, input mode, selected indexes, start and stop, its input
// bytes and the logic of its emergency input (parameter 97), and the in-mode family that sets
// or reads list 0 with one ratio per axis in one call. Only the axis-list setter logs (and the
// in-mode setters through it).
#include <algorithm>
#include <array>

#include "controller_api/call_template.h"
#include "controller_api/export_prelude.h"
#include "controller_api/internal_calls.h"
#include "controller_commands/convert.h"
#include "controller_commands/handwheel.h"
#include "controller_commands/param.h"
#include "controller_commands/param_ids.h"
#include "link/log.h"
#include "motionhost/tob.h"

namespace mh::ctrlapi {

namespace {

// The list the in-mode family uses, and its first ratio slot.
constexpr uint16_t kInModeList = 0;
constexpr uint16_t kInModeRatioStart = 255;
constexpr uint16_t kInModeOption = 0;
// Axes the extern in-mode calls take and deliver at most.
constexpr uint16_t kInModeMaxAxes = 64;

bool ratios_valid(const double* ratios, uint16_t n) {
    return std::all_of(ratios, ratios + n, [](double r) { return ctrlcmd::handwheel_ratio_valid(r); });
}

// Mode, axis list 0 and its ratios, each only after the previous one succeeded. Every axis and
// ratio is checked before the mode goes out, so a refused list leaves the mode as it was.
uint16_t set_inmode(uint16_t ConnectNo, uint16_t inmode, uint16_t AxisNum, const uint16_t* AxisList,
                    const double* multi) {
    if (!connect_no_valid(ConnectNo)) return kNotOpen;
    if (AxisNum != 0 && (AxisList == nullptr || multi == nullptr)) return kBadArgument;
    if (!ctrlcmd::handwheel_axes_fit(AxisNum, AxisList) || !ratios_valid(multi, AxisNum)) return kBadArgument;
    uint16_t status = to_status(ctrlcmd::QXTOB_Handwheel_SetMode(ConnectNo, inmode, kInModeOption));
    if (status != kOk) return status;
    status = handwheel_set_axislist(ConnectNo, kInModeList, AxisNum, AxisList);
    if (status != kOk) return status;
    return to_status(ctrlcmd::QXTOB_Handwheel_SetRatioList(ConnectNo, kInModeList, kInModeRatioStart, AxisNum, multi));
}

// The mode, axis list 0 and its first ratio, read in turn: the first failed read ends the call
// with its status, and the outputs are written only once all three came. The list itself is not
// handed over.
uint16_t get_inmode_one(uint16_t ConnectNo, uint16_t* inmode, double* ratio, double* vh) {
    if (!connect_no_valid(ConnectNo)) return kNotOpen;
    uint16_t mode = 0;
    int32_t status = ctrlcmd::QXTOB_Handwheel_GetMode(ConnectNo, &mode, nullptr);
    if (status != ctrlcmd::kOk) return to_status(status);
    uint16_t count = 0;
    std::array<uint16_t, ctrlcmd::kHandwheelListMax> list{};
    status = ctrlcmd::QXTOB_Handwheel_GetAxisList(ConnectNo, kInModeList, &count, list.data());
    if (status != ctrlcmd::kOk) return to_status(status);
    status = ctrlcmd::QXTOB_Handwheel_GetRatioList(ConnectNo, kInModeList, kInModeRatioStart, 1, ratio);
    if (status != ctrlcmd::kOk) return to_status(status);
    if (inmode != nullptr) *inmode = mode;
    // The controller family has no such value.
    if (vh != nullptr) *vh = 0.0;
    return kOk;
}

// The mode, axis list 0 (at most 64 entries delivered) and its ratios, read in turn: the first
// failed read ends the call with its status; every output is written only once the ratios came.
uint16_t get_inmode_extern(uint16_t ConnectNo, uint16_t* inmode, uint16_t* AxisNum, uint16_t* AxisList, double* multi) {
    if (!connect_no_valid(ConnectNo)) return kNotOpen;
    if (!all_given(inmode, AxisNum, AxisList, multi)) return kBadArgument;
    uint16_t mode = 0;
    const int32_t moded = ctrlcmd::QXTOB_Handwheel_GetMode(ConnectNo, &mode, nullptr);
    if (moded != ctrlcmd::kOk) return to_status(moded);
    uint16_t count = 0;
    std::array<uint16_t, ctrlcmd::kHandwheelListMax> list{};
    const int32_t listed = ctrlcmd::QXTOB_Handwheel_GetAxisList(ConnectNo, kInModeList, &count, list.data());
    if (listed != ctrlcmd::kOk) return to_status(listed);
    count = std::min(count, kInModeMaxAxes);
    std::array<double, kInModeMaxAxes> ratios{};
    const int32_t status =
        ctrlcmd::QXTOB_Handwheel_GetRatioList(ConnectNo, kInModeList, kInModeRatioStart, count, ratios.data());
    if (status != ctrlcmd::kOk) return to_status(status);
    *inmode = mode;
    *AxisNum = count;
    std::copy_n(list.begin(), count, AxisList);
    std::copy_n(ratios.begin(), count, multi);
    return kOk;
}

}  // namespace

// --- lists, mode and indexes ---------------------------------------------------------------------

uint16_t handwheel_set_axislist(uint16_t ConnectNo, uint16_t AxisSelIndex, uint16_t AxisNum, const uint16_t* AxisList) {
    uint16_t status;
    if (!connect_no_valid(ConnectNo)) status = kNotOpen;
    else status = to_status(ctrlcmd::QXTOB_Handwheel_SetAxisList(ConnectNo, AxisSelIndex, AxisNum, AxisList));
    TOB_CALL_LOG(status, "tob_handwheel_set_axislist:ConnectNo:%d,AxisSelIndex:%d,AxisNum:%d", ConnectNo, AxisSelIndex,
                 AxisNum);
    // One line per entry, without the source prefix; a refused count reads no entry.
    if (AxisList != nullptr && AxisNum <= ctrlcmd::kHandwheelListMax && call_log_wanted(status))
        for (uint16_t i = 0; i < AxisNum; ++i)
            mh::link::write_controller_log("AxisList[%d]:%d\r\n", static_cast<int>(i), static_cast<int>(AxisList[i]));
    return status;
}

MH_API uint16_t tob_handwheel_set_axislist(uint16_t ConnectNo, uint16_t AxisSelIndex, uint16_t AxisNum,
                                           const uint16_t* AxisList) {
    return handwheel_set_axislist(ConnectNo, AxisSelIndex, AxisNum, AxisList);
}

MH_API uint16_t tob_handwheel_get_axislist(uint16_t ConnectNo, uint16_t AxisSelIndex, uint16_t* AxisNum,
                                           uint16_t* AxisList) {
    if (!connect_no_valid(ConnectNo)) return kNotOpen;
    return to_status(ctrlcmd::QXTOB_Handwheel_GetAxisList(ConnectNo, AxisSelIndex, AxisNum, AxisList));
}

MH_API uint16_t tob_handwheel_set_ratiolist(uint16_t ConnectNo, uint16_t AxisSelIndex, uint16_t StartRatioIndex,
                                            uint16_t RatioNum, const double* RatioList) {
    if (!connect_no_valid(ConnectNo)) return kNotOpen;
    return to_status(
        ctrlcmd::QXTOB_Handwheel_SetRatioList(ConnectNo, AxisSelIndex, StartRatioIndex, RatioNum, RatioList));
}

MH_API uint16_t tob_handwheel_get_ratiolist(uint16_t ConnectNo, uint16_t AxisSelIndex, uint16_t StartRatioIndex,
                                            uint16_t RatioNum, double* RatioList) {
    if (!connect_no_valid(ConnectNo)) return kNotOpen;
    return to_status(
        ctrlcmd::QXTOB_Handwheel_GetRatioList(ConnectNo, AxisSelIndex, StartRatioIndex, RatioNum, RatioList));
}

MH_API uint16_t tob_handwheel_set_mode(uint16_t ConnectNo, uint16_t InMode, uint16_t ModeOption) {
    if (!connect_no_valid(ConnectNo)) return kNotOpen;
    return to_status(ctrlcmd::QXTOB_Handwheel_SetMode(ConnectNo, InMode, ModeOption));
}

MH_API uint16_t tob_handwheel_get_mode(uint16_t ConnectNo, uint16_t* InMode, uint16_t* ModeOption) {
    if (!connect_no_valid(ConnectNo)) return kNotOpen;
    return to_status(ctrlcmd::QXTOB_Handwheel_GetMode(ConnectNo, InMode, ModeOption));
}

MH_API uint16_t tob_handwheel_set_index(uint16_t ConnectNo, uint16_t AxisSelIndex, uint16_t RatioSelIndex) {
    if (!connect_no_valid(ConnectNo)) return kNotOpen;
    return to_status(ctrlcmd::QXTOB_Handwheel_SetIndex(ConnectNo, AxisSelIndex, RatioSelIndex));
}

MH_API uint16_t tob_handwheel_get_index(uint16_t ConnectNo, uint16_t* AxisSelIndex, uint16_t* RatioSelIndex) {
    if (!connect_no_valid(ConnectNo)) return kNotOpen;
    return to_status(ctrlcmd::QXTOB_Handwheel_GetIndex(ConnectNo, AxisSelIndex, RatioSelIndex));
}

// --- motion, input and emergency logic --------------------------------------------------------------

MH_API uint16_t tob_handwheel_move(uint16_t ConnectNo, uint16_t axis) {
    if (!connect_no_valid(ConnectNo)) return kNotOpen;
    return to_status(ctrlcmd::QXTOB_Handwheel_Move(ConnectNo, axis));
}

MH_API uint16_t tob_handwheel_stop(uint16_t ConnectNo) {
    if (!connect_no_valid(ConnectNo)) return kNotOpen;
    return to_status(ctrlcmd::QXTOB_Handwheel_Stop(ConnectNo));
}

MH_API uint16_t tob_handwheel_get_input(uint16_t ConnectNo, uint16_t* value1, uint16_t* value2, uint16_t* value3) {
    if (!connect_no_valid(ConnectNo)) return kNotOpen;
    if (value1 == nullptr || value2 == nullptr || value3 == nullptr) return kBadArgument;
    uint8_t bytes[ctrlcmd::kHandwheelInputBytes] = {};
    const int32_t status = ctrlcmd::QXTOB_Handwheel_GetInput(ConnectNo, bytes);
    if (status != ctrlcmd::kOk) return to_status(status);
    *value1 = bytes[0];
    *value2 = bytes[1];
    *value3 = bytes[2];
    return kOk;
}

MH_API uint16_t tob_handwheel_set_emg_logic(uint16_t ConnectNo, uint16_t emg_logic) {
    if (!connect_no_valid(ConnectNo)) return kNotOpen;
    if (emg_logic > 1) return kBadArgument;  // the logic is bit 0, the other bits travel as 0
    const uint32_t value = emg_logic;
    return to_status(ctrlcmd::QXTOB_Param_Set32(ConnectNo, ctrlcmd::param::kHandwheelEmgLogic, 0, &value));
}

// A failed read is its status, with emg_logic left alone: a stored 1 could not be told from the
// controller's own answer.
MH_API uint16_t tob_handwheel_get_emg_logic(uint16_t ConnectNo, uint16_t* emg_logic) {
    if (!connect_no_valid(ConnectNo)) return kNotOpen;
    if (emg_logic == nullptr) return kBadArgument;
    uint32_t value = 0;
    const int32_t status = ctrlcmd::QXTOB_Param_Get32(ConnectNo, ctrlcmd::param::kHandwheelEmgLogic, 0, &value);
    if (status != ctrlcmd::kOk) return to_status(status);
    // not sent: a value read from the reply, handed to the caller
    *emg_logic = static_cast<uint16_t>(value & 1u);
    return kOk;
}

// --- in-mode family --------------------------------------------------------------------------------

MH_API uint16_t tob_set_handwheel_inmode_decimals(uint16_t ConnectNo, uint16_t axis, uint16_t inmode, double multi) {
    return set_inmode(ConnectNo, inmode, 1, &axis, &multi);
}

MH_API uint16_t tob_set_handwheel_inmode(uint16_t ConnectNo, uint16_t axis, uint16_t inmode, int32_t multi) {
    const double ratio = multi;
    return set_inmode(ConnectNo, inmode, 1, &axis, &ratio);
}

MH_API uint16_t tob_get_handwheel_inmode_decimals(uint16_t ConnectNo, uint16_t axis, uint16_t* inmode, double* multi,
                                                  double* vh) {
    double ratio = 0.0;
    const uint16_t status = get_inmode_one(ConnectNo, inmode, &ratio, vh);
    if (status == kOk && multi != nullptr) *multi = ratio;
    return status;
}

MH_API uint16_t tob_get_handwheel_inmode(uint16_t ConnectNo, uint16_t axis, uint16_t* inmode, int32_t* multi,
                                         double* vh) {
    double ratio = 0.0;
    const uint16_t status = get_inmode_one(ConnectNo, inmode, &ratio, vh);
    // not sent: the controller's ratio handed to the caller as a whole number
    if (status == kOk && multi != nullptr) *multi = mh::platform::saturating_trunc<int32_t>(ratio);
    return status;
}

MH_API uint16_t tob_set_handwheel_inmode_extern_decimals(uint16_t ConnectNo, uint16_t inmode, uint16_t AxisNum,
                                                         const uint16_t* AxisList, const double* multi) {
    if (connect_no_valid(ConnectNo) && AxisNum > kInModeMaxAxes) return kBadArgument;
    return set_inmode(ConnectNo, inmode, AxisNum, AxisList, multi);
}

MH_API uint16_t tob_set_handwheel_inmode_extern(uint16_t ConnectNo, uint16_t inmode, uint16_t AxisNum,
                                                const uint16_t* AxisList, const int32_t* multi) {
    if (!connect_no_valid(ConnectNo)) return kNotOpen;
    if (AxisNum > kInModeMaxAxes || (AxisNum != 0 && multi == nullptr)) return kBadArgument;
    std::array<double, kInModeMaxAxes> ratios{};
    std::copy_n(multi, AxisNum, ratios.begin());
    return set_inmode(ConnectNo, inmode, AxisNum, AxisList, ratios.data());
}

MH_API uint16_t tob_get_handwheel_inmode_extern_decimals(uint16_t ConnectNo, uint16_t* inmode, uint16_t* AxisNum,
                                                         uint16_t* AxisList, double* multi) {
    return get_inmode_extern(ConnectNo, inmode, AxisNum, AxisList, multi);
}

MH_API uint16_t tob_get_handwheel_inmode_extern(uint16_t ConnectNo, uint16_t* inmode, uint16_t* AxisNum,
                                                uint16_t* AxisList, int32_t* multi) {
    if (multi == nullptr) return connect_no_valid(ConnectNo) ? kBadArgument : kNotOpen;
    std::array<double, kInModeMaxAxes> ratios{};
    const uint16_t status = get_inmode_extern(ConnectNo, inmode, AxisNum, AxisList, ratios.data());
    if (status == kOk)
        // not sent: the controller's ratios handed to the caller as whole numbers
        for (uint16_t i = 0; i < *AxisNum; ++i) multi[i] = mh::platform::saturating_trunc<int32_t>(ratios[i]);
    return status;
}

}  // namespace mh::ctrlapi
