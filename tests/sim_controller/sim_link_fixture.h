// A simulated controller on this process's loopback address, reached through a raw link
// (opened without the probe, so nothing but the test's own requests reaches the models), and
// the little-endian pieces hand-made requests are built from.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <vector>

#include "controller/personas.h"
#include "controller_commands/generic.h"
#include "link/connect.h"
#include "support/test_env.h"

namespace mh::test {

using SimBytes = std::vector<uint8_t>;

// `v` as n little-endian bytes.
inline SimBytes le(uint64_t v, size_t n) {
    SimBytes b;
    for (size_t i = 0; i < n; ++i) b.push_back(static_cast<uint8_t>(v >> (8 * i)));
    return b;
}

inline SimBytes cat(std::initializer_list<SimBytes> parts) {
    SimBytes out;
    for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

class SimLinkTest : public testing::Test {
protected:
    static constexpr uint16_t kConn = 6;
    void SetUp() override {
        ASSERT_TRUE(ctl.sim.listen_tcp(loopback_ip(), sim::kControllerPort));
        ASSERT_EQ(link::ModbusMConnect_OpenController(0x82, loopback_ip().c_str(), 0, 0, 0, 0, kConn), 0);
    }
    void TearDown() override {
        link::ModbusMConnect_CloseByNo(kConn);
        ctl.sim.stop();
    }
    // The controller's result of one request.
    int32_t send(uint16_t cmd, const SimBytes& args) {
        return ctrlcmd::QXTOB_System_SendCmdBytes(kConn, cmd, args.data(), static_cast<uint32_t>(args.size()));
    }

    sim::SimulatedController ctl;
};

}  // namespace mh::test
