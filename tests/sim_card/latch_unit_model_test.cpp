// The simulated latch units: the mode and output records answered in their read layouts, sources
// per unit and axis, captures per unit (hardware and software apart) counted and handed out
// oldest first as f32, and the stop-axis list answered as a word block.
#include <gtest/gtest.h>

#include <bit>

#include "card/latch_unit_model.h"
#include "card_answer.h"

namespace mh::sim {
namespace {
namespace MH_TEST_UNIT {  // this file's own, also in a unity build
namespace {

using test::Packet;

class LatchUnitModelTest : public testing::Test {
protected:
    void SetUp() override { units_.attach(firmware_); }
    CardFirmwareModel firmware_;
    LatchUnitModel units_;
};

TEST_F(LatchUnitModelTest, RecordsAnswerInTheReadLayouts) {
    answer_of(firmware_, Packet(14, 400).u8(6, 2).u8(7, 1).u8(8, 3).f32(9, 0.5f));
    const Answer mode = answer_of(firmware_, Packet(8, 401).u8(6, 2));
    EXPECT_EQ(mode.at<uint8_t>(0), 1);
    EXPECT_EQ(mode.at<uint8_t>(1), 3);
    EXPECT_EQ(mode.at<float>(2), 0.5f);
    EXPECT_EQ(answer_of(firmware_, Packet(8, 401).u8(6, 3)).at<uint8_t>(0), 0);  // never set

    answer_of(firmware_, Packet(16, 410).u8(6, 1).u8(7, 1).u8(8, 2).u16(9, 0x0304).u8(11, 1).f32(12, 2.0f));
    const Answer soft = answer_of(firmware_, Packet(8, 411).u8(6, 1));
    EXPECT_EQ(soft.at<uint16_t>(2), 0x0304);
    EXPECT_EQ(soft.at<float>(5), 2.0f);

    answer_of(firmware_, Packet(30, 648).u16(6, 4).u16(8, 1).u16(10, 9).u16(12, 1).f64(14, 0.25).f64(22, 1.5));
    const Answer out = answer_of(firmware_, Packet(8, 649).u16(6, 4));
    EXPECT_EQ(out.at<uint16_t>(2), 9);
    EXPECT_EQ(out.at<double>(6), 0.25);
    EXPECT_EQ(out.at<double>(14), 1.5);
}

TEST_F(LatchUnitModelTest, SourcesCapturesAndStopAxes) {
    answer_of(firmware_, Packet(20, 402).i32(8, 1).i32(12, 5).i32(16, 7));
    const Answer source = answer_of(firmware_, Packet(12, 403).u16(8, 5).u16(10, 1));
    EXPECT_EQ(source.at<uint32_t>(0), 1u);
    EXPECT_EQ(source.at<int32_t>(4), 7);
    EXPECT_EQ(answer_of(firmware_, Packet(12, 413).u16(8, 5).u16(10, 1)).at<int32_t>(4), 0);  // soft apart

    units_.capture(false, 1, 1.5f);
    units_.capture(false, 1, -2.5f);
    EXPECT_EQ(answer_of(firmware_, Packet(12, 405).u16(8, 0).u16(10, 1)).at<int32_t>(4), 2);
    EXPECT_EQ(answer_of(firmware_, Packet(12, 415).u16(8, 0).u16(10, 1)).at<int32_t>(4), 0);
    EXPECT_EQ(std::bit_cast<float>(answer_of(firmware_, Packet(12, 406).u16(8, 0).u16(10, 1)).at<int32_t>(4)), 1.5f);
    answer_of(firmware_, Packet(8, 404).u8(6, 1));
    EXPECT_EQ(units_.waiting(false, 1), 0u);

    answer_of(firmware_, Packet(12, 407).u16(6, 2).u16(8, 2).u16(10, 6).u16(12, 300));
    EXPECT_EQ(units_.stop_axes(2), (std::vector<uint16_t>{6, 300}));
    const Answer list = answer_of(firmware_, Packet(8, 408).u16(6, 2));
    ASSERT_EQ(list.data.size(), 6u);  // two words and the block's trailing bytes
    EXPECT_EQ(list.at<uint16_t>(2), 300);
}

}  // namespace
}  // namespace MH_TEST_UNIT
}  // namespace
}  // namespace mh::sim
