// Host TCP sockets on this process's loopback address: the server hands back the client it
// accepted, data travels both ways, a closed or vanished peer, handles the library did not open,
// a close that wakes a blocked receive, the limit of open sockets and what a failed connect leaves.
#include <gtest/gtest.h>

#if !defined(_WIN32)
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>
#endif

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <future>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "motionhost/tob.h"
#include "platform/net.h"
#include "support/process_env.h"
#include "support/test_env.h"

namespace {
namespace MH_TEST_UNIT {  // this file's own, also in a unity build

const char* ip() { return mh::test::loopback_ip().c_str(); }

// A port nobody listens on right now.
uint16_t free_port() {
    mh::platform::SocketHandle s = mh::platform::tcp_listen(ip(), 0, 1);
    const uint16_t port = mh::platform::socket_local_port(s);
    mh::platform::socket_close(s);
    return port;
}

// The process's open descriptors, counted on Linux; elsewhere 0, and the counts compare equal.
size_t open_descriptors() {
    size_t n = 0;
#if !defined(_WIN32)
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator("/proc/self/fd")) ++n;
#endif
    return n;
}

struct Pair {
    int32_t server_status = -1;
    int32_t server = -1;  // the server's socket of the accepted client
    int32_t client = -1;
};

// A server init on `port` and a client connecting to it.
Pair connect_pair(uint16_t port) {
    auto accepted = std::async(std::launch::async, [port] {
        int32_t s = -1;
        const int32_t r = tob_eth_server_init(port, &s);
        return std::pair{r, s};
    });
    Pair p;
    for (int i = 0; i < 2000 && tob_eth_client_init(ip(), port, &p.client) != 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    std::tie(p.server_status, p.server) = accepted.get();
    return p;
}

class HostSocketsTest : public testing::Test {
protected:
    static void SetUpTestSuite() { mh::test::set_env("MOTIONHOST_ETH_SERVER_ADDR", ip()); }

    void SetUp() override {
        port_ = free_port();
        pair_ = connect_pair(port_);
        ASSERT_EQ(pair_.server_status, 0);
        ASSERT_GE(pair_.client, 0);
    }
    void TearDown() override {
        tob_eth_close(pair_.server);
        tob_eth_close(pair_.client);
    }

    uint16_t port_ = 0;
    Pair pair_;
};

}  // namespace MH_TEST_UNIT
}  // namespace
namespace {
namespace MH_TEST_UNIT {  // this file's own, also in a unity build

TEST_F(HostSocketsTest, ServerReturnsTheClientsSocketAndListensNoMore) {
    EXPECT_NE(pair_.server, pair_.client);
    EXPECT_EQ(tob_eth_send(pair_.server, 2, "hi"), 2);
    char buf[8] = {};
    EXPECT_EQ(tob_eth_recv(pair_.client, sizeof buf, buf), 2);
    EXPECT_EQ(std::string(buf, 2), "hi");
    // The listener is gone once its client was accepted.
    int32_t second = -1;
    EXPECT_EQ(tob_eth_client_init(ip(), port_, &second), -1);
    EXPECT_EQ(second, -1);
}

TEST_F(HostSocketsTest, RoundTripAndClosedPeer) {
    const std::string text = "request 1";
    ASSERT_EQ(tob_eth_send(pair_.client, static_cast<int32_t>(text.size()), text.data()), 9);
    std::string got(64, '\0');
    const int32_t n = tob_eth_recv(pair_.server, 64, got.data());
    ASSERT_EQ(n, 9);
    EXPECT_EQ(got.substr(0, 9), text);
    ASSERT_EQ(tob_eth_send(pair_.server, 3, "ack"), 3);
    EXPECT_EQ(tob_eth_recv(pair_.client, 3, got.data()), 3);

    // The peer goes: a receive gives 0, sends end in -1 without a signal ending the process.
    ASSERT_EQ(tob_eth_close(pair_.server), 0);
    EXPECT_EQ(tob_eth_recv(pair_.client, 64, got.data()), 0);
    int32_t sent = 0;
    for (int i = 0; i < 100 && sent >= 0; ++i) sent = tob_eth_send(pair_.client, 4, "more");
    EXPECT_EQ(sent, -1);
}

#if !defined(_WIN32)
bool descriptor_open(int fd) { return ::fcntl(fd, F_GETFD) != -1; }

TEST_F(HostSocketsTest, HandlesTheLibraryDidNotOpenAreRefused) {
    int fds[2];
    ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM, 0, fds), 0);
    const int32_t closed = pair_.server;
    ASSERT_EQ(tob_eth_close(closed), 0);
    char buf[4] = {};
    for (const int32_t handle : {-1, fds[0], closed}) {
        SCOPED_TRACE(handle);
        EXPECT_EQ(tob_eth_send(handle, 1, "x"), -1);
        EXPECT_EQ(tob_eth_recv(handle, 4, buf), -1);
        EXPECT_EQ(tob_eth_close(handle), -1);
    }
    EXPECT_TRUE(descriptor_open(fds[0]));
    EXPECT_EQ(::recv(fds[1], buf, sizeof buf, MSG_DONTWAIT), -1);
    ::close(fds[0]);
    ::close(fds[1]);
}
#else
TEST_F(HostSocketsTest, HandlesTheLibraryDidNotOpenAreRefused) {
    // A listening socket of the test's own: the library neither uses nor closes it.
    mh::platform::SocketHandle own = mh::platform::tcp_listen(ip(), 0, 1);
    ASSERT_NE(own, mh::platform::kNoSocket);
    const int32_t closed = pair_.server;
    ASSERT_EQ(tob_eth_close(closed), 0);
    char buf[4] = {};
    for (const int32_t handle : {int32_t{-1}, static_cast<int32_t>(own), closed}) {
        SCOPED_TRACE(handle);
        EXPECT_EQ(tob_eth_send(handle, 1, "x"), -1);
        EXPECT_EQ(tob_eth_recv(handle, 4, buf), -1);
        EXPECT_EQ(tob_eth_close(handle), -1);
    }
    EXPECT_NE(mh::platform::socket_local_port(own), 0);
    mh::platform::socket_close(own);
}
#endif

TEST_F(HostSocketsTest, BadArgumentsGiveMinusOne) {
    char buf[4] = {};
    EXPECT_EQ(tob_eth_send(pair_.client, -1, "x"), -1);
    EXPECT_EQ(tob_eth_send(pair_.client, 1, nullptr), -1);
    EXPECT_EQ(tob_eth_recv(pair_.client, -1, buf), -1);
    EXPECT_EQ(tob_eth_recv(pair_.client, 4, nullptr), -1);
    EXPECT_EQ(tob_eth_client_init(nullptr, port_, &pair_.server), -1);
    EXPECT_EQ(tob_eth_client_init(ip(), port_, nullptr), -1);
    EXPECT_EQ(tob_eth_server_init(port_, nullptr), -1);
    int32_t s = 77;
    for (const char* bad : {"", "127.0.0", "127.0.0.1.2", "host", "300.0.0.1"}) {
        SCOPED_TRACE(bad);
        EXPECT_EQ(tob_eth_client_init(bad, port_, &s), -1);
        EXPECT_EQ(s, 77);
    }
    // The pair still works.
    EXPECT_EQ(tob_eth_send(pair_.client, 1, "z"), 1);
    EXPECT_EQ(tob_eth_recv(pair_.server, 4, buf), 1);
}

TEST_F(HostSocketsTest, CloseWakesABlockedReceive) {
    auto blocked = std::async(std::launch::async, [this] {
        char buf[8];
        return tob_eth_recv(pair_.client, sizeof buf, buf);
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    ASSERT_EQ(tob_eth_close(pair_.client), 0);
    EXPECT_LE(blocked.get(), 0);
    EXPECT_EQ(tob_eth_send(pair_.client, 1, "x"), -1);
}

TEST_F(HostSocketsTest, SixtyFifthSocketIsRefused) {
    mh::platform::SocketHandle listener = mh::platform::tcp_listen(ip(), 0, 128);
    ASSERT_NE(listener, mh::platform::kNoSocket);
    const uint16_t port = mh::platform::socket_local_port(listener);
    std::vector<int32_t> clients;
    for (int i = 0; i < 62; ++i) {  // with the fixture's two, 64 open
        int32_t s = -1;
        ASSERT_EQ(tob_eth_client_init(ip(), port, &s), 0);
        clients.push_back(s);
    }
    const size_t before = open_descriptors();
    int32_t s = -1;
    EXPECT_EQ(tob_eth_client_init(ip(), port, &s), -1);
    EXPECT_EQ(s, -1);
    EXPECT_EQ(tob_eth_server_init(free_port(), &s), -3);
    EXPECT_EQ(open_descriptors(), before);
    ASSERT_EQ(tob_eth_close(clients.back()), 0);
    EXPECT_EQ(tob_eth_client_init(ip(), port, &s), 0);
    clients.back() = s;
    for (const int32_t c : clients) EXPECT_EQ(tob_eth_close(c), 0);
    mh::platform::socket_close(listener);
}

TEST_F(HostSocketsTest, FailedConnectLeavesNoDescriptor) {
    const size_t before = open_descriptors();
    int32_t s = -1;
    EXPECT_EQ(tob_eth_client_init(ip(), free_port(), &s), -1);
    EXPECT_EQ(s, -1);
    EXPECT_EQ(open_descriptors(), before);
}

TEST_F(HostSocketsTest, ServerThatCannotListenOpensNothing) {
    const size_t before = open_descriptors();
    int32_t s = -1;
    for (const char* address : {"0.0.0.0.0", "192.0.2.1"}) {  // not an address; not one of this host's
        SCOPED_TRACE(address);
        mh::test::set_env("MOTIONHOST_ETH_SERVER_ADDR", address);
        EXPECT_EQ(tob_eth_server_init(port_, &s), -3);
        EXPECT_EQ(s, -1);
    }
    mh::test::set_env("MOTIONHOST_ETH_SERVER_ADDR", ip());
    EXPECT_EQ(open_descriptors(), before);
}
}  // namespace MH_TEST_UNIT
}  // namespace
