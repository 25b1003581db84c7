// RTCP command encoders of fixed layout that the kinematics exports read with.
#pragma once

#include <cstdint>

#include "controller_commands/rows.h"

namespace mh::ctrlcmd {

namespace cmd {
inline constexpr uint16_t kRtcpGetWorkpieceOffset = 2127;
}  // namespace cmd

// Command 2127: the five f64 of a workpiece offset of coordinate system `Crd`.
extern const RowCommand<int32_t(uint16_t Crd, uint16_t workpiece_index, double* o0, double* o1, double* o2,
                                double* o3, double* o4)>
    QXTOB_Rtcp_GetWorkpieceOffset;

}  // namespace mh::ctrlcmd
