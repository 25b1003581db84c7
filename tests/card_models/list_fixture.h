// A simulated older-set card with moving axes and the firmware's list model, for the coordinate
// system and continuous-list back-ends.
#pragma once

#include <memory>
#include <vector>

#include "card/list_model.h"
#include "card_models/axis_fixture.h"

namespace mh::test {

class ListCardTest : public AxisCardTest {
protected:
    void SetUp() override { plug_list(0x9A14); }

    // An older-set card of `type` with six axes, four coordinate systems and 3 position decimals.
    void plug_list(uint32_t type, bool knows_261 = true) {
        plug(CardKind::kOlder, 6);
        list_ = std::make_unique<sim::ListModel>(sim::ListModelConfig{knows_261, 5000});
        list_->attach(firmware());
        ctx().m_dwCardType = type;
        ctx().m_byPosDecimals = 3;
        ctx().m_byCrdNum = 4;
    }
    // Vector maximum speed of a coordinate system (parameter 20, thousandths on the card).
    void set_vector_speed(uint16_t crd, uint32_t speed) { params_.set(20, crd, speed * 1000); }
    void set_position(uint32_t axis, double pulses) {
        axes_.set_position(axis, pulses);
        axes_.publish();
    }

    // The acceleration times written (parameter 127, milliseconds).
    std::vector<uint32_t> acc_times() {
        std::vector<uint32_t> out;
        for (const auto& [id, index, value] : param_writes())
            if (id == 127) out.push_back(value);
        return out;
    }

    std::unique_ptr<sim::ListModel> list_;
};

}  // namespace mh::test
