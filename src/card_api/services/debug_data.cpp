// The debug data word of an axis by its combined number: the card number in the bits above 7,
// the parameter's index in the low byte.
#include "card_api/export_prelude.h"
#include "card_commands/param_accessors.h"

namespace {

constexpr uint16_t kCombinedCardShift = 7;
constexpr uint16_t kCombinedIndexMask = 0xFF;

// not sent: the card number picks the card
uint16_t card_of_combined(uint16_t combined) { return static_cast<uint16_t>(combined >> kCombinedCardShift); }
uint16_t index_of_combined(uint16_t combined) { return combined & kCombinedIndexMask; }

}  // namespace

uint16_t kar_set_debugdata(uint16_t combined, int32_t value) {
    return with_card(card_of_combined(combined), [&](CardContext& c) {
        return mh::card::MSetting_SetDebugData(&c, index_of_combined(combined), value);
    });
}

int32_t kar_get_debugdata(uint16_t combined) {
    CardContext* c = card_ctx(card_of_combined(combined));
    if (c == nullptr) return kBadCard;
    return mh::card::MSetting_GetDebugData(c, index_of_combined(combined));
}
