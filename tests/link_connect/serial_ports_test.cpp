// Serial port numbers the library refuses before it touches any device, on every system (the
// serial roads over pseudo terminals are in linux/serial_test.cpp).
#include "link_fixture.h"

namespace {
namespace MH_TEST_UNIT {  // this file's own, also in a unity build

using namespace mh::link;

TEST(SerialPortClass, PortNumbersOutsideTheRangeTouchNoDevice) {
    cnComm port;
    EXPECT_FALSE(port.OpenPort(0, 9600));
    EXPECT_FALSE(port.OpenPort(1025, 9600));
    EXPECT_FALSE(port.IsOpen());
    EXPECT_EQ(port.Close(), -1);
}

}  // namespace MH_TEST_UNIT
}  // namespace
