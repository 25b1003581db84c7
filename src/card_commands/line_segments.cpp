#include "card_commands/line_segments.h"

#include "card_access/card_status.h"
#include "card_access/card_transact.h"

namespace mh::cardcmd {

uint16_t Motion_MoveLineChangePos(card::CardContext* ctx, uint16_t crd, uint16_t n, const uint16_t* axes,
                                  const double* targets) {
    if (n == 0) return card::kCardOk;
    if (n > kLineAxesMax || axes == nullptr || targets == nullptr) return card::kCardBadArgument;
    card::Request<> request(kCmdMoveLineChangePos, 36 + 8 * static_cast<size_t>(n));
    request.u8(6, static_cast<uint8_t>(crd)).u8(7, 1).u8(8, static_cast<uint8_t>(n)).u32(28, 0);
    for (uint16_t i = 0; i < n; ++i) {
        request.u8(9 + i, static_cast<uint8_t>(axes[i]));
        request.f64(36 + 8 * static_cast<size_t>(i), targets[i]);
    }
    card::Reply<> reply;
    return card::card_transact(ctx, request, reply);
}

}  // namespace mh::cardcmd
