// Analog outputs and inputs: DA enable and voltage (millivolt requests on the newer command set,
// the DA word of the card's kind on the older one), output delays, DA outputs that follow an axis
// (fixed settings or 64-segment tables, also on bus IO nodes), DA curves, the timed DA of bus
// nodes, the accurate IO switch, and the AD inputs with the AD monitor of a coordinate system.
#include <cmath>

#include "card_api/export_prelude.h"
#include "card_api/io/curve_points.h"
#include "card_api/param_exports.h"
#include "card_commands/analog_io.h"
#include "card_commands/card_params.h"
#include "card_commands/io.h"
#include "card_commands/param_ids.h"
#include "platform/numeric.h"

using mh::cardapi::curve_points;
using mh::cardapi::param_get_export;
using mh::cardapi::param_read2;
using mh::cardapi::param_set_export;
using mh::cardapi::param_set_pair;
using mh::cardapi::param_u16_enable_or_unknown_export;
using mh::cardapi::read_param_into;

namespace {

namespace io = mh::cardcmd;
namespace card = mh::card;

bool millivolts(double volts, int32_t* mv) { return mh::platform::checked_trunc<int32_t>(volts * 1000.0, mv); }

// The follow tables of the interface: vel first, value second, at most 64 segments.
uint16_t follow_capacity_check(uint16_t segment, const double* vel, const double* value) {
    // The limit itself is allowed: 64 segments pass and 65 are refused. The setters hand the
    // encoder no separate capacity, only the segment count, so this test is what bounds the count
    // in this file before the table is passed on.
    if (segment > io::kFollowSegmentsMax) return kBadArgument;
    // An empty table passes here even without arrays, because no element would be read. Both
    // setters run all_given on the two pointers first.
    if (segment != 0 && (vel == nullptr || value == nullptr)) return kBadArgument;
    return kOk;
}

// Stores the table header fields a reader answered.
void store_follow(const io::FollowTable& t, uint16_t* axis, uint16_t* mode, uint16_t* segment) {
    // Each pointer is tested by itself, so a header field without a destination is skipped and the
    // others are still stored. The segments are not handled here: the readers put them straight
    // into the caller's vel and value arrays.
    if (axis != nullptr) *axis = t.axis;
    if (mode != nullptr) *mode = t.mode;
    if (segment != nullptr) *segment = t.segment;
}

}  // namespace

// ---- DA enable and voltage ----

uint16_t kar_set_da_enable(uint16_t CardNo, uint16_t enable) {
    // The context parameter stays unnamed because the model function finds the card by its number.
    // There is no newer_set branch as in the voltage calls below: both kinds of card take this one
    // path.
    const uint16_t status =
        with_card(CardNo, [&](CardContext&) { return models::q7216_set_da_enable(CardNo, enable); });
    KAR_LOG(status, "kar_set_da_enable:CardNo:%d,enable:%d", CardNo, enable);
    return status;
}
uint16_t kar_get_da_enable(uint16_t CardNo, uint16_t* enable) {
    // The pointer goes to the model function as given, with no test here. The log line then takes
    // the value through log_out instead of dereferencing enable itself, since it is also reached
    // after a failed call.
    const uint16_t status =
        with_card(CardNo, [&](CardContext&) { return models::q7216_get_da_enable(CardNo, enable); });
    KAR_LOG(status, "kar_get_da_enable:CardNo:%d,enable:%d", CardNo, log_out(enable));
    return status;
}

uint16_t kar_set_da_output(uint16_t CardNo, uint16_t channel, double Vout) {
    // The unit depends on the command set: the older one is given Vout in volts as a double, the
    // newer one whole millivolts. A change to scaling or range therefore has to be made on both
    // branches.
    const uint16_t status = with_card(CardNo, [&](CardContext& c) -> uint16_t {
        if (!newer_set(c)) return models::q7216_set_da_output(CardNo, channel, Vout);
        int32_t mv = 0;
        // A voltage that does not fit 32-bit millivolts is answered before any request is made.
        // For example, 2500000 V would be 2500000000 mV, above the int32_t maximum of 2147483647.
        if (!millivolts(Vout, &mv)) return kBadArgument;
        return io::Io_SetDaOutputMv(&c, channel, mv);
    });
    KAR_LOG(status, "kar_set_da_output:CardNo:%d,channel:%d,Vout:%f", CardNo, channel, Vout);
    return status;
}
uint16_t kar_get_da_output(uint16_t CardNo, uint16_t channel, double* Vout) {
    const uint16_t status = with_card(CardNo, [&](CardContext& c) -> uint16_t {
        if (!newer_set(c)) {
            double dropped = 0;  // a null Vout: the value is read and dropped, as on the newer set
            return models::q7216_get_da_output(CardNo, channel, Vout != nullptr ? Vout : &dropped);
        }
        int32_t mv = 0;
        const uint16_t s = io::Io_GetDaOutputMv(&c, channel, &mv);
        // The divisor is a double so that the fraction survives: -2500 mV reads back as -2.5 V,
        // where an integer division would give -2. After a failed read *Vout keeps the caller's
        // value, and a null Vout on this branch still returns the status of the read.
        if (s == kOk && Vout != nullptr) *Vout = mv / 1000.0;
        return s;
    });
    KAR_LOG(status, "kar_get_da_output:CardNo:%d,channel:%d,Vout:%f", CardNo, channel, log_out(Vout));
    return status;
}

uint16_t kar_set_da_output_delaytime(uint16_t CardNo, uint16_t da_no, int32_t delay_time) {
    // The braces carry the names for the log line, and kDaOutputDelay selects the parameter with
    // da_no as its index. The getter below uses the same id, so the two have to change together.
    // The delay is passed on in the caller's unit, without conversion.
    return param_set_export<int32_t>({"kar_set_da_output_delaytime", "da_no", "delay_time"},
                                     cardcmd::param::kDaOutputDelay, CardNo, da_no, delay_time);
}
uint16_t kar_get_da_output_delaytime(uint16_t CardNo, uint16_t da_no, int32_t* delay_time) {
    return param_get_export<int32_t>({"kar_get_da_output_delaytime", "da_no", "delay_time"},
                                     cardcmd::param::kDaOutputDelay, CardNo, da_no, delay_time);
}

uint16_t kar_set_encoder_da_follow_enable(uint16_t CardNo, uint16_t axis, uint16_t enable) {
    // The context is looked up only to answer kBadCard for an unknown card; the model function
    // then works by card number. Axis and enable are passed on as given, and this pair writes no
    // log line of its own.
    if (card_ctx(CardNo) == nullptr) return kBadCard;
    return models::q7216_set_encoder_da_follow_enable(CardNo, axis, enable);
}
uint16_t kar_get_encoder_da_follow_enable(uint16_t CardNo, uint16_t axis, uint16_t* enable) {
    if (card_ctx(CardNo) == nullptr) return kBadCard;
    return models::q7216_get_encoder_da_follow_enable(CardNo, axis, enable);
}

// ---- DA following an axis ----

uint16_t kar_set_axis_da_follow_speed(uint16_t CardNo, uint16_t da_channel, uint16_t axis, uint16_t mode,
                                      double max_vel, double min_vel, double max_value, double min_value,
                                      double offset) {
    const uint16_t status = with_card(CardNo, [&](CardContext& c) -> uint16_t {
        // A NaN or an infinity in any one of the five settings refuses the whole call, so no
        // partly usable set of limits reaches the encoder.
        if (!all_finite({max_vel, min_vel, max_value, min_value, offset})) return kBadArgument;
        // The order changes here: the interface lists the velocity limits before the value limits,
        // while the encoder takes max_value and min_value first. All of them are doubles, so a
        // swapped pair would compile without complaint and exchange speeds with output values.
        return io::Io_SetAxisDaFollowSpeed(&c, da_channel, axis, mode, max_value, min_value, max_vel, min_vel, offset);
    });
    KAR_LOG(status,
            "kar_set_axis_da_follow_speed:CardNo:%d,da_channel:%d,axis:%d,mode:%d,max_vel:%f,min_vel:%f,max_value:%f,"
            "min_value:%f,offset:%f",
            CardNo, da_channel, axis, mode, max_vel, min_vel, max_value, min_value, offset);
    return status;
}
uint16_t kar_get_axis_da_follow_speed(uint16_t CardNo, uint16_t da_channel, uint16_t* axis, uint16_t* mode,
                                      double* max_vel, double* min_vel, double* max_value, double* min_value,
                                      double* offset) {
    const uint16_t status = with_card(CardNo, [&](CardContext& c) {
        // All seven outputs are required, even if the caller wants only one of them, because the
        // reader is given every pointer.
        if (!all_given(axis, mode, max_vel, min_vel, max_value, min_value, offset)) return kBadArgument;
        // The value limits come before the velocity limits here too, mirroring the setter. If only
        // one of the two calls were reordered, settings would no longer read back as they were
        // written.
        return io::Io_GetAxisDaFollowSpeed(&c, da_channel, axis, mode, max_value, min_value, max_vel, min_vel, offset);
    });
    KAR_LOG(status, "kar_get_axis_da_follow_speed:CardNo:%d,da_channel:%d,axis:%d,mode:%d,max_vel:%f", CardNo,
            da_channel, log_out(axis), log_out(mode), log_out(max_vel));
    return status;
}
uint16_t kar_set_axis_da_follow_speed_enable(uint16_t CardNo, uint16_t da_channel, uint16_t enable) {
    // The switch is a parameter of its own, indexed by da_channel and separate from the follow
    // settings and tables, so turning it on or off here does not pass them again.
    return param_set_export<uint16_t>({"kar_set_axis_da_follow_speed_enable", "da_channel", "enable"},
                                      cardcmd::param::kDaFollowEnable, CardNo, da_channel, enable);
}
uint16_t kar_get_axis_da_follow_speed_enable(uint16_t CardNo, uint16_t da_channel, uint16_t* enable) {
    return param_get_export<uint16_t>({"kar_get_axis_da_follow_speed_enable", "da_channel", "enable"},
                                      cardcmd::param::kDaFollowEnable, CardNo, da_channel, enable);
}

uint16_t kar_set_axis_da_follow_speed_extern(uint16_t CardNo, uint16_t da_channel, uint16_t axis, uint16_t mode,
                                             uint16_t segment, const double* vel, const double* value) {
    const uint16_t status = with_card(CardNo, [&](CardContext& c) -> uint16_t {
        if (!all_given(vel, value)) return kBadArgument;
        if (const uint16_t s = follow_capacity_check(segment, vel, value); s != kOk) return s;
        // The braces fill the table header by position: axis, mode, segment. All three are
        // uint16_t, so the compiler cannot catch a wrong order. The arrays must hold at least
        // segment entries each, with vel[i] and value[i] describing the same segment.
        return io::Io_SetAxisDaFollowSpeedExtern(&c, da_channel, {axis, mode, segment}, vel, value);
    });
    KAR_LOG(status, "kar_set_axis_da_follow_speed_extern:CardNo:%d,da_channel:%d,axis:%d,mode:%d,segment:%d", CardNo,
            da_channel, axis, mode, segment);
    return status;
}
uint16_t kar_get_axis_da_follow_speed_extern(uint16_t CardNo, uint16_t da_channel, uint16_t* axis, uint16_t* mode,
                                             uint16_t* segment, double* vel, double* value) {
    const uint16_t status = with_card(CardNo, [&](CardContext& c) -> uint16_t {
        if (!all_given(axis, mode, segment)) return kBadArgument;
        if (vel == nullptr || value == nullptr) return kBadArgument;
        io::FollowTable t{};
        // The interface has no argument for the size of the arrays, so the reader is told they
        // hold kFollowSegmentsMax entries. The caller must therefore provide room for 64 doubles
        // in vel and in value, even when a shorter table is expected.
        const uint16_t s = io::Io_GetAxisDaFollowSpeedExtern(&c, da_channel, &t, vel, value, io::kFollowSegmentsMax);
        // The header is also stored when the buffer was too small, so the caller can see the
        // segment count although the status is not kOk. After any other failure the three outputs
        // keep their old values.
        if (s == kOk || s == card::kCardBufferTooSmall) store_follow(t, axis, mode, segment);
        return s;
    });
    KAR_LOG(status, "kar_get_axis_da_follow_speed_extern:CardNo:%d,da_channel:%d,axis:%d,mode:%d,segment:%d", CardNo,
            da_channel, log_out(axis), log_out(mode), log_out(segment));
    return status;
}

uint16_t kar_set_node_da_follow_speed_extern(uint16_t CardNo, uint16_t node_id, uint16_t da_channel, uint16_t axis,
                                             uint16_t mode, uint16_t segment, const double* vel, const double* value) {
    const uint16_t status = with_card(CardNo, [&](CardContext& c) -> uint16_t {
        if (!all_given(vel, value)) return kBadArgument;
        // The same limit applies to node tables as to the card's own channels: a count above 64 is
        // refused before the encoder is called.
        if (const uint16_t s = follow_capacity_check(segment, vel, value); s != kOk) return s;
        return io::Io_SetNodeDaFollowSpeedExtern(&c, node_id, da_channel, {axis, mode, segment}, vel, value);
    });
    // This line is reached after refused calls as well. An empty table logs 0.0 for both first
    // elements without touching the arrays, and otherwise they are fetched through log_elem rather
    // than by indexing directly.
    KAR_LOG(status,
            "kar_set_node_da_follow_speed_extern:CardNo:%d,node_id:%d,da_channel:%d,axis:%d,mode:%d,segment:%d,"
            "vel[0]:%f,value[0]:%f",
            CardNo, node_id, da_channel, axis, mode, segment, segment != 0 ? log_elem(vel, 0) : 0.0,
            segment != 0 ? log_elem(value, 0) : 0.0);
    return status;
}
uint16_t kar_get_node_da_follow_speed_extern(uint16_t CardNo, uint16_t node_id, uint16_t da_channel, uint16_t* axis,
                                             uint16_t* mode, uint16_t* segment, double* vel, double* value) {
    const uint16_t status = with_card(CardNo, [&](CardContext& c) -> uint16_t {
        if (!all_given(axis, mode, segment)) return kBadArgument;
        if (vel == nullptr || value == nullptr) return kBadArgument;
        io::FollowTable t{};
        const uint16_t s =
            io::Io_GetNodeDaFollowSpeedExtern(&c, node_id, da_channel, &t, vel, value, io::kFollowSegmentsMax);
        // Too small a buffer still yields the header, as in kar_get_axis_da_follow_speed_extern;
        // callers of both can treat the segment count the same way.
        if (s == kOk || s == card::kCardBufferTooSmall) store_follow(t, axis, mode, segment);
        return s;
    });
    KAR_LOG(status, "kar_get_node_da_follow_speed_extern:CardNo:%d,node_id:%d,da_channel:%d,segment:%d", CardNo,
            node_id, da_channel, log_out(segment));
    return status;
}

uint16_t kar_set_node_da_follow_speed_enable(uint16_t CardNo, uint16_t node_id, uint16_t da_channel, uint16_t enable) {
    const uint16_t status = with_card(CardNo, [&](CardContext& c) {
        // This parameter is addressed by two indices, node and channel, so the pair helper is used
        // instead of param_set_export, which takes one. The getter must pass the two in the same
        // order to reach the same switch.
        return param_set_pair(c, cardcmd::param::kNodeDaFollowEnable, node_id, da_channel, enable);
    });
    KAR_LOG(status, "kar_set_node_da_follow_speed_enable:CardNo:%d,node_id:%d,da_channel:%d,enable:%d", CardNo, node_id,
            da_channel, enable);
    return status;
}
uint16_t kar_get_node_da_follow_speed_enable(uint16_t CardNo, uint16_t node_id, uint16_t da_channel, int32_t* enable) {
    const uint16_t status = with_card(CardNo, [&](CardContext& c) {
        // The caller's enable is an int32_t here, although the setter takes a uint16_t. The lambda
        // therefore reads into a uint32_t supplied by read_param_into, and that helper fills the
        // caller's variable.
        return read_param_into(enable, [&](uint32_t* v) {
            return param_read2(c, cardcmd::param::kNodeDaFollowEnable, node_id, da_channel, v);
        });
    });
    KAR_LOG(status, "kar_get_node_da_follow_speed_enable:CardNo:%d,node_id:%d,da_channel:%d,enable:%d", CardNo, node_id,
            da_channel, log_out(enable));
    return status;
}

// ---- DA curves ----

uint16_t kar_set_da_curve(uint16_t CardNo, uint16_t Crd, uint16_t curve_no, uint16_t ctrl_mode, uint16_t ctrl_point_num,
                          const KarCtrlPoint* ctrl_points) {
    const uint16_t status = with_card(CardNo, [&](CardContext& c) -> uint16_t {
        if (ctrl_points == nullptr) return kBadArgument;
        // curve_points only reinterprets the pointer, so nothing is copied here and the array has
        // to stay valid for the whole call. The matching layout is checked at compile time in
        // curve_points.h.
        return io::Io_SetDaCurve(&c, Crd, curve_no, ctrl_mode, ctrl_point_num, curve_points(ctrl_points));
    });
    KAR_LOG(status, "kar_set_da_curve:CardNo:%d,Crd:%d,curve_no:%d,ctrl_mode:%d,ctrl_point_num:%d", CardNo, Crd,
            curve_no, ctrl_mode, ctrl_point_num);
    // A count above the curve's points was refused, and its points are not read for the log.
    const bool points_logged =
        log_rule_standard(status) && ctrl_points != nullptr && ctrl_point_num <= io::kCurvePointsMax;
    // The flag is part of the loop condition, so a call that is not to be logged runs zero rounds.
    // As the log rule was already evaluated for the status, each item is logged with a plain true.
    for (uint16_t i = 0; points_logged && i < ctrl_point_num; ++i)
        KAR_LOG_ITEM_IF(true, "kar_set_da_curve:CardNo:%d,ctrl_point[%d]:vol_value:%f,t_ms:%f", CardNo, i,
                        static_cast<double>(ctrl_points[i].vol_value), static_cast<double>(ctrl_points[i].t_ms));
    return status;
}
uint16_t kar_get_da_curve(uint16_t CardNo, uint16_t Crd, uint16_t curve_no, int16_t* ctrl_mode,
                          uint16_t* ctrl_point_num, KarCtrlPoint* ctrl_points) {
    const uint16_t status = with_card(CardNo, [&](CardContext& c) -> uint16_t {
        if (ctrl_points == nullptr) return kBadArgument;
        // The capacity passed is kCurvePointsMax, so ctrl_points must have room for that many
        // points however few the curve uses. ctrl_mode is signed here and unsigned in the setter.
        return io::Io_GetDaCurve(&c, Crd, curve_no, ctrl_mode, ctrl_point_num, curve_points(ctrl_points),
                                 io::kCurvePointsMax);
    });
    KAR_LOG(status, "kar_set_da_curve:CardNo:%d,Crd:%d,curve_no:%d,ctrl_mode:%d,ctrl_point_num:%d", CardNo, Crd,
            curve_no, log_out(ctrl_mode), log_out(ctrl_point_num));
    return status;
}

// ---- DA of bus IO nodes ----

uint16_t kar_set_node_da_output(uint16_t CardNo, uint16_t PortNum, uint16_t NodeNum, uint16_t Group,
                                const uint16_t* Target_Time, const uint16_t* Target_Voltage) {
    const uint16_t status = with_card(CardNo, [&](CardContext& c) {
        return io::Io_SetNodeDaTimedOutput(&c, PortNum, NodeNum, Group, Target_Time, Target_Voltage);
    });
    KAR_LOG(status, "kar_set_node_da_output:CardNo:%d,PortNum:%d,NodeNum:%d,Group:%d", CardNo, PortNum, NodeNum, Group);
    // Both arrays are tested before logging because the log code indexes them itself, and a null
    // pointer can get this far: the call above passes them on without a test here.
    const bool steps_logged = log_rule_standard(status) && Target_Time != nullptr && Target_Voltage != nullptr;
    // The step count is fixed and not an argument: each array must hold kNodeDaSteps entries,
    // where entry i of Target_Time belongs with entry i of Target_Voltage.
    for (uint32_t i = 0; steps_logged && i < io::kNodeDaSteps; ++i)
        KAR_LOG_ITEM_IF(true, "kar_set_node_da_output:i:%d,Target_Time[i]:%d,Target_Voltage[i]:%d", static_cast<int>(i),
                        Target_Time[i], Target_Voltage[i]);
    return status;
}
uint16_t kar_set_node_DA_configure(uint16_t CardNo, uint16_t PortNum, uint16_t NodeNum, uint16_t Channel,
                                   uint16_t Group) {
    // Takes both a channel and a group, and the group number is also what kar_set_node_da_output
    // passes with its times and voltages. Neither is range-checked here.
    const uint16_t status = with_card(
        CardNo, [&](CardContext& c) { return io::Io_SetNodeDaConfigure(&c, PortNum, NodeNum, Channel, Group); });
    KAR_LOG(status, "kar_set_node_DA_configure:CardNo:%d,PortNum:%d,NodeNum:%d,Channel:%d,Group:%d", CardNo, PortNum,
            NodeNum, Channel, Group);
    return status;
}
uint16_t kar_set_node_DA_enable(uint16_t CardNo, uint16_t PortNum, uint16_t NodeNum, uint16_t Channel,
                                uint16_t DelayPeriod) {
    const uint16_t status = with_card(
        CardNo, [&](CardContext& c) { return io::Io_SetNodeDaEnable(&c, PortNum, NodeNum, Channel, DelayPeriod); });
    KAR_LOG(status, "kar_set_node_DA_enable:CardNo:%d,PortNum:%d,NodeNum:%d,Channel:%d,DelayPeriod:%d", CardNo, PortNum,
            NodeNum, Channel, DelayPeriod);
    return status;
}
uint16_t kar_set_node_DA_stop(uint16_t CardNo, uint16_t PortNum, uint16_t NodeNum, uint16_t Channel) {
    const uint16_t status =
        with_card(CardNo, [&](CardContext& c) { return io::Io_SetNodeDaStop(&c, PortNum, NodeNum, Channel); });
    KAR_LOG(status, "kar_set_node_DA_stop:CardNo:%d,PortNum:%d,NodeNum:%d,Channel:%d", CardNo, PortNum, NodeNum,
            Channel);
    return status;
}
uint16_t kar_set_node_DA_mode(uint16_t CardNo, uint16_t Mode, uint16_t Address, uint16_t DataLen, uint16_t Value,
                              uint16_t DelayPeriod_start, uint16_t DelayPeriod_turn) {
    // Unlike the other node calls this one takes no port, node or channel, but an address, a data
    // length and a value. The six settings are all uint16_t, so their order in the call is the
    // only thing that keeps them apart.
    const uint16_t status = with_card(CardNo, [&](CardContext& c) {
        return io::Io_SetNodeDaMode(&c, Mode, Address, DataLen, Value, DelayPeriod_start, DelayPeriod_turn);
    });
    KAR_LOG(status,
            "kar_set_node_DA_stop:CardNo:%dMode:%d,Address:%d,DataLen:%d,Value:%d,DelayPeriod_start:%d,"
            "DelayPeriod_turn%d",
            CardNo, Mode, Address, DataLen, Value, DelayPeriod_start, DelayPeriod_turn);
    return status;
}

// ---- accurate IO ----

uint16_t kar_set_accurateIo_enable(uint16_t CardNo, uint16_t Crd, uint16_t enable) {
    // The index of this parameter is the coordinate system, not a channel as in the DA switches
    // above.
    return param_set_export<uint16_t>({"kar_set_accurateIo_enable", "Crd", "enable"}, cardcmd::param::kAccurateIoEnable,
                                      CardNo, Crd, enable);
}
// 0, the value reading 0xFFFF when the card cannot answer.
uint16_t kar_get_accurateIo_enable(uint16_t CardNo, uint16_t Crd, uint16_t* enable) {
    // This goes through a different helper from the other getters because a card that cannot
    // answer is not reported as an error. Callers have to test the value for 0xFFFF; a status of 0
    // alone does not prove that the switch was read.
    return param_u16_enable_or_unknown_export({"kar_cmp_fifo_get_enable", "Crd", "enable"},
                                              cardcmd::param::kAccurateIoEnable, CardNo, Crd, enable);
}

// ---- AD ----

uint16_t kar_get_ad_input(uint16_t CardNo, uint16_t channel, double* Vout) {
    const uint16_t status = with_card(CardNo, [&](CardContext& c) -> uint16_t {
        if (!newer_set(c)) return models::q7216_get_ad_input(CardNo, channel, Vout);
        // These two tests cover the newer set only, since the older branch has already returned.
        // Channel 255 passes and 256 is refused; cut to a byte, 256 would become channel 0 and
        // read the wrong input.
        if (Vout == nullptr || channel > UINT8_MAX) return kBadArgument;
        int32_t mv = 0;
        const uint16_t s = io::Io_GetAdInputMv(&c, channel, &mv);
        // The reading arrives in whole millivolts, so 1234 becomes 1.234 V. It is stored only
        // after a successful read.
        if (s == kOk) *Vout = mv / 1000.0;
        return s;
    });
    KAR_LOG(status, "kar_get_ad_input:CardNo:%d,channel:%d,Vout:%f", CardNo, channel, log_out(Vout));
    return status;
}

// Vout is left as it was when the read fails.
uint16_t kar_get_ad_input_all(uint16_t CardNo, double* Vout) {
    // The raw readings go into a local array first. They are converted only once the whole read
    // has succeeded, so the caller's array is either filled completely or left untouched, never
    // half updated. Vout must hold kAdInputs doubles.
    uint16_t raw[io::kAdInputs] = {};
    const uint16_t status = with_card(CardNo, [&](CardContext& c) -> uint16_t {
        if (Vout == nullptr) return kBadArgument;
        const uint16_t s = io::Io_GetAdInputAll(&c, raw);
        if (s == kOk)
            for (uint32_t i = 0; i < io::kAdInputs; ++i) Vout[i] = io::Io_AdVolts(raw[i]);
        return s;
    });
    // Each line shows what the caller's entry holds after the call (its own value after a failure).
    for (uint32_t i = 0; i < io::kAdInputs; ++i)
        KAR_LOG(status, "kar_get_ad_input_all:CardNo:%d,Vout:%f", CardNo, log_elem(Vout, i));
    return status;
}

uint16_t kar_get_ad_input_append(uint16_t CardNo, uint16_t channel, double* Vout) {
    // The card is checked before the pointer, so a call with both wrong answers kBadCard. The
    // reader writes volts directly into Vout, with no millivolt step here, and the call writes no
    // log line.
    CardContext* c = card_ctx(CardNo);
    if (c == nullptr) return kBadCard;
    if (Vout == nullptr) return kBadArgument;
    return io::Io_GetAdInputAppendOne(c, channel, Vout);
}

uint16_t kar_set_ad_monitor_config(uint16_t CardNo, uint16_t Crd, uint16_t CANid, uint16_t channel, uint16_t ADEn,
                                   double ADValDown, double ADValUp) {
    const uint16_t status = with_card(CardNo, [&](CardContext& c) -> uint16_t {
        // Both thresholds must be finite, and they are tested even when ADEn is 0. Whether
        // ADValDown lies below ADValUp is not compared here.
        if (!all_finite({ADValDown, ADValUp})) return kBadArgument;
        // The interface takes the lower threshold first and the encoder the upper one. Both are
        // doubles, so only this line keeps them from being exchanged.
        return io::Io_SetAdMonitorConfig(&c, Crd, CANid, channel, ADEn, ADValUp, ADValDown);
    });
    KAR_LOG(status, "kar_set_ad_monitor_config:CardNo:%d,Crd:%d,CANid:%d,channel:%d,ADEn:%d,ADValDown:%f,ADValUp:%f",
            CardNo, Crd, CANid, channel, ADEn, ADValDown, ADValUp);
    return status;
}
uint16_t kar_get_ad_monitor_config(uint16_t CardNo, uint16_t Crd, uint16_t* CANid, uint16_t* channel, uint16_t* ADEn,
                                   double* ADValDown, double* ADValUp) {
    const uint16_t status = with_card(CardNo, [&](CardContext& c) {
        if (!all_given(CANid, channel, ADEn, ADValDown, ADValUp)) return kBadArgument;
        // The thresholds are swapped in the same way as in the setter, so ADValDown and ADValUp
        // read back as they were given.
        return io::Io_GetAdMonitorConfig(&c, Crd, CANid, channel, ADEn, ADValUp, ADValDown);
    });
    KAR_LOG(status, "kar_get_ad_monitor_config:CardNo:%d,Crd:%d,CANid:%d,channel:%d,ADEn:%d,ADValDown:%f,ADValUp:%f",
            CardNo, Crd, log_out(CANid), log_out(channel), log_out(ADEn), log_out(ADValDown), log_out(ADValUp));
    return status;
}
uint16_t kar_get_ad_monitor_result(uint16_t CardNo, uint16_t Crd, uint16_t* ch, double* ADRet, uint16_t* num,
                                   double* pos) {
    const uint16_t status = with_card(CardNo, [&](CardContext& c) {
        // pos has no size argument, so the reader is told it holds kAdMonitorPositionsMax entries,
        // and the caller must provide that much room.
        return io::Io_GetAdMonitorResult(&c, Crd, ch, ADRet, num, pos, io::kAdMonitorPositionsMax);
    });
    KAR_LOG(status, "kar_get_ad_monitor_result:CardNo:%d,Crd:%d,ch:%d,ADRet:%f,num:%d", CardNo, Crd, log_out(ch),
            log_out(ADRet), log_out(num));
    // Works out how many positions may be logged. The count is used only after kOk or a too-small
    // buffer, and it is capped at the capacity because a larger *num would lead the loop past the
    // end of pos. After any other status, or with a null num, it is 0 and pos is not read.
    const uint32_t copied = (status == kOk || status == card::kCardBufferTooSmall) && num != nullptr
                                ? std::min<uint32_t>(*num, io::kAdMonitorPositionsMax)
                                : 0;
    for (uint32_t i = 0; i < copied; ++i)
        KAR_LOG_ITEM_IF(log_rule_standard(status), "kar_get_ad_monitor_result:  i:%d,pos:%f", static_cast<int>(i),
                        pos[i]);
    return status;
}
uint16_t kar_clear_ad_monitor_result(uint16_t CardNo, uint16_t Crd) {
    const uint16_t status = with_card(CardNo, [&](CardContext& c) -> uint16_t {
        // The coordinate system is limited to one byte: 255 passes and 256 is refused. Without the
        // test, a number cut to 8 bits would turn 256 into 0 and clear the result of another
        // coordinate system.
        if (Crd > UINT8_MAX) return kBadArgument;
        return io::Io_ClearAdMonitorResult(&c, Crd);
    });
    KAR_LOG(status, "kar_clear_ad_monitor_result:CardNo:%d,Crd:%d", CardNo, Crd);
    return status;
}
