// The width of every card parameter: how much of the 32-bit value field the card keeps under
// each id of param_ids.h. The one setter, MSetting_SetParam (card_params.h), which every typed
// setter and accessor ends in, refuses a value beyond its parameter's width with 2 and sends
// nothing, whatever setter or C++ type the caller used: a caller's 256 never sets a byte
// parameter to 0 or to 256. A call that writes more than one thing asks fits_width before its
// first request, so a refused value sends nothing at all.
//
// Widths:
//   kByte        0..255: a flag, a mode, a logic level, a bit number
//   kWord        0..65535
//   kByteOrWord  a byte through its byte accessor; an export whose own setter is the 16-bit one
//                writes it as 16 bits (the row names that export), so the parameter takes 16 bits
//   kDword       the whole 32-bit field: an i32, a u32 or an f32's bits (also the parameters read
//                or written only as pairs or as 64 bits)
// The pair forms (a 16-bit first value and a 32-bit second one, a byte beside a float) and the
// 64-bit form carry their fields at their own widths; the row gives the first value's.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <iterator>
#include <type_traits>
#include <utility>

#include "card_commands/param_ids.h"

namespace mh::cardcmd::param {

enum class Width : uint8_t { kByte, kWord, kByteOrWord, kDword };

struct WidthRow {
    uint16_t id;
    Width width;
};

// clang-format off
inline constexpr WidthRow kWidths[] = {
    {kSoftlimitSourceBus, Width::kByte},
    {kBacklash, Width::kDword},                // pulses as i32, or units as f32 (the _unit calls)
    {kAcc, Width::kDword},
    {kDec, Width::kDword},
    {kMaxVel, Width::kDword},                  // also the speed-change pair
    {kHomeSpeed, Width::kDword},
    {kSoftlimitEnable, Width::kByte},
    {kSoftlimitPos, Width::kDword},            // i32, or 64 bits on the newer command set
    {kSoftlimitNeg, Width::kDword},
    {kHomeDir, Width::kByte},
    {kHomeMode, Width::kByte},
    {kPulseOutMode, Width::kByte},
    {kCounterMode, Width::kByte},
    {kSoftlimitAction, Width::kByte},
    {kElModeA, Width::kByte},
    {kSpeedRatio, Width::kDword},              // f32, or i32 hundredths on the newer list
    {kVectorMaxVel, Width::kDword},
    {kVectorAcc, Width::kDword},
    {kVectorDec, Width::kDword},
    {kHomePinLogic, Width::kByte},
    {kInpLogic, Width::kByte},
    {kInpEnable, Width::kByte},
    {kSdLogic, Width::kByte},
    {kSdMode, Width::kByte},                   // 0 when off, else the mode + 1
    {kAlmLogic, Width::kByte},
    {kAlmEnable, Width::kByte},
    {kErcParamB, Width::kByte},
    {kErcParamA, Width::kByte},
    {kErcParamC, Width::kDword},
    {kErcParamD, Width::kDword},
    {kElLogicA, Width::kByte},
    {kEmgLogic, Width::kByte},
    {kElEnableA, Width::kByte},
    {kElEnableB, Width::kByte},
    {kHandwheelInmode, Width::kByte},
    {kEmgEnable, Width::kByte},
    {kHomePinExtra, Width::kByte},
    {kMinVel, Width::kDword},
    {kCounterReverse, Width::kByte},
    {kEzMode, Width::kByte},
    {kEzLogic, Width::kByte},
    {kLtcLogic, Width::kByte},
    {kTriggerChannel, Width::kByte},
    {kSpeakerLogic, Width::kByte},
    {kLatchMode, Width::kByte},
    {kElLogicB, Width::kByte},
    {kElModeB, Width::kByte},
    {kSDownProfile, Width::kDword},
    {kSCurveSwitch, Width::kDword},
    {kStopVel, Width::kDword},
    {kSmoothTime, Width::kDword},
    {kManagerValue, Width::kDword},
    {kManagerMode, Width::kByte},
    {kControlWord, Width::kDword},
    {kControlMode, Width::kDword},
    {kIoCountA, Width::kWord},                 // read only
    {kIoCountB, Width::kWord},                 // read only
    {kVectorSmoothSubVariant, Width::kDword},
    {kLatchSource, Width::kByte},
    {kCmpPos, Width::kDword},
    {kCmpSource, Width::kByte},
    {kCmpLogic, Width::kByte},
    {kCmpMode, Width::kByte},
    {kRdyModeB, Width::kByte},
    {kRdyModeA, Width::kByte},
    {kCmpConfigMode, Width::kByte},
    {kCmpTime, Width::kDword},
    {kDstpLogic, Width::kByte},
    {kDstpEnable, Width::kByte},
    {kIoCountMode, Width::kByte},
    {kIoCountMode2, Width::kDword},
    {kLatchOutEnable, Width::kByte},
    {kLatchOutBit, Width::kByte},
    {kDecStopTime, Width::kDword},
    {kCmpAxis, Width::kByte},
    {kChannel, Width::kByte},
    {kHomeLatchEnable, Width::kByte},
    {kHomeLatchLogic, Width::kByte},
    {kHomeLatchSource, Width::kByte},
    {kLatchStopTime, Width::kDword},
    {kLookaheadAcc, Width::kDword},
    {kBacklashTime, Width::kDword},
    {kDebugData, Width::kDword},
    {kPidParam100, Width::kDword},
    {kPidParam101, Width::kDword},
    {kPidParam102, Width::kDword},
    {kPidParam103, Width::kDword},
    {kPidParam104, Width::kDword},
    {kPidParam105, Width::kDword},
    {kEquiv, Width::kDword},
    {kPidParam107, Width::kDword},
    {kArcLimitA, Width::kDword},               // read only
    {kArcLimitB, Width::kDword},               // read only
    {kCurveTime, Width::kDword},
    {kCurveMode, Width::kByteOrWord},          // a byte through MSetting_SetCurveMode (the move curves);
                                               // kar_set_plan_mode writes it with the 16-bit setter
    {kCountSource, Width::kByte},
    {kHcmpLinerCount, Width::kDword},          // written as an i32, read back as 16 bits
    {kHcmpLinerInc, Width::kDword},
    {kMaxAccLimit, Width::kDword},
    {kMaxVelLimit, Width::kDword},
    {kLookaheadEnable, Width::kByte},
    {kLookaheadSegments, Width::kDword},
    {kLookaheadPathError, Width::kDword},      // f32, or i32 thousandths on the older command set
    {kHomeEzCount, Width::kWord},
    {kTrace, Width::kByte},
    {kBlend, Width::kByte},
    {kOverride, Width::kDword},
    {kCrdMaxVel, Width::kDword},
    {kAccTime, Width::kDword},
    {kCrdSmoothTime, Width::kDword},           // also the pair of time and mode
    {kPauseAction, Width::kByte},
    {kPauseMask, Width::kDword},
    {kPauseState, Width::kDword},
    {kCanState, Width::kByte},
    {kPwmEnable, Width::kByte},
    {kDstpDist, Width::kDword},
    {kPwmOnDuty, Width::kDword},
    {kPwmOffDuty, Width::kDword},
    {kArcLimitEnable, Width::kByte},
    {kDaOutput, Width::kWord},
    {kStartVel, Width::kDword},
    {kCrdStopVel, Width::kDword},
    {kContiExtendSpeedValid, Width::kByte},
    {kDecTime, Width::kDword},
    {kLscConfig1, Width::kWord},
    {kLscConfig2, Width::kDword},
    {kLscConfig3, Width::kDword},
    {kLscConfig4, Width::kDword},
    {kLscConfig5, Width::kDword},
    {kPwmEnableChannel, Width::kByte},
    {kLtcFilter, Width::kDword},
    {kVectorPlanMode, Width::kWord},           // kar_set_vector_plan_mode's 16-bit mode
    {kHomeModeWide, Width::kWord},
    {kDecStopDistUnit, Width::kDword},
    {kTransArcSpeedMode, Width::kWord},
    {kDaOutputDelay, Width::kDword},
    {kPwmOutputDelay, Width::kDword},
    {kWatchdogEvents, Width::kByte},
    {kWatchdogTimerReset, Width::kByte},       // written 0
    {kIoCheckStop, Width::kByte},              // written 0
    {kWatchdogTripReset, Width::kByte},        // written 0
    {kTransArcIoInsertMode, Width::kByte},
    {kTPmoveDecTime, Width::kDword},
    {kSplicingError, Width::kDword},
    {kEzLatchEnable, Width::kByte},
    {kEzLatchLogic, Width::kByte},
    {kEzLatchSource, Width::kByte},
    {kWatchdogParamA, Width::kByte},
    {kWatchdogParamB, Width::kByte},
    {kCallWatchdog, Width::kByte},
    {kHomePosSource, Width::kByte},
    {kHcmpEnableExtern, Width::kByte},
    {kContiCmdEnd, Width::kByte},
    {kLookaheadEndVelZero, Width::kByte},
    {kZoneLimitEnable, Width::kByte},
    {kInterlockEnable, Width::kByte},
    {kEncoderDaFollow, Width::kByte},          // the list form is a pair: a 16-bit enable and a source byte
    {kCameraBlowError, Width::kByte},
    {kHcmpConfigEx, Width::kWord},
    {kHandwheelFilter, Width::kDword},
    {kErrcode, Width::kWord},                  // read only
    {kEncoderSpeed, Width::kDword},            // read only
    {kHomeSoftLimitPos, Width::kDword},
    {kHomeSoftLimitNeg, Width::kDword},
    {kPathFitting, Width::kByte},
    {kLeadscrewEnable, Width::kByte},
    {kCountErrorPulses, Width::kWord},
    {kCamTrigPhase, Width::kDword},            // f32, or the pair of f32 and module
    {kBlowTrigPhase, Width::kDword},
    {kHomeElReturn, Width::kByte},
    {kSoftlimitSource, Width::kByte},
    {kChangePosSpeedEnable, Width::kByte},
    {kKnifePositionedEnable, Width::kWord},
    {kDaFollowEnable, Width::kWord},
    {kOutputRepower, Width::kByte},
    {kAnalyzerStart, Width::kByte},
    {kAnalyzerCounter, Width::kDword},         // read only
    {kOverlap1, Width::kWord},
    {kOverlap2, Width::kWord},
    {kOverlap3, Width::kWord},
    {kNodeDaFollowEnable, Width::kWord},       // a pair: the 16-bit DA channel, then the enable
    {kClearOnSoftReset, Width::kByte},
    {kRecordStop, Width::kByte},
    {kRecordMode, Width::kByte},
    {kIntModeEnable, Width::kWord},
    {kCountErrorUnits, Width::kDword},
    {kMaxInterpoSpeedEnable, Width::kByte},
    {kClearMarkMode, Width::kByte},
    {kArcTranslateMode, Width::kByte},
    {kPulseFraction, Width::kByte},
    {kArcBlendEnable, Width::kWord},
    {kPathError, Width::kDword},
    {kSafetyMode, Width::kByte},
    {kSafetyValue, Width::kDword},
    {kVectorDecStopTime, Width::kDword},
    {kDaEnable, Width::kByte},
    {kForceOutput, Width::kByte},
    {kFollowLine, Width::kByte},
    {kInterpCompFirst, Width::kDword},
    {kInterpCompSecond, Width::kDword},
    {kStartDistance, Width::kByte},
    {kHomeShift, Width::kByte},                // a pair of its own: the mode byte, then an f32
    {kEncoderDir, Width::kByte},
    {kArcZoneStatus, Width::kByte},            // read only
    {kArcZoneEnable, Width::kByte},
    {kInvoluteMode, Width::kWord},
    {kToolLengthEnable, Width::kWord},
    {kGapCompensationEnable, Width::kWord},
    {kNormalDirectionEnable, Width::kWord},
    {kAxesLinkSlave, Width::kWord},
    {kBacklashNew, Width::kDword},
    {kAxisConflictEnable, Width::kByte},
    {kCollisionZoneEnable, Width::kWord},
    {kPwmFirstPulseMode, Width::kByte},
    {kPwmFirstPulseDuty, Width::kDword},
    {kGearFollowRatio, Width::kDword},
    {kPwmState, Width::kWord},                 // read only
    {kVectorLimitByAxis, Width::kWord},
    {kSineOscillateMode, Width::kByte},
    {kSineOscillateCycles, Width::kDword},
    {kPositionRangeLimit, Width::kByte},
    {kAxisAbnormalMode, Width::kByte},
    {kCrdAbnormalMode, Width::kByte},
    {kCrdRemainSpaceMode, Width::kByte},
    {kEncoderFilter, Width::kDword},
    {kOutputRetain, Width::kByte},
    {kAlmAction, Width::kWord},
    {kAlmAll, Width::kWord},
    {kDcMode, Width::kByte},
    {kDataOffsetTime, Width::kDword},
    {kPsoDelay, Width::kDword},
    {kGapSpace, Width::kDword},
    {kRotationAxisTransform, Width::kWord},
    {kPwmFollowEnable, Width::kWord},
    {kSyncMotionEnable, Width::kWord},
    {kAlmControl, Width::kWord},
    {kTransVelocityMode, Width::kByte},
    {kDelayMode, Width::kWord},
    {kFuncEnable, Width::kWord},
    {kPwmStartStopMode, Width::kWord},         // a pair: the 16-bit start mode, then the stop mode
    {kLimitByAxis, Width::kWord},
    {kAccurateIoEnable, Width::kWord},
    {kShaperCompensationEnable, Width::kWord},
    {kDiagnosisRecordEnable, Width::kByte},
    {kDiagnosisLogEnable, Width::kByte},
};
// clang-format on

constexpr bool ids_ascending() {
    for (size_t i = 1; i < std::size(kWidths); ++i)
        if (kWidths[i - 1].id >= kWidths[i].id) return false;
    return true;
}
static_assert(ids_ascending(), "one row per id, in the order of the ids");

constexpr const WidthRow* row_of(uint16_t id) {
    const auto* row = std::lower_bound(std::begin(kWidths), std::end(kWidths), id,
                                       [](const WidthRow& r, uint16_t v) { return r.id < v; });
    return row != std::end(kWidths) && row->id == id ? row : nullptr;
}
// Whether the table names the parameter (every id of param_ids.h has its row).
constexpr bool listed(uint16_t id) { return row_of(id) != nullptr; }
// The width of a parameter; one the table does not name takes the whole field.
constexpr Width width_of(uint16_t id) {
    const WidthRow* row = row_of(id);
    return row != nullptr ? row->width : Width::kDword;
}

// The largest value the parameter keeps.
constexpr uint32_t max_value(Width w) {
    switch (w) {
        case Width::kByte: return 0xFFu;
        case Width::kWord:
        case Width::kByteOrWord: return 0xFFFFu;
        case Width::kDword: break;
    }
    return 0xFFFFFFFFu;
}

// Whether a caller's integer fits the parameter: 0 up to its width for a byte or a 16-bit
// parameter, a 32-bit integer (signed or not) for a whole word.
template <class V>
constexpr bool fits_width(uint16_t id, V v) {
    static_assert(std::is_integral_v<V>, "a parameter's integer value");
    const Width w = width_of(id);
    if (w == Width::kDword) return std::in_range<int32_t>(v) || std::in_range<uint32_t>(v);
    return std::cmp_greater_equal(v, 0) && std::cmp_less_equal(v, max_value(w));
}

// ---- indexes ----
// The index names what the value belongs to: an axis, a coordinate system, a compare unit or an
// input bit. It travels in 16 bits, but the card keeps a byte of it, except for the parameters
// listed here: the input bit of the counter inputs (85, 86), the coordinate system counted after
// the axes (89, 111, 112, 117, 118), the CANopen node with its baud code in the high byte (132)
// and the bus node of the node DA follow (253). The one setter and the one getter
// (MSetting_SetParam, MSetting_GetParam and their pair, 64-bit and two-index forms) refuse a wider
// index with 2 and send nothing, so an axis 300 never reaches axis 44 nor index 0x12C. A call
// that makes more than one request asks index_fits for every index before its first one.
inline constexpr uint16_t kWordIndexIds[] = {
    kIoCountMode, kIoCountMode2, kDecStopTime, kCurveTime,          kCurveMode,
    kMaxAccLimit, kMaxVelLimit,  kCanState,    kNodeDaFollowEnable,
};

constexpr bool word_index_ids_ascending() {
    for (size_t i = 1; i < std::size(kWordIndexIds); ++i)
        if (kWordIndexIds[i - 1] >= kWordIndexIds[i]) return false;
    return true;
}
static_assert(word_index_ids_ascending(), "one entry per id, in the order of the ids");

// The largest index the parameter keeps.
constexpr uint32_t max_index(uint16_t id) {
    return std::binary_search(std::begin(kWordIndexIds), std::end(kWordIndexIds), id) ? 0xFFFFu : 0xFFu;
}

// Whether a caller's index fits the parameter's index.
template <class V>
constexpr bool index_fits(uint16_t id, V index) {
    static_assert(std::is_integral_v<V>, "a parameter's index");
    return std::cmp_greater_equal(index, 0) && std::cmp_less_equal(index, max_index(id));
}

// Whether `index` fits the index of every parameter listed, for a call that reads or writes more
// than one (or reads through a wrapper that hands back a failure value, not the refusal).
template <class V>
constexpr bool index_fits_all(std::initializer_list<uint16_t> ids, V index) {
    return std::all_of(ids.begin(), ids.end(), [&](uint16_t id) { return index_fits(id, index); });
}

}  // namespace mh::cardcmd::param
