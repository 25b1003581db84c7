// The bodies of the axis signal and counter exports that other parts of the card interface use
// as well (the axis parameter file loader among them): each export is a one-line shell over its
// body, so no export calls another by its C name (the body keeps the export's log line). The
// axis IO map is in io_map.h.
#pragma once

#include <cstdint>

namespace mh::cardapi {

uint16_t set_pulse_outmode(uint16_t CardNo, uint16_t axis, uint16_t outmode);
uint16_t set_counter_inmode(uint16_t CardNo, uint16_t axis, uint16_t mode);
uint16_t set_inp_mode(uint16_t CardNo, uint16_t axis, uint16_t enable, uint16_t inp_logic);
uint16_t set_alm_mode(uint16_t CardNo, uint16_t axis, uint16_t enable, uint16_t alm_logic, uint16_t alm_action);
uint16_t set_ez_mode(uint16_t CardNo, uint16_t axis, uint16_t ez_logic, uint16_t ez_mode, double filter);
uint16_t set_el_mode(uint16_t CardNo, uint16_t axis, uint16_t enable, uint16_t el_logic, uint16_t el_mode);
uint16_t set_emg_mode(uint16_t CardNo, uint16_t axis, uint16_t enable, uint16_t emg_logic);
uint16_t set_io_dstp_mode(uint16_t CardNo, uint16_t axis, uint16_t enable, uint16_t logic);
uint16_t set_encoder_dir(uint16_t CardNo, uint16_t axis, uint16_t dir);
uint16_t set_dec_stop_time(uint16_t CardNo, uint16_t axis, double time);

}  // namespace mh::cardapi
