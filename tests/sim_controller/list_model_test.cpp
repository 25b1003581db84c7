// The simulated controller's list model, driven with hand-made requests: a list's queue, its run
// state, free space and mark as elements finish, the stops and check done of a coordinate
// system, and requests whose length does not fit their form.
#include <gtest/gtest.h>

#include <bit>
#include <chrono>
#include <thread>

#include "sim_controller/sim_link_fixture.h"

namespace {
namespace MH_TEST_UNIT {  // this file's own, also in a unity build

using Bytes = std::vector<uint8_t>;
using mh::ctrlcmd::QXTOB_System_GetBytesByU8;
using mh::test::cat;
using mh::test::le;

class ListModel : public mh::test::SimLinkTest {
protected:
    void SetUp() override {
        SimLinkTest::SetUp();
        ctl.lists.set_segment_ms(20);
    }
    // The reply data of a one-byte query.
    Bytes query(uint16_t cmd, uint8_t arg) {
        uint8_t out[16] = {};
        uint32_t n = 0;
        EXPECT_EQ(QXTOB_System_GetBytesByU8(kConn, cmd, arg, out, sizeof out, &n), 0);
        return Bytes(out, out + n);
    }
    // A double-form line of one axis (the standalone persona's form).
    Bytes line(uint8_t crd, double x, int32_t mark) {
        return cat(
            {{crd, 1, 1, 0}, Bytes(15, 0), le(static_cast<uint32_t>(mark), 4), {0}, le(std::bit_cast<uint64_t>(x), 8)});
    }
};

}  // namespace MH_TEST_UNIT
}  // namespace
namespace {
namespace MH_TEST_UNIT {  // this file's own, also in a unity build

TEST_F(ListModel, QueueRunStateSpaceAndMark) {
    EXPECT_EQ(send(174, line(1, 1.0, 5)), 3);  // no list open
    ASSERT_EQ(send(161, {1, 2, 0, 1}), 0);
    EXPECT_EQ(ctl.lists.list_axes(1), (Bytes{0, 1}));
    for (int i = 1; i <= 3; ++i) ASSERT_EQ(send(174, line(1, i, 10 * i)), 0);
    ASSERT_EQ(send(171, cat({{1}, le(40, 4), le(100, 4)})), 0);
    ASSERT_EQ(ctl.lists.elements(1).size(), 4u);
    EXPECT_EQ(query(169, 1), (Bytes{0}));
    EXPECT_EQ(query(167, 1), le(996, 4));
    EXPECT_EQ(query(3, 0x81), (Bytes{1}));

    ASSERT_EQ(send(162, {1}), 0);
    EXPECT_EQ(query(169, 1), (Bytes{1}));
    EXPECT_EQ(query(3, 0x81), (Bytes{0}));
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_EQ(query(169, 1), (Bytes{0}));
    EXPECT_EQ(query(3, 0x81), (Bytes{1}));
    EXPECT_EQ(query(168, 1), le(40, 4));
    EXPECT_EQ(query(167, 1), le(1000, 4));
    ASSERT_EQ(send(166, {1}), 0);
    EXPECT_FALSE(ctl.lists.open(1));
}

TEST_F(ListModel, StopsOfACoordinateSystem) {
    ctl.lists.set_segment_ms(10000);
    ASSERT_EQ(send(161, {0, 1, 0}), 0);
    ASSERT_EQ(send(174, line(0, 1.0, 1)), 0);
    ASSERT_EQ(send(162, {0}), 0);
    ASSERT_EQ(send(163, {0}), 0);
    EXPECT_EQ(query(169, 0), (Bytes{2}));
    ASSERT_EQ(send(162, {0}), 0);
    ASSERT_EQ(send(5, {0x80}), 0);
    EXPECT_EQ(ctl.lists.run_state(0), mh::sim::kListStateStopped);
    EXPECT_EQ(query(3, 0x80), (Bytes{1}));
    // Axis numbers still reach the axes.
    EXPECT_EQ(query(3, 0), (Bytes{1}));
}

TEST_F(ListModel, RequestsOfTheWrongLengthAreRefused) {
    ASSERT_EQ(send(161, {0, 1, 0}), 0);
    Bytes short_line = line(0, 1.0, 1);
    short_line.pop_back();
    EXPECT_EQ(send(174, short_line), 2);
    EXPECT_EQ(send(172, Bytes(19, 0)), 2);
    EXPECT_EQ(send(279, Bytes(33, 0)), 2);
    EXPECT_EQ(send(799, {0, 4, 0, 0x99, 0x99, 0, 0}), 2);  // unknown entry
    EXPECT_EQ(ctl.lists.malformed(), 4u);
    EXPECT_TRUE(ctl.lists.elements(0).empty());
}
}  // namespace MH_TEST_UNIT
}  // namespace
