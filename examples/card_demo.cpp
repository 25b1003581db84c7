// The card family's start-up, end to end: two simulated cards sit on the virtual PCI bus (one of
// the older command set switched to number 3, one of the newer set switched to number 1);
// kar_board_init finds them, identifies them and sorts them by the number on their switch.
#include <cstdio>

#include "card/personas.h"
#include "motionhost/card_models.h"
#include "motionhost/kar.h"

int main() {
    // The simulated cards answer the start-up's questions from their own firmware threads.
    mh::sim::SimPersonaCard older(mh::sim::older_set_persona(3));
    mh::sim::SimPersonaCard newer(mh::sim::newer_set_persona(1));

    const int16_t cards = kar_board_init();
    if (cards <= 0) {
        std::printf("kar_board_init: %d (no card started)\n", cards);
        return 1;
    }
    std::printf("kar_board_init: %d cards\n", cards);

    uint16_t count = 0;
    uint32_t types[16] = {};
    uint16_t numbers[16] = {};
    kar_get_CardInfList(&count, types, numbers);
    for (uint16_t i = 0; i < count; ++i) {
        const uint16_t card = numbers[i];
        int32_t axes = 0;
        uint32_t firmware_type = 0;
        uint32_t firmware = 0;
        kar_get_total_axes(card, &axes);
        kar_get_card_soft_version(card, &firmware_type, &firmware);
        std::printf("card %u: type 0x%X, %d axes, firmware 0x%08X\n", static_cast<unsigned>(card),
                    static_cast<unsigned>(types[i]), static_cast<int>(axes), static_cast<unsigned>(firmware));
    }

    std::printf("kar_board_close: %u\n", static_cast<unsigned>(kar_board_close()));
    return 0;
}
