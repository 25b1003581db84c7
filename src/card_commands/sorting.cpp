/*
 * Writes the sorting line's configuration and reads back its counters. The public functions are
 * thin: each picks a command number and whether a module byte is added, then hands over to a
 * shared helper. Configuration goes out through send_line, while the counter reads build their own
 * short request and meet in read_counts, which limits, checks and copies the reply. No state is
 * held here between calls.
 */
#include "card_commands/sorting.h"

#include <algorithm>
#include <vector>

#include "card_access/card_status.h"
#include "card_access/card_transact.h"
#include "card_commands/array_fields.h"

namespace mh::cardcmd {

using card::CardContext;
using card::kCardBadArgument;
using card::kCardOk;

namespace {

// Both forms use this length; offset 183, the last byte, is the module that only the Ex form
// writes.
constexpr uint16_t kInitConfigLength = 184;

// The arrays have fixed slots, so the count limits also keep one field from running into the next:
// 18 camera positions fill 8 to 79, just before camera_time at 80, and 14 valve positions fill 84
// to 139, just before blow_time at 140.
uint16_t send_line(CardContext* ctx, const SortingLine& line, bool with_module, uint16_t module) {
    if (line.camera_count > kSortingCameras || line.blow_count > kSortingValves) return kCardBadArgument;
    // Arrays are required only for a count above 0, so a line without cameras may leave both
    // camera pointers null.
    if (line.camera_count != 0 && !wire::all_given(line.camera_pos, line.camera_io)) return kCardBadArgument;
    if (line.blow_count != 0 && !wire::all_given(line.blow_pos, line.blow_io)) return kCardBadArgument;
    card::Request<> request(kCmdSortingInitConfig, kInitConfigLength);
    put_i32s(request, 8, line.camera_pos, line.camera_count);
    request.i32(80, line.camera_time);
    put_i32s(request, 84, line.blow_pos, line.blow_count);
    request.i32(140, line.blow_time);
    put_u8s(request, 144, line.camera_io, line.camera_count);
    put_u8s(request, 162, line.blow_io, line.blow_count);
    request.u8(176, line.camera_trig_level).u8(177, line.blow_trig_level);
    request.u8(178, line.camera_count).u8(179, line.blow_count);
    request.u8(180, line.axis).u8(181, line.dir).u8(182, line.check_mode);
    if (with_module) request.u8(183, module);
    return send_request(ctx, request);
}

// One counted read: min(count, limit) i32 values from reply +12; a reply short of them gives 18
// and nothing is written.
uint16_t read_counts(CardContext* ctx, card::PacketWriter& request, uint32_t count, uint32_t limit, int32_t* values,
                     uint32_t* copied) {
    if (count != 0 && values == nullptr) return kCardBadArgument;
    card::Reply<> reply;
    // Only the copy is limited: with count 20 and limit 18 the request still carries 20, but 18
    // values are read.
    const size_t n = std::min(count, limit);
    const auto [status, got] = card::card_transact_read(ctx, request, reply, [n](const card::Fields& r) {
        // Checks that the reply holds all n values before the loop reads the first of them.
        r.count(n, card::kReplyDataOffset, 4);
        std::vector<int32_t> v;
        for (size_t i = 0; i < n; ++i) v.push_back(r.i32(card::kReplyDataOffset + 4 * i));
        return v;
    });
    if (status != kCardOk) return status;
    // The values were gathered apart, so a failed exchange returns above with the caller's array
    // untouched.
    std::copy(got.begin(), got.end(), values);
    if (copied != nullptr) *copied = static_cast<uint32_t>(n);
    return status;
}

// The module form is two bytes longer, with the module at offset 8. No copied count is reported,
// so the caller works it out as min(count, 18).
uint16_t read_trig_counts(CardContext* ctx, uint16_t id, uint16_t number, uint16_t count, int32_t* values,
                          bool with_module, uint16_t module) {
    card::Request<> request(id, with_module ? 10 : 8);
    request.u8(6, number).u8(7, count);
    if (with_module) request.u8(8, module);
    return read_counts(ctx, request, count, kSortingTrigCounts, values, nullptr);
}

// Here count is a 16-bit field at offset 6, where the trigger reads put a number byte and a count
// byte.
uint16_t read_device_counters(CardContext* ctx, uint16_t id, uint16_t count, int32_t* values, uint32_t* copied) {
    card::Request<> request(id, 8);
    request.u16(6, count);
    return read_counts(ctx, request, count, kSortingCounters, values, copied);
}

}  // namespace

uint16_t Sorting_SetInitConfig(CardContext* ctx, const SortingLine& line) { return send_line(ctx, line, false, 0); }

uint16_t Sorting_SetInitConfigEx(CardContext* ctx, const SortingLine& line, uint16_t module) {
    return send_line(ctx, line, true, module);
}

uint16_t Sorting_GetCameraTrigCount(CardContext* ctx, uint16_t number, uint16_t count, int32_t* values) {
    return read_trig_counts(ctx, kCmdSortingGetCameraCount, number, count, values, false, 0);
}

uint16_t Sorting_GetCameraTrigCountEx(CardContext* ctx, uint16_t number, uint16_t count, int32_t* values,
                                      uint16_t module) {
    return read_trig_counts(ctx, kCmdSortingGetCameraCount, number, count, values, true, module);
}

// Valve counts share the cameras' limit of 18, so size values by that and not by the 14 valve
// slots.
uint16_t Sorting_GetBlowTrigCount(CardContext* ctx, uint16_t number, uint16_t count, int32_t* values) {
    return read_trig_counts(ctx, kCmdSortingGetBlowCount, number, count, values, false, 0);
}

uint16_t Sorting_GetBlowTrigCountEx(CardContext* ctx, uint16_t number, uint16_t count, int32_t* values,
                                    uint16_t module) {
    return read_trig_counts(ctx, kCmdSortingGetBlowCount, number, count, values, true, module);
}

uint16_t Sorting_GetBlowCmdCount(CardContext* ctx, uint16_t count, int32_t* values, uint32_t* copied) {
    return read_device_counters(ctx, kCmdSortingBlowCmdCount, count, values, copied);
}

uint16_t Sorting_GetBlowCmdErrCount(CardContext* ctx, uint16_t count, int32_t* values, uint32_t* copied) {
    return read_device_counters(ctx, kCmdSortingBlowCmdErrCount, count, values, copied);
}

}  // namespace mh::cardcmd
