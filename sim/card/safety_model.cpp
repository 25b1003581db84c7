/*
 * Answers the protection, supervision and zone commands of a simulated card from bytes kept in
 * memory. The callback that attach registers takes the mutex and then calls the handler for the
 * command, so handlers use the shared maps without locking, while the public methods that tests
 * call lock for themselves. Two tables describe how the bytes of a set request land in its get
 * reply, which lets most commands share two handler pairs. Records of both tables, the unit
 * protection and the abnormal-state clears all live in records_, under a command id and a key.
 * Reply offsets in the tables count from the start of the whole reply, while a handler builds only
 * the data from byte 12 on.
 */
#include "card/safety_model.h"

#include <algorithm>

#include "card/reply_bytes.h"
#include "command_table.h"

namespace mh::sim {
namespace {

constexpr uint16_t kCmdSetIoLimit = 211;
constexpr uint16_t kCmdGetIoLimit = 212;
constexpr uint16_t kCmdSetZoneLimit = 238;
constexpr uint16_t kCmdGetZoneLimit = 239;
constexpr uint16_t kCmdSetInterlock = 240;
constexpr uint16_t kCmdGetInterlock = 241;
constexpr uint16_t kCmdSetGrantProtect = 242;
constexpr uint16_t kCmdGetGrantProtect = 243;
constexpr uint16_t kCmdSetCameraBlow = 251;
constexpr uint16_t kCmdGetCameraBlow = 252;
constexpr uint16_t kCmdSetGrantProtectUnit = 453;
constexpr uint16_t kCmdGetGrantProtectUnit = 454;
constexpr uint16_t kCmdSetLscIndex = 187;
constexpr uint16_t kCmdGetLscIndex = 188;

constexpr size_t kLengthAt = 0;
constexpr size_t kCommandAt = 2;
// Serves both as the first field byte of many requests and as the reply byte where the data
// begins, so a reply offset minus this is an index into the data.
constexpr size_t kFieldsAt = 12;

constexpr uint16_t kCmdSetWatchdog = 438;
constexpr uint16_t kCmdGetWatchdog = 439;
constexpr uint16_t kCmdSetIoCheck = 440;
constexpr uint16_t kCmdGetIoCheck = 441;
constexpr uint16_t kCmdSetOutportValue = 974;
constexpr uint16_t kCmdGetOutportValue = 975;
constexpr uint16_t kCmdSetOutportMask = 976;
constexpr uint16_t kCmdGetOutportMask = 977;
constexpr uint16_t kCmdSetEmgLock = 676;
constexpr uint16_t kCmdGetEmgLock = 677;
constexpr uint16_t kCmdEmgUnlock = 678;
constexpr uint16_t kCmdEmgLockStatus = 679;
constexpr uint16_t kCmdTripStatus = 554;

// Says where a record's key sits. The set and the get request carry it at the same offset, so
// key_of serves both; kNone means a single record under key 0.
enum class Key : uint8_t { kNone, kByteAt12, kI32At8 };

// A set command's fields [from, from + size) are answered by its get command from reply byte
// reply_at.
struct RecordKind {
    uint16_t set;
    uint16_t get;
    Key key;
    uint16_t from;
    uint16_t size;
    // Must not be below kFieldsAt, because get_record subtracts that from it without a check.
    uint16_t reply_at;
};
// For 211 and 242 the kept range starts at the key byte, so the axis is part of the stored bytes.
// For 974 and 976 the port at 8 lies before the range and survives only in the key.
constexpr RecordKind kRecords[] = {
    {kCmdSetIoLimit, kCmdGetIoLimit, Key::kByteAt12, 12, 8, 12},
    {kCmdSetZoneLimit, kCmdGetZoneLimit, Key::kNone, 12, 28, 12},
    {kCmdSetInterlock, kCmdGetInterlock, Key::kNone, 12, 16, 12},
    {kCmdSetGrantProtect, kCmdGetGrantProtect, Key::kByteAt12, 12, 12, 12},
    {kCmdSetCameraBlow, kCmdGetCameraBlow, Key::kNone, 12, 24, 12},
    {kCmdSetWatchdog, kCmdGetWatchdog, Key::kNone, 8, 12, 12},
    {kCmdSetIoCheck, kCmdGetIoCheck, Key::kNone, 6, 12, 12},
    {kCmdSetOutportValue, kCmdGetOutportValue, Key::kI32At8, 12, 4, 16},
    {kCmdSetOutportMask, kCmdGetOutportMask, Key::kI32At8, 12, 4, 16},
    {kCmdSetEmgLock, kCmdGetEmgLock, Key::kNone, 6, 14, 12},
};

// Matches either id of a pair, so that the set and the get handler reach the same row. Null when
// the command is in no row.
const RecordKind* kind_of(uint16_t command) {
    for (const RecordKind& k : kRecords)
        if (k.set == command || k.get == command) return &k;
    return nullptr;
}

// The key of a record request: its axis byte or port, or 0.
std::pair<uint16_t, int32_t> key_of(const RecordKind& k, std::span<const uint8_t> r) {
    // The first half is the set command's id even when the request is a get, which is how a get
    // finds what its set stored: 212 for axis 3 looks up {211, 3}.
    switch (k.key) {
        case Key::kByteAt12: return {k.set, load_at<uint8_t>(r, kFieldsAt)};
        case Key::kI32At8: return {k.set, load_at<int32_t>(r, 8)};
        case Key::kNone: break;
    }
    return {k.set, 0};
}

// Takes the smaller of the length the request states and the bytes that arrived, so a range cut by
// it stays inside the span. A request that states 40 but holds 32 bytes counts as 32, and one too
// short for a length word counts as 0.
size_t request_length(std::span<const uint8_t> r) {
    return std::min<size_t>(load_at<uint16_t>(r, kLengthAt), r.size());
}

// Zone and conflict records whose read layout is not one shifted block: the set request is kept
// whole (per coordinate system where the word at 6 names one) and the get command answers the
// listed pieces of it. A piece of width 1 taken from a word copies its low byte.
constexpr uint16_t kCmdSetArcZone = 280;
constexpr uint16_t kCmdGetArcZone = 281;
constexpr uint16_t kCmdSetArcZoneUnit = 282;
constexpr uint16_t kCmdGetArcZoneUnit = 283;
constexpr uint16_t kCmdSetConflict = 486;
constexpr uint16_t kCmdGetConflict = 487;
constexpr uint16_t kCmdSetCollisionZone = 602;
constexpr uint16_t kCmdGetCollisionZone = 603;
constexpr uint16_t kCmdSetConflictEx = 984;
constexpr uint16_t kCmdGetConflictEx = 985;
constexpr uint16_t kCmdSetConflictEnableEx = 986;
constexpr uint16_t kCmdGetConflictEnableEx = 987;
constexpr uint16_t kCmdSetErrBand = 598;
constexpr uint16_t kCmdGetErrBand = 599;
constexpr uint16_t kCmdSetErrBandUnit = 622;
constexpr uint16_t kCmdGetErrBandUnit = 623;
constexpr uint16_t kCmdSetCountAction = 263;
constexpr uint16_t kCmdGetCountAction = 264;

// One run of bytes copied from the kept request to the reply. The source offset counts from the
// start of the request and the target from the start of the whole reply, so the index into the
// data is to - 12.
struct Piece {
    uint16_t from;
    uint16_t to;
    uint16_t size;
};
struct PieceRecord {
    uint16_t set;
    uint16_t get;
    bool keyed;  // by the word at 6 of both requests
    // One past the last reply byte, which sizes the data: 36 gives 24 bytes. The to + size of each
    // piece must not exceed it, because get_pieces checks only the end of the kept request.
    uint16_t reply_end;
    Piece pieces[6];  // unused ones have size 0
};
// Reply bytes that no piece covers stay zero, such as 17 to 19 for 486, whose first piece fills 12
// to 16 and whose second starts at 20. For 984 the words at 8, 10, 12, 14 and 16 become the bytes
// 12 to 16.
const PieceRecord kPieceRecords[] = {
    {kCmdSetArcZone, kCmdGetArcZone, false, 36, {{8, 12, 24}}},
    {kCmdSetArcZoneUnit, kCmdGetArcZoneUnit, false, 52, {{8, 12, 40}}},
    {kCmdSetConflict, kCmdGetConflict, false, 36, {{6, 12, 5}, {12, 20, 16}}},
    {kCmdSetCollisionZone, kCmdGetCollisionZone, false, 508, {{6, 12, 14}, {20, 28, 480}}},
    {kCmdSetConflictEx,
     kCmdGetConflictEx,
     true,
     36,
     {{8, 12, 1}, {10, 13, 1}, {12, 14, 1}, {14, 15, 1}, {16, 16, 1}, {20, 20, 16}}},
    {kCmdSetConflictEnableEx, kCmdGetConflictEnableEx, true, 14, {{8, 12, 2}}},
    {kCmdSetErrBand, kCmdGetErrBand, true, 22, {{8, 12, 8}, {16, 20, 2}}},
    {kCmdSetErrBandUnit, kCmdGetErrBandUnit, true, 22, {{8, 12, 8}, {16, 20, 2}}},
    {kCmdSetCountAction, kCmdGetCountAction, false, 14, {{6, 12, 2}}},
};

// The pulse / encoder count check (258 in pulses, 259 in units: u16 axis at 12) answers the axis
// at 12, the flag at 14 and the two counts from 16; the clears of an abnormal axis (627) and
// coordinate system (628) keep their request by the word at 6.
constexpr uint16_t kCmdCountCheck = 258;
constexpr uint16_t kCmdCountCheckUnit = 259;
constexpr uint16_t kCmdClearAxisAbnormal = 627;
constexpr uint16_t kCmdClearCrdAbnormal = 628;

// The same search as kind_of over the other table. No id appears in both tables, so their entries
// in records_ cannot collide.
const PieceRecord* piece_record_of(uint16_t command) {
    for (const PieceRecord& k : kPieceRecords)
        if (k.set == command || k.get == command) return &k;
    return nullptr;
}

}  // namespace

// The callback holds a bare pointer to this model, so the model has to live as long as the
// firmware can call it.
void SafetyModel::attach(CardFirmwareModel& firmware) {
    // A row's handler must belong to the table that lists its id: the record handlers search
    // kRecords and the piece handlers kPieceRecords. An id paired with the wrong ones is answered
    // with status 2.
    static constexpr CommandRow<Handler> kCommands[] = {
        {kCmdSetIoLimit, &SafetyModel::set_record},
        {kCmdGetIoLimit, &SafetyModel::get_record},
        {kCmdSetZoneLimit, &SafetyModel::set_record},
        {kCmdGetZoneLimit, &SafetyModel::get_record},
        {kCmdSetInterlock, &SafetyModel::set_record},
        {kCmdGetInterlock, &SafetyModel::get_record},
        {kCmdSetGrantProtect, &SafetyModel::set_record},
        {kCmdGetGrantProtect, &SafetyModel::get_record},
        {kCmdSetCameraBlow, &SafetyModel::set_record},
        {kCmdGetCameraBlow, &SafetyModel::get_record},
        {kCmdSetGrantProtectUnit, &SafetyModel::set_unit_protect},
        {kCmdGetGrantProtectUnit, &SafetyModel::get_unit_protect},
        {kCmdSetLscIndex, &SafetyModel::set_lsc},
        {kCmdGetLscIndex, &SafetyModel::get_lsc},
        {kCmdSetWatchdog, &SafetyModel::set_record},
        {kCmdGetWatchdog, &SafetyModel::get_record},
        {kCmdSetIoCheck, &SafetyModel::set_record},
        {kCmdGetIoCheck, &SafetyModel::get_record},
        {kCmdSetOutportValue, &SafetyModel::set_record},
        {kCmdGetOutportValue, &SafetyModel::get_record},
        {kCmdSetOutportMask, &SafetyModel::set_record},
        {kCmdGetOutportMask, &SafetyModel::get_record},
        {kCmdSetEmgLock, &SafetyModel::set_record},
        {kCmdGetEmgLock, &SafetyModel::get_record},
        {kCmdEmgUnlock, &SafetyModel::emg_unlock},
        {kCmdEmgLockStatus, &SafetyModel::emg_lock_status},
        {kCmdTripStatus, &SafetyModel::trip_status},
        {kCmdSetArcZone, &SafetyModel::set_pieces},
        {kCmdGetArcZone, &SafetyModel::get_pieces},
        {kCmdSetArcZoneUnit, &SafetyModel::set_pieces},
        {kCmdGetArcZoneUnit, &SafetyModel::get_pieces},
        {kCmdSetConflict, &SafetyModel::set_pieces},
        {kCmdGetConflict, &SafetyModel::get_pieces},
        {kCmdSetCollisionZone, &SafetyModel::set_pieces},
        {kCmdGetCollisionZone, &SafetyModel::get_pieces},
        {kCmdSetConflictEx, &SafetyModel::set_pieces},
        {kCmdGetConflictEx, &SafetyModel::get_pieces},
        {kCmdSetConflictEnableEx, &SafetyModel::set_pieces},
        {kCmdGetConflictEnableEx, &SafetyModel::get_pieces},
        {kCmdSetErrBand, &SafetyModel::set_pieces},
        {kCmdGetErrBand, &SafetyModel::get_pieces},
        {kCmdSetErrBandUnit, &SafetyModel::set_pieces},
        {kCmdGetErrBandUnit, &SafetyModel::get_pieces},
        {kCmdSetCountAction, &SafetyModel::set_pieces},
        {kCmdGetCountAction, &SafetyModel::get_pieces},
        {kCmdCountCheck, &SafetyModel::count_check},
        {kCmdCountCheckUnit, &SafetyModel::count_check},
        {kCmdClearAxisAbnormal, &SafetyModel::clear_abnormal},
        {kCmdClearCrdAbnormal, &SafetyModel::clear_abnormal},
    };
    static_assert(command_ids_unique(kCommands));
    register_commands(firmware, kCommands, [this](Handler h, std::span<const uint8_t> r) {
        // Covers the whole handler. std::mutex is not recursive, so a handler must not call a
        // public method that locks, such as record().
        std::lock_guard lock(mutex_);
        return (this->*h)(r);
    });
}

// Returns a copy made under the lock. Its content depends on the command: the field range for a
// kRecords entry, the whole request for a kPieceRecords entry or a clear, and the 20 reply-ordered
// bytes for 453.
std::vector<uint8_t> SafetyModel::record(uint16_t set_command, int32_t key) const {
    std::lock_guard lock(mutex_);
    const auto it = records_.find({set_command, key});
    return it == records_.end() ? std::vector<uint8_t>{} : it->second;
}

// Zero means either that the index was never set or that it was set to zero.
int32_t SafetyModel::lsc_index_value(uint8_t axis, uint8_t index) const {
    std::lock_guard lock(mutex_);
    const auto it = lsc_.find({axis, index});
    return it == lsc_.end() ? 0 : it->second;
}

CardAnswer SafetyModel::set_record(std::span<const uint8_t> r) {
    const RecordKind* k = kind_of(load_at<uint16_t>(r, kCommandAt));
    // The request must reach the end of the field range, which keeps the iterators below inside
    // it. For 238 that is 12 + 28 = 40 bytes, and a 40-byte request whose length word states 36 is
    // refused too. A refusal leaves the earlier record in place.
    if (k == nullptr || request_length(r) < static_cast<size_t>(k->from + k->size)) return CardAnswer{2, {}};
    const auto first = r.begin() + k->from;
    records_[key_of(*k, r)].assign(first, first + k->size);
    return CardAnswer{0, {}};
}

CardAnswer SafetyModel::get_record(std::span<const uint8_t> r) {
    const RecordKind* k = kind_of(load_at<uint16_t>(r, kCommandAt));
    if (k == nullptr) return CardAnswer{2, {}};
    // Position of the fields within the data. For 975 it is 16 - 12 = 4, which gives 8 bytes with
    // the value in the last four; rows with reply_at 12 give 0.
    const size_t at = k->reply_at - kFieldsAt;
    std::vector<uint8_t> data(at + k->size, 0);
    // Uses find so that a query does not create an entry, and record() stays empty for a record
    // never set.
    const auto it = records_.find(key_of(*k, r));
    if (it != records_.end())
        std::copy(it->second.begin(), it->second.end(), data.begin() + static_cast<std::ptrdiff_t>(at));
    // Matters for a record never set, whose reply would otherwise name axis 0. In a stored record
    // this byte already equals the axis.
    if (k->key == Key::kByteAt12) data[0] = load_at<uint8_t>(r, kFieldsAt);
    return CardAnswer{0, data};
}

// Stores the data in the order of the get reply, so that get_unit_protect can return it as it is.
// Fields beyond the end of a short request are stored as zero.
CardAnswer SafetyModel::set_unit_protect(std::span<const uint8_t> r) {
    std::vector<uint8_t> data;
    append<uint8_t>(data, load_at<uint8_t>(r, 6));
    append<uint8_t>(data, load_at<uint8_t>(r, 7));
    // Two filler bytes put the first double at data byte 4, which is reply byte 16.
    append<uint16_t>(data, 0);
    append<double>(data, load_at<double>(r, 8));
    append<double>(data, load_at<double>(r, 16));
    records_[{kCmdSetGrantProtectUnit, load_at<uint8_t>(r, 6)}] = data;
    return CardAnswer{0, {}};
}

CardAnswer SafetyModel::get_unit_protect(std::span<const uint8_t> r) {
    const uint8_t axis = load_at<uint8_t>(r, 6);
    // The size set_unit_protect builds (1 + 1 + 2 + 8 + 8), so the reply has the same length
    // whether or not the axis was set.
    std::vector<uint8_t> data(20, 0);
    const auto it = records_.find({kCmdSetGrantProtectUnit, axis});
    if (it != records_.end()) data = it->second;
    data[0] = axis;
    return CardAnswer{0, data};
}

void SafetyModel::set_trip_status(uint8_t status) {
    std::lock_guard lock(mutex_);
    trip_status_ = status;
}

// Changes both words under one lock, so a 679 answered meanwhile cannot pair a new status with an
// old type.
void SafetyModel::set_emg_lock_status(uint16_t status, uint16_t type) {
    std::lock_guard lock(mutex_);
    lock_status_ = status;
    lock_type_ = type;
}

CardAnswer SafetyModel::trip_status(std::span<const uint8_t>) { return CardAnswer{0, {trip_status_}}; }

// Clears the status alone: the next 679 answers 0 with the type last set, and the record kept by
// 676 is untouched.
CardAnswer SafetyModel::emg_unlock(std::span<const uint8_t>) {
    lock_status_ = 0;
    return CardAnswer{0, {}};
}

// Both words come from set_emg_lock_status, and emg_unlock zeroes the first; storing a 676 record
// changes neither.
CardAnswer SafetyModel::emg_lock_status(std::span<const uint8_t>) {
    std::vector<uint8_t> data;
    append<uint16_t>(data, lock_status_);
    append<uint16_t>(data, lock_type_);
    return CardAnswer{0, data};
}

CardAnswer SafetyModel::set_lsc(std::span<const uint8_t> r) {
    lsc_[{load_at<uint8_t>(r, 12), load_at<uint8_t>(r, 13)}] = load_at<int32_t>(r, 16);
    return CardAnswer{0, {}};
}

CardAnswer SafetyModel::get_lsc(std::span<const uint8_t> r) {
    const uint8_t axis = load_at<uint8_t>(r, 12);
    // The get request carries the index in 32 bits but the map key has 8, so only the low byte
    // counts: 258 looks up index 2.
    const auto index = static_cast<uint8_t>(load_at<int32_t>(r, 16));
    const auto it = lsc_.find({axis, index});
    std::vector<uint8_t> data;
    // Widened to four bytes so that the value after it lands at data byte 4, reply byte 16.
    append<uint32_t>(data, axis);
    append<int32_t>(data, it == lsc_.end() ? 0 : it->second);
    return CardAnswer{0, data};
}

// Keeps the request as it came and leaves the layout to get_pieces. There is no least length;
// fields a short request lacks read back as zero.
CardAnswer SafetyModel::set_pieces(std::span<const uint8_t> r) {
    const PieceRecord* k = piece_record_of(load_at<uint16_t>(r, kCommandAt));
    if (k == nullptr) return CardAnswer{2, {}};
    // A record without a key ignores the word at 6 and uses 0, the default key of record().
    // get_pieces must derive the key in the same way.
    const int32_t key = k->keyed ? load_at<uint16_t>(r, 6) : 0;
    records_[{k->set, key}].assign(r.begin(), r.begin() + static_cast<std::ptrdiff_t>(request_length(r)));
    return CardAnswer{0, {}};
}

CardAnswer SafetyModel::get_pieces(std::span<const uint8_t> r) {
    const PieceRecord* k = piece_record_of(load_at<uint16_t>(r, kCommandAt));
    if (k == nullptr) return CardAnswer{2, {}};
    const int32_t key = k->keyed ? load_at<uint16_t>(r, 6) : 0;
    // Starts at full length and all zero, so gaps, missing fields and a record never set need no
    // further handling.
    std::vector<uint8_t> data(k->reply_end - kFieldsAt, 0);
    const auto it = records_.find({k->set, key});
    if (it == records_.end()) return CardAnswer{0, data};
    const std::vector<uint8_t>& kept = it->second;
    // Unused pieces have size 0 and copy nothing. The copy also stops where the kept request ends:
    // a 486 of 20 bytes fills 8 of the 16 bytes of its second piece.
    for (const Piece& p : k->pieces)
        for (uint16_t i = 0; i < p.size && p.from + i < kept.size(); ++i) data[p.to - kFieldsAt + i] = kept[p.from + i];
    return CardAnswer{0, data};
}

// Both counts must fit an int32_t once truncated if 258 is to be asked, since converting a larger
// double is undefined.
void SafetyModel::set_count_check(uint16_t axis, uint16_t flag, double first, double second) {
    std::lock_guard lock(mutex_);
    count_checks_[axis] = CountCheck{flag, first, second};
}

CardAnswer SafetyModel::count_check(std::span<const uint8_t> r) {
    const uint16_t axis = load_at<uint16_t>(r, kFieldsAt);
    const auto it = count_checks_.find(axis);
    const CountCheck check = it == count_checks_.end() ? CountCheck{} : it->second;
    std::vector<uint8_t> data;
    append<uint16_t>(data, axis);
    append<uint16_t>(data, check.flag);
    // The units form sends doubles, 20 data bytes in all, and the pulse form 32-bit integers, 12
    // in all. The cast cuts toward zero, so 1234.9 answers 1234 and -1.5 answers -1.
    if (load_at<uint16_t>(r, kCommandAt) == kCmdCountCheckUnit) {
        append<double>(data, check.first);
        append<double>(data, check.second);
    } else {
        append<int32_t>(data, static_cast<int32_t>(check.first));
        append<int32_t>(data, static_cast<int32_t>(check.second));
    }
    return CardAnswer{0, data};
}

// These commands have no get partner, so the request's own id is the first half of the key. A
// repeated clear of the same number replaces the kept request, and the counts in count_checks_
// stay as they are.
CardAnswer SafetyModel::clear_abnormal(std::span<const uint8_t> r) {
    const uint16_t command = load_at<uint16_t>(r, kCommandAt);
    records_[{command, load_at<uint16_t>(r, 6)}].assign(r.begin(),
                                                        r.begin() + static_cast<std::ptrdiff_t>(request_length(r)));
    return CardAnswer{0, {}};
}

}  // namespace mh::sim
