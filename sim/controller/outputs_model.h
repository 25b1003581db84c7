// Controller model: analog and pulse-width outputs. Analog inputs (set by the test) with their
// threshold actions and states, DA outputs answered as one u16 word or as an i32 by persona,
// PWM outputs with duty and frequency, pulse counts, forced levels, speed-following, on/off
// duties and a fixed high width, timed pulse trains on digital outputs, the laser output and the
// dispensing profiles. Settings are kept by their channel and read back as set.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "controller/controller_sim.h"

namespace mh::sim {

struct PwmOutputState {
    float duty = 0;
    uint32_t frequency_milli = 0;
};

struct PulseTrain {
    float time1 = 0;
    float time2 = 0;
    int32_t counts = 0;
    bool active = false;
};

class ControllerOutputsModel {
public:
    explicit ControllerOutputsModel(ControllerSim& sim);

    void set_ain(uint8_t channel, int32_t millivolts);
    void set_ain_state(uint8_t channel, uint8_t state);
    uint8_t ain_state_set() const;  // the last state command 353 wrote
    int32_t da_millivolts(uint16_t channel) const;
    // The DA read answers with one u16 word (and the channel) instead of an i32.
    void set_da_reply_u16(bool u16);
    PwmOutputState pwm(uint8_t crd, uint8_t pwm) const;
    PulseTrain pulse_train(uint32_t outbit) const;
    // The values command 153 (follow on/off) and 155 (on/off duty) answer with, count first.
    void set_pwm_pair_reply(uint16_t cmd, uint32_t pwm, std::vector<uint32_t> words);

private:
    struct State;
    std::shared_ptr<State> state_;
};

}  // namespace mh::sim
