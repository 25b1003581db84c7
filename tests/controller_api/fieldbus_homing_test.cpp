// Homing of bus axes through the homing calls, against a simulated EtherCAT master: the steps
// in order, the stop at the first failure, and the profile read back.
#include <functional>
#include <string>

#include "motionhost/fexs.h"
#include "road_fixture.h"

namespace roadtest {
namespace {
namespace MH_TEST_UNIT {  // this file's own, also in a unity build
namespace {

using mh::sim::Reply;

class FieldbusHomingTest : public RoadTest {
protected:
    void SetUp() override {
        RoadTest::SetUp();
        open(mh::sim::personas::ethercat());
    }
    // The requests one call sends.
    std::vector<std::string> sent_by(const std::function<uint16_t()>& call) {
        ctl.sim.clear_requests();
        EXPECT_EQ(call(), 0);
        auto t = trace(ctl.sim);
        ctl.sim.clear_requests();
        return t;
    }
};

TEST_F(FieldbusHomingTest, ProfileThroughTheHomingCalls) {
    const uint16_t axis = 1;
    const auto mode = sent_by([&] { return tob_set_homemode(kConn, axis, 0, 0.0, 19, 0); });
    const auto profile = sent_by([&] { return tob_set_home_profile_unit(kConn, axis, 10, 200, 0.1, 0.2); });
    const auto position = sent_by([&] { return tob_set_home_position_unit(kConn, axis, 1, 5.5); });
    ASSERT_FALSE(profile.empty());
    auto all = mode;
    all.insert(all.end(), profile.begin(), profile.end());
    all.insert(all.end(), position.begin(), position.end());
    EXPECT_EQ(sent_by([&] { return fexs_set_home_profile(kConn, axis, 19, 200, 10, 0.1, 0.2, 5.5); }), all);

    uint16_t home_mode = 0;
    double high = 0, low = 0, tacc = 0, tdec = 0, pos = 0;
    ASSERT_EQ(fexs_get_home_profile(kConn, axis, &home_mode, &high, &low, &tacc, &tdec, &pos), 0);
    EXPECT_EQ(home_mode, 19);
    EXPECT_DOUBLE_EQ(high, 200);
    EXPECT_DOUBLE_EQ(low, 10);
    EXPECT_DOUBLE_EQ(tacc, 0.1);
    EXPECT_DOUBLE_EQ(tdec, 0.2);
    EXPECT_DOUBLE_EQ(pos, 5.5);

    // The profile step fails: the home position is not written.
    ASSERT_EQ(profile.front().rfind("cmd ", 0), 0u);
    const uint16_t failing = static_cast<uint16_t>(std::stoi(profile.front().substr(4)));
    ctl.sim.script(failing, Reply::status(7));
    ctl.sim.clear_requests();
    EXPECT_EQ(fexs_set_home_profile(kConn, axis, 19, 200, 10, 0.1, 0.2, 6.5), 7);
    auto expected = mode;
    expected.push_back(profile.front());
    EXPECT_EQ(trace(ctl.sim), expected);
    EXPECT_EQ(fexs_set_home_profile(255, axis, 19, 200, 10, 0.1, 0.2, 6.5), 9);
}

TEST_F(FieldbusHomingTest, HomeMoveIsTheHomingSearch) {
    // Two idle axes: the same requests for either call (a moving axis would refuse with 4).
    const auto direct = sent_by([&] { return tob_home_move(kConn, 1); });
    EXPECT_EQ(sent_by([&] { return fexs_home_move(kConn, 2); }), direct);
    EXPECT_EQ(fexs_home_move(kConn, 2), 4);
}

}  // namespace
}  // namespace MH_TEST_UNIT
}  // namespace
}  // namespace roadtest
