// Exports of the card back-ends of card_models/io.cpp: each forwards to its back-end.
#include "card_api/export_prelude.h"

// Forwards reads and writes of bits, ports, counters, io maps, filters, PWM and analog channels to
// models. Bit and port reads deliver their answer as the return value, so it shares its range with
// anything else the back-end may return there. Settings are read back through pointers instead,
// leaving the return value separate. No bit, port or channel number is range-checked before it is
// forwarded.
MH_API uint16_t q7216_read_inbit(uint16_t card_no, uint16_t bitno) { return models::q7216_read_inbit(card_no, bitno); }
MH_API uint16_t q9623_read_inbit(uint16_t card_no, uint16_t bitno) { return models::q9623_read_inbit(card_no, bitno); }
// Reaches a different back-end from the plain q9623 read although the arguments are identical, so
// the same bitno may not be assumed to mean the same input.
MH_API uint16_t q9623_read_inbit_virtual(uint16_t card_no, uint16_t bitno) {
    return models::q9623_read_inbit_virtual(card_no, bitno);
}
MH_API uint16_t q7216_read_outbit(uint16_t card_no, uint16_t bitno) {
    return models::q7216_read_outbit(card_no, bitno);
}
MH_API uint16_t q9623_read_outbit(uint16_t card_no, uint16_t bitno) {
    return models::q9623_read_outbit(card_no, bitno);
}
MH_API uint16_t q7216_write_outbit(uint16_t card_no, uint16_t bitno, uint16_t on_off) {
    return models::q7216_write_outbit(card_no, bitno, on_off);
}
MH_API uint16_t q9623_write_outbit(uint16_t card_no, uint16_t bitno, uint16_t on_off) {
    return models::q9623_write_outbit(card_no, bitno, on_off);
}
// The return type is 32 bits because the whole port comes back in it. Held in a uint16_t,
// 0x80000000 would become 0 and the upper sixteen inputs would be lost.
MH_API uint32_t q7216_read_inport(uint16_t card_no, uint16_t portno) {
    return models::q7216_read_inport(card_no, portno);
}
MH_API uint32_t q7216_read_outport(uint16_t card_no, uint16_t portno) {
    return models::q7216_read_outport(card_no, portno);
}
// The port value goes in as 32 bits but the result comes back as 16, so the return value is not an
// echo of what was written.
MH_API uint16_t q7216_write_outport(uint16_t card_no, uint16_t portno, uint32_t outport_val) {
    return models::q7216_write_outport(card_no, portno, outport_val);
}
// value keeps its full 32-bit width despite the 16X in the name: 0x12345678 is forwarded whole,
// and no masking is done at this level.
MH_API uint16_t q7216_write_outport_16X(uint16_t card_no, uint16_t portno, uint32_t value) {
    return models::q7216_write_outport_16X(card_no, portno, value);
}
MH_API uint16_t q7216_IO_TurnOutDelay(uint16_t card_no, uint16_t bitno, int32_t reverse_time) {
    return models::q7216_IO_TurnOutDelay(card_no, bitno, reverse_time);
}
// mode and filter are set together; there is no argument to leave one of them as it was, so a
// caller changing one has to supply the other too.
MH_API uint16_t q7216_SetIoCountMode(uint16_t card_no, uint16_t bitno, uint16_t mode, int32_t filter) {
    return models::q7216_SetIoCountMode(card_no, bitno, mode, filter);
}
MH_API uint16_t q7216_GetIoCountMode(uint16_t card_no, uint16_t bitno, uint16_t* mode, int32_t* filter) {
    return models::q7216_GetIoCountMode(card_no, bitno, mode, filter);
}
MH_API uint16_t q7216_SetIoCountValue(uint16_t card_no, uint16_t bitno, int32_t value) {
    return models::q7216_SetIoCountValue(card_no, bitno, value);
}
// The count is read as signed, matching the setter above.
MH_API uint16_t q7216_GetIoCountValue(uint16_t card_no, uint16_t bitno, int32_t* value) {
    return models::q7216_GetIoCountValue(card_no, bitno, value);
}
// This form reads the count as unsigned. The same 32 bits 0xFFFFFFFF mean 4294967295 here and -1
// in the signed form, so the caller's variable must have the matching type.
MH_API uint16_t q9623_GetIoCountValue(uint16_t card_no, uint16_t bitno, uint32_t* value) {
    return models::q9623_GetIoCountValue(card_no, bitno, value);
}
// reserved is forwarded as given instead of being replaced by a constant, so the caller's value
// does reach the back-end.
MH_API uint16_t q7216_set_AxisIoMap(uint16_t card_no, uint16_t axis, uint16_t reserved, uint16_t IoType,
                                    uint16_t MapIoType, uint16_t MapIoIndex, int32_t Filter) {
    return models::q7216_set_AxisIoMap(card_no, axis, reserved, IoType, MapIoType, MapIoIndex, Filter);
}
// axis, reserved and IoType go in by value and select the entry; the three pointers after them
// receive it. IoType is thus never an output.
MH_API uint16_t q7216_get_AxisIoMap(uint16_t card_no, uint16_t axis, uint16_t reserved, uint16_t IoType,
                                    uint16_t* MapIoType, uint16_t* MapIoIndex, int32_t* Filter) {
    return models::q7216_get_AxisIoMap(card_no, axis, reserved, IoType, MapIoType, MapIoIndex, Filter);
}
// The map is selected by bitno instead of by axis and IoType, so it has no reserved argument to
// fill.
MH_API uint16_t q7216_set_VirtualIoMap(uint16_t card_no, uint16_t bitno, uint16_t MapIoType, uint16_t MapIoIndex,
                                       int32_t Filter) {
    return models::q7216_set_VirtualIoMap(card_no, bitno, MapIoType, MapIoIndex, Filter);
}
MH_API uint16_t q7216_get_VirtualIoMap(uint16_t card_no, uint16_t bitno, uint16_t* MapIoType, uint16_t* MapIoIndex,
                                       int32_t* Filter) {
    return models::q7216_get_VirtualIoMap(card_no, bitno, MapIoType, MapIoIndex, Filter);
}
// Takes no bit number, so the filter is given for the card as a whole; the call below names a
// single bit.
MH_API uint16_t q7216_set_input_filter(uint16_t card_no, int32_t input_filter) {
    return models::q7216_set_input_filter(card_no, input_filter);
}
MH_API uint16_t q7216_set_IoFilter(uint16_t card_no, uint16_t bitno, int32_t filter) {
    return models::q7216_set_IoFilter(card_no, bitno, filter);
}
MH_API uint16_t q7216_get_IoFilter(uint16_t card_no, uint16_t bitno, int32_t* filter) {
    return models::q7216_get_IoFilter(card_no, bitno, filter);
}
// node comes between the card and the bit. All four arguments are uint16_t, so a swapped node and
// bitno would compile and address something else.
MH_API uint16_t q7216_write_can_outbit(uint16_t card_no, uint16_t node, uint16_t bitno, uint16_t on_off) {
    return models::q7216_write_can_outbit(card_no, node, bitno, on_off);
}
MH_API uint16_t q7216_read_can_outbit(uint16_t card_no, uint16_t node, uint16_t bitno) {
    return models::q7216_read_can_outbit(card_no, node, bitno);
}
MH_API uint16_t q7216_read_can_inbit(uint16_t card_no, uint16_t node, uint16_t bitno) {
    return models::q7216_read_can_inbit(card_no, node, bitno);
}
// unused occupies the third place and is passed along, which keeps value in fourth position. The
// read below has no such argument.
MH_API uint16_t q7216_write_can_outport(uint16_t card_no, uint16_t node, uint16_t unused, uint32_t value) {
    return models::q7216_write_can_outport(card_no, node, unused, value);
}
MH_API uint32_t q7216_read_can_outport(uint16_t card_no, uint16_t node) {
    return models::q7216_read_can_outport(card_no, node);
}
MH_API uint32_t q7216_read_can_inport(uint16_t card_no, uint16_t node) {
    return models::q7216_read_can_inport(card_no, node);
}
// No channel is named here; the extern form below adds one between the card and the enable value.
MH_API uint16_t q7216_set_pwm_enable(uint16_t card_no, uint16_t enable) {
    return models::q7216_set_pwm_enable(card_no, enable);
}
MH_API uint16_t q7216_get_pwm_enable(uint16_t card_no, uint16_t* enable) {
    return models::q7216_get_pwm_enable(card_no, enable);
}
MH_API uint16_t q7216_set_pwm_enable_extern(uint16_t card_no, uint16_t channel, uint16_t enable) {
    return models::q7216_set_pwm_enable_extern(card_no, channel, enable);
}
MH_API uint16_t q7216_get_pwm_enable_extern(uint16_t card_no, uint16_t channel, uint16_t* enable) {
    return models::q7216_get_pwm_enable_extern(card_no, channel, enable);
}
// Duty comes before frequency, and both are doubles, so an exchange goes unnoticed by the
// compiler.
MH_API uint16_t q7216_set_pwm_output(uint16_t card_no, uint16_t PwmNo, double fDuty, double fFre) {
    return models::q7216_set_pwm_output(card_no, PwmNo, fDuty, fFre);
}
MH_API uint16_t q7216_get_pwm_output(uint16_t card_no, uint16_t PwmNo, double* fDuty, double* fFre) {
    return models::q7216_get_pwm_output(card_no, PwmNo, fDuty, fFre);
}
// crd is inserted before PwmNo. With both being uint16_t, leaving the numbers in the wrong order
// still compiles.
MH_API uint16_t q7216_conti_set_pwm_output(uint16_t card_no, uint16_t crd, uint16_t PwmNo, double fDuty, double fFre) {
    return models::q7216_conti_set_pwm_output(card_no, crd, PwmNo, fDuty, fFre);
}
// The three doubles run MaxVel, MaxValue, OutValue. The getter returns them in the same order,
// which lets a caller read, change one value and write the set back.
MH_API uint16_t q7216_conti_set_pwm_follow_speed(uint16_t card_no, uint16_t crd, uint16_t pwm_no, uint16_t mode,
                                                 double MaxVel, double MaxValue, double OutValue) {
    return models::q7216_conti_set_pwm_follow_speed(card_no, crd, pwm_no, mode, MaxVel, MaxValue, OutValue);
}
MH_API uint16_t q7216_conti_get_pwm_follow_speed(uint16_t card_no, uint16_t crd, uint16_t pwm_no, uint16_t* mode,
                                                 double* MaxVel, double* MaxValue, double* OutValue) {
    return models::q7216_conti_get_pwm_follow_speed(card_no, crd, pwm_no, mode, MaxVel, MaxValue, OutValue);
}
// The on duty precedes the off duty here and in the getter; reversing them in one place would swap
// the two states.
MH_API uint16_t q7216_set_pwm_onoff_duty(uint16_t card_no, uint16_t PwmNo, double fOnDuty, double fOffDuty) {
    return models::q7216_set_pwm_onoff_duty(card_no, PwmNo, fOnDuty, fOffDuty);
}
MH_API uint16_t q7216_get_pwm_onoff_duty(uint16_t card_no, uint16_t PwmNo, double* fOnDuty, double* fOffDuty) {
    return models::q7216_get_pwm_onoff_duty(card_no, PwmNo, fOnDuty, fOffDuty);
}
// posi_mode and mode are neighbouring arguments of the same type but separate meanings to the
// back-end, and imark follows last.
MH_API uint16_t q7216_conti_pmove_unit(uint16_t card_no, uint16_t crd, uint16_t axis, double dist, uint16_t posi_mode,
                                       uint16_t mode, int32_t imark) {
    return models::q7216_conti_pmove_unit(card_no, crd, axis, dist, posi_mode, mode, imark);
}
// Enabling takes no channel, whereas the output calls below do, so this one cannot single out a
// channel.
MH_API uint16_t q7216_set_da_enable(uint16_t card_no, uint16_t enable) {
    return models::q7216_set_da_enable(card_no, enable);
}
MH_API uint16_t q7216_get_da_enable(uint16_t card_no, uint16_t* enable) {
    return models::q7216_get_da_enable(card_no, enable);
}
MH_API uint16_t q7216_set_da_output(uint16_t card_no, uint16_t channel, double Vout) {
    return models::q7216_set_da_output(card_no, channel, Vout);
}
MH_API uint16_t q7216_get_da_output(uint16_t card_no, uint16_t channel, double* Vout) {
    return models::q7216_get_da_output(card_no, channel, Vout);
}
// Vout is an output of this call and carries a reading from an input channel, despite sharing its
// name with the value written in the output setter.
MH_API uint16_t q7216_get_ad_input(uint16_t card_no, uint16_t channel, double* Vout) {
    return models::q7216_get_ad_input(card_no, channel, Vout);
}
MH_API uint16_t q7216_set_encoder_da_follow_enable(uint16_t card_no, uint16_t axis, uint16_t enable) {
    return models::q7216_set_encoder_da_follow_enable(card_no, axis, enable);
}
MH_API uint16_t q7216_get_encoder_da_follow_enable(uint16_t card_no, uint16_t axis, uint16_t* enable) {
    return models::q7216_get_encoder_da_follow_enable(card_no, axis, enable);
}
