// The simulated latches: captures queue per axis and come out oldest first, in the older and the
// newer width, axis 255 answering for every axis, and the reset clearing one axis only.
#include <gtest/gtest.h>

#include "card/latch_model.h"
#include "card_answer.h"

namespace mh::sim {
namespace {
namespace MH_TEST_UNIT {  // this file's own, also in a unity build
namespace {

using test::Packet;

TEST(LatchModelTest, QueuesPerAxisInBothWidths) {
    CardFirmwareModel firmware;
    LatchModel latches;
    latches.attach(firmware);
    latches.capture(1, 10);
    latches.capture(1, -20);
    latches.capture(2, 30);
    EXPECT_EQ(answer_of(firmware, Packet(8, 93).u8(6, 1)).at<uint16_t>(0), 2);
    EXPECT_EQ(answer_of(firmware, Packet(8, 92).u8(6, 1)).at<int32_t>(0), 10);
    EXPECT_EQ(answer_of(firmware, Packet(8, 92).u8(6, 1)).at<int32_t>(0), -20);
    EXPECT_EQ(answer_of(firmware, Packet(8, 92).u8(6, 1)).at<int32_t>(0), 0);  // empty
    EXPECT_EQ(answer_of(firmware, Packet(8, 94).u8(6, 1)).status, 0);
    EXPECT_EQ(latches.waiting(2), 1u);  // another axis's queue stays

    latches.set_wide(true, 3);
    latches.capture(0, 0x100000000LL);
    const Answer all = answer_of(firmware, Packet(8, 92).u8(6, 255));
    ASSERT_EQ(all.data.size(), 3 * sizeof(int64_t));
    EXPECT_EQ(all.at<int64_t>(0), 0x100000000LL);
    EXPECT_EQ(all.at<int64_t>(16), 30);
    EXPECT_EQ(latches.waiting(2), 0u);
}

}  // namespace
}  // namespace MH_TEST_UNIT
}  // namespace
}  // namespace mh::sim
