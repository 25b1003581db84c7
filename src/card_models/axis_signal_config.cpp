// Axis signal settings: pulse output, counter input, SD, INP, RDY, ERC, ALM, EL (both sides),
// EMG, DSTP, ORG, EZ, the trigger channel and the decelerating stop. Each setting is one card
// parameter, written and read one at a time.
//
// Setters that write several parameters send each write whatever the earlier ones answered (the
// card keeps what it took) and return the first failure; the EL setters check all three values
// first, so a refused value writes nothing. Getters store what the parameter layer gives (255 for a byte it could not
// read).
#include <cmath>
#include <initializer_list>

#include "card_commands/card_params.h"
#include "card_commands/param_ids.h"
#include "card_commands/param_widths.h"
#include "card_models/axis_common.h"
#include "card_models/models.h"
#include "card_models/startup.h"
#include "wire/bytes.h"

namespace mh::models {
namespace {

using card::CardContext;

// An EL value packs the two sides into one number, so four combinations give 0..3. A card with a
// single EL side takes only 0 and 1; the setter picks the limit.
constexpr uint16_t kElValueMax = 3;
constexpr uint16_t kTriggerChannelMax = 2;
constexpr uint32_t kEzNonBusAxesMax = 128;
// Highest input bit number accepted for the DSTP mapping: 0..31, ends included.
constexpr uint16_t kDstpBitMax = 31;
// The setter and the getter of the DSTP input must both pass this value to the axis IO map, or one
// would read a different entry from the one the other wrote.
constexpr uint16_t kIoTypeDstp = 4;
// Source type written into the map entry; on reading, the index counts as a bit number only if the
// entry still carries this type.
constexpr uint16_t kMapGeneralInput = 9;
constexpr double kMsPerSecond = 1000.0;

// The card and, where a host table is indexed or the setting is per axis, the axis.
uint16_t check(uint16_t card_no, uint16_t axis, CardContext** out) {
    // The order decides the status: a card that is not open is reported before the axis is looked
    // at, since the axis range comes from the card itself. On either failure *out is left
    // untouched, so a caller must return on a nonzero status before it uses the pointer.
    CardContext* c = card_of(card_no);
    if (c == nullptr) return kStatusNotOpen;
    if (!axis_in(*c, axis)) return kStatusBadArgument;
    *out = c;
    return kStatusOk;
}

// The byte is widened to 16 bits to suit the outputs of the API. A failed read carries no status
// of its own: the 255 goes through as a value.
uint16_t u8_of(CardContext* c, uint16_t id, uint16_t index) { return card::MSetting_GetParamU8(c, id, index); }
// The cards with one EL parameter set (side A), off the 0x7339 platform.
bool single_el_side(const CardContext& c) {
    // The platform test has to come first: a card on that platform is treated as having both sides
    // even if its type is one of those named below.
    if (card::card_on_platform_7339(c)) return false;
    return c.m_dwCardType == card::kCardType9647 || card::card_type_in_group_k(c.m_dwCardType);
}

// EL value v (0..3) as the pair of sides: A for 1 and 3, B for 1 and 2.
constexpr uint8_t el_side_a(uint16_t v) { return v == 1 || v == 3 ? 1 : 0; }
constexpr uint8_t el_side_b(uint16_t v) { return v == 1 || v == 2 ? 1 : 0; }
// Inverse of el_side_a and el_side_b: 3 is written as A = 1, B = 0 and comes back as 3. Only the
// bytes 0 and 1 are recognised, so a side that could not be read (255) makes the whole value 0,
// even if the other side is 1.
constexpr uint16_t el_value(uint8_t a, uint8_t b) {
    if (a == 1 && b == 1) return 1;
    if (a == 1 && b == 0) return 3;
    if (a == 0 && b == 1) return 2;
    return 0;
}

// Holds the parameter ids of one side, not their values, so that the per-side calls can choose a
// side once and then run the same code for both.
struct ElSide {
    uint16_t enable, logic, mode;
};
constexpr ElSide kElSideA{cardcmd::param::kElEnableA, cardcmd::param::kElLogicA, cardcmd::param::kElModeA};
constexpr ElSide kElSideB{cardcmd::param::kElEnableB, cardcmd::param::kElLogicB, cardcmd::param::kElModeB};

// The axis limit binds only while m_byBusAxisMode is 0: there 128 axes pass and 129 are refused,
// while with any other mode the count is not looked at.
bool ez_axes_refused(const CardContext& c) { return c.m_byBusAxisMode == 0 && c.m_byAxisNum > kEzNonBusAxesMax; }

// Every byte a setter sends fits its byte: checked before the first write, so one beyond it
// gives 2 and nothing is sent.
bool bytes_fit(std::initializer_list<uint32_t> values) {
    // The values arrive as 32 bits so that a sum made by the caller is tested before it can wrap.
    // For example 65535 + 1 is seen as 65536 and refused, where 16 bits would give 0 and pass.
    for (const uint32_t v : values)
        if (!wire::fits_field<uint8_t>(v)) return false;
    return true;
}

// Byte settings of one axis written in the order given, each whatever the earlier ones answered;
// the first failure.
struct ByteSetting {
    uint16_t id;
    // Kept at the 16 bits of the API argument: narrowed here, 256 would become 0 before the check
    // in set_bytes could refuse it.
    uint16_t value;
};
// Two passes over the same list: the first only checks, the second sends. Merging them would let
// an early value reach the card before a later one is refused. The order of the list is the order
// of the writes, so callers choose it there.
uint16_t set_bytes(uint16_t card_no, uint16_t axis, std::initializer_list<ByteSetting> settings) {
    CardContext* c = nullptr;
    if (const uint16_t s = check(card_no, axis, &c); s != 0) return s;
    // Every value is checked before the first is sent: one beyond its byte sends nothing.
    for (const ByteSetting& p : settings)
        if (!bytes_fit({p.value})) return kStatusBadArgument;
    FirstFailure first;
    // There is no early exit. If the first write fails and the second succeeds, the caller gets
    // the status of the first although the second value is now on the card, so a failure does not
    // mean that nothing changed.
    for (const ByteSetting& p : settings) first.take(card::MSetting_SetParamU8(c, p.id, axis, p.value));
    return first.status;
}
struct ByteOutput {
    uint16_t id;
    uint16_t* out;
};
// The status covers only the card and the axis. Once both are accepted the result is kStatusOk,
// and a parameter that could not be read shows up only as 255 in its output.
uint16_t get_bytes(uint16_t card_no, uint16_t axis, std::initializer_list<ByteOutput> outputs) {
    CardContext* c = nullptr;
    if (const uint16_t s = check(card_no, axis, &c); s != 0) return s;
    for (const ByteOutput& o : outputs) put(o.out, u8_of(c, o.id, axis));
    return kStatusOk;
}

}  // namespace
}  // namespace mh::models

using mh::card::CardContext;
using mh::card::MSetting_SetParamI32;
using mh::card::MSetting_SetParamU8;

// ---- pulse output and encoder counter ----

MH_API uint16_t mh::models::q7216_set_pulse_outmode(uint16_t card_no, uint16_t axis, uint16_t outmode) {
    CardContext* c = nullptr;
    if (const uint16_t s = models::check(card_no, axis, &c); s != 0) return s;
    // With a single write there is no first failure to pick out: the answer of the parameter layer
    // is the result.
    return MSetting_SetParamU8(c, cardcmd::param::kPulseOutMode, axis, outmode);
}

MH_API uint16_t mh::models::q7216_get_pulse_outmode(uint16_t card_no, uint16_t axis, uint16_t* outmode) {
    return models::get_bytes(card_no, axis, {{cardcmd::param::kPulseOutMode, outmode}});
}

MH_API uint16_t mh::models::q7216_counter_config(uint16_t card_no, uint16_t axis, uint16_t mode) {
    // The axis is not compared with the axes of the card here; it goes on as the index of the
    // parameter, and the status of the write is what the caller gets.
    CardContext* c = models::card_of(card_no);
    if (c == nullptr) return models::kStatusNotOpen;
    return MSetting_SetParamU8(c, cardcmd::param::kCounterMode, axis, mode);
}

MH_API uint16_t mh::models::q7216_get_counter_config(uint16_t card_no, uint16_t axis, uint16_t* mode) {
    CardContext* c = models::card_of(card_no);
    if (c == nullptr) return models::kStatusNotOpen;
    // A read gives back a value and no status, so an index the parameter cannot take has to be
    // refused here; the setter can leave that to the status of its write.
    if (!cardcmd::param::index_fits(cardcmd::param::kCounterMode, axis)) return models::kStatusBadArgument;
    models::put(mode, models::u8_of(c, cardcmd::param::kCounterMode, axis));
    return models::kStatusOk;
}

MH_API uint16_t mh::models::q7216_triger_chunnel(uint16_t card_no, uint16_t channel) {
    CardContext* c = models::card_of(card_no);
    if (c == nullptr) return models::kStatusNotOpen;
    // Channels 0, 1 and 2 are accepted.
    if (channel > models::kTriggerChannelMax) return models::kStatusBadArgument;
    // The channel is a setting of the whole card, so it is written at index 0 and no axis is asked
    // for.
    return MSetting_SetParamU8(c, cardcmd::param::kTriggerChannel, 0, channel);
}

// ---- SD, INP, RDY, ERC, ALM ----

MH_API uint16_t mh::models::q7216_config_SD_PIN(uint16_t card_no, uint16_t axis, uint16_t enable, uint16_t sd_logic,
                                                uint16_t sd_mode) {
    CardContext* c = nullptr;
    if (const uint16_t s = models::check(card_no, axis, &c); s != 0) return s;
    // One parameter holds both: 0 is off, else the mode + 1.
    const uint32_t mode = enable != 0 ? uint32_t{sd_mode} + 1 : 0;
    // With enable set, sd_mode 0 is stored as 1 and 254 as 255, the last that fits; 255 becomes
    // 256 and is refused. With enable 0 the stored byte is 0 whatever sd_mode holds, so the mode
    // is neither checked nor kept.
    if (!models::bytes_fit({sd_logic, mode})) return models::kStatusBadArgument;
    models::FirstFailure first;
    // The logic goes first, so an input being switched on by the mode byte already has its new
    // logic, provided this write succeeded.
    first.take(MSetting_SetParamU8(c, cardcmd::param::kSdLogic, axis, sd_logic));
    first.take(MSetting_SetParamU8(c, cardcmd::param::kSdMode, axis, mode));
    return first.status;
}

MH_API uint16_t mh::models::q7216_get_config_SD_PIN(uint16_t card_no, uint16_t axis, uint16_t* enable,
                                                    uint16_t* sd_logic, uint16_t* sd_mode) {
    CardContext* c = nullptr;
    if (const uint16_t s = models::check(card_no, axis, &c); s != 0) return s;
    models::put(sd_logic, models::u8_of(c, cardcmd::param::kSdLogic, axis));
    // Read once, because both outputs come from this byte: a stored 3 gives enable 1 and mode 2, a
    // stored 0 gives 0 and 0. An unreadable byte, 255, therefore appears as enable 1 with mode
    // 254.
    const uint16_t v = models::u8_of(c, cardcmd::param::kSdMode, axis);
    // not sent: an output handed to the caller
    models::put(enable, static_cast<uint16_t>(v != 0 ? 1 : 0));
    // not sent: an output handed to the caller
    models::put(sd_mode, static_cast<uint16_t>(v != 0 ? v - 1 : 0));
    return models::kStatusOk;
}

// Both values are plain bytes for set_bytes, with enable sent before the logic.
MH_API uint16_t mh::models::q7216_config_INP_PIN(uint16_t card_no, uint16_t axis, uint16_t enable, uint16_t inp_logic) {
    return models::set_bytes(card_no, axis,
                             {{cardcmd::param::kInpEnable, enable}, {cardcmd::param::kInpLogic, inp_logic}});
}

MH_API uint16_t mh::models::q7216_get_config_INP_PIN(uint16_t card_no, uint16_t axis, uint16_t* enable,
                                                     uint16_t* inp_logic) {
    return models::get_bytes(card_no, axis,
                             {{cardcmd::param::kInpEnable, enable}, {cardcmd::param::kInpLogic, inp_logic}});
}

// The first RDY parameter carries enable and the second the logic; the getter must keep the same
// pairing, since the ids do not say which is which.
MH_API uint16_t mh::models::q7216_set_rdy_mode(uint16_t card_no, uint16_t axis, uint16_t enable, uint16_t rdy_logic) {
    return models::set_bytes(card_no, axis,
                             {{cardcmd::param::kRdyModeA, enable}, {cardcmd::param::kRdyModeB, rdy_logic}});
}

MH_API uint16_t mh::models::q7216_get_rdy_mode(uint16_t card_no, uint16_t axis, uint16_t* enable, uint16_t* rdy_logic) {
    return models::get_bytes(card_no, axis,
                             {{cardcmd::param::kRdyModeA, enable}, {cardcmd::param::kRdyModeB, rdy_logic}});
}

MH_API uint16_t mh::models::q7216_config_ERC_PIN(uint16_t card_no, uint16_t axis, uint16_t enable, uint16_t erc_logic,
                                                 uint16_t erc_width, uint16_t erc_off_time) {
    CardContext* c = nullptr;
    if (const uint16_t s = models::check(card_no, axis, &c); s != 0) return s;
    // Only these two are byte parameters. The width and the off time go to 32-bit parameters,
    // where any 16-bit argument fits, so they need no check.
    if (!models::bytes_fit({enable, erc_logic})) return models::kStatusBadArgument;
    models::FirstFailure first;
    first.take(MSetting_SetParamU8(c, cardcmd::param::kErcParamA, axis, enable));
    first.take(MSetting_SetParamU8(c, cardcmd::param::kErcParamB, axis, erc_logic));
    // From here on the 32-bit write is used; the getter has to read these two ids with the 32-bit
    // call as well.
    first.take(MSetting_SetParamI32(c, cardcmd::param::kErcParamC, axis, erc_width));
    first.take(MSetting_SetParamI32(c, cardcmd::param::kErcParamD, axis, erc_off_time));
    return first.status;
}

// The width and the off time are read as 32 bits and cut to the low 16 for the caller. What the
// setter wrote comes back unchanged, but a larger stored number does not: 70000 would read as
// 4464, and the -1 of an unreadable parameter as 65535.
MH_API uint16_t mh::models::q7216_get_config_ERC_PIN(uint16_t card_no, uint16_t axis, uint16_t* enable,
                                                     uint16_t* erc_logic, uint16_t* erc_width, uint16_t* erc_off_time) {
    CardContext* c = nullptr;
    if (const uint16_t s = models::check(card_no, axis, &c); s != 0) return s;
    models::put(enable, models::u8_of(c, cardcmd::param::kErcParamA, axis));
    models::put(erc_logic, models::u8_of(c, cardcmd::param::kErcParamB, axis));
    // not sent: an output handed to the caller
    models::put(erc_width, static_cast<uint16_t>(card::MSetting_GetParamI32(c, cardcmd::param::kErcParamC, axis)));
    // not sent: an output handed to the caller
    models::put(erc_off_time, static_cast<uint16_t>(card::MSetting_GetParamI32(c, cardcmd::param::kErcParamD, axis)));
    return models::kStatusOk;
}

MH_API uint16_t mh::models::q7216_config_ALM_PIN(uint16_t card_no, uint16_t axis, uint16_t enable, uint16_t alm_logic) {
    return models::set_bytes(card_no, axis,
                             {{cardcmd::param::kAlmEnable, enable}, {cardcmd::param::kAlmLogic, alm_logic}});
}

MH_API uint16_t mh::models::q7216_get_config_ALM_PIN(uint16_t card_no, uint16_t axis, uint16_t* enable,
                                                     uint16_t* alm_logic, uint16_t* alm_action) {
    CardContext* c = nullptr;
    if (const uint16_t s = models::check(card_no, axis, &c); s != 0) return s;
    models::put(enable, models::u8_of(c, cardcmd::param::kAlmEnable, axis));
    models::put(alm_logic, models::u8_of(c, cardcmd::param::kAlmLogic, axis));
    // The setter takes no action and no parameter is read for one, so this output is a constant 0
    // and says nothing about the card.
    models::put(alm_action, uint16_t{0});
    return models::kStatusOk;
}

// ---- EL ----

MH_API uint16_t mh::models::q7216_config_EL_PIN(uint16_t card_no, uint16_t axis, uint16_t enable, uint16_t el_logic,
                                                uint16_t el_mode) {
    CardContext* c = nullptr;
    if (const uint16_t s = models::check(card_no, axis, &c); s != 0) return s;
    const bool single = models::single_el_side(*c);
    // With one side only 0 and 1 are allowed, and el_side_a maps these to themselves. The values 2
    // and 3 tell the sides apart, which means nothing on such a card.
    const uint16_t max = single ? 1 : models::kElValueMax;
    // Every value is checked before the first write: a refused one leaves the card as it was.
    if (enable > max || el_logic > max || el_mode > max) return models::kStatusBadArgument;
    // Each row ties one argument to its parameter on side A and on side B, so the loop below can
    // split all three values in the same way.
    const struct {
        uint16_t v, a, b;
    } kValues[] = {{enable, cardcmd::param::kElEnableA, cardcmd::param::kElEnableB},
                   {el_logic, cardcmd::param::kElLogicA, cardcmd::param::kElLogicB},
                   {el_mode, cardcmd::param::kElModeA, cardcmd::param::kElModeB}};
    models::FirstFailure first;
    // The writes go row by row, A before B: six in all, or three with a single side. For enable 3,
    // logic 0 and mode 1, side A gets 1, 0, 1 and side B gets 0, 0, 1.
    for (const auto& p : kValues) {
        first.take(MSetting_SetParamU8(c, p.a, axis, models::el_side_a(p.v)));
        if (!single) first.take(MSetting_SetParamU8(c, p.b, axis, models::el_side_b(p.v)));
    }
    return first.status;
}

MH_API uint16_t mh::models::q7216_get_config_EL_PIN(uint16_t card_no, uint16_t axis, uint16_t* enable,
                                                    uint16_t* el_logic, uint16_t* el_mode) {
    CardContext* c = nullptr;
    if (const uint16_t s = models::check(card_no, axis, &c); s != 0) return s;
    const bool single = models::single_el_side(*c);
    // Joins the bytes of the two sides back into the value the setter takes. With one side the B
    // parameter is not read at all, and any nonzero byte counts as 1, an unreadable 255 included;
    // with two sides a 255 gives 0 through el_value.
    const auto value = [&](uint16_t a_id, uint16_t b_id) -> uint16_t {
        const uint8_t a = card::MSetting_GetParamU8(c, a_id, axis);
        if (single) return a != 0 ? 1 : 0;
        return models::el_value(a, card::MSetting_GetParamU8(c, b_id, axis));
    };
    models::put(enable, value(cardcmd::param::kElEnableA, cardcmd::param::kElEnableB));
    models::put(el_logic, value(cardcmd::param::kElLogicA, cardcmd::param::kElLogicB));
    models::put(el_mode, value(cardcmd::param::kElModeA, cardcmd::param::kElModeB));
    return models::kStatusOk;
}

MH_API uint16_t mh::models::q7216_config_EL_PIN_extern(uint16_t card_no, uint16_t axis, uint16_t side, uint16_t enable,
                                                       uint16_t el_logic, uint16_t el_mode) {
    CardContext* c = nullptr;
    if (const uint16_t s = models::check(card_no, axis, &c); s != 0) return s;
    // Any side other than 1 means A. Side 1 also falls back to A on a group K card off the 7339
    // platform. The card is needed for this choice, which is why it is looked up here although
    // set_bytes checks card and axis again.
    const bool side_b = side == 1 && (card::card_on_platform_7339(*c) || !card::card_type_in_group_k(c->m_dwCardType));
    const models::ElSide& p = side_b ? models::kElSideB : models::kElSideA;
    // These are the raw bytes of one side, not the 0..3 coding of q7216_config_EL_PIN: the only
    // limit is that each fits a byte.
    return models::set_bytes(card_no, axis, {{p.enable, enable}, {p.logic, el_logic}, {p.mode, el_mode}});
}

MH_API uint16_t mh::models::q7216_get_config_EL_PIN_extern(uint16_t card_no, uint16_t axis, uint16_t side,
                                                           uint16_t* enable, uint16_t* el_logic, uint16_t* el_mode) {
    CardContext* c = nullptr;
    if (const uint16_t s = models::check(card_no, axis, &c); s != 0) return s;
    // The three ids come from one ElSide, so the outputs always describe the same side; a side
    // other than 1 reads A. The bytes are handed over uncombined.
    const models::ElSide& p = side == 1 ? models::kElSideB : models::kElSideA;
    models::put(enable, models::u8_of(c, p.enable, axis));
    models::put(el_logic, models::u8_of(c, p.logic, axis));
    models::put(el_mode, models::u8_of(c, p.mode, axis));
    return models::kStatusOk;
}

// ---- EMG ----

MH_API uint16_t mh::models::q7216_config_EMG_PIN(uint16_t card_no, uint16_t enable, uint16_t emg_logic) {
    CardContext* c = models::card_of(card_no);
    // Unlike the per-axis form, which goes through check, a card that is not open gives
    // kStatusBadArgument here, not kStatusNotOpen. Callers that compare the status must allow for
    // both.
    if (c == nullptr) return models::kStatusBadArgument;
    if (!models::bytes_fit({emg_logic, enable})) return models::kStatusBadArgument;
    models::FirstFailure first;
    // The card-wide form uses the same parameter ids as the per-axis form, at index 0. A call of
    // either one for axis 0 therefore overwrites what the other set. The logic is sent before
    // enable.
    first.take(MSetting_SetParamU8(c, cardcmd::param::kEmgLogic, 0, emg_logic));
    first.take(MSetting_SetParamU8(c, cardcmd::param::kEmgEnable, 0, enable));
    return first.status;
}

MH_API uint16_t mh::models::q7216_get_config_EMG_PIN(uint16_t card_no, uint16_t* enable, uint16_t* emg_logic) {
    CardContext* c = models::card_of(card_no);
    if (c == nullptr) return models::kStatusBadArgument;
    models::put(enable, models::u8_of(c, cardcmd::param::kEmgEnable, 0));
    models::put(emg_logic, models::u8_of(c, cardcmd::param::kEmgLogic, 0));
    return models::kStatusOk;
}

MH_API uint16_t mh::models::q7216_config_EMG_PIN_extern(uint16_t card_no, uint16_t axis, uint16_t enable,
                                                        uint16_t emg_logic) {
    // The list is in write order, not argument order: logic first, then enable, as in the
    // card-wide form.
    return models::set_bytes(card_no, axis,
                             {{cardcmd::param::kEmgLogic, emg_logic}, {cardcmd::param::kEmgEnable, enable}});
}

MH_API uint16_t mh::models::q7216_get_config_EMG_PIN_extern(uint16_t card_no, uint16_t axis, uint16_t* enable,
                                                            uint16_t* emg_logic) {
    return models::get_bytes(card_no, axis,
                             {{cardcmd::param::kEmgEnable, enable}, {cardcmd::param::kEmgLogic, emg_logic}});
}

// ---- DSTP and the decelerating stop ----

MH_API uint16_t mh::models::q7216_set_dstp_mode(uint16_t card_no, uint16_t axis, uint16_t enable, uint16_t logic,
                                                int32_t time) {
    CardContext* c = nullptr;
    if (const uint16_t s = models::check(card_no, axis, &c); s != 0) return s;
    // The time is left out of the check because it goes to a 32-bit parameter as it is.
    if (!models::bytes_fit({logic, enable})) return models::kStatusBadArgument;
    models::FirstFailure first;
    first.take(MSetting_SetParamU8(c, cardcmd::param::kDstpLogic, axis, logic));
    first.take(MSetting_SetParamU8(c, cardcmd::param::kDstpEnable, axis, enable));
    // This is the same parameter that q7216_set_dstp_time and q7216_SetDecStopTime write for the
    // axis, so the last of these calls decides the stop time. It is sent even if the two byte
    // writes failed.
    first.take(MSetting_SetParamI32(c, cardcmd::param::kDecStopTime, axis, time));
    return first.status;
}

MH_API uint16_t mh::models::q7216_get_dstp_mode(uint16_t card_no, uint16_t axis, uint16_t* enable, uint16_t* logic,
                                                int32_t* time) {
    CardContext* c = nullptr;
    if (const uint16_t s = models::check(card_no, axis, &c); s != 0) return s;
    models::put(enable, models::u8_of(c, cardcmd::param::kDstpEnable, axis));
    models::put(logic, models::u8_of(c, cardcmd::param::kDstpLogic, axis));
    // A time that could not be read arrives as -1 while the call still returns kStatusOk.
    models::put(time, card::MSetting_GetParamI32(c, cardcmd::param::kDecStopTime, axis));
    return models::kStatusOk;
}

MH_API uint16_t mh::models::q7216_set_io_dstp_mode(uint16_t card_no, uint16_t axis, uint16_t enable, uint16_t logic) {
    // Writes the same logic and enable parameters as q7216_set_dstp_mode but leaves the stop time
    // as it is.
    return models::set_bytes(card_no, axis,
                             {{cardcmd::param::kDstpLogic, logic}, {cardcmd::param::kDstpEnable, enable}});
}

MH_API uint16_t mh::models::q7216_get_io_dstp_mode(uint16_t card_no, uint16_t axis, uint16_t* enable, uint16_t* logic) {
    return models::get_bytes(card_no, axis,
                             {{cardcmd::param::kDstpEnable, enable}, {cardcmd::param::kDstpLogic, logic}});
}

MH_API uint16_t mh::models::q7216_set_dstp_time(uint16_t card_no, uint16_t axis, int32_t time) {
    CardContext* c = nullptr;
    // This form accepts only axes of the card; q7216_SetDecStopTime writes the same parameter
    // without that limit.
    if (const uint16_t s = models::check(card_no, axis, &c); s != 0) return s;
    return MSetting_SetParamI32(c, cardcmd::param::kDecStopTime, axis, time);
}

MH_API uint16_t mh::models::q7216_get_dstp_time(uint16_t card_no, uint16_t axis, int32_t* time) {
    CardContext* c = nullptr;
    if (const uint16_t s = models::check(card_no, axis, &c); s != 0) return s;
    models::put(time, card::MSetting_GetParamI32(c, cardcmd::param::kDecStopTime, axis));
    return models::kStatusOk;
}

// The index is taken as it comes: past the axes it names a coordinate system's stop time. It is
// the parameter's index byte: one beyond a byte gives 2 with nothing sent.
MH_API uint16_t mh::models::q7216_SetDecStopTime(uint16_t card_no, uint16_t axis, int32_t time) {
    CardContext* c = models::card_of(card_no);
    if (c == nullptr) return models::kStatusNotOpen;
    if (axis > UINT8_MAX) return models::kStatusBadArgument;
    return MSetting_SetParamI32(c, cardcmd::param::kDecStopTime, axis, time);
}

MH_API uint16_t mh::models::q7216_GetDecStopTime(uint16_t card_no, uint16_t axis, int32_t* time) {
    CardContext* c = models::card_of(card_no);
    if (c == nullptr) return models::kStatusNotOpen;
    // Same index rule as in the setter: 255 is still passed on, 256 is refused. Comparing with the
    // axis count instead would shut out the stop times of the coordinate systems.
    if (axis > UINT8_MAX) return models::kStatusBadArgument;
    models::put(time, card::MSetting_GetParamI32(c, cardcmd::param::kDecStopTime, axis));
    return models::kStatusOk;
}

MH_API uint16_t mh::models::q7216_set_dstp_dist(uint16_t card_no, uint16_t axis, int32_t dist) {
    CardContext* c = nullptr;
    if (const uint16_t s = models::check(card_no, axis, &c); s != 0) return s;
    // The distance is a signed 32-bit value and is sent as given, with no range check at this
    // level.
    return MSetting_SetParamI32(c, cardcmd::param::kDstpDist, axis, dist);
}

MH_API uint16_t mh::models::q7216_get_dstp_dist(uint16_t card_no, uint16_t axis, int32_t* dist) {
    CardContext* c = nullptr;
    if (const uint16_t s = models::check(card_no, axis, &c); s != 0) return s;
    // An unreadable distance reads -1, as the stop time does; the call itself succeeded.
    models::put(dist, card::MSetting_GetParamI32(c, cardcmd::param::kDstpDist, axis));
    return models::kStatusOk;
}

MH_API uint16_t mh::models::q7216_set_io_dstp_bitno(uint16_t card_no, uint16_t axis, uint16_t bitno, double filter) {
    // The card pointer is not used after the check; the call is made for its status, so a bad card
    // or axis is reported before the other arguments are judged.
    CardContext* c = nullptr;
    if (const uint16_t s = models::check(card_no, axis, &c); s != 0) return s;
    int32_t ms = 0;
    // The filter comes in seconds and is kept in whole milliseconds, with the rest cut off: 0.0125
    // gives 12.5 and is stored as 12. A product that truncated_i32 does not accept is refused, and
    // the map is not written.
    if (bitno > models::kDstpBitMax || !models::truncated_i32(filter * models::kMsPerSecond, &ms))
        return models::kStatusBadArgument;
    return models::q7216_set_AxisIoMap(card_no, axis, 0, models::kIoTypeDstp, models::kMapGeneralInput, bitno, ms);
}

MH_API uint16_t mh::models::q7216_get_io_dstp_bitno(uint16_t card_no, uint16_t axis, uint16_t* bitno, double* filter) {
    CardContext* c = nullptr;
    if (const uint16_t s = models::check(card_no, axis, &c); s != 0) return s;
    uint16_t type = 0, index = 0;
    int32_t ms = 0;
    const uint16_t s = models::q7216_get_AxisIoMap(card_no, axis, 0, models::kIoTypeDstp, &type, &index, &ms);
    if (s != models::kStatusOk) return s;  // nothing read: the outputs stay as they were
    // If the entry is mapped to another source, its index is not an input bit and 0 is given
    // instead. A result of 0 can thus mean input 0 or no general input at all.
    models::put(bitno, type == models::kMapGeneralInput ? index : uint16_t{0});
    // Dividing by a double keeps the fraction: 12 ms gives 0.012 s. The filter is handed over
    // whatever the source type is.
    models::put(filter, ms / models::kMsPerSecond);
    return s;
}

// ---- ORG and EZ ----

MH_API uint16_t mh::models::q7216_config_HOME_PIN_logic(uint16_t card_no, uint16_t axis, uint16_t org_logic,
                                                        uint16_t filter) {
    CardContext* c = nullptr;
    if (const uint16_t s = models::check(card_no, axis, &c); s != 0) return s;
    // The filter is not kept on this type: it is not sent there.
    const bool with_filter = c->m_dwCardType != card::kCardType9647;
    // Where the filter is not sent, a 0 stands in for it in the check, so a filter of 300 is
    // refused on other types but ignored on this one.
    if (!models::bytes_fit({org_logic, with_filter ? filter : uint16_t{0}})) return models::kStatusBadArgument;
    models::FirstFailure first;
    first.take(MSetting_SetParamU8(c, cardcmd::param::kHomePinLogic, axis, org_logic));
    if (with_filter) first.take(MSetting_SetParamU8(c, cardcmd::param::kHomePinExtra, axis, filter));
    return first.status;
}

MH_API uint16_t mh::models::q7216_get_config_HOME_PIN_logic(uint16_t card_no, uint16_t axis, uint16_t* org_logic,
                                                            uint16_t* filter) {
    CardContext* c = nullptr;
    if (const uint16_t s = models::check(card_no, axis, &c); s != 0) return s;
    models::put(org_logic, models::u8_of(c, cardcmd::param::kHomePinLogic, axis));
    // On the type that keeps no filter the output is 0 and the card is not asked, which matches
    // the setter sending nothing there.
    models::put(filter, c->m_dwCardType != card::kCardType9647 ? models::u8_of(c, cardcmd::param::kHomePinExtra, axis)
                                                               : uint16_t{0});
    return models::kStatusOk;
}

// The EZ settings pass the axis to the card: no host table is indexed by it.
MH_API uint16_t mh::models::q7216_config_EZ_PIN(uint16_t card_no, uint16_t axis, uint16_t ez_logic, uint16_t ez_mode) {
    CardContext* c = models::card_of(card_no);
    if (c == nullptr) return models::kStatusNotOpen;
    // This refusal depends on the card alone, not on the axis passed in: on such a card the EZ
    // settings are closed for all its axes.
    if (models::ez_axes_refused(*c)) return models::kStatusBadArgument;
    if (!models::bytes_fit({ez_logic, ez_mode})) return models::kStatusBadArgument;
    models::FirstFailure first;
    first.take(MSetting_SetParamU8(c, cardcmd::param::kEzLogic, axis, ez_logic));
    first.take(MSetting_SetParamU8(c, cardcmd::param::kEzMode, axis, ez_mode));
    return first.status;
}

MH_API uint16_t mh::models::q7216_get_config_EZ_PIN(uint16_t card_no, uint16_t axis, uint16_t* ez_logic,
                                                    uint16_t* ez_mode) {
    CardContext* c = models::card_of(card_no);
    if (c == nullptr) return models::kStatusNotOpen;
    // Both ids are tested against the axis before either is read, so a refused index leaves both
    // outputs untouched. The setter has the status of its writes for this; the reads return none.
    if (models::ez_axes_refused(*c) ||
        !cardcmd::param::index_fits_all({cardcmd::param::kEzLogic, cardcmd::param::kEzMode}, axis))
        return models::kStatusBadArgument;
    models::put(ez_logic, models::u8_of(c, cardcmd::param::kEzLogic, axis));
    models::put(ez_mode, models::u8_of(c, cardcmd::param::kEzMode, axis));
    return models::kStatusOk;
}

MH_API uint16_t mh::models::q9623_config_EZ_PIN(uint16_t card_no, uint16_t axis, uint16_t ez_logic, uint16_t ez_mode) {
    // Forwards unchanged, so any change to the q7216 EZ setter or getter also changes the q9623
    // pair.
    return models::q7216_config_EZ_PIN(card_no, axis, ez_logic, ez_mode);
}

MH_API uint16_t mh::models::q9623_get_config_EZ_PIN(uint16_t card_no, uint16_t axis, uint16_t* ez_logic,
                                                    uint16_t* ez_mode) {
    return models::q7216_get_config_EZ_PIN(card_no, axis, ez_logic, ez_mode);
}
