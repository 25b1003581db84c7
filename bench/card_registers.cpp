// What the register fast path saves: an axis position read straight from the register window
// beside the same value asked by mailbox command, on a simulated card brought up by the start-up.
#include <benchmark/benchmark.h>

#include <memory>

#include "card/personas.h"
#include "card_access/card_context.h"
#include "card_commands/card_senders.h"
#include "motionhost/card_models.h"
#include "motionhost/kar.h"

namespace {

struct StartedCard {
    std::unique_ptr<mh::sim::SimPersonaCard> sim;
    bool started = false;

    StartedCard() : sim(std::make_unique<mh::sim::SimPersonaCard>(mh::sim::hardware_9647_persona(0))) {
        sim->firmware().script(11, mh::sim::CardAnswer{0, {0x10, 0x27, 0, 0}});  // a position by command
        started = kar_board_init() == 1;
    }
    ~StartedCard() { kar_board_close(); }
};

void BM_PositionFromRegister(benchmark::State& state) {
    StartedCard card;
    if (!card.started) {
        state.SkipWithError("card did not start");
        return;
    }
    card.sim->pci().set_mailbox_word(0x3F8200 + 64, 10000);
    for (auto _ : state) benchmark::DoNotOptimize(q9647_get_position_bar2(0, 1));
    state.SetItemsProcessed(state.iterations());
}

void BM_PositionByMailbox(benchmark::State& state) {
    StartedCard card;
    if (!card.started) {
        state.SkipWithError("card did not start");
        return;
    }
    mh::card::CardContext* ctx = &mh::card::g_aCardMain[0];
    for (auto _ : state) {
        int32_t position = 0;
        if (mh::card::card_query_id_u8_u32(ctx, 11, 1, reinterpret_cast<uint32_t*>(&position)) != 0) {
            state.SkipWithError("exchange failed");
            break;
        }
        benchmark::DoNotOptimize(position);
        if ((state.iterations() & 0xFFF) == 0) card.sim->firmware().clear_requests();
    }
    state.SetItemsProcessed(state.iterations());
}

BENCHMARK(BM_PositionFromRegister)->UseRealTime();
BENCHMARK(BM_PositionByMailbox)->UseRealTime();

}  // namespace
