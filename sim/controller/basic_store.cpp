/*
 * Answers the BASIC-side commands from an in-memory store. The constructor seeds two variables and
 * registers a table of handlers; a request is dispatched under the store's mutex, parsed with an
 * ArgReader and turned into a Reply from the shared State. The public methods take the same mutex,
 * so a test can seed or inspect the store while requests arrive. Variables and arrays live in
 * separate maps but share one limit on names. Block writes need an order of calls: packet 0 names
 * the array, and later packets fill it.
 */
#include "controller/basic_store.h"

#include <algorithm>
#include <deque>
#include <mutex>

#include "command_table.h"
#include "controller/le_bytes.h"

namespace mh::sim {

namespace {

// The value 1.0 in 32.32 fixed point: the upper 32 bits hold the whole part, so 2 * kFixedOne
// stands for 2.0.
constexpr int64_t kFixedOne = int64_t{1} << 32;

// Builds a u32 count followed by that many 8-byte values, capped at kMaxValuesPerReply (253). With
// 600 values, `from` 0 gives 253 and `from` 500 gives the last 100. A `from` at or past the end
// gives a count of 0, and the test before the subtraction keeps it from wrapping.
std::vector<uint8_t> counted_values(const std::vector<int64_t>& v, size_t from) {
    std::vector<uint8_t> data;
    const size_t n = from < v.size() ? std::min(v.size() - from, kMaxValuesPerReply) : 0;
    put_le(data, static_cast<uint32_t>(n), 4);
    for (size_t i = 0; i < n; ++i) put_le(data, static_cast<uint64_t>(v[from + i]), 8);
    return data;
}

// True when `count` entries from `start` lie within an array's room.
bool within_room(int64_t start, size_t count) {
    // The start is checked first so that the subtraction cannot wrap. With a room of 65536, start
    // 65530 accepts 6 entries and refuses 7.
    return start >= 0 && static_cast<uint64_t>(start) <= kArrayRoom && count <= kArrayRoom - static_cast<size_t>(start);
}

// Grows the array only when the write reaches past its end; a gap before `start` is filled with
// zeros and entries outside the written range keep their values. Callers check within_room first,
// which bounds the resize.
void write_at(std::vector<int64_t>& array, size_t start, const std::vector<int64_t>& values) {
    if (array.size() < start + values.size()) array.resize(start + values.size());
    std::copy(values.begin(), values.end(), array.begin() + static_cast<std::ptrdiff_t>(start));
}

// Compares the count with the bytes left before allocating, so an oversized count from the wire
// costs no memory. Callers pass SIZE_MAX for a negative count, which fails this test as well.
std::optional<std::vector<int64_t>> read_values(ArgReader& in, size_t count) {
    if (count > in.remaining() / 8) return std::nullopt;
    std::vector<int64_t> v(count);
    for (auto& x : v) x = in.i64();
    return v;
}

}  // namespace

struct BasicStore::State {
    mutable std::mutex mutex;
    std::map<std::string, std::vector<int64_t>> variables;
    std::map<std::string, std::vector<int64_t>> arrays;
    std::deque<char> messages;
    size_t message_chunk = 1000;
    std::vector<uint16_t> breaks;
    std::map<uint8_t, CurrentLine> lines;
    std::array<uint8_t, 32> max_specs{};
    // Set by packet 0 of a block write and used by the packets after it. There is one for the
    // whole store, so a new packet 0 redirects later data packets.
    std::string write_array_name;

    // True when `name` is stored already or the store has room for one more name.
    bool has_room_for(const std::string& name) const {
        // A stored name can be rewritten even in a full store; a new one needs fewer than 1024
        // names held. A name present in both maps counts twice.
        return variables.count(name) != 0 || arrays.count(name) != 0 || variables.size() + arrays.size() < kNameRoom;
    }

    // ---- command handlers (the table in the constructor names their ids); the lock is held ----

    Reply max_specs_reply(const Request&) {
        return Reply::ok(std::vector<uint8_t>(max_specs.begin(), max_specs.end()));
    }

    // Hands out the oldest bytes and removes them, so a reply cannot be fetched twice. The leading
    // flag is 1 when this piece empties the queue: 2500 bytes in chunks of 1000 give flags 0, 0,
    // 1. With nothing pending the reply is the flag 1 alone.
    Reply basic_message(const Request&) {
        const size_t n = std::min(message_chunk, messages.size());
        std::vector<uint8_t> data;
        data.push_back(n == messages.size() ? 1 : 0);
        data.insert(data.end(), messages.begin(), messages.begin() + static_cast<std::ptrdiff_t>(n));
        messages.erase(messages.begin(), messages.begin() + static_cast<std::ptrdiff_t>(n));
        return Reply::ok(std::move(data));
    }

    Reply break_info(const Request& req) {
        ArgReader in(req.args());
        const uint8_t count = in.u8();
        std::vector<uint16_t> lines_in(count);
        for (auto& l : lines_in) l = in.u16();
        if (!in.ok()) return Reply::status(kUnknownName);
        // Replaces the whole list, and only after the request parsed, so a short request leaves
        // the old lines in place.
        breaks = std::move(lines_in);
        return Reply::ok();
    }

    Reply current_line(const Request& req) {
        ArgReader in(req.args());
        const CurrentLine& cl = lines[in.u8()];
        std::vector<uint8_t> data;
        put_le(data, cl.line, 2);
        data.insert(data.end(), cl.text.begin(), cl.text.end());
        data.push_back(0);
        return Reply::ok(std::move(data));
    }

    Reply read_var(const Request& req) {
        ArgReader in(req.args());
        auto it = variables.find(in.rest_text());
        if (it == variables.end()) return Reply::status(kUnknownName);
        return Reply::ok(counted_values(it->second, 0));
    }

    // The name follows the values, so it can only be located once they are read. A valid request
    // replaces the variable's whole contents, including its length.
    Reply modify_var(const Request& req) {
        ArgReader in(req.args());
        const int32_t count = in.i32();
        auto values = read_values(in, count < 0 ? SIZE_MAX : static_cast<size_t>(count));
        const std::string name = in.text();
        if (!values || !in.ok() || name.empty()) return Reply::status(kUnknownName);
        if (!has_room_for(name)) return Reply::status(kBeyondStore);
        variables[name] = std::move(*values);
        return Reply::ok();
    }

    Reply string_type(const Request& req) {
        ArgReader in(req.args());
        const std::string name = in.rest_text();
        int32_t type = kTypeUnknown, second = 0;
        // Variables are looked up first, so a name held in both maps is reported as a variable.
        // The second word is the number of stored values, 0 for an unknown name.
        if (auto v = variables.find(name); v != variables.end()) {
            type = kTypeVariable;
            second = static_cast<int32_t>(v->second.size());
        } else if (auto a = arrays.find(name); a != arrays.end()) {
            type = kTypeArray;
            second = static_cast<int32_t>(a->second.size());
        }
        std::vector<uint8_t> data;
        put_le(data, static_cast<uint32_t>(type), 4);
        put_le(data, static_cast<uint32_t>(second), 4);
        return Reply::ok(std::move(data));
    }

    Reply read_array(const Request& req) {
        ArgReader in(req.args());
        const int32_t start = in.i32();
        const std::string name = in.text();
        auto it = arrays.find(name);
        if (!in.ok() || it == arrays.end()) return Reply::status(kUnknownName);
        if (!within_room(start, 1)) return Reply::status(kBeyondStore);
        // A start inside the room but past the stored entries is no error: it answers with a count
        // of 0.
        return Reply::ok(counted_values(it->second, static_cast<size_t>(start)));
    }

    Reply modify_array(const Request& req) {
        ArgReader in(req.args());
        const int32_t start = in.i32();
        const int32_t count = in.i32();
        auto values = read_values(in, count < 0 ? SIZE_MAX : static_cast<size_t>(count));
        const std::string name = in.text();
        if (!values || !in.ok() || name.empty()) return Reply::status(kUnknownName);
        if (!within_room(start, values->size()) || !has_room_for(name)) return Reply::status(kBeyondStore);
        write_at(arrays[name], static_cast<size_t>(start), *values);
        return Reply::ok();
    }

    // Packet 0 carries only the name and creates no array yet. Other packet numbers are not
    // compared with each other; the start index in each packet decides where its values go, and
    // data without a name set is refused.
    Reply write_array(const Request& req) {
        ArgReader in(req.args());
        const uint16_t packet = in.u16();
        if (packet == 0) {
            write_array_name = in.text();
            if (!in.ok() || write_array_name.empty()) return Reply::status(kUnknownName);
            if (!has_room_for(write_array_name)) {
                write_array_name.clear();
                return Reply::status(kBeyondStore);
            }
            return Reply::ok();
        }
        const uint16_t start = in.u16();
        const uint16_t n = in.u16();
        auto values = read_values(in, n);
        if (!values || !in.ok() || write_array_name.empty()) return Reply::status(kUnknownName);
        if (!within_room(start, values->size())) return Reply::status(kBeyondStore);
        write_at(arrays[write_array_name], start, *values);
        return Reply::ok();
    }
};

BasicStore::BasicStore(ControllerSim& sim) : state_(std::make_shared<State>()) {
    state_->variables["g_Version"] = {2 * kFixedOne};
    state_->variables["g_AxisNumNet"] = {0};
    using Handler = Reply (State::*)(const Request&);
    static constexpr CommandRow<Handler> kCommands[] = {
        {kCmdMaxSpecs, &State::max_specs_reply}, {kCmdBasicMessage, &State::basic_message},
        {kCmdBreakInfo, &State::break_info},     {kCmdCurrentLine, &State::current_line},
        {kCmdReadVar, &State::read_var},         {kCmdModifyVar, &State::modify_var},
        {kCmdStringType, &State::string_type},   {kCmdReadArray, &State::read_array},
        {kCmdModifyArray, &State::modify_array}, {kCmdWriteArray, &State::write_array},
    };
    static_assert(command_ids_unique(kCommands));
    // The handler's copy of the shared pointer keeps State alive even if the BasicStore object
    // goes first. The lock is taken here for every handler, so a handler must not lock the
    // non-recursive mutex again.
    auto s = state_;
    register_commands(sim, kCommands, [s](Handler h, const Request& r) {
        std::lock_guard lock(s->mutex);
        return ((*s).*h)(r);
    });
}

// Stores directly, without the name limit that the commands apply.
void BasicStore::set_variable(const std::string& name, std::vector<int64_t> values) {
    std::lock_guard lock(state_->mutex);
    state_->variables[name] = std::move(values);
}

std::optional<std::vector<int64_t>> BasicStore::variable(const std::string& name) const {
    std::lock_guard lock(state_->mutex);
    auto it = state_->variables.find(name);
    if (it == state_->variables.end()) return std::nullopt;
    return it->second;
}

void BasicStore::set_array(const std::string& name, std::vector<int64_t> values) {
    std::lock_guard lock(state_->mutex);
    state_->arrays[name] = std::move(values);
}

std::optional<std::vector<int64_t>> BasicStore::array(const std::string& name) const {
    std::lock_guard lock(state_->mutex);
    auto it = state_->arrays.find(name);
    if (it == state_->arrays.end()) return std::nullopt;
    return it->second;
}

void BasicStore::push_message(const std::string& text) {
    std::lock_guard lock(state_->mutex);
    state_->messages.insert(state_->messages.end(), text.begin(), text.end());
}

void BasicStore::set_message_chunk(size_t chunk) {
    std::lock_guard lock(state_->mutex);
    state_->message_chunk = chunk;
}

size_t BasicStore::pending_message() const {
    std::lock_guard lock(state_->mutex);
    return state_->messages.size();
}

std::vector<uint16_t> BasicStore::break_lines() const {
    std::lock_guard lock(state_->mutex);
    return state_->breaks;
}

void BasicStore::set_current_line(uint8_t selector, CurrentLine line) {
    std::lock_guard lock(state_->mutex);
    state_->lines[selector] = std::move(line);
}

void BasicStore::set_max_specs(const std::array<uint8_t, 32>& record) {
    std::lock_guard lock(state_->mutex);
    state_->max_specs = record;
}

}  // namespace mh::sim
