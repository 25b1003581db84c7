/*
 * Plays the extension's end of the mailbox by watching the simulator's Modbus traffic. A write
 * that starts at the code register is logged and becomes the current command; later reads of that
 * register use up a scripted number of polls, after which the command is carried out, failed or
 * left hanging. Carrying it out changes positions, done flags and coils in the simulator itself,
 * so the host sees the results as ordinary registers. Codes 1 to 20 also leave their arguments
 * behind, per axis, for the read commands. The observer and the test's methods share one state.
 */
#include "controller/extension_model.h"

#include <bit>
#include <map>
#include <mutex>
#include <utility>

#include "command_table.h"

namespace mh::sim {

namespace {

constexpr uint16_t kPresentMark = 0xFEFE;
constexpr uint16_t kErrorFlag = 0x8000;
constexpr uint8_t kReadRegisters = 3;
constexpr uint8_t kWriteRegister = 6;
constexpr uint8_t kWriteRegisters = 16;

// Mailbox command codes this model carries out (any code 1..20 also stores its arguments).
constexpr uint16_t kCodePointMove = 7;
constexpr uint16_t kCodeVelocityMove = 8;
constexpr uint16_t kCodeHomeMove = 9;
constexpr uint16_t kCodeStopAxis = 10;
constexpr uint16_t kCodeStopAll = 11;
constexpr uint16_t kCodeWriteOutput = 15;
constexpr uint16_t kCodeSetPosition = 17;

// Read commands answer with what the set command of the same row stored.
constexpr std::pair<uint16_t, uint16_t> kReadOfSet[] = {
    {100, 1},  {101, 2},  {102, 3},  {103, 4},  {104, 5},  {105, 6},
    {107, 19}, {108, 12}, {109, 13}, {110, 14}, {111, 20}, {112, 18},
};
// Registers a read command fills at most.
constexpr size_t kMaxResultWords = 10;

// The 16-bit wrap makes one comparison enough: with start 5 and address 1 the difference becomes
// 65532, which no realistic quantity exceeds, while start 1, quantity 12 and address 3 give 2,
// which is inside.
bool covers(uint16_t start, uint16_t quantity, uint16_t address) {
    return static_cast<uint16_t>(address - start) < quantity;
}

}  // namespace

struct ExtensionModel::State {
    ControllerSim* sim = nullptr;
    ExtensionMap map;
    uint16_t axes = 0;

    // Held by `observe` for the whole of `finish` and `execute`, so the command handlers must not
    // lock it again; a std::mutex is not recursive.
    mutable std::mutex mutex;
    MailboxOutcome outcome = MailboxOutcome::kComplete;
    uint32_t outcome_polls = 2;
    uint16_t error_code = 5;
    std::vector<ExtCommand> commands;
    size_t polls = 0;
    bool pending = false;
    uint32_t polls_left = 0;
    ExtCommand current;
    std::map<std::pair<uint16_t, uint16_t>, std::vector<uint16_t>> stored;  // (set code, axis) -> arguments

    uint16_t reg(uint16_t address) const { return sim->holding_register(address); }
    void set_reg(uint16_t address, uint16_t value) { sim->set_holding_register(address, value); }

    // The low word goes to the lower address: 1.0f is 0x3F800000, so the registers get 0x0000 and
    // then 0x3F80. `read_f32` and `f32_at` rely on the same order.
    void write_f32(uint16_t address, float v) {
        const auto bits = std::bit_cast<uint32_t>(v);
        set_reg(address, static_cast<uint16_t>(bits));
        set_reg(static_cast<uint16_t>(address + 1), static_cast<uint16_t>(bits >> 16));
    }
    float read_f32(uint16_t address) const {
        return std::bit_cast<float>(static_cast<uint32_t>(reg(address)) |
                                    static_cast<uint32_t>(reg(static_cast<uint16_t>(address + 1))) << 16);
    }
    uint16_t pos_addr(uint16_t axis) const { return static_cast<uint16_t>(map.pos + 2 * axis); }
    uint16_t check_addr(uint16_t axis) const { return static_cast<uint16_t>(map.check + axis); }

    // Reads are handled before they are served, so a result set here is already in the reply to
    // that same read. Writes are handled afterwards, when the registers hold the new words.
    void observe(const ModbusAccess& a) {
        std::lock_guard lock(mutex);
        if (!a.after && a.function == kReadRegisters && covers(a.start, a.quantity, map.cmd)) {
            ++polls;
            if (!pending) return;
            // With two polls scripted, the first two reads still show the code and the third calls
            // `finish` and sees the outcome.
            if (polls_left > 0) {
                --polls_left;
                return;
            }
            finish();
            return;
        }
        // Only a write that begins at the code register is a command; one that starts further in
        // changes registers without being taken.
        if (a.after && (a.function == kWriteRegister || a.function == kWriteRegisters) && a.start == map.cmd) {
            ExtCommand c;
            for (uint16_t i = 0; i < a.quantity; ++i) c.words.push_back(reg(static_cast<uint16_t>(a.start + i)));
            c.code = c.words.empty() ? 0 : c.words[0];
            // The host clearing the mailbox after an error is not a command.
            if (c.code == 0) {
                pending = false;
                return;
            }
            // A command that arrives while another is pending replaces it and restarts the
            // countdown, but both stay in the log.
            commands.push_back(c);
            current = std::move(c);
            pending = true;
            polls_left = outcome_polls;
        }
    }

    // The outcome and error code are looked up here, while the poll count was fixed when the
    // command was taken. A script changed in between therefore alters how a pending command ends,
    // not when.
    void finish() {
        switch (outcome) {
            case MailboxOutcome::kComplete:
                // Results must be in the registers before the code drops to 0, because 0 tells the
                // host that they are ready.
                execute(current);
                set_reg(map.cmd, 0);
                pending = false;
                break;
            case MailboxOutcome::kFail:
                set_reg(map.cmd, static_cast<uint16_t>(kErrorFlag | error_code));
                pending = false;
                break;
            // The command stays pending, so each further poll comes back here, and a later switch
            // to another outcome still ends it.
            case MailboxOutcome::kNever: break;
        }
    }

    // ---- mailbox command handlers (the table in `execute` names their codes) ----

    static uint16_t word(const ExtCommand& c, size_t i) { return i < c.words.size() ? c.words[i] : 0; }
    static float f32_at(const ExtCommand& c, size_t i) {
        return std::bit_cast<float>(static_cast<uint32_t>(word(c, i)) | static_cast<uint32_t>(word(c, i + 1)) << 16);
    }

    // Point-to-point, relative (word 4 is 0) or absolute: done at once.
    void point_move(const ExtCommand& c) {
        const uint16_t axis = word(c, 1);
        const float dist = f32_at(c, 2);
        // From position 10 a distance of 2.5 gives 12.5 when word 4 is 0, else 2.5. A command too
        // short to have word 4 counts as relative, since `word` answers 0 past the end.
        write_f32(pos_addr(axis), word(c, 4) == 0 ? read_f32(pos_addr(axis)) + dist : dist);
        set_reg(check_addr(axis), 1);
    }
    // A velocity move is busy until stopped.
    void velocity_move(const ExtCommand& c) { set_reg(check_addr(word(c, 1)), 0); }
    void home_move(const ExtCommand& c) {
        write_f32(pos_addr(word(c, 1)), 0.0f);
        set_reg(check_addr(word(c, 1)), 1);
    }
    void stop_axis(const ExtCommand& c) { set_reg(check_addr(word(c, 1)), 1); }
    void stop_all(const ExtCommand&) {
        for (uint16_t a = 0; a < axes; ++a) set_reg(check_addr(a), 1);
    }
    void write_output(const ExtCommand& c) {
        sim->set_coil(static_cast<uint16_t>(map.io_out + word(c, 1)), word(c, 2) != 0);
    }
    void set_position(const ExtCommand& c) { write_f32(pos_addr(word(c, 1)), f32_at(c, 2)); }

    void execute(const ExtCommand& c) {
        static constexpr CommandRow<void (State::*)(const ExtCommand&)> kCommands[] = {
            {kCodePointMove, &State::point_move},     {kCodeVelocityMove, &State::velocity_move},
            {kCodeHomeMove, &State::home_move},       {kCodeStopAxis, &State::stop_axis},
            {kCodeStopAll, &State::stop_all},         {kCodeWriteOutput, &State::write_output},
            {kCodeSetPosition, &State::set_position},
        };
        static_assert(command_ids_unique(kCommands));
        for (const auto& row : kCommands)
            if (row.id == c.code) (this->*row.handler)(c);
        const uint16_t axis = word(c, 1);
        // Storing takes at least one argument after code and axis; without any, the values of an
        // earlier command stay.
        if (c.code >= 1 && c.code <= 20 && c.words.size() > 2)
            stored[{c.code, axis}] = std::vector<uint16_t>(c.words.begin() + 2, c.words.end());
        // After code 1 for axis 2 with arguments 7 and 8, code 100 for axis 2 puts 7 and 8 at cmd
        // + 2 and cmd + 3. The other result registers are zeroed, so nothing from the request or
        // an earlier answer remains there.
        for (const auto& [read, set] : kReadOfSet) {
            if (read != c.code) continue;
            std::vector<uint16_t> result(kMaxResultWords, 0);
            if (auto it = stored.find({set, axis}); it != stored.end())
                for (size_t i = 0; i < it->second.size() && i < kMaxResultWords; ++i) result[i] = it->second[i];
            for (size_t i = 0; i < kMaxResultWords; ++i) set_reg(static_cast<uint16_t>(map.cmd + 2 + i), result[i]);
        }
    }
};

ExtensionModel::ExtensionModel(ControllerSim& sim, ExtensionMap map, uint16_t axes)
    : state_(std::make_shared<State>()) {
    state_->sim = &sim;
    state_->map = map;
    state_->axes = axes;
    // Axes start out done, so a host waiting for standstill before its first move does not hang.
    for (uint16_t a = 0; a < axes; ++a) sim.set_holding_register(state_->check_addr(a), 1);
    set_present(true);
    // The lambda's own shared pointer keeps the state alive even if the model object is destroyed
    // before the simulator.
    auto s = state_;
    // The observer lives inside `sim`, so the simulator outlives every call of it.
    sim.on_modbus([s](const ModbusAccess& a) { s->observe(a); });
}

void ExtensionModel::set_present(bool present) {
    state_->sim->set_holding_register(state_->map.state, present ? kPresentMark : 0);
}

void ExtensionModel::set_outcome(MailboxOutcome outcome, uint32_t polls, uint16_t error_code) {
    std::lock_guard lock(state_->mutex);
    state_->outcome = outcome;
    state_->outcome_polls = polls;
    // Bit 15 is cut off because `finish` adds it itself: 5 is reported as 0x8005.
    state_->error_code = static_cast<uint16_t>(error_code & 0x7FFF);
}

std::vector<ExtCommand> ExtensionModel::commands() const {
    std::lock_guard lock(state_->mutex);
    return state_->commands;
}

void ExtensionModel::clear_commands() {
    std::lock_guard lock(state_->mutex);
    state_->commands.clear();
}

size_t ExtensionModel::polls() const {
    std::lock_guard lock(state_->mutex);
    return state_->polls;
}

double ExtensionModel::position(uint16_t axis) const {
    std::lock_guard lock(state_->mutex);
    return state_->read_f32(state_->pos_addr(axis));
}

// The value is rounded to f32, so 0.1 does not read back as exactly the same double. The done flag
// is left alone.
void ExtensionModel::set_position(uint16_t axis, double pos) {
    std::lock_guard lock(state_->mutex);
    state_->write_f32(state_->pos_addr(axis), static_cast<float>(pos));
}

void ExtensionModel::set_done(uint16_t axis, bool done) {
    std::lock_guard lock(state_->mutex);
    state_->set_reg(state_->check_addr(axis), done ? 1 : 0);
}

void ExtensionModel::set_axis_status(uint16_t axis, uint32_t status) {
    std::lock_guard lock(state_->mutex);
    const auto address = static_cast<uint16_t>(state_->map.axis_status + 2 * axis);
    state_->set_reg(address, static_cast<uint16_t>(status));
    state_->set_reg(static_cast<uint16_t>(address + 1), static_cast<uint16_t>(status >> 16));
}

}  // namespace mh::sim
