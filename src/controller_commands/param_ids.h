// Controller parameter ids (read with command 1, written with command 2) that the controller
// interface uses, with their access, value widths and what their index addresses.
//
// The controller's configuration is a flat space of parameters, each selected by an id and a u16
// index (an axis, a coordinate system, a compare unit, ...). The topic exports name the ids
// below; `kParamTable` lists every one of them once, so a test can check the whole set.
#pragma once

#include <cstddef>
#include <cstdint>

namespace mh::ctrlcmd::param {

// Soft limits (index: axis).
inline constexpr uint16_t kSoftLimitSource = 1;
inline constexpr uint16_t kSoftLimitEnable = 9;
inline constexpr uint16_t kSoftLimitPositive = 10;  // 4 or 8 bytes
inline constexpr uint16_t kSoftLimitNegative = 11;  // 4 or 8 bytes
inline constexpr uint16_t kSoftLimitAction = 16;
inline constexpr uint16_t kBacklash = 2;
// Speed profile (index: axis, or coordinate system with a selector in the high bits).
inline constexpr uint16_t kAccel = 3;  // time in ms (4 bytes) or acceleration in thousandths (8 bytes)
inline constexpr uint16_t kDecel = 4;
inline constexpr uint16_t kMaxSpeed = 5;  // also the two-float change-speed form
inline constexpr uint16_t kStartSpeed = 45;
inline constexpr uint16_t kStopSpeed = 62;
inline constexpr uint16_t kSProfile = 63;
inline constexpr uint16_t kPlanMode = 112;
inline constexpr uint16_t kVectorProfileLimitByAxis = 450;
// Homing (index: axis).
inline constexpr uint16_t kHomeVelMode = 6;
inline constexpr uint16_t kHomeSpeed = 7;
inline constexpr uint16_t kHomeDir = 12;
inline constexpr uint16_t kHomeModeOld = 13;
inline constexpr uint16_t kHomePinLogic = 26;
inline constexpr uint16_t kEzMode = 49;
inline constexpr uint16_t kEzLogic = 50;
inline constexpr uint16_t kEzCount = 122;
inline constexpr uint16_t kHomeMode = 154;
inline constexpr uint16_t kHomePosSource = 217;
// Pulse output and encoder input (index: axis; the extra encoder is axis | 0x80).
inline constexpr uint16_t kPulseOutMode = 14;
inline constexpr uint16_t kCounterInMode = 15;
inline constexpr uint16_t kCounterReverse = 48;
inline constexpr uint16_t kPulseEncoderCountError = 270;
inline constexpr uint16_t kPulseFractionalNumber = 280;
// Axis signals (index: axis, or 255 for all axes where an export allows it).
inline constexpr uint16_t kElMode = 17;
inline constexpr uint16_t kInpLogic = 27;
inline constexpr uint16_t kInpEnable = 28;
inline constexpr uint16_t kAlmLogic = 31;
inline constexpr uint16_t kAlmEnable = 32;
inline constexpr uint16_t kElLogic = 37;
inline constexpr uint16_t kEmgLogic = 38;
inline constexpr uint16_t kElEnable = 39;
inline constexpr uint16_t kEmgEnable = 43;
inline constexpr uint16_t kLtcLogic = 51;
inline constexpr uint16_t kRdySecond = 79;
inline constexpr uint16_t kRdyFirst = 80;
inline constexpr uint16_t kDstpLogic = 83;
inline constexpr uint16_t kDstpEnable = 84;
inline constexpr uint16_t kDecStopTime = 89;  // axis, or coordinate system + 128
inline constexpr uint16_t kLatchStopTime = 95;
inline constexpr uint16_t kDecStopDist = 155;
// Latches (index: axis).
inline constexpr uint16_t kLatchAllEnable = 54;
inline constexpr uint16_t kLatchSource = 74;
inline constexpr uint16_t kHomeLatchEnable = 92;
inline constexpr uint16_t kHomeLatchLogic = 93;
inline constexpr uint16_t kHomeLatchSource = 94;
inline constexpr uint16_t kEzLatchEnable = 200;
inline constexpr uint16_t kEzLatchLogic = 201;
inline constexpr uint16_t kEzLatchSource = 202;
// Continuous lists (index: coordinate system).
inline constexpr uint16_t kContiSpeedRatio = 18;
inline constexpr uint16_t kLookaheadAcc = 96;
inline constexpr uint16_t kLookaheadEnable = 119;
inline constexpr uint16_t kLookaheadSegments = 120;
inline constexpr uint16_t kLookaheadPathError = 121;
inline constexpr uint16_t kContiBlend = 124;
inline constexpr uint16_t kContiOverride = 125;
inline constexpr uint16_t kContiPauseOutputEnable = 129;
inline constexpr uint16_t kContiPauseOutputMask = 130;
inline constexpr uint16_t kContiPauseOutputState = 131;
inline constexpr uint16_t kArcLimit = 137;
inline constexpr uint16_t kAxisFollowLineEnable = 306;
inline constexpr uint16_t kArcZoneLimitAxisStatus = 312;
inline constexpr uint16_t kArcZoneLimitEnable = 313;  // index 0
inline constexpr uint16_t kInvoluteMode = 314;
// Fieldbus axes and manager (index: axis or port).
inline constexpr uint16_t kManagerParaRead = 65;
inline constexpr uint16_t kManagerParaRead2 = 66;
inline constexpr uint16_t kAxisControlWord = 67;  // also the manager parameter write
inline constexpr uint16_t kAxisControlMode = 68;
// IO counts (index 0: the controller's own; 255: bus or extension IO).
inline constexpr uint16_t kInputCount = 70;
inline constexpr uint16_t kOutputCount = 71;
// Position compare (index: compare unit).
inline constexpr uint16_t kHcmpAddPointLogic = 73;
inline constexpr uint16_t kHcmpAddPoint = 75;
inline constexpr uint16_t kHcmpSource = 76;
inline constexpr uint16_t kHcmpLogic = 77;
inline constexpr uint16_t kHcmpMode = 78;
inline constexpr uint16_t kHcmpTime = 82;
inline constexpr uint16_t kHcmpAxis = 90;
inline constexpr uint16_t kHcmpLinerCount = 114;
inline constexpr uint16_t kHcmpLinerIncrement = 115;
inline constexpr uint16_t kHcmp2dEnable = 218;
inline constexpr uint16_t kHcmp2dForceOutput = 305;
// IO services (index: input bit or channel).
inline constexpr uint16_t kIoCountMode = 85;
inline constexpr uint16_t kIoCountFilter = 86;
inline constexpr uint16_t kHandwheelEmgLogic = 97;  // index 0
inline constexpr uint16_t kPwmEnable = 133;
// Axis units and protection (index: axis).
inline constexpr uint16_t kEquiv = 106;
inline constexpr uint16_t kLeadscrewCompEnable = 234;
inline constexpr uint16_t kChangePosSpeedEnable = 242;
inline constexpr uint16_t kInterpCompValue = 307;
inline constexpr uint16_t kInterpCompTime = 308;
inline constexpr uint16_t kStartDistanceFlag = 309;
inline constexpr uint16_t kToolLengthCompEnable = 315;
inline constexpr uint16_t kGapCompEnable = 316;
inline constexpr uint16_t kNormalDirectionEnable = 317;
inline constexpr uint16_t kAxisConflictEnable = 401;  // index 0
inline constexpr uint16_t kSineOscillateMode = 460;
inline constexpr uint16_t kPositionRangeLimit = 470;
// Services (index 0 unless stated).
inline constexpr uint16_t kWatchdogActionEvent = 174;  // or the index of the _extern calls
inline constexpr uint16_t kWatchdogReset = 175;
inline constexpr uint16_t kStopIoCheck = 176;
inline constexpr uint16_t kSlaveOutputRetain = 500;
inline constexpr uint16_t kDcmMode = 511;
inline constexpr uint16_t kDataOffsetTime = 512;
inline constexpr uint16_t kFpgaU16 = 1000;  // index: FPGA register address
inline constexpr uint16_t kFpgaU32 = 1001;
inline constexpr uint16_t kErrorCheckTimes = 5000;  // index: channel
inline constexpr uint16_t kGcodeStepState = 10027;

// Selectors ORed into a parameter index. The profile ids (acceleration, deceleration, speeds)
// address a coordinate system with kIndexVector, their acceleration form with kIndexAcc (axis)
// or kIndexVectorAcc (coordinate system), and the sine-profile acceleration with kIndexSineAcc.
// The counter ids address an axis's extra encoder with kIndexExtraEncoder.
inline constexpr uint16_t kIndexVector = 0x80;
inline constexpr uint16_t kIndexAcc = 0x40;
inline constexpr uint16_t kIndexVectorAcc = 0xC0;
inline constexpr uint16_t kIndexSineAcc = 0x70;
inline constexpr uint16_t kIndexExtraEncoder = 0x80;

// Access and width flags of a table row.
inline constexpr uint8_t kRead = 1;
inline constexpr uint8_t kWrite = 2;
inline constexpr uint8_t kWidth4 = 1;
inline constexpr uint8_t kWidth8 = 2;

enum class Index : uint8_t {
    Axis,  // 0..63; some ids take axis | 0x80 (extra encoder) or 255 (all axes)
    Crd,   // coordinate system 0..15, with the selectors 0x80, 0x40, 0xC0, 0x70 of the profile ids
    AxisOrCrd,
    CompareUnit,
    InputBit,
    Channel,   // PWM channel, fieldbus channel or port
    Address,   // FPGA register address
    Fixed,     // 0 (or 9, 255) as the row's exports send it
    Argument,  // the export's second argument, passed through
};

struct ParamRow {
    uint16_t id;
    uint8_t access;  // kRead | kWrite
    uint8_t widths;  // kWidth4 | kWidth8
    Index index;
};

inline constexpr ParamRow kParamTable[] = {
    {kSoftLimitSource, kRead | kWrite, kWidth4, Index::Axis},
    {kBacklash, kRead | kWrite, kWidth4, Index::Axis},
    {kAccel, kRead | kWrite, kWidth4 | kWidth8, Index::AxisOrCrd},
    {kDecel, kRead | kWrite, kWidth4 | kWidth8, Index::AxisOrCrd},
    {kMaxSpeed, kRead | kWrite, kWidth4, Index::AxisOrCrd},
    {kHomeVelMode, kRead | kWrite, kWidth4, Index::Axis},
    {kHomeSpeed, kRead | kWrite, kWidth4, Index::Axis},
    {kSoftLimitEnable, kRead | kWrite, kWidth4, Index::Axis},
    {kSoftLimitPositive, kRead | kWrite, kWidth4 | kWidth8, Index::Axis},
    {kSoftLimitNegative, kRead | kWrite, kWidth4 | kWidth8, Index::Axis},
    {kHomeDir, kRead | kWrite, kWidth4, Index::Axis},
    {kHomeModeOld, kRead | kWrite, kWidth4, Index::Axis},
    {kPulseOutMode, kRead | kWrite, kWidth4, Index::Axis},
    {kCounterInMode, kRead | kWrite, kWidth4, Index::Axis},
    {kSoftLimitAction, kRead | kWrite, kWidth4, Index::Axis},
    {kElMode, kRead | kWrite, kWidth4, Index::Axis},
    {kContiSpeedRatio, kWrite, kWidth4, Index::Crd},
    {kHomePinLogic, kRead | kWrite, kWidth4, Index::Axis},
    {kInpLogic, kRead | kWrite, kWidth4, Index::Axis},
    {kInpEnable, kRead | kWrite, kWidth4, Index::Axis},
    {kAlmLogic, kRead | kWrite, kWidth4, Index::Axis},
    {kAlmEnable, kRead | kWrite, kWidth4, Index::Axis},
    {kElLogic, kRead | kWrite, kWidth4, Index::Axis},
    {kEmgLogic, kRead | kWrite, kWidth4, Index::Axis},
    {kElEnable, kRead | kWrite, kWidth4, Index::Axis},
    {kEmgEnable, kRead | kWrite, kWidth4, Index::Axis},
    {kStartSpeed, kRead | kWrite, kWidth4, Index::AxisOrCrd},
    {kCounterReverse, kRead | kWrite, kWidth4, Index::Axis},
    {kEzMode, kRead | kWrite, kWidth4, Index::Axis},
    {kEzLogic, kRead | kWrite, kWidth4, Index::Axis},
    {kLtcLogic, kRead | kWrite, kWidth4, Index::Axis},
    {kLatchAllEnable, kRead | kWrite, kWidth4, Index::Axis},
    {kStopSpeed, kRead | kWrite, kWidth4, Index::AxisOrCrd},
    {kSProfile, kRead | kWrite, kWidth4, Index::AxisOrCrd},
    {kManagerParaRead, kRead, kWidth4, Index::Axis},
    {kManagerParaRead2, kRead, kWidth4, Index::Axis},
    {kAxisControlWord, kWrite, kWidth4, Index::Axis},
    {kAxisControlMode, kWrite, kWidth4, Index::Axis},
    {kInputCount, kRead, kWidth4, Index::Fixed},
    {kOutputCount, kRead, kWidth4, Index::Fixed},
    {kHcmpAddPointLogic, kWrite, kWidth4, Index::CompareUnit},
    {kLatchSource, kRead | kWrite, kWidth4, Index::Axis},
    {kHcmpAddPoint, kWrite, kWidth4, Index::CompareUnit},
    {kHcmpSource, kRead | kWrite, kWidth4, Index::CompareUnit},
    {kHcmpLogic, kRead | kWrite, kWidth4, Index::CompareUnit},
    {kHcmpMode, kRead | kWrite, kWidth4, Index::CompareUnit},
    {kRdySecond, kRead | kWrite, kWidth4, Index::Axis},
    {kRdyFirst, kRead | kWrite, kWidth4, Index::Axis},
    {kHcmpTime, kRead | kWrite, kWidth4, Index::CompareUnit},
    {kDstpLogic, kRead | kWrite, kWidth4, Index::Axis},
    {kDstpEnable, kRead | kWrite, kWidth4, Index::Axis},
    {kIoCountMode, kRead | kWrite, kWidth4, Index::InputBit},
    {kIoCountFilter, kRead | kWrite, kWidth4, Index::InputBit},
    {kDecStopTime, kRead | kWrite, kWidth4, Index::AxisOrCrd},
    {kHcmpAxis, kRead | kWrite, kWidth4, Index::CompareUnit},
    {kHomeLatchEnable, kRead | kWrite, kWidth4, Index::Axis},
    {kHomeLatchLogic, kRead | kWrite, kWidth4, Index::Axis},
    {kHomeLatchSource, kRead | kWrite, kWidth4, Index::Axis},
    {kLatchStopTime, kRead | kWrite, kWidth4, Index::Axis},
    {kLookaheadAcc, kRead | kWrite, kWidth4, Index::Crd},
    {kHandwheelEmgLogic, kRead | kWrite, kWidth4, Index::Fixed},
    {kEquiv, kRead | kWrite, kWidth4, Index::Axis},
    {kPlanMode, kRead | kWrite, kWidth4, Index::Axis},
    {kHcmpLinerCount, kRead | kWrite, kWidth4, Index::CompareUnit},
    {kHcmpLinerIncrement, kRead | kWrite, kWidth4, Index::CompareUnit},
    {kLookaheadEnable, kRead | kWrite, kWidth4, Index::Crd},
    {kLookaheadSegments, kRead | kWrite, kWidth4, Index::Crd},
    {kLookaheadPathError, kRead | kWrite, kWidth4, Index::Crd},
    {kEzCount, kRead | kWrite, kWidth4, Index::Axis},
    {kContiBlend, kRead | kWrite, kWidth4, Index::Crd},
    {kContiOverride, kWrite, kWidth4, Index::Crd},
    {kContiPauseOutputEnable, kRead | kWrite, kWidth4, Index::Crd},
    {kContiPauseOutputMask, kRead | kWrite, kWidth4, Index::Crd},
    {kContiPauseOutputState, kRead | kWrite, kWidth4, Index::Crd},
    {kPwmEnable, kRead | kWrite, kWidth4, Index::Channel},
    {kArcLimit, kRead | kWrite, kWidth4, Index::Crd},
    {kHomeMode, kRead | kWrite, kWidth4, Index::Axis},
    {kDecStopDist, kRead | kWrite, kWidth4, Index::Axis},
    {kWatchdogActionEvent, kWrite, kWidth4, Index::Fixed},
    {kWatchdogReset, kWrite, kWidth4, Index::Fixed},
    {kStopIoCheck, kWrite, kWidth4, Index::Fixed},
    {kEzLatchEnable, kRead | kWrite, kWidth4, Index::Axis},
    {kEzLatchLogic, kRead | kWrite, kWidth4, Index::Axis},
    {kEzLatchSource, kRead | kWrite, kWidth4, Index::Axis},
    {kHomePosSource, kRead | kWrite, kWidth4, Index::Axis},
    {kHcmp2dEnable, kRead | kWrite, kWidth4, Index::CompareUnit},
    {kLeadscrewCompEnable, kWrite, kWidth4, Index::Axis},
    {kChangePosSpeedEnable, kRead | kWrite, kWidth4, Index::Axis},
    {kPulseEncoderCountError, kRead | kWrite, kWidth4, Index::Axis},
    {kPulseFractionalNumber, kRead | kWrite, kWidth4, Index::Axis},
    {kHcmp2dForceOutput, kWrite, kWidth4, Index::CompareUnit},
    {kAxisFollowLineEnable, kRead | kWrite, kWidth4, Index::Argument},
    {kInterpCompValue, kRead | kWrite, kWidth4, Index::Axis},
    {kInterpCompTime, kRead | kWrite, kWidth4, Index::Axis},
    {kStartDistanceFlag, kRead | kWrite, kWidth4, Index::Axis},
    {kArcZoneLimitAxisStatus, kRead, kWidth4, Index::Argument},
    {kArcZoneLimitEnable, kWrite, kWidth4, Index::Fixed},
    {kInvoluteMode, kRead | kWrite, kWidth4, Index::Crd},
    {kToolLengthCompEnable, kRead | kWrite, kWidth4, Index::Axis},
    {kGapCompEnable, kRead | kWrite, kWidth4, Index::AxisOrCrd},
    {kNormalDirectionEnable, kRead | kWrite, kWidth4, Index::AxisOrCrd},
    {kAxisConflictEnable, kRead | kWrite, kWidth4, Index::Fixed},
    {kVectorProfileLimitByAxis, kRead | kWrite, kWidth4, Index::Crd},
    {kSineOscillateMode, kRead | kWrite, kWidth4, Index::Axis},
    {kPositionRangeLimit, kRead | kWrite, kWidth4, Index::Axis},
    {kSlaveOutputRetain, kWrite, kWidth4, Index::Fixed},
    {kDcmMode, kWrite, kWidth4, Index::Fixed},
    {kDataOffsetTime, kWrite, kWidth4, Index::Fixed},
    {kFpgaU16, kRead | kWrite, kWidth4, Index::Address},
    {kFpgaU32, kRead | kWrite, kWidth4, Index::Address},
    {kErrorCheckTimes, kRead | kWrite, kWidth4, Index::Channel},
    {kGcodeStepState, kWrite, kWidth4, Index::Fixed},
};

inline constexpr size_t kParamCount = sizeof kParamTable / sizeof kParamTable[0];

// The row of an id, or nullptr when the interface never uses it.
constexpr const ParamRow* find_param(uint16_t id) {
    for (const ParamRow& row : kParamTable)
        if (row.id == id) return &row;
    return nullptr;
}

}  // namespace mh::ctrlcmd::param
