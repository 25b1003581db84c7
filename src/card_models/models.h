// The card back-ends in the namespace of card_models. Each back-end is an export of
// motionhost/card_models.h: a C function, defined in src/card_models with MH_API on its
// definition. The public header is read here a second time inside mh::models; a C-linkage
// function declared in a namespace is the same function as its global declaration (one name in
// the library), so card_api and card_models call a back-end as models::q7216_x, and that call is
// the export itself (bound inside the library). Only the header lists the back-ends.
#pragma once

#include <cstdint>

#include "card_models/in_position.h"
#include "motionhost/card_models.h"

namespace mh::models {

#undef MOTIONHOST_CARD_MODELS_H
#include "motionhost/card_models.h"

// q7216_check_done with the status of its query: *done is 1 idle, 0 moving, written only when
// the query succeeded; a card number above 15 or an axis the card does not have gives 0 and
// status 0, as the flag export does.
uint16_t read_check_done(uint16_t card_no, uint16_t axis, uint8_t* done);
// q7216_axis_io_status_select with the status of its reads: the word is written only when every
// read it is built from succeeded (9 for a bad card; an axis the card does not have gives the
// word 0 and status 0, as the word export does).
uint16_t read_axis_io_status_select(uint16_t card_no, uint16_t axis, uint32_t* word);
// q7216_set_safety_param, telling whether its writes were sent (false: the card number or the
// mode was refused, nothing sent).
uint16_t write_safety_param(uint16_t card_no, uint16_t axis, uint16_t mode, int32_t value, bool* sent);

// The internal forms of the back-ends whose exports take narrower integers: card_api's exports
// hand them their own (wider) numbers, which the field writers check.
uint16_t arc_move_multicoor_extern(uint16_t card_no, uint16_t crd, uint16_t count, const uint16_t* axis_list,
                                   const double* end, const double* centre, uint16_t arc_dir, double radius,
                                   int32_t arc_type, uint16_t posi_mode, int32_t turns, uint8_t helix,
                                   uint8_t decimals);
uint16_t conti_arc_move_multicoor_extern(uint16_t card_no, uint16_t crd, uint16_t count, const uint16_t* axis_list,
                                         const double* end, const double* centre, uint16_t arc_dir, int32_t radius,
                                         int32_t arc_type, uint16_t posi_mode, int32_t turns, uint8_t helix,
                                         int32_t mark, uint8_t decimals);
uint16_t read_trace_data(uint16_t card_no, uint16_t a, uint16_t b, int32_t* count, double* first, double* second,
                         int32_t* extra);
uint16_t send_nmt_command(uint16_t card_no, uint16_t first, uint16_t second, uint16_t third);
uint16_t set_camerablow_config(uint16_t card_no, uint16_t p1, int32_t p2, uint16_t p3, int32_t p4, uint16_t p5,
                               int32_t p6);
uint16_t set_manager_para(uint16_t card_no, uint16_t index, int32_t value, uint16_t value2);
uint16_t set_master_para(uint16_t card_no, uint16_t port, uint16_t para1, uint16_t word, uint16_t para2);
// The home mode settings of q7216_get_config_home_mode, reading only the outputs given (card_api's
// readers that want the mode alone ask nothing else of the card).
uint16_t config_home_mode(uint16_t card_no, uint16_t axis, uint16_t* home_dir, double* vel_mode, uint16_t* mode,
                          uint16_t* ez_count);

}  // namespace mh::models
