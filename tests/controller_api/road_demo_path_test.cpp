// The demo's road end to end: open, identity, a move, wait for done, positions, close.
#include <chrono>
#include <cstring>
#include <thread>

#include "road_fixture.h"

namespace {
namespace MH_TEST_UNIT {  // this file's own, also in a unity build

using namespace roadtest;

TEST_F(RoadTest, DemoPathEndToEnd) {
    ctl.axes.set_move_time_ms(150);
    ASSERT_EQ(tob_board_init(kConn, 2, ip(), 115200), 0);

    char release[100] = {};
    int32_t model = 0, date = 0, axes = 0, liners = 0;
    ASSERT_EQ(tob_get_release_version(kConn, release), 0);
    ASSERT_EQ(tob_get_card_soft_version(kConn, &model, &date), 0);
    ASSERT_EQ(tob_get_total_axes(kConn, &axes), 0);
    ASSERT_EQ(tob_get_total_liners(kConn, &liners), 0);
    EXPECT_STREQ(release, "V2.4.5");
    EXPECT_EQ(model, 0x955);
    EXPECT_EQ(date, 20221117);
    EXPECT_EQ(axes, 4);
    EXPECT_EQ(liners, 4);

    double start = -1.0;
    ASSERT_EQ(tob_get_position_unit(kConn, 0, &start), 0);
    EXPECT_EQ(start, 0.0);
    ASSERT_EQ(tob_pmove_unit(kConn, 0, 10.0, 0), 0);
    // Moving now: a second move is refused until the first is done.
    EXPECT_EQ(tob_pmove_unit(kConn, 0, 10.0, 0), 4);
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (tob_check_done(kConn, 0) == 0 && std::chrono::steady_clock::now() < give_up)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_EQ(tob_check_done(kConn, 0), 1);

    double positions[64] = {};
    ASSERT_EQ(tob_get_position_unit(kConn, 255, positions), 0);
    EXPECT_EQ(positions[0], 10.0);
    EXPECT_EQ(positions[1], 0.0);

    EXPECT_EQ(tob_board_close(kConn), 0);
    EXPECT_EQ(tob_get_connect_status(kConn), 0);
    EXPECT_EQ(tob_pmove_unit(kConn, 0, 1.0, 0), 9);
}
}  // namespace MH_TEST_UNIT
}  // namespace
