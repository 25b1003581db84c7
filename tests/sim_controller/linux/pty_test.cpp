// The simulator's serial line and the null-modem pair, on pseudo terminals.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <unistd.h>

#include <memory>
#include <string>
#include <vector>

#include "controller/controller_sim.h"
#include "sim_controller/raw_peer.h"

namespace {
namespace MH_TEST_UNIT {  // this file's own, also in a unity build

using mh::sim::ControllerSim;
using mh::test::net_command;
using mh::test::net_reply;
using mh::test::RawPeer;
using Bytes = std::vector<uint8_t>;

// A terminal device opened by path, read and written as it is.
class DeviceStream final : public RawPeer::Stream {
public:
    // O_NOCTTY keeps the device from becoming the test process's controlling terminal. A failed
    // open leaves -1, which is_open() reports.
    explicit DeviceStream(const std::string& path) : fd_(::open(path.c_str(), O_RDWR | O_NOCTTY)) {}
    ~DeviceStream() override {
        if (fd_ >= 0) ::close(fd_);
    }
    bool is_open() const { return fd_ >= 0; }
    // A partial write counts as a failure, since the interface promises all n bytes.
    bool write(const uint8_t* data, size_t n) override { return ::write(fd_, data, n) == static_cast<ssize_t>(n); }
    int32_t read(uint8_t* buf, size_t cap, uint32_t ms) override {
        pollfd p{fd_, POLLIN, 0};
        // A poll error is reported as 0, just like a timeout; only a failed or empty read after
        // poll has signalled gives -1.
        if (::poll(&p, 1, static_cast<int>(ms)) <= 0) return 0;
        const ssize_t r = ::read(fd_, buf, cap);
        return r > 0 ? static_cast<int32_t>(r) : -1;
    }

private:
    int fd_;
};

RawPeer device_peer(const std::string& path) { return RawPeer(std::make_unique<DeviceStream>(path)); }

TEST(SimPty, ServesFramesOnAPseudoTerminal) {
    ControllerSim sim;
    const std::string path = sim.open_pty();
    ASSERT_FALSE(path.empty());
    auto device = std::make_unique<DeviceStream>(path);
    // Checked before the peer takes ownership, because RawPeer offers no way to ask whether its
    // stream is open.
    ASSERT_TRUE(device->is_open());
    RawPeer peer(std::move(device));
    peer.send(net_command(76, 3, {0}));
    EXPECT_EQ(peer.read(15), net_reply(76, 3, 0, {6}));
}

TEST(SimPty, PairJoinsTwoDevices) {
    // Declared before the peers, so it is destroyed after they have closed their devices.
    mh::sim::PtyPair pair;
    ASSERT_TRUE(pair.ok());
    RawPeer a = device_peer(pair.path_a());
    RawPeer b = device_peer(pair.path_b());
    // Bytes 3 and 4 are the usual interrupt and end-of-file characters of a terminal, so they
    // arrive only if both lines pass bytes through unprocessed.
    a.send({1, 2, 3});
    EXPECT_EQ(b.read(3), (Bytes{1, 2, 3}));
    b.send({4, 5});
    EXPECT_EQ(a.read(2), (Bytes{4, 5}));
}

}  // namespace MH_TEST_UNIT
}  // namespace
