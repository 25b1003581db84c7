// Opcodes and record layouts of the records a continuous list appends in pack mode
// (card_models/conti_pack.h): the list actions, settings and moves the card interface packs into
// the host buffer. Each record is the opcode, then its fields, as the row of its opcode lists them.
// The opcodes are named here and in pack_records.cpp only: everyone else builds a record
// through its named function (pack_records.h).
#pragma once

#include <cstdint>
#include <iterator>
#include <span>
#include <string_view>

namespace mh::cardcmd {

// The opcodes run from 256 to 323 with gaps at 276, 282, 310, 312 to 316 and 320. Look an opcode
// up in kPackRows instead of turning it into an index: 277 sits at index 20, not 21.
inline constexpr uint16_t kOpSetOverride = 256;
inline constexpr uint16_t kOpWaitInput = 257;
inline constexpr uint16_t kOpDelayOutbitToStart = 258;
inline constexpr uint16_t kOpDelayOutbitToStop = 259;
inline constexpr uint16_t kOpAheadOutbitToStop = 260;
inline constexpr uint16_t kOpAccurateOutbitUnit = 261;
inline constexpr uint16_t kOpWriteOutbit = 262;
inline constexpr uint16_t kOpClearIoAction = 263;
inline constexpr uint16_t kOpSetPauseOutput = 264;
inline constexpr uint16_t kOpDelay = 265;
inline constexpr uint16_t kOpReverseOutbit = 266;
inline constexpr uint16_t kOpDelayOutbit = 267;
// Records that carry an axis list have the kPack prefix, but so does 287, whose size is fixed.
// Take a record's size from the fields of its row, not from the prefix.
inline constexpr uint16_t kPackLineUnit = 268;
inline constexpr uint16_t kPackArcCenterUnit = 269;
inline constexpr uint16_t kPackArcRadiusUnit = 270;
inline constexpr uint16_t kPackArc3PointsUnit = 271;
inline constexpr uint16_t kOpPmoveUnit = 272;
inline constexpr uint16_t kOpSetPwmOutput = 273;
inline constexpr uint16_t kOpSetPwmFollowSpeed = 274;
// 275 and 277 have the same fields as the outbit records 258 and 260 and differ from them in the
// flush rule. The plain PWM write, 278, keeps the default rule.
inline constexpr uint16_t kOpDelayPwmToStart = 275;
inline constexpr uint16_t kOpAheadPwmToStop = 277;
inline constexpr uint16_t kOpWritePwm = 278;
inline constexpr uint16_t kOpSetDaOutput = 279;
inline constexpr uint16_t kOpSetDaEnable = 280;
inline constexpr uint16_t kOpSetDaFollowSpeed = 281;
inline constexpr uint16_t kOpSetDaAction = 283;
inline constexpr uint16_t kOpGearUnit = 284;
inline constexpr uint16_t kOpSetEncoderDaFollowEnable = 285;
inline constexpr uint16_t kPackGantryMove = 286;
inline constexpr uint16_t kPackGantryProtect = 287;
inline constexpr uint16_t kOpVmoveUnit = 288;
inline constexpr uint16_t kOpVmoveStop = 289;
// 290, 291 and 292 use the field lists of 258, 259 and 260. Only the opcode tells the two groups
// apart, so a mixed-up opcode still gives a well-formed record.
inline constexpr uint16_t kOpDelayOutbitToStartPath = 290;
inline constexpr uint16_t kOpDelayOutbitToStopPath = 291;
inline constexpr uint16_t kOpAheadOutbitToStopPath = 292;
inline constexpr uint16_t kPackLineSectionUnit = 293;
inline constexpr uint16_t kPackArcCenterSectionUnit = 294;
inline constexpr uint16_t kPackArcRadiusSectionUnit = 295;
inline constexpr uint16_t kPackArc3PointsSectionUnit = 296;
inline constexpr uint16_t kOpWaitNodeInputDelayToStart = 297;
inline constexpr uint16_t kOpWaitNodeInputAheadToStop = 298;
inline constexpr uint16_t kOpDelayNodeOutbitToStart = 299;
inline constexpr uint16_t kOpDelayNodeOutbitToStop = 300;
inline constexpr uint16_t kOpAheadNodeOutbitToStop = 301;
inline constexpr uint16_t kOpWriteNodeOutbit = 302;
inline constexpr uint16_t kOpClearNodeIoAction = 303;
inline constexpr uint16_t kOpSetWaitMode = 304;
inline constexpr uint16_t kOpSetClearMarkMode = 305;
inline constexpr uint16_t kOpClearCurrentMark = 306;
// The circles reuse the arc lists: 307 is laid out like 269, and 308 like 271.
inline constexpr uint16_t kPackCircleCenterUnit = 307;
inline constexpr uint16_t kPackCircle3PointUnit = 308;
inline constexpr uint16_t kOpSetLookaheadPathError = 309;
inline constexpr uint16_t kOpSetProfileUnit = 311;
inline constexpr uint16_t kOpVectorProfileUnit = 317;
inline constexpr uint16_t kOpVectorSProfile = 318;
inline constexpr uint16_t kOpVectorProfileExtern = 319;
inline constexpr uint16_t kOpSetNodeDaEnable = 321;
inline constexpr uint16_t kOpSetNodeDaOutput = 322;
inline constexpr uint16_t kOpPmoveExternUnit = 323;

// The fields of a record after its opcode.
enum class PackField : uint8_t {
    // Wider arguments lose their upper bits: 65537 is stored as 1, and -1 as 65535.
    kU16,      // an integer argument, low 16 bits
    kI32,      // marks, masks, states, circle counts
    kF64,      // every real value
    // Stands directly before kAxes in each list that has axes, because the lengths of kAxes and
    // kPerAxis both depend on n.
    kCount,    // the axis count n (u16)
    kAxes,     // n axis numbers (u16)
    // Can occur twice in one list; each occurrence is its own block of n values, 24 bytes for
    // three axes.
    kPerAxis,  // n f64
};

// When a record goes to a buffer that already holds `fill` bytes: most flush first only when it
// would not fit; the timed PWM records flush above a fill of 992 and the three-point section arc
// when fill + 18 n passes 978, even where they would fit.
enum class PackFlush : uint8_t { kWhenFull, kPwmTimed, kPointsSection };

// Ties an opcode to its layout and flush rule. The span does not own its fields, so it must point
// to a list that outlives the row, as the namespace-scope arrays below do.
struct PackRow {
    uint16_t opcode;
    std::string_view name;  // the packer's name
    std::span<const PackField> fields;
    // The default lets a row leave this out; only 275, 277 and 296 set another rule.
    PackFlush flush = PackFlush::kWhenFull;
};

// The field lists of the rows, several shared by more than one opcode, and the rows.
namespace pack_fields {
using F = PackField;

inline constexpr F kCrd[] = {F::kU16};
inline constexpr F kCrdU16[] = {F::kU16, F::kU16};
inline constexpr F kCrdF64[] = {F::kU16, F::kF64};
// Six rows share this list, and two of them are timed PWM records. The flush rule therefore
// belongs to the row and can't be derived from the fields. The widths add up to 3 * 2 + 8 + 2 + 8
// = 24 bytes after the opcode.
inline constexpr F kBitOnDelayModeRev[] = {F::kU16, F::kU16, F::kU16, F::kF64, F::kU16, F::kF64};
inline constexpr F kBitOnTimeRev[] = {F::kU16, F::kU16, F::kU16, F::kF64, F::kF64};
// Serves two outbit records and the PWM write, so a change here reshapes 262, 267 and 278
// together.
inline constexpr F kBitOnRev[] = {F::kU16, F::kU16, F::kU16, F::kF64};
// Has the same types in the same order as kAccurateOutbit, but is a separate list: an edit here
// touches the node records 297, 298, 299 and 301 and leaves 261 alone.
inline constexpr F kNodeBitOnValueModeF64[] = {F::kU16, F::kU16, F::kU16, F::kU16, F::kF64, F::kU16, F::kF64};
inline constexpr F kProfile[] = {F::kU16, F::kF64, F::kF64, F::kF64, F::kF64, F::kF64};
// Two per-axis blocks follow the axis numbers, so the fields take 16 + 18n bytes: 52 for two axes,
// 70 for three.
inline constexpr F kCentreArc[] = {F::kU16, F::kCount, F::kAxes, F::kPerAxis, F::kPerAxis,
                                   F::kU16, F::kI32,   F::kU16,  F::kI32};
// Lacks the kU16 that kCentreArc has before its first kI32, which makes it two bytes shorter for
// the same n.
inline constexpr F kPointsArc[] = {F::kU16, F::kCount, F::kAxes, F::kPerAxis, F::kPerAxis, F::kI32, F::kU16, F::kI32};
inline constexpr F kSection[] = {F::kF64, F::kU16, F::kU16, F::kU16, F::kF64, F::kF64, F::kU16, F::kI32};

inline constexpr F kWaitInput[] = {F::kU16, F::kU16, F::kU16, F::kF64, F::kI32};
inline constexpr F kAccurateOutbit[] = {F::kU16, F::kU16, F::kU16, F::kU16, F::kF64, F::kU16, F::kF64};
inline constexpr F kCrdI32[] = {F::kU16, F::kI32};
inline constexpr F kPauseOutput[] = {F::kU16, F::kU16, F::kI32, F::kI32};
inline constexpr F kDelay[] = {F::kU16, F::kF64, F::kI32};
inline constexpr F kReverse[] = {F::kU16, F::kU16, F::kF64};
// Takes 10 + 10n bytes after the opcode; with three axes that is 2 + 2 + 6 + 24 + 2 + 4 = 40.
inline constexpr F kLine[] = {F::kU16, F::kCount, F::kAxes, F::kPerAxis, F::kU16, F::kI32};
// A single kF64 stands where kCentreArc has its second per-axis block, so the size grows by 10
// bytes per axis instead of 18.
inline constexpr F kRadiusArc[] = {F::kU16, F::kCount, F::kAxes, F::kPerAxis, F::kF64,
                                   F::kU16, F::kI32,   F::kU16,  F::kI32};
inline constexpr F kPmove[] = {F::kU16, F::kU16, F::kF64, F::kU16, F::kU16, F::kI32};
inline constexpr F kPwmOutput[] = {F::kU16, F::kU16, F::kF64, F::kF64};
inline constexpr F kPwmFollow[] = {F::kU16, F::kU16, F::kU16, F::kF64, F::kF64, F::kF64};
inline constexpr F kDaOutput[] = {F::kU16, F::kU16, F::kF64};
inline constexpr F kDaEnable[] = {F::kU16, F::kU16, F::kU16, F::kI32};
inline constexpr F kDaFollow[] = {F::kU16, F::kU16, F::kF64, F::kF64, F::kF64, F::kF64, F::kF64, F::kF64};
inline constexpr F kDaAction[] = {F::kU16, F::kU16, F::kU16, F::kF64};
inline constexpr F kGear[] = {F::kU16, F::kU16, F::kF64, F::kU16, F::kI32};
inline constexpr F kThreeU16[] = {F::kU16, F::kU16, F::kU16};
// The count comes third here, not second as in the line and arc lists, and no per-axis values
// follow the axis numbers. Code that finds n must walk the fields and not assume a fixed offset.
inline constexpr F kGantry[] = {F::kU16, F::kU16, F::kCount, F::kAxes, F::kU16};
inline constexpr F kGantryProtect[] = {F::kU16, F::kU16, F::kF64, F::kF64, F::kU16};
inline constexpr F kVmove[] = {F::kU16, F::kU16, F::kF64, F::kF64, F::kU16, F::kI32};
inline constexpr F kVmoveStop[] = {F::kU16, F::kU16, F::kF64, F::kI32};
// The part after the per-axis block has a fixed 36 bytes, which gives 40 + 10n in all.
inline constexpr F kLineSection[] = {F::kU16, F::kCount, F::kAxes, F::kPerAxis, F::kF64, F::kU16,
                                     F::kU16, F::kU16,   F::kF64,  F::kF64,     F::kU16, F::kI32};
// The fields take 44 + 18n bytes, so two axes need 80.
inline constexpr F kCentreArcSection[] = {F::kU16, F::kCount, F::kAxes, F::kPerAxis, F::kPerAxis,
                                          F::kU16, F::kU16,   F::kF64,  F::kU16,     F::kU16,
                                          F::kU16, F::kF64,   F::kF64,  F::kU16,     F::kI32};
inline constexpr F kRadiusArcSection[] = {F::kU16, F::kCount, F::kAxes, F::kPerAxis, F::kF64, F::kU16, F::kU16, F::kF64,
                                          F::kU16, F::kU16,   F::kU16,  F::kF64,     F::kF64, F::kU16, F::kI32};
// The 18n in the flush rule of this record comes from the axis numbers, 2n, and the two per-axis
// blocks, 8n each. With three axes that is 54, so the buffer is flushed first once its fill is
// above 924.
inline constexpr F kPointsArcSection[] = {F::kU16, F::kCount, F::kAxes, F::kPerAxis, F::kPerAxis, F::kU16, F::kF64,
                                          F::kU16, F::kU16,   F::kU16,  F::kF64,     F::kF64,     F::kU16, F::kI32};
// This is kBitOnTimeRev with one more leading kU16. kNodeRev extends kBitOnRev in the same way,
// and kNodeMask extends kCrdI32.
inline constexpr F kNodeTimeRev[] = {F::kU16, F::kU16, F::kU16, F::kU16, F::kF64, F::kF64};
inline constexpr F kNodeRev[] = {F::kU16, F::kU16, F::kU16, F::kU16, F::kF64};
inline constexpr F kNodeMask[] = {F::kU16, F::kU16, F::kI32};
inline constexpr F kSProfile[] = {F::kU16, F::kU16, F::kF64};
inline constexpr F kProfileExtern[] = {F::kU16, F::kF64, F::kF64, F::kF64, F::kF64, F::kF64, F::kF64, F::kF64};
// Ends in a kU16 where kDaEnable ends in a kI32, so the two enable records can't share a list.
inline constexpr F kNodeDaEnable[] = {F::kU16, F::kU16, F::kU16, F::kU16};
inline constexpr F kNodeDaOutput[] = {F::kU16, F::kU16, F::kU16, F::kF64};
// Follows the argument order of Conti_PmoveExternUnit, with the modes and the mark last. The
// packet of command 923 puts them before the real values, so the two layouts are not
// interchangeable.
inline constexpr F kPmoveExtern[] = {F::kU16, F::kU16, F::kF64, F::kF64, F::kF64, F::kF64,
                                     F::kF64, F::kF64, F::kU16, F::kU16, F::kI32};

// Every opcode row; an opcode absent from it is not used.
inline constexpr PackRow kPackRows[] = {
    {kOpSetOverride, "conti_pack_set_override", kCrdF64},
    {kOpWaitInput, "conti_pack_wait_input", kWaitInput},
    {kOpDelayOutbitToStart, "conti_pack_delay_outbit_to_start", kBitOnDelayModeRev},
    {kOpDelayOutbitToStop, "conti_pack_delay_outbit_to_stop", kBitOnTimeRev},
    {kOpAheadOutbitToStop, "conti_pack_ahead_outbit_to_stop", kBitOnDelayModeRev},
    {kOpAccurateOutbitUnit, "conti_pack_accurate_outbit_unit", kAccurateOutbit},
    {kOpWriteOutbit, "conti_pack_write_outbit", kBitOnRev},
    {kOpClearIoAction, "conti_pack_clear_io_action", kCrdI32},
    {kOpSetPauseOutput, "conti_pack_set_pause_output", kPauseOutput},
    {kOpDelay, "conti_pack_delay", kDelay},
    {kOpReverseOutbit, "conti_pack_reverse_outbit", kReverse},
    {kOpDelayOutbit, "conti_pack_delay_outbit", kBitOnRev},
    {kPackLineUnit, "conti_pack_line_unit", kLine},
    {kPackArcCenterUnit, "conti_pack_arc_move_center_unit", kCentreArc},
    {kPackArcRadiusUnit, "conti_pack_arc_move_radius_unit", kRadiusArc},
    {kPackArc3PointsUnit, "conti_pack_arc_move_3points_unit", kPointsArc},
    {kOpPmoveUnit, "conti_pack_pmove_unit", kPmove},
    {kOpSetPwmOutput, "conti_pack_set_pwm_output", kPwmOutput},
    {kOpSetPwmFollowSpeed, "conti_pack_set_pwm_follow_speed", kPwmFollow},
    {kOpDelayPwmToStart, "conti_pack_delay_pwm_to_start", kBitOnDelayModeRev, PackFlush::kPwmTimed},
    {kOpAheadPwmToStop, "conti_pack_ahead_pwm_to_stop", kBitOnDelayModeRev, PackFlush::kPwmTimed},
    {kOpWritePwm, "conti_pack_write_pwm", kBitOnRev},
    {kOpSetDaOutput, "conti_pack_set_da_output", kDaOutput},
    {kOpSetDaEnable, "conti_pack_set_da_enable", kDaEnable},
    {kOpSetDaFollowSpeed, "conti_pack_set_da_follow_speed", kDaFollow},
    {kOpSetDaAction, "conti_pack_set_da_action", kDaAction},
    {kOpGearUnit, "conti_pack_gear_unit", kGear},
    {kOpSetEncoderDaFollowEnable, "conti_pack_set_encoder_da_follow_enable", kThreeU16},
    {kPackGantryMove, "conti_pack_gantry_move", kGantry},
    {kPackGantryProtect, "conti_pack_set_gantry_error_protect_unit", kGantryProtect},
    {kOpVmoveUnit, "conti_pack_vmove_unit", kVmove},
    {kOpVmoveStop, "conti_pack_vmove_stop", kVmoveStop},
    {kOpDelayOutbitToStartPath, "conti_pack_delay_outbit_to_start_path", kBitOnDelayModeRev},
    {kOpDelayOutbitToStopPath, "conti_pack_delay_outbit_to_stop_path", kBitOnTimeRev},
    {kOpAheadOutbitToStopPath, "conti_pack_ahead_outbit_to_stop_path", kBitOnDelayModeRev},
    {kPackLineSectionUnit, "conti_pack_line_section_unit", kLineSection},
    {kPackArcCenterSectionUnit, "conti_pack_arc_move_center_section_unit", kCentreArcSection},
    {kPackArcRadiusSectionUnit, "conti_pack_arc_move_radius_section_unit", kRadiusArcSection},
    {kPackArc3PointsSectionUnit, "conti_pack_arc_move_3points_section_unit", kPointsArcSection,
     PackFlush::kPointsSection},
    {kOpWaitNodeInputDelayToStart, "conti_pack_wait_node_input_delay_to_start", kNodeBitOnValueModeF64},
    {kOpWaitNodeInputAheadToStop, "conti_pack_wait_node_input_ahead_to_stop", kNodeBitOnValueModeF64},
    {kOpDelayNodeOutbitToStart, "conti_pack_delay_node_outbit_to_start", kNodeBitOnValueModeF64},
    {kOpDelayNodeOutbitToStop, "conti_pack_delay_node_outbit_to_stop", kNodeTimeRev},
    {kOpAheadNodeOutbitToStop, "conti_pack_ahead_node_outbit_to_stop", kNodeBitOnValueModeF64},
    {kOpWriteNodeOutbit, "conti_pack_write_node_outbit", kNodeRev},
    {kOpClearNodeIoAction, "conti_pack_clear_node_io_action", kNodeMask},
    {kOpSetWaitMode, "conti_pack_set_wait_mode", kCrdU16},
    {kOpSetClearMarkMode, "conti_pack_set_clear_current_mark_mode", kCrdU16},
    {kOpClearCurrentMark, "conti_pack_clear_current_mark", kCrd},
    {kPackCircleCenterUnit, "conti_pack_circle_move_center_unit", kCentreArc},
    {kPackCircle3PointUnit, "conti_pack_circle_move_3point_unit", kPointsArc},
    {kOpSetLookaheadPathError, "conti_pack_set_lookahead_path_error", kCrdF64},
    {kOpSetProfileUnit, "conti_pack_set_profile_unit", kProfile},
    {kOpVectorProfileUnit, "conti_pack_set_vector_profile_unit", kProfile},
    {kOpVectorSProfile, "conti_pack_set_vector_s_profile", kSProfile},
    {kOpVectorProfileExtern, "conti_pack_set_vector_profile_extern", kProfileExtern},
    {kOpSetNodeDaEnable, "conti_pack_set_node_da_enable", kNodeDaEnable},
    {kOpSetNodeDaOutput, "conti_pack_set_node_da_output", kNodeDaOutput},
    {kOpPmoveExternUnit, "conti_pack_pmove_extern_unit", kPmoveExtern},
};
// Stops the build when a row is added or dropped without updating the count. It does not notice a
// repeated opcode or a row with the wrong field list, so check those by hand.
static_assert(std::size(kPackRows) == 59);

}  // namespace pack_fields

using pack_fields::kPackRows;

}  // namespace mh::cardcmd
