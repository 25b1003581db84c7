/*
 * Reads polled axis values from card memory, in two steps. fast_path first settles how an axis, or
 * the whole set of axes, may be read; its answer is then passed to fast_value or fast_values_all,
 * which follow it without checking it again. Register window reads go by card number and yield
 * integers, status area reads go through the card context and yield doubles, and both come back as
 * double.
 */
#include "card_api/fast_read.h"

#include "card_access/card_registers.h"
#include "card_api/frame.h"
#include "card_api/param_exports.h"
#include "card_commands/card_params.h"
#include "card_commands/param_ids.h"
#include "card_models/models.h"

namespace mh::cardapi {

namespace {

int32_t bar2_value(uint16_t card_no, uint16_t axis, FastReadKind kind) {
    switch (kind) {
        case FastReadKind::kPosition: return models::q9647_get_position_bar2(card_no, axis);
        case FastReadKind::kEncoder: return models::q9647_get_encoder_bar2(card_no, axis);
        case FastReadKind::kSpeed: return models::q9647_get_speed_bar2(card_no, axis);
        case FastReadKind::kTarget: return models::q9647_get_target_position_bar2(card_no, axis);
    }
    return 0;
}

double status_area_value(card::CardContext& c, uint16_t axis, FastReadKind kind) {
    switch (kind) {
        case FastReadKind::kPosition: return card::card_fast_get_position(&c, axis);
        case FastReadKind::kEncoder: return card::card_fast_get_encoder(&c, axis);
        case FastReadKind::kSpeed: return card::card_fast_get_speed(&c, axis);
        case FastReadKind::kTarget: return card::card_fast_get_target_position(&c, axis);
    }
    return 0.0;
}

}  // namespace

FastRead fast_path(uint16_t card_no, const card::CardContext& c, uint16_t axis, FastReadKind kind) {
    // not sent: the kind chooses the host's reader, it never travels
    const auto k = static_cast<uint16_t>(kind);
    // A single axis gets the selector's answer unfiltered, so it may be something other than the
    // two memory paths; test it with fast_memory_path before calling fast_value.
    if (axis != kAllAxes) return cardcmd::Axis_SelectFastRead(card_no, axis, k);
    const uint32_t n = all_axes_count(c);
    if (n == 0) return FastRead::kByCommand;
    const FastRead first = cardcmd::Axis_SelectFastRead(card_no, all_axes_number(c, 0), k);
    // Elements could also agree on a path that is not a memory path, so agreement alone is not
    // enough.
    if (!fast_memory_path(first)) return FastRead::kByCommand;
    for (uint32_t i = 1; i < n; ++i)
        if (cardcmd::Axis_SelectFastRead(card_no, all_axes_number(c, i), k) != first) return FastRead::kByCommand;
    return first;
}

double fast_value(uint16_t card_no, card::CardContext& c, uint16_t axis, FastReadKind kind, FastRead path) {
    // Every path except kStatusArea lands in the register window, kByCommand included.
    return path == FastRead::kStatusArea ? status_area_value(c, axis, kind)
                                         : static_cast<double>(bar2_value(card_no, axis, kind));
}

double fast_target_unsigned(uint16_t card_no, uint16_t axis) {
    // The step through uint32_t keeps the bits and drops the sign: -1 becomes 4294967295.0.
    return static_cast<double>(static_cast<uint32_t>(models::q9647_get_target_position_bar2(card_no, axis)));
}

void fast_values_all(uint16_t card_no, card::CardContext& c, FastReadKind kind, FastRead path, double* out) {
    const uint32_t n = all_axes_count(c);
    for (uint32_t i = 0; i < n; ++i) out[i] = fast_value(card_no, c, all_axes_number(c, i), kind, path);
}

int32_t fast_encoder_by_input_mode(uint16_t card_no, card::CardContext& c, uint16_t axis) {
    const int32_t value = models::q9647_get_encoder_bar2(card_no, axis);
    uint8_t mode = 0;
    if (param_read(c, cardcmd::param::kCounterMode, axis, &mode) != 0) return value;
    // Integer division drops the remainder toward zero: 7 gives 1 and -7 gives -1.
    if (mode == 1) return value / 4;
    if (mode == 2) return value / 2;
    return value;
}

}  // namespace mh::cardapi
