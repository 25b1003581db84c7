// A bad card number in the list action and setting exports: 9 before anything is read, with no
// line in the exports that return at once, and the failed call logged in those that preset their
// status. Logging every call, so a line would show.
#include <functional>
#include <string>

#include "conti_actions_fixture.h"

namespace {
namespace MH_TEST_UNIT {  // this file's own, also in a unity build

// Calls list exports with card number 16 and checks two things for each: that the status is 9, and
// whether the failed call leaves a line in the debug log. Each test turns logging on, builds a
// table of calls with the expected logging, and hands it to one shared checker, which empties the
// capture before each call so that a line belongs to the call that wrote it. After the table, each
// test checks that the simulated firmware received no request. The last test adds two calls whose
// status or log line does not fit the table's pattern.
class ContiBadCard : public mh::test::ContiActionsTest {
protected:
    // Has to run before the table is checked. A zero line count proves an export silent only while
    // logging is on, and the cases marked as logged would fail without it. The flags are globals
    // rather than fixture members, which is why a static function is enough.
    static void log_every_call() {
        mh::card::g_nDebugOutputEnable = 1;
        mh::card::g_nDebugLogErrors = 1;
    }
};

// One row of a table: a call that is stored now and made later by check_bad_card. The delay
// matters, since the capture must be emptied just before the export runs.
struct BadCardCase {
    // Also the SCOPED_TRACE text, so a failed expectation names its export. For a logged case it
    // must match the line's spelling exactly, because the checker searches for it.
    const char* name;  // the export's name as its line carries it
    // Wraps the export with its arguments bound, which gives exports of very different signatures
    // one type. Card number 16 is the argument under test, but the others matter too: an export
    // that checks one of them first could answer with another status, as the negative speed ratio
    // at the end of the last test does.
    std::function<uint16_t()> call;
    // True where exactly one line is expected, false where none is. It has to be set for each
    // export and cannot be inferred from a related one: kar_conti_set_arc_blend_enable logs its
    // refusal while kar_conti_get_arc_blend_enable does not, and the same holds for
    // kar_conti_wait_input_action against kar_conti_wait_input.
    bool logged;
};

// Runs the rows in order against one capture. It returns void because a fatal gtest assertion can
// only be used in a function that does. Such a failure leaves this helper alone and skips the
// remaining rows, while the calling test carries on with its own checks.
void check_bad_card(mh::test::DebugCapture& capture, const std::vector<BadCardCase>& cases) {
    for (const BadCardCase& k : cases) {
        SCOPED_TRACE(k.name);
        capture.clear();
        // Not fatal, so a wrong status still lets the log check below run and both results are
        // reported for the same export.
        EXPECT_EQ(k.call(), 9);
        // Counts only lines with the exports' own prefix, so other text in the capture does not
        // affect the result.
        const auto lines = capture.lines_starting_with("Dll_Source\\KAR,");
        // Fatal because lines[0] is read below and would be out of range on an empty result. The
        // count is exact: a logged call that wrote two lines fails just as one that wrote none.
        ASSERT_EQ(lines.size(), k.logged ? 1u : 0u);
        if (k.logged) {
            // The comma in front and the colon behind pin the whole name, so a longer name that
            // merely contains this one does not match. For kar_conti_wait_input_action the text
            // sought is ",kar_conti_wait_input_action:CardNo:16,". The closing comma also keeps a
            // number such as 160 from passing.
            EXPECT_NE(lines[0].find(std::string(",") + k.name + ":CardNo:16,"), std::string::npos);
            // The line ending is part of the search, so the status must be the last field and must
            // be 9 itself, not the first digit of a longer number.
            EXPECT_NE(lines[0].find("return:9\r\n"), std::string::npos);
        }
    }
}

// Covers the actions placed in a list: outputs, waits, delays, DA and PWM values, and their node
// variants. Silent and logged exports are mixed in one table, so a line left over from a logged
// row would spoil the silent one after it if the capture were not emptied between them.
TEST_F(ContiBadCard, ListActionsLogOnlyWherePreset) {
    mh::test::DebugCapture capture;
    log_every_call();
    uint16_t u = 0;
    // Six elements because the DA follow-speed getters take six separate double results; the PWM
    // getter uses the first three.
    double d[6] = {};
    // Rows whose export returns results capture the locals above by reference. The table is used
    // only inside this test, so those locals outlive every call.
    const std::vector<BadCardCase> cases = {
        {"kar_conti_delay_outbit_to_start", [] { return kar_conti_delay_outbit_to_start(16, 1, 2, 1, 0.5, 0, 0.1); },
         false},
        {"kar_conti_delay_outbit_to_stop", [] { return kar_conti_delay_outbit_to_stop(16, 1, 2, 1, 0.5, 0.1); }, false},
        {"kar_conti_ahead_outbit_to_stop", [] { return kar_conti_ahead_outbit_to_stop(16, 1, 2, 1, 0.5, 0, 0.1); },
         false},
        {"kar_conti_write_outbit", [] { return kar_conti_write_outbit(16, 1, 2, 1, 0.1); }, false},
        {"kar_conti_delay_outbit", [] { return kar_conti_delay_outbit(16, 1, 2, 1, 0.1); }, false},
        {"kar_conti_accurate_outbit_unit", [] { return kar_conti_accurate_outbit_unit(16, 1, 2, 1, 0, 5.0, 0, 1.0); },
         false},
        {"kar_conti_delay_outbit_to_start_path",
         [] { return kar_conti_delay_outbit_to_start_path(16, 1, 2, 1, 0.5, 0, 0.1); }, false},
        {"kar_conti_delay_outbit_to_stop_path",
         [] { return kar_conti_delay_outbit_to_stop_path(16, 1, 2, 1, 0.5, 0.1); }, false},
        {"kar_conti_ahead_outbit_to_stop_path",
         [] { return kar_conti_ahead_outbit_to_stop_path(16, 1, 2, 1, 0.5, 0, 0.1); }, false},
        {"kar_conti_delay_pwm_to_start", [] { return kar_conti_delay_pwm_to_start(16, 1, 2, 1, 0.5, 0, 0.1); }, false},
        {"kar_conti_ahead_pwm_to_stop", [] { return kar_conti_ahead_pwm_to_stop(16, 1, 2, 1, 0.5, 0, 0.1); }, false},
        {"kar_conti_write_pwm", [] { return kar_conti_write_pwm(16, 1, 2, 1, 0.1); }, false},
        {"kar_conti_reverse_outbit", [] { return kar_conti_reverse_outbit(16, 1, 2, 0.1); }, false},
        {"kar_conti_clear_io_action", [] { return kar_conti_clear_io_action(16, 1, 3); }, false},
        {"kar_conti_set_da_action", [] { return kar_conti_set_da_action(16, 1, 0, 1, 2.5); }, false},
        {"kar_conti_wait_input", [] { return kar_conti_wait_input(16, 1, 2, 1, 0.5, 7); }, false},
        {"kar_conti_wait_input_action", [] { return kar_conti_wait_input_action(16, 1, 2, 1, 0.5, 1, 7); }, true},
        {"kar_conti_delay", [] { return kar_conti_delay(16, 1, 0.5, 7); }, false},
        {"kar_conti_set_da_output", [] { return kar_conti_set_da_output(16, 1, 0, 2.5); }, false},
        {"kar_conti_set_da_enable", [] { return kar_conti_set_da_enable(16, 1, 1, 0, 7); }, false},
        {"kar_conti_set_da_follow_speed", [] { return kar_conti_set_da_follow_speed(16, 1, 0, 1, 2, 3, 4, 5, 6); },
         false},
        {"kar_conti_get_da_follow_speed",
         [&] { return kar_conti_get_da_follow_speed(16, 1, 0, &d[0], &d[1], &d[2], &d[3], &d[4], &d[5]); }, false},
        {"kar_conti_da_curve_control_to_start",
         [] { return kar_conti_da_curve_control_to_start(16, 1, 1, 0, 0, 1.5f, 7); }, false},
        {"kar_conti_da_curve_control_to_stop",
         [] { return kar_conti_da_curve_control_to_stop(16, 1, 1, 0, 0, 1.5f, 7); }, false},
        {"kar_conti_set_pwm_output", [] { return kar_conti_set_pwm_output(16, 1, 0, 0.5, 1000); }, false},
        {"kar_conti_set_pwm_follow_speed", [] { return kar_conti_set_pwm_follow_speed(16, 1, 0, 1, 2, 3, 4); }, false},
        {"kar_conti_get_pwm_follow_speed",
         [&] { return kar_conti_get_pwm_follow_speed(16, 1, 0, &u, &d[0], &d[1], &d[2]); }, false},
        {"kar_conti_set_pwm_output_extern", [] { return kar_conti_set_pwm_output_extern(16, 1, 0, 1, 10, 1000, 5); },
         false},
        {"kar_conti_pwm_curve_control_to_start",
         [] { return kar_conti_pwm_curve_control_to_start(16, 1, 1, 0, 0, 1.5f, 7); }, true},
        {"kar_conti_pwm_curve_control_to_stop",
         [] { return kar_conti_pwm_curve_control_to_stop(16, 1, 1, 0, 0, 1.5f, 7); }, true},
        {"kar_conti_wait_node_input_delay_to_start",
         [] { return kar_conti_wait_node_input_delay_to_start(16, 1, 1, 2, 1, 0.5, 0, 1.0); }, false},
        {"kar_conti_wait_node_input_ahead_to_stop",
         [] { return kar_conti_wait_node_input_ahead_to_stop(16, 1, 1, 2, 1, 0.5, 0, 1.0); }, false},
        {"kar_conti_delay_node_outbit_to_start",
         [] { return kar_conti_delay_node_outbit_to_start(16, 1, 1, 2, 1, 0.5, 0, 1.0); }, false},
        {"kar_conti_delay_node_outbit_to_stop",
         [] { return kar_conti_delay_node_outbit_to_stop(16, 1, 1, 2, 1, 0.5, 1.0); }, false},
        {"kar_conti_ahead_node_outbit_to_stop",
         [] { return kar_conti_ahead_node_outbit_to_stop(16, 1, 1, 2, 1, 0.5, 0, 1.0); }, false},
        {"kar_conti_write_node_outbit", [] { return kar_conti_write_node_outbit(16, 1, 1, 2, 1, 1.0); }, false},
        {"kar_conti_clear_node_io_action", [] { return kar_conti_clear_node_io_action(16, 1, 1, 3); }, false},
        {"kar_conti_set_node_da_enable", [] { return kar_conti_set_node_da_enable(16, 1, 1, 0, 1); }, true},
        {"kar_conti_set_node_da_output", [] { return kar_conti_set_node_da_output(16, 1, 1, 0, 2.5); }, true},
        {"kar_conti_set_node_da_follow_speed",
         [] { return kar_conti_set_node_da_follow_speed(16, 1, 1, 0, 1, 2, 3, 4, 5, 6); }, true},
        {"kar_conti_get_node_da_follow_speed",
         [&] { return kar_conti_get_node_da_follow_speed(16, 1, 1, 0, &d[0], &d[1], &d[2], &d[3], &d[4], &d[5]); },
         true},
        {"kar_conti_delay_node_da_follow_to_start",
         [] { return kar_conti_delay_node_da_follow_to_start(16, 1, 1, 0, 0, 1, 2, 3, 4); }, true},
        {"kar_conti_ahead_node_da_follow_to_stop",
         [] { return kar_conti_ahead_node_da_follow_to_stop(16, 1, 1, 0, 0, 1, 2, 3, 4); }, true},
        {"kar_conti_set_node_od", [] { return kar_conti_set_node_od(16, 1, 1, 0x6040, 0, 16, 15); }, false},
        {"kar_conti_set_rxpdo_extra", [] { return kar_conti_set_rxpdo_extra(16, 1, 4, 1, 0, 0, 15); }, false},
        {"kar_clear_io_action", [] { return kar_clear_io_action(16, 1, 0); }, true},
    };
    check_bad_card(capture, cases);
    // Looked at once, after the whole table, so a failure here shows that some export sent a
    // request but not which one.
    EXPECT_TRUE(firmware().requests().empty());
}

// Covers opening, starting, pausing, stopping and closing a list, along with its wait flag and
// current mark. No list is opened beforehand, so the expected 9 must come from the card number and
// not from the state of a list.
TEST_F(ContiBadCard, ListLifeCycleAndStateLogOnlyWherePreset) {
    mh::test::DebugCapture capture;
    log_every_call();
    // Holds more entries than the axis count of 2 given in the calls, so an export that did read
    // the array would stay within it.
    const uint16_t axes[6] = {0, 1, 2, 3, 4, 5};
    // One read-only array stands in for all six double arrays of the safe pause call and for the
    // positions of the forced set.
    const double d[6] = {1, 2, 3, 4, 5, 6};
    int32_t mark = 0;
    uint16_t u = 0;
    double r[2] = {};
    int32_t n[3] = {};
    const std::vector<BadCardCase> cases = {
        {"kar_conti_open_list", [&] { return kar_conti_open_list(16, 0, 2, axes); }, false},
        {"kar_conti_start_list", [] { return kar_conti_start_list(16, 0); }, false},
        {"kar_conti_close_list", [] { return kar_conti_close_list(16, 0); }, false},
        {"kar_conti_pause_list", [] { return kar_conti_pause_list(16, 0); }, false},
        {"kar_conti_stop_list", [] { return kar_conti_stop_list(16, 0, 0); }, false},
        {"kar_conti_safe_pause_list", [&] { return kar_conti_safe_pause_list(16, 0, 2, axes, d, d, d, d, d, d, 1); },
         false},
        {"kar_conti_force_set_position", [&] { return kar_conti_force_set_position(16, 0, 2, axes, d); }, false},
        {"kar_conti_set_wait_flag", [] { return kar_conti_set_wait_flag(16, 0, 5, 1); }, false},
        {"kar_conti_get_wait_flag", [&] { return kar_conti_get_wait_flag(16, 0, &mark, &u); }, false},
        {"kar_conti_get_rmd_param_ex",
         [&] { return kar_conti_get_rmd_param_ex(16, 0, &r[0], &r[1], &n[0], &n[1], &n[2]); }, false},
        {"kar_conti_set_clear_current_mark_mode", [] { return kar_conti_set_clear_current_mark_mode(16, 0, 1); }, true},
        {"kar_conti_get_clear_current_mark_mode", [&] { return kar_conti_get_clear_current_mark_mode(16, 0, &u); },
         true},
        {"kar_conti_clear_current_mark", [] { return kar_conti_clear_current_mark(16, 0); }, true},
    };
    check_bad_card(capture, cases);
    EXPECT_TRUE(firmware().requests().empty());
}

// Covers the settings of a list, mostly as setter and getter pairs, then two calls that
// check_bad_card cannot express: one whose line carries no status and one that is refused with 2
// instead of 9.
TEST_F(ContiBadCard, ListSettingsLogOnlyWherePreset) {
    mh::test::DebugCapture capture;
    log_every_call();
    // The getters write through typed pointers, so the variables follow their signatures: the
    // follow parameters need two uint16_t and one int16_t, the pause output one uint16_t and two
    // int32_t.
    uint16_t u = 0, v = 0;
    int16_t s = 0;
    int32_t i = 0, j = 0;
    double d[5] = {};
    const std::vector<BadCardCase> cases = {
        {"kar_conti_set_blend", [] { return kar_conti_set_blend(16, 1, 1); }, false},
        {"kar_conti_get_blend", [&] { return kar_conti_get_blend(16, 1, &u); }, false},
        {"kar_conti_set_arc_blend_enable", [] { return kar_conti_set_arc_blend_enable(16, 1, 1); }, true},
        {"kar_conti_get_arc_blend_enable", [&] { return kar_conti_get_arc_blend_enable(16, 1, &u); }, false},
        {"kar_conti_set_lookahead_mode", [] { return kar_conti_set_lookahead_mode(16, 1, 1, 5, 0.01, 100); }, false},
        {"kar_conti_get_lookahead_mode", [&] { return kar_conti_get_lookahead_mode(16, 1, &u, &i, &d[0], &d[1]); },
         false},
        {"kar_conti_set_lookahead_path_error", [] { return kar_conti_set_lookahead_path_error(16, 1, 0.01); }, true},
        {"kar_conti_get_lookahead_path_error", [&] { return kar_conti_get_lookahead_path_error(16, 1, &d[0]); }, true},
        {"kar_conti_set_override", [] { return kar_conti_set_override(16, 1, 50); }, false},
        {"kar_conti_set_taccdec", [] { return kar_conti_set_taccdec(16, 1, 0.1); }, false},
        {"kar_conti_set_speed_unit", [] { return kar_conti_set_speed_unit(16, 1, 100); }, false},
        {"kar_conti_get_profile_unit",
         [&] { return kar_conti_get_profile_unit(16, 1, &d[0], &d[1], &d[2], &d[3], &d[4]); }, false},
        {"kar_conti_set_s_profile", [] { return kar_conti_set_s_profile(16, 1, 0, 0.01); }, false},
        {"kar_conti_get_s_profile", [&] { return kar_conti_get_s_profile(16, 1, 0, &d[0]); }, false},
        {"kar_conti_set_pause_output", [] { return kar_conti_set_pause_output(16, 1, 1, 3, 1); }, false},
        {"kar_conti_get_pause_output", [&] { return kar_conti_get_pause_output(16, 1, &u, &i, &j); }, false},
        {"kar_conti_set_arc_translate_mode", [] { return kar_conti_set_arc_translate_mode(16, 1, 1); }, true},
        {"kar_conti_get_arc_translate_mode", [&] { return kar_conti_get_arc_translate_mode(16, 1, &u); }, true},
        {"kar_conti_get_transarc_io_insert_mode", [&] { return kar_conti_get_transarc_io_insert_mode(16, 1, &u); },
         true},
        {"kar_conti_set_trans_arc_speed_mode", [] { return kar_conti_set_trans_arc_speed_mode(16, 1, 1); }, true},
        {"kar_conti_get_trans_arc_speed_mode", [&] { return kar_conti_get_trans_arc_speed_mode(16, 1, &u); }, true},
        {"kar_conti_set_transvelocity_mode", [] { return kar_conti_set_transvelocity_mode(16, 1, 1); }, true},
        {"kar_conti_get_transvelocity_mode", [&] { return kar_conti_get_transvelocity_mode(16, 1, &u); }, true},
        {"kar_conti_delay_set_mode", [] { return kar_conti_delay_set_mode(16, 1, 1); }, true},
        {"kar_conti_delay_get_mode", [&] { return kar_conti_delay_get_mode(16, 1, &u); }, true},
        {"kar_conti_set_involute_mode", [] { return kar_conti_set_involute_mode(16, 1, 1); }, false},
        {"kar_conti_get_involute_mode", [&] { return kar_conti_get_involute_mode(16, 1, &u); }, false},
        {"kar_conti_set_blend_distance", [] { return kar_conti_set_blend_distance(16, 1, 1, 0.5); }, true},
        {"kar_conti_change_speed_ratio", [] { return kar_conti_change_speed_ratio(16, 1, 0.5); }, false},
        {"kar_conti_change_speed_ratio_ex", [] { return kar_conti_change_speed_ratio_ex(16, 1, 0, 0.5); }, false},
        {"kar_conti_set_profile_unit", [] { return kar_conti_set_profile_unit(16, 1, 1, 2, 0.1, 0.1, 1); }, false},
        {"kar_conti_set_wait_mode", [] { return kar_conti_set_wait_mode(16, 1, 1); }, true},
        {"kar_conti_get_wait_mode", [&] { return kar_conti_get_wait_mode(16, 1, &u); }, true},
        {"kar_conti_set_corner_angle_param", [] { return kar_conti_set_corner_angle_param(16, 1, 30, 90, 1); }, true},
        {"kar_conti_get_corner_angle_param", [&] { return kar_conti_get_corner_angle_param(16, 1, &d[0], &d[1], &u); },
         true},
        {"kar_conti_set_coordinate_params", [] { return kar_conti_set_coordinate_params(16, 1, 1, 2, 3); }, true},
        {"kar_conti_get_coordinate_params", [&] { return kar_conti_get_coordinate_params(16, 1, &d[0], &d[1], &d[2]); },
         true},
        {"kar_conti_set_follow_params", [] { return kar_conti_set_follow_params(16, 1, 1, 2, 3); }, false},
        {"kar_conti_get_follow_params", [&] { return kar_conti_get_follow_params(16, 1, &u, &v, &s); }, false},
        {"kar_conti_set_fairing_enable", [] { return kar_conti_set_fairing_enable(16, 1, 1, 2.0); }, true},
        {"kar_conti_get_fairing_enable", [&] { return kar_conti_get_fairing_enable(16, 1, &u, &d[0]); }, true},
    };
    check_bad_card(capture, cases);
    // The transition-arc IO insert setter's line has no return field.
    capture.clear();
    // Kept out of the table because a logged row must end in "return:9", while this line stops
    // after the mode. The status itself is still 9.
    EXPECT_EQ(kar_conti_set_transarc_io_insert_mode(16, 1, 1), 9);
    // Compares the complete normalised output, in which the line number reads as #, so an extra
    // line or an added field fails the test.
    EXPECT_EQ(capture.normalised(),
              std::vector<std::string>{
                  "Dll_Source\\KAR,L:#,kar_conti_set_transarc_io_insert_mode:CardNo:16,Crd:1,mode:1\r\n"});
    // A negative speed ratio is refused before the card number is looked at.
    capture.clear();
    // Both arguments are bad here, so the status shows which check comes first: 2 for the ratio,
    // not 9 for the card. With the ratio 0.5 in the table above, the same export gives 9.
    EXPECT_EQ(kar_conti_change_speed_ratio(16, 1, -1), 2);
    // This refusal is logged, although the same export is silent when it returns 9 for the card
    // number. Only the count is checked, not the text.
    EXPECT_EQ(capture.lines_starting_with("Dll_Source\\KAR,").size(), 1u);
    EXPECT_TRUE(firmware().requests().empty());
}

}  // namespace MH_TEST_UNIT
}  // namespace
