// The done test, the position, encoder, target and speed back-ends in pulses and units, the
// pulse-equivalent store, the position-error factor and band, and the handwheel encoder.
#include <algorithm>
#include <cmath>
#include <limits>

#include "card_access/card_registers.h"
#include "card_commands/axis_read.h"
#include "card_commands/card_params.h"
#include "card_commands/card_senders.h"
#include "card_commands/model_axes.h"
#include "card_commands/motion.h"
#include "card_commands/param_accessors.h"
#include "card_commands/values64.h"
#include "card_models/axis_common.h"
#include "card_models/models.h"
#include "card_models/startup.h"
#include "platform/numeric.h"
#include "wire/bytes.h"

namespace mh::models {

using card::CardContext;

namespace {

constexpr uint32_t kOlderRegisterAxes = 31;   // done bytes in the window for axes 0..30
constexpr uint32_t kNewerRegisterAxes = 128;  // done words for axes 0..127 (254 with bus axes)
// An axis counts as idle on exactly this word; another value in its done word reads as still
// moving.
constexpr uint16_t kDoneWordIdle = 0x5A5A;
constexpr int kDoneRegisterReads = 5;
constexpr uint8_t kRunModeSpeedTwice = 10;  // the speed of this mode is read twice
constexpr uint16_t kAxisNeverTested = 8;    // its encoder may be set while it moves
// Floor of the stored factor: a factor of 0, 0.005 or -3 is stored as 0.01.
constexpr double kPosErrFactorMin = 0.01;
// Passing this leaves a setting as it was. The factor is compared after truncation, so -255.7 also
// keeps the old one, while the band has to be exactly -255.
constexpr int32_t kKeepValue = -255;

// Firmware versions whose handwheel encoder is read and written without scaling or V2 commands.
constexpr uint32_t kHandwheelOldFirst = 300400417;
// Both ends of the range are included.
constexpr uint32_t kHandwheelOldLast = 300400825;

// Firmware versions with 6 or 7 in the ten-thousands digit mirror positions in window 0.
bool position_in_register(const CardContext& c, uint16_t axis) {
    // Integer division drops the last four digits: 300460417 / 10000 is 30046, and its last digit
    // 6 selects the mirror. 300400417 gives 0 and does not.
    const uint32_t digit = c.m_dwFirmwareVersion / 10000 % 10;
    // The tests run left to right, so Axis_PositionRegisterUsable is reached with a newer-set
    // card, a real axis number and fitting firmware. If one fails, read_position asks by command.
    return !older_set(c) && axis < kAllAxes && (digit == 6 || digit == 7) &&
           cardcmd::Axis_PositionRegisterUsable(c, axis);
}

// Decides where the pulse equivalent lives. Where this is true, get and set go to the card and
// m_dfEquiv holds a copy; elsewhere m_dfEquiv is the one store. read_current_speed also uses it to
// decide whether the run mode matters.
bool keeps_equiv_on_card(const CardContext& c) {
    return card::card_on_platform_7339(c) || card::card_type_keeps_equivalent(c.m_dwCardType);
}

// The axes whose equivalent the older back-end serves: on a card that keeps it, the card's axes;
// elsewhere it lives on the host alone, and every axis of the host table has one.
bool equiv_axis(const CardContext& c, uint32_t axis) {
    // The host branch ignores the card's own axis count, so an equivalent can be stored for an
    // axis the card does not have. The table size still bounds the index into m_dfEquiv.
    return keeps_equiv_on_card(c) ? axis_in(c, axis, card::kMaxAxes) : axis < card::kMaxAxes;
}

// Both the card type and the flag are needed. When true, the q9862 readers take positions and
// encoders from the Bar2 registers instead of sending a command.
bool type_9862_fast(const CardContext& c) { return c.m_dwCardType == card::kCardType9862 && c.m_byFastPosEnc == 1; }

// An out-value check and the card and axis checks of a status-returning reader.
uint16_t check_reader(CardContext* c, uint16_t axis, const void* out, uint32_t table = kAllAxes) {
    // The card is tested first because axis_in needs it, and so a bad card gives 9 even when the
    // pointer or the axis is bad too. Callers may dereference both card and output once this
    // returns kStatusOk.
    if (c == nullptr) return kStatusNotOpen;
    if (out == nullptr || !axis_in(*c, axis, table)) return kStatusBadArgument;
    return kStatusOk;
}

// The count of an all-axes reader: min(the card's axis count, the map count, 128).
uint32_t all_axes(const CardContext& c, uint32_t carried) {
    // With 40 values carried and 32 mapped axes the result is 32. The cap keeps a long reply from
    // writing past the array the caller sized for its axes. The map count is widened because
    // std::min over a list needs one type.
    return std::min({carried, uint32_t{c.m_byAxisMapCount}, cardcmd::kAxisReadAllMax});
}

// Versions in this range use neither V2 commands nor scaling, whatever their feature word says.
bool handwheel_old_firmware(const CardContext& c) {
    return c.m_dwFirmwareVersion >= kHandwheelOldFirst && c.m_dwFirmwareVersion <= kHandwheelOldLast;
}
bool handwheel_v2(const CardContext& c) {
    // V2 and thousandths exclude each other, as they split on the same feature word. Platform 7339
    // and the old firmware range match neither, which leaves the plain command with unscaled
    // values. Change this test and handwheel_in_thousandths together.
    return !card::card_on_platform_7339(c) && !handwheel_old_firmware(c) &&
           c.m_info[card::kFeatureWordHandwheelEncoder] >= card::kFeatureNewerForm;
}
bool handwheel_in_thousandths(const CardContext& c) {
    return !card::card_on_platform_7339(c) && !handwheel_old_firmware(c) &&
           c.m_info[card::kFeatureWordHandwheelEncoder] < card::kFeatureNewerForm;
}

// Both setters of the position error end here. The values go into the card context on the host; no
// command is sent from this function.
uint16_t store_pos_error(uint16_t card_no, uint16_t axis, double factor, double band) {
    CardContext* c = card_of(card_no);
    if (c == nullptr) return kStatusNotOpen;
    // A NaN factor would fail the comparison with the floor and be stored as 0.01, so non-finite
    // values are refused before anything is changed. One bad value refuses both.
    if (!axis_in(*c, axis, card::kMaxAxes) || !platform::all_finite({factor, band})) return kStatusBadArgument;
    if (std::trunc(factor) != kKeepValue)
        c->m_adPosErrFactor[axis] = factor >= kPosErrFactorMin ? factor : kPosErrFactorMin;
    // The comparison is exact: -255 keeps the old band, while -255.5 is stored as a band.
    if (band != kKeepValue) c->m_adPosErrBand[axis] = band;
    return kStatusOk;
}

// Repeats a register read until two consecutive reads agree, at most five reads; the last decides.
template <class Read>
bool stable_verdict(Read read) {
    // What is compared is the verdict, not the raw register, so two different words that both mean
    // moving agree. Reads of idle, moving, moving return moving after three reads; idle, moving,
    // idle, moving, idle never agree and return the fifth.
    bool previous = read();
    for (int n = 1; n < kDoneRegisterReads; ++n) {
        const bool current = read();
        if (current == previous) return current;
        previous = current;
    }
    return previous;
}

}  // namespace

// In this and the three functions below, false means no usable integer came out. The setters here
// turn that into kStatusBadArgument and send nothing.
bool rounded_i32(double v, int32_t* out) { return platform::checked_round_half_away(v, out); }
bool rounded_i64(double v, int64_t* out) { return platform::checked_round_half_away(v, out); }
bool truncated_i32(double v, int32_t* out) { return platform::checked_trunc(v, out); }
bool truncated_i64(double v, int64_t* out) { return platform::checked_trunc(v, out); }

// Three steps: bus-axis mode maps the axis to a slot, a PCI card then answers from its done
// register if the axis lies within it, and the rest are asked by command. When the command fails,
// done is not written, so callers must set it beforehand.
uint16_t read_axis_done(CardContext& c, uint16_t axis, bool* done) {
    // Outside bus-axis mode the slot stays equal to the axis.
    uint32_t slot = axis;
    if (c.m_byBusAxisMode == 1 && card::card_axis_to_slot(c, axis, &slot) == 0) {
        *done = false;
        // An axis without a slot is reported as not done with a good status, so callers that wait
        // for idle or refuse a moving axis treat it as moving.
        return kStatusOk;
    }
    if (older_set(c)) {
        // The done register is in the PCI window; a card attached over Ethernet has none and is
        // asked by command, as on the newer set.
        if (c.m_byConnectType == card::kConnectPci && axis < kOlderRegisterAxes) {
            *done = stable_verdict([&] { return card::card_read_done_byte(&c, slot) == 1; });
            return kStatusOk;
        }
    } else {
        // In bus-axis mode the limit is the all-axes number itself, so axis 254 still uses the
        // register. Otherwise axis 128 and above go to the command below.
        const uint32_t register_axes = c.m_byBusAxisMode == 1 ? kAllAxes : kNewerRegisterAxes;
        if (c.m_byConnectType == card::kConnectPci && axis < register_axes) {
            *done = stable_verdict([&] { return card::card_read_done_word(&c, slot) == kDoneWordIdle; });
            return kStatusOk;
        }
    }
    // The command is the path for cards that are not on PCI and for axes past the register range.
    // A flag other than 1 counts as moving.
    uint8_t flag = 0;
    const uint16_t s = cardcmd::Motion_QueryCheckDone(&c, wire::low_bits<16>(slot), &flag);
    if (s == kStatusOk) *done = flag == 1;
    return s;
}

// The status is dropped on purpose of the return type: done starts false and a failed query leaves
// it so, which makes an axis that cannot be asked look like a moving one.
bool axis_done(CardContext& c, uint16_t axis) {
    bool done = false;
    read_axis_done(c, axis, &done);
    return done;
}

// A failed query returns 0, the same as a real mode 0. A caller that has to tell them apart passes
// status; null is allowed for the others.
uint8_t read_run_mode(CardContext* ctx, uint16_t axis, uint16_t* status) {
    uint8_t mode = 0;
    const uint16_t s = cardcmd::Axis_GetRunMode(ctx, axis, &mode);
    if (status != nullptr) *status = s;
    return s == kStatusOk ? mode : 0;
}

// The value is in pulses on the older set and in thousandths of a unit on the newer one, as
// q7216_get_position_unit shows when it converts. The register path has no status of its own and
// reports kStatusOk.
uint16_t read_position(CardContext& c, uint16_t axis, int64_t* out) {
    if (position_in_register(c, axis)) {
        *out = cardcmd::Axis_ReadPositionRegister(&c, axis);
        return kStatusOk;
    }
    return cardcmd::Axis_GetPosition(&c, axis, out);
}

// Gives the speed in pulses. In mode 10 the card's word is in thousandths of a unit and is
// multiplied by the equivalent; in other modes it is already in thousandths of a pulse. The output
// is written after a good read and is otherwise left alone.
uint16_t read_current_speed(CardContext& c, uint16_t axis, double* out) {
    uint32_t words[2] = {};
    const uint16_t a = axis;
    if (keeps_equiv_on_card(c)) {
        const uint8_t mode = read_run_mode(&c, axis);
        const double equiv = repaired_equiv(c, axis);
        if (mode == kRunModeSpeedTwice) {
            // The result and status of this first read are dropped; the second read overwrites the
            // same words and decides the outcome.
            cardcmd::Axis_ReadCurrentSpeed(&c, a, words, 2, nullptr);
            const uint16_t s = cardcmd::Axis_ReadCurrentSpeed(&c, a, words, 2, nullptr);
            if (s != kStatusOk) return s;
            *out = static_cast<double>(words[0]) * equiv / 1000.0;
            return kStatusOk;
        }
    }
    // The word is taken as signed here, so 0xFFFFFC18 is -1000 and gives -1.0. The mode 10 branch
    // above takes it as unsigned.
    const uint16_t s = cardcmd::Axis_ReadCurrentSpeed(&c, a, words, 2, nullptr);
    if (s != kStatusOk) return s;
    *out = static_cast<double>(static_cast<int32_t>(words[0])) / 1000.0;
    return kStatusOk;
}

}  // namespace mh::models

namespace card = mh::card;
namespace cardcmd = mh::cardcmd;
namespace models = mh::models;
using models::axis_in;
using models::card_of;
using models::kStatusBadArgument;
using models::kStatusNotOpen;
using models::kStatusOk;

// ---- positions ----

uint16_t mh::models::read_check_done(uint16_t card_no, uint16_t axis, uint8_t* done) {
    // A bad card or axis is answered with not done and a good status. If the query itself fails,
    // its status is returned and done keeps the value it came in with. The pointer is written
    // without a test, so it must not be null.
    card::CardContext* c = card_of(card_no);
    if (c == nullptr || !axis_in(*c, axis, models::kAllAxes)) {
        *done = 0;
        return kStatusOk;
    }
    bool idle = false;
    const uint16_t s = models::read_axis_done(*c, axis, &idle);
    if (s == kStatusOk) *done = idle ? 1 : 0;
    return s;
}

// A result of 0 covers a moving axis, a bad card or axis, and a failed query alike. The setters
// below build on this: whatever cannot be shown to be idle is refused.
MH_API uint8_t mh::models::q7216_check_done(uint16_t card_no, uint16_t axis) {
    uint8_t done = 0;
    models::read_check_done(card_no, axis, &done);
    return done;
}

// There is no room for a status, so 0 stands for a failure as well as for position 0.
// q7216_get_position_unit reads the same source and reports the status.
MH_API int64_t mh::models::q7216_get_position(uint16_t card_no, uint16_t axis) {
    card::CardContext* c = card_of(card_no);
    if (c == nullptr || !axis_in(*c, axis, models::kAllAxes)) return 0;
    int64_t position = 0;
    return models::read_position(*c, axis, &position) == kStatusOk ? position : 0;
}

MH_API int64_t mh::models::q9862_get_position(uint16_t card_no, uint16_t axis) {
    card::CardContext* c = card_of(card_no);
    if (c == nullptr || !axis_in(*c, axis, models::kAllAxes)) return 0;
    // The q9862 readers choose between the Bar2 register and the command; the window 0 mirror that
    // read_position may use plays no part here.
    if (models::type_9862_fast(*c)) return cardcmd::Axis_ReadPositionRegisterBar2(c, axis);
    int64_t position = 0;
    return cardcmd::Axis_GetPosition(c, axis, &position) == kStatusOk ? position : 0;
}

// Reads the Bar2 register without looking at the card type or the fast flag, so the choice of a
// card that has this register lies with the caller.
MH_API int64_t mh::models::q7216_get_position_bar2(uint16_t card_no, uint16_t axis) {
    card::CardContext* c = card_of(card_no);
    if (c == nullptr || !axis_in(*c, axis, models::kAllAxes)) return 0;
    return cardcmd::Axis_ReadPositionRegisterBar2(c, axis);
}

MH_API uint16_t mh::models::q7216_get_position_unit(uint16_t card_no, uint16_t axis, double* pos) {
    card::CardContext* c = card_of(card_no);
    if (const uint16_t s = models::check_reader(c, axis, pos); s != kStatusOk) return s;
    int64_t position = 0;
    // On the newer set the position comes in thousandths, so 12345 becomes 12.345 and the
    // equivalent is not asked for. On the older set the pulses are converted with the axis's
    // equivalent.
    const uint16_t s = models::read_position(*c, axis, &position);
    if (s != kStatusOk) return s;
    *pos = models::older_set(*c)
               ? models::pulses_to_units(static_cast<double>(position), models::repaired_equiv(*c, axis))
               : static_cast<double>(position) / 1000.0;
    return kStatusOk;
}

MH_API uint16_t mh::models::q9862_get_position_unit(uint16_t card_no, uint16_t axis, double* pos) {
    card::CardContext* c = card_of(card_no);
    if (const uint16_t s = models::check_reader(c, axis, pos); s != kStatusOk) return s;
    // The equivalent is fetched before the position on both paths, so a position read that fails
    // still leaves that step done.
    const double equiv = models::repaired_equiv(*c, axis);
    int64_t position = 0;
    if (models::type_9862_fast(*c)) {
        position = cardcmd::Axis_ReadPositionRegisterBar2(c, axis);
    } else if (const uint16_t s = cardcmd::Axis_GetPosition(c, axis, &position); s != kStatusOk) {
        return s;
    }
    *pos = models::pulses_to_units(static_cast<double>(position), equiv);
    return kStatusOk;
}

MH_API uint16_t mh::models::q7216_get_position_unit_bar2(uint16_t card_no, uint16_t axis, double* pos) {
    card::CardContext* c = card_of(card_no);
    if (const uint16_t s = models::check_reader(c, axis, pos); s != kStatusOk) return s;
    const double equiv = models::repaired_equiv(*c, axis);
    *pos = models::pulses_to_units(static_cast<double>(cardcmd::Axis_ReadPositionRegisterBar2(c, axis)), equiv);
    return kStatusOk;
}

// ---- encoders ----

MH_API int64_t mh::models::q7216_get_encoder(uint16_t card_no, uint16_t axis) {
    card::CardContext* c = card_of(card_no);
    if (c == nullptr || !axis_in(*c, axis, models::kAllAxes)) return 0;
    return cardcmd::Axis_GetEncoder(c, axis);
}

MH_API int32_t mh::models::q9862_get_encoder(uint16_t card_no, uint16_t axis) {
    card::CardContext* c = card_of(card_no);
    if (c == nullptr || !axis_in(*c, axis, models::kAllAxes)) return 0;
    // The register and the command both deliver a wider count, which is narrowed to the 32 bits of
    // this return type.
    if (models::type_9862_fast(*c)) return static_cast<int32_t>(cardcmd::Axis_ReadEncoderRegisterBar2(c, axis));
    return static_cast<int32_t>(cardcmd::Axis_GetEncoder(c, axis));
}

MH_API int32_t mh::models::q7339_get_encoder(uint16_t card_no, uint16_t axis) {
    card::CardContext* c = card_of(card_no);
    if (c == nullptr) return kStatusNotOpen;
    if (!axis_in(*c, axis, models::kAllAxes)) return 0;
    // Platform 7339 answers with a double that is turned into an integer without scaling. The
    // older set is passed on to the pulse readers, and the newer set goes through the unit reader,
    // so there the result is in whole units instead of pulses.
    if (card::card_on_platform_7339(*c)) {
        double units = 0;
        if (cardcmd::Axis_ReadValue(c, cardcmd::AxisValue::kEncoderPlatform, axis, &units) != kStatusOk) return 0;
        return reply_i32(units);
    }
    if (models::older_set(*c))
        return models::type_9862_fast(*c) ? models::q9862_get_encoder(card_no, axis)
                                          : static_cast<int32_t>(models::q7216_get_encoder(card_no, axis));
    double units = 0;
    // The status is not needed: units starts at 0 and stays 0 if the read fails. It is a single
    // double, so the all-axes number must not get this far, since that form writes several values.
    models::q9623_get_encoder_unit(card_no, axis, &units);
    return reply_i32(units);
}

MH_API int32_t mh::models::q7216_get_encoder_bar2(uint16_t card_no, uint16_t axis) {
    card::CardContext* c = card_of(card_no);
    if (c == nullptr || !axis_in(*c, axis, models::kAllAxes)) return 0;
    return static_cast<int32_t>(cardcmd::Axis_ReadEncoderRegisterBar2(c, axis));
}

MH_API uint16_t mh::models::q7216_get_encoder_unit(uint16_t card_no, uint16_t axis, double* pos) {
    card::CardContext* c = card_of(card_no);
    if (const uint16_t s = models::check_reader(c, axis, pos); s != kStatusOk) return s;
    const double equiv = models::repaired_equiv(*c, axis);
    int64_t count = 0;
    // This call is used instead of Axis_GetEncoder because it returns a status, which lets a
    // failed read leave the output untouched.
    if (const uint16_t s = cardcmd::Axis_ReadEncoder(c, axis, &count); s != kStatusOk) return s;
    *pos = models::older_set(*c) ? models::pulses_to_units(static_cast<double>(count), equiv)
                                 : static_cast<double>(count) / 1000.0;
    return kStatusOk;
}

MH_API uint16_t mh::models::q9862_get_encoder_unit(uint16_t card_no, uint16_t axis, double* pos) {
    card::CardContext* c = card_of(card_no);
    if (const uint16_t s = models::check_reader(c, axis, pos); s != kStatusOk) return s;
    const double equiv = models::repaired_equiv(*c, axis);
    int64_t count = 0;
    if (models::type_9862_fast(*c)) {
        count = cardcmd::Axis_ReadEncoderRegisterBar2(c, axis);
    } else if (const uint16_t s = cardcmd::Axis_ReadEncoder(c, axis, &count); s != kStatusOk) {
        return s;
    }
    *pos = models::pulses_to_units(static_cast<double>(count), equiv);
    return kStatusOk;
}

MH_API uint16_t mh::models::q7216_get_encoder_unit_bar2(uint16_t card_no, uint16_t axis, double* pos) {
    card::CardContext* c = card_of(card_no);
    if (const uint16_t s = models::check_reader(c, axis, pos); s != kStatusOk) return s;
    const double equiv = models::repaired_equiv(*c, axis);
    *pos = models::pulses_to_units(static_cast<double>(cardcmd::Axis_ReadEncoderRegisterBar2(c, axis)), equiv);
    return kStatusOk;
}

// Takes one axis or, with 255, all of them. For all axes the caller's array must have room for the
// count all_axes gives, at most 128 values.
MH_API uint16_t mh::models::q9623_get_encoder_unit(uint16_t card_no, uint16_t axis, double* pos) {
    card::CardContext* c = card_of(card_no);
    if (c == nullptr) return kStatusNotOpen;
    if (pos == nullptr || (axis != models::kAllAxes && !axis_in(*c, axis))) return kStatusBadArgument;
    // The counts land in a local buffer of full size first, so a failed read changes nothing in
    // the caller's array.
    int64_t counts[cardcmd::kAxisReadAllMax] = {};
    uint32_t n = 0;
    const uint16_t s = cardcmd::Axis_GetEncoderWide(c, axis, counts, cardcmd::kAxisReadAllMax, &n);
    if (s != kStatusOk) return s;
    // The number of counts the reply carried is cut to the card's mapped axes before the copy. For
    // a single axis the reader's own count is used as it is.
    if (axis == models::kAllAxes) n = models::all_axes(*c, n);
    // Counts are in thousandths: 2500 becomes 2.5.
    for (uint32_t i = 0; i < n; ++i) pos[i] = static_cast<double>(counts[i]) / 1000.0;
    return kStatusOk;
}

MH_API uint16_t mh::models::q7216_set_encoder(uint16_t card_no, uint16_t axis, int64_t value) {
    card::CardContext* c = card_of(card_no);
    if (c == nullptr) return kStatusNotOpen;
    // A count the card's field cannot hold is refused before the idle test asks anything.
    if (!axis_in(*c, axis) || !cardcmd::two_form_fits(*c, value)) return kStatusBadArgument;
    // The axis number is tested first, so axis 8 skips the done query altogether. For the others a
    // done query that fails reads as moving and gives the busy status.
    if (axis != models::kAxisNeverTested && models::q7216_check_done(card_no, axis) == 0)
        return models::kStatusAxisBusy;
    return cardcmd::Axis_SetEncoder(c, axis, value);
}

MH_API uint16_t mh::models::q7216_set_encoder_unit(uint16_t card_no, uint16_t axis, double value) {
    card::CardContext* c = card_of(card_no);
    if (c == nullptr) return kStatusNotOpen;
    if (!axis_in(*c, axis) || !platform::all_finite({value})) return kStatusBadArgument;
    // This platform takes the value in units as it is, so scaling, rounding and the idle test
    // below do not apply to it.
    if (card::card_on_platform_7339(*c))
        return cardcmd::Axis_WriteValue(c, cardcmd::AxisValue::kSetEncoderUnit, axis, value);
    // Units are turned into the card's counts: with an equivalent of 200 on the older set 2.5
    // becomes 500, and on the newer set it becomes 2500.
    const double scale = models::older_set(*c) ? models::equiv_as_repaired(*c, axis) : 1000.0;
    int64_t count = 0;
    if (!models::rounded_i64(value * scale, &count)) return kStatusBadArgument;
    // The pulse setter repeats the card and axis checks and adds the range and idle tests, so its
    // status can be a refusal. On the older set that status has to be known before
    // repair_unless_refused runs, hence the order.
    const uint16_t status = models::q7216_set_encoder(card_no, axis, count);
    return models::older_set(*c) ? models::repair_unless_refused(*c, axis, status) : status;
}

MH_API uint16_t mh::models::q7216_set_position_new(uint16_t card_no, uint16_t axis, double value) {
    card::CardContext* c = card_of(card_no);
    if (c == nullptr) return kStatusNotOpen;
    if (!axis_in(*c, axis) || !platform::all_finite({value})) return kStatusBadArgument;
    // The arguments are checked first, so a bad axis or a NaN gives kStatusBadArgument even on a
    // card that does not support the command.
    if (!card::card_on_platform_7339(*c)) return models::kStatusUnsupported;
    return cardcmd::Axis_WriteValue(c, cardcmd::AxisValue::kSetPositionPlatform, axis, value);
}

MH_API uint16_t mh::models::q7216_set_encoder_new(uint16_t card_no, uint16_t axis, double value) {
    card::CardContext* c = card_of(card_no);
    if (c == nullptr) return kStatusNotOpen;
    if (!axis_in(*c, axis) || !platform::all_finite({value})) return kStatusBadArgument;
    // Called for its effect, as the result is not used. It runs before the platform test and so
    // also on cards that are then answered with kStatusUnsupported.
    models::repaired_equiv(*c, axis);
    if (!card::card_on_platform_7339(*c)) return models::kStatusUnsupported;
    return cardcmd::Axis_WriteValue(c, cardcmd::AxisValue::kSetEncoderPlatform, axis, value);
}

// ---- targets ----

MH_API int32_t mh::models::q7216_get_target_position(uint16_t card_no, uint16_t axis) {
    card::CardContext* c = card_of(card_no);
    if (c == nullptr || !axis_in(*c, axis, models::kAllAxes)) return 0;
    return cardcmd::Axis_GetTargetPositionLegacy(c, axis);
}

MH_API int32_t mh::models::q9623_get_target_position(uint16_t card_no, uint16_t axis) {
    card::CardContext* c = card_of(card_no);
    if (c == nullptr || !axis_in(*c, axis, models::kAllAxes)) return 0;
    int64_t target = 0;
    if (cardcmd::Axis_GetTargetPosition(c, axis, &target, 1, nullptr) != kStatusOk) return 0;
    // The target comes in thousandths and the division cuts toward zero: -1500 gives -1. The clamp
    // keeps a large target at the limit, so 3000000000000 gives 2147483647 instead of wrapping.
    return static_cast<int32_t>(std::clamp<int64_t>(target / 1000, INT32_MIN, INT32_MAX));
}

// Tries the register paths first, then the platform's value read, then the command. With axis 255
// the last two write one value per axis, so the array must hold up to 128.
MH_API uint16_t mh::models::q9623_get_target_positionEx(uint16_t card_no, uint16_t axis, double* target) {
    card::CardContext* c = card_of(card_no);
    if (c == nullptr) return kStatusNotOpen;
    if (target == nullptr || (axis != models::kAllAxes && !axis_in(*c, axis))) return kStatusBadArgument;
    // not sent: the kind of value picks the host's read path
    switch (cardcmd::Axis_SelectFastRead(card_no, axis, static_cast<uint16_t>(cardcmd::FastReadKind::kTarget))) {
        // Both register cases write a single double and return at once; any other choice goes on
        // to the reads below.
        case cardcmd::FastRead::kStatusArea: *target = card::card_fast_get_target_position(c, axis); return kStatusOk;
        case cardcmd::FastRead::kBar2:
            *target = static_cast<double>(static_cast<uint32_t>(models::q9647_get_target_position_bar2(card_no, axis)));
            return kStatusOk;
        default: break;
    }
    const bool all = axis == models::kAllAxes;
    if (card::card_on_platform_7339(*c)) {
        double values[cardcmd::kAxisReadAllMax] = {};
        // The platform read is told how many values to fetch, so the count is fixed from the
        // card's axis number beforehand. The command form further down learns it from the reply.
        const uint32_t n = all ? models::all_axes(*c, c->m_byAxisNum) : 1;
        const uint16_t s = cardcmd::Axis_ReadValues(c, cardcmd::AxisValue::kTarget, axis, values, n);
        // Values from the platform are already in units and are copied without scaling, and after
        // a good read only.
        if (s == kStatusOk) std::copy_n(values, n, target);
        return s;
    }
    // The command form writes the values only from a read that succeeded. A reply short of them
    // gives 18; any other failure reports 0 with the target as it was.
    int64_t values[cardcmd::kAxisReadAllMax] = {};
    uint32_t n = 0;
    const uint16_t s = cardcmd::Axis_GetTargetPosition(c, axis, values, cardcmd::kAxisReadAllMax, &n);
    if (s == card::kCardBadReplyLength) return s;
    if (s != kStatusOk) return kStatusOk;
    // Applied after the status tests, as n is meaningful once the read has succeeded. It limits
    // the copy to the card's mapped axes.
    if (all) n = models::all_axes(*c, n);
    for (uint32_t i = 0; i < n; ++i) target[i] = static_cast<double>(values[i]) / 1000.0;
    return kStatusOk;
}

// ---- current speed ----

MH_API double mh::models::q7216_read_current_speed(uint16_t card_no, uint16_t axis) {
    card::CardContext* c = card_of(card_no);
    if (c == nullptr || !axis_in(*c, axis)) return 0.0;
    double speed = 0;
    // The speed is in pulses; 0.0 stands for a bad card or axis and a failed read as well as for
    // an axis at rest.
    return models::read_current_speed(*c, axis, &speed) == kStatusOk ? speed : 0.0;
}

MH_API double mh::models::q9623_read_current_speed(uint16_t card_no, uint16_t axis) {
    card::CardContext* c = card_of(card_no);
    if (c == nullptr || !axis_in(*c, axis, models::kAllAxes)) return 0.0;
    uint32_t words[2] = {};
    if (cardcmd::Axis_ReadCurrentSpeed(c, axis, words, 2, nullptr) != kStatusOk) return 0.0;
    // The word is returned unsigned and without scaling: 5000 gives 5000.0, where
    // q7216_read_current_speed would give 5.0 outside mode 10.
    return static_cast<double>(words[0]);
}

MH_API uint16_t mh::models::q7216_read_current_speed_unit(uint16_t card_no, uint16_t axis, double* speed) {
    card::CardContext* c = card_of(card_no);
    if (const uint16_t s = models::check_reader(c, axis, speed); s != kStatusOk) return s;
    const double equiv = models::repaired_equiv(*c, axis);
    double pulses = 0;
    // In mode 10 the equivalent cancels out: a word of 5000 with an equivalent of 200 gives 1000
    // pulses and then 5 units. In other modes the same word is 5 pulses, or 0.025 units. The
    // division needs an equivalent other than 0 from repaired_equiv.
    if (const uint16_t s = models::read_current_speed(*c, axis, &pulses); s != kStatusOk) return s;
    *speed = pulses / equiv;
    return kStatusOk;
}

namespace {

// The checks of the q9623 speed readers: outside bus-axis mode an axis of 128 or more (other than
// 255) or a card with more than 128 axes gives 2.
uint16_t check_speed_reader(card::CardContext* c, uint16_t axis, const double* out) {
    if (c == nullptr) return kStatusNotOpen;
    if (out == nullptr) return kStatusBadArgument;
    if (c->m_byBusAxisMode != 1 &&
        ((axis >= card::kMaxAxes && axis != models::kAllAxes) || c->m_byAxisNum > card::kMaxAxes))
        return kStatusBadArgument;
    // In bus-axis mode this is the one limit on the axis: 200 passes and 300 gives 2.
    if (axis != models::kAllAxes && axis > models::kAllAxes) return kStatusBadArgument;
    return kStatusOk;
}

// The speed readers of the card (18, and 710 on the newer cards), (card, axis, values, capacity, count).
using SpeedRead = uint16_t (*)(card::CardContext*, uint16_t, float*, uint32_t, uint32_t*);

// The capacity passed on is fixed, so values must point to at least kAxisReadAllMax floats even
// when one axis is read.
uint16_t read_speeds(card::CardContext* c, SpeedRead read, uint16_t axis, float* values, uint32_t* n) {
    return read(c, axis, values, cardcmd::kAxisReadAllMax, n);
}

}  // namespace

MH_API uint16_t mh::models::q9623_read_current_speed_unit(uint16_t card_no, uint16_t axis, double* speed) {
    card::CardContext* c = card_of(card_no);
    if (const uint16_t s = check_speed_reader(c, axis, speed); s != kStatusOk) return s;
    const bool all = axis == models::kAllAxes;
    // This is how many doubles the function writes, so for axis 255 the caller's array must be at
    // least this long.
    const uint32_t outputs = all ? models::all_axes(*c, c->m_byAxisNum) : 1;
    float values[cardcmd::kAxisReadAllMax] = {};
    uint32_t n = 0;
    const uint16_t s = read_speeds(c, cardcmd::Axis_ReadCurrentSpeedF32, axis, values, &n);
    // A failed read leaves the speeds as they were; a read that succeeded clears them first.
    if (s != kStatusOk) return s;
    // Clearing first gives a defined value to axes the reply does not cover.
    std::fill_n(speed, outputs, 0.0);
    if (all) {
        // With 32 outputs, a reply of 40 speeds is cut to 32, and a reply of 20 leaves the last 12
        // at 0.0.
        n = std::min(n, outputs);
        std::copy_n(values, n, speed);
    } else if (axis < c->m_byAxisNum) {
        // An axis at or past the card's count skips this and reports 0.0 with a good status.
        speed[0] = values[0];
    }
    return kStatusOk;
}

MH_API uint16_t mh::models::q9623_read_current_speed_new(uint16_t card_no, uint16_t axis, double* speed) {
    card::CardContext* c = card_of(card_no);
    if (const uint16_t s = check_speed_reader(c, axis, speed); s != kStatusOk) return s;
    // All axes, or an axis beyond the card's count: the request is sent, its answer is not kept,
    // so its length does not matter.
    if (axis == models::kAllAxes || axis >= c->m_byAxisNum) {
        // The request's status still counts: if it fails, it is returned and the speed keeps its
        // old value.
        const uint16_t s = cardcmd::Axis_AskCurrentSpeedNew(c, axis);
        if (s != kStatusOk) return s;
        *speed = 0.0;
        return kStatusOk;
    }
    float values[cardcmd::kAxisReadAllMax] = {};
    uint32_t n = 0;
    const uint16_t s = read_speeds(c, cardcmd::Axis_ReadCurrentSpeedNewF32, axis, values, &n);
    if (s != kStatusOk) return s;
    *speed = values[0];
    return kStatusOk;
}

MH_API uint16_t mh::models::q7216_get_run_mode(uint16_t card_no, uint16_t axis, int16_t* mode) {
    card::CardContext* c = card_of(card_no);
    if (c == nullptr) return kStatusNotOpen;
    if (mode == nullptr || !axis_in(*c, axis, models::kAllAxes)) return kStatusBadArgument;
    return models::read_then_put(mode, [&](int16_t* v) {
        // The mode arrives as one byte, so what is handed over lies between 0 and 255 and is not
        // negative as an int16_t.
        uint8_t byte = 0;
        const uint16_t s = cardcmd::Axis_GetRunMode(c, axis, &byte);
        *v = byte;
        return s;
    });
}

// ---- pulse equivalent ----

MH_API uint16_t mh::models::q7216_get_equiv(uint16_t card_no, uint16_t axis, double* equiv) {
    card::CardContext* c = card_of(card_no);
    if (c == nullptr) return kStatusNotOpen;
    // equiv_axis also bounds the index into m_dfEquiv used below, so it must come before either
    // branch.
    if (equiv == nullptr || !equiv_axis(*c, axis)) return kStatusBadArgument;
    if (models::keeps_equiv_on_card(*c)) {
        // A failed read is its status: the cache and the output stay as they were.
        double on_card = 0;
        if (const uint16_t s = card::MSetting_ReadEquiv(c, axis, &on_card); s != kStatusOk) return s;
        // The host copy is refreshed from the card before it is returned. The value is passed on
        // as stored, without the repair the unit readers apply.
        c->m_dfEquiv[axis] = on_card;
    }
    *equiv = c->m_dfEquiv[axis];
    return kStatusOk;
}

// Asks the card on each valid call, whatever its type, and does not itself update m_dfEquiv as
// q7216_get_equiv does.
MH_API uint16_t mh::models::q9623_get_equiv(uint16_t card_no, uint16_t axis, double* equiv) {
    card::CardContext* c = card_of(card_no);
    if (const uint16_t s = models::check_reader(c, axis, equiv); s != kStatusOk) return s;
    double value = 0;
    const uint16_t s = card::MSetting_ReadEquiv(c, axis, &value);
    if (s == kStatusOk) *equiv = value;
    return s;
}

MH_API uint16_t mh::models::q7216_set_equiv(uint16_t card_no, uint16_t axis, double equiv) {
    card::CardContext* c = card_of(card_no);
    if (c == nullptr) return kStatusNotOpen;
    if (!equiv_axis(*c, axis) || !platform::all_finite({equiv})) return kStatusBadArgument;
    // The card keeps it as an f32: one beyond it gives 2 before the run-mode query.
    if (models::keeps_equiv_on_card(*c) && !wire::fits_f32(equiv)) return kStatusBadArgument;
    // With the value on the host alone there is no run-mode test and no f32 limit: any finite
    // value is stored as given.
    if (!models::keeps_equiv_on_card(*c)) {
        c->m_dfEquiv[axis] = equiv;
        return kStatusOk;
    }
    // A card that keeps the equivalent gets a new one while the run mode reads 0; another mode is
    // refused before anything is sent.
    if (models::read_run_mode(c, axis) != 0) return models::kStatusTargetRefused;
    const uint16_t s = card::MSetting_SetEquiv(c, axis, equiv);
    // The host copy follows after the card has accepted the value, so a refused write leaves both
    // as they were.
    if (s == kStatusOk) c->m_dfEquiv[axis] = equiv;
    return s;
}

MH_API uint16_t mh::models::q9623_set_equiv(uint16_t card_no, uint16_t axis, double equiv) {
    // The value first (an f32 on the card: 2 before the done test); a bad card or axis then reads
    // as not idle, and so gives 22 like a moving axis.
    if (!wire::finite_f32(equiv)) return kStatusBadArgument;
    // This test also stands in for the card check: a card that is not open reads as not done and
    // returns here, which is why the pointer fetched next is used without a null test. Keep it
    // ahead of that use.
    if (models::q7216_check_done(card_no, axis) == 0) return models::kStatusTargetRefused;
    card::CardContext* c = card_of(card_no);
    const uint16_t status = card::MSetting_SetEquiv(c, axis, equiv);
    if (models::output_enabled()) {
        card::write_card_log("%s,L:%u,kar_set_equiv:ConnectNo:%d,axis:%d,new_equiv:%f,return:%d\r\n",
                             card::kBackendLogSource, __LINE__, card_no, axis, equiv, status);
    }
    return status;
}

// ---- position error ----

MH_API uint16_t mh::models::q7216_set_PosError(uint16_t card_no, uint16_t axis, double factor, int32_t band) {
    // The integer band converts to double exactly, so -255 still matches the keep value in
    // store_pos_error.
    return models::store_pos_error(card_no, axis, factor, band);
}

MH_API uint16_t mh::models::q7216_set_PosErrorUnit(uint16_t card_no, uint16_t axis, double factor, double band) {
    return models::store_pos_error(card_no, axis, factor, band);
}

MH_API uint16_t mh::models::q7216_get_PosError(uint16_t card_no, uint16_t axis, double* factor, int32_t* band) {
    card::CardContext* c = card_of(card_no);
    if (c == nullptr) return kStatusNotOpen;
    // The limit is the size of the two position-error arrays, the same one store_pos_error
    // applies. Both pointers are required, even if the caller wants one value.
    if (factor == nullptr || band == nullptr || !axis_in(*c, axis, card::kMaxAxes)) return kStatusBadArgument;
    *factor = c->m_adPosErrFactor[axis];
    *band = reply_i32(c->m_adPosErrBand[axis]);
    return kStatusOk;
}

MH_API uint16_t mh::models::q7216_get_PosErrorUnit(uint16_t card_no, uint16_t axis, double* factor, double* band) {
    card::CardContext* c = card_of(card_no);
    if (c == nullptr) return kStatusNotOpen;
    if (factor == nullptr || band == nullptr || !axis_in(*c, axis, card::kMaxAxes)) return kStatusBadArgument;
    *factor = c->m_adPosErrFactor[axis];
    *band = c->m_adPosErrBand[axis];
    return kStatusOk;
}

// ---- handwheel encoder ----

MH_API uint16_t mh::models::q9623_get_handwheel_encoder_unit(uint16_t card_no, uint16_t axis, double* pos) {
    // Three forms are told apart: V2 with plain values, the older command in thousandths, and the
    // older command with plain values. Beyond the first check a read problem is not reported: the
    // status is kStatusOk.
    card::CardContext* c = card_of(card_no);
    if (const uint16_t s = models::check_reader(c, axis, pos); s != kStatusOk) return s;
    int64_t value = 0;
    if (models::handwheel_v2(*c)) {
        const uint16_t s = cardcmd::Motion_GetHandwheelEncoderPositonV2(c, axis, &value);
        // A card that does not know V2 is asked again with the older command, and its answer is
        // not scaled, since handwheel_in_thousandths is false wherever handwheel_v2 is true. Other
        // V2 failures give position 0.
        if (s == models::kStatusUnsupported) value = cardcmd::Motion_GetHandwheelEncoderPositon(c, axis);
        else if (s != kStatusOk) value = 0;
    } else {
        value = cardcmd::Motion_GetHandwheelEncoderPositon(c, axis);
    }
    *pos = models::handwheel_in_thousandths(*c) ? static_cast<double>(value) / 1000.0 : static_cast<double>(value);
    return kStatusOk;
}

MH_API uint16_t mh::models::q9623_get_handwheel_encoder_unit_ex(uint16_t card_no, uint16_t axis, double* pos) {
    card::CardContext* c = card_of(card_no);
    if (const uint16_t s = models::check_reader(c, axis, pos); s != kStatusOk) return s;
    int64_t value = 0;
    // Here the platform alone picks the command: there is no firmware or feature test, no second
    // try with the older command and no scaling. A failed V2 read gives 0 with a good status.
    if (card::card_on_platform_7339(*c)) {
        value = cardcmd::Motion_GetHandwheelEncoderPositon(c, axis);
    } else if (cardcmd::Motion_GetHandwheelEncoderPositonV2(c, axis, &value) != kStatusOk) {
        value = 0;
    }
    *pos = static_cast<double>(value);
    return kStatusOk;
}

MH_API uint16_t mh::models::q9623_set_handwheelencoder_unit(uint16_t card_no, uint16_t axis, double pos) {
    card::CardContext* c = card_of(card_no);
    if (c == nullptr) return kStatusNotOpen;
    if (!axis_in(*c, axis)) return kStatusBadArgument;
    int32_t value = 0;
    // The scale mirrors the one in the getter: 1.5 is sent as 1500 where the card counts
    // thousandths, and rounds to 2 elsewhere. The limit applies after scaling, so 3000000 is
    // refused in thousandths and fits without them.
    if (!models::rounded_i32(models::handwheel_in_thousandths(*c) ? pos * 1000.0 : pos, &value))
        return kStatusBadArgument;
    const uint16_t a = axis;
    if (models::handwheel_v2(*c)) {
        const uint16_t s = cardcmd::Motion_SetHandwheelEncoderPositonV2(c, a, value);
        // Any answer but unsupported is final, including errors. Unsupported falls through to the
        // older command with the same integer.
        if (s != models::kStatusUnsupported) return s;
    }
    return cardcmd::Motion_SetHandwheelEncoderPositon(c, a, value);
}

MH_API uint16_t mh::models::q9623_set_handwheelencoder_unit_ex(uint16_t card_no, uint16_t axis, double pos) {
    card::CardContext* c = card_of(card_no);
    if (c == nullptr) return kStatusNotOpen;
    if (!axis_in(*c, axis)) return kStatusBadArgument;
    int32_t value = 0;
    // The position is rounded without scaling, matching q9623_get_handwheel_encoder_unit_ex, and
    // one that gives no 32-bit integer is refused before a command is chosen.
    if (!models::rounded_i32(pos, &value)) return kStatusBadArgument;
    const uint16_t a = axis;
    return card::card_on_platform_7339(*c) ? cardcmd::Motion_SetHandwheelEncoderPositon(c, a, value)
                                           : cardcmd::Motion_SetHandwheelEncoderPositonV2(c, a, value);
}
