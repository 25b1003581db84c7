// G-code programs run on a card's list 0: the scanner that turns the program text into list
// steps (pure: text in, steps out), and the runner that sends those steps from the card's worker
// thread as the list frees room.
//
// The text is read block by block. A block ends at a carriage return, at an N word, or at the
// last character of the text (a line feed alone does not end one). Words and coordinates are
// modal: every value stays until a word changes it. At a block end the last G or M letter
// decides: G0 (a rapid line, sent twice), G1 (a line), G2 / G3 (an arc clockwise /
// counterclockwise, by radius after an R word, else by the centre I, J, K); an M letter or
// any other G code adds nothing. F sets the list speed at once. Text in parentheses is skipped.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "card_models/host_threads.h"

namespace mh::models {

enum class NcStepKind : uint8_t { kSpeed, kRapid, kLine, kArcRadius, kArcCentre };

// One step of a program: positions are absolute user units of axes 0, 1 and 2; the mark is the
// index of the block that made it (counted from 0).
struct NcStep {
    NcStepKind kind = NcStepKind::kLine;
    int32_t mark = 0;
    double target[3] = {};
    double centre[3] = {};
    double radius = 0.0;     // kArcRadius; a sink that enlarges it leaves the new radius modal
    uint16_t direction = 0;  // 0 clockwise (G2), 1 counterclockwise (G3)
    double speed = 0.0;      // kSpeed: the F value, user units per second
};

// The characters of a number word that count; the rest of a longer word is read and dropped.
inline constexpr size_t kNcNumberChars = 9;

// Hands each step to `sink` in program order; false when the sink ended the scan, true when the
// text ran out.
bool scan_nc_program(std::string_view text, const std::function<bool(NcStep&)>& sink);

// The runner: reads the program file (a system path, mapped like the library's own files),
// restarts list 0 of the card on axes 0, 1, 2 and sends the program's steps. It ends when the
// text runs out (the list is then closed), when the card refuses a segment (the list stays open
// with what it took), when a wait for room finds the list stopped, or when `token` is stopped
// (a room query that fails counts as no room: the wait goes on); a file that cannot be read ends
// it before anything is sent.
void run_nc_program(uint16_t card_no, const std::string& path, const StopToken& token);

// The longest program file the runner reads.
inline constexpr size_t kNcProgramMaxBytes = 64u << 20;

}  // namespace mh::models
