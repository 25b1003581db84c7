// The host corner-speed routine of the single list of coordinate system 0: from the previous
// segment's direction A and the next one's B it gives the speed limit at the corner, and over a
// run of slightly bent short segments the curvature limit against a reference direction. Pure:
// it reads and changes only what it is given.
#pragma once

#include <cstdint>

namespace mh::models {

inline constexpr int kCornerAxes = 128;

struct CornerParams {
    double corner_vel;    // vc, pulses per second
    double corner_angle;  // threshold in degrees
    double corner_acc;    // a of the curvature limit; below 1 it is off
};

// The reference direction of the curvature limit and the path length run since it was stored.
struct CornerPath {
    int32_t* ref_vec;  // kCornerAxes entries
    int32_t* run_length;
};

// Answers 0 with *limit set; -1 when A is zero (limit vmax, reference stored), -2 when B is zero
// (limit vmax), 2 when A or B is missing. Two directions more than 179 degrees apart limit the
// speed to min(vc, vmax), the corner formula at cos -1, and store the reference; a zero reference
// skips the curvature test.
int conti_corner_speed_limit(const CornerParams& p, CornerPath path, const int32_t* a, const int32_t* b, double vmax,
                             double* limit);

}  // namespace mh::models
