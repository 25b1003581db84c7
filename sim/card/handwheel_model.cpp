/*
 * Simulates a card's handwheel by storing what set commands send and answering the matching get
 * commands from that store. A request reaches its handler through the one lambda in attach, which
 * takes mutex_ first, so the handlers and the drive helper run with the lock already held. The
 * public readers lock for themselves and return copies, so they can be called while commands
 * arrive. A ratio write of the older command set also changes the parameter store, once use_params
 * has supplied one.
 */
#include "card/handwheel_model.h"

#include <algorithm>

#include "card/reply_bytes.h"
#include "command_table.h"

namespace mh::sim {
namespace {

constexpr uint16_t kCmdGetInteger = 39;
constexpr uint16_t kCmdSetInteger = 40;
constexpr uint16_t kCmdStartOlder = 41;
constexpr uint16_t kCmdSetThousandths = 253;
constexpr uint16_t kCmdGetThousandths = 254;
constexpr uint16_t kCmdSetAxes = 354;
constexpr uint16_t kCmdGetAxes = 355;
constexpr uint16_t kCmdSetRatios = 356;
constexpr uint16_t kCmdGetRatios = 357;
constexpr uint16_t kCmdSetMode = 358;
constexpr uint16_t kCmdGetMode = 359;
constexpr uint16_t kCmdSetIndex = 360;
constexpr uint16_t kCmdGetIndex = 361;
constexpr uint16_t kCmdStartNewer = 362;
constexpr uint16_t kCmdStop = 363;
constexpr uint16_t kCmdSetEncode = 364;
constexpr uint16_t kCmdGetEncode = 365;

constexpr uint16_t kParamInmode = 41;
constexpr uint16_t kIndexAxisMask = 255;
constexpr uint8_t kMaskAxes = 8;
// Positions in a ratio list run from 0 to 254, which leaves 255 free to stand for the beginning.
constexpr uint8_t kListBeginning = 255;
constexpr size_t kListMax = 255;

}  // namespace

void HandwheelModel::attach(CardFirmwareModel& firmware) {
    // Commands 41 and 362 share the start handler, and the mode and index commands share set_pair
    // and get_pair, which tell them apart by the command id in the request.
    static constexpr CommandRow<Handler> kCommands[] = {
        {kCmdGetInteger, &HandwheelModel::get_integer},
        {kCmdSetInteger, &HandwheelModel::set_integer},
        {kCmdStartOlder, &HandwheelModel::start},
        {kCmdSetThousandths, &HandwheelModel::set_thousandths},
        {kCmdGetThousandths, &HandwheelModel::get_thousandths},
        {kCmdSetAxes, &HandwheelModel::set_axes},
        {kCmdGetAxes, &HandwheelModel::get_axes},
        {kCmdSetRatios, &HandwheelModel::set_ratios},
        {kCmdGetRatios, &HandwheelModel::get_ratios},
        {kCmdSetMode, &HandwheelModel::set_pair},
        {kCmdGetMode, &HandwheelModel::get_pair},
        {kCmdSetIndex, &HandwheelModel::set_pair},
        {kCmdGetIndex, &HandwheelModel::get_pair},
        {kCmdStartNewer, &HandwheelModel::start},
        {kCmdStop, &HandwheelModel::stop},
        {kCmdSetEncode, &HandwheelModel::set_encode},
        {kCmdGetEncode, &HandwheelModel::get_encode},
    };
    static_assert(command_ids_unique(kCommands));
    // The lambda keeps a plain pointer to this model, so the model must outlive the firmware's use
    // of it. Since std::mutex is not recursive, a handler must not call a public reader such as
    // running(), which would lock again.
    register_commands(firmware, kCommands, [this](Handler h, std::span<const uint8_t> r) {
        std::lock_guard lock(mutex_);
        return (this->*h)(r);
    });
}

void HandwheelModel::use_params(ParamStore* params) {
    std::lock_guard lock(mutex_);
    params_ = params;
}

// Adds the axis to the mask of driven axes by reading the parameter, setting one bit and writing
// it back, so axes already in the mask stay there. With mask 1 and axis 2 the new mask is 1 | 4 =
// 5. Without a store, or for axis 8 and above, nothing happens and the ratio is merely kept here.
// The caller holds mutex_, which guards params_.
void HandwheelModel::drive(uint8_t axis) {
    if (params_ == nullptr || axis >= kMaskAxes) return;
    const uint32_t mask = params_->get(kParamInmode, kIndexAxisMask).first;
    params_->set(kParamInmode, kIndexAxisMask, mask | (1u << axis));
}

HandwheelModel::OlderRatio HandwheelModel::older_ratio(uint8_t axis) const {
    std::lock_guard lock(mutex_);
    const auto it = thousandths_.find(axis);
    if (it != thousandths_.end()) return it->second;
    const auto jt = integer_.find(axis);
    return jt != integer_.end() ? jt->second : OlderRatio{};
}

std::vector<uint8_t> HandwheelModel::axis_list(uint8_t list) const {
    std::lock_guard lock(mutex_);
    const auto it = axis_lists_.find(list);
    return it != axis_lists_.end() ? it->second : std::vector<uint8_t>{};
}

std::vector<int32_t> HandwheelModel::ratio_list(uint8_t list) const {
    std::lock_guard lock(mutex_);
    const auto it = ratio_lists_.find(list);
    return it != ratio_lists_.end() ? it->second : std::vector<int32_t>{};
}

std::pair<uint8_t, uint8_t> HandwheelModel::mode() const {
    std::lock_guard lock(mutex_);
    // The mode is stored under its set command, 358. Before the first 358 the result is two zeros.
    const auto it = pairs_.find(kCmdSetMode);
    return it != pairs_.end() ? it->second : std::pair<uint8_t, uint8_t>{};
}

bool HandwheelModel::running() const {
    std::lock_guard lock(mutex_);
    return running_;
}

// Stopping does not clear this byte, so it still tells the last start after the handwheel has
// stopped.
uint8_t HandwheelModel::started_with() const {
    std::lock_guard lock(mutex_);
    return started_with_;
}

CardAnswer HandwheelModel::set_integer(std::span<const uint8_t> r) {
    integer_[load_at<uint8_t>(r, 6)] = {load_at<uint8_t>(r, 7), load_at<uint16_t>(r, 8)};
    // older_ratio looks in thousandths_ first, so an entry left there would hide the integer ratio
    // just written.
    thousandths_.erase(load_at<uint8_t>(r, 6));
    drive(load_at<uint8_t>(r, 6));
    return CardAnswer{0, {}};
}

CardAnswer HandwheelModel::get_integer(std::span<const uint8_t> r) {
    const OlderRatio v = integer_[load_at<uint8_t>(r, 6)];
    std::vector<uint8_t> data;
    // set_integer fills the magnitude from a u16, so narrowing it back loses nothing.
    append<uint16_t>(data, static_cast<uint16_t>(v.magnitude));
    append<uint8_t>(data, v.reverse);
    return CardAnswer{0, data};
}

CardAnswer HandwheelModel::set_thousandths(std::span<const uint8_t> r) {
    thousandths_[load_at<uint8_t>(r, 6)] = {load_at<uint8_t>(r, 7), load_at<int32_t>(r, 8)};
    integer_.erase(load_at<uint8_t>(r, 6));
    drive(load_at<uint8_t>(r, 6));
    return CardAnswer{0, {}};
}

CardAnswer HandwheelModel::get_thousandths(std::span<const uint8_t> r) {
    const OlderRatio v = thousandths_[load_at<uint8_t>(r, 6)];
    std::vector<uint8_t> data;
    append<int32_t>(data, v.magnitude);
    append<uint8_t>(data, v.reverse);
    return CardAnswer{0, data};
}

CardAnswer HandwheelModel::start(std::span<const uint8_t> r) {
    running_ = true;
    started_with_ = load_at<uint8_t>(r, 6);
    return CardAnswer{0, {}};
}

CardAnswer HandwheelModel::stop(std::span<const uint8_t>) {
    running_ = false;
    return CardAnswer{0, {}};
}

// Keeps the two bytes under the command's own id, so 358 and 360 do not overwrite each other.
CardAnswer HandwheelModel::set_pair(std::span<const uint8_t> r) {
    pairs_[command_of(r)] = {load_at<uint8_t>(r, 6), load_at<uint8_t>(r, 7)};
    return CardAnswer{0, {}};
}

CardAnswer HandwheelModel::get_pair(std::span<const uint8_t> r) {
    // Relies on each get id being one above its set id: 359 reads the entry of 358, and 361 that
    // of 360. The subtraction yields an int, hence the cast back to the key type. A pair that was
    // not set reads as two zeros.
    const auto v = pairs_[static_cast<uint16_t>(command_of(r) - 1)];
    return CardAnswer{0, {v.first, v.second}};
}

// Builds the list from the request's count and then replaces the stored one whole, so a shorter
// list leaves no old axes behind and a count of 0 empties it.
CardAnswer HandwheelModel::set_axes(std::span<const uint8_t> r) {
    std::vector<uint8_t> axes;
    for (size_t i = 0; i < load_at<uint8_t>(r, 7); ++i) axes.push_back(load_at<uint8_t>(r, 8 + i));
    axis_lists_[load_at<uint8_t>(r, 6)] = axes;
    return CardAnswer{0, {}};
}

CardAnswer HandwheelModel::get_axes(std::span<const uint8_t> r) {
    const auto& axes = axis_lists_[load_at<uint8_t>(r, 6)];
    std::vector<uint8_t> data{static_cast<uint8_t>(axes.size())};
    data.insert(data.end(), axes.begin(), axes.end());
    return CardAnswer{0, data};
}

// Writes a window of a ratio list and leaves the values outside it alone, so a long list can be
// sent in several requests.
CardAnswer HandwheelModel::set_ratios(std::span<const uint8_t> r) {
    const uint8_t start = load_at<uint8_t>(r, 7);
    const size_t from = start == kListBeginning ? 0 : start;
    const uint8_t n = load_at<uint8_t>(r, 8);
    auto& list = ratio_lists_[load_at<uint8_t>(r, 6)];
    // The list grows but does not shrink, and resize fills a gap with zeros: start 3 with count 2
    // on an empty list gives five values, the first three 0. Growth stops at 255 values.
    if (list.size() < std::min(from + n, kListMax)) list.resize(std::min(from + n, kListMax));
    // Values beyond the last position are dropped. Start 250 with count 10 writes positions 250 to
    // 254 and ignores the other five.
    for (size_t i = 0; i < n && from + i < kListMax; ++i) list[from + i] = load_at<int32_t>(r, 12 + 4 * i);
    return CardAnswer{0, {}};
}

CardAnswer HandwheelModel::get_ratios(std::span<const uint8_t> r) {
    const uint8_t start = load_at<uint8_t>(r, 7);
    const size_t from = start == kListBeginning ? 0 : start;
    const auto& list = ratio_lists_[load_at<uint8_t>(r, 6)];
    std::vector<uint8_t> data(4, 0);  // the values start at reply byte 16
    // The answer holds as many values as were asked for, with 0 for positions past the stored end.
    // Two stored values read from start 1 with count 3 give the second value, 0, 0.
    for (size_t i = 0; i < load_at<uint8_t>(r, 8); ++i)
        append<int32_t>(data, from + i < list.size() ? list[from + i] : 0);
    return CardAnswer{0, data};
}

CardAnswer HandwheelModel::set_encode(std::span<const uint8_t> r) {
    // The set request carries the key last, at byte 8, whereas the get request has it at byte 6.
    encode_[load_at<uint8_t>(r, 8)] = {load_at<uint8_t>(r, 6), load_at<uint8_t>(r, 7)};
    return CardAnswer{0, {}};
}

CardAnswer HandwheelModel::get_encode(std::span<const uint8_t> r) {
    const auto v = encode_[load_at<uint8_t>(r, 6)];
    return CardAnswer{0, {v.first, v.second}};
}

}  // namespace mh::sim
