// Controller model: the programs the controller runs. BASIC and G-code run states (command 300
// by program kind, 305 and 307 to 310 to change them, 332 and 333 single steps), the BASIC
// command line (316), and the G-code file store: files by name with an id and their lines,
// the current file, lookups, listing, line edits and file operations (311 to 314, 345, 346,
// 5003 to 5008, 5020 to 5027). Memory only.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "controller/controller_sim.h"

namespace mh::sim {

inline constexpr uint16_t kCmdProgramState = 300;
inline constexpr uint16_t kCmdBasicRun = 305;
inline constexpr uint16_t kCmdProgramPause = 307;
inline constexpr uint16_t kCmdProgramStop = 308;
inline constexpr uint16_t kCmdProgramStart = 310;
inline constexpr uint16_t kCmdGcodeLookup = 311;
inline constexpr uint16_t kCmdGcodeListing = 312;
inline constexpr uint16_t kCmdProgramDelete = 313;
inline constexpr uint16_t kCmdGcodeClear = 314;
inline constexpr uint16_t kCmdBasicCommand = 316;
inline constexpr uint16_t kCmdBasicStepOver = 332;
inline constexpr uint16_t kCmdBasicStepRun = 333;
inline constexpr uint16_t kCmdGcodeSetCurrent = 345;
inline constexpr uint16_t kCmdGcodeFileProfile = 346;
inline constexpr uint16_t kCmdGcodeInsertWords = 5003;
inline constexpr uint16_t kCmdGcodeModifyText = 5004;
inline constexpr uint16_t kCmdGcodeModifyWords = 5005;
inline constexpr uint16_t kCmdGcodeDeleteLine = 5006;
inline constexpr uint16_t kCmdGcodeGetLine = 5007;
inline constexpr uint16_t kCmdGcodeGetWords = 5008;
inline constexpr uint16_t kCmdGcodeCreate = 5020;
inline constexpr uint16_t kCmdGcodeSave = 5021;
inline constexpr uint16_t kCmdGcodeCopy = 5022;
inline constexpr uint16_t kCmdGcodeDeleteId = 5023;
inline constexpr uint16_t kCmdGcodeFileAt = 5024;
inline constexpr uint16_t kCmdGcodeFileById = 5025;
inline constexpr uint16_t kCmdGcodeFileByName = 5026;
inline constexpr uint16_t kCmdGcodeRename = 5027;

// The answer for a file or line the model does not have.
inline constexpr int32_t kNoSuchProgram = 36;
// Run states: 0 stopped, 1 running, 2 paused.
inline constexpr uint8_t kProgramStopped = 0;
inline constexpr uint8_t kProgramRunning = 1;
inline constexpr uint8_t kProgramPaused = 2;

class ProgramModel {
public:
    explicit ProgramModel(ControllerSim& sim);

    // Run state of program kind 0 (BASIC), 1 (G-code) or 2 (G-code step state).
    uint8_t state(uint8_t kind) const;
    void set_state(uint8_t kind, uint8_t value);
    // The answer to the next BASIC command lines, and the lines received.
    void set_command_answer(std::string answer);
    std::vector<std::string> commands() const;

    std::vector<std::string> gcode_files() const;
    std::optional<std::vector<std::string>> gcode_lines(const std::string& name) const;
    std::string current_file() const;

private:
    struct State;
    std::shared_ptr<State> state_;
};

}  // namespace mh::sim
