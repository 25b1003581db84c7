/*
 * Holds the state behind the trace, watchdog, IO check and acquisition commands and answers
 * requests from it. Nothing is recorded or timed here: the public setters supply trace records,
 * flags and data, and the handlers hand them out, while host settings are stored for the public
 * getters to inspect. Requests reach a State method through the command table, with the shared
 * mutex already held. Handlers decode into locals and check the reader before storing, so a
 * refused setting leaves the old one in place.
 */
#include "controller/service_model.h"

#include <algorithm>
#include <bit>
#include <deque>
#include <map>
#include <mutex>

#include "command_table.h"
#include "controller/le_bytes.h"

namespace mh::sim {

namespace {
constexpr uint16_t kCmdObjTraceSetConfig = 730;
constexpr uint16_t kCmdObjTraceGetConfig = 731;
constexpr uint16_t kCmdObjTraceResetObjects = 732;
constexpr uint16_t kCmdObjTraceAddObject = 733;
constexpr uint16_t kCmdObjTraceGetObject = 734;
constexpr uint16_t kCmdObjTraceStart = 735;
constexpr uint16_t kCmdObjTraceStop = 736;
constexpr uint16_t kCmdObjTraceGetFlags = 737;
constexpr uint16_t kCmdObjTraceGetState = 738;
constexpr uint16_t kCmdObjTraceGetData = 739;
constexpr uint16_t kCmdObjTraceResetLost = 740;
constexpr uint16_t kCmdObjTraceResetData = 741;
constexpr uint16_t kCmdWatchdogSetExtern = 418;
constexpr uint16_t kCmdWatchdogGetExtern = 419;
constexpr uint16_t kCmdWatchdogSet = 438;
constexpr uint16_t kCmdWatchdogGet = 439;
constexpr uint16_t kCmdIoCheckSet = 440;
constexpr uint16_t kCmdIoCheckGet = 441;
constexpr uint16_t kCmdDaqGetData = 3000;
constexpr uint16_t kCmdDaqGetDataSmaller = 3001;

// Records one scope-trace reply carries at most.
constexpr size_t kMaxTraceRecords = 127;
constexpr size_t kIoCheckBytes = 10;
// Lies one past the largest u16, so no index sent with the indexed watchdog commands can reach the
// main entry.
constexpr uint32_t kMainWatchdog = kMainWatchdogIndex;

// Puts the number of words first as a 32-bit value, then the words, low byte first. Three words
// make 4 + 12 = 16 bytes.
std::vector<uint8_t> words_reply(const std::vector<int32_t>& words) {
    std::vector<uint8_t> out;
    put_le(out, words.size(), 4);
    for (int32_t w : words) put_le(out, static_cast<uint32_t>(w), 4);
    return out;
}
}  // namespace

struct ControllerServiceModel::State {
    mutable std::mutex mutex;
    bool trace_running = false;
    std::vector<uint16_t> trace_sources;
    uint8_t trace_source = 0;
    std::map<uint8_t, std::deque<TraceRecord>> channels;

    ObjectTraceConfig config;
    // Each entry has exactly five words, because add_object is the only place that appends; state
    // relies on this when it reads the fifth.
    std::vector<std::vector<int32_t>> objects;
    bool started = false, triggered = false, lost = false;
    int32_t valid = 0, free = 0;
    std::vector<uint8_t> object_data;

    std::map<uint32_t, WatchdogSetting> watchdogs;
    // Starts as ten zero bytes, so a read before the first set still returns the full length.
    std::vector<uint8_t> io_check = std::vector<uint8_t>(kIoCheckBytes);
    std::vector<uint8_t> acquisition;
    uint16_t acquisition_size = 0;

    Reply trace_setup(const Request& r) {
        ArgReader in(r.args());
        const uint16_t first = in.u8();
        if (!in.ok()) return Reply::status(kBadRequest);
        // The stop form is recognised by its length as well as its zero byte, since a start
        // request is longer. Stopping keeps the source list.
        if (first == 0 && r.args().size() == 1) {
            trace_running = false;
            return Reply::ok();
        }
        // A second reader starts again from the first byte, because the start form begins with a
        // 16-bit word. Two sources make 2 + 2 + 4 = 8 bytes, and leftover bytes are refused.
        ArgReader words(r.args());
        const uint16_t one = words.u16();
        const uint16_t n = words.u16();
        std::vector<uint16_t> sources;
        for (uint16_t i = 0; i < n; ++i) sources.push_back(words.u16());
        if (!words.ok() || one != 1 || words.remaining() != 0) return Reply::status(kBadRequest);
        trace_sources = std::move(sources);
        trace_running = true;
        return Reply::ok();
    }
    Reply trace_set_source(const Request& r) {
        ArgReader in(r.args());
        const uint8_t s = in.u8();
        if (!in.ok()) return Reply::status(kBadRequest);
        trace_source = s;
        return Reply::ok();
    }
    Reply trace_read(const Request& r) {
        ArgReader in(r.args());
        const uint8_t channel = in.u8();
        // The host's count must be present but its value is not used; the reply size depends on
        // the queue and the record limit alone.
        in.i32();
        if (!in.ok()) return Reply::status(kBadRequest);
        auto& q = channels[channel];
        // With 200 records queued, one read returns 127 and the next 73. A full reply is 4 + 127 *
        // 16 = 2036 bytes. Reading does not depend on whether the trace is running.
        const size_t n = std::min(q.size(), kMaxTraceRecords);
        std::vector<uint8_t> out;
        put_le(out, n, 4);
        for (size_t i = 0; i < n; ++i) {
            // This refers to the record inside the queue, so it may be removed only after its last
            // field has been written out.
            const TraceRecord& rec = q.front();
            put_le(out, rec.time, 4);
            put_le(out, std::bit_cast<uint32_t>(rec.value1), 4);
            put_le(out, std::bit_cast<uint32_t>(rec.value2), 4);
            put_le(out, std::bit_cast<uint32_t>(rec.value3), 4);
            q.pop_front();
        }
        return Reply::ok(std::move(out));
    }

    Reply set_config(const Request& r) {
        ArgReader in(r.args());
        ObjectTraceConfig c;
        for (int32_t& w : c.words) w = in.i32();
        c.condition = in.i64();
        // The request must be exactly 6 * 4 + 8 = 32 bytes.
        if (!in.ok() || in.remaining() != 0) return Reply::status(kBadRequest);
        config = c;
        return Reply::ok();
    }
    Reply get_config(const Request&) {
        std::vector<int32_t> w(config.words, config.words + 6);
        // The 64-bit condition goes out as two words, low half first: 0x0000000200000001 gives 1,
        // then 2. The cast to unsigned before the shift keeps the sign bit from spreading.
        w.push_back(static_cast<int32_t>(config.condition));
        w.push_back(static_cast<int32_t>(static_cast<uint64_t>(config.condition) >> 32));
        return Reply::ok(words_reply(w));
    }
    Reply reset_objects(const Request&) {
        objects.clear();
        return Reply::ok();
    }
    Reply add_object(const Request& r) {
        ArgReader in(r.args());
        std::vector<int32_t> o(5);
        for (int32_t& w : o) w = in.i32();
        if (!in.ok() || in.remaining() != 0) return Reply::status(kBadRequest);
        objects.push_back(std::move(o));
        return Reply::ok();
    }
    Reply get_object(const Request& r) {
        ArgReader in(r.args());
        // A negative index turns into a very large unsigned one, so the single range check refuses
        // it too: -1 becomes 4294967295.
        const uint32_t index = static_cast<uint32_t>(in.i32());
        if (!in.ok() || index >= objects.size()) return Reply::status(kBadRequest);
        return Reply::ok(words_reply(objects[index]));
    }
    Reply start(const Request&) {
        // Only the flag changes; recorded data and the triggered and lost flags stay as they were.
        started = true;
        return Reply::ok();
    }
    Reply stop(const Request&) {
        started = false;
        return Reply::ok();
    }
    Reply flags(const Request&) { return Reply::ok(words_reply({started, triggered, lost})); }
    Reply state(const Request&) {
        int32_t bytes = 0;
        // Adds up the fifth word of the objects: two objects with 4 and 8 there report 12 bytes
        // and a count of 2. The valid and free figures are whatever the setter last stored.
        for (const auto& o : objects) bytes += o[4];
        return Reply::ok(words_reply({valid, free, bytes, static_cast<int32_t>(objects.size())}));
    }
    Reply data(const Request& r) {
        ArgReader in(r.args());
        // The 16-bit argument is required but not used. The data is returned whole and kept, so
        // repeated reads give the same bytes until it is replaced or reset.
        in.u16();
        if (!in.ok()) return Reply::status(kBadRequest);
        return Reply::ok(object_data);
    }
    Reply reset_lost(const Request&) {
        lost = false;
        return Reply::ok();
    }
    Reply reset_data(const Request&) {
        object_data.clear();
        // The valid count is cleared along with the bytes so that the two agree; the free count is
        // left alone.
        valid = 0;
        return Reply::ok();
    }

    // Expects a reader standing at the period, with any index already taken. The check below also
    // catches a failed index read, which is why set_extern has none of its own. That makes 9 bytes
    // for the main watchdog and 11 for an indexed one.
    Reply watchdog_set(ArgReader& in, uint32_t index) {
        WatchdogSetting w;
        w.period = std::bit_cast<double>(in.le(8));
        w.enable = in.u8();
        if (!in.ok() || in.remaining() != 0) return Reply::status(kBadRequest);
        watchdogs[index] = w;
        return Reply::ok();
    }
    Reply watchdog_reply(uint32_t index) {
        // Looking up an index that was never set creates a default entry, so it answers with
        // period 0 and enable 0.
        const WatchdogSetting w = watchdogs[index];
        std::vector<uint8_t> out;
        put_le(out, std::bit_cast<uint64_t>(w.period), 8);
        out.push_back(w.enable);
        return Reply::ok(std::move(out));
    }
    Reply set_main(const Request& r) {
        ArgReader in(r.args());
        return watchdog_set(in, kMainWatchdog);
    }
    Reply get_main(const Request& r) {
        // The request carries nine zero bytes where the setter has its values.
        if (r.args().size() != 9) return Reply::status(kBadRequest);
        return watchdog_reply(kMainWatchdog);
    }
    Reply set_extern(const Request& r) {
        ArgReader in(r.args());
        const uint16_t index = in.u16();
        return watchdog_set(in, index);
    }
    Reply get_extern(const Request& r) {
        ArgReader in(r.args());
        const uint16_t index = in.u16();
        if (!in.ok()) return Reply::status(kBadRequest);
        return watchdog_reply(index);
    }
    Reply io_check_set(const Request& r) {
        if (r.args().size() != kIoCheckBytes) return Reply::status(kBadRequest);
        io_check.assign(r.args().begin(), r.args().end());
        return Reply::ok();
    }
    Reply io_check_get(const Request&) { return Reply::ok(io_check); }
    Reply daq(const Request& r) {
        ArgReader in(r.args());
        const uint16_t size = in.u16();
        if (!in.ok()) return Reply::status(kBadRequest);
        // The requested size is only noted for last_acquisition_size; it does not trim the reply,
        // and the data is not used up by reading.
        acquisition_size = size;
        return Reply::ok(acquisition);
    }
};

ControllerServiceModel::ControllerServiceModel(ControllerSim& sim) : state_(std::make_shared<State>()) {
    using Handler = Reply (State::*)(const Request&);
    static constexpr CommandRow<Handler> kCommands[] = {
        {kCmdScopeTraceSetup, &State::trace_setup},  {kCmdScopeTraceSource, &State::trace_set_source},
        {kCmdScopeTraceRead, &State::trace_read},    {kCmdObjTraceSetConfig, &State::set_config},
        {kCmdObjTraceGetConfig, &State::get_config}, {kCmdObjTraceResetObjects, &State::reset_objects},
        {kCmdObjTraceAddObject, &State::add_object}, {kCmdObjTraceGetObject, &State::get_object},
        {kCmdObjTraceStart, &State::start},          {kCmdObjTraceStop, &State::stop},
        {kCmdObjTraceGetFlags, &State::flags},       {kCmdObjTraceGetState, &State::state},
        {kCmdObjTraceGetData, &State::data},         {kCmdObjTraceResetLost, &State::reset_lost},
        {kCmdObjTraceResetData, &State::reset_data}, {kCmdWatchdogSet, &State::set_main},
        {kCmdWatchdogGet, &State::get_main},         {kCmdWatchdogSetExtern, &State::set_extern},
        {kCmdWatchdogGetExtern, &State::get_extern}, {kCmdIoCheckSet, &State::io_check_set},
        {kCmdIoCheckGet, &State::io_check_get},      {kCmdDaqGetData, &State::daq},
        {kCmdDaqGetDataSmaller, &State::daq},
    };
    static_assert(command_ids_unique(kCommands));
    // The handler gets its own shared pointer, so the state stays valid for it even after the
    // model object is gone.
    auto s = state_;
    register_commands(sim, kCommands, [s](Handler h, const Request& r) {
        // One lock covers the whole request. The mutex is not recursive, so a handler must not
        // call the public methods of the model.
        std::lock_guard lock(s->mutex);
        return ((*s).*h)(r);
    });
}

bool ControllerServiceModel::trace_running() const {
    std::lock_guard lock(state_->mutex);
    return state_->trace_running;
}
std::vector<uint16_t> ControllerServiceModel::trace_sources() const {
    std::lock_guard lock(state_->mutex);
    return state_->trace_sources;
}
uint8_t ControllerServiceModel::trace_source() const {
    std::lock_guard lock(state_->mutex);
    return state_->trace_source;
}
void ControllerServiceModel::queue_trace_records(uint8_t channel, std::vector<TraceRecord> records) {
    std::lock_guard lock(state_->mutex);
    auto& q = state_->channels[channel];
    // Records are added behind those still waiting, so the host reads them in the order they were
    // queued.
    q.insert(q.end(), records.begin(), records.end());
}
ObjectTraceConfig ControllerServiceModel::object_trace_config() const {
    std::lock_guard lock(state_->mutex);
    return state_->config;
}
std::vector<std::vector<int32_t>> ControllerServiceModel::object_trace_objects() const {
    std::lock_guard lock(state_->mutex);
    return state_->objects;
}
void ControllerServiceModel::set_object_trace_flags(bool triggered, bool lost) {
    std::lock_guard lock(state_->mutex);
    // Both flags are overwritten together; pass the current value of the one that should not
    // change. The started flag belongs to the host commands.
    state_->triggered = triggered;
    state_->lost = lost;
}
bool ControllerServiceModel::object_trace_started() const {
    std::lock_guard lock(state_->mutex);
    return state_->started;
}
void ControllerServiceModel::set_object_trace_data(std::vector<uint8_t> data) {
    std::lock_guard lock(state_->mutex);
    // This does not touch the valid and free counts; set those with set_object_trace_records.
    state_->object_data = std::move(data);
}
void ControllerServiceModel::set_object_trace_records(int32_t valid, int32_t free) {
    std::lock_guard lock(state_->mutex);
    state_->valid = valid;
    state_->free = free;
}
WatchdogSetting ControllerServiceModel::watchdog(uint32_t index) const {
    std::lock_guard lock(state_->mutex);
    const auto it = state_->watchdogs.find(index);
    // Uses find instead of indexing, so inspecting an unknown index returns defaults without
    // adding an entry.
    return it == state_->watchdogs.end() ? WatchdogSetting{} : it->second;
}
std::vector<uint8_t> ControllerServiceModel::io_check() const {
    std::lock_guard lock(state_->mutex);
    return state_->io_check;
}
void ControllerServiceModel::set_acquisition_data(std::vector<uint8_t> data) {
    std::lock_guard lock(state_->mutex);
    state_->acquisition = std::move(data);
}
uint16_t ControllerServiceModel::last_acquisition_size() const {
    std::lock_guard lock(state_->mutex);
    return state_->acquisition_size;
}

}  // namespace mh::sim
