// Speed profiles and speed changes through the exported calls: the three forms a profile takes
// (f64, f32, parameters after a 17), the clamps, the vector routes, the speed readers, the speed
// and target changes, the sine move, look-ahead, and moves with a profile read back.
#include <bit>
#include <cmath>
#include <string>

#include "controller/axis_config_model.h"
#include "controller_commands/pack.h"
#include "param_writes.h"

namespace {
namespace MH_TEST_UNIT {  // this file's own, also in a unity build

using namespace roadtest;
using mh::sim::Reply;

}  // namespace MH_TEST_UNIT
}  // namespace
namespace {
namespace MH_TEST_UNIT {  // this file's own, also in a unity build

mh::sim::ControllerProfile newer() { return mh::sim::personas::standalone(); }
mh::sim::ControllerProfile older() {
    auto p = mh::sim::personas::standalone();
    p.persona.feature_levels.fill(0);
    return p;
}

class ProfileTest : public RoadTest {
protected:
    void SetUp() override {
        RoadTest::SetUp();
        ctl.axes.set_move_time_ms(0);
    }
    std::vector<std::string> writes() { return param_writes(ctl.sim); }
    // The 32-bit words of the last request with this id after its index.
    std::vector<uint32_t> words_after_index(uint16_t cmd) {
        const Bytes a = last_args(ctl.sim, cmd);
        std::vector<uint32_t> out;
        for (size_t i = 4; i + 4 <= a.size(); i += 4)
            out.push_back(a[i] | a[i + 1] << 8 | a[i + 2] << 16 | uint32_t{a[i + 3]} << 24);
        return out;
    }
    mh::sim::AxisConfigModel cfg{ctl.sim};
};

using Setter = uint16_t (*)(uint16_t, uint16_t, double, double, double, double, double);
using Getter = uint16_t (*)(uint16_t, uint16_t, double*, double*, double*, double*, double*);

struct Kind {
    const char* name;
    Setter set;
    Getter get;
    uint16_t set_cmd;
    uint16_t index;  // the axis or coordinate system used
    std::vector<std::string> fallback_writes;
    std::vector<std::string> fallback_reads;
};

const Kind kKinds[] = {
    {"axis, times",
     tob_set_profile_unit,
     tob_get_profile_unit,
     390,
     1,
     {"45/1=1000", "5/1=20000", "62/1=2000", "3/1=100", "4/1=200"},
     {"param 45/1", "param 5/1", "param 3/1", "param 4/1", "param 62/1"}},
    {"axis, accelerations",
     tob_set_profile_unit_acc,
     tob_get_profile_unit_acc,
     392,
     1,
     {"45/1=1000", "5/1=20000", "62/1=2000", "3/65=100L", "4/65=200L"},
     {"param 45/1", "param 5/1", "param 3/65", "param 4/65", "param 62/1"}},
    {"vector, times",
     tob_set_vector_profile_unit,
     tob_get_vector_profile_unit,
     394,
     2,
     {"45/130=1000", "5/130=20000", "62/130=2000", "3/130=100", "4/130=200"},
     {"param 45/130", "param 5/130", "param 3/130", "param 4/130", "param 62/130"}},
    {"vector, accelerations",
     tob_set_vector_profile_unit_acc,
     tob_get_vector_profile_unit_acc,
     396,
     2,
     {"45/130=1000", "5/130=20000", "62/130=2000", "3/194=100L", "4/194=200L"},
     {"param 45/130", "param 5/130", "param 3/194", "param 4/194", "param 62/130"}},
};

}  // namespace MH_TEST_UNIT
}  // namespace
namespace {
namespace MH_TEST_UNIT {  // this file's own, also in a unity build

TEST_F(ProfileTest, ThreeFormsOfEveryProfile) {
    for (const Kind& k : kKinds) {
        SCOPED_TRACE(k.name);
        for (int form = 0; form < 3; ++form) {
            SCOPED_TRACE(form);
            open(form == 0 ? newer() : older());
            cfg.refuse_profile_commands(form == 2);
            ASSERT_EQ(k.set(kConn, k.index, 1.0, 20.0, 0.1, 0.2, 2.0), 0);
            const Bytes args = last_args(ctl.sim, k.set_cmd);
            if (form == 0) {
                ASSERT_EQ(args.size(), 44u);
                EXPECT_EQ(std::bit_cast<double>(std::array<uint8_t, 8>{args[12], args[13], args[14], args[15], args[16],
                                                                       args[17], args[18], args[19]}),
                          20.0);
            } else {
                EXPECT_EQ(args.size(), 24u);
                EXPECT_EQ(words_after_index(k.set_cmd)[1], std::bit_cast<uint32_t>(20.0f));
            }
            EXPECT_EQ(writes(), form == 2 ? k.fallback_writes : std::vector<std::string>{});

            ctl.sim.clear_requests();
            double v[5] = {};
            ASSERT_EQ(k.get(kConn, k.index, &v[0], &v[1], &v[2], &v[3], &v[4]), 0);
            EXPECT_EQ(v[1], 20.0);
            EXPECT_NEAR(v[2], 0.1, 1e-6);
            EXPECT_NEAR(v[4], 2.0, 1e-6);
            if (form == 2) {
                auto t = trace(ctl.sim);
                t.erase(t.begin());  // the refused profile command
                EXPECT_EQ(t, k.fallback_reads);
            }
            tob_board_close(kConn);
        }
        cfg.refuse_profile_commands(false);
    }
}

TEST_F(ProfileTest, FallbackReadsThatFailAreMarked) {
    open(older());
    cfg.refuse_profile_commands(true);
    for (uint16_t id : {45, 5, 62, 3, 4}) ctl.params.forget(id);
    for (const Kind& k : kKinds) {
        SCOPED_TRACE(k.name);
        double v[5] = {};
        EXPECT_EQ(k.get(kConn, k.index, &v[0], &v[1], &v[2], &v[3], &v[4]), 0);
        for (double x : v) EXPECT_EQ(x, 4294967.295);
    }
    // Another failure of the command is the answer, outputs untouched.
    ctl.sim.script(391, Reply::status(35));
    double v = 7;
    EXPECT_EQ(tob_get_profile_unit(kConn, 0, &v, nullptr, nullptr, nullptr, nullptr), 35);
    EXPECT_EQ(v, 7);
    for (uint16_t id : {45, 5, 62, 3, 4}) ctl.params.define(id);
}

TEST_F(ProfileTest, Clamps) {
    // The fallback clamps the running speed and lowers the start speed with it.
    open(older());
    cfg.refuse_profile_commands(true);
    DebugCapture log;
    mh::link::g_nCtrlLogMode = 1;
    ASSERT_EQ(tob_set_profile_unit(kConn, 0, 4500000, 5000000, 0.1, 0.1, 0), 0);
    mh::link::g_nCtrlLogMode = mh::link::kCtrlLogFailures;
    EXPECT_EQ(writes(),
              (std::vector<std::string>{"45/0=-294967296", "5/0=-294967296", "62/0=0", "3/0=100", "4/0=100"}));
    ASSERT_FALSE(log.calls().empty());
    EXPECT_EQ(log.calls().back(),
              "tob_set_profile_unit:ConnectNo:5,axis:0,Min_Vel:4000000.000000,Max_Vel:4000000.000000,"
              "Tacc:0.100000,Tdec:0.100000,Stop_Vel:0.000000,return:0\r\n");
    // Times that do not fit the fallback's milliseconds: the f32 command goes first, and after
    // its 17 the call gives 2 with no parameter written.
    ctl.sim.clear_requests();
    EXPECT_EQ(tob_set_profile_unit(kConn, 0, 0, 10, 5e6, 0.1, 0), 2);
    EXPECT_EQ(command_ids(ctl.sim), (std::vector<uint16_t>{3, 390}));
    tob_board_close(kConn);
    cfg.refuse_profile_commands(false);

    // The f64 form sends the speed unchanged; the _acc setter clamps in every form.
    open(newer());
    ASSERT_EQ(tob_set_profile_unit(kConn, 0, 0, 5000000, 0.1, 0.1, 0), 0);
    double max = 0;
    ASSERT_EQ(tob_get_profile_unit(kConn, 0, nullptr, &max, nullptr, nullptr, nullptr), 0);
    EXPECT_EQ(max, 5000000);
    ASSERT_EQ(tob_set_profile_unit_acc(kConn, 0, 4500000, 5000000, 100, 100, 4600000), 0);
    double v[5] = {};
    ASSERT_EQ(tob_get_profile_unit_acc(kConn, 0, &v[0], &v[1], &v[2], &v[3], &v[4]), 0);
    EXPECT_EQ(v[0], 4000000);
    EXPECT_EQ(v[1], 4000000);
    EXPECT_EQ(v[4], 4000000);
    // Max_Vel 0 and values that are not numbers: 2, nothing sent.
    ctl.sim.clear_requests();
    EXPECT_EQ(tob_set_profile_unit(kConn, 0, 0, 0, 0.1, 0.1, 0), 2);
    EXPECT_EQ(tob_set_vector_profile_unit(kConn, 0, 0, std::nan(""), 0.1, 0.1, 0), 2);
    EXPECT_EQ(tob_set_vector_profile_unit(kConn, 16, 0, 10, 0.1, 0.1, 0), 2);
    EXPECT_TRUE(command_ids(ctl.sim).empty());
}

// A value the parameter fallback cannot carry (x 1000 beyond its 32-bit field) does not keep the
// f32 command from going out: a controller that takes it answers 0; one that answers 17 gets
// no parameter, and the call gives 2.
TEST_F(ProfileTest, ValuesBeyondTheFallbackGoAsF32First) {
    struct Case {
        const Kind& kind;
        double v[5];
        size_t odd;  // the value the fallback cannot carry
    } cases[] = {
        {kKinds[0], {0, 10, 5e6, 0.1, 0}, 2},  // Tacc 5e6 s: 5e9 ms
        {kKinds[1], {0, 10, 1, 1, -5e6}, 4},   // Stop_Vel -5e6: 5e9 thousandths
        {kKinds[2], {0, 10, 0.1, 0.1, -5e6}, 4},
        {kKinds[3], {0, 10, 1, 1, -5e6}, 4},
    };
    open(older());
    for (const Case& c : cases) {
        for (bool refusing : {false, true}) {
            SCOPED_TRACE(std::string(c.kind.name) + (refusing ? ", answers 17" : ", takes f32"));
            cfg.refuse_profile_commands(refusing);
            ctl.sim.clear_requests();
            EXPECT_EQ(c.kind.set(kConn, c.kind.index, c.v[0], c.v[1], c.v[2], c.v[3], c.v[4]), refusing ? 2 : 0);
            ASSERT_FALSE(command_ids(ctl.sim).empty());
            EXPECT_EQ(command_ids(ctl.sim).back(), c.kind.set_cmd);
            const auto words = words_after_index(c.kind.set_cmd);
            ASSERT_EQ(words.size(), 5u);
            EXPECT_EQ(words[c.odd], std::bit_cast<uint32_t>(static_cast<float>(c.v[c.odd])));
            EXPECT_EQ(writes(), std::vector<std::string>{});
        }
    }
    cfg.refuse_profile_commands(false);
}

TEST_F(ProfileTest, VectorSetterGoesToPackThenFifo) {
    open(newer());
    ASSERT_EQ(tob_conti_pack_on(kConn), 0);
    EXPECT_EQ(tob_set_vector_profile_unit(kConn, 0, 0, 0, 0.1, 0.1, 0), 0);
    EXPECT_TRUE(command_ids(ctl.sim).empty());
    // The acceleration profile has no pack entry: it is sent at once.
    ASSERT_EQ(tob_set_vector_profile_unit_acc(kConn, 0, 0, 10, 100, 100, 0), 0);
    EXPECT_EQ(command_ids(ctl.sim), (std::vector<uint16_t>{396}));
    ctl.sim.clear_requests();
    tob_conti_pack_off(kConn);  // flushes the entry
    ASSERT_EQ(tob_conti_fifo_list_enable(kConn, 1, 1), 0);
    ctl.sim.clear_requests();
    EXPECT_EQ(tob_set_vector_profile_unit(kConn, 1, 0, 0, 0.1, 0.1, 0), 0);
    EXPECT_EQ(tob_set_vector_profile_unit_acc(kConn, 1, 0, 0, 100, 100, 0), 0);
    EXPECT_TRUE(command_ids(ctl.sim).empty());
    ASSERT_EQ(tob_conti_fifo_list_enable(kConn, 1, 0), 0);
}

TEST_F(ProfileTest, ExtensionAxes) {
    mh::sim::ExtensionModel ext{ctl.sim};
    open(newer());
    const uint16_t e = info().m_wTotalAxes;
    ext.clear_commands();
    ASSERT_EQ(tob_set_profile_unit(kConn, e, 1, 10, 0.1, 0.1, 1), 0);
    double max = 0;
    ASSERT_EQ(tob_get_profile_unit(kConn, e, nullptr, &max, nullptr, nullptr, nullptr), 0);
    EXPECT_EQ(max, 10);
    EXPECT_EQ(tob_get_profile_unit_acc(kConn, e, nullptr, &max, nullptr, nullptr, nullptr), 2);
    ASSERT_EQ(ext.commands().size(), 2u);
    EXPECT_EQ(ext.commands()[0].code, 2);
}

TEST_F(ProfileTest, SpeedReaders) {
    for (bool gate : {false, true}) {
        SCOPED_TRACE(gate ? "thousandths" : "f32");
        open(gate ? mh::sim::personas::model_253(20170101) : newer());
        mh::link::g_aModbusMConnect[kConn].m_byCtrlAxisNum = 4;
        info().m_wTotalAxes = 6;
        for (uint8_t a = 0; a < 6; ++a)
            cfg.set_speed_word(a, gate ? 1500u * (a + 1) : std::bit_cast<uint32_t>(1.5f * (a + 1)));
        double speeds[64];
        for (double& s : speeds) s = -1;
        ASSERT_EQ(tob_read_current_speed_unit(kConn, 255, speeds), 0);
        EXPECT_EQ((std::vector<double>(speeds, speeds + 7)), (std::vector<double>{1.5, 3, 4.5, 6, 0, 0, -1}));
        ASSERT_EQ(tob_read_current_speed_unit(kConn, 2, speeds), 0);
        EXPECT_EQ(speeds[0], 4.5);
        // A failing read leaves 0 in the first element.
        ctl.sim.script(18, Reply::status(35));
        EXPECT_EQ(tob_read_current_speed_unit(kConn, 2, speeds), 35);
        EXPECT_EQ(speeds[0], 0);
        // A reply without a value for each of the 4 counted axes is short: 18, the rest untouched.
        for (double& s : speeds) s = -1;
        ctl.sim.script(18, Reply::ok(cat({le(1500, 4), le(3000, 4), le(4500, 4), le(6000, 3)})));
        EXPECT_EQ(tob_read_current_speed_unit(kConn, 255, speeds), 18);
        EXPECT_EQ((std::vector<double>(speeds, speeds + 3)), (std::vector<double>{0, -1, -1}));
        tob_board_close(kConn);
    }
    open(newer());
    cfg.set_vector_speed(1, 12.5);
    double v = 0;
    ASSERT_EQ(tob_read_vector_speed_unit(kConn, 1, &v), 0);
    EXPECT_EQ(v, 12.5);
    EXPECT_EQ(last_args(ctl.sim, 56), (Bytes{1}));
}

TEST_F(ProfileTest, ChangeSpeedAndTargets) {
    // Older controller: only a moving axis, through parameter 5 with two floats.
    open(older());
    EXPECT_EQ(tob_change_speed_unit(kConn, 1, 50, -0.2), 22);
    EXPECT_EQ(command_ids(ctl.sim), (std::vector<uint16_t>{3}));
    EXPECT_EQ(tob_reset_target_position_unit(kConn, 1, 5), 22);
    ctl.axes.hold(1, true);
    // The older forms carry the axis in one byte: 256 is refused before the done query.
    ctl.sim.clear_requests();
    EXPECT_EQ(tob_change_speed_unit(kConn, 256, 50, 0.2), 2);
    EXPECT_EQ(tob_reset_target_position_unit(kConn, 256, 5), 2);
    EXPECT_TRUE(command_ids(ctl.sim).empty());
    ctl.sim.clear_requests();
    ASSERT_EQ(tob_change_speed_unit(kConn, 1, 50, -0.2), 0);
    EXPECT_EQ(last_args(ctl.sim, 2),
              cat({Bytes{5, 0, 1, 0}, le(std::bit_cast<uint32_t>(50.0f), 4), le(std::bit_cast<uint32_t>(0.2f), 4)}));
    ASSERT_EQ(tob_reset_target_position_unit(kConn, 1, -2.5), 0);
    EXPECT_EQ(last_args(ctl.sim, 23), cat({le(static_cast<uint64_t>(int64_t{-2500}), 8), Bytes{1}}));
    ASSERT_EQ(tob_update_target_position_unit(kConn, 1, 7.25), 0);
    EXPECT_EQ(last_args(ctl.sim, 28), cat({le(7250, 8), Bytes{1}}));
    ctl.axes.hold(1, false);
    tob_board_close(kConn);

    // Newer controller: command 706 whatever the axis does, 877 and 878 with doubles.
    open(newer());
    ASSERT_EQ(tob_change_speed_unit(kConn, 1, 50, 0.2), 0);
    EXPECT_EQ(command_ids(ctl.sim), (std::vector<uint16_t>{706}));
    EXPECT_EQ(last_args(ctl.sim, 706), cat({Bytes{1, 0}, f64le(50), f64le(0.2)}));
    ctl.axes.hold(1, true);
    ASSERT_EQ(tob_reset_target_position_unit(kConn, 1, 5), 0);
    EXPECT_EQ(last_args(ctl.sim, 877), cat({Bytes{1, 0}, f64le(5)}));
    ctl.axes.hold(1, false);
    ASSERT_EQ(tob_update_target_position_unit(kConn, 1, 6), 0);
    EXPECT_EQ(last_args(ctl.sim, 878), cat({Bytes{1, 0}, f64le(6)}));
    EXPECT_EQ(tob_change_speed_unit(kConn, 1, std::nan(""), 0.2), 2);
}

TEST_F(ProfileTest, SineMoveSequence) {
    open(newer());
    ASSERT_EQ(tob_pmove_sin_unit(kConn, 2, 10.0, 0, -20.0, 300.0), 0);
    EXPECT_EQ(writes(), (std::vector<std::string>{"5/2=20000", "3/114=300000L", "112/2=1"}));
    EXPECT_EQ(command_ids(ctl.sim), (std::vector<uint16_t>{3, 2, 2, 2, 3, 451}));
    EXPECT_EQ(ctl.axes.command_position(2), 10.0);
    // A failing write stops the sequence.
    ctl.sim.clear_requests();
    ctl.sim.script(2, Reply::status(7));
    EXPECT_EQ(tob_pmove_sin_unit(kConn, 2, 10.0, 0, 20.0, 300.0), 7);
    EXPECT_EQ(command_ids(ctl.sim), (std::vector<uint16_t>{3, 2}));
    // A position mode other than relative (0) or absolute (1) is refused before anything is
    // asked or written.
    for (const uint16_t posi_mode : {2, 256}) {
        SCOPED_TRACE(posi_mode);
        ctl.sim.clear_requests();
        EXPECT_EQ(tob_pmove_sin_unit(kConn, 2, 10.0, posi_mode, 20.0, 300.0), 2);
        EXPECT_TRUE(command_ids(ctl.sim).empty());
    }
    // So is an axis past the controller's own when no extension unit answers: the move itself
    // would refuse it, and no profile is written for it.
    ctl.sim.clear_requests();
    EXPECT_EQ(tob_pmove_sin_unit(kConn, 257, 10.0, 0, 20.0, 300.0), 2);
    EXPECT_TRUE(requests(ctl.sim).empty());
}

TEST_F(ProfileTest, LimitsAndLookahead) {
    open(newer());
    ASSERT_EQ(tob_set_profile_limit_unit(kConn, 1, 100, 2000, 0.01), 0);
    double v[3] = {};
    ASSERT_EQ(tob_get_profile_limit_unit(kConn, 1, &v[0], &v[1], &v[2]), 0);
    EXPECT_EQ((std::vector<double>(v, v + 3)), (std::vector<double>{100, 2000, 0.01}));
    ASSERT_EQ(tob_set_vector_profile_limit_unit(kConn, 0, 50, 500, 0.02), 0);
    ASSERT_EQ(tob_get_vector_profile_limit_unit(kConn, 0, &v[0], &v[1], &v[2]), 0);
    EXPECT_EQ(v[0], 50);
    ctl.sim.script(801, Reply::status(35));
    EXPECT_EQ(tob_get_profile_limit_unit(kConn, 1, &v[0], &v[1], &v[2]), 35);
    EXPECT_EQ(v[0], 50);
    EXPECT_EQ(tob_get_profile_limit_unit(255, 1, &v[0], &v[1], &v[2]), 9);

    EXPECT_EQ(tob_set_vector_profile_limit_by_axis(255, 0, 1), 2);
    EXPECT_EQ(tob_set_vector_profile_limit_by_axis(kConn, info().m_wCoordCount, 1), 2);
    ctl.sim.clear_requests();
    ASSERT_EQ(tob_set_vector_profile_limit_by_axis(kConn, 1, 7), 0);
    EXPECT_EQ(writes(), (std::vector<std::string>{"450/1=1"}));
    uint16_t enable = 0;
    ASSERT_EQ(tob_get_vector_profile_limit_by_axis(kConn, 1, &enable), 0);
    EXPECT_EQ(enable, 1);

    ctl.sim.clear_requests();
    ASSERT_EQ(tob_conti_set_lookahead_mode(kConn, 1, 1, 200, 0.01, 5000), 0);
    EXPECT_EQ(writes(), (std::vector<std::string>{"119/1=1", "120/1=200",
                                                  "121/1=" + std::to_string(std::bit_cast<int32_t>(0.01f)),
                                                  "96/1=" + std::to_string(std::bit_cast<int32_t>(5000.0f))}));
    int32_t segments = 0;
    double error = 0, acc = 0;
    ASSERT_EQ(tob_conti_get_lookahead_mode(kConn, 1, &enable, &segments, &error, &acc), 0);
    EXPECT_EQ(segments, 200);
    EXPECT_EQ(error, static_cast<double>(0.01f));
    EXPECT_EQ(acc, 5000);
    for (uint16_t id : {119, 120, 121, 96}) ctl.params.forget(id);
    error = 3;
    ASSERT_EQ(tob_conti_get_lookahead_mode(kConn, 1, &enable, &segments, &error, &acc), 0);
    EXPECT_EQ(enable, 255);
    EXPECT_EQ(segments, -1);
    EXPECT_EQ(error, 3);
    for (uint16_t id : {119, 120, 121, 96}) ctl.params.define(id);
}

TEST_F(ProfileTest, SetReadBackAndMoveOnBothPersonas) {
    for (bool refusing : {true, false}) {
        SCOPED_TRACE(refusing ? "answers 17" : "newer");
        open(refusing ? older() : newer());
        cfg.refuse_profile_commands(refusing);
        ASSERT_EQ(tob_set_profile_unit(kConn, 3, 0.5, 40, 0.2, 0.3, 0.5), 0);
        double max = 0, tacc = 0;
        ASSERT_EQ(tob_get_profile_unit(kConn, 3, nullptr, &max, &tacc, nullptr, nullptr), 0);
        EXPECT_EQ(max, 40);
        EXPECT_NEAR(tacc, 0.2, 1e-6);
        ASSERT_EQ(tob_pmove_unit(kConn, 3, 12.5, 1), 0);
        EXPECT_EQ(ctl.axes.command_position(3), 12.5);
        tob_board_close(kConn);
    }
    cfg.refuse_profile_commands(false);
}

// Replies laid out by hand from the command tables, every field distinct: the profile getters'
// counted word lists, the limit readers' counted words, the speed readers.
TEST_F(ProfileTest, RepliesLaidByHand) {
    auto f32le = [](float f) { return le(std::bit_cast<uint32_t>(f), 4); };
    auto five = [](const double(&v)[5]) { return std::vector<double>(v, v + 5); };
    open(newer());
    // 391, f64 form: u32 count 10, then start, running, Tacc, Tdec, stop.
    const Bytes profile = cat({f64le(1.5), f64le(250.25), f64le(0.125), f64le(0.375), f64le(2.75)});
    ctl.sim.script(391, Reply::ok(cat({le(10, 4), profile})));
    double v[5] = {};
    ASSERT_EQ(tob_get_profile_unit(kConn, 2, &v[0], &v[1], &v[2], &v[3], &v[4]), 0);
    EXPECT_EQ(last_args(ctl.sim, 391), (Bytes{2}));
    EXPECT_EQ(five(v), (std::vector<double>{1.5, 250.25, 0.125, 0.375, 2.75}));
    // A count above the 10 words: 2; a count the reply does not carry: 18; outputs untouched.
    ctl.sim.script(391, Reply::ok(cat({le(11, 4), profile, le(9, 4)})));
    EXPECT_EQ(tob_get_profile_unit(kConn, 2, &v[0], &v[1], &v[2], &v[3], &v[4]), 2);
    ctl.sim.script(397, Reply::ok(cat({le(10, 4), f64le(9.0)})));
    EXPECT_EQ(tob_get_vector_profile_unit_acc(kConn, 1, &v[0], &v[1], &v[2], &v[3], &v[4]), 18);
    EXPECT_EQ(five(v), (std::vector<double>{1.5, 250.25, 0.125, 0.375, 2.75}));

    // 801 and 803: u32 count (7 or more gives 2), then that many words, two to a value; a smaller
    // count delivers the words it counts and zeros for the rest; words counted and not carried
    // are a short reply (18); a failure leaves the outputs untouched.
    const struct {
        const char* name;
        uint16_t cmd;
        Bytes data;
        uint16_t status;
        std::vector<double> out;
    } limit_cases[] = {
        {"six words", 801, cat({le(6, 4), f64le(100.5), f64le(2000.25), f64le(0.003)}), 0, {100.5, 2000.25, 0.003}},
        {"two words", 803, cat({le(2, 4), f64le(-4.5)}), 0, {-4.5, 0, 0}},
        {"four words", 801, cat({le(4, 4), f64le(1.25), f64le(-8.5)}), 0, {1.25, -8.5, 0}},
        {"no words", 803, le(0, 4), 0, {0, 0, 0}},
        {"four counted, two carried", 801, cat({le(4, 4), f64le(9.5)}), 18, {7, 7, 7}},
        {"seven counted", 801, cat({le(7, 4), f64le(1), f64le(2), f64le(3), le(4, 4)}), 2, {7, 7, 7}},
    };
    for (const auto& c : limit_cases) {
        SCOPED_TRACE(c.name);
        ctl.sim.script(c.cmd, Reply::ok(c.data));
        double lim[3] = {7, 7, 7};
        const uint16_t status = c.cmd == 801 ? tob_get_profile_limit_unit(kConn, 3, &lim[0], &lim[1], &lim[2])
                                             : tob_get_vector_profile_limit_unit(kConn, 1, &lim[0], &lim[1], &lim[2]);
        EXPECT_EQ(status, c.status);
        EXPECT_EQ(last_args(ctl.sim, c.cmd), (Bytes{static_cast<uint8_t>(c.cmd == 801 ? 3 : 1)}));
        EXPECT_EQ((std::vector<double>(lim, lim + 3)), c.out);
    }

    // 56: the f64 vector speed.
    double speed = 0;
    ctl.sim.script(56, Reply::ok(f64le(-33.0625)));
    ASSERT_EQ(tob_read_vector_speed_unit(kConn, 2, &speed), 0);
    EXPECT_EQ(speed, -33.0625);
    // 18 for one axis: an f32 here.
    ctl.sim.script(18, Reply::ok(f32le(-12.5f)));
    ASSERT_EQ(tob_read_current_speed_unit(kConn, 1, &speed), 0);
    EXPECT_EQ(speed, -12.5);
    tob_board_close(kConn);

    // 393, f32 form: u32 count 5, then five f32.
    open(older());
    const Bytes floats = cat({f32le(0.5f), f32le(64.0f), f32le(1000.25f), f32le(-2.0f), f32le(3.0f)});
    ctl.sim.script(393, Reply::ok(cat({le(5, 4), floats})));
    ASSERT_EQ(tob_get_profile_unit_acc(kConn, 0, &v[0], &v[1], &v[2], &v[3], &v[4]), 0);
    EXPECT_EQ(five(v), (std::vector<double>{0.5, 64, 1000.25, -2, 3}));
    ctl.sim.script(393, Reply::ok(cat({le(6, 4), floats, f32le(4.0f)})));
    EXPECT_EQ(tob_get_profile_unit_acc(kConn, 0, &v[0], &v[1], &v[2], &v[3], &v[4]), 2);
    tob_board_close(kConn);

    // 18 on the type gate: unsigned thousandths.
    open(mh::sim::personas::model_253(20170101));
    ctl.sim.script(18, Reply::ok(le(0xFFFFFFFF, 4)));
    ASSERT_EQ(tob_read_current_speed_unit(kConn, 1, &speed), 0);
    EXPECT_EQ(speed, 4294967.295);
}
}  // namespace MH_TEST_UNIT
}  // namespace
