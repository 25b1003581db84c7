// Latches and counters through the exported calls: the latch settings as parameters, flags and
// values of the home, axis and EZ latches (one axis, every axis, axes the controller does not
// have), the counter settings, the hardware and soft latches and their stop-axis lists, and a
// whole home search that ends with the home latch.
#include <bit>
#include <chrono>
#include <cmath>
#include <thread>

#include "param_writes.h"

namespace {
namespace MH_TEST_UNIT {  // this file's own, also in a unity build

using namespace roadtest;
using mh::sim::Reply;

}  // namespace MH_TEST_UNIT
}  // namespace
namespace {
namespace MH_TEST_UNIT {  // this file's own, also in a unity build

mh::sim::ControllerProfile six_axes() {
    auto p = mh::sim::personas::standalone();
    p.persona.axis_count = 6;
    return p;
}

class LatchTest : public RoadTest {
protected:
    void SetUp() override {
        RoadTest::SetUp();
        ctl.axes.set_move_time_ms(0);
    }
    std::vector<std::string> writes() { return param_writes(ctl.sim); }
};

}  // namespace MH_TEST_UNIT
}  // namespace
namespace {
namespace MH_TEST_UNIT {  // this file's own, also in a unity build

TEST_F(LatchTest, LatchSettingsAreParameters) {
    open();
    struct Case {
        const char* name;
        std::function<uint16_t()> call;
        uint16_t status;
        std::vector<std::string> writes;
    } cases[] = {
        {"home latch", [] { return tob_set_homelatch_mode(kConn, 1, 1, 0, 2); }, 0, {"93/1=0", "94/1=2", "92/1=1"}},
        {"EZ latch", [] { return tob_set_ezlatch_mode(kConn, 2, 1, 1, 3); }, 0, {"200/2=1", "201/2=1", "202/2=3"}},
        {"all axes off", [] { return tob_set_latch_mode(kConn, 3, 0, 1, 9); }, 0, {"54/3=0", "74/3=1"}},
        {"all axes on", [] { return tob_set_latch_mode(kConn, 3, 2, 1, 9); }, 0, {"54/3=1", "74/3=1"}},
        {"all_enable 1", [] { return tob_set_latch_mode(kConn, 3, 1, 1, 9); }, 2, {}},
        {"counter mode", [] { return tob_set_counter_inmode(kConn, 2, 3); }, 0, {"15/2=3"}},
        // The all-axes switch and the counter mode are kept under the axis's low byte: an axis
        // beyond a byte is refused, not cut to another axis's setting.
        {"counter mode axis 259", [] { return tob_set_counter_inmode(kConn, 259, 3); }, 2, {}},
        {"all axes axis 259", [] { return tob_set_latch_mode(kConn, 259, 2, 1, 9); }, 2, {}},
        {"counter reverse", [] { return tob_set_counter_reverse(kConn, 2, 1); }, 0, {"48/2=1"}},
        {"extra counter reverse", [] { return tob_set_extra_counter_reverse(kConn, 3, 1); }, 0, {"48/131=1"}},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        ctl.sim.clear_requests();
        EXPECT_EQ(c.call(), c.status);
        EXPECT_EQ(writes(), c.writes);
    }
    // The first failing write ends the call.
    ctl.sim.clear_requests();
    ctl.sim.script(2, Reply::ok());
    ctl.sim.script(2, Reply::status(35));
    EXPECT_EQ(tob_set_homelatch_mode(kConn, 1, 1, 0, 2), 35);
    EXPECT_EQ(writes().size(), 2u);
}

TEST_F(LatchTest, LatchSettingsReadBack) {
    open();
    ASSERT_EQ(tob_set_homelatch_mode(kConn, 1, 1, 0, 2), 0);
    uint16_t enable = 9, logic = 9, source = 9;
    ASSERT_EQ(tob_get_homelatch_mode(kConn, 1, &enable, nullptr, &source), 0);
    EXPECT_EQ(enable, 1);
    EXPECT_EQ(source, 2);
    EXPECT_EQ(logic, 9);
    ctl.params.forget(200);
    ASSERT_EQ(tob_get_ezlatch_mode(kConn, 1, &enable, &logic, nullptr), 0);
    EXPECT_EQ(enable, 255);

    struct Case {
        const char* name;
        std::optional<uint32_t> param54;  // absent: the read fails
        uint16_t all_enable;
    } cases[] = {{"1", 1, 2}, {"0", 0, 0}, {"3", 3, 0}, {"0x101", 0x101, 2}, {"failed read", std::nullopt, 0}};
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.param54) {
            ctl.params.define(54);
            ctl.params.set_value(54, 4, le(*c.param54, 4));
        } else {
            ctl.params.forget(54);
        }
        uint16_t all = 9;
        ctl.sim.clear_requests();
        ASSERT_EQ(tob_get_latch_mode(kConn, 4, &all, nullptr), 0);
        EXPECT_EQ(all, c.all_enable);
        EXPECT_EQ(trace(ctl.sim), (std::vector<std::string>{"param 54/4"}));
    }
    uint16_t all = 0;
    ASSERT_EQ(tob_get_latch_mode(kConn, 4, &all, &source), 0);
    EXPECT_EQ(trace(ctl.sim).back(), "param 74/4");

    ASSERT_EQ(tob_set_extra_counter_reverse(kConn, 3, 1), 0);
    uint16_t reverse = 0, mode = 0;
    ASSERT_EQ(tob_get_extra_counter_reverse(kConn, 3, &reverse), 0);
    EXPECT_EQ(reverse, 1);
    ASSERT_EQ(tob_get_counter_reverse(kConn, 3, &reverse), 0);
    EXPECT_EQ(reverse, 0);
    ctl.params.forget(15);
    ASSERT_EQ(tob_get_counter_inmode(kConn, 3, &mode), 0);
    EXPECT_EQ(mode, 255);

    // The getters of the settings kept under the axis's low byte refuse an axis beyond it as
    // their setters do: 2, nothing asked, nothing stored.
    ctl.sim.clear_requests();
    mode = 7;
    all = 7;
    source = 7;
    EXPECT_EQ(tob_get_counter_inmode(kConn, 259, &mode), 2);
    EXPECT_EQ(tob_get_latch_mode(kConn, 256, &all, &source), 2);
    EXPECT_TRUE(trace(ctl.sim).empty());
    EXPECT_EQ(mode, 7);
    EXPECT_EQ(all, 7);
    EXPECT_EQ(source, 7);
}

TEST_F(LatchTest, FlagsAndValues) {
    open(six_axes());
    ctl.home.set_latch(0, 2, 1, 12.5);   // axis latch
    ctl.home.set_latch(1, 2, 1, -0.25);  // EZ latch
    EXPECT_EQ(tob_get_latch_flag(kConn, 2), 1);
    EXPECT_EQ(tob_get_ezlatch_flag(kConn, 2), 1);
    EXPECT_EQ(tob_get_homelatch_flag(kConn, 2), 0);
    double pos[64] = {};
    ASSERT_EQ(tob_get_latch_value_unit(kConn, 2, pos), 0);
    EXPECT_EQ(pos[0], 12.5);
    ASSERT_EQ(tob_get_ezlatch_value_unit(kConn, 2, pos), 0);
    EXPECT_EQ(pos[0], -0.25);
    ASSERT_EQ(tob_reset_latch_flag(kConn, 2), 0);
    ASSERT_EQ(tob_reset_ezlatch_flag(kConn, 2), 0);
    EXPECT_EQ(tob_get_latch_flag(kConn, 2), 0);
    EXPECT_EQ(tob_get_ezlatch_flag(kConn, 2), 0);
    ASSERT_EQ(tob_reset_homelatch_flag(kConn, 2), 0);
    EXPECT_EQ(last_args(ctl.sim, 42), Bytes{2});

    // Every axis: one value per controller axis.
    ASSERT_EQ(info().m_wTotalAxes, 6);
    for (double& p : pos) p = -1;
    ASSERT_EQ(tob_get_latch_value_unit(kConn, 255, pos), 0);
    EXPECT_EQ(pos[2], 12.5);
    EXPECT_EQ(pos[5], 0.0);
    EXPECT_EQ(pos[6], -1);
    // An axis between 64 and 254: the command's status, nothing written.
    pos[0] = -1;
    EXPECT_EQ(tob_get_latch_value_unit(kConn, 100, pos), 0);
    EXPECT_EQ(pos[0], -1);
    ctl.sim.script(92, Reply::status(35));
    EXPECT_EQ(tob_get_latch_value_unit(kConn, 100, pos), 35);
    // Failures read as flags not set; the value readers check the number and the output.
    ctl.home.set_latch(0, 2, 1, 12.5);
    ctl.sim.script(93, Reply::status(35));
    EXPECT_EQ(tob_get_latch_flag(kConn, 2), 0);
    EXPECT_EQ(tob_get_latch_flag(255, 2), 0);
    EXPECT_EQ(tob_get_homelatch_value_unit(255, 2, pos), 9);
    EXPECT_EQ(tob_get_homelatch_value_unit(kConn, 2, nullptr), 2);
}

TEST_F(LatchTest, HardwareAndSoftLatches) {
    open();
    ASSERT_EQ(tob_ltc_set_mode(kConn, 1, 2, 3, 0.5), 0);
    uint16_t mode = 0, logic = 0;
    double filter = 0;
    ASSERT_EQ(tob_ltc_get_mode(kConn, 1, &mode, &logic, &filter), 0);
    EXPECT_EQ(mode, 2);
    EXPECT_EQ(logic, 3);
    EXPECT_EQ(filter, 0.5);

    ASSERT_EQ(tob_softltc_set_mode(kConn, 0, 1, 2, 300, 1, 0.125), 0);
    uint16_t v[4] = {};
    ASSERT_EQ(tob_softltc_get_mode(kConn, 0, &v[0], &v[1], &v[2], &v[3], &filter), 0);
    EXPECT_EQ(std::vector<uint16_t>(v, v + 4), (std::vector<uint16_t>{1, 2, 300, 1}));
    EXPECT_EQ(filter, 0.125);
    ctl.sim.script(411, Reply::status(35));
    EXPECT_EQ(tob_softltc_get_mode(kConn, 0, &v[0], &v[1], &v[2], &v[3], &filter), 35);
    EXPECT_EQ(std::vector<uint16_t>(v, v + 4), (std::vector<uint16_t>{1, 2, 300, 1}));
    EXPECT_EQ(filter, 0.125);
    // A reply one byte short of the nine: 18, outputs untouched.
    ctl.sim.script(411, Reply::ok(Bytes{4, 5, 0x2C, 0x01, 6, 0, 0, 0x80}));
    EXPECT_EQ(tob_softltc_get_mode(kConn, 0, &v[0], &v[1], &v[2], &v[3], &filter), 18);
    EXPECT_EQ(std::vector<uint16_t>(v, v + 4), (std::vector<uint16_t>{1, 2, 300, 1}));
    EXPECT_EQ(filter, 0.125);

    using SetSource = uint16_t (*)(uint16_t, uint16_t, uint16_t, uint16_t);
    using GetSource = uint16_t (*)(uint16_t, uint16_t, uint16_t, uint16_t*);
    using GetNumber = uint16_t (*)(uint16_t, uint16_t, uint16_t, int32_t*);
    using GetValue = uint16_t (*)(uint16_t, uint16_t, uint16_t, double*);
    using Reset = uint16_t (*)(uint16_t, uint16_t);
    struct Bank {
        const char* name;
        bool hardware;
        SetSource set_source;
        GetSource get_source;
        GetNumber get_number;
        GetValue get_value;
        Reset reset;
        uint16_t get_source_cmd;
        uint16_t get_number_cmd;
        uint16_t get_value_cmd;
    } banks[] = {
        {"hardware", true, tob_ltc_set_source, tob_ltc_get_source, tob_ltc_get_number, tob_ltc_get_value_unit,
         tob_ltc_reset, 403, 405, 406},
        {"soft", false, tob_softltc_set_source, tob_softltc_get_source, tob_softltc_get_number,
         tob_softltc_get_value_unit, tob_softltc_reset, 413, 415, 416},
    };
    for (auto& b : banks) {
        SCOPED_TRACE(b.name);
        ASSERT_EQ(b.set_source(kConn, 2, 1, 7), 0);
        uint16_t source = 0;
        ASSERT_EQ(b.get_source(kConn, 2, 1, &source), 0);
        EXPECT_EQ(source, 7);
        EXPECT_EQ(last_args(ctl.sim, b.get_source_cmd), le(0x00020001, 4));
        ctl.home.set_capture(b.hardware, 2, 1, 4, 1.5f);
        int32_t number = 0;
        double value = 0;
        ASSERT_EQ(b.get_number(kConn, 2, 1, &number), 0);
        ASSERT_EQ(b.get_value(kConn, 2, 1, &value), 0);
        EXPECT_EQ(number, 4);
        EXPECT_EQ(value, 1.5);
        ASSERT_EQ(b.reset(kConn, 2), 0);
        ASSERT_EQ(b.get_number(kConn, 2, 1, &number), 0);
        EXPECT_EQ(number, 0);
        // A list of more than one word: 2, the output kept.
        ctl.sim.script(b.get_source_cmd, Reply::ok(cat({le(2, 4), le(1, 4), le(2, 4)})));
        EXPECT_EQ(b.get_source(kConn, 2, 1, &source), 2);
        EXPECT_EQ(source, 7);
        // An empty list carries no word: 18, each output kept.
        ctl.sim.script(b.get_source_cmd, Reply::ok(le(0, 4)));
        ctl.sim.script(b.get_number_cmd, Reply::ok(le(0, 4)));
        ctl.sim.script(b.get_value_cmd, Reply::ok(le(0, 4)));
        number = 77;
        value = 7.5;
        EXPECT_EQ(b.get_source(kConn, 2, 1, &source), 18);
        EXPECT_EQ(b.get_number(kConn, 2, 1, &number), 18);
        EXPECT_EQ(b.get_value(kConn, 2, 1, &value), 18);
        EXPECT_EQ(source, 7);
        EXPECT_EQ(number, 77);
        EXPECT_EQ(value, 7.5);
    }
}

// The three latch value readers: export name, command, the export.
const struct {
    const char* name;
    uint16_t cmd;
    uint16_t (*read)(uint16_t, uint16_t, double*);
} kValueReaders[] = {{"tob_get_homelatch_value_unit", 38, tob_get_homelatch_value_unit},
                     {"tob_get_latch_value_unit", 92, tob_get_latch_value_unit},
                     {"tob_get_ezlatch_value_unit", 201, tob_get_ezlatch_value_unit}};

// Replies laid out by hand from the command tables (data from reply byte 10), every field a
// distinct non-zero value, read through the exports.
TEST_F(LatchTest, RepliesLaidByHand) {
    open(six_axes());
    // 38, 92, 201: i64 thousandths per axis; above i32, negative, and every axis.
    for (const auto& v : kValueReaders) {
        SCOPED_TRACE(v.name);
        double pos[64] = {};
        ctl.sim.script(v.cmd, Reply::ok(le(static_cast<uint64_t>(int64_t{-5000000000123}), 8)));
        ASSERT_EQ(v.read(kConn, 3, pos), 0);
        EXPECT_EQ(last_args(ctl.sim, v.cmd), (Bytes{3}));
        EXPECT_EQ(pos[0], -5000000000.123);
        Bytes all;
        for (uint64_t i = 0; i < 6; ++i) all = cat({all, le(3000000000001ull * (i + 1), 8)});
        ctl.sim.script(v.cmd, Reply::ok(all));
        ASSERT_EQ(v.read(kConn, 255, pos), 0);
        EXPECT_EQ(last_args(ctl.sim, v.cmd), (Bytes{0xFF}));
        EXPECT_EQ(pos[0], 3000000000.001);
        EXPECT_EQ(pos[5], 18000000000.006);
    }

    // Flags: 35 and 200 a byte, 93 a u16.
    ctl.sim.script(35, Reply::ok({0xFE}));
    EXPECT_EQ(tob_get_homelatch_flag(kConn, 2), 0xFE);
    ctl.sim.script(93, Reply::ok(le(0x0102, 2)));
    EXPECT_EQ(tob_get_latch_flag(kConn, 2), 0x0102);
    ctl.sim.script(200, Reply::ok({0x81}));
    EXPECT_EQ(tob_get_ezlatch_flag(kConn, 2), 0x81);

    // 401: u8 ltc_mode, u8 ltc_logic, f32 filter.
    uint16_t mode = 0, logic = 0;
    double filter = 0;
    ctl.sim.script(401, Reply::ok(cat({{0x0A, 0x0B}, le(std::bit_cast<uint32_t>(-0.375f), 4)})));
    ASSERT_EQ(tob_ltc_get_mode(kConn, 4, &mode, &logic, &filter), 0);
    EXPECT_EQ(last_args(ctl.sim, 401), (Bytes{4}));
    EXPECT_EQ(mode, 0x0A);
    EXPECT_EQ(logic, 0x0B);
    EXPECT_EQ(filter, -0.375);

    // 411: u8 ltc_enable, u8 ltc_mode, u16 ltc_inbit, u8 ltc_logic, f32 filter.
    uint16_t s[4] = {};
    ctl.sim.script(411, Reply::ok(cat({{0x01, 0x02}, le(0x0304, 2), {0x05}, le(std::bit_cast<uint32_t>(2.25f), 4)})));
    ASSERT_EQ(tob_softltc_get_mode(kConn, 1, &s[0], &s[1], &s[2], &s[3], &filter), 0);
    EXPECT_EQ((std::vector<uint16_t>(s, s + 4)), (std::vector<uint16_t>{1, 2, 0x0304, 5}));
    EXPECT_EQ(filter, 2.25);

    // 403, 405, 406: {u32 (latch << 16) | axis}; a list of one word: source (low 16 bits),
    // number (i32), value (f32).
    uint16_t source = 0;
    ctl.sim.script(403, Reply::ok(cat({le(1, 4), le(0x00070003, 4)})));
    ASSERT_EQ(tob_ltc_get_source(kConn, 2, 5, &source), 0);
    EXPECT_EQ(last_args(ctl.sim, 403), le(0x00020005, 4));
    EXPECT_EQ(source, 3);
    int32_t number = 0;
    ctl.sim.script(415, Reply::ok(cat({le(1, 4), le(0xFFFFFFF9, 4)})));
    ASSERT_EQ(tob_softltc_get_number(kConn, 2, 5, &number), 0);
    EXPECT_EQ(number, -7);
    double value = 0;
    ctl.sim.script(406, Reply::ok(cat({le(1, 4), le(std::bit_cast<uint32_t>(-1234.5f), 4)})));
    ASSERT_EQ(tob_ltc_get_value_unit(kConn, 2, 5, &value), 0);
    EXPECT_EQ(value, -1234.5);

    // 408: u16 axis numbers, as many as the data carries.
    ctl.sim.script(408, Reply::ok(cat({le(0x0102, 2), le(0x0304, 2), le(0x0506, 2)})));
    uint16_t num = 0, axes[64] = {};
    ASSERT_EQ(tob_get_latch_stop_axis(kConn, 1, &num, axes), 0);
    EXPECT_EQ(last_args(ctl.sim, 408), le(1, 2));
    EXPECT_EQ(num, 3);
    EXPECT_EQ((std::vector<uint16_t>(axes, axes + 3)), (std::vector<uint16_t>{0x0102, 0x0304, 0x0506}));
}

TEST_F(LatchTest, StopAxisLists) {
    open();
    DebugCapture log;
    uint16_t axes[64];
    for (uint16_t i = 0; i < 64; ++i) axes[i] = i;
    EXPECT_EQ(tob_set_latch_stop_axis(kConn, 1, 64, axes), 2);
    EXPECT_EQ(tob_set_latch_stop_axis(kConn, 1, 2, nullptr), 2);
    EXPECT_TRUE(trace(ctl.sim).empty());
    EXPECT_TRUE(log.calls().empty());
    ASSERT_EQ(tob_set_latch_stop_axis(kConn, 1, 63, axes), 0);
    EXPECT_EQ(last_args(ctl.sim, 407).size(), 65u * 2);
    EXPECT_EQ(ctl.home.stop_axes(1).size(), 63u);
    uint16_t num = 0, out[64] = {};
    ASSERT_EQ(tob_get_latch_stop_axis(kConn, 1, &num, out), 0);
    EXPECT_EQ(num, 63);
    EXPECT_EQ(out[62], 62);
    EXPECT_EQ(tob_get_latch_stop_axis(kConn, 1, nullptr, out), 2);
    EXPECT_EQ(tob_get_latch_stop_axis(kConn, 1, &num, nullptr), 2);

    // A refused connection number logs the list's first entry, as an accepted call does.
    const uint16_t listed[3] = {10, 11, 12};
    log.clear();
    EXPECT_EQ(tob_set_latch_stop_axis(255, 5, 3, listed), 9);
    EXPECT_EQ(
        log.calls(),
        (std::vector<std::string>{"tob_set_latch_stop_axis:ConnectNo:255,latch:5,num:3,axislist:10,return:9\r\n"}));
}

TEST_F(LatchTest, WholeHomeSearchEndsWithTheHomeLatch) {
    for (bool old_form : {false, true}) {
        SCOPED_TRACE(old_form ? "controller answering 21510" : "newer controller");
        open(old_form ? mh::sim::personas::old_home_mode() : mh::sim::personas::standalone());
        ctl.axes.set_move_time_ms(60);
        ctl.home.set_home_switch(1, 3.5);
        ASSERT_EQ(tob_set_homemode(kConn, 1, 1, 2.0, 0, 0), 0);
        ASSERT_EQ(tob_set_home_profile_unit(kConn, 1, 1.0, 10.0, 0.1, 0.1), 0);
        ASSERT_EQ(tob_home_move(kConn, 1), 0);
        uint16_t state = 0;
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (std::chrono::steady_clock::now() < until) {
            ASSERT_EQ(tob_get_home_result(kConn, 1, &state), 0);
            if (state == 1 && tob_check_done(kConn, 1) == 1) break;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        EXPECT_EQ(state, 1);
        EXPECT_EQ(tob_get_homelatch_flag(kConn, 1), 1);
        double pos[64] = {};
        ASSERT_EQ(tob_get_homelatch_value_unit(kConn, 1, pos), 0);
        EXPECT_EQ(pos[0], 3.5);
        ASSERT_EQ(tob_get_homelatch_value_unit(kConn, 255, pos), 0);
        EXPECT_EQ(pos[1], 3.5);
        ASSERT_EQ(tob_reset_homelatch_flag(kConn, 1), 0);
        EXPECT_EQ(tob_get_homelatch_flag(kConn, 1), 0);
        tob_board_close(kConn);
    }
}
}  // namespace MH_TEST_UNIT
}  // namespace
namespace {
namespace MH_TEST_UNIT {  // this file's own, also in a unity build

// The three value readers refuse a connection number above 254 with 9 and, like every failing
// call, write their line; an all-axes reply short of the controller's axes gives 18 and leaves
// the outputs as they were.
TEST_F(LatchTest, ValueReadersLogRefusalsAndShortAllAxesReplies) {
    open(six_axes());
    for (const auto& r : kValueReaders) {
        SCOPED_TRACE(r.name);
        double pos[64];
        for (double& p : pos) p = 7.25;
        DebugCapture log;
        EXPECT_EQ(r.read(255, 3, pos), 9);
        Bytes five;
        for (uint64_t i = 0; i < 5; ++i) five = cat({five, le(1000 * (i + 1), 8)});
        ctl.sim.script(r.cmd, Reply::ok(five));
        EXPECT_EQ(r.read(kConn, 255, pos), 18);
        EXPECT_EQ(pos[0], 7.25);
        EXPECT_EQ(pos[4], 7.25);
        EXPECT_EQ(log.calls(),
                  (std::vector<std::string>{std::string(r.name) + ":ConnectNo:255,axis:3,pos:7.250000,return:9\r\n",
                                            std::string(r.name) + ":ConnectNo:5,axis:255,pos:7.250000,return:18\r\n"}));
    }
}

}  // namespace MH_TEST_UNIT
}  // namespace
