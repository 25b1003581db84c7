// Exports of the card back-ends of card_models/identity.cpp: each forwards to its back-end.
#include "card_api/export_prelude.h"

// Forwards queries about cards, versions and capabilities, and the calls that change the card id
// list. Some answers are the return value itself, others are written through pointers. The list
// calls and the library version take no card number, so they do not concern one chosen card.
MH_API uint16_t q7216_get_CardIdList(uint16_t* count, uint32_t* types, uint16_t* numbers) {
    return models::q7216_get_CardIdList(count, types, numbers);
}
// n is the sole length given for both arrays, so types and numbers must each hold at least as many
// entries as the back-end reads for it.
MH_API uint16_t q7216_add_CardIdList(uint16_t n, const uint32_t* types, const uint16_t* numbers) {
    return models::q7216_add_CardIdList(n, types, numbers);
}
MH_API uint16_t q7216_reset_CardIdList(void) { return models::q7216_reset_CardIdList(); }
MH_API uint16_t q7216_get_card_ID(uint16_t card_no) { return models::q7216_get_card_ID(card_no); }
MH_API uint16_t q7216_get_sw_state(uint16_t card_no) { return models::q7216_get_sw_state(card_no); }
MH_API uint32_t q7216_get_card_version(uint16_t card_no) { return models::q7216_get_card_version(card_no); }
// Two 32-bit values come back through pointers, which the single return value of the call above
// could not carry.
MH_API uint16_t q7216_get_card_soft_version(uint16_t card_no, uint32_t* firmware_type, uint32_t* firmware_version) {
    return models::q7216_get_card_soft_version(card_no, firmware_type, firmware_version);
}
MH_API uint32_t q7216_get_lib_version(void) { return models::q7216_get_lib_version(); }
MH_API uint16_t q7216_get_client_ID(uint16_t card_no) { return models::q7216_get_client_ID(card_no); }
// The axis total is returned in 32 bits, while the liner total below uses 16; a caller should keep
// the matching width.
MH_API uint32_t q7216_get_total_axes(uint16_t card_no) { return models::q7216_get_total_axes(card_no); }
MH_API uint16_t q7216_get_total_liners(uint16_t card_no) { return models::q7216_get_total_liners(card_no); }
// The number is the signed return value itself, so there is no separate place for a status, unlike
// the setter below.
MH_API int32_t q7216_get_num(void) { return models::q7216_get_num(); }
MH_API uint16_t q7216_set_num(int32_t num) { return models::q7216_set_num(num); }
MH_API int32_t q7216_get_card_num(void) { return models::q7216_get_card_num(); }
MH_API uint16_t q7216_test_software(uint16_t card_no, uint16_t value0, uint16_t value1, uint16_t value2,
                                    uint16_t value3) {
    return models::q7216_test_software(card_no, value0, value1, value2, value3);
}
// This and the three calls after it answer through the return value and take just the card number.
MH_API uint16_t q7216_pwm_valid(uint16_t card_no) { return models::q7216_pwm_valid(card_no); }
MH_API uint16_t q7216_can_io_valid(uint16_t card_no) { return models::q7216_can_io_valid(card_no); }
MH_API uint16_t q7216_home_latch_valid(uint16_t card_no) { return models::q7216_home_latch_valid(card_no); }
MH_API uint16_t q7216_conti_liner_valid(uint16_t card_no) { return models::q7216_conti_liner_valid(card_no); }
