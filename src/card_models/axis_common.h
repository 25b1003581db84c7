// Shared frame pieces of the single-axis back-ends: the card and axis checks, the command-set
// tests they use, the pulse-equivalent repair and the unit conversions (each named after what
// it does), and the position and speed reads that several exports build on.
#pragma once

#include <cmath>
#include <cstdint>

#include "card_access/card_context.h"
#include "card_access/command_set.h"
#include "card_access/debug_log.h"
#include "card_access/pulse_equiv.h"
#include "platform/numeric.h"
#include "wire/given.h"

namespace mh::models {

inline constexpr uint16_t kStatusOk = 0;
inline constexpr uint16_t kStatusBadArgument = 2;
inline constexpr uint16_t kStatusAxisBusy = 4;
inline constexpr uint16_t kStatusNotOpen = 9;
inline constexpr uint16_t kStatusTargetRefused = 22;
inline constexpr uint16_t kStatusUnsupported = 24;
inline constexpr uint16_t kStatusBadPosiMode = 1;
inline constexpr uint16_t kAllAxes = 255;
// posi_mode: 1 a target is absolute, 0 relative to the present position.
inline constexpr uint16_t kRelative = 0;
inline constexpr uint16_t kAbsolute = 1;
// The most axes a card without bus axes has.
inline constexpr uint32_t kNonBusAxesMax = 128;
// Thousandths in one (milliseconds in a second, speed units of the newer set).
inline constexpr double kThousand = 1000.0;
// The bounds of a profile's times and speeds.
inline constexpr double kMinTime = 0.001;
inline constexpr double kSpeedFloor = 1.0;
inline constexpr double kSpeedCeiling = 4000000.0;
// The highest DA channel of a card.
inline constexpr uint16_t kDaChannelMax = 2;
// The pause before a command the older firmware asked to try again.
inline constexpr uint32_t kRetryPauseMs = 1;

// The pointers a back-end reads or writes, asked after the card (and axis) checks and before the
// first request: a null one gives 2 with nothing sent, unless the header lets it be null.
using wire::all_given;
using wire::arrays_given;

// The level a servo or compare pin reader returns for the card's level byte: 1 for any byte but
// 0, so the level never reads as one of the 9 / 2 the same word carries for a bad card / axis.
constexpr uint16_t pin_level(uint8_t byte) { return byte != 0 ? 1 : 0; }

// Stores v where the caller asked for it (a null output is skipped).
template <class T>
void put(T* out, T v) {
    if (out != nullptr) *out = v;
}

// The first non-zero status of a sequence whose every step is sent.
struct FirstFailure {
    uint16_t status = 0;
    void take(uint16_t s) {
        if (status == 0) status = s;
    }
};

// read(&local) and, only when it gives 0, the local where the caller asked for it (a null
// output is skipped): a failed read leaves the caller's output as it was. The read's status.
template <class T, class Read>
uint16_t read_then_put(T* out, Read&& read) {
    T v{};
    const uint16_t s = read(&v);
    if (s == kStatusOk) put(out, v);
    return s;
}

// The card of a number, or null above 15 (nothing is touched then).
inline card::CardContext* card_of(uint16_t card_no) {
    return card::card_no_valid(card_no) ? &card::g_aCardMain[card_no] : nullptr;
}

// body(card) for an open card number, else 9.
template <class Body>
uint16_t on_card(uint16_t card_no, Body&& body) {
    card::CardContext* c = card_of(card_no);
    return c != nullptr ? static_cast<uint16_t>(body(c)) : kStatusNotOpen;  // not sent: the status
}

// The axis exists on the card (bus axes up to 254 included), and, where the caller indexes a host
// table, has an entry in that table of `table_size` entries.
inline bool axis_in(const card::CardContext& c, uint32_t axis, uint32_t table_size = kAllAxes) {
    return axis < c.m_byAxisNum && axis < table_size;
}

// The gear-follow back-ends' axis test (skipped in bus-axis mode) with the axis's field: a byte in
// the older command's request, 16 bits in the wide one's. For a caller that sends something before
// the back-end, so that an axis it would refuse sends nothing.
bool gear_follow_axis_takes(const card::CardContext& c, uint16_t axis, bool wide);

// Older command set: type not 0x9647 and information kind 3 (the platform is not consulted).
inline bool older_set(const card::CardContext& c) { return !card::card_newer_by_type_or_info(c); }

// The card log's OutputEnable switch, which the back-ends' own lines follow.
inline bool output_enabled() { return card::g_nDebugOutputEnable.load(std::memory_order_relaxed) != 0; }

// The axis's pulse equivalent; 0 or less (or not a number) is replaced by 1.0 and stored. A bus
// axis beyond the host table has no stored equivalent: it reads 1.0 and nothing is stored.
inline double repaired_equiv(card::CardContext& c, uint32_t axis) { return card::repair_equiv(c, axis); }
using card::equiv_as_repaired;
using card::repair_unless_refused;

// Units to integer pulses or thousandths. Both give false when the result does not fit (NaN
// included), so a move never goes to a saturated or wrapped distance.
bool rounded_i32(double v, int32_t* out);  // half away from zero
bool rounded_i64(double v, int64_t* out);  // half away from zero
bool truncated_i32(double v, int32_t* out);
bool truncated_i64(double v, int64_t* out);

// A real the card answered (or the host keeps) handed to the caller as a whole number: truncated
// toward zero, the nearest end of the 32-bit range beyond it, 0 for NaN. It never travels to the
// card: a number on its way to a request goes through the checked forms above.
inline int32_t reply_i32(double v) {
    int32_t out = 0;
    if (!platform::checked_trunc(v, &out) && v == v) out = v < 0 ? INT32_MIN : INT32_MAX;
    return out;
}

// Pulses (older command set) to units: x 1000 / equivalent, rounded half away from zero to
// thousandths; 0 stays 0.
inline double pulses_to_units(double pulses, double equiv) {
    const double r = std::round(pulses * 1000.0 / equiv) / 1000.0;
    return r == 0.0 ? 0.0 : r;
}

// Run mode of the axis (command 190); 0 when it cannot be read.
uint8_t read_run_mode(card::CardContext* ctx, uint16_t axis, uint16_t* status = nullptr);

// Whether the axis is idle: the done register of the PCI window (read until two reads agree)
// where the card has one for the axis, else the done query (false when that fails).
bool axis_done(card::CardContext& c, uint16_t axis);
// The same with the status of the done query: *done is written only when it is 0 (a register read
// always succeeds; a bus axis without a slot reads not idle).
uint16_t read_axis_done(card::CardContext& c, uint16_t axis, bool* done);

// The command position: from the window-0 register on newer cards whose firmware version has 6
// or 7 in its ten-thousands digit (where the register lies inside the window), else command 11.
uint16_t read_position(card::CardContext& c, uint16_t axis, int64_t* out);
// The current speed of q7216_read_current_speed, with the status of its read.
uint16_t read_current_speed(card::CardContext& c, uint16_t axis, double* out);

}  // namespace mh::models
