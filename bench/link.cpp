// Round trips over the controller link against the simulated controller, each beside its
// anchor in one run:
// - a function-70 exchange and a 10-register read through the library, beside a plain
//   blocking-socket client that sends the same bytes to the same simulator and reads the same
//   reply;
// - a list of 10,000 lines without pack mode (one line an operation) through the library,
//   beside the raw client sending the same line frame;
// - a 2 MB file download (stop and wait, one chunk a transaction) through the library, beside
//   the raw client sending the same frames and waiting for each reply;
// - a 10-register read over a pseudo-terminal pair through the library, beside libmodbus's own
//   RTU master on the same pty.
//
// The simulator runs in a child process (forked before the first link opens), so the counter
// "host_cpu_ns" (this process's CPU time over the timed loop, all its threads, divided by the
// iterations) is what the host side costs: the caller, the library's link threads, or the raw
// client.
//
// Compare medians of interleaved runs:
//   bench_link --benchmark_repetitions=10 --benchmark_enable_random_interleaving=true
#include <arpa/inet.h>
#include <benchmark/benchmark.h>
#include <modbus/modbus.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "controller/personas.h"
#include "link/connect.h"
#include "link/settings.h"
#include "motionhost/tob.h"

namespace {

using Bytes = std::vector<uint8_t>;
constexpr uint16_t kNo = 0;     // link opened bare (no probe), for the exchanges
constexpr uint16_t kPtyNo = 1;  // serial link over the pty
constexpr uint16_t kApiNo = 2;  // controller opened through the interface, for lists and files
constexpr uint16_t kCmd = 300;
constexpr int kPtyComNumber = 9;
constexpr int64_t kListLines = 10'000;
constexpr uint32_t kDownloadBytes = 2u << 20;
constexpr uint32_t kChunk = 2000;  // the library's chunk on a TCP link
constexpr uint16_t kCmdFileToStore = 302;
constexpr uint8_t kFileType = 9;
constexpr char kFileName[] = "bench.bin";

// A loopback address of this process (controller links always use port 502).
std::string bench_ip() {
    const unsigned pid = static_cast<unsigned>(::getpid());
    char ip[32];
    std::snprintf(ip, sizeof ip, "127.%u.%u.%u", 200 + (pid >> 16) % 50, (pid >> 8) & 0xff, 1 + (pid & 0xff) % 254);
    return ip;
}

// --- the simulator in a child process ------------------------------------------------------

// What the child reports once it listens: success and the pty path.
struct ChildReport {
    char ok = 0;
    char pty[255] = {};
};

[[noreturn]] void run_simulator(const std::string& ip, int report_fd, int hold_fd) {
    {
        mh::sim::SimulatedController ctl;
        ctl.sim.on_command(kCmd, [](const mh::sim::Request&) { return mh::sim::Reply::ok({1, 2, 3, 4}); });
        for (uint16_t i = 0; i < 10; ++i) ctl.sim.set_holding_register(i, static_cast<uint16_t>(i * 111));
        ctl.lists.set_capacity(1 << 30);
        ChildReport report;
        report.ok = ctl.sim.listen_tcp(ip, mh::sim::kControllerPort) ? 1 : 0;
        const std::string pty = ctl.sim.open_pty();
        std::snprintf(report.pty, sizeof report.pty, "%s", pty.c_str());
        if (::write(report_fd, &report, sizeof report) != static_cast<ssize_t>(sizeof report)) _exit(1);
        // Serve until the parent goes (its end of the pipe closes).
        char c;
        while (::read(hold_fd, &c, 1) > 0) {}
    }
    _exit(0);
}

struct SimProcess {
    std::string ip = bench_ip();
    std::string pty;
    bool ok = false;
    pid_t pid = -1;
    int hold_fd = -1;

    SimProcess() {
        int report[2], hold[2];
        if (::pipe(report) != 0 || ::pipe(hold) != 0) return;
        pid = ::fork();
        if (pid == 0) {
            ::close(report[0]);
            ::close(hold[1]);
            run_simulator(ip, report[1], hold[0]);
        }
        ::close(report[1]);
        ::close(hold[0]);
        hold_fd = hold[1];
        ChildReport r;
        ok = pid > 0 && ::read(report[0], &r, sizeof r) == static_cast<ssize_t>(sizeof r) && r.ok;
        ::close(report[0]);
        pty = r.pty;
        if (!pty.empty()) setenv(("MOTIONHOST_COM" + std::to_string(kPtyComNumber)).c_str(), pty.c_str(), 1);
        ok = ok && mh::link::ModbusMConnect_OpenController(0x82, ip.c_str(), 0, 0, 0, 0, kNo) == 0 &&
             tob_board_init(kApiNo, 2, ip.c_str(), 0) == 0;
        // The call log as it comes by default (failed calls only), whatever a debug
        // configuration left on this machine says: a line per call would be measured otherwise.
        mh::link::g_nCtrlLogMode = mh::link::kCtrlLogFailures;
    }
    ~SimProcess() {
        mh::link::ModbusMConnect_CloseByNo(kNo);
        tob_board_close(kApiNo);
        if (hold_fd >= 0) ::close(hold_fd);
        if (pid > 0) ::waitpid(pid, nullptr, 0);
    }
};

SimProcess& peer() {
    static SimProcess p;
    return p;
}

// This process's CPU time over a timed loop, reported per iteration as "host_cpu_ns".
class HostCpu {
public:
    HostCpu() : start_(now()) {}
    void report(benchmark::State& state) const {
        state.counters["host_cpu_ns"] = benchmark::Counter(now() - start_, benchmark::Counter::kAvgIterations);
    }

private:
    static double now() {
        timespec t{};
        clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
        return static_cast<double>(t.tv_sec) * 1e9 + static_cast<double>(t.tv_nsec);
    }
    double start_;
};

bool peer_ready(benchmark::State& state) {
    if (!peer().ok) state.SkipWithError("no simulator on port 502");
    return peer().ok;
}

mh::link::NetCommand bench_command() {
    mh::link::NetCommand c{};
    c.m_wNetLength = 10;
    c.m_wNetCmdId = kCmd;
    for (uint8_t i = 0; i < 4; ++i) c.m_abyNetArgs[i] = i;
    return c;
}

void put16(Bytes& b, uint32_t v) {
    b.push_back(static_cast<uint8_t>(v));
    b.push_back(static_cast<uint8_t>(v >> 8));
}

// A function-70 frame carrying command `cmd` and its arguments.
Bytes command_frame(uint16_t cmd, const Bytes& args) {
    Bytes payload;
    put16(payload, static_cast<uint32_t>(6 + args.size()));
    put16(payload, cmd);
    put16(payload, 0);
    payload.insert(payload.end(), args.begin(), args.end());
    return mh::sim::rtu_frame(8, 70, payload);
}

// A plain blocking TCP client of the simulator: sends a frame, reads one whole reply frame.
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

    bool round_trip(const Bytes& request) {
        if (::send(fd_, request.data(), request.size(), MSG_NOSIGNAL) != static_cast<ssize_t>(request.size()))
            return false;
        size_t got = 0;
        size_t want = 4;
        while (got < want) {
            const ssize_t n = ::recv(fd_, buf_ + got, sizeof buf_ - got, 0);
            if (n <= 0) return false;
            got += static_cast<size_t>(n);
            if (got >= 4)
                want = buf_[1] == 70 ? size_t{4} + (buf_[2] | (buf_[3] << 8)) : (buf_[1] <= 4 ? buf_[2] + 5u : 8u);
        }
        return buf_[1] != 70 || (buf_[8] | buf_[9] | buf_[10] | buf_[11]) == 0;  // the controller's result
    }

private:
    int fd_ = -1;
    bool ok_ = false;
    uint8_t buf_[4096] = {};
};

// The raw client's loop over `frames` per iteration, stop and wait.
void run_raw(benchmark::State& state, const std::vector<Bytes>& frames) {
    if (!peer_ready(state)) return;
    RawClient client(peer().ip);
    if (!client.ok()) {
        state.SkipWithError("raw client did not connect");
        return;
    }
    const HostCpu cpu;
    for (auto _ : state)
        for (const Bytes& f : frames)
            if (!client.round_trip(f)) {
                state.SkipWithError("round trip failed");
                return;
            }
    cpu.report(state);
}

// --- function 70 and the register read ------------------------------------------------------

void BM_LinkFunction70(benchmark::State& state) {
    if (!peer_ready(state)) return;
    const mh::link::NetCommand c = bench_command();
    mh::link::NetReply r{};
    const HostCpu cpu;
    for (auto _ : state) {
        if (mh::link::ModbusMConnect_Transact(&mh::link::g_aModbusMConnect[kNo], &c, &r) != 0) {
            state.SkipWithError("transaction failed");
            break;
        }
        benchmark::DoNotOptimize(r.m_abyNetReplyData[0]);
    }
    cpu.report(state);
}
BENCHMARK(BM_LinkFunction70)->UseRealTime();

void BM_RawSocketFunction70(benchmark::State& state) { run_raw(state, {command_frame(kCmd, {0, 1, 2, 3})}); }
BENCHMARK(BM_RawSocketFunction70)->UseRealTime();

void BM_LinkRead10Registers(benchmark::State& state) {
    if (!peer_ready(state)) return;
    int16_t regs[10];
    const HostCpu cpu;
    for (auto _ : state) {
        if (mh::link::ModbusMConnect_ReadRegisters(&mh::link::g_aModbusMConnect[kNo], 0, 10, regs) != 0) {
            state.SkipWithError("read failed");
            break;
        }
        benchmark::DoNotOptimize(regs[9]);
    }
    cpu.report(state);
}
BENCHMARK(BM_LinkRead10Registers)->UseRealTime();

void BM_RawSocketRead10Registers(benchmark::State& state) {
    run_raw(state, {mh::sim::rtu_frame(8, 3, Bytes{0, 0, 0, 10})});
}
BENCHMARK(BM_RawSocketRead10Registers)->UseRealTime();

// --- a list of 10,000 lines without pack mode -------------------------------------------------

constexpr uint16_t kCrd = 0;
constexpr uint16_t kListAxes[2] = {0, 1};

bool open_list() { return tob_conti_open_list(kApiNo, kCrd, 2, kListAxes) == 0; }

uint16_t send_line(int64_t i) {
    const double pos[2] = {static_cast<double>(i % 1000), static_cast<double>(i % 777)};
    return tob_conti_line_unit(kApiNo, kCrd, 2, kListAxes, pos, 1, static_cast<int32_t>(i));
}

void BM_LinkListLine(benchmark::State& state) {
    if (!peer_ready(state)) return;
    if (!open_list()) {
        state.SkipWithError("list did not open");
        return;
    }
    int64_t i = 0;
    const HostCpu cpu;
    for (auto _ : state)
        if (send_line(i++) != 0) {
            state.SkipWithError("line refused");
            break;
        }
    cpu.report(state);
}
BENCHMARK(BM_LinkListLine)->UseRealTime()->Iterations(kListLines);

// The frame the library sends for one line, taken from its link after it went out.
Bytes line_frame() {
    if (!open_list() || send_line(1) != 0) return {};
    const mh::link::ModbusMContext& ctx = mh::link::g_aModbusMConnect[kApiNo].m_ctx;
    return Bytes(ctx.m_abyTxFrame, ctx.m_abyTxFrame + ctx.m_dwTxLength);
}

void BM_RawSocketListLine(benchmark::State& state) {
    if (!peer_ready(state)) return;
    static const Bytes frame = line_frame();
    if (frame.empty()) {
        state.SkipWithError("no line frame");
        return;
    }
    run_raw(state, {frame});
}
BENCHMARK(BM_RawSocketListLine)->UseRealTime()->Iterations(kListLines);

// --- a 2 MB file download ---------------------------------------------------------------------

const Bytes& download_data() {
    static const Bytes data = [] {
        Bytes d(kDownloadBytes);
        for (size_t i = 0; i < d.size(); ++i) d[i] = static_cast<uint8_t>(i * 31 + (i >> 11));
        return d;
    }();
    return data;
}

void BM_LinkDownload2MB(benchmark::State& state) {
    if (!peer_ready(state)) return;
    const Bytes& data = download_data();
    const HostCpu cpu;
    for (auto _ : state)
        if (tob_download_memfile(kApiNo, reinterpret_cast<const char*>(data.data()), kDownloadBytes, kFileName,
                                 kFileType) != 0) {
            state.SkipWithError("download failed");
            break;
        }
    cpu.report(state);
}
BENCHMARK(BM_LinkDownload2MB)->UseRealTime();

// The same transfer as frames: the announcement, then the chunks, the last one marked.
std::vector<Bytes> download_frames() {
    const Bytes& data = download_data();
    std::vector<Bytes> frames;
    Bytes header = {kFileType, 0, 0};
    put16(header, static_cast<uint32_t>(4 + std::strlen(kFileName) + 1));
    put16(header, kDownloadBytes & 0xFFFF);
    put16(header, kDownloadBytes >> 16);
    header.insert(header.end(), kFileName, kFileName + std::strlen(kFileName) + 1);
    frames.push_back(command_frame(kCmdFileToStore, header));
    for (uint32_t sent = 0, k = 1; sent < kDownloadBytes; ++k) {
        const uint32_t n = kDownloadBytes - sent > kChunk ? kChunk : kDownloadBytes - sent;
        Bytes args = {kFileType};
        put16(args, sent + n < kDownloadBytes ? k : 0xFFFF);
        put16(args, n);
        args.insert(args.end(), data.begin() + sent, data.begin() + sent + n);
        frames.push_back(command_frame(kCmdFileToStore, args));
        sent += n;
    }
    return frames;
}

void BM_RawSocketDownload2MB(benchmark::State& state) {
    static const std::vector<Bytes> frames = download_frames();
    run_raw(state, frames);
}
BENCHMARK(BM_RawSocketDownload2MB)->UseRealTime();

// --- the same read over a pseudo-terminal pair ---------------------------------------------

// Each run opens the pty for itself and closes it again, so the two masters take turns.
void BM_LinkPtyRead10Registers(benchmark::State& state) {
    if (peer().pty.empty()) {
        state.SkipWithError("no pty");
        return;
    }
    const std::string com = "COM" + std::to_string(kPtyComNumber);
    if (mh::link::ModbusMConnect_OpenController(0x81, com.c_str(), 115200, 8, 0, 0, kPtyNo) != 0) {
        state.SkipWithError("serial link did not open");
        return;
    }
    int16_t regs[10];
    const HostCpu cpu;
    for (auto _ : state) {
        if (mh::link::ModbusMConnect_ReadRegisters(&mh::link::g_aModbusMConnect[kPtyNo], 0, 10, regs) != 0) {
            state.SkipWithError("read failed");
            break;
        }
        benchmark::DoNotOptimize(regs[9]);
    }
    cpu.report(state);
    mh::link::ModbusMConnect_CloseByNo(kPtyNo);
}
BENCHMARK(BM_LinkPtyRead10Registers)->UseRealTime();

void BM_LibmodbusRtuRead10Registers(benchmark::State& state) {
    if (peer().pty.empty()) {
        state.SkipWithError("no pty");
        return;
    }
    modbus_t* ctx = modbus_new_rtu(peer().pty.c_str(), 115200, 'N', 8, 1);
    if (!ctx || modbus_set_slave(ctx, 8) != 0 || modbus_connect(ctx) != 0) {
        if (ctx) modbus_free(ctx);
        state.SkipWithError("libmodbus did not open the pty");
        return;
    }
    uint16_t regs[10];
    const HostCpu cpu;
    for (auto _ : state) {
        if (modbus_read_registers(ctx, 0, 10, regs) != 10) {
            state.SkipWithError("read failed");
            break;
        }
        benchmark::DoNotOptimize(regs[9]);
    }
    cpu.report(state);
    modbus_close(ctx);
    modbus_free(ctx);
}
BENCHMARK(BM_LibmodbusRtuRead10Registers)->UseRealTime();

}  // namespace
