/*
 * Simulates up to 16 interpolation lists, one per coordinate system. Handlers decode each
 * command's frame into a ListElement and append it to an open list; batch commands do so for many
 * entries at once. Nothing moves: progress is computed on demand from the time since the start and
 * a fixed duration per element, and run state, free space and current mark follow from that count.
 * Check-done and stop requests arrive through a route installed on the axis model. One mutex
 * guards the lists and settings, and a list must be opened before it takes elements.
 */
#include "controller/list_model.h"

#include <algorithm>
#include <array>
#include <bit>
#include <chrono>
#include <mutex>

#include "command_table.h"
#include "controller/le_bytes.h"

namespace mh::sim {

namespace {

using Clock = std::chrono::steady_clock;
using Kind = ListElement::Kind;

// Command ids this model answers.
constexpr uint16_t kCmdCheckDone = 3;
constexpr uint16_t kCmdStopDecel = 4;
constexpr uint16_t kCmdStopImmediate = 5;
constexpr uint16_t kCmdWaitInputAction = 160;
constexpr uint16_t kCmdOpenList = 161;
constexpr uint16_t kCmdStartList = 162;
constexpr uint16_t kCmdPauseList = 163;
constexpr uint16_t kCmdCloseList = 166;
constexpr uint16_t kCmdRemainSpace = 167;
constexpr uint16_t kCmdCurrentMark = 168;
constexpr uint16_t kCmdRunState = 169;
constexpr uint16_t kCmdDwell = 171;
constexpr uint16_t kCmdIoAction = 172;
constexpr uint16_t kCmdWaitInput = 173;
constexpr uint16_t kCmdLine = 174;
constexpr uint16_t kCmdArc = 175;
constexpr uint16_t kCmdListPointMove = 182;
constexpr uint16_t kCmdPwmAction = 159;
constexpr uint16_t kCmdListPwmOutput = 176;
constexpr size_t kPwmActionNarrowArgs = 18;
constexpr size_t kPwmActionWideArgs = 21;
constexpr size_t kListPwmOutputArgs = 19;
constexpr uint16_t kCmdListGearMove = 245;
constexpr uint16_t kCmdFifoBatch = 279;
constexpr uint16_t kCmdListVelocity = 491;
constexpr uint16_t kCmdListVelocityStop = 492;
constexpr uint16_t kCmdListAxisStop = 498;
constexpr uint16_t kCmdLineChangeable = 645;
constexpr uint16_t kCmdPackedBatch = 799;

constexpr size_t kLists = 16;
constexpr int32_t kListClosed = 3;
// Fixed size of a batch record. Type 1 fills it: type, crd and count (3), six slots (6), six
// floats (24) and a mode byte make 34; the other types leave the tail unused.
constexpr size_t kFifoRecord = 34;
// Controller-information word of the profile level (words 11 to 18 from index 0).
constexpr size_t kProfileLevelWord = 1;
constexpr int32_t kFeaturePresent = 0x1001;

float f32_of(uint64_t bits) { return std::bit_cast<float>(static_cast<uint32_t>(bits)); }

// The number form of a segment, as this controller takes it.
struct Form {
    size_t line_slots;
    size_t arc_slots;
    size_t width;
    bool milli;
};

// The first match wins, so the type test overrides the feature level, and the level overrides the
// bus kind. Only the low 12 bits of the type count: 0x1253 matches 0x253.
Form form_of(const ControllerPersona& p) {
    if ((p.type_id & 0xFFF) == 0x253) return {8, 16, 4, true};
    if (p.feature_levels[kProfileLevelWord] >= kFeaturePresent) return {16, 16, 8, false};
    if (p.bus_kind == 1 || p.bus_kind == 2) return {16, 16, 4, false};
    return {8, 8, 4, false};
}

double value_of(ArgReader& in, const Form& f) {
    // In the milli form 12500 is read as 12.5. This test must come before the width test, because
    // that form is also 4 bytes wide and would be taken for a float.
    if (f.milli) return in.i32() / 1000.0;
    if (f.width == 4) return f32_of(in.le(4));
    return f64_of(in.le(8));
}

ListElement element(Kind kind, uint16_t source) {
    ListElement e;
    e.kind = kind;
    e.source = source;
    return e;
}

struct List {
    bool open = false;
    std::vector<uint8_t> axes;
    std::vector<ListElement> queue;
    uint8_t state = kListStateIdle;
    // Meaningful only while the state is running.
    Clock::time_point started{};
    size_t finished_before = 0;  // elements finished before the current run
};

}  // namespace

struct ControllerListModel::State {
    explicit State(ControllerSim& s) : sim(s) {}

    ControllerSim& sim;
    mutable std::mutex mutex;
    std::array<List, kLists> lists{};
    int32_t capacity = 1000;
    uint32_t segment_ms = 2;
    size_t malformed = 0;

    // Elements of a list finished by now.
    size_t finished(const List& l) const {
        // Outside a run the count is frozen at the value stored by the last halt.
        if (l.state != kListStateRunning) return std::min(l.finished_before, l.queue.size());
        const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - l.started).count();
        // With 2 ms per element, 3 finished before and 7 ms elapsed, this run adds 7 / 2 = 3 and
        // the total is 6, capped at the queue length. A duration of 0 finishes the whole queue at
        // once.
        const size_t run = segment_ms == 0 ? l.queue.size() : static_cast<size_t>(ms) / segment_ms;
        return std::min(l.finished_before + run, l.queue.size());
    }

    uint8_t state_of(const List& l) const {
        // The stored state stays running after the last element; idle is derived here when asked.
        // A started list with an empty queue therefore reads idle at once.
        if (l.state == kListStateRunning && finished(l) == l.queue.size()) return kListStateIdle;
        return l.state;
    }

    void halt(List& l, uint8_t state) {
        // The count must be taken before the state changes, because finished() looks at the clock
        // only while the state is running.
        l.finished_before = finished(l);
        l.state = state;
    }

    // Counts the request for malformed(). An append to a closed list through add() gets its own
    // status and is not counted.
    Reply refuse() {
        ++malformed;
        return Reply::status(kBadRequest);
    }

    // Appends to an open list (the lock is held).
    Reply add(ListElement e) {
        if (e.crd >= kLists) return refuse();
        List& l = lists[e.crd];
        if (!l.open) return Reply::status(kListClosed);
        l.queue.push_back(std::move(e));
        return Reply::ok();
    }

    Form form() const { return form_of(sim.persona()); }

    // The float forms differ in their slots, so the request's length tells them apart: a float16
    // controller also takes the float8 arcs the host sends for angles.
    Form float_form_for(Form f, size_t args, size_t fixed, uint8_t n, bool arc) const {
        // Only the 4-byte float form is ambiguous. For a line with 2 axes the fixed part is 8
        // bytes and the values are 8, so 24 bytes mean 8 slots and 32 mean 16. If neither length
        // fits, the given form is kept and the caller's own length check decides.
        if (f.milli || f.width != 4) return f;
        for (size_t slots : {size_t{8}, size_t{16}}) {
            const size_t values = (arc ? 2u : 1u) * n * 4u;
            if (args == fixed + slots + values) return {slots, slots, 4, false};
        }
        return f;
    }

    // ---- list management ----

    Reply open_list(const Request& req) {
        ArgReader in(req.args());
        const uint8_t crd = in.u8();
        const uint8_t n = in.u8();
        const auto axes = in.bytes(n);
        if (!in.ok() || in.remaining() != 0 || crd >= kLists) return refuse();
        std::lock_guard lock(mutex);
        // Opening again starts from scratch: queue, progress and state of the earlier list are
        // dropped.
        lists[crd] = List{};
        lists[crd].open = true;
        lists[crd].axes.assign(axes.begin(), axes.end());
        return Reply::ok();
    }

    // One body for start, pause and close; the command is a template argument, so each handler
    // contains only its own branch.
    template <uint16_t Cmd>
    Reply control(const Request& req) {
        ArgReader in(req.args());
        const uint8_t crd = in.u8();
        if (!in.ok() || crd >= kLists) return refuse();
        std::lock_guard lock(mutex);
        List& l = lists[crd];
        if (!l.open) return Reply::status(kListClosed);
        if constexpr (Cmd == kCmdStartList) {
            // Bank the progress so far before the clock restarts. That makes a start after a pause
            // continue where the list stood, and a start during a run keeps the elements already
            // finished.
            l.finished_before = finished(l);
            l.started = Clock::now();
            l.state = kListStateRunning;
        } else if constexpr (Cmd == kCmdPauseList) {
            halt(l, kListStatePaused);
        } else {
            // Only new elements and control commands are shut out; the queue and axes remain
            // readable until the list is opened again.
            l.open = false;
            halt(l, kListStateIdle);
        }
        return Reply::ok();
    }

    template <uint16_t Cmd>
    Reply reader(const Request& req) {
        ArgReader in(req.args());
        const uint8_t crd = in.u8();
        if (!in.ok() || crd >= kLists) return refuse();
        std::lock_guard lock(mutex);
        const List& l = lists[crd];
        std::vector<uint8_t> data;
        if constexpr (Cmd == kCmdRunState) {
            data.push_back(state_of(l));
        } else if constexpr (Cmd == kCmdRemainSpace) {
            // Finished elements free their places: with capacity 1000, 10 queued and 4 finished,
            // the answer is 994.
            put_le(data, static_cast<uint32_t>(capacity - static_cast<int32_t>(l.queue.size() - finished(l))), 4);
        } else {
            int32_t mark = 0;
            const size_t done = finished(l);
            // The last finished element that carries a mark wins. Elements without one are passed
            // over, and the answer is 0 if none has finished with a mark.
            for (size_t i = 0; i < done; ++i)
                if (l.queue[i].mark) mark = *l.queue[i].mark;
            put_le(data, static_cast<uint32_t>(mark), 4);
        }
        return Reply::ok(std::move(data));
    }

    // Check done and the stops of a coordinate system (from the axis model).
    Reply coordinate(uint16_t cmd, uint8_t crd) {
        if (crd >= kLists) return Reply::status(kBadRequest);
        std::lock_guard lock(mutex);
        List& l = lists[crd];
        // Done means not running, so a paused, stopped or never opened list answers 1 as well.
        if (cmd == kCmdCheckDone) return Reply::ok({static_cast<uint8_t>(state_of(l) == kListStateRunning ? 0 : 1)});
        const bool stop = cmd == kCmdStopDecel || cmd == kCmdStopImmediate;
        // A stop changes only a running or paused list; an idle one stays idle and still answers
        // ok. Any other command that arrives here has no effect.
        if (stop && (l.state == kListStateRunning || l.state == kListStatePaused)) halt(l, kListStateStopped);
        return Reply::ok();
    }

    // ---- segments ----

    Reply line(const Request& req) {
        // The axis count is peeked at byte 2 before parsing, because the slot width has to be
        // known first. A frame too short for it counts as 0 axes and fails the length check below.
        const uint8_t count = req.args().size() > 2 ? req.args()[2] : 0;
        const Form f = float_form_for(form(), req.args().size(), 3 + 4 + 1, count, false);
        ArgReader in(req.args());
        ListElement e = element(Kind::kLine, kCmdLine);
        e.crd = in.u8();
        e.posi_mode = in.u8();
        const uint8_t n = in.u8();
        const auto slots = in.bytes(f.line_slots);
        e.mark = in.i32();
        in.u8();
        // This check must precede the copy below: a failed read leaves the slots empty, and a
        // count above the slot number would run past their end. The remainder must be exactly n
        // numbers.
        if (!in.ok() || n > f.line_slots || in.remaining() != n * f.width) {
            std::lock_guard lock(mutex);
            return refuse();
        }
        e.axes.assign(slots.begin(), slots.begin() + n);
        for (uint8_t i = 0; i < n; ++i) e.a.push_back(value_of(in, f));
        std::lock_guard lock(mutex);
        return add(std::move(e));
    }

    Reply line_changeable(const Request& req) {
        ArgReader in(req.args());
        ListElement e = element(Kind::kLine, kCmdLineChangeable);
        e.crd = in.u8();
        e.posi_mode = in.u8();
        const uint8_t n = in.u8();
        // This command has one layout, whatever the controller: 16 slots and 8-byte doubles. Its
        // length is 24 + 8 * n, so 3 axes take 48 bytes.
        const auto slots = in.bytes(16);
        e.mark = in.i32();
        in.u8();
        std::lock_guard lock(mutex);
        if (!in.ok() || n > 16 || in.remaining() != n * 8u) return refuse();
        e.axes.assign(slots.begin(), slots.begin() + n);
        for (uint8_t i = 0; i < n; ++i) e.a.push_back(f64_of(in.le(8)));
        return add(std::move(e));
    }

    Reply arc(const Request& req) {
        // Here the count is byte 1. The fixed part of 22 bytes is crd and count (2), mark (4),
        // four single bytes (4), one value (4) and two 32-bit fields (8); two arrays of n numbers
        // follow the slots.
        const uint8_t count = req.args().size() > 1 ? req.args()[1] : 0;
        const Form f = float_form_for(form(), req.args().size(), 2 + 4 + 4 + 4 + 4 + 4, count, true);
        ArgReader in(req.args());
        ListElement e = element(Kind::kArc, kCmdArc);
        e.crd = in.u8();
        const uint8_t n = in.u8();
        const auto slots = in.bytes(f.arc_slots);
        e.mark = in.i32();
        e.code = in.u8();
        e.direction = in.u8();
        e.posi_mode = in.u8();
        in.u8();
        // Read in the form's own number width, so it takes 8 bytes in the double form and moves
        // the fields behind it.
        e.s = value_of(in, f);
        // Not kept, but it must be consumed so that the next field is read from the right place.
        in.i32();
        e.circle = in.i32();
        std::lock_guard lock(mutex);
        if (!in.ok() || n > f.arc_slots || in.remaining() != 2u * n * f.width) return refuse();
        e.axes.assign(slots.begin(), slots.begin() + n);
        for (uint8_t i = 0; i < n; ++i) e.a.push_back(value_of(in, f));
        // The float forms carry only the first three entries of the second array.
        const size_t b_count = f.milli ? n : std::min<size_t>(n, 3);
        // All n values are consumed even when some are dropped: with 4 axes outside the milli form
        // the fourth is read and left out of b.
        for (size_t i = 0; i < n; ++i) {
            const double v = value_of(in, f);
            if (i < b_count) e.b.push_back(v);
        }
        return add(std::move(e));
    }

    // ---- actions ----

    Reply io_action(const Request& req) {
        ArgReader in(req.args());
        ListElement e = element(Kind::kIoAction, kCmdIoAction);
        e.crd = in.u8();
        e.code = in.u8();
        in.le(4);
        // The length selects the layout: 21 bytes have a 32-bit bit number, 18 bytes a one-byte
        // number and an axis. As exactly these lengths pass, the reads below cannot run short.
        const bool wide = req.args().size() == 21;
        if (!wide && req.args().size() != 18) {
            std::lock_guard lock(mutex);
            return refuse();
        }
        if (wide) {
            e.bitno = static_cast<uint32_t>(in.le(4));
            e.on_off = in.u8();
            in.u16();
        } else {
            e.bitno = in.u8();
            e.on_off = in.u8();
            e.axes.push_back(in.u8());
            in.u8();
        }
        e.time_ms = in.i32();
        e.value = f32_of(in.le(4));
        std::lock_guard lock(mutex);
        return add(std::move(e));
    }

    // A PWM change tied to a segment: kind, PWM number (u8 or u32), level, time and value.
    Reply pwm_action(const Request& req) {
        const size_t n = req.args().size();
        ArgReader in(req.args());
        ListElement e = element(Kind::kPwmAction, kCmdPwmAction);
        e.crd = in.u8();
        e.code = in.u8();
        in.le(4);
        const bool wide = n == kPwmActionWideArgs;
        // The two layouts differ only in this field, 1 or 4 bytes, which accounts for the lengths
        // 18 and 21.
        e.bitno = static_cast<uint32_t>(in.le(wide ? 4 : 1));
        e.on_off = in.u8();
        in.u16();
        e.time_ms = in.i32();
        e.value = f32_of(in.le(4));
        std::lock_guard lock(mutex);
        // Checking after parsing is fine, since reads past the end give 0 and the element is
        // discarded here.
        if (n != kPwmActionNarrowArgs && !wide) return refuse();
        return add(std::move(e));
    }

    // A PWM output set at this point of the list: duty (f32) and frequency in thousandths of Hz.
    Reply pwm_output(const Request& req) {
        ArgReader in(req.args());
        ListElement e = element(Kind::kPwmOutput, kCmdListPwmOutput);
        in.le(4);
        e.crd = in.u8();
        e.bitno = in.u8();
        e.value = f32_of(in.le(4));
        // A raw value of 50000 becomes 50.0 Hz.
        e.s = static_cast<double>(in.le(4)) / 1000.0;
        std::lock_guard lock(mutex);
        // The fields above use the first 14 bytes; the remaining 5 are required but not
        // interpreted.
        if (req.args().size() != kListPwmOutputArgs) return refuse();
        return add(std::move(e));
    }

    Reply wait_input(const Request& req) {
        ArgReader in(req.args());
        ListElement e = element(Kind::kWait, kCmdWaitInput);
        e.crd = in.u8();
        e.mark = in.i32();
        // The bit number takes 4 bytes in the 14-byte frame and 1 byte in the 11-byte frame; the
        // other fields are the same.
        const bool wide = req.args().size() == 14;
        std::lock_guard lock(mutex);
        if (!wide && req.args().size() != 11) return refuse();
        e.bitno = wide ? static_cast<uint32_t>(in.le(4)) : in.u8();
        e.on_off = in.u8();
        e.time_ms = in.i32();
        return add(std::move(e));
    }

    Reply wait_input_action(const Request& req) {
        ArgReader in(req.args());
        ListElement e = element(Kind::kWait, kCmdWaitInputAction);
        // All six fields travel as 32-bit integers here; crd, level and code are narrowed to a
        // byte.
        e.crd = static_cast<uint8_t>(in.i32());
        e.bitno = static_cast<uint32_t>(in.i32());
        e.on_off = static_cast<uint8_t>(in.i32());
        e.time_ms = in.i32();
        e.code = static_cast<uint8_t>(in.i32());
        e.mark = in.i32();
        std::lock_guard lock(mutex);
        if (!in.ok() || in.remaining() != 0) return refuse();
        return add(std::move(e));
    }

    Reply dwell(const Request& req) {
        ArgReader in(req.args());
        ListElement e = element(Kind::kDelay, kCmdDwell);
        e.crd = in.u8();
        e.mark = in.i32();
        e.time_ms = in.i32();
        std::lock_guard lock(mutex);
        if (!in.ok() || in.remaining() != 0) return refuse();
        return add(std::move(e));
    }

    Reply axis_move(const Request& req) {
        // The feature level decides how the position is encoded: integer thousandths (2500 is 2.5)
        // or a float. Both are 4 bytes long, so the frame length cannot tell them apart.
        const bool thousandths = sim.persona().feature_levels[kProfileLevelWord] >= kFeaturePresent;
        ArgReader in(req.args());
        // Commands 182 and 245 share this handler; the source field keeps which one it was.
        ListElement e = element(Kind::kAxisMove, req.cmd_id());
        in.le(4);
        e.mark = in.i32();
        e.crd = in.u8();
        e.axes.push_back(in.u8());
        e.a.push_back(thousandths ? in.i32() / 1000.0 : f32_of(in.le(4)));
        e.posi_mode = static_cast<uint8_t>(in.le(4));
        e.code = in.u8();
        std::lock_guard lock(mutex);
        if (!in.ok() || in.remaining() != 0) return refuse();
        return add(std::move(e));
    }

    // 491 (mark, crd, axis, acc, vel, dir), 492 and 498 (mark, crd, axis, dec).
    Reply axis_velocity(const Request& req) {
        ArgReader in(req.args());
        ListElement e = element(Kind::kOther, req.cmd_id());
        e.mark = in.i32();
        e.crd = in.u8();
        e.axes.push_back(in.u8());
        e.a.push_back(f64_of(in.le(8)));
        // a[0] holds the acceleration or deceleration; only 491 adds the velocity as a[1] and a
        // direction. The length check below therefore expects 9 more bytes for 491.
        if (req.cmd_id() == kCmdListVelocity) {
            e.a.push_back(f64_of(in.le(8)));
            e.direction = in.u8();
        }
        std::lock_guard lock(mutex);
        if (!in.ok() || in.remaining() != 0) return refuse();
        return add(std::move(e));
    }

    // ---- batches ----

    // One packed entry; false when it does not parse.
    bool pack_entry(ArgReader& in) {
        // An entry starts with its sub-command and crd, two bytes each, and carries no length.
        // Every case must consume exactly its own fields, or the next entry is read from the wrong
        // place.
        const uint16_t sub = in.u16();
        ListElement e = element(Kind::kOther, kCmdPackedBatch);
        e.crd = static_cast<uint8_t>(in.u16());
        e.code = 0;
        const auto f64 = [&in] { return f64_of(in.le(8)); };
        // Reads a count, that many 16-bit axis numbers, then one or two arrays of doubles, the
        // first array complete before the second. A count larger than the data yields zeros and
        // clears ok(), which rejects the entry at the end.
        const auto axes_and = [&](ListElement& el, size_t arrays) {
            const uint16_t n = in.u16();
            for (uint16_t i = 0; i < n; ++i) el.axes.push_back(static_cast<uint8_t>(in.u16()));
            for (uint16_t i = 0; i < n; ++i) el.a.push_back(f64());
            for (uint16_t i = 0; arrays == 2 && i < n; ++i) el.b.push_back(f64());
        };
        const auto io = [&](uint8_t code, bool with_mode) {
            e.kind = Kind::kIoAction;
            e.bitno = in.u16();
            e.on_off = static_cast<uint8_t>(in.u16());
            e.value = f64();
            // The mode is added to the base code, so sub-command 260 with mode 1 gives code 3. It
            // sits between value and time in the entry, so this order of reads must stay.
            e.code = static_cast<uint8_t>(code + (with_mode ? in.u16() : 0));
            // Times in packed entries are mostly seconds as doubles: 0.25 becomes 250 ms.
            e.time_ms = static_cast<int32_t>(f64() * 1000.0);
        };
        // Entries the model keeps as "other": their sizes after sub-command and crd.
        constexpr std::pair<uint16_t, size_t> kOtherSizes[] = {
            {256, 8},  {264, 10}, {266, 10}, {267, 12}, {273, 18}, {274, 28}, {275, 22}, {277, 22}, {278, 12},
            {279, 10}, {280, 8},  {281, 50}, {284, 16}, {288, 24}, {289, 14}, {317, 40}, {318, 10}};
        switch (sub) {
            case 257:
                e.kind = Kind::kWait;
                e.bitno = in.u16();
                e.on_off = static_cast<uint8_t>(in.u16());
                e.time_ms = static_cast<int32_t>(f64() * 1000.0);
                e.mark = in.i32();
                break;
            case 258: io(0, true); break;
            case 260: io(2, true); break;
            case 290: io(9, true); break;
            case 292: io(11, true); break;
            // These two have no mode field, so their codes are fixed and the shared helper does
            // not fit.
            case 259:
            case 291:
                e.kind = Kind::kIoAction;
                e.bitno = in.u16();
                e.on_off = static_cast<uint8_t>(in.u16());
                e.value = f64();
                e.code = sub == 259 ? 4 : 13;
                e.time_ms = static_cast<int32_t>(f64() * 1000.0);
                break;
            case 261:
                e.kind = Kind::kIoAction;
                e.code = 5;
                e.bitno = in.u16();
                e.on_off = static_cast<uint8_t>(in.u16());
                e.axes.push_back(static_cast<uint8_t>(in.u16()));
                e.value = f64();
                in.u16();
                e.time_ms = static_cast<int32_t>(f64() * 1000.0);
                break;
            case 262:
                e.kind = Kind::kIoAction;
                e.code = 6;
                e.bitno = in.u16();
                e.on_off = static_cast<uint8_t>(in.u16());
                e.time_ms = static_cast<int32_t>(f64() * 1000.0);
                break;
            case 263:
                e.kind = Kind::kIoAction;
                e.code = 7;
                // Already an integer here, stored without the factor of 1000 used for the double
                // times.
                e.time_ms = in.i32();
                break;
            case 265:
                e.kind = Kind::kDelay;
                e.time_ms = static_cast<int32_t>(f64() * 1000.0);
                e.mark = in.i32();
                break;
            case 268:
                e.kind = Kind::kLine;
                axes_and(e, 1);
                e.posi_mode = static_cast<uint8_t>(in.u16());
                e.mark = in.i32();
                break;
            case 269:
            case 307:
                e.kind = Kind::kArc;
                e.code = sub == 269 ? 0 : 4;
                axes_and(e, 2);
                e.direction = static_cast<uint8_t>(in.u16());
                e.circle = in.i32();
                e.posi_mode = static_cast<uint8_t>(in.u16());
                e.mark = in.i32();
                break;
            case 270:
                e.kind = Kind::kArc;
                e.code = 2;
                axes_and(e, 1);
                // The entry holds a single array, which serves as both a and b; the value s
                // follows it.
                e.b = e.a;
                e.s = f64();
                e.direction = static_cast<uint8_t>(in.u16());
                e.circle = in.i32();
                e.posi_mode = static_cast<uint8_t>(in.u16());
                e.mark = in.i32();
                break;
            case 271:
                e.kind = Kind::kArc;
                e.code = 1;
                // Unlike the arc entries above, this one has no direction field, so none is read.
                axes_and(e, 2);
                e.circle = in.i32();
                e.posi_mode = static_cast<uint8_t>(in.u16());
                e.mark = in.i32();
                break;
            case 272:
                e.kind = Kind::kAxisMove;
                e.axes.push_back(static_cast<uint8_t>(in.u16()));
                e.a.push_back(f64());
                e.posi_mode = static_cast<uint8_t>(in.u16());
                e.code = static_cast<uint8_t>(in.u16());
                e.mark = in.i32();
                break;
            default: {
                const auto* it = std::find_if(std::begin(kOtherSizes), std::end(kOtherSizes),
                                              [sub](const auto& p) { return p.first == sub; });
                if (it == std::end(kOtherSizes)) return false;
                e.code = 0;
                // The body is skipped by its listed size and the element is queued as kOther, so
                // it still takes a place and run time in the list.
                in.bytes(it->second);
                break;
            }
        }
        if (!in.ok()) return false;
        // Each entry names its own list, so one batch can feed several; a list that is not open
        // fails the batch.
        if (e.crd >= kLists || !lists[e.crd].open) return false;
        lists[e.crd].queue.push_back(std::move(e));
        return true;
    }

    Reply packed_batch(const Request& req) {
        ArgReader in(req.args());
        in.u8();
        const uint16_t length = in.u16();
        const auto entries = in.bytes(length);
        std::lock_guard lock(mutex);
        // The stated length must cover the rest of the frame exactly, neither more nor less.
        if (!in.ok() || in.remaining() != 0) return refuse();
        // Entries are queued as they are parsed, so those ahead of a bad one stay in their lists
        // when the batch is refused.
        ArgReader walk(entries);
        while (walk.remaining() > 0)
            if (!pack_entry(walk)) return refuse();
        return Reply::ok();
    }

    bool fifo_record(std::span<const uint8_t> r) {
        ArgReader in(r);
        const uint8_t type = in.u8();
        ListElement e = element(Kind::kOther, kCmdFifoBatch);
        e.crd = in.u8();
        if (type == 1) {
            e.kind = Kind::kLine;
            const uint8_t n = in.u8();
            const auto slots = in.bytes(6);
            if (n > 6) return false;
            e.axes.assign(slots.begin(), slots.begin() + n);
            // All six values are read whatever the count, because the mode byte comes after the
            // full array.
            for (uint8_t i = 0; i < 6; ++i) {
                const float v = f32_of(in.le(4));
                if (i < n) e.a.push_back(v);
            }
            // The mode is inverted on the way in: 1 is stored as 0, anything else as 1.
            e.posi_mode = in.u8() == 1 ? 0 : 1;
        } else if (type == 2) {
            e.kind = Kind::kIoAction;
            e.code = in.u8();
            e.value = f32_of(in.le(4));
            e.bitno = in.u8();
            e.on_off = in.u8();
            e.time_ms = in.i32();
            const uint8_t axis = in.u8();
            // The axis byte is present for each code but is kept only for code 5.
            if (e.code == 5) e.axes.push_back(axis);
        } else if (type == 3) {
            e.kind = Kind::kAxisMove;
            e.axes.push_back(static_cast<uint8_t>(in.u16()));
            e.a.push_back(f64_of(in.le(8)));
            e.code = static_cast<uint8_t>(in.u16());
            e.mark = in.i32();
        } else if (type != 10) {
            // Type 10 passes this test and is queued as kOther with nothing but its crd; other
            // unknown types end the batch.
            return false;
        }
        if (e.crd >= kLists || !lists[e.crd].open) return false;
        lists[e.crd].queue.push_back(std::move(e));
        return true;
    }

    Reply fifo_batch(const Request& req) {
        const auto args = req.args();
        std::lock_guard lock(mutex);
        // The frame must consist of whole 34-byte records; an empty one passes and changes
        // nothing.
        if (args.size() % kFifoRecord != 0) return refuse();
        for (size_t off = 0; off < args.size(); off += kFifoRecord)
            if (!fifo_record(args.subspan(off, kFifoRecord))) return refuse();
        return Reply::ok();
    }
};

ControllerListModel::ControllerListModel(ControllerSim& sim, ControllerAxisModel& axes)
    : state_(std::make_shared<State>(sim)) {
    using Handler = Reply (State::*)(const Request&);
    static constexpr CommandRow<Handler> kCommands[] = {
        {kCmdOpenList, &State::open_list},
        {kCmdStartList, &State::control<kCmdStartList>},
        {kCmdPauseList, &State::control<kCmdPauseList>},
        {kCmdCloseList, &State::control<kCmdCloseList>},
        {kCmdRemainSpace, &State::reader<kCmdRemainSpace>},
        {kCmdCurrentMark, &State::reader<kCmdCurrentMark>},
        {kCmdRunState, &State::reader<kCmdRunState>},
        {kCmdDwell, &State::dwell},
        {kCmdIoAction, &State::io_action},
        {kCmdWaitInput, &State::wait_input},
        {kCmdWaitInputAction, &State::wait_input_action},
        {kCmdLine, &State::line},
        {kCmdArc, &State::arc},
        {kCmdLineChangeable, &State::line_changeable},
        {kCmdListPointMove, &State::axis_move},
        {kCmdListGearMove, &State::axis_move},
        {kCmdListVelocity, &State::axis_velocity},
        {kCmdListVelocityStop, &State::axis_velocity},
        {kCmdListAxisStop, &State::axis_velocity},
        {kCmdPackedBatch, &State::packed_batch},
        {kCmdFifoBatch, &State::fifo_batch},
        {kCmdPwmAction, &State::pwm_action},
        {kCmdListPwmOutput, &State::pwm_output},
    };
    // Stops the build if two rows of the table claim the same command id.
    static_assert(command_ids_unique(kCommands));
    auto s = state_;
    register_commands(sim, kCommands, [s](Handler h, const Request& r) { return ((*s).*h)(r); });
    // Requests for a coordinate system reach the axis model first, so it is given this callback;
    // the callback shares ownership of the state.
    axes.route_coordinates([s](uint16_t cmd, uint8_t crd) { return s->coordinate(cmd, crd); });
}

void ControllerListModel::set_capacity(int32_t places) {
    std::lock_guard lock(state_->mutex);
    state_->capacity = places;
}

void ControllerListModel::set_segment_ms(uint32_t ms) {
    std::lock_guard lock(state_->mutex);
    // Applies to a current run from its start, not just from now on: after 100 ms, going from 2 to
    // 10 changes the elements finished in this run from 50 to 10, before the queue limit.
    state_->segment_ms = ms;
}

bool ControllerListModel::open(uint8_t crd) const {
    std::lock_guard lock(state_->mutex);
    return crd < kLists && state_->lists[crd].open;
}

std::vector<uint8_t> ControllerListModel::list_axes(uint8_t crd) const {
    std::lock_guard lock(state_->mutex);
    return crd < kLists ? state_->lists[crd].axes : std::vector<uint8_t>{};
}

std::vector<ListElement> ControllerListModel::elements(uint8_t crd) const {
    std::lock_guard lock(state_->mutex);
    return crd < kLists ? state_->lists[crd].queue : std::vector<ListElement>{};
}

uint8_t ControllerListModel::run_state(uint8_t crd) const {
    std::lock_guard lock(state_->mutex);
    // Returns the derived state, so a run whose elements have all finished reads idle, as does a
    // crd out of range.
    return crd < kLists ? state_->state_of(state_->lists[crd]) : kListStateIdle;
}

size_t ControllerListModel::malformed() const {
    std::lock_guard lock(state_->mutex);
    return state_->malformed;
}

}  // namespace mh::sim
