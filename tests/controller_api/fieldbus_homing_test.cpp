// Homing of bus axes through the homing calls, against a simulated EtherCAT master: the steps
// in order, the stop at the first failure, and the profile read back.
#include <bit>
#include <cmath>
#include <functional>
#include <limits>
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

// Every value is checked before the first write: a refused one sends nothing, so the axis keeps
// its home mode. A profile beyond the f32 range is refused only where it travels as floats.
TEST_F(FieldbusHomingTest, RefusedValuesSendNothing) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    const struct {
        const char* name;
        uint16_t axis, mode;
        double high, low, tacc, tdec, position;
        bool f32_only;
    } cases[] = {
        {"mode plus 1 beyond its 16 bits", 1, 0xFFFF, 200, 10, 0.1, 0.2, 5.5, false},
        {"position NaN", 1, 19, 200, 10, 0.1, 0.2, nan, false},
        {"deceleration infinite", 1, 19, 200, 10, 0.1, inf, 5.5, false},
        {"axis beyond the position's byte", 256, 19, 200, 10, 0.1, 0.2, 5.5, false},
        {"high speed beyond a float", 1, 19, 1e39, 10, 0.1, 0.2, 5.5, true},
        {"low speed below a float", 1, 19, 200, -1e39, 0.1, 0.2, 5.5, true},
        {"deceleration beyond a float", 1, 19, 200, 10, 0.1, 4e38, 5.5, true},
    };
    for (const bool f64 : {true, false}) {
        SCOPED_TRACE(f64 ? "double profile" : "float profile");
        if (!f64) {
            tob_board_close(kConn);
            auto older = mh::sim::personas::ethercat();
            older.persona.feature_levels.fill(0);
            open(older);
        }
        for (const auto& c : cases) {
            SCOPED_TRACE(c.name);
            ctl.sim.clear_requests();
            const uint16_t status =
                fexs_set_home_profile(kConn, c.axis, c.mode, c.high, c.low, c.tacc, c.tdec, c.position);
            if (f64 && c.f32_only) {
                // The double form carries it: the whole sequence goes out, the profile with it.
                EXPECT_EQ(status, 0);
                const Bytes profile = last_args(ctl.sim, 371);
                ASSERT_EQ(profile.size(), 36u);
                EXPECT_EQ(Bytes(profile.begin() + 4, profile.end()),
                          cat({f64le(c.low), f64le(c.high), f64le(c.tacc), f64le(c.tdec)}));
                continue;
            }
            EXPECT_EQ(status, 2);
            EXPECT_TRUE(trace(ctl.sim).empty());
        }
    }
}

// A direction, speed mode or position source that cannot be read does not end the call: the
// profile and the home position are read and handed back (replies laid out by hand). A failed
// mode, profile or position read ends it with every output as it was.
TEST_F(FieldbusHomingTest, ProfileReadGoesOnPastTheModesOtherSettings) {
    const uint16_t axis = 0;
    ASSERT_LT(axis, info().m_wLocalAxes);  // its speed mode and position source are read too
    const auto f64 = [](double v) { return f64le(v); };
    const Reply profile = Reply::ok(cat({le(8, 4), f64(12.5), f64(3000.25), f64(0.125), f64(0.0625)}));
    const Reply position = Reply::ok(cat({Bytes{1}, f64(-123456.789)}));
    ctl.sim.script(1, Reply::ok(le(20, 4)));  // home mode 19, stored plus 1
    for (int i = 0; i < 3; ++i) ctl.sim.script(1, Reply::status(7));
    ctl.sim.script(372, profile);
    ctl.sim.script(374, position);
    ctl.sim.clear_requests();
    uint16_t mode = 0;
    double high = 0, low = 0, tacc = 0, tdec = 0, pos = 0;
    ASSERT_EQ(fexs_get_home_profile(kConn, axis, &mode, &high, &low, &tacc, &tdec, &pos), 0);
    EXPECT_EQ(command_ids(ctl.sim), (std::vector<uint16_t>{1, 1, 1, 1, 372, 374}));
    const auto params = ctl.sim.requests_for(1);
    ASSERT_EQ(params.size(), 4u);
    const auto args_of = [](const mh::sim::Request& r) { return Bytes(r.args().begin(), r.args().end()); };
    EXPECT_EQ(args_of(params[0]), cat({le(154, 2), le(axis, 2)}));
    EXPECT_EQ(args_of(params[1]), cat({le(12, 2), le(axis, 2)}));
    EXPECT_EQ(last_args(ctl.sim, 372), Bytes{0});
    EXPECT_EQ(last_args(ctl.sim, 374), Bytes{0});
    EXPECT_EQ(mode, 19);
    EXPECT_EQ(low, 12.5);
    EXPECT_EQ(high, 3000.25);
    EXPECT_EQ(tacc, 0.125);
    EXPECT_EQ(tdec, 0.0625);
    EXPECT_EQ(pos, -123456.789);

    const struct {
        const char* name;
        uint16_t command;
        Reply reply;
        uint16_t status;
        std::vector<uint16_t> sent;
    } failures[] = {
        {"mode", 1, Reply::status(7), 7, {1}},
        {"profile one value short", 372, Reply::ok(cat({le(6, 4), f64(1), f64(2), f64(3)})), 18, {1, 1, 1, 1, 372}},
        {"position", 374, Reply::status(8), 8, {1, 1, 1, 1, 372, 374}},
    };
    for (const auto& f : failures) {
        SCOPED_TRACE(f.name);
        ctl.sim.script(f.command, f.reply);
        ctl.sim.clear_requests();
        uint16_t m = 77;
        double v[5] = {7.5, 7.5, 7.5, 7.5, 7.5};
        EXPECT_EQ(fexs_get_home_profile(kConn, axis, &m, &v[0], &v[1], &v[2], &v[3], &v[4]), f.status);
        EXPECT_EQ(command_ids(ctl.sim), f.sent);
        EXPECT_EQ(m, 77);
        for (double x : v) EXPECT_EQ(x, 7.5);
    }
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
