// Every export called against peers that take everything: after start-up the card answers each
// request with status 0 and a reply long enough for any reader, the controller each function-70
// request with result 0 and as long a reply, and its register and coil reads in full. So a call
// runs to its last request, and what it sends shows what it made of its arguments:
//   - an integer argument (not a card or connection number, not a size of a buffer) at its benign
//     value and at that value + 256 (16-bit and wider types) and + 65,536 (32-bit and wider):
//     when both calls give 0 and send the same requests, byte for byte, the argument was cut to
//     its field. The test fails, unless the export stands in kJudged with the reason its header
//     gives (the argument selects nothing on the wire in that call, or the header names the bits
//     that travel); a call that refuses it (2) after a request went out fails: a value is checked
//     before the first request (unless the benign call, too, gives 2 after as many requests, or
//     the export stands in kCheckedAfterRead with its header's words: a read tells what the value
//     may be);
//   - a double argument at NaN and +infinity: a call that sends a request with it fails, unless
//     the header says the argument passes them ("passes NaN and infinities.");
//   - a double (not a float) at +-1e300 and +-3.5e38: the call gives 2 and sends nothing, or sends the value
//     itself as a 64-bit float, or keeps it on the host (no request), or stands in kJudged with
//     the clamp its header states. A call that sends a request and then refuses fails: a value is
//     checked before the first request;
//   - each pointer (an output, an input array, a text) null: the call gives 2 and sends nothing,
//     unless the export stands in kNullMayBe with the header's words (the pointer may be null, or
//     the header names another status for it), or the benign call, too, sends nothing and gives
//     the same failure (the call refuses before it comes to the pointer: the card or controller
//     does not have it, the connection is closed).
//   - a call that gives 2 leaves the host state a caller reads without a request as it was, and
//     in the scene with the host FIFO on and one record held, the record for the next send
//     (robust/refused_calls.h), unless its header names the change.
//
// The calls run in child processes started from this program, one per entry and scene, replaced
// after a call that changed the state (closed the controller or the card) or took long.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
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

#include "card_commands/param_widths.h"
#include "card_models/host_threads.h"
#include "platform/ipc.h"
#include "platform/process.h"
#include "robust/array_entries.h"
#include "robust/benign_values.h"
#include "robust/call_builder.h"
#include "robust/call_states.h"
#include "robust/child_batches.h"
#include "robust/export_table.h"
#include "robust/header_words.h"
#include "robust/refused_calls.h"
#include "robust/slow_by_design.h"
#include "support/child_process.h"
#include "support/process_env.h"
#include "support/test_env.h"
#include "support/wire_bytes.h"

namespace {
namespace MH_TEST_UNIT {  // this file's own, also in a unity build

using namespace mh::robust;

// The null check uses this number in two ways. Without a row in kNullMayBe it is the status a null
// pointer has to give. With a kGoesOn row it is the one status that shows the call refused the
// null pointer after all, provided the benign call gave something else.
constexpr int64_t kNullGives = 2;  // a null pointer the call would use, unless its header names another status
// Both parameterized tests hand this limit to run_in_children. It has to stay above kSlowCallMs: a
// call of 1.5 s is slow yet still returns, so the child writes its result line and only then ends,
// while a call past this limit counts as hanging and is reported as a failure.
constexpr int kStuckSec = 3;       // a call that gives no sign of returning for this long hangs
// The child measures the time after a call has returned and its line is written, so a slow call
// keeps its result. The limit matters only while calls remain: after the last call of the batch
// there is nothing left for a fresh child to do.
constexpr int kSlowCallMs = 1000;  // a call this slow ends its child: the next starts afresh
constexpr size_t kExportsPerEntry = 120;
constexpr int kSetupFailed = kBatchSetupFailed;
constexpr int kReplace = kBatchReplace;
// The parent sets this variable before a child starts and the child reads its whole task from it.
// The five words have to be written and read in the same order: scene, first export, end of the
// exports, first call, result file. The file comes last because a path may hold spaces.
constexpr const char* kBatchVariable = "MOTIONHOST_FIT_BATCH";

// ---- the judged table ----------------------------------------------------------------------------

enum class Judged {
    // Such a row is needed where one more than the benign value changes what happens, yet a larger
    // step sends the benign requests again. A mode is the usual case: mode 1 picks another branch,
    // while 256 above the benign mode lands in the same branch as the benign one and looks just
    // like a value cut to a byte.
    kNotOnTheWire,  // the argument selects nothing the call sends in this state (the header says so)
    // Here sending the benign bytes again is the stated behaviour. With a header that names the
    // low 16 bits, a benign 3 and 3 + 65,536 = 65,539 both travel as 3, so the two calls hash
    // alike and only the row keeps the test from failing.
    kLowBits,       // the header names the bits of the argument that travel
    // A clamped double goes out with other bytes than the benign call and without its own 64-bit
    // pattern, so the check of the huge values would take it for a value that was cut. The row
    // tells that what travels is the bound, not a remainder of the argument.
    kClamped,       // the header states the clamp of a double beyond its field
    // The search for the argument's 64-bit pattern in the requests cannot find a scaled value:
    // 1e300 sent x 1000 goes out as 1e303, which has other bytes. The row stands in for the
    // pattern match.
    kScaled,        // the header states that the value travels scaled, as a 64-bit float
    kComputedF64,   // the header states that the points computed from it travel, as 64-bit floats
};

// A row excuses its argument from three findings: cut to its field, sent before an integer was
// refused, and a double beyond its field that travelled. It has no say over NaN and infinity, null
// pointers or host state changed by a refused call; those have their own tables or flags.
struct JudgedRow {
    // Export and parameter names are compared with strcmp, so the case of the letters counts. The
    // table holds Min_Vel for some exports and min_vel for others, and a row with the wrong
    // spelling would excuse nothing; RowsQuoteTheirHeaders finds such a row because no parameter
    // of the export bears its name.
    const char* name;
    const char* param;
    // The kind is for the reader of the table: the checks of FieldFit ask only whether a row
    // exists, not which kind it is. Choosing another kind changes no verdict, so the quoted words
    // have to carry the reason.
    Judged why;
    // The quote has to stand in the comment of the export itself, not merely somewhere in its
    // header; RowsQuoteTheirHeaders compares the two. Rewording a header sentence therefore means
    // changing the row with it, which keeps the excuse and the documentation together.
    const char* words;  // the header's words
};

// The card's pulse-form point moves.
constexpr const char* kPulseFormClamp =
    "The pulse forms clamp the profile on the host (times at least 0.001 s, rates at least 1, maximum speed 1 to "
    "4000000, start and stop speeds at most the maximum, the S-curve time |s_para| at most 0.5 s; a ramp whose rate "
    "comes below 1 vanishes)";

// The list profile in the f32 form of the newer cards' firmware older than 0x1001.
constexpr const char* kListF32Speeds = "start and stop speeds above the maximum are lowered to it";
// One sentence serves times and rates: the time forms quote it for Tacc and Tdec, the _acc forms
// for Acc and Dec. By these words a value of -1e300 goes out as 0.001, so the requests differ from
// the benign ones and do not carry -1e300 either, which is why a row is needed.
constexpr const char* kListF32Times = "times (rates in the _acc form) below 0.001 count as 0.001";
// The vector profile of the older cards as parameters.
constexpr const char* kVectorParamMax = "The maximum is held to 1..4,000,000";
// Read together with the bound on the maximum: a start speed of 1e300 beside a maximum of 5000
// counts as 5000. The pattern of 1e300 is then absent from the requests, although the call gives
// 0.
constexpr const char* kVectorParamSpeeds = "start and stop speeds above it count as the maximum";
// Both ends of the range need the words. A time of -1e300 s counts as 0.001 s. A time of 1e300 s
// with a speed change of 4000 gives a rate of 4e-297, which truncates to 0. Either way something
// goes out that is not the argument itself.
constexpr const char* kVectorParamTimes =
    "times below 0.001 s as 0.001 s; the rates, (maximum - start or stop speed) / time, travel truncated to 32-bit "
    "integers, so a time long enough sends a rate of 0";
// This is the same rule as kVectorParamTimes in the wording used for the q7216 forms. The two stay
// separate because each row's words are looked up in the comment of its own export, and a quote
// that says the same in other words would not be found there.
constexpr const char* kVectorParamTimesBackEnd =
    "times below 0.001 s as 0.001 s; the acceleration and deceleration, (maximum - start or stop speed) / time, "
    "travel truncated to 32-bit integers, so a time long enough sends a rate of 0";
// The card's soft landing and soft start (the scene's axis reads as moving: the busy check is
// all they send there).
constexpr const char* kSoftMoveBusy =
    "then 4 while the axis moves (the busy check is their first request: nothing else is sent)";
// These rows belong to the speeds and times of the two moves, while their positions quote
// kSoftMoveBusy. The clamp is worked out on the host, so it holds whether or not the scene's axis
// lets the move go further than the busy check.
constexpr const char* kSoftMoveClamp =
    "They clamp on the host: acc_time and dec_time at least 0.001, Max_Vel and Max_Vel2 1 to 4000000, start_Vel and "
    "stop_Vel at most Max_Vel, Max_Vel2 at least stop_Vel and stop_vel2 at most Max_Vel2.";
// The older command set's axis profiles, through the q7216 forms.
constexpr const char* kOlderProfileClamp =
    "a maximum above 4,000,000 is cut, times below 0.001 s count as 0.001 s, start and stop speeds above the "
    "maximum are lowered to it, and where the rate a time gives (speed change / time) is below 1 the start or stop "
    "speed is the maximum";
// Only the speeds of the rate forms quote this text in kJudged. Their acceleration and
// deceleration arguments have no row, so a huge rate in those two exports has to be refused,
// travel as a 64-bit float or send nothing.
constexpr const char* kOlderRateClamp =
    "start and stop speeds above the maximum are lowered to it ... the rate forms (kar_set_profile_unit_acc, "
    "kar_set_acc_profile) take rates below 1 as 1 and hold the maximum to 1..4,000,000.";
// The host-fitted segments of the older command set.
constexpr const char* kUnit1SCurve = "S-curve time Tspara (a Tspara of 0 or less is sent as 0 ms)";
// The text differs from kUnit1SCurve by its first word alone, which is enough to make it a second
// constant: the continuous segments are described by their own sentence, and each quote is matched
// against the comment of the export that uses it.
constexpr const char* kContiUnit1SCurve = "the S-curve time Tspara (a Tspara of 0 or less is sent as 0 ms)";
// These words give kar_set_vector_profile_unit a second pair of rows for Tacc and Tdec, beside
// those for the newer cards. Both pairs have to hold, because the same export is called in scenes
// of both command sets.
constexpr const char* kOlderListTimes =
    "The older set sends its times as q7216_set_vector_profile_unit does (0 or less: 1 ms)";
// As with the time forms, the rows that quote this are second rows for Acc and Dec of
// kar_set_vector_profile_unit_acc. On the older set a rate is passed on as a time, so a rate of
// -1e300 is a time of 0 or less and goes out as 1 ms.
constexpr const char* kOlderListRates =
    "The _acc forms take rates on newer cards (the older set passes them on as times) ... The older set sends its "
    "times as q7216_set_vector_profile_unit does (0 or less: 1 ms)";
// The scene's axis is idle: the reset and the speed change stop at the idle test.
constexpr const char* kResetTargetNew =
    "Target reset of a running move: 22 for an idle axis, with nothing sent. The _new forms send value as it is, a "
    "64-bit float";

// Both arguments of kar_change_speed_acc quote this. For an idle axis the call stops at 22
// whatever the speed is, so the value says nothing on the wire; for a moving axis the words
// promise the full 64-bit float.
constexpr const char* kChangeSpeedAcc =
    "kar_change_speed and kar_change_speed_acc refuse an idle axis with 22 ... (kar_change_speed_acc sends both as "
    "64-bit floats on every card)";
// The in-position checks: the mode picks what the host reads.
constexpr const char* kInPositionMode =
    "1 when the position (mode 1: the encoder times the axis's factor) comes within";

// The spline's control points: the points computed from them travel, as 64-bit floats.
constexpr const char* kNurbsPointBound =
    "point beyond 1e306 either way, or one that a line of the list (tob_conti_line_unit, on the route it takes) "
    "cannot carry gives 2 and nothing is sent";

// The plane spirals: the half circles computed from the start and the target travel as 64-bit
// floats (the controller's double form, the cards of the 7339 platform).
constexpr const char* kSpiralF64 = "a StartPos or TargetPos beyond a 32-bit float goes out in them";

// The rows know no scene: one row excuses its argument in each scene that calls the export. That
// is why kar_set_vector_profile_unit has Tacc and Tdec twice, once in the words for the newer
// cards and once for the older set. judged() returns the first of such a pair, and the header test
// checks the words of both.
constexpr JudgedRow kJudged[] = {
    {"kar_conti_helix_move_unit", "StratPos", Judged::kComputedF64,
     "a StratPos or TargetPos beyond a 32-bit float goes out in them as 64-bit floats on the 7339 platform"},
    {"qxtob_conti_helix_move_unit", "start", Judged::kComputedF64,
     "as 64-bit floats on the 7339 platform, so a start or end beyond a 32-bit float goes out in them there"},
    {"tob_conti_helix_move_unit", "StartPos", Judged::kComputedF64, kSpiralF64},
    {"tob_conti_helix_move_unit", "TargetPos", Judged::kComputedF64, kSpiralF64},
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
    // Array entries (array_entries.h).
    {"kar_rtcp_configure_dir_by_points", "P", Judged::kNotOnTheWire,
     "the points are compared, not sent; the card gets the five directions they give (1 or -1 each)"},
    {"tob_conti_nurbs_move_unit", "pPosX", Judged::kClamped, kNurbsPointBound},
    {"tob_conti_nurbs_move_unit", "pPosY", Judged::kClamped, kNurbsPointBound},
};

// The value equals kNullGives, but the two are used apart: this one marks a number that was
// refused, both here and in the width test, and is what tells a refusal after a request from a
// call that failed for another reason.
constexpr int64_t kRefused = 2;  // the status of an argument that does not fit

// Arguments refused after a first read by their header's words: the call reads before it can
// tell what the value may be, or keeps a read the card's own order puts before its axis check.
struct AfterReadRow {
    // A row lifts only the finding that a value was refused after a request had gone out. The same
    // argument still fails when it is cut to its field, since that check asks judged() and not
    // this table.
    const char* name;
    const char* param;
    const char* words;  // the header's words
};

// (none now: a value whose field or range the host knows is checked before the first request)
constexpr std::array<AfterReadRow, 0> kCheckedAfterRead{};

// The table is empty now, so the loop runs zero times and the answer is null for each argument.
// The table is a std::array because a plain C++ array cannot have zero elements, while this one
// can be looped over as it is; adding a row means raising its size from 0 as well.
const AfterReadRow* checked_after_read(const char* name, const char* param) {
    for (const AfterReadRow& r : kCheckedAfterRead)
        if (std::strcmp(r.name, name) == 0 && std::strcmp(r.param, param) == 0) return &r;
    return nullptr;
}

// A null answer means the strict rule applies. The search is linear and stops at the first row
// that fits, which is enough because callers only need to know that a row exists. Rows for input
// arrays are found by the parameter name too, so one row covers both the first and the last entry.
const JudgedRow* judged(const char* name, const char* param) {
    for (const JudgedRow& r : kJudged)
        if (std::strcmp(r.name, name) == 0 && std::strcmp(r.param, param) == 0) return &r;
    return nullptr;
}

// Pointers the header lets the caller leave null, in its words: kGoesOn, the call goes on
// without it (it does not refuse the null pointer with 2 where it takes the pointer given); any
// other value is the status the header names for it, given with nothing sent. A row may stand
// for every output of the export or for every pointer it takes (a header sentence about all of
// them).
constexpr int64_t kGoesOn = std::numeric_limits<int64_t>::min();
// The two markers are recognised by their address, not by their text: null_may_be and the table
// test compare the pointers. A row has to use these constants themselves; the same words typed
// into a row would be taken for the name of a parameter, which no export has.
constexpr const char* kEveryOutput = "(every output)";
constexpr const char* kEveryPointer = "(every pointer)";

// The row decides which of two rules a null pointer is held to. With kGoesOn the call may send
// requests and give what it likes, except a 2 that the benign call does not give. With a status,
// nothing may be sent and the result has to be that status, or the benign call's own early
// failure.
struct NullRow {
    const char* name;
    const char* param;
    // A status of 0 is not the same as kGoesOn. With 0 the call has to return 0 without a single
    // request; with kGoesOn it may ask the card or controller and drop the answer. Choosing
    // kGoesOn for an export that should ask nothing would let stray requests pass unnoticed.
    int64_t status;
    const char* words;        // the header's words
    // The default, an empty text, equals no scene tag, so such a row holds everywhere.
    // kar_get_homemode names EthernetOlderCard: there the row is passed over, and a null output
    // falls back to the strict rule of 2 with nothing sent.
    const char* not_in = "";  // the tag of a scene the row does not hold in (the header says so too)
};

// The words of a null row may stand in the export's own comment or in another comment of the same
// header, so one sentence said once for a family serves many rows. The constants below keep such a
// sentence in one place; changing it in the header means changing it here once.
constexpr const char* kFexsNodeSkipped = "a NULL out-parameter is skipped";
constexpr const char* kAxisSignalMayBe = "each output may be null";
constexpr const char* kPlcMayBe = "Out-parameters may be NULL unless named required";
constexpr const char* kProfileSkipped = "null outputs are skipped";
constexpr const char* kLatchUnitSkipped = "A null out-value is skipped.";
constexpr const char* kProcessProfileMayBe = "out-parameters may be NULL";
constexpr const char* kAxisSettingSkipped = "a null output is skipped";
constexpr const char* kRecordArraySkipped = "A missing array is skipped.";
constexpr const char* kCmdBufMissing = "a missing array the command needs or a missing output gives 18";
constexpr const char* kSegmentMissing = "so does a missing array or output, as in the command buffer";
constexpr const char* kSpecialMissing = "Missing outputs give 18.";
constexpr const char* kRotaryCutMissing = "A missing output ... gives 18, with nothing sent or written";
constexpr const char* kSkipNullOutputs = "skip null outputs";
constexpr const char* kThreePointNull = "A null point gives the three-point calculator's 0xFFFF";

// The first row that fits an export and parameter in a scene wins. When an export needs one rule
// for a single pointer and another for the rest, the row that names the parameter has to stand
// before the row for every output or every pointer, or it would not be reached.
constexpr NullRow kNullMayBe[] = {
    {"QXKARCheckFirewaveVersion", "required", 0, "else 0 (also for a bad card number or a null pointer)"},
    {"fex_fieldbus_state_get_record_info", "TimeStamp", kGoesOn, kRecordArraySkipped},
    {"fex_fieldbus_state_get_record_info", "ErrIndex", kGoesOn, kRecordArraySkipped},
    {"fex_fieldbus_state_get_record_info", "SlaveAddr", kGoesOn, kRecordArraySkipped},
    {"fex_fieldbus_state_get_record_info", "ErrType", kGoesOn, kRecordArraySkipped},
    {"fex_fieldbus_state_get_record_info", "ErrCode", kGoesOn, kRecordArraySkipped},
    {"fex_fieldbus_state_get_record_info", "Info_0", kGoesOn, kRecordArraySkipped},
    {"fex_fieldbus_state_get_record_info", "Info_1", kGoesOn, kRecordArraySkipped},
    {"fex_fieldbus_state_get_record_info", "Info_2", kGoesOn, kRecordArraySkipped},
    {"fex_fieldbus_state_get_record_info", "Info_3", kGoesOn, kRecordArraySkipped},
    {"fex_get_axis_errcode", "Errcode", kGoesOn, "A null Errcode gives 0; the newer command set then asks nothing."},
    {"fex_get_card_errcode", "Errcode", kGoesOn, "A null Errcode gives 0; the newer command set then asks nothing."},
    {"fex_get_errcode", "Errcode", kGoesOn, "A null Errcode gives 0; the newer command set then asks nothing."},
    {"fex_get_slave_nodes", "NodeNum", kGoesOn, "NodeNum may be null."},
    {"fex_get_torque", "Torque", kGoesOn, "Torque may be null"},
    {"fexs_generate_ecat_config_file", "DeviceFile", kGoesOn, "DeviceFile may be NULL"},
    {"fexs_generate_ecat_config_file", "DownloadFile", kGoesOn, "DownloadFile (when not NULL)"},
    {"fexs_generate_eni_config_file", "EniFile", 65535, "0xFFFF when EniFile is NULL"},
    {"fexs_get_EmergeneyMessege_Nodes", "count", kGoesOn, kFexsNodeSkipped},
    {"fexs_get_LostHeartbeat_Nodes", "count", kGoesOn, kFexsNodeSkipped},
    {"fexs_get_ad_input", kEveryOutput, kGoesOn, kFexsNodeSkipped},
    {"fexs_get_axis_contrlmode", kEveryOutput, kGoesOn, kFexsNodeSkipped},
    {"fexs_get_axis_contrlword", kEveryOutput, kGoesOn, kFexsNodeSkipped},
    {"fexs_get_axis_state_machine", kEveryOutput, 9, "a NULL state gives 9"},
    {"fexs_get_axis_type", kEveryOutput, 9, "A NULL type gives 9"},
    {"fexs_get_card_errcode", kEveryOutput, kGoesOn, kFexsNodeSkipped},
    {"fexs_get_controller_workmode", kEveryOutput, kGoesOn, "the output may be null"},
    {"fexs_get_cycletime", kEveryOutput, kGoesOn, "the output may be null"},
    {"fexs_get_da_output", kEveryOutput, kGoesOn, kFexsNodeSkipped},
    {"fexs_get_dcm_mode", kEveryOutput, kGoesOn, kFexsNodeSkipped},
    {"fexs_get_errcode", kEveryOutput, kGoesOn, kFexsNodeSkipped},
    {"fexs_get_log_state", "state", kGoesOn, "state may be null."},
    {"fexs_get_manager_od", kEveryOutput, kGoesOn, kFexsNodeSkipped},
    {"fexs_get_manager_para", kEveryOutput, kGoesOn, kFexsNodeSkipped},
    {"fexs_get_master_para", kEveryOutput, kGoesOn, kFexsNodeSkipped},
    {"fexs_get_node_od", kEveryOutput, kGoesOn, kFexsNodeSkipped},
    {"fexs_get_node_od_float", kEveryOutput, kGoesOn, kFexsNodeSkipped},
    {"fexs_get_node_od_pbyte", kEveryOutput, kGoesOn, kFexsNodeSkipped},
    {"fexs_get_pdo_bitoffset", "BitOffset", kGoesOn, "BitOffset may be null."},
    {"fexs_get_slave_nodes", "count", kGoesOn, kFexsNodeSkipped},
    {"fexs_get_slave_output_retain", kEveryOutput, kGoesOn, kFexsNodeSkipped},
    {"fexs_get_torque", kEveryOutput, kGoesOn, "Torque (may be null)"},
    {"fexs_get_total_adcnum", kEveryOutput, kGoesOn, kFexsNodeSkipped},
    {"fexs_get_total_slaves", kEveryOutput, kGoesOn, kFexsNodeSkipped},
    {"fexs_read_inbit", kEveryOutput, kGoesOn, kFexsNodeSkipped},
    {"fexs_read_inbit_extern", kEveryOutput, kGoesOn, kFexsNodeSkipped},
    {"fexs_read_inport", kEveryOutput, kGoesOn, kFexsNodeSkipped},
    {"fexs_read_inport_extern", kEveryOutput, kGoesOn, kFexsNodeSkipped},
    {"fexs_read_outbit", kEveryOutput, kGoesOn, kFexsNodeSkipped},
    {"fexs_read_outbit_extern", kEveryOutput, kGoesOn, kFexsNodeSkipped},
    {"fexs_read_outport", kEveryOutput, kGoesOn, kFexsNodeSkipped},
    {"fexs_read_outport_extern", kEveryOutput, kGoesOn, kFexsNodeSkipped},
    {"fexs_read_rxpdo_extra", "pData", kGoesOn, "pData may be null (the words are read and dropped)"},
    {"fexs_read_txpdo_extra", "pData", kGoesOn, "pData may be null (the words are read and dropped)"},
    {"fexs_start_connect", kEveryOutput, kGoesOn, "pData and count may be null."},
    {"fexs_stop_etc", kEveryOutput, kGoesOn, "the output may be null"},
    {"kar_GetIoCountValue", "CountValue", kGoesOn, "CountValue may be null (the count is read and dropped)"},
    {"kar_calculate_arccenter_3point", kEveryPointer, 65535, "0xFFFF for a null pointer or points on a line"},
    {"kar_calculate_arclength_3point", "start_pos", 65535, kThreePointNull},
    {"kar_calculate_arclength_3point", "mid_pos", 65535, kThreePointNull},
    {"kar_calculate_arclength_3point", "target_pos", 65535, kThreePointNull},
    {"kar_calculate_arcprofile_3point", "start_pos", 65535, kThreePointNull},
    {"kar_calculate_arcprofile_3point", "mid_pos", 65535, kThreePointNull},
    {"kar_calculate_arcprofile_3point", "target_pos", 65535, kThreePointNull},
    {"kar_check_done_ex", "status", 0, "a null status gives 0 and nothing is asked"},
    {"kar_check_pulse_encoder_count_error", kEveryPointer, 10002, "10002 for a null Value1 or Value2"},
    {"kar_check_pulse_encoder_count_error_unit", kEveryPointer, 10002, "10002 for a null Value1 or Value2"},
    {"kar_cmd_buf_add_cmd", kEveryPointer, 18, kCmdBufMissing},
    {"kar_cmd_buf_get_allow_error", kEveryPointer, 18, kCmdBufMissing},
    {"kar_cmd_buf_get_group_config", kEveryPointer, 18, kCmdBufMissing},
    {"kar_cmd_buf_get_group_run_info", kEveryPointer, 18, kCmdBufMissing},
    {"kar_cmd_buf_open", kEveryPointer, 18, kCmdBufMissing},
    {"kar_cmd_buf_set_axis_profile", kEveryPointer, 18, kCmdBufMissing},
    {"kar_cmd_buf_set_axis_profile_acc", kEveryPointer, 18, kCmdBufMissing},
    {"kar_cmd_buf_set_axis_profile_ext", kEveryPointer, 18, kCmdBufMissing},
    {"kar_compare_get_current_point_extern", kEveryOutput, 1, "1 for a null output"},
    {"kar_compare_get_current_point_extern_unit", kEveryOutput, 1, "1 for a null output"},
    {"kar_conti_get_encoder_da_follow_enable", kEveryPointer, 65535, "Any failure gives 0xFFFF"},
    {"kar_get_CardInfList", kEveryOutput, kGoesOn, "any pointer may be null"},
    {"kar_get_HCMP_Enable", kEveryOutput, kGoesOn, kSkipNullOutputs},
    {"kar_get_acc_profile", kEveryOutput, kGoesOn, kSkipNullOutputs},
    {"kar_get_apf_rotary_cut_in", kEveryPointer, 18, kRotaryCutMissing},
    {"kar_get_apf_rotary_cut_in_status", kEveryPointer, 18, kRotaryCutMissing},
    {"kar_get_apf_rotary_cut_init", kEveryPointer, 18, kRotaryCutMissing},
    {"kar_get_apf_rotary_cut_init_status", kEveryPointer, 18, kRotaryCutMissing},
    {"kar_get_apf_rotary_cut_out_status", kEveryPointer, 18, kRotaryCutMissing},
    {"kar_get_cmp_enable", kEveryOutput, kGoesOn, kSkipNullOutputs},
    {"kar_get_counter_reverse", kEveryOutput, kGoesOn, "reverse may be null"},
    {"kar_get_da_output", "Vout", kGoesOn, "Vout may be null (the value is read and dropped)"},
    {"kar_get_erc_mode", kEveryOutput, kGoesOn, "its outputs may be null"},
    {"kar_get_extra_counter_reverse", kEveryOutput, kGoesOn, "reverse may be null"},
    {"kar_get_ez_map_input", kEveryOutput, kGoesOn, "Outputs may be null."},
    {"kar_get_ezlatch_mode", kEveryOutput, kGoesOn, "Null outputs of the mode getters are skipped."},
    {"kar_get_home_position", kEveryOutput, kGoesOn, "Outputs may be null."},
    {"kar_get_home_position_unit", kEveryOutput, kGoesOn, "Outputs may be null."},
    {"kar_get_home_profile_unit", kEveryOutput, kGoesOn, "Null outputs of the reader are skipped."},
    {"kar_get_homelatch_mode", kEveryOutput, kGoesOn, "Null outputs of the mode getters are skipped."},
    {"kar_get_homemode", kEveryOutput, kGoesOn, "On the newer command set each output may be null",
     "EthernetOlderCard"},
    {"kar_get_homespeed_unit", "home_speed", 0, "A null home_speed gives 0 and nothing is read."},
    {"kar_get_inp_map_input", kEveryOutput, kGoesOn, "Outputs may be null."},
    {"kar_get_io_map_virtual", "MapIoIndex", kGoesOn, "MapIoIndex and Filter may be null."},
    {"kar_get_io_map_virtual", "Filter", kGoesOn, "MapIoIndex and Filter may be null."},
    {"kar_get_knife_positioned", kEveryPointer, 18, kSpecialMissing},
    {"kar_get_knife_positioned_enable", kEveryPointer, 18, kSpecialMissing},
    {"kar_get_latch_mode", kEveryOutput, kGoesOn, "each output may be null"},
    {"kar_get_ltc_mode", kEveryOutput, kGoesOn, "it skips null outputs"},
    {"kar_get_m_move_config", kEveryPointer, 18, kSpecialMissing},
    {"kar_get_pmove_change_pos_speed_state", kEveryOutput, kGoesOn, kProfileSkipped},
    {"kar_get_profile", kEveryOutput, kGoesOn, kSkipNullOutputs},
    {"kar_get_profile_limit", "EvenTime", kGoesOn, "so EvenTime may be null"},
    {"kar_get_profile_unit", kEveryOutput, kGoesOn, kSkipNullOutputs},
    {"kar_get_profile_unit_acc", kEveryOutput, kGoesOn, kSkipNullOutputs},
    {"kar_get_progress", "progress", 0, "a null progress gives 0 and is skipped"},
    {"kar_get_pt_soft_land_arrive_flag", kEveryPointer, 18, kSpecialMissing},
    {"kar_get_pwm_curve", "fl_mode", kGoesOn, "either may be null"},
    {"kar_get_pwm_curve", "const_ctrl_value", kGoesOn, "either may be null"},
    {"kar_get_pwm_onoff_duty", kEveryOutput, kGoesOn, "Null outputs are skipped."},
    {"kar_get_pwm_pin", kEveryOutput, kGoesOn, "pin may be null"},
    {"kar_get_s_profile", kEveryOutput, 0, "A null s_para reads nothing and gives 0"},
    {"kar_get_tangent_follow_param", kEveryPointer, 18, kSpecialMissing},
    {"kar_get_umove_runsts", kEveryPointer, 18, kSpecialMissing},
    {"kar_get_vector_dec_stop_time", "time", kGoesOn, "time may be null"},
    {"kar_get_vector_profile_multicoor", "Min_Vel", kGoesOn, "The outputs a getter does not fill may be null there"},
    {"kar_get_vector_profile_multicoor", "Tdec", kGoesOn, "The outputs a getter does not fill may be null there"},
    {"kar_get_vector_profile_multicoor", "Stop_Vel", kGoesOn, "The outputs a getter does not fill may be null there"},
    {"kar_get_vector_profile_multicoor_acc", "Min_Vel", kGoesOn,
     "The outputs a getter does not fill may be null there"},
    {"kar_get_vector_profile_multicoor_acc", "Dec", kGoesOn, "The outputs a getter does not fill may be null there"},
    {"kar_get_vector_profile_multicoor_acc", "Stop_Vel", kGoesOn,
     "The outputs a getter does not fill may be null there"},
    {"kar_handwheel_get_index", kEveryOutput, kGoesOn, "Null outputs of the two readers below are skipped."},
    {"kar_handwheel_get_mode", kEveryOutput, kGoesOn, "Null outputs of the two readers below are skipped."},
    {"kar_hcmp_2d_get_config", kEveryOutput, kGoesOn, "Null outputs of the readers are skipped."},
    {"kar_hcmp_2d_get_config_unit", kEveryOutput, kGoesOn, "Null outputs of the readers are skipped."},
    {"kar_hcmp_2d_get_current_state", kEveryOutput, kGoesOn, "Null outputs of the readers are skipped."},
    {"kar_hcmp_2d_get_current_state_unit", kEveryOutput, kGoesOn, "Null outputs of the readers are skipped."},
    {"kar_hcmp_2d_get_enable", kEveryOutput, kGoesOn, "Null outputs of the readers are skipped."},
    {"kar_hcmp_2d_get_pwmoutput", kEveryOutput, kGoesOn, "Null outputs of the readers are skipped."},
    {"kar_hcmp_get_config", kEveryOutput, kGoesOn, kSkipNullOutputs},
    {"kar_hcmp_get_config_extern", kEveryOutput, kGoesOn, kSkipNullOutputs},
    {"kar_hcmp_get_config_overlap", kEveryOutput, kGoesOn, "Null outputs are skipped."},
    {"kar_hcmp_get_mode", kEveryOutput, kGoesOn, kSkipNullOutputs},
    {"kar_int_enable", kEveryOutput, kGoesOn, "user_arg may be null"},
    {"kar_ltc_get_mode", kEveryOutput, kGoesOn, kLatchUnitSkipped},
    {"kar_ltc_get_number", kEveryOutput, kGoesOn, kLatchUnitSkipped},
    {"kar_ltc_get_outbit", kEveryOutput, kGoesOn, kLatchUnitSkipped},
    {"kar_ltc_get_source", kEveryOutput, kGoesOn, kLatchUnitSkipped},
    {"kar_ltc_get_value_unit", kEveryOutput, kGoesOn, kLatchUnitSkipped},
    {"kar_m_add_ioPosTrig_down_seg_data", kEveryPointer, 18, kSegmentMissing},
    {"kar_m_add_ioPosTrig_down_twoseg_data", kEveryPointer, 18, kSegmentMissing},
    {"kar_m_add_ioPosTrig_mov_twoseg_data", kEveryPointer, 18, kSegmentMissing},
    {"kar_m_add_ioPosTrig_movseg_data", kEveryPointer, 18, kSegmentMissing},
    {"kar_m_add_ioTrig_movseg_data", kEveryPointer, 18, kSegmentMissing},
    {"kar_m_add_line_moveseg_data_multi", kEveryPointer, 18, "(more give 18, and so does a missing array)"},
    {"kar_m_add_mutiaxis_move_twoseg_data", kEveryPointer, 18, kSegmentMissing},
    {"kar_m_add_mutiaxis_moveseg_data", kEveryPointer, 18, kSegmentMissing},
    {"kar_m_add_mutiposTrig_mov_twoseg_data", kEveryPointer, 18, kSegmentMissing},
    {"kar_m_add_mutiposTrig_movseg_data", kEveryPointer, 18, kSegmentMissing},
    {"kar_m_add_mutiposTrig_mutidown_seg_data", kEveryPointer, 18, kSegmentMissing},
    {"kar_m_add_mutiposTrig_singledown_seg_data", kEveryPointer, 18, kSegmentMissing},
    {"kar_m_add_posTrig_down_seg_cmd_data", kEveryPointer, 18, kSegmentMissing},
    {"kar_m_add_posTrig_down_seg_data", kEveryPointer, 18, kSegmentMissing},
    {"kar_m_add_posTrig_down_twoseg_cmd_data", kEveryPointer, 18, kSegmentMissing},
    {"kar_m_add_posTrig_down_twoseg_data", kEveryPointer, 18, kSegmentMissing},
    {"kar_m_add_posTrig_mov_twoseg_data", kEveryPointer, 18, kSegmentMissing},
    {"kar_m_add_posTrig_movseg_data", kEveryPointer, 18, kSegmentMissing},
    {"kar_m_add_sigaxis_moveseg_data_multi", kEveryPointer, 18, "more than 16 axes give 2, a missing array 18"},
    {"kar_m_cmd_buf_set_profile_extern", kEveryPointer, 18, kSegmentMissing},
    {"kar_m_get_encoder_error_allow", kEveryPointer, 18, kSegmentMissing},
    {"kar_m_get_run_state", kEveryPointer, 18, kSegmentMissing},
    {"kar_m_get_wait_flag", kEveryPointer, 18, kSegmentMissing},
    {"kar_m_move_get_coodinate_para", kEveryPointer, 18, kSpecialMissing},
    {"kar_m_move_get_run_phase", kEveryPointer, 18, kSpecialMissing},
    {"kar_m_move_get_xy_para", kEveryPointer, 18, kSpecialMissing},
    {"kar_m_move_get_z_para", kEveryPointer, 18, kSpecialMissing},
    {"kar_m_mutiposTrig_outbit", kEveryPointer, 18, kSegmentMissing},
    {"kar_m_open_list", kEveryPointer, 18, kSegmentMissing},
    {"kar_m_remain_space", kEveryPointer, 18, "A null data gives 18 (not 2) and sends nothing."},
    {"kar_m_set_muti_profile_unit", kEveryPointer, 18, kSegmentMissing},
    {"kar_message_buffer_get_data", "recv_size", kGoesOn, "recv_size may be null"},
    {"kar_pdo_buffer_run_state", kEveryOutput, kGoesOn, "Each output may be null."},
    {"kar_sine_oscillate_get_cycle_num", kEveryPointer, 18, kSpecialMissing},
    {"kar_sine_oscillate_get_mode", kEveryPointer, 18, kSpecialMissing},
    {"kar_softltc_get_mode", kEveryOutput, kGoesOn, kLatchUnitSkipped},
    {"kar_softltc_get_number", kEveryOutput, kGoesOn, kLatchUnitSkipped},
    {"kar_softltc_get_source", kEveryOutput, kGoesOn, kLatchUnitSkipped},
    {"kar_softltc_get_value_unit", kEveryOutput, kGoesOn, kLatchUnitSkipped},
    {"kar_trace_get_config", kEveryOutput, kGoesOn, "Null outputs are skipped"},
    {"kar_trace_get_config_object", kEveryOutput, kGoesOn,
     "null outputs are skipped (so too in kar_trace_get_flag and kar_trace_get_state)"},
    {"kar_trace_get_data", "byte_size", kGoesOn, "byte_size (may be null)"},
    {"kar_trace_get_flag", kEveryOutput, kGoesOn,
     "null outputs are skipped (so too in kar_trace_get_flag and kar_trace_get_state)"},
    {"kar_trace_get_state", kEveryOutput, kGoesOn,
     "null outputs are skipped (so too in kar_trace_get_flag and kar_trace_get_state)"},
    {"q7216_GetDecStopTime", kEveryOutput, kGoesOn, kAxisSignalMayBe},
    {"q7216_add_CardIdList", "types", kGoesOn, "a null array leaves that field of the new entries as it was"},
    {"q7216_add_CardIdList", "numbers", kGoesOn, "a null array leaves that field of the new entries as it was"},
    {"q7216_conti_get_s_profile", "s_mode", kGoesOn, "s_mode is not used and may be null"},
    {"q7216_get_AxisIoMap", kEveryOutput, kGoesOn, "Each output of the getters may be null"},
    {"q7216_get_CardIdList", kEveryOutput, kGoesOn, "any pointer may be null"},
    {"q7216_get_VirtualIoMap", kEveryOutput, kGoesOn, "Each output of the getters may be null"},
    {"q7216_get_config_ALM_PIN", kEveryOutput, kGoesOn, kAxisSignalMayBe},
    {"q7216_get_config_CMP_PIN", kEveryOutput, kGoesOn, kSkipNullOutputs},
    {"q7216_get_config_EL_PIN", kEveryOutput, kGoesOn, kAxisSignalMayBe},
    {"q7216_get_config_EL_PIN_extern", kEveryOutput, kGoesOn, kAxisSignalMayBe},
    {"q7216_get_config_EMG_PIN", kEveryOutput, kGoesOn, kAxisSignalMayBe},
    {"q7216_get_config_EMG_PIN_extern", kEveryOutput, kGoesOn, kAxisSignalMayBe},
    {"q7216_get_config_ERC_PIN", kEveryOutput, kGoesOn, kAxisSignalMayBe},
    {"q7216_get_config_EZ_PIN", kEveryOutput, kGoesOn, kAxisSignalMayBe},
    {"q7216_get_config_HOME_PIN_logic", kEveryOutput, kGoesOn, kAxisSignalMayBe},
    {"q7216_get_config_INP_PIN", kEveryOutput, kGoesOn, kAxisSignalMayBe},
    {"q7216_get_config_LTC_PIN", kEveryOutput, kGoesOn, kSkipNullOutputs},
    {"q7216_get_config_SD_PIN", kEveryOutput, kGoesOn, kAxisSignalMayBe},
    {"q7216_get_config_latch_mode", kEveryOutput, kGoesOn, kSkipNullOutputs},
    {"q7216_get_counter_config", kEveryOutput, kGoesOn, kAxisSignalMayBe},
    {"q7216_get_dstp_dist", kEveryOutput, kGoesOn, kAxisSignalMayBe},
    {"q7216_get_dstp_mode", kEveryOutput, kGoesOn, kAxisSignalMayBe},
    {"q7216_get_dstp_time", kEveryOutput, kGoesOn, kAxisSignalMayBe},
    {"q7216_get_ezlatch_mode", kEveryOutput, kGoesOn, kSkipNullOutputs},
    {"q7216_get_homelatch_mode", kEveryOutput, kGoesOn, kSkipNullOutputs},
    {"q7216_get_io_dstp_bitno", kEveryOutput, kGoesOn, kAxisSignalMayBe},
    {"q7216_get_io_dstp_mode", kEveryOutput, kGoesOn, kAxisSignalMayBe},
    {"q7216_get_profile", kEveryOutput, kGoesOn, "write only the outputs given"},
    {"q7216_get_profile_acc", kEveryOutput, kGoesOn, "write only the outputs given"},
    {"q7216_get_profile_extern", kEveryOutput, kGoesOn, "write only the outputs given"},
    {"q7216_get_profile_unit", kEveryOutput, kGoesOn, "write only the outputs given"},
    {"q7216_get_pulse_outmode", kEveryOutput, kGoesOn, kAxisSignalMayBe},
    {"q7216_get_pwm_onoff_duty", kEveryOutput, kGoesOn, "Each output of the getters may be null."},
    {"q7216_get_rdy_mode", kEveryOutput, kGoesOn, kAxisSignalMayBe},
    {"q7216_get_smoothtime", kEveryOutput, kGoesOn, "write only the outputs given"},
    {"q7216_get_vector_profile_multicoor", "unused", kGoesOn, "the first output is not written and may be null"},
    {"q7216_get_vector_profile_multicoor_acc", "unused", kGoesOn, "the first output is not written and may be null"},
    {"q7216_hcmp_get_config", kEveryOutput, kGoesOn, kSkipNullOutputs},
    {"q7216_hcmp_get_config_ex", kEveryOutput, kGoesOn, kSkipNullOutputs},
    {"q7216_hcmp_get_config_extern", kEveryOutput, kGoesOn, kSkipNullOutputs},
    {"q7216_hcmp_get_current_state", kEveryOutput, kGoesOn, kSkipNullOutputs},
    {"q7216_hcmp_get_current_state_extern", kEveryOutput, kGoesOn, kSkipNullOutputs},
    {"q7216_hcmp_get_enable_extern", kEveryOutput, kGoesOn, kSkipNullOutputs},
    {"q7216_hcmp_get_mode", kEveryOutput, kGoesOn, kSkipNullOutputs},
    {"q7339_get_profile_acc", kEveryOutput, kGoesOn, "write only the outputs given"},
    {"q9623_GetIoCountValue", "value", kGoesOn, "value may be null (the count is read and dropped)"},
    {"q9623_conti_get_profile", kEveryOutput, kGoesOn, "A null output of the reads is skipped."},
    {"q9623_conti_get_profile_acc", kEveryOutput, kGoesOn, "A null output of the reads is skipped."},
    {"q9623_get_axis_errcode", kEveryOutput, 0, "A null code gives 0 and sends nothing"},
    {"q9623_get_config_EZ_PIN", kEveryOutput, kGoesOn, kAxisSignalMayBe},
    {"q9623_get_config_home_mode", kEveryOutput, kGoesOn, "The q9623 getters fill only the outputs given"},
    {"q9623_get_config_home_mode_int16", kEveryOutput, kGoesOn, "The q9623 getters fill only the outputs given"},
    {"q9623_get_errcode_fieldbus", kEveryOutput, 0, "A null code gives 0 and sends nothing"},
    {"q9623_get_handwheel_encode_inmode", kEveryOutput, kGoesOn, "a and b may be null"},
    {"q9623_get_profile_new", kEveryOutput, kGoesOn, "write only the outputs given"},
    {"q9623_get_profile_unit", kEveryOutput, kGoesOn, "write only the outputs given"},
    {"q9623_get_profile_unit_acc", kEveryOutput, kGoesOn, "write only the outputs given"},
    {"q9623_get_s_profile", kEveryOutput, kGoesOn, "write only the outputs given"},
    {"q9623_get_smoothtime_multicoor", kEveryOutput, kGoesOn, "write only the outputs given"},
    {"qxfex_get_EmergeneyMessege_Nodes", "count", kGoesOn, kFexsNodeSkipped},
    {"qxfex_get_LostHeartbeat_Nodes", "count", kGoesOn, kFexsNodeSkipped},
    {"qxfex_get_ad_input", kEveryOutput, kGoesOn, kFexsNodeSkipped},
    {"qxfex_get_axis_contrlmode", kEveryOutput, kGoesOn, kFexsNodeSkipped},
    {"qxfex_get_axis_contrlword", kEveryOutput, kGoesOn, kFexsNodeSkipped},
    {"qxfex_get_card_errcode", kEveryOutput, kGoesOn, kFexsNodeSkipped},
    {"qxfex_get_da_output", kEveryOutput, kGoesOn, kFexsNodeSkipped},
    {"qxfex_get_errcode", kEveryOutput, kGoesOn, kFexsNodeSkipped},
    {"qxfex_get_manager_od", kEveryOutput, kGoesOn, kFexsNodeSkipped},
    {"qxfex_get_manager_para", kEveryOutput, kGoesOn, kFexsNodeSkipped},
    {"qxfex_get_master_para", kEveryOutput, kGoesOn, kFexsNodeSkipped},
    {"qxfex_get_node_od", kEveryOutput, kGoesOn, kFexsNodeSkipped},
    {"qxfex_get_slave_nodes", "count", kGoesOn, kFexsNodeSkipped},
    {"qxfex_get_total_adcnum", kEveryOutput, kGoesOn, kFexsNodeSkipped},
    {"qxfex_read_inbit", kEveryOutput, kGoesOn, kFexsNodeSkipped},
    {"qxfex_read_inport", kEveryOutput, kGoesOn, kFexsNodeSkipped},
    {"qxfex_read_outbit", kEveryOutput, kGoesOn, kFexsNodeSkipped},
    {"qxfex_read_outport", kEveryOutput, kGoesOn, kFexsNodeSkipped},
    {"tob_check_pulse_encoder_count_error_unit", kEveryPointer, 10002, "10002 for a null pulse_error or encoder_error"},
    {"tob_com_read", "count", kGoesOn, "count (optional, 0 on failure)"},
    {"tob_com_write", kEveryOutput, kGoesOn, "reply (optional)"},
    {"tob_compare_get_current_point_unit", "pos", kGoesOn, "pos may be null (the point is read and dropped)"},
    {"tob_config_can_profile", "pFileName2", kGoesOn, "pFileName2 is not read and may be null"},
    {"tob_conti_get_blend", "enable", 0, "a null enable reads nothing and gives 0"},
    {"tob_conti_get_lookahead_mode", kEveryOutput, kGoesOn, kProfileSkipped},
    {"tob_daq_get_data", "RecvSize", kGoesOn, "RecvSize may be null."},
    {"tob_daq_get_data_smaller", "RecvSize", kGoesOn, "RecvSize may be null."},
    {"tob_eth_client_init", kEveryPointer, kGoesOn, "a null ip or sock"},
    {"tob_eth_recv", kEveryOutput, kGoesOn, "also for a null buf"},
    {"tob_eth_send", "data", kGoesOn, "for a null data with len above 0"},
    {"tob_eth_server_init", kEveryOutput, kGoesOn, "-1 for a null sock"},
    {"tob_gcode_check_file", "pfile_id", kGoesOn, "pfile_id (optional)"},
    {"tob_gcode_check_file_id", "pFileName", kGoesOn, "pFileName, filesize and total_line may be null."},
    {"tob_gcode_check_file_id", "filesize", kGoesOn, "pFileName, filesize and total_line may be null."},
    {"tob_gcode_check_file_id", "total_line", kGoesOn, "pFileName, filesize and total_line may be null."},
    {"tob_gcode_check_file_name", "file_id", kGoesOn, "file_id, filesize and total_line may be null."},
    {"tob_gcode_check_file_name", "filesize", kGoesOn, "file_id, filesize and total_line may be null."},
    {"tob_gcode_check_file_name", "total_line", kGoesOn, "file_id, filesize and total_line may be null."},
    {"tob_gcode_get_current_file", kEveryOutput, kGoesOn,
     "In the three listing calls pfilename and pfile_id may be null."},
    {"tob_gcode_get_fileid", "count", kGoesOn, "count may be null."},
    {"tob_gcode_get_first_file", kEveryOutput, kGoesOn,
     "In the three listing calls pfilename and pfile_id may be null."},
    {"tob_gcode_get_line_array", "count", kGoesOn, "count may be null."},
    {"tob_gcode_get_next_file", kEveryOutput, kGoesOn,
     "In the three listing calls pfilename and pfile_id may be null."},
    {"tob_gcode_get_speed_profile", kEveryOutput, kGoesOn, kProcessProfileMayBe},
    {"tob_gcode_get_start_position", kEveryOutput, kGoesOn, kProcessProfileMayBe},
    {"tob_gcode_get_step_state", "state", kGoesOn, "state may be null."},
    {"tob_get_alm_mode", kEveryOutput, kGoesOn, "they skip null outputs"},
    {"tob_get_arc_limit", "MaxCenAcc", kGoesOn, "its MaxCenAcc and MaxArcError are not used and may be null"},
    {"tob_get_arc_limit", "MaxArcError", kGoesOn, "its MaxCenAcc and MaxArcError are not used and may be null"},
    {"tob_get_arc_limit", "enable", 0, "a null enable reads nothing and gives 0"},
    {"tob_get_axis_run_mode", kEveryOutput, 9, "A null run_mode gives 9"},
    {"tob_get_backlash_unit", kEveryOutput, kGoesOn, kAxisSettingSkipped},
    {"tob_get_counter_inmode", kEveryOutput, kGoesOn, kSkipNullOutputs},
    {"tob_get_cpu_mem_state", kEveryOutput, kGoesOn, "(each optional)"},
    {"tob_get_debug_mode", kEveryOutput, kGoesOn, "either pointer may be NULL"},
    {"tob_get_dec_stop_dist_unit", kEveryOutput, 0, "they skip null outputs"},
    {"tob_get_dec_stop_time", kEveryOutput, 0, "they skip null outputs"},
    {"tob_get_el_mode", kEveryOutput, kGoesOn, "they skip null outputs"},
    {"tob_get_emg_mode", kEveryOutput, kGoesOn, "they skip null outputs"},
    {"tob_get_ezlatch_mode", kEveryOutput, kGoesOn, kSkipNullOutputs},
    {"tob_get_gear_follow_profile", kEveryOutput, kGoesOn, "The getter skips null out-pointers"},
    {"tob_get_grant_error_protect_unit", "enable", kGoesOn, "The getter's enable may be null."},
    {"tob_get_handwheel_inmode", kEveryOutput, kGoesOn, "The getters skip null outputs."},
    {"tob_get_handwheel_inmode_decimals", kEveryOutput, kGoesOn, "The getters skip null outputs."},
    {"tob_get_home_position_unit", "enable", kGoesOn, "enable may be null"},
    {"tob_get_homelatch_mode", kEveryOutput, kGoesOn, kSkipNullOutputs},
    {"tob_get_inp_mode", kEveryOutput, kGoesOn, "they skip null outputs"},
    {"tob_get_io_count_mode", "filter", kGoesOn,
     "The mode getter's filter and the count getter's CountValue may be null."},
    {"tob_get_io_count_value", "CountValue", kGoesOn,
     "The mode getter's filter and the count getter's CountValue may be null."},
    {"tob_get_io_dstp_mode", kEveryOutput, kGoesOn, "they skip null outputs"},
    {"tob_get_io_map_virtual", kEveryOutput, kGoesOn, "each of its outputs may be null"},
    {"tob_get_latch_mode", kEveryOutput, kGoesOn, kSkipNullOutputs},
    {"tob_get_latch_stop_time", kEveryOutput, 0, "they skip null outputs"},
    {"tob_get_ltc_mode", kEveryOutput, kGoesOn, "they skip null outputs"},
    {"tob_get_plan_mode", kEveryOutput, kGoesOn, kAxisSettingSkipped},
    {"tob_get_pmove_change_pos_speed_state", kEveryOutput, kGoesOn, "trig_num and trig_pos (either may be null)"},
    {"tob_get_position_unit", kEveryOutput, 9, "A null pos gives 9 in the command and work position readers"},
    {"tob_get_profile_limit_unit", kEveryOutput, kGoesOn, kProfileSkipped},
    {"tob_get_profile_unit", kEveryOutput, kGoesOn, kProfileSkipped},
    {"tob_get_profile_unit_acc", kEveryOutput, kGoesOn, kProfileSkipped},
    {"tob_get_progress", kEveryOutput, 0, "a NULL process returns 0 and stores nothing"},
    {"tob_get_pulse_fractional_number", kEveryOutput, kGoesOn, kAxisSettingSkipped},
    {"tob_get_pulse_outmode", kEveryOutput, kGoesOn, kAxisSettingSkipped},
    {"tob_get_rdy_mode", kEveryOutput, kGoesOn, "they skip null outputs"},
    {"tob_get_s_profile", kEveryOutput, kGoesOn, kAxisSettingSkipped},
    {"tob_get_softlimit_unit", kEveryOutput, kGoesOn, kAxisSettingSkipped},
    {"tob_get_start_distance_flag", "flag", 0, "a null flag reads nothing and gives 0"},
    {"tob_get_stringtype", "second", kGoesOn, "second may be null."},
    {"tob_get_total_adcnum", kEveryOutput, kGoesOn, "each optional"},
    {"tob_get_total_ionum", kEveryOutput, kGoesOn, "each optional"},
    {"tob_get_vector_dec_stop_time", "time", 0, "a null time reads nothing and gives 0"},
    {"tob_get_vector_profile_limit_by_axis", kEveryOutput, kGoesOn, kProfileSkipped},
    {"tob_get_vector_profile_limit_unit", kEveryOutput, kGoesOn, kProfileSkipped},
    {"tob_get_vector_profile_unit", kEveryOutput, kGoesOn, kProfileSkipped},
    {"tob_get_vector_profile_unit_acc", kEveryOutput, kGoesOn, kProfileSkipped},
    {"tob_get_watchdog_action_event", "event_mask", 0, "a null event_mask reads nothing"},
    {"tob_get_watchdog_action_event_extern", "event_mask", 0, "a null event_mask reads nothing"},
    {"tob_get_workpos_unit", kEveryOutput, 9, "A null pos gives 9 in the command and work position readers"},
    {"tob_glue_get_drop_profile", kEveryOutput, kGoesOn, kProcessProfileMayBe},
    {"tob_glue_get_process_profile", kEveryOutput, kGoesOn, kProcessProfileMayBe},
    {"tob_glue_get_speed_profile", kEveryOutput, kGoesOn, kProcessProfileMayBe},
    {"tob_handwheel_get_index", kEveryOutput, kGoesOn, "The mode and index getters skip null outputs."},
    {"tob_handwheel_get_mode", kEveryOutput, kGoesOn, "The mode and index getters skip null outputs."},
    {"tob_hcmp_2d_get_config_unit", kEveryOutput, kGoesOn, "skips null outputs"},
    {"tob_hcmp_get_config", kEveryOutput, kGoesOn, kSkipNullOutputs},
    {"tob_hcmp_get_current_state_unit", kEveryOutput, kGoesOn, kSkipNullOutputs},
    {"tob_hcmp_get_liner_unit", "Count", kGoesOn, "tob_hcmp_get_liner_unit's Count may be null"},
    {"tob_ltc_get_mode", kEveryOutput, kGoesOn, kSkipNullOutputs},
    {"tob_ltc_get_number", kEveryOutput, kGoesOn, kSkipNullOutputs},
    {"tob_ltc_get_source", kEveryOutput, kGoesOn, kSkipNullOutputs},
    {"tob_ltc_get_value_unit", kEveryOutput, kGoesOn, kSkipNullOutputs},
    {"tob_pdo_buffer_run_state", kEveryOutput, kGoesOn, "each optional"},
    {"tob_ping_ip_status", "ip", 0, "also for a null ip, with nothing sent"},
    {"tob_plc_get_circletime", kEveryOutput, kGoesOn, kPlcMayBe},
    {"tob_plc_get_current_pronetid", kEveryOutput, kGoesOn, kPlcMayBe},
    {"tob_plc_get_debug_runstate", kEveryOutput, kGoesOn, kPlcMayBe},
    {"tob_plc_get_filecrc", kEveryOutput, kGoesOn, kPlcMayBe},
    {"tob_plc_get_forcevar_count", kEveryOutput, kGoesOn, kPlcMayBe},
    {"tob_plc_get_reg_f", kEveryOutput, kGoesOn, kPlcMayBe},
    {"tob_plc_get_reg_g", kEveryOutput, kGoesOn, kPlcMayBe},
    {"tob_plc_get_reg_vb", kEveryOutput, kGoesOn, kPlcMayBe},
    {"tob_plc_get_reg_vd", kEveryOutput, kGoesOn, kPlcMayBe},
    {"tob_plc_get_reg_vr", kEveryOutput, kGoesOn, kPlcMayBe},
    {"tob_plc_get_reg_vw", kEveryOutput, kGoesOn, kPlcMayBe},
    {"tob_plc_get_runstate", kEveryOutput, kGoesOn, kPlcMayBe},
    {"tob_plc_get_var_by_mempos", kEveryOutput, kGoesOn, kPlcMayBe},
    {"tob_plc_get_watch_var", kEveryOutput, kGoesOn, kPlcMayBe},
    {"tob_read_array_ex", "num", kGoesOn, "num (optional)"},
    {"tob_read_inbit_ex", kEveryOutput, kGoesOn, "The output of an _ex reader may be null."},
    {"tob_read_inport_ex", kEveryOutput, kGoesOn, "The output of an _ex reader may be null."},
    {"tob_read_outbit_ex", kEveryOutput, kGoesOn, "The output of an _ex reader may be null."},
    {"tob_read_outport_ex", kEveryOutput, kGoesOn, "The output of an _ex reader may be null."},
    {"tob_read_trace_data", "ReadCount", kGoesOn, "ReadCount may be null."},
    {"tob_read_var_ex", "num", kGoesOn, "num (optional)"},
    {"tob_read_vector_speed_unit", kEveryOutput, kGoesOn, kProfileSkipped},
    {"tob_rtc_get_time", kEveryOutput, kGoesOn, kProcessProfileMayBe},
    {"tob_softltc_get_mode", kEveryOutput, kGoesOn, kSkipNullOutputs},
    {"tob_softltc_get_number", kEveryOutput, kGoesOn, kSkipNullOutputs},
    {"tob_softltc_get_source", kEveryOutput, kGoesOn, kSkipNullOutputs},
    {"tob_softltc_get_value_unit", kEveryOutput, kGoesOn, kSkipNullOutputs},
    {"tob_sys_get_jog_profile", kEveryOutput, kGoesOn, kProcessProfileMayBe},
    {"tob_trace_get_config", kEveryOutput, kGoesOn, "Every out-parameter may be null."},
    {"tob_trace_get_config_object", kEveryOutput, kGoesOn, "Every out-parameter may be null."},
    {"tob_trace_get_data", "byte_size", kGoesOn, "byte_size may be null."},
    {"tob_trace_get_flag", kEveryOutput, kGoesOn, "Every out-parameter may be null."},
    {"tob_trace_get_state", kEveryOutput, kGoesOn, "Every out-parameter may be null."},
    {"tob_udisk_check_file", "filesize", kGoesOn,
     "The state, the check's filesize and the outputs of the listing may be null."},
    {"tob_udisk_get_first_file", kEveryOutput, kGoesOn,
     "The state, the check's filesize and the outputs of the listing may be null."},
    {"tob_udisk_get_next_file", kEveryOutput, kGoesOn,
     "The state, the check's filesize and the outputs of the listing may be null."},
    {"tob_udisk_get_state", kEveryOutput, kGoesOn,
     "The state, the check's filesize and the outputs of the listing may be null."},
};

// Finds the row that rules a null pointer in this scene, or null when the strict rule applies: 2
// and nothing sent. The scene enters only through not_in; otherwise a row holds alike for
// controller and card.
const NullRow* null_may_be(const ExportInfo& e, const ParamInfo& p, const char* scene_tag) {
    // kEveryOutput covers plain outputs and arrays of output texts, but not inputs. An export that
    // has an input array beside its outputs therefore still has to refuse a null input with 2,
    // unless its row says kEveryPointer or names that input.
    const bool output = p.cls == ArgClass::kOut || p.cls == ArgClass::kOuttexts;
    for (const NullRow& r : kNullMayBe) {
        if (std::strcmp(r.name, e.name) != 0 || std::strcmp(r.not_in, scene_tag) == 0) continue;
        // The first two tests compare addresses, the last compares text. The last is also tried
        // for the marker rows, where it is harmless: their text starts with a parenthesis and so
        // cannot equal the name of a parameter.
        if (r.param == kEveryPointer || (r.param == kEveryOutput && output) || std::strcmp(r.param, p.name) == 0)
            return &r;
    }
    return nullptr;
}

// ---- the calls -------------------------------------------------------------------------------------

struct Scene {
    // The state picks the peers, the exports that can be called and the way requests are read
    // back. Two scenes share kController: they run the same exports and differ in fifo_held alone,
    // so a scene cannot be identified by its state.
    State state;
    // The tag is used as an identifier: NullRow::not_in refers to it, and the width test puts it
    // into its file name and its gtest parameter name. It has to be unique and consist of letters,
    // digits or underscores, which is why the readable text is kept apart in name.
    const char* tag;
    const char* name;
    // The flag goes to RefusalWatch before each call, which then can compare the held record
    // afterwards. The ordinary controller scene leaves it off, because with the FIFO on a call may
    // leave its record on the host and send nothing that could be compared.
    bool fifo_held = false;  // the host FIFO on with one record held before each call
};
// The controller family, a card of the newer command set on the virtual PCI bus (with its fast
// reads, and reading every value by command), and cards of both command sets over Ethernet.
constexpr Scene kScenes[] = {
    {State::kController, "Controller", "controller open"},
    {State::kPciCard, "PciCard", "PCI card open"},
    {State::kPciCardByCommand, "PciCardByCommand", "PCI card open, no fast reads"},
    {State::kEthernetCard, "EthernetCard", "Ethernet card open"},
    {State::kEthernetOlderCard, "EthernetOlderCard", "Ethernet card of the older command set open"},
    {State::kController, "ControllerFifoHeld", "controller open, host FIFO on with one record held", true},
};

// What one call changes from the benign call.
enum class Change : uint8_t {
    kNone,
    // This is a probe, not a test of its own: it shows whether the argument has an effect at all.
    // If one more gives a failure or other requests, the argument is read, and the same requests
    // at a larger step then mean that high bits were lost.
    kPlus1,
    // The step is one past the range of a byte, so the low 8 bits stay as they were. A benign 5
    // becomes 261, which is 0x105; a field of one byte keeps 0x05 and sends 5 again.
    kPlus256,
    // The same trap for a 16-bit field: 5 + 65,536 is 0x10005 and its low 16 bits are still 5. A
    // byte field is caught by this step as well, since the low 8 bits do not change either.
    kPlus65536,
    kNaN,
    kInf,
    // This is far beyond the range of a 32-bit float and of a 64-bit integer but still finite, so
    // a check that only rejects NaN and infinity lets it through. What has to stop it is a check
    // against the field it travels in.
    kHuge,
    kMinusHuge,
    // The largest finite 32-bit float is about 3.4028e38, so 3.5e38 is only just out of range and
    // becomes infinity when converted. It finds a bound set slightly too high, which 1e300 would
    // not show.
    kBeyondF32,
    kMinusBeyondF32,
    kNull,
    kMinusInf,           // array entries: -infinity
    // For a double that is turned into a whole number, 7 + 4,294,967,296 has the low 32 bits of 7.
    // A conversion that keeps 32 bits would send 7 again, and the hashes would be equal.
    kWrap32,             // array entries: + 2^32, the same low 32 bits
    // This is meant for values sent in thousandths: the step of 4,294,967.296 becomes
    // 4,294,967,296 when multiplied by 1000, which is 2^32. So 7 gives 7000 and 7 plus the step
    // gives 7000 + 2^32, with the same low 32 bits.
    kWrap32Thousandths,  // array entries: + 2^32 / 1000, the same low 32 bits in thousandths
};

// The switch has no default on purpose to a reader of warnings: a compiler that reports unhandled
// enumerators can then point here when a change is added. The question mark after it serves only
// values outside the enumeration.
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
        case Change::kNull: return "null";
        case Change::kMinusInf: return "-inf";
        case Change::kWrap32: return "+2^32";
        case Change::kWrap32Thousandths: return "+2^32/1000";
    }
    return "?";
}

double real_of(Change c) {
    switch (c) {
        case Change::kNaN: return std::numeric_limits<double>::quiet_NaN();
        case Change::kInf: return std::numeric_limits<double>::infinity();
        case Change::kMinusInf: return -std::numeric_limits<double>::infinity();
        case Change::kHuge: return 1e300;
        case Change::kMinusHuge: return -1e300;
        case Change::kBeyondF32: return 3.5e38;
        case Change::kMinusBeyondF32: return -3.5e38;
        default: break;
    }
    return 0.0;
}

struct Variant {
    // The index counts within the list exports_in returns for the scene, not within exports().
    // Parent and child both have to go through that list, as in exports()[items[v.item]]; using
    // the number directly on exports() would name another export.
    uint32_t item;  // index into the scene's exports
    // The test recognises a benign call by a negative value here and takes it as the base for the
    // variants that follow. The index is used on the parameters only after that test.
    int32_t param;  // -1 for the benign call
    Change change;
    // When this is 0 or more the change is written into the array the argument points to, and the
    // pointer itself stays. The parent uses it as well, to name the entry in its messages and to
    // skip arrays that have no ruling yet.
    int32_t entry = -1;  // the entry of an input array that changes, -1 for a scalar or a pointer
};

// Names the classes that get a call with null. Text inputs and arrays count as well as outputs,
// since a call that would read through a missing input is as much at fault as one that would write
// through a missing output.
bool is_pointer(const ParamInfo& p) {
    switch (p.cls) {
        case ArgClass::kText:
        case ArgClass::kTexts:
        case ArgClass::kOuttexts:
        case ArgClass::kIn:
        case ArgClass::kOut: return true;
        default: return false;
    }
}

// sized_by is a set of bits, one per argument: the value 4, with bit 2 set, says that argument 2
// gives the size of that parameter's buffer. Such an argument is left at its benign value, because
// 256 more would promise the call a larger buffer than the one built for it.
bool is_size_argument(const ExportInfo& e, uint32_t i) {
    for (uint32_t k = 0; k < e.param_count; ++k)
        if ((e.params[k].sized_by >> i) & 1u) return true;
    return false;
}

// The calls that vary the first and the last entry of each numeric input array of one export
// (array_entries.h), as a scalar of the entry's type is varied; a double entry also gets values
// whose low 32 bits, as they are or in thousandths, are the benign entry's.
void array_variants_of(const ExportInfo& e, uint32_t item, std::vector<Variant>& out) {
    // The entries are varied one at a time, and each variant starts from a freshly built call, so
    // a failure points to one entry of one array. Pointers to the arrays are dealt with by the
    // null variants, not here.
    for (uint32_t i = 0; i < e.param_count; ++i) {
        const ParamInfo& p = e.params[i];
        // Integer entries of one byte are left out: such an entry cannot hold its benign value
        // plus 256, so there are no high bits that could be lost. Real entries go on whatever
        // their size, since a float can still carry NaN and infinity.
        if (!numeric_array(p) || (!p.is_real && p.elem_size < 2)) continue;
        const auto param = static_cast<int32_t>(i);
        for (size_t k : varied_entries(e, i)) {
            const auto entry = static_cast<int32_t>(k);
            std::vector<Change> changes;
            if (!p.is_real) {
                // kPlus1 has to come before the larger steps. The parent walks the calls in this
                // order and remembers the latest +1 call as the probe for the steps after it; in
                // the other order a step would be judged by the probe of another entry.
                changes = {Change::kPlus1, Change::kPlus256};
                if (p.elem_size >= 4 && slow_by_design(e.name, p.name) == nullptr)
                    changes.push_back(Change::kPlus65536);
            } else {
                // A float entry stops at these three, as it cannot hold 1e300 or 3.5e38 in the
                // first place. Minus infinity is tried here in addition to the two values a scalar
                // gets, because a bound may have been written for one side only.
                changes = {Change::kNaN, Change::kInf, Change::kMinusInf};
                if (p.elem_size == 8)
                    changes.insert(changes.end(),
                                   {Change::kHuge, Change::kMinusHuge, Change::kBeyondF32, Change::kMinusBeyondF32,
                                    Change::kPlus1, Change::kWrap32, Change::kWrap32Thousandths});
            }
            // The loops run parameter, entry, change, so the calls for one entry stand together.
            // This keeps the +1 probe next to the steps that depend on it.
            for (Change c : changes) out.push_back({item, param, c, entry});
        }
    }
}

// The calls of one export: the benign call first, then one per changed argument.
void variants_of(const ExportInfo& e, uint32_t item, std::vector<Variant>& out) {
    // The benign call has to be the first of its export: the parent sets its base when it meets
    // this entry and compares the following calls with it until the next export begins. Without it
    // the variants would be measured against the export before.
    out.push_back({item, -1, Change::kNone});
    for (uint32_t i = 0; i < e.param_count; ++i) {
        const ParamInfo& p = e.params[i];
        if ((p.cls == ArgClass::kInt || p.cls == ArgClass::kAxis) && !is_size_argument(e, i)) {
            // One byte cannot hold a value 256 higher, so nothing can be cut there. The skip also
            // leaves out the +1 call, which would have no larger step to serve.
            if (p.elem_size < 2) continue;
            out.push_back({item, static_cast<int32_t>(i), Change::kPlus1});
            out.push_back({item, static_cast<int32_t>(i), Change::kPlus256});
            // An argument that makes the call slow by design, such as a count of things to wait
            // for, does not get the largest step, or the call would run past the limit for a stuck
            // child. The step of 256 is still made, so a field of one byte is found even there.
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
    for (uint32_t i = 0; i < e.param_count; ++i)
        if (is_pointer(e.params[i])) out.push_back({item, static_cast<int32_t>(i), Change::kNull});
    // The array variants come last, after the scalars and the nulls. The order of these groups
    // does not matter to the verdicts, but it has to be the same in parent and child, because a
    // call is known by its position in the list alone.
    array_variants_of(e, item, out);
}

// An export with nothing to vary would get a benign call and no variants, and the benign call by
// itself is not judged beyond returning. Leaving such exports out saves the calls without losing a
// finding.
bool takes_numbers_or_pointers(const ExportInfo& e) {
    for (uint32_t i = 0; i < e.param_count; ++i) {
        const ArgClass c = e.params[i].cls;
        if (c == ArgClass::kInt || c == ArgClass::kAxis || c == ArgClass::kReal || is_pointer(e.params[i])) return true;
    }
    return false;
}

// Parent and child each build this list for themselves. It follows the order of exports() and
// depends on nothing but the tables, so both get the same list and can exchange plain positions
// instead of names.
std::vector<uint32_t> exports_in(const Scene& sc) {
    std::vector<uint32_t> out;
    for (uint32_t i = 0; i < exports().size(); ++i) {
        const ExportInfo& e = exports()[i];
        const auto st = states_for(e);
        // An export needs an empty problems text, an integer result to compare, something to vary,
        // and the scene's state among those it can be called in. The lookup with an empty
        // parameter name asks whether the whole export is slow by design; a row for a single
        // parameter leaves the export in and drops one step later.
        if (e.problems[0] == '\0' && e.returns_integer && takes_numbers_or_pointers(e) &&
            slow_by_design(e.name, "") == nullptr && std::find(st.begin(), st.end(), sc.state) != st.end())
            out.push_back(i);
    }
    return out;
}

// The range is half open and is cut at the end of the list, so `to` may lie beyond it. The number
// stored in each variant is the position in the scene's full list, not the position counted from
// `from`; with from = 120 the first variant carries item 120.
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
    // The list serves equality tests only, so what matters is that two calls with equal content
    // give equal bytes. Anything that counts up from one exchange to the next has to be removed
    // here, or each variant would seem to differ from the benign call and no cut value would be
    // found.
    std::vector<std::vector<uint8_t>> out;
    switch (s) {
        case State::kController:
            for (const auto& r : peers.controller->sim.requests()) {
                if (r.function() == 70) {
                    // The heartbeat runs on its own clock, so its frames fall into some calls and
                    // not into others. Counted, they would change both the hash and the number of
                    // requests, and a call refused without sending could look as if it had sent
                    // something.
                    if (r.cmd_id() == mh::sim::kCmdHeartbeat) continue;
                    // The command number is put in low byte first: command 0x0102 is recorded as
                    // 70, 0x02, 0x01. Keeping the function code in front keeps these records apart
                    // from the frames of other functions, which are stored as they came.
                    std::vector<uint8_t> b{70, static_cast<uint8_t>(r.cmd_id()), static_cast<uint8_t>(r.cmd_id() >> 8)};
                    const auto a = r.args();
                    b.insert(b.end(), a.begin(), a.end());
                    out.push_back(std::move(b));
                } else if (r.frame.size() >= 2) {
                    // The last two bytes are the CRC, which follows from the rest and adds nothing
                    // to a comparison. The size test before keeps the end of the range from
                    // falling before its beginning on a frame shorter than two bytes.
                    out.emplace_back(r.frame.begin(), r.frame.end() - 2);
                }
            }
            break;
        case State::kNothingOpen: break;
        default:
            for (const auto& r : card_firmware(s, peers)->requests()) {
                out.push_back(r.bytes);
                // The sequence word lies in bytes 4 and 5 and is set to zero in the copy, not in
                // the record of the peer. The size is checked first, as a shorter packet does not
                // have these bytes. Packets of a card on the PCI bus stay whole.
                if (ethernet_card(s) && out.back().size() >= 6) out.back()[4] = out.back()[5] = 0;
            }
            break;
    }
    return out;
}

// Turns the requests of a call into one number, so that the child can report them in a line of
// text and the parent can compare without the bytes. The mark after each request keeps the split
// visible: {1,2},{3} and {1},{2,3} hold the same bytes but are mixed with the mark at different
// places.
uint64_t fnv1a(const std::vector<std::vector<uint8_t>>& requests) {
    uint64_t h = 1469598103934665603ull;
    for (const auto& r : requests) {
        for (uint8_t b : r) h = (h ^ b) * 1099511628211ull;
        h = (h ^ 0x100) * 1099511628211ull;  // the end of one request
    }
    return h;
}

// Looks for the eight bytes of the value at any offset in a request, without knowing the layout of
// the command. The pattern is in the byte order of the host. Callers ask only for a real argument:
// with 0.0 the pattern would be eight zero bytes, which many requests contain by chance.
bool carries_f64(const std::vector<std::vector<uint8_t>>& requests, double v) {
    uint8_t pattern[8];
    std::memcpy(pattern, &v, 8);
    for (const auto& r : requests)
        if (std::search(r.begin(), r.end(), pattern, pattern + 8) != r.end()) return true;
    return false;
}

// Changes the entry a variant names; the double written there (0 for an integer entry).
double change_entry(const ExportInfo& e, Call& c, const Variant& v) {
    // The call has been built with its benign contents just before, so the entry read here is the
    // benign one and the steps are relative to it. The double returned is the value the child then
    // looks for in the requests.
    const auto i = static_cast<uint32_t>(v.param);
    const auto k = static_cast<size_t>(v.entry);
    if (!e.params[i].is_real) {
        // The last branch stands for kPlus65536 without testing for it. array_variants_of gives
        // integer entries just these three changes; a fourth one added there would silently be
        // made with 65,536 unless it gets its own case here.
        const int64_t delta = v.change == Change::kPlus1 ? 1 : v.change == Change::kPlus256 ? 256 : 65536;
        set_entry(e, c, i, k, entry_int(e, c, i, k) + delta);
        return 0.0;
    }
    double d = real_of(v.change);
    // These three replace the 0.0 that real_of gives for them. With a benign entry of 10 they give
    // 11, 4,294,967,306 and 4,294,977.296. A double has 53 bits for the number, so the wrap keeps
    // the low digits of such an entry exactly.
    if (v.change == Change::kPlus1) d = entry_real(e, c, i, k) + 1.0;
    else if (v.change == Change::kWrap32) d = entry_real(e, c, i, k) + 4294967296.0;
    else if (v.change == Change::kWrap32Thousandths) d = entry_real(e, c, i, k) + 4294967.296;
    set_entry(e, c, i, k, d);
    return d;
}

// Tells whether a changed entry is a double, whose own bytes can appear in a request. Integer
// entries and float entries answer no, so the child reports no 64-bit match for them.
bool f64_array(const ExportInfo& e, const Variant& v) {
    return v.entry >= 0 && e.params[v.param].is_real && e.params[v.param].elem_size == sizeof(double);
}

// MOTIONHOST_FIT_BATCH="<scene> <from export> <to export> <first call> <result file>".
MH_TEST_CHILD_ROLE(field_fit_batch) {
    // Parsing is strict, since a wrong task would run the wrong calls under the right numbers: a
    // missing word, an empty path or a scene beyond the table ends the child with the setup code.
    // The path is read to the end of the line, so it may contain spaces.
    std::istringstream spec(mh::platform::environment_value(kBatchVariable));
    size_t scene = 0, from = 0, to = 0, first = 0;
    std::string path;
    if (!(spec >> scene >> from >> to >> first) || !std::getline(spec >> std::ws, path) || scene >= std::size(kScenes))
        return kSetupFailed;
    // The file is opened for appending because several children may serve one entry: a replacement
    // goes on where the last one stopped, and the lines already written have to stay for the
    // parent.
    FILE* out = std::fopen(path.c_str(), "ab");
    if (!out) return kSetupFailed;
    mh::test::set_env("MOTIONHOST_ETH_SERVER_ADDR", "0.0.0.0.0");
    const Scene& sc = kScenes[scene];
    const State s = sc.state;
    Peers peers;
    if (!set_up(s, peers)) return kSetupFailed;
    // The peers begin to accept everything only after the set-up, which needs real answers to open
    // the card or controller. From here on a reply says nothing about the arguments; what a call
    // makes of them shows in its requests.
    accept_all(s, peers);
    // The list covers the whole scene while the calls cover the slice from `from` to `to`. Both
    // are needed because the item numbers in the variants count within the whole list.
    const std::vector<uint32_t> items = exports_in(sc);
    const std::vector<Variant> calls = variants_in(sc, from, to);
    for (size_t k = first; k < calls.size(); ++k) {
        const Variant& v = calls[k];
        const ExportInfo& e = exports()[items[v.item]];
        // The line is written and flushed before the call, as the call may crash or hang and take
        // the process with it. A start line without a result line is how the parent finds the call
        // to blame; left in the buffer, the line would be lost with the child.
        std::fputs(("start " + std::to_string(k) + "\n").c_str(), out);
        std::fflush(out);
        Call c;
        build_call(e, s, kBenignAxis, c);
        double real = 0.0;
        // An entry of an array is changed inside the array, a scalar or pointer in the argument
        // itself. The benign call has -1 in both fields and passes through neither branch, so it
        // runs just as build_call made it.
        if (v.entry >= 0) {
            real = change_entry(e, c, v);
        } else if (v.param >= 0) {
            Arg& a = c.args[static_cast<size_t>(v.param)];
            if (v.change == Change::kPlus1) a.i += 1;
            else if (v.change == Change::kPlus256) a.i += 256;
            else if (v.change == Change::kPlus65536) a.i += 65536;
            else if (v.change == Change::kNull) a.p = nullptr;
            else a.d = real = real_of(v.change);
        }
        // A host thread an earlier call left running (the host arc's monitor) would send its own
        // requests into this call's record: it is stopped and joined first.
        if (s != State::kController) mh::models::stop_all_host_threads();
        // The watch is made before the record of requests is cleared, so traffic caused by
        // preparing it is not counted against the call. It takes its picture of the host state
        // here and compares it after the call, which is why nothing else should change that state
        // in between.
        const RefusalWatch watch(sc.state, sc.fifo_held, peers);
        clear_requests(s, peers);
        const auto start = std::chrono::steady_clock::now();
        const int64_t result = e.invoke(c.args.data());
        const auto took = std::chrono::steady_clock::now() - start;
        // The requests are copied before watch.after looks at the state, so requests its checks
        // might cause cannot be mistaken for those of the call. The time is taken earlier still,
        // directly after the return, and covers the call alone.
        const auto requests = sent(s, peers);
        // The flag can be set for real arguments and entries of double arrays only. For a null
        // pointer or an integer `real` is 0.0, and a search for eight zero bytes would give a
        // meaningless yes.
        const bool f64 = v.param >= 0 && (e.params[v.param].cls == ArgClass::kReal || f64_array(e, v)) &&
                         carries_f64(requests, real);
        // The order of the fields is a contract with read_lines: number of the call, result,
        // number of requests, hash, 64-bit flag, then the refusal trace. The trace stands last
        // because its reader takes over what is left of the line.
        std::fprintf(out, "%zu %lld %zu %llu %d %s\n", k, static_cast<long long>(result), requests.size(),
                     static_cast<unsigned long long>(fnv1a(requests)), f64 ? 1 : 0, watch.after(result, peers).c_str());
        std::fflush(out);
        // A call that closed the card or controller would spoil the calls after it, so the child
        // ends and the next one starts at the following call with a new set-up. The result line is
        // already on disk at this point, so the call that caused it is judged as usual.
        if (k + 1 < calls.size() && (took > std::chrono::milliseconds(kSlowCallMs) || !state_intact(s))) {
            std::fclose(out);
            mh::platform::remove_named_objects_with_prefix();
            return kReplace;
        }
        // Calls that leave the connection intact may still have changed settings. Putting them
        // back makes the next call start from the state the benign call had; without it a setting
        // changed by one variant could change the requests of the next.
        restore_settings(s);
    }
    std::fclose(out);
    mh::platform::remove_named_objects_with_prefix();
    return 0;
}

// ---- the parent ---------------------------------------------------------------------------------

struct Outcome {
    // Starts as false and is set only when a complete result line was read. The test looks at it
    // first, since the other fields then still hold their defaults, and a result of 0 with 0
    // requests would look like a call that kept its value on the host.
    bool returned = false;
    // Holds the explanation printed for a call that did not return. read_lines replaces the whole
    // outcome when a result line is found, so a call that did return ends up with an empty text.
    std::string why;
    int64_t result = 0;
    size_t requests = 0;
    uint64_t hash = 0;
    bool f64 = false;
    RefusalTrace refusal;
};

// Reads the whole file from its beginning each time and returns the call that was started and not
// finished, or -1. The number of lines goes out too, even for lines that were skipped. If a call
// appears twice, the later line replaces the earlier one.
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
        // A line cut short by the end of its child fails to parse and is passed over; the call
        // then stays open and is reported as not returned. The bound protects the vector from a
        // number that does not belong to this batch.
        if (!(l >> k >> o.result >> o.requests >> o.hash >> f64) || k >= outcomes.size()) continue;
        o.refusal = read_refusal_trace(l);
        o.returned = true;
        o.f64 = f64 != 0;
        outcomes[k] = o;
        // Only the line of the call that is open closes it. With the lines "start 4", "4 0 1 ..."
        // and "start 5" the function returns 5, so the caller learns which call ended the child.
        if (static_cast<int64_t>(k) == open) open = -1;
    }
    *lines_read = lines;
    return open;
}

using Entry = BatchEntry;

// The list is built once and kept, so the index gtest hands to a test and the name made by
// entry_name refer to the same element. Tests hold references into it while they run, which is
// fine because it does not change after it was built.
const std::vector<Entry>& entries() {
    static const std::vector<Entry> all =
        batch_entries(kScenes, kExportsPerEntry, [](const Scene& sc) { return exports_in(sc).size(); });
    return all;
}

// Runs the calls of an entry in as many children as it takes and returns one outcome per call, in
// the order of variants_in. The path contains the name of the entry, so entries that run at the
// same time do not write into one file.
std::vector<Outcome> run_entry(const Entry& en, size_t calls, int* children) {
    std::vector<Outcome> outcomes(calls);
    const std::string path = mh::test::scratch_dir() + "/field_fit_" + en.name + ".txt";
    run_in_children(
        outcomes, 0, calls, path, "field_fit_batch", kScenes[en.scene].name, kStuckSec, children,
        [&](size_t pos) {
            // The start position is the only part that changes between the children of an entry.
            // With pos = 37 a new child builds the same list as the one before, skips the first 37
            // calls and appends its lines to the same file.
            mh::test::set_env(kBatchVariable, std::to_string(en.scene) + " " + std::to_string(en.from) + " " +
                                                  std::to_string(en.to) + " " + std::to_string(pos) + " " + path);
        },
        [&](std::vector<Outcome>& o, size_t* lines) { return read_lines(path, o, lines); });
    return outcomes;
}

// Gives the two facts on which most verdicts rest, the status and whether anything was sent, so
// that a failure message can be understood without the result file.
std::string said(const Outcome& o) {
    return "gave " + std::to_string(o.result) + " after " + std::to_string(o.requests) + " request(s)";
}

class FieldFit : public testing::TestWithParam<size_t> {};

TEST_P(FieldFit, NoArgumentIsCutOrTakenWhenItDoesNotFit) {
    const Entry& en = entries()[GetParam()];
    const Scene& sc = kScenes[en.scene];
    // These two lists have to be the ones the child built, since outcomes[k] belongs to calls[k]
    // by position alone. A condition in exports_in that could come out differently in the child
    // would shift the outcomes onto other calls without an error.
    const std::vector<uint32_t> items = exports_in(sc);
    const std::vector<Variant> calls = variants_in(sc, en.from, en.to);
    int children = 0;
    const auto started = std::chrono::steady_clock::now();
    const std::vector<Outcome> outcomes = run_entry(en, calls.size(), &children);
    size_t base = 0;   // the benign call of the current export
    // The probe belongs to one argument or entry. It is read for each variant but counts only for
    // the larger integer steps and the wraps, and those follow their own +1 call in the list; for
    // the other changes it may still point to an earlier argument without harm.
    size_t plus1 = 0;  // the call with the current argument + 1
    for (size_t k = 0; k < calls.size(); ++k) {
        const Variant& v = calls[k];
        const ExportInfo& e = exports()[items[v.item]];
        const Outcome& o = outcomes[k];
        if (v.param < 0) base = k;
        // A call that crashed or hung is a failure whichever change it carried, the benign one
        // included. The loop goes on after it: base may now point to a call that did not return,
        // and the comparisons below therefore ask b.returned first.
        if (!o.returned) {
            ADD_FAILURE() << "[" << sc.name << "] " << e.name << " ("
                          << (v.param < 0    ? std::string()
                              : v.entry >= 0 ? array_entry_text(e.params[v.param], v.entry)
                                             : std::string(e.params[v.param].name))
                          << " " << change_text(v.change) << "): " << o.why;
            continue;
        }
        if (v.param < 0) continue;
        if (v.change == Change::kPlus1) plus1 = k;
        const ParamInfo& p = e.params[v.param];
        const Outcome& b = outcomes[base];
        // The argument shows on the wire when one more changes what is sent, or is refused.
        const Outcome& one = outcomes[plus1];
        // A probe that failed counts as well as one that sent other bytes: both show that the
        // argument was looked at. If the probe gives 0 and the same hash, the argument selects
        // nothing in this scene and equal requests at +256 prove nothing, so no row is needed for
        // it.
        const bool on_the_wire = one.returned && (one.result != 0 || one.hash != b.hash);
        // The call sent what it sends with the benign value: the argument went nowhere.
        const bool ends_as_benign = b.returned && o.result == b.result && o.requests == b.requests && o.hash == b.hash;
        // Equal endings are a finding only if the benign call succeeded. If both calls fail alike,
        // the call stopped for a reason of its own, before it could show what it makes of the
        // value.
        const bool as_benign = ends_as_benign && b.result == 0;
        // The benign call, too, was refused after as many requests: the 2 is not the argument's.
        const bool as_refused = b.returned && b.result == o.result && b.requests == o.requests;
        // The row is looked up by name for each variant, but only the integer steps and the huge
        // doubles use it. A row for an argument therefore does not hide NaN reaching the wire or a
        // null pointer being sent with.
        const JudgedRow* row = judged(e.name, p.name);
        // For arrays whose rule is still to be settled the whole judgement is left out, including
        // the check of the host state. Such a call still has to return: the test above has already
        // reported a crash or a hang.
        if (v.entry >= 0 && array_not_ruled_yet(e.name, p.name) != nullptr) continue;
        const std::string what = "[" + std::string(sc.name) + "] " + e.name + " with " +
                                 (v.entry >= 0 ? array_entry_text(p, v.entry) : std::string(p.name)) + " " +
                                 change_text(v.change) + " " + said(o);
        switch (v.change) {
            case Change::kPlus1: break;
            case Change::kPlus256:
            case Change::kPlus65536:
            case Change::kWrap32:
            case Change::kWrap32Thousandths:
                // A benign 3 in a byte field shows the idea: +1 sends 4 and so changes the hash,
                // +256 makes 259 and sends 3 again. The hashes of 259 and 3 are equal, the probe
                // differs, and the value was cut. A benign call without requests gives nothing to
                // compare and is left alone.
                if (as_benign && b.requests > 0 && on_the_wire && row == nullptr)
                    ADD_FAILURE() << what << ", the same requests as with the benign value (one more changes them): "
                                  << "cut to its field";
                // A value that does not fit is refused before the first request, not after a part
                // of the call went out. A call that fails as the benign call fails, after as many
                // requests, was refused by what the peer answered (a reply counting more than the
                // call's record), not for the argument.
                else if (o.result == kRefused && o.requests > 0 && !ends_as_benign && row == nullptr && !as_refused &&
                         checked_after_read(e.name, p.name) == nullptr)
                    ADD_FAILURE() << what << ": sent before it refused the value";
                break;
            case Change::kNaN:
            case Change::kInf:
            case Change::kMinusInf:
                // A call that ends as the benign call ends (a failure of its own included), with
                // the same requests, never took the value.
                if (o.requests == 0 || ends_as_benign || p.passes_nonfinite) break;
                // Sending nothing is enough here, whatever status the call gives: the rule is
                // about what reaches the peer. With status 0 the value was taken and sent; with
                // another status a part of the call went out before the value was checked. Both
                // are failures, told apart by the message.
                if (o.result == 0) ADD_FAILURE() << what << ": a value that is not finite reached the wire";
                else ADD_FAILURE() << what << ": sent before it refused the value";
                break;
            case Change::kNull: {
                const NullRow* may = null_may_be(e, p, sc.tag);
                // With such a row the call may send requests and give any status but one. A 2
                // counts as a refusal only if the benign call gave something else; where both give
                // 2, the refusal has nothing to do with the pointer.
                if (may != nullptr && may->status == kGoesOn) {
                    if (b.returned && o.result != b.result && o.result == kNullGives)
                        ADD_FAILURE() << what << ": the header lets it be null (\"" << may->words
                                      << "\"), yet the call refused it (it gave " << b.result << " with it)";
                    break;
                }
                // The status comes from the header's row if there is one, else it is 2. For
                // kar_get_progress the row names 0, so a null progress has to give 0 with no
                // request, while a pointer without a row has to give 2.
                const int64_t named = may != nullptr ? may->status : kNullGives;
                // A call that refuses before it comes to the pointer (the controller or the card
                // does not have it, the connection is closed) gives what the benign call gives.
                const bool refused_before = b.returned && b.requests == 0 && b.result != 0 && o.result == b.result;
                // Sending is reported first and by itself, since it is wrong whatever status
                // follows. The status is compared only for a call that sent nothing, where a
                // failure the benign call shares is accepted as well.
                if (o.requests > 0) ADD_FAILURE() << what << ": sent with a null pointer";
                else if (o.result != named && !refused_before)
                    ADD_FAILURE() << what << ": a null pointer gives " << named;
                break;
            }
            default:
                // This branch takes the four large finite doubles. Four things excuse a call:
                // nothing was sent, the ending equals the benign one, the eight bytes of the value
                // were found in a request, or a row explains what travels instead. A 32-bit
                // infinity or a wrapped integer meets none of them.
                if (o.requests == 0 || ends_as_benign || o.f64 || row != nullptr) break;
                if (o.result == 0) ADD_FAILURE() << what << ": a value beyond its field travelled";
                else ADD_FAILURE() << what << ": sent before it refused the value";
                break;
        }
        // A refused call left the host state and the held FIFO record as they were.
        for (const std::string& fault : refusal_faults(e.name, o.result, o.refusal))
            ADD_FAILURE() << what << ": " << fault;
    }
    const double secs = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    std::printf("%zu exports, %zu calls, in %.1f s, %d children\n", en.to - en.from, calls.size(), secs, children);
}

// Every row of kNullMayBe names an export of the headers and, unless it stands for all of them,
// one of its pointer parameters; its words stand in the export's comment or, said once for many
// exports, in another comment of its header.
TEST(FieldFitTables, NullRowsNameExportsAndPointers) {
    for (const NullRow& r : kNullMayBe) {
        // ASSERT_NE leaves the test at the first unknown export, so later rows are not looked at
        // until that one is put right. The rows after it are checked with EXPECT and reported
        // together.
        const ExportInfo* e = export_named(r.name);
        ASSERT_NE(e, nullptr) << r.name;
        EXPECT_TRUE(says(e->comment, r.words) || says(header_comments(e->header), r.words))
            << r.name << " (" << r.param << "): " << e->header << " does not say \"" << r.words << "\"";
        // Rows for all outputs or all pointers have no parameter to look for. The comparison is by
        // address again, as in null_may_be, so a marker typed as plain text fails in the search
        // below.
        if (r.param == kEveryOutput || r.param == kEveryPointer) continue;
        bool found = false;
        for (uint32_t i = 0; i < e->param_count; ++i)
            found = found || (std::strcmp(e->params[i].name, r.param) == 0 && is_pointer(e->params[i]));
        EXPECT_TRUE(found) << r.name << " " << r.param;
    }
}

// Every judged and slow row names an export's parameter (or none) and quotes its header comment.
TEST(FieldFitTable, RowsQuoteTheirHeaders) {
    // The assertion inside the lambda returns from the lambda only, not from the test. An unknown
    // export therefore costs its own row, and the rows after it are still checked.
    const auto check = [](const char* name, const char* param, const char* words) {
        const ExportInfo* e = export_named(name);
        ASSERT_NE(e, nullptr) << name;
        // An empty parameter stands for the whole export, as in the rows of kSlowByDesign that
        // exports_in looks up with an empty name. For these only the export and the quoted words
        // are checked.
        if (*param != '\0') {
            bool found = false;
            for (uint32_t i = 0; i < e->param_count; ++i) found = found || std::strcmp(e->params[i].name, param) == 0;
            EXPECT_TRUE(found) << name << " has no parameter " << param;
        }
        // Unlike the null rows, these have to find their words in the export's own comment. An
        // excuse for sending something other than the argument should be readable where the export
        // is described.
        EXPECT_TRUE(says(e->comment, words))
            << name << " (" << param << "): its comment does not say \"" << words << "\": \"" << e->comment << "\"";
    };
    for (const JudgedRow& r : kJudged) check(r.name, r.param, r.words);
    for (const SlowRow& r : kSlowByDesign) check(r.name, r.param, r.words);
    for (const AfterReadRow& r : kCheckedAfterRead) check(r.name, r.param, r.words);
}

// Every refused call allowed to change host state names an export whose comment says so.
TEST(FieldFitTables, NamedStateChangesQuoteTheirHeaders) {
    for (const NamedChange& r : kNamedChanges) {
        const ExportInfo* e = export_named(r.name);
        ASSERT_NE(e, nullptr) << r.name;
        EXPECT_TRUE(says(e->comment, r.words)) << r.name << ": its comment does not say \"" << r.words << "\"";
    }
}

// gtest needs a unique name of letters, digits and underscores for each parameter value. Taking it
// from the entry makes the test name and the name of the result file agree, so the file of a
// failed test is easy to find.
std::string entry_name(const testing::TestParamInfo<size_t>& info) { return entries()[info.param].name; }

INSTANTIATE_TEST_SUITE_P(Exports, FieldFit, testing::ValuesIn(batch_indexes(entries().size())), entry_name);

}  // namespace MH_TEST_UNIT
}  // namespace

// ==== Parameter widths ===========================================================================
// Each card parameter an export writes from one of its integer arguments, written with a value one
// past the parameter's width (card_commands/param_widths.h: 256 for a byte, 65,536 for a 16-bit
// one), gives 2 with nothing sent on every card scene, and so does one below 0; the largest value
// the parameter keeps goes out as it is. Which argument feeds which parameter is found on the
// wire: an export whose benign call writes a parameter is called again with each integer
// argument one and two above its benign value, and a parameter whose value follows it one for
// one (the export may add a constant, as the home mode's + 1) is fed by that argument.
namespace {
namespace MH_TEST_UNIT {  // this file's own, also in a unity build

namespace param = mh::cardcmd::param;

constexpr const char* kWidthBatchVariable = "MOTIONHOST_PARAM_WIDTH_BATCH";
// Marks an edge that was not tried because the argument's type cannot hold the value. It has to
// differ from the statuses a call may give, since the parent skips a check when it meets this
// number.
constexpr int64_t kNotCalled = -999;

// Writes are matched by id and index together, because one parameter id may be written for several
// axes or items within a call. The value is kept as the full 32-bit word of the packet, so a write
// wider than its parameter is still visible.
struct ParamWrite {
    uint16_t id;
    uint16_t index;
    uint32_t value;
};

// The single parameter writes among a call's requests (command 0, 2 on a card over Ethernet).
std::vector<ParamWrite> param_writes(State s, const std::vector<std::vector<uint8_t>>& requests) {
    // A write is a packet of 16 bytes whose length word at offset 0 says 16 and whose command
    // stands at offset 2. Id, index and value are read from offsets 6, 8 and 12. Offsets 4 and 5
    // are not looked at; on Ethernet they held the sequence that sent() sets to zero.
    const uint16_t set_command = ethernet_card(s) ? 2 : 0;
    std::vector<ParamWrite> out;
    for (const auto& r : requests)
        if (r.size() == 16 && mh::test::le16(r, 0) == 16 && mh::test::le16(r, 2) == set_command)
            out.push_back({mh::test::le16(r, 6), mh::test::le16(r, 8), mh::test::le32(r, 12)});
    return out;
}

// The n-th write of (id, index) in `writes`, or null.
const ParamWrite* nth_write(const std::vector<ParamWrite>& writes, uint16_t id, uint16_t index, size_t n) {
    // The counter goes down only when id and index match, because the tests before it fail first
    // otherwise. For writes (5,0), (6,0), (5,0) and n = 1, the first match lowers n to 0 and the
    // third write is returned. The pointer points into `writes` and is valid as long as that
    // vector is.
    for (const ParamWrite& w : writes)
        if (w.id == id && w.index == index && n-- == 0) return &w;
    return nullptr;
}

// Tells whether the argument's type can carry a value, before the value is put into a 64-bit slot
// that would hide the difference. A signed 16-bit argument takes -32,768 to 32,767, an unsigned
// one 0 to 65,535. The test for 64 bits comes before the shift, as shifting by the full width is
// undefined.
bool holds(const ParamInfo& p, int64_t v) {
    const unsigned bits = 8 * std::min<uint32_t>(p.elem_size, 8);
    if (p.is_signed) return bits >= 64 || (v >= -(int64_t{1} << (bits - 1)) && v < (int64_t{1} << (bits - 1)));
    return v >= 0 && (bits >= 64 || v < (int64_t{1} << bits));
}

// Counts take part here, although variants_of does not vary them: a count can be written into a
// parameter like any other number. Arguments of one byte are left out, since they cannot hold 256,
// and so are sizes of buffers.
bool feeds_parameters(const ExportInfo& e, uint32_t i) {
    const ParamInfo& p = e.params[i];
    const bool number = p.cls == ArgClass::kInt || p.cls == ArgClass::kAxis || p.cls == ArgClass::kCount;
    return number && p.elem_size >= 2 && !is_size_argument(e, i);
}

// One argument found feeding one parameter, and what the calls at the parameter's edges gave.
struct WidthRow {
    uint32_t param = 0;
    uint16_t id = 0;
    // The offset carries the edges of the parameter back to the argument. If a benign 1 is written
    // as 2, the offset is 1: a byte parameter then reaches 255 at an argument of 254, and the
    // value one past the width is the argument 255.
    int64_t offset = 0;  // the wire value minus the argument
    // The call with the largest value is the control for the one after it. If it gives 0 and
    // writes exactly that value, the argument follows the parameter up to its end and has to be
    // refused one step later.
    int64_t max_result = kNotCalled;
    int64_t max_sent = -1;  // the parameter's value the call with the largest value wrote (-1: none)
    int64_t over_result = kNotCalled;
    size_t over_requests = 0;
    // Needed for exports that map their argument differently near the top. If the call one past
    // the edge still writes a value within the width, nothing was cut; without this field such a
    // call could not be told from one that lost its high bits.
    int64_t over_sent = -1;  // the parameter's value the call one past the width wrote (-1: none)
    int64_t under_result = kNotCalled;
    size_t under_requests = 0;
};

// A width batch: the scene, the first export and the result file, from
// MOTIONHOST_PARAM_WIDTH_BATCH="<scene> <first export> <result file>".
struct WidthBatch {
    size_t scene = 0;
    size_t first = 0;
    std::string path;
};
// Reads the task of a child and reports whether it is complete. The number of exports is not
// checked here: a first export beyond the list simply leaves the loop of the child with nothing to
// do. The name of the variable can be given, with the one for widths as the default.
bool width_batch(WidthBatch* b, const char* variable = kWidthBatchVariable) {
    std::istringstream words(mh::platform::environment_value(variable));
    return words >> b->scene >> b->first && std::getline(words >> std::ws, b->path) && b->scene < std::size(kScenes);
}

// The child's end: its result file closed, its named objects gone, `code` its exit code.
int end_width_batch(FILE* out, int code) {
    // The ways out of the child after its file is open go through here, including a failed set-up.
    // Removing the named objects matters to the next child, which creates its own and should not
    // find those of this process.
    std::fclose(out);
    mh::platform::remove_named_objects_with_prefix();
    return code;
}

// One call of a width case's export with argument `param` (-1: none) at `value`, the others
// benign, against the peer that takes everything: its result and what `read` makes of the
// requests it sent; `requests` (when given) gets their number.
template <class Read>
auto width_call(State s, Peers& peers, const ExportInfo& e, int64_t param, int64_t value, size_t* requests, Read read) {
    // The call is built anew each time, so a value set by the previous call does not carry over.
    // Setting `i` alone is enough, because feeds_parameters admits only integer classes of
    // arguments.
    Call c;
    build_call(e, s, kBenignAxis, c);
    if (param >= 0) c.args[static_cast<size_t>(param)].i = value;
    // Threads left by an earlier call are stopped before the record is cleared. In the other order
    // a thread could still add a request in between, and a refused call would seem to have sent
    // something.
    mh::models::stop_all_host_threads();
    clear_requests(s, peers);
    const int64_t result = e.invoke(c.args.data());
    const auto sent_now = sent(s, peers);
    // The requests are copied before the settings are restored, so what the restoring may send is
    // not counted. `read` works on the copy and can therefore run after it.
    if (requests != nullptr) *requests = sent_now.size();
    restore_settings(s);
    return std::pair{result, read(s, sent_now)};
}

MH_TEST_CHILD_ROLE(param_width_batch) {
    WidthBatch batch;
    // The file is opened only if the task could be read, so an incomplete task leaves no file
    // behind. One null test then covers both failures.
    FILE* out = width_batch(&batch) ? std::fopen(batch.path.c_str(), "ab") : nullptr;
    if (out == nullptr) return kSetupFailed;
    mh::test::set_env("MOTIONHOST_ETH_SERVER_ADDR", "0.0.0.0.0");  // no card server on the network
    const State s = kScenes[batch.scene].state;
    Peers peers;
    if (!set_up(s, peers)) return end_width_batch(out, kSetupFailed);
    accept_all(s, peers);
    const std::vector<uint32_t> items = exports_in(kScenes[batch.scene]);
    // One call with argument `param` (-1: none) at `value`: its result and what it wrote.
    const auto call = [&](const ExportInfo& e, int64_t param, int64_t value, size_t* requests = nullptr) {
        return width_call(s, peers, e, param, value, requests,
                          [](State st, const auto& sent_now) { return param_writes(st, sent_now); });
    };
    for (size_t k = batch.first; k < items.size(); ++k) {
        const ExportInfo& e = exports()[items[k]];
        // Work is recorded per export here, not per call: an export takes many calls, and a child
        // that dies within it leaves "start" without "done". The parent then knows the export,
        // though not which of its calls was the last.
        std::fprintf(out, "start %zu\n", k);
        std::fflush(out);
        // The benign call both gives the writes to follow and decides whether there is work at
        // all. If it writes no single parameter, the loop over the arguments does not start and
        // the export costs one call.
        const std::vector<ParamWrite> benign = call(e, -1, 0).second;
        for (uint32_t i = 0; i < e.param_count && !benign.empty(); ++i) {
            if (!feeds_parameters(e, i)) continue;
            Call b;
            build_call(e, s, kBenignAxis, b);
            // The base is read from a call that is built but not made. It is needed as a number
            // because the probes and the edges are set as absolute values.
            const int64_t base = b.args[i].i;
            // Two probes make a chance match unlikely. A flag that goes from 0 to 1 follows the
            // first step but not the second, and a value taken modulo something or held at a bound
            // drops out as well.
            const auto one = call(e, i, base + 1).second;
            const auto two = call(e, i, base + 2).second;
            std::vector<std::pair<uint16_t, uint16_t>> seen;
            for (const ParamWrite& w : benign) {
                // Counts how often this id and index came up before in the benign call, which
                // gives the rank of the write. Two writes of the same parameter, say a reset to 0
                // and then the value, are so compared first with first and second with second.
                const size_t n = static_cast<size_t>(std::count(seen.begin(), seen.end(), std::pair{w.id, w.index}));
                seen.emplace_back(w.id, w.index);
                const ParamWrite* w1 = nth_write(one, w.id, w.index, n);
                const ParamWrite* w2 = nth_write(two, w.id, w.index, n);
                const param::Width width = param::width_of(w.id);
                // A write is taken up only if both probes made it too and its value rose by
                // exactly 1 and 2. Parameters of 32 bits are passed over, as the argument has no
                // step to take that would overflow them within the word that travels.
                if (w1 == nullptr || w2 == nullptr || w1->value != w.value + 1 || w2->value != w.value + 2 ||
                    width == param::Width::kDword)
                    continue;
                WidthRow r;
                r.param = i;
                r.id = w.id;
                r.offset = static_cast<int64_t>(w.value) - base;
                // The parameter's value a call wrote, -1 when it wrote none.
                const auto written = [&](const std::vector<ParamWrite>& writes) {
                    const ParamWrite* m = nth_write(writes, w.id, w.index, n);
                    return m != nullptr ? int64_t{m->value} : int64_t{-1};
                };
                // The argument that should fill the parameter: with a byte parameter and an offset
                // of 1 it is 255 - 1 = 254. The call beyond uses 255, which would be written as
                // 256, and the call below uses -2, which would be written as -1.
                const int64_t top = param::max_value(width) - r.offset;
                if (holds(e.params[i], top)) {
                    const auto [result, writes] = call(e, i, top);
                    r.max_result = result;
                    r.max_sent = written(writes);
                }
                // For a 16-bit unsigned argument feeding a 16-bit parameter with offset 0 this is
                // 65,536, which the type cannot hold. No call is made, and over_result keeps
                // kNotCalled, so the parent does not judge it.
                if (holds(e.params[i], top + 1)) {
                    const auto [result, writes] = call(e, i, top + 1, &r.over_requests);
                    r.over_result = result;
                    r.over_sent = written(writes);
                }
                // An unsigned argument with an offset of 0 or more has no value that would be
                // written as -1, so this call is made mostly for signed ones. What it wrote is not
                // recorded, because below 0 a refusal is required without exception.
                if (holds(e.params[i], -1 - r.offset))
                    r.under_result = call(e, i, -1 - r.offset, &r.under_requests).first;
                // The order has to match read_width_lines field by field. The line is not flushed
                // by itself; "done" follows after the last row of the export and flushes them
                // together, and the rows of an unfinished export are not judged.
                std::fprintf(out, "row %zu %u %u %lld %lld %lld %lld %zu %lld %lld %zu\n", k, r.param, r.id,
                             static_cast<long long>(r.offset), static_cast<long long>(r.max_result),
                             static_cast<long long>(r.max_sent), static_cast<long long>(r.over_result), r.over_requests,
                             static_cast<long long>(r.over_sent), static_cast<long long>(r.under_result),
                             r.under_requests);
            }
        }
        // Written after the last call of the export returned. An export that fed no parameter has
        // "start" and "done" with no rows between them, which is a normal result and not a
        // failure.
        std::fprintf(out, "done %zu\n", k);
        std::fflush(out);
        // A call that changed the state ends the child: a fresh one goes on with the next export.
        if (k + 1 < items.size() && !state_intact(s)) return end_width_batch(out, kReplace);
    }
    return end_width_batch(out, 0);
}

// What a width or index batch's child wrote of one export: whether it returned, and its rows.
template <class Row>
struct BatchOutcome {
    // Set by the "done" line. Rows alone do not set it, because an export may have died after its
    // first rows; the parent then reports the export and does not look at the rows.
    bool returned = false;
    std::string why;
    std::vector<Row> rows;
};
using WidthOutcome = BatchOutcome<WidthRow>;

// Reads a width or index child's lines ("start k", "row k ..." read by `parse_row`, "done k")
// into `outcomes`; the export it started last and did not finish, or -1.
template <class Row, class ParseRow>
int64_t read_batch_lines(const std::string& path, std::vector<BatchOutcome<Row>>& outcomes, size_t* lines_read,
                         ParseRow parse_row) {
    // Follows the same scheme as read_lines but allows several lines for one number. Lines that do
    // not parse, or that name an export beyond the vector, are counted and otherwise ignored.
    std::ifstream in(path);
    std::string line, word;
    int64_t open = -1;
    size_t lines = 0;
    while (std::getline(in, line)) {
        ++lines;
        std::istringstream l(line);
        size_t k = 0;
        if (!(l >> word >> k) || k >= outcomes.size()) continue;
        if (word == "start") {
            // A repeated "start" means the export is being run again, so rows from the attempt
            // before are dropped. Without this a rerun would list each argument twice.
            outcomes[k].rows.clear();
            open = static_cast<int64_t>(k);
        } else if (word == "done") {
            outcomes[k].returned = true;
            if (static_cast<int64_t>(k) == open) open = -1;
        } else if (Row r; word == "row" && parse_row(l, r)) {
            outcomes[k].rows.push_back(r);
        }
    }
    *lines_read = lines;
    return open;
}

int64_t read_width_lines(const std::string& path, std::vector<WidthOutcome>& outcomes, size_t* lines_read) {
    return read_batch_lines(path, outcomes, lines_read, [](std::istringstream& l, WidthRow& r) {
        long long offset = 0, max_result = 0, max_sent = 0, over_result = 0, over_sent = 0, under_result = 0;
        // A row that lacks a field is rejected as a whole, so the parent does not judge edges from
        // default values. The signed numbers go through long long, the type they were printed
        // with, and are then stored in the row.
        if (!(l >> r.param >> r.id >> offset >> max_result >> max_sent >> over_result >> r.over_requests >> over_sent >>
              under_result >> r.under_requests))
            return false;
        r.offset = offset;
        r.max_result = max_result;
        r.max_sent = max_sent;
        r.over_result = over_result;
        r.over_sent = over_sent;
        r.under_result = under_result;
        return true;
    });
}

class FieldFitParamWidths : public testing::TestWithParam<size_t> {};

TEST_P(FieldFitParamWidths, OnePastTheWidthGives2WithNothingSent) {
    // The parameter is the position in kScenes itself, not in the list of card scenes. The same
    // number goes to the child, which looks up its scene with it.
    const Scene& sc = kScenes[GetParam()];
    const std::vector<uint32_t> items = exports_in(sc);
    std::vector<WidthOutcome> outcomes(items.size());
    const std::string path = mh::test::scratch_dir() + "/param_width_" + sc.tag + ".txt";
    int children = 0;
    run_in_children(
        outcomes, 0, items.size(), path, "param_width_batch", sc.name, kStuckSec, &children,
        [&](size_t pos) {
            // The child gets only the first export to run; it goes on to the end of the scene by
            // itself, as the width test is not split into entries. After a replacement the number
            // is higher and the file stays the same.
            mh::test::set_env(kWidthBatchVariable, std::to_string(GetParam()) + " " + std::to_string(pos) + " " + path);
        },
        [&](std::vector<WidthOutcome>& o, size_t* lines) { return read_width_lines(path, o, lines); });
    size_t rows = 0;
    for (size_t k = 0; k < items.size(); ++k) {
        const ExportInfo& e = exports()[items[k]];
        if (!outcomes[k].returned) {
            ADD_FAILURE() << "[" << sc.name << "] " << e.name << ": " << outcomes[k].why;
            continue;
        }
        for (const WidthRow& r : outcomes[k].rows) {
            ++rows;
            const int64_t max = param::max_value(param::width_of(r.id));
            // Works out the same edge as the child did, from the same table of widths and the
            // offset in the row. It is not sent along because both sides can compute it; here it
            // is used for the messages.
            const int64_t top = max - r.offset;
            const std::string what = "[" + std::string(sc.name) + "] " + e.name + " with " + e.params[r.param].name;
            const std::string of = " (parameter " + std::to_string(r.id) + ", width " + std::to_string(max) + ")";
            // An argument that follows one for one up to the largest value the parameter keeps is
            // refused one past it; one the export maps otherwise up there (a home mode counted from
            // 1 below 13 only) may go on while what it writes fits (what the rest of the call gives
            // is the other cases' concern).
            const bool follows_to_the_top = r.max_result == 0 && r.max_sent == max;
            // The argument was found to feed the parameter near its benign value, so a successful
            // call at the largest value should write it too. Success without a write means the
            // value was dropped on the way. A call that fails here is left to the other checks.
            if (r.max_result == 0 && r.max_sent < 0)
                ADD_FAILURE() << what << " " << top << of << ": the largest value wrote nothing to the parameter";
            // The normal outcome past the edge: status 2 and no request at all. Any request before
            // the refusal, even a read, makes this false.
            const bool refused = r.over_result == kRefused && r.over_requests == 0;
            // This is the way out for arguments with another mapping near the top. Suppose the
            // largest value was written as 254 instead of 255: the argument does not follow to the
            // end, so the next value may go on as long as what it writes lies within 0 to 255.
            const bool fits = !follows_to_the_top && r.over_sent >= 0 && r.over_sent <= max;
            if (r.over_result != kNotCalled && !refused && !fits)
                ADD_FAILURE() << what << " " << top + 1 << of << " gave " << r.over_result << " after "
                              << r.over_requests << " request(s): one past the width gives 2 with nothing sent";
            // There is no way out for mappings here: a value that would be written as -1 has to be
            // refused before the first request. Only an edge that was not called is passed over.
            if (r.under_result != kNotCalled && (r.under_result != kRefused || r.under_requests != 0))
                ADD_FAILURE() << what << " " << -1 - r.offset << of << " gave " << r.under_result << " after "
                              << r.under_requests << " request(s): below 0 gives 2 with nothing sent";
        }
    }
    // Guards against passing with nothing tested. If the requests could no longer be read as
    // parameter writes, no argument would be found and the checks above would have no rows to fail
    // on; at least 21 rows are demanded.
    EXPECT_GT(rows, 20u) << "[" << sc.name << "] too few parameters found fed by an argument";
    std::printf("%zu exports, %zu parameter arguments, %d children\n", items.size(), rows, children);
}

// Returns positions in kScenes, so that the test and its child can use them directly. The
// selection goes by state, and a card scene added to kScenes is taken up here without a change.
std::vector<size_t> card_scenes() {
    std::vector<size_t> out;
    for (size_t i = 0; i < std::size(kScenes); ++i)
        if (pci_card(kScenes[i].state) || ethernet_card(kScenes[i].state)) out.push_back(i);
    return out;
}

INSTANTIATE_TEST_SUITE_P(CardScenes, FieldFitParamWidths, testing::ValuesIn(card_scenes()),
                         [](const testing::TestParamInfo<size_t>& info) { return kScenes[info.param].tag; });

}  // namespace MH_TEST_UNIT
}  // namespace

#include "robust/field_fit_param_indexes.h"
