#include "card_commands/line_segments.h"

#include "card_commands/conti_segments.h"

namespace mh::cardcmd {

uint16_t Motion_MoveLineChangePos(card::CardContext* ctx, uint16_t crd, uint16_t n, const uint16_t* axes,
                                  const double* targets) {
    // The list line's f64 layout under its own id: absolute, mark 0.
    return Conti_AddLineUnitF64As(ctx, kCmdMoveLineChangePos, crd, 1, n, axes, 0, targets);
}

}  // namespace mh::cardcmd
