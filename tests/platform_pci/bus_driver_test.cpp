#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

#include "platform/pci/virtual_bus.h"
#include "support/test_env.h"

namespace {
namespace MH_TEST_UNIT {  // this file's own, also in a unity build

namespace pci = mh::platform::pci;

// Ids no simulated card of the other tests uses.
constexpr uint32_t kVendor = 0x1D0F;
constexpr uint32_t kDevice = 0x0B05;
constexpr uint32_t kWindow = 0x800;

template <class F>
bool eventually(F done) {
    for (int i = 0; i < 10000 && !done(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return done();
}

// The driver straight on the bus (no device layer above it): a card with a memory window, an
// IO space and an interrupt, registered by one host.
class RegisteredCard : public testing::Test {
protected:
    void SetUp() override {
        if (mh::test::pci_through_sysfs()) GTEST_SKIP() << "watches the virtual bus itself";
        const pci::CardResource resources[] = {
            {pci::kItemMemory, 0, kWindow}, {pci::kItemIo, 1, 64}, {pci::kItemInterrupt, 0, 0}};
        card_ = pci::plug_card(kVendor, kDevice, resources);
        ASSERT_NE(card_, nullptr);
        ASSERT_TRUE(driver_.open());
        pci::ScanResult scan{};
        ASSERT_TRUE(driver_.scan(kVendor, kDevice, scan));
        ASSERT_EQ(scan.count, 1u);
        ASSERT_TRUE(driver_.card_info(scan.slots[0], info_));
        ASSERT_TRUE(driver_.register_card(info_, handle_));
    }
    void TearDown() override {
        driver_.close();
        if (card_) pci::unplug_card(card_);
    }

    std::shared_ptr<pci::CardPort> card_;
    pci::Driver driver_;
    pci::CardInfo info_{};
    uint32_t handle_ = 0;
};

TEST_F(RegisteredCard, EveryMappingOfAWindowIsTheSameZeroFilledMemory) {
    uint8_t* host = info_.items[0].user_address;
    uint8_t* own = card_->space(0);
    ASSERT_NE(host, nullptr);
    ASSERT_NE(own, nullptr);
    EXPECT_NE(host, own);
    EXPECT_EQ(host[0], 0);
    EXPECT_EQ(host[kWindow - 1], 0);
    host[kWindow - 1] = 0x5A;
    own[0] = 0xA5;
    EXPECT_EQ(own[kWindow - 1], 0x5A);
    EXPECT_EQ(host[0], 0xA5);

    // A second registration maps it once more; giving that back leaves the first one mapped,
    // also once the card is off the bus.
    pci::CardInfo again = info_;
    uint32_t second = 0;
    ASSERT_TRUE(driver_.register_card(again, second));
    ASSERT_NE(again.items[0].user_address, host);
    EXPECT_EQ(again.items[0].user_address[0], 0xA5);
    driver_.unregister_card(second);
    pci::unplug_card(card_);
    card_.reset();
    EXPECT_EQ(host[0], 0xA5);
    host[1] = 1;
    EXPECT_EQ(host[1], 1);
}

TEST_F(RegisteredCard, InterruptThreadRunsOncePerRaiseUntilDisabled) {
    std::atomic<int> calls{0};
    auto count_call = [](void* context) { static_cast<std::atomic<int>*>(context)->fetch_add(1); };
    const uint32_t thread = driver_.interrupt_enable(handle_, info_.items[2].interrupt, count_call, &calls);
    ASSERT_NE(thread, 0u);
    EXPECT_EQ(card_->interrupt_listeners(), 1u);
    for (int raised = 1; raised <= 3; ++raised) {
        card_->raise_interrupt();
        EXPECT_TRUE(eventually([&] { return calls.load() == raised; })) << raised;
    }
    driver_.interrupt_disable(thread);
    EXPECT_EQ(card_->interrupt_listeners(), 0u);
    card_->raise_interrupt();
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(calls.load(), 3);
    EXPECT_EQ(card_->interrupts_raised(), 4u);
}

}  // namespace MH_TEST_UNIT
}  // namespace
