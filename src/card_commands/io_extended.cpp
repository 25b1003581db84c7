#include "card_commands/io_extended.h"

namespace mh::cardcmd {

using card::CardContext;

uint16_t Io_PwmCurveControl(CardContext* ctx, uint16_t crd, uint16_t curve_no, uint16_t pwm_channel, uint16_t mode,
                            float value, int32_t mark, uint16_t command) {
    const Value values[] = {crd, curve_no, pwm_channel, mode, value, mark};
    return run_layout_as(ctx, Io_DaCurveControl_layout, command, values, {});
}

}  // namespace mh::cardcmd
