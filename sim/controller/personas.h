// Kinds of controller the simulator can be, and a whole simulated controller built from one.
//
// A persona fixes what a controller answers when the library opens it: its type word (type id,
// bus kind, busy-retry bit), hardware version and firmware date, its own axis count and the
// axes beyond it, its fieldbus axes and IO, its local IO counts, the BASIC variables the host
// reads at connect, its release text and whether it knows the controller-information command.
#pragma once

#include <cstdint>
#include <string>

#include "controller/axis_model.h"
#include "controller/basic_store.h"
#include "controller/compare_model.h"
#include "controller/controller_sim.h"
#include "controller/coupling_model.h"
#include "controller/fieldbus_model.h"
#include "controller/file_store.h"
#include "controller/group_model.h"
#include "controller/home_latch_model.h"
#include "controller/identity.h"
#include "controller/io_model.h"
#include "controller/list_model.h"
#include "controller/outputs_model.h"
#include "controller/param_store.h"
#include "controller/path_comp_model.h"
#include "controller/persistent_memory.h"
#include "controller/program_model.h"
#include "controller/rtcp_model.h"
#include "controller/runtime_model.h"
#include "controller/serial_port_model.h"
#include "controller/service_model.h"
#include "controller/signal_model.h"
#include "controller/table_model.h"

namespace mh::sim {

inline constexpr uint16_t kCmdTotalLiners = 71;
inline constexpr uint16_t kCmdTypeWord = 73;
inline constexpr uint16_t kCmdHardwareVersion = 74;
inline constexpr uint16_t kCmdFirmwareDate = 75;
inline constexpr uint16_t kCmdBusAxes = 1000;
inline constexpr uint16_t kCmdBusIo = 1002;

struct ControllerProfile {
    ControllerPersona persona;      // type id, bus kind, date, hardware version, axes, levels
    bool bus_in_type_word = false;  // negative type word carrying the bus kind in bits 16-19
    bool busy_retry = false;        // bit 12 of the type word
    uint16_t bus_axes = 0;          // command 1000
    uint16_t bus_inputs = 0;        // command 1002
    uint16_t bus_outputs = 0;
    bool knows_bus_counts = true;  // false: commands 1000 and 1002 answer 17
    uint16_t extra_inputs = 0;     // parameters 70 and 71 at index 255
    uint16_t extra_outputs = 0;
    double var_version = 20221117;  // controller variable "g_Version"
    double net_axes = 0;            // "g_AxisNumNet", "g_InputNumNet", "g_OutputNumNet"
    double net_inputs = 0;
    double net_outputs = 0;
    std::string release_text = "V2.4.5";
    ControllerInfoForm info_form = ControllerInfoForm::kLong;
    bool old_home_mode = false;  // the home mode lives in parameter 13: 154 answers 21510
    bool da_reply_u16 = false;   // command 516 answers one u16 word (older firmware)
};

// The type word a persona answers to command 73.
uint32_t type_word(const ControllerProfile& profile);

namespace personas {
// A stand-alone controller without fieldbus (bus kind 3) on current firmware: f64 command forms.
ControllerProfile standalone();
// An EtherCAT master (bus kind 1) and an RTEX master (bus kind 2) with axes and IO on the bus.
ControllerProfile ethercat();
ControllerProfile rtex();
// The 0x253 controller on older firmware (integer forms), with the given firmware date.
ControllerProfile model_253(uint32_t firmware_date);
// A controller that does not know the controller-information command (1043).
ControllerProfile without_info();
// A stand-alone controller that keeps the home mode in its older parameter.
ControllerProfile old_home_mode();
}  // namespace personas

// A simulated controller with every model: parameters, identity, BASIC store, retained memory
// and axes, answering as its persona. Listen on an address and open it with tob_board_init.
class SimulatedController {
public:
    explicit SimulatedController(const ControllerProfile& profile = personas::standalone());
    SimulatedController(const SimulatedController&) = delete;
    SimulatedController& operator=(const SimulatedController&) = delete;

    // Becomes another persona (the models keep their other state).
    void apply(const ControllerProfile& profile);
    ControllerProfile profile() const;

    ControllerSim sim;
    ControllerParamStore params{sim};
    IdentityModel identity{sim};
    BasicStore basic{sim};
    PersistentMemory persistent{sim};
    ControllerAxisModel axes{sim};
    ControllerListModel lists{sim, axes};
    ControllerTableModel tables{sim};
    ControllerCouplingModel coupling{sim};
    FileStore files{sim};
    ProgramModel programs{sim};
    RuntimeModel runtime{sim};
    ControllerGroupModel groups{sim};
    ControllerPathCompModel path_comp{sim};
    ControllerFieldbusModel fieldbus{sim};
    HomeLatchModel home{sim, axes};
    SignalModel signals{sim};
    // Digital IO, analog and PWM outputs.
    ControllerIoModel io{sim};
    ControllerOutputsModel outputs{sim};
    ControllerCompareModel compare{sim, axes};
    // The serial ports the host passes bytes through.
    ControllerSerialModel serial{sim};
    // The RTCP kinematic model of each coordinate system.
    ControllerRtcpModel rtcp{sim};
    // The scope and object traces, watchdogs, IO check and acquisition data.
    ControllerServiceModel services{sim};

private:
    struct State;
    std::shared_ptr<State> state_;
};

}  // namespace mh::sim
