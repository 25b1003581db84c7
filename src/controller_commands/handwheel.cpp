/*
 * Encodes the handwheel commands and turns their replies into caller arrays. Lists are checked
 * first, written into a NetRequest and sent with transact; replies are decoded into local arrays
 * and copied out only once the decode reports no short reply. Plain byte pairs go through rows,
 * and the input bytes through the generic QXTOB_System_GetBytes. Ratios are doubles on the
 * caller's side and i32 hundredths on the wire, so both directions must use the same scale.
 */
#include "controller_commands/handwheel.h"

#include <algorithm>
#include <array>
#include <utility>

#include "controller_commands/generic.h"
#include "controller_commands/net_frame.h"
#include "platform/numeric.h"
#include "wire/bytes.h"

namespace mh::ctrlcmd {

namespace {
constexpr double kRatioScale = 100.0;
// Ratio values start at reply data byte 4 (data bytes 0 to 3 are not read).
constexpr size_t kRatioDataAt = 4;
}  // namespace

// Tests the same product that QXTOB_Handwheel_SetRatioList converts, so a caller can check a ratio
// without sending. 1.259 gives 125.9, which travels as 125 and reads back as 1.25.
bool handwheel_ratio_valid(double ratio) { return platform::fits_after_trunc<int32_t>(ratio * kRatioScale); }

bool handwheel_axes_fit(uint16_t axis_num, const uint16_t* axis_list) {
    if (axis_num > kHandwheelListMax) return false;
    // An empty list passes even with a null pointer, so this has to come before the null test.
    if (axis_num == 0) return true;
    return axis_list != nullptr &&
           std::all_of(axis_list, axis_list + axis_num, [](uint16_t axis) { return wire::fits_field<uint8_t>(axis); });
}

int32_t QXTOB_Handwheel_SetAxisList(uint16_t connect_no, uint16_t axis_sel_index, uint16_t axis_num,
                                    const uint16_t* axis_list) {
    if (!handwheel_axes_fit(axis_num, axis_list)) return kBadArgument;
    NetRequest request(cmd::kHandwheelSetAxisList);
    WireWriter& a = request.args();
    // The count goes out as one byte ahead of the axes, each narrowed from u16 to a byte; the
    // check above has already refused an axis such as 256.
    a.u8(axis_sel_index).counted<uint8_t, uint8_t>(axis_list, axis_num);
    return transact(connect_no, request);
}

int32_t QXTOB_Handwheel_GetAxisList(uint16_t connect_no, uint16_t axis_sel_index, uint16_t* axis_num,
                                    uint16_t* axis_list) {
    if (axis_num == nullptr || axis_list == nullptr) return kBadArgument;
    NetRequest request(cmd::kHandwheelGetAxisList);
    request.args().u8(axis_sel_index);
    NetReplyBuffer reply;
    const int32_t status = transact(connect_no, request, reply);
    if (status != kOk) return status;
    // Data byte 0 is the count and the axes follow from byte 1: data 2, 0, 5 means the two axes 0
    // and 5. The array has 255 entries, the largest count a byte can name, so the copy cannot
    // overrun it.
    const auto [short_reply, list] = decode(reply, [](const Fields& r) {
        std::pair<uint8_t, std::array<uint8_t, kHandwheelListMax>> l{};
        l.first = r.u8(0);
        r.copy(1, l.second.data(), r.count(l.first, 1, 1));
        return l;
    });
    if (short_reply != kOk) return short_reply;
    // Widens each byte to u16. The caller's list is touched only from here on, after both status
    // checks.
    std::copy_n(list.second.begin(), list.first, axis_list);
    *axis_num = list.first;
    return kOk;
}

int32_t QXTOB_Handwheel_SetRatioList(uint16_t connect_no, uint16_t axis_sel_index, uint16_t start_ratio_index,
                                     uint16_t ratio_num, const double* ratio_list) {
    if (ratio_num > kHandwheelListMax) return kBadArgument;
    if (ratio_num != 0 && ratio_list == nullptr) return kBadArgument;
    NetRequest request(cmd::kHandwheelSetRatioList);
    WireWriter& a = request.args();
    a.u8(axis_sel_index).u8(start_ratio_index);
    a.u8(ratio_num);
    for (uint16_t i = 0; i < ratio_num; ++i) {
        int32_t hundredths = 0;
        // Conversion happens while the request is being built, so a bad ratio anywhere in the list
        // returns before transact and no partial list goes out.
        if (!platform::checked_trunc(ratio_list[i] * kRatioScale, &hundredths)) return kBadArgument;
        a.i32(hundredths);
    }
    return transact(connect_no, request);
}

int32_t QXTOB_Handwheel_GetRatioList(uint16_t connect_no, uint16_t axis_sel_index, uint16_t start_ratio_index,
                                     uint16_t ratio_num, double* ratio_list) {
    if (ratio_num > kHandwheelListMax) return kBadArgument;
    if (ratio_num != 0 && ratio_list == nullptr) return kBadArgument;
    NetRequest request(cmd::kHandwheelGetRatioList);
    WireWriter& a = request.args();
    a.u8(axis_sel_index).u8(start_ratio_index);
    a.u8(ratio_num).u32(0);
    NetReplyBuffer reply;
    const int32_t status = transact(connect_no, request, reply);
    if (status != kOk) return status;
    // The number of values read comes from the caller's ratio_num, not from a count in the reply.
    // With 2 ratios the fields are data bytes 4 to 7 and 8 to 11, so 12 data bytes are needed;
    // with 0 no field is read.
    const auto [short_reply, ratios] = decode(reply, [ratio_num](const Fields& r) {
        std::array<double, kHandwheelListMax> v{};
        for (size_t i = 0; i < ratio_num; ++i) v[i] = r.i32(kRatioDataAt + 4 * i) / kRatioScale;
        return v;
    });
    if (short_reply != kOk) return short_reply;
    std::copy_n(ratios.begin(), ratio_num, ratio_list);
    return kOk;
}

MH_CTRL_ROW(QXTOB_Handwheel_SetMode, cmd::kHandwheelSetMode, 8, in(6, Wire::kU8, 0), in(7, Wire::kU8, 1));
// A request of 6 bytes carries no arguments. Each reply byte is widened into a u16 output.
MH_CTRL_ROW(QXTOB_Handwheel_GetMode, cmd::kHandwheelGetMode, 6, out(10, Wire::kU8, 0), out(11, Wire::kU8, 1));
MH_CTRL_ROW(QXTOB_Handwheel_SetIndex, cmd::kHandwheelSetIndex, 8, in(6, Wire::kU8, 0), in(7, Wire::kU8, 1));
MH_CTRL_ROW(QXTOB_Handwheel_GetIndex, cmd::kHandwheelGetIndex, 6, out(10, Wire::kU8, 0), out(11, Wire::kU8, 1));
MH_CTRL_ROW(QXTOB_Handwheel_Move, cmd::kHandwheelMove, 7, in(6, Wire::kU8, 0));
MH_CTRL_ROW(QXTOB_Handwheel_Stop, cmd::kHandwheelStop, 6);

int32_t QXTOB_Handwheel_GetInput(uint16_t connect_no, uint8_t values[kHandwheelInputBytes]) {
    if (values == nullptr) return kBadArgument;
    uint8_t bytes[kHandwheelInputBytes] = {};
    uint32_t count = 0;
    // The capacity passed here makes the generic call refuse longer data, which leaves only a
    // short reply to catch below.
    const int32_t status =
        QXTOB_System_GetBytes(connect_no, cmd::kHandwheelGetInput, bytes, kHandwheelInputBytes, &count);
    if (status != kOk) return status;
    if (count < kHandwheelInputBytes) return kBadReplyLength;
    for (uint32_t i = 0; i < kHandwheelInputBytes; ++i) values[i] = bytes[i];
    return kOk;
}
}  // namespace mh::ctrlcmd
