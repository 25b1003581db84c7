#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <new>
#include <optional>
#include <thread>

#include "card/pci_card.h"
#include "card_access/card_attach.h"
#include "card_access/card_device.h"
#include "card_access/card_lock.h"
#include "card_access/card_mailbox.h"
#include "card_access/card_status.h"
#include "platform/ipc.h"
#include "support/child_process.h"
#include "support/test_env.h"

namespace mh::card {
namespace {
namespace MH_TEST_UNIT {  // this file's own, also in a unity build
namespace {

using sim::SimPciCard;
using sim::SimPciCardConfig;

constexpr uint32_t kVendor = sim::kCardVendor;
constexpr uint32_t kDevice = sim::kCardDevice;

uint16_t attach_count() { return std::atomic_ref<uint16_t>(g_pShareMem.load()->m_wAttachCount).load(); }
uint32_t opened_elsewhere() { return std::atomic_ref<uint32_t>(g_pShareMem.load()->m_dwOpenedElsewhere).load(); }

class AttachTest : public testing::Test {
protected:
    void TearDown() override {
        close_cards(g_aCardScan);
        for (int i = 0; i < kCardCount; ++i) {
            std::memset(&g_aCardScan[i], 0, sizeof(CardContext));
            std::memset(&g_aCardMain[i], 0, sizeof(CardContext));
        }
        g_nPciCardCount = 0;
    }

    static SimPciCardConfig quiet(uint32_t window = 0x800) {
        SimPciCardConfig c;
        c.window_size = window;
        c.run_firmware = false;
        return c;
    }
};

TEST_F(AttachTest, OpenFillsTheRecordsAndCloseClearsEveryCopy) {
    SimPciCard a(quiet(0x800)), b(quiet(0x4000));
    ASSERT_EQ(count_cards(kVendor, kDevice), 2);
    ASSERT_EQ(open_cards(g_aCardScan, kVendor, kDevice), 1);
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(g_aCardScan[i].m_wOpened, 1);
        EXPECT_NE(g_aCardScan[i].m_pDevice, nullptr);
        EXPECT_NE(g_aCardScan[i].m_hCardMutex, 0u);
        EXPECT_EQ(g_aCardScan[i].m_pDevice, g_apCardDevice[i]);
    }
    EXPECT_EQ(g_aCardScan[0].m_dwWindowSize, 0x800u);
    EXPECT_EQ(g_aCardScan[1].m_dwWindowSize, 0x4000u);
    EXPECT_EQ(opened_elsewhere(), 0u);

    // The start-up publishes records by copying them; closing must not leave a copy pointing at
    // a freed device.
    g_aCardMain[5] = g_aCardScan[1];
    EXPECT_EQ(close_cards(g_aCardScan), 0);
    EXPECT_EQ(g_aCardScan[0].m_pDevice, nullptr);
    EXPECT_EQ(g_aCardScan[1].m_wOpened, 0);
    EXPECT_EQ(g_aCardMain[5].m_pDevice, nullptr);
    EXPECT_EQ(g_aCardMain[5].m_wOpened, 0);
    EXPECT_EQ(g_apCardDevice[1], nullptr);

    static CardPacket request;
    static CardReply reply;
    request.m_wLength = 6;
    EXPECT_EQ(card_exchange(&g_aCardMain[5], &request, &reply), kCardNotOpen);
}

TEST_F(AttachTest, RequestGoesThroughTheMailboxOfAnOpenedCard) {
    SimPciCardConfig config;
    config.crc_mode = true;
    SimPciCard card(config);
    card.firmware().script(75, sim::CardAnswer{0, {0x21, 0x43}});
    ASSERT_EQ(count_cards(kVendor, kDevice), 1);
    ASSERT_EQ(open_cards(g_aCardScan, kVendor, kDevice), 1);
    g_aCardMain[4] = g_aCardScan[0];
    g_aCardMain[4].m_byCrcMode = 1;
    static CardPacket request;
    static CardReply reply;
    std::memset(&request, 0, sizeof request);
    request.m_wLength = 6;
    request.m_wCommandId = 75;
    EXPECT_EQ(card_exchange(&g_aCardMain[4], &request, &reply), 0);
    EXPECT_EQ(reply.m_abyData[1], 0x43);
}

TEST_F(AttachTest, OneCardAtATime) {
    SimPciCard a(quiet()), b(quiet());
    EXPECT_EQ(open_card(g_aCardScan, 0, kVendor, kDevice), 0);  // nothing counted yet
    ASSERT_EQ(count_cards(kVendor, kDevice), 2);
    EXPECT_EQ(open_card(g_aCardScan, 2, kVendor, kDevice), 0);
    EXPECT_EQ(open_card(g_aCardScan, 16, kVendor, kDevice), 0);
    ASSERT_EQ(open_card(g_aCardScan, 1, kVendor, kDevice), 1);
    EXPECT_EQ(open_card(g_aCardScan, 1, kVendor, kDevice), 0);  // already open
    EXPECT_EQ(g_aCardScan[0].m_pDevice, nullptr);
    EXPECT_NE(g_aCardScan[1].m_pDevice, nullptr);
    EXPECT_EQ(close_card(g_aCardScan, 1), 0);
    EXPECT_EQ(g_aCardScan[1].m_pDevice, nullptr);
    EXPECT_EQ(open_card(g_aCardScan, 1, kVendor, kDevice), 1);
}

TEST_F(AttachTest, DeviceThatFailsToOpenFailsTheOpen) {
    if (mh::test::pci_through_sysfs()) GTEST_SKIP() << "watches the virtual bus itself (IO hooks, faults, listeners)";
    SimPciCard a(quiet());
    SimPciCardConfig odd = quiet();
    odd.interrupt_items = 2;
    SimPciCard b(odd);
    ASSERT_EQ(count_cards(kVendor, kDevice), 2);
    EXPECT_EQ(open_cards(g_aCardScan, kVendor, kDevice), 0);
    EXPECT_EQ(g_aCardScan[1].m_pDevice, nullptr);
    EXPECT_EQ(g_aCardScan[0].m_wOpened, 0);
    EXPECT_NE(g_apCardDevice[0], nullptr);  // left for the close, as the start-up expects
}

TEST_F(AttachTest, SecondAttachOfTheProcessCountsAndEachCloseRestores) {
    SimPciCard a(quiet());
    ASSERT_EQ(count_cards(kVendor, kDevice), 1);
    ASSERT_EQ(open_cards(g_aCardScan, kVendor, kDevice), 1);
    const uint16_t base = attach_count();
    ASSERT_EQ(open_card(g_aCardMain, 0, kVendor, kDevice), 1);  // the mutex exists now
    EXPECT_EQ(attach_count(), base + 1);
    EXPECT_EQ(opened_elsewhere(), 1u);
    close_card(g_aCardMain, 0);
    EXPECT_EQ(attach_count(), base);
}

TEST_F(AttachTest, CommandLockNestsOnOneThread) {
    SimPciCard a(quiet());
    ASSERT_EQ(count_cards(kVendor, kDevice), 1);
    ASSERT_EQ(open_cards(g_aCardScan, kVendor, kDevice), 1);
    card_cmd_lock();
    card_cmd_lock();  // the inner entry does not wait for the semaphore again
    card_cmd_unlock();
    card_cmd_unlock();
    // Released exactly once: another thread gets it at once.
    std::thread other([] { CardCommandLock lock; });
    other.join();
}

TEST_F(AttachTest, StreamSemaphoreTimedOutIsNotReleased) {
    SimPciCard a(quiet());
    ASSERT_EQ(count_cards(kVendor, kDevice), 1);
    ASSERT_EQ(open_cards(g_aCardScan, kVendor, kDevice), 1);
    platform::NamedSemaphore held;  // another holder of the same semaphore
    ASSERT_TRUE(held.open_or_create(kStreamSemaphoreName, 1, 1));
    ASSERT_EQ(held.wait(0), platform::kWaitSignalled);
    {
        CardCommandLock lock;  // goes on without the semaphore after 3 s
    }
    EXPECT_EQ(held.count(), 0);  // still the other holder's, not released by the lock
    EXPECT_TRUE(held.release());
    EXPECT_EQ(held.count(), 1);
}

// --- two processes ---------------------------------------------------------------------------

// Steps and results shared with the second process (the test program started again in a child
// role, in this process's IPC prefix).
struct Shared {
    std::atomic<int> parent_step;
    std::atomic<int> child_step;
    std::atomic<int> inside;
    std::atomic<int> violations;
    std::atomic<int> iterations;
    std::atomic<int> attach_count_seen;
    std::atomic<int> flag_seen;
};

constexpr char kSharedName[] = "mhtest_attach_steps";
constexpr int kRounds = 300;

bool wait_until(const std::atomic<int>& value, int at_least, int ms = 30000) {
    for (int i = 0; i < ms && value.load() < at_least; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return value.load() >= at_least;
}

// Both processes take the command lock in a loop and mark the time they hold it; a second holder
// at any moment is a violation.
void hammer(Shared& s) {
    for (int i = 0; i < kRounds; ++i) {
        CardCommandLock lock;
        if (s.inside.exchange(1) != 0) ++s.violations;
        const auto until = std::chrono::steady_clock::now() + std::chrono::microseconds(30);
        while (std::chrono::steady_clock::now() < until) {}
        s.inside.store(0);
        ++s.iterations;
    }
}

// What a child role works on: the shared steps, and a card of its own on the virtual bus (the
// bus's card registry belongs to a process; through sysfs the child reaches the parent's card).
struct ChildSide {
    platform::SharedMemory memory;
    std::optional<SimPciCard> card;

    Shared* open() {
        if (!mh::test::pci_through_sysfs()) {
            SimPciCardConfig c;
            c.window_size = 0x800;
            c.run_firmware = false;
            card.emplace(c);
        }
        bool created = true;
        if (!memory.open_or_create(kSharedName, sizeof(Shared), &created) || created) return nullptr;
        return static_cast<Shared*>(memory.data());
    }
    static bool open_the_card() {
        return count_cards(kVendor, kDevice) == 1 && open_cards(g_aCardScan, kVendor, kDevice) == 1;
    }
};

MH_TEST_CHILD_ROLE(attach_and_close_in_step) {
    ChildSide side;
    Shared* s = side.open();
    if (s == nullptr) return 10;
    if (!wait_until(s->parent_step, 1)) return 1;
    if (!ChildSide::open_the_card()) return 2;
    s->attach_count_seen = attach_count();
    s->flag_seen = static_cast<int>(opened_elsewhere());
    s->child_step = 1;
    if (!wait_until(s->parent_step, 2)) return 3;
    close_cards(g_aCardScan);
    return 0;
}

// Runs body on the shared steps once this process's card is open: 10 without the steps, 2 when
// the card does not open.
template <class Body>
int with_open_card(Body body) {
    ChildSide side;
    Shared* s = side.open();
    if (s == nullptr) return 10;
    if (!ChildSide::open_the_card()) return 2;
    return body(*s);
}

MH_TEST_CHILD_ROLE(hold_card_mutex_until_killed) {
    return with_open_card([](Shared& s) {
        if (card_mutex_lock(g_aCardScan[0].m_hCardMutex, 10000) != 0) return 3;
        s.child_step = 1;
        for (;;) std::this_thread::sleep_for(std::chrono::seconds(1));  // killed holding the mutex
    });
}

MH_TEST_CHILD_ROLE(hammer_command_lock) {
    return with_open_card([](Shared& s) {
        ++s.child_step;
        if (!wait_until(s.parent_step, 1)) return 3;
        hammer(s);
        return 0;
    });
}

class TwoProcessTest : public AttachTest {
protected:
    void SetUp() override {
        bool created = false;
        ASSERT_TRUE(memory_.open_or_create(kSharedName, sizeof(Shared), &created));
        ASSERT_TRUE(created);
        shared_ = new (memory_.data()) Shared{};
    }
    void TearDown() override {
        child_.reset();  // a child still running is killed
        memory_.close();
        AttachTest::TearDown();
    }

    void start_child(const char* role) {
        child_.emplace(role);
        ASSERT_TRUE(child_->started());
    }

    platform::SharedMemory memory_;
    Shared* shared_ = nullptr;
    std::optional<mh::test::ChildProcess> child_;
};

TEST_F(TwoProcessTest, AttachRecordCountsBothAndEachCloseRestoresIt) {
    SimPciCard card(quiet());
    start_child("attach_and_close_in_step");
    ASSERT_EQ(count_cards(kVendor, kDevice), 1);
    ASSERT_EQ(open_cards(g_aCardScan, kVendor, kDevice), 1);
    const uint16_t base = attach_count();
    shared_->parent_step = 1;
    ASSERT_TRUE(wait_until(shared_->child_step, 1));
    EXPECT_EQ(shared_->attach_count_seen.load(), base + 1);
    EXPECT_EQ(shared_->flag_seen.load(), 1);
    EXPECT_EQ(attach_count(), base + 1);  // the same record, seen from this process
    shared_->parent_step = 2;
    EXPECT_EQ(child_->wait(30000), 0);
    EXPECT_EQ(attach_count(), base);
    if (base == 0) {
        EXPECT_EQ(opened_elsewhere(), 0u);
    }
    close_cards(g_aCardScan);
    EXPECT_EQ(attach_count(), base == 0 ? 0 : base - 1);
}

TEST_F(TwoProcessTest, CardMutexOfAKilledProcessIsNotLeftHeld) {
    SimPciCard card(quiet());
    start_child("hold_card_mutex_until_killed");
    ASSERT_TRUE(wait_until(shared_->child_step, 1));
    ASSERT_EQ(count_cards(kVendor, kDevice), 1);
    ASSERT_EQ(open_cards(g_aCardScan, kVendor, kDevice), 1);
    const uint32_t mutex = g_aCardScan[0].m_hCardMutex;
    EXPECT_EQ(card_mutex_lock(mutex, 50), platform::kWaitTimeout);  // held by the other process
    child_->kill();
    EXPECT_EQ(child_->wait(30000), mh::test::kChildKilled);
    EXPECT_EQ(card_mutex_lock(mutex, 10000), 0u);
    EXPECT_TRUE(card_mutex_unlock(mutex));
    {
        CardMutexGuard guard(card_mutex_open());  // the start-ups' handle is the same mutex
    }
}

TEST_F(TwoProcessTest, CommandLockSerialisesTheProcesses) {
    SimPciCard card(quiet());
    start_child("hammer_command_lock");
    ASSERT_EQ(count_cards(kVendor, kDevice), 1);
    ASSERT_EQ(open_cards(g_aCardScan, kVendor, kDevice), 1);
    ASSERT_TRUE(wait_until(shared_->child_step, 1));
    shared_->parent_step = 1;
    hammer(*shared_);
    EXPECT_EQ(child_->wait(30000), 0);
    EXPECT_EQ(shared_->iterations.load(), 2 * kRounds);
    EXPECT_EQ(shared_->violations.load(), 0);
}

}  // namespace
}  // namespace MH_TEST_UNIT
}  // namespace
}  // namespace mh::card
