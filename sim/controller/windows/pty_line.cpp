#include "controller/sim_line.h"

namespace mh::sim::detail {

// Windows has no pseudo terminals: a serial road runs over a real (or emulated) COM port.
std::unique_ptr<SimLine> open_pty_line(std::string* device) {
    if (device) device->clear();
    return nullptr;
}

}  // namespace mh::sim::detail
