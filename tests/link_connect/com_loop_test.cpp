// A serial link over a COM port wired to a controller simulator in another process, on this
// system or the other one: under Wine, a COM port mapped to the pseudo terminal of a Linux
// motionhost-sim. $MOTIONHOST_TEST_COM_LOOP names the port ("COM3"); unset, the test skips.
#include <string>

#include "link_fixture.h"
#include "platform/process.h"

namespace {
namespace MH_TEST_UNIT {  // this file's own, also in a unity build

using namespace linktest;
using namespace mh::link;

TEST(SerialLinkToAnotherProcess, OpensProbesAndTransacts) {
    const std::string port = mh::platform::environment_value("MOTIONHOST_TEST_COM_LOOP");
    if (port.empty()) GTEST_SKIP() << "MOTIONHOST_TEST_COM_LOOP names no COM port wired to a simulator";
    constexpr uint16_t kNo = 22;
    ASSERT_EQ(ModbusMConnect_OpenController(1, port.c_str(), 115200, 8, kParityNone, kOneStopBit, kNo), st::kOk);
    EXPECT_EQ(record(kNo).m_nComPort, std::stoi(port.substr(3)));
    EXPECT_GT(record(kNo).m_byCtrlAxisNum, 0);

    const NetCommand c = command(mh::sim::kCmdQueryAxes, {0});
    NetReply r{};
    ASSERT_EQ(ModbusMConnect_Transact(&record(kNo), &c, &r), st::kOk);
    EXPECT_EQ(+r.m_wNetReplyCmdId, mh::sim::kCmdQueryAxes);
    EXPECT_EQ(r.m_nNetResult, 0);
    EXPECT_EQ(r.m_wNetReplyLength, 11);  // the header and one byte: the axis count
    EXPECT_GT(r.m_abyNetReplyData[0], 0);
    EXPECT_EQ(ModbusMConnect_CloseByNo(kNo), st::kOk);
}

}  // namespace MH_TEST_UNIT
}  // namespace
