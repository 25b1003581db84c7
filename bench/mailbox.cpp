// Mailbox exchanges against the simulated card and against a minimal firmware, a card list
// through the interface, and their anchor: a bare two-thread ping-pong over the same shared
// memory, the limit of the handshake.
//   BM_BarePingPong*        the handshake alone: no checks, no device layer, no lock;
//   BM_Exchange*Minimal     the library's exchange against the minimal firmware (the same peer
//                           as the bare ping-pong), so the ratio is the host side's own cost;
//   BM_Exchange*            the same against the full card simulator (recorder, models);
//   BM_CardListLine*        10k lines of a continuous list through kar_conti_line_unit (card
//                           mutex, command lock, exchange), sent one by one and in pack mode,
//                           against the minimal firmware.
// Each reports "host_cpu_ns": CPU time of the calling thread per operation (the firmware's
// thread stands for the card and is not counted).
#include <benchmark/benchmark.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "card/pci_card.h"
#include "card_access/card_attach.h"
#include "card_access/card_context.h"
#include "card_access/card_mailbox.h"
#include "motionhost/kar.h"
#include "platform/ipc.h"
#include "platform/sync.h"

namespace {

using namespace mh::card;

uint64_t thread_cpu_ns() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<uint64_t>(t.tv_sec) * 1000000000u + static_cast<uint64_t>(t.tv_nsec);
}

// Host CPU per operation over the benchmark's loop: started before the loop, reported after it.
class HostCpu {
public:
    HostCpu() : start_(thread_cpu_ns()) {}
    void report(benchmark::State& state) const {
        if (state.iterations() > 0)
            state.counters["host_cpu_ns"] =
                static_cast<double>(thread_cpu_ns() - start_) / static_cast<double>(state.iterations());
    }

private:
    uint64_t start_;
};

// Spins until ready() holds: pauses first, then gives the processor away between looks (as the
// library's mailbox waits do), so a loaded machine does not leave one side spinning through the
// other's time slice.
template <class Ready>
void spin_until(Ready&& ready) {
    for (uint32_t round = 0; !ready(); ++round) {
        if (round < 2048) mh::platform::spin_pause();
        else mh::platform::yield_processor();
    }
}

// The least a card's firmware must do: see the doorbell, acknowledge it, take the request out
// and answer with status 0 and 8 data bytes (20 bytes in all). No recorder, no models, no
// allocation.
class MinimalFirmware {
public:
    explicit MinimalFirmware(mh::sim::SimPciCard& card)
        : m_(card.mailbox()), layout_(mh::sim::mailbox_layout(card.config().window_size)) {
        if (m_) thread_ = std::thread([this] { serve(); });
    }
    ~MinimalFirmware() {
        stop_ = true;
        if (thread_.joinable()) thread_.join();
    }
    MinimalFirmware(const MinimalFirmware&) = delete;
    MinimalFirmware& operator=(const MinimalFirmware&) = delete;

    bool running() const { return m_ != nullptr; }
    std::atomic_ref<uint32_t> word(uint32_t offset) const {
        return std::atomic_ref<uint32_t>(*reinterpret_cast<uint32_t*>(m_ + offset));
    }
    static bool rung(uint32_t w) { return (w & 0xFFFF) == mh::sim::kDoorbellSet; }
    uint8_t* mailbox() const { return m_; }
    const mh::sim::MailboxLayout& layout() const { return layout_; }

private:
    void serve() {
        std::vector<uint8_t> taken(layout_.request_limit + 2);
        uint8_t answer[20] = {20, 0};
        std::memset(answer + 12, 0x5A, 8);
        for (;;) {
            spin_until(
                [&] { return stop_.load(std::memory_order_relaxed) || rung(word(0).load(std::memory_order_acquire)); });
            if (stop_.load(std::memory_order_relaxed)) return;
            word(0).store(0, std::memory_order_release);
            const uint32_t n = m_[layout_.request_offset] | (m_[layout_.request_offset + 1] << 8);
            std::memcpy(taken.data(), m_ + layout_.request_offset, std::min<size_t>(n, taken.size()));
            std::memcpy(m_ + layout_.reply_flag + 4, answer, sizeof answer);
            word(layout_.reply_flag).store(mh::sim::kDoorbellSet, std::memory_order_release);
        }
    }

    uint8_t* m_;
    mh::sim::MailboxLayout layout_;
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

mh::sim::SimPciCardConfig card_config(uint32_t window, bool crc, bool full_simulator) {
    mh::sim::SimPciCardConfig config;
    config.window_size = window;
    config.crc_mode = crc;
    config.run_firmware = full_simulator;
    return config;
}

// Card 0 of the card table, opened as a start-up opens it (stream semaphore, attach record, card
// mutex): on the full simulator, or on a card whose mailbox the minimal firmware serves. The
// process's named objects carry a prefix of their own and are removed again.
struct Bench {
    std::unique_ptr<mh::sim::SimPciCard> card;
    std::unique_ptr<MinimalFirmware> minimal;
    CardContext* ctx = nullptr;

    Bench(uint32_t window, bool crc, bool full_simulator) {
        static const std::string prefix = "mhbench" + std::to_string(getpid()) + "_";
        setenv("MOTIONHOST_IPC_PREFIX", prefix.c_str(), 1);
        std::memset(&g_aCardMain[0], 0, sizeof(CardContext));
        const mh::sim::SimPciCardConfig config = card_config(window, crc, full_simulator);
        card = std::make_unique<mh::sim::SimPciCard>(config);
        if (full_simulator) card->firmware().script(1, mh::sim::CardAnswer{0, std::vector<uint8_t>(8, 0x5A)});
        else minimal = std::make_unique<MinimalFirmware>(*card);
        if (count_cards(config.vendor, config.device) == 1 &&
            open_cards(g_aCardMain, config.vendor, config.device) == 1) {
            ctx = &g_aCardMain[0];
            ctx->m_byCrcMode = crc ? 1 : 0;
            g_hCardMutex = ctx->m_hCardMutex;
        }
    }
    ~Bench() {
        close_cards(g_aCardMain);
        minimal.reset();
        card.reset();
        mh::platform::remove_named_objects_with_prefix();
    }
    // The recorder would grow without bound over millions of exchanges.
    void trim(const benchmark::State& state) {
        if (!minimal && (state.iterations() & 0xFFF) == 0) card->firmware().clear_requests();
    }
};

void run(benchmark::State& state, uint32_t window, bool crc, uint16_t length, bool full_simulator) {
    Bench b(window, crc, full_simulator);
    if (!b.ctx) {
        state.SkipWithError("card did not open");
        return;
    }
    static CardPacket request;
    static CardReply reply;
    std::memset(&request, 0, sizeof request);
    request.m_wLength = length;
    request.m_wCommandId = 1;
    const HostCpu cpu;
    for (auto _ : state) {
        if (card_exchange(b.ctx, &request, &reply) != 0) {
            state.SkipWithError("exchange failed");
            break;
        }
        b.trim(state);
    }
    cpu.report(state);
    state.SetItemsProcessed(state.iterations());
    state.SetBytesProcessed(state.iterations() * (length + reply.m_wLength));
}

void BM_ExchangeShort(benchmark::State& state) { run(state, 0x800, false, 10, true); }
void BM_ExchangeShortCrc(benchmark::State& state) { run(state, 0x800, true, 10, true); }
void BM_ExchangeFullRequest(benchmark::State& state) { run(state, 0x800, false, 1252, true); }
void BM_ExchangeFullRequestCrc(benchmark::State& state) { run(state, 0x800, true, 1252, true); }
void BM_ExchangeShortMinimal(benchmark::State& state) { run(state, 0x800, false, 10, false); }
void BM_ExchangeShortCrcMinimal(benchmark::State& state) { run(state, 0x800, true, 10, false); }
void BM_ExchangeFullRequestMinimal(benchmark::State& state) { run(state, 0x800, false, 1252, false); }
void BM_ExchangeFullRequestCrcMinimal(benchmark::State& state) { run(state, 0x800, true, 1252, false); }

// The handshake alone: the host side places the request, rings and waits for the reply flag;
// the minimal firmware answers. The same copies, no checks, no device layer.
void bare_ping_pong(benchmark::State& state, uint16_t length) {
    mh::sim::SimPciCard card(card_config(0x800, false, false));
    MinimalFirmware peer(card);
    if (!peer.running()) {
        state.SkipWithError("card did not plug");
        return;
    }
    uint8_t* m = peer.mailbox();
    const mh::sim::MailboxLayout& layout = peer.layout();
    std::vector<uint8_t> request(length, 0);
    request[0] = static_cast<uint8_t>(length);
    request[1] = static_cast<uint8_t>(length >> 8);
    uint8_t reply[2048];
    const HostCpu cpu;
    for (auto _ : state) {
        spin_until([&] { return !MinimalFirmware::rung(peer.word(0).load(std::memory_order_acquire)); });
        peer.word(layout.reply_flag).store(0, std::memory_order_relaxed);
        std::memcpy(m + layout.request_offset, request.data(), length);
        peer.word(0).store(mh::sim::kDoorbellSet, std::memory_order_release);
        spin_until([&] { return MinimalFirmware::rung(peer.word(layout.reply_flag).load(std::memory_order_acquire)); });
        const uint32_t n = m[layout.reply_flag + 4] | (m[layout.reply_flag + 5] << 8);
        std::memcpy(reply, m + layout.reply_flag + 4, std::min<uint32_t>(n, sizeof reply));
        benchmark::DoNotOptimize(reply[12]);
    }
    cpu.report(state);
    state.SetItemsProcessed(state.iterations());
}

void BM_BarePingPongShort(benchmark::State& state) { bare_ping_pong(state, 10); }
void BM_BarePingPongFullRequest(benchmark::State& state) { bare_ping_pong(state, 1252); }

// A list of 10k two-axis lines through the interface, card 0 on the newer command set: one
// request per line, or pack records sent 1 KB at a time.
void card_list(benchmark::State& state, bool packed) {
    constexpr uint16_t kCard = 0;
    Bench b(0x800, false, false);
    if (!b.ctx) {
        state.SkipWithError("card did not open");
        return;
    }
    CardContext& c = *b.ctx;
    c.m_dwCardType = kCardType9647;
    c.m_info[0] = 1;
    c.m_byAxisNum = 8;
    c.m_byCrdNum = 4;
    for (double& e : c.m_dfEquiv) e = 1.0;
    if (packed && kar_conti_pack_on(kCard) != 0) {
        state.SkipWithError("pack mode refused");
        return;
    }
    const uint16_t axes[2] = {0, 1};
    double target[2] = {0.0, 0.0};
    const HostCpu cpu;
    for (auto _ : state) {
        target[0] += 1.0;
        target[1] -= 1.0;
        if (kar_conti_line_unit(kCard, 0, 2, axes, target, 1, 0) != 0) {
            state.SkipWithError("line refused");
            break;
        }
    }
    cpu.report(state);
    if (packed) {
        kar_conti_pack_flush(kCard);
        kar_conti_pack_off(kCard);
    }
    state.SetItemsProcessed(state.iterations());
}

void BM_CardListLine(benchmark::State& state) { card_list(state, false); }
void BM_CardListLinePacked(benchmark::State& state) { card_list(state, true); }

BENCHMARK(BM_BarePingPongShort)->UseRealTime();
BENCHMARK(BM_BarePingPongFullRequest)->UseRealTime();
BENCHMARK(BM_ExchangeShortMinimal)->UseRealTime();
BENCHMARK(BM_ExchangeShortCrcMinimal)->UseRealTime();
BENCHMARK(BM_ExchangeFullRequestMinimal)->UseRealTime();
BENCHMARK(BM_ExchangeFullRequestCrcMinimal)->UseRealTime();
BENCHMARK(BM_ExchangeShort)->UseRealTime();
BENCHMARK(BM_ExchangeShortCrc)->UseRealTime();
BENCHMARK(BM_ExchangeFullRequest)->UseRealTime();
BENCHMARK(BM_ExchangeFullRequestCrc)->UseRealTime();
BENCHMARK(BM_CardListLine)->Iterations(10000)->UseRealTime();
BENCHMARK(BM_CardListLinePacked)->Iterations(10000)->UseRealTime();

}  // namespace
