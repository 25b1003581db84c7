// Two-axis high-speed compare through the card interface: the pulse form's time scale, the unit
// forms per card kind (f32 in 20 bytes, f64 in 28 on the platform), the PWM store read back, the
// state read with null outputs, refusals of non-finite values.
#include <cmath>
#include <string>
#include <vector>

#include "compare_fixture.h"
#include "support/wire_bytes.h"

namespace mh::test {
namespace {
namespace MH_TEST_UNIT {  // this file's own, also in a unity build

using sim::CardAnswer;

// The steps build on one another: the readers here are given no scripted reply, so they answer
// from what the setters before them wrote. Moving a getter ahead of its setter would break the
// expected values.
TEST_F(CompareFront, TwoAxisPulseFormAndTimeScale) {
    ASSERT_EQ(kar_hcmp_2d_set_enable(kCard, 1, 1), 0);
    uint16_t enable = 0;
    ASSERT_EQ(kar_hcmp_2d_get_enable(kCard, 1, &enable), 0);
    EXPECT_EQ(enable, 1);
    ASSERT_EQ(kar_hcmp_2d_set_config(kCard, 1, 2, 0, 1, 1, 1, 10, 1, 3, 4, 0.5, 6, 7, 8), 0);
    // The call's time of 3 goes out as 240, a factor of 80, as a 32-bit word at offset 28. The
    // reader divides by the same factor, which is why time comes back as 3 further down.
    EXPECT_EQ(field<int32_t>(sent(526).at(0), 28), 240);
    uint16_t mode = 0, p1 = 0, p4 = 0, p5 = 0;
    int32_t error = 0, time = 0, p3 = 0;
    double p2 = 0;
    // Outputs passed as null are skipped and the others are still filled, so a caller may ask for
    // just the fields it wants.
    ASSERT_EQ(kar_hcmp_2d_get_config(kCard, 1, &mode, nullptr, nullptr, nullptr, nullptr, &error, nullptr, &time, &p1,
                                     &p2, &p3, &p4, &p5),
              0);
    EXPECT_EQ(time, 3);
    EXPECT_EQ(error, 10);
    EXPECT_DOUBLE_EQ(p2, 0.5);
    // A NaN in the one floating-point argument, p2, is refused with 2.
    EXPECT_EQ(kar_hcmp_2d_set_config(kCard, 1, 2, 0, 1, 1, 1, 10, 1, 3, 4, NAN, 6, 7, 8), 2);
    ASSERT_EQ(kar_hcmp_2d_add_point(kCard, 1, 100, -100), 0);
    int32_t remained = 0, x = 0;
    // The state follows from the single point queued above: one point remaining, and its x of 100
    // as the current one.
    ASSERT_EQ(kar_hcmp_2d_get_current_state(kCard, 1, &remained, &x, nullptr, nullptr, nullptr), 0);
    EXPECT_EQ(remained, 1);
    EXPECT_EQ(x, 100);
    ASSERT_EQ(kar_hcmp_2d_clear_points(kCard, 1), 0);
    ASSERT_EQ(kar_hcmp_2d_force_output(kCard, 1, 5), 0);
    // Forcing the output shows up as a parameter write: the value 5 lands in parameter 305 at
    // index 1, the hcmp number.
    EXPECT_EQ(params_.get(305, 1).first, 5u);
    EXPECT_EQ(kar_hcmp_2d_force_output(16, 1, 5), 9);
}

TEST_F(CompareFront, TwoAxisUnitFormsPerCardKind) {
    // The card kind decides both the command number and the number width, so it must be set before
    // the first unit call. The first half runs as a newer card, the second as the platform.
    newer();
    ASSERT_EQ(kar_hcmp_2d_add_point_unit(kCard, 2, 1.5, -0.25, 9), 0);
    // hcmp sits in the byte at 6, the two coordinates are f32 at 8 and 12, and the output bits
    // follow at 16. Both 1.5 and -0.25 are exact in f32, so the bytes can be compared whole.
    EXPECT_EQ(sent(528).at(0), std::vector<uint8_t>(Packet(20, 528).u8(6, 2).f32(8, 1.5f).f32(12, -0.25f).u16(16, 9)));
    EXPECT_EQ(kar_hcmp_2d_add_point_unit(kCard, 2, 1e39, 0, 9), 2);  // no f32 holds it
    ASSERT_EQ(kar_hcmp_2d_set_config_unit(kCard, 2, 1, 0, 1, 0.01, 1, 1, 0.02, 1, 5), 0);
    uint16_t mode = 0;
    double xe = 0;
    int32_t time = 0;
    ASSERT_EQ(
        kar_hcmp_2d_get_config_unit(kCard, 2, &mode, nullptr, nullptr, &xe, nullptr, nullptr, nullptr, nullptr, &time),
        0);
    EXPECT_EQ(mode, 1);
    // The error went through an f32 on its way to the card and back, so 0.01 returns as the
    // nearest f32 widened to double. Comparing with plain 0.01 would fail here.
    EXPECT_DOUBLE_EQ(xe, static_cast<double>(0.01f));
    // Unlike the pulse form, the unit form's time returns as given.
    EXPECT_EQ(time, 5);
    int32_t remained = 0, runned = -1;
    double x = 0;
    uint16_t outbit = 0;
    ASSERT_EQ(kar_hcmp_2d_get_current_state_unit(kCard, 2, &remained, &x, nullptr, &runned, nullptr, &outbit), 0);
    // One point, although two were offered: the refused 1e39 never reached the queue.
    EXPECT_EQ(remained, 1);
    // The point was added at 1.5, but the state reply carries whole numbers, so the fraction is
    // gone.
    EXPECT_DOUBLE_EQ(x, 1);  // integers off the platform
    EXPECT_EQ(outbit, 9);
    // The scripted reply has status 6 and no data. With every output null the call must still send
    // its request and hand that status back, not fail on the empty body.
    firmware().script_once(529, CardAnswer{6, {}});
    EXPECT_EQ(kar_hcmp_2d_get_current_state_unit(kCard, 2, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr), 6);
    ASSERT_EQ(kar_hcmp_2d_set_pwmoutput(kCard, 2, 1, 0.25, 2000, 60000), 0);
    // This command carries hcmp as a 32-bit word at 8, not as the byte at 6 that the point command
    // uses. The 60000 is above the signed 16-bit limit of 32767 and must arrive as positive 60000,
    // without sign extension.
    EXPECT_EQ(
        sent(532).at(0),
        std::vector<uint8_t>(Packet(28, 532).i32(8, 2).i32(12, 1).f32(16, 0.25f).f32(20, 2000.0f).i32(24, 60000)));
    uint16_t pwm_enable = 0, number = 0;
    double duty = 0, freq = 0;
    ASSERT_EQ(kar_hcmp_2d_get_pwmoutput(kCard, 2, &pwm_enable, &duty, &freq, &number), 0);
    EXPECT_EQ(pwm_enable, 1);
    EXPECT_DOUBLE_EQ(freq, 2000);

    platform();
    // Drops the requests of the newer-card half, so that what is checked next was sent by the
    // platform half.
    firmware().clear_requests();
    ASSERT_EQ(kar_hcmp_2d_add_point_unit(kCard, 2, 1.5, -0.25, 9), 0);
    // The same point now goes as command 475 with f64 coordinates at 8 and 16, which moves the
    // output bits from 16 to 24 and the length from 20 to 28.
    EXPECT_EQ(sent(475).at(0), std::vector<uint8_t>(Packet(28, 475).u8(6, 2).f64(8, 1.5).f64(16, -0.25).u16(24, 9)));
    ASSERT_EQ(kar_hcmp_2d_set_config_unit(kCard, 2, 1, 0, 1, 0.01, 1, 1, 0.02, 1, 5), 0);
    ASSERT_EQ(
        kar_hcmp_2d_get_config_unit(kCard, 2, &mode, nullptr, nullptr, &xe, nullptr, nullptr, nullptr, nullptr, &time),
        0);
    // With f64 on the wire 0.01 survives unchanged, in contrast to the f32 result above.
    EXPECT_DOUBLE_EQ(xe, 0.01);
    ASSERT_EQ(kar_hcmp_2d_get_current_state_unit(kCard, 2, &remained, &x, nullptr, nullptr, nullptr, &outbit), 0);
    EXPECT_DOUBLE_EQ(x, 1.5);
    ASSERT_EQ(kar_hcmp_2d_set_pwmoutput(kCard, 2, 1, 0.25, 2000, 7), 0);
    ASSERT_EQ(kar_hcmp_2d_get_pwmoutput(kCard, 2, &pwm_enable, &duty, &freq, &number), 0);
    EXPECT_DOUBLE_EQ(duty, 0.25);
    EXPECT_EQ(number, 7);
    // A NaN duty is refused with 2, as NaN is in the pulse form's setup.
    EXPECT_EQ(kar_hcmp_2d_set_pwmoutput(kCard, 2, 1, NAN, 2000, 7), 2);
}

// Off the platform 529 and 533 answer the counted form: u32 count at 12, 32-bit words from 16
// (six for the state, four for the PWM output); a count above that gives 2, and a count below it
// 18 (every field is read), both leaving the outputs. Replies laid out by hand.
TEST_F(CompareFront, TwoAxisCountedRepliesOffThePlatform) {
    newer();
    // Each row pairs a reply with the status and the outputs expected after it. In the failing
    // rows the expected outputs are the starting values, -9 and 9, meaning untouched.
    struct StateCase {
        const char* name;
        std::vector<uint8_t> reply;
        uint16_t status;
        int32_t remained;
        double x, y;
        int32_t runned;
        uint16_t state, outbit;
    };
    // Word order is remained, x, y, runned, state, outbit. 70000 shows that remained keeps more
    // than 16 bits, while state and outbit keep the low 16: 0x00120034 gives 0x0034 and -2 gives
    // 0xFFFE. The lowest int is written as a subtraction because 2147483648 does not fit an int.
    // The four-word row still carries six words, so its 18 comes from the count and not from a
    // short reply.
    const StateCase states[] = {
        {"six words", Data().u32(6).i32(70000).i32(-2147483647 - 1).i32(2147483647).i32(-5).i32(0x00120034).i32(-2), 0,
         70000, -2147483648.0, 2147483647.0, -5, 0x0034, 0xFFFE},
        {"four words counted", Data().u32(4).i32(11).i32(-22).i32(33).i32(44).i32(55).i32(66), 18, -9, -9, -9, -9, 9,
         9},
        {"count above six", Data().u32(7).i32(11).i32(-22).i32(33).i32(44).i32(55).i32(66).i32(77), 2, -9, -9, -9, -9,
         9, 9},
    };
    for (const StateCase& k : states) {
        SCOPED_TRACE(k.name);
        firmware().clear_requests();
        firmware().script_once(529, CardAnswer{0, k.reply});
        // The starting values differ from the scripted words, so an output written before the
        // count was checked would show.
        int32_t remained = -9, runned = -9;
        double x = -9, y = -9;
        uint16_t state = 9, outbit = 9;
        EXPECT_EQ(kar_hcmp_2d_get_current_state_unit(kCard, 3, &remained, &x, &y, &runned, &state, &outbit), k.status);
        // The request is 8 bytes with hcmp in the byte at 6, and it goes out even when the reply
        // is then refused.
        EXPECT_EQ(sent(529).at(0), std::vector<uint8_t>(Packet(8, 529).u8(6, 3)));
        EXPECT_EQ(remained, k.remained);
        EXPECT_EQ(x, k.x);
        EXPECT_EQ(y, k.y);
        EXPECT_EQ(runned, k.runned);
        EXPECT_EQ(state, k.state);
        EXPECT_EQ(outbit, k.outbit);
    }

    struct PwmCase {
        const char* name;
        std::vector<uint8_t> reply;
        uint16_t status;
        uint16_t enable;
        double duty, freq;
        uint16_t number;
    };
    // Word order is enable, duty, freq, number. The 16-bit outputs take the low half of their
    // words: 0x00050001 gives 1, and 70000 gives 70000 - 65536 = 4464. 1.5e9 is exact in f32,
    // whereas 0.1 is not and is expected as the widened f32. A count of three fails like a count
    // of two, because the fourth word, number, is read as well.
    const PwmCase pwms[] = {
        {"four words", Data().u32(4).i32(0x00050001).f32(0.1f).f32(1.5e9f).i32(70000), 0, 1, double{0.1f}, 1.5e9,
         static_cast<uint16_t>(70000)},
        {"two words counted", Data().u32(2).i32(3).f32(0.75f).f32(250.0f).i32(8), 18, 9, -9, -9, 9},
        {"three words counted", Data().u32(3).i32(3).f32(0.75f).f32(250.0f).i32(8), 18, 9, -9, -9, 9},
        {"count above four", Data().u32(5).i32(3).f32(0.75f).f32(250.0f).i32(8).i32(9), 2, 9, -9, -9, 9},
    };
    for (const PwmCase& k : pwms) {
        SCOPED_TRACE(k.name);
        firmware().clear_requests();
        firmware().script_once(533, CardAnswer{0, k.reply});
        uint16_t enable = 9, number = 9;
        double duty = -9, freq = -9;
        EXPECT_EQ(kar_hcmp_2d_get_pwmoutput(kCard, 4, &enable, &duty, &freq, &number), k.status);
        EXPECT_EQ(sent(533).at(0), std::vector<uint8_t>(Packet(8, 533).u8(6, 4)));
        EXPECT_EQ(enable, k.enable);
        EXPECT_EQ(duty, k.duty);
        EXPECT_EQ(freq, k.freq);
        EXPECT_EQ(number, k.number);
    }
}

// A card number above 15 is answered at once with 9 and without a line by every form, also the
// pulse forms that leave the test to their back-end: none presets its status.
TEST_F(CompareFront, TwoAxisBadCardNumber) {
    uint16_t u = 0;
    int32_t i = 0;
    double d = 0;
    // 16 is the first number out of range; 255 and 65535 stand for values far beyond it. Several
    // outputs of one getter share a variable, since the values are not looked at afterwards.
    expect_bad_card_lines({
        {"set enable", [] { return kar_hcmp_2d_set_enable(16, 1, 1); }, false},
        {"get enable", [&] { return kar_hcmp_2d_get_enable(16, 1, &u); }, false},
        {"set config", [] { return kar_hcmp_2d_set_config(16, 1, 2, 0, 1, 1, 1, 10, 1, 3, 4, 0.5, 6, 7, 8); }, false},
        {"get config",
         [&] { return kar_hcmp_2d_get_config(16, 1, &u, &u, &u, &u, &u, &i, &u, &i, &u, &d, &i, &u, &u); }, false},
        {"add point", [] { return kar_hcmp_2d_add_point(16, 1, 100, -100); }, false},
        {"get state", [&] { return kar_hcmp_2d_get_current_state(16, 1, &i, &i, &i, &i, &u); }, false},
        {"clear", [] { return kar_hcmp_2d_clear_points(65535, 1); }, false},
        {"force output", [] { return kar_hcmp_2d_force_output(16, 1, 5); }, false},
        {"set config, units", [] { return kar_hcmp_2d_set_config_unit(16, 2, 1, 0, 1, 0.01, 1, 1, 0.02, 1, 5); },
         false},
        {"get config, units", [&] { return kar_hcmp_2d_get_config_unit(16, 2, &u, &u, &u, &d, &u, &u, &d, &u, &i); },
         false},
        {"add point, units", [] { return kar_hcmp_2d_add_point_unit(16, 2, 1.5, -0.25, 9); }, false},
        {"get state, units", [&] { return kar_hcmp_2d_get_current_state_unit(16, 2, &i, &d, &d, &i, &u, &u); }, false},
        {"set PWM", [] { return kar_hcmp_2d_set_pwmoutput(255, 2, 1, 0.25, 2000, 7); }, false},
        {"get PWM", [&] { return kar_hcmp_2d_get_pwmoutput(16, 2, &u, &d, &d, &u); }, false},
    });
}

// The readers' lines name every argument, the outputs with the values they hold after the call.
TEST_F(CompareFront, TwoAxisReaderLinesNameEveryArgument) {
    set_output_enable(OutputEnable::kOne);
    // The fields hold distinct values, so a reader that mixes up two of them prints a wrong line.
    // The offsets at the right mark where a row starts in the reply. The leading 0xEE appears in
    // no expected line: the hcmp printed is the caller's argument.
    firmware().script_once(527, CardAnswer{0, Data()
                                                  // clang-format off
                                                  .u8(0xEE).u8(11).u8(12).u8(13).u8(14).u8(15).u16(0)  // +12
                                                  .i32(-7).u8(16).u8(0).u16(0)                       // +20
                                                  .i32(2400).u8(17).u8(0).u16(0)                     // +28
                                                  .f32(-0.75f).i32(-3).u8(18).u8(0).u16(0xA1A2)});   // +36
    // clang-format on
    uint16_t mode = 0, xa = 0, xs = 0, ya = 0, ys = 0, logic = 0, p1 = 0, p4 = 0, p5 = 0;
    int32_t error = 0, time = 0, p3 = 0;
    double p2 = 0;
    // Whatever was logged before this point is dropped, because the final comparison covers the
    // entire output.
    output_.clear();
    ASSERT_EQ(
        kar_hcmp_2d_get_config(kCard, 2, &mode, &xa, &xs, &ya, &ys, &error, &logic, &time, &p1, &p2, &p3, &p4, &p5), 0);
    // This form has no leading count: the first field is already remained, 4, followed by x, y,
    // runned and state.
    firmware().script_once(529, CardAnswer{0, Data().u16(4).u16(0).i32(-5).i32(6).u16(7).u8(8)});
    int32_t remained = 0, x = 0, y = 0, runned = 0;
    uint16_t state = 0;
    ASSERT_EQ(kar_hcmp_2d_get_current_state(kCard, 1, &remained, &x, &y, &runned, &state), 0);
    // From here commands 527 and 529 are answered in the newer card's layouts, so the replies
    // scripted below differ in shape from those above under the same numbers.
    newer();
    // The errors are f32 at 16 and 24, with zero bytes filling the gaps that keep them on
    // multiples of four. The time of -9 is printed as it stands, without the division by 80.
    firmware().script_once(527, CardAnswer{0, Data()
                                                  // clang-format off
                                                  .u8(0xEE).u8(21).u8(22).u8(23).f32(-0.5f)  // +12
                                                  .u8(24).u8(25).u16(0).f32(0.25f)           // +20
                                                  .u8(26).u8(0).u16(0).i32(-9)});            // +28
    // clang-format on
    double xe = 0, ye = 0;
    ASSERT_EQ(kar_hcmp_2d_get_config_unit(kCard, 3, &mode, &xa, &xs, &xe, &ya, &ys, &ye, &logic, &time), 0);
    // The count of six comes first and is not printed; the six words after it fill the outputs in
    // order.
    firmware().script_once(529, CardAnswer{0, Data().u32(6).i32(31).i32(-32).i32(33).i32(34).i32(35).i32(36)});
    double xd = 0, yd = 0;
    uint16_t outbit = 0;
    ASSERT_EQ(kar_hcmp_2d_get_current_state_unit(kCard, 4, &remained, &xd, &yd, &runned, &state, &outbit), 0);
    // The values are those after conversion: the pulse time 2400 / 80 = 30, and p5 as unsigned
    // 0xA1A2 = 41378. The unit form's points come from integer words but are doubles to the
    // caller, hence -32.000000.
    const std::vector<std::string> expected = {
        "Dll_Source\\KAR,L:#,kar_hcmp_2d_get_config:CardNo:0,hcmp:2,cmp_mode:11,x_axis:12,x_cmp_source:13,y_axis:14,"
        "y_cmp_source:15,error:-7,cmp_logic:16,time:30,p1:17,p2:-0.750000,p3:-3,p4:18,p5:41378,return:0\r\n",
        "Dll_Source\\KAR,L:#,kar_hcmp_2d_get_current_state:CardNo:0,hcmp:1,remained_points:4,x_current_point:-5,"
        "y_current_point:6,runned_points:7,current_state:8,return:0\r\n",
        "Dll_Source\\KAR,L:#,kar_hcmp_2d_get_config_unit:CardNo:0,hcmp:3,cmp_mode:21,x_axis:22,x_cmp_source:23,"
        "x_cmp_error:-0.500000,y_axis:24,y_cmp_source:25,y_cmp_error:0.250000,cmp_logic:26,time:-9,return:0\r\n",
        "Dll_Source\\KAR,L:#,kar_hcmp_2d_get_current_state_unit:CardNo:0,hcmp:4,remained_points:31,"
        "x_current_point:-32.000000,y_current_point:33.000000,runned_points:34,current_state:35,current_outbit:36,"
        "return:0\r\n",
    };
    // Comparing the whole list also fixes the order of the lines and that one line is written per
    // call.
    EXPECT_EQ(output_.normalised(), expected);
}

}  // namespace MH_TEST_UNIT
}  // namespace
}  // namespace mh::test
