// Opening, probing and closing connection records.
#if !defined(_WIN32)
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>
#endif

#include <chrono>

#include "link_fixture.h"
#include "motionhost/tob.h"

namespace {
namespace MH_TEST_UNIT {  // this file's own, also in a unity build

using namespace linktest;
using namespace mh::link;

// The persona has to be set before the open, because the probe runs inside the open and its reply
// supplies the axis count.
TEST_F(LinkTest, OpenProbesTheControllerAndKeepsItsAxisCount) {
    auto persona = sim.persona();
    persona.axis_count = 8;
    sim.set_persona(persona);

    ASSERT_EQ(open_tcp(3), st::kOk);
    EXPECT_TRUE(record(3).IsOpen());
    EXPECT_EQ(record(3).m_byCtrlAxisNum, 8);
    EXPECT_EQ(record(3).m_nReplyTimeoutMs, kDefaultReplyTimeoutMs);
    EXPECT_EQ(record(3).m_nTcpPort, 502);

    // The probe: a 7-byte NetCommand, command 76, one argument byte 0.
    const auto probes = sim.requests_for(kCmdQueryAxes);
    ASSERT_EQ(probes.size(), 1u);
    const auto payload = probes[0].payload();
    EXPECT_EQ(payload.size(), 7u);
    // The length is stored low byte first, so 7 gives the bytes 7 and 0. Byte 6 is the first one
    // after the six-byte header, the argument.
    EXPECT_EQ(payload[0], 7);
    EXPECT_EQ(payload[1], 0);
    EXPECT_EQ(payload[6], 0);
}

// The rows run in order on the same record, and each starts from the state the row before it left:
// "second open" gets kAlreadyOpen only because "open" succeeded. Moving or inserting a row can
// change what the later ones must expect.
TEST_F(LinkTest, LifecycleTable) {
    struct Step {
        const char* what;
        std::function<uint16_t()> call;
        uint16_t expect;
        bool open_after;  // state of record 4 afterwards
    };
    // The lambdas capture nothing, since open_tcp and ip are static members of the fixture. 0x85
    // is type 5 with the no-probe bit 0x80, so it is refused just like plain 5.
    const Step steps[] = {
        {"set timeout on a closed record", [] { return tob_set_timeout(4, 100); }, st::kNotOpen, false},
        {"close a closed record", [] { return ModbusMConnect_CloseByNo(4); }, st::kNotOpen, false},
        {"open", [] { return open_tcp(4); }, st::kOk, true},
        {"second open", [] { return open_tcp(4); }, st::kAlreadyOpen, true},
        {"set timeout", [] { return tob_set_timeout(4, 1234); }, st::kOk, true},
        {"close", [] { return ModbusMConnect_CloseByNo(4); }, st::kOk, false},
        {"close again", [] { return ModbusMConnect_CloseByNo(4); }, st::kNotOpen, false},
        {"reopen", [] { return open_tcp(4); }, st::kOk, true},
        {"close after reopen", [] { return ModbusMConnect_CloseByNo(4); }, st::kOk, false},
        {"link type 5", [] { return open_tcp(4, 5); }, st::kBadArgument, false},
        {"link type 0x85", [] { return open_tcp(4, 0x85); }, st::kBadArgument, false},
        {"COM0", [] { return ModbusMConnect_OpenController(1, "COM0", 9600, 8, 0, 0, 4); }, st::kPortNotOpened, false},
        {"COM1025", [] { return ModbusMConnect_OpenController(1, "COM1025", 9600, 8, 0, 0, 4); }, st::kPortNotOpened,
         false},
        {"not a COM name", [] { return ModbusMConnect_OpenController(1, "TTY3", 9600, 8, 0, 0, 4); },
         st::kPortNotOpened, false},
        {"COM with trailing text", [] { return ModbusMConnect_OpenController(1, "COM3/../x", 9600, 8, 0, 0, 4); },
         st::kPortNotOpened, false},
        {"no link text", [] { return ModbusMConnect_OpenController(2, nullptr, 0, 0, 0, 0, 4); }, st::kBadArgument,
         false},
        {"open number 255", [] { return ModbusMConnect_OpenController(2, ip(), 0, 0, 0, 0, 255); }, st::kNotOpen,
         false},
        {"close number 255", [] { return ModbusMConnect_CloseByNo(255); }, st::kNotOpen, false},
        {"set timeout on number 255", [] { return tob_set_timeout(255, 100); }, st::kNotOpen, false},
        {"set timeout on 65535", [] { return tob_set_timeout(65535, 100); }, st::kNotOpen, false},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.what);
        EXPECT_EQ(s.call(), s.expect);
        // Rows that call with 255 or 65535 are checked against record 4 as well; there it shows
        // that the refused call left record 4 closed.
        EXPECT_EQ(record(4).IsOpen(), s.open_after);
    }
}

// A TCP open stores the serial settings too, so a second open that wrote any field before finding
// the record open would show in the values below.
TEST_F(LinkTest, SecondOpenChangesNothing) {
    ASSERT_EQ(ModbusMConnect_OpenController(2, ip(), 9600, 8, 2, 2, 5), st::kOk);
    ASSERT_EQ(tob_set_timeout(5, 777), st::kOk);
    EXPECT_EQ(ModbusMConnect_OpenController(1, "COM9", 19200, 7, 1, 0, 5), st::kAlreadyOpen);
    EXPECT_EQ(record(5).m_nBaudRate, 9600);
    EXPECT_EQ(record(5).m_nByteSize, 8);
    EXPECT_EQ(record(5).m_nParity, 2);
    EXPECT_EQ(record(5).m_nStopBits, 2);
    EXPECT_EQ(record(5).m_nReplyTimeoutMs, 777);
    EXPECT_EQ(record(5).m_ctx.m_byLinkType, kLinkTypeTcp);
    // No wait is needed before this count: the first open was probed, so the simulator had already
    // accepted and answered it.
    EXPECT_EQ(sim.accepted_connections(), 1u);
}

TEST_F(LinkTest, NoProbeFlagLeavesTheDefaultAxisCount) {
    // 0x82 is the TCP type 2 with bit 0x80 added, which leaves out the probe.
    ASSERT_EQ(open_tcp(6, 0x82), st::kOk);
    EXPECT_EQ(record(6).m_byCtrlAxisNum, kDefaultCtrlAxisNum);
    // Without a probe the open can return before the simulator has accepted the connection.
    // Waiting first keeps the zero below from merely meaning that it had not looked yet.
    ASSERT_TRUE(sim.wait_connections(1, 5000));
    EXPECT_EQ(sim.request_count(), 0u);
}

// A probe that fails closes the record again and writes the diagnostic line: the controller's
// result is returned, and a reply without its axis-count byte is short (18).
TEST_F(LinkTest, FailedProbeClosesTheRecord) {
    // Counts the line over the whole log, read afresh on each call. The first case leaves its line
    // there for the second, so the test compares a count before and after instead of expecting a
    // fixed number.
    const auto lines = [] {
        const std::string log = diag_log();
        const std::string line = "QXTOBOpen QXTOBClose\n";
        size_t n = 0;
        for (size_t at = log.find(line); at != std::string::npos; at = log.find(line, at + 1)) ++n;
        return n;
    };
    const struct {
        const char* what;
        mh::sim::Reply reply;
        uint16_t status;
    } cases[] = {
        {"the controller's result", mh::sim::Reply::status(17), 17},
        {"no axis-count byte", mh::sim::Reply::ok(), st::kBadReplyLength},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        sim.script(kCmdQueryAxes, c.reply);
        const size_t before = lines();
        EXPECT_EQ(open_tcp(7), c.status);
        EXPECT_FALSE(record(7).IsOpen());
        EXPECT_EQ(lines(), before + 1);

        // The scripted reply served one probe only, so this open gets the simulator's normal
        // answer.
        EXPECT_EQ(open_tcp(7), st::kOk);  // and it opens again
        // TearDown runs only after the last case, so without this close the next open would give
        // kAlreadyOpen.
        ModbusMConnect_CloseByNo(7);
    }
}

#if !defined(_WIN32)
// A socket the system will not create (no descriptor left for it) gives 6, not the 8 of a
// connect that does not complete, and leaves the record closed.
TEST_F(LinkTest, ASocketThatCannotBeCreatedGives6) {
    rlimit saved{};
    ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &saved), 0);
    // The system hands out the lowest free descriptor. If this returns 7, then 0 to 6 are in use,
    // and a limit of 7 allows no number above 6, so the next socket fails. This holds only while
    // no other descriptor is closed in between.
    const int lowest_free = ::open("/dev/null", O_RDONLY);
    ASSERT_GE(lowest_free, 0);
    ::close(lowest_free);
    rlimit none_left = saved;
    // Only the soft limit is lowered; the hard limit stays, so the process may raise the soft one
    // again.
    none_left.rlim_cur = static_cast<rlim_t>(lowest_free);
    ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &none_left), 0);
    const uint16_t status = open_tcp(9);
    // The limit goes back before the result is checked, so that a failed check does not leave the
    // rest of the process without descriptors.
    ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &saved), 0);
    EXPECT_EQ(status, st::kNotCreated);
    EXPECT_FALSE(record(9).IsOpen());
    EXPECT_EQ(sim.accepted_connections(), 0u);
}
#endif

TEST_F(LinkTest, StopBitsOtherThanTwoMeanOne) {
    // The argument 1 is stored as 0, while SecondOpenChangesNothing shows that 2 is kept as 2.
    ASSERT_EQ(ModbusMConnect_OpenController(0x82, ip(), 9600, 8, 0, 1, 8), st::kOk);
    EXPECT_EQ(record(8).m_nStopBits, 0);
}

TEST(LinkCard, CardLinksUseTheCardPortAndAreNotProbed) {
    const char* ip = mh::test::loopback_ip().c_str();
    mh::sim::ControllerSim card;
    ASSERT_TRUE(card.listen_tcp(ip, mh::sim::kCardPort));
    mh::sim::ControllerSim other;
    ASSERT_TRUE(other.listen_tcp(ip, 6000));

    // The card start-up asks for 502, which stands for 5064.
    ASSERT_EQ(ModbusMConnect_SetCardPort(502), st::kOk);
    ASSERT_EQ(ModbusMConnect_OpenForCard(2, 0x82, ip, 0, 0, 0, 0), st::kOk);
    EXPECT_EQ(record(2).m_nTcpPort, 5064);
    EXPECT_TRUE(card.wait_connections(1, 5000));

    // The new port counts for opens made after this call; record 2 stays connected to the first
    // simulator.
    ASSERT_EQ(ModbusMConnect_SetCardPort(6000), st::kOk);
    ASSERT_EQ(ModbusMConnect_OpenForCard(3, 0x82, ip, 0, 0, 0, 0), st::kOk);
    EXPECT_TRUE(other.wait_connections(1, 5000));

    // A probe on a card link gives 19 without sending anything, and closes the record.
    ASSERT_EQ(ModbusMConnect_SetCardPort(502), st::kOk);
    EXPECT_EQ(ModbusMConnect_OpenForCard(4, 2, ip, 0, 0, 0, 0), st::kWrongFamily);
    EXPECT_FALSE(record(4).IsOpen());
    EXPECT_EQ(card.request_count(), 0u);

    // This test has no fixture to close its records, so it closes the two that are still open
    // itself.
    ModbusMConnect_CloseByNo(2);
    ModbusMConnect_CloseByNo(3);
}

TEST(LinkConnectFailure, RefusedConnectGivesEightAtOnce) {
    // Nothing listens on this process's address: the connect is refused.
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(ModbusMConnect_OpenController(2, mh::test::loopback_ip().c_str(), 0, 0, 0, 0, 9), st::kConnectTimeout);
    EXPECT_FALSE(record(9).IsOpen());
    // A refused connect and one that times out both give 8, so only the elapsed time tells them
    // apart.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(3));
}

#if !defined(_WIN32)
TEST(LinkConnectFailure, SilentPeerGivesEightAfterTheConnectTimeout) {
    // A listener whose accept queue is full drops further SYNs (Linux; Windows refuses the
    // connect instead): the connect never completes.
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(502);
    ::inet_pton(AF_INET, mh::test::loopback_ip().c_str(), &a.sin_addr);
    const int one = 1;
    ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
    // On Linux a backlog of 0 still admits one completed connection. The filler takes that place
    // and nobody accepts it, so it must stay open until the measured open has returned.
    ASSERT_EQ(::listen(fd, 0), 0);
    const int filler = ::socket(AF_INET, SOCK_STREAM, 0);
    ASSERT_EQ(::connect(filler, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);

    tob_set_connect_timeout(300);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(ModbusMConnect_OpenController(2, mh::test::loopback_ip().c_str(), 0, 0, 0, 0, 10), st::kConnectTimeout);
    // The bound lies 50 ms under the 300 ms set above, to leave room for coarse timers.
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(250));
    EXPECT_FALSE(record(10).IsOpen());
    // The connect time-out is set without a record number, so the 300 ms would otherwise carry
    // over to the opens of later tests.
    tob_set_connect_timeout(0);
    ::close(filler);
    ::close(fd);
}
#endif
}  // namespace MH_TEST_UNIT
}  // namespace
