// Shared pieces of the controller command and interface tests: a simulated controller with its
// models on this process's loopback address, one open connection to it, and helpers that look
// at the requests it received.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <mutex>
#include <string>
#include <vector>

#include "controller/basic_store.h"
#include "controller/controller_sim.h"
#include "controller/identity.h"
#include "controller/param_store.h"
#include "controller/persistent_memory.h"
#include "link/connect.h"
#include "platform/debug_output.h"
#include "support/debug_capture.h"
#include "support/process_env.h"
#include "support/test_env.h"

namespace ctrltest {

using Bytes = std::vector<uint8_t>;

inline const char* ip() { return mh::test::loopback_ip().c_str(); }

// A payload as the controller received it, with the sequence word (set by the link) zeroed.
inline Bytes payload_without_seq(const mh::sim::Request& r) {
    Bytes p(r.payload().begin(), r.payload().end());
    if (p.size() >= 6) p[4] = p[5] = 0;
    return p;
}

// Function-70 requests other than the link's own heartbeat.
inline std::vector<mh::sim::Request> commands(const mh::sim::ControllerSim& sim) {
    std::vector<mh::sim::Request> out;
    for (auto& r : sim.requests())
        if (r.function() != 70 || r.cmd_id() != 0) out.push_back(r);
    return out;
}

inline Bytes le32(uint32_t v) {
    return {static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v >> 16),
            static_cast<uint8_t>(v >> 24)};
}
inline Bytes le64(uint64_t v) {
    Bytes b;
    for (int i = 0; i < 8; ++i) b.push_back(static_cast<uint8_t>(v >> (8 * i)));
    return b;
}
inline Bytes cat(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

// A whole RTU frame laid out by hand: id, function and data, then CRC-16/MODBUS (reflected
// polynomial 0xA001 from 0xFFFF, low byte first), or FF FF once the checked part passes 128 bytes.
inline Bytes rtu(Bytes body) {
    uint16_t crc = 0xFFFF;
    if (body.size() <= 128) {
        for (const uint8_t b : body) {
            crc ^= b;
            for (int k = 0; k < 8; ++k) crc = (crc & 1) ? static_cast<uint16_t>((crc >> 1) ^ 0xA001) : crc >> 1;
        }
    }
    body.push_back(static_cast<uint8_t>(crc));
    body.push_back(static_cast<uint8_t>(crc >> 8));
    return body;
}

// The debugger output, with the controller call-log lines picked out.
class DebugCapture : public mh::test::DebugCapture {
public:
    // Lines that begin with the call-log source path.
    std::vector<std::string> call_lines() const { return lines_starting_with("src\\tobxxx,L:"); }
};

// Strips "src\tobxxx,L:<n>," so a line can be compared without its line number.
inline std::string without_site(const std::string& line) {
    const auto first = line.find(",L:");
    if (first == std::string::npos) return line;
    const auto second = line.find(',', first + 3);
    return second == std::string::npos ? line : line.substr(second + 1);
}

// A controller on port 502 of this process's loopback address with its parameter, identity,
// BASIC and persistent-memory models, and connection kConn open to it over TCP.
class ControllerTest : public testing::Test {
protected:
    static constexpr uint16_t kConn = 3;

    void SetUp() override {
        ASSERT_TRUE(sim.listen_tcp(ip(), mh::sim::kControllerPort));
        ASSERT_EQ(mh::link::ModbusMConnect_OpenController(0x82, ip(), 0, 0, 0, 0, kConn), 0);
        sim.clear_requests();
    }
    void TearDown() override {
        for (uint16_t no = 0; no < mh::link::kMaxConnections; ++no) mh::link::ModbusMConnect_CloseByNo(no);
        sim.stop();
    }

    // Opens `no` over a pseudo terminal to the same simulator (serial link type 1). Where the
    // system has none (mh::test::have_pseudo_terminals), a test skips its serial part.
    void open_serial(uint16_t no, int com = 7) {
        const std::string path = sim.open_pty();
        ASSERT_FALSE(path.empty());
        mh::test::set_env("MOTIONHOST_COM" + std::to_string(com), path);
        const std::string name = "COM" + std::to_string(com);
        ASSERT_EQ(mh::link::ModbusMConnect_OpenController(0x81, name.c_str(), 115200, 8, 0, 0, no), 0);
    }

    mh::sim::ControllerSim sim;
    mh::sim::ControllerParamStore params{sim};
    mh::sim::IdentityModel identity{sim};
    mh::sim::BasicStore basic{sim};
    mh::sim::PersistentMemory persistent{sim};
};

}  // namespace ctrltest
