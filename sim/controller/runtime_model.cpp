/*
 * Simulates the runtime side of the controller: PLC run state and cycle, registers, forced values,
 * break lines, library blocks, and profiles and clock kept as lists of 32-bit words. The
 * constructor maps command ids to handlers of State, and a single registered lambda locks the
 * mutex and calls the handler for the id. Set handlers leave values in State that the matching get
 * handlers encode in little-endian replies, while a few commands are merely acknowledged or get a
 * fixed answer. The public methods use the same lock, to inspect what arrived or to replace parts
 * of later replies.
 */
#include "controller/runtime_model.h"

#include <map>
#include <mutex>

#include "command_table.h"
#include "controller/le_bytes.h"

namespace mh::sim {

namespace {

// Register widths by kind (index 0 unused).
constexpr uint8_t kRegisterWidth[7] = {0, 1, 2, 4, 8, 1, 1};

// A profile or the clock: the write command, the read command and whether the read sends a
// selector (a read without one answers every word written, the selector word first).
struct WordStore {
    uint16_t write;
    uint16_t read;
    bool read_selects;
};
// A new word store needs a row here as well as its two rows in the constructor table; without this
// row word_write and word_read refuse the command.
constexpr WordStore kWordStores[] = {
    {kCmdRtcSet, kCmdRtcGet, false},
    {kCmdStartPosSet, kCmdStartPosGet, true},
    {kCmdGcodeSpeedSet, kCmdGcodeSpeedGet, true},
    {kCmdGlueProcessSet, kCmdGlueProcessGet, true},
    {kCmdGlueDropSet, kCmdGlueDropGet, false},
    {kCmdGlueSpeedSet, kCmdGlueSpeedGet, true},
    {kCmdJogSet, kCmdJogGet, true},
};

// Takes either id of a pair, so the write and the read handler find the same row and agree on
// whether a selector is used.
const WordStore* store_of(uint16_t cmd) {
    for (const auto& s : kWordStores)
        if (s.write == cmd || s.read == cmd) return &s;
    return nullptr;
}

}  // namespace

struct RuntimeModel::State {
    mutable std::mutex mutex;
    // Moved by control alone: 0 at the start and after operation 3, 1 after operations 1 and 4, 2
    // after operation 2.
    uint16_t plc_state = 0;
    int32_t cycle = 10;
    uint16_t run_mode = 0;
    uint16_t force_mode = 0;
    std::map<int32_t, uint16_t> forced;
    std::vector<uint8_t> forced_info;
    // Unset means watch_reply sends its built-in answer; a set but empty vector still counts as a
    // reply.
    std::optional<std::vector<uint8_t>> watch;
    std::vector<uint32_t> breaks;
    // When set, replaces the line count that get_break_lines announces, without changing the lines
    // it sends.
    std::optional<uint32_t> break_count;
    std::map<std::pair<uint8_t, int32_t>, std::vector<uint8_t>> registers;
    std::string library;
    std::map<int32_t, std::vector<uint8_t>> lib_blocks;
    // Keyed by read command id and selector. Stores whose read sends no selector use selector 0.
    std::map<std::pair<uint16_t, uint32_t>, std::vector<uint32_t>> word_stores;

    // ---- command handlers (the table in the constructor names their ids); the lock is held ----

    Reply run_state(const Request&) {
        // Six bytes, the state in two and the cycle in four; a fresh model sends 0 and 10.
        std::vector<uint8_t> d;
        put_le(d, plc_state, 2);
        put_le(d, static_cast<uint32_t>(cycle), 4);
        return Reply::ok(std::move(d));
    }
    Reply debug_state(const Request&) {
        std::vector<uint8_t> d;
        put_le(d, plc_state, 2);
        return Reply::ok(std::move(d));
    }
    Reply set_cycle(const Request& req) {
        ArgReader a(req.args());
        cycle = a.i32();
        return a.ok() ? Reply::ok() : Reply::status(kRuntimeRefused);
    }
    Reply get_cycle(const Request&) {
        std::vector<uint8_t> d;
        put_le(d, static_cast<uint32_t>(cycle), 4);
        return Reply::ok(std::move(d));
    }
    // The first byte picks the operation. Only operation 1 carries a cycle: with 20 it gives state
    // 1 and cycle 20. Operation 2 then gives state 2, and operation 4 returns to state 1 with the
    // cycle still 20. Other operation codes are refused and change nothing.
    Reply control(const Request& req) {
        ArgReader a(req.args());
        switch (a.u8()) {
            case 1:
                cycle = a.i32();
                plc_state = 1;
                break;
            case 2: plc_state = 2; break;
            case 3: plc_state = 0; break;
            case 4: plc_state = 1; break;
            default: return Reply::status(kRuntimeRefused);
        }
        return a.ok() ? Reply::ok() : Reply::status(kRuntimeRefused);
    }
    // Acknowledges without touching State. The single break command ends here, so it adds nothing
    // to the list that get_break_lines sends.
    Reply accept(const Request&) { return Reply::ok(); }
    Reply run_mode_set(const Request& req) {
        ArgReader a(req.args());
        run_mode = a.u8();
        return Reply::ok();
    }
    Reply force_mode_set(const Request& req) {
        ArgReader a(req.args());
        force_mode = a.u8();
        return Reply::ok();
    }
    // Drops the values set one by one; the block kept by set_force_info is separate and stays.
    Reply init_force(const Request&) {
        forced.clear();
        return Reply::ok();
    }
    Reply force_count(const Request&) {
        std::vector<uint8_t> d;
        // Counts map entries, so forcing an index that is already there doesn't raise the number.
        put_le(d, forced.size(), 4);
        return Reply::ok(std::move(d));
    }
    Reply set_force(const Request& req) {
        ArgReader a(req.args());
        const int32_t index = a.i32();
        const uint16_t value = a.u16();
        // Checked before the write, so a cut-off request can't leave a forced value behind.
        if (!a.ok()) return Reply::status(kRuntimeRefused);
        forced[index] = value;
        return Reply::ok();
    }
    Reply get_force(const Request& req) {
        ArgReader a(req.args());
        std::vector<uint8_t> d;
        put_le(d, forced[a.u8()], 2);
        return Reply::ok(std::move(d));
    }
    Reply set_force_info(const Request& req) {
        ArgReader a(req.args());
        // The first word is read only to step over it; it is neither stored nor sent back by
        // get_force_info.
        a.i32();
        const int32_t n = a.i32();
        // The count is in bytes. A negative one is turned into a size no request can hold, so that
        // the check below refuses it. With a count of 3 the whole request is 4 + 4 + 3 = 11 bytes.
        const auto bytes = a.bytes(n < 0 ? SIZE_MAX : static_cast<size_t>(n));
        if (!a.ok() || a.remaining() != 0) return Reply::status(kRuntimeRefused);
        forced_info.assign(bytes.begin(), bytes.end());
        return Reply::ok();
    }
    Reply get_force_info(const Request&) {
        std::vector<uint8_t> d;
        put_le(d, forced_info.size(), 4);
        d.insert(d.end(), forced_info.begin(), forced_info.end());
        return Reply::ok(std::move(d));
    }
    // Serves both kCmdPlcWatch and kCmdPlcMemPos. A reply given through set_watch_reply goes out
    // as it is, so it must bring its own length word if the client expects one.
    Reply watch_reply(const Request&) {
        if (watch) return Reply::ok(*watch);
        std::vector<uint8_t> d;
        put_le(d, 4, 4);
        // Little-endian order puts this on the wire as 01 02 03 04, matching the length of 4 sent
        // before it.
        put_le(d, 0x04030201, 4);
        return Reply::ok(std::move(d));
    }
    Reply ids(const Request&) { return Reply::ok({0x02, 0x00, 0xFF, 0xFF}); }
    Reply clear_breaks(const Request&) { return Reply::ok(); }
    Reply set_break_lines(const Request& req) {
        ArgReader a(req.args());
        const int32_t n = a.i32();
        std::vector<uint32_t> lines;
        // Testing the reader in the loop ends it at the first missing word, so a huge count in a
        // short request doesn't keep filling the list.
        for (int32_t i = 0; i < n && a.ok(); ++i) lines.push_back(static_cast<uint32_t>(a.le(4)));
        if (!a.ok() || a.remaining() != 0) return Reply::status(kRuntimeRefused);
        // Replaces the whole list and is reached only when the count and the bytes agree; a
        // refused request keeps the old lines. A count of 0 with nothing after it empties the
        // list.
        breaks = std::move(lines);
        return Reply::ok();
    }
    Reply get_break_lines(const Request&) {
        std::vector<uint8_t> d;
        put_le(d, breaks.size() + 1, 4);
        put_le(d, break_count.value_or(static_cast<uint32_t>(breaks.size())), 4);
        for (uint32_t l : breaks) put_le(d, l, 4);
        return Reply::ok(std::move(d));
    }
    Reply set_register(const Request& req) {
        ArgReader a(req.args());
        const uint8_t kind = a.u8();
        const int32_t index = a.i32();
        // Must come before the width lookup, because the width table ends at kind 6 and kind 0 has
        // no width. The index has to lie from 0 to kRegisterRoom - 1.
        if (kind == 0 || kind > 6 || index < 0 || index >= kRegisterRoom) return Reply::status(kRuntimeRefused);
        // The value must have exactly the width of its kind: for kind 3 the request is 1 + 4 + 4 =
        // 9 bytes, and a shorter or longer one is refused.
        const auto bytes = a.bytes(kRegisterWidth[kind]);
        if (!a.ok() || a.remaining() != 0) return Reply::status(kRuntimeRefused);
        registers[{kind, index}].assign(bytes.begin(), bytes.end());
        return Reply::ok();
    }
    Reply get_register(const Request& req) {
        ArgReader a(req.args());
        // The kind takes four bytes here but one in set_register. It is compared at full width
        // before it is narrowed for the key; otherwise 257 would pass as kind 1.
        const uint32_t kind = static_cast<uint32_t>(a.le(4));
        const int32_t index = a.i32();
        if (!a.ok() || kind == 0 || kind > 6 || index < 0 || index >= kRegisterRoom)
            return Reply::status(kRuntimeRefused);
        auto it = registers.find({static_cast<uint8_t>(kind), index});
        // A register never written reads as zeros of its width, so the reply length depends on the
        // kind alone.
        return Reply::ok(it != registers.end() ? it->second : std::vector<uint8_t>(kRegisterWidth[kind], 0));
    }
    Reply file_crc(const Request&) { return Reply::ok({0x34, 0x12}); }

    Reply load_library(const Request& req) {
        ArgReader a(req.args());
        library = a.text();
        return a.ok() ? Reply::ok() : Reply::status(kRuntimeRefused);
    }
    // All bytes after the type become the block, with no length field, and replace an earlier
    // block of that type.
    Reply lib_set(const Request& req) {
        ArgReader a(req.args());
        const int32_t type = a.i32();
        const auto rest = a.bytes(a.remaining());
        lib_blocks[type].assign(rest.begin(), rest.end());
        return Reply::ok();
    }
    Reply lib_get(const Request& req) {
        ArgReader a(req.args());
        const int32_t type = a.i32();
        const int32_t length = a.i32();
        const auto it = lib_blocks.find(type);
        std::vector<uint8_t> block = it != lib_blocks.end() ? it->second : std::vector<uint8_t>{};
        // The length is an upper limit and never pads. A 10-byte block asked for with length 4
        // gives 4 bytes, with 20 it gives all 10, and a negative length also gives the whole
        // block. An unknown type gives an empty reply.
        if (length >= 0 && block.size() > static_cast<size_t>(length)) block.resize(static_cast<size_t>(length));
        return Reply::ok(std::move(block));
    }
    Reply cpu_mem(const Request&) {
        std::vector<uint8_t> d;
        put_le(d, 0x42280000, 4);  // 42.0f
        put_le(d, 1234, 4);
        return Reply::ok(std::move(d));
    }

    Reply word_write(const Request& req) {
        const WordStore* s = store_of(req.cmd_id());
        ArgReader a(req.args());
        std::vector<uint32_t> words;
        while (a.remaining() >= 4) words.push_back(static_cast<uint32_t>(a.le(4)));
        // Leftover bytes mean the arguments were not whole 32-bit words; the request is refused
        // before anything is stored.
        if (s == nullptr || a.remaining() != 0) return Reply::status(kRuntimeRefused);
        uint32_t selector = 0;
        // For a store with a selector the first word becomes part of the key and leaves the data:
        // 3, 100, 200 is kept as 100, 200 under selector 3. Without a selector all three words
        // stay together under 0.
        if (s->read_selects && !words.empty()) {
            selector = words.front();
            words.erase(words.begin());
        }
        // Filed under the read id, which is where word_read and words look. A second write with
        // the same selector replaces the whole list.
        word_stores[{s->read, selector}] = std::move(words);
        return Reply::ok();
    }
    Reply word_read(const Request& req) {
        const WordStore* s = store_of(req.cmd_id());
        ArgReader a(req.args());
        const uint32_t selector = s != nullptr && s->read_selects ? static_cast<uint32_t>(a.le(4)) : 0;
        if (s == nullptr || !a.ok()) return Reply::status(kRuntimeRefused);
        // Indexing creates an empty list for a selector never written, so the reply is then just
        // the count 0. The words method shows such an entry as empty too, the same as a missing
        // one.
        const std::vector<uint32_t>& words = word_stores[{s->read, selector}];
        std::vector<uint8_t> d;
        // The count covers the data words only, as the selector isn't echoed: the example above
        // reads back as 2, 100, 200.
        put_le(d, words.size(), 4);
        for (uint32_t w : words) put_le(d, w, 4);
        return Reply::ok(std::move(d));
    }
};

RuntimeModel::RuntimeModel(ControllerSim& sim) : state_(std::make_shared<State>()) {
    using Handler = Reply (State::*)(const Request&);
    static constexpr CommandRow<Handler> kCommands[] = {
        {kCmdPlcRunState, &State::run_state},
        {kCmdPlcSetCycle, &State::set_cycle},
        {kCmdPlcGetCycle, &State::get_cycle},
        {kCmdPlcControl, &State::control},
        {kCmdPlcDelete, &State::accept},
        {kCmdPlcForceMode, &State::force_mode_set},
        {kCmdPlcInitForce, &State::init_force},
        {kCmdPlcForceCount, &State::force_count},
        {kCmdPlcSetForce, &State::set_force},
        {kCmdPlcGetForce, &State::get_force},
        {kCmdPlcSetForceInfo, &State::set_force_info},
        {kCmdPlcGetForceInfo, &State::get_force_info},
        {kCmdPlcWatch, &State::watch_reply},
        {kCmdPlcMemPos, &State::watch_reply},
        {kCmdPlcRunMode, &State::run_mode_set},
        {kCmdPlcStep, &State::accept},
        {kCmdPlcIds, &State::ids},
        {kCmdPlcClearBreaks, &State::clear_breaks},
        {kCmdPlcSetBreak, &State::accept},
        {kCmdPlcSetBreakLines, &State::set_break_lines},
        {kCmdPlcGetBreakLines, &State::get_break_lines},
        {kCmdPlcSetReg, &State::set_register},
        {kCmdPlcGetReg, &State::get_register},
        {kCmdPlcFileCrc, &State::file_crc},
        {kCmdPlcDebugState, &State::debug_state},
        {kCmdUserLibLoad, &State::load_library},
        {kCmdUserLibSet, &State::lib_set},
        {kCmdUserLibGet, &State::lib_get},
        {kCmdCpuMem, &State::cpu_mem},
        {kCmdRtcSet, &State::word_write},
        {kCmdRtcGet, &State::word_read},
        {kCmdStartPosSet, &State::word_write},
        {kCmdStartPosGet, &State::word_read},
        {kCmdGcodeSpeedSet, &State::word_write},
        {kCmdGcodeSpeedGet, &State::word_read},
        {kCmdGlueProcessSet, &State::word_write},
        {kCmdGlueProcessGet, &State::word_read},
        {kCmdGlueDropSet, &State::word_write},
        {kCmdGlueDropGet, &State::word_read},
        {kCmdGlueSpeedSet, &State::word_write},
        {kCmdGlueSpeedGet, &State::word_read},
        {kCmdJogSet, &State::word_write},
        {kCmdJogGet, &State::word_read},
    };
    // Fails the build if two rows share an id.
    static_assert(command_ids_unique(kCommands));
    // Shared ownership keeps State valid for the registered handlers after the model object is
    // gone.
    auto s = state_;
    register_commands(sim, kCommands, [s](Handler h, const Request& r) {
        // The one place where handlers get the lock, so a handler may call another directly but
        // must not call the public methods, which would lock the same mutex again.
        std::lock_guard lock(s->mutex);
        return ((*s).*h)(r);
    });
}

uint16_t RuntimeModel::plc_state() const {
    std::lock_guard lock(state_->mutex);
    return state_->plc_state;
}

int32_t RuntimeModel::plc_cycle() const {
    std::lock_guard lock(state_->mutex);
    return state_->cycle;
}

// Returns nullopt for a register never written, which get_register can't show because it answers
// zeros. The bytes come back as they were sent.
std::optional<std::vector<uint8_t>> RuntimeModel::plc_register(uint8_t kind, int32_t index) const {
    std::lock_guard lock(state_->mutex);
    auto it = state_->registers.find({kind, index});
    if (it == state_->registers.end()) return std::nullopt;
    return it->second;
}

// Gives the lines really held, whatever count set_break_count makes the reply announce.
std::vector<uint32_t> RuntimeModel::break_lines() const {
    std::lock_guard lock(state_->mutex);
    return state_->breaks;
}

// Lets a test send a count that disagrees with the lines; nullopt goes back to the real number.
void RuntimeModel::set_break_count(std::optional<uint32_t> announced) {
    std::lock_guard lock(state_->mutex);
    state_->break_count = announced;
}

// Stays in force for all later watch and memory position requests, until another call replaces it.
void RuntimeModel::set_watch_reply(std::vector<uint8_t> bytes) {
    std::lock_guard lock(state_->mutex);
    state_->watch = std::move(bytes);
}

// The bytes alone, without the count word that get_force_info puts in front.
std::vector<uint8_t> RuntimeModel::forced_block() const {
    std::lock_guard lock(state_->mutex);
    return state_->forced_info;
}

std::string RuntimeModel::loaded_library() const {
    std::lock_guard lock(state_->mutex);
    return state_->library;
}

// Takes the read id, not the write id, and selector 0 for stores without one. The selector word is
// not part of the result, and a list never written comes back empty.
std::vector<uint32_t> RuntimeModel::words(uint16_t read_cmd, uint32_t selector) const {
    std::lock_guard lock(state_->mutex);
    auto it = state_->word_stores.find({read_cmd, selector});
    return it == state_->word_stores.end() ? std::vector<uint32_t>{} : it->second;
}

}  // namespace mh::sim
