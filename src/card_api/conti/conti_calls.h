// The bodies of the continuous-list exports that other exports use as well: each export is a
// one-line shell over its body, so no export calls another by its C name (the body keeps the
// export's log line).
#pragma once

#include <cstdint>

namespace mh::cardapi {

uint16_t conti_open_list(uint16_t CardNo, uint16_t Crd, uint16_t AxisNum, const uint16_t* AxisList);
uint16_t conti_start_list(uint16_t CardNo, uint16_t Crd);
uint16_t conti_close_list(uint16_t CardNo, uint16_t Crd);
// Sends the card's buffered pack records and writes the flush export's line.
uint16_t conti_pack_flush(uint16_t CardNo);
uint8_t conti_check_done(uint16_t CardNo, uint16_t Crd);
uint8_t conti_get_run_state(uint16_t CardNo, uint16_t Crd);
uint16_t conti_stop_list(uint16_t CardNo, uint16_t Crd, uint16_t stop_mode);
uint16_t conti_rectangle_move_unit(uint16_t CardNo, uint16_t Crd, uint16_t AxisNum, const uint16_t* AxisList,
                                   const double* Target_Pos, const double* Mark_Pos, int32_t Count, uint16_t rect_mode,
                                   uint16_t posi_mode, int32_t mark);

}  // namespace mh::cardapi
