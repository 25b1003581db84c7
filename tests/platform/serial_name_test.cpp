/*
 * Checks how SerialPort turns a COM port name into its number.
 */
#include <gtest/gtest.h>

#include "platform/serial.h"

namespace {
namespace MH_TEST_UNIT {  // this file's own, also in a unity build

using mh::platform::SerialPort;

// Case does not matter and 1 to 1024 are accepted. Leading zeros, spaces, trailing text, a device
// path prefix and huge numbers give -1.
TEST(SerialName, ParseTable) {
    struct Case {
        const char* name;
        int32_t number;
    } cases[] = {
        {"COM1", 1},   {"com7", 7},     {"Com10", 10},    {"COM255", 255},      {"COM256", 256}, {"COM1024", 1024},
        {"COM0", -1},  {"COM1025", -1}, {"COM10240", -1}, {"COM", -1},          {"COM01", -1},   {"COM1x", -1},
        {"COM 1", -1}, {"COM-1", -1},   {"LPT1", -1},     {"\\\\.\\COM10", -1}, {"", -1},        {"COM99999999999", -1},
    };
    for (const Case& c : cases) EXPECT_EQ(SerialPort::parse_com_name(c.name), c.number) << c.name;
}

}  // namespace MH_TEST_UNIT
}  // namespace
