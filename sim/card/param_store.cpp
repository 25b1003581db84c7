/*
 * Answers the parameter get and set commands from maps guarded by one mutex, and lets tests fill,
 * read and restrict the same data directly. A request passes its length check first, then
 * refusal(), and only then reaches the maps. Values with one index and values with two live in
 * separate maps: the set commands write only the first kind, while a longer get reads the second.
 */
#include "card/param_store.h"
#include "card/reply_bytes.h"

#include "command_table.h"

namespace mh::sim {
namespace {

// Little-endian, and 0 when the four bytes are not all there. The casts come before the shifts so
// that a top byte of 0x80 or more is not shifted into the sign bit of an int.
uint32_t u32_at(std::span<const uint8_t> b, size_t off) {
    if (off + 4 > b.size()) return 0;
    return static_cast<uint32_t>(b[off]) | static_cast<uint32_t>(b[off + 1]) << 8 |
           static_cast<uint32_t>(b[off + 2]) << 16 | static_cast<uint32_t>(b[off + 3]) << 24;
}
// Command ids this model answers.
constexpr uint16_t kCmdSetParam = 0;
constexpr uint16_t kCmdGetParam = 1;
constexpr uint16_t kCmdSetParamEthernet = 2;  // the set of a card attached over Ethernet

// The length word alone tells the request forms apart: the 16-byte get adds a second index at 12,
// and the 20-byte set adds a second value at 16.
constexpr size_t kGetLength = 10;
constexpr size_t kGet2Length = 16;
constexpr size_t kSetLength = 16;
constexpr size_t kSetPairLength = 20;

}  // namespace

void ParamStore::attach(CardFirmwareModel& firmware) {
    using Handler = CardAnswer (ParamStore::*)(std::span<const uint8_t>);
    static constexpr CommandRow<Handler> kCommands[] = {
        {kCmdSetParam, &ParamStore::handle_set},
        {kCmdGetParam, &ParamStore::handle_get},
        {kCmdSetParamEthernet, &ParamStore::handle_set},
    };
    // Two rows with the same command id stop the build here.
    static_assert(command_ids_unique(kCommands));
    register_commands(firmware, kCommands, [this](Handler h, std::span<const uint8_t> r) { return (this->*h)(r); });
}

// Takes no lock, because both handlers call it with mutex_ already held and the mutex is not
// recursive.
int32_t ParamStore::refusal(uint16_t id) const {
    // The order decides which status wins: a forced failure hides the others, and id 154 answers
    // as an unknown id when it is removed or lies above max_id_.
    if (fail_status_ != 0) return fail_status_;
    if (id > max_id_ || removed_.count(id) != 0) return kCardStatusUnknownCommand;
    if (id == kParamHomeModeInt16 && !home_mode_int16_) return home_mode_int16_refusal_;
    return 0;
}

CardAnswer ParamStore::handle_get(std::span<const uint8_t> request) {
    std::lock_guard lock(mutex_);
    const uint16_t length = u16_at(request, 0);
    // Checked before refusal(), so a wrong length gets the bad-request status even while
    // fail_with() is in force.
    if (length != kGetLength && length != kGet2Length) return CardAnswer{kCardStatusBadRequest, {}};
    const uint16_t id = u16_at(request, 6);
    const uint16_t index = u16_at(request, 8);
    if (const int32_t status = refusal(id); status != 0) return CardAnswer{status, {}};
    // Data offset 0 is byte 12 of the reply. The data is 12 bytes long in each form, with unused
    // words left at zero.
    CardAnswer answer{0, std::vector<uint8_t>(12, 0)};
    if (length == kGet2Length) {
        const auto it = values2_.find({id, index, u32_at(request, 12)});
        put_u32(answer.data, 0, it == values2_.end() ? 0 : it->second);
        return answer;
    }
    const auto it = values_.find({id, index});
    const Value v = it == values_.end() ? Value{} : it->second;
    // For stored values 5 and 9, a declared pair answers 5, 5, 9 and another id answers 5, 9, 0.
    if (pairs_.count(id) != 0) {
        put_u32(answer.data, 0, v.first);
        put_u32(answer.data, 4, v.first);
        put_u32(answer.data, 8, v.second);
    } else {
        put_u32(answer.data, 0, v.first);
        put_u32(answer.data, 4, v.second);
    }
    return answer;
}

CardAnswer ParamStore::handle_set(std::span<const uint8_t> request) {
    std::lock_guard lock(mutex_);
    const uint16_t length = u16_at(request, 0);
    if (length != kSetLength && length != kSetPairLength) return CardAnswer{kCardStatusBadRequest, {}};
    const uint16_t id = u16_at(request, 6);
    if (const int32_t status = refusal(id); status != 0) return CardAnswer{status, {}};
    const std::pair<uint16_t, uint16_t> key{id, u16_at(request, 8)};
    // A full store still takes a new value for a key it already holds; only a new key is refused.
    if (values_.size() >= kCardParamRoom && values_.count(key) == 0) return CardAnswer{kCardStatusBadRequest, {}};
    // A 16-byte set also resets the second word to 0, so it wipes the high half of an earlier
    // 64-bit value.
    values_[key] = Value{u32_at(request, 12), length == kSetPairLength ? u32_at(request, 16) : 0};
    ++writes_;
    return CardAnswer{0, {}};
}

// Bypasses refusal(), the room limit and the write count, though a new key added here does take up
// room for later set commands.
void ParamStore::set(uint16_t id, uint16_t index, uint32_t first, uint32_t second) {
    std::lock_guard lock(mutex_);
    values_[{id, index}] = Value{first, second};
}

void ParamStore::set64(uint16_t id, uint16_t index, uint64_t value) {
    set(id, index, static_cast<uint32_t>(value), static_cast<uint32_t>(value >> 32));
}

void ParamStore::set2(uint16_t id, uint16_t first_index, uint32_t second_index, uint32_t value) {
    std::lock_guard lock(mutex_);
    values2_[{id, first_index, second_index}] = value;
}

ParamStore::Value ParamStore::get(uint16_t id, uint16_t index) const {
    std::lock_guard lock(mutex_);
    const auto it = values_.find({id, index});
    return it == values_.end() ? Value{} : it->second;
}

uint32_t ParamStore::get2(uint16_t id, uint16_t first_index, uint32_t second_index) const {
    std::lock_guard lock(mutex_);
    const auto it = values2_.find({id, first_index, second_index});
    return it == values2_.end() ? 0 : it->second;
}

uint64_t ParamStore::get64(uint16_t id, uint16_t index) const {
    // get() does the locking and hands back both halves from one locked read; taking mutex_ here
    // as well would deadlock.
    const Value v = get(id, index);
    return static_cast<uint64_t>(v.second) << 32 | v.first;
}

// Tells a stored zero from a key never written, which get() cannot. Values stored with set2() are
// not seen here.
bool ParamStore::has(uint16_t id, uint16_t index) const {
    std::lock_guard lock(mutex_);
    return values_.count({id, index}) != 0;
}

uint64_t ParamStore::writes() const {
    std::lock_guard lock(mutex_);
    return writes_;
}

// Empties the values and the write count only. Declared pairs, removed ids, the id limit and the
// forced status stay as they are.
void ParamStore::clear() {
    std::lock_guard lock(mutex_);
    values_.clear();
    values2_.clear();
    writes_ = 0;
}

void ParamStore::declare_pair(uint16_t id) {
    std::lock_guard lock(mutex_);
    pairs_.insert(id);
}

void ParamStore::remove_id(uint16_t id) {
    std::lock_guard lock(mutex_);
    removed_.insert(id);
}

// The limit is inclusive: an id equal to max_id is still answered.
void ParamStore::set_max_id(uint16_t max_id) {
    std::lock_guard lock(mutex_);
    max_id_ = max_id;
}

void ParamStore::set_home_mode_int16_refusal(int32_t status) {
    std::lock_guard lock(mutex_);
    home_mode_int16_refusal_ = status;
}
void ParamStore::set_home_mode_int16_supported(bool supported) {
    std::lock_guard lock(mutex_);
    home_mode_int16_ = supported;
}

void ParamStore::fail_with(int32_t status) {
    std::lock_guard lock(mutex_);
    fail_status_ = status;
}

}  // namespace mh::sim
