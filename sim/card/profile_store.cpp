/*
 * Keeps the speed profiles, setting pairs and limits a host writes to the simulated card, and
 * answers them back. `attach` registers a table of commands, each row naming a role and a storage
 * kind, and then the raw setting pairs in a loop. A set handler checks the request length, decodes
 * it and stores the result under the set command's id and an axis or key; the matching get handler
 * looks up that same id through the public accessors. One mutex guards the four maps, and the
 * accessors lock it themselves and return copies, so tests can read the store while commands
 * arrive.
 */
#include "card/profile_store.h"

#include <cstring>

#include "card/reply_bytes.h"
#include "command_table.h"

namespace mh::sim {
namespace {

// Command ids this model answers.
constexpr uint16_t kCmdSetTimes = 390;
constexpr uint16_t kCmdGetTimes = 391;
constexpr uint16_t kCmdSetRates = 392;
constexpr uint16_t kCmdGetRates = 393;
constexpr uint16_t kCmdSetNew = 700;
constexpr uint16_t kCmdGetNew = 701;
constexpr uint16_t kCmdSetListTimes = 394;
constexpr uint16_t kCmdGetListTimes = 395;
constexpr uint16_t kCmdSetListRates = 396;
constexpr uint16_t kCmdGetListRates = 397;
constexpr uint16_t kCmdSetLimitUnit = 800;
constexpr uint16_t kCmdGetLimitUnit = 801;
constexpr uint16_t kCmdSetVectorLimitUnit = 802;
constexpr uint16_t kCmdGetVectorLimitUnit = 803;
constexpr uint16_t kCmdSetSoftlimitModel = 477;
constexpr uint16_t kCmdGetSoftlimitModel = 478;
constexpr uint16_t kCmdSetSoftlimit = 479;
constexpr uint16_t kCmdGetSoftlimit = 480;

// Set and get ids of the setting pairs.
constexpr std::pair<uint16_t, uint16_t> kPairs[] = {
    {665, 666},                                      // whole axis profile
    {680, 681},                                      // whole vector profile
    {819, 820},                                      // backlash in units
    {697, 694},                                      // peak configuration
    {947, 948}, {949, 950}, {951, 952}, {953, 954},  // jerk-ratio profiles
};

// Selects the handler in `attach`. `kGetNarrow` forces an f32 reply, while `kGetStoreWidth`
// follows `wide_` and is served by the default branch of the switch.
enum class Role : uint8_t {
    kSetRecord,
    kGetNarrow,
    kGetStoreWidth,
    kSetPair,
    kGetPair,
    kSetLimit,
    kGetLimit,
    kSetSoftlimit,
    kGetSoftlimit
};
// Getter rows carry the setter's id as well: 391 has kind 390, so it reads what 390 stored.
struct Row {
    Role role;
    uint16_t kind;  // the set command the row's data belongs to
};

}  // namespace

void ProfileStore::attach(CardFirmwareModel& firmware) {
    static constexpr CommandRow<Row> kCommands[] = {
        {kCmdSetTimes, {Role::kSetRecord, kCmdSetTimes}},
        {kCmdGetTimes, {Role::kGetStoreWidth, kCmdSetTimes}},
        {kCmdSetRates, {Role::kSetRecord, kCmdSetRates}},
        {kCmdGetRates, {Role::kGetStoreWidth, kCmdSetRates}},
        {kCmdSetNew, {Role::kSetRecord, kCmdSetNew}},
        {kCmdGetNew, {Role::kGetNarrow, kCmdSetNew}},
        // A coordinate system's list profile has the layout of an axis record.
        {kCmdSetListTimes, {Role::kSetRecord, kCmdSetListTimes}},
        {kCmdGetListTimes, {Role::kGetStoreWidth, kCmdSetListTimes}},
        {kCmdSetListRates, {Role::kSetRecord, kCmdSetListRates}},
        {kCmdGetListRates, {Role::kGetStoreWidth, kCmdSetListRates}},
        {kCmdSetLimitUnit, {Role::kSetLimit, kCmdSetLimitUnit}},
        {kCmdGetLimitUnit, {Role::kGetLimit, kCmdSetLimitUnit}},
        {kCmdSetVectorLimitUnit, {Role::kSetLimit, kCmdSetVectorLimitUnit}},
        {kCmdGetVectorLimitUnit, {Role::kGetLimit, kCmdSetVectorLimitUnit}},
        // Both soft-limit pairs address one store per axis.
        {kCmdSetSoftlimitModel, {Role::kSetSoftlimit, kCmdSetSoftlimit}},
        {kCmdGetSoftlimitModel, {Role::kGetSoftlimit, kCmdSetSoftlimit}},
        {kCmdSetSoftlimit, {Role::kSetSoftlimit, kCmdSetSoftlimit}},
        {kCmdGetSoftlimit, {Role::kGetSoftlimit, kCmdSetSoftlimit}},
    };
    // Looks at this table alone; the ids of `kPairs` are registered separately below and are not
    // part of the check.
    static_assert(command_ids_unique(kCommands));
    // The callbacks capture `this`, so the store must outlive any dispatch by the firmware model.
    register_commands(firmware, kCommands, [this](Row row, std::span<const uint8_t> r) {
        switch (row.role) {
            case Role::kSetRecord: return set_record(row.kind, r);
            case Role::kGetNarrow: return get_record(row.kind, false, r);
            case Role::kSetLimit: return set_limit(row.kind, r);
            case Role::kGetLimit: return get_limit(row.kind, r);
            case Role::kSetSoftlimit: return set_softlimit(r);
            case Role::kGetSoftlimit: return get_softlimit(r);
            default: return get_record(row.kind, wide_, r);
        }
    });
    // Both lambdas keep the set id by value as `kind`. Command 666 therefore looks under 665, the
    // key its setter used.
    for (const auto& [set, get] : kPairs) {
        firmware.on_command(set, [this, kind = set](std::span<const uint8_t> r) { return set_pair(kind, r); });
        firmware.on_command(get, [this, kind = set](std::span<const uint8_t> r) { return get_pair(kind, r); });
    }
}

// Locks `mutex_`, which is not recursive, so it must not be called with the lock held. An axis
// with no record yields five zeros, and the lookup does not insert an entry.
std::array<double, 5> ProfileStore::record(uint16_t set_command, uint8_t axis) const {
    std::lock_guard lock(mutex_);
    const auto it = records_.find({set_command, axis});
    return it == records_.end() ? std::array<double, 5>{} : it->second;
}

// An empty result means the key was not set, or was set by a request that had no bytes after its
// key.
std::vector<uint8_t> ProfileStore::pair_bytes(uint16_t set_command, uint16_t key) const {
    std::lock_guard lock(mutex_);
    const auto it = pairs_.find({set_command, key});
    return it == pairs_.end() ? std::vector<uint8_t>{} : it->second;
}

CardAnswer ProfileStore::set_record(uint16_t kind, std::span<const uint8_t> request) {
    // The 0x7339 platform's record is always narrow; the others in the card's width.
    const bool wide = kind != kCmdSetNew && wide_;
    // Five values start at offset 12: 12 + 5 * 8 = 52 bytes wide, 12 + 5 * 4 = 32 narrow. Longer
    // requests are accepted and the rest is ignored.
    const size_t need = wide ? 52 : 32;
    if (request.size() < need) return CardAnswer{kCardStatusBadRequest, {}};
    // The request has a 32-bit axis but the map key is one byte, so 256 lands on axis 0. The
    // getter takes its axis from a single byte and reaches the same keys.
    const auto axis = static_cast<uint8_t>(load_at<int32_t>(request, 8));
    std::array<double, 5> v{};
    for (size_t i = 0; i < v.size(); ++i)
        v[i] = wide ? load_at<double>(request, 12 + 8 * i) : static_cast<double>(load_at<float>(request, 12 + 4 * i));
    // Decoding is finished before the lock is taken, so a rejected request touches neither the
    // lock nor the map.
    std::lock_guard lock(mutex_);
    records_[{kind, axis}] = v;
    return CardAnswer{0, {}};
}

CardAnswer ProfileStore::get_record(uint16_t kind, bool wide, std::span<const uint8_t> request) {
    if (request.size() < 7) return CardAnswer{kCardStatusBadRequest, {}};
    // `record` locks and copies, so the reply is built from one consistent set of five values
    // without holding the mutex.
    const std::array<double, 5> v = record(kind, request[6]);
    std::vector<uint8_t> data;
    // The count is of 32-bit words: five f32, or five f64 of two words each.
    append<uint32_t>(data, wide ? 10 : 5);
    for (double x : v) {
        if (wide) {
            append(data, x);
        } else {
            // Loses nothing: a narrow reply is given just for kinds whose setter read f32 values,
            // and widening those to double was exact.
            append(data, static_cast<float>(x));
        }
    }
    return CardAnswer{0, data};
}

CardAnswer ProfileStore::set_pair(uint16_t kind, std::span<const uint8_t> request) {
    // Offsets 6 and 7 hold the key, so eight bytes is the least; exactly eight stores an empty
    // field block.
    if (request.size() < 8) return CardAnswer{kCardStatusBadRequest, {}};
    std::lock_guard lock(mutex_);
    // The fields are kept as raw bytes without interpretation. `assign` replaces the earlier
    // contents and length, so a shorter set leaves no tail of the previous one.
    pairs_[{kind, load_at<uint16_t>(request, 6)}].assign(request.begin() + 8, request.end());
    return CardAnswer{0, {}};
}

CardAnswer ProfileStore::get_pair(uint16_t kind, std::span<const uint8_t> request) {
    if (request.size() < 8) return CardAnswer{kCardStatusBadRequest, {}};
    // `pair_bytes` takes the lock itself. An empty result goes on to the zero fill below, so a
    // pair stored without fields reads like one that was not set.
    std::vector<uint8_t> data = pair_bytes(kind, load_at<uint16_t>(request, 6));
    // A key never set answers zeros of the longest pair.
    if (data.empty()) data.assign(56, 0);
    return CardAnswer{0, data};
}

// Same contract as `record`: it locks, copies, and gives zeros for a missing key.
std::array<double, 3> ProfileStore::limit(uint16_t set_command, uint8_t key) const {
    std::lock_guard lock(mutex_);
    const auto it = limits_.find({set_command, key});
    return it == limits_.end() ? std::array<double, 3>{} : it->second;
}

CardAnswer ProfileStore::set_limit(uint16_t kind, std::span<const uint8_t> request) {
    // u32 number at 8, three f64 from 12.
    if (request.size() < 36) return CardAnswer{kCardStatusBadRequest, {}};
    // Cut to one byte to match the getter's one-byte key, so 259 is stored as key 3.
    const auto key = static_cast<uint8_t>(load_at<uint32_t>(request, 8));
    std::lock_guard lock(mutex_);
    // Three f64 at 12, 20 and 28 end at byte 36, the minimum length checked above.
    limits_[{kind, key}] = {load_at<double>(request, 12), load_at<double>(request, 20), load_at<double>(request, 28)};
    return CardAnswer{0, {}};
}

CardAnswer ProfileStore::get_limit(uint16_t kind, std::span<const uint8_t> request) {
    // The number as a byte at 6; a word count (6) at 12 and the three f64 from 16.
    if (request.size() < 7) return CardAnswer{kCardStatusBadRequest, {}};
    std::vector<uint8_t> data;
    // Counted in 32-bit words: three f64 are six words, and the data is 4 + 24 = 28 bytes.
    append<uint32_t>(data, 6);
    for (double x : limit(kind, request[6])) append(data, x);
    return CardAnswer{0, data};
}

ProfileStore::SoftLimit ProfileStore::softlimit(uint8_t axis) const {
    std::lock_guard lock(mutex_);
    const auto it = softlimits_.find(axis);
    return it == softlimits_.end() ? SoftLimit{} : it->second;
}

CardAnswer ProfileStore::set_softlimit(std::span<const uint8_t> request) {
    // u8 axis, enable, source and action at 6..9, f64 negative and positive limits at 12 and 20.
    if (request.size() < 28) return CardAnswer{kCardStatusBadRequest, {}};
    std::lock_guard lock(mutex_);
    // Commands 477 and 479 both end here, so the later one overwrites all five fields of the axis.
    // Bytes 10 and 11 are not read.
    softlimits_[request[6]] = {request[7], request[8], request[9], load_at<double>(request, 12),
                               load_at<double>(request, 20)};
    return CardAnswer{0, {}};
}

CardAnswer ProfileStore::get_softlimit(std::span<const uint8_t> request) {
    // Reply byte 12 unused, the three switches at 13..15, the limits at 16 and 24.
    if (request.size() < 7) return CardAnswer{kCardStatusBadRequest, {}};
    const SoftLimit v = softlimit(request[6]);
    // The leading 0 is reply byte 12. With enable 1, source 0 and action 2 the block is 0, 1, 0,
    // 2; these four bytes put the first f64 at 16.
    std::vector<uint8_t> data = {0, v.enable, v.source, v.action};
    append(data, v.negative);
    append(data, v.positive);
    return CardAnswer{0, data};
}

}  // namespace mh::sim
