// Controller model: trajectory follow axes (590/591), tool length (592/593), normal direction
// control (594/595) and gap compensation (596/597), stored by coordinate system or axis and
// read back as set.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "controller/controller_sim.h"

namespace mh::sim {

class ControllerPathCompModel {
public:
    explicit ControllerPathCompModel(ControllerSim& sim);
    // The follow list a read of `crd` answers with, count word first (may claim more than it holds).
    void set_follow_reply(uint16_t crd, std::vector<uint16_t> words);
    std::vector<uint8_t> gap_record(uint16_t crd) const;

private:
    struct State;
    std::shared_ptr<State> state_;
};

}  // namespace mh::sim
