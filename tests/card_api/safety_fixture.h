// The front-end card with the simulated protection and supervision records attached.
#pragma once

#include <memory>

#include "card/safety_model.h"
#include "card_api/front_fixture.h"

namespace mh::test {

class SafetyCardTest : public FrontCardTest {
protected:
    void SetUp() override {
        FrontCardTest::SetUp();
        safety_ = std::make_unique<sim::SafetyModel>();
        safety_->attach(firmware());
        firmware().clear_requests();
    }
    std::unique_ptr<sim::SafetyModel> safety_;
};

}  // namespace mh::test
