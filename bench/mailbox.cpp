// Mailbox exchanges per second against the simulated card: short requests in read-back and
// CRC mode, and a request near the limit of a 2 KB window.
#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>

#include "card/pci_card.h"
#include "card_access/card_device.h"
#include "card_access/card_mailbox.h"

namespace {

using namespace mh::card;

struct Bench {
    std::unique_ptr<mh::sim::SimPciCard> card;
    CardContext* ctx = nullptr;

    Bench(uint32_t window, bool crc) {
        static CardContext context;  // card records never live on the stack
        std::memset(&context, 0, sizeof context);
        mh::sim::SimPciCardConfig config;
        config.window_size = window;
        config.crc_mode = crc;
        card = std::make_unique<mh::sim::SimPciCard>(config);
        card->firmware().script(1, mh::sim::CardAnswer{0, std::vector<uint8_t>(8, 0x5A)});
        uint32_t size = 0;
        if (card_dev_open(0, config.vendor, config.device, &context.m_pDevice, &size) == 1) {
            context.m_dwWindowSize = size;
            context.m_byCrcMode = crc ? 1 : 0;
            ctx = &context;
        }
    }
    ~Bench() {
        if (ctx)
            card_dev_close(ctx->m_pDevice);
    }
};

void run(benchmark::State& state, uint32_t window, bool crc, uint16_t length) {
    Bench b(window, crc);
    if (!b.ctx) {
        state.SkipWithError("card did not open");
        return;
    }
    static CardPacket request;
    static CardReply reply;
    std::memset(&request, 0, sizeof request);
    request.m_wLength = length;
    request.m_wCommandId = 1;
    for (auto _ : state) {
        if (card_exchange(b.ctx, &request, &reply) != 0) {
            state.SkipWithError("exchange failed");
            break;
        }
        // The recorder would grow without bound over millions of exchanges.
        if ((state.iterations() & 0xFFF) == 0)
            b.card->firmware().clear_requests();
    }
    state.SetItemsProcessed(state.iterations());
    state.SetBytesProcessed(state.iterations() * (length + reply.m_wLength));
}

void BM_ExchangeShort(benchmark::State& state) { run(state, 0x800, false, 10); }
void BM_ExchangeShortCrc(benchmark::State& state) { run(state, 0x800, true, 10); }
void BM_ExchangeFullRequest(benchmark::State& state) { run(state, 0x800, false, 1252); }
void BM_ExchangeFullRequestCrc(benchmark::State& state) { run(state, 0x800, true, 1252); }

BENCHMARK(BM_ExchangeShort)->UseRealTime();
BENCHMARK(BM_ExchangeShortCrc)->UseRealTime();
BENCHMARK(BM_ExchangeFullRequest)->UseRealTime();
BENCHMARK(BM_ExchangeFullRequestCrc)->UseRealTime();

}  // namespace
