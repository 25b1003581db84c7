// Replies of the axis homing, signal, protection and speed readers laid out by hand from the
// command tables (reply data from byte 10), every field a distinct non-zero value, read through
// the exports: what the caller receives, and the request each reader sends.
#include <bit>
#include <cmath>
#include <limits>

#include "road_fixture.h"

namespace roadtest {
namespace {
namespace MH_TEST_UNIT {  // this file's own, also in a unity build
namespace {

using mh::sim::ControllerProfile;
using mh::sim::Reply;
namespace personas = mh::sim::personas;

Bytes f32le(float v) { return le(std::bit_cast<uint32_t>(v), 4); }
Bytes words(std::initializer_list<uint16_t> ws) {
    Bytes out;
    for (uint16_t w : ws) out = cat({out, le(w, 2)});
    return out;
}

ControllerProfile levels(int32_t level) {
    ControllerProfile p = personas::standalone();
    p.persona.feature_levels.fill(level);
    return p;
}

class AxisReplies : public RoadTest {
protected:
    void reopen(const ControllerProfile& p) {
        if (info().m_byConnectType != 0) tob_board_close(kConn);
        open(p);
    }
};

TEST_F(AxisReplies, HomingReaders) {
    reopen(levels(0x1001));

    // 372, f64 form: u32 count, then Low_Vel, High_Vel, Tacc, Tdec.
    ctl.sim.script(372, Reply::ok(cat({le(8, 4), f64le(12.5), f64le(3e9), f64le(-0.125), f64le(7.75)})));
    double v[4] = {};
    ASSERT_EQ(tob_get_home_profile_unit(kConn, 3, &v[0], &v[1], &v[2], &v[3]), 0);
    EXPECT_EQ(last_args(ctl.sim, 372), (Bytes{0x03}));
    EXPECT_EQ(v[0], 12.5);
    EXPECT_EQ(v[1], 3e9);
    EXPECT_EQ(v[2], -0.125);
    EXPECT_EQ(v[3], 7.75);

    // 374: u8 enable, f64 position.
    ctl.sim.script(374, Reply::ok(cat({{0x06}, f64le(-123456.789)})));
    uint16_t enable = 0;
    double position = 0;
    ASSERT_EQ(tob_get_home_position_unit(kConn, 2, &enable, &position), 0);
    EXPECT_EQ(enable, 6);
    EXPECT_EQ(position, -123456.789);

    // 443: data byte 0 not read, 1 enable, 2 f64 deviation.
    ctl.sim.script(443, Reply::ok(cat({{0x99, 0x07}, f64le(-12.625)})));
    ASSERT_EQ(tob_get_el_ret_deviation_unit(kConn, 3, &enable, &position), 0);
    EXPECT_EQ(last_args(ctl.sim, 443), cat({{0x03}, Bytes(9, 0)}));
    EXPECT_EQ(enable, 7);
    EXPECT_EQ(position, -12.625);

    // 553 and 643: u16 words in order.
    ctl.sim.script(553, Reply::ok(words({0x0101, 0x0202, 0x0303, 0x0404})));
    uint16_t m[6] = {};
    ASSERT_EQ(tob_get_ez_map_input(kConn, 0x0105, &m[0], &m[1], &m[2], &m[3]), 0);
    EXPECT_EQ(last_args(ctl.sim, 553), le(0x0105, 2));
    EXPECT_EQ((std::vector<uint16_t>(m, m + 4)), (std::vector<uint16_t>{0x0101, 0x0202, 0x0303, 0x0404}));
    ctl.sim.script(643, Reply::ok(words({0x1111, 0x2222, 0x3333, 0x4444, 0x5555, 0x6666})));
    ASSERT_EQ(tob_get_home_finish_map(kConn, 1, &m[0], &m[1], &m[2], &m[3], &m[4], &m[5]), 0);
    EXPECT_EQ((std::vector<uint16_t>(m, m + 6)),
              (std::vector<uint16_t>{0x1111, 0x2222, 0x3333, 0x4444, 0x5555, 0x6666}));

    // 370: the result byte.
    ctl.sim.script(370, Reply::ok({0xA5}));
    uint16_t state = 0;
    ASSERT_EQ(tob_get_home_result(kConn, 1, &state), 0);
    EXPECT_EQ(state, 0xA5);

    // 1026: the i64 unscaled from level 0x1001, delivered as its low 32 bits.
    int32_t extra = 0;
    ctl.sim.script(1026, Reply::ok(le(0xFFFFFFFFFFFFFFF9ull, 8)));
    ASSERT_EQ(tob_get_extra_encoder(kConn, 1, &extra), 0);
    EXPECT_EQ(extra, -7);
    // Below the level: divided by 1000, truncated toward zero.
    info().m_nExtraEncoderLevel = 0;
    ctl.sim.script(1026, Reply::ok(le(static_cast<uint64_t>(int64_t{-1234567891}), 8)));
    ASSERT_EQ(tob_get_extra_encoder(kConn, 1, &extra), 0);
    EXPECT_EQ(extra, -1234567);
    ctl.sim.script(1026, Reply::ok(le(uint64_t{2147483647999}, 8)));  // above i32 before the division
    ASSERT_EQ(tob_get_extra_encoder(kConn, 1, &extra), 0);
    EXPECT_EQ(extra, 2147483647);

    // 372, f32 form below the profile level: four floats widened.
    info().m_nProfileLevel = 0x1000;
    ctl.sim.script(372, Reply::ok(cat({le(4, 4), f32le(0.1f), f32le(-2.5f), f32le(1e10f), f32le(3.25f)})));
    ASSERT_EQ(tob_get_home_profile_unit(kConn, 1, &v[0], &v[1], &v[2], &v[3]), 0);
    EXPECT_EQ(v[0], static_cast<double>(0.1f));
    EXPECT_EQ(v[1], -2.5);
    EXPECT_EQ(v[2], static_cast<double>(1e10f));
    EXPECT_EQ(v[3], 3.25);
}

TEST_F(AxisReplies, SignalAndProtectionReaders) {
    reopen(levels(0x1001));

    // 621: u16 enable, f64 inp_error, f64 inp_time_s.
    ctl.sim.script(621, Reply::ok(cat({le(0x0102, 2), f64le(0.0625), f64le(-1.5)})));
    uint16_t enable = 0;
    double a = 0, b = 0;
    ASSERT_EQ(tob_get_sinp_param_unit(kConn, 0x0304, &enable, &a, &b), 0);
    EXPECT_EQ(last_args(ctl.sim, 621), le(0x0304, 2));
    EXPECT_EQ(enable, 0x0102);
    EXPECT_EQ(a, 0.0625);
    EXPECT_EQ(b, -1.5);

    // 623: f64 err_band, u16 set_cycle.
    ctl.sim.script(623, Reply::ok(cat({f64le(-2.75), le(0xBEEF, 2)})));
    uint16_t cycle = 0;
    ASSERT_EQ(tob_get_axis_err_band_unit(kConn, 2, &a, &cycle), 0);
    EXPECT_EQ(a, -2.75);
    EXPECT_EQ(cycle, 0xBEEF);

    // 259: data bytes 0-1 not read, 2-3 the state (returned), 4 and 12 two f64.
    ctl.sim.script(259, Reply::ok(cat({{0x77, 0x77}, le(0x0203, 2), f64le(-0.5), f64le(6e9)})));
    EXPECT_EQ(tob_check_pulse_encoder_count_error_unit(kConn, 0x0105, &a, &b), 0x0203);
    EXPECT_EQ(last_args(ctl.sim, 259), cat({Bytes(4, 0), le(0x0105, 2), Bytes(18, 0)}));
    EXPECT_EQ(a, -0.5);
    EXPECT_EQ(b, 6e9);
    // A failure N is 10000 + N.
    ctl.sim.script(259, Reply::status(31));
    EXPECT_EQ(tob_check_pulse_encoder_count_error_unit(kConn, 1, &a, &b), 10031);

    // 264: bytes 0 and 1.
    ctl.sim.script(264, Reply::ok({0xC1, 0xC2}));
    uint16_t mode = 0, action = 0;
    ASSERT_EQ(tob_get_encoder_count_error_action_config(kConn, &mode, &action), 0);
    EXPECT_EQ(last_args(ctl.sim, 264), Bytes(6, 0));
    EXPECT_EQ(mode, 0xC1);
    EXPECT_EQ(action, 0xC2);

    // 435: data 0 axis, 1 and 2 the settings, 3 the f64.
    ctl.sim.script(435, Reply::ok(cat({{0xC3, 0x05, 0x06}, f64le(-45.5)})));
    uint16_t axis = 0, follow = 0, dir = 0;
    ASSERT_EQ(tob_get_tangent_follow_param(kConn, 2, &axis, &follow, &dir, &a), 0);
    EXPECT_EQ(last_args(ctl.sim, 435), cat({{0x02}, Bytes(11, 0)}));
    EXPECT_EQ(axis, 0xC3);
    EXPECT_EQ(follow, 5);
    EXPECT_EQ(dir, 6);
    EXPECT_EQ(a, -45.5);

    // 805: u32 count, then {i32 enable, f64 Modulo_Vel}; enable delivered as 16 bits.
    ctl.sim.script(805, Reply::ok(cat({le(3, 4), le(0x00010009, 4), f64le(360.25)})));
    ASSERT_EQ(tob_get_modulo_profile(kConn, 0x0102, &enable, &a), 0);
    EXPECT_EQ(last_args(ctl.sim, 805), le(0x0102, 4));
    EXPECT_EQ(enable, 9);
    EXPECT_EQ(a, 360.25);
    // A count above 3: 2, the outputs kept.
    ctl.sim.script(805, Reply::ok(cat({le(4, 4), Bytes(16, 1)})));
    EXPECT_EQ(tob_get_modulo_profile(kConn, 1, &enable, &a), 2);
    EXPECT_EQ(a, 360.25);

    // 489 and 490: one f64.
    ctl.sim.script(489, Reply::ok(f64le(-9876543210.5)));
    ASSERT_EQ(tob_get_position_ex_unit(kConn, 3, &a), 0);
    EXPECT_EQ(last_args(ctl.sim, 489), le(3, 2));
    EXPECT_EQ(a, -9876543210.5);
    ctl.sim.script(490, Reply::ok(f64le(4.0625)));
    ASSERT_EQ(tob_get_encoder_ex_unit(kConn, 3, &a), 0);
    EXPECT_EQ(a, 4.0625);
}

TEST_F(AxisReplies, SpeedReaders) {
    reopen(levels(0x1001));

    // 391, f64 form: count, then Min_Vel, Max_Vel, Tacc, Tdec, Stop_Vel.
    ctl.sim.script(391, Reply::ok(cat({le(10, 4), f64le(1.5), f64le(5e9), f64le(0.25), f64le(0.375), f64le(-2.0)})));
    double p[5] = {};
    ASSERT_EQ(tob_get_profile_unit(kConn, 1, &p[0], &p[1], &p[2], &p[3], &p[4]), 0);
    EXPECT_EQ(last_args(ctl.sim, 391), (Bytes{1}));
    EXPECT_EQ((std::vector<double>(p, p + 5)), (std::vector<double>{1.5, 5e9, 0.25, 0.375, -2.0}));

    // 801: count below 7, then three f64 in six words; fewer words are delivered with zeros for
    // the rest.
    ctl.sim.script(801, Reply::ok(cat({le(6, 4), f64le(100.5), f64le(-3.25), f64le(0.0078125)})));
    double l[3] = {};
    ASSERT_EQ(tob_get_profile_limit_unit(kConn, 2, &l[0], &l[1], &l[2]), 0);
    EXPECT_EQ(last_args(ctl.sim, 801), (Bytes{2}));
    EXPECT_EQ((std::vector<double>(l, l + 3)), (std::vector<double>{100.5, -3.25, 0.0078125}));
    ctl.sim.script(803, Reply::ok(cat({le(2, 4), f64le(42.5)})));
    EXPECT_EQ(tob_get_vector_profile_limit_unit(kConn, 0, &l[0], &l[1], &l[2]), 0);
    EXPECT_EQ((std::vector<double>(l, l + 3)), (std::vector<double>{42.5, 0, 0}));
    ctl.sim.script(801, Reply::ok(cat({le(7, 4), Bytes(28, 1)})));
    EXPECT_EQ(tob_get_profile_limit_unit(kConn, 2, &l[0], &l[1], &l[2]), 2);
    EXPECT_EQ(l[0], 42.5);

    // 56: the vector speed f64.
    ctl.sim.script(56, Reply::ok(f64le(-17.5)));
    double speed = 0;
    ASSERT_EQ(tob_read_vector_speed_unit(kConn, 1, &speed), 0);
    EXPECT_EQ(speed, -17.5);

    // 18: an f32 per axis off the type gate.
    ctl.sim.script(18, Reply::ok(f32le(-3.5f)));
    ASSERT_EQ(tob_read_current_speed_unit(kConn, 2, &speed), 0);
    EXPECT_EQ(last_args(ctl.sim, 18), (Bytes{2}));
    EXPECT_EQ(speed, -3.5);

    // On the type gate: unsigned thousandths (a negative word reads above 4 million).
    info().m_nTypeId = 0x1253;
    ctl.sim.script(18, Reply::ok(le(0xFFFFFC18, 4)));
    ASSERT_EQ(tob_read_current_speed_unit(kConn, 2, &speed), 0);
    EXPECT_EQ(speed, 4294966.296);
    ctl.sim.script(18, Reply::ok(le(1500, 4)));
    ASSERT_EQ(tob_read_current_speed_unit(kConn, 2, &speed), 0);
    EXPECT_EQ(speed, 1.5);

    // 397: the acceleration form of a coordinate system, f64 from level 0x1001.
    ctl.sim.script(397, Reply::ok(cat({le(10, 4), f64le(0.5), f64le(250.0), f64le(1e4), f64le(2e4), f64le(0.25)})));
    ASSERT_EQ(tob_get_vector_profile_unit_acc(kConn, 2, &p[0], &p[1], &p[2], &p[3], &p[4]), 0);
    EXPECT_EQ(last_args(ctl.sim, 397), (Bytes{2}));
    EXPECT_EQ((std::vector<double>(p, p + 5)), (std::vector<double>{0.5, 250.0, 1e4, 2e4, 0.25}));

    // Look-ahead: 119 the low byte, 120 a signed 32-bit count, 121 and 96 f32.
    ctl.sim.clear_requests();
    ctl.sim.script(1, Reply::ok(le(0x0A0B0C01, 4)));
    ctl.sim.script(1, Reply::ok(le(0xFFFFFFF6, 4)));
    ctl.sim.script(1, Reply::ok(f32le(0.015625f)));
    ctl.sim.script(1, Reply::ok(f32le(-2500.5f)));
    uint16_t enable = 0;
    int32_t segments = 0;
    double path_error = 0, lookahead_acc = 0;
    ASSERT_EQ(tob_conti_get_lookahead_mode(kConn, 1, &enable, &segments, &path_error, &lookahead_acc), 0);
    EXPECT_EQ(enable, 1);
    EXPECT_EQ(segments, -10);
    EXPECT_EQ(path_error, 0.015625);
    EXPECT_EQ(lookahead_acc, -2500.5);
    std::vector<uint16_t> ids;
    for (const auto& r : ctl.sim.requests_for(1)) ids.push_back(le16(r.args(), 0));
    EXPECT_EQ(ids, (std::vector<uint16_t>{119, 120, 121, 96}));
    // 450: the low byte.
    ctl.sim.script(1, Reply::ok(le(0xFFFFFF02, 4)));
    ASSERT_EQ(tob_get_vector_profile_limit_by_axis(kConn, 1, &enable), 0);
    EXPECT_EQ(enable, 2);

    // The older float form answered 17: the parameters, unsigned thousandths.
    info().m_nTypeId = 0x955;
    info().m_nProfileLevel = 0;
    ctl.sim.script(391, Reply::status(17));
    ctl.sim.script(1, Reply::ok(le(0xFFFFFFFE, 4)));  // 45: Min_Vel
    ctl.sim.script(1, Reply::ok(le(2500, 4)));        // 5: Max_Vel
    ctl.sim.script(1, Reply::ok(le(125, 4)));         // 3: Tacc in ms
    ctl.sim.script(1, Reply::status(31));             // 4: Tdec unread
    ctl.sim.script(1, Reply::ok(le(1, 4)));           // 62: Stop_Vel
    ASSERT_EQ(tob_get_profile_unit(kConn, 1, &p[0], &p[1], &p[2], &p[3], &p[4]), 0);
    EXPECT_EQ((std::vector<double>(p, p + 5)), (std::vector<double>{4294967.294, 2.5, 0.125, 4294967.295, 0.001}));
}

}  // namespace
}  // namespace MH_TEST_UNIT
}  // namespace
}  // namespace roadtest
