// Handwheel back-ends. Cards of the older command set keep the handwheel per axis: the input mode
// in parameter 41 (index 0 holds the card-wide mode of the list forms; index 255 reads the mask of
// axes 0 to 7 the handwheel drives), the ratio as a magnitude and a reverse flag (40/39, or
// 253/254 in thousandths), the channel in parameter 91 and the filter in 228. Cards of the newer
// command set keep one handwheel record: a mode, an axis list and a ratio list (354-359), and a
// stop command (363).
//
// Every argument is checked before anything is stopped or written: a ratio of 0 or one that does
// not fit its wire field, a list longer than 128 axes, an axis number above 255 for a list, an
// input mode or channel above 255 (they travel in one byte), a missing array. The older setters
// first stop the axes the handwheel drives (1 ms apart), whatever each stop answers; the newer
// single-axis setter first sends the handwheel stop, whatever it answers. Then every setter stops
// at the first failing write and leaves the earlier ones in place. Kept as the card family has
// always done it: the newer list forms send only the first ratio outside the 0x7339 platform. Every getter reads all it
// hands back before it writes an output: a failed read is its status, the outputs as they were.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>

#include "card_access/command_set.h"
#include "card_commands/card_params.h"
#include "card_commands/handwheel.h"
#include "card_commands/motion.h"
#include "card_commands/param_ids.h"
#include "card_models/axis_common.h"
#include "card_models/latch.h"
#include "card_models/models.h"
#include "card_models/startup.h"
#include "platform/clock.h"
#include "wire/bytes.h"

namespace mh::models {
namespace {

using card::CardContext;
namespace cc = mh::cardcmd;

constexpr uint16_t kInmodeCardWide = 0;
constexpr uint16_t kInmodeAxisMask = 255;
constexpr uint32_t kMaskAxes = 8;
constexpr uint32_t kListAxesMax = 128;
constexpr uint8_t kList0 = 0;
constexpr uint8_t kStart0 = 0;
constexpr uint8_t kModeSingleAxis = 1;
constexpr uint8_t kModeList = 0;
constexpr double kThousandths = 1000.0;
constexpr double kHundredths = 100.0;

// Ratio checks, the same the encoders make, so a refusal comes before any stop or write.
bool integer_ratio_fits(int32_t multi) { return std::llabs(int64_t{multi}) <= std::numeric_limits<uint16_t>::max(); }
bool thousandths_fit(double ratio) {
    int32_t v = 0;
    return truncated_i32(std::fabs(ratio) * kThousandths, &v);
}
bool hundredths_fit(double ratio) {
    int32_t v = 0;
    return truncated_i32(ratio * kHundredths, &v);
}
bool list_axes_fit(uint32_t count, const uint16_t* axes) {
    if (count > kListAxesMax || (count != 0 && axes == nullptr)) return false;
    for (uint32_t i = 0; i < count; ++i)
        if (axes[i] > std::numeric_limits<uint8_t>::max()) return false;
    return true;
}

// Immediate stop of every axis the handwheel drives (mask of parameter 41, index 255). A failed
// read of the mask leaves the reader's failure value 255 in it: every axis 0 to 7 is stopped.
void stop_handwheel_axes(uint16_t card_no, CardContext* c) {
    uint8_t mask = 0;
    (void)card::MSetting_ReadParamU8(c, cardcmd::param::kHandwheelInmode, kInmodeAxisMask, &mask);
    for (uint16_t axis = 0; axis < kMaskAxes; ++axis) {
        if ((mask & (1u << axis)) == 0) continue;
        models::q7216_imd_stop(card_no, axis);
        platform::sleep_ms(1);
    }
}

// The single-axis older setter of both ratio forms.
template <class Ratio, class Fits, class Send>
uint16_t older_set_one(uint16_t card_no, uint16_t axis, uint16_t inmode, Ratio ratio, Fits fits, Send send) {
    CardContext* c = card_of(card_no);
    if (c == nullptr) return kStatusNotOpen;
    if (!axis_in(*c, axis) || inmode > UINT8_MAX || !fits(ratio)) return kStatusBadArgument;
    if (!group_k(*c)) stop_handwheel_axes(card_no, c);
    const uint16_t status = card::MSetting_SetParamU8(c, cardcmd::param::kHandwheelInmode, axis, inmode);
    if (status != kStatusOk) return status;
    return send(c, axis, ratio);
}

// The list form of the older setters: the list (at most 128 axes, each within the byte its
// command carries) and every ratio checked (0 refused), the handwheel axes stopped, the card-wide
// mode written, then one ratio per axis.
template <class Ratio, class Fits, class Send>
uint16_t older_set_list(uint16_t card_no, uint16_t inmode, uint16_t count, const uint16_t* axes, const Ratio* ratios,
                        Fits fits, Send send) {
    CardContext* c = card_of(card_no);
    if (c == nullptr) return kStatusNotOpen;
    if (inmode > UINT8_MAX || !list_axes_fit(count, axes) || (count != 0 && ratios == nullptr))
        return kStatusBadArgument;
    for (uint16_t i = 0; i < count; ++i)
        if (ratios[i] == 0 || !fits(ratios[i])) return kStatusBadArgument;
    stop_handwheel_axes(card_no, c);
    uint16_t status = card::MSetting_SetParamU8(c, cardcmd::param::kHandwheelInmode, kInmodeCardWide, inmode);
    if (status != kStatusOk) return status;
    for (uint16_t i = 0; i < count; ++i) {
        status = send(c, axes[i], ratios[i]);
        if (status != kStatusOk) return status;
    }
    return kStatusOk;
}

// The list read of the older getters: the card-wide mode, then the axes of the mask with their
// signed ratios. axes and ratios hold 8 entries.
template <class Ratio, class Read>
uint16_t older_get_list(uint16_t card_no, uint16_t* inmode, uint16_t* count, uint16_t* axes, Ratio* ratios, Read read) {
    CardContext* c = card_of(card_no);
    if (c == nullptr) return kStatusNotOpen;
    if (inmode == nullptr || count == nullptr || axes == nullptr || ratios == nullptr) return kStatusBadArgument;
    // Everything is read before anything reaches the caller: the first failing read is the
    // status and the outputs stay as they were.
    uint8_t mode = 0, mask = 0;
    uint16_t status = card::MSetting_ReadParamU8(c, cardcmd::param::kHandwheelInmode, kInmodeCardWide, &mode);
    if (status == kStatusOk)
        status = card::MSetting_ReadParamU8(c, cardcmd::param::kHandwheelInmode, kInmodeAxisMask, &mask);
    if (status != kStatusOk) return status;
    uint16_t found_axes[kMaskAxes] = {};
    Ratio found_ratios[kMaskAxes] = {};
    uint16_t found = 0;
    for (uint16_t axis = 0; axis < kMaskAxes; ++axis) {
        if ((mask & (1u << axis)) == 0) continue;
        status = read(c, axis, &found_ratios[found]);
        if (status != kStatusOk) return status;
        found_axes[found++] = axis;
    }
    *inmode = mode;
    *count = found;
    std::copy(found_axes, found_axes + found, axes);
    std::copy(found_ratios, found_ratios + found, ratios);
    return kStatusOk;
}

uint16_t send_integer(CardContext* c, uint16_t axis, int32_t multi) {
    return cc::Motion_SetHandwheelInmode(c, axis, multi);
}
uint16_t send_thousandths(CardContext* c, uint16_t axis, double multi) {
    return cc::Motion_SetHandwheelInmodeDecimals(c, axis, multi);
}
// The signed ratio of one axis, written only when the read succeeded.
uint16_t read_integer(CardContext* c, uint16_t axis, int32_t* multi) {
    uint16_t magnitude = 0;
    uint8_t reverse = 0;
    const uint16_t status = cc::Motion_GetHandwheelInmode(c, axis, &magnitude, &reverse);
    if (status == kStatusOk) *multi = reverse != 0 ? -int32_t{magnitude} : int32_t{magnitude};
    return status;
}
uint16_t read_thousandths(CardContext* c, uint16_t axis, double* multi) {
    double magnitude = 0;
    uint8_t reverse = 0;
    const uint16_t status = cc::Motion_GetHandwheelInmodeDecimals(c, axis, &magnitude, &reverse);
    if (status == kStatusOk) *multi = reverse != 0 ? -magnitude : magnitude;
    return status;
}

// The single-axis older getter of both ratio forms: the input mode and the ratio, both written
// only when both reads succeeded; else the first failing read's status.
template <class Ratio, class Read>
uint16_t older_get_one(uint16_t card_no, uint16_t axis, uint16_t* inmode, Ratio* multi, Read read) {
    CardContext* c = card_of(card_no);
    if (c == nullptr) return kStatusNotOpen;
    // The ratio's read carries the axis in a byte: one beyond it is refused before the first read.
    if (inmode == nullptr || multi == nullptr || axis > UINT8_MAX) return kStatusBadArgument;
    uint8_t mode = 0;
    Ratio ratio{};
    uint16_t status = card::MSetting_ReadParamU8(c, cardcmd::param::kHandwheelInmode, axis, &mode);
    if (status == kStatusOk) status = read(c, axis, &ratio);
    if (status != kStatusOk) return status;
    *inmode = mode;
    *multi = ratio;
    return kStatusOk;
}

}  // namespace
}  // namespace mh::models

namespace card = mh::card;
using card::CardContext;
namespace cc = mh::cardcmd;

// ---- older command set ----

MH_API uint16_t mh::models::q7216_set_handwheel_inmode(uint16_t card_no, uint16_t axis, uint16_t inmode,
                                                       int32_t multi) {
    return older_set_one(card_no, axis, inmode, multi, integer_ratio_fits, send_integer);
}

MH_API uint16_t mh::models::q7216_get_handwheel_inmode(uint16_t card_no, uint16_t axis, uint16_t* inmode,
                                                       int32_t* multi) {
    return older_get_one(card_no, axis, inmode, multi, read_integer);
}

MH_API uint16_t mh::models::q7216_set_handwheel_inmode_decimals(uint16_t card_no, uint16_t axis, uint16_t inmode,
                                                                double multi) {
    return older_set_one(card_no, axis, inmode, multi, thousandths_fit, send_thousandths);
}

MH_API uint16_t mh::models::q7216_get_handwheel_inmode_decimals(uint16_t card_no, uint16_t axis, uint16_t* inmode,
                                                                double* multi) {
    return older_get_one(card_no, axis, inmode, multi, read_thousandths);
}

MH_API uint16_t mh::models::q7216_set_handwheel_inmode_extern(uint16_t card_no, uint16_t inmode, uint16_t count,
                                                              const uint16_t* axes, const int32_t* multis) {
    return older_set_list(card_no, inmode, count, axes, multis, integer_ratio_fits, send_integer);
}

MH_API uint16_t mh::models::q7216_get_handwheel_inmode_extern(uint16_t card_no, uint16_t* inmode, uint16_t* count,
                                                              uint16_t* axes, int32_t* multis) {
    return older_get_list(card_no, inmode, count, axes, multis, read_integer);
}

MH_API uint16_t mh::models::q7216_set_handwheel_inmode_extern_decimals(uint16_t card_no, uint16_t inmode,
                                                                       uint16_t count, const uint16_t* axes,
                                                                       const double* ratios) {
    return older_set_list(card_no, inmode, count, axes, ratios, thousandths_fit, send_thousandths);
}

MH_API uint16_t mh::models::q7216_get_handwheel_inmode_extern_decimals(uint16_t card_no, uint16_t* inmode,
                                                                       uint16_t* count, uint16_t* axes,
                                                                       double* ratios) {
    return older_get_list(card_no, inmode, count, axes, ratios, read_thousandths);
}

MH_API uint16_t mh::models::q7216_handwheel_move(uint16_t card_no, uint16_t axis) {
    CardContext* c = card_of(card_no);
    if (c == nullptr) return kStatusNotOpen;
    if (!axis_in(*c, axis)) return kStatusBadArgument;
    // Only these cards start the handwheel of one axis; the others start every handwheel axis.
    return cc::Motion_HandwheelMoveOlder(c, group_k(*c) ? axis : uint8_t{0});
}

MH_API uint16_t mh::models::q7216_handwheel_move_extern(uint16_t card_no) {
    CardContext* c = card_of(card_no);
    if (c == nullptr) return kStatusNotOpen;
    return cc::Motion_HandwheelMoveOlder(c, 0);
}

MH_API uint16_t mh::models::q7216_set_handwheel_channel(uint16_t card_no, uint16_t channel) {
    CardContext* c = card_of(card_no);
    if (c == nullptr) return kStatusNotOpen;
    if (channel > UINT8_MAX) return kStatusBadArgument;
    return card::MSetting_SetParamU8(c, cardcmd::param::kChannel, 0, channel);
}

MH_API uint16_t mh::models::q7216_get_handwheel_channel(uint16_t card_no, uint16_t* channel) {
    CardContext* c = card_of(card_no);
    if (c == nullptr) return kStatusNotOpen;
    if (channel == nullptr) return kStatusBadArgument;
    uint8_t v = 0;
    card::MSetting_ReadParamU8(c, cardcmd::param::kChannel, 0, &v);
    *channel = v;
    return kStatusOk;
}

MH_API uint16_t mh::models::q7216_set_handwheel_filter(uint16_t card_no, uint16_t axis, double filter) {
    CardContext* c = card_of(card_no);
    if (c == nullptr) return kStatusNotOpen;
    if (!latch_axis_ok(*c, axis) || !wire::finite_f32(filter)) return kStatusBadArgument;
    return card::MSetting_SetParamF32(c, cardcmd::param::kHandwheelFilter, axis, filter);
}

MH_API uint16_t mh::models::q7216_get_handwheel_filter(uint16_t card_no, uint16_t axis, double* filter) {
    CardContext* c = card_of(card_no);
    if (c == nullptr) return kStatusNotOpen;
    if (!latch_axis_ok(*c, axis) || filter == nullptr) return kStatusBadArgument;
    return read_then_put(
        filter, [&](double* v) { return card::MSetting_ReadParamF32(c, cardcmd::param::kHandwheelFilter, axis, v); });
}

// ---- newer command set ----

MH_API uint16_t mh::models::q9623_set_handwheel_inmode(uint16_t card_no, uint16_t axis, uint16_t inmode,
                                                       int32_t multi) {
    CardContext* c = card_of(card_no);
    if (c == nullptr) return kStatusNotOpen;
    const double ratio = multi;
    if (axis > UINT8_MAX || inmode > UINT8_MAX || !hundredths_fit(ratio)) return kStatusBadArgument;
    // The stop is sent whatever it answers (firmware without it still takes the rest).
    cc::Motion_HandwheelStop(c);
    uint16_t status = cc::Motion_SetHandwheelMode(c, inmode, kModeSingleAxis);
    if (status != kStatusOk) return status;
    status = cc::Motion_SetHandwheelAxisList(c, kList0, 1, &axis);
    if (status != kStatusOk) return status;
    return cc::Motion_SetHandwheelRatioList(c, kList0, kStart0, 1, &ratio);
}

MH_API uint16_t mh::models::q9623_get_handwheel_inmode(uint16_t card_no, uint16_t axis, uint16_t* inmode,
                                                       int32_t* multi) {
    CardContext* c = card_of(card_no);
    if (c == nullptr) return kStatusNotOpen;
    if (!axis_in(*c, axis) || inmode == nullptr || multi == nullptr) return kStatusBadArgument;
    uint8_t mode = 0, second = 0;
    const uint16_t status = cc::Motion_GetHandwheelMode(c, &mode, &second);
    if (status != kStatusOk) return status;
    double ratio = 0;
    const uint16_t read = cc::Motion_GetHandwheelRatioList(c, kList0, kStart0, 1, &ratio);
    if (read != kStatusOk) return read;
    int32_t whole = 0;
    *inmode = mode;
    *multi = truncated_i32(ratio, &whole) ? whole : 0;
    return read;
}

MH_API uint16_t mh::models::q9623_set_handwheel_inmode_extern(uint16_t card_no, uint16_t inmode, uint16_t count,
                                                              const uint16_t* axes, const int32_t* multis) {
    CardContext* c = card_of(card_no);
    if (c == nullptr) return kStatusNotOpen;
    if (inmode > UINT8_MAX || !list_axes_fit(count, axes) || (count != 0 && multis == nullptr))
        return kStatusBadArgument;
    double ratios[kListAxesMax] = {};
    for (uint16_t i = 0; i < count; ++i) {
        ratios[i] = multis[i];
        if (multis[i] == 0 || !hundredths_fit(ratios[i])) return kStatusBadArgument;
    }
    uint16_t status = cc::Motion_SetHandwheelMode(c, inmode, kModeList);
    if (status != kStatusOk) return status;
    status = cc::Motion_SetHandwheelAxisList(c, kList0, count, axes);
    if (status != kStatusOk) return status;
    // Only the platform's firmware takes a ratio per axis; the others drive every axis by the first.
    const uint32_t sent = card::card_on_platform_7339(*c) ? count : std::min<uint32_t>(count, 1);
    return cc::Motion_SetHandwheelRatioList(c, kList0, kStart0, sent, ratios);
}

MH_API uint16_t mh::models::q9623_get_handwheel_inmode_extern(uint16_t card_no, uint16_t* inmode, uint16_t* count,
                                                              uint16_t* axes, int32_t* multis) {
    CardContext* c = card_of(card_no);
    if (c == nullptr) return kStatusNotOpen;
    if (inmode == nullptr || count == nullptr || axes == nullptr || multis == nullptr) return kStatusBadArgument;
    // The mode, the axis list and the ratios are read before any reaches the caller: a failed read
    // is the status and the outputs stay as they were.
    uint8_t mode = 0, second = 0;
    uint16_t status = cc::Motion_GetHandwheelMode(c, &mode, &second);
    if (status != kStatusOk) return status;
    uint16_t n = 0;
    uint16_t list[kListAxesMax] = {};
    status = cc::Motion_GetHandwheelAxisList(c, kList0, &n, list, kListAxesMax);
    if (status != kStatusOk) return status;
    // The platform's firmware keeps a ratio per axis; the others keep the first ratio alone, which
    // is read whatever the axis list holds (an empty list among them).
    const uint32_t wanted = card::card_on_platform_7339(*c) ? n : 1;
    double ratios[kListAxesMax] = {};
    status = cc::Motion_GetHandwheelRatioList(c, kList0, kStart0, wanted, ratios);
    if (status != kStatusOk) return status;
    *inmode = mode;
    *count = n;
    std::copy_n(list, std::min<uint32_t>(n, kListAxesMax), axes);
    for (uint32_t i = 0; i < wanted; ++i) {
        int32_t whole = 0;
        multis[i] = truncated_i32(ratios[i], &whole) ? whole : 0;
    }
    return status;
}

MH_API uint16_t mh::models::q9623_set_handwheel_encode_inmode(uint16_t card_no, uint16_t first, uint16_t second) {
    CardContext* c = card_of(card_no);
    if (c == nullptr) return kStatusNotOpen;
    if (first > UINT8_MAX || second > UINT8_MAX) return kStatusBadArgument;
    return cc::Motion_SetHandwheelEncodeInmode(c, first, second);
}

MH_API uint16_t mh::models::q9623_get_handwheel_encode_inmode(uint16_t card_no, uint16_t first, uint16_t* a,
                                                              uint16_t* b) {
    CardContext* c = card_of(card_no);
    if (c == nullptr) return kStatusNotOpen;
    uint8_t va = 0, vb = 0;
    const uint16_t status = cc::Motion_GetHandwheelEncodeInmode(c, first, &va, &vb);
    if (status == kStatusOk) {
        if (a != nullptr) *a = va;
        if (b != nullptr) *b = vb;
    }
    return status;
}
