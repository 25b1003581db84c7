// Analog, PWM, laser and dispensing exports against the simulated controller: request bytes of
// the conversions, both DA reply sizes, the counted PWM replies, and the PWM elements of a list
// in the narrow and wide forms and through the pack buffer.
#include <bit>
#include <cmath>
#include <functional>

#include "road_fixture.h"

namespace {
namespace MH_TEST_UNIT {  // this file's own, also in a unity build

using namespace roadtest;
using mh::sim::ListElement;
using mh::sim::Reply;

}  // namespace MH_TEST_UNIT
}  // namespace
namespace {
namespace MH_TEST_UNIT {  // this file's own, also in a unity build

Bytes u16(uint16_t v) { return le(v, 2); }
Bytes f32(float v) { return le(std::bit_cast<uint32_t>(v), 4); }

class AnalogPwmTest : public RoadTest {
protected:
    void SetUp() override {
        RoadTest::SetUp();
        open();
    }
};

}  // namespace MH_TEST_UNIT
}  // namespace
namespace {
namespace MH_TEST_UNIT {  // this file's own, also in a unity build

TEST_F(AnalogPwmTest, DaOutputInThousandthsAndBothReplySizes) {
    ASSERT_EQ(tob_set_da_output(kConn, 1, -2.5), 0);
    EXPECT_EQ(last_args(ctl.sim, 515), cat({u16(1), u16(0xF63C), u16(0xFFFF)}));
    EXPECT_EQ(ctl.outputs.da_millivolts(1), -2500);
    ASSERT_EQ(tob_set_da_output(kConn, 2, 10.0004), 0);
    EXPECT_EQ(ctl.outputs.da_millivolts(2), 10000);
    ctl.sim.clear_requests();
    EXPECT_EQ(tob_set_da_output(kConn, 2, NAN), 2);
    EXPECT_EQ(tob_set_da_output(kConn, 2, 3e6), 2);
    EXPECT_TRUE(trace(ctl.sim).empty());

    double v = 0;
    ASSERT_EQ(tob_get_da_output(kConn, 1, &v), 0);  // i32 then the channel
    EXPECT_EQ(v, -2.5);
    EXPECT_EQ(last_args(ctl.sim, 516), u16(1));
    ctl.outputs.set_da_reply_u16(true);  // one unsigned word and the channel
    ASSERT_EQ(tob_get_da_output(kConn, 1, &v), 0);
    EXPECT_EQ(v, 63.036);
    ctl.sim.script(516, Reply::status(17));
    EXPECT_EQ(tob_get_da_output(kConn, 1, &v), 17);
    EXPECT_EQ(v, 0.0);  // a failed read reads 0 volts
    // Laid out by hand: two words read the first unsigned; more read an i32, low word first.
    ctl.sim.script(516, Reply::ok(cat({u16(0xFFFF), u16(0x0102)})));
    ASSERT_EQ(tob_get_da_output(kConn, 1, &v), 0);
    EXPECT_EQ(v, 65.535);
    ctl.sim.script(516, Reply::ok(cat({u16(0x0001), u16(0x8000), u16(0x0102)})));
    ASSERT_EQ(tob_get_da_output(kConn, 1, &v), 0);
    EXPECT_EQ(v, -2147483.647);
}

TEST_F(AnalogPwmTest, RepliesWithoutEveryValueAreShort) {
    // Replies laid out by hand for the DA read (516), the PWM state (218) and the laser (249):
    // one that does not carry both values gives 18 (the DA read then hands back 0 volts, the
    // others store nothing); one longer than the call reads is taken by its first words.
    const ReplyCase cases[] = {
        {"DA: no word", 516, {}, 18},
        {"DA: one word", 516, u16(0x1234), 18},
        {"DA: nine words, an i32 first", 516, cat({u16(0x3039), u16(0), u16(1), Bytes(12, 0x77)}), 0},
        {"state: no word", 218, {}, 18},
        {"state: one word", 218, u16(0x0101), 18},
        {"state: three words", 218, cat({u16(0x0201), u16(0x00C8), u16(0xBEEF)}), 0},
        {"laser: one value", 249, cat({le(1, 4), le(1, 4)}), 18},
        {"laser: two values", 249, cat({le(2, 4), le(1, 4), le(0x10064, 4)}), 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ctl.sim.script(c.cmd, Reply::ok(c.data));
        if (c.cmd == 516) {
            double v = 9;
            EXPECT_EQ(tob_get_da_output(kConn, 1, &v), c.status);
            EXPECT_EQ(v, c.status == 0 ? 12.345 : 0.0);
        } else if (c.cmd == 218) {
            uint16_t state = 9, level = 9, num = 9;
            EXPECT_EQ(tob_get_pwm_output_state(kConn, 3, &state, &level, &num), c.status);
            EXPECT_EQ(state, c.status == 0 ? 2 : 9);
            EXPECT_EQ(level, c.status == 0 ? 1 : 9);
            EXPECT_EQ(num, c.status == 0 ? 200 : 9);
        } else {
            uint16_t enable = 9, width = 9;
            EXPECT_EQ(tob_laser_get_output(kConn, &enable, &width), c.status);
            EXPECT_EQ(enable, c.status == 0 ? 1 : 9);
            EXPECT_EQ(width, c.status == 0 ? 100 : 9);
        }
    }
}

TEST_F(AnalogPwmTest, AnalogInputsAndActions) {
    ctl.outputs.set_ain(3, -1234);
    EXPECT_EQ(tob_get_ain(kConn, 3), -1.234);
    double value = 9;
    ASSERT_EQ(tob_get_ain_extern(kConn, 3, &value), 0);
    EXPECT_EQ(value, -1.234);
    ctl.sim.script(349, Reply::status(24));
    EXPECT_EQ(tob_get_ain_extern(kConn, 3, &value), 24);
    EXPECT_EQ(value, 0.0);  // a failed read reads 0 volts

    ASSERT_EQ(tob_set_ain_action(kConn, 2, 1, 4.5, 3, 0.25), 0);
    EXPECT_EQ(last_args(ctl.sim, 350), cat({Bytes(4, 0), {2, 1}, f32(4.5f), {3}, f32(0.25f)}));
    uint16_t mode = 0, action = 0;
    double volts = 0, para = 0;
    ASSERT_EQ(tob_get_ain_action(kConn, 2, &mode, &volts, &action, &para), 0);
    EXPECT_EQ(mode, 1);
    EXPECT_EQ(volts, 4.5);
    EXPECT_EQ(action, 3);
    EXPECT_EQ(para, 0.25);

    ctl.outputs.set_ain_state(1, 5);
    EXPECT_EQ(tob_get_ain_state(kConn, 1), 5);
    ASSERT_EQ(tob_set_ain_state(kConn, 7), 0);
    EXPECT_EQ(ctl.outputs.ain_state_set(), 7);
    // A bad connection number: the value readers give 0 and log the refusal in mode 0.
    DebugCapture log;
    EXPECT_EQ(tob_get_ain(255, 3), 0.0);
    EXPECT_EQ(tob_get_ain_state(300, 1), 0);
    EXPECT_EQ(log.calls(),
              (std::vector<std::string>{"tob_get_ain:ConnectNo:255,channel:3,Value:0.000000,return:9\r\n",
                                        "tob_get_ain_state:ConnectNo:300,channel:1,state:0,return:9\r\n"}));
}

TEST_F(AnalogPwmTest, LaserAndDispensingRoundTrip) {
    ASSERT_EQ(tob_laser_set_output(kConn, 1, 300), 0);
    EXPECT_EQ(last_args(ctl.sim, 248), cat({le(1, 4), le(300, 4)}));
    uint16_t enable = 0, width = 0;
    ASSERT_EQ(tob_laser_get_output(kConn, &enable, &width), 0);
    EXPECT_EQ(enable, 1);
    EXPECT_EQ(width, 300);
    {
        // A refused read keeps the outputs, and its line shows the values the caller kept.
        DebugCapture log;
        ctl.sim.script(249, Reply::status(86));
        enable = 3;
        width = 4;
        EXPECT_EQ(tob_laser_get_output(kConn, &enable, &width), 86);
        EXPECT_EQ(enable, 3);
        EXPECT_EQ(width, 4);
        EXPECT_EQ(log.calls(),
                  (std::vector<std::string>{"tob_laser_get_output:ConnectNo:5,Enable:3,Width:4,return:86\r\n"}));
    }

    const double a[3] = {1.5, 2.5, 3.5}, b[5] = {0.5, 1, 2, 4, 8}, t[2] = {0.0255, 1.5};
    ASSERT_EQ(tob_glue_set_profile(kConn, 2, 1, 3, a, b, t), 0);
    EXPECT_EQ(last_args(ctl.sim, 347).size(), 47u);
    uint16_t s1 = 0, s2 = 0;
    double ra[3] = {}, rb[5] = {}, rt[2] = {};
    ASSERT_EQ(tob_glue_get_profile(kConn, 2, &s1, &s2, ra, rb, rt), 0);
    EXPECT_EQ(s1, 1);
    EXPECT_EQ(s2, 3);
    EXPECT_EQ(ra[2], 3.5);
    EXPECT_EQ(rb[4], 8);
    EXPECT_DOUBLE_EQ(rt[0], 0.025);  // whole milliseconds
    EXPECT_EQ(rt[1], 1.5);
    const double bad_t[2] = {0, 1e10};
    EXPECT_EQ(tob_glue_set_profile(kConn, 2, 1, 3, a, b, bad_t), 2);
    EXPECT_EQ(tob_glue_set_profile(kConn, 2, 1, 3, a, nullptr, t), 2);
}

TEST_F(AnalogPwmTest, PwmSettingsAndReaders) {
    ASSERT_EQ(tob_set_pwm_output(kConn, 1, 0.25, 1000.0004), 0);
    EXPECT_EQ(ctl.outputs.pwm(0, 1).frequency_milli, 1000000u);
    double duty = 0, fre = 0;
    ASSERT_EQ(tob_get_pwm_output(kConn, 1, &duty, &fre), 0);
    EXPECT_EQ(duty, 0.25);
    EXPECT_EQ(fre, 1000.0);

    // Enable: a byte parameter; a controller that refuses it reads 255 and the call succeeds.
    EXPECT_EQ(tob_set_pwm_enable(kConn, 2, 0x101), 2);
    ASSERT_EQ(tob_set_pwm_enable(kConn, 2, 1), 0);
    uint16_t enable = 0;
    ASSERT_EQ(tob_get_pwm_enable(kConn, 2, &enable), 0);
    EXPECT_EQ(enable, 1);
    ctl.sim.script(1, Reply::status(17));
    EXPECT_EQ(tob_get_pwm_enable(kConn, 2, &enable), 0);
    EXPECT_EQ(enable, 255);

    ASSERT_EQ(tob_set_pwm_output_num(kConn, 3, 0.5, 200, 7), 0);
    EXPECT_EQ(last_args(ctl.sim, 215), cat({u16(3), u16(7), f32(0.5f), f32(200.0f)}));
    ASSERT_EQ(tob_force_pwm_output_level(kConn, 3, 1), 0);
    uint16_t state = 0, level = 0, num = 0;
    ASSERT_EQ(tob_get_pwm_output_state(kConn, 3, &state, &level, &num), 0);
    EXPECT_EQ(state, 1);
    EXPECT_EQ(level, 1);
    EXPECT_EQ(num, 7);

    ASSERT_EQ(tob_set_pwm_follow_speed(kConn, 1, 4, 100, 5.0, 0.25), 0);
    EXPECT_EQ(last_args(ctl.sim, 178), cat({Bytes(4, 0), {255, 1}, f32(0.25f), le(5000, 4), {4}, le(100000, 4)}));
    uint16_t mode = 0;
    double vel = 0, max_value = 0, out_value = 0;
    ASSERT_EQ(tob_get_pwm_follow_speed(kConn, 1, &mode, &vel, &max_value, &out_value), 0);
    EXPECT_EQ(mode, 4);
    EXPECT_EQ(vel, 100);
    EXPECT_EQ(max_value, 5);
    EXPECT_EQ(out_value, 0.25);

    ASSERT_EQ(tob_set_io_pwmoutput(kConn, 9, 0.001, 0.5, 3), 0);
    EXPECT_EQ(last_args(ctl.sim, 150), cat({le(9, 4), f32(0.001f), f32(0.5f), le(3, 4)}));
    EXPECT_TRUE(ctl.outputs.pulse_train(9).active);
    ASSERT_EQ(tob_clear_io_pwmoutput(kConn, 9), 0);
    EXPECT_FALSE(ctl.outputs.pulse_train(9).active);

    ASSERT_EQ(tob_set_pwm_fix_high_width(kConn, 1, 1, 0.0025), 0);
    uint16_t on = 0;
    double width = 0;
    ASSERT_EQ(tob_get_pwm_fix_high_width(kConn, 1, &on, &width), 0);
    EXPECT_EQ(on, 1);
    EXPECT_EQ(width, 0.0025);
    ctl.sim.clear_requests();
    EXPECT_EQ(tob_get_pwm_fix_high_width(kConn, 1, nullptr, &width), 2);
    EXPECT_TRUE(trace(ctl.sim).empty());
    ctl.sim.script(641, Reply::ok(Bytes(10, 0)));
    EXPECT_EQ(tob_get_pwm_fix_high_width(kConn, 1, &on, &width), 100);
}

// A value the list does not carry (a count of 0 or 1) reads 0 with status 0; a list short of
// what it announces, too many values or a refused read give their status with both outputs 0.
TEST_F(AnalogPwmTest, CountedPwmRepliesFillWhatTheyLackWithZero) {
    struct Case {
        const char* name;
        Reply reply;
        uint16_t status;
        uint16_t crd, on_off;
    } cases[] = {
        {"two values", Reply::ok(cat({le(2, 4), le(3, 4), le(1, 4)})), 0, 3, 1},
        {"one value", Reply::ok(cat({le(1, 4), le(7, 4)})), 0, 7, 0},
        {"no value", Reply::ok(le(0, 4)), 0, 0, 0},
        {"a count of two, one value", Reply::ok(cat({le(2, 4), le(3, 4)})), 18, 0, 0},
        {"no count", Reply::ok(), 18, 0, 0},
        {"three values", Reply::ok(cat({le(3, 4), le(3, 4), le(1, 4), le(1, 4)})), 2, 0, 0},
        {"refused", Reply::status(17), 17, 0, 0},
        {"refused 88", Reply::status(88), 88, 0, 0},
        {"count cut", Reply::ok(Bytes{2, 0}), 18, 0, 0},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        ctl.sim.script(153, c.reply);
        uint16_t crd = 9, on_off = 9;
        EXPECT_EQ(tob_get_pwm_follow_onoff(kConn, 2, &crd, &on_off), c.status);
        EXPECT_EQ(last_args(ctl.sim, 153), le(2, 4));
        EXPECT_EQ(crd, c.crd);
        EXPECT_EQ(on_off, c.on_off);
    }
    ASSERT_EQ(tob_set_pwm_onoff_duty(kConn, 1, 0.25, 0.75), 0);
    double on = 0, off = 0;
    ASSERT_EQ(tob_get_pwm_onoff_duty(kConn, 1, &on, &off), 0);
    EXPECT_EQ(on, 0.25);
    EXPECT_EQ(off, 0.75);
    ctl.sim.script(155, Reply::ok(cat({le(1, 4), f32(0.5f)})));
    EXPECT_EQ(tob_get_pwm_onoff_duty(kConn, 1, &on, &off), 0);
    EXPECT_EQ(on, 0.5);
    EXPECT_EQ(off, 0.0);
    // No duty carried, or a failed read: both duties 0.
    const struct {
        Reply reply;
        uint16_t status;
    } lacking[] = {{Reply::ok(le(0, 4)), 0}, {Reply::status(17), 17}, {Reply::ok(Bytes{2, 0}), 18}};
    for (const auto& l : lacking) {
        SCOPED_TRACE(l.status);
        ctl.sim.script(155, l.reply);
        on = 3.5;
        off = 4.5;
        EXPECT_EQ(tob_get_pwm_onoff_duty(kConn, 1, &on, &off), l.status);
        EXPECT_EQ(on, 0.0);
        EXPECT_EQ(off, 0.0);
    }
}

TEST_F(AnalogPwmTest, ListPwmElementsNarrowWideAndPacked) {
    const uint16_t axes[2] = {0, 1};
    ASSERT_EQ(tob_conti_open_list(kConn, 1, 2, axes), 0);

    // The table level decides the form of the action.
    info().m_nTableLevel = 0x1001;
    ASSERT_EQ(tob_conti_ahead_pwm_to_stop(kConn, 1, 2, 1, 0.5, 1, 0.0105), 0);
    EXPECT_EQ(last_args(ctl.sim, 159), cat({{1, 3}, Bytes(4, 0), le(2, 4), {1}, u16(0), le(10, 4), f32(0.5f)}));
    info().m_nTableLevel = 0;
    ASSERT_EQ(tob_conti_delay_pwm_to_start(kConn, 1, 2, 0, 0.25, 1, 0), 0);
    EXPECT_EQ(last_args(ctl.sim, 159).size(), 18u);
    ASSERT_EQ(tob_conti_write_pwm(kConn, 1, 3, 1, 0.002), 0);
    ASSERT_EQ(tob_conti_set_pwm_output(kConn, 1, 4, 0.5, 2000), 0);
    const auto list = ctl.lists.elements(1);
    ASSERT_EQ(list.size(), 4u);
    EXPECT_EQ(list[0].kind, ListElement::Kind::kPwmAction);
    EXPECT_EQ(list[0].code, 3);
    EXPECT_EQ(list[0].time_ms, 10);
    EXPECT_EQ(list[1].code, 1);
    EXPECT_EQ(list[1].value, 0.25);
    EXPECT_EQ(list[2].code, 6);
    EXPECT_EQ(list[2].bitno, 3u);
    EXPECT_EQ(list[2].value, 0.0);
    EXPECT_EQ(list[3].kind, ListElement::Kind::kPwmOutput);
    EXPECT_EQ(list[3].s, 2000);

    // Refusals: Crd 16 (logged), a mode of 2 (not logged), nothing sent.
    DebugCapture log;
    mh::link::g_nCtrlLogMode = 1;
    ctl.sim.clear_requests();
    EXPECT_EQ(tob_conti_write_pwm(kConn, 16, 3, 1, 0), 2);
    EXPECT_EQ(log.calls().size(), 1u);
    EXPECT_EQ(tob_conti_ahead_pwm_to_stop(kConn, 1, 2, 1, 0.5, 2, 0), 2);
    EXPECT_EQ(tob_conti_delay_pwm_to_start(kConn, 1, 2, 1, 0.5, 2, 0), 2);
    EXPECT_EQ(log.calls().size(), 1u);
    EXPECT_TRUE(trace(ctl.sim).empty());
    mh::link::g_nCtrlLogMode = mh::link::kCtrlLogFailures;

    // Pack mode: entries in the pack buffer, one batch when it is switched off.
    ASSERT_EQ(tob_conti_pack_on(kConn), 0);
    EXPECT_EQ(tob_conti_set_pwm_output(kConn, 1, 4, 0.5, 2000), 0);
    EXPECT_EQ(tob_conti_set_pwm_follow_speed(kConn, 1, 4, 3, 10, 1, 2), 0);
    EXPECT_EQ(tob_conti_delay_pwm_to_start(kConn, 1, 2, 1, 0.5, 0, 0), 0);
    EXPECT_EQ(tob_conti_ahead_pwm_to_stop(kConn, 1, 2, 1, 0.5, 1, 0), 0);
    EXPECT_EQ(tob_conti_write_pwm(kConn, 1, 2, 1, 0), 0);
    EXPECT_TRUE(trace(ctl.sim).empty());
    ASSERT_EQ(tob_conti_pack_off(kConn), 0);
    const Bytes batch = last_args(ctl.sim, 799);
    ASSERT_GT(batch.size(), 3u);
    std::vector<uint16_t> subs;
    for (size_t at = 3; at + 2 <= batch.size();) {
        const uint16_t sub = le16(batch, at);
        subs.push_back(sub);
        static const std::map<uint16_t, size_t> kSizes = {{273, 18}, {274, 28}, {275, 22}, {277, 22}, {278, 12}};
        at += 4 + kSizes.at(sub);
    }
    EXPECT_EQ(subs, (std::vector<uint16_t>{273, 274, 275, 277, 278}));
}

// Output, input, PWM and channel numbers that travel as one byte: a number beyond it is refused
// with nothing sent, never cut to the number's low byte (300 would switch 44).
TEST_F(AnalogPwmTest, NumbersBeyondTheirByteAreRefused) {
    const uint16_t axes[2] = {0, 1};
    ASSERT_EQ(tob_conti_open_list(kConn, 1, 2, axes), 0);
    info().m_nTableLevel = 0;
    info().m_nIoMapLevel = 0;
    ctl.sim.clear_requests();
    uint16_t u16v = 7;
    double d = 7;
    int32_t i32v = 7;
    struct Case {
        const char* what;
        std::function<uint16_t()> call;
    } cases[] = {
        {"reverse_outbit", [] { return tob_reverse_outbit(kConn, 300, 0.01); }},
        {"set_io_count_value", [] { return tob_set_io_count_value(kConn, 256, 5); }},
        {"get_io_count_value", [&] { return tob_get_io_count_value(kConn, 0x1FF, &i32v); }},
        {"set_io_map_virtual bit", [] { return tob_set_io_map_virtual(kConn, 300, 1, 2, 0.0); }},
        {"set_io_map_virtual narrow index", [] { return tob_set_io_map_virtual(kConn, 3, 1, 300, 0.0); }},
        {"get_io_map_virtual", [&] { return tob_get_io_map_virtual(kConn, 256, &u16v, &u16v, &d); }},
        {"set_pwm_output", [] { return tob_set_pwm_output(kConn, 300, 0.5, 1000); }},
        {"get_pwm_output", [&] { return tob_get_pwm_output(kConn, 256, &d, &d); }},
        {"set_pwm_follow_speed", [] { return tob_set_pwm_follow_speed(kConn, 257, 1, 10, 1, 2); }},
        {"get_pwm_follow_speed", [&] { return tob_get_pwm_follow_speed(kConn, 257, &u16v, &d, &d, &d); }},
        {"set_pwm_fix_high_width", [] { return tob_set_pwm_fix_high_width(kConn, 300, 1, 0.001); }},
        {"get_pwm_fix_high_width", [&] { return tob_get_pwm_fix_high_width(kConn, 300, &u16v, &d); }},
        {"conti_set_pwm_output", [] { return tob_conti_set_pwm_output(kConn, 1, 300, 0.5, 2000); }},
        {"conti_set_pwm_follow_speed", [] { return tob_conti_set_pwm_follow_speed(kConn, 1, 300, 3, 10, 1, 2); }},
        {"conti_get_pwm_follow_speed",
         [&] { return tob_conti_get_pwm_follow_speed(kConn, 1, 300, &u16v, &d, &d, &d); }},
        {"conti_write_pwm narrow", [] { return tob_conti_write_pwm(kConn, 1, 300, 1, 0); }},
        {"conti_delay_pwm_to_start narrow", [] { return tob_conti_delay_pwm_to_start(kConn, 1, 256, 1, 0.5, 0, 0); }},
        {"get_ain_extern", [&] { return tob_get_ain_extern(kConn, 256, &d); }},
        {"set_ain_action", [] { return tob_set_ain_action(kConn, 300, 1, 2.5, 1, 0); }},
        {"get_ain_action", [&] { return tob_get_ain_action(kConn, 300, &u16v, &d, &u16v, &d); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.call(), 2);
    }
    EXPECT_EQ(tob_get_ain(kConn, 300), 0.0);
    EXPECT_EQ(tob_get_ain_state(kConn, 300), 0);
    EXPECT_EQ(tob_read_inbit_virtual(kConn, 300), 0);
    EXPECT_EQ(u16v, 7);
    EXPECT_EQ(i32v, 7);
    EXPECT_TRUE(trace(ctl.sim).empty());
    // The wide forms carry the whole number.
    info().m_nTableLevel = 0x1001;
    ASSERT_EQ(tob_conti_write_pwm(kConn, 1, 300, 1, 0), 0);
    EXPECT_EQ(le16(last_args(ctl.sim, 159), 6), 300);
    // The byte's own top value still goes out.
    ASSERT_EQ(tob_reverse_outbit(kConn, 255, 0.01), 0);
    EXPECT_EQ(last_args(ctl.sim, 136).at(8), 255);
}
}  // namespace MH_TEST_UNIT
}  // namespace
