/*
 * Each function pairs a command id with the shared sender of matching shape and returns that
 * sender's status unchanged; nothing is kept between calls.
 */
#include "card_commands/model_axes.h"

#include "card_commands/card_senders.h"

namespace mh::cardcmd {

using card::CardContext;

uint16_t Axis_GetRunMode(CardContext* ctx, uint16_t axis, uint8_t* mode) {
    return card::card_query_id_u8_u8(ctx, kCmdRunMode, axis, mode);
}

uint16_t Axis_PidAdjustStart(CardContext* ctx, int32_t value, int32_t axis, int32_t count, int32_t fourth,
                             int32_t fifth) {
    // Wire order differs from parameter order: arguments 10, 20, 30, 40, 50 leave as 10, 20, 30,
    // 50, 40.
    const int32_t values[kPidAdjustStartValues] = {value, axis, count, fifth, fourth};
    return card::card_send_id_i32s(ctx, kCmdPidAdjustStart, values, kPidAdjustStartValues);
}

uint16_t Axis_PidAdjustState(CardContext* ctx, uint8_t* state) {
    return card::card_query_id_u8(ctx, kCmdPidAdjustState, state);
}

uint16_t Axis_PidAdjustMode(CardContext* ctx, int32_t (&words)[kPidAdjustModeWords]) {
    return card::card_query_id_i32_record(ctx, kCmdPidAdjustMode, words, kPidAdjustModeWords);
}

}  // namespace mh::cardcmd
