// A simulated card with moving axes, opened into a card context of the card table and filled
// directly (as the start-up would), for the single-axis back-ends.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cstring>
#include <memory>
#include <tuple>
#include <vector>

#include "card/axis_model.h"
#include "card/param_store.h"
#include "card/pci_card.h"
#include "card_access/card_context.h"
#include "card_access/card_device.h"
#include "card_access/debug_log.h"
#include "support/card_fixture.h"
#include "support/wire_bytes.h"

namespace mh::test {

// Sets up a simulated card with movable axes so that the single-axis functions can be called
// without hardware. Plugging builds an axis model and a parameter store, attaches both to the
// simulated firmware, fills the card context by hand and publishes the model's state to the window
// the host reads. Tests then call the functions and look at the recorded requests, the model or
// the context. After changing the model directly, a test must publish again before the host can
// see it.
enum class CardKind { kOlder, kNewer, kPlatform7339 };

class AxisCardTest : public CardWindowTest {
protected:
    static constexpr uint16_t kCard = 3;

    static card::CardContext& ctx() { return card::g_aCardMain[kCard]; }

    void SetUp() override { plug(CardKind::kOlder); }
    void TearDown() override { unplug(); }

    // A card of the kind with `axes` axes; older cards get the 1 KB window (done bytes of axes
    // 0..30), the others 16 KB (done words 0x5A5A).
    void plug(CardKind kind, uint32_t axes = 4, sim::SimPciCardConfig config = {}, bool default_window = true) {
        // Takes out any earlier card first, so a test can plug several kinds one after another and
        // each starts with cleared axes and parameters.
        unplug();
        if (default_window) config.window_size = kind == CardKind::kOlder ? 0x400 : 0x4000;
        sim::AxisModelConfig model;
        model.axis_count = axes;
        // With no move time a started move finishes at once; a test that needs a busy axis has to
        // hold it.
        model.move_time_ms = 0;
        model.width = kind == CardKind::kOlder   ? sim::AxisWidth::kPulses32
                      : kind == CardKind::kNewer ? sim::AxisWidth::kThousandths64
                                                 : sim::AxisWidth::kUnits64;
        model.done_style = kind == CardKind::kOlder ? sim::DoneWordStyle::kByte1 : sim::DoneWordStyle::kWord5A5A;
        model.position_register = kind != CardKind::kOlder;
        axes_.set_config(model);
        axes_.reset();
        params_.clear();
        plug_into(ctx(), config, [&] {
            params_.attach(sim_->firmware());
            axes_.attach(*sim_);
            axes_.use_params(&params_);
        });
        ctx().m_wOpened = 1;
        ctx().m_byAxisNum = static_cast<uint8_t>(axes);
        // The map count is capped at kMaxAxes while m_byAxisNum keeps the full number given.
        ctx().m_byAxisMapCount = static_cast<uint8_t>(std::min<uint32_t>(axes, card::kMaxAxes));
        ctx().m_byCrdNum = 4;
        // With a factor of 1.0 a unit value converts to the same number of pulses until a test
        // sets another.
        for (double& e : ctx().m_dfEquiv) e = 1.0;
        switch (kind) {
            case CardKind::kOlder:
                ctx().m_dwCardType = 0x9D14;
                ctx().m_info[0] = card::kInfoKindLegacy;
                break;
            case CardKind::kNewer:
                ctx().m_dwCardType = card::kCardType9647;
                ctx().m_info[0] = 1;
                break;
            case CardKind::kPlatform7339:
                ctx().m_dwCardType = 0x7339;
                ctx().m_dwPlatform = card::kPlatform7339;
                ctx().m_info[0] = 2;
                break;
        }
        axes_.publish();
    }

    void unplug() { unplug_from(ctx()); }

    // Forgets the requests recorded so far, so that later checks see just those of the call under
    // test.
    void clear_requests() { firmware().clear_requests(); }
    // (id, index, value) of every parameter write.
    std::vector<std::tuple<uint16_t, uint16_t, uint32_t>> param_writes() {
        std::vector<std::tuple<uint16_t, uint16_t, uint32_t>> out;
        for (const auto& r : firmware().requests())
            if (r.command == 0)
                out.emplace_back(field_at<uint16_t>(r.bytes, 6), field_at<uint16_t>(r.bytes, 8),
                                 field_at<uint32_t>(r.bytes, 12));
        return out;
    }
    std::vector<uint16_t> commands() { return command_ids(); }
    // Gives the first recorded request with this command, or an empty vector when there was none.
    std::vector<uint8_t> request_of(uint16_t command) {
        for (const auto& r : firmware().requests())
            if (r.command == command) return r.bytes;
        return {};
    }
    bool sent(uint16_t command) {
        const auto ids = commands();
        return std::find(ids.begin(), ids.end(), command) != ids.end();
    }
    // Starts a move that stays busy until released.
    void hold_moving(uint32_t axis) {
        // The hold comes before the start, since with a move time of 0 the move would otherwise be
        // over already. The start goes straight to the firmware, past the host functions, and is
        // then wiped from the record.
        axes_.hold(axis, true);
        firmware().handle(std::vector<uint8_t>{8, 0, 0xC4, 0x01, 0, 0, static_cast<uint8_t>(axis), 1});  // 452
        axes_.publish();
        clear_requests();
    }
    // Parameter 106 holds the factor as the bit pattern of a 32-bit float.
    void set_card_equiv(uint16_t axis, float e) { params_.set(106, axis, std::bit_cast<uint32_t>(e)); }

    sim::ParamStore params_;
    sim::AxisModel axes_;
};

}  // namespace mh::test
