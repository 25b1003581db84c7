/*
 * Sends and reads shaping, tracking and compensation settings in two ways. The tracking and input
 * shaper commands fill a request at fixed byte offsets; the others pass a flat array of 16- or
 * 32-bit words, or one double, to shared senders and readers. Word setters put the axis or
 * coordinate system first, while replies leave it out, so a field sits one word earlier when read
 * than when sent. Getters that unpack words read into a local buffer and write the caller's
 * outputs only once the status, and where needed the word count, has been accepted.
 */
#include "card_commands/shaping.h"

#include <cstring>

#include "card_access/card_status.h"
#include "card_commands/array_fields.h"
#include "card_commands/card_senders.h"
#include "card_commands/values64_by_id.h"
#include "wire/bytes.h"

namespace mh::cardcmd {

using card::CardContext;
using card::kCardBadArgument;

namespace {

// Lays a double over the 8 bytes of a word array from `words` (low first), or lays nothing and
// gives false for a NaN or an infinity: the request is then refused before it is sent.
template <class Word>
[[nodiscard]] bool f64_words(double v, Word* words) {
    if (!wire::fits_f64(v)) return false;
    // The caller must leave 8 bytes free from `words`: two 32-bit or four 16-bit elements. The
    // bytes are copied in host order, so low first holds on a little-endian host.
    std::memcpy(words, &v, sizeof v);
    return true;
}

}  // namespace

uint16_t Motion_SetTrackConfigUnit(CardContext* ctx, const TrackConfig& t) {
    const uint32_t n = t.slave_axis_num;
    if (n > kTrackSlots) return kCardBadArgument;
    // With no slave axes the pointers are not needed and may be null; otherwise all eight must be
    // given.
    if (n != 0 && !wire::all_given(t.master_axis, t.slave_axis, t.coordinate_axis, t.angle, t.start_distance,
                                   t.master_vel, t.start_time, t.sync_distance))
        return kCardBadArgument;
    // The length is fixed for eleven slots per array. The u16 arrays start 22 bytes apart and the
    // last ends at 74, two bytes before the doubles at 76; those arrays follow every 88 bytes and
    // end at 516. Slots past n stay zero.
    card::Request<> request(kCmdSetTrackConfig, 516);
    request.u16(6, t.slave_axis_num);
    put_u16s(request, 8, t.master_axis, n);
    put_u16s(request, 30, t.slave_axis, n);
    put_u16s(request, 52, t.coordinate_axis, n);
    put_f64s(request, 76, t.angle, n);
    put_f64s(request, 164, t.start_distance, n);
    put_f64s(request, 252, t.master_vel, n);
    put_f64s(request, 340, t.start_time, n);
    put_f64s(request, 428, t.sync_distance, n);
    return send_request(ctx, request);
}

uint16_t Comp_InputShaperOn(CardContext* ctx, uint16_t axis, const double* values, const int32_t* integers,
                            uint16_t num) {
    // Five is a layout limit: five i32 from 12 end at 32, where the doubles begin, and five
    // doubles from there end at 72. A sixth integer would overlap the first double.
    if (num > kShaperSlots || (num != 0 && !wire::all_given(values, integers))) return kCardBadArgument;
    card::Request<> request(kCmdInputShaperOn, 72);
    request.u16(8, axis).u16(10, num);
    put_i32s(request, 12, integers, num);
    put_f64s(request, 32, values, num);
    return send_request(ctx, request);
}

namespace {

// Room for the largest follow list: its count word and 127 axes. The other 16-bit getters use the
// same size and check how many words arrived.
constexpr uint32_t kWordsMax = 128;

// A double as four 16-bit words (low first).
double words_f64(const uint16_t* words) {
    // Copied rather than cast, since the double may start at an odd word index that is not aligned
    // for it.
    double v = 0;
    std::memcpy(&v, words, sizeof v);
    return v;
}
int32_t words_i32(const uint16_t* words) {
    int32_t v = 0;
    std::memcpy(&v, words, sizeof v);
    return v;
}

// Reads `n` 32-bit words of a counted reply (count at 12, words from 16) into `words`; 2 when
// the card counts more than `n`, 18 when it counts fewer.
uint16_t query_words32(CardContext* ctx, uint16_t id, int32_t arg, int32_t* words, uint32_t n) {
    return card::card_query_id_u16_i32_i32_record(ctx, id, arg, words, n);
}

}  // namespace

uint16_t Motion_SetFeedforwardProfile(CardContext* ctx, int32_t axis, double vel_coef, double tor_coef) {
    // The axis takes word 0, vel_coef words 1 and 2, tor_coef words 3 and 4. If either value is
    // not finite, nothing is sent.
    int32_t words[5] = {axis};
    if (!f64_words(vel_coef, words + 1) || !f64_words(tor_coef, words + 3)) return kCardBadArgument;
    return card::card_send_id_i32s(ctx, kCmdSetFeedforward, words, 5);
}

uint16_t Motion_GetFeedforwardProfile(CardContext* ctx, int32_t axis, double* vel_coef, double* tor_coef) {
    // Both outputs are required, so a caller wanting one coefficient must still pass room for the
    // other.
    if (vel_coef == nullptr || tor_coef == nullptr) return kCardBadArgument;
    int32_t words[4] = {};
    const uint16_t status = query_words32(ctx, kCmdGetFeedforward, axis, words, 4);
    if (status != card::kCardOk) return status;
    // Without the axis in the reply, the coefficients start at words 0 and 2, against 1 and 3 in
    // the set form.
    std::memcpy(vel_coef, words, 8);
    std::memcpy(tor_coef, words + 2, 8);
    return status;
}

uint16_t Motion_SetModuloProfile(CardContext* ctx, int32_t axis, int32_t enable, double modulo_vel) {
    // The double fills words 2 and 3, behind the axis and the enable word.
    int32_t words[4] = {axis, enable};
    if (!f64_words(modulo_vel, words + 2)) return kCardBadArgument;
    return card::card_send_id_i32s(ctx, kCmdSetModulo, words, 4);
}

uint16_t Motion_GetModuloProfile(CardContext* ctx, int32_t axis, uint16_t* enable, double* modulo_vel) {
    if (enable == nullptr || modulo_vel == nullptr) return kCardBadArgument;
    // One word for enable and two for the double.
    int32_t words[3] = {};
    const uint16_t status = query_words32(ctx, kCmdGetModulo, axis, words, 3);
    if (status != card::kCardOk) return status;
    // not sent: the card's reply word handed to the caller
    *enable = static_cast<uint16_t>(words[0]);
    std::memcpy(modulo_vel, words + 1, 8);
    return status;
}

uint16_t Conti_SetTrajMinTravelTime(CardContext* ctx, uint16_t crd, double min_travel_time) {
    // Here the words are 16 bits wide, so the double takes four of them after crd, five in all.
    uint16_t words[5] = {crd};
    if (!f64_words(min_travel_time, words + 1)) return kCardBadArgument;
    return card::card_send_id_u16s(ctx, kCmdSetMinTravelTime, words, 5);
}

uint16_t Conti_GetTrajMinTravelTime(CardContext* ctx, uint16_t crd, double* min_travel_time) {
    // This reply is a single double, so the shared axis reader does the whole exchange with crd as
    // the index, and its status is returned unchanged.
    return Axis_ReadF64(ctx, kCmdGetMinTravelTime, crd, min_travel_time);
}

uint16_t Comp_SetToolLength(CardContext* ctx, uint16_t axis, double length) {
    return Axis_WriteF64(ctx, kCmdSetToolLength, axis, length);
}

uint16_t Comp_GetToolLength(CardContext* ctx, uint16_t axis, double* length) {
    return Axis_ReadF64(ctx, kCmdGetToolLength, axis, length);
}

uint16_t Conti_SetNormalDirection(CardContext* ctx, uint16_t crd, uint16_t axis, uint16_t mode) {
    const uint16_t words[3] = {crd, axis, mode};
    return card::card_send_id_u16s(ctx, kCmdSetNormalDirection, words, 3);
}

uint16_t Conti_GetNormalDirection(CardContext* ctx, uint16_t crd, uint16_t* axis, uint16_t* mode) {
    // Checked before the exchange, so a null output costs no card traffic.
    if (axis == nullptr || mode == nullptr) return kCardBadArgument;
    uint16_t words[kWordsMax] = {};
    uint32_t n = 0;
    const uint16_t status = card::card_query_id_u16_words(ctx, kCmdGetNormalDirection, crd, words, kWordsMax, &n);
    if (status != card::kCardOk) return status;
    // The buffer starts zeroed, so without this test a short reply would be reported as axis 0 or
    // mode 0. Words beyond the second are ignored.
    if (n < 2) return card::kCardBadReplyLength;
    *axis = words[0];
    *mode = words[1];
    return status;
}

namespace {
// Five single words, two for rev_time and 3 x 4 for the gaps make 19; the set form adds crd in
// front for 20.
constexpr uint32_t kGapWords = 19;  // pin .. source, rev_time, gap[3]
}  // namespace

uint16_t Comp_SetGapParam(CardContext* ctx, uint16_t crd, const GapParams& p) {
    // crd is word 0 and the five settings are words 1 to 5, which leaves words 6 and 7 for
    // rev_time.
    uint16_t words[1 + kGapWords] = {crd, p.pin, p.logic, p.mode, p.auxi_axis, p.source};
    std::memcpy(words + 6, &p.rev_time, 4);
    // The gaps start at words 8, 12 and 16, and the last ends at word 19, the end of the array.
    // One gap that is not finite refuses the whole set.
    for (uint32_t i = 0; i < 3; ++i)
        if (!f64_words(p.gap[i], words + 8 + 4 * i)) return kCardBadArgument;
    return card::card_send_id_u16s(ctx, kCmdSetGapCompensation, words, 1 + kGapWords);
}

uint16_t Comp_GetGapParam(CardContext* ctx, uint16_t crd, GapParams* p) {
    if (p == nullptr) return kCardBadArgument;
    uint16_t words[kWordsMax] = {};
    uint32_t n = 0;
    const uint16_t status = card::card_query_id_u16_words(ctx, kCmdGetGapCompensation, crd, words, kWordsMax, &n);
    if (status != card::kCardOk) return status;
    // The last gap ends at word 18, so fewer than 19 words cannot fill the struct, and *p is left
    // untouched.
    if (n < kGapWords) return card::kCardBadReplyLength;
    p->pin = words[0];
    p->logic = words[1];
    p->mode = words[2];
    p->auxi_axis = words[3];
    p->source = words[4];
    // One word lower than in the set form: rev_time is words 5 and 6, and the gaps start at words
    // 7, 11 and 15.
    p->rev_time = words_i32(words + 5);
    for (uint32_t i = 0; i < 3; ++i) p->gap[i] = words_f64(words + 7 + 4 * i);
    return status;
}

uint16_t Conti_SetAxisFollowDisplacement(CardContext* ctx, uint16_t crd, uint16_t num, const uint16_t* list) {
    // The count is checked before the copy because the local array holds only 127 axes. The list
    // must be given even when num is 0.
    if (num > kFollowDisplacementAxesMax || list == nullptr) return kCardBadArgument;
    uint16_t words[2 + kFollowDisplacementAxesMax] = {crd, num};
    std::memcpy(words + 2, list, 2 * static_cast<size_t>(num));
    // Only the used part is sent: 3 axes make 5 words.
    return card::card_send_id_u16s(ctx, kCmdAxisFollowDisplacement, words, 2 + static_cast<uint32_t>(num));
}

uint16_t Conti_GetAxisFollowDisplacement(CardContext* ctx, uint16_t crd, uint16_t* num, uint16_t* list) {
    if (num == nullptr || list == nullptr) return kCardBadArgument;
    uint16_t words[kWordsMax] = {};
    uint32_t n = 0;
    const uint16_t status =
        card::card_query_id_u16_words(ctx, kCmdGetAxisFollowDisplacement, crd, words, kWordsMax, &n);
    // A reply of more words than the reader holds (a count of 128 or more with its axes) is an
    // array beyond the reader's capacity: 2, nothing written.
    if (status == card::kCardBufferTooSmall) return kCardBadArgument;
    // This must follow the test above, which turns the too-small status into 2; in the other order
    // that status would reach the caller unchanged.
    if (status != card::kCardOk) return status;
    // A reply without its count, or one that stops before the axes its count names, is short:
    // nothing is written. (The reply holds at most 128 words, so a count it carries is at most 127.)
    if (n == 0 || words[0] > n - 1) return card::kCardBadReplyLength;
    *num = words[0];
    // The count has been checked against the words received: with n = 4 a count of 3 is copied and
    // a count of 4 is refused. The caller gives no capacity, so `list` must have room for the
    // largest count.
    std::memcpy(list, words + 1, 2 * static_cast<size_t>(words[0]));
    return status;
}

}  // namespace mh::cardcmd
