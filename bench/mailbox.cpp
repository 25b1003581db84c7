// Mailbox exchanges per second against the simulated card: short requests in read-back and
// CRC mode, and a request near the limit of a 2 KB window; beside them a bare two-thread
// ping-pong over the same shared memory, the limit of the handshake.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <memory>
#include <thread>
#include <vector>

#include "card/pci_card.h"
#include "card_access/card_device.h"
#include "card_access/card_mailbox.h"
#include "platform/sync.h"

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

// The handshake alone: the host side places the request, rings and waits for the reply flag;
// a bare thread in place of the firmware acknowledges, takes the request out and answers with
// a reply of the size the scripted card gives (20 bytes). The same copies, no checks, no
// device layer.
void bare_ping_pong(benchmark::State& state, uint16_t length) {
    mh::sim::SimPciCardConfig config;
    config.window_size = 0x800;
    config.run_firmware = false;
    mh::sim::SimPciCard card(config);
    uint8_t* m = card.mailbox();
    if (!m) {
        state.SkipWithError("card did not plug");
        return;
    }
    const mh::sim::MailboxLayout layout = mh::sim::mailbox_layout(config.window_size);
    const auto word = [m](uint32_t offset) { return std::atomic_ref<uint32_t>(*reinterpret_cast<uint32_t*>(m + offset)); };
    const auto rung = [](uint32_t w) { return (w & 0xFFFF) == mh::sim::kDoorbellSet; };

    std::atomic<bool> stop{false};
    std::thread peer([&] {
        std::vector<uint8_t> taken(layout.request_limit);
        uint8_t answer[20] = {20, 0};
        std::memset(answer + 12, 0x5A, 8);
        while (!stop.load(std::memory_order_relaxed)) {
            if (!rung(word(0).load(std::memory_order_acquire))) {
                mh::platform::spin_pause();
                continue;
            }
            word(0).store(0, std::memory_order_release);
            const uint32_t n = m[layout.request_offset] | (m[layout.request_offset + 1] << 8);
            std::memcpy(taken.data(), m + layout.request_offset, std::min<uint32_t>(n, layout.request_limit));
            std::memcpy(m + layout.reply_flag + 4, answer, sizeof answer);
            word(layout.reply_flag).store(mh::sim::kDoorbellSet, std::memory_order_release);
        }
    });

    std::vector<uint8_t> request(length, 0);
    request[0] = static_cast<uint8_t>(length);
    request[1] = static_cast<uint8_t>(length >> 8);
    uint8_t reply[2048];
    for (auto _ : state) {
        while (rung(word(0).load(std::memory_order_acquire)))
            mh::platform::spin_pause();
        word(layout.reply_flag).store(0, std::memory_order_relaxed);
        std::memcpy(m + layout.request_offset, request.data(), length);
        word(0).store(mh::sim::kDoorbellSet, std::memory_order_release);
        while (!rung(word(layout.reply_flag).load(std::memory_order_acquire)))
            mh::platform::spin_pause();
        const uint32_t n = m[layout.reply_flag + 4] | (m[layout.reply_flag + 5] << 8);
        std::memcpy(reply, m + layout.reply_flag + 4, std::min<uint32_t>(n, sizeof reply));
        benchmark::DoNotOptimize(reply[12]);
    }
    stop = true;
    peer.join();
    state.SetItemsProcessed(state.iterations());
}

void BM_BarePingPongShort(benchmark::State& state) { bare_ping_pong(state, 10); }
void BM_BarePingPongFullRequest(benchmark::State& state) { bare_ping_pong(state, 1252); }

BENCHMARK(BM_BarePingPongShort)->UseRealTime();
BENCHMARK(BM_BarePingPongFullRequest)->UseRealTime();
BENCHMARK(BM_ExchangeShort)->UseRealTime();
BENCHMARK(BM_ExchangeShortCrc)->UseRealTime();
BENCHMARK(BM_ExchangeFullRequest)->UseRealTime();
BENCHMARK(BM_ExchangeFullRequestCrc)->UseRealTime();

}  // namespace
