// RTCP commands of a coordinate system: the kinematic model the card keeps (machine type,
// enable, position type, vectors, rotary joint offsets, joint directions, tool length, rotary
// limits, workpiece mode and offsets), the card's forward and inverse transforms and the rod
// length of a rotation axis. Requests are 16-bit words from byte 6 (the coordinate system
// first, each f64 as four words, low word first); readers take the reply's words. A non-finite
// value gives 2 before anything is sent; a reply with fewer values than asked gives 18.
#pragma once

#include <cstdint>
#include <initializer_list>

#include "card_access/card_context.h"

namespace mh::cardcmd {

inline constexpr uint16_t kCmdRtcpSetKinematicType = 2100;
inline constexpr uint16_t kCmdRtcpGetKinematicType = 2101;
inline constexpr uint16_t kCmdRtcpSetEnable = 2102;
inline constexpr uint16_t kCmdRtcpGetEnable = 2103;
inline constexpr uint16_t kCmdRtcpSetVectorA = 2104;
inline constexpr uint16_t kCmdRtcpGetVectorA = 2105;
inline constexpr uint16_t kCmdRtcpSetVectorB = 2106;
inline constexpr uint16_t kCmdRtcpGetVectorB = 2107;
inline constexpr uint16_t kCmdRtcpSetVectorC = 2108;
inline constexpr uint16_t kCmdRtcpGetVectorC = 2109;
inline constexpr uint16_t kCmdRtcpSetRotateJointOffset = 2110;
inline constexpr uint16_t kCmdRtcpGetRotateJointOffset = 2111;
inline constexpr uint16_t kCmdRtcpSetJointsDirection = 2112;
inline constexpr uint16_t kCmdRtcpGetJointsDirection = 2113;
inline constexpr uint16_t kCmdRtcpSetToolLength = 2114;
inline constexpr uint16_t kCmdRtcpGetToolLength = 2115;
inline constexpr uint16_t kCmdRtcpSetPositionType = 2118;
inline constexpr uint16_t kCmdRtcpGetPositionType = 2119;
inline constexpr uint16_t kCmdRtcpForward = 2120;
inline constexpr uint16_t kCmdRtcpInverse = 2121;
inline constexpr uint16_t kCmdRtcpSetMaxRotateParam = 2122;
inline constexpr uint16_t kCmdRtcpGetMaxRotateParam = 2123;
inline constexpr uint16_t kCmdRtcpSetWorkpieceMode = 2124;
inline constexpr uint16_t kCmdRtcpGetWorkpieceMode = 2125;
inline constexpr uint16_t kCmdRtcpSetWorkpieceOffset = 2126;
inline constexpr uint16_t kCmdRtcpGetWorkpieceOffset = 2127;
inline constexpr uint16_t kCmdRtcpForwardEx = 2128;
inline constexpr uint16_t kCmdRotationAxisRodSet = 686;
inline constexpr uint16_t kCmdRotationAxisRodGet = 687;

inline constexpr uint32_t kRtcpJoints = 5;
inline constexpr uint32_t kRtcpWorkpieceValues = 7;

// Command `id` with the words: first (the coordinate system or axis), the 16-bit values, then
// the doubles.
uint16_t Rtcp_SetValues(card::CardContext* ctx, uint16_t id, uint16_t first, std::initializer_list<uint16_t> words,
                        std::initializer_list<double> doubles);
// As Rtcp_SetValues with n doubles from an array (null gives 2).
uint16_t Rtcp_SetArray(card::CardContext* ctx, uint16_t id, uint16_t first, std::initializer_list<uint16_t> words,
                       const double* values, uint32_t n);
// Reader of `first` at 6: the first n_words 16-bit values into `words` (may be null when 0), then
// n_doubles doubles into `doubles`. Nothing is written unless the whole answer arrived.
uint16_t Rtcp_GetValues(card::CardContext* ctx, uint16_t id, uint16_t first, uint16_t* words, uint32_t n_words,
                        double* doubles, uint32_t n_doubles);
// The five joint or tool positions through command `id` (2120, 2121, 2128); out holds 5 entries.
uint16_t Rtcp_Transform(card::CardContext* ctx, uint16_t id, uint16_t crd, const double* in, double* out);
uint16_t Rtcp_SetJointsDirection(card::CardContext* ctx, uint16_t crd, const int32_t* dir);
// dir holds 5 entries; a card answering more than five gives 2.
uint16_t Rtcp_GetJointsDirection(card::CardContext* ctx, uint16_t crd, int32_t* dir);
// offset holds 7 entries.
uint16_t Rtcp_GetWorkpieceOffset(card::CardContext* ctx, uint16_t crd, uint16_t workpiece_index, double* offset);

}  // namespace mh::cardcmd
