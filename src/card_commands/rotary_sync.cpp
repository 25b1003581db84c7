// The synchronous move and profile requests: counted lists in fixed slots.
#include "card_commands/rotary_sync.h"

#include <initializer_list>

#include "card_access/card_transact.h"

namespace mh::cardcmd {
namespace {

// True when no pointer in the list is null. Both senders ask only for a nonzero axis count, so
// with a count of 0 the lists may be null and the request still goes out with its mode.
bool all_given(std::initializer_list<const void*> arrays) {
    for (const void* a : arrays)
        if (a == nullptr) return false;
    return true;
}

}  // namespace

uint16_t Motion_SyncPmoveUnit(card::CardContext* ctx, uint16_t axis_num, const uint16_t* axis_list,
                              const double* dist_list, const uint16_t* posi_mode_list, uint16_t mode) {
    // The bound keeps the slots from running into each other: the last axis, index 11, ends its
    // distance at 32 + 8 * 11 + 8 = 128, where the position modes begin.
    if (axis_num > kSyncMoveAxes) return card::kCardBadArgument;
    if (axis_num > 0 && !all_given({axis_list, dist_list, posi_mode_list})) return card::kCardBadArgument;
    card::Request<> request(kCmdSyncPmoveUnit, 156);
    request.u16(6, axis_num).u16(152, mode);
    for (uint16_t i = 0; i < axis_num; ++i) {
        request.u16(8 + 2u * i, axis_list[i]).f64(32 + 8u * i, dist_list[i]).u16(128 + 2u * i, posi_mode_list[i]);
    }
    card::Reply<> reply;
    return card::card_transact(ctx, request, reply);
}

uint16_t Motion_MultiAxesSyncPmoveUnit(card::CardContext* ctx, uint16_t axis_num, const uint16_t* axis_list,
                                       const double* dist_list, const double* min_vel, const double* max_vel,
                                       const double* tacc, const double* tdec, const double* stop_vel,
                                       const double* s_para, const uint16_t* posi_mode_list, uint16_t mode) {
    if (axis_num > kSyncMoveAxes) return card::kCardBadArgument;
    // Wire order of the f64 blocks: a list's index here decides its offset in the request, so the
    // order must not change.
    const double* const lists[] = {dist_list, min_vel, max_vel, tacc, tdec, stop_vel, s_para};
    if (axis_num > 0 &&
        !all_given({axis_list, dist_list, min_vel, max_vel, tacc, tdec, stop_vel, s_para, posi_mode_list}))
        return card::kCardBadArgument;
    card::Request<> request(kCmdMultiAxesSyncPmove, 732);
    request.u16(6, axis_num).u16(728, mode);
    for (uint16_t i = 0; i < axis_num; ++i) {
        request.u16(8 + 2u * i, axis_list[i]).u16(704 + 2u * i, posi_mode_list[i]);
        // Each list takes 96 bytes, 12 slots of 8. For max_vel (l = 2) and i = 3 the offset is 32
        // + 192 + 24 = 248; the seventh block ends at 704, where the position modes start.
        for (size_t l = 0; l < std::size(lists); ++l) request.f64(32 + 96 * l + 8u * i, lists[l][i]);
    }
    card::Reply<> reply;
    return card::card_transact(ctx, request, reply);
}

}  // namespace mh::cardcmd
