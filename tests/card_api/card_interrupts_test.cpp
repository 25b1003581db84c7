// Card interrupts on the simulated card: registration and removal with their refusals, the
// control-register writes, the handler called on the interrupt thread with its data, the
// per-card debounce, a handler that removes its own registration, the status read and
// acknowledge, and the interrupt-mode slots.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <thread>
#include <utility>
#include <vector>

#include "card_access/card_device.h"
#include "card_access/card_interrupt.h"
#include "card_access/card_window.h"
#include "front_fixture.h"
#include "motionhost/kar.h"
#include "platform/pci/virtual_bus.h"
#include "support/test_env.h"

using mh::test::field;
using mh::test::FrontCardTest;

namespace {
namespace MH_TEST_UNIT {  // this file's own, also in a unity build

// Written on the interrupt thread and read on the test thread, so the results are atomics.
// `caller` is filled when the object is built, so it must be built on the thread that the handler
// is expected not to run on.
struct Seen {
    std::atomic<int> calls{0};
    std::atomic<void*> data{nullptr};
    std::atomic<bool> other_thread{false};
    std::thread::id caller = std::this_thread::get_id();
};

// The count goes up last: once wait_calls sees it, `data` and `other_thread` already hold the
// values of that call.
void count_call(void* data) {
    auto* seen = static_cast<Seen*>(data);
    seen->data = data;
    seen->other_thread = std::this_thread::get_id() != seen->caller;
    ++seen->calls;
}

// Calls the disable from inside the handler. The count rises before the disable, so a test that
// has seen the call can't yet assume that the registration is gone.
void disable_own_card(void* data) {
    auto* seen = static_cast<Seen*>(data);
    ++seen->calls;
    kar_int_disable(0);
}

// Waits (bounded) until `n` calls were seen.
bool wait_calls(const Seen& seen, int n) {
    // Up to 2000 sleeps of 1 ms, so a missing interrupt ends in a false result after some two
    // seconds instead of hanging the test.
    for (int i = 0; i < 2000 && seen.calls.load() < n; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return seen.calls.load() >= n;
}

class CardInterrupts : public FrontCardTest {
protected:
    // The disable comes first, while the fixture still has its card. Its status is ignored, since
    // a test that already removed its registration gets 9 here. The faults are set outside the
    // fixture object and would otherwise carry over into the next test.
    void TearDown() override {
        kar_int_disable(kCard);
        mh::platform::pci::set_faults({});
        FrontCardTest::TearDown();
    }
    // Window-1 writes to the interrupt control register since the last clear.
    std::vector<uint32_t> control_values(size_t from) {
        // `from` is the length of the write list that a test noted before the step it watches.
        // Earlier entries and writes to other registers are left out, and the order of the rest is
        // kept.
        std::vector<uint32_t> out;
        const auto writes = sim_->control_writes();
        for (size_t i = from; i < writes.size(); ++i)
            if (writes[i].first == 4) out.push_back(writes[i].second);
        return out;
    }
    // Interrupts of one card a little more than the debounce time apart.
    void raise() {
        // Sleeping before the raise keeps two calls in a row at least 3 ms apart, so the debounce
        // of about 1 ms can't swallow the second one.
        std::this_thread::sleep_for(std::chrono::milliseconds(3));
        sim_->raise_interrupt();
    }
};

}  // namespace MH_TEST_UNIT
}  // namespace
namespace {
namespace MH_TEST_UNIT {  // this file's own, also in a unity build

TEST_F(CardInterrupts, EnableAndDisableRefusals) {
    if (mh::test::pci_through_sysfs()) GTEST_SKIP() << "watches the virtual bus itself (IO hooks, faults, listeners)";
    Seen seen;
    struct Case {
        const char* name;
        uint16_t (*call)(CardInterrupts&, Seen&);
        uint16_t status;
    };
    // The rows run in order and share the state of card 0: the second enable is refused only
    // because the first one succeeded, and the second disable only because the first one removed
    // it.
    const Case cases[] = {
        {"card 16", [](CardInterrupts&, Seen& s) { return kar_int_enable(16, count_call, &s); }, 9},
        {"disable card 16", [](CardInterrupts&, Seen&) { return kar_int_disable(16); }, 9},
        {"disable with nothing on", [](CardInterrupts&, Seen&) { return kar_int_disable(0); }, 9},
        {"card not open", [](CardInterrupts&, Seen& s) { return kar_int_enable(1, count_call, &s); }, 9},
        {"first enable", [](CardInterrupts&, Seen& s) { return kar_int_enable(0, count_call, &s); }, 0},
        {"second enable", [](CardInterrupts&, Seen& s) { return kar_int_enable(0, count_call, &s); }, 9},
        {"disable", [](CardInterrupts&, Seen&) { return kar_int_disable(0); }, 0},
        {"second disable", [](CardInterrupts&, Seen&) { return kar_int_disable(0); }, 9},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.call(*this, seen), c.status);
    }

    // The driver refusing the interrupt: 11 and its text on the debug output.
    mh::platform::pci::BusFaults faults;
    faults.interrupt_refused = true;
    mh::platform::pci::set_faults(faults);
    // Emptied so that the line counted below can only come from the refused enable.
    output_.clear();
    EXPECT_EQ(kar_int_enable(kCard, count_call, &seen), 11);
    EXPECT_EQ(output_.lines_starting_with("InterruptEnable() failed with status 0x").size(), 1u);
    // A refused enable leaves no registration behind: there is nothing to disable, and the same
    // call succeeds once the fault is gone.
    EXPECT_EQ(kar_int_disable(kCard), 9);
    mh::platform::pci::set_faults({});
    EXPECT_EQ(kar_int_enable(kCard, count_call, &seen), 0);
}

TEST_F(CardInterrupts, HandlerRunsOnTheInterruptThread) {
    if (mh::test::pci_through_sysfs()) GTEST_SKIP() << "watches the virtual bus itself (IO hooks, faults, listeners)";
    Seen seen;
    const size_t before = sim_->control_writes().size();
    ASSERT_EQ(kar_int_enable(kCard, count_call, &seen), 0);
    // Enabling writes 0 and then 1 to the control register; the disable further down writes a
    // single 1.
    EXPECT_EQ(control_values(before), (std::vector<uint32_t>{0, 1}));
    EXPECT_EQ(mh::card::g_pfnCardIntHandler[kCard], &count_call);
    EXPECT_EQ(sim_->port()->interrupt_listeners(), 1u);

    raise();
    ASSERT_TRUE(wait_calls(seen, 1));
    EXPECT_EQ(seen.data.load(), &seen);
    EXPECT_TRUE(seen.other_thread.load());

    const size_t at_disable = sim_->control_writes().size();
    ASSERT_EQ(kar_int_disable(kCard), 0);
    EXPECT_EQ(control_values(at_disable), (std::vector<uint32_t>{1}));
    EXPECT_EQ(sim_->port()->interrupt_listeners(), 0u);
    const int calls = seen.calls.load();
    raise();
    // That no call comes can't be waited for, so a fixed pause gives a stray one time to show up.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(seen.calls.load(), calls);
    EXPECT_EQ(mh::card::g_pfnCardIntHandler[kCard], &count_call);  // the last handler stays recorded

    // Enabled again, the handler runs again.
    ASSERT_EQ(kar_int_enable(kCard, count_call, &seen), 0);
    raise();
    ASSERT_TRUE(wait_calls(seen, calls + 1));
}

TEST_F(CardInterrupts, HandlerDisablesItsOwnCard) {
    Seen seen;
    ASSERT_EQ(kar_int_enable(kCard, disable_own_card, &seen), 0);
    raise();
    ASSERT_TRUE(wait_calls(seen, 1));
    // Polls the device state because the handler counts before it disables; the flag may still be
    // set when wait_calls returns.
    for (int i = 0; i < 200 && mh::card::card_dev_int_enabled(ctx().m_pDevice); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_EQ(mh::card::card_dev_int_enabled(ctx().m_pDevice), 0);
    raise();
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(seen.calls.load(), 1);
    EXPECT_EQ(kar_int_disable(kCard), 9);
}

TEST_F(CardInterrupts, DebouncePerCard) {
    // Two device objects standing for cards 0 and 1, stamps driven by an injected clock.
    Seen first, second;
    // Fills the handler tables directly instead of enabling, so card_int_dispatch can be called on
    // the test thread with chosen times and nothing has to be waited for.
    mh::card::g_pfnCardIntHandler[0] = count_call;
    mh::card::g_pCardIntUserData[0] = &first;
    mh::card::g_pfnCardIntHandler[1] = count_call;
    mh::card::g_pCardIntUserData[1] = &second;
    mh::card::CardDevice a{};
    mh::card::CardDevice b{};
    a.index = 0;
    b.index = 1;
    const uint64_t t0 = 10'000'000'000;
    struct Step {
        mh::card::CardDevice* device;
        uint64_t at_ns;
    };
    // The last step is 1.2 ms after the call that was passed on but only 0.7 ms after the dropped
    // one, so a dropped interrupt must not restart the debounce time. The step of `b` would be
    // lost if both cards shared one stamp.
    const Step steps[] = {
        {&a, t0},              // passed on
        {&a, t0 + 500'000},    // 0.5 ms later: dropped
        {&b, t0 + 600'000},    // another card within 1 ms: passed on
        {&a, t0 + 1'200'000},  // 1.2 ms after the first: passed on
    };
    for (const Step& s : steps) mh::card::card_int_dispatch(s.device, s.at_ns);
    EXPECT_EQ(first.calls.load(), 2);
    EXPECT_EQ(second.calls.load(), 1);
    // The tables are global and outlive `second`, so the entry pointing to it is emptied before
    // the test returns.
    mh::card::g_pfnCardIntHandler[1] = nullptr;
    mh::card::g_pCardIntUserData[1] = nullptr;
}

TEST_F(CardInterrupts, StatusAcknowledgeAndSlots) {
    if (mh::test::pci_through_sysfs()) GTEST_SKIP() << "watches the virtual bus itself (IO hooks, faults, listeners)";
    // Puts a known word where kar_get_int_status reads its status. `before` is taken afterwards,
    // so only the acknowledging write of 1 is counted.
    ASSERT_EQ(mh::card::card_ctrl_reg_write(&ctx(), 8, 0x00A5005A), 0);
    size_t before = sim_->control_writes().size();
    uint32_t status = 0;
    ASSERT_EQ(kar_get_int_status(kCard, &status), 0);
    EXPECT_EQ(status, 0x00A5005Au);
    EXPECT_EQ(control_values(before), (std::vector<uint32_t>{1}));

    // A failed read acknowledges nothing.
    mh::card::CardDevice* device = std::exchange(ctx().m_pDevice, nullptr);
    before = sim_->control_writes().size();
    status = 7;
    EXPECT_NE(kar_get_int_status(kCard, &status), 0);
    EXPECT_EQ(status, 7u);
    ctx().m_pDevice = device;
    EXPECT_TRUE(control_values(before).empty());
    EXPECT_EQ(kar_get_int_status(kCard, nullptr), 2);
    EXPECT_EQ(kar_get_int_status(16, &status), 9);

    firmware().script(565, mh::sim::CardAnswer{0, {}});
    before = sim_->control_writes().size();
    ASSERT_EQ(kar_reset_int_status(kCard, 0x1234), 0);
    EXPECT_EQ(control_values(before), (std::vector<uint32_t>{1}));
    // The 12-byte request carries the caller's value as 16 bits at offset 6 and a 32-bit zero at
    // offset 8.
    const auto reset = last_request().bytes;
    EXPECT_EQ(reset.size(), 12u);
    EXPECT_EQ(field<uint16_t>(reset, 6), 0x1234);
    EXPECT_EQ(field<int32_t>(reset, 8), 0);
    before = sim_->control_writes().size();
    EXPECT_EQ(kar_set_pci_int(kCard), 0);
    EXPECT_EQ(control_values(before), (std::vector<uint32_t>{0, 1}));
    EXPECT_EQ(kar_set_pci_int(16), 9);

    firmware().script(563, mh::sim::CardAnswer{0, {}});
    // Slots: enables in parameter 260, configurations by 563 and 564; slot 32 is refused unsent.
    ASSERT_EQ(kar_set_intmode_enable(kCard, 31, 1), 0);
    EXPECT_EQ(params_.get(260, 31).first, 1u);
    uint16_t enable = 0;
    ASSERT_EQ(kar_get_intmode_enable(kCard, 31, &enable), 0);
    EXPECT_EQ(enable, 1);
    ASSERT_EQ(kar_set_intmode_config(kCard, 3, 2, 0x1111, 0x2222, 1), 0);
    // Low byte first: 14 is the length of the whole request and 0x33, 0x02 is 0x0233, that is 563.
    // Bytes 4 and 5 are compared with themselves and so left open. Then come slot, mode, the two
    // values and the last argument.
    EXPECT_EQ(last_request().bytes,
              (std::vector<uint8_t>{14, 0, 0x33, 0x02, last_request().bytes[4], last_request().bytes[5], 3, 2, 0x11,
                                    0x11, 0x22, 0x22, 1, 0}));
    std::vector<uint8_t> reply(7, 0);
    // Byte 0 stays 0 and shows up in no output. The mode is byte 1, the two values follow low byte
    // first (0x34, 0x12 gives 0x1234), and the level is byte 6.
    reply[1] = 4, reply[2] = 0x34, reply[3] = 0x12, reply[4] = 0x78, reply[5] = 0x56, reply[6] = 9;
    firmware().script_once(564, mh::sim::CardAnswer{0, reply});
    uint16_t mode = 0, v1 = 0, v2 = 0, level = 0;
    ASSERT_EQ(kar_get_intmode_config(kCard, 3, &mode, &v1, &v2, &level), 0);
    EXPECT_EQ(mode, 4);
    EXPECT_EQ(v1, 0x1234);
    EXPECT_EQ(v2, 0x5678);
    EXPECT_EQ(level, 9);
    // Cleared so that the empty list at the end proves that none of the four calls for slot 32
    // sent anything; slot 31 was accepted above.
    firmware().clear_requests();
    EXPECT_EQ(kar_set_intmode_enable(kCard, 32, 1), 2);
    EXPECT_EQ(kar_get_intmode_enable(kCard, 32, &enable), 2);
    EXPECT_EQ(kar_set_intmode_config(kCard, 32, 2, 1, 1, 1), 2);
    EXPECT_EQ(kar_get_intmode_config(kCard, 32, &mode, &v1, &v2, &level), 2);
    EXPECT_TRUE(requests().empty());
}
}  // namespace MH_TEST_UNIT
}  // namespace
