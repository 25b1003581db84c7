// Every export called against peers that take everything: after start-up the card answers each
// request with status 0 and a reply long enough for any reader, the controller each function-70
// request with result 0 and as long a reply, and its register and coil reads in full. So a call
// runs to its last request, and what it sends shows what it made of its arguments:
//   - an integer argument (not a card or connection number, not a size of a buffer) at its benign
//     value and at that value + 256 (16-bit and wider types) and + 65,536 (32-bit and wider):
//     when both calls give 0 and send the same requests, byte for byte, the argument was cut to
//     its field. The test fails, unless the export stands in kJudged with the reason its header
//     gives (the argument selects nothing on the wire in that call, or the header names the bits
//     that travel);
//   - a double argument at NaN and +infinity: a call that sends a request with it fails, unless
//     the header says the argument passes them ("passes NaN and infinities.");
//   - a double (not a float) at +-1e300 and +-3.5e38: the call gives 2 and sends nothing, or sends the value
//     itself as a 64-bit float, or keeps it on the host (no request), or stands in kJudged with
//     the clamp its header states. A call that sends a request and then refuses fails: a value is
//     checked before the first request.
//
// The calls run in child processes started from this program, one per entry and scene, replaced
// after a call that changed the state (closed the controller or the card) or took long.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <limits>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ipc.h"
#include "platform/process.h"
#include "robust/benign_values.h"
#include "robust/call_builder.h"
#include "robust/call_states.h"
#include "robust/child_batches.h"
#include "robust/export_table.h"
#include "robust/header_words.h"
#include "support/child_process.h"
#include "support/process_env.h"
#include "support/test_env.h"

namespace {
namespace MH_TEST_UNIT {  // this file's own, also in a unity build

using namespace mh::robust;

constexpr int kStuckSec = 3;       // a call that gives no sign of returning for this long hangs
constexpr int kSlowCallMs = 1000;  // a call this slow ends its child: the next starts afresh
constexpr size_t kExportsPerEntry = 120;
constexpr int kSetupFailed = kBatchSetupFailed;
constexpr int kReplace = kBatchReplace;
constexpr const char* kBatchVariable = "MOTIONHOST_FIT_BATCH";

// ---- the judged table ----------------------------------------------------------------------------

enum class Judged {
    kNotOnTheWire,  // the argument selects nothing the call sends in this state (the header says so)
    kLowBits,       // the header names the bits of the argument that travel
    kClamped,       // the header states the clamp of a double beyond its field
    kScaled,        // the header states that the value travels scaled, as a 64-bit float
};

struct JudgedRow {
    const char* name;
    const char* param;
    Judged why;
    const char* words;  // the header's words
};

// The card's pulse-form point moves.
constexpr const char* kPulseFormClamp =
    "The pulse forms clamp the profile on the host (times at least 0.001 s, rates at least 1, maximum speed 1 to "
    "4000000, start and stop speeds at most the maximum, the S-curve time |s_para| at most 0.5 s; a ramp whose rate "
    "comes below 1 vanishes)";

// The list profile in the f32 form of the newer cards' firmware older than 0x1001.
constexpr const char* kListF32Speeds = "start and stop speeds above the maximum are lowered to it";
constexpr const char* kListF32Times = "times (rates in the _acc form) below 0.001 count as 0.001";
// The vector profile of the older cards as parameters.
constexpr const char* kVectorParamMax = "The maximum is held to 1..4,000,000";
constexpr const char* kVectorParamSpeeds = "start and stop speeds above it count as the maximum";
constexpr const char* kVectorParamTimes =
    "times below 0.001 s as 0.001 s; the rates, (maximum - start or stop speed) / time, travel truncated to 32-bit "
    "integers, so a time long enough sends a rate of 0";
constexpr const char* kVectorParamTimesBackEnd =
    "times below 0.001 s as 0.001 s; the acceleration and deceleration, (maximum - start or stop speed) / time, "
    "travel truncated to 32-bit integers, so a time long enough sends a rate of 0";
// The card's soft landing and soft start (the scene's axis reads as moving: the busy check is
// all they send there).
constexpr const char* kSoftMoveBusy =
    "then 4 while the axis moves (the busy check is their first request: nothing else is sent)";
constexpr const char* kSoftMoveClamp =
    "They clamp on the host: acc_time and dec_time at least 0.001, Max_Vel and Max_Vel2 1 to 4000000, start_Vel and "
    "stop_Vel at most Max_Vel, Max_Vel2 at least stop_Vel and stop_vel2 at most Max_Vel2.";
// The older command set's axis profiles, through the q7216 forms.
constexpr const char* kOlderProfileClamp =
    "a maximum above 4,000,000 is cut, times below 0.001 s count as 0.001 s, start and stop speeds above the "
    "maximum are lowered to it, and where the rate a time gives (speed change / time) is below 1 the start or stop "
    "speed is the maximum";
constexpr const char* kOlderRateClamp =
    "start and stop speeds above the maximum are lowered to it ... the rate forms (kar_set_profile_unit_acc, "
    "kar_set_acc_profile) take rates below 1 as 1 and hold the maximum to 1..4,000,000.";
// The host-fitted segments of the older command set.
constexpr const char* kUnit1SCurve = "S-curve time Tspara (a Tspara of 0 or less is sent as 0 ms)";
constexpr const char* kContiUnit1SCurve = "the S-curve time Tspara (a Tspara of 0 or less is sent as 0 ms)";
constexpr const char* kOlderListTimes =
    "The older set sends its times as q7216_set_vector_profile_unit does (0 or less: 1 ms)";
constexpr const char* kOlderListRates =
    "The _acc forms take rates on newer cards (the older set passes them on as times) ... The older set sends its "
    "times as q7216_set_vector_profile_unit does (0 or less: 1 ms)";
// The scene's axis is idle: the reset and the speed change stop at the idle test.
constexpr const char* kResetTargetNew =
    "Target reset of a running move: 22 for an idle axis, with nothing sent. The _new forms send value as it is, a "
    "64-bit float";

constexpr const char* kChangeSpeedAcc =
    "kar_change_speed and kar_change_speed_acc refuse an idle axis with 22 ... (kar_change_speed_acc sends both as "
    "64-bit floats on every card)";
// The in-position checks: the mode picks what the host reads.
constexpr const char* kInPositionMode =
    "1 when the position (mode 1: the encoder times the axis's factor) comes within";

constexpr JudgedRow kJudged[] = {
    {"kar_pmove_extern", "Min_Vel", Judged::kClamped, kPulseFormClamp},
    {"kar_pmove_extern", "Max_Vel", Judged::kClamped, kPulseFormClamp},
    {"kar_pmove_extern", "Tacc", Judged::kClamped, kPulseFormClamp},
    {"kar_pmove_extern", "Tdec", Judged::kClamped, kPulseFormClamp},
    {"kar_pmove_extern", "stop_Vel", Judged::kClamped, kPulseFormClamp},
    {"kar_pmove_extern", "s_para", Judged::kClamped, kPulseFormClamp},
    {"kar_t_pmove_extern", "Min_Vel", Judged::kClamped, kPulseFormClamp},
    {"kar_t_pmove_extern", "Max_Vel", Judged::kClamped, kPulseFormClamp},
    {"kar_t_pmove_extern", "stop_Vel", Judged::kClamped, kPulseFormClamp},
    {"kar_t_pmove_extern", "acc", Judged::kClamped, kPulseFormClamp},
    {"kar_t_pmove_extern", "dec", Judged::kClamped, kPulseFormClamp},
    {"kar_pmove_extern_acc", "Min_Vel", Judged::kClamped, kPulseFormClamp},
    {"kar_pmove_extern_acc", "Max_Vel", Judged::kClamped, kPulseFormClamp},
    {"kar_pmove_extern_acc", "Acc", Judged::kClamped, kPulseFormClamp},
    {"kar_pmove_extern_acc", "Dec", Judged::kClamped, kPulseFormClamp},
    {"kar_pmove_extern_acc", "stop_Vel", Judged::kClamped, kPulseFormClamp},
    {"kar_pmove_extern_acc", "s_para", Judged::kClamped, kPulseFormClamp},
    {"kar_PlaneEllipse_move", "Resolution", Judged::kClamped,
     "the number of points, the swept angle / Resolution, is held to 10..1000"},
    {"kar_compare_add_point_multi", "times", Judged::kClamped, "a time below 0.001 s counts as 0.001 s"},
    {"kar_compare_add_point_multi_unit", "times", Judged::kClamped, "a time below 0.001 s counts as 0.001 s"},
    {"kar_conti_set_s_profile", "s_para", Judged::kClamped, "an s_para of 0 or less as 0 ms"},
    {"kar_conti_set_taccdec", "Taccdec", Judged::kClamped, "a Taccdec of 0 or less is sent as 1 ms"},
    {"kar_set_dec_stop_time", "time", Judged::kClamped, "a time below 0.001 s is sent as 1 ms"},
    {"kar_set_s_profile", "s_para", Judged::kClamped,
     "The newer command set takes its absolute value, at most 1 s (above 1 s it is sent as 1000 ms)"},
    {"kar_set_vector_dec_stop_time", "time", Judged::kClamped, "a time below 0.001 s is sent as 1 ms"},
    {"kar_set_vector_profile_multicoor", "Min_Vel", Judged::kClamped, kVectorParamSpeeds},
    {"kar_set_vector_profile_multicoor", "Max_Vel", Judged::kClamped, kVectorParamMax},
    {"kar_set_vector_profile_multicoor", "Tacc", Judged::kClamped, kVectorParamTimes},
    {"kar_set_vector_profile_multicoor", "Tdec", Judged::kClamped, kVectorParamTimes},
    {"kar_set_vector_profile_multicoor", "Stop_Vel", Judged::kClamped, kVectorParamSpeeds},
    {"kar_set_vector_profile_multicoor_acc", "Max_Vel", Judged::kClamped, kVectorParamMax},
    {"kar_set_vector_profile_unit", "Min_Vel", Judged::kClamped, kListF32Speeds},
    {"kar_set_vector_profile_unit", "Tacc", Judged::kClamped, kListF32Times},
    {"kar_set_vector_profile_unit", "Tdec", Judged::kClamped, kListF32Times},
    {"kar_set_vector_profile_unit", "Stop_Vel", Judged::kClamped, kListF32Speeds},
    {"kar_set_vector_profile_unit_acc", "Min_Vel", Judged::kClamped, kListF32Speeds},
    {"kar_set_vector_profile_unit_acc", "Max_Vel", Judged::kClamped,
     "kar_set_vector_profile_unit_acc lowers a maximum above 4,000,000 to it"},
    {"kar_set_vector_profile_unit_acc", "Acc", Judged::kClamped, kListF32Times},
    {"kar_set_vector_profile_unit_acc", "Dec", Judged::kClamped, kListF32Times},
    {"kar_set_vector_profile_unit_acc", "Stop_Vel", Judged::kClamped, kListF32Speeds},
    {"kar_Spline3_move", "Mode", Judged::kNotOnTheWire,
     "Mode 1: the B-spline (its bounds); other modes: the cubic spline with end slopes"},
    {"kar_get_el_mode_extern", "side", Judged::kNotOnTheWire,
     "One side, enabled: side 1 is side B where the card has it, else side A."},
    {"kar_set_el_mode_extern", "side", Judged::kNotOnTheWire,
     "One side, enabled: side 1 is side B where the card has it, else side A."},
    {"kar_t_pmove_extern_softlanding", "MidPos", Judged::kNotOnTheWire, kSoftMoveBusy},
    {"kar_t_pmove_extern_softlanding", "TargetPos", Judged::kNotOnTheWire, kSoftMoveBusy},
    {"kar_t_pmove_extern_softlanding", "start_Vel", Judged::kClamped, kSoftMoveClamp},
    {"kar_t_pmove_extern_softlanding", "Max_Vel", Judged::kClamped, kSoftMoveClamp},
    {"kar_t_pmove_extern_softlanding", "stop_Vel", Judged::kClamped, kSoftMoveClamp},
    {"kar_t_pmove_extern_softlanding", "Max_Vel2", Judged::kClamped, kSoftMoveClamp},
    {"kar_t_pmove_extern_softlanding", "stop_vel2", Judged::kClamped, kSoftMoveClamp},
    {"kar_t_pmove_extern_softlanding", "acc_time", Judged::kClamped, kSoftMoveClamp},
    {"kar_t_pmove_extern_softlanding", "dec_time", Judged::kClamped, kSoftMoveClamp},
    {"kar_t_pmove_extern_softstart", "MidPos", Judged::kNotOnTheWire, kSoftMoveBusy},
    {"kar_t_pmove_extern_softstart", "TargetPos", Judged::kNotOnTheWire, kSoftMoveBusy},
    {"kar_t_pmove_extern_softstart", "start_Vel", Judged::kClamped, kSoftMoveClamp},
    {"kar_t_pmove_extern_softstart", "Max_Vel", Judged::kClamped, kSoftMoveClamp},
    {"kar_t_pmove_extern_softstart", "stop_Vel", Judged::kClamped, kSoftMoveClamp},
    {"kar_t_pmove_extern_softstart", "Max_Vel2", Judged::kClamped, kSoftMoveClamp},
    {"kar_t_pmove_extern_softstart", "stop_vel2", Judged::kClamped, kSoftMoveClamp},
    {"kar_t_pmove_extern_softstart", "acc_time", Judged::kClamped, kSoftMoveClamp},
    {"kar_t_pmove_extern_softstart", "dec_time", Judged::kClamped, kSoftMoveClamp},
    {"kar_write_outport_16X", "value", Judged::kLowBits,
     "the low 16 bits of value with the high half of port portno, to port 0"},
    {"kar_set_profile", "Min_Vel", Judged::kClamped, kOlderProfileClamp},
    {"kar_set_profile", "Max_Vel", Judged::kClamped, kOlderProfileClamp},
    {"kar_set_profile", "Tacc", Judged::kClamped, kOlderProfileClamp},
    {"kar_set_profile", "Tdec", Judged::kClamped, kOlderProfileClamp},
    {"kar_set_profile", "Stop_Vel", Judged::kClamped, kOlderProfileClamp},
    {"kar_set_profile_unit", "Min_Vel", Judged::kClamped, kOlderProfileClamp},
    {"kar_set_profile_unit", "Max_Vel", Judged::kClamped, kOlderProfileClamp},
    {"kar_set_profile_unit", "Tacc", Judged::kClamped, kOlderProfileClamp},
    {"kar_set_profile_unit", "Tdec", Judged::kClamped, kOlderProfileClamp},
    {"kar_set_profile_unit", "Stop_Vel", Judged::kClamped, kOlderProfileClamp},
    {"kar_set_profile_unit_acc", "Min_Vel", Judged::kClamped, kOlderRateClamp},
    {"kar_set_profile_unit_acc", "Max_Vel", Judged::kClamped, kOlderRateClamp},
    {"kar_set_profile_unit_acc", "Stop_Vel", Judged::kClamped, kOlderRateClamp},
    {"kar_set_acc_profile", "Min_Vel", Judged::kClamped, kOlderRateClamp},
    {"kar_set_acc_profile", "Max_Vel", Judged::kClamped, kOlderRateClamp},
    {"kar_set_acc_profile", "Stop_Vel", Judged::kClamped, kOlderRateClamp},
    {"fex_set_home_profile", "High_Vel", Judged::kClamped,
     "On the older command set the profile is held as kar_set_home_profile_unit holds it there (a maximum above "
     "4,000,000 is cut)."},
    {"kar_set_home_profile_unit", "High_Vel", Judged::kClamped,
     "the older command set holds it as kar_set_profile_unit does there (a maximum above 4,000,000 is cut)"},
    {"kar_line_unit1", "Tspara", Judged::kClamped, kUnit1SCurve},
    {"kar_arc_move_center_unit1", "Tspara", Judged::kClamped, kUnit1SCurve},
    {"kar_arc_move_radius_unit1", "Tspara", Judged::kClamped, kUnit1SCurve},
    {"kar_arc_move_3points_unit1", "Tspara", Judged::kClamped, kUnit1SCurve},
    {"kar_conti_line_unit1", "Tspara", Judged::kClamped, kContiUnit1SCurve},
    {"kar_conti_arc_move_center_unit1", "Tspara", Judged::kClamped, kContiUnit1SCurve},
    {"kar_conti_arc_move_radius_unit1", "Tspara", Judged::kClamped, kContiUnit1SCurve},
    {"kar_conti_arc_move_3points_unit1", "Tspara", Judged::kClamped, kContiUnit1SCurve},
    {"kar_set_vector_profile_unit", "Tacc", Judged::kClamped, kOlderListTimes},
    {"kar_set_vector_profile_unit", "Tdec", Judged::kClamped, kOlderListTimes},
    {"kar_set_vector_profile_unit_acc", "Acc", Judged::kClamped, kOlderListRates},
    {"kar_set_vector_profile_unit_acc", "Dec", Judged::kClamped, kOlderListRates},
    {"kar_change_speed_acc", "Curr_Vel", Judged::kNotOnTheWire, kChangeSpeedAcc},
    {"kar_change_speed_acc", "Taccdec", Judged::kNotOnTheWire, kChangeSpeedAcc},
    {"kar_check_done_pos", "mode", Judged::kNotOnTheWire, kInPositionMode},
    {"tob_fpga_set_uint32", "regaddr", Judged::kLowBits, "FPGA registers by address (its low 16 bits)."},
    {"tob_fpga_get_uint32", "regaddr", Judged::kLowBits, "FPGA registers by address (its low 16 bits)."},
    {"tob_fpga_set_uint16", "regaddr", Judged::kLowBits, "FPGA registers by address (its low 16 bits)."},
    {"tob_fpga_get_uint16", "regaddr", Judged::kLowBits, "FPGA registers by address (its low 16 bits)."},
    {"tob_set_profile_unit_acc", "Min_Vel", Judged::kClamped,
     "its running speed is then at most 4000000 (higher values are lowered to it, and the start and stop speeds "
     "with it) ... tob_set_profile_unit_acc applies that clamp on every controller."},
    {"tob_set_profile_unit_acc", "Max_Vel", Judged::kClamped,
     "its running speed is then at most 4000000 (higher values are lowered to it ... tob_set_profile_unit_acc applies "
     "that clamp on every controller."},
    {"tob_set_profile_unit_acc", "Stop_Vel", Judged::kClamped,
     "its running speed is then at most 4000000 (higher values are lowered to it, and the start and stop speeds "
     "with it) ... tob_set_profile_unit_acc applies that clamp on every controller."},
    {"tob_set_vector_dec_stop_time", "time", Judged::kClamped,
     "time in seconds, sent as whole milliseconds (at least 1)"},
    {"tob_conti_line_unit_ex", "ExtendLength", Judged::kNotOnTheWire,
     "ExtendLength 0.00001 or less: the line goes as given"},
    // The scene's axis is idle; a target that goes out travels as a 64-bit float, or as thousandths
    // checked before the idle test.
    {"tob_reset_target_position_unit", "new_pos", Judged::kNotOnTheWire,
     "the target of a running move only: 22 for an idle axis"},
    {"tob_pmove_extern_softstart_unit", "delay_time", Judged::kScaled,
     "delay_time in seconds, sent x 1000 as a 64-bit float (milliseconds)"},
    {"tob_t_pmove_extern_softstart_unit", "delay_time", Judged::kScaled,
     "delay_time in seconds, sent x 1000 as a 64-bit float (milliseconds)"},
    {"q7216_conti_set_profile", "tacc", Judged::kClamped, "Times in seconds (0 or less: 1 ms)"},
    {"q7216_conti_set_profile", "tdec", Judged::kClamped, "Times in seconds (0 or less: 1 ms)"},
    {"q7216_conti_set_taccdec", "tacc", Judged::kClamped,
     "Times in seconds (0 or less: 1 ms) ... here and in q7216_conti_set_taccdec"},
    {"q7216_conti_set_s_profile", "s_para", Judged::kClamped,
     "q7216_conti_set_s_profile (whose smoothing time of 0 or less is sent as 0 ms)"},
    {"q7216_set_vector_profile_unit", "tacc", Judged::kClamped,
     "q7216_set_vector_profile_unit sends its times as q7216_conti_set_profile does (0 or less: 1 ms"},
    {"q7216_set_vector_profile_unit", "tdec", Judged::kClamped,
     "q7216_set_vector_profile_unit sends its times as q7216_conti_set_profile does (0 or less: 1 ms"},
    {"q7216_set_vector_profile_multicoor", "max_vel", Judged::kClamped,
     "Vector profile of the older cards (speed 1..4,000,000)"},
    {"q7216_set_vector_profile_multicoor_acc", "max_vel", Judged::kClamped,
     "Vector profile of the older cards (speed 1..4,000,000)"},
    {"q7216_set_vector_profile_multicoor_acc", "unused", Judged::kNotOnTheWire, "(its second argument is not used)"},
    {"q7216_set_vector_profile_multicoor", "min_vel", Judged::kClamped,
     "Start and stop speeds above the maximum count as the maximum"},
    {"q7216_set_vector_profile_multicoor", "tacc", Judged::kClamped, kVectorParamTimesBackEnd},
    {"q7216_set_vector_profile_multicoor", "tdec", Judged::kClamped, kVectorParamTimesBackEnd},
    {"q7216_set_vector_profile_multicoor", "stop_vel", Judged::kClamped,
     "Start and stop speeds above the maximum count as the maximum"},
    {"q7216_set_profile", "min_vel", Judged::kClamped,
     "start and stop speeds above the maximum are lowered to it, and where the rate a time gives (speed change / time) "
     "is below 1 the start or stop speed is the maximum"},
    {"q7216_set_profile", "stop_vel", Judged::kClamped,
     "start and stop speeds above the maximum are lowered to it, and where the rate a time gives (speed change / time) "
     "is below 1 the start or stop speed is the maximum"},
    {"q7216_set_profile", "max_vel", Judged::kClamped, "a maximum below 1 gives 2, above 4,000,000 is cut"},
    {"q7216_set_profile", "tacc", Judged::kClamped,
     "times below 0.001 s count as 0.001 s); start and stop speeds above the maximum are lowered to it, and where the "
     "rate a time gives (speed change / time) is below 1 the start or stop speed is the maximum"},
    {"q7216_set_profile", "tdec", Judged::kClamped,
     "times below 0.001 s count as 0.001 s); start and stop speeds above the maximum are lowered to it, and where the "
     "rate a time gives (speed change / time) is below 1 the start or stop speed is the maximum"},
    {"q7216_set_profile_unit", "min_vel", Judged::kClamped,
     "start and stop speeds above the maximum are lowered to it, and where the rate a time gives (speed change / time) "
     "is below 1 the start or stop speed is the maximum"},
    {"q7216_set_profile_unit", "stop_vel", Judged::kClamped,
     "start and stop speeds above the maximum are lowered to it, and where the rate a time gives (speed change / time) "
     "is below 1 the start or stop speed is the maximum"},
    {"q7216_set_profile_unit", "max_vel", Judged::kClamped, "a maximum below 1 gives 2, above 4,000,000 is cut"},
    {"q7216_set_profile_unit", "tacc", Judged::kClamped,
     "times below 0.001 s count as 0.001 s); start and stop speeds above the maximum are lowered to it, and where the "
     "rate a time gives (speed change / time) is below 1 the start or stop speed is the maximum"},
    {"q7216_set_profile_unit", "tdec", Judged::kClamped,
     "times below 0.001 s count as 0.001 s); start and stop speeds above the maximum are lowered to it, and where the "
     "rate a time gives (speed change / time) is below 1 the start or stop speed is the maximum"},
    {"q7216_set_profile_acc", "min_vel", Judged::kClamped, "start and stop speeds above the maximum are lowered to it"},
    {"q7216_set_profile_acc", "stop_vel", Judged::kClamped,
     "start and stop speeds above the maximum are lowered to it"},
    {"q7216_set_profile_acc", "max_vel", Judged::kClamped, "the maximum is held to 1..4,000,000"},
    {"q7216_set_profile_acc", "acc", Judged::kClamped, "rates below 1 are taken as 1"},
    {"q7216_set_profile_acc", "dec", Judged::kClamped, "rates below 1 are taken as 1"},
    {"q7216_set_profile_extern", "min_vel", Judged::kClamped,
     "start and stop speeds above the maximum are lowered to it"},
    {"q7216_set_profile_extern", "stop_vel", Judged::kClamped,
     "start and stop speeds above the maximum are lowered to it"},
    {"q7216_set_profile_extern", "max_vel", Judged::kClamped, "the maximum is held to 1..4,000,000"},
    {"q7216_set_profile_extern", "acc", Judged::kClamped, "rates below 1 are taken as 1"},
    {"q7216_set_profile_extern", "dec", Judged::kClamped, "rates below 1 are taken as 1"},
    {"q7339_set_profile_acc", "min_vel", Judged::kClamped, "start and stop speeds above the maximum are lowered to it"},
    {"q7339_set_profile_acc", "stop_vel", Judged::kClamped,
     "start and stop speeds above the maximum are lowered to it"},
    {"q7339_set_profile_acc", "max_vel", Judged::kClamped, "the maximum is held to 1..4,000,000"},
    {"q7339_set_profile_acc", "acc", Judged::kClamped, "rates below 1 are taken as 1"},
    {"q7339_set_profile_acc", "dec", Judged::kClamped, "rates below 1 are taken as 1"},
    {"q7216_set_profile_extern", "ajerk", Judged::kClamped,
     "the smoothing time follows from them (jerks below 1 count as 1; at most 500 ms)"},
    {"q7216_set_profile_extern", "djerk", Judged::kClamped,
     "the smoothing time follows from them (jerks below 1 count as 1; at most 500 ms)"},
    {"q9623_set_profile_unit", "min_vel", Judged::kClamped,
     "the f32 record lowers start and stop speeds above the maximum to it"},
    {"q9623_set_profile_unit", "stop_vel", Judged::kClamped,
     "the f32 record lowers start and stop speeds above the maximum to it"},
    {"q9623_set_profile_new", "min_vel", Judged::kClamped,
     "the f32 record lowers start and stop speeds above the maximum to it"},
    {"q9623_set_profile_new", "stop_vel", Judged::kClamped,
     "the f32 record lowers start and stop speeds above the maximum to it"},
    {"q9623_set_profile_unit_acc", "min_vel", Judged::kClamped,
     "the f32 record lowers start and stop speeds above the maximum to it"},
    {"q9623_set_profile_unit_acc", "stop_vel", Judged::kClamped,
     "the f32 record lowers start and stop speeds above the maximum to it"},
    {"q9623_set_s_profile", "s_para", Judged::kClamped,
     "Smoothing in seconds (its absolute value, at most 1 s: above 1 s it is sent as 1000 ms)"},
    {"q7158_conti_set_profile", "min_vel", Judged::kClamped,
     "q7158_conti_set_profile sends the f32 form on every card, its speeds lowered so but its times as given"},
    {"q7158_conti_set_profile", "stop_vel", Judged::kClamped,
     "q7158_conti_set_profile sends the f32 form on every card, its speeds lowered so but its times as given"},
    {"q7158_set_vector_profile_unit", "min_vel", Judged::kClamped, kListF32Speeds},
    {"q7158_set_vector_profile_unit", "stop_vel", Judged::kClamped, kListF32Speeds},
    {"q9623_conti_set_profile", "min_vel", Judged::kClamped, kListF32Speeds},
    {"q9623_conti_set_profile", "tacc", Judged::kClamped, kListF32Times},
    {"q9623_conti_set_profile", "tdec", Judged::kClamped, kListF32Times},
    {"q9623_conti_set_profile", "stop_vel", Judged::kClamped, kListF32Speeds},
    {"q9623_conti_set_profile_acc", "min_vel", Judged::kClamped, kListF32Speeds},
    {"q9623_conti_set_profile_acc", "max_vel", Judged::kClamped,
     "q9623_conti_set_profile_acc lowers a maximum above 4,000,000 to it"},
    {"q9623_conti_set_profile_acc", "acc", Judged::kClamped, kListF32Times},
    {"q9623_conti_set_profile_acc", "dec", Judged::kClamped, kListF32Times},
    {"q9623_conti_set_profile_acc", "stop_vel", Judged::kClamped, kListF32Speeds},
    {"q9623_set_vector_profile_unit", "min_vel", Judged::kClamped, kListF32Speeds},
    {"q9623_set_vector_profile_unit", "tacc", Judged::kClamped, kListF32Times},
    {"q9623_set_vector_profile_unit", "tdec", Judged::kClamped, kListF32Times},
    {"q9623_set_vector_profile_unit", "stop_vel", Judged::kClamped, kListF32Speeds},
    {"q9623_set_vector_profile_unit_acc", "min_vel", Judged::kClamped, kListF32Speeds},
    {"q9623_set_vector_profile_unit_acc", "max_vel", Judged::kClamped,
     "q9623_set_vector_profile_unit_acc lowers a maximum above 4,000,000 to it"},
    {"q9623_set_vector_profile_unit_acc", "acc", Judged::kClamped, kListF32Times},
    {"q9623_set_vector_profile_unit_acc", "dec", Judged::kClamped, kListF32Times},
    {"q9623_set_vector_profile_unit_acc", "stop_vel", Judged::kClamped, kListF32Speeds},
    {"q7216_compare_add_point_multi", "times", Judged::kClamped, "times in seconds, at least 0.001, sent in whole ms"},
    {"q7216_line_unit1", "s_time", Judged::kClamped, "an `s_time` of 0 or less is sent as 0 ms"},
    {"q7216_arc_move_center_unit1", "s_time", Judged::kClamped, "an `s_time` of 0 or less is sent as 0 ms"},
    {"q7216_arc_move_radius_unit1", "s_time", Judged::kClamped, "an `s_time` of 0 or less is sent as 0 ms"},
    {"q7216_arc_move_3points_unit1", "s_time", Judged::kClamped, "an `s_time` of 0 or less is sent as 0 ms"},
    {"q7216_conti_line_unit1", "s_time", Judged::kClamped, "an `s_time` of 0 or less is sent as 0 ms"},
    {"q7216_conti_arc_move_center_unit1", "s_time", Judged::kClamped, "an `s_time` of 0 or less is sent as 0 ms"},
    {"q7216_conti_arc_move_radius_unit1", "s_time", Judged::kClamped, "an `s_time` of 0 or less is sent as 0 ms"},
    {"q7216_conti_arc_move_3points_unit1", "s_time", Judged::kClamped, "an `s_time` of 0 or less is sent as 0 ms"},
    {"q7216_write_outport_16X", "value", Judged::kLowBits,
     "Replaces the low 16 bits of output port portno by those of value"},
    {"q7216_config_EL_PIN_extern", "side", Judged::kNotOnTheWire,
     "One side as given: side 1 is side B (side A on the single-side types ... any other side A."},
    {"q7216_get_config_EL_PIN_extern", "side", Judged::kNotOnTheWire,
     "One side as given: side 1 is side B (side A on the single-side types ... any other side A."},
    {"q7216_decel_stop", "unused", Judged::kNotOnTheWire, "`unused` is not read"},
    {"q7216_reset_target_position_new", "value", Judged::kNotOnTheWire, kResetTargetNew},
    {"q7216_reset_target_position_unit_new", "value", Judged::kNotOnTheWire, kResetTargetNew},
    {"q7216_check_done_pos", "mode", Judged::kNotOnTheWire, kInPositionMode},
    {"q9623_check_done_pos", "mode", Judged::kNotOnTheWire, kInPositionMode},
    {"q9623_check_done_pos_ex", "mode", Judged::kNotOnTheWire, kInPositionMode},
};

// Calls whose length grows with an argument (or with what a peer that takes everything
// announces: a count of records, a grid whose size only the card knows, so no buffer can be
// handed over for it), by the header's words: the export, or its argument at + 65,536, is not
// called.
struct SlowRow {
    const char* name;
    const char* param;  // "" for every call of the export
    const char* words;  // the header's words
};

// The card's file uploads.
constexpr const char* kCardUploadChunks =
    "The file comes chunk by chunk, one request each, until the card marks a chunk the last; a card that never does "
    "is given up after 65534 chunks (18).";

constexpr SlowRow kSlowByDesign[] = {
    {"tob_upload_file", "",
     "The file comes chunk by chunk, one request each, until the size the controller announced has come or a chunk "
     "is marked the last; a controller that sends neither is given up after 65534 chunks."},
    {"tob_conti_helix_move_unit", "Circle",
     "Each half circle is one list segment sent in turn and the call never waits for room: a large Circle makes as "
     "many requests"},
    {"fex_foe_upload_file", "", kCardUploadChunks},
    {"fex_upload_configfile", "", kCardUploadChunks},
    {"kar_get_diagnosis_log_data", "",
     "the dump of every logged segment into the diagnosis log (one request per segment the card announces, at most "
     "65535)"},
    {"kar_get_leadscrew_comp_2D_config_unit", "",
     "The grid is read in blocks of 50 values ... the grid fills its first counts[0] x counts[1] entries."},
    {"kar_upload_file", "", kCardUploadChunks},
    {"q7216_upload_configfile", "",
     "The upload comes chunk by chunk, one request each, until the card marks a chunk the last; a card that never "
     "does is given up after 65534 chunks (18)."},
    {"kar_check_success_pulse_ex", "timeout_ms",
     "1 when the position ... comes within the axis's error band of its target inside 100 ms (or timeout_ms)"},
    {"kar_check_success_encoder_ex", "timeout_ms",
     "1 when the position ... comes within the axis's error band of its target inside 100 ms (or timeout_ms)"},
    {"q9623_check_done_pos_ex", "timeout_ms",
     "1 when the position ... comes within the axis's error band of the target inside 100 ms (or timeout_ms)"},
    {"q9623_check_success_pulse_ex", "timeout_ms",
     "1 when the position ... comes within the axis's error band of the target inside 100 ms (or timeout_ms)"},
    {"q9623_check_success_encoder_ex", "timeout_ms",
     "1 when the position ... comes within the axis's error band of the target inside 100 ms (or timeout_ms)"},
};

const SlowRow* slow_by_design(const char* name, const char* param) {
    for (const SlowRow& r : kSlowByDesign)
        if (std::strcmp(r.name, name) == 0 && std::strcmp(r.param, param) == 0) return &r;
    return nullptr;
}

const JudgedRow* judged(const char* name, const char* param) {
    for (const JudgedRow& r : kJudged)
        if (std::strcmp(r.name, name) == 0 && std::strcmp(r.param, param) == 0) return &r;
    return nullptr;
}

// ---- the calls -------------------------------------------------------------------------------------

struct Scene {
    State state;
    const char* tag;
    const char* name;
};
// The controller family, and a card of the newer command set on the virtual PCI bus. The other
// card scenes (the PCI card reading every value by command, the cards attached over Ethernet)
// join as their exports stop cutting numbers on the way to their requests.
constexpr Scene kScenes[] = {
    {State::kController, "Controller", "controller open"},
    {State::kPciCard, "PciCard", "PCI card open"},
    {State::kEthernetOlderCard, "EthernetOlderCard", "Ethernet card of the older command set open"},
};

// What one call changes from the benign call.
enum class Change : uint8_t {
    kNone,
    kPlus1,
    kPlus256,
    kPlus65536,
    kNaN,
    kInf,
    kHuge,
    kMinusHuge,
    kBeyondF32,
    kMinusBeyondF32
};

const char* change_text(Change c) {
    switch (c) {
        case Change::kNone: return "benign";
        case Change::kPlus1: return "+1";
        case Change::kPlus256: return "+256";
        case Change::kPlus65536: return "+65536";
        case Change::kNaN: return "NaN";
        case Change::kInf: return "+inf";
        case Change::kHuge: return "1e300";
        case Change::kMinusHuge: return "-1e300";
        case Change::kBeyondF32: return "3.5e38";
        case Change::kMinusBeyondF32: return "-3.5e38";
    }
    return "?";
}

double real_of(Change c) {
    switch (c) {
        case Change::kNaN: return std::numeric_limits<double>::quiet_NaN();
        case Change::kInf: return std::numeric_limits<double>::infinity();
        case Change::kHuge: return 1e300;
        case Change::kMinusHuge: return -1e300;
        case Change::kBeyondF32: return 3.5e38;
        case Change::kMinusBeyondF32: return -3.5e38;
        default: break;
    }
    return 0.0;
}

struct Variant {
    uint32_t item;  // index into the scene's exports
    int32_t param;  // -1 for the benign call
    Change change;
};

bool is_size_argument(const ExportInfo& e, uint32_t i) {
    for (uint32_t k = 0; k < e.param_count; ++k)
        if ((e.params[k].sized_by >> i) & 1u) return true;
    return false;
}

// The calls of one export: the benign call first, then one per changed argument.
void variants_of(const ExportInfo& e, uint32_t item, std::vector<Variant>& out) {
    out.push_back({item, -1, Change::kNone});
    for (uint32_t i = 0; i < e.param_count; ++i) {
        const ParamInfo& p = e.params[i];
        if ((p.cls == ArgClass::kInt || p.cls == ArgClass::kAxis) && !is_size_argument(e, i)) {
            if (p.elem_size < 2) continue;
            out.push_back({item, static_cast<int32_t>(i), Change::kPlus1});
            out.push_back({item, static_cast<int32_t>(i), Change::kPlus256});
            if (p.elem_size >= 4 && slow_by_design(e.name, p.name) == nullptr)
                out.push_back({item, static_cast<int32_t>(i), Change::kPlus65536});
        } else if (p.cls == ArgClass::kReal) {
            out.push_back({item, static_cast<int32_t>(i), Change::kNaN});
            out.push_back({item, static_cast<int32_t>(i), Change::kInf});
            if (p.elem_size < 8) continue;  // a float argument is an f32 by the time the call sees it
            for (Change c : {Change::kHuge, Change::kMinusHuge, Change::kBeyondF32, Change::kMinusBeyondF32})
                out.push_back({item, static_cast<int32_t>(i), c});
        }
    }
}

bool takes_numbers(const ExportInfo& e) {
    for (uint32_t i = 0; i < e.param_count; ++i) {
        const ArgClass c = e.params[i].cls;
        if (c == ArgClass::kInt || c == ArgClass::kAxis || c == ArgClass::kReal) return true;
    }
    return false;
}

std::vector<uint32_t> exports_in(const Scene& sc) {
    std::vector<uint32_t> out;
    for (uint32_t i = 0; i < exports().size(); ++i) {
        const ExportInfo& e = exports()[i];
        const auto st = states_for(e);
        if (e.problems[0] == '\0' && e.returns_integer && takes_numbers(e) && slow_by_design(e.name, "") == nullptr &&
            std::find(st.begin(), st.end(), sc.state) != st.end())
            out.push_back(i);
    }
    return out;
}

std::vector<Variant> variants_in(const Scene& sc, size_t from, size_t to) {
    const std::vector<uint32_t> items = exports_in(sc);
    std::vector<Variant> out;
    for (size_t i = from; i < to && i < items.size(); ++i)
        variants_of(exports()[items[i]], static_cast<uint32_t>(i), out);
    return out;
}

// ---- the child ---------------------------------------------------------------------------------

// The requests since the last clear, as bytes that do not depend on the exchange's sequence:
// the controller's function-70 command and arguments (no sequence, no CRC), its other frames
// without the CRC, the card's packets whole but for the sequence word of a card attached over
// Ethernet, which the link overwrites with its own count. The link heartbeats are left out.
std::vector<std::vector<uint8_t>> sent(State s, Peers& peers) {
    std::vector<std::vector<uint8_t>> out;
    switch (s) {
        case State::kController:
            for (const auto& r : peers.controller->sim.requests()) {
                if (r.function() == 70) {
                    if (r.cmd_id() == mh::sim::kCmdHeartbeat) continue;
                    std::vector<uint8_t> b{70, static_cast<uint8_t>(r.cmd_id()), static_cast<uint8_t>(r.cmd_id() >> 8)};
                    const auto a = r.args();
                    b.insert(b.end(), a.begin(), a.end());
                    out.push_back(std::move(b));
                } else if (r.frame.size() >= 2) {
                    out.emplace_back(r.frame.begin(), r.frame.end() - 2);
                }
            }
            break;
        case State::kNothingOpen: break;
        default:
            for (const auto& r : card_firmware(s, peers)->requests()) {
                out.push_back(r.bytes);
                if (ethernet_card(s) && out.back().size() >= 6) out.back()[4] = out.back()[5] = 0;
            }
            break;
    }
    return out;
}

uint64_t fnv1a(const std::vector<std::vector<uint8_t>>& requests) {
    uint64_t h = 1469598103934665603ull;
    for (const auto& r : requests) {
        for (uint8_t b : r) h = (h ^ b) * 1099511628211ull;
        h = (h ^ 0x100) * 1099511628211ull;  // the end of one request
    }
    return h;
}

bool carries_f64(const std::vector<std::vector<uint8_t>>& requests, double v) {
    uint8_t pattern[8];
    std::memcpy(pattern, &v, 8);
    for (const auto& r : requests)
        if (std::search(r.begin(), r.end(), pattern, pattern + 8) != r.end()) return true;
    return false;
}

// MOTIONHOST_FIT_BATCH="<scene> <from export> <to export> <first call> <result file>".
MH_TEST_CHILD_ROLE(field_fit_batch) {
    std::istringstream spec(mh::platform::environment_value(kBatchVariable));
    size_t scene = 0, from = 0, to = 0, first = 0;
    std::string path;
    if (!(spec >> scene >> from >> to >> first) || !std::getline(spec >> std::ws, path) || scene >= std::size(kScenes))
        return kSetupFailed;
    FILE* out = std::fopen(path.c_str(), "ab");
    if (!out) return kSetupFailed;
    mh::test::set_env("MOTIONHOST_ETH_SERVER_ADDR", "0.0.0.0.0");
    const Scene& sc = kScenes[scene];
    const State s = sc.state;
    Peers peers;
    if (!set_up(s, peers)) return kSetupFailed;
    accept_all(s, peers);
    const std::vector<uint32_t> items = exports_in(sc);
    const std::vector<Variant> calls = variants_in(sc, from, to);
    for (size_t k = first; k < calls.size(); ++k) {
        const Variant& v = calls[k];
        const ExportInfo& e = exports()[items[v.item]];
        std::fputs(("start " + std::to_string(k) + "\n").c_str(), out);
        std::fflush(out);
        Call c;
        build_call(e, s, kBenignAxis, c);
        double real = 0.0;
        if (v.param >= 0) {
            Arg& a = c.args[static_cast<size_t>(v.param)];
            if (v.change == Change::kPlus1) a.i += 1;
            else if (v.change == Change::kPlus256) a.i += 256;
            else if (v.change == Change::kPlus65536) a.i += 65536;
            else a.d = real = real_of(v.change);
        }
        clear_requests(s, peers);
        const auto start = std::chrono::steady_clock::now();
        const int64_t result = e.invoke(c.args.data());
        const auto took = std::chrono::steady_clock::now() - start;
        const auto requests = sent(s, peers);
        const bool f64 = v.param >= 0 && e.params[v.param].cls == ArgClass::kReal && carries_f64(requests, real);
        std::fprintf(out, "%zu %lld %zu %llu %d\n", k, static_cast<long long>(result), requests.size(),
                     static_cast<unsigned long long>(fnv1a(requests)), f64 ? 1 : 0);
        std::fflush(out);
        if (k + 1 < calls.size() && (took > std::chrono::milliseconds(kSlowCallMs) || !state_intact(s))) {
            std::fclose(out);
            mh::platform::remove_named_objects_with_prefix();
            return kReplace;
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
    int64_t result = 0;
    size_t requests = 0;
    uint64_t hash = 0;
    bool f64 = false;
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
        size_t k = 0;
        Outcome o;
        int f64 = 0;
        if (!(l >> k >> o.result >> o.requests >> o.hash >> f64) || k >= outcomes.size()) continue;
        o.returned = true;
        o.f64 = f64 != 0;
        outcomes[k] = o;
        if (static_cast<int64_t>(k) == open) open = -1;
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

std::vector<Outcome> run_entry(const Entry& en, size_t calls, int* children) {
    std::vector<Outcome> outcomes(calls);
    const std::string path = mh::test::scratch_dir() + "/field_fit_" + en.name + ".txt";
    run_in_children(
        outcomes, 0, calls, path, "field_fit_batch", kScenes[en.scene].name, kStuckSec, children,
        [&](size_t pos) {
            mh::test::set_env(kBatchVariable, std::to_string(en.scene) + " " + std::to_string(en.from) + " " +
                                                  std::to_string(en.to) + " " + std::to_string(pos) + " " + path);
        },
        [&](std::vector<Outcome>& o, size_t* lines) { return read_lines(path, o, lines); });
    return outcomes;
}

std::string said(const Outcome& o) {
    return "gave " + std::to_string(o.result) + " after " + std::to_string(o.requests) + " request(s)";
}

class FieldFit : public testing::TestWithParam<size_t> {};

TEST_P(FieldFit, NoArgumentIsCutOrTakenWhenItDoesNotFit) {
    const Entry& en = entries()[GetParam()];
    const Scene& sc = kScenes[en.scene];
    const std::vector<uint32_t> items = exports_in(sc);
    const std::vector<Variant> calls = variants_in(sc, en.from, en.to);
    int children = 0;
    const auto started = std::chrono::steady_clock::now();
    const std::vector<Outcome> outcomes = run_entry(en, calls.size(), &children);
    size_t base = 0;   // the benign call of the current export
    size_t plus1 = 0;  // the call with the current argument + 1
    for (size_t k = 0; k < calls.size(); ++k) {
        const Variant& v = calls[k];
        const ExportInfo& e = exports()[items[v.item]];
        const Outcome& o = outcomes[k];
        if (v.param < 0) base = k;
        if (!o.returned) {
            ADD_FAILURE() << "[" << sc.name << "] " << e.name << " (" << (v.param < 0 ? "" : e.params[v.param].name)
                          << " " << change_text(v.change) << "): " << o.why;
            continue;
        }
        if (v.param < 0) continue;
        if (v.change == Change::kPlus1) plus1 = k;
        const ParamInfo& p = e.params[v.param];
        const Outcome& b = outcomes[base];
        // The argument shows on the wire when one more changes what is sent, or is refused.
        const Outcome& one = outcomes[plus1];
        const bool on_the_wire = one.returned && (one.result != 0 || one.hash != b.hash);
        // The call sent what it sends with the benign value: the argument went nowhere.
        const bool ends_as_benign = b.returned && o.result == b.result && o.requests == b.requests && o.hash == b.hash;
        const bool as_benign = ends_as_benign && b.result == 0;
        const JudgedRow* row = judged(e.name, p.name);
        const std::string what = "[" + std::string(sc.name) + "] " + e.name + " with " + p.name + " " +
                                 change_text(v.change) + " " + said(o);
        switch (v.change) {
            case Change::kPlus1: break;
            case Change::kPlus256:
            case Change::kPlus65536:
                if (as_benign && b.requests > 0 && on_the_wire && row == nullptr)
                    ADD_FAILURE() << what << ", the same requests as with the benign value (one more changes them): "
                                  << "cut to its field";
                break;
            case Change::kNaN:
            case Change::kInf:
                // A call that ends as the benign call ends (a failure of its own included), with
                // the same requests, never took the value.
                if (o.requests == 0 || ends_as_benign || p.passes_nonfinite) break;
                if (o.result == 0) ADD_FAILURE() << what << ": a value that is not finite reached the wire";
                else ADD_FAILURE() << what << ": sent before it refused the value";
                break;
            default:
                if (o.requests == 0 || ends_as_benign || o.f64 || row != nullptr) break;
                if (o.result == 0) ADD_FAILURE() << what << ": a value beyond its field travelled";
                else ADD_FAILURE() << what << ": sent before it refused the value";
                break;
        }
    }
    const double secs = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    std::printf("%zu exports, %zu calls, in %.1f s, %d children\n", en.to - en.from, calls.size(), secs, children);
}

// Every judged and slow row names an export's parameter (or none) and quotes its header comment.
TEST(FieldFitTable, RowsQuoteTheirHeaders) {
    const auto check = [](const char* name, const char* param, const char* words) {
        const ExportInfo* e = export_named(name);
        ASSERT_NE(e, nullptr) << name;
        if (*param != '\0') {
            bool found = false;
            for (uint32_t i = 0; i < e->param_count; ++i) found = found || std::strcmp(e->params[i].name, param) == 0;
            EXPECT_TRUE(found) << name << " has no parameter " << param;
        }
        EXPECT_TRUE(says(e->comment, words))
            << name << " (" << param << "): its comment does not say \"" << words << "\": \"" << e->comment << "\"";
    };
    for (const JudgedRow& r : kJudged) check(r.name, r.param, r.words);
    for (const SlowRow& r : kSlowByDesign) check(r.name, r.param, r.words);
}

std::string entry_name(const testing::TestParamInfo<size_t>& info) { return entries()[info.param].name; }

INSTANTIATE_TEST_SUITE_P(Exports, FieldFit, testing::ValuesIn(batch_indexes(entries().size())), entry_name);

}  // namespace MH_TEST_UNIT
}  // namespace
