/*
 * Sends a point move and, on request, hands back the plan the card answers with. The plan mode
 * fixes the parameter count, which in turn fixes the request length.
 */
#include "card_commands/planned_move.h"

#include <algorithm>
#include <array>

#include "card_access/card_status.h"
#include "card_access/card_transact.h"

namespace mh::cardcmd {

size_t pmove_pro_param_count(uint16_t plan_mode) {
    switch (plan_mode) {
        case 2: return 7;
        case 3: return 9;
        case 4: return 10;
        default: return 0;
    }
}

uint16_t Motion_PmoveProUnit(card::CardContext* ctx, uint16_t axis, double pos, uint16_t pos_mode, uint16_t plan_mode,
                             const double* vel_param, double* plan_result) {
    const size_t n = pmove_pro_param_count(plan_mode);
    if (n == 0 || vel_param == nullptr) return card::kCardBadArgument;
    // The declared length is one byte longer than the parameters reach.
    card::Request<> request(kCmdPmoveProUnit, 8 * (n + 1) + 13);
    request.u8(6, axis).f64(8, pos).u8(16, pos_mode);
    request.u8(18, plan_mode);
    // For plan mode 2, n is 7: the last value starts at 20 + 8 * 6 = 68 and ends at 76, within the
    // declared 8 * 8 + 13 = 77 bytes.
    for (size_t i = 0; i < n; ++i) request.f64(20 + 8 * i, vel_param[i]);
    const bool wanted = plan_result != nullptr;
    const auto [status, got] = card::card_transact_read(ctx, request, [wanted](const card::Fields& r) {
        std::array<double, kPmoveProResultCount> v{};
        // Without a plan_result no reply field is read here, so the four values are not required.
        for (size_t i = 0; wanted && i < v.size(); ++i) v[i] = r.f64(card::kReplyDataOffset + 8 * i);
        return v;
    });
    if (status != card::kCardOk || !wanted) return status;
    std::copy(got.begin(), got.end(), plan_result);
    return status;
}

}  // namespace mh::cardcmd
