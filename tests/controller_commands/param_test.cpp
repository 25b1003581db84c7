// Parameter reads and writes (commands 1 and 2) against the simulated controller's store.
#include <cstring>

#include "controller_commands/param.h"
#include "controller_commands/param_ids.h"
#include "controller_fixture.h"

namespace {
namespace MH_TEST_UNIT {  // this file's own, also in a unity build

using namespace ctrltest;
using namespace mh::ctrlcmd;
using mh::sim::Reply;

}  // namespace MH_TEST_UNIT
}  // namespace
namespace {
namespace MH_TEST_UNIT {  // this file's own, also in a unity build
class ParamTest : public ControllerTest {};
}  // namespace MH_TEST_UNIT
}  // namespace
namespace {
namespace MH_TEST_UNIT {  // this file's own, also in a unity build

TEST_F(ParamTest, WriteOfTheEquivalentForAxis3) {
    const int32_t value = 0x11223344;
    ASSERT_EQ(QXTOB_Param_Set32(kConn, param::kEquiv, 3, &value), 0);
    const auto sent = sim.requests_for(kCmdParamWrite);
    ASSERT_EQ(sent.size(), 1u);
    // The payload is its length 14, command 2, a zero word, the id 0x006A, the axis and the value,
    // all low byte first.
    EXPECT_EQ(payload_without_seq(sent[0]),
              (Bytes{0x0E, 0x00, 0x02, 0x00, 0, 0, 0x6A, 0x00, 0x03, 0x00, 0x44, 0x33, 0x22, 0x11}));
    EXPECT_EQ(params.value(param::kEquiv, 3), le32(0x11223344));

    int32_t back = 0;
    ASSERT_EQ(QXTOB_Param_Get32(kConn, param::kEquiv, 3, &back), 0);
    EXPECT_EQ(back, 0x11223344);
    const auto read = sim.requests_for(kCmdParamRead);
    ASSERT_EQ(read.size(), 1u);
    // A read carries the same head without a value, so its length is 10.
    EXPECT_EQ(payload_without_seq(read[0]), (Bytes{0x0A, 0x00, 0x01, 0x00, 0, 0, 0x6A, 0x00, 0x03, 0x00}));
}

TEST_F(ParamTest, SixtyFourBitValuesAndTheirFailureValue) {
    // Negative and wider than 32 bits, so a lost upper half or a lost sign would show. The payload
    // is the 10-byte head plus 8 bytes.
    const int64_t acc = -123456789012LL;
    ASSERT_EQ(QXTOB_Param_Set64(kConn, param::kAccel, 0x41, &acc), 0);
    const auto sent = sim.requests_for(kCmdParamWrite);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].payload().size(), 18u);
    // Get64 returns the value itself and has no separate status, so a stored 4294967295 can't be
    // told from a failure.
    EXPECT_EQ(QXTOB_Param_Get64(kConn, param::kAccel, 0x41), static_cast<uint64_t>(acc));

    // Every failure reads as 0x00000000FFFFFFFF.
    EXPECT_EQ(QXTOB_Param_Get64(4, param::kAccel, 0), kParam64Failure);    // closed
    EXPECT_EQ(QXTOB_Param_Get64(255, param::kAccel, 0), kParam64Failure);  // out of range
    params.forget(param::kAccel);
    EXPECT_EQ(QXTOB_Param_Get64(kConn, param::kAccel, 0x41), kParam64Failure);  // controller says 17
    sim.script(kCmdParamRead, Reply::ok({1, 2, 3, 4}));
    EXPECT_EQ(QXTOB_Param_Get64(kConn, param::kEquiv, 0), kParam64Failure);  // only 4 bytes came
}

TEST_F(ParamTest, ChangeSpeedSendsTwoNearestFloats) {
    // The low byte of 0x102 is 2, a valid index. The call must refuse the whole number and not cut
    // it down, and must send nothing.
    EXPECT_EQ(QXTOB_Param_SetChangeSpeed(kConn, 0x102, 100.0, 0.1), 2);
    EXPECT_TRUE(sim.requests_for(kCmdParamWrite).empty());
    ASSERT_EQ(QXTOB_Param_SetChangeSpeed(kConn, 2, 100.0, 0.1), 0);
    const auto sent = sim.requests_for(kCmdParamWrite);
    ASSERT_EQ(sent.size(), 1u);
    const float speed = 100.0f, time = 0.1f;
    uint32_t s, t;
    std::memcpy(&s, &speed, 4);
    std::memcpy(&t, &time, 4);
    EXPECT_EQ(payload_without_seq(sent[0]),
              cat({{0x12, 0x00, 0x02, 0x00, 0, 0, 0x05, 0x00, 0x02, 0x00}, le32(s), le32(t)}));
    // 0.1 has no exact float. The nearest one ends in CD, while cutting off the extra bits would
    // end in CC.
    EXPECT_EQ(t, 0x3DCCCCCDu);
}

TEST_F(ParamTest, UnknownParameterAndBadArguments) {
    int32_t value = 77;
    EXPECT_EQ(QXTOB_Param_Get32(kConn, 9999, 0, &value), 17);
    // On failure the caller's variable keeps what it held, here 77, so callers must look at the
    // status.
    EXPECT_EQ(value, 77);
    // A value cut short: 18, nothing copied.
    sim.script(kCmdParamRead, Reply::ok({1, 2, 3}));
    EXPECT_EQ(QXTOB_Param_Get32(kConn, param::kEquiv, 0, &value), 18);
    EXPECT_EQ(value, 77);
    EXPECT_EQ(QXTOB_Param_Set32(kConn, 9999, 0, &value), 17);
    // The calls above did reach the simulator. Clearing here lets the final count prove that the
    // refusals below send nothing: 2 for a null pointer, 9 for a connection number out of range.
    sim.clear_requests();
    EXPECT_EQ(QXTOB_Param_Get32(kConn, param::kEquiv, 0, nullptr), 2);
    EXPECT_EQ(QXTOB_Param_Set32(kConn, param::kEquiv, 0, nullptr), 2);
    EXPECT_EQ(QXTOB_Param_Set64(kConn, param::kEquiv, 0, nullptr), 2);
    EXPECT_EQ(QXTOB_Param_Set32(300, param::kEquiv, 0, &value), 9);
    EXPECT_EQ(commands(sim).size(), 0u);
}
}  // namespace MH_TEST_UNIT
}  // namespace
