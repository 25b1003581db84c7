// The frame the list segment exports share: the card-number check (silent, or logged for the
// exports that preset 9), the card mutex held from after that check until after the log
// lines, the route of a segment, and the per-axis log lines that follow the first line.
#pragma once

#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <optional>

#include "card_api/call_log.h"
#include "card_api/frame.h"
#include "card_api/status.h"

namespace mh::cardapi {

enum class BadCardLog : uint8_t { kSilent, kLogged };
enum class SegmentLock : uint8_t { kCardMutex, kNone };

// Runs `body` on the card's record and hands its status to `log`, under the card mutex when
// asked; a bad card number gives 9, logged only when asked.
template <class Body, class Log>
uint16_t segment_call(uint16_t card_no, BadCardLog bad_card, SegmentLock lock, Body&& body, Log&& log) {
    CardContext* c = card_ctx(card_no);
    if (c == nullptr) {
        if (bad_card == BadCardLog::kLogged) log(kBadCard);
        return kBadCard;
    }
    std::optional<CardMutexHold> hold;
    if (lock == SegmentLock::kCardMutex) hold.emplace(card::g_hCardMutex);
    const uint16_t status = static_cast<uint16_t>(body(*c));  // not sent: the body's status
    log(status);
    return status;
}

// The three ways of a segment: the pack record in pack mode, else the list of the newer command
// set (the 0x7339 platform included) or the host-target list of the older set.
template <class Pack, class Newer, class Older>
uint16_t three_way(const CardContext& c, uint16_t card_no, Pack&& pack, Newer&& newer, Older&& older) {
    return packed_or_sent(card_no, pack, [&] { return route_of(c) == Route::kOlderSet ? older() : newer(); });
}

// A segment of the older command set only: 24 on a card of the newer set, nothing sent.
template <class Older>
uint16_t older_set_only(const CardContext& c, Older&& older) {
    return newer_set(c) ? kNotSupported : static_cast<uint16_t>(older());  // not sent: the body's status
}

// How many per-axis lines follow a segment's first line: the axis count when the call is
// logged and every array is there, else none. A count above the axes a card has was refused
// before its arrays were read, and its log reads none either: the caller's arrays may hold
// fewer entries than such a count says.
inline uint16_t axis_lines(uint16_t status, uint16_t axis_num, std::initializer_list<const void*> arrays) {
    if (!log_rule_standard(status) || axis_num > card::kMaxAxes) return 0;
    for (const void* a : arrays)
        if (a == nullptr) return 0;
    return axis_num;
}

// A centre or start position as the per-axis lines show it: for the first four axes only.
inline double shown_centre(const double* centre, uint16_t i) {
    constexpr uint16_t kCentresShown = 4;
    return i < kCentresShown && centre != nullptr ? centre[i] : 0.0;
}

// The first entry of a caller's array for a first line, 0 when there is none.
template <class T>
inline T first_of(const T* p, uint16_t n) {
    return p != nullptr && n > 0 ? p[0] : T{};
}

// ---- log lines shared by several segments (each under the export's own name) ----

// A line: the first line under `name`, the per-axis lines under `axis_name`.
inline void log_line_segment(const char* name, const char* axis_name, uint16_t status, uint16_t CardNo, uint16_t Crd,
                             uint16_t AxisNum, const uint16_t* AxisList, const double* pPosList, uint16_t posi_mode,
                             int32_t mark) {
    KAR_LOG(status, "%s:CardNo:%d,Crd:%d,AxisNum:%d,AxisList[0]:%d,pPosList[0]:%f,posi_mode:%d,mark:%d", name, CardNo,
            Crd, AxisNum, first_of(AxisList, AxisNum), first_of(pPosList, AxisNum), posi_mode, mark);
    for (uint16_t i = 0; i < axis_lines(status, AxisNum, {AxisList, pPosList}); ++i)
        KAR_LOG_ITEM_IF(true, "%s:i:%d,AxisList[i]:%d,pPosList[i]:%f", axis_name, i, AxisList[i], pPosList[i]);
}

inline void log_centre_arc(const char* name, uint16_t status, uint16_t CardNo, uint16_t Crd, uint16_t AxisNum,
                           const uint16_t* AxisList, const double* Target_Pos, const double* Cen_Pos, uint16_t Arc_Dir,
                           int32_t Circle, uint16_t posi_mode, int32_t mark) {
    KAR_LOG(status,
            "%s:CardNo:%d,Crd:%d,AxisNum:%d,AxisList[0]:%d,Target_Pos[0]:%f,Cen_Pos[0]:%f,Arc_Dir:%d,Circle:%d,"
            "posi_mode:%d,mark:%d",
            name, CardNo, Crd, AxisNum, first_of(AxisList, AxisNum), first_of(Target_Pos, AxisNum),
            first_of(Cen_Pos, AxisNum), Arc_Dir, Circle, posi_mode, mark);
    for (uint16_t i = 0; i < axis_lines(status, AxisNum, {AxisList, Target_Pos}); ++i)
        KAR_LOG_ITEM_IF(true, "%s:i:%d,AxisList[i]:%d,Target_Pos[i]:%f,Cen_Pos[i]:%f", name, i, AxisList[i],
                        Target_Pos[i], shown_centre(Cen_Pos, i));
}

inline void log_radius_arc(const char* name, uint16_t status, uint16_t CardNo, uint16_t Crd, uint16_t AxisNum,
                           const uint16_t* AxisList, const double* Target_Pos, double Arc_Radius, uint16_t Arc_Dir,
                           int32_t Circle, uint16_t posi_mode, int32_t mark) {
    KAR_LOG(status,
            "%s:CardNo:%d,Crd:%d,AxisNum:%d,AxisList[0]:%d,Target_Pos[0]:%f,Arc_Radius:%f,Arc_Dir:%d,Circle:%d,"
            "posi_mode:%d,mark:%d",
            name, CardNo, Crd, AxisNum, first_of(AxisList, AxisNum), first_of(Target_Pos, AxisNum), Arc_Radius, Arc_Dir,
            Circle, posi_mode, mark);
    for (uint16_t i = 0; i < axis_lines(status, AxisNum, {AxisList, Target_Pos}); ++i)
        KAR_LOG_ITEM_IF(true, "%s:i:%d,AxisList[i]:%d,Target_Pos[i]:%f", name, i, AxisList[i], Target_Pos[i]);
}

inline void log_points_arc(const char* name, uint16_t status, uint16_t CardNo, uint16_t Crd, uint16_t AxisNum,
                           const uint16_t* AxisList, const double* Target_Pos, const double* Mid_Pos, int32_t Circle,
                           uint16_t posi_mode, int32_t mark) {
    KAR_LOG(status,
            "%s:CardNo:%d,Crd:%d,AxisNum:%d,AxisList[0]:%d,Target_Pos[0]:%f,Mid_Pos[0]:%f,Circle:%d,posi_mode:%d,"
            "mark:%d",
            name, CardNo, Crd, AxisNum, first_of(AxisList, AxisNum), first_of(Target_Pos, AxisNum),
            first_of(Mid_Pos, AxisNum), Circle, posi_mode, mark);
    for (uint16_t i = 0; i < axis_lines(status, AxisNum, {AxisList, Target_Pos, Mid_Pos}); ++i)
        KAR_LOG_ITEM_IF(true, "%s:i:%d,AxisList[i]:%d,Target_Pos[i]:%f,Mid_Pos[i]:%f", name, i, AxisList[i],
                        Target_Pos[i], Mid_Pos[i]);
}

}  // namespace mh::cardapi
