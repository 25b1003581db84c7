// The card family end to end: two simulated cards sit on the virtual PCI bus (one of the older
// command set switched to number 3, one whose hardware id marks the newer set switched to number 0); kar_board_init
// finds them, identifies them and sorts them by the number on their switch. Then axis 0 of
// card 0 moves 12.5 units with the card call log switched on, so each call's log line shows.
#include <cstdio>
#include <string>
#include <string_view>

#include "card/axis_model.h"
#include "card/personas.h"
#include "motionhost/card_models.h"
#include "motionhost/kar.h"
#include "platform/clock.h"
#include "platform/debug_output.h"

namespace {

// Moves axis 0 of card 0 and waits until it is done; the call log goes to the screen meanwhile.
void move_card0_axis0() {
    // The log lines also go to the debugger output, which the demo echoes.
    mh::platform::set_debug_output_capture(
        [](std::string_view line) { std::printf("  log: %.*s", static_cast<int>(line.size()), line.data()); });
    uint16_t old_mode = 0;
    char old_path[288] = {};
    kar_get_debug_mode(&old_mode, old_path);
    kar_set_debug_mode(1, "card_demo_log.txt");

    const uint16_t status = kar_pmove_unit(0, 0, 12.5, 0);
    std::printf("kar_pmove_unit(card 0, axis 0, 12.5 units, relative): %u\n", static_cast<unsigned>(status));
    // Wait for the move to finish (at most 2 s): first until the card reports the axis moving
    // (its done word follows the command within a few milliseconds), then until it is done.
    const uint32_t start = mh::platform::tick_count();
    while (status == 0 && kar_check_done(0, 0) != 0 && mh::platform::ticks_since(start) < 50) mh::platform::sleep_ms(1);
    while (status == 0 && kar_check_done(0, 0) == 0 && mh::platform::ticks_since(start) < 2000)
        mh::platform::sleep_ms(1);
    double position = 0.0;
    kar_get_position_unit(0, 0, &position);
    std::printf("card 0 axis 0 done at %.3f units\n", position);

    kar_set_debug_mode(old_mode, old_path);
    mh::platform::set_debug_output_capture({});
}

}  // namespace

int main() {
    // The simulated cards answer the start-up's questions from their own firmware threads.
    // The moving axes of the newer card outlive the card whose firmware thread answers for them.
    mh::sim::AxisModelConfig axis_config;
    axis_config.width = mh::sim::AxisWidth::kThousandths64;
    axis_config.axis_count = 8;
    axis_config.move_time_ms = 200;
    axis_config.done_style = mh::sim::DoneWordStyle::kWord5A5A;
    axis_config.bar2_map = mh::sim::Bar2AxisMap::kNewerLayout;
    axis_config.status_block = true;  // the card mirrors its axes into the status block of its 4 MB window
    mh::sim::AxisModel axes(axis_config);
    mh::sim::SimPersonaCard older(mh::sim::older_set_persona(3));
    mh::sim::SimPersonaCard newer(mh::sim::hardware_9647_persona(0));
    axes.use_params(&newer.model().params());
    axes.attach(newer.pci());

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

    move_card0_axis0();

    std::printf("kar_board_close: %u\n", static_cast<unsigned>(kar_board_close()));
    return 0;
}
