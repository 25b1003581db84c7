// The simulator's stored settings that answer in fixed layouts: list profiles of a coordinate
// system in the card's width, limits in units, and soft limits in units shared by both pairs.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "card/profile_store.h"
#include "sim_card/card_answer.h"
#include "support/wire_bytes.h"

namespace mh::sim {
namespace {
namespace MH_TEST_UNIT {  // this file's own, also in a unity build
namespace {

using Bytes = std::vector<uint8_t>;
using test::Packet;

class ProfileStoreTest : public testing::Test {
protected:
    void make(bool wide) {
        store_ = std::make_unique<ProfileStore>(wide);
        store_->attach(firmware_);
    }
    Answer send(const Packet& p) { return answer_of(firmware_, p); }

    CardFirmwareModel firmware_;
    std::unique_ptr<ProfileStore> store_;
};

}  // namespace

TEST_F(ProfileStoreTest, ListProfileInTheCardsWidth) {
    for (bool wide : {false, true}) {
        make(wide);
        Packet set(wide ? 52 : 32, 396);
        set.u32(8, 2);
        const double v[] = {1, 200, 3000, 4000, 5};
        for (int i = 0; i < 5; ++i) {
            if (wide) {
                set.f64(12 + 8 * i, v[i]);
            } else {
                float f = static_cast<float>(v[i]);
                uint32_t w = 0;
                std::memcpy(&w, &f, 4);
                set.u32(12 + 4 * i, w);
            }
        }
        ASSERT_EQ(send(set).status, 0) << wide;
        const Answer a = send(Packet(8, 397).u8(6, 2));
        ASSERT_EQ(a.status, 0) << wide;
        // The count is of 32-bit words: five f32, or five f64 of two words each.
        EXPECT_EQ(a.at<uint32_t>(0), wide ? 10u : 5u) << wide;
        if (wide) {
            EXPECT_EQ(a.at<double>(4 + 8 * 2), 3000) << wide;
        } else {
            EXPECT_EQ(a.at<float>(4 + 4 * 2), 3000.0f) << wide;
        }
        // Times and rates are kept apart.
        EXPECT_EQ(store_->record(394, 2)[2], 0) << wide;
    }
}

TEST_F(ProfileStoreTest, LimitsInUnits) {
    make(false);
    ASSERT_EQ(send(Packet(36, 802).u32(8, 1).f64(12, 7.5).f64(20, 8.5).f64(28, 0.01)).status, 0);
    Answer a = send(Packet(8, 803).u8(6, 1));
    ASSERT_EQ(a.status, 0);
    EXPECT_EQ(a.at<uint32_t>(0), 6u);
    EXPECT_EQ(a.at<double>(4), 7.5);
    EXPECT_EQ(a.at<double>(12), 8.5);
    EXPECT_EQ(a.at<double>(20), 0.01);
    // The axis kind has a store of its own; a key never set reads zeros.
    a = send(Packet(8, 801).u8(6, 1));
    EXPECT_EQ(a.at<double>(4), 0);
    // A short request is refused.
    EXPECT_NE(send(Packet(20, 800).u32(8, 1)).status, 0);
}

TEST_F(ProfileStoreTest, SoftLimitsShareOneStore) {
    make(false);
    ASSERT_EQ(send(Packet(28, 477).u8(6, 3).u8(7, 1).u8(8, 1).u8(9, 2).f64(12, -4.5).f64(20, 6.25)).status, 0);
    const Answer a = send(Packet(8, 480).u8(6, 3));
    ASSERT_EQ(a.status, 0);
    EXPECT_EQ(a.at<uint8_t>(1), 1);
    EXPECT_EQ(a.at<uint8_t>(2), 1);
    EXPECT_EQ(a.at<uint8_t>(3), 2);
    EXPECT_EQ(a.at<double>(4), -4.5);
    EXPECT_EQ(a.at<double>(12), 6.25);
    EXPECT_EQ(store_->softlimit(3).positive, 6.25);
    EXPECT_NE(send(Packet(20, 479).u8(6, 3)).status, 0);
}

}  // namespace MH_TEST_UNIT
}  // namespace
}  // namespace mh::sim
