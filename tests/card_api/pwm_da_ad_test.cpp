// The PWM, DA and AD exports against started persona cards: the DA words of both command sets,
// AD volts, the on/off duty forms, follow tables and curves set and read back, their capacities,
// misbehaving replies, the AD monitor and the node DA requests.
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <string>

#include "card_models/io_fixture.h"
#include "support/debug_capture.h"
#include "support/wire_bytes.h"

namespace mh::test {
namespace {
namespace MH_TEST_UNIT {  // this file's own, also in a unity build
namespace {

using Bytes = std::vector<uint8_t>;
using sim::CardAnswer;

using mh::test::at;

// Exercises each export from both ends: the arguments and status the caller sees, and the request
// or stored setting the simulated card holds. A test starts a card of one command set, calls a
// setter, reads back through the matching getter and often compares raw packet bytes. Replies the
// model would not give by itself are queued with script_once and used up by the next request of
// that command. Recurring statuses are 2 for a refused argument, 9 for card number 16, 3 for a
// scripted card failure passed on, 18 for a reply too short for its count and 100 for a count
// above the table's room.
class PwmDaAd : public PersonaIoTest {
protected:
    // False starts a card of the older command set, true one of the newer. It has to run before
    // the first export call of a test, and the returned reference is how the test reaches the
    // model, the firmware script and the recorded requests.
    sim::SimPersonaCard& start(bool newer) { return start_set(newer); }
};

// The older set keeps the output as a word in parameter 141, while the newer one sends command 515
// with a signed count of thousandths of a volt, so the two halves check different places.
TEST_F(PwmDaAd, DaWordsOfBothCommandSets) {
    {
        sim::SimPersonaCard& c = start(false);
        EXPECT_EQ(kar_set_da_output(0, 0, 5.0), 0);
        EXPECT_EQ(c.model().params().get(141, 0).first, 0x1800u);
        // The word is the same for 5.0 and -5.0, so the sign is not kept on this set: the read
        // further down gives 5.0 although -5.0 was set last.
        EXPECT_EQ(kar_set_da_output(0, 0, -5.0), 0);
        EXPECT_EQ(c.model().params().get(141, 0).first, 0x1800u);
        // Both calls are refused with 2, one for 10.01 V and one for channel 3. Neither changes
        // the stored output, as the read after them still gives 5.0.
        EXPECT_EQ(kar_set_da_output(0, 1, 10.01), 2);
        EXPECT_EQ(kar_set_da_output(0, 3, 1.0), 2);
        double v = 0;
        EXPECT_EQ(kar_get_da_output(0, 0, &v), 0);
        EXPECT_DOUBLE_EQ(v, 5.0);
        // The fixture is torn down and set up by hand so that the second half gets a fresh card of
        // the other set. The enclosing block ends here, which keeps the reference to the first
        // card from being used afterwards.
        TearDown();
        SetUp();
    }
    sim::SimPersonaCard& c = start(true);
    EXPECT_EQ(kar_set_da_output(0, 0, -2.5), 0);
    const Bytes r = last(c, 515);
    // The packet is little-endian: length 12, command 0x0203 = 515, then the value from offset 8.
    // Bytes 3C F6 FF FF are 0xFFFFF63C, which is -2500 as a signed word, so -2.5 V went out in
    // thousandths.
    EXPECT_EQ(r, (Bytes{12, 0, 0x03, 0x02, 0, 0, 0, 0, 0x3C, 0xF6, 0xFF, 0xFF}));
    double v = 0;
    EXPECT_EQ(kar_get_da_output(0, 0, &v), 0);
    EXPECT_DOUBLE_EQ(v, -2.5);
    EXPECT_EQ(kar_set_da_output(0, 0, NAN), 2);
    EXPECT_EQ(kar_set_da_output(16, 0, 1.0), 9);
}

// The older set returns raw counts that the host scales, the newer one signed thousandths of a
// volt. Both halves also check that a failed read does not touch the caller's memory.
TEST_F(PwmDaAd, AdVoltsOfBothCommandSets) {
    {
        sim::SimPersonaCard& c = start(false);
        // The expected volts fit (raw - 2047) * 12.5 / 2048: raw 0 gives -12.4939, 2047 gives
        // exactly 0 and 4095 gives 12.5. The range is therefore not symmetric, which is why the
        // lowest value is compared with a tolerance.
        c.model().io().set_ad(0, 0);
        c.model().io().set_ad(1, 2047);
        c.model().io().set_ad(7, 4095);
        double all[8] = {};
        EXPECT_EQ(kar_get_ad_input_all(0, all), 0);
        EXPECT_NEAR(all[0], -12.4939, 1e-4);
        EXPECT_DOUBLE_EQ(all[1], 0.0);
        EXPECT_NEAR(all[7], 12.5, 1e-12);
        double v = 1;
        EXPECT_EQ(kar_get_ad_input(0, 1, &v), 0);
        EXPECT_DOUBLE_EQ(v, 0.0);
        // A failed read leaves the array as it was, and its eight lines show what the array holds.
        for (int i = 0; i < 8; ++i) all[i] = 90.5 + i;
        // Error logging is switched on only now, so the successful reads above add nothing to the
        // capture that the line count below depends on.
        card::g_nDebugLogErrors = 1;
        DebugCapture capture;
        // Queues one answer for command 483 with status 3 and no data; the export must hand back
        // the 3.
        c.firmware().script_once(483, CardAnswer{3, {}});
        EXPECT_EQ(kar_get_ad_input_all(0, all), 3);
        EXPECT_EQ(all[0], 90.5);
        std::vector<std::string> lines;
        // Only lines that start with the log prefix are kept, so other debug output cannot upset
        // the count of eight. The prefilled 90.5 to 97.5 differ per channel, which lets the
        // comparison check the order too.
        for (const std::string& l : capture.normalised())
            if (l.rfind("Dll_Source", 0) == 0) lines.push_back(l);
        ASSERT_EQ(lines.size(), 8u);
        for (int i = 0; i < 8; ++i)
            EXPECT_EQ(lines[i], "Dll_Source\\KAR,L:#,kar_get_ad_input_all:CardNo:0,Vout:" + std::to_string(90.5 + i) +
                                    ",return:3\r\n");
        TearDown();
        SetUp();
    }
    sim::SimPersonaCard& c = start(true);
    // On this set -1250 reads as -1.25 V, a plain division by 1000 without the offset of the older
    // scaling.
    c.model().io().set_ad(2, -1250);
    double v = 0;
    EXPECT_EQ(kar_get_ad_input(0, 2, &v), 0);
    EXPECT_DOUBLE_EQ(v, -1.25);
    c.firmware().script_once(349, CardAnswer{3, {}});
    EXPECT_EQ(kar_get_ad_input(0, 2, &v), 3);
    EXPECT_EQ(v, -1.25);  // a failed read leaves the caller's value
    // The appended inputs have their own command, 905, and the model takes volts directly. 2.5 is
    // exact in a float, so nothing is lost on the way to the double.
    c.model().io().set_ad_append(1, 2.5f);
    EXPECT_EQ(kar_get_ad_input_append(0, 1, &v), 0);
    EXPECT_DOUBLE_EQ(v, 2.5);
    // Length 8, command 0x0389 = 905, and the channel as a 16-bit word at offset 6.
    EXPECT_EQ(last(c, 905), (Bytes{8, 0, 0x89, 0x03, 0, 0, 1, 0}));
}

// Walks through the three ways the duties can travel: parameters on the older set, a 28-byte
// request with two f64, and a 20-byte request with two f32. Which one is used depends on
// m_info[15] and m_info[0] of the card record, so the test changes them between calls.
TEST_F(PwmDaAd, OnOffDutyForms) {
    sim::SimPersonaCard& c = start(false);
    EXPECT_EQ(kar_set_pwm_onoff_duty(0, 2, 0.25, 0.75), 0);  // the older set's parameters
    // No 154 request may exist at this point; that also proves that the one examined below comes
    // from the wide call.
    EXPECT_TRUE(last(c, 154).empty());
    main_card(0).m_info[15] = 0x1001;  // the wide request wins even on an older record
    EXPECT_EQ(kar_set_pwm_onoff_duty(0, 2, 0.1, 0.7), 0);
    Bytes r = last(c, 154);
    // 28 bytes are an 8-byte head, the channel as i32 at 8 and the two f64 duties at 12 and 20.
    EXPECT_EQ(at<uint16_t>(r, 0), 28);
    EXPECT_EQ(at<int32_t>(r, 8), 2);
    EXPECT_EQ(at<double>(r, 12), 0.1);
    EXPECT_EQ(at<double>(r, 20), 0.7);
    double on = 0, off = 0;
    EXPECT_EQ(kar_get_pwm_onoff_duty(0, 2, &on, &off), 0);
    EXPECT_EQ(on, 0.1);  // f64 both ways: no rounding
    EXPECT_EQ(off, 0.7);
    EXPECT_EQ(at<int32_t>(last(c, 155), 8), 2);
    main_card(0).m_info[15] = 0;
    main_card(0).m_info[0] = 1;  // newer record: the narrow request
    // 0.25 and 0.75 are exact in f32, so the narrow form can be compared for equality. 0.1 and 0.7
    // from the wide case would come back rounded.
    EXPECT_EQ(kar_set_pwm_onoff_duty(0, 3, 0.25, 0.75), 0);
    r = last(c, 154);
    // The narrow packet is 20 bytes: the channel at 8, the on duty at 12 and the off duty at 16.
    EXPECT_EQ(at<uint16_t>(r, 0), 20);
    EXPECT_EQ(at<float>(r, 16), 0.75f);
    EXPECT_EQ(kar_get_pwm_onoff_duty(0, 3, &on, &off), 0);
    EXPECT_EQ(on, 0.25);
    EXPECT_EQ(off, 0.75);
    fail(c, 155, 3);
    EXPECT_EQ(kar_get_pwm_onoff_duty(0, 3, &on, &off), 3);

    // Limits of the plain PWM output: channel 12 and a duty of 1.01 are refused, while a duty of
    // exactly 1.0 is still accepted.
    EXPECT_EQ(kar_set_pwm_output(0, 12, 0.5, 1000), 2);
    EXPECT_EQ(kar_set_pwm_output(0, 0, 1.01, 1000), 2);
    EXPECT_EQ(kar_set_pwm_output(0, 0, 1.0, 1000), 0);
    EXPECT_EQ(kar_set_pwm_enable_extern(0, 1, 2), 2);
}

// 155 answers the counted form: u32 count at 12, then the 32-bit words from 16 (four for the
// two f64 duties, two for the two f32 ones). Replies laid out by hand.
TEST_F(PwmDaAd, OnOffDutyRepliesAreCounted) {
    // Each row checks that the count word itself is judged, not just the reply's length. A count
    // below the form's words gives 18 and one above gives 2, and in both cases neither output is
    // written.
    sim::SimPersonaCard& c = start(false);
    struct Case {
        const char* name;
        bool wide;
        std::vector<uint8_t> reply;
        uint16_t status;
        double on, off;  // -9: left as it was
    };
    // The rows with a wrong count still carry enough data for both duties, so only the count can
    // cause the refusal. 0x80000002 is chosen with care: times 4 bytes in 32 bits it wraps to 8,
    // the size of two words, and would pass a check made on the wrapped size.
    const Case cases[] = {
        {"narrow", false, Data().u32(2).f32(0.25f).f32(0.75f), 0, 0.25, 0.75},
        {"narrow, rounding of f32 widened", false, Data().u32(2).f32(0.1f).f32(-0.3f), 0, double{0.1f}, double{-0.3f}},
        {"narrow, one word counted", false, Data().u32(1).f32(0.375f).f32(0.875f), 18, -9, -9},
        {"narrow, count above the room", false, Data().u32(3).f32(0.25f).f32(0.75f).f32(0.5f), 2, -9, -9},
        {"narrow, count far above", false, Data().u32(0x80000002u).f32(0.25f).f32(0.75f), 2, -9, -9},
        {"wide", true, Data().u32(4).f64(0.1).f64(0.7), 0, 0.1, 0.7},
        {"wide, two words counted", true, Data().u32(2).f64(0.625).f64(0.125), 18, -9, -9},
        {"wide, count above the room", true, Data().u32(5).f64(0.1).f64(0.7).u32(7), 2, -9, -9},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        // The record decides how the reply is read, so it has to match the layout of the row's
        // hand-made data: 0x1001 for f64, 0 for f32.
        main_card(0).m_info[15] = k.wide ? 0x1001 : 0;
        main_card(0).m_info[0] = 1;  // not the older back-end's parameters
        c.firmware().clear_requests();
        c.firmware().script_once(155, CardAnswer{0, k.reply});
        // -9 cannot be a duty from any row, so finding it afterwards proves that the export left
        // the variable alone.
        double on = -9, off = -9;
        EXPECT_EQ(kar_get_pwm_onoff_duty(0, 7, &on, &off), k.status);
        EXPECT_EQ(on, k.on);
        EXPECT_EQ(off, k.off);
        // The request is the same 12 bytes for both forms, with channel 7 at offset 8; only the
        // reply differs in width.
        EXPECT_EQ(last(c, 155), Bytes(Packet(12, 155).i32(8, 7)));
    }
    // Null pointers are skipped.
    main_card(0).m_info[15] = 0;
    // m_info[0] is still 1 from the loop and the wide mark has just been cleared, so this f32
    // reply is read by the narrow form.
    c.firmware().script_once(155, CardAnswer{0, Data().u32(2).f32(0.25f).f32(0.75f)});
    double off = 0;
    EXPECT_EQ(kar_get_pwm_onoff_duty(0, 7, nullptr, &off), 0);
    EXPECT_EQ(off, 0.75);
}

// 792 and 836 answer the segment count at 16, then two tables at 20 and 276: 792 the values
// first and the speeds second, 836 the speeds first and the values second. Replies laid out by
// hand.
TEST_F(PwmDaAd, FollowTableRepliesByTheirTables) {
    // The same reply bytes are given to both commands. Since the two tables hold different values,
    // an export that took them in the wrong order would return speeds and values exchanged.
    sim::SimPersonaCard& c = start(true);
    const auto reply = [] {
        Data d;
        // Four words fill packet offsets 12 to 19. Axis and mode have two different bytes each, so
        // a byte swap or a read at the wrong offset shows, and 0x7777 is filler that must not turn
        // up in any output.
        d.u16(0x0A0B).u16(0x0C0D).u16(3).u16(0x7777);
        for (int i = 0; i < 64; ++i) d.f32(static_cast<float>(i + 1) * 0.5f);     // +20
        for (int i = 0; i < 64; ++i) d.f32(static_cast<float>(i + 1) * -100.0f);  // +276
        return std::vector<uint8_t>(d);
    }();
    // Reply data starts at packet offset 12, so 8 bytes of words and two tables of 64 floats make
    // 8 + 256 + 256 = 520.
    ASSERT_EQ(reply.size(), 276u - 12 + 256);
    struct Case {
        const char* name;
        uint16_t command;
        std::vector<uint8_t> request;
        std::function<uint16_t(uint16_t*, uint16_t*, uint16_t*, double*, double*)> call;
        // True when the table at offset 20 holds the speeds and the one at 276 the values.
        bool speeds_first;
    };
    const Case cases[] = {
        {"792", 792, Packet(8, 792).u16(6, 0x0102),
         [](uint16_t* a, uint16_t* m, uint16_t* s, double* vel, double* value) {
             return kar_get_axis_da_follow_speed_extern(0, 0x0102, a, m, s, vel, value);
         },
         false},
        {"836", 836, Packet(10, 836).u16(6, 0x0304).u16(8, 0x0506),
         [](uint16_t* a, uint16_t* m, uint16_t* s, double* vel, double* value) {
             return kar_get_node_da_follow_speed_extern(0, 0x0304, 0x0506, a, m, s, vel, value);
         },
         true},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        c.firmware().clear_requests();
        c.firmware().script_once(k.command, CardAnswer{0, reply});
        uint16_t axis = 0, mode = 0, segment = 0;
        double vel[64], value[64];
        // The -1 marks places the export has not written; both arrays are filled in full because
        // only the first three are expected to change.
        for (int i = 0; i < 64; ++i) vel[i] = value[i] = -1;
        ASSERT_EQ(k.call(&axis, &mode, &segment, vel, value), 0);
        EXPECT_EQ(last(c, k.command), k.request);
        EXPECT_EQ(axis, 0x0A0B);
        EXPECT_EQ(mode, 0x0C0D);
        EXPECT_EQ(segment, 3);
        // The reply counts 3 segments, so three entries come from each table and the fourth must
        // still be the -1 set above, although the reply has data for it.
        const std::vector<double> at20{0.5, 1.0, 1.5, -1}, at276{-100.0, -200.0, -300.0, -1};
        EXPECT_EQ((std::vector<double>(vel, vel + 4)), k.speeds_first ? at20 : at276);
        EXPECT_EQ((std::vector<double>(value, value + 4)), k.speeds_first ? at276 : at20);
    }
}

// Sends tables through the model and reads them back, then tries the limits: 64 segments fit and
// 65 do not, for the caller as well as for a card's answer.
TEST_F(PwmDaAd, FollowTablesComeBackAsSet) {
    sim::SimPersonaCard& c = start(true);
    double vel[64], value[64];
    for (int i = 0; i < 64; ++i) {
        vel[i] = 10.0 * i;
        value[i] = 0.5 * i;
    }
    EXPECT_EQ(kar_set_axis_da_follow_speed_extern(0, 1, 2, 3, 64, vel, value), 0);
    // 528 bytes are 16 of head and two tables of 64 floats, at 16 and 272. Adding 4 addresses the
    // second entry, since the first is 0 in both tables and could not tell them apart. The speeds
    // lead here, whereas the 792 reply has the values first.
    const Bytes req = last(c, 791);
    EXPECT_EQ(req.size(), 528u);
    EXPECT_EQ(at<float>(req, 16 + 4), 10.0f);  // vel first
    EXPECT_EQ(at<float>(req, 272 + 4), 0.5f);  // value second
    double got_vel[64] = {}, got_value[64] = {};
    uint16_t axis = 0, mode = 0, segment = 0;
    EXPECT_EQ(kar_get_axis_da_follow_speed_extern(0, 1, &axis, &mode, &segment, got_vel, got_value), 0);
    EXPECT_EQ(segment, 64);
    EXPECT_EQ(axis, 2);
    EXPECT_DOUBLE_EQ(got_vel[63], 630.0);
    EXPECT_DOUBLE_EQ(got_value[63], 31.5);

    // A short table of 3 through the node pair: the getter must report 3 and not the 64 left in
    // segment by the axis call.
    EXPECT_EQ(kar_set_node_da_follow_speed_extern(0, 5, 1, 2, 3, 3, vel, value), 0);
    EXPECT_EQ(kar_get_node_da_follow_speed_extern(0, 5, 1, &axis, &mode, &segment, got_vel, got_value), 0);
    EXPECT_EQ(segment, 3);
    EXPECT_DOUBLE_EQ(got_vel[2], 20.0);
    EXPECT_DOUBLE_EQ(got_value[2], 1.0);

    c.firmware().clear_requests();
    EXPECT_EQ(kar_set_axis_da_follow_speed_extern(0, 1, 2, 3, 65, vel, value), 2);
    // The NaN sits at index 1, inside the 2 segments passed, so it is the entry that gets the call
    // refused. The array is not used for sending after this.
    vel[1] = NAN;
    EXPECT_EQ(kar_set_axis_da_follow_speed_extern(0, 1, 2, 3, 2, vel, value), 2);
    EXPECT_TRUE(c.firmware().requests().empty());

    // A card answering more segments than a table holds: 100, nothing past 64 written.
    Bytes reply(520, 0);
    // Index 4 is packet offset 16 less the 12 bytes before the reply data.
    reply[4] = 100;  // segment count at reply byte 16
    c.firmware().script_once(792, CardAnswer{0, reply});
    // The reply's tables are all zero, so the -1 turning into 0.0 shows that the last of the 64
    // places is filled even though the call reports an error.
    got_vel[63] = -1;
    // The 100 is a status, not the count handed back: the AD monitor test gets the same 100 for a
    // count of 200.
    EXPECT_EQ(kar_get_axis_da_follow_speed_extern(0, 1, &axis, &mode, &segment, got_vel, got_value), 100);
    EXPECT_EQ(got_vel[63], 0.0);
    // A reply too short for its count: 18.
    c.firmware().script_once(792, CardAnswer{0, Bytes{0, 0, 0, 0, 10, 0, 0, 0}});
    // The count says 10 but the 8 bytes end before the first table, so nothing can be read for it.
    EXPECT_EQ(kar_get_axis_da_follow_speed_extern(0, 1, &axis, &mode, &segment, got_vel, got_value), 18);
}

// Checks the DA and PWM curves against their shared limit of 28 points, first from the caller's
// side and then with a card that answers 29.
TEST_F(PwmDaAd, CurvesOfAtMost28Points) {
    sim::SimPersonaCard& c = start(true);
    KarCtrlPoint pts[29];
    // The first member is vol_value and the second t_ms, so point 27 is 27 at 270 ms. The factor
    // of ten makes exchanged members visible. The array has one point more than allowed, so the
    // refused calls still pass valid memory.
    for (int i = 0; i < 29; ++i) pts[i] = KarCtrlPoint{static_cast<float>(i), static_cast<float>(10 * i)};
    EXPECT_EQ(kar_set_da_curve(0, 1, 2, 3, 28, pts), 0);
    // 20 bytes of head and 8 per point, 244 for a full curve.
    EXPECT_EQ(last(c, 837).size(), 20u + 8 * 28);
    KarCtrlPoint got[28] = {};
    int16_t mode = 0;
    uint16_t n = 0;
    EXPECT_EQ(kar_get_da_curve(0, 1, 2, &mode, &n, got), 0);
    EXPECT_EQ(n, 28);
    EXPECT_EQ(mode, 3);
    EXPECT_EQ(got[27].t_ms, 270.0f);
    c.firmware().clear_requests();
    EXPECT_EQ(kar_set_da_curve(0, 1, 2, 3, 29, pts), 2);
    EXPECT_EQ(kar_set_pwm_curve(0, 1, 2, 0, 3, 0.5f, 29, pts), 2);
    EXPECT_EQ(kar_set_da_curve(0, 1, 2, 3, 1, nullptr), 2);
    EXPECT_TRUE(c.firmware().requests().empty());

    EXPECT_EQ(kar_set_pwm_curve(0, 1, 2, 1, 4, 0.5f, 5, pts), 0);
    uint16_t pmode = 0;
    // Outputs the caller does not want may be null; the others are still filled.
    EXPECT_EQ(kar_get_pwm_curve(0, 1, 2, nullptr, &pmode, nullptr, &n, got), 0);
    EXPECT_EQ(pmode, 4);
    EXPECT_EQ(n, 5);
    EXPECT_EQ(got[4].vol_value, 4.0f);

    // A failing read leaves the caller's points; a count above 28 fills the 28 places and gives
    // 100 with the card's count.
    got[0] = KarCtrlPoint{-7, -7};
    c.firmware().script_once(841, CardAnswer{3, {}});
    EXPECT_EQ(kar_get_pwm_curve(0, 1, 2, nullptr, &pmode, nullptr, &n, got), 3);
    EXPECT_EQ(got[0].vol_value, -7.0f);
    // The reply has room for all 29 points after its 12 leading bytes, so the expected 100 comes
    // from the count and not from a short reply.
    Bytes reply(12 + 8 * 29, 0);
    reply[8] = 29;  // count at reply byte 20
    c.firmware().script_once(841, CardAnswer{0, reply});
    EXPECT_EQ(kar_get_pwm_curve(0, 1, 2, nullptr, &pmode, nullptr, &n, got), 100);
    EXPECT_EQ(n, 29);
    // Point 0 was set to -7 before the failing read; the zero now shows that the points are
    // delivered together with the 100.
    EXPECT_EQ(got[0].vol_value, 0.0f);
}

TEST_F(PwmDaAd, AdMonitor) {
    sim::SimPersonaCard& c = start(true);
    EXPECT_EQ(kar_set_ad_monitor_config(0, 1, 2, 3, 1, -0.5, 4.5), 0);
    uint16_t can = 0, ch = 0, en = 0;
    double down = 0, up = 0;
    EXPECT_EQ(kar_get_ad_monitor_config(0, 1, &can, &ch, &en, &down, &up), 0);
    EXPECT_EQ(can, 2);
    EXPECT_EQ(ch, 3);
    EXPECT_DOUBLE_EQ(down, -0.5);
    EXPECT_DOUBLE_EQ(up, 4.5);
    // Places a finished result for channel 1 in the model: three positions, which the getter must
    // return along with their number.
    c.model().io().set_ad_monitor_result(1, 4, 1.5, {10.0, 20.0, 30.0});
    double ret = 0, pos[153] = {};
    uint16_t num = 0;
    EXPECT_EQ(kar_get_ad_monitor_result(0, 1, &ch, &ret, &num, pos), 0);
    EXPECT_EQ(num, 3);
    EXPECT_DOUBLE_EQ(pos[2], 30.0);
    EXPECT_DOUBLE_EQ(ret, 1.5);
    // Clearing has to empty the card's list, so the next read succeeds with a count of 0 instead
    // of failing.
    EXPECT_EQ(kar_clear_ad_monitor_result(0, 1), 0);
    EXPECT_EQ(kar_get_ad_monitor_result(0, 1, &ch, &ret, &num, pos), 0);
    EXPECT_EQ(num, 0);
    // A count beyond one reply: 100, at most 153 positions copied.
    Bytes reply(12, 0);
    // The number of positions is at reply byte 2. The data is then sized for 153 positions, 12 + 8
    // * 153 = 1236 bytes, which is also the size of the caller's array, so the 200 must not be
    // used as the copy length.
    reply[2] = 200;
    reply.resize(12 + 8 * 153);
    c.firmware().script_once(495, CardAnswer{0, reply});
    EXPECT_EQ(kar_get_ad_monitor_result(0, 1, &ch, &ret, &num, pos), 100);
    // A count of 5 with no positions behind it: the reply ends after 4 bytes and the call gives
    // 18.
    c.firmware().script_once(495, CardAnswer{0, Bytes{0, 0, 5, 0}});
    EXPECT_EQ(kar_get_ad_monitor_result(0, 1, &ch, &ret, &num, pos), 18);
}

// Compares the stored node requests byte by byte. The model files 942 to 945 under the first two
// arguments packed as first << 16 | second, but 946 under the first alone.
TEST_F(PwmDaAd, NodeDaRequests) {
    sim::SimPersonaCard& c = start(true);
    uint16_t t[10], v[10];
    for (uint16_t i = 0; i < 10; ++i) {
        t[i] = static_cast<uint16_t>(100 + i);
        v[i] = static_cast<uint16_t>(200 + i);
    }
    EXPECT_EQ(kar_set_node_da_output(0, 1, 2, 3, t, v), 0);
    const Bytes r = c.model().io().stored(942, 1u << 16 | 2);
    // The table t starts at 12 and v[9] = 209 is at 50, which is 12 + 20 + 18. The tenth entry of
    // v is therefore sent even though the argument before the tables is 3.
    EXPECT_EQ(r.size(), 58u);
    EXPECT_EQ(at<uint16_t>(r, 10), 3);
    EXPECT_EQ(at<uint16_t>(r, 12), 100);
    EXPECT_EQ(at<uint16_t>(r, 50), 209);
    EXPECT_EQ(kar_set_node_DA_configure(0, 1, 2, 3, 4), 0);
    // Command 0x03AF = 943, then the arguments 1, 2, 3, 4 as 16-bit words from offset 6, with the
    // last two bytes zero.
    EXPECT_EQ(c.model().io().stored(943, 1u << 16 | 2), (Bytes{16, 0, 0xAF, 0x03, 0, 0, 1, 0, 2, 0, 3, 0, 4, 0, 0, 0}));
    EXPECT_EQ(kar_set_node_DA_enable(0, 1, 2, 3, 500), 0);
    EXPECT_EQ(at<uint16_t>(c.model().io().stored(944, 1u << 16 | 2), 12), 500);
    EXPECT_EQ(kar_set_node_DA_stop(0, 1, 2, 3), 0);
    EXPECT_EQ(c.model().io().stored(945, 1u << 16 | 2), (Bytes{16, 0, 0xB1, 0x03, 0, 0, 1, 0, 2, 0, 3, 0, 0, 0, 0, 0}));
    EXPECT_EQ(kar_set_node_DA_mode(0, 1, 2, 3, 4, 5, 6), 0);
    const Bytes m = last(c, 946);
    EXPECT_EQ(m, (Bytes{20, 0, 0xB2, 0x03, 0, 0, 1, 0, 2, 0, 3, 0, 4, 0, 5, 0, 6, 0, 0, 0}));
    EXPECT_EQ(c.model().io().stored(946, 1), m);
    // From here the card refuses 942, so the valid call passes on its 3, whereas the null table
    // gives 2 from the argument check.
    fail(c, 942, 3);
    EXPECT_EQ(kar_set_node_da_output(0, 1, 2, 3, t, v), 3);
    EXPECT_EQ(kar_set_node_da_output(0, 1, 2, 3, nullptr, v), 2);
    EXPECT_EQ(kar_set_node_DA_stop(16, 1, 2, 3), 9);
}

TEST_F(PwmDaAd, AccurateIoReadsAMarker) {
    sim::SimPersonaCard& c = start(true);
    EXPECT_EQ(kar_set_accurateIo_enable(0, 1, 1), 0);
    uint16_t en = 0;
    EXPECT_EQ(kar_get_accurateIo_enable(0, 1, &en), 0);
    EXPECT_EQ(en, 1);
    // Unlike the other getters, this one still returns 0 when the parameter read fails. The caller
    // can tell only from the value 0xFFFF, so a plain test for non-zero would take a failure as
    // enabled.
    c.model().params().fail_with(3);
    EXPECT_EQ(kar_get_accurateIo_enable(0, 1, &en), 0);
    EXPECT_EQ(en, 0xFFFF);
}

// Reads each setting back through its getter and pins the packet layouts, whose field order
// differs from the argument order.
TEST_F(PwmDaAd, AxisFollowSettingsComeBackAsSet) {
    sim::SimPersonaCard& c = start(true);
    EXPECT_EQ(kar_set_axis_pwm_follow_speed(0, 1, 4, 2, 300.0, 10.0, 0.9, 0.5, 0.1, 1), 0);
    // 56 bytes are 16 of head and five f64 values. max_value comes at 16 and max_vel at 24,
    // although the export takes the speeds first.
    const Bytes set = last(c, 780);
    EXPECT_EQ(set.size(), 56u);
    EXPECT_EQ(at<uint16_t>(set, 12), 1);    // min_ctl_mode
    EXPECT_EQ(at<double>(set, 16), 0.9);    // max_value
    EXPECT_EQ(at<double>(set, 24), 300.0);  // max_vel
    uint16_t axis = 0, mode = 0, min_ctl = 0;
    double vmax = 0, vmin = 0, max_value = 0, out_value = 0, min_value = 0;
    EXPECT_EQ(
        kar_get_axis_pwm_follow_speed(0, 1, &axis, &mode, &vmax, &vmin, &max_value, &out_value, &min_value, &min_ctl),
        0);
    EXPECT_EQ(std::vector<double>({vmax, vmin, max_value, out_value, min_value}),
              std::vector<double>({300.0, 10.0, 0.9, 0.5, 0.1}));
    EXPECT_EQ(axis, 4);
    EXPECT_EQ(mode, 2);
    EXPECT_EQ(min_ctl, 1);

    EXPECT_EQ(kar_set_axis_da_follow_speed(0, 2, 5, 1, 500.0, 5.0, 9.5, -9.5, 0.25), 0);
    EXPECT_EQ(at<double>(last(c, 788), 12), 9.5);  // max_value first on the wire
    double offset = 0;
    EXPECT_EQ(kar_get_axis_da_follow_speed(0, 2, &axis, &mode, &vmax, &vmin, &max_value, &min_value, &offset), 0);
    EXPECT_EQ(std::vector<double>({vmax, vmin, max_value, min_value, offset}),
              std::vector<double>({500.0, 5.0, 9.5, -9.5, 0.25}));
    EXPECT_EQ(axis, 5);
    EXPECT_EQ(mode, 1);
    // Another channel was never set: zeros.
    EXPECT_EQ(kar_get_axis_da_follow_speed(0, 3, &axis, &mode, &vmax, &vmin, &max_value, &min_value, &offset), 0);
    EXPECT_EQ(axis, 0);
    EXPECT_EQ(vmax, 0.0);

    EXPECT_EQ(kar_set_pwm_output_extern(0, 1, 1, 12.5, 2000.0, 40), 0);
    // The fields are packed without padding: two f64 at 10 and 18 and an i32 at 26, which ends at
    // 30.
    const Bytes train = c.model().io().stored(674, 1);
    EXPECT_EQ(train.size(), 30u);
    EXPECT_EQ(at<double>(train, 10), 12.5);
    EXPECT_EQ(at<double>(train, 18), 2000.0);
    EXPECT_EQ(at<int32_t>(train, 26), 40);
}

// Setters that convert a double or send it for the card to compute with refuse NaN and both
// infinities with 2 before anything is sent; a finite value in the same place gets past the
// check. Each row takes the value under test in one argument.
struct NonFiniteCase {
    const char* name;
    // Calls one export with the given value in a single argument and ordinary constants in the
    // others, so a refusal can be put down to that value.
    std::function<uint16_t(double)> call;
    bool sends = true;  // a finite value goes to the card (the host-only profile sends nothing)
};

// Every row is run with NaN, both infinities and then 0.25. The finite run is the control: without
// it a row whose constants were refused would pass for the wrong reason.
TEST_F(PwmDaAd, NonFiniteValuesAreRefusedBeforeSending) {
    const NonFiniteCase cases[] = {
        {"pwm on duty", [](double v) { return kar_set_pwm_onoff_duty(0, 2, v, 0.5); }},
        {"pwm off duty", [](double v) { return kar_set_pwm_onoff_duty(0, 2, 0.5, v); }},
        {"pwm train width", [](double v) { return kar_set_pwm_output_extern(0, 1, 1, v, 2000.0, 40); }},
        {"pwm train frequency", [](double v) { return kar_set_pwm_output_extern(0, 1, 1, 12.5, v, 40); }},
        {"pwm follow max_vel",
         [](double v) { return kar_set_axis_pwm_follow_speed(0, 1, 4, 2, v, 10.0, 0.9, 0.5, 0.1, 1); }},
        {"pwm follow min_value",
         [](double v) { return kar_set_axis_pwm_follow_speed(0, 1, 4, 2, 300.0, 10.0, 0.9, 0.5, v, 1); }},
        {"pwm curve control value",
         [](double v) {
             // NaN and the infinities survive the conversion to float, so the export receives the
             // bad value. The single point is valid and cannot be what is refused.
             const KarCtrlPoint points[1] = {{1.5f, 10.0f}};
             return kar_set_pwm_curve(0, 0, 1, 0, 0, static_cast<float>(v), 1, points);
         }},
        {"da follow offset",
         [](double v) { return kar_set_axis_da_follow_speed(0, 2, 5, 1, 500.0, 5.0, 9.5, -9.5, v); }},
        {"da follow min_vel",
         [](double v) { return kar_set_axis_da_follow_speed(0, 2, 5, 1, 500.0, v, 9.5, -9.5, 0.25); }},
        {"ad monitor lower limit", [](double v) { return kar_set_ad_monitor_config(0, 1, 2, 3, 1, v, 4.5); }},
        {"ad monitor upper limit", [](double v) { return kar_set_ad_monitor_config(0, 1, 2, 3, 1, -0.5, v); }},
        {"axis stop time", [](double v) { return kar_set_dec_stop_time(0, 1, v); }},
        {"vector stop time", [](double v) { return kar_set_vector_dec_stop_time(0, 0, v); }},
        {"list ramp time", [](double v) { return kar_conti_set_taccdec(0, 0, v); }},
        {"list smoothing time", [](double v) { return kar_conti_set_s_profile(0, 0, 0, v); }},
        {"list profile tdec", [](double v) { return q7216_conti_set_profile(0, 0, 0.0, 100.0, 0.1, v, 0.0); }},
        {"vector profile unit tacc",
         [](double v) { return q7216_set_vector_profile_unit(0, 0, 0.0, 100.0, v, 0.1, 0.0); }},
        {"s-curve stop ratio", [](double v) { return q7216_set_s_down_profile(1, v); }},
        {"position in units", [](double v) { return kar_set_position_unit(0, 1, v); }},
        // This card shows no axis idle: a finite value gives 4 from the done flags, nothing sent.
        {"encoder in units", [](double v) { return kar_set_encoder_unit(0, 1, v); }, false},
        {"tool length", [](double v) { return kar_set_tool_length_compensation_param(0, 1, v); }},
        {"knife second speed", [](double v) { return kar_set_knife_positioned(0, 0, v, 1.0); }},
        {"home speed", [](double v) { return kar_set_homemode(0, 1, 0, v, 0, 4); }},
        {"host vector profile tacc", [](double v) { return kar_set_vector_profile(0, 0.0, 100.0, v, 0.1, 0.0); },
         false},
    };
    sim::SimPersonaCard& c = start(false);
    for (const NonFiniteCase& k : cases) {
        for (const double bad : {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
                                 -std::numeric_limits<double>::infinity()}) {
            SCOPED_TRACE(std::string(k.name) + " " + std::to_string(bad));
            // Cleared for each value, so a request left from an earlier row or the finite run is
            // not blamed on this one.
            c.firmware().clear_requests();
            EXPECT_EQ(k.call(bad), 2);
            EXPECT_TRUE(c.firmware().requests().empty()) << "a value that is not finite was sent";
        }
        SCOPED_TRACE(k.name);
        c.firmware().clear_requests();
        // Only 2 is ruled out, because a finite value may still end in another status for reasons
        // of the card's state, as the encoder row does with 4.
        EXPECT_NE(k.call(0.25), 2) << "a finite value passes the check";
        // Sending must match the row's flag both ways: a row marked false fails if it starts to
        // send, and any other fails if it stays silent.
        EXPECT_EQ(c.firmware().requests().empty(), !k.sends);
    }
    // The card number is checked first.
    EXPECT_EQ(kar_set_pwm_output_extern(16, 1, 1, std::numeric_limits<double>::quiet_NaN(), 2000.0, 40), 9);
    EXPECT_EQ(kar_set_dec_stop_time(16, 1, -std::numeric_limits<double>::infinity()), 9);
}

}  // namespace
}  // namespace MH_TEST_UNIT
}  // namespace
}  // namespace mh::test
