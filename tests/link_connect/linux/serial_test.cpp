// Serial links over pseudo terminals: the serial port classes, a whole function-70 transaction
// against the controller simulator, and raw coil and register access against a real libmodbus
// RTU slave.
#include <fcntl.h>
#include <modbus.h>
#include <pty.h>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "link_connect/link_fixture.h"
#include "motionhost/tob.h"

namespace {
namespace MH_TEST_UNIT {  // this file's own, also in a unity build

using namespace linktest;
using namespace mh::link;

}  // namespace MH_TEST_UNIT
}  // namespace
namespace {
namespace MH_TEST_UNIT {  // this file's own, also in a unity build

// Points "COM<n>" at a device path for this process.
void map_com(int n, const std::string& path) {
    const std::string name = "MOTIONHOST_COM" + std::to_string(n);
    ::setenv(name.c_str(), path.c_str(), 1);
}

// A raw pseudo terminal whose device side the library opens as COM<n>.
struct RawPty {
    int master = -1;
    int slave = -1;
    std::string path;
    RawPty() {
        char name[128] = {};
        if (::openpty(&master, &slave, name, nullptr, nullptr) == 0) {
            termios t{};
            ::tcgetattr(slave, &t);
            ::cfmakeraw(&t);
            ::tcsetattr(slave, TCSANOW, &t);
            path = name;
        }
    }
    ~RawPty() {
        ::close(master);
        ::close(slave);
    }
};

}  // namespace MH_TEST_UNIT
}  // namespace
namespace {
namespace MH_TEST_UNIT {  // this file's own, also in a unity build

TEST(SerialPortClass, OpensByNumberAndReadsAtMost2047BytesAtATime) {
    RawPty pty;
    ASSERT_FALSE(pty.path.empty());
    map_com(10, pty.path);
    cnComm port;
    ASSERT_TRUE(port.OpenPort(10, 115200));
    EXPECT_STREQ(port.GetPath(), "\\\\.\\COM10");
    EXPECT_EQ(port.GetPort(), 10u);

    Bytes data(3000);
    for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<uint8_t>(i * 7);
    ASSERT_EQ(::write(pty.master, data.data(), data.size()), 3000);
    std::this_thread::sleep_for(std::chrono::milliseconds(100));

    uint8_t buffer[2048];
    Bytes got;
    const uint32_t first = port.Read(buffer, sizeof buffer);
    EXPECT_EQ(first, 2047u);
    EXPECT_EQ(buffer[first], 0);
    got.insert(got.end(), buffer, buffer + first);
    for (int i = 0; i < 10 && got.size() < data.size(); ++i) {
        const uint32_t n = port.Read(buffer, sizeof buffer);
        got.insert(got.end(), buffer, buffer + n);
    }
    EXPECT_EQ(got, data);

    const uint8_t out[3] = {1, 2, 3};
    EXPECT_EQ(port.Write(out, 3), 3u);
    uint8_t echo[3] = {};
    ASSERT_EQ(::read(pty.master, echo, 3), 3);
    EXPECT_EQ(Bytes(echo, echo + 3), (Bytes{1, 2, 3}));

    EXPECT_EQ(port.Close(), 0);
    EXPECT_EQ(port.Close(), -1);
    EXPECT_EQ(port.Read(buffer, sizeof buffer), 0u);
}

TEST(SerialPortClass, WatcherNotifiesInPlaceOfTheWindowMessage) {
    RawPty pty;
    map_com(11, pty.path);
    cnComm port(true);
    std::mutex m;
    std::condition_variable cv;
    Bytes got;
    uint32_t message = 0;
    uint32_t port_no = 0;
    port.SetNotify([&](uint32_t msg, uint32_t n) {
        uint8_t buffer[2048];
        const uint32_t count = port.Read(buffer, sizeof buffer);
        std::lock_guard lock(m);
        message = msg;
        port_no = n;
        got.insert(got.end(), buffer, buffer + count);
        cv.notify_all();
    });
    ASSERT_TRUE(port.OpenPort(11, 9600));
    ASSERT_EQ(::write(pty.master, "abc", 3), 3);
    std::unique_lock lock(m);
    ASSERT_TRUE(cv.wait_for(lock, std::chrono::seconds(5), [&] { return got.size() >= 3; }));
    EXPECT_EQ(message, 0x66Au);
    EXPECT_EQ(port_no, 11u);
    lock.unlock();
    EXPECT_EQ(port.EndThread(), 1);
    EXPECT_EQ(port.EndThread(), 0);
}

TEST(SerialPortClass, WatcherWithNobodyReadingStaysStoppable) {
    RawPty pty;
    map_com(12, pty.path);
    cnComm port(true);
    ASSERT_TRUE(port.OpenPort(12, 9600));
    ASSERT_EQ(::write(pty.master, "xyz", 3), 3);
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_EQ(port.Close(), 0);
}

TEST(SerialLink, TransactionAgainstTheSimulatorOverAPty) {
    mh::sim::ControllerSim sim;
    auto persona = sim.persona();
    persona.axis_count = 4;
    sim.set_persona(persona);
    const std::string path = sim.open_pty();
    ASSERT_FALSE(path.empty());
    map_com(3, path);

    ASSERT_EQ(ModbusMConnect_OpenController(1, "COM3", 115200, 8, kParityNone, kOneStopBit, 20), st::kOk);
    EXPECT_EQ(record(20).m_byCtrlAxisNum, 4);
    EXPECT_EQ(record(20).m_nComPort, 3);

    sim.script(300, mh::sim::Reply::ok({1, 2, 3}).split({4}, 50));
    const NetCommand c = command(300, {9});
    NetReply r{};
    ASSERT_EQ(ModbusMConnect_Transact(&record(20), &c, &r), st::kOk);
    EXPECT_EQ(+r.m_wNetReplyCmdId, 300);
    EXPECT_EQ(Bytes(r.m_abyNetReplyData, r.m_abyNetReplyData + 3), (Bytes{1, 2, 3}));
    const auto reqs = sim.requests_for(300);
    ASSERT_EQ(reqs.size(), 1u);
    EXPECT_EQ(Bytes(reqs[0].args().begin(), reqs[0].args().end()), Bytes{9});

    ASSERT_EQ(tob_set_timeout(20, 300), st::kOk);
    sim.script(300, mh::sim::Reply::ok().with_cmd_id(301));
    EXPECT_EQ(ModbusMConnect_Transact(&record(20), &c, &r), st::kNoReply);

    // Serial links have no heartbeat.
    EXPECT_FALSE(record(20).m_hHeartbeatThread.running());

    EXPECT_EQ(ModbusMConnect_CloseByNo(20), st::kOk);
    EXPECT_EQ(ModbusMConnect_Transact(&record(20), &c, &r), st::kNotOpen);
    ASSERT_EQ(ModbusMConnect_OpenController(0x81, "COM3", 115200, 8, kParityNone, kOneStopBit, 20), st::kOk);
    EXPECT_EQ(ModbusMConnect_Transact(&record(20), &c, &r), st::kOk);
    ModbusMConnect_CloseByNo(20);
}

// Requests on a serial link read the port themselves; the watcher takes in only what comes
// while none does. Replies of two threads, a late reply of the same command and a close while a
// request waits all end as on a TCP link.
TEST(SerialLink, RequestsReadTheirOwnRepliesOnAPty) {
    mh::sim::ControllerSim sim;
    const std::string path = sim.open_pty();
    ASSERT_FALSE(path.empty());
    map_com(4, path);
    constexpr uint16_t kNo = 23;
    ASSERT_EQ(ModbusMConnect_OpenController(0x81, "COM4", 115200, 8, kParityNone, kOneStopBit, kNo), st::kOk);

    sim.on_command(311, [](const mh::sim::Request& q) { return mh::sim::Reply::ok({q.args()[0], q.args()[1]}); });
    std::atomic<int> wrong{0};
    auto worker = [&](uint8_t tag) {
        for (uint8_t i = 0; i < 10; ++i) {
            const NetCommand c = command(311, {tag, i});
            NetReply r{};
            if (ModbusMConnect_Transact(&record(kNo), &c, &r) != st::kOk || r.m_abyNetReplyData[0] != tag ||
                r.m_abyNetReplyData[1] != i)
                ++wrong;
            if (i % 3 == 2) std::this_thread::sleep_for(std::chrono::milliseconds(60));
        }
    };
    std::thread a(worker, 0x10);
    std::thread b(worker, 0x40);
    a.join();
    b.join();
    EXPECT_EQ(wrong, 0);

    std::atomic<uint8_t> served{0};
    sim.on_command(312, [&served](const mh::sim::Request&) {
        const uint8_t n = ++served;
        return n == 1 ? mh::sim::Reply::ok({n}).delayed(150) : mh::sim::Reply::ok({n});
    });
    ASSERT_EQ(tob_set_timeout(kNo, 100), st::kOk);
    const NetCommand late = command(312);
    NetReply r{};
    EXPECT_EQ(ModbusMConnect_Transact(&record(kNo), &late, &r), st::kNoReply);
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    ASSERT_EQ(tob_set_timeout(kNo, 5000), st::kOk);
    for (uint8_t n = 2; n <= 3; ++n) {
        ASSERT_EQ(ModbusMConnect_Transact(&record(kNo), &late, &r), st::kOk);
        EXPECT_EQ(r.m_abyNetReplyData[0], n);
    }

    sim.script(300, mh::sim::Reply::none());
    std::atomic<uint16_t> result{0xFFFF};
    std::thread waiter([&] {
        const NetCommand c = command(300);
        NetReply w{};
        result = ModbusMConnect_Transact(&record(kNo), &c, &w);
    });
    ASSERT_TRUE(sim.wait_requests(1, 5000, 300));
    EXPECT_EQ(ModbusMConnect_CloseByNo(kNo), st::kOk);
    waiter.join();
    EXPECT_EQ(result, st::kWaitAborted);
}

TEST(SerialLink, MissingDeviceGives7) {
    ::setenv("MOTIONHOST_COM13", "/nonexistent/tty", 1);
    EXPECT_EQ(ModbusMConnect_OpenController(1, "COM13", 9600, 8, 0, 0, 21), st::kPortNotOpened);
    EXPECT_FALSE(record(21).IsOpen());
}

// The port number of a serial link text is read as decimal from its fourth character on, up to
// the first character that is no digit; a number outside 1..1024 gives 7, and every port of
// the range opens (COM256 and COM1024 as well as COM7).
TEST(SerialLink, LinkTextNamesThePortFromItsFourthCharacter) {
    RawPty pty;
    ASSERT_FALSE(pty.path.empty());
    for (int n : {7, 256, 1024}) map_com(n, pty.path);
    constexpr uint16_t kNo = 24;
    const struct {
        const char* text;
        uint16_t status;
        int32_t port = 7;
    } cases[] = {
        {"COM7", st::kOk},
        {"COM256", st::kOk, 256},
        {"COM1024", st::kOk, 1024},
        {"com7", st::kOk},
        {"COM7 ", st::kOk},
        {"COM7\r\n", st::kOk},
        {"COM07", st::kOk},
        {"COM 7", st::kOk},
        {"COM+7", st::kOk},
        {"xyz7", st::kOk},
        {"COM7x9", st::kOk},
        {"COM", st::kPortNotOpened},
        {"CO", st::kPortNotOpened},
        {"", st::kPortNotOpened},
        {"COM-7", st::kPortNotOpened},
        {"COMx7", st::kPortNotOpened},
        {"COM0", st::kPortNotOpened},
        {"COM1025", st::kPortNotOpened},
        {"COM99999999999999999997", st::kPortNotOpened},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ModbusMConnect_OpenController(0x81, c.text, 9600, 8, kParityNone, kOneStopBit, kNo), c.status);
        EXPECT_EQ(record(kNo).IsOpen(), c.status == st::kOk);
        if (c.status == st::kOk) {
            EXPECT_EQ(record(kNo).m_nComPort, c.port);
        }
        ModbusMConnect_CloseByNo(kNo);
    }
}

// A line that stops taking bytes (its output flow stopped) costs a request one write time-out:
// the frame not fully written is not reported and the request ends by its reply time-out with
// 258, for a command as for a raw register read, without a send error in the log. The two run
// side by side, each on a line of its own.
TEST(SerialLink, StoppedLineEndsTheRequestByItsReplyTimeout) {
    constexpr int32_t kReplyMs = 300;
    struct Road {
        const char* name;
        int com;
        uint16_t no;
        uint16_t (*call)(uint16_t no);
        uint16_t result = 0xFFFF;
        int64_t spent_ms = -1;
    } roads[] = {
        {"function 70", 14, 25,
         [](uint16_t no) {
             int32_t version = 0;
             return tob_get_card_version(no, &version);
         }},
        {"register read", 15, 26,
         [](uint16_t no) {
             uint16_t regs[4] = {};
             return tob_get_modbus_4x(no, 0, 4, regs);
         }},
    };
    RawPty ptys[2];
    const size_t log_before = diag_log().size();
    for (size_t i = 0; i < 2; ++i) {
        Road& r = roads[i];
        ASSERT_FALSE(ptys[i].path.empty());
        map_com(r.com, ptys[i].path);
        const std::string text = "COM" + std::to_string(r.com);
        ASSERT_EQ(ModbusMConnect_OpenController(0x81, text.c_str(), 115200, 8, kParityNone, kOneStopBit, r.no),
                  st::kOk);
        ASSERT_EQ(tob_set_timeout(r.no, kReplyMs), st::kOk);
        ASSERT_EQ(::tcflow(ptys[i].slave, TCOOFF), 0);
    }
    std::thread callers[2];
    for (size_t i = 0; i < 2; ++i)
        callers[i] = std::thread([&r = roads[i]] {
            const auto start = std::chrono::steady_clock::now();
            r.result = r.call(r.no);
            r.spent_ms =
                std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
        });
    for (auto& t : callers) t.join();
    for (size_t i = 0; i < 2; ++i) {
        const Road& r = roads[i];
        SCOPED_TRACE(r.name);
        EXPECT_EQ(r.result, st::kNoReply);
        // Within the write time-out plus the reply time-out (a generous margin, no exact time).
        EXPECT_LT(r.spent_ms, mh::platform::SerialPort::kWriteTimeoutMs + kReplyMs + 5000) << r.spent_ms << " ms";
        EXPECT_TRUE(record(r.no).IsOpen());
        ASSERT_EQ(::tcflow(ptys[i].slave, TCOON), 0);
        ModbusMConnect_CloseByNo(r.no);
    }
    const std::string log = diag_log();
    EXPECT_EQ(log.find("com send err", log_before < log.size() ? log_before : log.size()), std::string::npos);
}

// --- raw access against libmodbus ----------------------------------------------------------

}  // namespace MH_TEST_UNIT
}  // namespace
namespace {
namespace MH_TEST_UNIT {  // this file's own, also in a unity build

// A libmodbus RTU slave (id 8) on one side of a pty pair, serving until destroyed.
class LibmodbusSlave {
public:
    explicit LibmodbusSlave(const std::string& path) {
        ctx_ = modbus_new_rtu(path.c_str(), 115200, 'N', 8, 1);
        map_ = modbus_mapping_new(200, 0, 200, 0);
        if (!ctx_ || !map_ || modbus_set_slave(ctx_, 8) != 0 || modbus_connect(ctx_) != 0) return;
        // Return now and then to look at the stop flag.
        modbus_set_indication_timeout(ctx_, 0, 100000);
        ok_ = true;
        thread_ = std::thread([this] { serve(); });
    }
    ~LibmodbusSlave() {
        stop_ = true;
        if (thread_.joinable()) thread_.join();
        if (map_) modbus_mapping_free(map_);
        if (ctx_) {
            modbus_close(ctx_);
            modbus_free(ctx_);
        }
    }
    bool ok() const { return ok_; }
    modbus_mapping_t* map() { return map_; }
    std::mutex& lock() { return lock_; }

private:
    void serve() {
        uint8_t query[MODBUS_RTU_MAX_ADU_LENGTH];
        while (!stop_) {
            const int n = modbus_receive(ctx_, query);
            if (n > 0) {
                std::lock_guard l(lock_);
                modbus_reply(ctx_, query, n, map_);
            }
        }
    }

    modbus_t* ctx_ = nullptr;
    modbus_mapping_t* map_ = nullptr;
    bool ok_ = false;
    std::atomic<bool> stop_{false};
    std::mutex lock_;
    std::thread thread_;
};

}  // namespace MH_TEST_UNIT
}  // namespace
namespace {
namespace MH_TEST_UNIT {  // this file's own, also in a unity build

TEST(SerialLink, RawCoilAndRegisterAccessAgainstLibmodbus) {
    mh::sim::PtyPair pair;
    ASSERT_TRUE(pair.ok());
    LibmodbusSlave slave(pair.path_b());
    ASSERT_TRUE(slave.ok());
    map_com(5, pair.path_a());
    ASSERT_EQ(ModbusMConnect_OpenController(0x81, "COM5", 115200, 8, kParityNone, kOneStopBit, 22), st::kOk);
    ModbusMConnect* rec = &record(22);

    // Registers: 40 values (a 89-byte request, an 85-byte reply: within the 128-byte rule).
    uint16_t values[40];
    for (int i = 0; i < 40; ++i) values[i] = static_cast<uint16_t>(0x8000 + i * 3);
    ASSERT_EQ(ModbusMConnect_WriteRegisters(rec, 10, 40, values), st::kOk);
    {
        std::lock_guard l(slave.lock());
        EXPECT_EQ(slave.map()->tab_registers[10], 0x8000);
        EXPECT_EQ(slave.map()->tab_registers[49], 0x8000 + 39 * 3);
    }
    int16_t back[40] = {};
    ASSERT_EQ(ModbusMConnect_ReadRegisters(rec, 10, 40, back), st::kOk);
    for (int i = 0; i < 40; ++i) EXPECT_EQ(static_cast<uint16_t>(back[i]), values[i]) << i;

    // One register goes as function 6.
    const uint16_t one = 0xBEEF;
    ASSERT_EQ(ModbusMConnect_WriteRegisters(rec, 150, 1, &one), st::kOk);
    {
        std::lock_guard l(slave.lock());
        EXPECT_EQ(slave.map()->tab_registers[150], 0xBEEF);
    }

    // Coils: 19 of them, then a single one (function 5).
    const uint8_t bits[3] = {0x5A, 0xC3, 0x05};
    ASSERT_EQ(ModbusMConnect_WriteCoils(rec, 30, 19, bits), st::kOk);
    uint8_t got[3] = {0xFF, 0xFF, 0xFF};
    ASSERT_EQ(ModbusMConnect_ReadCoils(rec, 30, 19, got), st::kOk);
    EXPECT_EQ(got[0], 0x5A);
    EXPECT_EQ(got[1], 0xC3);
    EXPECT_EQ(got[2], 0x05);
    const uint8_t on = 1;
    ASSERT_EQ(ModbusMConnect_WriteCoils(rec, 199, 1, &on), st::kOk);
    {
        std::lock_guard l(slave.lock());
        EXPECT_EQ(slave.map()->tab_bits[199], 1);
        EXPECT_EQ(slave.map()->tab_bits[31], 1);
        EXPECT_EQ(slave.map()->tab_bits[30], 0);
    }

    // Past the slave's map: its exception 2 comes back as 522.
    EXPECT_EQ(ModbusMConnect_ReadRegisters(rec, 190, 20, back), st::exception(2));
    EXPECT_EQ(ModbusMConnect_ReadCoils(rec, 195, 10, got), st::exception(2));
    ModbusMConnect_CloseByNo(22);
}
}  // namespace MH_TEST_UNIT
}  // namespace
