// A simulated card of each kind with the firmware's list and pack models, for the list actions
// and list axis moves through the card interface.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "card/pack_model.h"
#include "card_access/card_attach.h"
#include "card_models/list_fixture.h"
#include "motionhost/kar.h"
#include "support/debug_capture.h"
#include "support/wire_bytes.h"

namespace mh::test {

using Bytes = std::vector<uint8_t>;

constexpr uint16_t kAxes2[] = {0, 1};

class ContiActionsTest : public ListCardTest {
protected:
    // The mutex handle is global, so it is opened only while still 0 and later tests reuse it.
    void SetUp() override {
        if (card::g_hCardMutex == 0) card::g_hCardMutex = card::card_mutex_open();
        plug_kind(CardKind::kNewer);
    }
    // Packing is switched off first, while the card the call goes to is still plugged in.
    void TearDown() override {
        kar_conti_pack_off(kCard);
        mh::card::reset_debug_log_state();
        ListCardTest::TearDown();
    }
    // Replaces the card and both models, so a test can change kind midway; feature13 lands in
    // information word 13. Requests are cleared last, so a test sees only its own.
    void plug_kind(CardKind kind, uint16_t feature13 = 0) {
        unplug();
        plug(kind, 6);
        list_ = std::make_unique<mh::sim::ListModel>();
        list_->attach(firmware());
        // The pack model takes a raw pointer to the list model, so the list model has to be
        // created first.
        pack_ = std::make_unique<mh::sim::PackModel>(list_.get());
        pack_->attach(firmware());
        if (kind == CardKind::kOlder) ctx().m_dwCardType = 0x9A14;
        ctx().m_byCrdNum = 4;
        ctx().m_byPosDecimals = 3;
        ctx().m_info[13] = feature13;
        kind_ = kind;
        clear_requests();
    }
    Bytes last() {
        const auto all = firmware().requests();
        return all.empty() ? Bytes{} : all.back().bytes;
    }
    // Gives 0 when nothing was sent.
    uint16_t last_command() {
        const auto all = firmware().requests();
        return all.empty() ? 0 : all.back().command;
    }
    std::vector<std::string> call_lines(const mh::test::DebugCapture& capture) {
        std::vector<std::string> out;
        // rfind from position 0 matches only at the start of the line, making this a prefix test.
        for (const std::string& l : capture.normalised())
            if (l.rfind("Dll_Source\\KAR,", 0) == 0) out.push_back(l);
        return out;
    }

    // True when another thread can take the card mutex now.
    static bool mutex_free() {
        bool free = false;
        // The attempt runs on its own thread so that a lock held by the caller counts as taken.
        // The join makes the plain bool readable afterwards, and the unlock stays on the thread
        // that locked.
        std::thread t([&] {
            free = card::card_mutex_lock(card::g_hCardMutex, 200) == 0;
            if (free) card::card_mutex_unlock(card::g_hCardMutex);
        });
        t.join();
        return free;
    }

    std::unique_ptr<mh::sim::PackModel> pack_;
    CardKind kind_ = CardKind::kNewer;
};

}  // namespace mh::test
