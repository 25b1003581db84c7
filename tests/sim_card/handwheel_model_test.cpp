// The simulated handwheel: the older per-axis ratio in both forms with its reverse flag, start and
// stop, the newer mode, index, axis and ratio lists (the start byte 255 meaning the beginning),
// and the extra encoder input's mode answered for its channel.
#include <gtest/gtest.h>

#include "card/handwheel_model.h"
#include "card_answer.h"

namespace mh::sim {
namespace {
namespace MH_TEST_UNIT {  // this file's own, also in a unity build
namespace {

using test::Packet;

class HandwheelModelTest : public testing::Test {
protected:
    void SetUp() override { handwheel_.attach(firmware_); }
    CardFirmwareModel firmware_;
    HandwheelModel handwheel_;
};

TEST_F(HandwheelModelTest, OlderRatiosStartAndStop) {
    answer_of(firmware_, Packet(10, 40).u8(6, 2).u8(7, 1).u16(8, 5));
    const Answer integer = answer_of(firmware_, Packet(8, 39).u8(6, 2));
    EXPECT_EQ(integer.at<uint16_t>(0), 5);
    EXPECT_EQ(integer.at<uint8_t>(2), 1);
    answer_of(firmware_, Packet(12, 253).u8(6, 3).u8(7, 0).i32(8, 1250));
    const Answer thousandths = answer_of(firmware_, Packet(8, 254).u8(6, 3));
    EXPECT_EQ(thousandths.at<int32_t>(0), 1250);
    EXPECT_EQ(thousandths.at<uint8_t>(4), 0);
    EXPECT_EQ(handwheel_.older_ratio(3).magnitude, 1250);

    // With a parameter store, the axes whose ratio was written join the handwheel mask.
    ParamStore params;
    handwheel_.use_params(&params);
    answer_of(firmware_, Packet(10, 40).u8(6, 0).u8(7, 0).u16(8, 1));
    answer_of(firmware_, Packet(12, 253).u8(6, 2).u8(7, 0).i32(8, 500));
    answer_of(firmware_, Packet(12, 253).u8(6, 9).u8(7, 0).i32(8, 500));  // beyond the mask
    EXPECT_EQ(params.get(41, 255).first, 0x05u);
    handwheel_.use_params(nullptr);

    answer_of(firmware_, Packet(8, 41).u8(6, 4));
    EXPECT_TRUE(handwheel_.running());
    EXPECT_EQ(handwheel_.started_with(), 4);
    answer_of(firmware_, Packet(6, 363));
    EXPECT_FALSE(handwheel_.running());
}

TEST_F(HandwheelModelTest, NewerListsModeIndexAndEncoderInput) {
    answer_of(firmware_, Packet(25, 358).u8(6, 2).u8(7, 1));
    const Answer mode = answer_of(firmware_, Packet(6, 359));
    EXPECT_EQ(mode.at<uint8_t>(0), 2);
    EXPECT_EQ(mode.at<uint8_t>(1), 1);
    answer_of(firmware_, Packet(8, 360).u8(6, 3).u8(7, 4));
    EXPECT_EQ(answer_of(firmware_, Packet(6, 361)).at<uint8_t>(1), 4);

    answer_of(firmware_, Packet(12, 354).u8(6, 0).u8(7, 3).u8(8, 1).u8(9, 4).u8(10, 6));
    const Answer axes = answer_of(firmware_, Packet(8, 355).u8(6, 0));
    EXPECT_EQ(axes.at<uint8_t>(0), 3);
    EXPECT_EQ(axes.at<uint8_t>(3), 6);

    answer_of(firmware_, Packet(20, 356).u8(6, 0).u8(7, 255).u8(8, 2).i32(12, 150).i32(16, -300));
    EXPECT_EQ(handwheel_.ratio_list(0), (std::vector<int32_t>{150, -300}));
    const Answer ratios = answer_of(firmware_, Packet(16, 357).u8(6, 0).u8(7, 0).u8(8, 2));
    EXPECT_EQ(ratios.at<int32_t>(4), 150);  // values from reply byte 16
    EXPECT_EQ(ratios.at<int32_t>(8), -300);

    answer_of(firmware_, Packet(25, 364).u8(6, 3).u8(7, 1).u8(8, 2));
    const Answer encode = answer_of(firmware_, Packet(8, 365).u8(6, 2));
    EXPECT_EQ(encode.at<uint8_t>(0), 3);
    EXPECT_EQ(encode.at<uint8_t>(1), 1);
}

}  // namespace
}  // namespace MH_TEST_UNIT
}  // namespace
}  // namespace mh::sim
