// The simulated controller's home, latch and signal models, driven with hand-made requests: a
// home search that keeps the axis busy and ends at the switch with the home latch set, latch
// values of one and of every axis, channel words, pins, the IO map in both request forms, and
// requests whose length does not fit their form.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "sim_controller/sim_link_fixture.h"

namespace {
namespace MH_TEST_UNIT {  // this file's own, also in a unity build

using Bytes = std::vector<uint8_t>;
using mh::ctrlcmd::QXTOB_System_QueryBytes;
using mh::test::le;

class HomeSignalModel : public mh::test::SimLinkTest {
protected:
    // Status and reply data of one request.
    std::pair<int32_t, Bytes> ask(uint16_t cmd, const Bytes& args) {
        uint8_t out[2048] = {};
        uint32_t n = 0;
        const int32_t s = QXTOB_System_QueryBytes(kConn, cmd, args.data(), static_cast<uint32_t>(args.size()), out,
                                                  sizeof out - 8, &n);
        return {s, Bytes(out, out + n)};
    }
};

}  // namespace MH_TEST_UNIT
}  // namespace
namespace {
namespace MH_TEST_UNIT {  // this file's own, also in a unity build

TEST_F(HomeSignalModel, HomeSearchEndsAtTheSwitchWithTheLatchSet) {
    ctl.axes.set_move_time_ms(40);
    ctl.home.set_home_switch(1, -2.5);
    EXPECT_EQ(ask(36, {1}).first, 0);
    EXPECT_FALSE(ctl.axes.done(1));
    EXPECT_EQ(ask(370, {1}).second, Bytes{0});
    EXPECT_EQ(ask(35, {1}).second, Bytes{0});
    std::this_thread::sleep_for(std::chrono::milliseconds(80));
    EXPECT_EQ(ask(370, {1}).second, Bytes{1});
    EXPECT_EQ(ctl.axes.command_position(1), -2.5);
    EXPECT_EQ(ask(35, {1}).second, Bytes{1});
    EXPECT_EQ(ask(38, {1}).second, le(static_cast<uint64_t>(int64_t{-2500}), 8));
    EXPECT_EQ(ask(42, {1}).first, 0);
    EXPECT_EQ(ask(35, {1}).second, Bytes{0});
}

TEST_F(HomeSignalModel, LatchValuesAndChannels) {
    ctl.home.set_value_count(3);
    ctl.home.set_latch(0, 2, 1, 1.5);
    EXPECT_EQ(ask(93, {2}).second, le(1, 2));
    EXPECT_EQ(ask(92, {255}).second.size(), 24u);
    EXPECT_EQ(ask(92, {2}).second, le(1500, 8));
    EXPECT_EQ(ask(92, {100}).second, Bytes(8, 0));
    ctl.home.set_capture(true, 1, 3, 7, 2.0f);
    EXPECT_EQ(ask(405, le(0x00010003, 4)).second, (Bytes{1, 0, 0, 0, 7, 0, 0, 0}));
    EXPECT_EQ(ask(404, {1}).first, 0);
    EXPECT_EQ(ask(405, le(0x00010003, 4)).second, (Bytes{1, 0, 0, 0, 0, 0, 0, 0}));
    // Requests whose length does not fit their form are refused.
    EXPECT_EQ(ask(402, Bytes(11, 0)).first, 2);
    EXPECT_EQ(ask(407, {1, 0, 64, 0}).first, 2);
    EXPECT_EQ(ask(410, Bytes(9, 0)).first, 2);
}

TEST_F(HomeSignalModel, PinsAndIoMap) {
    ctl.signals.set_pin(3, 2, 1);
    EXPECT_EQ(ask(506, {2, 3}).second, Bytes{1});
    EXPECT_EQ(ask(505, {10, 3, 1}).first, 0);
    EXPECT_EQ(ctl.signals.pin(3, 10), 1);
    EXPECT_EQ(ask(505, {10, 3}).first, 2);

    // Both request forms are taken; the reply has the form of the persona's level.
    EXPECT_EQ(ask(133, {0, 0, 0, 0, 1, 0, 2, 9, 5, 10, 0, 0, 0}).first, 0);
    EXPECT_EQ(ctl.signals.io_map(1, 2)->index, 5);
    EXPECT_EQ(ask(133, {0, 0, 0, 0, 1, 0, 2, 9, 0x34, 0x12, 10, 0, 0, 0}).first, 0);
    EXPECT_EQ(ctl.signals.io_map(1, 2)->index, 0x1234);
    EXPECT_EQ(ask(134, {0, 0, 0, 0, 1, 0, 2}).second, (Bytes{1, 0, 2, 9, 0x34, 0x12, 10, 0, 0, 0}));
    auto p = ctl.profile();
    p.persona.feature_levels.fill(0);
    ctl.apply(p);
    EXPECT_EQ(ask(134, {0, 0, 0, 0, 1, 0, 2}).second, (Bytes{1, 0, 2, 9, 0x34, 10, 0, 0, 0}));
    EXPECT_EQ(ask(133, Bytes(12, 0)).first, 2);
    // An exact stop whose count does not match its inputs is refused.
    EXPECT_EQ(ask(260, {1, 2, 1, 0, 0, 0, 5}).first, 2);
}
}  // namespace MH_TEST_UNIT
}  // namespace
