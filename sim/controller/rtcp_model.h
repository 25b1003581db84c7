// Controller model: the RTCP kinematic model of each coordinate system. Every setting is stored
// as the bytes its set command carries after Crd and handed back by the matching get command
// (zeros before the first set). The conversions follow fixed rules the tests know: forward
// (2120) gives 2 x + Crd, the second forward form (2128) 3 x + Crd, inverse (2121) (x - Crd) / 2,
// for each of the five values.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "controller/controller_sim.h"

namespace mh::sim {

inline constexpr uint16_t kCmdRtcpSetJointsDirection = 2112;
inline constexpr uint16_t kCmdRtcpGetJointsDirection = 2113;
inline constexpr uint16_t kCmdRtcpSetWorkpieceOffset = 2126;
inline constexpr uint16_t kCmdRtcpGetWorkpieceOffset = 2127;
inline constexpr uint16_t kCmdRtcpForward = 2120;
inline constexpr uint16_t kCmdRtcpInverse = 2121;
inline constexpr uint16_t kCmdRtcpForwardSecond = 2128;

class ControllerRtcpModel {
public:
    explicit ControllerRtcpModel(ControllerSim& sim);

    // The bytes the last set command `set_cmd` stored for `crd` (after Crd).
    std::vector<uint8_t> stored(uint16_t crd, uint16_t set_cmd) const;
    std::vector<int32_t> directions(uint16_t crd) const;
    // How many of the five directions command 2113 answers with (5 unless changed).
    void set_direction_count(uint32_t count);

private:
    struct State;
    std::shared_ptr<State> state_;
};

}  // namespace mh::sim
