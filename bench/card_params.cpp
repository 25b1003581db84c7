// A parameter read through the parameter layer (request writer, zeroed reply, bounds-checked
// reader) beside a raw exchange of the same 10-byte request, against the simulated card.
#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>

#include "card/param_store.h"
#include "card/pci_card.h"
#include "card_access/card_device.h"
#include "card_access/card_mailbox.h"
#include "card_access/packet_codec.h"
#include "card_commands/card_params.h"

namespace {

using namespace mh::card;

struct Bench {
    mh::sim::ParamStore store;  // outlives the card's firmware thread
    std::unique_ptr<mh::sim::SimPciCard> card;
    CardContext* ctx = nullptr;

    Bench() {
        static CardContext context;  // card records never live on the stack
        std::memset(&context, 0, sizeof context);
        card = std::make_unique<mh::sim::SimPciCard>();
        store.attach(card->firmware());
        store.set(106, 0, 0x3F800000);
        uint32_t size = 0;
        if (card_dev_open(0, card->config().vendor, card->config().device, &context.m_pDevice, &size) == 1) {
            context.m_dwWindowSize = size;
            context.m_info[0] = kInfoKindLegacy;
            ctx = &context;
        }
    }
    ~Bench() {
        if (ctx) card_dev_close(ctx->m_pDevice);
        card.reset();
    }
    void trim(const benchmark::State& state) {
        // The recorder would grow without bound over millions of exchanges.
        if ((state.iterations() & 0xFFF) == 0) card->firmware().clear_requests();
    }
};

void BM_ParamGetThroughTheLayer(benchmark::State& state) {
    Bench b;
    if (!b.ctx) {
        state.SkipWithError("card did not open");
        return;
    }
    for (auto _ : state) {
        benchmark::DoNotOptimize(MSetting_GetParamF32(b.ctx, 106, 0));
        b.trim(state);
    }
}
BENCHMARK(BM_ParamGetThroughTheLayer);

void BM_ParamGetRawExchange(benchmark::State& state) {
    Bench b;
    if (!b.ctx) {
        state.SkipWithError("card did not open");
        return;
    }
    static CardPacket request;
    static CardReply reply;
    std::memset(&request, 0, sizeof request);
    request.m_wLength = 10;
    request.m_wCommandId = 1;
    request.m_abyParam[0] = 106;
    for (auto _ : state) {
        benchmark::DoNotOptimize(card_exchange(b.ctx, &request, &reply));
        b.trim(state);
    }
}
BENCHMARK(BM_ParamGetRawExchange);

void BM_RequestAndReplyBuffers(benchmark::State& state) {
    // The host-side cost alone: building the request and zeroing the reply.
    for (auto _ : state) {
        Request<> r(1, 10);
        r.u16(6, 106).u16(8, 0);
        Reply<> reply;
        benchmark::DoNotOptimize(r.data());
        benchmark::DoNotOptimize(reply.data());
    }
}
BENCHMARK(BM_RequestAndReplyBuffers);

}  // namespace
