// Homing of bus axes: the drive homes itself, so the host sets its mode, speeds, ramps and home
// position through the homing calls and starts the search.
#include "controller_api/call_template.h"
#include "motionhost/fexs.h"
#include "motionhost/tob.h"

namespace mh::ctrlapi {

MH_API uint16_t fexs_set_home_profile(uint16_t ConnectNo, uint16_t axis, uint16_t home_mode, double High_Vel,
                                      double Low_Vel, double Tacc, double Tdec, double position) {
    uint16_t status = tob_set_homemode(ConnectNo, axis, 0, 0.0, home_mode, 0);
    if (status == kOk) status = tob_set_home_profile_unit(ConnectNo, axis, Low_Vel, High_Vel, Tacc, Tdec);
    if (status == kOk) status = tob_set_home_position_unit(ConnectNo, axis, 1, position);
    return status;
}

MH_API uint16_t fexs_get_home_profile(uint16_t ConnectNo, uint16_t axis, uint16_t* home_mode, double* High_Vel,
                                      double* Low_Vel, double* Tacc, double* Tdec, double* position) {
    uint16_t dir = 0, mode = 0, source = 0;
    double vel = 0.0;
    uint16_t status = tob_get_homemode(ConnectNo, axis, &dir, &vel, &mode, &source);
    if (status != kOk) return status;
    if (home_mode != nullptr) *home_mode = mode;
    status = tob_get_home_profile_unit(ConnectNo, axis, Low_Vel, High_Vel, Tacc, Tdec);
    if (status != kOk) return status;
    return tob_get_home_position_unit(ConnectNo, axis, nullptr, position);
}

MH_API uint16_t fexs_home_move(uint16_t ConnectNo, uint16_t axis) { return tob_home_move(ConnectNo, axis); }

}  // namespace mh::ctrlapi
