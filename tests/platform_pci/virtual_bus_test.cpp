/*
 * Drives the card access layer against simulated PCI cards, from bus scan and open through memory
 * and port transfers to interrupt delivery. Constructing a SimPciCard plugs a card and destroying
 * it unplugs it, so its scope decides what the bus holds. Tests open a card by index, then compare
 * what the host functions return with what the simulated card holds. Bus faults and the handler
 * tables are shared by the whole process, so the fixture resets them after each test.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <thread>

#include "card/pci_card.h"
#include "card_access/card_device.h"
#include "card_access/card_interrupt.h"
#include "card_access/card_mailbox.h"

namespace mh::card {
namespace {
namespace MH_TEST_UNIT {  // this file's own, also in a unity build
namespace {

namespace pci = mh::platform::pci;
using sim::SimPciCard;
using sim::SimPciCardConfig;

constexpr uint32_t kVendor = sim::kCardVendor;
constexpr uint32_t kDevice = sim::kCardDevice;

// Polls `done` until it holds or a generous limit passes (for "must happen" waits).
template <class F>
bool eventually(F done, int ms = 10000) {
    // Each round sleeps at least 1 ms, so `ms` is a lower bound on the wait, not an exact limit.
    for (int i = 0; i < ms; ++i) {
        if (done()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // One last look, so a condition that came true during the final sleep still counts.
    return done();
}

class BusTest : public testing::Test {
protected:
    // Runs even when a failed ASSERT returned early from the test body, so a fault or handler set
    // there can't leak into the next test.
    void TearDown() override {
        pci::set_faults({});
        for (int i = 0; i < kCardCount; ++i) {
            g_pfnCardIntHandler[i] = nullptr;
            g_pCardIntUserData[i] = nullptr;
        }
    }

    // With the firmware off, the tests place and read mailbox words themselves. A test that needs
    // an answered request builds its own config instead.
    static SimPciCardConfig quiet(uint32_t window = 0x800) {
        SimPciCardConfig c;
        c.window_size = window;
        c.run_firmware = false;
        return c;
    }
};

TEST_F(BusTest, EmptyBusFindsNoCard) {
    EXPECT_EQ(card_dev_count(kVendor, kDevice), 0u);
    EXPECT_EQ(g_nDriverBits, 64);
    EXPECT_EQ(card_dev_driver_bits(), 64);
    CardDevice* d = nullptr;
    uint32_t window = 0;
    EXPECT_EQ(card_dev_open(0, kVendor, kDevice, &d, &window), 0);
    EXPECT_EQ(d, nullptr);
}

TEST_F(BusTest, OpenReportsEachWindowSizeAndMapsTheSameMemory) {
    for (uint32_t size : {0x400u, 0x800u, 0x1000u, 0x4000u, 0x400000u}) {
        SCOPED_TRACE(size);
        // Plugged anew in each round and unplugged at its end, so the card under test is the only
        // one and has index 0.
        SimPciCard card(quiet(size));
        ASSERT_TRUE(card.plugged());
        EXPECT_EQ(card_dev_count(kVendor, kDevice), 1u);
        CardDevice* d = nullptr;
        uint32_t window = 0;
        ASSERT_EQ(card_dev_open(0, kVendor, kDevice, &d, &window), 1);
        EXPECT_EQ(window, size);
        EXPECT_EQ(card_dev_space_size(d, kSpaceMailbox), size);

        // The last whole dword of the window, for example offset 0x3FC when the size is 0x400; it
        // shows that the mapping reaches the end.
        card.set_mailbox_word(size - 4, 0xA5A5F00Du);
        EXPECT_EQ(card_dev_read_dword(d, kSpaceMailbox, size - 4), 0xA5A5F00Du);
        card_dev_write_dword(d, kSpaceMailbox, 8, 0x01020304u);
        EXPECT_EQ(card.mailbox_word(8), 0x01020304u);
        // Past the end of the window nothing is read or written.
        EXPECT_EQ(card_dev_read_dword(d, kSpaceMailbox, size), 0u);
        uint8_t block[16];
        // Only 8 of these 16 bytes lie inside the window. The whole block is refused rather than
        // shortened.
        EXPECT_FALSE(card_dev_block_read(d, kSpaceMailbox, size - 8, sizeof block, block));
        card_dev_close(d);
    }
}

TEST_F(BusTest, QwordAndBlocksOnMemoryAndIoSpaces) {
    SimPciCard card(quiet());
    CardDevice* d = nullptr;
    uint32_t window = 0;
    ASSERT_EQ(card_dev_open(0, kVendor, kDevice, &d, &window), 1);

    const double value = 1234.5;
    std::memcpy(card.registers() + 0x200, &value, 8);
    EXPECT_EQ(card_dev_read_qword(d, kSpaceRegisters, 0x200), value);
    EXPECT_EQ(card_dev_read_qword(d, kSpaceControl, 0), 0.0);  // no 64-bit path on IO ports

    // BAR1 is IO: words and blocks go through string transfers.
    card_dev_write_dword(d, kSpaceControl, 4, 1);
    EXPECT_EQ(card.control_word(4), 1u);
    EXPECT_EQ(card_dev_read_dword(d, kSpaceControl, 4), 1u);
    const uint8_t six[6] = {1, 2, 3, 4, 5, 6};
    // Filled with ones first, so the zeros expected in bytes 22 and 23 can only come from the
    // padding of the write.
    std::memset(card.port()->space(1) + 16, 0xFF, 8);
    ASSERT_TRUE(card_dev_block_write(d, kSpaceControl, 16, 6, six));
    // The first four bytes travel as one little-endian dword: 1, 2, 3, 4 becomes 0x04030201.
    EXPECT_EQ(card.control_word(16), 0x04030201u);
    EXPECT_EQ(card.control_word(20), 0x00000605u);  // the partial last unit is zero-padded
    uint8_t back[6] = {};
    ASSERT_TRUE(card_dev_block_read(d, kSpaceControl, 16, 6, back));
    EXPECT_EQ(std::memcmp(back, six, 6), 0);
    // 0x7E + 4 is 0x82, two bytes past the end, although the start offset is inside.
    EXPECT_FALSE(card_dev_block_write(d, kSpaceControl, 0x7E, 4, six));  // beyond the 0x80 space
    EXPECT_TRUE(card_dev_block_write(d, kSpaceControl, 0, 0, six));      // nothing to move
    card_dev_close(d);
}

// One way for an open to fail: `interrupt_items` and `window` shape the card before it is plugged,
// `bus` is applied afterwards.
struct OpenFault {
    const char* name;
    pci::BusFaults bus;
    uint32_t interrupt_items;
    uint32_t window;
};

TEST_F(BusTest, OpenFailuresLeaveNothingOpen) {
    pci::BusFaults old_driver;
    old_driver.driver_version = 1229;
    pci::BusFaults failed_scan;
    failed_scan.scan_fails = true;
    pci::BusFaults refused;
    refused.registration_refused = true;
    const OpenFault cases[] = {
        {"old driver", old_driver, 1, 0x800},        {"failed scan", failed_scan, 1, 0x800},
        {"refused registration", refused, 1, 0x800}, {"no interrupt item", {}, 0, 0x800},
        {"two interrupt items", {}, 2, 0x800},
    };
    for (const OpenFault& c : cases) {
        SCOPED_TRACE(c.name);
        SimPciCardConfig config = quiet(c.window);
        config.interrupt_items = c.interrupt_items;
        SimPciCard card(config);
        ASSERT_TRUE(card.plugged());
        // Set only after the card is known to be plugged, so the failure belongs to the open and
        // not to the setup.
        pci::set_faults(c.bus);
        // A non-null start value proves that a failed open clears the pointer itself; the 77 below
        // proves that it leaves the window alone.
        CardDevice* d = reinterpret_cast<CardDevice*>(1);
        uint32_t window = 77;
        EXPECT_EQ(card_dev_open(0, kVendor, kDevice, &d, &window), 0);
        EXPECT_EQ(d, nullptr);
        EXPECT_EQ(window, 77u);
        pci::set_faults({});
    }
    // The version and the scan also decide the count.
    SimPciCard card(quiet());
    pci::set_faults(old_driver);
    EXPECT_EQ(card_dev_count(kVendor, kDevice), 0u);
    pci::set_faults(failed_scan);
    EXPECT_EQ(card_dev_count(kVendor, kDevice), 0u);
    pci::set_faults({});
    EXPECT_EQ(card_dev_count(kVendor, kDevice), 1u);
    // The device number takes part in the match, so the plugged card isn't counted under another
    // one.
    EXPECT_EQ(card_dev_count(kVendor, kDevice + 1), 0u);
}

// A card none of whose items has one of the family's window sizes still opens: the size field
// of resource item 19 is reported (zero on a card with four items), and the mailbox then runs
// the smallest layout (request at 4, reply flag at 512).
TEST_F(BusTest, CardWithoutAFamilyWindowSizeReportsItem19) {
    // Not quiet(): run_firmware keeps its default here, because the exchange below needs the card
    // to answer.
    SimPciCardConfig config;
    config.window_size = 0x2000;
    SimPciCard card(config);
    ASSERT_TRUE(card.plugged());
    CardDevice* d = nullptr;
    uint32_t window = 77;
    ASSERT_EQ(card_dev_open(0, kVendor, kDevice, &d, &window), 1);
    EXPECT_EQ(window, 0u);
    EXPECT_EQ(card_dev_space_size(d, kSpaceMailbox), 0x2000u);

    static CardContext c;
    // Static storage keeps its contents when the test is repeated in one process, so it is cleared
    // on each run.
    std::memset(&c, 0, sizeof c);
    c.m_pDevice = d;
    c.m_dwWindowSize = window;
    c.m_info[0] = 1;
    // Scripted before the exchange, under the same command number the request carries.
    card.firmware().script(75, sim::CardAnswer{0, {0x11, 0x22, 0x33, 0x44}});
    CardPacket request{};
    request.m_wLength = 6;
    request.m_wCommandId = 75;
    CardReply reply{};
    EXPECT_EQ(card_exchange(&c, &request, &reply), 0);
    EXPECT_EQ(reply.m_wLength, 16);
    EXPECT_EQ(reply.m_abyData[3], 0x44);
    EXPECT_EQ(card.mailbox_word(512), kDoorbellSet);  // the reply flag of the smallest layout
    card_dev_close(d);
}

TEST_F(BusTest, IndexEqualToTheCountFails) {
    // Different window sizes tell the two cards apart, so the window reported below shows which
    // one was opened.
    SimPciCard a(quiet()), b(quiet(0x400));
    ASSERT_EQ(card_dev_count(kVendor, kDevice), 2u);
    CardDevice* d = nullptr;
    uint32_t window = 0;
    EXPECT_EQ(card_dev_open(2, kVendor, kDevice, &d, &window), 0);
    EXPECT_EQ(d, nullptr);
    ASSERT_EQ(card_dev_open(1, kVendor, kDevice, &d, &window), 1);
    EXPECT_EQ(window, 0x400u);  // bus order is plug order
    EXPECT_EQ(d->index, 1u);
    card_dev_close(d);
}

TEST_F(BusTest, UnpluggedCardStaysMappedForItsHost) {
    // Held by pointer so the card can be destroyed while the host still has it open.
    auto card = std::make_unique<SimPciCard>(quiet());
    CardDevice* d = nullptr;
    uint32_t window = 0;
    ASSERT_EQ(card_dev_open(0, kVendor, kDevice, &d, &window), 1);
    card->set_mailbox_word(0, 0x55);
    card.reset();
    EXPECT_EQ(pci::plugged_count(), 0u);
    EXPECT_EQ(card_dev_read_dword(d, kSpaceMailbox, 0), 0x55u);
    card_dev_close(d);
}

std::atomic<int> g_calls[2];
// `user` is the g_pCardIntUserData entry registered with the handler, here one of the g_calls
// counters.
void count_handler(void* user) { ++*static_cast<std::atomic<int>*>(user); }

TEST_F(BusTest, InterruptThreadCallsTheCallbackAndEnablesOnce) {
    SimPciCard card(quiet());
    CardDevice* d = nullptr;
    uint32_t window = 0;
    ASSERT_EQ(card_dev_open(0, kVendor, kDevice, &d, &window), 1);
    // The captureless lambdas below can reach only static storage. The counters are atomic because
    // the callback runs on another thread.
    static std::atomic<int> first{0}, second{0};
    first = 0;
    second = 0;
    EXPECT_EQ(card_dev_int_enabled(d), 0);
    ASSERT_EQ(card_dev_int_enable(d, [](CardDevice*) { ++first; }), 1);
    // The second enable is refused and must not replace the first callback, which the zero in
    // `second` confirms after the interrupt.
    EXPECT_EQ(card_dev_int_enable(d, [](CardDevice*) { ++second; }), 0);
    EXPECT_EQ(card_dev_int_enabled(d), 1);
    EXPECT_EQ(card.port()->interrupt_listeners(), 1u);

    card.raise_interrupt();
    EXPECT_TRUE(eventually([] { return first.load() == 1; }));
    EXPECT_EQ(second.load(), 0);

    card_dev_int_disable(d);
    EXPECT_EQ(card_dev_int_enabled(d), 0);
    EXPECT_EQ(card.port()->interrupt_listeners(), 0u);
    card.raise_interrupt();
    // That something doesn't happen can't be polled for, so a late callback gets a fixed 20 ms to
    // show itself.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(first.load(), 1);
    card_dev_close(d);
}

TEST_F(BusTest, InterruptsCloserThanOneMillisecondAreDroppedPerCard) {
    static CardDevice a, b;  // only the index and the stamp matter to the dispatch
    a.index = 0;
    a.last_interrupt_ns = 0;
    b.index = 1;
    b.last_interrupt_ns = 0;
    g_calls[0] = 0;
    g_calls[1] = 0;
    g_pfnCardIntHandler[0] = count_handler;
    g_pCardIntUserData[0] = &g_calls[0];
    g_pfnCardIntHandler[1] = count_handler;
    g_pCardIntUserData[1] = &g_calls[1];

    testing::internal::CaptureStdout();
    // 5 s in nanoseconds; against a stamp of 0, the first gap is the 5.000000 in the captured
    // output.
    const uint64_t t = 5'000'000'000;
    card_int_dispatch(&a, t);
    card_int_dispatch(&a, t + 500'000);  // 0.5 ms later: dropped
    EXPECT_EQ(g_calls[0].load(), 1);
    EXPECT_NEAR(g_dfMinus.load(), 0.0005, 1e-9);
    // Every interrupt seen, accepted or dropped, prints its timing line on standard output.
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "g_dfMinus = 5.000000\ng_dfMinus = 0.000500\n");
    card_int_dispatch(&b, t + 600'000);  // another card: its own stamp
    EXPECT_EQ(g_calls[1].load(), 1);
    card_int_dispatch(&a, t + 1'000'000);  // exactly 1 ms after the accepted one: still dropped
    EXPECT_EQ(g_calls[0].load(), 1);
    // Accepted because the gap counts from the accepted interrupt at t: 1,000,001 ns is just over
    // the limit. Had the dropped ones moved the stamp, the gap would be far under 1 ms and this
    // one would be dropped too.
    card_int_dispatch(&a, t + 1'000'001);
    EXPECT_EQ(g_calls[0].load(), 2);

    // An index that is no card number reaches no table entry.
    a.index = 16;
    // Almost 8 ms after the last accepted interrupt, so the time filter would let this one
    // through; the index is what stops it.
    card_int_dispatch(&a, t + 9'000'000);
    EXPECT_EQ(g_calls[0].load(), 2);
}

TEST_F(BusTest, TwoCardsEachReachTheirOwnHandler) {
    SimPciCard card0(quiet()), card1(quiet());
    CardDevice* d[2] = {};
    uint32_t window = 0;
    ASSERT_EQ(card_dev_open(0, kVendor, kDevice, &d[0], &window), 1);
    ASSERT_EQ(card_dev_open(1, kVendor, kDevice, &d[1], &window), 1);
    for (int i = 0; i < 2; ++i) {
        g_calls[i] = 0;
        // Numbers 5 and 6 differ from the bus indexes 0 and 1, so the handlers are found only if
        // dispatch uses the number given to card_dev_set_index.
        g_pfnCardIntHandler[5 + i] = count_handler;
        g_pCardIntUserData[5 + i] = &g_calls[i];
        // Set before the interrupt is enabled, so that the first one already finds its handler
        // entry.
        card_dev_set_index(d[i], 5 + i);
        ASSERT_EQ(card_dev_int_enable(d[i], card_int_callback), 1);
    }
    card0.raise_interrupt();
    card1.raise_interrupt();  // at once: each card keeps its own 1 ms stamp
    EXPECT_TRUE(eventually([] { return g_calls[0].load() == 1 && g_calls[1].load() == 1; }));
    card_dev_close(d[0]);  // closing disables the interrupt
    card_dev_close(d[1]);
    EXPECT_EQ(card0.port()->interrupt_listeners(), 0u);
}

}  // namespace
}  // namespace MH_TEST_UNIT
}  // namespace
}  // namespace mh::card
