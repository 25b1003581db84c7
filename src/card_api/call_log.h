// The card call log of the exported card calls. Every call site writes its own literal format,
// checked by the compiler like printf; the macros add the common frame around it:
//
//   "Dll_Source\KAR,L:<line>," <the call's format> ",return:<status>\r\n"
//
// The line number is the call site's own (rising in source order), and the status is printed as
// a signed 16-bit number, so 0xFFFF reads -1. Which calls are written is the card log rule:
//
//   KAR_LOG                 OutputEnable on, or the failures switch on and the status not 0
//   KAR_LOG_WHEN_ENABLED    OutputEnable on (the failures switch is not consulted)
//   KAR_LOG_ON_FAILURE      the failures switch on and the status not 0 (OutputEnable ignored)
//   KAR_LOG_ENABLED_OR_FAIL OutputEnable on, or the status not 0 (even with logging off)
//   KAR_LOG_ITEM_IF         one element line of an array, without a return field
//   KAR_DIAG_LOG            a free-form line to the diagnostic log, under the card log rule
//
// Conversions: "%d" for every integer (u16 values unsigned, i32 values signed), "%f" for every
// double. A double the line prints as an integer goes through log_int (truncated, saturated to
// 32 bits), a 64-bit integer uses PRId64, a pointer prints its low 32 bits (log_ptr), and an
// out-parameter prints the value it holds after the call, 0 for a null pointer (log_out).
#pragma once

#include <cinttypes>
#include <concepts>
#include <cstdint>
#include <string_view>
#include <type_traits>

#include "card_access/card_context.h"
#include "card_access/debug_log.h"
#include "card_api/status.h"
#include "link/log.h"
#include "platform/numeric.h"

namespace mh::cardapi {

// The source path every line of the card front end names.
inline constexpr const char* kKarSource = "Dll_Source\\KAR";

// not sent: the call's status as the log line prints it, signed
inline int log_status(uint16_t status) { return static_cast<int16_t>(status); }
// not sent: the call's status as the log rules read it
inline constexpr uint16_t status_word(std::integral auto status) { return static_cast<uint16_t>(status); }

// The rule and its variants.
inline bool log_rule_standard(uint16_t status) { return card::card_log_wanted(status); }
inline bool log_rule_enabled() { return card::g_nDebugOutputEnable.load(std::memory_order_relaxed) != 0; }
inline bool log_rule_failure(uint16_t status) {
    return card::g_nDebugLogErrors.load(std::memory_order_relaxed) == 1 && status != 0;
}
inline bool log_rule_enabled_or_failed(uint16_t status) { return log_rule_enabled() || status != 0; }

// A card number above 15: the call answers 9 at once and writes no line, unless it presets its
// status to 9 and logs that refusal like any failure (the calls refusal_logged.cpp names). Every
// line macro below asks this with the call's own card number (`CardNo`), the name its line
// carries (line_name) and the function that writes it, so no call writes a line for a refused
// card number by accident; its element lines go with its first line. A call that answers such a number with
// another status (2, handed back by a back-end) logs it under the rule.
bool card_refusal_logged(std::string_view line_name);
inline bool card_line_wanted(uint32_t card_no, uint16_t status, std::string_view line_name) {
    return card::card_no_valid(card_no) || status != kBadCard || card_refusal_logged(line_name);
}
// The name a line is written for: the one it begins with, or, for a helper that writes the
// lines of several calls ("%s:CardNo:%d,..." with the name first), the name it was handed.
inline std::string_view named_in(const char* fmt) {
    const std::string_view f(fmt);
    return f.substr(0, f.find_first_of(":, (="));
}
template <class... Args>
inline std::string_view line_name(const char* fmt, const Args&... args) {
    if constexpr (sizeof...(Args) > 0) {
        const auto& first = [](const auto& f, const auto&...) -> const auto& { return f; }
        (args...);
        if constexpr (std::is_convertible_v<decltype(first), const char*>)
            if (fmt[0] == '%' && fmt[1] == 's') return std::string_view(static_cast<const char*>(first));
    }
    return named_in(fmt);
}

// A double printed as an integer: truncated toward zero and saturated to 32 bits.
// not sent: a number of the log line
inline int32_t log_int(double v) { return platform::saturating_trunc<int32_t>(v); }
// A pointer printed as a number: its low 32 bits.
inline uint32_t log_ptr(const void* p) { return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(p)); }
// An out-parameter after the call; a null pointer prints 0.
template <class T>
inline T log_out(const T* p) {
    return p != nullptr ? *p : T{};
}
// Element i of a caller's array, 0 when the array is missing.
template <class T>
inline T log_elem(const T* p, uint32_t i) {
    return p != nullptr ? p[i] : T{};
}

}  // namespace mh::cardapi

#define KAR_LOG_LINE_(status, fmt, ...)                                                    \
    ::mh::card::write_card_log("%s,L:%u," fmt ",return:%d\r\n", ::mh::cardapi::kKarSource, \
                               static_cast<unsigned>(__LINE__) __VA_OPT__(, ) __VA_ARGS__, \
                               ::mh::cardapi::log_status(status))

#define KAR_LOG_IF_(rule, status, fmt, ...)                                                                 \
    KAR_LOG_CARD_IF_(                                                                                       \
        rule,                                                                                               \
        ::mh::card::card_no_valid(CardNo) || kar_log_status_ != ::mh::cardapi::kBadCard ||                  \
            ::mh::cardapi::card_refusal_logged(::mh::cardapi::line_name(fmt __VA_OPT__(, ) __VA_ARGS__)) || \
            ::mh::cardapi::card_refusal_logged(__func__),                                                   \
        status, fmt __VA_OPT__(, ) __VA_ARGS__)
#define KAR_LOG_CARD_IF_(rule, card_rule, status, fmt, ...)                                        \
    do {                                                                                           \
        const uint16_t kar_log_status_ = ::mh::cardapi::status_word(status);                       \
        if ((card_rule) && (rule)) KAR_LOG_LINE_(kar_log_status_, fmt __VA_OPT__(, ) __VA_ARGS__); \
    } while (0)

#define KAR_LOG(status, fmt, ...) \
    KAR_LOG_IF_(::mh::cardapi::log_rule_standard(kar_log_status_), status, fmt __VA_OPT__(, ) __VA_ARGS__)
#define KAR_LOG_WHEN_ENABLED(status, fmt, ...) \
    KAR_LOG_IF_(::mh::cardapi::log_rule_enabled(), status, fmt __VA_OPT__(, ) __VA_ARGS__)
#define KAR_LOG_ON_FAILURE(status, fmt, ...) \
    KAR_LOG_IF_(::mh::cardapi::log_rule_failure(kar_log_status_), status, fmt __VA_OPT__(, ) __VA_ARGS__)
#define KAR_LOG_ENABLED_OR_FAIL(status, fmt, ...) \
    KAR_LOG_IF_(::mh::cardapi::log_rule_enabled_or_failed(kar_log_status_), status, fmt __VA_OPT__(, ) __VA_ARGS__)

// A call that takes no card number (the arc calculators): the standard rule alone.
#define KAR_LOG_CARDLESS(status, fmt, ...) \
    KAR_LOG_CARD_IF_(::mh::cardapi::log_rule_standard(kar_log_status_), true, status, fmt __VA_OPT__(, ) __VA_ARGS__)

#define KAR_LOG_ITEM_IF(cond, fmt, ...)                                                                                \
    do {                                                                                                               \
        if ((cond) && (::mh::card::card_no_valid(CardNo) ||                                                            \
                       ::mh::cardapi::card_refusal_logged(::mh::cardapi::line_name(fmt __VA_OPT__(, ) __VA_ARGS__)) || \
                       ::mh::cardapi::card_refusal_logged(__func__)))                                                  \
            ::mh::card::write_card_log("%s,L:%u," fmt "\r\n", ::mh::cardapi::kKarSource,                               \
                                       static_cast<unsigned>(__LINE__) __VA_OPT__(, ) __VA_ARGS__);                    \
    } while (0)

// An element line of a call that takes no card number.
#define KAR_LOG_ITEM_CARDLESS_IF(cond, fmt, ...)                                                    \
    do {                                                                                            \
        if (cond)                                                                                   \
            ::mh::card::write_card_log("%s,L:%u," fmt "\r\n", ::mh::cardapi::kKarSource,            \
                                       static_cast<unsigned>(__LINE__) __VA_OPT__(, ) __VA_ARGS__); \
    } while (0)

// A free-form line (the whole text is the call's format) written to the diagnostic log when the
// card log rule asks for the call's status; the status is an argument of the format like any other.
#define KAR_DIAG_LOG(status, fmt, ...)                                                                 \
    do {                                                                                               \
        const uint16_t kar_log_status_ = ::mh::cardapi::status_word(status);                           \
        if (::mh::cardapi::log_rule_standard(kar_log_status_) &&                                       \
            (::mh::cardapi::card_line_wanted(CardNo, kar_log_status_, ::mh::cardapi::named_in(fmt)) || \
             ::mh::cardapi::card_refusal_logged(__func__)))                                            \
            ::mh::link::write_diag_log(fmt __VA_OPT__(, ) __VA_ARGS__);                                \
    } while (0)
