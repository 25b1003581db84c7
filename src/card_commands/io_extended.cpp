/*
 * Sends DA/PWM curve and interrupt-mode commands under an id the caller passes in, so one wire
 * layout serves more than one command. Values are packed in layout order, and the exchange status
 * comes back unchanged.
 */
#include "card_commands/io_extended.h"

#include "card_access/card_status.h"

namespace mh::cardcmd {

using card::CardContext;

uint16_t Io_PwmCurveControl(CardContext* ctx, uint16_t crd, uint16_t curve_no, uint16_t pwm_channel, uint16_t mode,
                            double value, int32_t mark, uint16_t command) {
    const Value values[] = {crd, curve_no, pwm_channel, mode, value, mark};
    // Borrows the layout declared for 838, since both curve commands share the same fields; only
    // the id differs.
    return run_layout_as(ctx, Io_DaCurveControl_layout, command, values, {});
}

uint16_t Io_SetIntModeConfig(CardContext* ctx, uint16_t command, uint16_t index, uint16_t first, uint16_t second,
                             uint16_t third, uint16_t fourth) {
    // Tested on the full u16, before the index goes into its one-byte field.
    if (index > kIntModeIndexMax) return card::kCardBadArgument;
    const Value values[] = {index, first, second, third, fourth};
    return run_layout_as(ctx, Io_SetIntModeConfigRow_layout, command, values, {});
}

uint16_t Io_GetIntModeConfig(CardContext* ctx, uint16_t command, uint16_t index, uint8_t* first, uint16_t* second,
                             uint16_t* third, uint8_t* fourth) {
    if (index > kIntModeIndexMax) return card::kCardBadArgument;
    uint8_t a = 0, d = 0;
    uint16_t b = 0, c = 0;
    const Value values[] = {index};
    const OutRef outs[] = {&a, &b, &c, &d};
    const uint16_t status = run_layout_as(ctx, Io_GetIntModeConfigRow_layout, command, values, outs);
    if (status != card::kCardOk) return status;
    // Lets a caller pass null for settings it does not need.
    const auto put = [](auto* p, auto v) {
        if (p != nullptr) *p = v;
    };
    put(first, a);
    put(second, b);
    put(third, c);
    put(fourth, d);
    return status;
}

}  // namespace mh::cardcmd
