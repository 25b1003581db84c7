// Whether an axis reached its target within a tolerance, checked on the host, and the factor and
// error band the checks use (kept on the host, never sent to the card).
#include "card_api/export_prelude.h"
#include "card_api/motion/motion_calls.h"

using mh::cardapi::pulse_check_readers;
using mh::cardapi::unit_check_readers;

namespace {

// The factor or band left as stored.
constexpr double kKeepStored = -255.0;

// The newer command set keeps no separate factor and band setters: 24 there.
template <class Older>
uint16_t older_only(uint16_t CardNo, Older older) {
    // The older call runs only when newer_set(c) is false, so on a newer card nothing reaches the
    // stored factor and band. The choice sits inside with_card because it needs the card's
    // context.
    return with_card(CardNo, [&](CardContext& c) { return newer_set(c) ? kNotSupported : older(); });
}

}  // namespace

// The table is built once, at the first call, and the reference stays valid for the life of the
// program, so a check may hold it while it polls. The three readers are filled by position:
// target, then position, then encoder. A swap would still compile where the signatures match, and
// would make a check compare the wrong values.
const mh::models::PulseCheckReaders& mh::cardapi::pulse_check_readers() {
    static const models::PulseCheckReaders readers{&get_target_position, &get_position, &get_encoder};
    return readers;
}

const mh::models::UnitCheckReaders& mh::cardapi::unit_check_readers() {
    // The target reader comes straight from the models layer, while position and encoder are read
    // through the interface's own unit bodies. The order has to match the fields of
    // UnitCheckReaders.
    static const models::UnitCheckReaders readers{&models::q9623_get_target_positionEx, &get_position_unit,
                                                  &get_encoder_unit};
    return readers;
}

// A card number with no context ends in 0, not in kBadCard as kar_set_pos_error does. The return
// value carries the check's answer, so callers must not take 0 here for a success status.
MH_API uint16_t kar_check_done_pos(uint16_t CardNo, uint16_t axis, uint16_t mode) {
    CardContext* c = card_ctx(CardNo);
    if (c == nullptr) return 0;
    // The command set decides the units as well as the check: a newer card is compared in doubles
    // through the unit readers, an older one in whole pulses. Each check has to be paired with its
    // own reader table.
    return newer_set(*c) ? models::q9623_check_done_pos(CardNo, axis, mode, unit_check_readers())
                         : models::q7216_check_done_pos(CardNo, axis, mode, pulse_check_readers());
}

MH_API uint16_t kar_check_success_pulse(uint16_t CardNo, uint16_t axis) {
    CardContext* c = card_ctx(CardNo);
    if (c == nullptr) return 0;
    return newer_set(*c) ? models::q9623_check_success_pulse(CardNo, axis, unit_check_readers())
                         : models::q7216_check_success_pulse(CardNo, axis, pulse_check_readers());
}

MH_API uint16_t kar_check_success_encoder(uint16_t CardNo, uint16_t axis) {
    // The timer is created before the card lookup, so the measured span includes it.
    const CallTimer timer(mh::card::TimedCall::kCheckSuccessEncoder);
    CardContext* c = card_ctx(CardNo);
    if (c == nullptr) return 0;
    const uint16_t done = newer_set(*c) ? models::q9623_check_success_encoder(CardNo, axis, unit_check_readers())
                                        : models::q7216_check_success_encoder(CardNo, axis, pulse_check_readers());
    // Reached only after a check has run. The early return for an unknown card skips this call.
    timer.record();
    return done;
}

// Goes to the newer set's check with no look at the card's type, unlike kar_check_success_pulse,
// so there is no pulse path here. The wait limit is handed on in milliseconds as given.
MH_API uint16_t kar_check_success_pulse_ex(uint16_t CardNo, uint16_t axis, uint32_t timeout_ms) {
    return models::q9623_check_success_pulse_ex(CardNo, axis, timeout_ms, unit_check_readers());
}

MH_API uint16_t kar_check_success_encoder_ex(uint16_t CardNo, uint16_t axis, uint32_t timeout_ms) {
    return models::q9623_check_success_encoder_ex(CardNo, axis, timeout_ms, unit_check_readers());
}

// ---- factor and error band ----

MH_API uint16_t kar_set_factor_error(uint16_t CardNo, uint16_t axis, double factor, int32_t error) {
    // Stores factor and band in one call and without the older_only gate, so it also goes through
    // for a newer card, where kar_set_factor and kar_set_error return kNotSupported.
    return models::q7216_set_PosError(CardNo, axis, factor, error);
}

MH_API uint16_t kar_set_factor_error_unit(uint16_t CardNo, uint16_t axis, double factor, double error) {
    return models::q7216_set_PosErrorUnit(CardNo, axis, factor, error);
}

MH_API uint16_t kar_set_factor(uint16_t CardNo, uint16_t axis, double factor) {
    // Changes the factor alone by passing the keep value in the band's place. The cast is exact: a
    // factor of 2.0 goes out as the pair (2.0, -255), and the stored band stays as it was.
    return older_only(
        CardNo, [&] { return models::q7216_set_PosError(CardNo, axis, factor, static_cast<int32_t>(kKeepStored)); });
}

MH_API uint16_t kar_set_error(uint16_t CardNo, uint16_t axis, int32_t error) {
    // The mirror of kar_set_factor: here the factor's place takes -255.0. A band of 50 goes out as
    // the pair (-255.0, 50).
    return older_only(CardNo, [&] { return models::q7216_set_PosError(CardNo, axis, kKeepStored, error); });
}

MH_API uint16_t kar_get_factor_error(uint16_t CardNo, uint16_t axis, double* factor, int32_t* error) {
    return models::q7216_get_PosError(CardNo, axis, factor, error);
}

MH_API uint16_t kar_get_factor_error_unit(uint16_t CardNo, uint16_t axis, double* factor, double* error) {
    return models::q7216_get_PosErrorUnit(CardNo, axis, factor, error);
}

MH_API uint16_t kar_set_pos_error(uint16_t CardNo, uint16_t axis, int32_t MaxPosError) {
    // Looked up ahead of older_only so that an unknown card returns without a log line. A refusal
    // by the newer set comes later and does reach the log call.
    if (card_ctx(CardNo) == nullptr) return kBadCard;
    // Writes a factor of 1.0 along with the band, so it replaces one set earlier. After
    // kar_set_factor with 2.0, a call here with 100 leaves factor 1.0 and band 100; kar_set_error
    // is the call that keeps the factor.
    const uint16_t status =
        older_only(CardNo, [&] { return models::q7216_set_PosError(CardNo, axis, 1.0, MaxPosError); });
    KAR_LOG(status, "kar_set_pos_error:CardNo:%d,axis:%d,MaxPosError:%d", CardNo, axis, MaxPosError);
    return status;
}

MH_API uint16_t kar_get_pos_error(uint16_t CardNo, uint16_t axis, int32_t* MaxPosError) {
    if (card_ctx(CardNo) == nullptr) return kBadCard;
    // On a newer card the reader is not run, so *MaxPosError keeps what the caller had in it and
    // only the status tells that nothing was read.
    const uint16_t status = older_only(CardNo, [&] {
        double factor = 0.0;  // read and dropped
        return models::q7216_get_PosError(CardNo, axis, &factor, MaxPosError);
    });
    KAR_LOG(status, "kar_get_pos_error:CardNo:%d,axis:%d,MaxPosError:%d", CardNo, axis, log_out(MaxPosError));
    return status;
}

// The back-ends' in-position exports: the checks of card_models with the interface's readers.
MH_API uint16_t q7216_check_done_pos(uint16_t card_no, uint16_t axis, uint16_t mode) {
    // This group does not look at the card's command set: the caller picks the back-end by name,
    // and the export only adds the matching reader table, pulse for q7216 and unit for q9623.
    return models::q7216_check_done_pos(card_no, axis, mode, pulse_check_readers());
}
MH_API uint16_t q9623_check_done_pos_ex(uint16_t card_no, uint16_t axis, uint16_t mode, uint32_t timeout_ms) {
    return models::q9623_check_done_pos_ex(card_no, axis, mode, timeout_ms, unit_check_readers());
}
MH_API uint16_t q9623_check_done_pos(uint16_t card_no, uint16_t axis, uint16_t mode) {
    return models::q9623_check_done_pos(card_no, axis, mode, unit_check_readers());
}
MH_API uint16_t q7216_check_success_pulse(uint16_t card_no, uint16_t axis) {
    return models::q7216_check_success_pulse(card_no, axis, pulse_check_readers());
}
MH_API uint16_t q7216_check_success_encoder(uint16_t card_no, uint16_t axis) {
    return models::q7216_check_success_encoder(card_no, axis, pulse_check_readers());
}
MH_API uint16_t q9623_check_success_pulse(uint16_t card_no, uint16_t axis) {
    return models::q9623_check_success_pulse(card_no, axis, unit_check_readers());
}
MH_API uint16_t q9623_check_success_encoder(uint16_t card_no, uint16_t axis) {
    return models::q9623_check_success_encoder(card_no, axis, unit_check_readers());
}
MH_API uint16_t q9623_check_success_pulse_ex(uint16_t card_no, uint16_t axis, uint32_t timeout_ms) {
    return models::q9623_check_success_pulse_ex(card_no, axis, timeout_ms, unit_check_readers());
}
MH_API uint16_t q9623_check_success_encoder_ex(uint16_t card_no, uint16_t axis, uint32_t timeout_ms) {
    return models::q9623_check_success_encoder_ex(card_no, axis, timeout_ms, unit_check_readers());
}
