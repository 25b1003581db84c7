// Four threads and two more processes on one simulated card while a third process takes the
// card mutex and dies holding it: every call returns, every read sees what its own thread
// wrote, the card keeps what every successful call wrote, the abandoned mutex is taken over.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <new>
#include <optional>
#include <thread>
#include <vector>

#include "card/param_store.h"
#include "card/pci_card.h"
#include "card_access/card_attach.h"
#include "card_access/card_context.h"
#include "card_access/card_lock.h"
#include "card_access/card_mailbox.h"
#include "motionhost/kar.h"
#include "platform/ipc.h"
#include "platform/process.h"
#include "stress/stress_run.h"
#include "support/card_fixture.h"
#include "support/child_process.h"
#include "support/test_env.h"

namespace {
namespace MH_TEST_UNIT {

using namespace mh::test::stress;
namespace card = mh::card;

constexpr uint16_t kCard = 0;
constexpr size_t kWorkers = 4;
constexpr uint16_t kParamPwmDelay = 158;  // the card's parameter id, one value per PWM output
constexpr uint32_t kMutexWaitMs = 20000;

// Steps shared with the child processes (the test program started again in a child role).
struct Shared {
    std::atomic<int> stop;
    std::atomic<int> holding;    // the holder has the card mutex
    std::atomic<int> exchanges;  // exchanges the two busy children made
    std::atomic<int> failures;   // their exchanges or lock waits that failed, or replies not theirs
};
constexpr char kSharedName[] = "mhtest_stress_card";

Shared* open_shared(mh::platform::SharedMemory& memory) {
    bool created = true;
    if (!memory.open_or_create(kSharedName, sizeof(Shared), &created) || created) return nullptr;
    return static_cast<Shared*>(memory.data());
}

// A child's own card (the virtual bus's cards belong to a process), opened into the scan table:
// it shares the card mutex and the command lock's semaphore with the parent.
struct ChildCard {
    ChildCard() {
        if (!mh::test::pci_through_sysfs()) {
            mh::sim::SimPciCardConfig c;
            c.window_size = 0x800;
            sim.emplace(c);
        }
        opened = card::count_cards(mh::sim::kCardVendor, mh::sim::kCardDevice) >= 1 &&
                 card::open_cards(card::g_aCardScan, mh::sim::kCardVendor, mh::sim::kCardDevice) >= 1;
    }
    ~ChildCard() { card::close_cards(card::g_aCardScan); }
    std::optional<mh::sim::SimPciCard> sim;
    bool opened = false;
};

// Until told to stop: the card mutex, then a mailbox exchange under it, as a multi-request call
// of another program does.
MH_TEST_CHILD_ROLE(stress_busy_card) {
    mh::platform::SharedMemory memory;
    Shared* s = open_shared(memory);
    if (s == nullptr) return 10;
    ChildCard c;
    if (!c.opened || !c.sim) return 2;
    // The card answers with this process's own number, so a reply meant for another caller shows.
    const uint32_t mine = mh::platform::current_process_id();
    c.sim->firmware().script(75, mh::sim::CardAnswer{0, {uint8_t(mine), uint8_t(mine >> 8), uint8_t(mine >> 16)}});
    static card::CardPacket request;
    static card::CardReply reply;
    request.m_wLength = 6;
    request.m_wCommandId = 75;
    while (s->stop.load() == 0) {
        if (card::card_mutex_lock(card::g_aCardScan[0].m_hCardMutex, kMutexWaitMs) != 0) {
            ++s->failures;
            continue;
        }
        reply.m_abyData[0] = reply.m_abyData[1] = reply.m_abyData[2] = 0;
        if (card::card_exchange(&card::g_aCardScan[0], &request, &reply) != 0 || reply.m_abyData[0] != uint8_t(mine) ||
            reply.m_abyData[1] != uint8_t(mine >> 8) || reply.m_abyData[2] != uint8_t(mine >> 16))
            ++s->failures;
        card::card_mutex_unlock(card::g_aCardScan[0].m_hCardMutex);
        ++s->exchanges;
    }
    return 0;
}

MH_TEST_CHILD_ROLE(stress_die_holding_card_mutex) {
    mh::platform::SharedMemory memory;
    Shared* s = open_shared(memory);
    if (s == nullptr) return 10;
    ChildCard c;
    if (!c.opened) return 2;
    if (card::card_mutex_lock(card::g_aCardScan[0].m_hCardMutex, kMutexWaitMs) != 0) return 3;
    s->holding = 1;
    for (;;) std::this_thread::sleep_for(std::chrono::seconds(1));  // killed holding the mutex
}

class CardStress : public mh::test::CardWindowTest {
protected:
    static card::CardContext& ctx() { return card::g_aCardMain[kCard]; }

    void SetUp() override {
        bool created = false;
        ASSERT_TRUE(memory_.open_or_create(kSharedName, sizeof(Shared), &created));
        ASSERT_TRUE(created);
        shared_ = new (memory_.data()) Shared{};
        plug_into(ctx(), {}, [&] { params_.attach(sim_->firmware()); });
        ctx().m_dwCardType = 0x9D14;
        ctx().m_info[0] = card::kInfoKindLegacy;
        if (card::g_hCardMutex == 0) card::g_hCardMutex = card::card_mutex_open();
        ASSERT_NE(card::g_hCardMutex, 0u);
    }
    void TearDown() override {
        shared_->stop = 1;
        children_.clear();
        unplug_from(ctx());
        memory_.close();
    }

    mh::test::ChildProcess& start(const char* role) {
        children_.emplace_back(std::make_unique<mh::test::ChildProcess>(role));
        return *children_.back();
    }

    mh::sim::ParamStore params_;
    mh::platform::SharedMemory memory_;
    Shared* shared_ = nullptr;
    std::vector<std::unique_ptr<mh::test::ChildProcess>> children_;
};

struct Owned {
    Ledger<int32_t> delay{0};
    uint64_t calls = 0, wrong = 0, mutex_timeouts = 0;
};

// One step of worker w on its own PWM output: a write, a read, or both under the card mutex as
// a multi-request export holds it.
void step(Watchdog& dog, size_t w, uint32_t i, Owned& own) {
    const uint16_t pwm = static_cast<uint16_t>(w);
    const int32_t value = static_cast<int32_t>(w * 1000000 + i + 1);
    auto read_back = [&] {
        int32_t got = -1;
        const uint16_t status =
            dog.run(w, "kar_get_pwm_output_delaytime", [&] { return kar_get_pwm_output_delaytime(kCard, pwm, &got); });
        if (status == 0 && !own.delay.allows(got)) {
            ++own.wrong;
            ADD_FAILURE() << "output " << pwm << " read " << got << ", wrote " << own.delay.last_success();
        }
    };
    auto write = [&] {
        const uint16_t status =
            dog.run(w, "kar_set_pwm_output_delaytime", [&] { return kar_set_pwm_output_delaytime(kCard, pwm, value); });
        own.delay.wrote(value, status == 0);
    };
    switch (i % 3) {
        case 0: write(); break;
        case 1: read_back(); break;
        default: {
            const uint32_t locked =
                dog.run(w, "card_mutex_lock", [] { return card::card_mutex_lock(card::g_hCardMutex, kMutexWaitMs); });
            if (locked != 0) {
                ++own.mutex_timeouts;
                break;
            }
            write();
            read_back();
            card::card_mutex_unlock(card::g_hCardMutex);
        }
    }
    ++own.calls;
}

TEST_F(CardStress, FourThreadsTwoProcessesAndAHolderThatDies) {
    auto& busy_a = start("stress_busy_card");
    auto& busy_b = start("stress_busy_card");
    auto& holder = start("stress_die_holding_card_mutex");
    ASSERT_TRUE(busy_a.started() && busy_b.started() && holder.started());

    const auto length = run_length();
    const auto until = std::chrono::steady_clock::now() + length;
    Watchdog dog(kWorkers + 1);
    std::vector<Owned> owned(kWorkers);
    auto workers = start_workers(kWorkers, until, [&](size_t w, uint32_t i) { step(dog, w, i, owned[w]); });
    // The holder dies a third of the way in, holding the mutex.
    for (int ms = 0; ms < 20000 && shared_->holding.load() == 0; ++ms)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_EQ(shared_->holding.load(), 1) << "the holder never took the card mutex";
    std::this_thread::sleep_for(length / 3);
    holder.kill();
    EXPECT_EQ(holder.wait(30000), mh::test::kChildKilled);
    join_all(workers);
    shared_->stop = 1;
    EXPECT_EQ(busy_a.wait(60000), 0);
    EXPECT_EQ(busy_b.wait(60000), 0);

    // The mutex the holder died with is taken over, and free again afterwards.
    ASSERT_EQ(card::card_mutex_lock(card::g_hCardMutex, kMutexWaitMs), 0u);
    EXPECT_TRUE(card::card_mutex_unlock(card::g_hCardMutex));
    EXPECT_EQ(shared_->failures.load(), 0);
    EXPECT_GT(shared_->exchanges.load(), 0);
    uint64_t calls = 0;
    for (size_t w = 0; w < kWorkers; ++w) {
        calls += owned[w].calls;
        EXPECT_EQ(owned[w].wrong, 0u) << "worker " << w;
        EXPECT_EQ(owned[w].mutex_timeouts, 0u) << "worker " << w;
        const auto kept = static_cast<int32_t>(params_.get(kParamPwmDelay, static_cast<uint16_t>(w)).first);
        EXPECT_TRUE(owned[w].delay.allows(kept))
            << "output " << w << " keeps " << kept << ", wrote " << owned[w].delay.last_success();
    }
    std::printf("card stress: %llu calls in this process, %d exchanges in the others, longest call %s\n",
                static_cast<unsigned long long>(calls), shared_->exchanges.load(), dog.longest().c_str());
}

}  // namespace MH_TEST_UNIT
}  // namespace
