// Fieldbus errors and state of a card: the current and detailed state, the state records the
// card keeps (read in pages), the error codes per port, card and bus axis (some of them straight
// from card memory), the CANopen heartbeat, emergency and NMT services, the bus log, the UDP
// pass-through and the capability questions about the card model.
#include <algorithm>
#include <array>
#include <cstring>

#include "card_access/card_registers.h"
#include "card_access/card_status.h"
#include "card_api/export_prelude.h"
#include "card_api/fieldbus/bus_errcodes.h"
#include "card_commands/bus_control.h"
#include "card_commands/bus_services.h"
#include "card_commands/card_params.h"
#include "card_commands/fieldbus.h"
#include "card_commands/multi_axis.h"
#include "card_commands/param_ids.h"

using mh::cardapi::bus_port_errcode;
using mh::cardapi::clear_axis_errcode;

namespace {

using mh::cardcmd::bus_ids::kNodeListBytesMax;

// The port whose error word a card may keep in memory, and the port number of the whole card.
constexpr uint16_t kMemoryBusPort = 2;
constexpr uint16_t kCardPort = 255;
// Entries of the detailed state the caller's arrays take.
constexpr uint32_t kDetailEntries = 102;
// The most state records one read asks for: ReturnErrNum counts the records delivered in 16
// bits, so a longer read could not report them. A count outside 0 .. 65535 is refused before
// anything is sent or written.
constexpr int32_t kStateRecordsReadMax = 65535;

// One error word through the card's command set (the memory path is the caller's).
uint16_t errcode_by_set(uint16_t CardNo, const CardContext& c, uint16_t port, int16_t* Errcode) {
    uint16_t code = 0;
    if (newer_set(c)) {
        if (Errcode == nullptr) return kOk;
        const uint16_t status = models::q9623_get_errcode_fieldbus(CardNo, port, &code);
        // not sent: an output handed to the caller
        if (status == kOk) *Errcode = static_cast<int16_t>(code);
        return status;
    }
    const uint16_t status = models::q7216_get_errcode(CardNo, port, &code);
    // not sent: an output handed to the caller
    if (Errcode != nullptr) *Errcode = static_cast<int16_t>(code);
    return status;
}

// A parameter byte of index 0.
uint16_t write_param_byte(CardContext& c, uint16_t id, uint16_t value) {
    return mh::card::MSetting_SetParamU8(&c, id, 0, value);
}

// A parameter byte of index 0 read into a cleared u16.
uint16_t read_param_byte(CardContext& c, uint16_t id, uint16_t* out) {
    if (out != nullptr) *out = 0;
    uint16_t v = 0;
    const uint16_t status = mh::card::MSetting_ReadParamU16(&c, id, 0, &v);
    // not sent: an output handed to the caller
    if (status == kOk && out != nullptr) *out = static_cast<uint8_t>(v);
    return status;
}

}  // namespace

// ---- state ----

MH_API uint16_t fex_get_current_fieldbus_state_info(uint16_t CardNo, uint16_t Channel, uint16_t* Axis,
                                                    uint16_t* ErrorType, uint16_t* SlaveAddr,
                                                    int32_t* ErrorFieldbusCode) {
    // A bad card number is answered without a line; the other failures are logged.
    CardContext* c = card_ctx(CardNo);
    if (c == nullptr) return kBadCard;
    const uint16_t status =
        all_given(Axis, ErrorType, SlaveAddr, ErrorFieldbusCode)
            ? cardcmd::Bus_GetCurrentStateInfo(c, Channel, Axis, ErrorType, SlaveAddr, ErrorFieldbusCode)
            : kBadArgument;
    KAR_LOG(status,
            "fex_get_current_fieldbus_errorcode:CardNo:%d,Channel:%d,Axis:%d,ErrorType:%d,SlaveAddr:%d,"
            "ErrorFieldbusCode:%d",
            CardNo, Channel, log_out(Axis), log_out(ErrorType), log_out(SlaveAddr), log_out(ErrorFieldbusCode));
    return status;
}

MH_API uint16_t fex_get_detail_fieldbus_state_info(uint16_t CardNo, uint16_t Channel, int32_t Selector2, int32_t* Value,
                                                   uint32_t* Count, int16_t* Field0, int16_t* Field1, int16_t* Field2,
                                                   int32_t* Field3) {
    return with_card(CardNo, [&](CardContext& c) -> uint16_t {
        if (!all_given(Value, Count, Field0, Field1, Field2, Field3)) return kBadArgument;
        return cardcmd::Bus_GetDetailStateInfo(&c, Channel, Selector2, Value, Count, Field0, Field1, Field2, Field3,
                                               kDetailEntries);
    });
}

MH_API uint16_t fex_fieldbus_state_get_record_info(uint16_t CardNo, uint16_t Channel, int32_t ReadErrNum,
                                                   int32_t ReadErrIndex, int32_t* TotalErrNum, uint16_t* ReturnErrNum,
                                                   uint64_t* TimeStamp, int32_t* ErrIndex, uint16_t* SlaveAddr,
                                                   int32_t* ErrType, int32_t* ErrCode, int32_t* Info_0, int32_t* Info_1,
                                                   int32_t* Info_2, int32_t* Info_3) {
    // A bad card number is answered without a line; the other failures are logged.
    CardContext* c = card_ctx(CardNo);
    if (c == nullptr) return kBadCard;
    if (!all_given(TotalErrNum, ReturnErrNum)) return kBadArgument;
    const bool count_ok = ReadErrNum >= 0 && ReadErrNum <= kStateRecordsReadMax;
    uint16_t status = kBadArgument;
    if (count_ok) {
        const cardcmd::StateRecords records{TimeStamp,
                                            ErrIndex,
                                            SlaveAddr,
                                            ErrType,
                                            ErrCode,
                                            {Info_0, Info_1, Info_2, Info_3},
                                            static_cast<uint32_t>(ReadErrNum)};
        status =
            cardcmd::Bus_GetStateRecordInfo(c, Channel, ReadErrNum, ReadErrIndex, TotalErrNum, ReturnErrNum, records);
    }
    // Element 0 of each array, which exists only when records were asked for.
    const auto first = [&](const auto* p) {
        return count_ok && ReadErrNum > 0 ? log_elem(p, 0) : decltype(log_elem(p, 0)){};
    };
    KAR_LOG(status,
            "fex_fieldbus_state_get_record_info:CardNo:%d,Channel:%d,ReadErrNum:%d,ReadErrIndex:%d,TotalErrNum:%d,"
            "ReturnErrNum:%d,TimeStamp:%" PRId64
            ",ErrIndex:%d,SlaveAddr:%d,ErrType:%d,ErrCode:%d,Info_0:%d,"
            "Info_1:%d,Info_2:%d,Info_3:%d",
            CardNo, Channel, ReadErrNum, ReadErrIndex, log_out(TotalErrNum), log_out(ReturnErrNum),
            static_cast<int64_t>(first(TimeStamp)), first(ErrIndex), first(SlaveAddr), first(ErrType), first(ErrCode),
            first(Info_0), first(Info_1), first(Info_2), first(Info_3));
    return status;
}

MH_API uint16_t fex_fieldbus_state_set_record_stop(uint16_t CardNo, uint16_t Stop) {
    const uint16_t status =
        with_card(CardNo, [&](CardContext& c) { return write_param_byte(c, cardcmd::param::kRecordStop, Stop); });
    KAR_LOG(status, "fex_fieldbus_state_set_record_stop:CardNo:%d,Stop:%d", CardNo, Stop);
    return status;
}

MH_API uint16_t fex_fieldbus_state_get_record_stop(uint16_t CardNo, uint16_t* Stop) {
    const uint16_t status = with_card(CardNo, [&](CardContext& c) {
        if (!all_given(Stop)) return kBadArgument;
        return read_param_byte(c, cardcmd::param::kRecordStop, Stop);
    });
    KAR_LOG(status, "fex_fieldbus_state_get_record_stop:CardNo:%d,Stop:%d", CardNo, log_out(Stop));
    return status;
}

MH_API uint16_t fex_fieldbus_state_set_record_mode(uint16_t CardNo, uint16_t Mode) {
    const uint16_t status =
        with_card(CardNo, [&](CardContext& c) { return write_param_byte(c, cardcmd::param::kRecordMode, Mode); });
    KAR_LOG(status, "fex_fieldbus_state_set_record_mode:CardNo:%d,Mode:%d", CardNo, Mode);
    return status;
}

MH_API uint16_t fex_fieldbus_state_get_record_mode(uint16_t CardNo, uint16_t* Mode) {
    const uint16_t status = with_card(CardNo, [&](CardContext& c) {
        if (!all_given(Mode)) return kBadArgument;
        return read_param_byte(c, cardcmd::param::kRecordMode, Mode);
    });
    KAR_LOG(status, "fex_fieldbus_state_get_record_mode:CardNo:%d,Mode:%d", CardNo, log_out(Mode));
    return status;
}

MH_API uint16_t fex_set_fieldbus_error_switch(uint16_t CardNo, uint16_t Index, uint16_t Value) {
    return with_card(CardNo, [&](CardContext& c) { return cardcmd::Bus_SetErrorSwitch(&c, Index, Value); });
}

MH_API uint16_t fex_get_fieldbus_error_switch(uint16_t CardNo, uint16_t Index, int16_t* Value) {
    return with_card(CardNo, [&](CardContext& c) -> uint16_t {
        if (!all_given(Value)) return kBadArgument;
        uint16_t v = 0;
        const uint16_t status = cardcmd::Bus_GetFieldbusErrorSwitch(&c, Index, &v);
        // not sent: an output handed to the caller
        if (status == kOk && Value != nullptr) *Value = static_cast<int16_t>(v);
        return status;
    });
}

// ---- error codes ----

uint16_t mh::cardapi::bus_port_errcode(uint16_t CardNo, uint16_t PortNum, int16_t* Errcode) {
    return with_card(CardNo, [&](CardContext& c) -> uint16_t {
        if (PortNum == kMemoryBusPort && c.m_byBar2BusErrcode == 1) {
            if (Errcode != nullptr) {
                *Errcode = 0;
                // not sent: an output handed to the caller
                *Errcode = static_cast<int16_t>(mh::card::card_reg_get_bus_errcode(&c));
            }
            return kOk;
        }
        return errcode_by_set(CardNo, c, PortNum, Errcode);
    });
}

MH_API uint16_t fex_get_errcode(uint16_t CardNo, uint16_t PortNum, int16_t* Errcode) {
    return bus_port_errcode(CardNo, PortNum, Errcode);
}

MH_API uint16_t fex_get_card_errcode(uint16_t CardNo, int16_t* Errcode) {
    return with_card(CardNo, [&](CardContext& c) { return errcode_by_set(CardNo, c, kCardPort, Errcode); });
}

MH_API uint16_t fex_get_axis_errcode(uint16_t CardNo, uint16_t axis, int16_t* Errcode) {
    return with_card(CardNo, [&](CardContext& c) -> uint16_t {
        if (c.m_byBar2AxisErrcode == 1) {
            if (Errcode == nullptr) return kOk;
            if (axis != kAllAxes) {
                // not sent: an output handed to the caller
                *Errcode = static_cast<int16_t>(models::q9647_get_axis_errcode_bar2(CardNo, axis));
                return kOk;
            }
            const uint32_t n = all_axes_count(c);
            for (uint32_t i = 0; i < n; ++i)
                // not sent: an output handed to the caller
                Errcode[i] = static_cast<int16_t>(models::q9647_get_axis_errcode_bar2(CardNo, all_axes_number(c, i)));
            return kOk;
        }
        uint16_t code = 0;
        if (newer_set(c)) {
            if (Errcode == nullptr) return kOk;
            const uint16_t status = models::q9623_get_axis_errcode(CardNo, axis, &code);
            // not sent: an output handed to the caller
            *Errcode = static_cast<int16_t>(code);
            return status;
        }
        const uint16_t status = models::q7216_get_errcode(CardNo, axis, &code);
        // not sent: an output handed to the caller
        if (Errcode != nullptr) *Errcode = static_cast<int16_t>(code);
        return status;
    });
}

uint16_t mh::cardapi::clear_axis_errcode(uint16_t CardNo, uint16_t axis) {
    return with_card(CardNo, [&](CardContext& c) {
        return newer_set(c) ? models::q9623_clear_axis_errcode(CardNo, axis)
                            : models::q7216_clear_errcode(CardNo, axis);
    });
}

MH_API uint16_t fex_clear_axis_errcode(uint16_t CardNo, uint16_t axis) { return clear_axis_errcode(CardNo, axis); }

MH_API uint16_t fex_clear_errcode(uint16_t CardNo, uint16_t PortNum) {
    const CallTimer timer(mh::card::TimedCall::kFexClearErrcode);
    CardContext* c = card_ctx(CardNo);
    if (c == nullptr) return kBadCard;
    const uint16_t status = newer_set(*c) ? models::q9623_clear_errcode_fieldbus(CardNo, PortNum)
                                          : models::q7216_clear_errcode(CardNo, PortNum);
    timer.record();
    return status;
}

MH_API uint16_t fex_clear_card_errcode(uint16_t CardNo) {
    const CallTimer timer(mh::card::TimedCall::kFexClearCardErrcode);
    CardContext* c = card_ctx(CardNo);
    if (c == nullptr) return kBadCard;
    const uint16_t status =
        newer_set(*c) ? clear_axis_errcode(CardNo, kAllAxes) : models::q7216_clear_errcode(CardNo, kCardPort);
    timer.record();
    return status;
}

MH_API uint16_t fex_get_errcode_ex(uint16_t CardNo, uint16_t Channel, int32_t* ErrType, int32_t* ErrCode) {
    // A bad card number is answered without a line; the other failures are logged.
    CardContext* c = card_ctx(CardNo);
    if (c == nullptr) return kBadCard;
    if (!all_given(ErrType, ErrCode)) return kBadArgument;
    if (ErrType != nullptr) *ErrType = 0;
    if (ErrCode != nullptr) *ErrCode = 0;
    std::array<int32_t, 2> values{};
    const uint16_t status = cardcmd::Bus_GetErrcodeEx(c, Channel, values);
    if (status == kOk) {
        if (ErrType != nullptr) *ErrType = values[0];
        if (ErrCode != nullptr) *ErrCode = values[1];
    }
    KAR_LOG(status, "fex_set_alarm_clear:CardNo:%d,Channel:%d,ErrType:%d,ErrCode:%d", CardNo, Channel, log_out(ErrType),
            log_out(ErrCode));
    return status;
}

MH_API uint16_t fex_clear_alarm_fieldbus(uint16_t CardNo, uint16_t PortNum) {
    return with_card(CardNo, [&](CardContext& c) { return cardcmd::Bus_ClearAlarm(&c, PortNum); });
}

// ---- CANopen services ----

// One node number per byte the card returns.
MH_API uint16_t fex_get_LostHeartbeat_Nodes(uint16_t CardNo, uint16_t PortNum, uint16_t* NodeID, uint16_t* NodeNum) {
    return with_card(CardNo, [&](CardContext& c) -> uint16_t {
        if (NodeID == nullptr || NodeNum == nullptr) return kBadArgument;
        uint8_t bytes[kNodeListBytesMax] = {};
        uint32_t n = 0;
        const uint16_t status = cardcmd::Bus_GetLostHeartbeatNodes(&c, PortNum, bytes, &n);
        if (status != kOk) return status;
        for (uint32_t i = 0; i < n; ++i) NodeID[i] = bytes[i];
        // not sent: an output handed to the caller
        *NodeNum = static_cast<uint16_t>(n);
        return kOk;
    });
}

// One message per four bytes the card returns, the first byte most significant; a byte count
// that is not a multiple of four gives 100.
MH_API uint16_t fex_get_EmergeneyMessege_Nodes(uint16_t CardNo, uint16_t PortNum, uint32_t* NodeMsg, uint16_t* MsgNum) {
    return with_card(CardNo, [&](CardContext& c) -> uint16_t {
        if (NodeMsg == nullptr || MsgNum == nullptr) return kBadArgument;
        uint32_t codes[kNodeListBytesMax / cardcmd::kEmergencyCodeBytes] = {};
        uint32_t n = 0;
        const uint16_t status = cardcmd::Bus_GetEmergencyNodes(&c, PortNum, codes, &n);
        if (status != kOk) return status;
        std::copy_n(codes, n, NodeMsg);
        // not sent: an output handed to the caller
        *MsgNum = static_cast<uint16_t>(n);
        return kOk;
    });
}

MH_API uint16_t fex_SendNmtCommand(uint16_t CardNo, uint16_t PortNum, uint16_t NodeID, uint16_t NmtCommand) {
    if (card_ctx(CardNo) == nullptr) return kBadCard;
    return models::send_nmt_command(CardNo, PortNum, NodeID, NmtCommand);
}

// ---- bus log and UDP pass-through ----

MH_API uint16_t fex_start_log(uint16_t CardNo, uint16_t LogPara1, uint16_t LogPara2, uint16_t LogPara3) {
    return with_card(CardNo, [&](CardContext& c) { return cardcmd::Bus_StartLog(&c, LogPara1, LogPara2, LogPara3); });
}

MH_API uint16_t fex_get_log(uint16_t CardNo, uint16_t LogPara1, uint16_t LogPara2, uint64_t* LogData) {
    return with_card(CardNo, [&](CardContext& c) -> uint16_t {
        if (LogData == nullptr) return kBadArgument;
        return cardcmd::Bus_GetLog(&c, LogPara1, LogPara2, reinterpret_cast<uint8_t*>(LogData));
    });
}

MH_API uint16_t fex_config_atuo_log(uint16_t CardNo, uint16_t AutoPara1, uint16_t AutoPara2, uint16_t AutoPara3,
                                    uint16_t AutoPara4, uint16_t AutoPara5, int32_t AutoPara6) {
    return with_card(CardNo, [&](CardContext& c) {
        return cardcmd::Bus_ConfigAutoLog(&c, AutoPara1, AutoPara2, AutoPara3, AutoPara4, AutoPara5, AutoPara6);
    });
}

MH_API uint16_t fex_get_log_state(uint16_t CardNo, uint16_t LogIndex, uint32_t* LogState) {
    return with_card(CardNo, [&](CardContext& c) {
        if (!all_given(LogState)) return kBadArgument;
        return cardcmd::Bus_GetLogState(&c, LogIndex, LogState);
    });
}

MH_API uint16_t fex_udp_connect(uint16_t CardNo, uint16_t PortNum) {
    const uint16_t status = with_card(CardNo, [&](CardContext& c) { return cardcmd::Bus_UdpConnect(&c, PortNum); });
    KAR_LOG(status, "fex_udp_connect:CardNo:%d,PortNum:%d", CardNo, PortNum);
    return status;
}

MH_API uint16_t fex_udp_close(uint16_t CardNo, uint16_t PortNum) {
    const uint16_t status = with_card(CardNo, [&](CardContext& c) { return cardcmd::Bus_UdpClose(&c, PortNum); });
    KAR_LOG(status, "fex_udp_close:CardNo:%d,PortNum:%d", CardNo, PortNum);
    return status;
}

MH_API uint16_t fex_udp_send_data(uint16_t CardNo, uint16_t PortNum, uint16_t SendLenth, const uint16_t* SendData,
                                  uint16_t* RecvLenth, uint16_t* RecvData) {
    const uint16_t status = with_card(CardNo, [&](CardContext& c) -> uint16_t {
        if (!all_given(RecvLenth, RecvData)) return kBadArgument;
        return cardcmd::Bus_UdpSendData(&c, PortNum, SendLenth, SendData, RecvLenth, RecvData);
    });
    KAR_LOG(status, "fex_udp_read_data:CardNo:%d,PortNum:%d,SendLenth:%d", CardNo, PortNum, SendLenth);
    return status;
}

// ---- capability questions ----

MH_API uint16_t kar_pwm_valid(uint16_t CardNo) {
    if (card_ctx(CardNo) == nullptr) return kBadCard;
    return models::q7216_pwm_valid(CardNo);
}

namespace {
uint16_t can_io_valid(uint16_t CardNo) {
    if (card_ctx(CardNo) == nullptr) return kBadCard;
    return models::q7216_can_io_valid(CardNo);
}
}  // namespace

MH_API uint16_t kar_can_io_valid(uint16_t CardNo) { return can_io_valid(CardNo); }

MH_API uint16_t kar_home_latch_valid(uint16_t CardNo) { return can_io_valid(CardNo); }

MH_API uint16_t kar_conti_liner_valid(uint16_t CardNo) {
    if (card_ctx(CardNo) == nullptr) return kBadCard;
    return models::q7216_conti_liner_valid(CardNo);
}

MH_API uint16_t kar_conti_extendSpeed_valid(uint16_t CardNo, uint16_t Crd, uint16_t enable) {
    if (card_ctx(CardNo) == nullptr) return kBadCard;
    return models::q7216_conti_extendSpeed_valid(CardNo, Crd, enable);
}
