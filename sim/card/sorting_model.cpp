/*
 * Plays the sorting commands of a simulated card, with the state of each module kept in a map by
 * module number. An accepted init stores the module's line, start needs that line, and a blow can
 * be triggered only while the module runs; each trigger raises a counter of the module and one
 * shared by the whole device. The callback that attach registers holds the mutex around each
 * handler, and module() locks for itself to hand a test a copy.
 */
#include "card/sorting_model.h"

#include <algorithm>

#include "card/reply_bytes.h"
#include "command_table.h"

namespace mh::sim {
namespace {

constexpr uint16_t kCmdStart = 420;
constexpr uint16_t kCmdClose = 421;
constexpr uint16_t kCmdInit = 422;
constexpr uint16_t kCmdSetCameraCount = 423;
constexpr uint16_t kCmdGetCameraCount = 424;
constexpr uint16_t kCmdSetBlowCount = 425;
constexpr uint16_t kCmdGetBlowCount = 426;
constexpr uint16_t kCmdCameraConfig = 427;
constexpr uint16_t kCmdBlowConfig = 428;
constexpr uint16_t kCmdBlowStatus = 429;
constexpr uint16_t kCmdTrigBlow = 430;
constexpr uint16_t kCmdBlowEnable = 431;
constexpr uint16_t kCmdPieceConfig = 432;
constexpr uint16_t kCmdPieceStatus = 433;
constexpr uint16_t kCmdBlowCmdCount = 444;
constexpr uint16_t kCmdBlowCmdErrCount = 445;
constexpr uint16_t kCmdQueueStatus = 446;

constexpr int32_t kRefused = 2;
// Size of a whole init request. The line is stored from its first byte, so the offsets in
// unit_config are request offsets.
constexpr size_t kLineLength = 184;

// Where the module byte of each command sits in its longer form (the plain form is module 0).
uint8_t module_of(std::span<const uint8_t> r) {
    // The length word tells the two forms apart: a start of 8 bytes names its module at 6, and a
    // start of another length means module 0.
    const uint16_t len = length_of(r);
    switch (command_of(r)) {
        case kCmdStart:
        case kCmdClose:
        case kCmdBlowStatus:
        case kCmdPieceStatus: return len == 8 ? load_at<uint8_t>(r, 6) : 0;
        // The last byte of the 184-byte request.
        case kCmdInit: return load_at<uint8_t>(r, 183);
        case kCmdSetCameraCount:
        case kCmdSetBlowCount: return len == 16 ? load_at<uint8_t>(r, 12) : 0;
        case kCmdGetCameraCount:
        case kCmdGetBlowCount:
        case kCmdBlowEnable: return len == 10 ? load_at<uint8_t>(r, 8) : 0;
        // These have the module byte whatever their length, so the length word is not consulted; a
        // request too short to hold it means module 0.
        case kCmdCameraConfig:
        case kCmdBlowConfig:
        case kCmdTrigBlow: return load_at<uint8_t>(r, 7);
        case kCmdPieceConfig: return len == 28 ? load_at<uint8_t>(r, 24) : 0;
        default: return 0;
    }
}

}  // namespace

void SortingModel::attach(CardFirmwareModel& firmware) {
    // The camera and blow variants share handlers, which read the command word again to choose the
    // counters or offsets.
    static constexpr CommandRow<Handler> kCommands[] = {
        {kCmdStart, &SortingModel::start},
        {kCmdClose, &SortingModel::close},
        {kCmdInit, &SortingModel::init},
        {kCmdSetCameraCount, &SortingModel::set_count},
        {kCmdSetBlowCount, &SortingModel::set_count},
        {kCmdGetCameraCount, &SortingModel::get_count},
        {kCmdGetBlowCount, &SortingModel::get_count},
        {kCmdCameraConfig, &SortingModel::unit_config},
        {kCmdBlowConfig, &SortingModel::unit_config},
        {kCmdBlowStatus, &SortingModel::blow_status},
        {kCmdTrigBlow, &SortingModel::trig_blow},
        {kCmdBlowEnable, &SortingModel::blow_enable},
        {kCmdPieceConfig, &SortingModel::piece_config},
        {kCmdPieceStatus, &SortingModel::piece_status},
        {kCmdBlowCmdCount, &SortingModel::device_counts},
        {kCmdBlowCmdErrCount, &SortingModel::device_counts},
        {kCmdQueueStatus, &SortingModel::queue_status},
    };
    static_assert(command_ids_unique(kCommands));
    register_commands(firmware, kCommands, [this](Handler h, std::span<const uint8_t> r) {
        // Handlers hold references into modules_, so the lock has to last until they return. They
        // must not call module(), which takes the same mutex.
        std::lock_guard lock(mutex_);
        return (this->*h)(r);
    });
}

// Uses find, so that asking for a module no command has named answers default state without
// creating it.
SortingModule SortingModel::module(uint8_t number) const {
    std::lock_guard lock(mutex_);
    const auto it = modules_.find(number);
    return it == modules_.end() ? SortingModule{} : it->second;
}

CardAnswer SortingModel::start(std::span<const uint8_t> r) {
    SortingModule& m = modules_[module_of(r)];
    // An empty line means that no init was accepted for this module. Closing keeps the line, so a
    // closed module can start again without a new init.
    if (m.line.empty()) return {kRefused, {}};
    m.running = true;
    return {0, {}};
}

CardAnswer SortingModel::close(std::span<const uint8_t> r) {
    modules_[module_of(r)].running = false;
    return {0, {}};
}

CardAnswer SortingModel::init(std::span<const uint8_t> r) {
    // The two limits fit the layout that unit_config reads: 18 words from 8 end at 80 and 14 words
    // from 84 end at 140, while 18 bytes from 144 end at 162 and 14 from 162 end at 176. A refusal
    // keeps the earlier line, and neither outcome changes whether the module runs.
    if (length_of(r) != kLineLength || load_at<uint8_t>(r, 178) > 18 || load_at<uint8_t>(r, 179) > 14)
        return {kRefused, {}};
    modules_[module_of(r)].line.assign(r.begin(), r.begin() + kLineLength);
    return {0, {}};
}

CardAnswer SortingModel::set_count(std::span<const uint8_t> r) {
    SortingModule& m = modules_[module_of(r)];
    auto& counts = command_of(r) == kCmdSetCameraCount ? m.camera_counts : m.blow_counts;
    const uint8_t number = load_at<uint8_t>(r, 6);
    // Checked against the chosen set of counters, so a refused number changes nothing.
    if (number >= counts.size()) return {kRefused, {}};
    counts[number] = load_at<int32_t>(r, 8);
    return {0, {}};
}

CardAnswer SortingModel::get_count(std::span<const uint8_t> r) {
    const SortingModule& m = modules_[module_of(r)];
    const auto& counts = command_of(r) == kCmdGetCameraCount ? m.camera_counts : m.blow_counts;
    const size_t first = load_at<uint8_t>(r, 6);
    const size_t n = load_at<uint8_t>(r, 7);
    std::vector<uint8_t> d;
    // The sum is taken in size_t, so two bytes of 255 do not wrap. A range past the last counter
    // is cut, and one that starts beyond it answers status 0 with no data.
    for (size_t i = first; i < std::min(counts.size(), first + n); ++i) append(d, counts[i]);
    return {0, d};
}

CardAnswer SortingModel::unit_config(std::span<const uint8_t> r) {
    const SortingModule& m = modules_[module_of(r)];
    const bool camera = command_of(r) == kCmdCameraConfig;
    const size_t index = load_at<uint8_t>(r, 6);
    std::vector<uint8_t> d;
    const std::span<const uint8_t> line(m.line);
    // Per-unit words are four bytes apart: index 2 reads 16 for a camera and 92 for a blow.
    // Without an init the line is empty, and load_at makes each field zero, so the reply still has
    // 10 bytes.
    append(d, load_at<int32_t>(line, (camera ? 8 : 84) + 4 * index));
    append(d, load_at<int32_t>(line, camera ? 80 : 140));
    append(d, load_at<uint8_t>(line, (camera ? 144 : 162) + index));
    append(d, load_at<uint8_t>(line, camera ? 176 : 177));
    return {0, d};
}

CardAnswer SortingModel::blow_status(std::span<const uint8_t> r) {
    const SortingModule& m = modules_[module_of(r)];
    int32_t all = 0;
    // Adds up the module's own counters, so values preset by 425 are included along with triggered
    // blows.
    for (int32_t c : m.blow_counts) all += c;
    std::vector<uint8_t> d;
    append(d, all);
    append(d, uint8_t{0});
    append(d, uint8_t{0});
    return {0, d};
}

CardAnswer SortingModel::trig_blow(std::span<const uint8_t> r) {
    SortingModule& m = modules_[module_of(r)];
    const uint8_t number = load_at<uint8_t>(r, 6);
    // One bound serves both arrays below, so blow_counts needs at least as many entries as
    // blow_commands_.
    if (number >= blow_commands_.size() || !m.running) return {kRefused, {}};
    ++m.blow_counts[number];
    // This counter is shared by all modules and set_count does not touch it, so 444 reports
    // triggers alone, while 426 can start from a preset value.
    ++blow_commands_[number];
    return {0, {}};
}

CardAnswer SortingModel::blow_enable(std::span<const uint8_t> r) {
    SortingModule& m = modules_[module_of(r)];
    const uint8_t number = load_at<uint8_t>(r, 6);
    if (number >= m.blow_enable.size()) return {kRefused, {}};
    // The byte is stored as given, and trig_blow does not consult it.
    m.blow_enable[number] = load_at<uint8_t>(r, 7);
    return {0, {}};
}

CardAnswer SortingModel::piece_config(std::span<const uint8_t> r) {
    SortingModule& m = modules_[module_of(r)];
    // The words start at 8, and a request that ends early sets the remaining ones to zero instead
    // of keeping their old values.
    for (size_t i = 0; i < m.pieces.size(); ++i) m.pieces[i] = load_at<int32_t>(r, 8 + 4 * i);
    return {0, {}};
}

CardAnswer SortingModel::piece_status(std::span<const uint8_t> r) {
    const SortingModule& m = modules_[module_of(r)];
    std::vector<uint8_t> d;
    for (int32_t v : m.pieces) append(d, v);
    return {0, d};
}

CardAnswer SortingModel::device_counts(std::span<const uint8_t> r) {
    std::vector<uint8_t> d;
    // Both commands answer the same number of words; for the error count each counter is zero.
    const bool errors = command_of(r) == kCmdBlowCmdErrCount;
    // The card answers every counter it has, whatever count was asked.
    for (int32_t c : blow_commands_) append(d, errors ? int32_t{0} : c);
    append(d, int32_t{-99});  // one word past the counters
    return {0, d};
}

// A fixed 8-byte answer that does not depend on any module or on earlier commands.
CardAnswer SortingModel::queue_status(std::span<const uint8_t>) {
    std::vector<uint8_t> d;
    append(d, uint16_t{1});
    append(d, uint16_t{0});
    append(d, int32_t{0});
    return {0, d};
}

}  // namespace mh::sim
