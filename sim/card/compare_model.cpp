/*
 * Answers the card's position-compare commands from queues held in memory. Each request arrives
 * through one registered callback, which tells the observer and then runs the handler for its
 * command id; the handlers take mutex_ and share the maps keyed by axis, unit or coordinate
 * number. Points in lists_ fire lazily: the queries that report them first run consume_locked,
 * which compares the axis positions with the queue heads and drives the outputs. The high-speed,
 * two-axis and FIFO queues are only stored, counted and cleared. Long tables, linear runs and
 * segments come in several requests and are published once complete.
 */
#include "card/compare_model.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>

#include "card/io_model.h"
#include "card/param_store.h"
#include "card/reply_bytes.h"
#include "command_table.h"

namespace mh::sim {
namespace {

// Command ids this model answers.
constexpr uint16_t kCmdParamSet = 0;
constexpr uint16_t kCmdParamSetEthernet = 2;
constexpr uint16_t kCmdSetConfig = 85;
constexpr uint16_t kCmdClearPoints = 86;
constexpr uint16_t kCmdAddPoint = 87;
constexpr uint16_t kCmdCurrentPoint = 88;
constexpr uint16_t kCmdPointsDone = 89;
constexpr uint16_t kCmdPointsLeft = 90;
constexpr uint16_t kCmdGetConfig = 91;
constexpr uint16_t kCmdAddPointExtern = 111;
constexpr uint16_t kCmdHcmpState = 114;
constexpr uint16_t kCmdHcmpTable = 135;
constexpr uint16_t kCmdSetMulti = 203;
constexpr uint16_t kCmdGetMulti = 204;
constexpr uint16_t kCmdAddMulti = 205;
constexpr uint16_t kCmdClearMultiOrCycle2d = 206;
constexpr uint16_t kCmdCurrentMulti = 207;
constexpr uint16_t kCmdMultiDone = 209;
constexpr uint16_t kCmdHcmpFifoSetMode = 290;
constexpr uint16_t kCmdHcmpFifoGetMode = 291;
constexpr uint16_t kCmdHcmpFifoFree = 292;
constexpr uint16_t kCmdHcmpFifoPoints = 293;
constexpr uint16_t kCmdHcmpFifoClear = 294;
constexpr uint16_t kCmdAddPointExtend = 297;
constexpr uint16_t kCmdHcmpClear = 377;
constexpr uint16_t kCmdAddPointUnit = 464;
constexpr uint16_t kCmdCurrentPointUnit = 465;
constexpr uint16_t kCmdAddPointExternUnit = 466;
constexpr uint16_t kCmdCurrentPointExternUnit = 467;
constexpr uint16_t kCmdAddMultiUnit = 468;
constexpr uint16_t kCmdHcmpAddUnit = 469;
constexpr uint16_t kCmdHcmpSetLinerUnit = 470;
constexpr uint16_t kCmdHcmpGetLinerUnit = 471;
constexpr uint16_t kCmdHcmpStateUnit = 472;
constexpr uint16_t kCmd2dSetConfigF64 = 473;
constexpr uint16_t kCmd2dGetConfigF64 = 474;
constexpr uint16_t kCmd2dAddPointF64 = 475;
constexpr uint16_t kCmd2dStateF64 = 476;
constexpr uint16_t kCmd2dSetConfig = 526;
constexpr uint16_t kCmd2dGetConfig = 527;
constexpr uint16_t kCmd2dAddPoint = 528;
constexpr uint16_t kCmd2dState = 529;
constexpr uint16_t kCmd2dClear = 530;
constexpr uint16_t kCmd2dSetPwm = 532;
constexpr uint16_t kCmd2dGetPwm = 533;
constexpr uint16_t kCmdFpgaReceived = 550;
constexpr uint16_t kCmdFpgaClearStatus = 551;
constexpr uint16_t kCmdHcmpFifoPointsDir = 569;
constexpr uint16_t kCmd2dFifoSetMode = 570;
constexpr uint16_t kCmd2dFifoGetMode = 571;
constexpr uint16_t kCmd2dFifoFree = 572;
constexpr uint16_t kCmd2dFifoPoints = 573;
constexpr uint16_t kCmd2dFifoClear = 574;
constexpr uint16_t kCmdFifoFree = 575;
constexpr uint16_t kCmdFifoClear = 576;
constexpr uint16_t kCmdFifoSetConfig = 577;
constexpr uint16_t kCmdFifoGetConfig = 578;
constexpr uint16_t kCmdFifoLine = 579;
constexpr uint16_t kCmdFifoArc = 580;
constexpr uint16_t kCmdFifoTotal = 581;
constexpr uint16_t kCmdFifoRemain = 582;
constexpr uint16_t kCmdFifoTrig = 583;
constexpr uint16_t kCmdFifoForceTrig = 584;
constexpr uint16_t kCmdHcmpLinear = 629;
constexpr uint16_t kCmd2dRatioSet = 630;
constexpr uint16_t kCmd2dRatioGet = 631;
constexpr uint16_t kCmdAddPointCycle = 1054;

constexpr uint16_t kParamCmpPos = 75;
constexpr uint16_t kParamCmpMode = 78;
constexpr uint16_t kParamEquiv = 106;
// Position-parameter indices from here up are stored as plain parameters and add no compare point.
constexpr uint16_t kSecondValueIndex = 0x80;
// In modes 4 and 6 a written position joins the unit's queue; in other modes it replaces the
// queue.
constexpr uint32_t kAppendMode4 = 4;
constexpr uint32_t kAppendMode6 = 6;
// The key in lists_ and done_ under which two-axis points wait, so one queue serves them whichever
// two axes they name.
constexpr uint8_t kExternAxis = 255;
// Sequence number of the closing chunk of a table or segment. The chunks before it count up from
// 0.
constexpr uint16_t kLastChunk = 0xFFFF;
constexpr uint32_t kTableChunkMax = 50;
constexpr uint32_t kLinearChunkMax = 50;
constexpr uint32_t kSegmentPacketPoints = 100;
// Status of a refused request, also kept in fault_ when a transfer in several parts breaks off.
constexpr int32_t kBadRequest = 2;

CardAnswer ok() { return CardAnswer{0, {}}; }
CardAnswer refused() { return CardAnswer{kBadRequest, {}}; }
// The type of v sets the layout of the reply, so the casts at the call sites are part of the
// protocol and not cosmetic.
template <class T>
CardAnswer value_answer(T v) {
    CardAnswer a{0, {}};
    append(a.data, v);
    return a;
}
// A counted answer: the count at 12, the value at 16.
CardAnswer counted(uint32_t v) {
    CardAnswer a{0, {}};
    append(a.data, uint32_t{1});
    append(a.data, v);
    return a;
}
// A point of the pulse layout (+6 axis, +8 i32 position, +12 actpara, +16 dir, +17 action) and of
// the unit layout (+8 f64 position, +16 actpara, +20 dir, +21 action).
CompareModel::Point pulse_point(std::span<const uint8_t> r) {
    CompareModel::Point p;
    p.axis[0] = load_at<uint8_t>(r, 6);
    p.pos[0] = load_at<int32_t>(r, 8);
    p.actpara = load_at<int32_t>(r, 12);
    p.dir[0] = load_at<uint8_t>(r, 16);
    p.action = load_at<uint8_t>(r, 17);
    return p;
}
CompareModel::Point unit_point(std::span<const uint8_t> r) {
    CompareModel::Point p;
    p.axis[0] = load_at<uint8_t>(r, 6);
    p.pos[0] = load_at<double>(r, 8);
    p.actpara = load_at<int32_t>(r, 16);
    p.dir[0] = load_at<uint8_t>(r, 20);
    p.action = load_at<uint8_t>(r, 21);
    return p;
}
// Puts the command in the high byte and the unit in the low one: command 526 with unit 3 gives 126
// << 8 | 3 = 32259. Commands must lie between 400 and 655, or the high byte would overflow and
// keys could collide.
uint16_t key(uint16_t command, uint8_t unit) { return static_cast<uint16_t>((command - 400) << 8 | unit); }

}  // namespace

// Keeps plain pointers, so the parameter store, axes and outputs must outlive the model, and the
// callback captures this. axes and io may be null: positions then read as 0 and fired points drive
// no output.
void CompareModel::attach(CardFirmwareModel& firmware, ParamStore& params, AxisModel* axes, IoModel* io) {
    params_ = &params;
    axes_ = axes;
    io_ = io;
    static constexpr CommandRow<Handler> kCommands[] = {
        {kCmdParamSet, &CompareModel::set_param},
        {kCmdParamSetEthernet, &CompareModel::set_param},
        {kCmdSetConfig, &CompareModel::set_config},
        {kCmdClearPoints, &CompareModel::clear_points},
        {kCmdAddPoint, &CompareModel::add_point},
        {kCmdCurrentPoint, &CompareModel::current_point},
        {kCmdPointsDone, &CompareModel::points_done},
        {kCmdPointsLeft, &CompareModel::points_left},
        {kCmdGetConfig, &CompareModel::get_config},
        {kCmdAddPointExtern, &CompareModel::add_point_extern},
        {kCmdHcmpState, &CompareModel::hcmp_state},
        {kCmdHcmpTable, &CompareModel::hcmp_table_chunk},
        {kCmdSetMulti, &CompareModel::set_multi},
        {kCmdGetMulti, &CompareModel::get_multi},
        {kCmdAddMulti, &CompareModel::add_multi},
        {kCmdClearMultiOrCycle2d, &CompareModel::clear_multi_or_cycle_2d},
        {kCmdCurrentMulti, &CompareModel::current_multi},
        {kCmdMultiDone, &CompareModel::multi_done},
        {kCmdHcmpFifoSetMode, &CompareModel::hcmp_fifo_mode},
        {kCmdHcmpFifoGetMode, &CompareModel::hcmp_fifo_get_mode},
        {kCmdHcmpFifoFree, &CompareModel::fifo_free},
        {kCmdHcmpFifoPoints, &CompareModel::hcmp_fifo_points},
        {kCmdHcmpFifoClear, &CompareModel::fifo_ok},
        {kCmdAddPointExtend, &CompareModel::add_point_extend},
        {kCmdHcmpClear, &CompareModel::hcmp_clear},
        {kCmdAddPointUnit, &CompareModel::add_point_unit},
        {kCmdCurrentPointUnit, &CompareModel::current_point_unit},
        {kCmdAddPointExternUnit, &CompareModel::add_point_extern_unit},
        {kCmdCurrentPointExternUnit, &CompareModel::current_point_extern_unit},
        {kCmdAddMultiUnit, &CompareModel::add_multi_unit},
        {kCmdHcmpAddUnit, &CompareModel::hcmp_add_unit},
        {kCmdHcmpSetLinerUnit, &CompareModel::hcmp_set_liner_unit},
        {kCmdHcmpGetLinerUnit, &CompareModel::hcmp_get_liner_unit},
        {kCmdHcmpStateUnit, &CompareModel::hcmp_state_unit},
        {kCmd2dSetConfigF64, &CompareModel::store_2d},
        {kCmd2dGetConfigF64, &CompareModel::get_2d_config_f64},
        {kCmd2dAddPointF64, &CompareModel::add_2d_point},
        {kCmd2dStateF64, &CompareModel::state_2d_f64},
        {kCmd2dSetConfig, &CompareModel::store_2d},
        {kCmd2dGetConfig, &CompareModel::get_2d_config},
        {kCmd2dAddPoint, &CompareModel::add_2d_point},
        {kCmd2dState, &CompareModel::state_2d},
        {kCmd2dClear, &CompareModel::clear_2d},
        {kCmd2dSetPwm, &CompareModel::store_2d},
        {kCmd2dGetPwm, &CompareModel::get_2d_pwm},
        {kCmdFpgaReceived, &CompareModel::fifo_count},
        {kCmdFpgaClearStatus, &CompareModel::fifo_count},
        {kCmdHcmpFifoPointsDir, &CompareModel::hcmp_fifo_points},
        {kCmd2dFifoSetMode, &CompareModel::hcmp_fifo_mode},
        {kCmd2dFifoGetMode, &CompareModel::hcmp_fifo_get_mode},
        {kCmd2dFifoFree, &CompareModel::fifo_free},
        {kCmd2dFifoPoints, &CompareModel::hcmp_2d_fifo_points},
        {kCmd2dFifoClear, &CompareModel::fifo_ok},
        {kCmdFifoFree, &CompareModel::fifo_free},
        {kCmdFifoClear, &CompareModel::fifo_ok},
        {kCmdFifoSetConfig, &CompareModel::store_2d},
        {kCmdFifoGetConfig, &CompareModel::fifo_get_config},
        {kCmdFifoLine, &CompareModel::fifo_line},
        {kCmdFifoArc, &CompareModel::fifo_arc},
        {kCmdFifoTotal, &CompareModel::fifo_count},
        {kCmdFifoRemain, &CompareModel::fifo_count},
        {kCmdFifoTrig, &CompareModel::fifo_count},
        {kCmdFifoForceTrig, &CompareModel::fifo_count},
        {kCmdHcmpLinear, &CompareModel::hcmp_linear_chunk},
        {kCmd2dRatioSet, &CompareModel::store_2d},
        {kCmd2dRatioGet, &CompareModel::get_2d_config},
        {kCmdAddPointCycle, &CompareModel::add_point_cycle},
    };
    static_assert(command_ids_unique(kCommands));
    register_commands(firmware, kCommands, [this](Handler h, std::span<const uint8_t> r) {
        // The observer is copied under the lock and called after its release, so it may use the
        // reading methods, which lock mutex_ themselves. The copy also stays valid if set_observer
        // replaces the original meanwhile. It runs before the handler and therefore sees refused
        // commands too, with the state as it was before them.
        std::function<void(uint16_t)> observer;
        {
            std::lock_guard lock(mutex_);
            observer = observer_;
        }
        if (observer) observer(load_at<uint16_t>(r, 2));
        return (this->*h)(r);
    });
}

// An empty function switches the notification off.
void CompareModel::set_observer(std::function<void(uint16_t command)> observer) {
    std::lock_guard lock(mutex_);
    observer_ = std::move(observer);
}

// Affects how later requests are read and replies written. Points already queued are kept as they
// are, without conversion.
void CompareModel::set_width(AxisWidth width) {
    std::lock_guard lock(mutex_);
    width_ = width;
}
// With false, hcmp_clear answers as a card that lacks command 377 and leaves the queue untouched.
void CompareModel::set_knows_hcmp_clear(bool known) {
    std::lock_guard lock(mutex_);
    knows_377_ = known;
}
// Sets the fixed figure that the free-space queries report; queued points do not lower it.
void CompareModel::set_fifo_free(uint32_t free) {
    std::lock_guard lock(mutex_);
    fifo_free_ = free;
}

// Returns a copy of the waiting points without running consume_locked, so a point the axis has
// already reached is still listed until a query command consumes it. Uses find because operator[]
// would add an entry and cannot be called in a const method.
std::vector<CompareModel::Point> CompareModel::points(uint8_t axis) const {
    std::lock_guard lock(mutex_);
    const auto it = lists_.find(axis);
    return it == lists_.end() ? std::vector<Point>{} : std::vector<Point>(it->second.begin(), it->second.end());
}
// Counts the points consumed up to the last query command, not up to the axis position of this
// moment.
uint32_t CompareModel::done(uint8_t axis) const {
    std::lock_guard lock(mutex_);
    const auto it = done_.find(axis);
    return it == done_.end() ? 0 : it->second;
}
std::vector<double> CompareModel::hcmp_points(uint8_t hcmp) const {
    std::lock_guard lock(mutex_);
    const auto it = hcmp_points_.find(hcmp);
    return it == hcmp_points_.end() ? std::vector<double>{} : it->second;
}
// Shows complete tables only; chunks still being collected stay in table_pending_.
std::vector<int32_t> CompareModel::hcmp_table(uint8_t hcmp) const {
    std::lock_guard lock(mutex_);
    const auto it = hcmp_tables_.find(hcmp);
    return it == hcmp_tables_.end() ? std::vector<int32_t>{} : it->second;
}
std::vector<CompareModel::LinearRun> CompareModel::linear_runs(int32_t hcmp) const {
    std::lock_guard lock(mutex_);
    const auto it = linear_runs_.find(hcmp);
    return it == linear_runs_.end() ? std::vector<LinearRun>{} : it->second;
}
std::vector<double> CompareModel::fifo_positions(uint8_t crd) const {
    std::lock_guard lock(mutex_);
    const auto it = fifo_positions_.find(crd);
    return it == fifo_positions_.end() ? std::vector<double>{} : it->second;
}
// Counts completed segments. Clearing the FIFO drops its positions but not this count.
uint32_t CompareModel::segments(uint8_t crd) const {
    std::lock_guard lock(mutex_);
    const auto it = segments_.find(crd);
    return it == segments_.end() ? 0 : it->second;
}
// Stays set after a later transfer succeeds, since the handlers only ever write a fault into it.
int32_t CompareModel::last_assembly_fault() const {
    std::lock_guard lock(mutex_);
    return fault_;
}

// ---- positions in the card's width ----

double CompareModel::pos_at(std::span<const uint8_t> r, size_t off, bool wide_form) const {
    // Three encodings: a 32-bit integer in the narrow form, a double in the wide form at kUnits64,
    // and otherwise a 64-bit integer in thousandths, where 12500 means 12.5.
    if (!wide_form) return load_at<int32_t>(r, off);
    if (width_ == AxisWidth::kUnits64) return load_at<double>(r, off);
    return static_cast<double>(load_at<int64_t>(r, off)) / 1000.0;
}
// The wide form goes out in rounded thousandths at either wide width, unlike pos_at, which reads a
// double at kUnits64. For 12.3456 the wide form sends 12346, while the narrow one cuts off the
// fraction and sends 12.
void CompareModel::append_pos(std::vector<uint8_t>& out, double pos, bool wide_form) const {
    if (!wide_form) append(out, static_cast<int32_t>(pos));
    else append(out, static_cast<int64_t>(std::llround(pos * 1000.0)));
}

// Gives the position in the measure the queued points use: raw pulses at kPulses32, otherwise
// pulses divided by parameter 106 of the axis. With 1000 pulses and a value of 100 the result is
// 10. A missing, zero or negative value leaves the pulses undivided.
double CompareModel::axis_position(uint8_t axis) const {
    if (axes_ == nullptr) return 0;
    const double pulses = axes_->position(axis);
    if (width_ == AxisWidth::kPulses32 || params_ == nullptr || !params_->has(kParamEquiv, axis)) return pulses;
    // The store holds the parameter as an integer with the bits of a float, so it must be
    // reinterpreted and not converted.
    const float equiv = std::bit_cast<float>(params_->get(kParamEquiv, axis).first);
    return equiv > 0 ? pulses / equiv : pulses;
}

// Treats actpara as an output number across 32-bit ports: 37 is port 1, bit 5. The port is read
// first and written back whole, which keeps its other 31 outputs. Action 1 sets the bit, 2 clears
// it, 3 toggles it and other actions do nothing; a negative number drives nothing.
void CompareModel::fire(const Point& p) {
    if (io_ == nullptr || p.actpara < 0) return;
    const uint32_t bit = static_cast<uint32_t>(p.actpara);
    const uint32_t port = bit / 32;
    const uint32_t mask = 1u << (bit % 32);
    const uint32_t now = io_->output_port(port);
    switch (p.action) {
        case 1: io_->set_output_port(port, now | mask); break;
        case 2: io_->set_output_port(port, now & ~mask); break;
        case 3: io_->set_output_port(port, now ^ mask); break;
        default: break;
    }
}

// The caller must hold mutex_. One call works through the queues of all axes, so a query about one
// axis also fires due points of the others. Within a queue the order is strict: with points 100
// and 50, both upward, and the axis at 60, the head at 100 is not reached and the 50 behind it
// waits too.
void CompareModel::consume_locked() {
    // A non-zero direction fires at or above the point, zero at or below it. Equality counts both
    // ways, so a point set exactly at the current position fires at once.
    const auto passed = [&](uint8_t axis, double pos, uint8_t dir) {
        const double at = axis_position(axis);
        return dir != 0 ? at >= pos : at <= pos;
    };
    for (auto& [axis, queue] : lists_) {
        while (!queue.empty()) {
            const Point& p = queue.front();
            // A two-axis point needs both conditions to hold at the same query; one axis having
            // passed earlier is not remembered.
            const bool fired = p.two_axis
                                   ? passed(p.axis[0], p.pos[0], p.dir[0]) && passed(p.axis[1], p.pos[1], p.dir[1])
                                   : passed(p.axis[0], p.pos[0], p.dir[0]);
            if (!fired) break;
            // Must come before pop_front, because p refers to the queue's front element.
            fire(p);
            queue.pop_front();
            // Counted under the key of the queue, so two-axis points add to entry 255 and not to
            // either of their axes.
            ++done_[axis];
        }
    }
}

// ---- compare points of an axis ----

CardAnswer CompareModel::set_config(std::span<const uint8_t> r) {
    std::lock_guard lock(mutex_);
    // The axis is the byte at 7 here, between the two stored values, whereas get_config finds it
    // at 6.
    config_[r[7]] = {r[6], r[8]};
    return ok();
}
CardAnswer CompareModel::get_config(std::span<const uint8_t> r) {
    std::lock_guard lock(mutex_);
    const auto c = config_[load_at<uint8_t>(r, 6)];
    // The two values sit at bytes 0 and 2 with zero bytes after them. An axis never configured
    // reads as zeros.
    return CardAnswer{0, {c.first, 0, c.second, 0}};
}
// Does not run consume_locked first, so points reached since the last query are dropped without
// driving their outputs. The count of fired points starts again from 0.
CardAnswer CompareModel::clear_points(std::span<const uint8_t> r) {
    std::lock_guard lock(mutex_);
    const uint8_t axis = load_at<uint8_t>(r, 6);
    lists_[axis].clear();
    done_[axis] = 0;
    return ok();
}
// The length alone does not settle the layout: 24 bytes mean pulses on a narrow card but a 64-bit
// position in thousandths on a wide one. Other lengths are refused and nothing is queued.
CardAnswer CompareModel::add_point(std::span<const uint8_t> r) {
    std::lock_guard lock(mutex_);
    Point p;
    p.axis[0] = load_at<uint8_t>(r, 6);
    const uint16_t len = length_of(r);
    if (len == 20 || (len == 24 && !wide())) {  // pulses, with or without a start position
        p = pulse_point(r);
    } else if (len == 24) {
        // Thousandths become units, so 1500 is stored as 1.5 and compares directly with
        // axis_position.
        p.pos[0] = static_cast<double>(load_at<int64_t>(r, 8)) / 1000.0;
        p.actpara = load_at<int32_t>(r, 16);
        p.dir[0] = load_at<uint8_t>(r, 20);
        p.action = load_at<uint8_t>(r, 21);
    } else {
        return refused();
    }
    lists_[p.axis[0]].push_back(p);
    return ok();
}
// Takes the position as a double whatever the card's width, and shares the queue with the points
// of add_point, in order of arrival.
CardAnswer CompareModel::add_point_unit(std::span<const uint8_t> r) {
    std::lock_guard lock(mutex_);
    const Point p = unit_point(r);
    lists_[p.axis[0]].push_back(p);
    return ok();
}
CardAnswer CompareModel::add_point_cycle(std::span<const uint8_t> r) {
    std::lock_guard lock(mutex_);
    Point p;
    p.axis[0] = load_at<uint8_t>(r, 6);
    p.pos[0] = static_cast<double>(load_at<int64_t>(r, 8)) / 1000.0;
    p.dir[0] = load_at<uint8_t>(r, 16);
    p.actpara = load_at<int32_t>(r, 20);
    // The request has no action field here; 1 makes fire switch the output on.
    p.action = 1;
    lists_[p.axis[0]].push_back(p);
    return ok();
}
CardAnswer CompareModel::add_point_extend(std::span<const uint8_t> r) {
    std::lock_guard lock(mutex_);
    // The byte at 12 is used for this limit alone and is not stored with the point.
    if (load_at<uint8_t>(r, 12) > 8) return refused();
    Point p;
    p.axis[0] = load_at<uint8_t>(r, 6);
    p.pos[0] = load_at<int32_t>(r, 8);
    p.dir[0] = load_at<uint8_t>(r, 80);
    p.action = load_at<uint8_t>(r, 81);
    lists_[p.axis[0]].push_back(p);
    return ok();
}
// Two layouts told apart by length: 32 bytes with 64-bit positions, 24 bytes with 32-bit ones.
// Both join the common two-axis queue, so they fire in order of arrival even when they name
// different axes.
CardAnswer CompareModel::add_point_extern(std::span<const uint8_t> r) {
    std::lock_guard lock(mutex_);
    Point p;
    p.two_axis = true;
    p.axis[0] = load_at<uint8_t>(r, 6);
    p.axis[1] = load_at<uint8_t>(r, 7);
    if (length_of(r) == 32) {
        p.pos[0] = pos_at(r, 8, true);
        p.pos[1] = pos_at(r, 16, true);
        // pos_at takes these eight bytes for a double at kUnits64, so both positions are read
        // again as integers. A raw 2500 thus means 2.5 at either wide width.
        if (width_ == AxisWidth::kUnits64) {  // the platform's 111 carries thousandths too
            p.pos[0] = static_cast<double>(load_at<int64_t>(r, 8)) / 1000.0;
            p.pos[1] = static_cast<double>(load_at<int64_t>(r, 16)) / 1000.0;
        }
        p.actpara = load_at<int32_t>(r, 24);
        p.dir[0] = load_at<uint8_t>(r, 28);
        p.dir[1] = load_at<uint8_t>(r, 29);
        p.action = load_at<uint8_t>(r, 30);
    } else if (length_of(r) == 24) {
        p.pos[0] = load_at<int32_t>(r, 8);
        p.pos[1] = load_at<int32_t>(r, 12);
        p.actpara = load_at<int32_t>(r, 16);
        p.dir[0] = load_at<uint8_t>(r, 20);
        p.dir[1] = load_at<uint8_t>(r, 21);
        p.action = load_at<uint8_t>(r, 22);
    } else {
        return refused();
    }
    lists_[kExternAxis].push_back(p);
    return ok();
}
// Has the field offsets of the 32-byte request in add_point_extern, but the positions are doubles
// at every width.
CardAnswer CompareModel::add_point_extern_unit(std::span<const uint8_t> r) {
    std::lock_guard lock(mutex_);
    Point p;
    p.two_axis = true;
    p.axis[0] = load_at<uint8_t>(r, 6);
    p.axis[1] = load_at<uint8_t>(r, 7);
    p.pos[0] = load_at<double>(r, 8);
    p.pos[1] = load_at<double>(r, 16);
    p.actpara = load_at<int32_t>(r, 24);
    p.dir[0] = load_at<uint8_t>(r, 28);
    p.dir[1] = load_at<uint8_t>(r, 29);
    p.action = load_at<uint8_t>(r, 30);
    lists_[kExternAxis].push_back(p);
    return ok();
}
// Consuming first makes the head the next point that has not fired. The reply has room for two
// positions in every case; an empty queue answers with those of a default Point.
CardAnswer CompareModel::current_point(std::span<const uint8_t> r) {
    std::lock_guard lock(mutex_);
    consume_locked();
    const std::deque<Point>& q = lists_[load_at<uint8_t>(r, 6)];
    const Point p = q.empty() ? Point{} : q.front();
    CardAnswer a{0, {}};
    append_pos(a.data, p.pos[0], wide());
    append_pos(a.data, p.pos[1], wide());
    return a;
}
CardAnswer CompareModel::current_point_unit(std::span<const uint8_t> r) {
    std::lock_guard lock(mutex_);
    consume_locked();
    // The axis comes as 16 bits here and is cut to the 8-bit key the add handlers use.
    const std::deque<Point>& q = lists_[static_cast<uint8_t>(load_at<uint16_t>(r, 6))];
    return value_answer(q.empty() ? 0.0 : q.front().pos[0]);
}
// Needs nothing from the request, because all two-axis points share one queue.
CardAnswer CompareModel::current_point_extern_unit(std::span<const uint8_t>) {
    std::lock_guard lock(mutex_);
    consume_locked();
    const std::deque<Point>& q = lists_[kExternAxis];
    CardAnswer a{0, {}};
    append(a.data, q.empty() ? 0.0 : q.front().pos[0]);
    append(a.data, q.empty() ? 0.0 : q.front().pos[1]);
    return a;
}
CardAnswer CompareModel::points_done(std::span<const uint8_t> r) {
    std::lock_guard lock(mutex_);
    consume_locked();
    return value_answer(done_[load_at<uint8_t>(r, 6)]);
}
CardAnswer CompareModel::points_left(std::span<const uint8_t> r) {
    std::lock_guard lock(mutex_);
    consume_locked();
    // The cast keeps the answer at two bytes, so the count is given modulo 65536.
    return value_answer(static_cast<uint16_t>(lists_[load_at<uint8_t>(r, 6)].size()));
}

// ---- multi-point compare ----

CardAnswer CompareModel::set_multi(std::span<const uint8_t> r) {
    std::lock_guard lock(mutex_);
    multi_config_[load_at<uint8_t>(r, 6)] = {load_at<uint8_t>(r, 7), load_at<uint8_t>(r, 8), load_at<uint8_t>(r, 9)};
    return ok();
}
CardAnswer CompareModel::get_multi(std::span<const uint8_t> r) {
    std::lock_guard lock(mutex_);
    std::vector<uint8_t> c = multi_config_[load_at<uint8_t>(r, 6)];
    // An axis that was never set has an empty vector; the resize fills it with zeros so that the
    // reply can index three bytes.
    c.resize(3);
    return CardAnswer{0, {load_at<uint8_t>(r, 6), c[0], c[1], c[2]}};
}
// These points go to multi_, which consume_locked does not visit, so axis movement neither fires
// nor removes them. A request with a pulse time below 1 is refused before anything is queued.
CardAnswer CompareModel::add_multi(std::span<const uint8_t> r) {
    std::lock_guard lock(mutex_);
    const Point p = pulse_point(r);
    if (load_at<int32_t>(r, 20) < 1) return refused();  // a pulse of at least 1 ms
    multi_[p.axis[0]].push_back(p);
    return ok();
}
CardAnswer CompareModel::add_multi_unit(std::span<const uint8_t> r) {
    std::lock_guard lock(mutex_);
    const Point p = unit_point(r);
    // The pulse time is at 24 and not 20, since the position in front of it is an eight-byte
    // double.
    if (load_at<int32_t>(r, 24) < 1) return refused();
    multi_[p.axis[0]].push_back(p);
    return ok();
}
// One command id carries two unrelated requests, told apart by length: 8 bytes clear an axis's
// multi-point queue and its count, 36 bytes add a two-axis point to lists_. Any other length is
// refused.
CardAnswer CompareModel::clear_multi_or_cycle_2d(std::span<const uint8_t> r) {
    std::lock_guard lock(mutex_);
    if (length_of(r) == 8) {
        multi_[load_at<uint8_t>(r, 6)].clear();
        multi_done_[load_at<uint8_t>(r, 6)] = 0;
        return ok();
    }
    if (length_of(r) != 36) return refused();
    Point p;
    p.two_axis = true;
    p.axis[0] = load_at<uint8_t>(r, 6);
    p.axis[1] = load_at<uint8_t>(r, 7);
    p.pos[0] = static_cast<double>(load_at<int64_t>(r, 8)) / 1000.0;
    p.pos[1] = static_cast<double>(load_at<int64_t>(r, 16)) / 1000.0;
    p.dir[0] = load_at<uint8_t>(r, 24);
    p.dir[1] = load_at<uint8_t>(r, 25);
    // Read as an unsigned 16-bit number, so it is never negative and fire does not skip it on that
    // account.
    p.actpara = load_at<uint16_t>(r, 28);
    p.action = 1;
    lists_[kExternAxis].push_back(p);
    return ok();
}
CardAnswer CompareModel::current_multi(std::span<const uint8_t> r) {
    std::lock_guard lock(mutex_);
    const std::deque<Point>& q = multi_[load_at<uint8_t>(r, 6)];
    // The position is cut to a signed integer first and only then made unsigned, which keeps the
    // bit pattern of negative values: -5 goes out as 4294967291.
    return value_answer(q.empty() ? 0u : static_cast<uint32_t>(static_cast<int32_t>(q.front().pos[0])));
}
CardAnswer CompareModel::multi_done(std::span<const uint8_t> r) {
    std::lock_guard lock(mutex_);
    return value_answer(multi_done_[load_at<uint8_t>(r, 6)]);
}

// ---- high-speed compare units ----

CardAnswer CompareModel::set_param(std::span<const uint8_t> r) {
    // The parameter store handles the write first, and its answer is returned in every case. Only
    // an accepted write of the compare position goes on to touch the unit's queue.
    const CardAnswer a = params_->handle_set(r);
    if (a.status != 0 || load_at<uint16_t>(r, 6) != kParamCmpPos) return a;
    const uint16_t unit = load_at<uint16_t>(r, 8);
    if (unit >= kSecondValueIndex) return a;
    const uint32_t mode = params_->get(kParamCmpMode, unit).first;
    std::lock_guard lock(mutex_);
    std::vector<double>& points = hcmp_points_[static_cast<uint8_t>(unit)];
    // The mode counts as it stands at this write, so it must be set before the positions. Writing
    // 100 and then 200 leaves both in mode 4, but only 200 in mode 1.
    if (mode != kAppendMode4 && mode != kAppendMode6) points.clear();
    points.push_back(load_at<int32_t>(r, 12));
    return a;
}
CardAnswer CompareModel::hcmp_clear(std::span<const uint8_t> r) {
    std::lock_guard lock(mutex_);
    if (!knows_377_) return CardAnswer{kCardStatusUnknownCommand, {}};
    hcmp_points_[load_at<uint8_t>(r, 6)].clear();
    return ok();
}
// Reports the first queued position and the number of points. Axis movement takes nothing off this
// queue, so the figures change only when points are added, replaced or cleared.
CardAnswer CompareModel::hcmp_state(std::span<const uint8_t> r) {
    std::lock_guard lock(mutex_);
    const std::vector<double>& points = hcmp_points_[load_at<uint8_t>(r, 6)];
    const double current = points.empty() ? 0 : points.front();
    const auto remained = static_cast<int32_t>(points.size());
    CardAnswer a{0, {}};
    if (wide()) {
        append(a.data, static_cast<int64_t>(std::llround(current * 1000.0)));
        append(a.data, remained);
        // Only the wide reply has this extra word, which brings it to 20 bytes against 12 for the
        // narrow one.
        append(a.data, int32_t{0});
        append(a.data, int32_t{1});
    } else {
        append(a.data, static_cast<int32_t>(current));
        append(a.data, remained);
        append(a.data, int32_t{1});
    }
    return a;
}
// Collects a table from chunks numbered 0, 1 and so on with exactly 50 values each, closed by one
// numbered 0xFFFF with up to 50. A table of 120 values comes as 50, 50 and a last chunk of 20
// values and 100 bytes.
CardAnswer CompareModel::hcmp_table_chunk(std::span<const uint8_t> r) {
    std::lock_guard lock(mutex_);
    const uint16_t seq = load_at<uint16_t>(r, 4);
    const uint32_t n = load_at<uint32_t>(r, 16);
    // Drops everything collected so far, so the sender has to begin again with chunk 0.
    const auto fault = [&] {
        fault_ = kBadRequest;
        table_pending_.clear();
        table_next_ = 0;
        return refused();
    };
    // The limit on n is tested first, which keeps 4 * n from overflowing in the length check.
    if (n > kTableChunkMax || length_of(r) != 20 + 4 * n) return fault();
    if (seq != kLastChunk && (seq != table_next_ || n != kTableChunkMax)) return fault();
    for (uint32_t i = 0; i < n; ++i) table_pending_.push_back(load_at<int32_t>(r, 20 + 4 * i));
    if (seq != kLastChunk) {
        ++table_next_;
        return ok();
    }
    // The unit is taken from the closing chunk, and the new table replaces the unit's earlier one.
    hcmp_tables_[load_at<uint8_t>(r, 12)] = std::move(table_pending_);
    // A moved-from vector has no guaranteed content, so it is cleared before the next table
    // starts.
    table_pending_.clear();
    table_next_ = 0;
    return ok();
}
// Collects a linear run without sequence numbers: every chunk repeats the total, and the run is
// complete when that many entries have arrived. For a total of 120, chunks of 50, 50 and 20 finish
// it.
CardAnswer CompareModel::hcmp_linear_chunk(std::span<const uint8_t> r) {
    std::lock_guard lock(mutex_);
    const int32_t total = load_at<int32_t>(r, 12);
    // Keeps the unsigned subtraction from wrapping on a request shorter than 16 bytes; the
    // resulting 0 is refused below.
    const size_t bytes = length_of(r) >= 16 ? length_of(r) - 16u : 0u;
    const auto fault = [&] {
        fault_ = kBadRequest;
        linear_pending_.clear();
        linear_total_ = -1;
        return refused();
    };
    // An entry is two doubles and a 32-bit integer, 20 bytes in all, and a chunk must hold 1 to 50
    // whole entries.
    if (bytes % 20 != 0 || bytes / 20 > kLinearChunkMax || bytes == 0) return fault();
    // A linear_total_ of -1 means that no run is in progress; otherwise the total must match that
    // of the first chunk.
    if (linear_total_ >= 0 && total != linear_total_) return fault();
    linear_total_ = total;
    for (size_t off = 16; off < length_of(r); off += 20)
        linear_pending_.push_back(
            {load_at<double>(r, off), load_at<double>(r, off + 8), load_at<int32_t>(r, off + 16)});
    // Entries beyond the total discard the whole run. A total of 0 ends here as well, since a
    // chunk has at least one entry.
    if (linear_pending_.size() > static_cast<size_t>(total)) return fault();
    if (linear_pending_.size() == static_cast<size_t>(total)) {
        linear_runs_[load_at<int32_t>(r, 8)] = std::move(linear_pending_);
        linear_pending_.clear();
        linear_total_ = -1;
    }
    return ok();
}
// Appends whatever the compare mode is, to the same queue that set_param fills.
CardAnswer CompareModel::hcmp_add_unit(std::span<const uint8_t> r) {
    std::lock_guard lock(mutex_);
    hcmp_points_[static_cast<uint8_t>(load_at<uint16_t>(r, 6))].push_back(load_at<double>(r, 8));
    return ok();
}
// The value is only kept for hcmp_get_liner_unit to read back; it creates no points.
CardAnswer CompareModel::hcmp_set_liner_unit(std::span<const uint8_t> r) {
    std::lock_guard lock(mutex_);
    hcmp_increment_[static_cast<uint8_t>(load_at<uint16_t>(r, 6))] = load_at<double>(r, 8);
    return ok();
}
CardAnswer CompareModel::hcmp_get_liner_unit(std::span<const uint8_t> r) {
    std::lock_guard lock(mutex_);
    return value_answer(hcmp_increment_[static_cast<uint8_t>(load_at<uint16_t>(r, 6))]);
}
CardAnswer CompareModel::hcmp_state_unit(std::span<const uint8_t> r) {
    std::lock_guard lock(mutex_);
    const std::vector<double>& points = hcmp_points_[static_cast<uint8_t>(load_at<uint16_t>(r, 6))];
    CardAnswer a{0, {}};
    append(a.data, points.empty() ? 0.0 : points.front());
    // The count is sent as a double too, so the reply is three doubles.
    append(a.data, static_cast<double>(points.size()));
    append(a.data, 1.0);
    return a;
}

// ---- two-axis compare and stored settings ----

CardAnswer CompareModel::store_2d(std::span<const uint8_t> r) {
    std::lock_guard lock(mutex_);
    const uint16_t command = load_at<uint16_t>(r, 2);
    // Byte 6 names the unit unless the command places it elsewhere: at 12 for 526, at 7 for 630,
    // and at 8 for 532 when the width is not kUnits64. A wrong byte here would file the request
    // where its getter does not look.
    uint8_t unit = load_at<uint8_t>(r, 6);
    if (command == kCmd2dSetConfig) unit = load_at<uint8_t>(r, 12);
    if (command == kCmd2dSetPwm && width_ != AxisWidth::kUnits64) unit = load_at<uint8_t>(r, 8);
    if (command == kCmd2dRatioSet) unit = load_at<uint8_t>(r, 7);
    // The request is kept whole, header included, so the getters index it with the request's own
    // offsets. A later request for the same command and unit replaces it.
    stored_[key(command, unit)] = std::vector<uint8_t>(r.begin(), r.end());
    return ok();
}
CardAnswer CompareModel::get_2d_config(std::span<const uint8_t> r) {
    std::lock_guard lock(mutex_);
    const bool ratio = load_at<uint16_t>(r, 2) == kCmd2dRatioGet;
    const uint8_t unit = load_at<uint8_t>(r, ratio ? 7 : 6);
    // Looks under the id of the setting command, because store_2d files the request under that
    // one.
    const std::vector<uint8_t>& s = stored_[key(ratio ? kCmd2dRatioSet : kCmd2dSetConfig, unit)];
    if (s.empty()) return CardAnswer{0, std::vector<uint8_t>(36, 0)};
    // The stored request from the fields on: the reply carries them where the request had them
    // (the ratio from +8 at +12).
    const size_t from = ratio ? 8 : 12;
    return CardAnswer{0, std::vector<uint8_t>(s.begin() + static_cast<std::ptrdiff_t>(from), s.end())};
}
CardAnswer CompareModel::get_2d_config_f64(std::span<const uint8_t> r) {
    std::lock_guard lock(mutex_);
    const std::vector<uint8_t>& s = stored_[key(kCmd2dSetConfigF64, load_at<uint8_t>(r, 6))];
    std::vector<uint8_t> d(32, 0);
    // The copies below read up to byte 39. Without a stored request of that size the reply keeps
    // its 32 bytes, all zero.
    if (s.size() >= 40) {
        d[0] = s[6];
        d[1] = s[7];
        d[2] = s[8];
        d[3] = s[9];
        // In the reply this double starts at 4, where a direct access could be misaligned, so the
        // bytes are copied.
        std::memcpy(&d[4], &s[12], 8);  // x error
        d[12] = s[20];
        d[13] = s[21];
        std::memcpy(&d[16], &s[24], 8);  // y error
        d[24] = s[32];
        std::memcpy(&d[28], &s[36], 4);  // time
    }
    return CardAnswer{0, d};
}
CardAnswer CompareModel::fifo_get_config(std::span<const uint8_t> r) {
    std::lock_guard lock(mutex_);
    const std::vector<uint8_t>& s = stored_[key(kCmdFifoSetConfig, load_at<uint8_t>(r, 6))];
    std::vector<uint8_t> d(20, 0);
    // The last copy ends at byte 27 of the request, hence the minimum of 28. Otherwise the 20-byte
    // reply stays zero.
    if (s.size() >= 28) {
        d[0] = s[8];
        d[1] = s[9];
        d[2] = s[10];
        std::memcpy(&d[4], &s[12], 16);
    }
    return CardAnswer{0, d};
}
// The length selects the number type of both positions: 16 bytes for 32-bit integers, 20 for
// floats, 28 for doubles. The 16-byte form has no actpara, so that keeps its default. Points are
// queued per unit and name no axes.
CardAnswer CompareModel::add_2d_point(std::span<const uint8_t> r) {
    std::lock_guard lock(mutex_);
    Point p;
    p.two_axis = true;
    const uint16_t len = length_of(r);
    if (len == 16) {
        p.pos[0] = load_at<int32_t>(r, 8);
        p.pos[1] = load_at<int32_t>(r, 12);
    } else if (len == 20) {
        p.pos[0] = load_at<float>(r, 8);
        p.pos[1] = load_at<float>(r, 12);
        p.actpara = load_at<uint16_t>(r, 16);
    } else if (len == 28) {
        p.pos[0] = load_at<double>(r, 8);
        p.pos[1] = load_at<double>(r, 16);
        p.actpara = load_at<uint16_t>(r, 24);
    } else {
        return refused();
    }
    points_2d_[load_at<uint8_t>(r, 6)].push_back(p);
    return ok();
}
CardAnswer CompareModel::state_2d(std::span<const uint8_t> r) {
    std::lock_guard lock(mutex_);
    const uint8_t unit = load_at<uint8_t>(r, 6);
    const std::deque<Point>& q = points_2d_[unit];
    const Point p = q.empty() ? Point{} : q.front();
    CardAnswer a{0, {}};
    // The narrow reply is packed to 15 bytes with 16-bit counts. The wide one is a count word
    // followed by 32-bit words. Both cut the fraction off the positions, so 12.9 is reported as
    // 12.
    if (!wide()) {
        append(a.data, static_cast<uint16_t>(q.size()));
        append(a.data, uint16_t{0});
        append(a.data, static_cast<int32_t>(p.pos[0]));
        append(a.data, static_cast<int32_t>(p.pos[1]));
        append(a.data, static_cast<uint16_t>(done_2d_[unit]));
        append(a.data, uint8_t{1});
        return a;
    }
    const int32_t words[] = {static_cast<int32_t>(q.size()),
                             static_cast<int32_t>(p.pos[0]),
                             static_cast<int32_t>(p.pos[1]),
                             static_cast<int32_t>(done_2d_[unit]),
                             1,
                             p.actpara};
    // Must equal the number of entries in words, so adding a word means changing it as well.
    append(a.data, uint32_t{6});
    for (const int32_t w : words) append(a.data, w);
    return a;
}
CardAnswer CompareModel::state_2d_f64(std::span<const uint8_t> r) {
    std::lock_guard lock(mutex_);
    const uint8_t unit = load_at<uint8_t>(r, 6);
    const std::deque<Point>& q = points_2d_[unit];
    const Point p = q.empty() ? Point{} : q.front();
    CardAnswer a{0, {}};
    // The fields follow one another without padding, which puts the first double at offset 4 and
    // makes the reply 28 bytes.
    append(a.data, static_cast<int32_t>(q.size()));
    append(a.data, p.pos[0]);
    append(a.data, p.pos[1]);
    append(a.data, static_cast<int32_t>(done_2d_[unit]));
    append(a.data, uint8_t{1});
    append(a.data, uint8_t{0});
    append(a.data, static_cast<uint16_t>(p.actpara));
    return a;
}
CardAnswer CompareModel::clear_2d(std::span<const uint8_t> r) {
    std::lock_guard lock(mutex_);
    // Only the queue is emptied; done_2d_ keeps its value, unlike the count in clear_points.
    points_2d_[load_at<uint8_t>(r, 6)].clear();
    return ok();
}
// The reply layout follows the width just as the unit byte in store_2d does: at kUnits64 the 16
// copied bytes start at 8 of the stored request, otherwise at 12. A width changed between setting
// and reading therefore changes how the stored bytes are read.
CardAnswer CompareModel::get_2d_pwm(std::span<const uint8_t> r) {
    std::lock_guard lock(mutex_);
    const std::vector<uint8_t>& s = stored_[key(kCmd2dSetPwm, load_at<uint8_t>(r, 6))];
    if (width_ == AxisWidth::kUnits64) {
        std::vector<uint8_t> d(22, 0);
        if (s.size() >= 28) {
            d[0] = s[6];
            d[1] = s[7];
            std::memcpy(&d[4], &s[8], 16);
            std::memcpy(&d[20], &s[24], 2);  // the number's low 16 bits
        }
        return CardAnswer{0, d};
    }
    std::vector<uint8_t> d(20, 0);
    // Set even when nothing is stored, so the first byte is 4 while the 16 bytes from offset 4 on
    // are zero.
    d[0] = 4;
    if (s.size() >= 28) std::memcpy(&d[4], &s[12], 16);
    return CardAnswer{0, d};
}

// ---- FIFOs ----

CardAnswer CompareModel::fifo_free(std::span<const uint8_t>) {
    std::lock_guard lock(mutex_);
    return counted(fifo_free_);
}
CardAnswer CompareModel::fifo_ok(std::span<const uint8_t> r) {
    std::lock_guard lock(mutex_);
    const uint16_t command = load_at<uint16_t>(r, 2);
    // Empties the positions that finished segments left for this coordinate number; a segment
    // still being collected is not affected.
    if (command == kCmdFifoClear) fifo_positions_[load_at<uint8_t>(r, 6)].clear();
    else hcmp_fifo_[load_at<uint8_t>(r, 6)].clear();
    return ok();
}
// Serves six commands with three reply shapes. Command 550 answers the bare number of positions,
// 551 a fixed block of 12 bytes, and the others a counted value. Total and remaining are the same
// number because the model takes no positions off the FIFO; the two trigger commands answer 0.
CardAnswer CompareModel::fifo_count(std::span<const uint8_t> r) {
    std::lock_guard lock(mutex_);
    const uint16_t command = load_at<uint16_t>(r, 2);
    const uint8_t unit = load_at<uint8_t>(r, 6);
    const auto n = static_cast<uint32_t>(fifo_positions_[unit].size());
    if (command == kCmdFpgaReceived) return value_answer(n);
    if (command == kCmdFpgaClearStatus) {
        CardAnswer a{0, std::vector<uint8_t>(12, 0)};
        a.data[4] = 1;
        return a;
    }
    return counted(command == kCmdFifoTotal || command == kCmdFifoRemain ? n : 0);
}
// The caller must hold mutex_. Lines and arcs differ only in the offsets passed in. Full packets
// of 100 positions are numbered from 0 and a shorter one numbered 0xFFFF closes the segment: 250
// positions arrive as 100, 100 and 50. The pending data is not kept per coordinate number, so only
// one segment can be in transfer at a time.
CardAnswer CompareModel::segment_packet(std::span<const uint8_t> r, size_t seq_at, size_t count_at, size_t positions_at,
                                        uint32_t fixed_length) {
    const uint16_t seq = load_at<uint16_t>(r, seq_at);
    const uint32_t c = load_at<uint32_t>(r, count_at);
    const auto fault = [&] {
        fault_ = kBadRequest;
        segment_pending_.clear();
        segment_head_.clear();
        segment_next_ = 0;
        return refused();
    };
    if (length_of(r) != fixed_length + 8 * c) return fault();
    if (seq != kLastChunk && (seq != segment_next_ || c != kSegmentPacketPoints)) return fault();
    // The closing packet must hold fewer than 100 positions, so a segment of exactly 200 ends with
    // an empty one.
    if (seq == kLastChunk && c >= kSegmentPacketPoints) return fault();
    // Every packet repeats the segment: the bytes before the sequence and the axis data.
    std::vector<uint8_t> head(r.begin() + 6, r.begin() + static_cast<std::ptrdiff_t>(seq_at));
    // Sequence and count are left out of the comparison because they change from packet to packet.
    head.insert(head.end(), r.begin() + static_cast<std::ptrdiff_t>(count_at + 4),
                r.begin() + static_cast<std::ptrdiff_t>(positions_at));
    // An empty segment_head_ marks the first packet. It cannot be empty later, since both callers
    // place the sequence well behind byte 6.
    if (!segment_head_.empty() && head != segment_head_) return fault();
    segment_head_ = head;
    for (uint32_t i = 0; i < c; ++i) segment_pending_.push_back(load_at<double>(r, positions_at + 8 * i));
    if (seq != kLastChunk) {
        ++segment_next_;
        return ok();
    }
    const uint8_t crd = load_at<uint8_t>(r, 6);
    std::vector<double>& stored = fifo_positions_[crd];
    // Positions are added behind those of earlier segments, and only now, so a broken transfer
    // leaves the FIFO as it was.
    stored.insert(stored.end(), segment_pending_.begin(), segment_pending_.end());
    ++segments_[crd];  // the segment runs once, now
    segment_pending_.clear();
    segment_head_.clear();
    segment_next_ = 0;
    return ok();
}
CardAnswer CompareModel::fifo_line(std::span<const uint8_t> r) {
    std::lock_guard lock(mutex_);
    // Each axis takes 8 bytes between the count and the positions: with two axes the positions
    // start at 56, and a packet of 100 is 856 bytes long.
    const uint32_t n = load_at<uint8_t>(r, 8);
    return segment_packet(r, 34, 36, 40 + 8 * n, 40 + 8 * n);
}
CardAnswer CompareModel::fifo_arc(std::span<const uint8_t> r) {
    std::lock_guard lock(mutex_);
    // The axis count is at 7 here, and each axis takes 16 bytes, so two axes put the positions at
    // 88. Bytes 50 and 51, between sequence and count, are neither compared nor stored.
    const uint32_t n = load_at<uint8_t>(r, 7);
    return segment_packet(r, 48, 52, 56 + 16 * n, 56 + 16 * n);
}
CardAnswer CompareModel::hcmp_fifo_mode(std::span<const uint8_t> r) {
    std::lock_guard lock(mutex_);
    // Bit 0x80 keeps the two-axis modes apart from the others in one map: unit 3 is stored at 3 or
    // at 0x83. Unit numbers must stay below 0x80 for this to hold.
    fifo_modes_[static_cast<uint8_t>(load_at<uint16_t>(r, 2) == kCmd2dFifoSetMode ? 0x80 | r[6] : r[6])] = r[7];
    return ok();
}
CardAnswer CompareModel::hcmp_fifo_get_mode(std::span<const uint8_t> r) {
    std::lock_guard lock(mutex_);
    // Has to form the key exactly as hcmp_fifo_mode does, or the mode would be read from the other
    // kind of FIFO.
    const uint8_t k = static_cast<uint8_t>(load_at<uint16_t>(r, 2) == kCmd2dFifoGetMode ? 0x80 | r[6] : r[6]);
    return CardAnswer{0, {fifo_modes_[k]}};
}
CardAnswer CompareModel::hcmp_fifo_points(std::span<const uint8_t> r) {
    std::lock_guard lock(mutex_);
    const bool with_dir = load_at<uint16_t>(r, 2) == kCmdHcmpFifoPointsDir;
    // Command 569 has four more bytes before the points; the model does not read them.
    const size_t from = with_dir ? 20 : 16;
    const int32_t n = load_at<int32_t>(r, 12);
    // The sign is tested first, so the cast to size_t never sees a negative number. Three points
    // with command 569 must make 20 + 12 = 32 bytes.
    if (n < 0 || length_of(r) != from + 4 * static_cast<size_t>(n)) return refused();
    std::vector<double>& fifo = hcmp_fifo_[static_cast<uint8_t>(load_at<int32_t>(r, 8))];
    for (int32_t i = 0; i < n; ++i) fifo.push_back(load_at<float>(r, from + 4 * static_cast<size_t>(i)));
    return ok();
}
CardAnswer CompareModel::hcmp_2d_fifo_points(std::span<const uint8_t> r) {
    std::lock_guard lock(mutex_);
    const int32_t n = load_at<int32_t>(r, 12);
    if (n < 0 || length_of(r) != 16 + 20 * static_cast<size_t>(n)) return refused();
    std::vector<double>& fifo = hcmp_fifo_[static_cast<uint8_t>(0x80 | load_at<int32_t>(r, 8))];
    // Each point takes 20 bytes, of which only the leading double is kept, so two points need a
    // request of 56 bytes and add two values.
    for (int32_t i = 0; i < n; ++i) fifo.push_back(load_at<double>(r, 16 + 20 * static_cast<size_t>(i)));
    return ok();
}

}  // namespace mh::sim
