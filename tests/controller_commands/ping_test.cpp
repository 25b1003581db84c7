// Reachability of a controller address by ICMP echo.
#include <gtest/gtest.h>

#include "controller_commands/generic.h"
#include "motionhost/tob.h"
#include "platform/net.h"

namespace {
namespace MH_TEST_UNIT {  // this file's own, also in a unity build

// Raw (or ping) ICMP sockets need a permission the test machine may not grant.
bool icmp_permitted() {
    mh::platform::SocketHandle s = mh::platform::icmp_open();
    if (s == mh::platform::kNoSocket) return false;
    mh::platform::socket_close(s);
    return true;
}

}  // namespace MH_TEST_UNIT
}  // namespace
namespace {
namespace MH_TEST_UNIT {  // this file's own, also in a unity build

TEST(Ping, LoopbackAnswers) {
    if (!icmp_permitted()) GTEST_SKIP() << "ICMP sockets are not permitted here";
    EXPECT_EQ(mh::ctrlcmd::QXTOB_System_PingIp("127.0.0.1"), 1);
    EXPECT_EQ(tob_ping_ip_status("127.0.0.1"), 1);
}

TEST(Ping, AnAddressThatNeverAnswersTimesOut) {
    if (!icmp_permitted()) GTEST_SKIP() << "ICMP sockets are not permitted here";
    // A documentation address (RFC 5737, TEST-NET-3) is never assigned: three tries of 100 ms
    // pass unanswered (or the send fails at once where there is no route).
    EXPECT_EQ(tob_ping_ip_status("203.0.113.1"), 0);
}

TEST(Ping, AddressTextIsValidatedFirst) {
    for (const char* bad : {"", "localhost", "127.0.0", "127.0.0.1.5", "256.1.1.1", "1.2.3.4 ", "-1.2.3.4"})
        EXPECT_EQ(tob_ping_ip_status(bad), 0) << bad;
    EXPECT_EQ(tob_ping_ip_status(nullptr), 0);
}
}  // namespace MH_TEST_UNIT
}  // namespace
