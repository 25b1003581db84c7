// The TCP port against real masters (libmodbus, mbpoll) and misbehaving clients.
#include <errno.h>
#include <modbus.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

#include "link/crc.h"
#include "modbus_slave/linux/masters.h"

namespace mh::test {
namespace {
namespace MH_TEST_UNIT {  // this file's own, also in a unity build
namespace {

using namespace std::chrono_literals;

// Opens the card but leaves activation to each test, because some first change the idle limit
// through ModbusS_TestReset.
class TcpSlave : public SlaveTest {
protected:
    void SetUp() override {
        SlaveTest::SetUp();
        open_card();
    }
    // The ASSERT leaves only this helper, so after a failed activation the test body goes on and
    // fails again at its first connection.
    void activate(uint16_t slave_id = 0) { ASSERT_EQ(kar_modbus_active_ETH(slave_id, port()), 0); }

    modbus_t* master() { return connect_master(modbus_new_tcp(ip(), port())); }
};

// Up to n bytes from a socket, waiting at most 2 s for each part.
std::vector<uint8_t> read_socket(int fd, size_t n) {
    std::vector<uint8_t> out;
    while (out.size() < n) {
        pollfd p{fd, POLLIN, 0};
        // A timeout, an error or a close ends the loop with what has arrived so far; callers check
        // the size before they index the reply.
        if (::poll(&p, 1, 2000) <= 0) break;
        uint8_t buf[512];
        // Never asks for more than is still missing, so bytes of a following reply stay in the
        // socket for the next call.
        const ssize_t r = ::recv(fd, buf, std::min(sizeof buf, n - out.size()), 0);
        if (r <= 0) break;
        out.insert(out.end(), buf, buf + r);
    }
    return out;
}

TEST_F(TcpSlave, LibmodbusReadsAndWritesBothMaps) {
    // The port is activated with 3 while the master addresses unit 8, and the test expects it to
    // be served all the same.
    activate(3);
    modbus_t* m = master();

    ASSERT_EQ(modbus_write_register(m, 5, 0x1234), 1);
    // Checked as soon as the master has its reply, so the slave must have stored a write by the
    // time it answers.
    EXPECT_EQ(reg(5), 0x1234);
    const uint16_t many[4] = {1, 2, 0xFFFF, 0x8000};
    ASSERT_EQ(modbus_write_registers(m, 20, 4, many), 4);
    uint16_t back[4] = {};
    kar_get_modbus_4x(0, 20, 4, back);
    EXPECT_EQ(std::vector<uint16_t>(back, back + 4), std::vector<uint16_t>(many, many + 4));

    const uint16_t published[3] = {0xAAAA, 0x5555, 42};
    kar_set_modbus_4x(0, 10, 3, published);
    uint16_t read[3] = {};
    ASSERT_EQ(modbus_read_registers(m, 10, 3, read), 3);
    EXPECT_EQ(std::vector<uint16_t>(read, read + 3), std::vector<uint16_t>(published, published + 3));

    ASSERT_EQ(modbus_write_bit(m, 30, 1), 1);
    EXPECT_EQ(coil(30), 1);
    ASSERT_EQ(modbus_write_bit(m, 30, 0), 1);
    EXPECT_EQ(coil(30), 0);
    // Twelve coils cross a byte border in the request: low bit first they travel as 0x8D, 0x0B.
    const uint8_t bits[12] = {1, 0, 1, 1, 0, 0, 0, 1, 1, 1, 0, 1};
    ASSERT_EQ(modbus_write_bits(m, 40, 12, bits), 12);
    for (int i = 0; i < 12; ++i) EXPECT_EQ(coil(static_cast<uint16_t>(40 + i)), bits[i]) << i;

    // The other direction, also low bit first: 0x3C gives 0, 0, 1, 1, 1, 1, 0, 0 and bit 0 of the
    // second byte is the ninth coil.
    const uint8_t packed[2] = {0x3C, 0x01};
    kar_set_modbus_0x(0, 60, 9, packed);
    uint8_t got[9] = {};
    ASSERT_EQ(modbus_read_bits(m, 60, 9, got), 9);
    const uint8_t want[9] = {0, 0, 1, 1, 1, 1, 0, 0, 1};
    EXPECT_EQ(std::vector<uint8_t>(got, got + 9), std::vector<uint8_t>(want, want + 9));

    // Input bits and input registers are both refused with the illegal function exception; only
    // coils and holding registers are served.
    uint8_t inputs[1] = {};
    EXPECT_EQ(modbus_read_input_bits(m, 0, 1, inputs), -1);
    EXPECT_EQ(errno, EMBXILFUN);
    uint16_t input_regs[1] = {};
    EXPECT_EQ(modbus_read_input_registers(m, 0, 1, input_regs), -1);
    EXPECT_EQ(errno, EMBXILFUN);
    free_master(m);
}

// The longest reads exceed libmodbus's 260-byte receive limit: sent by libmodbus, read off its
// socket.
TEST_F(TcpSlave, LongestReadsByRawRequest) {
    activate();
    std::vector<uint16_t> regs(127);
    for (size_t i = 0; i < regs.size(); ++i) regs[i] = static_cast<uint16_t>(0x100 + i);
    kar_set_modbus_4x(0, 1000, 127, regs.data());
    modbus_t* m = master();
    // Unit, function and data only; libmodbus puts the MBAP header in front. 0x03E8 is address
    // 1000. modbus_read_registers would refuse 127 itself, as its own limit is 125.
    const uint8_t read127[] = {8, 3, 0x03, 0xE8, 0, 127};
    ASSERT_GT(modbus_send_raw_request(m, read127, sizeof read127), 0);
    // 127 registers are 254 data bytes; with the 7-byte header, the function and the byte count
    // that makes 263. The length field counts from the unit on: 1 + 1 + 1 + 254 = 257 = 0x0101.
    std::vector<uint8_t> reply = read_socket(modbus_get_socket(m), 263);
    ASSERT_EQ(reply.size(), 263u);
    EXPECT_EQ(reply[4], 0x01);
    EXPECT_EQ(reply[5], 0x01);  // length 257
    EXPECT_EQ(reply[8], 254);
    EXPECT_EQ(reply[9], 0x01);
    EXPECT_EQ(reply[10], 0x00);
    // The last register is 0x100 + 126 = 0x017E.
    EXPECT_EQ(reply[261], 0x01);
    EXPECT_EQ(reply[262], 0x7E);

    const uint8_t on[1] = {0xFF};
    // All eight bits are set in the source but only seven coils are published, so the last one
    // must not reach the map or the reply.
    kar_set_modbus_0x(0, 2032, 7, on);
    // 0x07F7 is 2039 coils: 254 full bytes and 7 bits, so 255 data bytes and a reply of 7 + 2 +
    // 255 = 264. Coil 2032 is 254 × 8, hence bit 0 of the last byte.
    const uint8_t read2039[] = {8, 1, 0, 0, 0x07, 0xF7};
    ASSERT_GT(modbus_send_raw_request(m, read2039, sizeof read2039), 0);
    reply = read_socket(modbus_get_socket(m), 264);
    ASSERT_EQ(reply.size(), 264u);
    EXPECT_EQ(reply[8], 255);
    EXPECT_EQ(reply[263], 0x7F) << "coils 2032 .. 2038 on, the unused high bit 0";
    free_master(m);
}

TEST_F(TcpSlave, MbpollReadsAndWrites) {
    activate();
    const uint16_t published[10] = {0, 1, 2, 300, 4000, 5, 6, 7, 8, 9};
    kar_set_modbus_4x(0, 0, 10, published);
    // Shared by the four calls. With -c mbpoll reads; with values after the host it writes them
    // from address 0.
    const std::string base = "mbpoll -m tcp -p " + std::to_string(port()) + " -a 8 -0 -r 0 ";
    int status = -1;
    std::string out = run(base + "-t 4 -c 10 -1 " + ip(), &status);
    ASSERT_EQ(status, 0) << out;
    EXPECT_EQ(mbpoll_values(out), (std::vector<int32_t>{0, 1, 2, 300, 4000, 5, 6, 7, 8, 9})) << out;

    const uint8_t coils[2] = {0x05, 0x02};  // coils 0, 2 and 9
    kar_set_modbus_0x(0, 0, 10, coils);
    out = run(base + "-t 0 -c 10 -1 " + ip(), &status);
    ASSERT_EQ(status, 0) << out;
    EXPECT_EQ(mbpoll_values(out), (std::vector<int32_t>{1, 0, 1, 0, 0, 0, 0, 0, 0, 1})) << out;

    out = run(base + "-t 4 " + std::string(ip()) + " 11 22 33", &status);
    ASSERT_EQ(status, 0) << out;
    EXPECT_EQ(reg(0), 11);
    EXPECT_EQ(reg(1), 22);
    EXPECT_EQ(reg(2), 33);
    // Coil 0 goes from 1 to 0 and coil 1 from 0 to 1, so both clearing and setting are seen.
    out = run(base + "-t 0 " + std::string(ip()) + " 0 1 1", &status);
    ASSERT_EQ(status, 0) << out;
    EXPECT_EQ(coil(0), 0);
    EXPECT_EQ(coil(1), 1);
    EXPECT_EQ(coil(2), 1);
}

TEST_F(TcpSlave, NinthClientIsServedOnceASlotFrees) {
    activate();
    kar_set_modbus_4x(0, 7, 1, std::vector<uint16_t>{0x0707}.data());
    std::vector<std::unique_ptr<Client>> clients;
    // Each client waits for its reply, which proves that it holds a slot before the next one
    // connects. A reply with one register is 7 + 2 + 2 = 11 bytes.
    for (int i = 0; i < 8; ++i) {
        clients.push_back(std::make_unique<Client>(port()));
        ASSERT_TRUE(clients.back()->connected());
        ASSERT_TRUE(clients.back()->send(mbap_read_registers(static_cast<uint16_t>(i), 7, 1)));
        EXPECT_EQ(clients.back()->recv(11, 2000).size(), 11u) << "client " << i;
    }
    Client ninth(port());
    // The kernel completes the connection and buffers the request before the slave accepts, so
    // connecting and sending both succeed without a free slot.
    ASSERT_TRUE(ninth.connected());  // queued by the listener
    ASSERT_TRUE(ninth.send(mbap_read_registers(9, 7, 1)));
    EXPECT_TRUE(ninth.recv(11, 300).empty()) << "no slot free";
    // Any of the eight would do. The ninth's request is already waiting, so it must be answered
    // without being sent again.
    clients[3]->close();
    const std::vector<uint8_t> reply = ninth.recv(11, 3000);
    ASSERT_EQ(reply.size(), 11u);
    // The low byte of transaction id 9, then the high byte of register 7, which shows that the
    // reply belongs to this request.
    EXPECT_EQ(reply[1], 9);
    EXPECT_EQ(reply[9], 0x07);
}

TEST_F(TcpSlave, IdleClientIsClosed) {
    // Shortens the idle limit to 300 ms and keeps the other limit; done before the port is
    // activated.
    modbus_slave::ModbusS_TestReset(300, modbus_slave::kStaleChunkMs);
    activate();
    Client c(port());
    ASSERT_TRUE(c.send(mbap_read_registers(1, 0, 1)));
    ASSERT_EQ(c.recv(11, 2000).size(), 11u);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_TRUE(c.closed_by_slave(3000));
    // The lower bound shows that the client was not dropped at once. It is 50 ms under the limit
    // because the slave's idle time may begin a little before the reply reaches this side.
    EXPECT_GE(std::chrono::steady_clock::now() - start, 250ms);
}

TEST_F(TcpSlave, ClientThatNeverReadsDoesNotStallAnother) {
    activate();
    // A small receive buffer makes replies back up sooner. Client sets it before connecting, which
    // is when TCP settles its window scaling.
    Client stalled(port(), 4096);
    ASSERT_TRUE(stalled.connected());
    // Requests for 127 registers until its buffers and the slave's are full.
    std::vector<uint8_t> burst;
    // Each 12-byte request asks for a 263-byte reply, so 2040 bytes sent call for 44710 bytes
    // back.
    for (int i = 0; i < 170; ++i) {
        const auto r = mbap_read_registers(static_cast<uint16_t>(i), 0, 127);
        burst.insert(burst.end(), r.begin(), r.end());
    }
    // Sent from a thread until the slave gives up on the client: the kernel's buffers on both
    // sides take megabytes first, so the flood goes on until a send fails (bounded by time; a
    // blocked send wakes once a second to look at the clock).
    const timeval wake{1, 0};
    setsockopt(stalled.fd(), SOL_SOCKET, SO_SNDTIMEO, &wake, sizeof wake);
    std::atomic<bool> refused{false};
    std::thread flood([&] {
        const auto until = std::chrono::steady_clock::now() + 30s;
        while (std::chrono::steady_clock::now() < until) {
            // EAGAIN and EWOULDBLOCK are only the one-second send timeout, and EINTR a signal;
            // other errors mean the connection is gone. MSG_NOSIGNAL makes a send on a closed
            // connection return EPIPE rather than raise SIGPIPE.
            if (::send(stalled.fd(), burst.data(), burst.size(), MSG_NOSIGNAL) < 0 && errno != EAGAIN &&
                errno != EWOULDBLOCK && errno != EINTR) {
                refused = true;
                break;
            }
        }
    });
    // Gives the flood a head start, so the second client arrives while the first is already taking
    // no replies.
    std::this_thread::sleep_for(200ms);

    Client other(port());
    ASSERT_TRUE(other.connected());
    ASSERT_TRUE(other.send(mbap_read_registers(0x4242, 0, 1)));
    const std::vector<uint8_t> reply = other.recv(11, 8000);
    // The flood sets refused last of all, so its value is final only after the join.
    flood.join();
    ASSERT_EQ(reply.size(), 11u);
    EXPECT_EQ(reply[0], 0x42);
    EXPECT_TRUE(refused) << "the client that takes no reply is closed";
    EXPECT_TRUE(stalled.closed_by_slave(8000));
}

// The slave runs inside the test process, so a SIGPIPE left at its default action on a send to a
// vanished client would end the whole test program.
TEST_F(TcpSlave, ClientGoneMidReplyDoesNotEndTheProcess) {
    activate();
    for (int round = 0; round < 5; ++round) {
        Client gone(port());
        std::vector<uint8_t> burst;
        for (int i = 0; i < 100; ++i) {
            const auto r = mbap_read_registers(static_cast<uint16_t>(i), 0, 127);
            burst.insert(burst.end(), r.begin(), r.end());
        }
        ASSERT_TRUE(gone.send(burst));
        // 300 bytes are one full reply of 263 and 37 bytes of the next. The reset then hits the
        // slave with most of the 100 replies still to come.
        gone.recv(300, 200);
        gone.reset();
    }
    Client fresh(port());
    ASSERT_TRUE(fresh.send(mbap_read_registers(5, 0, 2)));
    // Two registers: 7 + 2 + 4 = 13 bytes.
    EXPECT_EQ(fresh.recv(13, 3000).size(), 13u);
}

TEST_F(TcpSlave, GarbageClosesAndAFreshClientIsServed) {
    activate();
    struct Bad {
        const char* name;
        std::vector<uint8_t> bytes;
        // True where the header alone must make the slave close. For the other cases only the
        // service to the next client is checked.
        bool slave_closes;
    };
    std::vector<uint8_t> noise(600);
    // A fixed pattern, 13, 110, 207, 48 and so on, so that a failure repeats with the same bytes.
    for (size_t i = 0; i < noise.size(); ++i) noise[i] = static_cast<uint8_t>(i * 97 + 13);
    const std::vector<Bad> cases = {
        {"length 0xFFFF", {0, 1, 0, 0, 0xFF, 0xFF, 8, 3}, true},
        {"length 263", {0, 1, 0, 0, 0x01, 0x07, 8, 16}, true},
        {"length 0", {0, 1, 0, 0, 0, 0, 8, 3, 0, 0, 0, 1}, true},
        {"protocol id 1", {0, 1, 0, 1, 0, 6, 8, 3, 0, 0, 0, 1}, true},
        {"half frame", {0, 1, 0, 0, 0, 6, 8, 3}, false},
        {"noise", noise, false},
    };
    // The half frame announces 6 bytes after the length field and brings 2, so the slave is left
    // waiting for 4 more when the client goes.
    for (const Bad& b : cases) {
        Client bad(port());
        ASSERT_TRUE(bad.connected()) << b.name;
        ASSERT_TRUE(bad.send(b.bytes)) << b.name;
        if (b.slave_closes) {
            EXPECT_TRUE(bad.closed_by_slave(3000)) << b.name;
        }
        bad.close();
        Client fresh(port());
        ASSERT_TRUE(fresh.send(mbap_read_registers(0x0102, 0, 1))) << b.name;
        const std::vector<uint8_t> reply = fresh.recv(11, 3000);
        ASSERT_EQ(reply.size(), 11u) << b.name;
        // The transaction id 0x0102 comes back unchanged, so the reply is for this request and not
        // for leftovers of the bad client.
        EXPECT_EQ(reply[0], 0x01);
        EXPECT_EQ(reply[1], 0x02);
    }
}

// A client that frames RTU (id, PDU, CRC) is answered in RTU, from its first request at
// address 0 on.
TEST_F(TcpSlave, RtuFramingOverTcp) {
    activate();
    kar_set_modbus_4x(0, 0, 1, std::vector<uint16_t>{0xBEEF}.data());
    auto with_crc = [](std::vector<uint8_t> b) {
        const uint16_t crc = link::crc16_modbus_full(b.data(), b.size());
        // RTU sends the low byte of the CRC first.
        b.push_back(static_cast<uint8_t>(crc & 0xFF));
        b.push_back(static_cast<uint8_t>(crc >> 8));
        return b;
    };
    Client c(port());
    // Read as MBAP, these bytes would have protocol id 0 and length 1, so a zero protocol id is
    // not enough to tell the two framings apart.
    ASSERT_TRUE(c.send(with_crc({8, 3, 0, 0, 0, 1})));
    EXPECT_EQ(c.recv(7, 2000), with_crc({8, 3, 2, 0xBE, 0xEF}));
    ASSERT_TRUE(c.send(with_crc({8, 6, 0, 1, 0x12, 0x34})));
    // A single register write is answered by an echo of the request.
    EXPECT_EQ(c.recv(8, 2000), with_crc({8, 6, 0, 1, 0x12, 0x34}));
    EXPECT_EQ(reg(1), 0x1234);
}

// mbpoll both ways with a first request that writes several coils or registers at 0: over TCP
// (MBAP) and as an RTU master on a pty that socat joins to the port (RTU over TCP). The RTU
// frames' first eight bytes also read as an MBAP header addressed to the slave.
TEST_F(TcpSlave, MbpollFirstWritesBothWays) {
    // Own id 5: 64 coils from the bytes 0F 01 02 .. 07, so the frame starts 05 0F 00 00 00 40 08 0F.
    const uint8_t coil_bytes[8] = {0x0F, 1, 2, 3, 4, 5, 6, 7};
    std::string coils64;
    // Low bit first, so 0x0F starts the list as 1 1 1 1 0 0 0 0. Each value brings its own leading
    // space and the list can be appended to the command as it is.
    for (int i = 0; i < 64; ++i) coils64 += ((coil_bytes[i / 8] >> (i % 8)) & 1) ? " 1" : " 0";
    // The ids and values are chosen for their RTU bytes. Id 12 writing 300 (0x012C) to six
    // registers starts 0C 10 00 00 00 06 0C 01: as MBAP that is length 6, unit 12, function 1. Id
    // 1 writing six coils starts 01 0F 00 00 00 06 01 05: length 6, unit 1, function 5.
    const struct Case {
        uint8_t own_id;
        const char* type;    // mbpoll's reference type: 0 coils, 4 holding registers
        std::string values;  // written from address 0
        std::vector<uint16_t> registers;
        std::vector<uint8_t> coils;  // packed, as the maps hold them
    } cases[] = {
        {5, "0", coils64, {}, std::vector<uint8_t>(coil_bytes, coil_bytes + 8)},
        {12, "4", " 300 2 3 4 5 6", {300, 2, 3, 4, 5, 6}, {}},
        {1, "0", " 1 0 1 0 0 0", {}, {0x05}},
    };
    for (const bool rtu : {true, false}) {
        for (const Case& k : cases) {
            SCOPED_TRACE(std::string(rtu ? "rtu" : "mbap") + " own id " + std::to_string(k.own_id));
            // The port is still active from the case before and would refuse a new activation with
            // 11.
            modbus_slave::ModbusS_TestReset(modbus_slave::kIdleTimeoutMs, modbus_slave::kStaleChunkMs);
            // Every case writes from address 0, so the maps are cleared lest values of an earlier
            // case satisfy the checks.
            const std::vector<uint16_t> zeros(64, 0);
            kar_set_modbus_4x(0, 0, 64, zeros.data());
            kar_set_modbus_0x(0, 0, 64, std::vector<uint8_t>(8, 0).data());
            activate(k.own_id);
            const std::string options = " -a " + std::to_string(k.own_id) + " -0 -r 0 -t " + k.type + " ";
            std::unique_ptr<PtyToTcp> pty;
            std::string command;
            if (rtu) {
                // Made after the activation, since socat connects as it starts, and anew for each
                // case, so that mbpoll's write is the first request on its connection.
                pty = std::make_unique<PtyToTcp>(port());
                ASSERT_TRUE(pty->ready());
                command = "mbpoll -m rtu -b 19200 -P none" + options + pty->path() + k.values;
            } else {
                command = "mbpoll -m tcp -p " + std::to_string(port()) + options + ip() + k.values;
            }
            int status = -1;
            const std::string out = run(command, &status);
            ASSERT_EQ(status, 0) << command << "\n" << out;
            for (size_t i = 0; i < k.registers.size(); ++i)
                EXPECT_EQ(reg(static_cast<uint16_t>(i)), k.registers[i]) << i;
            std::vector<uint8_t> packed(k.coils.size(), 0);
            // Reads whole bytes: the six-coil case fetches eight, and the two it did not write are
            // 0 from the clearing above, which gives 0x05. A case without coils skips the call and
            // compares two empty vectors.
            if (!packed.empty()) kar_get_modbus_0x(0, 0, static_cast<uint16_t>(8 * packed.size()), packed.data());
            EXPECT_EQ(packed, k.coils);
        }
    }
}

}  // namespace
}  // namespace MH_TEST_UNIT
}  // namespace
}  // namespace mh::test
