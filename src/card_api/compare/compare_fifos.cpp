// Compare FIFOs of the card interface: the FIFO of a coordinate system fed by list segments that
// carry compare positions (each segment repeated in packets of 100 positions, under the card
// mutex, after a free-space check), and the FIFOs of the one- and two-axis high-speed compare
// units with the table writers that cut long tables into packets.
#include <algorithm>

#include "card_access/chunked.h"
#include "card_api/export_prelude.h"
#include "card_api/param_exports.h"
#include "card_commands/card_params.h"
#include "card_commands/compare_fifo.h"
#include "card_commands/param_ids.h"

using mh::cardapi::param_index_fits;
using mh::cardapi::param_set_export;
using mh::cardapi::param_value;

namespace {

namespace cc = mh::cardcmd;

// A FIFO value (the count at 12, the value at 16) into *out; 2 for a null output.
template <class Query>
uint16_t fifo_value(CardContext& c, const Query& query, uint16_t unit, int32_t* out) {
    if (out == nullptr) return kBadArgument;
    return query(&c, unit, out);
}

// The FIFO mode of a unit into the caller's output (null skipped).
template <class Query>
uint16_t fifo_mode_of(uint16_t CardNo, const Query& query, uint16_t hcmp, uint16_t* fifo_mode) {
    return with_card(CardNo, [&](CardContext& c) -> uint16_t {
        if (!all_given(fifo_mode)) return kBadArgument;
        uint8_t m = 0;
        const uint16_t s = query(&c, hcmp, &m);
        if (s == kOk) *fifo_mode = m;
        return s;
    });
}
// The free room of a unit's FIFO: 0 first, then the card's value.
template <class Query>
uint16_t fifo_room_of(uint16_t CardNo, const Query& query, uint16_t hcmp, int32_t* remained_points) {
    return with_card(CardNo, [&](CardContext& c) -> uint16_t {
        if (remained_points == nullptr) return kBadArgument;
        *remained_points = 0;
        return fifo_value(c, query, hcmp, remained_points);
    });
}

// Every value a segment sends, checked before anything is read or sent: the targets, the second
// point of an arc (min(n, 3) values), its radius and the compare positions finite; the list,
// position mode, direction and every axis within their bytes.
bool segment_sendable(const cc::CmpFifoSegment& s, const double* CmpPos, uint16_t CmpNum) {
    const uint32_t second = s.second != nullptr ? std::min<uint32_t>(s.axis_num, 3) : 0;
    if (!all_finite(s.target, s.axis_num) || !all_finite(s.second, second) || !all_finite({s.radius}) ||
        !all_finite(CmpPos, CmpNum))
        return false;
    if (!all_bytes({s.crd, s.posi_mode, s.arc_dir})) return false;
    return std::all_of(s.axes, s.axes + s.axis_num, [](uint16_t axis) { return all_bytes({axis}); });
}

// One segment streamed with its compare positions: packets of 100 numbered 0, 1, ..., then the
// rest (0 to 99) in the packet 0xFFFF, all under the card mutex after the free-space check.
// `send` sends one packet.
template <class Send>
uint16_t stream_segment(uint16_t CardNo, uint16_t Crd, const cc::CmpFifoSegment& seg, uint32_t max_axes,
                        const double* CmpPos, uint16_t CmpNum, Send send) {
    CardContext* c = card_ctx(CardNo);
    if (c == nullptr) return kBadCard;
    const CardMutexHold hold = hold_card_mutex();
    // An arc's second point is read as the targets are.
    const bool arc = max_axes == cc::kCmpFifoArcAxesMax;
    if (seg.axis_num > max_axes || !arrays_given(CmpNum, CmpPos) || !arrays_given(seg.axis_num, seg.axes, seg.target) ||
        (arc && !arrays_given(seg.axis_num, seg.second)))
        return kBadArgument;
    if (!segment_sendable(seg, CmpPos, CmpNum)) return kBadArgument;
    int32_t free = 0;
    const uint16_t s = fifo_value(*c, cc::Compare_GetFifoValue, Crd, &free);
    if (s != kOk) return s;
    if (CmpNum > free) return kBadArgument;
    const mh::card::ChunkPlan plan{0, 0, CmpNum, cc::kCmpFifoPacketPoints, true};
    return mh::card::for_each_chunk(plan, [&](const mh::card::ChunkInfo& chunk) {
        const double* first = CmpPos == nullptr ? nullptr : CmpPos + chunk.first_item;
        return send(*c, seg, chunk.number, static_cast<uint32_t>(chunk.item_count), first);
    });
}
uint16_t send_line(CardContext& c, const cc::CmpFifoSegment& s, uint16_t seq, uint32_t n, const double* p) {
    return cc::Conti_AddLineCmpFifo(&c, s, seq, n, p);
}
uint16_t send_arc(CardContext& c, const cc::CmpFifoSegment& s, uint16_t seq, uint32_t n, const double* p) {
    return cc::Conti_AddArcCmpFifo(&c, s, seq, n, p);
}
cc::CmpFifoSegment segment(uint16_t Crd, uint16_t AxisNum, const uint16_t* AxisList, const double* Target_Pos,
                           uint16_t posi_mode, int32_t mark) {
    cc::CmpFifoSegment s{};
    s.crd = Crd;
    s.posi_mode = posi_mode;
    s.axis_num = AxisNum;
    s.axes = AxisList;
    s.target = Target_Pos;
    s.mark = mark;
    return s;
}

// The packet size of the hcmp FIFO tables: 100 when the card does not know the version text
// (24), else 300 on the older command set and the platform and 100 on the other newer cards.
uint32_t hcmp_packet_size(CardContext& c) {
    return cc::Compare_HcmpFifoTablePacket(&c, route_of(c) == Route::kNewerSet);
}

// The points of a table in packets of at most `size`, in order; the first failure ends it.
template <class Packet>
uint16_t send_in_packets(uint32_t num, uint32_t size, Packet packet) {
    for (uint32_t sent = 0; sent < num;) {
        const uint32_t n = std::min(size, num - sent);
        const uint16_t status = packet(sent, n);
        if (status != kOk) return status;
        sent += n;
    }
    return kOk;
}

}  // namespace

// ---- the compare FIFO of a coordinate system ----

MH_API uint16_t kar_cmp_fifo_set_enable(uint16_t CardNo, uint16_t Crd, uint16_t enable) {
    return param_set_export<uint16_t>({"kar_cmp_fifo_set_enable", "Crd", "enable"}, cardcmd::param::kAccurateIoEnable,
                                      CardNo, Crd, enable);
}
MH_API uint16_t kar_cmp_fifo_get_enable(uint16_t CardNo, uint16_t Crd, uint16_t* enable) {
    const uint16_t status = with_card(CardNo, [&](CardContext& c) -> uint16_t {
        if (enable == nullptr || !param_index_fits({cardcmd::param::kAccurateIoEnable}, Crd)) return kBadArgument;
        *enable = param_value<uint16_t>(c, cardcmd::param::kAccurateIoEnable, Crd);
        return kOk;
    });
    KAR_LOG_WHEN_ENABLED(status, "kar_cmp_fifo_get_enable:CardNo:%d,Crd:%d,enable:%d", CardNo, Crd, log_out(enable));
    return status;
}
MH_API uint16_t kar_cmp_fifo_get_state(uint16_t CardNo, uint16_t Crd, int32_t* value) {
    CardContext* c = card_ctx(CardNo);
    if (c == nullptr) return kBadCard;
    return fifo_value(*c, cc::Compare_GetFifoValue, Crd, value);
}
MH_API uint16_t kar_cmp_fifo_clear_points(uint16_t CardNo, uint16_t Crd) {
    const uint16_t status = with_card(CardNo, [&](CardContext& c) { return cc::Compare_ClearFifo(&c, Crd); });
    KAR_LOG(status, "kar_cmp_fifo_clear_points:CardNo:%d,Crd:%d", CardNo, Crd);
    return status;
}
MH_API uint16_t kar_cmp_fifo_set_config_params(uint16_t CardNo, uint16_t Crd, uint16_t Bitno, uint16_t On_Off,
                                               uint16_t Io_Mode, double Time_Dist_Value, double ReverseTime) {
    const uint16_t status = with_card(CardNo, [&](CardContext& c) -> uint16_t {
        if (!mh::platform::all_finite({Time_Dist_Value, ReverseTime})) return kBadArgument;
        return cc::Compare_SetFifoConfigParams(&c, Crd, Bitno, On_Off, Io_Mode, ReverseTime, Time_Dist_Value);
    });
    KAR_LOG(status,
            "kar_cmp_fifo_set_config_params:CardNo:%d,Crd:%d,Bitno:%d,On_Off:%d,Io_Mode:%d,"
            "Time_Dist_Value:%f,ReverseTime:%f",
            CardNo, Crd, Bitno, On_Off, Io_Mode, Time_Dist_Value, ReverseTime);
    return status;
}
MH_API uint16_t kar_cmp_fifo_get_config_params(uint16_t CardNo, uint16_t Crd, uint16_t* Bitno, uint16_t* On_Off,
                                               uint16_t* Io_Mode, double* Time_Dist_Value, double* ReverseTime) {
    const uint16_t status = with_card(CardNo, [&](CardContext& c) -> uint16_t {
        if (!all_given(Bitno, On_Off, Io_Mode, Time_Dist_Value, ReverseTime)) return kBadArgument;
        uint8_t bit = 0, on = 0, mode = 0;
        double tdv = 0, rev = 0;
        const uint16_t s = cc::Compare_GetFifoConfigParams(&c, Crd, &bit, &on, &mode, &rev, &tdv);
        if (s != kOk) return s;
        if (Bitno != nullptr) *Bitno = bit;
        if (On_Off != nullptr) *On_Off = on;
        if (Io_Mode != nullptr) *Io_Mode = mode;
        if (Time_Dist_Value != nullptr) *Time_Dist_Value = tdv;
        if (ReverseTime != nullptr) *ReverseTime = rev;
        return s;
    });
    KAR_LOG(status,
            "kar_cmp_fifo_set_config_params:CardNo:%d,Crd:%d,Bitno:%d,On_Off:%d,Io_Mode:%d,"
            "Time_Dist_Value:%f,ReverseTime:%f",
            CardNo, Crd, log_out(Bitno), log_out(On_Off), log_out(Io_Mode), log_out(Time_Dist_Value),
            log_out(ReverseTime));
    return status;
}
MH_API uint16_t kar_cmp_fifo_get_total_point(uint16_t CardNo, uint16_t Crd, int32_t* count) {
    CardContext* c = card_ctx(CardNo);
    return c == nullptr ? kBadCard : fifo_value(*c, cc::Compare_GetFifoTotal, Crd, count);
}
MH_API uint16_t kar_cmp_fifo_get_remain_point(uint16_t CardNo, uint16_t Crd, int32_t* count) {
    CardContext* c = card_ctx(CardNo);
    return c == nullptr ? kBadCard : fifo_value(*c, cc::Compare_GetFifoRemain, Crd, count);
}
MH_API uint16_t kar_cmp_fifo_get_trig_point(uint16_t CardNo, uint16_t Crd, int32_t* count) {
    CardContext* c = card_ctx(CardNo);
    return c == nullptr ? kBadCard : fifo_value(*c, cc::Compare_GetFifoTrig, Crd, count);
}
MH_API uint16_t kar_cmp_fifo_get_force_trig_point(uint16_t CardNo, uint16_t Crd, int32_t* count) {
    CardContext* c = card_ctx(CardNo);
    return c == nullptr ? kBadCard : fifo_value(*c, cc::Compare_GetFifoForceTrig, Crd, count);
}
MH_API uint16_t kar_cmp_fifo_set_hcmp2d_pos_ratio(uint16_t CardNo, uint16_t Crd, uint16_t hcmp2d, double xpos_ratio,
                                                  double ypos_ratio) {
    const uint16_t status = with_card(CardNo, [&](CardContext& c) -> uint16_t {
        if (!mh::platform::all_finite({xpos_ratio, ypos_ratio})) return kBadArgument;
        return cc::Compare_SetHcmp2dPosRatio(&c, Crd, hcmp2d, xpos_ratio, ypos_ratio);
    });
    KAR_LOG(status, "kar_cmp_fifo_set_hcmp2d_pos_ratio:CardNo:%d,Crd:%d,hcmp2d:%d,xpos_ratio:%f,ypos_ratio:%f", CardNo,
            Crd, hcmp2d, xpos_ratio, ypos_ratio);
    return status;
}
MH_API uint16_t kar_cmp_fifo_get_hcmp2d_pos_ratio(uint16_t CardNo, uint16_t Crd, uint16_t hcmp2d, double* xpos_ratio,
                                                  double* ypos_ratio) {
    const uint16_t status = with_card(CardNo, [&](CardContext& c) -> uint16_t {
        if (xpos_ratio == nullptr || ypos_ratio == nullptr) return kBadArgument;
        return cc::Compare_GetHcmp2dPosRatio(&c, Crd, hcmp2d, xpos_ratio, ypos_ratio);
    });
    KAR_LOG(status, "kar_cmp_fifo_get_hcmp2d_pos_ratio:CardNo:%d,Crd:%d,hcmp2d:%d,xpos_ratio:%f,ypos_ratio:%f", CardNo,
            Crd, hcmp2d, log_out(xpos_ratio), log_out(ypos_ratio));
    return status;
}
MH_API uint16_t kar_cmp_fifo_get_fpga_receive_point(uint16_t CardNo, uint16_t cmp_no, uint32_t* receive_point) {
    const uint16_t status = with_card(CardNo, [&](CardContext& c) -> uint16_t {
        if (receive_point == nullptr) return kBadArgument;
        *receive_point = 0;
        return cc::Compare_GetFifoFpgaReceived(&c, cmp_no, receive_point);
    });
    KAR_LOG(status, "kar_cmp_fifo_get_fpga_receive_point:CardNo:%d,cmp_no:%d,receive_point:%d", CardNo, cmp_no,
            log_out(receive_point));
    return status;
}
MH_API uint16_t kar_cmp_fifo_check_fpga_clear_status(uint16_t CardNo, uint16_t cmp_no, uint16_t* clr_status,
                                                     int32_t* clr_point) {
    const uint16_t status = with_card(CardNo, [&](CardContext& c) -> uint16_t {
        if (clr_status == nullptr || clr_point == nullptr) return kBadArgument;
        *clr_status = 0;
        *clr_point = 0;
        uint8_t st = 0;
        const uint16_t s = cc::Compare_CheckFifoFpgaClearStatus(&c, cmp_no, &st, clr_point);
        if (s == kOk) *clr_status = st;
        return s;
    });
    KAR_LOG(status, "kar_cmp_fifo_check_fpga_clear_status:CardNo:%d,cmp_no:%d,clr_status:%d,clr_point:%d", CardNo,
            cmp_no, log_out(clr_status), log_out(clr_point));
    return status;
}

// ---- list segments with compare positions ----

MH_API uint16_t kar_conti_line_add_cmp_fifo_unit(uint16_t CardNo, uint16_t Crd, uint16_t AxisNum,
                                                 const uint16_t* AxisList, const double* Target_Pos,
                                                 const double* CmpPos, uint16_t CmpNum, uint16_t posi_mode,
                                                 int32_t mark) {
    const cc::CmpFifoSegment s = segment(Crd, AxisNum, AxisList, Target_Pos, posi_mode, mark);
    return stream_segment(CardNo, Crd, s, cc::kCmpFifoLineAxesMax, CmpPos, CmpNum, send_line);
}
MH_API uint16_t kar_conti_arc_move_3points_add_cmp_fifo_unit(uint16_t CardNo, uint16_t Crd, uint16_t AxisNum,
                                                             const uint16_t* AxisList, const double* Target_Pos,
                                                             const double* Mid_Pos, int32_t Circle,
                                                             const double* CmpPos, uint16_t CmpNum, uint16_t posi_mode,
                                                             int32_t mark) {
    cc::CmpFifoSegment s = segment(Crd, AxisNum, AxisList, Target_Pos, posi_mode, mark);
    s.arc_form = 1;
    s.second = Mid_Pos;
    s.circle = Circle;
    return stream_segment(CardNo, Crd, s, cc::kCmpFifoArcAxesMax, CmpPos, CmpNum, send_arc);
}
MH_API uint16_t kar_conti_arc_move_center_add_cmp_fifo_unit(uint16_t CardNo, uint16_t Crd, uint16_t AxisNum,
                                                            const uint16_t* AxisList, const double* Target_Pos,
                                                            const double* Cen_Pos, uint16_t Arc_Dir, int32_t Circle,
                                                            const double* CmpPos, uint16_t CmpNum, uint16_t posi_mode,
                                                            int32_t mark) {
    cc::CmpFifoSegment s = segment(Crd, AxisNum, AxisList, Target_Pos, posi_mode, mark);
    s.arc_form = 0;
    s.arc_dir = Arc_Dir;
    s.second = Cen_Pos;
    s.circle = Circle;
    return stream_segment(CardNo, Crd, s, cc::kCmpFifoArcAxesMax, CmpPos, CmpNum, send_arc);
}
MH_API uint16_t kar_conti_arc_move_radius_add_cmp_fifo_unit(uint16_t CardNo, uint16_t Crd, uint16_t AxisNum,
                                                            const uint16_t* AxisList, const double* Target_Pos,
                                                            double Arc_Radius, uint16_t Arc_Dir, int32_t Circle,
                                                            const double* CmpPos, uint16_t CmpNum, uint16_t posi_mode,
                                                            int32_t mark) {
    cc::CmpFifoSegment s = segment(Crd, AxisNum, AxisList, Target_Pos, posi_mode, mark);
    s.arc_form = 2;
    s.arc_dir = Arc_Dir;
    s.radius = Arc_Radius;
    s.second = Target_Pos;  // the radius form repeats the target in the second-point field
    s.circle = Circle;
    return stream_segment(CardNo, Crd, s, cc::kCmpFifoArcAxesMax, CmpPos, CmpNum, send_arc);
}

// ---- the FIFO of a one-axis high-speed compare unit ----

MH_API uint16_t kar_hcmp_fifo_set_mode(uint16_t CardNo, uint16_t hcmp, uint16_t fifo_mode) {
    const uint16_t status =
        with_card(CardNo, [&](CardContext& c) { return cc::Compare_SetFifoMode(&c, hcmp, fifo_mode); });
    KAR_LOG(status, "kar_hcmp_fifo_set_mode:CardNo:%d,hcmp:%d,fifo_mode:%d", CardNo, hcmp, fifo_mode);
    return status;
}
MH_API uint16_t kar_hcmp_fifo_get_mode(uint16_t CardNo, uint16_t hcmp, uint16_t* fifo_mode) {
    const uint16_t status = fifo_mode_of(CardNo, cc::Compare_GetFifoMode, hcmp, fifo_mode);
    KAR_LOG(status, "kar_hcmp_fifo_get_mode:CardNo:%d,hcmp:%d,fifo_mode:%d", CardNo, hcmp, log_out(fifo_mode));
    return status;
}
namespace {
// The free room of the unit's FIFO and the state call's line; the table writers read it here too.
uint16_t hcmp_fifo_room(uint16_t CardNo, uint16_t hcmp, int32_t* remained_points) {
    const uint16_t status = fifo_room_of(CardNo, cc::Compare_GetHcmpFifoFree, hcmp, remained_points);
    KAR_LOG(status, "kar_hcmp_fifo_get_state:CardNo:%d,hcmp:%d,remained_points:%d", CardNo, hcmp,
            log_out(remained_points));
    return status;
}
}  // namespace
MH_API uint16_t kar_hcmp_fifo_get_state(uint16_t CardNo, uint16_t hcmp, int32_t* remained_points) {
    return hcmp_fifo_room(CardNo, hcmp, remained_points);
}
namespace {
// One packet of points; the table writer sends its packets through it too.
uint16_t hcmp_fifo_add_points(uint16_t CardNo, uint16_t hcmp, uint32_t num, const double* cmp_pos) {
    const uint16_t status = with_card(CardNo, [&](CardContext& c) -> uint16_t {
        if (cmp_pos != nullptr && !all_finite(cmp_pos, num)) return kBadArgument;
        return cc::Compare_AddHcmpFifoPoints(&c, hcmp, num, cmp_pos);
    });
    KAR_LOG(status, "kar_hcmp_fifo_add_point_unit:CardNo:%d,hcmp:%d,num:%d,cmp_pos:%f", CardNo, hcmp, num,
            num != 0 ? log_elem(cmp_pos, 0) : 0.0);
    return status;
}
}  // namespace
MH_API uint16_t kar_hcmp_fifo_add_point_unit(uint16_t CardNo, uint16_t hcmp, uint16_t num, const double* cmp_pos) {
    return hcmp_fifo_add_points(CardNo, hcmp, num, cmp_pos);
}
namespace {
// One packet of points with their direction; the table writer sends its packets through it too.
uint16_t hcmp_fifo_add_points_dir(uint16_t CardNo, uint16_t hcmp, uint32_t num, const double* cmp_pos, int32_t dir) {
    const uint16_t status = with_card(CardNo, [&](CardContext& c) -> uint16_t {
        if (cmp_pos != nullptr && !all_finite(cmp_pos, num)) return kBadArgument;
        return cc::Compare_AddHcmpFifoPointsDir(&c, hcmp, num, cmp_pos, dir);
    });
    KAR_LOG(status, "kar_hcmp_fifo_add_point_unit:CardNo:%d,hcmp:%d,num:%d,cmp_pos:%f,dir:%d", CardNo, hcmp, num,
            num != 0 ? log_elem(cmp_pos, 0) : 0.0, dir);
    return status;
}
}  // namespace
MH_API uint16_t kar_hcmp_fifo_add_point_dir_unit(uint16_t CardNo, uint16_t hcmp, uint16_t num, const double* cmp_pos,
                                                 int32_t dir) {
    return hcmp_fifo_add_points_dir(CardNo, hcmp, num, cmp_pos, dir);
}
namespace {
// The one-axis tables: the free room read as the state call reads it (its line written, 0 when
// the read fails); more points than that gives 2; with room the packets follow, without it
// the read's status is the result.
template <class Packet>
uint16_t hcmp_table_after_free_check(uint16_t CardNo, uint16_t hcmp, uint32_t num, uint32_t size, Packet packet) {
    int32_t free = 0;
    const uint16_t read = hcmp_fifo_room(CardNo, hcmp, &free);
    if (static_cast<int64_t>(num) > free) return kBadArgument;
    if (free <= 0) return read;
    return send_in_packets(num, size, packet);
}
}  // namespace
MH_API uint16_t kar_hcmp_fifo_clear_points(uint16_t CardNo, uint16_t hcmp) {
    const uint16_t status = with_card(CardNo, [&](CardContext& c) { return cc::Compare_ClearHcmpFifo(&c, hcmp); });
    KAR_LOG(status, "kar_hcmp_fifo_clear_points:CardNo:%d,hcmp:%d", CardNo, hcmp);
    return status;
}
MH_API uint16_t kar_hcmp_fifo_add_table(uint16_t CardNo, uint16_t hcmp, uint16_t num, const double* cmp_pos) {
    CardContext* c = card_ctx(CardNo);
    if (c == nullptr) return kBadCard;
    const CardMutexHold hold = hold_card_mutex();
    // The unit (a byte in the free-room query) and every point are checked before the release
    // query: a unit beyond its byte or a point no f32 holds anywhere sends nothing.
    if (!all_bytes({hcmp}) || (num != 0 && (cmp_pos == nullptr || !cc::Compare_HcmpFifoPositionsFit(cmp_pos, num))))
        return kBadArgument;
    const uint32_t size = hcmp_packet_size(*c);
    return hcmp_table_after_free_check(CardNo, hcmp, num, size, [&](uint32_t first, uint32_t n) {
        return hcmp_fifo_add_points(CardNo, hcmp, n, cmp_pos + first);
    });
}
MH_API uint16_t kar_hcmp_fifo_add_table_dir(uint16_t CardNo, uint16_t hcmp, uint16_t num, const double* cmp_pos,
                                            int32_t dir) {
    CardContext* c = card_ctx(CardNo);
    if (c == nullptr) return kBadCard;
    if (num != 0 && (cmp_pos == nullptr || !cc::Compare_HcmpFifoPositionsFit(cmp_pos, num))) return kBadArgument;
    return hcmp_table_after_free_check(CardNo, hcmp, num, cc::kHcmpFifoDirPacketMax, [&](uint32_t first, uint32_t n) {
        return hcmp_fifo_add_points_dir(CardNo, hcmp, n, cmp_pos + first, dir);
    });
}

// ---- the FIFO of a two-axis high-speed compare unit ----

MH_API uint16_t kar_hcmp_2d_fifo_set_mode(uint16_t CardNo, uint16_t hcmp, uint16_t fifo_mode) {
    const uint16_t status =
        with_card(CardNo, [&](CardContext& c) { return cc::Compare_SetHcmp2dFifoMode(&c, hcmp, fifo_mode); });
    KAR_LOG(status, "kar_hcmp_2d_fifo_set_mode:CardNo:%d,hcmp:%d,fifo_mode:%d", CardNo, hcmp, fifo_mode);
    return status;
}
MH_API uint16_t kar_hcmp_2d_fifo_get_mode(uint16_t CardNo, uint16_t hcmp, uint16_t* fifo_mode) {
    const uint16_t status = fifo_mode_of(CardNo, cc::Compare_GetHcmp2dFifoMode, hcmp, fifo_mode);
    KAR_LOG(status, "kar_hcmp_2d_fifo_get_mode:CardNo:%d,hcmp:%d,fifo_mode:%d", CardNo, hcmp, log_out(fifo_mode));
    return status;
}
namespace {
// The free room of the unit's FIFO and the state call's line; the table writers read it here too.
uint16_t hcmp_2d_fifo_room(uint16_t CardNo, uint16_t hcmp, int32_t* remained_points) {
    const uint16_t status = fifo_room_of(CardNo, cc::Compare_GetHcmp2dFifoFree, hcmp, remained_points);
    KAR_LOG(status, "kar_hcmp_2d_fifo_get_state:CardNo:%d,hcmp:%d,remained_points:%d", CardNo, hcmp,
            log_out(remained_points));
    return status;
}
}  // namespace
MH_API uint16_t kar_hcmp_2d_fifo_get_state(uint16_t CardNo, uint16_t hcmp, int32_t* remained_points) {
    return hcmp_2d_fifo_room(CardNo, hcmp, remained_points);
}
namespace {
// One packet of two-axis points and its line; the table writers send their packets through it
// too, the form without the caller's bits passing none (output bit 0 in every point).
uint16_t hcmp_2d_fifo_add_points(uint16_t CardNo, uint16_t hcmp, uint32_t num, const double* x_cmp_pos,
                                 const double* y_cmp_pos, const uint16_t* cmp_outbit, bool bits_required) {
    const uint16_t status = with_card(CardNo, [&](CardContext& c) -> uint16_t {
        if (bits_required && num != 0 && cmp_outbit == nullptr) return kBadArgument;
        if (x_cmp_pos != nullptr && y_cmp_pos != nullptr && !(all_finite(x_cmp_pos, num) && all_finite(y_cmp_pos, num)))
            return kBadArgument;
        return cc::Compare_AddHcmp2dFifoPoints(&c, hcmp, num, x_cmp_pos, y_cmp_pos, cmp_outbit);
    });
    KAR_LOG(status, "kar_hcmp_2d_fifo_add_point_unit:CardNo:%d,hcmp:%d,num:%d,x_cmp_pos:%f,y_cmp_pos:%f,cmp_outbit:%d",
            CardNo, hcmp, num, num != 0 ? log_elem(x_cmp_pos, 0) : 0.0, num != 0 ? log_elem(y_cmp_pos, 0) : 0.0,
            num != 0 && cmp_outbit != nullptr ? log_elem(cmp_outbit, 0) : 0);
    return status;
}
}  // namespace
MH_API uint16_t kar_hcmp_2d_fifo_add_point_unit(uint16_t CardNo, uint16_t hcmp, uint16_t num, const double* x_cmp_pos,
                                                const double* y_cmp_pos, const uint16_t* cmp_outbit) {
    return hcmp_2d_fifo_add_points(CardNo, hcmp, num, x_cmp_pos, y_cmp_pos, cmp_outbit, true);
}
MH_API uint16_t kar_hcmp_2d_fifo_clear_points(uint16_t CardNo, uint16_t hcmp) {
    const uint16_t status = with_card(CardNo, [&](CardContext& c) { return cc::Compare_ClearHcmp2dFifo(&c, hcmp); });
    KAR_LOG(status, "kar_hcmp_2d_fifo_clear_points:CardNo:%d,hcmp:%d", CardNo, hcmp);
    return status;
}
namespace {
// The two-axis table in packets; the form without output bits passes none, the form with them
// needs them as its point form does.
uint16_t hcmp_2d_fifo_add_table(uint16_t CardNo, uint16_t hcmp, uint16_t num, const double* x_cmp_pos,
                                const double* y_cmp_pos, const uint16_t* cmp_outbit, bool bits_required) {
    CardContext* c = card_ctx(CardNo);
    if (c == nullptr) return kBadCard;
    if (num != 0 && (x_cmp_pos == nullptr || y_cmp_pos == nullptr || (bits_required && cmp_outbit == nullptr)))
        return kBadArgument;
    // Every point is checked before the free room is read: a NaN anywhere sends nothing.
    if (!all_finite(x_cmp_pos, num) || !all_finite(y_cmp_pos, num)) return kBadArgument;
    // The free room as the state call reads it (its line written); a failed read is the result.
    int32_t free = 0;
    const uint16_t read = hcmp_2d_fifo_room(CardNo, hcmp, &free);
    if (read != kOk) return read;
    if (static_cast<int64_t>(num) > free) return kBadArgument;
    if (free <= 0) return kOk;
    return send_in_packets(num, cc::kHcmp2dFifoPacketMax, [&](uint32_t first, uint32_t n) {
        return hcmp_2d_fifo_add_points(CardNo, hcmp, n, x_cmp_pos + first, y_cmp_pos + first,
                                       cmp_outbit != nullptr ? cmp_outbit + first : nullptr, false);
    });
}
}  // namespace
MH_API uint16_t kar_hcmp_2d_fifo_add_table_unit(uint16_t CardNo, uint16_t hcmp, uint16_t num, const double* x_cmp_pos,
                                                const double* y_cmp_pos, const uint16_t* cmp_outbit) {
    return hcmp_2d_fifo_add_table(CardNo, hcmp, num, x_cmp_pos, y_cmp_pos, cmp_outbit, true);
}
MH_API uint16_t kar_hcmp_2d_fifo_add_table(uint16_t CardNo, uint16_t hcmp, uint16_t num, const double* x_cmp_pos,
                                           const double* y_cmp_pos) {
    // Without bits from the caller every point carries output bit 0.
    return hcmp_2d_fifo_add_table(CardNo, hcmp, num, x_cmp_pos, y_cmp_pos, nullptr, false);
}
