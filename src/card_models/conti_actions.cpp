// In-list actions of the older command set: outputs switched before, at or after a segment, the
// precise output, clearing and reversing, waits for an input and list delays. They ride in the
// open list of the mapped coordinate system as the narrow action requests (172, 173, 171; 143 on
// the two card types whose firmware has only the legacy delayed output). Times become whole
// milliseconds through checked conversions: a value that does not fit gives 2, nothing sent.
#include <cmath>
#include <utility>

#include "card_commands/conti_segments.h"
#include "card_commands/interp_older.h"
#include "card_commands/io.h"
#include "card_models/axis_common.h"
#include "card_models/crd_common.h"
#include "card_models/models.h"
#include "wire/bytes.h"

namespace mh::models {
namespace {

using card::CardContext;

// Action types of the list's output actions.
enum ActionType : uint8_t {
    kDelayFromStart = 0,  // 0 and 1: the delay modes
    kAheadOfEnd = 2,      // 2 and 3: the ahead modes
    kDelayAfterEnd = 4,
    kPreciseOutput = 5,
    kWriteAtSegment = 6,
    kClearActions = 7,
};

// A whole number of milliseconds (x 1000) or of the given unit (x 1), truncated.
bool whole(double v, double scale, int32_t* out) { return platform::checked_trunc(v * scale, out); }

// Sends one output action into the list of crd (mapped): card and crd checks, the value as f32.
uint16_t send_action(uint16_t card_no, uint16_t crd, cardcmd::ContiIoAction a) {
    CardContext* c = card_of(card_no);
    if (c == nullptr) return kStatusNotOpen;
    if (!mapped_list_crd(*c, crd, &a.crd)) return kStatusBadArgument;
    if (!wire::finite_f32(a.value)) return kStatusBadArgument;
    return cardcmd::Conti_AddIoAction(c, a);
}

// The output actions that carry a reverse time in seconds.
uint16_t timed_action(uint16_t card_no, uint16_t crd, uint8_t type, uint16_t bitno, uint16_t on_off, double value,
                      double reverse_time, double reverse_scale) {
    int32_t reverse = 0;
    if (!whole(reverse_time, reverse_scale, &reverse))
        return card_of(card_no) == nullptr ? kStatusNotOpen : kStatusBadArgument;
    return send_action(card_no, crd, {0, type, bitno, on_off, 0, 0, reverse, value});
}

constexpr double kMs = 1000.0;
constexpr double kAsGiven = 1.0;

}  // namespace
}  // namespace mh::models

namespace card = mh::card;
namespace models = mh::models;
using card::CardContext;
using models::kStatusBadArgument;
using models::kStatusNotOpen;

MH_API uint16_t mh::models::q7216_conti_wait_input(uint16_t card_no, uint16_t crd, uint16_t bitno, uint16_t on_off,
                                                   double TimeOut, int32_t mark) {
    CardContext* c = models::card_of(card_no);
    if (c == nullptr) return kStatusNotOpen;
    uint16_t k = 0;
    int32_t timeout = 0;
    if (!models::mapped_list_crd(*c, crd, &k) || !models::whole(TimeOut, models::kMs, &timeout))
        return kStatusBadArgument;
    return cardcmd::Conti_AddWaitInput(c, k, mark, bitno, on_off, timeout);
}

MH_API uint16_t mh::models::q7216_conti_delay_outbit_start(uint16_t card_no, uint16_t crd, uint16_t bitno,
                                                           uint16_t on_off, double delay_value, uint16_t delay_mode,
                                                           double reverse_time) {
    if (delay_mode > 1) return models::card_of(card_no) == nullptr ? kStatusNotOpen : kStatusBadArgument;
    return models::timed_action(card_no, crd, wire::low_bits<8>(models::kDelayFromStart + delay_mode), bitno, on_off,
                                delay_value, reverse_time, models::kMs);
}

MH_API uint16_t mh::models::q7216_conti_ahead_outbit_stop(uint16_t card_no, uint16_t crd, uint16_t bitno,
                                                          uint16_t on_off, double ahead_value, uint16_t ahead_mode,
                                                          double reverse_time) {
    if (ahead_mode > 1) return models::card_of(card_no) == nullptr ? kStatusNotOpen : kStatusBadArgument;
    return models::timed_action(card_no, crd, wire::low_bits<8>(models::kAheadOfEnd + ahead_mode), bitno, on_off,
                                ahead_value, reverse_time, models::kMs);
}

MH_API uint16_t mh::models::q7216_conti_delay_outbit_stop(uint16_t card_no, uint16_t crd, uint16_t bitno,
                                                          uint16_t on_off, double delay_time, double reverse_time) {
    return models::timed_action(card_no, crd, models::kDelayAfterEnd, bitno, on_off, delay_time, reverse_time,
                                models::kMs);
}

MH_API uint16_t mh::models::q7216_conti_accurate_outbit_unit(uint16_t card_no, uint16_t crd, uint16_t cmp_no,
                                                             uint16_t on_off, uint16_t axis, double delay_dist,
                                                             uint16_t pos_source, double reverse_time) {
    int32_t reverse = 0;
    if (!models::whole(reverse_time, models::kAsGiven, &reverse))
        return models::card_of(card_no) == nullptr ? kStatusNotOpen : kStatusBadArgument;
    return models::send_action(card_no, crd,
                               {0, models::kPreciseOutput, cmp_no, on_off, axis, pos_source, reverse, delay_dist});
}

MH_API uint16_t mh::models::q7216_conti_write_outbit(uint16_t card_no, uint16_t crd, uint16_t bitno, uint16_t on_off,
                                                     double reverse_time) {
    return models::timed_action(card_no, crd, models::kWriteAtSegment, bitno, on_off, 0.0, reverse_time, models::kMs);
}

MH_API uint16_t mh::models::q7216_conti_clear_io_action(uint16_t card_no, uint16_t crd, int32_t io_mask) {
    return models::send_action(card_no, crd, {0, models::kClearActions, 0, 0, 0, 0, io_mask, 0.0});
}

MH_API uint16_t mh::models::q7216_conti_reverse_outbit(uint16_t card_no, uint16_t crd, uint16_t bitno, uint16_t on_off,
                                                       double reverse_time) {
    return models::timed_action(card_no, crd, models::kDelayAfterEnd, bitno, on_off, 0.0, reverse_time,
                                models::kAsGiven);
}

MH_API uint16_t mh::models::q7216_conti_delay_outbit(uint16_t card_no, uint16_t crd, uint16_t bitno, uint16_t on_off,
                                                     double delay) {
    CardContext* c = models::card_of(card_no);
    if (c == nullptr) return kStatusNotOpen;
    if (!card::card_type_keeps_extern_shape(c->m_dwCardType))
        return models::timed_action(card_no, crd, models::kDelayAfterEnd, bitno, on_off, delay, 0.0, models::kMs);
    // The legacy delayed output addresses the coordinate system by the number as given.
    uint16_t k = 0;
    int32_t whole_delay = 0;
    if (!models::mapped_list_crd(*c, crd, &k) || bitno > cardcmd::kNarrowBitMax ||
        !models::whole(std::fabs(delay), models::kAsGiven, &whole_delay))
        return kStatusBadArgument;
    return cardcmd::Conti_AddDelayOutbitLegacy(c, bitno, on_off, crd, whole_delay);
}

MH_API uint16_t mh::models::q7216_conti_delay(uint16_t card_no, uint16_t crd, double delay, int32_t mark) {
    CardContext* c = models::card_of(card_no);
    if (c == nullptr) return kStatusNotOpen;
    uint16_t k = 0;
    int32_t whole_delay = 0;
    if (!models::mapped_list_crd(*c, crd, &k) || !models::whole(std::fabs(delay), models::kAsGiven, &whole_delay))
        return kStatusBadArgument;
    return cardcmd::Conti_AddDelay(c, k, mark, whole_delay);
}

// ---- DA outputs inside a list ----
//
// These ride in the list of the mapped number without the coordinate-system check of the other
// actions; the mapped number still has to fit the request's byte (else 2, nothing sent).

namespace mh::models {
namespace {

constexpr uint16_t kDaFollowMax = 3;

// The card and the mapped list number as the request's byte: 9 for a bad card, 2 when it does not fit.
uint16_t da_list(uint16_t card_no, uint16_t crd, CardContext** c, uint16_t* mapped) {
    *c = card_of(card_no);
    if (*c == nullptr) return kStatusNotOpen;
    const uint16_t m = map_legacy_crd(**c, crd);
    if (m > UINT8_MAX) return kStatusBadArgument;
    *mapped = m;
    return kStatusOk;
}

}  // namespace
}  // namespace mh::models

MH_API uint16_t mh::models::q7216_conti_set_da_enable(uint16_t card_no, uint16_t crd, uint16_t enable, uint16_t channel,
                                                      int32_t mark) {
    CardContext* c = nullptr;
    uint16_t k = 0;
    if (const uint16_t s = models::da_list(card_no, crd, &c, &k); s != models::kStatusOk) return s;
    return cardcmd::Conti_SetDaEnable(c, mark, k, channel, enable);
}

MH_API uint16_t mh::models::q7216_conti_set_da_output(uint16_t card_no, uint16_t crd, uint16_t channel, double vout) {
    CardContext* c = nullptr;
    uint16_t k = 0;
    if (const uint16_t s = models::da_list(card_no, crd, &c, &k); s != models::kStatusOk) return s;
    uint16_t word = 0;
    if (channel > models::kDaChannelMax || cardcmd::Io_DaOutputWord(c->m_byCmd237, channel, vout, &word) != 0)
        return kStatusBadArgument;
    return cardcmd::Conti_SetDaOutput(c, k, channel, word);
}

MH_API uint16_t mh::models::q7216_conti_set_da_follow_speed(uint16_t card_no, uint16_t crd, uint16_t da_no,
                                                            double max_vel, double max_value, double acc_offset,
                                                            double dec_offset, double acc_time, double dec_time) {
    CardContext* c = nullptr;
    uint16_t k = 0;
    if (const uint16_t s = models::list_card(card_no, crd, &c, &k); s != models::kStatusOk) return s;
    if (da_no > models::kDaFollowMax) return kStatusBadArgument;
    return cardcmd::Conti_SetDaFollowSpeed(c, k, da_no,
                                           {max_value, max_vel, acc_offset, dec_offset, acc_time, dec_time});
}

MH_API uint16_t mh::models::q7216_conti_get_da_follow_speed(uint16_t card_no, uint16_t crd, uint16_t da_no,
                                                            double* max_vel, double* max_value, double* acc_offset,
                                                            double* dec_offset, double* acc_time, double* dec_time) {
    CardContext* c = nullptr;
    uint16_t k = 0;
    if (const uint16_t s = models::list_card(card_no, crd, &c, &k); s != models::kStatusOk) return s;
    if (da_no > models::kDaFollowMax) return kStatusBadArgument;
    if (!all_given(max_vel, max_value, acc_offset, dec_offset, acc_time, dec_time)) return kStatusBadArgument;
    cardcmd::DaFollowSpeed f{};
    const uint16_t s = cardcmd::Conti_GetDaFollowSpeed(c, k, da_no, &f);
    if (s != models::kStatusOk) return s;
    const std::pair<double*, double> outs[] = {{max_vel, f.max_vel},       {max_value, f.max_value},
                                               {acc_offset, f.acc_offset}, {dec_offset, f.dec_offset},
                                               {acc_time, f.acc_time},     {dec_time, f.dec_time}};
    for (const auto& [p, v] : outs)
        if (p != nullptr) *p = v;
    return s;
}
