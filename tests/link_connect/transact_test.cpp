// Function-70 transactions, the card relay, raw Modbus requests and the link threads, against
// the controller simulator on loopback.
#include <atomic>
#include <chrono>
#include <future>
#include <thread>

#include "link_fixture.h"
#include "motionhost/tob.h"
#include "platform/clock.h"
#include "support/process_env.h"

namespace {
namespace MH_TEST_UNIT {  // this file's own, also in a unity build

using namespace linktest;
using namespace mh::link;
using mh::sim::Reply;

}  // namespace MH_TEST_UNIT
}  // namespace
namespace {
namespace MH_TEST_UNIT {  // this file's own, also in a unity build

class Transact : public LinkTest {
protected:
    void SetUp() override {
        LinkTest::SetUp();
        ASSERT_EQ(open_tcp(kNo), st::kOk);
        sim.clear_requests();
    }
    uint16_t transact(const NetCommand& c, NetReply& r) { return ModbusMConnect_Transact(&record(kNo), &c, &r); }
    // Requests on a link whose peer has gone: the first sends may still leave before the reset
    // comes back (and end with 258); a later one fails with 10 and closes the record.
    void expect_link_ends_with_a_send() {
        ASSERT_EQ(tob_set_timeout(kNo, 300), st::kOk);
        uint16_t result = st::kOk;
        for (int i = 0; i < 5 && result != st::kSendFailed; ++i) {
            NetReply r{};
            result = transact(command(300), r);
            EXPECT_TRUE(result == st::kSendFailed || result == st::kNoReply) << result;
        }
        EXPECT_EQ(result, st::kSendFailed);
        EXPECT_FALSE(record(kNo).IsOpen());
    }

    static constexpr uint16_t kNo = 12;
};

}  // namespace MH_TEST_UNIT
}  // namespace
namespace {
namespace MH_TEST_UNIT {  // this file's own, also in a unity build

TEST_F(Transact, RequestGoesOutWholeAndItsReplyComesBack) {
    sim.script(300, Reply::status(-5, {0xDE, 0xAD, 0xBE}));
    const NetCommand c = command(300, {1, 2, 3, 4});
    NetReply r{};
    ASSERT_EQ(transact(c, r), st::kOk);
    EXPECT_EQ(+r.m_wNetReplyLength, 13);
    EXPECT_EQ(+r.m_wNetReplyCmdId, 300);
    EXPECT_EQ(+r.m_nNetResult, -5);
    EXPECT_EQ(Bytes(r.m_abyNetReplyData, r.m_abyNetReplyData + 3), (Bytes{0xDE, 0xAD, 0xBE}));
    EXPECT_EQ(r.m_abyNetReplyData[3], 0);

    const auto reqs = sim.requests();
    ASSERT_EQ(reqs.size(), 1u);
    const Bytes& f = reqs[0].frame;
    ASSERT_EQ(f.size(), 14u);
    EXPECT_EQ(Bytes(f.begin(), f.begin() + 6), (Bytes{8, 70, 10, 0, 0x2C, 0x01}));
    EXPECT_EQ(Bytes(f.begin() + 8, f.end() - 2), (Bytes{1, 2, 3, 4}));

    // Each frame carries the next sequence number.
    ASSERT_EQ(transact(c, r), st::kOk);
    EXPECT_EQ(static_cast<uint16_t>(sim.requests()[1].seq() - reqs[0].seq()), 1);
}

TEST_F(Transact, MisbehavingPeerTable) {
    struct Case {
        const char* what;
        Reply reply;
        uint16_t expect;
    };
    const Bytes data = {9, 8, 7};
    const Case cases[] = {
        {"split in three", Reply::ok(data).split({3, 9}, 60), st::kOk},
        {"split after the id", Reply::ok(data).split({1}, 60), st::kOk},
        {"garbage first", Reply::ok(data).garbage_first({0x00, 0x07, 0x46, 0xFF}), st::kOk},
        {"unsolicited frame first", Reply::ok(data).unsolicited_first({8, 0, 1, 0, 0, 0, 5, 6}), st::kOk},
        {"slow but in time", Reply::ok(data).delayed(200), st::kOk},
        {"another command id", Reply::ok(data).with_cmd_id(302), st::kNoReply},
        {"bad CRC", Reply::ok(data).with_bad_crc(), st::kNoReply},
        {"another slave id", Reply::ok(data).from_slave(9), st::kNoReply},
        {"no reply", Reply::none(), st::kNoReply},
        {"too late", Reply::ok(data).delayed(700), st::kNoReply},
        // An exception frame echoes no command id: dropped like a reply of another command.
        {"exception 2", Reply::exception(2), st::kNoReply},
        {"exception 11", Reply::exception(11), st::kNoReply},
    };
    ASSERT_EQ(tob_set_timeout(kNo, 400), st::kOk);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        sim.script(301, c.reply);
        NetReply r{};
        EXPECT_EQ(transact(command(301, {1}), r), c.expect);
        if (c.expect == st::kOk) {
            EXPECT_EQ(+r.m_wNetReplyCmdId, 301);
            EXPECT_EQ(Bytes(r.m_abyNetReplyData, r.m_abyNetReplyData + 3), data);
        }
        // Let a late reply arrive and be dropped before the next case.
        std::this_thread::sleep_for(std::chrono::milliseconds(c.expect == st::kNoReply ? 400 : 0));
        // The link stays usable.
        NetReply after{};
        EXPECT_EQ(transact(command(303), after), st::kOk);
        EXPECT_EQ(+after.m_wNetReplyCmdId, 303);
    }
    EXPECT_TRUE(record(kNo).IsOpen());
}

TEST_F(Transact, ClosedRecordGivesNine) {
    ModbusMConnect_CloseByNo(kNo);
    NetReply r{};
    EXPECT_EQ(transact(command(300), r), st::kNotOpen);
    EXPECT_EQ(ModbusMConnect_Transact(nullptr, nullptr, &r), st::kNotOpen);
}

TEST_F(Transact, RequestBuffersAreChecked) {
    NetReply r{};
    NetCommand too_long = command(300);
    too_long.m_wNetLength = 2045;
    EXPECT_EQ(transact(too_long, r), st::kRequestTooLong);
    EXPECT_EQ(ModbusMConnect_Transact(&record(kNo), nullptr, &r), st::kRequestTooLong);
    const NetCommand c = command(300);
    EXPECT_EQ(ModbusMConnect_Transact(&record(kNo), &c, nullptr), st::kRequestTooLong);
    EXPECT_EQ(sim.request_count(), 0u);
}

TEST_F(Transact, PeerThatClosesTheConnectionEndsTheLink) {
    sim.drop_connections();
    ASSERT_TRUE(sim.wait_open_connections(0, 5000));
    expect_link_ends_with_a_send();
    NetReply r{};
    EXPECT_EQ(transact(command(300), r), st::kNotOpen);
    EXPECT_NE(diag_log().find("ModbusMConnect_Send eth send err:"), std::string::npos);
    EXPECT_EQ(open_tcp(kNo), st::kOk);
}

TEST_F(Transact, PeerThatDropsWhileARequestWaitsDoesNotHang) {
    ASSERT_EQ(tob_set_timeout(kNo, 500), st::kOk);
    sim.script(300, Reply::dropped());
    NetReply r{};
    EXPECT_EQ(transact(command(300), r), st::kNoReply);
}

TEST_F(Transact, CloseWakesAWaitingRequestWith502) {
    sim.script(300, Reply::none());
    std::atomic<uint16_t> result{0xFFFF};
    std::thread waiter([&] {
        NetReply r{};
        result = transact(command(300), r);
    });
    ASSERT_TRUE(sim.wait_requests(1, 5000, 300));
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(ModbusMConnect_CloseByNo(kNo), st::kOk);
    waiter.join();
    EXPECT_EQ(result, st::kWaitAborted);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(4));
    // The record's objects survived the close: it opens and works again.
    ASSERT_EQ(open_tcp(kNo), st::kOk);
    NetReply r{};
    EXPECT_EQ(transact(command(301), r), st::kOk);
}

TEST_F(Transact, BusyLinkPastTheTimeoutGives258AndKeepsTheLock) {
    ASSERT_EQ(tob_set_timeout(kNo, 100), st::kOk);
    auto& sem = record(kNo).m_hTransSemaphore;
    ASSERT_EQ(sem.wait(0), mh::platform::kWaitSignalled);  // another request holds the link
    NetReply r{};
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(transact(command(300), r), st::kNoReply);
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(1000));
    EXPECT_EQ(sem.count(), 0);  // not released by the request that never took it
    EXPECT_EQ(sim.request_count(), 0u);
    sem.release();
    EXPECT_EQ(transact(command(300), r), st::kOk);
    EXPECT_EQ(sem.count(), 1);
}

TEST_F(Transact, TwoThreadsAreSerialisedAndEachGetsItsOwnReply) {
    sim.on_command(310, [](const mh::sim::Request& q) { return Reply::ok({q.args()[0]}).delayed(150); });
    constexpr int kPerThread = 5;
    std::atomic<int> wrong{0};
    auto worker = [&](uint8_t tag) {
        for (int i = 0; i < kPerThread; ++i) {
            NetReply r{};
            const uint8_t arg = static_cast<uint8_t>(tag + i);
            if (transact(command(310, {arg}), r) != st::kOk || r.m_abyNetReplyData[0] != arg) ++wrong;
        }
    };
    std::thread a(worker, 0x10);
    std::thread b(worker, 0x40);
    a.join();
    b.join();
    EXPECT_EQ(wrong, 0);
    // No frame went out before the previous reply had come: requests are at least the reply
    // delay apart.
    const auto reqs = sim.requests_for(310);
    ASSERT_EQ(reqs.size(), 2u * kPerThread);
    for (size_t i = 1; i < reqs.size(); ++i) EXPECT_GE(reqs[i].tick - reqs[i - 1].tick, 140u) << i;
}

// Requests read their own replies; between them the receive thread takes over the socket once
// it has been left alone for a moment, and gives it back when the next request comes. Requests
// of two threads, function 70 and register reads, some back to back and some after a pause
// long enough for the receive thread to be watching, each get their own reply.
TEST_F(Transact, ReaderMovesBetweenRequestsAndTheReceiveThread) {
    sim.on_command(311, [](const mh::sim::Request& q) { return Reply::ok({q.args()[0], q.args()[1]}); });
    for (uint16_t i = 0; i < 4; ++i) sim.set_holding_register(i, static_cast<uint16_t>(0x1111 * (i + 1)));
    std::atomic<int> wrong{0};
    auto commands = [&](uint8_t tag) {
        for (uint8_t i = 0; i < 20; ++i) {
            NetReply r{};
            if (transact(command(311, {tag, i}), r) != st::kOk || r.m_abyNetReplyData[0] != tag ||
                r.m_abyNetReplyData[1] != i)
                ++wrong;
            if (i % 4 == 3) std::this_thread::sleep_for(std::chrono::milliseconds(kWatchAfterRequestMs + 30));
        }
    };
    auto reads = [&] {
        for (int i = 0; i < 20; ++i) {
            int16_t regs[4] = {};
            if (ModbusMConnect_ReadRegisters(&record(kNo), 0, 4, regs) != st::kOk || regs[0] != 0x1111 ||
                regs[3] != 0x4444)
                ++wrong;
            if (i % 5 == 4) std::this_thread::sleep_for(std::chrono::milliseconds(kWatchAfterRequestMs + 30));
        }
    };
    std::thread a(commands, 0x10);
    std::thread b(commands, 0x40);
    std::thread c(reads);
    a.join();
    b.join();
    c.join();
    EXPECT_EQ(wrong, 0);
}

// A reply that comes after its request gave up is dropped, even when the next request asks the
// same and goes out soon after: that request gets its own reply, and so do the ones after it.
// The late reply comes before the next request goes out, or after it: the controller answers in
// turn, so then it is on the wire right ahead of that request's own reply.
TEST_F(Transact, LateReplyIsDroppedAndTheNextRequestOfTheSameCommandGetsItsOwn) {
    struct Case {
        const char* what;
        uint32_t pause_ms;  // between the time-out and the next request
    };
    const Case cases[] = {{"late reply before the next request", 100}, {"late reply after the next request", 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::atomic<uint8_t> served{0};
        sim.on_command(312, [&served](const mh::sim::Request&) {
            const uint8_t n = ++served;
            return n == 1 ? Reply::ok({n}).delayed(150) : Reply::ok({n});
        });
        ASSERT_EQ(tob_set_timeout(kNo, 100), st::kOk);
        NetReply r{};
        EXPECT_EQ(transact(command(312), r), st::kNoReply);
        std::this_thread::sleep_for(std::chrono::milliseconds(c.pause_ms));
        ASSERT_EQ(tob_set_timeout(kNo, 5000), st::kOk);
        for (uint8_t n = 2; n <= 3; ++n) {
            r = NetReply{};
            ASSERT_EQ(transact(command(312), r), st::kOk);
            EXPECT_EQ(r.m_abyNetReplyData[0], n);
        }
    }
}

// The heartbeat's reply is taken in by the receive thread of an idle link: a later request of
// the heartbeat's own command id gets its own reply, not the heartbeat's.
TEST_F(Transact, HeartbeatReplyOfAnIdleLinkIsTakenInAndDropped) {
    std::atomic<uint8_t> served{0};
    sim.on_command(mh::sim::kCmdHeartbeat, [&served](const mh::sim::Request&) { return Reply::ok({++served}); });
    ASSERT_TRUE(sim.wait_requests(1, 6000, mh::sim::kCmdHeartbeat));
    // Its reply comes meanwhile; the next heartbeat is two seconds away.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    NetReply r{};
    ASSERT_EQ(transact(command(mh::sim::kCmdHeartbeat, {0x55}), r), st::kOk);
    EXPECT_EQ(r.m_abyNetReplyData[0], served.load());
    EXPECT_GE(served.load(), 2);
}

// A peer that closes the connection while a request waits without a time limit ends that
// request with 258 (no reply can come); the link then ends with the next send, as it does for
// a peer that went away between requests.
TEST_F(Transact, PeerClosingWhileARequestWaitsWithoutLimitGives258) {
    ASSERT_EQ(tob_set_timeout(kNo, -1), st::kOk);
    sim.script(300, Reply::dropped());
    auto waiter = std::async(std::launch::async, [this] {
        NetReply r{};
        return transact(command(300), r);
    });
    if (waiter.wait_for(std::chrono::seconds(20)) != std::future_status::ready) {
        ADD_FAILURE() << "the request still waits for a peer that has gone";
        ModbusMConnect_CloseByNo(kNo);  // ends it with 502
    }
    EXPECT_EQ(waiter.get(), st::kNoReply);
    expect_link_ends_with_a_send();
}

TEST_F(Transact, HeartbeatAfterTwoIdleSecondsAndNoneWhileBusy) {
    // Busy: a request every half second keeps the heartbeat away.
    for (int i = 0; i < 7; ++i) {
        NetReply r{};
        ASSERT_EQ(transact(command(300), r), st::kOk);
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
    }
    EXPECT_EQ(sim.count_for(mh::sim::kCmdHeartbeat), 0u);

    // Idle: the heartbeat frame goes out, no request is waiting for its reply.
    ASSERT_TRUE(sim.wait_requests(1, 6000, mh::sim::kCmdHeartbeat));
    const auto beats = sim.requests_for(mh::sim::kCmdHeartbeat);
    EXPECT_EQ(beats[0].frame, (Bytes{0x08, 0x46, 0x06, 0x00, 0x00, 0x00, 0x00, 0x00, 0x66, 0x0F}));
    NetReply r{};
    EXPECT_EQ(transact(command(300), r), st::kOk);
}

// An open link with nothing to do sleeps: its threads block (the receive thread in its
// receive, the heartbeat thread between beats) and only the heartbeat goes out. The CPU bound is
// generous (a tenth of the idle time) and only tells a sleeping link from a busy loop.
TEST_F(Transact, IdleLinkSendsOnlyTheHeartbeatAndBurnsNoProcessor) {
    using mh::test::process_cpu_ms;
    constexpr double kIdleMs = 5000;
    const double cpu_before = process_cpu_ms();
    std::this_thread::sleep_for(std::chrono::milliseconds(static_cast<int>(kIdleMs)));
    const double cpu_spent = process_cpu_ms() - cpu_before;

    EXPECT_LT(cpu_spent, kIdleMs / 10) << "an idle link keeps the processor busy";
    const auto reqs = sim.requests();
    ASSERT_GE(reqs.size(), 1u);
    for (const auto& req : reqs)
        EXPECT_EQ(req.frame, (Bytes{0x08, 0x46, 0x06, 0x00, 0x00, 0x00, 0x00, 0x00, 0x66, 0x0F}));
}

TEST_F(Transact, RawModbusRequestsReachTheMaps) {
    ModbusMConnect& rec = record(kNo);
    const uint16_t values[3] = {0x1234, 0xFFFF, 7};
    ASSERT_EQ(ModbusMConnect_WriteRegisters(&rec, 100, 3, values), st::kOk);
    EXPECT_EQ(sim.holding_register(101), 0xFFFF);
    ASSERT_EQ(ModbusMConnect_WriteRegisters(&rec, 200, 1, values), st::kOk);  // function 6
    EXPECT_EQ(sim.requests().back().function(), 6);
    int16_t read[4] = {1, 1, 1, 1};
    ASSERT_EQ(ModbusMConnect_ReadRegisters(&rec, 100, 3, read), st::kOk);
    EXPECT_EQ(read[0], 0x1234);
    EXPECT_EQ(read[1], -1);
    EXPECT_EQ(read[2], 7);

    const uint8_t bits[2] = {0xA5, 0x03};
    ASSERT_EQ(ModbusMConnect_WriteCoils(&rec, 10, 10, bits), st::kOk);
    EXPECT_TRUE(sim.coil(10));
    EXPECT_FALSE(sim.coil(11));
    EXPECT_TRUE(sim.coil(19));
    uint8_t got[2] = {0xFF, 0xFF};
    ASSERT_EQ(ModbusMConnect_ReadCoils(&rec, 10, 10, got), st::kOk);
    EXPECT_EQ(got[0], 0xA5);
    EXPECT_EQ(got[1], 0x03);

    mh::sim::Fault f;
    f.exception = 2;
    sim.script_modbus(3, f);
    EXPECT_EQ(ModbusMConnect_ReadRegisters(&rec, 0, 1, read), st::exception(2));

    ModbusMConnect_CloseByNo(kNo);
    EXPECT_EQ(ModbusMConnect_ReadRegisters(&rec, 0, 1, read), st::kNotOpen);
    EXPECT_EQ(ModbusMConnect_WriteRegisters(&rec, 0, 1, values), st::kNotOpen);
    EXPECT_EQ(ModbusMConnect_ReadCoils(&rec, 0, 1, got), st::kNotOpen);
    EXPECT_EQ(ModbusMConnect_WriteCoils(&rec, 0, 1, bits), st::kNotOpen);
    EXPECT_EQ(ModbusMConnect_ReadCoils(nullptr, 0, 1, got), st::kNotOpen);
}

TEST(LinkStale, PartialFrameIsContinuedUnlessItHasGoneStale) {
    // A record that is not open, with its master set up, fed directly.
    ModbusMConnect& rec = record(200);
    ModbusM_Init(rec.m_ctx, kLinkTypeTcp, nullptr, nullptr, &rec);
    const uint8_t head[3] = {8, 70, 12};
    ModbusMConnect_FeedReceived(rec, head, sizeof head);
    EXPECT_EQ(rec.m_ctx.m_dwRxPos, 3u);

    // 1,008,999 ms later the frame is still continued.
    rec.m_dwRxStartTick = mh::platform::tick_count() - (kRxStaleMs - 1000);
    const uint8_t more[1] = {0};
    ModbusMConnect_FeedReceived(rec, more, 1);
    EXPECT_EQ(rec.m_ctx.m_dwRxPos, 4u);

    // After 1,009,000 ms the partial frame is dropped with the log line; the chunk starts anew.
    rec.m_dwRxStartTick = mh::platform::tick_count() - kRxStaleMs;
    const uint8_t next[2] = {8, 70};
    ModbusMConnect_FeedReceived(rec, next, 2);
    EXPECT_EQ(rec.m_ctx.m_dwRxPos, 2u);
    EXPECT_NE(diag_log().find("Modbus Receive timer out happend, last:4!\n"), std::string::npos);
    EXPECT_FALSE(ModbusMConnect_RxStale(rec));
}

// --- card relay --------------------------------------------------------------------------

}  // namespace MH_TEST_UNIT
}  // namespace
namespace {
namespace MH_TEST_UNIT {  // this file's own, also in a unity build

class CardRelay : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(card.listen_tcp(mh::test::loopback_ip(), mh::sim::kCardPort));
        card.attach_card_firmware([](std::span<const uint8_t> packet) {
            // Echo the command id, status 24 for command 99, else 0 and 4 data bytes.
            const uint16_t cmd = static_cast<uint16_t>(packet[2] | (packet[3] << 8));
            Bytes reply(16, 0);
            reply[0] = 16;
            reply[2] = packet[2];
            reply[3] = packet[3];
            reply[8] = cmd == 99 ? 24 : 0;
            for (int i = 0; i < 4; ++i) reply[12 + i] = static_cast<uint8_t>(0xA0 + i);
            return reply;
        });
        ModbusMConnect_SetCardPort(502);
        ASSERT_EQ(ModbusMConnect_OpenForCard(kCard, 0x82, mh::test::loopback_ip().c_str(), 0, 0, 0, 0), st::kOk);
    }
    void TearDown() override { ModbusMConnect_CloseByNo(kCard); }

    static constexpr uint16_t kCard = 1;
    mh::sim::ControllerSim card;
    const Bytes packet = {8, 0, 42, 0, 0xEE, 0xEE, 5, 6};
};

}  // namespace MH_TEST_UNIT
}  // namespace
namespace {
namespace MH_TEST_UNIT {  // this file's own, also in a unity build

TEST_F(CardRelay, PacketGoesOutAsThePayloadAndTheReplyPacketComesBack) {
    uint8_t reply[64];
    std::memset(reply, 0x55, sizeof reply);
    EXPECT_EQ(ModbusMConnect_CardTransact(kCard, packet, reply), st::kOk);
    EXPECT_EQ(reply[0], 16);
    EXPECT_EQ(reply[2], 42);
    EXPECT_EQ(Bytes(reply + 12, reply + 16), (Bytes{0xA0, 0xA1, 0xA2, 0xA3}));
    EXPECT_EQ(reply[16], 0x55);  // nothing past the reply's own length

    const auto sent = card.requests_for(42);
    ASSERT_EQ(sent.size(), 1u);
    const auto p = sent[0].payload();
    EXPECT_EQ(Bytes(p.begin(), p.begin() + 4), (Bytes{8, 0, 42, 0}));
    EXPECT_EQ(Bytes(p.begin() + 6, p.end()), (Bytes{5, 6}));

    // The card's own status travels in the reply for the card layer to read.
    const Bytes unknown = {6, 0, 99, 0, 0, 0};
    EXPECT_EQ(ModbusMConnect_CardTransact(kCard, unknown, reply), st::kOk);
    EXPECT_EQ(Bytes(reply + 8, reply + 12), (Bytes{24, 0, 0, 0}));
}

TEST_F(CardRelay, ReplyLongerThanTheBufferGives18AndCopiesNothing) {
    uint8_t reply[20];
    std::memset(reply, 0x55, sizeof reply);
    EXPECT_EQ(ModbusMConnect_CardTransact(kCard, packet, std::span<uint8_t>(reply, 10)), st::kBadReplyLength);
    for (uint8_t b : reply) EXPECT_EQ(b, 0x55);
    // A buffer of exactly the reply's length takes it whole.
    EXPECT_EQ(ModbusMConnect_CardTransact(kCard, packet, std::span<uint8_t>(reply, 16)), st::kOk);
    EXPECT_EQ(reply[0], 16);
    EXPECT_EQ(reply[16], 0x55);
}

TEST_F(CardRelay, RefusedRequests) {
    uint8_t reply[64];
    const Bytes short_packet = {20, 0, 42, 0, 0, 0};  // says 20 bytes, has 6
    EXPECT_EQ(ModbusMConnect_CardTransact(kCard, short_packet, reply), st::kBadArgument);
    EXPECT_EQ(ModbusMConnect_CardTransact(kCard, std::span<const uint8_t>(packet.data(), 3), reply), st::kBadArgument);
    EXPECT_EQ(ModbusMConnect_CardTransact(255, packet, reply), st::kNotOpen);
    EXPECT_EQ(ModbusMConnect_CardTransact(kCard + 1, packet, reply), st::kNotOpen);
    EXPECT_EQ(card.request_count(), 0u);

    // A connection opened as a controller link is not a card.
    mh::sim::ControllerSim controller;
    ASSERT_TRUE(controller.listen_tcp(mh::test::loopback_ip(), 502));
    ASSERT_EQ(ModbusMConnect_OpenController(0x82, mh::test::loopback_ip().c_str(), 0, 0, 0, 0, 14), st::kOk);
    EXPECT_EQ(ModbusMConnect_CardTransact(14, packet, reply), st::kWrongFamily);
    EXPECT_EQ(controller.request_count(), 0u);
    ModbusMConnect_CloseByNo(14);
}

TEST_F(CardRelay, CardLinksGetTheHeartbeatToo) {
    ASSERT_TRUE(card.wait_requests(1, 6000, mh::sim::kCmdHeartbeat));
    uint8_t reply[64];
    EXPECT_EQ(ModbusMConnect_CardTransact(kCard, packet, reply), st::kOk);
}
}  // namespace MH_TEST_UNIT
}  // namespace
