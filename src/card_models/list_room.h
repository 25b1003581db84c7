// The wait for free room in a continuous list that the host fills segment by segment (list
// segments with a host-fitted ramp, host-built helices, program runners). It polls the room
// query and has no time-out, as a paused list may resume; it ends when room is free or nothing
// more can come.
#pragma once

#include <cstdint>

#include "card_models/host_threads.h"

namespace mh::card {
struct CardContext;
}

namespace mh::models {

inline constexpr uint16_t kStatusStopRequested = 0xFFFF;

struct RoomWait {
    uint32_t poll_ms = 1;
    // Also give up when the card's helix stop request is set.
    bool watch_helix_stop = false;
    // Free entries the caller needs.
    uint32_t room_needed = 1;
};

// The run state of a list that has stopped.
inline constexpr uint8_t kRunStateStopped = 4;

// Waits until list `wire_crd` (the number the card's room and run-state commands take) has room
// for one segment: 0 then; 0xFFFF on the token's stop request (or the helix stop request when
// watched); the status of a failed room or run-state query (9 once the card is closed); 51 when
// the list has no room and has stopped (run state 4).
uint16_t wait_list_room(uint16_t card_no, uint16_t wire_crd, const StopToken& token, RoomWait how = {});
// The same on a card already looked up.
uint16_t wait_list_room(card::CardContext* c, uint16_t wire_crd, const StopToken& token, RoomWait how = {});

}  // namespace mh::models
