// A double that travels in a 32-bit float field: a finite value beyond the f32 range (1e300,
// -1e300, 3.5e38) is refused with 2 before anything reaches the controller, also where the call
// would first ask the axis state, flush the host FIFO or send the first of two tables; nothing is
// queued on the host either. A FIFO table reads the FIFO's room first, which bounds the points
// looked at, and is refused before its first frame. The largest f32 (FLT_MAX) still travels, as
// FF FF 7F 7F in its field.
//
// One row per path: the back-end exports of the card models do not reach these encoders.
#include <cfloat>
#include <functional>
#include <limits>
#include <vector>

#include "controller/extension_model.h"
#include "road_fixture.h"

namespace {
namespace MH_TEST_UNIT {  // this file's own, also in a unity build

using namespace roadtest;
using mh::sim::ControllerProfile;
namespace personas = mh::sim::personas;

}  // namespace MH_TEST_UNIT
}  // namespace
namespace {
namespace MH_TEST_UNIT {  // this file's own, also in a unity build

// The connection a row needs.
enum class Connection {
    kOlder,  // every feature level 0: the f32 forms (profiles, float8 lists, one-byte list actions)
    kNewer,  // the standalone persona: the wide list actions and the f64 forms
    kFifo,   // kOlder with the host FIFO of crd 0 on
    kExt,    // the standalone persona with an extension: axis 4 is extension axis 0
};

// Where the f32 travels: the payload offset of a function-70 command (the nth request of that
// id), a record of the host FIFO batch (command 279, after a flush), or the word of the
// extension's mailbox image.
struct Field {
    enum Kind { kCommand, kFifoRecord, kExtWord } kind;
    uint16_t cmd = 0;
    size_t at = 0;
    size_t nth = 0;
};
Field command(uint16_t cmd, size_t at, size_t nth = 0) { return {Field::kCommand, cmd, at, nth}; }
// `at` in the first record, which follows the 6-byte request header.
Field fifo_record(size_t at) { return {Field::kFifoRecord, 279, 6 + at}; }
Field ext_word(size_t at) { return {Field::kExtWord, 0, at}; }

struct Row {
    const char* what;
    Connection setup;
    std::function<uint16_t(double)> call;
    Field field;
    std::function<void()> prepare = nullptr;  // before the calls: e.g. a record queued in the FIFO
};

constexpr uint16_t kParamWrite = 2;
constexpr uint16_t kMovingAxis = 3;  // held moving: the older change-speed form needs it
const uint16_t kAxes[] = {0, 1};
const double kPos[] = {1.0, -2.0};

ControllerProfile levels(ControllerProfile p, int32_t level) {
    p.persona.feature_levels.fill(level);
    return p;
}

class FloatFieldFit : public RoadTest {
protected:
    void SetUp() override {
        RoadTest::SetUp();
        ctl.axes.set_move_time_ms(0);
    }
    void TearDown() override {
        ctl.axes.hold(kMovingAxis, false);
        RoadTest::TearDown();
    }

    void open_for(Connection s) {
        if (info().m_byConnectType != 0) tob_board_close(kConn);
        ctl.axes.hold(kMovingAxis, false);
        ext.set_present(s == Connection::kExt);
        open(s == Connection::kOlder || s == Connection::kFifo ? levels(personas::standalone(), 0)
                                                               : personas::standalone());
        ASSERT_EQ(tob_conti_open_list(kConn, 0, 2, kAxes), 0);
        if (s == Connection::kFifo) {
            ASSERT_EQ(tob_conti_fifo_list_enable(kConn, 0, 1), 0);
        }
        ctl.axes.hold(kMovingAxis, true);
        ctl.sim.clear_requests();
        ext.clear_commands();
    }

    // The four bytes of the field the row names, as the last call sent them.
    Bytes field_bytes(const Field& f) {
        if (f.kind == Field::kExtWord) {
            const auto cs = ext.commands();
            if (cs.empty() || cs.back().words.size() < f.at + 2) return {};
            const auto& w = cs.back().words;
            return cat({le(w[f.at], 2), le(w[f.at + 1], 2)});
        }
        if (f.kind == Field::kFifoRecord) {
            EXPECT_EQ(tob_conti_send_list_fifo(kConn, 0), 0);
        }
        const auto rs = ctl.sim.requests_for(f.cmd);
        if (rs.size() <= f.nth) return {};
        const auto p = rs[f.nth].payload();
        if (p.size() < f.at + 4) return {};
        return Bytes(p.begin() + f.at, p.begin() + f.at + 4);
    }

    mh::sim::ExtensionModel ext{ctl.sim};
};

}  // namespace MH_TEST_UNIT
}  // namespace
namespace {
namespace MH_TEST_UNIT {  // this file's own, also in a unity build

TEST_F(FloatFieldFit, BeyondTheF32RangeGives2AndNothingIsSentTheLargestF32Travels) {
    // Arrays with the value under test in their first place, the rest benign.
    double a[2] = {};
    double b[2] = {0.5, 0.5};
    const auto first = [&a](double x) {
        a[0] = x;
        a[1] = -2.0;
        return a;
    };
    // A rectangle's first side along x: its first corner is the target moved onto the x axis.
    const double kAlongX[] = {10.0, 0.0};
    const auto line_queued = [] { ASSERT_EQ(tob_conti_line_unit_fifo(kConn, 0, 2, kAxes, kPos, 1), 0); };

    // clang-format off
    const std::vector<Row> rows = {
        // The f32 profile forms, a list in the float8 form, the one-byte list actions.
        {"axis profile, f32 form", Connection::kOlder, [](double x) { return tob_set_profile_unit(kConn, 0, 1, 10, x, 0.1, 1); }, command(390, 18)},
        {"axis acceleration profile, f32 form", Connection::kOlder, [](double x) { return tob_set_profile_unit_acc(kConn, 0, 1, 10, x, 100, 1); }, command(392, 18)},
        {"vector profile, f32 form", Connection::kOlder, [](double x) { return tob_set_vector_profile_unit(kConn, 0, 1, 10, x, 0.1, 1); }, command(394, 18)},
        {"home profile, f32 form", Connection::kOlder, [](double x) { return tob_set_home_profile_unit(kConn, 0, 1, 10, x, 0.1); }, command(371, 18)},
        {"change speed, the speed", Connection::kOlder, [](double x) { return tob_change_speed_unit(kConn, kMovingAxis, x, 0.1); }, command(kParamWrite, 10)},
        {"change speed, the time", Connection::kOlder, [](double x) { return tob_change_speed_unit(kConn, kMovingAxis, 50, x); }, command(kParamWrite, 14)},
        {"list rectangle, a corner asked before the first room read", Connection::kOlder, [&](double x) { return tob_conti_rectangle_move_unit(kConn, 0, 2, kAxes, first(x), kAlongX, 2, 0, 1, 0); }, command(174, 22)},
        {"list line, float8", Connection::kOlder, [&](double x) { return tob_conti_line_unit(kConn, 0, 2, kAxes, first(x), 1, 0); }, command(174, 22)},
        {"list centre arc, a target", Connection::kOlder, [&](double x) { return tob_conti_arc_move_center_unit(kConn, 0, 2, kAxes, first(x), b, 1, 0, 1, 0); }, command(175, 36)},
        {"list centre arc, the centre", Connection::kOlder, [&](double x) { return tob_conti_arc_move_center_unit(kConn, 0, 2, kAxes, kPos, first(x), 1, 0, 1, 0); }, command(175, 44)},
        {"list radius arc", Connection::kOlder, [](double x) { return tob_conti_arc_move_radius_unit(kConn, 0, 2, kAxes, kPos, x, 1, 0, 1, 0); }, command(175, 24)},
        {"list 3-point arc, the middle", Connection::kOlder, [&](double x) { return tob_conti_arc_move_3points_unit(kConn, 0, 2, kAxes, kPos, first(x), 0, 1, 0); }, command(175, 44)},
        {"list angle arc, the centre", Connection::kOlder, [&](double x) { return tob_conti_arc_move_angle_unit(kConn, 0, 2, kAxes, first(x), 90, kPos, 1, 0); }, command(175, 44)},
        {"list point move, f32", Connection::kOlder, [](double x) { return tob_conti_pmove_unit(kConn, 0, 2, x, 0, 0, 0); }, command(182, 16)},
        {"list gear move, f32", Connection::kOlder, [](double x) { return tob_conti_gear_unit(kConn, 0, 2, x, 0, 0); }, command(245, 16)},
        {"list IO action, one byte", Connection::kOlder, [](double x) { return tob_conti_delay_outbit_to_start(kConn, 0, 1, 1, x, 1, 0.5); }, command(172, 20)},
        {"list PWM action, one byte", Connection::kOlder, [](double x) { return tob_conti_delay_pwm_to_start(kConn, 0, 1, 1, x, 1, 0.5); }, command(159, 20)},
        {"list PWM output", Connection::kOlder, [](double x) { return tob_conti_set_pwm_output(kConn, 0, 1, x, 1000); }, command(176, 12)},
        {"list PWM follow speed", Connection::kOlder, [](double x) { return tob_conti_set_pwm_follow_speed(kConn, 0, 1, 3, 10, x, 0.25); }, command(178, 12)},
        // f32 parameters.
        {"equivalent", Connection::kNewer, [](double x) { return tob_set_equiv(kConn, 0, x); }, command(kParamWrite, 10)},
        {"backlash", Connection::kNewer, [](double x) { return tob_set_backlash_unit(kConn, 0, x); }, command(kParamWrite, 10)},
        {"pulse and encoder count error", Connection::kNewer, [](double x) { return tob_set_pulse_encoder_count_error_unit(kConn, 0, x); }, command(kParamWrite, 10)},
        {"list override", Connection::kNewer, [](double x) { return tob_conti_set_override(kConn, 0, x); }, command(kParamWrite, 10)},
        {"comparator point", Connection::kNewer, [](double x) { return tob_hcmp_add_point_unit(kConn, 0, x); }, command(kParamWrite, 10)},
        {"comparator linear increment", Connection::kNewer, [](double x) { return tob_hcmp_set_liner_unit(kConn, 0, x, 5); }, command(kParamWrite, 10)},
        {"look-ahead path error, third of four", Connection::kNewer, [](double x) { return tob_conti_set_lookahead_mode(kConn, 0, 1, 10, x, 1.0); }, command(kParamWrite, 10, 2)},
        {"look-ahead acceleration, fourth of four", Connection::kNewer, [](double x) { return tob_conti_set_lookahead_mode(kConn, 0, 1, 10, 0.1, x); }, command(kParamWrite, 10, 3)},
        // f32 fields of single commands.
        {"PWM on duty", Connection::kNewer, [](double x) { return tob_set_pwm_onoff_duty(kConn, 0, x, 0.5); }, command(154, 10)},
        {"PWM off duty", Connection::kNewer, [](double x) { return tob_set_pwm_onoff_duty(kConn, 0, 0.5, x); }, command(154, 14)},
        {"PWM output count, duty", Connection::kNewer, [](double x) { return tob_set_pwm_output_num(kConn, 0, x, 1000, 3); }, command(215, 10)},
        {"PWM output count, frequency", Connection::kNewer, [](double x) { return tob_set_pwm_output_num(kConn, 0, 0.5, x, 3); }, command(215, 14)},
        {"PWM output", Connection::kNewer, [](double x) { return tob_set_pwm_output(kConn, 0, x, 1000); }, command(180, 12)},
        {"PWM follow speed", Connection::kNewer, [](double x) { return tob_set_pwm_follow_speed(kConn, 0, 3, 10, x, 0.25); }, command(178, 12)},
        {"IO PWM output", Connection::kNewer, [](double x) { return tob_set_io_pwmoutput(kConn, 1, x, 0.5, 3); }, command(150, 10)},
        {"2-D comparator error", Connection::kNewer, [](double x) { return tob_hcmp_2d_set_config_unit(kConn, 0, 1, 0, 0, x, 1, 0, 0.5, 0, 10); }, command(526, 14)},
        {"2-D comparator point", Connection::kNewer, [](double x) { return tob_hcmp_2d_add_point_unit(kConn, 0, x, 1.0, 1); }, command(528, 7)},
        {"2-D comparator PWM duty", Connection::kNewer, [](double x) { return tob_hcmp_2d_set_pwmoutput(kConn, 0, 1, x, 1000, 2); }, command(532, 14)},
        {"latch filter", Connection::kNewer, [](double x) { return tob_ltc_set_mode(kConn, 0, 0, 0, x); }, command(400, 9)},
        {"soft latch filter", Connection::kNewer, [](double x) { return tob_softltc_set_mode(kConn, 0, 1, 0, 1, 0, x); }, command(410, 12)},
        {"analog input action", Connection::kNewer, [](double x) { return tob_set_ain_action(kConn, 0, 0, x, 1, 0.5); }, command(350, 12)},
        {"dispensing profile", Connection::kNewer, [&](double x) {
            const double times[2] = {0.1, 0.2};
            const double values_b[5] = {1, 2, 3, 4, 5};
            return tob_glue_set_profile(kConn, 0, 1, 2, first(x), values_b, times);
        }, command(347, 13)},
        {"list IO action, wide", Connection::kNewer, [](double x) { return tob_conti_delay_outbit_to_start(kConn, 0, 1, 1, x, 1, 0.5); }, command(172, 23)},
        {"list PWM action, wide", Connection::kNewer, [](double x) { return tob_conti_delay_pwm_to_start(kConn, 0, 1, 1, x, 1, 0.5); }, command(159, 23)},
        {"bus synchronous move", Connection::kNewer, [&](double x) {
            const uint16_t modes[2] = {0, 0};
            return fexs_syn_move_unit(kConn, 2, kAxes, first(x), modes);
        }, command(113, 9)},
        {"comparator FIFO points", Connection::kNewer, [&](double x) { return tob_hcmp_fifo_add_point_unit(kConn, 0, 2, first(x)); }, command(293, 14)},
        {"comparator FIFO table, before its room query", Connection::kNewer, [&](double x) { return tob_hcmp_fifo_add_table(kConn, 0, 2, first(x)); }, command(293, 14)},
        {"cam table, before its head", Connection::kNewer, [&](double x) { return tob_cam_table_unit(kConn, 0, 1, 2, first(x), kPos, 0); }, command(386, 11)},
        {"leadscrew negative table, before the positive one", Connection::kNewer, [&](double x) { return tob_set_leadscrew_comp_config_unit(kConn, 0, 2, 0, 10, kPos, first(x)); }, command(458, 26)},
        // Host FIFO records (nothing is queued), and what the FIFO would flush first.
        {"FIFO line", Connection::kFifo, [&](double x) { return tob_conti_line_unit_fifo(kConn, 0, 2, kAxes, first(x), 1); }, fifo_record(9)},
        {"FIFO IO action", Connection::kFifo, [](double x) { return tob_conti_add_io_action(kConn, 0, 1, 1, x, 6, 0, 0, 0.5); }, fifo_record(3)},
        {"FIFO vector profile", Connection::kFifo, [](double x) { return tob_set_vector_profile_unit_fifo(kConn, 0, 1, 10, x, 0.1, 1, 0); }, fifo_record(15)},
        {"arc after a queued line, before the flush", Connection::kFifo, [](double x) { return tob_conti_arc_move_radius_unit(kConn, 0, 2, kAxes, kPos, x, 1, 0, 1, 0); }, command(175, 24), line_queued},
        {"list point move after a queued line, before the flush", Connection::kFifo, [](double x) { return tob_conti_pmove_unit(kConn, 0, 2, x, 0, 0, 0); }, command(182, 16), line_queued},
        // Extension axes: f32 registers, refused before the gate reads the done register.
        {"extension equivalent", Connection::kExt, [](double x) { return tob_set_equiv(kConn, 4, x); }, ext_word(2)},
        {"extension profile", Connection::kExt, [](double x) { return tob_set_profile_unit(kConn, 4, 1, 10, x, 0.1, 1); }, ext_word(6)},
        {"extension S profile", Connection::kExt, [](double x) { return tob_set_s_profile(kConn, 4, 0, x); }, ext_word(2)},
        {"extension home profile", Connection::kExt, [](double x) { return tob_set_home_profile_unit(kConn, 4, 1, 10, x, 0.1); }, ext_word(6)},
        {"extension point move", Connection::kExt, [](double x) { return tob_pmove_unit(kConn, 4, x, 0); }, ext_word(2)},
        {"extension soft limit", Connection::kExt, [](double x) { return tob_set_softlimit_unit(kConn, 4, 1, 0, 0, -1, x); }, ext_word(7)},
        {"extension position", Connection::kExt, [](double x) { return tob_set_position_unit(kConn, 4, x); }, ext_word(2)},
        {"extension backlash", Connection::kExt, [](double x) { return tob_set_backlash_unit(kConn, 4, x); }, ext_word(2)},
    };
    // clang-format on

    const Bytes flt_max = {0xFF, 0xFF, 0x7F, 0x7F};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        open_for(row.setup);
        if (row.prepare) row.prepare();
        // Beyond the f32 range, or not finite at all: refused alike.
        for (double x : {1e300, -1e300, 3.5e38, std::numeric_limits<double>::quiet_NaN(),
                         std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity()}) {
            SCOPED_TRACE(x);
            ctl.sim.clear_requests();
            EXPECT_EQ(row.call(x), 2);
            EXPECT_TRUE(trace(ctl.sim).empty());
            EXPECT_TRUE(ext.commands().empty());
        }
        // Nothing was queued: a flush sends only what the row prepared.
        if (row.setup == Connection::kFifo && !row.prepare) {
            ASSERT_EQ(tob_conti_send_list_fifo(kConn, 0), 0);
            EXPECT_TRUE(requests(ctl.sim).empty());
        }
        ASSERT_EQ(row.call(FLT_MAX), 0);
        EXPECT_EQ(field_bytes(row.field), flt_max);
    }
}

}  // namespace MH_TEST_UNIT
}  // namespace
