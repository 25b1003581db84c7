/*
 * Writes and reads five-value speed profiles for one axis. The form picks the command id and the
 * wide flag picks the value width, independently of each other, so the caller has to know which
 * width its card takes. A write goes through one of two layouts; a read fetches raw 32-bit words
 * and rebuilds the values as f64 in either width.
 */
#include "card_commands/profile_records.h"

#include <bit>
#include <iterator>

#include "card_access/card_status.h"
#include "card_commands/card_senders.h"

namespace mh::cardcmd {

namespace {
uint16_t record_set_id(ProfileRecordForm form) {
    return form == ProfileRecordForm::kTimes   ? kCmdSetProfileTimes
           : form == ProfileRecordForm::kRates ? kCmdSetProfileRates
                                               : kCmdSetProfileNew;
}
uint16_t record_get_id(ProfileRecordForm form) {
    return form == ProfileRecordForm::kTimes   ? kCmdGetProfileTimes
           : form == ProfileRecordForm::kRates ? kCmdGetProfileRates
                                               : kCmdGetProfileNew;
}
}  // namespace

uint16_t Motion_SetProfileRecord(card::CardContext* ctx, ProfileRecordForm form, bool wide, uint16_t axis,
                                 const ProfileValues& v) {
    const uint16_t command = record_set_id(form);
    const Value values[] = {int32_t{axis}, v.start, v.max, v.acc, v.dec, v.stop};
    // Both layouts are declared with the times id, so the id chosen from the form is passed beside
    // them.
    return run_layout_as(ctx, wide ? Motion_ProfileRecordWide_layout : Motion_ProfileRecordNarrow_layout, command,
                         values, {});
}

uint16_t Motion_GetProfileRecord(card::CardContext* ctx, ProfileRecordForm form, bool wide, uint16_t axis,
                                 ProfileValues* v) {
    const uint16_t command = record_get_id(form);
    // Five f32 words, or five f64 values of two words each (low word first).
    constexpr uint32_t kNarrowWords = 5;
    constexpr uint32_t kWideWords = 10;
    int32_t words[kWideWords] = {};
    // The whole record or nothing: a reply counting fewer values gives 18.
    const uint16_t status =
        card::card_query_id_u8_i32_record(ctx, command, axis, words, wide ? kWideWords : kNarrowWords);
    if (status != card::kCardOk) return status;
    double read[5] = {};
    for (size_t i = 0; i < std::size(read); ++i) {
        if (wide) {
            // The casts to uint32_t stop sign extension: a low word of 0x80000000 widened as
            // int32_t would set every bit of the high half. The value 1.0 arrives as the words 0
            // and 0x3FF00000.
            const uint64_t bits =
                uint64_t{static_cast<uint32_t>(words[2 * i])} | uint64_t{static_cast<uint32_t>(words[2 * i + 1])} << 32;
            read[i] = std::bit_cast<double>(bits);
        } else {
            read[i] = std::bit_cast<float>(words[i]);
        }
    }
    *v = {read[0], read[1], read[2], read[3], read[4]};
    return status;
}

}  // namespace mh::cardcmd
