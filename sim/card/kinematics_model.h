// The kinematic models of a simulated card. RTCP: per coordinate system the machine type, enable,
// position type, vectors a, b and c, rotary joint offsets, joint directions, tool length, rotary
// limits, workpiece mode and offsets, and a simple transform: tool = dir * joint + (c.x, c.y,
// c.z - tool length, 0, 0), inverted exactly. Robot arm: per coordinate system the configuration,
// enable, last joint targets (the pose), calibration sets, user and tool frames; a computed frame
// is the identity with the first teach point as origin (tool frames: the first pose's position).
// Rotation-axis rod lengths by axis. Readers answer the card's form: the values and two trailing
// bytes.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <mutex>
#include <span>
#include <vector>

#include "card/firmware_model.h"

namespace mh::sim {

struct RtcpState {
    uint16_t machine_type = 0;
    uint16_t enable = 0;
    uint16_t position_type = 0;
    std::array<double, 3> vector_a{}, vector_b{}, vector_c{};
    std::array<double, 3> joint_offset{};
    std::array<int32_t, 5> dir{1, 1, 1, 1, 1};
    double tool_length = 0;
    double rotate_speed = 0, rotate_acc = 0;
    uint16_t workpiece_enable = 0, workpiece_index = 0;
    std::map<uint16_t, std::array<double, 7>> workpiece_offset;
};

struct RobotState {
    std::vector<uint8_t> config;  // the 220-byte configuration request
    uint16_t user_crd = 0, tool_crd = 0, enable = 0;
    std::array<double, 6> pose{};
    std::vector<uint8_t> calib;  // the 200-byte calibration request
    std::vector<uint8_t> calc;   // the last 656-byte calibration computation
    struct Frame {
        uint16_t complete = 0;
        std::array<double, 16> values{};
    };
    std::map<uint16_t, Frame> user_frames, tool_frames;
    std::vector<uint8_t> workspace;  // the last workspace request
};

class KinematicsModel {
public:
    void attach(CardFirmwareModel& firmware);
    RtcpState rtcp(uint16_t crd) const;
    void set_rtcp(uint16_t crd, const RtcpState& s);
    RobotState robot(uint16_t crd) const;
    double rod_length(uint16_t axis) const;

private:
    using Handler = CardAnswer (KinematicsModel::*)(std::span<const uint8_t> request);
    CardAnswer rtcp_set_word(std::span<const uint8_t> r);
    CardAnswer rtcp_get_word(std::span<const uint8_t> r);
    CardAnswer rtcp_set_doubles(std::span<const uint8_t> r);
    CardAnswer rtcp_get_doubles(std::span<const uint8_t> r);
    CardAnswer rtcp_set_dir(std::span<const uint8_t> r);
    CardAnswer rtcp_get_dir(std::span<const uint8_t> r);
    CardAnswer rtcp_transform(std::span<const uint8_t> r);
    CardAnswer rtcp_set_workpiece_mode(std::span<const uint8_t> r);
    CardAnswer rtcp_get_workpiece_mode(std::span<const uint8_t> r);
    CardAnswer rtcp_set_workpiece_offset(std::span<const uint8_t> r);
    CardAnswer rtcp_get_workpiece_offset(std::span<const uint8_t> r);
    CardAnswer set_rod(std::span<const uint8_t> r);
    CardAnswer get_rod(std::span<const uint8_t> r);
    CardAnswer robot_set_config(std::span<const uint8_t> r);
    CardAnswer robot_get_config(std::span<const uint8_t> r);
    CardAnswer robot_set_enable(std::span<const uint8_t> r);
    CardAnswer robot_ptp(std::span<const uint8_t> r);
    CardAnswer robot_status(std::span<const uint8_t> r);
    CardAnswer robot_position(std::span<const uint8_t> r);
    CardAnswer robot_set_calib(std::span<const uint8_t> r);
    CardAnswer robot_get_calib(std::span<const uint8_t> r);
    CardAnswer robot_calc_calib(std::span<const uint8_t> r);
    CardAnswer robot_calc_frame(std::span<const uint8_t> r);
    CardAnswer robot_set_frame(std::span<const uint8_t> r);
    CardAnswer robot_get_frame(std::span<const uint8_t> r);
    CardAnswer robot_workspace(std::span<const uint8_t> r);

    // The doubles a command sets or gets, in the model of a coordinate system.
    std::vector<double*> doubles_of(RtcpState& s, uint16_t command);

    mutable std::mutex mutex_;
    std::map<uint16_t, RtcpState> rtcp_;
    std::map<uint16_t, RobotState> robot_;
    std::map<uint16_t, double> rods_;
};

}  // namespace mh::sim
