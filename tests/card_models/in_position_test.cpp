// The host's in-position checks: within the band at once, not within it until the window ends
// (a clock the test drives), and one check per axis at a time.
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <thread>

#include "card_models/axis_fixture.h"
#include "card_models/in_position.h"
#include "card_models/models.h"
#include "motionhost/card_models.h"
#include "platform/clock.h"

namespace {
namespace MH_TEST_UNIT {  // this file's own, also in a unity build

std::atomic<uint32_t> g_now{0};
uint32_t fake_clock() { return g_now.load(); }

class InPosition : public mh::test::AxisCardTest {
protected:
    void SetUp() override {
        AxisCardTest::SetUp();
        mh::models::g_checkDonePosClock = &fake_clock;
        g_now = 0;
    }
    void TearDown() override {
        mh::models::g_checkDonePosClock = &mh::platform::tick_count;
        AxisCardTest::TearDown();
    }
    bool busy(uint16_t axis) { return std::atomic_ref<uint8_t>(ctx().m_abCheckDonePosBusy[axis]).load() == 1; }
};

}  // namespace MH_TEST_UNIT
}  // namespace
namespace {
namespace MH_TEST_UNIT {  // this file's own, also in a unity build

TEST_F(InPosition, FactorAndBandSetters) {
    ASSERT_EQ(q7216_set_PosError(kCard, 1, 0.001, 10), 0);
    double factor = 0, band = 0;
    ASSERT_EQ(q7216_get_PosErrorUnit(kCard, 1, &factor, &band), 0);
    EXPECT_DOUBLE_EQ(factor, 0.01);
    EXPECT_DOUBLE_EQ(band, 10);
    ASSERT_EQ(q7216_set_PosErrorUnit(kCard, 1, -255, 3.5), 0);
    ASSERT_EQ(q7216_get_PosErrorUnit(kCard, 1, &factor, &band), 0);
    EXPECT_DOUBLE_EQ(factor, 0.01);
    EXPECT_DOUBLE_EQ(band, 3.5);
    EXPECT_EQ(q7216_set_PosErrorUnit(kCard, 1, NAN, 1), 2);
    EXPECT_EQ(q7216_set_PosErrorUnit(kCard, 200, 1, 1), 2);
    EXPECT_EQ(q7216_set_PosErrorUnit(16, 1, 1, 1), 9);
}

TEST_F(InPosition, OutsideTheBandUntilTheWindowEnds) {
    axes_.set_encoder(1, 5000);
    axes_.publish();
    ASSERT_EQ(q7216_set_PosError(kCard, 1, 1.0, 0), 0);
    std::atomic<int> result{-1};
    std::thread first([&] { result = q7216_check_done_pos(kCard, 1, 1); });
    while (!busy(1)) std::this_thread::yield();
    // A second check of the same axis meanwhile is refused.
    EXPECT_EQ(q7216_check_done_pos(kCard, 1, 1), 22);
    EXPECT_EQ(q9623_check_done_pos(kCard, 1, 1), 0);
    // The window starts once the target is read: move the clock on until the check gives up.
    while (result == -1) {
        g_now += 100;
        std::this_thread::yield();
    }
    first.join();
    EXPECT_EQ(result, 0);
    EXPECT_FALSE(busy(1));
    // A zero window reads nothing and gives 0.
    EXPECT_EQ(q9623_check_done_pos_ex(kCard, 1, 0, 0), 0);
    EXPECT_EQ(q7216_check_done_pos(kCard, 200, 1), 0);
}

// Readers that count what a check reads.
std::atomic<int> g_reads{0};
int32_t counted_pulses(uint16_t, uint16_t) {
    ++g_reads;
    return 0;
}
uint16_t counted_units(uint16_t, uint16_t, double* v) {
    ++g_reads;
    *v = 0.0;
    return 0;
}

// A check refused because another one holds the axis reads nothing, not even the target.
TEST_F(InPosition, RefusedCheckReadsNothing) {
    const mh::models::PulseCheckReaders pulses{&counted_pulses, &counted_pulses, &counted_pulses};
    const mh::models::UnitCheckReaders units{&counted_units, &counted_units, &counted_units};
    std::atomic_ref<uint8_t>(ctx().m_abCheckDonePosBusy[1]).store(1);
    g_reads = 0;
    EXPECT_EQ(mh::models::q7216_check_done_pos(kCard, 1, 1, pulses), 22);
    EXPECT_EQ(mh::models::q7216_check_done_pos(kCard, 1, 0, pulses), 22);
    EXPECT_EQ(mh::models::q9623_check_done_pos(kCard, 1, 1, units), 0);
    EXPECT_EQ(mh::models::q9623_check_done_pos_ex(kCard, 1, 0, 50, units), 0);
    EXPECT_EQ(g_reads, 0);
    EXPECT_TRUE(busy(1));  // the holder's flag stays
    std::atomic_ref<uint8_t>(ctx().m_abCheckDonePosBusy[1]).store(0);
    // A free axis reads the target, then the value within the band at once.
    ASSERT_EQ(q7216_set_PosError(kCard, 1, 1.0, 0), 0);
    EXPECT_EQ(mh::models::q7216_check_done_pos(kCard, 1, 1, pulses), 1);
    EXPECT_EQ(g_reads, 2);
    // A window of 0 ms reads nothing, not even the target, and takes no flag.
    g_reads = 0;
    EXPECT_EQ(mh::models::q9623_check_done_pos_ex(kCard, 1, 1, 0, units), 0);
    EXPECT_EQ(mh::models::q9623_check_success_pulse_ex(kCard, 1, 0, units), 0);
    EXPECT_EQ(mh::models::q9623_check_success_encoder_ex(kCard, 1, 0, units), 0);
    EXPECT_EQ(g_reads, 0);
    EXPECT_FALSE(busy(1));
}

// A unit reader that fails (the output left as it was), moving the test's clock on.
uint16_t failing_units(uint16_t, uint16_t, double*) {
    ++g_reads;
    g_now += 10;
    return 77;
}

// The unit check takes no failed read for in position, however wide the band: the first read
// that fails ends the check with 0, nothing more read.
TEST_F(InPosition, UnitCheckTakesNoFailedReadForInPosition) {
    ASSERT_EQ(q7216_set_PosError(kCard, 1, 1.0, 10000), 0);
    const mh::models::UnitCheckReaders no_target{&failing_units, &counted_units, &counted_units};
    const mh::models::UnitCheckReaders no_value{&counted_units, &failing_units, &failing_units};
    for (const uint16_t mode : {0, 1}) {
        SCOPED_TRACE(mode);
        g_reads = 0;
        EXPECT_EQ(mh::models::q9623_check_done_pos_ex(kCard, 1, mode, 50, no_target), 0);
        EXPECT_EQ(g_reads, 1);
        g_reads = 0;
        EXPECT_EQ(mh::models::q9623_check_done_pos_ex(kCard, 1, mode, 50, no_value), 0);
        EXPECT_EQ(g_reads, 2);
        EXPECT_FALSE(busy(1));
    }
}

TEST_F(InPosition, WithinTheBandAtOnce) {
    axes_.set_encoder(1, 5000);
    axes_.publish();
    ASSERT_EQ(q7216_set_PosError(kCard, 1, 1.0, 10000), 0);
    EXPECT_EQ(q7216_check_done_pos(kCard, 1, 1), 1);
    EXPECT_EQ(q7216_check_done_pos(kCard, 1, 0), 1);
}
}  // namespace MH_TEST_UNIT
}  // namespace
