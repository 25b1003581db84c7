// The host's in-position check: polls the position (or the encoder through the axis's factor)
// for a time window and compares it with the target within the axis's error band. The check
// reads the target, position and encoder through the readers its caller hands it: the card
// interface's own readers, so a check takes the fast reads and the routes of each card as the
// reader calls do.
#pragma once

#include <cstdint>

namespace mh::models {

// The millisecond clock of the checks; tests may replace it.
using CheckClock = uint32_t (*)();
extern CheckClock g_checkDonePosClock;

// The readers of the pulse check: integer pulses by card and axis.
struct PulseCheckReaders {
    int32_t (*target)(uint16_t card_no, uint16_t axis);
    int32_t (*position)(uint16_t card_no, uint16_t axis);
    int32_t (*encoder)(uint16_t card_no, uint16_t axis);
};

// The readers of the unit check: user units into the output, a status returned.
struct UnitCheckReaders {
    uint16_t (*target)(uint16_t card_no, uint16_t axis, double* value);
    uint16_t (*position)(uint16_t card_no, uint16_t axis, double* value);
    uint16_t (*encoder)(uint16_t card_no, uint16_t axis, double* value);
};

// The in-position checks: they poll through the readers the card interface hands them; the
// exports of the same names (card_api/motion/in_position.cpp) hand in the interface's readers.
uint16_t q7216_check_done_pos(uint16_t card_no, uint16_t axis, uint16_t mode, const PulseCheckReaders& readers);
uint16_t q9623_check_done_pos(uint16_t card_no, uint16_t axis, uint16_t mode, const UnitCheckReaders& readers);
uint16_t q9623_check_done_pos_ex(uint16_t card_no, uint16_t axis, uint16_t mode, uint32_t timeout_ms,
                                 const UnitCheckReaders& readers);
uint16_t q7216_check_success_pulse(uint16_t card_no, uint16_t axis, const PulseCheckReaders& readers);
uint16_t q7216_check_success_encoder(uint16_t card_no, uint16_t axis, const PulseCheckReaders& readers);
uint16_t q9623_check_success_pulse(uint16_t card_no, uint16_t axis, const UnitCheckReaders& readers);
uint16_t q9623_check_success_encoder(uint16_t card_no, uint16_t axis, const UnitCheckReaders& readers);
uint16_t q9623_check_success_pulse_ex(uint16_t card_no, uint16_t axis, uint32_t timeout_ms,
                                      const UnitCheckReaders& readers);
uint16_t q9623_check_success_encoder_ex(uint16_t card_no, uint16_t axis, uint32_t timeout_ms,
                                        const UnitCheckReaders& readers);

}  // namespace mh::models
