// The bodies of the motion exports that other exports of the card interface use as well: each
// export is a one-line shell over its body, so no export calls another by its C name (the body
// keeps the export's log line).
#pragma once

#include <cstdint>

#include "card_models/in_position.h"

namespace mh::cardapi {

// The shortest acceleration or deceleration time of a profile, in seconds.
inline constexpr double kMinTime = 0.001;

int32_t get_position(uint16_t CardNo, uint16_t axis);
int32_t get_target_position(uint16_t CardNo, uint16_t axis);
uint16_t get_position_unit(uint16_t CardNo, uint16_t axis, double* position);
uint16_t set_position_unit(uint16_t CardNo, uint16_t axis, double pos);
uint16_t get_encoder_unit(uint16_t CardNo, uint16_t axis, double* encoder);
uint16_t get_target_position_unit(uint16_t CardNo, uint16_t axis, double* target);
uint16_t read_current_speed_unit(uint16_t CardNo, uint16_t axis, double* speed);
uint16_t set_extra_encoder(uint16_t CardNo, uint16_t channel, int32_t value);
uint16_t get_extra_encoder(uint16_t CardNo, uint16_t channel, int32_t* value);
uint16_t set_vector_profile_multicoor(uint16_t CardNo, uint16_t Crd, double Min_Vel, double Max_Vel, double Tacc,
                                      double Tdec, double Stop_Vel);
uint16_t get_vector_profile_multicoor(uint16_t CardNo, uint16_t Crd, double* Min_Vel, double* Max_Vel, double* Tacc,
                                      double* Tdec, double* Stop_Vel);
uint16_t set_vector_profile_unit(uint16_t CardNo, uint16_t Crd, double Min_Vel, double Max_Vel, double Tacc,
                                 double Tdec, double Stop_Vel);
uint16_t get_vector_profile_unit(uint16_t CardNo, uint16_t Crd, double* Min_Vel, double* Max_Vel, double* Tacc,
                                 double* Tdec, double* Stop_Vel);
uint16_t change_speed_unit(uint16_t CardNo, uint16_t axis, double new_vel, double Taccdec);
uint16_t update_target_position_unit(uint16_t CardNo, uint16_t axis, double new_pos);
uint16_t timed_arc_helix(uint16_t CardNo, const uint16_t* AxisList, const int32_t* EndPos, const int32_t* CenPos,
                         uint16_t Dir, int32_t RadiusChange, double Turns, uint32_t TotalTime, uint32_t AccTime,
                         double Resolution);
uint16_t PlaneHelix_move(uint16_t CardNo, const uint16_t* AxisList, const int32_t* MidPos, const int32_t* EndPos,
                         int32_t RadiusChange, double Turns, uint32_t TotalTime, uint32_t AccTime, double Resolution);
uint16_t SpaceHelix_move(uint16_t CardNo, const uint16_t* AxisList, const int32_t* MidPos, const int32_t* EndPos,
                         int32_t Lift, int32_t RadiusChange, double Turns, uint32_t TotalTime, uint32_t AccTime,
                         double Resolution);
uint16_t set_handwheel_inmode_extern_decimals(uint16_t CardNo, uint16_t inmode, uint16_t AxisNum,
                                              const uint16_t* AxisList, const double* ratio);
uint16_t get_handwheel_inmode_extern_decimals(uint16_t CardNo, uint16_t* inmode, uint16_t* AxisNum, uint16_t* AxisList,
                                              double* ratio);
uint16_t set_handwheel_inmode_decimals(uint16_t CardNo, uint16_t axis, uint16_t inmode, double multi, double vh);
uint16_t get_handwheel_inmode_decimals(uint16_t CardNo, uint16_t axis, uint16_t* inmode, double* multi, double* vh);
uint16_t pmove_unit(uint16_t CardNo, uint16_t axis, double Dist, uint16_t posi_mode);
uint16_t set_equiv(uint16_t CardNo, uint16_t axis, double new_equiv);
int32_t get_encoder(uint16_t CardNo, uint16_t axis);
uint16_t set_encoder(uint16_t CardNo, uint16_t axis, int32_t encoder_value);
uint16_t set_encoder_unit(uint16_t CardNo, uint16_t axis, double pos);
uint16_t set_softlimit(uint16_t CardNo, uint16_t axis, uint16_t enable, uint16_t source_sel, uint16_t SL_action,
                       int32_t N_limit, int32_t P_limit);
uint16_t set_softlimit_unit(uint16_t CardNo, uint16_t axis, uint16_t enable, uint16_t source_sel, uint16_t SL_action,
                            double N_limit, double P_limit);
uint16_t set_profile(uint16_t CardNo, uint16_t axis, double Min_Vel, double Max_Vel, double Tacc, double Tdec,
                     double Stop_Vel);
uint16_t set_profile_unit(uint16_t CardNo, uint16_t axis, double Min_Vel, double Max_Vel, double Tacc, double Tdec,
                          double Stop_Vel);
uint16_t set_s_profile(uint16_t CardNo, uint16_t axis, uint16_t s_mode, double s_para);
uint32_t axis_io_status(uint16_t CardNo, uint16_t axis);
// The readers the in-position checks poll through: the exported readers' bodies (the pulse
// check: target, position and encoder in pulses; the unit check: the newer target reader and
// the unit position and encoder readers).
const models::PulseCheckReaders& pulse_check_readers();
const models::UnitCheckReaders& unit_check_readers();

}  // namespace mh::cardapi
