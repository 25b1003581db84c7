// Masters of a slave in another process: with $MOTIONHOST_TEST_REMOTE_SLAVE=<port> libmodbus and
// mbpoll read what the slave on 127.0.0.1:<port> publishes, write their own values and end with
// the done mark (peer_slave_test.cpp is the other side; the cross-system road serves it from the
// Windows build under Wine). Without the variable the test is skipped.
#include <errno.h>
#include <modbus.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include "modbus_slave/linux/masters.h"

namespace mh::test {
namespace {
namespace MH_TEST_UNIT {  // this file's own, also in a unity build

TEST(PeerMasters, DriveTheSlaveOfAnotherProcess) {
    const char* remote = std::getenv("MOTIONHOST_TEST_REMOTE_SLAVE");
    if (remote == nullptr) GTEST_SKIP() << "no slave in another process ($MOTIONHOST_TEST_REMOTE_SLAVE unset)";
    const int port = std::atoi(remote);
    ASSERT_GT(port, 1024);

    // The slave's program may still be starting: its listener is tried for a while.
    modbus_t* m = modbus_new_tcp("127.0.0.1", port);
    ASSERT_NE(m, nullptr);
    modbus_set_slave(m, 8);
    modbus_set_response_timeout(m, 2, 0);
    bool connected = false;
    for (int i = 0; i < 300 && !(connected = modbus_connect(m) == 0); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    ASSERT_TRUE(connected) << modbus_strerror(errno);

    uint16_t published[3] = {};
    ASSERT_EQ(modbus_read_registers(m, peer::kPublishedAt, 3, published), 3) << modbus_strerror(errno);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(published[i], peer::kPublished[i]) << i;
    uint8_t coils[9] = {};
    ASSERT_EQ(modbus_read_bits(m, peer::kCoilsAt, 9, coils), 9) << modbus_strerror(errno);
    const uint8_t want[9] = {0, 0, 1, 1, 1, 1, 0, 0, 1};
    for (int i = 0; i < 9; ++i) EXPECT_EQ(coils[i], want[i]) << i;

    int status = -1;
    const std::string out = run("mbpoll -m tcp -p " + std::to_string(port) + " -a 8 -0 -r " +
                                    std::to_string(peer::kPublishedAt) + " -t 4 -c 3 -1 127.0.0.1",
                                &status);
    ASSERT_EQ(status, 0) << out;
    EXPECT_EQ(mbpoll_values(out), (std::vector<int32_t>{0xAAAA, 0x5555, 42})) << out;

    ASSERT_EQ(modbus_write_registers(m, peer::kWrittenAt, 4, peer::kWritten), 4) << modbus_strerror(errno);
    ASSERT_EQ(modbus_write_bit(m, peer::kWrittenCoil, 1), 1) << modbus_strerror(errno);
    ASSERT_EQ(modbus_write_register(m, peer::kDoneAt, peer::kDone), 1) << modbus_strerror(errno);
    free_master(m);
}

}  // namespace MH_TEST_UNIT
}  // namespace
}  // namespace mh::test
