// The simulated card of the front-end tests with the command buffer, the stored motion settings
// and the IO store attached, the requests it took by command id and the call-log lines.
#pragma once

#include <string>
#include <vector>

#include "card/cmd_buf_model.h"
#include "card/io_model.h"
#include "card/motion_settings_model.h"
#include "front_fixture.h"
#include "motionhost/card_models.h"
#include "motionhost/kar.h"
#include "support/wire_bytes.h"

namespace mh::test {

class MotionListsTest : public FrontCardTest {
protected:
    void SetUp() override {
        FrontCardTest::SetUp();
        attach_models();
    }
    void attach_models() {
        groups_.attach(firmware());
        settings_.attach(firmware());
        io_.attach(firmware());
    }
    void make_newer_card() {
        make_newer();
        firmware().clear_requests();
    }
    std::vector<sim::CardRequestRecord> sent(uint16_t id) {
        std::vector<sim::CardRequestRecord> out;
        for (auto& r : requests())
            if (r.command == id) out.push_back(r);
        return out;
    }
    std::vector<uint8_t> last(uint16_t id) {
        const auto all = sent(id);
        return all.empty() ? std::vector<uint8_t>{} : all.back().bytes;
    }
    // Call-log lines with the call site's line number shown as "#".
    std::vector<std::string> call_lines() {
        std::vector<std::string> out;
        for (const std::string& l : output_.normalised())
            if (l.rfind("Dll_Source\\", 0) == 0) out.push_back(l);
        return out;
    }
    void log_everything() {
        set_output_enable(OutputEnable::kOne);
        output_.clear();
    }

    sim::CmdBufModel groups_;
    sim::MotionSettingsModel settings_;
    sim::IoModel io_;
};

}  // namespace mh::test
