/* motionhost: card fieldbus interface (fex_*). Card numbers are 0..15; above 15 gives 9. */
#ifndef MOTIONHOST_FEX_H
#define MOTIONHOST_FEX_H

#include "motionhost/export.h"

/* Re-reads the axis data of a card of the newer command set once its fieldbus is up (axis count
 * with the bus axes, pulse equivalents, profile, latch and vector caches). Other cards are left
 * as they are. */
MH_API void fex_board_init(uint16_t card_no);
/* The number of bus axes (command 1000); the value is written only on success. */
MH_API uint16_t fex_get_total_axes(uint16_t card_no, uint32_t* count);

#endif
