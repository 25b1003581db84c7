/*
 * Answers two identity queries from one mutex-guarded record that the owner can replace while the
 * simulator runs. The constructor registers both handlers on the simulator, and they hold the
 * record by shared pointer, so it lives as long as they do. Setting and reading copy the whole
 * record under the lock, so a reply is not built from two different records.
 */
#include "controller/identity.h"

#include <mutex>
#include <vector>

#include "controller/le_bytes.h"

namespace mh::sim {

namespace {
constexpr int32_t kNotSupported = 24;
constexpr size_t kLongWords = 23;   // a 102-byte reply
constexpr size_t kShortWords = 13;  // a 62-byte reply
}  // namespace

struct IdentityModel::State {
    std::mutex mutex;
    Identity identity;
};

IdentityModel::IdentityModel(ControllerSim& sim, Identity identity) : state_(std::make_shared<State>()) {
    state_->identity = std::move(identity);
    auto s = state_;
    sim.on_command(kCmdReleaseText, [s](const Request&) {
        std::lock_guard lock(s->mutex);
        const std::string& t = s->identity.release_text;
        std::vector<uint8_t> data(t.begin(), t.end());
        data.push_back(0);
        return Reply::ok(std::move(data));
    });
    // The handler lives inside `sim`, so the reference cannot outlive it.
    ControllerSim* owner = &sim;
    sim.on_command(kCmdControllerInfo, [s, owner](const Request&) {
        Identity id;
        {
            // Copy the record and drop the lock first, so it is not held while the simulator is
            // asked for its persona.
            std::lock_guard lock(s->mutex);
            id = s->identity;
        }
        if (id.info_form == ControllerInfoForm::kUnsupported) return Reply::status(kNotSupported);
        const ControllerPersona persona = owner->persona();
        std::vector<uint8_t> data;
        const size_t words = id.info_form == ControllerInfoForm::kLong ? kLongWords : kShortWords;
        for (size_t w = 0; w < words; ++w) {
            int32_t v = 0;
            // Words 0 to 10 come from the record. In the long form word 12 is feature level 1 (12
            // - 11); words left over stay 0, as do words 11 and 12 of the short form.
            if (w < id.info_words.size()) v = id.info_words[w];
            else if (id.info_form == ControllerInfoForm::kLong && w >= 11 && w < 19) v = persona.feature_levels[w - 11];
            put_le(data, static_cast<uint32_t>(v), 4);
        }
        return Reply::ok(std::move(data));
    });
}

void IdentityModel::set(const Identity& identity) {
    std::lock_guard lock(state_->mutex);
    state_->identity = identity;
}

Identity IdentityModel::get() const {
    std::lock_guard lock(state_->mutex);
    return state_->identity;
}

}  // namespace mh::sim
