// The host's wait for list room.
#include "card_models/list_room.h"

#include "card_access/card_context.h"
#include "card_commands/interp_older.h"
#include "card_models/axis_common.h"
#include "card_models/crd_common.h"

namespace mh::models {
namespace {

// The helix flag counts only when the caller asked to watch it, and only the value 1 is a request.
bool stop_wanted(const card::CardContext& c, const StopToken& token, const RoomWait& how) {
    return token.stop_requested() || (how.watch_helix_stop && card::shared_byte(c.m_byHelixStop) == 1);
}

}  // namespace

uint16_t wait_list_room(uint16_t card_no, uint16_t wire_crd, const StopToken& token, RoomWait how) {
    card::CardContext* c = card_of(card_no);
    if (c == nullptr) return kStatusNotOpen;
    return wait_list_room(c, wire_crd, token, how);
}

uint16_t wait_list_room(card::CardContext* c, uint16_t wire_crd, const StopToken& token, RoomWait how) {
    for (;;) {
        // Tested ahead of the room query on each round, so a pending stop wins even when the list
        // has room.
        if (stop_wanted(*c, token, how)) return kStatusStopRequested;
        uint32_t room = 0;
        if (const uint16_t s = cardcmd::Conti_QueryRemainSpace(c, wire_crd, &room); s != kStatusOk) return s;
        // Room is judged before the run state, so a stopped list that still has enough room gives
        // kStatusOk.
        if (room >= how.room_needed) return kStatusOk;
        uint8_t state = 0;
        if (const uint16_t s = cardcmd::Conti_QueryRunState(c, wire_crd, &state); s != kStatusOk) return s;
        // A stop request that stopped the list as well is reported as the stop.
        if (state == kRunStateStopped) return stop_wanted(*c, token, how) ? kStatusStopRequested : kStatusListStopped;
        // Sleeps in 1 ms steps so a token stop need not wait out the interval. The helix flag is
        // not looked at here: with poll_ms 50 it is seen after the fiftieth step. A poll_ms of 0
        // queries again without pause.
        for (uint32_t ms = 0; ms < how.poll_ms; ++ms)
            if (!token.sleep_ms(1)) return kStatusStopRequested;
    }
}

}  // namespace mh::models
