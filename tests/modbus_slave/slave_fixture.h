// A simulated card started (the slave needs an open card), the slave's ports reset before and
// after every test, a TCP port of this process, and the MBAP requests of the TCP tests. The
// masters that talk to the slave (libmodbus, mbpoll, raw clients) are in linux/masters.h.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "card/personas.h"
#include "card_access/card_context.h"
#include "modbus_slave/modbus_slave.h"
#include "modbus_slave/server.h"
#include "motionhost/kar.h"
#include "platform/process.h"
#include "support/process_env.h"
#include "support/test_env.h"

namespace mh::test {

class SlaveTest : public testing::Test {
protected:
    void SetUp() override {
        set_env("MOTIONHOST_MODBUS_SLAVE_ADDR", loopback_ip());
        modbus_slave::ModbusS_TestReset(modbus_slave::kIdleTimeoutMs, modbus_slave::kStaleChunkMs);
    }
    void TearDown() override {
        modbus_slave::ModbusS_TestReset(modbus_slave::kIdleTimeoutMs, modbus_slave::kStaleChunkMs);
        if (card_) {
            while (card::g_nBoardInitCount > 0) kar_board_close();
            card_.reset();
        }
    }

    void open_card() {
        card_ = std::make_unique<sim::SimPersonaCard>(sim::older_set_persona(1));
        ASSERT_EQ(kar_board_init(), 1);
    }

    // A port of this process above 1024, so test processes side by side never meet.
    static uint16_t port() { return static_cast<uint16_t>(20000 + platform::current_process_id() % 30000); }
    static const char* ip() { return loopback_ip().c_str(); }

    std::unique_ptr<sim::SimPersonaCard> card_;
};

// One register and one coil of the maps.
inline uint16_t reg(uint16_t address) {
    uint16_t v = 0;
    kar_get_modbus_4x(0, address, 1, &v);
    return v;
}
inline uint8_t coil(uint16_t address) {
    uint8_t v = 0;
    kar_get_modbus_0x(0, address, 1, &v);
    return v & 1;
}

// An MBAP read-registers request and its reply length.
inline std::vector<uint8_t> mbap_read_registers(uint16_t tid, uint16_t address, uint16_t quantity) {
    return {static_cast<uint8_t>(tid >> 8),
            static_cast<uint8_t>(tid),
            0,
            0,
            0,
            6,
            8,
            3,
            static_cast<uint8_t>(address >> 8),
            static_cast<uint8_t>(address),
            static_cast<uint8_t>(quantity >> 8),
            static_cast<uint8_t>(quantity)};
}
inline size_t mbap_read_registers_reply(uint16_t quantity) { return 9u + 2u * quantity; }

// The road between a slave and masters in another process, across the systems too (a Windows
// slave under Wine, Linux masters): $MOTIONHOST_TEST_SERVE_SLAVE=<port> makes a test program
// serve, $MOTIONHOST_TEST_REMOTE_SLAVE=<port> makes one the masters. The slave publishes
// registers and coils, the masters check them, write their own and end with the done mark.
namespace peer {
constexpr uint16_t kPublishedAt = 10;
constexpr uint16_t kPublished[3] = {0xAAAA, 0x5555, 42};
constexpr uint16_t kCoilsAt = 60;
constexpr uint8_t kCoils[2] = {0x3C, 0x01};  // coils 62..65 and 68 of 60..68
constexpr uint16_t kWrittenAt = 20;
constexpr uint16_t kWritten[4] = {1, 2, 0xFFFF, 0x8000};
constexpr uint16_t kWrittenCoil = 30;
constexpr uint16_t kDoneAt = 99;
constexpr uint16_t kDone = 0xD0E5;
}  // namespace peer

}  // namespace mh::test
