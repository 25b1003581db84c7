// The handwheel of the card interface. Cards of the newer command set keep numbered axis and
// ratio lists, a list-wide input mode and a selection index; the list exports reach them
// directly. The per-axis exports (input mode and ratio of one axis, or of a list of axes) take
// the older cards' per-axis model onto whichever form the card has: firmware whose feature word
// 14 is 0x1001 or more takes ratios with two decimals, and the integer forms go through the
// decimal ones there. The list commands carry their count in one byte: the list exports take up to
// 255 entries, the per-axis list calls (the extern forms) at most 128, and the list reads are cut
// to 128. A longer list, an axis number above 255 in a list or a ratio that does not fit gives 2
// before anything is stopped or written. A card number above 15 gives 9 at once, without a log
// line.
#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <limits>

#include "card_api/export_prelude.h"
#include "card_api/motion/motion_calls.h"
#include "card_api/param_exports.h"
#include "card_commands/card_params.h"
#include "card_commands/handwheel.h"
#include "card_commands/motion.h"
#include "card_commands/param_ids.h"
#include "wire/bytes.h"

using mh::cardapi::get_handwheel_inmode_decimals;
using mh::cardapi::get_handwheel_inmode_extern_decimals;
using mh::cardapi::param_get;
using mh::cardapi::set_handwheel_inmode_decimals;
using mh::cardapi::set_handwheel_inmode_extern_decimals;

namespace {

namespace cc = mh::cardcmd;

// Also the size of the stack buffers below, so a count has to be held to it before anything is
// copied into them.
constexpr uint32_t kListAxesMax = 128;                                   // the extern calls' lists
constexpr uint32_t kListCountMax = std::numeric_limits<uint8_t>::max();  // a list command's count byte
// The selection index the extern calls use. Their setter and getter must name the same one, or a
// read would return another selection's axes.
constexpr uint8_t kList0 = 0;
// Goes in the start index position when the extern calls transfer the ratios of their list. It
// fits the byte check on StartIndex, so the ratio list exports accept it from a caller too.
constexpr uint8_t kWholeList = 255;
// The second value of the mode record written by the extern setter. The extern getter reads that
// value back but does not hand it out.
constexpr uint8_t kModeList = 0;
// Scale of the range check: a ratio of 1.25 counts as 125.
constexpr double kHundredths = 100.0;

// Decides whether the integer exports convert their ratios and go through the decimal calls. It is
// a separate question from newer_set: a newer card without this feature uses the q9623 integer
// models.
bool decimal_ratios(const CardContext& c) { return feature_newer(c, mh::card::kFeatureWordHandwheelRatio); }

// A list of at most `most` axes, each within a byte, and the array given when the list is not empty.
bool list_fits(uint16_t n, const uint16_t* axes, uint32_t most) {
    // An empty list may come with a null array; the range below is then empty and the test passes.
    // The count is tested before any element is read.
    if (n > most || (n != 0 && axes == nullptr)) return false;
    // Axis 255 passes and 256 does not; cut to a byte, 256 would address axis 0.
    return std::all_of(axes, axes + n, [](uint16_t a) { return a <= std::numeric_limits<uint8_t>::max(); });
}
// Ratios the card's ratio list takes: in hundredths, each fitting an i32.
bool ratios_fit(uint16_t n, const double* ratios) {
    if (n != 0 && ratios == nullptr) return false;
    return std::all_of(ratios, ratios + n, [](double r) {
        // Truncation comes before the range test, so 1.259 is judged as 125. A ratio of 30000000
        // gives 3000000000 and is refused. NaN fails both comparisons and is refused as well. The
        // caller's ratio is only tested, not changed.
        const double t = std::trunc(r * kHundredths);
        return t >= -2147483648.0 && t <= 2147483647.0;
    });
}
// Modes, selection indexes and list starts travel in one byte.
bool bytes_fit(std::initializer_list<uint16_t> values) {
    // One value above 255 fails the whole set, so callers can check several arguments in one test.
    return std::all_of(values.begin(), values.end(), [](uint16_t v) { return v <= UINT8_MAX; });
}
using mh::wire::finite_f32;
// Both integer readers turn their decimal ratios back into int32_t through this one conversion.
int32_t truncated(double v) { return host_i32(v); }

// Both parameters deduce T, so pointer and value must have the same type. read_pair therefore
// names uint16_t explicitly to store its bytes.
template <class T>
void put(T* out, T v) {
    if (out != nullptr) *out = v;
}

// The two-byte records (mode, index) into optional outputs.
template <class Read>
uint16_t read_pair(CardContext* c, Read read, uint16_t* first, uint16_t* second) {
    // The readers fill bytes while the exports hand out uint16_t, so the values land here first.
    // On a failed read the caller's outputs keep what they had, and either output may be null.
    uint8_t a = 0, b = 0;
    const uint16_t status = read(c, &a, &b);
    if (status == kOk) {
        put<uint16_t>(first, a);
        put<uint16_t>(second, b);
    }
    return status;
}

}  // namespace

// ---- lists of the newer command set ----

namespace {
// The axis list of a selection, with its line and one line per axis; the list form of the input
// mode sets its list through it too.
uint16_t set_axislist(uint16_t CardNo, uint16_t AxisSelIndex, uint16_t AxisNum, const uint16_t* AxisList) {
    CardContext* c = card_ctx(CardNo);
    if (c == nullptr) return kBadCard;
    // Rejected arguments return before the log line. Passing this check is also what allows the
    // loop below to read AxisList whatever status the command gave.
    if (!bytes_fit({AxisSelIndex}) || !list_fits(AxisNum, AxisList, kListCountMax)) return kBadArgument;
    const uint16_t status = cc::Motion_SetHandwheelAxisList(c, AxisSelIndex, AxisNum, AxisList);
    KAR_LOG(status, "kar_handwheel_set_axislist:CardNo:%d,AxisSelIndex:%d,AxisNum:%d", CardNo, AxisSelIndex, AxisNum);
    for (uint16_t i = 0; i < AxisNum; ++i)
        KAR_LOG_ITEM_IF(log_rule_standard(status), "AxisList[%d]:%d", i, AxisList[i]);
    return status;
}
}  // namespace

// The log text lives in the shared helper, so an extern call that sets the list also leaves a line
// under this export's name.
MH_API uint16_t kar_handwheel_set_axislist(uint16_t CardNo, uint16_t AxisSelIndex, uint16_t AxisNum,
                                           const uint16_t* AxisList) {
    return set_axislist(CardNo, AxisSelIndex, AxisNum, AxisList);
}

MH_API uint16_t kar_handwheel_get_axislist(uint16_t CardNo, uint16_t AxisSelIndex, uint16_t* AxisNum,
                                           uint16_t* AxisList) {
    CardContext* c = card_ctx(CardNo);
    if (c == nullptr) return kBadCard;
    if (!bytes_fit({AxisSelIndex}) || AxisNum == nullptr || AxisList == nullptr) return kBadArgument;
    // The export has no argument for the size of the caller's array. The limit passed here is 128,
    // so AxisList needs room for that many entries, however few the caller expects.
    return cc::Motion_GetHandwheelAxisList(c, AxisSelIndex, AxisNum, AxisList, kListAxesMax);
}

MH_API uint16_t kar_handwheel_set_ratiolist(uint16_t CardNo, uint16_t AxisSelIndex, uint16_t StartIndex,
                                            uint16_t AxisNum, const double* ratio_list) {
    CardContext* c = card_ctx(CardNo);
    if (c == nullptr) return kBadCard;
    // ratios_fit also covers the null array: it is accepted only with a count of 0. The count is
    // tested before it, so at most 255 ratios are read.
    if (!bytes_fit({AxisSelIndex, StartIndex}) || AxisNum > kListCountMax || !ratios_fit(AxisNum, ratio_list))
        return kBadArgument;
    return cc::Motion_SetHandwheelRatioList(c, AxisSelIndex, StartIndex, AxisNum, ratio_list);
}

MH_API uint16_t kar_handwheel_get_ratiolist(uint16_t CardNo, uint16_t AxisSelIndex, uint16_t StartIndex,
                                            uint16_t AxisNum, double* ratio_list) {
    CardContext* c = card_ctx(CardNo);
    if (c == nullptr) return kBadCard;
    // A null output is refused only when ratios are asked for; a count of 0 goes on to the
    // command.
    if (!bytes_fit({AxisSelIndex, StartIndex}) || AxisNum > kListCountMax || (AxisNum != 0 && ratio_list == nullptr))
        return kBadArgument;
    return cc::Motion_GetHandwheelRatioList(c, AxisSelIndex, StartIndex, AxisNum, ratio_list);
}

MH_API uint16_t kar_handwheel_set_mode(uint16_t CardNo, uint16_t inmode, uint16_t mode) {
    CardContext* c = card_ctx(CardNo);
    if (c == nullptr) return kBadCard;
    // Both arguments are checked together, so an oversized one stops the call before the command
    // is sent.
    if (!bytes_fit({inmode, mode})) return kBadArgument;
    return cc::Motion_SetHandwheelMode(c, inmode, mode);
}

MH_API uint16_t kar_handwheel_get_mode(uint16_t CardNo, uint16_t* inmode, uint16_t* mode) {
    CardContext* c = card_ctx(CardNo);
    if (c == nullptr) return kBadCard;
    // Either output may be null; read_pair then drops that half of the record.
    return read_pair(c, cc::Motion_GetHandwheelMode, inmode, mode);
}

MH_API uint16_t kar_handwheel_set_index(uint16_t CardNo, uint16_t index0, uint16_t index1) {
    CardContext* c = card_ctx(CardNo);
    if (c == nullptr) return kBadCard;
    // Only the byte range is checked here; whether the selection exists is left to the command.
    if (!bytes_fit({index0, index1})) return kBadArgument;
    return cc::Motion_SetHandwheelIndex(c, index0, index1);
}

MH_API uint16_t kar_handwheel_get_index(uint16_t CardNo, uint16_t* index0, uint16_t* index1) {
    CardContext* c = card_ctx(CardNo);
    if (c == nullptr) return kBadCard;
    // Same record form as the mode, so the same helper widens both bytes.
    return read_pair(c, cc::Motion_GetHandwheelIndex, index0, index1);
}

MH_API uint16_t kar_handwheel_stop(uint16_t CardNo) {
    CardContext* c = card_ctx(CardNo);
    if (c == nullptr) return kBadCard;
    return cc::Motion_HandwheelStop(c);
}

// ---- start ----

MH_API uint16_t kar_handwheel_move(uint16_t CardNo, uint16_t axis) {
    CardContext* c = card_ctx(CardNo);
    if (c == nullptr) return kBadCard;
    if (newer_set(*c)) {
        // The newer command gets an axis that fits one byte. This branch returns directly, so only
        // the older cards' path below reaches the log line.
        if (axis > std::numeric_limits<uint8_t>::max()) return kBadArgument;
        return cc::Motion_HandwheelMoveNewer(c, axis);
    }
    const uint16_t status = models::q7216_handwheel_move(CardNo, axis);
    KAR_LOG(status, "kar_handwheel_move:CardNo:%d,axis:%d", CardNo, axis);
    return status;
}

MH_API uint16_t kar_handwheel_move_extern(uint16_t CardNo) {
    CardContext* c = card_ctx(CardNo);
    if (c == nullptr) return kBadCard;
    // There is no axis argument, so the newer command, which needs one, is given 0.
    return newer_set(*c) ? cc::Motion_HandwheelMoveNewer(c, 0) : models::q7216_handwheel_move_extern(CardNo);
}

// ---- input mode and ratios: lists ----

uint16_t mh::cardapi::set_handwheel_inmode_extern_decimals(uint16_t CardNo, uint16_t inmode, uint16_t AxisNum,
                                                           const uint16_t* AxisList, const double* ratio) {
    CardContext* c = card_ctx(CardNo);
    if (c == nullptr) return kBadCard;
    if (!bytes_fit({inmode}) || !list_fits(AxisNum, AxisList, kListAxesMax)) return kBadArgument;
    // The choice is made on legacy_record, not newer_set as in the single axis calls. The ratios
    // are not yet checked here, so the older model receives them as given.
    if (legacy_record(*c))
        return models::q7216_set_handwheel_inmode_extern_decimals(CardNo, inmode, AxisNum, AxisList, ratio);
    // The last argument check has to stand before the stop: once the handwheel is stopped, a
    // refusal would leave it halted without the new settings.
    if (!ratios_fit(AxisNum, ratio)) return kBadArgument;
    cc::Motion_HandwheelStop(c);
    uint16_t status = cc::Motion_SetHandwheelMode(c, inmode, kModeList);
    // Each failure ends the sequence without undoing the earlier writes. If the list is refused,
    // for example, the new mode is already set while the ratios are not sent.
    if (status != kOk) return status;
    status = set_axislist(CardNo, kList0, AxisNum, AxisList);
    if (status != kOk) return status;
    // The ratios go last, and their count must equal that of the list just written, since they are
    // matched to its axes by position.
    return cc::Motion_SetHandwheelRatioList(c, kList0, kWholeList, AxisNum, ratio);
}

MH_API uint16_t kar_set_handwheel_inmode_extern_decimals(uint16_t CardNo, uint16_t inmode, uint16_t AxisNum,
                                                         const uint16_t* AxisList, const double* ratio) {
    return set_handwheel_inmode_extern_decimals(CardNo, inmode, AxisNum, AxisList, ratio);
}

uint16_t mh::cardapi::get_handwheel_inmode_extern_decimals(uint16_t CardNo, uint16_t* inmode, uint16_t* AxisNum,
                                                           uint16_t* AxisList, double* ratio) {
    CardContext* c = card_ctx(CardNo);
    if (c == nullptr) return kBadCard;
    // All four outputs are required on both paths, unlike kar_handwheel_get_mode, which tolerates
    // null.
    if (inmode == nullptr || AxisNum == nullptr || AxisList == nullptr || ratio == nullptr) return kBadArgument;
    if (legacy_record(*c))
        return models::q7216_get_handwheel_inmode_extern_decimals(CardNo, inmode, AxisNum, AxisList, ratio);
    // The mode, the list (cut to 128 axes) and its ratios are read in turn before anything is
    // handed over: the first failed read ends the call with its status (the ratio read takes its
    // count from the list).
    uint8_t mode = 0, second = 0;
    const uint16_t mode_read = cc::Motion_GetHandwheelMode(c, &mode, &second);
    if (mode_read != kOk) return mode_read;
    uint16_t n = 0;
    uint16_t axes[kListAxesMax] = {};
    // The limit passed equals the size of axes, so the buffer and the later copies rest on the
    // same bound of 128.
    const uint16_t listed = cc::Motion_GetHandwheelAxisList(c, kList0, &n, axes, kListAxesMax);
    if (listed != kOk) return listed;
    double buffer[kListAxesMax] = {};
    // n comes from the card's list and is at most the limit given above, so the ratios fit the
    // buffer. The start index matches the one the setter used.
    const uint16_t status = cc::Motion_GetHandwheelRatioList(c, kList0, kWholeList, n, buffer);
    if (status != kOk) return status;
    *inmode = mode;
    *AxisNum = n;
    // No caller capacity is known, so both arrays must have room for the whole list, up to 128
    // entries.
    std::copy(axes, axes + n, AxisList);
    std::copy(buffer, buffer + n, ratio);
    return status;
}

MH_API uint16_t kar_get_handwheel_inmode_extern_decimals(uint16_t CardNo, uint16_t* inmode, uint16_t* AxisNum,
                                                         uint16_t* AxisList, double* ratio) {
    return get_handwheel_inmode_extern_decimals(CardNo, inmode, AxisNum, AxisList, ratio);
}

MH_API uint16_t kar_set_handwheel_inmode_extern(uint16_t CardNo, uint16_t inmode, uint16_t AxisNum,
                                                const uint16_t* AxisList, const int32_t* multi) {
    CardContext* c = card_ctx(CardNo);
    if (c == nullptr) return kBadCard;
    // The count must be checked before the copy below, which fills a fixed array of 128, and multi
    // before it is read. inmode and AxisList are left to the call that receives them.
    if (AxisNum > kListAxesMax || (AxisNum != 0 && multi == nullptr)) return kBadArgument;
    // Three ways out: cards without decimal ratios use the integer model of their command set, and
    // the rest go on to the decimal call.
    if (!decimal_ratios(*c))
        return newer_set(*c) ? models::q9623_set_handwheel_inmode_extern(CardNo, inmode, AxisNum, AxisList, multi)
                             : models::q7216_set_handwheel_inmode_extern(CardNo, inmode, AxisNum, AxisList, multi);
    double ratios[kListAxesMax] = {};
    // Each int32_t converts to double exactly. The hundredths check still narrows the range on the
    // newer path: a multiplier of 30000000 is refused although it fits int32_t.
    std::copy(multi, multi + AxisNum, ratios);
    return set_handwheel_inmode_extern_decimals(CardNo, inmode, AxisNum, AxisList, ratios);
}

MH_API uint16_t kar_get_handwheel_inmode_extern(uint16_t CardNo, uint16_t* inmode, uint16_t* AxisNum,
                                                uint16_t* AxisList, int32_t* multi) {
    CardContext* c = card_ctx(CardNo);
    if (c == nullptr) return kBadCard;
    // Only multi is checked here, because the decimal reader never sees it; the other three
    // outputs are checked by that reader.
    if (multi == nullptr) return kBadArgument;
    if (!decimal_ratios(*c))
        return newer_set(*c) ? models::q9623_get_handwheel_inmode_extern(CardNo, inmode, AxisNum, AxisList, multi)
                             : models::q7216_get_handwheel_inmode_extern(CardNo, inmode, AxisNum, AxisList, multi);
    double ratios[kListAxesMax] = {};
    const uint16_t status = get_handwheel_inmode_extern_decimals(CardNo, inmode, AxisNum, AxisList, ratios);
    // The count is held to the size of ratios, so a larger count from the back-end cannot make the
    // loop read past the array. On failure multi is left untouched.
    if (status == kOk && AxisNum != nullptr)
        for (uint32_t i = 0; i < std::min<uint32_t>(*AxisNum, kListAxesMax); ++i) multi[i] = truncated(ratios[i]);
    return status;
}

// ---- input mode and ratio of one axis ----

uint16_t mh::cardapi::set_handwheel_inmode_decimals(uint16_t CardNo, uint16_t axis, uint16_t inmode, double multi,
                                                    double vh) {
    // Returns before the log line; failures from inside the lambda are logged.
    if (card_ctx(CardNo) == nullptr) return kBadCard;
    const uint16_t status = with_card(CardNo, [&](CardContext& c) -> uint16_t {
        if (!newer_set(c)) return models::q7216_set_handwheel_inmode_decimals(CardNo, axis, inmode, multi);
        // One axis is sent as a list of one, so selection 0 is written with this axis alone, and
        // the handwheel is stopped first as in the list call. vh is not passed on to either
        // back-end and appears only in the log.
        return set_handwheel_inmode_extern_decimals(CardNo, inmode, 1, &axis, &multi);
    });
    KAR_LOG(status, "kar_set_handwheel_inmode_decimals:CardNo:%d,axis:%d,inmode:%d,multi:%f,vh:%f", CardNo, axis,
            inmode, multi, vh);
    return status;
}

MH_API uint16_t kar_set_handwheel_inmode_decimals(uint16_t CardNo, uint16_t axis, uint16_t inmode, double multi,
                                                  double vh) {
    return set_handwheel_inmode_decimals(CardNo, axis, inmode, multi, vh);
}

uint16_t mh::cardapi::get_handwheel_inmode_decimals(uint16_t CardNo, uint16_t axis, uint16_t* inmode, double* multi,
                                                    double* vh) {
    CardContext* c = card_ctx(CardNo);
    if (c == nullptr) return kBadCard;
    // vh has no card value: it reads 0 once the ratio was read.
    uint16_t status = kOk;
    if (!newer_set(*c)) {
        status = models::q7216_get_handwheel_inmode_decimals(CardNo, axis, inmode, multi);
    } else {
        // The list reader fills the local ratios and never sees multi, so the null check has to be
        // made here.
        if (multi == nullptr) return kBadArgument;
        // The card keeps one list: the first ratio stands for every axis.
        uint16_t n = 0, axes[kListAxesMax] = {};
        double ratios[kListAxesMax] = {};
        status = get_handwheel_inmode_extern_decimals(CardNo, inmode, &n, axes, ratios);
        // The buffer starts zeroed, so an empty list gives a ratio of 0 instead of an undefined
        // value. axis plays no part on this path.
        if (status == kOk) *multi = ratios[0];
    }
    // put is used because kar_get_handwheel_inmode passes a null vh.
    if (status == kOk) put(vh, 0.0);
    return status;
}

MH_API uint16_t kar_get_handwheel_inmode_decimals(uint16_t CardNo, uint16_t axis, uint16_t* inmode, double* multi,
                                                  double* vh) {
    if (card_ctx(CardNo) == nullptr) return kBadCard;
    // The export is stricter than the function it calls: it wants all three outputs, vh included.
    if (!all_given(inmode, multi, vh)) return kBadArgument;
    return get_handwheel_inmode_decimals(CardNo, axis, inmode, multi, vh);
}

MH_API uint16_t kar_set_handwheel_inmode(uint16_t CardNo, uint16_t axis, uint16_t inmode, int32_t multi, double vh) {
    if (card_ctx(CardNo) == nullptr) return kBadCard;
    const uint16_t status = with_card(CardNo, [&](CardContext& c) -> uint16_t {
        // multi widens to double on the way. The called function enters with_card again for the
        // same card, so with_card must allow nesting. It also writes its own log line before the
        // one below.
        if (decimal_ratios(c)) return set_handwheel_inmode_decimals(CardNo, axis, inmode, multi, vh);
        return newer_set(c) ? models::q9623_set_handwheel_inmode(CardNo, axis, inmode, multi)
                            : models::q7216_set_handwheel_inmode(CardNo, axis, inmode, multi);
    });
    KAR_LOG(status, "kar_set_handwheel_inmode:CardNo:%d,axis:%d,inmode:%d,multi:%d,vh:%f", CardNo, axis, inmode, multi,
            vh);
    return status;
}

MH_API uint16_t kar_get_handwheel_inmode(uint16_t CardNo, uint16_t axis, uint16_t* inmode, int32_t* multi, double* vh) {
    CardContext* c = card_ctx(CardNo);
    if (c == nullptr) return kBadCard;
    if (!all_given(vh)) return kBadArgument;
    // Written before the card is read, so vh is 0 even when the read then fails. The decimal
    // getter sets it only on success.
    put(vh, 0.0);
    if (!decimal_ratios(*c))
        return newer_set(*c) ? models::q9623_get_handwheel_inmode(CardNo, axis, inmode, multi)
                             : models::q7216_get_handwheel_inmode(CardNo, axis, inmode, multi);
    if (multi == nullptr) return kBadArgument;
    double ratio = 0;
    // vh was already set above, so null is passed. The ratio goes to a local first, and multi
    // changes only after a good read.
    const uint16_t status = get_handwheel_inmode_decimals(CardNo, axis, inmode, &ratio, nullptr);
    if (status == kOk) *multi = truncated(ratio);
    return status;
}

// ---- channel and filters ----

MH_API uint16_t kar_set_handwheel_channel(uint16_t CardNo, uint16_t index) {
    if (card_ctx(CardNo) == nullptr) return kBadCard;
    const uint16_t status =
        with_card(CardNo, [&](CardContext&) { return models::q7216_set_handwheel_channel(CardNo, index); });
    KAR_LOG(status, "kar_set_handwheel_channel:CardNo:%d,index:%d", CardNo, index);
    return status;
}

MH_API uint16_t kar_get_handwheel_channel(uint16_t CardNo, uint16_t* index) {
    // Passes straight through: neither the card number nor the pointer is checked at this level,
    // and nothing is logged.
    return models::q7216_get_handwheel_channel(CardNo, index);
}

MH_API uint16_t kar_set_handwheel_filter(uint16_t CardNo, uint16_t axis, double filter) {
    // The filter value is not tested here, unlike the encoder filter below; the back-end's status
    // is returned as it is.
    return models::q7216_set_handwheel_filter(CardNo, axis, filter);
}

MH_API uint16_t kar_get_handwheel_filter(uint16_t CardNo, uint16_t axis, double* filter) {
    return models::q7216_get_handwheel_filter(CardNo, axis, filter);
}

MH_API uint16_t kar_set_axis_handwheel_encoder_filter_frequancy(uint16_t CardNo, uint16_t axis, double frequancy) {
    if (card_ctx(CardNo) == nullptr) return kBadCard;
    const uint16_t status = with_card(CardNo, [&](CardContext& c) -> uint16_t {
        // The parameter is written as a 32-bit float, and a finite double such as 1e39 has no
        // finite float form. Such values must be stopped before the setter narrows them.
        if (!finite_f32(frequancy)) return kBadArgument;
        return mh::card::MSetting_SetParamF32(&c, cardcmd::param::kEncoderFilter, axis, frequancy);
    });
    KAR_LOG(status, "kar_set_axis_handwheel_encoder_filter_frequancy:CardNo:%d,axis:%d,frequancy:%f", CardNo, axis,
            frequancy);
    return status;
}

MH_API uint16_t kar_get_axis_handwheel_encoder_filter_frequancy(uint16_t CardNo, uint16_t axis, double* frequancy) {
    if (card_ctx(CardNo) == nullptr) return kBadCard;
    const uint16_t status = with_card(CardNo, [&](CardContext& c) -> uint16_t {
        // Tested inside the lambda so that a null output still reaches the log line, where log_out
        // takes the pointer.
        if (frequancy == nullptr) return kBadArgument;
        // Reads the parameter the setter writes, under the same axis index, and hands it out as a
        // double.
        return param_get<double>(c, cardcmd::param::kEncoderFilter, axis, frequancy);
    });
    KAR_LOG(status, "kar_get_axis_handwheel_encoder_filter_frequancy:CardNo:%d,axis:%d,frequancy:%f", CardNo, axis,
            log_out(frequancy));
    return status;
}
