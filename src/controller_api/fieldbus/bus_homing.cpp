// Homing of bus axes: the drive homes itself, so the host sets its mode, speeds, ramps and home
// position through the homing calls and starts the search.
#include "controller_api/call_template.h"
#include "controller_api/export_prelude.h"
#include "controller_api/internal_calls.h"
#include "motionhost/fexs.h"

namespace mh::ctrlapi {

MH_API uint16_t fexs_set_home_profile(uint16_t ConnectNo, uint16_t axis, uint16_t home_mode, double High_Vel,
                                      double Low_Vel, double Tacc, double Tdec, double position) {
    // Every value is checked before the mode is written: a refused one leaves the axis as it was.
    // A connection number beyond the table is refused by the first step, with its line.
    if (!connect_no_valid(ConnectNo)) return set_homemode(ConnectNo, axis, 0, 0.0, home_mode, 0);
    if (!home_profile_settings_fit(ConnectNo, axis, home_mode, Low_Vel, High_Vel, Tacc, Tdec, position))
        return kBadArgument;
    uint16_t status = set_homemode(ConnectNo, axis, 0, 0.0, home_mode, 0);
    if (status == kOk) status = set_home_profile_unit(ConnectNo, axis, Low_Vel, High_Vel, Tacc, Tdec);
    if (status == kOk) status = set_home_position_unit(ConnectNo, axis, 1, position);
    return status;
}

MH_API uint16_t fexs_get_home_profile(uint16_t ConnectNo, uint16_t axis, uint16_t* home_mode, double* High_Vel,
                                      double* Low_Vel, double* Tacc, double* Tdec, double* position) {
    if (connect_no_valid(ConnectNo) && !all_given(home_mode, High_Vel, Low_Vel, Tacc, Tdec, position))
        return kBadArgument;
    // The mode as tob_get_homemode reads it; its other settings go to locals, and one of them that
    // cannot be read does not end the call.
    uint16_t dir = 0, mode = 0, source = 0;
    double vel = 0.0;
    uint16_t status = get_homemode(ConnectNo, axis, &dir, &vel, &mode, &source, HomeModeReads::kGoOnPastSettings);
    // The outputs are written only once every read came.
    double high = 0.0, low = 0.0, tacc = 0.0, tdec = 0.0, pos = 0.0;
    if (status == kOk) status = get_home_profile_unit(ConnectNo, axis, &low, &high, &tacc, &tdec);
    if (status == kOk) status = get_home_position_unit(ConnectNo, axis, nullptr, &pos);
    if (status != kOk) return status;
    *home_mode = mode;
    *High_Vel = high;
    *Low_Vel = low;
    *Tacc = tacc;
    *Tdec = tdec;
    *position = pos;
    return kOk;
}

MH_API uint16_t fexs_home_move(uint16_t ConnectNo, uint16_t axis) { return home_move(ConnectNo, axis); }

}  // namespace mh::ctrlapi
