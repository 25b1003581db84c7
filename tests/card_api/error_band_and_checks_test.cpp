// The arc-zone and conflict switches, the error band, the peak guard, the ALM function, the
// abnormal-state modes and clears, and the pulse / encoder count checks against a simulated card
// that keeps them: request bytes, values read back, the checks made before anything is sent, the
// markers of an unreadable card, the 10000 + status answers of the checks and the log lines.
#include <bit>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>

#include "card/profile_store.h"
#include "card_api/card_mutex_holder.h"
#include "card_api/safety_fixture.h"
#include "motionhost/kar.h"

using mh::sim::CardAnswer;

namespace mh::test {
namespace {
namespace MH_TEST_UNIT {  // this file's own, also in a unity build
namespace {

// Drives the exported kar functions through a simulated card and looks at each call from several
// sides: the status returned, the request bytes the firmware recorded, the value the card kept and
// what the matching getter reads back. Settings held as parameters are checked in params_, packets
// and count checks through safety_, and log text in output_. Refusal checks first call
// clear_requests, so an empty request list afterwards shows that the call was turned down before
// anything was sent. Answers given to script_once stand in for the card's own on the next matching
// request, which is how failures are staged.
class ErrorChecks : public SafetyCardTest {
protected:
    // The base set-up has to run first, because the profile store is attached to the firmware that
    // the base fixture provides.
    void SetUp() override {
        SafetyCardTest::SetUp();
        profiles_.attach(firmware());
    }
    size_t sent(uint16_t command) {
        size_t n = 0;
        for (const auto& r : requests()) n += r.command == command ? 1 : 0;
        return n;
    }
    sim::ProfileStore profiles_;
};

// Neither value is a usable setting: the setters given one here answer 2 and send or write
// nothing.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

}  // namespace

TEST_F(ErrorChecks, ErrBandBothUnits) {
    // Both units share one pair of signatures, so a single loop body covers them. Only the command
    // differs, and the read command is the set command plus one: 598 and 599 for pulses, 622 and
    // 623 for units.
    struct Form {
        const char* name;
        uint16_t (*set)(uint16_t, uint16_t, double, uint16_t);
        uint16_t (*get)(uint16_t, uint16_t, double*, uint16_t*);
        uint16_t set_id;
    };
    for (const Form& f : {Form{"pulses", kar_set_axis_err_band, kar_get_axis_err_band, 598},
                          Form{"units", kar_set_axis_err_band_unit, kar_get_axis_err_band_unit, 622}}) {
        firmware().clear_requests();
        ASSERT_EQ(f.set(kCard, 3, 12.75, 40), 0) << f.name;
        // A copy, since the getter below sends a request of its own and replaces the last one. The
        // layout is tight: axis in bytes 6 and 7, the band as f64 in 8 to 15, the cycles in 16 and
        // 17, which makes 18 bytes.
        const auto bytes = last_request().bytes;
        EXPECT_EQ(last_request().command, f.set_id) << f.name;
        EXPECT_EQ(bytes.size(), 18u) << f.name;
        EXPECT_EQ(field<uint16_t>(bytes, 6), 3) << f.name;
        EXPECT_EQ(field<double>(bytes, 8), 12.75) << f.name;
        EXPECT_EQ(field<uint16_t>(bytes, 16), 40) << f.name;

        // 12.75 has an exact binary form, so the value read back can be compared for equality
        // instead of within a tolerance.
        double band = 0;
        uint16_t cycles = 0;
        ASSERT_EQ(f.get(kCard, 3, &band, &cycles), 0) << f.name;
        EXPECT_EQ(last_request().command, f.set_id + 1) << f.name;
        EXPECT_EQ(band, 12.75) << f.name;
        EXPECT_EQ(cycles, 40) << f.name;

        // From here on nothing may reach the card. A non-finite band or a missing output pointer
        // gives 2, and card number 16 gives 9, for the setter and the getter alike.
        firmware().clear_requests();
        EXPECT_EQ(f.set(kCard, 3, kNaN, 1), 2) << f.name;
        EXPECT_EQ(f.set(kCard, 3, -kInf, 1), 2) << f.name;
        EXPECT_EQ(f.set(16, 3, 1.0, 1), 9) << f.name;
        EXPECT_EQ(f.get(kCard, 3, nullptr, &cycles), 2) << f.name;
        EXPECT_EQ(f.get(16, 3, &band, &cycles), 9) << f.name;
        EXPECT_TRUE(requests().empty()) << f.name;
    }
}

TEST_F(ErrorChecks, ErrBandLoggedWhenEnabledOrFailed) {
    set_output_enable(OutputEnable::kTwo);  // logging off, the failures switch off too
    output_.clear();
    // A call that succeeds leaves no line under this setting, so the single line found further
    // down can only come from the failing call.
    kar_set_axis_err_band(kCard, 1, 2.5, 3);
    EXPECT_TRUE(output_.lines().empty());
    // The queued status 5 is used up by the next 598 request, and the setter must hand it on
    // unchanged as well as log it.
    firmware().script_once(598, CardAnswer{5, {}});
    EXPECT_EQ(kar_set_axis_err_band(kCard, 1, 2.5, 3), 5);
    // In the normalised form the part after "L:" is a plain #, so the expected text does not
    // depend on it. Doubles are printed with six decimals, 2.5 as 2.500000.
    const auto lines = output_.normalised();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0],
              "Dll_Source\\KAR,L:#,kar_set_axis_err_band:CardNo:0,axis:1,err_band:2.500000,set_cycle:3,return:5\r\n");
}

TEST_F(ErrorChecks, PeakGuard) {
    // Axis 260 is chosen because it does not fit in a byte: it is 0x0104, and a field cut to eight
    // bits would come back as 4. The enable follows at 8 and the time is an f64 at 12 to 19, hence
    // 20 bytes.
    ASSERT_EQ(kar_set_peak_config(kCard, 260, 1, 0.125), 0);
    const auto bytes = last_request().bytes;
    EXPECT_EQ(last_request().command, 697);
    EXPECT_EQ(bytes.size(), 20u);
    EXPECT_EQ(field<uint16_t>(bytes, 6), 260);
    EXPECT_EQ(field<uint16_t>(bytes, 8), 1);
    EXPECT_EQ(field<double>(bytes, 12), 0.125);
    uint16_t enable = 0;
    double time = 0;
    ASSERT_EQ(kar_get_peak_config(kCard, 260, &enable, &time), 0);
    // The read command is 694 while the set command is 697, so the plus-one rule of the error band
    // does not hold for this pair.
    EXPECT_EQ(last_request().command, 694);
    EXPECT_EQ(field<uint16_t>(last_request().bytes, 6), 260);
    EXPECT_EQ(enable, 1);
    EXPECT_EQ(time, 0.125);

    firmware().clear_requests();
    EXPECT_EQ(kar_set_peak_config(kCard, 1, 1, kNaN), 2);
    EXPECT_EQ(kar_get_peak_config(kCard, 1, &enable, nullptr), 2);
    EXPECT_EQ(kar_set_peak_config(16, 1, 1, 1), 9);
    EXPECT_TRUE(requests().empty());
    // 55 is a mark that the card never supplied. It must survive, because a refused read passes on
    // the status and leaves the caller's output alone.
    firmware().script_once(694, CardAnswer{7, {}});
    enable = 55;
    EXPECT_EQ(kar_get_peak_config(kCard, 1, &enable, &time), 7);
    EXPECT_EQ(enable, 55);
}

TEST_F(ErrorChecks, SettingsThroughParameters) {
    using Set = std::function<uint16_t(uint16_t, uint16_t)>;
    using Get = std::function<uint16_t(uint16_t, uint16_t*)>;
    // Set and Get take only the card and the value, so exports that also need an axis or
    // coordinate system can join the table through a lambda that binds it. The id and index name
    // the slot of the parameter store where the value must land.
    struct Case {
        const char* name;
        Set set;
        Get get;
        uint16_t id, index;
        bool byte;  // values above 255 refused
    };
    // Settings for the whole card use index 0. The last two rows bind system 2 and axis 5, which
    // shows that this number becomes the index.
    const Case cases[] = {
        {"arc zone enable", kar_set_arc_zone_limit_enable, kar_get_arc_zone_limit_enable, 313, 0, true},
        {"axis conflict enable", kar_axis_conflict_config_en, kar_get_axis_conflict_config_en, 401, 0, true},
        {"axis abnormal mode", kar_set_axis_abnormal_mode, kar_get_axis_abnormal_mode, 471, 0, true},
        {"coordinate abnormal mode", kar_set_coordinate_abnormal_mode, kar_get_coordinate_abnormal_mode, 472, 0, true},
        {"remaining space of crd 2",
         [](uint16_t card, uint16_t v) { return kar_set_coordinate_remainspace_mode(card, 2, v); },
         [](uint16_t card, uint16_t* v) { return kar_get_coordinate_remainspace_mode(card, 2, v); }, 473, 2, true},
        {"ALM of axis 5", [](uint16_t card, uint16_t v) { return kar_set_alm_control_function(card, 5, v); },
         [](uint16_t card, uint16_t* v) { return kar_get_alm_control_function(card, 5, v); }, 518, 5, false},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(c.set(kCard, 3), 0) << c.name;
        // Looking into the store directly keeps a setter and getter that share the same wrong slot
        // from passing together.
        EXPECT_EQ(params_.get(c.id, c.index).first, 3u) << c.name;
        uint16_t v = 0;
        EXPECT_EQ(c.get(kCard, &v), 0) << c.name;
        EXPECT_EQ(v, 3) << c.name;

        // The write counter tells a refusal from a write. For a byte setting 300 gives 2 and the
        // counter stays put; the ALM function accepts 300, so its counter goes up by exactly one.
        const uint64_t writes = params_.writes();
        EXPECT_EQ(c.set(kCard, 300), c.byte ? 2 : 0) << c.name;
        EXPECT_EQ(params_.writes(), writes + (c.byte ? 0 : 1)) << c.name;
        EXPECT_EQ(c.set(16, 1), 9) << c.name;
        EXPECT_EQ(c.get(16, &v), 9) << c.name;
        EXPECT_EQ(c.get(kCard, nullptr), 2) << c.name;
    }
}

TEST_F(ErrorChecks, UnreadableCard) {
    // Every parameter access in this test is meant to fail with status 5. The outputs are given a
    // known value beforehand so that a marker, a cleared value and an untouched one can be told
    // apart.
    params_.fail_with(5);
    uint16_t v = 1;
    // This reader returns the axis status itself and has no output pointer, so failure has to show
    // in the return value.
    EXPECT_EQ(kar_get_arc_zone_limit_axis_status(kCard, 1), 0xFFFF);
    // The readers without a status answer 0 and leave their marker.
    EXPECT_EQ(kar_get_arc_zone_limit_enable(kCard, &v), 0);
    EXPECT_EQ(v, 255);
    v = 1;
    EXPECT_EQ(kar_get_axis_conflict_config_en(kCard, &v), 0);
    EXPECT_EQ(v, 255);
    EXPECT_EQ(kar_get_pulse_encoder_count_error(kCard, 1, &v), 0);
    EXPECT_EQ(v, 0xFFFF);
    double error = 0;
    EXPECT_EQ(kar_get_pulse_encoder_count_error_unit(kCard, 1, &error), 0);
    // The marker is 2 to the power 32, one above the largest unsigned 32-bit number.
    EXPECT_EQ(error, 4294967296.0);
    // The others pass the card's status on; the axis mode is cleared first, the remaining-space
    // mode keeps its value.
    v = 1;
    EXPECT_EQ(kar_get_axis_abnormal_mode(kCard, &v), 5);
    EXPECT_EQ(v, 0);
    v = 1;
    EXPECT_EQ(kar_get_coordinate_remainspace_mode(kCard, 1, &v), 5);
    EXPECT_EQ(v, 1);
    EXPECT_EQ(kar_get_alm_control_function(kCard, 1, &v), 5);
    // Setters have no marker to leave, so the card's status comes straight back.
    EXPECT_EQ(kar_set_arc_zone_limit_enable(kCard, 1), 5);
}

// The low byte of the stored word is widened with its sign and then returned as 16 bits. 0x7F
// stays 0x7F, 0x80 is -128 and becomes 0xFF80, and 0xFF is -1 and becomes 0xFFFF, the same value
// an unreadable card gives.
TEST_F(ErrorChecks, ArcZoneAxisStatusIsSignedByte) {
    struct Case {
        uint32_t stored;
        uint16_t answer;
    };
    for (const Case& c : {Case{0, 0}, Case{2, 2}, Case{0x7F, 0x7F}, Case{0xFF, 0xFFFF}, Case{0x80, 0xFF80}}) {
        params_.set(312, 6, c.stored);
        EXPECT_EQ(kar_get_arc_zone_limit_axis_status(kCard, 6), c.answer) << c.stored;
    }
    EXPECT_EQ(kar_get_arc_zone_limit_axis_status(16, 6), 9);
}

TEST_F(ErrorChecks, AbnormalStateClears) {
    ASSERT_EQ(kar_clear_axis_abnormal_state(kCard, 3, 7), 0);
    // The record is the packet the simulated card kept for command 627 and axis 3, so this checks
    // what arrived, not only what was sent.
    auto kept = safety_->record(627, 3);
    ASSERT_EQ(kept.size(), 12u);
    EXPECT_EQ(field<uint16_t>(kept, 6), 3);
    EXPECT_EQ(field<uint16_t>(kept, 8), 7);
    // 65535 is the largest count the 16-bit field holds; the zero at 10 shows that nothing spills
    // into the bytes behind it.
    ASSERT_EQ(kar_clear_crd_abnormal_state(kCard, 1, 65535), 0);
    kept = safety_->record(628, 1);
    ASSERT_EQ(kept.size(), 12u);
    EXPECT_EQ(field<uint16_t>(kept, 8), 65535);
    EXPECT_EQ(field<uint16_t>(kept, 10), 0);

    // The count is a 16-bit field at 8: its low half travels, bytes 10 and 11 stay zero.
    for (int32_t count : {-1, 65536, std::numeric_limits<int32_t>::min(), 0x12345678}) {
        firmware().clear_requests();
        ASSERT_EQ(kar_clear_axis_abnormal_state(kCard, 3, count), 0) << count;
        ASSERT_EQ(kar_clear_crd_abnormal_state(kCard, 1, count), 0) << count;
        ASSERT_EQ(requests().size(), 2u) << count;
        // The cast keeps the value modulo 65536: -1 travels as 0xFFFF, 65536 and the smallest
        // int32 as 0, and 0x12345678 as 0x5678. None of these counts is refused.
        const auto low = static_cast<uint16_t>(count);
        // Comparing the whole packet also covers bytes 10 and 11, which the expected packet leaves
        // unset.
        EXPECT_EQ(requests()[0].bytes, std::vector<uint8_t>(Packet(12, 627).u16(6, 3).u16(8, low))) << count;
        EXPECT_EQ(requests()[1].bytes, std::vector<uint8_t>(Packet(12, 628).u16(6, 1).u16(8, low))) << count;
    }
    firmware().clear_requests();
    EXPECT_EQ(kar_clear_axis_abnormal_state(16, 3, 1), 9);
    EXPECT_TRUE(requests().empty());

    set_output_enable(OutputEnable::kOne);
    output_.clear();
    kar_clear_crd_abnormal_state(kCard, 2, 4);
    // A call refused for its null pointer is logged too, with the value shown as 0 and the return
    // as 2.
    kar_get_axis_abnormal_mode(kCard, nullptr);
    const auto lines = output_.normalised();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], "Dll_Source\\KAR,L:#,kar_clear_axis_abnormal_state:CardNo:0,Crd:2,count:4,return:0\r\n");
    EXPECT_EQ(lines[1], "Dll_Source\\KAR,L:#,kar_set_axis_abnormal_mode:CardNo:0,enable:0,return:2\r\n");
}

TEST_F(ErrorChecks, CountErrorThresholds) {
    // The pulse threshold is kept as a plain integer under parameter 235, while the one in units
    // goes to 270, so the two do not overwrite each other.
    ASSERT_EQ(kar_set_pulse_encoder_count_error(kCard, 4, 1200), 0);
    EXPECT_EQ(params_.get(235, 4).first, 1200u);
    uint16_t pulses = 0;
    EXPECT_EQ(kar_get_pulse_encoder_count_error(kCard, 4, &pulses), 0);
    EXPECT_EQ(pulses, 1200);

    ASSERT_EQ(kar_set_pulse_encoder_count_error_unit(kCard, 4, 0.75), 0);
    // The store holds 32-bit words, and the threshold in units is kept there as the bit pattern of
    // a float. 0.75 is exact in both float and double, so it survives the round trip unchanged.
    const float stored = std::bit_cast<float>(params_.get(270, 4).first);
    EXPECT_EQ(stored, 0.75f);
    double units = 0;
    EXPECT_EQ(kar_get_pulse_encoder_count_error_unit(kCard, 4, &units), 0);
    EXPECT_EQ(units, 0.75);

    const uint64_t writes = params_.writes();
    // 1e300 and -1e39 are finite doubles, yet beyond the float range of about 3.4e38 in size. They
    // have to be refused before narrowing, and the unchanged write counter shows that they were.
    for (double bad : {kNaN, kInf, 1e300, -1e39})
        EXPECT_EQ(kar_set_pulse_encoder_count_error_unit(kCard, 4, bad), 2) << bad;
    EXPECT_EQ(params_.writes(), writes);
    // A bad card number is refused first, also by the readers.
    units = 3.5;
    EXPECT_EQ(kar_get_pulse_encoder_count_error_unit(16, 4, &units), 9);
    EXPECT_EQ(units, 3.5);
    EXPECT_EQ(kar_get_pulse_encoder_count_error(16, 4, &pulses), 9);
    EXPECT_EQ(kar_set_pulse_encoder_count_error(16, 4, 1), 9);

    set_output_enable(OutputEnable::kOne);
    output_.clear();
    kar_set_pulse_encoder_count_error(kCard, 2, 30);
    kar_set_pulse_encoder_count_error_unit(kCard, 2, 1.5);
    // These two lines carry no "L:" part and end in a bare newline, so they are compared raw, not
    // normalised.
    const auto lines = output_.lines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], "kar_set_pulse_encoder_count_error CardNo=0,axis=2,error=30,return=0\n");
    EXPECT_EQ(lines[1], "kar_set_pulse_encoder_count_error_unit CardNo=0,axis=2,error=1.500000,return=0\n");
}

// The return value carries the check's flag, 0 or 1, so a failure is moved up by 10000 to keep it
// apart: status 7 becomes 10007, a bad card number 10009 and a missing pointer 10002.
TEST_F(ErrorChecks, CountErrorCheckAnswersFlagOr10000PlusStatus) {
    safety_->set_count_check(2, 1, 4000, -37);
    int32_t p1 = 0, p2 = 0;
    EXPECT_EQ(kar_check_pulse_encoder_count_error(kCard, 2, &p1, &p2), 1);
    auto bytes = last_request().bytes;
    EXPECT_EQ(last_request().command, 258);
    EXPECT_EQ(bytes.size(), 24u);
    // The axis sits at byte 12 in both check requests, not at 6 as in the error band and peak
    // packets.
    EXPECT_EQ(field<uint16_t>(bytes, 12), 2);
    EXPECT_EQ(p1, 4000);
    EXPECT_EQ(p2, -37);

    // The same axis now gets flag 0 and fractional values, so a result left over from the pulse
    // check could not pass here.
    safety_->set_count_check(2, 0, 1.25, -2.5);
    double u1 = 0, u2 = 0;
    EXPECT_EQ(kar_check_pulse_encoder_count_error_unit(kCard, 2, &u1, &u2), 0);
    bytes = last_request().bytes;
    EXPECT_EQ(last_request().command, 259);
    EXPECT_EQ(bytes.size(), 32u);
    EXPECT_EQ(field<uint16_t>(bytes, 12), 2);
    EXPECT_EQ(u1, 1.25);
    EXPECT_EQ(u2, -2.5);

    // Failures: the card's refusal, a bad card number, a missing pointer.
    firmware().script_once(258, CardAnswer{7, {}});
    firmware().script_once(259, CardAnswer{7, {}});
    // 11 differs from the values read before, so finding it afterwards proves that a refused check
    // writes no output.
    p1 = 11;
    u1 = 11;
    EXPECT_EQ(kar_check_pulse_encoder_count_error(kCard, 2, &p1, &p2), 10007);
    EXPECT_EQ(kar_check_pulse_encoder_count_error_unit(kCard, 2, &u1, &u2), 10007);
    EXPECT_EQ(p1, 11);
    EXPECT_EQ(u1, 11);
    firmware().clear_requests();
    EXPECT_EQ(kar_check_pulse_encoder_count_error(16, 2, &p1, &p2), 10009);
    EXPECT_EQ(kar_check_pulse_encoder_count_error_unit(16, 2, &u1, &u2), 10009);
    EXPECT_EQ(kar_check_pulse_encoder_count_error(kCard, 2, nullptr, &p2), 10002);
    EXPECT_EQ(kar_check_pulse_encoder_count_error_unit(kCard, 2, &u1, nullptr), 10002);
    EXPECT_TRUE(requests().empty());
}

TEST_F(ErrorChecks, CountErrorCheckOnSilentCard) {
    go_silent(ctx());
    int32_t p1 = 0, p2 = 0;
    // A card that does not answer gives status 3, which the check reports as 10003.
    EXPECT_EQ(kar_check_pulse_encoder_count_error(kCard, 1, &p1, &p2), 10003);
    // An empty fault set lets the card answer again before the test ends.
    sim_->set_faults({});
}

TEST_F(ErrorChecks, CountErrorActions) {
    ASSERT_EQ(kar_set_encoder_count_error_action_config(kCard, 1, 200), 0);
    const auto bytes = last_request().bytes;
    EXPECT_EQ(last_request().command, 263);
    EXPECT_EQ(bytes.size(), 8u);
    // Each action is a single byte, at 6 and 7, which is why the setter refuses anything above 255
    // below. Cut to a byte, 256 would turn into 0 and 300 into 44, both of them acceptable
    // actions.
    EXPECT_EQ(field<uint8_t>(bytes, 6), 1);
    EXPECT_EQ(field<uint8_t>(bytes, 7), 200);
    uint16_t a = 0, b = 0;
    ASSERT_EQ(kar_get_encoder_count_error_action_config(kCard, &a, &b), 0);
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 200);

    firmware().clear_requests();
    EXPECT_EQ(kar_set_encoder_count_error_action_config(kCard, 256, 0), 2);
    EXPECT_EQ(kar_set_encoder_count_error_action_config(kCard, 0, 300), 2);
    EXPECT_EQ(kar_set_encoder_count_error_action_config(16, 0, 0), 9);
    EXPECT_EQ(kar_get_encoder_count_error_action_config(kCard, &a, nullptr), 2);
    EXPECT_EQ(kar_get_encoder_count_error_action_config(16, &a, &b), 9);
    EXPECT_TRUE(requests().empty());
    // 264 is the read command that belongs to 263. Its refusal must leave the first output at 9.
    firmware().script_once(264, CardAnswer{6, {}});
    a = 9;
    EXPECT_EQ(kar_get_encoder_count_error_action_config(kCard, &a, &b), 6);
    EXPECT_EQ(a, 9);
}

TEST_F(ErrorChecks, SwitchLogLines) {
    set_output_enable(OutputEnable::kOne);
    output_.clear();
    uint16_t v = 0;
    // A status of 3 is planted for axis 1 so that the third log line shows a value really read
    // from the card.
    params_.set(312, 1, 3);
    kar_set_arc_zone_limit_enable(kCard, 1);
    kar_get_arc_zone_limit_enable(kCard, &v);
    kar_get_arc_zone_limit_axis_status(kCard, 1);
    kar_axis_conflict_config_en(kCard, 0);
    kar_get_axis_conflict_config_en(kCard, &v);  // not logged
    const auto lines = output_.normalised();
    // Five calls give four lines, because the conflict getter writes none; the lines stand in call
    // order.
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0], "Dll_Source\\KAR,L:#,kar_arc_zone_limit_enable:CardNo:0,enable:1,return:0\r\n");
    EXPECT_EQ(lines[1], "Dll_Source\\KAR,L:#,kar_get_arc_zone_limit_enable:CardNo:0,enable:1\r\n");
    EXPECT_EQ(lines[2], "Dll_Source\\KAR,L:#,kar_get_arc_zone_limit_axis_status:CardNo:0,axis:1,status:3\r\n");
    EXPECT_EQ(lines[3], "Dll_Source\\KAR,L:#,kar_axis_conflict_config_en:CardNo:0,enable:0,return:0\r\n");
}

TEST_F(ErrorChecks, NoneWaitsForTheCardMutex) {
    // The calls run while the card mutex is held elsewhere. One that tried to take it would be
    // stuck, so an answer coming back at all is the main point of the test.
    const auto status = while_card_mutex_held([] {
        uint16_t v = 0;
        double d = 0;
        int32_t p1 = 0, p2 = 0;
        // Statuses are joined with OR, so the sum is 0 only if each call returned 0. For the pulse
        // check that also means its flag is 0.
        uint16_t s = kar_set_axis_err_band(kCard, 1, 1.0, 1);
        s |= kar_get_axis_err_band_unit(kCard, 1, &d, &v);
        s |= kar_set_peak_config(kCard, 1, 1, 1.0);
        s |= kar_set_alm_control_function(kCard, 1, 1);
        s |= kar_set_axis_abnormal_mode(kCard, 1);
        s |= kar_clear_crd_abnormal_state(kCard, 1, 1);
        s |= kar_set_pulse_encoder_count_error_unit(kCard, 1, 1.0);
        s |= kar_check_pulse_encoder_count_error(kCard, 1, &p1, &p2);
        s |= kar_set_encoder_count_error_action_config(kCard, 1, 1);
        s |= kar_get_arc_zone_limit_enable(kCard, &v);
        return s;
    });
    // Must come before the value is used, since an empty optional has no status to read.
    ASSERT_TRUE(status.has_value());
    EXPECT_EQ(*status, 0);
}

}  // namespace MH_TEST_UNIT
}  // namespace
}  // namespace mh::test
