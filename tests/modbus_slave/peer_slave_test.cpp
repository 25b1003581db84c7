// The slave served for masters of another process: with $MOTIONHOST_TEST_SERVE_SLAVE=<port> the
// program publishes the peer values, serves TCP on 127.0.0.1:<port> and waits for the masters'
// done mark (the cross-system road runs it under Wine against the Linux masters of
// linux/peer_masters_test.cpp). Without the variable the test is skipped.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include "modbus_slave/slave_fixture.h"

namespace mh::test {
namespace {
namespace MH_TEST_UNIT {  // this file's own, also in a unity build

TEST_F(SlaveTest, ServesTheMastersOfAnotherProcess) {
    const char* serve = std::getenv("MOTIONHOST_TEST_SERVE_SLAVE");
    if (serve == nullptr) GTEST_SKIP() << "no masters in another process ($MOTIONHOST_TEST_SERVE_SLAVE unset)";
    const int port = std::atoi(serve);
    ASSERT_GT(port, 1024);
    ASSERT_LT(port, 65536);
    set_env("MOTIONHOST_MODBUS_SLAVE_ADDR", "127.0.0.1");
    open_card();
    ASSERT_EQ(kar_set_modbus_4x(0, peer::kPublishedAt, 3, peer::kPublished), 0);
    ASSERT_EQ(kar_set_modbus_0x(0, peer::kCoilsAt, 9, peer::kCoils), 0);
    ASSERT_EQ(kar_modbus_active_ETH(0, static_cast<uint16_t>(port)), 0);
    std::printf("serving on 127.0.0.1:%d\n", port);
    std::fflush(stdout);

    const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (reg(peer::kDoneAt) != peer::kDone && std::chrono::steady_clock::now() < give_up) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    ASSERT_EQ(reg(peer::kDoneAt), peer::kDone) << "the masters never ended";
    uint16_t written[4] = {};
    ASSERT_EQ(kar_get_modbus_4x(0, peer::kWrittenAt, 4, written), 0);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(written[i], peer::kWritten[i]) << i;
    EXPECT_EQ(coil(peer::kWrittenCoil), 1);
}

}  // namespace MH_TEST_UNIT
}  // namespace
}  // namespace mh::test
