/*
 * Builds and sends the requests that carry caller arrays. Each command checks its counts and
 * pointers first, so a refusal happens before any request exists, then fills fixed byte offsets
 * and returns what send_request gives. Nothing is kept between calls, and the count limits are
 * what keep one array from running into the field behind it.
 */
#include "card_commands/segment_lists.h"

#include "card_access/card_mailbox.h"
#include "card_access/card_status.h"
#include "card_access/card_transact.h"
#include "card_commands/array_fields.h"

namespace mh::cardcmd {

using card::CardContext;
using card::kCardBadArgument;

namespace {

// The list starts at byte 14, so this length always covers it: 3 axes give 20 and the list ends at
// 20, while 4 axes give 24 and the list ends at 22.
size_t gantry_length(uint32_t n) { return 16 + 4 * static_cast<size_t>(n / 2); }

}  // namespace

uint16_t Motion_UmoveUnit(CardContext* ctx, const UmoveArgs& a) {
    // The pointers are required even when move_num is 0, because all six entries of each array are
    // read whatever the count.
    if (a.move_num > kSixSlots || !wire::all_given(a.move_axis_list, a.move_pos_list, a.move_param_list))
        return kCardBadArgument;
    card::Request<> request(kCmdUmoveUnit, 160);
    request.u16(6, a.group).u16(8, a.mode).u16(10, a.sources).u16(12, a.io_index).u16(14, a.io_value);
    request.u16(16, a.posi_mode).u16(18, a.up_axis).f64(20, a.up_pos).f64(28, a.up_safe_distance);
    request.u16(36, a.move_num);
    // Six u16 end at 50, so the doubles start at 52 after two bytes left zero; the two double
    // arrays then meet exactly at 100 and 148.
    put_u16s(request, 38, a.move_axis_list, kSixSlots);
    put_f64s(request, 52, a.move_pos_list, kSixSlots);
    put_f64s(request, 100, a.move_param_list, kSixSlots);
    request.u16(148, a.down_axis).f64(152, a.down_pos);
    return send_request(ctx, request);
}

uint32_t Conti_GantryMoveSlavesMax() {
    // The list runs from 14, and the whole request stays within the mailbox's request limit (619
    // axes): an odd count still fits when its rounded length and its list do.
    uint32_t n = (card::kMailboxRequestLimit - 14) / 2;
    while (n > 0 && gantry_length(n) > card::kMailboxRequestLimit) --n;
    // For 619 axes both the length, 16 + 4 x 309, and the end of the list, 14 + 2 x 619, come to
    // 1252.
    return n;
}

uint16_t Conti_GantryMove(CardContext* ctx, uint16_t crd, uint16_t master_axis, uint16_t slave_num, uint16_t on_off,
                          const uint16_t* slave_axes) {
    // A null list is accepted only with a count of 0.
    if (slave_num > Conti_GantryMoveSlavesMax() || (slave_num != 0 && slave_axes == nullptr)) return kCardBadArgument;
    card::Request<> request(kCmdContiGantryMove, gantry_length(slave_num));
    request.u16(6, crd).u16(8, master_axis).u16(10, slave_num).u8(12, on_off);
    put_u16s(request, 14, slave_axes, slave_num);
    return send_request(ctx, request);
}

uint16_t Motion_LineMultiLine(CardContext* ctx, uint16_t crd, uint16_t posi_mode, uint16_t axis_num,
                              const uint16_t* axis_list, uint16_t point_num, const double (*points)[8]) {
    // These limits match the layout: eight axes from 12 end at 28, where the point count sits, and
    // ten points from 36 end at 676, the request length.
    if (axis_num > kMultiLineAxesMax || point_num > kMultiLinePointsMax) return kCardBadArgument;
    if ((axis_num != 0 && axis_list == nullptr) || (point_num != 0 && points == nullptr)) return kCardBadArgument;
    card::Request<> request(kCmdLineMultiLine, 676);
    request.u16(6, crd).u16(8, posi_mode).u16(10, axis_num).u16(28, point_num);
    put_u16s(request, 12, axis_list, axis_num);
    // All eight doubles of a point are sent even when axis_num is smaller, so the caller must fill
    // whole rows.
    for (uint32_t k = 0; k < point_num; ++k) put_f64s(request, 36 + 64 * k, points[k], kMultiLineAxesMax);
    return send_request(ctx, request);
}

uint16_t CmdBuf_AddSigAxisMoveSegMulti(CardContext* ctx, uint16_t group, uint16_t axis_num, const uint16_t* axis_list,
                                       const double* target, const int32_t* mark) {
    if (axis_num > kAxisMoveMultiMax || (axis_num != 0 && !wire::all_given(axis_list, target, mark)))
        return kCardBadArgument;
    // The length stays 236 for any count. Each array has sixteen slots (targets from 44 to 172,
    // marks from 172 to 236), and slots past axis_num stay zero.
    card::Request<> request(kCmdCmdBufAddAxisMoveMulti, 236);
    request.u16(6, group).u16(8, axis_num);
    put_u16s(request, 10, axis_list, axis_num);
    put_f64s(request, 44, target, axis_num);
    for (uint32_t i = 0; i < axis_num; ++i) request.i32(172 + 4 * i, mark[i]);
    return send_request(ctx, request);
}

}  // namespace mh::cardcmd
