// Settings of a continuous list kept as card parameters of its coordinate system: blend, arc
// blend, look-ahead, override, the list profile and S-curve, the pause output, the transition and
// arc modes, the delay mode and the involute mode. The status-returning getters of one parameter
// clear their out-value first, which a failed read keeps; the value getters of the back-ends hand
// back the parameter layer's failure value and 0. A bad card number gives 9 at once,
// without a line, except in the path error and the mode words, which log the failed call (the
// arc blend getter excepted).
#include <cmath>
#include <type_traits>

#include "card_api/export_prelude.h"
#include "card_api/param_exports.h"
#include "card_commands/card_params.h"
#include "card_commands/pack_records.h"
#include "card_commands/param_ids.h"
#include "card_models/conti_pack.h"
#include "platform/numeric.h"
#include "wire/bytes.h"

namespace {

using mh::card::MSetting_ReadParamF32;
using mh::card::MSetting_ReadParamU16;
using mh::card::MSetting_ReadParamU8;
using mh::card::MSetting_SetParamF32;
using mh::card::MSetting_SetParamU16;
using mh::card::MSetting_SetParamU8;
using mh::cardapi::param_index_fits;
using mh::cardapi::param_read;
using mh::cardapi::read_param_into;
using mh::cardapi::store_on_success;

// One parameter of the list written as `Wire` (u8 or u16); 9 for a bad card. The caller's value
// goes at its own width: one the parameter cannot hold gives 2 and nothing is sent.
template <class Wire>
uint16_t set_list_param(uint16_t card_no, uint16_t id, uint16_t crd, uint16_t value) {
    // Without this, a wider type such as int32_t would compile, fall into the else branch below
    // and be written as a 16-bit parameter.
    static_assert(std::is_same_v<Wire, uint8_t> || std::is_same_v<Wire, uint16_t>, "a byte or a 16-bit parameter");
    // The value is handed on uncast on purpose of the range rule: a cast to uint8_t here would
    // turn 256 into 0 before the setter could refuse it.
    return with_card(card_no, [&](CardContext& c) {
        if constexpr (std::is_same_v<Wire, uint8_t>) return MSetting_SetParamU8(&c, id, crd, value);
        else return MSetting_SetParamU16(&c, id, crd, value);
    });
}

// One parameter read as `Wire` into a u16: the value is set to 0 first, which a failed read
// keeps; the read's status.
template <class Wire>
uint16_t get_list_param(uint16_t card_no, uint16_t id, uint16_t crd, uint16_t* out) {
    // For a bad card there is no context to run the lambda with, so the caller's value is not even
    // cleared. The 0 is seen only when the card was found and the read failed.
    return with_card(card_no, [&](CardContext& c) -> uint16_t {
        if (out != nullptr) *out = 0;
        // The type of v selects the width of the read: param_read is handed a Wire*, so the
        // template argument alone decides between a byte and a 16-bit parameter. It has to match
        // the one used by the setter for the same id.
        return read_param_into(out, [&](Wire* v) { return param_read(c, id, crd, v); });
    });
}

}  // namespace

// ---- blend ----
MH_API uint16_t kar_conti_set_blend(uint16_t CardNo, uint16_t Crd, uint16_t enable) {
    // Checked ahead of with_card so that a bad number returns before KAR_LOG; the status with_card
    // gives for it would be logged.
    if (card_ctx(CardNo) == nullptr) return kBadCard;
    const uint16_t status = with_card(CardNo, [&](CardContext& c) {
        // The context serves only to choose the back-end, which is then called with the card
        // number. Setter and getter must choose by the same test, or a value set through one
        // back-end would be read through the other.
        return newer_set(c) ? models::q9623_conti_set_blend(CardNo, Crd, enable)
                            : models::q7216_conti_set_blend(CardNo, Crd, enable);
    });
    KAR_LOG(status, "kar_conti_set_blend:CardNo:%d,Crd:%d,enable:%d", CardNo, Crd, enable);
    return status;
}

MH_API uint16_t kar_conti_get_blend(uint16_t CardNo, uint16_t Crd, uint16_t* enable) {
    if (card_ctx(CardNo) == nullptr) return kBadCard;
    // The pointer goes to the back-end as it came, neither tested nor cleared here. It is handed
    // to log_out afterwards instead of being dereferenced in the log call.
    const uint16_t status = with_card(CardNo, [&](CardContext& c) {
        return newer_set(c) ? models::q9623_conti_get_blend(CardNo, Crd, enable)
                            : models::q7216_conti_get_blend(CardNo, Crd, enable);
    });
    KAR_LOG(status, "kar_conti_get_blend:CardNo:%d,Crd:%d,enable:%d", CardNo, Crd, log_out(enable));
    return status;
}

// ---- look-ahead ----
MH_API uint16_t kar_conti_set_lookahead_mode(uint16_t CardNo, uint16_t Crd, uint16_t enable, int32_t LookaheadSegments,
                                             double PathError, double LookaheadAcc) {
    if (card_ctx(CardNo) == nullptr) return kBadCard;
    // There is no branch on newer_set: cards of both command sets go through this one back-end
    // call, and so does the getter below.
    const uint16_t status =
        models::q7216_conti_set_lookahead_mode(CardNo, Crd, enable, LookaheadSegments, PathError, LookaheadAcc);
    KAR_LOG(status,
            "kar_conti_set_lookahead_mode:CardNo:%d,Crd:%d,enable:%d,LookaheadSegments:%d,PathError:%f,LookaheadAcc:%f",
            CardNo, Crd, enable, LookaheadSegments, PathError, LookaheadAcc);
    return status;
}

MH_API uint16_t kar_conti_get_lookahead_mode(uint16_t CardNo, uint16_t Crd, uint16_t* enable,
                                             int32_t* LookaheadSegments, double* PathError, double* LookaheadAcc) {
    if (card_ctx(CardNo) == nullptr) return kBadCard;
    const uint16_t status =
        models::q7216_conti_get_lookahead_mode(CardNo, Crd, enable, LookaheadSegments, PathError, LookaheadAcc);
    KAR_LOG(status,
            "kar_conti_get_lookahead_mode:CardNo:%d,Crd:%d,enable:%d,LookaheadSegments:%d,PathError:%f,LookaheadAcc:%f",
            CardNo, Crd, log_out(enable), log_out(LookaheadSegments), log_out(PathError), log_out(LookaheadAcc));
    return status;
}

// The end-velocity switch exists on the older command set only.
MH_API uint16_t kar_conti_set_lookahead_end_vel_zero(uint16_t CardNo, uint16_t Crd, uint16_t enable) {
    // The refusals have a fixed order: bad card, then command set, then value. An enable of 300 on
    // a newer card therefore gives kNotSupported and not 2. Neither this setter nor its getter
    // writes a log line.
    CardContext* c = card_ctx(CardNo);
    if (c == nullptr) return kBadCard;
    if (newer_set(*c)) return kNotSupported;
    if (!mh::wire::fits_field<uint8_t>(enable)) return kBadArgument;  // the switch is a byte
    return set_list_param<uint8_t>(CardNo, cardcmd::param::kLookaheadEndVelZero, Crd, enable);
}

MH_API uint16_t kar_conti_get_lookahead_end_vel_zero(uint16_t CardNo, uint16_t Crd, int16_t* enable) {
    CardContext* c = card_ctx(CardNo);
    if (c == nullptr) return kBadCard;
    if (newer_set(*c)) return kNotSupported;
    // A Crd that does not fit the parameter has to be refused here. Further down a failed read no
    // longer shows in the status, so the bad index would look like an ordinary answer of -1.
    if (enable == nullptr || !param_index_fits({cardcmd::param::kLookaheadEndVelZero}, Crd)) return kBadArgument;
    uint8_t v = 0;
    // The status only chooses the value handed back. After a good read the byte is sign-extended,
    // so 0x01 gives 1 and 0xFF gives -1; after a failed read the value is -1 as well, so a caller
    // cannot tell these two apart.
    const uint16_t s = MSetting_ReadParamU8(c, cardcmd::param::kLookaheadEndVelZero, Crd, &v);
    // not sent: the card's signed byte handed back
    *enable = s == kOk ? static_cast<int16_t>(static_cast<int8_t>(v)) : int16_t{-1};
    // Returned after a failed read too: the failure is reported through the -1 in enable, not
    // through the status.
    return kOk;
}

// Handed straight on, with no card check and no log line at this level, so the status for a bad
// card is the back-end's. The acceleration is a whole number here, while
// kar_conti_set_lookahead_mode takes it as a double.
MH_API uint16_t kar_conti_set_lookahead_Acc(uint16_t CardNo, uint16_t Crd, int32_t LookaheadAcc) {
    return models::q7216_conti_set_lookahead_Acc(CardNo, Crd, LookaheadAcc);
}

MH_API uint16_t kar_conti_get_lookahead_Acc(uint16_t CardNo, uint16_t Crd, int32_t* LookaheadAcc) {
    return models::q7216_conti_get_lookahead_Acc(CardNo, Crd, LookaheadAcc);
}

MH_API uint16_t kar_conti_set_lookahead_path_error(uint16_t CardNo, uint16_t Crd, double patherr) {
    // The test has to be against the f32 range and not just for a finite double: 1e39 is finite as
    // a double but lies above the f32 maximum of about 3.4e38, so it gives 2. With no early card
    // check, a bad card is logged.
    const uint16_t status = with_card(CardNo, [&](CardContext& c) -> uint16_t {
        // The card keeps it as f32.
        if (!mh::wire::finite_f32(patherr)) return kBadArgument;
        // Both routes come after the range test, so a buffered record obeys the same limit as a
        // direct write. In pack mode the status tells of the append, not of a parameter write on
        // the card.
        return packed_or_sent(
            CardNo,
            [&] {
                return mh::models::conti_pack_append(CardNo,
                                                     cardcmd::conti_pack_set_lookahead_path_error(Crd, patherr));
            },
            [&] { return MSetting_SetParamF32(&c, cardcmd::param::kPathError, Crd, patherr); });
    });
    KAR_LOG(status, "kar_conti_set_lookahead_path_error:CardNo:%d,Crd:%d,patherr:%f", CardNo, Crd, patherr);
    return status;
}

MH_API uint16_t kar_conti_get_lookahead_path_error(uint16_t CardNo, uint16_t Crd, double* patherr) {
    const uint16_t status = with_card(CardNo, [&](CardContext& c) -> uint16_t {
        if (patherr != nullptr) *patherr = 0;  // cleared first: a failed read keeps the 0
        // The value has been through f32, so it may differ slightly from what was set: 0.1 comes
        // back as about 0.100000001. Compare it with a tolerance; the log line, with six decimals,
        // shows 0.100000 for both.
        return read_param_into(
            patherr, [&](double* v) { return MSetting_ReadParamF32(&c, cardcmd::param::kPathError, Crd, v); });
    });
    KAR_LOG(status, "kar_conti_get_lookahead_path_error:CardNo:%d,Crd:%d,patherr:%f", CardNo, Crd, log_out(patherr));
    return status;
}

// ---- speed, profile, S-curve ----
MH_API uint16_t kar_conti_set_override(uint16_t CardNo, uint16_t Crd, double Percent) {
    if (card_ctx(CardNo) == nullptr) return kBadCard;
    // The context is left unnamed because both routes below work by card number.
    const uint16_t status = with_card(CardNo, [&](CardContext&) -> uint16_t {
        // Only NaN and infinity are stopped here. There is no test of sign or upper limit in this
        // function, so -10 goes on to whichever route is chosen.
        if (!mh::platform::all_finite({Percent})) return kBadArgument;
        // A buffered override reaches the card with the next flush, for instance when
        // conti_start_list runs, while the direct route calls the back-end now. A caller in pack
        // mode must not expect the speed to change on return.
        return packed_or_sent(
            CardNo,
            [&] { return mh::models::conti_pack_append(CardNo, cardcmd::conti_pack_set_override(Crd, Percent)); },
            [&] { return models::q7216_conti_override(CardNo, Crd, Percent); });
    });
    KAR_LOG(status, "kar_conti_set_override:CardNo:%d,Crd:%d,Percent:%f", CardNo, Crd, Percent);
    return status;
}

MH_API uint16_t kar_conti_set_taccdec(uint16_t CardNo, uint16_t Crd, double Taccdec) {
    if (card_ctx(CardNo) == nullptr) return kBadCard;
    const uint16_t status = models::q7216_conti_set_taccdec(CardNo, Crd, Taccdec);
    KAR_LOG(status, "kar_conti_set_taccdec:CardNo:%d,Crd:%d,Taccdec:%f", CardNo, Crd, Taccdec);
    return status;
}

MH_API uint16_t kar_conti_set_speed_unit(uint16_t CardNo, uint16_t Crd, double Max_vel) {
    if (card_ctx(CardNo) == nullptr) return kBadCard;
    const uint16_t status = models::q7216_conti_set_speed_unit(CardNo, Crd, Max_vel);
    KAR_LOG(status, "kar_conti_set_speed_unit:CardNo:%d,Crd:%d,Max_vel:%f", CardNo, Crd, Max_vel);
    return status;
}

MH_API uint16_t kar_conti_get_profile_unit(uint16_t CardNo, uint16_t Crd, double* Min_Vel, double* Max_vel,
                                           double* Tacc, double* Tdec, double* Stop_Vel) {
    if (card_ctx(CardNo) == nullptr) return kBadCard;
    // The counterpart kar_conti_set_profile_unit lies with the settings sent as commands of their
    // own and can be buffered. In pack mode a profile that has just been set may therefore still
    // be waiting when this call asks for it.
    const uint16_t status = models::q7216_conti_get_profile(CardNo, Crd, Min_Vel, Max_vel, Tacc, Tdec, Stop_Vel);
    KAR_LOG(status, "kar_conti_get_profile_unit:CardNo:%d,Crd:%d,Min_Vel:%f,Max_vel:%f,Tacc:%f,Tdec:%f,Stop_Vel:%f",
            CardNo, Crd, log_out(Min_Vel), log_out(Max_vel), log_out(Tacc), log_out(Tdec), log_out(Stop_Vel));
    return status;
}

MH_API uint16_t kar_conti_set_s_profile(uint16_t CardNo, uint16_t Crd, uint16_t s_mode, double s_para) {
    if (card_ctx(CardNo) == nullptr) return kBadCard;
    const uint16_t status = models::q7216_conti_set_s_profile(CardNo, Crd, s_mode, s_para);
    KAR_LOG(status, "kar_conti_set_s_profile:CardNo:%d,Crd:%d,s_mode:%d,s_para:%f", CardNo, Crd, s_mode, s_para);
    return status;
}

MH_API uint16_t kar_conti_get_s_profile(uint16_t CardNo, uint16_t Crd, uint16_t s_mode, double* s_para) {
    if (card_ctx(CardNo) == nullptr) return kBadCard;
    // The back-end takes the mode by pointer but the caller passes it by value, so a local copy
    // supplies the address. Anything written into it is dropped, and the log line shows the mode
    // the caller asked with.
    uint16_t mode = s_mode;
    const uint16_t status = models::q7216_conti_get_s_profile(CardNo, Crd, &mode, s_para);
    KAR_LOG(status, "kar_conti_get_s_profile:CardNo:%d,Crd:%d,s_mode:%d,s_para:%f", CardNo, Crd, s_mode,
            log_out(s_para));
    return status;
}

// ---- pause output ----
// The action is a byte parameter: one above 255 gives 2, in pack mode too.
MH_API uint16_t kar_conti_set_pause_output(uint16_t CardNo, uint16_t Crd, uint16_t action, int32_t mask,
                                           int32_t state) {
    if (card_ctx(CardNo) == nullptr) return kBadCard;
    const uint16_t status = with_card(CardNo, [&](CardContext&) -> uint16_t {
        // Only the action is limited to a byte, so 255 passes and 256 does not. The mask and the
        // state go on as full 32-bit patterns, where -1 means that all 32 bits are set; with bit
        // 31 set they are logged as negative numbers.
        if (!mh::wire::fits_field<uint8_t>(action)) return kBadArgument;
        // As with the override, a buffered record takes effect only after a flush has sent it. The
        // direct route goes through the back-end and not through a parameter write here.
        return packed_or_sent(
            CardNo,
            [&] {
                return mh::models::conti_pack_append(CardNo,
                                                     cardcmd::conti_pack_set_pause_output(Crd, action, mask, state));
            },
            [&] { return models::q7216_conti_set_pause_output(CardNo, Crd, action, mask, state); });
    });
    KAR_LOG(status, "kar_conti_set_pause_output:CardNo:%d,Crd:%d,action:%d,mask:%d,state:%d", CardNo, Crd, action, mask,
            state);
    return status;
}

MH_API uint16_t kar_conti_get_pause_output(uint16_t CardNo, uint16_t Crd, uint16_t* enable, int32_t* mask,
                                           int32_t* state) {
    if (card_ctx(CardNo) == nullptr) return kBadCard;
    // The first output is called enable but stands in the place of the setter's action. The three
    // pointers go to the back-end untested and uncleared, so what they hold after a failure is
    // decided there.
    const uint16_t status = models::q7216_conti_get_pause_output(CardNo, Crd, enable, mask, state);
    KAR_LOG(status, "kar_conti_get_pause_output:CardNo:%d,Crd:%d,enable:%d,mask:%d,state:%d", CardNo, Crd,
            log_out(enable), log_out(mask), log_out(state));
    return status;
}

// ---- transition and arc modes ----
// A mode word of the list: the setter writes it as `Wire`, the getter reads it (after its preset
// of 0, into the caller's word only on success). Both log a bad card number, except a getter
// marked `get_quiet_bad_card`, which returns 9 at once.
#define MH_LIST_MODE_EXPORTS(Wire, id, set_fn, get_fn, arg, set_fmt, get_fmt, get_quiet_bad_card) \
    MH_API uint16_t set_fn(uint16_t CardNo, uint16_t Crd, uint16_t arg) {                         \
        const uint16_t status = set_list_param<Wire>(CardNo, id, Crd, arg);                       \
        KAR_LOG(status, set_fmt, CardNo, Crd, arg);                                               \
        return status;                                                                            \
    }                                                                                             \
    MH_API uint16_t get_fn(uint16_t CardNo, uint16_t Crd, uint16_t* arg) {                        \
        if ((get_quiet_bad_card) && card_ctx(CardNo) == nullptr) return kBadCard;                 \
        const uint16_t status = get_list_param<Wire>(CardNo, id, Crd, arg);                       \
        KAR_LOG(status, get_fmt, CardNo, Crd, log_out(arg));                                      \
        return status;                                                                            \
    }

// Each use generates one setter and one getter with the same id and the same width, which keeps
// the pair in step. The width sets the range: 256 is accepted as a value for the uint16_t modes
// and gives 2 for the uint8_t ones. The final true makes this getter silent for a bad card, though
// its setter still logs one. The formats are spelled out because argument names and spacing differ
// between the pairs.
MH_LIST_MODE_EXPORTS(uint16_t, cardcmd::param::kArcBlendEnable, kar_conti_set_arc_blend_enable,
                     kar_conti_get_arc_blend_enable, Enable,
                     "kar_conti_set_arc_blend_enable:CardNo:%d,Crd:%d,Enable:%d",
                     "kar_conti_get_arc_blend_enable:CardNo:%d,Crd:%d,Enable:%d", true)
MH_LIST_MODE_EXPORTS(uint8_t, cardcmd::param::kArcTranslateMode, kar_conti_set_arc_translate_mode,
                     kar_conti_get_arc_translate_mode, mode,
                     "kar_conti_set_arc_translate_mode:CardNo:%d,Crd:%d,mode:%d",
                     "kar_conti_get_arc_translate_mode:CardNo:%d,Crd:%d,mode:%d", false)
MH_LIST_MODE_EXPORTS(uint16_t, cardcmd::param::kTransArcSpeedMode, kar_conti_set_trans_arc_speed_mode,
                     kar_conti_get_trans_arc_speed_mode, mode,
                     "kar_conti_set_trans_arc_speed_mode:CardNo:%d,Crd:%d,mode:%d",
                     "kar_conti_get_trans_arc_speed_mode:CardNo:%d,Crd:%d,mode:%d", false)
MH_LIST_MODE_EXPORTS(uint8_t, cardcmd::param::kTransVelocityMode, kar_conti_set_transvelocity_mode,
                     kar_conti_get_transvelocity_mode, transvel_mode,
                     "kar_conti_set_transvelocity_mode:CardNo:%d,Crd:%d, transvel_mode:%d",
                     "kar_conti_get_transvelocity_mode:CardNo:%d,Crd:%d, transvel_mode:%d", false)
MH_LIST_MODE_EXPORTS(uint16_t, cardcmd::param::kDelayMode, kar_conti_delay_set_mode, kar_conti_delay_get_mode, mode,
                     "kar_conti_delay_set_mode:CardNo:%d,Crd:%d,mode :%d ",
                     "kar_conti_delay_get_mode:CardNo:%d,Crd:%d,mode :%d ", false)
#undef MH_LIST_MODE_EXPORTS

MH_API uint16_t kar_conti_set_transarc_io_insert_mode(uint16_t CardNo, uint16_t Crd, uint16_t mode) {
    // The macro above cannot produce this setter, since it logs through KAR_LOG and this one does
    // not. The parameter is a byte, so a mode of 256 gives 2, and that status still passes through
    // the log rule below.
    const uint16_t status = set_list_param<uint8_t>(CardNo, cardcmd::param::kTransArcIoInsertMode, Crd, mode);
    // This line has always been written without its status.
    KAR_LOG_ITEM_IF(log_rule_standard(status), "kar_conti_set_transarc_io_insert_mode:CardNo:%d,Crd:%d,mode:%d", CardNo,
                    Crd, mode);
    return status;
}

MH_API uint16_t kar_conti_get_transarc_io_insert_mode(uint16_t CardNo, uint16_t Crd, uint16_t* mode) {
    // Behaves like a macro getter with false as its last argument: a bad card is logged, and a
    // failed read on a good card leaves 0 in the caller's word.
    const uint16_t status = get_list_param<uint8_t>(CardNo, cardcmd::param::kTransArcIoInsertMode, Crd, mode);
    KAR_LOG(status, "kar_conti_get_transarc_io_insert_mode:CardNo:%d,Crd:%d,mode:%d", CardNo, Crd, log_out(mode));
    return status;
}

// ---- involute mode: a card parameter on the platform and the newer set, a host table on the older set ----
MH_API uint16_t kar_conti_set_involute_mode(uint16_t CardNo, uint16_t Crd, uint16_t mode) {
    if (card_ctx(CardNo) == nullptr) return kBadCard;
    const uint16_t status = with_card(CardNo, [&](CardContext& c) -> uint16_t {
        // Either condition is enough, so a card on the platform uses the parameter even when it is
        // not of the newer set. The getter must keep exactly this test: if the two differed, one
        // would write the card parameter while the other read the host table.
        if (on_platform_7339(c) || newer_set(c))
            return MSetting_SetParamU16(&c, cardcmd::param::kInvoluteMode, Crd, mode);
        return models::q7216_conti_set_involute_mode(CardNo, Crd, mode);
    });
    KAR_LOG(status, "kar_conti_set_involute_mode:CardNo:%d,Crd:%d,mode:%d", CardNo, Crd, mode);
    return status;
}

MH_API uint16_t kar_conti_get_involute_mode(uint16_t CardNo, uint16_t Crd, uint16_t* mode) {
    if (card_ctx(CardNo) == nullptr) return kBadCard;
    const uint16_t status = with_card(CardNo, [&](CardContext& c) -> uint16_t {
        // Tested before the route is chosen, so a missing output gives 2 for the card parameter
        // and for the host table alike.
        if (mode == nullptr) return kBadArgument;
        // Nothing is preset to 0 on this route, unlike in get_list_param. After a failure the
        // caller has to go by the status and must not take the content of mode as an answer.
        if (on_platform_7339(c) || newer_set(c))
            return store_on_success(
                mode, [&](uint16_t* v) { return MSetting_ReadParamU16(&c, cardcmd::param::kInvoluteMode, Crd, v); });
        return models::q7216_conti_get_involute_mode(CardNo, Crd, mode);
    });
    KAR_LOG(status, "kar_conti_get_involute_mode:CardNo:%d,Crd:%d,mode:%d", CardNo, Crd, log_out(mode));
    return status;
}
