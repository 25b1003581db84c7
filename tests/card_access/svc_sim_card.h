// A simulated card in a PCI slot, opened into a card context, with the firmware models of the
// parameter store, the identity commands and the list states attached.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "card/identity.h"
#include "card/list_state.h"
#include "card/param_store.h"
#include "card/pci_card.h"
#include "card_access/card_context.h"
#include "card_access/card_device.h"

namespace mh::test {

class SimCardTest : public testing::Test {
protected:
    // One record of static storage (a card context is large).
    static card::CardContext& ctx() {
        static card::CardContext c;
        return c;
    }
    card::CardContext* card() { return &ctx(); }

    void SetUp() override { plug(); }
    void TearDown() override { unplug(); }

    void plug(sim::SimPciCardConfig config = {}) {
        unplug();
        sim_ = std::make_unique<sim::SimPciCard>(config);
        ASSERT_TRUE(sim_->plugged());
        params_.attach(sim_->firmware());
        identity_.attach(sim_->firmware());
        lists_.attach(sim_->firmware());
        card::CardDevice* device = nullptr;
        uint32_t window = 0;
        ASSERT_EQ(card::card_dev_open(0, config.vendor, config.device, &device, &window), 1);
        std::memset(&ctx(), 0, sizeof(card::CardContext));
        ctx().m_pDevice = device;
        ctx().m_dwWindowSize = window;
        ctx().m_byCrcMode = config.crc_mode ? 1 : 0;
        ctx().m_info[0] = card::kInfoKindLegacy;
        ctx().m_dwCardType = 0x9D14;
    }

    void unplug() {
        if (ctx().m_pDevice != nullptr) card::card_dev_close(ctx().m_pDevice);
        std::memset(&ctx(), 0, sizeof(card::CardContext));
        sim_.reset();
    }

    // The card as the newer command set (type 0x9647) or an older one of the given type.
    void make_newer() { ctx().m_dwCardType = card::kCardType9647; }
    void make_older(uint32_t type = 0x9D14) {
        ctx().m_dwCardType = type;
        ctx().m_info[0] = card::kInfoKindLegacy;
    }

    sim::CardFirmwareModel& firmware() { return sim_->firmware(); }
    std::vector<sim::CardRequestRecord> requests() { return firmware().requests(); }
    sim::CardRequestRecord last_request() {
        const auto all = requests();
        return all.empty() ? sim::CardRequestRecord{} : all.back();
    }

    // The models outlive the card whose firmware thread calls them.
    sim::ParamStore params_;
    sim::IdentityCommands identity_;
    sim::ListStateCommands lists_;
    std::unique_ptr<sim::SimPciCard> sim_;
};

inline uint16_t le16(const std::vector<uint8_t>& b, size_t off) {
    return off + 2 <= b.size() ? static_cast<uint16_t>(b[off] | (b[off + 1] << 8)) : 0;
}
inline uint32_t le32(const std::vector<uint8_t>& b, size_t off) {
    return off + 4 <= b.size() ? static_cast<uint32_t>(le16(b, off)) | static_cast<uint32_t>(le16(b, off + 2)) << 16 : 0;
}

}  // namespace mh::test
