// Fast reads of the polled axis values: position, encoder, current speed and target position
// are taken from card memory instead of by command where the card allows it. The selector of
// the encoders says how for one axis; for all axes (255) the frame asks it for every element and
// takes a memory path only when all elements agree on it.
#pragma once

#include <cstdint>

#include "card_access/card_context.h"
#include "card_commands/axis_read.h"

namespace mh::cardapi {

using cardcmd::FastRead;
using cardcmd::FastReadKind;

FastRead fast_path(uint16_t card_no, const card::CardContext& c, uint16_t axis, FastReadKind kind);

// True for the two memory paths every kind has: the register window and the status area.
inline bool fast_memory_path(FastRead p) { return p == FastRead::kBar2 || p == FastRead::kStatusArea; }

// One value by a memory path: the register window's integer, or the status area's double.
double fast_value(uint16_t card_no, card::CardContext& c, uint16_t axis, FastReadKind kind, FastRead path);
// The register window's target position read as an unsigned 32-bit number.
double fast_target_unsigned(uint16_t card_no, uint16_t axis);

// One value per element of an all-axes answer (all_axes_count of them) into out.
void fast_values_all(uint16_t card_no, card::CardContext& c, FastReadKind kind, FastRead path, double* out);

// The register-window encoder of a counter-input card, divided by the input mode's factor:
// 4 for mode 1, 2 for mode 2, unchanged otherwise or when the mode cannot be read.
int32_t fast_encoder_by_input_mode(uint16_t card_no, card::CardContext& c, uint16_t axis);

}  // namespace mh::cardapi
