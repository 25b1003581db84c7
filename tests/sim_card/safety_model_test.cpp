// The simulator's protection records that answer in their read layouts: the error band kept per
// axis, the count-error actions, the count check answering what a test set for the axis in
// either unit, and the abnormal-state clears kept by axis or coordinate system.
#include <gtest/gtest.h>

#include <vector>

#include "card/safety_model.h"
#include "sim_card/card_answer.h"
#include "support/wire_bytes.h"

namespace mh::sim {
namespace {
namespace MH_TEST_UNIT {  // this file's own, also in a unity build
namespace {

using test::Packet;

class SafetyModelTest : public testing::Test {
protected:
    void SetUp() override { model_.attach(firmware_); }
    Answer send(const Packet& p) { return answer_of(firmware_, p); }

    CardFirmwareModel firmware_;
    SafetyModel model_;
};

}  // namespace

TEST_F(SafetyModelTest, ErrBandPerAxisAndUnit) {
    ASSERT_EQ(send(Packet(18, 598).u16(6, 2).f64(8, 1.5).u16(16, 9)).status, 0);
    ASSERT_EQ(send(Packet(18, 622).u16(6, 2).f64(8, 0.25).u16(16, 4)).status, 0);
    struct Case {
        uint16_t get, axis;
        double band;
        uint16_t cycles;
    };
    for (const Case& c : {Case{599, 2, 1.5, 9}, Case{623, 2, 0.25, 4}, Case{599, 3, 0, 0}}) {
        const Answer a = send(Packet(8, c.get).u16(6, c.axis));
        ASSERT_EQ(a.status, 0) << c.get;
        EXPECT_EQ(a.data.size(), 10u) << c.get;
        EXPECT_EQ(a.at<double>(0), c.band) << c.get << " axis " << c.axis;
        EXPECT_EQ(a.at<uint16_t>(8), c.cycles) << c.get << " axis " << c.axis;
    }
}

TEST_F(SafetyModelTest, CountErrorActionsAndCheck) {
    ASSERT_EQ(send(Packet(8, 263).u8(6, 3).u8(7, 250)).status, 0);
    const Answer actions = send(Packet(16, 264));
    EXPECT_EQ(actions.at<uint8_t>(0), 3);
    EXPECT_EQ(actions.at<uint8_t>(1), 250);

    model_.set_count_check(5, 1, 120, -8.5);
    const Answer pulses = send(Packet(24, 258).u16(12, 5));
    EXPECT_EQ(pulses.at<uint16_t>(0), 5);
    EXPECT_EQ(pulses.at<uint16_t>(2), 1);
    EXPECT_EQ(pulses.at<int32_t>(4), 120);
    EXPECT_EQ(pulses.at<int32_t>(8), -8);
    const Answer units = send(Packet(32, 259).u16(12, 5));
    EXPECT_EQ(units.at<double>(4), 120);
    EXPECT_EQ(units.at<double>(12), -8.5);
    // An axis nobody set reads a clear flag.
    EXPECT_EQ(send(Packet(24, 258).u16(12, 6)).at<uint16_t>(2), 0);
}

TEST_F(SafetyModelTest, AbnormalClearsKeptByNumber) {
    ASSERT_EQ(send(Packet(12, 627).u16(6, 4).u16(8, 2)).status, 0);
    ASSERT_EQ(send(Packet(12, 628).u16(6, 1).u16(8, 3)).status, 0);
    EXPECT_EQ(model_.record(627, 4), Packet(12, 627).u16(6, 4).u16(8, 2).bytes());
    EXPECT_EQ(model_.record(628, 1).size(), 12u);
    EXPECT_TRUE(model_.record(627, 1).empty());
}

}  // namespace MH_TEST_UNIT
}  // namespace
}  // namespace mh::sim
