// A simulated controller with a persona on this process's loopback address, opened through the
// exported calls, and a readable trace of what it received.
#pragma once

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <functional>
#include <mutex>
#include <span>
#include <string>
#include <vector>

#include "controller/extension_model.h"
#include "controller/personas.h"
#include "controller_api/controller_info.h"
#include "controller_api/extension.h"
#include "link/connect.h"
#include "link/settings.h"
#include "motionhost/tob.h"
#include "platform/debug_output.h"
#include "support/debug_capture.h"
#include "support/test_env.h"

namespace roadtest {

using Bytes = std::vector<uint8_t>;
using mh::sim::Request;

inline const char* ip() { return mh::test::loopback_ip().c_str(); }

inline uint16_t le16(std::span<const uint8_t> b, size_t at) {
    return at + 2 <= b.size() ? static_cast<uint16_t>(b[at] | b[at + 1] << 8) : 0;
}
inline uint16_t be16(const std::vector<uint8_t>& f, size_t at) {
    return at + 2 <= f.size() ? static_cast<uint16_t>(f[at] << 8 | f[at + 1]) : 0;
}

// One request as a short text: "cmd 74", "cmd 76(255)", "param 70/0", "var g_Version",
// "read 0x1" (holding registers), "write 1x4", "coils 1000x32".
inline std::string describe(const Request& r) {
    const auto args = r.args();
    switch (r.function()) {
        case 70: {
            const uint16_t cmd = r.cmd_id();
            if (cmd == 76) return "cmd 76(" + std::to_string(args.empty() ? 0 : args[0]) + ")";
            if (cmd == 1) return "param " + std::to_string(le16(args, 0)) + "/" + std::to_string(le16(args, 2));
            if (cmd == 335) return "var " + std::string(std::string(args.begin(), args.end()).c_str());
            return "cmd " + std::to_string(cmd);
        }
        case 1: return "coils " + std::to_string(be16(r.frame, 2)) + "x" + std::to_string(be16(r.frame, 4));
        case 3: return "read " + std::to_string(be16(r.frame, 2)) + "x" + std::to_string(be16(r.frame, 4));
        case 6: return "write " + std::to_string(be16(r.frame, 2)) + "x1";
        case 16: return "write " + std::to_string(be16(r.frame, 2)) + "x" + std::to_string(be16(r.frame, 4));
        default: return "function " + std::to_string(r.function());
    }
}

// Every request but the link's heartbeat.
inline std::vector<Request> requests(const mh::sim::ControllerSim& sim) {
    std::vector<Request> out;
    for (auto& r : sim.requests())
        if (r.function() != 70 || r.cmd_id() != 0) out.push_back(r);
    return out;
}

inline std::vector<std::string> trace(const mh::sim::ControllerSim& sim) {
    std::vector<std::string> out;
    for (auto& r : requests(sim)) out.push_back(describe(r));
    return out;
}

// Function-70 command ids in order, heartbeats left out.
inline std::vector<uint16_t> command_ids(const mh::sim::ControllerSim& sim) {
    std::vector<uint16_t> out;
    for (auto& r : requests(sim))
        if (r.function() == 70) out.push_back(r.cmd_id());
    return out;
}

// The arguments of the last function-70 request with this id.
inline Bytes last_args(const mh::sim::ControllerSim& sim, uint16_t cmd) {
    const auto rs = sim.requests_for(cmd);
    if (rs.empty()) return {};
    const auto a = rs.back().args();
    return Bytes(a.begin(), a.end());
}

inline Bytes le(uint64_t v, size_t n) {
    Bytes b;
    for (size_t i = 0; i < n; ++i) b.push_back(static_cast<uint8_t>(v >> (8 * i)));
    return b;
}
inline Bytes f64le(double v) { return le(std::bit_cast<uint64_t>(v), 8); }
inline Bytes cat(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

// One row of a table of replies laid out by hand: the command answered, its reply data and the
// status the call must give.
struct ReplyCase {
    const char* name;
    uint16_t cmd;
    Bytes data;
    uint16_t status;
};

// The debugger output, with the controller call-log lines picked out.
class DebugCapture : public mh::test::DebugCapture {
public:
    // Call-log lines without the source path and line number.
    std::vector<std::string> calls() const {
        std::vector<std::string> out;
        for (const auto& l : lines_starting_with("src\\tobxxx,L:")) out.push_back(l.substr(l.find(',', 13) + 1));
        return out;
    }
};

// Makes `call` with every call logged and checks its status, its call line and `items` item lines
// numbered from 0 (each call's arrays hold axis 0 first).
inline void expect_item_lines(const std::string& name, uint16_t status, size_t items,
                              const std::function<uint16_t()>& call) {
    DebugCapture capture;
    mh::link::g_nCtrlLogMode = 1;
    const uint16_t got = call();
    mh::link::g_nCtrlLogMode = mh::link::kCtrlLogFailures;
    EXPECT_EQ(got, status);
    const auto lines = capture.calls();
    ASSERT_EQ(lines.size(), 1 + items);
    EXPECT_TRUE(lines[0].starts_with(name + ":ConnectNo:")) << lines[0];
    EXPECT_TRUE(lines[0].ends_with(",return:" + std::to_string(status) + "\r\n")) << lines[0];
    for (size_t i = 1; i < lines.size(); ++i)
        EXPECT_TRUE(lines[i].starts_with(name + ":i:" + std::to_string(i - 1) + ",AxisList[i]:0,")) << lines[i];
}

// Connection kConn to a simulated controller listening on this process's loopback address.
class RoadTest : public testing::Test {
protected:
    static constexpr uint16_t kConn = 5;

    void SetUp() override {
        ASSERT_TRUE(ctl.sim.listen_tcp(ip(), mh::sim::kControllerPort));
        mh::link::g_nCtrlLogMode = mh::link::kCtrlLogFailures;
    }
    void TearDown() override {
        for (uint16_t no = 0; no < mh::link::kMaxConnections; ++no) {
            if (mh::ctrlapi::controller_info(no).m_byConnectType != 0) tob_board_close(no);
            mh::link::ModbusMConnect_CloseByNo(no);
        }
        mh::ctrlcmd::ext_reset_register_map();
        mh::ctrlcmd::ext_set_mailbox_timeout_ms(mh::ctrlcmd::kExtMailboxTimeoutDefaultMs);
        ctl.sim.stop();
    }

    // Opens kConn over TCP as `profile` (with every probe) and forgets what the open sent.
    void open(const mh::sim::ControllerProfile& profile = mh::sim::personas::standalone(), uint16_t flags = 2) {
        ctl.apply(profile);
        ASSERT_EQ(tob_board_init(kConn, flags, ip(), 0), 0);
        ctl.sim.clear_requests();
    }

    mh::ctrlapi::ControllerInfo& info() { return mh::ctrlapi::controller_info(kConn); }

    mh::sim::SimulatedController ctl;
};

}  // namespace roadtest
