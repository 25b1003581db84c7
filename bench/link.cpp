// Round trips over the controller link against the simulator on loopback: a function-70
// exchange and a 10-register read through the library, beside a plain blocking-socket client
// that sends the same bytes to the same kind of server and reads the same reply; and a
// 10-register read over a pseudo-terminal pair through the library beside libmodbus's own RTU
// master on the same pty, against the same simulated slave.
//
// Compare medians of interleaved runs:
//   bench_link --benchmark_repetitions=10 --benchmark_enable_random_interleaving=true
#include <arpa/inet.h>
#include <benchmark/benchmark.h>
#include <modbus/modbus.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "controller/controller_sim.h"
#include "link/connect.h"

namespace {

using Bytes = std::vector<uint8_t>;
constexpr uint16_t kNo = 0;
constexpr uint16_t kCmd = 300;

// A loopback address of this process (controller links always use port 502).
std::string bench_ip() {
    const unsigned pid = static_cast<unsigned>(::getpid());
    char ip[32];
    std::snprintf(ip, sizeof ip, "127.%u.%u.%u", 200 + (pid >> 16) % 50, (pid >> 8) & 0xff, 1 + (pid & 0xff) % 254);
    return ip;
}

struct Peer {
    mh::sim::ControllerSim sim;
    std::string ip = bench_ip();
    bool ok = false;

    Peer() {
        sim.on_command(kCmd, [](const mh::sim::Request&) { return mh::sim::Reply::ok({1, 2, 3, 4}); });
        for (uint16_t i = 0; i < 10; ++i)
            sim.set_holding_register(i, static_cast<uint16_t>(i * 111));
        ok = sim.listen_tcp(ip, mh::sim::kControllerPort) &&
             mh::link::ModbusMConnect_OpenController(0x82, ip.c_str(), 0, 0, 0, 0, kNo) == 0;
    }
    ~Peer() { mh::link::ModbusMConnect_CloseByNo(kNo); }
};

Peer& peer() {
    static Peer p;
    return p;
}

mh::link::NetCommand bench_command() {
    mh::link::NetCommand c{};
    c.m_wNetLength = 10;
    c.m_wNetCmdId = kCmd;
    for (uint8_t i = 0; i < 4; ++i)
        c.m_abyNetArgs[i] = i;
    return c;
}

// A plain blocking TCP client of the simulator.
class RawClient {
public:
    explicit RawClient(const std::string& ip) {
        fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_port = htons(mh::sim::kControllerPort);
        ::inet_pton(AF_INET, ip.c_str(), &a.sin_addr);
        const int one = 1;
        ::setsockopt(fd_, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
        ok_ = ::connect(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
    }
    ~RawClient() { ::close(fd_); }
    bool ok() const { return ok_; }

    bool round_trip(const Bytes& request, size_t reply_length) {
        if (::send(fd_, request.data(), request.size(), MSG_NOSIGNAL) != static_cast<ssize_t>(request.size()))
            return false;
        uint8_t buf[2048];
        size_t got = 0;
        while (got < reply_length) {
            const ssize_t n = ::recv(fd_, buf + got, sizeof buf - got, 0);
            if (n <= 0)
                return false;
            got += static_cast<size_t>(n);
        }
        return true;
    }

private:
    int fd_ = -1;
    bool ok_ = false;
};

void BM_LinkFunction70(benchmark::State& state) {
    Peer& p = peer();
    if (!p.ok) {
        state.SkipWithError("no simulator on port 502");
        return;
    }
    const mh::link::NetCommand c = bench_command();
    mh::link::NetReply r{};
    for (auto _ : state) {
        if (mh::link::ModbusMConnect_Transact(&mh::link::g_aModbusMConnect[kNo], &c, &r) != 0) {
            state.SkipWithError("transaction failed");
            break;
        }
        benchmark::DoNotOptimize(r.m_abyNetReplyData[0]);
    }
}
BENCHMARK(BM_LinkFunction70)->UseRealTime();

void BM_RawSocketFunction70(benchmark::State& state) {
    Peer& p = peer();
    RawClient client(p.ip);
    if (!p.ok || !client.ok()) {
        state.SkipWithError("no simulator on port 502");
        return;
    }
    const Bytes payload = {10, 0, kCmd & 0xFF, kCmd >> 8, 0, 0, 0, 1, 2, 3};
    const Bytes frame = mh::sim::rtu_frame(8, 70, payload);
    for (auto _ : state) {
        if (!client.round_trip(frame, 4 + 14)) {
            state.SkipWithError("round trip failed");
            break;
        }
    }
}
BENCHMARK(BM_RawSocketFunction70)->UseRealTime();

void BM_LinkRead10Registers(benchmark::State& state) {
    Peer& p = peer();
    if (!p.ok) {
        state.SkipWithError("no simulator on port 502");
        return;
    }
    int16_t regs[10];
    for (auto _ : state) {
        if (mh::link::ModbusMConnect_ReadRegisters(&mh::link::g_aModbusMConnect[kNo], 0, 10, regs) != 0) {
            state.SkipWithError("read failed");
            break;
        }
        benchmark::DoNotOptimize(regs[9]);
    }
}
BENCHMARK(BM_LinkRead10Registers)->UseRealTime();

void BM_RawSocketRead10Registers(benchmark::State& state) {
    Peer& p = peer();
    RawClient client(p.ip);
    if (!p.ok || !client.ok()) {
        state.SkipWithError("no simulator on port 502");
        return;
    }
    const Bytes frame = mh::sim::rtu_frame(8, 3, Bytes{0, 0, 0, 10});
    for (auto _ : state) {
        if (!client.round_trip(frame, 5 + 20)) {
            state.SkipWithError("round trip failed");
            break;
        }
    }
}
BENCHMARK(BM_RawSocketRead10Registers)->UseRealTime();

// --- the same read over a pseudo-terminal pair ---------------------------------------------

constexpr uint16_t kPtyNo = 1;
constexpr int kPtyComNumber = 9;

struct PtyPeer {
    mh::sim::ControllerSim sim;
    std::string path;

    PtyPeer() {
        for (uint16_t i = 0; i < 10; ++i)
            sim.set_holding_register(i, static_cast<uint16_t>(i * 111));
        path = sim.open_pty();
        if (!path.empty())
            setenv(("MOTIONHOST_COM" + std::to_string(kPtyComNumber)).c_str(), path.c_str(), 1);
    }
};

PtyPeer& pty_peer() {
    static PtyPeer p;
    return p;
}

// Each run opens the pty for itself and closes it again, so the two masters take turns.
void BM_LinkPtyRead10Registers(benchmark::State& state) {
    if (pty_peer().path.empty()) {
        state.SkipWithError("no pty");
        return;
    }
    const std::string com = "COM" + std::to_string(kPtyComNumber);
    if (mh::link::ModbusMConnect_OpenController(0x81, com.c_str(), 115200, 8, 0, 0, kPtyNo) != 0) {
        state.SkipWithError("serial link did not open");
        return;
    }
    int16_t regs[10];
    for (auto _ : state) {
        if (mh::link::ModbusMConnect_ReadRegisters(&mh::link::g_aModbusMConnect[kPtyNo], 0, 10, regs) != 0) {
            state.SkipWithError("read failed");
            break;
        }
        benchmark::DoNotOptimize(regs[9]);
    }
    mh::link::ModbusMConnect_CloseByNo(kPtyNo);
}
BENCHMARK(BM_LinkPtyRead10Registers)->UseRealTime();

void BM_LibmodbusRtuRead10Registers(benchmark::State& state) {
    if (pty_peer().path.empty()) {
        state.SkipWithError("no pty");
        return;
    }
    modbus_t* ctx = modbus_new_rtu(pty_peer().path.c_str(), 115200, 'N', 8, 1);
    if (!ctx || modbus_set_slave(ctx, 8) != 0 || modbus_connect(ctx) != 0) {
        if (ctx)
            modbus_free(ctx);
        state.SkipWithError("libmodbus did not open the pty");
        return;
    }
    uint16_t regs[10];
    for (auto _ : state) {
        if (modbus_read_registers(ctx, 0, 10, regs) != 10) {
            state.SkipWithError("read failed");
            break;
        }
        benchmark::DoNotOptimize(regs[9]);
    }
    modbus_close(ctx);
    modbus_free(ctx);
}
BENCHMARK(BM_LibmodbusRtuRead10Registers)->UseRealTime();

}  // namespace
