// Card-wide signal settings and flags: the speaker logic (parameter 53), the counter flags of
// every axis packed into one word, and the resets of the counter and clear flags, which walk
// all 128 axis numbers of the card.
#include "card_commands/card_params.h"
#include "card_commands/card_senders.h"
#include "card_commands/param_accessors.h"
#include "card_commands/param_ids.h"
#include "card_models/axis_common.h"
#include "card_models/models.h"

namespace mh::models {
namespace {

constexpr uint16_t kSpeakerLogicMax = 1;
constexpr uint32_t kFlagAxes = 128;
constexpr uint32_t kFlagBitsPerAxis = 4;
constexpr uint32_t kWordBits = 32;
constexpr uint32_t kFlagMask = 0xF;

// Sends `reset` for axes 0 to 127 in turn; the first failure ends the walk and is returned.
uint16_t reset_every_axis(uint16_t card_no, uint16_t (*reset)(card::CardContext*, uint16_t)) {
    card::CardContext* c = card_of(card_no);
    if (c == nullptr) return kStatusNotOpen;
    for (uint16_t axis = 0; axis < kFlagAxes; ++axis)
        if (const uint16_t s = reset(c, axis); s != kStatusOk) return s;
    return kStatusOk;
}

}  // namespace
}  // namespace mh::models

MH_API uint16_t mh::models::q7216_set_speaker_logic(uint16_t card_no, uint16_t speaker_logic) {
    card::CardContext* c = models::card_of(card_no);
    if (c == nullptr) return models::kStatusNotOpen;
    if (speaker_logic > models::kSpeakerLogicMax) return models::kStatusBadArgument;
    return card::MSetting_SetParamU8(c, cardcmd::param::kSpeakerLogic, 0, speaker_logic);
}

MH_API uint16_t mh::models::q7216_get_speaker_logic(uint16_t card_no, uint16_t* speaker_logic) {
    card::CardContext* c = models::card_of(card_no);
    if (c == nullptr) return models::kStatusNotOpen;
    if (speaker_logic == nullptr) return models::kStatusBadArgument;
    *speaker_logic = card::MSetting_GetSpeakerLogic(c);
    return models::kStatusOk;
}

MH_API uint32_t mh::models::q7216_get_counter_flag(uint16_t card_no) {
    card::CardContext* c = models::card_of(card_no);
    if (c == nullptr) return 0;
    uint32_t word = 0;
    for (uint16_t axis = 0; axis < models::kFlagAxes; ++axis) {
        // Each axis owns one nibble: a flag wider than that (or negative) stays in its own.
        const uint32_t flag = card::card_query_counter_flag(c, axis) & models::kFlagMask;
        word |= flag << (models::kFlagBitsPerAxis * axis % models::kWordBits);
    }
    return word;
}

MH_API uint16_t mh::models::q7216_reset_counter_flag(uint16_t card_no) {
    return models::reset_every_axis(card_no, card::card_send_reset_counter_flag);
}

MH_API uint16_t mh::models::q7216_reset_clear_flag(uint16_t card_no) {
    return models::reset_every_axis(card_no, card::card_send_reset_clear_flag);
}
