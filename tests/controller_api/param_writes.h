// The parameter writes (command 2) a simulated controller received, as short texts.
#pragma once

#include <string>
#include <vector>

#include "road_fixture.h"

namespace roadtest {

// "id/index=value": a 4-byte value as a signed 32-bit number, an 8-byte one as a signed 64-bit
// number followed by "L".
inline std::vector<std::string> param_writes(const mh::sim::ControllerSim& sim) {
    std::vector<std::string> out;
    for (auto& r : requests(sim)) {
        if (r.function() != 70 || r.cmd_id() != 2) continue;
        const auto a = r.args();
        int64_t v = 0;
        const size_t width = a.size() > 4 ? a.size() - 4 : 0;
        for (size_t i = 0; i < width && i < 8; ++i) v |= static_cast<int64_t>(a[4 + i]) << (8 * i);
        if (width == 4) v = static_cast<int32_t>(v);
        out.push_back(std::to_string(le16(a, 0)) + "/" + std::to_string(le16(a, 2)) + "=" + std::to_string(v) +
                      (width == 8 ? "L" : ""));
    }
    return out;
}

}  // namespace roadtest
