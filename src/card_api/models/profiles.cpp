// Exports of the card back-ends of card_models/profiles.cpp: each forwards to its back-end.
#include "card_api/export_prelude.h"

// Carries speed-profile and smoothing settings between callers and the models namespace, returning
// the uint16_t result of the called function untouched. Setters take values and getters take
// pointers in the same order, so a profile can be written and read back field by field;
// q7158_set_s_profile is the one setter here with no matching getter. The models:: prefix matters,
// because the bare name would find the export itself and recurse. No value is checked, scaled or
// stored on the way through.
MH_API uint16_t q7216_set_profile(uint16_t card_no, uint16_t axis, double min_vel, double max_vel, double tacc,
                                  double tdec, double stop_vel) {
    return models::q7216_set_profile(card_no, axis, min_vel, max_vel, tacc, tdec, stop_vel);
}
MH_API uint16_t q7216_set_profile_unit(uint16_t card_no, uint16_t axis, double min_vel, double max_vel, double tacc,
                                       double tdec, double stop_vel) {
    return models::q7216_set_profile_unit(card_no, axis, min_vel, max_vel, tacc, tdec, stop_vel);
}
// Two more doubles, ajerk and djerk, come before stop_vel here, which makes stop_vel the ninth
// argument instead of the seventh. Keep that order in step with q7216_get_profile_extern.
MH_API uint16_t q7216_set_profile_extern(uint16_t card_no, uint16_t axis, double min_vel, double max_vel, double acc,
                                         double dec, double ajerk, double djerk, double stop_vel) {
    return models::q7216_set_profile_extern(card_no, axis, min_vel, max_vel, acc, dec, ajerk, djerk, stop_vel);
}
// Has exactly the same argument types as q7216_set_profile, but passes acc and dec where that one
// passes tacc and tdec. A call to the wrong one of the two therefore compiles without complaint.
MH_API uint16_t q7216_set_profile_acc(uint16_t card_no, uint16_t axis, double min_vel, double max_vel, double acc,
                                      double dec, double stop_vel) {
    return models::q7216_set_profile_acc(card_no, axis, min_vel, max_vel, acc, dec, stop_vel);
}
MH_API uint16_t q7339_set_profile_acc(uint16_t card_no, uint16_t axis, double min_vel, double max_vel, double acc,
                                      double dec, double stop_vel) {
    return models::q7339_set_profile_acc(card_no, axis, min_vel, max_vel, acc, dec, stop_vel);
}
MH_API uint16_t q9623_set_profile_unit(uint16_t card_no, uint16_t axis, double min_vel, double max_vel, double tacc,
                                       double tdec, double stop_vel) {
    return models::q9623_set_profile_unit(card_no, axis, min_vel, max_vel, tacc, tdec, stop_vel);
}
// Shares its signature with q9623_set_profile_unit, so only the name selects which back-end
// function runs. Read the values back with q9623_get_profile_new, the getter of the same family.
MH_API uint16_t q9623_set_profile_new(uint16_t card_no, uint16_t axis, double min_vel, double max_vel, double tacc,
                                      double tdec, double stop_vel) {
    return models::q9623_set_profile_new(card_no, axis, min_vel, max_vel, tacc, tdec, stop_vel);
}
MH_API uint16_t q9623_set_profile_unit_acc(uint16_t card_no, uint16_t axis, double min_vel, double max_vel, double acc,
                                           double dec, double stop_vel) {
    return models::q9623_set_profile_unit_acc(card_no, axis, min_vel, max_vel, acc, dec, stop_vel);
}
// Results come back through five caller-owned doubles, while the return value stays free for the
// back-end's own code. The pointers go on as received, so how a null one is treated is decided in
// the back-end.
MH_API uint16_t q7216_get_profile(uint16_t card_no, uint16_t axis, double* min_vel, double* max_vel, double* tacc,
                                  double* tdec, double* stop_vel) {
    return models::q7216_get_profile(card_no, axis, min_vel, max_vel, tacc, tdec, stop_vel);
}
MH_API uint16_t q7216_get_profile_unit(uint16_t card_no, uint16_t axis, double* min_vel, double* max_vel, double* tacc,
                                       double* tdec, double* stop_vel) {
    return models::q7216_get_profile_unit(card_no, axis, min_vel, max_vel, tacc, tdec, stop_vel);
}
// Needs seven output doubles, two more than the other profile getters, with stop_vel last.
MH_API uint16_t q7216_get_profile_extern(uint16_t card_no, uint16_t axis, double* min_vel, double* max_vel, double* acc,
                                         double* dec, double* ajerk, double* djerk, double* stop_vel) {
    return models::q7216_get_profile_extern(card_no, axis, min_vel, max_vel, acc, dec, ajerk, djerk, stop_vel);
}
MH_API uint16_t q7216_get_profile_acc(uint16_t card_no, uint16_t axis, double* min_vel, double* max_vel, double* acc,
                                      double* dec, double* stop_vel) {
    return models::q7216_get_profile_acc(card_no, axis, min_vel, max_vel, acc, dec, stop_vel);
}
MH_API uint16_t q7339_get_profile_acc(uint16_t card_no, uint16_t axis, double* min_vel, double* max_vel, double* acc,
                                      double* dec, double* stop_vel) {
    return models::q7339_get_profile_acc(card_no, axis, min_vel, max_vel, acc, dec, stop_vel);
}
MH_API uint16_t q9623_get_profile_unit(uint16_t card_no, uint16_t axis, double* min_vel, double* max_vel, double* tacc,
                                       double* tdec, double* stop_vel) {
    return models::q9623_get_profile_unit(card_no, axis, min_vel, max_vel, tacc, tdec, stop_vel);
}
MH_API uint16_t q9623_get_profile_new(uint16_t card_no, uint16_t axis, double* min_vel, double* max_vel, double* tacc,
                                      double* tdec, double* stop_vel) {
    return models::q9623_get_profile_new(card_no, axis, min_vel, max_vel, tacc, tdec, stop_vel);
}
MH_API uint16_t q9623_get_profile_unit_acc(uint16_t card_no, uint16_t axis, double* min_vel, double* max_vel,
                                           double* acc, double* dec, double* stop_vel) {
    return models::q9623_get_profile_unit_acc(card_no, axis, min_vel, max_vel, acc, dec, stop_vel);
}
// The smoothing time is a separate setting with its own call, since the profile setters have no
// argument for it.
MH_API uint16_t q7216_set_smoothtime(uint16_t card_no, uint16_t axis, uint32_t time_ms) {
    return models::q7216_set_smoothtime(card_no, axis, time_ms);
}
MH_API uint16_t q7216_get_smoothtime(uint16_t card_no, uint16_t axis, uint32_t* time_ms) {
    return models::q7216_get_smoothtime(card_no, axis, time_ms);
}
MH_API uint16_t q9623_set_s_profile(uint16_t card_no, uint16_t axis, uint16_t s_mode, double s_para) {
    return models::q9623_set_s_profile(card_no, axis, s_mode, s_para);
}
// Here s_mode is an input passed by value, not a result: the caller names the mode and only s_para
// comes back through a pointer.
MH_API uint16_t q9623_get_s_profile(uint16_t card_no, uint16_t axis, uint16_t s_mode, double* s_para) {
    return models::q9623_get_s_profile(card_no, axis, s_mode, s_para);
}
MH_API uint16_t q7158_set_s_profile(uint16_t card_no, uint16_t axis, uint16_t s_mode, double s_para) {
    return models::q7158_set_s_profile(card_no, axis, s_mode, s_para);
}
// Addresses a crd number instead of an axis, yet both are uint16_t, so the compiler cannot tell
// one from the other. The time is signed here but unsigned in the getter, so one variable cannot
// serve both calls without a conversion.
MH_API uint16_t q9623_set_smoothtime_multicoor(uint16_t card_no, uint16_t crd, int32_t time_ms) {
    return models::q9623_set_smoothtime_multicoor(card_no, crd, time_ms);
}
MH_API uint16_t q9623_get_smoothtime_multicoor(uint16_t card_no, uint16_t crd, uint32_t* time_ms) {
    return models::q9623_get_smoothtime_multicoor(card_no, crd, time_ms);
}
