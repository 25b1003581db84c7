// Servo pins (SEVON, ERC, servo reset, RDY) and the decelerating stop of an axis: its time and
// distance. The older command set reaches the pins as card IO bits, the newer one by signal kind;
// the pin readers return the level itself. A card number above 15 gives 9 at once, without a log
// line.
#include "card_api/export_prelude.h"
#include "card_api/fieldbus/bus_axes.h"
#include "card_api/io/io_calls.h"
#include "card_api/param_exports.h"
#include "card_commands/param_ids.h"
#include "card_models/axis_common.h"

using mh::cardapi::bus_axis_disable;
using mh::cardapi::bus_axis_enable;
using mh::cardapi::param_index_fits;
using mh::cardapi::param_read;
using mh::cardapi::param_set;
using mh::cardapi::set_dec_stop_time;
using mh::cardapi::with_bit7;

namespace {

// The older set has SEVON outputs for axes 0 to 7.
constexpr uint16_t kOlderSevonAxisMax = 7;
// Cards of this information kind drive SEVON active low; the others enable through the drive.
constexpr uint32_t kInfoKindActiveLowSevon = 3;
constexpr double kMsPerSecond = 1000.0;
constexpr double kShortestStop = 0.001;  // s

// A stop time in seconds as whole ms, at least 1; false for a time that is not finite or too long.
bool stop_ms(double time, int32_t* ms) {
    if (!all_finite({time})) return false;
    if (time < kShortestStop) {
        *ms = 1;
        return true;
    }
    return mh::models::truncated_i32(time * kMsPerSecond, ms);
}

// The stop time of a coordinate system: parameter 302 on the newer command set, else the axis
// stop time with bit 7 of the index set, which names a system below 128 only (false for one
// above: its index would name another).
constexpr uint16_t kBit7Systems = 128;
bool vector_stop_param(const CardContext& c, uint16_t crd, uint16_t* id, uint16_t* index) {
    const bool newer = newer_set(c);
    if (!newer && crd >= kBit7Systems) return false;
    *id = newer ? cardcmd::param::kVectorDecStopTime : cardcmd::param::kDecStopTime;
    *index = newer ? crd : with_bit7(crd);
    return true;
}
// A 32-bit parameter read as unsigned thousandths (all ones when unreadable).
double thousandths(CardContext& c, uint16_t id, uint16_t index) {
    int32_t raw = -1;
    if (param_read(c, id, index, &raw) != kOk) raw = -1;
    return static_cast<uint32_t>(raw) / kMsPerSecond;
}

}  // namespace

namespace {
// The servo-on pin as written; the axis enable of active-low cards goes through it.
uint16_t write_sevon_pin(uint16_t CardNo, uint16_t axis, uint16_t on_off) {
    if (card_ctx(CardNo) == nullptr) return kBadCard;
    const uint16_t status = with_card(CardNo, [&](CardContext& c) -> uint16_t {
        if (newer_set(c)) return models::q9623_write_SEVON_PIN(CardNo, axis, on_off);
        if (axis > kOlderSevonAxisMax) return kBadArgument;
        return models::q7216_write_SEVON_PIN(CardNo, axis, on_off);
    });
    KAR_LOG(status, "kar_write_sevon_pin:CardNo:%d,axis:%d,on_off:%d", CardNo, axis, on_off);
    return status;
}
}  // namespace
uint16_t kar_write_sevon_pin(uint16_t CardNo, uint16_t axis, uint16_t on_off) {
    return write_sevon_pin(CardNo, axis, on_off);
}
namespace {
// The servo-on pin as read; the axis enable reader of active-low cards goes through it.
uint16_t read_sevon_pin(uint16_t CardNo, uint16_t axis) {
    CardContext* c = card_ctx(CardNo);
    if (c == nullptr) return kBadCard;
    return newer_set(*c) ? models::q9623_read_SEVON_PIN(CardNo, axis) : models::q7216_read_SEVON_PIN(CardNo, axis);
}
}  // namespace
uint16_t kar_read_sevon_pin(uint16_t CardNo, uint16_t axis) { return read_sevon_pin(CardNo, axis); }
uint16_t kar_set_sevon_enable(uint16_t CardNo, uint16_t axis, uint16_t enable) {
    CardContext* c = card_ctx(CardNo);
    if (c == nullptr) return kBadCard;
    if (c->m_info[0] == kInfoKindActiveLowSevon) return write_sevon_pin(CardNo, axis, enable != 0 ? 0 : 1);
    return enable != 0 ? bus_axis_enable(CardNo, axis) : bus_axis_disable(CardNo, axis);
}
uint16_t kar_get_sevon_enable(uint16_t CardNo, uint16_t axis) {
    CardContext* c = card_ctx(CardNo);
    if (c == nullptr) return kBadCard;
    const uint16_t v = read_sevon_pin(CardNo, axis);
    if (c->m_info[0] == kInfoKindActiveLowSevon) return v == 0 ? 1 : 0;
    return v;
}
uint16_t kar_read_rdy_pin(uint16_t CardNo, uint16_t axis) {
    CardContext* c = card_ctx(CardNo);
    if (c == nullptr) return kBadCard;
    return newer_set(*c) ? models::q9623_read_RDY_PIN(CardNo, axis) : models::q7216_read_RDY_PIN(CardNo, axis);
}
uint16_t kar_write_erc_pin(uint16_t CardNo, uint16_t axis, uint16_t sel) {
    if (card_ctx(CardNo) == nullptr) return kBadCard;
    const uint16_t status = with_card(CardNo, [&](CardContext& c) -> uint16_t {
        return newer_set(c) ? models::q9623_write_ERC_PIN(CardNo, axis, sel)
                            : models::q7216_write_ERC_PIN(CardNo, axis, sel);
    });
    KAR_LOG(status, "kar_write_erc_pin:CardNo:%d,axis:%d,sel:%d", CardNo, axis, sel);
    return status;
}
uint16_t kar_read_erc_pin(uint16_t CardNo, uint16_t axis) {
    CardContext* c = card_ctx(CardNo);
    if (c == nullptr) return kBadCard;
    return newer_set(*c) ? models::q9623_read_ERC_PIN(CardNo, axis) : models::q7216_read_ERC_PIN(CardNo, axis);
}
// The servo-reset output is the ERC bit of the older cards.
uint16_t kar_write_sevrst_pin(uint16_t CardNo, uint16_t axis, uint16_t on_off) {
    CardContext* c = card_ctx(CardNo);
    if (c == nullptr) return kBadCard;
    return newer_set(*c) ? kNotSupported : models::q7216_write_ERC_PIN(CardNo, axis, on_off);
}
uint16_t kar_read_sevrst_pin(uint16_t CardNo, uint16_t axis) {
    CardContext* c = card_ctx(CardNo);
    if (c == nullptr) return kBadCard;
    return newer_set(*c) ? kNotSupported : models::q7216_read_ERC_PIN(CardNo, axis);
}

// ---- decelerating stop ----

uint16_t kar_SetDecStopTime(uint16_t CardNo, uint16_t axis, int32_t time) {
    if (card_ctx(CardNo) == nullptr) return kBadCard;
    const uint16_t status = models::q7216_SetDecStopTime(CardNo, axis, time);
    KAR_LOG(status, "kar_SetDecStopTime:CardNo:%d,axis:%d,time:%d", CardNo, axis, time);
    return status;
}
uint16_t kar_GetDecStopTime(uint16_t CardNo, uint16_t axis, int32_t* time) {
    if (card_ctx(CardNo) == nullptr) return kBadCard;
    if (!all_given(time)) return kBadArgument;
    const uint16_t status = models::q7216_GetDecStopTime(CardNo, axis, time);
    KAR_LOG(status, "kar_GetDecStopTime:CardNo:%d,axis:%d,time:%d", CardNo, axis, log_out(time));
    return status;
}
uint16_t kar_set_dstp_time(uint16_t CardNo, uint16_t axis, int32_t time) {
    if (card_ctx(CardNo) == nullptr) return kBadCard;
    const uint16_t status = models::q7216_set_dstp_time(CardNo, axis, time);
    KAR_LOG(status, "kar_set_dstp_time:CardNo:%d,axis:%d,time:%d", CardNo, axis, time);
    return status;
}
uint16_t kar_get_dstp_time(uint16_t CardNo, uint16_t axis, uint32_t* time) {
    if (card_ctx(CardNo) == nullptr) return kBadCard;
    if (!all_given(time)) return kBadArgument;
    int32_t ms = 0;
    const uint16_t status = models::q7216_get_dstp_time(CardNo, axis, &ms);
    if (status == kOk && time != nullptr) *time = static_cast<uint32_t>(ms);
    KAR_LOG(status, "kar_get_dstp_time:CardNo:%d,axis:%d,time:%d", CardNo, axis, log_out(time));
    return status;
}
uint16_t mh::cardapi::set_dec_stop_time(uint16_t CardNo, uint16_t axis, double time) {
    if (card_ctx(CardNo) == nullptr) return kBadCard;
    int32_t ms = 0;
    const uint16_t status = with_card(CardNo, [&](CardContext&) -> uint16_t {
        if (!stop_ms(time, &ms)) return kBadArgument;
        return models::q7216_set_dstp_time(CardNo, axis, ms);
    });
    KAR_LOG(status, "kar_set_dec_stop_time:CardNo:%d,axis:%d,time:%f", CardNo, axis, time);
    return status;
}
uint16_t kar_set_dec_stop_time(uint16_t CardNo, uint16_t axis, double time) {
    return set_dec_stop_time(CardNo, axis, time);
}
uint16_t kar_get_dec_stop_time(uint16_t CardNo, uint16_t axis, double* time) {
    if (card_ctx(CardNo) == nullptr) return kBadCard;
    if (!all_given(time)) return kBadArgument;
    int32_t ms = 0;
    const uint16_t status = models::q7216_get_dstp_time(CardNo, axis, &ms);
    if (status == kOk && time != nullptr) *time = ms / kMsPerSecond;
    KAR_LOG(status, "kar_get_dec_stop_time:CardNo:%d,axis:%d,time:%f", CardNo, axis, log_out(time));
    return status;
}
uint16_t kar_set_dec_stop_dist(uint16_t CardNo, uint16_t axis, int32_t dist) {
    if (card_ctx(CardNo) == nullptr) return kBadCard;
    const uint16_t status = dist < 0 ? kBadArgument : models::q7216_set_dstp_dist(CardNo, axis, dist);
    KAR_LOG(status, "kar_set_dec_stop_dist:CardNo:%d,axis:%d,dist:%d", CardNo, axis, dist);
    return status;
}
// The distance as the card gives it, with the status of that read (a failed read leaves dist as
// it was).
uint16_t kar_get_dec_stop_dist(uint16_t CardNo, uint16_t axis, int32_t* dist) {
    if (card_ctx(CardNo) == nullptr) return kBadCard;
    if (!all_given(dist)) return kBadArgument;
    const uint16_t status = with_card(CardNo, [&](CardContext& c) -> uint16_t {
        if (!axis_valid(c, axis)) return kBadArgument;
        int32_t raw = 0;
        const uint16_t read = param_read(c, cardcmd::param::kDstpDist, axis, &raw);
        if (read == kOk && dist != nullptr) *dist = raw;
        return read;
    });
    KAR_LOG(status, "kar_get_dec_stop_dist:CardNo:%d,axis:%d,dist:%d", CardNo, axis, log_out(dist));
    return status;
}
uint16_t kar_set_vector_dec_stop_time(uint16_t CardNo, uint16_t axis, double time) {
    if (card_ctx(CardNo) == nullptr) return kBadCard;
    const uint16_t status = with_card(CardNo, [&](CardContext& c) -> uint16_t {
        int32_t ms = 1;
        uint16_t id = 0, index = 0;
        if (!stop_ms(time, &ms) || !vector_stop_param(c, axis, &id, &index)) return kBadArgument;
        return param_set(c, id, index, ms);
    });
    KAR_LOG(status, "kar_set_vector_dec_stop_time:CardNo:%d,axis:%d,time:%f", CardNo, axis, time);
    return status;
}
uint16_t kar_get_vector_dec_stop_time(uint16_t CardNo, uint16_t axis, double* time) {
    if (card_ctx(CardNo) == nullptr) return kBadCard;
    const uint16_t status = with_card(CardNo, [&](CardContext& c) -> uint16_t {
        uint16_t id = 0, index = 0;
        if (!vector_stop_param(c, axis, &id, &index) || !param_index_fits({id}, index)) return kBadArgument;
        const double t = thousandths(c, id, index);
        if (time != nullptr) *time = t;
        return kOk;
    });
    KAR_LOG_WHEN_ENABLED(status, "kar_get_vector_dec_stop_time:CardNo:%d,axis:%d,time:%f", CardNo, axis, log_out(time));
    return status;
}

uint16_t kar_set_dec_stop_dist_unit(uint16_t CardNo, uint16_t axis, double dist) {
    if (card_ctx(CardNo) == nullptr) return kBadCard;
    const uint16_t status = with_card(CardNo, [&](CardContext& c) -> uint16_t {
        int32_t thousandths_of_unit = 0;
        if (!(dist >= 0.0) || !mh::models::truncated_i32(dist * kMsPerSecond, &thousandths_of_unit))
            return kBadArgument;
        return param_set(c, cardcmd::param::kDecStopDistUnit, axis, thousandths_of_unit);
    });
    KAR_LOG(status, "kar_set_dec_stop_dist_unit:CardNo:%d,axis:%d,dist:%f", CardNo, axis, dist);
    return status;
}
uint16_t kar_get_dec_stop_dist_unit(uint16_t CardNo, uint16_t axis, double* dist) {
    if (card_ctx(CardNo) == nullptr) return kBadCard;
    if (!all_given(dist)) return kBadArgument;
    double d = 0.0;
    const uint16_t status = with_card(CardNo, [&](CardContext& c) -> uint16_t {
        if (!param_index_fits({cardcmd::param::kDecStopDistUnit}, axis)) return kBadArgument;
        d = thousandths(c, cardcmd::param::kDecStopDistUnit, axis);
        if (dist != nullptr) *dist = d;
        return kOk;
    });
    KAR_LOG_WHEN_ENABLED(status, "kar_get_dec_stop_dist_unit:CardNo:%d,axis:%d,dist:%f", CardNo, axis, d);
    return status;
}
