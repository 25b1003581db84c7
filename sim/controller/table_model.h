// Controller model: trajectory and cam table downloads, the smoothed-contour frames and the
// commands that start what was loaded. A header opens a download on its axis with its point
// count; the frames must then come numbered 0, 1, ... and the last 0xFFFF, each with the
// kind's fixed length and as many points as it may carry (all but the last full, the last
// exactly what remains), else the frame is refused with kTableRefused and the download closed.
// A test can make frame k of the next download fail.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "controller/controller_sim.h"

namespace mh::sim {

inline constexpr int32_t kTableRefused = 2;
// Points one trajectory or cam table holds at most: a header announcing more is refused with
// kTableRefused and opens no download.
inline constexpr uint32_t kTableRoom = 65536;

struct TablePoint {
    uint32_t time_ms = 0;
    double position = 0.0;  // user units (thousandths / 1000 in the older form)
    double value = 0.0;     // velocity or S value (0 for PTT and PVTS)
};

struct TableDownload {
    uint16_t frame_command = 0;  // 121, 125, 126 or 127 (0 before the first frame)
    bool f64_form = false;
    uint32_t count = 0;  // announced by the header
    bool complete = false;
    std::vector<TablePoint> points;
    std::vector<std::pair<double, double>> pvts_velocities;  // start and end velocity of every frame
};

struct CamDownload {
    uint16_t master_axis = 0;
    uint8_t src_mode = 0;
    uint32_t count = 0;
    bool complete = false;
    std::vector<float> master;
    std::vector<float> slave;
};

struct ContourFrame {
    uint8_t mark = 0;
    uint32_t total = 0;
    uint32_t n = 0;
    std::vector<double> values;  // 4 per segment: A, B, C, D
};

class ControllerTableModel {
public:
    explicit ControllerTableModel(ControllerSim& sim);

    // The download of an axis (trajectory) or slave axis (cam); absent when none was announced.
    std::optional<TableDownload> table(uint8_t axis) const;
    std::optional<CamDownload> cam(uint16_t slave_axis) const;
    std::vector<ContourFrame> contour_frames() const;
    // The next frame numbered `index` (0-based position in its download) answers `status`.
    void refuse_frame(uint32_t index, int32_t status);
    // Axes started by command 128, and the cam moves (387 once, 388 cyclic) in order.
    std::vector<uint8_t> started_axes() const;
    std::vector<std::pair<uint16_t, bool>> cam_moves() const;

private:
    struct State;
    std::shared_ptr<State> state_;
};

}  // namespace mh::sim
