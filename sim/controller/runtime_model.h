// Controller model: the PLC runtime (run state and control, forced variables, watch and memory
// reads of chosen sizes, breakpoints and break lines, registers by kind; commands 5600 to 5624),
// the user library (11000 to 11002), the processor and memory load (5420), and the process
// profiles and the clock as word stores (382, 383, 5028 to 5031, 5100 to 5105, 5200, 5201).
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "controller/controller_sim.h"

namespace mh::sim {

inline constexpr uint16_t kCmdPlcRunState = 5600;
inline constexpr uint16_t kCmdPlcSetCycle = 5601;
inline constexpr uint16_t kCmdPlcGetCycle = 5602;
inline constexpr uint16_t kCmdPlcControl = 5603;
inline constexpr uint16_t kCmdPlcDelete = 5604;
inline constexpr uint16_t kCmdPlcForceMode = 5605;
inline constexpr uint16_t kCmdPlcInitForce = 5606;
inline constexpr uint16_t kCmdPlcForceCount = 5607;
inline constexpr uint16_t kCmdPlcSetForce = 5608;
inline constexpr uint16_t kCmdPlcGetForce = 5609;
inline constexpr uint16_t kCmdPlcSetForceInfo = 5610;
inline constexpr uint16_t kCmdPlcGetForceInfo = 5611;
inline constexpr uint16_t kCmdPlcWatch = 5612;
inline constexpr uint16_t kCmdPlcMemPos = 5613;
inline constexpr uint16_t kCmdPlcRunMode = 5614;
inline constexpr uint16_t kCmdPlcStep = 5615;
inline constexpr uint16_t kCmdPlcIds = 5616;
inline constexpr uint16_t kCmdPlcClearBreaks = 5617;
inline constexpr uint16_t kCmdPlcSetBreak = 5618;
inline constexpr uint16_t kCmdPlcSetBreakLines = 5619;
inline constexpr uint16_t kCmdPlcGetBreakLines = 5620;
inline constexpr uint16_t kCmdPlcSetReg = 5621;
inline constexpr uint16_t kCmdPlcGetReg = 5622;
inline constexpr uint16_t kCmdPlcFileCrc = 5623;
inline constexpr uint16_t kCmdPlcDebugState = 5624;
inline constexpr uint16_t kCmdUserLibLoad = 11000;
inline constexpr uint16_t kCmdUserLibSet = 11001;
inline constexpr uint16_t kCmdUserLibGet = 11002;
inline constexpr uint16_t kCmdCpuMem = 5420;
inline constexpr uint16_t kCmdRtcGet = 382;
inline constexpr uint16_t kCmdRtcSet = 383;
inline constexpr uint16_t kCmdStartPosSet = 5028;
inline constexpr uint16_t kCmdStartPosGet = 5029;
inline constexpr uint16_t kCmdGcodeSpeedSet = 5030;
inline constexpr uint16_t kCmdGcodeSpeedGet = 5031;
inline constexpr uint16_t kCmdGlueProcessSet = 5100;
inline constexpr uint16_t kCmdGlueProcessGet = 5101;
inline constexpr uint16_t kCmdGlueDropSet = 5102;
inline constexpr uint16_t kCmdGlueDropGet = 5103;
inline constexpr uint16_t kCmdGlueSpeedSet = 5104;
inline constexpr uint16_t kCmdGlueSpeedGet = 5105;
inline constexpr uint16_t kCmdJogSet = 5200;
inline constexpr uint16_t kCmdJogGet = 5201;

// The answer to a malformed PLC or library request.
inline constexpr int32_t kRuntimeRefused = 37;
// Registers of each kind: indexes 0 to kRegisterRoom - 1; any other index is refused with
// kRuntimeRefused and nothing is stored.
inline constexpr int32_t kRegisterRoom = 65536;

class RuntimeModel {
public:
    explicit RuntimeModel(ControllerSim& sim);

    // PLC run state (0 stopped, 1 running, 2 paused) and cycle time.
    uint16_t plc_state() const;
    int32_t plc_cycle() const;
    // Register bytes of a kind (1 VB, 2 VW, 3 VD, 4 VR, 5 G, 6 F) and index.
    std::optional<std::vector<uint8_t>> plc_register(uint8_t kind, int32_t index) const;
    std::vector<uint32_t> break_lines() const;
    // The break-line list answered to 5620: this count first, then the stored lines.
    void set_break_count(std::optional<uint32_t> announced);
    // The next watch and memory replies carry these bytes (a count and data).
    void set_watch_reply(std::vector<uint8_t> bytes);
    std::vector<uint8_t> forced_block() const;
    std::string loaded_library() const;
    // Words a profile or the clock holds, by its read command (and selector).
    std::vector<uint32_t> words(uint16_t read_cmd, uint32_t selector) const;

private:
    struct State;
    std::shared_ptr<State> state_;
};

}  // namespace mh::sim
