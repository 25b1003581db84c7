// Doubles that travel in a 32-bit float field: a finite value beyond the f32 range (its nearest
// f32 an infinity) gives 2 with nothing sent and no host state changed, on every export that
// writes such a field from a double; FLT_MAX itself still goes out as FF FF 7F 7F.
#include <algorithm>
#include <cfloat>
#include <functional>
#include <vector>

#include "card/axis_model.h"
#include "front_fixture.h"
#include "motionhost/card_models.h"
#include "motionhost/fex.h"
#include "motionhost/kar.h"

namespace mh::test {
namespace {
namespace MH_TEST_UNIT {  // this file's own, also in a unity build
namespace {

using Bytes = std::vector<uint8_t>;

// Selects which of the fixture's two set-ups a row runs on, through set_kind. Three rows use
// kOlder: both kar_set_pwm_onoff_duty rows and the time row of q7216_change_speed.
enum class Kind { kOlder, kNewer };

// One export with the double under test in one f32 field (the other arguments benign); `ok` is
// its status with FLT_MAX, `state` a host value the refusal must leave as it was.
struct F32Row {
    const char* name;
    Kind kind;
    // Takes the value under test and fills in the other arguments itself, so check can drive
    // exports of very different signatures through one call.
    std::function<uint16_t(double)> call;
    uint16_t ok = 0;
    // Left null when a row has no host value to watch; check tests it before calling, because
    // calling an empty std::function throws.
    std::function<double()> state = nullptr;
};

constexpr uint16_t kCardNo = 0;
const uint16_t kAxes2[2] = {0, 1};
const uint16_t kModes2[2] = {0, 0};

// Looks for FLT_MAX as an f32, 0x7F7FFFFF, in little-endian byte order. The search accepts the
// four bytes at any offset, aligned or not, so a row need not say where its field lies; it proves
// that the value went out, not that it sits in the right place.
bool carries_flt_max(const Bytes& b) {
    const Bytes pattern = {0xFF, 0xFF, 0x7F, 0x7F};
    return std::search(b.begin(), b.end(), pattern.begin(), pattern.end()) != b.end();
}

class F32Range : public FrontCardTest {
protected:
    // Has no default branch: a new Kind without a case here would leave the fixture as the
    // previous row set it up.
    void set_kind(Kind k) {
        switch (k) {
            case Kind::kOlder: make_older(); break;
            case Kind::kNewer: make_newer(); break;
        }
    }

    // Runs one row in two stages on the same set-up: four values that must be refused, then
    // FLT_MAX, which must be accepted. The accepted call comes last because it may change the host
    // state that the refusals are compared against.
    void check(const F32Row& row) {
        SCOPED_TRACE(row.name);
        set_kind(row.kind);
        // Every request is taken with status 0 (the setters read nothing back).
        firmware().set_hollow(true);
        // FLT_MAX is about 3.4028e38, so 3.5e38 lies just past the range and 1e300 far past it.
        // Both signs are tried, since a check without the absolute value would let the negative
        // ones through.
        for (const double v : {1e300, -1e300, 3.5e38, -3.5e38}) {
            SCOPED_TRACE(v);
            // Read again for each value, so a change made by one refused call is reported against
            // that value and not carried over to the next.
            const double before = row.state ? row.state() : 0.0;
            // The log is compared by its length and not cleared, so requests recorded earlier do
            // not matter.
            const size_t sent = requests().size();
            EXPECT_EQ(row.call(v), 2);
            EXPECT_EQ(requests().size(), sent);
            if (row.state) {
                // Exact comparison of doubles is right here: the value must be untouched, not
                // recomputed. The only row with a state is kar_set_equiv, which reads m_dfEquiv[0]
                // because it sets axis 0.
                EXPECT_EQ(row.state(), before);
            }
        }
        const size_t sent = requests().size();
        EXPECT_EQ(row.call(FLT_MAX), row.ok);
        // A copy, so that begin and end in the search below belong to the same vector.
        const auto all = requests();
        // Must stop here on failure: with no new request there is nothing to search. ASSERT leaves
        // only check, so the loop in the test goes on with the next row.
        ASSERT_GT(all.size(), sent);
        // Searches only the requests added by this call. One of them carrying the value is enough,
        // because an export may send several.
        EXPECT_TRUE(std::any_of(all.begin() + static_cast<std::ptrdiff_t>(sent), all.end(),
                                [](const sim::CardRequestRecord& r) { return carries_flt_max(r.bytes); }));
    }
};

TEST_F(F32Range, EveryFloatFieldRefusesWhatItCannotCarry) {
    // Benign list argument shared by the list rows. The lambdas hold it by reference, which is
    // valid because the rows are built and run inside this test body.
    const double pair_a[2] = {1.0, 2.0};
    const std::vector<F32Row> rows = {
        // parameter setters (MSetting_SetParamF32 and the accessors over it)
        {"kar_set_gear_follow_ratio", Kind::kNewer, [](double v) { return kar_set_gear_follow_ratio(kCardNo, 0, v); }},
        {"kar_set_trajectory_splicing_error", Kind::kNewer,
         [](double v) { return kar_set_trajectory_splicing_error(kCardNo, 0, v); }},
        {"kar_set_axis_handwheel_encoder_filter_frequancy", Kind::kNewer,
         [](double v) { return kar_set_axis_handwheel_encoder_filter_frequancy(kCardNo, 0, v); }},
        {"kar_set_gap_cmp_space", Kind::kNewer, [](double v) { return kar_set_gap_cmp_space(kCardNo, 0, v); }},
        {"kar_set_pulse_encoder_count_error_unit", Kind::kNewer,
         [](double v) { return kar_set_pulse_encoder_count_error_unit(kCardNo, 0, v); }},
        {"kar_set_pwm_first_pulse_duty", Kind::kNewer,
         [](double v) { return kar_set_pwm_first_pulse_duty(kCardNo, 0, v); }},
        {"kar_sorting_set_cam_trig_phase", Kind::kNewer,
         [](double v) { return kar_sorting_set_cam_trig_phase(kCardNo, 0, v); }},
        {"kar_sorting_set_blow_trig_phase_ex", Kind::kNewer,
         [](double v) { return kar_sorting_set_blow_trig_phase_ex(kCardNo, 0, v, 1); }},
        {"kar_set_pwm_onoff_duty (on)", Kind::kOlder,
         [](double v) { return kar_set_pwm_onoff_duty(kCardNo, 0, v, 0.5); }},
        {"kar_set_pwm_onoff_duty (off)", Kind::kOlder,
         [](double v) { return kar_set_pwm_onoff_duty(kCardNo, 0, 0.5, v); }},
        {"kar_set_backlash_unit", Kind::kNewer, [](double v) { return kar_set_backlash_unit(kCardNo, 0, v); }},
        {"kar_set_handwheel_filter", Kind::kNewer, [](double v) { return kar_set_handwheel_filter(kCardNo, 0, v); }},
        {"kar_set_equiv", Kind::kNewer, [](double v) { return kar_set_equiv(kCardNo, 0, v); }, 0,
         [] { return ctx().m_dfEquiv[0]; }},
        {"kar_change_speed_unit (speed)", Kind::kNewer,
         [](double v) { return kar_change_speed_unit(kCardNo, 0, v, 0.1); }},
        {"kar_change_speed_unit (time)", Kind::kNewer,
         [](double v) { return kar_change_speed_unit(kCardNo, 0, 10.0, v); }},
        {"kar_conti_set_override", Kind::kNewer, [](double v) { return kar_conti_set_override(kCardNo, 0, v); }},
        {"kar_conti_change_speed_ratio", Kind::kNewer,
         [](double v) { return kar_conti_change_speed_ratio(kCardNo, 0, v); }},
        {"kar_conti_set_lookahead_mode (acc)", Kind::kNewer,
         [](double v) { return kar_conti_set_lookahead_mode(kCardNo, 0, 1, 10, 0.1, v); }},
        {"kar_conti_set_speed_unit", Kind::kNewer, [](double v) { return kar_conti_set_speed_unit(kCardNo, 0, v); }},
        // the speed change is refused before the move command goes out
        {"q7216_change_speed (speed)", Kind::kNewer, [](double v) { return q7216_change_speed(kCardNo, 0, v, 0.1); }},
        {"q7216_change_speed (time)", Kind::kOlder, [](double v) { return q7216_change_speed(kCardNo, 0, 10.0, v); }},
        // rows of the command layer
        {"kar_hcmp_2d_add_point_unit", Kind::kNewer,
         [](double v) { return kar_hcmp_2d_add_point_unit(kCardNo, 0, v, 1.0, 0); }},
        {"kar_hcmp_2d_set_pwmoutput", Kind::kNewer,
         [](double v) { return kar_hcmp_2d_set_pwmoutput(kCardNo, 0, 1, v, 100.0, 1); }},
        {"kar_hcmp_2d_set_config_unit", Kind::kNewer,
         [](double v) { return kar_hcmp_2d_set_config_unit(kCardNo, 0, 1, 0, 0, v, 1, 0, 1.0, 0, 10); }},
        {"kar_ltc_set_mode", Kind::kNewer, [](double v) { return kar_ltc_set_mode(kCardNo, 0, 0, 0, v); }},
        {"kar_softltc_set_mode", Kind::kNewer,
         [](double v) { return kar_softltc_set_mode(kCardNo, 0, 1, 0, 0, 0, v); }},
        {"kar_set_home_profile_unit", Kind::kNewer,
         [](double v) { return kar_set_home_profile_unit(kCardNo, 0, 1.0, v, 0.1, 0.1); }},
        {"kar_conti_set_pwm_output", Kind::kNewer,
         [](double v) { return kar_conti_set_pwm_output(kCardNo, 0, 0, v, 100.0); }},
        {"kar_conti_set_pwm_follow_speed", Kind::kNewer,
         [](double v) { return kar_conti_set_pwm_follow_speed(kCardNo, 0, 0, 3, 10.0, v, 1.0); }},
        {"kar_conti_delay_outbit_to_start", Kind::kNewer,
         [](double v) { return kar_conti_delay_outbit_to_start(kCardNo, 0, 0, 1, v, 0, 0.0); }},
        {"kar_conti_pmove_unit", Kind::kNewer,
         [](double v) { return kar_conti_pmove_unit(kCardNo, 0, 0, v, 0, 0, 0); }},
        // tables and lists of values
        {"kar_set_axis_da_follow_speed_extern", Kind::kNewer,
         [&pair_a](double v) {
             // The value goes in the second element, so a check that looks only at the first entry
             // of the list would fail this row.
             const double second[2] = {1.0, v};
             return kar_set_axis_da_follow_speed_extern(kCardNo, 0, 0, 0, 2, pair_a, second);
         }},
        {"kar_cam_table_unit", Kind::kNewer,
         [&pair_a](double v) {
             const double second[2] = {1.0, v};
             return kar_cam_table_unit(kCardNo, 0, 1, 2, pair_a, second, 0);
         }},
        {"kar_set_leadscrew_comp_config_unit (negative)", Kind::kNewer,
         [&pair_a](double v) {
             const double negative[2] = {1.0, v};
             return kar_set_leadscrew_comp_config_unit(kCardNo, 0, 2, 0.0, 10.0, pair_a, negative);
         }},
        {"fex_sync_set_profile_unit", Kind::kNewer,
         [&pair_a](double v) {
             // Only the maximum speeds carry the value; the other four lists are the benign pair,
             // so a refusal can come only from this one.
             const double max_vel[2] = {10.0, v};
             return fex_sync_set_profile_unit(kCardNo, 2, kAxes2, pair_a, max_vel, pair_a, pair_a, pair_a);
         }},
        {"fex_syn_move_unit", Kind::kNewer,
         [](double v) {
             const double pos[2] = {1.0, v};
             return fex_syn_move_unit(kCardNo, 2, kAxes2, pos, kModes2);
         }},
        {"kar_hcmp_fifo_add_point_unit", Kind::kNewer,
         [](double v) {
             const double pos[2] = {1.0, v};
             return kar_hcmp_fifo_add_point_unit(kCardNo, 0, 2, pos);
         }},
    };
    // The rows run in one test, each with its own set-up call, and the row name in the trace tells
    // which export failed.
    for (const F32Row& row : rows) check(row);
}

}  // namespace
}  // namespace MH_TEST_UNIT
}  // namespace
}  // namespace mh::test
