// The controller simulator is the peer of every link test, so its wire behaviour is pinned down
// here with a plain socket client that knows nothing of the library.
#include <gtest/gtest.h>

#include <vector>

#include "controller/controller_sim.h"
#include "link/crc.h"
#include "raw_peer.h"
#include "support/test_env.h"

using mh::sim::ControllerSim;
using mh::sim::Fault;
using mh::sim::Reply;
using mh::sim::rtu_frame;
using Bytes = std::vector<uint8_t>;

namespace {
namespace MH_TEST_UNIT {  // this file's own, also in a unity build

using mh::test::net_command;
using mh::test::net_reply;
using mh::test::RawPeer;

// GoogleTest builds a new fixture for each test, so scripts, registers, counters and connections
// never carry over from one test to the next.
class SimTcp : public testing::Test {
protected:
    // Port 0 lets the system pick a free port, which the tests read back with tcp_port(). If
    // listening fails, the fatal assertion keeps the test body from running.
    void SetUp() override { ASSERT_TRUE(sim.listen_tcp(mh::test::loopback_ip(), 0)); }
    ControllerSim sim;
};

}  // namespace MH_TEST_UNIT
}  // namespace
namespace {
namespace MH_TEST_UNIT {  // this file's own, also in a unity build

TEST(SimFrames, RtuFrameCarriesCrcLowByteFirstAndFfFfPast128) {
    // The expected frame is the id, function 70 (0x46), six body bytes and CRC 0x0F66, sent as 66
    // 0F.
    EXPECT_EQ(rtu_frame(8, 70, Bytes{6, 0, 0, 0, 0, 0}), (Bytes{8, 0x46, 6, 0, 0, 0, 0, 0, 0x66, 0x0F}));
    const Bytes long_body(127, 0x11);  // 129 checked bytes
    const Bytes f = rtu_frame(8, 70, long_body);
    EXPECT_EQ(f[f.size() - 2], 0xFF);
    EXPECT_EQ(f[f.size() - 1], 0xFF);
}

TEST_F(SimTcp, AnswersProbeAndHeartbeatAndRecordsThem) {
    RawPeer peer = RawPeer::tcp(sim.tcp_port());
    peer.send(net_command(76, 0x1234, {0}));
    // A reply without data takes 14 bytes: id and function, a 10-byte header and two CRC bytes.
    // One data byte makes 15, and the lengths passed to read() below follow the same sum.
    EXPECT_EQ(peer.read(15), net_reply(76, 0x1234, 0, {6}));
    peer.send(net_command(76, 1, {255}));
    EXPECT_EQ(peer.read(15), net_reply(76, 1, 0, {0}));
    peer.send(net_command(0, 0));
    EXPECT_EQ(peer.read(14), net_reply(0, 0, 0));

    ASSERT_TRUE(sim.wait_requests(3, 1000));
    const auto reqs = sim.requests();
    EXPECT_EQ(reqs[0].frame, net_command(76, 0x1234, {0}));
    EXPECT_EQ(reqs[0].cmd_id(), 76);
    EXPECT_EQ(reqs[0].seq(), 0x1234);
    EXPECT_EQ(Bytes(reqs[0].args().begin(), reqs[0].args().end()), Bytes{0});
    EXPECT_EQ(sim.count_for(0), 1u);
}

TEST_F(SimTcp, ScriptsWinOverHandlersAndAreUsedOnce) {
    // The handler reads args()[0] unchecked, so each request for 300 in this test has to carry an
    // argument.
    sim.on_command(300, [](const mh::sim::Request& r) { return Reply::ok({r.args()[0], 0xAA}); });
    sim.script(300, Reply::status(17));
    RawPeer peer = RawPeer::tcp(sim.tcp_port());
    peer.send(net_command(300, 1, {5}));
    EXPECT_EQ(peer.read(14), net_reply(300, 1, 17));
    // The script was used up by the first request, so the same command now reaches the handler,
    // which echoes 5 and adds 0xAA.
    peer.send(net_command(300, 2, {5}));
    EXPECT_EQ(peer.read(16), net_reply(300, 2, 0, {5, 0xAA}));
    // Command 301 has neither a script nor a handler, so the default result answers it.
    sim.set_default_result(24);
    peer.send(net_command(301, 3));
    EXPECT_EQ(peer.read(14), net_reply(301, 3, 24));
}

TEST_F(SimTcp, FaultsShapeTheBytesOnTheWire) {
    RawPeer peer = RawPeer::tcp(sim.tcp_port());
    // Each step below sends the same request, so only its script can change the bytes. All steps
    // but the last rely on one open connection and must read everything they caused, or the
    // leftovers would show up in the next comparison.
    const Bytes clean = net_reply(5, 9, 0);

    Bytes wrong_id = net_reply(6, 9, 0);
    // The reply must equal a well-formed frame for command 6, so its CRC has to cover the changed
    // id.
    sim.script(5, Reply::ok().with_cmd_id(6));
    peer.send(net_command(5, 9));
    EXPECT_EQ(peer.read(clean.size()), wrong_id);

    sim.script(5, Reply::ok().with_bad_crc());
    peer.send(net_command(5, 9));
    Bytes got = peer.read(clean.size());
    // std::equal below is given no end for the received bytes, so a shorter reply has to stop the
    // test here.
    ASSERT_EQ(got.size(), clean.size());
    EXPECT_TRUE(std::equal(clean.begin(), clean.end() - 2, got.begin()));
    EXPECT_NE(got, clean);

    sim.script(5, Reply::ok().garbage_first({0x01, 0x02}));
    peer.send(net_command(5, 9));
    Bytes garbage = {0x01, 0x02};
    garbage.insert(garbage.end(), clean.begin(), clean.end());
    EXPECT_EQ(peer.read(garbage.size()), garbage);

    sim.script(5, Reply::exception(4));
    peer.send(net_command(5, 9));
    // An exception reply sets the top bit of the function, 70 | 0x80 = 0xC6, and carries one code
    // byte, which makes 5 bytes in all.
    EXPECT_EQ(peer.read(5), rtu_frame(8, 0xC6, Bytes{4}));

    sim.script(5, Reply::ok().from_slave(9));
    peer.send(net_command(5, 9));
    Bytes other = clean;
    other[0] = 9;
    // The CRC is computed again over the first 12 bytes after the id changes, so the expected
    // frame is valid and differs only in who sent it.
    const uint16_t crc = mh::link::crc16_modbus(other.data(), other.size() - 2);
    other[other.size() - 2] = crc & 0xFF;
    other[other.size() - 1] = crc >> 8;
    EXPECT_EQ(peer.read(other.size()), other);

    sim.script(5, Reply::ok().split({3, 7}, 80));
    peer.send(net_command(5, 9));
    // TCP keeps no message boundaries, so this holds only if the three pieces reach the client far
    // enough apart not to be merged into one read.
    EXPECT_EQ(peer.reads_for(clean.size()), 3);

    sim.script(5, Reply::ok().unsolicited_first({7, 0, 1, 0, 0, 0, 0x55}));
    peer.send(net_command(5, 9));
    Bytes both = rtu_frame(8, 71, Bytes{7, 0, 1, 0, 0, 0, 0x55});
    both.insert(both.end(), clean.begin(), clean.end());
    EXPECT_EQ(peer.read(both.size()), both);

    sim.script(5, Reply::none());
    peer.send(net_command(5, 9));
    EXPECT_TRUE(peer.read(1, 200).empty());

    sim.script(5, Reply::ok().delayed(150));
    peer.send(net_command(5, 9));
    // The first read gives up after 50 ms, before the 150 ms delay is over; the second waits long
    // enough to get the whole reply.
    EXPECT_TRUE(peer.read(1, 50).empty());
    EXPECT_EQ(peer.read(clean.size()), clean);

    // This step comes last because it ends the connection. An empty read could also be a timeout,
    // so closed() is checked too; it turns true only once a read has met the end.
    sim.script(5, Reply::dropped());
    peer.send(net_command(5, 9));
    EXPECT_TRUE(peer.read(1).empty());
    EXPECT_TRUE(peer.closed());
    EXPECT_TRUE(sim.wait_open_connections(0, 3000));
}

// A long-lived simulator serves connection after connection: an ended connection leaves no
// thread behind (each would keep its stack), only the acceptor's and at most the last one's,
// which the next connection joins.
TEST_F(SimTcp, EndedConnectionsLeaveNoThreads) {
    constexpr size_t kConnections = 200;
    for (size_t i = 0; i < kConnections; ++i) {
        {
            RawPeer peer = RawPeer::tcp(sim.tcp_port());
            // A connect can complete before the simulator has accepted it, so the count is
            // awaited.
            ASSERT_TRUE(sim.wait_connections(i + 1, 3000));
            peer.send(net_command(0, static_cast<uint16_t>(i)));  // a heartbeat, answered
            ASSERT_FALSE(peer.read(1).empty());
        }
        // The peer's socket closes at the end of the inner block, so this wait has to stand
        // outside it.
        ASSERT_TRUE(sim.wait_open_connections(0, 3000));
    }
    EXPECT_EQ(sim.accepted_connections(), kConnections);
    EXPECT_LE(sim.threads_held(), 2u);
    RawPeer last = RawPeer::tcp(sim.tcp_port());
    ASSERT_TRUE(sim.wait_connections(kConnections + 1, 3000));
    EXPECT_LE(sim.threads_held(), 2u);  // the acceptor and the connection being served
    // The last peer is still open here, so stop() must also end the thread that serves it.
    sim.stop();
    EXPECT_EQ(sim.threads_held(), 0u);
}

TEST_F(SimTcp, SkipsForeignBytesAndDropsBadFrames) {
    RawPeer peer = RawPeer::tcp(sim.tcp_port());
    Bytes bad = net_command(5, 1);
    // Inverting the CRC's high byte leaves a frame of the right length that fails its check.
    bad.back() ^= 0xFF;
    Bytes stream = {0x01, 0x02, 0x03};
    stream.insert(stream.end(), bad.begin(), bad.end());
    const Bytes good = net_command(5, 2);
    stream.insert(stream.end(), good.begin(), good.end());
    // One write carries 3 foreign bytes, the 10-byte bad frame and the 10-byte good one, so the
    // simulator has to find the good frame's start by itself.
    peer.send(stream);
    EXPECT_EQ(peer.read(14), net_reply(5, 2, 0));
    EXPECT_EQ(sim.request_count(), 1u);
    EXPECT_GE(sim.skipped_bytes(), 3u);  // the foreign bytes, then the rest of the bad frame
    EXPECT_GE(sim.bad_frames(), 1u);
}

TEST_F(SimTcp, ModbusMapsAnswerTheStandardFunctions) {
    RawPeer peer = RawPeer::tcp(sim.tcp_port());
    // An empty reply_body means that an exception is expected.
    struct Case {
        const char* what;
        Bytes request_body;  // after id and function
        uint8_t function;
        Bytes reply_body;
    };
    sim.set_holding_register(10, 0x1234);
    sim.set_coil(3, true);
    // The order matters, since later rows read what earlier ones wrote. Registers travel high byte
    // first; coils are packed from the lowest bit, so coil 3 gives 0x08 in the first byte and coil
    // 9 gives 0x02 in the second.
    const Case cases[] = {
        {"read 2 registers", {0, 10, 0, 2}, 3, {4, 0x12, 0x34, 0, 0}},
        {"write one register", {0, 11, 0xBE, 0xEF}, 6, {0, 11, 0xBE, 0xEF}},
        {"read it back", {0, 11, 0, 1}, 3, {2, 0xBE, 0xEF}},
        {"read 10 coils", {0, 0, 0, 10}, 1, {2, 0x08, 0}},
        {"coil on", {0, 9, 0xFF, 0}, 5, {0, 9, 0xFF, 0}},
        {"coils again", {0, 0, 0, 10}, 1, {2, 0x08, 0x02}},
        {"write 10 coils", {0, 20, 0, 10, 2, 0x55, 0x03}, 15, {0, 20, 0, 10}},
        {"read them", {0, 20, 0, 10}, 1, {2, 0x55, 0x03}},
        {"write 2 registers", {0, 30, 0, 2, 4, 0, 1, 0xFF, 0xFE}, 16, {0, 30, 0, 2}},
        {"read them", {0, 30, 0, 2}, 3, {4, 0, 1, 0xFF, 0xFE}},
        {"zero quantity", {0, 0, 0, 0}, 3, {}},
        {"past the end", {0xFF, 0xFF, 0, 2}, 3, {}},
        {"bad coil value", {0, 1, 0x12, 0x34}, 5, {}},
        {"function 4", {0, 0, 0, 1}, 4, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        peer.send(rtu_frame(8, c.function, c.request_body));
        Bytes expect;
        if (!c.reply_body.empty()) {
            expect = rtu_frame(8, c.function, c.reply_body);
        } else {
            // Function 4 expects code 1, the range starting at 0xFFFF code 2, and the zero
            // quantity and bad coil value code 3.
            const uint8_t code = c.function == 4 ? 1 : (c.request_body[0] == 0xFF ? 2 : 3);
            expect = rtu_frame(8, static_cast<uint8_t>(c.function | 0x80), Bytes{code});
        }
        EXPECT_EQ(peer.read(expect.size()), expect);
    }
    EXPECT_EQ(sim.holding_register(31), 0xFFFE);
    EXPECT_TRUE(sim.coil(9));

    // This read would succeed by itself, so the exception can only come from the script.
    Fault f;
    f.exception = 2;
    sim.script_modbus(3, f);
    peer.send(rtu_frame(8, 3, Bytes{0, 0, 0, 1}));
    EXPECT_EQ(peer.read(5), rtu_frame(8, 0x83, Bytes{2}));
}

TEST_F(SimTcp, HollowModeAnswersBareHeadersAndEmptyReads) {
    sim.on_command(300, [](const mh::sim::Request&) { return Reply::ok({1, 2, 3}); });
    sim.script(301, Reply::status(17, {4}));
    sim.set_holding_register(10, 0x1234);
    sim.set_coil(3, true);
    sim.set_hollow(true);
    RawPeer peer = RawPeer::tcp(sim.tcp_port());
    for (uint16_t cmd : {300, 301, 76, 999}) {  // handled, scripted, built in, unknown
        peer.send(net_command(cmd, 7, {5}));
        // The handler's data and the scripted status 17 are both suppressed: each reply is the
        // bare header with status 0.
        EXPECT_EQ(peer.read(14), net_reply(cmd, 7, 0)) << cmd;
    }
    // Function 4, otherwise refused with an exception, also gets an empty read with byte count 0.
    for (uint8_t function : {1, 2, 3, 4}) {
        peer.send(rtu_frame(8, function, Bytes{0, 3, 0, 8}));
        EXPECT_EQ(peer.read(5), rtu_frame(8, function, Bytes{0})) << int{function};
    }
    peer.send(rtu_frame(8, 6, Bytes{0, 11, 0xBE, 0xEF}));  // writes are answered as ever
    EXPECT_EQ(peer.read(8), rtu_frame(8, 6, Bytes{0, 11, 0xBE, 0xEF}));
    EXPECT_EQ(sim.holding_register(11), 0xBEEF);
    sim.set_hollow(false);
    peer.send(net_command(300, 8));
    EXPECT_EQ(peer.read(17), net_reply(300, 8, 0, {1, 2, 3}));
}

TEST_F(SimTcp, UnsolicitedFramesAndDroppedConnections) {
    RawPeer peer = RawPeer::tcp(sim.tcp_port());
    // Without this wait the frame could be sent before the simulator has accepted the connection.
    ASSERT_TRUE(sim.wait_connections(1, 3000));
    const Bytes payload = {8, 0, 2, 0, 0, 0, 1, 2};
    sim.send_unsolicited(payload);
    EXPECT_EQ(peer.read(12), rtu_frame(8, 71, payload));
    sim.drop_connections();
    EXPECT_TRUE(peer.read(1).empty());
    EXPECT_TRUE(peer.closed());
}

TEST(SimCard, CardFirmwareAnswersPacketsAndTheSimulatorTheHeartbeat) {
    ControllerSim sim;
    ASSERT_TRUE(sim.listen_tcp(mh::test::loopback_ip(), 0));
    // The callback gets the packet without id, function and CRC, so the command id sits at bytes 2
    // and 3. In the card's layout the status starts at byte 8, not at byte 6 as in net_reply.
    sim.attach_card_firmware([](std::span<const uint8_t> packet) {
        Bytes reply(14, 0);
        reply[0] = 14;
        reply[2] = packet[2];
        reply[3] = packet[3];
        reply[8] = 0x18;  // status 24
        reply[12] = 0x77;
        return reply;
    });
    RawPeer peer = RawPeer::tcp(sim.tcp_port());
    peer.send(net_command(76, 1));
    Bytes card_reply(14, 0);
    card_reply[0] = 14;
    card_reply[2] = 76;
    card_reply[8] = 0x18;
    card_reply[12] = 0x77;
    EXPECT_EQ(peer.read(18), rtu_frame(8, 70, card_reply));
    // The callback would return 14 bytes with status 24; a 12-byte header with status 0 shows that
    // the simulator answered.
    peer.send(net_command(0, 0));
    Bytes hb(12, 0);
    hb[0] = 12;
    EXPECT_EQ(peer.read(16), rtu_frame(8, 70, hb));

    // Hollow: the card's bare header, status 0, in the card's own layout.
    sim.set_hollow(true);
    peer.send(net_command(76, 0x0102));
    // Sequence 0x0102 comes back as 2, 1 at bytes 4 and 5, which the callback leaves at zero.
    EXPECT_EQ(peer.read(16), rtu_frame(8, 70, Bytes{12, 0, 76, 0, 2, 1, 0, 0, 0, 0, 0, 0}));
}
}  // namespace MH_TEST_UNIT
}  // namespace
