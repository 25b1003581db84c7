// The servo pins of an axis: SEVON, ERC (also the servo-reset output) and RDY. The older command
// set reaches them as ordinary card IO bits at fixed distances from the axis number (other
// distances on the special group); the newer one addresses them by signal kind (505 writes,
// 506 reads). The readers return the level (0 or 1: any byte but 0 the card answers reads 1), or
// 9 / 2 for a bad card / axis, in one word.
#include "card_commands/io.h"
#include "card_models/axis_common.h"
#include "card_models/models.h"
#include "card_models/startup.h"
#include "wire/bytes.h"

namespace mh::models {
namespace {

using card::CardContext;
namespace cc = mh::cardcmd;

struct PinBits {
    uint16_t plain, group_k;
};
constexpr PinBits kSevonBits{17, 25};
constexpr PinBits kErcBits{25, 29};
constexpr PinBits kRdyBits{49, 21};
// SEVON outputs exist for the first eight axes only.
constexpr uint16_t kSevonAxes = 8;

constexpr uint8_t kKindRdy = 6;
constexpr uint8_t kKindSevon = 10;
constexpr uint8_t kKindErc = 11;

uint16_t pin_bit(const CardContext& c, uint16_t axis, PinBits bits) {
    return wire::low_bits<16>(axis + (group_k(c) ? bits.group_k : bits.plain));  // a checked axis + a pin base
}

uint16_t write_pin(uint16_t card_no, uint16_t axis, uint16_t level, PinBits bits, uint16_t axes = kAllAxes) {
    CardContext* c = card_of(card_no);
    if (c == nullptr) return kStatusNotOpen;
    if (!axis_in(*c, axis) || axis >= axes) return kStatusBadArgument;
    return cc::Io_WriteOutbit(c, pin_bit(*c, axis, bits), level);
}

// The level of a pin; a failed read reads 0.
uint16_t read_pin(uint16_t card_no, uint16_t axis, PinBits bits, bool input, uint16_t axes = kAllAxes) {
    CardContext* c = card_of(card_no);
    if (c == nullptr) return kStatusNotOpen;
    if (!axis_in(*c, axis)) return kStatusBadArgument;
    if (axis >= axes) return 0;
    uint8_t level = 0;
    const uint16_t bit = pin_bit(*c, axis, bits);
    const uint16_t s = input ? cc::Io_ReadInbit(c, bit, &level) : cc::Io_ReadOutbit(c, bit, &level);
    return s == kStatusOk ? pin_level(level) : 0;
}

uint16_t write_kind(uint16_t card_no, uint16_t axis, uint16_t level, uint8_t kind) {
    CardContext* c = card_of(card_no);
    if (c == nullptr) return kStatusNotOpen;
    return cc::Io_WritePinSignal(c, kind, axis, level);
}

uint16_t read_kind(uint16_t card_no, uint16_t axis, uint8_t kind) {
    CardContext* c = card_of(card_no);
    if (c == nullptr) return kStatusNotOpen;
    uint8_t level = 0;
    return cc::Io_ReadPinSignal(c, kind, axis, &level) == kStatusOk ? pin_level(level) : 0;
}

}  // namespace
}  // namespace mh::models

MH_API uint16_t mh::models::q7216_write_SEVON_PIN(uint16_t card_no, uint16_t axis, uint16_t level) {
    return models::write_pin(card_no, axis, level, models::kSevonBits, models::kSevonAxes);
}
MH_API uint16_t mh::models::q7216_write_ERC_PIN(uint16_t card_no, uint16_t axis, uint16_t level) {
    return models::write_pin(card_no, axis, level, models::kErcBits);
}
MH_API uint16_t mh::models::q7216_read_SEVON_PIN(uint16_t card_no, uint16_t axis) {
    return models::read_pin(card_no, axis, models::kSevonBits, false, models::kSevonAxes);
}
MH_API uint16_t mh::models::q7216_read_ERC_PIN(uint16_t card_no, uint16_t axis) {
    return models::read_pin(card_no, axis, models::kErcBits, false);
}
MH_API uint16_t mh::models::q7216_read_RDY_PIN(uint16_t card_no, uint16_t axis) {
    return models::read_pin(card_no, axis, models::kRdyBits, true);
}

MH_API uint16_t mh::models::q9623_write_SEVON_PIN(uint16_t card_no, uint16_t axis, uint16_t level) {
    return models::write_kind(card_no, axis, level, models::kKindSevon);
}
MH_API uint16_t mh::models::q9623_write_ERC_PIN(uint16_t card_no, uint16_t axis, uint16_t level) {
    return models::write_kind(card_no, axis, level, models::kKindErc);
}
MH_API uint16_t mh::models::q9623_read_SEVON_PIN(uint16_t card_no, uint16_t axis) {
    return models::read_kind(card_no, axis, models::kKindSevon);
}
MH_API uint16_t mh::models::q9623_read_ERC_PIN(uint16_t card_no, uint16_t axis) {
    return models::read_kind(card_no, axis, models::kKindErc);
}
MH_API uint16_t mh::models::q9623_read_RDY_PIN(uint16_t card_no, uint16_t axis) {
    return models::read_kind(card_no, axis, models::kKindRdy);
}
