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
    const uint16_t status = static_cast<uint16_t>(body(*c));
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
    return newer_set(c) ? kNotSupported : static_cast<uint16_t>(older());
}

// How many per-axis lines follow a segment's first line: the axis count when the call is
// logged and every array is there, else none; never more lines than a card has axes, so a wild
// count cannot flood the log.
inline uint16_t axis_lines(uint16_t status, uint16_t axis_num, std::initializer_list<const void*> arrays) {
    if (!log_rule_standard(status)) return 0;
    for (const void* a : arrays)
        if (a == nullptr) return 0;
    return std::min<uint16_t>(axis_num, static_cast<uint16_t>(card::kMaxAxes));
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

}  // namespace mh::cardapi
