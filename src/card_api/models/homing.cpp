// Exports of the card back-ends of card_models/homing.cpp: each forwards to its back-end.
#include "card_api/export_prelude.h"

// Forwards homing configuration, the start of a home move and the reading of its result.
// Configuration and start are separate calls, and the start passes just the card and axis, so mode
// and direction are not part of it. The q7216 and q9623 forms take different last arguments, and
// the int16 forms exist beside unsigned ones for signed values.
MH_API uint16_t q7216_config_home_mode(uint16_t card_no, uint16_t axis, uint16_t home_dir, double vel_mode,
                                       uint16_t mode, int32_t ez_count) {
    return models::q7216_config_home_mode(card_no, axis, home_dir, vel_mode, mode, ez_count);
}
// ez_count is read back through a 16-bit pointer although the setter takes 32 bits. A count of
// 70000 can be passed in but does not fit the type that comes out.
MH_API uint16_t q7216_get_config_home_mode(uint16_t card_no, uint16_t axis, uint16_t* home_dir, double* vel_mode,
                                           uint16_t* mode, uint16_t* ez_count) {
    return models::q7216_get_config_home_mode(card_no, axis, home_dir, vel_mode, mode, ez_count);
}
MH_API uint16_t q9623_config_home_mode(uint16_t card_no, uint16_t axis, uint16_t home_dir, double vel_mode,
                                       uint16_t home_mode, uint16_t pos_source) {
    return models::q9623_config_home_mode(card_no, axis, home_dir, vel_mode, home_mode, pos_source);
}
// home_mode is the one argument whose type differs from the call above. A mode of -1 stays
// negative here, whereas the unsigned form would receive 65535.
MH_API uint16_t q9623_config_home_mode_int16(uint16_t card_no, uint16_t axis, uint16_t home_dir, double vel_mode,
                                             int16_t home_mode, uint16_t pos_source) {
    return models::q9623_config_home_mode_int16(card_no, axis, home_dir, vel_mode, home_mode, pos_source);
}
MH_API uint16_t q9623_get_config_home_mode(uint16_t card_no, uint16_t axis, uint16_t* home_dir, double* vel_mode,
                                           uint16_t* home_mode, uint16_t* pos_source) {
    return models::q9623_get_config_home_mode(card_no, axis, home_dir, vel_mode, home_mode, pos_source);
}
// All three integer outputs are signed here, including home_dir and pos_source, which the matching
// setter takes as unsigned.
MH_API uint16_t q9623_get_config_home_mode_int16(uint16_t card_no, uint16_t axis, int16_t* home_dir, double* vel_mode,
                                                 int16_t* home_mode, int16_t* pos_source) {
    return models::q9623_get_config_home_mode_int16(card_no, axis, home_dir, vel_mode, home_mode, pos_source);
}
MH_API uint16_t q7216_home_move(uint16_t card_no, uint16_t axis) { return models::q7216_home_move(card_no, axis); }
// The reading arrives through a signed pointer, separate from the returned value, so the two must
// not be confused.
MH_API uint16_t q7216_get_home_result(uint16_t card_no, uint16_t axis, int16_t* result) {
    return models::q7216_get_home_result(card_no, axis, result);
}
