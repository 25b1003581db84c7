/*
 * Simulates position compare: queues of points that axes pass, 1-D and 2-D comparators with their
 * FIFOs, ratios and a wafer measurement. Requests are parsed and their length checked before the
 * state changes, and handlers that touch the shared State take its mutex themselves. Nothing
 * follows the axes in the background: the queues are run down against the axis model's command
 * position when a query or a public getter asks. The 2-D points and FIFOs are only counted, and
 * the 1-D comparator state is whatever set_hcmp_state last put there.
 */
#include "controller/compare_model.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <deque>
#include <map>
#include <mutex>
#include <utility>

#include "command_table.h"
#include "controller/le_bytes.h"

namespace mh::sim {

namespace {
constexpr uint16_t kCmdSetConfig = 85;
constexpr uint16_t kCmdClearPoints = 86;
constexpr uint16_t kCmdAddPoint = 87;
constexpr uint16_t kCmdCurrentPoint = 88;
constexpr uint16_t kCmdRunned = 89;
constexpr uint16_t kCmdRemained = 90;
constexpr uint16_t kCmdGetConfig = 91;
constexpr uint16_t kCmdAddPointPair = 111;
constexpr uint16_t kCmdHcmpState = 114;
constexpr uint16_t kCmdAddPointCycle2d = 206;
constexpr uint16_t kCmdHcmpFifoSetMode = 290;
constexpr uint16_t kCmdHcmpFifoGetMode = 291;
constexpr uint16_t kCmdHcmpFifoState = 292;
constexpr uint16_t kCmdHcmpFifoAdd = 293;
constexpr uint16_t kCmdHcmpFifoClear = 294;
constexpr uint16_t kCmdHcmpClear = 377;
constexpr uint16_t kCmd2dSetConfig = 526;
constexpr uint16_t kCmd2dGetConfig = 527;
constexpr uint16_t kCmd2dAddPoint = 528;
constexpr uint16_t kCmd2dState = 529;
constexpr uint16_t kCmd2dClear = 530;
constexpr uint16_t kCmd2dSetPwm = 532;
constexpr uint16_t kCmd2dGetPwm = 533;
constexpr uint16_t kCmd2dFifoSetMode = 570;
constexpr uint16_t kCmd2dFifoGetMode = 571;
constexpr uint16_t kCmd2dFifoState = 572;
constexpr uint16_t kCmd2dFifoAdd = 573;
constexpr uint16_t kCmd2dFifoClear = 574;
constexpr uint16_t kCmdSetRatio = 630;
constexpr uint16_t kCmdGetRatio = 631;
constexpr uint16_t kCmdWaferConfig = 928;
constexpr uint16_t kCmdWaferClear = 929;
constexpr uint16_t kCmdWaferAdd = 930;
constexpr uint16_t kCmdWaferGet = 931;
constexpr uint16_t kCmdAddPointCycle = 1054;
// Key of the two-axis queue in the maps that single axes index by number. Clear, current point and
// the two counts reach the pair's queue when their axis byte is 255.
constexpr uint8_t kPair = 255;
// Entries in one wafer reply; the reply is padded to this many, so its size does not depend on the
// count.
constexpr size_t kWaferBatch = 100;
constexpr size_t k2dRecord = 20;        // f64 x, f64 y, u32 output bit
constexpr size_t k2dConfigRecord = 19;  // command 526 from its comparator number
constexpr size_t kPwmRecord = 16;       // command 532 after the comparator number

// One queued compare point. A single-axis point fills only index 0 and leaves index 1 at zero,
// which is why the current-point reply shows 0 as its second position.
struct Point {
    int64_t pos[2] = {0, 0};  // thousandths; [1] for the pair
    uint8_t dir[2] = {0, 0};  // 0 negative, 1 positive
    uint8_t axes[2] = {0, 0};
};

// Builds a successful reply from 32-bit words, 4 bytes each, in the order given.
Reply u32s(std::initializer_list<uint32_t> words) {
    std::vector<uint8_t> data;
    for (uint32_t w : words) put_le(data, w, 4);
    return Reply::ok(std::move(data));
}
}  // namespace

struct ControllerCompareModel::State {
    State(ControllerSim& s, ControllerAxisModel& a) : sim(&s), axes(&a) {}

    ControllerSim* sim;
    // Not owned: the axis model must outlive every query that runs a queue down.
    ControllerAxisModel* axes;
    mutable std::mutex mutex;
    std::map<uint8_t, std::deque<Point>> queues;
    // Points taken off each queue since its last clear, under the same keys as `queues`.
    std::map<uint8_t, int32_t> passed;
    std::map<uint8_t, std::array<uint8_t, 3>> configs;  // enable, axis, source
    // Position, then the remained and runned counts, as set_hcmp_state stores them.
    std::map<uint8_t, std::pair<int64_t, std::pair<int32_t, int32_t>>> hcmp;
    // Shared by all 1-D and 2-D FIFOs; each one is measured against it separately.
    uint32_t capacity = 1000;
    std::map<uint8_t, std::vector<float>> fifo1d;
    std::map<uint8_t, size_t> fifo2d;
    std::map<std::pair<uint16_t, uint8_t>, uint8_t> fifo_modes;  // by set command and comparator
    std::map<uint8_t, std::vector<uint8_t>> configs2d;
    std::map<uint8_t, std::vector<uint8_t>> pwm2d;
    std::map<uint8_t, size_t> points2d;
    std::map<std::pair<uint8_t, uint8_t>, std::vector<uint8_t>> ratios;
    uint16_t wafer_count = 0;
    double wafer_start = 0, wafer_interval = 0;
    size_t wafer_next = 0;
    int32_t wafer_base = 0;

    // A point is passed once the axis stands at or beyond it in its direction.
    bool passed_by(uint8_t axis, int64_t pos, uint8_t dir) const {
        // Rounds the position to whole thousandths, the unit of the stored points, so that
        // floating-point noise does not hold a point back. An axis at 12.3456 counts as 12346: it
        // has passed 12346 going positive, but not 12347.
        const double at = std::round(axes->command_position(axis) * 1000.0);
        return dir != 0 ? at >= static_cast<double>(pos) : at <= static_cast<double>(pos);
    }
    // Runs a queue down as far as its axes have passed (the caller holds the lock).
    void run_down(uint8_t key) {
        // Only the front is tested, so points leave in the order they were added and one not yet
        // reached holds back those behind it. With positive points 10000, 20000, 5000 and the axis
        // at 12, the first is passed and the other two stay queued. A pair point needs both axes
        // past it at the same read.
        auto& q = queues[key];
        while (!q.empty()) {
            const Point& p = q.front();
            const bool done =
                passed_by(p.axes[0], p.pos[0], p.dir[0]) && (key != kPair || passed_by(p.axes[1], p.pos[1], p.dir[1]));
            if (!done) break;
            q.pop_front();
            ++passed[key];
        }
    }
    // Does not run the queue down, so a point the axis is already beyond is accepted and counted
    // as passed at the next query. Callers must not hold the mutex, since it is locked here.
    Reply add(uint8_t key, Point p) {
        std::lock_guard lock(mutex);
        queues[key].push_back(p);
        return Reply::ok();
    }

    // ---- compare of an axis and of the pair ----
    Reply set_config(const Request& req) {
        ArgReader in(req.args());
        const uint8_t enable = in.u8(), axis = in.u8(), source = in.u8();
        if (!in.ok() || in.remaining() != 0) return Reply::status(kRefused);
        std::lock_guard lock(mutex);
        configs[axis] = {enable, axis, source};
        return Reply::ok();
    }
    Reply get_config(const Request& req) {
        ArgReader in(req.args());
        const uint8_t axis = in.u8();
        if (!in.ok() || in.remaining() != 0) return Reply::status(kRefused);
        std::lock_guard lock(mutex);
        const auto it = configs.find(axis);
        // An axis never configured answers with enable 0, its own number and source 0, without
        // creating an entry.
        const std::array<uint8_t, 3> c = it == configs.end() ? std::array<uint8_t, 3>{0, axis, 0} : it->second;
        return Reply::ok({c[0], c[1], c[2]});
    }
    Reply clear(const Request& req) {
        ArgReader in(req.args());
        const uint8_t axis = in.u8();
        if (!in.ok() || in.remaining() != 0) return Reply::status(kRefused);
        std::lock_guard lock(mutex);
        // The queue and its passed count are reset together, so both counts start from zero for
        // the next set of points.
        queues[axis].clear();
        passed[axis] = 0;
        return Reply::ok();
    }
    Reply add_point(const Request& req) {
        ArgReader in(req.args());
        Point p;
        p.axes[0] = in.u8();
        p.pos[0] = in.i64();
        // Fields the model does not use are still read, since the length check below demands that
        // the request be consumed exactly.
        in.i32();
        p.dir[0] = in.u8();
        in.u8();
        if (!in.ok() || in.remaining() != 0) return Reply::status(kRefused);
        return add(p.axes[0], p);
    }
    Reply add_point_cycle(const Request& req) {
        ArgReader in(req.args());
        Point p;
        p.axes[0] = in.u8();
        // This form carries the position as an f64 in axis units and turns it into thousandths to
        // match the other points: 12.3456 becomes 12346.
        p.pos[0] = static_cast<int64_t>(std::llround(std::bit_cast<double>(in.le(8)) * 1000.0));
        p.dir[0] = in.u8();
        in.bytes(9);
        if (!in.ok() || in.remaining() != 0) return Reply::status(kRefused);
        return add(p.axes[0], p);
    }
    // Commands 111 and 206 share the head: two axes, two i64 positions; then their own tails.
    template <size_t Tail, size_t DirAt>
    Reply add_pair(const Request& req) {
        // Tail is the number of bytes after the positions and DirAt the offset of the first
        // direction in them. Command 111 has 7 bytes with directions at 4 and 5; command 206 has 9
        // with directions at 0 and 1. The tail is indexed only after the length check, and a pair
        // naming the same axis twice is refused.
        ArgReader in(req.args());
        Point p;
        p.axes[0] = in.u8();
        p.axes[1] = in.u8();
        p.pos[0] = in.i64();
        p.pos[1] = in.i64();
        const auto tail = in.bytes(Tail);
        if (!in.ok() || in.remaining() != 0 || p.axes[0] == p.axes[1]) return Reply::status(kRefused);
        p.dir[0] = tail[DirAt];
        p.dir[1] = tail[DirAt + 1];
        return add(kPair, p);
    }
    Reply current_point(const Request& req) {
        ArgReader in(req.args());
        const uint8_t axis = in.u8();
        if (!in.ok() || in.remaining() != 0) return Reply::status(kRefused);
        std::lock_guard lock(mutex);
        // Points already reached must leave first, or the reply would name a point behind the
        // axis.
        run_down(axis);
        const auto& q = queues[axis];
        // An empty queue answers with both positions 0, the same bytes as a point at zero.
        const Point p = q.empty() ? Point{} : q.front();
        std::vector<uint8_t> data;
        put_le(data, static_cast<uint64_t>(p.pos[0]), 8);
        put_le(data, static_cast<uint64_t>(p.pos[1]), 8);
        return Reply::ok(std::move(data));
    }
    template <bool Runned>
    Reply count(const Request& req) {
        ArgReader in(req.args());
        const uint8_t axis = in.u8();
        if (!in.ok() || in.remaining() != 0) return Reply::status(kRefused);
        std::lock_guard lock(mutex);
        run_down(axis);
        std::vector<uint8_t> data;
        // The widths differ: the passed count is sent as 4 bytes, the remaining count as 2.
        if (Runned) put_le(data, static_cast<uint32_t>(passed[axis]), 4);
        else put_le(data, queues[axis].size(), 2);
        return Reply::ok(std::move(data));
    }

    // ---- 1-D comparators and their FIFO ----
    Reply hcmp_state(const Request& req) {
        ArgReader in(req.args());
        const uint8_t n = in.u8();
        if (!in.ok() || in.remaining() != 0) return Reply::status(kRefused);
        std::lock_guard lock(mutex);
        // A comparator never set reads as zeros. The reply is 20 bytes: position (8), remained
        // (4), a zero word (4) and runned (4).
        const auto s = hcmp[n];
        std::vector<uint8_t> data;
        put_le(data, static_cast<uint64_t>(s.first), 8);
        put_le(data, static_cast<uint32_t>(s.second.first), 4);
        put_le(data, 0, 4);
        put_le(data, static_cast<uint32_t>(s.second.second), 4);
        return Reply::ok(std::move(data));
    }
    Reply hcmp_clear(const Request& req) {
        ArgReader in(req.args());
        const uint8_t n = in.u8();
        if (!in.ok() || in.remaining() != 0) return Reply::status(kRefused);
        std::lock_guard lock(mutex);
        hcmp[n] = {};
        return Reply::ok();
    }
    Reply fifo_set_mode(const Request& req) {
        ArgReader in(req.args());
        const uint8_t n = in.u8(), mode = in.u8();
        if (!in.ok() || in.remaining() != 0) return Reply::status(kRefused);
        std::lock_guard lock(mutex);
        // One handler serves commands 290 and 570; using the command id in the key keeps the 1-D
        // and 2-D modes of the same comparator number apart.
        fifo_modes[{req.cmd_id(), n}] = mode;
        return Reply::ok();
    }
    template <uint16_t Set>
    Reply fifo_get_mode(const Request& req) {
        ArgReader in(req.args());
        const uint8_t n = in.u8();
        if (!in.ok() || in.remaining() != 0) return Reply::status(kRefused);
        std::lock_guard lock(mutex);
        // The read command has its own id, so the template argument names the set command whose
        // entry to look up: 291 reads what 290 stored, 571 what 570 stored. A mode never set reads
        // as 0.
        return Reply::ok({fifo_modes[{Set, n}]});
    }
    // The room a FIFO reports: its capacity less what it holds.
    template <bool TwoD>
    Reply fifo_state(const Request& req) {
        ArgReader in(req.args());
        const uint8_t n = in.u8();
        if (!in.ok() || in.remaining() != 0) return Reply::status(kRefused);
        std::lock_guard lock(mutex);
        const size_t held = TwoD ? fifo2d[n] : fifo1d[n].size();
        // The second word is the free room: capacity 1000 with 300 held gives 700. The min matters
        // when the capacity was lowered below what is already held; the room is then 0 instead of
        // a wrapped, huge number.
        return u32s({1, static_cast<uint32_t>(capacity - std::min<size_t>(held, capacity))});
    }
    template <bool TwoD>
    Reply fifo_clear(const Request& req) {
        ArgReader in(req.args());
        const uint8_t n = in.u8();
        if (!in.ok() || in.remaining() != 0) return Reply::status(kRefused);
        std::lock_guard lock(mutex);
        if (TwoD) fifo2d[n] = 0;
        else fifo1d[n].clear();
        return Reply::ok();
    }
    Reply hcmp_fifo_add(const Request& req) {
        ArgReader in(req.args());
        const uint32_t n = static_cast<uint32_t>(in.le(4));
        const uint32_t num = static_cast<uint32_t>(in.le(4));
        std::vector<float> points;
        // Stops as soon as the reader fails, so a large count in a short request does not keep the
        // list growing.
        for (uint32_t i = 0; in.ok() && i < num; ++i)
            points.push_back(std::bit_cast<float>(static_cast<uint32_t>(in.le(4))));
        if (!in.ok() || in.remaining() != 0 || num > 100) return Reply::status(kRefused);
        std::lock_guard lock(mutex);
        // The comparator number arrives as 32 bits but only its low byte selects the FIFO.
        auto& f = fifo1d[static_cast<uint8_t>(n)];
        // A batch is stored whole or not at all: with 950 held of 1000, 50 points fit exactly and
        // 60 are refused with nothing added.
        if (f.size() + num > capacity) return Reply::status(kRefused);
        f.insert(f.end(), points.begin(), points.end());
        return Reply::ok();
    }
    // Consumes the 20-byte point records to check the length but keeps only how many there were,
    // at most 50 per request. The capacity rule is the same as for the 1-D FIFO.
    Reply fifo2d_add(const Request& req) {
        ArgReader in(req.args());
        const uint32_t n = static_cast<uint32_t>(in.le(4));
        const uint32_t num = static_cast<uint32_t>(in.le(4));
        in.bytes(static_cast<size_t>(num) * k2dRecord);
        if (!in.ok() || in.remaining() != 0 || num > 50) return Reply::status(kRefused);
        std::lock_guard lock(mutex);
        size_t& held = fifo2d[static_cast<uint8_t>(n)];
        if (held + num > capacity) return Reply::status(kRefused);
        held += num;
        return Reply::ok();
    }

    // ---- 2-D comparators ----
    Reply set_config2d(const Request& req) {
        ArgReader in(req.args());
        // The leading 4 bytes are skipped. The 19-byte record is kept as received, and its first
        // byte is the comparator number that keys it.
        in.le(4);
        const auto rec = in.bytes(k2dConfigRecord);
        if (!in.ok() || in.remaining() != 0) return Reply::status(kRefused);
        std::lock_guard lock(mutex);
        configs2d[rec[0]].assign(rec.begin(), rec.end());
        return Reply::ok();
    }
    Reply get_config2d(const Request& req) {
        ArgReader in(req.args());
        const uint8_t n = in.u8();
        if (!in.ok() || in.remaining() != 0) return Reply::status(kRefused);
        std::lock_guard lock(mutex);
        auto rec = configs2d[n];
        // Pads a comparator never configured to a full record of zeros. This has to come before
        // rec[0] is written, because the copied record may be empty.
        rec.resize(k2dConfigRecord, 0);
        rec[0] = n;
        return Reply::ok(std::move(rec));
    }
    // Counts the point and discards its 10 bytes of data. Axis movement does not lower this count;
    // only clear2d resets it.
    Reply add_point2d(const Request& req) {
        ArgReader in(req.args());
        const uint8_t n = in.u8();
        in.bytes(10);
        if (!in.ok() || in.remaining() != 0) return Reply::status(kRefused);
        std::lock_guard lock(mutex);
        ++points2d[n];
        return Reply::ok();
    }
    Reply state2d(const Request& req) {
        ArgReader in(req.args());
        const uint8_t n = static_cast<uint8_t>(in.le(4));
        if (!in.ok() || in.remaining() != 0) return Reply::status(kRefused);
        std::lock_guard lock(mutex);
        // Of the seven words only the second depends on state: the number of points added since
        // the last clear.
        return u32s({6, static_cast<uint32_t>(points2d[n]), 0, 0, 0, 1, 0});
    }
    Reply clear2d(const Request& req) {
        ArgReader in(req.args());
        const uint8_t n = in.u8();
        if (!in.ok() || in.remaining() != 0) return Reply::status(kRefused);
        std::lock_guard lock(mutex);
        points2d[n] = 0;
        return Reply::ok();
    }
    // Keeps the 16 bytes after the comparator number uninterpreted, so get_pwm2d returns exactly
    // what was set.
    Reply set_pwm2d(const Request& req) {
        ArgReader in(req.args());
        const uint8_t n = static_cast<uint8_t>(in.le(4));
        const auto rec = in.bytes(kPwmRecord);
        if (!in.ok() || in.remaining() != 0) return Reply::status(kRefused);
        std::lock_guard lock(mutex);
        pwm2d[n].assign(rec.begin(), rec.end());
        return Reply::ok();
    }
    Reply get_pwm2d(const Request& req) {
        ArgReader in(req.args());
        const uint8_t n = static_cast<uint8_t>(in.le(4));
        if (!in.ok() || in.remaining() != 0) return Reply::status(kRefused);
        std::lock_guard lock(mutex);
        std::vector<uint8_t> data;
        // A fixed word precedes the record, making the reply 20 bytes; a comparator never set
        // gives 16 zero bytes after it.
        put_le(data, 4, 4);
        auto rec = pwm2d[n];
        rec.resize(kPwmRecord, 0);
        data.insert(data.end(), rec.begin(), rec.end());
        return Reply::ok(std::move(data));
    }

    // ---- ratios ----
    Reply set_ratio(const Request& req) {
        ArgReader in(req.args());
        const uint8_t crd = in.u8(), n = in.u8();
        const auto rec = in.bytes(16);
        if (!in.ok() || in.remaining() != 0) return Reply::status(kRefused);
        std::lock_guard lock(mutex);
        // Stored as raw bytes under both numbers, so the same `n` in two `crd` values has separate
        // ratios. get_ratio answers 16 zeros for a combination never set.
        ratios[{crd, n}].assign(rec.begin(), rec.end());
        return Reply::ok();
    }
    Reply get_ratio(const Request& req) {
        ArgReader in(req.args());
        const uint8_t crd = in.u8(), n = in.u8();
        if (!in.ok() || in.remaining() != 0) return Reply::status(kRefused);
        std::lock_guard lock(mutex);
        auto rec = ratios[{crd, n}];
        rec.resize(16, 0);
        return Reply::ok(std::move(rec));
    }

    // ---- wafer measurement ----
    Reply wafer_config(const Request& req) { return req.args().size() == 4 ? Reply::ok() : Reply::status(kRefused); }
    // Start and interval are left as they are: with a count of 0 no position is computed from them
    // until wafer_add sets all three again.
    Reply wafer_clear(const Request& req) {
        if (!req.args().empty()) return Reply::status(kRefused);
        std::lock_guard lock(mutex);
        wafer_count = 0;
        wafer_next = 0;
        return Reply::ok();
    }
    Reply wafer_add(const Request& req) {
        ArgReader in(req.args());
        const uint16_t count = in.u16();
        const double start = std::bit_cast<double>(in.le(8));
        const double interval = std::bit_cast<double>(in.le(8));
        if (!in.ok() || in.remaining() != 0) return Reply::status(kRefused);
        std::lock_guard lock(mutex);
        wafer_count = count;
        wafer_start = start;
        wafer_interval = interval;
        // A new range starts from its first entry even if the previous one was only partly read.
        wafer_next = 0;
        return Reply::ok();
    }
    // One batch per read, from where the last one ended; after the last the next read starts over.
    Reply wafer_get(const Request& req) {
        if (req.args().size() != 1) return Reply::status(kRefused);
        std::lock_guard lock(mutex);
        // Rounds up: 250 entries make 3 batches, read as 100, 100 and 50. A count of 0 gives 0
        // batches and a reply with only zero entries.
        const size_t batches = (wafer_count + kWaferBatch - 1) / kWaferBatch;
        // Must come before the subtraction below, which would wrap if the cursor stood beyond a
        // newly shortened count. It also makes the read after the last batch start over.
        if (wafer_next >= wafer_count) wafer_next = 0;
        const size_t n = std::min(kWaferBatch, wafer_count - wafer_next);
        std::vector<uint8_t> data;
        put_le(data, batches, 2);
        put_le(data, n, 2);
        put_le(data, 0, 2);
        for (size_t i = 0; i < kWaferBatch; ++i) {
            // The index runs over the whole range, not the batch. With start 10 and interval 0.5,
            // the second batch begins at 10 + 100 * 0.5 = 60, sent as 60000. Slots past `n` are
            // sent as 0.
            const double pos = wafer_start + static_cast<double>(wafer_next + i) * wafer_interval;
            put_le(data, i < n ? static_cast<uint64_t>(std::llround(pos * 1000.0)) : 0, 8);
        }
        // The values form a second block after all 100 positions, each being the base plus the
        // entry's index: base 5000 gives 5100 at index 100. The full reply is 6 + 800 + 400 = 1206
        // bytes.
        for (size_t i = 0; i < kWaferBatch; ++i)
            put_le(data, i < n ? static_cast<uint32_t>(wafer_base + static_cast<int32_t>(wafer_next + i)) : 0, 4);
        // Moves on only after both blocks are written, since both count from the cursor.
        wafer_next += n;
        return Reply::ok(std::move(data));
    }
};

ControllerCompareModel::ControllerCompareModel(ControllerSim& sim, ControllerAxisModel& axes)
    : state_(std::make_shared<State>(sim, axes)) {
    using Handler = Reply (State::*)(const Request&);
    static constexpr CommandRow<Handler> kCommands[] = {
        {kCmdSetConfig, &State::set_config},
        {kCmdClearPoints, &State::clear},
        {kCmdAddPoint, &State::add_point},
        {kCmdCurrentPoint, &State::current_point},
        {kCmdRunned, &State::count<true>},
        {kCmdRemained, &State::count<false>},
        {kCmdGetConfig, &State::get_config},
        {kCmdAddPointPair, &State::add_pair<7, 4>},
        {kCmdHcmpState, &State::hcmp_state},
        {kCmdAddPointCycle2d, &State::add_pair<9, 0>},
        {kCmdHcmpFifoSetMode, &State::fifo_set_mode},
        {kCmdHcmpFifoGetMode, &State::fifo_get_mode<kCmdHcmpFifoSetMode>},
        {kCmdHcmpFifoState, &State::fifo_state<false>},
        {kCmdHcmpFifoAdd, &State::hcmp_fifo_add},
        {kCmdHcmpFifoClear, &State::fifo_clear<false>},
        {kCmdHcmpClear, &State::hcmp_clear},
        {kCmd2dSetConfig, &State::set_config2d},
        {kCmd2dGetConfig, &State::get_config2d},
        {kCmd2dAddPoint, &State::add_point2d},
        {kCmd2dState, &State::state2d},
        {kCmd2dClear, &State::clear2d},
        {kCmd2dSetPwm, &State::set_pwm2d},
        {kCmd2dGetPwm, &State::get_pwm2d},
        {kCmd2dFifoSetMode, &State::fifo_set_mode},
        {kCmd2dFifoGetMode, &State::fifo_get_mode<kCmd2dFifoSetMode>},
        {kCmd2dFifoState, &State::fifo_state<true>},
        {kCmd2dFifoAdd, &State::fifo2d_add},
        {kCmd2dFifoClear, &State::fifo_clear<true>},
        {kCmdSetRatio, &State::set_ratio},
        {kCmdGetRatio, &State::get_ratio},
        {kCmdWaferConfig, &State::wafer_config},
        {kCmdWaferClear, &State::wafer_clear},
        {kCmdWaferAdd, &State::wafer_add},
        {kCmdWaferGet, &State::wafer_get},
        {kCmdAddPointCycle, &State::add_point_cycle},
    };
    static_assert(command_ids_unique(kCommands));
    auto s = state_;
    // No lock is taken here because the handlers lock for themselves; locking here too would block
    // on the non-recursive mutex. The captured pointer keeps State alive for the registered
    // handlers, but not the axis model it refers to.
    register_commands(sim, kCommands, [s](Handler h, const Request& r) { return ((*s).*h)(r); });
}

// Runs the queue down first, so the result reflects where the axis stands now. This changes the
// state although the method is const; pass 255 for the pair.
size_t ControllerCompareModel::queued(uint8_t axis) const {
    std::lock_guard lock(state_->mutex);
    state_->run_down(axis);
    return state_->queues[axis].size();
}

int32_t ControllerCompareModel::runned(uint8_t axis) const {
    std::lock_guard lock(state_->mutex);
    state_->run_down(axis);
    return state_->passed[axis];
}

void ControllerCompareModel::set_hcmp_state(uint8_t n, int64_t position, int32_t remained, int32_t runned) {
    std::lock_guard lock(state_->mutex);
    state_->hcmp[n] = {position, {remained, runned}};
}

// Applies to later adds and room queries; points already held stay even if they exceed the new
// capacity.
void ControllerCompareModel::set_fifo_capacity(uint32_t points) {
    std::lock_guard lock(state_->mutex);
    state_->capacity = points;
}

// Returns a copy in the order the points were added, so the caller can inspect it without the
// lock.
std::vector<float> ControllerCompareModel::hcmp_fifo(uint8_t n) const {
    std::lock_guard lock(state_->mutex);
    return state_->fifo1d[n];
}

size_t ControllerCompareModel::hcmp2d_fifo_size(uint8_t n) const {
    std::lock_guard lock(state_->mutex);
    return state_->fifo2d[n];
}

size_t ControllerCompareModel::hcmp2d_points(uint8_t n) const {
    std::lock_guard lock(state_->mutex);
    return state_->points2d[n];
}

// Takes effect at the next wafer read, also in the middle of a range, since the values are
// computed per reply.
void ControllerCompareModel::set_wafer_value_base(int32_t base) {
    std::lock_guard lock(state_->mutex);
    state_->wafer_base = base;
}

}  // namespace mh::sim
