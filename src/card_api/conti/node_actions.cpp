// Fieldbus-node actions inside a continuous list: node outputs switched relative to a segment,
// waits for a node input, node DA outputs (enable, value, path-speed following, curves), an
// object-dictionary write and an extra process-data write at a place of the list; and the
// clearing of an output action table outside lists. Every card takes the same records, with the
// coordinate system as given; times travel in seconds as the caller gives them. A bad card number
// gives 9 at once, without a line, in the node output, wait, object and process-data records; the
// node DA exports and the table clearing log the failed call.
#include <cmath>
#include <cstdint>
#include <utility>

#include "card_api/conti/action_types.h"
#include "card_api/export_prelude.h"
#include "card_commands/conti_extension.h"
#include "card_commands/conti_segments.h"
#include "card_commands/io.h"
#include "card_commands/pack_records.h"
#include "card_commands/segment_lists.h"
#include "card_models/conti_pack.h"
#include "platform/numeric.h"

namespace {

using mh::models::conti_pack_append;

// The pack record of the node forms with a delay or ahead mode: (crd, node, bit, on_off, value,
// mode, time).
using NodeModedRecord = cardcmd::PackRecord (*)(uint16_t, uint16_t, uint16_t, uint16_t, double, uint16_t, double);

// The action byte of the node records (the codes of the list's output actions).
namespace action = cardcmd::action_type;

// One node output action or wait; the two records share their layout.
enum class NodeRecord : uint8_t { kAction, kWait };
// Both record kinds end here, so the checks and the argument order are kept in one place. The
// field bit is 32 bits wide because the clearing call passes a whole mask through it; the 16-bit
// bit numbers of the other callers widen without change. Note the order of the last two arguments:
// the time comes before the value, and both are doubles, so the compiler would not notice a swap.
uint16_t send_node(CardContext& c, NodeRecord kind, uint16_t crd, uint8_t type, uint16_t node, int32_t bit,
                   uint16_t on_off, double time_s, double value) {
    // The coordinate system has to fit one byte: 255 passes and 256 is refused. One NaN or
    // infinity in either number refuses the call as well, before any record is built. In pack mode
    // the callers return before they get here, so this covers the directly sent form only.
    if (crd > UINT8_MAX || !mh::platform::all_finite({time_s, value})) return kBadArgument;
    const auto k = crd;
    const auto level = on_off;
    return kind == NodeRecord::kWait ? cardcmd::Conti_AddNodeWaitInput(&c, k, type, node, bit, level, time_s, value)
                                     : cardcmd::Conti_AddNodeIoAction(&c, k, type, node, bit, level, time_s, value);
}

// The forms with a delay or ahead mode: the pack stream, else the mode check and the record.
uint16_t node_moded(uint16_t card_no, uint16_t crd, NodeRecord kind, NodeModedRecord record, uint8_t base,
                    uint16_t node, uint16_t bitno, uint16_t on_off, double value, uint16_t mode, double time_s) {
    // Pack mode is tested first, because the two paths take the mode differently: the pack record
    // stores the caller's mode as given, while the sent record has it folded into the action byte.
    // The last two numbers also change places. With value 0.5 and time 2.0, the pack record gets
    // 0.5, mode, 2.0 and send_node gets 2.0, 0.5.
    return with_card(card_no, [&](CardContext& c) -> uint16_t {
        if (mh::card::conti_pack_mode_on(card_no))
            return conti_pack_append(card_no, record(crd, node, bitno, on_off, value, mode, time_s));
        // The base action and the caller's mode together select one action byte. An empty result
        // means the pair has no such byte, and the call ends with kBadArgument before anything is
        // sent.
        const std::optional<uint8_t> type = mh::cardapi::moded_type(base, mode);
        if (!type) return kBadArgument;
        return send_node(c, kind, crd, *type, node, bitno, on_off, time_s, value);
    });
}

// Gathers six loose doubles into the one struct the command takes. The parameters keep the order
// of the exported function, with the velocity first.
cardcmd::DaFollowSpeed follow_of(double max_vel, double max_value, double acc_offset, double dec_offset,
                                 double acc_time, double dec_time) {
    // The braces fill the struct by position, and the value goes in ahead of the velocity, the
    // reverse of the parameters. A call with max_vel 100 and max_value 10 therefore yields {10,
    // 100, ...}. All six are doubles, so a wrong order here would still compile.
    return {max_value, max_vel, acc_offset, dec_offset, acc_time, dec_time};
}

// The node DA follow started after a segment starts or stopped before it ends (940 / 941).
template <class Encoder>
uint16_t node_da_follow(uint16_t card_no, Encoder encoder, uint16_t crd, uint16_t node_id, uint16_t da_no,
                        uint16_t mode, double value, double min_value, double max_value, double period) {
    // The encoder is the only thing that differs between the start and the stop form, so it comes
    // in as a parameter and must accept exactly this argument list. There is no pack mode test:
    // the command is called directly whether or not the list is being packed.
    return with_card(card_no, [&](CardContext& c) -> uint16_t {
        // All four numbers must be finite before the encoder runs; an infinite period alone is
        // enough to refuse the call. The mode is not examined here and goes to the encoder as
        // given.
        if (!mh::platform::all_finite({value, min_value, max_value, period})) return kBadArgument;
        return encoder(&c, crd, node_id, da_no, mode, value, min_value, max_value, period);
    });
}

}  // namespace

// ---- node inputs and outputs ----

MH_API uint16_t kar_conti_wait_node_input_delay_to_start(uint16_t CardNo, uint16_t Crd, uint16_t node_ID,
                                                         uint16_t bitno, uint16_t on_off, double delay_value,
                                                         uint16_t delay_mode, double TimeOut) {
    // The helper below goes through with_card itself; this earlier test makes a bad card number
    // leave before the log line is reached.
    if (card_ctx(CardNo) == nullptr) return kBadCard;
    // kWait selects the wait record and kDelayFromStart is the base that delay_mode refines.
    // TimeOut fills the record's time field and delay_value its value field, so the two must not
    // be exchanged.
    const uint16_t status =
        node_moded(CardNo, Crd, NodeRecord::kWait, cardcmd::conti_pack_wait_node_input_delay_to_start,
                   action::kDelayFromStart, node_ID, bitno, on_off, delay_value, delay_mode, TimeOut);
    KAR_LOG(status,
            "kar_conti_wait_node_input_delay_to_start:CardNo:%d,Crd:%d,node_ID:%d,bitno:%d,on_off:%d,delay_value:%f,"
            "delay_mode:%d,TimeOut:%f",
            CardNo, Crd, node_ID, bitno, on_off, delay_value, delay_mode, TimeOut);
    return status;
}

MH_API uint16_t kar_conti_wait_node_input_ahead_to_stop(uint16_t CardNo, uint16_t Crd, uint16_t node_ID, uint16_t bitno,
                                                        uint16_t on_off, double ahead_value, uint16_t ahead_mode,
                                                        double TimeOut) {
    if (card_ctx(CardNo) == nullptr) return kBadCard;
    // Differs from the wait at the segment start in two places that have to agree: the pack
    // encoder and the base action. Changing only one would make the packed and the sent form of
    // the same call mean different things.
    const uint16_t status =
        node_moded(CardNo, Crd, NodeRecord::kWait, cardcmd::conti_pack_wait_node_input_ahead_to_stop,
                   action::kAheadOfEnd, node_ID, bitno, on_off, ahead_value, ahead_mode, TimeOut);
    KAR_LOG(status,
            "kar_conti_wait_node_input_ahead_to_stop:CardNo:%d,Crd:%d,node_ID:%d,bitno:%d,on_off:%d,ahead_value:%f,"
            "ahead_mode:%d,TimeOut:%f",
            CardNo, Crd, node_ID, bitno, on_off, ahead_value, ahead_mode, TimeOut);
    return status;
}

MH_API uint16_t kar_conti_delay_node_outbit_to_start(uint16_t CardNo, uint16_t Crd, uint16_t node_ID, uint16_t bitno,
                                                     uint16_t on_off, double delay_value, uint16_t delay_mode,
                                                     double ReverseTime) {
    if (card_ctx(CardNo) == nullptr) return kBadCard;
    // With kAction the same helper builds an output action instead of a wait, and the time field
    // then carries ReverseTime where a wait carries its timeout.
    const uint16_t status =
        node_moded(CardNo, Crd, NodeRecord::kAction, cardcmd::conti_pack_delay_node_outbit_to_start,
                   action::kDelayFromStart, node_ID, bitno, on_off, delay_value, delay_mode, ReverseTime);
    KAR_LOG(status,
            "kar_conti_delay_node_outbit_to_start:CardNo:%d,Crd:%d,node_ID:%d,bitno:%d,on_off:%d,delay_value:%f,"
            "delay_mode:%d,ReverseTime:%f",
            CardNo, Crd, node_ID, bitno, on_off, delay_value, delay_mode, ReverseTime);
    return status;
}

MH_API uint16_t kar_conti_delay_node_outbit_to_stop(uint16_t CardNo, uint16_t Crd, uint16_t node_ID, uint16_t bitno,
                                                    uint16_t on_off, double delay_time, double ReverseTime) {
    if (card_ctx(CardNo) == nullptr) return kBadCard;
    // This form has no mode to resolve, so it does not use node_moded and makes the choice between
    // packing and sending itself.
    const uint16_t status = with_card(CardNo, [&](CardContext& c) -> uint16_t {
        if (mh::card::conti_pack_mode_on(CardNo))
            return conti_pack_append(CardNo, cardcmd::conti_pack_delay_node_outbit_to_stop(Crd, node_ID, bitno, on_off,
                                                                                           delay_time, ReverseTime));
        // The action byte is fixed. ReverseTime goes into the time field and delay_time into the
        // value field, the opposite of their order in the pack record: delay_time 0.2 with
        // ReverseTime 1.0 is packed as 0.2, 1.0 and sent as 1.0, 0.2.
        return send_node(c, NodeRecord::kAction, Crd, action::kDelayAfterEnd, node_ID, bitno, on_off, ReverseTime,
                         delay_time);
    });
    KAR_LOG(status,
            "kar_conti_delay_node_outbit_to_stop:CardNo:%d,Crd:%d,node_ID:%d,bitno:%d,on_off:%d,delay_time:%f,"
            "ReverseTime:%f",
            CardNo, Crd, node_ID, bitno, on_off, delay_time, ReverseTime);
    return status;
}

MH_API uint16_t kar_conti_ahead_node_outbit_to_stop(uint16_t CardNo, uint16_t Crd, uint16_t node_ID, uint16_t bitno,
                                                    uint16_t on_off, double ahead_value, uint16_t ahead_mode,
                                                    double ReverseTime) {
    if (card_ctx(CardNo) == nullptr) return kBadCard;
    // ahead_mode is checked against the kAheadOfEnd base only on the sent path; a mode that has no
    // action byte there returns kBadArgument, and the log line below still records the call.
    const uint16_t status =
        node_moded(CardNo, Crd, NodeRecord::kAction, cardcmd::conti_pack_ahead_node_outbit_to_stop, action::kAheadOfEnd,
                   node_ID, bitno, on_off, ahead_value, ahead_mode, ReverseTime);
    KAR_LOG(status,
            "kar_conti_ahead_node_outbit_to_stop:CardNo:%d,Crd:%d,node_ID:%d,bitno:%d,on_off:%d,ahead_value:%f,"
            "ahead_mode:%d,ReverseTime:%f",
            CardNo, Crd, node_ID, bitno, on_off, ahead_value, ahead_mode, ReverseTime);
    return status;
}

MH_API uint16_t kar_conti_write_node_outbit(uint16_t CardNo, uint16_t Crd, uint16_t node_ID, uint16_t bitno,
                                            uint16_t on_off, double ReverseTime) {
    if (card_ctx(CardNo) == nullptr) return kBadCard;
    const uint16_t status = with_card(CardNo, [&](CardContext& c) -> uint16_t {
        if (mh::card::conti_pack_mode_on(CardNo))
            return conti_pack_append(CardNo,
                                     cardcmd::conti_pack_write_node_outbit(Crd, node_ID, bitno, on_off, ReverseTime));
        // An output switched at once has no delay or distance, so the value field is a plain 0.0
        // and only ReverseTime carries a number from the caller.
        return send_node(c, NodeRecord::kAction, Crd, action::kAtOnce, node_ID, bitno, on_off, ReverseTime, 0.0);
    });
    KAR_LOG(status, "kar_conti_write_node_outbit:CardNo:%d,Crd:%d,node_ID:%d,bitno:%d,on_off:%d,ReverseTime:%f", CardNo,
            Crd, node_ID, bitno, on_off, ReverseTime);
    return status;
}

// The mask travels in the record's bit field.
MH_API uint16_t kar_conti_clear_node_io_action(uint16_t CardNo, uint16_t Crd, uint16_t node_ID, int32_t Io_Mask) {
    if (card_ctx(CardNo) == nullptr) return kBadCard;
    const uint16_t status = with_card(CardNo, [&](CardContext& c) -> uint16_t {
        if (mh::card::conti_pack_mode_on(CardNo))
            return conti_pack_append(CardNo, cardcmd::conti_pack_clear_node_io_action(Crd, node_ID, Io_Mask));
        // Clearing uses the ordinary action record with another action byte. Level, time and value
        // have no part in it and are zero, so within send_node only the coordinate system can be
        // refused. The mask stays 32 bits wide on the way: 0x10001 arrives there with both bits
        // set.
        return send_node(c, NodeRecord::kAction, Crd, action::kClearPending, node_ID, Io_Mask, 0, 0.0, 0.0);
    });
    KAR_LOG(status, "kar_conti_clear_node_io_action:CardNo:%d,Crd:%d,node_ID:%d,Io_Mask:%d", CardNo, Crd, node_ID,
            Io_Mask);
    return status;
}

// ---- node DA outputs ----

MH_API uint16_t kar_conti_set_node_da_enable(uint16_t CardNo, uint16_t Crd, uint16_t node_id, uint16_t channel,
                                             uint16_t enable) {
    // There is no separate card test ahead of this, unlike in the node output exports, so a failed
    // card lookup also comes back as a status and reaches the log line.
    const uint16_t status = with_card(CardNo, [&](CardContext& c) -> uint16_t {
        if (mh::card::conti_pack_mode_on(CardNo))
            return conti_pack_append(CardNo, cardcmd::conti_pack_set_node_da_enable(Crd, node_id, channel, enable));
        return cardcmd::Conti_SetNodeDaEnable(&c, Crd, node_id, channel, enable);
    });
    KAR_LOG(status, "kar_conti_set_node_da_enable:CardNo:%d,Crd:%d,node_id:%d,channel:%d,enable:%d", CardNo, Crd,
            node_id, channel, enable);
    return status;
}

MH_API uint16_t kar_conti_set_node_da_output(uint16_t CardNo, uint16_t Crd, uint16_t node_id, uint16_t channel,
                                             double Vout) {
    const uint16_t status = with_card(CardNo, [&](CardContext& c) -> uint16_t {
        if (mh::card::conti_pack_mode_on(CardNo))
            return conti_pack_append(CardNo, cardcmd::conti_pack_set_node_da_output(Crd, node_id, channel, Vout));
        // A NaN or infinite output value is refused before the command is called. The packed
        // branch has already returned by this point.
        if (!std::isfinite(Vout)) return kBadArgument;
        return cardcmd::Conti_SetNodeDaOutput(&c, Crd, node_id, channel, Vout);
    });
    KAR_LOG(status, "kar_conti_set_node_da_output:CardNo:%d,Crd:%d,node_id:%d,channel:%d,Vout:%f", CardNo, Crd, node_id,
            channel, Vout);
    return status;
}

// Sent also in pack mode: it has no pack record.
MH_API uint16_t kar_conti_set_node_da_follow_speed(uint16_t CardNo, uint16_t Crd, uint16_t node_id, uint16_t da_no,
                                                   double MaxVel, double MaxValue, double acc_offset, double dec_offset,
                                                   double acc_time, double dec_time) {
    // The numbers keep the caller's order up to follow_of, which puts them into the struct's
    // order.
    const uint16_t status = with_card(CardNo, [&](CardContext& c) {
        return cardcmd::Conti_SetNodeDaFollowSpeed(
            &c, Crd, node_id, da_no, follow_of(MaxVel, MaxValue, acc_offset, dec_offset, acc_time, dec_time));
    });
    KAR_LOG(status,
            "kar_conti_set_node_da_follow_speed:CardNo:%d,Crd:%d,node_id:%d,da_no:%d,MaxVel:%f,MaxValue:%f,"
            "acc_offset:%f,dec_offset:%f,acc_time:%f,dec_time:%f",
            CardNo, Crd, node_id, da_no, MaxVel, MaxValue, acc_offset, dec_offset, acc_time, dec_time);
    return status;
}

// The values are written on success only.
MH_API uint16_t kar_conti_get_node_da_follow_speed(uint16_t CardNo, uint16_t Crd, uint16_t node_id, uint16_t da_no,
                                                   double* MaxVel, double* MaxValue, double* acc_offset,
                                                   double* dec_offset, double* acc_time, double* dec_time) {
    const uint16_t status = with_card(CardNo, [&](CardContext& c) -> uint16_t {
        // All six pointers are required; a single null one ends the call before the card is asked,
        // and none of the others is written.
        if (!all_given(MaxVel, MaxValue, acc_offset, dec_offset, acc_time, dec_time)) return kBadArgument;
        cardcmd::DaFollowSpeed f{};
        // The answer is read into a local struct first, so a failed read leaves the caller's six
        // variables exactly as they were.
        const uint16_t s = cardcmd::Conti_GetNodeDaFollowSpeed(&c, Crd, node_id, da_no, &f);
        if (s != kOk) return s;
        // Each pointer is paired with its field by name, so this list does not depend on the order
        // of the fields in the struct.
        const std::pair<double*, double> outs[] = {{MaxVel, f.max_vel},        {MaxValue, f.max_value},
                                                   {acc_offset, f.acc_offset}, {dec_offset, f.dec_offset},
                                                   {acc_time, f.acc_time},     {dec_time, f.dec_time}};
        for (const auto& [p, v] : outs)
            if (p != nullptr) *p = v;
        return s;
    });
    // This line is also reached after a null pointer was refused, which is why the pointers go
    // through log_out and are not dereferenced here.
    KAR_LOG(status,
            "kar_conti_get_node_da_follow_speed:CardNo:%d,Crd:%d,node_id:%d,da_no:%d,MaxVel:%f,MaxValue:%f,"
            "acc_offset:%f,dec_offset:%f,acc_time:%f,dec_time:%f",
            CardNo, Crd, node_id, da_no, log_out(MaxVel), log_out(MaxValue), log_out(acc_offset), log_out(dec_offset),
            log_out(acc_time), log_out(dec_time));
    return status;
}

MH_API uint16_t kar_conti_delay_node_da_follow_to_start(uint16_t CardNo, uint16_t Crd, uint16_t node_id, uint16_t da_no,
                                                        uint16_t delay_mode, double delay_value, double min_value,
                                                        double max_value, double period) {
    // The mode comes before the value in this argument list, whereas the node input and output
    // exports take the value first.
    const uint16_t status = node_da_follow(CardNo, cardcmd::Conti_DelayNodeDaFollowToStart, Crd, node_id, da_no,
                                           delay_mode, delay_value, min_value, max_value, period);
    KAR_LOG(status,
            "kar_conti_delay_node_da_follow_to_start:CardNo:%d,Crd:%d, node_id:%d,da_no:%d,delay_mode:%d, "
            "delay_value:%f, min_value:%f,max_value:%f, period:%f",
            CardNo, Crd, node_id, da_no, delay_mode, delay_value, min_value, max_value, period);
    return status;
}

MH_API uint16_t kar_conti_ahead_node_da_follow_to_stop(uint16_t CardNo, uint16_t Crd, uint16_t node_id, uint16_t da_no,
                                                       uint16_t ahead_mode, double ahead_value, double min_value,
                                                       double max_value, double period) {
    // Same path as the start form with the other encoder; ahead_mode and ahead_value take the
    // places of the delay mode and value.
    const uint16_t status = node_da_follow(CardNo, cardcmd::Conti_AheadNodeDaFollowToStop, Crd, node_id, da_no,
                                           ahead_mode, ahead_value, min_value, max_value, period);
    KAR_LOG(status,
            "kar_conti_ahead_node_da_follow_to_stop:CardNo:%d,Crd:%d, node_id:%d,da_no:%d,ahead_mode:%d, "
            "ahead_value:%f, min_value:%f,max_value:%f, period:%f",
            CardNo, Crd, node_id, da_no, ahead_mode, ahead_value, min_value, max_value, period);
    return status;
}

// ---- node object dictionary and process data ----

MH_API uint16_t kar_conti_set_node_od(uint16_t CardNo, uint16_t Crd, uint16_t NodeNum, uint16_t Index,
                                      uint16_t SubIndex, uint16_t ValLength, int32_t Value) {
    if (card_ctx(CardNo) == nullptr) return kBadCard;
    const uint16_t status = with_card(CardNo, [&](CardContext& c) -> uint16_t {
        // These three arrive as 16-bit words but must fit one byte each: a SubIndex of 255 passes,
        // 256 is refused. NodeNum and Index may use their full 16 bits. The refusal comes before
        // the command, so nothing is cut down silently.
        if (Crd > UINT8_MAX || SubIndex > UINT8_MAX || ValLength > UINT8_MAX) return kBadArgument;
        // Called without a pack mode test, so the write goes to the command even while the list is
        // being packed.
        return cardcmd::Conti_SetNodeOd(&c, Crd, NodeNum, Index, SubIndex, ValLength, Value);
    });
    KAR_LOG(status, "kar_conti_set_node_od:CardNo:%d,Crd:%d,NodeNum:%d,Index:%d,SubIndex:%d,ValLength:%d,Value:%d",
            CardNo, Crd, NodeNum, Index, SubIndex, ValLength, Value);
    return status;
}

MH_API uint16_t kar_conti_set_rxpdo_extra(uint16_t CardNo, uint16_t Crd, uint16_t Address, uint16_t DataLen,
                                          uint16_t Mode, uint16_t ModeVal, int32_t Value) {
    if (card_ctx(CardNo) == nullptr) return kBadCard;
    const uint16_t status = with_card(CardNo, [&](CardContext& c) -> uint16_t {
        // Only the coordinate system is limited to one byte here; address, length, mode and mode
        // value are handed on as full 16-bit words.
        if (Crd > UINT8_MAX) return kBadArgument;
        return cardcmd::Conti_SetRxPdoExtra(&c, Crd, Address, DataLen, Mode, ModeVal, Value);
    });
    KAR_LOG(status, "kar_conti_set_rxpdo_extra:CardNo:%d,Crd:%d,Address:%d,DataLen:%d,Mode:%d,ModeVal:%d,Value:%d",
            CardNo, Crd, Address, DataLen, Mode, ModeVal, Value);
    return status;
}

// ---- the output action table outside lists ----

// The line prints the status twice, in the enable and the return field.
MH_API uint16_t kar_clear_io_action(uint16_t CardNo, uint16_t table_index, uint16_t mode) {
    const uint16_t status = with_card(CardNo, [&](CardContext& c) -> uint16_t {
        // The mode must fit one byte, while table_index is passed on unchecked for the command to
        // judge. A refused mode still gets its log line.
        if (mode > UINT8_MAX) return kBadArgument;
        return cardcmd::Io_ClearIoAction(&c, table_index, mode);
    });
    KAR_LOG(status, "kar_clear_io_action:CardNo:%d,table_index:%d, mode:%d, enable:%d", CardNo, table_index, mode,
            log_status(status));
    return status;
}
