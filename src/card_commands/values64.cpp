/*
 * Builds the requests that carry 8-byte axis values and unpacks the replies. A call that names a
 * kind is turned into a command id by one switch and then takes the same path as a call that
 * brings its own id, so the null and count checks stand in one place. A write places the values
 * behind the index and returns the card's status. A read sends only the index and copies the reply
 * out after the exchange has succeeded. No state is kept between calls.
 */
#include "card_commands/values64_by_id.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "card_access/card_status.h"
#include "card_access/card_transact.h"
#include "card_commands/axis_read.h"
#include "card_commands/extended_settings.h"

namespace mh::cardcmd {

using card::kCardBadArgument;
using card::kCardOk;

namespace {
constexpr size_t kIndexOffset = 6;
constexpr size_t kValuesOffset = 8;
constexpr size_t kValueBytes = 8;

constexpr uint16_t kCmdGetPositionExtern = 17;
constexpr uint16_t kCmdGetPositionVirtual = 399;
constexpr uint16_t kCmdGetPositionExUnit = 489;
constexpr uint16_t kCmdGetEncoderExUnit = 490;
constexpr uint16_t kCmdSetPositionPlatform = 709;
constexpr uint16_t kCmdGetTargetPlatform = 711;
constexpr uint16_t kCmdGetEncoderPlatform = 712;
constexpr uint16_t kCmdSetEncoderPlatform = 713;
constexpr uint16_t kCmdGetSpeedExtern = 748;

// The switch has no default on purpose of coverage: a compiler that warns about unhandled
// enumerators then points at a kind added without a command. A number cast into the enum from
// outside its list ends at the plain position command.
constexpr uint16_t command_of(AxisValue which) {
    switch (which) {
        case AxisValue::kPosition: return kCmdGetPosition;
        case AxisValue::kEncoder: return kCmdGetEncoder;
        case AxisValue::kSetPosition: return kCmdSetPosition;
        case AxisValue::kSetEncoderUnit: return kCmdSetEncoder;
        case AxisValue::kTarget: return kCmdGetTargetPosition;
        case AxisValue::kPositionExtern: return kCmdGetPositionExtern;
        case AxisValue::kPositionEx: return kCmdGetPositionEx;
        case AxisValue::kEncoderEx: return kCmdGetEncoderEx;
        case AxisValue::kPositionVirtual: return kCmdGetPositionVirtual;
        case AxisValue::kPositionExUnit: return kCmdGetPositionExUnit;
        case AxisValue::kEncoderExUnit: return kCmdGetEncoderExUnit;
        case AxisValue::kSetPositionPlatform: return kCmdSetPositionPlatform;
        case AxisValue::kTargetPlatform: return kCmdGetTargetPlatform;
        case AxisValue::kEncoderPlatform: return kCmdGetEncoderPlatform;
        case AxisValue::kSetEncoderPlatform: return kCmdSetEncoderPlatform;
        case AxisValue::kSpeedExtern: return kCmdGetSpeedExtern;
    }
    return kCmdGetPosition;  // not reached: every kind is named above
}
}  // namespace

uint16_t Axis_WriteValues64(card::CardContext* ctx, uint16_t id, uint16_t index, const void* values, uint32_t n) {
    // Checked before the length is computed. With n = 0 a null array is fine and the request is
    // the bare 8 bytes; with n = 2 it is 8 + 16 = 24 bytes, the values at +8 and +16.
    if (n > kValues64Max || (n != 0 && values == nullptr)) return kCardBadArgument;
    card::Request<> request(id, kValuesOffset + kValueBytes * n);
    request.u16(kIndexOffset, index);
    request.bytes(kValuesOffset, values, kValueBytes * n);
    card::Reply<> reply;
    return card::card_transact(ctx, request, reply);
}

uint16_t Axis_ReadValues64(card::CardContext* ctx, uint16_t id, uint16_t index, void* out, uint32_t n) {
    if (n != 0 && out == nullptr) return kCardBadArgument;
    // A large count is cut here, where the write refuses it: n = 200 reads 155 values, leaves the
    // last 45 entries of out as they were and still returns 0.
    const size_t count = std::min<size_t>(n, kValues64Max);
    card::Request<> request(id, kValuesOffset);
    request.u16(kIndexOffset, index);
    const size_t bytes = kValueBytes * count;
    const auto [status, got] = card::card_transact_read(ctx, request, [bytes](const card::Fields& r) {
        std::vector<uint8_t> v(r.has(card::kReplyDataOffset, bytes) ? bytes : 0);
        r.copy(card::kReplyDataOffset, v.data(), bytes);
        return v;
    });
    if (status != kCardOk) return status;
    // A zero count may come with a null out, and memcpy does not allow a null pointer even for
    // zero bytes.
    if (bytes != 0) std::memcpy(out, got.data(), bytes);
    return kCardOk;
}

uint16_t Axis_ReadValues(card::CardContext* ctx, AxisValue which, uint16_t index, double* out, uint32_t n) {
    return Axis_ReadValues64(ctx, command_of(which), index, out, n);
}

uint16_t Axis_WriteValue(card::CardContext* ctx, AxisValue which, uint16_t index, double value) {
    return Axis_WriteValues64(ctx, command_of(which), index, &value, 1);
}

}  // namespace mh::cardcmd
