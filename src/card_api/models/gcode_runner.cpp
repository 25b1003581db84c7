// Exports of the card back-ends of card_models/gcode_runner.cpp: each forwards to its back-end.
#include "card_api/export_prelude.h"

MH_API uint16_t q7216_nc_program(uint16_t card_no, const char* path) { return models::q7216_nc_program(card_no, path); }
