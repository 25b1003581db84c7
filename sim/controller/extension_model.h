// Controller model: an extension serving axes and IO behind the controller's holding registers
// and coils. It marks its state register 0xFEFE, takes mailbox commands (code, axis, arguments
// written from CmdAddr), keeps per-axis done flags, f32 positions and u32 IO status words in
// their registers, and answers read commands with what the matching set command stored.
//
// How a command ends is scripted: it completes after a number of polls of the code register
// (the register then reads 0), fails (the register reads 0x8000 | code), or never completes.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "controller/controller_sim.h"

namespace mh::sim {

struct ExtensionMap {
    uint16_t state = 0;
    uint16_t cmd = 1;
    uint16_t check = 100;
    uint16_t pos = 200;
    uint16_t axis_status = 400;
    uint16_t io_in = 0;
    uint16_t io_out = 1000;
};

enum class MailboxOutcome { kComplete, kFail, kNever };

// One command as the extension took it.
struct ExtCommand {
    uint16_t code = 0;
    std::vector<uint16_t> words;  // every register written from CmdAddr, the code included
};

class ExtensionModel {
public:
    // Installs itself as the simulator's Modbus model; present from the start.
    ExtensionModel(ControllerSim& sim, ExtensionMap map = {}, uint16_t axes = 4);

    // Present: the state register reads 0xFEFE; absent: 0.
    void set_present(bool present);
    // The next commands end this way, after `polls` reads of the code register that still show
    // the code. A failure reports `error_code` (bit 15 is added).
    void set_outcome(MailboxOutcome outcome, uint32_t polls = 2, uint16_t error_code = 5);

    // Commands taken so far, in order.
    std::vector<ExtCommand> commands() const;
    void clear_commands();
    // Reads of the code register (polls) seen so far.
    size_t polls() const;

    double position(uint16_t axis) const;
    void set_position(uint16_t axis, double pos);
    void set_done(uint16_t axis, bool done);
    void set_axis_status(uint16_t axis, uint32_t status);

private:
    struct State;
    std::shared_ptr<State> state_;
};

}  // namespace mh::sim
