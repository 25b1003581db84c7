// The exports that write an output after a failed read, and why, each as its behaviour is
// defined: the judged rows of the test that answers every request with a hollow reply, and of
// the test that fails one request of a call after another.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "robust/call_builder.h"
#include "robust/export_table.h"

namespace mh::robust {

// The cause recorded for a row: how the output came by its value although the read or request
// failed. A new cause needs a case in reason_text() as well, because a value without one falls
// through the switch there and is reported as "?".
enum class Reason { kFailureValue, kCountFromLength, kPreset };

// Turns a cause into the end of a sentence about an export, such as "returns 0 and writes the
// failure value...". The results are string literals, so they stay valid for the whole run and the
// caller must not free them.
inline const char* reason_text(Reason r) {
    // The switch has no default label on purpose of use: compilers that check switches over an
    // enum can then warn when a new Reason has no case here.
    switch (r) {
        case Reason::kFailureValue:
            return "returns 0 and writes the failure value of a failed read (or what it derives from it)";
        case Reason::kCountFromLength: return "returns 0 and writes the count of 0 that the reply's length word gives";
        case Reason::kPreset:
            return "fails with a status and keeps the value it presets before the exchange or writes for the failure";
    }
    // Reached when r holds a number outside the enumerators, for instance after a cast from an
    // integer. It also gives the function a result on that path, since running off its end would
    // be undefined behaviour.
    return "?";
}

// One judged export. The table below fills rows by position, so the order of the fields is part of
// its format: a field put in before scene would shift the rows that name a scene, and a row that
// leaves scene out gets the null default. The fields are bare pointers, so a row must be given
// strings that outlive it, as the literals below do.
struct Row {
    // Matched letter for letter with strcmp, so unusual spellings such as "EmergeneyMessege" have
    // to stay exactly as the export has them. A name may stand in two rows when their scenes
    // differ, as kar_get_homemode does.
    const char* name;
    // Describes the row and takes no part in the judgement: row_names_written() compares the
    // values, whatever the reason says. Changing the reason therefore changes what reason_text()
    // reports for the row, not which outputs are accepted.
    Reason reason;
    // The values the export writes for the failure, as its header comment names them (several
    // separated by spaces): the comment names each in a sentence about a failure.
    const char* values;
    // The scene (its tag) the row holds in, where another route of the export has a row of its
    // own; null: every scene.
    const char* scene = nullptr;
};

// Exports that write an output after a hollow reply or a failed request, and why, each as its
// behaviour is defined:
// - kFailureValue: the parameter accessors' failure values (255, 0xFFFF, -1, 4294967296.0) and
//   what a getter derives from them by its own rule (a mode one less, a flag "not 0", a value
//   divided by 1000), a value the getter fixes whatever the card says (a filter 0.0, an action 0),
//   and the values some readers define for a failed command (0, state 2, an empty text);
// - kCountFromLength: lists and texts whose count is the reply's own byte count (0 for a reply
//   with no data), with the empty first entry or text some of them write for it;
// - kPreset: outputs set to 0 before the request, which a failed call keeps, the connection
//   state the fieldbus _ex forms read before their own request, and the values a getter writes
//   for a failed read while returning its status (0 for the emergency lock, the virtual IO map,
//   the analog input and output reads and the counted PWM reads, 255 for the pulse fraction),
//   and the controller follow profile's fixed ratio 1.0, set before its read; and the values some
//   getters write for a refused command while returning its status (0 for most, -1 for the
//   fieldbus data offset time), which a hollow reply (a short reply) leaves alone.
inline constexpr Row kWrittenAfterHollowReply[] = {
    {"fex_fieldbus_state_get_record_mode", Reason::kPreset, "0"},
    {"fex_fieldbus_state_get_record_stop", Reason::kPreset, "0"},
    {"fex_get_EmergeneyMessege_Nodes", Reason::kCountFromLength, "0"},
    {"fex_get_LostHeartbeat_Nodes", Reason::kCountFromLength, "0"},
    {"fex_get_ad_mode_ex", Reason::kPreset, "2"},
    {"fex_get_axis_contrlmode", Reason::kFailureValue, "-1"},
    {"fex_get_axis_contrlword", Reason::kFailureValue, "-1"},
    {"fex_get_axis_errcode", Reason::kFailureValue, "-1"},
    {"fex_get_card_errcode", Reason::kFailureValue, "0xFFFF"},
    {"fex_get_clear_fieldbus_state_on_soft_reset", Reason::kFailureValue, "255"},
    {"fex_get_connect_state", Reason::kFailureValue, "0 2"},
    {"fex_get_da_mode_ex", Reason::kPreset, "2"},
    {"fex_get_da_output_ex", Reason::kPreset, "2"},
    {"fex_get_errcode", Reason::kFailureValue, "0xFFFF"},
    {"fex_get_errcode_ex", Reason::kPreset, "0"},
    {"fex_get_home_profile", Reason::kFailureValue, "65534"},
    {"fex_get_home_profile_acc", Reason::kFailureValue, "65534"},
    {"fex_get_manager_para", Reason::kFailureValue, "-1 255"},
    {"fex_get_slave_nodes", Reason::kCountFromLength, "0"},
    {"fex_get_slave_output_retain", Reason::kFailureValue, "255"},
    {"fex_hot_connect_get_group_present", Reason::kPreset, "0"},
    {"fex_hot_connect_get_slave_group", Reason::kPreset, "0"},
    {"fex_read_inbit_ex", Reason::kPreset, "2"},
    {"fex_read_inport_ex", Reason::kPreset, "2"},
    {"fex_read_outbit_ex", Reason::kPreset, "2"},
    {"fex_read_outport_ex", Reason::kPreset, "2"},
    {"fex_set_ad_mode_ex", Reason::kFailureValue, "2"},
    {"fex_set_da_mode_ex", Reason::kFailureValue, "2"},
    {"fex_set_da_output_ex", Reason::kFailureValue, "2"},
    {"fex_write_outbit_ex", Reason::kFailureValue, "2"},
    {"fex_write_outport_ex", Reason::kFailureValue, "2"},
    {"fex_write_to_flash_ex", Reason::kFailureValue, "2"},
    {"fexs_get_EmergeneyMessege_Nodes", Reason::kCountFromLength, "0"},
    {"fexs_get_LostHeartbeat_Nodes", Reason::kCountFromLength, "0"},
    {"fexs_get_ad_input", Reason::kPreset, "0"},
    {"fexs_get_axis_contrlmode", Reason::kPreset, "0"},
    {"fexs_get_axis_contrlword", Reason::kPreset, "0"},
    {"fexs_get_da_output", Reason::kPreset, "0"},
    {"fexs_get_data_offset_time", Reason::kPreset, "-1"},
    {"fexs_get_dcm_mode", Reason::kFailureValue, "255"},
    {"fexs_get_error_checktimes", Reason::kFailureValue, "-1"},
    {"fexs_get_manager_para", Reason::kFailureValue, "-1 255"},
    {"fexs_get_offset_pos", Reason::kPreset, "0.0"},
    {"fexs_get_slave_name_info", Reason::kCountFromLength, "0"},
    {"fexs_get_slave_nodes", Reason::kCountFromLength, "0"},
    {"fexs_get_slave_output_retain", Reason::kFailureValue, "255"},
    {"fexs_get_slave_type_info", Reason::kCountFromLength, "0"},
    {"fexs_get_slave_version_info", Reason::kCountFromLength, "0"},
    {"fexs_get_torque", Reason::kPreset, "0"},
    {"fexs_get_total_adcnum", Reason::kPreset, "0"},
    {"fexs_start_connect", Reason::kCountFromLength, "0"},
    {"kar_GetDecStopTime", Reason::kFailureValue, "-1"},
    {"kar_GetIoCountMode", Reason::kFailureValue, "255 -1"},
    {"kar_GetIoCountValue", Reason::kFailureValue, "0"},
    {"kar_GetLtcOutMode", Reason::kFailureValue, "255"},
    {"kar_cam_read_point", Reason::kPreset, "0"},
    {"kar_cam_read_tappet_status", Reason::kPreset, "0"},
    {"kar_cam_write_point", Reason::kPreset, "0"},
    {"kar_cmp_fifo_check_fpga_clear_status", Reason::kPreset, "0"},
    {"kar_cmp_fifo_get_enable", Reason::kFailureValue, "0xFFFF"},
    {"kar_cmp_fifo_get_fpga_receive_point", Reason::kPreset, "0"},
    {"kar_conti_delay_get_mode", Reason::kPreset, "0"},
    {"kar_conti_get_arc_blend_enable", Reason::kPreset, "0"},
    {"kar_conti_get_arc_translate_mode", Reason::kPreset, "0"},
    {"kar_conti_get_blend", Reason::kFailureValue, "255"},
    {"kar_conti_get_clear_current_mark_mode", Reason::kPreset, "255"},
    {"kar_conti_get_corner_angle_param", Reason::kPreset, "0"},
    {"kar_conti_get_crd_errcode", Reason::kFailureValue, "0xFFFF"},
    {"kar_conti_get_lookahead_end_vel_zero", Reason::kFailureValue, "-1"},
    {"kar_conti_get_lookahead_mode", Reason::kFailureValue, "255 -1 4294967296.0 -0.001"},
    {"kar_conti_get_lookahead_path_error", Reason::kPreset, "0.0"},
    {"kar_conti_get_pause_output", Reason::kFailureValue, "255 -1"},
    {"kar_conti_get_profile_unit", Reason::kFailureValue, "4294967296.0 -0.001"},
    {"kar_conti_get_s_profile", Reason::kFailureValue, "-0.001"},
    {"kar_conti_get_trans_arc_speed_mode", Reason::kPreset, "0"},
    {"kar_conti_get_transarc_io_insert_mode", Reason::kPreset, "0"},
    {"kar_conti_get_transvelocity_mode", Reason::kPreset, "0"},
    {"kar_conti_get_wait_flag", Reason::kPreset, "0"},
    {"kar_conti_get_wait_mode", Reason::kPreset, "0"},
    {"kar_get_accurateIo_enable", Reason::kFailureValue, "0xFFFF"},
    {"kar_get_acuate_angle_config_params", Reason::kPreset, "0"},
    {"kar_get_alm_mode", Reason::kFailureValue, "255 0"},
    {"kar_get_apf_rotary_cut_in_status", Reason::kPreset, "0"},
    {"kar_get_apf_rotary_cut_init_status", Reason::kPreset, "0"},
    {"kar_get_apf_rotary_cut_out_status", Reason::kPreset, "0"},
    {"kar_get_arc_limit", Reason::kFailureValue, "0xFFFF 4294967295.0"},
    {"kar_get_arc_zone_limit_enable", Reason::kFailureValue, "255"},
    {"kar_get_axis_abnormal_mode", Reason::kPreset, "0"},
    {"kar_get_axis_conflict_config_en", Reason::kFailureValue, "255"},
    {"kar_get_axis_follow_line_enable", Reason::kFailureValue, "255"},
    {"kar_get_axis_max_interpo_speed_enable", Reason::kFailureValue, "255"},
    {"kar_get_backlash", Reason::kFailureValue, "-1"},
    {"kar_get_backlashTime", Reason::kFailureValue, "4294967.295"},
    {"kar_get_backlash_unit", Reason::kFailureValue, "4294967296.0"},
    {"kar_get_camerablow_errorcode", Reason::kFailureValue, "255"},
    {"kar_get_can_errcode", Reason::kFailureValue, "0xFFFF"},
    {"kar_get_can_state", Reason::kFailureValue, "0 2"},
    {"kar_get_count_source", Reason::kFailureValue, "255"},
    {"kar_get_counter_inmode", Reason::kFailureValue, "255"},
    {"kar_get_counter_reverse", Reason::kFailureValue, "255"},
    {"kar_get_dec_stop_dist_unit", Reason::kFailureValue, "4294967.295"},
    {"kar_get_dec_stop_time", Reason::kFailureValue, "-0.001"},
    {"kar_get_diagnosis_log_enable", Reason::kFailureValue, "255"},
    {"kar_get_dstp_mode", Reason::kFailureValue, "255 -1"},
    {"kar_get_dstp_time", Reason::kFailureValue, "4294967295"},
    {"kar_get_ec_engineer_version", Reason::kPreset, "0"},
    {"kar_get_el_mode", Reason::kFailureValue, "0 1"},
    {"kar_get_emg_lock", Reason::kPreset, "0"},
    {"kar_get_el_mode_extern", Reason::kFailureValue, "255"},
    {"kar_get_emg_mode", Reason::kFailureValue, "255"},
    {"kar_get_emg_mode_extern", Reason::kFailureValue, "255"},
    {"kar_get_erc_mode", Reason::kFailureValue, "255 65535"},
    {"kar_get_extra_counter_reverse", Reason::kFailureValue, "255"},
    {"kar_get_extra_encoder", Reason::kFailureValue, "0"},
    {"kar_get_extra_encoder_extern", Reason::kFailureValue, "0"},
    {"kar_get_ez_mode", Reason::kFailureValue, "255 0.0"},
    {"kar_get_feedforward_profile", Reason::kPreset, "0.0"},
    {"kar_get_gap_cmp_enable", Reason::kFailureValue, "0xFFFF"},
    {"kar_get_gap_cmp_space", Reason::kPreset, "0.0"},
    {"kar_get_gear_follow_profile", Reason::kPreset, "0.0"},
    {"kar_get_handwheel_channel", Reason::kFailureValue, "255"},
    {"kar_get_handwheel_encoder", Reason::kFailureValue, "0"},
    {"kar_get_handwheel_inmode", Reason::kPreset, "0.0"},
    {"kar_get_home_el_return", Reason::kFailureValue, "255"},
    {"kar_get_home_pin_logic", Reason::kFailureValue, "255 255.0"},
    {"kar_get_home_soft_limit", Reason::kFailureValue, "-1"},
    {"kar_get_homemode", Reason::kFailureValue, "1 4294967.295 4294967295.0 65534 255"},
    {"kar_get_homemode", Reason::kFailureValue, "0 1.0 255 65535", "EthernetOlderCard"},
    {"kar_get_inp_mode", Reason::kFailureValue, "255"},
    {"kar_get_interp_compensation", Reason::kFailureValue, "4294967.295"},
    {"kar_get_intmode_enable", Reason::kFailureValue, "0xFFFF"},
    {"kar_get_io_count_mode", Reason::kFailureValue, "255 -0.001"},
    {"kar_get_io_count_value", Reason::kFailureValue, "0"},
    {"kar_get_io_dstp_mode", Reason::kFailureValue, "255"},
    {"kar_get_knife_positioned_enable", Reason::kPreset, "0xFFFF"},
    {"kar_get_latch_mode", Reason::kFailureValue, "255 0"},
    {"kar_get_leadscrew_comp_datasheet_enable", Reason::kPreset, "0"},
    {"kar_get_logic_analyzer_counter", Reason::kFailureValue, "-1"},
    {"kar_get_lsc_config", Reason::kFailureValue, "0xFFFF 4294967 -1 4294967296.0"},
    {"kar_get_ltc_mode", Reason::kFailureValue, "255 0 0.0"},
    {"kar_get_mc_gear_in_pos_status", Reason::kPreset, "0"},
    {"kar_get_modulo_profile", Reason::kPreset, "0 0.0"},
    {"kar_get_move_curve", Reason::kFailureValue, "255 -0.001"},
    {"kar_get_move_vector_curve", Reason::kFailureValue, "255 -0.001"},
    {"kar_get_normal_direction_control_enable", Reason::kFailureValue, "0xFFFF"},
    {"kar_get_pid", Reason::kFailureValue, "429496.7295 16777215.99609375 4294967295.0"},
    {"kar_get_pmove_change_pos_speed_enable", Reason::kFailureValue, "255"},
    {"kar_get_pos_calibrate_config", Reason::kPreset, "0 0.0"},
    {"kar_get_position_range_limit", Reason::kPreset, "0"},
    {"kar_get_pt_soft_land_arrive_flag", Reason::kPreset, "0"},
    {"kar_get_pulse_encoder_count_error", Reason::kFailureValue, "0xFFFF"},
    {"kar_get_pulse_encoder_count_error_unit", Reason::kFailureValue, "4294967296.0"},
    {"kar_get_pulse_fractional_number", Reason::kPreset, "255"},
    {"kar_get_pulse_outmode", Reason::kFailureValue, "255"},
    {"kar_get_pwm_first_pulse_duty", Reason::kPreset, "0.0"},
    {"kar_get_pwm_first_pulse_mode", Reason::kPreset, "0"},
    {"kar_get_pwm_onoff_duty", Reason::kFailureValue, "4294967296.0"},
    {"kar_get_rdy_mode", Reason::kFailureValue, "255"},
    {"kar_get_safety_param", Reason::kFailureValue, "255 -1"},
    {"kar_get_sd_mode", Reason::kFailureValue, "1 255 254"},
    {"kar_get_softlimit", Reason::kPreset, "0"},  // the newer route of these cards; kar.h names both
    {"kar_get_softlimit", Reason::kFailureValue, "255 -1", "EthernetOlderCard"},
    {"kar_get_space_collision_zone_enable", Reason::kFailureValue, "0xFFFF"},
    {"kar_get_speaker_logic", Reason::kFailureValue, "255"},
    {"kar_get_stop_reason", Reason::kFailureValue, "0"},
    {"kar_get_t_pmove_extern_dectime", Reason::kPreset, "0"},
    {"kar_get_tool_length_compensation_enable", Reason::kFailureValue, "0xFFFF"},
    {"kar_get_total_ionum", Reason::kFailureValue, "-1"},
    {"kar_get_trace", Reason::kFailureValue, "255"},
    {"kar_get_traj_min_travel_time", Reason::kPreset, "0.0"},
    {"kar_get_trajectory_splicing_error", Reason::kPreset, "0.0"},
    {"kar_get_vector_dec_stop_time", Reason::kFailureValue, "4294967.295"},
    {"kar_get_vector_profile_limit", Reason::kFailureValue, "-0.001 -1.0"},
    {"kar_get_vector_profile_limit_by_axis", Reason::kPreset, "0"},
    {"kar_get_vector_profile_multicoor", Reason::kFailureValue, "4294967.295 0.001"},
    {"kar_get_vector_profile_multicoor_acc", Reason::kFailureValue, "4294967.295 4294967295.0"},
    {"kar_get_vector_profile_unit", Reason::kFailureValue, "4294967296.0 -0.001"},
    {"kar_get_vector_profile_unit_acc", Reason::kFailureValue, "4294967296.0 -0.001"},
    {"kar_get_watchdog_action_event", Reason::kFailureValue, "-1"},
    {"kar_get_watchdog_trig_status", Reason::kPreset, "0"},
    {"kar_hcmp_2d_fifo_get_state", Reason::kPreset, "0"},
    {"kar_hcmp_fifo_get_state", Reason::kPreset, "0"},
    {"kar_hcmp_get_liner", Reason::kFailureValue, "-1 65535"},
    {"kar_sine_oscillate_get_cycle_num", Reason::kPreset, "-1"},
    {"kar_trace_get_data", Reason::kPreset, "0"},
    {"q7216_GetDecStopTime", Reason::kFailureValue, "-1"},
    {"q7216_GetIoCountMode", Reason::kFailureValue, "255 -1"},
    {"q7216_GetIoCountValue", Reason::kFailureValue, "0"},
    {"q7216_GetLtcOutMode", Reason::kFailureValue, "255"},
    {"q7216_GetStopReason", Reason::kFailureValue, "0"},
    {"q7216_conti_get_blend", Reason::kFailureValue, "255"},
    {"q7216_conti_get_crd_errcode", Reason::kFailureValue, "-1"},
    {"q7216_conti_get_lookahead_mode", Reason::kFailureValue, "255 -1 4294967296.0 -0.001"},
    {"q7216_conti_get_pause_output", Reason::kFailureValue, "255 -1"},
    {"q7216_conti_get_profile", Reason::kFailureValue, "4294967296.0 -0.001"},
    {"q7216_conti_get_s_profile", Reason::kFailureValue, "-0.001"},
    {"q7216_get_LSC_config", Reason::kFailureValue, "0xFFFF 4294967 -1 4294967296.0"},
    {"q7216_get_SCurveSwitch", Reason::kFailureValue, "-1"},
    {"q7216_get_arc_limit", Reason::kFailureValue, "0xFFFF 4294967295.0"},
    {"q7216_get_axis_contrlmode", Reason::kFailureValue, "-1"},
    {"q7216_get_axis_contrlword", Reason::kFailureValue, "-1"},
    {"q7216_get_backlash", Reason::kFailureValue, "-1"},
    {"q7216_get_backlashTime", Reason::kFailureValue, "4294967.295"},
    {"q7216_get_backlash_unit", Reason::kFailureValue, "4294967296.0"},
    {"q7216_get_camerablow_errorcode", Reason::kFailureValue, "255"},
    {"q7216_get_can_state", Reason::kFailureValue, "0 2"},
    {"q7216_get_config_ALM_PIN", Reason::kFailureValue, "255 0"},
    {"q7216_get_config_EL_PIN", Reason::kFailureValue, "0 1"},
    {"q7216_get_config_EL_PIN_extern", Reason::kFailureValue, "255"},
    {"q7216_get_config_EMG_PIN", Reason::kFailureValue, "255"},
    {"q7216_get_config_EMG_PIN_extern", Reason::kFailureValue, "255"},
    {"q7216_get_config_ERC_PIN", Reason::kFailureValue, "255 0xFFFF"},
    {"q7216_get_config_EZ_PIN", Reason::kFailureValue, "255"},
    {"q7216_get_config_HOME_PIN_logic", Reason::kFailureValue, "255"},
    {"q7216_get_config_INP_PIN", Reason::kFailureValue, "255"},
    {"q7216_get_config_LTC_PIN", Reason::kFailureValue, "255 0 0.0"},
    {"q7216_get_config_SD_PIN", Reason::kFailureValue, "1 255 254"},
    {"q7216_get_config_home_mode", Reason::kFailureValue, "0 1.0 255 0xFFFF"},
    {"q7216_get_config_latch_mode", Reason::kFailureValue, "255 0"},
    {"q7216_get_config_softlimit", Reason::kFailureValue, "255 0 -1"},
    {"q7216_get_count_source", Reason::kFailureValue, "255"},
    {"q7216_get_counter_config", Reason::kFailureValue, "255"},
    {"q7216_get_dstp_dist", Reason::kFailureValue, "-1"},
    {"q7216_get_dstp_mode", Reason::kFailureValue, "255 -1"},
    {"q7216_get_dstp_time", Reason::kFailureValue, "-1"},
    {"q7216_get_errcode", Reason::kFailureValue, "0xFFFF"},
    {"q7216_get_gear_follow_profile", Reason::kPreset, "0"},
    {"q7216_get_handwheel_channel", Reason::kFailureValue, "255"},
    {"q7216_get_home_result", Reason::kPreset, "0"},
    {"q7216_get_io_dstp_mode", Reason::kFailureValue, "255"},
    {"q7216_get_leadscrew_comp_config_buffer", Reason::kPreset, "0"},
    {"q7216_get_leadscrew_comp_datasheet_enable", Reason::kPreset, "0"},
    {"q7216_get_manager_para", Reason::kFailureValue, "-1 255"},
    {"q7216_get_move_curve", Reason::kFailureValue, "255 -0.001"},
    {"q7216_get_move_vector_curve", Reason::kFailureValue, "255 -0.001"},
    {"q7216_get_pid", Reason::kFailureValue, "429496.7295 16777215.99609375 4294967295.0"},
    {"q7216_get_pulse_outmode", Reason::kFailureValue, "255"},
    {"q7216_get_pwm_onoff_duty", Reason::kFailureValue, "4294967296.0"},
    {"q7216_get_rdy_mode", Reason::kFailureValue, "255"},
    {"q7216_get_safety_param", Reason::kFailureValue, "255 -1"},
    {"q7216_get_speaker_logic", Reason::kFailureValue, "255"},
    {"q7216_get_total_ionum", Reason::kFailureValue, "0xFFFF"},
    {"q7216_get_trace", Reason::kFailureValue, "255"},
    {"q7216_get_vector_profile_limit", Reason::kFailureValue, "-0.001 -1.0"},
    {"q7216_get_vector_profile_multicoor", Reason::kFailureValue, "4294967.295 0.001"},
    {"q7216_get_vector_profile_multicoor_acc", Reason::kFailureValue, "4294967.295 4294967295.0"},
    {"q7216_hcmp_get_liner", Reason::kFailureValue, "-1 65535"},
    {"q9623_conti_get_blend", Reason::kFailureValue, "255"},
    {"q9623_get_axis_errcode", Reason::kFailureValue, "0xFFFF"},
    {"q9623_get_config_EZ_PIN", Reason::kFailureValue, "255"},
    {"q9623_get_config_home_mode", Reason::kFailureValue, "1 4294967.295 4294967295.0 65534 255"},
    {"q9623_get_config_home_mode_int16", Reason::kFailureValue, "1 4294967.295 4294967295.0 -2 255"},
    {"q9623_get_config_softlimit", Reason::kPreset, "0"},
    {"q9623_get_gear_follow_profile", Reason::kPreset, "0"},
    {"q9623_get_handwheel_encoder_unit", Reason::kFailureValue, "0.0"},
    {"q9623_get_handwheel_encoder_unit_ex", Reason::kFailureValue, "0.0"},
    {"qxfex_get_EmergeneyMessege_Nodes", Reason::kCountFromLength, "0"},
    {"qxfex_get_LostHeartbeat_Nodes", Reason::kCountFromLength, "0"},
    {"qxfex_get_ad_input", Reason::kPreset, "0"},
    {"qxfex_get_axis_contrlmode", Reason::kPreset, "0"},
    {"qxfex_get_axis_contrlword", Reason::kPreset, "0"},
    {"qxfex_get_da_output", Reason::kPreset, "0"},
    {"qxfex_get_manager_para", Reason::kFailureValue, "-1 255"},
    {"qxfex_get_slave_nodes", Reason::kCountFromLength, "0"},
    {"qxfex_get_total_adcnum", Reason::kPreset, "0"},
    {"tob_com_read", Reason::kCountFromLength, "0"},
    {"tob_compare_get_points_remained", Reason::kFailureValue, "0"},
    {"tob_compare_get_points_remained_extern", Reason::kFailureValue, "0"},
    {"tob_compare_get_points_runned", Reason::kFailureValue, "0"},
    {"tob_compare_get_points_runned_extern", Reason::kFailureValue, "0"},
    {"tob_conti_get_blend", Reason::kFailureValue, "255"},
    {"tob_conti_get_involute_mode", Reason::kFailureValue, "0xFFFF"},
    {"tob_conti_get_lookahead_mode", Reason::kFailureValue, "255 -1"},
    {"tob_conti_get_pause_output", Reason::kFailureValue, "255 -1"},
    {"tob_daq_get_data", Reason::kCountFromLength, "0"},
    {"tob_daq_get_data_smaller", Reason::kCountFromLength, "0"},
    {"tob_fpga_get_uint16", Reason::kFailureValue, "0xFFFF"},
    {"tob_fpga_get_uint32", Reason::kFailureValue, "4294967295"},
    {"tob_gcode_check_file_name", Reason::kPreset, "0"},
    {"tob_gcode_get_fileid", Reason::kCountFromLength, "0"},
    {"tob_get_acuate_angle_config_params", Reason::kPreset, "0"},
    {"tob_get_ain_extern", Reason::kPreset, "0.0"},
    {"tob_get_alm_mode", Reason::kFailureValue, "255"},
    {"tob_get_arc_limit", Reason::kFailureValue, "255"},
    {"tob_get_arc_zone_limit_enable", Reason::kFailureValue, "255"},
    {"tob_get_axis_conflict_config_en", Reason::kFailureValue, "255"},
    {"tob_get_axis_err_band_unit", Reason::kPreset, "0"},
    {"tob_get_axis_follow_line_enable", Reason::kFailureValue, "255"},
    {"tob_get_axis_follow_trajectory_displacement", Reason::kPreset, "0"},
    {"tob_get_axis_io_map", Reason::kPreset, "0"},
    {"tob_get_counter_inmode", Reason::kFailureValue, "255"},
    {"tob_get_counter_reverse", Reason::kFailureValue, "255"},
    {"tob_get_da_output", Reason::kPreset, "0.0"},
    {"tob_get_dec_stop_dist_unit", Reason::kFailureValue, "4294967.295"},
    {"tob_get_dec_stop_time", Reason::kFailureValue, "4294967.295"},
    {"tob_get_el_mode", Reason::kFailureValue, "255"},
    {"tob_get_emg_mode", Reason::kFailureValue, "255"},
    {"tob_get_encoder_count_error_action_config", Reason::kPreset, "0"},
    {"tob_get_equiv", Reason::kFailureValue, "0.0"},
    {"tob_get_extra_counter_reverse", Reason::kFailureValue, "255"},
    {"tob_get_extra_encoder_mode", Reason::kFailureValue, "255 0"},
    {"tob_get_ez_count", Reason::kFailureValue, "0xFFFF"},
    {"tob_get_ez_mode", Reason::kFailureValue, "255 0.0"},
    {"tob_get_ezlatch_mode", Reason::kFailureValue, "255"},
    {"tob_get_gap_cmp_enable", Reason::kFailureValue, "255"},
    {"tob_get_gap_cmp_param", Reason::kPreset, "0"},
    {"tob_get_gear_follow_profile", Reason::kPreset, "1.0"},
    {"tob_get_home_pin_logic", Reason::kFailureValue, "255 0.0"},
    {"tob_get_homelatch_mode", Reason::kFailureValue, "255"},
    {"tob_get_homespeed_unit", Reason::kFailureValue, "4294967.0"},
    {"tob_get_inp_mode", Reason::kFailureValue, "255"},
    {"tob_get_interp_compensation", Reason::kFailureValue, "-0.001"},
    {"tob_get_io_dstp_mode", Reason::kFailureValue, "255"},
    {"tob_get_io_map_virtual", Reason::kPreset, "0 0.0"},
    {"tob_get_ipaddr", Reason::kCountFromLength, "0"},
    {"tob_get_latch_mode", Reason::kFailureValue, "0 255"},
    {"tob_get_latch_stop_axis", Reason::kCountFromLength, "0"},
    {"tob_get_latch_stop_time", Reason::kFailureValue, "-1"},
    {"tob_get_ltc_mode", Reason::kFailureValue, "255 0 0.0"},
    {"tob_get_normal_direction_control", Reason::kPreset, "0"},
    {"tob_get_normal_direction_control_enable", Reason::kFailureValue, "0xFFFF"},
    {"tob_get_plan_mode", Reason::kFailureValue, "255"},
    {"tob_get_pmove_change_pos_speed_config", Reason::kPreset, "0"},
    {"tob_get_pmove_change_pos_speed_enable", Reason::kFailureValue, "255"},
    {"tob_get_pmove_change_pos_speed_state", Reason::kPreset, "0 0.0"},
    {"tob_get_position_range_limit", Reason::kFailureValue, "255"},
    {"tob_get_pulse_fractional_number", Reason::kFailureValue, "255"},
    {"tob_get_pulse_outmode", Reason::kFailureValue, "255"},
    {"tob_get_pwm_enable", Reason::kFailureValue, "255"},
    {"tob_get_pwm_follow_onoff", Reason::kPreset, "0"},
    {"tob_get_pwm_onoff_duty", Reason::kPreset, "0.0"},
    {"tob_get_rdy_mode", Reason::kFailureValue, "255"},
    {"tob_get_release_version", Reason::kFailureValue, "0"},
    {"tob_get_s_profile", Reason::kFailureValue, "4294967.295"},
    {"tob_get_sinp_param_unit", Reason::kPreset, "0"},
    {"tob_get_softlimit_unit", Reason::kFailureValue, "255 4294967.295"},
    {"tob_get_start_distance_flag", Reason::kFailureValue, "255"},
    {"tob_get_stop_reason", Reason::kFailureValue, "0"},
    {"tob_get_tool_length_compensation_enable", Reason::kFailureValue, "0xFFFF"},
    {"tob_get_total_adcnum", Reason::kPreset, "0"},
    {"tob_get_total_ionum", Reason::kFailureValue, "0xFFFF"},
    {"tob_get_total_liners", Reason::kFailureValue, "2"},
    {"tob_get_vector_dec_stop_time", Reason::kFailureValue, "4294967.295"},
    {"tob_get_vector_profile_limit_by_axis", Reason::kFailureValue, "255"},
    {"tob_get_vector_s_profile", Reason::kFailureValue, "4294967.295"},
    {"tob_get_watchdog_action_event", Reason::kFailureValue, "255"},
    {"tob_get_watchdog_action_event_extern", Reason::kFailureValue, "255"},
    {"tob_hcmp_2d_get_enable", Reason::kFailureValue, "255"},
    {"tob_hcmp_get_config", Reason::kFailureValue, "255 -1"},
    {"tob_hcmp_get_liner_unit", Reason::kFailureValue, "-1"},
    {"tob_hcmp_get_mode", Reason::kFailureValue, "255"},
    // The axis states of a failed start, pause or stop: all 0, as the result mask is.
    {"tob_pdo_buffer_pause_multi", Reason::kPreset, "0"},
    {"tob_pdo_buffer_start_multi", Reason::kPreset, "0"},
    {"tob_pdo_buffer_stop_multi", Reason::kPreset, "0"},
    {"tob_read_array_ex", Reason::kPreset, "0"},
    {"tob_read_current_speed_unit", Reason::kPreset, "0.0"},
    {"tob_read_var_ex", Reason::kPreset, "0"},
    {"tob_sine_oscillate_get_mode", Reason::kFailureValue, "255"},
    {"tob_trace_get_data", Reason::kCountFromLength, "0"},
    {"tob_udisk_check_file", Reason::kCountFromLength, "0"},  // the answer zero-extended: no data reads 0
    {"tob_udisk_get_first_file", Reason::kPreset, "0"},
    {"tob_udisk_get_next_file", Reason::kPreset, "0"},
};

// Exports whose header says what a failed call leaves in an output other than a failure value:
// the values of the reads before the failing one, what the first request delivered, or the part
// of a file that fits the buffer. Each row quotes the export's header comment (" ... " joins
// pieces that stand in it in that order).
struct KeptRow {
    // The key that kept_row() searches for, again compared letter for letter. The same export may
    // also stand in kWrittenAfterHollowReply, as fex_get_ad_mode_ex and kar_get_softlimit do; in
    // row_names_written() the entry here then takes precedence.
    const char* name;
    // The quotation that justifies the entry. The functions below do not read it: for them the
    // presence of the name decides, so a changed quotation has no effect on which outputs
    // row_names_written() accepts.
    const char* words;
};

// An entry here takes an export out of the comparison by value in row_names_written(), so add one
// just where the header really describes what stays behind. Quotations split over several source
// lines are adjacent literals, which the compiler joins without adding anything: the space at the
// end of "FileSize is set " is what separates it from "to BufferSize".
inline constexpr KeptRow kWrittenBeforeFailure[] = {
    {"fex_get_ad_mode_ex", "a failed node read returns its status with state as read"},
    {"fex_get_da_mode_ex", "a failed node read returns its status with state as read"},
    {"fex_get_da_output_ex", "a failed node read returns its status with state as read"},
    {"fex_read_inbit_ex", "a failed node read returns its status with state as read"},
    {"fex_read_inport_ex", "a failed node read returns its status with state as read"},
    {"fex_read_outbit_ex", "a failed node read returns its status with state as read"},
    {"fex_read_outport_ex", "a failed node read returns its status with state as read"},
    {"fex_read_rxpdo_extra_short", "a failed read delivers zeros"},
    {"fex_read_rxpdo_extra_uint", "a failed read delivers zeros"},
    {"fex_read_txpdo_extra_short", "a failed read delivers zeros"},
    {"fex_read_txpdo_extra_uint", "a failed read delivers zeros"},
    {"fex_set_ad_mode_ex", "a failed node read returns its status with state as read"},
    {"fex_set_da_mode_ex", "a failed node read returns its status with state as read"},
    {"fex_set_da_output_ex", "a failed node read returns its status with state as read"},
    {"fex_write_outbit_ex", "a failed node read returns its status with state as read"},
    {"fex_write_outport_ex", "a failed node read returns its status with state as read"},
    {"fex_write_to_flash_ex", "whose status it returns with state as read"},
    {"kar_get_pid_adjust_mode", "The outputs are written also after a failed read: 0, 0.0 and 0"},
    {"kar_get_softlimit", "a failed read gives its status with the values read before it"},
    {"kar_message_buffer_get_data", "The read follows the rules of kar_trace_get_data"},
    {"kar_upload_memfile",
     "A file larger than the buffer gives 15: the part that fits is copied and FileSize is set "
     "to BufferSize"},
    {"q7216_get_pid_adjust_mode", "The outputs are written also after a failed read: 0, 0.0 and 0"},
    {"q7216_get_vector_profile_unit",
     "another failed read gives the first failing read's status, with max_vel and "
     "tacc taken from that copy"},
    {"q9623_get_config_softlimit", "a failed read gives its status with the values read before it"},
    {"tob_get_card_soft_version", "SubFirmID is written only when its own read succeeded"},
    {"tob_upload_memfile",
     "a larger file fills the buffer and gives 15 ... The first request stores the controller's "
     "file size in puifilesize, where it stays when a chunk then fails"},
};

// Finds the quotation entry of an export, or null when it has none; row_names_written() uses the
// result as a yes or no. The pointer leads into the constant table, so it stays valid and is not
// to be freed. The name must not be null, because strcmp reads it.
inline const KeptRow* kept_row(const char* name) {
    // A plain search from the top, so the table needs no sorting, and if a name were entered twice
    // the first entry would be the one found.
    for (const KeptRow& r : kWrittenBeforeFailure)
        if (std::strcmp(r.name, name) == 0) return &r;
    // Null is an ordinary answer here: it means the export has to be judged by the values of its
    // row instead.
    return nullptr;
}

// The row of an export in a scene (its tag): its own for that scene, else the one for every
// scene; with no scene, the first row of the export.
inline const Row* row_for(const char* name, const char* scene = nullptr) {
    // Holds the row without a scene while the search goes on. It can't be returned at once,
    // because the row for the wanted scene may stand further down: kar_get_softlimit has its
    // general row first and the one for "EthernetOlderCard" directly after it.
    const Row* any = nullptr;
    // Takes the table in its written order. That order matters when no scene is given, since the
    // first row with the name then wins; this is why the general row of kar_get_homemode should
    // stay above its "EthernetOlderCard" row.
    for (const Row& r : kWrittenAfterHollowReply) {
        // strcmp compares the text and not the pointers, so a name from another table or a string
        // built at run time finds its row too. The name must not be null.
        if (std::strcmp(r.name, name) != 0) continue;
        // Without a scene there is nothing to choose between, so the search ends at the first row
        // of that name, even if that row is bound to a scene. This test has to come before the
        // comparison below, which passes scene to strcmp and so needs it to be non-null.
        if (scene == nullptr) return &r;
        // A general row is remembered and the search continues, while a row for exactly this scene
        // ends it. Asked for kar_get_homemode in "EthernetOlderCard", the loop first stores the
        // row beginning "1 4294967.295" and then returns the one with "0 1.0 255 65535"; for
        // another scene it ends with the stored row. Were there two general rows for a name, the
        // later one would replace the earlier.
        if (r.scene == nullptr) any = &r;
        else if (std::strcmp(r.scene, scene) == 0) return &r;
    }
    // Still null when the name is not in the table, or when its rows all belong to other scenes.
    // row_names_written() takes such a null row as "not explained", so callers can hand the result
    // straight on.
    return any;
}

// Whether `value` (a word of a row's values: "255", "0xFFFF", "-1", "4294967296.0") is what an
// output of `p`'s type holds in `first` (its bytes as outputs_written() gives them, most
// significant first).
inline bool holds_row_value(const ParamInfo& p, const std::string& first, const std::string& value) {
    // The text holds two hex digits for a byte, and 16 digits are the 8 bytes that fit in the
    // 64-bit number below. An empty text or a longer output, such as a structure or a long array
    // given as one text, therefore matches no word. The arithmetic further down also relies on at
    // least one whole byte, that is, two digits.
    if (first.empty() || first.size() > 16) return false;
    // Because the digits come most significant first, reading them as one hex number gives the
    // output's numeric value regardless of the byte order in memory: "FFFE" becomes 65534. For a
    // real output the number is not the value yet but its bit pattern.
    const uint64_t raw = std::strtoull(first.c_str(), nullptr, 16);
    // The width in bytes comes from the text and not from the parameter's type. It decides between
    // float and double for real outputs, and for integers how many bits count: "FF" is one byte,
    // "000000FF" four.
    const size_t width = first.size() / 2;
    // A point marks a word as a decimal number, which for an integer output leads to a comparison
    // of numbers instead of bits. The integer parsers would stop at the point and read
    // "4294967.295" as 4294967, which would then match an output that doesn't hold the named
    // value.
    const bool decimal = value.find('.') != std::string::npos;
    char* end = nullptr;
    // strtod reads the plain and the 0x forms alike, so a real output can be compared with "255",
    // "-1" or "0xFFFF" just as with "255.0"; 0xFFFF becomes 65535.0.
    const double as_double = std::strtod(value.c_str(), &end);
    // Real outputs are settled completely in this branch, since their bits mean nothing as an
    // integer: 255.0 in a float is 437F0000, which read as a whole number would be 1132396544.
    if (p.is_real) {
        double d = 0;
        // The bits are copied, not converted: a cast would turn the pattern into a huge number,
        // and reading it through a double pointer would break the aliasing rules. For example,
        // 406FE00000000000 copied this way is 255.0.
        if (width == sizeof(double)) std::memcpy(&d, &raw, sizeof d);
        else if (width == sizeof(float)) {
            // A float has to be taken from a 32-bit number. Copying four bytes directly out of the
            // 64-bit raw would pick its low or its high half depending on the machine's byte
            // order, while the cast selects the low half by value.
            const uint32_t low = static_cast<uint32_t>(raw);
            // The float is filled from its bits first and then widened to double, which loses
            // nothing, so both widths share the comparison below.
            float f = 0;
            std::memcpy(&f, &low, sizeof f);
            d = f;
        } else return false;
        // Equality alone would reject values that went through a division or a float: -0.001
        // stored as a float differs from the double by about 5e-11. The allowance is 1e-9 for
        // numbers up to 1 in size and grows with larger ones, to about 0.0043 for 4294967.295. A
        // NaN fails both tests and so matches no numeric word.
        return d == as_double || std::fabs(d - as_double) <= 1e-9 * std::max(1.0, std::fabs(as_double));
    }
    // Ones in the bits the output really has: 0xFF for one byte, 0xFFFF for two. Eight bytes need
    // the separate case, because shifting a 64-bit number by 64 is undefined.
    const uint64_t mask = width >= 8 ? ~uint64_t{0} : (uint64_t{1} << (8 * width)) - 1;
    // The output as an unsigned number of its own width. Its signed reading is derived from it
    // below, since whether an integer output is signed is not asked of the parameter here.
    const uint64_t v = raw & mask;
    // The top bit of the output's width, 0x80 for one byte and 0x8000 for two. With a width of 0
    // the shift count would wrap round to a huge number, hence the need for at least one whole
    // byte.
    const uint64_t sign = uint64_t{1} << (8 * width - 1);
    // Two's complement by hand, for whatever width the output has. With the sign bit set, the size
    // of the negative number is the inverted bits plus one: for FFFE that is 1 + 1, so -2.
    // Negating after the conversion to double also handles the lowest 64-bit value, which has no
    // positive counterpart as a signed integer.
    const double as_signed = (v & sign) != 0 ? -static_cast<double>((~v & mask) + 1) : static_cast<double>(v);
    // A decimal word may name either reading of the bits, so FFFFFFFF matches "4294967295.0" as
    // well as "-1.0", and a zero output matches "0.0". There is no allowance here, as an integer
    // output is a whole number: a word with a fraction, such as "4294967.295", can't match one.
    if (decimal) return as_double == static_cast<double>(v) || as_double == as_signed;
    // Negative words go through the signed parser, and the cast spreads the sign over the 64 bits,
    // so "-1" becomes all ones. The others need the unsigned parser, which covers the full 64-bit
    // range. Base 0 accepts "0xFFFF" next to "65535", but it also reads a leading zero as octal,
    // so decimal words in the table must not be padded with zeros.
    const uint64_t t = value[0] == '-' ? static_cast<uint64_t>(std::strtoll(value.c_str(), nullptr, 0))
                                       : std::strtoull(value.c_str(), nullptr, 0);
    // Compares just the bits the output has, so a word needn't know its signedness: FF in one byte
    // matches "255" and "-1" alike. In four bytes the two differ, since "-1" needs FFFFFFFF and
    // "255" needs 000000FF. Bits of the word above the output's width are ignored, so "65535" also
    // matches a one-byte FF.
    return ((t ^ v) & mask) == 0;
}

// Whether what a failed call wrote is what its header says: every output it changed holds one of
// the values its row names (the failure values the export's header names; the first value written
// to each), or its header says which values a failure leaves (kWrittenBeforeFailure).
inline bool row_names_written(const Row* row, const ExportInfo& e, const std::vector<Changed>& changed) {
    // This comes first, so an export with a quotation passes whatever it wrote and even without a
    // row. For fex_get_ad_mode_ex, which stands in both tables, the "2" of its row is therefore
    // not compared here, because the state may be one that was really read before the failure.
    if (kept_row(e.name) != nullptr) return true;
    // Without a row nothing accounts for a write, so the answer is no. That holds for an empty
    // list of changes too; with a row, an empty list passes.
    if (row == nullptr) return false;
    // The changes are judged one by one, and a single unexplained one fails the call. c.param is
    // used as an index into e.params, so the changes must come from a call of this same export.
    for (const Changed& c : changed) {
        // Built anew for each change, because reading the words uses the stream up; one stream
        // shared by all changes would leave the second output with just the remaining words. The
        // words are not tied to particular outputs: with "255 -1", either output may hold either
        // value.
        std::istringstream values(row->values);
        // Receives one word at a time. Extraction with >> skips the spaces and doesn't deliver an
        // empty word, so holds_row_value() is given real text here.
        std::string value;
        // Ends the inner loop at the first matching word and tells it apart from a list that ran
        // out. For "1 255 254" and a one-byte FF, "1" fails, "255" matches, and "254" is not
        // tried.
        bool named = false;
        while (!named && values >> value) named = holds_row_value(e.params[c.param], c.first, value);
        // The words ran out without a match, so this output holds something its row doesn't name,
        // and the remaining changes can't alter the result.
        if (!named) return false;
    }
    // Says that what was written is explained, not that the row was used up: a word of the row
    // that no output holds is no failure, so a row may name values that appear only in some of the
    // failing calls.
    return true;
}

}  // namespace mh::robust
