#include "card_commands/profile_records.h"

namespace mh::cardcmd {

uint16_t Motion_SetProfileRecord(card::CardContext* ctx, uint16_t command, bool wide, uint16_t axis,
                                 const ProfileValues& v) {
    const Value values[] = {int32_t{axis}, v.start, v.max, v.acc, v.dec, v.stop};
    return run_layout_as(ctx, wide ? Motion_ProfileRecordWide_layout : Motion_ProfileRecordNarrow_layout, command,
                         values, {});
}

uint16_t Motion_GetProfileRecord(card::CardContext* ctx, uint16_t command, bool wide, uint16_t axis,
                                 ProfileValues* v) {
    ProfileValues read{};
    const Value values[] = {static_cast<uint8_t>(axis)};
    const OutRef outs[] = {&read.start, &read.max, &read.acc, &read.dec, &read.stop};
    const uint16_t status = run_layout_as(
        ctx, wide ? Motion_ProfileReadWide_layout : Motion_ProfileReadNarrow_layout, command, values, outs);
    if (status == card::kCardOk) *v = read;
    return status;
}

}  // namespace mh::cardcmd
