// The card family's diagnostic settings: the call log's mode and file, and the call-timing
// table. The work is done in the card access layer; these are the exported entry points.
#include "card_access/call_timing.h"
#include "card_access/debug_log.h"
#include "card_api/export_prelude.h"

uint16_t kar_set_debug_mode(uint16_t mode, const char* file_name) { return mh::card::set_debug_mode(mode, file_name); }

uint16_t kar_get_debug_mode(uint16_t* mode, char* file_name) { return mh::card::get_debug_mode(mode, file_name); }

int32_t kar_printall_time(void) { return mh::card::timing_print_all(); }

uint16_t kar_clear_time(void) {
    mh::card::timing_clear();
    return kOk;
}
