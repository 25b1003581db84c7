// Path commands computed or shaped on the host: the ellipse move (437; 77 bytes as a single
// move, 81 with a list mark; the controller tells them apart by the length), the point move
// with the pause-mode profile (484) and the smoothed contour (214), whose segments go in
// marked frames of up to 30 (mark 0, the last frame 0xFF; an empty contour is one empty frame).
#pragma once

#include <cstdint>

#include "controller_commands/rows.h"

namespace mh::ctrlcmd {

namespace cmd {
inline constexpr uint16_t kSmoothContour = 214;
inline constexpr uint16_t kEllipse = 437;
inline constexpr uint16_t kPmovePauseMode = 484;
inline constexpr uint16_t kReturnPauseMode = 485;
}  // namespace cmd

// Axes an ellipse names at most, and the axes of a contour.
inline constexpr uint16_t kMaxEllipseAxes = 3;
inline constexpr uint16_t kMaxContourAxes = 12;
inline constexpr uint32_t kContourSegmentsPerFrame = 30;

// `axis_num` above 3 gives 2; the arrays hold `axis_num` entries (null with a count: 2).
int32_t QXTOB_Motion_Ellipse(uint16_t connect_no, uint16_t crd, uint16_t posi_mode, uint16_t dir, uint16_t axis_num,
                             const uint16_t* axis_list, double a_len, double b_len, const double* center,
                             const double* target);
int32_t QXTOB_Conti_Ellipse(uint16_t connect_no, uint16_t crd, uint16_t posi_mode, uint16_t dir, uint16_t axis_num,
                            const uint16_t* axis_list, double a_len, double b_len, const double* center,
                            const double* target, int32_t mark);
// Whether QXTOB_Conti_Ellipse takes these values (any mark fits): the count, the arrays and
// every field; nothing is sent. A call that sends other requests first asks it before them.
bool conti_ellipse_fits(uint16_t crd, uint16_t posi_mode, uint16_t dir, uint16_t axis_num, const uint16_t* axis_list,
                        double a_len, double b_len, const double* center, const double* target);

extern const RowCommand<int32_t(uint16_t axis, double target_pos, double min_vel, double max_vel, double stop_vel,
                                double acc, double dec, double s_para, uint16_t posi_mode)>
    QXTOB_Conti_PmovePauseMode;
extern const RowCommand<int32_t(uint16_t crd, uint16_t value)> QXTOB_Conti_ReturnPauseMode;

// `count` segments of A, B, C, D (each array holds `count` values); `axis_num` above 12 gives 2.
int32_t QXTOB_Conti_SmoothContour(uint16_t connect_no, uint16_t crd, uint16_t axis_num, const uint16_t* axis_list,
                                  int32_t mark, double contour_para, uint32_t count, const double* a, const double* b,
                                  const double* c, const double* d, double v1, double v2);

}  // namespace mh::ctrlcmd
