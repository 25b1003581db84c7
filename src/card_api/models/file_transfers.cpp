// Exports of the card back-ends of card_models/file_transfers.cpp: each forwards to its back-end.
#include "card_api/export_prelude.h"

// Hands configuration, firmware and slave-id requests to the like-named functions in models and
// returns their 16-bit results unchanged. No argument is tested on the way, so a null file name
// reaches the back-end as null.
MH_API uint16_t q7216_download_firmware(uint16_t card_no, const char* file_name) {
    return models::q7216_download_firmware(card_no, file_name);
}
MH_API uint16_t q7216_upload_configfile(uint16_t card_no, uint16_t port_type, const char* host_file) {
    return models::q7216_upload_configfile(card_no, port_type, host_file);
}
MH_API uint16_t q7216_download_configfile(uint16_t card_no, uint16_t port_type, const char* host_file) {
    return models::q7216_download_configfile(card_no, port_type, host_file);
}
// old_id is signed 32-bit but new_id is unsigned 16-bit: -1 survives as the old id, while as the
// new one it would arrive as 65535.
MH_API uint16_t q7216_modify_slaveid(uint16_t card_no, int32_t port_num, int32_t old_id, uint16_t new_id,
                                     const char* file_name) {
    return models::q7216_modify_slaveid(card_no, port_num, old_id, new_id, file_name);
}
