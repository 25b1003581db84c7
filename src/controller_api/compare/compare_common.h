// Steps shared by the compare exports: the FIFO table download in frames.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "controller_api/call_template.h"
#include "controller_api/out_values.h"
#include "controller_commands/compare.h"

namespace mh::ctrlapi {

// Whether the n points of a table are all finite.
inline bool points_finite(const double* points, uint32_t n) {
    return std::all_of(points, points + n, [](double v) { return std::isfinite(v); });
}

// The most points a table can have: the FIFO's count is a signed 32-bit value, so a larger num
// is more than any count and is refused before anything is asked.
inline constexpr uint32_t kMaxTablePoints = 0x7FFFFFFF;

// Sends `num` points to a compare FIFO in frames of at most `frame` points, after the FIFO's
// state (`read_state(&count)`) said it has room. Every value is checked before the state is
// asked: `points_ok()` gives 2 for points a frame cannot carry (a NaN, an infinity, a value beyond
// an f32 field), and so does a num above kMaxTablePoints; nothing is sent then. A failing state
// read ends the call with its status, more points than the count give 2 (no frame is sent).
// `send(first, n)` sends points first .. first+n-1; the first failing frame ends the call (the
// earlier frames stay queued). num 0 sends no frame.
template <class ReadState, class SendFrame, class PointsOk>
uint16_t add_in_frames(uint32_t num, uint32_t frame, ReadState&& read_state, SendFrame&& send, PointsOk&& points_ok) {
    if (num > kMaxTablePoints || !points_ok()) return kBadArgument;
    int32_t count = 0;
    const uint16_t status = read_state(&count);
    if (status != kOk) return status;
    if (count < 0 || num > static_cast<uint32_t>(count)) return kBadArgument;
    for (uint32_t first = 0; first < num;) {
        const uint32_t n = std::min(frame, num - first);
        const uint16_t sent = send(first, n);
        if (sent != kOk) return sent;
        first += n;
    }
    return kOk;
}

// The mode byte and the room of a comparator FIFO, by the reads of its kind (1-D or 2-D); each
// output is stored only when the read succeeded (the log line shows it as the caller holds it).
using FifoModeRead = int32_t (*)(uint16_t connect_no, uint16_t hcmp, uint8_t* fifo_mode);
using FifoRoomRead = int32_t (*)(uint16_t connect_no, uint16_t hcmp, uint32_t* remained);
inline uint16_t read_fifo_mode(uint16_t c, FifoModeRead read, uint16_t hcmp, uint16_t* fifo_mode) {
    uint8_t value = 0;
    const uint16_t status = to_status(read(c, hcmp, &value));
    if (status == kOk && fifo_mode != nullptr) *fifo_mode = value;
    return status;
}
inline uint16_t read_fifo_room(uint16_t c, FifoRoomRead read, uint16_t hcmp, int32_t* remained) {
    uint32_t n = 0;
    const uint16_t status = to_status(read(c, hcmp, &n));
    // not sent: a count from the reply, handed to the caller as the header's signed value
    if (status == kOk && remained != nullptr) *remained = static_cast<int32_t>(n);
    return status;
}

}  // namespace mh::ctrlapi
