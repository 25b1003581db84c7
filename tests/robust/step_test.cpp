// Every export that makes a request, called with one of its requests failing in turn. The peers
// take everything (the field-fit test's accept-everything simulators), so a call runs to its last
// request. Each export is called once with benign arguments to count its requests N; then, for
// k = 1 to N (at most 8), in a fresh call whose k-th request the peer fails: in one pass with a
// failure status (the card's status word, the controller's result; exception 4 for a register or
// coil request), in a second with a reply short of what is read (the bare header, no data). Every
// request is recorded, so the test sees what followed the failure, and every call of both
// families is logged, so it sees what the call's own log line shows. It fails when
//   - the call returns 0 and changed a caller's output, unless the export stands in
//     kWrittenAfterHollowReply (the failure value its header names) or in kStepJudged as a call
//     that reports the status of its last request;
//   - the call returns a failure and changed a caller's output to a value its header does not
//     name for a failure: its kWrittenAfterHollowReply row's values, or the words of its
//     kWrittenBeforeFailure row (the values read before the failing one, and the like);
//   - its own log line (any call's, the counting one too) shows an output otherwise than the
//     caller holds it after the call;
//   - the call runs on: more than N requests after the failure (unless its kStepJudged row says a
//     failure value asks for more, as a mask of every axis does), or no return within kStuckSec;
//   - it sends any request after the failure (after a short reply: one it took for a failure, by
//     its status), unless the export stands in kStepJudged with the header's words for what it
//     sends then, or in kWrittenAfterHollowReply (each read on its own, with its failure value).
// kNotRuledYet holds what the test found and nobody has ruled on yet.
//
// The calls run in child processes started from this program, one per entry and scene, replaced
// after a call that changed the state (closed the controller or the card) or took long.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "card_models/host_threads.h"
#include "platform/ipc.h"
#include "platform/process.h"
#include "robust/benign_values.h"
#include "robust/call_builder.h"
#include "robust/call_log_check.h"
#include "robust/call_states.h"
#include "robust/child_batches.h"
#include "robust/export_table.h"
#include "robust/header_words.h"
#include "robust/written_after_failure.h"
#include "support/child_process.h"
#include "support/process_env.h"
#include "support/test_env.h"

namespace {
namespace MH_TEST_UNIT {  // this file's own, also in a unity build

using namespace mh::robust;
using mh::sim::StepFault;

constexpr int kStuckSec = 45;      // a call that gives no sign of returning for this long hangs
constexpr int kSlowCallMs = 1000;  // a call this slow ends its child: the next starts afresh
constexpr size_t kExportsPerEntry = 100;
constexpr size_t kMaxStep = 8;                  // the requests failed in turn, at most
constexpr size_t kVariants = 1 + 2 * kMaxStep;  // the counting call, then k = 1..8 in each pass
constexpr const char* kBatchVariable = "MOTIONHOST_STEP_BATCH";
constexpr uint32_t kCardReplyHeader = 12;

// ---- the judged table ----------------------------------------------------------------------------

enum class After {
    kEveryRequest,  // each request is sent whatever the earlier ones gave; the status named is returned
    kLastStatus,    // each request is sent whatever the earlier ones gave; the last one's status is returned
    kFailureValue,  // a failed read gives a value the call goes on from, and it sends what that value asks
};

struct StepRow {
    const char* name;
    After after;
    const char* words;  // the header's words
};

constexpr StepRow kStepJudged[] = {
    {"fex_board_init", After::kFailureValue,
     "Every read is sent whatever the earlier ones answered: an axis count that cannot be read counts 0 axes"},
    {"fex_foe_upload_file", After::kEveryRequest,
     "A chunk reply short of the bytes it states ends the transfer on the card with a last-chunk request; the call "
     "then returns 18, or that request's own failure"},
    {"fex_hcmp_get_config", After::kLastStatus, "send every read, and the status is that of the last one"},
    {"fex_hcmp_get_current_state", After::kLastStatus, "send every read, and the status is that of the last one"},
    {"fex_hcmp_get_liner", After::kLastStatus, "send every read, and the status is that of the last one"},
    {"fex_hcmp_set_config", After::kLastStatus,
     "write is sent whatever the earlier ones answered, and the status is that of the last write"},
    {"fex_hcmp_set_liner", After::kLastStatus,
     "write is sent whatever the earlier ones answered, and the status is that of the last write"},
    {"kar_download_configfile", After::kFailureValue,
     "neither result is checked, so a failed read writes back what its reader gives on a failure"},
    {"kar_download_configfile_address", After::kFailureValue,
     "an axis type that cannot be read is recorded (step 32, code -24) and the load goes on with the next axis"},
    {"kar_download_configfile_ex", After::kFailureValue,
     "an axis type that cannot be read is recorded (step 32, code -24) and the load goes on with the next axis"},
    {"kar_get_card_soft_version", After::kLastStatus,
     "The version is read first and the type word whatever the version read answered; returns the type query's status"},
    {"kar_get_counter_flag", After::kFailureValue,
     "each axis is read whatever the others answered, a flag that cannot be read as 0"},
    {"kar_get_diagnosis_record_data", After::kEveryRequest,
     "Every record is read whatever the earlier ones answered; returns the first failure"},
    {"kar_hcmp_fifo_add_table", After::kFailureValue,
     "any other answer to it, a failure too, gives 300 on cards of the older command set"},
    {"kar_rtcp_configure_by_points", After::kEveryRequest,
     "The directions and the vectors are each written whatever the earlier requests answered; returns the first "
     "failure, the type reads included"},
    {"kar_rtcp_download_configfile", After::kEveryRequest,
     "the set-up writes every part and returns its first failure"},
    {"kar_set_alm_mode", After::kEveryRequest,
     "Each setting is sent whatever the earlier writes answered; returns the first failure."},
    {"kar_set_alm_mode_ex", After::kEveryRequest,
     "Each setting is sent whatever the earlier writes answered; returns the first failure."},
    {"kar_set_dstp_mode", After::kEveryRequest,
     "Each setting is sent whatever the earlier writes answered; returns the first failure."},
    {"kar_set_el_mode", After::kEveryRequest,
     "Each setting is sent whatever the earlier writes answered; returns the first failure."},
    {"kar_set_el_mode_extern", After::kEveryRequest,
     "Each setting is sent whatever the earlier writes answered; returns the first failure."},
    {"kar_set_emg_mode", After::kEveryRequest,
     "Each setting is sent whatever the earlier writes answered; returns the first failure."},
    {"kar_set_emg_mode_extern", After::kEveryRequest,
     "Each setting is sent whatever the earlier writes answered; returns the first failure."},
    {"kar_set_ez_mode", After::kEveryRequest,
     "Each setting is sent whatever the earlier writes answered; returns the first failure."},
    {"kar_set_handwheel_inmode", After::kEveryRequest,
     "the handwheel stop is sent first and its answer is not looked at"},
    {"kar_set_handwheel_inmode_decimals", After::kEveryRequest,
     "the handwheel stop is sent first and its answer is not looked at"},
    {"kar_set_handwheel_inmode_extern_decimals", After::kEveryRequest,
     "the handwheel stop is sent first and its answer is not looked at"},
    {"kar_set_home_pin_logic", After::kEveryRequest,
     "Each setting is sent whatever the earlier writes answered; returns the first failure."},
    {"kar_set_homemode", After::kEveryRequest,
     "each setting is sent whatever the earlier writes answered (on the 0x7339 platform the first failure ends the "
     "call)"},
    {"kar_set_inp_mode", After::kEveryRequest,
     "Each setting is sent whatever the earlier writes answered; returns the first failure."},
    {"kar_set_input_filter", After::kEveryRequest,
     "Every map is tried whatever the others answered; returns the first failure."},
    {"kar_set_io_dstp_mode", After::kEveryRequest,
     "Each setting is sent whatever the earlier writes answered; returns the first failure."},
    {"kar_set_io_count_mode", After::kFailureValue,
     "any other answer, a failure too, sets or reads the mode and filter parameters directly"},
    {"kar_set_leadscrew_comp_config", After::kFailureValue,
     "a query that fails (which reads as the store off), gives table mode"},
    {"kar_set_lsc_config", After::kEveryRequest,
     "Each setting is sent whatever the earlier writes answered; returns the first failure."},
    {"kar_set_rdy_mode", After::kEveryRequest,
     "Each setting is sent whatever the earlier writes answered; returns the first failure."},
    {"kar_set_safety_param", After::kEveryRequest,
     "kar_set_safety_param: the mode, the value and the stop of the axis are each sent whatever the earlier writes "
     "answered; returns the first failure"},
    {"kar_set_sd_mode", After::kEveryRequest,
     "Each setting is sent whatever the earlier writes answered; returns the first failure."},
    {"kar_set_special_input_filter", After::kEveryRequest,
     "Every map is tried whatever the others answered; returns the first failure."},
    {"kar_set_watchdog", After::kEveryRequest,
     "kar_set_watchdog: both settings are sent whatever the first write answered; returns the first failure"},
    {"kar_soft_reset", After::kFailureValue,
     "A failed query of the bus error word counts as 0 (no error), the value its reader gives on a failure, and ends "
     "the wait"},
    {"kar_upload_file", After::kEveryRequest,
     "A chunk reply short of the bytes it states ends the transfer on the card with a last-chunk request; the call "
     "then returns 18, or that request's own failure"},
    {"kar_upload_memfile", After::kEveryRequest,
     "A chunk reply short of the bytes it states ends the transfer on the card with a last-chunk request; the call "
     "then returns 18, or that request's own failure"},
    {"kar_write_outport_16X", After::kEveryRequest,
     "both writes are sent whatever the first answered; returns the first failure"},
    {"q7216_config_ALM_PIN", After::kEveryRequest,
     "Each setting is sent whatever the earlier writes answered; returns the first failure."},
    {"q7216_config_EL_PIN", After::kEveryRequest,
     "Each setting is sent whatever the earlier writes answered; returns the first failure."},
    {"q7216_config_EL_PIN_extern", After::kEveryRequest,
     "Each setting is sent whatever the earlier writes answered; returns the first failure."},
    {"q7216_config_EMG_PIN", After::kEveryRequest,
     "Each setting is sent whatever the earlier writes answered; returns the first failure."},
    {"q7216_config_EMG_PIN_extern", After::kEveryRequest,
     "Each setting is sent whatever the earlier writes answered; returns the first failure."},
    {"q7216_config_ERC_PIN", After::kEveryRequest,
     "Each setting is sent whatever the earlier writes answered; returns the first failure."},
    {"q7216_config_EZ_PIN", After::kEveryRequest,
     "Each setting is sent whatever the earlier writes answered; returns the first failure."},
    {"q7216_config_HOME_PIN_logic", After::kEveryRequest,
     "Each setting is sent whatever the earlier writes answered; returns the first failure."},
    {"q7216_config_INP_PIN", After::kEveryRequest,
     "Each setting is sent whatever the earlier writes answered; returns the first failure."},
    {"q7216_config_SD_PIN", After::kEveryRequest,
     "Each setting is sent whatever the earlier writes answered; returns the first failure."},
    {"q7216_config_softlimit", After::kEveryRequest,
     "then source_sel, whose answer is not looked at, and enable, whose answer is returned"},
    {"q7216_config_home_mode", After::kEveryRequest,
     "off the 0x7339 platform each parameter is sent whatever the earlier writes answered"},
    {"q7216_download_parafile", After::kFailureValue,
     "neither result is checked, so a failed read writes back what its reader gives on a failure"},
    {"q7216_download_parafile_address", After::kFailureValue,
     "an axis type that cannot be read is recorded (step 32, code -24) and the load goes on with the next axis"},
    {"q7216_download_parafile_alias", After::kFailureValue,
     "neither result is checked, so a failed read writes back what its reader gives on a failure"},
    {"q7216_download_parafile_alias_ex", After::kFailureValue,
     "an axis type that cannot be read is recorded (step 32, code -24) and the load goes on with the next axis"},
    {"q7216_download_parafile_ex", After::kFailureValue,
     "an axis type that cannot be read is recorded (step 32, code -24) and the load goes on with the next axis"},
    {"q7216_get_card_soft_version", After::kLastStatus,
     "The version is read first and the type word whatever the version read answered; returns the type query's status"},
    {"q7216_get_counter_flag", After::kFailureValue,
     "each axis is read whatever the others answered, a flag that cannot be read as 0"},
    {"q7216_set_LSC_config", After::kEveryRequest,
     "Each setting is sent whatever the earlier writes answered; returns the first failure."},
    {"q7216_set_dstp_mode", After::kEveryRequest,
     "Each setting is sent whatever the earlier writes answered; returns the first failure."},
    {"q7216_set_handwheel_inmode", After::kFailureValue,
     "stop each axis the handwheel drives whatever each stop answers (every axis 0 to 7 when their mask cannot be "
     "read)"},
    {"q7216_set_handwheel_inmode_decimals", After::kFailureValue,
     "stop each axis the handwheel drives whatever each stop answers (every axis 0 to 7 when their mask cannot be "
     "read)"},
    {"q7216_set_handwheel_inmode_extern", After::kFailureValue,
     "stop each axis the handwheel drives whatever each stop answers (every axis 0 to 7 when their mask cannot be "
     "read)"},
    {"q7216_set_handwheel_inmode_extern_decimals", After::kFailureValue,
     "stop each axis the handwheel drives whatever each stop answers (every axis 0 to 7 when their mask cannot be "
     "read)"},
    {"q7216_set_input_filter", After::kEveryRequest,
     "Every map is tried whatever the others answered; returns the first failure."},
    {"q7216_set_io_dstp_mode", After::kEveryRequest,
     "Each setting is sent whatever the earlier writes answered; returns the first failure."},
    {"q7216_set_rdy_mode", After::kEveryRequest,
     "Each setting is sent whatever the earlier writes answered; returns the first failure."},
    {"q7216_set_safety_param", After::kEveryRequest,
     "q7216_set_safety_param: both settings are sent whatever the first write answered; returns the first failure"},
    {"q7216_set_watchdog", After::kEveryRequest,
     "q7216_set_watchdog: both settings are sent whatever the first write answered; returns the first failure"},
    {"q7216_upload_configfile", After::kEveryRequest,
     "A chunk reply short of the bytes it states ends the transfer on the card with a last-chunk request; the call "
     "then returns 18, or that request's own failure"},
    {"q7216_write_outport_16X", After::kEveryRequest,
     "both writes are sent whatever the first answered; returns the first failure"},
    {"q9623_config_EZ_PIN", After::kEveryRequest,
     "Each setting is sent whatever the earlier writes answered; returns the first failure."},
    {"q9623_set_handwheel_inmode", After::kEveryRequest,
     "The handwheel stop is sent first and its answer is not looked at"},
    {"tob_get_card_soft_version", After::kLastStatus,
     "The date is read first and the type word whatever the date read answered; returns the type query's status"},
    {"tob_set_ez_mode", After::kEveryRequest,
     "Each setting is sent whatever the earlier writes answered; returns the first failure."},
    {"fex_get_home_profile", After::kFailureValue,
     "one that cannot be read gives its failure value 65534, and the reading goes on"},
    {"fex_get_home_profile_acc", After::kFailureValue,
     "one that cannot be read gives its failure value 65534, and the reading goes on"},
    {"fex_home_move", After::kEveryRequest, "a refusal of that switch does not stop the start"},
    {"fex_set_home_profile", After::kEveryRequest, "its parameters are sent whatever the card answers"},
    {"fex_set_home_profile_acc", After::kEveryRequest, "goes on when the mode is refused"},
    {"fexs_generate_ecat_config_file", After::kFailureValue,
     "A scan reply that carries no data counts no slaves, and the steps after the scan are made"},
    {"fexs_get_home_profile", After::kFailureValue,
     "a direction, speed or position source that cannot be read gives its failure value there and the reading goes on"},
    {"fexs_get_total_ionum", After::kEveryRequest,
     "fexs_get_total_ionum reads the net variables whatever the bus IO command answered"},
    {"helix_move", After::kFailureValue, "one that cannot be read counts as set"},
    {"kar_ArmSwingMove", After::kFailureValue,
     "a done test that cannot be read counts as moving, and the position for the line is read"},
    {"kar_arc_move_3points_unit", After::kEveryRequest,
     "A one-segment list gets the look-ahead setting first, sent whatever the card answers it"},
    {"kar_arc_move_center_unit", After::kEveryRequest,
     "A one-segment list gets the look-ahead setting first, sent whatever the card answers it"},
    {"kar_arc_move_multicoor", After::kEveryRequest,
     "A one-segment list gets the look-ahead setting first, sent whatever the card answers it"},
    {"kar_arc_move_radius_unit", After::kEveryRequest,
     "A one-segment list gets the look-ahead setting first, sent whatever the card answers it"},
    {"kar_circle_move_center_unit", After::kEveryRequest,
     "A one-segment list gets the look-ahead setting first, sent whatever the card answers it"},
    {"kar_change_speed", After::kFailureValue,
     "a done test that cannot be read counts as moving, so the change is sent"},
    {"kar_change_speed_acc", After::kFailureValue,
     "a done test that cannot be read counts as moving, so the change is sent"},
    {"kar_conti_helix_move_unit", After::kFailureValue, "a room that cannot be read counts as none"},
    {"kar_ex_s_pmove", After::kEveryRequest,
     "the axis's last deceleration and S-curve time are sent whatever the card answers"},
    {"kar_ex_t_pmove", After::kEveryRequest,
     "the axis's last deceleration and S-curve time are sent whatever the card answers"},
    {"kar_get_idle_crd_index", After::kFailureValue, "A run state that cannot be read counts as not stopped"},
    {"kar_home_move", After::kEveryRequest, "a refusal of that switch does not stop the start"},
    {"kar_pmove_extern_acc", After::kFailureValue,
     "counts a done test that cannot be read as moving and looks again 1 ms later"},
    {"kar_rectangle_move_unit", After::kEveryRequest,
     "look-ahead setting goes first, sent whatever the card answers it"},
    {"kar_s_pmove", After::kEveryRequest,
     "the axis's last deceleration and S-curve time are sent whatever the card answers"},
    {"kar_set_vector_profile_multicoor", After::kEveryRequest,
     "The setters send each parameter whatever the card answered the ones before and return the first refusal's "
     "status"},
    {"kar_set_vector_profile_multicoor_acc", After::kEveryRequest,
     "The setters send each parameter whatever the card answered the ones before and return the first refusal's "
     "status"},
    {"kar_t_pmove", After::kEveryRequest,
     "the axis's last deceleration and S-curve time are sent whatever the card answers"},
    {"kar_t_pmove_extern_softlanding", After::kFailureValue,
     "count a done test that cannot be read as moving and look again 1 ms later"},
    {"kar_t_pmove_extern_softstart", After::kFailureValue,
     "count a done test that cannot be read as moving and look again 1 ms later"},
    {"kar_update_target_position", After::kEveryRequest,
     "An update the card refuses gives 22 after the position is read for the diagnostic log"},
    {"kar_update_target_position_unit", After::kEveryRequest,
     "An update the card refuses gives 22 after the position is read for the diagnostic log"},
    {"kar_vmove", After::kFailureValue,
     "a done test that cannot be read counts as moving: 4, after the position is read for the diagnostic line"},
    {"q7216_arc_move", After::kFailureValue, "A vector speed that cannot be read counts as set"},
    {"q7216_check_done_pos", After::kFailureValue,
     "The q7216 checks read through the value readers, which give 0 for a read that fails"},
    {"q7216_check_success_encoder", After::kFailureValue,
     "the q7216 forms read through the value readers, which give 0 for a read that fails"},
    {"q7216_check_success_pulse", After::kFailureValue,
     "the q7216 forms read through the value readers, which give 0 for a read that fails"},
    {"q7216_conti_arc_move_3points_unit1", After::kEveryRequest,
     "The profile's parameters are each written whatever the card answered the ones before"},
    {"q7216_conti_arc_move_center_unit1", After::kEveryRequest,
     "The profile's parameters are each written whatever the card answered the ones before"},
    {"q7216_conti_arc_move_radius_unit1", After::kEveryRequest,
     "The profile's parameters are each written whatever the card answered the ones before"},
    {"q7216_conti_extern_arc", After::kFailureValue, "A vector speed that cannot be read counts as set"},
    {"q7216_conti_extern_lines", After::kFailureValue, "A vector speed that cannot be read counts as set"},
    {"q7216_conti_line_unit1", After::kEveryRequest,
     "the profile's parameters are each written whatever the card answered the ones before"},
    {"q7216_conti_open_list", After::kEveryRequest,
     "whatever the card answers the open, the host then takes each axis's command position as its target"},
    {"q7216_conti_set_profile", After::kEveryRequest,
     "q7216_conti_set_profile writes each parameter whatever the card answered the ones before"},
    {"q7216_ex_s_pmove", After::kEveryRequest,
     "The deceleration and the S-curve time are sent whatever the card answers"},
    {"q7216_ex_s_pmove_unit", After::kEveryRequest,
     "the t/s/ex forms send the deceleration and the S-curve time whatever the card answers"},
    {"q7216_ex_t_pmove", After::kEveryRequest,
     "The deceleration and the S-curve time are sent whatever the card answers"},
    {"q7216_ex_t_pmove_unit", After::kEveryRequest,
     "the t/s/ex forms send the deceleration and the S-curve time whatever the card answers"},
    {"q7216_get_vector_profile_unit", After::kEveryRequest,
     "The reader reads every parameter whatever the earlier reads answered"},
    {"q7216_helix_move", After::kFailureValue, "a target that cannot be read counts as 0"},
    {"q7216_line2", After::kFailureValue, "A vector speed that cannot be read counts as set"},
    {"q7216_line4", After::kFailureValue, "A vector speed that cannot be read counts as set"},
    {"q7216_pmove_unit", After::kFailureValue,
     "a position that cannot be read counts as 0 for the nothing-to-move test"},
    {"q7216_read_current_speed", After::kFailureValue, "a run mode that cannot be read counts as 0"},
    {"q7216_read_current_speed_unit", After::kLastStatus,
     "A run mode that cannot be read counts as 0, as in q7216_read_current_speed; the speed read's status is returned"},
    {"q7216_rel_arc_move", After::kFailureValue, "A vector speed that cannot be read counts as set"},
    {"q7216_reset_target_position", After::kFailureValue,
     "A done test that cannot be read counts as moving, so the reset is sent"},
    {"q7216_reset_target_position_new", After::kFailureValue,
     "A done test that cannot be read counts as moving, so the reset is sent"},
    {"q7216_reset_target_position_unit_new", After::kFailureValue,
     "A done test that cannot be read counts as moving, so the reset is sent"},
    {"q7216_s_pmove", After::kEveryRequest, "The deceleration and the S-curve time are sent whatever the card answers"},
    {"q7216_s_pmove_unit", After::kEveryRequest,
     "the t/s/ex forms send the deceleration and the S-curve time whatever the card answers"},
    {"q7216_set_equiv", After::kFailureValue,
     "a run mode that cannot be read counts as 0 (idle), and the value is sent"},
    {"q7216_set_position", After::kFailureValue,
     "a done test that cannot be read counts as moving, and the position for the line is read"},
    {"q7216_set_profile", After::kFailureValue,
     "A done test that cannot be read counts as moving: q7216_set_profile and its unit form look again 1 ms later"},
    {"q7216_set_profile_extern", After::kEveryRequest,
     "whose answer (a 4 or a refusal included) does not stop the profile's parameters"},
    {"q7216_set_profile_unit", After::kFailureValue,
     "A done test that cannot be read counts as moving: q7216_set_profile and its unit form look again 1 ms later"},
    {"q7216_set_smoothtime", After::kFailureValue,
     "A done test that cannot be read counts as moving: 4, after the position is read for the diagnostic line"},
    {"q7216_set_vector_profile_multicoor", After::kEveryRequest,
     "Each parameter is sent whatever the card answered the ones before; the first refusal's status is returned"},
    {"q7216_set_vector_profile_multicoor_acc", After::kEveryRequest,
     "Each parameter is sent whatever the card answered the ones before; the first refusal's status is returned"},
    {"q7216_set_vector_profile_unit", After::kEveryRequest,
     "each parameter whatever the card answered the ones before, and keeps the copy only when the card took them all"},
    {"q7216_t_pmove", After::kEveryRequest, "The deceleration and the S-curve time are sent whatever the card answers"},
    {"q7216_t_pmove_unit", After::kEveryRequest,
     "the t/s/ex forms send the deceleration and the S-curve time whatever the card answers"},
    {"q7216_update_target_position", After::kEveryRequest,
     "22 when the card refuses it (the axis does not move), after the position is read for the diagnostic log"},
    {"q7216_update_target_position_unit", After::kEveryRequest,
     "an update the card refuses gives 22 after the position is read for the diagnostic log"},
    {"q9623_arc_move_3points_unit", After::kEveryRequest,
     "The look-ahead setting goes first, sent whatever the card answers it"},
    {"q9623_arc_move_center_unit", After::kEveryRequest,
     "The look-ahead setting goes first, sent whatever the card answers it"},
    {"q9623_arc_move_radius_unit", After::kEveryRequest,
     "The look-ahead setting goes first, sent whatever the card answers it"},
    {"q9623_circle_move_center_unit", After::kEveryRequest,
     "The look-ahead setting goes first, sent whatever the card answers it"},
    {"q9623_ellipse_move", After::kEveryRequest,
     "The look-ahead setting goes first, sent whatever the card answers it"},
    {"q9623_home_move", After::kEveryRequest, "homing mode (a refusal does not stop the start)"},
    {"q9623_vmove", After::kFailureValue,
     "q9623_vmove: a done test that cannot be read counts as moving: 4, after the position is read for the diagnostic "
     "line"},
    {"qxfex_get_total_ionum", After::kEveryRequest,
     "The IO counts' net variables are read whatever the bus IO command answered"},
    {"qxtob_conti_helix_move_unit", After::kFailureValue, "A room that cannot be read counts as none"},
    {"tob_conti_helix_move_unit", After::kFailureValue, "A room that cannot be read counts as none"},
    {"tob_set_rdy_mode", After::kEveryRequest,
     "Both settings are sent whatever the first write answered; returns the first failure"},
    {"tob_upload_memfile", After::kEveryRequest,
     "A chunk reply short of what it states ends the transfer with the controller's abort request, whose answer is not "
     "looked at; the call returns 18"},
    {"tob_upload_parafile", After::kFailureValue,
     "setting whose getter marks a failed read in its value and returns 0 counts as read: the upload goes on and the "
     "file gets that value"},
    {"tob_upload_parafile_ex", After::kFailureValue,
     "setting whose getter marks a failed read in its value and returns 0 counts as read: the upload goes on and the "
     "file gets that value"},
};

// What this test found and nobody has ruled on yet: each export here sends requests after a
// failed one that its header does not name, runs on after it, or reports it as success. Each
// leaves this list when it is mended (with a row in its own test file that fails on the old
// code) or gets a row in kStepJudged with its header's words. Empty: every finding is ruled.
constexpr std::array<const char*, 0> kNotRuledYet{};

bool not_ruled_yet(const char* name) {
    return std::any_of(std::begin(kNotRuledYet), std::end(kNotRuledYet),
                       [&](const char* n) { return std::strcmp(n, name) == 0; });
}

const StepRow* step_row(const char* name) {
    for (const StepRow& r : kStepJudged)
        if (std::strcmp(r.name, name) == 0) return &r;
    return nullptr;
}

// Calls whose length grows with what a peer that takes everything announces, by the header's
// words (a count of records or a grid of values): not called.
struct NotStepped {
    const char* name;
    const char* words;
};

constexpr NotStepped kNotStepped[] = {
    {"tob_upload_file",
     "The file comes chunk by chunk, one request each, until the size the controller announced has come or a chunk "
     "is marked the last; a controller that sends neither is given up after 65534 chunks."},
    {"kar_get_diagnosis_log_data", "the dump of every logged segment into the diagnosis log"},
    {"fex_upload_configfile", "then closes and starts every card again (other threads lose their cards meanwhile)"},
};

// Where a card request costs far more (a sampled run: the sanitizer stage and Wine), the peer
// that takes everything announces a file no chunk of which is marked the last, and these run
// their whole chunk cap, longer than the hang limit: the plain stage steps them whole.
constexpr NotStepped kNotSteppedWhenSampled[] = {
    {"kar_upload_file", "a card that never does is given up after 65534 chunks (18)"},
    {"q7216_upload_configfile", "a card that never does is given up after 65534 chunks (18)"},
    {"fex_foe_upload_file", "a card that never does is given up after 65534 chunks (18)"},
};

size_t step_sample();

bool not_stepped(const char* name) {
    const auto named = [&](const NotStepped& r) { return std::strcmp(r.name, name) == 0; };
    return std::any_of(std::begin(kNotStepped), std::end(kNotStepped), named) ||
           (step_sample() > 1 &&
            std::any_of(std::begin(kNotSteppedWhenSampled), std::end(kNotSteppedWhenSampled), named));
}

// ---- the calls -------------------------------------------------------------------------------------

// MOTIONHOST_STEP_SAMPLE=<k>: only every k-th failed call is made (each export is still counted),
// as the sanitizer stage runs it; 1 or unset makes them all.
size_t step_sample() {
    static const size_t k = [] {
        const char* s = std::getenv("MOTIONHOST_STEP_SAMPLE");
        const int v = s != nullptr ? std::atoi(s) : 1;
        return v > 1 ? static_cast<size_t>(v) : size_t{1};
    }();
    return k;
}

struct Scene {
    State state;
    const char* tag;
    const char* name;
};
constexpr Scene kScenes[] = {
    {State::kController, "Controller", "controller open"},
    {State::kPciCard, "PciCard", "PCI card open"},
    {State::kEthernetCard, "EthernetCard", "Ethernet card open"},
};

std::vector<uint32_t> exports_in(const Scene& sc) {
    std::vector<uint32_t> out;
    for (uint32_t i = 0; i < exports().size(); ++i) {
        const ExportInfo& e = exports()[i];
        const auto st = states_for(e);
        if (e.problems[0] == '\0' && !not_stepped(e.name) && std::find(st.begin(), st.end(), sc.state) != st.end())
            out.push_back(i);
    }
    return out;
}

// Item v of an export: 0 counts its requests; 1..8 fail the v-th with a status, 9..16 the
// (v - 8)-th with a short reply.
size_t step_of(size_t v) { return v <= kMaxStep ? v : v - kMaxStep; }
StepFault fault_of(size_t v) { return v <= kMaxStep ? StepFault::kStatus : StepFault::kShort; }
const char* fault_text(size_t v) { return v <= kMaxStep ? "a failure status" : "a short reply"; }

// ---- the child ---------------------------------------------------------------------------------

void fail_request(State s, Peers& peers, size_t k, StepFault how) {
    if (s == State::kController) peers.controller->sim.fail_request(k, how);
    else if (mh::sim::CardFirmwareModel* card = card_firmware(s, peers)) card->fail_request(k, how);
}

size_t step_failed(State s, Peers& peers) {
    if (s == State::kController) return peers.controller->sim.step_failed();
    if (mh::sim::CardFirmwareModel* card = card_firmware(s, peers)) return card->step_failed();
    return 0;
}

// The requests since the last clear, one word each: the command id of a function-70 request
// (the card's command), "f<n>" for a register or coil request of function n. The link
// heartbeats are left out.
std::vector<std::string> sent(State s, Peers& peers) {
    std::vector<std::string> out;
    switch (s) {
        case State::kController:
            for (const auto& r : peers.controller->sim.requests()) {
                if (r.function() == 70 && r.cmd_id() == mh::sim::kCmdHeartbeat) continue;
                out.push_back(r.function() == 70 ? std::to_string(r.cmd_id()) : "f" + std::to_string(r.function()));
            }
            break;
        case State::kNothingOpen: break;
        default:
            for (const auto& r : card_firmware(s, peers)->requests()) out.push_back(std::to_string(r.command));
            break;
    }
    return out;
}

// A reply stays in a PCI card's window until the host's next request, and one that reaches the
// axes' done words there covers them: a call that tests an axis after a long reply would find it
// moving, after a short one (a failed request) idle. The card that takes everything answers a PCI
// card's requests with no more data than ends before the done words, so the counting call and
// the failed ones find the axes alike (the Ethernet card answers in full).
void accept_all_here(State s, Peers& peers) {
    accept_all(s, peers);
    if (!pci_card(s)) return;
    mh::sim::SimPciCard& card = peers.pci->pci();
    const uint32_t reply_data_at = mh::sim::mailbox_layout(card.config().window_size).reply_flag + 4 + kCardReplyHeader;
    card.firmware().set_accept_all(true, peers.axes->done_words_at() - reply_data_at);
}

// Calls the export once with benign arguments; gives its result, requests, what it wrote and
// what its log line shows otherwise than the caller holds it.
struct Made {
    int64_t result = 0;
    std::vector<std::string> requests;
    bool failed = false;  // the switch failed one of them
    std::string written;
    std::string log;
};

Made make_call(const ExportInfo& e, State s, Peers& peers, CallLogWatch& watch, size_t k, StepFault how) {
    Call c;
    build_call(e, s, kBenignAxis, c);
    // A host thread an earlier call left running (a G-code program, the host arc's monitor) would
    // send its own requests into this call's record: it is stopped and joined first.
    if (s != State::kController) mh::models::stop_all_host_threads();
    clear_requests(s, peers);
    const size_t failed_before = step_failed(s, peers);
    fail_request(s, peers, k, how);
    watch.before_call();
    Made m;
    m.result = e.invoke(c.args.data());
    m.log = log_words(watch.check(e, c));
    fail_request(s, peers, 0, how);
    m.requests = sent(s, peers);
    m.failed = step_failed(s, peers) != failed_before;
    m.written = outputs_written(c);
    return m;
}

// MOTIONHOST_STEP_BATCH="<scene> <from export> <to export> <first item> <requests of its export,
// -1 when not counted yet> <result file>". Lines:
// "start <item> <export>"; "<item> skip" for a step the export does not reach; else "<item> <result>
// <requests> <failed 0/1> <outputs written> <requests after the failed one> {<request>} <log
// line shown otherwise>".
MH_TEST_CHILD_ROLE(step_batch) {
    enter_parent_drive_folder();
    std::istringstream spec(mh::platform::environment_value(kBatchVariable));
    size_t scene = 0, from = 0, to = 0, first = 0;
    int64_t first_count = -1;
    std::string path;
    if (!(spec >> scene >> from >> to >> first >> first_count) || !std::getline(spec >> std::ws, path) ||
        scene >= std::size(kScenes))
        return kBatchSetupFailed;
    FILE* out = std::fopen(path.c_str(), "ab");
    if (!out) return kBatchSetupFailed;
    mh::test::set_env("MOTIONHOST_ETH_SERVER_ADDR", "0.0.0.0.0");
    const State s = kScenes[scene].state;
    Peers peers;
    if (!set_up(s, peers)) return kBatchSetupFailed;
    accept_all_here(s, peers);
    CallLogWatch watch;
    const std::vector<uint32_t> items = exports_in(kScenes[scene]);
    const size_t total = (std::min(to, items.size()) - from) * kVariants;
    std::map<size_t, size_t> counted;  // export -> its requests when none fails
    if (first_count >= 0) counted[from + first / kVariants] = static_cast<size_t>(first_count);
    for (size_t i = first; i < total; ++i) {
        const size_t x = from + i / kVariants;
        const size_t v = i % kVariants;
        const ExportInfo& e = exports()[items[x]];
        std::fputs(("start " + std::to_string(i) + " " + e.name + "\n").c_str(), out);
        std::fflush(out);
        const auto start = std::chrono::steady_clock::now();
        std::string line = std::to_string(i) + " skip";
        if (v == 0 || counted.count(x) == 0) {
            const Made m = make_call(e, s, peers, watch, 0, StepFault::kStatus);
            counted[x] = m.requests.size();
            if (v == 0)
                line = std::to_string(i) + " " + std::to_string(m.result) + " " + std::to_string(m.requests.size()) +
                       " 0 " + m.written + " 0 " + m.log;
            restore_settings(s);
        }
        const size_t n = counted[x];
        if (v > 0 && n >= 1 && step_of(v) <= n && (x * kVariants + v) % step_sample() == 0) {
            const size_t k = step_of(v);
            const Made m = make_call(e, s, peers, watch, k, fault_of(v));
            std::string after;
            for (size_t r = k; r < m.requests.size(); ++r) after += " " + m.requests[r];
            line = std::to_string(i) + " " + std::to_string(m.result) + " " + std::to_string(m.requests.size()) + " " +
                   (m.failed ? "1 " : "0 ") + m.written + " " +
                   std::to_string(m.requests.size() > k ? m.requests.size() - k : 0) + after + " " + m.log;
        }
        const auto took = std::chrono::steady_clock::now() - start;
        std::fputs((line + "\n").c_str(), out);
        std::fflush(out);
        if (i + 1 < total && (took > std::chrono::milliseconds(kSlowCallMs) || !state_intact(s))) {
            std::fclose(out);
            mh::platform::remove_named_objects_with_prefix();
            return kBatchReplace;
        }
        restore_settings(s);
    }
    std::fclose(out);
    mh::platform::remove_named_objects_with_prefix();
    return 0;
}

// ---- the parent ---------------------------------------------------------------------------------

struct Outcome {
    bool returned = false;
    std::string why;
    bool skipped = false;
    int64_t result = 0;
    size_t requests = 0;
    bool failed = false;
    std::vector<Changed> changed;
    int32_t overrun = -1;
    std::vector<std::string> after;  // the requests after the failed one
    std::vector<LogMismatch> log;    // outputs its log line shows otherwise than the caller holds them
};

int64_t read_lines(const std::string& path, std::vector<Outcome>& outcomes, size_t* lines_read) {
    std::ifstream in(path);
    std::string line;
    int64_t open = -1;
    size_t lines = 0;
    while (std::getline(in, line)) {
        ++lines;
        std::istringstream l(line);
        if (line.rfind("start ", 0) == 0) {
            std::string word;
            l >> word >> open;
            continue;
        }
        size_t item = 0;
        if (!(l >> item) || item >= outcomes.size()) continue;
        Outcome o;
        o.returned = true;
        std::string word;
        l >> word;
        if (word == "skip") {
            o.skipped = true;
        } else {
            char* end = nullptr;
            o.result = std::strtoll(word.c_str(), &end, 10);
            if (word.empty() || *end != '\0') continue;  // a line the child is still writing
            int failed = 0, n = 0;
            size_t after = 0;
            l >> o.requests >> failed >> n;
            o.failed = failed != 0;
            read_written(l, n, o.changed, o.overrun);
            l >> after;
            o.after.resize(after);
            for (std::string& r : o.after) l >> r;
            read_log_words(l, o.log);
        }
        outcomes[item] = o;
        if (static_cast<int64_t>(item) == open) open = -1;
    }
    *lines_read = lines;
    return open;
}

using Entry = BatchEntry;

const std::vector<Entry>& entries() {
    static const std::vector<Entry> all =
        batch_entries(kScenes, kExportsPerEntry, [](const Scene& sc) { return exports_in(sc).size(); });
    return all;
}

std::vector<Outcome> run_entry(const Entry& en, int* children) {
    std::vector<Outcome> outcomes((en.to - en.from) * kVariants);
    const std::string path = mh::test::scratch_dir() + "/step_" + en.name + ".txt";
    run_in_children(
        outcomes, 0, outcomes.size(), path, "step_batch", kScenes[en.scene].name, kStuckSec, children,
        [&](size_t pos) {
            // A count that did not return leaves its export's steps out.
            const Outcome& count = outcomes[pos - pos % kVariants];
            const int64_t n = pos % kVariants == 0 ? -1 : count.returned ? static_cast<int64_t>(count.requests) : 0;
            mh::test::set_env(kBatchVariable, std::to_string(en.scene) + " " + std::to_string(en.from) + " " +
                                                  std::to_string(en.to) + " " + std::to_string(pos) + " " +
                                                  std::to_string(n) + " " + path);
        },
        [&](std::vector<Outcome>& o, size_t* lines) { return read_lines(path, o, lines); });
    return outcomes;
}

std::string describe(const ExportInfo& e, size_t v, const Outcome& o) {
    std::string out = std::string(e.name) + " with request " + std::to_string(step_of(v)) + " answered with " +
                      fault_text(v) + " returned " + std::to_string(o.result) + " after " + std::to_string(o.requests) +
                      " request(s)";
    if (!o.after.empty()) {
        out += ", sending after it:";
        for (const std::string& r : o.after) out += " " + r;
    }
    if (!o.changed.empty()) {
        out += ", and wrote";
        for (const Changed& c : o.changed) out += std::string(" ") + e.params[c.param].name + "=0x" + c.first;
    }
    return out;
}

class Step : public testing::TestWithParam<size_t> {};

TEST_P(Step, AFailedRequestEndsTheCallWithItsStatus) {
    const Entry& en = entries()[GetParam()];
    const Scene& sc = kScenes[en.scene];
    const std::vector<uint32_t> items = exports_in(sc);
    int children = 0;
    const auto started = std::chrono::steady_clock::now();
    const std::vector<Outcome> outcomes = run_entry(en, &children);
    size_t stepped = 0;
    for (size_t x = en.from; x < en.to; ++x) {
        const ExportInfo& e = exports()[items[x]];
        const size_t base = (x - en.from) * kVariants;
        const Outcome& count = outcomes[base];
        const StepRow* row = step_row(e.name);
        for (size_t v = 0; v < kVariants; ++v) {
            const Outcome& o = outcomes[base + v];
            const std::string where = "[" + std::string(sc.name) + "] ";
            if (!o.returned) {
                ADD_FAILURE() << where << e.name
                              << (v == 0 ? ""
                                         : " with request " + std::to_string(step_of(v)) + " answered with " +
                                               fault_text(v))
                              << ": " << o.why;
                continue;
            }
            if (o.overrun >= 0)
                ADD_FAILURE() << where << e.name << " wrote past the stated size of " << e.params[o.overrun].name;
            if (!o.skipped && !o.log.empty())
                ADD_FAILURE() << where << (v == 0 ? std::string(e.name) : describe(e, v, o)) << " (returned "
                              << o.result << "): " << describe_log(e, o.log);
            if (v == 0 || o.skipped || !o.failed) continue;
            ++stepped;
            if (not_ruled_yet(e.name)) continue;
            const std::string what = where + describe(e, v, o);
            // A short reply is a failure only to a request that reads: a call that took it and
            // returned 0 read nothing from it (what it wrote is judged below).
            const bool seen = fault_of(v) == StepFault::kStatus || o.result != 0;
            // A getter that writes the failure value of each failed read goes on to its next read.
            const bool each_read = row_for(e.name) != nullptr;
            // A failure value may ask for more than a whole call sends (a mask of every axis).
            const bool widens = row != nullptr && row->after == After::kFailureValue;
            if (o.after.size() > count.requests && !widens)
                ADD_FAILURE() << what << ": it ran on, more requests after the failure than the " << count.requests
                              << " of a whole call";
            else if (!o.after.empty() && seen && row == nullptr && !each_read)
                ADD_FAILURE() << what << ": requests after a failure that ends the call";
            const bool status_of_last = row != nullptr && row->after == After::kLastStatus;
            if (e.returns_integer && o.result == 0 && !o.changed.empty() && !each_read && !status_of_last)
                ADD_FAILURE() << what << ": a failure reported as success";
            // A call that fails writes none of its outputs, unless its header names the failure
            // value it writes there.
            if (e.returns_integer && o.result != 0 && !o.changed.empty() &&
                !row_names_written(row_for(e.name, sc.tag), e, o.changed))
                ADD_FAILURE() << what << ": a failed call changed an output to a value its header names for no failure";
        }
    }
    const double secs = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    std::printf("%zu exports, %zu failed calls judged, in %.1f s, %d children\n", en.to - en.from, stepped, secs,
                children);
}

// Every row of `rows` names an export once and quotes its header comment.
template <class Rows>
void expect_rows_quote_headers(const Rows& rows) {
    for (const auto& r : rows) {
        EXPECT_EQ(std::count_if(std::begin(rows), std::end(rows),
                                [&](const auto& o) { return std::strcmp(o.name, r.name) == 0; }),
                  1)
            << r.name;
        const ExportInfo* e = export_named(r.name);
        ASSERT_NE(e, nullptr) << r.name;
        EXPECT_TRUE(says(e->comment, r.words))
            << r.name << ": its comment does not say \"" << r.words << "\": \"" << e->comment << "\"";
    }
}

// Every judged row names an export once and quotes its header comment, and so does every row of
// the outputs a failure leaves; every name in the other tables is an export's.
TEST(StepTable, RowsQuoteTheirHeaders) {
    expect_rows_quote_headers(kStepJudged);
    expect_rows_quote_headers(kWrittenBeforeFailure);
    for (const StepRow& r : kStepJudged) EXPECT_FALSE(not_ruled_yet(r.name)) << r.name << " is ruled";
    std::vector<NotStepped> not_stepped_rows(std::begin(kNotStepped), std::end(kNotStepped));
    not_stepped_rows.insert(not_stepped_rows.end(), std::begin(kNotSteppedWhenSampled),
                            std::end(kNotSteppedWhenSampled));
    for (const NotStepped& r : not_stepped_rows) {
        const ExportInfo* e = export_named(r.name);
        ASSERT_NE(e, nullptr) << r.name;
        EXPECT_TRUE(says(e->comment, r.words)) << r.name << ": its comment does not say \"" << r.words << "\"";
    }
    for (const char* n : kNotRuledYet) EXPECT_NE(export_named(n), nullptr) << n;
}

std::string entry_name(const testing::TestParamInfo<size_t>& info) { return entries()[info.param].name; }

INSTANTIATE_TEST_SUITE_P(Exports, Step, testing::ValuesIn(batch_indexes(entries().size())), entry_name);

}  // namespace MH_TEST_UNIT
}  // namespace
