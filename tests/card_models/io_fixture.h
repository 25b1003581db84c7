// A started persona card for the IO tests, with the requests it took by command id.
#pragma once

#include <vector>

#include "card_models/startup_fixture.h"

namespace mh::test {

class PersonaIoTest : public StartupTest {
protected:
    // Plugs the persona, starts the card family (card 0) and forgets the start-up's requests.
    sim::SimPersonaCard& start_persona(sim::Persona persona) {
        sim::SimPersonaCard& c = plug(std::move(persona));
        EXPECT_EQ(kar_board_init(), 1);
        c.firmware().clear_requests();
        return c;
    }
    sim::SimPersonaCard& start_set(bool newer) {
        return start_persona(newer ? sim::newer_set_persona(0) : sim::older_set_persona(0));
    }
    static std::vector<sim::CardRequestRecord> sent(sim::SimPersonaCard& c, uint16_t id) {
        std::vector<sim::CardRequestRecord> out;
        for (auto& r : c.firmware().requests())
            if (r.command == id) out.push_back(r);
        return out;
    }
    // The bytes of the last request with this id (empty when there was none).
    static std::vector<uint8_t> last(sim::SimPersonaCard& c, uint16_t id) {
        const auto all = sent(c, id);
        return all.empty() ? std::vector<uint8_t>{} : all.back().bytes;
    }
    // The next n requests with this id are answered `status` (queued answers come before the
    // models' handlers).
    static void fail(sim::SimPersonaCard& c, uint16_t id, int32_t status, int n = 1) {
        for (int i = 0; i < n; ++i) c.firmware().script_once(id, sim::CardAnswer{status, {}});
    }
};

}  // namespace mh::test
