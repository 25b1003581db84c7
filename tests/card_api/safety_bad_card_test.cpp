// A card number above 15 against the protection, supervision and path-setting exports: 9 with
// nothing sent, and a line only from the calls that log that refusal like any failure (the
// watchdog's output value and mask setters, its trip-status reader, the emergency-lock setter and
// the unlock). The others answer at once without a line, also with OutputEnable 1.
#include <cstdint>
#include <vector>

#include "card_api/safety_fixture.h"
#include "motionhost/kar.h"

namespace mh::test {
namespace {
namespace MH_TEST_UNIT {  // this file's own, also in a unity build

using SafetyBadCard = SafetyCardTest;

// Both tests hand a table to expect_bad_card_lines, where a row holds a label, a lambda making one
// call, and a flag. The flag is true just for the last six rows here, the ones expected to leave a
// log line. A similar name does not mean a similar flag: "output value" is true but "output value
// read" is false, and "trip status" is true but "trip status reset" is false. A new row needs its
// flag chosen by how that export logs, not by its neighbours.
TEST_F(SafetyBadCard, ProtectionAndSupervisionLogOnlyThePresetRefusals) {
    // 16 is the first number past the range and 65535 the largest a uint16_t can hold. The pair
    // also catches a card number cut down to its low four bits instead of refused: 16 would become
    // 0 and 65535 would become 15, both acceptable cards.
    for (uint16_t card : {uint16_t{16}, uint16_t{65535}}) {
        // The row labels are the same in both passes, so the card number has to be in the trace to
        // tell which pass failed.
        SCOPED_TRACE(card);
        // The arc zone and collision zone setters pass this array together with the value 2, so
        // its length and those arguments have to change together. The conflict setters take it
        // next to dirs with no length between them.
        const uint16_t axes[2] = {0, 3};
        const uint16_t dirs[2] = {1, 0};
        const double centres[2] = {10, 20};
        // One constant array can serve as both zone arguments of the collision setter. The
        // matching read writes its results, so it gets two separate arrays, d and e, of the same
        // 30 elements.
        const double zone[30] = {};
        // Four slots cover two layouts. The arc zone and conflict reads take u as an array and
        // &u[2] as a separate output, which leaves two elements for the array. The collision read
        // uses all four as single outputs and puts its array in list.
        uint16_t u[4] = {};
        uint16_t list[3] = {};
        // Output arguments get real addresses throughout, so a null pointer cannot be the reason a
        // call is refused. The rows share these variables, and some pass one address several
        // times, such as u8v four times in the io limit read; that does no harm because no value
        // is checked afterwards.
        uint16_t u16v = 0;
        int32_t i32v = 0;
        double d[30] = {}, e[30] = {};
        int16_t src = 0;
        uint8_t u8v = 0;
        // The lambdas capture by reference, so the locals above must outlive this call, as they do
        // by being declared in the same loop pass.
        expect_bad_card_lines({
            {"grant protect", [&] { return kar_set_grant_error_protect(card, 1, 1, 10, 20); }, false},
            {"grant protect unit", [&] { return kar_set_grant_error_protect_unit(card, 1, 1, 0.5, 1.0); }, false},
            {"grant protect unit read", [&] { return kar_get_grant_error_protect_unit(card, 1, &u16v, &d[0], &d[1]); },
             false},
            {"arc zone", [&] { return kar_set_arc_zone_limit_config(card, axes, 2, centres, 5, 0, 0); }, false},
            {"arc zone unit", [&] { return kar_set_arc_zone_limit_config_unit(card, axes, 2, centres, 5, 0, 0); },
             false},
            {"arc zone read", [&] { return kar_get_arc_zone_limit_config(card, u, &u16v, d, &e[0], &src, &u[2]); },
             false},
            {"arc zone unit read",
             [&] { return kar_get_arc_zone_limit_config_unit(card, u, &u16v, d, &e[0], &src, &u[2]); }, false},
            {"arc zone enable", [&] { return kar_set_arc_zone_limit_enable(card, 1); }, false},
            {"arc zone enable read", [&] { return kar_get_arc_zone_limit_enable(card, &u16v); }, false},
            {"collision zone", [&] { return kar_set_space_collision_zone_param(card, 2, axes, 1, zone, zone, 0, 0); },
             false},
            {"collision zone read",
             [&] { return kar_get_space_collision_zone_param(card, &u[0], list, &u[1], d, e, &u[2], &u[3]); }, false},
            {"collision enable", [&] { return kar_set_space_collision_zone_enable(card, 1); }, false},
            {"collision enable read", [&] { return kar_get_space_collision_zone_enable(card, &u16v); }, false},
            {"conflict", [&] { return kar_set_axis_conflict_config(card, axes, dirs, 1, 2, 0); }, false},
            {"conflict read", [&] { return kar_get_axis_conflict_config(card, u, &u[2], &d[0], &d[1], &u16v); }, false},
            {"conflict ex", [&] { return kar_set_axis_conflict_config_ex(card, 1, axes, dirs, 1, 2, 0); }, false},
            {"conflict ex read",
             [&] { return kar_get_axis_conflict_config_ex(card, 1, u, &u[2], &d[0], &d[1], &u16v); }, false},
            {"conflict enable", [&] { return kar_axis_conflict_config_en(card, 1); }, false},
            {"conflict enable ex", [&] { return kar_axis_conflict_config_en_ex(card, 1, 1); }, false},
            {"conflict enable ex read", [&] { return kar_get_axis_conflict_config_en_ex(card, 1, &u16v); }, false},
            {"range limit", [&] { return kar_set_position_range_limit(card, 1, 1); }, false},
            {"range limit read", [&] { return kar_get_position_range_limit(card, 1, &u16v); }, false},
            {"err band", [&] { return kar_set_axis_err_band(card, 1, 2.5, 3); }, false},
            {"err band unit", [&] { return kar_set_axis_err_band_unit(card, 1, 2.5, 3); }, false},
            {"err band read", [&] { return kar_get_axis_err_band(card, 1, &d[0], &u16v); }, false},
            {"err band unit read", [&] { return kar_get_axis_err_band_unit(card, 1, &d[0], &u16v); }, false},
            {"peak", [&] { return kar_set_peak_config(card, 1, 1, 0.5); }, false},
            {"peak read", [&] { return kar_get_peak_config(card, 1, &u16v, &d[0]); }, false},
            {"alm", [&] { return kar_set_alm_control_function(card, 1, 2); }, false},
            {"alm read", [&] { return kar_get_alm_control_function(card, 1, &u16v); }, false},
            {"axis abnormal mode", [&] { return kar_set_axis_abnormal_mode(card, 1); }, false},
            {"axis abnormal mode read", [&] { return kar_get_axis_abnormal_mode(card, &u16v); }, false},
            {"axis abnormal clear", [&] { return kar_clear_axis_abnormal_state(card, 1, 1); }, false},
            {"crd abnormal mode", [&] { return kar_set_coordinate_abnormal_mode(card, 1); }, false},
            {"crd abnormal mode read", [&] { return kar_get_coordinate_abnormal_mode(card, &u16v); }, false},
            {"crd abnormal clear", [&] { return kar_clear_crd_abnormal_state(card, 1, 1); }, false},
            {"remaining space", [&] { return kar_set_coordinate_remainspace_mode(card, 1, 1); }, false},
            {"remaining space read", [&] { return kar_get_coordinate_remainspace_mode(card, 1, &u16v); }, false},
            {"count error", [&] { return kar_set_pulse_encoder_count_error(card, 1, 100); }, false},
            {"count error unit", [&] { return kar_set_pulse_encoder_count_error_unit(card, 1, 0.5); }, false},
            {"io limit read", [&] { return kar_get_io_limit_config(card, 1, &u8v, &u8v, &u8v, &u8v); }, false},
            // Supervision.
            {"trip status reset", [&] { return kar_reset_watchdog_trig_status(card); }, false},
            {"output value read", [&] { return kar_get_watchdog_write_outport_mask(card, 0, &i32v); }, false},
            {"output value read ex", [&] { return kar_get_watchdog_write_outport_mask_ex(card, 0, &i32v); }, false},
            {"output mask read", [&] { return kar_get_watchdog_outport_mask_enable(card, 0, &i32v); }, false},
            {"emergency lock read", [&] { return kar_get_emg_lock(card, &u[0], &u[1], &u[2], &i32v, &i32v); }, false},
            {"emergency lock status", [&] { return kar_emg_lock_status(card, &u[0], &u[1]); }, false},
            {"watchdog enable", [&] { return kar_set_watchdog_enable(card, 0.5, 1); }, false},
            {"trip status", [&] { return kar_get_watchdog_trig_status(card, &u16v); }, true},
            {"output value", [&] { return kar_set_watchdog_write_outport_mask(card, 0, 5); }, true},
            {"output value ex", [&] { return kar_set_watchdog_write_outport_mask_ex(card, 0, 5); }, true},
            {"output mask", [&] { return kar_set_watchdog_outport_mask_enable(card, 0, 1); }, true},
            {"emergency lock", [&] { return kar_set_emg_lock(card, 1, 2, 1, 0, 0); }, true},
            {"emergency unlock", [&] { return kar_emg_unlock(card); }, true},
        });
    }
}

// Every flag is false here, so none of these calls may log. Only card 16 is tried, written out in
// each row instead of looped over.
TEST_F(SafetyBadCard, PathSettingsAnswerAtOnce) {
    // The shaper row passes values and ints with a single length of 5, so both arrays must keep at
    // least five elements.
    const double values[5] = {1, 2, 3, 4, 5};
    const int32_t ints[5] = {1, 2, 3, 4, 5};
    // The gap setter receives this array without a length, so nothing at the call guards its size.
    // The array g for the read has the same three elements.
    const double gap[3] = {0.5, 1.5, 2.5};
    const uint16_t axes[2] = {1, 2};
    // The gap read sets the size: it takes u[0] to u[4] as five separate outputs. Other reads
    // reuse u[0].
    uint16_t u[5] = {};
    int32_t i32v = 0;
    double d[4] = {};
    double g[3] = {};
    // The displacement read is given no capacity, so the array has to be roomy by itself, well
    // beyond the two axes the setter row passes.
    uint16_t list[127] = {};
    expect_bad_card_lines({
        {"shaper on", [&] { return kar_input_shaper_on(16, 1, values, ints, 5); }, false},
        {"shaper compensation", [&] { return kar_set_input_shaper_compesation(16, 1, 1, 2, 3, 4); }, false},
        {"feedforward read", [&] { return kar_get_feedforward_profile(16, 1, &d[0], &d[1]); }, false},
        {"modulo", [&] { return kar_set_modulo_profile(16, 1, 1, 360); }, false},
        {"min travel time read", [&] { return kar_get_traj_min_travel_time(16, 1, &d[0]); }, false},
        {"splicing error", [&] { return kar_set_trajectory_splicing_error(16, 1, 0.1); }, false},
        {"axes link", [&] { return kar_set_axes_link_params(16, 1, 2); }, false},
        {"tool length", [&] { return kar_set_tool_length_compensation_param(16, 1, 2.5); }, false},
        {"tool length enable read", [&] { return kar_get_tool_length_compensation_enable(16, 1, &u[0]); }, false},
        {"normal direction", [&] { return kar_set_normal_direction_control(16, 1, 2, 3); }, false},
        {"gap", [&] { return kar_set_gap_cmp_param(16, 1, 2, 3, 4, 5, 6, 7, gap); }, false},
        {"gap read", [&] { return kar_get_gap_cmp_param(16, 1, &u[0], &u[1], &u[2], &u[3], &u[4], &i32v, g); }, false},
        {"displacement", [&] { return kar_set_axis_follow_trajectory_displacement(16, 1, 2, axes); }, false},
        {"displacement read", [&] { return kar_get_axis_follow_trajectory_displacement(16, 1, &u[0], list); }, false},
        {"sync enable", [&] { return kar_syncmotion_set_enable(16, 1, 1); }, false},
        {"sync config", [&] { return kar_set_syncmotion_configparams(16, 1, 2, 3, 4, 1.5, 1); }, false},
    });
}

}  // namespace MH_TEST_UNIT
}  // namespace
}  // namespace mh::test
