// Controller model: continuous lists, one per coordinate system. A list is opened on a set of
// axes and then takes segments and actions in every form a controller knows: lines and arcs in
// the milli, float8, float16 and double forms (which one by the persona's type id, bus kind and
// profile level, as the controller would), the changeable line, IO actions and waits (narrow
// and wide), dwells and single-axis elements, and the batches that carry them: the packed
// batch (799) and the host-FIFO batch (279). Everything lands in one queue per list, in a form
// that does not depend on how it arrived, so a test can compare routes.
//
// A started list works through its queue, one element per `segment_ms`; the current mark is
// that of the last finished element that carries one, the free space is the capacity less the
// elements not yet finished. Run state: 1 running, 2 paused, 4 stopped, 0 otherwise. Check done
// and the stops address the list by its coordinate system with bit 7 set (commands 3, 4, 5).
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "controller/axis_model.h"
#include "controller/controller_sim.h"

namespace mh::sim {

inline constexpr uint8_t kListStateIdle = 0;
inline constexpr uint8_t kListStateRunning = 1;
inline constexpr uint8_t kListStatePaused = 2;
inline constexpr uint8_t kListStateStopped = 4;

struct ListElement {
    enum class Kind : uint8_t { kLine, kArc, kIoAction, kWait, kDelay, kAxisMove, kOther, kPwmAction, kPwmOutput };
    Kind kind = Kind::kOther;
    uint16_t source = 0;  // command id it came with (799 and 279 for the batches)
    uint8_t crd = 0;
    std::vector<uint8_t> axes;
    std::vector<double> a;  // line and arc targets, axis-move distance
    std::vector<double> b;  // arc centre, middle point or target again (as many as were sent)
    double s = 0.0;         // arc radius or angle
    uint8_t code = 0;       // arc kind, IO or PWM action kind
    uint8_t posi_mode = 0;
    uint8_t direction = 0;
    int32_t circle = 0;
    uint32_t bitno = 0;  // IO bit or PWM number
    uint8_t on_off = 0;
    double value = 0.0;   // IO action value, PWM duty
    int32_t time_ms = 0;  // IO time, wait time-out, dwell
    std::optional<int32_t> mark;
};

class ControllerListModel {
public:
    ControllerListModel(ControllerSim& sim, ControllerAxisModel& axes);

    // Places a list holds (167 answers this less what is not yet finished); 1000 unless changed.
    void set_capacity(int32_t places);
    // Time one element takes once the list runs (ms); 2 unless changed.
    void set_segment_ms(uint32_t ms);

    bool open(uint8_t crd) const;
    std::vector<uint8_t> list_axes(uint8_t crd) const;
    std::vector<ListElement> elements(uint8_t crd) const;
    uint8_t run_state(uint8_t crd) const;
    // Requests refused because their length does not fit their form.
    size_t malformed() const;

private:
    struct State;
    std::shared_ptr<State> state_;
};

}  // namespace mh::sim
