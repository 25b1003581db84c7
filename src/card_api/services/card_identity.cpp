// The card list, identity and version calls and the stored Ethernet start-up texts: the exported
// entry points. The work is the card models' (card_models/card_interface.h).
#include "card_api/export_prelude.h"
#include "card_models/card_interface.h"

// Each export hands its arguments unchanged to one function in mh::models and returns that
// function's result as it is. No state is kept at this level, and card numbers and pointers are
// passed on as given, so a change to checks, locking or logging belongs in the models layer.
uint16_t kar_get_CardInfList(uint16_t* count, uint32_t* types, uint16_t* numbers) {
    return mh::models::card_inf_list(count, types, numbers);
}

uint16_t kar_get_CardIdList(uint16_t* numbers) { return mh::models::card_id_list(numbers); }

uint16_t kar_get_card_ID(uint16_t card_no, int32_t* switch_number) {
    return mh::models::card_switch_id(card_no, switch_number);
}

uint16_t kar_get_card_version(uint16_t card_no, int32_t* hardware_id) {
    return mh::models::card_hardware_version(card_no, hardware_id);
}

uint16_t kar_get_card_soft_version(uint16_t card_no, uint32_t* firmware_type, uint32_t* firmware_version) {
    return mh::models::card_soft_version(card_no, firmware_type, firmware_version);
}

uint16_t kar_get_card_lib_version(int32_t* version) { return mh::models::lib_version(version); }

uint16_t kar_get_total_axes(uint16_t card_no, int32_t* axes) { return mh::models::card_axis_total(card_no, axes); }

uint16_t kar_get_total_liners(uint16_t card_no, int32_t* count) { return mh::models::card_crd_total(card_no, count); }

uint16_t kar_read_platform_version(uint16_t card_no, uint32_t* platform) {
    return mh::models::platform_version(card_no, platform);
}

uint16_t kar_get_connect_type(uint16_t card_no, uint16_t* connect_type) {
    return mh::models::card_connect_type(card_no, connect_type);
}

// No card number is taken, so the texts are not set for one particular card.
uint16_t kar_set_eth_init_para(uint16_t count, const char* const* texts) {
    return mh::models::set_eth_init_para(count, texts);
}

// The pointer array is const but the characters are not: the texts are written into buffers the
// caller supplies, and the pointers themselves stay as they were.
uint16_t kar_get_eth_init_para(uint16_t* count, char* const* texts) {
    return mh::models::get_eth_init_para(count, texts);
}

// The [3] is not enforced, since the parameter is a plain pointer in C++; the caller must supply
// three words.
uint16_t QXKARCheckFirewaveVersion(uint16_t card_no, const uint32_t required[3]) {
    return mh::models::firmware_version_at_least(card_no, required);
}
