// The simulated home search: a start makes the axis busy, then done at its home switch with the
// result and the home latch set; settings come back from their get command at its offsets; the
// EZ latch in either width.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "card/axis_model.h"
#include "card/homing_model.h"
#include "card_answer.h"

namespace mh::sim {
namespace {
namespace MH_TEST_UNIT {  // this file's own, also in a unity build
namespace {

using test::Packet;

TEST(HomingModelTest, SearchRunsToTheSwitch) {
    CardFirmwareModel firmware;
    AxisModelConfig config;
    config.move_time_ms = 30;
    AxisModel axes(config);
    axes.attach(firmware);
    HomingModel homing;
    homing.attach(firmware, &axes);
    homing.set_home_switch(1, -40);
    axes.set_position(1, 100);

    EXPECT_EQ(answer_of(firmware, Packet(8, 370).u8(6, 1)).at<uint8_t>(0), 0);  // never homed
    ASSERT_EQ(answer_of(firmware, Packet(8, 36).u8(6, 1)).status, 0);
    EXPECT_TRUE(axes.moving(1));
    EXPECT_EQ(answer_of(firmware, Packet(8, 370).u8(6, 1)).at<uint8_t>(0), 0);
    EXPECT_EQ(answer_of(firmware, Packet(8, 35).u8(6, 1)).at<uint8_t>(0), 0);
    for (int i = 0; i < 100 && axes.moving(1); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_EQ(axes.position(1), -40.0);
    EXPECT_EQ(answer_of(firmware, Packet(8, 370).u8(6, 1)).at<uint8_t>(0), 1);
    EXPECT_EQ(answer_of(firmware, Packet(8, 35).u8(6, 1)).at<uint8_t>(0), 1);
    EXPECT_EQ(answer_of(firmware, Packet(8, 38).u8(6, 1)).at<int32_t>(0), -40);
    EXPECT_EQ(answer_of(firmware, Packet(8, 461).u16(6, 1)).at<double>(0), -40.0);
    ASSERT_EQ(answer_of(firmware, Packet(8, 42).u8(6, 1)).status, 0);
    EXPECT_EQ(answer_of(firmware, Packet(8, 35).u8(6, 1)).at<uint8_t>(0), 0);
    EXPECT_EQ(homing.home_moves(1), 1u);
}

TEST(HomingModelTest, SettingsAnswerAtTheirOffsets) {
    CardFirmwareModel firmware;
    HomingModel homing;
    homing.attach(firmware);
    // Nothing set yet: zeros of the answer's size.
    EXPECT_EQ(answer_of(firmware, Packet(8, 652).u16(6, 2)).data.size(), 20u);
    answer_of(firmware, Packet(26, 651).u16(6, 2).u16(8, 1).f64(10, 0.5).f64(18, 2.0));
    const Answer check = answer_of(firmware, Packet(8, 652).u16(6, 2));
    EXPECT_EQ(check.at<uint16_t>(0), 1);
    EXPECT_EQ(check.at<double>(2), 0.5);
    EXPECT_EQ(check.at<double>(10), 2.0);
    EXPECT_EQ(answer_of(firmware, Packet(8, 652).u16(6, 3)).at<uint16_t>(0), 0);  // another axis

    answer_of(firmware, Packet(16, 373).u8(6, 4).u8(7, 1).f64(8, -1.5));
    const Answer pos = answer_of(firmware, Packet(8, 374).u8(6, 4));
    EXPECT_EQ(pos.at<uint8_t>(0), 1);
    EXPECT_EQ(pos.at<double>(1), -1.5);

    answer_of(firmware, Packet(28, 371).i32(8, 5).f32(12, 1).f32(16, 2).f32(20, 3).f32(24, 4));
    const Answer profile = answer_of(firmware, Packet(8, 372).u8(6, 5));
    EXPECT_EQ(profile.at<uint32_t>(0), 4u);
    EXPECT_EQ(profile.at<float>(16), 4.0f);

    answer_of(firmware, Packet(16, 442).u8(6, 6).u8(7, 1).f64(8, 0.25));
    const Answer el = answer_of(firmware, Packet(16, 443).u8(6, 6));
    EXPECT_EQ(el.at<uint8_t>(1), 1);
    EXPECT_EQ(el.at<double>(4), 0.25);

    homing.capture_ez(7, -3.75);
    EXPECT_EQ(answer_of(firmware, Packet(8, 200).u8(6, 7)).at<uint8_t>(0), 1);
    EXPECT_EQ(answer_of(firmware, Packet(8, 201).u8(6, 7)).at<int32_t>(0), -3);
    homing.set_ez_units(true);
    EXPECT_EQ(answer_of(firmware, Packet(8, 201).u8(6, 7)).at<double>(0), -3.75);
}

}  // namespace
}  // namespace MH_TEST_UNIT
}  // namespace
}  // namespace mh::sim
