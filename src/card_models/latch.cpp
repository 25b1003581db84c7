// Latch back-ends: the LTC pin and its group rules, the latch mode, flags and values, the home
// and EZ latches, the latch stop time, and the host history of latched values kept per axis in
// latch mode 2.
//
// The history holds axes 0 to 7. Latch calls on higher axes reach the card as in other modes and
// keep no host state; history reads answer for them as for an index out of range. One lock per
// card guards the history, so two threads reading latches of one axis lose no capture. A read of
// a latched value that fails appends nothing. The multi-write setters stop at the first failing
// write and leave the earlier ones in place.
#include <algorithm>
#include <cstring>
#include <utility>

#include "card_access/card_status.h"
#include "card_access/command_set.h"
#include "card_commands/card_info.h"
#include "card_commands/card_params.h"
#include "card_commands/latch.h"
#include "card_commands/param_ids.h"
#include "card_models/axis_common.h"
#include "card_models/compare_rules.h"
#include "card_models/latch.h"
#include "card_models/models.h"
#include "card_models/startup.h"
#include "platform/sync.h"
#include "wire/bytes.h"

namespace mh::models {
namespace {

using card::CardContext;
namespace cc = mh::cardcmd;

constexpr int32_t kHistoryMode = 2;
constexpr int32_t kHistoryDepth = card::kLatchHistoryDepth;
constexpr uint32_t kLtcGroup = 4;
using card::kCardType8152;

platform::CriticalSection g_history_lock[card::kCardCount];

platform::CriticalSection& history_lock(const CardContext& c) { return g_history_lock[&c - &card::g_aCardMain[0]]; }

bool has_history(uint32_t axis) { return axis < static_cast<uint32_t>(card::kLatchAxes); }
bool too_many_axes(const CardContext& c) { return !compare_bus_axis_mode(c) && c.m_byAxisNum > kNonBusAxesMax; }
bool mode_follows_type(const CardContext& c) {
    return c.m_dwCardType == kCardType8152 || c.m_dwCardType == card::kCardType8153 ||
           c.m_dwCardType == card::kCardType9862;
}

// The LTC filter is shared by four axes on these cards; the reader knows one type fewer.
bool filter_grouped_for_write(const CardContext& c) {
    const uint32_t t = c.m_dwCardType;
    return card::card_on_platform_7339(c) || t == card::kCardType9D14 || t == card::kCardType9F14 ||
           t == card::kCardTypeA014 || card::card_type_crd_unit_family(t);
}
bool filter_grouped_for_read(const CardContext& c) {
    return filter_grouped_for_write(c) && c.m_dwCardType != card::kCardType9C14;
}
uint16_t ltc_index(uint16_t axis, bool grouped) { return grouped ? wire::low_bits<16>(axis / kLtcGroup) : axis; }

uint16_t read_u8(CardContext* c, uint16_t id, uint16_t index, uint16_t* out) {
    return compare_read_u8(c, id, index, out);
}
uint16_t set_u8(CardContext* c, uint16_t id, uint16_t index, uint16_t value) {
    return card::MSetting_SetParamU8(c, id, index, value);
}

void clear_history(CardContext& c, uint16_t axis) {
    if (!has_history(axis)) return;
    platform::Guard guard(history_lock(c));
    c.m_nLatchHistoryCount[axis] = 0;
}
void store_mode(CardContext& c, uint16_t axis, int32_t mode) {
    if (has_history(axis)) c.m_anLatchMode[axis] = mode;
}

// One latched position as the card gives it (thousandths to pulses on the newer command set).
uint16_t read_one(CardContext* c, uint16_t axis, int32_t* out) {
    int32_t raw = 0;
    const uint16_t status = cc::Latch_ReadLatchValue(c, axis, &raw);
    if (status != kStatusOk) return status;
    *out = older_set(*c) ? raw : static_cast<int32_t>(raw / kThousand);
    return kStatusOk;
}

// Appends a value; a full history drops its oldest entry and keeps the order.
void append_locked(CardContext& c, uint16_t axis, int32_t value) {
    int32_t& count = c.m_nLatchHistoryCount[axis];
    int32_t* h = c.m_nLatchHistory[axis];
    if (count < kHistoryDepth) {
        h[count++] = value;
        return;
    }
    std::memmove(h, h + 1, sizeof(int32_t) * (kHistoryDepth - 1));
    h[kHistoryDepth - 1] = value;
}

// Takes one waiting capture into the history, as q7216_get_latch_value does (the caller holds the
// history lock): the latch flag, then, when a capture waits, its value, appended in latch mode 2.
// The first failed read's status; nothing is appended then.
uint16_t take_capture_locked(CardContext* c, uint16_t axis) {
    int32_t v = 0;
    if (c->m_anLatchMode[axis] != kHistoryMode) return read_one(c, axis, &v);
    uint16_t waiting = 0;
    uint16_t s = cc::Latch_ReadLatchFlag(c, axis, &waiting);
    if (s != kStatusOk || waiting == 0) return s;
    s = read_one(c, axis, &v);
    if (s == kStatusOk) append_locked(*c, axis, v);
    return s;
}

int32_t latch_value(CardContext* c, uint16_t axis) {
    if (!has_history(axis) || c->m_anLatchMode[axis] != kHistoryMode) {
        int32_t v = 0;
        read_one(c, axis, &v);
        return v;
    }
    platform::Guard guard(history_lock(*c));
    const int32_t count = c->m_nLatchHistoryCount[axis];
    if (cc::Latch_GetLatchFlag(c, axis) == 0) return count > 0 ? c->m_nLatchHistory[axis][count - 1] : -1;
    int32_t v = 0;
    if (read_one(c, axis, &v) != kStatusOk) return 0;
    append_locked(*c, axis, v);
    return v;
}

}  // namespace

bool latch_axis_ok(const CardContext& c, uint16_t axis) {
    return compare_bus_axis_mode(c) || (axis < c.m_byAxisNum && c.m_byAxisNum <= kNonBusAxesMax);
}

}  // namespace mh::models

namespace card = mh::card;
using card::CardContext;
namespace cc = mh::cardcmd;

// ---- LTC pin and latch output ----

MH_API uint16_t mh::models::q7216_config_LTC_PIN(uint16_t card_no, uint16_t axis, uint16_t ltc_logic,
                                                 uint16_t /*unused*/, double filter) {
    return on_card(card_no, [&](CardContext* c) -> uint16_t {
        int32_t ms = 0;
        if (!truncated_i32(filter * kThousand, &ms) || ltc_logic > UINT8_MAX) return kStatusBadArgument;
        const uint16_t s = set_u8(c, cardcmd::param::kLtcLogic, axis, ltc_logic);
        if (s != kStatusOk) return s;
        return card::MSetting_SetParamI32(c, cardcmd::param::kLtcFilter, ltc_index(axis, filter_grouped_for_write(*c)),
                                          ms);
    });
}

MH_API uint16_t mh::models::q7216_get_config_LTC_PIN(uint16_t card_no, uint16_t axis, uint16_t* ltc_logic,
                                                     uint16_t* ltc_mode, double* filter) {
    return on_card(card_no, [&](CardContext* c) -> uint16_t {
        if (!axis_in(*c, axis)) return kStatusBadArgument;
        // The logic as the byte reader gives it: 255 when the read fails.
        uint8_t logic = 0;
        (void)card::MSetting_ReadParamU8(c, cardcmd::param::kLtcLogic, axis, &logic);
        put(ltc_logic, uint16_t{logic});
        if (ltc_mode != nullptr) *ltc_mode = 0;
        if (filter == nullptr) return kStatusOk;
        if (!older_set(*c)) {
            *filter = 0;
        } else if (filter_grouped_for_read(*c)) {
            int32_t ms = 0;
            if (card::MSetting_ReadParamI32(c, cardcmd::param::kLtcFilter, ltc_index(axis, true), &ms) == kStatusOk)
                *filter = static_cast<uint32_t>(ms) / kThousand;
        }
        return kStatusOk;
    });
}

MH_API uint16_t mh::models::q7216_SetLtcOutMode(uint16_t card_no, uint16_t axis, uint16_t enable, uint16_t bitno) {
    return on_card(card_no, [&](CardContext* c) -> uint16_t {
        // Both are bytes: checked before the enable is written.
        if (!axis_in(*c, axis) || !compare_bytes_fit({enable, bitno})) return kStatusBadArgument;
        const uint16_t index = ltc_index(axis, !group_k(*c));
        return compare_in_order([&] { return set_u8(c, cardcmd::param::kLatchOutEnable, index, enable); },
                                [&] { return set_u8(c, cardcmd::param::kLatchOutBit, index, bitno); });
    });
}

MH_API uint16_t mh::models::q7216_GetLtcOutMode(uint16_t card_no, uint16_t axis, uint16_t* enable, uint16_t* bitno) {
    return on_card(card_no, [&](CardContext* c) -> uint16_t {
        if (!axis_in(*c, axis) || !all_given(enable, bitno)) return kStatusBadArgument;
        const uint16_t index = ltc_index(axis, !group_k(*c));
        // Both bytes are read; one the card does not give reads 255, and the call still succeeds.
        *enable = card::MSetting_GetParamU8(c, cardcmd::param::kLatchOutEnable, index);
        *bitno = card::MSetting_GetParamU8(c, cardcmd::param::kLatchOutBit, index);
        return kStatusOk;
    });
}

// ---- latch mode ----

MH_API uint16_t mh::models::q7216_config_latch_mode(uint16_t card_no, uint16_t axis, uint16_t all_enable,
                                                    uint16_t latch_source) {
    return on_card(card_no, [&](CardContext* c) -> uint16_t {
        if (too_many_axes(*c)) return kStatusBadArgument;
        // Both settings travel as bytes; the newer command set knows modes 0 and 2 only. Checked
        // before anything is written.
        if (!wire::fits_field<uint8_t>(all_enable) || !wire::fits_field<uint8_t>(latch_source))
            return kStatusBadArgument;
        if (!mode_follows_type(*c) && !older_set(*c) && all_enable != 0 && all_enable != kHistoryMode)
            return kStatusBadArgument;
        const uint16_t source = set_u8(c, cardcmd::param::kLatchSource, axis, latch_source);
        if (source != kStatusOk) return source;
        if (mode_follows_type(*c)) {
            if (has_history(axis) && c->m_anLatchMode[axis] != all_enable) clear_history(*c, axis);
            store_mode(*c, axis, all_enable);
            return set_u8(c, cardcmd::param::kLatchMode, axis, all_enable);
        }
        if (older_set(*c)) {
            // The mode applies to the group of four axes that holds the axis: four writes, the
            // last group of the 16-bit range (65532 to 65535) too, whose end a 16-bit counter
            // would never reach.
            const uint16_t first = wire::low_bits<16>(axis / kLtcGroup * kLtcGroup);  // at most the axis itself
            for (uint32_t k = 0; k < kLtcGroup; ++k) {
                const uint16_t j = wire::low_bits<16>(first + k);  // at most 65535
                clear_history(*c, j);
                store_mode(*c, j, all_enable);
                const uint16_t status = set_u8(c, cardcmd::param::kLatchMode, j, all_enable);
                if (status != kStatusOk) return status;
            }
            return kStatusOk;
        }
        clear_history(*c, axis);
        store_mode(*c, axis, all_enable);
        return set_u8(c, cardcmd::param::kLatchMode, axis, all_enable == kHistoryMode ? 1 : 0);
    });
}

MH_API uint16_t mh::models::q7216_get_config_latch_mode(uint16_t card_no, uint16_t axis, uint16_t* mode,
                                                        uint16_t* latch_source) {
    return on_card(card_no, [&](CardContext* c) -> uint16_t {
        if (!axis_in(*c, axis)) return kStatusBadArgument;
        // The source as the byte reader gives it (255 when the read fails); a mode that cannot be
        // read is 0.
        uint8_t source = 0;
        (void)card::MSetting_ReadParamU8(c, cardcmd::param::kLatchSource, axis, &source);
        put(latch_source, uint16_t{source});
        uint16_t m = 0;
        read_u8(c, cardcmd::param::kLatchMode, axis, &m);
        if (!group_k(*c) && !older_set(*c)) m = m == 1 ? kHistoryMode : 0;
        if (mode != nullptr) *mode = m;
        return kStatusOk;
    });
}

MH_API uint16_t mh::models::q7216_config_latch_mode_extern(uint16_t card_no, uint16_t axis, uint16_t ltc_logic,
                                                           uint16_t latch_source) {
    return on_card(card_no, [&](CardContext* c) -> uint16_t {
        // Both settings travel as bytes: checked before the first is written.
        if (!wire::fits_field<uint8_t>(ltc_logic) || !wire::fits_field<uint8_t>(latch_source))
            return kStatusBadArgument;
        return compare_in_order([&] { return set_u8(c, cardcmd::param::kLatchSource, axis, latch_source); },
                                [&] { return set_u8(c, cardcmd::param::kLtcLogic, axis, ltc_logic); });
    });
}

MH_API uint16_t mh::models::q7216_get_config_latch_mode_extern(uint16_t card_no, uint16_t axis, uint16_t* ltc_logic,
                                                               uint16_t* latch_source) {
    return on_card(card_no, [&](CardContext* c) -> uint16_t {
        if (!all_given(ltc_logic, latch_source)) return kStatusBadArgument;
        // Both are read before either output is written: a failed read leaves both as they were.
        uint16_t source = 0, logic = 0;
        const uint16_t status =
            compare_in_order([&] { return read_u8(c, cardcmd::param::kLatchSource, axis, &source); },
                             [&] { return read_u8(c, cardcmd::param::kLtcLogic, axis, &logic); });
        if (status != kStatusOk) return status;
        *latch_source = source;
        *ltc_logic = logic;
        return kStatusOk;
    });
}

// ---- latch flags, values and history ----

MH_API uint16_t mh::models::q7216_get_latch_flag(uint16_t card_no, uint16_t axis) {
    CardContext* c = card_of(card_no);
    if (c == nullptr || !axis_in(*c, axis)) return 0;
    return cc::Latch_GetLatchFlag(c, axis);
}

MH_API uint16_t mh::models::q7216_reset_latch_flag(uint16_t card_no, uint16_t axis) {
    return on_card(card_no, [&](CardContext* c) -> uint16_t {
        if (too_many_axes(*c)) return kStatusBadArgument;
        clear_history(*c, axis);
        return cc::Latch_ResetLatchFlag(c, axis);
    });
}

MH_API uint16_t mh::models::q7216_reset_latch_flag_ex(uint16_t card_no, uint16_t axis) {
    return on_card(card_no, [&](CardContext* c) { return cc::Latch_ResetLatchFlag(c, axis); });
}

MH_API uint16_t mh::models::q7216_reset_clear_flag_ex(uint16_t card_no, uint16_t axis) {
    return on_card(card_no, [&](CardContext* c) { return cc::Latch_ResetClearFlag(c, axis); });
}

MH_API int32_t mh::models::q7216_get_latch_value(uint16_t card_no, uint16_t axis) {
    CardContext* c = card_of(card_no);
    if (c == nullptr || too_many_axes(*c)) return 0;
    return latch_value(c, axis);
}

MH_API uint16_t mh::models::q7216_get_latch_flag_extern(uint16_t card_no, uint16_t axis) {
    CardContext* c = card_of(card_no);
    if (c == nullptr || !axis_in(*c, axis)) return 0;
    const int32_t waiting = cc::Latch_GetLatchFlag(c, axis);
    // not sent: the card's latch count handed back
    if (!has_history(axis)) return static_cast<uint16_t>(waiting);
    platform::Guard guard(history_lock(*c));
    // not sent: the count handed back
    return static_cast<uint16_t>(std::min(waiting + c->m_nLatchHistoryCount[axis], kHistoryDepth));
}

bool mh::models::latch_history_entry(uint16_t card_no, uint16_t axis, int32_t index, int32_t* out, uint16_t* status) {
    if (status != nullptr) *status = kStatusOk;
    CardContext* c = card_of(card_no);
    if (c == nullptr || !axis_in(*c, axis) || !has_history(axis) || index < 0 || index >= kHistoryDepth) return false;
    platform::Guard guard(history_lock(*c));
    uint16_t count = 0;
    if (const uint16_t s = cc::Latch_ReadLatchFlag(c, axis, &count); s != kStatusOk) {
        if (status != nullptr) *status = s;
        return false;
    }
    const int32_t waiting = count;
    if (index >= waiting + c->m_nLatchHistoryCount[axis]) return false;
    // Each waiting capture in turn; the first failed read ends the walk with its status (the
    // captures taken before it stay in the history).
    for (int32_t i = 0; i < waiting; ++i) {
        if (const uint16_t s = take_capture_locked(c, axis); s != kStatusOk) {
            if (status != nullptr) *status = s;
            return false;
        }
    }
    // A capture the card no longer held is not in the history, so the index may still be beyond it.
    if (index >= c->m_nLatchHistoryCount[axis]) return false;
    *out = c->m_nLatchHistory[axis][index];
    return true;
}

MH_API int32_t mh::models::q7216_get_latch_value_extern(uint16_t card_no, uint16_t axis, int32_t index) {
    int32_t v = 0;
    return latch_history_entry(card_no, axis, index, &v) ? v : 0;
}

// ---- home and EZ latches, stop time ----

namespace mh::models {
namespace {

// A home or EZ latch reader: 0 for a bad card or axis.
template <class Read>
auto latch_read(uint16_t card_no, uint16_t axis, Read read) -> decltype(read(nullptr, uint8_t{})) {
    CardContext* c = card_of(card_no);
    if (c == nullptr || !latch_axis_ok(*c, axis)) return 0;
    return read(c, axis);
}
template <class Reset>
uint16_t latch_reset(uint16_t card_no, uint16_t axis, Reset reset) {
    return on_card(card_no, [&](CardContext* c) -> uint16_t {
        return latch_axis_ok(*c, axis) ? reset(c, axis) : kStatusBadArgument;
    });
}

}  // namespace
}  // namespace mh::models

MH_API uint16_t mh::models::q7216_get_homelatch_flag(uint16_t card_no, uint16_t axis) {
    return latch_read(card_no, axis, cc::Latch_GetHomeLatchFlag);
}
MH_API uint16_t mh::models::q7216_get_ezlatch_flag(uint16_t card_no, uint16_t axis) {
    return latch_read(card_no, axis, cc::Latch_GetEzLatchFlag);
}
MH_API uint16_t mh::models::q7216_reset_homelatch_flag(uint16_t card_no, uint16_t axis) {
    return latch_reset(card_no, axis, cc::Latch_ResetHomeLatchFlag);
}
MH_API uint16_t mh::models::q7216_reset_ezlatch_flag(uint16_t card_no, uint16_t axis) {
    return latch_reset(card_no, axis, cc::Latch_ResetEzLatchFlag);
}
MH_API int64_t mh::models::q7216_get_homelatch_value(uint16_t card_no, uint16_t axis) {
    return latch_read(card_no, axis, cc::Latch_GetHomeLatchValue);
}
MH_API int64_t mh::models::q7216_get_ezlatch_value(uint16_t card_no, uint16_t axis) {
    return latch_read(card_no, axis, cc::Latch_GetEzLatchValue);
}

namespace mh::models {
namespace {

// Logic, source, then enable: the card arms the latch with the enable.
struct LatchParams {
    uint16_t enable, logic, source;
};
constexpr LatchParams kHomeLatch{cardcmd::param::kHomeLatchEnable, cardcmd::param::kHomeLatchLogic,
                                 cardcmd::param::kHomeLatchSource};
constexpr LatchParams kEzLatch{cardcmd::param::kEzLatchEnable, cardcmd::param::kEzLatchLogic,
                               cardcmd::param::kEzLatchSource};

uint16_t set_latch_mode(uint16_t card_no, const LatchParams& p, uint16_t axis, uint16_t enable, uint16_t logic,
                        uint16_t source) {
    return on_card(card_no, [&](CardContext* c) -> uint16_t {
        // All three are bytes: checked before the first write.
        if (!latch_axis_ok(*c, axis) || !compare_bytes_fit({enable, logic, source})) return kStatusBadArgument;
        return compare_in_order([&] { return set_u8(c, p.logic, axis, logic); },
                                [&] { return set_u8(c, p.source, axis, source); },
                                [&] { return set_u8(c, p.enable, axis, enable); });
    });
}
uint16_t get_latch_mode(uint16_t card_no, const LatchParams& p, uint16_t axis, uint16_t* enable, uint16_t* logic,
                        uint16_t* source) {
    return on_card(card_no, [&](CardContext* c) -> uint16_t {
        if (!latch_axis_ok(*c, axis)) return kStatusBadArgument;
        // All three are read before any reaches the caller: a failed read is the status and the
        // outputs stay as they were.
        uint16_t read_logic = 0, read_source = 0, read_enable = 0;
        const uint16_t status = compare_in_order([&] { return read_u8(c, p.logic, axis, &read_logic); },
                                                 [&] { return read_u8(c, p.source, axis, &read_source); },
                                                 [&] { return read_u8(c, p.enable, axis, &read_enable); });
        if (status != kStatusOk) return status;
        if (logic != nullptr) *logic = read_logic;
        if (source != nullptr) *source = read_source;
        if (enable != nullptr) *enable = read_enable;
        return status;
    });
}

}  // namespace
}  // namespace mh::models

MH_API uint16_t mh::models::q7216_set_homelatch_mode(uint16_t card_no, uint16_t axis, uint16_t enable, uint16_t logic,
                                                     uint16_t source) {
    return set_latch_mode(card_no, kHomeLatch, axis, enable, logic, source);
}
MH_API uint16_t mh::models::q7216_get_homelatch_mode(uint16_t card_no, uint16_t axis, uint16_t* enable, uint16_t* logic,
                                                     uint16_t* source) {
    return get_latch_mode(card_no, kHomeLatch, axis, enable, logic, source);
}
MH_API uint16_t mh::models::q7216_set_ezlatch_mode(uint16_t card_no, uint16_t axis, uint16_t enable, uint16_t logic,
                                                   uint16_t source) {
    return set_latch_mode(card_no, kEzLatch, axis, enable, logic, source);
}
MH_API uint16_t mh::models::q7216_get_ezlatch_mode(uint16_t card_no, uint16_t axis, uint16_t* enable, uint16_t* logic,
                                                   uint16_t* source) {
    return get_latch_mode(card_no, kEzLatch, axis, enable, logic, source);
}

MH_API uint16_t mh::models::q7216_set_latch_stop_time(uint16_t card_no, uint16_t axis, int32_t time) {
    return on_card(card_no, [&](CardContext* c) -> uint16_t {
        if (!latch_axis_ok(*c, axis)) return kStatusBadArgument;
        return card::MSetting_SetParamI32(c, cardcmd::param::kLatchStopTime, axis, time);
    });
}
MH_API uint16_t mh::models::q7216_get_latch_stop_time(uint16_t card_no, uint16_t axis, int32_t* time) {
    return on_card(card_no, [&](CardContext* c) -> uint16_t {
        if (!latch_axis_ok(*c, axis)) return kStatusBadArgument;
        if (time == nullptr) return kStatusBadArgument;
        return compare_read_i32(c, cardcmd::param::kLatchStopTime, axis, time);
    });
}
