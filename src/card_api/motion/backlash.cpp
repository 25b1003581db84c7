// Backlash compensation of an axis: in pulses (older or newer parameter by card kind), its time,
// in units, and the backlash move with its own speed, acceleration and time.
#include <cmath>

#include "card_api/export_prelude.h"
#include "card_commands/profile_settings.h"
#include "platform/numeric.h"

namespace {

// The platform and the 0x9D14 family keep the backlash in the newer parameter.
bool newer_backlash_set(const CardContext& c) {
    // Either condition is enough. The choice lives in one place because the reader's test below
    // builds on it.
    return on_platform_7339(c) || mh::card::card_type_has_two_list_commands(c.m_dwCardType);
}
// The reader leaves out 0x9E14, which reads the older parameter back, as released.
bool newer_backlash_get(const CardContext& c) {
    // Built on the setter's test so that a card written through the older parameter is never read
    // through the newer one. Excluding 0x9E14 only removes a card from the newer path.
    return newer_backlash_set(c) && c.m_dwCardType != mh::card::kCardType9E14;
}

}  // namespace

uint16_t kar_set_backlash(uint16_t CardNo, uint16_t axis, int32_t backlash) {
    CardContext* c = card_ctx(CardNo);
    if (c == nullptr) return kBadCard;
    // Both back-ends take the same pulse count; only the parameter it lands in differs. The null
    // test above must come first because the choice reads the card's type.
    const uint16_t status = newer_backlash_set(*c) ? models::q7216_set_backlash_new(CardNo, axis, backlash)
                                                   : models::q7216_set_backlash(CardNo, axis, backlash);
    KAR_LOG(status, "kar_set_backlash:CardNo:%d,axis:%d,backlash:%d", CardNo, axis, backlash);
    return status;
}

uint16_t kar_get_backlash(uint16_t CardNo, uint16_t axis, int32_t* backlash) {
    CardContext* c = card_ctx(CardNo);
    if (c == nullptr) return kBadCard;
    // Comes after the card test, so a bad card number with a null pointer gives kBadCard. Neither
    // refusal reaches the log call.
    if (!all_given(backlash)) return kBadArgument;
    uint16_t status = kOk;
    if (newer_backlash_get(*c)) {
        // The newer parameter is read as a double while the caller wants whole pulses. Reading
        // into a local allows the conversion and leaves the caller's value alone if the read
        // fails.
        double v = 0;
        status = models::q7216_get_backlash_new(CardNo, axis, &v);
        if (status == kOk) *backlash = host_i32(v);
    } else {
        // The older parameter is already a 32-bit count, so the back-end gets the caller's pointer
        // directly.
        status = models::q7216_get_backlash(CardNo, axis, backlash);
    }
    KAR_LOG(status, "kar_get_backlash:CardNo:%d,axis:%d,backlash:%d", CardNo, axis, log_out(backlash));
    return status;
}

// The backlash time is a setting of the older command set only.
uint16_t kar_set_backlashTime(uint16_t CardNo, uint16_t axis, double BacklashTime) {
    CardContext* c = card_ctx(CardNo);
    if (c == nullptr) return kBadCard;
    // On the newer command set the back-end is not called and kNotSupported is returned, but the
    // attempt still goes to the log call.
    const uint16_t status = newer_set(*c) ? kNotSupported : models::q7216_set_backlashTime(CardNo, axis, BacklashTime);
    KAR_LOG(status, "kar_set_backlashTime:CardNo:%d,axis:%d,BacklashTime:%f", CardNo, axis, BacklashTime);
    return status;
}

uint16_t kar_get_backlashTime(uint16_t CardNo, uint16_t axis, double* BacklashTime) {
    CardContext* c = card_ctx(CardNo);
    if (c == nullptr) return kBadCard;
    // On the newer command set BacklashTime is not written, so the value logged below is the
    // caller's own.
    const uint16_t status = newer_set(*c) ? kNotSupported : models::q7216_get_backlashTime(CardNo, axis, BacklashTime);
    KAR_LOG(status, "kar_get_backlashTime:CardNo:%d,axis:%d,BacklashTime:%f", CardNo, axis, log_out(BacklashTime));
    return status;
}

uint16_t kar_set_backlash_unit(uint16_t CardNo, uint16_t axis, double backlash) {
    if (card_ctx(CardNo) == nullptr) return kBadCard;
    // No choice by card kind is made here, unlike the pulse form: every card takes the same
    // back-end call.
    const uint16_t status = models::q7216_set_backlash_unit(CardNo, axis, backlash);
    KAR_LOG(status, "kar_set_backlash_unit:CardNo:%d,axis:%d,backlash:%f", CardNo, axis, backlash);
    return status;
}

uint16_t kar_get_backlash_unit(uint16_t CardNo, uint16_t axis, double* backlash) {
    if (card_ctx(CardNo) == nullptr) return kBadCard;
    const uint16_t status = models::q7216_get_backlash_unit(CardNo, axis, backlash);
    KAR_LOG(status, "kar_get_backlash_unit:CardNo:%d,axis:%d,backlash:%f", CardNo, axis, log_out(backlash));
    return status;
}

uint16_t kar_set_backlash_unit_extern(uint16_t CardNo, uint16_t axis, double backlash, uint16_t mode, int16_t dir,
                                      double vel, double acc, uint16_t time_ms) {
    // The card is checked through with_card and not by an early return, so a bad card number
    // reaches the log call here, unlike in the setters above.
    const uint16_t status = with_card(CardNo, [&](CardContext& c) -> uint16_t {
        // Only the three doubles can be NaN or infinite. mode, dir and time_ms are integers and go
        // to the command as given.
        if (!mh::platform::all_finite({backlash, vel, acc})) return kBadArgument;
        return cardcmd::Motion_SetBacklashExtern(&c, axis, backlash, mode, dir, vel, acc, time_ms);
    });
    KAR_LOG(status,
            "kar_set_backlash_unit_extern:CardNo:%d,axis:%d,backlash:%f,mode:%d,dir:%d,vel:%f,acc:%f,time_ms:%d",
            CardNo, axis, backlash, mode, dir, vel, acc, time_ms);
    return status;
}

uint16_t kar_get_backlash_unit_extern(uint16_t CardNo, uint16_t axis, double* backlash, uint16_t* mode, int16_t* dir,
                                      double* vel, double* acc, uint16_t* time_ms) {
    const uint16_t status = with_card(CardNo, [&](CardContext& c) -> uint16_t {
        // One missing output refuses the whole read before the card is asked, so a caller
        // interested in the backlash alone must still supply all six.
        if (!all_given(backlash, mode, dir, vel, acc, time_ms)) return kBadArgument;
        return cardcmd::Motion_GetBacklashExtern(&c, axis, backlash, mode, dir, vel, acc, time_ms);
    });
    KAR_LOG(status,
            "kar_get_backlash_unit_extern:CardNo:%d,axis:%d,backlash:%f,mode:%d,dir:%d,vel:%f,acc:%f,time_ms:%d",
            CardNo, axis, log_out(backlash), log_out(mode), log_out(dir), log_out(vel), log_out(acc), log_out(time_ms));
    return status;
}
