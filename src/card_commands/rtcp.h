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

// ---- the named commands ----
// The model words: (crd, value); the readers give 1 value.
#define MH_RTCP_WORD_COMMANDS(Name)                                                         \
    inline uint16_t Rtcp_Set##Name(card::CardContext* ctx, uint16_t crd, uint16_t value) {  \
        return Rtcp_SetValues(ctx, kCmdRtcpSet##Name, crd, {value}, {});                    \
    }                                                                                       \
    inline uint16_t Rtcp_Get##Name(card::CardContext* ctx, uint16_t crd, uint16_t* value) { \
        return Rtcp_GetValues(ctx, kCmdRtcpGet##Name, crd, value, 1, nullptr, 0);           \
    }
MH_RTCP_WORD_COMMANDS(KinematicType)
MH_RTCP_WORD_COMMANDS(Enable)
MH_RTCP_WORD_COMMANDS(PositionType)
#undef MH_RTCP_WORD_COMMANDS

// Vectors a, b and c: three doubles; `values` holds 3 entries.
#define MH_RTCP_VECTOR_COMMANDS(Letter)                                                                  \
    inline uint16_t Rtcp_SetVector##Letter(card::CardContext* ctx, uint16_t crd, const double* values) { \
        return Rtcp_SetArray(ctx, kCmdRtcpSetVector##Letter, crd, {}, values, 3);                        \
    }                                                                                                    \
    inline uint16_t Rtcp_GetVector##Letter(card::CardContext* ctx, uint16_t crd, double* values) {       \
        return Rtcp_GetValues(ctx, kCmdRtcpGetVector##Letter, crd, nullptr, 0, values, 3);               \
    }
MH_RTCP_VECTOR_COMMANDS(A)
MH_RTCP_VECTOR_COMMANDS(B)
MH_RTCP_VECTOR_COMMANDS(C)
#undef MH_RTCP_VECTOR_COMMANDS

inline uint16_t Rtcp_SetRotateJointOffset(card::CardContext* ctx, uint16_t crd, double a, double b, double c) {
    return Rtcp_SetValues(ctx, kCmdRtcpSetRotateJointOffset, crd, {}, {a, b, c});
}
// `values` holds 3 entries.
inline uint16_t Rtcp_GetRotateJointOffset(card::CardContext* ctx, uint16_t crd, double* values) {
    return Rtcp_GetValues(ctx, kCmdRtcpGetRotateJointOffset, crd, nullptr, 0, values, 3);
}
inline uint16_t Rtcp_SetToolLength(card::CardContext* ctx, uint16_t crd, double tool) {
    return Rtcp_SetValues(ctx, kCmdRtcpSetToolLength, crd, {}, {tool});
}
inline uint16_t Rtcp_GetToolLength(card::CardContext* ctx, uint16_t crd, double* tool) {
    return Rtcp_GetValues(ctx, kCmdRtcpGetToolLength, crd, nullptr, 0, tool, 1);
}
inline uint16_t Rtcp_SetMaxRotateParam(card::CardContext* ctx, uint16_t crd, double speed, double acc) {
    return Rtcp_SetValues(ctx, kCmdRtcpSetMaxRotateParam, crd, {}, {speed, acc});
}
// `values` holds 2 entries: speed, acceleration.
inline uint16_t Rtcp_GetMaxRotateParam(card::CardContext* ctx, uint16_t crd, double* values) {
    return Rtcp_GetValues(ctx, kCmdRtcpGetMaxRotateParam, crd, nullptr, 0, values, 2);
}
// `offset` holds 7 entries.
inline uint16_t Rtcp_SetWorkpieceOffset(card::CardContext* ctx, uint16_t crd, uint16_t workpiece_index,
                                        const double* offset) {
    return Rtcp_SetArray(ctx, kCmdRtcpSetWorkpieceOffset, crd, {workpiece_index}, offset, kRtcpWorkpieceValues);
}
inline uint16_t Rtcp_SetWorkpieceMode(card::CardContext* ctx, uint16_t crd, uint16_t enable, uint16_t workpiece_index) {
    return Rtcp_SetValues(ctx, kCmdRtcpSetWorkpieceMode, crd, {enable, workpiece_index}, {});
}
// `words` holds 2 entries: enable, workpiece index.
inline uint16_t Rtcp_GetWorkpieceMode(card::CardContext* ctx, uint16_t crd, uint16_t* words) {
    return Rtcp_GetValues(ctx, kCmdRtcpGetWorkpieceMode, crd, words, 2, nullptr, 0);
}
inline uint16_t Rtcp_Forward(card::CardContext* ctx, uint16_t crd, const double* in, double* out) {
    return Rtcp_Transform(ctx, kCmdRtcpForward, crd, in, out);
}
inline uint16_t Rtcp_ForwardEx(card::CardContext* ctx, uint16_t crd, const double* in, double* out) {
    return Rtcp_Transform(ctx, kCmdRtcpForwardEx, crd, in, out);
}
inline uint16_t Rtcp_Inverse(card::CardContext* ctx, uint16_t crd, const double* in, double* out) {
    return Rtcp_Transform(ctx, kCmdRtcpInverse, crd, in, out);
}
// The rod length of a rotation axis: (axis, rod_len).
inline uint16_t Rtcp_SetRotationAxisRod(card::CardContext* ctx, uint16_t axis, double rod_len) {
    return Rtcp_SetValues(ctx, kCmdRotationAxisRodSet, axis, {}, {rod_len});
}
inline uint16_t Rtcp_GetRotationAxisRod(card::CardContext* ctx, uint16_t axis, double* rod_len) {
    return Rtcp_GetValues(ctx, kCmdRotationAxisRodGet, axis, nullptr, 0, rod_len, 1);
}

}  // namespace mh::cardcmd
