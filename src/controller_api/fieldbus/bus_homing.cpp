// Homing of bus axes: the drive homes itself, so the host sets its mode, speeds, ramps and home
// position through the homing calls and starts the search.
#include "controller_api/call_template.h"
#include "controller_api/export_prelude.h"
#include "controller_api/internal_calls.h"
#include "motionhost/fexs.h"
#include "platform/numeric.h"

namespace mh::ctrlapi {

MH_API uint16_t fexs_set_home_profile(uint16_t ConnectNo, uint16_t axis, uint16_t home_mode, double High_Vel,
                                      double Low_Vel, double Tacc, double Tdec, double position) {
    // Every value is checked before the mode is written: a refused one leaves the axis as it was.
    if (!connect_no_valid(ConnectNo)) return kNotOpen;
    if (!platform::all_finite({High_Vel, Low_Vel, Tacc, Tdec, position})) return kBadArgument;
    uint16_t status = set_homemode(ConnectNo, axis, 0, 0.0, home_mode, 0);
    if (status == kOk) status = set_home_profile_unit(ConnectNo, axis, Low_Vel, High_Vel, Tacc, Tdec);
    if (status == kOk) status = set_home_position_unit(ConnectNo, axis, 1, position);
    return status;
}

MH_API uint16_t fexs_get_home_profile(uint16_t ConnectNo, uint16_t axis, uint16_t* home_mode, double* High_Vel,
                                      double* Low_Vel, double* Tacc, double* Tdec, double* position) {
    if (connect_no_valid(ConnectNo) && !all_given(home_mode, High_Vel, Low_Vel, Tacc, Tdec, position))
        return kBadArgument;
    uint16_t dir = 0, mode = 0, source = 0;
    double vel = 0.0;
    uint16_t status = get_homemode(ConnectNo, axis, &dir, &vel, &mode, &source);
    if (status != kOk) return status;
    *home_mode = mode;
    status = get_home_profile_unit(ConnectNo, axis, Low_Vel, High_Vel, Tacc, Tdec);
    if (status != kOk) return status;
    return get_home_position_unit(ConnectNo, axis, nullptr, position);
}

MH_API uint16_t fexs_home_move(uint16_t ConnectNo, uint16_t axis) { return home_move(ConnectNo, axis); }

}  // namespace mh::ctrlapi
