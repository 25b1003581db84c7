// In-position checks on the host, through the per-axis factor and error band, reading through
// the readers the caller hands in. One check runs per axis at a time: the busy flag is taken by
// an atomic exchange, so a second caller is refused (22 on the older route, 0 on the newer)
// instead of both passing it.
#include "card_models/in_position.h"

#include <atomic>
#include <cmath>
#include <optional>

#include "card_models/axis_common.h"
#include "card_models/models.h"
#include "platform/clock.h"

namespace mh::models {

CheckClock g_checkDonePosClock = &platform::tick_count;

namespace {

using card::CardContext;

constexpr uint32_t kCheckWindowMs = 100;
constexpr uint32_t kPollPauseMs = 1;
constexpr uint16_t kModeEncoder = 1;

// The card when the axis has a row in the host tables, else null.
CardContext* check_card(uint16_t card_no, uint16_t axis) {
    CardContext* c = card_of(card_no);
    return c != nullptr && axis_in(*c, axis, card::kMaxAxes) ? c : nullptr;
}

// Takes the busy flag, reads the target once (`target()`, nothing when it cannot be read), then
// polls `distance(target)` (|target - value|, or NaN when the value cannot be read) until it is
// within the band or the window has passed; the flag is held meanwhile. A read that fails ends
// the check with 0: a card that does not answer is not in position. -1 when another check holds
// the flag: nothing is read.
template <class Target, class Distance>
int check_window(CardContext& c, uint16_t axis, uint32_t window_ms, Target target, Distance distance) {
    std::atomic_ref<uint8_t> busy(c.m_abCheckDonePosBusy[axis]);
    if (busy.exchange(1) == 1) return -1;
    const double band = std::fabs(std::trunc(c.m_adPosErrBand[axis]));
    const std::optional<double> t = target();
    const uint32_t start = g_checkDonePosClock();
    int result = 0;
    while (t && g_checkDonePosClock() - start < window_ms) {
        const double d = std::trunc(distance(*t));
        if (std::isnan(d)) break;
        if (d <= band) {
            result = 1;
            break;
        }
        platform::sleep_ms(kPollPauseMs);
    }
    busy.store(0);
    return result;
}

}  // namespace
}  // namespace mh::models

namespace card = mh::card;
namespace models = mh::models;
using card::CardContext;

uint16_t mh::models::q7216_check_done_pos(uint16_t card_no, uint16_t axis, uint16_t mode,
                                          const PulseCheckReaders& readers) {
    CardContext* c = models::check_card(card_no, axis);
    if (c == nullptr) return 0;
    // The target once, in whole pulses; then the encoder through the factor, or the position.
    const double factor = mode == models::kModeEncoder ? c->m_adPosErrFactor[axis] : 1.0;
    const auto target = [&] { return std::optional<double>(static_cast<double>(readers.target(card_no, axis))); };
    const int r = models::check_window(*c, axis, models::kCheckWindowMs, target, [&](double t) {
        const double v = static_cast<double>(mode == models::kModeEncoder ? readers.encoder(card_no, axis)
                                                                          : readers.position(card_no, axis));
        return std::fabs(t - std::trunc(v * factor));
    });
    // not sent: the window check's verdict (0 or 1) handed back
    return r < 0 ? models::kStatusTargetRefused : static_cast<uint16_t>(r);
}

uint16_t mh::models::q9623_check_done_pos_ex(uint16_t card_no, uint16_t axis, uint16_t mode, uint32_t timeout_ms,
                                             const UnitCheckReaders& readers) {
    CardContext* c = models::check_card(card_no, axis);
    // An empty window reads nothing: the axis cannot be found in it.
    if (c == nullptr || timeout_ms == 0) return 0;
    const double factor = mode == models::kModeEncoder ? c->m_adPosErrFactor[axis] : 1.0;
    // A target, position or encoder that cannot be read ends the check with 0.
    const auto target = [&]() -> std::optional<double> {
        double t = 0.0;
        if (readers.target(card_no, axis, &t) != models::kStatusOk) return std::nullopt;
        return t;
    };
    const int r = models::check_window(*c, axis, timeout_ms, target, [&](double t) {
        double v = 0.0;
        const uint16_t s =
            mode == models::kModeEncoder ? readers.encoder(card_no, axis, &v) : readers.position(card_no, axis, &v);
        return s == models::kStatusOk ? std::fabs(t - v * factor) : std::nan("");
    });
    // not sent: the window check's verdict (0 or 1) handed back
    return r < 0 ? 0 : static_cast<uint16_t>(r);
}

uint16_t mh::models::q9623_check_done_pos(uint16_t card_no, uint16_t axis, uint16_t mode,
                                          const UnitCheckReaders& readers) {
    return models::q9623_check_done_pos_ex(card_no, axis, mode, models::kCheckWindowMs, readers);
}

// The check-success forms: the check of the pulse position (mode 0) or of the encoder (mode 1),
// as its low byte; 0 for a bad card or axis.
namespace {
template <class Check>
uint16_t check_success(uint16_t card_no, uint16_t axis, Check check) {
    // not sent: the check's result handed back
    return models::check_card(card_no, axis) == nullptr ? 0 : static_cast<uint8_t>(check());
}
}  // namespace

uint16_t mh::models::q7216_check_success_pulse(uint16_t card_no, uint16_t axis, const PulseCheckReaders& readers) {
    return check_success(card_no, axis, [&] { return models::q7216_check_done_pos(card_no, axis, 0, readers); });
}
uint16_t mh::models::q7216_check_success_encoder(uint16_t card_no, uint16_t axis, const PulseCheckReaders& readers) {
    return check_success(card_no, axis,
                         [&] { return models::q7216_check_done_pos(card_no, axis, models::kModeEncoder, readers); });
}
uint16_t mh::models::q9623_check_success_pulse(uint16_t card_no, uint16_t axis, const UnitCheckReaders& readers) {
    return check_success(card_no, axis, [&] { return models::q9623_check_done_pos(card_no, axis, 0, readers); });
}
uint16_t mh::models::q9623_check_success_encoder(uint16_t card_no, uint16_t axis, const UnitCheckReaders& readers) {
    return check_success(card_no, axis,
                         [&] { return models::q9623_check_done_pos(card_no, axis, models::kModeEncoder, readers); });
}
uint16_t mh::models::q9623_check_success_pulse_ex(uint16_t card_no, uint16_t axis, uint32_t timeout_ms,
                                                  const UnitCheckReaders& readers) {
    return check_success(card_no, axis,
                         [&] { return models::q9623_check_done_pos_ex(card_no, axis, 0, timeout_ms, readers); });
}
uint16_t mh::models::q9623_check_success_encoder_ex(uint16_t card_no, uint16_t axis, uint32_t timeout_ms,
                                                    const UnitCheckReaders& readers) {
    return check_success(card_no, axis, [&] {
        return models::q9623_check_done_pos_ex(card_no, axis, models::kModeEncoder, timeout_ms, readers);
    });
}
