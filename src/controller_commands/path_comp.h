// Trajectory follow, tool length, normal direction and gap compensation: values the controller
// keeps and applies to interpolated motion. They travel through the generic encoders (word
// lists, an axis with doubles, word lists and bytes read back) and the parameter access.
#pragma once

#include <cstdint>

namespace mh::ctrlcmd {

namespace cmd {
inline constexpr uint16_t kSetFollowTrajectory = 590;
inline constexpr uint16_t kGetFollowTrajectory = 591;
inline constexpr uint16_t kSetToolLength = 592;
inline constexpr uint16_t kGetToolLength = 593;
inline constexpr uint16_t kSetNormalDirection = 594;
inline constexpr uint16_t kGetNormalDirection = 595;
inline constexpr uint16_t kSetGapComp = 596;
inline constexpr uint16_t kGetGapComp = 597;
}  // namespace cmd

// Axes that follow a coordinate system's trajectory at most.
inline constexpr uint16_t kMaxTrajectoryFollowAxes = 63;
// The gap compensation record: 20 words out; back, five words, the i32 reverse time at byte 10
// and the three gaps at bytes 14, 22 and 30.
inline constexpr uint32_t kGapCompWords = 20;
inline constexpr uint32_t kGapCompReplyBytes = 38;

}  // namespace mh::ctrlcmd
