// The card window of a test: a simulated card in a PCI slot, opened into a card context, with
// what the card's firmware received and the replies scripted for it.
//   open_card_window / close_card_window  open the plugged card into any context (a second card,
//                                         a context of the card table) and close it again;
//   CardWindowTest                        the base of every card fixture: the card, its requests
//                                         and scripted answers (SimCardTest, FrontCardTest,
//                                         AxisCardTest build on it);
//   SimCardTest                           a card of its own context with the parameter store, the
//                                         identity commands and the list states: for the command
//                                         layers below the card table.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <utility>
#include <vector>

#include "card/identity.h"
#include "card/list_state.h"
#include "card/param_store.h"
#include "card/pci_card.h"
#include "card_access/card_context.h"
#include "card_access/card_device.h"
#include "support/wire_bytes.h"

namespace mh::test {

// Opens the card plugged in `slot` into `c`: the context cleared, then its device, window size
// and CRC mode.
inline void open_card_window(card::CardContext& c, const sim::SimPciCardConfig& config, uint32_t slot = 0) {
    card::CardDevice* device = nullptr;
    uint32_t window = 0;
    ASSERT_EQ(card::card_dev_open(slot, config.vendor, config.device, &device, &window), 1);
    std::memset(&c, 0, sizeof c);
    c.m_pDevice = device;
    c.m_dwWindowSize = window;
    c.m_byCrcMode = config.crc_mode ? 1 : 0;
}
inline void close_card_window(card::CardContext& c) {
    if (c.m_pDevice != nullptr) card::card_dev_close(c.m_pDevice);
    std::memset(&c, 0, sizeof c);
}

// A fixture keeps its firmware models as members of its own, which go before the base's card:
// so it unplugs in TearDown, and the card (whose firmware thread calls the models) goes first.
class CardWindowTest : public testing::Test {
protected:
    // Plugs a new card in slot 0 (the one before is pulled) and opens it into `c`; `attach`
    // hangs the fixture's models on the card's firmware before the card is opened.
    template <class Attach>
    void plug_into(card::CardContext& c, const sim::SimPciCardConfig& config, Attach&& attach) {
        unplug_from(c);
        sim_ = std::make_unique<sim::SimPciCard>(config);
        ASSERT_TRUE(sim_->plugged());
        attach();
        open_card_window(c, config);
    }
    void unplug_from(card::CardContext& c) {
        close_card_window(c);
        sim_.reset();
    }

    sim::CardFirmwareModel& firmware() { return sim_->firmware(); }
    std::vector<sim::CardRequestRecord> requests() { return firmware().requests(); }
    sim::CardRequestRecord last_request() {
        const auto all = requests();
        return all.empty() ? sim::CardRequestRecord{} : all.back();
    }
    std::vector<uint16_t> command_ids() {
        std::vector<uint16_t> ids;
        for (const auto& r : requests()) ids.push_back(r.command);
        return ids;
    }
    // The request bytes with this command id, in order.
    std::vector<std::vector<uint8_t>> sent(uint16_t id) {
        std::vector<std::vector<uint8_t>> out;
        for (const auto& r : requests())
            if (r.command == id) out.push_back(r.bytes);
        return out;
    }

    // A reader against each failing answer of `command` in turn (answered once): it gives the
    // card's status, or 18 for a status-0 reply short of what it reads, and its output, set to
    // `sentinel` before each call of `read(&out)`, stays as it was.
    template <class T, class Read>
    void expect_failures_keep(uint16_t command, std::initializer_list<sim::CardAnswer> failures, T sentinel,
                              Read&& read) {
        for (const sim::CardAnswer& f : failures) {
            SCOPED_TRACE(testing::Message() << "status " << f.status << ", " << f.data.size() << " reply bytes");
            firmware().script_once(command, f);
            T out = sentinel;
            EXPECT_EQ(read(&out), static_cast<uint16_t>(f.status != 0 ? f.status : 18));
            EXPECT_EQ(out, sentinel);
        }
    }

    // The card answers every request of `command` with `data` from byte 12 and `status` ...
    void answer(uint16_t command, std::vector<uint8_t> data = {}, int32_t status = 0) {
        firmware().script(command, sim::CardAnswer{status, std::move(data)});
    }
    // ... or only the next one (queued answers come before the models' handlers).
    void answer_once(uint16_t command, std::vector<uint8_t> data = {}, int32_t status = 0) {
        firmware().script_once(command, sim::CardAnswer{status, std::move(data)});
    }

    // The card answers nothing from here on, and an exchange with `c` ends after a short
    // time-out rather than the full poll count (the next plug clears both).
    void go_silent(card::CardContext& c) {
        sim::MailboxFaults faults;
        faults.no_reply = 1;
        sim_->set_faults(faults);
        c.m_dwTimeoutMs = 50;
    }

    std::unique_ptr<sim::SimPciCard> sim_;
};

class SimCardTest : public CardWindowTest {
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
        plug_into(ctx(), config, [&] {
            params_.attach(sim_->firmware());
            identity_.attach(sim_->firmware());
            lists_.attach(sim_->firmware());
        });
        ctx().m_info[0] = card::kInfoKindLegacy;
        ctx().m_dwCardType = 0x9D14;
    }
    void unplug() { unplug_from(ctx()); }

    // The card as the newer command set (type 0x9647) or an older one of the given type.
    void make_newer() { ctx().m_dwCardType = card::kCardType9647; }
    void make_older(uint32_t type = 0x9D14) {
        ctx().m_dwCardType = type;
        ctx().m_info[0] = card::kInfoKindLegacy;
    }

    sim::ParamStore params_;
    sim::IdentityCommands identity_;
    sim::ListStateCommands lists_;
};

}  // namespace mh::test
