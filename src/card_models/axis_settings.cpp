// Axis tuning and service back-ends: backlash, the position-loop (PID) values, the PID auto-adjust
// run and its recorded motion data (to a text file or to the caller's records), speed and
// acceleration limits, move-curve readers, the counter source, trace, the S-curve deceleration
// shape and switch, soft limits and the transfer progress. Almost all of it is parameter traffic.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <string>

#include "card_access/card_status.h"
#include "card_access/card_window.h"
#include "card_commands/card_params.h"
#include "card_commands/card_senders.h"
#include "card_commands/diag_records.h"
#include "card_commands/model_axes.h"
#include "card_commands/multi_axis.h"
#include "card_commands/param_accessors.h"
#include "card_commands/param_ids.h"
#include "card_models/axis_common.h"
#include "card_models/crd_common.h"
#include "card_models/models.h"
#include "platform/files.h"
#include "platform/numeric.h"
#include "platform/paths.h"
#include "wire/bytes.h"

namespace mh::models {
namespace {

using card::CardContext;

constexpr uint32_t kRegAddressTime = 460;
constexpr uint32_t kRegAddressSpeed = 464;
constexpr uint16_t kPidAxisMax = 127;
constexpr int32_t kCaptureCountMax = 5000;
constexpr uint16_t kStatusCaptureOrder = 2103;
constexpr uint16_t kStatusBufferFull = 100;
constexpr double kProfileLimitVel = 2000000.0;
constexpr double kProfileLimitAcc = 200000000.0;
constexpr uint16_t kAxisIdCards = 128;
constexpr uint16_t kSCurveSwitchMax = 15;
constexpr double kSDownScale = 256.0;
constexpr size_t kPathMax = 259;
constexpr float kProgressBadCard = 9.0f;

uint16_t check_axis(CardContext* c, uint16_t axis) {
    if (c == nullptr) return kStatusNotOpen;
    return axis_in(*c, axis) ? kStatusOk : kStatusBadArgument;
}

// The card alone: the axis is not held against the axis count, only against the byte its parameter
// index travels in.
uint16_t check_axis_byte(CardContext* c, uint16_t axis) {
    if (c == nullptr) return kStatusNotOpen;
    return axis <= UINT8_MAX ? kStatusOk : kStatusBadArgument;
}

// The counter-source rule: outside bus-axis mode an axis not below the axis count, or a card of
// more than 128 axes, gives 2.
uint16_t check_bus_axis(CardContext* c, uint16_t axis) {
    if (c == nullptr) return kStatusNotOpen;
    if (c->m_byBusAxisMode != 1 && (axis >= c->m_byAxisNum || c->m_byAxisNum > card::kMaxAxes))
        return kStatusBadArgument;
    return kStatusOk;
}

// A value read back as unsigned, divided by `scale`.
double unsigned_param(CardContext* c, uint16_t id, uint16_t index, double scale) {
    uint32_t v = 0;
    if (card::MSetting_GetParam(c, id, index, &v) != kStatusOk) v = 0xFFFFFFFFu;
    return static_cast<double>(v) / scale;
}

// Reads recorded blocks until the last one. `take(block, index)` keeps one block at the index of
// the block expected next and returns 0, or a status that ends the read. A block out of order
// ends the read with 2103; `misplaced` says whether it is still taken (a text line shows its own
// number, a record would not: there it would stand at another block's index). The expected
// number is this call's own, so two reads (two cards, two threads) never disturb each other.
enum class Misplaced : uint8_t { kTaken, kDropped };
template <class Take>
uint16_t read_capture(CardContext& c, Misplaced misplaced, Take take) {
    uint32_t expected = 0;
    for (;;) {
        cardcmd::MotionDataBlock block{};
        if (const uint16_t s = cardcmd::Diag_GetMotionDataRecord(&c, &block); s != kStatusOk) return s;
        const bool last =
            block.block_num == cardcmd::kLastMotionBlock || int64_t{block.block_num} >= int64_t{c.m_nCaptureCount} - 1;
        const bool in_order = last || block.block_num == expected;
        if (in_order || misplaced == Misplaced::kTaken)
            if (const uint16_t s = take(block, expected); s != kStatusOk) return s;
        if (last) return kStatusOk;
        if (!in_order) return kStatusCaptureOrder;
        expected = block.block_num + 1u;
    }
}

// The card and axis of a combined id: card = id / 128, axis = id mod 128.
CardContext* card_of_axis_id(uint16_t id, uint16_t* axis) {
    const uint16_t card_no = id / kAxisIdCards;
    *axis = id % kAxisIdCards;
    CardContext* c = card_of(card_no);
    return c != nullptr && *axis < c->m_byAxisNum ? c : nullptr;
}

uint16_t write_limits(CardContext* c, uint16_t index, double max_vel, double max_acc, double even_time) {
    int32_t vel = 0, acc = 0, time = 0;
    if (!truncated_i32(std::fabs(max_vel * 1000.0), &vel) || !truncated_i32(std::fabs(max_acc), &acc) ||
        !truncated_i32(even_time * 1000.0, &time))
        return kStatusBadArgument;
    uint16_t s = card::MSetting_SetMaxVelLimit(c, index, vel);
    if (s == kStatusOk) s = card::MSetting_SetMaxAccLimit(c, index, acc);
    if (s == kStatusOk) s = card::MSetting_SetCurveTime(c, index, time);
    return s;
}

// Move-curve reads: mode from parameter 112, time from 111 in seconds.
uint16_t read_curve(CardContext* c, uint16_t index, int16_t* mode, double* time) {
    // not sent: an output handed to the caller
    put(mode, static_cast<int16_t>(card::MSetting_GetCurveMode(c, index)));
    put(time, card::MSetting_GetCurveTime(c, index) / 1000.0);
    return kStatusOk;
}

}  // namespace
}  // namespace mh::models

namespace models = mh::models;
using models::card_of;

// ---- backlash ----

MH_API uint16_t mh::models::q7216_set_backlash(uint16_t card_no, uint16_t axis, int32_t backlash) {
    card::CardContext* c = card_of(card_no);
    if (const uint16_t s = models::check_axis(c, axis); s != 0) return s;
    return card::MSetting_SetParamI32(c, cardcmd::param::kBacklash, axis, backlash);
}

MH_API uint16_t mh::models::q7216_get_backlash(uint16_t card_no, uint16_t axis, int32_t* backlash) {
    card::CardContext* c = card_of(card_no);
    if (const uint16_t s = models::check_axis(c, axis); s != 0) return s;
    if (!all_given(backlash)) return models::kStatusBadArgument;
    models::put(backlash, card::MSetting_GetBacklash(c, axis));
    return 0;
}

MH_API uint16_t mh::models::q7216_set_backlashTime(uint16_t card_no, uint16_t axis, double backlash_time) {
    card::CardContext* c = card_of(card_no);
    if (const uint16_t s = models::check_axis(c, axis); s != 0) return s;
    int32_t ms = 0;
    if (!models::truncated_i32(std::fabs(backlash_time * 1000.0), &ms)) return models::kStatusBadArgument;
    return card::MSetting_SetParamI32(c, cardcmd::param::kBacklashTime, axis, ms);
}

MH_API uint16_t mh::models::q7216_get_backlashTime(uint16_t card_no, uint16_t axis, double* backlash_time) {
    card::CardContext* c = card_of(card_no);
    if (const uint16_t s = models::check_axis(c, axis); s != 0) return s;
    if (!all_given(backlash_time)) return models::kStatusBadArgument;
    models::put(backlash_time, models::unsigned_param(c, cardcmd::param::kBacklashTime, axis, 1000.0));
    return 0;
}

MH_API uint16_t mh::models::q7216_set_backlash_unit(uint16_t card_no, uint16_t axis, double backlash) {
    card::CardContext* c = card_of(card_no);
    if (const uint16_t s = models::check_axis(c, axis); s != 0) return s;
    if (!std::isfinite(backlash)) return models::kStatusBadArgument;
    const uint16_t s = card::MSetting_SetParamF32(c, cardcmd::param::kBacklash, axis, backlash);
    if (models::output_enabled()) {
        card::write_card_log("%s,L:%u,q7216_set_backlash_unit:CardNo:%d,axis:%d,backlash:%f\r\n",
                             card::kBackendLogSource, __LINE__, card_no, axis, backlash);
    }
    return s;
}

MH_API uint16_t mh::models::q7216_get_backlash_unit(uint16_t card_no, uint16_t axis, double* backlash) {
    card::CardContext* c = card_of(card_no);
    if (const uint16_t s = models::check_axis(c, axis); s != 0) return s;
    if (!all_given(backlash)) return models::kStatusBadArgument;
    models::put(backlash, card::MSetting_GetParamF32(c, cardcmd::param::kBacklash, axis));
    return 0;
}

MH_API uint16_t mh::models::q7216_set_backlash_new(uint16_t card_no, uint16_t axis, double backlash) {
    card::CardContext* c = card_of(card_no);
    if (const uint16_t s = models::check_axis(c, axis); s != 0) return s;
    if (!std::isfinite(backlash)) return models::kStatusBadArgument;
    return card::MSetting_SetParamF32(c, cardcmd::param::kBacklashNew, axis, backlash);
}

MH_API uint16_t mh::models::q7216_get_backlash_new(uint16_t card_no, uint16_t axis, double* backlash) {
    card::CardContext* c = card_of(card_no);
    if (const uint16_t s = models::check_axis(c, axis); s != 0) return s;
    if (!all_given(backlash)) return models::kStatusBadArgument;
    return models::read_then_put(
        backlash, [&](double* v) { return card::MSetting_ReadParamF32(c, cardcmd::param::kBacklashNew, axis, v); });
}

// ---- position loop ----

MH_API uint16_t mh::models::q7216_set_pid(uint16_t card_no, uint16_t axis, double p1, double p2, double p3, double p4,
                                          double p5, double p6, double p7) {
    card::CardContext* c = card_of(card_no);
    if (const uint16_t s = models::check_axis_byte(c, axis); s != 0) return s;
    // Every gain is checked against its field before the first is written.
    const double gains[card::kPidGains] = {p1, p2, p3, p4, p5, p6, p7};
    return card::MSetting_SetPidParams(c, axis, gains);
}

MH_API uint16_t mh::models::q7216_get_pid(uint16_t card_no, uint16_t axis, double* p1, double* p2, double* p3,
                                          double* p4, double* p5, double* p6, double* p7) {
    card::CardContext* c = card_of(card_no);
    if (const uint16_t s = models::check_axis_byte(c, axis); s != 0) return s;
    if (!all_given(p1, p2, p3, p4, p5, p6, p7)) return models::kStatusBadArgument;
    models::put(p1, card::MSetting_GetPidParam100(c, axis));
    models::put(p2, card::MSetting_GetPidParam101(c, axis));
    models::put(p3, card::MSetting_GetPidParam102(c, axis));
    models::put(p4, card::MSetting_GetPidParam103(c, axis));
    models::put(p5, card::MSetting_GetPidParam104(c, axis));
    models::put(p6, card::MSetting_GetPidParam105(c, axis));
    models::put(p7, card::MSetting_GetPidParam107(c, axis));
    return 0;
}

// ---- PID auto-adjust and its recorded motion data ----

MH_API uint16_t mh::models::q7216_pid_adjust_start(uint16_t card_no, uint16_t value, uint16_t axis, int32_t count,
                                                   int32_t fourth, int32_t fifth) {
    card::CardContext* c = card_of(card_no);
    if (c == nullptr) return models::kStatusNotOpen;
    // The count and the fourth value travel as magnitudes in signed 32-bit fields: -2^31 has none
    // there, so it is refused before anything is stored or sent.
    if (axis > models::kPidAxisMax || count > models::kCaptureCountMax || count == INT32_MIN || fourth == INT32_MIN)
        return models::kStatusBadArgument;
    c->m_nCaptureCount = count;
    return cardcmd::Axis_PidAdjustStart(c, value, axis, std::abs(count), std::abs(fourth), fifth);
}

MH_API uint8_t mh::models::q7216_pid_adjust_state(uint16_t card_no) {
    card::CardContext* c = card_of(card_no);
    if (c == nullptr) return 0;
    uint8_t state = 0;
    return cardcmd::Axis_PidAdjustState(c, &state) == 0 && state == 1 ? 1 : 0;
}

MH_API uint16_t mh::models::q7216_get_pid_adjust_mode(uint16_t card_no, int32_t* first, double* second,
                                                      int32_t* third) {
    card::CardContext* c = card_of(card_no);
    if (c == nullptr) return models::kStatusNotOpen;
    if (!all_given(first, second, third)) return models::kStatusBadArgument;
    // The outputs are written also after a failed read, from the cleared words (0, 0.0, 0); a
    // reply short of the three values leaves them as they were.
    int32_t words[cardcmd::kPidAdjustModeWords] = {};
    const uint16_t s = cardcmd::Axis_PidAdjustMode(c, words);
    if (s == card::kCardBadReplyLength) return s;
    models::put(first, words[0]);
    models::put(second, words[1] / 1000.0);
    models::put(third, words[2]);
    return s;
}

MH_API uint16_t mh::models::q7216_get_data_to_file(uint16_t card_no, const char* path) {
    card::CardContext* c = card_of(card_no);
    if (c == nullptr) return models::kStatusNotOpen;
    if (path == nullptr) return models::kStatusBadArgument;
    const size_t length = strnlen(path, models::kPathMax + 1);
    if (length > models::kPathMax) return models::kStatusBadArgument;
    const std::string_view file(path, length);
    // The file goes into a folder that is there: a missing one is not made (2, nothing sent).
    if (!platform::parent_folder_present(file)) return models::kStatusBadArgument;
    platform::delete_file(file);
    platform::AppendFile out;
    if (!out.open(file)) return models::kStatusBadArgument;
    static constexpr char kHeader[] =
        "Time CommandPos CommandVel CommandAcc FpgaPos FpgaVel EncoderPos ErrorPos BlockNum\r\n";
    out.write(kHeader, sizeof kHeader - 1);
    return models::read_capture(*c, models::Misplaced::kTaken, [&](const cardcmd::MotionDataBlock& b, uint32_t) {
        char line[256];
        const int n = std::snprintf(line, sizeof line, "%d %d %f %d %d %f %d %f %d\r\n", b.time, b.command_pos,
                                    b.command_vel / 1000.0, b.command_acc, b.fpga_pos, b.fpga_vel / 1000.0,
                                    b.encoder_pos, b.error_pos / 1000.0, b.block_num);
        if (n > 0) out.write(line, std::min<size_t>(static_cast<size_t>(n), sizeof line - 1));
        return models::kStatusOk;
    });
}

MH_API uint16_t mh::models::q7216_get_data_to_buffer(uint16_t card_no, int32_t n, q7216_motion_data_record* records) {
    card::CardContext* c = card_of(card_no);
    if (c == nullptr) return models::kStatusNotOpen;
    if (n <= 0 || records == nullptr) return models::kStatusBadArgument;
    return models::read_capture(
        *c, models::Misplaced::kDropped, [&](const cardcmd::MotionDataBlock& b, uint32_t index) {
            // A block past the caller's records ends the read; nothing is written beyond them.
            if (index >= static_cast<uint32_t>(n)) return models::kStatusBufferFull;
            records[index] = {b.time,     b.command_pos,       b.command_vel / 1000.0, b.command_acc,
                              b.fpga_pos, b.fpga_vel / 1000.0, b.encoder_pos,          b.error_pos / 1000.0};
            return models::kStatusOk;
        });
}

MH_API uint32_t mh::models::q7216_get_address_time(uint16_t card_no) {
    card::CardContext* c = card_of(card_no);
    return c == nullptr ? 0 : card::card_reg_read_dword(c, models::kRegAddressTime);
}

MH_API uint32_t mh::models::q7216_get_address_speed(uint16_t card_no, uint16_t index) {
    card::CardContext* c = card_of(card_no);
    return c == nullptr ? 0 : card::card_reg_read_dword(c, models::kRegAddressSpeed + 4u * index);
}

// ---- limits and move curves ----

MH_API uint16_t mh::models::q7216_set_profile_limit(uint16_t card_no, uint16_t axis, double max_vel, double max_acc,
                                                    double even_time) {
    card::CardContext* c = card_of(card_no);
    if (const uint16_t s = models::check_axis(c, axis); s != 0) return s;
    return models::write_limits(c, axis, max_vel, max_acc, even_time);
}

MH_API uint16_t mh::models::q7216_get_profile_limit(uint16_t card_no, uint16_t axis, double* max_vel, double* max_acc) {
    card::CardContext* c = card_of(card_no);
    if (const uint16_t s = models::check_axis(c, axis); s != 0) return s;
    if (!all_given(max_vel, max_acc)) return models::kStatusBadArgument;
    models::put(max_vel, models::kProfileLimitVel);
    models::put(max_acc, models::kProfileLimitAcc);
    return 0;
}

// The coordinate system's limits follow the axes' (index m_byAxisNum + crd). The number is
// checked by its low four bits; an index past 16 bits would wrap onto an axis and is refused.
namespace mh::models {
namespace {
bool vector_limit_crd(const CardContext& c, uint16_t crd) {
    return crd_masked_ok(c, crd) && uint32_t{c.m_byAxisNum} + crd <= UINT16_MAX;
}
}  // namespace
}  // namespace mh::models

MH_API uint16_t mh::models::q7216_set_vector_profile_limit(uint16_t card_no, uint16_t crd, double max_vel,
                                                           double max_acc, double even_time) {
    card::CardContext* c = card_of(card_no);
    if (c == nullptr) return models::kStatusNotOpen;
    if (!models::vector_limit_crd(*c, crd)) return models::kStatusBadArgument;
    return models::write_limits(c, card::param_vector_index(*c, crd), max_vel, max_acc, even_time);
}

MH_API uint16_t mh::models::q7216_get_vector_profile_limit(uint16_t card_no, uint16_t crd, double* max_vel,
                                                           double* max_acc, double* even_time) {
    card::CardContext* c = card_of(card_no);
    if (c == nullptr) return models::kStatusNotOpen;
    if (!all_given(max_vel, max_acc, even_time)) return models::kStatusBadArgument;
    if (!models::vector_limit_crd(*c, crd)) return models::kStatusBadArgument;
    const uint16_t index = card::param_vector_index(*c, crd);
    models::put(max_vel, card::MSetting_GetMaxVelLimit(c, index) / 1000.0);
    models::put(max_acc, static_cast<double>(card::MSetting_GetMaxAccLimit(c, index)));
    models::put(even_time, card::MSetting_GetCurveTime(c, index) / 1000.0);
    return 0;
}

MH_API uint16_t mh::models::q7216_get_move_curve(uint16_t card_no, uint16_t index, int16_t* mode, double* time) {
    card::CardContext* c = card_of(card_no);
    if (c == nullptr) return models::kStatusBadArgument;
    if (!all_given(mode, time)) return models::kStatusBadArgument;
    if (index >= uint32_t{c->m_byAxisNum} + c->m_byCrdNum) return models::kStatusBadArgument;
    return models::read_curve(c, index, mode, time);
}

MH_API uint16_t mh::models::q7216_get_move_vector_curve(uint16_t card_no, uint16_t crd, int16_t* mode, double* time) {
    card::CardContext* c = card_of(card_no);
    if (c == nullptr) return models::kStatusNotOpen;
    if (!all_given(mode, time)) return models::kStatusBadArgument;
    // The index is computed in 16 bits and checked, so a large crd never wraps onto an axis.
    const std::optional<uint16_t> index = wire::checked_field<uint16_t>(uint32_t{c->m_byAxisNum} + crd);
    if (crd >= c->m_byCrdNum || !index) return models::kStatusBadArgument;
    return models::read_curve(c, *index, mode, time);
}

// Move curves: the number is an axis below the card's axis count, a coordinate system after it;
// either must be idle. The time is written in ms.
namespace mh::models {
namespace {
uint16_t write_curve(uint16_t card_no, CardContext* c, uint32_t index, uint16_t mode, double time) {
    if (index >= uint32_t{c->m_byAxisNum} + c->m_byCrdNum) return kStatusBadArgument;
    int32_t ms = 0;
    if (!truncated_i32(time * 1000.0, &ms)) return kStatusBadArgument;
    // The curve type is a byte on the card: checked before the idle test asks anything.
    if (!wire::fits_field<uint8_t>(mode)) return kStatusBadArgument;
    // The index is below the card's axis and coordinate-system counts (two bytes): it fits.
    const uint16_t number = wire::low_bits<16>(index);
    const bool idle = index < c->m_byAxisNum ? models::q7216_check_done(card_no, number) != 0
                                             : models::q7216_check_done_multicoor(
                                                   card_no, wire::low_bits<16>(index - c->m_byAxisNum)) != 0;
    if (!idle) return kStatusAxisBusy;
    if (const uint16_t s = card::MSetting_SetCurveMode(c, number, mode); s != kStatusOk) return s;
    return card::MSetting_SetCurveTime(c, number, ms);
}
}  // namespace
}  // namespace mh::models

MH_API uint16_t mh::models::q7216_set_move_curve(uint16_t card_no, uint16_t index, uint16_t mode, double time) {
    card::CardContext* c = card_of(card_no);
    if (c == nullptr) return models::kStatusBadArgument;
    return models::write_curve(card_no, c, index, mode, time);
}

MH_API uint16_t mh::models::q7216_set_move_vector_curve(uint16_t card_no, uint16_t crd, uint16_t mode, double time) {
    card::CardContext* c = card_of(card_no);
    if (c == nullptr) return models::kStatusNotOpen;
    // Counted past the axes without wrapping: a large crd is refused, never taken for an axis.
    if (crd >= c->m_byCrdNum) return models::kStatusBadArgument;
    return models::write_curve(card_no, c, uint32_t{c->m_byAxisNum} + crd, mode, time);
}

// ---- counter source and trace ----

MH_API uint16_t mh::models::q7216_set_count_source(uint16_t card_no, uint16_t axis, uint16_t source) {
    card::CardContext* c = card_of(card_no);
    if (const uint16_t s = models::check_bus_axis(c, axis); s != 0) return s;
    return card::MSetting_SetCountSource(c, axis, source);
}

MH_API uint16_t mh::models::q7216_get_count_source(uint16_t card_no, uint16_t axis, uint16_t* source) {
    card::CardContext* c = card_of(card_no);
    if (const uint16_t s = models::check_bus_axis(c, axis); s != 0) return s;
    if (!all_given(source)) return models::kStatusBadArgument;
    // not sent: an output handed to the caller
    models::put(source, static_cast<uint16_t>(card::MSetting_GetCountSource(c, axis)));
    return 0;
}

MH_API uint16_t mh::models::q7216_set_trace(uint16_t card_no, uint16_t index, uint16_t value) {
    card::CardContext* c = card_of(card_no);
    if (c == nullptr) return models::kStatusNotOpen;
    return card::MSetting_SetParamU8(c, cardcmd::param::kTrace, index, value);
}

MH_API uint16_t mh::models::q7216_get_trace(uint16_t card_no, uint16_t index, int16_t* value) {
    card::CardContext* c = card_of(card_no);
    if (c == nullptr) return models::kStatusNotOpen;
    if (!all_given(value)) return models::kStatusBadArgument;
    uint8_t v = 0;
    card::MSetting_ReadParamU8(c, cardcmd::param::kTrace, index, &v);
    // not sent: an output handed to the caller
    models::put(value, static_cast<int16_t>(v));
    return 0;
}

uint16_t mh::models::read_trace_data(uint16_t card_no, uint16_t a, uint16_t b, int32_t* count, double* first,
                                     double* second, int32_t* extra) {
    card::CardContext* c = card_of(card_no);
    if (c == nullptr) return models::kStatusNotOpen;
    if (!all_given(count, first, second, extra)) return models::kStatusBadArgument;
    return cardcmd::Diag_ReadTraceData(c, a, b, count, first, second, extra);
}
MH_API uint16_t mh::models::q7216_read_trace_data(uint16_t card_no, uint8_t a, uint8_t b, int32_t* count, double* first,
                                                  double* second, int32_t* extra) {
    return models::read_trace_data(card_no, a, b, count, first, second, extra);
}

MH_API uint16_t mh::models::q9623_read_trace_data(uint16_t card_no, uint16_t index, uint16_t, uint32_t capacity,
                                                  double* a, double* b, int32_t* count) {
    card::CardContext* c = card_of(card_no);
    if (c == nullptr) return models::kStatusNotOpen;
    if (!all_given(a, b, count)) return models::kStatusBadArgument;
    // The card's third and fourth value of each sample are not passed on.
    return cardcmd::Diag_ReadTraceDataFloat(c, index, capacity, a, b, nullptr, nullptr, count);
}

MH_API float mh::models::q9623_GetProgress(uint16_t card_no) {
    card::CardContext* c = card_of(card_no);
    return c == nullptr ? models::kProgressBadCard : c->m_fProgress;
}

// ---- S-curve deceleration shape and switch (one axis id: card x 128 + axis) ----

MH_API uint16_t mh::models::q7216_set_s_down_profile(uint16_t axis_id, double ratio) {
    uint16_t axis = 0;
    card::CardContext* c = models::card_of_axis_id(axis_id, &axis);
    if (c == nullptr || ratio < 0.0 || !platform::all_finite({ratio})) return models::kStatusBadArgument;
    ratio = std::min(ratio, 1.0);
    int32_t scaled = 0;
    if (!platform::checked_trunc(ratio * models::kSDownScale, &scaled)) return models::kStatusBadArgument;
    // The card's answer is not looked at.
    card::MSetting_SetSDownProfile(c, axis, scaled);
    return 0;
}

MH_API uint16_t mh::models::q7216_get_s_down_profile(uint16_t axis_id, double* ratio) {
    uint16_t axis = 0;
    if (models::card_of_axis_id(axis_id, &axis) == nullptr) return models::kStatusBadArgument;
    if (!all_given(ratio)) return models::kStatusBadArgument;
    models::put(ratio, 0.0);
    return 0;
}

MH_API uint16_t mh::models::q7216_set_SCurveSwitch(uint16_t axis_id, uint16_t on_off) {
    uint16_t axis = 0;
    card::CardContext* c = models::card_of_axis_id(axis_id, &axis);
    if (c == nullptr || on_off > models::kSCurveSwitchMax) return models::kStatusBadArgument;
    card::MSetting_SetSCurveSwitch(c, axis, on_off);
    return 0;
}

MH_API uint16_t mh::models::q7216_get_SCurveSwitch(uint16_t axis_id, int16_t* on_off) {
    uint16_t axis = 0;
    card::CardContext* c = models::card_of_axis_id(axis_id, &axis);
    if (c == nullptr) return models::kStatusBadArgument;
    if (!all_given(on_off)) return models::kStatusBadArgument;
    // not sent: an output handed to the caller
    models::put(on_off, static_cast<int16_t>(card::MSetting_GetSCurveSwitch(c, axis)));
    return 0;
}

// ---- soft limits ----

namespace mh::models {
namespace {
// The soft-limit settings the card keeps in one byte each.
bool softlimit_bytes_fit(std::initializer_list<uint16_t> values) {
    return std::all_of(values.begin(), values.end(), [](uint16_t v) { return wire::fits_field<uint8_t>(v); });
}
}  // namespace
}  // namespace mh::models

MH_API uint16_t mh::models::q7216_config_softlimit(uint16_t card_no, uint16_t axis, uint16_t enable,
                                                   uint16_t source_sel, uint16_t sl_action, int32_t n_limit,
                                                   int32_t p_limit) {
    card::CardContext* c = card_of(card_no);
    if (const uint16_t s = models::check_axis(c, axis); s != 0) return s;
    if (card::card_on_platform_7339(*c))
        return cardcmd::Axis_SetSoftlimitUnitModel(c, axis, enable, source_sel, sl_action, n_limit, p_limit);
    // Every byte parameter is checked before the first request, so a refused call leaves the
    // card's limits as they were.
    if (!softlimit_bytes_fit({enable, source_sel, sl_action})) return models::kStatusBadArgument;
    if (enable != 0 && n_limit >= p_limit) return models::kStatusBadArgument;
    if (models::q7216_check_done(card_no, axis) == 0) return models::kStatusAxisBusy;
    uint16_t s = card::MSetting_SetSoftlimitNeg(c, axis, n_limit);
    if (s == 0) s = card::MSetting_SetSoftlimitPos(c, axis, p_limit);
    if (s == 0) s = card::MSetting_SetSoftlimitAction(c, axis, sl_action);
    if (s != 0) return s;
    card::MSetting_SetSoftlimitSource(c, axis, source_sel);
    return card::MSetting_SetSoftlimitEnable(c, axis, enable);
}

MH_API uint16_t mh::models::q9623_config_softlimit(uint16_t card_no, uint16_t axis, uint16_t enable,
                                                   uint16_t source_sel, uint16_t sl_action, int32_t n_limit,
                                                   int32_t p_limit) {
    card::CardContext* c = card_of(card_no);
    if (const uint16_t s = models::check_axis(c, axis); s != 0) return s;
    // The source goes as 0 or 1; the enable and the action are bytes, checked before the first
    // request.
    if (!softlimit_bytes_fit({enable, sl_action})) return models::kStatusBadArgument;
    if (enable != 0 && n_limit >= p_limit) return models::kStatusBadArgument;
    if (models::q7216_check_done(card_no, axis) == 0) return models::kStatusAxisBusy;
    if (source_sel != 0) card::MSetting_SetSoftlimitSourceBus(c, axis, 1);
    uint16_t s = card::MSetting_SetSoftlimitNeg64(c, axis, int64_t{n_limit} * 1000);
    if (s == 0) s = card::MSetting_SetSoftlimitPos64(c, axis, int64_t{p_limit} * 1000);
    if (s == 0) s = card::MSetting_SetSoftlimitAction(c, axis, sl_action);
    if (s == 0) s = card::MSetting_SetSoftlimitEnable(c, axis, enable);
    return s;
}

MH_API uint16_t mh::models::q7216_get_config_softlimit(uint16_t card_no, uint16_t axis, uint16_t* enable,
                                                       uint16_t* source_sel, uint16_t* sl_action, int32_t* n_limit,
                                                       int32_t* p_limit) {
    card::CardContext* c = card_of(card_no);
    if (const uint16_t s = models::check_axis(c, axis); s != 0) return s;
    if (!all_given(enable, source_sel, sl_action, n_limit, p_limit)) return models::kStatusBadArgument;
    if (card::card_on_platform_7339(*c)) {
        uint8_t en = 0, src = 0, act = 0;
        double n = 0, p = 0;
        const uint16_t s = cardcmd::Axis_GetSoftlimitUnitModel(c, axis, &en, &src, &act, &n, &p);
        if (s != 0) return s;
        models::put(enable, uint16_t{en});
        models::put(source_sel, uint16_t{src});
        models::put(sl_action, uint16_t{act});
        models::put(n_limit, models::reply_i32(n));
        models::put(p_limit, models::reply_i32(p));
        return 0;
    }
    models::put(enable, uint16_t{card::MSetting_GetSoftlimitEnable(c, axis)});
    models::put(sl_action, uint16_t{card::MSetting_GetSoftlimitAction(c, axis)});
    // Only sources 0 and 1 exist; anything else (a failed read too) reads as 0.
    const uint8_t source = card::MSetting_GetSoftlimitSource(c, axis);
    models::put(source_sel, uint16_t{source > 1 ? uint8_t{0} : source});
    models::put(n_limit, card::MSetting_GetSoftlimitNeg(c, axis));
    models::put(p_limit, card::MSetting_GetSoftlimitPos(c, axis));
    return 0;
}

MH_API uint16_t mh::models::q9623_get_config_softlimit(uint16_t card_no, uint16_t axis, uint16_t* enable,
                                                       uint16_t* source_sel, uint16_t* sl_action, int32_t* n_limit,
                                                       int32_t* p_limit) {
    card::CardContext* c = card_of(card_no);
    if (const uint16_t s = models::check_axis(c, axis); s != 0) return s;
    if (!all_given(enable, source_sel, sl_action, n_limit, p_limit)) return models::kStatusBadArgument;
    models::put(enable, uint16_t{0});
    models::put(source_sel, uint16_t{0});
    models::put(sl_action, uint16_t{0});
    models::put(n_limit, 0);
    models::put(p_limit, 0);
    uint8_t v = 0;
    if (const uint16_t s = card::MSetting_ReadParamU8(c, cardcmd::param::kSoftlimitEnable, axis, &v); s != 0) return s;
    models::put(enable, uint16_t{v});
    if (const uint16_t s = card::MSetting_ReadParamU8(c, cardcmd::param::kSoftlimitAction, axis, &v); s != 0) return s;
    models::put(sl_action, uint16_t{v});
    // The limits are kept in thousandths, 64 bits wide.
    for (const auto& [id, out] :
         {std::pair{cardcmd::param::kSoftlimitNeg, n_limit}, std::pair{cardcmd::param::kSoftlimitPos, p_limit}}) {
        uint64_t raw = 0;
        if (const uint16_t s = card::MSetting_GetParam64(c, id, axis, &raw); s != 0) return s;
        models::put(out, models::reply_i32(static_cast<double>(static_cast<int64_t>(raw) / 1000)));
    }
    if (const uint16_t s = card::MSetting_ReadParamU8(c, cardcmd::param::kSoftlimitSourceBus, axis, &v); s != 0)
        return s;
    models::put(source_sel, uint16_t{v});
    return 0;
}
