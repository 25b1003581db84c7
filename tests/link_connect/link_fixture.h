// Shared pieces of the connection tests: a controller simulator on this process's loopback
// address, requests built as the encoders build them, and a look into the diagnostic log.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <initializer_list>
#include <sstream>
#include <string>
#include <vector>

#include "controller/controller_sim.h"
#include "link/connect.h"
#include "link/status.h"
#include "support/test_env.h"

namespace linktest {

using Bytes = std::vector<uint8_t>;
namespace st = mh::link::status;

inline mh::link::NetCommand command(uint16_t id, std::initializer_list<uint8_t> args = {}) {
    mh::link::NetCommand c{};
    c.m_wNetLength = static_cast<uint16_t>(mh::link::kNetHeaderLength + args.size());
    c.m_wNetCmdId = id;
    size_t i = 0;
    for (uint8_t a : args) c.m_abyNetArgs[i++] = a;
    return c;
}

inline mh::link::ModbusMConnect& record(uint16_t no) { return mh::link::g_aModbusMConnect[no]; }

inline std::string diag_log() {
    std::ifstream in(mh::test::drive_c() + "/KARxFEXx.txt", std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// A simulated controller on port 502 of this process's loopback address; every record is
// closed after each test.
class LinkTest : public testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(sim.listen_tcp(ip(), mh::sim::kControllerPort)); }
    void TearDown() override {
        for (uint16_t no = 0; no < mh::link::kMaxConnections; ++no) mh::link::ModbusMConnect_CloseByNo(no);
    }

    static const char* ip() { return mh::test::loopback_ip().c_str(); }
    static uint16_t open_tcp(uint16_t no, uint32_t flags = mh::link::kLinkTypeTcp) {
        return mh::link::ModbusMConnect_OpenController(flags, ip(), 0, 0, 0, 0, no);
    }

    mh::sim::ControllerSim sim;
};

}  // namespace linktest
