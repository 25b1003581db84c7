#include "card/diag_model.h"

#include <cstring>
#include <vector>

#include "card/reply_bytes.h"
#include "command_table.h"

namespace mh::sim {
namespace {

// Command ids this model answers.
constexpr uint16_t kCmdDebugState = 557;
constexpr uint16_t kCmdDiagnose = 208;
constexpr uint16_t kCmdPlanRecord = 9001;
constexpr uint16_t kCmdSegmentLog = 9002;
constexpr size_t kListRequestLength = 60;
constexpr size_t kReplyDataAt = 12;

using DiagModelHandler = CardAnswer (DiagModel::*)(std::span<const uint8_t>);

// Writes `v` at reply byte `at` (data starts at 12), growing the data as needed.
template <class T>
void put_at(std::vector<uint8_t>& data, size_t at, T v) {
    const size_t off = at - kReplyDataAt;
    if (data.size() < off + sizeof v) data.resize(off + sizeof v);
    std::memcpy(data.data() + off, &v, sizeof v);
}

}  // namespace

void DiagModel::attach(CardFirmwareModel& firmware) {
    static constexpr CommandRow<DiagModelHandler> kCommands[] = {
        {kCmdDebugState, &DiagModel::debug_state},
        {kCmdDiagnose, &DiagModel::diagnose},
        {kCmdPlanRecord, &DiagModel::plan_record},
        {kCmdSegmentLog, &DiagModel::segment},
    };
    static_assert(command_ids_unique(kCommands));
    register_commands(firmware, kCommands,
                      [this](DiagModelHandler h, std::span<const uint8_t> r) { return (this->*h)(r); });
}

void DiagModel::set_list_done(int16_t done) {
    std::lock_guard lock(mutex_);
    list_done_ = done;
}

void DiagModel::set_segment_count(int32_t count) {
    std::lock_guard lock(mutex_);
    segments_ = count;
}

void DiagModel::fail_record(uint16_t data_id, int32_t status) {
    std::lock_guard lock(mutex_);
    failing_ = std::make_pair(data_id, status);
}

std::optional<int32_t> DiagModel::failure_for(uint16_t id) const {
    if (failing_ && failing_->first == id) return failing_->second;
    return std::nullopt;
}

CardAnswer DiagModel::debug_state(std::span<const uint8_t> request) {
    const int32_t base = 100 * load_at<uint8_t>(request, 6);
    std::vector<uint8_t> d;
    int32_t k = 0;
    for (size_t at = 12; at <= 28; at += 2) put_at<uint16_t>(d, at, static_cast<uint16_t>(base + ++k));
    put_at<int32_t>(d, 32, base + ++k);
    for (size_t at = 36; at <= 40; at += 2) put_at<uint16_t>(d, at, static_cast<uint16_t>(base + ++k));
    for (size_t at = 44; at <= 72; at += 4) put_at<int32_t>(d, at, base + ++k);
    for (size_t at = 76; at <= 92; at += 4) put_at<uint32_t>(d, at, static_cast<uint32_t>(base + ++k));
    for (size_t at = 96; at <= 104; at += 2) put_at<int16_t>(d, at, static_cast<int16_t>(base + ++k));
    for (size_t at = 106; at <= 114; at += 2) put_at<uint16_t>(d, at, static_cast<uint16_t>(base + ++k));
    put_at<uint8_t>(d, 116, static_cast<uint8_t>(++k));
    put_at<uint8_t>(d, 117, static_cast<uint8_t>(++k));
    put_at<int8_t>(d, 118, static_cast<int8_t>(-++k));
    put_at<int8_t>(d, 119, static_cast<int8_t>(-++k));
    return CardAnswer{0, d};
}

CardAnswer DiagModel::diagnose(std::span<const uint8_t> request) {
    std::vector<uint8_t> d;
    if (request.size() != kListRequestLength) {
        for (int32_t k = 0; k < 8; ++k) put_at<int32_t>(d, 12 + 4 * static_cast<size_t>(k), 11 + k);
        return CardAnswer{0, d};
    }
    // The list record from byte 12 on (m_start and m_done sit in the reply header).
    const struct {
        size_t at;
        bool wide;
    } fields[] = {{12, true},  {16, false}, {18, false}, {20, false}, {24, true},  {28, true},
                  {32, false}, {36, true},  {40, false}, {42, false}, {44, false}, {46, false},
                  {48, true},  {52, false}, {54, false}, {56, false}};
    int32_t k = 0;
    for (const auto& f : fields) {
        const int32_t v = 10 * ++k;
        if (f.wide) put_at<int32_t>(d, f.at, v);
        else put_at<int16_t>(d, f.at, static_cast<int16_t>(v));
    }
    std::lock_guard lock(mutex_);
    return CardAnswer{static_cast<uint16_t>(list_done_), d};
}

CardAnswer DiagModel::plan_record(std::span<const uint8_t> request) {
    const uint16_t id = load_at<uint16_t>(request, 6);
    {
        std::lock_guard lock(mutex_);
        if (const auto s = failure_for(id)) return CardAnswer{*s, {}};
    }
    const int32_t b = id;
    std::vector<uint8_t> d;
    for (size_t i = 0; i < 4; ++i)
        put_at<uint16_t>(d, 12 + 2 * i, static_cast<uint16_t>(b + 1 + static_cast<int32_t>(i)));
    for (size_t i = 0; i < 7; ++i) put_at<int32_t>(d, 20 + 4 * i, 10 * b + 1 + static_cast<int32_t>(i));
    for (size_t i = 0; i < 12; ++i) put_at<double>(d, 48 + 8 * i, b + 0.5 * static_cast<double>(i));
    for (size_t i = 0; i < 12; ++i) put_at<double>(d, 144 + 8 * i, -0.25 * static_cast<double>(i));
    for (size_t i = 0; i < 14; ++i) put_at<double>(d, 240 + 8 * i, 1.5 + static_cast<double>(i));
    put_at<int32_t>(d, 352, 7 * b);
    for (size_t i = 0; i < 12; ++i) put_at<uint16_t>(d, 356 + 2 * i, static_cast<uint16_t>(i));
    return CardAnswer{0, d};
}

CardAnswer DiagModel::segment(std::span<const uint8_t> request) {
    const uint8_t crd = load_at<uint8_t>(request, 6);
    const uint16_t id = load_at<uint16_t>(request, 8);
    std::lock_guard lock(mutex_);
    if (const auto s = failure_for(id)) return CardAnswer{*s, {}};
    std::vector<uint8_t> d;
    if (id == 0) {
        put_at<int32_t>(d, 16, segments_);
        return CardAnswer{0, d};
    }
    if (id > segments_) return CardAnswer{1, {}};
    put_at<int32_t>(d, 12, crd * 10 + id);
    for (size_t i = 0; i < 14; ++i) put_at<double>(d, 16 + 8 * i, id + 0.125 * static_cast<double>(i));
    for (size_t i = 0; i < 4; ++i) put_at<int32_t>(d, 128 + 4 * i, id * 100 + static_cast<int32_t>(i));
    put_at<int16_t>(d, 144, 3);
    put_at<double>(d, 148, 2.5);
    put_at<int32_t>(d, 156, 12);
    put_at<int16_t>(d, 160, 1);
    put_at<int32_t>(d, 164, 40);
    return CardAnswer{0, d};
}

}  // namespace mh::sim
