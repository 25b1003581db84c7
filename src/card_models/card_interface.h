// The start-up, close, reset and identity work behind the card interface's exports of these
// calls (kar_board_init, kar_get_card_ID, fex_board_init, ...). The exports live in the card
// front end (card_api/services, card_api/fieldbus); each forwards to the function here, with the
// same arguments and result.
#pragma once

#include <cstdint>

namespace mh::models {

// ---- start-up and close ----
int16_t board_init();
int16_t board_init_onecard(uint16_t card_no);
int16_t board_init_eth(uint16_t card_no, const char* ip_address);
uint16_t board_close();
uint16_t board_close_onecard(uint16_t card_no);
uint16_t board_reset_all();
uint16_t board_reset_onecard(uint16_t card_no);
uint16_t cool_reset_logged(uint16_t card_no);
uint16_t original_reset_logged(uint16_t card_no);

// ---- card list and identity ----
uint16_t card_inf_list(uint16_t* count, uint32_t* types, uint16_t* numbers);
uint16_t card_id_list(uint16_t* numbers);
uint16_t card_switch_id(uint16_t card_no, int32_t* switch_number);
uint16_t card_hardware_version(uint16_t card_no, int32_t* hardware_id);
uint16_t card_soft_version(uint16_t card_no, uint32_t* firmware_type, uint32_t* firmware_version);
uint16_t lib_version(int32_t* version);
uint16_t card_axis_total(uint16_t card_no, int32_t* axes);
uint16_t card_crd_total(uint16_t card_no, int32_t* count);
uint16_t platform_version(uint16_t card_no, uint32_t* platform);
uint16_t card_connect_type(uint16_t card_no, uint16_t* connect_type);
uint16_t set_eth_init_para(uint16_t count, const char* const* texts);
uint16_t get_eth_init_para(uint16_t* count, char* const* texts);
uint16_t firmware_version_at_least(uint16_t card_no, const uint32_t required[3]);

// ---- the fieldbus start of a card ----
uint16_t bus_total_axes(uint16_t card_no, uint32_t* count);
void bus_board_init(uint16_t card_no);

}  // namespace mh::models
