// Axis protection and compensation through the exported calls: the host's in-position check
// (band arithmetic, the factor, the busy flag under two threads and after failures), the count
// error check, leadscrew tables, interpolation compensation and its own log line, extended
// readings, the range limit, modulo, tangent follow, output reversal and the soft-start move.
#include <atomic>
#include <bit>
#include <cmath>
#include <limits>
#include <thread>

#include "controller/axis_config_model.h"
#include "param_writes.h"

namespace {
namespace MH_TEST_UNIT {  // this file's own, also in a unity build

using namespace roadtest;
using mh::sim::Reply;

}  // namespace MH_TEST_UNIT
}  // namespace
namespace {
namespace MH_TEST_UNIT {  // this file's own, also in a unity build

constexpr uint16_t kGetPositionF64 = 871;
constexpr uint16_t kGetEncoderF64 = 872;
constexpr uint16_t kGetTargetF64 = 875;

class ProtectionTest : public RoadTest {
protected:
    void SetUp() override {
        RoadTest::SetUp();
        ctl.axes.set_move_time_ms(0);
        open();
    }
    // Every read of `cmd` answers `value` (an f64 of one axis).
    void answer(uint16_t cmd, double value) {
        ctl.sim.on_command(cmd, [value](const Request&) { return Reply::ok(f64le(value)); });
    }
    std::vector<std::string> writes() { return param_writes(ctl.sim); }
    mh::sim::AxisConfigModel cfg{ctl.sim};
};

}  // namespace MH_TEST_UNIT
}  // namespace
namespace {
namespace MH_TEST_UNIT {  // this file's own, also in a unity build

TEST_F(ProtectionTest, InPositionComparesWholeUnits) {
    struct Case {
        const char* name;
        uint16_t mode;
        double factor, band, target, position;
        uint16_t expected;
    } cases[] = {
        {"97.6 against 100 within 2.5", 0, 1.0, 2.5, 100.0, 97.6, 0},
        {"97.6 against 100 within 3", 0, 1.0, 3.0, 100.0, 97.6, 1},
        {"command position ignores the factor", 0, 0.5, 0.0, 100.0, 100.9, 1},
        {"encoder through the factor", 1, 0.5, 0.0, 100.0, 200.0, 1},
        {"encoder beyond 32 bits", 1, 1.0, 1e12, 1e11, 1e11, 0},
        {"encoder NaN", 1, 1.0, 1e6, 0.0, std::nan(""), 0},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(tob_set_factor_error_unit(kConn, 1, c.factor, c.band), 0);
        answer(kGetTargetF64, c.target);
        answer(c.mode == 1 ? kGetEncoderF64 : kGetPositionF64, c.position);
        EXPECT_EQ(tob_check_done_pos(kConn, 1, c.mode), c.expected);
    }
    answer(kGetTargetF64, 100.0);
    answer(kGetEncoderF64, 200.0);
    ASSERT_EQ(tob_set_factor_error_unit(kConn, 1, 0.5, 0.0), 0);
    answer(kGetPositionF64, 50.0);
    EXPECT_EQ(tob_check_success_encoder(kConn, 1), 1);
    EXPECT_EQ(tob_check_success_pulse(kConn, 1), 0);
    EXPECT_EQ(tob_check_success_pulse(255, 1), 9);

    // The stored values, and the checks of connection and axis.
    double factor = 0, band = 0;
    ASSERT_EQ(tob_get_factor_error_unit(kConn, 1, &factor, &band), 0);
    EXPECT_EQ(factor, 0.5);
    EXPECT_EQ(tob_set_factor_error_unit(kConn, info().m_wTotalAxes, 1, 1), 9);
    EXPECT_EQ(tob_get_factor_error_unit(255, 1, &factor, &band), 9);
    EXPECT_EQ(tob_set_factor_error_unit(kConn, 1, std::nan(""), 1), 2);
    EXPECT_EQ(tob_check_done_pos(kConn, info().m_wTotalAxes, 0), 0);
}

TEST_F(ProtectionTest, OneCheckPerAxisAndTheFlagIsFreedOnEveryExit) {
    ASSERT_EQ(tob_set_factor_error_unit(kConn, 2, 1.0, 0.0), 0);
    answer(kGetTargetF64, 100.0);
    answer(kGetPositionF64, 50.0);  // never in band: the first check runs its whole window
    ctl.sim.clear_requests();
    std::atomic<uint16_t> first{9};
    std::thread t([&] { first = tob_check_done_pos(kConn, 2, 0); });
    ASSERT_TRUE(ctl.sim.wait_requests(1, 2000, kGetTargetF64));
    // The second check of the same axis answers 0 without a command.
    EXPECT_EQ(tob_check_done_pos(kConn, 2, 0), 0);
    EXPECT_EQ(ctl.sim.requests_for(kGetTargetF64).size(), 1u);
    t.join();
    EXPECT_EQ(first, 0);
    EXPECT_EQ(info().m_abCheckPosBusy[2], 0);

    // A failed target read and a failed position read both free the flag.
    ctl.sim.script(kGetTargetF64, Reply::status(35));
    EXPECT_EQ(tob_check_done_pos(kConn, 2, 0), 0);
    EXPECT_EQ(info().m_abCheckPosBusy[2], 0);
    ctl.sim.script(kGetPositionF64, Reply::status(35));
    EXPECT_EQ(tob_check_done_pos(kConn, 2, 0), 0);
    EXPECT_EQ(info().m_abCheckPosBusy[2], 0);
    answer(kGetPositionF64, 100.0);
    EXPECT_EQ(tob_check_done_pos(kConn, 2, 0), 1);
}

TEST_F(ProtectionTest, CountErrorCheck) {
    cfg.set_count_error(1, 3, 1.5, -2.5);
    double pulse = 0, encoder = 0;
    EXPECT_EQ(tob_check_pulse_encoder_count_error_unit(kConn, 1, &pulse, &encoder), 3);
    EXPECT_EQ(pulse, 1.5);
    EXPECT_EQ(encoder, -2.5);
    ctl.sim.script(259, Reply::status(35));
    EXPECT_EQ(tob_check_pulse_encoder_count_error_unit(kConn, 1, &pulse, &encoder), 10035);
    EXPECT_EQ(pulse, 1.5);
    EXPECT_EQ(tob_check_pulse_encoder_count_error_unit(255, 1, &pulse, &encoder), 0);

    ASSERT_EQ(tob_set_pulse_encoder_count_error_unit(kConn, 1, 0.25), 0);
    EXPECT_EQ(last_args(ctl.sim, 2), cat({le(270, 2), le(1, 2), le(std::bit_cast<uint32_t>(0.25f), 4)}));
    double error = 0;
    ASSERT_EQ(tob_get_pulse_encoder_count_error_unit(kConn, 1, &error), 0);
    EXPECT_EQ(error, 0.25);

    ASSERT_EQ(tob_set_encoder_count_error_action_config(kConn, 2, 3), 0);
    EXPECT_EQ(last_args(ctl.sim, 263), (Bytes{2, 3}));
    uint16_t mode = 0, action = 0;
    ASSERT_EQ(tob_get_encoder_count_error_action_config(kConn, &mode, &action), 0);
    EXPECT_EQ(mode, 2);
    EXPECT_EQ(action, 3);
    ctl.sim.script(264, Reply::status(35));
    EXPECT_EQ(tob_get_encoder_count_error_action_config(kConn, &mode, &action), 35);
    EXPECT_EQ(mode, 0);  // a failed command hands back zeros
    EXPECT_EQ(action, 0);
}

TEST_F(ProtectionTest, LeadscrewTables) {
    const double pos[3] = {0.1, 0.2, 0.3};
    const double neg[3] = {-0.1, -0.2, -0.3};
    ASSERT_EQ(tob_set_leadscrew_comp_config_unit(kConn, 1, 3, 10.0, 5.0, pos, neg), 0);
    const auto p = ctl.sim.requests_for(457);
    const auto n = ctl.sim.requests_for(458);
    ASSERT_EQ(p.size(), 1u);
    ASSERT_EQ(n.size(), 1u);
    EXPECT_EQ(p[0].payload().size(), 38u);
    EXPECT_EQ(n[0].payload().size(), 38u);
    uint16_t count = 0;
    double start = 0, len = 0;
    std::vector<double> gp(504, 9.0), gn(504, 9.0);
    ASSERT_EQ(tob_get_leadscrew_comp_config_unit(kConn, 1, &count, &start, &len, gp.data(), gn.data()), 0);
    EXPECT_EQ(count, 3);
    EXPECT_EQ(start, 10.0);
    EXPECT_EQ(gn[2], static_cast<double>(-0.3f));
    EXPECT_EQ(gp[3], 9.0);  // no more than the reply carries

    // The negative table only after the positive one succeeded.
    ctl.sim.clear_requests();
    ctl.sim.script(457, Reply::status(35));
    EXPECT_EQ(tob_set_leadscrew_comp_config_unit(kConn, 1, 3, 10.0, 5.0, pos, neg), 35);
    EXPECT_TRUE(ctl.sim.requests_for(458).empty());
    std::vector<double> big(505, 0.0);
    EXPECT_EQ(tob_set_leadscrew_comp_config_unit(kConn, 1, 505, 0, 1, big.data(), big.data()), 2);
    EXPECT_EQ(tob_set_leadscrew_comp_config_unit(kConn, 1, 1, std::nan(""), 1, pos, neg), 2);
    EXPECT_TRUE(ctl.sim.requests_for(457).size() == 1u);

    ASSERT_EQ(tob_enable_leadscrew_comp(kConn, 1, 1), 0);
    EXPECT_EQ(writes(), (std::vector<std::string>{"234/1=1"}));
}

TEST_F(ProtectionTest, InterpolationCompensationAndItsOwnLogLine) {
    DebugCapture log;
    mh::link::g_nCtrlLogMode = 1;
    ASSERT_EQ(tob_set_interp_compensation(kConn, 1, 0.5, 0.0125), 0);
    ASSERT_EQ(tob_set_pulse_encoder_count_error_unit(kConn, 2, 1.5), 0);
    EXPECT_EQ(writes(), (std::vector<std::string>{"307/1=500", "308/1=12",
                                                  "270/2=" + std::to_string(std::bit_cast<int32_t>(1.5f))}));
    EXPECT_EQ(log.lines_starting_with("tob_set_interp_compensation("),
              (std::vector<std::string>{
                  "tob_set_interp_compensation(ConnectNo=5,axis=1,comp_value=0.500000,comp_time=0.012500)=0\n"}));
    EXPECT_EQ(
        log.lines_starting_with("tob_set_pulse_encoder_count_error_unit("),
        (std::vector<std::string>{"tob_set_pulse_encoder_count_error_unit(ConnectNo=5,axis=2,error=1.500000)=0\n"}));
    mh::link::g_nCtrlLogMode = mh::link::kCtrlLogFailures;

    double value = 0, time = 0;
    ASSERT_EQ(tob_get_interp_compensation(kConn, 1, &value, &time), 0);
    EXPECT_EQ(value, 0.5);
    EXPECT_EQ(time, 0.012);
    ctl.params.forget(307);
    ASSERT_EQ(tob_get_interp_compensation(kConn, 1, &value, &time), 0);
    EXPECT_EQ(value, -0.001);
    EXPECT_EQ(tob_set_interp_compensation(kConn, 1, 3e6, 0), 2);
    EXPECT_EQ(tob_set_interp_compensation(kConn, 1, 0, std::nan("")), 2);
}

// Replies laid out by hand, read through the exports.
TEST_F(ProtectionTest, RepliesLaidByHand) {
    const auto f32 = [](float v) { return le(std::bit_cast<uint32_t>(v), 4); };
    // 459 and 460: data 0-1 not read, 2 u16 n, 4 f64 startpos, 12 f64 lenpos, 20 n f32; the
    // second reply's n, startpos and lenpos stand.
    ctl.sim.script(459, Reply::ok(cat({{0xEE, 0xEE}, le(2, 2), f64le(-100.5), f64le(250.25), f32(0.5f), f32(-1.25f)})));
    ctl.sim.script(
        460, Reply::ok(cat({{0xEE, 0xEE}, le(3, 2), f64le(-7.5), f64le(8.5), f32(2.5f), f32(-3.75f), f32(1e-3f)})));
    uint16_t n = 0;
    double start = 0, len = 0;
    std::vector<double> gp(504, 9.0), gn(504, 9.0);
    ASSERT_EQ(tob_get_leadscrew_comp_config_unit(kConn, 0x0102, &n, &start, &len, gp.data(), gn.data()), 0);
    EXPECT_EQ(last_args(ctl.sim, 459), le(0x0102, 2));
    EXPECT_EQ(last_args(ctl.sim, 460), le(0x0102, 2));
    EXPECT_EQ(n, 3);
    EXPECT_EQ(start, -7.5);
    EXPECT_EQ(len, 8.5);
    EXPECT_EQ((std::vector<double>(gp.begin(), gp.begin() + 3)), (std::vector<double>{0.5, -1.25, 9.0}));
    EXPECT_EQ((std::vector<double>(gn.begin(), gn.begin() + 4)),
              (std::vector<double>{2.5, -3.75, static_cast<double>(1e-3f), 9.0}));

    // 307 and 308: signed thousandths.
    ctl.sim.script(1, Reply::ok(le(0xFFFFFC17, 4)));
    ctl.sim.script(1, Reply::ok(le(0x7FFFFFFF, 4)));
    double value = 0, time = 0;
    ASSERT_EQ(tob_get_interp_compensation(kConn, 1, &value, &time), 0);
    EXPECT_EQ(value, -1.001);
    EXPECT_EQ(time, 2147483.647);
    // 270: an f32.
    ctl.sim.script(1, Reply::ok(f32(-0.3f)));
    double error = 0;
    ASSERT_EQ(tob_get_pulse_encoder_count_error_unit(kConn, 1, &error), 0);
    EXPECT_EQ(error, static_cast<double>(-0.3f));
    // 470: the low byte.
    ctl.sim.script(1, Reply::ok(le(0xFFFFFF5A, 4)));
    uint16_t enable = 0;
    ASSERT_EQ(tob_get_position_range_limit(kConn, 1, &enable), 0);
    EXPECT_EQ(enable, 0x5A);
}

// Replies of the count-error check, the count-error action, the modulo profile and tangent
// following laid out by hand; short replies give 18 and leave the outputs alone.
TEST_F(ProtectionTest, CommandRepliesLaidByHand) {
    // 259: request 6-9 reserved, 10 u16 axis, 12-29 reserved; reply data 0-1 not read, 2 u16
    // state, 4 f64, 12 f64.
    ctl.sim.script(259, Reply::ok(cat({{0xEE, 0xEE}, le(0x0203, 2), f64le(-12.5), f64le(0.75)})));
    double pulse = 1, encoder = 1;
    EXPECT_EQ(tob_check_pulse_encoder_count_error_unit(kConn, 0x0104, &pulse, &encoder), 0x0203);
    EXPECT_EQ(last_args(ctl.sim, 259), cat({Bytes(4, 0), le(0x0104, 2), Bytes(18, 0)}));
    EXPECT_EQ(pulse, -12.5);
    EXPECT_EQ(encoder, 0.75);
    ctl.sim.script(259, Reply::ok(cat({{0xEE, 0xEE}, le(5, 2), f64le(3.0), Bytes(7, 0x11)})));
    EXPECT_EQ(tob_check_pulse_encoder_count_error_unit(kConn, 1, &pulse, &encoder), 10018);
    EXPECT_EQ(pulse, -12.5);

    // 264: no argument (12 bytes), reply data bytes 0 and 1; a short reply gives zeros.
    ctl.sim.script(264, Reply::ok({0x0A, 0xB1}));
    uint16_t mode = 0, action = 0;
    ASSERT_EQ(tob_get_encoder_count_error_action_config(kConn, &mode, &action), 0);
    EXPECT_EQ(last_args(ctl.sim, 264), Bytes(6, 0));
    EXPECT_EQ(mode, 0x0A);
    EXPECT_EQ(action, 0xB1);
    ctl.sim.script(264, Reply::ok({0x0A}));
    EXPECT_EQ(tob_get_encoder_count_error_action_config(kConn, &mode, &action), 18);
    EXPECT_EQ(mode, 0x0A);  // untouched
    EXPECT_EQ(action, 0xB1);
    // A failed command hands back zeros.
    ctl.sim.script(264, Reply::status(44));
    EXPECT_EQ(tob_get_encoder_count_error_action_config(kConn, &mode, &action), 44);
    EXPECT_EQ(mode, 0);
    EXPECT_EQ(action, 0);

    // 805: i32 axis; reply u32 count, then count words {i32 enable, f64 Modulo_Vel}, zero where
    // the reply held nothing; a count above 3 gives 2.
    struct ModuloCase {
        const char* name;
        Bytes data;
        uint16_t status, enable;
        double vel;
    } modulo[] = {
        {"three words", cat({le(3, 4), le(0x00030102, 4), f64le(-720.5)}), 0, 0x0102, -720.5},
        {"enable only", cat({le(1, 4), le(7, 4)}), 0, 7, 0.0},
        {"no words", le(0, 4), 0, 0, 0.0},
        // The speed's low word alone: 0x00000001 under a high word of 0, the smallest subnormal.
        {"enable and the speed's low word", cat({le(2, 4), le(0x00050003, 4), le(1, 4)}), 0, 3,
         4.9406564584124654e-324},
        {"two words counted, one carried", cat({le(2, 4), le(5, 4)}), 18, 99, 99.0},
        {"a longer reply", cat({le(3, 4), le(0x00030102, 4), f64le(-720.5), Bytes{0xEE}}), 0, 0x0102, -720.5},
        {"four words", cat({le(4, 4), le(1, 4), f64le(1.0), le(1, 4)}), 2, 99, 99.0},
        {"fewer words than counted", cat({le(3, 4), le(1, 4)}), 18, 99, 99.0},
        {"no count", Bytes{1, 0}, 18, 99, 99.0},
    };
    for (const auto& c : modulo) {
        SCOPED_TRACE(c.name);
        ctl.sim.script(805, Reply::ok(c.data));
        uint16_t enable = 99;
        double vel = 99.0;
        EXPECT_EQ(tob_get_modulo_profile(kConn, 0x0104, &enable, &vel), c.status);
        EXPECT_EQ(last_args(ctl.sim, 805), le(0x0104, 4));
        EXPECT_EQ(enable, c.enable);
        EXPECT_EQ(vel, c.vel);
    }

    // 435: u8 crd, 7-17 reserved; reply data 0 axis, 1 and 2 the settings, 3-10 f64.
    ctl.sim.script(435, Reply::ok(cat({{0x05, 0x86, 0x07}, f64le(-33.25)})));
    uint16_t axis = 0, follow = 0, dir = 0;
    double angle = 0;
    ASSERT_EQ(tob_get_tangent_follow_param(kConn, 3, &axis, &follow, &dir, &angle), 0);
    EXPECT_EQ(last_args(ctl.sim, 435), cat({Bytes{0x03}, Bytes(11, 0)}));
    EXPECT_EQ(axis, 5);
    EXPECT_EQ(follow, 0x86);
    EXPECT_EQ(dir, 7);
    EXPECT_EQ(angle, -33.25);
    ctl.sim.script(435, Reply::ok({0x05, 0x86, 0x07, 0x00}));
    EXPECT_EQ(tob_get_tangent_follow_param(kConn, 3, &axis, &follow, &dir, &angle), 18);
    EXPECT_EQ(angle, -33.25);
}

// The logged exports of this family: their lines with the argument names, the own-shape lines of
// two of them, and the range-limit reader that logs only when every call is logged.
TEST_F(ProtectionTest, CallLogLines) {
    DebugCapture log;
    mh::link::g_nCtrlLogMode = 1;
    ASSERT_EQ(tob_set_position_range_limit(kConn, 2, 1), 0);
    uint16_t enable = 0;
    ASSERT_EQ(tob_get_position_range_limit(kConn, 2, &enable), 0);
    ASSERT_EQ(tob_set_modulo_profile(kConn, 1, 1, 360.0), 0);
    double vel = 0;
    ASSERT_EQ(tob_get_modulo_profile(kConn, 1, &enable, &vel), 0);
    ASSERT_EQ(tob_set_outbit_delay_reverse(kConn, 1, 5, 1, 0.25, 2, 3, 4, 1.5), 0);
    ASSERT_EQ(tob_t_pmove_extern_softstart_unit(kConn, 2, 1, 2, 3, 4, 5, 0.5, 7, 8, 9, 10, 1), 0);
    ASSERT_EQ(tob_pmove_extern_softstart_unit(kConn, 2, 1, 2, 3, 4, 5, 0.5, 7, 8, 9, 10, 0.125, 0), 0);
    EXPECT_EQ(log.calls(),
              (std::vector<std::string>{
                  "tob_set_position_range_limit:ConnectNo:5,Axis:2,enable:1,return:0\r\n",
                  "tob_get_position_range_limit:ConnectNo:5,Axis:2,enable:1,return:0\r\n",
                  "tob_set_modulo_profile:ConnectNo:5,axis:1,enable:1,Modulo_Vel:360.000000,return:0\r\n",
                  "tob_get_modulo_profile:ConnectNo:5,axis:1,enable:1,Modulo_Vel:360.000000,return:0\r\n",
                  "tob_set_outbit_delay_reverse:ConnectNo:5,channel:1,outbit:5,outlevel:1,outtime:0.250000,outmode:2,"
                  "outlevel2:3,outmode2:4,outtime2:1.500000,return:0\r\n",
                  "tob_t_pmove_extern_softstart_unit:ConnectNo:5,axis:2,MidPos:1.000000,TargetPos:2.000000,"
                  "start_Vel:3.000000,Max_Vel:4.000000,stop_Vel:5.000000,delay_time:0.500000,Max_Vel2:7.000000,"
                  "stop_vel2:8.000000,acc_time:9.000000,dec_time:10.000000,posi_mode:1,return:0\r\n",
                  "tob_pmove_extern_softstart_unit:ConnectNo:5,axis:2,MidPos:1.000000,TargetPos:2.000000,"
                  "start_Vel:3.000000,Max_Vel:4.000000,stop_Vel:5.000000,delay_time:0.500000,Max_Vel2:7.000000,"
                  "stop_vel2:8.000000,acc_time:9.000000,dec_time:10.000000,smooth_time:0.125000,posi_mode:0,"
                  "return:0\r\n",
              }));

    // The range-limit reader's refusals are logged where every call is, and only there.
    log.clear();
    EXPECT_EQ(tob_get_position_range_limit(255, 2, &enable), 9);
    EXPECT_EQ(tob_get_position_range_limit(kConn, 2, nullptr), 2);
    EXPECT_EQ(log.calls(), (std::vector<std::string>{
                               "tob_get_position_range_limit:ConnectNo:255,Axis:2,enable:1,return:9\r\n",
                               "tob_get_position_range_limit:ConnectNo:5,Axis:2,enable:0,return:2\r\n",
                           }));

    // Failures only: a failed range-limit read still returns 0 and writes nothing, and its
    // refusals write nothing either; a refused connection number is logged, also in the
    // own-shape lines.
    log.clear();
    mh::link::g_nCtrlLogMode = mh::link::kCtrlLogFailures;
    ctl.params.forget(470);
    ASSERT_EQ(tob_get_position_range_limit(kConn, 2, &enable), 0);
    EXPECT_EQ(enable, 255);
    EXPECT_EQ(tob_get_position_range_limit(255, 2, &enable), 9);
    EXPECT_EQ(tob_get_position_range_limit(kConn, 2, nullptr), 2);
    EXPECT_EQ(tob_set_interp_compensation(255, 1, 0.5, 0.25), 9);
    EXPECT_EQ(tob_set_pulse_encoder_count_error_unit(255, 3, 0.5), 9);
    EXPECT_TRUE(log.calls().empty());
    EXPECT_EQ(log.lines_starting_with("tob_set_"),
              (std::vector<std::string>{
                  "tob_set_interp_compensation(ConnectNo=255,axis=1,comp_value=0.500000,comp_time=0.250000)=9\n",
                  "tob_set_pulse_encoder_count_error_unit(ConnectNo=255,axis=3,error=0.500000)=9\n"}));
}

TEST_F(ProtectionTest, ExtendedReadings) {
    answer(489, 12.5);
    answer(490, -3.25);
    double v = 7;
    ASSERT_EQ(tob_get_position_ex_unit(kConn, 1, &v), 0);
    EXPECT_EQ(v, 12.5);
    EXPECT_EQ(last_args(ctl.sim, 489), le(1, 2));
    ASSERT_EQ(tob_get_encoder_ex_unit(kConn, 1, &v), 0);
    EXPECT_EQ(v, -3.25);
    ctl.sim.clear_requests();
    v = 7;
    EXPECT_EQ(tob_get_position_ex_unit(kConn, info().m_wTotalAxes, &v), 0);
    EXPECT_EQ(tob_get_encoder_ex_unit(255, 0, &v), 0);
    EXPECT_EQ(v, 7);
    EXPECT_TRUE(trace(ctl.sim).empty());
    ctl.sim.script(489, Reply::status(35));
    EXPECT_EQ(tob_get_position_ex_unit(kConn, 1, &v), 35);
    EXPECT_EQ(v, 7);
}

TEST_F(ProtectionTest, SettingsOfSingleCommands) {
    ASSERT_EQ(tob_set_position_range_limit(kConn, 2, 1), 0);
    uint16_t enable = 0;
    ASSERT_EQ(tob_get_position_range_limit(kConn, 2, &enable), 0);
    EXPECT_EQ(enable, 1);
    ctl.params.forget(470);
    ASSERT_EQ(tob_get_position_range_limit(kConn, 2, &enable), 0);
    EXPECT_EQ(enable, 255);

    ASSERT_EQ(tob_set_modulo_profile(kConn, 1, 1, 360.0), 0);
    EXPECT_EQ(last_args(ctl.sim, 804), cat({le(1, 4), le(1, 4), f64le(360.0)}));
    double vel = 0;
    ASSERT_EQ(tob_get_modulo_profile(kConn, 1, &enable, &vel), 0);
    EXPECT_EQ(enable, 1);
    EXPECT_EQ(vel, 360.0);

    ASSERT_EQ(tob_set_tangent_follow(kConn, 1, 3, 2, 1, 45.0), 0);
    EXPECT_EQ(last_args(ctl.sim, 434), cat({Bytes{1, 3, 2, 1}, f64le(45.0)}));
    uint16_t axis = 0, mode = 0, dir = 0;
    double angle = 0;
    ASSERT_EQ(tob_get_tangent_follow_param(kConn, 1, &axis, &mode, &dir, &angle), 0);
    EXPECT_EQ(axis, 3);
    EXPECT_EQ(mode, 2);
    EXPECT_EQ(angle, 45.0);
    ASSERT_EQ(tob_disable_follow_move(kConn, 0x0102), 0);
    EXPECT_EQ(last_args(ctl.sim, 436), le(0x0102, 2));

    ASSERT_EQ(tob_set_outbit_delay_reverse(kConn, 1, 5, 1, 0.25, 2, 0, 1, 1.5), 0);
    EXPECT_EQ(last_args(ctl.sim, 250),
              cat({le(1, 4), le(5, 4), le(1, 4), le(250, 4), le(2, 4), le(0, 4), le(1, 4), le(1500, 4)}));
    EXPECT_EQ(tob_set_outbit_delay_reverse(kConn, 1, 5, 1, -3e6, 2, 0, 1, 1.5), 2);

    ASSERT_EQ(tob_t_pmove_extern_softstart_unit(kConn, 2, 1, 2, 3, 4, 5, 0.5, 7, 8, 9, 10, 1), 0);
    const Bytes a = last_args(ctl.sim, 269);
    EXPECT_EQ(a, cat({Bytes{2, 1}, f64le(1), f64le(2), f64le(3), f64le(4), f64le(5), f64le(500), f64le(7), f64le(8),
                      f64le(9), f64le(10), f64le(0)}));
    ASSERT_EQ(tob_pmove_extern_softstart_unit(kConn, 2, 1, 2, 3, 4, 5, 0.5, 7, 8, 9, 10, 0.125, 0), 0);
    EXPECT_EQ(last_args(ctl.sim, 269).back(), f64le(0.125).back());
    EXPECT_EQ(tob_pmove_extern_softstart_unit(kConn, 2, 1, std::nan(""), 3, 4, 5, 0.5, 7, 8, 9, 10, 0.125, 0), 2);
}
}  // namespace MH_TEST_UNIT
}  // namespace
