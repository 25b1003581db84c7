// Eight masters at once on the PC-side Modbus slave's TCP port (as many as it serves), seven
// libmodbus clients and one sending garbage: every request is answered or fails within its
// time-out, each master reads back what it wrote, and the maps keep what every successful write
// wrote.
#include <errno.h>
#include <gtest/gtest.h>
#include <modbus.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <random>
#include <thread>
#include <vector>

#include "modbus_slave/linux/masters.h"
#include "stress/stress_run.h"

namespace {
namespace MH_TEST_UNIT {

using namespace mh::test::stress;

constexpr size_t kMasters = 7;   // and the one sending garbage
constexpr uint16_t kBlock = 16;  // registers and coils each master owns

struct Owned {
    std::vector<Ledger<uint16_t>> regs = std::vector<Ledger<uint16_t>>(kBlock, Ledger<uint16_t>(0));
    std::vector<Ledger<uint16_t>> coils = std::vector<Ledger<uint16_t>>(kBlock, Ledger<uint16_t>(0));
    uint64_t requests = 0, answered = 0, wrong = 0;
};

class ModbusSlaveStress : public mh::test::SlaveTest {
protected:
    void SetUp() override {
        SlaveTest::SetUp();
        open_card();
        ASSERT_EQ(kar_modbus_active_ETH(0, port()), 0);
    }
};

// One request of master m: a block write of its registers or coils, or a read that checks them.
void step(Watchdog& dog, size_t m, modbus_t* ctx, uint32_t i, Owned& own) {
    const uint16_t base = static_cast<uint16_t>(m * kBlock);
    int r = -1;
    switch (i % 4) {
        case 0: {
            uint16_t values[kBlock];
            for (uint16_t k = 0; k < kBlock; ++k) values[k] = static_cast<uint16_t>((m << 12) | ((i + k) & 0xFFF));
            r = dog.run(m, "modbus_write_registers", [&] { return modbus_write_registers(ctx, base, kBlock, values); });
            for (uint16_t k = 0; k < kBlock; ++k) own.regs[k].wrote(values[k], r == kBlock);
            break;
        }
        case 1: {
            uint16_t got[kBlock] = {};
            r = dog.run(m, "modbus_read_registers", [&] { return modbus_read_registers(ctx, base, kBlock, got); });
            for (uint16_t k = 0; r == kBlock && k < kBlock; ++k) {
                if (!own.regs[k].allows(got[k])) {
                    ++own.wrong;
                    ADD_FAILURE() << "register " << base + k << " read " << got[k] << ", wrote "
                                  << own.regs[k].last_success();
                }
            }
            break;
        }
        case 2: {
            uint8_t bits[kBlock];
            for (uint16_t k = 0; k < kBlock; ++k) bits[k] = static_cast<uint8_t>(((i / 4) >> k) & 1);
            r = dog.run(m, "modbus_write_bits", [&] { return modbus_write_bits(ctx, base, kBlock, bits); });
            for (uint16_t k = 0; k < kBlock; ++k) own.coils[k].wrote(bits[k], r == kBlock);
            break;
        }
        default: {
            uint8_t got[kBlock] = {};
            r = dog.run(m, "modbus_read_bits", [&] { return modbus_read_bits(ctx, base, kBlock, got); });
            for (uint16_t k = 0; r == kBlock && k < kBlock; ++k) {
                if (!own.coils[k].allows(got[k])) {
                    ++own.wrong;
                    ADD_FAILURE() << "coil " << base + k << " read " << int(got[k]) << ", wrote "
                                  << own.coils[k].last_success();
                }
            }
            break;
        }
    }
    ++own.requests;
    if (r == kBlock) {
        ++own.answered;
    } else {
        // A master whose request failed starts again on a new connection, as a real one does.
        modbus_close(ctx);
        modbus_connect(ctx);
    }
}

TEST_F(ModbusSlaveStress, EightMastersOneSendingGarbage) {
    const auto until = std::chrono::steady_clock::now() + run_length();
    Watchdog dog(kMasters + 1);
    std::vector<Owned> owned(kMasters);
    std::vector<modbus_t*> contexts(kMasters);
    for (auto& ctx : contexts) {
        ctx = modbus_new_tcp(ip(), port());
        ASSERT_NE(ctx, nullptr);
        modbus_set_slave(ctx, 8);
        modbus_set_response_timeout(ctx, 2, 0);
        modbus_connect(ctx);
    }
    auto masters =
        start_workers(kMasters, until, [&](size_t m, uint32_t i) { step(dog, m, contexts[m], i, owned[m]); });
    // The eighth master: random bytes, at times a valid header with a wrong length, reconnecting
    // whenever the slave closes on it.
    uint64_t garbage_sent = 0;
    std::thread garbage([&] {
        std::mt19937 random(54);
        while (std::chrono::steady_clock::now() < until) {
            auto connection =
                dog.run(kMasters, "garbage connect", [&] { return std::make_unique<mh::test::Client>(port()); });
            mh::test::Client& client = *connection;
            if (!client.connected()) {
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
                continue;
            }
            for (int n = 0; n < 50 && std::chrono::steady_clock::now() < until; ++n) {
                std::vector<uint8_t> bytes(1 + random() % 40);
                for (auto& b : bytes) b = static_cast<uint8_t>(random());
                if (random() % 4 == 0) bytes = {0, 1, 0, 0, 0xFF, 0xFF, 8, 3};  // a length past any frame
                const bool sent = dog.run(kMasters, "garbage send", [&] { return client.send(bytes); });
                if (!sent) break;
                garbage_sent += bytes.size();
                client.recv(260, 2);
            }
        }
    });
    join_all(masters);
    garbage.join();
    for (auto* ctx : contexts) mh::test::free_master(ctx);

    uint64_t requests = 0, answered = 0;
    for (size_t m = 0; m < kMasters; ++m) {
        requests += owned[m].requests;
        answered += owned[m].answered;
        EXPECT_EQ(owned[m].wrong, 0u) << "master " << m;
        EXPECT_GT(owned[m].answered, 0u) << "master " << m;
        for (uint16_t k = 0; k < kBlock; ++k) {
            const uint16_t address = static_cast<uint16_t>(m * kBlock + k);
            EXPECT_TRUE(owned[m].regs[k].allows(mh::test::reg(address))) << "register " << address;
            EXPECT_TRUE(owned[m].coils[k].allows(mh::test::coil(address))) << "coil " << address;
        }
    }
    std::printf("modbus slave stress: %llu requests, %llu answered, %llu garbage bytes, longest call %s\n",
                static_cast<unsigned long long>(requests), static_cast<unsigned long long>(answered),
                static_cast<unsigned long long>(garbage_sent), dog.longest().c_str());
}

}  // namespace MH_TEST_UNIT
}  // namespace
