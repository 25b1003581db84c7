// What the coordinated-move exports share: the card families that take a move through another
// form, and the conversion of user units into pulses by the axes' pulse equivalents (defined in
// coordinated.cpp, which both coordinated_unit.cpp and coordinated_pulse.cpp call).
#pragma once

#include <cstdint>

#include "card_access/card_context.h"
#include "card_access/command_set.h"

namespace mh::cardapi {

// The axes of a two-axis arc.
inline constexpr uint16_t kTwoAxes = 2;

// n axes below the card's axis count, with the arrays given when n is not 0.
bool axes_fit_card(const card::CardContext& c, uint16_t n, const uint16_t* axes, const void* values);
// values[i] x the pulse equivalent of axes[i], truncated; false when one is not finite or does
// not fit 32 bits (an axis outside the table has no equivalent and gives false too).
bool pulses_of(const card::CardContext& c, uint16_t n, const uint16_t* axes, const double* values, int32_t* out);

// The pulse line and centre arc of a coordinate system, the bodies of kar_line_multicoor and
// kar_arc_move_multicoor (coordinated_unit.cpp, beside the unit forms they bridge with).
uint16_t line_multicoor(uint16_t CardNo, uint16_t Crd, uint16_t axisNum, const uint16_t* AxisList,
                        const int32_t* Target_Pos, uint16_t posi_mode);
uint16_t arc_move_multicoor(uint16_t CardNo, uint16_t Crd, const uint16_t* AxisList, const int32_t* Target_Pos,
                            const int32_t* Cen_Pos, uint16_t Arc_Dir, uint16_t posi_mode);

}  // namespace mh::cardapi
