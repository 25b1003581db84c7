// Controller model: the identity answers beyond the persona — the release text of command 210
// and the controller-information words of command 1043 in their short (62-byte) and long
// (102-byte) reply forms; the long form carries the persona's feature levels as words 11-18.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "controller/controller_sim.h"

namespace mh::sim {

inline constexpr uint16_t kCmdReleaseText = 210;
inline constexpr uint16_t kCmdControllerInfo = 1043;

enum class ControllerInfoForm { kLong, kShort, kUnsupported };

struct Identity {
    std::string release_text = "V2.4.5";
    std::array<int32_t, 11> info_words{};  // controller-information words 0 to 10
    ControllerInfoForm info_form = ControllerInfoForm::kLong;
};

class IdentityModel {
public:
    explicit IdentityModel(ControllerSim& sim, Identity identity = {});
    void set(const Identity& identity);
    Identity get() const;

private:
    struct State;
    std::shared_ptr<State> state_;
};

}  // namespace mh::sim
