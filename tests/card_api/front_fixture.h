// A simulated PCI card opened straight into card number 0 of the card table, its record filled
// here as the start-up would fill it for each kind of card, with the card call log captured.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "card/axis_model.h"
#include "card/param_store.h"
#include "card/pci_card.h"
#include "card_access/call_timing.h"
#include "card_access/card_context.h"
#include "card_access/card_device.h"
#include "card_access/conti_pack_mode.h"
#include "card_access/debug_log.h"
#include "platform/debug_output.h"
#include "support/card_fixture.h"
#include "support/debug_capture.h"
#include "support/wire_bytes.h"

namespace mh::test {

// Captures the card call log and the diagnostic log.
using OutputCapture = DebugCapture;

// The log switches as load_debug_config sets them for OutputEnable absent, 1 and 2.
enum class OutputEnable { kAbsent, kOne, kTwo };
inline void set_output_enable(OutputEnable v) {
    card::g_nDebugOutputEnable = v == OutputEnable::kOne ? 1 : 0;
    card::g_nDebugLogErrors = v == OutputEnable::kTwo ? 0 : 1;
}

// A call with a bad card number, and whether it writes its line for that failure.
struct BadCardCall {
    const char* name;
    std::function<uint16_t()> call;
    bool logged;
};

class FrontCardTest : public CardWindowTest {
protected:
    static constexpr uint16_t kCard = 0;

    static card::CardContext& ctx() { return card::g_aCardMain[kCard]; }

    void SetUp() override {
        card::reset_debug_log_state();
        card::timing_reset_for_tests();
        plug();
    }
    void TearDown() override {
        unplug();
        card::reset_debug_log_state();
        card::g_nDebugTimeMode = 0;
        for (auto& m : card::g_wContiPackMode) m = 0;
    }

    void plug(sim::SimPciCardConfig config = {}) {
        plug_into(ctx(), config, [&] {
            params_.attach(sim_->firmware());
            axes_ = std::make_unique<sim::AxisModel>(axis_config(sim::AxisWidth::kPulses32));
            axes_->use_params(&params_);
            axes_->attach(*sim_);
        });
        ctx().m_byAxisNum = 8;
        ctx().m_byCrdNum = 4;
        ctx().m_byAxisMapCount = 8;
        for (double& e : ctx().m_dfEquiv) e = 1.0;
        make_older();
    }

    void unplug() {
        unplug_from(ctx());
        axes_.reset();
    }

    static sim::AxisModelConfig axis_config(sim::AxisWidth width) {
        sim::AxisModelConfig config;
        config.width = width;
        config.axis_count = 8;
        config.move_time_ms = 20;
        config.done_style =
            width == sim::AxisWidth::kPulses32 ? sim::DoneWordStyle::kByte1 : sim::DoneWordStyle::kWord5A5A;
        return config;
    }
    void set_width(sim::AxisWidth width) {
        if (!axes_) return;
        axes_->set_config(axis_config(width));
        axes_->publish();  // the done words in the new style at once
    }

    // The kinds of card the routes tell apart.
    void make_older(uint32_t type = 0x9D14) {
        ctx().m_dwCardType = type;
        ctx().m_dwPlatform = 0;
        ctx().m_info[0] = card::kInfoKindLegacy;
        set_width(sim::AxisWidth::kPulses32);
    }
    void make_newer() {
        ctx().m_dwCardType = card::kCardType9647;
        ctx().m_dwPlatform = 0;
        ctx().m_info[0] = 1;
        set_width(sim::AxisWidth::kThousandths64);
    }
    void make_platform(uint32_t info0 = 1) {
        ctx().m_dwCardType = 0x9647;
        ctx().m_dwPlatform = card::kPlatform7339;
        ctx().m_info[0] = info0;
        set_width(sim::AxisWidth::kUnits64);
    }

    // Only the words the routes read: type, platform and information kind (the simulated axes
    // keep their width).
    void set_route_words(uint32_t type, uint32_t platform, uint32_t info0) {
        ctx().m_dwCardType = type;
        ctx().m_dwPlatform = platform;
        ctx().m_info[0] = info0;
    }

    // Each call gives 9, with its line or without, and nothing is sent (OutputEnable 1).
    void expect_bad_card_lines(const std::vector<BadCardCall>& calls) {
        set_output_enable(OutputEnable::kOne);
        for (const BadCardCall& c : calls) {
            SCOPED_TRACE(c.name);
            output_.clear();
            EXPECT_EQ(c.call(), 9);
            EXPECT_EQ(output_.normalised().size(), c.logged ? 1u : 0u);
        }
        EXPECT_TRUE(requests().empty());
    }

    // Stops an axis on the card and shows it idle in the card's windows at once.
    void settle(uint16_t axis) {
        axes_->stop(axis);
        axes_->publish();
    }

    sim::ParamStore params_;
    std::unique_ptr<sim::AxisModel> axes_;
    OutputCapture output_;
};

}  // namespace mh::test
