// Controller model: the BASIC side of a controller — variables and arrays by name (values in
// 32.32 fixed point), the type query, the program's message output (command 325, handed out
// in pieces with an end flag), break lines, the current line and the system limits record.
// Seeded with the variables "g_Version" and "g_AxisNumNet" that the host reads at connect.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "controller/controller_sim.h"

namespace mh::sim {

inline constexpr uint16_t kCmdMaxSpecs = 324;
inline constexpr uint16_t kCmdBasicMessage = 325;
inline constexpr uint16_t kCmdBreakInfo = 331;
inline constexpr uint16_t kCmdCurrentLine = 334;
inline constexpr uint16_t kCmdReadVar = 335;
inline constexpr uint16_t kCmdModifyVar = 336;
inline constexpr uint16_t kCmdStringType = 337;
inline constexpr uint16_t kCmdReadArray = 339;
inline constexpr uint16_t kCmdModifyArray = 340;
inline constexpr uint16_t kCmdWriteArray = 341;

// The answer for names the controller does not know.
inline constexpr int32_t kUnknownName = 2;
// The room of the store: entries of one array, and names (variables and arrays together). An
// index beyond an array's room, or a new name in a full store, is answered with kBeyondStore,
// the controller's answer to a bad argument; nothing is stored.
inline constexpr size_t kArrayRoom = 65536;
inline constexpr size_t kNameRoom = 1024;
inline constexpr int32_t kBeyondStore = 2;
// Types answered to command 337.
inline constexpr int32_t kTypeUnknown = 0;
inline constexpr int32_t kTypeVariable = 1;
inline constexpr int32_t kTypeArray = 2;
// Most 8-byte values one reply carries (a reply payload stays within 2044 bytes).
inline constexpr size_t kMaxValuesPerReply = (2044 - 14) / 8;

struct CurrentLine {
    uint16_t line = 0;
    std::string text;
};

class BasicStore {
public:
    explicit BasicStore(ControllerSim& sim);

    void set_variable(const std::string& name, std::vector<int64_t> values);
    std::optional<std::vector<int64_t>> variable(const std::string& name) const;
    void set_array(const std::string& name, std::vector<int64_t> values);
    std::optional<std::vector<int64_t>> array(const std::string& name) const;

    // Appends text to the program's message output; each command-325 reply carries at most
    // `chunk` bytes of it (1000 unless changed).
    void push_message(const std::string& text);
    void set_message_chunk(size_t chunk);
    size_t pending_message() const;

    std::vector<uint16_t> break_lines() const;
    void set_current_line(uint8_t selector, CurrentLine line);
    void set_max_specs(const std::array<uint8_t, 32>& record);

private:
    struct State;
    std::shared_ptr<State> state_;
};

}  // namespace mh::sim
