// Encoder checks the card runs by itself (the done state against the encoder, the target and
// in-position checks, the link of the following error to the encoder), the drive objects the
// card takes an axis's EZ and INP signals from, and the return from a limit switch. A card number
// above 15 gives 9, logged like any failure, except by the limit-switch return, which gives it at
// once without a line.
//
// The error values and check times travel as the card's f64; a value that is not finite gives 2
// and nothing is sent.
#include <cmath>

#include "card_api/export_prelude.h"
#include "card_commands/encoder_checks.h"
#include "card_commands/motion_extended.h"

namespace {

// Covers calls with one value or two: b defaults to 0.0, which is finite, so with a single
// argument only a decides. NaN and both infinities fail, but there is no range test, so 1e300 or a
// negative error passes and is left to the command.
bool finite_values(double a, double b = 0.0) { return std::isfinite(a) && std::isfinite(b); }

// The two checks share their shape: (axis, enable, error, time); the setter named by `Set`.
template <auto Set>
uint16_t set_check(uint16_t CardNo, uint16_t axis, uint16_t enable, double error, double time_s) {
    // The value test sits inside the callback, which needs a CardContext, so the card number is
    // settled first: a bad card number together with a NaN error gives 9, not 2.
    return with_card(CardNo, [&](CardContext& c) -> uint16_t {
        if (!finite_values(error, time_s)) return kBadArgument;
        // error and time_s are both double, so swapping them would still compile. Keep the order
        // enable, error, time in step with each setter used as Set.
        return Set(&c, axis, enable, error, time_s);
    });
}
// Counterpart of set_check for reading. Get is fixed at compile time, so each check gets its own
// instantiation, and a getter with other parameters fails to build.
template <auto Get>
uint16_t get_check(uint16_t CardNo, uint16_t axis, uint16_t* enable, double* error, double* time_s) {
    return with_card(CardNo, [&](CardContext& c) -> uint16_t {
        // The three outputs are required together: a caller who wants only the error must still
        // pass enable and time_s, or the call gives 2 before Get runs.
        if (!all_given(enable, error, time_s)) return kBadArgument;
        return Get(&c, axis, enable, error, time_s);
    });
}

}  // namespace

// Fetches the done state and the encoder position in one card command, so both outputs are needed
// even if the caller wants just one. The return value is only the call's status; the verdict on
// the axis is in state.
uint16_t kar_check_encoder_done(uint16_t CardNo, uint16_t axis, uint16_t* state, double* EncoderPos) {
    const uint16_t status = with_card(CardNo, [&](CardContext& c) {
        if (!all_given(state, EncoderPos)) return kBadArgument;
        return cardcmd::Axis_CheckEncoderDone(&c, axis, state, EncoderPos);
    });
    // This line is also reached after a refusal for a missing output, so the pointers go through
    // log_out; a plain *state here would dereference null.
    KAR_LOG(status, "kar_check_encoder_done:CardNo:%d,axis:%d,state:%d,EncoderPos:%f", CardNo, axis, log_out(state),
            log_out(EncoderPos));
    return status;
}

// The time is handed on as given, without the scaling to whole milliseconds that the input filters
// use: 0.05 reaches the setter as 0.05.
uint16_t kar_set_check_target_encoder(uint16_t CardNo, uint16_t axis, uint16_t TargetCheckEnable, double TargetError,
                                      double TargetCheckTime_s) {
    const uint16_t status =
        set_check<cardcmd::Axis_SetCheckTargetEncoder>(CardNo, axis, TargetCheckEnable, TargetError, TargetCheckTime_s);
    // Takes the caller's own arguments, not values read back from the card, so a refused NaN is
    // passed to the log as it came.
    KAR_LOG(status,
            "kar_set_check_target_encoder:CardNo:%d,axis:%d,TargetCheckEnable:%d,TargetError:%f,"
            "TargetCheckTime_s:%f",
            CardNo, axis, TargetCheckEnable, TargetError, TargetCheckTime_s);
    return status;
}
uint16_t kar_get_check_target_encoder(uint16_t CardNo, uint16_t axis, uint16_t* TargetCheckEnable, double* TargetError,
                                      double* TargetCheckTime_s) {
    // The outputs go in the same order as the setter's values, enable, error, time, so what was
    // set can be read back position by position.
    const uint16_t status =
        get_check<cardcmd::Axis_GetCheckTargetEncoder>(CardNo, axis, TargetCheckEnable, TargetError, TargetCheckTime_s);
    KAR_LOG(status,
            "kar_get_check_target_encoder:CardNo:%d,axis:%d,TargetCheckEnable:%d,TargetError:%f,"
            "TargetCheckTime_s:%f",
            CardNo, axis, log_out(TargetCheckEnable), log_out(TargetError), log_out(TargetCheckTime_s));
    return status;
}

// Same path as the target check, but with its own command pair, so the enable, error and time
// given here are sent separately from the target check's.
uint16_t kar_set_check_inp_encoder(uint16_t CardNo, uint16_t axis, uint16_t InpCheckEnable, double InpError,
                                   double InpCheckTime_s) {
    const uint16_t status =
        set_check<cardcmd::Axis_SetCheckInpEncoder>(CardNo, axis, InpCheckEnable, InpError, InpCheckTime_s);
    KAR_LOG(status, "kar_set_check_inp_encoder:CardNo:%d,axis:%d,InpCheckEnable:%d,InpError:%f,InpCheckTime_s:%f",
            CardNo, axis, InpCheckEnable, InpError, InpCheckTime_s);
    return status;
}
uint16_t kar_get_check_inp_encoder(uint16_t CardNo, uint16_t axis, uint16_t* InpCheckEnable, double* InpError,
                                   double* InpCheckTime_s) {
    const uint16_t status =
        get_check<cardcmd::Axis_GetCheckInpEncoder>(CardNo, axis, InpCheckEnable, InpError, InpCheckTime_s);
    KAR_LOG(status, "kar_get_check_inp_encoder:CardNo:%d,axis:%d,InpCheckEnable:%d,InpError:%f,InpCheckTime_s:%f",
            CardNo, axis, log_out(InpCheckEnable), log_out(InpError), log_out(InpCheckTime_s));
    return status;
}

// Has an error limit but no time, so it does not fit set_check and carries its own callback.
uint16_t kar_set_connect_to_encoder(uint16_t CardNo, uint16_t axis, uint16_t enable, double error) {
    const uint16_t status = with_card(CardNo, [&](CardContext& c) -> uint16_t {
        // The one-value form of the test: the defaulted second value cannot cause a refusal.
        if (!finite_values(error)) return kBadArgument;
        return cardcmd::Axis_SetConnectToEncoder(&c, axis, enable, error);
    });
    KAR_LOG(status, "kar_set_connect_to_encoder:CardNo:%d,axis:%d,enable:%d,error:%f", CardNo, axis, enable, error);
    return status;
}
uint16_t kar_get_connect_to_encoder(uint16_t CardNo, uint16_t axis, uint16_t* enable, double* error) {
    const uint16_t status = with_card(CardNo, [&](CardContext& c) {
        if (!all_given(enable, error)) return kBadArgument;
        return cardcmd::Axis_GetConnectToEncoder(&c, axis, enable, error);
    });
    KAR_LOG(status, "kar_get_connect_to_encoder:CardNo:%d,axis:%d,enable:%d,error:%f", CardNo, axis, log_out(enable),
            log_out(error));
    return status;
}

// All the settings are integers, so there is no finite test. enable, mode, index and sub_index go
// to the command as given, and any range limit is applied there.
uint16_t kar_set_ez_map_input(uint16_t CardNo, uint16_t axis, uint16_t enable, uint16_t mode, uint16_t index,
                              uint16_t sub_index) {
    const uint16_t status = with_card(
        CardNo, [&](CardContext& c) { return cardcmd::Axis_SetEzMapInput(&c, axis, enable, mode, index, sub_index); });
    KAR_LOG(status, "kar_set_ez_map_input:CardNo:%d,axis:%d,enable:%d,mode:%d,index:%d,sub_index:%d", CardNo, axis,
            enable, mode, index, sub_index);
    return status;
}
// The four outputs are handed on untested, so the command decides how a missing one is treated.
uint16_t kar_get_ez_map_input(uint16_t CardNo, uint16_t axis, uint16_t* enable, uint16_t* mode, uint16_t* index,
                              uint16_t* sub_index) {
    const uint16_t status = with_card(
        CardNo, [&](CardContext& c) { return cardcmd::Axis_GetEzMapInput(&c, axis, enable, mode, index, sub_index); });
    KAR_LOG(status, "kar_get_ez_map_input:CardNo:%d,axis:%d,enable:%d,mode:%d,index:%d,sub_index:%d", CardNo, axis,
            log_out(enable), log_out(mode), log_out(index), log_out(sub_index));
    return status;
}

// Differs from the EZ map in having no mode and in adding bit_index, inp_validvalue and
// connect_checkdone. All six settings are uint16_t, so the compiler will not notice two that
// change places.
uint16_t kar_set_inp_map_input(uint16_t CardNo, uint16_t axis, uint16_t enable, uint16_t index, uint16_t sub_index,
                               uint16_t bit_index, uint16_t inp_validvalue, uint16_t connect_checkdone) {
    const uint16_t status = with_card(CardNo, [&](CardContext& c) {
        return cardcmd::Axis_SetInpMapInput(&c, axis, enable, index, sub_index, bit_index, inp_validvalue,
                                            connect_checkdone);
    });
    KAR_LOG(status,
            "kar_set_inp_map_input:CardNo:%d,axis:%d,enable:%d,index:%d,sub_index:%d,bit_index:%d,"
            "inp_validvalue:%d,connect_checkdone:%d",
            CardNo, axis, enable, index, sub_index, bit_index, inp_validvalue, connect_checkdone);
    return status;
}
uint16_t kar_get_inp_map_input(uint16_t CardNo, uint16_t axis, uint16_t* enable, uint16_t* index, uint16_t* sub_index,
                               uint16_t* bit_index, uint16_t* inp_validvalue, uint16_t* connect_checkdone) {
    // The outputs follow the setter's order exactly; a change to one argument list has to be made
    // in the other too.
    const uint16_t status = with_card(CardNo, [&](CardContext& c) {
        return cardcmd::Axis_GetInpMapInput(&c, axis, enable, index, sub_index, bit_index, inp_validvalue,
                                            connect_checkdone);
    });
    KAR_LOG(status,
            "kar_get_inp_map_input:CardNo:%d,axis:%d,enable:%d,index:%d,sub_index:%d,bit_index:%d,"
            "inp_validvalue:%d,connect_checkdone:%d",
            CardNo, axis, log_out(enable), log_out(index), log_out(sub_index), log_out(bit_index),
            log_out(inp_validvalue), log_out(connect_checkdone));
    return status;
}

// The return from a limit switch: the line names the values and has no return field.
uint16_t kar_set_el_ret_deviation(uint16_t CardNo, uint16_t axis, uint16_t enable, double deviation) {
    // Leaves before the log statement below, which with_card alone would not do, since its failure
    // status would run on into it. A deviation that is not finite passes this point and does reach
    // the log rule.
    if (card_ctx(CardNo) == nullptr) return kBadCard;
    const uint16_t status = with_card(CardNo, [&](CardContext& c) -> uint16_t {
        if (!finite_values(deviation)) return kBadArgument;
        return cardcmd::Safety_SetElRetDeviation(&c, axis, enable, deviation);
    });
    // The rule is evaluated on the finished status, so this has to stay after the command.
    KAR_LOG_ITEM_IF(log_rule_standard(status), "kar_set_el_ret_deviation:CardNo:%d,axis:%d,enable:%d,deviation:%f",
                    CardNo, axis, enable, deviation);
    return status;
}
uint16_t kar_get_el_ret_deviation(uint16_t CardNo, uint16_t axis, uint16_t* enable, double* deviation) {
    if (card_ctx(CardNo) == nullptr) return kBadCard;
    // Tested outside the callback, unlike in the other getters here, so a missing output also
    // returns without a line. It comes after the card test: with both wrong the caller gets 9.
    if (!all_given(enable, deviation)) return kBadArgument;
    // The lookup above serves only the early return; the context the command works on comes from
    // with_card.
    const uint16_t status = with_card(
        CardNo, [&](CardContext& c) { return cardcmd::Safety_GetElRetDeviation(&c, axis, enable, deviation); });
    KAR_LOG_ITEM_IF(log_rule_standard(status), "kar_get_el_ret_deviation:CardNo:%d,axis:%d,enable:%d,deviation:%f",
                    CardNo, axis, log_out(enable), log_out(deviation));
    return status;
}
