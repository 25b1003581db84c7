// Exports of the card back-ends of card_models/vector_profiles.cpp: each forwards to its back-end.
#include "card_api/export_prelude.h"

// Sets and reads speed profiles and smoothing for a coordinate system instead of a single axis,
// which is why crd stands where the axis calls have axis. Of the setters here, only
// q7216_set_vector_profile_unit and q7216_set_smoothtime_multicoor have a getter beside them.
MH_API uint16_t q7216_set_vector_profile_unit(uint16_t card_no, uint16_t crd, double min_vel, double max_vel,
                                              double tacc, double tdec, double stop_vel) {
    return models::q7216_set_vector_profile_unit(card_no, crd, min_vel, max_vel, tacc, tdec, stop_vel);
}
MH_API uint16_t q9623_set_vector_profile_unit(uint16_t card_no, uint16_t crd, double min_vel, double max_vel,
                                              double tacc, double tdec, double stop_vel) {
    return models::q9623_set_vector_profile_unit(card_no, crd, min_vel, max_vel, tacc, tdec, stop_vel);
}
// Argument types equal those of q9623_set_vector_profile_unit, with acc and dec in place of tacc
// and tdec, so the name must match the kind of values passed.
MH_API uint16_t q9623_set_vector_profile_unit_acc(uint16_t card_no, uint16_t crd, double min_vel, double max_vel,
                                                  double acc, double dec, double stop_vel) {
    return models::q9623_set_vector_profile_unit_acc(card_no, crd, min_vel, max_vel, acc, dec, stop_vel);
}
MH_API uint16_t q7158_set_vector_profile_unit(uint16_t card_no, uint16_t crd, double min_vel, double max_vel,
                                              double tacc, double tdec, double stop_vel) {
    return models::q7158_set_vector_profile_unit(card_no, crd, min_vel, max_vel, tacc, tdec, stop_vel);
}
MH_API uint16_t q7216_get_vector_profile_unit(uint16_t card_no, uint16_t crd, double* min_vel, double* max_vel,
                                              double* tacc, double* tdec, double* stop_vel) {
    return models::q7216_get_vector_profile_unit(card_no, crd, min_vel, max_vel, tacc, tdec, stop_vel);
}
// Unlike q9623_set_smoothtime_multicoor, this one needs s_mode before the time. The getter below
// returns just the time, so s_mode cannot be read back through it.
MH_API uint16_t q7216_set_smoothtime_multicoor(uint16_t card_no, uint16_t crd, uint16_t s_mode, int32_t time_ms) {
    return models::q7216_set_smoothtime_multicoor(card_no, crd, s_mode, time_ms);
}
MH_API uint16_t q7216_get_smoothtime_multicoor(uint16_t card_no, uint16_t crd, uint32_t* time_ms) {
    return models::q7216_get_smoothtime_multicoor(card_no, crd, time_ms);
}
MH_API uint16_t q7216_set_vector_profile_multicoor(uint16_t card_no, uint16_t crd, double min_vel, double max_vel,
                                                   double tacc, double tdec, double stop_vel) {
    return models::q7216_set_vector_profile_multicoor(card_no, crd, min_vel, max_vel, tacc, tdec, stop_vel);
}
// The third argument is still forwarded despite its name. It fills the slot where the other
// setters have min_vel, so leaving it out would move max_vel and acc one place forward.
MH_API uint16_t q7216_set_vector_profile_multicoor_acc(uint16_t card_no, uint16_t crd, double unused, double max_vel,
                                                       double acc) {
    return models::q7216_set_vector_profile_multicoor_acc(card_no, crd, unused, max_vel, acc);
}
