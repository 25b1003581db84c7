// Persona cards on the virtual PCI bus (and over Ethernet) for the start-up tests, and a clean
// card family before and after every test: no start-up count, no list, no open device or card
// link, empty card arrays.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "card/personas.h"
#include "card_access/card_attach.h"
#include "card_access/card_context.h"
#include "card_access/card_device.h"
#include "card_access/debug_log.h"
#include "link/connect.h"
#include "motionhost/card_models.h"
#include "motionhost/fex.h"
#include "motionhost/kar.h"
#include "support/test_env.h"
#include "support/wire_bytes.h"

namespace mh::test {

class StartupTest : public testing::Test {
protected:
    void SetUp() override { reset_card_family(); }

    void TearDown() override {
        // The host lets go first; the simulated cards answer its stop commands meanwhile.
        while (card::g_nBoardInitCount > 0) kar_board_close();
        kar_board_close();
        bool open = false;
        for (const card::CardDevice* d : card::g_apCardDevice) open = open || d != nullptr;
        if (open) {
            card::g_nPciCardCount = card::kCardCount;  // every index, whatever the last count was
            card::close_cards(card::g_aCardScan);
        }
        for (uint16_t n = 0; n < card::kCardCount; ++n) link::ModbusMConnect_CloseByNo(n);
        cards_.clear();
        ethernet_.reset();
        reset_card_family();
    }

    static void reset_card_family() {
        std::memset(card::g_aCardMain, 0, sizeof card::g_aCardMain);
        std::memset(card::g_aCardScan, 0, sizeof card::g_aCardScan);
        std::memset(card::g_aCardSave, 0, sizeof card::g_aCardSave);
        card::g_nCardIdCount = 0;
        card::g_nBoardInitCount = 0;
        for (int i = 0; i < card::kCardCount; ++i) card::g_anCardNoList[i] = i;
        card::reset_debug_log_state();
    }

    sim::SimPersonaCard& plug(sim::Persona persona) {
        cards_.push_back(std::make_unique<sim::SimPersonaCard>(std::move(persona)));
        return *cards_.back();
    }

    // An Ethernet-attached persona listening on this process's loopback address, port 5064.
    sim::SimPersonaEthernetCard& listen_ethernet(sim::Persona persona = sim::ethernet_persona()) {
        ethernet_ = std::make_unique<sim::SimPersonaEthernetCard>(std::move(persona));
        EXPECT_TRUE(ethernet_->listen(loopback_ip()));
        return *ethernet_;
    }

    static card::CardContext& main_card(uint16_t n) { return card::g_aCardMain[n]; }

    static bool any_device_open() {
        for (const card::CardDevice* d : card::g_apCardDevice) {
            if (d != nullptr) return true;
        }
        return false;
    }

    static std::vector<uint16_t> card_list_numbers() {
        uint16_t count = 0;
        uint16_t numbers[16] = {};
        q7216_get_CardIdList(&count, nullptr, numbers);
        return std::vector<uint16_t>(numbers, numbers + count);
    }

    static uint16_t attach_count() {
        const card::ShareMemRecord* r = card::g_pShareMem.load();
        return r != nullptr ? r->m_wAttachCount : 0;
    }

    std::vector<std::unique_ptr<sim::SimPersonaCard>> cards_;
    std::unique_ptr<sim::SimPersonaEthernetCard> ethernet_;
};

// Builds an expected command-id sequence piece by piece.
class Commands {
public:
    Commands& then(std::initializer_list<uint16_t> ids) {
        ids_.insert(ids_.end(), ids);
        return *this;
    }
    Commands& repeat(size_t times, std::initializer_list<uint16_t> ids) {
        for (size_t i = 0; i < times; ++i) then(ids);
        return *this;
    }
    operator std::vector<uint16_t>() const { return ids_; }

private:
    std::vector<uint16_t> ids_;
};

}  // namespace mh::test
