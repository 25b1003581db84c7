// Activation gates of the three ports.
#include "modbus_slave/linux/masters.h"

namespace mh::test {
namespace {
namespace MH_TEST_UNIT {  // this file's own, also in a unity build
namespace {

using Activation = SlaveTest;

TEST_F(Activation, NoOpenCardGivesFive) {
    EXPECT_EQ(kar_modbus_active_COM1(8, "COM1", 19200, 8, 0, 1), 5);
    EXPECT_EQ(kar_modbus_active_COM2(8, "COM2", 19200, 8, 0, 1), 5);
    EXPECT_EQ(kar_modbus_active_ETH(8, port()), 5);
    // The card gate comes first: a missing port name without a card is still 5.
    EXPECT_EQ(kar_modbus_active_COM1(8, nullptr, 19200, 8, 0, 1), 5);
    EXPECT_EQ(kar_modbus_active_COM2(8, nullptr, 19200, 8, 0, 1), 5);
    open_card();
    EXPECT_EQ(kar_modbus_active_COM1(8, nullptr, 19200, 8, 0, 1), 2);
}

TEST_F(Activation, TcpTwiceGivesElevenAndKeepsServing) {
    open_card();
    ASSERT_EQ(kar_modbus_active_ETH(0, port()), 0);
    EXPECT_EQ(kar_modbus_active_ETH(5, static_cast<uint16_t>(port() + 1)), 11);
    Client c(port());
    ASSERT_TRUE(c.send(mbap_read_registers(1, 0, 1)));
    EXPECT_EQ(c.recv(11, 2000).size(), 11u);
}

TEST_F(Activation, ListenerFailuresAreReturnedAndLeaveTcpFree) {
    open_card();
    // The port is taken by another listener.
    const int holder = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(port());
    inet_pton(AF_INET, ip(), &a.sin_addr);
    ASSERT_EQ(::bind(holder, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
    ASSERT_EQ(::listen(holder, 1), 0);
    EXPECT_EQ(kar_modbus_active_ETH(0, port()), 10048);
    ::close(holder);

    setenv("MOTIONHOST_MODBUS_SLAVE_ADDR", "not-an-address", 1);
    EXPECT_EQ(kar_modbus_active_ETH(0, port()), 10022);
    setenv("MOTIONHOST_MODBUS_SLAVE_ADDR", ip(), 1);

    // TCP stayed inactive: a later try succeeds.
    ASSERT_EQ(kar_modbus_active_ETH(0, port()), 0);
    Client c(port());
    ASSERT_TRUE(c.send(mbap_read_registers(1, 0, 1)));
    EXPECT_EQ(c.recv(11, 2000).size(), 11u);
}

}  // namespace
}  // namespace MH_TEST_UNIT
}  // namespace
}  // namespace mh::test
