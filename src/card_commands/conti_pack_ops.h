// Opcodes of the records a continuous list appends in pack mode (card_models/conti_pack.h): the
// list actions, settings and moves the card interface packs into the host buffer. Each record is
// the opcode, then its fields; the record layouts are the pack rows of the back-end.
#pragma once

#include <cstdint>

namespace mh::cardcmd {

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
inline constexpr uint16_t kPackLineUnit = 268;
inline constexpr uint16_t kPackArcCenterUnit = 269;
inline constexpr uint16_t kPackArcRadiusUnit = 270;
inline constexpr uint16_t kPackArc3PointsUnit = 271;
inline constexpr uint16_t kOpPmoveUnit = 272;
inline constexpr uint16_t kOpSetPwmOutput = 273;
inline constexpr uint16_t kOpSetPwmFollowSpeed = 274;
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

}  // namespace mh::cardcmd
