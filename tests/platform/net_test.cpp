/*
 * Tests the platform's socket, ICMP and wait functions with real sockets on the loopback address.
 * Most stream tests build a Pair, which listens, connects and accepts on one thread and closes its
 * sockets when the test ends. The checks share one scheme: a stream receive gives a byte count, 0
 * at end of stream, -2 on time-out and -1 on error, while the waits give 1 when something is
 * ready, 0 on time-out and -1 without a socket. Calls that block without limit run in helper
 * threads, joined before the locals they capture go away.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <thread>
#include <vector>

#include "platform/clock.h"
#include "platform/net.h"
#include "platform/process.h"
#include "support/test_env.h"

namespace {
namespace MH_TEST_UNIT {  // this file's own, also in a unity build

using namespace mh::platform;

}  // namespace MH_TEST_UNIT
}  // namespace
namespace {
namespace MH_TEST_UNIT {  // this file's own, also in a unity build

const char* ip() { return mh::test::loopback_ip().c_str(); }

// A connected pair through a loopback listener.
struct Pair {
    SocketHandle listener = kNoSocket;
    SocketHandle client = kNoSocket;
    SocketHandle server = kNoSocket;
    std::string peer;

    Pair() {
        // Port 0 lets the system choose a free port, which socket_local_port reads back for the
        // connect below.
        listener = tcp_listen(ip(), 0, 4);
        EXPECT_NE(listener, kNoSocket);
        // Starts as a failure, so the check for none proves that tcp_connect wrote it.
        OsError err = OsError::other;
        client = tcp_connect(ip(), socket_local_port(listener), 5000, &err);
        EXPECT_NE(client, kNoSocket);
        EXPECT_EQ(err, OsError::none);
        // Accepting after the connect on the same thread works because the system completes the
        // handshake into the listener's queue.
        server = tcp_accept(listener, 5000, &peer);
        EXPECT_NE(server, kNoSocket);
    }
    ~Pair() {
        socket_close(client);
        socket_close(server);
        socket_close(listener);
    }
};

}  // namespace MH_TEST_UNIT
}  // namespace
namespace {
namespace MH_TEST_UNIT {  // this file's own, also in a unity build

TEST(Ipv4, ParseTable) {
    struct Case {
        const char* text;
        bool ok;
        uint32_t value;
    } cases[] = {
        {"192.168.0.11", true, 0xC0A8000Bu},
        {"127.0.0.1", true, 0x7F000001u},
        {"0.0.0.0", true, 0},
        {"255.255.255.255", true, 0xFFFFFFFFu},
        {"256.0.0.1", false, 0},
        {"1.2.3", false, 0},
        {"1.2.3.4.5", false, 0},
        {"1.2.3.4 ", false, 0},
        {" 1.2.3.4", false, 0},
        {"1..3.4", false, 0},
        {"a.b.c.d", false, 0},
        {"0001.2.3.4", false, 0},
        {"", false, 0},
        {"-1.2.3.4", false, 0},
    };
    for (const Case& c : cases) {
        uint32_t v = 0;
        EXPECT_EQ(parse_ipv4(c.text, &v), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(v, c.value) << c.text;
        }
    }
    EXPECT_FALSE(parse_ipv4(nullptr, nullptr));
}

TEST(TcpConnect, RefusedFailsAtOnce) {
    SocketHandle l = tcp_listen(ip(), 0, 1);
    ASSERT_NE(l, kNoSocket);
    // The port must be read while the listener is open; closing then leaves a port number with
    // nobody listening. The close also resets the handle to kNoSocket.
    const uint16_t port = socket_local_port(l);
    socket_close(l);
    EXPECT_EQ(l, kNoSocket);
    OsError err = OsError::none;
    // A generous time-out: the refusal must end the wait, not the clock.
    EXPECT_EQ(tcp_connect(ip(), port, 60000, &err), kNoSocket);
    EXPECT_EQ(err, OsError::refused);
}

TEST(TcpConnect, SilentPeerFailsWithTimeOut) {
    // A listener that never accepts and has a full queue drops further handshakes.
    SocketHandle l = tcp_listen(ip(), 0, 0);
    ASSERT_NE(l, kNoSocket);
    const uint16_t port = socket_local_port(l);
    std::vector<SocketHandle> filled;
    OsError err = OsError::none;
    // Early connects may still fit in the queue, so it is filled until one fails. Fewer than 16
    // stored sockets proves that a connect failed, and err then belongs to that last attempt.
    for (int i = 0; i < 16; ++i) {
        SocketHandle s = tcp_connect(ip(), port, 300, &err);
        if (s == kNoSocket) break;
        filled.push_back(s);
    }
    EXPECT_LT(filled.size(), 16u);
    EXPECT_EQ(err, OsError::timed_out);
    for (SocketHandle& s : filled) socket_close(s);
    socket_close(l);
}

TEST(TcpConnect, BadAddress) {
    OsError err = OsError::none;
    EXPECT_EQ(tcp_connect("300.1.2.3", 502, 100, &err), kNoSocket);
    EXPECT_EQ(err, OsError::bad_address);
    EXPECT_EQ(tcp_connect(nullptr, 502, 100, nullptr), kNoSocket);
}

TEST(Socket, SendReceiveRoundTrip) {
    Pair p;
    EXPECT_EQ(p.peer.rfind("127.", 0), 0u) << p.peer;
    const uint8_t frame[] = {0x08, 0x03, 0x00, 0x00, 0x00, 0x0A, 0xC5, 0xCD};
    EXPECT_EQ(socket_send(p.client, frame, sizeof frame), 8);
    EXPECT_EQ(socket_wait_readable(p.server, 5000), 1);
    uint8_t buf[64] = {};
    size_t got = 0;
    // TCP keeps no message borders, so one receive may return only part of the 8 bytes; each
    // further part is stored behind what has already arrived.
    while (got < sizeof frame) {
        const int32_t n = socket_recv(p.server, buf + got, sizeof buf - got);
        ASSERT_GT(n, 0);
        got += static_cast<size_t>(n);
    }
    EXPECT_EQ(std::memcmp(buf, frame, sizeof frame), 0);

    std::vector<uint8_t> big(1 << 20, 0x5A);  // larger than the socket buffers: sent in parts
    // The reader must run beside the send: with nobody emptying the client's side, the blocking
    // send below could not finish.
    std::thread reader([&] {
        std::vector<uint8_t> in(big.size());
        size_t total = 0;
        while (total < in.size()) {
            const int32_t n = socket_recv(p.client, in.data() + total, in.size() - total);
            if (n <= 0) break;
            total += static_cast<size_t>(n);
        }
        EXPECT_EQ(total, big.size());
        EXPECT_EQ(in, big);
    });
    EXPECT_EQ(socket_send(p.server, big.data(), big.size()), static_cast<int32_t>(big.size()));
    reader.join();
}

TEST(Socket, ReceiveTimeOutAndWaits) {
    Pair p;
    EXPECT_EQ(socket_wait_readable(p.client, 20), 0);
    // The last argument limits receiving: 30 ms here, after which the empty socket gives -2. A
    // zero-length read or a missing socket gives -1 instead.
    ASSERT_TRUE(set_socket_timeouts(p.client, 0, 30));
    uint8_t b;
    EXPECT_EQ(socket_recv(p.client, &b, 1), -2);
    EXPECT_EQ(socket_recv(p.client, &b, 0), -1);
    EXPECT_EQ(socket_recv(kNoSocket, &b, 1), -1);
    EXPECT_FALSE(set_socket_timeouts(kNoSocket, 10, 10));
    EXPECT_EQ(socket_wait_readable(kNoSocket, 10), -1);
}

TEST(Socket, PeerCloseReadsZeroAndSendsFailWithoutSignal) {
    Pair p;
    socket_close(p.server);
    // A closed peer makes the socket readable, and the receive then returns 0 for end of stream.
    EXPECT_EQ(socket_wait_readable(p.client, 5000), 1);
    uint8_t b;
    EXPECT_EQ(socket_recv(p.client, &b, 1), 0);
    // The first send may still be accepted locally; the peer's reset makes a later one fail.
    int32_t r = 0;
    // Tries for about half a second at most, 50 sends with 10 ms between them, and stops at the
    // first failure.
    for (int i = 0; i < 50 && r >= 0; ++i) {
        r = socket_send(p.client, "x", 1);
        if (r >= 0) sleep_ms(10);
    }
    EXPECT_EQ(r, -1);
}

TEST(Socket, ShutdownWakesABlockedReceiver) {
    Pair p;
    // 99 is none of the expected results, so the final checks show that both calls really
    // returned.
    std::atomic<int32_t> result{99};
    std::atomic<int32_t> waited{99};
    std::thread waiter([&] { waited = socket_wait_readable(p.client, 0xFFFFFFFFu); });
    std::thread receiver([&] {
        uint8_t b;
        result = socket_recv(p.client, &b, 1);
    });
    sleep_ms(50);
    // Shutdown ends both waits but leaves the handle open while two threads still use it; the Pair
    // closes it after the joins.
    socket_shutdown(p.client);
    receiver.join();
    waiter.join();
    EXPECT_EQ(result.load(), 0);
    EXPECT_EQ(waited.load(), 1);
}

TEST(Accept, TimesOutAndShutdownWakesIt) {
    SocketHandle l = tcp_listen(ip(), 0, 1);
    ASSERT_NE(l, kNoSocket);
    EXPECT_EQ(tcp_accept(l, 20, nullptr), kNoSocket);
    std::atomic<SocketHandle> accepted{0};
    std::thread t([&] { accepted = tcp_accept(l, 0xFFFFFFFFu, nullptr); });
    sleep_ms(50);
    socket_shutdown(l);
    t.join();
    EXPECT_EQ(accepted.load(), kNoSocket);
    socket_close(l);
    EXPECT_EQ(tcp_listen("1.2.3.999", 0, 1), kNoSocket);
}

TEST(Icmp, EchoOnLoopback) {
    SocketHandle s = icmp_open();
    if (s == kNoSocket) GTEST_SKIP() << "no ICMP socket for this user";
    // 8 header bytes, 4 zero bytes and 32 filler bytes make 44. Type 8 with code 0 is an echo
    // request.
    uint8_t req[44] = {8, 0, 0, 0};
    const uint16_t id = static_cast<uint16_t>(current_process_id());
    req[4] = static_cast<uint8_t>(id);
    req[5] = static_cast<uint8_t>(id >> 8);
    std::memset(req + 12, 0x45, 32);
    // The checksum adds big-endian 16-bit words while its own field is still zero, folds the
    // carries back in and stores the complement. With an id of 0 the sum is 0x45C50, folded to
    // 0x5C54, so bytes 2 and 3 become A3 and AB.
    uint32_t sum = 0;
    for (size_t i = 0; i < sizeof req; i += 2) sum += static_cast<uint32_t>(req[i] << 8 | req[i + 1]);
    while (sum >> 16) sum = (sum & 0xFFFF) + (sum >> 16);
    req[2] = static_cast<uint8_t>(~sum >> 8);
    req[3] = static_cast<uint8_t>(~sum);
    ASSERT_TRUE(icmp_send_to(s, ip(), req, sizeof req));
    EXPECT_FALSE(icmp_send_to(s, "bad", req, sizeof req));

    bool matched = false;
    // Replies meant for other processes can arrive here too, so up to 20 packets are read until
    // the id and the sender match.
    for (int tries = 0; tries < 20 && !matched; ++tries) {
        uint8_t buf[1024];
        std::string from;
        const int32_t n = icmp_recv(s, buf, sizeof buf, 5000, &from);
        ASSERT_GT(n, 0);
        // 20 bytes of IPv4 header plus 8 of ICMP header: the type is at offset 20 and the id at 24
        // and 25.
        ASSERT_GE(n, 28);
        EXPECT_EQ(buf[0] >> 4, 4);  // IPv4 header in front
        EXPECT_EQ(buf[20], 0);      // only echo replies arrive
        matched = buf[24] == req[4] && buf[25] == req[5] && from == mh::test::loopback_ip();
    }
    EXPECT_TRUE(matched);
    socket_close(s);
}

TEST(Icmp, ReceiveTimesOut) {
    SocketHandle s = icmp_open();
    if (s == kNoSocket) GTEST_SKIP() << "no ICMP socket for this user";
    uint8_t buf[64];
    // Echo replies of other processes may arrive; a quiet moment must give 0 eventually.
    int32_t n = 1;
    // Stops at the first result that is not a packet; the check after it then tells a time-out, 0,
    // from an error.
    for (int i = 0; i < 50 && n > 0; ++i) n = icmp_recv(s, buf, sizeof buf, 10, nullptr);
    EXPECT_EQ(n, 0);
    socket_close(s);
}

TEST(Socket, SendWithinGivesUpOnAPeerThatNeverReads) {
    Pair p;
    std::vector<uint8_t> big(8 << 20, 0x11);  // more than both socket buffers hold
    const uint32_t start = tick_count();
    EXPECT_EQ(socket_send_within(p.server, big.data(), big.size(), 300), -1);
    const uint32_t spent = ticks_since(start);
    // The lower bound sits below the 300 ms limit to leave room for coarse ticks.
    EXPECT_GE(spent, 250u);
    EXPECT_LT(spent, 3000u) << "bounded by the whole send, not per part";
    const uint8_t small[] = {1, 2, 3};
    // A fresh pair is needed because the first one's buffers are still full of unread data.
    Pair q;
    EXPECT_EQ(socket_send_within(q.server, small, sizeof small, 300), 3);
}

TEST(SocketWait, AnyOfSeveralAndTheWakeSignal) {
    Pair a;
    Pair b;
    WakeSignal wake;
    SocketWaitItem items[4];
    items[0].handle = wake.handle();
    items[1].handle = a.server;
    items[2].handle = kNoSocket;  // skipped
    items[3].handle = b.server;
    // The result counts the ready items, and no socket has data yet.
    EXPECT_EQ(socket_wait_any(items, 4, 50), 0);

    const uint8_t byte = 7;
    ASSERT_EQ(socket_send(b.client, &byte, 1), 1);
    EXPECT_EQ(socket_wait_any(items, 4, 5000), 1);
    EXPECT_FALSE(items[0].ready);
    EXPECT_FALSE(items[1].ready);
    EXPECT_FALSE(items[2].ready);
    EXPECT_TRUE(items[3].ready);
    uint8_t in = 0;
    // The byte must be taken out, or b.server would stay ready and end the next wait before the
    // wake signal does.
    ASSERT_EQ(socket_recv(b.server, &in, 1), 1);

    std::thread waker([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        wake.signal();
    });
    EXPECT_EQ(socket_wait_any(items, 4, 0xFFFFFFFFu), 1);  // no limit
    waker.join();
    EXPECT_TRUE(items[0].ready);
    wake.drain();
    EXPECT_EQ(socket_wait_any(items, 4, 20), 0) << "drained";

    // The close resets a.client, so the Pair's destructor does not close the same socket twice.
    socket_close(a.client);  // a closed peer counts as ready
    EXPECT_EQ(socket_wait_any(items, 4, 5000), 1);
    EXPECT_TRUE(items[1].ready);
}

TEST(Listen, FailuresNameTheirCause) {
    OsError err = OsError::none;
    SocketHandle first = tcp_listen(ip(), 0, 1, &err);
    ASSERT_NE(first, kNoSocket);
    EXPECT_EQ(err, OsError::none);
    // The first listener is still open, so its port is taken. Each expected cause differs from the
    // one before it, so a stale err cannot pass.
    SocketHandle second = tcp_listen(ip(), socket_local_port(first), 1, &err);
    EXPECT_EQ(second, kNoSocket);
    EXPECT_EQ(err, OsError::in_use);
    EXPECT_EQ(tcp_listen("300.1.1.1", 0, 1, &err), kNoSocket);
    EXPECT_EQ(err, OsError::bad_address);
    socket_close(first);
}
}  // namespace MH_TEST_UNIT
}  // namespace
