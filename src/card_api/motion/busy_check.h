// The busy refusal of the point moves that check the axis themselves.
#pragma once

#include <cstdint>

namespace mh::cardapi {

// 0 when the axis is idle; when it still moves after a 1 ms second look, writes
// "Err4 q7216_pmove run CardNo=..,axis=..,CurPos=.." to the diagnostic log and gives 4.
uint16_t refuse_if_busy(uint16_t card_no, uint16_t axis);

}  // namespace mh::cardapi
