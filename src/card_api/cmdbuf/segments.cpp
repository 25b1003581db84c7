// The segments of a multi-segment list that are fixed fillings of one command-buffer entry: moves
// of one or two axes (plain or with a soft-landing second stage), raising and lowering segments,
// segments released by an input or by axes passing positions, output actions, waits and delays.
// One table says how each export fills the entry; the exports gather the caller's values.
#include <algorithm>
#include <cstdint>

#include "card_api/cmdbuf/cmd_buf_calls.h"
#include "card_api/export_prelude.h"
#include "platform/numeric.h"

using mh::cardapi::kCallersMode;

namespace mh::cardapi {
namespace {

using cardcmd::CmdBufEntry;
using cardcmd::kBufEntryAxes;
using cardcmd::kBufEntryInputs;
using cardcmd::kBufEntryTriggerAxes;

// Translates the table's trigger filling to the number the entry carries. The switch has no
// default on purpose of use: a compiler that warns about unhandled enumerators will then point
// here when a new TrigFill is added.
uint16_t trig_kind_of(TrigFill t) {
    switch (t) {
        case TrigFill::kNone: return cardcmd::kBufTrigNone;
        case TrigFill::kOneInput: return cardcmd::kBufTrigOneInput;
        case TrigFill::kInputsAndPosition: return cardcmd::kBufTrigInputsAndPosition;
        case TrigFill::kPositions: return cardcmd::kBufTrigPositions;
        case TrigFill::kCommandedAxes: return cardcmd::kBufTrigCommandedAxes;
        case TrigFill::kMultiPosition: return cardcmd::kBufTrigMultiPosition;
        case TrigFill::kLowering: return cardcmd::kBufTrigLowering;
    }
    // Reached just by a value outside the named fillings; it is answered as no trigger.
    return cardcmd::kBufTrigNone;
}

// The entry's axis part, two slots.
struct AxisPart {
    // Each array starts at zero, so with one axis the second slot goes out as zeros. add_segment
    // lends pointers to these arrays to the entry, so the part must live until the command has
    // been sent.
    uint16_t axes[kBufEntryAxes] = {};
    // The target position of the axis, or the torque when the filling is kTorque.
    double target[kBufEntryAxes] = {};
    // This slot has two uses: the second stage's position for kTwoStage, and the position limit
    // for kTorque. A plain filling leaves it at zero.
    double soft_pos[kBufEntryAxes] = {};
    double soft_vel[kBufEntryAxes] = {};
    double soft_endvel[kBufEntryAxes] = {};
    double safe_pos[kBufEntryAxes] = {};
    // Tells whether soft_pos counts: 1 for a two-stage move, the caller's own flag for a torque
    // move, 0 for a plain one.
    uint16_t flag[kBufEntryAxes] = {};
    // Set to 1 for plain and two-stage moves; a torque move puts the caller's position mode here.
    uint16_t pos_mode[kBufEntryAxes] = {};
};

// Fills the axis part; false when an array the filling needs is missing.
bool fill_axes(AxisFill fill, const Segment& s, AxisPart& p) {
    // No axes means no arrays are needed, so null pointers are fine and the part stays all zeros.
    // The count of 0 still goes into the entry, and it is for the entry's writer to accept or
    // refuse it.
    if (s.axis_num == 0) return true;
    if (s.axes == nullptr || s.target == nullptr) return false;
    const bool soft = fill == AxisFill::kTwoStage;
    // A second stage needs its position, speed and end speed together; one missing array refuses
    // the whole segment before anything is copied.
    if (soft && (s.soft_pos == nullptr || s.soft_vel == nullptr || s.soft_endvel == nullptr)) return false;
    // For a torque move soft_pos carries the position limit, so it is required even when the
    // caller's flag says the limit is not in use. The other two soft-landing arrays are not
    // needed.
    if (fill == AxisFill::kTorque && s.soft_pos == nullptr) return false;
    // The loop writes into fixed slots and has no limit of its own. It relies on segment_fits
    // having passed, so call that first in any new use.
    for (uint32_t i = 0; i < s.axis_num; ++i) {
        p.axes[i] = s.axes[i];
        p.target[i] = s.target[i];
        // The safe position is optional here and becomes 0.0 when not given. An export that must
        // have one for each axis has to check it before, as
        // kar_m_add_mutiposTrig_mutidown_seg_data does.
        p.safe_pos[i] = s.safe_pos != nullptr ? s.safe_pos[i] : 0.0;
        // The default for position moves; the torque branch below overwrites it, so this line must
        // stay ahead of that branch.
        p.pos_mode[i] = 1;
        if (soft) {
            p.flag[i] = 1;
            p.soft_pos[i] = s.soft_pos[i];
            p.soft_vel[i] = s.soft_vel[i];
            p.soft_endvel[i] = s.soft_endvel[i];
        } else if (fill == AxisFill::kTorque) {
            p.soft_pos[i] = s.soft_pos[i];
            p.flag[i] = s.torque_flag;
            p.pos_mode[i] = s.torque_pos_mode;
        }
    }
    return true;
}

// Every count within what one entry holds: only then are the caller's arrays read.
bool segment_fits(const Segment& s) {
    // The limits themselves are allowed: two moving axes fit, three do not. The three counts are
    // tested together whatever the segment's kind, so one oversized count refuses the segment even
    // if its row would not use that part.
    return s.axis_num <= kBufEntryAxes && s.trig_axis_num <= kBufEntryTriggerAxes && s.in_num <= kBufEntryInputs;
}

// Zeros for the trigger arrays a filling does not use: the entry checks every trigger array
// whenever a trigger is set, and reads none beyond its count.
constexpr uint16_t kNoWords[kBufEntryInputs] = {};
// With commanded axes the count is not 0, so these zeros stand for up to kBufEntryTriggerAxes
// positions and need that length. kNoWords serves the trigger axes' types and modes in the same
// way as well as the inputs, so it has to be long enough for either use.
constexpr double kNoValues[kBufEntryTriggerAxes] = {};

}  // namespace

// The one way from an export to the card for the segments here. The counts are checked first, then
// the axis arrays are copied, then the entry is put together from the row's fixed choices and the
// caller's values, and last it is sent. An oversized count and a missing axis array both give 18
// with nothing sent.
uint16_t add_segment(CardContext& c, const SegmentRow& row, const Segment& s) {
    // Must come first: fill_axes writes into two slots and trusts the count.
    if (!segment_fits(s)) return kTooManyItems;
    // The entry below holds pointers into this part, so it is declared out here and not inside the
    // block that uses it; otherwise the pointers would dangle by the time CmdBuf_AddCmd reads
    // them.
    AxisPart part;
    // A row without an axis part skips the filling altogether, so outputs, waits and delays may
    // come with null axis pointers.
    if (row.axes != AxisFill::kNone && !fill_axes(row.axes, s, part)) return kTooManyItems;
    CmdBufEntry e;
    e.group = s.group;
    e.mark = s.mark;
    e.kind = row.cmd_type;
    // The caller's mode as given (the entry's writer checks it), else the row's own.
    e.process_mode = row.process_mode == kCallersMode ? s.process_mode : mh::wire::low_bits<16>(row.process_mode);
    // Left out for outputs, waits and delays, whose entries keep the defaults of CmdBufEntry in
    // these fields. When it applies, the entry gets the copies and not the caller's arrays, so the
    // slots past the caller's count are readable zeros.
    if (row.axes != AxisFill::kNone) {
        e.axis_num = s.axis_num;
        e.axis_list = part.axes;
        e.target_pos = part.target;
        e.softland_pos = part.soft_pos;
        e.softland_flag = part.flag;
        e.softland_vel = part.soft_vel;
        e.softland_endvel = part.soft_endvel;
        e.pos_mode = part.pos_mode;
        e.safe_pos = part.safe_pos;
    }
    e.trig_kind = trig_kind_of(row.trigger);
    // Example: a move released by one input has a trigger but no trigger axes. Its axis list,
    // positions, types and modes then point to zeros with a count of 0, while the input list and
    // state point to the caller's values with a count of 1.
    if (row.trigger != TrigFill::kNone) {
        // Arrays of a part with no entries, and the values of commanded axes, are zeros.
        const bool commanded = row.trigger == TrigFill::kCommandedAxes;
        const bool no_axes = s.trig_axis_num == 0;
        // Commanded axes have a list but no positions, types or modes, and their exports pass null
        // for those three. Zeros replace them, or the entry's check of its trigger arrays would
        // refuse the segment.
        const bool no_values = no_axes || commanded;
        e.trig_axis_num = s.trig_axis_num;
        // Where there are entries, the caller's pointer goes on unchecked: a missing trigger array
        // is left for the entry's own check to find. This differs from the axis arrays, which
        // fill_axes checks because it reads them itself.
        e.trig_axis_list = no_axes ? kNoWords : s.trig_axes;
        e.trig_pos = no_values ? kNoValues : s.trig_pos;
        e.trig_pos_type = no_values ? kNoWords : s.trig_pos_type;
        e.trig_mode = no_values ? kNoWords : s.trig_mode;
        const bool no_inputs = s.in_num == 0;
        e.trig_in_num = s.in_num;
        e.trig_in_list = no_inputs ? kNoWords : s.in_list;
        e.trig_in_state = no_inputs ? kNoWords : s.in_state;
    }
    // Set for every kind of segment, without asking the row. A move leaves them at the defaults of
    // Segment; an output uses the first two, a wait all three, a delay just the time.
    e.bitno = s.bitno;
    e.on_off = s.on_off;
    e.time_value = s.time_value;
    return cardcmd::CmdBuf_AddCmd(&c, e);
}

// Writes one line for each moving axis, trigger axis and input of a segment. The names structure
// decides which groups are printed, so that an export lists just what its summary line has not
// shown already. Callers ask log_rule_standard before they come here; this function does not look
// at the status.
void log_segment_items(const char* name, uint16_t CardNo, const Segment& s, const SegmentLogNames& n) {
    // A segment with more items than an entry holds was refused (18) before its arrays were
    // read, and its log reads none either: the caller's arrays may hold fewer than the count.
    if (!segment_fits(s)) return;
    const uint32_t axis_num = s.axis_num;
    const uint32_t trig_axis_num = s.trig_axis_num;
    const uint32_t in_num = s.in_num;
    // The pointer is both switch and label: null means no axis lines, and otherwise it is the
    // parameter name to print, since some exports say axis_list and others axisList.
    if (n.axis_list != nullptr) {
        for (uint32_t i = 0; i < axis_num; ++i) {
            if (n.two_stage) {
                KAR_LOG_ITEM_IF(true,
                                "%s:i:%d,%s[i]:%d,Target_pos[i]:%f,softland_pos[i]:%f,softland_vel[i]:%f,"
                                "softland_endvel[i]:%f",
                                name, static_cast<int>(i), n.axis_list, log_elem(s.axes, i), log_elem(s.target, i),
                                log_elem(s.soft_pos, i), log_elem(s.soft_vel, i), log_elem(s.soft_endvel, i));
            } else {
                KAR_LOG_ITEM_IF(true, "%s:i:%d,%s[i]:%d,Target_pos[i]:%f", name, static_cast<int>(i), n.axis_list,
                                log_elem(s.axes, i), log_elem(s.target, i));
            }
        }
    }
    // With neither a label for the modes nor commanded set, the condition is false at i = 0 and
    // nothing is printed. Exports with a single trigger axis rely on this, as their summary line
    // shows it.
    for (uint32_t i = 0; i < trig_axis_num && (n.trig_mode != nullptr || n.commanded); ++i) {
        // The commanded exports have no positions, types or modes, so the axis number is the whole
        // item.
        if (n.commanded) {
            KAR_LOG_ITEM_IF(true, "%s:i:%d,trigAxisList[i]:%d", name, static_cast<int>(i), log_elem(s.trig_axes, i));
        } else {
            KAR_LOG_ITEM_IF(true, "%s:i:%d,trigAxisList[i]:%d,trigPos[i]:%f,trigPosType[i]:%d,%s[i]:%d", name,
                            static_cast<int>(i), log_elem(s.trig_axes, i), log_elem(s.trig_pos, i),
                            log_elem(s.trig_pos_type, i), n.trig_mode, log_elem(s.trig_mode, i));
        }
    }
    for (uint32_t i = 0; i < in_num && n.inputs; ++i)
        KAR_LOG_ITEM_IF(true, "%s:i:%d,trigINList[i]:%d,trigINstate[i]:%d", name, static_cast<int>(i),
                        log_elem(s.in_list, i), log_elem(s.in_state, i));
}

}  // namespace mh::cardapi

namespace {

using mh::cardapi::AxisFill;
using mh::cardapi::Segment;
using mh::cardapi::SegmentLogNames;
using mh::cardapi::SegmentRow;
using mh::cardapi::TrigFill;

// ---- how each export fills the entry: (cmd_type, process_mode, axis part, trigger part) ----
constexpr uint8_t kMoveKind = cardcmd::kBufKindMove;
// The short names below exist to keep the table readable. A row's first value is the command kind,
// and several rows share one kind and differ just in mode, axis part or trigger.
constexpr uint8_t kOutbitKind = cardcmd::kBufKindOutbit;
constexpr uint8_t kWaitKind = cardcmd::kBufKindWaitInput;
constexpr uint8_t kDelayKind = cardcmd::kBufKindDelay;
constexpr uint8_t kTorqueKind = cardcmd::kBufKindTorqueMove;
constexpr SegmentRow kMove{kMoveKind, kCallersMode, AxisFill::kPlain, TrigFill::kNone};
constexpr SegmentRow kMoveTwoStage{kMoveKind, kCallersMode, AxisFill::kTwoStage, TrigFill::kNone};
// The mode is fixed at 0 here, so the process_mode in the Segment is ignored. The 0 that the
// raising exports pass to moves() is a filler.
constexpr SegmentRow kUp{kMoveKind, 0, AxisFill::kPlain, TrigFill::kNone};
constexpr SegmentRow kUpTwoStage{kMoveKind, 0, AxisFill::kTwoStage, TrigFill::kNone};
constexpr SegmentRow kInputMove{kMoveKind, kCallersMode, AxisFill::kPlain, TrigFill::kOneInput};
constexpr SegmentRow kInputPosMove{kMoveKind, kCallersMode, AxisFill::kPlain, TrigFill::kInputsAndPosition};
constexpr SegmentRow kInputPosMoveTwoStage{kMoveKind, kCallersMode, AxisFill::kTwoStage, TrigFill::kInputsAndPosition};
constexpr SegmentRow kPosMove{kMoveKind, kCallersMode, AxisFill::kPlain, TrigFill::kPositions};
constexpr SegmentRow kPosMoveTwoStage{kMoveKind, kCallersMode, AxisFill::kTwoStage, TrigFill::kPositions};
// The one row with the torque kind and the torque axis part. The two belong together, because that
// part gives the soft-landing slots another meaning.
constexpr SegmentRow kTorqueMove{kTorqueKind, 0, AxisFill::kTorque, TrigFill::kPositions};
// The lowering rows fix the mode at 1. Their exports pass 0 to moves(), but the row wins, so the
// entry goes out with 1. To change the mode of a lowering segment, change it here and not in the
// export.
constexpr SegmentRow kDown{kMoveKind, 1, AxisFill::kPlain, TrigFill::kLowering};
constexpr SegmentRow kDownTwoStage{kMoveKind, 1, AxisFill::kTwoStage, TrigFill::kLowering};
// Same move as kDown, but released by the listed axes' commands, so add_segment sends zeros for
// positions, types and modes.
constexpr SegmentRow kDownOnCommand{kMoveKind, 1, AxisFill::kPlain, TrigFill::kCommandedAxes};
constexpr SegmentRow kDownOnCommandTwoStage{kMoveKind, 1, AxisFill::kTwoStage, TrigFill::kCommandedAxes};
// The one row with the multi-position trigger. The mutiposTrig moves and outputs use the
// kPositions trigger with several axes instead, so the word in an export's name does not tell
// which trigger kind is sent.
constexpr SegmentRow kMultiPosDown{kMoveKind, kCallersMode, AxisFill::kPlain, TrigFill::kMultiPosition};
constexpr SegmentRow kPosOutbit{kOutbitKind, 0, AxisFill::kNone, TrigFill::kPositions};
// Differs from kPosOutbit just in taking the caller's mode; the trigger is the same, with as many
// axes as the caller gives.
constexpr SegmentRow kMultiPosOutbit{kOutbitKind, kCallersMode, AxisFill::kNone, TrigFill::kPositions};
constexpr SegmentRow kOutbit{kOutbitKind, 0, AxisFill::kNone, TrigFill::kNone};
// Waits and delays have neither axes nor a trigger. The fixed 1 goes out as their mode, whatever
// the Segment holds.
constexpr SegmentRow kWaitInput{kWaitKind, 1, AxisFill::kNone, TrigFill::kNone};
constexpr SegmentRow kDelayTime{kDelayKind, 1, AxisFill::kNone, TrigFill::kNone};

// A segment of `n` axes (single-value forms pass one-entry arrays).
Segment moves(uint16_t group, int32_t mark, uint16_t process_mode, uint16_t n, const uint16_t* axes,
              const double* target) {
    // The Segment owns nothing: it keeps the pointers it is given, so the arrays must outlive both
    // add_segment and the item log. Fields not set here stay at their defaults until one of the
    // helpers below adds a soft landing, trigger axes or inputs.
    Segment s;
    s.group = group;
    s.mark = mark;
    s.process_mode = process_mode;
    s.axis_num = n;
    s.axes = axes;
    s.target = target;
    return s;
}
// Changes s itself and returns it, so the call can stand inside the add_segment call. The export's
// own s is then complete for the item log that follows. The reference parameter also means s must
// be a named variable, not the result of moves() directly.
Segment& soft_landing(Segment& s, const double* pos, const double* vel, const double* endvel) {
    s.soft_pos = pos;
    s.soft_vel = vel;
    s.soft_endvel = endvel;
    return s;
}
// Stores the count and the four arrays without reading them. The last three may be null for a row
// with commanded axes.
Segment& trigger_axes(Segment& s, uint16_t n, const uint16_t* axes, const double* pos, const uint16_t* type,
                      const uint16_t* mode) {
    s.trig_axis_num = n;
    s.trig_axes = axes;
    s.trig_pos = pos;
    s.trig_pos_type = type;
    s.trig_mode = mode;
    return s;
}
// Independent of trigger_axes: a segment may have both, in any order, and neither call clears what
// the other set.
Segment& trigger_inputs(Segment& s, uint16_t n, const uint16_t* list, const uint16_t* state) {
    s.in_num = n;
    s.in_list = list;
    s.in_state = state;
    return s;
}

// Seconds as card ticks: milliseconds on the newest platform and the newer command set, quarter
// milliseconds on the older set, truncated toward zero; 2 when that is no 32-bit number.
uint16_t card_ticks(const CardContext& c, double seconds, int32_t* ticks) {
    // The condition covers both tests, so either one is enough for 1000 ticks a second. Half a
    // second becomes 500 ticks there and 2000 on the older set.
    const double per_second = on_platform_7339(c) || newer_set(c) ? 1000.0 : 4000.0;
    const double v = seconds * per_second;
    // Truncation drops the part below one tick: 0.0003 s is 0.3 and becomes 0 at 1000 a second,
    // but 1.2 and becomes 1 at 4000. The upper limit of a 32-bit number is reached at about
    // 2147483 s or 536870 s respectively.
    return mh::platform::checked_trunc(v, ticks) ? kOk : kBadArgument;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Moves of one or more axes

uint16_t kar_m_add_sigaxis_moveseg_data(uint16_t CardNo, uint16_t group, uint16_t axis, double Target_pos,
                                        uint16_t process_mode, int32_t mark) {
    CardContext* c = card_ctx(CardNo);
    if (c == nullptr) return kBadCard;
    // The one-axis form passes its parameters' addresses as arrays of one entry. They stay valid
    // until this function returns, which covers the whole of add_segment.
    const uint16_t status = add_segment(*c, kMove, moves(group, mark, process_mode, 1, &axis, &Target_pos));
    KAR_LOG(status, "kar_m_add_sigaxis_moveseg_data:CardNo:%d,group:%d,axis:%d,Target_pos:%f,process_mode:%d,mark:%d",
            CardNo, group, axis, Target_pos, process_mode, mark);
    return status;
}

uint16_t kar_m_add_sigaxis_move_twoseg_data(uint16_t CardNo, uint16_t group, uint16_t axis, double Target_pos,
                                            double softland_pos, double softland_vel, double softland_endvel,
                                            uint16_t process_mode, int32_t mark) {
    CardContext* c = card_ctx(CardNo);
    if (c == nullptr) return kBadCard;
    // The segment is named here, not built inside the call as in the plain form, because
    // soft_landing takes a reference it can change.
    Segment s = moves(group, mark, process_mode, 1, &axis, &Target_pos);
    const uint16_t status =
        add_segment(*c, kMoveTwoStage, soft_landing(s, &softland_pos, &softland_vel, &softland_endvel));
    KAR_LOG(status,
            "kar_m_add_sigaxis_move_twoseg_data:CardNo:%d,group:%d,axis:%d,Target_pos:%f,softland_pos:%f,"
            "softland_vel:%f,softland_endvel:%f,process_mode:%d,mark:%d",
            CardNo, group, axis, Target_pos, softland_pos, softland_vel, softland_endvel, process_mode, mark);
    return status;
}

uint16_t kar_m_add_mutiaxis_moveseg_data(uint16_t CardNo, uint16_t group, uint16_t axisnum, const uint16_t* axis_list,
                                         const double* Target_pos, uint16_t process_mode, int32_t mark) {
    CardContext* c = card_ctx(CardNo);
    if (c == nullptr) return kBadCard;
    // Kept in a variable because it is needed twice: to fill the entry and then to list the axes
    // in the log. More than two axes are refused with 18 and get no item lines.
    const Segment s = moves(group, mark, process_mode, axisnum, axis_list, Target_pos);
    const uint16_t status = add_segment(*c, kMove, s);
    KAR_LOG(status, "kar_m_add_mutiaxis_moveseg_data:CardNo:%d,group:%d,axisnum:%d,process_mode:%d,mark:%d", CardNo,
            group, axisnum, process_mode, mark);
    // Axis numbers and targets are missing from the summary line, since they come as arrays; the
    // item lines add them, one for each axis.
    if (log_rule_standard(status))
        log_segment_items("kar_m_add_mutiaxis_moveseg_data", CardNo, s, {.axis_list = "axis_list"});
    return status;
}

// The three soft-landing arrays need one entry for each axis, like the targets. If one of them is
// missing, the segment is refused with 18 unless the count is 0.
uint16_t kar_m_add_mutiaxis_move_twoseg_data(uint16_t CardNo, uint16_t group, uint16_t axisnum,
                                             const uint16_t* axis_list, const double* Target_pos,
                                             const double* softland_pos, const double* softland_vel,
                                             const double* softland_endvel, uint16_t process_mode, int32_t mark) {
    CardContext* c = card_ctx(CardNo);
    if (c == nullptr) return kBadCard;
    Segment s = moves(group, mark, process_mode, axisnum, axis_list, Target_pos);
    const uint16_t status =
        add_segment(*c, kMoveTwoStage, soft_landing(s, softland_pos, softland_vel, softland_endvel));
    KAR_LOG(status, "kar_m_add_mutiaxis_move_twoseg_data:CardNo:%d,group:%d,axisnum:%d,process_mode:%d,mark:%d", CardNo,
            group, axisnum, process_mode, mark);
    if (log_rule_standard(status))
        log_segment_items("kar_m_add_mutiaxis_move_twoseg_data", CardNo, s,
                          {.axis_list = "axis_list", .two_stage = true});
    return status;
}

// Has no process_mode parameter: the kUp row supplies it. Apart from that the segment is filled
// just like a one-axis kar_m_add_sigaxis_moveseg_data.
uint16_t kar_m_add_upseg_data(uint16_t CardNo, uint16_t group, uint16_t axis, double Target_pos, int32_t mark) {
    CardContext* c = card_ctx(CardNo);
    if (c == nullptr) return kBadCard;
    const uint16_t status = add_segment(*c, kUp, moves(group, mark, 0, 1, &axis, &Target_pos));
    KAR_LOG(status, "kar_m_add_upseg_data:CardNo:%d,group:%d,axis:%d,Target_pos:%f,mark:%d", CardNo, group, axis,
            Target_pos, mark);
    return status;
}

uint16_t kar_m_add_up_twoseg_data(uint16_t CardNo, uint16_t group, uint16_t axis, double Target_pos,
                                  double softland_pos, double softland_vel, double softland_endvel, int32_t mark) {
    CardContext* c = card_ctx(CardNo);
    if (c == nullptr) return kBadCard;
    // The 0 given as mode is not what decides it; kUpTwoStage brings its own.
    Segment s = moves(group, mark, 0, 1, &axis, &Target_pos);
    const uint16_t status =
        add_segment(*c, kUpTwoStage, soft_landing(s, &softland_pos, &softland_vel, &softland_endvel));
    KAR_LOG(status,
            "kar_m_add_up_twoseg_data:CardNo:%d,group:%d,axis:%d,Target_pos:%f,softland_pos:%f,softland_vel:%f,"
            "softland_endvel:%f,mark:%d",
            CardNo, group, axis, Target_pos, softland_pos, softland_vel, softland_endvel, mark);
    return status;
}

// ---------------------------------------------------------------------------------------------
// Moves released by an input or by axes passing positions

uint16_t kar_m_add_ioTrig_movseg_data(uint16_t CardNo, uint16_t group, uint16_t axisnum, const uint16_t* axisList,
                                      const double* Target_pos, uint16_t process_mode, uint16_t trigINbit,
                                      uint16_t trigINstate, int32_t mark) {
    CardContext* c = card_ctx(CardNo);
    if (c == nullptr) return kBadCard;
    Segment s = moves(group, mark, process_mode, axisnum, axisList, Target_pos);
    // The single input becomes a list of one. No trigger axes are set, so add_segment sends zeros
    // for that half of the trigger.
    const uint16_t status = add_segment(*c, kInputMove, trigger_inputs(s, 1, &trigINbit, &trigINstate));
    KAR_LOG(status,
            "kar_m_add_ioTrig_movseg_data:CardNo:%d,group:%d,axisnum:%d,process_mode:%d,trigINbit:%d,trigINstate:%d,"
            "mark:%d",
            CardNo, group, axisnum, process_mode, trigINbit, trigINstate, mark);
    // The input's number and state are already in the summary line, so inputs is left unset and
    // just the moving axes are listed.
    if (log_rule_standard(status))
        log_segment_items("kar_m_add_ioTrig_movseg_data", CardNo, s, {.axis_list = "axisList"});
    return status;
}

// One trigger axis, given as plain values, is combined with a list of inputs, given as arrays. The
// input count may be up to kBufEntryInputs; with 0 the input arrays are not used and zeros go out
// in their place.
uint16_t kar_m_add_ioPosTrig_movseg_data(uint16_t CardNo, uint16_t group, uint16_t axisnum, const uint16_t* axisList,
                                         const double* Target_pos, uint16_t process_mode, uint16_t trigAxis,
                                         double trigPos, uint16_t trigPosType, uint16_t trigMode, uint16_t TrigINNum,
                                         const uint16_t* trigINList, const uint16_t* trigINstate, int32_t mark) {
    CardContext* c = card_ctx(CardNo);
    if (c == nullptr) return kBadCard;
    Segment s = moves(group, mark, process_mode, axisnum, axisList, Target_pos);
    trigger_axes(s, 1, &trigAxis, &trigPos, &trigPosType, &trigMode);
    const uint16_t status = add_segment(*c, kInputPosMove, trigger_inputs(s, TrigINNum, trigINList, trigINstate));
    KAR_LOG(status,
            "kar_m_add_ioPosTrig_movseg_data:CardNo:%d,group:%d,axisnum:%d,process_mode:%d,trigAxis:%d,trigPos:%f,"
            "trigPosType:%d,trigMode:%d,TrigINNum:%d,mark:%d",
            CardNo, group, axisnum, process_mode, trigAxis, trigPos, trigPosType, trigMode, TrigINNum, mark);
    // The inputs come as arrays here, so they are listed. The trigger axis stands in the summary
    // line, so no mode label is given and its loop prints nothing.
    if (log_rule_standard(status))
        log_segment_items("kar_m_add_ioPosTrig_movseg_data", CardNo, s, {.axis_list = "axisList", .inputs = true});
    return status;
}

uint16_t kar_m_add_ioPosTrig_mov_twoseg_data(uint16_t CardNo, uint16_t group, uint16_t axisnum,
                                             const uint16_t* axisList, const double* Target_pos,
                                             const double* softland_pos, const double* softland_vel,
                                             const double* softland_endvel, uint16_t process_mode, uint16_t trigAxis,
                                             double trigPos, uint16_t trigPosType, uint16_t trigMode,
                                             uint16_t TrigINNum, const uint16_t* trigINList,
                                             const uint16_t* trigINstate, int32_t mark) {
    CardContext* c = card_ctx(CardNo);
    if (c == nullptr) return kBadCard;
    // The segment is gathered in three steps: moves, then soft landing and trigger axis, then the
    // inputs inside the call below. All of them must be done before add_segment reads s.
    Segment s = moves(group, mark, process_mode, axisnum, axisList, Target_pos);
    soft_landing(s, softland_pos, softland_vel, softland_endvel);
    trigger_axes(s, 1, &trigAxis, &trigPos, &trigPosType, &trigMode);
    const uint16_t status =
        add_segment(*c, kInputPosMoveTwoStage, trigger_inputs(s, TrigINNum, trigINList, trigINstate));
    KAR_LOG(status,
            "kar_m_add_ioPosTrig_mov_twoseg_data:CardNo:%d,group:%d,axisnum:%d,process_mode:%d,trigAxis:%d,"
            "trigPos:%f,trigPosType:%d,trigMode:%d,TrigINNum:%d,mark:%d",
            CardNo, group, axisnum, process_mode, trigAxis, trigPos, trigPosType, trigMode, TrigINNum, mark);
    // The two_stage switch must agree with the row used above: it adds the three soft-landing
    // values to each axis line, which the summary line does not show for this call.
    if (log_rule_standard(status))
        log_segment_items("kar_m_add_ioPosTrig_mov_twoseg_data", CardNo, s,
                          {.axis_list = "axisList", .two_stage = true, .inputs = true});
    return status;
}

uint16_t kar_m_add_posTrig_movseg_data(uint16_t CardNo, uint16_t group, uint16_t axisnum, const uint16_t* axisList,
                                       const double* Target_pos, uint16_t process_mode, uint16_t trigAxis,
                                       double trigPos, uint16_t trigPosType, uint16_t trigMode, int32_t mark) {
    CardContext* c = card_ctx(CardNo);
    if (c == nullptr) return kBadCard;
    Segment s = moves(group, mark, process_mode, axisnum, axisList, Target_pos);
    // The trigger has one axis and no inputs. Since trigger_axes returns s itself, the log below
    // sees the same segment that was sent.
    const uint16_t status = add_segment(*c, kPosMove, trigger_axes(s, 1, &trigAxis, &trigPos, &trigPosType, &trigMode));
    KAR_LOG(status,
            "kar_m_add_posTrig_movseg_data:CardNo:%d,group:%d,axisnum:%d,process_mode:%d,trigAxis:%d,trigPos:%f,"
            "trigPosType:%d,trigMode:%d,mark:%d",
            CardNo, group, axisnum, process_mode, trigAxis, trigPos, trigPosType, trigMode, mark);
    if (log_rule_standard(status))
        log_segment_items("kar_m_add_posTrig_movseg_data", CardNo, s, {.axis_list = "axisList"});
    return status;
}

uint16_t kar_m_add_posTrig_mov_twoseg_data(uint16_t CardNo, uint16_t group, uint16_t axisnum, const uint16_t* axisList,
                                           const double* Target_pos, const double* softland_pos,
                                           const double* softland_vel, const double* softland_endvel,
                                           uint16_t process_mode, uint16_t trigAxis, double trigPos,
                                           uint16_t trigPosType, uint16_t trigMode, int32_t mark) {
    CardContext* c = card_ctx(CardNo);
    if (c == nullptr) return kBadCard;
    Segment s = moves(group, mark, process_mode, axisnum, axisList, Target_pos);
    soft_landing(s, softland_pos, softland_vel, softland_endvel);
    // Uses the two-stage row; with kPosMove the soft-landing arrays set above would be ignored, as
    // a plain filling never looks at them.
    const uint16_t status =
        add_segment(*c, kPosMoveTwoStage, trigger_axes(s, 1, &trigAxis, &trigPos, &trigPosType, &trigMode));
    KAR_LOG(status,
            "kar_m_add_posTrig_mov_twoseg_data:CardNo:%d,group:%d,axisnum:%d,process_mode:%d,trigAxis:%d,trigPos:%f,"
            "trigPosType:%d,trigMode:%d,mark:%d",
            CardNo, group, axisnum, process_mode, trigAxis, trigPos, trigPosType, trigMode, mark);
    if (log_rule_standard(status))
        log_segment_items("kar_m_add_posTrig_mov_twoseg_data", CardNo, s, {.axis_list = "axisList", .two_stage = true});
    return status;
}

// The reverse shape of kar_m_add_posTrig_movseg_data: one moving axis and a list of trigger axes.
// Both use the kPosMove row, so the entries differ just in their counts and arrays. More than
// kBufEntryTriggerAxes trigger axes give 18.
uint16_t kar_m_add_mutiposTrig_movseg_data(uint16_t CardNo, uint16_t group, uint16_t axis, double Target_pos,
                                           uint16_t process_mode, uint16_t trigaxisNum, const uint16_t* trigAxisList,
                                           const double* trigPos, const uint16_t* trigPosType,
                                           const uint16_t* trigPosMode, int32_t mark) {
    CardContext* c = card_ctx(CardNo);
    if (c == nullptr) return kBadCard;
    Segment s = moves(group, mark, process_mode, 1, &axis, &Target_pos);
    const uint16_t status =
        add_segment(*c, kPosMove, trigger_axes(s, trigaxisNum, trigAxisList, trigPos, trigPosType, trigPosMode));
    KAR_LOG(status,
            "kar_m_add_mutiposTrig_movseg_data:CardNo:%d,group:%d,axis:%d,Target_pos:%f,process_mode:%d,"
            "trigaxisNum:%d,mark:%d",
            CardNo, group, axis, Target_pos, process_mode, trigaxisNum, mark);
    // Here the trigger axes are the arrays, so they are listed, with the modes under this export's
    // own parameter name. The single moving axis is in the summary line and gets no item line.
    if (log_rule_standard(status))
        log_segment_items("kar_m_add_mutiposTrig_movseg_data", CardNo, s, {.trig_mode = "trigPosMode"});
    return status;
}

uint16_t kar_m_add_mutiposTrig_mov_twoseg_data(uint16_t CardNo, uint16_t group, uint16_t axis, double Target_pos,
                                               double softland_pos, double softland_vel, double softland_endvel,
                                               uint16_t process_mode, uint16_t trigAxisNum,
                                               const uint16_t* trigAxisList, const double* trigPos,
                                               const uint16_t* trigPosType, const uint16_t* trigPosMode, int32_t mark) {
    CardContext* c = card_ctx(CardNo);
    if (c == nullptr) return kBadCard;
    Segment s = moves(group, mark, process_mode, 1, &axis, &Target_pos);
    // The soft-landing values are single parameters, passed by address for the one moving axis,
    // while the trigger values below are the caller's arrays.
    soft_landing(s, &softland_pos, &softland_vel, &softland_endvel);
    const uint16_t status = add_segment(*c, kPosMoveTwoStage,
                                        trigger_axes(s, trigAxisNum, trigAxisList, trigPos, trigPosType, trigPosMode));
    KAR_LOG(status,
            "kar_m_add_mutiposTrig_mov_twoseg_data:CardNo:%d,group:%d,axis:%d,Target_pos:%f,softland_pos:%f,"
            "softland_vel:%f,softland_endvel:%f,process_mode:%d,trigAxisNum:%d,mark:%d",
            CardNo, group, axis, Target_pos, softland_pos, softland_vel, softland_endvel, process_mode, trigAxisNum,
            mark);
    if (log_rule_standard(status))
        log_segment_items("kar_m_add_mutiposTrig_mov_twoseg_data", CardNo, s, {.trig_mode = "trigPosMode"});
    return status;
}

uint16_t kar_m_add_posTrig_torque_movseg_data(uint16_t CardNo, uint16_t group, uint16_t axis, double torque,
                                              double PosLimitValue, uint16_t PosLimitValid, uint16_t PosMode,
                                              uint16_t trigAxis, double trigPos, uint16_t trigPosType,
                                              uint16_t trigMode, int32_t mark) {
    CardContext* c = card_ctx(CardNo);
    if (c == nullptr) return kBadCard;
    // The torque takes the place of the target position. Traced through fill_axes, slot 0 of the
    // entry becomes target_pos = torque, softland_pos = PosLimitValue, softland_flag =
    // PosLimitValid and pos_mode = PosMode, while the soft-landing speeds stay 0.
    Segment s = moves(group, mark, 0, 1, &axis, &torque);
    s.soft_pos = &PosLimitValue;
    s.torque_flag = PosLimitValid;
    s.torque_pos_mode = PosMode;
    // The trigger has one axis given by plain values, so the summary line below shows everything
    // and no item lines follow.
    const uint16_t status =
        add_segment(*c, kTorqueMove, trigger_axes(s, 1, &trigAxis, &trigPos, &trigPosType, &trigMode));
    KAR_LOG(status,
            "kar_m_add_posTrig_torque_movseg_data:CardNo:%d,group:%d,axis:%d,torque:%f,PosLimitValue:%f,"
            "PosLimitValid:%d,PosMode:%d,trigAxis:%d,trigPos:%f,trigPosType:%d,trigMode:%d,mark:%d",
            CardNo, group, axis, torque, PosLimitValue, PosLimitValid, PosMode, trigAxis, trigPos, trigPosType,
            trigMode, mark);
    return status;
}

// ---------------------------------------------------------------------------------------------
// Lowering segments

uint16_t kar_m_add_posTrig_down_seg_data(uint16_t CardNo, uint16_t group, uint16_t axis, double safePos,
                                         double Target_pos, uint16_t trigAxisNum, const uint16_t* trigAxisList,
                                         const double* trigPos, const uint16_t* trigPosType, const uint16_t* trigMode,
                                         int32_t mark) {
    CardContext* c = card_ctx(CardNo);
    if (c == nullptr) return kBadCard;
    Segment s = moves(group, mark, 0, 1, &axis, &Target_pos);
    // Has to be set by hand, since moves() does not take it. Left out, the entry would go out with
    // a safe position of 0.0 and no error.
    s.safe_pos = &safePos;
    // The trigger axes come without an input, so the input count stays at the Segment's default.
    // The export with an input uses the same kDown row and just adds to the segment.
    const uint16_t status =
        add_segment(*c, kDown, trigger_axes(s, trigAxisNum, trigAxisList, trigPos, trigPosType, trigMode));
    KAR_LOG(status,
            "kar_m_add_posTrig_down_seg_data:CardNo:%d,group:%d,axis:%d,safePos:%f,Target_pos:%f,trigAxisNum:%d,"
            "mark:%d",
            CardNo, group, axis, safePos, Target_pos, trigAxisNum, mark);
    if (log_rule_standard(status))
        log_segment_items("kar_m_add_posTrig_down_seg_data", CardNo, s, {.trig_mode = "trigMode"});
    return status;
}

uint16_t kar_m_add_posTrig_down_twoseg_data(uint16_t CardNo, uint16_t group, uint16_t axis, double safePos,
                                            double Target_pos, double softland_pos, double softland_vel,
                                            double softland_endvel, uint16_t trigAxisNum, const uint16_t* trigAxisList,
                                            const double* trigPos, const uint16_t* trigPosType,
                                            const uint16_t* trigMode, int32_t mark) {
    CardContext* c = card_ctx(CardNo);
    if (c == nullptr) return kBadCard;
    Segment s = moves(group, mark, 0, 1, &axis, &Target_pos);
    s.safe_pos = &safePos;
    // Lowering has two positions beside the target: the safe position set above and the second
    // stage's position set here. They go to different slots of the entry.
    soft_landing(s, &softland_pos, &softland_vel, &softland_endvel);
    const uint16_t status =
        add_segment(*c, kDownTwoStage, trigger_axes(s, trigAxisNum, trigAxisList, trigPos, trigPosType, trigMode));
    KAR_LOG(status,
            "kar_m_add_posTrig_down_twoseg_data:CardNo:%d,group:%d,axis:%d,safePos:%f,Target_pos:%f,softland_pos:%f,"
            "softland_vel:%f,softland_endvel:%f,trigAxisNum:%d,mark:%d",
            CardNo, group, axis, safePos, Target_pos, softland_pos, softland_vel, softland_endvel, trigAxisNum, mark);
    if (log_rule_standard(status))
        log_segment_items("kar_m_add_posTrig_down_twoseg_data", CardNo, s, {.trig_mode = "trigMode"});
    return status;
}

// The same lowering as kar_m_add_posTrig_down_seg_data with one input added. The trigger kind is
// the same for both, so in the entry it is the input count of 1 that tells them apart.
uint16_t kar_m_add_ioPosTrig_down_seg_data(uint16_t CardNo, uint16_t group, uint16_t axis, double safePos,
                                           double Target_pos, uint16_t trigAxisNum, const uint16_t* trigAxisList,
                                           const double* trigPos, const uint16_t* trigPosType, const uint16_t* trigMode,
                                           uint16_t trigIN, uint16_t trigINstate, int32_t mark) {
    CardContext* c = card_ctx(CardNo);
    if (c == nullptr) return kBadCard;
    Segment s = moves(group, mark, 0, 1, &axis, &Target_pos);
    s.safe_pos = &safePos;
    trigger_axes(s, trigAxisNum, trigAxisList, trigPos, trigPosType, trigMode);
    const uint16_t status = add_segment(*c, kDown, trigger_inputs(s, 1, &trigIN, &trigINstate));
    KAR_LOG(status,
            "kar_m_add_ioPosTrig_down_seg_data:CardNo:%d,group:%d,axis:%d,safePos:%f,Target_pos:%f,trigAxisNum:%d,"
            "trigIN:%d,trigINstate:%d,mark:%d",
            CardNo, group, axis, safePos, Target_pos, trigAxisNum, trigIN, trigINstate, mark);
    // The input is left to the summary line, which shows its number and state; just the trigger
    // axes need lines of their own.
    if (log_rule_standard(status))
        log_segment_items("kar_m_add_ioPosTrig_down_seg_data", CardNo, s, {.trig_mode = "trigMode"});
    return status;
}

uint16_t kar_m_add_ioPosTrig_down_twoseg_data(uint16_t CardNo, uint16_t group, uint16_t axis, double safePos,
                                              double Target_pos, double softland_pos, double softland_vel,
                                              double softland_endvel, uint16_t trigAxisNum,
                                              const uint16_t* trigAxisList, const double* trigPos,
                                              const uint16_t* trigPosType, const uint16_t* trigMode, uint16_t trigIN,
                                              uint16_t trigINstate, int32_t mark) {
    CardContext* c = card_ctx(CardNo);
    if (c == nullptr) return kBadCard;
    Segment s = moves(group, mark, 0, 1, &axis, &Target_pos);
    s.safe_pos = &safePos;
    soft_landing(s, &softland_pos, &softland_vel, &softland_endvel);
    trigger_axes(s, trigAxisNum, trigAxisList, trigPos, trigPosType, trigMode);
    // By now s has four additions: safe position, soft landing, trigger axes and the one input. A
    // step left out would still compile, and the entry would go out with defaults or zeros for
    // that part where they are accepted.
    const uint16_t status = add_segment(*c, kDownTwoStage, trigger_inputs(s, 1, &trigIN, &trigINstate));
    KAR_LOG(status,
            "kar_m_add_ioPosTrig_down_twoseg_data:CardNo:%d,group:%d,axis:%d,safePos:%f,Target_pos:%f,"
            "softland_pos:%f,softland_vel:%f,softland_endvel:%f,trigAxisNum:%d,trigIN:%d,trigINstate:%d,mark:%d",
            CardNo, group, axis, safePos, Target_pos, softland_pos, softland_vel, softland_endvel, trigAxisNum, trigIN,
            trigINstate, mark);
    if (log_rule_standard(status))
        log_segment_items("kar_m_add_ioPosTrig_down_twoseg_data", CardNo, s, {.trig_mode = "trigMode"});
    return status;
}

// Takes just the trigger axes' numbers, with no positions, types or modes, and leaves the rest of
// the trigger to the commanded row.
uint16_t kar_m_add_posTrig_down_seg_cmd_data(uint16_t CardNo, uint16_t group, uint16_t axis, double safePos,
                                             double Target_pos, uint16_t trigAxisNum, const uint16_t* trigAxisList,
                                             int32_t mark) {
    CardContext* c = card_ctx(CardNo);
    if (c == nullptr) return kBadCard;
    Segment s = moves(group, mark, 0, 1, &axis, &Target_pos);
    s.safe_pos = &safePos;
    // The three nulls are allowed because of the kDownOnCommand row, for which add_segment puts
    // zeros in their place. With kDown and a count above 0 they would reach the entry as missing
    // arrays.
    const uint16_t status =
        add_segment(*c, kDownOnCommand, trigger_axes(s, trigAxisNum, trigAxisList, nullptr, nullptr, nullptr));
    KAR_LOG(status,
            "kar_m_add_posTrig_down_seg_cmd_data:CardNo:%d,group:%d,axis:%d,safePos:%f,Target_pos:%f,trigAxisNum:%d,"
            "mark:%d",
            CardNo, group, axis, safePos, Target_pos, trigAxisNum, mark);
    // The commanded switch prints the axis numbers alone; the arrays for the longer line do not
    // exist here.
    if (log_rule_standard(status))
        log_segment_items("kar_m_add_posTrig_down_seg_cmd_data", CardNo, s, {.commanded = true});
    return status;
}

uint16_t kar_m_add_posTrig_down_twoseg_cmd_data(uint16_t CardNo, uint16_t group, uint16_t axis, double safePos,
                                                double Target_pos, double softland_pos, double softland_vel,
                                                double softland_endvel, uint16_t trigAxisNum,
                                                const uint16_t* trigAxisList, int32_t mark) {
    CardContext* c = card_ctx(CardNo);
    if (c == nullptr) return kBadCard;
    Segment s = moves(group, mark, 0, 1, &axis, &Target_pos);
    s.safe_pos = &safePos;
    soft_landing(s, &softland_pos, &softland_vel, &softland_endvel);
    // Row and nulls go together as in the plain commanded form; the two-stage row adds the soft
    // landing set above.
    const uint16_t status =
        add_segment(*c, kDownOnCommandTwoStage, trigger_axes(s, trigAxisNum, trigAxisList, nullptr, nullptr, nullptr));
    KAR_LOG(status,
            "kar_m_add_posTrig_down_twoseg_cmd_data:CardNo:%d,group:%d,axis:%d,safePos:%f,Target_pos:%f,"
            "softland_pos:%f,softland_vel:%f,softland_endvel:%f,trigAxisNum:%d,mark:%d",
            CardNo, group, axis, safePos, Target_pos, softland_pos, softland_vel, softland_endvel, trigAxisNum, mark);
    if (log_rule_standard(status))
        log_segment_items("kar_m_add_posTrig_down_twoseg_cmd_data", CardNo, s, {.commanded = true});
    return status;
}

// Unlike the other one-axis lowering exports, this one lets the caller choose process_mode, and
// its row sends the multi-position trigger instead of the lowering one.
uint16_t kar_m_add_mutiposTrig_singledown_seg_data(uint16_t CardNo, uint16_t group, uint16_t axis, double safePos,
                                                   double Target_pos, uint16_t process_mode, uint16_t trigAxisNum,
                                                   const uint16_t* trigAxisList, const double* trigPos,
                                                   const uint16_t* trigPosType, const uint16_t* trigMode,
                                                   int32_t mark) {
    CardContext* c = card_ctx(CardNo);
    if (c == nullptr) return kBadCard;
    Segment s = moves(group, mark, process_mode, 1, &axis, &Target_pos);
    s.safe_pos = &safePos;
    const uint16_t status =
        add_segment(*c, kMultiPosDown, trigger_axes(s, trigAxisNum, trigAxisList, trigPos, trigPosType, trigMode));
    KAR_LOG(status,
            "kar_m_add_mutiposTrig_singledown_seg_data:CardNo:%d,group:%d,axis:%d,safePos:%f,Target_pos:%f,"
            "process_mode:%d,trigAxisNum:%d,mark:%d",
            CardNo, group, axis, safePos, Target_pos, process_mode, trigAxisNum, mark);
    if (log_rule_standard(status))
        log_segment_items("kar_m_add_mutiposTrig_singledown_seg_data", CardNo, s, {.trig_mode = "trigMode"});
    return status;
}

uint16_t kar_m_add_mutiposTrig_mutidown_seg_data(uint16_t CardNo, uint16_t group, uint16_t axisnum,
                                                 const uint16_t* axis_list, const double* safePos,
                                                 const double* Target_pos, uint16_t process_mode, uint16_t trigAxisNum,
                                                 const uint16_t* trigAxisList, const double* trigPos,
                                                 const uint16_t* trigPosType, const uint16_t* trigMode, int32_t mark) {
    CardContext* c = card_ctx(CardNo);
    if (c == nullptr) return kBadCard;
    Segment s = moves(group, mark, process_mode, axisnum, axis_list, Target_pos);
    // May be null at this point, and fill_axes would quietly read that as 0.0 for each axis. That
    // is why the status below tests it before the segment is sent.
    s.safe_pos = safePos;
    // Done as a statement of its own, ahead of the status, so that s is complete for the item log
    // even when the missing safe position skips add_segment.
    trigger_axes(s, trigAxisNum, trigAxisList, trigPos, trigPosType, trigMode);
    // Every axis has a safe position of its own here: without them the entry is refused like
    // any entry missing an array, and the call is logged.
    const uint16_t status = axisnum != 0 && safePos == nullptr ? kTooManyItems : add_segment(*c, kMultiPosDown, s);
    KAR_LOG(status,
            "kar_m_add_mutiposTrig_mutidown_seg_data:CardNo:%d,group:%d,axisnum:%d,process_mode:%d,trigAxisNum:%d,"
            "mark:%d",
            CardNo, group, axisnum, process_mode, trigAxisNum, mark);
    // Both the moving axes and the trigger axes are arrays here, so both groups are listed, each
    // under this export's parameter names. The safe positions are not among the item values.
    if (log_rule_standard(status))
        log_segment_items("kar_m_add_mutiposTrig_mutidown_seg_data", CardNo, s,
                          {.axis_list = "axis_list", .trig_mode = "trigMode"});
    return status;
}

// ---------------------------------------------------------------------------------------------
// Outputs, waits and delays

uint16_t kar_m_posTrig_outbit(uint16_t CardNo, uint16_t group, uint16_t bitno, uint16_t on_off, uint16_t ahead_axis,
                              double ahead_value, uint16_t ahead_PosType, uint16_t ahead_Mode, int32_t mark) {
    CardContext* c = card_ctx(CardNo);
    if (c == nullptr) return kBadCard;
    // An output segment moves nothing, so it has a count of 0 and null arrays. The kPosOutbit row
    // has no axis part, so they are never looked at.
    Segment s = moves(group, mark, 0, 0, nullptr, nullptr);
    s.bitno = bitno;
    s.on_off = on_off;
    // The ahead values are an ordinary one-axis position trigger under other names; they fill the
    // same trigger slots as trigAxis and its companions in the moves.
    const uint16_t status =
        add_segment(*c, kPosOutbit, trigger_axes(s, 1, &ahead_axis, &ahead_value, &ahead_PosType, &ahead_Mode));
    KAR_LOG(status,
            "kar_m_posTrig_outbit:CardNo:%d,group:%d,bitno:%d,on_off:%d,ahead_axis:%d,ahead_value:%f,"
            "ahead_PosType:%d,ahead_Mode:%d,mark:%d",
            CardNo, group, bitno, on_off, ahead_axis, ahead_value, ahead_PosType, ahead_Mode, mark);
    return status;
}

uint16_t kar_m_mutiposTrig_outbit(uint16_t CardNo, uint16_t group, uint16_t bitno, uint16_t on_off,
                                  uint16_t process_mode, uint16_t trigaxisNum, const uint16_t* trigAxisList,
                                  const double* trigPos, const uint16_t* trigPosType, const uint16_t* trigMode,
                                  int32_t mark) {
    CardContext* c = card_ctx(CardNo);
    if (c == nullptr) return kBadCard;
    // The mode matters here, unlike in kar_m_posTrig_outbit, because kMultiPosOutbit hands the
    // caller's value on to the entry.
    Segment s = moves(group, mark, process_mode, 0, nullptr, nullptr);
    s.bitno = bitno;
    s.on_off = on_off;
    const uint16_t status =
        add_segment(*c, kMultiPosOutbit, trigger_axes(s, trigaxisNum, trigAxisList, trigPos, trigPosType, trigMode));
    KAR_LOG(status,
            "kar_m_mutiposTrig_outbit:CardNo:%d,group:%d,bitno:%d,on_off:%d,process_mode:%d,trigaxisNum:%d,mark:%d",
            CardNo, group, bitno, on_off, process_mode, trigaxisNum, mark);
    if (log_rule_standard(status)) log_segment_items("kar_m_mutiposTrig_outbit", CardNo, s, {.trig_mode = "trigMode"});
    return status;
}

uint16_t kar_m_immediate_write_outbit(uint16_t CardNo, uint16_t group, uint16_t bitno, uint16_t on_off, int32_t mark) {
    CardContext* c = card_ctx(CardNo);
    if (c == nullptr) return kBadCard;
    Segment s = moves(group, mark, 0, 0, nullptr, nullptr);
    s.bitno = bitno;
    s.on_off = on_off;
    // The row has no trigger, so add_segment leaves the trigger arrays of the entry at their
    // defaults and just the output's number and level matter.
    const uint16_t status = add_segment(*c, kOutbit, s);
    KAR_LOG(status, "kar_m_immediate_write_outbit:CardNo:%d,group:%d,bitno:%d,on_off:%d,mark:%d", CardNo, group, bitno,
            on_off, mark);
    return status;
}

uint16_t kar_m_wait_input(uint16_t CardNo, uint16_t group, uint16_t bitno, uint16_t on_off, double time_out,
                          int32_t mark) {
    CardContext* c = card_ctx(CardNo);
    if (c == nullptr) return kBadCard;
    Segment s = moves(group, mark, 0, 0, nullptr, nullptr);
    s.bitno = bitno;
    s.on_off = on_off;
    // The time-out is converted first, as the tick count depends on the card: 2.5 s gives 2500 or
    // 10000. If it does not fit, status is 2 and no segment is sent, but the call is still logged.
    uint16_t status = card_ticks(*c, time_out, &s.time_value);
    if (status == kOk) status = add_segment(*c, kWaitInput, s);
    // The log shows the time-out in the caller's seconds, not in ticks, so the same call reads the
    // same on any card.
    KAR_LOG(status, "kar_m_wait_input:CardNo:%d,group:%d,bitno:%d,on_off:%d,time_out:%f,mark:%d", CardNo, group, bitno,
            on_off, time_out, mark);
    return status;
}

uint16_t kar_m_delay_time(uint16_t CardNo, uint16_t group, double delay_time, int32_t mark) {
    CardContext* c = card_ctx(CardNo);
    if (c == nullptr) return kBadCard;
    Segment s = moves(group, mark, 0, 0, nullptr, nullptr);
    uint16_t status = card_ticks(*c, delay_time, &s.time_value);
    // A delay carries nothing but its time, group and mark. The conversion must have succeeded
    // before this, since time_value is not a usable tick count otherwise.
    if (status == kOk) status = add_segment(*c, kDelayTime, s);
    KAR_LOG(status, "kar_m_delay_time:CardNo:%d,group:%d,delay_time:%f,mark:%d", CardNo, group, delay_time, mark);
    return status;
}
